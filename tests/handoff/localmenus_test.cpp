#include "handoff/localmenus.h"

#include "fakelocalhost.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "language.h"
#include "projects/projectrows.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::entry;
using test::titles;

// A null id stands for a session whose id is not known, which turns some entries off. The default
// folder /w/web need not exist, so tests that open or enter a folder pass or set a real one.
Session menuSession(const Opt<QString>& id, const QString& name, const QString& status = u"busy"_s,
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

// The agents' folder: an existing one, made by each test's fixture.
QString agentDir;

AgentInfo menuAgent(const QString& id, const QString& harness = u"claude"_s,
                    const QString& status = u"ended"_s) {
    AgentInfo a;
    a.id = id;
    a.harness = harness;
    a.name = u"login-flow"_s;
    a.status = status;
    // Read when the agent is made, so agents have to be built inside a test, after SetUp has set
    // the folder.
    a.cwd = agentDir;
    a.repo = u"acme/web"_s;
    a.branch = u"feat/login"_s;
    return a;
}

// A null resume is a CLI that is defined but has no resume template.
HarnessDef custom(const QString& id, const Opt<QString>& resume) {
    return HarnessDef{id, id, id, id + u" new"_s, resume, true};
}

class LocalMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The writer holds a pointer to this fixture, so TearDown has to take it away again before
        // the fixture is destroyed.
        setClipboardWriter([this](const QString& t) { copied << t; });
        view.harnesses = builtinHarnesses();
        view.me = u"acme"_s;
        agentDir = home.path() + u"/w/web"_s;
        // Resume lines are made only for a folder that exists, so without this most resume cases
        // would yield nothing.
        QDir().mkpath(agentDir);
    }
    void TearDown() override { setClipboardWriter({}); }

    test::TempHome home;
    std::unique_ptr<test::FakeLocalHost> host = std::make_unique<test::FakeLocalHost>();
    LocalView view;
    QStringList copied;
};

// ---- payload and the small operations

TEST_F(LocalMenusTest, SessionPayloadHasExactlyFourKeys) {
    Session s = menuSession(u"s1"_s, u"web-fix"_s);
    // The url key carries the session's folder, not a web address.
    EXPECT_EQ(sessionPayload(s), (QJsonObject{{u"kind"_s, u"작업"_s},
                                              {u"repo"_s, u"acme/web"_s},
                                              {u"url"_s, u"/w/web"_s},
                                              {u"title"_s, u"web-fix"_s}}));
    s.repo.reset();
    // Without a repository the folder's last part takes its place. The trailing slash is dropped
    // for that name but kept in the heading.
    s.cwd = home.path() + u"/src/tool/"_s;
    const QJsonObject p = sessionPayload(s);
    EXPECT_EQ(p.size(), 4);
    EXPECT_EQ(p.value(u"repo"_s), u"tool"_s) << "the folder's name";
    EXPECT_EQ(test::shown(sessionHeading(s)), u"web-fix\n~/src/tool/"_s);
}

