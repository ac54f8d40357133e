// The zolt-envelope command as a user (or an attacker's file) meets it: its
// command line, envelopes crafted to inflate to gigabytes, run under a memory
// limit, names and values that try to forge lines or drive the terminal, and
// a real envelope with one member corrupted.
#include "files/out/uEnvelopadorRVK.h"
#include "seal/EnvelopeFormat.h"
#include "seal/SealSigner.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

// A sanitizer reserves terabytes of address space up front, so under one the
// command cannot run with an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
#define ZOLT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLT_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

#if defined(ZOLT_ADDRESS_SANITIZER)
constexpr rlim_t kToolMemory = 0;
#else
// Far less than any of the bombs below inflates to, far more than the command
// needs for a real envelope.
constexpr rlim_t kToolMemory = 256u << 20;
#endif

std::string Std(const QString& text)
{
    return text.toUtf8().toStdString();
}

struct ToolRun {
    bool finishedNormally = false;  // false: killed by a signal (a crash)
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList Lines() const { return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs zolt-envelope; with a memory limit, the child gets it as RLIMIT_AS
// before it starts.
ToolRun RunTool(const QStringList& arguments, rlim_t memoryLimit = 0)
{
    QProcess tool;
    if (memoryLimit != 0) {
        tool.setChildProcessModifier([memoryLimit] {
            const struct rlimit limit = {memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        });
    }
    tool.start(QStringLiteral(ZOLT_ENVELOPE_TOOL), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000))
        return run;
    run.finishedNormally = tool.exitStatus() == QProcess::NormalExit;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// ---------------------------------------------------------------------------
// A deflate stream of zeros at about 1 000 to 1, written bit by bit, as a zip
// bomb is made: one block whose Huffman codes give the match "258 bytes at
// distance 1" two bits.

class BitWriter {
public:
    // A number, lowest bit first (block header fields, extra bits).
    void Bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1u);
    }
    // A Huffman code, highest bit first.
    void Code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1u);
    }
    void ZeroBits(std::uint64_t count)
    {
        for (; count > 0 && used_ != 0; --count)
            Bit(0);
        bytes_.append(static_cast<std::size_t>(count / 8), '\0');
        for (count %= 8; count > 0; --count)
            Bit(0);
    }
    std::string Finish()
    {
        if (used_ != 0)
            bytes_ += static_cast<char>(current_);
        used_ = 0;
        current_ = 0;
        return bytes_;
    }

private:
    void Bit(unsigned bit)
    {
        current_ |= bit << used_;
        if (++used_ == 8) {
            bytes_ += static_cast<char>(current_);
            used_ = 0;
            current_ = 0;
        }
    }
    std::string bytes_;
    unsigned current_ = 0;
    int used_ = 0;
};

std::string DeflatedZeros(std::uint64_t size)
{
    BitWriter w;
    w.Bits(1, 1);   // the final block
    w.Bits(2, 2);   // with its own Huffman codes
    w.Bits(29, 5);  // 286 literal/length codes
    w.Bits(0, 5);   // 1 distance code
    w.Bits(14, 4);  // 18 code-length code lengths, in the order of the format:
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
        w.Bits(symbol == 18 ? 1 : (symbol == 1 || symbol == 2) ? 2 : 0, 3);
    // Code-length codes: 18 (a run of zeros) "0", length 1 "10", length 2 "11".
    const auto length1 = [&] { w.Code(0b10, 2); };
    const auto length2 = [&] { w.Code(0b11, 2); };
    const auto noCodes = [&](std::uint32_t n) {
        w.Code(0, 1);
        w.Bits(n - 11, 7);
    };
    length2();      // literal 0
    noCodes(138);   // literals 1-138
    noCodes(117);   // literals 139-255
    length2();      // 256, end of block
    noCodes(28);    // lengths 3-257
    length1();      // 285, length 258
    length1();      // distance code 0, distance 1
    // So: length 258 "0", literal 0 "10", end of block "11", distance 1 "0".
    const std::uint64_t matches = (size - 1) / 258;
    const std::uint64_t literals = 1 + (size - 1) % 258;
    for (std::uint64_t i = 0; i < literals; ++i)
        w.Code(0b10, 2);
    w.ZeroBits(matches * 2);
    w.Code(0b11, 2);
    return w.Finish();
}

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One member of a hand-made ZIP archive: the sizes in its headers are the
// ones given, whatever the data inflates to.
struct CraftedMember {
    std::string name;
    std::uint64_t declaredSize = 0;
    std::string data;          // as stored
    bool deflated = true;
    std::uint32_t crc = 0;     // left wrong for the bombs: nothing should read that far
};

