/*
 * Ties the program to the desktop around it: the tray icon, the compositor check, the alert sound
 * and the URL and clipboard handlers. StatusItem keeps its title and image itself, so they outlive
 * any single tray; the tray watchers and a delayed second look all lead to recheck, the one place
 * that shows or hides the icon. The remaining functions do not depend on it or on one another.
 */
#include "desktop.h"

#include "foundation/process.h"
#include "platform/bus.h"
#include "platform/x11windows.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <malloc.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace quill::platform {

namespace {

std::function<bool()>& availability() {
    static std::function<bool()> probe;
    return probe;
}

} // namespace

StatusItem::StatusItem(QObject* parent) : QObject(parent) {
    // Nobody can be connected to shownChanged this early, so the creator reads shown() for the
    // first state.
    recheck();
    // Looked at again when a tray comes or goes, not on a clock: the XEmbed
    // tray manager's selection and the StatusNotifier watcher's bus name.
    // Qt's own connection may see the change a moment after ours, so the
    // answer is taken again once it has.
    auto* again = new QTimer(this);
    again->setSingleShot(true);
    again->setInterval(250);
    connect(again, &QTimer::timeout, this, &StatusItem::recheck);
    // A change within the 250 ms starts the wait over: changes at 0 and 100 ms give the delayed
    // look at 350 ms.
    auto changed = [this, again] {
        recheck();
        again->start();
    };
    new TrayManagerWatch(changed, this);
    auto* watcher = new QDBusServiceWatcher(u"org.kde.StatusNotifierWatcher"_s, sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, changed);
}

bool StatusItem::available() {
    if (const auto& probe = availability()) return probe();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Shared by every StatusItem; one that exists already notices the new answer only at its next
// recheck.
void StatusItem::setAvailability(std::function<bool()> probe) {
    availability() = std::move(probe);
}

void StatusItem::recheck() {
    const bool now = available();
    // Repeated looks with the same answer end here, so shownChanged marks real changes only.
    if (now == shown_) return;
    shown_ = now;
    if (now) {
        if (!tray_) {
            tray_ = new QSystemTrayIcon(this);
            connect(tray_, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason r) {
                        if ((r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) &&
                            onClick)
                            onClick();
                    });
        }
        // A title and image set while no icon existed were only stored; they reach it here, before
        // it shows.
        setIcon(icon_);
        setTitle(title_);
        tray_->show();
    } else if (tray_) {
        tray_->hide();
    }
    emit shownChanged(now);
}

void StatusItem::setTitle(const QString& title) {
    title_ = title;
    if (!tray_) return;
    const QString count = title.trimmed();
    tray_->setToolTip(count.isEmpty() ? u"quillmere"_s : u"quillmere · "_s + count);
}

void StatusItem::setIcon(const QImage& icon) {
    icon_ = icon;
    if (tray_) tray_->setIcon(QIcon(QPixmap::fromImage(icon_)));
}

bool compositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    // The compositor of a screen owns this selection by X convention; only screen 0 is asked,
    // under the name _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    // The caller owns xcb replies and must free them; owner may be null here, which free accepts.
    free(owner);
    free(atom);
    return running;
}

void playAlertSound() {
    const QString player = u"/usr/bin/canberra-gtk-play"_s;
    if (QFileInfo(player).isExecutable()) {
        run(player, {u"-i"_s, u"message-new-instant"_s});
        return;
    }
    QApplication::beep();
}

void installOpeners() {
    // Our own opener, not Qt's: that one only knows whether xdg-open could
    // start, not whether it found anything to open the address with.
    setUrlOpener([](const QUrl& url, std::function<void(bool)> answer) {
        openWithDesktop(url, std::move(answer));
    });
    setClipboardWriter([](const QString& text) {
        if (QClipboard* cb = QGuiApplication::clipboard()) {
            cb->clear();
            cb->setText(text);
        }
    });
}

void releaseFreeMemory() {
    // The 0 asks glibc to keep no spare room at the top of the heap.
    malloc_trim(0);
}

} // namespace quill::platform
