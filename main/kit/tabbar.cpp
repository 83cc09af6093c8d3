/*
 * Draws a row of tabs with optional count badges and reports presses through onSelect. No layout
 * is stored: cells() measures the titles and counts anew for painting, hit testing and
 * countShown(), so these agree while the fields are unchanged. layoutCells() picks the largest
 * text size whose cells fit, and cells() turns to tighter spacing when even the smallest does not.
 * The badge helpers serve both measuring and drawing, so a change to their sizes or margins must
 * keep cells(), badgeFits() and paintEvent() in step.
 */
#include "tabbar.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace quill {

TabBar::TabBar(const QRectF& frame, QWidget* parent) : Flipped(frame, parent) {
    titles = I18n::en() ? QStringList{u"Inbox"_s,  u"Sent"_s,    u"Team"_s,
                                      u"Agents"_s, u"Commits"_s, u"Projects"_s}
                        : tabNames();
    counts = QList<qint64>(tabNames().size(), 0);
    alerts = QList<bool>(tabNames().size(), false);
    // Hover follows the pointer inside the bar, not only across its edges.
    setMouseTracking(true);
}

// Does not call onSelect, so code can set the tab without triggering its own handler. The index is
// not checked; one outside the row leaves no tab highlighted.
void TabBar::setSelected(int i) {
    selected_ = i;
    update();
}

// The three lists hold the same tabs measured at 11.5, 10.5 and 9.5. Equal cells win if each tab
// fits one at the largest size. Otherwise the first size whose sum fits is stretched to fill the
// width: 60, 70 and 140 in 300 are scaled by 300/270 to about 67, 78 and 156. If the smallest is
// still too wide, the same factor shrinks it.
TabCells TabBar::layoutCells(double width, const QList<double>& natural115,
                             const QList<double>& natural105, const QList<double>& natural95) {
    TabCells out;
    const qsizetype n = natural115.size();
    if (n == 0) return out;
    const double e = width / double(n);
    if (std::all_of(natural115.begin(), natural115.end(), [e](double w) { return w <= e; })) {
        for (qsizetype i = 0; i < n; ++i)
            out.cells.append({double(i) * e, e});
        return out;
    }
    auto sum = [](const QList<double>& l) { return std::accumulate(l.begin(), l.end(), 0.0); };
    const QList<double>* natural = &natural115;
    if (sum(*natural) > width) {
        natural = &natural105;
        out.size = 10.5;
    }
    if (sum(*natural) > width) {
        natural = &natural95;
        out.size = 9.5;
    }
    const double k = width / std::max(1.0, sum(*natural));
    double x = 0;
    for (double w : *natural) {
        out.cells.append({x, w * k});
        x += w * k;
    }
    return out;
}

// Scans from the right for the last cell starting at or before x, so a shared edge belongs to the
// right-hand tab. Positions beyond either end give the nearest tab, and an empty list gives 0.
int TabBar::hitIndex(const QList<TabCell>& cells, double x) {
    for (qsizetype i = cells.size() - 1; i >= 0; --i)
        if (cells[i].x <= x) return int(i);
    return 0;
}

QString TabBar::badgeText(qint64 count) {
    if (count < 1) return {};
    return count > 99 ? u"99+"_s : QString::number(count);
}

// A cell 80 wide leaves 70 for title, gap and badge, or 74 when tight.
bool TabBar::badgeFits(double titleWidth, double badgeWidth, double cellWidth, bool tight) {
    // The drawing rectangle is the cell less 4, and the badge keeps 6 from
    // its edges (2 when tight).
    return titleWidth + badgeGap(tight) + badgeWidth <= (cellWidth - 4) - (tight ? 2 : 6);
}

QFont TabBar::badgeFont(double titleSize) {
    return quill::font(titleSize >= 11.5 ? 9.5 : titleSize >= 10.5 ? 9 : 8.5, Weight::Bold);
}

// The minimum keeps short counts from becoming slivers: at 11.5 a text 6 wide gets 16 rather than
// 15, and one 18 wide gets 27.
double TabBar::badgeWidth(double textWidth, double titleSize, bool tight) {
    if (tight) return std::max(12.0, textWidth + 5);
    return titleSize >= 11.5 ? std::max(16.0, textWidth + 9) : std::max(14.0, textWidth + 7);
}

TabCells TabBar::cells() const {
    // A count is part of its tab's width: a long title never pushes it out.
    auto natural = [this](double size, bool tight) {
        // Measured in Semibold for every tab, selected or not, so cells don't shift when the
        // selection changes. The 12 added below covers the 10 that badgeFits() takes off and
        // leaves 2 spare; when tight it is 8 against 6.
        const QFontMetricsF fm(quill::font(size, Weight::Semibold));
        const QFontMetricsF bfm(badgeFont(size));
        QList<double> out;
        out.reserve(titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            double w = fm.horizontalAdvance(T(titles[i])) + (tight ? 8 : 12);
            if (const QString badge = badgeText(counts.value(i, 0)); !badge.isEmpty())
                w += badgeGap(tight) + badgeWidth(bfm.horizontalAdvance(badge), size, tight);
            out.append(w);
        }
        return out;
    };
    const QList<double> n95 = natural(9.5, false);
    const double W = width();
    if (std::accumulate(n95.begin(), n95.end(), 0.0) <= W || titles.isEmpty())
        return layoutCells(W, natural(11.5, false), natural(10.5, false), n95);
    // The 9.5 widths are known to overflow here, so passing them for both larger sizes makes
    // layoutCells() fall through to the tight widths at 9.5.
    TabCells out = layoutCells(W, n95, n95, natural(9.5, true));
    out.tight = true;
    return out;
}

