/*
 * Drives the kit's controls with synthetic mouse, key and focus events and checks their geometry,
 * colours, tips and callbacks. Each control gets its own group of tests, and the last test sends
 * the same presses to nine of them to compare how they treat the mouse buttons. Expected frames
 * are exact numbers, so a change of padding or size in a control has to be matched here.
 * Translations and the URL opener are replaced for the length of a test and affect whatever is
 * built or clicked in that time.
 */
#include "events.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/tabbar.h"
#include "support.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMenu>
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

// ---- PickerButton

TEST(PickerButton, CompactCarriesTheTitleAsTip) {
    PickerButton p(QRectF(0, 0, 120, 26));
    p.setTitle(u"모든 프로젝트"_s);
    EXPECT_TRUE(p.toolTip().isEmpty());
    p.setCompact(true);
    // A compact button has a fixed width: neither a generous limit of 300 nor a tight one of 10
    // changes the 42.
    EXPECT_EQ(p.fittingWidth(300), 42);
    EXPECT_EQ(p.fittingWidth(10), 42);
    EXPECT_EQ(p.toolTip(), u"모든 프로젝트"_s);
    // The tip follows a title set while the button is already compact, not only the switch to
    // compact.
    p.setTitle(u"필터"_s);
    EXPECT_EQ(p.toolTip(), u"필터"_s);
    p.setCompact(false);
    EXPECT_TRUE(p.toolTip().isEmpty());

    // The button holds on to the title as it was given and translates it when the tip is made, so
    // turning compact on again is enough to get the English one.
    test::English en(R"({"필터":"Filter"})");
    p.setCompact(true);
    EXPECT_EQ(p.toolTip(), u"Filter"_s);
}

TEST(PickerButton, FittingWidth) {
    const QString title = u"모든 프로젝트"_s;
    // Measured with the button's font and rounded up, because the text width depends on the fonts
    // installed. A text 70 wide would want 100 plain and 116 with a symbol, a dot or both, since
    // the two share one 16-wide slot. The limit wins over all of it: 60 stays 60.
    const double tw = std::ceil(QFontMetricsF(font(11.5, Weight::Medium)).horizontalAdvance(title));
    struct Case {
        const char* name;
        Opt<QString> symbol;
        Opt<Tint> dot;
        double max, want;
    } cases[] = {
        {"plain", std::nullopt, std::nullopt, 500, tw + 30},
        {"symbol", u"folder.fill"_s, std::nullopt, 500, tw + 46},
        {"dot reserves the same", std::nullopt, Tint(SysColor::Green), 500, tw + 46},
        {"both reserve once", u"folder.fill"_s, Tint(SysColor::Green), 500, tw + 46},
        {"clamped", u"folder.fill"_s, std::nullopt, 60, 60},
    };
    for (const Case& c : cases) {
        PickerButton p(QRectF(0, 0, 100, 26));
        p.setTitle(title);
        p.setSymbol(c.symbol);
        p.setDot(c.dot);
        EXPECT_EQ(p.fittingWidth(c.max), c.want) << c.name;
    }
}

TEST(PickerButton, ActiveAndHover) {
    test::TempHome home;
    PickerButton p(QRectF(0, 0, 100, 26));
    EXPECT_EQ(p.textColor(), Tint(SysColor::Label));
    p.setActive(true);
    EXPECT_EQ(p.textColor(), accentColor());
    EXPECT_FALSE(p.hovering());
    enter(&p);
    EXPECT_TRUE(p.hovering());
    leave(&p);
    EXPECT_FALSE(p.hovering());
}

