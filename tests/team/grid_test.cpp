/*
 * Checks the team grid in two stages: first the functions that size tiles and turn snapshots into
 * lists of people and agents, then the widgets built from those lists. The builders at the top
 * make small feed and agent records against one fixed clock. gridModel turns them into a header
 * plus tiles, and profileGrid lays these out as child widgets whose clicks and menus go to a
 * recording host. Expected texts are the Korean source strings, so the test that switches to
 * English must switch back. The widget tests address tiles by position, people before agents.
 */
#include "events.h"
#include "foundation/app.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "gridhost_fake.h"
#include "kit/avatars.h"
#include "kit/charts.h"
#include "kit/style.h"
#include "kit/view.h"
#include "settings/settingspages.h"
#include "support.h"
#include "team/grid.h"
#include "team/gridview.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// A fixed clock keeps ages and the seven-day window the same on every run. It is in UTC, as is
// what ago() writes, so the local time zone cannot shift an item across the limit.
const QDateTime& now() {
    static const QDateTime t = QDateTime::fromString(u"2024-05-15T12:00:00Z"_s, Qt::ISODate);
    return t;
}

// Times in the feed are text, so this writes one the given seconds before now(): ago(3600) is
// 2024-05-15T11:00:00Z.
QString ago(qint64 secs) {
    return now().addSecs(-secs).toUTC().toString(Qt::ISODate);
}

const qint64 day = 86400;

// By default the item is an hour old and in o/a, so it counts as recent. Passing std::nullopt
// makes an item without a time.
Item by(const QString& who, const Opt<QString>& time = ago(3600), const QString& repo = u"o/a"_s) {
    Item i;
    // Login and time alone make the key, so repeated by(u"bob"_s) calls give equal keys; the
    // Members test still expects each of them to count.
    i.key = who + u':' + time.value_or(QString());
    i.kind = u"push"_s;
    i.repo = repo;
    i.who = who;
    i.time = time;
    return i;
}

// Leaving expired unset makes an open invitation: the counts below treat it as not expired.
Invite invite(const QString& login, const QString& repo, const Opt<bool>& expired = {}) {
    Invite v;
    v.login = login;
    v.repo = repo;
    v.expired = expired;
    return v;
}

// An unset today and 0.0 are separate inputs, though both keep an ended agent out of the grid. The
// repository defaults to o/a, so a test about folders has to pass std::nullopt itself.
AgentInfo agent(const QString& id, const QString& name, const QString& status,
                const Opt<double>& today, const Opt<QString>& repo = u"o/a"_s) {
    AgentInfo a;
    a.id = id;
    a.harness = u"claude"_s;
    a.name = name;
    a.status = status;
    a.today = today;
    a.repo = repo;
    return a;
}

// Without a project the model covers all repositories. An empty me means not signed in, which
// removes the user's tile.
GridInput input(const Opt<QString>& project = std::nullopt, const QString& me = u"me"_s) {
    GridInput in;
    in.project = project;
    in.me = me;
    in.now = now();
    return in;
}

QStringList names(const QList<Tile>& tiles) {
    QStringList out;
    for (const Tile& t : tiles)
        out << t.name;
    return out;
}

// Returns a pointer into the given list, so the list must outlive it; callers keep the GridModel
// in a local for that reason. Null means no such tile, which also serves to show that somebody was
// left out.
const Tile* find(const QList<Tile>& tiles, const QString& name) {
    for (const Tile& t : tiles)
        if (t.name == name) return &t;
    return nullptr;
}

