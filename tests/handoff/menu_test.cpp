/*
 * Builds the hand-off menu for one pull request and checks both what it shows and what choosing an
 * entry does. Small builders make the item, the running sessions and a context; handoffMenu turns
 * these into entries, and the tests compare titles or call the entries' actions. Actions end in a
 * fake host whose log records hand-offs, task dialogs and items marked read, so the effect of a
 * click can be read back. The context only points at the snapshots, so each test keeps its own
 * alive while the context is in use.
 */
#include "events.h"
#include "fakehost.h"
#include "handoff/delivery.h"
#include "handoff/menu.h"
#include "handoff/scenario.h"
#include "kit/menuview.h"
#include "language.h"
#include "menus.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::entry;
using test::titles;

// Repository and default folder equal those of live(), so such a session is related to this item.
// Passing std::nullopt gives an item without a folder, which changes how a new session is
// labelled.
Item prItem(const Opt<QString>& dir = u"/w/web"_s) {
    Item i;
    i.key = u"acme/web#5"_s;
    i.kind = u"PR"_s;
    i.repo = u"acme/web"_s;
    i.url = u"https://github.com/acme/web/pull/5"_s;
    i.title = u"Fix login"_s;
    i.dir = dir;
    // Differs from the ids of the running sessions, so a target with sid s1 must have come from
    // the snapshot and not from the item.
    i.session = u"old-session"_s;
    return i;
}

Session live(const QString& id, const QString& name, const QString& status = u"busy"_s) {
    Session s;
    s.id = id;
    s.pid = 4242;
    s.name = name;
    s.cwd = u"/w/web"_s;
    s.status = status;
    s.repo = u"acme/web"_s;
    // Sessions made here tie on activity, so among them the order in the snapshot decides which
    // becomes the primary target.
    s.updated = 10;
    s.branch = u"feat/login"_s;
    return s;
}

// Stores the address of snap, so the caller's Snapshots must outlive the context. preferred keeps
// its default, and the tests that don't set it count on that being claude.
HandoffContext context(const Snapshots& snap, QStringList installed = {u"claude"_s}) {
    HandoffContext ctx;
    ctx.snap = &snap;
    ctx.harnesses = builtinHarnesses();
    // The catalogue must be filled before this loop, because each id gets its display name from
    // it: codex becomes Codex.
    for (const QString& id : installed)
        ctx.installed.append({id, harnessNameIn(ctx.harnesses, id)});
    ctx.me = u"acme"_s;
    return ctx;
}

class HandoffMenuTest : public ::testing::Test {
protected:
    // An open sheet would still be current in the next test. It is closed first, and then pending
    // deferred deletes are delivered by hand, as no event loop runs here to do so. home and host
    // still exist at this point, since members are destroyed after TearDown.
    void TearDown() override {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    test::TempHome home;
    test::FakeHandoffHost host;
};

TEST_F(HandoffMenuTest, PrimaryTargetThenOthersThenFreeInstruction) {
    Snapshots snap;
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"web-fix"_s)};
    const Item it = prItem();
    // The running session is the primary target and gives the header at index 0. Scenarios take 1
    // to 5, the separator 6, the submenu 7 and the free instruction 8; the fixed indexes below
    // rest on this layout.
    const Menu menu = handoffMenu(it, context(snap, {u"claude"_s, u"codex"_s}), &host);
    const QList<Scenario> list = scenarios(it);
    // Stops the test if the number of scenarios changes, because the loop reads list[0] to
    // list[4].
    ASSERT_EQ(list.size(), 5);

    EXPECT_EQ(
        titles(menu, test::Marks::Plain),
        (QStringList{u"→ web-fix · Claude Code · 작업 중 · feat/login"_s, u"PR 리뷰"_s,
                     u"PR 받아서 테스트"_s, u"내 작업과 겹치는지"_s, u"하던 일에 이어서"_s,
                     u"요약·대응안만"_s, u"---"_s, u"다른 세션으로"_s, u"지시 직접 적기…"_s}));
    EXPECT_TRUE(menu[0].header);
    EXPECT_FALSE(menu[0].enabled);
    for (int i = 1; i <= 5; ++i) {
        // The header shifts the entries by one, so menu[1] carries the instruction of list[0].
        EXPECT_EQ(menu[i].tooltip, list[i - 1].second);
        EXPECT_FALSE(menu[i].rawTooltip) << "translated when shown";
        EXPECT_EQ(menu[i].symbol, i == 1 ? Opt<QString>(u"bolt.fill"_s) : std::nullopt);
        EXPECT_TRUE(menu[i].enabled);
    }
    const MenuEntry& other = menu[7];
    EXPECT_TRUE(other.isSubmenu);
    EXPECT_EQ(other.symbol, u"rectangle.stack"_s);
    EXPECT_FALSE(other.action);
    // The new session of the preferred harness, then one of each other CLI.
    EXPECT_EQ(titles(other.submenu, test::Marks::Plain),
              (QStringList{u"새 Claude Code 세션"_s, u"새 Codex 세션"_s}));
    // Each target repeats the scenarios of the main menu. mid(1, 5) cuts them out without the
    // header and the three entries at the end.
    for (const MenuEntry& t : other.submenu) {
        EXPECT_TRUE(t.isSubmenu);
        EXPECT_EQ(titles(t.submenu, test::Marks::Plain),
                  titles(menu.mid(1, 5), test::Marks::Plain));
        for (const MenuEntry& s : t.submenu)
            EXPECT_FALSE(s.symbol);
    }
    EXPECT_EQ(other.submenu[0].symbol, u"sparkle"_s);
    EXPECT_EQ(other.submenu[1].symbol, u"hexagon.fill"_s);
    EXPECT_EQ(menu.last().symbol, u"square.and.pencil"_s);

    // Choosing hands over with that scenario and target.
    menu[2].action();
    // A target's submenu has no header, so index 4 is list[4] here, while menu[2] above is
    // list[1]. submenu[1] is the new Codex session.
    other.submenu[1].submenu[4].action();
    ASSERT_EQ(host.log->handoffs.size(), 2);
    EXPECT_EQ(host.log->handoffs[0].item, it);
    EXPECT_EQ(host.log->handoffs[0].scenario, list[1]);
    EXPECT_EQ(host.log->handoffs[0].target.sid, u"s1"_s);
    EXPECT_EQ(host.log->handoffs[1].scenario, list[4]);
    EXPECT_EQ(host.log->handoffs[1].target.harness, u"codex"_s);
    EXPECT_EQ(host.log->handoffs[1].target.kind, 2);
    EXPECT_EQ(host.log->handoffs[1].target.cwd, u"/w/web"_s);
}

