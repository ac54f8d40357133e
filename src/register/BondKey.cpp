#include "register/BondKey.h"

#include "shell/SqlLiterals.h"

QString TBondKey::Where(const QString& alias) const
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1NU_TIPO_INSO_EMPRA = %2 AND %1NU_INSCRICAO = %3 AND %1NU_PIS = %4 AND "
                          "%1NU_CATEGORIA = %5 AND %1DT_ADMISSAO_VINCULO = %6")
        .arg(a, QString::number(employerType), QString::number(employerInscription), QString::number(pis),
             QString::number(category), SqlDate(admission));
}
