#include "session.h"

#include "support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill::test {

BusDaemon::BusDaemon(const QString& folder) {
    QByteArray config = readFile(QStringLiteral(QUILL_BUS_CONFIG));
    if (config.isEmpty()) return;
    config.replace("@DIR@", QFile::encodeName(folder));
    const QString configPath = folder + u"/bus.conf"_s;
    writeFile(configPath, config, 0600);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork: a process with
    // threads may only call what is safe in a signal handler after it.
    QByteArray program = "/usr/bin/dbus-daemon";
    QByteArray configArg = "--config-file=" + QFile::encodeName(configPath);
    QByteArray nofork = "--nofork";
    QByteArray nopidfile = "--nopidfile";
    QByteArray printArg = "--print-address=" + QByteArray::number(out[1]);
    char* argv[] = {program.data(),   configArg.data(), nofork.data(),
                    nopidfile.data(), printArg.data(),  nullptr};
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // What it says (as root: that it may not raise its file limit) goes to
    // a log beside it, read when it does not start.
    const int log = ::open(QFile::encodeName(folder + u"/daemon.log"_s).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Killed with the test program, however that ends: a daemon left
        // behind would hold the test runner's output open.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
        }
        if (log >= 0) ::dup2(log, STDERR_FILENO);
        ::fcntl(out[1], F_SETFD, 0);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(out[1]);
    if (null >= 0) ::close(null);
    if (log >= 0) ::close(log);
    if (pid_ < 0) {
        ::close(out[0]);
        return;
    }
    QByteArray line;
    const QDeadlineTimer deadline(10000);
    pollfd p{out[0], POLLIN, 0};
    while (!line.contains('\n') && !deadline.hasExpired()) {
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[512];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buf, n);
    }
    ::close(out[0]);
    address_ = QString::fromUtf8(line).trimmed();
    if (address_.isEmpty())
        qWarning("dbus-daemon did not start: %s",
                 readFile(folder + u"/daemon.log"_s).trimmed().constData());
}

BusDaemon::~BusDaemon() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

ScratchSession::ScratchSession() : dir_(QDir::tempPath() + u"/quill-test-XXXXXX"_s) {
    if (!dir_.isValid()) qFatal("no scratch folder: %s", qPrintable(dir_.errorString()));
    const QDir root(dir_.path());
    const struct {
        const char* variable;
        QString folder;
    } folders[] = {
        {"HOME", u"home"_s},
        {"XDG_CONFIG_HOME", u"config"_s},
        {"XDG_DATA_HOME", u"data"_s},
        {"XDG_CACHE_HOME", u"cache"_s},
        {"XDG_STATE_HOME", u"state"_s},
        {"XDG_RUNTIME_DIR", u"runtime"_s},
    };
    for (const auto& f : folders) {
        root.mkpath(f.folder);
        qputenv(f.variable, QFile::encodeName(root.filePath(f.folder)));
    }
    ::chmod(QFile::encodeName(root.filePath(u"runtime"_s)).constData(), 0700);
    // The user's own choice of programs would decide what a test starts.
    qunsetenv("TERMINAL");
    qunsetenv("BROWSER");
    root.mkpath(u"bus"_s);
    bus_ = std::make_unique<BusDaemon>(root.filePath(u"bus"_s));
    if (bus_->address().isEmpty())
        qFatal("dbus-daemon did not start: scripts/common.sh installs what the tests need");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
}

ScratchSession::~ScratchSession() = default;

} // namespace quill::test
