/*
 * Fills a Row, lays it out or builds a CardView from it, and compares the card's parts, colours
 * and callbacks with worked numbers. Text, chips and badges are parts looked up by role; the
 * action pills are child widgets made at the first hover, so tests hover before they touch
 * actionBtns. The row is shared with the card, and several tests change it afterwards to show when
 * it is read again. Layout and drawing depend on the shared metrics M, which a test must set
 * before it measures or builds.
 */
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/card.h"
#include "kit/menu.h"
#include "kit/menuview.h"
#include "language.h"
#include "platform/appearance.h"
#include "sheets.h"
#include "support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using Role = CardPart::Role;

// Direct children only, so that the label inside a pill is not counted as a view of the card.
// Parts are not widgets and never show up here.
QList<QWidget*> kids(const QWidget* w) {
    return w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The parts a card draws in one role, in drawing order.
QList<CardPart> partsIn(const CardView& card, Role role) {
    QList<CardPart> out;
    for (const CardPart& p : card.parts())
        if (p.role == role) out << p;
    return out;
}

// One line of the body font with its leading, before rounding.
double bodyLine() {
    // A negative leading counts as none. The sum is left unrounded because callers round in two
    // ways: each line by itself, or the height of the whole text once.
    const QFontMetricsF fm(font(12));
    return fm.ascent() + fm.descent() + std::max(0.0, fm.leading());
}

// The metrics and the translation state belong to the process, not to a card, so they are put back
// after each test; M is reset before it as well, in case a test outside this fixture left it
// changed. Each test also gets a TempHome of its own.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override { M = Metrics{}; }
    void TearDown() override {
        M = Metrics{};
        I18n::reset(false, std::nullopt);
    }

    // The smallest useful row: no body, chips, progress, date or actions. A test adds just what it
    // is about, so the default heights and positions hold for the rest.
    static RowRef plain(const QString& project = u"me/quill"_s) {
        return std::make_shared<Row>(u"k1"_s, project,
                                     Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
                                     u"리뷰 요청 · alice"_s, u"파서 정리"_s);
    }
    // Each action records the pill it was run for. The list is captured by pointer and must
    // outlive the row's actions; with null an action does nothing.
    static QList<RowAction> actions(const QStringList& titles, QList<QObject*>* pressed = nullptr) {
        QList<RowAction> out;
        for (const QString& t : titles)
            out.append({t, u"checkmark"_s, [pressed](QObject* pill) {
                            if (pressed) pressed->append(pill);
                        }});
        return out;
    }
    // Goes past hit testing: the widget gets both events even when it is hidden or the point lies
    // outside it, and fractional positions arrive as given. The release reports no button held, as
    // Qt does once the last button is up.
    static void click(QWidget* w, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }

    test::TempHome home;
};

TEST_F(CardTest, FreshRowHoldsOnlyItsFiveFields) {
    const Row r(u"s:42"_s, u"me/quill"_s, Leading::Letter{u"Q"_s, SysColor::Green}, u"m"_s, u"t"_s);
    EXPECT_EQ(r.key, u"s:42"_s);
    EXPECT_EQ(r.project, u"me/quill"_s);
    EXPECT_EQ(std::get<Leading::Letter>(r.leading.value).text, u"Q"_s);
    EXPECT_EQ(r.meta, u"m"_s);
    EXPECT_EQ(r.title, u"t"_s);
    EXPECT_TRUE(r.showProject);
    EXPECT_FALSE(r.unread || r.dim || r.selected);
    EXPECT_FALSE(r.body || r.date || r.progressText);
    EXPECT_TRUE(r.chips.isEmpty() && r.progress.isEmpty() && r.children.isEmpty());
    EXPECT_TRUE(r.facets.isEmpty() && r.flags.isEmpty() && r.haystack.isEmpty());
    EXPECT_EQ(r.weight, 0);
    EXPECT_FALSE(r.open || r.menu);
    EXPECT_TRUE(r.actions.isEmpty());
}

// The numbers are the offsets of the parts, with 0 for a part that is absent, and the card's
// height last. Meta and title lines are 18 high at 10 and 32, so the text ends at 50. Chips follow
// 7 below it and are 18 high, a progress line follows 8 below and is 13 high, and 11 closes the
// card. With both: 57 + 18 + 8 = 83 and 83 + 13 + 11 = 107.
TEST_F(CardTest, LayoutStacksTheParts) {
    struct Case {
        const char* name;
        bool chips, progress;
        Opt<QString> body;
        int bodyLines;
        CardView::Layout want;
    } cases[] = {
        {"meta and title", false, false, {}, 2, {10, 32, 0, 0, 0, 0, 61}},
        {"chips", true, false, {}, 2, {10, 32, 0, 0, 57, 0, 86}},
        {"progress", false, true, {}, 2, {10, 32, 0, 0, 0, 58, 82}},
        {"both", true, true, {}, 2, {10, 32, 0, 0, 57, 83, 107}},
        {"empty body", false, false, u""_s, 2, {10, 32, 0, 0, 0, 0, 61}},
        {"bodies hidden", true, false, u"본문"_s, 0, {10, 32, 0, 0, 57, 0, 86}},
    };
    for (const Case& c : cases) {
        // A body counts only when it has text and at least one line is allowed, so an empty body
        // and bodyLines 0 give the same card as no body at all.
        M.bodyLines = c.bodyLines;
        RowRef r = plain();
        r->body = c.body;
        if (c.chips) r->chips = {{u"bug"_s, SysColor::Red}};
        if (c.progress) r->progress = {{0.5, SysColor::Green}};
        EXPECT_EQ(CardView::layout(*r, 432), c.want) << c.name;
    }
}

// The height is the larger of two columns. At font scale 0.92 a text line is ceil(18 × 0.92) = 17
// high, and 13 + 17 + 4 + 17 + 14 = 65; the badge column needs 2 × 13 + 40 = 66 and wins.
TEST_F(CardTest, ShortCardsTakeTheBadgeHeight) {
    struct Case {
        Metrics m;
        double height;
    } cases[] = {
        {{1.0, 36, 10, 2, true}, 61},   // the text column is taller
        {{1.0, 60, 10, 2, true}, 80},   // 2 × padV + avatar
        {{1.0, 60, 10, 2, false}, 61},  // without avatars the minimum is 2 × padV + 22
        {{0.92, 40, 13, 3, true}, 66},  // lineH 17: text 65, badge 66
        {{0.92, 40, 13, 3, false}, 65}, // the badge's 48 does not count
    };
    for (const Case& c : cases) {
        M = c.m;
        EXPECT_EQ(CardView::layout(*plain(), 432).height, c.height)
            << c.m.avatar << " " << c.m.showAvatar;
    }
    M = Metrics{};
    // Without avatars the text moves left from 61 to 40. The empty project leaves no chip before
    // the meta text, so its x is the column's own start.
    M.showAvatar = false;
    EXPECT_EQ(M.textX(), 40);
    CardView card(QRectF(0, 0, 432, 61), plain(u""_s));
    EXPECT_EQ(card.part(Role::Meta)->rect.x(), 40);
}

