/*
 * Handles the mouse for moving and resizing a panel, and supplies a small text button and a
 * spinner. A press records where the pointer and the frame were; moves work out the new frame from
 * that start, not from the previous event; the release lets the widget finish the move or resize.
 * Global positions pass through platform::toYUp, and the resize arithmetic relies on y growing
 * upwards.
 */
#include "chrome.h"

#include "foundation/app.h"
#include "kit/menuview.h"
#include "platform/screens.h"
#include "widget/geometry.h"
#include "widget/widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

// The distances along both axes are added: 2 across and 1 up starts a drag, 1 and 1 does not.
bool dragStarted(const QPointF& start, const QPointF& now) {
    return std::abs(now.x() - start.x()) + std::abs(now.y() - start.y()) >= 3;
}

DragArea::DragArea(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {}

void DragArea::begin(const QPointF& at) {
    startMouse = at;
    startOrigin = widget ? widget->panelFrame().topLeft() : QPointF();
    // An area without a widget moves the plain window it sits in.
    if (!widget)
        if (QWidget* w = window()) startOrigin = platform::windowFrame(w).topLeft();
    moved = false;
    blocked = false;
}

void DragArea::drag(const QPointF& to) {
    // Once a drag has begun the threshold no longer applies, so the window can be brought back to
    // where it started.
    if (!moved && !dragStarted(startMouse, to)) return;
    if (widget && widget->locked()) {
        // Remembered so that `end` does not take the release of a refused drag for a click.
        blocked = true;
        return;
    }
    moved = true;
    // From a start origin of (100, 200), a pointer going from (10, 10) to (15, 7) gives (105,
    // 197).
    const QPointF origin = startOrigin + (to - startMouse);
    if (widget) {
        QRectF f = widget->panelFrame();
        f.moveTopLeft(origin);
        widget->setPanelFrame(f);
    } else if (QWidget* w = window()) {
        QRectF f = platform::windowFrame(w);
        f.moveTopLeft(origin);
        platform::setWindowFrame(w, f);
    }
}

void DragArea::end() {
    // A release without movement is a click, which sets shape 0 in modes from 2 up.
    if (moved) {
        if (widget) widget->endMove();
    } else if (!blocked && widget && widget->mode() >= 2) {
        widget->setShape(0);
    }
}

void DragArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return Flipped::mousePressEvent(e);
    moved = false;
    begin(platform::toYUp(e->globalPosition()));
}

void DragArea::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    moved = false;
    if (widget && widget->mode() <= 0) {
        widget->resetPosition();
        return;
    }
    // Qt sends the double click in place of a second press, so a drag that follows needs its start
    // recorded here.
    begin(platform::toYUp(e->globalPosition()));
}

void DragArea::mouseMoveEvent(QMouseEvent* e) {
    // Where the event happened, not where the pointer is now: a drag the
    // window handles late must not come out as no movement.
    if (e->buttons() & Qt::LeftButton) drag(platform::toYUp(e->globalPosition()));
}

void DragArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) end();
}

void DragArea::contextMenuEvent(QContextMenuEvent* e) {
    if (!widget) return;
    popUpMenu(widget->shapeMenu(), this, e->globalPos());
}

// ---- ResizeHandle

ResizeHandle::ResizeHandle(Edge e, Widget* w) : edge(e), widget(w) {
    switch (edge) {
    case Edge::Left:
    case Edge::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case Edge::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case Edge::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Edge::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    }
}

QRectF ResizeHandle::resized(Edge edge, const QRectF& sf, double dx, double dy) {
    double x = sf.x(), y = sf.y(), w = sf.width(), h = sf.height();
    if (edge == Edge::Left || edge == Edge::BottomLeft) {
        // The width is limited first and x derived from it, so the right edge stays put even at a
        // limit. With x 100, width 300 and dx 40, a width of 260 within the limits gives x 140.
        w = std::min(maxW, std::max(iconSide, sf.width() - dx));
        x = sf.x() + sf.width() - w;
    }
    if (edge == Edge::Right || edge == Edge::BottomRight)
        w = std::min(maxW, std::max(iconSide, sf.width() + dx));
    if (edge == Edge::Bottom || edge == Edge::BottomLeft || edge == Edge::BottomRight) {
        // Pulling the bottom edge down makes dy negative and the frame taller. y then follows from
        // the height, which keeps y plus height, the top edge, in place.
        h = std::max(barH, sf.height() - dy);
        y = sf.y() + sf.height() - h;
    }
    return QRectF(x, y, w, h);
}

