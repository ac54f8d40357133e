// The registry of generated files (rows, lines, employers and workers) and
// the bank's protocol receipt attached to a registry row.
#include "db/unFBUtils.h"
#include "files/out/ProtocolReceipt.h"
#include "files/out/unProtocolo.h"
#include "shell/TDateTime.h"
#include "support/ScriptedInteraction.h"
#include "support/TestCertificate.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// Both identifiers are 30 characters long. The receipt tests refuse a content id one character
// longer.
const QString kId = QStringLiteral("202701151030451230000000004321");
const QString kOtherId = QStringLiteral("202701151030459870000000004400");
// Throughout the tests, kCnpj (14 digits) goes with inscription type 1 and kCei (12 digits) with
// type 2.
constexpr qint64 kCnpj = 12345678000195;
constexpr qint64 kCei = 123456789012;

TDateTime Ymd(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// Every test starts from a fresh database in its own TestHome. ui_ records the messages shown and
// supplies scripted answers, which the receipt tests inspect.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // One column of one row, as text ("<null>" for NULL).
    QString Value(const QString& sql)
    {
        // Returns "<no row>" for an empty result and "<null>" for a NULL, so a test can tell a
        // missing row from an empty column.
        auto rows = db_->Select(sql);
        if (rows->IsEmpty())
            return QStringLiteral("<no row>");
        rows->First();
        const TField f = rows->Fields(0);
        return f.IsNull() ? QStringLiteral("<null>") : f.AsString();
    }
    // The argument is a table name plus any WHERE clause, because it is appended to "SELECT
    // COUNT(*) FROM ".
    int Count(const QString& sql) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }

    // A registry row as the termination file writer leaves it.
    void InsertRow(const QString& id, int type = filetype::kTermination,
                   const QString& name = QStringLiteral("/envios/rescisorio.zip"))
    {
        // The generation time carries 123 milliseconds, and the receipt tests check that it
        // survives an attach. A failing ASSERT_TRUE here leaves only this helper, so the calling
        // test goes on and fails later on the missing row.
        TProtocolo row;
        row.identifier = id;
        row.fileType = type;
        row.fileName = name;
        row.generationDate = TDateTime::FromDateTime(QDateTime(QDate(2027, 1, 15), QTime(10, 30, 45, 123)));
        ASSERT_TRUE(row.Insert()) << row.MessageCode().toStdString();
    }
    void InsertGuide(const QString& id, const QString& barcode)
    {
        // The receipt attach looks for a guide row of the identifier. Without one it refuses with
        // 0486, even when a registry row exists.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO) "
                                    "VALUES ('%1', '%2')")
                         .arg(barcode, id));
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

// ---------------------------------------------------------------- registry rows

