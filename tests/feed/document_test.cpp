#include "feed/document.h"

#include "feed/folds.h"
#include "foundation/i18n.h"
#include "foundation/text.h"
#include "kit/cardlayout.h"

#include <gtest/gtest.h>
#include <ostream>
#include <thread>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using Kind = DocPiece::Kind;

// Card heights come from the row's weight (50 when it has none).
double height(const Row& r, double) {
    return r.weight ? double(r.weight) : 50.0;
}

// A weight of 0, the default, gives the card the 50-point height from height().
RowRef row(const QString& key, qint64 h = 0) {
    auto r = std::make_shared<Row>(key, u"o/r"_s, Leading::Letter{u"x"_s, SysColor::Gray},
                                   QString(), QString());
    r->weight = h;
    return r;
}

// The replies get the keys key.c1, key.c2 and so on, and are 40 high unless told otherwise, while
// the parent keeps 50. The two heights differ so that a mix-up of them shows in the rectangles.
RowRef parent(const QString& key, int children, qint64 childH = 40) {
    RowRef p = row(key);
    for (int i = 1; i <= children; ++i)
        p->children.append(row(key + u".c"_s + QString::number(i), childH));
    return p;
}

// A total below 0 means "same as shown". Passing a larger total with nothing shown stands for a
// tab whose rows were all filtered out. The tab is Sent, so fold keys in tests that keep it begin
// with "1|".
DocInput input(QList<Section> sections, qsizetype shown, qsizetype total = -1) {
    DocInput in;
    in.tab = Tab::Sent;
    in.sections = std::move(sections);
    in.width = 400;
    in.shown = shown;
    in.total = total < 0 ? shown : total;
    in.cardHeight = height;
    return in;
}

// A section without a title gets no header and no fold key.
Section flat(QList<RowRef> rows) {
    return {QString(), std::nullopt, std::move(rows)};
}

// Rectangles come in plan order, parents and replies mixed, so a comparison checks the order too.
QList<QRectF> cardRects(const DocPlan& p) {
    QList<QRectF> out;
    for (const PendingCard& c : p.cards)
        out << c.first;
    return out;
}

QStringList cardKeys(const DocPlan& p) {
    QStringList out;
    for (const PendingCard& c : p.cards)
        out << c.second->key;
    return out;
}

QList<DocPiece> piecesOf(const DocPlan& p, Kind kind) {
    QList<DocPiece> out;
    for (const DocPiece& d : p.pieces)
        if (d.kind == kind) out << d;
    return out;
}

// With nothing shown, the total picks the message: 0 means the tab has no rows, 7 means a filter
// hid them. The height 182 is 36 above the view, its own 110, and 36 below.
TEST(DocumentPlanTest, EmptyTabs) {
    struct Case {
        const char* name;
        Tab tab;
        qsizetype total;
        QString text;
        QString symbol;
    } cases[] = {
        {"no rows", Tab::Inbox, 0, u"새 알림 없음"_s, u"checkmark.circle"_s},
        {"no projects", Tab::Projects, 0, u"프로젝트 없음"_s, u"checkmark.circle"_s},
        {"all filtered out", Tab::Team, 7, u"조건에 맞는 항목 없음"_s,
         u"line.3.horizontal.decrease.circle"_s},
    };
    for (const Case& c : cases) {
        DocInput in = input({}, 0, c.total);
        in.tab = c.tab;
        const DocPlan p = planDocument(in);
        ASSERT_EQ(p.pieces.size(), 1) << c.name;
        const DocPiece& e = p.pieces.first();
        EXPECT_EQ(e.kind, Kind::EmptyView) << c.name;
        EXPECT_EQ(e.rect, QRectF(0, 36, 400, 110)) << c.name;
        EXPECT_EQ(e.text, c.text) << c.name;
        EXPECT_EQ(e.symbol, c.symbol) << c.name;
        EXPECT_EQ(p.contentHeight, 182) << c.name;
        EXPECT_TRUE(p.cards.isEmpty()) << c.name;
    }
}

