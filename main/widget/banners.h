#pragma once

#include "foundation/records.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace quill {

namespace platform {
class BannerService;
}

class Widget;

// Desktop banners for new unread items, and the answers to them.
class Banners final : public QObject {
    Q_OBJECT
public:
    explicit Banners(Widget* widget);

    bool authorized() const;
    // Announces the feed's new items and records its keys; once a feed:
    // the same feed read again (after another snapshot changed) is skipped.
    void check(const Opt<Feed>& feed);
    void post(const Item& item);

    platform::BannerService* client() const { return client_; }
    // The id of the banner now shown for a key, if any.
    Opt<uint> idOf(const QString& key) const;

private:
    void respond(uint id, const QString& action);

    QPointer<Widget> widget_;
    platform::BannerService* client_ = nullptr;
    QHash<QString, uint> idOfKey_;
    QHash<uint, QString> keyOfId_;
    // The count of the feed checked last: it tells that feed from any other
    // without keeping it.
    std::weak_ptr<const UnreadTally> checked_;
};

} // namespace quill
