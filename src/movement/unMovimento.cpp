/*
 * Runs the collection movement's commands on the register tree: saving the payment date that opens
 * the movement, marking and unmarking participating bonds, withdrawing closed bonds, and
 * re-checking participants before the closing. Each command reads its selection from the tree's
 * entries and does its database work. Where it opens a TOwnTransaction, the tree is mirrored with
 * SetEntryState only after the commit, so a rolled-back command leaves the tree as it was.
 * Acceptance is decided by TParticipationCheck, and the closing findings are cleared before each
 * run of checks. The responsible party is loaded on first use and reused afterwards. Any
 * std::exception thrown during the database work ends the command with the "FE0144" error message.
 */
#include "movement/unMovimento.h"

#include "calc/unComplementoSaldo.h"
#include "calc/unContaSaldo.h"
#include "calc/unTCalculo.h"
#include "db/RowPrefetch.h"
#include "db/unTDBUtils.h"
#include "movement/BondPrefetch.h"
#include "movement/MovementSupport.h"
#include "movement/Participation.h"
#include "register/UnRescisao.h"
#include "register/unAlteracaoCadastral.h"
#include "register/unResponsavel.h"
#include "register/unVinculo.h"
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <optional>
#include <utility>

using namespace movement_support;

namespace {

// Judges by the tree icon, not by the state: both the closed and the processed worker icons count.
bool IsClosedWorker(const TRecArvore& entry)
{
    return entry.icon == tree_icon::kWorkerClosed || entry.icon == tree_icon::kWorkerProcessed;
}

// Only entries of kind "F" at worker level are workers. Other kinds, such as the "C" rows that
// Withdraw collects, are not.
bool IsWorker(const TRecArvore& entry)
{
    return entry.kind == QLatin1String("F") && entry.level == tree_level::kWorker;
}

// States 2 and 3 are the closed ones that only a withdrawal undoes. 1 is the state the marking
// commands set, and 0 is the state unmarking returns to.
bool ClosedState(int state)
{
    return state == 2 || state == 3;
}

// Only a Yes result returns true; any other answer counts as No.
bool Ask(const QString& code)
{
    return ShowMessageCode(code, DialogKind::Confirmation, 0, QString(), buttons::kBitNo, buttons::kYesNo) ==
           results::kYes;
}

// The worker's warning "0435": the termination balance of a bond whose fine
// depends on the bank's balance differs from what the bank reported on the
// worker's accounts, one of them under another PIS.
bool BalanceDiffersFromBank(TVinculo& bond)
{
    TRescisao& termination = bond.Termination();
    RaiseOnDatabaseError(termination);
    const QString origin = termination.balanceOrigin.trimmed().toUpper();
    // Only a bond with no dissidio value, a movement code other than I3, and a balance origin that
    // is empty or starts with C or N is compared. For example, the origin " c12 " becomes "C12"
    // and is compared. Every other bond returns false before the accounts are read.
    if (termination.dissidioValue > 0 || bond.movementCode.trimmed().toUpper() == QStringLiteral("I3") ||
        !(origin.isEmpty() || origin.startsWith(QLatin1Char('C')) || origin.startsWith(QLatin1Char('N'))))
        return false;
    TContaSaldoTrabalhador accounts;
    accounts.key = bond.Key();
    const bool otherPisBalance = accounts.HasPisTwoBalance();
    RaiseOnDatabaseError(accounts);
    // Without a balance under the second PIS there is nothing to compare, so no warning is raised.
    if (!otherPisBalance)
        return false;
    const double bankBalance = accounts.BalanceSum();
    RaiseOnDatabaseError(accounts);
    // Both amounts go through Cents before the comparison, so they are compared at cent precision
    // rather than as raw doubles.
    return Cents(termination.balance) != Cents(bankBalance);
}

} // namespace

// One bond queued for a batch marking. It holds its tree node, the key used to load it, and the
// tree state it had when it was collected; MarkMany uses that state to count changes.
struct TMovimento::Candidate {
    TNodeId node = kNoNode;
    TBondKey key;
    int state = 0;
};

TMovimento::TMovimento(TArvore& tree) : tree_(tree) {}

TMovimento::~TMovimento() = default;

