/*
 * Checks the widgets made from a document plan: fold bars, section headers, thread strips, the
 * empty view, and cards that exist only near the visible area. The fixture's fake window records
 * the calls that clicks lead to, so a test can compare them as text. LongDoc puts 600 cards in a
 * scroll area with a CardShelf, whose fill() must be called after each scroll to make and release
 * cards. Several tests depend on when a released card is really deleted, so they process deferred
 * deletions by hand.
 */
#include "feed/docview.h"

#include "fakewindow.h"
#include "feed/foldviews.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/card.h"
#include "kit/controls.h"
#include "support.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Direct children only, so a label or icon nested inside a child view does not change the counts
// the tests check.
template <class V = QWidget> QList<V*> kids(const QWidget* w) {
    return w->findChildren<V*>(Qt::FindDirectChildrenOnly);
}

// Given as QRectF so that whole-pixel geometry can be compared with the plan's rectangles.
QRectF frame(const QWidget* w) {
    return QRectF(w->geometry());
}

// Both events are delivered before this returns, so a caller can check the result on its next
// line. The point is in the widget's own coordinates.
void click(QWidget* w, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, mods);
    QCoreApplication::sendEvent(w, &release);
}

// Asks for the symbol again with the expected name, size and weight. This works only as long as
// equal arguments give equal images.
bool showsSymbol(const ImageView* v, const QString& name, double size, Weight weight) {
    return v->image() == symbolImage(name, size, weight);
}

RowRef cardRow(const QString& key) {
    return std::make_shared<Row>(key, u"me/tool"_s, Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
                                 u"댓글 · bob"_s, u"제목 "_s + key);
}

// M is shared by the whole program and one test changes its font scale, so it is reset before and
// after each test. The host is new for each test and starts without recorded calls.
class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override { M = Metrics{}; }
    void TearDown() override { M = Metrics{}; }
    test::FakeFeedWindow host;
};

TEST_F(DocViewTest, FoldBarStandsInForAFoldedPanel) {
    // The bar is made without a parent, so the test has to own and delete it.
    std::unique_ptr<Flipped> bar(foldBar(u"Chart"_s, u"12 total"_s, u"3|Chart"_s, 300, &host));
    EXPECT_EQ(bar->size(), QSize(300, 30));
    EXPECT_EQ(bar->cornerRadius(), 9);
    const QList<ImageView*> images = kids<ImageView>(bar.get());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(frame(images[0]), QRectF(12, 10, 10, 10));
    EXPECT_TRUE(showsSymbol(images[0], u"chevron.right"_s, 8.5, Weight::Bold));
    const QList<Label*> labels = kids<Label>(bar.get());
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), u"Chart"_s);
    EXPECT_EQ(labels[0]->x(), 28);
    EXPECT_EQ(labels[0]->width(), 180);
    const Label* note = labels[1];
    // The note is aligned to the right, ending 14 before the bar's edge. Its width follows the
    // text up to a limit of 105 for this 300-point bar.
    EXPECT_EQ(note->x() + note->width(), 300 - 14);
    EXPECT_LE(note->width(), 105);

    const QList<FoldHit*> hits = kids<FoldHit>(bar.get());
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(frame(hits[0]), QRectF(0, 0, 300, 30));
    EXPECT_EQ(hits[0]->toolTip(), u"펼치기"_s);
    click(hits[0], {150, 15});
    EXPECT_EQ(host.calls, QStringList{u"toggleFold 3|Chart"_s});
}

TEST_F(DocViewTest, ALongNoteTakesAtMostAThirdOfTheBar) {
    // The 120 wide letters are far longer than the space, so the width must be exactly the limit,
    // and the left edge follows from it: 300 - 14 - 105 = 181.
    std::unique_ptr<Flipped> bar(foldBar(u"t"_s, QString(120, u'w'), u"k"_s, 300, &host));
    const Label* note = kids<Label>(bar.get())[1];
    EXPECT_EQ(note->width(), 105);
    EXPECT_EQ(note->x(), 300 - 14 - 105);
}