TEST_F(LocalMenusTest, FolderNames) {
    // One trailing slash does not hide the name: "/a/b/" gives b. The root and an empty path have
    // no name and give an empty text.
    const struct {
        QString path, name;
    } cases[] = {
        {u"/Users/u/src/tool"_s, u"tool"_s},
        {u"/a/b/"_s, u"b"_s},
        {u"tool"_s, u"tool"_s},
        {u"/"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderName(c.path), c.name) << c.path.toStdString();
}

TEST_F(LocalMenusTest, OnlyClaudeAndCodexResumeAndOnlyWithATemplateAndAPlainId) {
    // What the terminal runs: into the folder, then the CLI, held open when
    // it fails.
    const auto line = [](const QString& cli) {
        // The expected line is built with the same helpers as the real one, so this test pins how
        // the parts are joined. Quoting and the wait after a failure are checked below by running
        // the lines.
        return heldOnFailure(u"cd -- "_s + shq(agentDir) + u" && "_s + cli);
    };
    // The harness list only decides whether an agent can resume; the command itself is a fixed
    // form for claude and codex. That is why "my-claude {id}" still yields claude -r, and why
    // aider yields nothing despite its template. An id that starts with a dash is refused since
    // the CLI could read it as an option, while "a-1" is accepted.
    const struct {
        const char* what;
        AgentInfo a;
        QList<HarnessDef> harnesses;
        Opt<QString> command;
    } cases[] = {
        {"claude", menuAgent(u"abc"_s), builtinHarnesses(), line(u"claude -r 'abc'"_s)},
        {"codex", menuAgent(u"abc"_s, u"codex"_s), builtinHarnesses(),
         line(u"codex resume 'abc'"_s)},
        {"gemini has no template", menuAgent(u"abc"_s, u"gemini"_s), builtinHarnesses(), {}},
        {"a custom CLI with a template of its own",
         menuAgent(u"abc"_s, u"aider"_s),
         {custom(u"aider"_s, u"aider --resume {id}"_s)},
         {}},
        {"claude redefined without a template",
         menuAgent(u"abc"_s),
         {custom(u"claude"_s, std::nullopt)},
         {}},
        {"claude redefined with another template: the fixed form still",
         menuAgent(u"abc"_s),
         {custom(u"claude"_s, u"my-claude {id}"_s)},
         line(u"claude -r 'abc'"_s)},
        {"an id that reads as an option", menuAgent(u"-rf"_s), builtinHarnesses(), {}},
        {"an empty id", menuAgent(u""_s), builtinHarnesses(), {}},
        {"an id with a dash inside", menuAgent(u"a-1"_s), builtinHarnesses(),
         line(u"claude -r 'a-1'"_s)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resumeCommand(c.a, c.harnesses), c.command) << c.what;
        // Both functions must agree, or a menu could offer a resume that then has no command to
        // run.
        EXPECT_EQ(canResume(c.a, c.harnesses), c.command.has_value()) << c.what;
    }
}

// The folder is checked as the folder actions check it: a name that cd
// would take for an option or for "the folder before", a relative one, a
// file or a missing folder start nothing.
TEST_F(LocalMenusTest, TerminalLinesCdOnlyIntoAnExistingAbsoluteFolder) {
    // An apostrophe, a space and a dash in one name: the first needs escaping, the second quoting,
    // and the third must not turn into an option of cd.
    const QString quoted = home.path() + u"/it's -P"_s;
    QDir().mkpath(quoted);
    test::writeFile(home.path() + u"/file"_s, "x");
    const struct {
        QString dir;
        Opt<QString> cd;
    } cases[] = {
        {quoted, u"cd -- "_s + shq(quoted)},
        {agentDir + u'/', u"cd -- "_s + shq(agentDir + u'/')},
        {u"-"_s, {}},
        {u"-P"_s, {}},
        {u"w/web"_s, {}},
        {u""_s, {}},
        {home.path() + u"/file"_s, {}},
        {home.path() + u"/gone"_s, {}},
    };
    // Three callers go through the same folder rule, so each folder is tried with cd, resume and
    // git status. A trailing slash is passed on as it stands.
    for (const auto& c : cases) {
        EXPECT_EQ(cdInto(c.dir), c.cd) << c.dir.toStdString();
        AgentInfo a = menuAgent(u"abc"_s);
        a.cwd = c.dir;
        EXPECT_EQ(resumeCommand(a, builtinHarnesses()).has_value(), c.cd.has_value())
            << c.dir.toStdString();
        EXPECT_EQ(gitStatusCommand(c.dir).has_value(), c.cd.has_value()) << c.dir.toStdString();
    }

    // The line runs where it says, whatever the folder's name.
    AgentInfo a = menuAgent(u"abc"_s);
    a.cwd = quoted;
    const QString bin = home.path() + u"/bin"_s;
    QDir().mkpath(bin);
    // Prints its arguments and its working folder, so one line of output shows both that cd worked
    // and that the id arrived without its quotes.
    test::writeFile(bin + u"/claude"_s, "#!/bin/sh\necho \"claude $* in $(pwd)\"\n", 0755);
    EXPECT_EQ(test::runLine(*resumeCommand(a, builtinHarnesses()), bin),
              u"claude -r abc in "_s + quoted + u'\n');
}

// A resume that fails (an unknown session, a CLI missing from PATH) leaves
// its output on screen and waits for Enter; one that succeeds just ends.
TEST_F(LocalMenusTest, AFailedResumeWaitsForEnter) {
    const QString bin = home.path() + u"/bin"_s;
    QDir().mkpath(bin);
    test::writeFile(bin + u"/codex"_s, "#!/bin/sh\necho 'No saved session found'; exit 1\n", 0755);
    test::writeFile(bin + u"/claude"_s, "#!/bin/sh\necho resumed\n", 0755);

    // Started by hand because runLine closes standard input at once, and this case needs it open
    // to see the shell wait.
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PATH"_s, bin + u":/usr/bin:/bin"_s);
    sh.setProcessEnvironment(env);
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start(u"/bin/sh"_s,
             {u"-c"_s, *resumeCommand(menuAgent(u"abc"_s, u"codex"_s), view.harnesses)});
    // Output may arrive in pieces, so it is collected across polls until the prompt shows.
    QString out;
    ASSERT_TRUE(test::waitFor([&] {
        out += QString::fromUtf8(sh.readAll());
        return out.contains(u"Enter"_s);
    }));
    EXPECT_EQ(out, u"No saved session found\n\n실패함 · Enter 키를 누르면 창을 닫음 "_s);
    EXPECT_EQ(sh.state(), QProcess::Running) << "it waits";
    // The newline answers the prompt. The shell then ends with 0, not with the 1 the CLI failed
    // with.
    sh.write("\n");
    ASSERT_TRUE(sh.waitForFinished(15000));
    EXPECT_EQ(sh.exitCode(), 0);

    EXPECT_EQ(test::runLine(*resumeCommand(menuAgent(u"abc"_s), view.harnesses), bin),
              u"resumed\n"_s);
    // This CLI prints nothing, so the output is just the blank line and the prompt that the hold
    // adds.
    test::writeFile(bin + u"/claude"_s, "#!/bin/sh\nexit 3\n", 0755);
    EXPECT_EQ(test::runLine(*resumeCommand(menuAgent(u"abc"_s), view.harnesses), bin),
              u"\n실패함 · Enter 키를 누르면 창을 닫음 "_s)
        << "standard input at its end: the wait ends too";
}

TEST_F(LocalMenusTest, ResumeAgentRunsInATerminalAndSaysSo) {
    resumeAgent(menuAgent(u"abc"_s, u"codex"_s), view.harnesses, host.get());
    ASSERT_EQ(host->terminals.size(), 1);
    // Compared with resumeCommand itself, whose exact text is checked above.
    EXPECT_EQ(host->terminals[0], resumeCommand(menuAgent(u"abc"_s, u"codex"_s), view.harnesses));
    EXPECT_EQ(host->flashes, QStringList{u"「login-flow」 세션을 터미널에서 이어서 열었음"_s});

    // No terminal started: the host said so; nothing claims it opened.
    host->terminalStarts = false;
    // With terminalStarts off the fake still records the command but does not call the opened
    // callback. The message hangs on that callback, so the number of flashes stays at 1.
    resumeAgent(menuAgent(u"abc"_s, u"codex"_s), view.harnesses, host.get());
    EXPECT_EQ(host->terminals.size(), 2);
    EXPECT_EQ(host->flashes.size(), 1);
    host->terminalStarts = true;

    // An agent that cannot resume at all, for lack of a folder or of a template, is passed over in
    // silence. A folder that is recorded but gone, further down, is reported.
    AgentInfo noFolder = menuAgent(u"abc"_s);
    noFolder.cwd.reset();
    resumeAgent(noFolder, view.harnesses, host.get());
    resumeAgent(menuAgent(u"abc"_s, u"gemini"_s), view.harnesses, host.get());
    EXPECT_EQ(host->terminals.size(), 2) << "nothing started";
    EXPECT_EQ(host->flashes.size(), 1) << "nothing said";

    // Its folder gone since the session ran: nothing starts, and that is said.
    AgentInfo moved = menuAgent(u"abc"_s);
    moved.cwd = agentDir + u"/gone"_s;
    resumeAgent(moved, view.harnesses, host.get());
    EXPECT_EQ(host->terminals.size(), 2) << "nothing started";
    // The first flash is from the resume that worked, so the comparison starts at the second.
    EXPECT_EQ(host->flashes.mid(1), QStringList{T(noFolderText(*moved.cwd))});
}

TEST_F(LocalMenusTest, AssignOpensTheTaskDialogOnTheSession) {
    const Session s = menuSession(u"s1"_s, u"web-fix"_s);
    assignToSession(s, host.get());
    ASSERT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->tasks[0].payload, sessionPayload(s));
    EXPECT_EQ(host->tasks[0].session, s);
    EXPECT_EQ(test::shown(host->tasks[0].heading), u"web-fix\n/w/web"_s);
    EXPECT_EQ(host->tasks[0].prefill, u""_s);
    // There is nothing to do after the dialog closes, so the callback is left empty and must be
    // tested before it is called.
    EXPECT_FALSE(host->tasks[0].done);
}