TResponsavel& TMovimento::Responsible()
{
    // responsible_ is set only after Load returns. An exception from Load therefore leaves it
    // empty, and the next call tries again.
    if (!responsible_) {
        auto responsible = std::make_unique<TResponsavel>();
        responsible->Load();
        responsible_ = std::move(responsible);
    }
    return *responsible_;
}

TMovementOutcome TMovimento::Refuse()
{
    // Returns a default outcome: done is false and messageCode stays empty, because the box goes
    // through SystemMessageBox rather than Show.
    Interaction().SystemMessageBox(ClosedItemText(), Caption(), DialogKind::Information);
    return {};
}

TMovementOutcome TMovimento::DatabaseFailure()
{
    TMovementOutcome outcome;
    outcome.messageCode = Show(QStringLiteral("FE0144"), DialogKind::Error);
    return outcome;
}

// ------------------------------------------------------------------ opening

TOpenOutcome TMovimento::SavePaymentDate(const QString& dateText, bool offerComplement)
{
    TOpenOutcome outcome;
    // Stores the shown code in outcome and returns a copy of it, so every refusal comes back with
    // saved false and the code that was shown.
    const auto refuse = [&outcome](const QString& code, DialogKind kind, const QString& value = QString()) {
        outcome.messageCode = Show(code, kind, value);
        return outcome;
    };
    // Only text that contains digits is validated. Text without digits, such as an empty field,
    // counts as no date and is refused with FE0062 below.
    if (!DigitsOnly(dateText).isEmpty()) {
        CheckDateText(dateText);
        if (ConversionError().Failed())
            return refuse(QStringLiteral("FE0063"), DialogKind::Error);
    }
    const TDateTime date = DigitsOnly(dateText).isEmpty() ? global::NullDate() : ParseDate(dateText);
    // An unset date, whether from text without digits or from a parse that yields none, is refused
    // as information rather than as an error.
    if (!date.IsSet())
        return refuse(QStringLiteral("FE0062"), DialogKind::Information);

    try {
        // Only the payment dates of the pro-rata table can be priced.
        const bool priced =
            !global::Db()
                 .Select(QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QDVTBT18_INDICE_PRORATA WHERE "
                                        "DT_RECOLHIMENTO_PRORATA = ") +
                         SqlDate(date))
                 ->IsEmpty();
        if (!priced) {
            // An allowed date that is not a business day gets its own message. Every other date
            // missing from the table falls to FE0201.
            if (PaymentDateAllowed(date) && !IsBusinessDay(date))
                return refuse(QStringLiteral("FE0397"), DialogKind::Error);
            // Outside the collection window, or a business day inside it for
            // which the bank published no index: either way the date cannot be
            // saved, and the user is told which dates can.
            return refuse(QStringLiteral("FE0201"), DialogKind::Error, PaymentRangeText(1));
        }
        // The date is written through the responsible party inside a transaction. A false return
        // is turned into an exception, so the catch below rolls back and reports FE0144.
        TResponsavel& responsible = Responsible();
        responsible.paymentDate = date;
        TOwnTransaction transaction;
        if (!responsible.SaveMovementDate())
            throw EDatabaseError(QStringLiteral("Erro ao gravar a abertura do movimento"));
        transaction.Commit();
    } catch (const std::exception&) {
        return refuse(QStringLiteral("FE0144"), DialogKind::Error);
    }
    // The program-wide date is set only after the commit, so a failed save leaves the previous
    // date in force. The marking commands check that date.
    global::SetPaymentDate(date);
    outcome.saved = true;

    // The question is asked only when the tree has more than one entry. It concerns the first
    // worker entry in list order whose state is not 2, and the loop stops after that worker
    // whatever the answer.
    if (offerComplement && tree_.EntryCount() > 1) {
        for (const TRecArvore& entry : tree_.Entries()) {
            if (!IsWorker(entry) || entry.state == 2)
                continue;
            if (Interaction().MessageDialog(ComplementQuestion(), DialogKind::Confirmation, buttons::kYesNo,
                                            buttons::kBitYes) == results::kYes)
                outcome.complementWorker = entry.node;
            break;
        }
    }
    return outcome;
}

// ------------------------------------------------------------ participation

