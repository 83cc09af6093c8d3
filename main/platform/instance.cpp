#include "instance.h"

#include "foundation/defaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill::platform {

namespace {

// flock(2) rather than QLockFile: that one judges a lock stale by a pid it
// compares by hand, and a pid may belong to anyone by now. The kernel lets
// this lock go when its process ends, however it ends. The descriptor is
// O_CLOEXEC, so no child or relaunched copy inherits it.
int lockFd = -1;
QPointer<QTimer> retry;

void letGo() {
    delete retry.data();
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

// A link, a FIFO, an empty folder, another user's file.
void clear(const QByteArray& path) {
    if (::unlink(path.constData()) != 0 && errno == EISDIR) ::rmdir(path.constData());
}

// The lock file, a regular file of ours, made when missing; -1 with errno
// set when nothing of ours can stand there.
int openLockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        // Opening a device or a FIFO could block or act: it goes unopened.
        if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) clear(path);
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            const int err = errno;
            clear(path);
            errno = err;
            continue;
        }
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) return fd;
        ::close(fd);
        clear(path);
        errno = EEXIST;
    }
    return -1;
}

bool tryLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

qint64 recordedPid(int fd) {
    char text[32];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0) return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, n).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

// In place: the lock belongs to this inode, and a file renamed over it would
// hand the next copy one that nobody holds. Emptied first, so a reader sees
// no pid rather than a mix of two.
void record(int fd) {
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
}

// So that a later copy still finds whom to ask.
void takeOnceLetGo() {
    if (!QCoreApplication::instance()) return;
    retry = new QTimer(QCoreApplication::instance());
    QObject::connect(retry, &QTimer::timeout, retry, [] {
        if (!tryLock(lockFd)) return;
        record(lockFd);
        retry->deleteLater();
    });
    retry->start(1000);
}

} // namespace

bool isOlderInstance(const ProcessFacts& recorded, const ProcessFacts& self) {
    return recorded.pid > 0 && recorded.pid != self.pid && !recorded.exe.isEmpty() &&
           recorded.exe == self.exe && recorded.uid >= 0 && recorded.uid == self.uid;
}

ProcessFacts factsOf(qint64 pid) {
    ProcessFacts f;
    f.pid = pid;
    const QString proc = u"/proc/"_s + QString::number(pid);
    f.exe = QFileInfo(proc + u"/exe"_s).symLinkTarget();
    struct stat st {};
    if (::stat(QFile::encodeName(proc).constData(), &st) == 0) f.uid = qint64(st.st_uid);
    return f;
}

ProcessFacts selfFacts() {
    return factsOf(qint64(::getpid()));
}

QString lockPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QFileInfo(Defaults::standardFile()).absolutePath();
    return dir + u"/team.trondel.quillmere.pid"_s;
}

TakeOver takeOver(const QString& path, std::chrono::milliseconds bound) {
    letGo();
    TakeOver result;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray file = QFile::encodeName(path);
    lockFd = openLockFile(file);
    if (lockFd < 0) {
        std::fprintf(stderr, "실행 잠금 파일을 열지 못함, 잠금 없이 시작함: %s: %s\n",
                     file.constData(), std::strerror(errno));
        std::fflush(stderr);
        return result;
    }
    const ProcessFacts self = selfFacts();
    const QDeadlineTimer deadline(bound);
    while (!tryLock(lockFd)) {
        // The holder recorded its pid once it had the lock; read again each
        // time, as a copy that has just taken it may not have yet.
        const qint64 pid = recordedPid(lockFd);
        const bool ours = isOlderInstance(factsOf(pid), self);
        if (ours && pid != result.asked && ::kill(pid_t(pid), SIGTERM) == 0) result.asked = pid;
        // A holder that is not ours to ask does not end for us: no wait.
        const bool notOurs = pid != 0 && !ours && !result.asked;
        if (notOurs || deadline.hasExpired()) {
            if (notOurs)
                std::fprintf(stderr,
                             "실행 잠금을 쥔 프로세스(pid %lld)는 이 프로그램이 아님, "
                             "기다리지 않고 시작함\n",
                             static_cast<long long>(pid));
            else
                std::fprintf(stderr,
                             "실행 잠금을 쥔 프로세스(pid %lld)가 %g초 안에 놓지 않음, "
                             "기다리지 않고 시작함\n",
                             static_cast<long long>(pid), double(bound.count()) / 1000);
            std::fflush(stderr);
            takeOnceLetGo();
            return result;
        }
        // Another process's end, which no event of ours tells.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    record(lockFd);
    result.held = true;
    return result;
}

} // namespace quill::platform
