/*
 * Covers the way from a checkout to a created pull request, in two layers. The PRDecisions cases
 * hand fixed git and gh output to plain functions and compare the base, branch, refusal, texts and
 * argument lists that come back, with no process run. The PRFormTest cases run real git in a
 * temporary checkout with a bare origin, and a shell script in place of gh. There composePR ends
 * in a form or in a flash on the fake window, submitting the form pushes and then creates, and the
 * script leaves its arguments and directory in files the tests read back. One form has to be
 * closed before the next look-up starts, since the wait in compose ends as soon as any sheet is
 * up.
 */
#include "feed/prform.h"

#include "../handoff/fakelocalwindow.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "language.h"
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The gh script in SetUp prints this same address from its own literal, so the two have to change
// together.
const QString address = u"https://github.com/acme/tool/pull/7"_s;

// ---- the decisions

// A branch or what gh said, set into a message, shows as it is, whatever it
// holds, and the rest in English.
TEST(PRDecisions, OutsideTextStaysWhole) {
    const test::English en;
    // The text goes in as both branch and base, a pair prRefusal turns down, so the optional holds
    // a message when it is dereferenced.
    const struct {
        const char* what;
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"the base branch", [](const QString& x) { return *prRefusal(u"me/tool"_s, x, x); }},
        {"made", [](const QString& x) { return createdText(x); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

TEST(PRDecisions, LookUpsRead) {
    // A base needs the origin/ prefix and a name after it. Only that first part is cut off, so
    // origin/release/2.0 gives release/2.0 with its slash kept. Empty output, a bare origin/ and
    // another remote's branch give no base.
    const struct {
        QString out;
        Opt<PRBase> base;
    } bases[] = {
        {u"origin/develop"_s, PRBase{u"develop"_s, u"origin/develop"_s}},
        {u""_s, {}},
        {u"origin/"_s, {}},
        {u"upstream/trunk"_s, {}},
        {u"origin/release/2.0"_s, PRBase{u"release/2.0"_s, u"origin/release/2.0"_s}},
    };
    for (const auto& c : bases)
        EXPECT_EQ(baseFrom(c.out), c.base) << c.out.toStdString();
    // Without a remote HEAD: origin's main, else its master, else its only
    // branch; else the local main, else the local master (the commits
    // counted from the local branch); else main.
    const QString main = u"refs/heads/main"_s, master = u"refs/heads/master"_s;
    // Builds one line of for-each-ref output with its newline, so a local ref can follow directly,
    // while two local refs in a row need a newline put between them.
    const auto origin = [](const QString& name) {
        return u"refs/remotes/origin/"_s + name + u'\n';
    };
    // The order of the lines does not matter, only which refs are there. HEAD does not count as a
    // branch, so HEAD with release/2.0 still leaves a single one. Names are matched whole:
    // master/x is not master, and originx/trunk is not on origin. A base taken from a local branch
    // has the bare name as its ref, which makes the commit range start at main instead of
    // origin/main.
    const struct {
        QString out;
        PRBase base;
    } fallbacks[] = {
        {origin(u"main"_s) + origin(u"master"_s) + main, {u"main"_s, u"origin/main"_s}},
        {origin(u"master"_s) + origin(u"main"_s), {u"main"_s, u"origin/main"_s}},
        {origin(u"feat"_s) + origin(u"master"_s) + main, {u"master"_s, u"origin/master"_s}},
        {origin(u"trunk"_s) + main + u'\n' + master, {u"trunk"_s, u"origin/trunk"_s}},
        {origin(u"HEAD"_s) + origin(u"release/2.0"_s), {u"release/2.0"_s, u"origin/release/2.0"_s}},
        {origin(u"trunk"_s) + origin(u"feat"_s) + main + u'\n' + master, {u"main"_s, u"main"_s}},
        {origin(u"trunk"_s) + origin(u"feat"_s) + master, {u"master"_s, u"master"_s}},
        {master, {u"master"_s, u"master"_s}},
        {origin(u"master/x"_s) + origin(u"y"_s), {u"main"_s, u"origin/main"_s}},
        {u"refs/remotes/origin/\nrefs/remotes/originx/trunk"_s, {u"main"_s, u"origin/main"_s}},
        {u""_s, {u"main"_s, u"origin/main"_s}},
    };
    for (const auto& c : fallbacks)
        EXPECT_EQ(fallbackBaseFrom(c.out), c.base) << c.out.toStdString();

    // What git printed goes before the known branch, which steps in only for empty output. The
    // word HEAD is git's answer for a detached checkout and gives no branch even when one is
    // known, since the commit checked out need not be on it.
    const struct {
        QString out;
        Opt<QString> known;
        QString branch;
    } branches[] = {
        {u"feat/x"_s, u"other"_s, u"feat/x"_s},
        {u""_s, u"feat/x"_s, u"feat/x"_s},
        {u""_s, {}, u""_s},
        {u"HEAD"_s, u"feat/x"_s, u""_s},
    };
    for (const auto& c : branches)
        EXPECT_EQ(branchFrom(c.out, c.known), c.branch) << c.out.toStdString();

    // The log lists the newest commit first, so the title is the last line without its "- ", and
    // the body is the whole list unchanged. A single commit serves as both.
    EXPECT_EQ(textFrom(u"- three\n- two\n- one"_s), (PRText{u"one"_s, u"- three\n- two\n- one"_s}));
    EXPECT_EQ(textFrom(u"- only"_s), (PRText{u"only"_s, u"- only"_s}));
    EXPECT_EQ(textFrom(u""_s), (PRText{}));

    // The address has to be found among other lines: here a warning stands before it and blank
    // lines after it.
    EXPECT_EQ(createdAddress(u"Warning: 1 uncommitted change\n"_s + address + u"\n\n"_s), address);
    EXPECT_EQ(createdAddress(u""_s), u""_s);
    EXPECT_EQ(test::shown(createdText(u""_s)), u"PR 을 만들었음 · "_s);
}

TEST(PRDecisions, WhenNoFormOpens) {
    // An empty refusal means the form may open. The repository has to be an owner and a name: tool
    // has no owner, and --repo=x/y has a slash but starts like an option. An empty branch is
    // refused with a placeholder in the message, and a branch equal to the base is refused by
    // name.
    const struct {
        QString repo, branch, base;
        Opt<QString> refusal;
    } cases[] = {
        {u"acme/tool"_s, u"feat"_s, u"main"_s, {}},
        {u"acme/tool"_s, u""_s, u"main"_s, u"브랜치를 모름 에서는 PR 을 만들 수 없음"_s},
        {u"acme/tool"_s, u"develop"_s, u"develop"_s,
         u"기준 브랜치(develop) 에서는 PR 을 만들 수 없음"_s},
        {u"--repo=x/y"_s, u"feat"_s, u"main"_s,
         u"저장소 이름이 올바르지 않아 PR 을 만들 수 없음"_s},
        {u"tool"_s, u"feat"_s, u"main"_s, u"저장소 이름이 올바르지 않아 PR 을 만들 수 없음"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::shown(prRefusal(c.repo, c.branch, c.base)), c.refusal)
            << c.repo.toStdString();
}

TEST(PRDecisions, CommandLines) {
    EXPECT_EQ(baseLookupArgs(u"/w"_s), (QStringList{u"-C"_s, u"/w"_s, u"symbolic-ref"_s,
                                                    u"--short"_s, u"refs/remotes/origin/HEAD"_s}));
    EXPECT_EQ(
        baseFallbackArgs(u"/w"_s),
        (QStringList{u"-C"_s, u"/w"_s, u"for-each-ref"_s, u"--format=%(refname)"_s,
                     u"refs/remotes/origin"_s, u"refs/heads/main"_s, u"refs/heads/master"_s}));
    // The full path under refs/remotes keeps a local branch or tag of the same name from
    // answering, and ^{commit} makes the check fail unless the name leads to a commit.
    EXPECT_EQ(baseCheckArgs(u"/w"_s, {u"release/2.0"_s, u"origin/release/2.0"_s}),
              (QStringList{u"-C"_s, u"/w"_s, u"rev-parse"_s, u"--verify"_s, u"--quiet"_s,
                           u"refs/remotes/origin/release/2.0^{commit}"_s}));
    EXPECT_EQ(headLookupArgs(u"/w"_s),
              (QStringList{u"-C"_s, u"/w"_s, u"rev-parse"_s, u"--abbrev-ref"_s, u"HEAD"_s}));
    // The two dots select the commits HEAD has and the base lacks. The range uses the base's ref,
    // not its plain name, so a remote base counts from origin/dev and a local one from main.
    EXPECT_EQ(logLookupArgs(u"/w"_s, {u"dev"_s, u"origin/dev"_s}),
              (QStringList{u"-C"_s, u"/w"_s, u"log"_s, u"--format=- %s"_s, u"origin/dev..HEAD"_s}));
    EXPECT_EQ(logLookupArgs(u"/w"_s, {u"main"_s, u"main"_s}).last(), u"main..HEAD"_s);
    // Pushing HEAD sends the current branch under its own name, so the base has no part in it, and
    // -u sets the upstream.
    EXPECT_EQ(pushArgs(u"/w"_s),
              (QStringList{u"-C"_s, u"/w"_s, u"push"_s, u"-u"_s, u"origin"_s, u"HEAD"_s}));
    // An empty body is still passed as an argument of its own, so --body keeps a value and does
    // not take --draft for one.
    const QStringList open{u"pr"_s,      u"create"_s, u"--repo"_s, u"acme/tool"_s,
                           u"--head"_s,  u"feat"_s,   u"--base"_s, u"main"_s,
                           u"--title"_s, u"T"_s,      u"--body"_s, u""_s};
    EXPECT_EQ(prCreateArgs(u"acme/tool"_s, u"feat"_s, u"main"_s, u"T"_s, u""_s, false), open);
    EXPECT_EQ(prCreateArgs(u"acme/tool"_s, u"feat"_s, u"main"_s, u"T"_s, u""_s, true),
              open + QStringList{u"--draft"_s});
}

// ---- a real working tree with a bare origin

// origin.git and a checkout of it on the branch feat with three commits
// the base lacks; gh is a stand-in that records its arguments.
class PRFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records the address in place of opening it, and answers true at once as if the opening
        // had worked.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(true);
        });
        root = dir.path();
        work = root + u"/tool"_s;
        origin = root + u"/origin.git"_s;
        git(root, {u"init"_s, u"-q"_s, u"--bare"_s, u"-b"_s, u"main"_s, origin});
        git(root, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s, work});
        // A branch without a commit cannot be pushed, so this one comes before the push of main.
        commit(u"start"_s);
        git(work, {u"remote"_s, u"add"_s, u"origin"_s, origin});
        // This push creates origin/main in the checkout but no origin/HEAD, so a test that sets no
        // remote head goes through the fallback look-up.
        git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main"_s});
        // Branching after the push leaves main at the commit "start", so exactly one, two and
        // three are missing from the base.
        git(work, {u"checkout"_s, u"-q"_s, u"-b"_s, u"feat"_s});
        for (const QString& s : {u"one"_s, u"two"_s, u"three"_s})
            commit(s);

        gh = root + u"/gh"_s;
        // The arguments are written one per line before any exit, so a refused run leaves them
        // too, and an argument with line breaks reads back as several entries. The mere presence
        // of gh.fail or gh.silent next to the script selects a refusal or a success without
        // output. The warning goes to standard error, apart from the address.
        test::writeFile(gh,
                        "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "pwd > \"$d/gh.cwd\"\n"
                        "for a; do printf '%s\\n' \"$a\"; done > \"$d/gh.args\"\n"
                        "if [ -f \"$d/gh.fail\" ]; then echo 'pull request create failed: "
                        "GraphQL: No commits between main and feat'; exit 1; fi\n"
                        "if [ -f \"$d/gh.silent\" ]; then exit 0; fi\n"
                        "echo 'Warning: 1 uncommitted change' >&2\n"
                        "echo 'https://github.com/acme/tool/pull/7'\n",
                        0755);
        env.git = u"/usr/bin/git"_s;
        env.gh = gh;
        env.me = u"acme"_s;
    }
    // Runs while the fixture's members still exist: a form left open is closed and its deferred
    // deletion carried out before the host goes. The opener captures this fixture, so it is reset
    // before the fixture is destroyed.
    void TearDown() override {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setUrlOpener({});
    }

    // Runs git to its end and returns the trimmed output. The name and mail are given on the
    // command line, so commits do not depend on the user's configuration. Both channels are merged
    // so that a failure shows git's own message; a failed command marks the test as failed but
    // does not stop it.
    QString git(const QString& in, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(in);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u"/usr/bin/git"_s,
                QStringList{u"-c"_s, u"user.name=T"_s, u"-c"_s, u"user.email=t@example.com"_s} +
                    args);
        p.waitForFinished(20000);
        const QString out = QString::fromUtf8(p.readAll()).trimmed();
        EXPECT_EQ(p.exitCode(), 0) << args.join(u' ').toStdString() << ": " << out.toStdString();
        return out;
    }
    // The subject is also the file's content, so successive subjects have to differ: with an
    // unchanged file git would have nothing to commit.
    void commit(const QString& subject) {
        test::writeFile(work + u"/file.txt"_s, subject.toUtf8());
        git(work, {u"add"_s, u"file.txt"_s});
        git(work, {u"commit"_s, u"-q"_s, u"-m"_s, subject});
    }

    // Runs the look-ups and waits until they end in a form or a message.
    FormSheet* compose(const Opt<QString>& known = std::nullopt,
                       const QString& repo = u"acme/tool"_s) {
        // Flashes pile up over a test, so the wait looks for one more than before. A check for any
        // flash would end at once on a second call. A refusal opens no sheet and gives null.
        const qsizetype flashes = host->flashes.size();
        composePR(work, repo, known, u"tool-fix"_s, host.get(), env);
        EXPECT_TRUE(test::waitFor(
            [&] { return Sheet::current() != nullptr || host->flashes.size() > flashes; }));
        return qobject_cast<FormSheet*>(Sheet::current());
    }
    // Gives an empty list when the script has not run, which is how tests show that nothing was
    // created. The output ends in a newline, so the split leaves an empty last entry to drop:
    // "pr\ncreate\n" gives pr, create and an empty one.
    QStringList ghArgs() const {
        QFile f(root + u"/gh.args"_s);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        lines.removeLast();
        return lines;
    }
    QString field(FormSheet* f, const QString& key) { return f->inputs().value(key)->text(); }
    // Sends and waits until the form closed or failed.
    void send(FormSheet* f) {
        // Success deletes the form, so it is watched through a QPointer, which turns null instead
        // of dangling. After a failure the form stays and its button is enabled again. A send
        // stopped by a missing title ends the wait at once.
        QPointer<FormSheet> form(f);
        f->submit();
        test::waitFor([&] { return !form || form->sendBtn()->isEnabled(); }, 20000);
    }

    test::TempHome home;
    // Holds both repositories, the script and its record files, and removes them with the fixture,
    // so each test starts without a gh.args from another.
    QTemporaryDir dir;
    QString root, work, origin, gh;
    PREnv env;
    std::unique_ptr<test::FakeLocalWindow> host = std::make_unique<test::FakeLocalWindow>();
    QStringList opened;
};

