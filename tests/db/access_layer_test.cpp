// The database-access object against a real embedded database file: the
// statement-level transaction rule, typed reads, and what refuses to run.
#include "db/unFBUtils.h"
#include "shell/Exceptions.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Exercises the database-access object against a real database file that TestHome creates for each
// test. SetUp connects and creates T_PROBE with one column of each type the typed reads cover. The
// tests check when statements commit on their own or join an explicit transaction, and what
// Execute returns as a row count. They also check how typed and null reads come back, that text
// outside Windows-1252 is refused before it reaches the engine, and where the cursor rests past
// the end. A last test without the fixture connects to a file that does not exist.
class AccessLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        // Each test gets a fresh file, so T_PROBE always starts empty.
        db_->Execute(QStringLiteral("CREATE TABLE T_PROBE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                                    "BIG BIGINT, AMOUNT NUMERIC(18,2), RATE NUMERIC(18,9), ON_DAY DATE, "
                                    "STAMP TIMESTAMP, FLAG CHAR(1), REAL_VALUE DOUBLE PRECISION)"));
    }
    // Takes any TDBUtils so a second attachment can count too; First must be called before reading
    // the single COUNT(*) row.
    int CountRows(TDBUtils& db)
    {
        auto rows = db.Select(QStringLiteral("SELECT COUNT(*) AS N FROM T_PROBE"));
        rows->First();
        return rows->FieldByName(QStringLiteral("N")).AsInteger();
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(AccessLayer, SelectWithoutRowsGivesAnEmptySet)
{
    auto rows = db_->Select(QStringLiteral("SELECT ID, NAME FROM T_PROBE"));
    EXPECT_EQ(rows->RecordCount(), 0);
    EXPECT_TRUE(rows->Eof());
    EXPECT_EQ(rows->FieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(AccessLayer, StatementOutsideATransactionCommitsOnItsOwn)
{
    EXPECT_EQ(db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID) VALUES (1)")), 1);
    EXPECT_FALSE(db_->InTransaction());
    // A second attachment sees the row only if it was committed.
    TIbxUtils other;
    // The second object opens its own attachment on the same file, so it only sees what the first
    // one committed.
    other.DatabasePath = db_->DatabasePath;
    other.UserName = QStringLiteral("SYSDBA");
    other.Connect();
    EXPECT_EQ(CountRows(other), 1);
}

TEST_F(AccessLayer, StatementsInsideAnExplicitTransactionJoinItAndRollBackTogether)
{
    db_->StartTransaction();
    db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID) VALUES (1)"));
    EXPECT_EQ(CountRows(*db_), 1);
    EXPECT_TRUE(db_->InTransaction()) << "a select inside the transaction must not commit it";
    // The duplicate primary key throws, yet the transaction stays open so the rollback below can
    // still undo the first insert.
    EXPECT_THROW(db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID) VALUES (1)")), EDatabaseError);
    EXPECT_TRUE(db_->InTransaction()) << "a failed statement inside a transaction leaves the decision to the caller";
    EXPECT_EQ(CountRows(*db_), 1);
    db_->Rollback();
    // A count of 0 after the rollback proves the insert had joined the explicit transaction
    // instead of committing alone.
    EXPECT_EQ(CountRows(*db_), 0);
}

TEST_F(AccessLayer, FailingStatementsOutsideATransactionLeaveNoneOpen)
{
    EXPECT_THROW(db_->Execute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), EDatabaseError);
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_THROW(db_->Select(QStringLiteral("SELECT NOPE FROM T_PROBE")), EDatabaseError);
    EXPECT_FALSE(db_->InTransaction());
    // Even with no transaction left open, LastException keeps the error of the failed statement.
    EXPECT_TRUE(db_->LastException() != nullptr);
}

TEST_F(AccessLayer, ExecuteReportsAffectedRowsAndMinusOneWhenTheEngineReportsNone)
{
    for (int id = 1; id <= 3; ++id)
        db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID, BIG) VALUES (%1, 0)").arg(id));
    // Of ids 1, 2 and 3, only 2 and 3 match ID >= 2, so Execute returns 2. A delete that matches
    // nothing returns 0.
    EXPECT_EQ(db_->Execute(QStringLiteral("UPDATE T_PROBE SET BIG = 7 WHERE ID >= 2")), 2);
    EXPECT_EQ(db_->Execute(QStringLiteral("DELETE FROM T_PROBE WHERE ID = 99")), 0);
    // DDL gives no row count, and Execute reports that as -1.
    EXPECT_EQ(db_->Execute(QStringLiteral("CREATE TABLE T_OTHER (X INTEGER)")), -1);
}

