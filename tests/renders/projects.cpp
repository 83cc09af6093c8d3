// The chart cards of the sent, agents, commits and projects tabs on the demo
// home, as the feed stacks them at a narrow and a wide window, one card
// folded to show its bar.
#include "../projects/demo.h"
#include "../team/gridhost_fake.h"
#include "feed/docview.h"
#include "feed/folds.h"
#include "foundation/i18n.h"
#include "render.h"
#include "support.h"
#include "widget/chartviews.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Each picture is named after its tab, width, language and brightness, so no pass of the nested
// loops writes over another.
TEST(ProjectsRenders, ChartTabs) {
    test::TempHome home;
    const Snapshots snap = test::demoSnapshots();
    // The loops read snap.feed without another check, so a home that failed to load has to end the
    // test here.
    ASSERT_TRUE(snap.feed && snap.ops && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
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
                // The agents tab folds its last panel at 620 and keeps it open at 360, so both
                // states are drawn. Calling last() relies on the check above that panels is not
                // empty.
                if (tab == Tab::Agents && width > 400)
                    doc.folds = {panelFoldKey(tab, panels.last().title)};
                const Document d = buildDocument(doc, panels, 0, &feedHost);
                // The built view is owned here, so it is freed after its two pictures and before
                // the next width builds another.
                std::unique_ptr<Flipped> owner(d.view);
                const QString name = u"charts-tab"_s + QString::number(tabIndex(tab)) +
                                     (width > 400 ? u"-wide"_s : QString()) +
                                     (english ? u"-en"_s : u"-ko"_s);
                for (bool dark : {false, true})
                    EXPECT_TRUE(QFile::exists(test::saveRender(d.view, name, dark)));
            }
        }
    }
    // The language is shared by the whole process, so Korean is put back for the tests that run
    // later.
    I18n::reset(false, std::nullopt);
}

} // namespace
} // namespace quill
