/*
 * Draws the dashboard cards and the profile tile from the values they are given. A chart card
 * works out its height from its arguments before the base constructor runs, so nothing has to be
 * painted to lay it out. When it paints, drawHead comes first and returns the y where the body
 * starts; plan, or the row loop of the work card, then turns the values into rectangles below that
 * y. The plan functions are static and touch no painter, so the geometry depends on nothing but
 * their arguments and the font scale. Mouse handling belongs to the work card and the tile, which
 * report clicks through optional callbacks.
 */
#include "charts.h"

#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/menuview.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

double up(double v) {
    return std::ceil(v * M.fs);
}

double advance(const QFont& f, const QString& s) {
    return QFontMetricsF(f).horizontalAdvance(s);
}

double fontHeight(const QFont& f) {
    return QFontMetricsF(f).height();
}

// Text whose line box starts at `at`, drawn at its full width.
void drawAt(QPainter& p, const QPointF& at, const QString& s, const QFont& f, const Tint& color) {
    p.setFont(f);
    p.setPen(color.resolve());
    // drawText takes the baseline, not the top of the line, so the ascent is added to turn the top
    // that callers pass into a baseline.
    p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(f).ascent()), s);
}

// One line in a box, cut at the tail when it does not fit.
void drawIn(QPainter& p, const QRectF& r, const QString& s, const QFont& f, const Tint& color) {
    // Only the width of the box limits the text; its height is not used to clip or centre, so
    // callers place the top themselves.
    const QString shown = QFontMetricsF(f).elidedText(s, Qt::ElideRight, r.width());
    drawAt(p, r.topLeft(), shown, f, color);
}

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const Tint& color) {
    // drawAt leaves a text pen on the painter. Without NoPen here the next shape would get an
    // outline in that colour.
    p.setPen(Qt::NoPen);
    p.setBrush(color.resolve());
    p.drawRoundedRect(r, radius, radius);
}

double sum(const QList<double>& values) {
    double t = 0;
    for (double v : values)
        t += v;
    return t;
}

QFont fontOf(const ChartText& t) {
    return font(t.size, t.weight);
}

void startPainting(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

} // namespace

// ---- ChartCard

ChartCard::ChartCard(double width, double height, const QString& title, const QString& note,
                     const QList<ChartSeries>& series)
    : Flipped(QRectF(0, 0, width, height)), title_(T(title)), note_(T(note)) {
    for (const ChartSeries& s : series)
        series_.append({T(s.name), s.color});
}

// The height and the painting both rest on this sum: a card's heightFor adds to it, and drawHead
// returns it as the top of the body. At scale 1 it is 15 + 10 + 8 = 33 without a legend and 18
// more, 51, with one. A change to the head has to be made here and in legendY together.
double ChartCard::headH(bool legend) {
    return up(15) + 10 + (legend ? up(14) + 4 : 0) + 8;
}

double ChartCard::legendY() {
    return up(15) + 10 + 4;
}

double ChartCard::drawHead(QPainter& p) const {
    startPainting(p);
    const double W = width();
    fillRounded(p, QRectF(rect()), 10, Tint(SysColor::Label, 0.045));

    drawAt(p, {14, 10}, title_, quill::font(11.5, Weight::Semibold),
           Tint(SysColor::SecondaryLabel));
    // The note's right edge sits 14 + 16 points in from the card's edge, so its start is found by
    // measuring the text. An empty note draws nothing.
    if (!note_.isEmpty()) {
        const QFont nf = quill::font(11, Weight::Semibold);
        drawAt(p, {W - 14 - 16 - advance(nf, note_), 10.5}, note_, nf, Tint(SysColor::Label));
    }

    if (!series_.isEmpty()) {
        const double ly = legendY();
        const QFont lf = quill::font(10);
        double x = 14;
        // Each entry is a 7-point dot, its name 10 points after the dot's left edge, then a
        // 12-point gap. The measured width of the name moves x on, so the entries run on one line
        // in series order.
        for (const ChartSeries& s : series_) {
            p.setPen(Qt::NoPen);
            p.setBrush(s.color.resolve());
            p.drawEllipse(QRectF(x, ly + 3.5, 7, 7));
            drawAt(p, {x + 10, ly}, s.name, lf, Tint(SysColor::SecondaryLabel));
            x += advance(lf, s.name) + 10 + 12;
        }
    }
    return headH(!series_.isEmpty());
}

