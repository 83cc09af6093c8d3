// Translation speed on a dictionary shaped like the real one: about a thousand
// entries, two hundred templates, separator pieces and prefixes, and texts
// assembled the way cards and menus assemble them.
#include "foundation/i18n.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Measures quill::T, which turns Korean text into English, in three situations: texts seen before,
// texts met for the first time, and the first call after a reset. The dictionary and the test
// texts are made from the same word lists, so the texts hit whole entries, templates and separator
// pieces, and some parts have no entry. Both are built once and shared. The translation engine is
// global state, so each benchmark resets it before relying on it, and none depends on the one that
// ran before.
struct Word {
    QString ko, en;
};

// The first twenty nouns also get an error prefix in dictionary(), so the list must not become
// shorter than that.
const QList<Word> nouns{
    {u"댓글"_s, u"comment"_s},    {u"리뷰"_s, u"review"_s},       {u"커밋"_s, u"commit"_s},
    {u"브랜치"_s, u"branch"_s},   {u"저장소"_s, u"repository"_s}, {u"세션"_s, u"session"_s},
    {u"이슈"_s, u"issue"_s},      {u"초대"_s, u"invite"_s},       {u"멤버"_s, u"member"_s},
    {u"파일"_s, u"file"_s},       {u"변경"_s, u"change"_s},       {u"토큰"_s, u"token"_s},
    {u"작업"_s, u"task"_s},       {u"알림"_s, u"notification"_s}, {u"프로젝트"_s, u"project"_s},
    {u"에이전트"_s, u"agent"_s},  {u"조직"_s, u"organization"_s}, {u"설정"_s, u"setting"_s},
    {u"검사"_s, u"check"_s},      {u"스레드"_s, u"thread"_s},     {u"답글"_s, u"reply"_s},
    {u"푸시"_s, u"push"_s},       {u"이벤트"_s, u"event"_s},      {u"좌석"_s, u"seat"_s},
    {u"활동"_s, u"activity"_s},   {u"라벨"_s, u"label"_s},        {u"마일스톤"_s, u"milestone"_s},
    {u"릴리스"_s, u"release"_s},  {u"태그"_s, u"tag"_s},          {u"워크플로"_s, u"workflow"_s},
    {u"배포"_s, u"deployment"_s}, {u"환경"_s, u"environment"_s},  {u"비밀"_s, u"secret"_s},
    {u"키"_s, u"key"_s},          {u"팀"_s, u"team"_s},           {u"권한"_s, u"permission"_s},
    {u"모델"_s, u"model"_s},      {u"스킬"_s, u"skill"_s},        {u"도구"_s, u"tool"_s},
    {u"요약"_s, u"summary"_s},
};

const QList<Word> verbs{
    {u"요청"_s, u"requested"_s}, {u"승인"_s, u"approved"_s},     {u"완료"_s, u"done"_s},
    {u"대기"_s, u"waiting"_s},   {u"실패"_s, u"failed"_s},       {u"성공"_s, u"succeeded"_s},
    {u"열림"_s, u"open"_s},      {u"닫힘"_s, u"closed"_s},       {u"병합"_s, u"merged"_s},
    {u"추가"_s, u"added"_s},     {u"삭제"_s, u"deleted"_s},      {u"수정"_s, u"edited"_s},
    {u"보기"_s, u"view"_s},      {u"열기"_s, u"open"_s},         {u"숨기기"_s, u"hide"_s},
    {u"복사"_s, u"copy"_s},      {u"새로 고침"_s, u"refresh"_s}, {u"만료됨"_s, u"expired"_s},
    {u"거절"_s, u"declined"_s},  {u"보관"_s, u"archived"_s},     {u"고정"_s, u"pinned"_s},
    {u"해제"_s, u"released"_s},  {u"전송"_s, u"sent"_s},         {u"읽음"_s, u"read"_s},
    {u"무시"_s, u"ignored"_s},
};

