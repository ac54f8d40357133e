// Sealing the files for the bank: the envelope made through the seal library,
// its tags and signature as the zolt-envelope command reads them, and every
// way the sealing can fail.
#include "files/out/uEnvelopadorRVK.h"
#include "seal/EnvelopeFormat.h"
#include "shell/ConversionError.h"
#include "support/TestCertificate.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kTotals = QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA.txt");
const QString kGuide = QStringLiteral("GuiaZOLT.ZK");
const QString kEnvelope = QStringLiteral("RESCISORIO_20260315.zk");
const QByteArray kTotalsContent = "00000001;12345678000195;123456,78\r\n";
// Two records of 2 + 531 + 2 bytes each give 1070 bytes, and the totals line has 35; the command
// test expects these sizes.
const QByteArray kGuideContent = QByteArray("00") + QByteArray(531, ' ') + "\r\n90" + QByteArray(531, ' ') + "\r\n";

std::string Std(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString Q(const std::string& text)
{
    // The explicit length keeps any embedded null bytes in the converted text.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Points SealFiles at another library for one test.
class SealLibraryOverride {
public:
    // Sets the library name while the object lives; the destructor sets an empty name, which the
    // failure cases treat as the real library.
    explicit SealLibraryOverride(const QString& name) { SetSealLibraryName(name); }
    ~SealLibraryOverride() { SetSealLibraryName(QString()); }
};

// Reads this process's Linux memory map to tell whether SealFiles left the seal library loaded.
bool SealLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzoltseal.so");
}

class Sealing : public ::testing::Test {
protected:
    // The default ini names no certificate; SealingWithA1 passes one that does.
    explicit Sealing(const QString& zolcIni = QStringLiteral("LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n")) : home_(zolcIni) {}

    void SetUp() override
    {
        QDir().mkpath(Folder());
        WritePlainFiles();
    }
    // The folder name has a space, so paths must reach the library unsplit.
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos/Guia Rescisoria")); }
    QString InFolder(const QString& name) const { return Folder() + QLatin1Char('/') + name; }
    void WritePlainFiles() const
    {
        home_.WriteFile(QStringLiteral("Arquivos/Guia Rescisoria/") + kTotals, kTotalsContent);
        home_.WriteFile(QStringLiteral("Arquivos/Guia Rescisoria/") + kGuide, kGuideContent);
    }
    // SealFiles deletes the plain files on success and on every failure case below, so both
    // outcomes are checked against this.
    bool PlainFilesGone() const
    {
        return !QFileInfo::exists(InFolder(kTotals)) && !QFileInfo::exists(InFolder(kGuide));
    }
    // Seal tags these in this order with indices 1 to 6, as the expected stamp list shows.
    static QList<TBussinessInfo> Items()
    {
        return {{QStringLiteral("tparquivo"), QStringLiteral("3")},
                {QStringLiteral("tpresponsavel"), QStringLiteral("1")},
                {QStringLiteral("inscresponsavel"), QStringLiteral("12345678000195")},
                {QStringLiteral("nomeresponsavel"), QStringLiteral("JOSÉ DA CONCEIÇÃO CONTABILIDADE")},
                {QStringLiteral("datarecolhimento"), QStringLiteral("20032026")},
                {QStringLiteral("nra"), QStringLiteral("202603151045071230000000000198")}};
    }
    bool Seal(const QString& envelopeName = kEnvelope, const QList<TBussinessInfo>& items = Items(),
              const QStringList& files = {kTotals, kGuide})
    {
        return SealFiles(Folder(), envelopeName, items, files);
    }
    zoltseal::Inspection Inspect(const QString& name = kEnvelope) const
    {
        return zoltseal::InspectEnvelope(Std(InFolder(name)));
    }

    TestHome home_;
};

TEST_F(Sealing, EnvelopeCarriesTheFilesTheTagsAndAValidSignature)
{
    // On failure the message shows the error code and text that SealFiles left.
    ASSERT_TRUE(Seal()) << ConversionError().code.toStdString() << " " << ConversionError().text.toStdString();
    EXPECT_FALSE(ConversionError().Failed());
    EXPECT_TRUE(PlainFilesGone());
    EXPECT_FALSE(SealLibraryMapped()) << "the library is unloaded afterwards";

    const zoltseal::Inspection envelope = Inspect();
    EXPECT_TRUE(envelope.Valid()) << (envelope.problems.empty() ? "" : envelope.problems.front());
    ASSERT_EQ(envelope.files.size(), 2u);
    EXPECT_EQ(Q(envelope.files[0].name), kTotals);
    EXPECT_EQ(QByteArray::fromStdString(envelope.files[0].content), kTotalsContent);
    EXPECT_EQ(Q(envelope.files[1].name), kGuide);
    EXPECT_EQ(QByteArray::fromStdString(envelope.files[1].content), kGuideContent);

    QStringList tags;
    for (const zoltseal::StampTag& tag : envelope.tags)
        tags << Q(tag.name) + QLatin1Char('[') + QString::number(tag.index) + QStringLiteral("]=") + Q(tag.value);
    // Two fixed tags come first at index 0; each business item then gets the prefix
    // RVKStamp.bussinessinfo.field. and its position from 1. Only the guide file gets a content
    // tag, not the totals file.
    EXPECT_EQ(tags, QStringList({
                        QStringLiteral("RVKStamp.envelope.requiredlevel[0]=2"),
                        QStringLiteral("RVKStamp.content.file.name[0]=GuiaZOLT.ZK"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.tparquivo[1]=3"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.tpresponsavel[2]=1"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.inscresponsavel[3]=12345678000195"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.nomeresponsavel[4]=JOSÉ DA CONCEIÇÃO CONTABILIDADE"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.datarecolhimento[5]=20032026"),
                        QStringLiteral("RVKStamp.bussinessinfo.field.nra[6]=202603151045071230000000000198"),
                    }));
    // With no certificate configured the library made its own, in the
    // program folder.
    EXPECT_TRUE(Q(envelope.signer).contains(QStringLiteral("CN=ZOLT Eletrônica - selo local")))
        << envelope.signer;
    // The generated certificate is kept under Certificado in the home folder.
    EXPECT_TRUE(QFileInfo::exists(home_.Path(QStringLiteral("Certificado/zolt-selo.pem"))));
    // Hidden files are listed too, so a temporary file left behind would fail this check.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList({kEnvelope}))
        << "nothing but the envelope is left in the folder";
}

TEST_F(Sealing, TheEnvelopeCommandListsAndVerifiesIt)
{
    ASSERT_TRUE(Seal());
    QProcess tool;
    tool.start(QStringLiteral(ZOLT_ENVELOPE_TOOL), {QStringLiteral("inspect"), InFolder(kEnvelope)});
    ASSERT_TRUE(tool.waitForFinished(-1));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << Std(out);
    // These are substring checks; 35 and 1070 are the sizes of kTotalsContent and kGuideContent.
    for (const QString& line : {QStringLiteral("Arquivo: QDVTBG08_GUIA_TOTALIZADORA.txt (35 bytes"),
                                QStringLiteral("Arquivo: GuiaZOLT.ZK (1070 bytes"),
                                QStringLiteral("Selo: RVKStamp.envelope.requiredlevel [0] = 2"),
                                QStringLiteral("Selo: RVKStamp.content.file.name [0] = GuiaZOLT.ZK"),
                                QStringLiteral("Selo: RVKStamp.bussinessinfo.field.nra [6] = 202603151045071230000000000198"),
                                QStringLiteral("Assinatura: válida")})
        EXPECT_TRUE(out.contains(line)) << Std(line) << "\n" << Std(out);
}

TEST_F(Sealing, TheLocalCertificateIsMadeOnceAndKept)
{
    ASSERT_TRUE(Seal(QStringLiteral("primeiro.zk")));
    QFile pem(home_.Path(QStringLiteral("Certificado/zolt-selo.pem")));
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    const QByteArray first = pem.readAll();
    pem.close();
    EXPECT_TRUE(first.contains("PRIVATE KEY") && first.contains("CERTIFICATE"));
    // Group and other read bits must both be cleared.
    EXPECT_EQ(pem.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions())
        << "the private key is the owner's only";

    // The first seal deleted the plain files, so they are written again.
    WritePlainFiles();
    ASSERT_TRUE(Seal(QStringLiteral("segundo.zk")));
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    // Unchanged bytes show that the certificate was reused, not made again.
    EXPECT_EQ(pem.readAll(), first);
    EXPECT_EQ(Inspect(QStringLiteral("primeiro.zk")).signer, Inspect(QStringLiteral("segundo.zk")).signer);
    EXPECT_TRUE(Inspect(QStringLiteral("segundo.zk")).Valid());
}

TEST_F(Sealing, SealingAgainReplacesTheEnvelope)
{
    ASSERT_TRUE(Seal());
    home_.WriteFile(QStringLiteral("Arquivos/Guia Rescisoria/") + kGuide, "novo conteúdo");
    // Sealing to the same name with one file must replace the earlier envelope, not add to it.
    ASSERT_TRUE(Seal(kEnvelope, Items(), {kGuide}));
    const zoltseal::Inspection envelope = Inspect();
    EXPECT_TRUE(envelope.Valid());
    ASSERT_EQ(envelope.files.size(), 1u);
    EXPECT_EQ(QByteArray::fromStdString(envelope.files[0].content), QByteArray("novo conteúdo"));
}

// The user may type the name of a plain file in the save dialog: the envelope
// would replace that file and then be deleted with the plain files, leaving
// nothing. Every way of naming the same file is refused before the library
// writes anything.
TEST_F(Sealing, AnEnvelopeNamedLikeOneOfItsFilesIsRefused)
{
    QDir().mkpath(home_.Path(QStringLiteral("Arquivos/Outra")));
    // Outra/atalho links back to the folder, so ../Outra/atalho/GuiaZOLT.ZK resolves to the guide
    // itself.
    ASSERT_TRUE(QFile::link(Folder(), home_.Path(QStringLiteral("Arquivos/Outra/atalho"))));
    const struct {
        const char* what;
        QString envelopeName;
        QString symlinkToGuide;  // made in the folder before sealing, when not empty
    } cases[] = {
        {"the same name", kGuide, QString()},
        {"the other file's name", kTotals, QString()},
        {"through \"./\"", QStringLiteral("./") + kGuide, QString()},
        {"through the parent folder", QStringLiteral("../Guia Rescisoria/") + kGuide, QString()},
        {"through a linked folder", QStringLiteral("../Outra/atalho/") + kGuide, QString()},
        {"a symbolic link to the file", QStringLiteral("envelope.zk"), QStringLiteral("envelope.zk")},
    };
    for (const auto& c : cases) {
        // A refusal also deletes the plain files, so each case writes them again.
        WritePlainFiles();
        if (!c.symlinkToGuide.isEmpty()) {
            ASSERT_TRUE(QFile::link(kGuide, InFolder(c.symlinkToGuide))) << c.what;
        }
        EXPECT_FALSE(Seal(c.envelopeName)) << c.what;
        EXPECT_EQ(ConversionError().code, QStringLiteral("0527")) << c.what;
        EXPECT_EQ(ConversionError().text, QStringLiteral("1148")) << c.what;
        EXPECT_TRUE(PlainFilesGone()) << c.what;
        // NoSymLinks leaves out the link this test made, so only regular files left behind would
        // show.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks), QStringList())
            << c.what << ": no envelope, no plain file, no temporary";
        EXPECT_FALSE(SealLibraryMapped()) << c.what;
        // The link is removed so the next case starts with a clean folder.
        if (!c.symlinkToGuide.isEmpty())
            QFile::remove(InFolder(c.symlinkToGuide));
    }
    // A name that only looks alike is another file.
    WritePlainFiles();
    // GuiaZOLT.ZK.zk is a different path, so it must seal normally.
    ASSERT_TRUE(Seal(kGuide + QStringLiteral(".zk"))) << ConversionError().code.toStdString();
    EXPECT_TRUE(Inspect(kGuide + QStringLiteral(".zk")).Valid());
}

TEST_F(Sealing, TheContentTagNamesTheFileWithoutItsFolder)
{
    QDir().mkpath(InFolder(QStringLiteral("lote")));
    // The guide moves to a subfolder; the files list names it with the lote/ prefix.
    QFile::rename(InFolder(kGuide), InFolder(QStringLiteral("lote/") + kGuide));
    ASSERT_TRUE(Seal(kEnvelope, Items(), {kTotals, QStringLiteral("lote/") + kGuide}))
        << ConversionError().code.toStdString();
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("lote/") + kGuide)));
    const zoltseal::Inspection envelope = Inspect();
    ASSERT_EQ(envelope.files.size(), 2u);
    // Both the member name and the content tag drop the lote/ folder.
    EXPECT_EQ(Q(envelope.files[1].name), kGuide);
    ASSERT_GE(envelope.tags.size(), 2u);
    EXPECT_EQ(envelope.tags[1].name, "RVKStamp.content.file.name");
    EXPECT_EQ(Q(envelope.tags[1].value), kGuide);
}

