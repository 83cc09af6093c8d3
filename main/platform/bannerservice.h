#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QDBusMessage;

// Desktop banners through the freedesktop notification service.
namespace quill::platform {

class BusSignal;

// A client of org.freedesktop.Notifications on one bus connection. Every call
// is asynchronous: a blocking call stalls the whole interface when the service
// is slow, and deadlocks until the timeout when the service answers from this
// very thread.
class BannerService final : public QObject {
    Q_OBJECT
public:
    // One Notify request; the application name is always ours.
    struct Note {
        uint replaces = 0;
        QString icon{};
        QString summary{};
        QString body{};
        QStringList actions{};
        QVariantMap hints{};
        int expire = -1;
    };

    // On the session bus.
    explicit BannerService(QObject* parent = nullptr);
    BannerService(const QDBusConnection& bus, QObject* parent);
    ~BannerService() override;

    static QString serviceName();
    static QString objectPath();
    static QString appName();
    // Asks the session bus whether the service answers at all; `answered`
    // runs once while `context` exists: false when no answer came within
    // `waitMs`, a bus that is not there included.
    static void askAnswers(QObject* context, int waitMs, std::function<void(bool)> answered);

    // The service answered GetServerInformation.
    bool authorized() const { return authorized_; }
    // The unique name that owns the service now; "" while there is none or it
    // is not known yet.
    QString owner() const { return owner_; }
    // The id came back from one of our own Notify calls.
    bool created(uint id) const { return ids_.contains(id); }
    // The body as the service wants it: escaped when it reads markup.
    QString bodyText(const QString& plain) const;

    // Sends the request; `done` gets the service's id, or 0 when it failed.
    void notify(const Note& note, std::function<void(uint)> done = {});

    // Signals of the service's current owner about ids we created; anything
    // else on the bus is dropped before these run.
    std::function<void(uint id, const QString& action)> onAction;
    std::function<void(uint id, uint reason)> onClosed;

private:
    void receive(const QDBusMessage& m);
    void askOwner();
    void askServer();
    void asyncCall(const QDBusMessage& call, std::function<void(const QDBusMessage&)> reply);

    QDBusConnection bus_;
    BusSignal* listener_ = nullptr;
    bool authorized_ = false;
    bool markup_ = false;
    QString owner_;
    // Bumped by every owner change, so an older GetNameOwner answer is dropped.
    int ownerEpoch_ = 0;
    QSet<uint> ids_;
};

} // namespace quill::platform
