// Findings in QDVTBG18_INCONSISTENCIA_ARQUIVO: recorded as the columns hold
// them, refused for a number the catalogue lacks, listed with their message
// text, cleared per origin, and safe with any text a file can bring.
#include "../register/RegisterBuilders.h"
#include "calc/IndexLookups.h"
#include "db/unFBUtils.h"
#include "movement/UnInconsistencia.h"
#include "register/unEmpresa.h"
#include "shell/unGlobal.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

using namespace builders;

// Each test connects through its own TestHome member in SetUp. TearDown puts the global payment
// date back to null because TheReportTextFillsTheMarksOf201And372 sets it, and that value lives
// outside the fixture.
class FindingsTable : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }
    void TearDown() override { global::SetPaymentDate(TDateTime::Null()); }

    // One column of the finding with that number, as text ("<null>" for NULL).
    QString Column(qint64 number, const char* column)
    {
        // The column is spliced in as raw SQL text, so callers can pass an expression such as a
        // CAST to VARCHAR(10); the number is formatted with QString::number.
        auto rows = db_->Select(QStringLiteral("SELECT %1 FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                               "NU_INCONSISTENCIA = %2")
                                    .arg(QLatin1String(column), QString::number(number)));
        // A missing row answers "<no row>", which differs from "<null>". A failed assertion
        // therefore shows whether the whole finding or only that column is absent.
        if (rows->IsEmpty())
            return QStringLiteral("<no row>");
        rows->First();
        return rows->Fields(0).IsNull() ? QStringLiteral("<null>") : rows->Fields(0).AsString();
    }
    int Count(const QString& where = QString())
    {
        // The where text is appended after a trailing space. The empty default counts every
        // finding in the table.
        return One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG18_INCONSISTENCIA_ARQUIVO ") + where).toInt();
    }
    // A finding of a payroll file line with every field given.
    static void FillAll(TInconsistencia& f)
    {
        // Clear() comes first, so the values below are the only ones set on the object.
        f.Clear();
        // Message 377 is in the catalogue: EveryFieldIsStoredInItsColumn expects Record to answer
        // 1 for it.
        f.message = 377;
        f.fileNumber = origin::kPayroll;
        f.recordType = QStringLiteral("40");
        f.line = 12;
        f.fieldContent = QStringLiteral("CONTEUDO");
        f.responsibleType = QStringLiteral("1");
        f.responsibleInscription = QStringLiteral("11222333000181");
        f.responsibleName = QStringLiteral("ESCRITORIO CONTABIL");
        f.employerType = QStringLiteral("1");
        f.employerInscription = QStringLiteral("12345678000195");
        f.employerName = QStringLiteral("EMPRESA TESTE");
        f.pis = QStringLiteral("17000000005");
        // The admission is ddMMyyyy text; it is read back as the date 2015-03-02.
        f.admission = QStringLiteral("02032015");
        f.category = QStringLiteral("1");
        f.workerName = QStringLiteral("MARIA DA SILVA");
    }

    TestHome home_;
    // Points at the connection home_ returns in SetUp, so it is valid only between SetUp and
    // TearDown.
    TIbxUtils* db_ = nullptr;
};

