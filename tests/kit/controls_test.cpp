#include "events.h"
#include "foundation/app.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/menu.h"
#include "kit/tabbar.h"
#include "platform/appearance.h"
#include "render.h"
#include "support.h"

#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::click;
using test::enter;
using test::leave;
using test::press;
using test::release;

// ---- Base view, callback boxes and menus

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

TEST(Boxes, ActAndBindRunTheirCallbacks) {
    int runs = 0;
    Act act([&] { ++runs; });
    act.go();
    act.go();
    EXPECT_EQ(runs, 2);

    QWidget sender;
    QWidget* got = nullptr;
    Bind bind([&](QWidget* w) { got = w; });
    bind.go(&sender);
    EXPECT_EQ(got, &sender);
}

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
    EXPECT_EQ(ran, 1);

    EXPECT_TRUE(actions[1]->isSeparator());

    // Unchecked shows no mark at all; disabled never runs.
    EXPECT_FALSE(actions[2]->isCheckable());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[2]->icon().isNull());
    actions[2]->trigger();
    EXPECT_EQ(blocked, 0);

    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(actions[3]->text(), u"정렬"_s);
    actions[3]->menu()->actions().at(0)->trigger();
    EXPECT_EQ(nested, 1);
}

TEST(Menus, CallbackLivesAsLongAsItsItem) {
    auto* menu = buildMenu({menuItem(u"a"_s, std::nullopt, false, true, [] {})}, nullptr);
    QPointer<Act> act = menu->actions().at(0)->findChild<Act*>();
    ASSERT_FALSE(act.isNull());
    delete menu;
    EXPECT_TRUE(act.isNull());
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
    EXPECT_EQ(ran, 1);

    // An explicit submenu stays a submenu when empty.
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_TRUE(actions[2]->menu()->actions().isEmpty());
    EXPECT_EQ(actions[2]->text(), u"Other sessions"_s);

    EXPECT_FALSE(actions[3]->icon().isNull());
}

// ---- Rows and chips

QWidget* box(double w, double h = 28) {
    auto* v = new QWidget;
    setFrame(v, QRectF(0, 0, w, h));
    return v;
}

TEST(ButtonRow, WrapsBeforeAViewThatWouldCrossTheEdge) {
    struct Case {
        const char* name;
        QList<double> widths;
        double width;
        QList<QPointF> want;
        double height;
    } cases[] = {
        {"three in 220", {100, 100, 100}, 220, {{0, 0}, {108, 0}, {0, 36}}, 64},
        {"exact right edge stays", {100, 112}, 220, {{0, 0}, {108, 0}}, 28},
        {"one past the edge wraps", {100, 113}, 220, {{0, 0}, {0, 36}}, 64},
        {"empty", {}, 220, {}, 28},
        {"first never wraps", {300, 50}, 220, {{0, 0}, {0, 36}}, 64},
        {"three lines", {200, 200, 200}, 220, {{0, 0}, {0, 36}, {0, 72}}, 100},
    };
    for (const Case& c : cases) {
        QList<QWidget*> views;
        for (double w : c.widths)
            views << box(w);
        std::unique_ptr<Flipped> row(buttonRow(views, c.width));
        EXPECT_EQ(frameOf(row.get()), QRectF(0, 0, c.width, c.height)) << c.name;
        for (qsizetype i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->parentWidget(), row.get()) << c.name;
            EXPECT_EQ(frameOf(views[i]).topLeft(), c.want[i]) << c.name << " view " << i;
            EXPECT_EQ(frameOf(views[i]).width(), c.widths[i]) << c.name;
        }
    }
}

TEST(ButtonRow, KeepsATallerButtonWhole) {
    // Filled buttons are 30 high; the row reaches the last one's bottom.
    std::unique_ptr<Flipped> one(buttonRow({box(100, 30)}, 220));
    EXPECT_EQ(frameOf(one.get()).height(), 30);
    std::unique_ptr<Flipped> two(buttonRow({box(150, 30), box(150, 30)}, 220));
    EXPECT_EQ(frameOf(two.get()).height(), 66);
}

