/*
 * Sets up the application object and the program's start. Exceptions escaping event delivery go to
 * the error handler. Only one copy runs per program folder. The interface hooks give the core its
 * dialogs and its log context. RunProgram is the path through it: process formats, hooks, a
 * termination handler, the single-instance claim through a lock file and a local socket, the
 * database, the first-entry dialog while no employer exists, then the main window's event loop.
 * UiPlace keeps the last active window and focused control under a mutex, refreshed on focus
 * changes, so background-thread logs read stored values instead of widgets.
 */
#include "ui/ZoltApplication.h"

#include "db/unTDBUtils.h"
#include "shell/ErrorLog.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/Startup.h"
#include "shell/TerminationSignals.h"
#include "ui/QtInteraction.h"
#include "ui/uEntrada.h"
#include "ui/uPrincipal.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QWindow>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>

QString SingleInstanceServerName()
{
    // The SHA-1 of the folder path, in hex and cut to its first 16 characters, gives every copy
    // started on one folder the same socket name and different folders different names.
    const QByteArray hash = QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("zolt-") + QString::fromLatin1(hash.left(16));
}

ZoltApplication::ZoltApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ZOLT Eletrônica"));
    setApplicationDisplayName(QStringLiteral("ZOLT Eletrônica"));
    setOrganizationName(QStringLiteral("ZOLT"));
    // The desktop entry of the installed program: the desktop shows its name
    // and icon for the program's windows.
    setDesktopFileName(QStringLiteral("br.com.zolt.Eletronica"));
}

ZoltApplication::~ZoltApplication()
{
    // Frees the socket name and the lock even when RunProgram did not release them, so the folder
    // is free for the next copy.
    ReleaseSingleInstance();
}

bool ZoltApplication::notify(QObject* receiver, QEvent* event)
{
    // An exception from any receiver stops here. It is reported, the event counts as not handled
    // (false), and the event loop goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    } catch (...) {
        HandleApplicationException(Exception(QStringLiteral("Erro desconhecido")));
    }
    return false;
}

void ZoltApplication::ReleaseSingleInstance()
{
    delete server_;
    server_ = nullptr;
    delete lock_;
    lock_ = nullptr;
}

ZoltApplication::Claim ZoltApplication::ClaimSingleInstance()
{
    // A repeated claim first gives up what an earlier one held, so at most one lock and one server
    // exist.
    ReleaseSingleInstance();
    lock_ = new QLockFile(ProgramPath(QStringLiteral("zolt.lock")));
    // With a stale time of 0 the lock is never treated as stale because of its age, so a run of
    // any length keeps it. QLockFile still takes over a lock whose owning process has gone.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        // Only a lock held by a live process means another copy; a lock that
        // cannot even be created says nothing about other copies.
        if (lock_->error() != QLockFile::LockFailedError)
            return Claim::FolderRefused;
        // Another live copy holds the lock, so it is asked through its socket to come forward.
        // When it does not answer within a second, the result is still OtherCopyRuns and this copy
        // ends.
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceServerName());
        if (socket.waitForConnected(1000)) {
            socket.write("raise");
            socket.waitForBytesWritten(1000);
        }
        return Claim::OtherCopyRuns;
    }
    server_ = new QLocalServer();
    // Removes a socket name left behind by a copy that ended without cleanup; holding the lock
    // means no live copy on this folder uses it. A failed listen still returns Claimed: this copy
    // runs, but later copies cannot raise it.
    QLocalServer::removeServer(SingleInstanceServerName());
    if (server_->listen(SingleInstanceServerName())) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            // Drains every pending connection. Each peer deletes itself once it disconnects, and
            // any connection raises the window, whatever it sent.
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                RaiseActiveWindow();
            }
        });
    }
    return Claim::Claimed;
}

void ZoltApplication::RaiseActiveWindow()
{
    // A modal dialog comes first, since raising the window beneath it would leave the dialog
    // covered. Otherwise the first visible top-level widget is used. showNormal also restores it
    // from minimized.
    QWidget* target = activeModalWidget();
    if (target == nullptr) {
        for (QWidget* w : topLevelWidgets())
            if (w->isVisible()) {
                target = w;
                break;
            }
    }
    if (target) {
        target->showNormal();
        target->raise();
        target->activateWindow();
    }
}

void DismissModalWindows()
{
    QSet<QWidget*> tried;
    // Each pass closes the current modal, so the next one becomes active. The tried set ends the
    // loop when a widget is still reported as modal after being rejected and hidden.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (tried.contains(modal))
            break;  // still there after hiding: nothing more to do
        tried.insert(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        if (modal->isVisible())
            modal->hide();
    }
}

