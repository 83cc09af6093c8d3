/*
 * Checks the filter and sort menus and the looks of the filter, sort and project pickers for given
 * rows and tab states. filterCounts turns rows and an optional project into numbers, and
 * filterMenu joins these with a TabState to make the entries. Counting takes no state, so a choice
 * moves the check marks but not the numbers. An entry's action goes back to the fake host, which
 * records its calls and holds a state per tab, and the tests compare both afterwards. pickerLooks
 * needs no host and works from its arguments.
 */
#include "fake_host.h"
#include "foundation/text.h"
#include "language.h"
#include "projects/pickers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::tabState;

using test::choose;
using test::FakeProjectsHost;
using test::titles;

// Rows of one project share a key such as "o/a#", so two of them still have to count as two.
RowRef pickerRow(const QString& project, QSet<QString> flags = {},
                 QMap<QString, QString> facets = {}) {
    auto r = std::make_shared<Row>(project + u"#"_s, project, Leading::Letter{u"X"_s, {}},
                                   QString(), QString());
    r->flags = std::move(flags);
    r->facets = std::move(facets);
    return r;
}

TEST(FilterMenu, ProjectsTabHasOnlyTheAttentionFlag) {
    FakeProjectsHost host;
    // Three rows, two with "attention". The "pinned" flag has no entry in this tab's menu and must
    // not add one.
    const QList<RowRef> rows{pickerRow(u"o/a"_s, {u"attention"_s, u"pinned"_s}),
                             pickerRow(u"o/b"_s), pickerRow(u"tool"_s, {u"attention"_s})};
    // The selection does not narrow the projects tab.
    const FilterCounts counts = filterCounts(Tab::Projects, rows, u"o/a"_s);
    // In these lists "# " marks a heading, "[x] " the checked entry and "---" a separator. Two
    // spaces stand between a label and its count.
    EXPECT_EQ(titles(filterMenu(Tab::Projects, TabState{}, counts, &host)),
              (QStringList{u"# 보기"_s, u"[x] 전체  3"_s, u"할 일 있는 것  2"_s}));
}

TEST(FilterMenu, ProjectNarrowsTheCountsOutsideTheProjectsTab) {
    const QList<RowRef> rows{pickerRow(u"o/a"_s, {u"open"_s}), pickerRow(u"o/a"_s),
                             pickerRow(u"o/b"_s, {u"open"_s}),
                             pickerRow(u"o/b"_s, {u"open"_s, u"reply"_s})};
    // The numbers in flags follow the order of the tab's flag entries, for Sent: open, reply,
    // waiting, to check. With no project, three of the four rows are open and one has a reply,
    // hence {3, 1, 0, 0}. "o/a" leaves two rows, one of them open. An unknown project gives zeros,
    // not the full counts. Projects ignores the project, so it keeps 4 rows.
    struct Case {
        Tab tab;
        Opt<QString> project;
        qint64 all;
        QList<qint64> flags;
    } cases[] = {
        {Tab::Sent, std::nullopt, 4, {3, 1, 0, 0}},
        {Tab::Sent, u"o/a"_s, 2, {1, 0, 0, 0}},
        {Tab::Sent, u"x/y"_s, 0, {0, 0, 0, 0}},
        {Tab::Projects, u"o/a"_s, 4, {0}},
    };
    for (const Case& c : cases) {
        const FilterCounts f = filterCounts(c.tab, rows, c.project);
        EXPECT_EQ(f.all, c.all) << c.tab << c.project.value_or(u"-"_s).toStdString();
        EXPECT_EQ(f.flags, c.flags) << c.tab << c.project.value_or(u"-"_s).toStdString();
    }
}

TEST(FilterMenu, CountsIgnoreTheCurrentChoices) {
    FakeProjectsHost host;
    // The "who" values add up to 2 although there are four rows: the third row's value is empty
    // and the fourth has none, and neither becomes an entry.
    const QList<RowRef> rows{
        pickerRow(u"o/a"_s, {u"mine"_s}, {{u"kind"_s, u"리뷰 요청"_s}, {u"who"_s, u"ann"_s}}),
        pickerRow(u"o/a"_s, {u"mine"_s, u"new"_s}, {{u"kind"_s, u"멘션"_s}, {u"who"_s, u"ann"_s}}),
        pickerRow(u"o/b"_s, {u"team"_s}, {{u"kind"_s, u"리뷰 요청"_s}, {u"who"_s, u""_s}}),
        pickerRow(u"o/b"_s, {}, {{u"kind"_s, u"리뷰 요청"_s}}),
    };
    // With "mine" and this facet applied, one row would remain. The counts below stay at 4 rows
    // and 3 review requests all the same.
    const TabState state = tabState({{u"kind"_s, u"멘션"_s}}, u"mine"_s);
    EXPECT_EQ(
        titles(filterMenu(Tab::Inbox, state, filterCounts(Tab::Inbox, rows, std::nullopt), &host)),
        (QStringList{u"# 보기"_s, u"전체  4"_s, u"[x] 나에게 온 것  2"_s, u"새 것만  1"_s,
                     u"팀원만  1"_s, u"---"_s, u"# 종류"_s, u"전체"_s, u"리뷰 요청  3"_s,
                     u"[x] 멘션  1"_s, u"---"_s, u"# 사람"_s, u"[x] 전체"_s, u"ann  2"_s}));
}