TEST_F(Registry, InsertFindsTheTypeByItsDescriptionAndWritesBlanksAsNull)
{
    // Only the description is given: Insert looks up its type number and sets fileType, here
    // kBalanceRequest, which is stored as 7.
    TProtocolo row;
    row.identifier = kId;
    row.typeDescription = QStringLiteral("Arquivo de Solicitação de Saldo Rescisório");
    row.generationDate = TDateTime::FromDateTime(QDateTime(QDate(2027, 1, 15), QTime(10, 30, 45, 123)));
    ASSERT_TRUE(row.Insert());
    EXPECT_EQ(row.fileType, filetype::kBalanceRequest);

    const QString where = QStringLiteral(" FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") + kId + "'";
    EXPECT_EQ(Value("SELECT NU_ARQUIVO" + where), QStringLiteral("7"));
    EXPECT_EQ(Value("SELECT CO_PROTOCOLO" + where), QStringLiteral("<null>")) << "empty text is NULL";
    EXPECT_EQ(Value("SELECT DT_ENVIO_PROTOCOLO" + where), QStringLiteral("<null>")) << "the null date is NULL";
    EXPECT_EQ(Value("SELECT NM_ARQUIVO" + where), QStringLiteral("<null>"));

    TProtocolo loaded;
    ASSERT_TRUE(loaded.Load(kId));
    EXPECT_EQ(loaded.fileType, 7);
    EXPECT_EQ(loaded.typeDescription, QStringLiteral("Arquivo de Solicitação de Saldo Rescisório"));
    EXPECT_TRUE(loaded.protocolNumber.isEmpty());
    EXPECT_TRUE(loaded.protocolDate.IsNull());
    EXPECT_EQ(loaded.generationDate.Format(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")),
              QStringLiteral("15/01/2027 10:30:45.123"))
        << "two files generated within a second are told apart by the milliseconds";
}

TEST_F(Registry, InsertRefusesARowWhoseTypeCannotBeFound)
{
    // An unknown description makes Insert return false with code 0250, and no row is written.
    TProtocolo row;
    row.identifier = kId;
    row.typeDescription = QStringLiteral("Arquivo que não existe");
    EXPECT_FALSE(row.Insert());
    EXPECT_EQ(row.MessageCode(), QStringLiteral("0250"));
    EXPECT_EQ(Count(QStringLiteral("QDVTBG13_ARQUIVO")), 0);
}

TEST_F(Registry, InsertOfAnExistingIdentifierFailsWithoutTouchingTheRow)
{
    InsertRow(kId, filetype::kTermination, QStringLiteral("/primeiro.zip"));
    // Inserting the same identifier again fails with 0144, and the first row keeps its file name
    // and type.
    TProtocolo again;
    again.identifier = kId;
    again.fileType = filetype::kResendRequest;
    again.fileName = QStringLiteral("/segundo.zip");
    EXPECT_FALSE(again.Insert());
    EXPECT_EQ(again.MessageCode(), QStringLiteral("0144"));
    EXPECT_EQ(Value("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO"), QStringLiteral("/primeiro.zip"));
}

TEST_F(Registry, UpdateRewritesTheRowAndDeleteAnswersWhetherARowWent)
{
    InsertRow(kId);
    InsertRow(kOtherId);
    TProtocolo row;
    ASSERT_TRUE(row.Load(kId));
    row.protocolNumber = QStringLiteral("AB12CD34.00000001.00000002.00000003");
    row.protocolDate = Ymd(2027, 1, 20);
    // The apostrophe in the name must come back unchanged after Update and Load.
    row.fileName = QStringLiteral("/envios/it's here.zip");
    row.validFlag = QStringLiteral("S");
    row.attendedFlag = QStringLiteral("N");
    ASSERT_TRUE(row.Update());

    TProtocolo loaded;
    ASSERT_TRUE(loaded.Load(kId));
    EXPECT_EQ(loaded.protocolNumber, row.protocolNumber);
    EXPECT_EQ(loaded.protocolDate, Ymd(2027, 1, 20));
    EXPECT_EQ(loaded.fileName, QStringLiteral("/envios/it's here.zip"));
    EXPECT_EQ(loaded.validFlag, QStringLiteral("S"));
    EXPECT_EQ(loaded.attendedFlag, QStringLiteral("N"));
    // generationDate came from Load, and Update must write it back unchanged.
    EXPECT_EQ(loaded.generationDate, row.generationDate);
    ASSERT_TRUE(loaded.Load(kOtherId));
    EXPECT_TRUE(loaded.protocolNumber.isEmpty()) << "only the row of the identifier changes";

    // Delete returns true only when a row went. The second call finds none and returns false, and
    // the other row stays.
    EXPECT_TRUE(row.Delete());
    EXPECT_FALSE(row.Delete()) << "nothing left to delete";
    EXPECT_FALSE(loaded.Load(kId));
    EXPECT_TRUE(loaded.Load(kOtherId));
}

TEST_F(Registry, ListGivesTheRowsOfTheAskedTypesOnly)
{
    InsertRow(QStringLiteral("A1"), filetype::kTermination);
    InsertRow(QStringLiteral("A2"), filetype::kResendRequest);
    InsertRow(QStringLiteral("A3"), filetype::kBalanceRequest);
    InsertRow(QStringLiteral("A4"), filetype::kTermination);
    TProtocolo list;
    // Types 3 and 7 are kTermination and kBalanceRequest, the same numbers the SQL below uses.
    // Rows A1, A3 and A4 match, and A2 does not.
    ASSERT_TRUE(list.List({filetype::kTermination, filetype::kBalanceRequest}));
    QStringList ids;
    QStringList descriptions;
    for (list.First(); !list.Eof(); list.Next()) {
        ids << list.identifier;
        descriptions << list.typeDescription;
    }
    // The list is ordered by type description, not by identifier, so the identifiers are sorted
    // before comparing.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"A1", "A3", "A4"}));
    // The first description read must equal the alphabetically first description among types 3 and
    // 7.
    auto rows = db_->Select(QStringLiteral("SELECT DE_ARQUIVO FROM QDVTBT12_TIPO_ARQUIVO WHERE NU_ARQUIVO IN (3, 7) "
                                           "ORDER BY DE_ARQUIVO"));
    rows->First();
    EXPECT_EQ(descriptions.first(), rows->Fields(0).AsString()) << "ordered by the type description";
    // List returns false both when no row has the asked type and when no type is asked.
    EXPECT_FALSE(list.List({9}));
    EXPECT_FALSE(list.List({}));
}

// ---------------------------------------------------------------- lines

TEST_F(Registry, CheckLinesWantsAHeaderFirstAndATrailerLast)
{
    const struct {
        const char* what;
        QList<std::pair<int, QString>> lines;
        bool complete;
    } cases[] = {
        {"no lines", {}, false},
        {"header, record, trailer", {{1, "00HEADER"}, {2, "10EMPRESA"}, {3, "90TRAILER"}}, true},
        {"stored out of order", {{3, "90TRAILER"}, {1, "00HEADER"}, {2, "10EMPRESA"}}, true},
        {"line 10 comes after line 9, not after line 1",
         {{1, "00H"}, {2, "10"}, {3, "40"}, {4, "40"}, {5, "40"}, {6, "40"}, {7, "40"}, {8, "80"}, {9, "90T"},
          {10, "10AFTER"}},
         false},
        {"no trailer", {{1, "00HEADER"}, {2, "10EMPRESA"}}, false},
        {"no header", {{1, "10EMPRESA"}, {2, "90TRAILER"}}, false},
        {"a lone header", {{1, "00HEADER"}}, false},
        {"a trailer first and a header last", {{1, "90TRAILER"}, {2, "00HEADER"}}, false},
    };
    TProtocolo registry;
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own identifier, LINES1 to LINES8, so the lines of one case never
        // complete another.
        const QString id = QStringLiteral("LINES%1").arg(++n);
        for (const auto& [number, line] : c.lines)
            ASSERT_TRUE(registry.AddLine(id, number, line)) << c.what;
        EXPECT_EQ(registry.CheckLines(id), c.complete) << c.what;
    }
    // Another file's complete lines do not complete this one.
    EXPECT_FALSE(registry.CheckLines(kId));
    EXPECT_FALSE(registry.AddLine(QStringLiteral("LINES2"), 1, QStringLiteral("00 again")))
        << "a line number is stored once per file";
}

// ---------------------------------------------------------------- employers and workers

