// The movement simulation: the rows the simulation window shows, computed at
// the open movement's payment date and grouped by employer, nothing
// calculated stored; the bonds the rules or the minimum balance refuse are
// unmarked with their findings; the messages of each way it can end.
#include "MovementFixture.h"
#include "calc/unTCalculo.h"
#include "movement/Simulation.h"

namespace {

using namespace movement_test;

// A Thursday of the sample pro-rata table, before every due date of a
// termination on 08/12/2026: every part is paid on time.
const TDateTime kOnTime = D(2026, 12, 10);

// Adds to MovementRegister what the simulation tests need: bonds that participate and are
// terminated on 08/12/2026, a calculation of one bond that does not go through the simulation, and
// a count of termination rows that hold calculated values.
class Simulation : public MovementRegister {
public:
    // Terminated on 08/12/2026 with indemnified notice: parts 2 and 3 carry
    // 8 % of 3000.00 each and the fine 40 % of their 480.00.
    TBondKey Participating(int n, qint64 employer = kFirst)
    {
        // The lambda changes only the termination date. The remunerations stay as AddBond sets
        // them, and the deposits and fine in the comment above follow from them.
        const TBondKey key = AddBond(n, employer, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
        // State 1 counts as participating here. A bond added only through AddBond, such as idle
        // below, is expected to be at 0.
        SetState(key, 1);
        return key;
    }
    // What the calculator makes of the bond on its own.
    double Oracle(const TBondKey& key)
    {
        // Loads a separate bond by its five key fields instead of using the tree's entry, so the
        // simulated total is compared with a calculation made on its own. EXPECT is used rather
        // than ASSERT because gtest's fatal assertions cannot be used in a function that returns a
        // value.
        TVinculo bond;
        EXPECT_TRUE(bond.LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission));
        TCalculo calculator;
        EXPECT_TRUE(calculator.Compute(bond));
        return calculator.Total();
    }
    int CalculatedRows()
    {
        // Counts termination rows that hold either a termination deposit or a fine due date. The
        // tests expect zero, which shows that no run wrote a calculation back.
        return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO WHERE VR_DEPOSITO_RESCISAO IS "
                                    "NOT NULL OR DT_DEVIDA_MULTA_RESCISORIA IS NOT NULL"))
            .toInt();
    }
};