// Cards stand 8 in from both sides and 2 apart. In the flat list the first card covers 4 to 54,
// the second 56 to 126, and 2 + 8 below it give 136. A header is 30 high with its first card
// directly under it: 4 + 30 = 34. At a font scale of 1.25 the header's 37.5 is rounded up to 38.
TEST(DocumentPlanTest, Geometry) {
    struct Case {
        const char* name;
        QList<Section> sections;
        QSet<QString> folds;
        double width;
        double fs;
        QList<QRectF> cards;
        QList<QRectF> headers;
        double content;
    } cases[] = {
        {"a flat list starts at 4",
         {flat({row(u"a"_s), row(u"b"_s, 70)})},
         {},
         400,
         1,
         {{8, 4, 384, 50}, {8, 56, 384, 70}},
         {},
         136},
        {"a titled section",
         {{u"오늘"_s, std::nullopt, {row(u"a"_s)}}},
         {},
         400,
         1,
         {{8, 34, 384, 50}},
         {{0, 4, 400, 30}},
         94},
        {"a folded section and the next one 2 lower",
         {{u"오늘"_s, std::nullopt, {row(u"a"_s)}}, {u"어제"_s, std::nullopt, {row(u"b"_s)}}},
         {u"1|s|오늘"_s},
         400,
         1,
         {{8, 66, 384, 50}},
         {{0, 4, 400, 30}, {0, 36, 400, 30}},
         126},
        {"larger fonts make taller headers",
         {{u"오늘"_s, std::nullopt, {row(u"a"_s)}}},
         {},
         400,
         1.25,
         {{8, 42, 384, 50}},
         {{0, 4, 400, 38}},
         102},
        {"never narrower than 200",
         {{u"x"_s, std::nullopt, {row(u"a"_s)}}},
         {},
         120,
         1,
         {{8, 34, 184, 50}},
         {{0, 4, 200, 30}},
         94},
        {"rows left out of every section draw nothing", {flat({})}, {}, 400, 1, {}, {}, 12},
    };
    for (const Case& c : cases) {
        // A case without cards still claims five shown rows, as a shown count of 0 would bring up
        // the empty view, which the check at the end of the loop rules out.
        DocInput in = input(c.sections, c.cards.isEmpty() ? 5 : c.cards.size());
        in.folds = c.folds;
        in.width = c.width;
        in.fs = c.fs;
        const DocPlan p = planDocument(in);
        EXPECT_EQ(cardRects(p), c.cards) << c.name;
        QList<QRectF> headers;
        for (const DocPiece& d : piecesOf(p, Kind::SectionHeader))
            headers << d.rect;
        EXPECT_EQ(headers, c.headers) << c.name;
        EXPECT_EQ(p.contentHeight, c.content) << c.name;
        EXPECT_TRUE(piecesOf(p, Kind::EmptyView).isEmpty()) << c.name;
    }
}

// Each card is measured once, the parent before its reply. The parent gets 400 - 2 * 8 = 384, and
// the reply, which starts at 36, gets 400 - 36 - 8 = 356.
TEST(DocumentPlanTest, CardWidthsPassedToTheLayout) {
    QList<double> widths;
    DocInput in = input({flat({parent(u"p"_s, 1)})}, 1);
    in.cardHeight = [&widths](const Row&, double w) {
        widths << w;
        return 10.0;
    };
    planDocument(in);
    EXPECT_EQ(widths, (QList<double>{384, 356}));
}

