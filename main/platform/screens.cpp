/*
 * Flips rectangles and points about the primary screen's height on their way in from Qt and back
 * out to it. The height is read again for each conversion, so a y-up value kept across a change of
 * that height no longer names the same place on the glass. ScreenWatch reports such changes: its
 * first constructor passes the attached screens to the second, which hooks the application's
 * signals and then each screen.
 */
#include "screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quill::platform {

double primaryHeight() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().height();
    return 900;
}

// The result's y is the rectangle's bottom edge: with a primary height of 1080, y 100 and height
// 200 give 1080 - 300 = 780.
QRectF toYUp(const QRectF& r) {
    return QRectF(r.x(), primaryHeight() - (r.y() + r.height()), r.width(), r.height());
}

// The flip is its own inverse: 1080 - (780 + 200) gives back 100.
QRectF fromYUp(const QRectF& r) {
    return QRectF(r.x(), primaryHeight() - (r.y() + r.height()), r.width(), r.height());
}

QList<ScreenInfo> screens() {
    QList<ScreenInfo> out;
    for (QScreen* s : QGuiApplication::screens())
        out.append(
            {s->name(), toYUp(QRectF(s->geometry())), toYUp(QRectF(s->availableGeometry()))});
    return out;
}

// Indexes the same Qt list that screens() walks, so it fits that result; with no screens it is
// still 0.
int mainScreenIndex() {
    const QList<QScreen*> all = QGuiApplication::screens();
    const int i = int(all.indexOf(QGuiApplication::primaryScreen()));
    return i < 0 ? 0 : i;
}

void setWindowFrame(QWidget* window, const QRectF& yUp) {
    const QRectF r = fromYUp(yUp);
    window->setGeometry(QRect(int(std::lround(r.x())), int(std::lround(r.y())),
                              int(std::lround(r.width())), int(std::lround(r.height()))));
}

QRectF windowFrame(const QWidget* window) {
    return toYUp(QRectF(window->geometry()));
}

QPointF pointer() {
    return toYUp(QPointF(QCursor::pos()));
}

QPointF toYUp(const QPointF& p) {
    return QPointF(p.x(), primaryHeight() - p.y());
}

qint64 windowNumber(QWidget* window) {
    // The widget's own id is set once and goes stale when X11 re-creates
    // the window behind the same handle.
    window->winId();
    if (QWindow* h = window->windowHandle()) return qint64(h->winId());
    return qint64(window->winId());
}

QString screenNameOf(const QWidget* window) {
    if (QWindow* h = window->windowHandle())
        if (QScreen* s = h->screen()) return s->name();
    if (QScreen* s = QGuiApplication::screenAt(window->geometry().center())) return s->name();
    return {};
}

ScreenWatch::ScreenWatch(std::function<void()> changed, QObject* parent)
    : ScreenWatch(std::move(changed), QGuiApplication::screens(), parent) {}

ScreenWatch::ScreenWatch(std::function<void()> changed, const QList<QScreen*>& present,
                         QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    auto notify = [this] { changed_(); };
    // An output switched off and on again comes back as a new screen.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        follow(s);
        changed_();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, notify);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, notify);
    for (QScreen* s : present)
        follow(s);
}

// A destroyed screen leaves a null pointer here, dropped first so the list does not grow.
// Following a screen twice would call changed_ twice for one change.
void ScreenWatch::follow(QScreen* screen) {
    followed_.removeAll(nullptr);
    if (!screen || followed_.contains(screen)) return;
    followed_.append(screen);
    connect(screen, &QScreen::geometryChanged, this, [this] { changed_(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { changed_(); });
}

} // namespace quill::platform
