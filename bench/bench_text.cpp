// One-line previews of hostile bodies: long runs of blanks and of the marks
// that are removed. The time per character should not grow with the size
// (complexity reported as O(N)).
#include "foundation/text.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString body(qsizetype n, int kind) {
    switch (kind) {
    case 0:
        return u"a"_s + QString(n, u' ') + u"b"_s;
    case 1:
        return QString(n, u'*');
    default: {
        QString s;
        s.reserve(n);
        while (s.size() < n)
            s += u"## > # "_s;
        return s;
    }
    }
}

void BM_CleanBody(benchmark::State& state) {
    const QString s = body(state.range(0), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quill::cleanBody(s));
    state.SetComplexityN(state.range(0));
}

} // namespace

// Blanks, stars, heading and quote marks; 1 Mi to 8 Mi characters.
BENCHMARK(BM_CleanBody)
    ->ArgsProduct({benchmark::CreateRange(1 << 20, 8 << 20, 2), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
