#include "../projects/demo.h"
#include "feed/docview.h"
#include "foundation/i18n.h"
#include "gridhost_fake.h"
#include "kit/charts.h"
#include "kit/view.h"
#include "language.h"
#include "support.h"
#include "team/gridview.h"
#include "widget/chartviews.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The Team tab of the demo home as the feed stacks it: the member grid,
// then the work card and the activity chart; in the whole window and in a
// project window. The pictures are the render program's.
TEST(TeamTab, DemoTabReadsInEnglish) {
    test::TempHome home;
    test::copyDemoAvatars();
    const Snapshots snap = test::demoSnapshots();
    ASSERT_TRUE(snap.feed && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    const QString me = snap.feed->me.value_or(QString());
    for (bool english : {false, true}) {
        test::Language lang(english);
        for (const Opt<QString>& project :
             {Opt<QString>(), Opt<QString>(u"trondel-team/api-gateway"_s)}) {
            GridInput grid;
            grid.project = project;
            grid.me = me;
            grid.now = test::demoNow(snap);
            grid.accent = accentColor();
            ChartInput charts;
            charts.project = project;
            charts.me = me;
            charts.now = grid.now;
            charts.tz = QTimeZone::utc();
            charts.english = english;
            const QList<PanelSource> panels = topPanels(Tab::Team, snap, charts, grid, &teamHost);
            ASSERT_EQ(panels.size(), 3);
            for (double width : {300.0, 420.0, 640.0}) {
                DocInput doc;
                doc.tab = Tab::Team;
                doc.width = width;
                doc.shown = doc.total = 1;
                const Document d = buildDocument(doc, panels, 0, &feedHost);
                std::unique_ptr<Flipped> owner(d.view);
                if (!english) continue;
                // Every text but logins and agent names reads in English.
                for (Label* l : d.view->findChildren<Label*>()) {
                    const bool data = l->parentWidget() &&
                                      qobject_cast<ProfileTile*>(l->parentWidget()) &&
                                      l == qobject_cast<ProfileTile*>(l->parentWidget())->nameL();
                    if (!data) {
                        EXPECT_FALSE(I18n::hasHangul(l->text())) << qPrintable(l->text());
                    }
                }
                for (ChartCard* c : d.view->findChildren<ChartCard*>()) {
                    EXPECT_FALSE(I18n::hasHangul(c->title())) << qPrintable(c->title());
                    EXPECT_FALSE(I18n::hasHangul(c->note())) << qPrintable(c->note());
                }
            }
        }
    }
}

} // namespace
} // namespace quill