TEST_F(FindingsTable, EveryFieldIsStoredInItsColumn)
{
    TInconsistencia f;
    FillAll(f);
    // Record answers 1 on success and leaves the new NU_INCONSISTENCIA in f.number, which the
    // column reads below use as their key.
    ASSERT_EQ(f.Record(), 1);
    ASSERT_GT(f.number, 0);
    // Fifteen columns with the text each should read back as. The content comes back padded to 70
    // characters, the admission as an ISO date and origin::kPayroll as 1.
    const struct {
        const char* column;
        QString value;
    } expected[] = {
        {"NU_MENSAGEM", QStringLiteral("377")},
        {"NU_ARQUIVO", QStringLiteral("1")},
        {"CO_REGISTRO", QStringLiteral("40")},
        {"NU_LINHA_ERRO", QStringLiteral("12")},
        {"DE_CONTEUDO_CAMPO", QStringLiteral("CONTEUDO").leftJustified(70)},
        {"NU_TIPO_INSCRICAO_RSPNL_INCNA", QStringLiteral("1")},
        {"NU_INSCRICAO_RSPNL_INCNA", QStringLiteral("11222333000181")},
        {"NO_RAZAO_SOCIAL_RSPNL_INCNA", QStringLiteral("ESCRITORIO CONTABIL")},
        {"NU_TIPO_INSCRICAO_EMPRESA", QStringLiteral("1")},
        {"NU_INSCRICAO_EMPRESA", QStringLiteral("12345678000195")},
        {"NO_RAZAO_SOCIAL", QStringLiteral("EMPRESA TESTE")},
        {"CO_PIS_INCONSISTENCIA", QStringLiteral("17000000005")},
        {"CAST(DT_ADMISSAO_INCONSISTENCIA AS VARCHAR(10))", QStringLiteral("2015-03-02")},
        {"CO_CATEGORIA_INCONSISTENCIA", QStringLiteral("1")},
        {"NO_EMPREGADO", QStringLiteral("MARIA DA SILVA")},
    };
    // The column name is streamed into any failure, so the message says which of the fifteen
    // differs.
    for (const auto& e : expected)
        EXPECT_EQ(Column(f.number, e.column), e.value) << e.column;

    // The generator numbers the findings one by one.
    const qint64 first = f.number;
    // Recording the same object again inserts a second row rather than updating the first, and the
    // generator hands out the next number.
    ASSERT_EQ(f.Record(), 1);
    EXPECT_EQ(f.number, first + 1);
}

// The content is padded or cut to exactly 70 characters; a blank field, a
// line 0 and an admission that is no date store nothing.
TEST_F(FindingsTable, ContentLineAndAdmissionAreStoredInTheirForm)
{
    // Exactly 70 characters, the width of DE_CONTEUDO_CAMPO: ten digits repeated seven times.
    const QString seventy = QStringLiteral("0123456789").repeated(7);
    const struct {
        const char* what;
        QString content;
        int line;
        QString admission;
        QString storedContent;
        QString storedLine;
        QString storedAdmission;
    } cases[] = {
        {"long content", seventy + QStringLiteral("TAIL"), 3, QStringLiteral("31122023"), seventy, QStringLiteral("3"),
         QStringLiteral("2023-12-31")},
        {"short content", QStringLiteral("AB"), 0, QString(), QStringLiteral("AB").leftJustified(70),
         QStringLiteral("<null>"), QStringLiteral("<null>")},
        {"blank content", QStringLiteral("   "), 0, QStringLiteral("00000000"), QStringLiteral("<null>"),
         QStringLiteral("<null>"), QStringLiteral("<null>")},
        {"content of 70", seventy, 1, QStringLiteral("31022015"), seventy, QStringLiteral("1"),
         QStringLiteral("<null>")},
        {"admission with letters", QStringLiteral("X"), 1, QStringLiteral("0203AB15"), QStringLiteral("X").leftJustified(70),
         QStringLiteral("1"), QStringLiteral("<null>")},
        {"admission with slashes", QStringLiteral("X"), 1, QStringLiteral("02/03/2015"),
         QStringLiteral("X").leftJustified(70), QStringLiteral("1"), QStringLiteral("2015-03-02")},
    };
    for (const auto& c : cases) {
        TInconsistencia f;
        f.message = 385;
        f.fileNumber = origin::kPayroll;
        f.fieldContent = c.content;
        f.line = c.line;
        f.admission = c.admission;
        ASSERT_EQ(f.Record(), 1) << c.what;
        EXPECT_EQ(Column(f.number, "DE_CONTEUDO_CAMPO"), c.storedContent) << c.what;
        EXPECT_EQ(Column(f.number, "NU_LINHA_ERRO"), c.storedLine) << c.what;
        EXPECT_EQ(Column(f.number, "CAST(DT_ADMISSAO_INCONSISTENCIA AS VARCHAR(10))"), c.storedAdmission) << c.what;
        // Fields that do not apply stay empty.
        EXPECT_EQ(Column(f.number, "NU_INSCRICAO_EMPRESA"), QStringLiteral("<null>")) << c.what;
        EXPECT_EQ(Column(f.number, "CO_REGISTRO"), QStringLiteral("<null>")) << c.what;
    }
}

