/*
 * Deletes one bond, or every bond of an employer, from each dependent table and then from the bond
 * table, all under one filter. It then removes the worker rows left without any bond. The
 * statements run through the given TDBUtils and take no transaction of their own.
 */
#include "register/BondDeletion.h"

#include "db/unTDBUtils.h"

namespace {

// Dependants first, the bond itself last.
const char* const kTables[] = {
    "QDVTBG10_CONTA_EMPREGADO_KAVO", "QDVTBG07_COMPLEMENTO_SALDO",   "QDVTBG06_INFORMACAO_RESCISAO",
    "QDVTBG05_ALTERACAO_CADASTRAL",  "QDVTBG22_EMPREGADO_CNSGTRA",   "QDVTBG30_REPOSICAO_VAGA",
    "QDVTBG04_VINCULO_EMPREGATICIO",
};

}  // namespace

void DeleteBonds(TDBUtils& db, int employerType, qint64 employerInscription, const std::optional<TBondKey>& bond)
{
    // With a bond, the filter is its full key and the employer arguments are not used. Without
    // one, the filter is the employer's type and inscription.
    const QString filter = bond ? bond->Where()
                                : QStringLiteral("NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2")
                                      .arg(QString::number(employerType), QString::number(employerInscription));
    // The table order follows kTables: dependants first, the bond table last.
    for (const char* table : kTables)
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), filter));
    const QString orphans = QStringLiteral(
        "DELETE FROM QDVTBG03_EMPREGADO W WHERE NOT EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO V "
        "WHERE V.NU_PIS = W.NU_PIS)");
    // For one bond, only that worker's PIS is checked for having no bonds left. Employer-wide,
    // every worker row with no bond anywhere is deleted.
    db.Execute(bond ? orphans + QStringLiteral(" AND W.NU_PIS = %1").arg(bond->pis) : orphans);
}
