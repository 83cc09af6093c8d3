#pragma once

#include "foundation/collectorlines.h"
#include "foundation/records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// What feature code asks of the window it belongs to, without knowing the
// window's widgets: those it gets as objects only.
namespace quill {

// What a dialog needs of the window it opens over. The window implements
// it; the dialog holds it weakly through hostObject().
class SheetHost {
public:
    virtual ~SheetHost() = default;
    // The object whose lifetime the host follows; once it is destroyed the
    // dialog behaves as if it had no window.
    virtual QObject* hostObject() = 0;
    // The window's top-level widget; may be null.
    virtual QObject* hostPanel() = 0;
    // The view covering the window's content; the dim layer goes on top of it.
    virtual QObject* hostRoot() = 0;
    // Keeps the window from auto-hiding while a dialog is open.
    virtual bool& holdOpenFlag() = 0;
    // Re-arms the auto-hide timer; arms nothing while holdOpenFlag() is set.
    virtual void armHide() = 0;
};

// What every feature's host shares. A window implements all the hosts once,
// so the base is virtual.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Lifetime guard: closures do nothing once this object is gone.
    virtual QObject* hostObject() = 0;
    // What the feature's dialogs open over.
    virtual SheetHost* sheetHost() = 0;
    // A one-line message in the window's footer.
    virtual void flash(const QString& text) = 0;
    virtual void render(bool keepScroll) = 0;
    // Starts a collector run of that kind unless one is running.
    virtual void collect(Collector kind) = 0;
    // The window's project scope: its own project, else the global selection.
    virtual Opt<QString> project() const = 0;
};

// A weak handle on a host for closures that outlive the call that made them.
template <class Host> class HostRef final {
public:
    HostRef() = default;
    explicit HostRef(Host* host) : guard_(host ? host->hostObject() : nullptr), host_(host) {}
    // The host while its window exists, else null.
    Host* get() const { return guard_ ? host_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Host* operator->() const { return get(); }

private:
    QPointer<QObject> guard_;
    Host* host_ = nullptr;
};

// The window a message goes to once the window it was for has gone: the
// primary window, which names itself here when it is built. Null while
// there is none.
void setPrimaryWindow(WindowHost* host);
WindowHost* primaryWindow();
// Says `text` in the host's footer, or, without a host (its window closed
// while an answer was on its way), in the primary window's: a failure that
// comes late is still told.
void flashIn(WindowHost* host, const QString& text);

// Opens an https address in the web browser from the host's window. When no
// browser opens it, the window's footer says so, or the primary window's
// once the host's has gone; once one has, `opened` runs, only while the
// host exists, so it may use it. An address that is not one to open
// (webAddressOK) counts as opened: nothing failed. Either comes later, from
// the event loop.
void openWebFrom(WindowHost* host, const Opt<QString>& address, std::function<void()> opened = {});

} // namespace quill