TEST_F(PRFormTest, LookUpsFillTheForm) {
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(host->calls.first(), u"show"_s);
    EXPECT_EQ(field(f, u"base"_s), u"main"_s) << "no remote HEAD: main";
    EXPECT_EQ(field(f, u"title"_s), u"one"_s) << "the oldest commit";
    EXPECT_EQ(f->area()->toPlainText(), u"- three\n- two\n- one"_s);
    // The order gives the index its meaning: 0 opens the pull request directly, 1 makes a draft.
    EXPECT_EQ(f->choiceValues(), (QStringList{u"open"_s, u"draft"_s}));
    EXPECT_EQ(f->seg()->selected(), 0);
    QStringList labels;
    for (Label* l : f->panel()->findChildren<Label*>())
        labels << l->text();
    // The heading shows tool, not the tool-fix that compose passes in as the name.
    EXPECT_TRUE(labels.contains(u"tool · feat → main"_s)) << labels.join(u" | ").toStdString();

    // A remote default branch names the base.
    f->close(CloseReason::Dismissed);
    // develop starts at the same commit as main, so the base changes while the commits counted
    // from it stay the same three.
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main:develop"_s});
    git(work, {u"remote"_s, u"set-head"_s, u"origin"_s, u"develop"_s});
    f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"develop"_s);
    EXPECT_EQ(field(f, u"title"_s), u"one"_s);
}

