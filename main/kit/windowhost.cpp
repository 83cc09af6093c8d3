#include "windowhost.h"

#include "foundation/process.h"

namespace quill {

void openWebFrom(WindowHost* host, const Opt<QString>& address, std::function<void()> opened) {
    // The answer can take a moment: the window may be gone by then.
    openWeb(address, [h = HostRef<WindowHost>(host), address, opened](WebOpen how) {
        WindowHost* host = h.get();
        if (!host) return;
        if (how == WebOpen::Failed)
            host->flash(webOpenFailedText(*address));
        else if (opened)
            opened();
    });
}

} // namespace quill
