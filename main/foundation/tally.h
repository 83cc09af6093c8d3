#pragma once

#include "records.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

// The unread list counted by repository, once a feed: the tab counts, the
// header and the projects read these instead of walking tens of thousands
// of items on every render.
namespace quill {

struct RepoUnread {
    // Unread items, and those of them that are not quiet.
    qint64 all = 0;
    qint64 notif = 0;
    // A not-quiet one is new.
    bool fresh = false;
    // The latest time of the not-quiet ones.
    Opt<QDateTime> latest{};
    // The first folder a not-quiet one names.
    Opt<QString> dir{};
    bool operator==(const RepoUnread&) const = default;
};

struct UnreadTally {
    // By repository; items without one under "".
    QHash<QString, RepoUnread> repos{};
    // Not-quiet items over every repository.
    qint64 notif = 0;
    bool operator==(const UnreadTally&) const = default;
};

UnreadTally tallyUnread(const QList<Item>& unread);

// The feed's own tally, or one counted now for a feed that has none.
std::shared_ptr<const UnreadTally> unreadTally(const Feed& feed);

} // namespace quill