TEST(GridLayout, ColumnsAndTiles) {
    // The second column appears at exactly 330 and the third at 600; 804 still has three. 329.9
    // shows that the width is not rounded up before it is compared.
    struct Case {
        double width;
        int columns;
    } cases[] = {{200, 1}, {329, 1}, {329.9, 1}, {330, 2}, {599, 2}, {600, 3}, {804, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(gridColumns(c.width), c.columns) << c.width;
    // Columns are 6 apart and the result is floored: (584 - 6) / 2 = 289, and (601 - 12) / 3 =
    // 196.33 becomes 196.
    EXPECT_EQ(gridTileWidth(584, 2), 289);
    EXPECT_EQ(gridTileWidth(600, 3), 196);
    EXPECT_EQ(gridTileWidth(601, 3), 196);
    EXPECT_EQ(gridTileWidth(300, 1), 300);

    // Rows fill from the left. Index 1 starts at 289 + 6 = 295, and index 2 wraps to the second
    // row at 24 + 52 + 6 = 82.
    EXPECT_EQ(gridTileFrame(0, 2, 24, 289), QRectF(0, 24, 289, 52));
    EXPECT_EQ(gridTileFrame(1, 2, 24, 289), QRectF(295, 24, 289, 52));
    EXPECT_EQ(gridTileFrame(2, 2, 24, 289), QRectF(0, 82, 289, 52));
}

// A tile's second line wraps instead of being cut; the tiles of a row
// share the tallest's height, other rows keep theirs.
TEST(GridLayout, SecondLinesWrapAndTheRunGrows) {
    // (428 - 6) / 2 gives 211. Of this, 52 lie before the text and 10 after it, which leaves 149
    // for a line.
    const double tw = gridTileWidth(428, 2);
    const QFontMetricsF fm(font(11));
    struct Case {
        const char* name;
        QString sub;
        double width;
        int lines;
    } cases[] = {
        {"fits", u"3 in 7 days · work 50%"_s, tw, 1},
        {"empty", QString(), tw, 1},
        {"an agent's", u"Claude Code · trondel-team/quill-notes · Working"_s, tw, 2},
        {"never more than three", QString(200, u'x'), tw, 3},
        {"wide enough for one", u"Claude Code · trondel-team/quill-notes · Working"_s, 600, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gridSubLines(c.sub, c.width), c.lines) << c.name;
        Tile t;
        t.sub = c.sub;
        Tile shortOne;
        shortOne.sub = u"a"_s;
        // Three tiles in two columns make two rows: t shares the first with a short tile and the
        // last stands alone. With three lines the first row is tileH plus two line heights, while
        // the second stays at tileH.
        EXPECT_EQ(gridRowHeights({shortOne, t, shortOne}, 2, c.width),
                  (QList<double>{tileH + (c.lines - 1) * gridSubLineHeight(), tileH}))
            << c.name;
    }
    // Two lines hold the whole text.
    EXPECT_GT(fm.horizontalAdvance(cases[2].sub), tw - 62);

    // A name wraps as well, and its lines add to the second line's.
    Tile agent;
    agent.name = u"quill-notes · 가상 스크롤 CI 실패 · 두 번째 세션"_s;
    agent.sub = cases[2].sub;
    // The exact count depends on the font found at run time, so just a lower bound is fixed and
    // the expected height is computed from the count.
    const int names = gridNameLines(agent.name, tw);
    EXPECT_GE(names, 2);
    EXPECT_EQ(gridNameLines(u"amy"_s, tw), 1);
    // The growth is the sum of both wraps: the extra name lines, plus one extra line because the
    // second text takes two here.
    EXPECT_EQ(gridRowHeights({agent}, 2, tw),
              QList<double>{tileH + (names - 1) * gridNameLineHeight() + gridSubLineHeight()});
}

// A login gets a tile by being listed or by recent activity with a readable time. Bots need to be
// listed, since their activity does not count.
TEST(GridModel, Members) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"quiet"_s, u"repos3"_s, u"listed[bot]"_s, u"me"_s};
    s.feed->member_repos = QMap<QString, StrMap>{
        {u"repos3"_s, {{u"o/a"_s, u"push"_s}, {u"o/b"_s, u"pull"_s}, {u"o/c"_s, u"admin"_s}}},
        {u"elsewhere"_s, {{u"o/z"_s, u"push"_s}}},
    };
    // Zed's two items and bob's three decide the order. The item from eight days ago is outside
    // the window, so quiet has a tile only because it is listed. Missing and unreadable times
    // count as no activity, so notime and badtime, listed nowhere, get no tile.
    s.feed->team = {by(u"amy"_s),
                    by(u"Zed"_s),
                    by(u"Zed"_s, ago(2 * day)),
                    by(u"bob"_s),
                    by(u"bob"_s),
                    by(u"bob"_s),
                    by(u"quiet"_s, ago(8 * day)),
                    by(u"dependabot[bot]"_s),
                    by(u"listed[bot]"_s),
                    by(u"notime"_s, std::nullopt),
                    by(u"badtime"_s, u"soon"_s),
                    by(u"me"_s)};
    s.feed->team.append(by(u"elsewhere"_s, ago(3600), u"o/z"_s));
    // An item without a login belongs to nobody and must not add a tile.
    Item anon = by(u"x"_s);
    anon.who.reset();
    s.feed->team.append(anon);

    const GridModel g = gridModel(s, input());
    // The user first; then by activity, equal counts in code-point order.
    EXPECT_EQ(names(g.people),
              (QStringList{u"me"_s, u"bob"_s, u"Zed"_s, u"amy"_s, u"elsewhere"_s, u"listed[bot]"_s,
                           u"quiet"_s, u"repos3"_s, u"팀원 초대"_s}));
    // The user's line counts the sent list, which is unset here, so the team item by me leaves it
    // at 0. A count of zero dims other members but not the user. listed[bot] has a recent item,
    // yet reads as inactive.
    struct Case {
        QString name;
        QString sub;
        bool dim;
    } cases[] = {
        {u"me"_s, u"나 · 7일 동안 0건"_s, false},
        {u"bob"_s, u"7일 동안 3건"_s, false},
        {u"Zed"_s, u"7일 동안 2건"_s, false},
        {u"quiet"_s, u"최근 활동 없음"_s, true},
        {u"repos3"_s, u"저장소 3곳 · 최근 활동 없음"_s, true},
        {u"listed[bot]"_s, u"최근 활동 없음"_s, true},
    };
    for (const Case& c : cases) {
        const Tile* t = find(g.people, c.name);
        // Ends the test before the pointer is used if the tile is missing.
        ASSERT_TRUE(t) << qPrintable(c.name);
        EXPECT_EQ(t->sub, c.sub) << qPrintable(c.name);
        EXPECT_EQ(t->dim, c.dim) << qPrintable(c.name);
        EXPECT_EQ(t->subColor, Tint(SysColor::SecondaryLabel));
        EXPECT_EQ(t->symbol, u"person.fill"_s);
    }
    EXPECT_EQ(find(g.people, u"me"_s)->color, Tint(SysColor::Blue));
    EXPECT_EQ(find(g.people, u"bob"_s)->color, Tint(SysColor::Green));
    EXPECT_EQ(find(g.people, u"bob"_s)->kind, Tile::Kind::Member);
    EXPECT_FALSE(find(g.people, u"dependabot[bot]"_s));
    // Nine tiles less the one for inviting give 8.
    EXPECT_EQ(g.header, u"구성원 8명 (나 포함)"_s);

    // With a project: members with access to it or activity in it.
    const GridModel p = gridModel(s, input(u"o/a"_s));
    // repos3 stays through its push access to o/a, without any activity. The only item of quiet is
    // in o/a but too old, and it has no access entry, so it drops out.
    EXPECT_EQ(names(p.people),
              (QStringList{u"me"_s, u"bob"_s, u"Zed"_s, u"amy"_s, u"repos3"_s, u"팀원 초대"_s}));
    const GridModel z = gridModel(s, input(u"o/z"_s));
    EXPECT_EQ(names(z.people), (QStringList{u"me"_s, u"elsewhere"_s, u"팀원 초대"_s}));
}

