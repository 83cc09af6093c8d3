#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;

struct xcb_connection_t;

// The top-level windows of the X display and bringing one of them forward,
// through the window manager's own lists and requests.
namespace quill::platform {

struct ClientWindow {
    quint32 id = 0;
    // _NET_WM_PID and WM_CLIENT_MACHINE, when the client set them.
    std::optional<qint64> pid;
    std::optional<QString> machine;
    bool operator==(const ClientWindow&) const = default;
};

// The first window of each process in the list's order. A window that names
// another machine is left out: its process id means nothing here.
QHash<qint64, quint32> windowsByPid(const QList<ClientWindow>& windows, const QString& host);
bool sameHost(const QString& a, const QString& b);

// A connection of its own to an X display; use it from one thread at a time.
// Without a display (or on Wayland without X) it is simply not connected.
class XDisplay final {
public:
    // `display` as in $DISPLAY; empty takes $DISPLAY.
    explicit XDisplay(const QString& display = {});
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool connected() const { return c_ != nullptr; }
    // The window manager's managed windows (_NET_CLIENT_LIST); empty when
    // there is no window manager that keeps one.
    QList<ClientWindow> clientWindows() const;
    // Asks the window manager to activate the window, switching to its
    // desktop first; returns once the server has the request. False when it
    // could not be sent.
    bool activate(quint32 window) const;
    std::optional<quint32> activeWindow() const;

private:
    quint32 atom(const char* name) const;
    std::optional<quint32> cardinal(quint32 window, quint32 property) const;

    xcb_connection_t* c_ = nullptr;
    quint32 root_ = 0;
};

// Calls back when the XEmbed tray manager of the display's default screen
// comes or goes: a new manager announces itself to the root window (a
// MANAGER message), and a manager that goes destroys the window owning the
// tray selection. A connection of its own, read only when the server
// writes to it, so nothing wakes the program while the tray stays as it is.
// Without a display it does nothing.
class TrayManagerWatch final : public QObject {
    Q_OBJECT
public:
    explicit TrayManagerWatch(std::function<void()> changed, QObject* parent = nullptr,
                              const QString& display = {});
    ~TrayManagerWatch() override;

    bool connected() const { return c_ != nullptr; }
    // The window owning the tray selection now; 0 for none.
    quint32 manager() const { return owner_; }

private:
    void read();
    // Takes the selection's owner now and watches its window go.
    void follow();

    xcb_connection_t* c_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    quint32 root_ = 0;
    quint32 selection_ = 0;
    quint32 managerAtom_ = 0;
    quint32 owner_ = 0;
    std::function<void()> changed_;
};

// The windows of this display by process id, for this host.
QHash<qint64, quint32> topLevelWindowsByPid();
// Activates a window of this display.
bool activateTopLevel(quint32 window);

} // namespace quill::platform
