/*
 * Checks that building rows gives the right rows without doing more work than needed: rows of an
 * earlier build are taken again, a cancelled build stops early, and overlapping requests to a
 * RowBuilder end in one landing. The fixture holds one small feed and a view that points at it.
 * Tests change a copy of the view or swap the feed, then compare row pointers between builds or
 * count how often the cancel callback is asked. Pins live outside the fixture, so it unloads them
 * before and after its tests.
 */
#include "feed/rowbuild.h"

#include "fakehost.h"
#include "feed/document.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "support.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::pr12;

// The address decides where the item ends up: with pr12 it becomes a reply under the user's pull
// request, with another address it stays a row of its own. The author must not be the user, whose
// own comments are not gathered as replies.
Item note(const QString& key, const QString& url, const QString& who = u"bob"_s) {
    return Item{.key = key,
                .kind = u"댓글"_s,
                .repo = u"me/tool"_s,
                .who = who,
                .title = u"t "_s + key,
                .body = u"body of "_s + key,
                .url = url,
                .new_ = true,
                .time = u"2024-05-01T09:00:00Z"_s};
}

// Every row and reply of a list, by key.
QHash<QString, const Row*> byKey(const QList<RowRef>& rows) {
    // The pointers are borrowed and last only while the caller keeps the rows. Replies are
    // followed one level down.
    QHash<QString, const Row*> out;
    for (const RowRef& r : rows) {
        out.insert(r->key, r.get());
        for (const RowRef& c : r->children)
            out.insert(c->key, c.get());
    }
    return out;
}

// Each tab gets a known shape: Inbox holds a alone and p with the replies b and c, Sent holds p
// with the same replies, and Team holds t alone.
class RowBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinStore::unload();
        Feed f;
        f.sent = QList<Item>{{.key = u"p"_s,
                              .kind = u"PR"_s,
                              .repo = u"me/tool"_s,
                              .who = u"me"_s,
                              .title = u"Parser"_s,
                              .url = pr12,
                              .time = u"2024-04-01T10:00:00Z"_s}};
        // Moved to 09:30 because b is also by bob at 09:00: replies of one author in one minute
        // count as one, so with equal stamps c would be dropped.
        Item c = note(u"c"_s, pr12);
        c.time = u"2024-05-01T09:30:00Z"_s;
        f.unread = {note(u"a"_s, u"https://github.com/o/x/issues/1"_s), note(u"b"_s, pr12), c};
        f.team = {note(u"t"_s, u"https://github.com/o/x/issues/2"_s, u"kim"_s)};
        snap.feed = f;
        // The view keeps a pointer, so a test may replace snap.feed later without binding the view
        // again.
        view.snap = &snap;
        view.me = u"me"_s;
    }
    void TearDown() override { PinStore::unload(); }

    // The rows of the three feed tabs for `v`, taking those of `before`
    // again where they may.
    QList<BuiltRows> build(const FeedView& v, const QList<BuiltRows>& before = {}) {
        RowRequest r;
        r.view = v;
        r.view.hostRef = feedHostRef(v, host.get());
        r.tabs = {Tab::Inbox, Tab::Sent, Tab::Team};
        for (const BuiltRows& b : before)
            r.reuse.append({b.tab, b.rows, false});
        // An empty cancel callback means the build is never stopped, so the result can be
        // dereferenced unchecked.
        return *buildRows(r, {});
    }

    test::TempHome home;
    Snapshots snap;
    FeedView view;
    std::unique_ptr<test::FakeFeedHost> host = std::make_unique<test::FakeFeedHost>();
};

