#pragma once

#include "kit/sheet.h"
#include "probe.h"
#include "support.h"
#include "widget/widget.h"

#include <QCoreApplication>

namespace quill::test {

// Closes the open dialog, waits for running collectors, deletes every
// widget window and lets their queued events run, so the next test starts
// with none.
inline void closeAllWindows() {
    if (Sheet* s = Sheet::current()) s->close(false);
    // A collector started a second after a window was made would outlive
    // the test and its process object would show as a leak.
    waitFor(
        [] {
            for (Widget* w : windows())
                if (!test::probe(w).collecting().isEmpty()) return false;
            return true;
        },
        15000);
    for (Widget* w : windows().list())
        windows().take(w);
    QCoreApplication::processEvents();
}

} // namespace quill::test