TMovementOutcome TMovimento::Mark(TNodeId node, IProgressSink* progress)
{
    const TRecArvore* found = tree_.Find(node);
    if (found == nullptr)
        return {};
    // The entry is copied before dispatch, so the methods below work on a value that their own
    // tree changes cannot alter.
    const TRecArvore entry = *found;
    switch (entry.level) {
    case tree_level::kRoot:
        return MarkAll(progress);
    case tree_level::kEmployer:
        return MarkEmployer(entry, progress);
    case tree_level::kWorker:
        return MarkWorker(entry);
    default:
        return {}; // a pending change is resolved, not marked
    }
}

bool TMovimento::IncludeAccountsWithoutData(const TRecArvore& selection)
{
    const TArrArvore& entries = tree_.Entries();
    // At the root, the first employer or worker entry that is not closed and is in situation 3
    // triggers one question, FE0416. The scan starts at index 1, skipping the first entry. When no
    // such entry exists, everything is included without asking.
    if (selection.level == tree_level::kRoot) {
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const TRecArvore& e = entries[i];
            if (ClosedState(e.state) || !(e.level == tree_level::kEmployer || IsWorker(e)))
                continue;
            if (e.accountSituation == 3)
                return Ask(QStringLiteral("FE0416"));
        }
        return true;
    }
    // A selection in situation 3 is asked about itself. Any other non-zero situation is included
    // without asking.
    if (selection.accountSituation == 3)
        return Ask(QStringLiteral("FE0415"));
    if (selection.accountSituation != 0)
        return true;
    // The employer's bonds in list order; a closed one ends the scan.
    const int at = tree_.IndexOf(selection.node);
    // Scans the entries after the employer until one at employer level or above. For example,
    // workers listed as open/situation 0, closed, open/situation 3 return true without asking,
    // because the closed one is met first.
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < entries.size(); ++i) {
        const TRecArvore& e = entries[i];
        if (e.level <= tree_level::kEmployer)
            break;
        if (!IsWorker(e))
            continue;
        if (ClosedState(e.state))
            return true;
        if (e.accountSituation == 3)
            return Ask(QStringLiteral("FE0417"));
    }
    return true;
}

TMovementOutcome TMovimento::MarkWorker(const TRecArvore& worker)
{
    TMovementOutcome outcome;
    if (IsClosedWorker(worker))
        return Refuse();
    // Marking needs an open movement, that is, a payment date set by SavePaymentDate.
    if (!global::PaymentDate().IsSet()) {
        outcome.messageCode = Show(QStringLiteral("FE0062"), DialogKind::Error);
        return outcome;
    }
    const TBondKey key{worker.inscriptionType, worker.inscription, worker.pis, worker.category, worker.admission};
    TVinculo bond;
    TParticipationResult result;
    try {
        const bool found = LoadBond(bond, key);
        // A worker in situation 3 is always asked FE0418. The bank-balance warning FE0435 is
        // checked only otherwise, and only for a bond that was found. Answering No returns done
        // false before anything is written.
        if (worker.accountSituation == 3) {
            if (!Ask(QStringLiteral("FE0418")))
                return outcome;
        } else if (found && BalanceDiffersFromBank(bond)) {
            if (!Ask(QStringLiteral("FE0435")))
                return outcome;
        }
        TOwnTransaction transaction;
        // The findings are cleared inside the same transaction as the check that records new ones,
        // so both commit or roll back together.
        ClearClosingFindings();
        if (found) {
            TParticipationCheck check(tree_, Responsible());
            // A single bond is checked in ShowFirst mode; MarkMany uses RecordAll. The database
            // state is written only when the bond is accepted and not already 1.
            result = check.Check(bond, TReportMode::ShowFirst, TParticipationCaller::Participar);
            if (result.accepted && bond.movementState != 1)
                tree_.SetBondState(key.employerType, 1, key.admission, key.category, key.pis, key.employerInscription);
        } else {
            // A missing bond is treated as a refusal with kBondNotFound. The transaction still
            // commits, keeping the cleared findings.
            result.codes << QString::fromLatin1(kBondNotFound);
        }
        transaction.Commit();
    } catch (const std::exception&) {
        return DatabaseFailure();
    }
    outcome.done = true;
    if (result.accepted) {
        // changed counts 1 only when the tree entry was not already in state 1.
        outcome.changed = worker.state == 1 ? 0 : 1;
        tree_.SetEntryState(worker.node, 1);
        return outcome;
    }
    // A refusal that took the bond out of the movement also sets its tree entry to 0.
    if (result.leftMovement)
        tree_.SetEntryState(worker.node, 0);
    outcome.rejected = 1;
    // The first code of the result goes through Code4 behind the FE prefix. An empty code list
    // passes an empty string, since value(0) returns one.
    outcome.messageCode = Show(QStringLiteral("FE") + Code4(result.codes.value(0)), DialogKind::Information);
    return outcome;
}

