#pragma once

#include "files/out/unArquivosEnviados.h"
#include "reports/ReportModel.h"

#include <QString>
#include <optional>

// The lists of the files generated for the bank, printed from the sent-files
// window: the termination files with their employers and workers and each
// worker's total (TRelArquivosEnviados), the balance requests with the
// workers asked for (TRelArqSolicitaSaldo) and the resend requests with the
// guides asked for (TRelArqSolicitaReenvio). Each groups its rows by file
// ("DATA ENVIO:", "PROTOCOLO:") and employer ("EMPRESA: "). A selection with
// nothing to print gives no model and "0086"; a database error "0144".
class TRelArquivosEnviados {
public:
    std::optional<TReportModel> Build(const TSelecaoArquivos& selection);
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};

class TRelArqSolicitaSaldo {
public:
    std::optional<TReportModel> Build(const TSelecaoArquivos& selection);
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};

class TRelArqSolicitaReenvio {
public:
    std::optional<TReportModel> Build(const TSelecaoArquivos& selection);
    const QString& MessageCode() const { return messageCode_; }

private:
    QString messageCode_;
};

namespace rel_arquivos {

// The report of a kind of file: 3 and 9 the sent-file list, 6 the resend
// requests, 7 the balance requests; none and "0086" for another kind.
std::optional<TReportModel> Build(const TSelecaoArquivos& selection, QString& messageCode);

// The bank's protocol as printed: without its dots, laid in groups of eight
// characters joined by "." ("AAAAAAAA.AAAAAAAA.AAAAAAAA.AAAAAAAA"); a longer
// protocol keeps its further characters in further groups.
QString ProtocolText(const QString& stored);
// A CNPJ "00.000.000/0000-00", any other inscription as 12 digits.
QString InscriptionText(int type, qint64 inscription);
// The 48 digits of a typed line in four groups of 12 ("858000000013 ...");
// another text as it is.
QString TypedLineText(const QString& typedLine);
// "dd/mm/yyyy"; blank without a date, "00000000" for the zero date of the
// day count (30/12/1899).
QString DateText(TDateTime date);

} // namespace rel_arquivos