// A remote made by `git init` and a first push has no HEAD: the base is
// the branch origin has, never a "main" it lacks.
TEST_F(PRFormTest, WithoutARemoteHeadTheBaseIsTheBranchOriginHas) {
    // The bare origin's own HEAD elsewhere, so main and master can go.
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main:other"_s});
    git(root, {u"--git-dir"_s, origin, u"symbolic-ref"_s, u"HEAD"_s, u"refs/heads/other"_s});
    // A push also updates the matching origin/ ref in the checkout, and a --delete drops it, so
    // the look-ups see each change without a fetch.
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main:master"_s});
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"main"_s});
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"master"_s);
    EXPECT_EQ(field(f, u"title"_s), u"one"_s);
    f->close(CloseReason::Dismissed);

    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main"_s});
    f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"main"_s) << "both: main";
    f->close(CloseReason::Dismissed);

    // The local main still exists here, so this also shows that origin's single branch goes before
    // a local one.
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"main"_s, u"master"_s});
    f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"other"_s) << "neither: origin's only branch";
    EXPECT_EQ(field(f, u"title"_s), u"one"_s);
}

// `git remote set-head origin gone`, then gone deleted on origin and
// pruned: the symbolic ref still names origin/gone, which is no branch to
// go into or to count commits from; the base is the next in the order.
TEST_F(PRFormTest, ARemoteHeadNamingAGoneBranchIsPassedOver) {
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main:gone"_s, u"main:other"_s});
    git(work, {u"fetch"_s, u"-q"_s, u"origin"_s});
    git(work, {u"remote"_s, u"set-head"_s, u"origin"_s, u"gone"_s});
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"gone"_s});
    git(work, {u"fetch"_s, u"-q"_s, u"--prune"_s, u"origin"_s});
    // Makes sure the dangling ref is really there. If git had dropped it, the cases below would
    // pass through the plain fallback without testing the check.
    ASSERT_EQ(git(work, {u"symbolic-ref"_s, u"--short"_s, u"refs/remotes/origin/HEAD"_s}),
              u"origin/gone"_s);
    // The bare origin's own HEAD elsewhere, so main can go too.
    git(root, {u"--git-dir"_s, origin, u"symbolic-ref"_s, u"HEAD"_s, u"refs/heads/other"_s});
    // The cases build on each other and have to stay in this order: the third deletes the master
    // that the second pushed. It leaves other and trunk on origin, two branches with neither usual
    // name, so the local main is taken.
    const struct {
        const char* what;
        QList<QStringList> before;
        QString base;
    } cases[] = {
        {"origin's main", {}, u"main"_s},
        {"origin's master without its main",
         {{u"push"_s, u"-q"_s, u"origin"_s, u"main:master"_s},
          {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"main"_s}},
         u"master"_s},
        {"neither usual name, and other branches: the local main",
         {{u"push"_s, u"-q"_s, u"origin"_s, u"main:trunk"_s},
          {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"master"_s}},
         u"main"_s},
    };
    for (const auto& c : cases) {
        for (const QStringList& args : c.before)
            git(work, args);
        git(work, {u"fetch"_s, u"-q"_s, u"--prune"_s, u"origin"_s});
        FormSheet* f = compose();
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(field(f, u"base"_s), c.base) << c.what;
        // A log counted from the missing origin/gone would fail and leave the title empty, so the
        // title shows which ref the range started from.
        EXPECT_EQ(field(f, u"title"_s), u"one"_s) << c.what << ": counted from the base";
        EXPECT_EQ(f->area()->toPlainText(), u"- three\n- two\n- one"_s) << c.what;
        QStringList labels;
        for (Label* l : f->panel()->findChildren<Label*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(u"tool · feat → "_s + c.base))
            << c.what << ": " << labels.join(u" | ").toStdString();
        f->close(CloseReason::Dismissed);
    }
}