// ---- BarChart

BarChart::BarChart(double width, const QString& title, const QString& note,
                   const QList<ChartSeries>& series, const QStringList& labels,
                   const QList<QList<double>>& values, ValueFormat fmt)
    : ChartCard(width, heightFor(!series.isEmpty()), title, note, series), labels_(labels),
      values_(values), fmt_(std::move(fmt)) {}

double BarChart::heightFor(bool legend) {
    return headH(legend) + up(96);
}

// Turns the values into bar geometry. At scale 1, a card 308 wide with 7 labels gets slots of (308
// - 28) / 7 = 40, bars of 0.52 * 40 = 20.8 and a first centre at 34. The card is 129 high without
// a legend, so the baseline falls at 129 - 8 - 14 = 107 and the plot is 107 - (33 + 12) = 62 high.
BarChart::Plan BarChart::plan(double W, double H, double top, qsizetype labelCount,
                              const QList<QList<double>>& values,
                              const QList<ChartSeries>& series) {
    Plan pl;
    // At least one slot, so that an empty label list does not divide by zero below.
    const qsizetype n = std::max<qsizetype>(1, labelCount);
    // Entries past the last slot would fall right of the plot.
    const qsizetype count = std::min(n, values.size());
    double largest = 0;
    for (qsizetype i = 0; i < count; ++i)
        largest = std::max(largest, sum(values[i]));
    // The floor of 1 avoids a division by zero when all totals are 0. It also means that totals
    // below 1 do not fill the plot: a largest total of 0.5 reaches half its height.
    pl.maxV = std::max(1.0, largest);
    pl.baseY = H - 8 - up(14);
    pl.slot = (W - 28) / double(n);
    pl.barW = std::min(30.0, 0.52 * pl.slot);
    // The 12 points kept free under the head leave room for the value text above the tallest bar.
    // The floor of 10 keeps the height positive on a very low card.
    pl.plotH = std::max(10.0, pl.baseY - (top + 12));

    for (qsizetype i = 0; i < count; ++i) {
        Bar b;
        b.cx = (double(i) + 0.5) * pl.slot + 14;
        b.total = sum(values[i]);
        b.height = b.total / pl.maxV * pl.plotH;
        // Half a point is the limit for drawing. With a largest total of 100 and a plot of 62, a
        // total of 1 gives 0.62 and is drawn, while 0.8 gives 0.496 and is not.
        b.shown = b.height > 0.5;
        if (b.shown) {
            b.rect = QRectF(b.cx - pl.barW / 2, pl.baseY - b.height, pl.barW, b.height);
            double y = pl.baseY;
            for (qsizetype k = 0; k < values[i].size(); ++k) {
                const double v = values[i][k];
                // Written as !(v > 0) so that a NaN is skipped along with zero and negative
                // values. The index test keeps series[k] in range.
                if (!(v > 0) || k >= series.size()) continue;
                const double sh = v / pl.maxV * pl.plotH;
                // y grows downwards, so each piece first moves y up by its own height and then
                // starts there. The first series therefore lies at the bottom.
                y -= sh;
                b.segments.append({QRectF(b.cx - pl.barW / 2, y, pl.barW, sh), series[k].color});
            }
        }
        pl.bars.append(b);
    }
    return pl;
}

