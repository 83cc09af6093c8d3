#include "foundation/collectorlines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(CollectorLines, CommandLines) {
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
    EXPECT_EQ(collectorCommand(u"gh"_s, t, u"/x/python"_s),
              (QStringList{u"/x/python"_s, t + u"/brindlet.py"_s, u"poll"_s}));
}

TEST(CollectorLines, RefreshRunsTheFullPollAndTheScan) {
    const QString t = u"/opt/t"_s;
    const QString py = u"/usr/bin/python3"_s;
    EXPECT_EQ(refreshCommands(t), (QList<QStringList>{{py, t + u"/brindlet.py"_s, u"refresh"_s},
                                                      {py, t + u"/quenfold.py"_s, u"scan"_s}}));
}

TEST(CollectorLines, TheScriptOfACommandLine) {
    const QString t = u"/opt/tools"_s;
    for (const QString& kind : {u"gh"_s, u"team"_s, u"account"_s, u"agents"_s, u"ops"_s}) {
        const QString script = collectorScript(collectorCommand(kind, t));
        EXPECT_TRUE(script.startsWith(t + u'/') && script.endsWith(u".py"_s)) << qPrintable(kind);
    }
    EXPECT_EQ(collectorScript(collectorCommand(u"agents"_s, t)), t + u"/tarrimoc.py"_s);
    EXPECT_EQ(collectorScript({u"/usr/bin/true"_s}), QString());
}

} // namespace
} // namespace quill
