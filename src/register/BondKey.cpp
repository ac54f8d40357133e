/*
 * Builds the SQL fragments that identify a bond by its five key columns: employer inscription
 * type, inscription, PIS, category and admission date. It also reads such a key back from a result
 * row. The SQL fragments are built with QString::arg from the numbers and from the SqlDate text.
 */
#include "register/BondKey.h"

#include "db/TDataSet.h"
#include "shell/SqlLiterals.h"

QString TBondKey::InsertStatement(const QString& table, const QStringList& columns, const QStringList& values) const
{
    // The key columns always come first, followed by the caller's columns, so values must list the
    // same columns in the same order. For example, columns {"A"} with values {"1"} give
    // "(NU_TIPO_INSO_EMPRA, ..., DT_ADMISSAO_VINCULO, A) VALUES (type, ..., date, 1)".
    const QStringList keyColumns = {QStringLiteral("NU_TIPO_INSO_EMPRA"), QStringLiteral("NU_INSCRICAO"),
                                    QStringLiteral("NU_PIS"), QStringLiteral("NU_CATEGORIA"),
                                    QStringLiteral("DT_ADMISSAO_VINCULO")};
    const QStringList keyValues = {QString::number(employerType), QString::number(employerInscription),
                                   QString::number(pis), QString::number(category), SqlDate(admission)};
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, (keyColumns + columns).join(QStringLiteral(", ")), (keyValues + values).join(QStringLiteral(", ")));
}

TBondKey TBondKey::FromRow(const TDataSet& rows)
{
    // Reads the five key columns by name. The admission date goes through AsDateOrNull, so a row
    // without a date still yields a key.
    return {rows.FieldByName(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(),
            rows.FieldByName(QStringLiteral("NU_INSCRICAO")).AsInt64(),
            rows.FieldByName(QStringLiteral("NU_PIS")).AsInt64(),
            rows.FieldByName(QStringLiteral("NU_CATEGORIA")).AsInteger(),
            rows.FieldByName(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateOrNull()};
}

QString TBondKey::ParticipatingJoin(const QString& alias)
{
    // The returned text ends in a WHERE clause that keeps only bonds in movement state 1, so any
    // further condition has to follow with AND.
    return QStringLiteral("JOIN QDVTBG04_VINCULO_EMPREGATICIO PV ON PV.NU_TIPO_INSO_EMPRA = %1.NU_TIPO_INSO_EMPRA AND "
                          "PV.NU_INSCRICAO = %1.NU_INSCRICAO AND PV.NU_PIS = %1.NU_PIS AND PV.NU_CATEGORIA = "
                          "%1.NU_CATEGORIA AND PV.DT_ADMISSAO_VINCULO = %1.DT_ADMISSAO_VINCULO WHERE "
                          "PV.IC_ESTADO_MOVIMENTO = 1")
        .arg(alias);
}

QString TBondKey::Where(const QString& alias) const
{
    // An empty alias gives unprefixed columns. For example, alias "V" gives "V.NU_TIPO_INSO_EMPRA
    // = ... AND V.DT_ADMISSAO_VINCULO = ..." with the date rendered by SqlDate.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1NU_TIPO_INSO_EMPRA = %2 AND %1NU_INSCRICAO = %3 AND %1NU_PIS = %4 AND "
                          "%1NU_CATEGORIA = %5 AND %1DT_ADMISSAO_VINCULO = %6")
        .arg(a, QString::number(employerType), QString::number(employerInscription), QString::number(pis),
             QString::number(category), SqlDate(admission));
}