// The strip is 28 high times the font scale, so 42 at 1.5, but never higher than its panel, which
// the 20-point case shows. The chevron keeps its size and place at every scale.
TEST_F(DocViewTest, FoldStripCoversTheTopOfAnOpenPanel) {
    struct Case {
        int height;
        double fs;
        int hitH;
    } cases[] = {{100, 1.0, 28}, {20, 1.0, 20}, {100, 1.5, 42}};
    for (const Case& c : cases) {
        M.fs = c.fs;
        // The same host serves all the cases, so the calls of the case before must go first.
        host.calls.clear();
        auto panel = std::make_unique<QWidget>();
        panel->resize(300, c.height);
        addFoldHit(panel.get(), u"3|Chart"_s, &host);
        const QList<FoldHit*> hits = kids<FoldHit>(panel.get());
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(frame(hits[0]), QRectF(0, 0, 300, c.hitH)) << c.height;
        EXPECT_EQ(hits[0]->toolTip(), u"접기"_s);
        const QList<ImageView*> images = kids<ImageView>(panel.get());
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(frame(images[0]), QRectF(280, 11, 10, 10));
        EXPECT_TRUE(showsSymbol(images[0], u"chevron.down"_s, 8.5, Weight::Bold));
        click(hits[0], {10, 5});
        EXPECT_EQ(host.calls, QStringList{u"toggleFold 3|Chart"_s});
    }
}

// A header with a project has an 8-point dot at 18, which moves the title to 32. The title's width
// shrinks by as much, so it always ends at 340, where the count begins.
TEST_F(DocViewTest, SectionHeaders) {
    struct Case {
        const char* name;
        Opt<QString> subtitle;
        bool folded;
        int titleX;
        QString chevron;
        QString tip;
    } cases[] = {
        {"open, no project", std::nullopt, false, 18, u"chevron.down"_s,
         u"접기 (Alt 누르고 누르면 모두)"_s},
        {"folded project group", u"me/tool"_s, true, 32, u"chevron.right"_s,
         u"펼치기 (Alt 누르고 누르면 모두)"_s},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Flipped> h(sectionHeader(u"오늘"_s, c.subtitle, 7, 400, c.folded));
        EXPECT_EQ(h->size(), QSize(400, 30)) << c.name;
        const QList<ImageView*> images = kids<ImageView>(h.get());
        ASSERT_EQ(images.size(), 1) << c.name;
        EXPECT_EQ(frame(images[0]), QRectF(5, 12, 10, 10)) << c.name;
        EXPECT_TRUE(showsSymbol(images[0], c.chevron, 8.5, Weight::Bold)) << c.name;
        const QList<Label*> labels = kids<Label>(h.get());
        ASSERT_EQ(labels.size(), 2) << c.name;
        EXPECT_EQ(labels[0]->x(), c.titleX) << c.name;
        EXPECT_EQ(labels[0]->width(), 400 - c.titleX - 60) << c.name;
        EXPECT_EQ(labels[1]->text(), u"7"_s) << c.name;
        EXPECT_EQ(frame(labels[1]).x(), 340) << c.name;
        EXPECT_EQ(labels[1]->width(), 42) << c.name;
        EXPECT_EQ(labels[1]->y(), labels[0]->y()) << c.name;
        // The dot is the only plain view.
        QList<Flipped*> dots;
        // The chevron's ImageView can turn up among the Flipped children too, so it is left out
        // before the dots are counted.
        for (Flipped* f : kids<Flipped>(h.get()))
            if (!qobject_cast<ImageView*>(f)) dots << f;
        ASSERT_EQ(dots.size(), c.subtitle ? 1 : 0) << c.name;
        if (c.subtitle) {
            EXPECT_EQ(frame(dots[0]), QRectF(18, 14, 8, 8));
            EXPECT_EQ(dots[0]->background(), Tint(projectColor(*c.subtitle)));
        }

        // The hit area covers the whole header, not just the chevron, and its tooltip names what a
        // click would do next.
        FoldHit* hit =
            addSectionHit(h.get(), u"0|s|오늘"_s, {u"0|s|오늘"_s, u"0|s|어제"_s}, c.folded, &host);
        EXPECT_EQ(frame(hit), QRectF(0, 0, 400, 30)) << c.name;
        EXPECT_EQ(hit->toolTip(), c.tip) << c.name;
    }
}