TEST(PickerButton, PressPopsTheProvidedMenu) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* p = new PickerButton(QRectF(20, 30, 120, 26), &window);
    window.show();

    // Without a provider a press must simply do nothing. The count below starts after it, so it
    // covers only presses that had someone to ask.
    press(p); // no provider
    int asked = 0;
    p->menuProvider = [&]() -> Opt<Menu> {
        ++asked;
        return std::nullopt;
    };
    // A provider may decline: it is asked once, and no menu object is made for the empty answer.
    press(p);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty());

    int ran = 0;
    p->menuProvider = [&]() -> Opt<Menu> {
        ++asked;
        return Menu{menuItem(u"최신순"_s, std::nullopt, true, true, [&] { ++ran; }),
                    menuItem(u"오래된 순"_s)};
    };
    // The provider is asked again on each press instead of once in advance, so the menu can
    // reflect the state at that moment.
    press(p);
    EXPECT_EQ(asked, 2);
    QList<QMenu*> menus = window.findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    QMenu* menu = menus[0];
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->activeAction(), nullptr) << "no item preselected";
    // In the button's own coordinates: its height of 26 plus a gap of 4.
    EXPECT_EQ(p->menuPoint(), QPoint(0, 30));
    EXPECT_EQ(menu->pos(), p->mapToGlobal(QPoint(0, 30)));
    menu->actions().at(0)->trigger();
    // Delivers whatever the trigger has posted, so the check holds whether the handler is called
    // at once or queued.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);
    menu->close();
    // No event loop runs here to carry out a deferred delete, so it is flushed by naming its event
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty()) << "a closed menu is deleted";
}

// ---- SearchBox

struct SearchFixture : ::testing::Test {
    // GoogleTest makes a new fixture for each test, so every test starts with an empty box and no
    // recorded changes.
    SearchBox box{QRectF(0, 0, 200, 28)};
    QStringList changes;
    void SetUp() override {
        box.onChange = [this](const QString& s) { changes << s; };
    }
};

TEST_F(SearchFixture, Layout) {
    EXPECT_EQ(box.cornerRadius(), 7);
    EXPECT_EQ(frameOf(box.glass()), QRectF(8, 8, 13, 13)); // 7.5 rounds to 8
    // The field's height comes from its font, so its top is worked out, not written down: a hint
    // of 17 gives (28 - 17) / 2 = 5.5, rounded to 6. Its width of 148 ends at 174, 2 short of the
    // clear button.
    const int fh = box.field()->sizeHint().height();
    EXPECT_EQ(frameOf(box.field()), QRectF(26, std::round((28 - fh) / 2.0), 148, fh));
    // The button keeps 2 from the right edge and is centred: 200 - 22 - 2 = 176 and (28 - 22) / 2
    // = 3.
    EXPECT_EQ(frameOf(box.clearButton()), QRectF(176, 3, 22, 22));
    EXPECT_EQ(frameOf(box.clearButton()->imageView()), QRectF(5, 5, 12, 12));
    EXPECT_TRUE(box.clearButton()->isHidden());
    EXPECT_EQ(box.clearButton()->toolTip(), u"지우기"_s);
    EXPECT_EQ(box.clearButton()->tint(), Tint(SysColor::TertiaryLabel));
    EXPECT_FALSE(box.field()->hasFrame());

    // Sizes reach the layout once the box is on screen.
    box.show();
    box.resize(300, 40);
    // The same rules at the new size: 300 - 24 = 276 and (40 - 22) / 2 = 9. The field takes up the
    // rest, 276 - 2 - 26 = 248.
    EXPECT_EQ(frameOf(box.clearButton()), QRectF(276, 9, 22, 22));
    EXPECT_EQ(box.field()->width(), 248);
}

TEST_F(SearchFixture, TypingShowsClearAndClearReportsEmptyOnce) {
    test::type(box.field(), u"ab"_s);
    // One report per keystroke, each with the whole text so far.
    EXPECT_EQ(changes, (QStringList{u"a"_s, u"ab"_s}));
    EXPECT_FALSE(box.clearButton()->isHidden());
    EXPECT_EQ(box.stringValue(), u"ab"_s);

    // Drops the reports from typing, so the list below holds only what the click causes. It must
    // be a single entry: emptying the field and pressing the button may not both report.
    changes.clear();
    click(box.clearButton());
    EXPECT_EQ(box.stringValue(), QString());
    EXPECT_TRUE(box.clearButton()->isHidden());
    EXPECT_EQ(changes, QStringList{QString()});

    // Deleting the last letter by hand hides the button too.
    test::type(box.field(), u"x"_s);
    test::backspace(box.field());
    EXPECT_TRUE(box.clearButton()->isHidden());
    EXPECT_EQ(changes.last(), QString());
}