// Each value lies outside the catalogue, including zero, a negative and one above any four-digit
// code.
TEST_F(FindingsTable, AMessageTheCatalogueLacksIsRefusedWith396)
{
    for (const int message : {9999, 0, -1, 100000}) {
        TInconsistencia f;
        FillAll(f);
        f.message = message;
        // The refusal code 396 comes back, and number stays 0 because no row was generated.
        EXPECT_EQ(f.Record(), 396) << message;
        EXPECT_EQ(f.number, 0) << message;
    }
    // Zero rows afterwards shows that a refused finding leaves nothing behind, not even part of a
    // row.
    EXPECT_EQ(Count(), 0);
}

// With the table dropped, every statement fails. Each method then answers its failure value: 0,
// false, or "0144" from MessageCode. If anything threw instead, gtest would report the test as
// failed.
TEST_F(FindingsTable, ADatabaseErrorAnswersZeroAndNeverRaises)
{
    TInconsistencia f;
    FillAll(f);
    // Execute is used because the drop must reach the schema the class writes to.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG18_INCONSISTENCIA_ARQUIVO"));
    EXPECT_EQ(f.Record(), 0);
    EXPECT_FALSE(f.ClearFindings(origin::kPayroll));
    EXPECT_FALSE(f.Read());
    EXPECT_EQ(f.MessageCode(), QStringLiteral("0144"));
    EXPECT_FALSE(f.HasClosingFindings());
}

TEST_F(FindingsTable, ReadListsAnOriginWithTheMessageTextsAndClearingTakesOnlyThatOrigin)
{
    const struct {
        int origin;
        int message;
    } recorded[] = {{3, 139}, {1, 385}, {3, 62}, {5, 151}, {3, 141}};
    for (const auto& r : recorded) {
        TInconsistencia f;
        f.fileNumber = r.origin;
        f.message = r.message;
        ASSERT_EQ(f.Record(), 1);
    }
    TInconsistencia f;
    // Read(origin) lists that origin's findings and stands on the first. It answers false when
    // there are none, as the read after clearing shows.
    ASSERT_TRUE(f.Read(origin::kClosing));
    EXPECT_EQ(f.RecordCount(), 3);
    // Positioned on the first, in the order the findings were recorded.
    EXPECT_EQ(f.message, 139);
    // The message text is taken from the catalogue along with the row, so no separate lookup is
    // needed.
    EXPECT_EQ(f.messageText, QStringLiteral("Existe alteração cadastral pendente para o trabalhador."));
    QList<int> messages;
    for (f.First(); !f.Eof(); f.Next()) {
        messages << f.message;
        EXPECT_EQ(f.fileNumber, 3);
        EXPECT_FALSE(f.messageText.isEmpty()) << f.message;
    }
    // The list is 139, 62, 141: the recording order, not ascending message numbers.
    EXPECT_EQ(messages, (QList<int>{139, 62, 141}));

    // Without an origin, Read lists all five findings.
    ASSERT_TRUE(f.Read());
    EXPECT_EQ(f.RecordCount(), 5);
    EXPECT_TRUE(f.HasClosingFindings());

    // Only the three origin-3 rows go, so 5 - 3 = 2 remain.
    ASSERT_TRUE(f.ClearFindings(origin::kClosing));
    EXPECT_FALSE(f.HasClosingFindings());
    // With no closing findings left, MessageCode answers an empty string, unlike the "0144" it
    // answers when the table is missing.
    EXPECT_EQ(f.MessageCode(), QString());
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(f.Read(origin::kClosing));
    ASSERT_TRUE(f.Read(origin::kPayroll));
    // The payroll finding, message 385, is untouched by clearing origin 3.
    EXPECT_EQ(f.message, 385);
}

