/*
 * Builds the team's completion summary: the user's login and then the sorted members are looked up
 * one by one through workOf, those with a result become lines, and the running sums go to workNote
 * for the closing text.
 */
#include "workcard.h"

#include "foundation/numbers.h"
#include "team/work.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

WorkSummary workSummary(const Opt<Feed>& feed, const QString& me, const Opt<QString>& project) {
    QStringList members = feed && feed->members ? *feed->members : QStringList();
    std::sort(members.begin(), members.end());
    QStringList logins{me};
    logins += members;

    WorkSummary out;
    qint64 done = 0, total = 0;
    QSet<QString> seen;
    for (const QString& login : logins) {
        // A login listed twice (the user among the members) counts once.
        if (login.isEmpty() || seen.contains(login)) continue;
        seen.insert(login);
        const Opt<MemberWork> w = workOf(feed, login, project);
        if (!w) continue;
        out.lines.append({login, w->done, w->total});
        done = satAdd(done, w->done);
        total = satAdd(total, w->total);
    }
    // Equal totals fall back to the login, so the order does not depend on who was looked up
    // first.
    std::stable_sort(out.lines.begin(), out.lines.end(), [](const WorkLine& a, const WorkLine& b) {
        if (a.total != b.total) return a.total > b.total;
        return a.login < b.login;
    });
    out.note = workNote(done, total);
    return out;
}

QString workNote(qint64 done, qint64 total) {
    // This also keeps the division below from a zero divisor. One done of eight gives 12.5,
    // written as 13%.
    if (total < 1) return {};
    // std::round takes halves away from zero.
    const qint64 pct = satInt(std::round(double(done) / double(total) * 100));
    return QString::number(done) + u'/' + QString::number(total) + u" 완료 · "_s +
           QString::number(pct) + u'%';
}

} // namespace quill
