#include "events.h"
#include "feed/document.h"
#include "feed/folds.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/tally.h"
#include "kit/buttons.h"
#include "kit/cardlayout.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/sheet.h"
#include "sheets.h"
#include "widget/chrome.h"
#include "widget/collectors.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QThreadPool>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::WidgetTest;

// Moves a file's modification time a second past its current one, so a
// rewrite within the same clock tick still counts as a change.
void bump(const QString& path) {
    // A failed ASSERT in here returns from this function alone; the calling test records the
    // failure and goes on.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // utimensat sets both times at once, so the access time is passed back unchanged and the
    // modification time, the second entry, is moved.
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The fixture with its time replaced. The number works as a label, telling a test which version of
// the file was loaded.
QByteArray withAt(const QString& fixture, double at) {
    QJsonObject o = QJsonDocument::fromJson(test::readFixture(fixture)).object();
    o[u"at"_s] = at;
    return QJsonDocument(o).toJson();
}

class RefreshTest : public test::WidgetFixture {
protected:
    // The three state files are in place before a test makes its window, so the window's first
    // read finds them.
    void SetUp() override {
        WidgetFixture::SetUp();
        QFile::copy(test::fixture(u"records/unread_full.json"_s), feedPath);
        QFile::copy(test::fixture(u"records/ops_full.json"_s), opsPath);
        QFile::copy(test::fixture(u"records/agents_full.json"_s), agentsPath);
    }

    // "name args" of every call so far.
    QStringList calls() const {
        QStringList out;
        for (const test::FakeTools::Call& c : tools.calls())
            out << c.line();
        return out;
    }
    QStringList ghCalls() const { return tools.argLines(u"gh"_s); }
    qsizetype count(const QString& call) const { return tools.count(call); }
    // A window without the primary's timers and start-up runs, so the only
    // children are the ones a test starts; it reads the state files itself.
    Widget* quietWindow() { return new Widget(u"team/app"_s); }
    // Waits until no kind of collector is marked as running. That mark is taken off in this
    // process, so the run's end has been handled by then.
    bool waitIdle(Widget* w) {
        return test::waitFor([w] { return test::probe(w).collecting().isEmpty(); });
    }
    // A tick, the read it started taken and the windows' rows built.
    bool tickRead(Widget* w) {
        // Without a changed file there is nothing to wait for, which is why tests also use this to
        // show that a tick does nothing.
        w->tick();
        return waitTaken();
    }
    static bool waitTaken() {
        // Both parts are needed: when the read has ended, the rows of a large feed may still be in
        // the making on the builder's thread.
        return test::waitFor([] {
            return !store().reading() && std::none_of(windows().begin(), windows().end(),
                                                      [](Widget* x) { return x->preparingRows(); });
        });
    }
    // The fixture feed's items `copies` times over, each with a key, title
    // and body of its own for this round; written with a new time. Gives
    // the number of items.
    static qsizetype writeCopies(int copies, int round) {
        QJsonObject feed =
            QJsonDocument::fromJson(test::readFixture(u"records/unread_full.json"_s)).object();
        const QJsonArray items = feed.value(u"unread"_s).toArray();
        QJsonArray many;
        for (int n = 0; n < copies; ++n)
            for (QJsonValue v : items) {
                QJsonObject o = v.toObject();
                // Copy 2 of round 1 gets ":1:2" behind its key, title and body. Keys are thus
                // distinct within a feed and new in each round, so no row of an earlier round can
                // stand in for them.
                const QString tag = u':' + QString::number(round) + u':' + QString::number(n);
                for (const QString& f : {u"key"_s, u"title"_s, u"body"_s})
                    o[f] = o.value(f).toString() + tag;
                many.append(o);
            }
        feed[u"unread"_s] = many;
        feed[u"at"_s] = round;
        test::writeFile(feedPath, QJsonDocument(feed).toJson());
        bump(feedPath);
        return many.size();
    }
    // Holds the window's row builder until the returned gate is released.
    static std::shared_ptr<QSemaphore> holdBuilder(Widget* w) {
        // The semaphore starts at zero, so the task blocks the pool's thread until the gate is
        // released. This holds back later builds as long as the pool runs one task at a time. Task
        // and caller share the gate, so it lives until both are done, and the caller must release
        // it or the wait for the rows cannot succeed.
        auto gate = std::make_shared<QSemaphore>();
        test::probe(w).builder()->pool()->start([gate] { gate->acquire(); });
        return gate;
    }
    bool waitRefreshed(Widget* w) {
        return test::waitFor([w] { return !test::probe(w).spinner()->spinning(); });
    }
};

TEST_F(RefreshTest, CollectorsRunUnderPythonAndAgentsNiced) {
    Widget* w = quietWindow();
    for (const Collector kind : {Collector::Gh, Collector::Team, Collector::Work,
                                 Collector::Account, Collector::Agents, Collector::Ops})
        w->collect(kind);
    ASSERT_TRUE(waitIdle(w));
    errno = 0;
    // Children inherit the niceness of the process that starts them, so the expected values are
    // counted from the test's own.
    const int base = ::getpriority(PRIO_PROCESS, 0);
    const QString py = u"/usr/bin/python3"_s;
    const auto line = [&](const QString& call, int nice) {
        return call + u'\t' + py + u'\t' + QString::number(nice);
    };
    QStringList got;
    for (const test::FakeTools::Call& c : tools.calls())
        got << c.line() + u'\t' + c.interpreter + u'\t' + QString::number(c.nice);
    // The six runs overlap and record themselves in no fixed order, so both lists are sorted
    // before they are compared.
    got.sort();
    // The agents run gets 10 more than the base, up to the limit of 19: a base of 0 gives 10, a
    // base of 12 gives 19. The other five keep the base.
    QStringList want{line(u"brindlet.py poll"_s, base),
                     line(u"brindlet.py team"_s, base),
                     line(u"brindlet.py work"_s, base),
                     line(u"quenfold.py scan"_s, base),
                     line(u"tarrimoc.py"_s, std::min(19, base + 10)),
                     line(u"varrowin.py"_s, base)};
    want.sort();
    EXPECT_EQ(got, want);
}

TEST_F(RefreshTest, OneRunPerKindAtATime) {
    Widget* w = quietWindow();
    // Keeps the first team run going for half a second, so the second request is sure to meet it.
    tools.delay(u"brindlet.py"_s, 0.5);
    w->collect(Collector::Team);
    w->collect(Collector::Team);
    EXPECT_TRUE(test::probe(w).collecting().contains(Collector::Team));
    w->collect(Collector::Work) /* another kind is not held back */;
    ASSERT_TRUE(waitIdle(w));
    // The second request was dropped, not queued. The next one, made after the run ended, starts a
    // run again.
    EXPECT_EQ(count(u"brindlet.py team"_s), 1);
    EXPECT_EQ(count(u"brindlet.py work"_s), 1);
    w->collect(Collector::Team);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(count(u"brindlet.py team"_s), 2);
}

// Each collector rewrites its snapshot; the next tick loads and re-renders
// it once, and later ticks leave it alone.
TEST_F(RefreshTest, TickPicksUpEachNewSnapshotOnce) {
    Widget* w = quietWindow();
    w->show();
    const struct {
        Collector kind;
        QString tool, fixture;
        // Gives a reference, so the loop can both read the snapshot's time and overwrite it.
        std::function<Opt<double>&(Widget*)> at;
    } cases[] = {
        {Collector::Gh, u"brindlet.py"_s, u"records/unread_full.json"_s,
         [](Widget* x) -> Opt<double>& { return test::probe(x).feed()->at; }},
        {Collector::Ops, u"quenfold.py"_s, u"records/ops_full.json"_s,
         [](Widget* x) -> Opt<double>& { return test::probe(x).ops()->at; }},
        {Collector::Agents, u"tarrimoc.py"_s, u"records/agents_full.json"_s,
         [](Widget* x) -> Opt<double>& { return test::probe(x).agents()->at; }},
    };
    // Takes up the files already there, so that the ticks in the loop see no change but the
    // collector's.
    ASSERT_TRUE(tickRead(w));
    double stamp = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(collectorName(c.kind).toStdString());
        tools.nextSnapshot(c.tool, withAt(c.fixture, ++stamp));
        w->collect(c.kind);
        ASSERT_TRUE(waitIdle(w));
        test::probe(w).contentHeight() = -1;
        ASSERT_TRUE(tickRead(w));
        EXPECT_EQ(c.at(w), stamp);
        EXPECT_GE(test::probe(w).contentHeight(), 0) << "re-rendered";

        // Both values are spoilt again without touching the file. Another load would bring the
        // stamp back and another render a real height.
        c.at(w) = -1;
        test::probe(w).contentHeight() = -1;
        ASSERT_TRUE(tickRead(w));
        ASSERT_TRUE(tickRead(w));
        EXPECT_EQ(c.at(w), -1) << "loaded again without a change";
        EXPECT_EQ(test::probe(w).contentHeight(), -1) << "rendered again without a change";
    }
}