const QStringList names{u"alice"_s,    u"bob"_s,     u"carol"_s,       u"dave"_s,      u"erin"_s,
                        u"frank"_s,    u"grace"_s,   u"heidi"_s,       u"ivan"_s,      u"judy"_s,
                        u"quill/ui"_s, u"org/api"_s, u"me/dotfiles"_s, u"team/infra"_s};

// Only the first character changes, and an empty string stays empty.
QString cap(const QString& s) {
    return s.left(1).toUpper() + s.mid(1);
}

QString plural(const QString& s) {
    if (s.endsWith(u'y')) return s.chopped(1) + u"ies"_s;
    // These endings need an extra syllable: branch becomes branches and push becomes pushes.
    if (s.endsWith(u"sh"_s) || s.endsWith(u"ch"_s)) return s + u"es"_s;
    return s + u's';
}

// 40 nouns and 25 verbs give 65 single words, 1000 phrases, 30 separator pieces, 20 prefixes and
// 200 templates, 1315 entries in all. The phrases are a product of the two lists, so one more noun
// adds 25 of them.
QByteArray dictionary() {
    QJsonObject d;
    for (const Word& n : nouns)
        d.insert(n.ko, cap(n.en));
    for (const Word& v : verbs)
        d.insert(v.ko, cap(v.en));
    // Noun and verb phrases: "댓글 요청" -> "Comment requested".
    for (const Word& n : nouns)
        for (const Word& v : verbs)
            d.insert(n.ko + u' ' + v.ko, cap(n.en) + u' ' + v.en);
    // Pieces that follow a separator.
    for (int i = 0; i < 30; ++i) {
        const Word& n = nouns[i % nouns.size()];
        // Stepping by 7 through 25 verbs reaches each verb once before any repeats, which mixes
        // the pairs. For i = 1 the verb is number 7, giving " · 닫힘 리뷰" for " · closed review".
        const Word& v = verbs[(i * 7) % verbs.size()];
        d.insert(u" · "_s + v.ko + u' ' + n.ko, u" · "_s + v.en + u' ' + n.en);
    }
    // Prefixes.
    for (int i = 0; i < 20; ++i)
        d.insert(nouns[i].ko + u" 오류: "_s, cap(nouns[i].en) + u" error: "_s);
    // Templates: five shapes for each noun.
    for (const Word& n : nouns) {
        d.insert(u"{}개 "_s + n.ko, u"{} "_s + plural(n.en));
        d.insert(u"{} 님이 {}에 "_s + n.ko, u"{} left a "_s + n.en + u" on {}"_s);
        d.insert(n.ko + u" {}건 · {}분 전"_s, u"{} "_s + plural(n.en) + u" · {}m ago"_s);
        // The English side numbers its slots because their order turns round: for alice and 12 it
        // spells "12 of alice comment".
        d.insert(u"{}의 "_s + n.ko + u" {}"_s, u"{2} of {1} "_s + n.en);
        d.insert(n.ko + u": {}"_s, cap(n.en) + u": {}"_s);
    }
    return QJsonDocument(d).toJson(QJsonDocument::Compact);
}

