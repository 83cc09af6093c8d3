/*
 * Turns chart data into card widgets. Make has one overload for each type in the variant and
 * std::visit picks among them, so a type added to ChartData needs an overload here too. charts
 * makes its cards at once, while chartPanels only hands out functions that make a card when given
 * a width. topPanels puts the member grid ahead of those panels on the Team tab.
 */
#include "chartviews.h"

#include "foundation/i18n.h"
#include "kit/charts.h"
#include "team/gridview.h"
#include "team/workcardview.h"

namespace quill {

namespace {

QList<ChartSeries> seriesOf(const QList<LegendEntry>& legend) {
    QList<ChartSeries> out;
    for (const LegendEntry& e : legend)
        out.append({e.name, e.color});
    return out;
}

ValueFormat formatOf(ChartFormat f) {
    // The format is captured by value, so the formatter does not depend on the chart data staying
    // around.
    return [f](double v) { return formatValue(f, v); };
}

// All overloads return the base pointer, because std::visit needs one common result type.
struct Make {
    double width;
    TeamGridHost* host;

    ChartCard* operator()(const ProgressData& d) const {
        QList<ProgressCard::Seg> segs;
        for (const ProgressSeg& s : d.segs)
            segs.append({s.label, s.count, s.color});
        return new ProgressCard(width, d.title, d.note, segs);
    }
    ChartCard* operator()(const BarData& d) const {
        return new BarChart(width, d.title, d.note, seriesOf(d.legend), d.labels, d.values,
                            formatOf(d.format));
    }
    ChartCard* operator()(const HBarData& d) const {
        QList<HBarChart::Row> rows;
        for (const HBarRow& r : d.rows)
            rows.append({r.label, r.color, r.values});
        return new HBarChart(width, d.title, d.note, seriesOf(d.legend), rows, formatOf(d.format));
    }
    ChartCard* operator()(const WorkSummary& d) const { return workCard(width, d, host); }
};

} // namespace

ChartCard* chartCard(const ChartData& chart, double width, TeamGridHost* host) {
    return std::visit(Make{width, host}, chart);
}

QList<ChartCard*> charts(Tab tab, double width, const Snapshots& snap, const ChartInput& in,
                         TeamGridHost* host) {
    QList<ChartCard*> out;
    for (const ChartData& d : chartData(tab, snap, in))
        out.append(chartCard(d, width, host));
    return out;
}

QList<PanelSource> chartPanels(Tab tab, const Snapshots& snap, const ChartInput& in,
                               TeamGridHost* host) {
    QList<PanelSource> out;
    // Each function takes its own copy of the data, as this list is gone by the time a panel is
    // opened. The host is held as a plain pointer and must still exist then.
    for (const ChartData& d : chartData(tab, snap, in)) {
        // The card translates its title and note when made; the fold key
        // and the fold bar use them as the card shows them.
        out.append({T(chartTitle(d)), T(chartNote(d)),
                    [d, host](double width) -> QWidget* { return chartCard(d, width, host); }});
    }
    return out;
}

QList<PanelSource> topPanels(Tab tab, const Snapshots& snap, const ChartInput& charts,
                             const GridInput& grid, TeamGridHost* host) {
    QList<PanelSource> out;
    if (tab == Tab::Team) out.append(memberPanel(snap, grid, host));
    out += chartPanels(tab, snap, charts, host);
    return out;
}

} // namespace quill
