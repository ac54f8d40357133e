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
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>

QString SingleInstanceServerName()
{
    const QByteArray hash = QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("zolt-") + QString::fromLatin1(hash.left(16));
}

ZoltApplication::ZoltApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ZOLT Eletrônica"));
    setApplicationDisplayName(QStringLiteral("ZOLT Eletrônica"));
    setOrganizationName(QStringLiteral("ZOLT"));
}

ZoltApplication::~ZoltApplication()
{
    ReleaseSingleInstance();
}

bool ZoltApplication::notify(QObject* receiver, QEvent* event)
{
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

bool ZoltApplication::ClaimSingleInstance()
{
    ReleaseSingleInstance();
    lock_ = new QLockFile(ProgramPath(QStringLiteral("zolt.lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceServerName());
        if (socket.waitForConnected(1000)) {
            socket.write("raise");
            socket.waitForBytesWritten(1000);
        }
        return false;
    }
    server_ = new QLocalServer();
    QLocalServer::removeServer(SingleInstanceServerName());
    if (server_->listen(SingleInstanceServerName())) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                RaiseActiveWindow();
            }
        });
    }
    return true;
}

void ZoltApplication::RaiseActiveWindow()
{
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

void InstallUiHooks()
{
    static QtInteraction interaction;
    SetInteraction(&interaction);
    TDBUtils::ActiveWindowCaption() = [] {
        const QWidget* w = QApplication::activeWindow();
        return w ? w->windowTitle() : QString();
    };
    ActiveUiContext() = [] {
        UiContext context;
        if (const QWidget* w = QApplication::activeWindow())
            context.form = w->objectName();
        if (const QWidget* f = QApplication::focusWidget())
            context.control = f->objectName();
        return context;
    };
}

int RunProgram(ZoltApplication& app)
{
    startup::SetProcessFormats();
    InstallUiHooks();
    if (!app.ClaimSingleInstance())
        return 0;
    int code = 0;
    if (startup::OpenDatabase()) {
        // A termination signal closes the windows as the user would, so the
        // database is disconnected on the way out.
        QObject::connect(&TerminationSignals::Install(), &TerminationSignals::terminationRequested, &app, [&app] {
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            app.closeAllWindows();
            app.quit();
        });
        CreateWorkingFolders();
        // A failure of these two queries ends the program through the handler.
        try {
            if (!startup::RegisterHasEmployer()) {
                TfrmEntrada entry;
                entry.exec();
            }
            if (startup::RegisterHasEmployer()) {
                auto main = std::make_unique<TfrmPrincipal>();
                main->show();
                code = app.exec();
            }
        } catch (const std::exception& e) {
            HandleApplicationException(e);
            code = 1;
        }
    } else {
        code = 1;
    }
    startup::CloseDatabase();
    app.ReleaseSingleInstance();
    return code;
}
