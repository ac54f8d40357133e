// The termination calculation: edital dates, due dates, the part amounts of
// the case table, and whole bonds computed and stored on a real database
// with index rows set up by each test.
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unTCalculo.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

namespace {

using namespace builders;

// Each test may set the process-wide payment date that the bond calculations depend on, so it is
// cleared before and after every test to keep one test's date from reaching the next; each helper
// inserts one row into an index table.
class Calculation : public EmptyIndexTables {
protected:
    void SetUp() override
    {
        EmptyIndexTables::SetUp();
        global::SetPaymentDate(TDateTime::Null());
    }
    void TearDown() override { global::SetPaymentDate(TDateTime::Null()); }

    // Inserts one termination-guide row: the edital, due date and payment date it matches, then
    // the deposit index and the fine index.
    void GuideIndex(TDateTime edital, TDateTime due, TDateTime payment, double index, double fine)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                                    "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA) VALUES "
                                    "(%1, %2, %3, %4, %5)")
                         .arg(SqlDate(edital), SqlDate(due), SqlDate(payment), SqlNumber(index), SqlNumber(fine)));
    }
    // Inserts one pro-rata row for an edital and a payment day, with the factors for the
    // competence month, for one month late and for two or more months late.
    void ProRata(TDateTime edital, TDateTime payment, double month, double one, double two)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                                    "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES (%1, %2, %3, %4, %5)")
                         .arg(SqlDate(edital), SqlDate(payment), SqlNumber(month), SqlNumber(one), SqlNumber(two)));
    }
    // Writes the JAM factor into the MAIOR_0971 column, the one read for the 2015 option of the
    // standard bond, with nine decimals so small factors keep their digits; both simplified
    // factors are 1, so a two-month-late pro-rata factor is multiplied by 1.
    void Jam(TDateTime edital, TDateTime competence, double factor)
    {
        db_->Execute(QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                                    "DT_COMPETENCIA_SIMPLIFICADO, IN_JAM_OPCAO_MAIOR_0971, IN_SMPLO_1_OPCAO_MAIOR_0971, "
                                    "IN_SMPLO_2_OPCAO_MAIOR_0971) VALUES (%1, %2, %3, 1, 1)")
                         .arg(SqlDate(edital), SqlDate(competence), QString::number(factor, 'f', 9)));
    }
    // Saves the standard bond (termination 05/03/2024, I1, category 1, three
    // remunerations of 3000.00) after the given changes and loads it back.
    std::unique_ptr<TVinculo> SavedBond(const std::function<void(TTrabalhador&)>& change = {})
    {
        // The employer row goes in first, then the worker with its bond and termination; the bond
        // is then loaded back by key, so each test calculates on what the database returns rather
        // than on the object it filled.
        InsertEmployer(*db_);
        TTrabalhador w;
        FillWorker(w);
        if (change)
            change(w);
        {
            TransactionGuard guard(*db_);
            w.Insert();
            guard.Commit();
        }
        auto bond = std::make_unique<TVinculo>();
        const TVinculo& b = w.Bond();
        bond->LoadByKey(b.employerType, b.employerInscription, b.pis, b.category, b.admission);
        return bond;
    }
};

