/*
 * Builds the register's conference lists and opens each one in the report preview, or shows the
 * report menu's message when there is nothing to open. Each public function builds its report
 * object and passes the optional model, that object's message code and a window title to Show.
 * Show either explains the empty result or wraps the model in a banded document and runs the
 * preview, through the runner when one is given. The worker list first runs the employer selection
 * dialog, and its marked employers and order columns feed the report.
 */
#include "ui/uRelatoriosCadastro.h"

#include "reports/RelCadastro.h"
#include "reports/paint/BandedReport.h"
#include "shell/Messages.h"
#include "ui/uQReportPreview.h"
#include "ui/uSelecionaEmpresas.h"

#include <optional>

namespace {

// The report menu's messages carry "RE".
void NothingToPrint(const QString& messageCode)
{
    // An empty code means nothing to print and shows the information "RE0086". Any other code is
    // an error and gets the menu's prefix, so "0144" is shown as "RE0144".
    if (messageCode.isEmpty())
        ShowMessageCode(QStringLiteral("RE0086"), DialogKind::Information);
    else
        ShowMessageCode(QStringLiteral("RE") + messageCode, DialogKind::Error);
}

void Show(QWidget* parent, std::optional<TReportModel> model, const QString& messageCode, const QString& title,
          const RegisterPreviewRunner& runner)
{
    // With no model, the report's message code alone decides which message appears.
    if (!model) {
        NothingToPrint(messageCode);
        return;
    }
    // The document and the preview are locals, and the preview is given the document's address, so
    // the runner or Preview() must be done with both before Show returns.
    TBandedReport document(std::move(*model));
    TQReportPreview preview(parent);
    preview.SetRelatorio(&document);
    preview.SetTituloPreview(title);
    if (runner)
        runner(preview);
    else
        preview.Preview();
}

} // namespace

void ShowEmployerReport(QWidget* parent, const RegisterPreviewRunner& runner)
{
    TRelEmpresas report;
    std::optional<TReportModel> model = report.Build();
    Show(parent, std::move(model), report.MessageCode(), QStringLiteral("Relação das Empresas"), runner);
}

void ShowWorkerReport(QWidget* parent, const RegisterPreviewRunner& runner)
{
    TfrmSelecionaEmpresas selection(parent);
    // Load fails when no employer has workers or on a database error, and the dialog's own code
    // then picks the message.
    if (!selection.Load()) {
        NothingToPrint(selection.MessageCode());
        return;
    }
    // A cancelled selection returns quietly, with no message and no report.
    if (selection.exec() != QDialog::Accepted)
        return;
    TRelTrabalhadores report;
    std::optional<TReportModel> model = report.Build(selection.Selection());
    Show(parent, std::move(model), report.MessageCode(), QStringLiteral("Relação dos Trabalhadores"), runner);
}

void ShowRegistrationChangeReport(QWidget* parent, const RegisterPreviewRunner& runner)
{
    TRelAlteracaoCadastral report;
    std::optional<TReportModel> model = report.Build();
    Show(parent, std::move(model), report.MessageCode(), QStringLiteral("Alterações Cadastrais"), runner);
}
