/*
 * Makes the work card from a summary, copying its lines into the card's own type.
 */
#include "workcardview.h"

#include "kit/charts.h"
#include "team/gridhost.h"

namespace quill {

WorkCard* workCard(double width, const WorkSummary& summary, TeamGridHost* host) {
    QList<WorkCard::Line> lines;
    for (const WorkLine& l : summary.lines)
        lines.append({l.login, l.done, l.total});
    auto* card = new WorkCard(width, lines, summary.note);
    // A click may come after the host is gone, so the guard is tested first.
    const HostRef guard(host);
    card->onPick = [guard, host](const QString& login) {
        if (guard) host->showProfile(login);
    };
    return card;
}

} // namespace quill