TEST_F(Registry, EmployersAndWorkersOfAFileAreSummedPerEmployer)
{
    // Three employers go under kId, and the first one again under kOtherId, so summing must stay
    // within one file's identifier.
    TProtocolo registry;
    TEnvioEmpresa first;
    first.inscriptionType = 1;
    first.inscription = kCnpj;
    first.companyName = QStringLiteral("INDUSTRIA D'OESTE LTDA");
    TEnvioEmpresa second;
    second.inscriptionType = 2;
    second.inscription = kCei;
    TEnvioEmpresa withoutWorkers;
    withoutWorkers.inscriptionType = 1;
    withoutWorkers.inscription = 11222333000181;
    withoutWorkers.total = 99.99;
    ASSERT_TRUE(registry.AddEmployer(kId, first));
    ASSERT_TRUE(registry.AddEmployer(kId, second));
    ASSERT_TRUE(registry.AddEmployer(kId, withoutWorkers));
    ASSERT_TRUE(registry.AddEmployer(kOtherId, first));

    // Only what is given changes: the company name stays.
    TEnvioEmpresa typed;
    typed.inscriptionType = 1;
    typed.inscription = kCnpj;
    typed.typedLine = QStringLiteral("858000000012023920270120123456789012345678901234");
    typed.paymentDate = Ymd(2027, 1, 20);
    // typed carries only the key and the two new values. The company name, empty on typed, stays
    // as stored.
    ASSERT_TRUE(registry.UpdateEmployer(kId, typed));

    // Builds a fully filled worker. Category, admission, movement code and movement date are the
    // same for every worker built here.
    const auto worker = [](int type, qint64 inscription, qint64 pis, const char* name, double total) {
        TEnvioEmpregado w;
        w.inscriptionType = type;
        w.inscription = inscription;
        w.pis = pis;
        w.category = 1;
        w.admission = Ymd(2015, 3, 2);
        w.name = QString::fromUtf8(name);
        w.total = total;
        w.movementCode = QStringLiteral("I1");
        w.movementDate = Ymd(2026, 12, 10);
        return w;
    };
    // kCnpj gets 1234.56 + 0.44 = 1235.00 and kCei gets 10.00. The 5000.00 under kOtherId must not
    // reach any kId employer.
    ASSERT_TRUE(registry.AddWorker(kId, worker(1, kCnpj, 12016519890, "JOÃO DA SILVA", 1234.56)));
    ASSERT_TRUE(registry.AddWorker(kId, worker(1, kCnpj, 10000000001, "MARIA SOUZA", 0.44)));
    ASSERT_TRUE(registry.AddWorker(kId, worker(2, kCei, 10000000002, "ANA LIMA", 10.00)));
    ASSERT_TRUE(registry.AddWorker(kOtherId, worker(1, kCnpj, 10000000003, "OUTRO ARQUIVO", 5000.00)));
    TEnvioEmpregado bare;  // only the key: the optional columns stay NULL
    bare.inscriptionType = 2;
    bare.inscription = kCei;
    bare.pis = 10000000004;
    bare.category = 1;
    bare.admission = Ymd(2016, 1, 4);
    // bare leaves name, movement and total unset. The count below checks that those columns were
    // written as NULL and the admission date as given.
    ASSERT_TRUE(registry.AddWorker(kId, bare));
    EXPECT_EQ(Count(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO WHERE NU_PIS_ENVIO = 10000000004 AND NO_EMPREGADO IS NULL "
                                   "AND CO_MOVIMENTACAO IS NULL AND DT_MOVIMENTACAO IS NULL AND "
                                   "VR_TOTAL_RECOLHIDO IS NULL AND DT_ADMISSAO_ENVIO = '2016-01-04'")),
              1);

    // Each employer's total becomes the sum of its workers' totals. That gives kCnpj 1235.00 and
    // kCei 10.00, since bare's NULL total adds nothing. withoutWorkers gets 0.0, although it was
    // added with 99.99.
    registry.SumEmployers(kId);

    QList<TEnvioEmpresa> employers;
    // The expected order matches sorting by inscription type, then inscription. The two type-1
    // employers come first (11222333000181, then kCnpj), followed by kCei of type 2.
    ASSERT_TRUE(registry.EmployersOfFile(kId, employers));
    ASSERT_EQ(employers.size(), 3);
    EXPECT_EQ(employers[0].inscription, withoutWorkers.inscription);
    EXPECT_EQ(employers[0].total, 0.0) << "an employer without workers sums to nothing";
    EXPECT_EQ(employers[1].inscription, kCnpj);
    EXPECT_EQ(employers[1].companyName, QStringLiteral("INDUSTRIA D'OESTE LTDA"));
    EXPECT_DOUBLE_EQ(employers[1].total, 1235.00);
    EXPECT_EQ(employers[1].typedLine, typed.typedLine);
    EXPECT_EQ(employers[1].paymentDate, Ymd(2027, 1, 20));
    // Nothing here sets processingDate, so it comes back null; MarkProcessed is what fills it.
    EXPECT_TRUE(employers[1].processingDate.IsNull());
    EXPECT_EQ(employers[2].inscription, kCei);
    EXPECT_DOUBLE_EQ(employers[2].total, 10.00);
    EXPECT_TRUE(employers[2].companyName.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("SELECT VR_TOTAL_RECOLHIDO FROM QDVTBG15_ENVIO_EMPRESA WHERE "
                                   "NU_IDENTIFICADOR_ARQUIVO = '%1'").arg(kOtherId)),
              QStringLiteral("<null>"))
        << "another file's employers are not summed";

    QList<TEnvioEmpregado> workers;
    ASSERT_TRUE(registry.WorkersOfFile(kId, kCnpj, workers));
    ASSERT_EQ(workers.size(), 2);
    // The workers of kCnpj come back ordered by pis: 10000000001 before 12016519890.
    EXPECT_EQ(workers[0].pis, 10000000001);
    EXPECT_EQ(workers[1].pis, 12016519890);
    EXPECT_EQ(workers[1].name, QStringLiteral("JOÃO DA SILVA"));
    EXPECT_DOUBLE_EQ(workers[1].total, 1234.56);
    EXPECT_EQ(workers[1].admission, Ymd(2015, 3, 2));
    EXPECT_EQ(workers[1].inscriptionType, 1);
    // The same list object is reused. kCei yields its named worker and bare. Inscription 1, which
    // has no employer, returns true and leaves the list empty of the earlier entries.
    ASSERT_TRUE(registry.WorkersOfFile(kId, kCei, workers));
    EXPECT_EQ(workers.size(), 2);
    ASSERT_TRUE(registry.WorkersOfFile(kId, 1, workers));
    EXPECT_TRUE(workers.isEmpty());
}

TEST_F(Registry, SummingEmployersRaisesTheDatabaseErrorAgain)
{
    TProtocolo registry;
    TEnvioEmpresa employer;
    employer.inscriptionType = 1;
    employer.inscription = kCnpj;
    ASSERT_TRUE(registry.AddEmployer(kId, employer));
    // Two totals whose sum does not fit the column's exact type.
    for (const char* pis : {"1", "2"})
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, "
                                    "NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, VR_TOTAL_RECOLHIDO) "
                                    "VALUES ('%1', 1, %2, %3, 60000000000000000.00)")
                         .arg(kId, QString::number(kCnpj), QLatin1String(pis)));
    // Each of the two totals, inserted by SQL past AddWorker, is 60000000000000000.00. When their
    // sum fails, SumEmployers throws again after setting MessageCode to 0144, and the employer's
    // total stays NULL.
    EXPECT_ANY_THROW(registry.SumEmployers(kId));
    EXPECT_EQ(registry.MessageCode(), QStringLiteral("0144"));
    EXPECT_EQ(Value(QStringLiteral("SELECT VR_TOTAL_RECOLHIDO FROM QDVTBG15_ENVIO_EMPRESA")), QStringLiteral("<null>"));
}

