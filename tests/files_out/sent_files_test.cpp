// The registry's reads and deletion for the sent-files window, and a
// termination file saved again from its stored lines, on a real database.
#include "db/unFBUtils.h"
#include "files/out/TerminationResave.h"
#include "files/out/unArquivosEnviados.h"
#include "files/out/unProtocolo.h"
#include "support/TestHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Store uses the first 20 characters of an identifier as the guide barcode: kFirst gives
// 20261213101530123000 and kSecond gives 20261214101530123000. The two barcodes differ, so
// deleting one file's guides cannot match the other's.
const QString kFirst = QStringLiteral("202612131015301230000000012345");
const QString kSecond = QStringLiteral("202612141015301230000000054321");
constexpr qint64 kCnpj = 12345678000195LL;
constexpr qint64 kPis = 17000000005LL;

class SentFiles : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Reads the first column of the first row as an integer, which is the whole result of a
    // COUNT(*) query.
    int Count(const QString& sql) { return db_->Select(sql)->Fields(0).AsInteger(); }
    void Execute(const QString& sql) { db_->Execute(sql); }

    // A registry row with one employer, one worker, its lines and a guide.
    void Store(const QString& id, int type, const QStringList& lines, const QString& protocol = QString())
    {
        TProtocolo registry;
        registry.identifier = id;
        registry.fileType = type;
        registry.protocolNumber = protocol;
        registry.fileName = QStringLiteral("/envelopes/") + id;
        registry.generationDate = TDateTime::FromYmd(2026, 12, 13);
        // A fatal ASSERT inside this void helper returns only from Store, so the calling test
        // carries on with whatever rows were already inserted.
        ASSERT_TRUE(registry.Insert());
        TEnvioEmpresa e;
        e.inscriptionType = 1;
        e.inscription = kCnpj;
        e.companyName = QStringLiteral("EMPRESA TESTE");
        ASSERT_TRUE(registry.AddEmployer(id, e));
        TEnvioEmpregado w;
        w.inscriptionType = 1;
        w.inscription = kCnpj;
        w.pis = kPis;
        w.category = 1;
        w.admission = TDateTime::FromYmd(2015, 3, 2);
        ASSERT_TRUE(registry.AddWorker(id, w));
        // Lines are numbered from 1, in list order.
        for (int i = 0; i < lines.size(); ++i)
            ASSERT_TRUE(registry.AddLine(id, i + 1, lines[i]));
        // The totalizing guide is tied both to the barcode and to the file identifier, while the
        // individual guide below carries only the barcode and a PIS of 1.
        Execute(QStringLiteral("INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO) "
                               "VALUES ('") +
                id.left(20) + QStringLiteral("', '") + id + QStringLiteral("')"));
        Execute(QStringLiteral("INSERT INTO QDVTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA) VALUES ('") +
                id.left(20) + QStringLiteral("', 1)"));
    }
    // Counts, in this fixed order, the rows for one identifier in the registry, lines, employer,
    // worker and totalizing guide tables, and then the individual guides found by barcode. With
    // two stored lines, a fully kept file reads {1, 2, 1, 1, 1, 1}.
    std::vector<int> Kept(const QString& id)
    {
        const QString where = QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id + QStringLiteral("'");
        std::vector<int> counts;
        for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG15_ENVIO_EMPRESA",
                                  "QDVTBG16_ENVIO_EMPREGADO", "QDVTBG08_GUIA_TOTALIZADORA"})
            counts.push_back(Count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + where));
        counts.push_back(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '") +
                               id.left(20) + QStringLiteral("'")));
        return counts;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(SentFiles, DeletesOneFileWithEverythingKeptForItOnly)
{
    Store(kFirst, 3, {QStringLiteral("00"), QStringLiteral("90")});
    Store(kSecond, 3, {QStringLiteral("00"), QStringLiteral("90")});
    TArquivosEnviados sent;
    // On failure the message code is printed, to show why the delete was refused.
    ASSERT_TRUE(sent.Delete(kFirst)) << sent.MessageCode().toStdString();
    EXPECT_EQ(Kept(kFirst), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Kept(kSecond), (std::vector<int>{1, 2, 1, 1, 1, 1}));

    // A file that is not registered: nothing of another file is touched.
    EXPECT_FALSE(sent.Delete(kFirst));
    // An identifier with no registry row fails with 0092, and an empty identifier fails as well.
    EXPECT_EQ(sent.MessageCode(), QStringLiteral("0092"));
    EXPECT_FALSE(sent.Delete(QString()));
    EXPECT_EQ(Kept(kSecond), (std::vector<int>{1, 2, 1, 1, 1, 1}));

    // Inside the caller's transaction: rolled back with it.
    {
        // The guard goes out of scope without a commit, and the expected counts show the delete
        // undone with it. So Delete works inside the caller's open transaction instead of
        // committing on its own.
        TransactionGuard transaction(*db_);
        ASSERT_TRUE(sent.Delete(kSecond));
    }
    EXPECT_EQ(Kept(kSecond), (std::vector<int>{1, 2, 1, 1, 1, 1}));
}

