/*
 * Tests how programs are started and how their results come back, along with the helpers around
 * that: quoting and splitting shell words, choosing terminal and browser commands, checking names,
 * reading and writing files with care, and shortening names for display. The starters run real
 * shell scripts from temporary folders. Most results arrive through the event loop, so a test
 * starts something, lets the loop run with test::waitFor or test::drainEvents, and looks
 * afterwards. Callbacks often capture local variables by reference, so the wait has to end before
 * those go out of scope. Tests that change process-wide state, such as the SIGPIPE handling or
 * home, put it back.
 */
#include "faketools.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "language.h"
#include "platform/limited.h"
#include "support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

class ProcessTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString script(const QString& name, const QByteArray& body) {
        return test::shellScript(dir.path(), name, body);
    }
    // What a callback delivered. The called flag tells an answer that has not come yet from a
    // failed run without any text.
    struct Out {
        bool called = false, ok = false;
        QString text;
    };
    // Turns the asynchronous runOut into a plain call by running the event loop until the callback
    // has come. The callback writes to a local by reference, which is why this waits before it
    // returns.
    Out runOutSync(const QString& exe, const QStringList& args, Opt<QString> cwd = {}) {
        Out out;
        runOut(exe, args, cwd, [&](bool ok, QString text) { out = {true, ok, text}; });
        EXPECT_TRUE(test::waitFor([&] { return out.called; }));
        return out;
    }
};

TEST_F(ProcessTest, RunOutResults) {
    // Standard output and standard error come back as one text, trimmed at both ends with the
    // blank lines inside kept. Bytes that are not valid UTF-8 give an empty text while the run
    // still counts as good. The last case prints its arguments: "$(x)" arrives as written, so no
    // shell has read it on the way.
    struct Case {
        QByteArray body;
        bool ok;
        QString text;
    } cases[] = {
        {"exit 0\n", true, u""_s},
        {"printf '\\n\\n  a\\n\\nb  \\n\\n'\n", true, u"a\n\nb"_s},
        {"echo out; echo err >&2; exit 3\n", false, u"out\nerr"_s},
        {"printf '\\377\\376'\n", true, u""_s},
        {"printf '%s|' \"$@\"\n", true, u"a b|'c'|$(x)|"_s},
    };
    int i = 0;
    for (const auto& c : cases) {
        // A script per case, named s0, s1 and so on, so that no case runs a file another one
        // wrote.
        const QString exe = script(u"s%1"_s.arg(i++), c.body);
        const Out out = runOutSync(exe, {u"a b"_s, u"'c'"_s, u"$(x)"_s});
        EXPECT_EQ(out.ok, c.ok) << c.body.constData();
        EXPECT_EQ(out.text, c.text) << c.body.constData();
    }
}

TEST_F(ProcessTest, RunStdoutLeavesStandardErrorOut) {
    // The same kind of table as for runOut, but what goes to standard error is missing from the
    // text, even when the run fails: "out" comes back without "err", and a run that printed
    // nothing but an error gives an empty text. The pwd case checks that the working folder is
    // passed on.
    struct Case {
        QByteArray body;
        bool ok;
        QString text;
    } cases[] = {
        {"echo 'warning: noise' >&2; echo ' main '\n", true, u"main"_s},
        {"echo out; echo err >&2; exit 3\n", false, u"out"_s},
        {"echo err >&2; exit 1\n", false, u""_s},
        {"pwd\n", true, dir.path()},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString exe = script(u"o%1"_s.arg(i++), c.body);
        Out out;
        runStdout(exe, {}, dir.path(), [&](bool ok, QString text) { out = {true, ok, text}; });
        ASSERT_TRUE(test::waitFor([&] { return out.called; })) << c.body.constData();
        EXPECT_EQ(out.ok, c.ok) << c.body.constData();
        EXPECT_EQ(out.text, c.text) << c.body.constData();
    }
    Out out;
    // A failed launch is told twice: by the false returned at once and by the callback later. Its
    // text is the one place where runStdout reports an error, as there is no output to give.
    EXPECT_FALSE(runStdout(dir.path() + u"/missing"_s, {}, {}, [&](bool ok, QString text) {
        out = {true, ok, text};
    }));
    ASSERT_TRUE(test::waitFor([&] { return out.called; }));
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.text.isEmpty()) << "the start error";
}

