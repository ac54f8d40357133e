#!/usr/bin/env python3
"""Regenerates the reference-table files that are derived from public lists.

Run from anywhere:

    python3 make_reference_data.py REFERENCE_FOLDER [OUTPUT_FOLDER]
    python3 make_reference_data.py --sample-indexes [OUTPUT_FOLDER]

REFERENCE_FOLDER holds the source lists (fpas.csv, uf.csv,
cnae_2_3_subclasses.csv, cbo2002_ocupacoes.csv,
bancos_com_produto_consignado.csv, feriados_nacionais_1990_2035.csv: UTF-8,
';' separated, one header line). OUTPUT_FOLDER defaults to the data folder
above this script. The hand-kept lists (categories, movement and withdrawal
codes, SIMPLES options, ...) are not touched; edit those files directly.

The sample index tables (051 to 053) are SAMPLE VALUES, not published
indices: they let a newcomer compute terminations around the release date
before loading the bank's index package, which replaces them whole. They need
no source list; --sample-indexes writes only them (move SAMPLE_RELEASE_MONTH
forward with each release).

Files written:
    020_QDVTBT01_FPAS.csv
    022_QDVTBT03_ATIVIDADE_CNAE_NIVEL_5.csv
    024_QDVTBT05_OCUPACAO_NIVEL_4.csv
    027_QDVTBT08_UNIDADE_FEDERACAO.csv
    032_QDVTBT24_INSTITUICAO_CNSGTRA.csv
    040_QDVTBT14_ALIQUOTA_CALCULO_DPSTO.csv
    050_QDVTBT15_DIA_UTIL.sql
    051_QDVTBT18_INDICE_PRORATA.sql
    052_QDVTBT17_INDICE_SIMPLIFICADO.sql
    053_QDVTBT16_INDICE_GUIA_RESCISORIA.sql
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

# SAMPLE index tables: made-up factors, shipped so that the program can be
# tried before the bank's index package is loaded (the index import deletes
# them). They price every payment date from day 10 of the release month, where
# the collection window of that month starts, to the end of the second month
# after it; the first of those dates fall under the edital of the month before
# the release.
SAMPLE_RELEASE_MONTH = (2026, 12)
SAMPLE_MONTHS_AHEAD = 2
# First due date the termination-guide sample prices: a part that fell due
# earlier finds no row, as with a package that starts there.
SAMPLE_FIRST_DUE_DATE = datetime.date(2025, 1, 1)
# From this day of a month on a payment is priced by that month's edital,
# before it by the previous month's (the calculation's rule since 21/07/2023).
EDITAL_CHANGE_DAY = 21
# The collection window a month offers starts on this day.
COLLECTION_WINDOW_FIRST_DAY = 10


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


# ---------------------------------------------------------------------------
# Sample index tables


def add_months(first_of_month, months):
    index = first_of_month.year * 12 + first_of_month.month - 1 + months
    return datetime.date(index // 12, index % 12 + 1, 1)


def edital_of(payment):
    """The edital whose tables price a payment date."""
    first = payment.replace(day=1)
    return first if payment.day >= EDITAL_CHANGE_DAY else add_months(first, -1)


def sample_span():
    """First and last payment date of the sample tables."""
    release = datetime.date(SAMPLE_RELEASE_MONTH[0], SAMPLE_RELEASE_MONTH[1], 1)
    first = release.replace(day=COLLECTION_WINDOW_FIRST_DAY)
    last = add_months(release, SAMPLE_MONTHS_AHEAD + 1) - datetime.timedelta(days=1)
    return first, last


def sample_editais(first, last):
    """(edital, first payment date, last payment date) of each sample edital."""
    editais = []
    edital = edital_of(first)
    while edital <= edital_of(last):
        start = max(first, edital.replace(day=EDITAL_CHANGE_DAY))
        end = min(last, add_months(edital, 1).replace(day=EDITAL_CHANGE_DAY - 1))
        editais.append((edital, start, end))
        edital = add_months(edital, 1)
    return editais


SAMPLE_HEADER = (
    "-- SAMPLE VALUES for demonstration and tests, not published indices. The\n"
    "-- bank's tables arrive through the index import, which replaces this table\n"
    "-- whole. Written by tools/make_reference_data.py; change the sample there.\n"
    "--\n")


def prorata_sample(dst):
    first, last = sample_span()
    editais = sample_editais(first, last)
    window_end = add_months(first.replace(day=1), 1).replace(day=COLLECTION_WINDOW_FIRST_DAY - 1)
    lines = "".join("--   edital %s: payment dates %s to %s\n" % e for e in editais)
    text = SAMPLE_HEADER + (
        "-- A row for every business day from {first} to {last}, under the edital\n"
        "-- whose tables price that payment date: from day {change} of a month on that\n"
        "-- month's edital, before it the previous month's:\n"
        "{lines}"
        "-- Only dates listed here can be chosen as the payment date of a collection,\n"
        "-- and a payment date whose edital is not here finds no pro-rata factor.\n"
        "--\n"
        "-- Besides the factors, the program reads two things here:\n"
        "-- - The collection window, which bounds the collection date of a payroll\n"
        "--   file: from day {window} of the month of the table's first row to day {window_last}\n"
        "--   of the next month. The rows go in in payment-date order, so the first\n"
        "--   row is {first} and the window is the release month's, {first}\n"
        "--   to {window_end}.\n"
        "-- - The pro-rata edital date loaded at start: the first of the distinct\n"
        "--   editais, which come back in date order, so {first_edital}. The\n"
        "--   simplified table holds every edital listed here, so that a JAM\n"
        "--   looked up under that date finds its rows.\n"
        "--\n"
        "-- The factors are per unit of remuneration and include the 8 % deposit\n"
        "-- rate (the calculation scales them to the category's rate and to the\n"
        "-- social contribution); d is the number of days from the edital to the\n"
        "-- payment date, adding the pro-rata late interest of 0.5 % a month:\n"
        "--   IN_ATRASO_MES     = 0.08 x (1.05  + 0.005 x d / 30)   paid in the month\n"
        "--                       of the competence's edital: 5 % penalty\n"
        "--   IN_ATRASO_1_MES   = 0.08 x (1.105 + 0.005 x d / 30)   one month late:\n"
        "--                       10 % penalty and a month of interest\n"
        "--   IN_ATRASO_2_MESES = 0.08 x (1.10  + 0.005 x d / 30)   two months or more:\n"
        "--                       multiplied by the simplified index of the competence\n"
        "--                       (QDVTBT17_INDICE_SIMPLIFICADO), which carries the months\n"
        "\n"
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS\n"
        "  DECLARE VARIABLE EDITAL DATE;\n"
        "  DECLARE VARIABLE PAGAMENTO DATE;\n"
        "  DECLARE VARIABLE DIAS INTEGER;\n"
        "BEGIN\n"
        "  FOR SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL\n"
        "      WHERE DT_UTIL BETWEEN '{first}' AND '{last}'\n"
        "      ORDER BY DT_UTIL\n"
        "      INTO :PAGAMENTO\n"
        "  DO\n"
        "  BEGIN\n"
        "    EDITAL = PAGAMENTO - EXTRACT(DAY FROM PAGAMENTO) + 1;\n"
        "    IF (EXTRACT(DAY FROM PAGAMENTO) < {change}) THEN\n"
        "      EDITAL = DATEADD(-1 MONTH TO EDITAL);\n"
        "    DIAS = PAGAMENTO - EDITAL;\n"
        "    INSERT INTO QDVTBT18_INDICE_PRORATA\n"
        "      (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA,\n"
        "       IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES)\n"
        "    VALUES\n"
        "      (:EDITAL, :PAGAMENTO,\n"
        "       0.08e0 * (1.05e0 + 0.005e0 * :DIAS / 30e0),\n"
        "       0.08e0 * (1.105e0 + 0.005e0 * :DIAS / 30e0),\n"
        "       0.08e0 * (1.10e0 + 0.005e0 * :DIAS / 30e0));\n"
        "  END\n"
        "END^\n"
        "SET TERM ; ^\n").format(
            first=first, last=last, change=EDITAL_CHANGE_DAY, lines=lines,
            window=COLLECTION_WINDOW_FIRST_DAY,
            window_last=COLLECTION_WINDOW_FIRST_DAY - 1, window_end=window_end,
            first_edital=editais[0][0])
    write_text(dst, "051_QDVTBT18_INDICE_PRORATA.sql", text)


def simplified_sample(dst):
    first, last = sample_span()
    editais = ", ".join(str(e[0]) for e in sample_editais(first, last))
    text = SAMPLE_HEADER + (
        "-- For each edital of the sample pro-rata table (QDVTBT18_INDICE_PRORATA,\n"
        "-- loaded before this file: {editais}),\n"
        "-- one row per competence from 07/1994 to the edital's month. Competences\n"
        "-- before the Real are not covered: a lookup for them finds no row.\n"
        "--\n"
        "-- k is the number of months from the competence to the edital. Each option\n"
        "-- period earns its own monthly JAM rate r, so that the column chosen by the\n"
        "-- worker's option date is visible in the results:\n"
        "--   1967: 0.50 %   1968: 0.49 %   1969: 0.48 %   1970: 0.47 %\n"
        "--   up to 22/09/1971: 0.46 %      from 23/09/1971: 0.30 %\n"
        "-- and for each period:\n"
        "--   IN_JAM_OPCAO_x              = (1 + r)^k - 1\n"
        "--   simplified column 1         = (1 + r)^k x (1 + 0.005 x k)\n"
        "--   simplified column 2         = (1 + r)^k x (1 + 0.005 x (k - 0.5)), at\n"
        "--                                 least (1 + r)^k: a payment before day 10\n"
        "--                                 owes half a month less late interest.\n"
        "-- The simplified index multiplies the two-months pro-rata factor\n"
        "-- (QDVTBT18_INDICE_PRORATA), so it is at least 1 + JAM and the late\n"
        "-- penalty of a part never comes out negative.\n"
        "\n"
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS\n"
        "  DECLARE VARIABLE EDITAL DATE;\n"
        "  DECLARE VARIABLE COMPETENCIA DATE;\n"
        "  DECLARE VARIABLE K INTEGER;\n"
        "  DECLARE VARIABLE ATRASO1 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE ATRASO2 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE F67 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE F68 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE F69 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE F70 DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE FATE DOUBLE PRECISION;\n"
        "  DECLARE VARIABLE FMAIOR DOUBLE PRECISION;\n"
        "BEGIN\n"
        "  FOR SELECT DISTINCT DT_EDITAL_PRORATA FROM QDVTBT18_INDICE_PRORATA\n"
        "      ORDER BY DT_EDITAL_PRORATA\n"
        "      INTO :EDITAL\n"
        "  DO\n"
        "  BEGIN\n"
        "    COMPETENCIA = '1994-07-01';\n"
        "    WHILE (COMPETENCIA <= EDITAL) DO\n"
        "    BEGIN\n"
        "      K = (EXTRACT(YEAR FROM EDITAL) - EXTRACT(YEAR FROM COMPETENCIA)) * 12\n"
        "          + EXTRACT(MONTH FROM EDITAL) - EXTRACT(MONTH FROM COMPETENCIA);\n"
        "      ATRASO1 = 1e0 + 0.005e0 * K;\n"
        "      ATRASO2 = MAXVALUE(1e0, 1e0 + 0.005e0 * (K - 0.5e0));\n"
        "      F67 = POWER(1.0050e0, K);\n"
        "      F68 = POWER(1.0049e0, K);\n"
        "      F69 = POWER(1.0048e0, K);\n"
        "      F70 = POWER(1.0047e0, K);\n"
        "      FATE = POWER(1.0046e0, K);\n"
        "      FMAIOR = POWER(1.0030e0, K);\n"
        "      INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO\n"
        "        (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO,\n"
        "         IN_JAM_OPCAO_67, IN_JAM_OPCAO_68, IN_JAM_OPCAO_69, IN_JAM_OPCAO_70,\n"
        "         IN_JAM_OPCAO_ATE_0971, IN_JAM_OPCAO_MAIOR_0971,\n"
        "         IN_SIMPLIFICADO_1_OPCAO_67, IN_SIMPLIFICADO_2_OPCAO_67,\n"
        "         IN_SIMPLIFICADO_1_OPCAO_68, IN_SIMPLIFICADO_2_OPCAO_68,\n"
        "         IN_SIMPLIFICADO_1_OPCAO_69, IN_SIMPLIFICADO_2_OPCAO_69,\n"
        "         IN_SIMPLIFICADO_1_OPCAO_70, IN_SIMPLIFICADO_2_OPCAO_70,\n"
        "         IN_SMPLO_1_OPCAO_ATE_0971, IN_SMPLO_2_OPCAO_ATE_0971,\n"
        "         IN_SMPLO_1_OPCAO_MAIOR_0971, IN_SMPLO_2_OPCAO_MAIOR_0971)\n"
        "      VALUES\n"
        "        (:EDITAL, :COMPETENCIA,\n"
        "         :F67 - 1, :F68 - 1, :F69 - 1, :F70 - 1, :FATE - 1, :FMAIOR - 1,\n"
        "         :F67 * :ATRASO1, :F67 * :ATRASO2,\n"
        "         :F68 * :ATRASO1, :F68 * :ATRASO2,\n"
        "         :F69 * :ATRASO1, :F69 * :ATRASO2,\n"
        "         :F70 * :ATRASO1, :F70 * :ATRASO2,\n"
        "         :FATE * :ATRASO1, :FATE * :ATRASO2,\n"
        "         :FMAIOR * :ATRASO1, :FMAIOR * :ATRASO2);\n"
        "      COMPETENCIA = DATEADD(1 MONTH TO COMPETENCIA);\n"
        "    END\n"
        "  END\n"
        "END^\n"
        "SET TERM ; ^\n").format(editais=editais)
    write_text(dst, "052_QDVTBT17_INDICE_SIMPLIFICADO.sql", text)


def guide_sample(dst):
    text = SAMPLE_HEADER + (
        "-- For every row of the sample pro-rata table (QDVTBT18_INDICE_PRORATA,\n"
        "-- loaded before this file), under its edital and payment date, one row for\n"
        "-- every business day from {first_due} that lies before that payment date\n"
        "-- as the due date: the index is only looked up for a part paid after its\n"
        "-- due date, and the due date is first moved back to a business day.\n"
        "--\n"
        "-- With k = the number of months from the due date's month to the edital,\n"
        "-- plus two (a part's competence is at most two months before its due date),\n"
        "-- and n = the days from the due date to the payment date:\n"
        "--   factor                     = 1.005^k x (1.10 + 0.005 x n / 30)\n"
        "--   VR_INDICE                  = 0.08 x factor   (per unit of remuneration,\n"
        "--                                8 % deposit rate included)\n"
        "--   VR_INDICE_MULTA_RESCISORIA = 0.40 x factor   (per unit of fine base,\n"
        "--                                40 % fine included, terminations from 2020)\n"
        "-- 1.005^k is at least the JAM of any option period for the part's competence\n"
        "-- and 1.10 adds the 10 % late penalty, so no late amount comes out negative.\n"
        "\n"
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS\n"
        "  DECLARE VARIABLE EDITAL DATE;\n"
        "  DECLARE VARIABLE PAGAMENTO DATE;\n"
        "  DECLARE VARIABLE VENCIMENTO DATE;\n"
        "  DECLARE VARIABLE FATOR DOUBLE PRECISION;\n"
        "BEGIN\n"
        "  FOR SELECT DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA FROM QDVTBT18_INDICE_PRORATA\n"
        "      ORDER BY DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA\n"
        "      INTO :EDITAL, :PAGAMENTO\n"
        "  DO\n"
        "    FOR SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL\n"
        "        WHERE DT_UTIL >= '{first_due}' AND DT_UTIL < :PAGAMENTO\n"
        "        ORDER BY DT_UTIL\n"
        "        INTO :VENCIMENTO\n"
        "    DO\n"
        "    BEGIN\n"
        "      FATOR = POWER(1.005e0, (EXTRACT(YEAR FROM EDITAL) - EXTRACT(YEAR FROM VENCIMENTO)) * 12\n"
        "                           + EXTRACT(MONTH FROM EDITAL) - EXTRACT(MONTH FROM VENCIMENTO) + 2)\n"
        "              * (1.10e0 + 0.005e0 * (PAGAMENTO - VENCIMENTO) / 30e0);\n"
        "      INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA\n"
        "        (DT_EDITAL_GUIA, DT_VENCIMENTO, DT_RCLTO_INDICE_RESCISORIA,\n"
        "         VR_INDICE, VR_INDICE_MULTA_RESCISORIA)\n"
        "      VALUES\n"
        "        (:EDITAL, :VENCIMENTO, :PAGAMENTO, 0.08e0 * :FATOR, 0.40e0 * :FATOR);\n"
        "    END\n"
        "END^\n"
        "SET TERM ; ^\n").format(first_due=SAMPLE_FIRST_DUE_DATE)
    write_text(dst, "053_QDVTBT16_INDICE_GUIA_RESCISORIA.sql", text)


def sample_indexes(dst):
    prorata_sample(dst)
    simplified_sample(dst)
    guide_sample(dst)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    src = sys.argv[1]
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), os.pardir)
    if src == "--sample-indexes":
        sample_indexes(dst)
        return
    fpas(src, dst)
    cnae(src, dst)
    cbo(src, dst)
    uf(src, dst)
    institutions(src, dst)
    rates(dst)
    business_days(src, dst)
    sample_indexes(dst)


if __name__ == "__main__":
    main()