// Draws until it has count different texts, so it ends only if the shapes can yield that many. The
// first shape alone has 2500 numbers times 40 nouns, 100000 texts, far above the 2000 asked for.
std::vector<QString> texts(int count) {
    std::mt19937 rng(7);
    auto pick = [&rng](const auto& list) { return list[rng() % list.size()]; };
    auto num = [&rng] { return QString::number(rng() % 2500); };
    std::vector<QString> out;
    QSet<QString> seen;
    while (int(out.size()) < count) {
        // All four words are drawn on each turn, even where the chosen shape uses fewer.
        const Word n = pick(nouns), n2 = pick(nouns), v = pick(verbs), v2 = pick(verbs);
        QString s;
        switch (rng() % 10) {
        case 0:
            s = num() + u"개 "_s + n.ko;
            break;
        case 1:
            s = pick(names) + u" 님이 "_s + pick(names) + u"에 "_s + n.ko;
            break;
        case 2:
            // A phrase and a count joined by a separator. The dictionary has each half but not the
            // joined text.
            s = n.ko + u' ' + v.ko + u" · "_s + num() + u"개 "_s + n2.ko;
            break;
        case 3:
            // Three lines, of which the last is a bare name with no entry.
            s = n.ko + u' ' + v.ko + u'\n' + n2.ko + u' ' + v2.ko + u'\n' + pick(names);
            break;
        case 4:
            // Only the first twenty of the forty nouns have a prefix entry, so about half of these
            // texts match one.
            s = n.ko + u" 오류: "_s + n2.ko + u' ' + v.ko;
            break;
        case 5:
            s = n.ko + u' ' + v.ko + u' ' + num() + u',' + num();
            break;
        case 6:
            s = num() + u". "_s + n.ko + u' ' + v.ko;
            break;
        case 7:
            // The template for this shape contains a separator itself, so cutting the text at
            // separators first would miss it.
            s = n.ko + u' ' + num() + u"건 · "_s + num() + u"분 전"_s;
            break;
        case 8:
            // This shape meets the template with numbered slots.
            s = pick(names) + u"의 "_s + n.ko + u' ' + num();
            break;
        default:
            // The longest mix: a name, a phrase, a verb and noun piece of which only 30 in 1000
            // pairs have an entry, and a last part that has none.
            s = pick(names) + u" · "_s + n.ko + u' ' + v.ko + u" · "_s + v2.ko + u' ' + n2.ko +
                u" · 알 수 없는 "_s + num();
            break;
        }
        // Repeats are dropped because the first-translation benchmark needs each text to be new
        // within a pass.
        if (!seen.contains(s)) {
            seen.insert(s);
            out.push_back(s);
        }
    }
    return out;
}

const QByteArray& dict() {
    static const QByteArray d = dictionary();
    return d;
}

const std::vector<QString>& corpus() {
    static const std::vector<QString> t = texts(2000);
    return t;
}

// Builds every derived value so that only translation is measured.
void freshEngine() {
    quill::I18n::reset(true, dict());
    benchmark::DoNotOptimize(quill::T(u"준비 문장"_s));
}

void BM_CachedLookup(benchmark::State& state) {
    freshEngine();
    const auto& all = corpus();
    // Translates each text once before timing, so the loop below asks only for texts already seen.
    for (const QString& s : all)
        quill::T(s);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quill::T(all[i]));
        // Wraps by comparison because a division would add noticeable time to such a short
        // operation.
        if (++i == all.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookup);

// Each pass starts from an empty cache; every text is new to it.
void BM_FirstTranslation(benchmark::State& state) {
    const auto& all = corpus();
    std::vector<double> us;
    // Room for 1048576 samples is taken up front, so no push_back in the timed loop has to
    // reallocate.
    us.reserve(1 << 20);
    // Starting at the end makes the first iteration reset the engine before it translates
    // anything.
    size_t i = all.size();
    for (auto _ : state) {
        if (i == all.size()) {
            // The reset happens every 2000 texts and is far slower than one translation, so it is
            // kept off the clock.
            state.PauseTiming();
            freshEngine();
            i = 0;
            state.ResumeTiming();
        }
        // Each call is also timed by hand, because the benchmark reports only an average and would
        // hide slow single texts.
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(quill::T(all[i++]));
        // Once the reserved room is full, further samples are dropped, and the figures below
        // describe the earlier calls.
        if (us.size() < us.capacity())
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
    }
    std::sort(us.begin(), us.end());
    // The positions are in range for any size above zero: 1000 samples read index 500 for the
    // median and 990 for the 99th percentile.
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[us.size() * 99 / 100];
        state.counters["max_us"] = us.back();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstTranslation);

// The one-off cost of reading the dictionary and compiling the templates.
void BM_BuildDictionary(benchmark::State& state) {
    for (auto _ : state) {
        // The lookup that follows is timed too, so work put off until first use is counted.
        quill::I18n::reset(true, dict());
        benchmark::DoNotOptimize(quill::T(u"준비 문장"_s));
    }
}
BENCHMARK(BM_BuildDictionary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
