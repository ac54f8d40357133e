/*
 * Simulates the movement for a tree selection. Inside one transaction it clears the closing
 * findings, loads the selection's participating bonds, reruns the participation rules in
 * record-all mode, calculates each passing bond and groups the results by employer. A bond that
 * cannot be found, fails the rules or has a fine base below the minimum termination balance gets a
 * finding and is unmarked in the database. The matching tree entries are set to state 0 only after
 * the transaction commits. Any exception discards the partial outcome and shows a single error
 * message, and otherwise the run's flags choose the final result and message.
 */
#include "movement/Simulation.h"

#include "calc/unTCalculo.h"
#include "db/RowPrefetch.h"
#include "movement/BondPrefetch.h"
#include "movement/MovementSupport.h"
#include "movement/Participation.h"
#include "register/DateChecks.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

using namespace movement_support;

namespace {

bool IsWorker(const TRecArvore& entry)
{
    // SameKey relies on this test, so an entry of another kind or level never matches a bond key
    // even when its fields are equal.
    return entry.kind == QLatin1String("F") && entry.level == tree_level::kWorker;
}

bool SameKey(const TRecArvore& entry, const TBondKey& key)
{
    return IsWorker(entry) && entry.inscriptionType == key.employerType &&
           entry.inscription == key.employerInscription && entry.pis == key.pis && entry.category == key.category &&
           entry.admission == key.admission;
}

// Takes the bond out of the movement in the database; the tree follows once
// the run's transaction has landed.
void Unmark(TArvore& tree, const TBondKey& key)
{
    tree.SetBondState(key.employerType, 0, key.admission, key.category, key.pis, key.employerInscription);
}

} // namespace

double TSimulationOutcome::Total() const
{
    // Summing in cents keeps the total equal to the sum of the employer lines: 0.1 plus 0.2 gives
    // 30 cents and so exactly 0.3, not 0.30000000000000004.
    qint64 cents = 0;
    for (const TSimulatedEmployer& employer : employers)
        cents += Cents(employer.total);
    return static_cast<double>(cents) / 100.0;
}

TMovementSimulation::TMovementSimulation(TArvore& tree) : tree_(tree) {}

