// A damaged or foreign envelope is reported, never trusted and never crashes
// the reader; the zolt-envelope command says so with its exit code.
#include "files/out/uEnvelopadorRVK.h"
#include "seal/EnvelopeFormat.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <list>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

std::string Std(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Edits one envelope with libzip, as someone tampering with it would.
class ZipEdit {
public:
    explicit ZipEdit(const QString& path)
    {
        int error = 0;
        // Opens the existing archive without ZIP_CREATE; on failure archive_ stays null and the
        // destructor skips zip_close. Edits are written only by zip_close in the destructor, so
        // callers scope each ZipEdit in a block before reading the file again.
        archive_ = zip_open(Std(path).c_str(), 0, &error);
    }
    ~ZipEdit()
    {
        if (archive_ != nullptr)
            zip_close(archive_);
    }
    ZipEdit(const ZipEdit&) = delete;
    ZipEdit& operator=(const ZipEdit&) = delete;

    // Returns a member's whole uncompressed content, or an empty array when no member has that
    // name; zip_stat gives the size, so one zip_fread fills the buffer.
    QByteArray Read(const char* name)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(archive_, name, 0, &st) != 0)
            return QByteArray();
        QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* file = zip_fopen(archive_, name, 0);
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        return bytes;
    }
    void Put(const char* name, const QByteArray& bytes)
    {
        // Each buffer is copied into buffers_ so it outlives this call; a std::list keeps earlier
        // elements at fixed addresses when more are added, which a vector's reallocation would
        // not.
        buffers_.push_back(bytes);
        zip_source_t* source = zip_source_buffer(archive_, buffers_.back().constData(),
                                                 static_cast<zip_uint64_t>(buffers_.back().size()), 0);
        // ASSERT macros inside this void helper return only from the helper, not from the test;
        // the failure is still recorded and the test goes on.
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive_, name, source, ZIP_FL_OVERWRITE), 0);
    }
    // zip_name_locate returns -1 for an absent name, so zip_delete then fails and the assertion
    // reports it.
    void Delete(const char* name) { ASSERT_EQ(zip_delete(archive_, zip_name_locate(archive_, name, 0)), 0); }

private:
    zip_t* archive_ = nullptr;
    std::list<QByteArray> buffers_;  // libzip reads them at close
};

// Each test starts from a freshly sealed envelope holding one two-line guide file and one business
// tag, already checked to be valid.
class DamagedEnvelope : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(home_.Path(QStringLiteral("Arquivos")));
        home_.WriteFile(QStringLiteral("Arquivos/GuiaZOLT.ZK"), "00 CABECALHO\r\n90 RODAPE\r\n");
        ASSERT_TRUE(SealFiles(home_.Path(QStringLiteral("Arquivos")), QStringLiteral("envelope.zk"),
                              {{QStringLiteral("tparquivo"), QStringLiteral("3")}}, {QStringLiteral("GuiaZOLT.ZK")}));
        // Without this check, a case expecting an invalid envelope could pass against one that was
        // never valid.
        ASSERT_TRUE(zoltseal::InspectEnvelope(Std(Envelope())).Valid());
    }
    QString Envelope() const { return home_.Path(QStringLiteral("Arquivos/envelope.zk")); }
    // Runs the inspect command with no timeout; a crash maps to -1, which never equals the 0 or 1
    // the tests expect.
    int ToolExitCode() const
    {
        QProcess tool;
        tool.start(QStringLiteral(ZOLT_ENVELOPE_TOOL), {QStringLiteral("inspect"), Envelope()});
        tool.waitForFinished(-1);
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    TestHome home_;
};

