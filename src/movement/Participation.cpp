/*
 * Runs the collection movement's participation rules for one bond and records failures as findings
 * of the closing origin. Check first revalidates a bond flagged inconsistent. It then runs the
 * rules in a fixed order against the payment date, the termination data, the tree's pending
 * changes and the worker's balance accounts. The report mode decides whether the first failing
 * rule ends the check or every failure is recorded while the check continues. Pending changes are
 * read from the tree once per check object and kept as key tuples, and database errors throw so
 * the caller rolls back.
 */
#include "movement/Participation.h"

#include "calc/unContaSaldo.h"
#include "movement/Findings.h"
#include "movement/MovementSupport.h"
#include "movement/UnInconsistencia.h"
#include "register/DateChecks.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Exceptions.h"
#include "shell/unGlobal.h"

#include <cstdlib>

using namespace movement_support;

QString CallerName(TParticipationCaller caller)
{
    switch (caller) {
    case TParticipationCaller::Participar:
        return QStringLiteral("PARTICIPAR");
    case TParticipationCaller::ParticiparEmpresa:
        return QStringLiteral("PARTICIPAR_EMPRESA");
    case TParticipationCaller::ParticiparResp:
        return QStringLiteral("PARTICIPAR_RESP");
    case TParticipationCaller::Simulacao:
        return QStringLiteral("SIMULACAO");
    case TParticipationCaller::Fechamento:
        return QStringLiteral("FECHAMENTO");
    }
    // Reached only with a value outside the enumerators, which gets an empty name.
    return QString();
}

TParticipationCheck::TParticipationCheck(const TArvore& tree, const TEstabelecimento& responsible)
    : tree_(tree), responsible_(responsible)
{
}

bool TParticipationCheck::HasPendingChange(const TBondKey& key)
{
    // The set is built on the first call only, so entries marked "C" later are not seen by further
    // calls on the same check object.
    if (!pendingRead_) {
        for (const TRecArvore& entry : tree_.Entries())
            if (entry.kind == QLatin1String("C"))
                pendingChanges_.emplace(entry.inscriptionType, entry.inscription, entry.pis, entry.category,
                                        entry.admission.Value());
        pendingRead_ = true;
    }
    return pendingChanges_.count(
               KeyTuple{key.employerType, key.employerInscription, key.pis, key.category, key.admission.Value()}) != 0;
}

void TParticipationCheck::Record(TVinculo& bond, const QString& code)
{
    TFinding f;
    // The four-digit code is stored as a number: "0139" becomes 139.
    f.message = code.toInt();
    f.origin = origin::kClosing;
    f.responsibleType = responsible_.inscriptionType;
    f.responsibleInscription = responsible_.InscriptionNumber();
    f.responsibleName = responsible_.name;
    f.employerType = bond.employerType;
    f.employerInscription = bond.employerInscription;
    f.employerName = bond.Employer().name;
    f.pis = bond.pis;
    f.workerName = bond.Worker().name;
    f.category = bond.category;
    f.admission = bond.admission;
    // A finding that cannot be stored would hide why the bond was left out:
    // the whole marking rolls back instead.
    if (Findings().Record(f) == 0)
        throw EDatabaseError(QStringLiteral("Erro ao registrar a inconsistência de participação no movimento"));
}