TEST_F(Sealing, ARelativeFolderIsTakenFromTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home_.Path(QStringLiteral("Arquivos"))));
    // Relative to the current folder, Arquivos, this is the fixture's folder.
    const bool sealed = SealFiles(QStringLiteral("Guia Rescisoria"), kEnvelope, Items(), {kTotals, kGuide});
    // Captured now, because the next SealFiles call overwrites the error slot.
    const QString code = ConversionError().code;
    WritePlainFiles();
    const bool clash = SealFiles(QStringLiteral("Guia Rescisoria"), kGuide, Items(), {kTotals, kGuide});
    // The current folder is restored before any assertion can end the test, so other tests do not
    // inherit it.
    QDir::setCurrent(previous);
    ASSERT_TRUE(sealed) << code.toStdString();
    EXPECT_TRUE(Inspect().Valid());
    EXPECT_FALSE(clash);
    EXPECT_EQ(ConversionError().code, QStringLiteral("0527"));
    EXPECT_TRUE(PlainFilesGone());
}

// The employer's A1 certificate, named in ZOLC.ini.
class SealingWithA1 : public Sealing {
protected:
    SealingWithA1()
        : Sealing(QStringLiteral("LOGSQL=N\r\nCERTIFICADO_A1=Certificado/empresa.pfx\r\nSENHA_CERTIFICADO=s3nh@ forte\r\n"))
    {
    }
    void SetUp() override
    {
        Sealing::SetUp();
        QDir().mkpath(home_.Path(QStringLiteral("Certificado")));
        testcert::WritePkcs12(home_.Path(QStringLiteral("Certificado/empresa.pfx")), QStringLiteral("s3nh@ forte"),
                              QStringLiteral("EMPRESA EXEMPLO LTDA:12345678000195"));
    }
};