TSimulationOutcome TMovementSimulation::Run(TNodeId node)
{
    TSimulationOutcome outcome;
    outcome.paymentDate = global::PaymentDate();
    const TRecArvore* found = tree_.Find(node);
    if (found == nullptr)
        return outcome;
    const TRecArvore selection = *found;
    TCalculationScope cache;
    TRowPrefetch prefetch;

    // Keys whose tree entries go to state 0 once the transaction has committed. The catch returns
    // before that loop, so after an error the tree is left as it was.
    std::vector<TBondKey> unmarked;
    bool failed = false;
    // Set when a bond's calculation fails; the loop ends there, and later bonds are neither
    // checked nor priced.
    bool stopped = false;
    try {
        TOwnTransaction transaction;
        TCalculo calculator;
        TResponsavel responsible;
        responsible.Load();
        // Clearing within the same transaction as the new findings means that, once the run lands,
        // the closing findings hold only this run's reasons.
        ClearClosingFindings();

        bool participating = false;
        TVinculo selected;
        bool loaded = false;
        switch (selection.level) {
        case tree_level::kRoot:
            // The root counts as participating when the tree holds any bond in state 1.
            participating = tree_.CountBondsInStates({1}, true) > 0;
            if (participating)
                loaded = selected.LoadParticipating(true, 0, 0, 0, 0, TDateTime::Null());
            break;
        case tree_level::kEmployer:
            participating = selection.state == 1;
            if (participating)
                loaded = selected.LoadParticipating(false, selection.inscriptionType, selection.inscription, 0, 0,
                                                    TDateTime::Null());
            break;
        case tree_level::kWorker:
            // A worker-level entry must also be a bond entry ("F") in state 1.
            participating = IsWorker(selection) && selection.state == 1;
            if (participating)
                loaded = selected.LoadParticipating(false, selection.inscriptionType, selection.inscription,
                                                    selection.pis, selection.category, selection.admission);
            break;
        default:
            break;
        }
        // The commit still runs here, so the cleared closing findings are kept even when nothing
        // is simulated.
        if (!participating) {
            transaction.Commit();
            outcome.result = TSimulationResult::NotParticipating;
            outcome.messageCode = Show(QStringLiteral("FE0108"), DialogKind::Information);
            return outcome;
        }
        // A false load that is not a database error leaves loaded false. Then no keys are read, no
        // bond is counted, and the run ends as Nothing.
        if (!loaded)
            RaiseOnDatabaseError(selected);
        // No movement open: nothing can be priced. Said once for the run
        // rather than once per bond, and no empty window follows.
        if (!outcome.paymentDate.IsSet()) {
            transaction.Commit();
            outcome.result = TSimulationResult::NoMovement;
            outcome.messageCode = Show(QStringLiteral("FE0062"), DialogKind::Information);
            return outcome;
        }

        std::vector<TBondKey> keys;
        if (loaded) {
            TDataSet& rows = *selected.GetDataSet();
            for (rows.First(); !rows.Eof(); rows.Next())
                keys.push_back(TBondKey::FromRow(rows));
        }
        if (selection.level == tree_level::kRoot)
            PrefetchParticipatingBonds(global::Db());

        TParticipationCheck check(tree_, responsible);
        for (const TBondKey& key : keys) {
            ++outcome.bondsRead;
            TVinculo bond;
            // A key read from the participating rows but not loadable by its full key is set on
            // the empty bond, so that the bond-not-found finding still carries its identification.
            if (!LoadBond(bond, key)) {
                bond.SetKey(key);
                check.Record(bond, QString::fromLatin1(kBondNotFound));
                Unmark(tree_, key);
                unmarked.push_back(key);
                failed = true;
                continue;
            }
            const TParticipationResult result =
                check.Check(bond, TReportMode::RecordAll, TParticipationCaller::Simulacao);
            if (!result.accepted) {
                // When the validation has already moved the bond to state 0 (leftMovement), it is
                // not unmarked again, but its key is still listed so that the tree follows.
                if (!result.leftMovement)
                    Unmark(tree_, key);
                unmarked.push_back(key);
                failed = true;
                continue;
            }

            const bool calculated = calculator.Compute(bond);
            // -1 marks a failed calculation. The test for it comes after the 0520 rule, so that
            // finding is still recorded for the bond whose calculation failed.
            const double total = calculated ? calculator.Total() : -1.0;
            if (datecheck::Real(bond.movementDate) && bond.movementDate >= NoPreviousMonthFrom() &&
                calculator.Parts()[0].base > 0) {
                check.Record(bond, QStringLiteral("0520"));
                failed = true;
            }
            if (total < 0) {
                stopped = true;
                break;
            }
            // The fine base may not be below the minimum termination balance
            // of the category at the termination date.
            TRescisao& termination = bond.Termination();
            double minimumBalance = 0;
            double rate = 0;
            termination.MinimumAmounts(1, bond.movementDate, minimumBalance, rate);
            // A zero fine base skips the rule. Example: a minimum of 1000.00 against a fine base
            // of 800.00 records 0449 and unmarks the bond, while a fine base of 1200.00 passes.
            if (calculator.FineBase() > 0 && minimumBalance > calculator.FineBase()) {
                check.Record(bond, QStringLiteral("0449"));
                Unmark(tree_, key);
                unmarked.push_back(key);
                failed = true;
                continue;
            }

            // A new employer line starts whenever the key's employer differs from the last line's.
            // Grouping therefore follows the order of the keys: keys alternating between two
            // employers would give repeated lines.
            if (outcome.employers.empty() || outcome.employers.back().inscriptionType != key.employerType ||
                outcome.employers.back().inscription != key.employerInscription) {
                TSimulatedEmployer employer;
                employer.inscriptionType = key.employerType;
                employer.inscription = key.employerInscription;
                employer.name = UpperSingleByte(TrimSingleByte(bond.Employer().name));
                employer.paymentDate = outcome.paymentDate;
                outcome.employers.push_back(std::move(employer));
            }
            TSimulatedEmployer& employer = outcome.employers.back();
            TSimulatedWorker worker;
            worker.key = key;
            worker.name = TrimSingleByte(bond.Worker().name);
            worker.movementDate = bond.movementDate;
            worker.movementCode = bond.movementCode;
            worker.previousRemuneration = termination.previousRemuneration;
            worker.terminationRemuneration = termination.terminationRemuneration;
            worker.noticeAmount = termination.noticeAmount;
            worker.dissidioValue = termination.dissidioValue;
            worker.total = total;
            worker.fineBase = calculator.FineBase();
            worker.parts = calculator.Parts();
            // Summed in cents: the employer's line is the sum of its workers'.
            employer.total = static_cast<double>(Cents(employer.total) + Cents(total)) / 100.0;
            employer.workers.push_back(std::move(worker));
        }
        transaction.Commit();
    } catch (const std::exception&) {
        TSimulationOutcome failure;
        failure.paymentDate = outcome.paymentDate;
        failure.result = TSimulationResult::DatabaseError;
        failure.messageCode = Show(QStringLiteral("FE0144"), DialogKind::Error);
        return failure;
    }

    // Runs only after the try block completed. For each unmarked key, the first matching worker
    // entry is set to state 0.
    for (const TBondKey& key : unmarked)
        for (const TRecArvore& entry : tree_.Entries())
            if (SameKey(entry, key)) {
                tree_.SetEntryState(entry.node, 0);
                break;
            }
    outcome.rejected = static_cast<int>(unmarked.size());

    // A stopped calculation takes precedence over failures, and failures take precedence over a
    // ready outcome. Ready shows no message and leaves messageCode empty.
    if (stopped) {
        outcome.result = TSimulationResult::NotCalculated;
        outcome.messageCode = Show(QStringLiteral("FE0372"), DialogKind::Information);
    } else if (failed) {
        outcome.result = TSimulationResult::Failed;
        outcome.messageCode = Show(QStringLiteral("FE0368"), DialogKind::Error);
    } else if (outcome.bondsRead > 0) {
        outcome.result = TSimulationResult::Ready;
    } else {
        outcome.result = TSimulationResult::Nothing;
        outcome.messageCode = Show(QStringLiteral("FE0238"), DialogKind::Information);
    }
    return outcome;
}
