/*
 * Checks how an item and the snapshots become an ordered list of hand-off targets. Sessions and
 * agents come from separate parts of the snapshots and are merged into running targets, then at
 * most one ended agent to resume follows, and a new session closes the list. A target belongs to
 * an item through its repository or its folder, and commits move the session or agent that made
 * them to the front. relatedTo, recentAgent and relatedSession, which make parts of these choices,
 * are also tested directly. Tables give the cases, with builders filling in the fields a case does
 * not care about.
 */
#include "foundation/defaults.h"
#include "handoff/target.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

Session targetSession(const QString& id, const QString& name, const QString& cwd,
                      const Opt<QString>& repo = {}, double updated = 0,
                      const QString& status = u"idle"_s) {
    Session s;
    s.id = id;
    // Derived from the length of the name: one gives 103. Names of equal length share a pid, so
    // tests tell sessions apart by id or name.
    s.pid = 100 + name.size();
    s.name = name;
    s.cwd = cwd;
    s.status = status;
    s.updated = updated;
    s.repo = repo;
    // The prefix differs from the ab- used in targetAgent, so a target's branch shows which of the
    // two sources it was taken from.
    s.branch = u"b-"_s + name;
    return s;
}

// Without a pid the agent does not count as running, whatever its status. The folder and
// repository are optional too, so a case can relate an agent by either one.
AgentInfo targetAgent(const QString& id, const QString& name, const QString& status,
                      const Opt<QString>& cwd, const Opt<QString>& repo, const Opt<qint64>& pid,
                      double last = 0, const QString& harness = u"claude"_s) {
    AgentInfo a;
    a.id = id;
    a.name = name;
    a.status = status;
    a.cwd = cwd;
    a.repo = repo;
    a.pid = pid;
    a.last = last;
    a.harness = harness;
    a.branch = u"ab-"_s + name;
    return a;
}

// The sha is the same each time, so two commits built here are equal when repository and session
// match. The check of made in the Ordering test needs this.
Commit commit(const QString& repo, const Opt<QString>& sessionId) {
    Commit c;
    c.sha = u"abc"_s;
    c.repo = repo;
    c.session = sessionId;
    return c;
}

// With no folder given, only the repository can relate a session or agent to the item.
Item repoItem(const QString& repo, const Opt<QString>& dir = {}) {
    Item i;
    i.key = u"k"_s;
    i.kind = u"PR"_s;
    i.repo = repo;
    i.url = u"https://github.com/"_s + repo + u"/pull/1"_s;
    i.dir = dir;
    return i;
}

// Points at snap, which must stay alive as long as the context. No CLI is listed as installed, and
// handoffTargets offers the new session all the same. preferred keeps its default, claude.
HandoffContext targetContext(const Snapshots& snap) {
    HandoffContext ctx;
    ctx.snap = &snap;
    ctx.harnesses = builtinHarnesses();
    return ctx;
}

// Puts the kind before the name, as in 0:one, so one comparison checks kind, name and order
// together.
QStringList names(const QList<HandoffTarget>& list) {
    QStringList out;
    for (const HandoffTarget& t : list)
        out << QString::number(t.kind) + u':' + t.name;
    return out;
}

TEST(HandoffTargets, NoSnapshotsGiveOnlyTheNewSession) {
    const Snapshots none;
    // The second context is given neither snapshots nor a catalogue, and must still lead to the
    // same single target.
    for (const HandoffContext& ctx : {targetContext(none), HandoffContext{}}) {
        const QList<HandoffTarget> list = handoffTargets(repoItem(u"acme/web"_s, u"/w/web"_s), ctx);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].kind, 2);
        EXPECT_EQ(list[0].harness, u"claude"_s);
        EXPECT_EQ(list[0].cwd, u"/w/web"_s);
        EXPECT_FALSE(list[0].pid || list[0].sid || list[0].branch);
        EXPECT_FALSE(list[0].busy || list[0].made);
        EXPECT_EQ(list[0].lastAt, 0);
    }
    // An item without a folder gives a target with no cwd at all, not an empty string.
    EXPECT_EQ(handoffTargets(repoItem(u"acme/web"_s), targetContext(none)).first().cwd,
              std::nullopt);
}

