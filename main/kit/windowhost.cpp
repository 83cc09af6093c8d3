/*
 * Routes messages and late browser answers to windows that may have closed meanwhile, with one
 * weakly held primary window as the fallback.
 */
#include "windowhost.h"

#include "foundation/process.h"

namespace quill {

namespace {

HostRef<WindowHost>& primarySlot() {
    static HostRef<WindowHost> primary;
    return primary;
}

} // namespace

void setPrimaryWindow(WindowHost* host) {
    // HostRef calls hostObject() here, so the host must already be able to answer it. Null empties
    // the slot.
    primarySlot() = HostRef<WindowHost>(host);
}

WindowHost* primaryWindow() {
    return primarySlot().get();
}

void flashIn(WindowHost* host, const QString& text) {
    if (!host) host = primaryWindow();
    if (host) host->flash(text);
}

void openWebFrom(WindowHost* host, const Opt<QString>& address, std::function<void()> opened) {
    // The answer can take a moment: the window may be gone by then.
    openWeb(address, [h = HostRef<WindowHost>(host), address, opened](WebOpen how) {
        if (how == WebOpen::Failed)
            flashIn(h.get(), webOpenFailedText(*address));
        else if (opened && h)
            opened();
    });
}

} // namespace quill
