#pragma once

#include "foundation/records.h"
#include "foundation/snapshots.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// Per-project counters for the projects tab, the project picker and the
// header. A project key is a repository's owner/name as the records carry
// it, or, for a session without one, the last component of its folder.
namespace quill {

struct ProjectStat {
    qint64 notif = 0;    // unread, not quiet
    qint64 replies = 0;  // sent items with a reply
    qint64 openSent = 0; // sent items still open
    qint64 team = 0;     // team activity of the last 24 hours
    qint64 busy = 0;     // live sessions at work
    qint64 sessions = 0; // live sessions
    qint64 local = 0;    // unpushed commits
    qint64 dirty = 0;    // uncommitted changes over the live sessions
    qint64 prDone = 0;   // sent PRs and issues no longer open
    qint64 prTotal = 0;  // sent PRs and issues
    qint64 prReply = 0;  // open sent PRs and issues with a reply or to check
    qint64 commits7 = 0; // commits of the last 7 days
    double tok7 = 0;     // agents' tokens of the last 7 days
    Opt<QDateTime> latest{};
    Opt<QString> dir{};

    bool operator==(const ProjectStat&) const = default;
};

using ProjectStats = QHash<QString, ProjectStat>;

// Counted afresh from the snapshots; `now` sets the 24-hour and 7-day windows.
ProjectStats projectStats(const Snapshots& snap, const QDateTime& now);

} // namespace quill
