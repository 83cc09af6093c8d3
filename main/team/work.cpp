/*
 * Looks up one person's assigned work in the feed and narrows it to a project when one is given.
 */
#include "work.h"

using namespace Qt::StringLiterals;

namespace quill {

Opt<MemberWork> workOf(const Opt<Feed>& feed, const QString& login, const Opt<QString>& project) {
    if (!feed || !feed->work || feed->work->people.isEmpty()) return std::nullopt;
    const auto it = feed->work->people.constFind(login);
    if (it == feed->work->people.constEnd()) return std::nullopt;
    // Without a project the feed's own counts are returned unchanged; with one they are counted
    // again from the matching items.
    if (!project) return *it;

    MemberWork mine;
    for (const WorkItem& w : it->items) {
        if (w.repo != *project) continue;
        mine.items.append(w);
        mine.total += 1;
        if (w.state == u"closed"_s) mine.done += 1;
    }
    // No match gives none rather than a zero total, the same as for a person without work.
    if (mine.items.isEmpty()) return std::nullopt;
    return mine;
}

} // namespace quill
