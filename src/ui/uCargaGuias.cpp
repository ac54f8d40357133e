/*
 * Follows the same steps as the key-occurrence load, but for the processed-guide file, and gives
 * the importer the register tree. Returns true only when the load succeeded.
 */
#include "ui/uCargaGuias.h"

#include "files/in/unArqRetornoGuia.h"
#include "movement/UnInconsistencia.h"
#include "register/RegisterTree.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uProgImporta.h"
#include "ui/uRelatorios.h"

#include <QDir>
#include <QFileInfo>

bool LoadProcessedGuides(QWidget* parent)
{
    const QString folder = ProgramPath(QStringLiteral("Arquivos/Guia Processada"));
    QDir().mkpath(folder);
    const QString path =
        Interaction().OpenFileName(QStringLiteral("Selecione o arquivo de Guias Processadas"), folder, QString(),
                                   QStringLiteral("Arquivo de Guias Processadas na Molvi|*.ZKF"));
    // A blank path means the dialog was cancelled.
    if (path.trimmed().isEmpty())
        return false;

    // The importer is given the origin that this load's findings are recorded under, and the
    // register tree.
    TArqRetornoGuia importer(origin::kProcessedGuides, &Arvore());
    importer.fileName = QFileInfo(path).absoluteFilePath();
    // The importer lives past the progress window, which runs it through the operation.
    TFunctionOperation operation([&importer](IProgressSink& progress) { return importer.Execute(progress); });
    TOperationOutcome outcome;
    {
        TfrmProgImporta progress(4, QStringLiteral("Importação de Arquivo Processado"), QFileInfo(path).fileName(),
                                 {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                                  QStringLiteral("Incluindo informações na base")},
                                 operation, parent);
        progress.SetOutcomeHandler([&outcome](const TOperationOutcome& result) { outcome = result; });
        progress.exec();
    }
    if (outcome.success)
        return true;
    if (outcome.cancelled)
        return false;
    // Code 0396 ends with its own error and no findings offer.
    if (outcome.resultCode == QLatin1String("0396")) {
        ShowMessageCode(QStringLiteral("990396"), DialogKind::Error);
        return false;
    }
    // Whatever stopped the load, the findings say why.
    if (ShowMessageCode(QStringLiteral("CT0209"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                        buttons::kYesNo) == results::kYes) {
        PreviewFindingsReport(parent, origin::kProcessedGuides);
    } else {
        ShowMessageCode(QStringLiteral("990476"), DialogKind::Information);
    }
    return false;
}
