/*
 * Checks how a project's statistics become a row of the projects tab: its chips, progress bar,
 * weight, flags, buttons and menu. The first tests call the functions for a single statistic; the
 * fixture then runs projectRows over three projects and reads the result by key. What a row shows
 * comes from the scope given when it is built, whereas its clicks and its menu ask the host and
 * the stored pins at that moment, so several tests change these in between. Actions end up as
 * calls in the fake host, except for web pages and the editor, which are caught by a replaced URL
 * opener and a fake program.
 */
#include "builders.h"
#include "fake_host.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "projects/projectmenu.h"
#include "projects/projectrows.h"
#include "projects/tabstate.h"
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::choose;
using test::FakeProjectsHost;
using test::titles;

// Lets a table entry set just the fields it is about; the others keep their defaults.
ProjectStat stat(std::function<void(ProjectStat&)> f) {
    ProjectStat s;
    f(s);
    return s;
}

// Gives null when no row has the key. Looking rows up this way keeps the tests free of the order
// in which projectRows returns them.
RowRef rowFor(const QList<RowRef>& rows, const QString& key) {
    for (const RowRef& r : rows)
        if (r->key == key) return r;
    return nullptr;
}

QStringList chipTexts(const QList<RowChip>& chips) {
    QStringList out;
    for (const RowChip& c : chips)
        out << c.text;
    return out;
}

