/*
 * Builds the content and geometry of the team grid. gridModel turns the snapshots into people
 * tiles, in the order user, members, invitees and the invite button, then into agent tiles and a
 * header line. The layout functions work separately from it: gridColumns and gridTileWidth divide
 * the width, and gridRowHeights measures the wrapped text to see how tall each row must be.
 * Nothing here keeps state between calls.
 */
#include "grid.h"

#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/style.h"
#include "projects/matching.h"
#include "settings/settingspages.h"
#include "team/work.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Joins the parts of a subtitle and also splits agent names in agentLabels, so changing it changes
// how those names are read.
const QString dot = u" · "_s;

// Code-point order: UTF-16 order differs only where a surrogate meets U+E000..U+FFFF.
bool codePointLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        // Moves surrogates above the rest of the range: U+E000..U+FFFF drops to 0xD800..0xF7FF and
        // surrogates rise to 0xF800..0xFFFF. U+FF5E becomes 0xF75E and the lead 0xD83D of an emoji
        // 0xF83D, so the emoji sorts last, as its code point demands.
        auto rank = [](char16_t c) {
            if (c >= 0xE000) return int(c) - 0x800;
            if (c >= 0xD800) return int(c) + 0x2000;
            return int(c);
        };
        return rank(x) < rank(y);
    }
    return a.size() < b.size();
}

bool hasProject(const Opt<QMap<QString, StrMap>>& memberRepos, const QString& login,
                const QString& project) {
    if (!memberRepos) return false;
    const auto it = memberRepos->constFind(login);
    if (it == memberRepos->constEnd()) return false;
    // The exact key is tried first; only when it is missing are the names compared one by one with
    // sameText.
    if (it->contains(project)) return true;
    const QStringList repos = it->keys();
    return std::any_of(repos.cbegin(), repos.cend(),
                       [&](const QString& r) { return sameText(r, project); });
}

qsizetype repoCount(const Opt<QMap<QString, StrMap>>& memberRepos, const QString& login) {
    if (!memberRepos) return 0;
    return memberRepos->value(login).size();
}

Tile agentTile(const AgentInfo& a, const QString& label, const QString& me) {
    const HarnessStyle style = harnessStyle(a.harness);
    // The repository comes first, then the last part of the working directory. It is left out
    // below when empty or equal to the label, so the tile does not say the same thing twice.
    QString repo = a.repo ? shortRepo(*a.repo, me) : a.cwd ? lastComponent(*a.cwd) : QString();
    const bool busy = a.status == u"busy"_s;
    QStringList sub{harnessName(a.harness)};
    if (!repo.isEmpty() && repo != label) sub.append(repo);
    sub.append(busy ? u"작업 중"_s : u"오늘 "_s + fmtTok(a.today.value_or(0)));
    Tile t;
    t.kind = Tile::Kind::Agent;
    t.agent = a;
    t.symbol = style.symbol;
    t.color = Tint(style.color);
    t.name = label;
    t.sub = sub.join(dot);
    t.subColor = busy ? Tint(SysColor::Green) : Tint(SysColor::SecondaryLabel);
    return t;
}

} // namespace

// Unknown work adds nothing to the subtitle, while known work with a total below 1 shows 0% and
// avoids dividing by zero. 3 done of 4 gives 75%.
QString workSuffix(const Opt<MemberWork>& work) {
    if (!work) return {};
    const qint64 pct = work->total < 1 ? 0 : satInt(double(work->done) * 100 / double(work->total));
    return u" · 업무 "_s + QString::number(pct) + u'%';
}

// The label is the part of the name before the first dot. When several agents share it, the second
// part is added, or the first six graphemes of the id if there is none: "web · api" and "web · ui"
// keep both parts, a lone "web · api" becomes "web". The result has one label per agent, in the
// same order.
QStringList agentLabels(const QList<AgentInfo>& agents) {
    QStringList leads;
    for (const AgentInfo& a : agents)
        leads.append(a.name.section(dot, 0, 0));
    QStringList out;
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const AgentInfo& a = agents[i];
        QString label = leads[i].isEmpty() ? a.name : leads[i];
        if (leads.count(label) >= 2) {
            const QStringList parts = a.name.split(dot);
            label += dot + (parts.size() >= 2 ? parts[1] : graphemeLeft(a.id, 6));
        }
        out.append(label);
    }
    return out;
}