// Text set from code is not reported as a change, which keeps a caller that sets it from hearing
// its own update. The clear button still follows the text.
TEST_F(SearchFixture, SettingTheTextReportsNothing) {
    box.setStringValue(u"review"_s);
    EXPECT_FALSE(box.clearButton()->isHidden());
    EXPECT_EQ(box.stringValue(), u"review"_s);
    box.setStringValue(QString());
    EXPECT_TRUE(box.clearButton()->isHidden());
    EXPECT_TRUE(changes.isEmpty());

    // What goes into the field is never translated.
    test::English en(R"({"검색":"Search"})");
    box.setStringValue(u"검색"_s);
    EXPECT_EQ(box.stringValue(), u"검색"_s);
}

TEST_F(SearchFixture, FocusAndLook) {
    EXPECT_FALSE(box.focused());
    EXPECT_EQ(box.background(), Tint(SysColor::Label, 0.06));
    EXPECT_FALSE(box.borderColor().has_value());
    EXPECT_EQ(box.borderWidth(), 1);
    enter(&box);
    EXPECT_EQ(box.background(), Tint(SysColor::Label, 0.1));
    leave(&box);
    EXPECT_EQ(box.background(), Tint(SysColor::Label, 0.06));

    // Sent straight to the field, so the box can be made to count as focused without a window that
    // really has the keyboard.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box.field(), &in);
    EXPECT_TRUE(box.focused());
    // Its window is not the active one: the box does not look active.
    EXPECT_EQ(box.background(), Tint(SysColor::Label, 0.06));
    // Editing goes on while another window or a context menu has the
    // keyboard; focus moving elsewhere ends it.
    struct Out {
        Qt::FocusReason reason;
        bool stillFocused;
    };
    // The order matters: the first two reasons must leave the box focused, so that the third
    // starts from that state and shows the change.
    for (const Out& o : {Out{Qt::ActiveWindowFocusReason, true}, Out{Qt::PopupFocusReason, true},
                         Out{Qt::MouseFocusReason, false}}) {
        QFocusEvent out(QEvent::FocusOut, o.reason);
        QApplication::sendEvent(box.field(), &out);
        EXPECT_EQ(box.focused(), o.stillFocused) << o.reason;
    }
}

TEST(SearchBox, ActiveInTheKeyWindow) {
    test::TempHome home;
    WidgetPanel panel(QRectF(100, 100, 300, 100));
    auto* box = new SearchBox(QRectF(10, 10, 200, 28), &panel);
    panel.show();
    panel.activateWindow();
    // Activation is up to the window system and comes later, so the test waits for it. Nothing
    // after this means anything without it, hence the assert.
    ASSERT_TRUE(test::waitFor([&] { return panel.isActiveWindow(); }));

    // A press anywhere on the box puts the keyboard in its field.
    press(box, {10, 14});
    // The press lands on the glass, which spans 8 to 21, and not on the field, which starts at 26,
    // so the box itself has to pass the focus on.
    ASSERT_TRUE(test::waitFor([&] { return box->field()->hasFocus(); }));
    EXPECT_TRUE(box->focused());
    EXPECT_EQ(box->background(), Tint(SysColor::ControlBackground));
    EXPECT_EQ(box->borderColor(), accentColor().alpha(0.7));
    EXPECT_EQ(box->glass()->tint(), accentColor());

    // The panel stays active here, so the loss of field focus alone takes away the accent on the
    // glass and the border.
    box->field()->clearFocus();
    EXPECT_FALSE(box->focused());
    EXPECT_EQ(box->glass()->tint(), Tint(SysColor::SecondaryLabel));
    EXPECT_FALSE(box->borderColor().has_value());
}

TEST(SearchBox, TipAndPlaceholderTranslate) {
    // Installed before the box is built, because the clear button's tip is already in place right
    // after construction.
    test::English en(R"({"지우기":"Clear","검색":"Search"})");
    SearchBox box(QRectF(0, 0, 200, 28));
    EXPECT_EQ(box.clearButton()->toolTip(), u"Clear"_s);
    box.setPlaceholder(u"검색"_s);
    EXPECT_EQ(box.field()->placeholderText(), u"Search"_s);
    EXPECT_EQ(box.field()->font(), font(12));
}

// ---- FoldHit and LinkRow

