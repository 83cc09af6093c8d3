/*
 * Checks the dialog base and the confirmation built on it, first the pure arithmetic of size and
 * place, then real windows whose frames are measured. A subclass places its views in its
 * constructor, may add a button row with buttons, and ends with finish, which gets the wanted
 * height. Once made, a dialog is Sheet::current() and takes the place of one that was open.
 * Closing takes effect at once for the panel and the host, but the object itself is deleted later
 * through the event loop, so tests flush the deletions before they look at a pointer.
 */
#include "events.h"
#include "kit/buttons.h"
#include "kit/sheet.h"
#include "sheets.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::FakeSheetHost;
using test::flushDeletes;
using test::key;
using test::scrollOf;

// A dialog of a chosen height: a block at the top, one just above the
// footer (or the bottom), and optionally a footer button.
class BlockSheet final : public Sheet {
public:
    // buttons moves y down by the row's 30, so finish gets h - 50 + 30 + 20 = h and both variants
    // end up exactly h tall. With h = 200 and a footer, the button starts at 150 and the low block
    // covers 120 to 140.
    BlockSheet(SheetHost* host, double h, bool footer) : Sheet(host, 300) {
        top = new Flipped(QRectF(20, 20, 260, 40), body());
        double y = h - 50;
        if (footer) {
            low = new Flipped(QRectF(20, y - 30, 260, 20), body());
            button = new FilledButton(u"닫기"_s, true, [] {});
            buttons({button}, y, 300);
            finish(y + 20);
        } else {
            low = new Flipped(QRectF(20, h - 30, 260, 20), body());
            finish(h);
        }
    }
    Flipped* top = nullptr;
    Flipped* low = nullptr;
    FilledButton* button = nullptr;
};

// The limit on the screen the test runs on. Heights below are given relative to it, so that they
// hold on a screen of another size. A screen must exist, as the frame is used unchecked.
double screenMax() {
    return Sheet::maxHeight(*Sheet::visibleFrame(nullptr, true));
}

// ---- Arithmetic

TEST(SheetMath, MaximumHeight) {
    // The limit is the visible height less 32, but at least 260: 900 gives 868, while 200 would
    // give 168 and is raised to 260. The last two cases lie on either side of the turning point,
    // 292 - 32 = 260 and 293 - 32 = 261.
    EXPECT_EQ(Sheet::maxHeight(QRectF(0, 0, 1440, 900)), 868);
    EXPECT_EQ(Sheet::maxHeight(QRectF(0, 0, 800, 200)), 260);
    EXPECT_EQ(Sheet::maxHeight(QRectF(0, 40, 800, 292)), 260);
    EXPECT_EQ(Sheet::maxHeight(QRectF(0, 40, 800, 293)), 261);
}

