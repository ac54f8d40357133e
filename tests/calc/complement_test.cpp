// Balance complements: the deposit of a declared month through the rate
// table, the old currencies and the JAM of the pro-rata edital in force; the
// months stored, recomputed and summed into the termination data; their
// checks; and the fine of a bond computed on its balance plus complements.
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unComplementoSaldo.h"
#include "calc/unTCalculo.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <functional>

namespace {

using namespace builders;

// A bond held in memory: category 1, option in 2015 (the JAM column of
// options from 23/09/1971), terminated on 05/03/2024.
void FillBond(TVinculo& b, int category = 1)
{
    b.SetLoadRelated(false);
    b.employerType = 1;
    b.employerInscription = kCnpj;
    b.pis = kPis;
    b.category = category;
    // Admission and option fall on the same day. In Checks, the option month 03/2015 is the lower
    // bound of a competence and the termination month 03/2024 the upper one.
    b.admission = b.optionDate = D(2015, 3, 2);
    b.movementDate = D(2024, 3, 5);
    // A movement code that CheckComplementAllowed accepts; the term-end case of
    // RefusedWithADissidioOrATermEnd replaces it with "i3 ".
    b.movementCode = QStringLiteral("I1");
}

// Keeps the program-wide pro-rata edital and payment date null around each test, so no JAM is
// added unless a test sets an edital itself.
class Complements : public EmptyIndexTables {
protected:
    void SetUp() override
    {
        EmptyIndexTables::SetUp();
        global::SetProRataEditalDate(TDateTime::Null());
        global::SetPaymentDate(TDateTime::Null());
    }
    // Reset again after the test, because these are program globals and would otherwise reach the
    // tests that follow.
    void TearDown() override
    {
        global::SetProRataEditalDate(TDateTime::Null());
        global::SetPaymentDate(TDateTime::Null());
    }

    // Writes one simplified-index row whose JAM factor sits in the column for options after
    // 09/1971. The factor is written with nine decimals, so 0.0125 becomes 0.012500000.
    void Jam(TDateTime edital, TDateTime competence, double factor)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                                    "DT_COMPETENCIA_SIMPLIFICADO, IN_JAM_OPCAO_MAIOR_0971) VALUES (%1, %2, %3)")
                         .arg(SqlDate(edital), SqlDate(competence), QString::number(factor, 'f', 9)));
    }

    // Saves the standard worker's bond (RegisterBuilders) after the change.
    TBondKey SaveBond(const std::function<void(TTrabalhador&)>& change = {}, qint64 pis = kPis)
    {
        // The employer is inserted only into a database that has none, so several bonds can be
        // saved in one test without a second employer row.
        if (One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")) == QStringLiteral("0"))
            InsertEmployer(*db_);
        TTrabalhador w;
        FillWorker(w, pis);
        if (change)
            change(w);
        // Committed so the bond's rows are in place for TComplementoSaldo, which looks them up by
        // key.
        TransactionGuard guard(*db_);
        w.Insert();
        guard.Commit();
        return w.Bond().Key();
    }

    // Adds a month to a saved bond; the deposit it stored.
    double Add(const TBondKey& key, const char* kind, const char* year, const char* month, double remuneration)
    {
        TComplementoSaldo c;
        c.key = key;
        c.kind = QString::fromLatin1(kind);
        c.year = QString::fromLatin1(year);
        c.month = QString::fromLatin1(month);
        c.remuneration = remuneration;
        // On a refusal the message code is shown, and the deposit field is returned anyway.
        EXPECT_TRUE(c.AddComplement()) << c.MessageCode().toStdString();
        return c.deposit;
    }

    // Lists the stored months as "kind MM/YYYY deposit", ordered by kind, year and month and
    // joined with "; ", for example "1 05/2023 80.00".
    QString Deposits(const TBondKey& key)
    {
        auto rows =
            db_->Select(QStringLiteral("SELECT NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, VR_DEPOSITO FROM "
                                       "QDVTBG07_COMPLEMENTO_SALDO WHERE ") +
                        key.Where() + QStringLiteral(" ORDER BY 1, 2, 3"));
        QStringList out;
        for (rows->First(); !rows->Eof(); rows->Next())
            out << QStringLiteral("%1 %2/%3 %4")
                       .arg(rows->Fields(0).AsString(), PadLeftZeros(rows->Fields(2).AsString(), 2),
                            rows->Fields(1).AsString(), FormatPlainAmount(rows->Fields(3).AsFloat()));
        return out.join(QStringLiteral("; "));
    }

    // The termination row's complement total as text, with a NULL total reading -1. A total of
    // 0.00 therefore shows the column was set to zero rather than cleared.
    QString Total(const TBondKey& key)
    {
        return One(*db_, QStringLiteral("SELECT COALESCE(VR_DEPOSITO_CMPLO_SALDO, -1) || '' FROM "
                                        "QDVTBG06_INFORMACAO_RESCISAO WHERE ") +
                             key.Where());
    }
};

