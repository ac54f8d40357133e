// Rows kept in memory for the length of one operation: reference rows read
// once, and bond rows read ahead in bulk and answered once each.
#include "db/ReferenceCache.h"
#include "db/RowPrefetch.h"
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Tests the two in-memory row stores over T_ITEM, which holds two items for owner 1 and one for
// owner 2. ReferenceSelect answers from memory only while a TReferenceScope is open.
// TRowPrefetch::Keep splits one bulk result into the answers of per-owner statements.
// PrefetchedSelect hands out each kept answer once, or to every read under Use::Shared, and only
// while a TRowPrefetch is alive. StatementCount shows whether a read reached the database.
class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        db_->Execute(QStringLiteral("CREATE TABLE T_ITEM (OWNER_ID INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                                    "AMOUNT NUMERIC(18,2))"));
        db_->Execute(QStringLiteral("INSERT INTO T_ITEM VALUES (1, 1, 10.50)"));
        db_->Execute(QStringLiteral("INSERT INTO T_ITEM VALUES (1, 2, 20.25)"));
        db_->Execute(QStringLiteral("INSERT INTO T_ITEM VALUES (2, 1, 7.00)"));
    }

    // The statement text is what Keep files each answer under and what later reads look up, so
    // both sides must build it the same way.
    static QString OwnerStatement(int owner)
    {
        return QStringLiteral("SELECT OWNER_ID, SEQ, AMOUNT FROM T_ITEM WHERE OWNER_ID = %1 ORDER BY SEQ").arg(owner);
    }
    // Keeps the answers of owners 1 to 3 from one bulk read.
    void KeepOwners(TRowPrefetch::Use use = TRowPrefetch::Use::Once)
    {
        // Ordering by OWNER_ID then SEQ gives each owner's rows in the order its own ORDER BY SEQ
        // statement would return them.
        auto bulk = db_->Select(QStringLiteral("SELECT OWNER_ID, SEQ, AMOUNT FROM T_ITEM ORDER BY OWNER_ID, SEQ"));
        // The lambda names the statement each bulk row belongs to. The list names every statement
        // to answer, so owner 3, which has no rows, gets an empty answer.
        TRowPrefetch::Keep(
            *db_, *bulk,
            [](const TDataSet& row) { return OwnerStatement(row.FieldByName(QStringLiteral("OWNER_ID")).AsInteger()); },
            {OwnerStatement(1), OwnerStatement(2), OwnerStatement(3)}, use);
    }
    static std::vector<double> Amounts(TDataSet& rows)
    {
        std::vector<double> amounts;
        for (rows.First(); !rows.Eof(); rows.Next())
            amounts.push_back(rows.FieldByName(QStringLiteral("AMOUNT")).AsFloat());
        return amounts;
    }
    void ChangeFirstItem()
    {
        db_->Execute(QStringLiteral("UPDATE T_ITEM SET AMOUNT = 99 WHERE OWNER_ID = 1 AND SEQ = 1"));
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(ReadAhead, ReferenceRowsComeFromMemoryOnlyWhileAScopeIsOpen)
{
    const QString sql = OwnerStatement(1);
    {
        TReferenceScope scope;
        EXPECT_EQ(Amounts(*ReferenceSelect(*db_, sql)), (std::vector<double>{10.50, 20.25}));
        ChangeFirstItem();
        // Inside the scope the first read is reused, so the updated amount of 99 is not seen.
        EXPECT_EQ(Amounts(*ReferenceSelect(*db_, sql)), (std::vector<double>{10.50, 20.25}));
        const qint64 before = db_->StatementCount();
        ReferenceSelect(*db_, sql);
        EXPECT_EQ(db_->StatementCount(), before);
    }
    // Once the scope closes, the read reaches the database and sees 99. A new scope starts without
    // the old rows.
    EXPECT_EQ(Amounts(*ReferenceSelect(*db_, sql)), (std::vector<double>{99.00, 20.25}));
    TReferenceScope again;
    EXPECT_EQ(Amounts(*ReferenceSelect(*db_, sql)), (std::vector<double>{99.00, 20.25}));
}

TEST_F(ReadAhead, BulkRowsAreSplitIntoEachStatementsAnswerInOrderWithEmptyAnswersForTheRest)
{
    TRowPrefetch prefetch;
    KeepOwners();
    const qint64 before = db_->StatementCount();
    auto first = PrefetchedSelect(*db_, OwnerStatement(1));
    auto second = PrefetchedSelect(*db_, OwnerStatement(2));
    auto none = PrefetchedSelect(*db_, OwnerStatement(3));
    // Three answers were served without a single statement being run.
    EXPECT_EQ(db_->StatementCount(), before);
    EXPECT_EQ(Amounts(*first), (std::vector<double>{10.50, 20.25}));
    EXPECT_EQ(Amounts(*second), (std::vector<double>{7.00}));
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_EQ(first->FieldNames(),
              (QStringList{QStringLiteral("OWNER_ID"), QStringLiteral("SEQ"), QStringLiteral("AMOUNT")}));
}

TEST_F(ReadAhead, AnAnswerIsGivenOnceSoRowsChangedAfterwardsAreReadAgain)
{
    TRowPrefetch prefetch;
    KeepOwners();
    EXPECT_EQ(Amounts(*PrefetchedSelect(*db_, OwnerStatement(1))), (std::vector<double>{10.50, 20.25}));
    ChangeFirstItem();
    const qint64 before = db_->StatementCount();
    EXPECT_EQ(Amounts(*PrefetchedSelect(*db_, OwnerStatement(1))), (std::vector<double>{99.00, 20.25}));
    // The answer for owner 1 was already used up, so this read ran exactly one statement and saw
    // the update.
    EXPECT_EQ(db_->StatementCount(), before + 1);
}

TEST_F(ReadAhead, SharedAnswersServeEveryReadOfTheOperation)
{
    TRowPrefetch prefetch;
    KeepOwners(TRowPrefetch::Use::Shared);
    const qint64 before = db_->StatementCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Amounts(*PrefetchedSelect(*db_, OwnerStatement(2))), (std::vector<double>{7.00}));
    EXPECT_EQ(db_->StatementCount(), before);
}

TEST_F(ReadAhead, NothingIsKeptWithoutAnOpenPrefetchNorAfterItCloses)
{
    // With no TRowPrefetch alive, Keep discards the rows, so the read below sees 99.
    KeepOwners(); // no scope: dropped
    ChangeFirstItem();
    EXPECT_EQ(Amounts(*PrefetchedSelect(*db_, OwnerStatement(1))), (std::vector<double>{99.00, 20.25}));
    {
        TRowPrefetch prefetch;
        KeepOwners();
    }
    db_->Execute(QStringLiteral("DELETE FROM T_ITEM WHERE OWNER_ID = 2"));
    // The prefetch closed before the delete, so none of its rows for owner 2 remain, and the read
    // finds nothing.
    EXPECT_TRUE(PrefetchedSelect(*db_, OwnerStatement(2))->IsEmpty());
}

} // namespace
