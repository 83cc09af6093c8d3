#pragma once

#include "kit/sheet.h"
#include "widget/widget.h"

#include <QCoreApplication>

namespace quill::test {

// Closes the open dialog, deletes every widget window and lets their
// queued events run, so the next test starts with none.
inline void closeAllWindows() {
    if (Sheet* s = Sheet::current()) s->close(false);
    for (Widget* w : QList<Widget*>(windows()))
        delete w;
    QCoreApplication::processEvents();
}

} // namespace quill::test