// Texts from the bank's and the payroll program's files: whatever they hold,
// the finding is stored, each column gets what it can hold, and what the
// database cannot hold is marked rather than lost with the finding.
TEST_F(FindingsTable, HostileTextsAreStoredWithoutBreakingTheStatement)
{
    // The stored value is what a 150-character name column reads back. Characters the column's
    // character set cannot hold become one '?' each, and the emoji becomes a single '?' even
    // though it is two UTF-16 units. Tab, CR, LF and NUL each become '?'. Long texts are cut to
    // 150 characters, and the quotes case shows the cut counts characters, not any escaped form.
    const struct {
        const char* what;
        QString text;
        QString stored;  // in a name column (150)
    } cases[] = {
        {"apostrophes", QStringLiteral("D'AVILA ''X'''"), QStringLiteral("D'AVILA ''X'''")},
        {"substitution marks", QStringLiteral("%1 %2 & %L1"), QStringLiteral("%1 %2 & %L1")},
        {"statement end", QStringLiteral("'); DELETE FROM QDVTBG02_EMPRESA; --"),
         QStringLiteral("'); DELETE FROM QDVTBG02_EMPRESA; --")},
        {"Windows-1252 letters kept", QStringLiteral("AÇÃO – “€” Œ ÿ"), QStringLiteral("AÇÃO – “€” Œ ÿ")},
        {"outside Windows-1252", QStringLiteral("A\u0131B\u4E2D"), QStringLiteral("A?B?")},
        {"emoji is one character", QStringLiteral("X\U0001F600Y"), QStringLiteral("X?Y")},
        {"undefined byte as decoded", QStringLiteral("A\u0081B"), QStringLiteral("A?B")},
        {"controls", QStringLiteral("A\tB\r\nC") + QChar(u'\0') + QStringLiteral("D"), QStringLiteral("A?B??C?D")},
        {"very long", QStringLiteral("N").repeated(100000), QStringLiteral("N").repeated(150)},
        {"long with quotes", QStringLiteral("'").repeated(400), QStringLiteral("'").repeated(150)},
    };
    for (const auto& c : cases) {
        TInconsistencia f;
        f.message = 177;
        f.fileNumber = origin::kBalanceFile;
        f.fieldContent = c.text;
        f.recordType = c.text;
        f.responsibleType = c.text;
        f.responsibleInscription = c.text;
        f.responsibleName = c.text;
        f.employerType = c.text;
        f.employerInscription = c.text;
        f.employerName = c.text;
        f.pis = c.text;
        f.admission = c.text;
        f.category = c.text;
        f.workerName = c.text;
        // The same text goes into every column, so each column's own width is exercised in the
        // checks below.
        ASSERT_EQ(f.Record(), 1) << c.what;
        EXPECT_EQ(Column(f.number, "NO_EMPREGADO"), c.stored) << c.what;
        EXPECT_EQ(Column(f.number, "NO_RAZAO_SOCIAL"), c.stored) << c.what;
        EXPECT_EQ(Column(f.number, "NO_RAZAO_SOCIAL_RSPNL_INCNA"), c.stored) << c.what;
        // Each narrower column reads back the first characters of the name-column value: 70 for
        // the padded content, 20 for the PIS and 5 for the record type.
        EXPECT_EQ(Column(f.number, "DE_CONTEUDO_CAMPO"), c.stored.left(70).leftJustified(70)) << c.what;
        EXPECT_EQ(Column(f.number, "CO_PIS_INCONSISTENCIA"), c.stored.left(20)) << c.what;
        EXPECT_EQ(Column(f.number, "CO_REGISTRO"), c.stored.left(5)) << c.what;
    }
    EXPECT_EQ(Count(), int(std::size(cases)));
    // Every row carries NU_ARQUIVO 2, the value origin::kBalanceFile is stored as.
    EXPECT_EQ(Count(QStringLiteral("WHERE NU_ARQUIVO = 2")), int(std::size(cases)));
    // The employer table still holds no rows, so the text that would end a spliced statement ran
    // as data only.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("0"));
}