ChartText BarChart::labelStyle(qsizetype index, qsizetype labelCount) {
    // The maximum keeps the last index at 0, not -1, when there are no labels.
    const qsizetype last = std::max<qsizetype>(1, labelCount) - 1;
    if (index == last) return {10, Weight::Semibold, Tint(SysColor::Label)};
    return {10, Weight::Regular, Tint(SysColor::TertiaryLabel)};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double top = drawHead(p);
    const double W = width(), H = height();
    // The plan is made anew on each paint from the current size, and top comes from drawHead, so
    // bars and head cannot disagree about where the body begins.
    const Plan pl = plan(W, H, top, labels_.size(), values_, series());

    fillRounded(p, QRectF(14, pl.baseY, W - 28, 1), 0, Tint(SysColor::Separator, 0.6));

    const QFont vf = quill::font(9.5, Weight::Medium);
    for (qsizetype i = 0; i < pl.bars.size(); ++i) {
        const Bar& b = pl.bars[i];
        if (b.shown) {
            p.save();
            // The pieces are plain rectangles; the clip rounds the outer corners of the whole bar
            // and leaves the joints between pieces straight. It has to be undone before the value
            // text, which lies above the bar and would otherwise be cut away.
            p.setClipPath(rounded(b.rect, 3));
            for (const ChartSegment& s : b.segments)
                fillRounded(p, s.rect, 0, s.color);
            p.restore();
            if (fmt_) {
                const QString text = T(fmt_(b.total));
                drawAt(p, {b.cx - advance(vf, text) / 2, pl.baseY - b.height - fontHeight(vf) - 1},
                       text, vf, Tint(SysColor::SecondaryLabel));
            }
        }
        // With no labels the plan still has one slot, so a bar can exist without a label to go
        // with it.
        if (i < labels_.size()) {
            const ChartText style = labelStyle(i, labels_.size());
            const QFont lf = fontOf(style);
            const QString label = T(labels_[i]);
            drawAt(p, {b.cx - advance(lf, label) / 2, pl.baseY + 4}, label, lf, style.color);
        }
    }
}

// ---- HBarChart

HBarChart::HBarChart(double width, const QString& title, const QString& note,
                     const QList<ChartSeries>& series, const QList<Row>& rows, ValueFormat fmt)
    : ChartCard(width, heightFor(!series.isEmpty(), rows.size()), title, note, series), rows_(rows),
      fmt_(std::move(fmt)) {}

double HBarChart::rowH() {
    return up(20);
}

// The 4 points above the rows match the offset at which plan starts its first row; the 8 are the
// bottom padding.
double HBarChart::heightFor(bool legend, qsizetype rows) {
    return headH(legend) + 4 + double(rows) * rowH() + 8;
}

// Lays out one RowPlan for each row, in the same order, which lets paintEvent use one index for
// both lists. A card 400 wide gets a label column of 120, bars from x = 142 and a track of 400 -
// 142 - 14 - 34 = 210, the 34 being kept for the total at the right. If the largest total is 60, a
// row with 30 fills 105 of it.
HBarChart::Plan HBarChart::plan(double W, double top, const QList<Row>& rows,
                                const QList<ChartSeries>& series) {
    Plan pl;
    double largest = 0;
    for (const Row& r : rows)
        largest = std::max(largest, sum(r.values));
    pl.maxV = std::max(1.0, largest);
    pl.labelW = std::min(130.0, W * 0.3);
    pl.barX = 14 + pl.labelW + 8;
    pl.barMaxW = W - pl.barX - 14 - 34;
    const double rh = rowH();
    double y = top + 4;
    for (const Row& r : rows) {
        RowPlan rp;
        rp.y = y;
        rp.dot = QRectF(14, y + rh / 2 - 3.5, 7, 7);
        // The text starts 12 points after the dot's left edge, so the width loses the same 12 and
        // the label still ends where its column does, 8 points before the track.
        rp.label = QRectF(26, y + (rh - up(14)) / 2, pl.labelW - 12, up(15));
        const double cy = y + rh / 2;
        rp.track = QRectF(pl.barX, cy - 4, pl.barMaxW, 8);
        rp.total = sum(r.values);
        const double w = rp.total / pl.maxV * pl.barMaxW;
        rp.shown = w > 0.5;
        if (rp.shown) {
            rp.fill = QRectF(pl.barX, cy - 4, w, 8);
            double x = pl.barX;
            for (qsizetype k = 0; k < r.values.size(); ++k) {
                const double v = r.values[k];
                if (!(v > 0)) continue;
                const double sw = v / pl.maxV * pl.barMaxW;
                // The colour falls back to the row's own when the series list is too short, so a
                // chart without a legend can still show its values.
                rp.segments.append(
                    {QRectF(x, cy - 4, sw, 8), k < series.size() ? series[k].color : r.color});
                x += sw;
            }
        }
        pl.rows.append(rp);
        y += rh;
    }
    return pl;
}

void HBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double top = drawHead(p);
    const double W = width();
    const Plan pl = plan(W, top, rows_, series());
    const QFont lf = quill::font(11, Weight::Medium);
    const QFont vf = quill::font(10.5, Weight::Semibold);
    const double rh = rowH();
    for (qsizetype i = 0; i < pl.rows.size(); ++i) {
        const RowPlan& r = pl.rows[i];
        p.setPen(Qt::NoPen);
        p.setBrush(rows_[i].color.resolve());
        p.drawEllipse(r.dot);
        drawIn(p, r.label, T(rows_[i].label), lf, Tint(SysColor::Label));
        fillRounded(p, r.track, 4, Tint(SysColor::Label, 0.06));
        if (r.shown) {
            p.save();
            // The same clip as for the vertical bars: round ends for the filled part as a whole,
            // straight joints inside. It is lifted again before the total is drawn.
            p.setClipPath(rounded(r.fill, 4));
            for (const ChartSegment& s : r.segments)
                fillRounded(p, s.rect, 0, s.color);
            p.restore();
        }
        // Unlike the vertical chart, the total is written even for a row too small to have a fill,
        // so a zero row shows its formatted 0 beside an empty track.
        if (fmt_) {
            const QString text = T(fmt_(r.total));
            drawAt(p, {W - 14 - advance(vf, text), r.y + (rh - fontHeight(vf)) / 2}, text, vf,
                   Tint(SysColor::SecondaryLabel));
        }
    }
}

// ---- WorkCard

WorkCard::WorkCard(double width, const QList<Line>& lines, const QString& note)
    : ChartCard(width, heightFor(lines.size()), u"업무 완료율 · 30일"_s, note, {}), lines_(lines) {
    // The pointing hand only over the lines, so the pointer is watched.
    setMouseTracking(true);
}

// Counts at least one line, because an empty card shows a message in that place. Three lines at
// scale 1 need 3 * 26 + 33 + 8 = 119.
double WorkCard::heightFor(qsizetype lines) {
    return double(std::max<qsizetype>(lines, 1)) * rowH + headH(false) + 8;
}

// A line with nothing assigned counts as 0 and does not divide by zero.
double WorkCard::ratio(const Line& line) {
    return line.total > 0 ? double(line.done) / double(line.total) : 0.0;
}

Tint WorkCard::fillColor(double ratio) {
    if (ratio >= 0.8) return Tint(SysColor::Green);
    if (ratio >= 0.5) return accentColor();
    return Tint(SysColor::Orange);
}

// The track starts at 122, after the login; 84 points are kept for the count text and 14 for the
// margin. A card 400 wide leaves 180, and a very narrow one still gets 20.
double WorkCard::trackWidth(double W) {
    return std::max(20.0, W - 122 - 84 - 14);
}

double WorkCard::fillWidth(double trackW, double ratio) {
    // The bar is 7 high with a radius of 3.5, so 7 is the smallest width that keeps both round
    // ends. One of 100 done on a track of 180 would be 1.8 wide and is drawn as 7.
    return ratio > 0 ? std::max(7.0, trackW * ratio) : 0.0;
}

QString WorkCard::countText(const Line& line) {
    // Rounded for the text only; the colour is chosen from the exact ratio. 39 of 49 reads 80% but
    // is 0.796, so it keeps the accent colour and not green.
    const auto percent = qint64(std::round(ratio(line) * 100));
    return QString::number(line.done) + u'/' + QString::number(line.total) + u" · "_s +
           QString::number(percent) + u'%';
}

