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
    explicit Gen(int scale) : repos_(60 * scale) {}
    std::mt19937 rng{20240620};
    int pick(int n) { return int(rng() % unsigned(n)); }
    QString repo() { return u"team/project-%1"_s.arg(pick(repos_)); }
    // Within the last three weeks, half of them with fractional seconds.
    QString time() {
        const QDateTime t = kNow.addSecs(-qint64(pick(21 * 86400)));
        return t.toString(pick(2) ? Qt::ISODate : Qt::ISODateWithMs);
    }
    Item item() {
        Item i;
        i.kind = kKinds[pick(int(kKinds.size()))];
        i.repo = repo();
        i.key = i.repo + u'#' + QString::number(pick(100000));
        i.who = u"member%1"_s.arg(pick(40));
        i.time = time();
        i.new_ = pick(3) == 0;
        i.quiet = pick(10) == 0;
        if (pick(4) == 0) i.dir = u"/home/u/src/"_s + i.repo;
        QList<QString> flags;
        for (const QString& f : kFlags)
            if (pick(3) == 0) flags << f;
        i.flags = flags;
        return i;
    }

private:
    int repos_;
};

// 5000 feed items (3000 unread, 1000 sent, 1000 team), 200 sessions, 2000
// commits and 100 agents, each times `scale`.
Snapshots sample(int scale) {
    Gen g(scale);
    Snapshots s;
    s.feed = Feed{};
    s.feed->sent = QList<Item>{};
    for (int i = 0; i < 3000 * scale; ++i)
        s.feed->unread.append(g.item());
    for (int i = 0; i < 1000 * scale; ++i)
        s.feed->sent->append(g.item());
    for (int i = 0; i < 1000 * scale; ++i)
        s.feed->team.append(g.item());
    s.ops = Ops{};
    for (int i = 0; i < 200 * scale; ++i) {
        Session x;
        x.pid = i;
        x.cwd = u"/home/u/src/local-%1"_s.arg(g.pick(30 * scale));
        if (g.pick(2)) x.repo = g.repo();
        x.status = g.pick(3) ? u"idle"_s : u"busy"_s;
        x.updated = double(kNow.toSecsSinceEpoch() - g.pick(86400));
        if (g.pick(2)) x.dirty = g.pick(8);
        if (g.pick(2)) x.ahead = g.pick(3);
        s.ops->sessions.append(x);
    }
    for (int i = 0; i < 2000 * scale; ++i) {
        Commit c;
        c.sha = QString::number(i, 16);
        c.dir = u"/home/u/src/x"_s;
        c.time = g.time();
        if (g.pick(8)) c.repo = g.repo();
        c.state = g.pick(3) ? u"pushed"_s : u"local"_s;
        s.ops->commits.append(c);
    }
    s.agents = AgentsFile{};
    for (int i = 0; i < 100 * scale; ++i) {
        AgentInfo a;
        a.id = QString::number(i);
        a.status = g.pick(3) ? u"busy"_s : u"ended"_s;
        if (g.pick(4)) a.repo = g.repo();
        a.week = double(g.pick(3000000));
        a.today = double(g.pick(200000));
        a.last = double(kNow.toSecsSinceEpoch() - g.pick(86400 * 7));
        s.agents->agents.append(a);
    }
    return s;
}

// The notification tab's rows as the feed builds them: project, flags and facets.
QList<RowRef> rowsOf(const Snapshots& s) {
    QList<RowRef> rows;
    for (const Item& i : s.feed->unread) {
        auto r = std::make_shared<Row>(i.key, i.repo, Leading::Letter{u"X"_s, {}}, i.kind,
                                       i.title.value_or(QString()));
        for (const QString& f : i.flags.value_or(QList<QString>()))
            r->flags.insert(f);
        r->facets.insert(u"kind"_s, i.kind);
        r->facets.insert(u"who"_s, i.who.value_or(QString()));
        rows.append(r);
    }
    for (const Item& i : *s.feed->sent) {
        auto r =
            std::make_shared<Row>(i.key, i.repo, Leading::Letter{u"X"_s, {}}, i.kind, QString());
        r->facets.insert(u"kind"_s, i.kind);
        rows.append(r);
    }
    for (const Item& i : s.feed->team) {
        auto r =
            std::make_shared<Row>(i.key, i.repo, Leading::Letter{u"X"_s, {}}, i.kind, QString());
        r->facets.insert(u"who"_s, i.who.value_or(QString()));
        rows.append(r);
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
        for (int tab = 0; tab <= 4; ++tab)
            benchmark::DoNotOptimize(summaryText(tab, s, std::nullopt, kNow));
    }
}
BENCHMARK(BM_CountsAndSummary)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Pickers(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    const QList<RowRef> rows = rowsOf(s);
    const TabState st{{{u"kind"_s, u"멘션"_s}}, u"mine"_s, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(filterCounts(0, rows, std::nullopt));
        benchmark::DoNotOptimize(pickerLooks(0, st, std::nullopt, u"me"_s));
    }
}
BENCHMARK(BM_Pickers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// All of it, as one refresh with the summary of the busiest tab.
void BM_Together(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    const QList<RowRef> rows = rowsOf(s);
    const TabState st{{}, u"mine"_s, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(projectStats(s, kNow));
        benchmark::DoNotOptimize(tabCounts(s, std::nullopt));
        benchmark::DoNotOptimize(summaryText(2, s, std::nullopt, kNow));
        benchmark::DoNotOptimize(filterCounts(0, rows, std::nullopt));
        benchmark::DoNotOptimize(pickerLooks(0, st, std::nullopt, u"me"_s));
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