TEST(FoldHit, ReleaseInsideClicksWithTheModifiers) {
    QWidget parent;
    // Sits on the parent and counts the presses that get there. Qt passes a mouse press on to the
    // parent unless the child accepts it.
    test::PressCounter spy(&parent);
    auto* hit = new FoldHit(QRectF(0, 0, 100, 20), &parent);
    QList<Qt::KeyboardModifiers> clicks;
    hit->onClick = [&](QMouseEvent* e) { clicks << e->modifiers(); };

    press(hit);
    EXPECT_EQ(spy.presses, 0) << "the press is swallowed";
    EXPECT_TRUE(clicks.isEmpty());
    // Alt is held only at the release, which shows that the handler gets the release event and not
    // the press.
    release(hit, {50, 10}, Qt::AltModifier);
    press(hit);
    // At x 150 the release is outside the 100-wide target, so it adds no second click.
    release(hit, {150, 10});
    EXPECT_EQ(clicks, QList<Qt::KeyboardModifiers>{Qt::AltModifier});
    EXPECT_EQ(hit->cursor().shape(), Qt::PointingHandCursor);
}

struct LinkFixture : ::testing::Test {
    QStringList opened;
    void SetUp() override {
        // Records addresses in place of opening them, so that no test starts a browser, and
        // answers each request with success.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(true);
        });
    }
    // The opener holds a pointer to this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { setUrlOpener({}); }
};

TEST_F(LinkFixture, OpensOnlyHttpsWithAHost) {
    struct Case {
        QString url;
        bool opens;
    } cases[] = {
        {u"https://example.com/a/b"_s, true}, {u"HTTPS://example.com"_s, true},
        {u"http://example.com"_s, false},     {u"example.com"_s, false},
        {u"ftp://example.com"_s, false},      {u"https://"_s, false},
        {u"file:///etc/passwd"_s, false},     {u"javascript:alert(1)"_s, false},
    };
    // The scheme is matched regardless of case, so HTTPS passes. Plain http, a bare host name and
    // https without a host all open nothing.
    for (const Case& c : cases) {
        opened.clear();
        LinkRow row(QRectF(0, 0, 300, 40), u"제목"_s, u"설명"_s, Tint(SysColor::Green), c.url);
        click(&row, {20, 20});
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url.toStdString();
    }
}

TEST_F(LinkFixture, ActionWinsAndReleaseOutsideStillRuns) {
    LinkRow row(QRectF(0, 0, 300, 40), u"제목"_s, u"설명"_s, Tint(SysColor::Green),
                u"https://example.com"_s);
    press(&row, {10, 10});
    // Unlike a fold target, a link row runs on release even when the pointer has left it.
    release(&row, {-200, 500});
    EXPECT_EQ(opened, QStringList{u"https://example.com"_s});

    int runs = 0;
    row.action = [&] { ++runs; };
    click(&row, {10, 10});
    EXPECT_EQ(runs, 1);
    // The one entry is left from the first half of the test; the click with an action set added
    // none.
    EXPECT_EQ(opened.size(), 1) << "with an action the address is never opened";
}

TEST(LinkRow, Layout) {
    LinkRow row(QRectF(0, 0, 300, 40), u"저장소 열기"_s, u"github.com/acme/app"_s,
                Tint(SysColor::Blue), u"https://github.com/acme/app"_s);
    // Qt returns children in the order they were added, so the title comes first and the detail
    // second.
    const QList<Label*> labels = row.findChildren<Label*>();
    ASSERT_EQ(labels.size(), 2);
    // Both labels start at 24 and stop 10 before the right edge: 300 - 24 - 10 = 266. Only the
    // vertical position and height differ.
    EXPECT_EQ(frameOf(labels[0]), QRectF(24, 4, 266, 16));
    EXPECT_EQ(frameOf(labels[1]), QRectF(24, 21, 266, 14));
    EXPECT_EQ(labels[1]->color(), Tint(SysColor::SecondaryLabel));
    auto* dot = row.findChild<Flipped*>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(frameOf(dot), QRectF(10, 9, 7, 7));
    EXPECT_EQ(dot->background(), Tint(SysColor::Blue));
    EXPECT_EQ(row.toolTip(), u"https://github.com/acme/app"_s);
    EXPECT_EQ(row.cursor().shape(), Qt::PointingHandCursor);
    enter(&row);
    EXPECT_EQ(row.background(), Tint(SysColor::Label, 0.06));
    leave(&row);
    EXPECT_FALSE(row.background().has_value());
}

