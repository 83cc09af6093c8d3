#include "feed/document.h"
#include "feed/folds.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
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
    static void showTab(Widget* w, int tab) {
        probe(w).tabBar()->setSelected(tab);
        w->render(false);
    }
};

TEST_F(FeedRenderTest, FeedTabsShowCardsAndTheFooterCountsThem) {
    useFixtureFeed();
    auto* w = new Widget();
    struct Case {
        int tab;
        bool cards;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}}) {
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
    showTab(w, 4);
    EXPECT_TRUE(cards(w).isEmpty());
    EXPECT_DOUBLE_EQ(probe(w).contentHeight(), 182);
    EXPECT_TRUE(probe(w).footer()->text().startsWith(u"0 / 0"_s));
}

TEST_F(FeedRenderTest, TheTeamTabOpensWithItsMemberPanelAndFoldsIt) {
    useFixtureFeed();
    auto* w = new Widget();
    showTab(w, 2);
    EXPECT_FALSE(doc(w)->findChildren<ProfileTile*>().isEmpty());
    w->toggleFold(panelFoldKey(2, memberPanelTitle()), std::nullopt);
    EXPECT_TRUE(readFolds().contains(panelFoldKey(2, memberPanelTitle())));
    // A folded member panel builds no tiles.
    EXPECT_TRUE(doc(w)->findChildren<ProfileTile*>().isEmpty());
}

TEST_F(FeedRenderTest, CardsAreMadeOnlyNearTheVisiblePartAndOnceEach) {
    useFeed(longFeed(300));
    auto* w = new Widget();
    w->show();
    showTab(w, 0);
    QScrollBar* bar = probe(w).scroll()->verticalScrollBar();
    const double H = probe(w).scroll()->viewport()->height();
    const qsizetype total = cards(w).size() + probe(w).pendingCards().size();
    ASSERT_EQ(total, 300);
    ASSERT_FALSE(probe(w).pendingCards().isEmpty());
    const Band band = cardBand(bar->value(), H);
    for (CardView* c : cards(w))
        EXPECT_TRUE(inBand(c->geometry(), band));

    // A jump creates only the cards around where it lands.
    const qsizetype atTop = cards(w).size();
    bar->setValue(bar->maximum());
    EXPECT_GT(cards(w).size(), atTop);
    EXPECT_FALSE(probe(w).pendingCards().isEmpty());
    // Scrolling through creates the rest.
    for (int v = 0; v <= bar->maximum(); v += int(H))
        bar->setValue(v);
    bar->setValue(0);
    // Every card exists once: scrolling back created nothing twice.
    const QList<CardView*> all = cards(w);
    EXPECT_TRUE(probe(w).pendingCards().isEmpty());
    EXPECT_EQ(all.size(), 300);
    QSet<QString> keys;
    for (CardView* c : all)
        keys.insert(c->row->key);
    EXPECT_EQ(keys.size(), 300);
}

TEST_F(FeedRenderTest, AFoldedSectionMakesNoCards) {
    useFixtureFeed();
    auto* w = new Widget();
    showTab(w, 0);
    const qsizetype before = cards(w).size() + probe(w).pendingCards().size();
    ASSERT_GT(before, 0);
    // Fold every section with one Alt- or Shift-click's list.
    const QStringList keys = [] {
        QStringList out;
        for (const QString& title : {u"오늘"_s, u"어제"_s, u"이번 주"_s, u"이전"_s, u"날짜 없음"_s})
            out << sectionFoldKey(0, title);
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
