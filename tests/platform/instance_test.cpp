#include "platform/instance.h"

#include "foundation/process.h"
#include "platform/signals.h"
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quill::platform {
namespace {

constexpr char copyLockVar[] = "QUILL_TEST_COPY_LOCK";
constexpr char copyDeafVar[] = "QUILL_TEST_COPY_DEAF";
constexpr char copyBoundVar[] = "QUILL_TEST_COPY_BOUND_MS";
constexpr char copyWritesVar[] = "QUILL_TEST_COPY_WRITES";
constexpr char copySlowEndVar[] = "QUILL_TEST_COPY_SLOW_END";

// A copy of this program for the cases below, which start it: it takes the
// lock at the path they give, says on its output how that went, and runs
// until asked to end, as the program does, or until its standard input
// closes. A deaf one keeps SIGTERM blocked, so that a signal sent to it
// stays pending where a case can see it. With a file to write, it writes
// its pid there as the program writes its settings, on its way out too. A
// slow one takes a second over its end once its loop is over: its main
// thread is gone, and with it what /proc tells of its program, while
// another thread still holds its files, the lock among them.
TEST(SingleInstance, CopyOfUs) {
    const StartTime started = std::chrono::steady_clock::now();
    const QString lock = qEnvironmentVariable(copyLockVar);
    if (lock.isEmpty()) GTEST_SKIP() << "only run as a copy by the cases below";
    if (qEnvironmentVariableIsSet(copyDeafVar)) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
    } else {
        quitOnSignals();
    }
    std::puts("started");
    std::fflush(stdout);
    const int bound = qEnvironmentVariableIntValue(copyBoundVar);
    const TakeOver took =
        takeOver(lock, bound > 0 ? std::chrono::milliseconds(bound) : 5000ms, started);
    std::puts(took.superseded ? "superseded" : took.held ? "held" : "without");
    std::fflush(stdout);
    if (took.superseded) return;
    const QString writes = qEnvironmentVariable(copyWritesVar);
    if (!writes.isEmpty()) writeOwed(writes, QByteArray::number(qint64(::getpid())));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        settleLock();
        retryWrites();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char bytes[64];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    if (qEnvironmentVariableIsSet(copySlowEndVar)) {
        std::puts("leaving");
        std::fflush(stdout);
        std::thread([] {
            std::this_thread::sleep_for(1s);
            ::_exit(0);
        }).detach();
        // This thread alone, without unwinding through the test's frames.
        ::syscall(SYS_exit, 0);
    }
}

struct CopyOptions {
    bool deaf = false;
    bool slowEnd = false;
    int boundMs = 0;
    QString writes{};
    // Another file of the program; this test program by default.
    QString program{};
};

// A copy of us, started, with what it said on its output.
class Copy final {
public:
    explicit Copy(const QString& lock, const CopyOptions& o = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(copyLockVar), lock);
        if (o.deaf) env.insert(QString::fromLatin1(copyDeafVar), u"1"_s);
        if (o.slowEnd) env.insert(QString::fromLatin1(copySlowEndVar), u"1"_s);
        if (o.boundMs > 0)
            env.insert(QString::fromLatin1(copyBoundVar), QString::number(o.boundMs));
        if (!o.writes.isEmpty()) env.insert(QString::fromLatin1(copyWritesVar), o.writes);
        p.setProcessEnvironment(env);
        p.start(o.program.isEmpty() ? QCoreApplication::applicationFilePath() : o.program,
                {u"--gtest_filter=SingleInstance.CopyOfUs"_s});
        p.waitForStarted();
    }
    ~Copy() {
        if (p.state() == QProcess::NotRunning) return;
        p.closeWriteChannel();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished();
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Waits until it has said the word on a line of its own.
    bool says(const char* word) {
        return test::waitFor([&] {
            out += p.readAllStandardOutput();
            return out.split('\n').contains(QByteArray(word));
        });
    }
    QByteArray errors() { return p.readAllStandardError(); }
    bool running() const { return p.state() != QProcess::NotRunning; }
    qint64 pid() const { return p.processId(); }
    // Our own events go on meanwhile: it may be waiting on us.
    bool ends() {
        return test::waitFor([&] { return p.state() == QProcess::NotRunning; });
    }
    void end() {
        p.closeWriteChannel();
        ends();
    }

    QProcess p;
    QByteArray out;
};

// The process holding an flock on the file, as the kernel tells; 0 for none.
qint64 holderOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    const QByteArray inode = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                             QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                             QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : test::readFile(u"/proc/locks"_s).split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE 0 EOF"; a waiter has "->".
        if (f.size() >= 6 && f[1] == "FLOCK" && f[5] == inode) return f[4].toLongLong();
    }
    return 0;
}