// Alt and Shift each pass on the keys of all sections, while Control acts like a plain click. The
// key that was clicked comes first in every case, so the host can tell which section the others
// should follow.
TEST_F(DocViewTest, AltOrShiftOnAHeaderTogglesEverySection) {
    std::unique_ptr<Flipped> h(sectionHeader(u"오늘"_s, std::nullopt, 1, 400, false));
    FoldHit* hit =
        addSectionHit(h.get(), u"0|s|오늘"_s, {u"0|s|오늘"_s, u"0|s|어제"_s}, false, &host);
    click(hit, {100, 10});
    click(hit, {100, 10}, Qt::AltModifier);
    click(hit, {100, 10}, Qt::ShiftModifier);
    click(hit, {100, 10}, Qt::ControlModifier);
    const QString all = u"toggleFold 0|s|오늘 all=0|s|오늘,0|s|어제"_s;
    EXPECT_EQ(host.calls,
              (QStringList{u"toggleFold 0|s|오늘"_s, all, all, u"toggleFold 0|s|오늘"_s}));
}

// Both strips carry the same thread key, since one click opens the thread and the next closes it.
// They differ in colour: accent for more replies to see, secondary for closing.
TEST_F(DocViewTest, ThreadStrips) {
    auto parent = std::make_unique<QWidget>();
    FoldHit* collapsed = threadStrip(QRectF(36, 56, 356, 22), u"이전 답 1개 더 보기"_s, false,
                                     u"1|t|p"_s, &host, parent.get());
    FoldHit* expanded =
        threadStrip(QRectF(36, 56, 356, 22), u"답 접기"_s, true, u"1|t|p"_s, &host, parent.get());
    EXPECT_EQ(frame(collapsed), QRectF(36, 56, 356, 22));
    const Label* c = kids<Label>(collapsed).first();
    const Label* e = kids<Label>(expanded).first();
    EXPECT_EQ(c->x(), 10);
    // The label's height depends on the font, so the expected place is computed from it and
    // rounded to whole pixels, not written as a number.
    EXPECT_EQ(c->y(), std::lround((22 - c->height()) / 2.0));
    EXPECT_EQ(c->color(), accentColor());
    EXPECT_EQ(e->color(), Tint(SysColor::SecondaryLabel));
    EXPECT_TRUE(collapsed->toolTip().isEmpty());
    click(collapsed, {20, 10});
    EXPECT_EQ(host.calls, QStringList{u"toggleFold 1|t|p"_s});
}

// The circle is centred: (400 - 52) / 2 = 174, and its radius of 26 is half its side. The icon
// leaves 13 on each side, 13 + 26 + 13 = 52. The text starts 10 below the circle.
TEST_F(DocViewTest, EmptyView) {
    std::unique_ptr<Flipped> v(emptyView(u"새 알림 없음"_s, u"checkmark.circle"_s, 400));
    EXPECT_EQ(v->size(), QSize(400, 110));
    const QList<Flipped*> circles = kids<Flipped>(v.get());
    ASSERT_EQ(circles.size(), 1);
    EXPECT_EQ(frame(circles[0]), QRectF(174, 0, 52, 52));
    EXPECT_EQ(circles[0]->cornerRadius(), 26);
    const QList<ImageView*> icon = kids<ImageView>(circles[0]);
    ASSERT_EQ(icon.size(), 1);
    EXPECT_EQ(frame(icon[0]), QRectF(13, 13, 26, 26));
    EXPECT_TRUE(showsSymbol(icon[0], u"checkmark.circle"_s, 22, Weight::Regular));
    const QList<Label*> labels = kids<Label>(v.get());
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(frame(labels[0]), QRectF(0, 62, 400, 18));
}