TEST_F(CardTest, BodyTakesItsMeasuredHeightUpToItsLines) {
    const double lh = std::ceil(bodyLine());
    // Two lines of narrow letters: more characters than a line usually holds.
    const QString thin = u"i "_s.repeated(95).trimmed();
    // Both bounds are needed: the text must be wider than one line and, with 20 to spare for the
    // break between words, fit in two. Otherwise the last case would not test two whole lines.
    ASSERT_GT(QFontMetricsF(font(12)).horizontalAdvance(thin), 357);
    ASSERT_LT(QFontMetricsF(font(12)).horizontalAdvance(thin), 2 * 357 - 20);
    const QString longEn = u"The review asks for a smaller change to the parser and a test that "
                           u"covers empty input, a file without a trailing newline and a very "
                           u"long line before this can merge. It should also keep the old entry "
                           u"point working for one release so that callers have time to move."_s;
    const QString longKo = u"리뷰에서 파서 변경을 더 작게 나누고 빈 입력과 마지막 줄바꿈이 없는 "
                           u"파일, 아주 긴 줄을 다루는 테스트를 추가해 달라는 요청이 있었습니다."_s;
    struct Case {
        QString body;
        int bodyLines;
        double bodyH;
    } cases[] = {
        {u"Looks good."_s, 2, lh}, {longEn, 2, 2 * lh + 1}, {longKo, 2, 2 * lh + 1},
        {longEn, 1, lh + 1},       {longEn, 3, 3 * lh + 1}, {thin, 2, std::ceil(2 * bodyLine())},
    };
    for (const Case& c : cases) {
        M.bodyLines = c.bodyLines;
        RowRef r = plain();
        r->body = c.body;
        r->chips = {{u"bug"_s, SysColor::Red}};
        const CardView::Layout l = CardView::layout(*r, 432);
        EXPECT_EQ(l.bodyY, 52) << qPrintable(c.body);
        EXPECT_EQ(l.bodyH, c.bodyH) << qPrintable(c.body) << " lines " << c.bodyLines;
        EXPECT_EQ(l.chipsY, 52 + c.bodyH + 7);
        EXPECT_EQ(l.height, std::ceil(l.chipsY + 18 + 11));
    }
    // Measurements of one text at another font scale are not mixed up.
    M = Metrics{};
    M.fs = 1.1;
    RowRef big = plain();
    big->body = longEn;
    EXPECT_EQ(CardView::layout(*big, 432).bodyH, 2 * std::ceil(bodyLine()) + 1);
    // Shows that the two scales really differ in line height; if they did not, the check above
    // would prove nothing.
    EXPECT_NE(std::ceil(bodyLine()), lh);
    M = Metrics{};
    // A narrow card still measures the body at 40 points: more lines, never none.
    M.bodyLines = 2;
    RowRef r = plain();
    r->body = u"Looks good to me, ship it."_s;
    // 0 - 61 - 14 is negative and is raised to 40, where this text needs more than two lines and
    // so gets the height of a cut one.
    EXPECT_EQ(CardView::layout(*r, 0).bodyH, 2 * lh + 1);
}

// The height a row keeps from its last measurement is the one a fresh
// layout gives after whatever it was measured from changes.
TEST_F(CardTest, KeptHeightFollowsWhatItWasMeasuredFrom) {
    const QString longEn = u"The review asks for a smaller change to the parser and a test that "
                           u"covers empty input and a very long line before this can merge."_s;
    RowRef r = plain();
    double width = 432;
    // The steps build on each other: a change stays for the steps after it, so each one starts
    // from a height kept for the state before. Their order matters; for example, the single body
    // line cuts the longer body set earlier.
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"first", [] {}},
        {"a body", [&] { r->body = u"Looks good to me, ship it once the test is in."_s; }},
        {"a narrower card", [&] { width = 200; }},
        {"a longer body", [&] { r->body = longEn; }},
        {"chips",
         [&] {
             r->chips = {{u"bug"_s, SysColor::Red}};
         }},
        {"progress",
         [&] {
             r->progress = {{1, Tint{SysColor::Green}}};
         }},
        {"one body line", [&] { M.bodyLines = 1; }},
        {"a larger font", [&] { M.fs = 1.2; }},
        {"no avatar", [&] { M.showAvatar = false; }},
        {"no body", [&] { r->body.reset(); }},
    };
    for (const Step& s : steps) {
        s.change();
        // The first comparison catches a kept height that should have been dropped; the second
        // asks again with nothing changed and so gets the one just stored.
        EXPECT_EQ(cardHeight(*r, width), cardLayout(*r, width).height) << s.name;
        EXPECT_EQ(cardHeight(*r, width), cardLayout(*r, width).height) << s.name << ", kept";
    }
}

TEST_F(CardTest, BodyLabelAndSeparatorFollowTheLayout) {
    RowRef r = plain();
    r->body = u"Looks good."_s;
    const CardView::Layout l = CardView::layout(*r, 432);
    CardView card(QRectF(0, 0, 432, l.height), r);
    const CardPart* body = card.part(Role::Body);
    const CardPart* sep = card.part(Role::Separator);
    ASSERT_TRUE(body && sep);
    EXPECT_EQ(body->text, u"Looks good."_s);
    // The body runs from the text column to 14 before the edge, the separator to 10 before it. The
    // body's box is one point higher than its layout height, which leaves the positions below it
    // alone.
    EXPECT_EQ(QRectF(body->rect), QRectF(61, l.bodyY, 432 - 61 - 14, l.bodyH + 1));
    EXPECT_EQ(body->lines, 2);
    EXPECT_EQ(QRectF(sep->rect), QRectF(61, l.height - 1, 432 - 61 - 10, 1));
    EXPECT_EQ(sep->layer.background, Tint(SysColor::Separator, 0.4));
    // Nothing but the pills is a view of its own.
    EXPECT_TRUE(kids(&card).isEmpty());
    EXPECT_EQ(card.cornerRadius(), 10);
    EXPECT_EQ(card.cursor().shape(), Qt::PointingHandCursor);
}

