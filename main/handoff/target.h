#pragma once

#include "foundation/harness.h"
#include "foundation/records.h"
#include "foundation/snapshots.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// Where an item can be handed: running sessions and agents of its project,
// one ended agent to resume there, and a new session of the preferred CLI.
namespace quill {

// One destination of a hand-off; built on demand, never stored.
struct HandoffTarget {
    // 0 a running session or agent, 1 an ended agent to resume, 2 a new session.
    int kind = 2;
    QString name{};
    Opt<qint64> pid{};
    Opt<QString> sid{};
    QString harness{};
    Opt<QString> cwd{};
    bool busy = false;
    Opt<QString> branch{};
    double lastAt = 0;
    bool made = false;

    bool operator==(const HandoffTarget&) const = default;
};

// A hand-off request: title, then instruction, both Korean.
using Scenario = QPair<QString, QString>;

// What the hand-off decisions read besides the item.
struct HandoffContext {
    // The window's snapshots; null counts as none loaded.
    const Snapshots* snap = nullptr;
    // The whole catalogue (built-in not overridden, then custom), and the
    // installed part of it, in catalogue order.
    QList<HarnessDef> harnesses{};
    QList<HarnessChoice> installed{};
    // The harness preferred for the item's project.
    QString preferred = QStringLiteral("claude");
    // The signed-in login, for short repository names.
    QString me{};
};

// Reads the catalogue, the installed CLIs, the preferred harness of `repo`
// and the login: the one place that gathers them for a window.
HandoffContext handoffContext(const Snapshots& snap, const QString& repo);

// The display name of a harness id in a catalogue; the id when unknown.
QString harnessNameIn(const QList<HarnessDef>& harnesses, const QString& id);
// The first definition with that id.
Opt<HarnessDef> harnessIn(const QList<HarnessDef>& harnesses, const QString& id);

// The sessions of the snapshot that carry an id, in file order.
QList<Session> liveSessions(const Snapshots* snap);
// Belongs to the repository, or its folder equals the folder, lies inside it
// or contains it. Texts are compared as they stand.
bool relatedTo(const Opt<QString>& repo, const Opt<QString>& folder, const QString& r,
               const Opt<QString>& d);
// The ids of the sessions that made commits of the repository.
QSet<QString> commitSessions(const Snapshots* snap, const QString& repo);

// Never empty: running targets (commits first, then latest activity), at
// most one resume target, and one new session, always last.
QList<HandoffTarget> handoffTargets(const Item& item, const HandoffContext& ctx);
// The live session that best fits: one that committed to the repository,
// else the latest active.
Opt<Session> relatedSession(const QString& repo, const Opt<QString>& dir,
                            const HandoffContext& ctx);
// The latest active ended agent of the repository or below the folder whose
// CLI can resume.
Opt<AgentInfo> recentAgent(const QString& repo, const Opt<QString>& dir, const HandoffContext& ctx);
// "새 <name> 세션".
QString newSessionName(const QList<HarnessDef>& harnesses, const QString& id);

} // namespace quill
