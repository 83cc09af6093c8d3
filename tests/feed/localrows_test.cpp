/*
 * Checks how local sessions and commits become rows: state, chips, flags, weight, dates, menus and
 * the pill on the right. Plain values go through `sessionRow()` or `commitRow()` together with a
 * view and a fake host, and the row's callbacks are then run by hand. What they do is read from
 * the host's recorded tasks, terminals, calls and flashes, and from `opened` and `copied`. A row
 * takes the live sessions for its pill from the view, whereas the chooser in its menu asks the
 * host when it is opened.
 */
#include "feed/localrows.h"

#include "../handoff/fakelocalhost.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "language.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::entry;
using test::titles;

// A full id of 40 hex digits. Rows and headings show its first seven, "0123456".
const QString sha40 = u"0123456789abcdef0123456789abcdef01234567"_s;

// Leaves the counts, the branch and the time unset, so a case adds just what it is about.
Session session(const QString& status = u"busy"_s) {
    Session s;
    s.id = u"s1"_s;
    s.pid = 4242;
    s.name = u"Tool Fix"_s;
    s.cwd = u"/Users/u/src/tool"_s;
    s.status = status;
    s.repo = u"acme/tool"_s;
    return s;
}

// The session id here is longer than the "s1" that `session()` gives. A test that wants the maker
// of this commit has to set that id on the session itself.
Commit commit(const Opt<QString>& state = u"local"_s, const Opt<QString>& url = std::nullopt) {
    Commit c;
    c.sha = sha40;
    c.branch = u"feat/x"_s;
    c.msg = u"Fix Login"_s;
    c.dir = u"/w/tool"_s;
    c.session = u"s1-0123456789"_s;
    c.time = u"2024-05-15T12:00:00Z"_s;
    c.repo = u"acme/tool"_s;
    c.state = state;
    c.url = url;
    c.session_name = u"tool-fix"_s;
    return c;
}

QStringList chips(const Row& r) {
    QStringList out;
    for (const RowChip& c : r.chips)
        out << c.text;
    return out;
}

// Sorted so that the comparison does not depend on the order in which the set hands out its flags.
QStringList flags(const Row& r) {
    QStringList out(r.flags.begin(), r.flags.end());
    out.sort();
    return out;
}

// Throws when the row leads with something other than a symbol, which fails the test.
Leading::Symbol symbolOf(const Row& r) {
    return std::get<Leading::Symbol>(r.leading.value);
}

class LocalRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers at once that the browser took the address, so these tests have no failed
        // opening.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(true);
        });
        setClipboardWriter([this](const QString& t) { copied << t; });
        view.harnesses = builtinHarnesses();
        // The owner of the test repository is the user, so headings say "tool" while the project
        // field keeps "acme/tool".
        view.me = u"acme"_s;
    }
    // Both functions capture this fixture and must not be left behind when it is destroyed.
    void TearDown() override {
        setUrlOpener({});
        setClipboardWriter({});
    }

    test::TempHome home;
    std::unique_ptr<test::FakeLocalHost> host = std::make_unique<test::FakeLocalHost>();
    LocalView view;
    QStringList opened, copied;
};

// ---- session rows

