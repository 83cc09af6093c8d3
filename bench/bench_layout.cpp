// Measuring a whole tab of cards before any card exists.
#include "foundation/i18n.h"
#include "kit/cardlayout.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace quill;

namespace {

const QStringList& englishWords() {
    static const QStringList w =
        u"the review asked for a smaller change to the parser and a test "
        u"that covers empty input before this can merge into main"_s.split(u' ');
    return w;
}

const QStringList& koreanWords() {
    static const QStringList w =
        u"리뷰에서 파서 변경을 더 작게 나누고 빈 입력을 다루는 테스트를 "
        u"추가해 달라는 요청이 있었습니다 병합 전에 확인해 주세요"_s.split(u' ');
    return w;
}

QString words(const QStringList& from, int n, int seed) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << from[(seed + i * 7) % from.size()];
    return out.join(u' ');
}

// A tab's worth of rows: with and without bodies, English and Korean bodies
// from a few words to several lines, chips and progress on some.
// `salt` makes every body new, so nothing measured before is reused.
std::vector<RowRef> sampleRows(int salt = 0) {
    std::vector<RowRef> rows;
    for (int i = 0; i < 1000; ++i) {
        auto r = std::make_shared<Row>(u"k%1"_s.arg(i), u"me/project%1"_s.arg(i % 7),
                                       Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
                                       u"meta %1"_s.arg(i), u"A title for row %1"_s.arg(i));
        const int n = 2 + (i * 13) % 60;
        switch (i % 4) {
        case 0:
            break;
        case 1:
            r->body = words(englishWords(), n, i);
            break;
        case 2:
            r->body = words(koreanWords(), n, i);
            break;
        case 3:
            r->body = words(i % 8 == 3 ? koreanWords() : englishWords(), 3, i);
            break;
        }
        // Every row's body is its own, as in a real tab.
        if (r->body) *r->body += u" #%1.%2"_s.arg(i).arg(salt);
        if (i % 3 == 0) r->chips = {{u"bug"_s, SysColor::Red}, {u"ui"_s, SysColor::Blue}};
        if (i % 5 == 0) r->progress = {{0.4, SysColor::Green}, {0.2, SysColor::Orange}};
        rows.push_back(std::move(r));
    }
    return rows;
}

double layoutAll(const std::vector<RowRef>& rows) {
    double total = 0;
    for (const RowRef& r : rows)
        total += cardLayout(*r, 432).height;
    return total;
}

// A re-render: the same rows measured again, as on every refresh.
void BM_LayoutThousandRows(benchmark::State& state) {
    const std::vector<RowRef> rows = sampleRows();
    layoutAll(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutAll(rows));
}
BENCHMARK(BM_LayoutThousandRows)->Unit(benchmark::kMillisecond);

// The first render: every body is new and shaped once.
void BM_LayoutThousandNewRows(benchmark::State& state) {
    int salt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<RowRef> rows = sampleRows(++salt);
        state.ResumeTiming();
        benchmark::DoNotOptimize(layoutAll(rows));
    }
}
BENCHMARK(BM_LayoutThousandNewRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Text measurement needs fonts, and so a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    I18n::reset(false, std::nullopt);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