// A read, a pin or a selection builds the rows of the items it touches;
// every other notification row is taken as it was, measured height and all.
// A thread's head row is made anew around the replies it gathers.
TEST_F(RowBuildTest, AChangedMarkBuildsOnlyTheRowsItTouches) {
    // The lists name the keys whose Row is a different object afterwards. The head p is there even
    // when nothing changed. A pinned team item also turns up in Inbox, where no row had its key
    // before.
    const struct {
        const char* name;
        std::function<void(FeedView&)> change;
        QStringList inbox, sent, team;
    } cases[] = {
        {"nothing", [](FeedView&) {}, {u"p"_s}, {u"p"_s}, {}},
        {"a read", [](FeedView& v) { v.read.insert(u"a"_s); }, {u"a"_s, u"p"_s}, {u"p"_s}, {}},
        {"a reply read",
         [](FeedView& v) { v.read.insert(u"b"_s); },
         {u"b"_s, u"p"_s},
         {u"b"_s, u"p"_s},
         {}},
        {"a team item pinned",
         [](FeedView& v) { v.pins = {note(u"t"_s, u"https://github.com/o/x/issues/2"_s)}; },
         {u"p"_s, u"t"_s},
         {u"p"_s},
         {u"t"_s}},
        {"a reply selected",
         [](FeedView& v) { v.selected = u"c"_s; },
         {u"c"_s, u"p"_s},
         {u"c"_s, u"p"_s},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<BuiltRows> before = build(view);
        // The height serves as a mark: a row that is taken again still carries 42.
        for (const BuiltRows& b : before)
            for (const Row* r : byKey(b.rows))
                r->height = 42;
        FeedView changed = view;
        c.change(changed);
        const QList<BuiltRows> after = build(changed, before);
        const QList<QStringList> want{c.inbox, c.sent, c.team};
        for (qsizetype t = 0; t < after.size(); ++t) {
            const QHash<QString, const Row*> was = byKey(before[t].rows);
            const QHash<QString, const Row*> now = byKey(after[t].rows);
            // The earlier rows are still held by before, so no address can be used twice and equal
            // pointers mean the same row. A key that was not there before yields null and counts
            // as made.
            QStringList made;
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (was.value(it.key()) != it.value()) made << it.key();
            // A QHash iterates in no fixed order, while the expected lists are alphabetical.
            made.sort();
            EXPECT_EQ(made, want[t]) << "tab " << t;
            // What was built anew shows the change; what was kept, its height.
            const QList<BuiltRows> fresh = build(changed);
            // Built with nothing to take, so no stale mark can be carried into what the rows are
            // compared with.
            const QHash<QString, const Row*> truth = byKey(fresh[t].rows);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const Row& r = *it.value();
                const Row& f = *truth.value(it.key());
                EXPECT_EQ(r.dim, f.dim) << it.key().toStdString();
                EXPECT_EQ(r.selected, f.selected) << it.key().toStdString();
                EXPECT_EQ(r.flags.contains(u"pinned"_s), f.flags.contains(u"pinned"_s))
                    << it.key().toStdString();
                if (!made.contains(it.key())) {
                    EXPECT_EQ(r.height, 42);
                }
            }
        }
    }
}

// Rows of another feed, or a key met twice, are never taken.
TEST_F(RowBuildTest, OnlyRowsOfOneKeyAreTaken) {
    const QList<BuiltRows> before = build(view);
    QList<RowRef> twice = before[0].rows;
    twice += before[0].rows;
    const RowReuse reuse = reusableRows(Tab::Inbox, twice);
    EXPECT_TRUE(reuse.isEmpty());
    // Replies are found through their head, but the head p itself is left out, since it is always
    // made anew.
    EXPECT_EQ(reusableRows(Tab::Inbox, before[0].rows).keys().size(), 3) << "a, b, c";
}

// Asked between tabs and between cards: a cancelled build stops and gives
// nothing.
TEST_F(RowBuildTest, ACancelledBuildStopsBetweenTabsAndCards) {
    Feed many;
    for (int i = 0; i < int(measureOffThreadFrom); ++i)
        many.unread << note(u"n"_s + QString::number(i), u"https://github.com/o/x/issues/9"_s);
    snap.feed = many;
    RowRequest r;
    r.view = view;
    r.view.hostRef = feedHostRef(view, host.get());
    r.tabs = {Tab::Inbox, Tab::Sent};
    r.at = {400, M, I18n::en()};
    // The callback says stop at question after + 1. At least one question comes before the first
    // card, so 40 answers of no allow at most 39 measured cards, and 0 or 1 allow none.
    for (const int after : {0, 1, 40}) {
        SCOPED_TRACE(after);
        int asked = 0;
        const quint64 before = cardsMeasured();
        EXPECT_FALSE(buildRows(r, [&] { return ++asked > after; }));
        EXPECT_LE(cardsMeasured() - before, quint64(std::max(0, after - 1)));
    }
    const Opt<QList<BuiltRows>> done = buildRows(r, [] { return false; });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->at(0).measured, r.at) << "many cards: measured there";
    EXPECT_FALSE(done->at(1).measured) << "few: left to the plan";
}

// The tab shown is ordered in the build too: a build cancelled while it
// filters and sorts stops there and gives nothing.
TEST_F(RowBuildTest, ACancelledBuildStopsWhileOrderingTheTabShown) {
    Feed many;
    for (int i = 0; i < 600; ++i)
        many.unread << note(u"n"_s + QString::number(i),
                            u"https://github.com/o/x/issues/"_s + QString::number(i));
    snap.feed = many;
    RowRequest r;
    r.view = view;
    r.view.hostRef = feedHostRef(view, host.get());
    r.tabs = {Tab::Inbox};
    // The count never drops below zero, so this callback only counts the questions and never
    // cancels.
    int rowsOnly = 0;
    ASSERT_TRUE(buildRows(r, [&] { return ++rowsOnly < 0; }));
    // The request is otherwise unchanged, so the questions beyond rowsOnly come from filtering and
    // sorting.
    r.order = tabOrder(Tab::Inbox, TabState{}, std::nullopt, view, false,
                       QDateTime::fromSecsSinceEpoch(1714560000, Qt::UTC));
    int ordered = 0;
    ASSERT_TRUE(buildRows(r, [&] { return ++ordered < 0; }));
    EXPECT_GT(ordered, rowsOnly) << "asked while ordering";
    // Says stop at the first question past those the rows alone needed. The exact count also shows
    // that nothing is asked again after a yes.
    int asked = 0;
    EXPECT_FALSE(buildRows(r, [&] { return ++asked > rowsOnly; }));
    EXPECT_EQ(asked, rowsOnly + 1);
}