// Neither usual name on origin and more than one branch there: the local
// main, else the local master, and the commits counted from it.
TEST_F(PRFormTest, WithoutTheUsualNamesOnOriginTheBaseIsTheLocalOne) {
    // Two branches are needed here: with trunk alone on origin, it would be taken as the only one
    // and the local main passed over.
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main:trunk"_s, u"main:other"_s});
    git(root, {u"--git-dir"_s, origin, u"symbolic-ref"_s, u"HEAD"_s, u"refs/heads/trunk"_s});
    git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"main"_s});
    git(work, {u"fetch"_s, u"-q"_s, u"--prune"_s, u"origin"_s});
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"main"_s);
    EXPECT_EQ(field(f, u"title"_s), u"one"_s) << "counted from the local main";
    EXPECT_EQ(f->area()->toPlainText(), u"- three\n- two\n- one"_s);
    f->close(CloseReason::Dismissed);

    // With the local main renamed there is no main on either side, so the local master is next in
    // the order.
    git(work, {u"branch"_s, u"-m"_s, u"main"_s, u"master"_s});
    f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"master"_s);
    EXPECT_EQ(field(f, u"title"_s), u"one"_s);
    f->close(CloseReason::Dismissed);

    // Sitting on that local master: no pull request from the base itself.
    git(work, {u"checkout"_s, u"-q"_s, u"master"_s});
    EXPECT_FALSE(compose());
    EXPECT_EQ(host->flashes.last(), u"기준 브랜치(master) 에서는 PR 을 만들 수 없음"_s);
}