TEST_F(RefreshTest, BadOpsReportedOnceAndOldSnapshotKept) {
    Widget* w = quietWindow();
    w->show();
    const Ops before = *test::probe(w).ops();
    // JSON cut off in the middle, as a half-written file would be. Decoding it fails, and the
    // snapshot held so far has to stay.
    test::writeFile(opsPath, "{\"sessions\": [");
    bump(opsPath);

    testing::internal::CaptureStderr();
    test::probe(w).contentHeight() = -1;
    ASSERT_TRUE(tickRead(w));
    EXPECT_GE(test::probe(w).contentHeight(), 0) << "a failed load still re-renders";
    test::probe(w).contentHeight() = -1;
    ASSERT_TRUE(tickRead(w));
    ASSERT_TRUE(tickRead(w));
    const std::string err = testing::internal::GetCapturedStderr();

    const QString text = QString::fromStdString(err);
    // Counted over three ticks: a version that failed is not read again, so its message comes
    // once. Only a changed file, like the one written below, gets another try.
    EXPECT_EQ(text.count(u"ops.json 읽기 실패: "_s), 1) << err;
    EXPECT_EQ(test::probe(w).ops(), before);
    EXPECT_EQ(test::probe(w).contentHeight(), -1) << "later ticks do nothing";

    test::writeFile(opsPath, withAt(u"records/ops_full.json"_s, 77));
    bump(opsPath);
    ASSERT_TRUE(tickRead(w));
    EXPECT_EQ(test::probe(w).ops()->at, 77);
}

TEST_F(RefreshTest, AMissingCollectorScriptStartsNothingAndIsToldOnce) {
    Widget* w = quietWindow();
    w->show();
    QFile::remove(tools.tool(u"brindlet.py"_s));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        // Each of the three requests finds no script. They must leave no mark of a running
        // collector, or later requests for that kind would be held back for good.
        w->collect(Collector::Gh);
        // Nothing was started, so nothing is running for that kind.
        EXPECT_TRUE(test::probe(w).collecting().isEmpty());
    }
    w->collect(Collector::Ops);
    ASSERT_TRUE(waitIdle(w));
    // The refresh needs the missing script as well as the scan, so it ends in a failure while the
    // scan still runs.
    w->refresh();
    ASSERT_TRUE(waitRefreshed(w));
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    // The path stands for the message. It is counted over the three requests and the refresh
    // together.
    EXPECT_EQ(err.count(tools.tool(u"brindlet.py"_s)), 1) << qPrintable(err);
    // One scan comes from the request above and one from the refresh; no call of the missing
    // script is among them.
    EXPECT_EQ(calls(), (QStringList{u"quenfold.py scan"_s, u"quenfold.py scan"_s}));
    // The refresh says why it failed.
    EXPECT_TRUE(test::probe(w).footer()->text().contains(tools.tool(u"brindlet.py"_s)))
        << qPrintable(test::probe(w).footer()->text());

    // Once it is back it runs again.
    test::writeFile(tools.tool(u"brindlet.py"_s), test::readFile(QStringLiteral(QUILL_FAKE_TOOL)),
                    0755);
    w->collect(Collector::Gh);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(count(u"brindlet.py poll"_s), 1);
}

