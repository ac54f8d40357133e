#pragma once

#include <QApplication>

class QLocalServer;
class QLockFile;

// The application object: every exception that escapes a window event goes
// to the application-wide error handler, and the program goes on running.
class ZoltApplication : public QApplication {
    Q_OBJECT
public:
    ZoltApplication(int& argc, char** argv);
    ~ZoltApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    enum class Claim {
        Claimed,         // this copy runs on the program folder
        OtherCopyRuns,   // another copy was asked to come to the front
        FolderRefused,   // the lock cannot be created: the folder is not writable
    };
    // Claims the program folder for this copy. When another copy already
    // runs on it, asks that one to come to the front.
    Claim ClaimSingleInstance();
    // Gives the program folder up (at the end of the run).
    void ReleaseSingleInstance();

private:
    void RaiseActiveWindow();
    QLockFile* lock_ = nullptr;
    QLocalServer* server_ = nullptr;
};

// Connects the windowing layer to the core: real dialogs for messages, the
// active window's caption for the SQL log, form and control names for the
// error log.
void InstallUiHooks();

// Closes every modal window the way Escape would; a box that refuses to close
// (one without "Não" or "Cancelar" to answer with) is hidden all the same, so
// this always returns. Its exec() then reports that no button was pressed.
void DismissModalWindows();

// Name of the local socket through which a second copy asks the running one
// to come to the front (one per program folder).
QString SingleInstanceServerName();

// The start-up routine with its windows: formats, database, folders, then the
// first-entry dialog while no employer exists and the main window. Returns the
// process exit code. The database engine stays loaded: the caller shuts it
// down when the process ends.
int RunProgram(ZoltApplication& app);