// The deposit of one month, worked out by hand from the rate table (8 % for
// category 1 since 1967; category 4 2 % from 01/1998 and 8 % from 02/2003)
// and the four currency divisions, without JAM (no pro-rata edital).
TEST_F(Complements, DepositThroughTheOldCurrencies)
{
    // The remuneration declared for the month, and the deposit expected after the category's rate
    // and the currency divisions.
    const struct {
        int category;
        const char* year;
        const char* month;
        double remuneration;
        double deposit;
    } cases[] = {
        {1, "2010", "03", 1000.00, 80.00},
        // 80000.00 -> 80.00 -> 0.08 -> 0.00 -> 0.00
        {1, "1985", "12", 1000000.00, 0.00},
        // The last cruzeiro month divides four times, the first cruzado
        // month three: 80000000.00 -> 80000.00 -> 80.00 -> (0.08 ->) 0.02 / 0.00.
        {1, "1986", "02", 1000000000.00, 0.00},
        {1, "1986", "03", 1000000000.00, 0.02},
        // 12/1988: /1000, /1000, /2750: 80000 -> 80 -> 0.08 -> 0.00;
        // 01/1989: /1000, /2750: 80000 -> 80 -> 0.02.
        {1, "1988", "12", 1000000.00, 0.00},
        {1, "1989", "01", 1000000.00, 0.02},
        // 07/1993: 80000 -> 80 -> 0.02; 08/1993: 80000 / 2750 = 29.0909.
        {1, "1993", "07", 1000000.00, 0.02},
        {1, "1993", "08", 1000000.00, 29.09},
        // The real: 06/1994 still divides by 2750, 07/1994 no more.
        {1, "1994", "06", 1000.00, 0.02},
        {1, "1994", "07", 1000.00, 80.00},
        // 1234.56 x 8 / 100 = 98.7648
        {1, "2023", "05", 1234.56, 98.76},
        {4, "2003", "01", 1000.00, 20.00},
        {4, "2003", "02", 1000.00, 80.00},
        {4, "1997", "12", 1000.00, 0.00},  // before the category's first rate
    };
    // Each case prices a fresh bond held only in memory: SetOwnerBond points the complement at it,
    // and no bond rows are saved.
    for (const auto& c : cases) {
        TVinculo bond;
        FillBond(bond, c.category);
        TComplementoSaldo complement;
        complement.SetOwnerBond(&bond);
        complement.year = QString::fromLatin1(c.year);
        complement.month = QString::fromLatin1(c.month);
        complement.remuneration = c.remuneration;
        // The cents are truncated, not rounded: for 07/1993, 80 / 2750 = 0.029 is expected as
        // 0.02, not 0.03.
        EXPECT_DOUBLE_EQ(complement.ComplementDeposit(), c.deposit)
            << "category " << c.category << ", " << c.month << "/" << c.year;
    }
}