TEST_F(DamagedEnvelope, TamperedMembersAreCaught)
{
    // Differs from the sealed guide by one byte in the footer line.
    const QByteArray changedGuide = "00 CABECALHO\r\n90 RODAPX\r\n";
    // Each case pairs a damage with the expected content and signature verdicts. The cases that
    // rewrite the manifest to match expect the content check to pass or fail on its own while the
    // signature check fails.
    const struct {
        const char* what;
        std::function<void(ZipEdit&)> damage;
        bool intact;
        bool signatureValid;
    } cases[] = {
        {"a file changed", [&](ZipEdit& z) { z.Put("conteudo/GuiaZOLT.ZK", changedGuide); }, false, true},
        {"a file changed and the manifest rewritten to match",
         [&](ZipEdit& z) {
             // The manifest holds each member's SHA-256 hex; swapping the old hash for the new one
             // keeps the per-file check consistent with the changed guide.
             QByteArray manifest = z.Read("manifesto.txt");
             const QByteArray before = QByteArray::fromStdString(zoltseal::Sha256Hex("00 CABECALHO\r\n90 RODAPE\r\n"));
             const QByteArray after = QByteArray::fromStdString(zoltseal::Sha256Hex(changedGuide.toStdString()));
             ASSERT_TRUE(manifest.contains(before));
             z.Put("manifesto.txt", manifest.replace(before, after));
             z.Put("conteudo/GuiaZOLT.ZK", changedGuide);
         },
         true, false},
        {"a tag changed", [&](ZipEdit& z) { z.Put("selo.txt", z.Read("selo.txt").replace("\t3\n", "\t1\n")); }, false,
         true},
        {"a file removed", [&](ZipEdit& z) { z.Delete("conteudo/GuiaZOLT.ZK"); }, false, true},
        {"a file slipped in", [&](ZipEdit& z) { z.Put("conteudo/EXTRA.ZK", "extra"); }, false, true},
        {"the signature removed", [&](ZipEdit& z) { z.Delete("assinatura.p7s"); }, true, false},
        {"the signature garbled", [&](ZipEdit& z) { z.Put("assinatura.p7s", "garbled"); }, true, false},
        {"the stamp member garbled and the manifest rewritten", [&](ZipEdit& z) {
             QByteArray manifest = z.Read("manifesto.txt");
             const QByteArray stamp = z.Read("selo.txt");
             const QByteArray garbled = "sem tabulacoes\n";
             manifest.replace(QByteArray::fromStdString(zoltseal::Sha256Hex(stamp.toStdString())),
                              QByteArray::fromStdString(zoltseal::Sha256Hex(garbled.toStdString())));
             // The manifest also records each member's byte size before its name. Both hash and
             // size are rewritten, so the expected content failure can come only from the stamp
             // text not parsing.
             manifest.replace(" " + QByteArray::number(stamp.size()) + " selo.txt",
                              " " + QByteArray::number(garbled.size()) + " selo.txt");
             z.Put("manifesto.txt", manifest);
             z.Put("selo.txt", garbled);
         },
         false, false},
    };
    // The sealed bytes are restored before each case, so damages never accumulate.
    const QByteArray original = [&] {
        QFile f(Envelope());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const auto& c : cases) {
        home_.WriteFile(QStringLiteral("Arquivos/envelope.zk"), original);
        {
            // The inner block ends here, so the destructor writes the edit before inspection.
            ZipEdit edit(Envelope());
            c.damage(edit);
        }
        const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(Std(Envelope()));
        // Every damage leaves a readable archive, so it must still open, be invalid, list a
        // problem, and make the tool exit with 1.
        EXPECT_TRUE(inspection.opened) << c.what;
        EXPECT_EQ(inspection.contentIntact, c.intact) << c.what;
        EXPECT_EQ(inspection.signatureValid, c.signatureValid) << c.what;
        EXPECT_FALSE(inspection.Valid()) << c.what;
        EXPECT_FALSE(inspection.problems.empty()) << c.what;
        EXPECT_EQ(ToolExitCode(), 1) << c.what;
    }
}

TEST_F(DamagedEnvelope, WhatIsNotAnEnvelopeIsNotOpened)
{
    QFile f(Envelope());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", original.left(original.size() / 2)},
        {"empty", QByteArray()},
        {"plain text", "00 CABECALHO\r\n90 RODAPE\r\n"},
        {"bytes overwritten in the middle", original.left(40) + QByteArray(200, '\xA5') + original.mid(240)},
    };
    for (const auto& c : cases) {
        home_.WriteFile(QStringLiteral("Arquivos/envelope.zk"), c.bytes);
        const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(Std(Envelope()));
        EXPECT_FALSE(inspection.Valid()) << c.what;
        EXPECT_FALSE(inspection.problems.empty()) << c.what;
        // For bytes that are not a readable envelope, only a nonzero exit is required.
        EXPECT_NE(ToolExitCode(), 0) << c.what;
    }

    // A ZIP archive of somebody else's.
    QFile::remove(Envelope());
    {
        int error = 0;
        // A well-formed archive with none of the envelope's members must not count as opened,
        // unlike the tampered envelopes above.
        zip_t* z = zip_open(Std(Envelope()).c_str(), ZIP_CREATE, &error);
        ASSERT_NE(z, nullptr);
        static const char text[] = "leia-me";
        zip_file_add(z, "LEIAME.txt", zip_source_buffer(z, text, sizeof text - 1, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    EXPECT_FALSE(zoltseal::InspectEnvelope(Std(Envelope())).opened);
    // Not an envelope is not a valid one: 1, as for a damaged envelope (2 is
    // kept for a wrong command line).
    EXPECT_EQ(ToolExitCode(), 1);

    // A path with no file also yields opened false rather than an error.
    EXPECT_FALSE(zoltseal::InspectEnvelope(Std(home_.Path(QStringLiteral("nao-existe.zk")))).opened);
}

TEST(StampMember, ValuesOfAnyTextSurviveTheRoundTrip)
{
    // The values hold a backslash, a tab, CR LF, accented letters and a literal backslash-t; there
    // is also an empty value, index 0 and a nine-digit index.
    const std::vector<zoltseal::StampTag> tags = {
        {"RVKStamp.bussinessinfo.field.nomeresponsavel", 4, "JOSÉ D'ÁVILA\\ CIA\tLTDA\r\nFILIAL"},
        {"RVKStamp.content.file.name", 0, ""},
        {"a-b_c.9", 123456789, "\\t não é tabulação"},
    };
    std::vector<zoltseal::StampTag> back;
    ASSERT_TRUE(zoltseal::ParseStampText(zoltseal::StampText(tags), back));
    ASSERT_EQ(back.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(back[i].name, tags[i].name);
        EXPECT_EQ(back[i].index, tags[i].index);
        EXPECT_EQ(back[i].value, tags[i].value);
    }
    // Rejected lines: no tab, a non-numeric index, a space in the name, an empty name, a negative
    // index and an index of 99999999999.
    for (const char* bad : {"sem tabulacao\n", "nome\tx\tvalor\n", "nome com espaco\t1\tv\n", "\t1\tv\n",
                            "nome\t-1\tv\n", "nome\t99999999999\tv\n"}) {
        std::vector<zoltseal::StampTag> parsed;
        EXPECT_FALSE(zoltseal::ParseStampText(bad, parsed)) << bad;
    }
}

}  // namespace