TEST(ProjectChips, OrderTextsAndColours) {
    struct Case {
        const char* name;
        ProjectStat s;
        QStringList want;
    } cases[] = {
        {"nothing", ProjectStat{}, {}},
        {"sessions without work", stat([](auto& s) { s.sessions = 2; }), {u"세션 2"_s}},
        {"sessions with work",
         stat([](auto& s) { s.sessions = 2, s.busy = 1; }),
         {u"세션 2 · 작업 중 1"_s}},
        {"tokens", stat([](auto& s) { s.tok7 = 1200000; }), {u"토큰 7일 1.2M"_s}},
        {"few tokens", stat([](auto& s) { s.tok7 = 999; }), {u"토큰 7일 999"_s}},
        {"every chip",
         stat([](auto& s) {
             // The numbers rise in the order of the chips, so a chip that reads the wrong field or
             // stands in the wrong place shows up. Sessions and busy share one chip, and 4400
             // tokens shorten to "4K" without a decimal, while 1200000 above keeps one as "1.2M".
             s.notif = 1, s.replies = 2, s.openSent = 3, s.team = 4, s.sessions = 5, s.busy = 5,
             s.local = 6, s.dirty = 7, s.commits7 = 8, s.tok7 = 4400;
         }),
         {u"알림 1"_s, u"답 옴 2"_s, u"열린 내 글 3"_s, u"팀원 24시간 4"_s, u"세션 5 · 작업 중 5"_s,
          u"안 올린 커밋 6"_s, u"변경 7"_s, u"AI 커밋 7일 8"_s, u"토큰 7일 4K"_s}},
        {"counts are not grouped", stat([](auto& s) { s.notif = 12345; }), {u"알림 12345"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chipTexts(projectChips(c.s)), c.want) << c.name;

    // Index 5 is the "every chip" case, so a new case has to go after it or this number must
    // change.
    const QList<RowChip> all = projectChips(cases[5].s);
    const SysColor colours[] = {SysColor::Blue,   SysColor::Blue,   SysColor::Green,
                                SysColor::Teal,   SysColor::Green,  SysColor::Orange,
                                SysColor::Orange, SysColor::Indigo, SysColor::Purple};
    // Stops the test before the loop reads past a shorter list.
    ASSERT_EQ(all.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(all[i].color, Tint(colours[i])) << i;
}

TEST(ProjectProgress, SegmentsOfTheUsersPullRequests) {
    // One of four is done and one has a reply, giving 0.25 each; the remaining 4 - 1 - 1 = 2 fill
    // 0.5. Quarters are exact in binary, so the fractions can be compared with ==.
    const ProjectStat s = stat([](auto& s) { s.prTotal = 4, s.prDone = 1, s.prReply = 1; });
    const QList<RowSegment> p = projectProgress(s);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].fraction, 0.25);
    EXPECT_EQ(p[0].color, Tint(SysColor::Purple));
    EXPECT_EQ(p[1].fraction, 0.25);
    EXPECT_EQ(p[1].color, Tint(SysColor::Blue));
    EXPECT_EQ(p[2].fraction, 0.5);
    EXPECT_EQ(p[2].color, Tint(SysColor::Green, 0.55));
    // The text counts the finished ones alone; the one with a reply is not among them.
    EXPECT_EQ(projectProgressText(s), u"내 PR·이슈 1/4 마무리"_s);

    // A total of zero gives no segments and no text, so there is no division by zero and no "0/0".
    EXPECT_TRUE(projectProgress(ProjectStat{}).isEmpty());
    EXPECT_EQ(projectProgressText(ProjectStat{}), std::nullopt);
}

TEST(ProjectWeight, WeightAndAttention) {
    // Two open posts and one change weigh 2 + 1 = 3, as much as a single reply. In the first case
    // open posts and changes bring 3 + 4 = 7 of the 14, and the notification and the two local
    // commits the other 7. Weight alone does not ask for attention: both cases of weight 3 differ
    // in it.
    struct Case {
        const char* name;
        ProjectStat s;
        qint64 weight;
        bool attention;
    } cases[] = {
        {"all five", stat([](auto& s) {
             s.notif = 1, s.replies = 0, s.local = 2, s.openSent = 3, s.dirty = 4;
         }),
         14, true},
        {"open posts and changes only", stat([](auto& s) { s.openSent = 2, s.dirty = 1; }), 3,
         false},
        {"a reply", stat([](auto& s) { s.replies = 1; }), 3, true},
        {"team and sessions weigh nothing", stat([](auto& s) { s.team = 5, s.sessions = 2; }), 0,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(projectWeight(c.s), c.weight) << c.name;
        EXPECT_EQ(projectNeedsAttention(c.s), c.attention) << c.name;
    }
}

class ProjectRows : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the host and the statistics and outlasts them.
    test::TempHome home;
    FakeProjectsHost host;
    // One project of the user "me", one of another owner and one plain folder name without an
    // owner. The rows and menus differ along these lines.
    ProjectStats stats{
        {u"me/app"_s, stat([](auto& s) {
             // These are the numbers of the "all five" weight case, so this row weighs 14 as well.
             s.notif = 1, s.local = 2, s.openSent = 3, s.dirty = 4, s.prTotal = 2, s.prDone = 1;
             s.latest = test::now();
             s.dir = u"/home/me/app"_s;
         })},
        {u"Org/Lib"_s, stat([](auto& s) { s.openSent = 1; })},
        {u"tool"_s, stat([](auto& s) {
             s.sessions = 1;
             s.dir = u"/w/tool"_s;
         })},
    };
};

TEST_F(ProjectRows, OneRowPerProject) {
    // The selection, the window's own project, the pins and the user name. Here one project is
    // selected and a different one pinned, so the two marks cannot be mixed up.
    const ProjectScope scope{u"me/app"_s, std::nullopt, {u"Org/Lib"_s}, u"me"_s};
    const QList<RowRef> rows = projectRows(stats, scope, &host);
    ASSERT_EQ(rows.size(), 3);

    const RowRef app = rowFor(rows, u"p:me/app"_s);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->project, u"me/app"_s);
    // The title drops the user's own name, while the line below it keeps the full one.
    EXPECT_EQ(app->title, u"app"_s);
    EXPECT_EQ(app->meta, u"me/app"_s);
    const auto* letter = std::get_if<Leading::Letter>(&app->leading.value);
    ASSERT_TRUE(letter);
    // The letter comes from the short title: "me/app" gives "A" and not "M".
    EXPECT_EQ(letter->text, u"A"_s);
    EXPECT_EQ(letter->color, Tint(projectColor(u"me/app"_s)));
    EXPECT_EQ(app->date, test::now());
    EXPECT_EQ(app->weight, 14);
    // "attention" follows from the statistics and "pinned" from the scope. This project has the
    // first, "Org/Lib" just the second, as a single open post does not ask for attention.
    EXPECT_EQ(app->flags, (QSet<QString>{u"attention"_s}));
    EXPECT_TRUE(app->selected);
    EXPECT_FALSE(app->showProject);
    EXPECT_FALSE(app->unread);
    EXPECT_EQ(app->progressText, u"내 PR·이슈 1/2 마무리"_s);
    EXPECT_TRUE(app->facets.isEmpty());
    EXPECT_TRUE(app->children.isEmpty());

    const RowRef lib = rowFor(rows, u"p:Org/Lib"_s);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->title, u"Org/Lib"_s);
    // The search text is in lower case, while the title keeps its capitals.
    EXPECT_EQ(lib->haystack, u"org/lib"_s);
    EXPECT_EQ(lib->flags, (QSet<QString>{u"pinned"_s}));
    EXPECT_FALSE(lib->selected);
    EXPECT_EQ(lib->date, std::nullopt);

    // A project known only from a local session.
    const RowRef tool = rowFor(rows, u"p:tool"_s);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->title, u"tool"_s);
    EXPECT_EQ(tool->meta, u"로컬 폴더"_s);
    EXPECT_EQ(std::get<Leading::Letter>(tool->leading.value).text, u"T"_s);
    EXPECT_TRUE(tool->progress.isEmpty());
    EXPECT_EQ(tool->progressText, std::nullopt);
}

