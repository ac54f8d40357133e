// The business-day calendar and the index lookups of the calculation.
#include "IndexTestSupport.h"
#include "calc/IndexLookups.h"
#include "calc/unTDiaUtil.h"
#include "shell/Conversions.h"

namespace {

using Lookups = EmptyIndexTables;

// Only Friday 01/03 and Monday 04/03 are business days here, so each expectation shows how far the
// walk reaches: it stops at the first listed day within seven days either way, and past that it
// gives a null date.
TEST(BusinessDays, WalkToTheNearestBusinessDayWithinSevenDays)
{
    TDiaUtil calendar(false);
    calendar.Add(D(2024, 3, 1));   // Friday
    calendar.Add(D(2024, 3, 4));   // Monday
    EXPECT_EQ(calendar.PreviousBusinessDay(D(2024, 3, 3)), D(2024, 3, 1)) << "a Sunday goes back to Friday";
    EXPECT_EQ(calendar.NextBusinessDay(D(2024, 3, 3)), D(2024, 3, 4)) << "and forward to Monday";
    // A date that is itself a business day comes back unchanged.
    EXPECT_EQ(calendar.PreviousBusinessDay(D(2024, 3, 4)), D(2024, 3, 4));
    // Going back from 29/02 covers 22/02 to 29/02, where no business day is listed, so the result
    // is null rather than a date further back.
    EXPECT_TRUE(calendar.PreviousBusinessDay(D(2024, 2, 29)).IsNull()) << "nothing within seven days";
    // 23/02 plus seven days is exactly 01/03, so the seventh day is inside the window; from 22/02
    // the window ends on 29/02 and misses it.
    EXPECT_EQ(calendar.NextBusinessDay(D(2024, 2, 23)), D(2024, 3, 1)) << "seven days ahead still counts";
    EXPECT_TRUE(calendar.NextBusinessDay(D(2024, 2, 22)).IsNull());
}

// BusinessCalendar() is non-null only while some TCalendarLease lives: nested leases share one
// calendar, and it is gone once the last one ends.
TEST_F(Lookups, RulesOnTheDeliveredCalendarAndOnAnEmptyOne)
{
    {
        // This lease loads the calendar held in QDVTBT15_DIA_UTIL, which the lookups below walk.
        TCalendarLease lease;
        EXPECT_EQ(BusinessDay(Direction::Previous, D(2024, 3, 3)), D(2024, 3, 1));
        EXPECT_EQ(BusinessDay(Direction::Next, D(2024, 3, 3)), D(2024, 3, 4));
        // 07/01/2024 is a Sunday: the deposit of December 2023 is due on Friday 05/01.
        EXPECT_EQ(MonthlyDueDate(D(2023, 12, 1)), D(2024, 1, 5));
        // 07/03/2024 is a Thursday, so the due date of February's deposit stays on the 7th.
        EXPECT_EQ(MonthlyDueDate(D(2024, 2, 1)), D(2024, 3, 7));
        {
            TCalendarLease second;  // a second calculator shares the same calendar
            EXPECT_EQ(BusinessCalendar(), BusinessCalendar());
        }
        EXPECT_NE(BusinessCalendar(), nullptr) << "still held by the first lease";
    }
    EXPECT_EQ(BusinessCalendar(), nullptr);
    // Once the calendar table is emptied, a fresh lease gets a calendar with no business days:
    // BusinessDay then returns the date it was given, and the monthly due date keeps day 7 even
    // though 07/01/2024 is a Sunday.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT15_DIA_UTIL"));
    TCalendarLease empty;
    EXPECT_EQ(BusinessDay(Direction::Previous, D(2024, 3, 3)), D(2024, 3, 3));
    EXPECT_EQ(MonthlyDueDate(D(2023, 12, 1)), D(2024, 1, 7));
}

// OptionPeriodOf sorts an option date into a period, and the column helpers turn that period into
// a column name; an option in 1966, or a null date, has no period at all.
TEST_F(Lookups, OptionPeriodsChooseTheColumns)
{
    EXPECT_EQ(JamColumn(OptionPeriodOf(D(1971, 5, 10))), QStringLiteral("IN_JAM_OPCAO_ATE_0971"));
    EXPECT_EQ(JamColumn(OptionPeriodOf(D(1971, 9, 23))), QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"));
    EXPECT_EQ(JamColumn(OptionPeriodOf(D(1968, 1, 1))), QStringLiteral("IN_JAM_OPCAO_68"));
    // SimplifiedColumn also takes the column number, 2 here, which goes into the name after
    // IN_SMPLO_.
    EXPECT_EQ(SimplifiedColumn(OptionPeriodOf(D(1985, 1, 1)), 2), QStringLiteral("IN_SMPLO_2_OPCAO_MAIOR_0971"));
    EXPECT_EQ(OptionPeriodOf(D(1966, 6, 1)), OptionPeriod::None);
    EXPECT_EQ(OptionPeriodOf(TDateTime::Null()), OptionPeriod::None);
}

// The one JAM row is keyed by edital 01/03/2024 and competence 01/2023; JamIndex takes the
// category, competence, option date and edital, and it returns -1.0 when it has no factor.
TEST_F(Lookups, JamIndexByOptionPeriodAndItsMissingRow)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                                "DT_COMPETENCIA_SIMPLIFICADO, IN_JAM_OPCAO_ATE_0971, IN_JAM_OPCAO_MAIOR_0971) VALUES "
                                "('2024-03-01', '2023-01-01', 1.5, 1.25)"));
    EXPECT_EQ(JamIndex(1, D(2023, 1, 1), D(1971, 5, 10), D(2024, 3, 1)), 1.5);
    EXPECT_EQ(JamIndex(1, D(2023, 1, 1), D(1971, 9, 23), D(2024, 3, 1)), 1.25);
    EXPECT_EQ(JamIndex(2, D(2023, 1, 1), D(1971, 5, 10), D(2024, 3, 1)), 1.25) << "category 2 always reads MAIOR_0971";
    // An option in 1966 has no period, so -1.0 comes back without a finding, as the empty findings
    // list on the next line shows.
    EXPECT_EQ(JamIndex(1, D(2023, 1, 1), D(1966, 1, 1), D(2024, 3, 1)), -1.0);
    EXPECT_TRUE(findings_.Findings().isEmpty());
    // Competence 01/2022 has no row: -1.0 again, this time with one finding, message 372 from
    // origin 3.
    EXPECT_EQ(JamIndex(1, D(2022, 1, 1), D(1990, 1, 1), D(2024, 3, 1)), -1.0);
    ASSERT_EQ(findings_.Findings().size(), 1);
    EXPECT_EQ(findings_.Findings()[0].message, 372);
    EXPECT_EQ(findings_.Findings()[0].origin, 3);
}