TEST_F(PRFormTest, AWarningOnStandardErrorIsKeptOut) {
    const QString noisy = root + u"/noisy-git"_s;
    // The wrapper warns on every call and then hands over to the real git with the same arguments,
    // so standard output and the exit code are git's own. If the look-ups merged the two channels,
    // the warning would end up in the branch, the base or the commit list.
    test::writeFile(noisy,
                    "#!/bin/sh\necho 'warning: unable to access config' >&2\n"
                    "exec /usr/bin/git \"$@\"\n",
                    0755);
    env.git = noisy;
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"main"_s);
    EXPECT_EQ(field(f, u"title"_s), u"one"_s);
    EXPECT_EQ(f->area()->toPlainText(), u"- three\n- two\n- one"_s);
    QStringList labels;
    for (Label* l : f->panel()->findChildren<Label*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(u"tool · feat → main"_s)) << labels.join(u" | ").toStdString();
}

TEST_F(PRFormTest, NoFormWithoutABranchToOpenFrom) {
    // The cases share one checkout, so the last one goes back to feat to leave the repository name
    // as the sole reason to refuse. The first two pass feat as the known branch, which would be
    // accepted if it went before what git reports.
    const struct {
        const char* what;
        QStringList checkout;
        Opt<QString> known;
        QString repo;
        QString flash;
    } cases[] = {
        {"a detached HEAD, whatever the known branch",
         {u"checkout"_s, u"-q"_s, u"--detach"_s},
         u"feat"_s,
         u"acme/tool"_s,
         u"브랜치를 모름 에서는 PR 을 만들 수 없음"_s},
        {"on the base branch",
         {u"checkout"_s, u"-q"_s, u"main"_s},
         u"feat"_s,
         u"acme/tool"_s,
         u"기준 브랜치(main) 에서는 PR 을 만들 수 없음"_s},
        {"a repository name gh would misread",
         {u"checkout"_s, u"-q"_s, u"feat"_s},
         {},
         u"acme/tool/extra"_s,
         u"저장소 이름이 올바르지 않아 PR 을 만들 수 없음"_s},
    };
    for (const auto& c : cases) {
        git(work, c.checkout);
        EXPECT_FALSE(compose(c.known, c.repo)) << c.what;
        // last() needs a list that is not empty, so a missing flash has to end the test here.
        ASSERT_FALSE(host->flashes.isEmpty()) << c.what;
        EXPECT_EQ(host->flashes.last(), c.flash) << c.what;
    }
}