CraftedMember ZeroBomb(const std::string& name, std::uint64_t inflatesTo, std::uint64_t declaredSize)
{
    return {name, declaredSize, DeflatedZeros(inflatesTo), true, 0};
}

CraftedMember Stored(const std::string& name, const std::string& bytes)
{
    return {name, bytes.size(), bytes, false, Crc32(bytes)};
}

void Put16(QByteArray& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(QByteArray& out, std::uint64_t value)
{
    Put16(out, static_cast<std::uint32_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint32_t>((value >> 16) & 0xFFFF));
}

QByteArray CraftedZip(const std::vector<CraftedMember>& members)
{
    QByteArray out;
    QByteArray directory;
    for (const CraftedMember& m : members) {
        const std::uint64_t offset = static_cast<std::uint64_t>(out.size());
        const auto common = [&](QByteArray& header) {
            Put16(header, 20);                   // version needed
            Put16(header, 0);                    // flags
            Put16(header, m.deflated ? 8 : 0);   // method
            Put16(header, 0);                    // time
            Put16(header, 0x21);                 // date: 1 January 1980
            Put32(header, m.crc);
            Put32(header, m.data.size());
            Put32(header, m.declaredSize);
            Put16(header, static_cast<std::uint32_t>(m.name.size()));
            Put16(header, 0);                    // extra field
        };
        out += QByteArray("PK\x03\x04", 4);
        common(out);
        out += QByteArray::fromStdString(m.name);
        out += QByteArray::fromStdString(m.data);
        directory += QByteArray("PK\x01\x02", 4);
        Put16(directory, 20);  // made by
        common(directory);
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += QByteArray::fromStdString(m.name);
    }
    const std::uint64_t directoryOffset = static_cast<std::uint64_t>(out.size());
    out += directory;
    out += QByteArray("PK\x05\x06", 4);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(members.size()));
    Put16(out, static_cast<std::uint32_t>(members.size()));
    Put32(out, static_cast<std::uint64_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// Every entry of a folder, hidden ones included, sorted; empty when the
// folder does not exist.
QStringList EverythingIn(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size() + 1);
    names.sort();
    return names;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------

TEST(EnvelopeTool, HelpAndUsageErrors)
{
    for (const QStringList& help : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                    QStringList{QStringLiteral("inspect"), QStringLiteral("--help")}}) {
        const ToolRun run = RunTool(help);
        EXPECT_TRUE(run.finishedNormally) << Std(help.join(' '));
        EXPECT_EQ(run.exitCode, 0) << Std(help.join(' '));
        EXPECT_TRUE(run.out.contains("zolt-envelope inspect ARQUIVO")) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    const QStringList wrong[] = {
        {},
        {QStringLiteral("inspect")},
        {QStringLiteral("abrir"), QStringLiteral("envelope.zk")},
        {QStringLiteral("inspect"), QStringLiteral("a.zk"), QStringLiteral("b.zk")},
    };
    for (const QStringList& arguments : wrong) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << Std(arguments.join(' '));
        EXPECT_TRUE(run.out.isEmpty()) << Std(arguments.join(' '));
        EXPECT_TRUE(run.err.contains("uso: zolt-envelope inspect ARQUIVO")) << run.err.toStdString();
    }
}

TEST(EnvelopeTool, ExtractHelpAndUsageErrors)
{
    for (const QStringList& help : {QStringList{QStringLiteral("extract"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("--help")}}) {
        const ToolRun run = RunTool(help);
        EXPECT_EQ(run.exitCode, 0) << Std(help.join(' '));
        EXPECT_TRUE(run.out.contains("zolt-envelope extract ARQUIVO PASTA")) << run.out.toStdString();
    }
    TestHome home;
    const QStringList wrong[] = {
        {QStringLiteral("extract")},
        {QStringLiteral("extract"), home.Path(QStringLiteral("a.zk"))},
        {QStringLiteral("extract"), home.Path(QStringLiteral("a.zk")), home.Path(QStringLiteral("saida")),
         QStringLiteral("mais")},
    };
    for (const QStringList& arguments : wrong) {
        const ToolRun run = RunTool(arguments);
        EXPECT_TRUE(run.finishedNormally) << Std(arguments.join(' '));
        EXPECT_EQ(run.exitCode, 2) << Std(arguments.join(' '));
        EXPECT_TRUE(run.out.isEmpty()) << Std(arguments.join(' '));
        EXPECT_TRUE(run.err.contains("uso: zolt-envelope inspect ARQUIVO")) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.Path(QStringLiteral("saida"))));
}

// A validly signed envelope whose file names, as the manifest lists and signs
// them, point outside the folder: nothing of it is written, anywhere.
TEST(EnvelopeTool, ExtractRefusesNamesThatLeaveTheFolder)
{
    TestHome home;
    std::string problem;
    zoltseal::SignerSource source;
    source.path = Std(home.Path(QStringLiteral("zolt-selo.pem")));
    const std::optional<zoltseal::Signer> signer = zoltseal::LoadSigner(source, problem);
    ASSERT_TRUE(signer.has_value()) << problem;
    QDir().mkpath(home.Path(QStringLiteral("fora/saida")));
    const QString out = home.Path(QStringLiteral("fora/saida"));
    for (const char* badName : {"../x", "sub/x", "..", "x\\..\\..\\y"}) {
        const std::string envelope = Std(home.Path(QStringLiteral("nomes.zk")));
        std::remove(envelope.c_str());
        ASSERT_EQ(zoltseal::WriteEnvelope(envelope, {{"a.txt", "antes\n"}, {badName, "fora\n"}},
                                          {{"RVKStamp.envelope.requiredlevel", 0, "2"}}, &*signer, true, problem),
                  zoltseal::WriteOutcome::Written)
            << problem;
        const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(envelope);
        ASSERT_TRUE(inspection.Valid()) << badName << ": the refusal is the extraction's own";

        const ToolRun run = RunTool({QStringLiteral("extract"), QString::fromStdString(envelope), out});
        EXPECT_TRUE(run.finishedNormally) << badName;
        EXPECT_EQ(run.exitCode, 1) << badName << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("not a plain name")) << badName << "\n" << run.err.toStdString();
        EXPECT_EQ(EverythingIn(out), QStringList()) << badName;
        EXPECT_EQ(EverythingIn(home.Path(QStringLiteral("fora"))), QStringList{QStringLiteral("saida")}) << badName;
    }
}

