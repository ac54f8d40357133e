#!/usr/bin/env python3
"""Writes the processed-guide fixtures of processed_guide_test.cpp.

Every line is laid out here by hand, field by field, from the record tables
of the processed-guide file (positions 1-based, inclusive); nothing of the
program under test is used. Run it from this folder to rewrite the .zkf
files; the files are kept in the repository as they are.
"""

CRLF = b"\r\n"


def line(width, *fields):
    """A line of `width` blanks with each (first position, text) written in."""
    chars = [" "] * width
    for first, text in fields:
        assert first >= 1 and first - 1 + len(text) <= width, (first, text)
        for i, c in enumerate(text):
            assert chars[first - 1 + i] == " ", ("overlap", first, text)
            chars[first - 1 + i] = c
    return "".join(chars)


def left(text, width):
    assert len(text) <= width
    return text.ljust(width)


def right(number, width):
    text = str(number)
    assert len(text) <= width
    return text.rjust(width, "0")


RESPONSIBLE = "11222333000181"
EMPLOYER_A = "12345678000195"
EMPLOYER_B = "98765432000198"
PIS_1 = "17000000005"
PIS_2 = "20000000005"
BARCODE_A = "85810000000273450023920261215349612345678002"
BARCODE_B = "85820000000273450023920261215349628765432002"


def header(seq, collection="15122026", identifier="202612151030450001234500000001",
           remittance="1", service="02", kavo="KAVO"):
    return line(
        500,
        (1, "00"),
        (54, remittance),
        (55, service),
        (57, kavo),
        (61, "1"),
        (62, RESPONSIBLE),
        (76, left("ESCRITORIO CONTABIL TESTE", 30)),
        (106, left("JOAO SILVA", 20)),
        (126, left("RUA DAS FLORES 100", 50)),
        (176, left("CENTRO", 20)),
        (196, "01310100"),
        (204, left("SAO PAULO", 20)),
        (224, "SP"),
        (226, "0011"),
        (230, "32345678"),
        (238, left("contato@escritorio.com.br", 60)),
        (298, "03315"),
        (303, "0T"),
        (305, collection),
        (313, "ZOLC01"),
        (319, "15122026103045"),
        (333, "16122026"),
        (341, identifier),
        (371, "ICP"),
        (495, right(seq, 6)),
    )


def employer(seq, inscription=EMPLOYER_A, barcode=BARCODE_A, name="COMERCIO DE TESTE LTDA",
             paid="20261215", processed="20261216"):
    return line(
        533,
        (1, "10"),
        (3, "1"),
        (4, inscription),
        (18, "0" * 36),
        (54, left(name, 40)),
        (94, left("AVENIDA PAULISTA 1000", 50)),
        (144, left("BELA VISTA", 20)),
        (164, "01310100"),
        (172, left("SAO PAULO", 20)),
        (192, "SP"),
        (194, "0011"),
        (198, "33334444"),
        (206, "1"),
        (207, "515"),
        (210, "0111301"),
        (217, barcode),
        (261, "001"),
        (264, "01234"),
        (269, paid),
        (277, processed),
        (495, "0" * 32),
        (527, right(seq, 6)),
        (533, "0"),
    )


def worker_key(inscription, pis):
    # 3 type, 4-17 inscription, 18 service taker's type, 19-32 its
    # inscription, 33-43 PIS, 44-51 admission, 52-53 category
    return [(3, "1"), (4, inscription), (18, "0"), (19, "0" * 14), (33, pis), (44, "02032015"), (52, "01")]


def worker(seq, inscription=EMPLOYER_A, pis=PIS_1, name="MARIA DA SILVA"):
    return line(
        500,
        (1, "40"),
        *worker_key(inscription, pis),
        (54, left(name, 70)),
        (124, "N"),
        (125, "1234567"),
        (132, "12345"),
        (137, "02032015"),   # option date
        (145, "10051980"),   # birth date
        (153, "05032024"),   # movement date
        (161, "I1"),
        (163, "00000000"),   # no dissidio
        (171, "2"),          # indemnified notice
        (172, "411005"),
        (178, "2"),
        (179, "07"),
        (181, "44"),
        (183, "01 "),
        (186, "00000000"),   # notice start: none with indemnified notice
        (194, "N"),
        (195, right(0, 15)),
        (210, "N"),
        (211, "00000"),
        (216, right(0, 15)),
        (231, "52998224725"),
        (242, "000"),
        (245, "0000"),
        (249, right(0, 13)),
        (262, "07042024"),
        (270, right(300000, 15)),  # 3.000,00
        (285, "07042024"),
        (293, right(300000, 15)),
        (308, "07042024"),
        (316, right(300000, 15)),
        (331, "07042024"),
        (339, right(500000, 15)),  # 5.000,00
        (354, "NN"),
        (495, right(seq, 6)),
    )