TEST_F(FindingsTable, AParticipationFindingCarriesTheBondAndOrigin3)
{
    TInconsistencia f;
    // The message code comes as four-digit text: "0142" is stored as 142, and the origin is set to
    // 3 without the caller passing it.
    ASSERT_TRUE(f.RecordParticipation(QStringLiteral("0142"), QStringLiteral("1"), QStringLiteral("JOSE D'ANGELO"),
                                      QStringLiteral("06012020"), QStringLiteral("1"), QStringLiteral("17000000005"),
                                      QStringLiteral("EMPRESA TESTE"), QStringLiteral("12345678000195"),
                                      QStringLiteral("1"), QStringLiteral("ESCRITORIO"),
                                      QStringLiteral("11222333000181")));
    EXPECT_EQ(Column(f.number, "NU_ARQUIVO"), QStringLiteral("3"));
    EXPECT_EQ(Column(f.number, "NU_MENSAGEM"), QStringLiteral("142"));
    EXPECT_EQ(Column(f.number, "NO_EMPREGADO"), QStringLiteral("JOSE D'ANGELO"));
    EXPECT_EQ(Column(f.number, "CAST(DT_ADMISSAO_INCONSISTENCIA AS VARCHAR(10))"), QStringLiteral("2020-01-06"));
    EXPECT_EQ(Column(f.number, "NU_INSCRICAO_RSPNL_INCNA"), QStringLiteral("11222333000181"));
    EXPECT_EQ(Column(f.number, "NO_RAZAO_SOCIAL_RSPNL_INCNA"), QStringLiteral("ESCRITORIO"));
    // Participation findings have no file line.
    EXPECT_EQ(Column(f.number, "CO_REGISTRO"), QStringLiteral("<null>"));
    EXPECT_EQ(Column(f.number, "NU_LINHA_ERRO"), QStringLiteral("<null>"));
    EXPECT_EQ(Column(f.number, "DE_CONTEUDO_CAMPO"), QStringLiteral("<null>"));

    // A code the catalogue lacks is not stored and is no success.
    EXPECT_FALSE(f.RecordParticipation(QStringLiteral("9999"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}));
    EXPECT_FALSE(f.RecordParticipation(QStringLiteral("XX"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(Count(), 1);
}

// The termination file records through a statement object of its own: its
// findings outlive the rollback of the generation; those recorded through the
// program's access object go with it.
TEST_F(FindingsTable, AFindingThroughItsOwnStatementSurvivesTheCallersRollback)
{
    // A second access object is given db_'s connection and connected on its own. Its write is
    // expected to outlive the transaction started on db_.
    TIbxUtils own;
    own.CopyConnection(*db_);
    own.Connect();

    db_->StartTransaction();
    TInconsistencia kept;
    kept.fileNumber = origin::kClosing;
    kept.message = 377;
    kept.recordType = QStringLiteral("00");
    // Record(&own) writes through own. The plain Record() below writes through the program's
    // access object, inside db_'s transaction.
    ASSERT_EQ(kept.Record(&own), 1);
    TInconsistencia lost;
    lost.fileNumber = origin::kClosing;
    lost.message = 422;
    ASSERT_EQ(lost.Record(), 1);
    // The rollback takes the 422 finding with it. Only 377, with its record type "00", is read
    // back afterwards.
    db_->Rollback();
    own.Disconnect();

    TInconsistencia f;
    ASSERT_TRUE(f.Read(origin::kClosing));
    EXPECT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.message, 377);
    EXPECT_EQ(f.recordType, QStringLiteral("00"));
}

TEST_F(FindingsTable, TheReportTextFillsTheMarksOf201And372)
{
    // The pro-rata table is reduced to one row. That row and the payment date of 14/12/2026 feed
    // the marks in the 201 and 372 texts.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA) "
                                "VALUES ('2026-12-01', '2026-12-15')"));
    global::SetPaymentDate(TDateTime::FromYmd(2026, 12, 14));
    for (const int message : {201, 372, 139}) {
        TInconsistencia f;
        f.fileNumber = origin::kPayroll;
        f.message = message;
        // The content 052023 is the competence that the 372 text shows as 05/2023.
        f.fieldContent = QStringLiteral("052023");
        ASSERT_EQ(f.Record(), 1);
    }
    TInconsistencia f;
    ASSERT_TRUE(f.Read(origin::kPayroll));
    // Description joins the four-digit code, " - " and the text with its marks filled. The
    // expected 201 range is 10/12/2026 à 09/01/2027 for this table and date.
    EXPECT_EQ(f.Description(),
              QStringLiteral("0201 - Data de recolhimento fora do período permitido: 10/12/2026 à 09/01/2027."));
    f.Next();
    EXPECT_EQ(f.Description(),
              QStringLiteral("0372 - Índice de atualização não encontrado para a competência 05/2023 na data 14/12/2026."));
    f.Next();
    // 139 has no marks, so its text reads exactly as in the catalogue.
    EXPECT_EQ(f.Description(), QStringLiteral("0139 - Existe alteração cadastral pendente para o trabalhador."));
}

// Every message number given a meaning of its own reads a text of its own.
TEST_F(FindingsTable, SecondMeaningsHaveTextsOfTheirOwn)
{
    // One query per number, so the number streamed into a failure names the text at fault.
    for (const int number : {521, 522, 523, 524, 525, 526}) {
        const QString text = One(*db_, QStringLiteral("SELECT DE_MENSAGEM FROM QDVTBT13_MENSAGEM_SISTEMA WHERE "
                                                      "NU_MENSAGEM = ") + QString::number(number));
        EXPECT_NE(text, QStringLiteral("<none>")) << number;
        EXPECT_FALSE(text.contains(QLatin1Char('&'))) << number;
    }
}