// Rows measured ahead on another thread, as the window's row builder
// does, are placed at the same heights and never measured again.
TEST(DocumentPlanTest, CardsMeasuredAheadAreNotMeasuredAgain) {
    auto withText = [](const QString& key, int words, int chips) {
        RowRef r = row(key);
        r->body = QString(u"word "_s).repeated(words).trimmed();
        for (int i = 0; i < chips; ++i)
            r->chips.append({u"chip "_s + QString::number(i), SysColor::Gray});
        return r;
    };
    RowRef p = withText(u"p"_s, 40, 6);
    // The replies get 3, 13, 23, 33 and 43 words and 0, 1, 2, 0 and 1 chips, so that their heights
    // depend on wrapping and on chip rows.
    for (int i = 0; i < 5; ++i)
        p->children.append(withText(u"c"_s + QString::number(i), 3 + 10 * i, i % 3));
    const QList<RowRef> rows{p, withText(u"a"_s, 1, 0), withText(u"b"_s, 90, 2)};
    const double width = 420;

    // The callback is asked before the first card is measured. As it says stop at once, the row's
    // heightKey keeps its initial 0.
    measureCards(rows, width, M, I18n::en(), [] { return true; });
    EXPECT_EQ(rows[0]->heightKey, 0u) << "stopped before the first";

    // Joined before the rows are read, so the main thread never looks at a row that is still being
    // measured.
    std::thread([&] { measureCards(rows, width, M, I18n::en()); }).join();
    const CardWidths w = cardWidths(width);
    QList<const Row*> all;
    for (const RowRef& r : rows) {
        all << r.get();
        // The row keeps its height as a float, so the freshly computed value has to be narrowed
        // the same way before the two can be equal.
        EXPECT_EQ(r->height, float(cardLayout(*r, w.row).height)) << r->key.toStdString();
        for (const RowRef& c : r->children) {
            all << c.get();
            EXPECT_EQ(c->height, float(cardLayout(*c, w.reply).height)) << c->key.toStdString();
        }
    }
    // A plan at that width reads the kept heights: none is measured again.
    for (const Row* r : all)
        r->height = 7;
    // Every kept height was just replaced by 7, which no measuring would give, so a card that
    // comes out 7 high proves that the kept value was used.
    DocInput in = input({flat(rows)}, rows.size());
    in.width = width;
    // For a thread, a key in folds means expanded. Without it, only the last three of the five
    // replies would be planned, and the count of 3 + 5 = 8 cards would not be met.
    in.folds = {threadFoldKey(Tab::Sent, u"p"_s)};
    in.cardHeight = [](const Row& r, double cw) { return cardHeight(r, cw); };
    const DocPlan plan = planDocument(in);
    ASSERT_EQ(plan.cards.size(), all.size());
    for (const PendingCard& c : plan.cards)
        EXPECT_EQ(c.first.height(), 7) << c.second->key.toStdString();
}

// A section key is the tab's number, "s" and the title, here "0|s|..." for Inbox. A folded section
// loses its cards but keeps its header and its place in sectionKeys, which a toggle of all
// sections needs.
TEST(DocumentPlanTest, SectionHeadersCarryTheirKeysAndCounts) {
    DocInput in = input({{u"오늘"_s, std::nullopt, {row(u"a"_s), row(u"b"_s)}},
                         {u"이전"_s, u"o/r"_s, {row(u"c"_s)}}},
                        3);
    in.tab = Tab::Inbox;
    in.folds = {u"0|s|이전"_s};
    const DocPlan p = planDocument(in);
    const QList<DocPiece> h = piecesOf(p, Kind::SectionHeader);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].key, u"0|s|오늘"_s);
    EXPECT_EQ(h[0].count, 2);
    EXPECT_FALSE(h[0].folded);
    EXPECT_EQ(h[1].key, u"0|s|이전"_s);
    EXPECT_EQ(h[1].index, 1);
    EXPECT_TRUE(h[1].folded);
    EXPECT_EQ(p.sectionKeys, (QStringList{u"0|s|오늘"_s, u"0|s|이전"_s}));
    EXPECT_EQ(cardKeys(p), (QStringList{u"a"_s, u"b"_s}));
    // A flat list has no keys to fold.
    EXPECT_TRUE(planDocument(input({flat({row(u"a"_s)})}, 1)).sectionKeys.isEmpty());
}

