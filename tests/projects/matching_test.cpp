/*
 * Checks how rows are filtered. prepareSearch cleans up the typed text and splits it into words,
 * and matches lets a row through only if project, facets, flag and search words all agree.
 * inProject applies the project rule to plain records, and sameText compares two strings.
 * Throughout, composed and decomposed Hangul count as the same text, so both spellings are defined
 * here and set against each other. Most tests start from row(), whose values the expected results
 * depend on.
 */
#include "projects/matching.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// 한 as one syllable and as its three jamo.
const QString hanComposed = u"\uD55C"_s;
// The sequence is canonically equivalent to the syllable: Unicode composition turns these three
// code points into the one above.
const QString hanJamo = u"\u1112\u1161\u11AB"_s;

RowRef row(const QString& project = u"me/tool"_s) {
    auto r = std::make_shared<Row>(u"k"_s, project, Leading::Letter{u"x"_s, SysColor::Gray},
                                   QString(), QString());
    r->facets = {{u"kind"_s, u"댓글"_s}, {u"who"_s, u"bob"_s}};
    r->flags = {u"mine"_s, u"new"_s};
    // Already in lower case, as the prepared search words are. It holds a tab on purpose, for the
    // cases about separators.
    r->haystack = u"fix the parser\tnow me/tool bob 댓글"_s;
    return r;
}

// The ends are trimmed of any white space, including the ideographic and the no-break space, and
// the rest is put in lower case. Only spaces separate words: "fix   parser" keeps its three spaces
// in text but gives two words, while a tab or line break stays inside its word. The words are
// composed and text is not, as the last case shows.
TEST(MatchingTest, SearchPreparation) {
    struct Case {
        QString raw;
        QString text;
        QStringList words;
    } cases[] = {
        {u"  FIX   Parser \t"_s, u"fix   parser"_s, {u"fix"_s, u"parser"_s}},
        {u"parser\tnow"_s, u"parser\tnow"_s, {u"parser\tnow"_s}},
        {u"\u3000한글\u00A0"_s, u"한글"_s, {u"한글"_s}},
        {u"a\nb"_s, u"a\nb"_s, {u"a\nb"_s}},
        {u"   "_s, u""_s, {}},
        {u"İ"_s, u"i\u0307"_s, {u"i\u0307"_s}},
        {hanJamo + u" x"_s, hanJamo + u" x"_s, {hanComposed, u"x"_s}},
    };
    for (const Case& c : cases) {
        const Search s = prepareSearch(c.raw);
        EXPECT_EQ(s.text, c.text) << qPrintable(c.raw);
        EXPECT_EQ(s.words, c.words) << qPrintable(c.raw);
    }
}

TEST(MatchingTest, Rows) {
    // Each condition is tried alone, then all together. Project and facets are compared with their
    // case, while the search ignores it. Words may come in any order and match parts of words:
    // "bob 댓" finds 댓글. "parser\tnow" is found because the row holds that very tab, while
    // "fix\tparser" is a single word that the row does not contain.
    struct Case {
        const char* name;
        Tab tab;
        Opt<QString> project;
        QMap<QString, QString> facets;
        Opt<QString> flag;
        QString search;
        bool pass;
    } cases[] = {
        {"no filter", Tab::Inbox, std::nullopt, {}, std::nullopt, u""_s, true},
        {"the window's project", Tab::Inbox, u"me/tool"_s, {}, std::nullopt, u""_s, true},
        {"another project", Tab::Sent, u"me/other"_s, {}, std::nullopt, u""_s, false},
        {"projects tab ignores the scope",
         Tab::Projects,
         u"me/other"_s,
         {},
         std::nullopt,
         u""_s,
         true},
        {"project case matters", Tab::Inbox, u"Me/Tool"_s, {}, std::nullopt, u""_s, false},
        {"facet equal",
         Tab::Inbox,
         std::nullopt,
         {{u"kind"_s, u"댓글"_s}},
         std::nullopt,
         u""_s,
         true},
        {"facet differs",
         Tab::Inbox,
         std::nullopt,
         {{u"kind"_s, u"리뷰"_s}},
         std::nullopt,
         u""_s,
         false},
        {"facet the row lacks",
         Tab::Sent,
         std::nullopt,
         {{u"state"_s, u""_s}},
         std::nullopt,
         u""_s,
         false},
        {"facet case matters",
         Tab::Inbox,
         std::nullopt,
         {{u"who"_s, u"Bob"_s}},
         std::nullopt,
         u""_s,
         false},
        {"flag carried", Tab::Inbox, std::nullopt, {}, u"mine"_s, u""_s, true},
        {"flag nobody carries", Tab::Team, std::nullopt, {}, u"member"_s, u""_s, false},
        {"words in any order", Tab::Inbox, std::nullopt, {}, std::nullopt, u"PARSER   fix"_s, true},
        {"a missing word", Tab::Inbox, std::nullopt, {}, std::nullopt, u"fix lexer"_s, false},
        {"a tab stays in its word",
         Tab::Inbox,
         std::nullopt,
         {},
         std::nullopt,
         u"parser\tnow"_s,
         true},
        {"a tab is no separator",
         Tab::Inbox,
         std::nullopt,
         {},
         std::nullopt,
         u"fix\tparser"_s,
         false},
        {"blank search", Tab::Inbox, std::nullopt, {}, std::nullopt, u" \t "_s, true},
        {"everything at once",
         Tab::Agents,
         u"me/tool"_s,
         {{u"who"_s, u"bob"_s}},
         u"new"_s,
         u"bob 댓"_s,
         true},
    };
    for (const Case& c : cases) {
        const TabState state{c.facets, c.flag, 0};
        EXPECT_EQ(matches(*row(), state, prepareSearch(c.search), c.tab, c.project), c.pass)
            << c.name;
    }
}