TMovementOutcome TMovimento::MarkEmployer(const TRecArvore& employer, IProgressSink* progress)
{
    // Employers are refused by their icon alone.
    if (employer.icon == tree_icon::kEmployerClosed)
        return Refuse();
    if (!global::PaymentDate().IsSet()) {
        TMovementOutcome outcome;
        outcome.messageCode = Show(QStringLiteral("FE0062"), DialogKind::Error);
        return outcome;
    }
    // The situation-3 question is asked once for the employer, before the candidates are built.
    // With No, workers in situation 3 are left out silently and are not counted as rejected.
    const bool include = IncludeAccountsWithoutData(employer);
    std::vector<Candidate> candidates;
    // The candidates are the employer's direct worker children that are not in state 2 or 3, in
    // tree order.
    for (const TRecArvore& e : tree_.Entries())
        if (IsWorker(e) && e.parent == employer.node && !ClosedState(e.state) && (include || e.accountSituation != 3))
            candidates.push_back({e.node, {e.inscriptionType, e.inscription, e.pis, e.category, e.admission}, e.state});
    return MarkMany(candidates, TParticipationCaller::ParticiparEmpresa, progress);
}

TMovementOutcome TMovimento::MarkAll(IProgressSink* progress)
{
    if (!global::PaymentDate().IsSet()) {
        TMovementOutcome outcome;
        // Shows FE0062 as information, whereas MarkWorker and MarkEmployer show it as an error.
        outcome.messageCode = Show(QStringLiteral("FE0062"), DialogKind::Information);
        return outcome;
    }
    const TRecArvore* root = tree_.Find(tree_.RootNode());
    if (root == nullptr)
        return {};
    const bool include = IncludeAccountsWithoutData(*root);
    std::vector<Candidate> candidates;
    const TArrArvore& entries = tree_.Entries();
    // Starts at index 1, skipping the first entry, and takes every worker in the tree that is not
    // closed.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const TRecArvore& e = entries[i];
        if (IsWorker(e) && !ClosedState(e.state) && (include || e.accountSituation != 3))
            candidates.push_back({e.node, {e.inscriptionType, e.inscription, e.pis, e.category, e.admission}, e.state});
    }
    return MarkMany(candidates, TParticipationCaller::ParticiparResp, progress);
}

TMovementOutcome TMovimento::MarkMany(const std::vector<Candidate>& candidates, TParticipationCaller caller,
                                      IProgressSink* progress)
{
    TMovementOutcome outcome;
    std::vector<const Candidate*> accepted;
    std::vector<TNodeId> left;
    try {
        // The calculation scope, the transaction and the check object span the whole loop, so
        // every bond is checked and written within one transaction.
        TCalculationScope cache;
        TOwnTransaction transaction;
        ClearClosingFindings();
        TParticipationCheck check(tree_, Responsible());
        if (progress)
            progress->SetMaximum(static_cast<int>(candidates.size()));
        for (const Candidate& c : candidates) {
            TVinculo bond;
            // A bond that cannot be loaded is recorded under its key and counted as rejected. It
            // never reaches left, so its tree entry keeps its state.
            if (!LoadBond(bond, c.key)) {
                bond.SetKey(c.key);
                check.Record(bond, QString::fromLatin1(kBondNotFound));
                ++outcome.rejected;
            } else {
                const TParticipationResult result = check.Check(bond, TReportMode::RecordAll, caller);
                if (result.accepted) {
                    if (bond.movementState != 1)
                        tree_.SetBondState(c.key.employerType, 1, c.key.admission, c.key.category, c.key.pis,
                                           c.key.employerInscription);
                    // Pointers into candidates stay valid because the vector is taken by const
                    // reference and is not changed during the call.
                    accepted.push_back(&c);
                } else {
                    ++outcome.rejected;
                    if (result.leftMovement)
                        left.push_back(c.node);
                }
            }
            if (progress)
                progress->Advance();
        }
        transaction.Commit();
    } catch (const std::exception&) {
        return DatabaseFailure();
    }
    // The tree is updated only after the commit. An exception returns FE0144 with no entry
    // changed.
    outcome.done = true;
    // Only accepted candidates whose collected state was not 1 count as changed. For example,
    // three accepted candidates with states 1, 0, 0 give changed 2.
    for (const Candidate* c : accepted) {
        if (c->state != 1)
            ++outcome.changed;
        tree_.SetEntryState(c->node, 1);
    }
    for (const TNodeId node : left)
        tree_.SetEntryState(node, 0);
    // On any rejection the user chooses between the report (printReport set, FE0224 kept as the
    // message) and the FE0400 notice.
    if (outcome.rejected > 0) {
        // "Some workers could not take part: see the report?"
        if (Ask(QStringLiteral("FE0224"))) {
            outcome.printReport = true;
            outcome.messageCode = QStringLiteral("FE0224");
        } else {
            outcome.messageCode = Show(QStringLiteral("FE0400"), DialogKind::Information);
        }
    }
    return outcome;
}

