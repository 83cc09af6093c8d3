#include "browserstandin.h"
#include "events.h"
#include "feed/document.h"
#include "feed/folds.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/card.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/tabbar.h"
#include "widget/chrome.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::probe;

// A feed of `n` notifications on distinct issues, newest first, written as
// the collector writes it.
QByteArray longFeed(int n) {
    QJsonArray unread;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < n; ++i) {
        Item item{.key = u"n:%1"_s.arg(i),
                  .kind = u"댓글"_s,
                  .repo = u"team/svc"_s,
                  .who = u"haneul"_s,
                  .title = u"라우팅 테이블 %1"_s.arg(i),
                  .body = u"본문 %1"_s.arg(i),
                  .url = u"https://github.com/team/svc/issues/%1"_s.arg(1000 + i),
                  .new_ = true,
                  .time = now.addSecs(-60 * i).toString(Qt::ISODate)};
        unread.append(encodeItem(item));
    }
    QJsonObject o{{u"at"_s, double(now.toSecsSinceEpoch())},
                  {u"me"_s, u"mina"_s},
                  {u"unread"_s, unread},
                  {u"sent"_s, QJsonArray()},
                  {u"team"_s, QJsonArray()}};
    return QJsonDocument(o).toJson();
}

class FeedRenderTest : public test::WidgetFixture {
protected:
    void useFeed(const QByteArray& bytes) {
        QFile f(feedPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void useFixtureFeed() { QFile::copy(test::fixture(u"records/unread_full.json"_s), feedPath); }

    static QWidget* doc(Widget* w) { return probe(w).scroll()->widget(); }
    static QList<CardView*> cards(Widget* w) {
        return doc(w)->findChildren<CardView*>(Qt::FindDirectChildrenOnly);
    }
    static void showTab(Widget* w, Tab tab) {
        probe(w).tabBar()->setSelected(tabIndex(tab));
        w->render(false);
    }
    // The keys of the cards that lie in the list's view now, wholly or in
    // part, and of those of them drawn there.
    struct InView {
        QStringList all, drawn;
        bool operator==(const InView&) const = default;
        friend void PrintTo(const InView& v, std::ostream* os) {
            *os << "in view ";
            ::PrintTo(v.all, os);
            *os << ", drawn ";
            ::PrintTo(v.drawn, os);
        }
    };
    static InView cardsInView(Widget* w) {
        const QWidget* port = probe(w).scroll()->viewport();
        const QRectF view(doc(w)->mapFrom(port, QPoint(0, 0)), port->size());
        InView in;
        for (const PendingCard& c : probe(w).cards().cards())
            if (c.first.intersects(view)) in.all << c.second->key;
        for (CardView* c : probe(w).cards().live())
            if (c->isVisible() && QRectF(c->geometry()).intersects(view)) in.drawn << c->row->key;
        return in;
    }
};

TEST_F(FeedRenderTest, FeedTabsShowCardsAndTheFooterCountsThem) {
    useFixtureFeed();
    auto* w = new Widget();
    struct Case {
        Tab tab;
        bool cards;
    };
    for (const Case& c : {Case{Tab::Inbox, true}, Case{Tab::Sent, true}}) {
        SCOPED_TRACE(c.tab);
        showTab(w, c.tab);
        const QList<CardView*> made = cards(w);
        EXPECT_EQ(made.isEmpty(), !c.cards);
        // Every card of the short feed is near the top, so none waits.
        EXPECT_TRUE(probe(w).pendingCards().isEmpty());
        EXPECT_TRUE(probe(w).footer()->text().contains(u" / "_s));
        EXPECT_FALSE(probe(w).footer()->text().startsWith(u"0 / "_s));
    }
}

TEST_F(FeedRenderTest, AnEmptyTabShowsOnlyTheEmptyView) {
    useFixtureFeed();
    defaults().set(u"showCharts"_s, false);
    auto* w = new Widget();
    // No operations snapshot: the commits tab has no rows.
    showTab(w, Tab::Commits);
    EXPECT_TRUE(cards(w).isEmpty());
    EXPECT_DOUBLE_EQ(probe(w).contentHeight(), 182);
    EXPECT_TRUE(probe(w).footer()->text().startsWith(u"0 / 0"_s));
}

TEST_F(FeedRenderTest, TheTeamTabOpensWithItsMemberPanelAndFoldsIt) {
    useFixtureFeed();
    auto* w = new Widget();
    showTab(w, Tab::Team);
    EXPECT_FALSE(doc(w)->findChildren<ProfileTile*>().isEmpty());
    w->toggleFold(panelFoldKey(Tab::Team, memberPanelTitle()), std::nullopt);
    EXPECT_TRUE(readFolds().contains(panelFoldKey(Tab::Team, memberPanelTitle())));
    // A folded member panel builds no tiles.
    EXPECT_TRUE(doc(w)->findChildren<ProfileTile*>().isEmpty());
}

TEST_F(FeedRenderTest, OnALongFeedOnlyTheCardsNearTheVisiblePartExist) {
    useFeed(longFeed(300));
    defaults().set(u"openMode"_s, 1);
    QList<QUrl> opened;
    setUrlOpener([&opened](const QUrl& url, const std::function<void(bool)>& answer) {
        opened << url;
        answer(true);
    });
    auto* w = new Widget();
    w->show();
    showTab(w, Tab::Inbox);
    QScrollBar* bar = probe(w).scroll()->verticalScrollBar();
    const double H = probe(w).scroll()->viewport()->height();
    ASSERT_EQ(probe(w).cards().cards().size(), 300);
    ASSERT_FALSE(probe(w).pendingCards().isEmpty());
    const Band band = cardBand(bar->value(), H);
    for (CardView* c : cards(w))
        EXPECT_TRUE(inBand(c->geometry(), band));

    // Opened, a card looks read; it stays so after it scrolls far away and back.
    CardView* first = cards(w).first();
    const QString key = first->row->key;
    ASSERT_TRUE(first->hasDot());
    first->row->open(first, nullptr);
    EXPECT_EQ(opened.size(), 1);
    // The browser's answer is a queued call: delivered alone, so no pointer
    // left over the window by an earlier test holds a card by its hover.
    EXPECT_FALSE(first->shownAsRead());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(first->shownAsRead());

    // Down the whole feed and back: the cards far away go and the number
    // that exist at once stays bounded.
    qsizetype most = 0;
    for (int v = 0; v <= bar->maximum(); v += int(H / 2)) {
        bar->setValue(v);
        // The released cards go once the scroll's event has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        most = std::max(most, cards(w).size());
        for (CardView* c : cards(w))
            EXPECT_TRUE(inBand(c->geometry(), keepBand(bar->value(), H)));
    }
    EXPECT_LT(most, 150);
    bar->setValue(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSet<QString> keys;
    for (CardView* c : cards(w))
        keys.insert(c->row->key);
    EXPECT_EQ(keys.size(), cards(w).size());
    CardView* again = cards(w).first();
    ASSERT_EQ(again->row->key, key);
    EXPECT_TRUE(again->shownAsRead());
    EXPECT_FALSE(again->hasDot());

    // A re-render keeps the place and makes the cards there.
    bar->setValue(bar->maximum() / 2);
    const int at = bar->value();
    w->render(true);
    EXPECT_EQ(bar->value(), at);
    ASSERT_FALSE(cards(w).isEmpty());
    for (CardView* c : cards(w))
        EXPECT_TRUE(inBand(c->geometry(), cardBand(at, H)));
    setUrlOpener({});
}

// The panel takes its automatic height only after its first render, and a
// hand or a screen may make it taller later, with no scroll: every card
// then in view, even in part, is drawn at once, as a render would draw it.
TEST_F(FeedRenderTest, EveryCardInViewIsDrawnOnceThePanelGrows) {
    useFeed(longFeed(300));
    auto* w = new Widget();
    w->show();
    showTab(w, Tab::Inbox);
    const QRectF was = w->panelFrame();
    QScrollBar* bar = probe(w).scroll()->verticalScrollBar();
    const struct {
        double scrolled; // of the list's whole length
        double taller;
    } cases[] = {{0, 500}, {0, 1500}, {0.5, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scrolled << " down, " << c.taller << " taller");
        w->setPanelFrame(was);
        w->render(false);
        bar->setValue(int(bar->maximum() * c.scrolled));
        // Taller downwards, as the automatic height grows it.
        w->setPanelFrame(was.adjusted(0, -c.taller, 0, 0));
        w->layout();
        const InView grown = cardsInView(w);
        ASSERT_GT(grown.all.size(), 3);
        EXPECT_EQ(grown.drawn, grown.all);
        w->render(true);
        EXPECT_EQ(cardsInView(w), grown) << "a render again draws what the first one did";
    }
}

// With the preference to open items in the browser, a clicked card counts
// as opened only once a browser took its address. When xdg-open fails at
// once (it found no browser) or there is none, the footer says so and the
// card stays unread; when it opens the address, the card is read.
TEST_F(FeedRenderTest, AClickedCardIsReadOnlyOnceABrowserOpenedIt) {
    useFeed(longFeed(3));
    defaults().set(u"openMode"_s, 1);
    const QString key = u"n:0"_s, url = u"https://github.com/team/svc/issues/1000"_s;
    for (const auto& c : test::browserCases) {
        SCOPED_TRACE(c.what);
        test::BrowserStandIn browser(c.status);
        auto* w = new Widget();
        w->show();
        showTab(w, Tab::Inbox);
        QPointer<CardView> card;
        for (CardView* v : cards(w))
            if (v->row->key == key) card = v;
        ASSERT_TRUE(card);
        ASSERT_FALSE(store().read().contains(key));
        test::click(card);
        Label* footer = probe(w).footer();
        if (c.opens) {
            EXPECT_TRUE(test::waitFor([&] { return store().read().contains(key); }));
            EXPECT_TRUE(card && card->shownAsRead());
        } else {
            EXPECT_TRUE(test::waitFor([&] { return footer->text() == T(webOpenFailedText(url)); }))
                << footer->text().toStdString();
        }
        EXPECT_TRUE(test::waitChildrenEnded());
        EXPECT_EQ(store().read().contains(key), c.opens);
        EXPECT_EQ(card && card->hasDot(), !c.opens);
        EXPECT_EQ(footer->text() == T(webOpenFailedText(url)), !c.opens);
        EXPECT_EQ(browser.given(), c.status ? QStringList{u'[' + url + u']'} : QStringList())
            << "the address alone";
        dispose(w);
    }
}

// The right edge's handle lies over the list's thin scroll bar: a press on
// the bar reaches the bar, one on the edge above or below the list resizes.
// Free and docked left, a right handle shows; docked right, none.
TEST_F(FeedRenderTest, TheListsScrollBarTakesItsPressesTheEdgeTheRest) {
    useFeed(longFeed(40));
    auto* w = new Widget();
    w->show();
    const QList<ResizeHandle*>& handles = probe(w).handles();
    QScrollBar* bar = probe(w).scroll()->verticalScrollBar();
    // The view a press at (x from the right, y) of the window goes to.
    const auto at = [w](double fromRight, double y) {
        QWidget* root = probe(w).root();
        return root->childAt(QPoint(int(root->width() - fromRight), int(y)));
    };
    const struct {
        const char* what;
        bool pinned;
        qint64 side;
        QWidget* edge; // the handle on the right edge, if any
    } cases[] = {
        {"free", false, 1, handles[1]},
        {"docked left", true, 0, handles[1]},
        {"docked right", true, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->setPref(u"pinned"_s, c.pinned);
        w->setPref(u"dockSide"_s, c.side);
        w->updatePin();
        w->applyFrame(false);
        showTab(w, Tab::Inbox);
        // The bar comes with the long list, after the render's layout.
        QCoreApplication::processEvents();
        ASSERT_TRUE(bar->isVisible());
        const QRect list = probe(w).scroll()->geometry();
        const double middle = list.center().y();
        for (const double x : {1.0, 3.0, 5.5, double(bar->width()) - 0.5})
            EXPECT_EQ(at(x, middle), bar) << x;
        if (c.edge) {
            EXPECT_EQ(at(3, 30), c.edge) << "above the list";
            EXPECT_EQ(at(3, list.bottom() + 5), c.edge) << "below the list";
        }
        // With no bar, the whole edge resizes again.
        showTab(w, Tab::Commits);
        QCoreApplication::processEvents();
        ASSERT_FALSE(bar->isVisibleTo(probe(w).scroll()));
        if (c.edge) {
            EXPECT_EQ(at(3, middle), c.edge);
        }
    }
}

TEST_F(FeedRenderTest, AFoldedSectionMakesNoCards) {
    useFixtureFeed();
    auto* w = new Widget();
    showTab(w, Tab::Inbox);
    const qsizetype before = cards(w).size() + probe(w).pendingCards().size();
    ASSERT_GT(before, 0);
    // Fold every section with one Alt- or Shift-click's list.
    const QStringList keys = [] {
        QStringList out;
        for (const QString& title : {u"오늘"_s, u"어제"_s, u"이번 주"_s, u"이전"_s, u"날짜 없음"_s})
            out << sectionFoldKey(Tab::Inbox, title);
        return out;
    }();
    w->toggleFold(keys.first(), keys);
    EXPECT_TRUE(cards(w).isEmpty());
    EXPECT_TRUE(probe(w).pendingCards().isEmpty());
    w->toggleFold(keys.first(), keys);
    EXPECT_EQ(cards(w).size() + probe(w).pendingCards().size(), before);
}

} // namespace
} // namespace quill
