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
    BannerPlan p;
    p.keys = storedKeys(stored);
    const QSet<QString> known(p.keys.begin(), p.keys.end());
    // Places, not copies: a large feed is mostly new items.
    QList<const Item*> fresh;
    for (const Item& i : feed->unread)
        if (i.new_.value_or(false) && !i.quiet.value_or(false) && !known.contains(i.key))
            fresh.append(&i);
    if (seeded) {
        for (const Item* i : fresh)
            p.keys.append(i->key);
    } else {
        for (const Item& i : feed->unread)
            p.keys.append(i.key);
    }
    if (p.keys.size() > bannerKeyCap) p.keys = p.keys.mid(p.keys.size() - bannerKeyCap);
    // The very first check only records what is there.
    if (seeded && !bannersOff)
        for (const Item* i : fresh.mid(0, maxBanners))
            p.post.append(*i);
    return p;
}

} // namespace quill