// ---- the session chooser

TEST_F(LocalMenusTest, SessionChooserWithoutLiveSessions) {
    // The new-session entry is there even with nothing running, and a heading fills the place of
    // the list.
    const Menu m =
        sessionMenu(u"/w/web"_s, u"acme/web"_s, {}, u"h"_s, {}, {{}, u"acme"_s}, host.get());
    EXPECT_EQ(titles(m),
              (QStringList{u"새 세션으로 (터미널)"_s, u"---"_s, u"# 실행 중인 세션 없음"_s}));
    EXPECT_EQ(m[0].symbol, u"plus.rectangle.on.rectangle"_s);
}

TEST_F(LocalMenusTest, SessionChooserPutsRelatedSessionsFirstWithAStar) {
    // Only the third session relates to acme/web, by its repository and despite its other folder.
    // The second has no repository, so its label falls back to the folder name docs.
    const QList<Session> live{
        menuSession(u"s1"_s, u"one"_s, u"busy"_s, u"acme/api"_s, u"/w/api"_s),
        menuSession(u"s2"_s, u"two"_s, u"idle"_s, std::nullopt, u"/w/docs"_s),
        menuSession(u"s3"_s, u"three"_s, u"idle"_s, u"acme/web"_s, u"/elsewhere"_s),
    };
    const QJsonObject payload{{u"kind"_s, u"PR"_s}};
    int after = 0;
    const Menu m = sessionMenu(
        std::nullopt, u"acme/web"_s, payload, u"PR · web\nFix"_s, [&after] { ++after; },
        {live, u"acme"_s}, host.get());
    EXPECT_EQ(titles(m), (QStringList{u"새 세션으로 (터미널)"_s, u"---"_s,
                                      u"# 실행 중인 세션에 맡기기"_s, u"three  ·  web  ·  대기"_s,
                                      u"one  ·  api  ·  작업 중"_s, u"two  ·  docs  ·  대기"_s}));
    // Entries 0 to 2 are the new-session entry, the separator and the heading, so sessions start
    // at 3. The star replaces the status symbol: this session is idle but shows no moon.
    EXPECT_EQ(m[3].symbol, u"star.fill"_s);
    EXPECT_EQ(m[4].symbol, u"bolt.fill"_s);
    EXPECT_EQ(m[5].symbol, u"moon.zzz"_s);

    // A folder relates too, inside or around the session's.
    const Menu byDir = sessionMenu(u"/w/docs/site"_s, u"x/y"_s, payload, u"h"_s, {},
                                   {live, u"acme"_s}, host.get());
    // /w/docs/site lies inside the second session's /w/docs. The repository x/y matches none of
    // them, so the folder alone brings it to the front.
    EXPECT_EQ(byDir[3].title, u"two  ·  docs  ·  대기"_s);
    EXPECT_EQ(byDir[3].symbol, u"star.fill"_s);

    m[0].action();
    m[3].action();
    ASSERT_EQ(host->tasks.size(), 2);
    EXPECT_FALSE(host->tasks[0].session) << "a new session";
    EXPECT_EQ(host->tasks[1].session, live[2]);
    // The chosen session is the one thing that differs between the two requests.
    for (const auto& t : host->tasks) {
        EXPECT_EQ(t.payload, payload);
        EXPECT_EQ(t.heading, u"PR · web\nFix"_s);
        EXPECT_EQ(t.prefill, u""_s);
    }
    // The fake does not call done, so the test ends each dialog itself. A false leaves the counter
    // at 0; the two calls with true then bring it to 2.
    host->tasks[0].done(false);
    EXPECT_EQ(after, 0) << "closed without sending";
    host->tasks[0].done(true);
    host->tasks[1].done(true);
    EXPECT_EQ(after, 2);
}