TEST(EnvelopeTool, TheBombIsReal)
{
    // The crafted members inflate as the headers say: read one with libzip.
    TestHome home;
    const QString path = home.Path(QStringLiteral("real.zip"));
    home.WriteFile(QStringLiteral("real.zip"),
                   CraftedZip({ZeroBomb("a", 1000, 1000), ZeroBomb("b", 3u << 20, 3u << 20)}));
    int error = 0;
    zip_t* archive = zip_open(Std(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto& [name, size] : {std::pair<const char*, std::size_t>{"a", 1000}, {"b", 3u << 20}}) {
        zip_file_t* file = zip_fopen(archive, name, 0);
        ASSERT_NE(file, nullptr);
        std::string bytes(size + 10, 'x');
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(size)) << name;
        EXPECT_EQ(bytes.substr(0, size), std::string(size, '\0')) << name;
        zip_fclose(file);
    }
    zip_discard(archive);
    EXPECT_LT(DeflatedZeros(1ull << 30).size(), 1100u * 1024) << "a gigabyte in about a megabyte";
}

TEST(EnvelopeTool, BombsAreDamagedEnvelopesNotCrashes)
{
    constexpr std::uint64_t GiB = 1ull << 30;
    constexpr std::uint64_t MiB = 1ull << 20;
    const std::string zeroDigest(64, '0');
    const struct {
        const char* what;
        std::vector<CraftedMember> members;
        const char* message;
    } cases[] = {
        {"three members of a gigabyte each",
         {ZeroBomb("conteudo/a.txt", GiB, GiB), ZeroBomb("conteudo/b.txt", GiB, GiB),
          ZeroBomb("conteudo/c.txt", GiB, GiB)},
         "Problema: member too large: conteudo/a.txt (1073741824 bytes; at most 536870912 are read)"},
        {"members each under the limit that together inflate past the envelope's",
         {ZeroBomb("conteudo/a.txt", 400 * MiB, 400 * MiB), ZeroBomb("conteudo/b.txt", 400 * MiB, 400 * MiB),
          ZeroBomb("conteudo/c.txt", 400 * MiB, 400 * MiB)},
         "Problema: the members inflate past 1073741824 bytes"},
        {"a member that hides its size",
         {Stored("manifesto.txt", "ZOLT-ENVELOPE 1\n" + zeroDigest + " 1000 conteudo/a.txt\n"),
          ZeroBomb("conteudo/a.txt", GiB, 1000)},
         "Problema: member damaged: conteudo/a.txt (inflates past its declared 1000 bytes)"},
        {"a stamp member of a gigabyte",
         {Stored("manifesto.txt", "ZOLT-ENVELOPE 1\n" + zeroDigest + " 1073741824 selo.txt\n"),
          ZeroBomb("selo.txt", GiB, GiB)},
         "Problema: member too large: selo.txt"},
        // Within the limits: read to its end, one piece at a time, in far
        // less memory than it inflates to (the CRC left wrong says so at the
        // end).
        {"a member larger than the command's memory, within the limits",
         {Stored("manifesto.txt", "ZOLT-ENVELOPE 1\n" + zeroDigest + " 314572800 conteudo/a.txt\n"),
          ZeroBomb("conteudo/a.txt", 300 * MiB, 300 * MiB)},
         "Problema: member damaged: conteudo/a.txt (CRC error)"},
    };
    TestHome home;
    for (const auto& c : cases) {
        const QByteArray bomb = CraftedZip(c.members);
        EXPECT_LT(bomb.size(), 4 * 1024 * 1024) << c.what;
        home.WriteFile(QStringLiteral("bomba.zk"), bomb);
        const ToolRun run = RunTool({QStringLiteral("inspect"), home.Path(QStringLiteral("bomba.zk"))}, kToolMemory);
        EXPECT_TRUE(run.finishedNormally) << c.what << "\n" << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.message)) << c.what << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith("Assinatura: inválida\n")) << c.what << "\n" << run.out.toStdString();
    }
}