TEST_F(RefreshTest, SignalChangeShowsTheWindow) {
    const QString sig = signalPath;
    test::writeFile(sig, "");
    auto* w = new Widget();
    // The cases build on one another: the file exists at first, is deleted, made again and then
    // touched. Any difference from the state last seen counts as a signal, its absence too.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"deleted", [&] { QFile::remove(sig); }},
        {"created", [&] { test::writeFile(sig, ""); }},
        {"touched", [&] { bump(sig); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::probe(w).panel()->hide();
        // The first tick has nothing new to see, so the panel staying hidden shows that the change
        // is what brings it up.
        w->tick();
        EXPECT_FALSE(w->panelVisible()) << "no change, nothing shown";
        c.change();
        w->tick();
        EXPECT_TRUE(w->panelVisible());
    }
}

TEST_F(RefreshTest, TouchedFeedRerendersVisibleWindowsWhileNoDialog) {
    auto* primary = new Widget();
    primary->show();
    auto* hidden = new Widget(u"team/web"_s);
    // Spoils the height and the feed time of both windows, so it can be told apart afterwards who
    // decoded and who rendered.
    const auto mark = [&] {
        test::probe(primary).contentHeight() = -1;
        test::probe(hidden).contentHeight() = -1;
        test::probe(primary).feed()->at = -1;
        test::probe(hidden).feed()->at = -1;
    };

    mark();
    bump(feedPath);
    ASSERT_TRUE(tickRead(primary));
    EXPECT_NE(test::probe(primary).feed()->at, -1) << "decoded again";
    EXPECT_EQ(test::probe(hidden).feed(), test::probe(primary).feed());
    EXPECT_GE(test::probe(primary).contentHeight(), 0);
    EXPECT_EQ(test::probe(hidden).contentHeight(), -1) << "hidden windows are not rendered";

    // Opens a confirmation, which is all the dialog this needs. The feed must still be decoded
    // under it, while the render waits.
    primary->readAll();
    ASSERT_NE(Sheet::current(), nullptr);
    mark();
    bump(feedPath);
    ASSERT_TRUE(tickRead(primary));
    EXPECT_NE(test::probe(primary).feed()->at, -1);
    EXPECT_EQ(test::probe(primary).contentHeight(), -1) << "no render under an open dialog";
}

// A feed read while a dialog is open: the header's counts follow it at once,
// the list under the dialog stays, and shows the feed once the dialog goes,
// however it goes.
TEST_F(RefreshTest, AFeedReadUnderADialogIsShownOnceTheDialogGoes) {
    const QByteArray full = test::readFixture(u"records/unread_full.json"_s);
    QJsonObject more = QJsonDocument::fromJson(full).object();
    QJsonArray unread = more.value(u"unread"_s).toArray();
    // A copy of the first item with a key and title of its own, so the larger feed has exactly one
    // item more.
    QJsonObject added = unread.first().toObject();
    added[u"key"_s] = u"team/app#13"_s;
    added[u"title"_s] = u"새 글"_s;
    unread.append(added);
    more[u"unread"_s] = unread;
    const QByteArray larger = QJsonDocument(more).toJson();

    // Finds a button in the open dialog by its title, or gives null when there is none.
    const auto button = [](const QString& title) -> QWidget* {
        for (FilledButton* b : Sheet::current()->body()->findChildren<FilledButton*>())
            if (b->label()->text() == title) return b;
        return nullptr;
    };
    enum class Close { Escape, Cancel, Sent, Replaced };
    for (const Close how : {Close::Escape, Close::Cancel, Close::Sent, Close::Replaced}) {
        SCOPED_TRACE(int(how));
        // Puts the smaller feed back, since the round before left the larger one on disk.
        test::writeFile(feedPath, full);
        bump(feedPath);
        // Without the primary's tick, nothing else renders it.
        Widget* w = quietWindow();
        w->show();
        ASSERT_TRUE(tickRead(w));
        const qsizetype before = test::probe(w).shown().total;
        const QString summaryBefore = test::probe(w).summary()->text();

        w->composeComment(test::probe(w).feed()->unread.first());
        auto* form = qobject_cast<FormSheet*>(Sheet::current());
        ASSERT_NE(form, nullptr);
        test::writeFile(feedPath, larger);
        bump(feedPath);
        ASSERT_TRUE(tickRead(w));
        ASSERT_EQ(test::probe(w).feed()->unread.size(), unread.size());
        // The header is compared with a text worked out from the snapshot now held, so it has to
        // follow the feed even while the list does not.
        EXPECT_EQ(test::probe(w).summary()->text(), w->summaryText(Tab::Inbox));
        EXPECT_NE(test::probe(w).summary()->text(), summaryBefore) << "counts the new item";
        EXPECT_EQ(test::probe(w).shown().total, before) << "the list stays under the dialog";

        switch (how) {
        case Close::Escape:
            test::key(form->panel(), Qt::Key_Escape);
            break;
        case Close::Cancel:
            test::click(button(u"취소"_s));
            break;
        case Close::Sent:
            form->area()->setPlainText(u"확인했음"_s);
            form->submit();
            break;
        case Close::Replaced:
            // Asking for another dialog takes the form away without leaving the window free: the
            // confirmation is now the open one.
            w->readAll();
            ASSERT_NE(qobject_cast<ConfirmSheet*>(Sheet::current()), nullptr);
            // Lets a render that was put off until the form closed run now, if there is one; the
            // list must not have grown.
            QCoreApplication::processEvents();
            EXPECT_EQ(test::probe(w).shown().total, before) << "the next dialog holds it";
            test::key(Sheet::current()->panel(), Qt::Key_Escape);
            break;
        }
        EXPECT_TRUE(test::waitFor([] { return !Sheet::current(); }));
        // One more than before is the added item. It is polled for because the list may catch up
        // only after the dialog has gone.
        EXPECT_TRUE(test::waitFor([&] { return test::probe(w).shown().total == before + 1; }))
            << "the new feed is shown";
        EXPECT_EQ(test::probe(w).summary()->text(), w->summaryText(Tab::Inbox));
        dispose(w);
    }
}

// A feed rewritten in place to the same size, its write time put back
// after, is read again all the same.
TEST_F(RefreshTest, AFeedRewrittenWithItsOldTimeIsReadAgain) {
    auto* w = new Widget();
    w->show();
    test::writeFile(feedPath, withAt(u"records/unread_full.json"_s, 1000));
    bump(feedPath);
    ASSERT_TRUE(tickRead(w));
    ASSERT_EQ(test::probe(w).feed()->at, 1000);
    // Both stamps have four digits, so the size stays the same too. Neither size nor modification
    // time can tell the two files apart, and the store has to go by something more.
    test::rewriteKeepingTimes(feedPath, withAt(u"records/unread_full.json"_s, 2000));
    ASSERT_TRUE(tickRead(w));
    EXPECT_EQ(test::probe(w).feed()->at, 2000);
}

// The feed is read off the window's thread; a feed written again while it
// is read is read once more, and only whole snapshots of the latest file
// are ever taken.
TEST_F(RefreshTest, FeedReplacedWhileReadIsReadAgainAndOnlyTheLatestTaken) {
    Widget* w = quietWindow();
    // Large enough that the read is still under way when the file changes.
    QJsonObject feed =
        QJsonDocument::fromJson(test::readFixture(u"records/unread_full.json"_s)).object();
    const QJsonArray items = feed.value(u"unread"_s).toArray();
    // Copy n gets ":n" behind its keys, so the items of one feed stay distinct. Gives the number
    // of items written, by which a snapshot is recognised below.
    auto write = [&](double at, int copies) {
        QJsonArray many;
        for (int n = 0; n < copies; ++n)
            for (QJsonValue v : items) {
                QJsonObject o = v.toObject();
                o[u"key"_s] = o.value(u"key"_s).toString() + u':' + QString::number(n);
                many.append(o);
            }
        feed[u"unread"_s] = many;
        feed[u"at"_s] = at;
        test::writeFile(feedPath, QJsonDocument(feed).toJson());
        bump(feedPath);
        return qsizetype(many.size());
    };
    // Each feed taken is counted with its read, at start-up too.
    auto counted = [](const Opt<Feed>& f) {
        return f && f->tally && *f->tally == tallyUnread(f->unread);
    };
    EXPECT_TRUE(counted(store().snapshots().feed));
    // One entry for each change of the snapshots: the feed's time and its number of items.
    QList<QPair<double, qsizetype>> seen;
    QObject::connect(&store(), &Store::snapshotsChanged, w, [&] {
        const Opt<Feed>& f = store().snapshots().feed;
        seen.append({f->at.value_or(0), f->unread.size()});
        EXPECT_TRUE(counted(f));
    });
    write(1, 400);
    w->tick();
    EXPECT_TRUE(store().reading()) << "read off the window's thread";
    // Written while the large feed is still being read. From here on the result of that read is
    // out of date.
    const qsizetype latest = write(2, 3);
    w->tick() /* while the first read runs: starts nothing */;
    ASSERT_TRUE(waitTaken());
    // A single entry: the first read's feed was dropped without being shown, and the second file
    // was read without another tick asking for it.
    EXPECT_EQ(seen, (QList<QPair<double, qsizetype>>{{2, latest}}));
    EXPECT_EQ(test::probe(w).feedVersion(), followedVersion(feedPath));
}

// A complete new file renamed over a state file within the millisecond of
// the one it replaces (its time a microsecond later) is another file, and
// taken.
TEST_F(RefreshTest, ANewFileRenamedInWithinTheSameMillisecondIsTaken) {
    Widget* w = quietWindow();
    // Works for the three snapshot types that have a time of their own; the account is a plain
    // JSON object and is read by its member below.
    auto at = [](const auto& snapshot) { return snapshot ? snapshot->at : std::nullopt; };
    const struct {
        const char* name;
        QString path;
        QByteArray first, second;
        std::function<Opt<double>()> taken;
    } cases[] = {
        {"feed", feedPath, withAt(u"records/unread_full.json"_s, 1),
         withAt(u"records/unread_full.json"_s, 2), [&] { return at(store().snapshots().feed); }},
        {"ops", opsPath, withAt(u"records/ops_full.json"_s, 1),
         withAt(u"records/ops_full.json"_s, 2), [&] { return at(store().snapshots().ops); }},
        {"agents", agentsPath, withAt(u"records/agents_full.json"_s, 1),
         withAt(u"records/agents_full.json"_s, 2), [&] { return at(store().snapshots().agents); }},
        {"account", stateDir + u"/account.json"_s, R"({"at": 1})", R"({"at": 2})",
         [&]() -> Opt<double> {
             const Opt<QJsonObject>& a = store().snapshots().account;
             return a ? Opt<double>(a->value(u"at"_s).toDouble()) : std::nullopt;
         }},
    };
    // A time 100 µs into a second of its own: a microsecond later is the
    // same millisecond.
    const qint64 second = QDateTime::currentSecsSinceEpoch() + 10;
    // The bytes and the exact times are set under another name first. The rename then swaps the
    // file in as a whole, so no half-written file and no other time can be seen at the real path.
    auto renameIn = [](const QString& path, const QByteArray& bytes, qint64 secs, long ns) {
        const QString tmp = path + u".new"_s;
        test::writeFile(tmp, bytes);
        const timespec times[2] = {{secs, ns}, {secs, ns}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tmp).constData(), times, 0), 0);
        ASSERT_EQ(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()),
                  0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renameIn(c.path, c.first, second, 100000);
        ASSERT_TRUE(tickRead(w));
        ASSERT_EQ(c.taken(), 1.0);
        // 101000 ns against 100000 ns before: one microsecond more within the same second.
        renameIn(c.path, c.second, second, 101000);
        // Makes sure of the premise: cut to milliseconds, both times are the start of the second,
        // so a comparison by milliseconds would miss the new file.
        ASSERT_EQ(mtime(c.path), QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::UTC));
        ASSERT_TRUE(tickRead(w));
        EXPECT_EQ(c.taken(), 2.0);
    }
}