TEST_F(SentFiles, FindsTheFilesOfTheWindowsKindsCarryingAnEmployerOrAWorker)
{
    Store(kFirst, 3, {}, QStringLiteral("P2"));
    Store(kSecond, 7, {}, QStringLiteral("P1"));
    // File type 2 carries the same employer and worker but is not among the kinds the lookup
    // returns.
    Store(QStringLiteral("202612151015301230000000099999"), 2, {});
    TArquivosEnviados sent;
    QList<TArquivoEncontrado> found;
    ASSERT_TRUE(sent.FilesWithInscription(kCnpj, found));
    ASSERT_EQ(found.size(), 2) << "a kind the window does not list is not found";
    // By type description as the database orders it ("Arquivo R..." before
    // "Arquivo d...").
    EXPECT_EQ(found[0].identifier, kFirst);
    EXPECT_EQ(found[0].typeDescription, QStringLiteral("Arquivo Rescisório"));
    EXPECT_EQ(found[0].protocolNumber, QStringLiteral("P2"));
    EXPECT_EQ(found[0].fileName, QStringLiteral("/envelopes/") + kFirst);
    EXPECT_EQ(found[0].inscription, kCnpj);
    EXPECT_EQ(found[1].identifier, kSecond);
    EXPECT_EQ(found[1].typeDescription, QStringLiteral("Arquivo de Solicitação de Saldo Rescisório"));
    ASSERT_TRUE(sent.FilesWithPis(kPis, found));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].pis, kPis);
    // found still holds two entries from the previous call, so an empty result here shows that
    // each lookup clears the list before filling it.
    ASSERT_TRUE(sent.FilesWithPis(kPis + 1, found));
    EXPECT_TRUE(found.isEmpty());
    // Inscription 0 matches no stored employer.
    ASSERT_TRUE(sent.FilesWithInscription(0, found));
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(SentFiles, StoredLinesComeInLineOrderAsStored)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("%1 linha com ç e espaços no fim   ").arg(i, 2, 10, QLatin1Char('0'));
    Store(kFirst, 3, lines);
    TArquivosEnviados sent;
    QStringList read;
    ASSERT_TRUE(sent.StoredLines(kFirst, read));
    EXPECT_EQ(read, lines);
    // An identifier with no lines still succeeds, and it clears the 12 lines left in read by the
    // previous call.
    ASSERT_TRUE(sent.StoredLines(kSecond, read));
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(SentFiles, SavingAgainRefusesWhatIsNoWholeRegisteredFile)
{
    const QString folder = home_.Path(QStringLiteral("Arquivos/Guia Rescisoria"));
    QDir().mkpath(folder);
    const QString envelope = folder + QStringLiteral("/Novo.ZKF");
    struct Case {
        const char* what;
        QString id;
        QString path;
        QString code;
    };
    // kFirst has a header and an employer line but no 90 line, and kSecond has no lines at all;
    // both fail with 0306.
    Store(kFirst, 3, {QStringLiteral("00 header"), QStringLiteral("10 employer")});
    Store(kSecond, 3, {});
    // Lines kept for a file whose registry row is gone.
    TProtocolo orphan;
    // These lines have no registry row, so the save fails with 0092 even though lines exist.
    ASSERT_TRUE(orphan.AddLine(QStringLiteral("202612161015301230000000077777"), 1, QStringLiteral("00")));
    ASSERT_TRUE(orphan.AddLine(QStringLiteral("202612161015301230000000077777"), 2, QStringLiteral("90")));
    const std::vector<Case> cases{
        {"no trailer", kFirst, envelope, QStringLiteral("0306")},
        {"no line", kSecond, envelope, QStringLiteral("0306")},
        {"no registry row", QStringLiteral("202612161015301230000000077777"), envelope, QStringLiteral("0092")},
        {"no folder", kFirst, home_.Path(QStringLiteral("nao/existe.ZKF")), QStringLiteral("0524")},
        {"no name", kFirst, QString(), QStringLiteral("0524")},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps a result or saved file name from an earlier case from
        // leaking into the next check.
        TRegravaArqRescisorio resave;
        EXPECT_FALSE(resave.Save(c.id, c.path)) << c.what;
        EXPECT_EQ(resave.LastResult(), c.code) << c.what;
        EXPECT_TRUE(resave.SavedFile().isEmpty()) << c.what;
    }
    // No case may leave an envelope, a partial file or a subfolder in the target folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // Both registry rows are still present after the failed saves; the orphan lines add none,
    // since they have no row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO WHERE NM_ARQUIVO LIKE '/envelopes/%'")), 2);
}