TEST(GridModel, UserTileCountsRecentSentItems) {
    Snapshots s;
    s.feed = Feed{};
    // The item from eight days ago is outside the window. Of the other three one is in o/b, so the
    // count is 3 over all repositories and 2 for o/a.
    s.feed->sent = QList<Item>{by(u"me"_s), by(u"me"_s, ago(6 * day)), by(u"me"_s, ago(8 * day)),
                               by(u"me"_s, ago(3600), u"o/b"_s)};
    EXPECT_EQ(gridModel(s, input()).people.first().sub, u"나 · 7일 동안 3건"_s);
    EXPECT_EQ(gridModel(s, input(u"o/a"_s)).people.first().sub, u"나 · 7일 동안 2건"_s);
    // Not signed in: no user tile, and the header does not count one.
    const GridModel out = gridModel(s, input(std::nullopt, QString()));
    EXPECT_EQ(names(out.people), QStringList{u"팀원 초대"_s});
    EXPECT_EQ(out.header, u"구성원 0명"_s);
}

TEST(GridModel, WorkSuffix) {
    // MemberWork takes the total first, then the part of it: {3, 2} is 66.67 %, cut to 66. A total
    // of 0 must give 0% and not a division by zero, while no record at all gives no suffix.
    struct Case {
        const char* name;
        Opt<MemberWork> work;
        QString suffix;
    } cases[] = {
        {"no work", std::nullopt, QString()},
        {"1 of 4", MemberWork{4, 1, {}}, u" · 업무 25%"_s},
        {"3 of 3", MemberWork{3, 3, {}}, u" · 업무 100%"_s},
        {"2 of 3 truncated", MemberWork{3, 2, {}}, u" · 업무 66%"_s},
        {"total 0", MemberWork{0, 0, {}}, u" · 업무 0%"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workSuffix(c.work), c.suffix) << c.name;

    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s};
    // Work is looked up by login and its suffix comes last, on the user's tile as well as on a
    // member's.
    s.feed->work =
        WorkInfo{{}, {{u"amy"_s, MemberWork{4, 1, {}}}, {u"me"_s, MemberWork{3, 3, {}}}}};
    const GridModel g = gridModel(s, input());
    EXPECT_EQ(find(g.people, u"amy"_s)->sub, u"최근 활동 없음 · 업무 25%"_s);
    EXPECT_EQ(find(g.people, u"me"_s)->sub, u"나 · 7일 동안 0건 · 업무 100%"_s);
}