TEST_F(PRFormTest, FailedLookUpsLeaveTheKnownBranchAndNoTitle) {
    // The directory exists but is no repository, so git starts and each look-up fails. The known
    // branch still allows a form, the base falls to main, and without a log there is no title and
    // no body.
    work = root + u"/not-a-checkout"_s;
    ASSERT_TRUE(QDir().mkpath(work));
    FormSheet* f = compose(u"feat/known"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, u"base"_s), u"main"_s);
    EXPECT_EQ(field(f, u"title"_s), u""_s);
    EXPECT_EQ(f->area()->toPlainText(), u""_s);
    // The title is checked before anything is pushed or created, so the form stays with a red
    // note.
    send(f);
    EXPECT_EQ(f->note()->text(), u"제목을 적어 줘"_s);
    EXPECT_TRUE(f->note()->color().isSystem(SysColor::Red));
    EXPECT_TRUE(ghArgs().isEmpty()) << "nothing ran";
}

TEST_F(PRFormTest, SendingPushesThenCreates) {
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    // Blanks around the whole body are cut, while inner line breaks and the empty line stay. The
    // body is one argument, which the script's record shows as five lines after --body.
    f->area()->setPlainText(u"  - three\n- two\n- one\n\nMore.  "_s);
    send(f);
    EXPECT_EQ(Sheet::current(), nullptr) << "closed on success";
    EXPECT_EQ(ghArgs(),
              (QStringList{u"pr"_s, u"create"_s, u"--repo"_s, u"acme/tool"_s, u"--head"_s,
                           u"feat"_s, u"--base"_s, u"main"_s, u"--title"_s, u"one"_s, u"--body"_s,
                           u"- three"_s, u"- two"_s, u"- one"_s, u""_s, u"More."_s}));
    QFile cwd(root + u"/gh.cwd"_s);
    ASSERT_TRUE(cwd.open(QIODevice::ReadOnly));
    // gh has to run inside the checkout, not in the directory the test was started from.
    EXPECT_EQ(QString::fromUtf8(cwd.readAll()).trimmed(), work);
    // The branch reached origin, with its upstream set.
    EXPECT_EQ(git(origin, {u"rev-parse"_s, u"feat"_s}), git(work, {u"rev-parse"_s, u"HEAD"_s}));
    EXPECT_EQ(git(work, {u"rev-parse"_s, u"--abbrev-ref"_s, u"@{u}"_s}), u"origin/feat"_s);
    EXPECT_EQ(host->flashes, QStringList{u"PR 을 만들었음 · "_s + address});
    EXPECT_EQ(opened, QStringList{address});
    EXPECT_TRUE(host->calls.contains(u"collect gh"_s));
}

