#include "bannerplan.h"

#include <QJsonArray>
#include <QSet>

namespace quill {

namespace {

// The stored list when it is a list of strings; anything else counts as empty.
QStringList storedKeys(const Opt<QJsonValue>& stored) {
    QStringList out;
    if (!stored || !stored->isArray()) return out;
    for (const QJsonValue& v : stored->toArray()) {
        if (!v.isString()) return {};
        out.append(v.toString());
    }
    return out;
}

} // namespace

Opt<BannerPlan> bannerPlan(const Opt<Feed>& feed, const Opt<QJsonValue>& stored, bool bannersOff) {
    if (!feed) return std::nullopt;
    const bool seeded = stored.has_value();
    const QStringList old = storedKeys(stored);
    const QSet<QString> known(old.begin(), old.end());
    // Places, not copies: a large feed is mostly new items.
    QList<const Item*> fresh;
    for (const Item& i : feed->unread)
        if (i.new_.value_or(false) && !i.quiet.value_or(false) && !known.contains(i.key))
            fresh.append(&i);
    // The newest keys are kept, the stored ones first; only those are copied.
    QList<const Item*> added;
    if (seeded) {
        added = fresh;
    } else {
        added.reserve(feed->unread.size());
        for (const Item& i : feed->unread)
            added.append(&i);
    }
    const qsizetype take = std::min<qsizetype>(added.size(), bannerKeyCap);
    BannerPlan p;
    p.keys = old.mid(std::max<qsizetype>(0, old.size() - (bannerKeyCap - take)));
    for (qsizetype i = added.size() - take; i < added.size(); ++i)
        p.keys.append(added[i]->key);
    // The very first check only records what is there.
    if (seeded && !bannersOff)
        for (const Item* i : fresh.mid(0, maxBanners))
            p.post.append(*i);
    return p;
}

} // namespace quill