TEST(GridModel, Invitations) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s};
    // two has one expired and one open invitation, old has two expired ones, and amy is both a
    // member and invited.
    s.feed->invites = QList<Invite>{invite(u"two"_s, u"o/a"_s, true), invite(u"amy"_s, u"o/a"_s),
                                    invite(u"two"_s, u"o/b"_s), invite(u"old"_s, u"o/a"_s, true),
                                    invite(u"old"_s, u"o/b"_s, true)};

    const GridModel g = gridModel(s, input());
    // Invitees come after the members and before the invite tile. Several invitations to one login
    // share a tile.
    EXPECT_EQ(names(g.people),
              (QStringList{u"me"_s, u"amy"_s, u"two"_s, u"old"_s, u"팀원 초대"_s}));
    const Tile* two = find(g.people, u"two"_s);
    EXPECT_EQ(two->kind, Tile::Kind::Invitee);
    // The tile counts all of the person's invitations, 1 expired + 1 open = 2, and a single open
    // one is enough for the pending text and colour. With none open, as for old, it takes the
    // expired form.
    EXPECT_EQ(two->sub, u"초대 대기 2"_s);
    EXPECT_EQ(two->subColor, Tint(SysColor::Orange));
    EXPECT_EQ(two->color, Tint(SysColor::Orange));
    EXPECT_EQ(two->symbol, u"envelope.fill"_s);
    EXPECT_TRUE(two->dim);
    const Tile* old = find(g.people, u"old"_s);
    EXPECT_EQ(old->sub, u"초대 만료 2"_s);
    EXPECT_EQ(old->subColor, Tint(SysColor::Gray));
    // The member invitee counts in the header, without a tile of its own;
    // the expired ones do not: pending as in the settings.
    EXPECT_EQ(g.header, u"구성원 2명 (나 포함) · 초대 대기 2"_s);

    // Only the project's invitations.
    const GridModel b = gridModel(s, input(u"o/b"_s));
    EXPECT_EQ(names(b.people), (QStringList{u"me"_s, u"two"_s, u"old"_s, u"팀원 초대"_s}));
    EXPECT_EQ(find(b.people, u"two"_s)->sub, u"초대 대기 1"_s);
    // amy has neither access to o/b nor activity in it, so the user is the one member left. Of the
    // two invitations there, only the one for two is open.
    EXPECT_EQ(b.header, u"구성원 1명 (나 포함) · 초대 대기 1"_s);

    // Only expired invitations: their tiles, and nothing pending in the header.
    s.feed->invites = QList<Invite>{invite(u"old"_s, u"o/a"_s, true)};
    const GridModel x = gridModel(s, input());
    EXPECT_EQ(find(x.people, u"old"_s)->sub, u"초대 만료 1"_s);
    EXPECT_EQ(x.header, u"구성원 2명 (나 포함)"_s);

    // Taken from the first model, built before the invitations were replaced above.
    const Tile& last = g.people.last();
    EXPECT_EQ(last.kind, Tile::Kind::Invite);
    EXPECT_EQ(last.symbol, u"person.badge.plus"_s);
    EXPECT_EQ(last.sub, u"내가 관리하는 저장소에"_s);
    EXPECT_EQ(last.color, Tint(SysColor::Accent));
    EXPECT_FALSE(last.dim);
}

