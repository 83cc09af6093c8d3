/*
 * Checks the way from a session's process id to its window: parsing parent ids, reading them from
 * the process table, walking up the ancestors, and activating the first window owner found. The
 * walk takes its lookups as functions, so most tests feed it an invented process tree and window
 * list and count the lookups. The fixture tests at the end run the whole search in the global
 * thread pool. They therefore have to wait for the pool and then drain the event queue before they
 * can claim that nothing was reported.
 */
#include "fakehost.h"
#include "handoff/focus.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Focus, ParentIdText) {
    // A sign is accepted, but the whole text must be ASCII digits that fit 64 bits. 4294967296 is
    // 2^32, so a 32-bit parse would fail that case.
    const struct {
        QString text;
        Opt<qint64> pid;
    } cases[] = {
        {u"123"_s, 123},
        {u"+5"_s, 5},
        {u"-3"_s, -3},
        {u"0"_s, 0},
        {u"4294967296"_s, 4294967296LL},
        {u" 12"_s, std::nullopt},
        {u"12a"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"+"_s, std::nullopt},
        {u"99999999999999999999"_s, std::nullopt}, // beyond 64 bits
        {u"١٢"_s, std::nullopt},                   // digits of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePid(c.text), c.pid) << c.text.toStdString();
}

TEST(Focus, ProcStat) {
    EXPECT_EQ(statParent("412 (bash) S 400 412 412 34816"), u"400"_s);
    // The command name may hold spaces and parentheses, so the fields start after the last closing
    // one. Here that leaves "R 7 1 1", whose second field is 7; stopping at the first one would
    // leave "c) R 7 1 1" and give R.
    EXPECT_EQ(statParent("412 (a b) c) R 7 1 1"), u"7"_s);
    EXPECT_EQ(statParent("garbage"), u""_s);
    EXPECT_EQ(statParent("1 (x)"), u""_s);
    // The one check against the real process table: this test's own parent is known from getppid.
    EXPECT_EQ(procParentText(::getpid()), QString::number(::getppid()));
    for (qint64 pid : {qint64(0), qint64(-1), qint64(1) << 40})
        EXPECT_EQ(procParentText(pid), u""_s) << pid;
}

// A process tree: each pid's parent text; missing pids are gone.
struct Tree {
    QHash<qint64, QString> parent;
    // Mutable so that the const call operator can record each lookup; the walk tests compare its
    // size with the expected number.
    mutable QList<qint64> asked;
    QString operator()(qint64 pid) const {
        asked.append(pid);
        return parent.value(pid);
    }
};

Tree chain(qint64 from, int length) {
    // from -> from-1 -> ... each the parent of the one before; the last one's parent is 1.
    Tree t;
    // chain(100, 3) gives 100 -> 99, 99 -> 98 and 98 -> 1.
    for (int i = 0; i < length; ++i)
        t.parent.insert(from - i, QString::number(i + 1 < length ? from - i - 1 : 1));
    return t;
}

TEST(Focus, Walk) {
    struct Case {
        const char* what;
        Tree tree;
        qint64 start;
        QSet<qint64> owners;
        Opt<qint64> found;
        int parentsAsked;
    };
    Tree odd;
    odd.parent = {{50, u"49"_s}, {49, u"x"_s}};
    Tree zero;
    zero.parent = {{50, u"0"_s}};
    Tree gone;
    // 2^33 becomes 0 when cut to 32 bits, so the walk reaches 3000 only if the pid keeps its full
    // width.
    const qint64 big = qint64(1) << 33;
    Tree huge;
    huge.parent = {{big, u"3000"_s}, {3000, u"1"_s}};
    // The start and 14 ancestors are checked, so from 100 the last candidate is 100 - 14 = 86.
    // With the owner at 85 the fifteenth parent is still read, but not checked. Pid 1 ends the
    // walk even when it is listed as an owner.
    const Case cases[] = {
        {"the process itself owns a window: no parent asked", chain(100, 20), 100, {100}, 100, 0},
        {"the parent", chain(100, 20), 100, {99}, 99, 1},
        {"the 14th ancestor is the last looked at", chain(100, 20), 100, {86}, 86, 14},
        {"the 15th ancestor is too far", chain(100, 20), 100, {85}, std::nullopt, 15},
        {"the walk ends at the root (tmux)", chain(100, 3), 100, {1}, std::nullopt, 3},
        {"no parent", zero, 50, {}, std::nullopt, 1},
        {"unreadable parent", odd, 50, {1}, std::nullopt, 2},
        {"a process that is gone", gone, 50, {}, std::nullopt, 1},
        {"a pid beyond 32 bits walks on", huge, big, {3000}, 3000, 1},
    };
    for (const Case& c : cases) {
        const Tree& t = c.tree;
        t.asked.clear();
        // Passed by reference, because a copied tree would keep the record of lookups to itself
        // and leave the count here at 0.
        const Opt<qint64> got = ownerOnWalk(
            c.start, [&](qint64 p) { return c.owners.contains(p); }, std::cref(t));
        EXPECT_EQ(got, c.found) << c.what;
        EXPECT_EQ(t.asked.size(), c.parentsAsked) << c.what;
    }
}

