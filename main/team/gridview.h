#pragma once

#include "feed/docview.h"
#include "team/grid.h"

#include <QList>

class QWidget;

// The Team tab's grid as views: profile tiles under a header, the agents
// under their own label.
namespace quill {

class Flipped;
class ProfileTile;
class TeamGridHost;

// Places the tiles made from `model` in rows of `columns`, each row as
// high as its tallest tile's lines need, from the offset y and moves y
// below them; each tile's two texts get the text width of its width.
void place(const QList<ProfileTile*>& tiles, const QList<Tile>& model, int columns, double& y,
           QWidget* container, double tileWidth);

// The grid at a width; its height fits the tiles.
Flipped* profileGrid(double width, const GridModel& model, TeamGridHost* host);

// The grid as the Team tab's top panel "구성원"; built only while open.
PanelSource memberPanel(const Snapshots& snap, const GridInput& in, TeamGridHost* host);

} // namespace quill
