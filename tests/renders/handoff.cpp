// The hand-off's rows, menus and task dialog, light and dark, in Korean and
// English.
#include "../handoff/fakehost.h"
#include "../handoff/fakelocalwindow.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/agentrows.h"
#include "handoff/delivery.h"
#include "handoff/localmenus.h"
#include "handoff/menu.h"
#include "handoff/scenario.h"
#include "handoff/tasksheet.h"
#include "kit/menuview.h"
#include "render.h"
#include "support.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Suffix for the render names below, so the Korean and English passes write separate files instead
// of one overwriting the other.
QString lang(bool english) {
    return english ? u"en"_s : u"ko"_s;
}

// The path climbs out of the fixtures folder to the demo home's state. A file that cannot be
// opened gives an empty array rather than an error, so a missing demo file shows up at the
// decoder.
QByteArray demoFile(const QString& name) {
    QFile f(QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The defaults describe a busy session in acme/web at /w/web, the same repository and folder that
// agent() and prItem() use, so these objects belong together unless a test passes other values.
// Fields not set here keep Session's own defaults.
Session session(const QString& id, const QString& name, const QString& status = u"busy"_s,
                const Opt<QString>& repo = u"acme/web"_s, const QString& cwd = u"/w/web"_s) {
    Session s;
    s.id = id;
    s.pid = 4242;
    s.name = name;
    s.cwd = cwd;
    s.status = status;
    s.repo = repo;
    return s;
}

// A session the collector saw lately, on a branch.
Session live(const QString& id, const QString& name, const QString& status = u"busy"_s) {
    // Builds on session() and adds the two fields it leaves alone: the time of the last update and
    // the branch, which is the same one agent() sets.
    Session s = session(id, name, status);
    s.updated = 10;
    s.branch = u"feat/login"_s;
    return s;
}

// Shares no id with a session by default. A test links an agent to a session by passing the same
// id, as LocalMenus does with a1.
AgentInfo agent(const QString& id, const QString& harness = u"claude"_s,
                const QString& status = u"ended"_s) {
    AgentInfo a;
    a.id = id;
    a.harness = harness;
    a.name = u"login-flow"_s;
    a.status = status;
    a.cwd = u"/w/web"_s;
    a.repo = u"acme/web"_s;
    a.branch = u"feat/login"_s;
    return a;
}

// The Item form of a pull request. itemPayload() below carries the same key, repository, address
// and folder as JSON for the task dialog, with a review request's kind.
Item prItem() {
    Item i;
    i.key = u"acme/web#5"_s;
    i.kind = u"PR"_s;
    i.repo = u"acme/web"_s;
    i.url = u"https://github.com/acme/web/pull/5"_s;
    i.title = u"Fix login"_s;
    i.dir = u"/w/web"_s;
    i.session = u"old-session"_s;
    return i;
}

// The menu is never popped up, so it has to be given its size here before it is drawn. With
// bothAppearances false the dark pass is skipped and one light image is written. The check is that
// the image file exists, not what it looks like.
void saveMenu(QMenu* q, const QString& name, bool bothAppearances = true) {
    q->adjustSize();
    for (bool dark : {false, true}) {
        if (dark && !bothAppearances) continue;
        EXPECT_TRUE(QFile::exists(test::saveRender(q, name, dark)));
    }
}

// The built menu has no parent, so the unique_ptr owns it and deletes it once the images are
// written.
void saveMenu(const Menu& menu, const QString& name, bool bothAppearances = true) {
    std::unique_ptr<QMenu> q(buildMenu(menu, nullptr));
    saveMenu(q.get(), name, bothAppearances);
}

class HandoffRenders : public ::testing::Test {
protected:
    // Runs before each test and changes process-wide state: an environment variable and the
    // clipboard writer. TearDown puts both back.
    void SetUp() override {
        // A payload file goes into a private folder of our own, never the session's.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        // qgetenv gives an empty array both for an unset variable and for one set to nothing. This
        // flag keeps the two apart, so TearDown knows whether to restore the variable or remove
        // it.
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        // Copied text goes to a function that drops it, so running the renders leaves the
        // desktop's clipboard alone.
        setClipboardWriter([](const QString&) {});
    }
    void TearDown() override {
        // A failed ASSERT_TRUE leaves the test body at once, before its own close() call, so a
        // sheet can still be open here. It is closed first, then its deferred deletion is carried
        // out by hand because no event loop is running to do so, and after that the shared state
        // is reset.
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setClipboardWriter({});
        I18n::reset(false, std::nullopt);
        if (hadRuntime_)
            qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    test::TempHome home;
    // The test framework makes a new fixture object for each test, so each one gets its own
    // folder, removed when the fixture is destroyed.
    QTemporaryDir runtime_;
    QByteArray savedRuntime_;
    bool hadRuntime_ = false;
};

// The demo home's agents, their times moved to just before now.
TEST_F(HandoffRenders, AgentRows) {
    AgentsFile agents = *decodeAgents(demoFile(u"agents.json"_s)).value;
    const Ops ops = *decodeOps(demoFile(u"ops.json"_s)).value;
    // Moves the file's own timestamp to 60 seconds before now. An agent last seen 300 seconds
    // before that timestamp ends up 360 seconds in the past, so the gaps between agents are kept
    // on any day the test runs.
    const double shift = double(QDateTime::currentSecsSinceEpoch()) - 60 - *agents.at;
    for (AgentInfo& a : agents.agents)
        if (a.last) *a.last += shift;
    Snapshots snap;
    snap.ops = ops;
    const QString savedHome = quill::home;
    // The qualified name is needed: a plain home would mean the fixture's member. This is a
    // global, so it is saved above and put back after the last render.
    quill::home = u"/home/minji"_s;
    auto host = std::make_unique<test::FakeLocalWindow>();
    LocalView view = localView(snap, std::nullopt, std::nullopt);
    view.harnesses = builtinHarnesses();
    for (bool english : {false, true}) {
        // The language is set before the rows are built, and they are built anew in each pass, so
        // text looked up during building comes out in the right language.
        I18n::reset(english, std::nullopt);
        QList<RowRef> rows;
        for (const AgentInfo& a : agents.agents)
            rows << agentRow(a, view, host.get());
        EXPECT_TRUE(test::saveCards(u"agent-rows-"_s + lang(english), rows));
    }
    quill::home = savedHome;
}

TEST_F(HandoffRenders, LocalMenus) {
    auto host = std::make_unique<test::FakeLocalWindow>();
    LocalView view;
    view.harnesses = builtinHarnesses();
    view.me = u"acme"_s;
    const QList<Session> sessions{
        session(u"a1"_s, u"web-fix"_s),
        session(u"s2"_s, u"api-docs"_s, u"idle"_s, u"acme/api"_s, u"/w/api"_s),
    };
    // The agent a1 has the id of the first of these sessions, while e1 matches neither, which
    // gives one agent with a session behind it and one without.
    view.live = sessions;
    AgentInfo a = agent(u"a1"_s, u"claude"_s, u"busy"_s);
    a.commits = 2;
    const AgentInfo ended = agent(u"e1"_s);
    Session s = sessions[0];
    // s is a copy, so these two counts affect the row menu alone and the sessions held by the view
    // stay as they were.
    s.ahead = 2;
    s.dirty = 1;
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        saveMenu(agentMenu(a, view, host.get()), u"agent-menu-live-"_s + lang(english));
        // The ended agent gets a view of its own, without the sessions placed in the shared one.
        saveMenu(agentMenu(ended, LocalView{{}, view.harnesses, u"acme"_s}, host.get()),
                 u"agent-menu-ended-"_s + lang(english));
        saveMenu(sessionRowMenu(s, view, host.get()), u"session-row-menu-"_s + lang(english));
        saveMenu(
            sessionMenu(u"/w/web"_s, u"acme/web"_s, {}, u"h"_s, {}, view.sessions(), host.get()),
            u"session-menu-"_s + lang(english));
    }
}

// The hand-off menu of a pull request with a failing check, with its
// submenu of other sessions and that one's scenarios.
TEST_F(HandoffRenders, HandoffMenu) {
    test::FakeHandoffHost host;
    Snapshots snap;
    // ops and agents are optional in a snapshot, so each is given an empty value before its list
    // is filled through the arrow.
    snap.ops = Ops{};
    snap.ops->sessions = {live(u"s1"_s, u"web-fix"_s), live(u"s2"_s, u"api-docs"_s, u"idle"_s)};
    snap.agents = AgentsFile{};
    AgentInfo ended = agent(u"e1"_s);
    ended.branch.reset();
    snap.agents->agents = {ended};
    Item it = prItem();
    it.status = QList<QList<QString>>{{u"CI 실패"_s, u"red"_s}};
    HandoffContext ctx;
    // The context holds a pointer, not a copy, so snap has to stay alive for as long as the menus
    // are being built from ctx.
    ctx.snap = &snap;
    ctx.harnesses = builtinHarnesses();
    for (const QString& id : {u"claude"_s, u"codex"_s})
        ctx.installed.append({id, harnessNameIn(ctx.harnesses, id)});
    ctx.me = u"acme"_s;
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        std::unique_ptr<QMenu> q(buildMenu(handoffMenu(it, ctx, &host), nullptr));
        q->adjustSize();
        // Positions in actions() count separators too, so 8 is the ninth entry of the menu. Adding
        // or removing an entry above it shifts the submenu; the assertion then stops the test if
        // the entry found there has no submenu.
        QMenu* other = q->actions()[8]->menu();
        ASSERT_TRUE(other);
        other->adjustSize();
        // The first entry of the submenu is the first other session, and its own submenu lists the
        // scenarios. Both pointers are borrowed from the tree under q, which lives until the end
        // of the pass.
        QMenu* scenariosOfOther = other->actions()[0]->menu();
        ASSERT_TRUE(scenariosOfOther);
        saveMenu(q.get(), u"handoff-menu-"_s + lang(english));
        saveMenu(other, u"handoff-menu-others-"_s + lang(english));
        saveMenu(scenariosOfOther, u"handoff-menu-scenarios-"_s + lang(english));
    }
}

QJsonObject itemPayload() {
    return {{u"key"_s, u"acme/web#5"_s},      {u"kind"_s, u"리뷰 요청"_s},
            {u"repo"_s, u"acme/web"_s},       {u"url"_s, u"https://github.com/acme/web/pull/5"_s},
            {u"title"_s, u"로그인 고침"_s},   {u"dir"_s, u"/w/web"_s},
            {u"session"_s, u"item-session"_s}};
}

// The task dialog: new, aimed at a running session, and after a send that
// could not start its script.
TEST_F(HandoffRenders, TaskDialog) {
    QTemporaryDir tools;
    test::FakeHandoffHost host;
    // The host knows one running session, s1. The payload's own session, item-session, is not
    // among them.
    host.live = {session(u"s1"_s, u"web-fix"_s)};
    TaskSheet::Env env;
    env.tools = tools.path();
    env.harnesses = builtinHarnesses();
    env.installed = {{u"claude"_s, u"Claude Code"_s}, {u"codex"_s, u"Codex"_s}};
    env.preferred = u"codex"_s;
    env.me = u"acme"_s;
    env.limitMs = 10000;
    auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        // The sheet deletes itself after closing, so it is held by a QPointer, which turns null
        // when that happens instead of dangling. The assertion also covers sendTask giving back
        // nothing.
        QPointer<TaskSheet> s = sendTask(&host, itemPayload(), std::nullopt,
                                         u"리뷰 요청 · web\n로그인 고침"_s, {}, {}, env);
        ASSERT_TRUE(s);
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(s->panel(), u"task-new-"_s + lang(english), dark)));
        // Light alone, since the list of targets is an extra next to the dialog's own two images.
        saveMenu(s->targetMenu(), u"task-targets-"_s + lang(english), false);
        s->close(CloseReason::Dismissed);
        // Finishes the deletion of the closed sheet before the next sendTask, so two dialogs never
        // overlap.
        flush();

        const QJsonObject work{{u"kind"_s, u"작업"_s},
                               {u"repo"_s, u"acme/web"_s},
                               {u"url"_s, u"/w/web"_s},
                               {u"title"_s, u"web-fix"_s}};
        // Passing a session aims the dialog at it from the start. Its id is that of the host's
        // live session, but it is given here as idle.
        s = sendTask(&host, work, session(u"s1"_s, u"web-fix"_s, u"idle"_s), u"web-fix\n~/w/web"_s,
                     u"안 올린 커밋 push 해 줘"_s, {}, env);
        ASSERT_TRUE(s);
        for (bool dark : {false, true})
            EXPECT_TRUE(QFile::exists(
                test::saveRender(s->panel(), u"task-session-"_s + lang(english), dark)));
        s->close(CloseReason::Dismissed);
        flush();

        // A send that failed: the instruction stays, the note in red.
        TaskSheet::Env broken = env;
        // The tools folder was created empty, so this path names nothing that can be started and
        // the send has to fail. The change is made on a copy, which keeps env working for the next
        // language.
        broken.python = tools.path() + u"/no-python"_s;
        s = sendTask(&host, itemPayload(), std::nullopt, u"리뷰 요청 · web\n로그인 고침"_s,
                     u"답글 초안 써서 보여 줘"_s, {}, broken);
        ASSERT_TRUE(s);
        // The image is taken straight after submit() with no events processed in between, so it
        // shows the state the dialog is in when that call returns.
        s->submit();
        EXPECT_TRUE(
            QFile::exists(test::saveRender(s->panel(), u"task-failed-"_s + lang(english), false)));
        s->close(CloseReason::Dismissed);
        flush();
    }
}

} // namespace
} // namespace quill