TEST(HandoffTargets, TheNewSessionIsNamedAfterThePreferredHarness) {
    const Snapshots none;
    const struct {
        QString preferred, name;
    } cases[] = {
        {u"claude"_s, u"새 Claude Code 세션"_s},
        {u"codex"_s, u"새 Codex 세션"_s},
        {u"my-cli"_s, u"새 my-cli 세션"_s}, // not in the catalogue: the id itself
    };
    for (const auto& c : cases) {
        HandoffContext ctx = targetContext(none);
        ctx.preferred = c.preferred;
        // The new session is the last target; with no snapshots it is also the only one.
        const HandoffTarget t = handoffTargets(repoItem(u"a/b"_s), ctx).last();
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.harness, c.preferred);
    }
}

TEST(HandoffTargets, ThePreferredHarnessComesFromTheProjectThenTheDefault) {
    test::TempHome home;
    const Snapshots none;
    // The steps build on each other, so their order matters. With nothing set the answer is
    // claude, then the general key changes it to codex, and then the key of the repository wins
    // over the general one.
    EXPECT_EQ(handoffContext(none, u"acme/web"_s).preferred, u"claude"_s);
    defaults().set(u"harness.default"_s, u"codex"_s);
    EXPECT_EQ(handoffContext(none, u"acme/web"_s).preferred, u"codex"_s);
    defaults().set(u"harness.acme/web"_s, u"gemini"_s);
    EXPECT_EQ(handoffContext(none, u"acme/web"_s).preferred, u"gemini"_s);
    // Still codex, because harness.acme/web counts for that repository alone.
    EXPECT_EQ(handoffContext(none, u"acme/api"_s).preferred, u"codex"_s);
}

TEST(HandoffTargets, RunningTargetsAndTheirFields) {
    Snapshots snap;
    snap.ops = Ops{};
    // Has no repository, so only the folder /w/web links it to the item.
    Session busy = targetSession(u"s1"_s, u"one"_s, u"/w/web"_s, std::nullopt, 50, u"busy"_s);
    Session noId = targetSession(u"x"_s, u"noid"_s, u"/w/web"_s);
    noId.id.reset(); // not a live session
    snap.ops->sessions = {busy, noId,
                          targetSession(u"s2"_s, u"other"_s, u"/w/api"_s, u"acme/api"_s)};
    snap.agents = AgentsFile{};
    // codex-run is related by its repository although its folder is elsewhere. no-pid is busy but
    // has no process, and as it has not ended it cannot be resumed either, so it is left out.
    // ended has a pid, but its status rules that out as running and makes it the one to resume.
    snap.agents->agents = {
        // Shares its id with the session: listed once, as the session.
        targetAgent(u"s1"_s, u"dup"_s, u"idle"_s, u"/w/web"_s, u"acme/web"_s, 9, 999, u"codex"_s),
        targetAgent(u"a1"_s, u"codex-run"_s, u"idle"_s, u"/elsewhere"_s, u"acme/web"_s, 7, 60,
                    u"codex"_s),
        targetAgent(u"a2"_s, u"no-pid"_s, u"busy"_s, u"/w/web"_s, u"acme/web"_s, std::nullopt, 70),
        targetAgent(u"a3"_s, u"ended"_s, u"ended"_s, u"/w/web"_s, u"acme/web"_s, 8, 80),
    };
    // codex-run leads with activity 60 over 50 for one. If dup were taken instead of the session
    // with its id, its 999 would put it first. The session called other has neither the repository
    // nor the folder of the item and is dropped.
    const QList<HandoffTarget> list =
        handoffTargets(repoItem(u"acme/web"_s, u"/w/web"_s), targetContext(snap));
    EXPECT_EQ(names(list), (QStringList{u"0:codex-run"_s, u"0:one"_s, u"1:ended"_s,
                                        u"2:새 Claude Code 세션"_s}));

    // The values come from the session, not from the agent that shares its id: the harness is
    // claude rather than codex, and lastAt is 50 rather than 999.
    const HandoffTarget& s = list[1];
    EXPECT_EQ(s.pid, busy.pid);
    EXPECT_EQ(s.sid, u"s1"_s);
    EXPECT_EQ(s.harness, u"claude"_s);
    EXPECT_EQ(s.cwd, u"/w/web"_s);
    EXPECT_TRUE(s.busy);
    EXPECT_EQ(s.branch, u"b-one"_s);
    EXPECT_EQ(s.lastAt, 50);

    // For an agent the target takes over its own harness, pid and folder, and lastAt comes from
    // last.
    const HandoffTarget& a = list[0];
    EXPECT_EQ(a.pid, 7);
    EXPECT_EQ(a.sid, u"a1"_s);
    EXPECT_EQ(a.harness, u"codex"_s);
    EXPECT_EQ(a.cwd, u"/elsewhere"_s);
    EXPECT_FALSE(a.busy);
    EXPECT_EQ(a.branch, u"ab-codex-run"_s);
    EXPECT_EQ(a.lastAt, 60);
}