// A card of no width draws nothing and takes no part in hovering. The row asks for a dot and a
// pill to show that its contents make no difference, and the direct hover call checks that pills
// are not made that way either.
TEST_F(CardTest, ZeroWidthCardIsBare) {
    RowRef r = plain();
    r->unread = true;
    r->actions = actions({u"A"_s});
    CardView card(QRectF(), r);
    EXPECT_TRUE(kids(&card).isEmpty());
    EXPECT_TRUE(card.parts().isEmpty());
    EXPECT_FALSE(card.onEnter || card.onExit);
    EXPECT_EQ(card.cornerRadius(), 0);
    EXPECT_FALSE(card.hasDot());
    card.hover(true);
    EXPECT_TRUE(card.actionBtns.isEmpty());
}

TEST_F(CardTest, TimeLabelIsHeldBetween44And124) {
    const QDateTime when = QDateTime::currentDateTime().addSecs(-300);
    auto fitted = [](const CardPart& p) { return fittedWidth(p.text, p.font); };
    {
        CardView card(QRectF(0, 0, 432, 61), plain());
        const CardPart* time = card.part(Role::Time);
        ASSERT_TRUE(time);
        EXPECT_TRUE(time->text.isEmpty());
        EXPECT_TRUE(card.timeTip().isEmpty());
        // Without a date the text is empty but the box keeps its minimum width: 432 - 44 - 10 =
        // 378.
        EXPECT_EQ(time->rect.x(), 432 - 44 - 10);
        EXPECT_EQ(time->rect.width(), 44);
        EXPECT_EQ(time->align, Qt::AlignRight | Qt::AlignTop);
    }
    {
        RowRef r = plain();
        r->date = when;
        CardView card(QRectF(0, 0, 432, 61), r);
        const CardPart* time = card.part(Role::Time);
        EXPECT_EQ(time->text, stampTime(when));
        EXPECT_EQ(card.timeTip(), fullTime(when));
        // Two points more than the text, held between the limits. The box grows to the left, since
        // its right edge stays 10 before the card's.
        const double w = std::min(124.0, std::max(44.0, fitted(*time) + 2));
        EXPECT_EQ(time->rect.width(), w);
        EXPECT_EQ(time->rect.x() + time->rect.width(), 432 - 10);
    }
    {
        M.fs = 3; // large enough that any clock-and-age text is wider than 124
        RowRef r = plain();
        r->date = when;
        CardView card(QRectF(0, 0, 432, 200), r);
        const CardPart* time = card.part(Role::Time);
        ASSERT_GT(fitted(*time), 124);
        EXPECT_EQ(time->rect.width(), 124);
        EXPECT_TRUE(time->shown.first().endsWith(QChar(0x2026)));
    }
}

TEST_F(CardTest, ProjectChipLeadsTheMetaLine) {
    struct Case {
        QString project;
        bool showProject;
        bool chip;
    } cases[] = {
        {u"me/quill"_s, true, true},
        {u""_s, true, false},
        {u"me/quill"_s, false, false},
    };
    for (const Case& c : cases) {
        RowRef r = plain(c.project);
        r->showProject = c.showProject;
        CardView card(QRectF(0, 0, 432, 61), r);
        const CardPart* chip = card.part(Role::ProjectChip);
        EXPECT_EQ(bool(chip), c.chip) << qPrintable(c.project);
        const CardPart* meta = card.part(Role::Meta);
        // A chip pushes the meta text right by its width and 7 more. Without one the text starts
        // at 61 and has 432 - 10 - 44 - 4 - 61 = 313 points.
        const double metaX = chip ? 61 + chip->rect.width() + 7 : 61;
        EXPECT_EQ(meta->rect.x(), metaX);
        // The meta text ends 4 before the time's box.
        EXPECT_EQ(card.metaFullW(), std::max(20.0, 432 - 10 - 44 - 4 - metaX));
        EXPECT_EQ(meta->rect.width(), card.metaFullW());
        if (chip) {
            EXPECT_EQ(chip->rect.topLeft(), QPoint(61, 10));
            EXPECT_EQ(chip->layer.background, Tint(projectColor(c.project)).alpha(0.13));
            EXPECT_TRUE(card.part(Role::ProjectChipDot));
            // The short name: the signed-in user's repositories lose the owner.
            EXPECT_EQ(card.part(Role::ProjectChipText)->text, u"quill"_s);
        }
    }
    // A narrow card keeps 20 points for the meta text.
    CardView narrow(QRectF(0, 0, 120, 61), plain(u""_s));
    EXPECT_EQ(narrow.metaFullW(), 20);
}

TEST_F(CardTest, PillsRunRightToLeftFromTheLastAction) {
    QList<QObject*> pressed;
    RowRef r = plain();
    r->actions = actions({u"A"_s, u"BBBB"_s, u"CCCCCCCC"_s}, &pressed);
    CardView card(QRectF(0, 0, 432, 61), r);
    // The pills are made when the pointer first comes over the card.
    EXPECT_TRUE(card.actionBtns.isEmpty());
    // Entering makes the pills, leaving hides them but keeps them, so their number and places can
    // be read afterwards.
    card.hover(true);
    card.hover(false);
    ASSERT_EQ(card.actionBtns.size(), 3);
    // actionBtns runs against the order of the actions: the last action is placed first, with its
    // right edge at 424, and each next one ends 5 before the one placed earlier.
    const QStringList want{u"CCCCCCCC"_s, u"BBBB"_s, u"A"_s};
    double right = 432 - 8;
    for (int i = 0; i < 3; ++i) {
        auto* pill = qobject_cast<PillButton*>(card.actionBtns[i]);
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->label()->text(), want[i]);
        EXPECT_TRUE(pill->isHidden());
        EXPECT_EQ(pill->x() + pill->width(), right) << i;
        // The pill is centred on the 18 high meta line; at 22 high it starts at 10 + (18 - 22) / 2
        // = 8, a little above the line.
        EXPECT_EQ(pill->y(), std::lround(10 + (18 - pill->height()) / 2.0));
        right = pill->x() - 5;
    }
    EXPECT_EQ(card.pillsMinX(), card.actionBtns[2]->x() - 5);
    // Each pill runs its own action with itself as the anchor.
    for (QWidget* pill : card.actionBtns)
        click(pill, QPointF(pill->width() / 2.0, 5));
    EXPECT_EQ(pressed, QList<QObject*>(card.actionBtns.cbegin(), card.actionBtns.cend()));
}