// The JAM of the pro-rata edital in force (01/11/2026): due once day 10 of
// the month after the competence is on or before 01/12/2026, and computed on
// the deposit before the currency divisions.
TEST_F(Complements, JamOfTheProRataEditalInForce)
{
    // Rows exist for 10/2026 and 11/2026 (0.0125), 09/2026 (0) and 12/1985, but none for 08/2026.
    // 11/2026 has a row yet gets no JAM, so its due date, not the table, leaves it out.
    const TDateTime edital = D(2026, 11, 1);
    global::SetProRataEditalDate(edital);
    Jam(edital, D(2026, 10, 1), 0.0125);
    Jam(edital, D(2026, 11, 1), 0.0125);
    Jam(edital, D(2026, 9, 1), 0);
    Jam(edital, D(1985, 12, 1), 0.000002);
    const struct {
        const char* what;
        const char* year;
        const char* month;
        double remuneration;
        double deposit;
        int findings;
    } cases[] = {
        {"10/2026: due 10/11/2026", "2026", "10", 1000.00, 81.00, 0},   // 80.00 + 80 x 0.0125
        {"11/2026: due 10/12/2026, after the edital's month", "2026", "11", 1000.00, 80.00, 0},
        {"09/2026 with a factor of 0", "2026", "09", 1000.00, 80.00, 0},
        {"08/2026 without a row", "2026", "08", 1000.00, 80.00, 1},     // finding 372, nothing added
        {"12/1985 on the deposit before the divisions", "1985", "12", 1000000.00, 0.16, 0},  // 80000 x 0.000002
    };
    for (const auto& c : cases) {
        // Cleared per case, so the count checked belongs to that case alone; only the month
        // without an index row adds a finding.
        findings_.Clear();
        TVinculo bond;
        FillBond(bond);
        TComplementoSaldo complement;
        complement.SetOwnerBond(&bond);
        complement.year = QString::fromLatin1(c.year);
        complement.month = QString::fromLatin1(c.month);
        complement.remuneration = c.remuneration;
        EXPECT_DOUBLE_EQ(complement.ComplementDeposit(), c.deposit) << c.what;
        ASSERT_EQ(findings_.Findings().size(), c.findings) << c.what;
        if (c.findings) {
            EXPECT_EQ(findings_.Findings()[0].message, 372) << c.what;
        }
    }

    // An option before 1967 has no JAM column: nothing is added.
    TVinculo old;
    FillBond(old);
    // 02/05/1966 is before 1967, so even with the 10/2026 row of 0.0125 present, the deposit stays
    // 80.00.
    old.optionDate = D(1966, 5, 2);
    TComplementoSaldo complement;
    complement.SetOwnerBond(&old);
    complement.year = QStringLiteral("2026");
    complement.month = QStringLiteral("10");
    complement.remuneration = 1000;
    EXPECT_DOUBLE_EQ(complement.ComplementDeposit(), 80.00);
}

TEST_F(Complements, NoDepositForAMonthThatIsNoMonth)
{
    TVinculo bond;
    FillBond(bond);
    TComplementoSaldo complement;
    complement.SetOwnerBond(&bond);
    complement.remuneration = 1000;
    // Month 13, month 00 and an empty year each return -1.0 instead of a deposit.
    for (const auto& [year, month] : {std::pair{"2020", "13"}, std::pair{"2020", "00"}, std::pair{"", "05"}}) {
        complement.year = QString::fromLatin1(year);
        complement.month = QString::fromLatin1(month);
        EXPECT_EQ(complement.ComplementDeposit(), -1.0) << month << "/" << year;
    }
}

// The delivered sample tables: the program-wide pro-rata edital is the first
// of the four (01/11/2026), whose JAM for 03/2010 (200 months, option after
// 09/1971) is 1.003^200 - 1 = 0.820482901: 80.00 + trunc(80 x 0.820482901)
// = 80.00 + 65.63. The later editais would give 66.07 (12/2026), 66.51
// (01/2027) and 66.95 (02/2027).
TEST(ComplementsOnSampleTables, JamAtTheFirstProRataEdital)
{
    // Uses the sample tables of a TestHome instead of the emptied ones, and reads the edital from
    // them rather than setting it.
    TestHome home;
    home.Connect();
    global::LoadProRataEditalDate();
    ASSERT_EQ(global::ProRataEditalDate(), D(2026, 11, 1));
    TVinculo bond;
    FillBond(bond);
    TComplementoSaldo complement;
    complement.SetOwnerBond(&bond);
    complement.year = QStringLiteral("2010");
    complement.month = QStringLiteral("03");
    complement.remuneration = 1000;
    EXPECT_DOUBLE_EQ(complement.ComplementDeposit(), 145.63);
    // Cleared here because this test has no fixture TearDown to reset the global.
    global::SetProRataEditalDate(TDateTime::Null());
}