TEST(Focus, ProcessToWindow) {
    Tree tree = chain(100, 5); // 100 -> 99 -> ... -> 96 -> 1
    QList<quint32> activated;
    FocusBackend b;
    b.parentText = std::cref(tree);
    b.activate = [&](quint32 w) {
        activated.append(w);
        return true;
    };
    // Both 97 and 96 are ancestors of 100; the walk meets 97 first, so only its window may be
    // activated.
    b.windows = [] { return QHash<qint64, quint32>{{97, 0x400001}, {96, 0x500001}}; };
    EXPECT_TRUE(focusProcess(100, b));
    EXPECT_EQ(activated, QList<quint32>{0x400001}) << "the nearest owner";

    activated.clear();
    b.windows = [] { return QHash<qint64, quint32>{}; };
    EXPECT_FALSE(focusProcess(100, b)) << "no window at all (Wayland, no window manager)";
    b.windows = [] { return QHash<qint64, quint32>{{5, 1}}; };
    EXPECT_FALSE(focusProcess(100, b)) << "none on the walk (tmux, remote)";
    EXPECT_TRUE(activated.isEmpty());

    // The start itself is listed as an owner, yet 2^32 does not fit a 32-bit id and must not match
    // after being cut to 0.
    const qint64 big = qint64(1) << 32;
    b.windows = [big] { return QHash<qint64, quint32>{{big, 7}}; };
    b.parentText = [](qint64) { return QString(); };
    EXPECT_FALSE(focusProcess(big, b)) << "window owners have 32-bit ids";

    b.windows = [] { return QHash<qint64, quint32>{{100, 9}}; };
    b.activate = [](quint32) { return false; };
    EXPECT_FALSE(focusProcess(100, b)) << "activation refused";
}

class FocusSessionTest : public ::testing::Test {
protected:
    test::FakeHandoffHost host;
};

TEST_F(FocusSessionTest, TheFooterSaysSoWhenNoWindowIsFound) {
    Session s;
    s.pid = 100;
    // No activate function is set, since a search without windows does not get that far.
    FocusBackend none;
    none.windows = [] { return QHash<qint64, quint32>{}; };
    none.parentText = [](qint64) { return QString(); };
    focusSession(s, &host, none);
    EXPECT_TRUE(host.log->flashes.isEmpty()) << "searched in the background";
    ASSERT_TRUE(test::waitFor([&] { return !host.log->flashes.isEmpty(); }));
    EXPECT_EQ(host.log->flashes, QStringList{u"세션 창을 찾지 못함 (tmux·원격 세션)"_s});

    host.log->flashes.clear();
    // Atomic and shared, because the search runs on another thread and its copy of the backend
    // holds the flag too.
    auto activated = std::make_shared<QAtomicInt>(0);
    FocusBackend found;
    found.windows = [] { return QHash<qint64, quint32>{{100, 3}}; };
    found.parentText = [](qint64) { return QString(); };
    found.activate = [activated](quint32) {
        activated->storeRelaxed(1);
        return true;
    };
    focusSession(s, &host, found);
    ASSERT_TRUE(test::waitFor([&] { return activated->loadRelaxed() == 1; }));
    // The search has ended and what it sent back has arrived.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(15000));
    // A wrong message would be queued for this thread, so the queue has to be emptied before the
    // empty list means anything.
    test::drainEvents();
    EXPECT_TRUE(host.log->flashes.isEmpty());
}

TEST_F(FocusSessionTest, NothingArrivesOnceTheWindowIsGone) {
    auto* gone = new test::FakeHandoffHost;
    const std::shared_ptr<test::HostLog> log = gone->log;
    // The search in the background goes on until the window is gone.
    auto release = std::make_shared<QSemaphore>();
    FocusBackend slow;
    // Holds the search at its first lookup. The host is deleted before the semaphore is released,
    // so the result is certain to come too late.
    slow.windows = [release] {
        release->acquire();
        return QHash<qint64, quint32>{};
    };
    Session s;
    s.pid = 100;
    focusSession(s, gone, slow);
    delete gone;
    release->release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(15000));
    test::drainEvents();
    EXPECT_TRUE(log->flashes.isEmpty());
}

} // namespace
} // namespace quill
