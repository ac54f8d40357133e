#!/usr/bin/env python3
"""Writes the seeds of fuzz/corpus that are not line files of the tests:
envelopes, index packages, protocol receipts, resend notices, ZOLC.ini, and
the processed-guide files copied from tests/files_in/data. Every file is laid
out here from the formats' descriptions (docs/envelope.md, the readers'
headers); run from anywhere."""
import hashlib
import io
import os
import shutil
import subprocess
import sys
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def put(reader, name, data):
    folder = os.path.join(CORPUS, reader)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def lines(*ls):
    return "".join(l + "\r\n" for l in ls)


# Processed guides: the tests' fixtures as they are.
data = os.path.join(ROOT, "tests", "files_in", "data")
for name in ("two-employers-with-complement.zkf", "one-employer-one-worker.zkf",
             "one-employer-one-worker-lf.zkf", "employer-guide-repeated.zkf",
             "worker-name-in-windows-1252.zkf", "trailer-before-the-end.zkf"):
    if os.path.exists(os.path.join(data, name)):
        os.makedirs(os.path.join(CORPUS, "guide_return"), exist_ok=True)
        shutil.copy(os.path.join(data, name), os.path.join(CORPUS, "guide_return", name))

# Rejected-resend notice: header (0), refused guides (1), trailer (9), 500
# characters a line.
IDENT = "202612110000000000000000012345"


def notice_header(ident=IDENT):
    return ("0" + "12122026" + "      " + "1" + "11222333000181" + "ESCRITORIO CONTABIL     " + ident).ljust(500)


def refused(reason, inscription="12345678000195"):
    return ("1" + "1" + inscription + "11122026" + "8" * 44 + " " * 22 + reason).ljust(500)


def trailer(n):
    return ("9" + str(n).rjust(8, "0")).ljust(500)


notice = lines(notice_header(), refused("03"), trailer(1))
put("resend_notice", "one-refused-guide.txt", notice)
put("resend_notice", "three-reasons.txt", lines(notice_header(), refused("01"), refused("07"), refused("16"), trailer(3)))
put("resend_notice", "no-guides.txt", lines(notice_header(), trailer(0)))
# The same notice in place of a processed-guide file.
put("guide_return", "resend-notice.zkf", notice)

# Protocol receipts.
def receipt(sig="TUlJQg==", content=IDENT, protocol="123456789", date="15/12/2026"):
    date_el = "<protocol_date>%s</protocol_date>" % date if date is not None else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<recibo><corpo>x</corpo><footer>'
            "<signature>%s</signature><content_id>%s</content_id><protocol_id>%s</protocol_id>%s"
            "</footer></recibo>\n" % (sig, content, protocol, date_el))


put("protocol_receipt", "receipt.xml", receipt())
put("protocol_receipt", "receipt-without-date.xml", receipt(date=None))
put("protocol_receipt", "receipt-nested.xml",
    '<?xml version="1.0"?><a><b><footer><signature>QUJD</signature><content_id>1</content_id>'
    "<protocol_id>2</protocol_id></footer></b></a>")

# ZOLC.ini.
put("zolc_config", "delivered.ini", "LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n")
put("zolc_config", "both-on.ini", "LOGSQL=S\r\nGRAVA_ARQUIVO=s\r\nCERTIFICADO_A1=\r\nSENHA_CERTIFICADO=\r\n")
put("zolc_config", "lone-cr.ini", "LOGSQL=S\rGRAVA_ARQUIVO=S\rS\n")

# Envelopes: members as the seal library writes them.
def envelope(files, tags, signature=b""):
    members = []
    for name, content in files:
        members.append(("conteudo/" + name, content))
    stamp = "".join("%s\t%d\t%s\n" % t for t in tags).encode("utf-8")
    members.append(("selo.txt", stamp))
    manifest = "ZOLT-ENVELOPE 1\n" + "".join(
        "%s %d %s\n" % (hashlib.sha256(c).hexdigest(), len(c), n) for n, c in members)
    members.append(("manifesto.txt", manifest.encode("utf-8")))
    members.append(("assinatura.p7s", signature))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for n, c in members:
            z.writestr(n, c)
    return out.getvalue()


tags = [("RVKStamp.envelope.requiredlevel", 0, "2"), ("RVKStamp.content.file.name", 0, "GuiaZOLT.ZK"),
        ("RVKStamp.bussinessinfo.field.tparquivo", 1, "3")]
put("envelope", "one-file.zk", envelope([("GuiaZOLT.ZK", b"00" + b" " * 498 + b"\r\n")], tags))
put("envelope", "two-files.zk", envelope([("A.txt", b"abc"), ("B.txt", b"")], tags[:1]))
put("envelope", "escaped-tag.zk", envelope([("A.txt", b"x")], [("RVKStamp.x", 0, "a\\tb\\\\c")]))

# Index packages: the four data files separated by 0x1e (packed by the
# harness), and one real package.
diautil = lines("INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES ('2027-03-01');",
                "insert into QDVTBT15_DIA_UTIL values (DATE '2027-03-03')")
guia = lines("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA VALUES ('2027-03-01', '2027-02-07', "
             "'2027-03-10', 1.010000000, 1.020000000);")
simpl = lines("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO, "
              "IN_JAM_OPCAO_67) VALUES ('2027-03-01', '2027-02-01', NULL);")
prorata = lines("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2027-03-01', '2027-03-10', "
                "1.000000000, 1.001, 1.002);")
put("index_package", "sound-package.txt", "\x1e".join([diautil, guia, simpl, prorata]))
put("index_package", "empty-files.txt", "\x1e\x1e\x1e")
put("index_package", "timestamp.txt", "\x1e".join(
    [lines("INSERT INTO QDVTBT15_DIA_UTIL VALUES (TIMESTAMP '2027-03-01 00:00:00')"), guia, simpl, prorata]))
out = io.BytesIO()
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, content in (("DIAUTIL", diautil), ("GUIARESCISORIA", guia), ("SIMPLIFICADO", simpl),
                          ("PRORATA", prorata)):
        z.writestr(zipfile.ZipInfo(name, (2023, 12, 25, 10, 30, 0)), content)
        z.writestr(zipfile.ZipInfo(name + ".001", (2023, 12, 25, 10, 30, 0)), "48604\r\n")
put("index_package", "package.zip", out.getvalue())