TEST(MatchingTest, ARowOfEveryProjectPassesAnyScope) {
    RowRef r = row(u""_s);
    // The same arguments are used before and after the flag is added, so nothing but the flag can
    // explain the change.
    EXPECT_FALSE(matches(*r, {}, {}, Tab::Inbox, u"me/tool"_s));
    r->flags.insert(u"anyproject"_s);
    EXPECT_TRUE(matches(*r, {}, {}, Tab::Inbox, u"me/tool"_s));
}

TEST(MatchingTest, ComposedAndDecomposedHangulAreTheSameText) {
    // The row holds the decomposed spelling in all four places and the cases ask with the composed
    // one, each through a single condition. The haystack even mixes both spellings in one word, so
    // it has to be composed before it is searched.
    RowRef r = row(u"me/"_s + hanJamo);
    r->facets[u"who"_s] = hanJamo;
    r->flags.insert(hanJamo);
    r->haystack = u"x "_s + hanJamo + u"국 y"_s;
    struct Case {
        const char* name;
        Opt<QString> project;
        QMap<QString, QString> facets;
        Opt<QString> flag;
        QString search;
    } cases[] = {
        {"project", u"me/"_s + hanComposed, {}, std::nullopt, u""_s},
        {"facet", std::nullopt, {{u"who"_s, hanComposed}}, std::nullopt, u""_s},
        {"flag", std::nullopt, {}, hanComposed, u""_s},
        {"search", std::nullopt, {}, std::nullopt, hanComposed + u"국"_s},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(matches(*r, TabState{c.facets, c.flag, 0}, prepareSearch(c.search), Tab::Inbox,
                            c.project))
            << c.name;
    // Composed rows, decomposed search.
    RowRef composed = row();
    composed->haystack = u"x "_s + hanComposed + u"국"_s;
    // The other way round, prepareSearch has already composed the word before it reaches the row.
    EXPECT_TRUE(matches(*composed, {}, prepareSearch(hanJamo), Tab::Inbox, std::nullopt));
    // Equivalence is not similarity: a lone jamo is not the syllable.
    EXPECT_FALSE(matches(*composed, {}, prepareSearch(u"\u1112"_s), Tab::Inbox, std::nullopt));
    EXPECT_FALSE(sameText(u"é"_s, u"e"_s));
    EXPECT_TRUE(sameText(u"\u00E9"_s, u"e\u0301"_s));
}

TEST(MatchingTest, ProjectScopeOfRecords) {
    // The fields are named in the order of their declaration, as designated initializers require.
    const QList<Item> items{{.key = u"1"_s, .repo = u"me/tool"_s},
                            {.key = u"2"_s, .repo = u"me/other"_s},
                            {.key = u"3"_s, .repo = u"me/tool"_s}};
    QStringList keys;
    for (const Item& i : inProject(items, u"me/tool"_s))
        keys << i.key;
    EXPECT_EQ(keys, (QStringList{u"1"_s, u"3"_s}));
    // Without a project the list comes back complete and in the same order.
    EXPECT_EQ(inProject(items, std::nullopt), items);

    // The second session has no repository. It is left out when a project is set and kept when
    // none is.
    const QList<Session> sessions{Session{.pid = 1, .repo = u"me/tool"_s}, Session{.pid = 2}};
    EXPECT_EQ(inProject(sessions, u"me/tool"_s).size(), 1);
    EXPECT_EQ(inProject(sessions, std::nullopt).size(), 2);
    const QList<AgentInfo> agents{AgentInfo{.id = u"a"_s},
                                  AgentInfo{.id = u"b"_s, .repo = u"x/y"_s}};
    EXPECT_EQ(inProject(agents, u"x/y"_s).first().id, u"b"_s);
    EXPECT_TRUE(inProject(agents, u""_s).first().id == u"a"_s);
    const QList<Commit> commits{Commit{.sha = u"c"_s, .repo = u"me/"_s + hanJamo}};
    // Records follow the same rule as rows: a repository stored decomposed is found by its
    // composed name.
    EXPECT_EQ(inProject(commits, u"me/"_s + hanComposed).size(), 1);
}

} // namespace
} // namespace quill