// An open panel is followed by a gap of 10 and a fold bar by one of 8: 8 + 100 + 10 = 118, then
// 118 + 30 + 8 = 156. The folded panel takes the bar's 30 instead of its own 80. The last panel
// ends at 216 and the cards start at 222.
TEST(DocumentPlanTest, TopPanels) {
    DocInput in = input({flat({row(u"a"_s)})}, 1);
    in.tab = Tab::Team;
    in.panels = {{u"구성원"_s, u"3명"_s, 100}, {u"Chart"_s, u"7d"_s, 80}, {u"Other"_s, u""_s, 60}};
    in.folds = {u"2|Chart"_s};
    const DocPlan p = planDocument(in);
    ASSERT_GE(p.pieces.size(), 3);
    EXPECT_EQ(p.pieces[0].kind, Kind::Panel);
    EXPECT_EQ(p.pieces[0].rect, QRectF(8, 8, 384, 100));
    EXPECT_EQ(p.pieces[0].key, u"2|구성원"_s);
    EXPECT_EQ(p.pieces[1].kind, Kind::FoldBar);
    EXPECT_EQ(p.pieces[1].rect, QRectF(8, 118, 384, 30));
    EXPECT_EQ(p.pieces[1].key, u"2|Chart"_s);
    EXPECT_EQ(p.pieces[1].index, 1);
    EXPECT_EQ(p.pieces[2].kind, Kind::Panel);
    EXPECT_EQ(p.pieces[2].rect, QRectF(8, 156, 384, 60));
    EXPECT_EQ(cardRects(p), QList<QRectF>{QRectF(8, 222, 384, 50)});
    EXPECT_EQ(p.contentHeight, 282);

    // Panels over an empty tab: the empty view follows them.
    DocInput none = input({}, 0);
    none.panels = {{u"Chart"_s, u""_s, 80}};
    const DocPlan q = planDocument(none);
    EXPECT_EQ(piecesOf(q, Kind::EmptyView).first().rect, QRectF(0, 126, 400, 110));
    EXPECT_EQ(q.contentHeight, 272);
}

// Up to three replies are all shown. From four on only the last three are, and the strip counts
// the hidden ones: 6 - 3 = 3. The openThread flag shows every reply without a strip, while an
// expanded thread keeps one for closing it again. With both set, the strip stays.
TEST(DocumentPlanTest, ThreadStripsAndLines) {
    struct Case {
        const char* name;
        int children;
        bool expandedKey;
        bool openThread;
        QStringList keys;
        Opt<QString> strip;
        bool expanded;
    } cases[] = {
        {"three replies, no strip",
         3,
         false,
         false,
         {u"p"_s, u"p.c1"_s, u"p.c2"_s, u"p.c3"_s},
         std::nullopt,
         false},
        {"four replies collapse to the last three",
         4,
         false,
         false,
         {u"p"_s, u"p.c2"_s, u"p.c3"_s, u"p.c4"_s},
         u"이전 답 1개 더 보기"_s,
         false},
        {"six replies",
         6,
         false,
         false,
         {u"p"_s, u"p.c4"_s, u"p.c5"_s, u"p.c6"_s},
         u"이전 답 3개 더 보기"_s,
         false},
        {"expanded",
         4,
         true,
         false,
         {u"p"_s, u"p.c1"_s, u"p.c2"_s, u"p.c3"_s, u"p.c4"_s},
         u"답 접기"_s,
         true},
        {"open thread",
         4,
         false,
         true,
         {u"p"_s, u"p.c1"_s, u"p.c2"_s, u"p.c3"_s, u"p.c4"_s},
         std::nullopt,
         false},
        {"open thread, expanded",
         4,
         true,
         true,
         {u"p"_s, u"p.c1"_s, u"p.c2"_s, u"p.c3"_s, u"p.c4"_s},
         u"답 접기"_s,
         true},
    };
    for (const Case& c : cases) {
        RowRef p = parent(u"p"_s, c.children);
        if (c.openThread) p->flags.insert(u"openThread"_s);
        DocInput in = input({flat({p})}, 1);
        // The key works the other way round from a section's: its presence opens the thread
        // instead of closing it.
        if (c.expandedKey) in.folds = {u"1|t|p"_s};
        const DocPlan plan = planDocument(in);
        EXPECT_EQ(cardKeys(plan), c.keys) << c.name;

        const QList<DocPiece> strips = piecesOf(plan, Kind::ThreadStrip);
        double y = 56; // under the 50-point parent card at 4
        if (c.strip) {
            ASSERT_EQ(strips.size(), 1) << c.name;
            EXPECT_EQ(strips[0].rect, QRectF(36, 56, 356, 22)) << c.name;
            EXPECT_EQ(strips[0].text, *c.strip) << c.name;
            EXPECT_EQ(strips[0].expanded, c.expanded) << c.name;
            EXPECT_EQ(strips[0].key, u"1|t|p"_s) << c.name;
            // The strip is 22 high with a gap of 2, which moves the first reply from 56 to 80.
            y += 24;
        } else {
            EXPECT_TRUE(strips.isEmpty()) << c.name;
        }
        QList<QRectF> replies;
        // Replies follow one another every 42 points, 40 for the card and 2 for the gap.
        for (qsizetype i = 1; i < c.keys.size(); ++i)
            replies << QRectF(36, y + 42 * (i - 1), 356, 40);
        EXPECT_EQ(cardRects(plan).mid(1), replies) << c.name;

        const QList<DocPiece> lines = piecesOf(plan, Kind::ThreadLine);
        ASSERT_EQ(lines.size(), 1) << c.name;
        const double lastTop = replies.last().top();
        // The line starts at 50, 4 above the parent's lower edge, and ends at the middle of the
        // last 40-point reply. With three replies and no strip that reply is at 140, so the line
        // is 110 long.
        EXPECT_EQ(lines[0].rect, QRectF(23, 50, 2, lastTop + 20 - 50)) << c.name;
        // Below the last reply come its own 40 and the gap of 2, then 6 that only a thread adds,
        // then the 8 at the document's end.
        EXPECT_EQ(plan.contentHeight, lastTop + 42 + 6 + 8) << c.name;
    }
}

