#pragma once

#include "kit/view.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>

class QMouseEvent;

// The window's own small controls: header drag area, resize handles, the
// footer's text button and the refresh spinner.
namespace quill {

class Widget;
struct HandlePlace;

// The header: dragging moves the window, a click expands the icon, a double
// click forgets the place, the context menu is the shape menu.
class DragArea final : public Flipped {
    Q_OBJECT
public:
    explicit DragArea(const QRectF& frame = {}, QWidget* parent = nullptr);
    QPointer<Widget> widget;
    QPointF startMouse;
    QPointF startOrigin;
    bool moved = false;
    bool blocked = false;

    // Screen points are y-up.
    void begin(const QPointF& at);
    void drag(const QPointF& to);
    void end();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// Whether the drag has gone far enough to move the window.
bool dragStarted(const QPointF& start, const QPointF& now);

class ResizeHandle final : public QWidget {
    Q_OBJECT
public:
    enum class Edge { Left, Right, Bottom, BottomLeft, BottomRight };
    ResizeHandle(Edge edge, Widget* widget);
    const Edge edge;
    QPointer<Widget> widget;
    QRectF startFrame;
    QPointF startMouse;

    bool changesHeight() const {
        return edge == Edge::Bottom || edge == Edge::BottomLeft || edge == Edge::BottomRight;
    }
    // The frame for a drag by (dx, dy), all y-up.
    static QRectF resized(Edge edge, const QRectF& start, double dx, double dy);
    // Sets the frame, and takes presses only outside its gaps; hidden when
    // nothing is left.
    void place(const HandlePlace& p);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A borderless text button: the footer's "필터 해제".
class TextButton final : public Flipped {
    Q_OBJECT
public:
    explicit TextButton(const QString& title, QWidget* parent = nullptr);
    std::function<void()> action;
    Label* label() const { return label_; }
    void setTitle(const QString& title, const QFont& font, Tint color);
    QSizeF fittingSize() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Label* label_ = nullptr;
};

// A small spinning indicator, hidden when stopped.
class Spinner final : public Flipped {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    void start();
    void stop();
    bool spinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace quill