TEST_F(SealingWithA1, SignsWithTheConfiguredCertificate)
{
    ASSERT_TRUE(Seal()) << ConversionError().code.toStdString();
    const zoltseal::Inspection envelope = Inspect();
    EXPECT_TRUE(envelope.Valid());
    EXPECT_EQ(envelope.signer, "CN=EMPRESA EXEMPLO LTDA:12345678000195");
    // With an A1 configured, no local certificate is made.
    EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("Certificado/zolt-selo.pem"))));
}

TEST_F(SealingWithA1, TheEnvironmentTakesPrecedence)
{
    const QString other = home_.Path(QStringLiteral("outro.p12"));
    testcert::WritePkcs12(other, QStringLiteral("outra"), QStringLiteral("OUTRO SIGNATARIO"));
    // Both variables are set for the call and unset before asserting, so a failure does not leak
    // them into later tests.
    qputenv("ZOLT_SEAL_PKCS12", other.toUtf8());
    qputenv("ZOLT_SEAL_PASSWORD", "outra");
    const bool sealed = Seal();
    qunsetenv("ZOLT_SEAL_PKCS12");
    qunsetenv("ZOLT_SEAL_PASSWORD");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(Inspect().signer, "CN=OUTRO SIGNATARIO");
}

TEST_F(SealingWithA1, OpensCertificatesExportedWithOlderAlgorithms)
{
    // Overwrites the fixture's certificate with one written with the last flag set, under the same
    // password.
    testcert::WritePkcs12(home_.Path(QStringLiteral("Certificado/empresa.pfx")), QStringLiteral("s3nh@ forte"),
                          QStringLiteral("EMPRESA ANTIGA"), true);
    ASSERT_TRUE(Seal()) << ConversionError().code.toStdString();
    EXPECT_EQ(Inspect().signer, "CN=EMPRESA ANTIGA");
}