// The edital month switches at day 10 in May and June 2023 (09/06 gives May, 10/06 gives June) and
// at day 21 from July 2023 on (20/07 is still June, 21/07 is July); a payment early in January
// falls in the December edital of the year before.
TEST_F(Calculation, EditalDateAroundTheChangesOf2023)
{
    const struct {
        TDateTime payment;
        TDateTime edital;
    } cases[] = {
        {D(2023, 6, 9), D(2023, 5, 1)},   {D(2023, 6, 10), D(2023, 6, 1)}, {D(2023, 7, 20), D(2023, 6, 1)},
        {D(2023, 7, 21), D(2023, 7, 1)},  {D(2023, 8, 20), D(2023, 7, 1)}, {D(2023, 5, 10), D(2023, 5, 1)},
        {D(2023, 5, 9), D(2023, 4, 1)},   {D(2024, 1, 21), D(2024, 1, 1)}, {D(2024, 1, 5), D(2023, 12, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCalculo::EditalDate(c.payment), c.edital) << c.payment.Format(QStringLiteral("dd/MM/yyyy")).toStdString();
}

TEST_F(Calculation, DueDatesByNoticeIndicator)
{
    TCalculo calculator;  // holds the delivered calendar
    const struct {
        const char* what;
        TDateTime termination;
        TDateTime dissidio;
        int notice;
        TDateTime payment;
        std::array<TDateTime, 4> due;
    } cases[] = {
        {"05/03/2024 worked notice", D(2024, 3, 5), TDateTime::Null(), 1, D(2024, 3, 21),
         {D(2024, 3, 15), D(2024, 3, 15), D(2024, 3, 15), D(2024, 3, 15)}},
        {"28/03/2024 worked notice", D(2024, 3, 28), TDateTime::Null(), 1, D(2024, 4, 21),
         {D(2024, 3, 20), D(2024, 4, 7), D(2024, 4, 7), D(2024, 4, 7)}},
        {"30/01/2024 indemnified notice", D(2024, 1, 30), TDateTime::Null(), 2, D(2024, 2, 21),
         {D(2024, 1, 19), D(2024, 2, 7), D(2024, 2, 7), D(2024, 2, 9)}},
        // Before 11/11/2017 the ten days end on a business day: 20/05/2017 is
        // a Saturday, so Friday 19/05.
        {"10/05/2017 worked notice", D(2017, 5, 10), TDateTime::Null(), 1, D(2017, 5, 21),
         {D(2017, 5, 5), D(2017, 5, 19), D(2017, 5, 19), D(2017, 5, 19)}},
        {"03/05/2017 worked notice, day 3", D(2017, 5, 3), TDateTime::Null(), 0, D(2017, 5, 21),
         {D(2017, 5, 4), D(2017, 5, 12), D(2017, 5, 12), D(2017, 5, 12)}},
        // A dissídio after the termination: day 7 of the following month,
        // back to a business day (07/07/2024 is a Sunday).
        {"dissídio 10/06/2024", D(2024, 3, 5), D(2024, 6, 10), 2, D(2024, 7, 21),
         {D(2024, 7, 5), D(2024, 7, 5), D(2024, 7, 5), D(2024, 7, 5)}},
    };
    // Each case yields four due dates, one per part. 28/03/2024 plus ten days is Sunday
    // 07/04/2024, which is kept as it is, while in the 2017 cases 03/05 plus ten is Saturday
    // 13/05, moved back to Friday 12/05.
    for (const auto& c : cases) {
        const auto due = TCalculo::DueDates(c.termination, c.dissidio, c.notice, c.payment);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(due[i], c.due[i]) << c.what << ", part " << i + 1 << ": "
                                        << due[i].Format(QStringLiteral("dd/MM/yyyy")).toStdString();
    }
}

// Builds the inputs of an on-time part, with its competence on the first of the termination month;
// for part 4, the fine, the amount goes into previousAccrued and the base stays 0, as the case
// table works the fine out from the accrued amount.
TPartInputs OnTime(int part, int category, double base, const char* contribution, TDateTime termination,
                   const char* code = "I1")
{
    TPartInputs in;
    in.part = part;
    in.category = category;
    in.base = part == 4 ? 0 : base;
    in.previousAccrued = part == 4 ? base : 0;
    in.contributionFlag = QString::fromLatin1(contribution);
    in.onTimeFlag = QStringLiteral("S");
    in.termination = termination;
    in.competence = D(termination.Year(), termination.Month(), 1);
    in.movementCode = QString::fromLatin1(code);
    return in;
}

// Rates worked out from the cases: category 1 deposits 8 % (80.00 of 1000.00) plus a 0.5 %
// contribution; category 7 deposits 2 %, so 1234.56 x 0.02 = 24.6912 truncates to 24.69; category
// 4 goes from 2 % for a January 2003 competence to 8 % from February 2003; the fine is 40 %, with
// a 10 % contribution in 2019 but none from 2020, 20 % for an agreement (I5) and nothing for a
// term end (I3).
TEST_F(Calculation, OnTimePartsByTheCaseTable)
{
    TCalculo calculator;
    const struct {
        const char* what;
        TPartInputs in;
        double deposit, contribution, accrued;
    } cases[] = {
        {"category 1 with contribution", OnTime(2, 1, 1000.00, "S", D(2024, 3, 5)), 80.00, 5.00, 80.00},
        {"category 7 without contribution", OnTime(2, 7, 1234.56, "N", D(2024, 3, 5)), 24.69, 0, 24.69},
        {"term contract, 2003 competence", OnTime(1, 4, 1000.00, "N", D(2003, 1, 15)), 20.00, 0, 20.00},
        {"term contract, later competence", OnTime(1, 4, 1000.00, "N", D(2003, 2, 15)), 80.00, 0, 80.00},
        {"fine with contribution in 2019", OnTime(4, 1, 10000.00, "S", D(2019, 12, 15)), 4000.00, 1000.00, 10000.00},
        {"fine with contribution in 2020", OnTime(4, 1, 10000.00, "S", D(2020, 1, 15)), 4000.00, 0, 10000.00},
        {"fine of an agreement", OnTime(4, 1, 10000.00, "N", D(2024, 3, 5), "I5"), 2000.00, 0, 10000.00},
        {"fine of a term end", OnTime(4, 1, 10000.00, "N", D(2024, 3, 5), "I3"), 0, 0, 0},
        {"0.29 truncates to 0.29", OnTime(2, 7, 14.5, "N", D(2024, 3, 5)), 0.29, 0, 0.29},
    };
    for (const auto& c : cases) {
        const TPartRecord r = calculator.ComputePart(c.in);
        EXPECT_TRUE(r.success) << c.what;
        EXPECT_EQ(r.deposit, c.deposit) << c.what;
        EXPECT_EQ(r.contribution, c.contribution) << c.what;
        // On time means no JAM and no penalty of either kind.
        EXPECT_EQ(r.jam + r.penalty + r.contributionPenalty, 0.0) << c.what;
        // The accrued amount equals the deposit for parts 1 to 3; for the fine it is the accrued
        // amount passed in, except for I3, where it is 0.
        EXPECT_EQ(r.accrued, c.accrued) << c.what;
    }
}

// The deposit is 8 % of 3000, that is 240.00, at every step; the chosen index sets the total owed,
// and the penalty is that truncated total minus the deposit.
TEST_F(Calculation, LatePartsUseTheIndexTables)
{
    TCalculo calculator;
    const TDateTime edital = D(2024, 3, 1);
    GuideIndex(edital, D(2024, 3, 15), D(2024, 3, 21), 0.0815, 0.41);
    ProRata(edital, D(2024, 3, 21), 0.0805, 0.0812, 0.0830);
    TPartInputs in;
    in.part = 2;
    in.category = 1;
    in.base = 3000;
    in.contributionFlag = QStringLiteral("N");
    in.onTimeFlag = QStringLiteral("N");
    in.competence = D(2024, 3, 1);
    in.regularDue = D(2024, 4, 5);
    in.due = D(2024, 3, 15);
    in.payment = D(2024, 3, 21);
    in.edital = edital;
    in.option = D(2015, 3, 2);
    in.termination = D(2024, 3, 5);
    in.movementCode = QStringLiteral("I1");
    // Due before the regular date: the termination-guide index.
    TPartRecord r = calculator.ComputePart(in);
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.deposit, 240.00);
    EXPECT_NEAR(r.penalty, 4.50, 1e-9);  // 3000 x 0.0815 = 244.50
    EXPECT_EQ(r.jam, 0.0);
    // Due on or after the regular date: the pro-rata factor of the month.
    in.regularDue = D(2024, 3, 7);
    r = calculator.ComputePart(in);
    ASSERT_TRUE(r.success);
    // Competence 03/2024 is the edital's own month, so the factor is IN_ATRASO_MES 0.0805: 241.50
    // - 240.00 = 1.50.
    EXPECT_EQ(r.penalty, Truncate(3000 * 0.0805, 2) - 240.00);
    // No termination-guide row: the part fails without a code.
    in.regularDue = D(2024, 4, 5);
    // Due 14/03 matches no guide row, because the only row is due 15/03.
    in.due = D(2024, 3, 14);
    r = calculator.ComputePart(in);
    EXPECT_FALSE(r.success);
    // A missing row fails the part with error code 0, while a row with a zero index fails with
    // 372, so callers must check success and not the code alone.
    EXPECT_EQ(calculator.LastErrorCode(), 0);
    // A zero factor fails with 372.
    db_->Execute(QStringLiteral("UPDATE QDVTBT16_INDICE_GUIA_RESCISORIA SET VR_INDICE = 0"));
    in.due = D(2024, 3, 15);
    r = calculator.ComputePart(in);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(calculator.LastErrorCode(), 372);
}

// Competence 01/2024 and edital 03/2024 are two months apart, so the part needs a JAM factor as
// well as the guide index.
TEST_F(Calculation, JamOnceTheEditalIsTwoMonthsPastTheCompetence)
{
    TCalculo calculator;
    const TDateTime edital = D(2024, 3, 1);
    // Part 2 of a January termination, due before the regular date.
    GuideIndex(edital, D(2024, 2, 6), D(2024, 3, 21), 0.0836, 0.41);
    TPartInputs in;
    in.part = 2;
    in.category = 1;
    in.base = 1000;
    in.contributionFlag = QStringLiteral("N");
    in.onTimeFlag = QStringLiteral("N");
    in.competence = D(2024, 1, 1);
    in.regularDue = D(2024, 2, 7);
    in.due = D(2024, 2, 6);
    in.payment = D(2024, 3, 21);
    in.edital = edital;
    in.option = D(2015, 3, 2);
    in.termination = D(2024, 1, 20);
    in.movementCode = QStringLiteral("I1");
    TPartRecord r = calculator.ComputePart(in);
    EXPECT_FALSE(r.success) << "the JAM row is missing";
    // The missing JAM row fails the part with code 0 but leaves one finding, with message 372, for
    // the report.
    EXPECT_EQ(calculator.LastErrorCode(), 0);
    ASSERT_EQ(findings_.Findings().size(), 1);
    EXPECT_EQ(findings_.Findings()[0].message, 372);
    // The findings report reads the competence as month (characters 1-2)
    // and year (3-6).
    EXPECT_EQ(findings_.Findings()[0].fieldContent, QStringLiteral("012024"));

    // Jam() first writes a factor of 0; a zero JAM factor that is present counts as found, unlike
    // a zero guide index.
    Jam(edital, D(2024, 1, 1), 0);
    r = calculator.ComputePart(in);
    ASSERT_TRUE(r.success) << "a JAM factor of zero is no failure";
    EXPECT_EQ(r.jam, 0.0);

    db_->Execute(QStringLiteral("UPDATE QDVTBT17_INDICE_SIMPLIFICADO SET IN_JAM_OPCAO_MAIOR_0971 = 0.0125"));
    r = calculator.ComputePart(in);
    ASSERT_TRUE(r.success);
    // Tt = trunc(1000 x 0.0836 x 1) = 83.60; deposit 80.00; JAM trunc(80 x 0.0125) = 1.00.
    EXPECT_EQ(r.deposit, 80.00);
    EXPECT_EQ(r.jam, 1.00);
    EXPECT_NEAR(r.penalty, 2.60, 1e-9);
    // Accrued is the deposit plus the JAM, 80.00 + 1.00, and the penalty is the rest of the total,
    // 83.60 - 81.00.
    EXPECT_EQ(r.accrued, 81.00);

    // Two months late the pro-rata factor needs the simplified row as well:
    // without it the factor is 0 and the part fails with 372.
    TPartInputs first = in;
    first.part = 1;
    first.competence = D(2023, 12, 1);
    first.regularDue = D(2024, 1, 5);
    first.due = D(2024, 1, 19);
    // Due 19/01 is after the regular 05/01, so this part takes the pro-rata path; the only
    // simplified row is for competence 01/2024, so the December 2023 part, two months behind the
    // edital, gets a factor of 0.
    ProRata(edital, D(2024, 3, 21), 0.08, 0.081, 0.0836);
    r = calculator.ComputePart(first);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(calculator.LastErrorCode(), 372);
}

TEST_F(Calculation, NegativeResultFailsWith475)
{
    TCalculo calculator;
    // A base of -10 gives a negative result, and the part fails with code 475.
    TPartInputs in = OnTime(2, 1, -10, "N", D(2024, 3, 5));
    const TPartRecord r = calculator.ComputePart(in);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(calculator.LastErrorCode(), 475);
}

TEST_F(Calculation, WholeBondOnTimeIsStored)
{
    auto bond = SavedBond();
    // Paid 14/03, before every due date, so every part is on time and no index row is needed; the
    // index tables stay empty.
    global::SetPaymentDate(D(2024, 3, 14));
    TCalculo calculator;
    const double total = calculator.Calculate(*bond);
    ASSERT_EQ(calculator.LastErrorCode(), 0);
    // Parts 1-3: 8 % of 3000.00, no contribution for 2024 competences; the
    // fine: 40 % of the accrued 720.00 (no balance), no contribution share
    // from 2020 on.
    EXPECT_DOUBLE_EQ(total, 3 * 240.00 + 288.00);
    EXPECT_EQ(calculator.FineBase(), 720.00);
    // The row stores amounts with two decimals and dates as text: part 1 is due 20/03 and the fine
    // 15/03, and the balance JAM is 0.00 because there is no balance.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_DEPOSITO_ANTERIOR_RESCISAO || ' ' || DT_DEVIDA_ANTERIOR_RESCISAO || ' ' || "
                                       "VR_DEPOSITO_MULTA_RESCISORIA || ' ' || VR_CNTRO_MULTA_RESCISORIA || ' ' || "
                                       "DT_DEVIDA_MULTA_RESCISORIA || ' ' || VR_JAM_SALDO_RESCISORIO FROM "
                                       "QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("240.00 2024-03-20 288.00 0.00 2024-03-15 0.00"));
    EXPECT_EQ(bond->Termination().parts[3].deposit, 288.00) << "the termination data is reloaded";
}

TEST_F(Calculation, WholeBondLateAndItsMissingIndex)
{
    auto bond = SavedBond();
    const TDateTime edital = D(2024, 3, 1);
    GuideIndex(edital, D(2024, 3, 15), D(2024, 3, 21), 0.0815, 0.41);
    ProRata(edital, D(2024, 3, 21), 0.0805, 0.0812, 0.0830);
    // Paid 21/03, after the due dates 15/03 and 20/03, so every part is late and reads the rows
    // inserted above.
    global::SetPaymentDate(D(2024, 3, 21));
    TCalculo calculator;
    ASSERT_TRUE(calculator.Compute(*bond)) << calculator.LastErrorCode();
    const auto& p = calculator.Parts();
    EXPECT_EQ(p[0].onTimeFlag, QStringLiteral("N"));
    // Penalties are differences of truncated amounts, kept as doubles and
    // written with two decimals.
    EXPECT_NEAR(p[0].penalty, 3.60, 1e-9);  // pro-rata one month late: 3000 x 0.0812 = 243.60
    EXPECT_NEAR(p[1].penalty, 4.50, 1e-9);  // termination-guide index: 244.50
    EXPECT_NEAR(p[2].penalty, 4.50, 1e-9);
    EXPECT_EQ(p[3].deposit, 288.00);  // 40 % of 720.00
    EXPECT_NEAR(p[3].penalty, 7.20, 1e-9);    // 720 x 0.41 = 295.20
    // 3 x 240.00 + 3.60 + 4.50 + 4.50 + 288.00 + 7.20 = 1027.80.
    EXPECT_DOUBLE_EQ(calculator.Total(), 1027.80);

    // Without the guide rows the late parts cannot be priced: Calculate returns -1.0 and no
    // deposit is written.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT16_INDICE_GUIA_RESCISORIA"));
    EXPECT_EQ(calculator.Calculate(*bond), -1.0);
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO WHERE "
                                       "VR_DEPOSITO_RESCISAO IS NOT NULL")),
              QStringLiteral("0"))
        << "nothing stored";
}