// With no pills there is nothing to make room for: hovering changes the background but leaves the
// time shown and the meta text at full width. pillsMinX stays at its start value, 8 before the
// edge.
TEST_F(CardTest, WithoutActionsThereAreNoPills) {
    CardView card(QRectF(0, 0, 432, 61), plain());
    EXPECT_EQ(card.pillsMinX(), 432 - 8);
    card.hover(true);
    EXPECT_TRUE(card.actionBtns.isEmpty());
    EXPECT_TRUE(card.hovering);
    EXPECT_FALSE(card.part(Role::Time)->hidden);
    EXPECT_EQ(card.part(Role::Meta)->rect.width(), card.metaFullW());
    EXPECT_EQ(card.background(), Tint(SysColor::Label, 0.055));
    card.hover(false);
    EXPECT_FALSE(card.background());
}

// A pill without a title says nothing about what it does, so the two pin symbols get a tip.
// Another symbol gets none, and neither does a pin that already has a title.
TEST_F(CardTest, OnlyIconOnlyPinPillsGetTooltips) {
    struct Case {
        QString title, symbol, tip;
    } cases[] = {
        {u""_s, u"pin.slash"_s, u"고정 해제"_s},
        {u""_s, u"pin"_s, u"맨 위에 고정 (읽어도 남음)"_s},
        {u""_s, u"xmark"_s, u""_s},
        {u"고정"_s, u"pin"_s, u""_s},
    };
    for (const Case& c : cases) {
        RowRef r = plain();
        r->actions = {{c.title, c.symbol, {}}};
        CardView card(QRectF(0, 0, 432, 61), r);
        card.hover(true);
        ASSERT_EQ(card.actionBtns.size(), 1);
        EXPECT_EQ(card.actionBtns[0]->toolTip(), c.tip) << qPrintable(c.symbol);
    }
    // Tooltips go through the translation layer.
    I18n::reset(true, QByteArray(R"({"고정 해제": "Unpin"})"));
    RowRef r = plain();
    r->actions = {{u""_s, u"pin.slash"_s, {}}};
    CardView card(QRectF(0, 0, 432, 61), r);
    card.hover(true);
    EXPECT_EQ(card.actionBtns[0]->toolTip(), u"Unpin"_s);
}

TEST_F(CardTest, HoverSwapsTheTimeForThePills) {
    RowRef r = plain();
    r->date = QDateTime::currentDateTime();
    r->actions = actions({u"읽음"_s, u"열기"_s});
    CardView card(QRectF(0, 0, 432, 61), r);
    const QRect metaBefore = card.part(Role::Meta)->rect;
    const QRect chipBefore = card.part(Role::ProjectChip)->rect;
    card.onEnter();
    EXPECT_TRUE(card.hovering);
    EXPECT_TRUE(card.part(Role::Time)->hidden);
    ASSERT_EQ(card.actionBtns.size(), 2);
    for (QWidget* pill : card.actionBtns)
        EXPECT_FALSE(pill->isHidden());
    // The meta text ends 4 before the limit set by the pills and is never wider than it was at
    // rest. With that limit at 320 and the text starting at 120 it gets 320 - 120 - 4 = 196.
    const double want =
        std::max(0.0, std::min(card.metaFullW(), card.pillsMinX() - metaBefore.x() - 4));
    EXPECT_EQ(card.part(Role::Meta)->rect,
              QRect(metaBefore.topLeft(), QSize(int(want), metaBefore.height())));
    // Two short pills leave the chip as it is.
    EXPECT_EQ(card.part(Role::ProjectChip)->rect, chipBefore);
    EXPECT_EQ(card.background(), Tint(SysColor::Label, 0.055));
    card.onExit();
    EXPECT_FALSE(card.hovering);
    EXPECT_FALSE(card.part(Role::Time)->hidden);
    for (QWidget* pill : card.actionBtns)
        EXPECT_TRUE(pill->isHidden());
    EXPECT_EQ(card.part(Role::Meta)->rect, metaBefore);
    EXPECT_FALSE(card.background());
}

