#include "events.h"
#include "kit/menuview.h"
#include "platform/appearance.h"
#include "render.h"
#include "support.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(Menus, EntriesBecomeActions) {
    int ran = 0, blocked = 0, nested = 0;
    MenuEntry tipped = menuItem(u"열기"_s, u"eye.fill"_s, true, true, [&] { ++ran; });
    tipped.tooltip = u"브라우저에서"_s;
    MenuEntry parent = menuItem(u"정렬"_s);
    parent.submenu = {menuItem(u"최신순"_s, std::nullopt, false, true, [&] { ++nested; })};
    const Menu entries{tipped, separatorItem(),
                       menuItem(u"삭제"_s, std::nullopt, false, false, [&] { ++blocked; }), parent};
    std::unique_ptr<QMenu> menu(buildMenu(entries, nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);

    EXPECT_EQ(actions[0]->text(), u"열기"_s);
    EXPECT_TRUE(actions[0]->isCheckable() && actions[0]->isChecked());
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_EQ(actions[0]->toolTip(), u"브라우저에서"_s);
    actions[0]->trigger();
    EXPECT_EQ(ran, 0) << "an entry runs once the event that chose it has returned";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);

    EXPECT_TRUE(actions[1]->isSeparator());

    // Unchecked shows no mark at all; disabled never runs.
    EXPECT_FALSE(actions[2]->isCheckable());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[2]->icon().isNull());
    actions[2]->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(blocked, 0);

    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(actions[3]->text(), u"정렬"_s);
    actions[3]->menu()->actions().at(0)->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nested, 1);
}

TEST(Menus, CallbackLivesAsLongAsItsItem) {
    auto* menu = buildMenu({menuItem(u"a"_s, std::nullopt, false, true, [] {})}, nullptr);
    QPointer<Act> act = menu->actions().at(0)->findChild<Act*>();
    ASSERT_FALSE(act.isNull());
    delete menu;
    EXPECT_TRUE(act.isNull());
}

// An entry may delete the menu it was chosen from (a redraw takes the view
// the menu was opened on): it runs after the menu's event, from a copy.
TEST(Menus, EntryRunsEvenWhenItsMenuIsGoneBeforeIt) {
    int ran = 0;
    auto* menu = buildMenu({menuItem(u"a"_s, std::nullopt, false, true, [&] { ++ran; })}, nullptr);
    menu->actions().at(0)->trigger();
    delete menu;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);
}

TEST(Menus, PopUpBelongsToTheWindowAndGoesWhenClosed) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* inner = new QWidget(&window);
    auto* anchor = new QWidget(inner);
    window.show();
    QPointer<QMenu> menu = popUpMenu({menuItem(u"a"_s)}, anchor, QPoint(120, 130));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->parentWidget(), &window);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), QPoint(120, 130));
    // The view it opened from may go while it is open.
    delete inner;
    EXPECT_TRUE(menu);
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);
}

TEST(Menus, TitlesAndTipsTranslate) {
    test::English en(R"({"열기":"Open","브라우저에서":"In the browser"})");
    MenuEntry e = menuItem(u"열기"_s);
    EXPECT_EQ(e.title, u"Open"_s);
    e.tooltip = u"브라우저에서"_s;
    std::unique_ptr<QMenu> menu(buildMenu({e}, nullptr));
    EXPECT_EQ(menu->actions().at(0)->toolTip(), u"In the browser"_s);
}

TEST(Menus, HeadersRawEntriesEmptySubmenusAndImages) {
    test::English en(R"({"다른 세션으로":"Other sessions","열기":"Open","지시":"Instruction"})");
    QImage dot(10, 10, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    MenuEntry img = menuItem(u"열기"_s);
    img.image = dot;
    int ran = 0;
    const Menu entries = {headerItem(u"→ 새 세션"_s), rawItem(u"열기"_s, u"지시"_s, [&] { ++ran; }),
                          submenuItem(u"다른 세션으로"_s, u"rectangle.stack"_s, {}), img};
    std::unique_ptr<QMenu> menu(buildMenu(entries, nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);

    // The header stays as written and cannot be chosen.
    EXPECT_EQ(actions[0]->text(), u"→ 새 세션"_s);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[0]->font().bold());

    // Raw: neither title nor tool tip translated.
    EXPECT_EQ(actions[1]->text(), u"열기"_s);
    EXPECT_EQ(actions[1]->toolTip(), u"지시"_s);
    actions[1]->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);

    // An explicit submenu stays a submenu when empty.
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_TRUE(actions[2]->menu()->actions().isEmpty());
    EXPECT_EQ(actions[2]->text(), u"Other sessions"_s);

    EXPECT_FALSE(actions[3]->icon().isNull());
}

// The lightest and darkest pixels inside a rectangle of the picture.
std::pair<int, int> lightnessRange(const QImage& img, const QRect& r) {
    int lo = 255, hi = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int l = img.pixelColor(x, y).lightness();
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return {lo, hi};
}

// A menu is drawn in the look, dark in dark, light in light, its symbols in
// its own text colour; an open menu follows the appearance it is painted in.
TEST(Menus, FollowTheLook) {
    std::unique_ptr<QMenu> menu(buildMenu(
        {menuItem(u"열기"_s, u"eye.fill"_s), separatorItem(), menuItem(u"닫기"_s)}, nullptr));
    menu->resize(menu->sizeHint());
    for (const bool dark : {true, false, true}) {
        const QImage img = test::render(menu.get(), dark);
        const QColor bg = test::commonestColor(img);
        EXPECT_EQ(bg.lightness() < 90, dark) << dark << " " << qPrintable(bg.name());
        // The first entry's symbol and text: pixels far from the background.
        const QRect entry = menu->actionGeometry(menu->actions().at(0));
        const auto [lo, hi] = lightnessRange(img, QRect(entry.topLeft() * 2, entry.size() * 2));
        if (dark)
            EXPECT_GT(hi, 170) << "light text";
        else
            EXPECT_LT(lo, 90) << "dark text";
        // The symbol alone, left of the text.
        const QImage icon = menu->actions().at(0)->icon().pixmap(QSize(12, 12) * 2).toImage();
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (const QColor c = icon.pixelColor(x, y); c.alpha() > 200) {
                    ++inked;
                    EXPECT_EQ(c.lightness() > 128, dark) << "symbol ink";
                    y = icon.height();
                    break;
                }
        EXPECT_GT(inked, 0);
    }
    // The entry under the pointer in the accent, its text white.
    for (const bool dark : {false, true}) {
        EXPECT_EQ(popupPalette(dark).color(QPalette::Highlight), accentColor().resolve(dark));
        EXPECT_EQ(popupPalette(dark).color(QPalette::HighlightedText), QColor(Qt::white));
    }
}

} // namespace
} // namespace quill