TEST_F(HandoffMenuTest, OtherSessionsSubmenu) {
    // With no snapshots the primary target is the new session of the preferred harness, so the
    // submenu is left with the other installed CLIs. With codex preferred out of three, claude and
    // gemini remain, in installed order.
    const Snapshots none;
    struct Case {
        const char* what;
        QStringList installed;
        QString preferred;
        Opt<QString> dir;
        QStringList others;
    };
    const Case cases[] = {
        {"only the primary's CLI: present but empty", {u"claude"_s}, u"claude"_s, u"/w"_s, {}},
        {"nothing installed", {}, u"claude"_s, u"/w"_s, {}},
        {"every other installed CLI",
         {u"claude"_s, u"codex"_s, u"gemini"_s},
         u"codex"_s,
         u"/w"_s,
         {u"새 Claude Code 세션"_s, u"새 Gemini CLI 세션"_s}},
        {"without a folder",
         {u"claude"_s, u"codex"_s},
         u"claude"_s,
         std::nullopt,
         {u"새 Codex 세션 · 저장소 폴더 없음(작업 폴더에서)"_s}},
    };
    for (const Case& c : cases) {
        HandoffContext ctx = context(none, c.installed);
        ctx.preferred = c.preferred;
        const Menu menu = handoffMenu(prItem(c.dir), ctx, &host);
        const MenuEntry& other = entry(menu, u"다른 세션으로"_s);
        EXPECT_TRUE(other.isSubmenu) << c.what;
        EXPECT_EQ(titles(other.submenu, test::Marks::Plain), c.others) << c.what;
        EXPECT_EQ(menu.last().title, u"지시 직접 적기…"_s) << c.what;
    }
}

TEST_F(HandoffMenuTest, OtherTargetsKeepTheListAndAddMissingCLIs) {
    Snapshots snap;
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"a"_s), live(u"s2"_s, u"b"_s, u"idle"_s)};
    const HandoffContext ctx = context(snap, {u"claude"_s, u"codex"_s});
    const Item it = prItem();
    // Gives s1, s2 and a new claude session. otherTargets drops the first, keeps the other two and
    // adds a new codex session, which makes three.
    const QList<HandoffTarget> targets = handoffTargets(it, ctx);
    const QList<HandoffTarget> others = otherTargets(targets, it, ctx);
    // The listed new session already covers claude.
    ASSERT_EQ(others.size(), 3);
    EXPECT_EQ(others[0], targets[1]);
    EXPECT_EQ(others[1], targets[2]);
    EXPECT_EQ(others[2].harness, u"codex"_s);
    EXPECT_EQ(others[2].name, u"새 Codex 세션"_s);
    EXPECT_EQ(others[2].cwd, it.dir);
    EXPECT_FALSE(others[2].pid || others[2].sid || others[2].branch);
}

