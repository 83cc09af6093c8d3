/*
 * Runs the projects code in English and looks for Korean that is left over. The first test gathers
 * texts from summaries, chips, rows, menus and pickers into one list, then checks the whole list
 * for Hangul and a few lines word by word. The second puts project names into messages and titles
 * and checks that they come out unchanged. TempHome and English are set up before anything else,
 * because pinning a project and translating a text depend on state outside the test.
 */
#include "builders.h"
#include "fake_host.h"
#include "foundation/i18n.h"
#include "language.h"
#include "projects/counts.h"
#include "projects/pickers.h"
#include "projects/projectmenu.h"
#include "projects/projectrows.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::ago;
using test::FakeProjectsHost;
using test::item;
using test::titles;

// Everything the projects code shows, except project names, which are data.
TEST(English, EveryTextIsTranslated) {
    test::TempHome home;
    test::English en;
    FakeProjectsHost host;

    Snapshots s;
    s.feed = Feed{};
    // The second item is quiet, so the two numbers of the inbox line differ: 1 to me, 2 unread.
    s.feed->unread = {item({u"me/app"_s}), item({u"me/app"_s, u"PR"_s, {}, {}, true})};
    s.feed->sent = QList<Item>{item({u"me/app"_s, u"PR"_s, {u"open"_s, u"reply"_s}})};
    s.feed->team = {item({u"me/app"_s, u"푸시"_s, {}, ago(60), {}, true, u"ann"_s})};
    s.ops = Ops{};
    s.ops->sessions = {test::session({std::nullopt, u"/w/tool"_s, u"busy"_s, {}, 2})};
    s.ops->commits = {test::commit(u"me/app"_s, u"local"_s, ago(60))};

    // The order of the additions matters up to the seventh text: the six tabs fill 0 to 5 and the
    // agents line becomes 6, and the checks at the end read them by index.
    QStringList texts;
    for (const Tab tab : allTabs)
        texts << T(summaryText(tab, s, std::nullopt, test::now()));
    Snapshots withAgents = s;
    withAgents.agents = AgentsFile{};
    withAgents.agents->agents = {test::agent(u"me/app"_s, u"busy"_s, 5.0, 1400.0)};
    texts << T(summaryText(Tab::Agents, withAgents, std::nullopt, test::now()));

    // Each counter is above zero, so that a text which depends on one is not left out of the
    // check. The progress text is dereferenced below without a test, so it needs the pull request
    // numbers set here.
    ProjectStat full;
    full.notif = full.replies = full.openSent = full.team = full.sessions = full.busy = 1;
    full.local = full.dirty = full.commits7 = 1;
    full.tok7 = 2500000;
    full.prTotal = 3;
    full.prDone = 1;
    full.dir = u"/w/app"_s;
    for (const RowChip& c : projectChips(full))
        texts << T(c.text);
    texts << T(*projectProgressText(full));

    // One project with everything and one with nothing, so rows are built for both extremes.
    const ProjectStats stats{{u"me/app"_s, full}, {u"tool"_s, ProjectStat{}}};
    for (const RowRef& r : projectRows(stats, ProjectScope{u"me/app"_s, {}, {}, u"me"_s}, &host)) {
        texts << T(r->meta);
        for (const RowAction& a : r->actions)
            texts << T(a.title);
        texts << titles(r->menu());
    }
    for (const RowRef& r : projectRows(stats, ProjectScope{}, &host))
        for (const RowAction& a : r->actions)
            texts << T(a.title);

    texts << titles(projectMenu(stats, ProjectScope{u"me/app"_s, {}, {}, u"me"_s}, &host));
    texts << titles(
        projectMenu(stats, ProjectScope{u"me/app"_s, {}, {u"me/app"_s}, u"me"_s}, &host));
    // The same call twice: the first pins the project, the second undoes it, so both messages are
    // collected and the pin ends up as it began.
    texts << T(togglePinProject(u"me/app"_s, u"me"_s).flash)
          << T(togglePinProject(u"me/app"_s, u"me"_s).flash);

    for (const Tab tab : allTabs) {
        FilterCounts counts;
        for (const FilterDef& f : facetDefs(tab))
            counts.facets.append({f, {}});
        // These titles are added as they are, without T(), so filterMenu itself has to deliver
        // them in English.
        for (const MenuEntry& e : filterMenu(tab, TabState{}, counts, &host))
            texts << e.title;
        texts << titles(sortMenu(tab, TabState{}, &host));
        for (const FilterDef& f : flagDefs(tab)) {
            const PickerLooks p = pickerLooks(tab, TabState{{}, f.id, 0}, std::nullopt, {});
            texts << T(p.filter.title) << T(p.sort.title) << T(p.project.title);
        }
        // A facet and a flag at once, neither taken from the tab's own definitions, to reach the
        // title for a combined filter.
        texts << T(pickerLooks(tab, TabState{{{u"a"_s, u"b"_s}}, u"x"_s, 0}, {}, {}).filter.title);
    }

    // This finds a text that was not translated, but not one that was translated badly. The whole
    // lines below are there for that.
    for (const QString& t : texts)
        EXPECT_FALSE(I18n::hasHangul(t)) << t.toStdString();

    // A few whole lines, to keep the word order readable.
    EXPECT_EQ(texts[0], u"To me 1 · Unread 2"_s);
    EXPECT_EQ(texts[2], u"1 person · 1 in 7 days · 0 running"_s);
    EXPECT_EQ(texts[6], u"Agents 1 · Live 1 · Today 1K"_s);
    EXPECT_EQ(T(u"프로젝트 1개 · 누르면 그 프로젝트만 보기"_s),
              u"1 project · Click one to filter by it"_s);
    EXPECT_EQ(T(u"app 창 따로 띄워 고정"_s), u"Open app in its own window"_s);
    EXPECT_EQ(T(noFolderText(home.path() + u"/src/app"_s)), u"No such folder · ~/src/app"_s);
}

// A project's name, a folder's as often as a repository's, set into a
// message or a menu title shows as it is, whatever it holds.
TEST(English, AProjectsNameStaysWhole) {
    test::TempHome home;
    test::English en;
    FakeProjectsHost host;
    // Builds the menu for a single project called x and picks the entry by its fixed ending, so
    // the name itself plays no part in the search unless it has that ending too. If no entry fits,
    // the result is an empty string and not some other entry's title.
    const auto titleEnding = [&](const QString& x, const QString& tail) {
        const Menu m = projectMenu({{x, ProjectStat{}}}, ProjectScope{x, {}, {}, u"me"_s}, &host);
        for (const MenuEntry& e : m)
            if (e.title.endsWith(tail)) return verbatim(e.title);
        return QString();
    };
    const struct {
        const char* what;
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"pinned", [](const QString& x) { return togglePinProject(x, u"me"_s).flash; }},
        {"pin in the menu", [&](const QString& x) { return titleEnding(x, u" to the top"_s); }},
        {"own window in the menu",
         [&](const QString& x) { return titleEnding(x, u" in its own window"_s); }},
        {"the picker",
         [](const QString& x) {
             return pickerLooks(Tab::Inbox, TabState{}, x, u"me"_s).project.title;
         }},
    };
    // misread calls the builder with names of its own and must report none, so an empty list is
    // the pass.
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

} // namespace
} // namespace quill