// ---- project entries

TEST_F(LocalMenusTest, ProjectEntries) {
    const QString dir = home.path();
    // The input holds the selected project, the project a window is tied to, and the user's own
    // account name. That account is dropped from titles, so acme/web reads web while other/lib
    // stays whole. A separate window is offered only from the primary window and only for a named
    // project. Without a folder there is no entry to open one.
    const struct {
        const char* what;
        QString project;
        Opt<QString> dir;
        ProjectItemsInput in;
        QStringList titles;
    } cases[] = {
        {"primary window, another project selected",
         u"acme/web"_s,
         dir,
         {u"acme/api"_s, std::nullopt, u"acme"_s},
         {u"---"_s, u"web 프로젝트만 보기"_s, u"폴더 열기"_s, u"web 창 따로 띄워 고정"_s}},
        {"primary window, this project selected",
         u"acme/web"_s,
         std::nullopt,
         {u"acme/web"_s, std::nullopt, u"acme"_s},
         {u"---"_s, u"프로젝트 선택 해제"_s, u"web 창 따로 띄워 고정"_s}},
        {"the project window's own project",
         u"acme/web"_s,
         std::nullopt,
         {u"acme/web"_s, u"acme/web"_s, u"acme"_s},
         {u"---"_s, u"프로젝트 선택 해제"_s}},
        {"another project in a project window",
         u"other/lib"_s,
         std::nullopt,
         {u"acme/web"_s, u"acme/web"_s, u"acme"_s},
         {u"---"_s, u"other/lib 프로젝트만 보기"_s}},
        {"no project at all",
         u""_s,
         std::nullopt,
         {std::nullopt, std::nullopt, u"acme"_s},
         {u"---"_s, u" 프로젝트만 보기"_s}},
    };
    for (const auto& c : cases) {
        // Starts with one entry because the items are appended to an existing menu; mid(1) leaves
        // it out of the comparison.
        Menu m{menuItem(u"first"_s)};
        addProjectItems(m, c.project, c.dir, c.in, host.get());
        EXPECT_EQ(titles(m.mid(1)), c.titles) << c.what;
        // Index 2 is the filter entry, after the first entry and the separator; its symbol is the
        // same for selecting and for clearing.
        EXPECT_EQ(m[2].symbol, u"line.3.horizontal.decrease.circle"_s) << c.what;
    }
}