TEST(HandoffTargets, Ordering) {
    struct Case {
        const char* what;
        QList<Session> sessions;
        QList<AgentInfo> agents;
        QList<Commit> commits;
        QStringList order;
    };
    const QString r = u"acme/web"_s;
    // In "made before newer", c has activity 0 but leads because s3 committed to this repository.
    // The commit of s2 is in another repository and the third names no session, so neither counts,
    // and b with 200 stays ahead of a with 100.
    const Case cases[] = {
        {"newer first",
         {targetSession(u"s1"_s, u"a"_s, u"/x"_s, r, 100),
          targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 200)},
         {},
         {},
         {u"b"_s, u"a"_s}},
        {"made before newer",
         {targetSession(u"s1"_s, u"a"_s, u"/x"_s, r, 100),
          targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 200),
          targetSession(u"s3"_s, u"c"_s, u"/x"_s, r, 0)},
         {},
         {commit(r, u"s3"_s), commit(u"acme/other"_s, u"s2"_s), commit(r, std::nullopt)},
         {u"c"_s, u"b"_s, u"a"_s}},
        {"busy takes no part",
         {targetSession(u"s1"_s, u"busy"_s, u"/x"_s, r, 100, u"busy"_s),
          targetSession(u"s2"_s, u"idle"_s, u"/x"_s, r, 200)},
         {},
         {},
         {u"idle"_s, u"busy"_s}},
        {"ties keep sessions before agents, each in file order",
         {targetSession(u"s1"_s, u"s-a"_s, u"/x"_s, r, 5),
          targetSession(u"s2"_s, u"s-b"_s, u"/x"_s, r, 5)},
         {targetAgent(u"a1"_s, u"g-a"_s, u"idle"_s, u"/x"_s, r, 1, 5),
          targetAgent(u"a2"_s, u"g-b"_s, u"busy"_s, u"/x"_s, r, 2, 5)},
         {},
         {u"s-a"_s, u"s-b"_s, u"g-a"_s, u"g-b"_s}},
        {"an agent that made commits leads",
         {targetSession(u"s1"_s, u"s-a"_s, u"/x"_s, r, 500)},
         {targetAgent(u"a1"_s, u"g-a"_s, u"idle"_s, u"/x"_s, r, 1, 5)},
         {commit(r, u"a1"_s)},
         {u"g-a"_s, u"s-a"_s}},
    };
    for (const Case& c : cases) {
        Snapshots snap;
        snap.ops = Ops{};
        snap.ops->sessions = c.sessions;
        snap.ops->commits = c.commits;
        snap.agents = AgentsFile{};
        snap.agents->agents = c.agents;
        QList<HandoffTarget> list = handoffTargets(repoItem(r), targetContext(snap));
        // The new session takes no part in the ordering, so its place at the end is checked here
        // and it is removed before the names are compared.
        ASSERT_EQ(list.last().kind, 2) << c.what;
        list.removeLast();
        QStringList order;
        for (const HandoffTarget& t : list)
            order << t.name;
        EXPECT_EQ(order, c.order) << c.what;
        // Works out made a second time from the commits of the case. A commit in another
        // repository does not match, so s2 in the second case must have made false.
        for (const HandoffTarget& t : list)
            EXPECT_EQ(t.made, c.commits.contains(commit(r, t.sid))) << c.what;
    }
}