// Repeats the test paintEvent() makes, with the weight the title is drawn in. A tab without a
// count answers true because nothing is being hidden, and this comes before the range check.
bool TabBar::countShown(int i) const {
    const QString badge = badgeText(counts.value(i, 0));
    if (badge.isEmpty()) return true;
    const TabCells tc = cells();
    if (i < 0 || i >= tc.cells.size()) return false;
    const QFontMetricsF fm(
        quill::font(tc.size, i == selected_ ? Weight::Semibold : Weight::Medium));
    const QFontMetricsF bfm(badgeFont(tc.size));
    return badgeFits(fm.horizontalAdvance(T(titles[i])),
                     badgeWidth(bfm.horizontalAdvance(badge), tc.size, tc.tight), tc.cells[i].width,
                     tc.tight);
}

int TabBar::index(const QPointF& p) const {
    return hitIndex(cells().cells, p.x());
}

void TabBar::mouseMoveEvent(QMouseEvent* e) {
    // A drag is not a move: the hover waits until the buttons are up.
    if (e->buttons() != Qt::NoButton) return;
    const int i = index(e->position());
    if (i == hover_) return;
    hover_ = i;
    update();
}

// -1 matches no tab, so the highlight goes.
void TabBar::leaveEvent(QEvent* e) {
    Flipped::leaveEvent(e);
    hover_ = -1;
    update();
}

void TabBar::mousePressEvent(QMouseEvent* e) {
    if (!primaryButton(e)) return;
    e->accept();
    const int i = index(e->position());
    // The selection changes before the callback runs, so the handler sees the new tab. Pressing
    // the tab already selected calls it again.
    setSelected(i);
    if (onSelect) onSelect(i);
}

namespace {

// A soft shadow under a rounded rectangle: a few widening layers that add up
// to the full alpha under the shape and fade out over about three points.
void drawShadow(QPainter& p, const QRectF& r, double radius, double alpha, double blur,
                QPointF offset) {
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
        // Widest layer first. With blur 3 the layers reach out 1.5, 1.125, 0.75 and 0.375, and at
        // alpha 0.12 each adds 0.03, so the overlap is darkest near the shape.
        const double d = blur * i / steps / 2;
        QColor c(0, 0, 0);
        c.setAlphaF(float(alpha / steps));
        p.setBrush(c);
        p.drawRoundedRect(r.translated(offset).adjusted(-d, -d, d, d), radius + d, radius + d);
    }
    p.restore();
}

} // namespace

void TabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double H = height();
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(SysColor::Label, 0.06).resolve());
    p.drawRoundedRect(QRectF(rect()), 9, 9);

    const TabCells tc = cells();
    const QFont bf = badgeFont(tc.size);
    const QFontMetricsF bfm(bf);
    for (qsizetype i = 0; i < tc.cells.size(); ++i) {
        const TabCell& cell = tc.cells[i];
        const QRectF r(cell.x + 2, 2, cell.width - 4, H - 4);
        const bool sel = i == selected_;
        if (sel) {
            drawShadow(p, r, 7, 0.12, 3, QPointF(0, 1));
            p.setPen(Qt::NoPen);
            p.setBrush(Tint(SysColor::ControlBackground).resolve());
            p.drawRoundedRect(r, 7, 7);
        } else if (i == hover_) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tint(SysColor::Label, 0.05).resolve());
            p.drawRoundedRect(r, 7, 7);
        }

        const QString title = T(titles[i]);
        const QFont tf = quill::font(tc.size, sel ? Weight::Semibold : Weight::Medium);
        const QFontMetricsF fm(tf);
        const double tw = fm.horizontalAdvance(title);
        const double th = fm.height();
        const qint64 count = counts.value(i, 0);
        const bool alert = alerts.value(i, false);
        const QString badge = badgeText(count);
        const double bw = badgeWidth(bfm.horizontalAdvance(badge), tc.size, tc.tight);
        const double gap = badgeGap(tc.tight);
        const bool showBadge = !badge.isEmpty() && badgeFits(tw, bw, cell.width, tc.tight);
        // Title and badge are centred as one group; when the badge has no room, the title is
        // centred alone.
        const double needed = showBadge ? tw + gap + bw : tw;

        const QPointF at(r.center().x() - needed / 2, r.center().y() - th / 2);
        p.setFont(tf);
        p.setPen(Tint(sel ? SysColor::Label : SysColor::SecondaryLabel).resolve());
        p.drawText(QRectF(at, QSizeF(tw + 1, th)), Qt::AlignLeft | Qt::AlignTop, title);

        if (showBadge) {
            const double bh = std::ceil(15 * M.fs);
            const QRectF b(at.x() + tw + gap, r.center().y() - bh / 2, bw, bh);
            p.setPen(Qt::NoPen);
            p.setBrush(alert ? Tint(SysColor::Blue).resolve()
                             : Tint(SysColor::Label, 0.1).resolve());
            p.drawRoundedRect(b, bh / 2, bh / 2);
            p.setFont(bf);
            p.setPen(alert ? QColor(Qt::white)
                           : Tint(sel ? SysColor::Label : SysColor::SecondaryLabel).resolve());
            p.drawText(b, Qt::AlignCenter, badge);
        } else if (!badge.isEmpty() && alert) {
            // An alert whose count has no room still shows as a dot in the tab's top right corner.
            // An ordinary count without room leaves no mark, which countShown() lets callers
            // detect.
            p.setPen(Qt::NoPen);
            p.setBrush(Tint(SysColor::Blue).resolve());
            p.drawEllipse(QRectF(r.right() - 9, r.top() + 4, 5, 5));
        }
    }
}

} // namespace quill