TEST_F(ProjectRows, PillsAndClicks) {
    const ProjectScope scope{u"me/app"_s, std::nullopt, {u"Org/Lib"_s}, u"me"_s};
    const QList<RowRef> rows = projectRows(stats, scope, &host);
    struct Case {
        QString key;
        QString pin, pinSymbol, select, selectSymbol;
    } cases[] = {
        {u"p:me/app"_s, u"고정하기"_s, u"pin"_s, u"해제"_s, u"xmark"_s},
        {u"p:Org/Lib"_s, u"고정 해제"_s, u"pin.slash"_s, u"선택"_s,
         u"line.3.horizontal.decrease"_s},
    };
    for (const Case& c : cases) {
        const RowRef r = rowFor(rows, c.key);
        // The order is fixed: the pin button first, the selection button second. The clicks
        // further down rely on these positions.
        ASSERT_EQ(r->actions.size(), 2);
        EXPECT_EQ(r->actions[0].title, c.pin);
        EXPECT_EQ(r->actions[0].symbol, c.pinSymbol);
        EXPECT_EQ(r->actions[1].title, c.select);
        EXPECT_EQ(r->actions[1].symbol, c.selectSymbol);
    }

    // The selection is read at the click: the selected card clears it, another selects itself.
    host.current = u"me/app"_s;
    rowFor(rows, u"p:me/app"_s)->open(nullptr, nullptr);
    rowFor(rows, u"p:Org/Lib"_s)->open(nullptr, nullptr);
    // The row was built when "Org/Lib" was not selected, so its button still reads "선택". With the
    // host's selection changed, the same button now clears it.
    host.current = u"Org/Lib"_s;
    rowFor(rows, u"p:Org/Lib"_s)->actions[1].run(nullptr);
    rowFor(rows, u"p:Org/Lib"_s)->actions[0].run(nullptr);
    EXPECT_EQ(host.calls, (QStringList{u"selectProject -"_s, u"selectProject Org/Lib"_s,
                                       u"selectProject -"_s, u"togglePinProject Org/Lib"_s}));
}