TEST(HandoffTargets, Relation) {
    const struct {
        // An equal repository is enough, whatever the folders are. Otherwise both folders must be
        // present, and one must equal or contain the other, in either direction.
        Opt<QString> repo, folder, itemDir;
        // Containment goes by whole path parts: /a/b begins the text of /a/bc but is not its
        // parent, so that pair is unrelated.
        bool related;
    } cases[] = {
        {u"acme/web"_s, u"/z"_s, std::nullopt, true},
        {u"acme/Web"_s, u"/z"_s, std::nullopt, false}, // exact, case included
        {std::nullopt, u"/w/proj"_s, u"/w/proj"_s, true},
        {std::nullopt, u"/w/proj"_s, u"/w/proj/sub"_s, true},
        {std::nullopt, u"/w/proj/sub"_s, u"/w/proj"_s, true},
        {std::nullopt, u"/a/bc"_s, u"/a/b"_s, false},
        {std::nullopt, u"/a/b"_s, u"/a/bc"_s, false},
        {std::nullopt, u"/a/./b"_s, u"/a/b"_s, false}, // no normalising
        {std::nullopt, u"~/w"_s, u"/home/u/w"_s, false},
        {std::nullopt, u"/w/proj"_s, std::nullopt, false},
        {std::nullopt, std::nullopt, u"/w/proj"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relatedTo(c.repo, c.folder, u"acme/web"_s, c.itemDir), c.related)
            << c.folder.value_or(u"-"_s).toStdString() << " "
            << c.itemDir.value_or(u"-"_s).toStdString();
}

TEST(HandoffTargets, ResumeTarget) {
    const QString r = u"acme/web"_s;
    struct Case {
        const char* what;
        QList<AgentInfo> agents;
        Opt<QString> itemDir;
        // Empty when no agent may be resumed; the target list then holds nothing but the new
        // session.
        Opt<QString> chosen;
    };
    // To be resumed, an agent must have ended, have a folder and use a harness that can resume. It
    // must also match by repository, or by a folder at or below the item's. This is stricter than
    // for running targets, where a folder above the item's counts as well.
    const Case cases[] = {
        {"latest of the repository",
         {targetAgent(u"e1"_s, u"old"_s, u"ended"_s, u"/x"_s, r, 1, 10),
          targetAgent(u"e2"_s, u"new"_s, u"ended"_s, u"/y"_s, r, 2, 20)},
         std::nullopt,
         u"e2"_s},
        {"equal activity: the first",
         {targetAgent(u"e1"_s, u"one"_s, u"ended"_s, u"/x"_s, r, 1, 20),
          targetAgent(u"e2"_s, u"two"_s, u"ended"_s, u"/y"_s, r, 2, 20)},
         std::nullopt,
         u"e1"_s},
        {"gemini cannot resume",
         {targetAgent(u"e1"_s, u"g"_s, u"ended"_s, u"/x"_s, r, 1, 20, u"gemini"_s)},
         std::nullopt,
         std::nullopt},
        {"an unknown harness cannot resume",
         {targetAgent(u"e1"_s, u"u"_s, u"ended"_s, u"/x"_s, r, 1, 20, u"nope"_s)},
         std::nullopt,
         std::nullopt},
        {"an agent without folder never resumes",
         {targetAgent(u"e1"_s, u"u"_s, u"ended"_s, std::nullopt, r, 1, 20)},
         std::nullopt,
         std::nullopt},
        {"only ended agents",
         {targetAgent(u"e1"_s, u"u"_s, u"idle"_s, u"/x"_s, r, std::nullopt, 20)},
         std::nullopt,
         std::nullopt},
        {"a folder below the item's",
         {targetAgent(u"e1"_s, u"u"_s, u"ended"_s, u"/w/proj/sub"_s, u"o/p"_s, 1, 20)},
         u"/w/proj"_s,
         u"e1"_s},
        {"a folder above the item's does not count",
         {targetAgent(u"e1"_s, u"u"_s, u"ended"_s, u"/w/proj"_s, u"o/p"_s, 1, 20)},
         u"/w/proj/sub"_s,
         std::nullopt},
        {"unless the repository matches",
         {targetAgent(u"e1"_s, u"u"_s, u"ended"_s, u"/w/proj"_s, r, 1, 20)},
         u"/w/proj/sub"_s,
         u"e1"_s},
    };
    for (const Case& c : cases) {
        Snapshots snap;
        snap.agents = AgentsFile{};
        snap.agents->agents = c.agents;
        const HandoffContext ctx = targetContext(snap);
        // The choice is checked directly here and again through handoffTargets, which must offer
        // the same agent as its resume target.
        const Opt<AgentInfo> a = recentAgent(r, c.itemDir, ctx);
        EXPECT_EQ(a ? Opt<QString>(a->id) : std::nullopt, c.chosen) << c.what;
        const QList<HandoffTarget> list = handoffTargets(repoItem(r, c.itemDir), ctx);
        if (!c.chosen) {
            EXPECT_EQ(list.size(), 1) << c.what;
            // Skips the field checks, as a is empty in these cases and must not be dereferenced.
            continue;
        }
        // One resume target and the new session. Two ended agents in the snapshot still give one,
        // as in the first case.
        ASSERT_EQ(list.size(), 2) << c.what;
        const HandoffTarget& t = list[0];
        EXPECT_EQ(t.kind, 1);
        EXPECT_EQ(t.sid, a->id);
        EXPECT_EQ(t.name, a->name);
        EXPECT_EQ(t.harness, a->harness);
        EXPECT_EQ(t.cwd, a->cwd);
        EXPECT_EQ(t.branch, a->branch);
        EXPECT_EQ(t.lastAt, a->last.value_or(0));
        // The chosen agents have a pid in the snapshot, but the resume target carries none,
        // because the agent has ended.
        EXPECT_FALSE(t.pid || t.busy || t.made);
    }
}

TEST(HandoffTargets, RelatedSession) {
    const QString r = u"acme/web"_s;
    struct Case {
        const char* what;
        QList<Session> sessions;
        QList<Commit> commits;
        Opt<QString> chosen;
    };
    Session noUpdate = targetSession(u"s3"_s, u"c"_s, u"/x"_s, r);
    // targetSession fills in a number each time, so the value is removed afterwards. Listed first,
    // this session still loses to one with activity 1, which shows that no activity ranks as 0.
    noUpdate.updated.reset();
    // A commit in the repository outweighs activity: s2 with 100 wins over s1 with 900. In the
    // second case the commit of s1 belongs to another repository and is ignored, so the later
    // activity of s2 decides.
    const Case cases[] = {
        {"the one that committed, though older",
         {targetSession(u"s1"_s, u"a"_s, u"/x"_s, r, 900),
          targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 100)},
         {commit(r, u"s2"_s)},
         u"s2"_s},
        {"else the latest",
         {targetSession(u"s1"_s, u"a"_s, u"/x"_s, r, 100),
          targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 900)},
         {commit(u"o/x"_s, u"s1"_s)},
         u"s2"_s},
        {"equal: the first",
         {targetSession(u"s1"_s, u"a"_s, u"/x"_s, r, 100),
          targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 100)},
         {},
         u"s1"_s},
        {"absent activity counts as 0",
         {noUpdate, targetSession(u"s2"_s, u"b"_s, u"/x"_s, r, 1)},
         {},
         u"s2"_s},
        {"unrelated", {targetSession(u"s1"_s, u"a"_s, u"/x"_s, u"o/x"_s, 100)}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Snapshots snap;
        snap.ops = Ops{};
        snap.ops->sessions = c.sessions;
        snap.ops->commits = c.commits;
        // No folder is passed, so these cases relate sessions by repository alone.
        const Opt<Session> s = relatedSession(r, std::nullopt, targetContext(snap));
        // The id of a session is itself optional, so it can be compared as it is, without the
        // wrapping that the id of an agent needs in ResumeTarget.
        EXPECT_EQ(s ? s->id : std::nullopt, c.chosen) << c.what;
    }
    const Snapshots none;
    // Snapshots without any sessions give an empty result, even when a folder is passed.
    EXPECT_FALSE(relatedSession(r, u"/x"_s, targetContext(none)));
}

} // namespace
} // namespace quill