// The demo home once showed "6 members · 2 invites pending" here and
// "5 · 1" in the settings: the same invitations must give the same pending
// number, and the member counts, taken from different lists, say which.
TEST(GridModel, DemoHomeAgreesWithTheSettings) {
    QFile f(QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/unread.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto d = decodeFeed(f.readAll());
    // These are all dereferenced further down, so a gap in the demo file has to end the test here.
    ASSERT_TRUE(d.value && d.value->members && d.value->invites && d.value->me && d.value->at);
    Snapshots s;
    s.feed = *d.value;
    GridInput in = input(std::nullopt, *s.feed->me);
    // Replaces the fixed clock with the time the file carries, so that ages are measured from the
    // demo's own moment.
    in.now = dateFromEpoch(*s.feed->at);

    SettingsInput settings;
    // The listed members leave the user out and the grid adds the user, hence 5 in the settings
    // and 6 in the header.
    settings.members = int(s.feed->members->size());
    settings.pendingInvites = pendingInviteCount(*s.feed->invites);
    QString members;
    for (const SettingItem& i : settingsPage(5, settings))
        for (const auto& [k, v] : i.pairs)
            if (k == u"구성원"_s) members = v;
    EXPECT_EQ(members, u"5명 (나 빼고) · 초대 대기 1명"_s);
    const QString header = gridModel(s, in).header;
    EXPECT_EQ(header, u"구성원 6명 (나 포함) · 초대 대기 1"_s);
    // T() is given the finished texts, numbers included, so the translation has to work on whole
    // sentences and not just on their templates.
    I18n::reset(true, std::nullopt);
    EXPECT_EQ(T(members), u"5 members besides you · 1 invite pending"_s);
    EXPECT_EQ(T(header), u"6 members, you included · 1 invite pending"_s);
    // The language is global, and the other tests expect Korean. EXPECT does not leave the
    // function, so a failed comparison above still reaches this line.
    I18n::reset(false, std::nullopt);
}

TEST(GridModel, EmptyFeed) {
    // A feed that is absent and one that is present but empty must give the same grid: the user,
    // the invite tile and no agents.
    for (const Snapshots& s : {Snapshots{}, Snapshots{Feed{}, Ops{}, AgentsFile{}, {}}}) {
        const GridModel g = gridModel(s, input());
        EXPECT_EQ(names(g.people), (QStringList{u"me"_s, u"팀원 초대"_s}));
        EXPECT_TRUE(g.agents.isEmpty());
        EXPECT_EQ(g.header, u"구성원 1명 (나 포함)"_s);
    }
}

TEST(GridModel, AgentsThatQualify) {
    QList<AgentInfo> seven;
    // Tokens run from 10 to 70, so id1 with its 10 is the one beyond the limit of six, and the
    // others come out in falling order.
    for (int i = 1; i <= 7; ++i)
        seven.append(agent(u"id"_s + QString::number(i), u"a"_s + QString::number(i), u"busy"_s,
                           double(i * 10)));
    // Agents are given in file order and ids in the order expected. Here {} leaves the tokens
    // unset: that does not exclude a busy or idle agent, but sorts it below one with 1.0, which is
    // why a comes after b and c.
    struct Case {
        const char* name;
        QList<AgentInfo> agents;
        Opt<QString> project;
        QStringList ids;
    } cases[] = {
        {"seven: the six with the most tokens today",
         seven,
         std::nullopt,
         {u"id7"_s, u"id6"_s, u"id5"_s, u"id4"_s, u"id3"_s, u"id2"_s}},
        {"ended with tokens today qualifies, without does not",
         {agent(u"e1"_s, u"x"_s, u"ended"_s, 5.0), agent(u"e2"_s, u"y"_s, u"ended"_s, 0.0),
          agent(u"e3"_s, u"z"_s, u"ended"_s, std::nullopt), agent(u"i"_s, u"w"_s, u"idle"_s, {})},
         std::nullopt,
         {u"e1"_s, u"i"_s}},
        {"equal tokens keep the file order",
         {agent(u"b"_s, u"x"_s, u"busy"_s, 1.0), agent(u"a"_s, u"y"_s, u"busy"_s, {}),
          agent(u"c"_s, u"z"_s, u"busy"_s, 1.0)},
         std::nullopt,
         {u"b"_s, u"c"_s, u"a"_s}},
        {"in the project only; without repository outside every project",
         {agent(u"in"_s, u"x"_s, u"busy"_s, {}), agent(u"out"_s, u"y"_s, u"busy"_s, {}, u"o/b"_s),
          agent(u"none"_s, u"z"_s, u"busy"_s, {}, std::nullopt)},
         u"o/a"_s,
         {u"in"_s}},
    };
    for (const Case& c : cases) {
        Snapshots s;
        s.agents = AgentsFile{};
        s.agents->agents = c.agents;
        const GridModel g = gridModel(s, input(c.project));
        QStringList ids;
        for (const Tile& t : g.agents) {
            // The agent is optional in a tile, so it is checked before its id is read.
            ASSERT_TRUE(t.agent);
            ids << t.agent->id;
        }
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(GridModel, AgentLabels) {
    // A label depends on the whole list. The part before the first separator is enough while it is
    // unique; if it is shared, the second part is added, so "api · a · b" beside "api · c" becomes
    // "api · a". Equal names are told apart by their ids.
    struct Case {
        const char* name;
        QStringList names;
        QStringList labels;
    } cases[] = {
        {"distinct leading parts", {u"api · login"_s, u"web · search"_s}, {u"api"_s, u"web"_s}},
        {"shared leading part: the full names",
         {u"api · login"_s, u"api · search"_s},
         {u"api · login"_s, u"api · search"_s}},
        {"the same name: six characters of the id",
         {u"api"_s, u"api"_s},
         {u"api · 0123ab"_s, u"api · 9876fe"_s}},
        {"only the second part is added",
         {u"api · a · b"_s, u"api · c"_s},
         {u"api · a"_s, u"api · c"_s}},
        {"a name starting with the separator is shown whole",
         {u" · x"_s, u"y"_s},
         {u" · x"_s, u"y"_s}},
    };
    // Two ids serve every case, so a case can hold at most two names. The first one is cut to
    // 0123ab.
    const QStringList ids{u"0123abcdef"_s, u"9876fedcba"_s};
    for (const Case& c : cases) {
        QList<AgentInfo> agents;
        for (qsizetype i = 0; i < c.names.size(); ++i)
            agents.append(agent(ids[i], c.names[i], u"busy"_s, {}));
        EXPECT_EQ(agentLabels(agents), c.labels) << c.name;
    }
}

TEST(GridModel, AgentTiles) {
    test::TempHome home;
    // Tokens fall from 2.5 million through 1500 and 10 to unset, so the tiles keep this order and
    // can be matched with the cases by index. The last two tie and stay in file order.
    AgentInfo busy = agent(u"1"_s, u"api · login"_s, u"busy"_s, 2.5e6, u"me/web"_s);
    AgentInfo idle = agent(u"2"_s, u"tool"_s, u"idle"_s, 1500.0, u"other/repo"_s);
    idle.harness = u"codex"_s;
    AgentInfo folder = agent(u"3"_s, u"fix"_s, u"ended"_s, 10.0, std::nullopt);
    folder.harness = u"mystery"_s;
    // Without a repository the last folder of cwd names the place. The slash at the end must not
    // produce an empty name: /src/widgets/ becomes widgets.
    folder.cwd = u"/src/widgets/"_s;
    AgentInfo same = agent(u"4"_s, u"repo"_s, u"idle"_s, {}, u"other/repo"_s);
    AgentInfo bare = agent(u"5"_s, u"bare"_s, u"idle"_s, {}, std::nullopt);
    Snapshots s;
    s.agents = AgentsFile{};
    s.agents->agents = {busy, idle, folder, same, bare};

    const GridModel g = gridModel(s, input());
    ASSERT_EQ(g.agents.size(), 5);
    // A busy agent shows its state in green in place of its tokens; the others show today's count,
    // with 1500 rounded to 2K and an unset value as 0. An unknown harness appears under its raw
    // id. The fourth tile keeps other/repo although its label is repo, because the text with the
    // owner differs from the label.
    struct Case {
        QString name;
        QString sub;
        Tint subColor;
        HarnessStyle style;
    } cases[] = {
        {u"api"_s, harnessName(u"claude"_s) + u" · web · 작업 중"_s, Tint(SysColor::Green),
         harnessStyle(u"claude"_s)},
        {u"tool"_s, harnessName(u"codex"_s) + u" · other/repo · 오늘 2K"_s,
         Tint(SysColor::SecondaryLabel), harnessStyle(u"codex"_s)},
        {u"fix"_s, u"mystery · widgets · 오늘 10"_s, Tint(SysColor::SecondaryLabel),
         harnessStyle(u"mystery"_s)},
        {u"repo"_s, harnessName(u"claude"_s) + u" · other/repo · 오늘 0"_s,
         Tint(SysColor::SecondaryLabel), harnessStyle(u"claude"_s)},
        {u"bare"_s, harnessName(u"claude"_s) + u" · 오늘 0"_s, Tint(SysColor::SecondaryLabel),
         harnessStyle(u"claude"_s)},
    };
    for (qsizetype i = 0; i < 5; ++i) {
        const Tile& t = g.agents[i];
        const Case& c = cases[i];
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.sub, c.sub) << qPrintable(c.name);
        EXPECT_EQ(t.subColor, c.subColor) << qPrintable(c.name);
        EXPECT_EQ(t.symbol, c.style.symbol);
        EXPECT_EQ(t.color, Tint(c.style.color));
        EXPECT_FALSE(t.dim);
        EXPECT_EQ(t.kind, Tile::Kind::Agent);
    }
    // The owner is left out of the user's own repositories.
    Snapshots mine;
    mine.agents = AgentsFile{};
    // Both have no tokens and so keep the file order, on which the indexes below depend.
    mine.agents->agents = {agent(u"1"_s, u"x"_s, u"idle"_s, {}, u"me/api"_s),
                           agent(u"2"_s, u"api"_s, u"idle"_s, {}, u"me/api"_s)};
    const GridModel m = gridModel(mine, input());
    EXPECT_EQ(m.agents[0].sub, harnessName(u"claude"_s) + u" · api · 오늘 0"_s);
    // The repository's short name equals the label: only harness and status.
    EXPECT_EQ(m.agents[1].sub, harnessName(u"claude"_s) + u" · 오늘 0"_s);
}

// ---- Views

class GridView : public ::testing::Test {
protected:
    // The folder must exist before a test puts pictures there, since neither QImage::save nor
    // mkfifo creates missing parents.
    void SetUp() override { QDir().mkpath(stateDir + u"/avatars"_s); }

    // Direct children come back in the order they were added, which lets the tests address tiles
    // by number.
    QList<ProfileTile*> tiles(QWidget* grid) {
        return grid->findChildren<ProfileTile*>(Qt::FindDirectChildrenOnly);
    }

    test::TempHome home;
    // Outlives the grids that use it, as those are locals of the test bodies.
    test::FakeGridHost host;
};

TEST_F(GridView, LayoutAndHeight) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s, u"bob"_s};
    s.agents = AgentsFile{};
    s.agents->agents = {agent(u"1"_s, u"x"_s, u"busy"_s, {}), agent(u"2"_s, u"y"_s, u"busy"_s, {}),
                        agent(u"3"_s, u"z"_s, u"busy"_s, {})};
    const GridModel m = gridModel(s, input());
    // A width of 584 gives two columns of 289. Two rows of people, 58 each with the gap, end at 24
    // + 116 = 140. The agents' label then sits at 144 and their tiles start at 162.
    std::unique_ptr<Flipped> grid(profileGrid(584, m, &host));
    const QList<ProfileTile*> t = tiles(grid.get());
    ASSERT_EQ(t.size(), 4 + 3);
    // People: me, amy, bob, invite in two rows of two; the agents below their label.
    EXPECT_EQ(frameOf(t[0]), QRectF(0, 24, 289, 52));
    EXPECT_EQ(frameOf(t[1]), QRectF(295, 24, 289, 52));
    EXPECT_EQ(frameOf(t[3]), QRectF(295, 82, 289, 52));
    EXPECT_EQ(frameOf(t[4]), QRectF(0, 140 + 22, 289, 52));
    EXPECT_EQ(frameOf(t[6]), QRectF(0, 162 + 58, 289, 52));
    // The text ends 10 before the right edge: 289 - 52 - 10 = 227.
    EXPECT_EQ(frameOf(t[0]->nameL()), QRectF(52, 8, 227, 17));
    EXPECT_EQ(frameOf(t[0]->subL()), QRectF(52, 26, 227, 15));
    EXPECT_EQ(grid->width(), 584);
    // This makes 276, which leaves 4 below the last tile, since that ends at 220 + 52 = 272.
    EXPECT_EQ(grid->height(), 162 + 116 - 2);

    QStringList labels;
    for (Label* l : grid->findChildren<Label*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{u"구성원 3명 (나 포함)"_s, u"에이전트 3"_s}));
    EXPECT_EQ(frameOf(grid->findChildren<Label*>(Qt::FindDirectChildrenOnly)[1]),
              QRectF(6, 144, 572, 14));

    // Without agents: no label, and the grid ends below the people.
    std::unique_ptr<Flipped> bare(profileGrid(300, gridModel(Snapshots{}, input()), &host));
    // At 300 there is a single column, so the user and the invite tile stack and again take two
    // rows, or 116.
    EXPECT_EQ(tiles(bare.get()).size(), 2);
    EXPECT_EQ(bare->findChildren<Label*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(bare->height(), 24 + 116 - 2);
}

