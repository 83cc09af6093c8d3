/*
 * Checks the decision behind desktop banners as plain data: from the unread items and the keys
 * stored earlier comes the list to store next and the items to announce. Storing and announcing
 * are separate results, so an item can be recorded without a banner. Each case gives both, and a
 * plan that is absent means that nothing is stored either.
 */
#include "banneritems.h"
#include "widget/bannerplan.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::feedOf;
using test::item;
using test::numbered;
using test::stored;

// Items are compared by key and in order, which is enough to see which ones were chosen.
QStringList keysOf(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items)
        out << i.key;
    return out;
}

TEST(NotifierPlan, DecidesWhatToStoreAndAnnounce) {
    // Ten are new and twenty are not, yet the first run has to store all thirty keys.
    QList<Item> thirty;
    for (int i = 0; i < 30; ++i)
        thirty << item(u"t"_s + QString::number(i), i < 10);
    QList<Item> seven;
    for (int i = 0; i < 7; ++i)
        seven << item(u"s"_s + QString::number(i));
    // The first four each fail on one point: quiet, not new, newness unknown, already stored. The
    // last one is new and expressly not quiet, so it alone gets through.
    const QList<Item> mixed{item(u"quiet"_s, true, true), item(u"old"_s, false),
                            item(u"absent"_s, std::nullopt), item(u"known"_s),
                            item(u"fresh"_s, true, false)};
    // k0 to k799 fill the list to its limit, so one more key pushes k0 off the front. In the last
    // case k0 returns as a fresh key at the end, and k1 is the next to go.
    const QStringList full = numbered(u"k"_s, 800);

    struct Case {
        const char* name;
        Opt<Feed> feed;
        // No value is the first run, which is silent; a stored empty list is not, and new items
        // are announced against it.
        Opt<QJsonValue> stored;
        bool bannersOff;
        Opt<QStringList> keys; // none: nothing happens
        QStringList posted;
    } cases[] = {
        {"no feed", std::nullopt, stored({}), false, std::nullopt, {}},
        {"first run is silent and stores every unread key",
         feedOf(thirty),
         std::nullopt,
         false,
         keysOf(thirty),
         {}},
        {"seven fresh: five announced, seven stored", feedOf(seven), stored({u"a"_s}), false,
         QStringList{u"a"_s} + keysOf(seven), keysOf(seven.mid(0, 5))},
        {"quiet, not new and known items are left alone",
         feedOf(mixed),
         stored({u"known"_s}),
         false,
         QStringList{u"known"_s, u"fresh"_s},
         {u"fresh"_s}},
        {"banners off still records", feedOf(seven), stored({}), true, keysOf(seven), {}},
        {"a stored value that is no list of strings still counts as seeded", feedOf(seven),
         QJsonValue(QJsonArray{u"a"_s, 1}), false, keysOf(seven), keysOf(seven.mid(0, 5))},
        {"only the newest 800 keys are kept",
         feedOf({item(u"n"_s)}),
         stored(full),
         false,
         full.mid(1) + QStringList{u"n"_s},
         {u"n"_s}},
        {"a key dropped from the list is announced again",
         feedOf({item(u"k0"_s)}),
         stored(full.mid(1) + QStringList{u"n"_s}),
         false,
         full.mid(2) + QStringList{u"n"_s, u"k0"_s},
         {u"k0"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opt<BannerPlan> p = bannerPlan(c.feed, c.stored, c.bannersOff);
        ASSERT_EQ(p.has_value(), c.keys.has_value());
        if (!p) continue;
        EXPECT_EQ(p->keys, *c.keys);
        EXPECT_LE(p->keys.size(), bannerKeyCap);
        EXPECT_EQ(keysOf(p->post), c.posted);
    }
}

} // namespace
} // namespace quill
