/*
 * Checks how a primary window and project windows, each built with a name such as "a/b", share one
 * feed, one defaults store and one current sheet. WidgetTest::SetUp copies the feed record into
 * place first, so a primary built in a test body already finds it. The tests then drive the
 * windows and compare what windows(), defaults() and test::probe report. Tray state and stored
 * preferences are set before the constructor wherever the constructor's result depends on them.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/desktop.h"
#include "widget/chrome.h"
#include "widget/geometry.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::WidgetTest;

TEST_F(WidgetTest, PrimaryLoadsAndProjectWindowShares) {
    auto* primary = new Widget();
    ASSERT_TRUE(test::probe(primary).feed().has_value());
    EXPECT_TRUE(test::probe(primary).feedVersion().has_value());
    EXPECT_EQ(windows().first(), primary);
    EXPECT_EQ(primary->wid, u""_s);
    EXPECT_NE(test::probe(primary).status(), nullptr);

    // Marks the feed in memory. If the second constructor read the file again into the shared
    // feed, the two feeds would still compare equal, but the -1 would be gone.
    test::probe(primary).feed()->at = -1;
    auto* proj = new Widget(u"a/b"_s);
    EXPECT_EQ(proj->wid, u"p:a/b"_s);
    EXPECT_EQ(test::probe(proj).feed(), test::probe(primary).feed());
    EXPECT_EQ(test::probe(proj).feed()->at, -1) << "a project window reads nothing itself";
    EXPECT_EQ(test::probe(proj).status(), nullptr);
    EXPECT_EQ(test::probe(proj).banners(), nullptr);
    EXPECT_EQ(windows().size(), 2);
}

TEST_F(WidgetTest, ConstructionOrderOfViews) {
    auto* w = new Widget();
    QList<QWidget*> header;
    // QObject lists children in the order they were added, so this reads back the construction
    // order. Children that are not widgets are skipped.
    for (QObject* o : test::probe(w).header()->children())
        if (auto* v = qobject_cast<QWidget*>(o)) header << v;
    const QList<QWidget*> wantHeader{
        test::probe(w).icon(),       test::probe(w).titleLabel(),  test::probe(w).summary(),
        test::probe(w).refreshBtn(), test::probe(w).readAllBtn(),  test::probe(w).envBtn(),
        test::probe(w).statusBtn(),  test::probe(w).settingsBtn(), test::probe(w).pinBtn(),
        test::probe(w).shapeBtn(),   test::probe(w).closeBtn(),    test::probe(w).spinner()};
    // Only the first twelve are compared, so widgets added after the spinner do not break the
    // test.
    EXPECT_EQ(header.mid(0, wantHeader.size()), wantHeader);
    // Must stop the test on failure, since indexes 0 and 4 are read next.
    ASSERT_EQ(test::probe(w).handles().size(), 5);
    EXPECT_EQ(test::probe(w).handles()[0]->edge, ResizeHandle::Edge::Left);
    EXPECT_EQ(test::probe(w).handles()[4]->edge, ResizeHandle::Edge::BottomRight);
    EXPECT_EQ(test::probe(w).closeBtn()->toolTip(), u"숨기기 (esc)"_s);
    auto* p = new Widget(u"x/y"_s);
    EXPECT_EQ(test::probe(p).closeBtn()->toolTip(), u"이 프로젝트 창 닫기"_s);
}

TEST_F(WidgetTest, PerWindowKeysAndStoredTab) {
    auto* w = new Widget(u"a/b"_s);
    EXPECT_EQ(w->windowKey(u"mode"_s), u"p:a/b.mode"_s);
    w->setPref(u"mode"_s, 2);
    // Unlike mode, this preference is shared: it is stored under the bare key, without the
    // "p:a/b." prefix.
    w->setPref(u"bgOpacity"_s, 0.6);
    EXPECT_TRUE(defaults().has(u"p:a/b.mode"_s));
    EXPECT_TRUE(defaults().has(u"bgOpacity"_s));
    EXPECT_EQ(w->mode(), 2);
    // Written past setPref, so the limit has to be applied when mode() reads the store: 9 comes
    // back as 2.
    defaults().set(u"p:a/b.mode"_s, 9);
    EXPECT_EQ(w->mode(), 2) << "clamped";

    defaults().set(u"tab"_s, 9);
    auto* primary = new Widget();
    EXPECT_EQ(primary->currentTab(), Tab::Projects);
}

TEST_F(WidgetTest, OneDialogAtATimeAndTheWidgetStaysHeld) {
    auto* w = new Widget();
    w->show();
    // QPointer turns null if the sheet is deleted, which lets the late close below check whether
    // the replaced one still exists.
    QPointer<ConfirmSheet> first = new ConfirmSheet(w, u"checkmark.circle.fill"_s, accentColor(),
                                                    u"하나"_s, u"."_s, u"확인"_s, false, [] {});
    EXPECT_EQ(Sheet::current(), first.data());
    EXPECT_TRUE(test::probe(w).holdOpen());
    QPointer<ConfirmSheet> second = new ConfirmSheet(w, u"checkmark.circle.fill"_s, accentColor(),
                                                     u"둘"_s, u"."_s, u"확인"_s, false, [] {});
    EXPECT_EQ(Sheet::current(), second.data());
    EXPECT_TRUE(test::probe(w).holdOpen())
        << "the replaced dialog's close must not release the widget";
    if (first) first->close(CloseReason::Dismissed); // a late second close of the replaced one
    EXPECT_TRUE(test::probe(w).holdOpen());
    // Only closing the current sheet releases the hold and clears Sheet::current().
    second->close(CloseReason::Dismissed);
    EXPECT_FALSE(test::probe(w).holdOpen());
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(WidgetTest, CloseButtonHidesPrimaryAndClosesProjectWindow) {
    trayIs(true);
    auto* primary = new Widget();
    primary->show();
    Widget* proj = primary->openProjectWindow(u"a/b"_s, true);
    EXPECT_TRUE(proj->panelVisible());
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{u"a/b"_s});
    EXPECT_TRUE(proj->pinned()) << "a newly saved project window starts pinned";
    // Opening a project that already has a window returns that window instead of making a
    // duplicate.
    EXPECT_EQ(primary->openProjectWindow(u"a/b"_s, true), proj);

    proj->closeTapped();
    EXPECT_EQ(windows().size(), 1);
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{});
    primary->closeTapped();
    // The primary fades out, so its hiding is waited for, and it stays in windows() afterwards.
    EXPECT_TRUE(test::waitFor([&] { return !primary->panelVisible(); }, 2000));
    EXPECT_EQ(windows().size(), 1);
}

TEST_F(WidgetTest, AScreenChangeRefitsHiddenAndShownWindows) {
    auto* primary = new Widget();
    primary->show();
    auto* proj = new Widget(u"a/b"_s);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (Widget* w : {primary, proj})
        w->setPanelFrame(QRectF(5, 5, 300, 200));
    // Emitted by hand with the geometry unchanged, so the refit has to come from the signal
    // itself. The project window was never shown and must follow too.
    emit screen->availableGeometryChanged(screen->availableGeometry());
    for (Widget* w : {primary, proj})
        EXPECT_EQ(w->panelFrame(), w->targetFrame()) << w->wid.toStdString();
}

TEST_F(WidgetTest, TheTrayBellCountsFromTheFirstLoad) {
    trayIs(true);
    auto* primary = new Widget();
    EXPECT_FALSE(primary->panelVisible());
    ASSERT_TRUE(test::probe(primary).feed().has_value());
    int loud = 0;
    // An item with no quiet value counts as loud.
    for (const Item& i : test::probe(primary).feed()->unread)
        if (!i.quiet.value_or(false)) ++loud;
    // Without a loud item the title check would say nothing about counting.
    ASSERT_GT(loud, 0);
    EXPECT_EQ(test::probe(primary).status()->title(), u" "_s + QString::number(loud));
}

} // namespace
} // namespace quill