TEST_F(Complements, MonthsStoredListedAndSummedIntoTheTerminationData)
{
    const TBondKey key = SaveBond();
    TComplementoSaldo complement;
    complement.key = key;
    // A saved bond with no months yet.
    EXPECT_FALSE(complement.HasComplements());
    // Without complements the bond still comes back, with empty months.
    ASSERT_TRUE(complement.LoadComplements());
    EXPECT_EQ(complement.RecordCount(), 1);
    EXPECT_EQ(complement.kind, QString());
    EXPECT_EQ(complement.year, QString());

    // 8 % each with no edital: 1000 gives 80.00, 1500 gives 120.00 and 2000 gives 160.00.
    EXPECT_EQ(Add(key, "1", "2023", "05", 1000.00), 80.00);
    EXPECT_EQ(Add(key, "2", "2023", "06", 1500.00), 120.00);
    EXPECT_EQ(Add(key, "1", "2023", "01", 2000.00), 160.00);
    EXPECT_TRUE(complement.HasComplements());

    ASSERT_TRUE(complement.LoadComplements());
    QStringList listed;
    for (complement.First(); !complement.Eof(); complement.Next())
        listed << complement.kind + QLatin1Char(' ') + complement.month + QLatin1Char('/') + complement.year;
    // Months come back ordered by kind, then year and month, so 01/2023 precedes 05/2023 although
    // it was added last.
    EXPECT_EQ(listed.join(QStringLiteral(", ")), QStringLiteral("1 01/2023, 1 05/2023, 2 06/2023"));

    complement.kind = QStringLiteral("1");
    // Only kind 1 is loaded: 01/2023 with 160.00, then 05/2023. The cursor starts on the first.
    ASSERT_TRUE(complement.LoadComplementsOfKind());
    EXPECT_EQ(complement.RecordCount(), 2);
    EXPECT_EQ(complement.month, QStringLiteral("01"));
    EXPECT_EQ(complement.deposit, 160.00);

    // The total takes every kind: 160.00 + 80.00 + 120.00 = 360.00.
    ASSERT_TRUE(complement.UpdateBondTotal());
    EXPECT_EQ(Total(key), QStringLiteral("360.00"));

    // One month out, the total follows.
    complement.kind = QStringLiteral("1");
    complement.year = QStringLiteral("2023");
    complement.month = QStringLiteral("05");
    // With false, only the month named by kind, year and month is removed, so the total becomes
    // 360.00 - 80.00 = 280.00.
    EXPECT_TRUE(complement.RemoveComplements(false, true));
    EXPECT_EQ(Deposits(key), QStringLiteral("1 01/2023 160.00; 2 06/2023 120.00"));
    EXPECT_EQ(Total(key), QStringLiteral("280.00"));

    // With true, every month of the bond is removed, and the total becomes 0.00 rather than NULL.
    EXPECT_TRUE(complement.RemoveComplements(true, true));
    EXPECT_FALSE(complement.HasComplements());
    EXPECT_EQ(Total(key), QStringLiteral("0.00"));
}

TEST_F(Complements, AMonthWithoutADepositIsNotStored)
{
    const TBondKey key = SaveBond();
    TComplementoSaldo complement;
    complement.key = key;
    complement.kind = QStringLiteral("1");
    complement.year = QStringLiteral("2023");
    complement.month = QStringLiteral("05");
    // A negative remuneration and month 13 are both refused with 0372.
    complement.remuneration = -100;
    EXPECT_FALSE(complement.AddComplement());
    EXPECT_EQ(complement.MessageCode(), QStringLiteral("0372"));
    complement.month = QStringLiteral("13");
    complement.remuneration = 100;
    EXPECT_FALSE(complement.AddComplement());
    EXPECT_EQ(complement.MessageCode(), QStringLiteral("0372"));
    // The same month twice is a database refusal.
    complement.month = QStringLiteral("05");
    // Valid now: 100 x 8 % = 8.00 is stored, and the repeat collides with that row.
    EXPECT_TRUE(complement.AddComplement());
    EXPECT_FALSE(complement.AddComplement());
    EXPECT_EQ(complement.MessageCode(), QStringLiteral("0144"));
    // Only the first add of 05/2023 is in the table.
    EXPECT_EQ(Deposits(key), QStringLiteral("1 05/2023 8.00"));
}

