#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

class QScreen;
class QWidget;

// Screens in y-up coordinates (origin at the bottom-left of the primary
// screen), as the window geometry is computed; converted only here.
namespace quill::platform {

struct ScreenInfo {
    QString name;
    QRectF frame;
    QRectF visible;
};

QList<ScreenInfo> screens();
// Index of the screen the system treats as main (the primary one).
int mainScreenIndex();

// Height of the primary screen: the axis both conversions flip around.
double primaryHeight();
QRectF toYUp(const QRectF& topLeft);
QRectF fromYUp(const QRectF& yUp);

// Moves a top-level window to a frame given in y-up coordinates.
void setWindowFrame(QWidget* window, const QRectF& yUp);
QRectF windowFrame(const QWidget* window);
// The pointer, in y-up coordinates.
QPointF pointer();
// A point on the screen (an event's global position), in y-up coordinates.
QPointF toYUp(const QPointF& topLeft);
// The number the window system knows a top-level window by now. X11 may
// re-create a window under the same widget (a change of its stacking
// level does), so this is asked of the native window each time.
qint64 windowNumber(QWidget* window);
// Name of the screen a window is on; empty when none.
QString screenNameOf(const QWidget* window);

// Calls `changed` whenever the arrangement of screens changes: a screen
// added or removed, another primary screen, or the size or usable area of a
// screen, those attached later included.
class ScreenWatch final : public QObject {
    Q_OBJECT
public:
    // Follows the screens attached now.
    explicit ScreenWatch(std::function<void()> changed, QObject* parent = nullptr);
    // Follows `present` as the screens attached now.
    ScreenWatch(std::function<void()> changed, const QList<QScreen*>& present, QObject* parent);

private:
    void follow(QScreen* screen);
    std::function<void()> changed_;
    QList<QPointer<QScreen>> followed_;
};

} // namespace quill::platform
