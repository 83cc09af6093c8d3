// What a render of tabs 1 to 5 recomputes above the rows: the chart data of
// the tab, and on the Team tab the tile models of the member grid. Target:
// under 5 ms per tab on a 5000-item feed with 2000 commits and 100 agents,
// and linear in the input (the doubled input at most 2.2x the time).
#include "foundation/i18n.h"
#include "team/grid.h"
#include "widget/charts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;
using namespace quill;

namespace {

// Times how long chartData and gridModel take on synthetic snapshots. A seeded generator writes
// feed, commit and agent records as JSON, sample() passes them through the decoders, and each
// benchmark builds its sample before the timed loop, so only the model building is measured. kNow
// is used both for the generated times and for the inputs, which keeps the records at the same age
// on every run. Runs at scale 1 and 2 show how the time grows with the input.
const QDateTime kNow = QDateTime(QDate(2024, 6, 20), QTime(12, 0), Qt::UTC);
const QStringList kKinds = {u"리뷰"_s, u"댓글"_s, u"PR"_s, u"이슈"_s, u"push"_s};
const QStringList kFlags = {u"open"_s, u"reply"_s, u"waiting"_s, u"attention"_s};
const QStringList kHarnesses = {u"claude"_s, u"codex"_s, u"gemini"_s, u"copilot"_s};

class Gen {
public:
    // The pools grow with the input, so the load per project stays level: 5000 items over 60
    // projects and 10000 over 120 both give about 83 items each.
    explicit Gen(int scale) : repos_(60 * scale), people_(40 * scale) {}
    // The fixed seed makes the data repeatable. An added or moved draw shifts the values after it,
    // so timings from before and after such a change are not for the same data.
    std::mt19937 rng{20240620};
    // Gives 0 to n - 1. n must be positive, because the remainder by zero is undefined.
    int pick(int n) { return int(rng() % unsigned(n)); }
    QString repo() { return u"team/project-%1"_s.arg(pick(repos_)); }
    QString login() { return u"member%1"_s.arg(pick(people_)); }
    // Within the last two weeks, half of them with fractional seconds.
    QString time() {
        // The offset is 0 to 1209599 seconds, so no time lies after kNow and none is a full
        // fourteen days old.
        const QDateTime t = kNow.addSecs(-qint64(pick(14 * 86400)));
        return t.toString(pick(2) ? Qt::ISODate : Qt::ISODateWithMs);
    }
    QJsonObject item(int n) {
        QJsonArray flags;
        // Each flag is drawn on its own, so an item has zero to four different flags, and about
        // one in five (16 of 81) has none.
        for (const QString& f : kFlags)
            if (pick(3) == 0) flags.append(f);
        return {{u"key"_s, QString::number(n)},
                {u"kind"_s, kKinds[pick(int(kKinds.size()))]},
                {u"repo"_s, repo()},
                {u"who"_s, pick(20) ? login() : u"ci[bot]"_s},
                {u"url"_s, u"https://github.com/x"_s},
                {u"time"_s, time()},
                {u"flags"_s, flags}};
    }
    int people() const { return people_; }

private:
    int repos_, people_;
};

// 3000 unread, 1000 sent and 1000 team items, 2000 commits, 100 agents, 40
// members with work and invitations; each times `scale`.
Snapshots sample(int scale) {
    Gen g(scale);
    int n = 0;
    QJsonArray unread, sent, team, commits, agents, members, invites;
    QJsonObject memberRepos, people;
    for (int i = 0; i < 3000 * scale; ++i)
        unread.append(g.item(n++));
    for (int i = 0; i < 1000 * scale; ++i)
        sent.append(g.item(n++));
    for (int i = 0; i < 1000 * scale; ++i)
        team.append(g.item(n++));
    // Members get the same names that login() draws from, so the feed items and the member list
    // refer to the same people.
    for (int i = 0; i < g.people(); ++i) {
        const QString login = u"member%1"_s.arg(i);
        members.append(login);
        // Both draws can hit the same project. The object then keeps a single entry, so a member
        // has one or two projects.
        memberRepos.insert(login, QJsonObject{{g.repo(), u"push"_s}, {g.repo(), u"pull"_s}});
        QJsonArray items;
        for (int k = 0; k < 5; ++k)
            items.append(QJsonObject{{u"repo"_s, g.repo()},
                                     {u"n"_s, k},
                                     {u"title"_s, u"t"_s},
                                     {u"url"_s, u"u"_s},
                                     {u"state"_s, g.pick(2) ? u"open"_s : u"closed"_s}});
        people.insert(login, QJsonObject{{u"total"_s, 5}, {u"done"_s, 2}, {u"items"_s, items}});
        // Guest numbers are drawn, not counted up, so one guest can hold several invitations. The
        // id stays unique.
        invites.append(QJsonObject{{u"id"_s, i},
                                   {u"login"_s, u"guest%1"_s.arg(g.pick(g.people()))},
                                   {u"repo"_s, g.repo()},
                                   {u"expired"_s, g.pick(4) == 0}});
    }
    for (int i = 0; i < 2000 * scale; ++i) {
        QJsonObject o{{u"sha"_s, QString::number(i, 16)},
                      {u"msg"_s, u"c"_s},
                      {u"dir"_s, u"/src/x"_s},
                      {u"time"_s, g.time()},
                      {u"state"_s, g.pick(3) ? u"pushed"_s : u"local"_s}};
        // About one commit in eight has no repo and can be placed only by its dir.
        if (g.pick(8)) o.insert(u"repo"_s, g.repo());
        commits.append(o);
    }
    for (int i = 0; i < 100 * scale; ++i) {
        QJsonArray d7;
        for (int k = 0; k < 7; ++k)
            d7.append(double(g.pick(400000)));
        // The names have 30 variants for 100 or more agents, so names repeat and only the id tells
        // two agents apart.
        QJsonObject o{{u"id"_s, QString::number(i)},
                      {u"harness"_s, kHarnesses[g.pick(int(kHarnesses.size()))]},
                      {u"name"_s, u"agent %1 · task"_s.arg(g.pick(30))},
                      {u"status"_s, g.pick(3) ? u"busy"_s : u"ended"_s},
                      {u"week"_s, double(g.pick(3000000))},
                      {u"today"_s, double(g.pick(200000))},
                      {u"d7"_s, d7}};
        if (g.pick(4)) o.insert(u"repo"_s, g.repo());
        agents.append(o);
    }
    auto bytes = [](const QJsonObject& o) {
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    Snapshots s;
    s.feed = decodeFeed(bytes({{u"me"_s, u"member0"_s},
                               {u"unread"_s, unread},
                               {u"sent"_s, sent},
                               {u"team"_s, team},
                               {u"members"_s, members},
                               {u"member_repos"_s, memberRepos},
                               {u"invites"_s, invites},
                               {u"work"_s, QJsonObject{{u"people"_s, people}}}}))
                 .value;
    s.ops = decodeOps(bytes({{u"sessions"_s, QJsonArray()}, {u"commits"_s, commits}})).value;
    s.agents = decodeAgents(bytes({{u"agents"_s, agents}})).value;
    // Stops the run at once, since timing empty snapshots would give fast but meaningless numbers.
    if (!s.feed || !s.ops || !s.agents) qFatal("sample state files do not decode");
    return s;
}

// The user matches the feed's own "me", and the fixed UTC zone keeps day boundaries independent of
// the machine.
ChartInput chartInput(const Opt<QString>& project = std::nullopt) {
    ChartInput in;
    in.project = project;
    in.me = u"member0"_s;
    in.now = kNow;
    in.tz = QTimeZone::utc();
    return in;
}

void BM_Charts(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(1)));
    const Tab tab = tabAt(state.range(0)).value();
    const ChartInput in = chartInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(chartData(tab, s, in));
}
// Five tabs at two scales make ten runs. Compare the two scales of one tab to read its growth.
BENCHMARK(BM_Charts)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1, 2}})
    ->ArgNames({"tab", "scale"})
    ->Unit(benchmark::kMillisecond);

// A project window narrows everything but tab 5.
void BM_ChartsInProject(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    // This project is in the pool at both scales and gets about as many feed items at each, so a
    // longer time at scale 2 comes mostly from passing over other projects' records.
    const ChartInput in = chartInput(u"team/project-3"_s);
    // One iteration covers five tabs, so the reported time is their sum.
    for (auto _ : state)
        for (const Tab tab : {Tab::Sent, Tab::Team, Tab::Agents, Tab::Commits, Tab::Projects})
            benchmark::DoNotOptimize(chartData(tab, s, in));
}
BENCHMARK(BM_ChartsInProject)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GridModel(benchmark::State& state) {
    const Snapshots s = sample(int(state.range(0)));
    GridInput in;
    in.me = u"member0"_s;
    in.now = kNow;
    for (auto _ : state)
        benchmark::DoNotOptimize(gridModel(s, in));
}
BENCHMARK(BM_GridModel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

// The stock benchmark main is not used because the application object and the translation state
// must be set up before any benchmark runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    I18n::reset(false, std::nullopt);
    benchmark::Initialize(&argc, argv);
    // This check has to follow Initialize, which removes the flags it knows from argv; what is
    // left is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
