#pragma once

#include "foundation/snapshots.h"
#include "foundation/tab.h"
#include "kit/style.h"
#include "team/workcard.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <variant>

// What the 7-day overview cards above every tab but the inbox show, worked
// out from the snapshots alone. Texts are Korean; the cards translate them
// when made.
namespace quill {

// How a card writes the total of a bar or a row.
enum class ChartFormat { Count, Tokens };
QString formatValue(ChartFormat format, double value);

struct LegendEntry {
    QString name;
    Tint color;
    bool operator==(const LegendEntry&) const = default;
};

// Stacked columns over the seven days: values[day][series].
struct BarData {
    QString title;
    QString note;
    QList<LegendEntry> legend;
    QStringList labels;
    QList<QList<double>> values;
    ChartFormat format = ChartFormat::Count;
    bool operator==(const BarData&) const = default;
};

struct HBarRow {
    QString label;
    Tint color;
    QList<double> values;
    bool operator==(const HBarRow&) const = default;
};

struct HBarData {
    QString title;
    QString note;
    QList<LegendEntry> legend;
    QList<HBarRow> rows;
    ChartFormat format = ChartFormat::Count;
    bool operator==(const HBarData&) const = default;
};

struct ProgressSeg {
    QString label;
    qint64 count = 0;
    Tint color;
    bool operator==(const ProgressSeg&) const = default;
};

struct ProgressData {
    QString title;
    QString note;
    QList<ProgressSeg> segs;
    bool operator==(const ProgressData&) const = default;
};

// The team tab's work card is the member work summary.
using ChartData = std::variant<ProgressData, BarData, HBarData, WorkSummary>;

// The Korean title and note a card is made with.
QString chartTitle(const ChartData& chart);
QString chartNote(const ChartData& chart);

struct ChartInput {
    // The window's scope: its own project, else the chosen one. Tab 5
    // counts every project regardless.
    Opt<QString> project{};
    // The signed-in login: its own repositories are named without owner.
    QString me{};
    QDateTime now{};
    // The days are the calendar days of this zone.
    QTimeZone tz = QTimeZone::systemTimeZone();
    // Day labels in English.
    bool english = false;
    // The "showCharts" preference (on when never set).
    bool showCharts = true;
};

// The cards of a tab, in display order; none for the inbox or with the
// charts turned off.
QList<ChartData> chartData(Tab tab, const Snapshots& snap, const ChartInput& in);

// "12건": the matrix's sum, truncated.
QString countNote(const QList<QList<double>>& values);

} // namespace quill
