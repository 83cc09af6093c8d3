#include "signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quill::platform {

namespace {

int quitPipe[2] = {-1, -1};

void onSignal(int sig) {
    const int saved = errno;
    const char byte = char(sig);
    // A full pipe already holds a quit.
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catchSignals() {
    ::signal(SIGPIPE, SIG_IGN);
    if (quitPipe[0] >= 0) return;
    // Without the pipe the signals keep their default: the end at once.
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // One ignored at the start stays so: nohup's SIGHUP, a background
        // job's SIGINT.
        struct sigaction was {};
        if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

void quitOnSignals() {
    catchSignals();
    if (quitPipe[0] < 0) return;
    static QSocketNotifier* notifier = nullptr;
    if (notifier) return;
    // A byte written before now is seen once the loop runs.
    notifier =
        new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (::read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Every event loop ends, a menu's or a dialog's too. quit() would
        // close the windows first; they are left as they are, as the end
        // at once left them.
        QCoreApplication::exit(0);
    });
}

} // namespace quill::platform