TEST_F(LocalMenusTest, ProjectEntryActions) {
    const QString dir = home.path();
    Menu m;
    addProjectItems(m, u"acme/web"_s, dir, {std::nullopt, std::nullopt, u"acme"_s}, host.get());
    ASSERT_EQ(m.size(), 4);
    // The selection is read again when the entry is chosen.
    m[1].action();
    // The menu was built with nothing selected. Once the host reports this project as current, the
    // same entry clears the selection, recorded as "-".
    host->current = u"acme/web"_s;
    m[1].action();
    m[2].action();
    m[3].action();
    EXPECT_EQ(host->calls, (QStringList{u"selectProject acme/web"_s, u"selectProject -"_s,
                                        u"openFolder "_s + dir, u"openProjectWindow acme/web"_s}));

    // Only an existing folder named by an absolute path is opened; the
    // footer says when there is none.
    host->calls.clear();
    QStringList said;
    // A missing folder, a relative one, and an absolute path that goes up and names nothing: each
    // must yield its own message and no openFolder call.
    for (const QString& d : {dir + u"/missing"_s, u"relative/dir"_s, dir + u"/../x"_s}) {
        Menu n;
        addProjectItems(n, u"acme/web"_s, d, {}, host.get());
        n[2].action();
        said << u"폴더가 없음 · "_s + tilde(d);
    }
    EXPECT_EQ(host->calls, QStringList{}) << "nothing opened";
    EXPECT_EQ(host->flashes, said);
}

// ---- the agent menu

TEST_F(LocalMenusTest, AgentMenus) {
    // Shares its id with the first agent below. The match is by id, since the names web-fix and
    // login-flow differ.
    const Session live = menuSession(u"a1"_s, u"web-fix"_s);
    AgentInfo noFolder = menuAgent(u"a9"_s);
    noFolder.cwd.reset();
    noFolder.repo.reset();
    AgentInfo localRepo = menuAgent(u"a2"_s, u"claude"_s, u"idle"_s);
    // A name without an owner is a local repository, so no pull request is offered for it. Its
    // commits add the entry that lists them.
    localRepo.repo = u"tool"_s;
    localRepo.commits = 3;
    const struct {
        const char* what;
        AgentInfo a;
        QStringList titles;
    } cases[] = {
        {"its session runs",
         menuAgent(u"a1"_s, u"claude"_s, u"busy"_s),
         {u"자세히 (설정·사용량·MCP·스킬)"_s, u"세션 창으로 이동"_s, u"일 맡기기"_s,
          u"이 브랜치로 PR 만들기"_s, u"---"_s, u"폴더 열기"_s, u"세션 ID 복사"_s, u"---"_s,
          u"web 프로젝트만 보기"_s, u"web 창 따로 띄워 고정"_s}},
        {"no session, claude, whatever its status",
         localRepo,
         {u"자세히 (설정·사용량·MCP·스킬)"_s, u"이 세션 터미널에서 이어서 열기"_s,
          u"이 에이전트 커밋 보기"_s, u"---"_s, u"폴더 열기"_s, u"세션 ID 복사"_s, u"---"_s,
          u"tool 프로젝트만 보기"_s, u"tool 창 따로 띄워 고정"_s}},
        {"gemini: no resume",
         menuAgent(u"a3"_s, u"gemini"_s),
         {u"자세히 (설정·사용량·MCP·스킬)"_s, u"이 브랜치로 PR 만들기"_s, u"---"_s, u"폴더 열기"_s,
          u"세션 ID 복사"_s, u"---"_s, u"web 프로젝트만 보기"_s, u"web 창 따로 띄워 고정"_s}},
        {"neither folder nor repository",
         noFolder,
         {u"자세히 (설정·사용량·MCP·스킬)"_s, u"---"_s, u"세션 ID 복사"_s, u"---"_s,
          u" 프로젝트만 보기"_s}},
    };
    view.live = {live};
    for (const auto& c : cases) {
        const Menu m = agentMenu(c.a, view, host.get());
        EXPECT_EQ(titles(m), c.titles) << c.what;
        // The agent menu adds its own folder entry, so the project entries must not bring a second
        // one.
        EXPECT_LE(titles(m).count(u"폴더 열기"_s), 1) << c.what;
    }
}