TEST(SheetMath, Placement) {
    // With y growing upwards, the point wanted is the dialog's bottom left corner, and a widget's
    // top is its y plus its height.
    const QRectF vis(0, 0, 1440, 875); // y-up
    struct Case {
        const char* name;
        QRectF visible;
        Opt<QRectF> widget;
        double w, h;
        QPointF want;
    };
    // Traced for the first case: x is 500 + (448 - 340) / 2 = 554, and the widget's top is 100 +
    // 600 = 700, which leaves y at 390. In the tiny case the right bound gives 300 - 340 - 8 = -48
    // and the top bound 150 - 200 - 8 = -58, both outside the screen on the lower side. With an
    // offset screen its origin counts too: 1440 + (1000 - 400) / 2 = 1740.
    const Case cases[] = {
        // Centred on the widget, top edge 110 below the widget's top.
        {"middle", vis, QRectF(500, 100, 448, 600), 340, 200, {554, 700 - 110 - 200}},
        // At the top of the screen: the dialog stays 8 inside the visible top.
        {"top", vis, QRectF(500, 300, 448, 700), 340, 200, {554, 875 - 200 - 8}},
        // At the right: 8 inside the right edge.
        {"right", vis, QRectF(1200, 100, 448, 600), 340, 200, {1440 - 340 - 8, 390}},
        // At the left and bottom: 8 inside those.
        {"left-bottom", vis, QRectF(-300, -500, 448, 600), 340, 200, {8, 8}},
        // A screen too small: the right and top bounds win over left and bottom.
        {"tiny", QRectF(0, 0, 300, 150), QRectF(0, 0, 100, 100), 340, 200, {-48, -58}},
        // No widget: centred, 80 above the middle unless that passes the top.
        {"screen", vis, std::nullopt, 340, 200, {550, 875.0 / 2 - 100 + 80}},
        {"screen-tall", vis, std::nullopt, 460, 800, {490, 875 - 800 - 8}},
        {"screen-offset", QRectF(1440, 100, 1000, 600), std::nullopt, 400, 100, {1740, 430}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sheet::placement(c.visible, c.widget, c.w, c.h), c.want) << c.name;
}

TEST(SheetMath, TextHeightRoundsUp) {
    const QFont f = font(12.5);
    const double line = QFontMetricsF(f).height();
    EXPECT_EQ(textHeight(u"짧은 문장"_s, 256, f), std::ceil(line));
    const double two = textHeight(u"길게 이어지는 문장이 한 줄에 다 들어가지 않아서 두 줄로 "
                                  u"넘어가는 확인 메시지입니다"_s,
                                  256, f);
    EXPECT_GT(two, std::ceil(line));
    // The last argument caps the height: five lines need more than 30, and exactly 30 comes back.
    EXPECT_EQ(textHeight(u"줄\n줄\n줄\n줄\n줄"_s, 256, f, 30), 30);
}

// ---- Dialog base

class SheetTest : public test::SheetFixture {};

TEST_F(SheetTest, ExactMaximumIsNotScrolled) {
    const double maxH = screenMax();
    // The limit itself still counts as fitting, so the views stay direct children of the body and
    // no scroll area is made.
    auto* s = new BlockSheet(nullptr, maxH, true);
    EXPECT_EQ(s->panel()->height(), maxH);
    EXPECT_EQ(scrollOf(s->body()), nullptr);
    EXPECT_EQ(s->top->parentWidget(), s->body());
    EXPECT_EQ(frameOf(s->button).y(), maxH - 50);
}

TEST_F(SheetTest, OnePointMoreScrollsAboveTheFooter) {
    const double maxH = screenMax();
    const double h = maxH + 1;
    auto* s = new BlockSheet(nullptr, h, true);
    // The footer begins 6 above the button row: the buttons are at h - 50, so it starts at h - 56.
    // Everything above that line goes into the scrolling document.
    ASSERT_EQ(s->footerTop(), h - 56);
    EXPECT_EQ(s->panel()->height(), maxH);
    QScrollArea* area = scrollOf(s->body());
    ASSERT_NE(area, nullptr);
    // The visible part gives up the one point that is too much, while the document below keeps its
    // full h - 56 and so can be scrolled by that point.
    EXPECT_EQ(frameOf(area), QRectF(0, 0, 300, maxH - 56));
    EXPECT_EQ(area->widget()->size(), QSize(300, int(h - 56)));
    // Content keeps its frame inside the document; the footer moves up by one.
    EXPECT_EQ(s->top->parentWidget(), area->widget());
    EXPECT_EQ(frameOf(s->top), QRectF(20, 20, 260, 40));
    EXPECT_EQ(s->low->parentWidget(), area->widget());
    EXPECT_EQ(s->button->parentWidget(), s->body());
    // The button was placed at h - 50, which is maxH - 49, and moves up by one to keep its
    // distance from the bottom.
    EXPECT_EQ(frameOf(s->button).y(), maxH - 50);
    EXPECT_EQ(frameOf(s->button).bottom(), maxH - 20);
    // The line sits directly below the scrolling area.
    bool line = false;
    // Only direct children are searched, as the blocks are Flipped too but now belong to the
    // scrolling document.
    for (auto* v : s->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (frameOf(v) == QRectF(0, maxH - 56, 300, 1)) line = true;
    EXPECT_TRUE(line);
    // The document's views are shown with it, not left hidden by the move.
    EXPECT_TRUE(s->top->isVisible());
}

TEST_F(SheetTest, WithoutFooterTheWholeDialogScrolls) {
    const double maxH = screenMax();
    auto* s = new BlockSheet(nullptr, maxH + 40, false);
    // No button row was added, so there is no footer to hold still and the scroll area takes the
    // panel's full height.
    EXPECT_FALSE(s->footerTop());
    QScrollArea* area = scrollOf(s->body());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(frameOf(area), QRectF(0, 0, 300, maxH));
    EXPECT_EQ(s->low->parentWidget(), area->widget());
    bool line = false;
    for (auto* v : s->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (frameOf(v) == QRectF(0, maxH, 300, 1)) line = true;
    EXPECT_TRUE(line) << "the line lies just below the bottom edge";
    EXPECT_EQ(s->panel()->height(), maxH);
}

TEST_F(SheetTest, WithoutWidgetCentredOnTheScreenAndNothingHeld) {
    auto* s = new BlockSheet(nullptr, 200, true);
    const QRectF vis = *Sheet::visibleFrame(nullptr, true);
    const QPointF o = Sheet::placement(vis, std::nullopt, 300, 200);
    // Qt's y grows downwards from the primary screen's top.
    const double top = QGuiApplication::primaryScreen()->geometry().height() - (o.y() + 200);
    // placement gives the bottom edge counted upwards, so the dialog's height is added before the
    // value is turned round into Qt's top edge.
    EXPECT_EQ(s->panel()->geometry(), QRect(int(o.x()), int(top), 300, 200));
    EXPECT_EQ(s->dim(), nullptr);
    EXPECT_EQ(s->widget(), nullptr);
    EXPECT_TRUE(s->panel()->isVisible());
    EXPECT_EQ(Sheet::current(), s);
}

TEST_F(SheetTest, OverAShownWidgetDimsAndHoldsIt) {
    FakeSheetHost host;
    // Shown before the dialog is made, since a hidden panel is held open but gets no dim.
    host.panel->show();
    auto* s = new BlockSheet(&host, 200, true);
    EXPECT_TRUE(host.holdOpen);
    ASSERT_NE(s->dim(), nullptr);
    EXPECT_EQ(s->dim()->parentWidget(), host.root);
    // The dim covers the root's whole area, in the root's own coordinates.
    EXPECT_EQ(s->dim()->geometry(), host.root->rect());
    EXPECT_EQ(host.root->children().last(), s->dim()) << "the dim lies on top";
    // The dim follows the root.
    host.root->resize(448, 420);
    EXPECT_EQ(s->dim()->size(), QSize(448, 420));
    // A child window of the widget's window.
    ASSERT_NE(s->panel()->windowHandle(), nullptr);
    EXPECT_EQ(s->panel()->windowHandle()->transientParent(), host.panel->windowHandle());
    // Centred on the widget, 110 below its top edge.
    const QRect g = s->panel()->geometry();
    // Only the centre and the top are compared; the panel is high enough on the screen here for
    // the 110 to apply without being pushed back by an edge.
    EXPECT_EQ(g.center().x(), host.panel->geometry().center().x());
    EXPECT_EQ(g.top(), host.panel->geometry().top() + 110);

    s->close(CloseReason::Dismissed);
    // Closing lets go of the host: the flag is cleared, one arm is recorded, and the dialog's
    // window is no longer tied to the panel's.
    EXPECT_FALSE(host.holdOpen);
    EXPECT_EQ(host.arms, QList<bool>{false});
    EXPECT_EQ(s->panel()->windowHandle()->transientParent(), nullptr);
    // The dimming goes with the dialog, once the closing event has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.root->findChildren<Flipped*>().isEmpty());
}

TEST_F(SheetTest, FollowsItsPanelWhileOpen) {
    FakeSheetHost host;
    host.panel->show();
    auto* s = new BlockSheet(&host, 200, true);
    // Docked to the other side of the screen, then made shorter.
    for (const QRect& to : {QRect(340, 10, 448, 500), QRect(0, 40, 448, 460)}) {
        // Both size and place change, so the dialog has to be placed anew and can't just be
        // shifted by the same distance. The events must be processed before its geometry is read.
        host.panel->setGeometry(to);
        QCoreApplication::processEvents();
        const QRect g = s->panel()->geometry();
        EXPECT_EQ(g.center().x(), host.panel->geometry().center().x()) << to.x();
        EXPECT_EQ(g.top(), host.panel->geometry().top() + 110) << to.x();
    }
    // A closed dialog stays where it was.
    s->close(CloseReason::Dismissed);
    // Read after the close, so that the comparison covers only the panel's later move.
    const QRect was = s->panel()->geometry();
    host.panel->move(600, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->panel()->geometry(), was);
}

TEST_F(SheetTest, HiddenWidgetHeldButNotDimmed) {
    // The panel is never shown in this test. The dialog is still tied to its window and holds it
    // open; just the dimming is left out.
    FakeSheetHost host;
    auto* s = new BlockSheet(&host, 200, true);
    EXPECT_EQ(s->dim(), nullptr);
    EXPECT_TRUE(host.holdOpen);
    EXPECT_EQ(s->panel()->windowHandle()->transientParent(), host.panel->windowHandle());
}

TEST_F(SheetTest, SecondDialogReplacesTheFirst) {
    FakeSheetHost host;
    host.panel->show();
    // Guarded pointers, because the first dialog and its dim are deleted while the test still asks
    // about them.
    QPointer<BlockSheet> first = new BlockSheet(&host, 200, true);
    QPointer<Flipped> firstDim = first->dim();
    auto* second = new BlockSheet(&host, 240, true);

    EXPECT_EQ(Sheet::current(), second);
    ASSERT_NE(second->dim(), nullptr);
    // Hidden at once, though deleted only by the flush below; otherwise two dims would darken the
    // widget together until then.
    EXPECT_TRUE(firstDim && firstDim->isHidden());
    EXPECT_FALSE(first->panel()->isVisible());
    EXPECT_TRUE(host.holdOpen);
    // The first close re-armed the timer for a moment; it sees the flag set
    // again by the time it fires.
    EXPECT_EQ(host.arms, QList<bool>{false});
    flushDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed dialog is dropped";
    EXPECT_TRUE(firstDim.isNull()) << "with its dimming";
    // The one Flipped left under the root is the second dialog's dim.
    EXPECT_EQ(host.root->findChildren<Flipped*>().size(), 1);
    EXPECT_EQ(Sheet::current(), second);
}

TEST_F(SheetTest, LateCloseOfAReplacedDialogKeepsTheWidgetHeld) {
    FakeSheetHost host;
    host.panel->show();
    auto* first = new BlockSheet(&host, 200, true);
    auto* second = new BlockSheet(&host, 240, true);
    // Counted after the replacement, which already recorded one arm, so that the late close can be
    // seen to add none.
    const qsizetype arms = host.arms.size();
    // Before its deletion runs, something still closes the first again.
    first->close(CloseReason::Dismissed);
    // The hold now belongs to the second dialog. If the late close released it, the widget could
    // go away under a dialog that is still open.
    EXPECT_TRUE(host.holdOpen);
    EXPECT_EQ(host.arms.size(), arms);
    EXPECT_EQ(Sheet::current(), second);
    EXPECT_NE(second->dim(), nullptr);

    // The dialog that is current does release the hold, with exactly one more arm.
    second->close(CloseReason::Dismissed);
    EXPECT_FALSE(host.holdOpen);
    EXPECT_EQ(host.arms.size(), arms + 1);
}

// What waits for the dialogs runs once the last one is gone: at once with
// none open, the latest of each context only, not while a dialog that
// replaced the first is open, and nothing of a context that is gone.
TEST_F(SheetTest, WhatWaitsForTheDialogsRunsOnceTheLastOneCloses) {
    FakeSheetHost host;
    host.panel->show();
    QStringList ran;
    QObject window;
    // The first argument is the context: a later call for the same one replaces the callback that
    // waits, and a destroyed context takes its callback with it.
    Sheet::whenNoneOpen(&window, [&] { ran << u"now"_s; });
    EXPECT_EQ(ran, QStringList{u"now"_s}) << "no dialog open";
    ran.clear();

    auto* first = new BlockSheet(&host, 200, true);
    auto gone = std::make_unique<QObject>();
    Sheet::whenNoneOpen(&window, [&] { ran << u"older"_s; });
    Sheet::whenNoneOpen(&window, [&] { ran << u"latest"_s; });
    Sheet::whenNoneOpen(gone.get(), [&] { ran << u"gone"_s; });
    // Destroyed while its callback still waits, so running that callback later would be an error.
    gone.reset();
    first->close(CloseReason::Dismissed);
    EXPECT_TRUE(ran.isEmpty()) << "on the event loop, not inside the close";

    // Opened before the event loop has run, so the turn that would have run the callbacks finds a
    // dialog open again and has to leave them waiting.
    new BlockSheet(&host, 200, true);
    QCoreApplication::processEvents();
    auto* third = new BlockSheet(&host, 240, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty()) << "a dialog that took the place of another holds it";

    third->close(CloseReason::Done);
    ASSERT_TRUE(test::waitFor([&] { return !ran.isEmpty(); }));
    // One more turn of the loop gives a wrongly kept callback the chance to run before the list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList{u"latest"_s});
}

TEST_F(SheetTest, ClosingTwiceIsHarmless) {
    FakeSheetHost host;
    host.panel->show();
    QPointer<BlockSheet> s = new BlockSheet(&host, 200, true);
    s->close(CloseReason::Dismissed);
    host.holdOpen = true; // as if something else held it meanwhile
    s->close(CloseReason::Dismissed);
    // With no other dialog open, a second close releases the hold again and records a second arm.
    // This differs from closing a replaced dialog, where the hold belongs to its successor.
    EXPECT_FALSE(host.holdOpen);
    EXPECT_EQ(host.arms, (QList<bool>{false, false}));
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();
    EXPECT_TRUE(s.isNull());
}

TEST_F(SheetTest, GoneWidgetIsNoWidget) {
    auto host = std::make_unique<FakeSheetHost>();
    host->panel->show();
    auto* s = new BlockSheet(host.get(), 200, true);
    // The host goes first here. The dialog must notice this and answer null for both widget and
    // dim, and the close that follows has to manage without a host.
    host.reset();
    EXPECT_EQ(s->widget(), nullptr);
    EXPECT_EQ(s->dim(), nullptr);
    s->close(CloseReason::Dismissed);
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(SheetTest, KeysCancelAndSubmit) {
    struct Probe final : public Sheet {
        // The smallest dialog there is: no views, only a height. Its submit counts and doesn't
        // close, so the same dialog can take all the keys in turn.
        explicit Probe(SheetHost* h) : Sheet(h, 300) { finish(100); }
        void submit() override { ++submits; }
        int submits = 0;
    };
    auto* s = new Probe(nullptr);
    key(s->panel(), Qt::Key_Return);
    key(s->panel(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(s->submits, 0);
    key(s->panel(), Qt::Key_Return, Qt::ControlModifier);
    // Enter on the keypad carries the keypad modifier as well, so comparing the modifiers with
    // Ctrl alone would miss it.
    key(s->panel(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(s->submits, 2);
    EXPECT_EQ(Sheet::current(), s);
    key(s->panel(), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_FALSE(s->panel()->isVisible());
}

TEST_F(SheetTest, HeaderRowAndCaption) {
    struct Probe final : public Sheet {
        // headerRow and caption take y by reference and move it below what they placed; the values
        // are kept after each step so that they can be checked from outside.
        Probe(const QString& sub, const QString& title = u"알림"_s) : Sheet(nullptr, 400) {
            double y = 20;
            headerRow(u"bell.fill"_s, Tint(SysColor::Blue), title, sub, y, 400);
            afterHeader = y;
            caption(u"구역"_s, y);
            afterCaption = y;
            finish(y + 20);
        }
        double afterHeader = 0, afterCaption = 0;
    };
    const double title = QFontMetricsF(font(15, Weight::Bold)).height();
    const double cap = QFontMetricsF(font(11, Weight::Semibold)).height();
    {
        auto* s = new Probe(u"부제"_s);
        // 20 to the badge, 34 for the badge and 14 below it make 68, where the caption then
        // starts.
        EXPECT_EQ(s->afterHeader, 68);
        EXPECT_EQ(s->afterCaption, 68 + std::ceil(cap) + 6);
        QList<Label*> labels =
            s->body()->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 3);
        // Badge, subtitle, title, caption in that order.
        EXPECT_EQ(labels[0]->text(), u"부제"_s);
        // The text column begins at 20 + 34 + 10 = 64 and ends 20 before the right edge, which
        // leaves 400 - 64 - 20 = 316.
        EXPECT_EQ(frameOf(labels[1]), QRectF(64, 19, 316, std::ceil(title)));
        EXPECT_EQ(frameOf(labels[0]).y(), 19 + std::ceil(title) + 1);
        EXPECT_EQ(frameOf(labels[0]).width(), 316);
        EXPECT_EQ(frameOf(labels[2]).topLeft(), QPointF(20, 68));
        auto* badge = s->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly)[0];
        EXPECT_EQ(frameOf(badge), QRectF(20, 20, 34, 34));
        EXPECT_EQ(badge->cornerRadius(), 17);
        s->close(CloseReason::Dismissed);
    }
    {
        auto* s = new Probe(QString());
        QList<Label*> labels =
            s->body()->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 2);
        // Without subtitle the title is centred on the badge.
        EXPECT_EQ(frameOf(labels[0]).y(), std::round(20 + (34 - std::ceil(title)) / 2));
        s->close(CloseReason::Dismissed);
    }
    // A long title wraps whole and pushes what follows down.
    const QString longTitle = u"#12 파서가 빈 입력과 공백만 있는 입력을 오류 없이 처리하고 "
                              u"빈 문서 트리를 돌려주도록 고침"_s;
    for (const QString& sub : {u"부제"_s, QString()}) {
        auto* s = new Probe(sub, longTitle);
        Label* t = nullptr;
        for (Label* l : s->body()->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->text() == longTitle) t = l;
        ASSERT_NE(t, nullptr);
        const QStringList lines = t->shownLines();
        EXPECT_GE(lines.size(), 2);
        // Joining the shown lines with blanks gives back the title, so it was broken at its spaces
        // and nothing was cut off.
        EXPECT_EQ(lines.join(u' '), longTitle);
        EXPECT_GE(s->afterHeader, frameOf(t).bottom() + 10) << qPrintable(sub);
        // More than the 68 of a short title, so the wrapped lines did push y down.
        EXPECT_GT(s->afterHeader, 68) << qPrintable(sub);
        s->close(CloseReason::Dismissed);
    }
}

TEST_F(SheetTest, ButtonsEndTwentyFromTheRightEightApart) {
    struct Probe final : public Sheet {
        explicit Probe(QList<FilledButton*> list) : Sheet(nullptr, 400), list(list) {
            double y = 100;
            buttons(list, y, 400);
            after = y;
            finish(y + 20);
        }
        QList<FilledButton*> list;
        double after = 0;
    };
    auto* a = new FilledButton(u"취소"_s, false, [] {});
    auto* b = new FilledButton(u"보관"_s, false, [] {});
    auto* c = new FilledButton(u"보내기"_s, true, [] {});
    auto* s = new Probe({a, b, c});
    // The row starts at the y passed in, 100. The footer begins 6 above it, and y comes back 30
    // lower.
    EXPECT_EQ(s->footerTop(), 94);
    EXPECT_EQ(s->after, 130);
    // The row is laid from the right: the last button in the list ends at 400 - 20 = 380, and
    // those before it follow to the left.
    EXPECT_EQ(frameOf(c).right(), 380);
    EXPECT_EQ(frameOf(b).right(), frameOf(c).left() - 8);
    EXPECT_EQ(frameOf(a).right(), frameOf(b).left() - 8);
    for (auto* btn : {a, b, c}) {
        EXPECT_EQ(frameOf(btn).y(), 100);
        EXPECT_EQ(btn->parentWidget(), s->body());
    }
    s->close(CloseReason::Dismissed);
    auto* empty = new Probe({});
    // An empty list still takes the row's height and marks the footer, so the layout below doesn't
    // depend on the number of buttons.
    EXPECT_EQ(empty->after, 130);
    EXPECT_EQ(empty->footerTop(), 94);
}

// ---- Confirmation

class ConfirmTest : public test::SheetFixture {};

TEST_F(ConfirmTest, HeightFollowsTheMessage) {
    const QString messages[] = {
        u"삭제할까요?"_s,
        u"이 항목을 목록에서 지우면 되돌릴 수 없습니다. 같은 저장소의 다른 항목은 그대로 "
        u"남습니다."_s,
        u"아주 긴 메시지: "_s + QString(u"단어 "_s).repeated(80),
    };
    for (const QString& msg : messages) {
        auto* s = new ConfirmSheet(nullptr, u"exclamationmark"_s, Tint(SysColor::Red), u"삭제"_s,
                                   msg, u"삭제"_s, true, [] {});
        // Measured here independently at the width the message has in the dialog, 340 - 64 - 20 =
        // 256. The long message is there to go past the cap of 200.
        const double m = std::ceil(QFontMetricsF(font(12.5))
                                       .boundingRect(QRectF(0, 0, 256, 200), Qt::TextWordWrap, msg)
                                       .height());
        // The 132 is made up of 68 above the message, 14 below it, 30 for the buttons and 20 to
        // the bottom edge. A message 40 high gives a panel of 172.
        EXPECT_EQ(s->panel()->height(), 132 + std::min(m, 200.0)) << msg.toStdString();
        EXPECT_EQ(s->sheetW(), 340);
        EXPECT_EQ(s->footerTop(), 68 + std::min(m, 200.0) + 14 - 6);
        auto labels = s->body()->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
        Label* body = nullptr;
        // The message is found by its lines() of 4, which tells it from the title's label.
        for (Label* l : labels)
            if (l->lines() == 4) body = l;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(frameOf(body), QRectF(64, 60, 256, std::min(m, 200.0) + 2));
        s->close(CloseReason::Dismissed);
    }
}

TEST_F(ConfirmTest, ButtonsAndKeys) {
    int oks = 0;
    bool closedFirst = false;
    auto make = [&] {
        return new ConfirmSheet(nullptr, u"exclamationmark"_s, Tint(SysColor::Red), u"삭제"_s,
                                u"지울까요?"_s, u"삭제"_s, true, [&] {
                                    ++oks;
                                    // Recorded inside the callback, as it has to show that the
                                    // dialog was already closed when the callback ran, not just
                                    // afterwards.
                                    closedFirst = Sheet::current() == nullptr;
                                });
    };
    auto buttonsOf = [](Sheet* s) {
        QList<FilledButton*> out;
        for (auto* b : s->body()->findChildren<FilledButton*>())
            out << b;
        // Sorted from left to right, so index 0 is cancel and index 1 confirms, whatever the order
        // in which they were created.
        std::sort(out.begin(), out.end(),
                  [](auto* a, auto* b) { return frameOf(a).x() < frameOf(b).x(); });
        return out;
    };

    ConfirmSheet* s = make();
    auto btns = buttonsOf(s);
    ASSERT_EQ(btns.size(), 2);
    EXPECT_EQ(btns[0]->label()->text(), u"취소"_s);
    EXPECT_FALSE(btns[0]->primary());
    EXPECT_TRUE(btns[1]->primary());
    EXPECT_TRUE(btns[1]->fill().isSystem(SysColor::Red));
    EXPECT_EQ(frameOf(btns[1]).right(), 320);
    test::click(btns[0]);
    // Cancelling closes the dialog without running the callback.
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();

    s = make();
    test::click(buttonsOf(s)[1]);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(closedFirst);
    flushDeletes();

    // Ctrl+Return confirms, Escape cancels.
    s = make();
    // The shortcut takes the same path as the button: one run of the callback and a closed dialog.
    key(s->panel(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();
    s = make();
    key(s->panel(), Qt::Key_Escape);
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();

    // Not destructive: the accent fill.
    s = new ConfirmSheet(nullptr, u"checkmark"_s, Tint(SysColor::Green), u"병합"_s,
                         u"병합할까요?"_s, u"병합"_s, false, [] {});
    // Only the destructive form paints its main button red.
    EXPECT_FALSE(buttonsOf(s)[1]->fill().isSystem(SysColor::Red));
}

TEST_F(ConfirmTest, OkMayOpenTheNextDialog) {
    // Set from inside the callback; the guard would turn null if deleting the first dialog took
    // the new one with it.
    QPointer<ConfirmSheet> next;
    auto* s =
        new ConfirmSheet(nullptr, u"exclamationmark"_s, Tint(SysColor::Red), u"삭제"_s,
                         u"지울까요?"_s, u"삭제"_s, true, [&] {
                             next = new ConfirmSheet(nullptr, u"checkmark"_s, Tint(SysColor::Green),
                                                     u"완료"_s, u"다음"_s, u"확인"_s, false, [] {});
                         });
    // The first dialog closes before its callback runs, so the new one opens into a free place.
    // The flush then deletes the first, and that late deletion must not reset the current dialog.
    s->submit();
    flushDeletes();
    ASSERT_FALSE(next.isNull());
    EXPECT_EQ(Sheet::current(), next.data());
}

} // namespace
} // namespace quill
