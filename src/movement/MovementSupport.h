#pragma once

// What the movement's operations share: their transaction, the frame's
// messages, loading a bond by its key and clearing the closing findings.
#include "register/BondKey.h"
#include "shell/Messages.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TNegocio;
class TransactionGuard;
class TVinculo;

namespace movement_support {

inline const QString kDatabaseCode = QStringLiteral("0144");
// The bond of a tree entry that its query cannot find: its movement code is
// not in the movement table (or the bond is gone). Reported as the movement
// code check reports it.
constexpr const char* kBondNotFound = "0338";

// From this date on the month before the termination carries no deposit of
// its own on the termination guide (0520).
inline TDateTime NoPreviousMonthFrom()
{
    return TDateTime::FromYmd(2023, 6, 1);
}

// A transaction of the operation's own, or none when the caller already
// holds one (then the caller's commit or rollback decides).
class TOwnTransaction {
public:
    TOwnTransaction();
    ~TOwnTransaction();
    TOwnTransaction(const TOwnTransaction&) = delete;
    TOwnTransaction& operator=(const TOwnTransaction&) = delete;
    void Commit();

private:
    std::unique_ptr<TransactionGuard> guard_;
};

// Shows a catalogue message (a code with its screen prefix, "FE0062") and
// returns the code.
QString Show(const QString& code, DialogKind kind, const QString& value = QString());
// A code in four digits ("82" -> "0082").
QString Code4(const QString& code);
// An amount in whole cents, for comparing amounts read from the database.
qint64 Cents(double amount);
// Business objects answer a database error with "0144" instead of raising;
// the movement's rules must not pass a bond because its rows were unreadable.
void RaiseOnDatabaseError(const TNegocio& object);
// Loads the bond by its full key: false when it is not found; raises on a
// database error.
bool LoadBond(TVinculo& bond, const TBondKey& key);
// Deletes the findings of origin 3; raises on a database error.
void ClearClosingFindings();
// The keys of the worker's bonds at the employer that are not closed in a
// movement (states 0 and 1).
std::vector<TBondKey> OpenBondsOf(const std::pair<int, qint64>& employer, qint64 pis);

} // namespace movement_support
