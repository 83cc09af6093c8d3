#include "widget/collectors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Collectors, CommandLines) {
    const QString t = u"/opt/t"_s;
    const QString py = u"/usr/bin/python3"_s;
    const struct {
        QString kind;
        QStringList cmd;
    } cases[] = {
        {u"gh"_s, {py, t + u"/brindlet.py"_s, u"poll"_s}},
        {u"team"_s, {py, t + u"/brindlet.py"_s, u"team"_s}},
        {u"work"_s, {py, t + u"/brindlet.py"_s, u"work"_s}},
        {u"account"_s, {py, t + u"/varrowin.py"_s}},
        {u"agents"_s, {u"/usr/bin/nice"_s, u"-n"_s, u"10"_s, py, t + u"/tarrimoc.py"_s}},
        {u"ops"_s, {py, t + u"/quenfold.py"_s, u"scan"_s}},
        {u"anything"_s, {py, t + u"/quenfold.py"_s, u"scan"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collectorCommand(c.kind, t), c.cmd) << c.kind.toStdString();
}

TEST(Collectors, TheScriptOfACommandLine) {
    const QString t = u"/opt/tools"_s;
    for (const QString& kind : {u"gh"_s, u"team"_s, u"account"_s, u"agents"_s, u"ops"_s}) {
        const QString script = collectorScript(collectorCommand(kind, t));
        EXPECT_TRUE(script.startsWith(t + u'/') && script.endsWith(u".py"_s)) << qPrintable(kind);
    }
    EXPECT_EQ(collectorScript(collectorCommand(u"agents"_s, t)), t + u"/tarrimoc.py"_s);
    EXPECT_EQ(collectorScript({u"/usr/bin/true"_s}), QString());
    EXPECT_TRUE(missingScriptText(u"/x/a.py"_s).startsWith(u"/x/a.py: "_s));
}

TEST(Collectors, PollPeriods) {
    const std::pair<qint64, int> cases[] = {{-1, 30}, {0, 30},  {1, 60},
                                            {2, 120}, {3, 300}, {9, 300}};
    for (const auto& [idx, secs] : cases)
        EXPECT_EQ(pollPeriod(idx), secs) << idx;
}

TEST(Collectors, FailureTextKeepsTheFirstLineShort) {
    EXPECT_EQ(failureText(u"새로 고침 실패"_s, u""_s), u"새로 고침 실패"_s);
    EXPECT_EQ(failureText(u"새로 고침 실패"_s, u"  \nlater"_s), u"새로 고침 실패"_s);
    EXPECT_EQ(failureText(u"모두 읽음 실패"_s, u"a\nb"_s), u"모두 읽음 실패: a"_s);
    const QString longLine(300, u'x');
    EXPECT_LE(failureText(u"t"_s, longLine).size(), 3 + 81);
}

} // namespace
} // namespace quill