// Withdrawing a closing recomputes the months of the bonds outside a closed
// movement at the edital in force and rewrites every total; a closed bond
// keeps the deposits its guide was made with.
TEST_F(Complements, RecomputedAtTheEditalInForceExceptClosedBonds)
{
    // Three bonds of one employer: open keeps the state it was saved with, marked gets state 1 and
    // closed gets state 2.
    const TBondKey open = SaveBond();
    const TBondKey marked = SaveBond({}, kOtherPis);
    const TBondKey closed = SaveBond({}, 30000000002LL);
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE ") +
                 marked.Where());
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE ") +
                 closed.Where());
    for (const TBondKey& k : {open, marked, closed})
        EXPECT_EQ(Add(k, "1", "2026", "10", 1000.00), 80.00) << "no edital yet: no JAM";

    const TDateTime edital = D(2026, 11, 1);
    global::SetProRataEditalDate(edital);
    Jam(edital, D(2026, 10, 1), 0.0125);
    TComplementoSaldo complement;
    // Limited to kOtherPis, only the marked bond is repriced: 80 + 80 x 0.0125 = 81.00, so state 1
    // does not stop a recompute.
    ASSERT_TRUE(complement.RecomputeAll(std::nullopt, kOtherPis)) << complement.MessageCode().toStdString();
    EXPECT_EQ(Deposits(open), QStringLiteral("1 10/2026 80.00")) << "another PIS";
    EXPECT_EQ(Deposits(marked), QStringLiteral("1 10/2026 81.00"));

    // Limited to employer 1/kCnpj, the open bond follows at 81.00, while state 2 keeps the closed
    // bond at 80.00.
    ASSERT_TRUE(complement.RecomputeAll(std::pair{1, kCnpj}, std::nullopt));
    EXPECT_EQ(Deposits(open), QStringLiteral("1 10/2026 81.00"));
    EXPECT_EQ(Deposits(closed), QStringLiteral("1 10/2026 80.00")) << "closed in a movement";

    // Without filters, every bond's total is rewritten from its stored months, the closed bond's
    // included.
    ASSERT_TRUE(complement.UpdateTotals(std::nullopt, std::nullopt));
    EXPECT_EQ(Total(open), QStringLiteral("81.00"));
    EXPECT_EQ(Total(marked), QStringLiteral("81.00"));
    EXPECT_EQ(Total(closed), QStringLiteral("80.00"));

    // Restricted to one bond, the others keep their totals.
    db_->Execute(QStringLiteral("UPDATE QDVTBG07_COMPLEMENTO_SALDO SET VR_DEPOSITO = 10"));
    // Filtered by employer and the marked bond's key, only that bond's total changes.
    ASSERT_TRUE(complement.UpdateTotals(std::pair{1, kCnpj}, marked));
    EXPECT_EQ(Total(marked), QStringLiteral("10.00"));
    EXPECT_EQ(Total(open), QStringLiteral("81.00"));
}

TEST_F(Complements, RecomputeAllKeepsAMonthItCannotPrice)
{
    const TBondKey key = SaveBond();
    EXPECT_EQ(Add(key, "1", "2023", "05", 1000.00), 80.00);
    EXPECT_EQ(Add(key, "2", "2023", "06", 1000.00), 80.00);
    // A remuneration that turned negative cannot be priced: that month stays
    // as it was, the others are recomputed.
    db_->Execute(QStringLiteral("UPDATE QDVTBG07_COMPLEMENTO_SALDO SET VR_REMUNERACAO = -5 WHERE NU_COMPLEMENTO = 1"));
    db_->Execute(
        QStringLiteral("UPDATE QDVTBG07_COMPLEMENTO_SALDO SET VR_REMUNERACAO = 2000 WHERE NU_COMPLEMENTO = 2"));
    TComplementoSaldo complement;
    // Returns false with 0372 even though the second month is still repriced: 2000 x 8 % = 160.00.
    EXPECT_FALSE(complement.RecomputeAll(std::nullopt, std::nullopt));
    EXPECT_EQ(complement.MessageCode(), QStringLiteral("0372"));
    EXPECT_EQ(Deposits(key), QStringLiteral("1 05/2023 80.00; 2 06/2023 160.00"));
}

