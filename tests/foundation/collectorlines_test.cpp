/*
 * Checks the exact argument lists that start each collector and a refresh, and that the script can
 * be found again in such a list. Lists are compared whole, so an added, missing or reordered
 * argument fails.
 */
#include "foundation/collectorlines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(CollectorLines, CommandLines) {
    const QString t = u"/opt/t"_s;
    const QString py = u"/usr/bin/python3"_s;
    // Agents runs under nice, which moves its script from index 1 to index 4; code that wants the
    // script cannot rely on a fixed position.
    const struct {
        Collector kind;
        QStringList cmd;
    } cases[] = {
        {Collector::Gh, {py, t + u"/brindlet.py"_s, u"poll"_s}},
        {Collector::Team, {py, t + u"/brindlet.py"_s, u"team"_s}},
        {Collector::Work, {py, t + u"/brindlet.py"_s, u"work"_s}},
        {Collector::Account, {py, t + u"/varrowin.py"_s}},
        {Collector::Agents, {u"/usr/bin/nice"_s, u"-n"_s, u"10"_s, py, t + u"/tarrimoc.py"_s}},
        {Collector::Ops, {py, t + u"/quenfold.py"_s, u"scan"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collectorCommand(c.kind, t), c.cmd) << qPrintable(collectorName(c.kind));
    // The optional third argument replaces the interpreter and leaves the rest of the line as it
    // was.
    EXPECT_EQ(collectorCommand(Collector::Gh, t, u"/x/python"_s),
              (QStringList{u"/x/python"_s, t + u"/brindlet.py"_s, u"poll"_s}));
}

TEST(CollectorLines, Names) {
    const struct {
        Collector kind;
        QString name;
    } cases[] = {{Collector::Gh, u"gh"_s},         {Collector::Team, u"team"_s},
                 {Collector::Work, u"work"_s},     {Collector::Account, u"account"_s},
                 {Collector::Agents, u"agents"_s}, {Collector::Ops, u"ops"_s}};
    for (const auto& c : cases)
        EXPECT_EQ(collectorName(c.kind), c.name);
}

TEST(CollectorLines, RefreshRunsTheFullPollAndTheScan) {
    const QString t = u"/opt/t"_s;
    const QString py = u"/usr/bin/python3"_s;
    // The order of the two commands counts here too. The first uses "refresh" where the Gh
    // collector uses "poll"; the second equals the Ops command.
    EXPECT_EQ(refreshCommands(t), (QList<QStringList>{{py, t + u"/brindlet.py"_s, u"refresh"_s},
                                                      {py, t + u"/quenfold.py"_s, u"scan"_s}}));
}

TEST(CollectorLines, TheScriptOfACommandLine) {
    const QString t = u"/opt/tools"_s;
    for (const Collector kind : {Collector::Gh, Collector::Team, Collector::Work,
                                 Collector::Account, Collector::Agents, Collector::Ops}) {
        // The slash after t matters: without it a script in /opt/tools2 would pass as well.
        const QString script = collectorScript(collectorCommand(kind, t));
        EXPECT_TRUE(script.startsWith(t + u'/') && script.endsWith(u".py"_s))
            << qPrintable(collectorName(kind));
    }
    EXPECT_EQ(collectorScript(collectorCommand(Collector::Agents, t)), t + u"/tarrimoc.py"_s);
    // A line without a script gives no text. Qt treats null and empty strings as equal, so either
    // would pass.
    EXPECT_EQ(collectorScript({u"/usr/bin/true"_s}), QString());
}

} // namespace
} // namespace quill
