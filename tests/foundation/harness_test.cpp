/*
 * Checks how agent command lines are defined, found and chosen: built-in rows merged with rows
 * from harnessFile, executables looked up in an ordered folder list, a preference read from
 * defaults, and short text for display. The fixture's tests work under a TempHome and write the
 * files or settings a lookup needs before calling it. Several also replace PATH first, because
 * both the search and the child processes depend on it. Where quoting or search order matters, a
 * real shell or child process is run and its output compared with the expected answer.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/process.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <iterator>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Keeps row order, so comparing the result with a list checks position as well as membership.
QStringList ids(const QList<HarnessDef>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.id;
    return out;
}

// The order counts: it is compared as a list with allHarnesses(), and tests index
// builtinHarnesses() by position.
const QStringList builtinIds{u"claude"_s,       u"codex"_s,    u"gemini"_s, u"copilot"_s,
                             u"cursor-agent"_s, u"opencode"_s, u"aider"_s,  u"amp"_s,
                             u"qwen"_s,         u"goose"_s,    u"crush"_s};

// GoogleTest builds a new fixture object for each test, so each gets its own TempHome.
class HarnessTest : public ::testing::Test {
protected:
    test::TempHome home;
    // Replaces the rows a test sees; the default mode of 0600 is one the reader accepts, so a test
    // of permissions has to pass another.
    void writeHarnesses(const QByteArray& json, int mode = 0600) {
        test::writeFile(harnessFile, json, mode);
    }
};

TEST_F(HarnessTest, BuiltinsWithoutFile) {
    EXPECT_EQ(ids(allHarnesses()), builtinIds);
    const struct {
        QString id, bin, new_;
        // Empty where the CLI has no template for resuming, which must stay distinct from an empty
        // command.
        Opt<QString> resume;
    } rows[] = {
        {u"claude"_s, u"claude"_s, u"claude -- \"$(cat {prompt_file})\""_s,
         u"claude -r {id} -- \"$(cat {prompt_file})\""_s},
        {u"codex"_s, u"codex"_s, u"codex -- \"$(cat {prompt_file})\""_s,
         u"codex resume {id} -- \"$(cat {prompt_file})\""_s},
        {u"gemini"_s, u"gemini"_s, u"gemini --prompt-interactive=\"$(cat {prompt_file})\""_s, {}},
        {u"copilot"_s, u"copilot"_s, u"copilot"_s, {}},
        {u"cursor-agent"_s, u"cursor-agent"_s, u"cursor-agent"_s, {}},
        {u"opencode"_s, u"opencode"_s, u"opencode"_s, {}},
        {u"aider"_s, u"aider"_s, u"aider"_s, {}},
        {u"amp"_s, u"amp"_s, u"amp"_s, {}},
        {u"qwen"_s, u"qwen"_s, u"qwen"_s, {}},
        {u"goose"_s, u"goose"_s, u"goose"_s, {}},
        {u"crush"_s, u"crush"_s, u"crush"_s, {}},
    };
    // An assertion that stops the test, since the loop below runs to the size of
    // builtinHarnesses() and would index past the end of rows if that were longer.
    ASSERT_EQ(builtinHarnesses().size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < builtinHarnesses().size(); ++i) {
        const HarnessDef& h = builtinHarnesses()[i];
        EXPECT_EQ(h.id, rows[i].id);
        EXPECT_EQ(h.bin, rows[i].bin) << h.id.toStdString();
        EXPECT_EQ(h.new_, rows[i].new_) << h.id.toStdString();
        EXPECT_EQ(h.resume, rows[i].resume) << h.id.toStdString();
        EXPECT_FALSE(h.custom.has_value());
    }
}

// The templates as the hand-off script fills them, run by a shell: a prompt
// that starts with "-" reaches the CLI after the end of its options (or as
// the value of one), whole.
TEST_F(HarnessTest, APromptStartingWithADashStaysAnArgument) {
    const QString bin = home.path() + u"/bin"_s;
    QDir().mkpath(bin);
    for (const QString& name : {u"claude"_s, u"codex"_s, u"gemini"_s})
        test::writeFile(bin + u'/' + name, "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done\n",
                        0755);
    // The space and the apostrophe make the path unusable in a shell line unless shq quotes it.
    const QString prompt = home.path() + u"/prompt it's.txt"_s;
    test::writeFile(prompt, "- 리뷰 반영해 줘\n둘째 줄", 0600);
    const QString p = u"- 리뷰 반영해 줘\n둘째 줄"_s;
    // Indexes 0, 1 and 2 are claude, codex and gemini. Only the first two have a resume template,
    // so only theirs is dereferenced.
    const struct {
        QString tpl, argv;
    } cases[] = {
        {builtinHarnesses()[0].new_, u"[--]["_s + p + u']'},
        {*builtinHarnesses()[0].resume, u"[-r][abc-1][--]["_s + p + u']'},
        {builtinHarnesses()[1].new_, u"[--]["_s + p + u']'},
        {*builtinHarnesses()[1].resume, u"[resume][abc-1][--]["_s + p + u']'},
        {builtinHarnesses()[2].new_, u"[--prompt-interactive="_s + p + u']'},
    };
    test::EnvScope env;
    env.set("PATH", QFile::encodeName(bin + u":/usr/bin:/bin"_s));
    for (const auto& c : cases) {
        QString line = c.tpl;
        // Values go in already quoted and the shell removes the quotes again, so the id arrives as
        // [abc-1].
        line.replace(u"{prompt_file}"_s, shq(prompt)).replace(u"{id}"_s, shq(u"abc-1"_s));
        QProcess sh;
        sh.start(u"/bin/sh"_s, {u"-c"_s, line});
        ASSERT_TRUE(sh.waitForFinished(15000));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()).trimmed(), c.argv)
            << line.toStdString();
    }
}

TEST_F(HarnessTest, CustomRowReplacesBuiltinAndMovesBehind) {
    // The row says "custom":false, yet the result must be true: the flag comes from where the row
    // was read, not from its text.
    writeHarnesses(
        R"([{"id":"codex","name":"My Codex","bin":"codex","new":"codex","custom":false}])");
    // codex leaves index 1 and reappears last, so overriding a built-in neither duplicates it nor
    // keeps its place.
    QStringList want = builtinIds;
    want.removeAll(u"codex"_s);
    want << u"codex"_s;
    const auto rows = allHarnesses();
    EXPECT_EQ(ids(rows), want);
    EXPECT_EQ(rows.last().custom, true);
    EXPECT_EQ(harnessName(u"codex"_s), u"My Codex"_s);
}

TEST_F(HarnessTest, UntrustedOrBadFileGivesNoCustomRows) {
    const QByteArray good = R"([{"id":"x","name":"X","bin":"x","new":"x"}])";
    writeHarnesses(good);
    EXPECT_EQ(customHarnesses().size(), 1);

    // Same contents as the accepted file, so only the group write bit of 0664 can explain the
    // empty result.
    writeHarnesses(good, 0664);
    EXPECT_TRUE(customHarnesses().isEmpty()) << "group-writable";

    writeHarnesses(R"([{"id":"x","name":"X","bin":"x"}])");
    EXPECT_TRUE(customHarnesses().isEmpty()) << "missing new";

    const QString real = home.path() + u"/real.json"_s;
    test::writeFile(real, good, 0600);
    // QFile::link does not overwrite an existing entry, so the old file has to go first. The
    // link's target is valid and has mode 0600, which leaves the link itself as the reason for
    // refusal.
    QFile::remove(harnessFile);
    QFile::link(real, harnessFile);
    EXPECT_TRUE(customHarnesses().isEmpty()) << "symbolic link";
}

TEST_F(HarnessTest, FindBinOrderAndPaths) {
    const QString local = home.path() + u"/.local/bin"_s;
    QDir().mkpath(local);
    test::writeFile(local + u"/zz-agent"_s, "#!/bin/sh\n", 0755);
    EXPECT_EQ(findBin(u"zz-agent"_s), local + u"/zz-agent"_s);
    // A leading ~ is expanded to the home folder, giving the same absolute path as the bare name.
    EXPECT_EQ(findBin(u"~/.local/bin/zz-agent"_s), local + u"/zz-agent"_s);
    // The file exists, but without an execute bit it does not count as a program, even when named
    // by its full path.
    test::writeFile(home.path() + u"/plain"_s, "x", 0644);
    EXPECT_FALSE(findBin(home.path() + u"/plain"_s).has_value());
    EXPECT_FALSE(findBin(u"no-such-agent-here"_s).has_value());

    // Relies on the zz-agent script created above: a custom row is listed as installed once its
    // bin can be found.
    writeHarnesses(R"([{"id":"zz","name":"ZZ","bin":"zz-agent","new":"zz-agent"}])");
    const auto installed = installedHarnesses();
    EXPECT_TRUE(installed.contains(HarnessChoice{u"zz"_s, u"ZZ"_s}));
}

// Installs that only PATH knows (nvm, volta, ~/go/bin) are found after the
// fixed folders; and a shell under the children's PATH runs the very file
// that was found.
TEST_F(HarnessTest, FindBinSearchesInTheChildrensOrder) {
    const QString npm = home.path() + u"/.npm-global/bin"_s;
    const QString nvm = home.path() + u"/.nvm/versions/node/v20/bin"_s;
    const QString go = home.path() + u"/go/bin"_s;
    for (const QString& d : {npm, nvm, go})
        QDir().mkpath(d);
    // The same name in two folders shows precedence: the nvm copy, whose folder is in the
    // inherited PATH, must beat the npm copy, whose folder is not.
    test::writeFile(nvm + u"/zz-both"_s, "#!/bin/sh\n", 0755);
    test::writeFile(npm + u"/zz-both"_s, "#!/bin/sh\n", 0755);
    test::writeFile(nvm + u"/zz-nvm"_s, "#!/bin/sh\n", 0755);
    test::writeFile(go + u"/zz-go"_s, "#!/bin/sh\n", 0755);
    test::writeFile(go + u"/zz-plain"_s, "x", 0644);

    // Mixes in a relative and an empty entry, which a shell would both resolve against the current
    // folder.
    const QString inherited = u"relative/bin:"_s + nvm + u"::"_s + go + u":/usr/bin:/bin"_s;
    test::EnvScope env;
    env.set("PATH", QFile::encodeName(inherited));
    const struct {
        QString name;
        Opt<QString> found;
    } cases[] = {
        {u"zz-both"_s, nvm + u"/zz-both"_s}, {u"zz-nvm"_s, nvm + u"/zz-nvm"_s},
        {u"zz-go"_s, go + u"/zz-go"_s},      {u"zz-plain"_s, std::nullopt},
        {u"sub/zz-go"_s, std::nullopt},
    };
    // zz-plain lies in a searched folder but is not executable; sub/zz-go shows that a relative
    // name with a slash is not matched by its last part.
    for (const auto& c : cases)
        EXPECT_EQ(findBin(c.name), c.found) << c.name.toStdString();
    const QStringList children = childFolders(home.path(), inherited);
    EXPECT_FALSE(children.contains(u"relative/bin"_s));
    // List equality, so the search must visit the same folders in the same order as the children
    // do.
    EXPECT_EQ(searchFolders(), children);

    // What a terminal line would run: the children's PATH, as set at start.
    env.set("PATH", QFile::encodeName(childPath(home.path(), inherited)));
    // The first argument after the -c script becomes $0, so the name reaches the shell without
    // being pasted into the script. command -v prints the path the shell would run.
    for (const QString& name : {u"zz-both"_s, u"zz-nvm"_s, u"zz-go"_s}) {
        QProcess sh;
        sh.start(u"/bin/sh"_s, {u"-c"_s, u"command -v \"$0\""_s, name});
        ASSERT_TRUE(sh.waitForFinished(15000));
        EXPECT_EQ(QString::fromLocal8Bit(sh.readAllStandardOutput()).trimmed(), findBin(name))
            << name.toStdString();
    }
}

// A user's node (nvm, asdf, /opt) shadows the system's, for the search and
// for what a child started by the program runs, once the environment is
// set up as at start.
TEST_F(HarnessTest, TheUsersNodeShadowsTheSystems) {
    const QString mine = home.path() + u"/.nvm/versions/node/v22/bin"_s;
    QDir().mkpath(mine);
    test::writeFile(mine + u"/node"_s, "#!/bin/sh\necho mine\n", 0755);
    test::EnvScope env;
    env.set("PATH", QFile::encodeName(mine + u":/usr/bin:/bin"_s));
    env.unset("PYTHONDONTWRITEBYTECODE");
    // Has to follow the PATH change, as it builds the children's PATH from the inherited one.
    setupChildEnvironment(home.path());
    EXPECT_EQ(findBin(u"node"_s), mine + u"/node"_s);
    // Exactly two folders may come before the user's node folder.
    EXPECT_EQ(searchFolders().indexOf(mine), 2) << searchFolders().join(u':').toStdString();
    EXPECT_LT(searchFolders().indexOf(mine), searchFolders().indexOf(u"/usr/bin"_s));
    // The inherited PATH already holds /usr/bin, so a second match would mean it was added again
    // instead of merged.
    EXPECT_EQ(qEnvironmentVariable("PATH").count(u"/usr/bin:"_s), 1);
    Opt<QString> out;
    // env looks node up through PATH, so this tests what a child really runs. The script ignores
    // its arguments, and the result arrives later through the callback, hence the wait.
    ASSERT_TRUE(runStdout(u"/usr/bin/env"_s, {u"node"_s, u"-e"_s, u""_s}, std::nullopt,
                          [&](bool, const QString& text) { out = text; }));
    ASSERT_TRUE(test::waitFor([&] { return out.has_value(); }));
    EXPECT_EQ(out, u"mine"_s);
}

// Walks the fallback chain from the bottom up: claude with nothing set, then harness.default, then
// the repository's own key.
TEST_F(HarnessTest, PreferredHarness) {
    EXPECT_EQ(harnessFor(u"o/app"_s), u"claude"_s);
    defaults().set(u"harness.default"_s, u"gemini"_s);
    EXPECT_EQ(harnessFor(u"o/app"_s), u"gemini"_s);
    // An id that matches no row is returned as stored; the choice is not checked against the known
    // harnesses.
    defaults().set(u"harness.o/app"_s, u"nothing-like-it"_s);
    EXPECT_EQ(harnessFor(u"o/app"_s), u"nothing-like-it"_s);
    EXPECT_EQ(harnessFor(QString()), u"gemini"_s);
}

TEST_F(HarnessTest, NamesAndStyles) {
    EXPECT_EQ(harnessName(u"gemini"_s), u"Gemini CLI"_s);
    // Without a row to supply a name, the id itself is shown.
    EXPECT_EQ(harnessName(u"unknown"_s), u"unknown"_s);
    EXPECT_EQ(harnessStyle(u"claude"_s), (HarnessStyle{u"sparkle"_s, SysColor::Orange}));
    EXPECT_EQ(harnessStyle(u"copilot"_s), (HarnessStyle{u"airplane"_s, SysColor::Indigo}));
    EXPECT_EQ(harnessStyle(u"abc"_s), (HarnessStyle{u"terminal.fill"_s, SysColor::Orange}));
}

TEST(HarnessFormat, ShortModelAndTokens) {
    EXPECT_EQ(shortModel(u"claude-opus-4"_s), u"opus-4"_s);
    EXPECT_EQ(shortModel(u"gpt-5"_s), u"gpt-5"_s);
    EXPECT_FALSE(shortModel(std::nullopt).has_value());

    // Thousands are rounded to whole K, so 1500 gives 2K, while millions and billions keep one
    // decimal. Below 1000 the fraction is cut, not rounded: 999.9 gives 999. Infinity gives 0 like
    // a missing value, whereas a huge finite number gives the cap.
    struct Case {
        Opt<double> v;
        const char16_t* want;
    } cases[] = {
        {std::nullopt, u"0"},
        {999, u"999"},
        {999.9, u"999"},
        {1000, u"1K"},
        {1500, u"2K"},
        {1.2e6 + 3, u"1.2M"},
        {2.5e9, u"2.5B"},
        {std::numeric_limits<double>::quiet_NaN(), u"0"},
        {std::numeric_limits<double>::infinity(), u"0"},
        // Outside numbers stay short: clamped above, nothing below zero.
        {999.9e9, u"999.9B"},
        {1e12, u"999.9B"},
        {1e300, u"999.9B"},
        {std::numeric_limits<double>::max(), u"999.9B"},
        {-5.5, u"0"},
        {-5e9, u"0"},
        {-1e300, u"0"},
        {-0.0, u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmtTok(c.v), QString::fromUtf16(c.want));
}

} // namespace
} // namespace quill