TEST_F(Calculation, TheBondsTerminationDataHoldsThePartsExactlyAsTheRowNowDoes)
{
    // Late amounts are differences of truncated doubles (3.6000000000000227);
    // the row holds them in cents, and so must the bond after the calculation.
    auto bond = SavedBond([](TTrabalhador& w) { w.Bond().noticeIndicator = 1; });
    const TDateTime edital = D(2024, 3, 1);
    GuideIndex(edital, D(2024, 3, 15), D(2024, 3, 21), 0.0815, 0.41);
    ProRata(edital, D(2024, 3, 21), 0.0805, 0.0812, 0.0830);
    global::SetPaymentDate(D(2024, 3, 21));
    TCalculo calculator;
    ASSERT_GE(calculator.Calculate(*bond), 0) << calculator.LastErrorCode();
    // The raw double must differ from 3.60, or the comparisons below could pass without any
    // rounding to cents.
    ASSERT_NE(calculator.Parts()[0].penalty, 3.60) << "the case needs an amount that is not whole cents";

    TRescisao stored;
    // TRescisao::LoadByKey takes its key in a different order from TVinculo::LoadByKey: type,
    // category, admission, PIS, then inscription.
    ASSERT_TRUE(
        stored.LoadByKey(bond->employerType, bond->category, bond->admission, bond->pis, bond->employerInscription));
    const TRescisao& kept = bond->Termination();
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept.parts[i].due, stored.parts[i].due);
        EXPECT_EQ(kept.parts[i].deposit, stored.parts[i].deposit);
        EXPECT_EQ(kept.parts[i].jam, stored.parts[i].jam);
        EXPECT_EQ(kept.parts[i].penalty, stored.parts[i].penalty);
        EXPECT_EQ(kept.parts[i].contribution, stored.parts[i].contribution);
        EXPECT_EQ(kept.parts[i].contributionPenalty, stored.parts[i].contributionPenalty);
    }
    EXPECT_EQ(kept.balanceJam, stored.balanceJam);
    // After the calculation the bond's copy holds the cents value, 3.60, and not the raw double.
    EXPECT_EQ(kept.parts[0].penalty, 3.60);
}