namespace {

// What the logs record of the user's place: read on the interface thread, kept
// for statements and errors of the background thread, which must never touch a
// widget.
class UiPlace {
public:
    UiContext Context()
    {
        // On the interface thread the place is read afresh; other threads get the values last
        // stored, kept current by the focus hooks.
        if (OnInterfaceThread())
            Refresh();
        QMutexLocker lock(&mutex_);
        return context_;
    }
    QString Caption()
    {
        if (OnInterfaceThread())
            Refresh();
        QMutexLocker lock(&mutex_);
        return caption_;
    }
    void Refresh()
    {
        // The values are gathered before the lock is taken, so only the copy is locked. Names stay
        // empty when no window is active or nothing has focus.
        UiContext context;
        QString caption;
        if (const QWidget* w = QApplication::activeWindow()) {
            context.form = w->objectName();
            caption = w->windowTitle();
        }
        if (const QWidget* f = QApplication::focusWidget())
            context.control = f->objectName();
        QMutexLocker lock(&mutex_);
        context_ = context;
        caption_ = caption;
    }
    static bool OnInterfaceThread()
    {
        // False before the application object exists, so nothing tries to read widgets then.
        return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

private:
    QMutex mutex_;
    UiContext context_;
    QString caption_;
};

UiPlace& Place()
{
    // Built on first use and shared by the focus hooks and both log callbacks.
    static UiPlace place;
    return place;
}

void ReportStartupFailure(const std::exception& e)
{
    // A start that cannot read its own register ends here; the user sees why.
    AppendErrorLog(e);
    Interaction().SystemMessageBox(QStringLiteral("O programa não pôde ser iniciado:\n") + ExceptionMessage(e),
                                   QStringLiteral("ZOLT Eletrônica"), DialogKind::Error);
}

void ReportFolderRefused()
{
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(ProgramFolder()));
    const Exception problem(QStringLiteral("Não é possível gravar na pasta do programa %1: a base de dados, a "
                                           "configuração e os arquivos gerados precisam dessa pasta. Verifique as "
                                           "permissões da pasta ou indique outra pasta do programa em ZOLT_HOME.")
                                .arg(folder));
    AppendErrorLog(problem);
    Interaction().SystemMessageBox(problem.Message(), QStringLiteral("ZOLT Eletrônica - Pasta sem permissão"),
                                   DialogKind::Error);
}

}  // namespace

void InstallUiHooks()
{
    // Static, so the interaction handed to SetInteraction lives for the whole process.
    static QtInteraction interaction;
    SetInteraction(&interaction);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Both focus signals refresh the stored place, so a background statement or error logged
        // later sees the window the user was in.
        QObject::connect(app, &QApplication::focusChanged, app, [] { Place().Refresh(); });
        QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [] { Place().Refresh(); });
    }
    // Both hooks are assignable callables that the core calls when it writes its logs.
    TDBUtils::ActiveWindowCaption() = [] { return Place().Caption(); };
    ActiveUiContext() = [] { return Place().Context(); };
}

int RunProgram(ZoltApplication& app)
{
    startup::SetProcessFormats();
    InstallUiHooks();
    // From the first moment on, a termination signal closes whatever is shown
    // (a start-up box included) and no further window opens.
    bool terminating = false;
    // terminating is checked before each window opens, so a signal that arrives during the
    // database open or the entry dialog keeps the main window from appearing.
    QObject::connect(&TerminationSignals::Install(), &TerminationSignals::terminationRequested, &app,
                     [&app, &terminating] {
                         terminating = true;
                         DismissModalWindows();
                         app.closeAllWindows();
                         app.quit();
                     });
    switch (app.ClaimSingleInstance()) {
    case ZoltApplication::Claim::Claimed:
        break;
    case ZoltApplication::Claim::OtherCopyRuns:
        // The other copy was raised; this one ends with 0 without touching the database.
        return 0;
    case ZoltApplication::Claim::FolderRefused:
        ReportFolderRefused();
        return 1;
    }
    int code = 0;
    if (startup::OpenDatabase()) {
        CreateWorkingFolders();
        try {
            if (!terminating && !startup::RegisterHasEmployer()) {
                TfrmEntrada entry;
                entry.exec();
            }
            // Checked again after the entry dialog, which may have created an employer. Without
            // one, no main window opens and the code stays 0.
            if (!terminating && startup::RegisterHasEmployer()) {
                // Destroyed when the try block ends, before the database is closed.
                auto main = std::make_unique<TfrmPrincipal>();
                main->show();
                code = app.exec();
            }
        } catch (const std::exception& e) {
            ReportStartupFailure(e);
            code = 1;
        }
    } else {
        code = 1;
    }
    startup::CloseDatabase();
    app.ReleaseSingleInstance();
    return code;
}
