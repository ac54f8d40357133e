#!/usr/bin/env python3
"""Regenerates the reference-table files that are derived from public lists.

Run from anywhere:

    python3 make_reference_data.py REFERENCE_FOLDER [OUTPUT_FOLDER]

REFERENCE_FOLDER holds the source lists (fpas.csv, uf.csv,
cnae_2_3_subclasses.csv, cbo2002_ocupacoes.csv,
bancos_com_produto_consignado.csv, feriados_nacionais_1990_2035.csv: UTF-8,
';' separated, one header line). OUTPUT_FOLDER defaults to the data folder
above this script. The hand-kept lists (categories, movement and withdrawal
codes, SIMPLES options, ...) are not touched; edit those files directly.

Files written:
    020_QDVTBT01_FPAS.csv
    022_QDVTBT03_ATIVIDADE_CNAE_NIVEL_5.csv
    024_QDVTBT05_OCUPACAO_NIVEL_4.csv
    027_QDVTBT08_UNIDADE_FEDERACAO.csv
    032_QDVTBT24_INSTITUICAO_CNSGTRA.csv
    040_QDVTBT14_ALIQUOTA_CALCULO_DPSTO.csv
    050_QDVTBT15_DIA_UTIL.sql
"""
import csv
import datetime
import io
import os
import sys

# Occupation code the fund requires for a domestic worker (category 6). It is
# not a CBO 2002 code, so it is added to the occupation list by hand.
DOMESTIC_WORKER_CBO = "005121"

# Width of a payroll-loan institution code: the bank's institution list gives
# it in five positions and the import pads it with zeros to five characters.
INSTITUTION_CODE_WIDTH = 5
# The bank's institution list carries the name in 70 positions.
INSTITUTION_NAME_WIDTH = 70

# Brazilian national minimum wage (salario minimo nacional), in reais, by the
# month it took effect, since the Real (07/1994).
MINIMUM_WAGE = [
    ((1994, 7), "64.79"), ((1994, 9), "70.00"), ((1995, 5), "100.00"),
    ((1996, 5), "112.00"), ((1997, 5), "120.00"), ((1998, 5), "130.00"),
    ((1999, 5), "136.00"), ((2000, 4), "151.00"), ((2001, 4), "180.00"),
    ((2002, 4), "200.00"), ((2003, 4), "240.00"), ((2004, 5), "260.00"),
    ((2005, 5), "300.00"), ((2006, 4), "350.00"), ((2007, 4), "380.00"),
    ((2008, 3), "415.00"), ((2009, 2), "465.00"), ((2010, 1), "510.00"),
    ((2011, 1), "540.00"), ((2011, 3), "545.00"), ((2012, 1), "622.00"),
    ((2013, 1), "678.00"), ((2014, 1), "724.00"), ((2015, 1), "788.00"),
    ((2016, 1), "880.00"), ((2017, 1), "937.00"), ((2018, 1), "954.00"),
    ((2019, 1), "998.00"), ((2020, 1), "1039.00"), ((2020, 2), "1045.00"),
    ((2021, 1), "1100.00"), ((2022, 1), "1212.00"), ((2023, 1), "1302.00"),
    ((2023, 5), "1320.00"), ((2024, 1), "1412.00"), ((2025, 1), "1518.00"),
    ((2026, 1), "1621.00"),
]

# Smallest termination-fine base a guide may carry, from 07/1994 on.
MINIMUM_FINE_BASE = "1.00"

# Deposit rate periods per worker category: (first competence, rate).
# A period starting before 07/1994 carries no minimum amounts (0.00): the
# minimum checks only look at movement dates from 1998 on.
RATE_PERIODS = {
    1: [((1967, 1), "8.00")],   # empregado: from the creation of the fund
    3: [((1967, 1), "8.00")],   # nao vinculado ao RGPS com direito ao fundo
    4: [((1998, 1), "2.00"),    # prazo determinado, Lei 9.601/98: reduced
        ((2003, 2), "8.00")],   # rate for 60 months (up to 01/2003)
    5: [((1981, 6), "8.00")],   # diretor nao empregado: option from 06/1981
    6: [((2000, 3), "8.00")],   # domestico: optional deposits from 03/2000
    7: [((2000, 12), "2.00")],  # aprendiz: Lei 10.097/2000
}


def read_list(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter=";"))


def write_csv(folder, name, comments, header, rows):
    out = io.StringIO()
    for line in comments:
        out.write("# " + line + "\n" if line else "#\n")
    writer = csv.writer(out, delimiter=";", quotechar='"',
                        quoting=csv.QUOTE_MINIMAL, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows)
    write_text(folder, name, out.getvalue())


def write_text(folder, name, text):
    text.encode("cp1252")  # the database stores WIN1252 text
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def fpas(src, dst):
    rows = sorted(int(r["code"]) for r in read_list(src, "fpas.csv"))
    write_csv(dst, "020_QDVTBT01_FPAS.csv",
              ["FPAS codes an employer may declare (social-security activity",
               "classification). Only the code is kept: the forms show it alone."],
              ["NU_INSS"], [[c] for c in rows])


def cnae(src, dst):
    rows = sorted(int(r["code"]) for r in read_list(src, "cnae_2_3_subclasses.csv"))
    write_csv(dst, "022_QDVTBT03_ATIVIDADE_CNAE_NIVEL_5.csv",
              ["Economic activity codes: CNAE 2.3 subclasses, seven digits kept as a",
               "number (0111301 is stored as 111301 and shown padded to seven)."],
              ["NU_IBGE"], [[c] for c in rows])


