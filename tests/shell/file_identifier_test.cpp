// The identifier of a generated file and the date seal of the index files.
#include "db/unFBUtils.h"
#include "shell/FileIdentifier.h"
#include "shell/unGlobal.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads the engine's CURRENT_TIMESTAMP in the same 17-digit yyyyMMddhhmmsszzz form as the
// identifier's stamp. Fixed-width digits compare as text the same way as times, so plain string
// comparison can order the two.
QString EngineNowDigits(TDBUtils& db)
{
    const TDataSetPtr rows = db.Select(QStringLiteral("SELECT CURRENT_TIMESTAMP AS AGORA FROM RDB$DATABASE"));
    rows->First();
    return rows->FieldByName(QStringLiteral("AGORA")).AsDateTime().Format(QStringLiteral("yyyyMMddhhmmsszzz"));
}

TEST(FileIdentifier, EngineTimestampThenTheSumOfTheHeaderCodes)
{
    TestHome home;
    TIbxUtils& db = home.Connect();
    // The sum is kept to 16 bits. For example, 300 × 255 = 76500 wraps to 10964, 257 × 255 = 65535
    // is the largest sum that fits, and 258 × 255 = 65790 wraps to 254.
    const struct {
        QString text;
        const char* suffix;
    } cases[] = {
        {QStringLiteral("ABC"), "0000000000198"},
        {QString(), "0000000000000"},
        {QStringLiteral("Ç"), "0000000000199"},                  // Windows-1252 code, not Unicode's
        {QStringLiteral("€"), "0000000000128"},
        {QString(300, QChar(0xFF)), "0000000010964"},            // 76500 modulo 65536
        {QString(257, QLatin1Char('\xFF')), "0000000065535"},
        {QString(258, QLatin1Char('\xFF')), "0000000000254"},    // 65790 modulo 65536
    };
    // Each identifier is bracketed between two readings of the engine's clock, so its stamp must
    // fall between them.
    for (const auto& c : cases) {
        const QString before = EngineNowDigits(db);
        const QString id = MakeFileIdentifier(c.text);
        const QString after = EngineNowDigits(db);
        // The 30 characters are the 17 timestamp digits followed by the 13-digit zero-padded sum;
        // for example, "ABC" gives 65 + 66 + 67 = 198, written as 0000000000198.
        ASSERT_EQ(id.size(), 30);
        EXPECT_EQ(id.right(13), QString::fromLatin1(c.suffix)) << c.text.size();
        const QString stamp = id.left(17);
        EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmsszzz")).isValid()) << stamp.toStdString();
        EXPECT_LE(before, stamp);
        EXPECT_LE(stamp, after);
    }
}

TEST(FileIdentifier, NeedsTheDatabase)
{
    // With no program-wide database set, making an identifier must throw. The global is not
    // restored afterwards.
    global::SetDatabase(nullptr);
    EXPECT_ANY_THROW(MakeFileIdentifier(QStringLiteral("ABC")));
}

TEST(DateSeal, WorkedExamplesOfTheTerms)
{
    const struct {
        QDateTime modified;
        qint64 a;
        qint64 b;
        qint32 value;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 15), QTime(10, 45, 59)), 4500000, 10005, 4510005},
        // 29/09/99 23:59: A = 2^9 x 3^9 x 5^9 needs more than 32 bits; only
        // the low 32 bits of A + B count, as a signed number.
        {QDateTime(QDate(1999, 9, 29), QTime(23, 59)), 19683000000000LL, 2700009, -832417559},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0)), 10, 1, 11},
    };
    // In the first case 4500000 + 10005 = 4510005 stands as is. In the second, A + B =
    // 19683002700009, whose low 32 bits are 3462549737, read as signed 3462549737 − 4294967296 =
    // −832417559.
    for (const auto& c : cases) {
        const DateSealTerms terms = DateSealTermsOf(c.modified);
        EXPECT_EQ(terms.a, c.a) << c.modified.toString().toStdString();
        EXPECT_EQ(terms.b, c.b);
        EXPECT_EQ(DateSealValue(c.modified), c.value);
    }
}

class DateSealFiles : public ::testing::Test {
protected:
    // The data file's modification time is set to 10:45:30 on 15/03/2026. The seal cases expect
    // 4510005, the value the worked example gives for 10:45:59 of the same day, so the seconds do
    // not change the value here.
    void SetUp() override
    {
        home_.WriteFile(QStringLiteral("INDICE.sql"), "INSERT INTO QDVTBT18_INDICE_PRORATA VALUES (1);\r\n");
        QFile data(home_.Path(QStringLiteral("INDICE.sql")));
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        ASSERT_TRUE(data.setFileTime(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 30)), QFileDevice::FileModificationTime));
    }
    // Writes the seal file afresh for each case, so no earlier content remains, then checks it
    // against the data file's time.
    bool Matches(const QByteArray& seal)
    {
        home_.WriteFile(QStringLiteral("INDICE.sel"), seal);
        return DateSealMatches(home_.Path(QStringLiteral("INDICE.sql")), home_.Path(QStringLiteral("INDICE.sel")));
    }
    TestHome home_;
};

TEST_F(DateSealFiles, TheSealFilesFirstLineMustHoldTheValue)
{
    const struct {
        QByteArray seal;
        bool matches;
    } cases[] = {
        {"4510005", true},
        {"4510005\r\nanything after the first line\r\n", true},
        {"0000004510005", true},
        {"4510006", false},
        {"4510005x", false},
        {"", false},
        {"\r\n4510005", false},
        {"-1", false},
        {"99999999999999999999999", false},
    };
    // Leading zeros still match and text after the first line is ignored. Extra characters on that
    // line, an empty or blank first line, a negative number and a number too large for the value
    // all fail.
    for (const auto& c : cases)
        EXPECT_EQ(Matches(c.seal), c.matches) << c.seal.constData();
}

TEST_F(DateSealFiles, MissingOrUnreadableFilesNeverMatch)
{
    home_.WriteFile(QStringLiteral("INDICE.sel"), "4510005");
    ASSERT_TRUE(DateSealMatches(home_.Path(QStringLiteral("INDICE.sql")), home_.Path(QStringLiteral("INDICE.sel"))));
    // PASTA is a folder; it is used below in place of either file to show that a directory never
    // matches.
    QDir(home_.Path()).mkdir(QStringLiteral("PASTA"));
    EXPECT_FALSE(DateSealMatches(home_.Path(QStringLiteral("FALTA.sql")), home_.Path(QStringLiteral("INDICE.sel"))));
    EXPECT_FALSE(DateSealMatches(home_.Path(QStringLiteral("INDICE.sql")), home_.Path(QStringLiteral("FALTA.sel"))));
    EXPECT_FALSE(DateSealMatches(home_.Path(QStringLiteral("INDICE.sql")), home_.Path(QStringLiteral("PASTA"))));
    EXPECT_FALSE(DateSealMatches(home_.Path(QStringLiteral("PASTA")), home_.Path(QStringLiteral("INDICE.sel"))));
    // Empty paths name no file, so they fail like missing ones.
    EXPECT_FALSE(DateSealMatches(QString(), QString()));
}

}  // namespace
