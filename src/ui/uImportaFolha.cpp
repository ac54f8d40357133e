#include "ui/uImportaFolha.h"

#include "files/in/unArqFolha.h"
#include "files/out/unSolicitacaoSaldo.h"
#include "movement/UnInconsistencia.h"
#include "shell/Lists.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uProgImporta.h"
#include "ui/uRelatorios.h"

#include <QFileInfo>

bool ImportPayroll(QWidget* parent, const QString& dialogCaption, const QString& filter)
{
    QString path;
    for (;;) {
        path = Interaction().OpenFileName(dialogCaption, ProgramFolder(), QStringLiteral("ZOLT.re"), filter);
        if (path.trimmed().isEmpty())
            return false;
        const QFileInfo chosen(path);
        if (chosen.isFile() && chosen.fileName().toUpper() == QStringLiteral("ZOLT.RE"))
            break;
    }

    TArqFolha payroll;
    payroll.fileName = QFileInfo(path).absoluteFilePath();
    TFunctionOperation operation([&payroll](IProgressSink& progress) { return payroll.Execute(progress); });
    bool imported = false;
    {
        TfrmProgImporta progress(1, QStringLiteral("Importação de Folha de Pagamento"), QFileInfo(path).fileName(),
                                 {QStringLiteral("Validando arquivo"), QStringLiteral("Validando informações"),
                                  QStringLiteral("Incluindo informações na base"),
                                  QStringLiteral("Preparando visualização da tela")},
                                 operation, parent);
        progress.SetOutcomeHandler([&imported](const TOperationOutcome& outcome) { imported = outcome.success; });
        progress.exec();
    }
    // Flags a payroll file may leave behind without the rows that give them
    // meaning are cleared, whatever the import's end.
    try {
        ClearImportFlags();
    } catch (const std::exception&) {
        // The import's own outcome is what the user needs to see.
    }
    if (imported) {
        ShowMessageCode(QStringLiteral("990074"), DialogKind::Information);
        // The balance request for the imported workers; its outcome is not
        // shown here.
        if (ShowMessageCode(QStringLiteral("990075"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                            buttons::kYesNo) == results::kYes) {
            try {
                TSolicitacaoSaldoRecisorio request;
                request.Request(payroll.Records());
            } catch (const std::exception&) {
                // The import is in; the request can be made again from its form.
            }
        }
        return true;
    }
    if (payroll.Cancelled())
        return false;
    if (payroll.LastResult() == QStringLiteral("0396")) {
        ShowMessageCode(QStringLiteral("990396"), DialogKind::Error);
        return false;
    }
    if (ShowMessageCode(QStringLiteral("990209"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                        buttons::kYesNo) == results::kYes) {
        PreviewFindingsReport(parent, origin::kPayroll);
    } else {
        ShowMessageCode(QStringLiteral("990476"), DialogKind::Information);
    }
    return false;
}
