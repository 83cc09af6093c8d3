/*
 * Builds the button row, the chip and the pill, icon and filled buttons from their constructors,
 * then compares geometry, colours and taps with numbers worked out by hand. Mouse input comes from
 * the enter, press, release and leave helpers, so the order of those calls in a test is the state
 * path under check. Sizes depend on the shared metrics M, and the one test that changes it puts it
 * back itself because there is no fixture here to do so. Label widths are taken from fittingSize()
 * rather than fixed, since they vary with the font.
 */
#include "events.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "support.h"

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

// The view starts without a parent and so without an owner; buttonRow makes it a child of the row,
// and deleting the row then deletes it.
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
        // The row owns the views from here on, so the pointers in the list are good only until the
        // end of this round.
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
    // The second line starts at 36 although the first is 30 high, so the height is 36 + 30 = 66;
    // the line step does not grow with the button.
    std::unique_ptr<Flipped> two(buttonRow({box(150, 30), box(150, 30)}, 220));
    EXPECT_EQ(frameOf(two.get()).height(), 66);
}

TEST(Chip, WidthFollowsTheLabel) {
    const Tint color(SysColor::Orange);
    std::unique_ptr<Flipped> plain(chipView(u"검토 요청"_s, color));
    std::unique_ptr<Flipped> dotted(chipView(u"검토 요청"_s, color, true));
    auto* label = plain->findChild<Label*>();
    ASSERT_NE(label, nullptr);
    // Rounding the fitting width up and adding 14 leaves the label 2 points to spare inside insets
    // of 7 and 5, so rounding cannot cut the text.
    const QSizeF fit = label->fittingSize();
    EXPECT_EQ(plain->width(), std::ceil(fit.width()) + 14);
    EXPECT_EQ(dotted->width(), plain->width() + 10);
    EXPECT_EQ(plain->height(), 18);
    EXPECT_EQ(plain->background(), color.alpha(0.13));
    EXPECT_EQ(plain->cornerRadius(), 5);
    // The label fills the chip less its insets: 7 before, 5 after.
    EXPECT_EQ(frameOf(label),
              QRectF(7, std::round((18 - fit.height()) / 2), plain->width() - 12, fit.height()));
    // The dot moves the label by 10: 7 before it, 6 for the dot itself and 4 after it make 17.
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
    // With a dot 17 points go before the text and 5 after, so 80 leaves 58 and the long name is
    // cut with an ellipsis.
    EXPECT_EQ(label->width(), 80 - 17 - 5);
    EXPECT_TRUE(label->shownLines().at(0).endsWith(u'…'));
}

TEST(Chip, HeightScalesWithTheFont) {
    // M is shared by the whole process, so it is reset at the end; a later test would otherwise
    // measure with the larger font.
    M.fs = 1.1;
    std::unique_ptr<Flipped> chip(chipView(u"a"_s, Tint(SysColor::Blue)));
    EXPECT_EQ(chip->height(), 20); // ceil(19.8)
    M = Metrics{};
}

TEST(PillButton, SymbolAddsFourteenPoints) {
    PillButton plain(u"답장"_s, std::nullopt, [](QWidget*) {});
    PillButton icon(u"답장"_s, u"bubble.left.fill"_s, [](QWidget*) {});
    EXPECT_EQ(icon.width(), plain.width() + 14);
    EXPECT_EQ(plain.height(), 22);
    EXPECT_EQ(plain.cornerRadius(), 11);
    EXPECT_EQ(plain.width(), std::ceil(plain.label()->fittingSize().width()) + 19);
    EXPECT_EQ(plain.label()->x(), 9);
    // The symbol takes 8 to 20 and the text follows at 9 + 14 = 23, the same 14 that the button
    // grows by.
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

// Unlike the pill, this button goes back to its hover look on release and clears its background
// when the pointer leaves.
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
    // A widget that ignores a mouse press passes it to its parent, so the counter on the parent
    // shows whether the disabled button lets presses through.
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
    // The parent was declared later and is destroyed first; it would delete its child, which lives
    // on the stack, so the button must leave it before the scope ends.
    b.setParent(nullptr);
}

TEST(Buttons, ReleaseOutsideCallsNothing) {
    int taps = 0;
    PillButton pill(u"열기"_s, std::nullopt, [&](QWidget*) { ++taps; });
    IconButton icon(u"pin"_s, std::nullopt, [&] { ++taps; });
    FilledButton filled(u"확인"_s, false, [&] { ++taps; });
    for (QWidget* w : QList<QWidget*>{&pill, &icon, &filled}) {
        // Each point misses the button on one side: left, top, right and bottom. The last one is
        // at y = height, which already counts as outside.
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

} // namespace
} // namespace quill