TEST_F(Calculation, BasesOfZeroStillNeedTheirIndexesAndStoreNoDueDate)
{
    // The notice part gets a base of 0, and the notice indicator is set to 1.
    auto bond = SavedBond([](TTrabalhador& w) { w.Bond().Termination().noticeAmount = 0; w.Bond().noticeIndicator = 1; });
    global::SetPaymentDate(D(2024, 3, 14));
    TCalculo calculator;
    ASSERT_GE(calculator.Calculate(*bond), 0);
    // On time, the zero part is stored with a NULL due date, which COALESCE turns into 'none'
    // here.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COALESCE(DT_DEVIDA_AVISO_PREVIO, 'none') FROM QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("none"));
    // Late, the same part needs its row even though it comes to nothing.
    global::SetPaymentDate(D(2024, 3, 21));
    // Paid 21/03 with no index rows, the zero part still needs its guide row, so the calculation
    // fails with -1.0.
    EXPECT_EQ(calculator.Calculate(*bond), -1.0);
}

TEST_F(Calculation, DissidioAfterTerminationIsTheFineBalance)
{
    // Every base but the dissídio is zeroed and a balance of 1000 is set; the fine base is the
    // dissídio's 500.00 and not the balance, so the fine is 40 %, that is 200.00.
    auto bond = SavedBond([](TTrabalhador& w) {
        TRescisao& t = w.Bond().Termination();
        t.dissidioDate = D(2024, 6, 10);
        t.dissidioValue = 500;
        t.previousRemuneration = t.terminationRemuneration = t.noticeAmount = 0;
        t.balance = 1000;
    });
    global::SetPaymentDate(D(2024, 7, 4));
    TCalculo calculator;
    ASSERT_GE(calculator.Calculate(*bond), 0) << calculator.LastErrorCode();
    for (const TPartRecord& p : calculator.Parts())
        EXPECT_TRUE(p.due.IsNull() || p.due == D(2024, 7, 5));
    EXPECT_EQ(calculator.Parts()[3].due, D(2024, 7, 5));
    EXPECT_EQ(calculator.FineBase(), 500.00);
    EXPECT_EQ(calculator.Parts()[3].deposit, 200.00);
    // Part 2 takes the dissídio's month, 06/2024, as its competence.
    EXPECT_EQ(calculator.Parts()[1].competence, D(2024, 6, 1));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_JAM_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("0"));
}

