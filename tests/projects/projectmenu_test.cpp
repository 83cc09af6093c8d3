/*
 * Checks the menu that chooses a project, the order of its entries and the stored list of pins.
 * projectMenu takes statistics for the projects and a ProjectScope with the selection, the
 * window's own project, the pins and the user name; its actions report to the fake host. The order
 * by latest activity comes from recentProjects, which is also tested by itself. pinnedProjects
 * reads the list that togglePinProject writes, so those tests depend on the order of their calls.
 */
#include "builders.h"
#include "fake_host.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "projects/projectmenu.h"
#include "support.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::choose;
using test::FakeProjectsHost;
using test::now;
using test::titles;

// A larger number means an older project: dated(9000) comes after dated(10) in the menu.
ProjectStat dated(qint64 secsAgo) {
    ProjectStat s;
    s.latest = now().addSecs(-secsAgo);
    return s;
}

// Three dated projects and two without any date.
ProjectStats sample() {
    // "quiet" stands before "calm" here, while the expected lists have "calm" first: undated
    // projects are ordered by name and not as given.
    return {{u"me/old"_s, dated(9000)},
            {u"me/new"_s, dated(10)},
            {u"org/mid"_s, dated(500)},
            {u"quiet"_s, ProjectStat{}},
            {u"calm"_s, ProjectStat{}}};
}

TEST(ProjectMenu, WithoutPinsOrSelection) {
    FakeProjectsHost host;
    const Menu m = projectMenu(sample(), ProjectScope{{}, {}, {}, u"me"_s}, &host);
    EXPECT_EQ(titles(m), (QStringList{u"[x] 모든 프로젝트"_s, u"---"_s, u"new"_s, u"org/mid"_s,
                                      u"old"_s, u"calm"_s, u"quiet"_s}));
    // Skips "all projects" and the separator, which need no image. The size is in device pixels,
    // so a ratio of 2 makes the 10 by 10 image 20 by 20.
    for (const MenuEntry& e : m.mid(2)) {
        ASSERT_TRUE(e.image.has_value()) << e.title.toStdString();
        EXPECT_EQ(e.image->size(), QSize(10, 10) * e.image->devicePixelRatio());
    }
    ASSERT_TRUE(choose(m, u"org/mid"_s));
    ASSERT_TRUE(choose(m, u"모든 프로젝트"_s));
    // "-" is how the fake host writes a missing project, here the cleared selection.
    EXPECT_EQ(host.calls, (QStringList{u"selectProject org/mid"_s, u"selectProject -"_s}));
}

TEST(ProjectMenu, PinsFirstThenTheRestAndTheSelectionsItems) {
    FakeProjectsHost host;
    // "gone/repo" has no statistics any more; it is still listed, once.
    const ProjectScope scope{u"org/mid"_s, std::nullopt, {u"gone/repo"_s, u"me/old"_s}, u"me"_s};
    const Menu m = projectMenu(sample(), scope, &host);
    // Pins keep the order of the stored list, so "gone/repo" comes first though it has no date.
    // "old" is pinned and therefore absent from the list below, where the headings now tell the
    // two groups apart.
    EXPECT_EQ(titles(m),
              (QStringList{u"모든 프로젝트"_s, u"---"_s, u"# 고정한 프로젝트"_s, u"gone/repo"_s,
                           u"old"_s, u"---"_s, u"# 최근 활동순"_s, u"new"_s, u"[x] org/mid"_s,
                           u"calm"_s, u"quiet"_s, u"---"_s, u"org/mid 목록 위에 고정"_s,
                           u"org/mid 창 따로 띄워 고정"_s}));
    EXPECT_EQ(test::entry(m, u"org/mid 목록 위에 고정"_s).symbol, u"pin"_s);
    ASSERT_TRUE(choose(m, u"gone/repo"_s));
    ASSERT_TRUE(choose(m, u"org/mid 목록 위에 고정"_s));
    ASSERT_TRUE(choose(m, u"org/mid 창 따로 띄워 고정"_s));
    EXPECT_EQ(host.calls, (QStringList{u"selectProject gone/repo"_s, u"togglePinProject org/mid"_s,
                                       u"openProjectWindow org/mid"_s}));

    // With a pinned selection the same entry offers to unpin, and the user's own project is named
    // without its owner there too.
    const Menu pinned =
        projectMenu(sample(), ProjectScope{u"me/old"_s, {}, {u"me/old"_s}, u"me"_s}, &host);
    EXPECT_EQ(titles(pinned).last(2),
              (QStringList{u"old 고정 해제"_s, u"old 창 따로 띄워 고정"_s}));
}