TEST_F(Complements, Checks)
{
    // The competence, the remuneration, whether an empty 0000/00 competence is accepted, and the
    // code each check is expected to leave, empty for a pass.
    const struct {
        const char* year;
        const char* month;
        double remuneration;
        bool allowEmpty;
        const char* competenceCode;
        const char* remunerationCode;
    } cases[] = {
        {"2020", "05", 100, false, "", ""},
        {"2020", "13", 100, false, "0034", ""},
        {"2020", "00", 100, false, "0034", ""},
        {"202", "05", 100, false, "0034", ""},
        {"20a0", "05", 100, false, "0034", ""},
        {"1966", "05", 100, false, "0102", ""},
        // The option (02/03/2015) and termination (05/03/2024) months bound it.
        {"2015", "02", 100, false, "0395", ""},
        {"2015", "03", 100, false, "", ""},
        {"2024", "03", 100, false, "", ""},
        {"2024", "04", 100, false, "0411", ""},
        {"", "05", 100, false, "", ""},
        {"0000", "00", 100, true, "", "0355"},
        {"0000", "00", 100, false, "0034", "0355"},
        {"0000", "00", 0, true, "", ""},
        {"2020", "05", 0, false, "", "0356"},
        {"2020", "", 0, false, "", "0356"},
    };
    TVinculo bond;
    FillBond(bond);
    for (const auto& c : cases) {
        TComplementoSaldo complement;
        complement.SetOwnerBond(&bond);
        complement.year = QString::fromLatin1(c.year);
        complement.month = QString::fromLatin1(c.month);
        complement.remuneration = c.remuneration;
        // The competence check passes exactly when no code is expected. CheckRemuneration then
        // sets the code afresh, so a passing remuneration leaves it empty even after a failed
        // competence.
        EXPECT_EQ(complement.CheckComplementCompetence(c.allowEmpty), QString::fromLatin1(c.competenceCode).isEmpty())
            << c.month << "/" << c.year;
        EXPECT_EQ(complement.MessageCode(), QString::fromLatin1(c.competenceCode)) << c.month << "/" << c.year;
        // 0000/00 with a remuneration fails with 0355, and a real month with zero fails with 0356;
        // 0000/00 with zero passes.
        complement.CheckRemuneration();
        EXPECT_EQ(complement.MessageCode(), QString::fromLatin1(c.remunerationCode))
            << c.month << "/" << c.year << " " << c.remuneration;
    }
}

TEST_F(Complements, RefusedWithADissidioOrATermEnd)
{
    const struct {
        const char* what;
        std::function<void(TVinculo&)> change;
        bool allowed;
    } cases[] = {
        {"dismissal", {}, true},
        {"dissídio", [](TVinculo& b) { b.Termination().dissidioDate = D(2024, 6, 10); }, false},
        {"term end", [](TVinculo& b) { b.movementCode = QStringLiteral("i3 "); }, false},
    };
    for (const auto& c : cases) {
        TVinculo bond;
        FillBond(bond);
        if (c.change)
            c.change(bond);
        TComplementoSaldo complement;
        complement.SetOwnerBond(&bond);
        EXPECT_EQ(complement.CheckComplementAllowed(), c.allowed) << c.what;
        EXPECT_EQ(complement.MessageCode(), c.allowed ? QString() : QStringLiteral("0489")) << c.what;
    }
}

