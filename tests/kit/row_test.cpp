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
    f.remove(u"absent");
    EXPECT_EQ(f, (RowFlags{u"team"_s, u"new"_s}));
    EXPECT_TRUE(RowFlags().isEmpty());
}

TEST(RowFacetsTest, NamesInOrderEachOnce) {
    RowFacets f{{u"who"_s, u"bob"_s}, {u"kind"_s, u"PR"_s}};
    f[u"who"_s] = u"ann"_s;
    f.insert(u"state"_s, u"open"_s);
    QStringList names, values;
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

} // namespace
} // namespace quill
