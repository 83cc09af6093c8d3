#include "instance.h"

#include "foundation/defaults.h"
#include "foundation/process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quill::platform {

namespace {

// flock(2) rather than QLockFile: that one judges a lock stale by a pid it
// compares by hand, and a pid may belong to anyone by now. The kernel lets
// this lock go when its process ends, however it ends. The descriptor is
// O_CLOEXEC, so no child or relaunched copy inherits it.
int lockFd = -1;
QString lockFile;
qint64 startedNs = 0;

// A start asks "end NS", NS its start time; the holder answers one line.
constexpr char willEnd[] = "ending\n";
constexpr char startedLater[] = "newer\n";
// Longer than any question of ours.
constexpr qint64 questionBytes = 64;

// How long nothing may listen on the socket of a held lock before its
// holder counts as not this program: a copy of us listens right after
// taking the lock.
constexpr auto unansweredGrace = 1000ms;

void say(const char* format, const QByteArray& a = {}, const QByteArray& b = {}) {
    std::fprintf(stderr, format, a.constData(), b.constData());
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// A link, a FIFO, a socket left behind, an empty folder, another user's file.
void clear(const QByteArray& path) {
    if (::unlink(path.constData()) != 0 && errno == EISDIR) ::rmdir(path.constData());
}

// The lock file, a regular file of ours, made when missing; -1 with errno
// set when nothing of ours can stand there. Read-only when the folder is:
// the lock needs no more.
int openLockFile(const QByteArray& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        // Opening a device or a FIFO could block or act: it goes unopened.
        if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) clear(path);
        int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0 && errno == EROFS)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            const int err = errno;
            if (err == EROFS || err == ENOSPC || err == EDQUOT) return -1;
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
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// For people looking at the file; nothing of ours reads it back. In place:
// the lock belongs to this inode. A full folder leaves it empty.
void record(int fd) {
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
}

// The process at the other end of a local connection, when it runs under
// our user; nobody else may ask us to end, or answer for a copy of us.
std::optional<qint64> peerOfOurs(qintptr fd) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 ||
        cred.uid != ::geteuid())
        return std::nullopt;
    return qint64(cred.pid);
}

// The holder's side: answers each start that asks. Never closed before the
// process ends: a start that comes while this copy is on its way out still
// connects, and hears the end as its connection closing.
QLocalServer* server = nullptr;
bool warnedListen = false;

void answer(QLocalSocket* asker) {
    if (!asker->canReadLine()) {
        if (asker->bytesAvailable() > questionBytes) asker->abort();
        return;
    }
    const QByteArray line = asker->readLine(questionBytes).trimmed();
    bool ok = false;
    const qint64 theirs = line.startsWith("end ") ? line.mid(4).toLongLong(&ok) : 0;
    if (!ok) {
        asker->abort();
        return;
    }
    if (theirs < startedNs) {
        asker->write(startedLater);
        asker->disconnectFromServer();
        return;
    }
    // The connection stays open until we are gone.
    asker->write(willEnd);
    asker->flush();
    // As a quit by signal: every event loop ends, a menu's or a dialog's too.
    QCoreApplication::exit(0);
}

void listen() {
    if (!server) {
        server = new QLocalServer;
        server->setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(server, &QLocalServer::newConnection, server, [] {
            while (QLocalSocket* asker = server->nextPendingConnection()) {
                QObject::connect(asker, &QLocalSocket::disconnected, asker, &QObject::deleteLater);
                if (!peerOfOurs(asker->socketDescriptor())) {
                    asker->abort();
                    continue;
                }
                QObject::connect(asker, &QLocalSocket::readyRead, asker,
                                 [asker] { answer(asker); });
                answer(asker);
            }
        });
    }
    if (server->isListening()) return;
    const QString name = socketPath(lockFile);
    // What a copy before us left there: the lock is ours, so none listens.
    clear(QFile::encodeName(name));
    if (server->listen(name)) return;
    if (!std::exchange(warnedListen, true))
        say("실행 소켓을 열지 못함, 새로 시작한 실행이 이 실행을 끝낼 수 없음 · 1초마다 다시 "
            "해 봄: %s: %s",
            QFile::encodeName(name), server->errorString().toLocal8Bit());
}

// A start's side of the talk with whoever holds the lock: one connection
// at a time, asked once; when it closes, the holder went or answered, and
// the next step asks whoever holds the lock then.
class Asker final {
public:
    enum class Heard { Nothing, NoOne, Ending, Newer };

    // Connects and asks when not connected, then takes an answer, waiting
    // up to `waitMs` for it.
    Heard step(int waitMs) {
        if (!socket_) {
            socket_ = std::make_unique<QLocalSocket>();
            socket_->connectToServer(socketPath(lockFile));
            const std::optional<qint64> pid = socket_->waitForConnected(waitMs)
                                                  ? peerOfOurs(socket_->socketDescriptor())
                                                  : std::nullopt;
            if (!pid) {
                socket_.reset();
                return Heard::NoOne;
            }
            pid_ = *pid;
            heard_ = Heard::Nothing;
            socket_->write("end " + QByteArray::number(startedNs) + '\n');
            socket_->flush();
        }
        if (!socket_->canReadLine()) socket_->waitForReadyRead(waitMs);
        if (heard_ == Heard::Nothing && socket_->canReadLine()) {
            const QByteArray line = socket_->readLine(questionBytes);
            if (line == willEnd) heard_ = Heard::Ending;
            if (line == startedLater) heard_ = Heard::Newer;
        }
        const Heard heard = heard_;
        if (socket_->state() == QLocalSocket::UnconnectedState) socket_.reset();
        return heard;
    }
    // The holder's process, as the last connection told.
    qint64 pid() const { return pid_; }

private:
    std::unique_ptr<QLocalSocket> socket_;
    Heard heard_ = Heard::Nothing;
    qint64 pid_ = 0;
};

