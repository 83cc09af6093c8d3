/*
 * Checks the small containers a list row carries: a set of words, a map of named values, and two
 * parts that are made on demand. The set and the map must compare equal to the matching Qt
 * containers whatever the order of insertion. The lazy parts are given a function instead of a
 * value, and counters in those functions show when and how often they run.
 */
#include "kit/row.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(RowFlagsTest, ASetOfWordsWhateverTheOrder) {
    RowFlags f{u"new"_s, u"mine"_s, u"new"_s};
    EXPECT_EQ(f.size(), 2);
    EXPECT_TRUE(f.contains(u"mine"));
    EXPECT_FALSE(f.contains(u"min"));
    f.insert(u"team"_s);
    f.insert(u"mine"_s);
    EXPECT_EQ(f, (QSet<QString>{u"team"_s, u"mine"_s, u"new"_s}));
    EXPECT_NE(f, (RowFlags{u"team"_s, u"mine"_s}));
    f.remove(u"mine");
    // Removing a word that isn't there leaves the set as it is.
    f.remove(u"absent");
    EXPECT_EQ(f, (RowFlags{u"team"_s, u"new"_s}));
    EXPECT_TRUE(RowFlags().isEmpty());
}

TEST(RowFacetsTest, NamesInOrderEachOnce) {
    RowFacets f{{u"who"_s, u"bob"_s}, {u"kind"_s, u"PR"_s}};
    f[u"who"_s] = u"ann"_s;
    f.insert(u"state"_s, u"open"_s);
    QStringList names, values;
    // Iteration follows the sorted names, not the order of insertion: who went in first and comes
    // out last, with the value assigned later.
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        names << it.key(), values << *it;
    EXPECT_EQ(names, (QStringList{u"kind"_s, u"state"_s, u"who"_s}));
    EXPECT_EQ(values, (QStringList{u"PR"_s, u"open"_s, u"ann"_s}));
    EXPECT_EQ(f.value(u"kind"), u"PR"_s);
    EXPECT_EQ(f.value(u"none", u"-"_s), u"-"_s);
    EXPECT_EQ(f.constFind(u"none"), f.constEnd());
    EXPECT_EQ(f, (QMap<QString, QString>{
                     {u"who"_s, u"ann"_s}, {u"kind"_s, u"PR"_s}, {u"state"_s, u"open"_s}}));
}

// Made on the first read only, once, and the same for a copy.
TEST(RowLazyPartsTest, MadeOnceWhenFirstRead) {
    int hays = 0, lists = 0;
    const Haystack hay([&hays] {
        ++hays;
        return u"fix the parser"_s;
    });
    const RowActions actions([&lists] {
        ++lists;
        return QList<RowAction>{{u"AI"_s, u"sparkles"_s, {}}};
    });
    EXPECT_EQ(hays + lists, 0);
    // Both copies are taken before anything is read, so they carry the function and no finished
    // value.
    const Haystack hayCopy = hay;
    RowActions more = actions;
    EXPECT_TRUE(hay.contains(u"parser"));
    EXPECT_EQ(hay.text(), hayCopy.text());
    EXPECT_EQ(actions.size(), 1);
    // Appending has to make the copy's own list first and then add to it; the original still has
    // its one entry.
    more.append({u"Open"_s, u"arrow.up"_s, {}});
    EXPECT_EQ(more.last().title, u"Open"_s);
    EXPECT_EQ(actions.size(), 1);
    // Two reads of hay cost one run, and the read of hayCopy the second.
    EXPECT_EQ(hays, 2) << "the copy made its own";
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(Haystack(u"given"_s).text(), u"given"_s);
    EXPECT_TRUE(RowActions().isEmpty());
}

} // namespace
} // namespace quill
