#include "foundation/process.h"
#include "platform/limited.h"
#include "support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

// No such process, or one that has ended and waits to be reaped by
// whoever adopted it.
bool gone(qint64 pid) {
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return true;
    const QByteArray st = f.readAll();
    return st.mid(st.lastIndexOf(')') + 2, 1) == "Z";
}

class LimitedTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString script(const QString& name, const QByteArray& body) {
        return test::shellScript(dir.path(), name, body);
    }
};

// An exit status is no failure; only the time limit is, and it kills the child.
TEST_F(LimitedTest, RunLimited) {
    struct Case {
        QByteArray body;
        int limitMs;
        RunEnd end;
        Opt<int> code;
        QString output;
    } cases[] = {
        {"exit 0\n", 5000, RunEnd::Exited, 0, u""_s},
        {"echo out; echo err >&2; exit 7\n", 5000, RunEnd::Exited, 7, u"out\nerr"_s},
        {"kill -9 $$\n", 5000, RunEnd::Exited, std::nullopt, u""_s},
        {"echo started; exec sleep 30\n", 200, RunEnd::TimedOut, std::nullopt,
         u"started"_s}, // would outlive its limit
        // A chatty child: only the end is kept, from a whole character on.
        {"head -c 20000 /dev/zero | tr '\\0' 'x'; printf '\\352\\260\\200%.0s' $(seq 6000); "
         "echo; echo last\n",
         5000, RunEnd::Exited, 0, QString()},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString exe = script(u"l%1"_s.arg(i++), c.body);
        int calls = 0;
        RunResult got;
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(runLimited(exe, {}, c.limitMs, [&](const RunResult& r) {
            ++calls;
            got = r;
        }));
        EXPECT_TRUE(test::waitFor([&] { return calls > 0; }, 10000)) << c.body.constData();
        EXPECT_EQ(got.end, c.end) << c.body.constData();
        EXPECT_EQ(got.code, c.code) << c.body.constData();
        EXPECT_EQ(got.ok, c.code == 0) << c.body.constData();
        if (c.output.isNull()) {
            EXPECT_LE(got.output.toUtf8().size(), 16 * 1024);
            EXPECT_GT(got.output.toUtf8().size(), 16 * 1024 - 8);
            EXPECT_TRUE(got.output.endsWith(u"\nlast"_s));
            EXPECT_FALSE(got.output.contains(QChar::ReplacementCharacter));
        } else {
            EXPECT_EQ(got.output, c.output) << c.body.constData();
        }
        EXPECT_LT(clock.elapsed(), 10000) << "a killed child does not run its course";
        // Once the runner has let go of the child, no second end can come.
        EXPECT_TRUE(test::waitChildrenEnded());
        EXPECT_EQ(calls, 1) << c.body.constData();
    }
    bool called = false;
    EXPECT_FALSE(
        runLimited(dir.path() + u"/missing"_s, {}, 100, [&](const RunResult&) { called = true; }));
    EXPECT_TRUE(test::waitChildrenEnded());
    EXPECT_FALSE(called);
}

// At the limit what the child started ends with it, even what does not
// take the polite signal; nothing is left to init.
TEST_F(LimitedTest, RunLimitedEndsWhatTheChildStarted) {
    const struct {
        const char* what;
        QByteArray body;
    } cases[] = {
        {"a child in the background", "sleep 600 &\necho $! > \"$0.pid\"\nwait\n"},
        {"a child that ignores SIGTERM",
         "(trap '' TERM; exec sleep 600) &\necho $! > \"$0.pid\"\nwait\n"},
        {"a grandchild", "sh -c 'sleep 600 & echo $! > \"$0.pid\"; wait' \"$0\" &\nwait\n"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString exe = script(u"g%1"_s.arg(i++), c.body);
        bool ended = false;
        RunResult got;
        ASSERT_TRUE(runLimited(exe, {}, 1000, [&](const RunResult& r) {
            ended = true;
            got = r;
        }));
        ASSERT_TRUE(test::waitFor([&] { return ended; }, 10000));
        EXPECT_EQ(got.end, RunEnd::TimedOut);
        bool ok = false;
        const qint64 child = test::readFile(exe + u".pid"_s).trimmed().toLongLong(&ok);
        ASSERT_TRUE(ok && child > 0) << "the script said what it started";
        EXPECT_TRUE(test::waitFor([&] { return gone(child); }, 10000));
        if (!gone(child)) ::kill(pid_t(child), SIGKILL);
        EXPECT_TRUE(test::waitChildrenEnded());
    }
}

// A way out of the program ends what a limited child still running
// started: asked, then killed just before the exit. A child that ended by
// itself keeps what it left running (a terminal it opened).
TEST_F(LimitedTest, AWayOutEndsTheGroupsOfLimitedChildrenStillRunning) {
    const struct {
        const char* what;
        QByteArray body;
        bool running; // still running at the way out
    } cases[] = {
        {"a script that hangs with a child", "sleep 600 &\necho $! > \"$0.pid\"\nwait\n", true},
        {"a child that ignores SIGTERM",
         "(trap '' TERM; exec sleep 600) &\necho $! > \"$0.pid\"\nwait\n", true},
        {"a script that ended, leaving its child",
         "sleep 600 > /dev/null 2>&1 &\necho $! > \"$0.pid\"\n", false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString exe = script(u"w%1"_s.arg(i++), c.body);
        bool ended = false;
        ASSERT_TRUE(runLimited(exe, {}, 60000, [&](const RunResult&) { ended = true; }));
        ASSERT_TRUE(test::waitFor([&] { return QFileInfo(exe + u".pid"_s).size() > 0; }, 10000));
        bool ok = false;
        const qint64 child = test::readFile(exe + u".pid"_s).trimmed().toLongLong(&ok);
        ASSERT_TRUE(ok && child > 0) << "the script said what it started";
        if (!c.running) {
            ASSERT_TRUE(test::waitFor([&] { return ended; }, 10000));
        }
        // As the program does on its way out, without a turn of the loop
        // in between.
        endLimitedChildren();
        killLimitedChildren();
        if (c.running) {
            EXPECT_TRUE(test::waitFor([&] { return gone(child); }, 10000));
            EXPECT_TRUE(test::waitFor([&] { return ended; }, 10000));
        } else {
            test::drainEvents();
            EXPECT_FALSE(gone(child)) << "what a finished script left is not ours to end";
        }
        if (!gone(child)) ::kill(pid_t(child), SIGKILL);
        EXPECT_TRUE(test::waitChildrenEnded());
    }
}

} // namespace
} // namespace quill::platform