qint64 ourPid() {
    return qint64(::getpid());
}

// Another process fails to take the lock: it is held, by us or by anyone.
bool lockHeld(const QString& lock) {
    return QProcess::execute(u"flock"_s, {u"-n"_s, u"-E"_s, u"75"_s, lock, u"true"_s}) == 75;
}

// A SIGTERM waiting, blocked, for the process: it was sent one.
bool askedToEnd(qint64 pid) {
    const QByteArray status = test::readFile(u"/proc/%1/status"_s.arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("ShdPnd:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1));
    return false;
}

// The copies still running, once no more than `left` are.
std::vector<Copy*> runningOnce(const std::vector<std::unique_ptr<Copy>>& copies, size_t left) {
    std::vector<Copy*> running;
    test::waitFor([&] {
        running.clear();
        for (const auto& c : copies)
            if (c->running()) running.push_back(c.get());
        return running.size() <= left;
    });
    return running;
}

// The file left by a copy that died may name any process by now: another
// program, or a copy of us running for another runtime folder. Nobody holds
// the lock, so nobody is asked to end.
TEST(SingleInstance, AFreeLockIsTakenEndingNobodyWhateverTheFileNames) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    QProcess other;
    other.setChildProcessModifier([] {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &term, nullptr);
    });
    other.start(u"/bin/sleep"_s, {u"30"_s});
    ASSERT_TRUE(other.waitForStarted());
    Copy copy(dir.path() + u"/elsewhere.pid"_s, {.deaf = true});
    ASSERT_TRUE(copy.says("held"));

    const struct {
        const char* named;
        QByteArray text;
        qint64 pid;
    } cases[] = {
        {"another program", QByteArray::number(other.processId()), other.processId()},
        {"a copy of us for another runtime folder", QByteArray::number(copy.pid()), copy.pid()},
        {"no number", "garbage", 0},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        test::writeFile(lock, c.text, 0600);
        const TakeOver took = takeOver(lock);
        EXPECT_FALSE(took.asked) << c.named;
        EXPECT_TRUE(took.held) << c.named;
        EXPECT_EQ(holderOf(lock), ourPid()) << c.named;
        EXPECT_EQ(test::readFile(lock), QByteArray::number(ourPid())) << c.named;
        if (c.pid) {
            EXPECT_FALSE(askedToEnd(c.pid)) << c.named;
        }
    }
    EXPECT_TRUE(copy.running());
    takeOver(dir.path() + u"/after.pid"_s); // lets go of this one
    other.kill();
    other.waitForFinished();
}

// An older copy is asked and waited for; one already on its way out (what
// /proc tells of its program gone before the kernel lets go of its lock)
// is still a copy of us, and waited for.
TEST(SingleInstance, AnOlderCopyHoldingTheLockIsWaitedFor) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const struct {
        const char* named;
        bool leaving;
    } cases[] = {
        {"running", false},
        {"on its way out", true},
    };
    for (const auto& c : cases) {
        Copy copy(lock, {.slowEnd = c.leaving});
        ASSERT_TRUE(copy.says("held")) << c.named;
        if (c.leaving) {
            copy.p.closeWriteChannel();
            ASSERT_TRUE(copy.says("leaving")) << c.named;
            const QString exe = u"/proc/%1/exe"_s.arg(copy.pid());
            ASSERT_TRUE(test::waitFor([&] { return QFileInfo(exe).symLinkTarget().isEmpty(); }))
                << c.named;
        }

        const TakeOver took = takeOver(lock, 10s);
        EXPECT_EQ(took.asked, !c.leaving) << c.named;
        EXPECT_TRUE(took.held) << c.named;
        // It has let go by the time we go on: the lock is ours.
        EXPECT_EQ(holderOf(lock), ourPid()) << c.named;
        // It ended through its loop, as a quit does.
        EXPECT_TRUE(copy.ends()) << c.named;
        EXPECT_EQ(copy.p.exitStatus(), QProcess::NormalExit) << c.named;
        EXPECT_EQ(copy.p.exitCode(), 0) << c.named;
        takeOver(dir.path() + u"/after.pid"_s);
    }
}

