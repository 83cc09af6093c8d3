#pragma once

#include <QList>
#include <QRectF>
#include <QString>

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
// The number the window system knows a top-level window by now. X11 may
// re-create a window under the same widget (a change of its stacking
// level does), so this is asked of the native window each time.
qint64 windowNumber(QWidget* window);
// Name of the screen a window is on; empty when none.
QString screenNameOf(const QWidget* window);

} // namespace quill::platform
