#include "feed/document.h"
#include "feed/folds.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/process.h"
#include "kit/card.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/tabbar.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    setUrlOpener([&opened](const QUrl& url) { opened << url; });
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