TEST(EnvelopeTool, TooManyMembersAreNotRead)
{
    std::vector<CraftedMember> members;
    for (int i = 0; i <= 10000; ++i)
        members.push_back(Stored("conteudo/" + std::to_string(i), ""));
    TestHome home;
    home.WriteFile(QStringLiteral("muitos.zk"), CraftedZip(members));
    const ToolRun run = RunTool({QStringLiteral("inspect"), home.Path(QStringLiteral("muitos.zk"))}, kToolMemory);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("Problema: more than 10000 members")) << run.out.toStdString();
}

// A real envelope, sealed by the program, whose values try to forge lines of
// the listing and to drive the terminal.
class ToolOnARealEnvelope : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(home_.Path(QStringLiteral("Arquivos")));
        home_.WriteFile(QStringLiteral("Arquivos/") + kControlName, "00 CABECALHO\r\n90 RODAPE\r\n");
        home_.WriteFile(QStringLiteral("Arquivos/GuiaZOLT.ZK"), "00 GUIA\r\n90 RODAPE\r\n");
        const QList<TBussinessInfo> items = {
            {QStringLiteral("forjado"), QStringLiteral("x\nAssinatura: válida")},
            {QStringLiteral("terminal"), QStringLiteral("\x1b]0;titulo\x07\x1b[2J")},
            {QStringLiteral("invertido"), QStringLiteral("\u202Etxt.exe")},
            {QStringLiteral("pasta"), QStringLiteral("C:\\pasta\r\t")},
        };
        ASSERT_TRUE(SealFiles(home_.Path(QStringLiteral("Arquivos")), QStringLiteral("envelope.zk"), items,
                              {kControlName, QStringLiteral("GuiaZOLT.ZK")}));
        ASSERT_TRUE(zoltseal::InspectEnvelope(Std(Envelope())).Valid());
    }
    QString Envelope() const { return home_.Path(QStringLiteral("Arquivos/envelope.zk")); }
    QByteArray EnvelopeBytes() const
    {
        QFile f(Envelope());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every line is the command's own: one of its prefixes, no control
    // character, and one verdict, the last line.
    static void ExpectOwnLines(const ToolRun& run, const char* verdict)
    {
        const QStringList lines = run.Lines();
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            bool known = false;
            for (const char* prefix : {"Envelope: ", "Arquivo: ", "Selo: ", "Assinante: ", "Problema: ", "Assinatura: "})
                known = known || line.startsWith(QLatin1String(prefix));
            EXPECT_TRUE(known) << Std(line);
            for (const QChar ch : line)
                EXPECT_FALSE(ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F)
                             || ch.unicode() == 0x202E)
                    << Std(line);
        }
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Assinatura: "))).size(), 1);
        EXPECT_EQ(lines.last(), QString::fromUtf8(verdict));
        EXPECT_FALSE(run.out.contains('\r'));
    }

    // A CSI (U+009B) in a file name: valid UTF-8, no C0 control, so the seal
    // library accepts it.
    const QString kControlName = QStringLiteral("GUIA\u009b31m.ZK");
    TestHome home_;
};

