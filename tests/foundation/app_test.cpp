/*
 * Pins the paths, tool choices and child environment derived from a home folder. Home, inherited
 * PATH and the file-exists check are mostly passed in, so those expected values do not depend on
 * the machine. Two tests call setupChildEnvironment, which reads and rewrites the PATH of the test
 * process, so they first set PATH through an EnvScope. They tie the real environment back to
 * childPath, whose ordering rules the two tables spell out.
 */
#include "foundation/app.h"
#include "support.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(AppState, PathsAreBuiltFromHome) {
    setupPaths(u"/home/u"_s);
    EXPECT_EQ(stateDir, u"/home/u/.claude/state/brindlet"_s);
    EXPECT_EQ(feedPath, stateDir + u"/unread.json"_s);
    EXPECT_EQ(opsPath, stateDir + u"/ops.json"_s);
    EXPECT_EQ(agentsPath, stateDir + u"/agents.json"_s);
    EXPECT_EQ(signalPath, stateDir + u"/signal"_s);
    EXPECT_EQ(cmdPath, stateDir + u"/widget-cmd"_s);
    EXPECT_EQ(winPath, stateDir + u"/widget-win"_s);
    EXPECT_EQ(harnessFile, stateDir + u"/harnesses.json"_s);
}

// The lambda plays the file system: a path exists if it is in `present`. With both known copies
// there, /usr/local/bin wins; a copy elsewhere is ignored. With none found the answer is
// /usr/bin/false, so a caller still has a program to start, one that just fails.
TEST(AppState, GhPathOrder) {
    struct Case {
        QSet<QString> present;
        QString want;
    } cases[] = {
        {{}, u"/usr/bin/false"_s},
        {{u"/usr/bin/gh"_s}, u"/usr/bin/gh"_s},
        {{u"/usr/local/bin/gh"_s, u"/usr/bin/gh"_s}, u"/usr/local/bin/gh"_s},
        {{u"/opt/homebrew/bin/gh"_s}, u"/usr/bin/false"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseGhPath([&](const QString& p) { return c.present.contains(p); }), c.want);
}

TEST(AppState, ToolsDirNeedsTheCollectorScript) {
    const QString cand = toolsCandidate(u"/opt/q/bin"_s);
    EXPECT_EQ(cand, u"/opt/q/bin/../share/quillmere/tools"_s);
    // f is captured by value, since the parameter is gone by the time the returned predicate runs.
    auto only = [](QString f) { return [f](const QString& p) { return p == f; }; };
    EXPECT_EQ(chooseToolsDir(cand, u"/h"_s, only(cand + u"/brindlet.py"_s)), cand);
    EXPECT_EQ(chooseToolsDir(cand, u"/h"_s, only(cand)), u"/h/.claude/tools"_s);
}

// The user's own folder and the local install lead, the inherited PATH
// follows as it was ordered, the installers' folders come last; each once.
TEST(AppState, ChildPath) {
    // Unset and empty differ: an unset PATH counts as /usr/bin:/bin, while an empty one adds no
    // folders and /usr/bin is put last. In the fourth row /h/.cargo/bin keeps its inherited place,
    // so it is missing from the tail.
    const struct {
        Opt<QString> inherited;
        QString path;
    } cases[] = {
        {u"/usr/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/usr/bin:/h/.npm-global/bin:/h/.bun/bin:/h/.cargo/bin"_s},
        {std::nullopt, u"/h/.local/bin:/usr/local/bin:/usr/bin:/bin:/h/.npm-global/bin:/h/.bun/bin:"
                       u"/h/.cargo/bin"_s},
        {u"/h/.nvm/bin:/opt/x/bin:/usr/bin:/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/h/.nvm/bin:/opt/x/bin:/usr/bin:/bin:/h/.npm-global/bin:"
         u"/h/.bun/bin:/h/.cargo/bin"_s},
        {u"/usr/bin:/h/.cargo/bin:/usr/local/bin::/usr/bin:/h/.local/bin:"_s,
         u"/h/.local/bin:/usr/local/bin:/usr/bin:/h/.cargo/bin:/h/.npm-global/bin:/h/.bun/bin"_s},
        {u""_s, u"/h/.local/bin:/usr/local/bin:/h/.npm-global/bin:/h/.bun/bin:/h/.cargo/bin:"
                u"/usr/bin"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(childPath(u"/h"_s, c.inherited), c.path)
            << c.inherited.value_or(u"(unset)"_s).toStdString();
        // Set up again from its own result, nothing moves.
        EXPECT_EQ(childPath(u"/h"_s, c.path), c.path);
    }
}

// A folder under another spelling is the same folder, ".." above the root
// included; a relative entry would search wherever a child starts, and a
// folder holding ":" would become one, so they go.
TEST(AppState, ChildPathComparesCleanFoldersAndDropsRelativeOnes) {
    const QString tail = u"/h/.npm-global/bin:/h/.bun/bin:/h/.cargo/bin"_s;
    const struct {
        QString inherited;
        QString path;
        // Last, so that rows can leave it out. With /home/a:b the home's own four folders would
        // hold a colon, so just /usr/local/bin and /usr/bin are left.
        QString home = u"/h"_s;
    } cases[] = {
        {u"/usr/bin/:/usr/bin"_s, u"/h/.local/bin:/usr/local/bin:/usr/bin:"_s + tail},
        {u"/usr//bin:/usr/./bin:/bin/"_s, u"/h/.local/bin:/usr/local/bin:/usr/bin:/bin:"_s + tail},
        {u"/usr/local/bin/:/h/.local/bin//:/usr/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/usr/bin:"_s + tail},
        {u"/opt/x/bin/:/h/.cargo/bin/:/usr/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/opt/x/bin:/h/.cargo/bin:/usr/bin:/h/.npm-global/bin:"
         u"/h/.bun/bin"_s},
        {u".:/usr/bin"_s, u"/h/.local/bin:/usr/local/bin:/usr/bin:"_s + tail},
        {u"/usr/bin::./:"_s, u"/h/.local/bin:/usr/local/bin:/usr/bin:"_s + tail},
        {u"bin:node_modules/.bin:/usr/bin"_s, u"/h/.local/bin:/usr/local/bin:/usr/bin:"_s + tail},
        {u"."_s, u"/h/.local/bin:/usr/local/bin:"_s + tail + u":/usr/bin"_s},
        {u"/../usr/bin:/usr/bin:/..:/:/../../bin/:/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/usr/bin:/:/bin:"_s + tail},
        {u"/usr/../../opt/x/bin:/opt/x/bin"_s,
         u"/h/.local/bin:/usr/local/bin:/opt/x/bin:"_s + tail + u":/usr/bin"_s},
        {u"/usr/bin"_s, u"/usr/local/bin:/usr/bin"_s, u"/home/a:b"_s},
    };
    // In the row with the root, /../usr/bin cleans to /usr/bin, /.. to / and /../../bin/ to /bin,
    // which leaves three folders out of six entries. /usr/bin is added at the very end when the
    // inherited list lacks it, as in the "." row.
    for (const auto& c : cases) {
        EXPECT_EQ(childPath(c.home, c.inherited), c.path) << c.inherited.toStdString();
        EXPECT_EQ(childPath(c.home, c.path), c.path);
    }
    // What children get is the same list.
    test::EnvScope scope;
    scope.set("PATH", "/opt/x/bin/:.:/usr/bin/:/usr/bin");
    scope.unset("PYTHONDONTWRITEBYTECODE");
    setupChildEnvironment(u"/h"_s);
    EXPECT_EQ(qEnvironmentVariable("PATH"),
              u"/h/.local/bin:/usr/local/bin:/opt/x/bin:/usr/bin:"_s + tail);
}

TEST(AppState, ARelaunchedCopyGetsTheStartPath) {
    // PATHX is there to catch a match on the start of the name alone. The old entry goes and the
    // new one is appended, so the order changes.
    const QStringList env{u"HOME=/h"_s, u"PATH=/h/.local/bin:/usr/bin"_s, u"PATHX=1"_s};
    EXPECT_EQ(withPath(env, u"/usr/bin"_s),
              (QStringList{u"HOME=/h"_s, u"PATHX=1"_s, u"PATH=/usr/bin"_s}));
    // No start path removes the entry instead of leaving it empty, a difference that childPath
    // acts on.
    EXPECT_EQ(withPath(env, std::nullopt), (QStringList{u"HOME=/h"_s, u"PATHX=1"_s}));

    test::EnvScope scope;
    scope.set("PATH", "/opt/x/bin:/usr/bin");
    scope.unset("PYTHONDONTWRITEBYTECODE");
    setupChildEnvironment(u"/h"_s);
    // startPath is what PATH held before the rewrite. The previous test makes the same call with
    // another PATH, so within one process each call has to record it anew.
    EXPECT_EQ(startPath(), u"/opt/x/bin:/usr/bin"_s);
    EXPECT_EQ(qEnvironmentVariable("PATH"), childPath(u"/h"_s, u"/opt/x/bin:/usr/bin"_s));
}

TEST(AppState, Tables) {
    EXPECT_EQ(tabNames().size(), 6);
    EXPECT_EQ(tabNames().at(0), u"알림"_s);
    EXPECT_EQ(tabNames().at(5), u"프로젝트"_s);
    ASSERT_EQ(permChoices().size(), 5);
    EXPECT_EQ(permChoices().at(2).perm, u"push"_s);
    ASSERT_EQ(accentChoices().size(), 7);
    // The first accent has no colour, so readers of this table have to check the optional first.
    EXPECT_FALSE(accentChoices().at(0).color.has_value());
    EXPECT_EQ(accentChoices().at(6).color, SysColor::Gray);
    ASSERT_EQ(palette().size(), 10);
    EXPECT_EQ(palette().at(3), SysColor::Orange);
}

} // namespace
} // namespace quill
