#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/delivery.h"
#include "handoff/focus.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "language.h"
#include "platform/desktop.h"
#include "widgettest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::hidden;
using test::settle;
using test::WidgetTest;

TEST_F(WidgetTest, FlashLastsUntilATickAfterFiveSeconds) {
    auto* w = new Widget();
    w->show();
    const QString normal = test::probe(w).footer()->text();
    w->flash(u"새로 고침 완료"_s);
    EXPECT_EQ(test::probe(w).footer()->text(), u"새로 고침 완료"_s);
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().msecsTo(test::probe(w).flashUntil()), 5000, 200);
    w->render(true);
    EXPECT_EQ(test::probe(w).footer()->text(), u"새로 고침 완료"_s)
        << "a render leaves a flash alone";
    test::probe(w).flashUntil() = QDateTime::currentDateTimeUtc().addMSecs(-1);
    w->tick();
    EXPECT_EQ(test::probe(w).flashUntil(), distantPast());
    EXPECT_EQ(test::probe(w).footer()->text(), normal);
}

// At 448 px, at the normal and the large text size and in both languages,
// a message too long for the footer keeps what tells it apart: the number
// at the end of an address, the first words of a hand-off's "window not
// found" (footerLine's own table has the cases).
TEST_F(WidgetTest, TheFooterKeepsWhatTellsAMessageApart) {
    const QString run = u"https://github.com/trondel-team/api-gateway/actions/runs/1287654321"_s;
    const QString failed =
        focusNotFoundAfter(*handoffFailure({RunEnd::Exited, false, 3, QString()}, true));
    for (const bool english : {false, true}) {
        test::Language language(english);
        const struct {
            QString text, kept;
        } cases[] = {
            {webOpenFailedText(run), u"/runs/1287654321"_s},
            {failed, english ? u" · Session window not found"_s : u" · 세션 창을 찾지 못함"_s},
        };
        for (const qint64 size : {1, 2}) {
            SCOPED_TRACE(std::string(english ? "English" : "Korean") +
                         (size == 2 ? ", large" : ""));
            defaults().set(u"fontSize"_s, size);
            auto* w = new Widget();
            w->setPref(u"width"_s, 448);
            w->show();
            w->applyLook();
            w->applyFrame(false);
            ASSERT_EQ(test::probe(w).panel()->width(), 448);
            Label* footer = test::probe(w).footer();
            for (const auto& c : cases) {
                w->flash(c.text);
                const QStringList shown = footer->shownLines();
                ASSERT_EQ(shown.size(), 1);
                EXPECT_LE(QFontMetricsF(footer->font()).horizontalAdvance(shown[0]),
                          footer->width());
                EXPECT_TRUE(shown[0].contains(c.kept)) << shown[0].toStdString();
            }
            dispose(w);
        }
    }
    defaults().set(u"fontSize"_s, 1);
}

TEST_F(WidgetTest, EscapeClearsSearchThenHides) {
    trayIs(true);
    auto* w = new Widget();
    w->show();
    test::probe(w).search()->setStringValue(u"abc"_s);
    press(w, Qt::Key_Escape);
    EXPECT_EQ(test::probe(w).search()->stringValue(), u""_s);
    EXPECT_TRUE(w->panelVisible());
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !w->panelVisible(); }, 2000));
}

TEST_F(WidgetTest, ControlNumberSwitchesTabs) {
    auto* w = new Widget();
    w->show();
    press(w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(w->currentTab(), Tab::Team);
    EXPECT_EQ(defaults().integer(u"tab"_s), 2);
    press(w, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(w->currentTab(), Tab::Team);
}

TEST_F(WidgetTest, AShowOvertakesARunningHide) {
    auto* w = new Widget();
    w->show();
    w->hide();
    w->show();
    // Had the hide's fade gone on, it would have ordered the window out.
    settle();
    EXPECT_TRUE(w->panelVisible());
}

TEST_F(WidgetTest, IdleDimmingNeitherStopsAHideNorEndsWithAShow) {
    defaults().set(u"idleDim"_s, true);
    auto* w = new Widget();
    w->show();
    // The window keeps its opacity in 1/255 steps.
    const auto at = [w](double alpha) {
        return std::abs(test::probe(w).panel()->windowOpacity() - alpha) < 0.01;
    };
    ASSERT_TRUE(test::waitFor([&] { return at(1); }, 10000));

    // The pointer leaves: dimmed; a show does not undo that.
    w->mouseInside(false);
    ASSERT_TRUE(test::waitFor([&] { return at(0.55); }, 10000));
    w->show();
    settle();
    EXPECT_TRUE(at(0.55)) << test::probe(w).panel()->windowOpacity();

    // The pointer leaves while the window fades out: it still goes.
    w->mouseInside(true);
    w->hide();
    w->mouseInside(false);
    EXPECT_TRUE(test::waitFor([&] { return !w->panelVisible(); }, 10000));
    EXPECT_TRUE(at(1)) << test::probe(w).panel()->windowOpacity();
}

TEST_F(WidgetTest, WithoutATrayOnlyThePrimaryStaysUp) {
    auto* primary = new Widget();
    primary->show();
    Widget* proj = primary->openProjectWindow(u"a/b"_s, false);
    proj->show();
    EXPECT_EQ(bool(test::probe(primary).hideTimer()), primary->trayAvailable());
    ASSERT_TRUE(test::probe(proj).hideTimer());
    EXPECT_TRUE(test::probe(proj).hideTimer()->isActive());
    EXPECT_EQ(test::probe(proj).hideTimer()->interval(), 30000);
}

TEST_F(WidgetTest, WithoutATrayThePrimaryCannotBeLost) {
    trayIs(false);
    auto* primary = new Widget();
    EXPECT_TRUE(primary->panelVisible()) << "shown at start";
    EXPECT_TRUE(test::probe(primary).closeBtn()->isHidden());
    EXPECT_FALSE(test::probe(new Widget(u"a/b"_s)).closeBtn()->isHidden())
        << "a project window still closes";

    // Escape clears the search and nothing more.
    test::probe(primary).search()->setStringValue(u"abc"_s);
    press(primary, Qt::Key_Escape);
    EXPECT_EQ(test::probe(primary).search()->stringValue(), u""_s);
    press(primary, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(primary->panelVisible());
    // Collapsing still works.
    primary->setShape(1);
    EXPECT_EQ(primary->mode(), 1);
    primary->setShape(0);

    // A tray comes: the primary may hide again.
    tray = true;
    test::probe(primary).status()->recheck();
    EXPECT_TRUE(test::probe(primary).status()->shown());
    EXPECT_FALSE(test::probe(primary).closeBtn()->isHidden());
    ASSERT_TRUE(test::probe(primary).hideTimer());
    EXPECT_TRUE(test::probe(primary).hideTimer()->isActive());
    press(primary, Qt::Key_Escape);
    EXPECT_TRUE(hidden(primary));

    // It goes away while the primary is hidden: the primary comes back.
    tray = false;
    test::probe(primary).status()->recheck();
    EXPECT_FALSE(test::probe(primary).status()->shown());
    EXPECT_TRUE(primary->panelVisible());
    EXPECT_TRUE(test::probe(primary).closeBtn()->isHidden());
    EXPECT_FALSE(test::probe(primary).hideTimer() && test::probe(primary).hideTimer()->isActive());
}

} // namespace
} // namespace quill
