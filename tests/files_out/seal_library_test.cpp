// The seal library's entry points on their own, as any program loading it
// would call them: what each accepts, what it refuses, and with which result.
#include "seal/EnvelopeFormat.h"
#include "seal/zoltseal.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <gtest/gtest.h>

namespace {

const char16_t* W(const QString& text)
{
    // utf16() yields the QString's own UTF-16 buffer, so the pointer stays valid only while that
    // QString lives unchanged; a temporary built inside a call such as insert_(h,
    // W(InFolder(...)), ...) lives until the end of that full expression, which covers the library
    // call.
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Each test loads the library, resolves its five entry points and stops it, so every test starts
// from the stopped state no matter what an earlier test left behind. It also creates the Arquivos
// folder holding A.ZK and B.ZK.
class SealLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, and the loader's error text is
        // printed with the failure.
        ASSERT_TRUE(library_.load()) << library_.errorString().toStdString();
        start_ = reinterpret_cast<zoltseal::IniciaEnvelopadorFn>(library_.resolve("IniciaEnvelopador"));
        create_ = reinterpret_cast<zoltseal::CriaEnvelopadorHandleFn>(library_.resolve("CriaEnvelopadorHandle"));
        insert_ = reinterpret_cast<zoltseal::InsereArquivoFn>(library_.resolve("InsereArquivo"));
        stamp_ = reinterpret_cast<zoltseal::EscreveSeloDeEnvioFn>(library_.resolve("EscreveSeloDeEnvio"));
        update_ = reinterpret_cast<zoltseal::AtualizaMudancasEmEnvelopeFn>(library_.resolve("AtualizaMudancasEmEnvelope"));
        // One check covers all five lookups: any name the library does not export leaves a null
        // pointer and stops the test here.
        ASSERT_TRUE(start_ && create_ && insert_ && stamp_ && update_);
        // Mode 0 with a null path stops the library and answers kOk even when nothing was started.
        ASSERT_EQ(start_(0, nullptr), zoltseal::kOk);
        QDir().mkpath(Folder());
        home_.WriteFile(QStringLiteral("Arquivos/A.ZK"), "conteudo A");
        home_.WriteFile(QStringLiteral("Arquivos/B.ZK"), "conteudo B");
    }
    void TearDown() override
    {
        // The result is ignored here because the stop only has to release any envelopes a failed
        // test left open before the unload.
        start_(0, nullptr);
        library_.unload();
    }
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos")); }
    QString InFolder(const QString& name) const { return Folder() + QLatin1Char('/') + name; }

    TestHome home_;
    QLibrary library_{QStringLiteral(ZOLT_PROGRAM_DIR "/libzoltseal.so")};
    zoltseal::IniciaEnvelopadorFn start_ = nullptr;
    zoltseal::CriaEnvelopadorHandleFn create_ = nullptr;
    zoltseal::InsereArquivoFn insert_ = nullptr;
    zoltseal::EscreveSeloDeEnvioFn stamp_ = nullptr;
    zoltseal::AtualizaMudancasEmEnvelopeFn update_ = nullptr;
};

TEST_F(SealLibrary, StartingAndHandles)
{
    // Before a start in mode 1 no handle is issued: create_ answers 0, and any handle, here 1, is
    // unknown.
    EXPECT_EQ(create_(), 0) << "not started";
    EXPECT_EQ(insert_(1, W(InFolder(QStringLiteral("A.ZK"))), 3, W(QStringLiteral(" "))), zoltseal::kUnknownHandle);
    // Mode 2 is refused outright, while mode 1 with a missing folder or a null path fails as not
    // readable.
    EXPECT_EQ(start_(2, W(Folder())), zoltseal::kInvalidArgument);
    EXPECT_EQ(start_(1, W(home_.Path(QStringLiteral("nao-existe")))), zoltseal::kFileNotReadable);
    EXPECT_EQ(start_(1, nullptr), zoltseal::kFileNotReadable);
    ASSERT_EQ(start_(1, W(Folder())), zoltseal::kOk);
    const int32_t first = create_();
    const int32_t second = create_();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    // first + second + 100 is larger than both issued handles, so it names a handle that was never
    // created.
    EXPECT_EQ(stamp_(first + second + 100, W(QStringLiteral("a.b")), 0, W(QStringLiteral("v"))),
              zoltseal::kUnknownHandle);
    // Stopping drops the envelopes in progress.
    EXPECT_EQ(start_(0, nullptr), zoltseal::kOk);
    ASSERT_EQ(start_(1, W(Folder())), zoltseal::kOk);
    // After the restart the old handle is unknown, even though the same folder was given again.
    EXPECT_EQ(stamp_(first, W(QStringLiteral("a.b")), 0, W(QStringLiteral("v"))), zoltseal::kUnknownHandle);
}

