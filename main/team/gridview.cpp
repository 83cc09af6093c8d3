/*
 * Turns a GridModel into widgets. profileGrid makes the header, a ProfileTile for each tile of the
 * model and, when there are agents, a label with a second run of tiles. tileView sets up a tile's
 * picture and clicks, and place then gives it a frame and lays out its two texts. One running y
 * passes through all of this, so header, people and agents have to be laid out in that order, and
 * the grid learns its own height last. memberPanel wraps the whole build in a closure that takes
 * the width.
 */
#include "gridview.h"

#include "feed/document.h"
#include "kit/avatars.h"
#include "kit/charts.h"
#include "kit/row.h"
#include "kit/style.h"
#include "kit/view.h"
#include "team/gridhost.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The guard is tested at the click, not when the closure is made, and the raw host pointer is
// followed only after that test.
std::function<void()> guarded(TeamGridHost* host, std::function<void(TeamGridHost*)> act) {
    const HostRef guard(host);
    return [guard, host, act = std::move(act)] {
        if (guard) act(host);
    };
}

ProfileTile* tileView(const Tile& t, double tileWidth, TeamGridHost* host) {
    const bool person =
        t.kind == Tile::Kind::Me || t.kind == Tile::Kind::Member || t.kind == Tile::Kind::Invitee;
    auto* v = new ProfileTile(QRectF(0, 0, tileWidth, tileH), std::nullopt, t.symbol, t.color,
                              t.name, t.sub, t.subColor, t.dim);
    // The symbol until the picture is read, then the picture.
    if (person) {
        if (const Opt<QImage> image =
                avatarImage(avatarFile(t.login), v, [v](const QImage& i) { v->setPicture(i); }))
            v->setPicture(*image);
    }
    const QString login = t.login;
    switch (t.kind) {
    case Tile::Kind::Me:
        // The login as it is at the click.
        v->onClick = guarded(host, [](TeamGridHost* h) { h->showProfile(h->me()); });
        break;
    case Tile::Kind::Member: {
        v->onClick = guarded(host, [login](TeamGridHost* h) { h->showProfile(login); });
        // Written out because guarded returns no value: a menu has to be returned even when the
        // window is gone, and then it is empty.
        const HostRef guard(host);
        v->onMenu = [guard, host, login]() -> Menu {
            if (!guard) return {};
            return host->memberMenu(login);
        };
        break;
    }
    case Tile::Kind::Invitee:
        v->onClick = guarded(host, [login](TeamGridHost* h) { h->showProfile(login); });
        break;
    case Tile::Kind::Invite:
        v->onClick =
            guarded(host, [](TeamGridHost* h) { h->inviteForm(std::nullopt, h->project()); });
        break;
    // The record is copied into the closure, so a click does not look the agent up again; a tile
    // without a record gets no click handler.
    case Tile::Kind::Agent:
        if (t.agent)
            v->onClick =
                guarded(host, [agent = *t.agent](TeamGridHost* h) { h->showAgent(agent); });
        break;
    }
    return v;
}

} // namespace

void place(const QList<ProfileTile*>& tiles, const QList<Tile>& model, int columns, double& y,
           QWidget* container, double tileWidth) {
    // The texts start at x 52 and leave 10 points on the right: a tile of 200 gives 138, and one
    // narrower than 82 still gets 20.
    const double w = std::max(20.0, tileWidth - 52 - 10);
    const int n = std::max(1, columns);
    const QList<double> rowHeights = gridRowHeights(model, n, tileWidth);
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        ProfileTile* t = tiles[i];
        const double h = rowHeights.value(i / n, tileH);
        // y is the top of the current row and moves on by the height of the row just finished.
        // With 2 columns and 3 tiles, i = 2 adds row 0 and the gap.
        if (i > 0 && i % n == 0) y += rowHeights.value(i / n - 1, tileH) + tileGap;
        t->setParent(container);
        // Only the column goes in as the index, since y already holds the rows above, whose
        // heights can differ.
        setFrame(t, gridTileFrame(i % n, n, y, tileWidth, h));
        // The name's lines past its first push the second line down.
        const double more =
            (gridNameLines(model.value(i).name, tileWidth) - 1) * gridNameLineHeight();
        setFrame(t->nameL(), QRectF(52, 8, w, 17 + more));
        // The bottom edge stays 11 points above the tile's own, however many lines the name takes:
        // 41 in a tile of 52.
        setFrame(t->subL(), QRectF(52, 26 + more, w, h - tileH + 15 - more));
        t->show();
    }
    // The loop leaves y at the top of the last row, so that row and its gap are added here; an
    // empty run leaves y as it was.
    if (!tiles.isEmpty()) y += rowHeights.value((tiles.size() - 1) / n, tileH) + tileGap;
}

Flipped* profileGrid(double width, const GridModel& model, TeamGridHost* host) {
    auto* grid = new Flipped(QRectF(0, 0, width, 10));
    const int columns = gridColumns(width);
    const double tw = gridTileWidth(width, columns);

    Label* header =
        makeLabel(model.header, 11.5, Weight::Semibold, Tint(SysColor::SecondaryLabel), 1, grid);
    setFrame(header, QRectF(6, 2, width - 12, 15));

    double y = 24;
    QList<ProfileTile*> people;
    for (const Tile& t : model.people)
        people.append(tileView(t, tw, host));
    place(people, model.people, columns, y, grid, tw);

    if (!model.agents.isEmpty()) {
        Label* label = makeLabel(u"에이전트 "_s + QString::number(model.agents.size()), 10.5,
                                 Weight::Medium, Tint(SysColor::TertiaryLabel), 1, grid);
        setFrame(label, QRectF(6, y + 4, width - 12, 14));
        y += 22;
        QList<ProfileTile*> agents;
        for (const Tile& t : model.agents)
            agents.append(tileView(t, tw, host));
        place(agents, model.agents, columns, y, grid, tw);
    }
    // y ends one gap of 6 below the last row, so taking off 2 leaves 4 points there. One row of 52
    // from y 24 gives 82, and a height of 80.
    setFrame(grid, QRectF(0, 0, width, y - 2));
    return grid;
}

PanelSource memberPanel(const Snapshots& snap, const GridInput& in, TeamGridHost* host) {
    // The snapshots and the input are captured by copy, so a build at another width shows the same
    // data and counts the week from the same `now`.
    return {memberPanelTitle(), memberPanelNote(snap), [snap, in, host](double width) -> QWidget* {
                return profileGrid(width, gridModel(snap, in), host);
            }};
}

} // namespace quill