void ResizeHandle::place(const HandlePlace& p) {
    setFrame(this, p.frame);
    if (p.gaps.isEmpty()) {
        // A mask left from an earlier placement with gaps would still cut holes.
        clearMask();
        setVisible(!p.hidden);
        return;
    }
    // A masked child gets no presses off its mask: they reach the view below.
    QRegion takes(rect());
    // Gaps share the coordinates of `p.frame` and are shifted into the handle's own. toAlignedRect
    // rounds outwards, so a gap with fractional edges is cleared whole.
    for (const QRectF& gap : p.gaps)
        takes -= gap.translated(-p.frame.topLeft()).toAlignedRect();
    // An empty region would clear the mask, not take everything away.
    if (!takes.isEmpty()) setMask(takes);
    setVisible(!p.hidden && !takes.isEmpty());
}

// Only the primary button resizes: a secondary click on an edge must not
// store a size.
void ResizeHandle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    startFrame = widget ? widget->panelFrame() : QRectF();
    startMouse = platform::toYUp(e->globalPosition());
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* e) {
    if (!widget || !(e->buttons() & Qt::LeftButton)) return;
    const QPointF d = platform::toYUp(e->globalPosition()) - startMouse;
    // Working from the frame at the press keeps limits from adding up: a pointer that overshoots a
    // limit must come back past it before the edge follows again.
    widget->liveResize(resized(edge, startFrame, d.x(), d.y()));
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    if (widget) widget->endResize(changesHeight());
}

// ---- TextButton

TextButton::TextButton(const QString& title, QWidget* parent) : Flipped({}, parent) {
    label_ = makeLabel(title, 11, Weight::Medium, accentColor(), 1, this);
    label_->setAlignment(Qt::AlignCenter);
    setPointingHand(true);
}

void TextButton::setTitle(const QString& title, const QFont& f, Tint color) {
    label_->setLabelFont(f);
    label_->setColor(color);
    label_->setText(title);
}

QSizeF TextButton::fittingSize() const {
    const QSizeF s = label_->fittingSize();
    // With the title centred, this leaves 4 on either side and 2 above and below.
    return {s.width() + 8, s.height() + 4};
}

void TextButton::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the button does nothing, so a press can still be abandoned.
    if (rect().contains(e->position().toPoint()) && action) action();
}

void TextButton::resizeEvent(QResizeEvent*) {
    // The title fills the button it sizes, whatever size it was made at.
    label_->setGeometry(rect());
}

// ---- Spinner

Spinner::Spinner(QWidget* parent) : Flipped({}, parent) {
    hide();
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn take about a second.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void Spinner::start() {
    show();
    timer_.start();
}

void Spinner::stop() {
    timer_.stop();
    hide();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        // Spokes are 30 degrees apart, and the 90 taken off puts spoke 0 at the top.
        const double a = (i * 30.0 - 90.0) * M_PI / 180.0;
        // Counts the steps since a spoke led; adding 12 keeps it from going negative. At step 2,
        // spoke 2 has age 0 and spoke 3 has 11, which leaves it an alpha of 2/13, faint but not
        // gone.
        const int age = (step_ - i + 12) % 12;
        p.setPen(QPen(Tint(SysColor::SecondaryLabel).alpha(1.0 - age / 13.0).resolve(),
                      std::max(1.5, r * 0.18), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.45,
                   c + QPointF(std::cos(a), std::sin(a)) * r * 0.9);
    }
}

} // namespace quill