TEST_F(Simulation, EveryParticipatingBondGroupedByEmployerWithNothingStored)
{
    const TBondKey a = Participating(0);
    const TBondKey b = Participating(1);
    const TBondKey c = Participating(2, kSecond);
    const TBondKey idle = AddBond(3, kSecond, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
    Build();
    // The payment date is set after Build and before the run. The outcome must report it both at
    // the top level and for each employer.
    global::SetPaymentDate(kOnTime);
    TMovementSimulation simulation(tree_);
    const TSimulationOutcome outcome = simulation.Run(tree_.RootNode());
    ASSERT_EQ(outcome.result, TSimulationResult::Ready) << outcome.messageCode.toStdString();
    EXPECT_TRUE(outcome.messageCode.isEmpty());
    EXPECT_EQ(Shown(), QStringList());
    // Three bonds are read. The idle bond of the second employer has the same termination date but
    // is not counted.
    EXPECT_EQ(outcome.bondsRead, 3);
    EXPECT_EQ(outcome.paymentDate, kOnTime);

    ASSERT_EQ(outcome.employers.size(), 2u);
    const TSimulatedEmployer& first = outcome.employers[0];
    const TSimulatedEmployer& second = outcome.employers[1];
    EXPECT_EQ(first.inscription, kFirst);
    EXPECT_EQ(first.name, QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(second.inscription, kSecond);
    EXPECT_EQ(second.name, QStringLiteral("SEGUNDA EMPRESA")) << "upper-cased as the window shows it";
    EXPECT_EQ(first.paymentDate, kOnTime);
    ASSERT_EQ(first.workers.size(), 2u);
    ASSERT_EQ(second.workers.size(), 1u);
    // In bond order: by PIS within the employer.
    EXPECT_EQ(first.workers[0].key.pis, b.pis);
    // b was added second but is listed first, because workers follow the bond order within the
    // employer and not the order in which they were added.
    EXPECT_EQ(first.workers[1].key.pis, a.pis);
    EXPECT_EQ(second.workers[0].key.pis, c.pis);
    EXPECT_EQ(first.workers[0].name, QStringLiteral("TRABALHADOR B"));
    EXPECT_EQ(first.workers[1].name, QStringLiteral("TRABALHADOR A"));

    // 240.00 + 240.00 deposits, a fine of 192.00, all on time.
    const TSimulatedWorker& w = first.workers[1];
    // 672.00 = 240.00 + 240.00 + 192.00: each deposit is 8 % of 3000.00, and the fine is 40 % of
    // the 480.00 fine base. Nothing is added for lateness, because the payment date comes before
    // the due dates.
    EXPECT_DOUBLE_EQ(w.total, 672.00);
    EXPECT_DOUBLE_EQ(w.total, Oracle(a));
    EXPECT_DOUBLE_EQ(w.fineBase, 480.00);
    EXPECT_DOUBLE_EQ(w.parts[1].deposit, 240.00);
    // parts[3] holds the fine. Its due date of 18/12/2026 is after the payment date of 10/12/2026.
    EXPECT_DOUBLE_EQ(w.parts[3].deposit, 192.00);
    EXPECT_EQ(w.parts[3].due, D(2026, 12, 18));
    EXPECT_DOUBLE_EQ(w.terminationRemuneration, 3000.00);
    EXPECT_DOUBLE_EQ(w.noticeAmount, 3000.00);
    EXPECT_DOUBLE_EQ(w.previousRemuneration, 0.00);
    EXPECT_EQ(w.movementDate, D(2026, 12, 8));
    // The employer totals add up their workers' totals (2 × 672.00 = 1344.00), and outcome.Total()
    // adds up the employers: 1344.00 + 672.00 = 2016.00.
    EXPECT_DOUBLE_EQ(first.total, 1344.00);
    EXPECT_DOUBLE_EQ(second.total, 672.00);
    EXPECT_DOUBLE_EQ(outcome.Total(), 2016.00);

    EXPECT_EQ(CalculatedRows(), 0) << "a simulation stores no calculation";
    // Movement states are unchanged after a successful run: the idle bond is still 0 and each
    // participant is still 1.
    EXPECT_EQ(State(idle), 0);
    for (const TBondKey& k : {a, b, c})
        EXPECT_EQ(State(k), 1);
}

TEST_F(Simulation, AnEmployerOrAWorkerAlone)
{
    const TBondKey a = Participating(0);
    Participating(1);
    const TBondKey c = Participating(2, kSecond);
    Build();
    global::SetPaymentDate(kOnTime);
    TMovementSimulation simulation(tree_);
    // Run accepts any tree node. An employer node limits the run to that employer's bonds, and a
    // worker node limits it to that one bond.
    TSimulationOutcome outcome = simulation.Run(EmployerNode(kSecond));
    ASSERT_EQ(outcome.result, TSimulationResult::Ready);
    ASSERT_EQ(outcome.employers.size(), 1u);
    EXPECT_EQ(outcome.employers[0].workers.size(), 1u);
    EXPECT_EQ(outcome.employers[0].workers[0].key.pis, c.pis);
    // The same simulation object is run again for another node, and the new outcome replaces the
    // first.
    outcome = simulation.Run(Node(a));
    ASSERT_EQ(outcome.result, TSimulationResult::Ready);
    EXPECT_EQ(outcome.bondsRead, 1);
    EXPECT_EQ(outcome.employers[0].workers[0].key.pis, a.pis);
}

TEST_F(Simulation, BondsTheRulesRefuseAreUnmarkedAndTheRunFails)
{
    const TBondKey good = Participating(0);
    // A fine base of 2640.00, above the minimum below.
    SetTerminationColumn(good, "VR_REMUNERACAO_RESCISAO = 30000");
    const TBondKey noValues = Participating(1);
    // With both amounts zero the bond has nothing to collect. The run is expected to record 0225,
    // the first of the two closing findings.
    SetTerminationColumn(noValues, "VR_REMUNERACAO_RESCISAO = 0, VR_AVISO_PREVIO = 0");
    const TBondKey belowMinimum = Participating(2, kSecond);
    Build();
    // The category's minimum balance at the termination date is above the
    // fine base of 480.00 of the last bond.
    Execute(QStringLiteral("UPDATE QDVTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 1000 WHERE "
                           "NU_CATEGORIA = 1 AND AA_COMPETENCIA_ALIQUOTA = 2026"));
    global::SetPaymentDate(kOnTime);
    TMovementSimulation simulation(tree_);
    const TSimulationOutcome outcome = simulation.Run(tree_.RootNode());
    // One rejected bond is enough to fail the whole run. FE0368 is shown as an error, while the
    // accepted bond keeps state 1.
    EXPECT_EQ(outcome.result, TSimulationResult::Failed);
    EXPECT_EQ(outcome.messageCode, QStringLiteral("FE0368"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0368")});
    EXPECT_EQ(ui_.Messages().last().kind, DialogKind::Error);
    EXPECT_EQ(outcome.rejected, 2);
    EXPECT_EQ(ClosingFindings(), (QStringList{QStringLiteral("0225"), QStringLiteral("0449")}));
    EXPECT_EQ(State(good), 1);
    EXPECT_EQ(State(noValues), 0);
    EXPECT_EQ(State(belowMinimum), 0);
    EXPECT_EQ(Entry(noValues)->icon, tree_icon::kWorkerIdle);
    // Unmarked bonds have their tree icons reset. The second employer has lost its only
    // participant, so it shows as idle. The first still has the accepted bond, so it stays
    // participating.
    EXPECT_EQ(EmployerEntry(kSecond)->icon, tree_icon::kEmployerIdle);
    EXPECT_EQ(EmployerEntry(kFirst)->icon, tree_icon::kEmployerParticipating);
    // A failed run stores no calculation either.
    EXPECT_EQ(CalculatedRows(), 0);
}

TEST_F(Simulation, TheWaysItEndsWithoutAWindow)
{
    struct Case {
        const char* name;
        // prepare runs after Build and SetPaymentDate, so a case can undo either of them.
        std::function<void(Simulation&)> prepare; // after the tree is built
        TSimulationResult result;
        const char* code;
        DialogKind kind;
    };
    const std::vector<Case> cases = {
        {"nothing participating",
         [](Simulation& t) {
             t.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
             // The tree is rebuilt here, so it shows no participants. In the "no bond read" case
             // the tree is left showing participants that the database no longer has.
             t.Build();
         },
         TSimulationResult::NotParticipating, "FE0108", DialogKind::Information},
        {"no movement open", [](Simulation&) { global::SetPaymentDate(TDateTime::Null()); },
         TSimulationResult::NoMovement, "FE0062", DialogKind::Information},
        // The tree still shows participants the database no longer has.
        {"no bond read",
         [](Simulation& t) {
             t.Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
         },
         TSimulationResult::Nothing, "FE0238", DialogKind::Information},
        // Parts due in 2024 and paid late: the sample index tables do not
        // price them.
        {"calculation fails",
         [](Simulation& t) {
             t.Execute(
                 QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2024-03-05'"));
         },
         TSimulationResult::NotCalculated, "FE0372", DialogKind::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Termination rows, bonds and workers are emptied on every pass, so each case starts from
        // a single new bond, whatever the case before it left behind.
        Execute(QStringLiteral("DELETE FROM QDVTBG06_INFORMACAO_RESCISAO"));
        Execute(QStringLiteral("DELETE FROM QDVTBG04_VINCULO_EMPREGATICIO"));
        Execute(QStringLiteral("DELETE FROM QDVTBG03_EMPREGADO"));
        const TBondKey bond = Participating(0, kFirst);
        // The termination date is moved to 01/12/2026 before Build, so the tree and the database
        // agree until prepare runs.
        SetBondColumn(bond, "DT_MOVIMENTACAO_VINCULO = '2026-12-01'");
        Build();
        global::SetPaymentDate(kOnTime);
        c.prepare(*this);
        // The recorded messages are cleared, so Shown() lists only this run's message.
        ui_.Reset();
        TMovementSimulation simulation(tree_);
        const TSimulationOutcome outcome = simulation.Run(tree_.RootNode());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.messageCode, QLatin1String(c.code));
        EXPECT_EQ(Shown(), QStringList{QLatin1String(c.code)});
        EXPECT_EQ(ui_.Messages().last().kind, c.kind);
        // Only a run that ends as NotCalculated may still return employers.
        EXPECT_TRUE(outcome.employers.empty() || c.result == TSimulationResult::NotCalculated);
        EXPECT_EQ(CalculatedRows(), 0);
    }
}

TEST_F(Simulation, AnEmployerOrWorkerNotParticipatingHasNothingToSimulate)
{
    const TBondKey idle = AddBond(0);
    Participating(1, kSecond);
    Build();
    global::SetPaymentDate(kOnTime);
    TMovementSimulation simulation(tree_);
    // Both the employer whose only bond is idle and that idle worker end as NotParticipating with
    // FE0108, even though the second employer has a participant.
    for (const TNodeId node : {EmployerNode(kFirst), Node(idle)}) {
        ui_.Reset();
        EXPECT_EQ(simulation.Run(node).result, TSimulationResult::NotParticipating);
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("FE0108")});
    }
}

} // namespace