TEST_F(PRFormTest, EditingTheBaseChangesOnlyTheBaseAndDraftComesLast) {
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    // The blanks around the name are cut. No develop exists on origin, and the send goes ahead all
    // the same: the base typed here reaches gh as it is and does not change where the push goes.
    f->inputs().value(u"base"_s)->setText(u" develop "_s);
    f->inputs().value(u"title"_s)->setText(u"Faster login"_s);
    f->seg()->setSelected(1);
    send(f);
    EXPECT_EQ(ghArgs(),
              (QStringList{u"pr"_s, u"create"_s, u"--repo"_s, u"acme/tool"_s, u"--head"_s,
                           u"feat"_s, u"--base"_s, u"develop"_s, u"--title"_s, u"Faster login"_s,
                           u"--body"_s, u"- three"_s, u"- two"_s, u"- one"_s, u"--draft"_s}));
    EXPECT_EQ(git(origin, {u"rev-parse"_s, u"feat"_s}), git(work, {u"rev-parse"_s, u"HEAD"_s}))
        << "HEAD still went to origin";

    // An emptied base field keeps the base the form opened with.
    f = compose();
    ASSERT_TRUE(f);
    f->inputs().value(u"base"_s)->clear();
    send(f);
    // Entries 0 to 5 are pr, create, --repo, acme/tool, --head and feat, so the base option and
    // its value sit at 6 and 7. The draft choice of the earlier form is not carried over.
    EXPECT_EQ(ghArgs().mid(6, 2), (QStringList{u"--base"_s, u"main"_s}));
    EXPECT_NE(ghArgs().last(), u"--draft"_s);
}