// ---------------------------------------------------------------- valid and processed

TEST_F(Registry, MarkValidSetsTheFlagAndTheGenerationDateOfAnExistingRow)
{
    InsertRow(kId);
    TProtocolo registry;
    registry.identifier = kId;
    // With false, MarkValid writes "N" and the given date into the existing row named by
    // identifier.
    ASSERT_TRUE(registry.MarkValid(false, Ymd(2027, 2, 1)));
    TProtocolo loaded;
    ASSERT_TRUE(loaded.Load(kId));
    EXPECT_EQ(loaded.validFlag, QStringLiteral("N"));
    EXPECT_EQ(loaded.generationDate, Ymd(2027, 2, 1));
    EXPECT_EQ(loaded.fileName, QStringLiteral("/envios/rescisorio.zip")) << "the rest of the row stays";

    registry.identifier = kId;
    // Without a date, the generation date comes from the server's clock. The test therefore allows
    // a day either way and requires a time of day other than midnight.
    ASSERT_TRUE(registry.MarkValid(true));
    ASSERT_TRUE(loaded.Load(kId));
    EXPECT_EQ(loaded.validFlag, QStringLiteral("S"));
    EXPECT_LE(std::abs(loaded.generationDate.Date().daysTo(QDate::currentDate())), 1)
        << "without a date, the server's clock";
    EXPECT_NE(loaded.generationDate, loaded.generationDate.DateOnly()) << "with its time of day";

    TProtocolo missing;
    missing.identifier = kOtherId;
    // An identifier with no row makes MarkValid return false without inserting one, so the table
    // still holds only the kId row.
    EXPECT_FALSE(missing.MarkValid(true, Ymd(2027, 2, 1)));
    EXPECT_EQ(Count(QStringLiteral("QDVTBG13_ARQUIVO")), 1);
}

TEST_F(Registry, MarkProcessedDatesEveryEmployerOfTheFileOnly)
{
    TProtocolo registry;
    TEnvioEmpresa employer;
    employer.inscriptionType = 1;
    employer.inscription = kCnpj;
    ASSERT_TRUE(registry.AddEmployer(kId, employer));
    employer.inscription = 11222333000181;
    ASSERT_TRUE(registry.AddEmployer(kId, employer));
    ASSERT_TRUE(registry.AddEmployer(kOtherId, employer));
    registry.identifier = kId;
    // Only the employers of registry.identifier get the given date: both kId employers are dated,
    // and the kOtherId one stays NULL.
    ASSERT_TRUE(registry.MarkProcessed(Ymd(2027, 2, 3)));
    EXPECT_EQ(Count(QStringLiteral("QDVTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO = '2027-02-03' AND "
                                   "NU_IDENTIFICADOR_ARQUIVO = '") +
                    kId + "'"),
              2);
    EXPECT_EQ(Count(QStringLiteral("QDVTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO IS NULL")), 1);
}

// ---------------------------------------------------------------- protocol receipt

struct ReceiptFacts {
    // The defaults describe a receipt of kId. Tests copy them and change one field to build a
    // receipt that disagrees with what was signed.
    QString contentId = kId;
    QString protocolId = QStringLiteral("AB12CD34EF56AB78CD90EF12AB34CD56");
    QString date = QStringLiteral("20/01/2027");
};

// What the bank signs: the receipt's facts.
QByteArray SignedFacts(const ReceiptFacts& f)
{
    // The signed content is a small XML document with the same three values the footer states. The
    // tampering tests expect a refusal whenever the two differ.
    return ("<recibo><content_id>" + f.contentId + "</content_id><protocol_id>" + f.protocolId +
            "</protocol_id><protocol_date>" + f.date + "</protocol_date></recibo>")
        .toUtf8();
}

// Base64 with line breaks, as the bank's receipt carries it.
QByteArray Wrapped(const QByteArray& der)
{
    // Splits the base64 into 64-character lines after a leading break, each line followed by one.
    // For example, 150 characters become "\n", 64 characters, "\n", 64, "\n", 22, "\n".
    const QByteArray base64 = der.toBase64();
    QByteArray text = "\n";
    for (qsizetype i = 0; i < base64.size(); i += 64)
        text += base64.mid(i, 64) + "\n";
    return text;
}

QByteArray Signature(const ReceiptFacts& f)
{
    // The signed content is embedded in the signature here. The detached case passes false as a
    // third argument instead.
    return Wrapped(testcert::SignMessage(SignedFacts(f), QStringLiteral("Banco (teste)")));
}

QByteArray ReceiptXml(const QByteArray& footerBody)
{
    // Header content varies between tests without changing the outcome. The footer must be a
    // direct child of protocolo, as the incomplete-footer cases show.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<protocolo>\n <header><sistema>ZOLT</sistema></header>\n"
           " <footer>" +
           footerBody + "</footer>\n</protocolo>\n";
}

QByteArray Footer(const ReceiptFacts& f, const QByteArray& signature)
{
    // The footer repeats the facts in plain text next to the signature. The tampering tests expect
    // the attach to check them against the signed content.
    return "<signature>" + signature + "</signature><content_id>" + f.contentId.toUtf8() +
           "</content_id><protocol_id>" + f.protocolId.toUtf8() + "</protocol_id><protocol_date>" + f.date.toUtf8() +
           "</protocol_date>";
}

// A receipt whose footer states `footer` and whose signature covers `signedFacts`.
QByteArray Receipt(const ReceiptFacts& footer, const ReceiptFacts& signedFacts)
{
    // Different facts for the footer and the signature give a receipt whose plain values disagree
    // with what was signed. The one-argument form gives a consistent receipt.
    return ReceiptXml(Footer(footer, Signature(signedFacts)));
}
QByteArray Receipt(const ReceiptFacts& f = {})
{
    return Receipt(f, f);
}