TEST_F(DocViewTest, DocumentBuildsEveryPieceButTheCards) {
    RowRef p = cardRow(u"p"_s);
    for (int i = 1; i <= 5; ++i)
        p->children.append(cardRow(u"p.c"_s + QString::number(i)));
    DocInput in;
    in.tab = Tab::Team;
    in.sections = {{u"오늘"_s, std::nullopt, {cardRow(u"a"_s), p}},
                   {u"어제"_s, u"me/tool"_s, {cardRow(u"b"_s)}}};
    in.folds = {u"2|Chart"_s};
    in.width = 400;
    in.shown = 3;
    in.total = 3;
    in.cardHeight = cardLayoutHeight();
    // These count how often each panel's builder runs: once for the open panel, and not at all for
    // the folded one, whose content would be wasted work.
    int made = 0, foldedMade = 0;
    QList<PanelSource> panels{
        {u"구성원"_s, u"3명"_s,
         [&](double w) {
             ++made;
             auto* v = new QWidget;
             v->resize(int(w), 90);
             return v;
         }},
        {u"Chart"_s, u"7d"_s,
         [&](double) {
             ++foldedMade;
             return new QWidget;
         }},
    };
    // No panels are set in the input itself. buildDocument() gets them from the sources, and the
    // open panel's height of 90 comes from the widget its builder returns.
    const Document doc = buildDocument(in, panels, 600, &host);
    std::unique_ptr<Flipped> owner(doc.view);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(foldedMade, 0);
    EXPECT_EQ(doc.view->width(), 400);
    EXPECT_EQ(doc.view->height(), std::max(600, int(std::ceil(doc.plan.contentHeight))));
    EXPECT_TRUE(doc.view->findChildren<CardView*>().isEmpty());
    // Row a, the thread's parent p, the last three of its five replies, and row b. The plan lists
    // these cards even though no card widget exists yet.
    EXPECT_EQ(doc.plan.cards.size(), 1 + 1 + 3 + 1);

    // Every piece of the plan is a direct child at its rectangle.
    QList<QRectF> children;
    for (QWidget* w : kids(doc.view))
        children << frame(w);
    for (const DocPiece& piece : doc.plan.pieces)
        EXPECT_TRUE(children.contains(piece.rect.toRect()))
            << int(piece.kind) << " at " << piece.rect.y();
    // Together with the loop above, this shows that no widget was added that the plan does not
    // have, so cards made later are the only other children.
    EXPECT_EQ(kids(doc.view).size(), doc.plan.pieces.size());
    EXPECT_EQ(frame(kids(doc.view).first()), QRectF(8, 8, 384, 90));
    // The open panel got its fold strip.
    EXPECT_EQ(kids<FoldHit>(kids(doc.view).first()).size(), 1);

    // A section header's click reaches the host with every section's key.
    QWidget* header = nullptr;
    // The first two pieces are the open panel and the fold bar, so the third is the first
    // section's header. It is found by its rectangle.
    for (QWidget* w : kids(doc.view))
        if (frame(w) == doc.plan.pieces[2].rect) header = w;
    ASSERT_TRUE(header);
    click(kids<FoldHit>(header).first(), {50, 10}, Qt::AltModifier);
    EXPECT_EQ(host.calls, QStringList{u"toggleFold 2|s|오늘 all=2|s|오늘,2|s|어제"_s});
}

// A document of `n` cards in a 900-point scroll view, shown from the top.
struct LongDoc {
    LongDoc(int n, FeedHost* host) {
        QList<RowRef> rows;
        for (int i = 0; i < n; ++i)
            rows.append(cardRow(QString::number(i)));
        DocInput in;
        in.tab = Tab::Sent;
        in.sections = {{QString(), std::nullopt, rows}};
        in.shown = in.total = rows.size();
        in.cardHeight = cardLayoutHeight();
        scroll.setFrameShape(QFrame::NoFrame);
        scroll.resize(420, 900);
        scroll.show();
        // Read after the scroll area is resized and shown, so both sizes are those of the viewport
        // the document really gets.
        H = scroll.viewport()->height();
        in.width = scroll.viewport()->width();
        doc = buildDocument(in, {}, H, host);
        showDocument(&scroll, doc, false);
        // This only hands over the places and rows. Not one card is made until the first fill(),
        // so a test must call scrollTo() before it looks for cards.
        shelf.reset(doc.view, doc.plan.cards);
    }
    // Scrolls to `top` and fills as the scroll watch does.
    // Released cards go once the scroll's event has returned, as here.
    qsizetype scrollTo(double top) {
        scroll.verticalScrollBar()->setValue(int(top));
        // The bar limits the value to its range, so its own value is passed on, not the one asked
        // for. The result is the number of cards made by this step.
        const qsizetype made = shelf.fill(scroll.verticalScrollBar()->value(), H);
        // The test runs no event loop, so without this line cards handed to deleteLater() would
        // stay and still be found as children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return made;
    }
    QList<CardView*> cards() const { return doc.view->findChildren<CardView*>(); }
    // Looks among the existing widgets only, so null means that the card is not made at present,
    // not that the key is unknown.
    CardView* cardOf(const QString& key) const {
        for (CardView* c : cards())
            if (c->row->key == key) return c;
        return nullptr;
    }