TEST_F(LocalMenusTest, AgentMenuActions) {
    const Session live = menuSession(u"a1"_s, u"web-fix"_s);
    view.live = {live};
    AgentInfo a = menuAgent(u"a1"_s, u"claude"_s, u"busy"_s);
    a.cwd = home.path();
    a.commits = 2;
    // Values set beforehand, to show that the commits entry changes the session facet and leaves
    // the other facet and the sort order alone.
    host->states[Tab::Commits].facets = {{u"session"_s, u"old"_s}, {u"state"_s, u"local"_s}};
    host->states[Tab::Commits].sort = 2;
    Menu m = agentMenu(a, view, host.get());
    // The order here matters, as the expected calls follow it. Assigning and copying are missing
    // from that list because they land in tasks and copied.
    for (const QString& t : {u"자세히 (설정·사용량·MCP·스킬)"_s, u"세션 창으로 이동"_s,
                             u"일 맡기기"_s, u"이 브랜치로 PR 만들기"_s, u"이 에이전트 커밋 보기"_s,
                             u"폴더 열기"_s, u"세션 ID 복사"_s})
        entry(m, t).action();
    // The commits tab gets its new state before it is switched to.
    EXPECT_EQ(host->calls,
              (QStringList{u"showAgent a1"_s, u"focus a1"_s,
                           u"composePR "_s + home.path() + u" acme/web feat/login login-flow"_s,
                           u"setState 4"_s, u"switchTab 4"_s, u"openFolder "_s + home.path()}));
    ASSERT_EQ(host->tasks.size(), 1);
    EXPECT_EQ(host->tasks[0].session, live);
    // The payload comes from the live session, not from the agent, so its folder is the session's
    // /w/web and not the home folder.
    EXPECT_EQ(host->tasks[0].payload, sessionPayload(live));
    // Only the session facet changes.
    EXPECT_EQ(host->states[Tab::Commits].facets,
              (QMap<QString, QString>{{u"session"_s, u"login-flow"_s}, {u"state"_s, u"local"_s}}));
    EXPECT_EQ(host->states[Tab::Commits].sort, 2);
    EXPECT_EQ(copied, QStringList{u"a1"_s});

    // Without its session the agent resumes.
    view.live.clear();
    // The agent's status is still busy. What offers a resume is that no live session has its id.
    host->calls.clear();
    entry(agentMenu(a, view, host.get()), u"이 세션 터미널에서 이어서 열기"_s).action();
    ASSERT_EQ(host->terminals.size(), 1);
    EXPECT_EQ(host->terminals[0],
              heldOnFailure(u"cd -- "_s + shq(home.path()) + u" && claude -r 'a1'"_s));
}

// ---- the session row menu

