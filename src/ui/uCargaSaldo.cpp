#include "ui/uCargaSaldo.h"

#include "files/in/unArqCargaSaldo.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uProgImporta.h"

#include <QDir>
#include <QFileInfo>

bool LoadBalances(QWidget* parent)
{
    const QString folder = ProgramPath(QStringLiteral("Arquivos/Saldo Rescisorio"));
    QDir().mkpath(folder);
    const QString path = Interaction().OpenFileName(QStringLiteral("Selecione o arquivo de Saldo Rescisório"), folder,
                                                    QString(), QStringLiteral("Arquivo de Saldo Rescisório|*.ZKF"));
    if (path.trimmed().isEmpty())
        return false;

    TArqCargaSaldo load;
    load.fileName = QFileInfo(path).absoluteFilePath();
    TFunctionOperation operation([&load](IProgressSink& progress) { return load.Execute(progress); });
    TOperationOutcome outcome;
    {
        TfrmProgImporta progress(2, QStringLiteral("Importação de Arquivo de Saldo Rescisório"),
                                 QFileInfo(path).fileName(),
                                 {QStringLiteral("Acessando Perlunda"), QStringLiteral("Validando Informações"),
                                  QStringLiteral("Incluindo informações na base")},
                                 operation, parent);
        progress.SetOutcomeHandler([&outcome](const TOperationOutcome& result) { outcome = result; });
        progress.exec();
    }
    // The accounts of bonds in a movement (load.Pending()) wait for the
    // user's confirmation in a window of their own; until then they are
    // left as the bank sent them, unstored.
    if (outcome.cancelled)
        return load.RowsStored();
    if (!outcome.success) {
        if (!outcome.resultCode.isEmpty())
            ShowMessageCode(QStringLiteral("CT") + outcome.resultCode,
                            outcome.resultCode == QLatin1String("0253") ? DialogKind::Information : DialogKind::Error);
        return load.RowsStored();
    }
    // The offer of the balance consultation: the consultation has its own
    // window; the question is asked, the answer has nothing more to start.
    ShowMessageCode(QStringLiteral("CT0076"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                    buttons::kYesNo);
    return load.RowsStored();
}
