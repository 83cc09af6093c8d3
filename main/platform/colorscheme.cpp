/*
 * Reads the desktop's light or dark preference over D-Bus and reports when it changes. The two
 * parts share only the portal's names: the watcher tells its callback that something changed,
 * without the value, and systemPrefersDark asks afresh on each call. Nothing is cached, so a
 * callback that needs the new setting has to ask for it.
 */
#include "colorscheme.h"
#include "bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace quill::platform {

QString ColorSchemeWatch::service() {
    return u"org.freedesktop.portal.Desktop"_s;
}
QString ColorSchemeWatch::path() {
    return u"/org/freedesktop/portal/desktop"_s;
}
QString ColorSchemeWatch::interface() {
    return u"org.freedesktop.portal.Settings"_s;
}

ColorSchemeWatch::ColorSchemeWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    // Bound to the service name, so only its owner's signals arrive; without
    // a session bus nothing is heard and the palette's changes still count.
    sessionBus().connect(service(), path(), interface(), u"SettingChanged"_s, this,
                         SLOT(settingChanged(QDBusMessage)));
}

void ColorSchemeWatch::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2) return;
    if (args[0].toString() == u"org.freedesktop.appearance"_s &&
        args[1].toString() == u"color-scheme"_s && changed_)
        changed_();
}

bool systemPrefersDark() {
    QDBusMessage msg =
        QDBusMessage::createMethodCall(ColorSchemeWatch::service(), ColorSchemeWatch::path(),
                                       ColorSchemeWatch::interface(), u"Read"_s);
    msg << u"org.freedesktop.appearance"_s << u"color-scheme"_s;
    // Holds up the calling thread for at most 300 ms; an error or a timeout falls through to the
    // palette below.
    const QDBusMessage reply = sessionBus().call(msg, QDBus::Block, 300);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        QVariant v = reply.arguments().first();
        // The value comes wrapped in one or two variants.
        while (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        bool ok = false;
        const uint scheme = v.toUInt(&ok);
        // Only 1 is dark: 0 or 2 returns false here, without a look at the palette.
        if (ok) return scheme == 1;
    }
    // A window colour of 50, 50, 50 has lightness 50 and counts as dark; 236 counts as light. A
    // process without a GUI application gets false.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return false;
}

} // namespace quill::platform