// The fine is computed on the balance plus the complements: the months are
// stored, their total reaches the termination data and the calculation adds
// it to the fine balance after the balance's own JAM. Paid on 14/03/2024
// every part is on time; parts 1 to 3 accrue 3 x 240.00 = 720.00.
TEST_F(Complements, FineOnBalancePlusComplements)
{
    // fineBase is the balance, its JAM, the complements and the three parts; fineDeposit is 40 %
    // of it; storedBalanceJam is the balance JAM written to the termination row.
    const struct {
        const char* what;
        std::function<void(TTrabalhador&)> change;
        bool bankAccount;
        double fineBase;
        double fineDeposit;
        const char* storedBalanceJam;
    } cases[] = {
        // 1000.00 + 360.00 + 720.00 = 2080.00; 40 % = 832.00
        {"employer's balance",
         [](TTrabalhador& w) {
             w.Bond().Termination().balance = 1000;
             w.Bond().Termination().balanceOrigin = QStringLiteral("E");
         },
         false, 2080.00, 832.00, "0.00"},
        // The bank's balance earns JAM since its last credit (10/10/2023, index
        // of 09/2023 at the edital 01/02/2024, 0.0123) on the balance alone:
        // 12.30, not 1360 x 0.0123 = 16.72. 1012.30 + 360.00 + 720.00 =
        // 2092.30; 40 % = 836.92.
        {"bank's balance",
         [](TTrabalhador& w) {
             w.Bond().Termination().balance = 1000;
             w.Bond().Termination().balanceOrigin = QStringLiteral("C");
         },
         true, 2092.30, 836.92, "12.30"},
        // No balance at all: the complements alone with the parts.
        {"complements only", {}, false, 1080.00, 432.00, "0.00"},
    };
    for (const auto& c : cases) {
        // Each case starts with no bond, account or complement. The employer is kept, so SaveBond
        // does not add it again.
        for (const char* t : {"QDVTBG07_COMPLEMENTO_SALDO", "QDVTBG10_CONTA_EMPREGADO_KAVO",
                              "QDVTBG06_INFORMACAO_RESCISAO", "QDVTBG04_VINCULO_EMPREGATICIO", "QDVTBG03_EMPREGADO"})
            db_->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const TBondKey key = SaveBond(c.change);
        // The bank's account holds a balance of 1000 with its last interest credit on 10/10/2023.
        // The simplified table is replaced by the one JAM row of this case.
        if (c.bankAccount) {
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_SITUACAO_CONTA_EMPREGADO, "
                                        "DT_CREDITO_JUROS, VR_SALDO_RESCISORIO) VALUES (1, %1, %2, 1, '2015-03-02', 0, "
                                        "'2023-10-10', 1000)")
                             .arg(QString::number(kCnpj), QString::number(kPis)));
            db_->Execute(QStringLiteral("DELETE FROM QDVTBT17_INDICE_SIMPLIFICADO"));
            Jam(D(2024, 2, 1), D(2023, 9, 1), 0.0123);
        }
        Add(key, "1", "2023", "01", 2000.00);  // 160.00
        Add(key, "1", "2023", "05", 1000.00);  // 80.00
        Add(key, "2", "2023", "06", 1500.00);  // 120.00
        TComplementoSaldo complement;
        complement.key = key;
        // The total must reach the termination data before the bond is loaded, because the
        // calculation takes it from there.
        ASSERT_TRUE(complement.UpdateBondTotal());

        TVinculo bond;
        // Loaded back from the database so the termination data carries the stored total.
        ASSERT_TRUE(bond.LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission));
        global::SetPaymentDate(D(2024, 3, 14));
        TCalculo calculator;
        // A negative result is a failure, and LastErrorCode is shown with it.
        ASSERT_GE(calculator.Calculate(bond), 0) << c.what << ": " << calculator.LastErrorCode();
        EXPECT_DOUBLE_EQ(calculator.FineBase(), c.fineBase) << c.what;
        // Parts()[3] is the fine part: 2080.00 x 40 % = 832.00 for the employer's balance.
        EXPECT_EQ(calculator.Parts()[3].deposit, c.fineDeposit) << c.what;
        // Only one termination row is left, so the query needs no key. The complement total is
        // 360.00 in every case.
        EXPECT_EQ(
            One(*db_, QStringLiteral("SELECT VR_DEPOSITO_MULTA_RESCISORIA || ' ' || VR_JAM_SALDO_RESCISORIO || ' ' "
                                     "|| VR_DEPOSITO_CMPLO_SALDO FROM QDVTBG06_INFORMACAO_RESCISAO")),
            FormatPlainAmount(c.fineDeposit) + QLatin1Char(' ') + QLatin1String(c.storedBalanceJam) +
                QStringLiteral(" 360.00"))
            << c.what;
    }
}

// A dissídio's amount is the whole fine balance: complements stored before
// the dissídio was given do not add to it.
TEST_F(Complements, DissidioFineLeavesTheComplementsOut)
{
    // A dissídio of 500, with the remunerations and notice at zero so the parts add nothing to the
    // base.
    const TBondKey key = SaveBond([](TTrabalhador& w) {
        TRescisao& t = w.Bond().Termination();
        t.dissidioDate = D(2024, 6, 10);
        t.dissidioValue = 500;
        t.previousRemuneration = t.terminationRemuneration = t.noticeAmount = 0;
    });
    Add(key, "1", "2023", "05", 1000.00);
    TComplementoSaldo complement;
    complement.key = key;
    ASSERT_TRUE(complement.UpdateBondTotal());
    // The month is stored and totalled (1000 x 8 % = 80.00), yet it stays out of the fine base
    // below.
    EXPECT_EQ(Total(key), QStringLiteral("80.00"));
    TVinculo bond;
    ASSERT_TRUE(bond.LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission));
    global::SetPaymentDate(D(2024, 7, 4));
    TCalculo calculator;
    ASSERT_GE(calculator.Calculate(bond), 0) << calculator.LastErrorCode();
    EXPECT_EQ(calculator.FineBase(), 500.00);
    // 500.00 x 40 % = 200.00, not 580.00 x 40 % = 232.00.
    EXPECT_EQ(calculator.Parts()[3].deposit, 200.00);
}

}  // namespace
