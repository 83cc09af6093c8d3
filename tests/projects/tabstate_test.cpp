/*
 * Checks the filter tables of each tab, the JSON form of a tab's state, its storage in the
 * defaults, and how the chosen project and the filter reset work with it. A state is written under
 * a name made by a KeyFn, so reading it back takes the same function; each window has its own. The
 * chosen project is one stored value beside these, which a window with a fixed project neither
 * follows nor changes. Tests that store something first create a test::TempHome.
 */
#include "fake_host.h"
#include "foundation/defaults.h"
#include "projects/tabstate.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::tabState;

// Keeps the order of the table, so the comparisons below also fail when entries merely change
// places.
QStringList ids(const QList<FilterDef>& defs) {
    QStringList out;
    for (const FilterDef& d : defs)
        out << d.id;
    return out;
}

// Turns "tabstate3" into "p:o/r.tabstate3" for a window fixed on o/r and leaves it alone without a
// fixed project. The project is captured by value because the returned function outlives the
// argument.
KeyFn windowKeys(const Opt<QString>& fixedProject) {
    return [fixedProject](const QString& name) {
        return fixedProject ? u"p:"_s + *fixedProject + u'.' + name : name;
    };
}

TEST(FilterTables, EachTab) {
    struct Case {
        Tab tab;
        QStringList flags, facets, sorts;
    } cases[] = {
        {Tab::Inbox,
         {u"mine"_s, u"new"_s, u"team"_s},
         {u"kind"_s, u"who"_s},
         {u"최신순"_s, u"오래된순"_s, u"프로젝트별"_s}},
        {Tab::Sent,
         {u"open"_s, u"reply"_s, u"waiting"_s, u"attention"_s},
         {u"kind"_s, u"state"_s},
         {u"최신순"_s, u"오래된순"_s, u"프로젝트별"_s}},
        {Tab::Team,
         {u"new"_s, u"member"_s, u"activity"_s},
         {u"who"_s, u"kind"_s},
         {u"최신순"_s, u"오래된순"_s, u"프로젝트별"_s}},
        {Tab::Agents,
         {u"busy"_s, u"idle"_s, u"ended"_s, u"dirty"_s},
         {u"harness"_s, u"model"_s},
         {u"최근 활동순"_s, u"이름순"_s, u"정리 필요 먼저"_s, u"토큰 많은 순"_s}},
        {Tab::Commits,
         {u"local"_s, u"pushed"_s},
         {u"session"_s},
         {u"최신순"_s, u"오래된순"_s, u"프로젝트별"_s}},
        {Tab::Projects, {u"attention"_s}, {}, {u"최근 활동순"_s, u"할 일 많은 순"_s, u"이름순"_s}},
    };
    for (const Case& c : cases) {
        // The tab is printed on failure, since one loop covers them all.
        EXPECT_EQ(ids(flagDefs(c.tab)), c.flags) << c.tab;
        EXPECT_EQ(ids(facetDefs(c.tab)), c.facets) << c.tab;
        EXPECT_EQ(sortDefs(c.tab), c.sorts) << c.tab;
    }
    EXPECT_EQ(flagDefs(Tab::Projects).first().label, u"할 일 있는 것"_s);
    EXPECT_EQ(flagLabel(Tab::Sent, u"reply"_s), u"답 온 것"_s);
    // "mine" is a flag of the inbox. Labels are looked up per tab, so the sent tab has none for
    // it.
    EXPECT_EQ(flagLabel(Tab::Sent, u"mine"_s), std::nullopt);
}