# The twenty amounts of one worker's guide, in cents: for each part deposit,
# JAM, fine, contribution, fine on the contribution.
AMOUNTS = [24000, 150, 0, 0, 0,
           24000, 150, 0, 0, 0,
           24000, 150, 0, 0, 0,
           200000, 1000, 0, 0, 0]


def amounts(seq, inscription=EMPLOYER_A, pis=PIS_1, values=AMOUNTS):
    fields = [(1, "42")] + worker_key(inscription, pis)
    for n, v in enumerate(values):
        fields.append((54 + 13 * n, right(v, 13)))
    fields.append((495, right(seq, 6)))
    return line(500, *fields)


def complement(seq, kind, pairs, inscription=EMPLOYER_A, pis=PIS_1):
    fields = [(1, kind)] + worker_key(inscription, pis)
    for n in range(21):
        competence, value = pairs[n] if n < len(pairs) else ("000000", 0)
        fields.append((54 + 21 * n, competence))
        fields.append((60 + 21 * n, right(value, 15)))
    fields.append((495, right(seq, 6)))
    return line(500, *fields)


# One worker's sums: deposits, JAM, fines, contributions, fines on them.
DEPOSIT = 24000 * 3 + 200000   # 272000
JAM = 150 * 3 + 1000           # 1450
REMUNERATION = 300000 * 3      # 900000
BALANCE = 500000


def employer_totals(seq, inscription=EMPLOYER_A, workers=1, deposit=None, count44=0, count50=0):
    deposit = DEPOSIT * workers if deposit is None else deposit
    return line(
        500,
        (1, "80"), (3, "1"), (4, inscription), (18, "9" * 36),
        (54, right(deposit, 15)),
        (69, right(JAM * workers, 15)),
        (84, right(0, 15)),
        (99, right(0, 15)),
        (114, right(0, 15)),
        (129, right(REMUNERATION * workers, 15)),
        (144, right(BALANCE * workers, 15)),
        (159, right(workers, 6)),
        (165, right(workers, 6)),
        (171, right(count44, 6)),
        (177, right(0, 6)),
        (183, right(0, 6)),
        (189, right(count50, 6)),
        (195, right(0, 6)),
        (495, right(seq, 6)),
    )


def file_totals(seq, workers=1, deposit=None, count44=0):
    deposit = DEPOSIT * workers if deposit is None else deposit
    return line(
        500,
        (1, "90"), (3, "9" * 51),
        (54, right(REMUNERATION * workers, 17)),
        (71, right(deposit, 16)),
        (87, right(JAM * workers, 15)),
        (102, right(0, 15)),
        (117, right(0, 15)),
        (132, right(0, 15)),
        (147, right(workers, 6)),
        (153, right(workers, 6)),
        (159, right(count44, 6)),
        (165, right(0, 6)),
        (171, right(0, 6)),
        (177, right(0, 6)),
        (183, right(0, 6)),
        (495, right(seq, 6)),
    )


def write(name, lines, end=CRLF, encoding="cp1252", tail=b""):
    data = end.join(l.encode(encoding) for l in lines) + end + tail
    with open(name, "wb") as f:
        f.write(data)


# The smallest sound file: one employer with one worker.
ONE = [header(1), employer(2), worker(3), amounts(4), employer_totals(5), file_totals(6)]
write("one-employer-one-worker.zkf", ONE)
write("one-employer-one-worker-lf.zkf", ONE, end=b"\n")
write("blank-lines-after-the-trailer.zkf", ONE, tail=b"   \r\n\r\n")