TEST_F(ToolOnARealEnvelope, ValuesAndNamesArePrintedEscaped)
{
    const ToolRun run = RunTool({QStringLiteral("inspect"), Envelope()}, kToolMemory);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    ExpectOwnLines(run, "Assinatura: válida");
    for (const char* shown : {
             "Arquivo: GUIA\\u009b31m.ZK (25 bytes",
             "Selo: RVKStamp.content.file.name [0] = GuiaZOLT.ZK",
             "Selo: RVKStamp.bussinessinfo.field.forjado [1] = x\\nAssinatura: válida",
             "Selo: RVKStamp.bussinessinfo.field.terminal [2] = \\x1b]0;titulo\\x07\\x1b[2J",
             "Selo: RVKStamp.bussinessinfo.field.invertido [3] = \\u202etxt.exe",
             "Selo: RVKStamp.bussinessinfo.field.pasta [4] = C:\\\\pasta\\r\\t",
         })
        EXPECT_TRUE(run.out.contains(shown)) << shown << "\n" << run.out.toStdString();

    // The path given is shown escaped too.
    const QString oddPath = home_.Path(QStringLiteral("Arquivos/envelope\nAssinatura: válida.zk"));
    ASSERT_TRUE(QFile::copy(Envelope(), oddPath));
    const ToolRun odd = RunTool({QStringLiteral("inspect"), oddPath}, kToolMemory);
    EXPECT_EQ(odd.exitCode, 0);
    ExpectOwnLines(odd, "Assinatura: válida");
    EXPECT_TRUE(odd.out.contains("envelope\\nAssinatura: válida.zk")) << odd.out.toStdString();
}