TEST_F(ProjectRows, RowMenuOfARepositoryInThePrimaryWindow) {
    // The pin is stored and the selection set in the host, while the scope below has neither. The
    // menu can offer to unpin and to deselect only by reading both itself.
    defaults().set(u"pinnedProjects"_s, QJsonArray{u"me/app"_s});
    host.current = u"me/app"_s;
    const QList<RowRef> rows =
        projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &host);
    // The menu reads the selection and the pins when it opens.
    const Menu m = rowFor(rows, u"p:me/app"_s)->menu();
    EXPECT_EQ(titles(m),
              (QStringList{u"프로젝트 선택 해제"_s, u"목록 위 고정 해제"_s, u"열린 PR·이슈 보기"_s,
                           u"이 저장소에 팀원 초대"_s, u"이 프로젝트 창 따로 띄워 고정"_s, u"---"_s,
                           u"알림 보기"_s, u"보낸 것 보기"_s, u"팀 보기"_s, u"에이전트 보기"_s,
                           u"커밋 보기"_s, u"---"_s, u"GitHub 열기"_s, u"폴더 열기"_s,
                           u"VS Code로 열기"_s, u"> AI에 일 맡기기"_s}));

    ASSERT_TRUE(choose(m, u"프로젝트 선택 해제"_s));
    ASSERT_TRUE(choose(m, u"목록 위 고정 해제"_s));
    ASSERT_TRUE(choose(m, u"열린 PR·이슈 보기"_s));
    ASSERT_TRUE(choose(m, u"이 저장소에 팀원 초대"_s));
    ASSERT_TRUE(choose(m, u"이 프로젝트 창 따로 띄워 고정"_s));
    // Opening another tab from this menu also makes the project the stored selection, which is
    // checked below. That happens without a selectProject call in the host's list.
    ASSERT_TRUE(choose(m, u"에이전트 보기"_s));
    // In "inviteForm - me/app" the "-" stands for the missing first argument; the repository is
    // the second.
    EXPECT_EQ(host.calls, (QStringList{u"selectProject -"_s, u"togglePinProject me/app"_s,
                                       u"showOpenThreads me/app"_s, u"inviteForm - me/app"_s,
                                       u"openProjectWindow me/app"_s, u"switchTab 3"_s}));
    EXPECT_EQ(storedProject(), u"me/app"_s);

    // The hand-off submenu for the project.
    ASSERT_TRUE(titles(m, test::Marks::Plain).contains(u"AI에 일 맡기기"_s));
    // The title is looked up without its "> " mark. The check above makes sure there is an entry
    // to refer to.
    const MenuEntry& ai = test::entry(m, u"AI에 일 맡기기"_s);
    EXPECT_TRUE(ai.isSubmenu);
    EXPECT_EQ(ai.symbol, u"sparkles"_s);
    EXPECT_EQ(titles(ai.submenu), QStringList{u"새 세션으로 (터미널)"_s});
    // The submenu is requested from the host while the row's menu is being built, once per menu,
    // so a single call is recorded by now.
    ASSERT_EQ(host.sessionMenus.size(), 1);
    const auto& call = host.sessionMenus[0];
    EXPECT_EQ(call.dir, u"/home/me/app"_s);
    EXPECT_EQ(call.project, u"me/app"_s);
    EXPECT_EQ(call.heading, u"프로젝트 · app"_s);
    // With a folder known, "url" holds its path and not a web address.
    EXPECT_EQ(call.payload, (QJsonObject{{u"kind"_s, u"작업"_s},
                                         {u"repo"_s, u"me/app"_s},
                                         {u"url"_s, u"/home/me/app"_s},
                                         {u"title"_s, u"app"_s}}));
}