TEST(FilterMenu, FacetWithoutValuesHasNoSection) {
    FakeProjectsHost host;
    // An empty value counts as no value, so the "state" section goes away together with its
    // heading and separator. Flags without a match stay listed with 0.
    const QList<RowRef> rows{pickerRow(u"o/a"_s, {}, {{u"state"_s, u""_s}}), pickerRow(u"o/a"_s)};
    const Menu m =
        filterMenu(Tab::Sent, TabState{}, filterCounts(Tab::Sent, rows, std::nullopt), &host);
    EXPECT_EQ(titles(m), (QStringList{u"# 보기"_s, u"[x] 전체  2"_s, u"열린 것  0"_s,
                                      u"답 온 것  0"_s, u"기다리는 중  0"_s, u"확인 필요  0"_s}));
}

TEST(FilterMenu, FifteenMostFrequentValues) {
    FakeProjectsHost host;
    QList<RowRef> rows;
    // Value i occurs i + 1 times, so v19 is the most frequent.
    for (int i = 0; i < 20; ++i)
        for (int n = 0; n <= i; ++n)
            rows.append(pickerRow(u"o/a"_s, {}, {{u"who"_s, u"v%1"_s.arg(i)}}));
    const FilterCounts counts = filterCounts(Tab::Team, rows, std::nullopt);
    // The rows carry no "kind", so "who" is the one facet of this tab that has values.
    ASSERT_EQ(counts.facets.size(), 1);
    ASSERT_EQ(counts.facets[0].top.size(), 15);
    EXPECT_EQ(counts.facets[0].top.first(), (ValueCount{u"v19"_s, 20}));
    // The cut leaves v19 down to v5, and v5 occurs 5 + 1 = 6 times. v0 to v4 fall away.
    EXPECT_EQ(counts.facets[0].top.last(), (ValueCount{u"v5"_s, 6}));

    // A chosen value outside the fifteen is not listed and nothing is checked.
    const Menu m =
        filterMenu(Tab::Team, tabState({{u"who"_s, u"v0"_s}}, std::nullopt), counts, &host);
    const QStringList t = titles(m);
    // The heading, the facet's own "전체" and fifteen values make 17. The slice runs to the end of
    // the menu, so this section also has to be the last one.
    EXPECT_EQ(t.mid(t.indexOf(u"# 팀원"_s)).size(), 17);
    // The exact title can only match the facet's unchecked entry. The one for the whole tab
    // carries the row count, "전체  210" (1 + 2 + ... + 20).
    EXPECT_TRUE(t.contains(u"전체"_s));
    EXPECT_FALSE(t.join(u'|').contains(u"[x] v"_s));
    EXPECT_FALSE(t.contains(u"v0  1"_s));
}

TEST(FilterMenu, EqualCountsKeepTheirFirstOrder) {
    // "c" comes last but occurs twice, so it leads. "b" and "a" tie at one and keep the order in
    // which they were met; sorting ties by name would swap them.
    const QList<RowRef> rows{pickerRow(u"o/a"_s, {}, {{u"kind"_s, u"b"_s}}),
                             pickerRow(u"o/a"_s, {}, {{u"kind"_s, u"a"_s}}),
                             pickerRow(u"o/a"_s, {}, {{u"kind"_s, u"c"_s}}),
                             pickerRow(u"o/a"_s, {}, {{u"kind"_s, u"c"_s}})};
    const FilterCounts f = filterCounts(Tab::Sent, rows, std::nullopt);
    ASSERT_EQ(f.facets.size(), 1);
    EXPECT_EQ(f.facets[0].top, (QList<ValueCount>{{u"c"_s, 2}, {u"b"_s, 1}, {u"a"_s, 1}}));
}

