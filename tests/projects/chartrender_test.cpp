#include "../team/gridhost_fake.h"
#include "demo.h"
#include "feed/docview.h"
#include "feed/folds.h"
#include "foundation/i18n.h"
#include "kit/charts.h"
#include "language.h"
#include "support.h"
#include "widget/chartviews.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Tabs 1, 3, 4 and 5 of the demo home as the feed stacks their cards, at a
// narrow and a wide window, one card folded to show its bar; the pictures
// are the render program's (scripts/snapshot --renders).
TEST(ChartTabs, DemoTabsBuildAndReadInEnglish) {
    test::TempHome home;
    const Snapshots snap = test::demoSnapshots();
    ASSERT_TRUE(snap.feed && snap.ops && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    for (bool english : {false, true}) {
        test::Language lang(english);
        ChartInput in;
        in.me = snap.feed->me.value_or(QString());
        in.now = test::demoNow(snap);
        in.tz = QTimeZone::utc();
        in.english = english;
        for (const Tab tab : {Tab::Sent, Tab::Agents, Tab::Commits, Tab::Projects}) {
            const QList<PanelSource> panels = chartPanels(tab, snap, in, &teamHost);
            ASSERT_FALSE(panels.isEmpty()) << tab;
            for (double width : {360.0, 620.0}) {
                DocInput doc;
                doc.tab = tab;
                doc.width = width;
                doc.shown = doc.total = 1;
                if (tab == Tab::Agents && width > 400)
                    doc.folds = {panelFoldKey(tab, panels.last().title)};
                const Document d = buildDocument(doc, panels, 0, &feedHost);
                std::unique_ptr<Flipped> owner(d.view);
            }
            if (!english) continue;
            // Everything the cards draw but data (agent names) is English.
            for (const ChartData& c : chartData(tab, snap, in)) {
                std::unique_ptr<ChartCard> card(chartCard(c, 320, &teamHost));
                EXPECT_FALSE(I18n::hasHangul(card->title())) << qPrintable(card->title());
                EXPECT_FALSE(I18n::hasHangul(card->note())) << qPrintable(card->note());
                for (const ChartSeries& s : card->series())
                    EXPECT_FALSE(I18n::hasHangul(s.name)) << qPrintable(s.name);
                if (const auto* bar = qobject_cast<BarChart*>(card.get())) {
                    for (const QString& l : bar->labels())
                        EXPECT_FALSE(I18n::hasHangul(l)) << qPrintable(l);
                }
            }
        }
    }
}

} // namespace
} // namespace quill