// A new width over a large feed: its cards are measured again off the
// window's thread, and the document shown stays until they are there. A
// small feed is measured at once.
TEST_F(RefreshTest, ANewWidthOverALargeFeedIsMeasuredOffTheWindowThread) {
    QJsonObject feed =
        QJsonDocument::fromJson(test::readFixture(u"records/unread_full.json"_s)).object();
    const QJsonArray items = feed.value(u"unread"_s).toArray();
    // One copy stays below the size from which cards are measured on another thread, and 600
    // copies go above it.
    for (const int copies : {1, 600}) {
        SCOPED_TRACE(copies);
        QJsonArray many;
        for (int n = 0; n < copies; ++n)
            for (QJsonValue v : items) {
                QJsonObject o = v.toObject();
                o[u"key"_s] = o.value(u"key"_s).toString() + u':' + QString::number(n);
                o[u"body"_s] = o.value(u"body"_s).toString() + u' ' + QString::number(n);
                many.append(o);
            }
        feed[u"unread"_s] = many;
        test::writeFile(feedPath, QJsonDocument(feed).toJson());
        auto* w = new Widget();
        w->show();
        ASSERT_TRUE(waitTaken());
        const QWidget* before = test::probe(w).cards().document();
        ASSERT_TRUE(before);
        // Each item is a card, alone or as a reply.
        const bool large = many.size() >= measureOffThreadFrom;

        // Cards are measured for a width, so 80 pixels more make the heights kept so far useless.
        w->setPref(u"width"_s, before->width() + 80);
        w->applyFrame(false);
        w->render(true);
        // For the small feed render() returns with the new document already in place. For the
        // large one it returns with the rows still being prepared and the old document showing.
        EXPECT_EQ(w->preparingRows(), large);
        EXPECT_EQ(test::probe(w).cards().document() == before, large)
            << "the document shown stays while the cards are measured";
        ASSERT_TRUE(waitTaken());
        const QWidget* after = test::probe(w).cards().document();
        ASSERT_TRUE(after && after != before);
        // Each card has to hold a height measured for the width it really has, and to be exactly
        // that high, wherever it was measured.
        for (const PendingCard& c : test::probe(w).cards().cards()) {
            ASSERT_TRUE(heightKept(*c.second, c.first.width(), M, I18n::en()));
            ASSERT_EQ(c.first.height(), c.second->height);
        }
        delete w;
    }
}

