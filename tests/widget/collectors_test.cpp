/*
 * Checks the fixed argument list, the table from index to seconds and the wording of failure
 * messages, which must stay short and show a collector's own words as they are.
 */
#include "foundation/i18n.h"
#include "language.h"
#include "widget/collectors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Collectors, MissingScriptText) {
    EXPECT_TRUE(missingScriptText(u"/x/a.py"_s).startsWith(u"/x/a.py: "_s));
}

TEST(Collectors, GhArguments) {
    EXPECT_EQ(readAllArgs(),
              (QStringList{u"api"_s, u"-X"_s, u"PUT"_s, u"notifications"_s, u"--silent"_s}));
}

TEST(Collectors, PollPeriods) {
    // Indexes outside 0 to 3 take the nearest end: -1 gives 30 and 9 gives 300.
    const std::pair<qint64, int> cases[] = {{-1, 30}, {0, 30},  {1, 60},
                                            {2, 120}, {3, 300}, {9, 300}};
    for (const auto& [idx, secs] : cases)
        EXPECT_EQ(pollPeriod(idx), secs) << idx;
}

TEST(Collectors, FailureTextKeepsTheFirstLineShort) {
    EXPECT_EQ(failureText(u"새로 고침 실패"_s, u""_s), u"새로 고침 실패"_s);
    // A blank first line adds no colon, and the line after it is not used in its place.
    EXPECT_EQ(failureText(u"새로 고침 실패"_s, u"  \nlater"_s), u"새로 고침 실패"_s);
    EXPECT_EQ(failureText(u"모두 읽음 실패"_s, u"a\nb"_s),
              u"모두 읽음 실패: "_s + verbatim(u"a"_s));
    const QString longLine(300, u'x');
    // "t: " takes 3 characters, so at most 81 may come from the 300 of the line.
    EXPECT_LE(T(failureText(u"t"_s, longLine)).size(), 3 + 81);
    // What the collector said shows as it is, whatever it holds.
    const test::English en;
    EXPECT_EQ(
        test::misread([](const QString& x) { return failureText(u"새로 고침 실패"_s, x); }, true),
        QStringList{});
}

} // namespace
} // namespace quill
