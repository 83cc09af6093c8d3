#pragma once

#include "feed/docview.h"
#include "team/grid.h"
#include "widget/charts.h"

#include <QList>

// The overview's chart cards as views, and as the render's top panels.
namespace quill {

class ChartCard;
class TeamGridHost;

// One card at a width; the work card's lines open profiles through the host.
ChartCard* chartCard(const ChartData& chart, double width, TeamGridHost* host);

// The tab's cards at a width, in display order.
QList<ChartCard*> charts(Tab tab, double width, const Snapshots& snap, const ChartInput& in,
                         TeamGridHost* host);

// The tab's cards as top panels, each folding under the tab and its title
// as the card shows it (so in English under the English title); a card is
// made only while its panel is open.
QList<PanelSource> chartPanels(Tab tab, const Snapshots& snap, const ChartInput& in,
                               TeamGridHost* host);

// Everything the render shows above a tab's rows, in order: on the Team
// tab the member grid (whether or not charts are on), then the tab's charts.
QList<PanelSource> topPanels(Tab tab, const Snapshots& snap, const ChartInput& charts,
                             const GridInput& grid, TeamGridHost* host);

} // namespace quill