TEST_F(AccessLayer, TypedReadsKeepAmountsInscriptionsDatesAndAccentedText)
{
    db_->Execute(QStringLiteral(
        "INSERT INTO T_PROBE (ID, NAME, BIG, AMOUNT, RATE, ON_DAY, STAMP, FLAG, REAL_VALUE) VALUES "
        "(1, 'JOÃO D''ÁVILA ÇÉ', 12345678000195, 1234567.89, 1.123456789, '2026-03-15', "
        "'2026-03-15 10:45:30', 'S', 0.29)"));
    auto rows = db_->Select(QStringLiteral("SELECT * FROM T_PROBE"));
    ASSERT_EQ(rows->RecordCount(), 1);
    rows->First();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("JOÃO D'ÁVILA ÇÉ"));
    // The 14-digit inscription does not fit in 32 bits, so it must be read with AsInt64.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("BIG")).AsInt64(), 12345678000195LL);
    // The NUMERIC amount reads back as the exact double, while AsString formats it with a decimal
    // comma, as 1234567,89.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 1234567.89);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("AMOUNT")).AsString(), QStringLiteral("1234567,89"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("RATE")).AsFloat(), 1.123456789);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ON_DAY")).AsDateTime(), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("STAMP")).AsDateTime().Format(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
              QStringLiteral("15/03/2026 10:45:30"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("FLAG")).AsString(), QStringLiteral("S"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("REAL_VALUE")).AsFloat(), 0.29);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("flag")).AsString(), QStringLiteral("S"))
        << "column lookup by name ignores letter case";
}

TEST_F(AccessLayer, NullColumnsReadAsEmptyZeroAndTheZeroDate)
{
    db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID) VALUES (1)"));
    auto rows = db_->Select(QStringLiteral("SELECT NAME, BIG, AMOUNT, ON_DAY, FLAG FROM T_PROBE"));
    rows->First();
    EXPECT_TRUE(rows->FieldByName(QStringLiteral("NAME")).IsNull());
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME")).AsString(), QString());
    EXPECT_EQ(rows->FieldByName(QStringLiteral("BIG")).AsInt64(), 0);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 0.0);
    // A null date reads as a TDateTime whose Value is 0.0.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ON_DAY")).AsDateTime().Value(), 0.0);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("FLAG")).AsInteger(), 0);
}

TEST_F(AccessLayer, TextWithoutAWindows1252FormIsRefusedBeforeTheEngine)
{
    try {
        // 'Ω' (U+03A9) has no Windows-1252 form, and the error message names both the code page
        // and the code point.
        db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID, NAME) VALUES (1, 'Ω')"));
        FAIL() << "the statement ran";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Windows-1252"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("U+03A9"))) << e.Message().toStdString();
    }
    // The refusal happens before the engine runs, so no transaction is opened and no row is
    // written.
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(CountRows(*db_), 0);
    // The euro sign and typographic quotes do exist in the code page.
    EXPECT_NO_THROW(db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID, NAME) VALUES (2, '€ “x”')")));
    auto rows = db_->Select(QStringLiteral("SELECT NAME FROM T_PROBE"));
    rows->First();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("€ “x”"));
}

TEST_F(AccessLayer, CursorStaysOnTheLastRowAfterTheEnd)
{
    for (int id = 1; id <= 2; ++id)
        db_->Execute(QStringLiteral("INSERT INTO T_PROBE (ID) VALUES (%1)").arg(id));
    auto rows = db_->Select(QStringLiteral("SELECT ID FROM T_PROBE ORDER BY ID"));
    rows->First();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    rows->Next();
    EXPECT_FALSE(rows->Eof());
    rows->Next();
    EXPECT_TRUE(rows->Eof());
    // After Next moves past the last row, Eof is true but fields still read that last row, ID 2.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // An unknown column name throws instead of returning an empty field.
    EXPECT_THROW(rows->FieldByName(QStringLiteral("MISSING")), EDatabaseError);
}

TEST(AccessLayerConnect, MissingDatabaseFileRaisesTheEngineError)
{
    TestHome home;
    TIbxUtils db;
    db.DatabasePath = home.Path(QStringLiteral("BD/NOPE.FDB"));
    db.UserName = QStringLiteral("SYSDBA");
    // A failed Connect throws and leaves the object disconnected.
    EXPECT_THROW(db.Connect(), EDatabaseError);
    EXPECT_FALSE(db.Connected());
}

}  // namespace