TEST_F(PRFormTest, FailuresStayInTheForm) {
    // A push that fails: its output in red, nothing created, sending again.
    git(work, {u"remote"_s, u"set-url"_s, u"origin"_s, root + u"/missing.git"_s});
    // The look-ups read refs in the checkout and do not contact origin, so the form opens although
    // the remote is missing, and the failure shows at the push.
    FormSheet* f = compose();
    ASSERT_TRUE(f);
    send(f);
    ASSERT_EQ(Sheet::current(), f);
    EXPECT_TRUE(f->note()->text().startsWith(u"push 실패: "_s)) << f->note()->text().toStdString();
    EXPECT_TRUE(f->note()->text().contains(u"missing.git"_s));
    EXPECT_TRUE(f->note()->color().isSystem(SysColor::Red));
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    EXPECT_TRUE(ghArgs().isEmpty());

    // gh refuses: its output, the form open.
    git(work, {u"remote"_s, u"set-url"_s, u"origin"_s, origin});
    test::writeFile(root + u"/gh.fail"_s, "");
    // Sends the same form again without composing a new one, which shows that a failure leaves it
    // usable.
    send(f);
    ASSERT_EQ(Sheet::current(), f);
    EXPECT_EQ(f->note()->text(),
              u"pull request create failed: GraphQL: No commits between main and feat"_s);
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    EXPECT_TRUE(host->flashes.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // gh prints no address: nothing to open, the footer says so all the same.
    QFile::remove(root + u"/gh.fail"_s);
    test::writeFile(root + u"/gh.silent"_s, "");
    // An exit code of 0 counts as created even without output, so the form closes and the flash
    // ends after its separator.
    send(f);
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_EQ(host->flashes, QStringList{u"PR 을 만들었음 · "_s});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PRFormTest, NothingOnceTheWindowIsGone) {
    auto* window = new QObject;
    // The window object stands for the life of the host. It is deleted before the event loop runs
    // again, so the look-ups started by composePR report back when it is already gone.
    host->guard = window;
    composePR(work, u"acme/tool"_s, std::nullopt, u"n"_s, host.get(), env);
    delete window;
    // Every look-up has answered, and none opened a form or started another.
    EXPECT_TRUE(test::waitChildrenEnded());
    EXPECT_EQ(Sheet::current(), nullptr);
    // Opening the form directly checks the guard as well and gives null, so a late caller gets no
    // form.
    EXPECT_EQ(openPRForm(work, u"acme/tool"_s, u"main"_s, u"feat"_s, u"t"_s, u"b"_s, u"n"_s,
                         host.get(), env),
              nullptr);
}

TEST(PRDecisions, EveryMessageIsTranslated) {
    test::English en;
    QStringList texts{T(createdText(address)), T(createdText(u""_s))};
    // Each tuple leads to a different refusal: no branch, a branch equal to the base, and a
    // repository without an owner. All three are refused, so the dereference below has a value.
    for (const auto& [repo, branch, base] :
         {std::tuple{u"acme/tool"_s, u""_s, u"main"_s},
          std::tuple{u"acme/tool"_s, u"main"_s, u"main"_s}, std::tuple{u"x"_s, u"a"_s, u"b"_s}})
        texts << T(*prRefusal(repo, branch, base));
    // These texts are listed by hand, so one added to the form has to be added here too, or its
    // translation is not checked.
    for (const char* s :
         {"PR 만들기", "바로 열기", "초안(draft)", "제목", "PR 제목", "기준 브랜치", "본문",
          "변경 내용", "제목을 적어 줘", "push 하는 중…", "PR 만드는 중…",
          "올리지 않은 커밋이 있으면 먼저 push 함 · 저장소의 PR 워크플로(Actions)가 "
          "돌 수 있음"})
        texts << T(QString::fromUtf8(s));
    // The prefix is joined with what git said, so the translation has to work for the prefix with
    // any text after it, not for one fixed sentence.
    texts << T(u"push 실패: "_s + u"fatal: no"_s);
    EXPECT_EQ(test::untranslated(texts), QStringList{});
}

} // namespace
} // namespace quill
