// A render of a 5000-item feed with threads: the rows, the threading, the
// filter, the sections and the document plan, then the views it creates.
#include "feed/docview.h"
#include "feed/rows.h"
#include "feed/sections.h"
#include "foundation/i18n.h"
#include "projects/matching.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace quill;

namespace {

// The rows' callbacks need a window; nothing here clicks.
class NoHost final : public QObject, public FeedHost {
public:
    QObject* hostObject() override { return this; }
    void render(bool) override {}
    void markRead(const Item&) override {}
    void showThread(const QString&, const Opt<Item>&) override {}
    void toggleFold(const QString&, const Opt<QStringList>&) override {}
    Menu notifMenu(const Item&) override { return {}; }
    Menu handoffMenu(const Item&) override { return {}; }
    Menu sessionMenu(const Opt<QString>&, const QString&, const QJsonObject&, const QString&,
                     std::function<void()>) override {
        return {};
    }
    void composeComment(const Item&) override {}
    void composeComment(const QString&, const QString&, const Opt<QString>&, const Opt<QString>&,
                        const Opt<Item>&) override {}
    void composeReview(const QString&, const QString&, const Opt<QString>&,
                       const Opt<Item>&) override {}
    SheetHost* sheetHost() override { return nullptr; }
    void ensureShown() override {}
    void flash(const QString&) override {}
    void collect(Collector) override {}
    void openFolder(const QString&) override {}
    Opt<MenuEntry> assignMenu(const QString&, const Opt<QString>&) override { return {}; }
    void addProjectItems(Menu&, const QString&, const Opt<QString>&) override {}
    Tab currentTab() const override { return Tab::Inbox; }
    TabState state(Tab) const override { return {}; }
    void setState(const TabState&, Tab) override {}
    void popUp(const Menu&, QObject*) override {}
    void showAsRead(QObject*) override {}
    Opt<QString> project() const override { return std::nullopt; }
};

const QStringList& bodies() {
    static const QStringList b{
        u"## 변경 사항\n\n- `routes.yaml` 변경을 감시해서 재시작 없이 라우팅 테이블을 교체합니다\n"
        u"- 교체 중에는 이전 테이블로 요청을 처리하고, 검증에 실패하면 **롤백**합니다"_s,
        u"꼼꼼하게 잘 짜셨네요. 버킷 크기 설정만 문서에 추가해 주시면 좋겠습니다."_s,
        u"> 이 부분은 락을 잡기 전에 확인해야 할 것 같아요\n\n맞습니다, 고쳐 두었습니다."_s,
        u"The review asked for a smaller change to the parser and a test that covers empty "
        u"input before this can merge into main."_s,
        u"LGTM"_s,
    };
    return b;
}

QString stamp(int minutesAgo) {
    return QDateTime::fromSecsSinceEpoch(1765000000 - qint64(minutesAgo) * 60, Qt::UTC)
        .toString(Qt::ISODate);
}

// 300 sent items (150 pull requests of the user's, each with a follow-up),
// 3700 notifications and 1000 team items, a third of them replies on the
// user's pull requests. Every body is its own.
Feed bigFeed() {
    Feed f;
    f.me = u"minji"_s;
    f.at = 1765000000;
    QList<Item> sent;
    auto prUrl = [](int n) {
        return u"https://github.com/minji/repo%1/pull/%2"_s.arg(n % 12).arg(100 + n);
    };
    for (int n = 0; n < 150; ++n) {
        sent.append(
            {.key = u"s:pr%1"_s.arg(n),
             .kind = u"PR"_s,
             .repo = u"minji/repo%1"_s.arg(n % 12),
             .who = u"minji"_s,
             .title = u"레이트 리미터를 토큰 버킷으로 교체 %1"_s.arg(n),
             .body = bodies()[n % 5] + u" #s%1"_s.arg(n),
             .url = prUrl(n),
             .time = stamp(n * 37 + 5),
             .status = QList<QList<QString>>{{u"리뷰 중"_s, u"blue"_s}, {u"CI 통과"_s, u"green"_s}},
             .flags = QList<QString>{u"open"_s, u"reply"_s}});
        sent.append({.key = u"s:c%1"_s.arg(n),
                     .kind = u"댓글"_s,
                     .repo = u"minji/repo%1"_s.arg(n % 12),
                     .who = u"minji"_s,
                     .title = u"답글 %1"_s.arg(n),
                     .body = bodies()[(n + 2) % 5] + u" #f%1"_s.arg(n),
                     .url = prUrl(n) + u"#issuecomment-%1"_s.arg(n),
                     .time = stamp(n * 37)});
    }
    f.sent = sent;
    const QStringList kinds{u"댓글"_s, u"리뷰 요청"_s, u"멘션"_s, u"리뷰"_s, u"배정"_s};
    const QStringList people{u"seojun-k"_s, u"haneul"_s, u"dohyun"_s, u"yuna"_s, u"bot"_s};
    auto item = [&](int i, const QString& prefix) {
        const bool reply = i % 3 == 0;
        const QString url =
            reply ? prUrl(i % 150)
                  : u"https://github.com/team/svc%1/issues/%2"_s.arg(i % 40).arg(1000 + i);
        return Item{.key = prefix + QString::number(i),
                    .kind = kinds[i % 5],
                    .repo =
                        reply ? u"minji/repo%1"_s.arg((i % 150) % 12) : u"team/svc%1"_s.arg(i % 40),
                    .who = people[i % 5],
                    .title = u"게이트웨이 라우팅 테이블 핫 리로드 %1"_s.arg(i),
                    .body = bodies()[i % 5] + u" #%1%2"_s.arg(prefix).arg(i),
                    .url = url,
                    .new_ = i % 4 != 0,
                    .quiet = i % 5 == 4,
                    .team = i % 7 == 0,
                    .avatar = people[i % 5],
                    .time = stamp(i * 3)};
    };
    for (int i = 0; i < 3700; ++i)
        f.unread.append(item(i, u"n:"_s));
    for (int i = 0; i < 1000; ++i)
        f.team.append(item(i, u"t:"_s));
    return f;
}

struct Fixture {
    Snapshots snap;
    FeedView view;
    NoHost host;
    SectionContext ctx;
    RowCache cache;

