/*
 * Holds the helpers that the movement's operations share. TOwnTransaction opens a transaction only
 * when none is running on the program's access object. Show displays a catalogue message and
 * returns its code. Code4 and Cents normalise codes and amounts. The bond-loading and
 * findings-clearing helpers turn a database error, which business objects report as a message
 * code, into an exception so that the caller's transaction rolls back instead of letting an
 * unreadable bond pass.
 */
#include "movement/MovementSupport.h"

#include "db/unTDBUtils.h"
#include "movement/UnInconsistencia.h"
#include "register/unVinculo.h"
#include "shell/Exceptions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <cmath>

namespace movement_support {

TOwnTransaction::TOwnTransaction()
{
    // With no transaction running, the guard opens one. Otherwise guard_ stays null, Commit does
    // nothing, and whoever owns the outer transaction commits or rolls back.
    if (!global::Db().InTransaction())
        guard_ = std::make_unique<TransactionGuard>(global::Db());
}

TOwnTransaction::~TOwnTransaction() = default;

void TOwnTransaction::Commit()
{
    if (guard_)
        guard_->Commit();
}

QString Show(const QString& code, DialogKind kind, const QString& value)
{
    ShowMessageCode(code, kind, 0, value, buttons::kBitOk, buttons::kOk);
    return code;
}

QString Code4(const QString& code)
{
    // Trimming comes first so that only the digits are padded: " 82 " becomes "0082". A code
    // longer than four characters is left whole, because rightJustified does not truncate by
    // default.
    return code.trimmed().rightJustified(4, QLatin1Char('0'));
}

qint64 Cents(double amount)
{
    return std::llround(amount * 100.0);
}

void RaiseOnDatabaseError(const TNegocio& object)
{
    if (object.MessageCode() == kDatabaseCode)
        throw EDatabaseError(QStringLiteral("Erro ao ler os dados do vínculo no movimento"));
}

bool LoadBond(TVinculo& bond, const TBondKey& key)
{
    const bool found = bond.LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission);
    // A miss is first tested for a database error, so a false return means only that no row
    // matched the key.
    if (!found)
        RaiseOnDatabaseError(bond);
    return found;
}

void ClearClosingFindings()
{
    TInconsistencia findings;
    if (!findings.ClearFindings(origin::kClosing))
        throw EDatabaseError(QStringLiteral("Erro ao limpar as inconsistências de fechamento"));
}

std::vector<TBondKey> OpenBondsOf(const std::pair<int, qint64>& employer, qint64 pis)
{
    std::vector<TBondKey> keys;
    auto rows = global::Db().Select(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO FROM "
                       "QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA = ") +
        SqlInteger(employer.first) + QStringLiteral(" AND NU_INSCRICAO = ") + SqlInt64(employer.second) +
        QStringLiteral(" AND NU_PIS = ") + SqlInt64(pis) +
        QStringLiteral(" AND COALESCE(IC_ESTADO_MOVIMENTO, 0) IN (0, 1)"));
    for (rows->First(); !rows->Eof(); rows->Next())
        keys.push_back(TBondKey::FromRow(*rows));
    return keys;
}

} // namespace movement_support
