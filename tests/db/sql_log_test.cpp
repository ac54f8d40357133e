// The SQL log "ZOLCBD.log": one entry per statement while logging is on.
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// SetUp connects each test to its own home; TearDown resets the caption callback, which is reached
// through a static accessor and so would otherwise carry over into later tests.
class SqlLog : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }
    void TearDown() override { TDBUtils::ActiveWindowCaption() = nullptr; }
    // Entries end lines with CRLF, so splitting on it gives one element per line, while a bare CR
    // stays inside its element.
    QStringList LogLines() const { return home_.ReadText(QStringLiteral("ZOLCBD.log")).split(QStringLiteral("\r\n")); }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(SqlLog, SelectEntryHoldsCaptionStampSqlAndTiming)
{
    // The callback's text becomes the entry's second line.
    TDBUtils::ActiveWindowCaption() = [] { return QStringLiteral("Cadastro de Empresa"); };
    db_->SetLogSQL(true);
    db_->Select(QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE"));
    const QStringList lines = LogLines();
    // Six lines are checked; the last CRLF leaves one more element, so at least seven are
    // expected.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("Cadastro de Empresa"));
    // The stamp line is day/month/year and time, followed by exactly 22 dashes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d -{22}$"))
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    // A Select writes the SQL and its start, end and elapsed times on one log line, split by a
    // bare CR rather than CRLF.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SELECT 1 AS X FROM RDB\\$DATABASE\\rTempo \\d\\d:\\d\\d:\\d\\d a "
                                                  "\\d\\d:\\d\\d:\\d\\d Diferença \\d\\d:\\d\\d:\\d\\d$"))
                    .match(lines[3])
                    .hasMatch())
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("SUCESSO             ----------------------"));
    EXPECT_EQ(lines[5], QString());
}

TEST_F(SqlLog, ExecuteEntryHoldsTheSqlAlone)
{
    db_->SetLogSQL(true);
    db_->Execute(QStringLiteral("CREATE TABLE T_LOG (X INTEGER)"));
    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 6);
    // An Execute entry holds the SQL with no timing after it.
    EXPECT_EQ(lines[3], QStringLiteral("CREATE TABLE T_LOG (X INTEGER)"));
    EXPECT_EQ(lines[4], QStringLiteral("SUCESSO             ----------------------"));
}

TEST_F(SqlLog, FailureEntryHoldsTheErrorLineAndTheEngineMessage)
{
    db_->SetLogSQL(true);
    // The statement still throws to the caller after its entry has been written.
    EXPECT_ANY_THROW(db_->Execute(QStringLiteral("DELETE FROM NO_SUCH_TABLE")));
    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[3], QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    EXPECT_EQ(lines[4], QStringLiteral("ERRO              ----------------------"));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("NO_SUCH_TABLE"))) << lines[5].toStdString();
}

TEST_F(SqlLog, NothingIsWrittenWhenLoggingIsOffEvenOnErrors)
{
    db_->Select(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_ANY_THROW(db_->Select(QStringLiteral("SELECT X FROM NO_SUCH_TABLE")));
    // With logging off the file is never created, even when a statement fails.
    EXPECT_FALSE(QFile::exists(home_.Path(QStringLiteral("ZOLCBD.log"))));
}

TEST_F(SqlLog, EntriesAreAppended)
{
    db_->SetLogSQL(true);
    db_->Select(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    db_->Select(QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
    const QString log = home_.ReadText(QStringLiteral("ZOLCBD.log"));
    EXPECT_EQ(log.count(QStringLiteral("SUCESSO")), 2);
    // The second entry follows the first in the same file instead of replacing it.
    EXPECT_LT(log.indexOf(QStringLiteral("SELECT 1")), log.indexOf(QStringLiteral("SELECT 2")));
}

}  // namespace
