#include "browserstandin.h"
#include "feed/rows.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "menus.h"
#include "projects/counts.h"
#include "projects/projectmenu.h"
#include "sheets.h"
#include "widget/chrome.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::probe;
using test::WidgetTest;

// A window on the record fixtures: feed, sessions and commits, and agents.
class ProjectsWidgetTest : public WidgetTest {
protected:
    // The session and agent files have to be in place before the window is made, so that its first
    // read finds them.
    void SetUp() override {
        WidgetTest::SetUp();
        QFile::copy(test::fixture(u"records/ops_full.json"_s), opsPath);
        QFile::copy(test::fixture(u"records/agents_full.json"_s), agentsPath);
        w = new Widget();
        w->show();
        test::settle();
    }
    // Switches the tab and renders it, so the header takes up whatever state was stored before the
    // call.
    void show(Tab tab) {
        w->switchTab(tab);
        w->render(false);
    }
    Widget* w = nullptr;
};

// What the header shows after a change of the filter state: the reset
// button and the filter picker's title follow the stored state and the
// search text.
TEST_F(ProjectsWidgetTest, ResetButtonAndFilterTitleFollowTheState) {
    struct Case {
        const char* name;
        Tab tab;
        // Runs before the tab is shown; the header is then expected to follow from the stored
        // state alone.
        std::function<void(Widget*)> change;
        bool reset;
        QString filterTitle;
    };
    const QList<Case> cases{
        {"the inbox as installed", Tab::Inbox, [](Widget*) {}, false, u"필터"_s},
        {"the inbox with every item", Tab::Inbox,
         [](Widget* x) {
             // The inbox comes with a flag set. Taking it off lists more items, yet it is a
             // departure from the default, so it counts as one filter and the title ends in 1.
             TabState s = x->state(Tab::Inbox);
             s.flag.reset();
             x->setState(s, Tab::Inbox);
         },
         true, u"필터 1"_s},
        {"blanks typed into the search", Tab::Sent,
         [](Widget* x) { probe(x).search()->setStringValue(u"   "_s); }, true, u"필터"_s},
        {"a facet on the sent tab", Tab::Sent,
         [](Widget* x) {
             // A single facet is named in the title by its value instead of being counted.
             TabState s = x->state(Tab::Sent);
             s.facets[u"kind"_s] = u"PR"_s;
             x->setState(s, Tab::Sent);
         },
         true, u"PR"_s},
        {"a selected project counts on the team tab", Tab::Team,
         [](Widget*) { defaults().set(u"project"_s, u"team/app"_s); }, true, u"필터"_s},
        {"but not on the projects tab", Tab::Projects,
         [](Widget*) { defaults().set(u"project"_s, u"team/app"_s); }, false, u"필터"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(w);
        show(c.tab);
        EXPECT_EQ(probe(w).resetBtn()->isVisible(), c.reset);
        EXPECT_EQ(probe(w).filterBtn()->title(), c.filterTitle);
        // Checked here and also the cleanup for the next case. The last case matters most: the
        // projects tab hides the button although a project is stored, and the reset must still
        // remove it.
        w->resetFilters();
        EXPECT_FALSE(probe(w).resetBtn()->isVisible());
        EXPECT_FALSE(defaults().has(u"project"_s));
    }
}

// A search that finds nothing shows the reset button, its whole title
// shown at the widths the window takes, in each language.
TEST_F(ProjectsWidgetTest, ResetButtonShowsItsWholeTitle) {
    // Korean again for the cases after this one, however it ends.
    struct Korean {
        ~Korean() { I18n::reset(false, std::nullopt); }
    } korean;
    for (const bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        // The window was built before the language changed, so its look is applied again.
        w->applyLook();
        for (const double width : {448.0, 568.0}) {
            w->setPref(u"width"_s, width);
            w->applyFrame(false);
            probe(w).search()->setStringValue(u"zzz"_s);
            show(Tab::Inbox);
            TextButton* b = probe(w).resetBtn();
            ASSERT_TRUE(b->isVisible());
            // A label as large as its button, showing one line equal to the full title, is neither
            // cut off, shortened nor wrapped.
            EXPECT_EQ(b->label()->geometry(), b->rect()) << width;
            EXPECT_EQ(b->label()->shownLines(), QStringList{T(u"필터 해제"_s)}) << width;
        }
    }
}

TEST_F(ProjectsWidgetTest, ResetKeepsTheSortAndRestoresTheDefaultFlag) {
    show(Tab::Inbox);
    // The three values are facets, flag and sort. From a person facet, no flag and sort 2, the
    // reset drops the facet, brings back the flag "mine" and leaves the 2.
    w->setState(TabState{{{u"who"_s, u"jun"_s}}, std::nullopt, 2}, Tab::Inbox);
    w->resetFilters();
    EXPECT_EQ(w->state(Tab::Inbox), (TabState{{}, u"mine"_s, 2}));
    EXPECT_EQ(probe(w).sortBtn()->title(), u"프로젝트별"_s);
}

TEST_F(ProjectsWidgetTest, AProjectWindowKeepsItsProject) {
    Widget* p = w->openProjectWindow(u"team/web"_s, true);
    // Selecting in a project window changes neither its own project nor the stored one, and its
    // fixed project does not count as a filter.
    p->selectProject(u"team/app"_s);
    EXPECT_EQ(p->project(), u"team/web"_s);
    EXPECT_FALSE(defaults().has(u"project"_s));
    EXPECT_FALSE(p->isFiltered(Tab::Inbox));
    p->resetFilters();
    EXPECT_EQ(p->project(), u"team/web"_s);
    // The project picker's menu of a project window ends with the projects.
    const Menu m = *p->projectMenu();
    ASSERT_FALSE(m.isEmpty());
    // In the primary window the last entry offers a window for the selected project; a project
    // window must not offer that.
    EXPECT_FALSE(m.last().title.endsWith(u" 창 따로 띄워 고정"_s));
    EXPECT_EQ(T(probe(p).projectBtn()->title()), u"team/web"_s);
}

// A project window closed while a browser's answer was on its way leaves
// the word to the primary window.
TEST_F(ProjectsWidgetTest, AClosedProjectWindowsLateFailureIsSaidInThePrimary) {
    const QString url = u"https://github.com/team/web/pull/1287"_s;
    // Holds the browser's answer back, so the window can be closed between the request and its
    // result.
    test::HeldOpener opener;
    Widget* p = w->openProjectWindow(u"team/web"_s, false);
    openWebFrom(p, url);
    ASSERT_TRUE(opener.waiting());
    // Turns null when the window is deleted, which proves that the answer below arrives after the
    // window has gone.
    QPointer<Widget> gone(p);
    p->closeWindow();
    test::flushDeletes();
    ASSERT_FALSE(gone);
    opener.answer(false);
    EXPECT_TRUE(test::waitFor([&] {
        return probe(w).footer()->text() == T(webOpenFailedText(url));
    })) << probe(w).footer()->text().toStdString();
}

TEST_F(ProjectsWidgetTest, ThePrimaryWindowSelectsAndOffersItsOwnWindow) {
    w->selectProject(u"team/app"_s);
    EXPECT_EQ(defaults().string(u"project"_s), u"team/app"_s);
    EXPECT_TRUE(probe(w).projectBtn()->active());
    // With a project selected the menu ends with an entry that opens it in a window of its own.
    // Its action adds a second window and records the project in the stored list.
    const Menu m = *w->projectMenu();
    ASSERT_GE(m.size(), 2);
    EXPECT_EQ(m.last().title, u"team/app 창 따로 띄워 고정"_s);
    m.last().action();
    ASSERT_EQ(windows().size(), 2);
    EXPECT_EQ(windows()[1]->fixedProject, u"team/app"_s);
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{u"team/app"_s});
}