TEST_F(GridView, ClicksGoThroughTheHost) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s};
    s.feed->invites = QList<Invite>{invite(u"newbie"_s, u"o/a"_s)};
    AgentInfo a = agent(u"42"_s, u"bot"_s, u"busy"_s, {});
    s.agents = AgentsFile{};
    s.agents->agents = {a};
    std::unique_ptr<Flipped> grid(profileGrid(600, gridModel(s, input()), &host));
    const QList<ProfileTile*> t = tiles(grid.get());
    // The order is me, amy, newbie, the invite tile and the agent; the calls expected below follow
    // it.
    ASSERT_EQ(t.size(), 5);

    // The user, the invitation tile: read what they need at the click.
    host.login = u"renamed"_s;
    host.scope = u"o/z"_s;
    // The model was built for me without a project, so renamed and o/z can only come from asking
    // the host at the click.
    for (ProfileTile* tile : t)
        test::click(tile, {20, 20});
    EXPECT_EQ(host.calls,
              (QStringList{u"showProfile renamed"_s, u"showProfile amy"_s, u"showProfile newbie"_s,
                           u"inviteForm - o/z"_s, u"showAgent 42 bot"_s}));

    // Only member tiles have a menu.
    host.calls.clear();
    for (ProfileTile* tile : t)
        if (tile->onMenu) {
            EXPECT_EQ(tile->onMenu().first().title, u"member amy"_s);
        }
    // Without this the loop would also pass if no tile had a menu at all.
    EXPECT_EQ(host.calls, QStringList{u"memberMenu amy"_s});
}