TEST_F(ProjectRows, RowMenuOfALocalFolderInAProjectWindow) {
    // The same project is given as selection and as the window's own, which is what makes this a
    // project window.
    const Opt<QString> fixed = u"me/app"_s;
    host.current = fixed;
    const QList<RowRef> rows = projectRows(stats, ProjectScope{fixed, fixed, {}, u"me"_s}, &host);
    const Menu m = rowFor(rows, u"p:tool"_s)->menu();
    // A name without an owner has no entries for pull requests, invitations or GitHub. The entry
    // for a separate window is missing as well.
    EXPECT_EQ(titles(m),
              (QStringList{u"이 프로젝트만 보기"_s, u"목록 위에 고정"_s, u"---"_s, u"알림 보기"_s,
                           u"보낸 것 보기"_s, u"팀 보기"_s, u"에이전트 보기"_s, u"커밋 보기"_s,
                           u"---"_s, u"폴더 열기"_s, u"VS Code로 열기"_s, u"> AI에 일 맡기기"_s}));
    // The tab items switch tabs without touching the global selection.
    ASSERT_TRUE(choose(m, u"커밋 보기"_s));
    EXPECT_EQ(host.calls, QStringList{u"switchTab 4"_s});
    // In a project window the tab entries leave the stored selection alone, unlike in the primary
    // window above, where the same kind of entry sets it.
    EXPECT_EQ(storedProject(), std::nullopt);

    // Without a folder the payload names the project instead.
    const Menu noDir = rowFor(rows, u"p:Org/Lib"_s)->menu();
    EXPECT_FALSE(titles(noDir, test::Marks::Plain).contains(u"폴더 열기"_s));
    // The host keeps the calls of both menus opened here, so the last one belongs to "Org/Lib".
    EXPECT_EQ(host.sessionMenus.last().payload.value(u"url"_s).toString(), u"Org/Lib"_s);
    EXPECT_EQ(host.sessionMenus.last().dir, std::nullopt);
    EXPECT_EQ(host.sessionMenus.last().heading, u"프로젝트 · Org/Lib"_s);
}

TEST_F(ProjectRows, RowMenuTitlesAreTranslated) {
    // English stays on until the menu has been opened, since its titles are made at that point and
    // not with the row.
    I18n::reset(true, std::nullopt);
    const QList<RowRef> rows =
        projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &host);
    const QStringList t = titles(rowFor(rows, u"p:me/app"_s)->menu());
    I18n::reset(false, std::nullopt);
    // The range covers the Hangul syllables. The fixture's project names are in Latin letters, so
    // a match can only be a label left in Korean.
    EXPECT_FALSE(t.join(u'|').contains(QRegularExpression(u"[가-힣]"_s)))
        << t.join(u" | ").toStdString();
}

TEST_F(ProjectRows, GitHubPage) {
    QList<QUrl> opened;
    // The opener is global and holds a reference to the local list, so it has to be taken out
    // again before the test ends. It answers true as if the page had opened.
    setUrlOpener([&opened](const QUrl& u, const std::function<void(bool)>& answer) {
        opened << u;
        answer(true);
    });
    // The space makes this no valid repository name. Its menu still has the GitHub entry, but
    // choosing it opens nothing, so one address is expected in the end.
    stats.insert(u"o/bad name"_s, ProjectStat{});
    const QList<RowRef> rows =
        projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &host);
    ASSERT_TRUE(choose(rowFor(rows, u"p:me/app"_s)->menu(), u"GitHub 열기"_s));
    ASSERT_TRUE(choose(rowFor(rows, u"p:o/bad name"_s)->menu(), u"GitHub 열기"_s));
    setUrlOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://github.com/me/app"_s)});
}

TEST_F(ProjectRows, FoldersOpenOnlyWhenTheyExist) {
    const QString dir = home.path() + u"/src/app"_s;
    QDir().mkpath(dir);
    // It exists and may be executed, so a check for mere existence would let it through and hand a
    // program to the opener.
    test::writeFile(home.path() + u"/src/run.sh"_s, "#!/bin/sh\n", 0755);
    struct Case {
        const char* name;
        QString dir;
        bool opens;
    } cases[] = {
        {"an existing folder", dir, true},
        {"a trailing slash", dir + u'/', true},
        {"a script", home.path() + u"/src/run.sh"_s, false},
        {"a missing folder", home.path() + u"/src/gone"_s, false},
        {"a relative path", u"src/app"_s, false},
        {"an empty path", u""_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openableFolder(c.dir), c.opens) << c.name;
        // Each case compares the complete list of calls, so those of the case before have to go.
        host.calls.clear();
        // The rows are built anew below, after the folder is changed. An empty path still counts
        // as a folder that is set: the menu has its entry and reports it as missing, whereas a
        // project without a folder has no such entry.
        stats[u"me/app"_s].dir = c.dir;
        const QList<RowRef> rows =
            projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &host);
        ASSERT_TRUE(choose(rowFor(rows, u"p:me/app"_s)->menu(), u"폴더 열기"_s)) << c.name;
        // What is not opened is said, by the name the folder messages use.
        EXPECT_EQ(host.calls, QStringList{c.opens ? u"openFolder "_s + c.dir
                                                  : u"flash 폴더가 없음 · "_s + tilde(c.dir)})
            << c.name;
        // The editor follows the same rule as the file manager, so a script or a relative path
        // gives no call even though a program is there.
        EXPECT_EQ(editorCall(c.dir, u"/usr/bin/code"_s).has_value(), c.opens) << c.name;
    }
    EXPECT_EQ(editorCall(dir, u"/usr/bin/code"_s), (ProgramCall{u"/usr/bin/code"_s, {dir}}));
    // A valid folder is not enough: without an editor there is no call either.
    EXPECT_EQ(editorCall(dir, std::nullopt), std::nullopt);
}

