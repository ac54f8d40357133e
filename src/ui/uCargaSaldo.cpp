/*
 * Loads a balance file in the progress window, then lets the user confirm the accounts the load
 * left pending before they are stored, and reloads the main window's tree when the confirmation
 * asks for it. The result tells whether anything was stored, which can be true even after a cancel
 * or a failure. The balance consultation is offered only after a full success.
 */
#include "ui/uCargaSaldo.h"

#include "files/in/unArqCargaSaldo.h"
#include "shell/LongOperation.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uConfAtualSaldoRescisorio.h"
#include "ui/uConsultaSaldoCarregadoIS.h"
#include "ui/uPrincipal.h"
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
    // The accounts of bonds in a movement (load.Pending()) are stored only
    // for the bonds the user ticks in the confirmation window; until then
    // they are left as the bank sent them, unstored.
    bool confirmed = false;
    // The confirmation can open even when the load failed, but never after a cancel, and only if
    // Fill accepts the pending list.
    if (!outcome.cancelled && !load.Pending().empty()) {
        TfrmConfAtualSaldoRescisorio confirmation(parent);
        if (confirmation.Fill(load.Pending())) {
            confirmation.exec();
            // A confirmation that needed a tree rebuild does not count as confirmed.
            confirmed =
                confirmation.Processed() && !confirmation.CancelledByUser() && !confirmation.TreeRebuildNeeded();
            // The tree is reloaded only when the parent is the main window.
            if (confirmation.TreeRebuildNeeded())
                if (auto* window = qobject_cast<TfrmPrincipal*>(parent))
                    window->ReloadTree();
            // A stored account that did not pass the bank's clean test makes
            // the load one of part only.
            if (confirmed && !confirmation.AllAccepted() && outcome.success) {
                outcome.success = false;
                outcome.resultCode = QStringLiteral("0253");
            }
        }
    }
    // Rows the load stored by itself count as well, so true tells the caller that something
    // changed.
    const bool stored = load.RowsStored() || confirmed;
    if (outcome.cancelled)
        return stored;
    if (!outcome.success) {
        // An empty result code shows no message. 0253, the partial load, is shown as information
        // and the others as errors, all with the "CT" prefix.
        if (!outcome.resultCode.isEmpty())
            ShowMessageCode(QStringLiteral("CT") + outcome.resultCode,
                            outcome.resultCode == QLatin1String("0253") ? DialogKind::Information : DialogKind::Error);
        return stored;
    }
    // The offer of the balance consultation.
    if (ShowMessageCode(QStringLiteral("CT0076"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                        buttons::kYesNo) == results::kYes)
        ShowBalanceConsultation(parent);
    return stored;
}

void ShowBalanceConsultation(QWidget* parent)
{
    TfrmConsultaSaldoCarregadoIS consultation(parent);
    // When Fill returns false, message SR0178 is shown instead of the window.
    if (!consultation.Fill()) {
        ShowMessageCode(QStringLiteral("SR0178"), DialogKind::Information);
        return;
    }
    consultation.exec();
}
