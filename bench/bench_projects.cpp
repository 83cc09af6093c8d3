// What every refresh recomputes for the header and the projects tab: the
// project statistics, the tab counts with the summary line, and the filter
// picker's counts over the tab's rows. Target: under 10 ms together on a
// 5000-item feed with 200 sessions, 2000 commits and 100 agents, and linear
// in the input (the doubled input at most 2.2x the time).
#include "foundation/i18n.h"
#include "projects/counts.h"
#include "projects/pickers.h"
#include "projects/stats.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;
using namespace quill;

namespace {

const QDateTime kNow = QDateTime(QDate(2024, 6, 20), QTime(12, 0), Qt::UTC);
const QStringList kKinds = {u"리뷰 요청"_s, u"멘션"_s, u"새 댓글"_s, u"PR"_s, u"이슈"_s, u"푸시"_s};
const QStringList kFlags = {u"open"_s,      u"reply"_s, u"waiting"_s,
                            u"attention"_s, u"mine"_s,  u"new"_s};

class Gen {
public:
    explicit Gen(int scale) : repos_(60 * scale), folders_(30 * scale) {}
    std::mt19937 rng{20240620};
    int pick(int n) { return int(rng() % unsigned(n)); }
    QString repo() { return u"team/project-%1"_s.arg(pick(repos_)); }
    QString folder() { return u"/home/u/src/local-%1"_s.arg(pick(folders_)); }
    double ago(int maxSecs) { return double(kNow.toSecsSinceEpoch() - pick(maxSecs)); }
    // Within the last three weeks, half of them with fractional seconds.
    QString time() {
        const QDateTime t = kNow.addSecs(-qint64(pick(21 * 86400)));
        return t.toString(pick(2) ? Qt::ISODate : Qt::ISODateWithMs);
    }
    QJsonObject item(int n) {
        const QString r = repo();
        QJsonObject o{{u"key"_s, r + u'#' + QString::number(n)},
                      {u"kind"_s, kKinds[pick(int(kKinds.size()))]},
                      {u"repo"_s, r},
                      {u"who"_s, u"member%1"_s.arg(pick(40))},
                      {u"title"_s, u"Change %1"_s.arg(n)},
                      {u"url"_s, u"https://github.com/"_s + r + u"/pull/"_s + QString::number(n)},
                      {u"time"_s, time()},
                      {u"new"_s, pick(3) == 0},
                      {u"quiet"_s, pick(10) == 0}};
        if (pick(4) == 0) o.insert(u"dir"_s, u"/home/u/src/"_s + r);
        QJsonArray flags;
        for (const QString& f : kFlags)
            if (pick(3) == 0) flags.append(f);
        o.insert(u"flags"_s, flags);
        return o;
    }

private:
    int repos_, folders_;
};

// The state files as the collectors write them, decoded as the window does:
// 5000 feed items (3000 unread, 1000 sent, 1000 team), 200 sessions, 2000
// commits and 100 agents, each times `scale`.
Snapshots sample(int scale) {
    Gen g(scale);
    int n = 0;
    QJsonArray unread, sent, team, sessions, commits, agents;
    for (int i = 0; i < 3000 * scale; ++i)
        unread.append(g.item(n++));
    for (int i = 0; i < 1000 * scale; ++i)
        sent.append(g.item(n++));
    for (int i = 0; i < 1000 * scale; ++i)
        team.append(g.item(n++));
    for (int i = 0; i < 200 * scale; ++i) {
        QJsonObject o{{u"pid"_s, i},
                      {u"name"_s, u"session %1"_s.arg(i)},
                      {u"cwd"_s, g.folder()},
                      {u"status"_s, g.pick(3) ? u"idle"_s : u"busy"_s},
                      {u"updated"_s, g.ago(86400)}};
        if (g.pick(2)) o.insert(u"repo"_s, g.repo());
        if (g.pick(2)) o.insert(u"dirty"_s, g.pick(8));
        if (g.pick(2)) o.insert(u"ahead"_s, g.pick(3));
        sessions.append(o);
    }
    for (int i = 0; i < 2000 * scale; ++i) {
        QJsonObject o{{u"sha"_s, QString::number(i, 16)},
                      {u"msg"_s, u"Commit %1"_s.arg(i)},
                      {u"dir"_s, g.folder()},
                      {u"time"_s, g.time()},
                      {u"state"_s, g.pick(3) ? u"pushed"_s : u"local"_s}};
        if (g.pick(8)) o.insert(u"repo"_s, g.repo());
        commits.append(o);
    }
    for (int i = 0; i < 100 * scale; ++i) {
        QJsonObject o{
            {u"id"_s, QString::number(i)},        {u"harness"_s, u"claude"_s},
            {u"name"_s, u"agent %1"_s.arg(i)},    {u"status"_s, g.pick(3) ? u"busy"_s : u"ended"_s},
            {u"week"_s, double(g.pick(3000000))}, {u"today"_s, double(g.pick(200000))},
            {u"last"_s, g.ago(7 * 86400)}};
        if (g.pick(4)) o.insert(u"repo"_s, g.repo());
        agents.append(o);
    }
    auto bytes = [](const QJsonObject& o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    Snapshots s;
    s.feed = decodeFeed(bytes({{u"unread"_s, unread}, {u"sent"_s, sent}, {u"team"_s, team}})).value;
    s.ops = decodeOps(bytes({{u"sessions"_s, sessions}, {u"commits"_s, commits}})).value;
    s.agents = decodeAgents(bytes({{u"agents"_s, agents}})).value;
    if (!s.feed || !s.ops || !s.agents) qFatal("sample state files do not decode");
    return s;
}

// A tab of one row per feed item, as the feed builds them: the project,
// the flags and two facets.
QList<RowRef> rowsOf(const Snapshots& s) {
    QList<RowRef> rows;
    for (const QList<Item>* list : {&s.feed->unread, &*s.feed->sent, &s.feed->team}) {
        for (const Item& i : *list) {
            auto r = std::make_shared<Row>(i.key, i.repo, Leading::Letter{u"X"_s, {}}, i.kind,
                                           i.title.value_or(QString()));
            for (const QString& f : i.flags.value_or(QList<QString>()))
                r->flags.insert(f);
            r->facets.insert(u"kind"_s, i.kind);
            r->facets.insert(u"who"_s, i.who.value_or(QString()));
            rows.append(r);
        }
    }
    return rows;
}

void BM_ProjectStats(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(projectStats(s, kNow));
}
BENCHMARK(BM_ProjectStats)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The tab counts and the summary line of every tab but the projects tab
// (whose line is the statistics above).
void BM_CountsAndSummary(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tabCounts(s, std::nullopt));
        for (const Tab tab : {Tab::Inbox, Tab::Sent, Tab::Team, Tab::Agents, Tab::Commits})
            benchmark::DoNotOptimize(summaryText(tab, s, std::nullopt, kNow));
    }
}
BENCHMARK(BM_CountsAndSummary)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Pickers(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    const QList<RowRef> rows = rowsOf(s);
    const TabState st{{{u"kind"_s, u"멘션"_s}}, u"mine"_s, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(filterCounts(Tab::Inbox, rows, std::nullopt));
        benchmark::DoNotOptimize(pickerLooks(Tab::Inbox, st, std::nullopt, u"me"_s));
    }
}
BENCHMARK(BM_Pickers)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// All of it, as one refresh with the summary of the busiest tab.
void BM_Together(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    const QList<RowRef> rows = rowsOf(s);
    const TabState st{{}, u"mine"_s, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(projectStats(s, kNow));
        benchmark::DoNotOptimize(tabCounts(s, std::nullopt));
        benchmark::DoNotOptimize(summaryText(Tab::Team, s, std::nullopt, kNow));
        benchmark::DoNotOptimize(filterCounts(Tab::Inbox, rows, std::nullopt));
        benchmark::DoNotOptimize(pickerLooks(Tab::Inbox, st, std::nullopt, u"me"_s));
    }
}
BENCHMARK(BM_Together)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    I18n::reset(false, std::nullopt);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