TEST(Chip, WidthFollowsTheLabel) {
    const Tint color(SysColor::Orange);
    std::unique_ptr<Flipped> plain(chipView(u"검토 요청"_s, color));
    std::unique_ptr<Flipped> dotted(chipView(u"검토 요청"_s, color, true));
    auto* label = plain->findChild<Label*>();
    ASSERT_NE(label, nullptr);
    const QSizeF fit = label->fittingSize();
    EXPECT_EQ(plain->width(), std::ceil(fit.width()) + 14);
    EXPECT_EQ(dotted->width(), plain->width() + 10);
    EXPECT_EQ(plain->height(), 18);
    EXPECT_EQ(plain->background(), color.alpha(0.13));
    EXPECT_EQ(plain->cornerRadius(), 5);
    // The label fills the chip less its insets: 7 before, 5 after.
    EXPECT_EQ(frameOf(label),
              QRectF(7, std::round((18 - fit.height()) / 2), plain->width() - 12, fit.height()));
    EXPECT_EQ(frameOf(dotted->findChild<Label*>()).x(), 17);

    QList<Flipped*> dots;
    for (auto* f : dotted->findChildren<Flipped*>())
        dots << f;
    ASSERT_EQ(dots.size(), 1);
    EXPECT_EQ(frameOf(dots[0]), QRectF(7, 6, 6, 6));
    EXPECT_EQ(dots[0]->background(), color.alpha(1));
    EXPECT_TRUE(plain->findChildren<Flipped*>().isEmpty());
}