// Pills that would cover the meta text leave it readable: the chip goes
// first, then the pills show their symbols, their titles told on hover;
// leaving the card puts all back. Korean on a narrow card, and English at
// the large text size on the card of a 448 px window.
TEST_F(CardTest, PillsPastTheMetaLineLeaveItReadable) {
    const struct {
        const char* what;
        bool english;
        double fs;
        double width;
        QStringList pills;
    } cases[] = {
        {"Korean, narrow",
         false,
         1.0,
         300,
         {u"읽음으로 표시"_s, u"브라우저에서 열기"_s, u"나중에 다시 보기"_s}},
        {"English, large", true, 1.1, 432, {u"내 세션"_s, u"답글"_s, u"AI"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        I18n::reset(c.english, std::nullopt);
        // The language and the metrics are shared state and carry over from the round before, so
        // each round sets both afresh before its card is built.
        M = Metrics{};
        M.fs = c.fs;
        RowRef r = plain(u"trondel-team/api-gateway"_s);
        r->meta = u"seojun-k · 리뷰 요청"_s;
        r->metaKeep = u"리뷰 요청"_s;
        r->date = QDateTime::currentDateTime().addDays(-1);
        r->actions = actions(c.pills);
        CardView card(QRectF(0, 0, c.width, 61), r);
        const QString before = card.part(Role::Meta)->shown.join(u""_s);
        card.hover(true);
        // Looked up again after the hover. The line may be cut, but the start of the name and the
        // kept piece have to be there, in the language of the round.
        const CardPart* meta = card.part(Role::Meta);
        const QString shown = meta->shown.join(u""_s);
        EXPECT_TRUE(shown.startsWith(u"seojun"_s)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(T(r->metaKeep))) << qPrintable(shown);
        EXPECT_EQ(meta->rect.x(), M.textX()) << "where the chip was";
        for (Role chip : {Role::ProjectChip, Role::ProjectChipDot, Role::ProjectChipText})
            EXPECT_TRUE(card.part(chip)->hidden);
        ASSERT_EQ(card.actionBtns.size(), c.pills.size());
        for (qsizetype i = 0; i < c.pills.size(); ++i) {
            auto* pill = qobject_cast<PillButton*>(card.actionBtns[i]);
            ASSERT_NE(pill, nullptr);
            const QString title = c.pills[c.pills.size() - 1 - i];
            EXPECT_EQ(pill->label()->text(), QString()) << qPrintable(title);
            EXPECT_EQ(pill->toolTip(), T(title));
            EXPECT_LE(frameOf(pill).right(), c.width - 8);
            EXPECT_GE(frameOf(pill).left(), meta->rect.right() + 4);
        }
        card.hover(false);
        EXPECT_EQ(card.part(Role::Meta)->rect.width(), card.metaFullW());
        EXPECT_EQ(card.part(Role::Meta)->shown.join(u""_s), before);
        for (Role chip : {Role::ProjectChip, Role::ProjectChipDot, Role::ProjectChipText})
            EXPECT_FALSE(card.part(chip)->hidden);
    }
}

// An item's title and project are its own words, and so is a body the
// row keeps whole: in English they show as they are, whatever they hold,
// while the kind beside them is translated.
TEST_F(CardTest, TheItemsOwnWordsShowAsTheyAre) {
    I18n::reset(true, std::nullopt);
    for (const QString& x : test::outsideTexts()) {
        RowRef r = plain(x);
        r->title = x;
        // The body goes in through verbatim(), while title and project are given as plain strings;
        // all three must come out unchanged.
        r->body = verbatim(x);
        r->meta = u"bob · 댓글"_s;
        const CardView card(QRectF(0, 0, 432, 80), r);
        EXPECT_EQ(card.part(Role::Title)->text, x);
        EXPECT_EQ(card.part(Role::ProjectChipText)->text, x);
        EXPECT_EQ(card.part(Role::Body)->text, x);
        // Shows that English is really on: without it the three checks above would pass even if
        // nothing were ever translated.
        EXPECT_EQ(card.part(Role::Meta)->text, u"bob · Comment"_s);
    }
}

TEST_F(CardTest, SelectedCardKeepsItsColoursThroughHover) {
    RowRef r = plain();
    r->selected = true;
    CardView card(QRectF(0, 0, 432, 61), r);
    // Rest, hover, rest: the selection look has to win in each state, and leaving must not clear
    // it as it clears a hover background.
    for (bool on : {false, true, false}) {
        if (on) card.hover(true);
        EXPECT_EQ(card.background(), accentColor().alpha(0.1)) << on;
        EXPECT_EQ(card.borderWidth(), 1);
        EXPECT_EQ(card.borderColor(), accentColor().alpha(0.35));
        if (on) card.hover(false);
    }
    // Read again on every enter and exit.
    r->selected = false;
    card.hover(true);
    EXPECT_EQ(card.background(), Tint(SysColor::Label, 0.055));
}

// Dimmed wins over unread: a faded card has no dot. The dot is 7 high and centred on the badge, 36
// high with avatars and 22 without: 10 + 18 - 3.5 = 24.5 and 10 + 11 - 3.5 = 17.5, which
// std::round takes away from zero to 25 and 18. The cases without a dot leave dotY at 0, and it is
// not looked at.
TEST_F(CardTest, UnreadDotOnlyWhenNotDimmed) {
    struct Case {
        bool unread, dim, showAvatar, dot;
        double alpha, dotY;
    } cases[] = {
        {true, false, true, true, 1.0, 10 + 18 - 3.5},
        {true, false, false, true, 1.0, 10 + 11 - 3.5},
        {true, true, true, false, 0.45, 0},
        {false, false, true, false, 1.0, 0},
        {false, true, true, false, 0.45, 0},
    };
    for (const Case& c : cases) {
        M.showAvatar = c.showAvatar;
        RowRef r = plain();
        r->unread = c.unread;
        r->dim = c.dim;
        CardView card(QRectF(0, 0, 432, 61), r);
        EXPECT_EQ(card.hasDot(), c.dot) << c.unread << c.dim;
        EXPECT_EQ(card.alpha(), c.alpha);
        if (const CardPart* dot = card.part(Role::Dot)) {
            EXPECT_EQ(QRectF(dot->rect), QRectF(4, std::round(c.dotY), 7, 7));
            EXPECT_EQ(dot->layer.radius, 3.5);
            EXPECT_EQ(dot->layer.background, Tint(SysColor::Blue));
        }
    }
    // The open callback may show the card as read: faded, the dot gone.
    RowRef r = plain();
    r->unread = true;
    CardView card(QRectF(0, 0, 432, 61), r);
    card.showAsRead();
    EXPECT_FALSE(card.hasDot());
    EXPECT_TRUE(card.shownAsRead());
    EXPECT_EQ(card.alpha(), 0.45);
}

TEST_F(CardTest, ChipsThatDoNotFitGoOnToTheNextRow) {
    const QList<RowChip> chips{{u"버그"_s, SysColor::Red},
                               {u"사용자 인터페이스와 설정 화면 전체 개편"_s, SysColor::Blue},
                               {u"ui"_s, SysColor::Green}};
    QList<double> w;
    for (const RowChip& c : chips) {
        // Measured on real chip views, with a maximum of 400 so that the long one is not held to
        // the card's room.
        std::unique_ptr<Flipped> chip(chipView(c.text, c.color, false, 400));
        w << chip->width();
    }
    auto chipRects = [](const CardView& card) {
        QList<QRect> out;
        for (const CardPart& p : partsIn(card, Role::Chip))
            out << p.rect;
        return out;
    };
    // Both are needed for the case to work. The second chip must be wider than the third so that
    // it does not fit beside the first, and wider than the first so that the third does not fit
    // beside it. With widths 40, 200 and 30 the room is 40 + 5 + 30 = 75: the second starts a row,
    // is cut to 75 and leaves nothing for the third.
    ASSERT_GT(w[1], w[2]);
    ASSERT_GT(w[1], w[0]);
    // Room for the first and the third side by side, not for the second:
    // the second starts a row and the third one more; the card grows by two rows.
    const double W = 61 + w[0] + 5 + w[2] + 10;
    const double room = W - 61 - 10;
    RowRef r = plain(u""_s);
    r->chips = chips;
    const CardView::Layout l = CardView::layout(*r, W);
    // Cut to one chip for a moment to get the height of a single row; the full list goes back
    // before the card is built. Each further row adds 18 for the chip and 5 for the gap, 46 in
    // all.
    r->chips = chips.mid(0, 1);
    EXPECT_EQ(l.height, CardView::layout(*r, W).height + 2 * (18 + 5));
    r->chips = chips;
    CardView card(QRectF(0, 0, W, l.height), r);
    const QList<QRect> shown = chipRects(card);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QRect(61, int(l.chipsY), int(w[0]), 18));
    // Rows start 23 apart. A chip wider than the room is cut to it, and the third does not go back
    // to the free space beside the first, so the chips keep their order.
    EXPECT_EQ(shown[1], QRect(61, int(l.chipsY) + 23, int(std::min(w[1], room)), 18));
    EXPECT_EQ(shown[2], QRect(61, int(l.chipsY) + 46, int(w[2]), 18));
    EXPECT_EQ(partsIn(card, Role::ChipText).first().text, u"버그"_s);
    EXPECT_LE(shown.last().bottom(), l.height);

    // With room for all three they sit 5 points apart, each as wide as a chip view.
    CardView wide(QRectF(0, 0, 800, CardView::layout(*r, 800).height), r);
    QList<int> xs, ws;
    for (const QRect& c : chipRects(wide))
        xs << c.x(), ws << c.width();
    EXPECT_EQ(xs, (QList<int>{61, int(61 + w[0] + 5), int(61 + w[0] + 5 + w[1] + 5)}));
    EXPECT_EQ(ws, (QList<int>{int(w[0]), int(w[1]), int(w[2])}));
}

TEST_F(CardTest, TheTimeTellsTheFullDateOnItsOwnPlace) {
    RowRef r = plain();
    r->date = QDateTime::currentDateTime().addSecs(-300);
    r->actions = actions({u"읽음"_s});
    CardView card(QRectF(0, 0, 432, 61), r);
    card.show();
    auto tipAt = [&](QPoint at) {
        QHelpEvent e(QEvent::ToolTip, at, card.mapToGlobal(at));
        QCoreApplication::sendEvent(&card, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QPoint time = card.part(Role::Time)->rect.center();
    // A tip that goes fades out first.
    auto hidden = [] { return test::waitFor([] { return !QToolTip::isVisible(); }); };
    EXPECT_EQ(tipAt(time), fullTime(r->date));
    // The result is not used: the tip from before may still be fading out, so hidden() waits for
    // it to go.
    tipAt(card.part(Role::Title)->rect.center());
    EXPECT_TRUE(hidden());
    // Hidden under the pills, the time has nothing to tell.
    card.hover(true);
    tipAt(time);
    EXPECT_TRUE(hidden());
}

TEST_F(CardTest, HeldWhileInUse) {
    RowRef r = plain();
    r->menu = [] { return Menu{menuItem(u"읽음으로 표시"_s)}; };
    bool dialog = false;
    test::FakeSheetHost host;
    // One pill serves both halves of the test: the flag decides whether its action opens a menu or
    // a dialog. Both calls return while what they opened is still there, which lets the test look
    // at the card in between.
    r->actions = {{u"AI"_s, u"sparkles"_s, [&](QObject* pressed) {
                       auto* pill = qobject_cast<QWidget*>(pressed);
                       if (dialog) {
                           new ConfirmSheet(&host, u"checkmark"_s, Tint(SysColor::Blue), u"t"_s,
                                            u"m"_s, u"ok"_s, false, {});
                           return;
                       }
                       popUpMenu(Menu{menuItem(u"하나"_s)}, pill, pill->mapToGlobal(QPoint(0, 25)));
                   }}};
    // Away from the pointer, which a closing menu would report over it.
    CardView card(QRectF(600, 500, 432, 61), r);
    CardView other(QRectF(600, 500, 432, 61), plain());
    card.show();
    EXPECT_FALSE(card.held());
    card.hover(true);
    EXPECT_TRUE(card.held());
    // A pill's menu keeps the card after the pointer left.
    click(card.actionBtns[0], QPointF(5, 5));
    // Without the menu this would end the hold, as the pointer is gone; what keeps the card now is
    // the menu.
    card.hover(false);
    EXPECT_TRUE(card.held());
    QApplication::activePopupWidget()->close();
    // Lets the work that closing put in the queue run before the card is asked again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.held());
    // So does the card's own menu.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 20),
                        card.mapToGlobal(QPoint(100, 20)));
    QCoreApplication::sendEvent(&card, &e);
    EXPECT_TRUE(card.held());
    QApplication::activePopupWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.held());
    // A dialog opened from the card holds it, and only it, while open.
    dialog = true;
    click(card.actionBtns[0], QPointF(5, 5));
    ASSERT_TRUE(Sheet::current());
    EXPECT_TRUE(card.held());
    EXPECT_FALSE(other.held());
    Sheet::current()->close(CloseReason::Dismissed);
    test::flushDeletes();
    EXPECT_FALSE(card.held());
}

// What may still be running inside a card, so that scrolling must not
// delete it in place: the latest input event went to it (a wheel on its way
// up from a pill too), or a pill's action runs.
TEST_F(CardTest, InEventOnceTheLatestInputWentToIt) {
    // Up through the parents until one takes it, as the window system's wheel goes.
    auto wheel = [](QWidget* w) {
        for (; w; w = w->parentWidget()) {
            QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &e);
            if (e.isAccepted()) return;
        }
    };
    struct Case {
        const char* name;
        std::function<void(CardView&)> input;
    } cases[] = {
        {"a wheel", [&](CardView& c) { wheel(&c); }},
        {"a wheel over a pill", [&](CardView& c) { wheel(c.actionBtns[0]); }},
        {"a press",
         [](CardView& c) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 30),
                               c.mapToGlobal(QPointF(200, 30)), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(&c, &press);
         }},
        {"a menu request",
         [](CardView& c) {
             QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 20),
                                 c.mapToGlobal(QPoint(100, 20)));
             QCoreApplication::sendEvent(&c, &e);
         }},
        {"a pill's action", [](CardView& c) { click(c.actionBtns[0], QPointF(5, 5)); }},
    };
    for (const Case& k : cases) {
        RowRef r = plain();
        r->actions = actions({u"A"_s});
        CardView card(QRectF(0, 0, 432, 61), r);
        CardView other(QRectF(0, 0, 432, 61), plain());
        // Makes the pills, which two of the inputs are sent to.
        card.hover(true);
        ASSERT_EQ(card.actionBtns.size(), 1);
        // In the later rounds the last input went to a card that is gone and may have stood at
        // this same address; the new card must not take over its mark.
        EXPECT_FALSE(card.inEvent()) << k.name;
        k.input(card);
        EXPECT_TRUE(card.inEvent()) << k.name;
        EXPECT_FALSE(other.inEvent()) << k.name;
    }
    // The next input that goes elsewhere takes the mark along.
    CardView card(QRectF(0, 0, 432, 61), plain());
    CardView other(QRectF(0, 0, 432, 61), plain());
    wheel(&card);
    wheel(&other);
    EXPECT_FALSE(card.inEvent());
    EXPECT_TRUE(other.inEvent());
}

