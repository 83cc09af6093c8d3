#include "tally.h"

#include "foundation/text.h"

namespace quill {

namespace {

// YYYY-MM-DDTHH:MM:SSZ, the form collectors write: such stamps order as
// text, so only a repository's latest needs reading as a date.
bool plainUtc(const Opt<QString>& s) {
    if (!s || s->size() != 20) return false;
    const QString& t = *s;
    for (qsizetype i = 0; i < 19; ++i) {
        const char16_t want = i == 4 || i == 7     ? u'-'
                              : i == 10            ? u'T'
                              : i == 13 || i == 16 ? u':'
                                                   : u'\0';
        if (want ? t[i] != want : t[i] < u'0' || t[i] > u'9') return false;
    }
    return t[19] == u'Z';
}

void later(Opt<QDateTime>& latest, const Opt<QDateTime>& d) {
    if (d && d->isValid() && (!latest || *d > *latest)) latest = d;
}

} // namespace

UnreadTally tallyUnread(const QList<Item>& unread) {
    UnreadTally out;
    QHash<QString, QString> newest;
    for (const Item& i : unread) {
        RepoUnread& r = out.repos[i.repo];
        r.all += 1;
        if (i.quiet.value_or(false)) continue;
        r.notif += 1;
        out.notif += 1;
        if (i.new_.value_or(false)) r.fresh = true;
        if (!r.dir) r.dir = i.dir;
        if (plainUtc(i.time)) {
            QString& n = newest[i.repo];
            if (*i.time > n) n = *i.time;
        } else {
            later(r.latest, parseDate(i.time));
        }
    }
    for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
        RepoUnread& r = out.repos[it.key()];
        const Opt<QDateTime> d = parseDate(it.value());
        if (d && d->isValid()) {
            later(r.latest, d);
            continue;
        }
        // Not a real date (a 13th month): every stamp of the repository is read.
        for (const Item& i : unread)
            if (!i.quiet.value_or(false) && i.repo == it.key() && plainUtc(i.time))
                later(r.latest, parseDate(i.time));
    }
    return out;
}

std::shared_ptr<const UnreadTally> unreadTally(const Feed& feed) {
    if (feed.tally) return feed.tally;
    return std::make_shared<const UnreadTally>(tallyUnread(feed.unread));
}

} // namespace quill