TMovementOutcome TMovimento::Unmark(TNodeId node)
{
    const TRecArvore* found = tree_.Find(node);
    if (found == nullptr)
        return {};
    const TRecArvore entry = *found;
    switch (entry.level) {
    case tree_level::kRoot:
        return UnmarkAll();
    case tree_level::kEmployer:
        // A closed employer is refused by its icon before any bond is touched.
        if (entry.icon == tree_icon::kEmployerClosed)
            return Refuse();
        return UnmarkEmployers({entry.node});
    case tree_level::kWorker:
        return UnmarkWorker(entry);
    default:
        return {};
    }
}

TMovementOutcome TMovimento::UnmarkWorker(const TRecArvore& worker)
{
    // A closed or processed bond leaves its movement only by a withdrawal,
    // which also discards what its guide was calculated with.
    if (IsClosedWorker(worker) || ClosedState(worker.state))
        return Refuse();
    try {
        tree_.SetBondState(worker.inscriptionType, 0, worker.admission, worker.category, worker.pis,
                           worker.inscription);
    } catch (const std::exception&) {
        return DatabaseFailure();
    }
    TMovementOutcome outcome;
    outcome.done = true;
    // changed is 1 only when the worker was participating. An entry already at 0 still has 0
    // written and returns done.
    outcome.changed = worker.state == 1 ? 1 : 0;
    tree_.SetEntryState(worker.node, 0);
    return outcome;
}

TMovementOutcome TMovimento::UnmarkAll()
{
    std::vector<TNodeId> employers;
    // Employers are chosen by the participating icon, not by their workers' states.
    for (const TRecArvore& e : tree_.Entries())
        if (e.level == tree_level::kEmployer && e.icon == tree_icon::kEmployerParticipating)
            employers.push_back(e.node);
    return UnmarkEmployers(employers);
}

TMovementOutcome TMovimento::UnmarkEmployers(const std::vector<TNodeId>& employers)
{
    try {
        TOwnTransaction transaction;
        for (const TNodeId node : employers) {
            if (const TRecArvore* e = tree_.Find(node))
                tree_.SetEmployerBondsState(e->inscriptionType, 0, {1}, e->inscription);
        }
        transaction.Commit();
    } catch (const std::exception&) {
        return DatabaseFailure();
    }
    TMovementOutcome outcome;
    outcome.done = true;
    // For each employer, its direct worker children in state 1 go to 0 and are counted, and then
    // its status is recomputed. For example, workers in states 1, 1, 2 give changed 2 and keep the
    // closed worker.
    for (const TNodeId node : employers) {
        std::vector<TNodeId> participating;
        for (const TRecArvore& e : tree_.Entries())
            if (IsWorker(e) && e.parent == node && e.state == 1)
                participating.push_back(e.node);
        for (const TNodeId worker : participating)
            tree_.SetEntryState(worker, 0);
        outcome.changed += static_cast<int>(participating.size());
        tree_.RecomputeEmployerStatus(node);
    }
    return outcome;
}

// --------------------------------------------------------------- withdrawal