TParticipationResult TParticipationCheck::Check(TVinculo& bond, TReportMode mode, TParticipationCaller caller)
{
    TParticipationResult result;
    const bool recordAll = mode == TReportMode::RecordAll;

    // A bond that failed its register validation is validated again first;
    // the validation stores its outcome and, when it still fails, takes a
    // participating bond out of the movement.
    if (bond.inconsistent) {
        const int stateBefore = bond.movementState;
        const QString code = bond.ValidateAll(recordAll, &responsible_);
        if (code == kDatabaseCode || bond.MessageCode() == kDatabaseCode)
            throw EDatabaseError(QStringLiteral("Erro ao validar o vínculo"));
        if (!code.isEmpty()) {
            result.codes << code;
            // leftMovement is true only when the bond was participating (state 1) before
            // validation and the validation moved it to 0. A bond already at 0 returns the code
            // without the flag. In both modes the validation code ends the check before any other
            // rule runs.
            result.leftMovement = stateBefore == 1 && bond.movementState == 0;
            return result;
        }
    }

    const auto fail = [&](const QString& code) {
        result.codes << code;
        if (recordAll)
            Record(bond, code);
        // fail returns true only in ShowFirst mode. In that mode each "&& fail(...)" returns at
        // the first failing rule. In RecordAll the failure is recorded and the next rule still
        // runs.
        return !recordAll; // true: stop at this rule
    };

    const TDateTime payment = global::PaymentDate();
    if (!payment.IsSet()) {
        // Without a payment date none of the following rules can be measured, so this ends the
        // check in both modes and fail's return value is not used.
        fail(QStringLiteral("0062"));
        return result;
    }

    TRescisao& termination = bond.Termination();
    // The termination is reached through the bond; an unreadable one raises before any rule reads
    // its fields.
    RaiseOnDatabaseError(termination);
    const TDateTime movementDate = bond.movementDate;

    if (HasPendingChange(bond.Key()) && fail(QStringLiteral("0139")))
        return result;
    if (!termination.ValidateCompleteness() && fail(termination.MessageCode()))
        return result;
    if (datecheck::Real(movementDate) && movementDate >= NoPreviousMonthFrom() &&
        termination.previousRemuneration > 0 && fail(QStringLiteral("0520")))
        return result;
    if (payment < bond.admission && fail(QStringLiteral("0141")))
        return result;

    // The bank's balance only counts for a fine computed on the fund balance:
    // not with a dissídio, not for a term end, not with a balance the
    // employer typed in.
    const QString balanceOrigin = termination.balanceOrigin.trimmed().toUpper();
    const bool balanceRules = !(termination.dissidioValue > 0) &&
                              bond.movementCode.trimmed().toUpper() != QStringLiteral("I3") &&
                              (balanceOrigin.isEmpty() || balanceOrigin.startsWith(QLatin1Char('C')) ||
                               balanceOrigin.startsWith(QLatin1Char('N')));
    if (balanceRules) {
        TContaSaldoTrabalhador accounts;
        accounts.key = bond.Key();
        if (accounts.LoadBondAccounts({0, 1, 2, 3})) {
            // daysTo is signed and llabs makes the limit symmetric: a file dated 16 days before or
            // after the payment date fails, while 15 days passes.
            const qint64 days = accounts.fileDate.Date().daysTo(payment.Date());
            if (std::llabs(days) > kBalanceFileDays && fail(QStringLiteral("0142")))
                return result;
        } else {
            // A failed load that is not a database error skips the file-date rule, since there is
            // then no file date to compare.
            RaiseOnDatabaseError(accounts);
        }
        const bool marking =
            caller == TParticipationCaller::ParticiparResp || caller == TParticipationCaller::ParticiparEmpresa;
        // Only the employer-wide and movement-wide markings compare balances, and only for a bond
        // not yet participating (state 0).
        if (marking && bond.movementState == 0) {
            const bool otherPisBalance = accounts.HasPisTwoBalance();
            RaiseOnDatabaseError(accounts);
            if (otherPisBalance) {
                const double bankBalance = accounts.BalanceSum();
                RaiseOnDatabaseError(accounts);
                // Compared in whole cents, so a typed 100.10 and a summed 100.1000000001 count as
                // equal.
                if (Cents(termination.balance) != Cents(bankBalance) && fail(QStringLiteral("0454")))
                    return result;
            }
        }
    }

    // Example: with a payment date on the 10th of one month, adding 30 days gives the 9th of the
    // next month (for a 31-day month). A movement date on the 10th of that next month fails 0223,
    // while the 9th passes.
    if (datecheck::Real(movementDate) && payment.AddDays(kTerminationAfterPaymentDays) < movementDate &&
        fail(QStringLiteral("0223")))
        return result;
    if (datecheck::Real(termination.dissidioDate) && termination.dissidioDate > payment && fail(QStringLiteral("0420")))
        return result;

    // In RecordAll mode any recorded failure leaves accepted false even though every rule ran. In
    // ShowFirst a failing rule has already returned.
    result.accepted = result.codes.isEmpty();
    return result;
}
