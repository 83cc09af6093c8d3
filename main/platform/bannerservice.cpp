#include "bannerservice.h"
#include "bus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill::platform {

// QDBusConnection::connect takes its receiver only as an object and a slot
// named by text; Qt 6.4 has no overload for a function object. This is the
// one place that names a slot that way: it hands every message it subscribed
// to, whole (the sender is what we check), to a function.
class BusSignal final : public QObject {
    Q_OBJECT
public:
    BusSignal(const QDBusConnection& bus, std::function<void(const QDBusMessage&)> f,
              QObject* parent)
        : QObject(parent), bus_(bus), f_(std::move(f)) {}

    ~BusSignal() override {
        for (const Sub& s : subs_)
            bus_.disconnect(QString(), s.path, s.iface, s.name, s.match, QString(), this,
                            SLOT(deliver(QDBusMessage)));
    }

    // From any sender: the service's owner changes over time, and filtering
    // on a well-known name would make QtDBus resolve it with a blocking call.
    void listen(const QString& path, const QString& iface, const QString& name,
                const QStringList& match = {}) {
        if (bus_.connect(QString(), path, iface, name, match, QString(), this,
                         SLOT(deliver(QDBusMessage))))
            subs_.append({path, iface, name, match});
    }

    Q_SLOT void deliver(const QDBusMessage& m) {
        if (f_) f_(m);
    }

private:
    struct Sub {
        QString path, iface, name;
        QStringList match;
    };
    QDBusConnection bus_;
    std::function<void(const QDBusMessage&)> f_;
    QList<Sub> subs_;
};

namespace {

const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;

} // namespace

QString BannerService::serviceName() {
    return u"org.freedesktop.Notifications"_s;
}

QString BannerService::objectPath() {
    return u"/org/freedesktop/Notifications"_s;
}

QString BannerService::appName() {
    return u"quillmere"_s;
}

void BannerService::askAnswers(QObject* context, int waitMs, std::function<void(bool)> answered) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName(), objectPath(), serviceName(), u"GetServerInformation"_s);
    // Owned by the context: one that goes takes its question with it.
    auto* watcher = new QDBusPendingCallWatcher(sessionBus().asyncCall(call, waitMs), context);
    // Answered once, by the reply or by the end of the wait: a call on a bus
    // that is not connected gets neither a reply nor an error.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answered));
    const auto answer = [once, watcher](bool yes) {
        watcher->deleteLater();
        if (const auto f = std::exchange(*once, nullptr)) f(yes);
    };
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            [answer](QDBusPendingCallWatcher* w) { answer(!w->isError()); });
    QTimer::singleShot(waitMs, watcher, [answer] { answer(false); });
}

BannerService::BannerService(QObject* parent) : BannerService(sessionBus(), parent) {}

BannerService::BannerService(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    if (!bus_.isConnected()) return;
    listener_ = new BusSignal(
        bus_, [this](const QDBusMessage& m) { receive(m); }, this);
    listener_->listen(objectPath(), serviceName(), u"ActionInvoked"_s);
    listener_->listen(objectPath(), serviceName(), u"NotificationClosed"_s);
    listener_->listen(busPath, busService, u"NameOwnerChanged"_s, {serviceName()});
    // Subscribed first, so no change of owner falls between the answer and
    // the subscription.
    askOwner();
    askServer();
}

BannerService::~BannerService() = default;

void BannerService::asyncCall(const QDBusMessage& call,
                              std::function<void(const QDBusMessage&)> reply) {
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [reply = std::move(reply)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (reply) reply(w->reply());
            });
}

void BannerService::askOwner() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(busService, busPath, busService, u"GetNameOwner"_s);
    call << serviceName();
    const int epoch = ownerEpoch_;
    asyncCall(call, [this, epoch](const QDBusMessage& r) {
        if (epoch != ownerEpoch_) return;
        const bool ok = r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty();
        owner_ = ok ? r.arguments().first().toString() : QString();
    });
}

void BannerService::askServer() {
    const QDBusMessage info = QDBusMessage::createMethodCall(
        serviceName(), objectPath(), serviceName(), u"GetServerInformation"_s);
    asyncCall(info, [this](const QDBusMessage& r) {
        if (r.type() == QDBusMessage::ReplyMessage) authorized_ = true;
    });
    const QDBusMessage caps = QDBusMessage::createMethodCall(serviceName(), objectPath(),
                                                             serviceName(), u"GetCapabilities"_s);
    asyncCall(caps, [this](const QDBusMessage& r) {
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return;
        markup_ = r.arguments().first().toStringList().contains(u"body-markup"_s);
    });
}

QString BannerService::bodyText(const QString& plain) const {
    return markup_ ? plain.toHtmlEscaped() : plain;
}

void BannerService::notify(const Note& note, std::function<void(uint)> done) {
    if (!bus_.isConnected()) {
        if (done) done(0);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(), u"Notify"_s);
    call << appName() << note.replaces << note.icon << note.summary << note.body << note.actions
         << note.hints << note.expire;
    asyncCall(call, [this, done = std::move(done)](const QDBusMessage& r) {
        uint id = 0;
        if (r.type() == QDBusMessage::ReplyMessage && r.signature() == u"u"_s)
            id = r.arguments().first().toUInt();
        if (id) ids_.insert(id);
        if (done) done(id);
    });
}

void BannerService::receive(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (m.member() == u"NameOwnerChanged"_s) {
        if (m.service() != busService || m.signature() != u"sss"_s) return;
        if (args[0].toString() != serviceName()) return;
        ++ownerEpoch_;
        owner_ = args[2].toString();
        return;
    }
    // Anyone on the bus can emit these; only the service's owner is believed,
    // and only about banners it created for us.
    if (owner_.isEmpty() || m.service() != owner_) return;
    if (m.member() == u"ActionInvoked"_s && m.signature() == u"us"_s) {
        const uint id = args[0].toUInt();
        if (ids_.contains(id) && onAction) onAction(id, args[1].toString());
    } else if (m.member() == u"NotificationClosed"_s && m.signature() == u"uu"_s) {
        const uint id = args[0].toUInt();
        if (ids_.contains(id) && onClosed) onClosed(id, args[1].toUInt());
    }
}

} // namespace quill::platform

#include "bannerservice.moc"