// The line aims at the reply's middle. A 1-point reply would give 6.5, so the minimum of 8
// applies; a 10-point one gives 61 - 50 = 11. For the 100-point reply the line stops 24 below its
// top instead of at the middle: 56 + 24 - 50 = 30.
TEST(DocumentPlanTest, ThreadLinesAreAtLeastEightHighAndStopWithinTheLastReply) {
    struct Case {
        qint64 childH;
        double lineH;
    } cases[] = {{1, 8}, {10, 11}, {100, 30}};
    for (const Case& c : cases) {
        const DocPlan p = planDocument(input({flat({parent(u"p"_s, 1, c.childH)})}, 1));
        // Line from 50; the reply at 56.
        EXPECT_EQ(piecesOf(p, Kind::ThreadLine).first().rect, QRectF(23, 50, 2, c.lineH))
            << c.childH;
    }
}

TEST(DocumentPlanTest, TheLastSelectedCardCounts) {
    RowRef a = row(u"a"_s), b = parent(u"b"_s, 2), c = row(u"c"_s);
    EXPECT_FALSE(planDocument(input({flat({a, b, c})}, 3)).selectedY);
    a->selected = true;
    EXPECT_EQ(planDocument(input({flat({a, b, c})}, 3)).selectedY, 4);
    // Row a stays selected as well, so this checks that the later card wins and that replies are
    // looked at, not just parents.
    b->children[1]->selected = true;
    // a 4..54, b 56..106, replies at 108 and 150.
    EXPECT_EQ(planDocument(input({flat({a, b, c})}, 3)).selectedY, 150);
    // A folded section hides its selected row.
    DocInput folded = input({{u"s"_s, std::nullopt, {a}}}, 1);
    folded.folds = {u"1|s|s"_s};
    EXPECT_FALSE(planDocument(folded).selectedY);
}