// The stamp's business information of a stored file: the header's
// responsible party, and the employer named only when there is one.
TEST_F(SentFiles, BusinessInformationOfStoredLines)
{
    // The header places the responsible party's inscription after 2 type characters, 51 blanks and
    // an 8-character field. It expects inscresponsavel=11222333000181 and tpresponsavel=1. Every
    // record is padded to 533 characters.
    QString header = QStringLiteral("00") + QString(51, QLatin1Char(' ')) + QStringLiteral("102KAVO1") +
                     QStringLiteral("11222333000181") + QStringLiteral("ESCRITORIO CONTABIL");
    header = header.leftJustified(533, QLatin1Char(' '));
    // After the record type 10 comes inscription type 1 and then 12345678000195, which come back
    // as tpinscempresa=1 and inscempresa=12345678000195.
    const QString employer1 = QStringLiteral("10112345678000195").leftJustified(533, QLatin1Char(' '));
    const QString employer2 = QStringLiteral("10200001234567890").leftJustified(533, QLatin1Char(' '));
    const QString trailer = QStringLiteral("90").leftJustified(533, QLatin1Char('9'));
    // Flattens each item to name=value, so a single comparison checks both content and order.
    const auto items = [](const QList<TBussinessInfo>& info) {
        QStringList texts;
        for (const TBussinessInfo& i : info)
            texts << i.name + QLatin1Char('=') + i.value;
        return texts;
    };
    EXPECT_EQ(items(TRegravaArqRescisorio::BusinessInformation({header, employer1, trailer}, kFirst,
                                                               QStringLiteral("10/12/2026"),
                                                               QStringLiteral("ESCRITORIO CONTABIL"))),
              (QStringList{"tparquivo=3", "tpresponsavel=1", "inscresponsavel=11222333000181",
                           "nomeresponsavel=ESCRITORIO CONTABIL", "datarecolhimento=10/12/2026", "nra=" + kFirst,
                           "versaozolt=24.1", "qtdempresas=1", "tpinscempresa=1", "inscempresa=12345678000195"}));
    // mid(4) skips the four responsible-party items. With two employers the list ends at
    // qtdempresas=2, naming no employer, and an empty collection date gives datarecolhimento= with
    // no value.
    EXPECT_EQ(items(TRegravaArqRescisorio::BusinessInformation({header, employer1, employer2, trailer}, kFirst,
                                                               QString(), QStringLiteral("X")))
                  .mid(4),
              (QStringList{"datarecolhimento=", "nra=" + kFirst, "versaozolt=24.1", "qtdempresas=2"}));
}

} // namespace
