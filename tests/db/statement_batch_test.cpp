// Statements left waiting in a batch: they reach the engine together, never
// out of order with the statements around them, and go with a rollback.
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

class StatementBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        db_->Execute(QStringLiteral("CREATE TABLE T_ROW (ID INTEGER NOT NULL, NAME VARCHAR(40))"));
    }
    static QString Insert(int id, const QString& name = QStringLiteral("X"))
    {
        return QStringLiteral("INSERT INTO T_ROW (ID, NAME) VALUES (%1, '%2')").arg(id).arg(name);
    }
    int Rows(const QString& where = QStringLiteral("1 = 1"))
    {
        auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) FROM T_ROW WHERE ") + where);
        rows->First();
        return rows->Fields(0).AsInteger();
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(StatementBatch, WaitingStatementsRunBeforeTheNextStatementAsOne)
{
    TransactionGuard transaction(*db_);
    TStatementBatch batch(*db_);
    const qint64 before = db_->StatementCount();
    for (int i = 1; i <= 5; ++i)
        db_->Queue(Insert(i, QStringLiteral("A; B"))); // a separator inside a text is only text
    EXPECT_EQ(db_->StatementCount(), before) << "nothing ran yet";
    // The select sees every waiting row: they ran first, in one block.
    EXPECT_EQ(Rows(QStringLiteral("NAME = 'A; B'")), 5);
    EXPECT_EQ(db_->StatementCount(), before + 2);
    // A later update applies to rows added before it, in the order written.
    db_->Queue(Insert(6));
    db_->Execute(QStringLiteral("UPDATE T_ROW SET NAME = 'Z' WHERE ID = 6"));
    EXPECT_EQ(Rows(QStringLiteral("NAME = 'Z'")), 1);
    transaction.Commit();
    EXPECT_EQ(Rows(), 6);
}

TEST_F(StatementBatch, TheCommitRunsWhatWaitsAndARollbackDropsIt)
{
    {
        TransactionGuard transaction(*db_);
        TStatementBatch batch(*db_);
        db_->Queue(Insert(1));
        db_->Queue(Insert(2));
        transaction.Commit();
    }
    EXPECT_EQ(Rows(), 2);
    {
        TransactionGuard transaction(*db_);
        TStatementBatch batch(*db_);
        db_->Queue(Insert(3));
    } // rolled back
    EXPECT_EQ(Rows(), 2);
}

TEST_F(StatementBatch, ABlockFillsUpAndRunsOnItsOwn)
{
    TransactionGuard transaction(*db_);
    TStatementBatch batch(*db_);
    const qint64 before = db_->StatementCount();
    for (int i = 1; i <= 60; ++i)
        db_->Queue(Insert(i));
    EXPECT_EQ(db_->StatementCount(), before + 2) << "two full blocks of 25 ran, ten rows wait";
    transaction.Commit();
    EXPECT_EQ(Rows(), 60);
}

TEST_F(StatementBatch, WithoutABatchOrATransactionAStatementRunsAtOnce)
{
    db_->Queue(Insert(1));
    EXPECT_EQ(Rows(), 1);
    TStatementBatch batch(*db_);
    db_->Queue(Insert(2)); // no transaction: it commits on its own
    EXPECT_EQ(Rows(), 2);
}

TEST_F(StatementBatch, AFailingStatementInABlockFailsTheStatementThatRanIt)
{
    TransactionGuard transaction(*db_);
    TStatementBatch batch(*db_);
    db_->Queue(Insert(1));
    db_->Queue(QStringLiteral("INSERT INTO T_ROW (ID) VALUES (NULL)"));
    EXPECT_THROW(Rows(), std::exception);
}

} // namespace
