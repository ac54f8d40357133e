// The sample index tables of the delivered database: a newcomer who tries the
// program around the release, before loading the bank's index package, can
// compute a termination at any payment date from 10/12/2026 to the end of
// February 2027, and the pro-rata table stays coherent with what the program
// reads from it at start and for the collection window.
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unTCalculo.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>

namespace {

using namespace builders;

constexpr qint64 kThirdPis = 12000000004LL;

struct BondShape {
    const char* what;
    qint64 pis;
    std::function<void(TVinculo&)> change;
};

// Three terminations a newcomer would type in December 2026.
const BondShape kShapes[] = {
    // Every part late at every payment date of the sample: part 1 priced by
    // the pro-rata table (one to four months after its competence, so the
    // simplified table too), parts 2 and 3 by the termination-guide table,
    // the fine by its column there, and JAM once the edital is two months on.
    {"dismissed 05/11/2026, worked notice", kPis,
     [](TVinculo& b) {
         b.movementDate = D(2026, 11, 5);
         b.noticeIndicator = 1;
     }},
    // Dismissed in the release month: on time at first, then late under the
    // November edital for a competence after it.
    {"dismissed 04/12/2026, indemnified notice", kOtherPis,
     [](TVinculo& b) {
         b.movementDate = D(2026, 12, 4);
         b.noticeIndicator = 2;
     }},
    // A dissídio after the termination: everything due 07/12/2026; parts 2 and
    // 3 from the pro-rata table in the month of their competence's edital.
    {"dissídio 10/11/2026 of a dismissal on 05/10/2026", kThirdPis,
     [](TVinculo& b) {
         b.movementDate = D(2026, 10, 5);
         b.noticeIndicator = 2;
         b.Termination().dissidioDate = D(2026, 11, 10);
         b.Termination().dissidioValue = 5000;
     }},
};

class SampleIndexes : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        global::SetPaymentDate(TDateTime::Null());
        global::SetProRataEditalDate(TDateTime::Null());
    }
    void TearDown() override { global::SetProRataEditalDate(TDateTime::Null()); }

    std::unique_ptr<TVinculo> SavedBond(const BondShape& shape)
    {
        if (One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")) == QStringLiteral("0"))
            InsertEmployer(*db_);
        TTrabalhador w;
        FillWorker(w, shape.pis);
        shape.change(w.Bond());
        {
            TransactionGuard guard(*db_);
            w.Insert();
            guard.Commit();
        }
        auto bond = std::make_unique<TVinculo>();
        const TVinculo& b = w.Bond();
        EXPECT_TRUE(bond->LoadByKey(b.employerType, b.employerInscription, b.pis, b.category, b.admission))
            << shape.what;
        return bond;
    }

    // The business days of the delivered calendar in [from, to].
    QList<TDateTime> BusinessDays(TDateTime from, TDateTime to)
    {
        QList<TDateTime> days;
        auto rows = db_->Select(QStringLiteral("SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL WHERE DT_UTIL BETWEEN %1 AND %2 "
                                               "ORDER BY DT_UTIL")
                                    .arg(SqlDate(from), SqlDate(to)));
        for (rows->First(); !rows->Eof(); rows->Next())
            days << rows->Fields(0).AsDateTime();
        return days;
    }

    TestHome home_;
    TMemoryFindings findings_;
    TScopedFindingsRecorder capture_{findings_};
    TIbxUtils* db_ = nullptr;
};

std::string Text(TDateTime d)
{
    return d.Format(QStringLiteral("dd/MM/yyyy")).toStdString();
}

TEST_F(SampleIndexes, EveryBusinessDayUpToTheEndOfFebruaryIsPriced)
{
    const QList<TDateTime> days = BusinessDays(D(2026, 12, 14), D(2027, 2, 26));
    // 13 in December (Christmas is a holiday), 20 in January (after New
    // Year's Day), 18 in February (carnival on 8 and 9).
    ASSERT_EQ(days.size(), 51);
    TCalculo calculator;
    for (const BondShape& shape : kShapes) {
        auto bond = SavedBond(shape);
        for (const TDateTime day : days) {
            calculator.SetPaymentDate(day);
            EXPECT_TRUE(calculator.Compute(*bond))
                << shape.what << " at " << Text(day) << ": code " << calculator.LastErrorCode();
            EXPECT_EQ(calculator.LastErrorCode(), 0) << shape.what << " at " << Text(day);
            if (&shape != &kShapes[0])
                continue;
            // Late at every one of those dates: each part went through the
            // index tables, and their factors add a penalty.
            for (int i = 0; i < 4; ++i) {
                const TPartRecord& p = calculator.Parts()[static_cast<std::size_t>(i)];
                EXPECT_EQ(p.onTimeFlag, QStringLiteral("N")) << Text(day) << ", part " << i + 1;
                EXPECT_GT(p.penalty, 0) << Text(day) << ", part " << i + 1;
            }
        }
    }
    EXPECT_TRUE(findings_.Findings().isEmpty()) << "no JAM lookup went without its row";
}