TEST_F(CardTest, ReleaseInsideRunsOpen) {
    RowRef r = plain();
    CardView card(QRectF(0, 0, 432, 61), r);
    click(&card, QPointF(200, 30)); // no open: nothing happens

    int runs = 0;
    QObject* seenCard = nullptr;
    bool hadEvent = false;
    // Read at the click, so a callback set after the card was built counts.
    r->open = [&](QObject* c, QMouseEvent* e) {
        ++runs;
        seenCard = c;
        hadEvent = e != nullptr;
    };
    click(&card, QPointF(200, 30));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenCard, &card);
    EXPECT_TRUE(hadEvent);

    // Pressed inside, released outside; and the right button.
    const QPointF in(200, 30), out(500, 30);
    // x 500 is past the 432 wide card. The press alone must not run the callback, and neither must
    // the right button, so the count stays at 1.
    QMouseEvent press(QEvent::MouseButtonPress, in, card.mapToGlobal(in), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&card, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, out, card.mapToGlobal(out), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&card, &release);
    click(&card, in, Qt::RightButton);
    EXPECT_EQ(runs, 1);

    // The bounds are half-open and the position is not rounded first.
    struct Edge {
        QPointF at;
        bool runs;
    };
    // Rounding first would turn 431.6 into 432 and 60.6 into 61, both outside, and -0.4 into 0,
    // inside; the expected results are the opposite. 432 itself is outside, since the width is the
    // first position past the card.
    for (const Edge& e : {Edge{{431.6, 30}, true}, Edge{{0, 60.6}, true}, Edge{{-0.4, 30}, false},
                          Edge{{200, -0.4}, false}, Edge{{432, 30}, false}}) {
        runs = 0;
        click(&card, e.at);
        EXPECT_EQ(runs, e.runs ? 1 : 0) << e.at.x() << "," << e.at.y();
    }
}