// A tab switch while the feed's rows are being built shows the new tab at
// once, with the rows it kept or saying it is loading them; never the
// document, header line or footer of the tab before.
TEST_F(RefreshTest, ATabSwitchDuringABuildShowsTheNewTab) {
    enum class During { NewFeed, NewWidth };
    for (const During during : {During::NewFeed, During::NewWidth}) {
        SCOPED_TRACE(int(during));
        // The feed must be large enough to be built off the window's thread, or there would be no
        // build to switch tabs in.
        ASSERT_GE(writeCopies(600, 0), measureOffThreadFrom);
        auto* w = new Widget();
        w->show();
        ASSERT_TRUE(waitTaken());
        w->switchTab(Tab::Sent);
        // Gives the sent tab a search of its own, so its footer can be told from the inbox's.
        test::probe(w).search()->setStringValue(u"u1"_s);
        w->render(false);
        const QString sentFooter = test::probe(w).footer()->text();

        // Taken before the change, so the build it sets off cannot end until the new tab has been
        // looked at.
        const auto gate = holdBuilder(w);
        if (during == During::NewFeed) {
            writeCopies(600, 1);
            w->tick();
            // Waits for the read alone. waitTaken() also waits for the rows, which cannot come
            // while the builder is held.
            ASSERT_TRUE(test::waitFor([] { return !store().reading(); }));
        } else {
            w->setPref(u"width"_s, test::probe(w).panel()->width() + 80);
            w->applyFrame(false);
            w->render(true);
        }
        ASSERT_TRUE(w->preparingRows());
        // Cleared before the switch, so that the inbox is shown without a search.
        test::probe(w).search()->setStringValue({});
        w->switchTab(Tab::Inbox);

        EXPECT_EQ(test::probe(w).shown().tab, Tab::Inbox);
        EXPECT_EQ(test::probe(w).titleLabel()->text(),
                  headerTitle(Tab::Inbox, std::nullopt, meLogin()));
        EXPECT_EQ(test::probe(w).summary()->text(), w->summaryText(Tab::Inbox));
        const QString footer = test::probe(w).footer()->text();
        EXPECT_NE(footer, sentFooter);
        const RowCache::Entry* inbox = test::probe(w).rowCache().find(Tab::Inbox);
        ASSERT_TRUE(inbox);
        const QList<PendingCard>& cards = test::probe(w).cards().cards();
        if (during == During::NewFeed) {
            // The rows kept from the feed before, until the new ones are there.
            ASSERT_FALSE(cards.isEmpty());
            // A card may be a row of its own or a reply inside one, so both places are searched.
            for (const PendingCard& c : cards)
                ASSERT_TRUE(
                    std::any_of(inbox->rows.cbegin(), inbox->rows.cend(), [&](const RowRef& r) {
                        return r == c.second || r->children.contains(c.second);
                    }));
            // The footer begins with the cards shown and the rows there are, in the form "20 /
            // 600", taken here from the rows kept.
            EXPECT_TRUE(footer.startsWith(QString::number(test::probe(w).shown().shown) + u" / "_s +
                                          QString::number(inbox->rows.size())))
                << footer.toStdString();
        } else {
            // Not measured for the new width: the tab says it is loading.
            EXPECT_TRUE(cards.isEmpty());
            EXPECT_TRUE(footer.startsWith(preparingText())) << footer.toStdString();
        }

        gate->release();
        ASSERT_TRUE(waitTaken());
        // With the builder free again the cache has to hold rows that fit the present feed and
        // width, and the tab goes from its stopgap to them.
        EXPECT_TRUE(test::probe(w).rowCache().holds(Tab::Inbox, test::probe(w).feedView(), w));
        EXPECT_FALSE(test::probe(w).cards().cards().isEmpty());
        EXPECT_TRUE(test::probe(w).footer()->text().contains(u" / "_s));
        delete w;
    }
}

// A read or a selection rebuilds the rows it touches, and the document shows
// those rows, not the ones the tab was last ordered with.
TEST_F(RefreshTest, AReadOrASelectionShowsInTheCardsItTouches) {
    enum class Change { Read, Selected };
    for (const Change change : {Change::Read, Change::Selected}) {
        SCOPED_TRACE(int(change));
        auto* w = new Widget();
        w->show();
        ASSERT_TRUE(waitTaken());
        w->switchTab(Tab::Inbox);
        w->render(false);
        const QList<PendingCard>& before = test::probe(w).cards().cards();
        // Looks for a card neither read nor selected, so that either change has something to turn
        // on.
        const auto unread = std::find_if(before.cbegin(), before.cend(), [](const PendingCard& c) {
            return !c.second->dim && !c.second->selected;
        });
        ASSERT_NE(unread, before.cend());
        // Copied out, because `before` refers to the window's own list, which the render below
        // replaces.
        const QString key = unread->second->key;
        if (change == Change::Read)
            store().markRead(key);
        else
            test::probe(w).selectedKey() = key;
        w->render(true);

        const QList<PendingCard>& after = test::probe(w).cards().cards();
        const auto card = std::find_if(after.cbegin(), after.cend(),
                                       [&](const PendingCard& c) { return c.second->key == key; });
        ASSERT_NE(card, after.cend());
        EXPECT_EQ(change == Change::Read ? card->second->dim : card->second->selected, true);
        delete w;
    }
}