TEST_F(LocalRowsTest, SessionStateCountsAndWeight) {
    const struct {
        const char* what;
        QString status;
        // An absent count and a count of zero must look the same: no chip, no "dirty" flag and no
        // weight.
        Opt<qint64> dirty, ahead, tasks;
        QStringList chips, flags;
        // Two waiting tasks alone weigh 10, the same as two changes, one unpushed commit and one
        // task together. Huge counts stop at the largest value, since adding them would overflow a
        // signed number.
        qint64 weight;
    } cases[] = {
        {"busy with work waiting",
         u"busy"_s,
         2,
         1,
         1,
         {u"작업 중"_s, u"변경 2"_s, u"안 올린 커밋 1"_s, u"전달 대기 1"_s},
         {u"busy"_s, u"dirty"_s},
         10},
        {"waiting, nothing to do", u"waiting"_s, {}, {}, {}, {u"대기"_s}, {u"idle"_s}, 0},
        {"zeros", u"idle"_s, 0, 0, 0, {u"대기"_s}, {u"idle"_s}, 0},
        {"tasks alone make it dirty",
         u"idle"_s,
         {},
         {},
         2,
         {u"대기"_s, u"전달 대기 2"_s},
         {u"dirty"_s, u"idle"_s},
         10},
        {"huge counts saturate",
         u"busy"_s,
         std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max(),
         {},
         {u"작업 중"_s, u"변경 9223372036854775807"_s, u"안 올린 커밋 9223372036854775807"_s},
         {u"busy"_s, u"dirty"_s},
         std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        Session s = session(c.status);
        s.dirty = c.dirty;
        s.ahead = c.ahead;
        s.tasks = c.tasks;
        const RowRef r = sessionRow(s, view, host.get());
        EXPECT_EQ(chips(*r), c.chips) << c.what;
        EXPECT_EQ(flags(*r), c.flags) << c.what;
        EXPECT_EQ(r->weight, c.weight) << c.what;
        // Statuses other than "busy" are shown as idle, so "waiting" gets the gray moon as well.
        const bool busy = c.status == u"busy"_s;
        EXPECT_EQ(symbolOf(*r).name, busy ? u"bolt.fill"_s : u"moon.zzz.fill"_s) << c.what;
        EXPECT_EQ(symbolOf(*r).color, Tint(busy ? SysColor::Green : SysColor::Gray)) << c.what;
        EXPECT_EQ(r->chips[0].color, Tint(busy ? SysColor::Green : SysColor::Gray)) << c.what;
    }
    // With the three counts set, the chips have fixed places: 0 is the state, 1 the changes, 2 the
    // unpushed commits, 3 the tasks.
    Session s = session();
    s.dirty = 1;
    s.ahead = 1;
    s.tasks = 1;
    const RowRef r = sessionRow(s, view, host.get());
    EXPECT_EQ(r->chips[1].color, Tint(SysColor::Orange));
    EXPECT_EQ(r->chips[2].color, Tint(SysColor::Orange));
    EXPECT_EQ(r->chips[3].color, Tint(SysColor::Blue));
}

TEST_F(LocalRowsTest, SessionFieldsAndFallbacks) {
    Session s = session();
    // Lies under the temporary home so that the folder can be shortened to "~/src/tool" on the
    // card.
    s.cwd = home.path() + u"/src/tool"_s;
    s.branch = u"feat/x"_s;
    s.updated = 1700000000;
    RowRef r = sessionRow(s, view, host.get());
    EXPECT_EQ(r->key, u"s:4242"_s);
    EXPECT_EQ(r->project, u"acme/tool"_s);
    // The folder and the branch are marked as outside text, which keeps them from being
    // translated; the dot between them is ordinary text.
    EXPECT_EQ(r->meta, verbatim(u"~/src/tool"_s) + u" · "_s + verbatim(u"feat/x"_s));
    EXPECT_EQ(r->title, u"Tool Fix"_s);
    EXPECT_EQ(r->date, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // The search text holds the full folder instead of the "~" form. The expected text is lowered
    // as a whole because the temporary home's path may hold capitals.
    EXPECT_EQ(r->haystack,
              (u"tool fix "_s + home.path() + u"/src/tool feat/x acme/tool"_s).toLower());
    EXPECT_TRUE(r->facets.isEmpty());
    EXPECT_TRUE(r->showProject);
    EXPECT_FALSE(r->unread || r->dim || r->selected);

    const struct {
        const char* what;
        Opt<QString> id, repo, branch;
        // Zero, negative, endless and undefined times must give no date. Turning infinity or NaN
        // into an integer is undefined, so they have to be sorted out before the conversion.
        Opt<double> updated;
        // Without a repository the project is the last folder of the path: "/Users/u/src/tool"
        // gives "tool". An empty branch adds no separator to the line.
        QString project, meta;
        bool dated;
        QString lastChip;
        int pills;
    } cases[] = {
        {"no repository: the folder's name",
         u"s1"_s,
         {},
         u""_s,
         0,
         u"tool"_s,
         u"/Users/u/src/tool"_s,
         false,
         u"작업 중"_s,
         1},
        {"no id: the last chip and no pill",
         {},
         u"acme/tool"_s,
         {},
         -5,
         u"acme/tool"_s,
         u"/Users/u/src/tool"_s,
         false,
         u"세션 ID 모름"_s,
         0},
        {"an endless time",
         u"s1"_s,
         {},
         u"main"_s,
         std::numeric_limits<double>::infinity(),
         u"tool"_s,
         u"/Users/u/src/tool · main"_s,
         false,
         u"작업 중"_s,
         1},
        {"not a number",
         u"s1"_s,
         {},
         u"main"_s,
         std::nan(""),
         u"tool"_s,
         u"/Users/u/src/tool · main"_s,
         false,
         u"작업 중"_s,
         1},
    };
    for (const auto& c : cases) {
        Session t = session();
        t.id = c.id;
        t.repo = c.repo;
        t.branch = c.branch;
        t.updated = c.updated;
        r = sessionRow(t, view, host.get());
        EXPECT_EQ(r->key, u"s:4242"_s) << c.what;
        EXPECT_EQ(r->project, c.project) << c.what;
        // `shown()` gives the text as a reader sees it, without the marks round outside text.
        EXPECT_EQ(test::shown(r->meta), c.meta) << c.what;
        EXPECT_EQ(r->date.has_value(), c.dated) << c.what;
        EXPECT_EQ(r->chips.last().text, c.lastChip) << c.what;
        // A session without an id gets the chip that says so and no pill to hand it work.
        EXPECT_EQ(r->actions.size(), c.pills) << c.what;
    }
}

TEST_F(LocalRowsTest, SessionCallbacks) {
    // Stands for the window. The host passes it on as the guard of the row's callbacks, and
    // deleting it further down plays the window closing while the host itself lives on.
    auto* window = new QObject;
    host->guard = window;
    Session s = session();
    // One unpushed commit makes the menu offer the push entry checked below.
    s.ahead = 1;
    const RowRef r = sessionRow(s, view, host.get());

    // A click pops the row's menu up at the pointer.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(310, 220), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The event carries a local point 5,5 and a global point 310,220; the menu has to open at the
    // global one.
    r->open(nullptr, &click);
    // Without an event there is no point to open at, so this adds no call.
    r->open(nullptr, nullptr);
    EXPECT_EQ(host->calls, QStringList{u"popUpAt 310,220"_s});
    EXPECT_EQ(titles(host->popped), titles(sessionRowMenu(s, view, host.get())));
    EXPECT_EQ(titles(r->menu()).first(), u"일 맡기기"_s);
    EXPECT_TRUE(titles(r->menu()).contains(u"push 맡기기"_s));

    ASSERT_EQ(r->actions.size(), 1);
    EXPECT_EQ(r->actions[0].title, u"맡기기"_s);
    EXPECT_EQ(r->actions[0].symbol, u"sparkles"_s);
    r->actions[0].run(nullptr);
    ASSERT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->tasks[0].session, s);
    EXPECT_EQ(host->tasks[0].payload, sessionPayload(s));

    // From here on the callbacks must do nothing. The row is still held, so they can still be run,
    // and the counts below stay at one.
    delete window;
    r->open(nullptr, &click);
    r->actions[0].run(nullptr);
    EXPECT_TRUE(r->menu().isEmpty());
    EXPECT_EQ(host->calls.size(), 1);
    EXPECT_EQ(host->tasks.size(), 1);
}

// ---- commit rows

TEST_F(LocalRowsTest, CommitIds) {
    // An id is 7 to 64 hex digits in either case. Six digits, 65 digits, a leading dash, a blank
    // at the end or a quote are refused, which matters because the id goes into a shell line.
    const struct {
        QString sha;
        bool ok;
    } cases[] = {
        {u"abc1234"_s, true},   {sha40, true},          {QString(64, u'f'), true},
        {u"ABCDEF0"_s, true},   {u"abc123"_s, false},   {QString(65, u'f'), false},
        {u"abc123g"_s, false},  {u"-abc1234"_s, false}, {u"abc1234 "_s, false},
        {u"abc'1234"_s, false}, {u""_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commitIdOK(c.sha), c.ok) << c.sha.toStdString();
}

TEST_F(LocalRowsTest, CommitFields) {
    const struct {
        const char* what;
        // Gone, absent and unknown states share the gray question mark. Gone alone adds a chip, so
        // that it can be told from the other two.
        Opt<QString> state;
        QString symbol;
        SysColor color;
        QStringList chips;
    } states[] = {
        {"pushed", u"pushed"_s, u"checkmark"_s, SysColor::Green, {}},
        {"local", u"local"_s, u"arrow.up"_s, SysColor::Orange, {u"안 올림"_s}},
        {"gone", u"gone"_s, u"questionmark"_s, SysColor::Gray, {u"사라짐"_s}},
        {"no state", {}, u"questionmark"_s, SysColor::Gray, {}},
        {"an unknown state", u"weird"_s, u"questionmark"_s, SysColor::Gray, {}},
    };
    for (const auto& c : states) {
        const RowRef r = commitRow(commit(c.state), view, host.get());
        EXPECT_EQ(symbolOf(*r).name, c.symbol) << c.what;
        EXPECT_EQ(symbolOf(*r).color, Tint(c.color)) << c.what;
        EXPECT_EQ(chips(*r), c.chips) << c.what;
        // The state goes into the flags as it stands. A commit without one has a single empty
        // flag.
        EXPECT_EQ(flags(*r), QStringList{c.state.value_or(QString())}) << c.what;
        EXPECT_EQ(r->weight, 0) << c.what;
    }

    RowRef r = commitRow(commit(), view, host.get());
    EXPECT_EQ(r->key, u"c:"_s + sha40);
    EXPECT_EQ(r->project, u"acme/tool"_s);
    EXPECT_EQ(r->meta, verbatim(u"feat/x"_s) + u" · 0123456"_s);
    EXPECT_EQ(r->title, u"Fix Login"_s);
    EXPECT_EQ(r->date, parseDate(u"2024-05-15T12:00:00Z"_s));
    // The label before the name is translated, the name itself is marked as outside text.
    EXPECT_EQ(r->body, u"만든 세션 · "_s + verbatim(u"tool-fix"_s));
    EXPECT_EQ(r->facets, (QMap<QString, QString>{{u"session"_s, u"tool-fix"_s}}));
    // Holds the whole id, so that a search finds a commit by digits beyond the seven shown.
    EXPECT_EQ(r->haystack, u"fix login acme/tool feat/x "_s + sha40 + u" tool-fix"_s);

    const struct {
        const char* what;
        // The label falls back from the session's name to the first eight characters of its id,
        // "s1-01234", and then to a text for an unknown session. The project falls back to the
        // last folder of `dir`.
        Opt<QString> name, session, repo, branch;
        QString label, project, meta;
    } labels[] = {
        {"the session's id",
         {},
         u"s1-0123456789"_s,
         u"acme/tool"_s,
         u""_s,
         u"세션 s1-01234"_s,
         u"acme/tool"_s,
         u"0123456"_s},
        {"no session at all", {}, {}, {}, {}, u"세션 알 수 없음"_s, u"tool"_s, u"0123456"_s},
    };
    for (const auto& c : labels) {
        Commit k = commit();
        k.session_name = c.name;
        k.session = c.session;
        k.repo = c.repo;
        k.branch = c.branch;
        r = commitRow(k, view, host.get());
        EXPECT_EQ(r->body, u"만든 세션 · "_s + c.label) << c.what;
        // The filter value is the same text as the label on the card, also in the fallback cases.
        EXPECT_EQ(r->facets.value(u"session"_s), c.label) << c.what;
        EXPECT_EQ(r->project, c.project) << c.what;
        EXPECT_EQ(test::shown(r->meta), c.meta) << c.what;
    }
}

TEST_F(LocalRowsTest, CommitPillRule) {
    // Given the id stored in the commit. The plain `session()` has the id "s1", a mere beginning
    // of it, and must not count as the maker.
    Session maker = session();
    maker.id = u"s1-0123456789"_s;
    const QString url = u"https://github.com/acme/tool/commit/"_s + sha40;
    const struct {
        const char* what;
        Opt<QString> state, url;
        QList<Session> live;
        // A local commit whose maker is running gets the push pill, even if it has an address.
        // Otherwise an address gives the open pill, and without one there is no pill. The chip for
        // a running maker appears on local commits alone.
        QString pill;
        QStringList chips;
    } cases[] = {
        {"a local commit with a live maker, even with an address",
         u"local"_s,
         url,
         {session(), maker},
         u"push 맡기기"_s,
         {u"안 올림"_s, u"만든 세션 실행 중"_s}},
        {"local, maker gone, with an address",
         u"local"_s,
         url,
         {session()},
         u"열기"_s,
         {u"안 올림"_s}},
        {"local, maker gone, no address", u"local"_s, {}, {}, u""_s, {u"안 올림"_s}},
        {"pushed with a live maker", u"pushed"_s, url, {maker}, u"열기"_s, {}},
        {"pushed, no address", u"pushed"_s, {}, {maker}, u""_s, {}},
    };
    for (const auto& c : cases) {
        LocalView v = view;
        v.live = c.live;
        const RowRef r = commitRow(commit(c.state, c.url), v, host.get());
        EXPECT_EQ(chips(*r), c.chips) << c.what;
        // Stops the test here when the count is wrong, because the next check indexes the first
        // pill.
        ASSERT_EQ(r->actions.size(), c.pill.isEmpty() ? 0 : 1) << c.what;
        if (!c.pill.isEmpty()) {
            EXPECT_EQ(r->actions[0].title, c.pill) << c.what;
        }
    }

    LocalView v = view;
    v.live = {maker};
    RowRef r = commitRow(commit(u"local"_s, url), v, host.get());
    EXPECT_EQ(r->actions[0].symbol, u"arrow.up.circle"_s);
    r->actions[0].run(nullptr);
    ASSERT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->tasks[0].session, maker);
    // The instruction names the short id, and the push goes to the maker as text for the user to
    // send on.
    EXPECT_EQ(host->tasks[0].prefill, u"0123456 커밋 push 해 줘"_s);
    EXPECT_EQ(test::shown(host->tasks[0].heading), u"커밋 0123456 · tool\nFix Login"_s);
    EXPECT_EQ(host->tasks[0].payload, (QJsonObject{{u"kind"_s, u"커밋"_s},
                                                   {u"repo"_s, u"acme/tool"_s},
                                                   {u"title"_s, u"Fix Login"_s},
                                                   {u"url"_s, url},
                                                   {u"dir"_s, u"/w/tool"_s}}));
    // No callback is handed over, as a commit has nothing to mark once the task was sent.
    EXPECT_FALSE(host->tasks[0].done);

    r = commitRow(commit(u"pushed"_s, url), v, host.get());
    EXPECT_EQ(r->actions[0].symbol, u"arrow.up.right"_s);
    // The pill and a click on the row open the same address, so it is expected twice and no
    // terminal is started.
    r->actions[0].run(nullptr);
    r->open(nullptr, nullptr);
    EXPECT_EQ(opened, (QStringList{url, url}));
    EXPECT_TRUE(host->terminals.isEmpty());
    EXPECT_EQ(commitPayload(commit()).value(u"url"_s), u"/w/tool"_s) << "the folder without URL";
}

TEST_F(LocalRowsTest, ShowCommandKeepsItsTerminalAndQuotes) {
    // Has both a blank and an apostrophe, the two characters that break a carelessly quoted path.
    const QString folder = home.path() + u"/it's here"_s;
    // The folder has to exist, or `showCommand()` gives no line at all.
    ASSERT_TRUE(QDir().mkpath(folder));
    Commit c = commit(u"local"_s);
    c.dir = folder;
    // A click without an address and the menu item run the same line.
    const RowRef r = commitRow(c, view, host.get());
    r->open(nullptr, nullptr);
    entry(r->menu(), u"터미널에서 git show"_s).action();
    ASSERT_EQ(host->terminals.size(), 2);
    EXPECT_EQ(host->terminals[0], host->terminals[1]);
    const QString line = host->terminals[0];
    // An apostrophe inside single quotes becomes '\'': close, an escaped quote, open again. `--`
    // keeps a folder name from being read as an option, `&&` skips git if the folder cannot be
    // entered, and the shell started at the end keeps the terminal open.
    EXPECT_EQ(line, u"cd -- '"_s + home.path() + u"/it'\\''s here' && git show --stat '"_s + sha40 +
                        u"'; exec \"${SHELL:-/bin/sh}\""_s);

    const QString bin = home.path() + u"/bin"_s;
    QDir().mkpath(bin);
    // A git that prints its arguments in brackets and then the folder it runs in. This shows how a
    // real shell splits the line, which comparing texts cannot.
    test::writeFile(bin + u"/git"_s, "#!/bin/sh\nfor a; do echo \"[$a]\"; done; pwd\n", 0755);
    EXPECT_EQ(test::runLine(line, bin),
              u"[show]\n[--stat]\n["_s + sha40 + u"]\n"_s + folder + u'\n');

    // An id that is no commit id never reaches a command line.
    host->terminals.clear();
    // The first would be read as an option, the second would end the quotes and start another
    // command, the third is a valid name for git but not an id.
    for (const QString& bad : {u"-p"_s, u"0123456'; rm -rf ~; '"_s, u"HEAD~1"_s}) {
        Commit b = commit(u"local"_s);
        b.dir = folder;
        b.sha = bad;
        EXPECT_FALSE(showCommand(b)) << bad.toStdString();
        const RowRef br = commitRow(b, view, host.get());
        // With neither an address nor a command, a click does nothing.
        br->open(nullptr, nullptr);
        EXPECT_FALSE(titles(br->menu()).contains(u"터미널에서 git show"_s));
    }
    // Nor a folder that is not an existing absolute one: `cd -` would go
    // to the folder before.
    for (const QString& bad : {u"-"_s, u"w/tool"_s, home.path() + u"/gone"_s}) {
        Commit b = commit(u"local"_s);
        b.dir = bad;
        EXPECT_FALSE(showCommand(b)) << bad.toStdString();
        commitRow(b, view, host.get())->open(nullptr, nullptr);
    }
    // Covers both loops, as the list was emptied before the first.
    EXPECT_TRUE(host->terminals.isEmpty());
}

TEST_F(LocalRowsTest, CommitMenus) {
    Session maker = session();
    maker.id = u"s1-0123456789"_s;
    // The entries that end the menu in both cases; the maker's entry comes just before them.
    const QStringList tail{u"> 다른 세션에 맡기기"_s, u"---"_s, u"tool 프로젝트만 보기"_s,
                           u"tool 창 따로 띄워 고정"_s};
    const struct {
        const char* what;
        Opt<QString> url;
        QList<Session> live;
        QStringList head;
    } cases[] = {
        {"no address, no live maker",
         {},
         {},
         {u"(off) GitHub에서 보기"_s, u"터미널에서 git show"_s, u"SHA 복사"_s, u"폴더 열기"_s,
          u"---"_s}},
        {"an address and its maker running",
         u"https://github.com/acme/tool/commit/1"_s,
         {maker},
         {u"GitHub에서 보기"_s, u"터미널에서 git show"_s, u"SHA 복사"_s, u"폴더 열기"_s, u"---"_s,
          u"만든 세션에 맡기기"_s}},
    };
    for (const auto& c : cases) {
        LocalView v = view;
        v.live = c.live;
        Commit k = commit(u"pushed"_s, c.url);
        // The temporary home exists, which the entry for showing the commit in a terminal needs.
        k.dir = home.path();
        const Menu m = commitRow(k, v, host.get())->menu();
        EXPECT_EQ(titles(m), c.head + tail) << c.what;
        // The chooser is a plain submenu: no symbol, no action, and a new session as its first
        // choice.
        const MenuEntry& other = entry(m, u"다른 세션에 맡기기"_s);
        EXPECT_FALSE(other.symbol) << c.what;
        EXPECT_FALSE(other.action) << c.what;
        EXPECT_EQ(titles(other.submenu).first(), u"새 세션으로 (터미널)"_s) << c.what;
    }

    // The chooser is built from the sessions live when the menu opens.
    LocalView v = view;
    v.live = {maker};
    Commit local = commit(u"local"_s);
    local.dir = home.path();
    const RowRef r = commitRow(local, v, host.get());
    // Set after the row was built. The chooser lists the maker all the same, which shows that it
    // asks the host when the menu opens.
    host->live = {maker};
    const Menu m = r->menu();
    const Menu chooser = entry(m, u"다른 세션에 맡기기"_s).submenu;
    // Checked before the entry at index 3 is read; the maker is the last of the four.
    EXPECT_EQ(chooser.size(), 4);
    EXPECT_EQ(chooser[3].symbol, u"star.fill"_s) << "the maker works on the commit's project";

    entry(m, u"SHA 복사"_s).action();
    entry(m, u"폴더 열기"_s).action();
    entry(m, u"만든 세션에 맡기기"_s).action();
    // The first entry starts a new session, so the task it leaves names no session.
    chooser[0].action();
    EXPECT_EQ(copied, QStringList{sha40});
    EXPECT_EQ(host->calls, QStringList{u"openFolder "_s + home.path()});
    ASSERT_EQ(host->tasks.size(), 2);
    EXPECT_EQ(host->tasks[0].prefill, u"0123456 커밋 push 해 줘"_s) << "local: the push";
    EXPECT_EQ(host->tasks[0].session, maker);
    EXPECT_FALSE(host->tasks[1].session);
    EXPECT_EQ(host->tasks[1].payload, commitPayload(local));
    EXPECT_EQ(host->tasks[1].heading, commitHeading(local, u"acme"_s));

    // Pushed: the session is offered without a prefilled instruction; a
    // folder that is not there is not opened, and the footer says so.
    Commit pushed = commit(u"pushed"_s);
    // This folder was not created. The call count therefore stays at one, and the flash names the
    // folder in its "~" form.
    pushed.dir = home.path() + u"/gone"_s;
    const Menu pm = commitRow(pushed, v, host.get())->menu();
    entry(pm, u"만든 세션에 맡기기"_s).action();
    entry(pm, u"폴더 열기"_s).action();
    EXPECT_EQ(host->tasks.last().prefill, u""_s);
    EXPECT_EQ(host->calls.size(), 1);
    EXPECT_EQ(host->flashes, QStringList{u"폴더가 없음 · "_s + tilde(pushed.dir)});
}

// A session's name, a folder and a branch show on a card as they are,
// whatever they hold, and the rest in English.
TEST_F(LocalRowsTest, OutsideTextStaysWhole) {
    test::English en;
    const struct {
        const char* what;
        // Takes the outside text, puts it into one field and returns the card's text built from
        // it.
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"a session's folder and branch",
         [&](const QString& x) {
             Session s = session();
             // Placed under "/w/" so that the folder stays an absolute path whatever the text
             // holds.
             s.cwd = u"/w/"_s + x;
             s.branch = x;
             return sessionRow(s, view, host.get())->meta;
         }},
        {"a commit's branch",
         [&](const QString& x) {
             Commit c = commit();
             c.branch = x;
             return commitRow(c, view, host.get())->meta;
         }},
        {"the session that made a commit",
         [&](const QString& x) {
             Commit c = commit();
             c.session_name = x;
             return *commitRow(c, view, host.get())->body;
         }},
    };
    // `misread()` runs the builder itself and returns the texts that did not come through whole,
    // so an empty list is the pass.
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

TEST_F(LocalRowsTest, EveryTextIsTranslated) {
    test::English en;
    Session maker = session();
    maker.id = u"s1-0123456789"_s;
    // Sets the three counts together so that their chips are among the texts checked.
    maker.dirty = maker.ahead = maker.tasks = 1;
    Session noId = session(u"idle"_s);
    // Brings in the chip for an unknown session id, which the maker's row does not show.
    noId.id.reset();
    // With the maker live, the local commits below also show their chip, their push pill and the
    // maker's menu entry.
    view.live = {maker};
    QStringList texts = test::shownTexts(*sessionRow(maker, view, host.get()));
    texts << test::shownTexts(*sessionRow(noId, view, host.get()));
    for (const Opt<QString>& state : {Opt<QString>(u"local"_s), Opt<QString>(u"gone"_s),
                                      Opt<QString>(u"pushed"_s), Opt<QString>()}) {
        Commit c = commit(state, u"https://github.com/acme/tool/commit/1"_s);
        // Once with the session's name and once without, where the label is made from its id.
        for (const Opt<QString>& name : {Opt<QString>(u"tool-fix"_s), Opt<QString>()}) {
            c.session_name = name;
            const RowRef r = commitRow(c, view, host.get());
            texts << test::shownTexts(*r) << test::menuTexts(r->menu());
        }
        // Removes the id as well, which leaves the text for an unknown session.
        c.session.reset();
        c.session_name.reset();
        texts << test::shownTexts(*commitRow(c, view, host.get()));
    }
    EXPECT_EQ(test::untranslated(texts), QStringList{});
}

} // namespace
} // namespace quill
