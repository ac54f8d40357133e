#pragma once

#include "register/BondKey.h"

#include <QString>
#include <QStringList>
#include <set>
#include <tuple>

class TArvore;
class TEstabelecimento;
class TVinculo;

// Who puts a bond through the participation rules. The employer-wide and
// movement-wide markings also hold the termination balance of a bond not yet
// participating against the bank's balance (0454); the others do not.
enum class TParticipationCaller { Participar, ParticiparEmpresa, ParticiparResp, Simulacao, Fechamento };
// "PARTICIPAR", "PARTICIPAR_EMPRESA", "PARTICIPAR_RESP", "SIMULACAO", "FECHAMENTO".
QString CallerName(TParticipationCaller caller);

// How the failures of a check are reported. ShowFirst: the check stops at the
// first failing rule, which the single-worker marking shows as "FE" + code.
// RecordAll: every failing rule is recorded as a finding of origin 3 and the
// check goes on, so that one report lists everything to mend.
enum class TReportMode { ShowFirst = 1, RecordAll = 2 };

struct TParticipationResult {
    bool accepted = false;
    // Codes of the failing rules in rule order (a bond validation code as the
    // validation gives it, the others in four digits); only the first with
    // ShowFirst.
    QStringList codes;
    // The bond failed its register validation again while participating: the
    // validation has put it back to state 0 in the database, and the tree
    // entry must follow once the transaction lands.
    bool leftMovement = false;
};

// The participation rules of the collection movement for one bond, at the
// open movement's payment date. Every database access runs on the program's
// access object, inside the caller's transaction; database errors raise so
// that the caller rolls back (a rule that cannot be read must not pass).
class TParticipationCheck {
public:
    // The tree answers whether a bond has a pending registration change; the
    // responsible party goes into every finding.
    TParticipationCheck(const TArvore& tree, const TEstabelecimento& responsible);

    // The bond must have been loaded by its full key (one row): its
    // register validation runs over the loaded rows.
    TParticipationResult Check(TVinculo& bond, TReportMode mode, TParticipationCaller caller);

    // Records a finding of origin 3 with the code and the bond's
    // identification (the simulation records its own 520 and 449 this way).
    void Record(TVinculo& bond, const QString& code);

    // How far apart the bank's balance file may be from the payment date, in
    // whole days, either way.
    static constexpr int kBalanceFileDays = 15;
    // How far the termination may lie after the payment date, in days.
    static constexpr int kTerminationAfterPaymentDays = 30;

private:
    bool HasPendingChange(const TBondKey& key);

    const TArvore& tree_;
    const TEstabelecimento& responsible_;
    // Keys of the bonds with a pending change, read from the tree once.
    using KeyTuple = std::tuple<int, qint64, qint64, int, double>;
    std::set<KeyTuple> pendingChanges_;
    bool pendingRead_ = false;
};
