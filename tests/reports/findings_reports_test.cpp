// The findings reports of the loads and of the closing, the balance file's
// occurrence report and the balance reports: their texts computed from the
// stored findings and accounts, and the PDF pages they print.
#include "FindingsFixtures.h"
#include "PdfReading.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelOcorrenciaSaldo.h"
#include "reports/RelSaldo.h"
#include "reports/paint/BandedReport.h"
#include "shell/unGlobal.h"

#include <QRegularExpression>

namespace {

using namespace findings;

// The responsible line that heads every load-findings group in these tests. The closing report
// takes its responsible from a registered employer instead.
const QString kResponsible = QStringLiteral("RESPONSÁVEL: 11.222.333/0001-81 - ESCRITORIO CONTABIL");

// The texts of one column over a group's rows, each finding's continuation
// lines joined to the line that starts it (a row whose `starts` column is
// not blank).
QStringList Joined(const std::vector<QStringList>& rows, int column, int starts)
{
    // The first row always starts a text, even when its starts column is blank. A continuation row
    // whose column is blank adds nothing. With column 1 and starts 0, the rows {"30","AB CD"} and
    // {"","EF"} give the single text "AB CD EF".
    QStringList texts;
    for (const QStringList& row : rows) {
        if (!row.at(starts).isEmpty() || texts.isEmpty())
            texts << row.at(column);
        else if (!row.at(column).isEmpty())
            texts.last() += QLatin1Char(' ') + row.at(column);
    }
    return texts;
}

// The findings' messages: each starts with its four-digit number.
QStringList Descriptions(const std::vector<QStringList>& rows, int column)
{
    // Static, so the pattern is built once for all calls. A row whose column starts with a message
    // number opens a new text; "0092 - Registro" followed by "não encontrado." gives one message.
    static const QRegularExpression number(QStringLiteral("^\\d{4} - "));
    QStringList texts;
    for (const QStringList& row : rows) {
        if (number.match(row.at(column)).hasMatch() || texts.isEmpty())
            texts << row.at(column);
        else if (!row.at(column).isEmpty())
            texts.last() += QLatin1Char(' ') + row.at(column);
    }
    return texts;
}

// The occurrence lines with each message's continuation lines joined to it.
std::vector<QStringList> Unwrapped(const std::vector<QStringList>& rows)
{
    static const QRegularExpression code(QStringLiteral("^\\d{4} - "));
    std::vector<QStringList> lines;
    for (const QStringList& row : rows) {
        // A row continues the previous line only when its first three columns are all blank and
        // its occurrence column does not start with a code. A second occurrence of the same
        // account also has blank first columns, but it starts with its code, so it stays its own
        // line.
        const bool continuation =
            !lines.empty() && row.mid(0, 3).join(QString()).isEmpty() && !code.match(row.at(3)).hasMatch();
        if (continuation)
            lines.back()[3] += QLatin1Char(' ') + row.at(3);
        else
            lines.push_back(row);
    }
    return lines;
}

// --------------------------------------------------------------- findings

struct OriginCase {
    // The origin passed to Build and the subtitle expected for it.
    int origin;
    const char* fileKind;
};

class FindingsOfALoad : public Register, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(FindingsOfALoad, TitledWithItsFileKindAndGroupedByEmployer)
{
    const OriginCase c = GetParam();
    Finding(c.origin, 359, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"),
            QStringLiteral("MARIA  DA SILVA"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("20000000005"), 4,
            QStringLiteral("30"));
    Finding(c.origin, 92, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"));
    Finding(c.origin, 92, QStringLiteral("2"), QStringLiteral("123456789010"), QStringLiteral("OBRA CENTRAL"),
            QStringLiteral("X"), QString(), QString(), 9, QStringLiteral("20"));
    // Another process's findings are not this report's.
    Finding(c.origin == 1 ? 2 : 1, 92, QStringLiteral("1"), QStringLiteral("99888777000166"), QStringLiteral("OUTRA"));

    TRelInconsistencia report;
    const std::optional<TReportModel> model = report.Build(c.origin);
    ASSERT_TRUE(model.has_value()) << report.MessageCode().toStdString();
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA"));
    EXPECT_EQ(model->subtitle, QStringList{QString::fromUtf8(c.fileKind)});
    EXPECT_EQ(
        model->ColumnTitles(),
        (QStringList{QStringLiteral("REGISTRO"), QStringLiteral("LINHA DO ERRO"), QStringLiteral("CONTEÚDO DO CAMPO"),
                     QStringLiteral("TRABALHADOR"), QStringLiteral("PIS/PASEP"), QStringLiteral("ADMISSÃO"),
                     QStringLiteral("CAT"), QStringLiteral("CÓDIGO - DESCRIÇÃO DO ERRO")}));
    // One group per employer of this origin, CNPJ employer first. The finding stored under another
    // origin adds no third group.
    ASSERT_EQ(model->groups.size(), 2u);
    EXPECT_EQ(model->groups[0].header,
              (QStringList{kResponsible, QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO")}));
    EXPECT_EQ(model->groups[1].header,
              (QStringList{kResponsible, QStringLiteral("EMPRESA: 123456789010 - OBRA CENTRAL")}));
    const std::vector<QStringList>& rows = model->groups[0].rows;
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid(0, 7),
              (QStringList{QStringLiteral("30"), QStringLiteral("4"), QStringLiteral("MARIA  DA SILVA"),
                           QStringLiteral("MARIA DA SILVA"), QStringLiteral("200.00000.00-5"),
                           QStringLiteral("01/03/2010"), QStringLiteral("1")}));
    // Each message is prefixed by its number padded to four digits, so 359 prints as 0359.
    EXPECT_EQ(Descriptions(rows, 7), (QStringList{QStringLiteral("0359 - Trabalhador em duplicidade no arquivo."),
                                                  QStringLiteral("0092 - Registro não encontrado.")}));
    // The CEI employer's finding has no worker, but it still prints its record, line and content.
    EXPECT_EQ(model->groups[1].rows[0].mid(0, 3),
              (QStringList{QStringLiteral("20"), QStringLiteral("9"), QStringLiteral("X")}));
}

INSTANTIATE_TEST_SUITE_P(Origins, FindingsOfALoad,
                         ::testing::Values(OriginCase{1, "FOLHA DE PAGAMENTO"},
                                           OriginCase{2, "ARQUIVO SALDO RESCISÓRIO"},
                                           OriginCase{4, "ARQUIVO GUIAS PARA RECOLHIMENTO"},
                                           OriginCase{5, "ARQUIVO GUIAS PROCESSADAS"}));

using FindingsReport = Register;

TEST_F(FindingsReport, FillsTheCompetenceAndPaymentDateOfMessage372AndTheWindowOf201)
{
    // The payment date is global. It is set before the build and set back to null before any
    // assertion, so a failing test cannot leave it set for later tests.
    global::SetPaymentDate(TDateTime::FromYmd(2023, 6, 15));
    Finding(1, 372, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"),
            QStringLiteral("052023000012345"));
    Finding(1, 201, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"));
    TRelInconsistencia report;
    const std::optional<TReportModel> model = report.Build(1);
    global::SetPaymentDate(TDateTime::Null());
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    const QStringList descriptions = Descriptions(model->groups[0].rows, 7);
    ASSERT_EQ(descriptions.size(), 2);
    // The content's first six characters, 052023, give the competence 05/2023. The date is the
    // global payment date set above.
    EXPECT_EQ(
        descriptions[0],
        QStringLiteral("0372 - Índice de atualização não encontrado para a competência 05/2023 na data 15/06/2023."));
    // The bounds of the 201 message's date window are not fixed here, so only its form is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0201 - Data de recolhimento fora do período permitido: "
                                                  "\\d\\d/\\d\\d/\\d{4} à \\d\\d/\\d\\d/\\d{4}\\.$"))
                    .match(descriptions[1])
                    .hasMatch())
        << descriptions[1].toStdString();
}

TEST_F(FindingsReport, LongContentsAndMessagesGoOnToTheNextLinesWhole)
{
    // 70 characters without a blank, so the column can only cut them at its width, and the pieces
    // joined with nothing rebuild the content.
    const QString content = QStringLiteral("40123456780001950000000000000000000000000000000000000000000000000000ZZ");
    ASSERT_EQ(content.size(), 70);
    const QString name = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA");
    Finding(1, 372, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA"), content, name,
            QStringLiteral("20000000005"), 12, QStringLiteral("30"));
    TRelInconsistencia report;
    const std::optional<TReportModel> model = report.Build(1);
    ASSERT_TRUE(model.has_value());
    const std::vector<QStringList>& rows = model->groups[0].rows;
    EXPECT_GT(rows.size(), 1u);
    // The cut content and name come back whole, line by line.
    QString contentBack;
    for (const QStringList& row : rows)
        contentBack += row.at(2);
    EXPECT_EQ(contentBack, content);
    // The name has blanks, so it is cut at them; Joined puts one blank back between the pieces,
    // which gives the whole name.
    EXPECT_EQ(Joined(rows, 3, 0).join(QString()), name);
    // Every row after the first is a continuation, with blank record, line, PIS, admission and
    // category. The conditional keeps the range valid if the earlier non-fatal size check failed.
    for (const QStringList& row :
         rows.size() > 1 ? std::vector<QStringList>(rows.begin() + 1, rows.end()) : std::vector<QStringList>{})
        EXPECT_EQ(row.at(0) + row.at(1) + row.at(4) + row.at(5) + row.at(6), QString());
}

struct LinesCase {
    const char* text;
    int width;
    std::vector<const char*> lines;
};

class ReportLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReportLines, CutAtABlankOrWhereTheLineEnds)
{
    const LinesCase c = GetParam();
    QStringList expected;
    for (const char* l : c.lines)
        expected << QString::fromUtf8(l);
    EXPECT_EQ(WrappedLines(QString::fromUtf8(c.text), c.width), expected);
}

// An empty text gives one empty line. A word longer than the width is cut at it: ABCDEFGHIJKL at 5
// gives ABCDE, FGHIJ, KL. Outer blanks are dropped and inner double blanks kept, since "NOME  COM"
// is exactly 9. "0372 -" is 6 characters, and adding " Índice" would make 13, over 8.
INSTANTIATE_TEST_SUITE_P(Texts, ReportLines,
                         ::testing::Values(LinesCase{"", 10, {""}}, LinesCase{"CURTO", 10, {"CURTO"}},
                                           LinesCase{"UM DOIS TRES", 7, {"UM DOIS", "TRES"}},
                                           LinesCase{"ABCDEFGHIJKL", 5, {"ABCDE", "FGHIJ", "KL"}},
                                           LinesCase{"  NOME  COM  BRANCOS  ", 9, {"NOME  COM", "BRANCOS"}},
                                           LinesCase{"0372 - Índice não", 8, {"0372 -", "Índice", "não"}}));

TEST_F(FindingsReport, ClosingLeavesOutRecordAndLineAndNamesTheRegisteredResponsible)
{
    // Registers the employer flagged "R". Its inscription and name head the closing group, in
    // place of the responsible inscription recorded with the finding.
    Employer(2, 987654321098LL, QStringLiteral("ESCRITORIO DO CONTADOR"), QStringLiteral("R"));
    TInconsistencia f;
    // The admission 29022000 prints as 29/02/2000, and the message recorded as FE0139 prints from
    // 0139.
    ASSERT_TRUE(f.RecordParticipation(QStringLiteral("FE0139"), QStringLiteral("1"), QStringLiteral("JOSE DE SOUZA"),
                                      QStringLiteral("29022000"), QStringLiteral("1"), QStringLiteral("17000000005"),
                                      QStringLiteral("PADARIA BOM PAO"), QStringLiteral("12345678000195"),
                                      QStringLiteral("1"), QStringLiteral("OUTRO NOME"),
                                      QStringLiteral("11222333000181")));
    TRelInconsistenciaFechamento report;
    const std::optional<TReportModel> model = report.Build();
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO"));
    EXPECT_TRUE(model->subtitle.isEmpty());
    // Closing findings have no record or line column, and this finding's content cell is blank.
    EXPECT_EQ(
        model->ColumnTitles(),
        (QStringList{QStringLiteral("CONTEÚDO DO CAMPO"), QStringLiteral("TRABALHADOR"), QStringLiteral("PIS/PASEP"),
                     QStringLiteral("ADMISSÃO"), QStringLiteral("CAT"), QStringLiteral("CÓDIGO - DESCRIÇÃO DO ERRO")}));
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(model->groups[0].header,
              (QStringList{QStringLiteral("RESPONSÁVEL: 987654321098 - ESCRITORIO DO CONTADOR"),
                           QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO")}));
    EXPECT_EQ(model->groups[0].rows[0].mid(0, 5),
              (QStringList{QString(), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("170.00000.00-5"),
                           QStringLiteral("29/02/2000"), QStringLiteral("1")}));
    EXPECT_TRUE(model->groups[0].rows[0].at(5).startsWith(QStringLiteral("0139 - ")));
}

TEST_F(FindingsReport, AnOriginWithoutFindingsGivesNoReport)
{
    // Findings exist only for origin 2. Nothing to print leaves MessageCode empty, which tells it
    // apart from a database error's 0144. Origins 0 and 6 give no report either.
    Finding(2, 92, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA"));
    for (const int origin : {1, 3, 4, 5}) {
        TRelInconsistencia report;
        EXPECT_FALSE(report.Build(origin).has_value()) << origin;
        EXPECT_TRUE(report.MessageCode().isEmpty()) << origin;
    }
    TRelInconsistencia report;
    EXPECT_FALSE(report.Build(0).has_value());
    EXPECT_FALSE(report.Build(6).has_value());
    EXPECT_TRUE(report.Build(2).has_value());
}

TEST_F(FindingsReport, TextsThatAreNoNumbersPrintAsRecorded)
{
    // A type 1 inscription with a non-digit prints as recorded, without mask or padding. Type 2
    // pads to 12 digits, and a PIS of 0 prints nothing.
    EXPECT_EQ(TRelInconsistencia::InscriptionText(QStringLiteral("1"), QStringLiteral("12A45")),
              QStringLiteral("12A45"));
    EXPECT_EQ(TRelInconsistencia::InscriptionText(QStringLiteral("2"), QStringLiteral("1234")),
              QStringLiteral("000000001234"));
    EXPECT_EQ(TRelInconsistencia::InscriptionText(QStringLiteral("1"), QStringLiteral("191")),
              QStringLiteral("00.000.000/0001-91"));
    EXPECT_EQ(TRelInconsistencia::PisText(QStringLiteral("0")), QString());
    EXPECT_EQ(TRelInconsistencia::PisText(QStringLiteral("PIS?")), QStringLiteral("PIS?"));
}

TEST_F(FindingsReport, ADatabaseErrorIsToldAsSuchNotAsNothingToPrint)
{
    Finding(1, 92, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA"));
    // Dropping a column the report reads makes its query fail, so the build must report 0144
    // rather than an empty code.
    db_->Execute(QStringLiteral("ALTER TABLE QDVTBG18_INCONSISTENCIA_ARQUIVO DROP CO_CATEGORIA_INCONSISTENCIA"));
    TRelInconsistencia report;
    EXPECT_FALSE(report.Build(1).has_value());
    EXPECT_EQ(report.MessageCode(), QStringLiteral("0144"));
}

// ------------------------------------------------------------- occurrences

struct CodesCase {
    int pisSituation;
    int accountSituation;
    const char* bankName;
    const char* registerName;
    std::vector<const char*> codes;
};

class OccurrenceCodes : public ::testing::TestWithParam<CodesCase> {};

TEST_P(OccurrenceCodes, OneLinePerOccurrence)
{
    const CodesCase c = GetParam();
    QStringList expected;
    for (const char* code : c.codes)
        expected << QString::fromLatin1(code);
    EXPECT_EQ(TRelOcorrenciaSaldo::OccurrenceCodes(c.pisSituation, c.accountSituation, QString::fromUtf8(c.bankName),
                                                   QString::fromUtf8(c.registerName)),
              expected);
}

// With PIS situation 1, names that differ beyond letter case give 0233. With situation 2, equal
// names give 0234 and different names give nothing. Account situations 1, 2 and 3 give 0235, 0236
// and 0237. When both apply, the name code comes before the account code.
INSTANTIATE_TEST_SUITE_P(Accounts, OccurrenceCodes,
                         ::testing::Values(CodesCase{1, 0, "MARIA DA SILVA", "MARIA DA SILVA", {}},
                                           // Names differing only in letter case are one name.
                                           CodesCase{1, 0, "Maria da Silva", "MARIA DA SILVA", {}},
                                           CodesCase{1, 0, "MARIA DA SILVA", "MARIA DE SOUZA", {"0233"}},
                                           CodesCase{2, 0, "maria da silva", "MARIA DA SILVA", {"0234"}},
                                           CodesCase{2, 0, "MARIA DA SILVA", "MARIA DE SOUZA", {}},
                                           CodesCase{1, 1, "MARIA", "MARIA", {"0235"}},
                                           CodesCase{1, 2, "MARIA", "MARIA", {"0236"}},
                                           CodesCase{0, 3, "", "MARIA", {"0237"}},
                                           CodesCase{1, 2, "JOSE", "MARIA", {"0233", "0236"}},
                                           CodesCase{2, 1, "MARIA", "MARIA", {"0234", "0235"}}));

class OccurrenceReport : public Register {
protected:
    // Three bonds under the first employer and two under the second, one of those in state 2. Each
    // account is stored for its bond. The first account's name differs from the registered one
    // only in letter case.
    void SetUp() override
    {
        Register::SetUp();
        Employer(1, kEmployerA, QStringLiteral("PADARIA BOM PAO"));
        Employer(2, kEmployerB, QStringLiteral("OBRA CENTRAL"));
        Worker(kPis1, QStringLiteral("MARIA DA SILVA"));
        Worker(kPis2, QStringLiteral("JOSE DE SOUZA"));
        Worker(kPis3, QStringLiteral("ANA PEREIRA"));
        for (const qint64 pis : {kPis1, kPis2, kPis3})
            BondRow(Bond(1, kEmployerA, pis), 0);
        BondRow(Bond(2, kEmployerB, kPis1), 1);
        // A closed bond's occurrences are past.
        BondRow(Bond(2, kEmployerB, kPis2), 2);

        StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("Maria da Silva"), 11, 501, 0, 0, 1, 100});
        StoreAccount({Bond(1, kEmployerA, kPis2), QStringLiteral("JOSE DE SOUZA"), 12, 501, 0, 0, 2, 50});
        StoreAccount({Bond(1, kEmployerA, kPis3), QString(), 0, 501, 3, 0, 0, 0});
        StoreAccount({Bond(2, kEmployerB, kPis1), QStringLiteral("MARIA DA SILVA"), 21, 777, 0, 1, 1, 0});
        StoreAccount({Bond(2, kEmployerB, kPis2), QStringLiteral("OUTRO"), 22, 777, 1, 1, 1, 0});
    }
};

TEST_F(OccurrenceReport, PerEmployerItsSituationAndPerWorkerItsOccurrences)
{
    TRelOcorrenciaSaldo report;
    const std::optional<TReportModel> model = report.Build();
    ASSERT_TRUE(model.has_value()) << report.MessageCode().toStdString();
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO"));
    ASSERT_EQ(model->groups.size(), 2u);
    const TReportGroup& a = model->groups[0];
    EXPECT_EQ(a.header, (QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO"),
                                     QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: 501")}));
    const std::vector<QStringList> expected{
        {QStringLiteral("PIS/PASEP"), QStringLiteral("NOME"), QStringLiteral("CÓDIGO DO TRABALHADOR"),
         QStringLiteral("OCORRÊNCIA")},
        {QString(), QString(), QStringLiteral("NA MOLVI"), QString()},
        {QStringLiteral("120.00000.00-9"), QStringLiteral("ANA PEREIRA"), QString(),
         QStringLiteral("0237 - Conta do trabalhador sem informação de saldo na MOLVI.")},
        {QStringLiteral("170.00000.00-5"), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("00000000012"),
         QStringLiteral("0234 - Conta não batida com nome do trabalhador igual ao cadastrado.")}};
    // After two title rows, one line per worker with an occurrence, in PIS order: 120.00000.00-9
    // before 170.00000.00-5. The first worker gives no line because the names differ only in case.
    EXPECT_EQ(Unwrapped(a.rows), expected);
    // The employer is not regular at the bank; its one open bond has no
    // worker occurrence, so no worker titles either.
    const TReportGroup& b = model->groups[1];
    EXPECT_EQ(b.header, (QStringList{QStringLiteral("EMPRESA: 123456789010 - OBRA CENTRAL"),
                                     QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: 777"),
                                     QStringLiteral("OCORRENCIA: Empregador não localizado no cadastro da MOLVI")}));
    EXPECT_TRUE(b.rows.empty());
}

TEST_F(OccurrenceReport, OneBondOnly)
{
    TRelOcorrenciaSaldo report;
    // One bond selects only its employer's group: two title rows and that worker's line.
    std::optional<TReportModel> model = report.Build(Bond(1, kEmployerA, kPis2));
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    const std::vector<QStringList> rows = Unwrapped(model->groups[0].rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].at(1), QStringLiteral("JOSE DE SOUZA"));
    // Names equal but for their case: nothing to print for that bond.
    EXPECT_FALSE(report.Build(Bond(1, kEmployerA, kPis1)).has_value());
    // An empty code means nothing to print, not a failure.
    EXPECT_TRUE(report.MessageCode().isEmpty());
    // Closed: left out.
    EXPECT_FALSE(report.Build(Bond(2, kEmployerB, kPis2)).has_value());
}

TEST_F(OccurrenceReport, ADatabaseErrorIsToldAsSuchNotAsNothingToPrint)
{
    // After the second drop, both balance reports fail with 0144, as the occurrence report did
    // after the first.
    db_->Execute(QStringLiteral("ALTER TABLE QDVTBT19_TPO_STCO_CONTA_EMPRESA DROP DE_SITUACAO_CONTA_EMPRESA"));
    TRelOcorrenciaSaldo report;
    EXPECT_FALSE(report.Build().has_value());
    EXPECT_EQ(report.MessageCode(), QStringLiteral("0144"));
    db_->Execute(QStringLiteral("ALTER TABLE QDVTBG10_CONTA_EMPREGADO_KAVO DROP DT_CREDITO_JUROS"));
    TRelSaldoEmpresa employers;
    EXPECT_FALSE(employers.Build({}).has_value());
    EXPECT_EQ(employers.MessageCode(), QStringLiteral("0144"));
    TRelSaldoTrabalhador worker;
    TRelSaldoTrabalhador::TSelection byPis;
    byPis.pis = kPis1;
    EXPECT_FALSE(worker.Build(byPis).has_value());
    EXPECT_EQ(worker.MessageCode(), QStringLiteral("0144"));
}

TEST_F(OccurrenceReport, SeveralOccurrencesOfOneAccountEachOnItsLine)
{
    // Stored again for the same bond with new values. The report prints worker number 13 and two
    // occurrences, the second on its own line with blank PIS, name and code.
    StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("MARIA SILVA"), 13, 501, 2, 0, 1, 0});
    TRelOcorrenciaSaldo report;
    const std::optional<TReportModel> model = report.Build(Bond(1, kEmployerA, kPis1));
    ASSERT_TRUE(model.has_value());
    const std::vector<QStringList> expected{
        {QStringLiteral("PIS/PASEP"), QStringLiteral("NOME"), QStringLiteral("CÓDIGO DO TRABALHADOR"),
         QStringLiteral("OCORRÊNCIA")},
        {QString(), QString(), QStringLiteral("NA MOLVI"), QString()},
        {QStringLiteral("200.00000.00-5"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("00000000013"),
         QStringLiteral("0233 - Nome do trabalhador na MOLVI difere do nome cadastrado.")},
        {QString(), QString(), QString(),
         QStringLiteral("0236 - Conta do trabalhador com ocorrência na MOLVI: situação 2.")}};
    EXPECT_EQ(Unwrapped(model->groups[0].rows), expected);
}

// ---------------------------------------------------------------- balances

class BalanceReports : public Register {
protected:
    void SetUp() override
    {
        Register::SetUp();
        Employer(1, kEmployerA, QStringLiteral("PADARIA BOM PAO"));
        Employer(2, kEmployerB, QStringLiteral("OBRA CENTRAL"));
        // The first employer's three balances add to 1000.10 + 2500.25 + 0.05 = 3500.40. With the
        // second employer's 1234567.89, the general total is 1238068.29.
        StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("MARIA DA SILVA"), 11, 501, 0, 0, 1, 1000.10});
        StoreAccount({Bond(1, kEmployerA, kPis2), QStringLiteral("JOSE DE SOUZA"), 12, 501, 0, 0, 1, 2500.25});
        StoreAccount({Bond(1, kEmployerA, kPis3), QStringLiteral("ANA PEREIRA"), 13, 501, 0, 0, 2, 0.05});
        // Without data at the bank: no balance to print.
        StoreAccount({Bond(1, kEmployerA, 30000000008LL), QString(), 0, 501, 3, 0, 0, 0});
        Account b{Bond(2, kEmployerB, kPis1), QStringLiteral("MARIA DA SILVA"), 21, 777, 0, 0, 1, 1234567.89};
        // With a null interest date, the CRED. JUROS cell of that account is blank.
        b.interestDate = TDateTime::Null();
        StoreAccount(b);
    }
};

struct OrderCase {
    TRelSaldoEmpresa::TOrder order;
    bool descending;
    std::vector<const char*> names;
};

class BalanceOrder : public BalanceReports, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(BalanceOrder, EmployerReportInTheGridsOrder)
{
    const OrderCase c = GetParam();
    TRelSaldoEmpresa report;
    // Only the first employer is selected, so there is one group. The account without bank data is
    // not among its rows.
    const std::optional<TReportModel> model = report.Build({{1, kEmployerA}}, c.order, c.descending);
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    QStringList names;
    for (const QStringList& row : model->groups[0].rows)
        names << row.at(0);
    QStringList expected;
    for (const char* n : c.names)
        expected << QString::fromLatin1(n);
    EXPECT_EQ(names, expected);
}

// By PIS ascending, the 12... worker comes first. By balance descending the order is 2.500,25,
// 1.000,10, 0,05.
INSTANTIATE_TEST_SUITE_P(
    Orders, BalanceOrder,
    ::testing::Values(
        OrderCase{TRelSaldoEmpresa::TOrder::Pis, false, {"ANA PEREIRA", "JOSE DE SOUZA", "MARIA DA SILVA"}},
        OrderCase{TRelSaldoEmpresa::TOrder::Pis, true, {"MARIA DA SILVA", "JOSE DE SOUZA", "ANA PEREIRA"}},
        OrderCase{TRelSaldoEmpresa::TOrder::Name, false, {"ANA PEREIRA", "JOSE DE SOUZA", "MARIA DA SILVA"}},
        OrderCase{TRelSaldoEmpresa::TOrder::Balance, true, {"JOSE DE SOUZA", "MARIA DA SILVA", "ANA PEREIRA"}},
        OrderCase{TRelSaldoEmpresa::TOrder::Balance, false, {"ANA PEREIRA", "MARIA DA SILVA", "JOSE DE SOUZA"}}));

TEST_F(BalanceReports, PerEmployerEveryAccountAndTheEmployersTotalToTheCent)
{
    TRelSaldoEmpresa report;
    const std::optional<TReportModel> model = report.Build({});
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->ColumnTitles(),
              (QStringList{QStringLiteral("NOME TRABALHADOR"), QStringLiteral("CÓDIGO TRABALHADOR MOLVI"),
                           QStringLiteral("PIS/PASEP"), QStringLiteral("ADMISSÃO"), QStringLiteral("CATEGORIA"),
                           QStringLiteral("SALDO PARA FINS RESCISÓRIOS"), QStringLiteral("CRED. JUROS")}));
    ASSERT_EQ(model->groups.size(), 2u);
    EXPECT_EQ(model->groups[0].header, (QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO"),
                                                    QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: 501")}));
    EXPECT_EQ(model->groups[0].rows.at(1),
              (QStringList{QStringLiteral("JOSE DE SOUZA"), QStringLiteral("00000000012"),
                           QStringLiteral("170.00000.00-5"), QStringLiteral("01/03/2010"), QStringLiteral("01"),
                           QStringLiteral("2.500,25"), QStringLiteral("10/10/2026")}));
    EXPECT_EQ(model->groups[0].totals.at(5), QStringLiteral("3.500,40"));
    EXPECT_EQ(model->groups[1].header.at(0), QStringLiteral("EMPRESA: 123456789010 - OBRA CENTRAL"));
    EXPECT_EQ(model->groups[1].rows.at(0).at(5), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(model->groups[1].rows.at(0).at(6), QString());
    EXPECT_EQ(model->summaryTotals.at(5), QStringLiteral("1.238.068,29"));

    // An employer with no account gives no model and an empty code.
    EXPECT_FALSE(report.Build({{1, 99888777000166LL}}).has_value());
    EXPECT_TRUE(report.MessageCode().isEmpty());
}

TEST_F(BalanceReports, PerWorkerOneAccountWithTheFileDate)
{
    TRelSaldoTrabalhador report;
    TRelSaldoTrabalhador::TSelection one;
    one.bond = Bond(1, kEmployerA, kPis2);
    // A bond plus a bank worker number selects one account. The rows are label and value pairs,
    // with labels keeping the trailing blanks the report gives them.
    one.bankWorkerNumber = 12;
    const std::optional<TReportModel> model = report.Build(one);
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    const std::vector<QStringList> expected{
        {QStringLiteral("EMPRESA"), QStringLiteral("PADARIA BOM PAO")},
        {QStringLiteral("INSCRIÇÃO"), QStringLiteral("12.345.678/0001-95")},
        {QStringLiteral("CÓDIGO EMPRESA MOLVI"), QStringLiteral("501")},
        {QStringLiteral("NOME TRABALHADOR "), QStringLiteral("JOSE DE SOUZA")},
        {QStringLiteral("CÓDIGO TRABALHADOR MOLVI "), QStringLiteral("00000000012")},
        {QStringLiteral("PIS/PASEP"), QStringLiteral("170.00000.00-5")},
        {QStringLiteral("ADMISSÃO"), QStringLiteral("01/03/2010")},
        {QStringLiteral("CATEGORIA"), QStringLiteral("01")},
        {QStringLiteral("SALDO EM  "), QStringLiteral("20/11/2026")},
        {QStringLiteral("SALDO PARA FINS RESCISÓRIOS "), QStringLiteral("2.500,25")}};
    EXPECT_EQ(model->groups[0].rows, expected);

    // A PIS at every employer, or at one.
    TRelSaldoTrabalhador::TSelection byPis;
    byPis.pis = kPis1;
    const std::optional<TReportModel> both = report.Build(byPis);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->groups.size(), 2u);
    byPis.employer = std::make_pair(2, kEmployerB);
    const std::optional<TReportModel> one2 = report.Build(byPis);
    ASSERT_TRUE(one2.has_value());
    ASSERT_EQ(one2->groups.size(), 1u);
    EXPECT_EQ(one2->groups[0].rows.at(9).at(1), QStringLiteral("1.234.567,89"));
    // A worker number that matches no account of the bond gives no report.
    one.bankWorkerNumber = 99;
    EXPECT_FALSE(report.Build(one).has_value());
}

// -------------------------------------------------------------------- PDFs

QString Exported(TReportModel model, const QString& name, int& pages)
{
    TBandedReport document(std::move(model));
    // The issue moment is fixed so the printed date and time do not vary between runs. Prepare
    // returns the page count, which callers compare with the PDF read back.
    document.SetIssueMoment(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
    pages = document.Prepare();
    const QString path = pdf::OutputPath(name);
    EXPECT_TRUE(ExportPdf(document, path));
    return path;
}

TEST_F(FindingsReport, PdfOfManyFindingsReadsBackPageByPage)
{
    global::SetPaymentDate(TDateTime::FromYmd(2023, 6, 15));
    // Every third finding carries message 372 and the rest 359. The first 30 belong to one
    // employer and the last 15 to another, whose group ends on the last page. Contents and names
    // are long enough to wrap.
    for (int i = 0; i < 45; ++i)
        Finding(1, i % 3 == 0 ? 372 : 359, QStringLiteral("1"),
                i < 30 ? QStringLiteral("12345678000195") : QStringLiteral("99888777000166"),
                i < 30 ? QStringLiteral("PADARIA BOM PAO") : QStringLiteral("AÇOUGUE CENTRAL"),
                QStringLiteral("052023 CONTEÚDO DO CAMPO DA LINHA %1 COM MAIS TEXTO DO QUE CABE").arg(i),
                QStringLiteral("PESSOA %1 COM SOBRENOME COMPRIDO").arg(i), QStringLiteral("20000000005"), i + 2,
                QStringLiteral("30"));
    TRelInconsistencia report;
    std::optional<TReportModel> model = report.Build(1);
    global::SetPaymentDate(TDateTime::Null());
    ASSERT_TRUE(model.has_value());
    int pages = 0;
    const QString path = Exported(std::move(*model), QStringLiteral("findings-payroll.pdf"), pages);
    const auto document = pdf::Open(path);
    ASSERT_TRUE(document);
    ASSERT_GT(pages, 1);
    ASSERT_EQ(document->numPages(), pages);
    const QString first = pdf::Text(*document, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA")));
    EXPECT_TRUE(first.contains(QStringLiteral("FOLHA DE PAGAMENTO")));
    EXPECT_TRUE(
        first.contains(QStringLiteral("PAG: 001/") + QString::number(pages).rightJustified(3, QLatin1Char('0'))));
    EXPECT_TRUE(first.contains(QStringLiteral("05/2023"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO")));
    const QString last = pdf::Text(*document, pages - 1);
    EXPECT_TRUE(last.contains(QStringLiteral("AÇOUGUE CENTRAL"))) << last.toStdString();
    // Every finding's worker is on some page.
    QString all;
    for (int p = 0; p < pages; ++p)
        all += pdf::Text(*document, p);
    for (int i = 0; i < 45; ++i)
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("PESSOA %1(?!\\d)").arg(i)))) << i;
}

TEST(FindingBlocks, AFindingsLinesAreNeverSplitOverTwoPages)
{
    // One column and one group: the given number of single rows, optionally followed by one
    // finding wrapped at width 6 into three rows.
    const auto model = [](int singles, bool block) {
        TReportModel m;
        m.columns = {{QStringLiteral("A"), 1, TCellAlign::Left}};
        TReportGroup g;
        g.header << QStringLiteral("EMPRESA: X");
        for (int i = 0; i < singles; ++i)
            g.rows.push_back({QStringLiteral("LINHA %1").arg(i)});
        if (block) {
            AddWrappedRow(g, {QStringLiteral("BLOCO1 BLOCO2 BLOCO3")}, {6});
            EXPECT_EQ(g.rows.size(), static_cast<std::size_t>(singles) + 3);
        }
        m.groups.push_back(g);
        return m;
    };
    // How many single rows the first page holds.
    int fit = 1;
    // The count rises while one more row still gives a single page, so the loop stops at the
    // largest count one page holds.
    while (TBandedReport(model(fit + 1, false)).Prepare() == 1)
        ++fit;
    ASSERT_GT(fit, 10);
    // One row short of full: the three lines of the block go to the next page
    // together, under the employer's heading again.
    TBandedReport document(model(fit - 1, true));
    ASSERT_EQ(document.Prepare(), 2);
    const QString path = pdf::OutputPath(QStringLiteral("finding-blocks.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));
    const auto pdf = pdf::Open(path);
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf::Text(*pdf, 0).contains(QStringLiteral("BLOCO")));
    const QString second = pdf::Text(*pdf, 1);
    for (const QString& line :
         {QStringLiteral("EMPRESA: X"), QStringLiteral("BLOCO1"), QStringLiteral("BLOCO2"), QStringLiteral("BLOCO3")})
        EXPECT_TRUE(second.contains(line)) << second.toStdString();
}

TEST_F(OccurrenceReport, PdfPrintsTheOccurrencesAndTheEmployersSituation)
{
    TRelOcorrenciaSaldo report;
    std::optional<TReportModel> model = report.Build();
    ASSERT_TRUE(model.has_value());
    int pages = 0;
    const QString path = Exported(std::move(*model), QStringLiteral("balance-occurrences.pdf"), pages);
    const auto document = pdf::Open(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    const QString text = pdf::Text(*document, 0);
    for (const QString& expected :
         {QStringLiteral("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO"), QStringLiteral("0234 - Conta não batida"),
          QStringLiteral("0237 - Conta do trabalhador sem"), QStringLiteral("OCORRENCIA: Empregador não localizado"),
          QStringLiteral("CÓDIGO DO TRABALHADOR")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The first employer's worker whose names differ only in case has no occurrence, so 0233
    // appears nowhere.
    EXPECT_FALSE(text.contains(QStringLiteral("0233"))) << text.toStdString();
}

TEST_F(BalanceReports, PdfsOfBothBalanceReports)
{
    TRelSaldoEmpresa employers;
    std::optional<TReportModel> model = employers.Build({});
    ASSERT_TRUE(model.has_value());
    int pages = 0;
    const auto byEmployer = pdf::Open(Exported(std::move(*model), QStringLiteral("balances-employer.pdf"), pages));
    ASSERT_TRUE(byEmployer);
    const QString text = pdf::Text(*byEmployer, 0);
    for (const QString& expected : {QStringLiteral("SALDO PARA FINS RESCISÓRIOS"), QStringLiteral("3.500,40"),
                                    QStringLiteral("1.238.068,29"), QStringLiteral("CRED. JUROS")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    TRelSaldoTrabalhador worker;
    TRelSaldoTrabalhador::TSelection byPis;
    // This PIS has accounts with both employers; the page shows the first employer's balance and
    // the file date.
    byPis.pis = kPis1;
    model = worker.Build(byPis);
    ASSERT_TRUE(model.has_value());
    const auto byWorker = pdf::Open(Exported(std::move(*model), QStringLiteral("balances-worker.pdf"), pages));
    ASSERT_TRUE(byWorker);
    const QString w = pdf::Text(*byWorker, 0);
    EXPECT_TRUE(w.contains(QStringLiteral("SALDO EM"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("20/11/2026"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("1.000,10"))) << w.toStdString();
}

} // namespace