// Five new widths in a row cost about what one does: each request cancels
// the build before it. The builder is held while they are asked for, so
// how many cards a build measures before it sees a newer request does not
// depend on how the threads are scheduled.
TEST_F(RefreshTest, FiveWidthChangesMeasureAboutAsManyCardsAsOne) {
    ASSERT_GE(writeCopies(600, 0), measureOffThreadFrom);
    auto* w = new Widget();
    w->show();
    ASSERT_TRUE(waitTaken());
    double width = test::probe(w).panel()->width();
    // Asks for the given number of widths, 20 pixels apart, while the builder is held, and gives
    // the number of cards measured from then until the rows are there.
    auto widen = [&](int times) {
        const quint64 before = cardsMeasured();
        const auto gate = holdBuilder(w);
        for (int i = 0; i < times; ++i) {
            width += 20;
            w->setPref(u"width"_s, width);
            w->applyFrame(false);
            w->render(true);
        }
        gate->release();
        EXPECT_TRUE(waitTaken());
        return cardsMeasured() - before;
    };
    const quint64 one = widen(1);
    // Shows that one change really measured a large feed. A small number here would make the
    // comparison below meaningless.
    ASSERT_GE(one, quint64(measureOffThreadFrom));
    // Allows a fifth more than one change: 2000 cards give a limit of 2400, where five full builds
    // would take 10000. Multiplying before dividing keeps the whole-number result from being cut
    // short.
    EXPECT_LE(widen(5), one * 6 / 5);
}

// A feed too large to read before the window shows: until it is taken the
// header counts nothing of it, on every tab that counts it.
TEST_F(RefreshTest, AFeedStillReadAtStartIsNotCountedAsEmpty) {
    const QString n = QString::number(writeCopies(4000, 0));
    // More than 1 MiB. That the window really shows before such a feed is taken is checked by
    // feedComing() below.
    ASSERT_GT(QFileInfo(feedPath).size(), 1 << 20);
    auto* w = new Widget();
    w->show();
    ASSERT_TRUE(store().feedComing());
    for (const Tab tab : {Tab::Inbox, Tab::Sent, Tab::Team}) {
        w->switchTab(tab);
        const QString text = test::probe(w).summary()->text();
        // A dash stands where the number will be. A zero would claim there is nothing to read
        // while the feed is still on its way.
        EXPECT_TRUE(text.contains(u'–') && !text.contains(u" 0"_s)) << text.toStdString();
    }
    w->switchTab(Tab::Inbox);
    ASSERT_TRUE(waitTaken());
    EXPECT_EQ(test::probe(w).summary()->text(), u"나에게 "_s + n + u" · 안 읽은 것 "_s + n);
}

// A window closed, or the store gone, while a read runs: the read's end
// reaches nothing that is gone.
TEST_F(RefreshTest, ReadEndingAfterItsWindowClosedReachesNothingGone) {
    auto* w = new Widget();
    w->show();
    bump(feedPath);
    bump(opsPath);
    w->tick();
    ASSERT_TRUE(store().reading());
    // Deleted with the read still running; its result must go to the store and not to this window.
    delete w;
    ASSERT_TRUE(waitTaken());
    // No window is left to ask, so the store's version is looked at without one. It matches the
    // file, so the read was still taken.
    EXPECT_EQ(test::probe(nullptr).feedVersion(), followedVersion(feedPath));

    bool changed = false;
    {
        Store own;
        QObject::connect(&own, &Store::snapshotsChanged, [&] { changed = true; });
        bump(feedPath);
        ASSERT_TRUE(own.reload());
    } // waits for its read, whose end is then never delivered
    // Would deliver an end of the read that had been left waiting in the event queue.
    QCoreApplication::processEvents();
    EXPECT_FALSE(changed);
}

// The demo home drawn from a read off the window's thread looks as drawn
// from the first read, on the window's thread.
TEST_F(RefreshTest, DemoHomeReadOffTheWindowThreadDrawsTheSame) {
    const QString demo = QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/");
    for (const QString& path : {feedPath, opsPath, agentsPath}) {
        // QFile::copy does not write over an existing file, so the fixture put there by SetUp has
        // to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(demo + QFileInfo(path).fileName(), path));
    }
    auto* w = new Widget();
    w->show();
    test::settle();
    const QImage before = test::probe(w).panel()->grab().toImage();
    // Changes the times and leaves the contents, so both pictures are drawn from the same data.
    for (const QString& path : {feedPath, opsPath, agentsPath})
        bump(path);
    ASSERT_TRUE(tickRead(w));
    test::settle();
    // Without proof of a second read, equal pictures would say nothing.
    EXPECT_EQ(test::probe(w).feedVersion(), followedVersion(feedPath)) << "read again";
    EXPECT_TRUE(test::probe(w).panel()->grab().toImage() == before);
}

TEST_F(RefreshTest, ChangedAgentsReachEveryWindow) {
    auto* primary = new Widget();
    auto* pinnedWin = new Widget(u"team/app"_s);
    auto* hiddenWin = new Widget(u"team/web"_s);
    primary->show();
    pinnedWin->setPref(u"pinned"_s, true);
    pinnedWin->show();
    test::settle(); // the pinned column

    // A frame set by hand, so that fitting the window again shows as a move away from it.
    const QRectF odd(123, 234, 448, 500);
    primary->setPanelFrame(odd);
    pinnedWin->setPanelFrame(odd.translated(500, 0));
    // Height and unread count are spoilt separately, since a hidden window has to update its
    // counts without being rendered.
    for (Widget* w : windows()) {
        test::probe(w).contentHeight() = -1;
        test::probe(w).unreadAll() = -1;
    }
    test::writeFile(agentsPath, withAt(u"records/agents_full.json"_s, 999));
    bump(agentsPath);
    ASSERT_TRUE(tickRead(primary));

    for (Widget* w : windows()) {
        SCOPED_TRACE(w->wid.toStdString());
        ASSERT_TRUE(test::probe(w).agents().has_value());
        EXPECT_EQ(test::probe(w).agents()->at, 999);
        EXPECT_GE(test::probe(w).unreadAll(), 0) << "counts updated";
    }
    EXPECT_GE(test::probe(primary).contentHeight(), 0);
    EXPECT_GE(test::probe(pinnedWin).contentHeight(), 0);
    EXPECT_EQ(test::probe(hiddenWin).contentHeight(), -1);
    EXPECT_EQ(primary->panelFrame(), primary->targetFrame()) << "re-fitted";
    EXPECT_EQ(pinnedWin->panelFrame(), odd.translated(500, 0)) << "a pinned window is not";
}