class ProtocolReceipt : public Registry {
protected:
    void SetUp() override
    {
        // Two registry rows, each with a guide under its own barcode, so a receipt of one file can
        // be checked against the other row staying untouched.
        Registry::SetUp();
        InsertRow(kId);
        InsertGuide(kId, QStringLiteral("85800000001234567890123456789012345678901234"));
        InsertRow(kOtherId);
        InsertGuide(kOtherId, QStringLiteral("85800000009999999999999999999999999999999999"));
    }
    TReceiptResult Attach(const QByteArray& content, const QString& expected = QString())
    {
        // Every attach rewrites the same protocolo.xml. expected is the identifier the caller
        // insists on, and is empty for none.
        const QString path = home_.Path(QStringLiteral("protocolo.xml"));
        home_.WriteFile(QStringLiteral("protocolo.xml"), content);
        return AttachProtocolReceipt(path, expected);
    }
    // Protocol number and date of a registry row, with the rest of it.
    QString RowState(const QString& id)
    {
        // Protocol number and date read "-" when NULL, so a first character of "-" means no
        // protocol is stored. The file name and generation date make the string change if an
        // attach touches anything else. The name is not wrapped in COALESCE, so a row without one
        // would read as "<null>".
        return Value(QStringLiteral("SELECT COALESCE(CO_PROTOCOLO, '-') || '|' || "
                                    "COALESCE(CAST(DT_ENVIO_PROTOCOLO AS VARCHAR(30)), '-') || '|' || NM_ARQUIVO || "
                                    "'|' || CAST(DT_GERACAO_ARQUIVO AS VARCHAR(30)) FROM QDVTBG13_ARQUIVO "
                                    "WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                     id + "'");
    }
    void ExpectRefused(const TReceiptResult& r, const char* code, const char* what)
    {
        // A refusal must carry its code and no identifier.
        EXPECT_EQ(r.outcome, TReceiptOutcome::Refused) << what;
        EXPECT_EQ(r.messageCode, QLatin1String(code)) << what;
        EXPECT_TRUE(r.identifier.isEmpty()) << what;
    }
};

TEST_F(ProtocolReceipt, ASignedReceiptAttachesItsProtocolToTheRowItNames)
{
    // The other row's state is taken before attaching, so any change to it shows.
    const QString otherBefore = RowState(kOtherId);
    const TReceiptResult r = Attach(Receipt());
    EXPECT_EQ(r.outcome, TReceiptOutcome::Attached);
    EXPECT_TRUE(r.messageCode.isEmpty());
    // No identifier was passed, so the receipt's content_id alone chooses the row, and the result
    // names it.
    EXPECT_EQ(r.identifier, kId);
    TProtocolo row;
    ASSERT_TRUE(row.Load(kId));
    EXPECT_EQ(row.protocolNumber, QStringLiteral("AB12CD34EF56AB78CD90EF12AB34CD56"));
    EXPECT_EQ(row.protocolDate, Ymd(2027, 1, 20));
    EXPECT_EQ(row.fileName, QStringLiteral("/envios/rescisorio.zip"));
    // The attach writes only the protocol number and date. The file name and the millisecond
    // generation time stay as inserted.
    EXPECT_EQ(row.generationDate.Format(QStringLiteral("hh:mm:ss.zzz")), QStringLiteral("10:30:45.123"));
    EXPECT_EQ(RowState(kOtherId), otherBefore);
    EXPECT_TRUE(ui_.Messages().isEmpty()) << "the window shows what follows, not the operation";
}

TEST_F(ProtocolReceipt, AReceiptWithoutADateAndInAnotherDeclaredEncodingAttaches)
{
    ReceiptFacts f;
    // An empty date must still attach, leaving the protocol date NULL.
    f.date.clear();
    QByteArray latin1 = Receipt(f);
    // The declared encoding becomes ISO-8859-1, and the header gains byte 0xF4, which is not valid
    // UTF-8. The receipt attaches only if the parser follows the declaration.
    latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    latin1.replace("<sistema>ZOLT</sistema>", "<banco>Caixa Econ\xF4mica</banco>");
    const TReceiptResult r = Attach(latin1);
    ASSERT_EQ(r.outcome, TReceiptOutcome::Attached) << r.messageCode.toStdString();
    TProtocolo row;
    ASSERT_TRUE(row.Load(kId));
    EXPECT_EQ(row.protocolNumber, f.protocolId);
    EXPECT_TRUE(row.protocolDate.IsNull());
}

// The footer is plain text: the signature must vouch for the values stored.
TEST_F(ProtocolReceipt, ATamperedReceiptIsRefusedWith0491AndChangesNothing)
{
    const ReceiptFacts good;
    ReceiptFacts otherProtocol = good;
    otherProtocol.protocolId = QStringLiteral("FFFFFFFF000000000000000000000000");
    ReceiptFacts otherFile = good;
    otherFile.contentId = kOtherId;
    ReceiptFacts otherDate = good;
    otherDate.date = QStringLiteral("21/01/2027");

    // der is the raw signature over the good facts. Flipping the low bit of its last byte alters
    // the signature value. Overwriting the first "AB12CD34" alters the embedded content, and
    // ASSERT_GT confirms that the content is inside the signature.
    QByteArray der = testcert::SignMessage(SignedFacts(good), QStringLiteral("Banco (teste)"));
    QByteArray signatureFlipped = der;
    signatureFlipped[signatureFlipped.size() - 1] = static_cast<char>(signatureFlipped.back() ^ 0x01);
    QByteArray contentChanged = der;
    const qsizetype at = contentChanged.indexOf("AB12CD34");
    ASSERT_GT(at, 0);
    contentChanged[at] = 'X';
    QByteArray twice = SignedFacts(good);
    // twice adds a second content_id naming kOtherId, so the signed content names two files.
    twice.replace("</recibo>", "<content_id>" + kOtherId.toUtf8() + "</content_id></recibo>");

    const struct {
        const char* what;
        QByteArray receipt;
    } cases[] = {
        {"protocol id changed in the footer after signing", Receipt(otherProtocol, good)},
        {"the receipt of this file pointed at another file", Receipt(otherFile, good)},
        {"protocol date changed after signing", Receipt(otherDate, good)},
        {"a byte of the signature value changed", ReceiptXml(Footer(good, Wrapped(signatureFlipped)))},
        {"a byte of the signed content changed", ReceiptXml(Footer(good, Wrapped(contentChanged)))},
        {"unsigned: the facts in base64", ReceiptXml(Footer(good, SignedFacts(good).toBase64()))},
        {"detached signature",
         ReceiptXml(Footer(good, Wrapped(testcert::SignMessage(SignedFacts(good), QStringLiteral("Banco"), false))))},
        {"signature not base64", ReceiptXml(Footer(good, "assinado pelo banco"))},
        {"signed content that is not XML",
         ReceiptXml(Footer(good, Wrapped(testcert::SignMessage(good.contentId.toUtf8() + " " +
                                                                   good.protocolId.toUtf8(),
                                                               QStringLiteral("Banco")))))},
        {"signed content naming two files",
         ReceiptXml(Footer(good, Wrapped(testcert::SignMessage(twice, QStringLiteral("Banco")))))},
    };
    // Both rows are compared after each case, so no refusal may leave a change in either row.
    const QString before = RowState(kId);
    const QString otherBefore = RowState(kOtherId);
    for (const auto& c : cases) {
        ExpectRefused(Attach(c.receipt), "0491", c.what);
        EXPECT_EQ(RowState(kId), before) << c.what;
        EXPECT_EQ(RowState(kOtherId), otherBefore) << c.what;
    }
}

TEST_F(ProtocolReceipt, AnIncompleteFooterIsRefusedWith0385)
{
    const ReceiptFacts f;
    const QByteArray signature = Signature(f);
    const QByteArray id = "<content_id>" + kId.toUtf8() + "</content_id>";
    const QByteArray protocol = "<protocol_id>" + f.protocolId.toUtf8() + "</protocol_id>";
    const QByteArray date = "<protocol_date>20/01/2027</protocol_date>";
    const QByteArray sig = "<signature>" + signature + "</signature>";
    // Each case expects 0385 and not 0491, even where the footer also disagrees with the signed
    // facts. The cases cover missing, empty, repeated or nested values; a date that is not
    // dd/MM/yyyy or not a real day; a 31-character content id; and a 51-character protocol id.
    const struct {
        const char* what;
        QByteArray receipt;
    } cases[] = {
        {"no protocol_id", ReceiptXml(sig + id + date)},
        {"empty protocol_id", ReceiptXml(sig + id + "<protocol_id>  </protocol_id>" + date)},
        {"no content_id", ReceiptXml(sig + protocol + date)},
        {"no signature", ReceiptXml(id + protocol + date)},
        {"empty signature", ReceiptXml("<signature/>" + id + protocol + date)},
        {"no footer", "<protocolo>" + sig + id + protocol + date + "</protocolo>"},
        {"the footer one level too deep", "<protocolo><corpo><footer>" + sig + id + protocol + date +
                                              "</footer></corpo></protocolo>"},
        {"the values one level too deep", ReceiptXml("<dados>" + sig + id + protocol + date + "</dados>")},
        {"two footers", ReceiptXml(sig + id + protocol + date).replace("</protocolo>",
                                                                      "<footer><protocol_id>OUTRO</protocol_id>"
                                                                      "</footer></protocolo>")},
        {"protocol_id twice", ReceiptXml(sig + id + protocol + "<protocol_id>OUTRO</protocol_id>" + date)},
        {"an element inside protocol_id", ReceiptXml(sig + id + "<protocol_id><b>1</b></protocol_id>" + date)},
        {"not a calendar date", ReceiptXml(sig + id + protocol + "<protocol_date>31/02/2027</protocol_date>")},
        {"a date in another format", ReceiptXml(sig + id + protocol + "<protocol_date>2027-01-20</protocol_date>")},
        {"a content id longer than an identifier",
         ReceiptXml(sig + "<content_id>" + kId.toUtf8() + "9</content_id>" + protocol + date)},
        {"a protocol id longer than its column",
         ReceiptXml(sig + id + "<protocol_id>" + QByteArray(51, '7') + "</protocol_id>" + date)},
    };
    const QString before = RowState(kId);
    for (const auto& c : cases) {
        ExpectRefused(Attach(c.receipt), "0385", c.what);
        EXPECT_EQ(RowState(kId), before) << c.what;
    }
}

TEST_F(ProtocolReceipt, AFileThatIsNotAWellFormedReceiptIsRefusedWith0385)
{
    const QByteArray good = Receipt();
    QByteArray wrongEncoding = good;
    wrongEncoding.replace("<sistema>ZOLT</sistema>", "<sistema>Econ\xF4mica</sistema>");  // Latin-1 in UTF-8
    // The document type defines a as 10 characters and each of b to h as ten references to the one
    // before. So b is 100 characters, c 1000, and h 10^8. h replaces the header text, and the
    // receipt must be refused without expanding it.
    QByteArray expanding = "<?xml version=\"1.0\"?>\n<!DOCTYPE protocolo [\n <!ENTITY a \"aaaaaaaaaa\">\n";
    QByteArray previous = "a";
    for (const char* name : {"b", "c", "d", "e", "f", "g", "h"}) {
        expanding += " <!ENTITY " + QByteArray(name) + " \"" + ("&" + previous + ";").repeated(10) + "\">\n";
        previous = name;
    }
    expanding += "]>\n" + good.mid(good.indexOf("<protocolo>")).replace("<sistema>ZOLT", "<sistema>&h;");
    // Because 131 is odd, each run of 256 bytes in this pattern holds every byte value once, NUL
    // included.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 131 + 7) % 256);

    // "cut short inside the footer" keeps five characters of "</protocol_id>" and so ends in
    // "</pro".
    const struct {
        const char* what;
        QByteArray receipt;
    } cases[] = {
        {"empty file", QByteArray()},
        {"only blanks and line breaks", "   \r\n\r\n  "},
        {"not XML", "protocolo: " + kId.toUtf8() + "\r\n"},
        {"binary bytes", binary},
        {"cut short inside the footer", good.left(good.indexOf("</protocol_id>") + 5)},
        {"cut short after the footer", good.left(good.indexOf("</protocolo>"))},
        {"an element left open", QByteArray(good).replace("<header>", "<header><aberto>")},
        {"text after the document element", good + "<outro/>"},
        {"a byte that is not UTF-8 in a UTF-8 document", wrongEncoding},
        {"UTF-16 declared over single bytes",
         QByteArray(good).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"")},
        {"an expanding document type", expanding},
    };
    const QString before = RowState(kId);
    for (const auto& c : cases) {
        ExpectRefused(Attach(c.receipt), "0385", c.what);
        EXPECT_EQ(RowState(kId), before) << c.what;
    }
}

TEST_F(ProtocolReceipt, AReceiptPastTheSizeLimitIsRefusedUnread)
{
    // A good receipt padded with blanks: within the limit it attaches, past it
    // the size alone refuses it.
    QByteArray padded = Receipt();
    // padded grows to exactly kMaxProtocolReceiptBytes, and one more blank puts it one byte over.
    // The oversized attempt runs first, so the "-" check shows it stored nothing before the padded
    // receipt attaches.
    padded += QByteArray(kMaxProtocolReceiptBytes - padded.size(), ' ');
    ExpectRefused(Attach(padded + ' '), "0385", "one byte past the limit");
    EXPECT_EQ(RowState(kId).left(1), QStringLiteral("-"));
    EXPECT_EQ(Attach(padded).outcome, TReceiptOutcome::Attached);
}

TEST_F(ProtocolReceipt, AFileThatCannotBeReadIsRefusedWith0151AndNoNameDoesNothing)
{
    // Like a missing path, the folder "BD" cannot be read as a receipt and gives 0151. An empty
    // path is no refusal at all: the outcome is NoFile with no code.
    ExpectRefused(AttachProtocolReceipt(home_.Path(QStringLiteral("nao-existe.xml"))), "0151", "missing file");
    ExpectRefused(AttachProtocolReceipt(home_.Path(QStringLiteral("BD"))), "0151", "a folder");
    const TReceiptResult none = AttachProtocolReceipt(QString());
    EXPECT_EQ(none.outcome, TReceiptOutcome::NoFile);
    EXPECT_TRUE(none.messageCode.isEmpty());
}

TEST_F(ProtocolReceipt, AReceiptOfAFileWithoutGuidesOrWithoutARegistryRowIsRefused)
{
    const QString before = RowState(kId);
    // With the guides of kId deleted, the registry row alone is not enough, and the attach gives
    // 0486.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = '") + kId +
                 "'");
    ExpectRefused(Attach(Receipt()), "0486", "guides deleted, registry row still there");
    EXPECT_EQ(RowState(kId), before);

