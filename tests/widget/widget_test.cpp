#include "foundation/app.h"
#include "foundation/defaults.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/desktop.h"
#include "probe.h"
#include "support.h"
#include "teardown.h"
#include "widget/chrome.h"
#include "widget/geometry.h"
#include "widget/widget.h"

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

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults().set(u"onboarded"_s, true);
        QDir().mkpath(home.state());
        QFile::copy(test::fixture(u"records/unread_full.json"_s), feedPath);
    }
    void TearDown() override {
        test::closeAllWindows();
        platform::StatusItem::setAvailability({});
    }
    // Whether the desktop has a tray, from now on; `tray` can change later.
    void trayIs(bool on) {
        tray = on;
        platform::StatusItem::setAvailability([this] { return tray; });
    }
    void press(Widget* w, int key, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(test::probe(w).search()->field(), &e);
    }
    test::TempHome home;
    bool tray = false;
};

TEST_F(WidgetTest, PrimaryLoadsAndProjectWindowCopies) {
    auto* primary = new Widget();
    ASSERT_TRUE(test::probe(primary).feed().has_value());
    EXPECT_TRUE(test::probe(primary).feedTime().has_value());
    EXPECT_EQ(windows().first(), primary);
    EXPECT_EQ(primary->wid, u""_s);
    EXPECT_NE(test::probe(primary).status(), nullptr);

    auto* proj = new Widget(u"a/b"_s);
    EXPECT_EQ(proj->wid, u"p:a/b"_s);
    EXPECT_EQ(test::probe(proj).feed(), test::probe(primary).feed());
    EXPECT_FALSE(test::probe(proj).feedTime().has_value());
    EXPECT_EQ(test::probe(proj).status(), nullptr);
    EXPECT_EQ(test::probe(proj).notifier(), nullptr);
    EXPECT_EQ(windows().size(), 2);
}

TEST_F(WidgetTest, ConstructionOrderOfViews) {
    auto* w = new Widget();
    QList<QWidget*> header;
    for (QObject* o : test::probe(w).header()->children())
        if (auto* v = qobject_cast<QWidget*>(o)) header << v;
    const QList<QWidget*> wantHeader{
        test::probe(w).icon(),       test::probe(w).titleLabel(),  test::probe(w).summary(),
        test::probe(w).refreshBtn(), test::probe(w).readAllBtn(),  test::probe(w).envBtn(),
        test::probe(w).statusBtn(),  test::probe(w).settingsBtn(), test::probe(w).pinBtn(),
        test::probe(w).shapeBtn(),   test::probe(w).closeBtn(),    test::probe(w).spinner()};
    EXPECT_EQ(header.mid(0, wantHeader.size()), wantHeader);
    ASSERT_EQ(test::probe(w).handles().size(), 5);
    EXPECT_EQ(test::probe(w).handles()[0]->edge, ResizeHandle::Edge::Left);
    EXPECT_EQ(test::probe(w).handles()[4]->edge, ResizeHandle::Edge::BottomRight);
    EXPECT_EQ(test::probe(w).closeBtn()->toolTip(), u"숨기기 (esc)"_s);
    auto* p = new Widget(u"x/y"_s);
    EXPECT_EQ(test::probe(p).closeBtn()->toolTip(), u"이 프로젝트 창 닫기"_s);
}

TEST_F(WidgetTest, PerWindowKeysAndStoredTab) {
    auto* w = new Widget(u"a/b"_s);
    EXPECT_EQ(w->k(u"mode"_s), u"p:a/b.mode"_s);
    w->setPref(u"mode"_s, 2);
    w->setPref(u"bgOpacity"_s, 0.6);
    EXPECT_TRUE(defaults().has(u"p:a/b.mode"_s));
    EXPECT_TRUE(defaults().has(u"bgOpacity"_s));
    EXPECT_EQ(w->mode(), 2);
    defaults().set(u"p:a/b.mode"_s, 9);
    EXPECT_EQ(w->mode(), 2) << "clamped";

    defaults().set(u"tab"_s, 9);
    auto* primary = new Widget();
    EXPECT_EQ(primary->currentTab(), 5);
}

