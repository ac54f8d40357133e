/*
 * Routes SIGINT, SIGTERM and SIGHUP away from the ordinary threads. Both entry points block the
 * three signals in the calling thread and start one detached thread that collects them with
 * sigwait. Install turns each signal into a queued terminationRequested emission on the singleton.
 * ExitOnTerminationSignals ends the process at once.
 */
#include "shell/TerminationSignals.h"

#include <QMetaObject>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void WaitForSignals(std::function<void(int)> onSignal)
{
    const sigset_t set = TerminationSet();
    // Blocked before the waiter thread is created, so that thread and every later one inherit the
    // mask. sigwait only collects signals that are blocked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, onSignal = std::move(onSignal)] {
        for (;;) {
            int received = 0;
            // A nonzero return takes no signal and simply loops to wait again; the thread never
            // ends.
            if (sigwait(&set, &received) == 0)
                onSignal(received);
        }
    }).detach();
}

}  // namespace

TerminationSignals& TerminationSignals::Install()
{
    static TerminationSignals* instance = [] {
        auto* created = new TerminationSignals();  // lives until the process ends
        WaitForSignals([created](int received) {
            // Queued, so the emission runs in the event loop of the object's thread, not in the
            // waiter thread. created is never deleted, so the pointer captured here stays valid.
            QMetaObject::invokeMethod(
                created, [created, received] { emit created->terminationRequested(received); },
                Qt::QueuedConnection);
        });
        return created;
    }();
    return *instance;
}

void ExitOnTerminationSignals()
{
    // _exit skips destructors and exit handlers. The status follows the shell convention: SIGTERM
    // (15) gives 143.
    WaitForSignals([](int received) { ::_exit(128 + received); });
}