TEST_F(RefreshTest, PollCheckEveryHundredTwentySeconds) {
    // Picks the interval of 120 s. The cases place the real limit one second lower: 119 s ago
    // polls, 118.5 s ago does not, so a check that comes slightly early does not wait a whole
    // round more.
    defaults().set(u"pollIdx"_s, 2);
    Widget* w = quietWindow();
    const struct {
        const char* name;
        Opt<qint64> agoMs; // none: never polled
        bool polls;
    } cases[] = {
        {"never polled", std::nullopt, true}, {"30 s ago", 30000, false},
        {"118.5 s ago", 118500, false},       {"119 s ago", 119000, true},
        {"5 min ago", 300000, true},
    };
    qsizetype runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken right before the check: waiting for the last run's end takes
        // time of its own.
        const QDateTime last =
            c.agoMs ? QDateTime::currentDateTimeUtc().addMSecs(-*c.agoMs) : distantPast();
        test::probe(w).lastGhPoll() = last;
        store().pollCheck();
        if (c.polls) {
            ++runs;
            EXPECT_LE(test::probe(w).lastGhPoll().msecsTo(QDateTime::currentDateTimeUtc()), 1000);
        } else {
            // A check that does not poll must leave the time alone; moving it would start the
            // interval anew each time and put the poll off for good.
            EXPECT_EQ(test::probe(w).lastGhPoll(), last);
        }
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(count(u"brindlet.py poll"_s), runs);
    }

    // A run still going refuses the new one, but the check counts as done.
    test::probe(w).collecting().insert(Collector::Gh);
    test::probe(w).lastGhPoll() = distantPast();
    store().pollCheck();
    EXPECT_NE(test::probe(w).lastGhPoll(), distantPast());
    // The mark was set by hand and no run will take it off, so the test does.
    test::probe(w).collecting().clear();
    EXPECT_EQ(count(u"brindlet.py poll"_s), runs);
}

TEST_F(RefreshTest, StartUpRunsEveryCollectorOnceWithoutSettingThePollTime) {
    auto* w = new Widget();
    ASSERT_TRUE(test::waitFor([this] { return calls().size() == 4; }, 10000));
    QStringList got;
    for (const QString& l : calls())
        got << l.section(u'\t', 0, 0);
    got.sort();
    // Four calls; the team and work runs are not among them. Sorted, as the runs end in no fixed
    // order.
    EXPECT_EQ(got, (QStringList{u"brindlet.py poll"_s, u"quenfold.py scan"_s, u"tarrimoc.py"_s,
                                u"varrowin.py"_s}));
    EXPECT_EQ(test::probe(w).lastGhPoll(), distantPast())
        << "the first 30-second check polls again";
}

TEST_F(RefreshTest, MarkReadPatchesOnlyNumericThreads) {
    Widget* w = quietWindow();
    // Only "123" consists of digits alone. The thread becomes part of the address gh calls, where
    // "../x" or "1/2" would name another one, so the rest, the empty and the missing one included,
    // are marked here and not sent.
    const Opt<QString> cases[] = {u"../x"_s, u"12a"_s, u""_s,        u"-1"_s,
                                  u" 12"_s,  u"1/2"_s, std::nullopt, u"123"_s};
    int n = 0;
    for (const Opt<QString>& thread : cases) {
        Item item;
        item.key = u"k"_s + QString::number(++n);
        item.thread = thread;
        w->markRead(item);
        EXPECT_TRUE(store().read().contains(item.key)) << "always faded locally";
    }
    // All children have ended before the calls are counted, so a call that should not have been
    // made would be on record.
    ASSERT_TRUE(test::waitChildrenEnded());
    EXPECT_EQ(ghCalls(), QStringList{u"api -X PATCH notifications/threads/123 --silent"_s});
    EXPECT_EQ(markReadArgs(u"9"_s), (QStringList{u"api"_s, u"-X"_s, u"PATCH"_s,
                                                 u"notifications/threads/9"_s, u"--silent"_s}));
}

TEST_F(RefreshTest, FeedLoadForgetsReadKeysNoLongerUnread) {
    Widget* w = quietWindow();
    ASSERT_FALSE(test::probe(w).feed()->unread.isEmpty());
    const QString kept = test::probe(w).feed()->unread.first().key;
    // One key is still in the feed and one is not. Loading the feed has to drop the second, or the
    // set of read keys would grow without end.
    test::probe(w).read() = {kept, u"gone"_s};
    store().loadFeed();
    EXPECT_EQ(store().read(), QSet<QString>{kept});
}

TEST_F(RefreshTest, ReadAllConfirmsThenMarksAndRefreshes) {
    Widget* w = quietWindow();
    w->show();
    w->readAll();
    auto* sheet = qobject_cast<ConfirmSheet*>(Sheet::current());
    ASSERT_NE(sheet, nullptr);
    // Waits for children first, so that a gh call made too early would already be recorded.
    ASSERT_TRUE(test::waitChildrenEnded());
    EXPECT_TRUE(ghCalls().isEmpty()) << "nothing before the confirmation";

    sheet->submit();
    // The spinner is polled for, as it may start only after the request to gh has ended.
    ASSERT_TRUE(test::waitFor([w] { return test::probe(w).spinner()->spinning(); }));
    EXPECT_TRUE(test::probe(w).refreshBtn()->isHidden());
    ASSERT_TRUE(waitRefreshed(w));
    // One request marks everything, in place of one for each thread. The refresh behind it then
    // runs the script once with "refresh" and the scan once.
    EXPECT_EQ(ghCalls(), QStringList{u"api -X PUT notifications --silent"_s});
    EXPECT_EQ(count(u"brindlet.py refresh"_s), 1);
    EXPECT_EQ(count(u"quenfold.py scan"_s), 1);
    EXPECT_FALSE(test::probe(w).refreshBtn()->isHidden());
    EXPECT_EQ(test::probe(w).footer()->text(), u"새로 고침 완료"_s);
}

