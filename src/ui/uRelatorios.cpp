/*
 * Builds the models for the findings report and the balance occurrence reports and shows each in a
 * TQReportPreview around a TBandedReport. ShowReportPreview is the shared last step. A runner set
 * through SetReportPreviewRunner receives the preview in place of the modal Preview call. When
 * Build fails, a message code from the report is shown as a database error with the "RE" prefix,
 * and an empty code gets RE0086, nothing, or a false answer, as each function chooses.
 */
#include "ui/uRelatorios.h"

#include "movement/UnInconsistencia.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelOcorrenciaSaldo.h"
#include "reports/paint/BandedReport.h"
#include "shell/Messages.h"
#include "ui/uQReportPreview.h"

namespace {

const QString kPrefix = QStringLiteral("RE");

TReportPreviewRunner& Runner()
{
    // Empty until SetReportPreviewRunner stores one.
    static TReportPreviewRunner runner;
    return runner;
}

void DatabaseError(const QString& code)
{
    ShowMessageCode(kPrefix + code, DialogKind::Error);
}

} // namespace

void SetReportPreviewRunner(TReportPreviewRunner runner)
{
    Runner() = std::move(runner);
}

void ShowReportPreview(QWidget* parent, TReportModel model, const QString& previewTitle)
{
    // The document and the preview live only until this function returns, and the preview holds
    // the document without owning it.
    TBandedReport document(std::move(model));
    TQReportPreview preview(parent);
    preview.SetRelatorio(&document);
    preview.SetTituloPreview(previewTitle);
    // The runner gets a preview that is not yet prepared, so it must call PreparePreview or
    // Preview itself.
    if (Runner())
        Runner()(preview);
    else
        preview.Preview();
}

bool PreviewFindingsReport(QWidget* parent, int origin)
{
    TRelInconsistencia report;
    std::optional<TReportModel> model = report.Build(origin);
    // An empty message code returns false here with no message.
    if (!model) {
        if (!report.MessageCode().isEmpty())
            DatabaseError(report.MessageCode());
        return false;
    }
    ShowReportPreview(parent, std::move(*model), QStringLiteral("Relatório de Inconsistências"));
    return true;
}

void OpenFindingsReport(QWidget* parent, int origin)
{
    TRelInconsistencia report;
    std::optional<TReportModel> model = report.Build(origin);
    if (!model) {
        if (report.MessageCode().isEmpty())
            ShowMessageCode(kPrefix + QStringLiteral("0086"), DialogKind::Information);
        else
            DatabaseError(report.MessageCode());
        return;
    }
    ShowReportPreview(parent, std::move(*model), QStringLiteral("Relatório de Inconsistências"));
}

void OpenBalanceOccurrenceReport(QWidget* parent)
{
    TRelOcorrenciaSaldo report;
    std::optional<TReportModel> model = report.Build();
    if (!model) {
        if (report.MessageCode().isEmpty())
            ShowMessageCode(kPrefix + QStringLiteral("0086"), DialogKind::Information);
        else
            DatabaseError(report.MessageCode());
        return;
    }
    ShowReportPreview(parent, std::move(*model), QStringLiteral("Relatório de Ocorrências do Arquivo de Saldo"));
}

bool OpenBondOccurrenceReport(QWidget* parent, const TBondKey& bond)
{
    TRelOcorrenciaSaldo report;
    std::optional<TReportModel> model = report.Build(bond);
    if (!model) {
        // The answer is true whenever something was shown, the preview or the error, and false
        // only when nothing was shown.
        if (report.MessageCode().isEmpty())
            return false;
        DatabaseError(report.MessageCode());
        return true;
    }
    ShowReportPreview(parent, std::move(*model), QStringLiteral("Relatório de Ocorrências do Arquivo de Saldo"));
    return true;
}