TEST_F(CardTest, ContextMenuIsBuiltAnewFromTheRow) {
    RowRef r = plain();
    CardView card(QRectF(0, 0, 432, 61), r);
    card.show();
    auto request = [&] {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 20),
                            card.mapToGlobal(QPoint(100, 20)));
        QCoreApplication::sendEvent(&card, &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    EXPECT_EQ(request(), nullptr);

    int built = 0;
    r->menu = [&] {
        ++built;
        return Menu{menuItem(u"읽음으로 표시"_s), menuItem(u"고정"_s, u"pin"_s)};
    };
    for (int i = 1; i <= 2; ++i) {
        QMenu* menu = request();
        ASSERT_TRUE(menu);
        // One build for each request: the callback runs when the menu is asked for, not when the
        // card is made, and its result is not kept.
        EXPECT_EQ(built, i);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), u"읽음으로 표시"_s);
        EXPECT_EQ(menu->pos(), card.mapToGlobal(QPoint(100, 20)));
        // The next round finds its menu through the active popup, so this one has to be gone
        // first.
        menu->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(CardTest, ProgressSegmentsStayOnTheTrack) {
    struct Case {
        const char* name;
        QList<RowSegment> segments;
        QList<QRect> want; // in the track
    } cases[] = {
        {"over-full",
         {{0.5, SysColor::Red}, {0.8, SysColor::Blue}},
         {{0, 0, 50, 6}, {50, 0, 50, 6}}},
        {"gaps skipped",
         {{0, SysColor::Red}, {-1, SysColor::Red}, {0.25, SysColor::Blue}},
         {{0, 0, 25, 6}}},
        {"above one",
         {{1.7, SysColor::Red}, {0.1, SysColor::Blue}},
         {{0, 0, 100, 6}, {100, 0, 0, 6}}},
        {"halves up",
         {{0.125, SysColor::Red}, {0.125, SysColor::Blue}},
         {{0, 0, 13, 6}, {13, 0, 13, 6}}},
    };
    // A card whose bar is 100 wide: 61 + 100 + 14.
    for (const Case& c : cases) {
        RowRef r = plain();
        r->progress = c.segments;
        const CardView::Layout l = CardView::layout(*r, 175);
        CardView card(QRectF(0, 0, 175, l.height), r);
        const CardPart* track = card.part(Role::Track);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->rect.size(), QSize(100, 6));
        EXPECT_EQ(track->layer.radius, 3);
        EXPECT_EQ(track->layer.background, Tint(SysColor::Label, 0.08));
        QList<QRect> got;
        for (const CardPart& seg : partsIn(card, Role::Segment)) {
            got << seg.rect.translated(-track->rect.topLeft());
            EXPECT_TRUE(track->rect.contains(seg.clip) || seg.clip.isEmpty());
            // Cut to the track's rounded ends, in the segment's own coordinates.
            EXPECT_EQ(seg.track.translated(seg.rect.topLeft()), QRectF(track->rect));
        }
        EXPECT_EQ(got, c.want) << c.name;
        // Compared as std::string, because == on two char pointers would compare addresses.
        if (c.name == std::string("over-full")) {
            const QList<CardPart> segs = partsIn(card, Role::Segment);
            EXPECT_EQ(segs[0].color, Tint(SysColor::Red));
            EXPECT_EQ(segs[1].color, Tint(SysColor::Blue));
        }
    }
}

TEST_F(CardTest, ProgressLineWithAndWithoutText) {
    for (bool withText : {false, true}) {
        RowRef r = plain();
        r->progress = {{0.3, SysColor::Green}};
        if (withText) r->progressText = u"3/10"_s;
        const CardView::Layout l = CardView::layout(*r, 432);
        CardView card(QRectF(0, 0, 432, l.height), r);
        const CardPart* bar = card.part(Role::Track);
        const CardPart* text = card.part(Role::ProgressText);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bool(text), withText);
        // The bar starts 8 after the text, or at the text column when there is none, where it is
        // 432 - 61 - 14 = 357 wide; it is not made shorter than 40.
        const double barX = text ? text->rect.x() + text->rect.width() + 8 : 61;
        if (text) {
            EXPECT_EQ(text->text, u"3/10"_s);
            EXPECT_EQ(text->rect.x(), 61);
            EXPECT_EQ(text->rect.width(), fittedWidth(text->text, text->font));
            EXPECT_EQ(text->rect.y(), std::lround(l.progY + (13 - text->rect.height()) / 2.0));
        }
        // A bar 6 high in a 13 high line leaves 3.5 above: with the line at 58 that is 61.5,
        // rounded up to 62.
        EXPECT_EQ(bar->rect, QRect(int(barX), int(std::lround(l.progY + 3.5)),
                                   int(std::max(40.0, 432 - barX - 14)), 6));
    }
}

