/*
 * Works out who could take on an item: running sessions, an ended one to resume, or a new one.
 * handoffContext gathers what the searches read, and the rest are lookups over that context.
 * relatedTo decides whether work belongs to an item, and commitSessions finds the sessions that
 * committed to its repository, which are preferred over merely recent ones. The item menus take
 * the first target as the default.
 */
#include "target.h"

#include "foundation/app.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

HandoffContext handoffContext(const Snapshots& snap, const QString& repo) {
    HandoffContext ctx;
    // The context keeps a pointer, not a copy, so the snapshots must outlive it.
    ctx.snap = &snap;
    ctx.harnesses = allHarnesses();
    ctx.installed = installedHarnesses();
    ctx.preferred = harnessFor(repo);
    ctx.me = meLogin();
    return ctx;
}

Opt<HarnessDef> harnessIn(const QList<HarnessDef>& harnesses, const QString& id) {
    for (const HarnessDef& h : harnesses)
        if (h.id == id) return h;
    return std::nullopt;
}

QString harnessNameIn(const QList<HarnessDef>& harnesses, const QString& id) {
    const Opt<HarnessDef> def = harnessIn(harnesses, id);
    // A harness missing from the catalogue is shown by its id.
    return def ? def->name : id;
}

QString newSessionName(const QList<HarnessDef>& harnesses, const QString& id) {
    return u"새 "_s + harnessNameIn(harnesses, id) + u" 세션"_s;
}

QList<Session> liveSessions(const Snapshots* snap) {
    QList<Session> out;
    if (!snap || !snap->ops) return out;
    // Sessions without an id are dropped here, which is why handoffTargets can dereference the id
    // unchecked.
    for (const Session& s : snap->ops->sessions)
        if (s.id) out.append(s);
    return out;
}

bool relatedTo(const Opt<QString>& repo, const Opt<QString>& folder, const QString& r,
               const Opt<QString>& d) {
    if (repo && *repo == r) return true;
    if (!d || !folder) return false;
    // Either folder may contain the other. The added slash makes the match end at a folder
    // boundary: "/w/app" relates to "/w/app/ui" and to "/w", but not to "/w/app2".
    return *folder == *d || folder->startsWith(*d + u'/') || d->startsWith(*folder + u'/');
}

QSet<QString> commitSessions(const Snapshots* snap, const QString& repo) {
    QSet<QString> out;
    if (!snap || !snap->ops) return out;
    for (const Commit& c : snap->ops->commits)
        if (c.repo && *c.repo == repo && c.session) out.insert(*c.session);
    return out;
}

namespace {

// Returns a reference into the snapshot, or to a static empty list that outlives the call, so
// callers can loop without a null test.
const QList<AgentInfo>& agentsOf(const Snapshots* snap) {
    static const QList<AgentInfo> none;
    if (!snap || !snap->agents) return none;
    return snap->agents->agents;
}

} // namespace

QList<HandoffTarget> handoffTargets(const Item& item, const HandoffContext& ctx) {
    const QString& r = item.repo;
    const Opt<QString>& d = item.dir;
    const QSet<QString> made = commitSessions(ctx.snap, r);

    QList<HandoffTarget> running;
    QSet<QString> listed;
    for (const Session& s : liveSessions(ctx.snap)) {
        if (!relatedTo(s.repo, s.cwd, r, d)) continue;
        HandoffTarget t;
        t.kind = 0;
        t.name = s.name;
        t.pid = s.pid;
        t.sid = s.id;
        t.harness = u"claude"_s;
        t.cwd = s.cwd;
        t.busy = s.status == u"busy"_s;
        t.branch = s.branch;
        t.lastAt = s.updated.value_or(0);
        // Set when this session made a commit in the item's repository; the sort below puts such
        // targets first.
        t.made = made.contains(*s.id);
        // Remembered so that the agents loop does not list the same session a second time under
        // its agent record.
        listed.insert(*s.id);
        running.append(t);
    }
    for (const AgentInfo& a : agentsOf(ctx.snap)) {
        // An agent counts as running only if it has not ended and has a process id. The id test
        // keeps the session's entry where both records exist.
        if (a.status == u"ended"_s || listed.contains(a.id) || !a.pid ||
            !relatedTo(a.repo, a.cwd, r, d))
            continue;
        HandoffTarget t;
        t.kind = 0;
        t.name = a.name;
        t.pid = a.pid;
        t.sid = a.id;
        t.harness = a.harness;
        t.cwd = a.cwd;
        t.busy = a.status == u"busy"_s;
        t.branch = a.branch;
        t.lastAt = a.last.value_or(0);
        t.made = made.contains(a.id);
        running.append(t);
    }
    // Committing sessions come first, then the most recent: one that committed at time 50 precedes
    // one that did not at 90. The stable sort keeps equal entries in place, with sessions ahead of
    // agents.
    std::stable_sort(running.begin(), running.end(),
                     [](const HandoffTarget& x, const HandoffTarget& y) {
                         if (x.made != y.made) return x.made;
                         return x.lastAt > y.lastAt;
                     });

    QList<HandoffTarget> out = running;
    // At most one ended session is offered, placed after all running ones.
    if (const Opt<AgentInfo> a = recentAgent(r, d, ctx)) {
        HandoffTarget t;
        t.kind = 1;
        t.name = a->name;
        t.sid = a->id;
        t.harness = a->harness;
        t.cwd = a->cwd;
        t.branch = a->branch;
        t.lastAt = a->last.value_or(0);
        out.append(t);
    }
    // Added unconditionally and last, so the list is never empty and becomes the default only when
    // nothing else fits. The folder may be absent.
    HandoffTarget fresh;
    fresh.kind = 2;
    fresh.harness = ctx.preferred;
    fresh.name = newSessionName(ctx.harnesses, fresh.harness);
    fresh.cwd = d;
    out.append(fresh);
    return out;
}

Opt<Session> relatedSession(const QString& repo, const Opt<QString>& dir,
                            const HandoffContext& ctx) {
    QList<Session> candidates;
    for (const Session& s : liveSessions(ctx.snap))
        if (relatedTo(s.repo, s.cwd, repo, dir)) candidates.append(s);
    if (candidates.isEmpty()) return std::nullopt;
    const QSet<QString> made = commitSessions(ctx.snap, repo);
    // The first candidate in snapshot order that committed to the repository wins, even over one
    // updated later. Only if none did does the latest update decide, and a tie keeps the earlier
    // one.
    for (const Session& s : candidates)
        if (made.contains(s.id.value_or(QString()))) return s;
    const Session* best = &candidates.first();
    for (const Session& s : candidates)
        if (s.updated.value_or(0) > best->updated.value_or(0)) best = &s;
    return *best;
}

Opt<AgentInfo> recentAgent(const QString& repo, const Opt<QString>& dir,
                           const HandoffContext& ctx) {
    const AgentInfo* best = nullptr;
    for (const AgentInfo& a : agentsOf(ctx.snap)) {
        // The folder is required because resuming starts there, and the harness must have a resume
        // template.
        if (a.status != u"ended"_s || !a.cwd) continue;
        const Opt<HarnessDef> def = harnessIn(ctx.harnesses, a.harness);
        if (!def || !def->resume) continue;
        // Only the agent's folder at or below the item's counts here.
        const bool here = (a.repo && *a.repo == repo) ||
                          (dir && (*a.cwd == *dir || a.cwd->startsWith(*dir + u'/')));
        if (!here) continue;
        if (!best || a.last.value_or(0) > best->last.value_or(0)) best = &a;
    }
    if (!best) return std::nullopt;
    return *best;
}

} // namespace quill
