/*
 * Runs the backup and restore windows. In each, Avançar makes sure the Backup folder exists, asks
 * for an archive path and runs the backup module with a callback that paints progress into the
 * status line, then reports the result. Both windows share one layout builder, the busy guard that
 * disables their two buttons during the run, and the failure report. MakeBackup and RestoreBackup
 * show a window modally and return whether it wrote or restored.
 */
#include "ui/uBackup.h"

#include "backup/BackupRun.h"
#include "movement/UnInconsistencia.h"
#include "shell/ErrorLog.h"
#include "shell/Exceptions.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "ui/uRelatorios.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPrefix = QStringLiteral("99");
const QString kZipFilter = QStringLiteral("Arquivos Zip|*.zip");

// The hour-glass while the work runs, and the buttons back however it ends.
class BusyWindow {
public:
    // Disables both buttons and sets the wait cursor; the destructor undoes both however the scope
    // ends, an exception included. The buttons are not owned.
    BusyWindow(QPushButton* a, QPushButton* b) : a_(a), b_(b)
    {
        a_->setEnabled(false);
        b_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindow()
    {
        QApplication::restoreOverrideCursor();
        a_->setEnabled(true);
        b_->setEnabled(true);
    }
    // Not copyable, so each override cursor it sets is restored exactly once.
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QPushButton* a_;
    QPushButton* b_;
};

// The caption, a text, the status line and the two buttons of both windows.
void Lay(QDialog* window, const QString& text, QLabel*& status, QPushButton*& avancar, QPushButton*& cancelar)
{
    // The status label and the Avançar and Cancelar buttons are handed back through the reference
    // parameters. Cancelar is wired to reject here; the caller connects Avançar.
    auto* layout = new QVBoxLayout(window);
    auto* explanation = new QLabel(text, window);
    explanation->setObjectName(QStringLiteral("lblTexto"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    status = new QLabel(window);
    status->setObjectName(QStringLiteral("lblStatus"));
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    status->setMinimumHeight(status->fontMetrics().height() * 2);
    layout->addWidget(status);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    avancar = new QPushButton(QStringLiteral("&Avançar"), window);
    avancar->setObjectName(QStringLiteral("btnAvancar"));
    avancar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), window);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(avancar);
    buttons->addWidget(cancelar);
    layout->addLayout(buttons);
    window->setMinimumWidth(460);
    QObject::connect(cancelar, &QPushButton::clicked, window, &QDialog::reject);
}

// The message of a failed run; why it failed goes to "LogErro.log" for
// whoever supports the user.
void ShowFailure(const backup::TRunResult& result)
{
    // The detail is logged only when it is non-empty; the message code always gets the "99"
    // prefix.
    if (!result.detail.isEmpty())
        AppendErrorLog(Exception(result.detail));
    ShowMessageCode(kPrefix + result.messageCode, DialogKind::Error);
}

// The folder "Backup" of the program folder, made when missing; "0137"
// when it cannot be.
bool MakeBackupFolder()
{
    // Success is judged by the folder existing afterwards, not by anything the creation call
    // reports.
    CreateFolder(backup::BackupFolder());
    if (QFileInfo(backup::BackupFolder()).isDir())
        return true;
    ShowMessageCode(kPrefix + QStringLiteral("0137"), DialogKind::Error);
    return false;
}

} // namespace

TfrmBackup::TfrmBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup do Sistema"));
    Lay(this,
        QStringLiteral("Este assistente grava uma cópia de segurança de todos os dados do sistema: empregadores, "
                       "trabalhadores, vínculos, movimento, arquivos gerados e índices.\n\n"
                       "Clique em Avançar e escolha onde gravar o arquivo de backup."),
        status_, avancar_, cancelar_);
    connect(avancar_, &QPushButton::clicked, this, [this] { Avancar(); });
}

void TfrmBackup::ShowStatus(const QString& text)
{
    status_->setText(text);
    // Repaints and then processes pending events, user input excluded, so the text appears while
    // the run holds the event loop and no click gets through meanwhile.
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmBackup::Avancar()
{
    if (!MakeBackupFolder())
        return;
    const QString target = Interaction().SaveFileName(QStringLiteral("Salvar Backup da Base de Dados"),
                                                      backup::BackupFolder(), backup::DefaultArchiveName(), kZipFilter);
    if (target.isEmpty())
        return;
    backup::TRunResult result;
    {
        BusyWindow busy(avancar_, cancelar_);
        result = backup::WriteBackup(target, [this](const QString& s) { ShowStatus(s); });
    }
    if (!result.done) {
        ShowFailure(result);
        return;
    }
    // Set before accept() so that MakeBackup reads it once exec() returns.
    written_ = true;
    ShowMessageCode(kPrefix + result.messageCode, DialogKind::Information);
    accept();
}

TfrmRestaurarBackup::TfrmRestaurarBackup(bool olderFormat, QWidget* parent) : QDialog(parent), olderFormat_(olderFormat)
{
    setObjectName(QStringLiteral("frmRestaurarBackup"));
    setWindowTitle(olderFormat ? QStringLiteral("Restaurar Backup versão 1.3.3") : QStringLiteral("Restaurar Backup"));
    Lay(this,
        QStringLiteral("Atenção: a restauração substitui TODOS os dados existentes no sistema pelos dados do "
                       "arquivo de backup escolhido.\n\n"
                       "Se o arquivo não puder ser restaurado por inteiro, nada é alterado.\n\n"
                       "Clique em Avançar e escolha o arquivo de backup."),
        status_, avancar_, cancelar_);
    connect(avancar_, &QPushButton::clicked, this, [this] { Avancar(); });
}

void TfrmRestaurarBackup::ShowStatus(const QString& text)
{
    status_->setText(text);
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmRestaurarBackup::Avancar()
{
    if (!MakeBackupFolder())
        return;
    const QString archive = Interaction().OpenFileName(QStringLiteral("Escolha o Arquivo de Backup"),
                                                       backup::BackupFolder(), QString(), kZipFilter);
    if (archive.isEmpty())
        return;
    backup::TRunResult result;
    {
        BusyWindow busy(avancar_, cancelar_);
        // olderFormat_, fixed at construction, tells the restore which archive format to read.
        result = backup::RestoreBackup(archive, olderFormat_, [this](const QString& s) { ShowStatus(s); });
    }
    if (!result.done) {
        ShowFailure(result);
        return;
    }
    restored_ = true;
    // When the restore recorded findings, the usual success message is replaced by the offer to
    // preview the findings report; the window is accepted either way.
    if (result.findingsRecorded) {
        if (ShowMessageCode(kPrefix + QStringLiteral("0478"), DialogKind::Confirmation, 0, QString(), buttons::kBitYes,
                            buttons::kYesNo) == results::kYes) {
            PreviewFindingsReport(this, origin::kClosing);
        }
    } else {
        ShowMessageCode(kPrefix + result.messageCode, DialogKind::Information);
    }
    accept();
}

bool MakeBackup(QWidget* parent)
{
    // The window lives on the stack for one modal run; its flag is read after exec() returns,
    // however the window was closed.
    TfrmBackup window(parent);
    window.exec();
    return window.Written();
}

bool RestoreBackup(QWidget* parent, bool olderFormat)
{
    TfrmRestaurarBackup window(olderFormat, parent);
    window.exec();
    return window.Restored();
}