TEST_F(ProjectRows, EditorGetsTheFolderAsItsOnlyArgument) {
    // The space would show a path that was split on its way to the program: the log would then
    // have two lines.
    const QString dir = home.path() + u"/src/my app"_s;
    QDir().mkpath(dir);
    const QString log = home.path() + u"/code.log"_s;
    stats[u"me/app"_s].dir = dir;
    const QList<RowRef> rows =
        projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &host);

    // Not installed: nothing runs (on a machine without a system-wide one).
    if (!findBin(u"code"_s)) {
        ASSERT_TRUE(choose(rowFor(rows, u"p:me/app"_s)->menu(), u"VS Code로 열기"_s));
    }

    // The fake editor writes its arguments and then its process id, so the
    // test can wait for it to end.
    QDir().mkpath(home.path() + u"/.local/bin"_s);
    // The arguments go to the log, one per line, and the process id to a second file after that.
    // Once the second file has content, the log is complete. The mode 0755 is needed for the file
    // to run as a program.
    test::writeFile(home.path() + u"/.local/bin/code"_s,
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                        log.toUtf8() + "\"\necho $$ > \"" + log.toUtf8() + ".pid\"\n",
                    0755);
    ASSERT_TRUE(choose(rowFor(rows, u"p:me/app"_s)->menu(), u"VS Code로 열기"_s));
    // A file that does not exist yet has size 0, so this waits for both its creation and its
    // content.
    ASSERT_TRUE(test::waitFor([&] { return QFile(log + u".pid"_s).size() > 0; }));
    QFile pid(log + u".pid"_s);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // The entry below /proc stays until the parent has collected the ended process, so its
    // disappearance shows that the child was reaped.
    const QString proc = u"/proc/"_s + QString::fromUtf8(pid.readAll()).trimmed();
    // Once it is reaped its process object is only waiting to be deleted.
    EXPECT_TRUE(test::waitFor([&] { return !QFileInfo::exists(proc); }));
    // No event loop runs in the test body, so deletions put off with deleteLater are carried out
    // by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One line with the whole path proves both that the space did not split it and that no other
    // argument was passed.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), dir + u'\n');
}

TEST_F(ProjectRows, NothingOnceTheWindowIsGone) {
    FakeProjectsHost gone;
    const QList<RowRef> rows =
        projectRows(stats, ProjectScope{std::nullopt, std::nullopt, {}, u"me"_s}, &gone);
    gone.window.reset();
    const RowRef r = rowFor(rows, u"p:me/app"_s);
    // The menu comes back empty, not filled with entries that do nothing, and the host is not
    // asked for a session menu either.
    EXPECT_TRUE(r->menu().isEmpty());
    r->open(nullptr, nullptr);
    // Without a button the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(r->actions.isEmpty());
    for (const RowAction& a : r->actions)
        a.run(nullptr);
    EXPECT_EQ(gone.calls, QStringList());
    EXPECT_TRUE(gone.sessionMenus.isEmpty());
}

} // namespace
} // namespace quill