int WorkCard::lineAt(double y, qsizetype lineCount) {
    const double head = headH(false);
    if (!(y > head)) return -1;
    const double i = std::floor((y - head) / rowH);
    // Compared as a double before the cast, so a y far below the card gives -1 and never an int
    // out of range.
    return i < double(lineCount) ? int(i) : -1;
}

QRectF WorkCard::cursorRect(double W, double H) {
    const double head = headH(false);
    return QRectF(0, head, W, std::max(0.0, H - head));
}

void WorkCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double top = drawHead(p);
    const double W = width();
    if (lines_.isEmpty()) {
        drawAt(p, {14, top + 4}, T(u"아직 맡긴 이슈 없음 · 구성원을 눌러 「업무 맡기기」"_s),
               quill::font(11), Tint(SysColor::SecondaryLabel));
        return;
    }
    const QFont nf = quill::font(11.5, Weight::Medium);
    const QFont cf = quill::font(11, Weight::Medium);
    const double trackW = trackWidth(W);
    double y = top;
    for (const Line& line : lines_) {
        drawIn(p, QRectF(14, y + 4, 100, 16), line.login, nf, Tint(SysColor::Label));
        fillRounded(p, QRectF(122, y + 9, trackW, 7), 3.5, Tint(SysColor::Label, 0.08));
        const double r = ratio(line);
        if (r > 0) fillRounded(p, QRectF(122, y + 9, fillWidth(trackW, r), 7), 3.5, fillColor(r));
        const QString text = countText(line);
        drawAt(p, {W - 14 - advance(cf, text), y + 4.5}, text, cf, Tint(SysColor::SecondaryLabel));
        y += rowH;
    }
}

void WorkCard::mousePressEvent(QMouseEvent* e) {
    // Taken, so the release comes back here.
    e->setAccepted(e->button() == Qt::LeftButton);
}

void WorkCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    const int i = lineAt(e->position().y(), lines_.size());
    // The line under the release decides, not the one under the press. An empty card has no lines,
    // so lineAt returns -1 and nothing is called.
    if (i >= 0 && onPick) onPick(lines_[i].login);
}

void WorkCard::trackCursor(const QPointF& p) {
    const QRectF r = cursorRect(width(), height());
    // Half-open, like the platform's cursor rectangles.
    const bool in =
        p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
    setPointingHand(in);
}

void WorkCard::mouseMoveEvent(QMouseEvent* e) {
    trackCursor(e->position());
    // Left ignored after the cursor is set, so the move goes on to the parent widget.
    e->ignore();
}

// Sets the cursor on entry as well, since the pointer may come to rest over a line without a
// further move.
void WorkCard::enterEvent(QEnterEvent* e) {
    ChartCard::enterEvent(e);
    trackCursor(e->position());
}

// ---- ProgressCard

ProgressCard::ProgressCard(double width, const QString& title, const QString& note,
                           const QList<Seg>& segs)
    : ChartCard(width, heightFor(), title, note, seriesOf(segs)), segs_(segs) {}

// Always allows for the legend, then the 8-point bar and 10 points below it.
double ProgressCard::heightFor() {
    return headH(true) + 18;
}

// Static, because its result is passed to the base constructor before segs_ exists.
QList<ChartSeries> ProgressCard::seriesOf(const QList<Seg>& segs) {
    QList<ChartSeries> out;
    for (const Seg& s : segs)
        out.append({s.label + u' ' + QString::number(s.count), s.color});
    return out;
}

QRectF ProgressCard::track(double W, double top) {
    return QRectF(14, top, W - 28, 8);
}