// The cases are called in the order written, because a braced initializer evaluates its elements
// in sequence. Later rows rely on earlier ones: the duplicate row needs the preceding successful
// insert of A.ZK on the same handle.
TEST_F(SealLibrary, WhatTheEntryPointsRefuse)
{
    ASSERT_EQ(start_(1, W(Folder())), zoltseal::kOk);
    const int32_t h = create_();
    const int32_t empty = create_();
    const QString blank = QStringLiteral(" ");
    const struct {
        const char* what;
        int32_t result;
        int32_t expected;
    } cases[] = {
        {"insert in another mode", insert_(h, W(InFolder(QStringLiteral("A.ZK"))), 2, W(blank)),
         zoltseal::kInvalidArgument},
        {"insert a missing file", insert_(h, W(InFolder(QStringLiteral("C.ZK"))), 3, W(blank)),
         zoltseal::kFileNotReadable},
        {"insert a folder", insert_(h, W(Folder() + QStringLiteral("/")), 3, W(blank)), zoltseal::kInvalidArgument},
        {"insert no path", insert_(h, nullptr, 3, nullptr), zoltseal::kInvalidArgument},
        {"insert a file", insert_(h, W(InFolder(QStringLiteral("A.ZK"))), 3, W(blank)), zoltseal::kOk},
        {"insert the same name again", insert_(h, W(InFolder(QStringLiteral("A.ZK"))), 3, W(blank)),
         zoltseal::kDuplicateFile},
        {"insert by a name relative to the working folder", insert_(h, W(QStringLiteral("B.ZK")), 3, nullptr),
         zoltseal::kOk},
        {"tag without a name", stamp_(h, W(QString()), 0, W(QStringLiteral("v"))), zoltseal::kInvalidArgument},
        {"tag ending in a dot", stamp_(h, W(QStringLiteral("RVKStamp.bussinessinfo.field.")), 1, W(blank)),
         zoltseal::kInvalidArgument},
        {"tag with an empty part", stamp_(h, W(QStringLiteral("a..b")), 0, W(blank)), zoltseal::kInvalidArgument},
        {"tag with a blank", stamp_(h, W(QStringLiteral("a b")), 0, W(blank)), zoltseal::kInvalidArgument},
        {"tag with an accent", stamp_(h, W(QStringLiteral("ação")), 0, W(blank)), zoltseal::kInvalidArgument},
        {"tag with a negative index", stamp_(h, W(QStringLiteral("a.b")), -1, W(blank)), zoltseal::kInvalidArgument},
        {"tag with no value", stamp_(h, W(QStringLiteral("a.b")), 0, nullptr), zoltseal::kOk},
        {"update an envelope without files", update_(empty, W(InFolder(QStringLiteral("vazio.zk"))), 1, 1, 1),
         zoltseal::kEmptyEnvelope},
        {"update with a flag other than 0 or 1", update_(h, W(InFolder(QStringLiteral("x.zk"))), 1, 2, 1),
         zoltseal::kInvalidArgument},
        {"update with no path", update_(h, nullptr, 1, 1, 1), zoltseal::kInvalidArgument},
        {"update into a missing folder", update_(h, W(InFolder(QStringLiteral("nao/x.zk"))), 1, 1, 1),
         zoltseal::kCannotWrite},
        {"update onto a folder", update_(h, W(home_.Path(QStringLiteral("BD"))), 1, 1, 1), zoltseal::kCannotWrite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // An envelope with no files is refused before anything is written, so vazio.zk never appears.
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("vazio.zk"))));
    // Hidden files are listed too, so a leftover partial or temporary file from any failed update
    // would make this list longer than the two inputs.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("A.ZK"), QStringLiteral("B.ZK")}))
        << "no temporary file is left behind";
}

// update_ takes the path followed by three 0/1 flags, used here as keep the handle open, sign, and
// replace an existing file.
TEST_F(SealLibrary, UpdateFlagsKeepSignAndReplace)
{
    ASSERT_EQ(start_(1, W(Folder())), zoltseal::kOk);
    const int32_t h = create_();
    ASSERT_EQ(insert_(h, W(QStringLiteral("A.ZK")), 3, nullptr), zoltseal::kOk);
    ASSERT_EQ(stamp_(h, W(QStringLiteral("RVKStamp.content.file.name")), 0, W(QStringLiteral("A.ZK"))), zoltseal::kOk);

    // Kept open, unsigned: written, and the handle still works.
    ASSERT_EQ(update_(h, W(QStringLiteral("sem-assinatura.zk")), 1, 0, 1), zoltseal::kOk);
    // The relative name sem-assinatura.zk is written inside the folder given to start_, which is
    // why the inspection reads it there.
    const zoltseal::Inspection unsigned_ = zoltseal::InspectEnvelope(InFolder(QStringLiteral("sem-assinatura.zk")).toStdString());
    EXPECT_TRUE(unsigned_.opened);
    EXPECT_TRUE(unsigned_.contentIntact);
    EXPECT_FALSE(unsigned_.signatureValid) << "an unsigned envelope never verifies";

    // Not replacing an existing file.
    EXPECT_EQ(update_(h, W(QStringLiteral("sem-assinatura.zk")), 1, 1, 0), zoltseal::kEnvelopeExists);
    // The refused update left the earlier unsigned envelope untouched; a replace would have made
    // it signed.
    EXPECT_FALSE(zoltseal::InspectEnvelope(InFolder(QStringLiteral("sem-assinatura.zk")).toStdString()).signatureValid);

    // A rewritten tag replaces the value at its index.
    ASSERT_EQ(stamp_(h, W(QStringLiteral("RVKStamp.content.file.name")), 0, W(QStringLiteral("B.ZK"))), zoltseal::kOk);
    // Flags 0, 1, 1: signed, replacing the existing file and releasing the handle afterwards.
    ASSERT_EQ(update_(h, W(QStringLiteral("sem-assinatura.zk")), 0, 1, 1), zoltseal::kOk);
    const zoltseal::Inspection replaced = zoltseal::InspectEnvelope(InFolder(QStringLiteral("sem-assinatura.zk")).toStdString());
    EXPECT_TRUE(replaced.Valid());
    // Exactly one tag shows that stamping the same name at index 0 overwrote the value instead of
    // adding a second entry.
    ASSERT_EQ(replaced.tags.size(), 1u);
    EXPECT_EQ(replaced.tags[0].value, "B.ZK");

    // Released: the handle is gone.
    EXPECT_EQ(update_(h, W(QStringLiteral("outro.zk")), 0, 1, 1), zoltseal::kUnknownHandle);
}

}  // namespace
