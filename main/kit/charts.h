#pragma once

#include "kit/menu.h"
#include "kit/view.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

class QMouseEvent;
class QPainter;

// The overview's dashboard cards, drawn in code from the values they are
// given, and the Team tab's profile tile. Every card knows its height from
// its arguments, so a builder can stack cards without drawing them.
namespace quill {

class ImageView;
class Label;

// The text shown for a bar's or row's total.
using ValueFormat = std::function<QString(double)>;

// One legend entry.
struct ChartSeries {
    QString name;
    Tint color;
    bool operator==(const ChartSeries&) const = default;
};

// How a piece of chart text is drawn: size (before the font scale), weight
// and colour.
struct ChartText {
    double size = 11;
    Weight weight = Weight::Regular;
    Tint color;
    bool operator==(const ChartText&) const = default;
};

// A filled piece of a stacked bar.
struct ChartSegment {
    QRectF rect;
    Tint color;
    bool operator==(const ChartSegment&) const = default;
};

// The common card: a tinted rounded background, a title, a right-aligned
// note and a one-line legend of the series. Title, note and series names are
// translated once here.
class ChartCard : public Flipped {
    Q_OBJECT
public:
    ChartCard(double width, double height, const QString& title, const QString& note,
              const QList<ChartSeries>& series);

    QString title() const { return title_; }
    QString note() const { return note_; }
    const QList<ChartSeries>& series() const { return series_; }

    // Where the body begins: title line, gap, and the legend line if any.
    static double headH(bool legend);
    // Top of the legend line.
    static double legendY();

protected:
    // Draws background, title, note and legend; returns headH.
    double drawHead(QPainter& p) const;

private:
    QString title_;
    QString note_;
    QList<ChartSeries> series_;
};

// Vertical stacked bars, one per label; the last label is today.
class BarChart final : public ChartCard {
    Q_OBJECT
public:
    BarChart(double width, const QString& title, const QString& note,
             const QList<ChartSeries>& series, const QStringList& labels,
             const QList<QList<double>>& values, ValueFormat fmt);

    static double heightFor(bool legend);

    struct Bar {
        double cx = 0;
        double total = 0;
        double height = 0;
        // Too low to draw: no bar and no value text, only the label.
        bool shown = false;
        // The rounded clip of the whole bar; segments stack from the bottom.
        QRectF rect;
        QList<ChartSegment> segments;
    };
    struct Plan {
        double baseY = 0;
        double slot = 0;
        double barW = 0;
        double plotH = 0;
        double maxV = 1;
        QList<Bar> bars;
    };
    // Bars for the value entries that have a slot (one slot per label, at
    // least one); values without a series are skipped.
    static Plan plan(double W, double H, double top, qsizetype labelCount,
                     const QList<QList<double>>& values, const QList<ChartSeries>& series);
    // Today's label stands out; the others recede.
    static ChartText labelStyle(qsizetype index, qsizetype labelCount);

    const QStringList& labels() const { return labels_; }
    const QList<QList<double>>& values() const { return values_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList labels_;
    QList<QList<double>> values_;
    ValueFormat fmt_;
};

// Horizontal stacked bars, one row per label, with the total at the right.
class HBarChart final : public ChartCard {
    Q_OBJECT
public:
    struct Row {
        QString label;
        Tint color;
        QList<double> values;
        bool operator==(const Row&) const = default;
    };

    HBarChart(double width, const QString& title, const QString& note,
              const QList<ChartSeries>& series, const QList<Row>& rows, ValueFormat fmt);

    static double rowH();
    static double heightFor(bool legend, qsizetype rows);

    struct RowPlan {
        double y = 0;
        QRectF dot;
        QRectF label;
        QRectF track;
        double total = 0;
        bool shown = false;
        QRectF fill; // the rounded clip of the filled part
        QList<ChartSegment> segments;
    };
    struct Plan {
        double labelW = 0;
        double barX = 0;
        double barMaxW = 0;
        double maxV = 1;
        QList<RowPlan> rows;
    };
    // A value without a series is drawn in its row's colour.
    static Plan plan(double W, double top, const QList<Row>& rows,
                     const QList<ChartSeries>& series);

    const QList<Row>& rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<Row> rows_;
    ValueFormat fmt_;
};

// Each member's share of assigned work done; a click on a line picks that
// member.
class WorkCard final : public ChartCard {
    Q_OBJECT
public:
    struct Line {
        QString login;
        qint64 done = 0;
        qint64 total = 0;
        bool operator==(const Line&) const = default;
    };

    WorkCard(double width, const QList<Line>& lines, const QString& note);

    // Called with the login of the clicked line.
    std::function<void(const QString&)> onPick;

    static constexpr double rowH = 26;
    static double heightFor(qsizetype lines);

    static double ratio(const Line& line);
    // Green from 0.8, the accent from 0.5, orange below.
    static Tint fillColor(double ratio);
    static double trackWidth(double W);
    // 0 when nothing is done; else at least a round 7-point dot.
    static double fillWidth(double trackW, double ratio);
    // "3/4 · 75%".
    static QString countText(const Line& line);
    // The line under y, or -1 in the header or below the last line.
    static int lineAt(double y, qsizetype lineCount);
    // Where the pointing hand shows: everything below the header.
    static QRectF cursorRect(double W, double H);

    const QList<Line>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    void trackCursor(const QPointF& p);

    QList<Line> lines_;
};

// One bar split into coloured counts; the legend names each count.
class ProgressCard final : public ChartCard {
    Q_OBJECT
public:
    struct Seg {
        QString label;
        qint64 count = 0;
        Tint color;
        bool operator==(const Seg&) const = default;
    };

    ProgressCard(double width, const QString& title, const QString& note, const QList<Seg>& segs);

    static double heightFor();
    // "label count", one per segment, zero counts included.
    static QList<ChartSeries> seriesOf(const QList<Seg>& segs);
    static QRectF track(double W, double top);
    // The filled pieces, left to right; nothing when all counts are 0.
    static QList<ChartSegment> plan(double W, double top, const QList<Seg>& segs);

    const QList<Seg>& segs() const { return segs_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<Seg> segs_;
};

// A member or agent: avatar (or a tinted symbol), name and one sub line.
class ProfileTile final : public Flipped {
    Q_OBJECT
public:
    // Without an image (or with a null one) the symbol is shown on a tint of `color`.
    ProfileTile(const QRectF& frame, const Opt<QImage>& image, const QString& symbol, Tint color,
                const QString& name, const QString& sub,
                Tint subColor = Tint(SysColor::SecondaryLabel), bool dim = false);

    // The height tiles are built at.
    static constexpr double tileHeight = 52;

    std::function<void()> onClick;
    // The context menu for a right click.
    std::function<Menu()> onMenu;

    // The picture in place of the symbol.
    void setPicture(const QImage& image);
    ImageView* av() const { return av_; }
    Label* nameL() const { return nameL_; }
    Label* subL() const { return subL_; }

    static double textWidth(double W);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ImageView* av_ = nullptr;
    Label* nameL_ = nullptr;
    Label* subL_ = nullptr;
};

} // namespace quill