    ReceiptFacts unregistered;
    // This 30-character identifier has a guide but no registry row, which gives 0487.
    unregistered.contentId = QStringLiteral("202701151030450000000000000999");
    InsertGuide(unregistered.contentId, QStringLiteral("85800000005555555555555555555555555555555555"));
    ExpectRefused(Attach(Receipt(unregistered)), "0487", "guides without a registry row");

    ReceiptFacts unknown;
    // Quotes in the content_id must not alter the lookup. It finds no guide, gives 0486, and the
    // table still holds the two rows.
    unknown.contentId = QStringLiteral("it's 'unknown'");
    ExpectRefused(Attach(Receipt(unknown)), "0486", "an identifier with quotes finds nothing");
    EXPECT_EQ(Count(QStringLiteral("QDVTBG13_ARQUIVO")), 2);
}

TEST_F(ProtocolReceipt, WithoutTheDatabaseAGoodReceiptIsRefusedWith0144)
{
    const QByteArray receipt = Receipt();
    home_.WriteFile(QStringLiteral("protocolo.xml"), receipt);
    // The receipt is written before disconnecting, so only the missing database refuses it, with
    // 0144. Reconnecting refreshes db_, which RowState uses.
    home_.Disconnect();
    ExpectRefused(AttachProtocolReceipt(home_.Path(QStringLiteral("protocolo.xml"))), "0144", "not connected");
    db_ = &home_.Connect();
    EXPECT_EQ(RowState(kId).left(1), QStringLiteral("-"));
}