TEST_F(Calculation, ADissidioDateBefore1900IsRefusedNotDropped)
{
    // Typed 1826 for 2026: the date is given, so the fine balance is the
    // dissídio's, and no guide can be worked out from such a date. Without
    // the dissídio the bond would come out on time and look right.
    auto bond = SavedBond([](TTrabalhador& w) {
        TRescisao& t = w.Bond().Termination();
        t.dissidioDate = D(1826, 12, 1);
        t.dissidioValue = 5000;
    });
    global::SetPaymentDate(D(2024, 3, 14));
    TCalculo calculator;
    EXPECT_FALSE(calculator.Compute(*bond));
    // Compute refuses the bond with 472, and Calculate then returns -1.0 and writes no fine.
    EXPECT_EQ(calculator.LastErrorCode(), 472);
    EXPECT_EQ(calculator.Calculate(*bond), -1.0);
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO WHERE "
                                       "VR_DEPOSITO_MULTA_RESCISORIA IS NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(Calculation, ContributionFlags)
{
    const struct {
        const char* what;
        std::function<void(TTrabalhador&)> change;
        const char* flags;  // parts 1 to 4
    } cases[] = {
        {"2024 competences, dismissal", {}, "NNNS"},
        {"2005 competences", [](TTrabalhador& w) {
             w.Bond().admission = w.Bond().optionDate = D(2000, 1, 3);
             w.Bond().movementDate = D(2005, 6, 20);
         },
         "SSSS"},
        {"agreement in the contribution years", [](TTrabalhador& w) {
             w.Bond().admission = w.Bond().optionDate = D(2000, 1, 3);
             w.Bond().movementDate = D(2005, 6, 20);
             w.Bond().movementCode = QStringLiteral("I5");
         },
         "NNNN"},
        {"term end", [](TTrabalhador& w) {
             w.Bond().admission = w.Bond().optionDate = D(2000, 1, 3);
             w.Bond().movementDate = D(2005, 6, 20);
             w.Bond().movementCode = QStringLiteral("I3");
         },
         "SSSN"},
    };
    for (const auto& c : cases) {
        // Each case saves the same standard worker, so the four tables are emptied first and no
        // rows of one case stay for the next. The flags read from part 1 to part 4: a 2024
        // dismissal flags only the fine, a 2005 dismissal flags all four, an agreement (I5) flags
        // none, and a term end (I3) flags every part but the fine.
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG06_INFORMACAO_RESCISAO"));
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG04_VINCULO_EMPREGATICIO"));
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG03_EMPREGADO"));
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG02_EMPRESA"));
        auto bond = SavedBond(c.change);
        // Paid on the first of the termination month: every part on time.
        global::SetPaymentDate(TDateTime::FromYmd(bond->movementDate.Year(), bond->movementDate.Month(), 1));
        TCalculo calculator;
        ASSERT_TRUE(calculator.Compute(*bond)) << c.what;
        QString flags;
        for (const TPartRecord& p : calculator.Parts())
            flags += p.contributionFlag;
        EXPECT_EQ(flags, QString::fromLatin1(c.flags)) << c.what;
    }
}

TEST_F(Calculation, DomesticWorkerNeverOwesAContribution)
{
    // A domestic employer: type 2 with a CEI inscription, category 6 and movement I4, in 2005, a
    // year in which the other bonds do flag contributions.
    InsertEmployer(*db_, 2, kCei, "868");
    TTrabalhador w;
    FillWorker(w);
    TVinculo& b = w.Bond();
    b.employerType = 2;
    b.employerInscription = kCei;
    b.category = 6;
    b.admission = b.optionDate = D(2000, 3, 1);
    b.movementDate = D(2005, 6, 20);
    b.movementCode = QStringLiteral("I4");
    {
        TransactionGuard guard(*db_);
        w.Insert();
        guard.Commit();
    }
    TVinculo bond;
    ASSERT_TRUE(bond.LoadByKey(2, kCei, kPis, 6, b.admission));
    global::SetPaymentDate(D(2005, 6, 1));
    TCalculo calculator;
    // Paid 01/06/2005, before the movement date 20/06, so every part is on time.
    ASSERT_TRUE(calculator.Compute(bond));
    for (const TPartRecord& p : calculator.Parts()) {
        EXPECT_EQ(p.contributionFlag, QStringLiteral("N"));
        EXPECT_EQ(p.contribution, 0.0);
    }
    // The fine is still 40 % of the 720.00 accrued, that is 288.00, only without the contribution
    // share.
    EXPECT_EQ(calculator.Parts()[3].deposit, Truncate(720.00 * 0.4, 2));
}

TEST_F(Calculation, BalanceFromTheBankEarnsJamSinceItsLastCredit)
{
    // Balance origin C makes the calculation read the bank account row below and earn JAM on its
    // 1000.00 since the last interest credit, on 10/10/2023.
    auto bond = SavedBond([](TTrabalhador& w) {
        TRescisao& t = w.Bond().Termination();
        t.balance = 1000;
        t.balanceOrigin = QStringLiteral("C");
    });
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_SITUACAO_CONTA_EMPREGADO, DT_CREDITO_JUROS, "
                                "VR_SALDO_RESCISORIO) VALUES (1, %1, %2, 1, '2015-03-02', 0, '2023-10-10', 1000)")
                     .arg(kCnpj)
                     .arg(kPis));
    global::SetPaymentDate(D(2024, 3, 14));  // edital 01/02/2024
    TCalculo calculator;
    // The balance JAM factor is read under edital 02/2024 and competence 09/2023; without that row
    // Compute fails with code 0.
    EXPECT_FALSE(calculator.Compute(*bond)) << "no JAM row for 09/2023";
    EXPECT_EQ(calculator.LastErrorCode(), 0);
    Jam(D(2024, 2, 1), D(2023, 9, 1), 0.0123);
    ASSERT_GE(calculator.Calculate(*bond), 0);
    // 1000 x 0.0123 = 12.30, and the fine base adds the balance, this JAM and the accrued 720.00.
    EXPECT_EQ(calculator.BalanceJam(), 12.30);
    EXPECT_EQ(calculator.FineBase(), 1012.30 + 720.00);
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_JAM_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("12,3"));
}

}  // namespace