TEST_F(SealingWithA1, AWrongPasswordFailsTheEnvelopeStep)
{
    // Rewrites the ini so that the password no longer matches the certificate.
    home_.WriteFile(QStringLiteral("ZOLC.ini"),
                    "CERTIFICADO_A1=Certificado/empresa.pfx\r\nSENHA_CERTIFICADO=errada\r\n");
    EXPECT_FALSE(Seal());
    EXPECT_EQ(ConversionError().code, QStringLiteral("0524"));
    EXPECT_EQ(ConversionError().text, QStringLiteral("1108"));
    EXPECT_TRUE(PlainFilesGone());
    // The failed step leaves neither the plain files nor a partial envelope.
    EXPECT_FALSE(QFileInfo::exists(InFolder(kEnvelope)));
}

TEST_F(Sealing, EveryFailureHasItsCodeAndLeavesNoPlainFile)
{
    // Neither this folder nor this file exists.
    const QString noLibrary = home_.Path(QStringLiteral("nao-existe/zoltseal"));
    const struct {
        const char* what;
        QString library;  // empty: the real one
        QString envelopeName;
        QList<TBussinessInfo> items;
        QStringList files;
        const char* code;
        const char* internal;
    } cases[] = {
        {"no seal library", noLibrary, kEnvelope, Items(), {kTotals, kGuide}, "0523", "1147"},
        {"a library without the entry points", QStringLiteral(ZOLT_LIB_WITHOUT_ENTRY_POINTS), kEnvelope, Items(),
         {kTotals, kGuide}, "0523", "1147"},
        {"a library without the stamp entry point", QStringLiteral(ZOLT_SEAL_WITHOUT_STAMP), kEnvelope, Items(),
         {kTotals, kGuide}, "0490", "1147"},
        {"a file that is not there", QString(), kEnvelope, Items(), {kTotals, QStringLiteral("FALTA.ZK"), kGuide},
         "0523", "1108"},
        {"a tag the library refuses, in the middle", QString(), kEnvelope,
         {{QStringLiteral("tparquivo"), QStringLiteral("3")}, {QString(), QStringLiteral("sem nome")},
          {QStringLiteral("nra"), QStringLiteral("1")}},
         {kTotals, kGuide}, "0490", "1146"},
        {"an envelope folder that does not exist", QString(), QStringLiteral("sem-pasta/envelope.zk"), Items(),
         {kTotals, kGuide}, "0524", "1108"},
    };
    for (const auto& c : cases) {
        WritePlainFiles();
        // Scoped to one iteration, so the default library is back when each case ends.
        const SealLibraryOverride library(c.library);
        EXPECT_FALSE(Seal(c.envelopeName, c.items, c.files)) << c.what;
        EXPECT_EQ(ConversionError().code, QString::fromLatin1(c.code)) << c.what;
        EXPECT_EQ(ConversionError().text, QString::fromLatin1(c.internal)) << c.what;
        EXPECT_TRUE(PlainFilesGone()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(InFolder(c.envelopeName))) << c.what;
        // Hidden files are included, so no temporary envelope may remain after a failure.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.what;
        // The library must be unloaded after each failure, as after a success.
        EXPECT_FALSE(SealLibraryMapped()) << c.what;
    }
    // A success afterwards clears the slot.
    WritePlainFiles();
    // A later success must leave ConversionError reporting no failure.
    EXPECT_TRUE(Seal());
    EXPECT_FALSE(ConversionError().Failed());
}

}  // namespace