TMovementOutcome TMovimento::Withdraw(TNodeId node, bool confirmed)
{
    const TRecArvore* found = tree_.Find(node);
    if (found == nullptr)
        return {};
    const TRecArvore selection = *found;
    const bool root = selection.level == tree_level::kRoot;
    const bool employer = selection.level == tree_level::kEmployer;

    // The bonds the selection withdraws, and the pending changes it deletes.
    std::vector<TNodeId> withdrawn;
    std::vector<TNodeId> changes;
    // At the root every entry is in the selection. For an employer, every entry below employer
    // level whose employer is the selection is included. Otherwise, the selected entry itself and
    // its children are included.
    for (const TRecArvore& e : tree_.Entries()) {
        bool inSelection = false;
        if (root)
            inSelection = true;
        else if (employer)
            inSelection = e.level > tree_level::kEmployer && tree_.EmployerOf(e.node) == selection.node;
        else
            inSelection = e.node == selection.node || e.parent == selection.node;
        if (!inSelection)
            continue;
        if (IsWorker(e) && ClosedState(e.state))
            withdrawn.push_back(e.node);
        else if (e.kind == QLatin1String("C"))
            changes.push_back(e.node);
    }
    // Nothing happens without at least one closed worker in the selection, or when the selection
    // is neither the root, an employer nor a worker entry.
    if (withdrawn.empty() || !(root || employer || IsWorker(selection)))
        return {};
    // Unless the caller passes confirmed, any answer but Yes ends the call with done false.
    if (!confirmed && Interaction().MessageDialog(WithdrawalQuestion(), DialogKind::Confirmation, buttons::kYesNo,
                                                  buttons::kBitNo) != results::kYes)
        return {};

    // Both keys are built from the selection whatever its level; each branch below uses only the
    // one that fits.
    const std::pair<int, qint64> employerKey{selection.inscriptionType, selection.inscription};
    const TBondKey bondKey{selection.inscriptionType, selection.inscription, selection.pis, selection.category,
                           selection.admission};
    try {
        TOwnTransaction transaction;
        TRescisao termination;
        TComplementoSaldo complements;
        TAlteracaoCadastral changeRows;
        // Turns a false return from any step into an exception, so the catch rolls the whole
        // withdrawal back.
        const auto require = [](bool ok) {
            if (!ok)
                throw EDatabaseError(QStringLiteral("Erro na retirada do fechamento"));
        };
        // The calculated values of closed and processed bonds first: once
        // their state goes back to 0 they can no longer be told apart.
        if (root)
            require(termination.ClearCalculation(std::nullopt, std::nullopt));
        else if (employer)
            require(termination.ClearCalculation(employerKey, std::nullopt));
        else
            require(termination.ClearCalculation(std::nullopt, bondKey));

        // Back to state 0. The complements are recomputed only afterwards,
        // so that the withdrawn bonds, which take part in a new movement at
        // the edital now in force, are priced again too.
        if (root) {
            // An employer in state 2 has its bonds in states 2 and 3 reset in one call.
            // doneEmployer then skips its workers listed after it. doneEmployer is cleared at each
            // employer entry, so workers of other employers are reset one by one.
            TNodeId doneEmployer = kNoNode;
            for (const TRecArvore& e : tree_.Entries()) {
                if (e.level == tree_level::kEmployer) {
                    doneEmployer = kNoNode;
                    if (e.state == 2) {
                        tree_.SetEmployerBondsState(e.inscriptionType, 0, {2, 3}, e.inscription);
                        doneEmployer = e.node;
                    }
                } else if (IsWorker(e) && ClosedState(e.state) && e.parent != doneEmployer) {
                    tree_.SetBondState(e.inscriptionType, 0, e.admission, e.category, e.pis, e.inscription);
                }
            }
            // A failed recompute aborts only when its message code is kDatabaseCode; other
            // failures let the totals update follow.
            require(complements.RecomputeAll(std::nullopt, std::nullopt) || complements.MessageCode() != kDatabaseCode);
            require(complements.UpdateTotals(std::nullopt, std::nullopt));
            require(changeRows.DeleteChanges(true));
        } else if (employer) {
            // Every bond in state 2 or 3 of the employer is reset, whatever the employer's own
            // state.
            tree_.SetEmployerBondsState(selection.inscriptionType, 0, {2, 3}, selection.inscription);
            require(complements.RecomputeAll(employerKey, std::nullopt) || complements.MessageCode() != kDatabaseCode);
            require(complements.UpdateTotals(employerKey, std::nullopt));
            // The key fields left unset make DeleteChanges(false) cover the whole employer; the
            // worker branch below also sets pis, category and admission.
            changeRows.inscriptionType = QString::number(selection.inscriptionType);
            changeRows.inscription = QString::number(selection.inscription);
            require(changeRows.DeleteChanges(false));
        } else {
            tree_.SetBondState(selection.inscriptionType, 0, selection.admission, selection.category, selection.pis,
                               selection.inscription);
            // The recompute covers every bond of this PIS at the employer, not just the selected
            // bond.
            require(complements.RecomputeAll(employerKey, selection.pis) || complements.MessageCode() != kDatabaseCode);
            // Every bond of the worker at the employer was recomputed: each
            // one's total follows its months.
            for (const TBondKey& key : OpenBondsOf(employerKey, selection.pis))
                require(complements.UpdateTotals(std::nullopt, key));
            changeRows.inscriptionType = QString::number(selection.inscriptionType);
            changeRows.inscription = QString::number(selection.inscription);
            changeRows.pis = QString::number(selection.pis);
            changeRows.category = QString::number(selection.category);
            changeRows.admission = selection.admission;
            require(changeRows.DeleteChanges(false));
        }
        transaction.Commit();
    } catch (const std::exception&) {
        return DatabaseFailure();
    }

    TMovementOutcome outcome;
    outcome.done = true;
    // changed is the number of withdrawn workers. They go to 0 in the tree, and the pending-change
    // nodes are removed.
    outcome.changed = static_cast<int>(withdrawn.size());
    for (const TNodeId worker : withdrawn)
        tree_.SetEntryState(worker, 0);
    for (const TNodeId change : changes)
        tree_.RemoveNode(change);
    return outcome;
}

