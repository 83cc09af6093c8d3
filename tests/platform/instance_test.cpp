#include "platform/instance.h"
#include "support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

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

TEST(SingleInstance, NeverEndsAnotherProgramAndRecordsItself) {
    QTemporaryDir dir;
    const QString lock = dir.path() + u"/q.pid"_s;
    // Another program's process, alive all through the check.
    QProcess sleeper;
    sleeper.start(u"/bin/sleep"_s, {u"30"_s});
    ASSERT_TRUE(sleeper.waitForStarted());
    test::writeFile(lock, QByteArray::number(sleeper.processId()));
    EXPECT_FALSE(takeOver(lock).has_value());
    EXPECT_EQ(sleeper.state(), QProcess::Running);
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toLongLong(), qint64(::getpid()));
    sleeper.kill();
    sleeper.waitForFinished();

    test::writeFile(lock, "garbage");
    EXPECT_FALSE(takeOver(lock).has_value());
}

} // namespace
} // namespace quill::platform