TEST(FilterMenu, ChoicesChangeOneFieldAndRedraw) {
    FakeProjectsHost host;
    const QList<RowRef> rows{
        pickerRow(u"o/a"_s, {u"new"_s}, {{u"who"_s, u"ann"_s}, {u"kind"_s, u"푸시"_s}})};
    // Set before the menu is built, yet the menu is given an empty TabState. An action that wrote
    // back the state it was built with would lose this facet and the sort order 2.
    host.states[Tab::Team] = tabState({{u"kind"_s, u"푸시"_s}}, std::nullopt, 2);
    // The menu was built from an older state; each choice reads the current one.
    const Menu m =
        filterMenu(Tab::Team, TabState{}, filterCounts(Tab::Team, rows, std::nullopt), &host);

    ASSERT_TRUE(choose(m, u"새 것만  1"_s));
    EXPECT_EQ(host.states[Tab::Team], tabState({{u"kind"_s, u"푸시"_s}}, u"new"_s, 2));
    // The 2 in "setState 2" is the tab, not the sort order: the sort test gets "setState 5" after
    // choosing order 1. The state has to be stored before the redraw that reads it.
    EXPECT_EQ(host.calls, (QStringList{u"setState 2"_s, u"render top"_s}));

    ASSERT_TRUE(choose(m, u"ann  1"_s));
    EXPECT_EQ(host.states[Tab::Team],
              tabState({{u"kind"_s, u"푸시"_s}, {u"who"_s, u"ann"_s}}, u"new"_s, 2));
    // The count in the title picks the entry for the whole tab and not a facet's "전체", which has
    // none.
    ASSERT_TRUE(choose(m, u"전체  1"_s));
    EXPECT_EQ(host.states[Tab::Team].flag, std::nullopt);

    // The facet's own "전체" drops just that facet.
    const Menu again = filterMenu(Tab::Team, host.states[Tab::Team],
                                  filterCounts(Tab::Team, rows, std::nullopt), &host);
    const QStringList t = titles(again);
    // Both facet sections have an entry titled "전체", so the title alone cannot pick one. The entry
    // right after the heading belongs to that facet.
    const qsizetype activity = t.indexOf(u"# 활동"_s);
    // A missing heading gives -1, and activity + 1 would then point at the menu's first entry.
    ASSERT_GE(activity, 0);
    again[activity + 1].action();
    EXPECT_EQ(host.states[Tab::Team], tabState({{u"who"_s, u"ann"_s}}, std::nullopt, 2));
}

TEST(FilterMenu, NothingHappensOnceTheWindowIsGone) {
    FakeProjectsHost host;
    const Menu filters =
        filterMenu(Tab::Inbox, TabState{},
                   filterCounts(Tab::Inbox, {pickerRow(u"o/a"_s)}, std::nullopt), &host);
    const Menu sorts = sortMenu(Tab::Inbox, TabState{}, &host);
    // The host object lives on and only its window goes. Each action has to look at the window at
    // the time it runs, since the menus were built while it was there.
    host.window.reset();
    int ran = 0;
    for (const MenuEntry& e : filters + sorts)
        if (e.action) {
            e.action();
            ++ran;
        }
    // Headings and separators have no action and are skipped above. Without this check the test
    // would also pass if no action had run at all.
    EXPECT_GT(ran, 3);
    EXPECT_EQ(host.calls, QStringList());
    EXPECT_TRUE(host.states.isEmpty());
}

TEST(SortMenu, OneCheckedLabelAndTheChoiceKeepsTheFilters) {
    FakeProjectsHost host;
    EXPECT_EQ(
        titles(sortMenu(Tab::Agents, tabState({}, std::nullopt, 1), &host)),
        (QStringList{u"최근 활동순"_s, u"[x] 이름순"_s, u"정리 필요 먼저"_s, u"토큰 많은 순"_s}));
    // A stored index past the list checks nothing.
    const Menu m = sortMenu(Tab::Projects, tabState({}, std::nullopt, 7), &host);
    // The menu leaves 7 unchecked, while the sort picker's title clamps the same index to the last
    // label, see SortTitleIsClamped.
    EXPECT_EQ(titles(m), (QStringList{u"최근 활동순"_s, u"할 일 많은 순"_s, u"이름순"_s}));

    // Set after the menu was built, so the choice below has to read this state: it replaces 7 with
    // 1 and keeps the flag.
    host.states[Tab::Projects] = tabState({}, u"attention"_s, 7);
    ASSERT_TRUE(choose(m, u"할 일 많은 순"_s));
    EXPECT_EQ(host.states[Tab::Projects], tabState({}, u"attention"_s, 1));
    EXPECT_EQ(host.calls, (QStringList{u"setState 5"_s, u"render top"_s}));
}