TEST_F(ProjectsWidgetTest, CountsFollowTheProjectWhileTheTrayCountsEverything) {
    const TabCounts all = tabCounts(w->snapshots(), std::nullopt);
    w->selectProject(u"team/web"_s);
    const TabCounts scoped = tabCounts(w->snapshots(), u"team/web"_s);
    // If the fixture gave equal counts for one project and for all, the checks below could not
    // tell which of them the tab bar shows.
    ASSERT_NE(all.counts, scoped.counts);
    EXPECT_EQ(probe(w).tabBar()->counts, scoped.counts);
    EXPECT_EQ(probe(w).tabBar()->alerts, scoped.alerts);
    EXPECT_EQ(probe(w).summary()->text(), summaryText(Tab::Inbox, w->snapshots(), u"team/web"_s,
                                                      QDateTime::currentDateTimeUtc()));
}

TEST_F(ProjectsWidgetTest, PinningSaysSoAndLeadsTheMenu) {
    w->togglePinProject(u"team/web"_s);
    EXPECT_EQ(pinnedProjects(), QStringList{u"team/web"_s});
    EXPECT_EQ(probe(w).footer()->text(), u"team/web 고정 · 프로젝트 탭과 고르기 메뉴 맨 위"_s);
    const QStringList t = test::titles(*w->projectMenu(), test::Marks::Plain);
    // Entries 2 and 3 are read next: the heading of the pinned projects and the one just pinned.
    ASSERT_GE(t.size(), 4);
    EXPECT_EQ(t[2], u"고정한 프로젝트"_s);
    EXPECT_EQ(t[3], u"team/web"_s);
    // The same call takes the pin off again, with a footer text of its own.
    w->togglePinProject(u"team/web"_s);
    EXPECT_TRUE(pinnedProjects().isEmpty());
    EXPECT_EQ(probe(w).footer()->text(), u"team/web 고정 해제"_s);
}

// The projects tab's rows and the filter menu count over the same projects.
TEST_F(ProjectsWidgetTest, ProjectRowsAndTheirCount) {
    OtherRows o;
    w->fillProjectRows(o);
    // fillProjectRows supplies a function, and the rows are built when it is called.
    ASSERT_TRUE(o.projects);
    const QList<RowRef> rows = o.projects();
    EXPECT_FALSE(rows.isEmpty());
    show(Tab::Projects);
    const Menu m = *w->filterMenu();
    ASSERT_GE(m.size(), 2);
    // The title is the word, two spaces and the number, so five rows would give "전체  5".
    EXPECT_EQ(m[1].title, u"전체  "_s + QString::number(rows.size()));
}