TEST_F(LocalMenusTest, SessionRowMenus) {
    // It has commits ahead and changed files, yet without an id there is no session to hand them
    // to, so both entries stay out.
    Session noId = menuSession(std::nullopt, u"web-fix"_s, u"busy"_s, u"acme/web"_s, agentDir);
    noId.ahead = 2;
    noId.dirty = 4;
    Session ahead = menuSession(u"s1"_s, u"web-fix"_s, u"busy"_s, u"acme/web"_s, agentDir);
    ahead.ahead = 3;
    // Zero changed files must hide the clean-up entry, just as a count of 1 in the next case must
    // show it.
    ahead.dirty = 0;
    Session both = ahead;
    both.dirty = 1;
    // These folder entries work without an id and are the same in all three cases.
    const QStringList tail{u"---"_s, u"폴더 열기"_s, u"VS Code로 열기"_s, u"터미널에서 git 상태"_s};
    const struct {
        const char* what;
        Session s;
        QStringList head;
        bool copy;
    } cases[] = {
        {"no id: id items off, no push or clean-up", noId, {u"(off) 일 맡기기"_s}, false},
        {"commits ahead only", ahead, {u"일 맡기기"_s, u"push 맡기기"_s}, true},
        {"ahead and changed",
         both,
         {u"일 맡기기"_s, u"push 맡기기"_s, u"변경 정리 맡기기"_s},
         true},
    };
    for (const auto& c : cases) {
        const Menu m = sessionRowMenu(c.s, view, host.get());
        const QStringList rest{c.copy ? u"세션 ID 복사"_s : u"(off) 세션 ID 복사"_s, u"---"_s,
                               u"web 프로젝트만 보기"_s, u"web 창 따로 띄워 고정"_s};
        EXPECT_EQ(titles(m), c.head + tail + rest) << c.what;
    }

    const Menu m = sessionRowMenu(both, view, host.get());
    // Run in another order than the menu shows, so the requests below are matched by what was
    // chosen and not by position.
    entry(m, u"push 맡기기"_s).action();
    entry(m, u"변경 정리 맡기기"_s).action();
    entry(m, u"일 맡기기"_s).action();
    ASSERT_EQ(host->tasks.size(), 3);
    // The push and clean-up entries are the plain assign entry with a text filled in; all else in
    // the request is the same.
    EXPECT_EQ(host->tasks[0].prefill, u"안 올린 커밋 push 해 줘"_s);
    EXPECT_EQ(host->tasks[1].prefill, u"커밋 안 한 변경 정리해서 커밋해 줘"_s);
    EXPECT_EQ(host->tasks[2].prefill, u""_s);
    for (const auto& t : host->tasks) {
        EXPECT_EQ(t.session, both);
        EXPECT_EQ(t.payload, sessionPayload(both));
        EXPECT_EQ(t.heading, sessionHeading(both));
        EXPECT_FALSE(t.done);
    }
    entry(m, u"세션 ID 복사"_s).action();
    EXPECT_EQ(copied, QStringList{u"s1"_s});
}

TEST_F(LocalMenusTest, GitStatusKeepsItsTerminalAndQuotesTheFolder) {
    const QString folder = home.path() + u"/it's here"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    Session s = menuSession(u"s1"_s, u"web-fix"_s);
    s.cwd = folder;
    entry(sessionRowMenu(s, view, host.get()), u"터미널에서 git 상태"_s).action();
    ASSERT_EQ(host->terminals.size(), 1);
    const QString line = host->terminals[0];
    // The log runs only if git status succeeds, and its errors are hidden because a branch without
    // an upstream makes @{u} fail. The semicolon before exec lets the shell take over even after a
    // failure, which keeps the terminal open.
    EXPECT_EQ(line, u"cd -- "_s + shq(folder) +
                        u" && git status -sb && git log --oneline -10 @{u}..HEAD 2>/dev/null"
                        u"; exec \"${SHELL:-/bin/sh}\""_s);
    // Inside single quotes an apostrophe is written by closing the quote, adding an escaped one
    // and opening the quote again.
    EXPECT_TRUE(line.contains(u"/it'\\''s here'"_s));

    // The folder reaches git whole, and the shell takes over at the end.
    const QString bin = home.path() + u"/bin"_s;
    QDir().mkpath(bin);
    // Both git calls reach this script, so the output has one line for each, with the folder it
    // ran in.
    test::writeFile(bin + u"/git"_s, "#!/bin/sh\necho \"git $* in $(pwd)\"\n", 0755);
    // runLine sets SHELL to /bin/true, so the final exec ends at once instead of waiting for
    // input.
    EXPECT_EQ(test::runLine(line, bin), u"git status -sb in "_s + folder +
                                            u"\ngit log --oneline -10 @{u}..HEAD in "_s + folder +
                                            u'\n');
}

TEST_F(LocalMenusTest, EditorOnlyWhenInstalledAndOnlyOnAFolder) {
    const QString folder = home.path() + u"/proj"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    Session s = menuSession(u"s1"_s, u"web-fix"_s);
    s.cwd = folder;
    // Not installed: nothing to run, nothing fails.
    entry(sessionRowMenu(s, view, host.get()), u"VS Code로 열기"_s).action();

    // Under the test's own home folder, so the editor found from here on is this script.
    const QString bin = home.path() + u"/.local/bin"_s;
    QDir().mkpath(bin);
    const QString log = home.path() + u"/code.log"_s;
    // Appends one line per argument. A second start, or a path split at a space, would therefore
    // show up as an extra line.
    test::writeFile(bin + u"/code"_s,
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.toUtf8() + "'\n", 0755);
    Session missing = s;
    missing.cwd = folder + u"/gone"_s;
    // Chosen before the good folder, so a wrong start for the missing one would have left its line
    // in the log as well.
    entry(sessionRowMenu(missing, view, host.get()), u"VS Code로 열기"_s).action();
    entry(sessionRowMenu(s, view, host.get()), u"VS Code로 열기"_s).action();
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(log); }));
    // The log exists as soon as the script opens it. Reading has to wait until the script has
    // ended, or the line might not be there yet.
    ASSERT_TRUE(test::waitChildrenEnded());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), folder + u'\n') << "only the existing folder";
}