    // Declared first and so destroyed last: the document's view and its cards live in this scroll
    // area, and the shelf that refers to them goes before it.
    QScrollArea scroll;
    double H = 0;
    Document doc;
    CardShelf shelf;
};

TEST_F(DocViewTest, CardsExistOnlyNearTheVisibleArea) {
    LongDoc d(600, &host);
    const qsizetype total = d.doc.plan.cards.size();
    // Each card within the creation band must exist, and no card may exist outside the kept one.
    // Between the two either is right, as it depends on where the scroll came from. Each planned
    // card is either live or pending, never both.
    auto expectNear = [&](double top) {
        const Band make = cardBand(top, d.H), keep = keepBand(top, d.H);
        for (const PendingCard& c : d.shelf.cards())
            if (inBand(c.first, make)) {
                EXPECT_TRUE(d.cardOf(c.second->key)) << c.first.top();
            }
        for (const CardView* c : d.cards())
            EXPECT_TRUE(inBand(frame(c), keep)) << frame(c).top();
        EXPECT_EQ(d.shelf.live().size() + d.shelf.pending().size(), total);
        EXPECT_EQ(d.shelf.live().size(), d.cards().size());
    };

    const qsizetype first = d.scrollTo(0);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, total);
    expectNear(0);
    // Down the whole document and back: the number of cards stays bounded
    // by the kept stretch, and the ones that come back are made again.
    qsizetype most = 0;
    const double bottom = d.scroll.verticalScrollBar()->maximum();
    // Steps of a third of the view are smaller than the band's margin, so the cards for the next
    // step already exist when it comes.
    for (double top = 0; top <= bottom; top += d.H / 3) {
        d.scrollTo(top);
        expectNear(d.scroll.verticalScrollBar()->value());
        most = std::max(most, d.shelf.live().size());
    }
    EXPECT_LT(most, total / 4);
    EXPECT_GT(d.scrollTo(0), 0);
    expectNear(0);
    CardView* top = d.cardOf(u"0"_s);
    ASSERT_TRUE(top);
    EXPECT_EQ(frame(top), d.shelf.cards().first().first);
    EXPECT_EQ(top->row, d.shelf.cards().first().second);
    // Scrolling back and forth near a place makes nothing twice.
    d.scrollTo(100);
    // With a height of 900, the place 100 makes cards down to 1900. At 0 cards are kept down to
    // 4500, so none of them is released on the way back and none has to be made again.
    EXPECT_EQ(d.scrollTo(0), 0);
    EXPECT_EQ(d.scrollTo(100), 0);
}