// Two pro-rata rows exist, for payment days 5 and 9 of March 2024, and one simplified row for
// competence 01/1989, which is also the first date every call passes; the third date is the
// competence of the part.
TEST_F(Lookups, ProRataFactorByDelayAndPaymentDay)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                                "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2024-03-01', '2024-03-05', "
                                "1.1, 1.2, 1.3)"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                                "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2024-03-01', '2024-03-09', "
                                "1.1, 1.2, 1.3)"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                                "DT_COMPETENCIA_SIMPLIFICADO, IN_SMPLO_1_OPCAO_MAIOR_0971, IN_SMPLO_2_OPCAO_MAIOR_0971) "
                                "VALUES ('2024-03-01', '1989-01-01', 2.0, 3.0)"));
    const TDateTime edital = D(2024, 3, 1);
    const TDateTime option = D(1985, 1, 1);
    // Competence in the edital's month: the month's factor, no simplified table.
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 5), D(2024, 3, 1), option, edital), 1.1);
    // One month behind the edital's month reads IN_ATRASO_1_MES, 1.2.
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 5), D(2024, 2, 1), option, edital), 1.2);
    // Two or more months late: times the simplified factor, column 2 on day 9,
    // and on day 5 only for competences before September 1989.
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 9), D(2024, 1, 1), option, edital), Truncate(3.0 * 1.3, 9));
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 5), D(1989, 1, 1), option, edital), Truncate(3.0 * 1.3, 9));
    // On day 5 with a 2024 competence the simplified column is 1 instead: 2.0 x 1.3 = 2.6.
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 5), D(2024, 1, 1), option, edital), Truncate(2.0 * 1.3, 9));
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 5), D(2024, 1, 1), D(1966, 1, 1), edital), 1.3)
        << "an option before 1967 keeps the starting factor 1";
    // Payment day 6 matches neither pro-rata row, and the factor comes back as 0.0 rather than as
    // a failure.
    EXPECT_EQ(ProRataFactor(D(1989, 1, 1), D(2024, 3, 6), D(2024, 3, 1), option, edital), 0.0) << "no pro-rata row";
}