// A selected card is placed 60 below the top of the view, whatever keep says: 400 - 60 = 340. The
// result is then held between 0 and the document's height less the view's, so 990 - 60 = 930
// becomes 700. A document no taller than the view always gives 0.
TEST(DocumentPlanTest, ScrollPosition) {
    struct Case {
        const char* name;
        bool keep;
        double old, docH, viewH;
        Opt<double> selected;
        double want;
    } cases[] = {
        {"kept", true, 500, 1000, 300, std::nullopt, 500},
        {"clamped to a shorter document", true, 900, 1000, 300, std::nullopt, 700},
        {"a document shorter than the view", true, 50, 200, 300, std::nullopt, 0},
        {"to the top", false, 500, 1000, 300, std::nullopt, 0},
        {"the selected card 60 below the top", false, 0, 1000, 300, 400.0, 340},
        {"selected wins over keep", true, 500, 1000, 300, 400.0, 340},
        {"selected near the top", true, 500, 1000, 300, 30.0, 0},
        {"selected near the bottom", false, 0, 1000, 300, 990.0, 700},
        {"selected in a short document", true, 0, 300, 300, 200.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollTarget(c.keep, c.old, c.docH, c.viewH, c.selected), c.want) << c.name;

    DocPlan p;
    p.contentHeight = 182;
    // The document is at least as tall as the view, so 182 points of content fill a 600-point view
    // but keep their height in a 100-point one.
    EXPECT_EQ(documentHeight(p, 600), 600);
    EXPECT_EQ(documentHeight(p, 100), 182);
}

// The band reaches beyond the view by the view's height, but by at least 400. For 300 at 1000 that
// is 1000 - 400 to 1300 + 400, and for 900 it is 1000 - 900 to 1900 + 900.
TEST(DocumentPlanTest, TheBandOfCardsToCreate) {
    struct Case {
        double top, viewH, bandTop, bandBottom;
    } cases[] = {{1000, 300, 600, 1700}, {1000, 900, 100, 2800}, {0, 0, -400, 400}};
    for (const Case& c : cases) {
        const Band b = cardBand(c.top, c.viewH);
        EXPECT_EQ(b.top, c.bandTop) << c.top << " " << c.viewH;
        EXPECT_EQ(b.bottom, c.bandBottom) << c.top << " " << c.viewH;
    }

    // Kept: the band grown by its own height both ways.
    const Band keep = keepBand(1000, 300);
    // The band 600 to 1700 is 1100 high. The kept stretch is wider than the one for creation, so
    // small scrolls do not delete cards and make them again.
    EXPECT_EQ(keep.top, 600 - 1100);
    EXPECT_EQ(keep.bottom, 1700 + 1100);

    // bandRange() gives a half-open pair of indexes, here the cards at 540, 1000 and 1700. A card
    // that only touches an edge counts as inside.
    const Band band{600, 1700};
    QList<PendingCard> cards;
    for (double y : {0.0, 500.0, 540.0, 1000.0, 1700.0, 1701.0, 3000.0})
        cards.append({QRectF(8, y, 100, 60), row(QString::number(y))});
    // 540 + 60 just touches the band's top; 1700 just touches its bottom.
    EXPECT_EQ(bandRange(cards, band), (QPair<qsizetype, qsizetype>(2, 5)));
    // When no card is in the band, both indexes are equal and show where it falls: after all seven
    // cards, or before the first.
    EXPECT_EQ(bandRange(cards, Band{5000, 6000}), (QPair<qsizetype, qsizetype>(7, 7)));
    EXPECT_EQ(bandRange(cards, Band{-500, -1}), (QPair<qsizetype, qsizetype>(0, 0)));
    EXPECT_EQ(bandRange({}, band), (QPair<qsizetype, qsizetype>(0, 0)));
}

// Without a project, the title goes by the tab. With one, the project's name is the title and the
// user's own repositories lose their owner, so me/tool becomes "tool" and bob/lib stays whole. The
// symbol depends on the tab alone.
TEST(DocumentPlanTest, HeaderTexts) {
    struct Case {
        Tab tab;
        Opt<QString> project;
        QString me;
        QString symbol, title;
    } cases[] = {
        {Tab::Inbox, std::nullopt, u"me"_s, u"bell.badge.fill"_s, u"GitHub"_s},
        {Tab::Team, std::nullopt, u"me"_s, u"bell.badge.fill"_s, u"GitHub"_s},
        {Tab::Agents, std::nullopt, u"me"_s, u"cpu.fill"_s, u"AI 작업"_s},
        {Tab::Commits, std::nullopt, u"me"_s, u"cpu.fill"_s, u"AI 작업"_s},
        {Tab::Projects, std::nullopt, u"me"_s, u"square.grid.2x2.fill"_s, u"프로젝트"_s},
        {Tab::Sent, u"me/tool"_s, u"me"_s, u"bell.badge.fill"_s, u"tool"_s},
        {Tab::Projects, u"bob/lib"_s, u"me"_s, u"square.grid.2x2.fill"_s, u"bob/lib"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerSymbol(c.tab), c.symbol) << c.tab;
        EXPECT_EQ(headerTitle(c.tab, c.project, c.me), c.title) << c.tab;
    }
    EXPECT_EQ(headerTint(u"me/tool"_s), Tint(projectColor(u"me/tool"_s)));
    EXPECT_EQ(headerTint(std::nullopt), accentColor());
    // The first project given wins over the second, which is used only when the first is absent.
    EXPECT_EQ(windowProject(u"a/b"_s, u"c/d"_s), u"a/b"_s);
    EXPECT_EQ(windowProject(std::nullopt, u"c/d"_s), u"c/d"_s);
    EXPECT_EQ(windowProject(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(headerButtons(Tab::Inbox, false), (HeaderButtons{true, false, false}));
    EXPECT_EQ(headerButtons(Tab::Agents, true), (HeaderButtons{false, true, true}));
    EXPECT_EQ(headerButtons(Tab::Projects, false), (HeaderButtons{false, false, false}));
}

// The note reads 1 as long as there is no feed or the feed has no member list, so it never shows
// 0.
TEST(DocumentPlanTest, MemberPanel) {
    Snapshots snap;
    EXPECT_EQ(memberPanelTitle(), u"구성원"_s);
    EXPECT_EQ(memberPanelNote(snap), u"1명"_s);
    snap.feed = Feed{};
    EXPECT_EQ(memberPanelNote(snap), u"1명"_s);
    snap.feed->members = QList<QString>{u"a"_s, u"b"_s, u"a"_s};
    EXPECT_EQ(memberPanelNote(snap), u"3명"_s);
}

// Inbox, Sent and Team take their age from the feed; Agents and Projects take it from ops, which
// is why Agents still shows "-" after the feed has a time. A snapshot without a time shows "-" as
// well. For ops the age is 120 + 3600 seconds, shown as whole hours.
TEST(DocumentPlanTest, FooterTexts) {
    const QDateTime now = *parseDate(u"2024-05-15T03:00:00Z"_s);
    const double twoMinutesAgo = now.toSecsSinceEpoch() - 120;
    Snapshots snap;
    EXPECT_EQ(ageText(Tab::Inbox, snap, now), u"-"_s);
    snap.feed = Feed{};
    EXPECT_EQ(ageText(Tab::Sent, snap, now), u"-"_s);
    snap.feed->at = twoMinutesAgo;
    EXPECT_EQ(ageText(Tab::Team, snap, now), u"2분 전"_s);
    EXPECT_EQ(ageText(Tab::Agents, snap, now), u"-"_s);
    snap.ops = Ops{.at = twoMinutesAgo - 3600};
    EXPECT_EQ(ageText(Tab::Projects, snap, now), u"1시간 전"_s);

    EXPECT_EQ(footerText(3, 10, u"2분 전"_s), u"3 / 10건  ·  갱신 2분 전"_s);

    RowRef any = row(u"any"_s);
    any->project = u"x/y"_s;
    any->flags.insert(u"anyproject"_s);
    RowRef other = row(u"other"_s);
    other->project = u"x/y"_s;
    const QList<RowRef> rows = {row(u"a"_s), row(u"b"_s), any, other};
    // A row flagged "anyproject" counts under every project: o/r has its own two rows and this
    // one, which makes 3. Under x/y, its own project, it is counted once, not twice.
    EXPECT_EQ(footerTotal(rows, std::nullopt), 4);
    EXPECT_EQ(footerTotal(rows, u"o/r"_s), 3);
    EXPECT_EQ(footerTotal(rows, u"x/y"_s), 2);

    // The footer is free from the end time itself on, not only after it.
    EXPECT_FALSE(footerFree(now, now.addSecs(1)));
    EXPECT_TRUE(footerFree(now, now));
}

} // namespace
} // namespace quill