// A holder that does not answer on the socket is not a copy of us: it is
// neither sent a signal, whatever process the file names, nor waited for
// (the bound would hold the test up for an hour). The start goes on without
// writing its settings, and takes the lock, and writes, once let go.
TEST(SingleInstance, AHolderThatIsNotUsIsNeitherSignalledNorWaitedFor) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const QString settings = dir.path() + u"/settings"_s;
    Copy otherHome(dir.path() + u"/other-home.pid"_s, {.deaf = true});
    ASSERT_TRUE(otherHome.says("held"));

    const struct {
        const char* named;
        std::function<QByteArray(qint64 holder)> text;
    } cases[] = {
        {"the holder", [](qint64 holder) { return QByteArray::number(holder); }},
        {"another home's copy of us", [&](qint64) { return QByteArray::number(otherHome.pid()); }},
    };
    for (const auto& c : cases) {
        QProcess holder;
        holder.start(u"flock"_s, {lock, u"cat"_s});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(test::waitFor([&] { return lockHeld(lock); })) << c.named;
        const QByteArray named = c.text(holder.processId());
        test::writeFile(lock, named, 0600);
        QFile::remove(settings);

        const TakeOver took = takeOver(lock, 1h);
        EXPECT_FALSE(took.asked) << c.named;
        EXPECT_FALSE(took.held) << c.named;
        EXPECT_TRUE(writesHeld()) << c.named;
        writeOwed(settings, "ours");
        EXPECT_FALSE(QFileInfo::exists(settings)) << c.named;
        EXPECT_EQ(test::readFile(lock), named) << c.named;
        EXPECT_EQ(holder.state(), QProcess::Running) << c.named;
        EXPECT_FALSE(askedToEnd(otherHome.pid())) << c.named;
        EXPECT_TRUE(otherHome.running()) << c.named;

        holder.closeWriteChannel();
        EXPECT_TRUE(test::waitFor([&] { return holderOf(lock) == ourPid(); })) << c.named;
        EXPECT_FALSE(writesHeld()) << c.named;
        EXPECT_EQ(test::readFile(settings), "ours") << c.named;
        EXPECT_TRUE(test::waitFor([&] { return holder.state() == QProcess::NotRunning; }))
            << c.named;
        takeOver(dir.path() + u"/after.pid"_s);
    }
}

// Several starts while a copy runs: at once, a few tens of milliseconds
// apart as quick clicks come (some land while the copy asked is on its
// way out), or each once the one before has begun: one copy is left, and
// when they came apart, the last started.
TEST(SingleInstance, StartsWhileACopyRunsLeaveOneCopy) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const struct {
        const char* named;
        int rounds;
        std::chrono::milliseconds spread;
        bool inTurn;
    } cases[] = {
        {"at once", 6, 0ms, false},
        {"tens of milliseconds apart", 8, 30ms, false},
        {"in turn", 3, 0ms, true},
    };
    for (const auto& c : cases)
        for (int round = 0; round < c.rounds; ++round) {
            std::vector<std::unique_ptr<Copy>> copies;
            copies.push_back(std::make_unique<Copy>(lock, CopyOptions{}));
            ASSERT_TRUE(copies.front()->says("held")) << c.named << round;
            for (int i = 0; i < 3; ++i) {
                // The moments of the starts are what this case is about.
                std::this_thread::sleep_for(c.spread);
                copies.push_back(std::make_unique<Copy>(lock, CopyOptions{}));
                if (c.inTurn) {
                    ASSERT_TRUE(copies.back()->says("started")) << c.named << round;
                }
            }
            const std::vector<Copy*> left = runningOnce(copies, 1);
            ASSERT_EQ(left.size(), 1u) << c.named << " round " << round;
            EXPECT_TRUE(test::waitFor([&] { return holderOf(lock) == left.front()->pid(); }))
                << c.named << " round " << round;
            if (c.inTurn) {
                EXPECT_EQ(left.front(), copies.back().get()) << c.named << round;
            }
            // None comes back: the one left still runs alone.
            EXPECT_EQ(runningOnce(copies, 1).size(), 1u) << c.named << round;
        }
}