TEST_F(DocViewTest, ACardInUseOrShownReadSurvivesItsRelease) {
    LongDoc d(600, &host);
    // Set before the first fill, because the card gets its unread dot when it is made.
    d.shelf.cards()[1].second->unread = true;
    d.scrollTo(0);
    CardView* hovered = d.cardOf(u"0"_s);
    CardView* read = d.cardOf(u"1"_s);
    ASSERT_TRUE(hovered && read);
    // A hovered card counts as in use, which has to keep it alive even far outside the kept band.
    hovered->hover(true);
    ASSERT_TRUE(read->hasDot());
    showCardAsRead(read);
    QPointer<CardView> kept = hovered, released = read;
    d.scrollTo(d.scroll.verticalScrollBar()->maximum());
    // The hovered card stays while hovered; the other was released.
    EXPECT_TRUE(kept);
    EXPECT_FALSE(released);
    hovered->hover(false);
    // Once the hover has ended, the next fill may release the card. The scroll differs by 10 only
    // so that there is a new place to go to.
    d.scrollTo(d.scroll.verticalScrollBar()->maximum() - 10);
    EXPECT_FALSE(kept);
    // Made again, the card opened before still looks read.
    d.scrollTo(0);
    CardView* again = d.cardOf(u"1"_s);
    ASSERT_TRUE(again);
    // The widget shown as read was deleted, so this state must have been kept outside it and
    // applied when the card was made again.
    EXPECT_TRUE(again->shownAsRead());
    EXPECT_FALSE(again->hasDot());
    EXPECT_EQ(again->alpha(), 0.45);
    EXPECT_FALSE(d.cardOf(u"0"_s)->shownAsRead());
}

// A wheel step at `at` in `root`, delivered as the window system's is: to
// the view under the point, then up through its parents until one takes
// it. Returns the view it went to first.
QWidget* wheelAt(QWidget* root, QPoint at, int angle) {
    // childAt() finds the deepest view under the point and returns null when there is none, in
    // which case the root itself gets the step.
    QWidget* first = root->childAt(at);
    if (!first) first = root;
    for (QWidget* w = first; w; w = w->parentWidget()) {
        // Each parent gets the point in its own coordinates, so it is mapped again on every round.
        const QPointF pos = w->mapFrom(root, at);
        QWheelEvent e(pos, root->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
        // The view is used again here and for its parent after its event has run. It must
        // therefore survive its own delivery even if that scrolls it out of the band.
        if (e.isAccepted() || w == root) break;
    }
    return first;
}

TEST_F(DocViewTest, ABurstOfWheelStepsKeepsTheCardsWithinTheBand) {
    LongDoc d(600, &host);
    QScrollBar* bar = d.scroll.verticalScrollBar();
    // As the window's scroll watch does.
    QObject::connect(bar, &QScrollBar::valueChanged, &d.scroll,
                     [&] { d.shelf.fill(bar->value(), d.H); });
    d.scrollTo(0);
    const qsizetype pieces = d.doc.plan.pieces.size();
    // The range is half-open, so the difference is the number of cards the kept band covers at the
    // present scroll place.
    auto keptCount = [&] {
        const auto [first, last] = bandRange(d.shelf.cards(), keepBand(bar->value(), d.H));
        return last - first;
    };

    // To the end and back in one go, as a fast wheel's steps arrive: the
    // event loop never runs in between, so nothing handed to deleteLater
    // would go.
    const QPoint at(d.scroll.width() / 2, int(d.H / 2));
    qsizetype steps = 0, onCards = 0, most = 0, over = 0;
    // An angle of 120 is one notch of a usual wheel, and a negative one scrolls down. Each inner
    // loop ends when a step no longer moves the bar; starting from -1, which the bar never has, it
    // runs at least once.
    for (const int angle : {-120, 120}) {
        for (int was = -1; was != bar->value();) {
            was = bar->value();
            QPointer<QWidget> took = wheelAt(&d.scroll, at, angle);
            ++steps;
            // The card the step went to outlives its delivery.
            ASSERT_TRUE(took);
            if (qobject_cast<CardView*>(took.data())) ++onCards;
            // Counted after every step, not just at the end, because cards that pile up during the
            // burst would be gone again once the events are processed.
            most = std::max(most, d.cards().size());
            over = std::max(over, d.cards().size() - keptCount());
        }
    }
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GT(steps, 100);
    // Makes sure that the burst really put cards in the middle of an event. Had the steps gone to
    // gaps between them, the test would prove little.
    EXPECT_GT(onCards, steps / 2);
    EXPECT_LE(over, 0) << "at most " << most << " cards of " << d.shelf.cards().size();
    EXPECT_EQ(d.cards().size(), d.shelf.live().size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the deferred deletions done, the view's children are the plan's pieces and the live
    // cards, so no released card was left behind.
    EXPECT_EQ(kids(d.doc.view).size(), pieces + d.shelf.live().size());
    EXPECT_LE(d.shelf.live().size(), keptCount());
}

TEST_F(DocViewTest, ACardWhoseOwnEventScrollsItAwayGoesOnceTheEventReturned) {
    LongDoc d(600, &host);
    QScrollBar* bar = d.scroll.verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, &d.scroll,
                     [&] { d.shelf.fill(bar->value(), d.H); });
    d.scrollTo(0);
    CardView* card = d.cardOf(u"0"_s);
    ASSERT_TRUE(card);
    QPointer<CardView> watch = card;
    bool aliveAfterScroll = false;
    // A click whose action scrolls to the end: the card leaves the band
    // while its release is still running.
    card->row->open = [&](QObject*, QMouseEvent*) {
        // Setting the bar emits valueChanged at once, so fill() releases this card while its own
        // mouse handler is still running.
        bar->setValue(bar->maximum());
        aliveAfterScroll = bool(watch);
    };
    click(card, {200, 20});
    EXPECT_TRUE(aliveAfterScroll);
    ASSERT_TRUE(watch);
    // Until it is deleted, the released card is hidden and no longer on the shelf's list, so it
    // can be neither seen nor counted as live.
    EXPECT_FALSE(watch->isVisible());
    EXPECT_FALSE(d.shelf.live().contains(watch.data()));
    // The other cards it scrolled away from went at once.
    EXPECT_EQ(d.cards().size(), d.shelf.live().size() + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
}

TEST_F(DocViewTest, ShowingADocumentKeepsOrResetsTheScroll) {
    QScrollArea scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(420, 300);
    scroll.show();
    // Only the fields needed for showing are set: a view of the wanted height and, in one case, a
    // selected card.
    auto docOf = [&](double height, Opt<double> selected) {
        Document d;
        d.view = new Flipped(QRectF(0, 0, 420, height));
        d.plan.selectedY = selected;
        return d;
    };
    showDocument(&scroll, docOf(2000, std::nullopt), false);
    scroll.verticalScrollBar()->setValue(1500);
    // With a 300-point view, 2000 points allow a scroll up to 1700, so 1500 is kept. The shorter
    // document allows only 700. A selected card at 500 gives 500 - 60 = 440 even though keeping
    // was asked for.
    showDocument(&scroll, docOf(2000, std::nullopt), true);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 1500);
    showDocument(&scroll, docOf(1000, std::nullopt), true);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 700);
    showDocument(&scroll, docOf(1000, 500.0), true);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 440);
    showDocument(&scroll, docOf(1000, std::nullopt), false);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
}

