#pragma once

#include "kit/cardlayout.h"
#include "kit/row.h"
#include "kit/view.h"

#include <QList>
#include <QPointer>

// The feed card: one Row drawn as a rounded card with a leading badge, a meta
// line, a title, an optional body, chips, a progress bar and hover pills.
namespace quill {

class CardView final : public Flipped {
    Q_OBJECT
public:
    using Layout = CardLayout;
    static Layout layout(const Row& row, double width) { return cardLayout(row, width); }

    // Builds every subview at once; a card of zero width stays empty.
    CardView(const QRectF& frame, RowRef row, QWidget* parent = nullptr);
    ~CardView() override;

    void hover(bool on);

    const RowRef row;
    // Right to left; empty without actions.
    QList<QWidget*> actionBtns;
    Label* metaLabel = nullptr;
    double metaFullW = 0;
    // The meta line's right limit while the pills show.
    double pillsMinX = 0;
    Label* const timeLabel;
    // The open callback may remove the dot, so it is watched.
    QPointer<Flipped> dotView;
    bool hovering = false;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void addLeading(double a, double padV, bool showAvatar);
};

// A thin segmented bar: (fraction, colour) pairs laid left to right on a
// rounded track; fractions are parts of the whole width.
Flipped* progressBar(const QList<RowSegment>& segments, double width, double height,
                     QWidget* parent = nullptr);

} // namespace quill