std::unique_ptr<Asker> asker;
QTimer* retry = nullptr;

void hold() {
    record(lockFd);
    listen();
    holdWrites(false);
}

// Every second: the lock once it is let go, the socket once it can be
// made, and the holder asked again whenever it changed.
void tick() {
    if (writesHeld() && tryLock(lockFd)) {
        hold();
        asker.reset();
        retryWrites();
    }
    if (writesHeld() && lockFd >= 0) {
        if (!asker) asker = std::make_unique<Asker>();
        if (asker->step(0) == Asker::Heard::Newer) {
            say("나중에 시작한 실행이 실행 잠금을 쥐어 이 실행은 끝남");
            QCoreApplication::exit(0);
        }
    }
    if (!writesHeld()) listen();
    // Its own timeout is what runs this: it goes once that has returned.
    if (!writesHeld() && server && server->isListening())
        std::exchange(retry, nullptr)->deleteLater();
}

void keepTrying() {
    if (retry || !QCoreApplication::instance()) return;
    retry = new QTimer(QCoreApplication::instance());
    QObject::connect(retry, &QTimer::timeout, retry, &tick);
    retry->start(1000);
}

void letGo() {
    delete retry;
    retry = nullptr;
    asker.reset();
    delete server;
    server = nullptr;
    warnedListen = false;
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
    holdWrites(false);
}

} // namespace

QString lockPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString dir = runtime;
    if (dir.isEmpty() || !QFileInfo(dir).isDir() ||
        ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0) {
        dir = QFileInfo(Defaults::standardFile()).absolutePath();
        if (!runtime.isEmpty())
            say("실행 폴더에 쓸 수 없어 실행 잠금을 설정 폴더에 둠: %s",
                QFile::encodeName(runtime));
    }
    return dir + u"/team.trondel.quillmere.pid"_s;
}

QString socketPath(const QString& lockPath) {
    QString path = lockPath;
    if (path.endsWith(u".pid"_s)) path.chop(4);
    return path + u".sock"_s;
}

TakeOver takeOver(const QString& path, std::chrono::milliseconds bound, StartTime started) {
    letGo();
    lockFile = path;
    startedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    TakeOver result;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray file = QFile::encodeName(path);
    lockFd = openLockFile(file);
    if (lockFd < 0) {
        say("실행 잠금 파일을 열지 못함, 잠금 없이 시작함 · 설정은 이번 실행 동안만 유지함: %s: %s",
            file, QByteArray(std::strerror(errno)));
        holdWrites(true);
        return result;
    }
    asker = std::make_unique<Asker>();
    const QDeadlineTimer deadline(bound);
    QElapsedTimer unanswered;
    while (!tryLock(lockFd)) {
        const Asker::Heard heard = asker->step(20);
        if (heard == Asker::Heard::Newer) {
            say("나중에 시작한 실행이 이미 돌고 있어 이 실행은 끝남");
            result.superseded = true;
            letGo();
            return result;
        }
        result.asked = result.asked || heard == Asker::Heard::Ending;
        if (heard != Asker::Heard::NoOne) {
            unanswered.invalidate();
        } else if (!unanswered.isValid()) {
            unanswered.start();
        }
        const bool notOurs =
            unanswered.isValid() && unanswered.elapsed() >= unansweredGrace.count();
        if (notOurs || deadline.hasExpired()) {
            const QByteArray pid = QByteArray::number(asker->pid());
            if (notOurs)
                say("실행 잠금을 쥔 프로세스가 실행 소켓에 답하지 않음(이 프로그램이 아니거나 "
                    "소켓을 열지 못한 실행), 기다리지 않고 시작함 · 설정은 잠금을 얻은 뒤에 씀");
            else if (result.asked)
                say("실행 잠금을 쥔 실행(pid %s)이 %s초 안에 놓지 않음, 기다리지 않고 시작함 · "
                    "설정은 잠금을 얻은 뒤에 씀",
                    pid, QByteArray::number(double(bound.count()) / 1000));
            else
                say("실행 잠금을 쥔 실행(pid %s)이 %s초 안에 답하지 않음, 기다리지 않고 시작함 · "
                    "설정은 잠금을 얻은 뒤에 씀",
                    pid, QByteArray::number(double(bound.count()) / 1000));
            holdWrites(true);
            keepTrying();
            return result;
        }
        // Nothing to wait on but another process's end, which no event of
        // ours tells.
        if (heard == Asker::Heard::NoOne) std::this_thread::sleep_for(20ms);
    }
    asker.reset();
    hold();
    if (!server->isListening()) keepTrying();
    result.held = true;
    return result;
}

void settleLock() {
    if (!writesHeld()) return;
    if (tryLock(lockFd)) {
        record(lockFd);
        holdWrites(false);
        return;
    }
    const QStringList files = owedWrites();
    if (files.isEmpty()) return;
    say("실행 잠금 없이 끝나 쓰지 못한 설정: %s", files.join(u", "_s).toLocal8Bit());
}

} // namespace quill::platform
