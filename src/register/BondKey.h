#pragma once

#include "shell/TDateTime.h"

#include <QString>
#include <QStringList>

// The key of an employment bond: employer (inscription type and number),
// worker (PIS), category and admission date.
struct TBondKey {
    int employerType = 0;
    qint64 employerInscription = 0;
    qint64 pis = 0;
    int category = 0;
    TDateTime admission = TDateTime::Null();

    // "NU_TIPO_INSO_EMPRA = 1 AND NU_INSCRICAO = ... AND ..." with the given
    // column names (tables name the bond key columns alike, some prefixed).
    QString Where(const QString& alias = QString()) const;
    // "JOIN ... WHERE ...": limits the rows of a table aliased so, keyed by
    // bond, to those of the participating bonds (state 1).
    static QString ParticipatingJoin(const QString& alias);
    // "INSERT INTO table (key columns, columns) VALUES (key, values)" for a
    // row that belongs to this bond; the values are SQL literals already.
    QString InsertStatement(const QString& table, const QStringList& columns, const QStringList& values) const;
    // The key columns (NU_TIPO_INSO_EMPRA ... DT_ADMISSAO_VINCULO) of the
    // result set's current row.
    static TBondKey FromRow(const class TDataSet& rows);
    bool Complete() const
    {
        return employerType > 0 && employerInscription > 0 && pis > 0 && category > 0 && admission.IsSet();
    }
};
