/*
 * Imports an index package chosen by the user. The path is checked first, then the import runs
 * synchronously under a modal wait dialog with a busy cursor, and the outcome is shown as a
 * "TI"-prefixed message code.
 */
#include "ui/uImportacaoIndice.h"

#include "files/in/unImportacaoIndice.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

bool LoadIndexPackage(QWidget* parent, const std::function<void()>& refresh)
{
    const QString path = Interaction().OpenFileName(QStringLiteral("Importar arquivo de índice..."), ProgramFolder(),
                                                    QString(), QStringLiteral("Arquivos de importação (*.zip)|*.zip"));
    // A blank path means the open dialog was cancelled, so this returns false with no message.
    if (path.trimmed().isEmpty())
        return false;
    // Only the package under one of its published names is imported.
    if (!QFileInfo(path).isFile() || !indexpackage::IsPackageName(path)) {
        ShowMessageCode(QStringLiteral("TI0192"), DialogKind::Error);
        return false;
    }
    TImportacaoIndice import;
    // The refresh is handed to the import only when the caller supplied one.
    if (refresh)
        import.SetRefresh(refresh);
    bool imported = false;
    {
        // The window flags give a title bar without the system buttons. The scope closes the
        // dialog as soon as Import returns.
        QDialog wait(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        wait.setObjectName(QStringLiteral("frmImportacaoIndice"));
        wait.setWindowTitle(QStringLiteral("Importação de Índices"));
        auto* layout = new QVBoxLayout(&wait);
        auto* label = new QLabel(QStringLiteral("Aguarde. Importando Índices do KAVO..."), &wait);
        label->setObjectName(QStringLiteral("lblAguarde"));
        layout->addWidget(label);
        wait.setModal(true);
        wait.show();
        // The label is painted before the blocking import, because the window gets no further
        // events until Import returns.
        QApplication::processEvents();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        imported = import.Import(QFileInfo(path).absoluteFilePath());
        QApplication::restoreOverrideCursor();
    }
    // For example, a success shows "TI0074" as information, and a failure shows "TI" plus the
    // import's own result code as an error.
    ShowMessageCode(QStringLiteral("TI") + (imported ? QStringLiteral("0074") : import.ResultCode()),
                    imported ? DialogKind::Information : DialogKind::Error);
    return imported;
}