// The program's file replaced under a running copy (an update), or another
// file of the program altogether: the copy running is still the one asked.
TEST(SingleInstance, AnUpdatedProgramFileStillEndsTheCopyRunning) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const QString program = dir.path() + u"/bin/quill"_s;
    QDir().mkpath(dir.path() + u"/bin"_s);
    const auto install = [&] {
        const QString fresh = program + u".new"_s;
        QFile::remove(fresh);
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), fresh));
        ::chmod(QFile::encodeName(fresh).constData(), 0755);
        ASSERT_EQ(
            ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(program).constData()),
            0);
    };
    install();
    Copy older(lock, {.program = program});
    ASSERT_TRUE(older.says("held"));

    install();
    Copy updated(lock, {.program = program});
    EXPECT_TRUE(updated.says("held"));
    EXPECT_TRUE(older.ends());
    EXPECT_EQ(holderOf(lock), updated.pid());

    Copy elsewhere(lock);
    EXPECT_TRUE(elsewhere.says("held"));
    EXPECT_TRUE(updated.ends());
    EXPECT_EQ(holderOf(lock), elsewhere.pid());
}

// A copy that holds the lock but cannot answer now (stopped) holds a start
// up for the bound only; the start writes nothing meanwhile, and the
// stopped copy, once let run, ends as it was asked.
TEST(SingleInstance, AStoppedHolderHoldsAStartUpForTheBoundOnly) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const QString settings = dir.path() + u"/settings"_s;
    Copy older(lock, {.writes = settings});
    ASSERT_TRUE(older.says("held"));
    ASSERT_TRUE(test::waitFor([&] { return !test::readFile(settings).isEmpty(); }));
    ::kill(pid_t(older.pid()), SIGSTOP);

    const TakeOver took = takeOver(lock, 300ms);
    EXPECT_FALSE(took.held);
    EXPECT_TRUE(writesHeld());
    writeOwed(settings, "ours");
    EXPECT_EQ(test::readFile(settings), QByteArray::number(older.pid()));

    ::kill(pid_t(older.pid()), SIGCONT);
    EXPECT_TRUE(older.ends());
    EXPECT_EQ(older.p.exitCode(), 0);
    EXPECT_TRUE(test::waitFor([&] { return holderOf(lock) == ourPid(); }));
    EXPECT_EQ(test::readFile(settings), "ours");
    takeOver(dir.path() + u"/after.pid"_s);
}