TEST_F(ProtocolReceipt, TheCommandLineRefusesTheReceiptOfAnotherFile)
{
    // Passing kOtherId requires the receipt to name that file. A receipt of kId is then refused
    // with 0487 and stores nothing, while passing kId attaches it.
    ExpectRefused(Attach(Receipt(), kOtherId), "0487", "receipt of kId, file kOtherId asked");
    EXPECT_EQ(RowState(kId).left(1), QStringLiteral("-"));
    EXPECT_EQ(Attach(Receipt(), kId).outcome, TReceiptOutcome::Attached);
}

TEST_F(ProtocolReceipt, AnotherProtocolReplacesTheStoredOneOnlyWhenTheUserSaysSo)
{
    // attached is the row state after the first attach, and the later steps compare against it.
    ASSERT_EQ(Attach(Receipt()).outcome, TReceiptOutcome::Attached);
    const QString attached = RowState(kId);

    // The same receipt again: nothing to ask, nothing changes.
    EXPECT_EQ(Attach(Receipt()).outcome, TReceiptOutcome::Attached);
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(RowState(kId), attached);

    ReceiptFacts second;
    second.protocolId = QStringLiteral("99999999888888887777777766666666");
    second.date = QStringLiteral("25/01/2027");
    // A different protocol for a row that already has one needs confirmation. With no answer
    // scripted, the result is Kept, with no code and exactly one question shown.
    const TReceiptResult kept = Attach(Receipt(second));
    EXPECT_EQ(kept.outcome, TReceiptOutcome::Kept);
    EXPECT_TRUE(kept.messageCode.isEmpty());
    ASSERT_EQ(ui_.Messages().size(), 1);
    const auto& question = ui_.Messages().first();
    // The question names both the stored and the new protocol ids, offers Yes and No, and defaults
    // to No.
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("FE0540 - "))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("AB12CD34EF56AB78CD90EF12AB34CD56")));
    EXPECT_TRUE(question.text.contains(second.protocolId));
    EXPECT_EQ(question.kind, DialogKind::Confirmation);
    EXPECT_EQ(question.buttons, buttons::kYesNo);
    EXPECT_EQ(question.defaultButton, buttons::kBitNo) << "unanswered, the stored protocol stays";
    EXPECT_EQ(RowState(kId), attached);

    // Reset clears the recorded messages, and Answer scripts Yes, so this attach replaces the
    // number and the date.
    ui_.Reset();
    ui_.Answer(results::kYes);
    const TReceiptResult replaced = Attach(Receipt(second));
    EXPECT_EQ(replaced.outcome, TReceiptOutcome::Attached);
    TProtocolo row;
    ASSERT_TRUE(row.Load(kId));
    EXPECT_EQ(row.protocolNumber, second.protocolId);
    EXPECT_EQ(row.protocolDate, Ymd(2027, 1, 25));
}

// ---------------------------------------------------------------- zolt-cli