TEST_F(GridView, NothingHappensOnceTheWindowIsGone) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s};
    s.agents = AgentsFile{};
    s.agents->agents = {agent(u"42"_s, u"bot"_s, u"busy"_s, {})};
    // Separate from the fixture's host, so that it can be destroyed while the grid still lives.
    auto gone = std::make_unique<test::FakeGridHost>();
    std::unique_ptr<Flipped> grid(profileGrid(600, gridModel(s, input()), gone.get()));
    gone.reset();
    // The handlers remain set on the tiles, so they have to notice by themselves that the host is
    // gone: a click does nothing and a menu comes back empty.
    for (ProfileTile* tile : tiles(grid.get())) {
        test::click(tile, {20, 20});
        if (tile->onMenu) {
            EXPECT_TRUE(tile->onMenu().isEmpty());
        }
    }
}

TEST_F(GridView, AvatarsFromTheStateFolder) {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(stateDir + u"/avatars/amy.png"_s));
    // Characters a file name cannot hold become "_".
    ASSERT_TRUE(img.save(stateDir + u"/avatars/we_rd.png"_s));
    // A file that exists but cannot be decoded must leave the symbol in place, as must one that is
    // not a regular file.
    test::writeFile(stateDir + u"/avatars/broken.png"_s, "not an image");
    ASSERT_EQ(::mkfifo(QFile::encodeName(stateDir + u"/avatars/fifo.png"_s).constData(), 0600), 0);

    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s, u"we/rd"_s, u"broken"_s, u"fifo"_s, u"nobody"_s};
    // Opening the FIFO for reading would wait for a writer for ever.
    std::unique_ptr<Flipped> grid(profileGrid(600, gridModel(s, input()), &host));
    // A tint belongs to the symbol, so an avatar without one is showing a picture. The widgets are
    // read anew at each call, which makes pictures that arrive after the build visible here.
    auto pictured = [&] {
        QMap<QString, bool> shown;
        for (ProfileTile* t : tiles(grid.get()))
            shown[t->nameL()->text()] = !t->av()->tint().has_value();
        return shown;
    };
    // Symbols until the pictures are read off the window's thread.
    EXPECT_FALSE(pictured().value(u"amy"_s));
    ASSERT_TRUE(test::waitFor(avatarsIdle));
    // Comparing the whole map also fixes the set of names. The earlier value() call could not do
    // that, as it gives false for a missing name too.
    EXPECT_EQ(pictured(), (QMap<QString, bool>{{u"amy"_s, true},
                                               {u"we/rd"_s, true},
                                               {u"broken"_s, false},
                                               {u"fifo"_s, false},
                                               {u"nobody"_s, false},
                                               {u"me"_s, false},
                                               {u"팀원 초대"_s, false}}));

    // A changed picture shows at the next build.
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(stateDir + u"/avatars/amy.png"_s));
    // The result is ignored because the changed file is read off this thread. After the wait the
    // second call must return the blue picture; red would mean the old one was kept.
    avatarImage(stateDir + u"/avatars/amy.png"_s);
    ASSERT_TRUE(test::waitFor(avatarsIdle));
    const Opt<QImage> again = avatarImage(stateDir + u"/avatars/amy.png"_s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(GridView, MemberPanel) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->members = QList<QString>{u"amy"_s, u"bob"_s};
    // input() is a temporary that ends with this statement, while make runs later, so the panel
    // must hold what it needs from it.
    const PanelSource p = memberPanel(s, input(), &host);
    EXPECT_EQ(p.title, u"구성원"_s);
    // Counts the user along with amy and bob; the fourth tile below is the one for inviting.
    EXPECT_EQ(p.note, u"3명"_s);
    std::unique_ptr<QWidget> v(p.make(400));
    EXPECT_EQ(v->width(), 400);
    EXPECT_EQ(tiles(v.get()).size(), 4);
}

} // namespace
} // namespace quill