TEST_F(CardTest, LeadingBadges) {
    // An avatar the collector saved for the login (the name is made file-safe).
    QDir().mkpath(stateDir + u"/avatars"_s);
    QImage face(8, 8, QImage::Format_ARGB32);
    face.fill(Qt::darkCyan);
    ASSERT_TRUE(face.save(stateDir + u"/avatars/a_b.png"_s));
    EXPECT_EQ(avatarFile(u"a/b"_s), stateDir + u"/avatars/a_b.png"_s);
    EXPECT_FALSE(avatarFile(u"nobody"_s));

    auto build = [](Leading lead) {
        auto r = std::make_shared<Row>(u"k"_s, u""_s, std::move(lead), u"m"_s, u"t"_s);
        return std::make_unique<CardView>(QRectF(0, 0, 432, 61), r);
    };
    const QImage placeholder = symbolImage(u"person.crop.circle.fill"_s, 36 * 0.8, Weight::Regular);
    {
        auto card = build(Leading::Avatar{u"a/b"_s, u"checkmark"_s, SysColor::Green});
        const CardPart* iv = card->part(Role::Avatar);
        ASSERT_TRUE(iv);
        EXPECT_EQ(iv->rect, QRect(14, 10, 36, 36));
        EXPECT_EQ(iv->layer.radius, 18);
        EXPECT_TRUE(iv->clips && iv->scaleUp);
        // The placeholder while the picture is read off the window's thread,
        // then the picture.
        EXPECT_EQ(iv->image, placeholder);
        EXPECT_EQ(iv->tint, Tint(SysColor::TertiaryLabel));
        // The tint marks the placeholder, and the picture has none, so a missing tint means that
        // the picture has come in. The pointer taken above is read again, so the card has to
        // change this part in place rather than make a new one.
        ASSERT_TRUE(test::waitFor([&] { return !iv->tint; }));
        EXPECT_EQ(iv->image.size(), QSize(8, 8));
        // Known from then on: a new card shows it at once.
        EXPECT_EQ(build(Leading::Avatar{u"a/b"_s, u"checkmark"_s, SysColor::Green})
                      ->part(Role::Avatar)
                      ->image.size(),
                  QSize(8, 8));
        // The status badge overhangs the avatar's corner by 3 points.
        const CardPart* badge = card->part(Role::Badge);
        ASSERT_TRUE(badge);
        // The avatar ends at 14 + 36 = 50 and 10 + 36 = 46; 3 more gives 53 and 49, and taking off
        // the badge's 18 gives 35 and 31.
        EXPECT_EQ(badge->rect, QRect(35, 31, 18, 18));
        EXPECT_EQ(badge->layer.radius, 9);
        EXPECT_EQ(badge->layer.background, Tint(SysColor::Green));
        EXPECT_EQ(badge->layer.borderWidth, 2);
        EXPECT_EQ(badge->layer.border, Tint(SysColor::WindowBackground));
        const CardPart* sym = card->part(Role::BadgeSymbol);
        ASSERT_TRUE(sym);
        EXPECT_TRUE(badge->rect.contains(sym->rect));
        EXPECT_EQ(sym->image, symbolImage(u"checkmark"_s, 18 * 0.45, Weight::Bold));
        EXPECT_EQ(sym->tint, Tint(QColor(Qt::white)));
    }
    for (const Opt<QString>& login : {Opt<QString>(u"nobody"_s), Opt<QString>()}) {
        auto card = build(Leading::Avatar{login, u"checkmark"_s, SysColor::Green});
        const CardPart* iv = card->part(Role::Avatar);
        ASSERT_TRUE(iv);
        EXPECT_EQ(iv->image, placeholder);
        EXPECT_EQ(iv->tint, Tint(SysColor::TertiaryLabel));
    }
    {
        auto card = build(Leading::Symbol{u"eye.fill"_s, SysColor::Orange});
        const CardPart* bg = card->part(Role::SymbolBack);
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->rect, QRect(14, 10, 36, 36));
        EXPECT_EQ(bg->layer.background, Tint(SysColor::Orange, 0.15));
        const CardPart* iv = card->part(Role::Symbol);
        ASSERT_TRUE(iv);
        EXPECT_EQ(iv->rect, QRect(14 + 9, 10 + 9, 18, 18));
        EXPECT_EQ(iv->image, symbolImage(u"eye.fill"_s, 36 * 0.4, Weight::Semibold));
        EXPECT_EQ(iv->tint, Tint(SysColor::Orange));
    }
    {
        auto card = build(Leading::Letter{u"Q"_s, SysColor::Purple});
        const CardPart* bg = card->part(Role::LetterBack);
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->layer.radius, 36 * 0.28);
        EXPECT_EQ(bg->layer.background, Tint(SysColor::Purple));
        const CardPart* label = card->part(Role::Letter);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text, u"Q"_s);
        EXPECT_EQ(label->rect.width(), 36);
        EXPECT_EQ(label->align, Qt::AlignHCenter | Qt::AlignTop);
        // The text box is as high as its text and is centred by its position, since the alignment
        // centres across the width only.
        EXPECT_EQ(label->rect.y() - 10, std::lround((36 - label->rect.height()) / 2.0));
    }
    // Without avatars every case is one small symbol.
    M.showAvatar = false;
    struct Small {
        Leading lead;
        QString symbol;
        Tint color;
    } smalls[] = {
        {Leading::Avatar{u"a/b"_s, u"checkmark"_s, SysColor::Green}, u"checkmark"_s,
         SysColor::Green},
        {Leading::Symbol{u"eye.fill"_s, SysColor::Orange}, u"eye.fill"_s, SysColor::Orange},
        {Leading::Letter{u"Q"_s, SysColor::Purple}, u"folder.fill"_s, SysColor::Purple},
    };
    for (const Small& s : smalls) {
        auto card = build(s.lead);
        const CardPart* iv = card->part(Role::SmallSymbol);
        ASSERT_TRUE(iv) << qPrintable(s.symbol);
        // A symbol 16 high beside the 18 high meta line starts at 10 + (18 - 16) / 2 = 11.
        EXPECT_EQ(iv->rect, QRect(14, 11, 16, 16));
        EXPECT_EQ(iv->image, symbolImage(s.symbol, 12, Weight::Semibold));
        EXPECT_EQ(iv->tint, s.color);
        EXPECT_FALSE(card->part(Role::Avatar) || card->part(Role::SymbolBack) ||
                     card->part(Role::LetterBack));
    }
}

} // namespace
} // namespace quill