// Shares the width out by count. With W = 228 the bar is 200 wide, so counts of 3, 1 and 0 give
// pieces of 150 and 50 and none for the zero.
QList<ChartSegment> ProgressCard::plan(double W, double top, const QList<Seg>& segs) {
    qint64 counted = 0;
    for (const Seg& s : segs)
        counted += s.count;
    // The floor of 1 avoids dividing by zero when every count is 0; the track then stays empty.
    const double total = double(std::max<qint64>(1, counted));
    const double barW = W - 28;
    QList<ChartSegment> out;
    double x = 14;
    for (const Seg& s : segs) {
        if (s.count <= 0) continue;
        const double w = double(s.count) * barW / total;
        out.append({QRectF(x, top, w, 8), s.color});
        x += w;
    }
    return out;
}

void ProgressCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double top = drawHead(p);
    const QRectF t = track(width(), top);
    fillRounded(p, t, 4, Tint(SysColor::Label, 0.08));
    p.save();
    // Clipped to the whole track, so only the outer ends of the row of pieces are round.
    p.setClipPath(rounded(t, 4));
    for (const ChartSegment& s : plan(width(), top, segs_))
        fillRounded(p, s.rect, 0, s.color);
    p.restore();
}

// ---- ProfileTile

ProfileTile::ProfileTile(const QRectF& frame, const Opt<QImage>& image, const QString& symbol,
                         Tint color, const QString& name, const QString& sub, Tint subColor,
                         bool dim)
    : Flipped(frame) {
    setCornerRadius(9);
    setBackground(Tint(SysColor::Label, 0.045));
    setAlpha(dim ? 0.62 : 1);

    av_ = new ImageView(QRectF(10, 10, 32, 32), this);
    av_->setCornerRadius(16);
    av_->setClips(true);
    // Both branches need av_ to exist, so the view is made first. The symbol branch turns scaling
    // off and sets a tint and a background, all of which setPicture reverses.
    if (image && !image->isNull()) {
        setPicture(*image);
    } else {
        av_->setImage(symbolImage(symbol, 14, Weight::Semibold));
        av_->setTint(color);
        av_->setScaleUp(false);
        av_->setBackground(color.alpha(0.15));
    }

    // Each up to three lines, as tall as the grid makes them.
    nameL_ = makeLabel(name, 12.5, Weight::Semibold, Tint(SysColor::Label), 3, this);
    subL_ = makeLabel(sub, 11, Weight::Regular, subColor, 3, this);
    const double tw = textWidth(frame.width());
    setFrame(nameL_, QRectF(52, 8, tw, 17));
    setFrame(subL_, QRectF(52, 26, tw, 15));

    // The tip carries the full name and sub line, which the labels may have to cut.
    setTip(name + u'\n' + sub);
    setPointingHand(true);
    // A right click is ours alone, never handed to a parent's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);

    onEnter = [this] { setBackground(Tint(SysColor::Label, 0.09)); };
    // Has to match the background set at the top of the constructor, or the tile would not return
    // to its resting look.
    onExit = [this] { setBackground(Tint(SysColor::Label, 0.045)); };
}

// Clears whatever the symbol left behind, so it can also be called later on a tile that was built
// without an image.
void ProfileTile::setPicture(const QImage& image) {
    av_->setImage(image);
    av_->setTint(std::nullopt);
    av_->setBackground(std::nullopt);
    av_->setScaleUp(true);
}

// 52 is the avatar's left margin, its 32 points and a 10-point gap; the last 10 are the right
// margin. A tile 200 wide leaves 138 for text.
double ProfileTile::textWidth(double W) {
    return std::max(20.0, W - 52 - 10);
}

void ProfileTile::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        // Without a menu the press is ignored and passes to the parent. With one, onMenu is called
        // for each right click, so the entries can reflect the state at that moment.
        if (!onMenu) {
            e->ignore();
            return;
        }
        e->accept();
        popUpMenu(onMenu(), this, e->globalPosition().toPoint());
        return;
    }
    // Taken, so the release comes back here.
    e->setAccepted(e->button() == Qt::LeftButton);
}

void ProfileTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    const QPointF p = e->position();
    // The tile still receives the release when the pointer has left it, so dragging off before
    // letting go cancels the click.
    const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() < width() && p.y() < height();
    if (inside && onClick) onClick();
}

} // namespace quill