// Facets and sort are both required: an object whose values are strings, and a whole number. A
// null flag equals an absent one and unknown keys are ignored. The range of sort is not checked
// here, so -3 and 7 pass. One value of a wrong type rejects the whole state instead of being
// skipped.
TEST(TabStateJson, Decode) {
    struct Case {
        const char* json;
        Opt<TabState> want;
    } cases[] = {
        {R"({"facets":{},"sort":2})", tabState({}, std::nullopt, 2)},
        {R"({"facets":{"kind":"PR","who":"ann"},"flag":"new","sort":0})",
         tabState({{u"kind"_s, u"PR"_s}, {u"who"_s, u"ann"_s}}, u"new"_s, 0)},
        {R"({"facets":{},"flag":null,"sort":1})", tabState({}, std::nullopt, 1)},
        {R"({"facets":{},"sort":-3,"extra":true})", tabState({}, std::nullopt, -3)},
        {R"({"facets":{},"sort":7})", tabState({}, std::nullopt, 7)},
        {R"({"facets":{}})", std::nullopt},
        {R"({"sort":1})", std::nullopt},
        {R"({"facets":[],"sort":1})", std::nullopt},
        {R"({"facets":{"kind":3},"sort":0})", std::nullopt},
        {R"({"facets":{"kind":null},"sort":0})", std::nullopt},
        {R"({"facets":{},"sort":"1"})", std::nullopt},
        {R"({"facets":{},"sort":1.5})", std::nullopt},
        {R"({"facets":{},"flag":5,"sort":0})", std::nullopt},
        {R"([])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeTabState(QByteArray(c.json)), c.want) << c.json;
}

TEST(TabStateJson, EncodeLeavesAnAbsentFlagOut) {
    const TabState plain = tabState({}, std::nullopt, 2);
    // Compared byte for byte, so writing "flag":null would fail here even though it decodes to the
    // same state.
    EXPECT_EQ(encodeTabState(plain), QByteArray(R"({"facets":{},"sort":2})"));
    const TabState full = tabState({{u"who"_s, u"박지은"_s}}, u"team"_s, 1);
    EXPECT_EQ(decodeTabState(encodeTabState(full)), full);
    // A value or key opening with U+FEFF keeps it: written escaped, so no
    // reader takes it for a byte-order mark.
    const QString bom(QChar(0xFEFF));
    // The second facet is the mark alone as key and value; a reader that dropped it would leave
    // both empty.
    const TabState marked = tabState({{u"a"_s, bom + u"x"_s}, {bom, bom}}, bom + u"f"_s, 0);
    EXPECT_EQ(decodeTabState(encodeTabState(marked)), marked);
}

TEST(TabStateStore, DefaultOnlyWhenNothingValidIsStored) {
    test::TempHome home;
    const KeyFn k = windowKeys(std::nullopt);
    // The inbox is the one tab that starts with a flag. The loop below skips it and expects a
    // blank state everywhere else.
    EXPECT_EQ(readTabState(Tab::Inbox, k), tabState({}, u"mine"_s, 0));
    for (const Tab tab : allTabs) {
        if (tab == Tab::Inbox) continue;
        EXPECT_EQ(readTabState(tab, k), TabState{}) << tab;
    }

    // A valid state without a flag is kept as it is, also on the inbox.
    defaults().setData(u"tabstate0"_s, R"({"facets":{},"sort":2})");
    EXPECT_EQ(readTabState(Tab::Inbox, k), tabState({}, std::nullopt, 2));

    // Unreadable values read as the default and stay stored.
    defaults().setData(u"tabstate0"_s, R"({"facets":{"kind":1},"sort":2})");
    // The facet with a number spoils the whole entry, so its sort of 2 is lost as well and the
    // default's 0 comes back.
    EXPECT_EQ(readTabState(Tab::Inbox, k), tabState({}, u"mine"_s, 0));
    EXPECT_TRUE(defaults().has(u"tabstate0"_s));
    // Good JSON, but stored as a string where the entries above are data. The stored type matters,
    // so this reads as if nothing were there.
    defaults().set(u"tabstate1"_s, u"{\"facets\":{},\"sort\":1}"_s);
    EXPECT_EQ(readTabState(Tab::Sent, k), TabState{});
}

TEST(TabStateStore, EachWindowHasItsOwnKeys) {
    test::TempHome home;
    const KeyFn primary = windowKeys(std::nullopt);
    const KeyFn window = windowKeys(u"o/r"_s);
    const TabState a = tabState({{u"harness"_s, u"codex"_s}}, u"busy"_s, 3);
    writeTabState(a, Tab::Agents, window);
    // The number in the name stands for the tab: 0 is the inbox, 1 sent, 3 agents. Renumbering the
    // tabs would hand stored states to the wrong ones.
    EXPECT_TRUE(defaults().has(u"p:o/r.tabstate3"_s));
    EXPECT_FALSE(defaults().has(u"tabstate3"_s));
    EXPECT_EQ(readTabState(Tab::Agents, window), a);
    EXPECT_EQ(readTabState(Tab::Agents, primary), TabState{});
}

TEST(ProjectScope, FixedProjectWinsAndCannotBeChanged) {
    test::TempHome home;
    EXPECT_EQ(storedProject(), std::nullopt);
    setProject(std::nullopt, u"o/a"_s);
    EXPECT_EQ(storedProject(), u"o/a"_s);
    EXPECT_EQ(project(std::nullopt, storedProject()), u"o/a"_s);
    EXPECT_EQ(project(u"o/b"_s, storedProject()), u"o/b"_s);

    // With a fixed project both choosing and clearing are ignored, so the selection o/a made
    // earlier survives.
    setProject(u"o/b"_s, u"o/c"_s);
    setProject(u"o/b"_s, std::nullopt);
    EXPECT_EQ(storedProject(), u"o/a"_s);

    setProject(std::nullopt, std::nullopt);
    // Clearing removes the entry instead of storing an empty value.
    EXPECT_FALSE(defaults().has(u"project"_s));
    defaults().set(u"project"_s, 3);
    // A stored value that is not a string reads as no selection.
    EXPECT_EQ(storedProject(), std::nullopt);
}

// A flag is measured against the tab's own default: "mine" on the inbox is no filter, and having
// no flag there is one. Search text is not trimmed, so blanks count. A stored selection counts
// except on the projects tab and in a window with a fixed project.
TEST(IsFiltered, TheResetButtonShows) {
    const TabState none;
    const TabState mine = tabState({}, u"mine"_s, 0);
    const TabState facet = tabState({{u"kind"_s, u"PR"_s}}, std::nullopt, 0);
    struct Case {
        const char* name;
        Tab tab;
        TabState state;
        QString search;
        Opt<QString> fixed, stored;
        bool want;
    } cases[] = {
        {"new installation, the inbox", Tab::Inbox, mine, {}, {}, {}, false},
        {"the inbox with every item", Tab::Inbox, none, {}, {}, {}, true},
        {"the inbox with another flag", Tab::Inbox, tabState({}, u"new"_s, 0), {}, {}, {}, true},
        {"the team tab with a flag", Tab::Team, tabState({}, u"new"_s, 0), {}, {}, {}, true},
        {"a facet", Tab::Sent, facet, {}, {}, {}, true},
        {"a sort is no filter", Tab::Commits, tabState({}, std::nullopt, 2), {}, {}, {}, false},
        {"blanks in the search", Tab::Agents, none, u"   "_s, {}, {}, true},
        {"selection on the inbox", Tab::Inbox, mine, {}, {}, u"o/a"_s, true},
        {"selection on the projects tab", Tab::Projects, none, {}, {}, u"o/a"_s, false},
        {"project window", Tab::Inbox, mine, {}, u"o/a"_s, {}, false},
        {"project window, selection stored", Tab::Sent, none, {}, u"o/a"_s, u"o/b"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFiltered(c.tab, c.state, c.search, c.fixed, c.stored), c.want) << c.name;
}

TEST(ResetFilters, KeepsTheSortAndClearsTheSelection) {
    test::TempHome home;
    const KeyFn k = windowKeys(std::nullopt);
    writeTabState(tabState({{u"who"_s, u"ann"_s}}, u"member"_s, 1), Tab::Team, k);
    writeTabState(tabState({{u"kind"_s, u"PR"_s}}, std::nullopt, 2), Tab::Inbox, k);
    setProject(std::nullopt, u"o/a"_s);

    // A reset goes back to the tab's default, not to a blank state, and carries the sort over: the
    // team tab loses its flag, while the inbox below gets "mine" back with sort 2.
    resetFilters(Tab::Team, k, std::nullopt);
    EXPECT_EQ(readTabState(Tab::Team, k), tabState({}, std::nullopt, 1));
    EXPECT_EQ(storedProject(), std::nullopt);
    resetFilters(Tab::Inbox, k, std::nullopt);
    EXPECT_EQ(readTabState(Tab::Inbox, k), tabState({}, u"mine"_s, 2));
}

TEST(ResetFilters, ProjectWindowKeepsItsProjectAndTheSelection) {
    test::TempHome home;
    const Opt<QString> fixed = u"o/r"_s;
    const KeyFn k = windowKeys(fixed);
    setProject(std::nullopt, u"o/a"_s);
    writeTabState(tabState({}, u"busy"_s, 3), Tab::Agents, k);

    EXPECT_TRUE(isFiltered(Tab::Agents, readTabState(Tab::Agents, k), {}, fixed, storedProject()));
    resetFilters(Tab::Agents, k, fixed);
    EXPECT_EQ(readTabState(Tab::Agents, k), tabState({}, std::nullopt, 3));
    // The selection belongs to the windows without a fixed project, so a reset made in this one
    // leaves it alone.
    EXPECT_EQ(storedProject(), u"o/a"_s);
    EXPECT_EQ(project(fixed, storedProject()), fixed);
    // o/a is still stored, yet nothing counts as filtered, because the fixed project hides the
    // selection.
    EXPECT_FALSE(isFiltered(Tab::Agents, readTabState(Tab::Agents, k), {}, fixed, storedProject()));
}

} // namespace
} // namespace quill
