/*
 * Builds the Team tab from the demo data and inspects the widgets rather than a picture: one test
 * looks for Korean left in English, the other for names and second lines that are cut or overlap.
 * Both go through languages and widths, the first also through projects and the second through
 * text sizes, with a new view for every combination. Language and the metrics M are global and
 * must be set before a view is built.
 */
#include "../projects/demo.h"
#include "feed/docview.h"
#include "foundation/i18n.h"
#include "gridhost_fake.h"
#include "kit/charts.h"
#include "kit/view.h"
#include "language.h"
#include "support.h"
#include "team/grid.h"
#include "team/gridview.h"
#include "widget/chartviews.h"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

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
    // The feed is dereferenced right below, so the test has to stop here if the demo data did not
    // load.
    ASSERT_TRUE(snap.feed && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    const QString me = snap.feed->me.value_or(QString());
    for (bool english : {false, true}) {
        test::Language lang(english);
        // No project stands for the whole window, the named one for a project window.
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
            // The grid and the charts share one moment, taken from the snapshot, so ages in both
            // agree and do not depend on the day the test runs.
            charts.now = grid.now;
            // Keeps the machine's own time zone from moving activity to another day.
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
                // The document hands out a bare pointer; it is taken over before the Korean pass
                // skips the rest, so that view is freed as well.
                std::unique_ptr<Flipped> owner(d.view);
                // The Korean pass only proves that the panels and the document can be built.
                if (!english) continue;
                // Every text but logins and agent names reads in English.
                for (Label* l : d.view->findChildren<Label*>()) {
                    // Only the name label of a tile is exempt, because a name may itself be
                    // Korean. The second line of the same tile is still checked.
                    const bool data = l->parentWidget() &&
                                      qobject_cast<ProfileTile*>(l->parentWidget()) &&
                                      l == qobject_cast<ProfileTile*>(l->parentWidget())->nameL();
                    if (!data) {
                        EXPECT_FALSE(I18n::hasHangul(l->text())) << qPrintable(l->text());
                    }
                }
                // Title and note are asked of the card itself, in addition to the labels searched
                // above.
                for (ChartCard* c : d.view->findChildren<ChartCard*>()) {
                    EXPECT_FALSE(I18n::hasHangul(c->title())) << qPrintable(c->title());
                    EXPECT_FALSE(I18n::hasHangul(c->note())) << qPrintable(c->note());
                }
            }
        }
    }
}

// Every tile of the demo Team tab shows its name and its second line whole,
// each wrapping in its own frame, the second line under the name's last
// line: in both languages, at the normal and the large text size.
TEST(TeamTab, TileTextsWrapRatherThanBeingCut) {
    test::TempHome home;
    const Snapshots snap = test::demoSnapshots();
    ASSERT_TRUE(snap.feed && snap.agents);
    test::QuietFeedHost feedHost;
    test::FakeGridHost teamHost;
    GridInput grid;
    grid.me = snap.feed->me.value_or(QString());
    grid.now = test::demoNow(snap);
    for (const bool english : {false, true})
        for (const double fs : {1.0, 1.1}) {
            test::Language lang(english);
            // Starts from the defaults so that nothing but the text size differs between passes.
            M = Metrics{};
            M.fs = fs;
            for (const double width : {300.0, 432.0, 640.0}) {
                // Names the combination in failure messages, for example "en 1.1 @ 300".
                const QString at = (english ? u"en "_s : u"ko "_s) + QString::number(fs) +
                                   u" @ "_s + QString::number(width);
                std::unique_ptr<Flipped> view(profileGrid(width, gridModel(snap, grid), &teamHost));
                const QList<ProfileTile*> tiles = view->findChildren<ProfileTile*>();
                // Without a tile the loop below would check nothing and pass.
                ASSERT_FALSE(tiles.isEmpty());
                for (ProfileTile* t : tiles) {
                    const QRectF name = frameOf(t->nameL()), sub = frameOf(t->subL());
                    for (Label* l : {t->nameL(), t->subL()}) {
                        const QStringList lines = l->shownLines();
                        // Rounded up to whole pixels. If a line takes 16, two lines need 32, and
                        // with the half pixel allowed below a label 31.5 high still passes.
                        const double lh = std::ceil(QFontMetricsF(l->font()).height());
                        // An ellipsis in the lines as shown means that text was cut, even where
                        // the height would fit.
                        EXPECT_FALSE(lines.join(u' ').contains(u'…'))
                            << qPrintable(at) << ": " << qPrintable(lines.join(u" / "_s));
                        EXPECT_LE(lines.size() * lh, l->height() + 0.5)
                            << qPrintable(at) << ": " << qPrintable(l->text());
                    }
                    const double nameLh = std::ceil(QFontMetricsF(t->nameL()->font()).height());
                    // Counts the lines the name really takes instead of trusting its frame: with
                    // lines of 16, a name on two lines pushes the second text at least 32 below
                    // the name's top.
                    EXPECT_GE(sub.top(), name.top() + t->nameL()->shownLines().size() * nameLh)
                        << qPrintable(at) << ": " << qPrintable(t->nameL()->text());
                    EXPECT_LE(sub.bottom(), t->height()) << qPrintable(at);
                }
            }
        }
    // Puts the default metrics back, since later tests in this process share M.
    M = Metrics{};
}

} // namespace
} // namespace quill
