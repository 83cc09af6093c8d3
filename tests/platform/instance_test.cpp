#include "platform/instance.h"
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
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quill::platform {
namespace {

constexpr char copyLockVar[] = "QUILL_TEST_COPY_LOCK";
constexpr char copyDeafVar[] = "QUILL_TEST_COPY_DEAF";

// A copy of this program for the cases below, which start it: it takes the
// lock at the path they give and runs until SIGTERM ends its loop, as the
// program's does, or until its standard input closes. A deaf one keeps
// SIGTERM blocked, so that a request to end stays pending where a case
// can see it.
TEST(SingleInstance, CopyOfUs) {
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
    takeOver(lock);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char bytes[64];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

// Started and recorded in `lock` once it holds it.
void startCopy(QProcess& copy, const QString& lock, bool deaf = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(copyLockVar), lock);
    if (deaf) env.insert(QString::fromLatin1(copyDeafVar), u"1"_s);
    copy.setProcessEnvironment(env);
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.start(QCoreApplication::applicationFilePath(),
               {u"--gtest_filter=SingleInstance.CopyOfUs"_s});
    ASSERT_TRUE(copy.waitForStarted());
    ASSERT_TRUE(test::waitFor(
        [&] { return test::readFile(lock) == QByteArray::number(copy.processId()); }));
}

bool ended(QProcess& p) {
    return p.state() == QProcess::NotRunning || p.waitForFinished();
}

void endCopy(QProcess& copy) {
    copy.closeWriteChannel();
    EXPECT_TRUE(ended(copy));
}

// Another process fails to take the lock: it is held, by us or by anyone.
bool lockHeld(const QString& lock) {
    return QProcess::execute(u"flock"_s, {u"-n"_s, u"-E"_s, u"75"_s, lock, u"true"_s}) == 75;
}

// A SIGTERM waiting, blocked, for the process: it was asked to end.
bool askedToEnd(qint64 pid) {
    const QByteArray status = test::readFile(u"/proc/%1/status"_s.arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("ShdPnd:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1));
    return false;
}

QByteArray ourPid() {
    return QByteArray::number(qint64(::getpid()));
}

TEST(SingleInstance, OnlyAnOlderCopyOfUsUnderOurUser) {
    const ProcessFacts self{100, u"/opt/q/bin/quillmere"_s, 1000};
    struct Case {
        ProcessFacts recorded;
        bool end;
    } cases[] = {
        {{90, u"/opt/q/bin/quillmere"_s, 1000}, true},
        {{100, u"/opt/q/bin/quillmere"_s, 1000}, false}, // ourselves
        {{90, u"/usr/bin/bash"_s, 1000}, false},         // pid reused by another program
        {{90, u"/opt/q/bin/quillmere"_s, 0}, false},     // another user
        {{90, u""_s, 1000}, false},                      // gone or unreadable
        {{0, u"/opt/q/bin/quillmere"_s, 1000}, false},
        {{-1, u"/opt/q/bin/quillmere"_s, 1000}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOlderInstance(c.recorded, self), c.end) << c.recorded.pid;
}

TEST(SingleInstance, FactsOfThisProcess) {
    const ProcessFacts f = selfFacts();
    EXPECT_EQ(f.pid, qint64(::getpid()));
    EXPECT_FALSE(f.exe.isEmpty());
    EXPECT_EQ(f.uid, qint64(::getuid()));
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
    QProcess copy;
    startCopy(copy, dir.path() + u"/elsewhere.pid"_s, true);

    const struct {
        const char* named;
        QByteArray text;
        qint64 pid;
    } cases[] = {
        {"another program", QByteArray::number(other.processId()), other.processId()},
        {"a copy of us for another runtime folder", QByteArray::number(copy.processId()),
         copy.processId()},
        {"no number", "garbage", 0},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        test::writeFile(lock, c.text, 0600);
        const TakeOver took = takeOver(lock);
        EXPECT_FALSE(took.asked.has_value()) << c.named;
        EXPECT_TRUE(took.held) << c.named;
        EXPECT_TRUE(lockHeld(lock)) << c.named;
        EXPECT_EQ(test::readFile(lock), ourPid()) << c.named;
        if (c.pid) {
            EXPECT_FALSE(askedToEnd(c.pid)) << c.named;
        }
    }
    other.kill();
    other.waitForFinished();
    endCopy(copy);
}

TEST(SingleInstance, AnOlderCopyHoldingTheLockIsAskedToEndAndWaitedFor) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    QProcess copy;
    startCopy(copy, lock);
    const qint64 older = copy.processId();

    const TakeOver took = takeOver(lock);
    EXPECT_EQ(took.asked, older);
    EXPECT_TRUE(took.held);
    // It has let go by the time we go on: the lock is ours.
    EXPECT_TRUE(lockHeld(lock));
    EXPECT_EQ(test::readFile(lock), ourPid());
    // It ended through its loop, as a quit does.
    EXPECT_TRUE(ended(copy));
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
}

// A holder that is not a copy of us is not asked to end, nor waited for
// (the bound would hold the test up for an hour): the start goes on, and
// takes the lock once the holder lets go.
TEST(SingleInstance, ALockHeldByAnotherProgramIsTakenOnceLetGo) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    QProcess holder;
    holder.start(u"flock"_s, {lock, u"cat"_s});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(test::waitFor([&] { return lockHeld(lock); }));
    const QByteArray named = QByteArray::number(holder.processId());
    test::writeFile(lock, named, 0600);

    const TakeOver took = takeOver(lock, 1h);
    EXPECT_FALSE(took.asked.has_value());
    EXPECT_FALSE(took.held);
    EXPECT_EQ(test::readFile(lock), named);
    EXPECT_EQ(holder.state(), QProcess::Running);

    holder.closeWriteChannel();
    EXPECT_TRUE(test::waitFor([&] { return test::readFile(lock) == ourPid(); }));
    EXPECT_TRUE(lockHeld(lock));
    EXPECT_TRUE(ended(holder));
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
        EXPECT_EQ(test::readFile(lock), ourPid()) << c.what;
        EXPECT_EQ(test::readFile(target), "untouched") << c.what;
        takeOver(dir.path() + u"/elsewhere.pid"_s); // lets go of this one
        QFile::remove(lock);
    }
}

} // namespace
} // namespace quill::platform