TEST(ProjectMenu, ProjectWindowHasNoTrailingItems) {
    FakeProjectsHost host;
    // The second field ties the window to its project. That removes the pin and window entries
    // seen above for a plain selection.
    const ProjectScope scope{u"me/new"_s, u"me/new"_s, {}, u"me"_s};
    const Menu m = projectMenu(sample(), scope, &host);
    EXPECT_EQ(titles(m), (QStringList{u"모든 프로젝트"_s, u"---"_s, u"[x] new"_s, u"org/mid"_s,
                                      u"old"_s, u"calm"_s, u"quiet"_s}));
    // The window keeps its project; the host only redraws.
    ASSERT_TRUE(choose(m, u"old"_s));
    EXPECT_EQ(host.calls, QStringList{u"selectProject me/old"_s});
}

TEST(ProjectMenu, ProjectNamesAreNotTranslated) {
    FakeProjectsHost host;
    // The language is global. It is switched back as soon as the menu is built, because later
    // tests compare Korean titles. The project is named like a word of the interface, so a menu
    // that translated its names would change it.
    I18n::reset(true, std::nullopt);
    const Menu m = projectMenu({{u"알림"_s, ProjectStat{}}}, ProjectScope{}, &host);
    I18n::reset(false, std::nullopt);
    EXPECT_EQ(titles(m), (QStringList{u"[x] All projects"_s, u"---"_s, u"알림"_s}));
}

TEST(ProjectMenu, NothingOnceTheWindowIsGone) {
    FakeProjectsHost host;
    // A selection and a pin together bring in the trailing entries, so their actions are tried as
    // well.
    const Menu m =
        projectMenu(sample(), ProjectScope{u"me/new"_s, {}, {u"me/old"_s}, u"me"_s}, &host);
    host.window.reset();
    int ran = 0;
    for (const MenuEntry& e : m)
        if (e.action) {
            e.action();
            ++ran;
        }
    EXPECT_GT(ran, 3);
    EXPECT_EQ(host.calls, QStringList());
}

TEST(RecentProjects, NewestFirstUndatedLast) {
    EXPECT_EQ(recentProjects(sample()),
              (QStringList{u"me/new"_s, u"org/mid"_s, u"me/old"_s, u"calm"_s, u"quiet"_s}));
    EXPECT_TRUE(recentProjects({}).isEmpty());
}

TEST(PinnedProjects, StoredList) {
    test::TempHome home;
    // One wrong element spoils the whole list: {"o/a", 3} reads as empty and not as {"o/a"}.
    struct Case {
        const char* name;
        QJsonValue stored;
        QStringList want;
    } cases[] = {
        {"absent", QJsonValue::Undefined, {}},
        {"a list", QJsonArray{u"o/a"_s, u"tool"_s}, {u"o/a"_s, u"tool"_s}},
        {"not a list", u"o/a"_s, {}},
        {"not all texts", QJsonArray{u"o/a"_s, 3}, {}},
    };
    for (const Case& c : cases) {
        defaults().set(u"pinnedProjects"_s, c.stored);
        EXPECT_EQ(pinnedProjects(), c.want) << c.name;
    }
}

TEST(PinnedProjects, ToggleAppendsAndRemoves) {
    test::TempHome home;
    EXPECT_EQ(togglePinned({u"a"_s, u"b"_s}, u"c"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Only the first match goes, so a list that holds "a" twice still has it once afterwards.
    EXPECT_EQ(togglePinned({u"a"_s, u"b"_s, u"a"_s}, u"a"_s), (QStringList{u"b"_s, u"a"_s}));

    // Unlike togglePinned, which works on the list it is given, this one changes the stored list.
    // It returns whether the project is now pinned and the message to show.
    EXPECT_EQ(togglePinProject(u"me/app"_s, u"me"_s),
              (PinChange{true, verbatim(u"app"_s) + u" 고정 · 프로젝트 탭과 고르기 메뉴 맨 위"_s}));
    togglePinProject(u"org/lib"_s, u"me"_s);
    EXPECT_EQ(pinnedProjects(), (QStringList{u"me/app"_s, u"org/lib"_s}));
    // Unpinning and pinning again moves it to the end.
    EXPECT_EQ(togglePinProject(u"me/app"_s, u"me"_s),
              (PinChange{false, verbatim(u"app"_s) + u" 고정 해제"_s}));
    togglePinProject(u"me/app"_s, u"me"_s);
    EXPECT_EQ(pinnedProjects(), (QStringList{u"org/lib"_s, u"me/app"_s}));
}

} // namespace
} // namespace quill