TEST_F(WidgetTest, LayoutAtDefaultWidth) {
    trayIs(true);
    auto* w = new Widget();
    w->show();
    for (IconButton* b : {test::probe(w).readAllBtn(), test::probe(w).envBtn()})
        b->show();
    w->layout();
    EXPECT_EQ(test::probe(w).panel()->width(), 448);
    EXPECT_EQ(test::probe(w).closeBtn()->x(), 410);
    EXPECT_EQ(test::probe(w).refreshBtn()->x(), 214);
    EXPECT_EQ(test::probe(w).tabBar()->geometry(), QRect(10, 52, 428, 28));
    EXPECT_EQ(test::probe(w).titleLabel()->width(), 166);

    // A button hidden for the tab leaves no gap.
    test::probe(w).envBtn()->hide();
    w->layout();
    EXPECT_EQ(test::probe(w).refreshBtn()->x(), 242);
    EXPECT_EQ(test::probe(w).titleLabel()->width(), 194);
}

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
    EXPECT_EQ(w->currentTab(), 2);
    EXPECT_EQ(defaults().integer(u"tab"_s), 2);
    press(w, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(w->currentTab(), 2);
}

TEST_F(WidgetTest, OneDialogAtATimeAndTheWidgetStaysHeld) {
    auto* w = new Widget();
    w->show();
    QPointer<ConfirmSheet> first = new ConfirmSheet(w, u"checkmark.circle.fill"_s, accentColor(),
                                                    u"하나"_s, u"."_s, u"확인"_s, false, [] {});
    EXPECT_EQ(Sheet::current(), first.data());
    EXPECT_TRUE(test::probe(w).holdOpen());
    QPointer<ConfirmSheet> second = new ConfirmSheet(w, u"checkmark.circle.fill"_s, accentColor(),
                                                     u"둘"_s, u"."_s, u"확인"_s, false, [] {});
    EXPECT_EQ(Sheet::current(), second.data());
    EXPECT_TRUE(test::probe(w).holdOpen())
        << "the replaced dialog's close must not release the widget";
    if (first) first->close(false); // a late second close of the replaced one
    EXPECT_TRUE(test::probe(w).holdOpen());
    second->close(false);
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
    EXPECT_EQ(primary->openProjectWindow(u"a/b"_s, true), proj);

    proj->closeTapped();
    EXPECT_EQ(windows().size(), 1);
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{});
    primary->closeTapped();
    EXPECT_TRUE(test::waitFor([&] { return !primary->panelVisible(); }, 2000));
    EXPECT_EQ(windows().size(), 1);
}

TEST_F(WidgetTest, WindowPositionFiles) {
    auto* primary = new Widget();
    primary->show();
    primary->openProjectWindow(u"a/b"_s, true);
    QFile wins(stateDir + u"/widget-wins"_s);
    ASSERT_TRUE(wins.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(wins.readAll()).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"- "_s));
    EXPECT_TRUE(lines[1].startsWith(u"a/b "_s));
    QFile win(winPath);
    ASSERT_TRUE(win.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(win.readAll()).split(u' ').size(), 5);
}

} // namespace
} // namespace quill