TEST(LinkRow, ALongTitleWrapsWhole) {
    const QString title = u"Parser: handle empty input, whitespace-only input and a lone "
                          u"byte-order mark without an error"_s;
    // The height of a row whose title fits on one line, and so the base that a wrapped title has
    // to exceed.
    EXPECT_EQ(LinkRow::heightFor(u"저장소 열기"_s, 300), 38);
    const double h = LinkRow::heightFor(title, 300);
    EXPECT_GT(h, 38);
    // Built with the same width that the height was asked for. At another width the title could
    // break differently and the height would no longer fit.
    LinkRow row(QRectF(0, 0, 300, h), title, u"#12 · bob"_s, Tint(SysColor::Blue), QString());
    const QList<Label*> labels = row.findChildren<Label*>();
    ASSERT_EQ(labels.size(), 2);
    // Every line a piece of the title, none cut.
    const QStringList lines = labels[0]->shownLines();
    EXPECT_GE(lines.size(), 2);
    // Spaces are left out of the comparison because a line break may swallow the one it falls on.
    // What remains has to match letter for letter, which rules out an ellipsis or a lost line.
    EXPECT_EQ(lines.join(QString()).remove(u' '), QString(title).remove(u' '));
    // The detail line sits below the whole title, inside the row.
    EXPECT_GE(frameOf(labels[1]).y(), frameOf(labels[0]).bottom());
    EXPECT_LE(frameOf(labels[1]).bottom(), h);
}

// ---- WidgetPanel

TEST(WidgetPanel, FloatsWithoutActivatingButTakesTheKeyboard) {
    WidgetPanel panel;
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 448, 600));
    EXPECT_TRUE(panel.isWindow());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Showing the panel does not activate it, yet it must be able to take the keyboard later for
    // the search field, so this flag has to stay off.
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
}

// ---- All clickable controls

// A right or middle click is not a press of the control: it passes on to
// the view behind, so a right click on a card's pill opens the card's menu
// and never runs the pill. The left button still acts.
TEST(Controls, OnlyThePrimaryButtonActs) {
    test::TempHome home;
    // Shared by all handlers below, so one number shows whether anything ran.
    int acts = 0;
    PillButton pill(u"열기"_s, std::nullopt, [&](QWidget*) { ++acts; });
    IconButton icon(u"pin"_s, std::nullopt, [&] { ++acts; });
    FilledButton filled(u"삭제"_s, true, true, [&] { ++acts; });
    TabBar tabs(QRectF(0, 0, 300, 28));
    tabs.onSelect = [&](int) { ++acts; };
    PickerButton picker(QRectF(0, 0, 120, 26));
    // Counts the press but returns no menu, so no popup opens in the middle of the test.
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
    // A point 3 from the right edge at half height. It is inside every control and picks the last
    // part of the divided ones: tab 5 of 0 to 5, and segment 1 of 0 and 1.
    auto at = [](QWidget* w) { return QPointF(w->width() - 3, w->height() / 2.0); };

    for (const auto& [name, w] : controls) {
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            // The helper's result is taken as whether the control accepted the event. An event
            // left unaccepted is what lets Qt offer it to the view behind.
            EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonPress, at(w), {}, b)) << name;
            EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonRelease, at(w), {}, b)) << name;
        }
    }
    EXPECT_EQ(acts, 0);
    // The look must be untouched as well: no pressed shade on the pill or icon, no dimming of the
    // filled button, and no change of selection.
    EXPECT_EQ(pill.background(), pill.tint().alpha(0.14));
    EXPECT_FALSE(icon.background().has_value());
    EXPECT_DOUBLE_EQ(filled.alpha(), 1);
    EXPECT_EQ(tabs.selected(), 0);
    EXPECT_EQ(seg.selected(), -1);

    for (const auto& [name, w] : controls)
        EXPECT_TRUE(test::mouse(w, QEvent::MouseButtonPress, at(w))) << name;
    for (const auto& [name, w] : controls)
        test::mouse(w, QEvent::MouseButtonRelease, at(w));
    // Read after both press and release, since controls differ in which of the two they act on.
    // Seven of the nine have a counting handler; the segmented control shows its result by its
    // selection, and the search box only has to accept the press.
    EXPECT_EQ(acts, 7);
    EXPECT_EQ(tabs.selected(), 5);
    EXPECT_EQ(seg.selected(), 1);
}

} // namespace
} // namespace quill