TEST_F(DocViewTest, AClickedCardLooksReadAtOnce) {
    RowRef r = cardRow(u"k"_s);
    r->unread = true;
    CardView card(QRectF(0, 0, 300, 80), r);
    ASSERT_TRUE(card.hasDot());
    showCardAsRead(&card);
    EXPECT_EQ(card.alpha(), 0.45);
    EXPECT_FALSE(card.hasDot());
    // A second call on the same card and a call with null must both be harmless, as nothing is
    // checked after them but that they return.
    showCardAsRead(&card);
    showCardAsRead(nullptr);
}

TEST_F(DocViewTest, MenusPopUpUnderTheirPill) {
    QWidget window;
    window.setGeometry(40, 40, 300, 200);
    auto* pill = new QWidget(&window);
    pill->setGeometry(20, 30, 60, 22);
    window.show();
    // An empty list must not create a menu at all, not even a hidden one.
    popUpBelow({}, pill);
    EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty());
    popUpBelow({menuItem(u"열기"_s)}, pill);
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_TRUE(menus[0]->isVisible());
    // The pill is 22 high and the menu opens 3 below it, hence 25. No entry is highlighted at
    // first.
    EXPECT_EQ(menus[0]->pos(), pill->mapToGlobal(QPoint(0, 25)));
    EXPECT_FALSE(menus[0]->activeAction());
    menus[0]->close();
}

} // namespace
} // namespace quill