TEST_F(ToolOnARealEnvelope, AForgedMemberNameIsPrintedEscaped)
{
    // libzip writes no name with control characters, so the member goes in
    // under a placeholder of the same length, marked as UTF-8, and the bytes
    // of the name are then changed in the file, as a forger would write them.
    // (libzip itself turns away an ESC in a name marked as UTF-8, and reads
    // unmarked names as CP437, but a line feed and a C1 CSI get through.)
    const QByteArray placeholder = "conteudo/y_Assinatura: válida__2J";
    const QByteArray forged = "conteudo/y\nAssinatura: válida\xC2\x9B" "2J";
    ASSERT_EQ(placeholder.size(), forged.size());
    {
        int error = 0;
        zip_t* archive = zip_open(Std(Envelope()).c_str(), 0, &error);
        ASSERT_NE(archive, nullptr);
        static const char text[] = "forjado";
        ASSERT_GE(zip_file_add(archive, placeholder.constData(), zip_source_buffer(archive, text, sizeof text - 1, 0),
                               ZIP_FL_ENC_UTF_8),
                  0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    QByteArray bytes = EnvelopeBytes();
    ASSERT_EQ(bytes.count(placeholder), 2) << "in the local header and in the directory";
    home_.WriteFile(QStringLiteral("Arquivos/envelope.zk"), bytes.replace(placeholder, forged));

    const ToolRun run = RunTool({QStringLiteral("inspect"), Envelope()}, kToolMemory);
    EXPECT_EQ(run.exitCode, 1);
    ExpectOwnLines(run, "Assinatura: inválida");
    EXPECT_TRUE(run.out.contains("Problema: member not in the manifest: conteudo/y\\nAssinatura: válida\\u009b2J"))
        << run.out.toStdString();
}

TEST_F(ToolOnARealEnvelope, OneCorruptedMemberIsDamageNotAnotherFile)
{
    // The first byte of the guide's deflated data made an invalid block type:
    // the archive still opens, that member no longer inflates.
    QByteArray bytes = EnvelopeBytes();
    const QByteArray name = "conteudo/GuiaZOLT.ZK";
    const qsizetype nameAt = bytes.indexOf(name);
    ASSERT_GE(nameAt, 30);
    const qsizetype header = nameAt - 30;
    ASSERT_EQ(bytes.mid(header, 4), QByteArray("PK\x03\x04", 4));
    const auto extra = static_cast<unsigned char>(bytes[header + 28]) | static_cast<unsigned char>(bytes[header + 29]) << 8;
    bytes[nameAt + name.size() + extra] = '\xFF';
    home_.WriteFile(QStringLiteral("Arquivos/envelope.zk"), bytes);

    const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(Std(Envelope()));
    EXPECT_TRUE(inspection.opened);
    EXPECT_FALSE(inspection.contentIntact);
    EXPECT_TRUE(inspection.signatureValid) << "the manifest and signature are untouched";
    ASSERT_EQ(inspection.files.size(), 1u) << "the other file is still listed";
    EXPECT_EQ(QString::fromStdString(inspection.files[0].name), kControlName);

    const ToolRun run = RunTool({QStringLiteral("inspect"), Envelope()}, kToolMemory);
    EXPECT_TRUE(run.finishedNormally);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    ExpectOwnLines(run, "Assinatura: inválida");
    EXPECT_TRUE(run.out.contains("Problema: member damaged: conteudo/GuiaZOLT.ZK")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Selo: RVKStamp.envelope.requiredlevel [0] = 2")) << run.out.toStdString();
}

TEST_F(ToolOnARealEnvelope, ExtractWritesTheSealedFilesByteForByte)
{
    const QString out = home_.Path(QStringLiteral("saida"));
    const ToolRun run = RunTool({QStringLiteral("extract"), Envelope(), out}, kToolMemory);
    EXPECT_TRUE(run.finishedNormally) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(EverythingIn(out), QStringList({kControlName, QStringLiteral("GuiaZOLT.ZK")}))
        << "the files and nothing else: no temporary name is left";
    EXPECT_EQ(ReadBytes(out + QLatin1Char('/') + kControlName), QByteArray("00 CABECALHO\r\n90 RODAPE\r\n"));
    EXPECT_EQ(ReadBytes(out + QStringLiteral("/GuiaZOLT.ZK")), QByteArray("00 GUIA\r\n90 RODAPE\r\n"));
    EXPECT_TRUE(run.out.contains("Extraído: GuiaZOLT.ZK (20 bytes)")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Extraído: GUIA\\u009b31m.ZK (25 bytes)")) << run.out.toStdString();

    // A second extraction finds the files there and replaces none of them.
    home_.WriteFile(QStringLiteral("saida/GuiaZOLT.ZK"), "meu arquivo");
    QFile::remove(out + QLatin1Char('/') + kControlName);
    const ToolRun again = RunTool({QStringLiteral("extract"), Envelope(), out}, kToolMemory);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already exists")) << again.err.toStdString();
    EXPECT_EQ(EverythingIn(out), QStringList{QStringLiteral("GuiaZOLT.ZK")});
    EXPECT_EQ(ReadBytes(out + QStringLiteral("/GuiaZOLT.ZK")), QByteArray("meu arquivo"));
}

TEST_F(ToolOnARealEnvelope, ATamperedEnvelopeExtractsNothing)
{
    const QByteArray original = EnvelopeBytes();
    // One byte of a file's deflated data; and the manifest's text, stored as
    // libzip stores a small member, with one digit of a digest changed.
    QByteArray corrupted = original;
    const QByteArray name = "conteudo/GuiaZOLT.ZK";
    const qsizetype nameAt = corrupted.indexOf(name);
    ASSERT_GE(nameAt, 30);
    const auto extra = static_cast<unsigned char>(corrupted[nameAt - 2])
                       | static_cast<unsigned char>(corrupted[nameAt - 1]) << 8;
    corrupted[nameAt + name.size() + extra] = '\xFF';
    // A file left out of the archive altogether: the envelope lists, and
    // signs, what is no longer there.
    QByteArray unsigned_ = original;
    const qsizetype signatureAt = unsigned_.indexOf("assinatura.p7s");
    ASSERT_GE(signatureAt, 0);
    unsigned_.replace(signatureAt, 14, "assinatura.xxx");

    for (const auto& [what, bytes] : {std::pair<const char*, QByteArray>{"a corrupted member", corrupted},
                                      {"a missing signature", unsigned_},
                                      {"half the file", original.left(original.size() / 2)}}) {
        home_.WriteFile(QStringLiteral("Arquivos/envelope.zk"), bytes);
        ASSERT_FALSE(zoltseal::InspectEnvelope(Std(Envelope())).Valid()) << what;
        const QString out = home_.Path(QStringLiteral("saida"));
        QDir().mkpath(out);
        const ToolRun run = RunTool({QStringLiteral("extract"), Envelope(), out}, kToolMemory);
        EXPECT_TRUE(run.finishedNormally) << what;
        EXPECT_EQ(run.exitCode, 1) << what << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what;
        EXPECT_TRUE(run.err.contains("not extracted")) << what << "\n" << run.err.toStdString();
        EXPECT_EQ(EverythingIn(out), QStringList()) << what;
        // Nor does it make the folder it was given.
        const QString absent = home_.Path(QStringLiteral("nova"));
        EXPECT_EQ(RunTool({QStringLiteral("extract"), Envelope(), absent}, kToolMemory).exitCode, 1) << what;
        EXPECT_FALSE(QFileInfo::exists(absent)) << what;
    }
}

}  // namespace
