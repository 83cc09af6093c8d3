#pragma once

#include "foundation/snapshots.h"
#include "kit/style.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The Team tab's grid of tiles: the user, the members with their week of
// activity, pending invitations, a tile that starts one, and the agents at
// work, worked out from the snapshots alone.
namespace quill {

struct GridInput {
    // The window's scope: its own project, else the chosen one.
    Opt<QString> project{};
    // The signed-in login; empty until a feed named the user.
    QString me{};
    // A week back from here counts as recent.
    QDateTime now{};
    // The chosen accent colour, for the tile that starts an invitation.
    Tint accent = Tint(SysColor::Accent);
};

struct Tile {
    enum class Kind { Me, Member, Invitee, Invite, Agent };
    Kind kind = Kind::Member;
    // The person of a user, member or invitee tile, whose avatar it shows.
    QString login{};
    // An agent tile's record as it was when the grid was made.
    Opt<AgentInfo> agent{};
    QString symbol{};
    Tint color{};
    QString name{};
    QString sub{};
    Tint subColor = Tint(SysColor::SecondaryLabel);
    bool dim = false;
    bool operator==(const Tile&) const = default;
};

struct GridModel {
    // "구성원 N명", with " · 초대 대기 K" while invitations are pending.
    QString header{};
    // The user, the members, the invitees, then the invitation tile.
    QList<Tile> people{};
    QList<Tile> agents{};
    bool operator==(const GridModel&) const = default;
};

GridModel gridModel(const Snapshots& snap, const GridInput& in);

// " · 업무 25%": the share of the person's work done, truncated; nothing
// without work.
QString workSuffix(const Opt<MemberWork>& work);

// Labels for agents shown together: the part of the name before " · ";
// where two share it, the name's second part or the id's first six
// characters tell them apart.
QStringList agentLabels(const QList<AgentInfo>& agents);

// The agents that get tiles: running, or used tokens today; the most tokens
// today first, at most six.
QList<AgentInfo> gridAgents(const QList<AgentInfo>& agents);

// Layout: 3 columns from 600 points, 2 from 330, else 1.
constexpr double tileGap = 6;
constexpr double tileH = 52;
int gridColumns(double width);
double gridTileWidth(double width, int columns);
// Tile i of a run placed from the offset y.
QRectF gridTileFrame(qsizetype i, int columns, double y, double tileWidth,
                     double tileHeight = tileH);
// The lines a tile's name and its second line take at `tileWidth`: each
// wraps rather than being cut, up to three.
int gridNameLines(const QString& name, double tileWidth);
int gridSubLines(const QString& sub, double tileWidth);
// The height of each row of a run of tiles in `columns`: the tiles of a
// row share the tallest's, a tile one line more for each line its name
// and its second line need past their first.
QList<double> gridRowHeights(const QList<Tile>& tiles, int columns, double tileWidth);
// The name's and the second line's line heights.
double gridNameLineHeight();
double gridSubLineHeight();

} // namespace quill
