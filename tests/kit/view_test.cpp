#include "events.h"
#include "kit/menuview.h"
#include "kit/style.h"
#include "kit/view.h"
#include "sheets.h"
#include "support.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::enter;
using test::leave;

TEST(Flipped, ExitAloneNeverFires) {
    Flipped v(QRectF(0, 0, 20, 20));
    int exits = 0;
    v.onExit = [&] { ++exits; };
    enter(&v);
    leave(&v);
    EXPECT_EQ(exits, 0);
    v.onEnter = [] {};
    enter(&v);
    leave(&v);
    EXPECT_EQ(exits, 1);
}

// A menu or a dialog takes the pointer, and X then tells the view the
// pointer was over nothing of its leaving. Once the menu or the dialog goes,
// only the view under the pointer shows it, wherever the pointer went.
TEST(Flipped, HoverFollowsThePointerOnceAMenuOrADialogGoes) {
    enum class Taker { Menu, Dialog };
    enum class Over { Nothing, TheOther, TheSame };
    const struct {
        const char* name;
        Taker taker;
        Over over;
    } cases[] = {
        {"menu dismissed away from the window", Taker::Menu, Over::Nothing},
        {"menu dismissed over another view", Taker::Menu, Over::TheOther},
        {"menu dismissed over its own view", Taker::Menu, Over::TheSame},
        {"dialog closed away from the window", Taker::Dialog, Over::Nothing},
        {"dialog closed over another view", Taker::Dialog, Over::TheOther},
        {"dialog closed over the view it came from", Taker::Dialog, Over::TheSame},
    };
    test::TempHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeSheetHost host;
        auto* a = new Flipped(QRectF(0, 0, 448, 100), host.root);
        auto* b = new Flipped(QRectF(0, 200, 448, 100), host.root);
        for (Flipped* v : {a, b})
            v->onEnter = [] {};
        host.panel->show();
        ASSERT_TRUE(test::waitFor([&] { return host.panel->windowHandle()->isExposed(); }));
        const QPoint away = host.panel->geometry().topLeft() - QPoint(60, 60);
        const QPoint where = c.over == Over::Nothing    ? away
                             : c.over == Over::TheOther ? b->mapToGlobal(QPoint(300, 80))
                                                        : a->mapToGlobal(QPoint(300, 80));
        QCursor::setPos(where);
        test::drainEvents();
        // The system said the pointer came over `a` and lost track of it since.
        test::enter(a);
        ASSERT_TRUE(a->tracking());

        if (c.taker == Taker::Menu) {
            QPointer<QMenu> menu = popUpMenu({menuItem(u"a"_s)}, a, a->mapToGlobal(QPoint(4, 4)));
            ASSERT_TRUE(menu && menu->isVisible());
            test::mouse(menu, QEvent::MouseButtonPress, menu->mapFromGlobal(QPointF(where)));
            ASSERT_FALSE(menu && menu->isVisible()) << "a press outside dismisses the menu";
        } else {
            QPointer<Sheet> sheet = new ConfirmSheet(&host, u"trash"_s, Tint(SysColor::Red),
                                                     u"삭제"_s, u"정말?"_s, u"삭제"_s, true, {});
            test::drainEvents();
            EXPECT_FALSE(a->tracking() || b->tracking())
                << "nothing under the dimming shows the pointer";
            sheet->close(CloseReason::Dismissed);
        }
        test::drainEvents();
        EXPECT_EQ(a->tracking(), c.over == Over::TheSame);
        EXPECT_EQ(b->tracking(), c.over == Over::TheOther);
        QCursor::setPos(away);
        test::drainEvents();
    }
}

// A line feed in a text of several lines starts a new line; a one-line
// label shows it as a space.
TEST(LabelLines, LineFeedsBreak) {
    const struct {
        int lines;
        QString text;
        QStringList shown;
    } cases[] = {
        {4, u"Parser\n\u201cFixed\u201d — bob"_s, {u"Parser"_s, u"\u201cFixed\u201d — bob"_s}},
        {2, u"a\nb\nc"_s, {u"a"_s, u"b c"_s}},
        {1, u"a\nb"_s, {u"a b"_s}},
    };
    for (const auto& c : cases) {
        Label label(c.text, font(12), Tint(SysColor::Label), c.lines);
        label.resize(300, 80);
        EXPECT_EQ(label.shownLines(), c.shown) << c.text.toStdString();
    }
}

} // namespace
} // namespace quill
