// The file object every reader and writer builds on: reading lines of any
// file the user points at without crashing, and recording findings of its
// origin.
#include "db/unFBUtils.h"
#include "files/out/UnArquivo.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The smallest file class: the base with nothing of its own.
class TPlainFile final : public TArquivo {
public:
    // The three overrides are empty, so this class adds nothing of its own and every test here
    // exercises only what the base provides. Its default origin is kPayroll, the one Findings
    // counts unless told otherwise. The using-declaration lets the tests call OpenForWriting as a
    // public member.
    explicit TPlainFile(int fileNumber = origin::kPayroll) : TArquivo(fileNumber) { TPlainFile::Initialize(); }
    void Initialize() override {}
    void Clear() override {}
    void PrepareQueries() override {}
    using TArquivo::OpenForWriting;
};

using Result = TArquivo::ReadResult;

class FileObject : public ::testing::Test {
protected:
    // Each test gets its own TestHome, and db_ holds the address of the connection home_ returns.
    void SetUp() override { db_ = &home_.Connect(); }
    // Returns the full path, so a test can assign the result straight to fileName. The reload test
    // relies on a second write of the same name giving the file its new content.
    QString Write(const char* name, const QByteArray& bytes)
    {
        home_.WriteFile(QString::fromLatin1(name), bytes);
        return home_.Path(QString::fromLatin1(name));
    }
    // Counts stored findings of one origin straight from the table, so the tests check what
    // reached the database and not what the object reports.
    int Findings(int fileNumber)
    {
        auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = ") +
                                QString::number(fileNumber));
        rows->First();
        return rows->Fields(0).AsInteger();
    }
    // A finding of a payroll line with only the content and the message.
    static void Record(TArquivo& file, const QString& content, int message, int line = 1)
    {
        // Record type "40" and the ten empty middle arguments are fixed, so only the content, the
        // message number and the line vary between calls.
        file.RecordFinding(content, QStringLiteral("40"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, message, line);
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(FileObject, LinesAreReadFromWindows1252WithEitherLineEnd)
{
    // Each case writes the same file name and is read by a fresh object. The expected lists show
    // that only LF ends a line, with CR LF losing both bytes. A lone CR stays inside its line,
    // trailing blanks survive, and a last line without an end is still returned. Bytes 0x80 and
    // 0x96 are printable only in Windows-1252, not in Latin-1, so they tell the two apart. Byte
    // 0x81, undefined in Windows-1252, comes back as U+0081 and is not dropped.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"CR LF", "00ABC\r\n10DEF\r\n", {QStringLiteral("00ABC"), QStringLiteral("10DEF")}},
        {"LF", "00ABC\n10DEF\n", {QStringLiteral("00ABC"), QStringLiteral("10DEF")}},
        {"last line without its end", "00ABC\r\n90", {QStringLiteral("00ABC"), QStringLiteral("90")}},
        {"mixed ends and an empty line", "A\r\n\nB\r\n", {QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {"trailing blanks kept", "A  \r\n  \r\n", {QStringLiteral("A  "), QStringLiteral("  ")}},
        {"a CR inside a line stays", "A\rB\n", {QStringLiteral("A\rB")}},
        {"Windows-1252 letters", "JO\xC3O CONCEI\xC7\xC3O \x80 \x96\r\n",
         {QStringLiteral("JOÃO CONCEIÇÃO € –")}},
        {"undefined byte stays visible", "A\x81" "B\n", {QStringLiteral("A\u0081B")}},
    };
    for (const auto& c : cases) {
        TPlainFile file;
        file.fileName = Write("ZOLT.re", c.bytes);
        ASSERT_TRUE(file.OpenForReading()) << c.what;
        EXPECT_EQ(file.LastRead(), Result::Read) << c.what;
        EXPECT_TRUE(file.IsOpen()) << c.what;
        // A successful OpenForReading leaves mode "L". OpenForWriting leaves "G", and a failed
        // open leaves the mode empty, as the later tests check.
        EXPECT_EQ(file.Mode(), QStringLiteral("L")) << c.what;
        EXPECT_EQ(file.lines, c.lines) << c.what;
    }
}

TEST_F(FileObject, AFileThatCannotBeReadGivesAClearResultAndStaysClosed)
{
    QDir(home_.Path()).mkpath(QStringLiteral("folder"));
    // Every case must make OpenForReading return false, set LastRead to the matching result, and
    // leave the object closed with no mode. A blank name counts as no name, and both a directory
    // and /dev/zero count as not a file.
    const struct {
        const char* what;
        QString name;
        Result result;
    } cases[] = {
        {"no name", QString(), Result::NoName},
        {"blank name", QStringLiteral("   "), Result::NoName},
        {"folder missing", home_.Path(QStringLiteral("nowhere/ZOLT.re")), Result::NoFolder},
        {"file missing", home_.Path(QStringLiteral("ZOLT.re")), Result::Missing},
        {"a folder", home_.Path(QStringLiteral("folder")), Result::NotAFile},
        {"a device", QStringLiteral("/dev/zero"), Result::NotAFile},
        {"binary", Write("image.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), Result::Binary},
        {"text with one NUL", Write("nul.txt", QByteArray("00ABC\r\n10D\0F\r\n", 14)), Result::Binary},
    };
    // The PNG and NUL cases give QByteArray an explicit length because their bytes contain NUL,
    // which would otherwise end the data at the first zero. A single NUL inside ordinary text is
    // enough to make the file count as binary.
    for (const auto& c : cases) {
        TPlainFile file;
        file.fileName = c.name;
        file.lines = QStringList{QStringLiteral("left over")};
        EXPECT_FALSE(file.OpenForReading()) << c.what;
        EXPECT_EQ(file.LastRead(), c.result) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_TRUE(file.Mode().isEmpty()) << c.what;
    }
}

TEST_F(FileObject, AnEmptyFileOpensWithoutLines)
{
    TPlainFile file;
    file.fileName = Write("empty.re", QByteArray());
    file.lines = QStringList{QStringLiteral("left over")};
    // An empty file opens successfully with LastRead set to Empty. The earlier "left over" line is
    // cleared, so callers never see lines from a previous read.
    ASSERT_TRUE(file.OpenForReading());
    EXPECT_EQ(file.LastRead(), Result::Empty);
    EXPECT_TRUE(file.lines.isEmpty());
}

// A file past the limit is refused from its size alone (the test file is
// sparse: nothing of it is ever read).
TEST_F(FileObject, AHugeFileIsRefusedBeforeItIsRead)
{
    const QString name = Write("huge.re", "00ABC\r\n");
    {
        // The inner scope closes this QFile before the file object opens the same path.
        QFile f(name);
        ASSERT_TRUE(f.resize(TArquivo::kMaxReadBytes + 1));
    }
    TPlainFile file;
    file.fileName = name;
    EXPECT_FALSE(file.OpenForReading());
    EXPECT_EQ(file.LastRead(), Result::TooLarge);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileObject, OpeningTwiceIsRefusedAndReloadingReadsTheFileAgain)
{
    TPlainFile file;
    file.fileName = Write("ZOLT.re", "00A\r\n");
    ASSERT_TRUE(file.OpenForReading());
    // While the file is open, CheckPath(false) succeeds and CheckPath(true) fails. After Close,
    // CheckPath(true) succeeds again.
    EXPECT_TRUE(file.CheckPath(false));
    EXPECT_FALSE(file.CheckPath(true));
    // A second open returns false with AlreadyOpen but leaves the file open, unlike the failed
    // opens above, which leave it closed.
    EXPECT_FALSE(file.OpenForReading());
    EXPECT_EQ(file.LastRead(), Result::AlreadyOpen);
    EXPECT_TRUE(file.IsOpen());

    Write("ZOLT.re", "00A\r\n10B\r\n");
    // LoadLines reads the file again from disk, so content written after the open replaces the
    // earlier line list.
    ASSERT_TRUE(file.LoadLines());
    EXPECT_EQ(file.lines, (QStringList{QStringLiteral("00A"), QStringLiteral("10B")}));

    // The file turned binary while open: loading fails and no stale line is left.
    Write("ZOLT.re", QByteArray("00A\0", 4));
    EXPECT_FALSE(file.LoadLines());
    EXPECT_EQ(file.LastRead(), Result::Binary);
    EXPECT_TRUE(file.lines.isEmpty());

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.CheckPath(true));
}

TEST_F(FileObject, LoadingLinesOfAFileNotOpenForReadingRaises)
{
    TPlainFile file;
    file.fileName = home_.Path(QStringLiteral("out.txt"));
    // LoadLines throws ENegocio instead of returning false. A closed file gives one message, and a
    // file open in mode "G" gives another.
    try {
        file.LoadLines();
        ADD_FAILURE() << "loaded a file that is not open";
    } catch (const ENegocio& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo não aberto para Leitura."));
    }
    ASSERT_TRUE(file.OpenForWriting());
    EXPECT_EQ(file.Mode(), QStringLiteral("G"));
    try {
        file.LoadLines();
        ADD_FAILURE() << "loaded a file open for writing";
    } catch (const ENegocio& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Execução não permitida pois o Arquivo não está aberto para Leitura."));
    }
}

TEST_F(FileObject, DeleteClosesAndRemovesTheFile)
{
    TPlainFile file;
    file.fileName = Write("ZOLT.re", "00A\r\n");
    ASSERT_TRUE(file.OpenForReading());
    // Delete closes the open file before removing it. A second call, with no file left, also
    // returns true.
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(QFile::exists(file.fileName));
    EXPECT_TRUE(file.Delete()) << "nothing left to delete";
}

TEST_F(FileObject, AFindingIsRecordedForTheFilesOriginAndSetsTheLastResult)
{
    TPlainFile payroll(origin::kPayroll);
    TPlainFile balance(origin::kBalanceFile);
    // LastResult holds the message number as four zero-padded digits: 113 gives "0113" and 9 gives
    // "0009".
    Record(payroll, QStringLiteral("XX"), 113, 7);
    EXPECT_EQ(payroll.LastResult(), QStringLiteral("0113"));
    // The apostrophe and the literal %1 must be stored as given. The emoji comes back as a single
    // "?", and the content is padded with blanks to 70 characters.
    Record(payroll, QStringLiteral("D'AVILA %1 \U0001F600"), 9, 8);
    EXPECT_EQ(payroll.LastResult(), QStringLiteral("0009"));
    Record(balance, QString(), 401, 0);
    EXPECT_EQ(balance.LastResult(), QStringLiteral("0401"));
    EXPECT_EQ(Findings(origin::kPayroll), 2);
    EXPECT_EQ(Findings(origin::kBalanceFile), 1);

    TInconsistencia read;
    ASSERT_TRUE(read.Read(origin::kPayroll));
    EXPECT_EQ(read.message, 113);
    EXPECT_EQ(read.recordType, QStringLiteral("40"));
    EXPECT_EQ(read.line, 7);
    read.Next();
    EXPECT_EQ(read.fieldContent, QStringLiteral("D'AVILA %1 ?").leftJustified(70));

    // Clearing at the start of a run takes only the file's own origin.
    ASSERT_TRUE(payroll.ClearFindings());
    EXPECT_EQ(Findings(origin::kPayroll), 0);
    EXPECT_EQ(Findings(origin::kBalanceFile), 1);
}

TEST_F(FileObject, AMessageTheCatalogueLacksAbortsTheProcessWith0396)
{
    TPlainFile file;
    // This valid finding must remain stored after the next one fails.
    Record(file, QStringLiteral("A"), 113);
    try {
        // Message 9999 is not in the catalogue, so RecordFinding throws ENegocio naming the number
        // and sets LastResult to "0396". It stores nothing, and the count stays at 1.
        Record(file, QStringLiteral("B"), 9999);
        ADD_FAILURE() << "went on with a finding nobody can read";
    } catch (const ENegocio& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("9999"))) << e.Message().toStdString();
    }
    EXPECT_EQ(file.LastResult(), QStringLiteral("0396"));
    EXPECT_EQ(Findings(origin::kPayroll), 1);
}

TEST_F(FileObject, FindingsThroughTheFilesOwnStatementOutliveARollback)
{
    // own copies db_'s connection settings and opens a second connection. Findings written through
    // it are still counted after the transaction on db_ rolls back, so they do not depend on that
    // transaction.
    TIbxUtils own;
    own.CopyConnection(*db_);
    own.Connect();
    TPlainFile file(origin::kClosing);
    file.SetFindingsStatement(&own);
    db_->StartTransaction();
    Record(file, QStringLiteral("00"), 377, 0);
    db_->Rollback();
    own.Disconnect();
    EXPECT_EQ(Findings(origin::kClosing), 1);
}

}  // namespace
