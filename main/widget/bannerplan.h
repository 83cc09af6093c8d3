#pragma once

#include "foundation/records.h"

#include <QJsonValue>
#include <QList>
#include <QStringList>

// Which new items a check of the feed announces, and which keys it records.
namespace quill {

// The most keys kept under "notifiedKeys", the newest.
inline constexpr int bannerKeyCap = 800;
// The most banners one check posts.
inline constexpr int maxBanners = 5;

// What one check does: the key list to store and the items to announce.
struct BannerPlan {
    QStringList keys{};
    QList<Item> post{};
    bool operator==(const BannerPlan&) const = default;
};

// `stored`: the "notifiedKeys" value when there is one; `bannersOff`:
// "banners" is stored as false. None without a feed.
Opt<BannerPlan> bannerPlan(const Opt<Feed>& feed, const Opt<QJsonValue>& stored, bool bannersOff);

} // namespace quill
