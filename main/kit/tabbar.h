#pragma once

#include "kit/view.h"

#include <QList>
#include <QStringList>
#include <functional>

class QMouseEvent;

namespace quill {

struct TabCell {
    double x = 0;
    double width = 0;
    bool operator==(const TabCell&) const = default;
};

struct TabCells {
    QList<TabCell> cells;
    double size = 11.5; // the font size the titles are drawn at
    // Even 9.5 did not fit: less padding, a smaller gap and narrower
    // badges, so every count still shows.
    bool tight = false;
};

// The strip of tab titles with counts and alert marks. Changing titles,
// counts or alerts does not redraw; the caller calls update() after.
class TabBar final : public Flipped {
    Q_OBJECT
public:
    explicit TabBar(const QRectF& frame = {}, QWidget* parent = nullptr);

    QStringList titles;
    QList<qint64> counts;
    QList<bool> alerts;
    std::function<void(int)> onSelect;

    int selected() const { return selected_; }
    void setSelected(int i);
    // The tab under the pointer, -1 when none.
    int hover() const { return hover_; }

    // Cells of the current titles at the current width.
    TabCells cells() const;
    // Whether tab i's count is drawn as its badge (true without a count).
    bool countShown(int i) const;
    // The tab under a point in the bar's coordinates.
    int index(const QPointF& p) const;

    // Equal cells when every natural width (title width + 12, and the
    // count's badge with its gap) at 11.5 fits the equal share; else
    // proportional cells filling `width`, at 10.5 or 9.5 when the wider
    // sizes do not fit.
    static TabCells layoutCells(double width, const QList<double>& natural115,
                                const QList<double>& natural105, const QList<double>& natural95);
    // The last cell starting at or left of x; 0 when none does.
    static int hitIndex(const QList<TabCell>& cells, double x);
    // "99+" above 99, the count itself from 1, nothing below.
    static QString badgeText(qint64 count);
    // A badge is drawn when title, gap and badge fit the cell less 10 points
    // (6 when tight).
    static bool badgeFits(double titleWidth, double badgeWidth, double cellWidth,
                          bool tight = false);
    // The count's font and its badge's width for the titles' size: smaller
    // and narrower with the titles, so a count keeps its place.
    static QFont badgeFont(double titleSize);
    static double badgeWidth(double textWidth, double titleSize, bool tight = false);
    // The gap between a title and its badge.
    static double badgeGap(bool tight) { return tight ? 3 : 4; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int selected_ = 0;
    int hover_ = -1;
};

} // namespace quill
