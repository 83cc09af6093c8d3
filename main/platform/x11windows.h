#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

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

// The windows of this display by process id, for this host.
QHash<qint64, quint32> topLevelWindowsByPid();
// Activates a window of this display.
bool activateTopLevel(quint32 window);

} // namespace quill::platform
