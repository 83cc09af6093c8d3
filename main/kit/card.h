#pragma once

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
    // Vertical positions of a card's parts; 0 for a part the row lacks.
    struct Layout {
        double metaY = 0;
        double titleY = 0;
        double bodyY = 0;
        double bodyH = 0;
        double chipsY = 0;
        double progY = 0;
        double height = 0;
        bool operator==(const Layout&) const = default;
    };

    // Pure: reads the row, the width and M only, so a whole list can be
    // measured before any card exists.
    static Layout layout(const Row& row, double width);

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
