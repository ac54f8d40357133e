// Whether a bond already holds a complement month: the add-competence dialog
// refuses the same kind, year and month twice.
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unComplementoSaldo.h"

namespace {

using namespace builders;

// Works on the emptied index tables and the db_ connection of EmptyIndexTables; only the employer,
// the bond and one complement row are added.
class ComplementMonth : public EmptyIndexTables {};

TEST_F(ComplementMonth, AMonthIsRegisteredOnlyForItsBondKindYearAndMonth)
{
    InsertEmployer(*db_);
    TTrabalhador w;
    FillWorker(w);
    {
        TransactionGuard guard(*db_);
        ASSERT_TRUE(w.Insert());
        guard.Commit();
    }
    const TBondKey key = w.Bond().Key();
    // One complement row written straight to the table: kind 2, competence 2/2023 with the month
    // stored as 2, remuneration 2000 and deposit 160.
    db_->Execute(key.InsertStatement(QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO"),
                                     {QStringLiteral("NU_COMPLEMENTO"), QStringLiteral("AA_COMPETENCIA"),
                                      QStringLiteral("MM_COMPETENCIA"), QStringLiteral("VR_REMUNERACAO"),
                                      QStringLiteral("VR_DEPOSITO")},
                                     {QStringLiteral("2"), QStringLiteral("2023"), QStringLiteral("2"),
                                      QStringLiteral("2000"), QStringLiteral("160")}));
    struct Case {
        const char* kind;
        const char* year;
        const char* month;
        bool registered;
    };
    // The first case matches the stored row, with the month written 02 against the stored 2. Each
    // other case changes only the kind, the year or the month.
    for (const Case& c : {Case{"2", "2023", "02", true}, Case{"1", "2023", "02", false}, Case{"2", "2022", "02", false},
                          Case{"2", "2023", "03", false}}) {
        TComplementoSaldo month;
        month.key = key;
        month.kind = QString::fromLatin1(c.kind);
        month.year = QString::fromLatin1(c.year);
        month.month = QString::fromLatin1(c.month);
        EXPECT_EQ(month.MonthRegistered(), c.registered) << c.kind << " " << c.year << " " << c.month;
    }
    // Same kind, year and month under another PIS, so the lookup must fail: it is bounded by the
    // whole bond key.
    TComplementoSaldo other;
    other.key = key;
    other.key.pis = kOtherPis;
    other.kind = QStringLiteral("2");
    other.year = QStringLiteral("2023");
    other.month = QStringLiteral("02");
    EXPECT_FALSE(other.MonthRegistered());
}

} // namespace