// What the checks record lands in the table unless a test installs a
// recorder of its own.
class ValidationFindings : public FindingsTable {};

// A worker whose bond has 0 weekly hours is inserted and committed. Validating the bond then
// answers "0111", sets found, and leaves one closing finding behind.
TEST_F(ValidationFindings, TheBondValidationRecordsIntoTheTable)
{
    InsertEmployer(*db_);
    TTrabalhador w;
    FillWorker(w);
    w.Bond().weeklyHours = 0;
    {
        TransactionGuard guard(*db_);
        ASSERT_TRUE(w.Insert());
        guard.Commit();
    }
    TEstabelecimento responsible;
    responsible.inscriptionType = 1;
    responsible.inscription = QStringLiteral("11222333000181");
    responsible.name = QStringLiteral("ESCRITORIO CONTABIL");
    TVinculo bond;
    ASSERT_TRUE(bond.LoadByKey(1, kCnpj, kPis, 1, TDateTime::FromYmd(2015, 3, 2)));
    bool found = false;
    // The responsible establishment passed here is the source of the responsible fields checked on
    // the finding below.
    EXPECT_EQ(bond.ValidateAll(true, &responsible, &found), QStringLiteral("0111"));
    EXPECT_TRUE(found);

    TInconsistencia f;
    // HasClosingFindings leaves f on the closing findings it read, so RecordCount and the fields
    // below describe that single row.
    ASSERT_TRUE(f.HasClosingFindings());
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.message, 111);
    EXPECT_EQ(f.fileNumber, 3);
    EXPECT_EQ(f.responsibleType, QStringLiteral("1"));
    EXPECT_EQ(f.responsibleInscription, QStringLiteral("11222333000181"));
    EXPECT_EQ(f.responsibleName, QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_EQ(f.employerType, QStringLiteral("1"));
    EXPECT_EQ(f.employerInscription, QStringLiteral("12345678000195"));
    EXPECT_EQ(f.employerName, QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(f.pis, QStringLiteral("17000000005"));
    EXPECT_EQ(f.admission, QStringLiteral("02032015"));
    EXPECT_EQ(f.category, QStringLiteral("1"));
    EXPECT_EQ(f.workerName, QStringLiteral("MARIA DA SILVA"));
    // A validation finding has no file line: the record type is empty, the line is 0 and the
    // content is empty.
    EXPECT_EQ(f.recordType, QString());
    EXPECT_EQ(f.line, 0);
    EXPECT_EQ(f.fieldContent, QString());
}

TEST_F(ValidationFindings, AMissingJamIndexRecordsItsCompetence)
{
    // With the simplified index table empty, JamIndex answers -1.0. It also records 372 with the
    // competence 01/2022 as "012022", padded to 70 like all content.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT17_INDICE_SIMPLIFICADO"));
    EXPECT_EQ(JamIndex(1, TDateTime::FromYmd(2022, 1, 1), TDateTime::FromYmd(1990, 1, 1),
                       TDateTime::FromYmd(2024, 3, 1)),
              -1.0);
    TInconsistencia f;
    ASSERT_TRUE(f.HasClosingFindings());
    EXPECT_EQ(f.message, 372);
    EXPECT_EQ(f.fieldContent, QStringLiteral("012022").leftJustified(70));
}

TEST_F(ValidationFindings, AnInstalledRecorderTakesTheFindingsInstead)
{
    // While capture lives, Findings() hands findings to memory, and the table gains nothing. Once
    // the scope ends, the same call writes to the table again, which answers 1 or the refusal 396.
    TMemoryFindings memory;
    {
        TScopedFindingsRecorder capture(memory);
        TFinding finding;
        finding.message = 62;
        finding.origin = 3;
        EXPECT_EQ(Findings().Record(finding), 1);
    }
    EXPECT_EQ(memory.Findings().size(), 1);
    EXPECT_EQ(Count(), 0);
    TFinding finding;
    finding.message = 62;
    finding.origin = 3;
    EXPECT_EQ(Findings().Record(finding), 1);
    EXPECT_EQ(Count(), 1);
    finding.message = 9999;
    EXPECT_EQ(Findings().Record(finding), 396);
    EXPECT_EQ(Count(), 1);
}

}  // namespace
