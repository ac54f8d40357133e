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

QStringList EveryBond(const std::vector<TBondKey>& keys, const std::function<QString(const TBondKey&)>& statement)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(keys.size()));
    for (const TBondKey& key : keys)
        texts.append(statement(key));
    return texts;
}

}  // namespace

std::vector<TBondKey> PrefetchParticipatingBonds(TDBUtils& db)
{
    std::vector<TBondKey> keys;
    if (!TRowPrefetch::Active())
        return keys;

    const TVinculo bond;
    auto bonds = db.Select(bond.ParticipatingStatement());
    for (bonds->First(); !bonds->Eof(); bonds->Next())
        keys.push_back(TBondKey::FromRow(*bonds));
    TRowPrefetch::Keep(db, *bonds, [&bond](const TDataSet& row) { return bond.ByKeyStatement(TBondKey::FromRow(row)); });

    const TRescisao termination;
    auto terminations = db.Select(termination.ParticipatingStatement());
    const auto terminationOf = [&termination](const TBondKey& key) { return termination.ByKeyStatement(key); };
    TRowPrefetch::Keep(
        db, *terminations, [&](const TDataSet& row) { return terminationOf(TBondKey::FromRow(row)); },
        EveryBond(keys, terminationOf));

    const TTrabalhador worker;
    auto workers = db.Select(worker.ParticipatingStatement());
    const auto workerOf = [&worker](const TBondKey& key) { return worker.ByBondStatement(key); };
    TRowPrefetch::Keep(
        db, *workers, [&](const TDataSet& row) { return workerOf(TBondKey::FromRow(row)); },
        EveryBond(keys, workerOf));

    const TContaSaldoTrabalhador account;
    auto accounts = db.Select(account.ParticipatingAccountsStatement(kCheckedSituations));
    const auto accountsOf = [&account](const TBondKey& key) {
        return account.BondAccountsStatement(key, kCheckedSituations);
    };
    TRowPrefetch::Keep(
        db, *accounts, [&](const TDataSet& row) { return accountsOf(TBondKey::FromRow(row)); },
        EveryBond(keys, accountsOf));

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