TEST_F(SampleIndexes, PaymentDatesOutsideTheSampleFindNoIndex)
{
    auto bond = SavedBond(kShapes[0]);
    TCalculo calculator;
    const TDateTime outside[] = {
        D(2026, 12, 9),   // the November edital, before the first sample payment date
        D(2027, 3, 1),    // the February edital, after the last one
        D(2027, 3, 22),   // an edital the sample does not carry
    };
    for (const TDateTime day : outside) {
        calculator.SetPaymentDate(day);
        EXPECT_FALSE(calculator.Compute(*bond)) << Text(day);
        EXPECT_EQ(calculator.LastErrorCode(), 372) << Text(day);
    }
}

// The fine of a dissídio of 5000.00 due 07/12/2026, parts 1 to 3 of base 0:
// the total is 5000.00 x the fine factor 0.40 x 1.005^k x (1.10 + 0.005 x n
// / 30) stored with nine decimals, k = months from the due date to the
// edital plus two, n = days from the due date to the payment date; from the
// January edital on the fine also earns the JAM of competence 11/2026 (rate
// 0.30 % a month for an option after 09/1971).
TEST_F(SampleIndexes, SampleFactorsFollowOneRuleOnBothSidesOfTheFormerRange)
{
    auto bond = SavedBond({"dissídio only", kPis, [](TVinculo& b) {
                               kShapes[2].change(b);
                               TRescisao& t = b.Termination();
                               t.previousRemuneration = t.terminationRemuneration = t.noticeAmount = 0;
                           }});
    const struct {
        TDateTime payment;
        double total;
        double fineJam;
    } cases[] = {
        {D(2026, 12, 15), 2213.68, 0},      // November edital: k = 1, n = 8: 0.442736000
        {D(2026, 12, 21), 2226.76, 0},      // December edital: k = 2, n = 14: 0.445353690
        {D(2027, 2, 26), 2271.87, 18.05},   // February edital: k = 4, n = 81: 0.454375033;
                                            // JAM 2000.00 x (1.003^3 - 1)
    };
    TCalculo calculator;
    for (const auto& c : cases) {
        calculator.SetPaymentDate(c.payment);
        if (!calculator.Compute(*bond)) {
            ADD_FAILURE() << Text(c.payment) << ": code " << calculator.LastErrorCode();
            continue;
        }
        EXPECT_NEAR(calculator.Total(), c.total, 1e-9) << Text(c.payment);
        EXPECT_NEAR(calculator.Parts()[3].jam, c.fineJam, 1e-9) << Text(c.payment);
        EXPECT_EQ(calculator.Parts()[3].deposit, 2000.00) << Text(c.payment);
    }
}

TEST_F(SampleIndexes, WhatTheProgramReadsFromTheProRataTable)
{
    // The editais come back in date order: the one in force at the release
    // is the pro-rata edital date, and every edital has its simplified rows.
    global::LoadProRataEditalDate();
    EXPECT_EQ(global::ProRataEditalDate(), D(2026, 11, 1)) << Text(global::ProRataEditalDate());
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(DISTINCT DT_EDITAL_PRORATA) FROM QDVTBT18_INDICE_PRORATA WHERE "
                                       "DT_EDITAL_PRORATA NOT IN (SELECT DT_EDITAL_SIMPLIFICADO FROM "
                                       "QDVTBT17_INDICE_SIMPLIFICADO)")),
              QStringLiteral("0"));
    // The collection window is the release month's, from the table's first
    // row; the listed payment dates run on to the end of February.
    const struct {
        TDateTime date;
        bool allowed;
    } window[] = {
        {D(2026, 12, 9), false}, {D(2026, 12, 10), true}, {D(2027, 1, 9), true}, {D(2027, 1, 10), false},
    };
    for (const auto& w : window)
        EXPECT_EQ(PaymentDateAllowed(w.date), w.allowed) << Text(w.date);
    EXPECT_EQ(PaymentRangeText(1), QStringLiteral("10/12/2026 à 26/02/2027"));
}

struct CliRun {
    int exitCode = -1;
    QByteArray out;
};

CliRun Simulate(const QString& home, const QString& paymentDate)
{
    QProcess p;
    p.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home, QStringLiteral("simulate"),
                                       QStringLiteral("--payment-date"), paymentDate, QStringLiteral("--json")});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

TEST_F(SampleIndexes, SimulateCommandOnTheDeliveredTables)
{
    for (const BondShape& shape : kShapes)
        SavedBond(shape);
    home_.Disconnect();  // the command opens the database file itself
    const struct {
        const char* payment;
        bool success;
        int code;
    } cases[] = {
        {"15/12/2026", true, 0},
        {"12/02/2027", true, 0},
        {"01/03/2027", false, 372},
    };
    for (const auto& c : cases) {
        const CliRun run = Simulate(home_.Path(), QString::fromLatin1(c.payment));
        ASSERT_EQ(run.exitCode, 0) << c.payment;
        const QJsonArray bonds = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("bonds")).toArray();
        ASSERT_EQ(bonds.size(), 3) << run.out.toStdString();
        for (const QJsonValue& b : bonds) {
            EXPECT_EQ(b.toObject().value(QStringLiteral("success")).toBool(), c.success) << c.payment;
            EXPECT_EQ(b.toObject().value(QStringLiteral("error_code")).toInt(), c.code) << c.payment;
        }
    }
}

}  // namespace
