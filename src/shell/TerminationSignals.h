#pragma once

#include <QObject>

// SIGINT, SIGTERM and SIGHUP end the program as a user's close would.
//
// The embedded database engine runs threads of its own that wait on
// semaphores; a termination signal delivered to one of them breaks its wait
// and the next detach then never returns. So the signals are blocked in every
// thread, before any thread exists, and one thread of ours waits for them and
// hands them to the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Call first thing in main(), before anything starts a thread.
    static TerminationSignals& Install();

signals:
    void terminationRequested(int signalNumber);

private:
    TerminationSignals() = default;
};

// For short-lived tools: block the signals the same way and end the process
// when one arrives (the engine keeps the database consistent; an open
// transaction is rolled back when the file is next opened).
void ExitOnTerminationSignals();