// ------------------------------------------------------------------ closing

TMovementOutcome TMovimento::RecheckForClosing()
{
    TMovementOutcome outcome;
    // With no bond in state 1, the closing stops with FE0108 before any transaction is opened.
    if (tree_.CountBondsInStates({1}, true) == 0) {
        outcome.messageCode = Show(QStringLiteral("FE0108"), DialogKind::Information);
        return outcome;
    }
    std::vector<TNodeId> rejected;
    try {
        TCalculationScope cache;
        TRowPrefetch prefetch;
        TOwnTransaction transaction;
        ClearClosingFindings();
        // Participating bonds are fetched in advance within the row-prefetch scope, before the
        // per-bond loads in the loop.
        PrefetchParticipatingBonds(global::Db());
        TParticipationCheck check(tree_, Responsible());
        // Each worker entry in state 1 is checked in RecordAll mode under the Fechamento caller.
        for (const TRecArvore& e : tree_.Entries()) {
            if (!IsWorker(e) || e.state != 1)
                continue;
            const TBondKey key{e.inscriptionType, e.inscription, e.pis, e.category, e.admission};
            TVinculo bond;
            bool accepted = false;
            if (LoadBond(bond, key)) {
                accepted = check.Check(bond, TReportMode::RecordAll, TParticipationCaller::Fechamento).accepted;
            } else {
                bond.SetKey(key);
                check.Record(bond, QString::fromLatin1(kBondNotFound));
            }
            // A bond that fails the check or cannot be loaded is set to 0 in the database right
            // away and queued for the tree.
            if (!accepted) {
                tree_.SetBondState(key.employerType, 0, key.admission, key.category, key.pis, key.employerInscription);
                rejected.push_back(e.node);
            }
        }
        transaction.Commit();
    } catch (const std::exception&) {
        return DatabaseFailure();
    }
    for (const TNodeId node : rejected)
        tree_.SetEntryState(node, 0);
    outcome.rejected = static_cast<int>(rejected.size());
    // changed equals rejected, since every rejected bond was unmarked. done stays false when any
    // was, which holds the closing back.
    outcome.changed = outcome.rejected;
    if (outcome.rejected > 0) {
        outcome.messageCode = Show(QStringLiteral("FE0368"), DialogKind::Error);
        return outcome;
    }
    outcome.done = true;
    return outcome;
}