// The menu's free instruction and a banner's request for a task open the
// same task dialog: the item, its session, its heading.
TEST_F(HandoffMenuTest, FreeInstructionOpensTheTaskDialog) {
    Snapshots snap;
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"web-fix"_s)};
    const Item it = prItem();
    // Context and menu are temporaries that are destroyed when the statement ends, so the done
    // callback used further down runs after both are gone.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"menu", [&] { handoffMenu(it, context(snap), &host).last().action(); }},
        {"banner", [&] { writeTask(it, context(snap), &host); }},
    };
    for (const auto& [road, open] : roads) {
        SCOPED_TRACE(road);
        // Both roads write to the same log. Without clearing, the second would find two tasks and
        // the read mark left by the first.
        host.log->tasks.clear();
        host.log->reads.clear();
        open();
        ASSERT_EQ(host.log->tasks.size(), 1);
        const test::HostLog::Task& t = host.log->tasks[0];
        EXPECT_EQ(t.payload, payload(it));
        EXPECT_TRUE(t.payload.contains(u"session"_s)) << "the item as it is";
        ASSERT_TRUE(t.session);
        EXPECT_EQ(t.session->id, u"s1"_s);
        // The heading has the kind, the repository without its owner (acme/web gives web) and the
        // title on a second line.
        EXPECT_EQ(test::shown(t.heading), u"PR · web\nFix login"_s);
        EXPECT_EQ(t.prefill, u""_s);
        // The argument says whether the instruction was sent. Only true marks the item read, and
        // an earlier false does not use the callback up.
        t.done(false);
        EXPECT_TRUE(host.log->reads.isEmpty()) << "closed without sending";
        t.done(true);
        ASSERT_EQ(host.log->reads.size(), 1);
        EXPECT_EQ(host.log->reads[0], it);
    }
}

// A banner's "Continue" does what the menu's first entry does.
TEST_F(HandoffMenuTest, HandOffFirstIsTheMenusFirstEntry) {
    Snapshots snap;
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"web-fix"_s)};
    const Item it = prItem();
    // Index 1 is the first scenario, just after the header. This runs before handOffFirst, so
    // handoffs[0] is the menu's and handoffs[1] the banner's.
    handoffMenu(it, context(snap), &host)[1].action();
    handOffFirst(it, context(snap), &host);
    ASSERT_EQ(host.log->handoffs.size(), 2);
    const test::HostLog::Handoff& menu = host.log->handoffs[0];
    const test::HostLog::Handoff& first = host.log->handoffs[1];
    EXPECT_EQ(first.item, it);
    EXPECT_EQ(first.scenario, scenarios(it).first());
    EXPECT_EQ(first.scenario, menu.scenario);
    EXPECT_EQ(first.target, menu.target);
    EXPECT_EQ(first.target.sid, u"s1"_s);
}

TEST_F(HandoffMenuTest, ActionsDoNothingOnceTheWindowIsGone) {
    const Snapshots none;
    auto* gone = new test::FakeHandoffHost;
    // Holding a share of the log keeps it readable after the host is deleted.
    const std::shared_ptr<test::HostLog> log = gone->log;
    // codex is installed so that the submenu has a target to call; with claude alone it would be
    // empty.
    const Menu menu = handoffMenu(prItem(), context(none, {u"claude"_s, u"codex"_s}), gone);
    // Opened while the host still lives, to obtain a done callback that can be called after the
    // delete.
    menu.last().action();
    ASSERT_EQ(log->tasks.size(), 1);
    const std::function<void(bool)> done = log->tasks[0].done;
    delete gone;
    menu[1].action();
    entry(menu, u"다른 세션으로"_s).submenu[0].submenu[0].action();
    menu.last().action();
    done(true);
    EXPECT_TRUE(log->handoffs.isEmpty());
    // This is the task opened before the delete; the second call added none.
    EXPECT_EQ(log->tasks.size(), 1);
    EXPECT_TRUE(log->reads.isEmpty());
}

// English: the header, the titles, the labels of the submenu and the
// instructions (as the payload carries them) translate.
TEST_F(HandoffMenuTest, EnglishMenuIsEnglishThroughout) {
    I18n::reset(true, std::nullopt);
    Snapshots snap;
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"web-fix"_s)};
    const Menu menu = handoffMenu(prItem(), context(snap, {u"claude"_s, u"codex"_s}), &host);
    // The checks read the QMenu and not the entries, because translation shows in what is
    // displayed. Its actions keep the entries' indexes, and with no parent the unique_ptr owns it.
    std::unique_ptr<QMenu> q(buildMenu(menu, nullptr));
    const QList<QAction*> actions = q->actions();
    EXPECT_EQ(actions[0]->text(), u"→ web-fix · Claude Code · Working · feat/login"_s);
    EXPECT_EQ(actions[1]->text(), u"Review the PR"_s);
    EXPECT_EQ(actions[1]->toolTip(), T(scenarios(prItem())[0].second));
    // Needed beside the comparison above: if T gave the Korean text back unchanged, both sides
    // would still be equal.
    EXPECT_FALSE(I18n::hasHangul(actions[1]->toolTip()));
    EXPECT_EQ(actions[7]->text(), u"To another session"_s);
    ASSERT_TRUE(actions[7]->menu());
    const QList<QAction*> sub = actions[7]->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    EXPECT_EQ(sub[0]->text(), u"New Claude Code session"_s);
    EXPECT_EQ(actions[8]->text(), u"Write an instruction…"_s);
    I18n::reset(false, std::nullopt);
}

} // namespace
} // namespace quill