TEST_F(LocalMenusTest, NothingOnceTheWindowIsGone) {
    const Session s = menuSession(u"s1"_s, u"web-fix"_s);
    view.live = {s};
    AgentInfo a = menuAgent(u"s1"_s);
    a.commits = 1;
    // Stands for the window's life. Deleting it clears the guard, while the fake host stays alive
    // and its lists can still be read.
    auto* window = new QObject;
    host->guard = window;
    // Built while the window lives, since a menu asked for later is empty and would leave no
    // actions to try.
    Menu all =
        sessionRowMenu(s, view, host.get()) + agentMenu(a, view, host.get()) +
        sessionMenu(std::nullopt, u"acme/web"_s, {}, u"h"_s, {}, {{s}, u"acme"_s}, host.get());
    delete window;
    // Headings and separators have no action to run. Copying the id is left out because it writes
    // to the clipboard and asks nothing of the host.
    for (const MenuEntry& e : all)
        if (e.action && e.title != u"세션 ID 복사"_s) e.action();
    // The same calls made directly, without a menu, must stay silent too.
    assignToSession(s, host.get());
    resumeAgent(menuAgent(u"a1"_s), view.harnesses, host.get());
    EXPECT_EQ(host->calls, QStringList{});
    EXPECT_TRUE(host->tasks.isEmpty());
    EXPECT_TRUE(host->terminals.isEmpty());
    EXPECT_TRUE(host->flashes.isEmpty());
    // Asked for after the window is gone, every menu is empty.
    EXPECT_TRUE(agentMenu(a, view, host.get()).isEmpty());
    EXPECT_TRUE(sessionRowMenu(s, view, host.get()).isEmpty());
    EXPECT_TRUE(sessionMenu({}, u"p"_s, {}, u"h"_s, {}, {}, host.get()).isEmpty());
    // A null host is treated like a window that has gone.
    EXPECT_TRUE(agentMenu(a, view, nullptr).isEmpty());
}

TEST_F(LocalMenusTest, EveryTextIsTranslated) {
    // Has to be in place before the first menu is built, because titles are translated when an
    // entry is made.
    test::English en;
    AgentInfo a = menuAgent(u"a1"_s);
    a.commits = 1;
    Session s = menuSession(u"s1"_s, u"web-fix"_s);
    s.ahead = 1;
    s.dirty = 1;
    // No session is live yet, so this menu holds the resume entry. With s1 live and the agent's id
    // changed to match, the next agent menu holds the entries that go to the session and assign
    // work.
    QStringList texts = test::menuTexts(agentMenu(a, view, host.get()));
    view.live = {s, menuSession(u"s2"_s, u"api"_s, u"idle"_s)};
    a.id = u"s1"_s;
    texts << test::menuTexts(agentMenu(a, view, host.get()));
    texts << test::menuTexts(sessionRowMenu(s, view, host.get()));
    // A session without an id brings in the disabled entries.
    texts << test::menuTexts(sessionRowMenu(menuSession({}, u"x"_s), view, host.get()));
    texts << test::menuTexts(
        sessionMenu({}, u"acme/web"_s, {}, u"h"_s, {}, view.sessions(), host.get()));
    // Once with live sessions and once without, because the heading differs.
    texts << test::menuTexts(sessionMenu({}, u"acme/web"_s, {}, u"h"_s, {}, {}, host.get()));
    Menu m;
    // Selected and named here, then unselected and unnamed, which covers both wordings of the
    // filter entry. The folder need not exist, as only titles are read.
    addProjectItems(m, u"acme/web"_s, u"/w"_s, {u"acme/web"_s, {}, u"acme"_s}, host.get());
    addProjectItems(m, u""_s, {}, {}, host.get());
    texts << test::menuTexts(m);
    // Adds the footer message of a resume, which appears in no menu.
    resumeAgent(menuAgent(u"a1"_s), view.harnesses, host.get());
    for (const QString& f : host->flashes)
        texts << T(f);
    // Compared with an empty list instead of a count, so a failure prints the texts that still
    // hold Hangul.
    EXPECT_EQ(test::untranslated(texts), QStringList{});
}

} // namespace
} // namespace quill