# Two employers, the first with a balance complement of kind 1.
TWO = [
    header(1),
    employer(2),
    worker(3),
    amounts(4),
    complement(5, "44", [("202301", 250000), ("202302", 250000)]),
    employer_totals(6, count44=1),
    employer(7, inscription=EMPLOYER_B, barcode=BARCODE_B, name="INDUSTRIA EXEMPLO SA"),
    worker(8, inscription=EMPLOYER_B, pis=PIS_2, name="JOSE DOS SANTOS"),
    amounts(9, inscription=EMPLOYER_B, pis=PIS_2),
    employer_totals(10, inscription=EMPLOYER_B),
    file_totals(11, workers=2, count44=1),
]
write("two-employers-with-complement.zkf", TWO)

# Structure.
write("worker-amounts-after-employer.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5),
       employer(6, inscription=EMPLOYER_B, barcode=BARCODE_B), amounts(7, inscription=EMPLOYER_B),
       worker(8, inscription=EMPLOYER_B, pis=PIS_2), amounts(9, inscription=EMPLOYER_B, pis=PIS_2),
       employer_totals(10, inscription=EMPLOYER_B), file_totals(11, workers=2)])
write("employer-after-worker-amounts.zkf",
      [header(1), employer(2), worker(3), amounts(4),
       employer(5, inscription=EMPLOYER_B, barcode=BARCODE_B), worker(6, inscription=EMPLOYER_B, pis=PIS_2),
       amounts(7, inscription=EMPLOYER_B, pis=PIS_2), employer_totals(8, inscription=EMPLOYER_B),
       file_totals(9)])
write("record-type-50.zkf",
      [header(1), employer(2), worker(3), amounts(4), "50" + ONE[3][2:], employer_totals(6), file_totals(7)])
write("three-lines.zkf", [header(1), employer(2), file_totals(3)])
write("trailer-before-the-end.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5), file_totals(6), employer_totals(7),
       file_totals(8)])

# Line lengths and encodings.
write("line-of-499.zkf", ONE[:3] + [ONE[3][:498] + "4"] + ONE[4:])
write("truncated-trailer.zkf", ONE[:5] + [ONE[5][:120]])
# The worker's name as UTF-8: "Ç" takes two bytes, the line 501 characters.
utf8 = [header(1), employer(2), worker(3, name="MARIA DA CONCEIÇÃO"), amounts(4), employer_totals(5),
        file_totals(6)]
write("worker-name-in-utf8.zkf", utf8, encoding="utf-8")
write("worker-name-in-windows-1252.zkf", utf8)
with open("empty.zkf", "wb") as f:
    pass
with open("binary.zkf", "wb") as f:
    f.write(b"PK\x03\x04\x14\x00\x00\x00\x08\x00" + bytes(range(256)) * 4)

# Keys, order and repetitions.
write("same-pis-in-two-employers.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5),
       employer(6, inscription=EMPLOYER_B, barcode=BARCODE_B), worker(7, inscription=EMPLOYER_B),
       amounts(8, inscription=EMPLOYER_B), employer_totals(9, inscription=EMPLOYER_B), file_totals(10, workers=2)])
write("employers-out-of-order.zkf",
      [header(1), employer(2, inscription=EMPLOYER_B, barcode=BARCODE_B), worker(3, inscription=EMPLOYER_B),
       amounts(4, inscription=EMPLOYER_B), employer_totals(5, inscription=EMPLOYER_B),
       employer(6), worker(7, pis=PIS_2), amounts(8, pis=PIS_2), employer_totals(9), file_totals(10, workers=2)])
write("employer-guide-repeated.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5),
       employer(6, inscription=EMPLOYER_B), worker(7, inscription=EMPLOYER_B, pis=PIS_2),
       amounts(8, inscription=EMPLOYER_B, pis=PIS_2), employer_totals(9, inscription=EMPLOYER_B),
       file_totals(10, workers=2)])
write("workers-out-of-order.zkf",
      [header(1), employer(2), worker(3, pis=PIS_2), amounts(4, pis=PIS_2), worker(5), amounts(6),
       employer_totals(7, workers=2), file_totals(8, workers=2)])
write("amounts-of-another-worker.zkf",
      [header(1), employer(2), worker(3), amounts(4, pis=PIS_2), employer_totals(5), file_totals(6)])

# Totals.
write("employer-deposit-one-cent-off.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5, deposit=DEPOSIT + 1), file_totals(6)])
write("employer-count-of-type-50.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5, count50=1), file_totals(6)])
write("file-deposit-differs.zkf",
      [header(1), employer(2), worker(3), amounts(4), employer_totals(5), file_totals(6, deposit=DEPOSIT - 100)])