TEST_F(ProcessTest, RunOutLaunchFailureAndWorkingFolder) {
    Out out = runOutSync(dir.path() + u"/missing"_s, {});
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.text.isEmpty());
    out = runOutSync(u"sh"_s, {}); // never searched along PATH
    EXPECT_FALSE(out.ok);

    out = runOutSync(u"/bin/pwd"_s, {}, dir.path());
    EXPECT_TRUE(out.ok);
    // Both sides are made canonical because the temporary folder may be reached through a link, in
    // which case pwd can name it differently.
    EXPECT_EQ(QDir(out.text).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(ProcessTest, RunOutTellsAtOnceWhetherItStarted) {
    bool called = false;
    EXPECT_FALSE(runOut(dir.path() + u"/missing"_s, {}, {}, [&](bool, QString) { called = true; }));
    EXPECT_FALSE(called) << "the start error still arrives on the main thread";
    EXPECT_TRUE(test::waitFor([&] { return called; }));
    // The flag is reset so that the second wait cannot be satisfied by the failed start above.
    called = false;
    EXPECT_TRUE(runOut(u"/bin/true"_s, {}, {}, [&](bool, QString) { called = true; }));
    EXPECT_TRUE(test::waitFor([&] { return called; }));
}

// The program ignores SIGPIPE, and what is ignored is inherited across
// exec: every child gets the default back, however it is started, so that
// `yes | head -1` in it ends instead of running forever.
TEST_F(ProcessTest, ChildrenGetTheDefaultSigpipe) {
    ::signal(SIGPIPE, SIG_IGN);
    // Runs on the way out even when an ASSERT leaves the test early, so later tests do not inherit
    // the ignored signal.
    const auto restore = qScopeGuard([] { ::signal(SIGPIPE, SIG_DFL); });
    // The shell writes down its own mask of ignored signals. It has to be /proc/$$, the shell's
    // process, since /proc/self would be that of grep.
    const QString exe = script(u"sigign"_s, "grep '^SigIgn:' /proc/$$/status > \"$1\"\n");
    using Starter = std::function<bool(const QString&)>;
    // Each way of starting a program, reduced to one shape: run the script with the output path as
    // its argument and tell whether it started. startFirst returns nothing to test, so its entry
    // says true and the wait for the file decides.
    const std::pair<const char*, Starter> starters[] = {
        {"run", [&](const QString& out) { return run(exe, {out}); }},
        {"runOut",
         [&](const QString& out) { return runOut(exe, {out}, {}, [](bool, QString) {}); }},
        {"runStdout",
         [&](const QString& out) { return runStdout(exe, {out}, {}, [](bool, QString) {}); }},
        {"runLimited",
         [&](const QString& out) {
             return platform::runLimited(exe, {out}, 10000, [](const RunResult&) {});
         }},
        {"startFirst",
         [&](const QString& out) {
             startFirst({{exe, out}}, [](const TerminalStart&) {});
             return true;
         }},
        // The desktop's openers and the login item start theirs detached.
        {"detached",
         [&](const QString& out) {
             QProcess p;
             p.setProgram(exe);
             p.setArguments({out});
             return p.startDetached();
         }},
    };
    for (const auto& [name, start] : starters) {
        const QString out = dir.path() + u"/"_s + QString::fromLatin1(name);
        ASSERT_TRUE(start(out)) << name;
        // The redirection creates the file before grep has written to it. Waiting for the final
        // newline makes sure that the whole line is there.
        EXPECT_TRUE(test::waitFor([&] { return test::readFile(out).endsWith('\n'); })) << name;
        bool ok = false;
        // The line is a label, a tab and a hexadecimal mask, so the part after the tab is parsed
        // in base 16. The ok flag keeps a line that could not be parsed from passing as a mask of
        // 0.
        const qulonglong ignored = QString::fromLatin1(test::readFile(out))
                                       .section(u'\t', 1)
                                       .trimmed()
                                       .toULongLong(&ok, 16);
        EXPECT_TRUE(ok) << name;
        // Signal n is bit n - 1 of the mask: SIGPIPE is 13 on Linux, so the bit looked at is 1 <<
        // 12, or 0x1000.
        EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << name << " ignores SIGPIPE";
    }
    // The children use the script and the files in the fixture's folder, which is deleted after
    // the test.
    EXPECT_TRUE(test::waitChildrenEnded());
}

// What is opened for the user leads a session of its own, so that a Ctrl+C
// or the hang-up of the terminal we were started from reaches our job
// alone; helpers stay in our group and session, and a hand-off script in a
// group of its own within our session, so that it still ends with us.
TEST_F(ProcessTest, OnlyWhatIsOpenedForTheUserHasASessionOfItsOwn) {
    // The command name in /proc/$$/stat is in parentheses and may itself hold blanks or a
    // parenthesis, so everything up to the last ") " is cut off before splitting. What remains
    // starts with the state, the parent, the process group and the session, which makes $3 the
    // group and $4 the session.
    const QString exe = script(u"where"_s, "out=$1\nread -r stat < /proc/$$/stat\n"
                                           "set -- ${stat##*) }\necho \"$$ $3 $4\" > \"$out\"\n");
    // The three places a child can be in: our group and session, a group of its own within our
    // session, or a session of its own, which brings a new group with it.
    enum class Where { Ours, OwnGroup, OwnSession };
    using Starter = std::function<void(const QString&)>;
    const struct {
        const char* name;
        Starter start;
        Where where;
    } cases[] = {
        {"run", [&](const QString& out) { run(exe, {out}); }, Where::Ours},
        {"runOut", [&](const QString& out) { runOut(exe, {out}, {}, [](bool, QString) {}); },
         Where::Ours},
        {"runLimited",
         [&](const QString& out) {
             platform::runLimited(exe, {out}, 10000, [](const RunResult&) {});
         },
         Where::OwnGroup},
        {"runForUser", [&](const QString& out) { runForUser(exe, {out}); }, Where::OwnSession},
        {"startFirst",
         [&](const QString& out) {
             startFirst({{exe, out}}, [](const TerminalStart&) {});
         },
         Where::OwnSession},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.path() + u"/"_s + QString::fromLatin1(c.name);
        c.start(out);
        ASSERT_TRUE(test::waitFor([&] { return test::readFile(out).endsWith('\n'); }));
        const QList<QByteArray> ids = test::readFile(out).trimmed().split(' ');
        // Anything but three words would make the reads below go past the end of the list.
        ASSERT_EQ(ids.size(), 3);
        const qint64 pid = ids[0].toLongLong(), group = ids[1].toLongLong(),
                     session = ids[2].toLongLong();
        // A process that leads its group has its own pid as the group's id, and one that leads a
        // session has it as the session's id too. So each id is compared with either the child's
        // pid or our own id.
        EXPECT_EQ(group, c.where == Where::Ours ? qint64(::getpgrp()) : pid);
        EXPECT_EQ(session, c.where == Where::OwnSession ? pid : qint64(::getsid(0)));
    }
    EXPECT_TRUE(test::waitChildrenEnded());
}

TEST_F(ProcessTest, RunCallsDoneOnEndAndAtOnceOnFailure) {
    bool failed = false;
    // Here run differs from runOut and runStdout, whose callbacks for a failed launch come later
    // through the event loop. A caller of run must be ready for done to be called before run
    // returns.
    EXPECT_FALSE(run(dir.path() + u"/missing"_s, {}, [&] { failed = true; }));
    EXPECT_TRUE(failed) << "a failed launch reports before run returns";

    const QString marker = dir.path() + u"/marker"_s;
    const QString exe = script(u"r"_s, "echo \"$1\" > \"$2\"\n");
    bool done = false;
    // "x y" is a single argument with a blank in it; the marker file shows that it arrived in one
    // piece.
    EXPECT_TRUE(run(exe, {u"x y"_s, marker}, [&] { done = true; }));
    EXPECT_FALSE(done) << "done is queued on the main thread";
    EXPECT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(test::readFile(marker), "x y\n");
}

TEST_F(ProcessTest, GhJson) {
    // A value needs exit code 0 and output that is a JSON object or array; a bare JSON string does
    // not count. A warning on standard error spoils even a good {} and leaves the text empty. When
    // gh fails, the text is what it printed, trimmed.
    struct Case {
        QByteArray out, err;
        int code;
        bool hasValue;
        QString text;
    } cases[] = {
        {"{\"a\": [1]}\n", "", 0, true, u""_s},   {"[1,2]\n", "", 0, true, u""_s},
        {"{}\n", "warning\n", 0, false, u""_s},   {"", "HTTP 404\n", 1, false, u"HTTP 404"_s},
        {"\"just text\"\n", "", 0, false, u""_s},
    };
    test::FakeTools tools;
    for (const auto& c : cases) {
        tools.answer(u"gh"_s, c.out, c.code, c.err);
        bool called = false;
        Opt<QJsonDocument> value;
        QString text;
        ghJSON({u"user"_s},
               [&](Opt<QJsonDocument> v, QString t) { called = true, value = v, text = t; });
        ASSERT_TRUE(test::waitFor([&] { return called; }));
        // The caller passes just the path; ghJSON puts "api" in front of it.
        EXPECT_EQ(tools.calls(u"gh"_s).last().args, (QStringList{u"api"_s, u"user"_s}));
        EXPECT_EQ(value.has_value(), c.hasValue) << c.out.constData() << c.err.constData();
        EXPECT_EQ(text, c.text) << c.out.constData() << c.err.constData();
    }
    ghPath = u"/usr/bin/false"_s;
    bool called = false;
    // Starts as "x" so that the empty text expected below can only have come from the callback.
    // /usr/bin/false fails without printing, so there is nothing to report.
    QString text = u"x"_s;
    ghJSON({u"user"_s}, [&](Opt<QJsonDocument> v, QString t) {
        called = true, text = t;
        EXPECT_FALSE(v.has_value());
    });
    ASSERT_TRUE(test::waitFor([&] { return called; }));
    EXPECT_EQ(text, u""_s);
}

TEST(Shell, Quoting) {
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again. The empty string has to become '' or it would vanish
    // from the command line as a word.
    EXPECT_EQ(shq(u"it's"_s), u"'it'\\''s'"_s);
    EXPECT_EQ(shq(u""_s), u"''"_s);
    EXPECT_EQ(shq(u"a b $(c)"_s), u"'a b $(c)'"_s);
}

TEST(Shell, TerminalCommands) {
    const QString cmd = u"echo \"a\\b\""_s;
    // The command stays one argument after -c, however many quotes and backslashes it holds, and
    // these three words end every expected command line.
    const QStringList sh{u"/bin/sh"_s, u"-c"_s, cmd};
    // Stands in for the search for programs: a listed name is found as /bin/name, anything else is
    // not installed. The results thus do not depend on what the machine has.
    const auto at = [](const QStringList& names) {
        return [names](const QString& n) -> Opt<QString> {
            if (!names.contains(n)) return std::nullopt;
            return u"/bin/"_s + n;
        };
    };
    // In the order in which they are expected to be tried. The third case leaves out the first
    // name, which has a case of its own.
    const QStringList all{u"x-terminal-emulator"_s,
                          u"gnome-terminal"_s,
                          u"konsole"_s,
                          u"xfce4-terminal"_s,
                          u"kitty"_s,
                          u"alacritty"_s,
                          u"foot"_s,
                          u"wezterm"_s,
                          u"xterm"_s};
    // $TERMINAL goes first, then the known names that are installed, without repeating the one
    // already taken. A terminal's own arguments stay before the switch that introduces the
    // command, and that switch depends on the program: kitty and foot take none, an unknown one
    // gets -e. An absolute path is checked on the real disk, so /bin/sh is accepted with nothing
    // listed as installed. If the value has an open quote, its first word alone is used; blanks
    // count as not set.
    const struct {
        const char* what;
        QString terminalVar;
        QStringList installed;
        QList<QStringList> commands;
    } cases[] = {
        {"none at all", u""_s, {}, {}},
        {"Debian's alternative first",
         u""_s,
         {u"xterm"_s, u"x-terminal-emulator"_s},
         {QStringList{u"/bin/x-terminal-emulator"_s, u"-e"_s} + sh,
          QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"each in its own way, in order",
         u""_s,
         all.mid(1),
         {QStringList{u"/bin/gnome-terminal"_s, u"--"_s} + sh,
          QStringList{u"/bin/konsole"_s, u"-e"_s} + sh,
          QStringList{u"/bin/xfce4-terminal"_s, u"-x"_s} + sh, QStringList{u"/bin/kitty"_s} + sh,
          QStringList{u"/bin/alacritty"_s, u"-e"_s} + sh, QStringList{u"/bin/foot"_s} + sh,
          QStringList{u"/bin/wezterm"_s, u"start"_s, u"--"_s} + sh,
          QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL first, in its own form, and only once",
         u"foot"_s,
         {u"foot"_s, u"xterm"_s},
         {QStringList{u"/bin/foot"_s} + sh, QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL unknown: -e",
         u"myterm"_s,
         {u"myterm"_s},
         {QStringList{u"/bin/myterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL not installed",
         u"myterm"_s,
         {u"konsole"_s},
         {QStringList{u"/bin/konsole"_s, u"-e"_s} + sh}},
        {"$TERMINAL as a path that is no program",
         u"/nonexistent/kitty"_s,
         {u"xterm"_s},
         {QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL as a path", u"/bin/sh"_s, {}, {QStringList{u"/bin/sh"_s, u"-e"_s} + sh}},
        {"$TERMINAL with its own arguments, before its way of taking a command",
         u"alacritty -o font.size=14"_s,
         {u"alacritty"_s, u"xterm"_s},
         {QStringList{u"/bin/alacritty"_s, u"-o"_s, u"font.size=14"_s, u"-e"_s} + sh,
          QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL as a path with quoted arguments",
         u"  /bin/sh --title 'my shell'  "_s,
         {},
         {QStringList{u"/bin/sh"_s, u"--title"_s, u"my shell"_s, u"-e"_s} + sh}},
        {"$TERMINAL that no shell could read",
         u"kitty --title 'open"_s,
         {u"kitty"_s, u"xterm"_s},
         {QStringList{u"/bin/kitty"_s} + sh, QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
        {"$TERMINAL of blanks",
         u" \t "_s,
         {u"xterm"_s},
         {QStringList{u"/bin/xterm"_s, u"-e"_s} + sh}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalCommands(cmd, c.terminalVar, at(c.installed)), c.commands) << c.what;
}

TEST(Shell, WordsAsAShellSplitsThem) {
    // Outside quotes a backslash keeps the next character; in single quotes it is an ordinary
    // character; in double quotes it acts before a quote, a backslash, a dollar, a backtick or a
    // newline, and otherwise stays, so "d\e" keeps it. A backslash before a newline removes both.
    // Quotes that touch other text join it, while "" alone makes an empty word. Variables,
    // backticks and ~ are left as written. An open quote or a final backslash gives no list at
    // all, which is different from the empty list for blank text.
    const struct {
        QString text;
        Opt<QStringList> words;
    } cases[] = {
        {u""_s, QStringList{}},
        {u" \t\n "_s, QStringList{}},
        {u"alacritty -o font.size=14"_s, QStringList{u"alacritty"_s, u"-o"_s, u"font.size=14"_s}},
        {u"  a\t\tb\nc  "_s, QStringList{u"a"_s, u"b"_s, u"c"_s}},
        {u"kitty --title 'my term'"_s, QStringList{u"kitty"_s, u"--title"_s, u"my term"_s}},
        {u"a 'b\\c' \"d\\e\""_s, QStringList{u"a"_s, u"b\\c"_s, u"d\\e"_s}},
        {u"\"a \\\"b\\\\ \\$x \\`y\""_s, QStringList{u"a \"b\\ $x `y"_s}},
        {u"a\\ b c\\'d"_s, QStringList{u"a b"_s, u"c'd"_s}},
        {u"x''y \"\" ''"_s, QStringList{u"xy"_s, u""_s, u""_s}},
        {u"pre'mid dle'\"post\"fix"_s, QStringList{u"premid dlepostfix"_s}},
        {u"a\\\nb \"c\\\nd\""_s, QStringList{u"ab"_s, u"cd"_s}},
        {u"'don'\\''t'"_s, QStringList{u"don't"_s}},
        {u"$HOME/bin/term `x` ~"_s, QStringList{u"$HOME/bin/term"_s, u"`x`"_s, u"~"_s}},
        {u"a 'open"_s, std::nullopt},
        {u"a \"open"_s, std::nullopt},
        {u"a \"\\\""_s, std::nullopt},
        {u"ends in \\"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellWords(c.text), c.words) << c.text.toStdString();
    // What shq quotes comes back whole.
    for (const QString& s : {u"it's"_s, u"a \"b\" \\c $d"_s, u""_s})
        EXPECT_EQ(shellWords(shq(s)), QStringList{s}) << s.toStdString();
}

// A terminal that cannot start, or fails before it could show a window,
// gives way to the next; one that ends well at once (its window went to a
// server) or still runs has opened. Each is told what it was tried with,
// and runs in a session of its own.
TEST(Shell, TheFirstTerminalThatOpensRunsTheLine) {
    QTemporaryDir dir;
    const QString log = dir.path() + u"/log"_s;
    const QString sessions = dir.path() + u"/sessions"_s;
    const QString hold = dir.path() + u"/hold"_s;
    // Writes a script that plays a terminal. It first appends its session id to one file, then its
    // name and its arguments, each in brackets, as one line to the log. After that it does what
    // "then" says, which decides whether it fails, ends well or stays.
    const auto standIn = [&](const QString& name, const QByteArray& then) {
        const QString path = dir.path() + u'/' + name;
        test::writeFile(
            path,
            "#!/bin/sh\nread -r stat < /proc/$$/stat\n(set -- ${stat##*) }; echo $4) >> \"" +
                QFile::encodeName(sessions) + "\"\nprintf '%s' \"${0##*/}\" >> \"" +
                QFile::encodeName(log) + "\"\nfor a; do printf '[%s]' \"$a\"; done >> \"" +
                QFile::encodeName(log) + "\"\necho >> \"" + QFile::encodeName(log) + "\"\n" + then,
            0755);
        return path;
    };
    const QString fails = standIn(u"fails"_s, "exit 1\n");
    const QString crashes = standIn(u"crashes"_s, "kill -9 $$\n");
    const QString served = standIn(u"served"_s, "exit 0\n");
    // Runs for as long as the hold file exists, so the test decides when this one ends instead of
    // guessing a time.
    const QString stays = standIn(u"stays"_s, "while [ -e \"" + QFile::encodeName(hold) +
                                                  "\" ]; do sleep 0.05; done\n");
    const QString missing = dir.path() + u"/missing"_s;
    const QStringList sh{u"/bin/sh"_s, u"-c"_s, u"true"_s};
    const auto line = [&](const QString& exe) { return QStringList{exe, u"-e"_s} + sh; };
    // tried lists file names up to and including the terminal that opened. Those that could not be
    // started are in it as well but leave no line in ran: with missing, fails and served tried,
    // the log has two lines. Nothing after the one that opened is touched.
    const struct {
        const char* what;
        QList<QStringList> commands;
        bool opened;
        QStringList tried;
        QByteArray ran;
    } cases[] = {
        {"none", {}, false, {}, ""},
        {"none starts",
         {line(missing), QStringList{u"relative-term"_s, u"-e"_s} + sh},
         false,
         {u"missing"_s, u"relative-term"_s},
         ""},
        {"all fail at once",
         {line(fails), line(crashes)},
         false,
         {u"fails"_s, u"crashes"_s},
         "fails[-e][/bin/sh][-c][true]\ncrashes[-e][/bin/sh][-c][true]\n"},
        {"one hands its window to a server",
         {line(missing), line(fails), line(served), line(stays)},
         true,
         {u"missing"_s, u"fails"_s, u"served"_s},
         "fails[-e][/bin/sh][-c][true]\nserved[-e][/bin/sh][-c][true]\n"},
        {"one keeps running",
         {line(fails), line(stays), line(served)},
         true,
         {u"fails"_s, u"stays"_s},
         "fails[-e][/bin/sh][-c][true]\nstays[-e][/bin/sh][-c][true]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        QFile::remove(sessions);
        // Has to exist before the start, or the script that stays would end at once and look like
        // one that handed its window over.
        test::writeFile(hold, "", 0644);
        int calls = 0;
        TerminalStart got;
        startFirst(c.commands, [&](const TerminalStart& s) {
            ++calls;
            got = s;
        });
        EXPECT_EQ(calls, 0) << "the wait is the event loop's";
        ASSERT_TRUE(test::waitFor([&] { return calls > 0; }));
        EXPECT_EQ(got.opened, c.opened);
        EXPECT_EQ(got.tried, c.tried);
        // Lets the waiting script end; without this the wait for the children would not come to an
        // end.
        QFile::remove(hold);
        EXPECT_TRUE(test::waitChildrenEnded());
        // Read after the children have ended, when nothing more can be appended to the log.
        EXPECT_EQ(test::readFile(log), c.ran);
        // Counted again at the end, because a terminal that ends after it was taken as opened must
        // not bring a second answer.
        EXPECT_EQ(calls, 1);
        const QByteArray started = test::readFile(sessions);
        // One session id per script that ran, so none of them is missed by the loop that follows.
        EXPECT_EQ(started.count('\n'), c.ran.count('\n'));
        // The text ends in a newline, so the last piece of the split is empty and is let through.
        for (const QByteArray& sid : started.split('\n'))
            EXPECT_TRUE(sid.isEmpty() || sid.toLongLong() != ::getsid(0)) << "in our session";
    }
}

TEST(Web, OnlyHttpsWithHostOpens) {
    struct Case {
        Opt<QString> url;
        bool ok;
    } cases[] = {
        {u"https://github.com/o/r"_s, true},
        {u"HTTPS://github.com"_s, true},
        {u"http://github.com"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"https://"_s, false},
        {u"https:///path"_s, false},
        {std::nullopt, false},
        {u"not a url at all"_s, false},
        {u"javascript:alert(1)"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webAddressOK(c.url), c.ok) << c.url.value_or(u"-"_s).toStdString();

    QList<QUrl> opened;
    bool takes = true;
    int answers = 1;
    // The opener notes what it is given and answers from within the call, as often as answers says
    // and with the value of takes. It refers to locals of this test, so it must not stay installed
    // after the test.
    setUrlOpener([&](const QUrl& u, const std::function<void(bool)>& answer) {
        opened << u;
        for (int i = 0; i < answers; ++i)
            answer(takes);
    });
    // Every answer comes from the event loop, once, however the opener gave it.
    const auto open = [](const Opt<QString>& address) {
        // Collected in a list rather than a single value, so that a second answer would show as a
        // second element.
        QList<WebOpen> got;
        openWeb(address, [&got](WebOpen how) { got << how; });
        EXPECT_TRUE(got.isEmpty()) << "not inside the call";
        test::drainEvents();
        return got;
    };
    EXPECT_EQ(open(u"http://github.com"_s), QList<WebOpen>{WebOpen::Refused}) << "nothing to open";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(open(u"https://github.com/o"_s), QList<WebOpen>{WebOpen::Opened});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), u"https://github.com/o"_s);
    // An opener that answers twice must still lead to one result.
    answers = 2;
    EXPECT_EQ(open(u"https://github.com/o"_s), QList<WebOpen>{WebOpen::Opened});
    // No browser took it, or no opener at all: the caller hears of it.
    takes = false;
    EXPECT_EQ(open(u"https://github.com/o"_s), QList<WebOpen>{WebOpen::Failed});
    // A folder goes to the same opener as a file address.
    QList<bool> folder;
    openLocalFolder(u"/tmp/a b"_s, [&folder](bool ok) { folder << ok; });
    test::drainEvents();
    // The blank in the path is there to show that the folder is turned into a proper file address
    // rather than pasted into one.
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(u"/tmp/a b"_s));
    // takes is still false from the step before, and the folder's callback passes that on.
    EXPECT_EQ(folder, QList<bool>{false});
    // Drops the opener with its references to this test's locals and at the same time sets up the
    // last check, where there is no opener.
    setUrlOpener({});
    EXPECT_EQ(open(u"https://github.com/o"_s), QList<WebOpen>{WebOpen::Failed});
}

// The footer has one line: the address goes without its scheme, GitHub's
// host and its fragment.
TEST(Web, TheFailureNamesTheAddressShort) {
    // The host is matched without regard to case. A query stays, as it tells one list from
    // another, and a final slash goes. A different host is kept, and so is github.com when there
    // is nothing after it, since the text would be empty otherwise.
    const struct {
        QString address, shown;
    } cases[] = {
        {u"https://github.com/o/r/pull/1#discussion_r2"_s, u"o/r/pull/1"_s},
        {u"HTTPS://GitHub.com/o"_s, u"o"_s},
        {u"https://github.com/o/r/pulls?q=is%3Aopen"_s, u"o/r/pulls?q=is%3Aopen"_s},
        {u"https://ghe.example.com/o/r/"_s, u"ghe.example.com/o/r"_s},
        {u"https://github.com/"_s, u"github.com"_s},
        {u"not a url"_s, u"not a url"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T(webOpenFailedText(c.address)), u"웹 브라우저로 열지 못함 · "_s + c.shown)
            << c.address.toStdString();
    // An address that is none shows as it is, whatever it holds.
    const test::English en;
    EXPECT_EQ(test::misread([](const QString& x) { return webOpenFailedText(x); }), QStringList{});
}

TEST(Web, OpenerCommands) {
    const QString page = u"https://github.com/o/r/pull/1"_s;
    const QUrl url(page);
    const auto at = [](const QStringList& names) {
        return [names](const QString& n) -> Opt<QString> {
            if (!names.contains(n)) return std::nullopt;
            return u"/bin/"_s + n;
        };
    };
    const QStringList both{u"xdg-open"_s, u"x-www-browser"_s};
    // The order is xdg-open, the entries of $BROWSER, then x-www-browser, with no command listed
    // twice. $BROWSER is cut at the colons before each entry is split into words, so the open
    // quote in "w3m 'open" spoils that entry but not the lynx after it. The address takes the
    // place of %s, or comes last when an entry has none. A path with a slash has to be absolute,
    // so bin/firefox is left out. A folder goes to xdg-open alone, whatever $BROWSER says.
    const struct {
        const char* what;
        QUrl url;
        QString browserVar;
        QStringList installed;
        QList<QStringList> commands;
    } cases[] = {
        {"none at all", url, u""_s, {}, {}},
        {"xdg-open, then Debian's alternative",
         url,
         u""_s,
         both,
         {{u"/bin/xdg-open"_s, page}, {u"/bin/x-www-browser"_s, page}}},
        {"$BROWSER between them, each entry in turn, with its own arguments",
         url,
         u"firefox:chromium --incognito"_s,
         both + QStringList{u"firefox"_s, u"chromium"_s},
         {{u"/bin/xdg-open"_s, page},
          {u"/bin/firefox"_s, page},
          {u"/bin/chromium"_s, u"--incognito"_s, page},
          {u"/bin/x-www-browser"_s, page}}},
        {"%s stands for the address, in a word of its own or inside one",
         url,
         u"links2 -g %s:surf --url=%s --new"_s,
         {u"links2"_s, u"surf"_s},
         {{u"/bin/links2"_s, u"-g"_s, page}, {u"/bin/surf"_s, u"--url="_s + page, u"--new"_s}}},
        {"an entry not installed, empty or unreadable is left out",
         url,
         u"nonesuch::  :w3m 'open:lynx"_s,
         {u"lynx"_s, u"w3m"_s},
         {{u"/bin/lynx"_s, page}}},
        {"an absolute path is taken as it is, when it is a program",
         url,
         u"/bin/sh:/nonexistent/firefox:bin/firefox"_s,
         {u"firefox"_s},
         {{u"/bin/sh"_s, page}}},
        {"each command once",
         url,
         u"xdg-open:x-www-browser"_s,
         both,
         {{u"/bin/xdg-open"_s, page}, {u"/bin/x-www-browser"_s, page}}},
        {"a folder is the file manager's alone",
         QUrl::fromLocalFile(u"/home/mina/my src"_s),
         u"firefox"_s,
         both + QStringList{u"firefox"_s},
         {{u"/bin/xdg-open"_s, u"file:///home/mina/my%20src"_s}}},
        {"the address goes encoded, as one argument",
         QUrl(u"https://github.com/o/r/issues?q=a;$(x) 한"_s),
         u""_s,
         {u"xdg-open"_s},
         {{u"/bin/xdg-open"_s, u"https://github.com/o/r/issues?q=a;$(x)%20%ED%95%9C"_s}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openerCommands(c.url, c.browserVar, at(c.installed)), c.commands) << c.what;
}

// The desktop's opener tries xdg-open, $BROWSER and x-www-browser as a
// terminal is tried: one that fails at once gives way to the next, one
// that ends well or still runs has opened the address.
TEST(Web, TheDesktopOpenerTakesTheFirstThatOpens) {
    QTemporaryDir bin;
    test::EnvScope env;
    const QString log = bin.path() + u"/log"_s;
    const auto standIn = [&](const QString& name, const QByteArray& status) {
        const QString path = bin.path() + u'/' + name;
        if (status.isEmpty()) {
            QFile::remove(path);
            return;
        }
        test::writeFile(path,
                        "#!/bin/sh\nprintf '%s' \"${0##*/}\" >> \"" + QFile::encodeName(log) +
                            "\"\nfor a; do printf '[%s]' \"$a\"; done >> \"" +
                            QFile::encodeName(log) + "\"\necho >> \"" + QFile::encodeName(log) +
                            "\"\nexit " + status + "\n",
                        0755);
    };
    const QUrl page(u"https://github.com/o/r"_s);
    // The three statuses belong to xdg-open, the program in $BROWSER and x-www-browser, in the
    // order they are tried. "3", "0", "0" means that xdg-open fails, the browser takes the address
    // and the third is not run, so the log has two lines.
    const struct {
        const char* what;
        QByteArray xdg, browser, fallback;
        bool opened;
        QByteArray ran;
    } cases[] = {
        {"none installed", "", "", "", false, ""},
        {"xdg-open opens it", "0", "0", "0", true, "xdg-open[https://github.com/o/r]\n"},
        {"xdg-open finds no method, $BROWSER's program opens it", "3", "0", "0", true,
         "xdg-open[https://github.com/o/r]\nbrowser[--new][https://github.com/o/r]\n"},
        {"each fails at once", "3", "1", "4", false,
         "xdg-open[https://github.com/o/r]\nbrowser[--new][https://github.com/o/r]\n"
         "x-www-browser[https://github.com/o/r]\n"},
    };
    // The %s is in the value on purpose: the log shows the address in its place after --new and
    // not added a second time.
    env.set("BROWSER", "browser --new %s");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        standIn(u"xdg-open"_s, c.xdg);
        standIn(u"browser"_s, c.browser);
        standIn(u"x-www-browser"_s, c.fallback);
        QList<bool> got;
        openWithDesktop(
            page, [&got](bool opened) { got << opened; }, test::programsIn(bin.path()));
        ASSERT_TRUE(test::waitFor([&] { return !got.isEmpty(); }));
        // The answer may come while a child is still running, and the log is complete once the
        // children have ended.
        EXPECT_TRUE(test::waitChildrenEnded());
        EXPECT_EQ(got, QList<bool>{c.opened});
        EXPECT_EQ(test::readFile(log), c.ran);
    }
}

TEST(Guards, Login) {
    // A name has 1 to 39 characters and starts with neither a hyphen nor an underscore, though
    // both may follow and a hyphen may be last. "abc" with a newline is listed because $ in a
    // regular expression also matches before a final newline, so a pattern ending in it would let
    // that name through.
    struct Case {
        QString s;
        bool ok;
    } cases[] = {
        {QString(39, u'a'), true}, {QString(40, u'a'), false},
        {u"-abc"_s, false},        {u"mona_acme"_s, true},
        {u"x_y"_s, true},          {u"_x"_s, false},
        {u"a-b"_s, true},          {u""_s, false},
        {u"abc\n"_s, false},       {u"a b"_s, false},
        {u"ab-"_s, true},          {u"a/b"_s, false},
        {u"../a"_s, false},        {u"a.b"_s, false},
        {u"--x"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validLogin(c.s), c.ok) << c.s.toStdString();
}

TEST(Guards, Branch) {
    // The length limit is 200, tested on both sides. The rules on dots and .lock hold for each
    // part between slashes: "a.lock/b" is refused for its first part, while "a.locked" merely
    // begins like one. A hyphen is refused at the start of the name but may end a part, as in
    // "a-/b_".
    struct Case {
        QString s;
        bool ok;
    } cases[] = {
        {u"feature/x-1.2_b"_s, true},
        {u"main"_s, true},
        {QString(200, u'b'), true},
        {QString(201, u'b'), false},
        {u""_s, false},
        // Beyond the characters an API path takes unescaped.
        {u"main\n"_s, false},
        {u"x y"_s, false},
        {u"한글"_s, false},
        {u"a@{1}"_s, false},
        // git's own rules.
        {u"-b"_s, false},
        {u"-"_s, false},
        {u"-rf"_s, false},
        {u"HEAD"_s, false},
        {u"a..b"_s, false},
        {u"a//b"_s, false},
        {u"/a"_s, false},
        {u"a/"_s, false},
        {u"a/./b"_s, false},
        {u".hidden"_s, false},
        {u"a/.b"_s, false},
        {u"a.lock"_s, false},
        {u"a.lock/b"_s, false},
        {u"x."_s, false},
        {u"a.locked"_s, true},
        {u"a-/b_"_s, true},
        {u"v1.2/fix-3"_s, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validBranch(c.s), c.ok) << c.s.toStdString();
}

// The same names against git itself, where it is installed: what the guard
// takes, git takes.
TEST(Guards, BranchAsGitSees) {
    if (!QFileInfo(u"/usr/bin/git"_s).isExecutable()) GTEST_SKIP() << "no git";
    // This list is not the whole table above. The guard also refuses names that git takes, such as
    // those in Hangul, and these would fail a comparison that demands the same answer from both.
    const QStringList names{u"feature/x-1.2_b"_s,
                            u"-b"_s,
                            u"-"_s,
                            u"HEAD"_s,
                            u"a..b"_s,
                            u"a//b"_s,
                            u"/a"_s,
                            u"a/"_s,
                            u"a/./b"_s,
                            u".hidden"_s,
                            u"a.lock"_s,
                            u"x."_s,
                            u"a.locked"_s,
                            u"a/.b"_s,
                            u"v1.2/fix-3"_s};
    for (const QString& name : names) {
        QProcess git;
        // The name is passed as an argument of its own without a shell, so one that starts with a
        // hyphen or holds dots reaches git unchanged.
        git.start(u"/usr/bin/git"_s, {u"check-ref-format"_s, u"--branch"_s, name});
        ASSERT_TRUE(git.waitForFinished(10000));
        // The exit code means something only after a normal exit, so a git that crashed does not
        // count as having taken the name.
        EXPECT_EQ(validBranch(name),
                  git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0)
            << name.toStdString();
    }
}

TEST(Files, OwnedFile) {
    QTemporaryDir dir;
    const QString good = dir.path() + u"/good"_s;
    test::writeFile(good, "data", 0644);
    const QString shared = dir.path() + u"/shared"_s;
    // Mode 0664 lets the group write and 0646 lets everyone else; either is enough for the file to
    // be refused, although its owner is the same as that of the good one.
    test::writeFile(shared, "data", 0664);
    const QString open = dir.path() + u"/open"_s;
    test::writeFile(open, "data", 0646);
    const QString link = dir.path() + u"/link"_s;
    // Leads to the good file, so a refusal can only be due to its being a link.
    QFile::link(good, link);

    struct Case {
        QString path;
        bool ok;
    } cases[] = {
        {good, true},
        {shared, false},
        {open, false},
        {link, false},
        {dir.path(), false},
        {dir.path() + u"/missing"_s, false},
        {u"/dev/null"_s, false},
    };
    // Both functions have to agree on each path. If readOwnedFile took something that ownedFile
    // refuses, a caller relying on the one would be misled by the other.
    for (const auto& c : cases) {
        EXPECT_EQ(ownedFile(c.path), c.ok) << c.path.toStdString();
        EXPECT_EQ(readOwnedFile(c.path).has_value(), c.ok) << c.path.toStdString();
    }
    EXPECT_EQ(readOwnedFile(good), QByteArray("data"));
}

TEST(Files, ReadOwnedFileUpToALimit) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/f"_s;
    const QByteArray big(100000, 'x');
    test::writeFile(path, big, 0600);
    struct Case {
        qsizetype limit;
        bool ok;
    } cases[] = {{-1, true}, {100000, true}, {200000, true}, {99999, false}, {0, false}};
    for (const Case& c : cases) {
        const Opt<QByteArray> bytes = readOwnedFile(path, c.limit);
        EXPECT_EQ(bytes.has_value(), c.ok) << c.limit;
        if (bytes) {
            EXPECT_EQ(*bytes, big) << c.limit;
        }
    }
    test::writeFile(path, QByteArray(), 0600);
    // An empty file fits a limit of 0 and gives empty bytes, which is not the same as no result.
    EXPECT_EQ(readOwnedFile(path, 0), QByteArray());
}

// Each kind of thing that may lie where a file is read, and what is read.
TEST(Files, ReadRegularFile) {
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    test::writeFile(base + u"file"_s, "data", 0644);
    // Unlike readOwnedFile, readRegularFile takes a file that everyone may write to, and it
    // follows a link when a regular file is at its end.
    test::writeFile(base + u"theirs"_s, "data", 0666);
    ASSERT_TRUE(QFile::link(base + u"file"_s, base + u"link"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(base + u"fifo"_s).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(base + u"fifo"_s, base + u"fifolink"_s));
    QDir().mkpath(base + u"folder"_s);
    {
        // A hole, so the test writes nothing: the size alone refuses it.
        QFile big(base + u"big"_s);
        // 1 << 40 bytes is one tebibyte, far above the limit of 1 << 20 used below. The block
        // closes the file before it is read.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 40));
    }
    // Four bytes with a limit of 4 are read, with 3 there is no result at all. Links are judged by
    // what they lead to, so the one to the FIFO is refused like the FIFO itself. The devices are
    // refused for not being regular files: /dev/zero would otherwise go on without end.
    struct Case {
        QString path;
        qsizetype limit;
        Opt<QByteArray> bytes;
    } cases[] = {
        {base + u"file"_s, 4, QByteArray("data")},
        {base + u"file"_s, 3, std::nullopt},
        {base + u"theirs"_s, 16, QByteArray("data")},
        {base + u"link"_s, 16, QByteArray("data")},
        // Opening a FIFO for reading would wait for a writer for ever.
        {base + u"fifo"_s, 16, std::nullopt},
        {base + u"fifolink"_s, 16, std::nullopt},
        {base + u"folder"_s, 16, std::nullopt},
        {base + u"big"_s, 1 << 20, std::nullopt},
        // Found by fuzzing: without a limit the huge file was read whole.
        // Every read has one; a negative limit reads nothing.
        {base + u"big"_s, -1, std::nullopt},
        {base + u"file"_s, -1, std::nullopt},
        {base + u"missing"_s, 16, std::nullopt},
        {u"/dev/zero"_s, 16, std::nullopt},
        {u"/dev/null"_s, 16, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readRegularFile(c.path, c.limit), c.bytes)
            << c.path.toStdString() << " " << c.limit;
    // The kernel's files say they are empty and are read to their end all the same.
    const Opt<QByteArray> stat = readRegularFile(u"/proc/self/stat"_s, 4096);
    ASSERT_TRUE(stat);
    EXPECT_FALSE(stat->isEmpty());
}

// A large read asks the stop check as it goes and ends with nothing once
// told; never told, it reads the file whole.
TEST(Files, AStopCheckEndsALargeRead) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/large"_s;
    const QByteArray bytes(8 << 20, 'x');
    test::writeFile(path, bytes, 0644);
    int whole = 0;
    // The check counts its calls and is never true, since the count is already 1 when it is first
    // compared with 0.
    EXPECT_EQ(readRegularFile(path, 16 << 20, [&] { return ++whole < 0; }), bytes);
    // Four questions for 8 MiB show that it is asked repeatedly during the read and not just once
    // at the start.
    EXPECT_GE(whole, 4);
    // Stopping at the first question and at the third covers both an early end and one with part
    // of the file already read; in either case no partial content comes back.
    for (const int at : {1, 3}) {
        int asked = 0;
        EXPECT_EQ(readRegularFile(path, 16 << 20, [&] { return ++asked >= at; }), std::nullopt);
        // The same count also means that the check is not asked again after it has said stop.
        EXPECT_EQ(asked, at) << "stopped when told";
    }
}

TEST(Files, WritePrivateFileReplacesALink) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/f"_s, target = dir.path() + u"/target"_s;
    test::writeFile(target, "theirs", 0644);
    ASSERT_TRUE(QFile::link(target, path));
    // The result is an error, so a value that tests as false means the write succeeded; the folder
    // case further down expects the opposite.
    EXPECT_FALSE(writePrivateFile(path, "ours"));
    // The file the link led to keeps its content: the link itself was replaced, not written
    // through.
    EXPECT_EQ(readRegularFile(target, 64), QByteArray("theirs"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readRegularFile(path, 64), QByteArray("ours"));
    struct stat st {};
    // lstat looks at the path itself, so a link left in place would not lend it the mode of its
    // target.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The listing includes hidden names, so a leftover with a leading dot would show up too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"f"_s, u"target"_s}))
        << "no temporary file left";
    // A folder in the way is not replaced.
    QDir().mkpath(dir.path() + u"/folder"_s);
    EXPECT_TRUE(writePrivateFile(dir.path() + u"/folder"_s, "x"));
    EXPECT_TRUE(QFileInfo(dir.path() + u"/folder"_s).isDir());
}

// A rewrite of the same size whose write time is put back, as `cp -p` or
// `touch -r` leave it, is a new version by every way of looking.
TEST(Files, ARewriteWithItsOldTimeIsANewVersion) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/f"_s;
    test::writeFile(path, "first", 0600);
    // Three ways to get a file's version, brought to one signature so that they can be compared
    // alike.
    const struct {
        const char* name;
        std::function<Opt<FileVersion>()> version;
    } ways[] = {
        {"fileVersion", [&] { return fileVersion(path); }},
        {"followedVersion", [&] { return followedVersion(path); }},
        {"readOwnedFile",
         [&]() -> Opt<FileVersion> {
             FileVersion v;
             // The version is handed out through the pointer while the file is read, and is used
             // only if the read gave a result.
             return readOwnedFile(path, -1, &v) ? Opt<FileVersion>(v) : std::nullopt;
         }},
    };
    // Taken from all three before the rewrite and matched by position with the ways afterwards.
    QList<Opt<FileVersion>> before;
    for (const auto& w : ways)
        before << w.version();
    // "first" and "other" are both five bytes long, so the size cannot give the change away.
    test::rewriteKeepingTimes(path, "other");
    ASSERT_EQ(test::readFile(path), QByteArray("other"));
    for (qsizetype i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        const Opt<FileVersion> after = ways[i].version();
        ASSERT_TRUE(before[i] && after);
        EXPECT_EQ(after->mtimeNs, before[i]->mtimeNs);
        EXPECT_EQ(after->size, before[i]->size);
        // With time and size shown to be equal, the difference has to come from something else in
        // the version. A comparison that looked at those two alone would take the old content for
        // current.
        EXPECT_NE(*after, *before[i]);
    }
}

TEST(Files, Mtime) {
    QTemporaryDir dir;
    EXPECT_FALSE(mtime(dir.path() + u"/none"_s).has_value());
    const QString f = dir.path() + u"/f"_s;
    test::writeFile(f, "x");
    const auto t = mtime(f);
    ASSERT_TRUE(t.has_value());
    // Compared in UTC with five seconds to spare either way, enough for a slow machine or a coarse
    // file time but not for a time zone mistake.
    EXPECT_LE(qAbs(t->secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST(Names, ShortRepo) {
    // The owner is dropped when it is the user, or when no user is known, so "you/app" is
    // shortened for "" but not for "me". An empty part is skipped, which makes "me//app" read as
    // "me/app", and a name with three parts stays as it is.
    struct Case {
        QString repo, me, want;
    } cases[] = {
        {u"me/app"_s, u"me"_s, u"app"_s},  {u"you/app"_s, u"me"_s, u"you/app"_s},
        {u"me//app"_s, u"me"_s, u"app"_s}, {u"a/b/c"_s, u"me"_s, u"a/b/c"_s},
        {u"you/app"_s, u""_s, u"app"_s},   {u"app"_s, u""_s, u"app"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortRepo(c.repo, c.me), c.want);
}

TEST(Names, Tilde) {
    // home is a global that tilde reads, so the test puts its own value there and restores the old
    // one at the end.
    const QString saved = home;
    home = u"/home/u"_s;
    EXPECT_EQ(tilde(u"/home/u"_s), u"~"_s);
    EXPECT_EQ(tilde(u"/home/u/src/app"_s), u"~/src/app"_s);
    // Begins with the same letters as /home/u but is not inside it: the match has to end at a
    // slash or at the end of the path.
    EXPECT_EQ(tilde(u"/home/user2/x"_s), u"/home/user2/x"_s);
    EXPECT_EQ(tilde(u"/tmp"_s), u"/tmp"_s);
    home = saved;
}

} // namespace
} // namespace quill