struct CliRun {
    // exitCode stays -1 when the process did not end normally, as after a crash.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class RegistryCommands : public ProtocolReceipt {
protected:
    // The command runs beside this process's own connection: the engine
    // shares the file between processes.
    CliRun Cli(const QStringList& args)
    {
        // The ZOLT_CLI macro gives the command's path. Each run points it at this test's home with
        // --home and waits up to 60 seconds.
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    CliRun AttachByCli(const QByteArray& content, const QString& id, const QStringList& extra = {})
    {
        // Runs "receipt attach <path> --file-id <id>" on recibo.xml, followed by any extra
        // arguments such as --yes.
        home_.WriteFile(QStringLiteral("recibo.xml"), content);
        return Cli(QStringList{QStringLiteral("receipt"), QStringLiteral("attach"), home_.Path(QStringLiteral("recibo.xml")),
                               QStringLiteral("--file-id"), id} +
                   extra);
    }
};

TEST_F(RegistryCommands, FilesListsEveryGeneratedFileWithItsEmployers)
{
    // The employer goes under kId only, but the listing must still show both registry rows from
    // SetUp.
    TProtocolo registry;
    TEnvioEmpresa employer;
    employer.inscriptionType = 1;
    employer.inscription = kCnpj;
    employer.companyName = QStringLiteral("EMPRESA \"%1\" D'AVILA");
    employer.total = 1234.5;
    employer.typedLine = QStringLiteral("858000000012345678901234567890123456789012345678");
    employer.paymentDate = Ymd(2027, 1, 20);
    ASSERT_TRUE(registry.AddEmployer(kId, employer)) << registry.MessageCode().toStdString();

    const CliRun r = Cli({QStringLiteral("files"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The total is checked in the raw output because parsing the JSON would turn 1234.50 into
    // 1234.5 and lose the second decimal.
    EXPECT_TRUE(r.out.contains("\"total\":1234.50")) << r.out.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 2);
    QJsonObject mine;
    for (const QJsonValue& f : files)
        if (f.toObject().value(QStringLiteral("file_id")).toString() == kId)
            mine = f.toObject();
    ASSERT_FALSE(mine.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(mine.value(QStringLiteral("type")).toInt(), 3);
    EXPECT_EQ(mine.value(QStringLiteral("file_name")).toString(), QStringLiteral("/envios/rescisorio.zip"));
    // The listing shows the generation time to the second, without the stored milliseconds.
    EXPECT_EQ(mine.value(QStringLiteral("generated")).toString(), QStringLiteral("15/01/2027 10:30:45"));
    EXPECT_TRUE(mine.value(QStringLiteral("protocol")).isNull());
    const QJsonArray employers = mine.value(QStringLiteral("employers")).toArray();
    ASSERT_EQ(employers.size(), 1);
    const QJsonObject e = employers.first().toObject();
    EXPECT_EQ(e.value(QStringLiteral("employer")).toString(), QStringLiteral("12345678000195"));
    // Double quotes, %1 and the apostrophe in the company name must come through the JSON
    // unchanged.
    EXPECT_EQ(e.value(QStringLiteral("company_name")).toString(), QStringLiteral("EMPRESA \"%1\" D'AVILA"));
    EXPECT_EQ(e.value(QStringLiteral("payment_date")).toString(), QStringLiteral("20/01/2027"));

    const CliRun text = Cli({QStringLiteral("files")});
    ASSERT_EQ(text.exitCode, 0);
    // The text form writes the total with a dot between thousands and a comma before the decimals.
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("total 1.234,50"))) << text.out.toStdString();
}

TEST_F(RegistryCommands, ReceiptAttachAnswersWithItsExitStatus)
{
    // The footer's protocol id differs from the signed one, so the command exits 1 and writes code
    // 0491 with an "FE" prefix to standard error.
    const CliRun tampered = AttachByCli(Receipt(ReceiptFacts{kId, QStringLiteral("FALSO"), QStringLiteral("20/01/2027")},
                                                ReceiptFacts{}),
                                        kId);
    EXPECT_EQ(tampered.exitCode, 1);
    EXPECT_TRUE(tampered.err.startsWith("FE0491 - ")) << tampered.err.toStdString();
    EXPECT_EQ(RowState(kId).left(1), QStringLiteral("-"));

    const CliRun otherFile = AttachByCli(Receipt(), kOtherId);
    EXPECT_EQ(otherFile.exitCode, 1);
    EXPECT_TRUE(otherFile.err.startsWith("FE0487 - ")) << otherFile.err.toStdString();

    // A matching receipt exits 0 and names the identifier on standard output. The row then starts
    // with the protocol and the ISO form of the date.
    const CliRun attached = AttachByCli(Receipt(), kId);
    ASSERT_EQ(attached.exitCode, 0) << attached.err.toStdString();
    EXPECT_TRUE(attached.out.contains(kId.toUtf8()));
    EXPECT_TRUE(RowState(kId).startsWith(QStringLiteral("AB12CD34EF56AB78CD90EF12AB34CD56|2027-01-20")))
        << RowState(kId).toStdString();

    // Another protocol: kept unless the command says --yes.
    ReceiptFacts second;
    second.protocolId = QStringLiteral("99999999888888887777777766666666");
    // Without --yes the command keeps the first protocol and exits 1. With --yes it replaces the
    // protocol and exits 0.
    const CliRun kept = AttachByCli(Receipt(second), kId);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(RowState(kId).startsWith(QStringLiteral("AB12CD34EF56AB78CD90EF12AB34CD56")));
    const CliRun replaced = AttachByCli(Receipt(second), kId, {QStringLiteral("--yes")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(RowState(kId).startsWith(second.protocolId));

    // A missing sub-command word, a missing path, a missing --file-id or an unknown sub-command
    // each exits 2 with the usage text on standard error.
    for (const QStringList& bad : {QStringList{QStringLiteral("receipt")},
                                   QStringList{QStringLiteral("receipt"), QStringLiteral("attach")},
                                   QStringList{QStringLiteral("receipt"), QStringLiteral("attach"), QStringLiteral("x.xml")},
                                   QStringList{QStringLiteral("receipt"), QStringLiteral("detach"), QStringLiteral("x.xml"),
                                               QStringLiteral("--file-id"), kId}}) {
        const CliRun r = Cli(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains("uso: zolt-cli")) << r.err.toStdString();
    }
}

}  // namespace