def cbo(src, dst):
    codes = {r["code"] for r in read_list(src, "cbo2002_ocupacoes.csv")}
    codes.add(DOMESTIC_WORKER_CBO)
    write_csv(dst, "024_QDVTBT05_OCUPACAO_NIVEL_4.csv",
              ["Occupation codes (CBO 2002 occupations), six digits as text with",
               "their leading zeros. 005121 is the code the fund requires for a",
               "domestic worker (category 6); it is not a CBO 2002 code."],
              ["CO_CBO"], [[c] for c in sorted(codes)])


def uf(src, dst):
    rows = sorted(r["code"] for r in read_list(src, "uf.csv"))
    write_csv(dst, "027_QDVTBT08_UNIDADE_FEDERACAO.csv",
              ["States of the federation (26 states and the Distrito Federal)."],
              ["SG_UF"], [[c] for c in rows])


def institutions(src, dst):
    rows = []
    for r in read_list(src, "bancos_com_produto_consignado.csv"):
        name = r["description"]
        if len(name) > INSTITUTION_NAME_WIDTH:
            name = r["short_name"]
        rows.append([r["code"].zfill(INSTITUTION_CODE_WIDTH), name])
    rows.sort()
    write_csv(dst, "032_QDVTBT24_INSTITUICAO_CNSGTRA.csv",
              ["Payroll-loan (consignado) institutions, code padded with zeros to",
               "five characters as the bank's institution list gives it. Starting",
               "list: banks that offer payroll loans, by their clearing code; the",
               "institution update from the bank adds codes and renames entries.",
               "Names longer than the 70 positions of the bank's list use the",
               "institution's short name."],
              ["CO_INSTITUICAO_CNSGTRA", "DE_INSTITUICAO_CNSGTRA"], rows)


def rates(dst):
    rows = []
    for category, periods in sorted(RATE_PERIODS.items()):
        starts = {}
        for i, (start, rate) in enumerate(periods):
            end = periods[i + 1][0] if i + 1 < len(periods) else (9999, 12)
            if start < MINIMUM_WAGE[0][0]:
                starts[start] = (rate, "0.00", "0.00")
            else:
                wage = [w for (m, w) in MINIMUM_WAGE if m <= start][-1]
                starts[start] = (rate, wage, MINIMUM_FINE_BASE)
            for month, wage in MINIMUM_WAGE:
                if start <= month < end:
                    starts[month] = (rate, wage, MINIMUM_FINE_BASE)
        for (year, month), (rate, wage, fine) in sorted(starts.items()):
            rows.append([category, year, month, rate, wage, fine])
    write_csv(dst, "040_QDVTBT14_ALIQUOTA_CALCULO_DPSTO.csv",
              ["Deposit rate (percent) and minimum amounts by worker category, each",
               "row valid from its year and month until the next row of the category.",
               "Rows are kept in ascending order within a category: the balance",
               "complement walks them in table order and keeps the last row that",
               "has started.",
               "",
               "PC_ALIQUOTA: 8 % in general; 2 % for the apprentice (category 7) and",
               "for the fixed-term contract of Lei 9.601/98 (category 4) up to",
               "competence 01/2003.",
               "VR_REMUNERACAO_MINIMA: the Brazilian national minimum wage in force",
               "from that month (one row per change since 07/1994). Rows before the",
               "Real carry 0.00, which disables the check; no movement date before",
               "1998 is accepted anyway.",
               "VR_SALDO_RESCISORIO_MINIMO: smallest termination-fine base a guide may",
               "carry; a computed fine base above zero but below it is refused. One",
               "real keeps guides of a few cents out of the collection."],
              ["NU_CATEGORIA", "AA_COMPETENCIA_ALIQUOTA", "MM_COMPETENCIA_ALIQUOTA",
               "PC_ALIQUOTA", "VR_REMUNERACAO_MINIMA", "VR_SALDO_RESCISORIO_MINIMO"],
              rows)


def business_days(src, dst):
    holidays = read_list(src, "feriados_nacionais_1990_2035.csv")
    out = io.StringIO()
    out.write(
        "-- Business-day calendar, 1990-01-01 to 2035-12-31: every Monday to Friday\n"
        "-- of the span, less the national holidays and the days banks do not open\n"
        "-- (carnival Monday and Tuesday, Corpus Christi). The index import replaces\n"
        "-- this table with the bank's own calendar.\n"
        "\n"
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS\n"
        "  DECLARE VARIABLE DIA DATE = '1990-01-01';\n"
        "BEGIN\n"
        "  WHILE (DIA <= '2035-12-31') DO\n"
        "  BEGIN\n"
        "    -- EXTRACT(WEEKDAY ...) is 0 on Sunday and 6 on Saturday.\n"
        "    IF (EXTRACT(WEEKDAY FROM DIA) NOT IN (0, 6)) THEN\n"
        "      INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES (:DIA);\n"
        "    DIA = DIA + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ; ^\n"
        "\n"
        "-- Holidays. A holiday that falls on a weekend deletes nothing.\n")
    for h in sorted(holidays, key=lambda r: r["date"]):
        day = datetime.date.fromisoformat(h["date"])
        kind = "feriado bancário" if "banc" in h["kind"] else "feriado nacional"
        note = h["description"] + " (" + kind + ")"
        if day.weekday() >= 5:
            note += ", fim de semana"
        out.write("DELETE FROM QDVTBT15_DIA_UTIL WHERE DT_UTIL = '%s'; -- %s\n"
                  % (h["date"], note))
    write_text(dst, "050_QDVTBT15_DIA_UTIL.sql", out.getvalue())


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    src = sys.argv[1]
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), os.pardir)
    fpas(src, dst)
    cnae(src, dst)
    cbo(src, dst)
    uf(src, dst)
    institutions(src, dst)
    rates(dst)
    business_days(src, dst)


if __name__ == "__main__":
    main()
