// The Team tab's look-ups on a growing team: at scale s, 100 s people and
// 1000 s repositories the user administers; every member works in 20 of
// them, one member in half of all. The input grows as s, so a linear or
// n log n look-up takes about twice the time at each doubling (the fitted
// complexity is printed after each family).
#include "foundation/i18n.h"
#include "team/access.h"
#include "team/assign.h"
#include "team/profile.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace quill;

namespace {

const QString kMe = u"lead"_s;
const QString kBusy = u"member0"_s;

QString repoName(int i) {
    return u"team/repo-%1"_s.arg(i);
}

Opt<Feed> teamFeed(int scale) {
    const int people = 100 * scale, repos = 1000 * scale;
    Feed f;
    f.me = kMe;
    QList<QString> admin, members;
    for (int i = 0; i < repos; ++i)
        admin.append(repoName(i));
    QMap<QString, StrMap> memberRepos;
    for (int p = 0; p < people; ++p) {
        const QString login = u"member%1"_s.arg(p);
        members.append(login);
        StrMap mine;
        if (login == kBusy) {
            for (int i = 0; i < repos; i += 2)
                mine.insert(repoName(i), u"push"_s);
        } else {
            for (int k = 0; k < 20; ++k)
                mine.insert(repoName((p * 37 + k * 101) % repos), k % 3 ? u"push"_s : u"pull"_s);
        }
        memberRepos.insert(login, mine);
    }
    f.admin_repos = admin;
    f.members = members;
    f.member_repos = memberRepos;
    return f;
}

// The input's size: people, the administered repositories and every
// membership.
qint64 inputSize(int scale) {
    return 100 * scale + 1000 * scale + (100 * scale - 1) * 20 + 500 * scale;
}

void BM_AssignCandidates(benchmark::State& state) {
    const int scale = int(state.range(0));
    const Opt<Feed> feed = teamFeed(scale);
    const QString repo = repoName(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(assignCandidates(feed, kMe, repo));
    state.SetComplexityN(inputSize(scale));
}
BENCHMARK(BM_AssignCandidates)->RangeMultiplier(2)->Range(1, 8)->Complexity();

void BM_AssignStart(benchmark::State& state) {
    const int scale = int(state.range(0));
    const Opt<Feed> feed = teamFeed(scale);
    // The user's own start lists every repository anyone shares.
    const Opt<QString> who = state.range(1) ? Opt<QString>(kMe) : Opt<QString>(kBusy);
    const Opt<QString> repo = repoName(8), project = repoName(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(assignStart(feed, kMe, who, repo, project));
    state.SetComplexityN(inputSize(scale));
}
BENCHMARK(BM_AssignStart)
    ->ArgsProduct({{1, 2, 4, 8}, {0}})
    ->Complexity()
    ->Name("BM_AssignStart/member");
BENCHMARK(BM_AssignStart)
    ->ArgsProduct({{1, 2, 4, 8}, {1}})
    ->Complexity()
    ->Name("BM_AssignStart/me");

void BM_SharedRepos(benchmark::State& state) {
    const int scale = int(state.range(0));
    const Opt<Feed> feed = teamFeed(scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(sharedRepos(feed, kBusy));
    state.SetComplexityN(inputSize(scale));
}
BENCHMARK(BM_SharedRepos)->RangeMultiplier(2)->Range(1, 8)->Complexity();

void BM_ProfileView(benchmark::State& state) {
    const int scale = int(state.range(0));
    const Opt<Feed> feed = teamFeed(scale);
    ProfileInput in;
    in.feed = &feed;
    in.me = kMe;
    in.now = QDateTime(QDate(2024, 6, 20), QTime(12, 0), Qt::UTC);
    in.zone = QTimeZone::utc();
    const QJsonObject user{{u"name"_s, u"Busy"_s}};
    for (auto _ : state)
        benchmark::DoNotOptimize(profileView(kBusy, user, in));
    state.SetComplexityN(inputSize(scale));
}
BENCHMARK(BM_ProfileView)->RangeMultiplier(2)->Range(1, 8)->Complexity();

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