// Ended agents stay only if they have usage today. The stable sort keeps agents with equal usage
// in the order they were given, so tiles do not swap places without cause.
QList<AgentInfo> gridAgents(const QList<AgentInfo>& agents) {
    auto today = [](const AgentInfo& a) { return finiteOr0(a.today.value_or(0)); };
    QList<AgentInfo> out;
    for (const AgentInfo& a : agents)
        if (a.status != u"ended"_s || today(a) > 0) out.append(a);
    std::stable_sort(out.begin(), out.end(),
                     [&](const AgentInfo& a, const AgentInfo& b) { return today(a) > today(b); });
    // Six, whatever the width.
    if (out.size() > 6) out.resize(6);
    return out;
}

GridModel gridModel(const Snapshots& snap, const GridInput& in) {
    const Opt<Feed>& feed = snap.feed;
    const Opt<QString>& P = in.project;
    // 604800 seconds are seven days. Items must be strictly later than this, and an item whose
    // time is missing or cannot be parsed does not count as recent.
    const QDateTime cutoff = in.now.addSecs(-604800);
    auto recent = [&](const Opt<QString>& time) {
        const Opt<QDateTime> d = parseDate(time);
        return d && *d > cutoff;
    };

    // Counts recent items per login within the project, leaving out bot accounts. These counts
    // decide who appears below, the order and the dimming.
    QHash<QString, qint64> activity;
    if (feed)
        for (const Item& i : inProject(feed->team, P))
            if (recent(i.time) && i.who && !i.who->endsWith(u"[bot]"_s)) activity[*i.who] += 1;

    GridModel g;
    if (!in.me.isEmpty()) {
        qint64 n = 0;
        if (feed && feed->sent)
            for (const Item& i : inProject(*feed->sent, P))
                n += recent(i.time) ? 1 : 0;
        Tile t;
        t.kind = Tile::Kind::Me;
        t.login = in.me;
        t.symbol = u"person.fill"_s;
        t.color = Tint(SysColor::Blue);
        t.name = in.me;
        t.sub =
            u"나 · 7일 동안 "_s + QString::number(n) + u"건"_s + workSuffix(workOf(feed, in.me, P));
        g.people.append(t);
    }

    QSet<QString> people;
    // Starts from the member list and adds whoever was active, so someone outside the list still
    // gets a tile. The user is taken out because their tile is already first.
    if (feed && feed->members) people = QSet<QString>(feed->members->begin(), feed->members->end());
    for (auto it = activity.cbegin(); it != activity.cend(); ++it)
        people.insert(it.key());
    people.remove(in.me);
    QStringList members;
    for (const QString& login : people)
        if (!P || activity.value(login) > 0 || (feed && hasProject(feed->member_repos, login, *P)))
            members.append(login);
    // The login breaks ties, which makes the order complete; the set these names come from has no
    // fixed order and would otherwise shuffle equal members between calls.
    std::sort(members.begin(), members.end(), [&](const QString& a, const QString& b) {
        const qint64 x = activity.value(a), y = activity.value(b);
        if (x != y) return x > y;
        return codePointLess(a, b);
    });
    for (const QString& login : members) {
        const qint64 n = activity.value(login);
        const qsizetype repos = feed ? repoCount(feed->member_repos, login) : 0;
        Tile t;
        t.kind = Tile::Kind::Member;
        t.login = login;
        t.symbol = u"person.fill"_s;
        t.color = Tint(SysColor::Green);
        t.name = login;
        if (n > 0)
            t.sub = u"7일 동안 "_s + QString::number(n) + u"건"_s;
        else if (repos != 0)
            t.sub = u"저장소 "_s + QString::number(repos) + u"곳 · 최근 활동 없음"_s;
        else
            t.sub = u"최근 활동 없음"_s;
        t.sub += workSuffix(workOf(feed, login, P));
        t.dim = n == 0;
        g.people.append(t);
    }

    QList<Invite> invites;
    if (feed && feed->invites)
        for (const Invite& v : *feed->invites)
            if (!P || sameText(v.repo, *P)) invites.append(v);
    const QSet<QString> memberSet(members.begin(), members.end());
    QSet<QString> invited;
    for (const Invite& v : invites) {
        const bool seen = invited.contains(v.login);
        invited.insert(v.login);
        // Members are counted in the header but have a tile already.
        if (seen || memberSet.contains(v.login)) continue;
        qint64 n = 0;
        bool pending = false;
        // Gathers the person's invitations into one tile, placed where their first one stands. A
        // single open invitation makes the whole tile pending: one open and one expired read "초대
        // 대기 2".
        for (const Invite& w : invites) {
            if (w.login != v.login) continue;
            ++n;
            pending = pending || !w.expired.value_or(false);
        }
        Tile t;
        t.kind = Tile::Kind::Invitee;
        t.login = v.login;
        t.symbol = u"envelope.fill"_s;
        t.color = Tint(SysColor::Orange);
        t.name = v.login;
        t.sub = (pending ? u"초대 대기 "_s : u"초대 만료 "_s) + QString::number(n);
        t.subColor = Tint(pending ? SysColor::Orange : SysColor::Gray);
        t.dim = true;
        g.people.append(t);
    }

    Tile invite;
    invite.kind = Tile::Kind::Invite;
    invite.symbol = u"person.badge.plus"_s;
    invite.color = in.accent;
    invite.name = u"팀원 초대"_s;
    invite.sub = u"내가 관리하는 저장소에"_s;
    g.people.append(invite);

    // The tiles shown, me included; the settings count the member list
    // alone, so each says what it counts.
    g.header = u"구성원 "_s + QString::number(members.size() + (in.me.isEmpty() ? 0 : 1)) + u"명"_s;
    if (!in.me.isEmpty()) g.header += u" (나 포함)"_s;
    // Pending means not expired, as in the settings: the same list, the same number.
    if (const int pending = pendingInviteCount(invites))
        g.header += u" · 초대 대기 "_s + QString::number(pending);

    if (snap.agents) {
        const QList<AgentInfo> shown = gridAgents(inProject(snap.agents->agents, P));
        // Labels are made after filtering and cutting to six, so a name is lengthened only when it
        // clashes with another tile on show. Both lists share their indexes.
        const QStringList labels = agentLabels(shown);
        for (qsizetype i = 0; i < shown.size(); ++i)
            g.agents.append(agentTile(shown[i], labels[i], in.me));
    }
    return g;
}