// TerminationGuideIndex gives an empty optional when no row matches, while FineIndex gives 0.0 for
// the same miss.
TEST_F(Lookups, GuideIndexesAndTheStartOf2020)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                                "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA) VALUES "
                                "('2024-03-01', '2024-03-15', '2024-03-20', 0.0812, 0.4123)"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                                "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA) VALUES "
                                "('2020-01-01', '2020-01-13', '2020-01-14', 0.09, 0.45)"));
    // The lease lets a due date that falls on a weekend move back to a business day before the
    // lookup.
    TCalendarLease lease;
    EXPECT_EQ(TerminationGuideIndex(D(2024, 3, 1), D(2024, 3, 15), D(2024, 3, 20), D(2024, 3, 5)), std::optional<double>(0.0812));
    // A due date on Sunday 17/03 is looked up at Friday 15/03.
    EXPECT_EQ(FineIndex(D(2024, 3, 1), D(2024, 3, 17), D(2024, 3, 20), D(2024, 3, 5)), 0.4123);
    // Payment 21/03 matches no row: the index is empty and the fine index is 0.0.
    EXPECT_FALSE(TerminationGuideIndex(D(2024, 3, 1), D(2024, 3, 15), D(2024, 3, 21), D(2024, 3, 5)).has_value());
    EXPECT_EQ(FineIndex(D(2024, 3, 1), D(2024, 3, 15), D(2024, 3, 21), D(2024, 3, 5)), 0.0);
    // With the same due and payment dates in January 2020, a last date of 02/01/2020 finds the row
    // due 13/01 and 03/01/2020 finds nothing, so that date decides how the due date 10/01 is
    // matched at the start of 2020.
    EXPECT_EQ(TerminationGuideIndex(D(2020, 1, 1), D(2020, 1, 10), D(2020, 1, 13), D(2020, 1, 2)), std::optional<double>(0.09));
    EXPECT_FALSE(TerminationGuideIndex(D(2020, 1, 1), D(2020, 1, 10), D(2020, 1, 13), D(2020, 1, 3)).has_value());
}

// This test inserts no rows, so the rows read are the ones already in the database; for category 4
// and kind Remuneration the rate changes from 2.0 to 8.0 between 31/01/2003 and 01/02/2003.
TEST_F(Lookups, MinimumAmountsOfTheValidRow)
{
    double minimum = -1;
    double rate = -1;
    MinimumAmounts(4, MinimumKind::Remuneration, D(2003, 1, 31), minimum, rate);
    EXPECT_EQ(rate, 2.0);
    MinimumAmounts(4, MinimumKind::Remuneration, D(2003, 2, 1), minimum, rate);
    EXPECT_EQ(rate, 8.0);
    MinimumAmounts(1, MinimumKind::Remuneration, D(2026, 3, 1), minimum, rate);
    EXPECT_EQ(minimum, 1621.0);
    double untouched = -1;
    double untouchedRate = -1;
    // A date before the validity of every row finds nothing, and the outputs are not written, so
    // callers must preset them, here to -1.
    MinimumAmounts(1, MinimumKind::Balance, D(1900, 1, 1), untouched, untouchedRate);
    EXPECT_EQ(untouched, -1.0) << "no valid row leaves the outputs as given";
    EXPECT_EQ(untouchedRate, -1.0);
}

}  // namespace
