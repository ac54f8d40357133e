/*
 * Turns a report model or an already prepared document into the PDF file and the command's exit
 * status. WriteListReport lays out a TBandedReport from the model and passes it to WriteReportPdf.
 * NothingToPrint handles the case where there is no model, and it and a failed export both return
 * kFailed.
 */
#include "tools/cli/ReportOutput.h"

#include "reports/ReportDocument.h"
#include "reports/paint/BandedReport.h"
#include "tools/cli/Cli.h"

#include <cstdio>

namespace cli {

int WriteReportPdf(const TReportDocument& document, const QString& path, const QString& counted)
{
    if (!ExportPdf(document, path)) {
        std::fprintf(stderr, "zolt-cli: não foi possível gravar %s\n", path.toUtf8().constData());
        return kFailed;
    }
    Print(QString::number(document.PageCount()) + QLatin1Char(' ') + counted + QStringLiteral(" em ") + path +
          QLatin1Char('\n'));
    return kDone;
}

int NothingToPrint(const QString& code)
{
    // An empty code prints RE0086; a code such as "12" prints RE12.
    PrintMessage(QStringLiteral("RE") + (code.isEmpty() ? QStringLiteral("0086") : code));
    return kFailed;
}

int WriteListReport(std::optional<TReportModel> model, const QString& code, const QString& path)
{
    if (!model)
        return NothingToPrint(code);
    TBandedReport document(std::move(*model));
    document.Prepare();
    return WriteReportPdf(document, path);
}

} // namespace cli
