/*
 * Lets the user pick an occurrence file, runs its load in the progress window and turns the
 * outcome into messages. Returns true only on success; an empty choice, a cancel or any failure
 * gives false.
 */
#include "ui/uCargaChaveIdentificacao.h"

#include "files/in/unArqChaveIdentificacao.h"
#include "movement/UnInconsistencia.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uProgImporta.h"
#include "ui/uRelatorios.h"

#include <QDir>
#include <QFileInfo>

bool LoadKeyOccurrences(QWidget* parent)
{
    const QString folder = ProgramPath(QStringLiteral("Arquivos/Arquivo de Ocorrencia"));
    // The folder is created so that the open dialog can start in it.
    QDir().mkpath(folder);
    const QString path =
        Interaction().OpenFileName(QStringLiteral("Selecione o arquivo de Ocorrência Chave Identificação"), folder,
                                   QString(), QStringLiteral("Arquivo de Ocorrência Chave Identificação|*.ZK"));
    if (path.trimmed().isEmpty())
        return false;

    TArqChaveIdentificacao loader;
    loader.fileName = QFileInfo(path).absoluteFilePath();
    // The operation holds the loader by reference; the loader outlives the progress window that
    // runs it.
    TFunctionOperation operation([&loader](IProgressSink& progress) { return loader.Execute(progress); });
    TOperationOutcome outcome;
    {
        TfrmProgImporta progress(3, QStringLiteral("Importação de Arquivo Chave Identificação"),
                                 QFileInfo(path).fileName(),
                                 {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                                  QStringLiteral("Incluindo informações na base")},
                                 operation, parent);
        // The outcome is copied out so it survives the progress window, which the block destroys
        // before any message appears.
        progress.SetOutcomeHandler([&outcome](const TOperationOutcome& result) { outcome = result; });
        progress.exec();
    }
    if (outcome.success)
        return true;
    if (outcome.cancelled)
        return false;
    // These two codes get only their own message. Any other failure shows 990385 and offers the
    // findings report only when findings were counted.
    if (outcome.resultCode == QLatin1String("0396") || outcome.resultCode == QLatin1String("0144")) {
        ShowMessageCode(QStringLiteral("99") + outcome.resultCode, DialogKind::Error);
        return false;
    }
    ShowMessageCode(QStringLiteral("990385"), DialogKind::Error);
    if (outcome.findings > 0 && ShowMessageCode(QStringLiteral("CT0209"), DialogKind::Confirmation, 0, QString(),
                                                buttons::kBitYes, buttons::kYesNo) == results::kYes) {
        PreviewFindingsReport(parent, origin::kIdentification);
    }
    return false;
}