TEST(Chip, NeverGrowsPastMaxWidth) {
    std::unique_ptr<Flipped> chip(
        chipView(u"아주 긴 저장소 이름이 들어간 칩"_s, Tint(SysColor::Purple), true, 80));
    EXPECT_EQ(chip->width(), 80);
    auto* label = chip->findChild<Label*>();
    EXPECT_EQ(label->width(), 80 - 17 - 5);
    EXPECT_TRUE(label->shownLines().at(0).endsWith(u'…'));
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

TEST(Chip, HeightScalesWithTheFont) {
    M.fs = 1.1;
    std::unique_ptr<Flipped> chip(chipView(u"a"_s, Tint(SysColor::Blue)));
    EXPECT_EQ(chip->height(), 20); // ceil(19.8)
    M = Metrics{};
}

// ---- Buttons

TEST(PillButton, SymbolAddsFourteenPoints) {
    PillButton plain(u"답장"_s, std::nullopt, [](QWidget*) {});
    PillButton icon(u"답장"_s, u"bubble.left.fill"_s, [](QWidget*) {});
    EXPECT_EQ(icon.width(), plain.width() + 14);
    EXPECT_EQ(plain.height(), 22);
    EXPECT_EQ(plain.cornerRadius(), 11);
    EXPECT_EQ(plain.width(), std::ceil(plain.label()->fittingSize().width()) + 19);
    EXPECT_EQ(plain.label()->x(), 9);
    EXPECT_EQ(icon.label()->x(), 23);
    EXPECT_EQ(plain.tint(), accentColor());
    EXPECT_EQ(plain.cursor().shape(), Qt::PointingHandCursor);
    auto* iv = icon.findChild<ImageView*>();
    ASSERT_NE(iv, nullptr);
    EXPECT_EQ(frameOf(iv), QRectF(8, 5, 12, 12));
}

TEST(PillButton, PressAndHoverLooks) {
    const Tint tint(SysColor::Green);
    QWidget* tapped = nullptr;
    PillButton pill(u"열기"_s, std::nullopt, tint, [&](QWidget* w) { tapped = w; });
    EXPECT_EQ(pill.background(), tint.alpha(0.14));
    enter(&pill);
    EXPECT_EQ(pill.background(), tint.alpha(0.22));
    press(&pill);
    EXPECT_EQ(pill.background(), tint.alpha(0.30));
    release(&pill);
    // The resting look even though the pointer is still over it.
    EXPECT_EQ(pill.background(), tint.alpha(0.14));
    EXPECT_EQ(tapped, &pill);
    leave(&pill);
    EXPECT_EQ(pill.background(), tint.alpha(0.14));
}

TEST(IconButton, TapIsReplaceableAndOptional) {
    int first = 0, second = 0;
    IconButton b(u"gearshape"_s, u"설정"_s, [&] { ++first; });
    EXPECT_EQ(b.size(), QSize(26, 26));
    EXPECT_EQ(b.cornerRadius(), 7);
    EXPECT_EQ(frameOf(b.imageView()), QRectF(5, 5, 16, 16));
    EXPECT_EQ(b.toolTip(), u"설정"_s);
    EXPECT_EQ(b.imageView()->tint(), Tint(SysColor::SecondaryLabel));
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    click(&b);
    b.tap = [&] { ++second; };
    click(&b);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    b.tap = nullptr;
    click(&b); // ignored

    b.setTint(Tint(SysColor::Red));
    EXPECT_EQ(b.imageView()->tint(), Tint(SysColor::Red));
    const QImage before = b.imageView()->image();
    b.setSymbol(u"pin"_s);
    EXPECT_NE(b.imageView()->image(), before);
    EXPECT_EQ(b.imageView()->image(), symbolImage(u"pin"_s, 13, Weight::Medium));
}

TEST(IconButton, PressAndHoverLooks) {
    IconButton b(u"pin"_s, std::nullopt);
    EXPECT_FALSE(b.background().has_value());
    enter(&b);
    EXPECT_EQ(b.background(), Tint(SysColor::Label, 0.08));
    press(&b);
    EXPECT_EQ(b.background(), Tint(SysColor::Label, 0.16));
    release(&b);
    EXPECT_EQ(b.background(), Tint(SysColor::Label, 0.08));
    leave(&b);
    EXPECT_FALSE(b.background().has_value());
}

TEST(FilledButton, SizeAndFill) {
    test::TempHome home;
    FilledButton narrow(u"확인"_s, true, [] {});
    EXPECT_EQ(narrow.size(), QSize(72, 30));
    EXPECT_EQ(narrow.cornerRadius(), 8);
    // The label spans the whole button, centred.
    EXPECT_EQ(narrow.label()->x(), 0);
    EXPECT_EQ(narrow.label()->width(), 72);
    EXPECT_EQ(narrow.label()->text(), u"확인"_s);

    const QString longTitle = u"변경 사항을 모두 저장하고 닫기"_s;
    FilledButton wide(longTitle, false, [] {});
    EXPECT_EQ(wide.width(), std::ceil(wide.label()->fittingSize().width()) + 28);
    EXPECT_GT(wide.width(), 72);
    EXPECT_EQ(wide.label()->color(), Tint(SysColor::Label));
    EXPECT_EQ(narrow.label()->color(), Tint(QColor(Qt::white)));

    struct Case {
        bool primary, destructive;
        Tint rest, hover;
    } cases[] = {
        {true, false, accentColor(), accentColor().darker(0.12)},
        {true, true, Tint(SysColor::Red), Tint(SysColor::Red).darker(0.12)},
        {false, false, Tint(SysColor::Label, 0.08), Tint(SysColor::Label, 0.13)},
        // Destructive matters only for primary buttons.
        {false, true, Tint(SysColor::Label, 0.08), Tint(SysColor::Label, 0.13)},
    };
    for (const Case& c : cases) {
        FilledButton b(u"삭제"_s, c.primary, c.destructive, [] {});
        EXPECT_EQ(b.background(), c.rest) << c.primary << c.destructive;
        enter(&b);
        EXPECT_EQ(b.background(), c.hover) << c.primary << c.destructive;
        leave(&b);
        EXPECT_EQ(b.background(), c.rest) << c.primary << c.destructive;
    }
}

TEST(FilledButton, PressFadesAndDisabledNeverTaps) {
    int taps = 0;
    FilledButton b(u"저장"_s, true, [&] { ++taps; });
    press(&b);
    EXPECT_DOUBLE_EQ(b.alpha(), 0.8);
    release(&b);
    EXPECT_DOUBLE_EQ(b.alpha(), 1);
    EXPECT_EQ(taps, 1);

    QWidget parent;
    test::PressCounter spy(&parent);
    b.setParent(&parent);
    b.setEnabled(false);
    EXPECT_DOUBLE_EQ(b.alpha(), 0.45);
    press(&b);
    EXPECT_DOUBLE_EQ(b.alpha(), 0.45);
    release(&b);
    EXPECT_DOUBLE_EQ(b.alpha(), 0.45);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(spy.presses, 0) << "a disabled button still keeps its clicks";
    b.setEnabled(true);
    EXPECT_DOUBLE_EQ(b.alpha(), 1);
    b.setParent(nullptr);
}

TEST(Buttons, ReleaseOutsideCallsNothing) {
    int taps = 0;
    PillButton pill(u"열기"_s, std::nullopt, [&](QWidget*) { ++taps; });
    IconButton icon(u"pin"_s, std::nullopt, [&] { ++taps; });
    FilledButton filled(u"확인"_s, false, [&] { ++taps; });
    for (QWidget* w : QList<QWidget*>{&pill, &icon, &filled}) {
        for (QPointF out : {QPointF(-1, 5), QPointF(5, -1), QPointF(w->width() + 1, 5),
                            QPointF(5, w->height())}) {
            press(w, {3, 3});
            release(w, out);
        }
    }
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(pill.background(), pill.tint().alpha(0.14));
    EXPECT_EQ(icon.background(), Tint(SysColor::Label, 0.08));
    EXPECT_DOUBLE_EQ(filled.alpha(), 1);
}

TEST(Buttons, TipsAndTitlesTranslate) {
    test::English en(R"({"설정":"Settings","저장":"Save","열기":"Open"})");
    IconButton icon(u"gearshape"_s, u"설정"_s);
    EXPECT_EQ(icon.toolTip(), u"Settings"_s);
    FilledButton filled(u"저장"_s, true, [] {});
    EXPECT_EQ(filled.label()->text(), u"Save"_s);
    PillButton pill(u"열기"_s, std::nullopt, [](QWidget*) {});
    EXPECT_EQ(pill.label()->text(), u"Open"_s);
}

// ---- Tab bar

TEST(TabBar, CellLayout) {
    const QList<double> six(6, 90);
    struct Case {
        const char* name;
        double width;
        QList<double> n115, n105, n95;
        double size;
        QList<TabCell> want;
    } cases[] = {
        {"equal when all fit the share",
         600,
         six,
         six,
         six,
         11.5,
         {{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}}},
        {"a wide title: proportional at 11.5",
         600,
         {150, 50, 50, 50, 50, 50},
         {140, 40, 40, 40, 40, 40},
         {130, 30, 30, 30, 30, 30},
         11.5,
         {{0, 225}, {225, 75}, {300, 75}, {375, 75}, {450, 75}, {525, 75}}},
        {"too wide at 11.5: 10.5",
         300,
         {200, 200},
         {100, 200},
         {50, 50},
         10.5,
         {{0, 100}, {100, 200}}},
        {"too wide at 10.5: 9.5, squeezed",
         100,
         {200, 200},
         {150, 150},
         {150, 50},
         9.5,
         {{0, 75}, {75, 25}}},
        {"exactly the width is not too wide",
         300,
         {100, 200},
         {1, 1},
         {1, 1},
         11.5,
         {{0, 100}, {100, 200}}},
        {"no titles", 300, {}, {}, {}, 11.5, {}},
    };
    for (const Case& c : cases) {
        const TabCells got = TabBar::layoutCells(c.width, c.n115, c.n105, c.n95);
        EXPECT_EQ(got.size, c.size) << c.name;
        ASSERT_EQ(got.cells.size(), c.want.size()) << c.name;
        for (qsizetype i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(got.cells[i].x, c.want[i].x, 1e-9) << c.name << " cell " << i;
            EXPECT_NEAR(got.cells[i].width, c.want[i].width, 1e-9) << c.name << " cell " << i;
        }
        if (!got.cells.isEmpty()) {
            EXPECT_NEAR(got.cells.last().x + got.cells.last().width, c.width, 1e-9) << c.name;
        }
    }
}

TEST(TabBar, HitIndex) {
    const QList<TabCell> cells{{0, 50}, {50, 80}, {130, 40}};
    struct Case {
        double x;
        int want;
    } cases[] = {{-5, 0}, {0, 0}, {49.9, 0}, {50, 1}, {129, 1}, {130, 2}, {500, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TabBar::hitIndex(cells, c.x), c.want) << c.x;
    EXPECT_EQ(TabBar::hitIndex({}, 10), 0);
}

TEST(TabBar, Badges) {
    struct Case {
        qint64 count;
        QString text;
    } cases[] = {{100, u"99+"_s}, {12345, u"99+"_s}, {99, u"99"_s},
                 {1, u"1"_s},     {0, QString()},    {-4, QString()}};
    for (const Case& c : cases)
        EXPECT_EQ(TabBar::badgeText(c.count), c.text) << c.count;

    // Title + 4 + badge must fit the cell less 10.
    EXPECT_TRUE(TabBar::badgeFits(30, 16, 60));
    EXPECT_FALSE(TabBar::badgeFits(30.5, 16, 60));
    EXPECT_TRUE(TabBar::badgeFits(10, 20, 100));
}

TEST(TabBar, StartsWithTheTabNames) {
    TabBar ko(QRectF(0, 0, 600, 30));
    EXPECT_EQ(ko.titles, tabNames());
    EXPECT_EQ(ko.counts, QList<qint64>(6, 0));
    EXPECT_EQ(ko.alerts, QList<bool>(6, false));
    EXPECT_EQ(ko.selected(), 0);
    EXPECT_EQ(ko.hover(), -1);
    // Short titles in a wide bar: equal cells at 11.5.
    const TabCells tc = ko.cells();
    EXPECT_EQ(tc.size, 11.5);
    ASSERT_EQ(tc.cells.size(), 6);
    EXPECT_EQ(tc.cells[3].x, 300);
    EXPECT_EQ(tc.cells[3].width, 100);

    test::English en("{}");
    TabBar enBar(QRectF(0, 0, 600, 30));
    EXPECT_EQ(enBar.titles, (QStringList{u"Inbox"_s, u"Sent"_s, u"Team"_s, u"Agents"_s,
                                         u"Commits"_s, u"Projects"_s}));
}

TEST(TabBar, ClicksSelectAndHoverFollowsThePointer) {
    TabBar bar(QRectF(0, 0, 300, 30));
    bar.titles = {u"a"_s, u"b"_s, u"c"_s};
    QList<int> picked;
    bar.onSelect = [&](int i) { picked << i; };

    press(&bar, {299, 10}); // right of everything: the last tab
    press(&bar, {250, 10}); // the selected one again
    press(&bar, {105, 10});
    EXPECT_EQ(picked, (QList<int>{2, 2, 1}));
    EXPECT_EQ(bar.selected(), 1);

    test::moveTo(&bar, {10, 10});
    EXPECT_EQ(bar.hover(), 0);
    test::moveTo(&bar, {210, 10});
    EXPECT_EQ(bar.hover(), 2);
    // Dragging with a button down leaves the hover where it was.
    const QPointF at(110, 10);
    QMouseEvent drag(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&bar, &drag);
    EXPECT_EQ(bar.hover(), 2);
    leave(&bar);
    EXPECT_EQ(bar.hover(), -1);
    EXPECT_TRUE(bar.hasMouseTracking());
}

// The colour at a point of a view drawn at twice the density.
QColor colorAt(QWidget* w, QPointF at) {
    const QImage img = test::render(w, false);
    return img.pixelColor((at * 2).toPoint());
}

bool bluish(const QColor& c) {
    return c.blue() > 200 && c.red() < 120;
}

TEST(TabBar, DroppedBadgeLeavesADotWhenAlerted) {
    // Two 30-point cells: a one-letter title and a 16-point badge need
    // more than the 20 points left, so the badge goes.
    TabBar bar(QRectF(0, 0, 60, 30));
    bar.titles = {u"a"_s, u"b"_s};
    bar.counts = {5, 5};
    bar.alerts = {true, false};
    // The dot: (cell right - 2 - 9, 2 + 4), 5 x 5.
    EXPECT_TRUE(bluish(colorAt(&bar, {21.5, 8.5})));
    EXPECT_FALSE(bluish(colorAt(&bar, {51.5, 8.5})));

    // Wide cells keep the badge, blue when alerted, and no dot.
    bar.resize(400, 30);
    const QImage img = test::render(&bar, false);
    EXPECT_FALSE(bluish(img.pixelColor(QPointF(200 - 11 + 2.5, 8.5).toPoint() * 2)));
    int blue = 0, grey = 0;
    for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, 30);
        if (x < 400 && bluish(c)) ++blue;
        if (x >= 400 && bluish(c)) ++grey;
    }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(grey, 0);
}

