// The business-object base: cursor, Locate, FieldExists and the standard find.
#include "db/unFBUtils.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A minimal business object over three rows (ID, NAME).
class Probe : public TNegocio {
public:
    // Initialize runs from the constructor, so both clauses are set before any Find or LoadAll.
    Probe() { Initialize(); }
    void Initialize() override
    {
        id = 0;
        name.clear();
        // The trailing space lets fromClause_ follow directly when the two clauses are joined.
        selectClause_ = QStringLiteral("SELECT ID, NAME ");
        fromClause_ = QStringLiteral("FROM T_PROBE P");
    }
    void Clear() override
    {
        // Counts the calls, so a test can see when the base class clears the object.
        ++clears;
        id = 0;
        name.clear();
    }
    void LoadFromRecord() override
    {
        // The base's load runs before the two fields are copied from the current row.
        TNegocio::LoadFromRecord();
        id = Field(QStringLiteral("ID")).AsInteger();
        name = Field(QStringLiteral("NAME")).AsString();
    }
    bool Find(int key) { return FindWhere(QStringLiteral("WHERE ID = %1").arg(key)); }
    void LoadAll() { SetDataSet(Db().Select(selectClause_ + fromClause_ + QStringLiteral(" ORDER BY ID"))); }

    int id = 0;
    QString name;
    int clears = 0;
};

class NegocioBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIbxUtils& db = home_.Connect();
        db.Execute(QStringLiteral("CREATE TABLE T_PROBE (ID INTEGER, NAME VARCHAR(20))"));
        db.Execute(QStringLiteral("INSERT INTO T_PROBE VALUES (1, 'ANA')"));
        db.Execute(QStringLiteral("INSERT INTO T_PROBE VALUES (2, 'BIA')"));
        db.Execute(QStringLiteral("INSERT INTO T_PROBE VALUES (3, 'ANA')"));
    }
    TestHome home_;
};

TEST_F(NegocioBase, CursorOperationsWithoutAResultSetRaise)
{
    Probe p;
    // Each of these eight calls, made before any set is given, must throw ENegocio with the same
    // message. A call that returns instead counts as a failure.
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { p.First(); }, [&] { p.Next(); }, [&] { (void)p.Eof(); }, [&] { (void)p.RecordCount(); },
             [&] { (void)p.FieldExists(QStringLiteral("ID")); }, [&] { p.Locate(QStringLiteral("ID"), "1"); },
             [&] { (void)p.Field(QStringLiteral("ID")); }, [&] { (void)p.GetDataSet(); }}) {
        try {
            op();
            ADD_FAILURE() << "no exception";
        } catch (const ENegocio& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("DataSet não inicializado"));
        }
    }
}

TEST_F(NegocioBase, FirstOnAnEmptySetClearsAndLoadsNothing)
{
    Probe p;
    // 42 is a value left from earlier; First on a set with no rows must still clear it to 0.
    p.id = 42;
    p.SetDataSet(global::Database()->Select(QStringLiteral("SELECT ID, NAME FROM T_PROBE WHERE ID < 0")));
    p.First();
    EXPECT_EQ(p.id, 0);
    EXPECT_TRUE(p.Eof());
}

TEST_F(NegocioBase, WalksRowsInOrder)
{
    Probe p;
    p.LoadAll();
    EXPECT_EQ(p.RecordCount(), 3);
    QList<int> seen;
    for (p.First(); !p.Eof(); p.Next())
        seen << p.id;
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
}

TEST_F(NegocioBase, LocateStopsAtTheFirstMatchAndLoadsIt)
{
    Probe p;
    p.LoadAll();
    ASSERT_TRUE(p.Locate(QStringLiteral("NAME"), QStringLiteral("ANA")));
    EXPECT_EQ(p.id, 1);
    // RecNo counts from 0, so the first "ANA" row (ID 1) is row 0, not the later ANA with ID 3.
    EXPECT_EQ(p.GetDataSet()->RecNo(), 0);
    ASSERT_TRUE(p.Locate(QStringLiteral("ID"), QStringLiteral("3")));
    EXPECT_EQ(p.id, 3);
}

TEST_F(NegocioBase, LocateWithoutMatchKeepsTheAttributes)
{
    Probe p;
    p.LoadAll();
    p.First();
    p.Next();
    // Matching is case-sensitive: "ana" finds nothing, and the object keeps the values of row 2
    // that Next loaded.
    EXPECT_FALSE(p.Locate(QStringLiteral("NAME"), QStringLiteral("ana")));
    EXPECT_EQ(p.id, 2);
    EXPECT_EQ(p.name, QStringLiteral("BIA"));
}

TEST_F(NegocioBase, SetDataSetReleasesThePreviousSetWithoutLoadingTheNewOne)
{
    Probe p;
    p.LoadAll();
    p.First();
    const int clearsBefore = p.clears;
    p.SetDataSet(global::Database()->Select(QStringLiteral("SELECT ID, NAME FROM T_PROBE WHERE ID = 2")));
    // Replacing the set clears the object exactly once. id stays 0 because the new set's row is
    // not loaded until First.
    EXPECT_EQ(p.clears, clearsBefore + 1);
    EXPECT_EQ(p.id, 0) << "the new set's first row must not be loaded";
    EXPECT_EQ(p.RecordCount(), 1);
}

TEST_F(NegocioBase, FieldExistsIsCaseSensitive)
{
    Probe p;
    p.LoadAll();
    EXPECT_TRUE(p.FieldExists(QStringLiteral("NAME")));
    EXPECT_FALSE(p.FieldExists(QStringLiteral("Name")));
}

TEST_F(NegocioBase, FindLoadsByKeyAndTurnsDatabaseErrorsInto0144)
{
    Probe p;
    EXPECT_TRUE(p.Find(2));
    EXPECT_EQ(p.name, QStringLiteral("BIA"));
    EXPECT_TRUE(p.MessageCode().isEmpty());
    // Dropping the table makes the next Find fail in the database. It returns false, stores code
    // 0144 and leaves no transaction open.
    global::Database()->Execute(QStringLiteral("DROP TABLE T_PROBE"));
    EXPECT_FALSE(p.Find(2));
    EXPECT_EQ(p.MessageCode(), QStringLiteral("0144"));
    EXPECT_FALSE(global::Database()->InTransaction());
}

}  // namespace