namespace quill {
namespace {

TEST_F(WidgetTest, AShowOvertakesARunningHide) {
    auto* w = new Widget();
    w->show();
    w->hide();
    w->show();

    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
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
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Whether both position files hold the frames and window numbers the
// visible windows have now.
bool filesDescribeWindows() {
    QStringList lines;
    for (Widget* w : windows())
        if (w->panelVisible())
            lines << w->fixedProject.value_or(u"-"_s) + u' ' +
                         winLine(qint64(test::probe(w).panel()->windowHandle()->winId()),
                                 w->panelFrame());
    Widget* primary = windows().first();
    const bool winOK =
        !primary->panelVisible() ||
        readText(winPath) == winLine(qint64(test::probe(primary).panel()->windowHandle()->winId()),
                                     primary->panelFrame());
    return winOK && readText(stateDir + u"/widget-wins"_s) == lines.join(u'\n');
}

// Lets the fades and frame animations that are running end.
void settle() {
    test::waitFor([] { return false; }, 450);
    test::waitFor(
        [] {
            return std::none_of(windows().cbegin(), windows().cend(),
                                [](const Widget* w) { return w->frameMoving(); });
        },
        5000);
}

// A hide has ordered the window out and the column has closed up.
bool hidden(Widget* w) {
    const bool out = test::waitFor([w] { return !w->panelVisible(); }, 5000);
    settle();
    return out;
}

TEST_F(WidgetTest, PositionFilesDescribeTheFramesTheWindowsEndWith) {
    defaults().set(u"pinned"_s, true);
    auto* primary = new Widget();
    ASSERT_TRUE(primary->panelVisible());
    const double full = primary->panelFrame().height();
    settle();
    EXPECT_TRUE(filesDescribeWindows());

    // A second pinned window halves the column once the re-layout has run.
    Widget* proj = primary->openProjectWindow(u"a/b"_s, true);
    settle();
    EXPECT_LT(primary->panelFrame().height(), full / 2 + 1);
    EXPECT_EQ(primary->panelFrame().height(), proj->panelFrame().height());
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Closing it gives the primary the whole column back.
    proj->closeWindow();
    settle();
    EXPECT_EQ(primary->panelFrame().height(), full);
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Hiding writes nothing.
    const QString win = readText(winPath), wins = readText(stateDir + u"/widget-wins"_s);
    primary->hide();
    EXPECT_TRUE(hidden(primary));
    EXPECT_EQ(readText(winPath), win);
    EXPECT_EQ(readText(stateDir + u"/widget-wins"_s), wins);
}

TEST_F(WidgetTest, ALevelChangeRewritesThePositionFiles) {
    auto* primary = new Widget();
    primary->show();
    settle();
    // On X11 the new level comes with a new native window, whose number
    // the files must give.
    test::writeFile(winPath, "1 2 3 4 5");
    defaults().set(u"windowLevel"_s, 1);
    primary->applyLook();
    EXPECT_TRUE(primary->panelVisible());
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Not while it is hidden: hiding writes nothing.
    primary->hide();
    ASSERT_TRUE(hidden(primary));
    test::writeFile(winPath, "1 2 3 4 5");
    defaults().set(u"windowLevel"_s, 2);
    primary->applyLook();
    EXPECT_EQ(readText(winPath), u"1 2 3 4 5"_s);
}

TEST_F(WidgetTest, AScreenChangeRefitsHiddenAndShownWindows) {
    auto* primary = new Widget();
    primary->show();
    auto* proj = new Widget(u"a/b"_s);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (Widget* w : {primary, proj})
        w->setPanelFrame(QRectF(5, 5, 300, 200));
    emit screen->availableGeometryChanged(screen->availableGeometry());
    for (Widget* w : {primary, proj})
        EXPECT_EQ(w->panelFrame(), w->targetFrame()) << w->wid.toStdString();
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

TEST_F(WidgetTest, TheTrayBellCountsFromTheFirstLoad) {
    trayIs(true);
    auto* primary = new Widget();
    EXPECT_FALSE(primary->panelVisible());
    ASSERT_TRUE(test::probe(primary).feed().has_value());
    int loud = 0;
    for (const Item& i : test::probe(primary).feed()->unread)
        if (!i.quiet.value_or(false)) ++loud;
    ASSERT_GT(loud, 0);
    EXPECT_EQ(test::probe(primary).status()->title(), u" "_s + QString::number(loud));
}

TEST_F(WidgetTest, ADanglingCommandLinkIsRemoved) {
    auto* w = new Widget();
    QFile::link(home.path() + u"/nowhere"_s, cmdPath);
    ASSERT_TRUE(QFileInfo(cmdPath).isSymLink());
    w->tick();
    EXPECT_FALSE(QFileInfo(cmdPath).isSymLink());
}

} // namespace
} // namespace quill
