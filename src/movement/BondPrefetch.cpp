#include "movement/BondPrefetch.h"

#include "calc/unContaSaldo.h"
#include "db/RowPrefetch.h"
#include "db/unTDBUtils.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"

#include <QStringList>

namespace {

// The situations the participation rules read the bank's accounts in.
const QList<int> kCheckedSituations{0, 1, 2, 3};

// Reads the rows of every participating bond with one statement and keeps
// each bond's under the text of the statement that reads it alone; a bond
// without rows gets an empty answer.
void KeepPerBond(TDBUtils& db, const QString& bulk, const std::vector<TBondKey>& keys,
                 const std::function<QString(const TBondKey&)>& statement)
{
    auto rows = db.Select(bulk);
    QStringList every;
    every.reserve(static_cast<qsizetype>(keys.size()));
    for (const TBondKey& key : keys)
        every.append(statement(key));
    TRowPrefetch::Keep(
        db, *rows, [&statement](const TDataSet& row) { return statement(TBondKey::FromRow(row)); }, every);
}

} // namespace

std::vector<TBondKey> PrefetchParticipatingBonds(TDBUtils& db)
{
    std::vector<TBondKey> keys;
    if (!TRowPrefetch::Active())
        return keys;

    const TVinculo bond;
    auto bonds = db.Select(bond.ParticipatingStatement());
    for (bonds->First(); !bonds->Eof(); bonds->Next())
        keys.push_back(TBondKey::FromRow(*bonds));
    TRowPrefetch::Keep(db, *bonds,
                       [&bond](const TDataSet& row) { return bond.ByKeyStatement(TBondKey::FromRow(row)); });

    const TRescisao termination;
    KeepPerBond(db, termination.ParticipatingStatement(), keys,
                [&termination](const TBondKey& key) { return termination.ByKeyStatement(key); });
    const TTrabalhador worker;
    KeepPerBond(db, worker.ParticipatingStatement(), keys,
                [&worker](const TBondKey& key) { return worker.ByBondStatement(key); });
    const TContaSaldoTrabalhador account;
    KeepPerBond(db, account.ParticipatingAccountsStatement(kCheckedSituations), keys,
                [&account](const TBondKey& key) { return account.BondAccountsStatement(key, kCheckedSituations); });

    // Employers are only read while bonds are closed, never written: one
    // answer serves every bond of the employer.
    const TEmpresa employer;
    auto employers = db.Select(employer.ParticipatingStatement());
    TRowPrefetch::Keep(
        db, *employers,
        [&employer](const TDataSet& row) {
            return employer.FindStatementOf(row.FieldByName(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(),
                                            row.FieldByName(QStringLiteral("NU_INSCRICAO")).AsInt64());
        },
        {}, TRowPrefetch::Use::Shared);
    return keys;
}