TEST(PickerLooks, FilterTitle) {
    // The title depends on how many choices differ from the tab's starting state: none gives "필터",
    // one gives its label, more give "필터 N". The inbox starts with "mine", so dropping that flag
    // is itself a difference; it has no label and shows as "필터 1", and one facet on top makes 2. A
    // flag the tab does not list still makes the picker active but cannot name it.
    struct Case {
        const char* name;
        Tab tab;
        TabState state;
        QString title;
        bool active;
    } cases[] = {
        {"the inbox: as installed", Tab::Inbox, tabState({}, u"mine"_s), u"필터"_s, false},
        {"the inbox: with every item", Tab::Inbox, tabState({}, std::nullopt), u"필터 1"_s, true},
        {"the inbox: mine and one facet", Tab::Inbox, tabState({{u"kind"_s, u"멘션"_s}}, u"mine"_s),
         u"멘션"_s, true},
        {"the inbox: another flag", Tab::Inbox, tabState({}, u"new"_s), u"새 것만"_s, true},
        {"the inbox: every item and a facet", Tab::Inbox,
         tabState({{u"kind"_s, u"멘션"_s}}, std::nullopt), u"필터 2"_s, true},
        {"sent: nothing", Tab::Sent, TabState{}, u"필터"_s, false},
        {"sent: a flag", Tab::Sent, tabState({}, u"reply"_s), u"답 온 것"_s, true},
        {"sent: a flag it does not list", Tab::Sent, tabState({}, u"mine"_s), u"필터"_s, true},
        {"sent: one facet", Tab::Sent, tabState({{u"state"_s, u"열림"_s}}, std::nullopt), u"열림"_s,
         true},
        {"sent: a facet and a flag", Tab::Sent, tabState({{u"state"_s, u"열림"_s}}, u"open"_s),
         u"필터 2"_s, true},
        {"team: two facets", Tab::Team,
         tabState({{u"who"_s, u"ann"_s}, {u"kind"_s, u"푸시"_s}}, {}), u"필터 2"_s, true},
        {"projects tab", Tab::Projects, tabState({}, u"attention"_s), u"할 일 있는 것"_s, true},
    };
    for (const Case& c : cases) {
        const PickerLooks p = pickerLooks(c.tab, c.state, std::nullopt, QString());
        EXPECT_EQ(p.filter.title, c.title) << c.name;
        EXPECT_EQ(p.filter.active, c.active) << c.name;
        EXPECT_EQ(p.filter.dot, std::nullopt) << c.name;
    }
}

TEST(PickerLooks, SortTitleIsClamped) {
    // Projects has three orders, so 7 ends at the third and -2 at the first. Every case, the
    // out-of-range ones too, leaves the sort picker inactive.
    struct Case {
        Tab tab;
        qint64 sort;
        QString title;
    } cases[] = {
        {Tab::Projects, 7, u"이름순"_s},       {Tab::Projects, 1, u"할 일 많은 순"_s},
        {Tab::Projects, -2, u"최근 활동순"_s}, {Tab::Agents, 3, u"토큰 많은 순"_s},
        {Tab::Inbox, 2, u"프로젝트별"_s},
    };
    for (const Case& c : cases) {
        const PickerLooks p =
            pickerLooks(c.tab, tabState({}, std::nullopt, c.sort), std::nullopt, {});
        EXPECT_EQ(p.sort.title, c.title) << c.tab << " " << c.sort;
        EXPECT_FALSE(p.sort.active);
    }
}

TEST(PickerLooks, ProjectPicker) {
    // The owner is dropped when it equals the user, and also when the user is not known (empty).
    // In the projects tab the chosen project keeps its dot but the picker is not active, because
    // that tab is not narrowed by it.
    struct Case {
        Tab tab;
        Opt<QString> project;
        QString me;
        QString title;
        bool dot, active;
    } cases[] = {
        {Tab::Inbox, std::nullopt, u"me"_s, u"모든 프로젝트"_s, false, false},
        {Tab::Sent, u"me/tool"_s, u"me"_s, u"tool"_s, true, true},
        {Tab::Sent, u"org/tool"_s, u"me"_s, u"org/tool"_s, true, true},
        {Tab::Sent, u"org/tool"_s, u""_s, u"tool"_s, true, true},
        {Tab::Projects, u"me/tool"_s, u"me"_s, u"tool"_s, true, false},
        {Tab::Team, u"tool"_s, u"me"_s, u"tool"_s, true, true},
    };
    for (const Case& c : cases) {
        const PickerLooks p = pickerLooks(c.tab, TabState{}, c.project, c.me);
        EXPECT_EQ(test::shown(p.project.title), c.title) << c.tab;
        EXPECT_EQ(p.project.active, c.active) << c.tab;
        EXPECT_EQ(p.project.dot.has_value(), c.dot) << c.tab;
        if (c.project) {
            EXPECT_EQ(p.project.dot, projectColor(*c.project));
        }
    }
}

} // namespace
} // namespace quill
