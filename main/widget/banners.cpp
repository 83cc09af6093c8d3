#include "banners.h"

#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "platform/bannerservice.h"
#include "widget/bannerplan.h"
#include "widget/widget.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

const QString keysPref = u"notifiedKeys"_s;

} // namespace

Banners::Banners(Widget* widget)
    : QObject(widget), widget_(widget), client_(new platform::BannerService(this)) {
    client_->onAction = [this](uint id, const QString& action) { respond(id, action); };
    client_->onClosed = [this](uint id, uint) {
        // A closed banner can no longer be replaced; the next one for its key is new.
        const QString key = keyOfId_.value(id);
        if (idOfKey_.value(key) == id) idOfKey_.remove(key);
    };
}

bool Banners::authorized() const {
    return client_->authorized();
}

Opt<uint> Banners::idOf(const QString& key) const {
    const auto it = idOfKey_.constFind(key);
    if (it == idOfKey_.constEnd()) return std::nullopt;
    return *it;
}

void Banners::check(const Opt<Feed>& feed) {
    if (feed && feed->tally && checked_.lock() == feed->tally) return;
    checked_ = feed ? feed->tally : nullptr;
    Defaults& d = defaults();
    const Opt<QJsonValue> stored =
        d.has(keysPref) ? Opt<QJsonValue>(d.object(keysPref)) : std::nullopt;
    const Opt<BannerPlan> p = bannerPlan(feed, stored, d.boolean(u"banners"_s) == false);
    if (!p) return;
    // Every write rewrites the file; most checks add nothing.
    const QJsonValue keys = QJsonArray::fromStringList(p->keys);
    if (!stored || *stored != keys) d.set(keysPref, keys);
    for (const Item& i : p->post)
        post(i);
}

void Banners::post(const Item& item) {
    platform::BannerService::Note note;
    note.replaces = idOfKey_.value(item.key, 0);
    note.summary = T(item.who ? *item.who + u" · "_s + item.kind : item.kind);
    // No subtitle here: the repository leads the body.
    QString body = shortRepo(item.repo);
    if (item.title && !item.title->isEmpty()) body += u'\n' + *item.title;
    note.body = client_->bodyText(body);
    // "default" is the click on the banner itself. The titles are fixed.
    note.actions = {u"default"_s, QString(),        u"continue"_s, u"세션에서 이어 가기"_s,
                    u"ai"_s,      u"AI에 맡기기"_s, u"open"_s,     u"GitHub에서 열기"_s};
    note.hints.insert(u"category"_s, u"item"_s);
    note.hints.insert(u"x-quillmere-key"_s, item.key);
    if (Prefs::sound())
        note.hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    else
        note.hints.insert(u"suppress-sound"_s, true);
    client_->notify(note, [this, key = item.key](uint id) {
        if (!id) return;
        idOfKey_.insert(key, id);
        keyOfId_.insert(id, key);
    });
}

void Banners::respond(uint id, const QString& action) {
    const QString key = keyOfId_.value(id);
    // Like the system's own callback: the work runs later on the main loop.
    QMetaObject::invokeMethod(
        this,
        [this, key, action] {
            if (widget_) widget_->answerBanner(key, action);
        },
        Qt::QueuedConnection);
}

} // namespace quill