    Fixture() {
        snap.feed = bigFeed();
        view.snap = &snap;
        view.me = u"minji"_s;
        ctx.now = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
        ctx.me = view.me;
        ctx.locale = collationLocale(false);
    }

    // Everything a render decides before it makes a view; the rows come
    // from the cache, as in the window.
    DocInput decide(Tab tab, double width) {
        const QList<RowRef> all = cache.rows(tab, view, &host, {});
        const Search search = prepareSearch(QString());
        const TabState state;
        QList<RowRef> shown;
        for (const RowRef& r : all)
            if (matches(*r, state, search, tab, std::nullopt)) shown.append(r);
        DocInput in;
        in.tab = tab;
        in.sections = sections(shown, tab, 0, ctx);
        in.width = width;
        in.shown = shown.size();
        in.total = all.size();
        in.cardHeight = cardLayoutHeight();
        return in;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The phases alone, on the notifications tab.
void BM_Rows(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(rows(Tab::Inbox, f.view, &f.host).size());
}
BENCHMARK(BM_Rows)->Unit(benchmark::kMillisecond);

void BM_SectionsAndPlan(benchmark::State& state) {
    Fixture& f = fixture();
    const DocInput in = f.decide(Tab::Inbox, 420);
    planDocument(in);
    QList<RowRef> shown;
    for (const Section& s : in.sections)
        shown += s.rows;
    for (auto _ : state) {
        DocInput again = in;
        again.sections = sections(shown, Tab::Inbox, 0, f.ctx);
        benchmark::DoNotOptimize(planDocument(again).contentHeight);
    }
}
BENCHMARK(BM_SectionsAndPlan)->Unit(benchmark::kMillisecond);

// A re-render (every keystroke, fold and tick): the rows and the card
// heights are those of the last render.
void BM_PlanFeed(benchmark::State& state) {
    const Tab tab = tabAt(state.range(0)).value();
    Fixture& f = fixture();
    planDocument(f.decide(tab, 420));
    qsizetype cards = 0;
    for (auto _ : state) {
        const DocPlan plan = planDocument(f.decide(tab, 420));
        cards = plan.cards.size();
        benchmark::DoNotOptimize(plan.contentHeight);
    }
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_PlanFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the views: the document, its headers and strips, and the
// cards near the top of a 900-point-high window's scroll view.
void BM_RenderFeed(benchmark::State& state) {
    const Tab tab = tabAt(state.range(0)).value();
    Fixture& f = fixture();
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(420, 900 - 122 - 30);
    scroll.show();
    const double H = scroll.viewport()->height();
    planDocument(f.decide(tab, 420));
    qsizetype created = 0;
    for (auto _ : state) {
        Document doc = buildDocument(f.decide(tab, scroll.viewport()->width()), {}, H, &f.host);
        showDocument(&scroll, doc, false);
        CardShelf shelf;
        shelf.reset(doc.view, doc.plan.cards);
        created = shelf.fill(scroll.verticalScrollBar()->value(), H);
    }
    state.counters["created"] = double(created);
}
BENCHMARK(BM_RenderFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Scrolling: wheel steps of 60 points down the notifications tab and back,
// the cards entering the band made and those far behind released, as the
// scroll watch does; per step.
void BM_ScrollCards(benchmark::State& state) {
    Fixture& f = fixture();
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(420, 900 - 122 - 30);
    scroll.show();
    const double H = scroll.viewport()->height();
    Document doc = buildDocument(f.decide(Tab::Inbox, scroll.viewport()->width()), {}, H, &f.host);
    showDocument(&scroll, doc, false);
    CardShelf shelf;
    shelf.reset(doc.view, doc.plan.cards);
    shelf.fill(0, H);
    const double span = 600 * 60;
    double top = 0, step = 60;
    for (auto _ : state) {
        if (top + step < 0 || top + step > span) step = -step;
        top += step;
        shelf.fill(top, H);
    }
    state.counters["live"] = double(shelf.live().size());
}
BENCHMARK(BM_ScrollCards)->Unit(benchmark::kMicrosecond);

// A render after the feed file changed: two feeds that differ in one item
// take turns, so every render builds its rows again (the bodies, and so the
// card heights, are those measured before).
void BM_RenderChangedFeed(benchmark::State& state) {
    const Tab tab = tabAt(state.range(0)).value();
    Fixture& f = fixture();
    Snapshots other = f.snap;
    other.feed->unread[0].title = u"바뀐 제목"_s;
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(420, 900 - 122 - 30);
    scroll.show();
    const double H = scroll.viewport()->height();
    planDocument(f.decide(tab, 420));
    bool flip = false;
    for (auto _ : state) {
        f.view.snap = (flip = !flip) ? &other : &f.snap;
        Document doc = buildDocument(f.decide(tab, scroll.viewport()->width()), {}, H, &f.host);
        showDocument(&scroll, doc, false);
        CardShelf shelf;
        shelf.reset(doc.view, doc.plan.cards);
        shelf.fill(scroll.verticalScrollBar()->value(), H);
    }
    f.view.snap = &f.snap;
}
BENCHMARK(BM_RenderChangedFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Text measurement needs fonts, and so a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    I18n::reset(false, std::nullopt);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
