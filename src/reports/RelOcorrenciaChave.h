#pragma once

#include "reports/ReportModel.h"

#include <QString>
#include <optional>
#include <vector>

// The identification-key occurrence report: the bank's answer to one loaded
// occurrence file, "RELATÓRIO DE MOVIMENTAÇÕES ACATADAS" when the file was
// accepted, "... REJEITADAS" otherwise. Under the responsible party and the
// file's message, one group per employer guide line with its message, and
// per worker the identification data, the key and its validity, and the
// worker's message.
class TRelOcorrenciaChave {
public:
    // What to print of one file: every employer line or only those given,
    // and of them every worker or only the worker lines given (the worker
    // tab prints the marked workers of its one employer). Orders: a column
    // of EMP / TRAB and ASC or DESC, as the consultation's grids sort.
    struct TSelection {
        QString fileIdentifier;
        std::vector<int> employerLines;
        std::vector<int> workerLines;
        QString employerOrder;
        QString workerOrder;
    };

    // The report's model; none when the file is not found or holds nothing
    // to print, with MessageCode "0144" on a database error.
    std::optional<TReportModel> Build(const TSelection& selection);
    const QString& MessageCode() const { return messageCode_; }

    // The inscription as the report prints it: a CNPJ formatted, anything
    // else as 12 digits.
    static QString InscriptionText(int type, qint64 inscription);
    // The file's message with each "MOTIVO:" starting a line of its own.
    static QStringList MessageLines(const QString& text);

private:
    QString messageCode_;
};