// A runtime folder full of data still holds a lock and a socket: no pid is
// needed. One full of files, or read-only, holds no socket: that is said,
// and the start that finds its holder silent writes none of the settings
// until the holder can be asked, once there is room, and ends. Read-only
// and empty, the lock goes to the config folder.
TEST(SingleInstance, AFullOrReadOnlyRuntimeFolder) {
    {
        test::SmallDisk disk;
        if (!disk.mounted()) GTEST_SKIP() << "no tmpfs to fill";
    }
    const QString settings = QDir::tempPath() + u"/quill-settings-"_s + QString::number(ourPid());
    const struct {
        const char* named;
        qint64 inodes;
        bool readOnly;
        bool answers;
    } cases[] = {
        {"full of data", 0, false, true},
        {"full of files", 8, false, false},
        {"read-only", 0, true, false},
    };
    for (const auto& c : cases) {
        test::SmallDisk disk(64 * 1024, c.inodes);
        ASSERT_TRUE(disk.mounted()) << c.named;
        const QString lock = disk.path() + u"/q.pid"_s;
        test::writeFile(lock, "", 0600);
        std::vector<QString> fillers;
        if (c.inodes) {
            for (int i = 0;; ++i) {
                const QString f = disk.path() + u"/f"_s + QString::number(i);
                const int fd = ::open(QFile::encodeName(f).constData(), O_CREAT | O_WRONLY, 0600);
                if (fd < 0) break;
                ::close(fd);
                fillers.push_back(f);
            }
        }
        disk.fill();
        std::unique_ptr<test::ReadOnlyFolder> readOnly;
        if (c.readOnly) readOnly = std::make_unique<test::ReadOnlyFolder>(disk.path());
        QFile::remove(settings);

        Copy older(lock);
        ASSERT_TRUE(older.says("held")) << c.named;
        if (!c.answers) {
            EXPECT_TRUE(test::waitFor([&] {
                return older.errors().contains("실행 소켓을 열지 못함");
            })) << c.named;
        }
        const TakeOver took = takeOver(lock, 2s);
        EXPECT_EQ(took.held, c.answers) << c.named;
        EXPECT_EQ(writesHeld(), !c.answers) << c.named;
        writeOwed(settings, "ours");
        EXPECT_EQ(QFileInfo::exists(settings), c.answers) << c.named;
        if (c.answers) {
            EXPECT_TRUE(older.ends()) << c.named;
        } else {
            EXPECT_TRUE(older.running()) << c.named;
        }
        if (c.inodes) {
            // Room for the socket (made in a folder of its own, then moved
            // into place): the holder listens, is asked and ends.
            for (int i = 0; i < 2; ++i) {
                QFile::remove(fillers.back());
                fillers.pop_back();
            }
            EXPECT_TRUE(older.ends()) << c.named;
            EXPECT_TRUE(test::waitFor([&] { return holderOf(lock) == ourPid(); })) << c.named;
            EXPECT_EQ(test::readFile(settings), "ours") << c.named;
        }
        older.end();
        takeOver(QDir::tempPath() + u"/quill-after.pid"_s);
    }
    QFile::remove(settings);
    QFile::remove(QDir::tempPath() + u"/quill-after.pid"_s);
}

TEST(SingleInstance, ARuntimeFolderWeCannotWriteToSendsTheLockToTheConfigFolder) {
    QTemporaryDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    test::EnvScope env;
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    env.set("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + u"/config"_s));
    EXPECT_EQ(lockPath(), runtime + u"/team.trondel.quillmere.pid"_s);
    EXPECT_EQ(socketPath(lockPath()), runtime + u"/team.trondel.quillmere.sock"_s);
    test::ReadOnlyFolder readOnly(runtime);
    if (!readOnly.held()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(lockPath(),
              dir.path() + u"/config/team.trondel.quillmere/team.trondel.quillmere.pid"_s);
}

TEST(SingleInstance, WhatElseStandsAtThePathIsReplaced) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    const QString target = dir.path() + u"/target"_s;
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link", [&] { QFile::link(target, lock); }},
        {"a dangling link", [&] { QFile::link(dir.path() + u"/none"_s, lock); }},
        {"a FIFO", [&] { ::mkfifo(QFile::encodeName(lock).constData(), 0600); }},
        {"an empty folder", [&] { QDir().mkdir(lock); }},
        {"another user's file",
         [&] {
             test::writeFile(lock, "1", 0644);
             [[maybe_unused]] const int r =
                 ::chown(QFile::encodeName(lock).constData(), 65534, 65534);
         }},
    };
    for (const auto& c : cases) {
        test::writeFile(target, "untouched", 0600);
        c.plant();
        const TakeOver took = takeOver(lock);
        EXPECT_TRUE(took.held) << c.what;
        const QFileInfo file(lock);
        EXPECT_TRUE(file.isFile() && !file.isSymLink()) << c.what;
        EXPECT_EQ(file.ownerId(), ::geteuid()) << c.what;
        EXPECT_EQ(holderOf(lock), ourPid()) << c.what;
        EXPECT_EQ(test::readFile(target), "untouched") << c.what;
        takeOver(dir.path() + u"/elsewhere.pid"_s); // lets go of this one
        QFile::remove(lock);
    }
}

} // namespace
} // namespace quill::platform