// The tab shown is filtered and ordered with its rows, as its render would.
TEST_F(RowBuildTest, TheTabShownIsOrderedWithItsRows) {
    // A fixed clock, an hour and forty minutes after most of the fixture's notifications, keeps
    // the sections independent of when the test runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1714560000, Qt::UTC);
    for (const qint64 sort : {0, 1, 2}) {
        SCOPED_TRACE(sort);
        TabState st;
        st.sort = sort;
        RowRequest r;
        r.view = view;
        r.view.hostRef = feedHostRef(view, host.get());
        r.tabs = {Tab::Inbox, Tab::Team};
        r.order = tabOrder(Tab::Team, st, std::nullopt, view, false, now);
        const QList<BuiltRows> built = *buildRows(r, {});
        EXPECT_FALSE(built[0].ordered) << "only the tab shown";
        ASSERT_TRUE(built[1].ordered);
        // The expected sections are worked out directly from the same rows, with the context taken
        // from the same order.
        const QList<Section> want =
            sections(built[1].rows, Tab::Team, sort, sectionContext(*r.order));
        const QList<Section>& got = built[1].ordered->sections;
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].title, want[i].title);
            ASSERT_EQ(got[i].rows.size(), want[i].rows.size());
            for (qsizetype j = 0; j < got[i].rows.size(); ++j)
                EXPECT_EQ(got[i].rows[j]->key, want[i].rows[j]->key);
        }
        // Only the sort is set in the tab's state, so no row is filtered out.
        EXPECT_EQ(built[1].ordered->shown, built[1].rows.size());
    }
}

TEST(RowsNowTest, ATabShowsItsOwnRowsOrSaysItIsPreparingThem) {
    // Without offThread the answer is Here whatever the rest says. Otherwise held rows count only
    // when measured, giving Kept if current and KeptForNow if not; failing that, shown decides
    // between Wait and Prepare.
    const struct {
        bool offThread, held, current, measured, shown;
        RowsNow want;
    } cases[] = {
        {false, false, false, false, false, RowsNow::Here},
        {false, true, false, false, true, RowsNow::Here},
        {true, true, true, true, false, RowsNow::Kept},
        {true, true, false, true, false, RowsNow::KeptForNow},
        {true, true, true, false, true, RowsNow::Wait},
        {true, true, true, false, false, RowsNow::Prepare},
        {true, false, false, false, false, RowsNow::Prepare},
        {true, false, false, false, true, RowsNow::Wait},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsNow(c.offThread, c.held, c.current, c.measured, c.shown), c.want)
            << c.offThread << c.held << c.current << c.measured << c.shown;
}

// One build at a time: a request made while another runs cancels it, and
// the build that lands does what both were to do, once.
TEST_F(RowBuildTest, ANewerRequestTakesOverWhatTheOlderWasToDo) {
    QList<std::pair<double, AfterRows>> landed;
    RowBuilder builder([&](const RowRequest& r, QList<BuiltRows>, AfterRows after) {
        landed.append({r.at.width, after});
    });
    // The width is all that varies between requests, so it tells which build landed.
    auto request = [&](double width) {
        RowRequest r;
        r.view = view;
        r.view.hostRef = feedHostRef(view, host.get());
        r.key = RowCache::keyOf(r.view, host.get());
        r.tabs = {Tab::Inbox};
        r.at = {width, M, I18n::en()};
        return r;
    };
    // A task waiting on the gate goes into the pool first to hold builds back, so the three
    // requests are made before it is released.
    QSemaphore gate;
    builder.pool()->start([&] { gate.acquire(); });
    builder.request(request(300), {.show = true});
    builder.request(request(300), {.render = true}) /* the same rows: no new build */;
    // The new width replaces the build for 300, yet show from the first request and render from
    // the second must survive, so the single landing is 320 with both.
    builder.request(request(320), {});
    EXPECT_TRUE(builder.busy());
    gate.release();
    ASSERT_TRUE(test::waitFor([&] { return !builder.busy(); }));
    const AfterRows both{.show = true, .render = true};
    EXPECT_EQ(landed, (QList<std::pair<double, AfterRows>>{{320, both}}));

    // Nothing to build and none under way: at once.
    RowRequest none = request(320);
    none.tabs.clear();
    builder.request(none, {.render = true});
    // Checked without waiting: with no tabs to build the callback has run inside request.
    EXPECT_EQ(landed.size(), 2);
    EXPECT_EQ(landed.last().second, AfterRows{.render = true});

    // Stopped: what is under way lands nowhere.
    builder.pool()->start([&] { gate.acquire(); });
    builder.request(request(340), {.show = true});
    gate.release();
    builder.stop();
    // Gives a landing that was already queued its chance to arrive, so the unchanged count means
    // it was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(landed.size(), 2);
    EXPECT_FALSE(builder.busy());
}

} // namespace
} // namespace quill