// ---- All clickable controls

// A right or middle click is not a press of the control: it passes on to
// the view behind, so a right click on a card's pill opens the card's menu
// and never runs the pill. The left button still acts.
TEST(Controls, OnlyThePrimaryButtonActs) {
    test::TempHome home;
    int acts = 0;
    PillButton pill(u"열기"_s, std::nullopt, [&](QWidget*) { ++acts; });
    IconButton icon(u"pin"_s, std::nullopt, [&] { ++acts; });
    FilledButton filled(u"삭제"_s, true, true, [&] { ++acts; });
    TabBar tabs(QRectF(0, 0, 300, 28));
    tabs.onSelect = [&](int) { ++acts; };
    PickerButton picker(QRectF(0, 0, 120, 26));
    picker.menuProvider = [&] {
        ++acts;
        return Opt<Menu>();
    };
    FoldHit fold(QRectF(0, 0, 100, 20));
    fold.onClick = [&](QMouseEvent*) { ++acts; };
    LinkRow link(QRectF(0, 0, 200, 38), u"열기"_s, u"github.com"_s, Tint(SysColor::Blue),
                 QString());
    link.action = [&] { ++acts; };
    SegmentedControl seg({u"하나"_s, u"둘"_s}, QRectF(0, 0, 100, 24));
    SearchBox search(QRectF(0, 0, 200, 28));
    const QList<std::pair<const char*, QWidget*>> controls{
        {"pill", &pill}, {"icon", &icon},     {"filled", &filled},
        {"tabs", &tabs}, {"picker", &picker}, {"fold", &fold},
        {"link", &link}, {"segmented", &seg}, {"search", &search},
    };
    auto at = [](QWidget* w) { return QPointF(w->width() - 3, w->height() / 2.0); };

    for (const auto& [name, w] : controls) {
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonPress, at(w), {}, b)) << name;
            EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonRelease, at(w), {}, b)) << name;
        }
    }
    EXPECT_EQ(acts, 0);
    EXPECT_EQ(pill.background(), pill.tint().alpha(0.14));
    EXPECT_FALSE(icon.background().has_value());
    EXPECT_DOUBLE_EQ(filled.alpha(), 1);
    EXPECT_EQ(tabs.selected(), 0);
    EXPECT_EQ(seg.selected(), -1);

    for (const auto& [name, w] : controls)
        EXPECT_TRUE(test::mouse(w, QEvent::MouseButtonPress, at(w))) << name;
    for (const auto& [name, w] : controls)
        test::mouse(w, QEvent::MouseButtonRelease, at(w));
    EXPECT_EQ(acts, 7);
    EXPECT_EQ(tabs.selected(), 5);
    EXPECT_EQ(seg.selected(), 1);
}

} // namespace
} // namespace quill