TEST_F(RefreshTest, RefreshWaitsForBothRunsAndIgnoresScheduledOnes) {
    Widget* w = quietWindow();
    w->show();
    test::probe(w).collecting().insert(Collector::Gh); // a scheduled poll is going
    // Makes the script's run last two seconds, so the scan is sure to end first.
    tools.delay(u"brindlet.py"_s, 2);
    w->refresh();
    EXPECT_TRUE(test::probe(w).refreshBtn()->isHidden());
    EXPECT_TRUE(test::probe(w).spinner()->spinning());
    // The scan has ended and its completion has run; the poll still goes.
    ASSERT_TRUE(test::waitFor([this] { return count(u"quenfold.py scan"_s) == 1; }));
    // Linux keeps a process's folder in /proc until its parent has collected its exit status. Its
    // going shows that this program has dealt with the scan's end, not merely that the scan
    // stopped.
    const QString scan = u"/proc/"_s + QString::number(tools.calls(u"quenfold.py"_s).first().pid);
    ASSERT_TRUE(test::waitFor([&] { return !QFile::exists(scan); }));
    EXPECT_TRUE(test::probe(w).refreshBtn()->isHidden()) << "one run still going";
    ASSERT_TRUE(waitRefreshed(w));
    EXPECT_FALSE(test::probe(w).refreshBtn()->isHidden());
    // The refresh ran although the kind was marked as running: the mark holds back scheduled runs,
    // not this one.
    EXPECT_EQ(count(u"brindlet.py refresh"_s), 1);
    test::probe(w).collecting().clear();
}

TEST_F(RefreshTest, FailuresFlashInsteadOfSuccess) {
    const struct {
        const char* name;
        std::function<void()> setup;
        bool readAll;
        QString footer;
        // Set where the reason comes from the system and its wording is not fixed; the footer then
        // has to begin with the text and go on.
        bool prefixOnly;
    } cases[] = {
        {"collector fails with output",
         [this] { tools.answer(u"brindlet.py"_s, "boom: no token\nsecond line", 1); }, false,
         u"새로 고침 실패: boom: no token"_s, false},
        {"scanner fails silently", [this] { tools.answer(u"quenfold.py"_s, "", 1); }, false,
         u"새로 고침 실패"_s, false},
        {"gh fails", [this] { tools.answer(u"gh"_s, "HTTP 401: Bad credentials\n", 1); }, true,
         u"모두 읽음 실패: HTTP 401: Bad credentials"_s, false},
        {"gh cannot start", [] { ghPath = u"/nonexistent/gh"_s; }, true, u"모두 읽음 실패: "_s,
         true},
        {"both fail: the read-all failure is told",
         [this] {
             // Both steps fail here. The footer has room for one message, and the read-all failure
             // came first and is what was asked for.
             tools.answer(u"gh"_s, "offline", 1);
             tools.answer(u"quenfold.py"_s, "scan broke", 1);
         },
         true, u"모두 읽음 실패: offline"_s, false},
        {"both succeed", [] {}, true, u"새로 고침 완료"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : {u"brindlet.py"_s, u"quenfold.py"_s, u"gh"_s})
            tools.reset(name);
        ghPath = tools.tool(u"gh"_s);
        c.setup();
        Widget* w = quietWindow();
        w->show();
        if (c.readAll) {
            w->readAll();
            ASSERT_NE(Sheet::current(), nullptr);
            Sheet::current()->submit();
            // Needed before the wait below, which looks for a spinner at rest and would be
            // satisfied at once if it had not started yet.
            ASSERT_TRUE(test::waitFor([w] { return test::probe(w).spinner()->spinning(); }));
        } else {
            w->refresh();
        }
        ASSERT_TRUE(waitRefreshed(w));
        if (c.prefixOnly) {
            EXPECT_TRUE(test::probe(w).footer()->text().startsWith(c.footer))
                << test::probe(w).footer()->text().toStdString();
            EXPECT_GT(test::probe(w).footer()->text().size(), c.footer.size())
                << "the reason follows";
        } else {
            EXPECT_EQ(test::probe(w).footer()->text(), c.footer);
        }
        // The text is shown for a limited time, and that time must not be over when the refresh
        // ends.
        EXPECT_GT(test::probe(w).flashUntil(), QDateTime::currentDateTimeUtc());
        // The next case makes a window of its own, so this one must not stay to take part in it.
        dispose(w);
    }
}

TEST_F(RefreshTest, FlashTextsTranslate) {
    I18n::reset(true, std::nullopt);
    EXPECT_EQ(T(u"새로 고침 완료"_s), u"Refreshed"_s);
    EXPECT_EQ(T(u"새로 고침 실패"_s), u"Refresh failed"_s);
    // The part before the colon is translated and the reason behind it is kept as it came.
    EXPECT_EQ(T(u"새로 고침 실패: boom"_s), u"Refresh failed: boom"_s);
    EXPECT_EQ(T(u"모두 읽음 실패: HTTP 401"_s), u"Mark all read failed: HTTP 401"_s);
    EXPECT_EQ(T(u"모두 읽음 실패"_s), u"Mark all read failed"_s);
    // Back to Korean, the language the footer texts in the other tests are written in.
    I18n::reset(false, std::nullopt);
}

TEST_F(WidgetTest, ADanglingCommandLinkIsRemoved) {
    auto* w = new Widget();
    // The link points at a path that does not exist. isSymLink() still sees it, where a check
    // whether the file exists would follow the link and say no.
    QFile::link(home.path() + u"/nowhere"_s, cmdPath);
    ASSERT_TRUE(QFileInfo(cmdPath).isSymLink());
    // One tick is enough to remove the link itself, so the path is free for a real command file.
    w->tick();
    EXPECT_FALSE(QFileInfo(cmdPath).isSymLink());
}

} // namespace
} // namespace quill