int gridColumns(double width) {
    if (width >= 600) return 3;
    if (width >= 330) return 2;
    return 1;
}

// Takes the gaps between columns off first, two of them for three columns, and rounds down so that
// the row never exceeds the width. `columns` must be at least 1.
double gridTileWidth(double width, int columns) {
    return std::floor((width - tileGap * (columns - 1)) / columns);
}

// Fills row by row: with three columns, tile 4 lands in column 1 of row 1, counting from 0. Rows
// are spaced as if all had `tileHeight`, so the differing heights from gridRowHeights play no part
// here.
QRectF gridTileFrame(qsizetype i, int columns, double y, double tileWidth, double tileHeight) {
    const qsizetype col = i % columns, row = i / columns;
    return QRectF(double(col) * (tileWidth + tileGap), y + double(row) * (tileHeight + tileGap),
                  tileWidth, tileHeight);
}

namespace {

// Used both for counting a name's lines and for their height; the two must agree or the rows would
// be sized wrongly.
QFont nameFont() {
    return font(12.5, Weight::Semibold);
}

QFont subFont() {
    return font(11);
}

// The lines `text` takes at the tile's text width, as a label wraps it.
int tileLines(const QString& text, const QFont& f, double tileWidth) {
    // 62 points of the tile are not available to text, so a tile of 200 leaves 138. The floor of
    // 20 keeps the wrapping width positive on very narrow tiles.
    const double w = std::max(20.0, tileWidth - 52 - 10);
    QTextLayout layout(T(text), f);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    int lines = 0;
    layout.beginLayout();
    // Counting stops at three lines, so longer text does not make a tile grow further.
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 3;
         line = layout.createLine()) {
        line.setLineWidth(w);
        ++lines;
    }
    layout.endLayout();
    // Empty text still takes one line, which keeps the "lines - 1" in gridRowHeights from going
    // negative.
    return std::max(1, lines);
}

} // namespace

double gridNameLineHeight() {
    return std::ceil(QFontMetricsF(nameFont()).height());
}

double gridSubLineHeight() {
    return std::ceil(QFontMetricsF(subFont()).height());
}

int gridNameLines(const QString& name, double tileWidth) {
    return tileLines(name, nameFont(), tileWidth);
}

int gridSubLines(const QString& sub, double tileWidth) {
    return tileLines(sub, subFont(), tileWidth);
}

QList<double> gridRowHeights(const QList<Tile>& tiles, int columns, double tileWidth) {
    QList<double> out;
    // At least one column, since a step of 0 would leave the loop below running forever.
    const int n = std::max(1, columns);
    const double nameH = gridNameLineHeight(), subH = gridSubLineHeight();
    for (qsizetype i = 0; i < tiles.size(); i += n) {
        // tileH already covers one line of name and one of subtitle, so only further lines add
        // height. A name of two lines over a subtitle of three needs tileH + nameH + 2 * subH, and
        // the tallest tile sets the height of its row.
        double h = tileH;
        for (qsizetype j = i; j < std::min(tiles.size(), i + n); ++j)
            h = std::max(h, tileH + (gridNameLines(tiles[j].name, tileWidth) - 1) * nameH +
                                (gridSubLines(tiles[j].sub, tileWidth) - 1) * subH);
        out.append(h);
    }
    return out;
}

} // namespace quill
