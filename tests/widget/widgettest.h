#pragma once

#include "foundation/app.h"
#include "kit/controls.h"
#include "widget/geometry.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

// The fixture of the tests of one or more widget windows on the feed of
// the record fixtures, and what they look at.
namespace quill::test {

class WidgetTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        QFile::copy(fixture(QStringLiteral("records/unread_full.json")), feedPath);
    }
    // A key pressed in the window, as the search field gets it.
    static void press(Widget* w, int key, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(probe(w).search()->field(), &e);
    }
};

inline QString readText(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

// Whether both position files hold the frames and window numbers the
// visible windows have now.
inline bool filesDescribeWindows() {
    using namespace Qt::StringLiterals;
    QStringList lines;
    for (Widget* w : windows())
        if (w->panelVisible())
            lines << w->fixedProject.value_or(u"-"_s) + u' ' +
                         winLine(qint64(probe(w).panel()->windowHandle()->winId()),
                                 w->panelFrame());
    Widget* primary = windows().first();
    const bool winOK =
        !primary->panelVisible() ||
        readText(winPath) ==
            winLine(qint64(probe(primary).panel()->windowHandle()->winId()), primary->panelFrame());
    return winOK && readText(stateDir + u"/widget-wins"_s) == lines.join(u'\n');
}

// Lets the fades and frame animations that are running end, and those
// their ends start (a hide's fade re-lays the pinned column out).
inline void settle() {
    waitFor([] {
        return std::none_of(windows().cbegin(), windows().cend(),
                            [](Widget* w) { return probe(w).fading() || w->frameMoving(); });
    });
}

// A hide has ordered the window out and the column has closed up.
inline bool hidden(Widget* w) {
    const bool out = waitFor([w] { return !w->panelVisible(); }, 5000);
    settle();
    return out;
}

} // namespace quill::test
