#pragma once

#include "reports/ReportModel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The findings reports: what one import or load of a file rejected (origins
// 1 payroll, 2 balance file, 4 identification-key file, 5 processed guides),
// "RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA" with the file kind
// under it, one group per responsible party and employer in the order the
// findings were recorded, one detail per finding: record type, line, the
// offending content, the worker and the message with its "&" marks filled.
class TRelInconsistencia {
public:
    virtual ~TRelInconsistencia() = default;

    // The report of one origin; none when it has no finding (the caller shows
    // "0086" behind its prefix), or on a database error with MessageCode
    // "0144".
    std::optional<TReportModel> Build(int origin);
    const QString& MessageCode() const { return messageCode_; }

    // "FOLHA DE PAGAMENTO", "ARQUIVO SALDO RESCISÓRIO", ... ; empty for the
    // closing findings.
    static QString FileKind(int origin);
    // A finding's inscription as the report prints it: a CNPJ (type 1)
    // formatted, a CEI (type 2) as 12 digits; a text that is no number (the
    // content of a bad line) as it was recorded.
    static QString InscriptionText(const QString& type, const QString& inscription);
    // A PIS with its mask, empty for none; a text that is no PIS as it was
    // recorded.
    static QString PisText(const QString& pis);

protected:
    QString messageCode_;
};

// The findings of the last marking, simulation or closing (origin 3),
// "RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO": the bonds
// concern no file line, so record type and line are left out, and the
// responsible party is the registered one.
class TRelInconsistenciaFechamento : public TRelInconsistencia {
public:
    std::optional<TReportModel> Build();
};