TEST_F(ProjectsWidgetTest, FilterAndSortChoicesAreStoredAndShown) {
    show(Tab::Sent);
    Menu m = *w->filterMenu();
    // Compared by its beginning, since a filter title can end with a count.
    auto reply = std::find_if(m.begin(), m.end(),
                              [](const MenuEntry& e) { return e.title.startsWith(u"답 온 것"_s); });
    ASSERT_NE(reply, m.end());
    reply->action();
    EXPECT_EQ(w->state(Tab::Sent).flag, u"reply"_s);
    EXPECT_EQ(probe(w).filterBtn()->title(), u"답 온 것"_s);
    m = *w->sortMenu();
    ASSERT_EQ(m.size(), 3);
    // The place in the menu is the value stored: the second entry gives sort 1.
    m[1].action();
    EXPECT_EQ(w->state(Tab::Sent).sort, 1);
    EXPECT_EQ(probe(w).sortBtn()->title(), u"오래된순"_s);
}

// The team forms open through the window, with the window's feed.
class TeamWidgetTest : public ProjectsWidgetTest {};

TEST_F(TeamWidgetTest, TheProfileReadsOnceAndThenFromTheCache) {
    tools.answer(u"gh"_s, R"({"login":"jun","name":"Jun"})");
    w->showProfile(u"jun"_s);
    // The first profile has to wait for gh, a child process, before its sheet can open.
    ASSERT_TRUE(test::waitFor([] { return qobject_cast<InfoSheet*>(Sheet::current()); }));
    EXPECT_EQ(tools.argLines(u"gh"_s), QStringList{u"api users/jun"_s});
    EXPECT_TRUE(w->profiles().contains(u"jun"_s));
    // The first sheet must be closed and deleted, or the check after the second call would find it
    // and pass.
    Sheet::current()->close(CloseReason::Dismissed);
    test::flushDeletes();
    w->showProfile(u"jun"_s);
    // No waiting this time: with the profile cached the sheet opens within the call, and gh has
    // still run once.
    EXPECT_TRUE(qobject_cast<InfoSheet*>(Sheet::current()));
    EXPECT_EQ(tools.argLines(u"gh"_s).size(), 1);
}

TEST_F(TeamWidgetTest, FormsOpenOverTheWindow) {
    struct Case {
        const char* name;
        std::function<void(Widget*)> open;
        bool opens;
    };
    // GitHub logins have no dots, so that one opens no form. The underscore is how
    // enterprise-managed logins end in their short code, so that one must be let through.
    const QList<Case> cases{
        {"invitation", [](Widget* x) { x->inviteForm(u"newbie"_s, std::nullopt); }, true},
        {"invitation for an invalid login",
         [](Widget* x) { x->inviteForm(u"bad.login"_s, std::nullopt); }, false},
        {"invitation for an enterprise-managed login",
         [](Widget* x) { x->inviteForm(u"mona_acme"_s, std::nullopt); }, true},
        {"permission", [](Widget* x) { x->permForm(u"jun"_s); }, true},
        {"removal", [](Widget* x) { x->removeForm(u"jun"_s); }, true},
        {"invitation cancel", [](Widget* x) { x->cancelInviteForm(u"guest"_s); }, true},
        {"branch", [](Widget* x) { x->branchForm(u"jun"_s); }, true},
        {"assignment", [](Widget* x) { x->assignForm(u"jun"_s, std::nullopt); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(w);
        EXPECT_EQ(qobject_cast<FormSheet*>(Sheet::current()) != nullptr, c.opens);
        // A sheet left open would be taken for the next case's, which shows most in the case that
        // expects none.
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(TeamWidgetTest, WithoutAdministeredRepositoriesTheInvitationWarns) {
    // An empty list, not a missing one: the repositories are known and there are none.
    probe(w).feed()->admin_repos = QList<QString>{};
    w->inviteForm(u"newbie"_s, std::nullopt);
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_FALSE(probe(w).footer()->text().isEmpty());
    // Besides the warning in the footer, the refused invitation starts one team run, which can
    // bring a newer list.
    EXPECT_TRUE(test::waitFor([this] { return tools.count(u"brindlet.py team"_s) == 1; }));
}

TEST_F(TeamWidgetTest, AssignMenuOnlyForGitHubAddresses) {
    // An address on another host gives no entry at all; one on GitHub gives an entry whose submenu
    // has something to choose from.
    EXPECT_FALSE(w->assignMenu(u"https://example.com/team/app/issues/1"_s, u"x"_s));
    const Opt<MenuEntry> e = w->assignMenu(u"https://github.com/team/app/issues/1"_s, u"x"_s);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->submenu.isEmpty());
}

} // namespace
} // namespace quill
