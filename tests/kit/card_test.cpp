#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/card.h"
#include "kit/menu.h"
#include "platform/appearance.h"
#include "support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

QList<QWidget*> kids(const QWidget* w) {
    return w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The topmost direct child of type V under a point, hidden or not.
template <class V = QWidget> V* childUnder(const QWidget* parent, QPoint at) {
    const QList<QWidget*> all = kids(parent);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->geometry().contains(at)) return qobject_cast<V*>(*it);
    return nullptr;
}

// One line of the body font with its leading, before rounding.
double bodyLine() {
    const QFontMetricsF fm(font(12));
    return fm.ascent() + fm.descent() + std::max(0.0, fm.leading());
}

class CardTest : public ::testing::Test {
protected:
    void SetUp() override { M = Metrics{}; }
    void TearDown() override {
        M = Metrics{};
        I18n::reset(false, std::nullopt);
    }

    static RowRef plain(const QString& project = u"me/quill"_s) {
        return std::make_shared<Row>(u"k1"_s, project,
                                     Leading::Symbol{u"bell.fill"_s, SysColor::Blue},
                                     u"리뷰 요청 · alice"_s, u"파서 정리"_s);
    }
    static QList<RowAction> actions(const QStringList& titles, QList<QWidget*>* pressed = nullptr) {
        QList<RowAction> out;
        for (const QString& t : titles)
            out.append({t, u"checkmark"_s, [pressed](QWidget* pill) {
                            if (pressed) pressed->append(pill);
                        }});
        return out;
    }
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
        M.bodyLines = c.bodyLines;
        RowRef r = plain();
        r->body = c.body;
        if (c.chips) r->chips = {{u"bug"_s, SysColor::Red}};
        if (c.progress) r->progress = {{0.5, SysColor::Green}};
        EXPECT_EQ(CardView::layout(*r, 432), c.want) << c.name;
    }
}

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
    M.showAvatar = false;
    EXPECT_EQ(M.textX(), 40);
    CardView card(QRectF(0, 0, 432, 61), plain(u""_s));
    EXPECT_EQ(card.metaLabel->x(), 40);
}

TEST_F(CardTest, BodyTakesItsMeasuredHeightUpToItsLines) {
    const double lh = std::ceil(bodyLine());
    // Two lines of narrow letters: more characters than a line usually holds.
    const QString thin = u"i "_s.repeated(95).trimmed();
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
    EXPECT_NE(std::ceil(bodyLine()), lh);
    M = Metrics{};
    // A narrow card still measures the body at 40 points: more lines, never none.
    M.bodyLines = 2;
    RowRef r = plain();
    r->body = u"Looks good to me, ship it."_s;
    EXPECT_EQ(CardView::layout(*r, 0).bodyH, 2 * lh + 1);
}

TEST_F(CardTest, BodyLabelAndSeparatorFollowTheLayout) {
    RowRef r = plain();
    r->body = u"Looks good."_s;
    const CardView::Layout l = CardView::layout(*r, 432);
    CardView card(QRectF(0, 0, 432, l.height), r);
    QWidget* body = nullptr;
    QWidget* sep = nullptr;
    for (QWidget* w : kids(&card)) {
        if (auto* label = qobject_cast<Label*>(w); label && label->text() == u"Looks good."_s)
            body = w;
        if (w->y() == l.height - 1) sep = w;
    }
    ASSERT_TRUE(body && sep);
    EXPECT_EQ(frameOf(body), QRectF(61, l.bodyY, 432 - 61 - 14, l.bodyH + 1));
    EXPECT_EQ(qobject_cast<Label*>(body)->lines(), 2);
    EXPECT_EQ(frameOf(sep), QRectF(61, l.height - 1, 432 - 61 - 10, 1));
    EXPECT_EQ(card.cornerRadius(), 10);
    EXPECT_EQ(card.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CardTest, ZeroWidthCardIsBare) {
    RowRef r = plain();
    r->unread = true;
    r->actions = actions({u"A"_s});
    CardView card(QRectF(), r);
    EXPECT_TRUE(kids(&card).isEmpty());
    EXPECT_FALSE(card.onEnter || card.onExit);
    EXPECT_EQ(card.cornerRadius(), 0);
    EXPECT_FALSE(card.dotView);
    EXPECT_TRUE(card.actionBtns.isEmpty());
    ASSERT_NE(card.timeLabel, nullptr);
}

TEST_F(CardTest, TimeLabelIsHeldBetween44And124) {
    const QDateTime when = QDateTime::currentDateTime().addSecs(-300);
    {
        CardView card(QRectF(0, 0, 432, 61), plain());
        EXPECT_TRUE(card.timeLabel->text().isEmpty());
        EXPECT_TRUE(card.timeLabel->toolTip().isEmpty());
        EXPECT_EQ(frameOf(card.timeLabel).x(), 432 - 44 - 10);
        EXPECT_EQ(card.timeLabel->width(), 44);
    }
    {
        RowRef r = plain();
        r->date = when;
        CardView card(QRectF(0, 0, 432, 61), r);
        EXPECT_EQ(card.timeLabel->text(), stampTime(when));
        EXPECT_EQ(card.timeLabel->toolTip(), fullTime(when));
        const double w = std::min(124.0, std::max(44.0, card.timeLabel->fittingSize().width() + 2));
        EXPECT_EQ(card.timeLabel->width(), w);
        EXPECT_EQ(card.timeLabel->x() + card.timeLabel->width(), 432 - 10);
    }
    {
        M.fs = 3; // large enough that any clock-and-age text is wider than 124
        RowRef r = plain();
        r->date = when;
        CardView card(QRectF(0, 0, 432, 200), r);
        ASSERT_GT(card.timeLabel->fittingSize().width(), 124);
        EXPECT_EQ(card.timeLabel->width(), 124);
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
        QWidget* chip = childUnder(&card, QPoint(62, 19));
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip != card.metaLabel, c.chip) << qPrintable(c.project);
        const double metaX = c.chip ? 61 + chip->width() + 7 : 61;
        EXPECT_EQ(card.metaLabel->x(), metaX);
        EXPECT_EQ(card.metaFullW, std::max(20.0, 432 - metaX - 44 - 6));
        EXPECT_EQ(card.metaLabel->width(), card.metaFullW);
        if (c.chip) {
            EXPECT_EQ(chip->pos(), QPoint(61, 10));
            // The short name: the signed-in user's repositories lose the owner.
            auto* label = chip->findChild<Label*>();
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), u"quill"_s);
        }
    }
    // A narrow card keeps 20 points for the meta text.
    CardView narrow(QRectF(0, 0, 120, 61), plain(u""_s));
    EXPECT_EQ(narrow.metaFullW, 20);
}

TEST_F(CardTest, PillsRunRightToLeftFromTheLastAction) {
    QList<QWidget*> pressed;
    RowRef r = plain();
    r->actions = actions({u"A"_s, u"BBBB"_s, u"CCCCCCCC"_s}, &pressed);
    CardView card(QRectF(0, 0, 432, 61), r);
    ASSERT_EQ(card.actionBtns.size(), 3);
    const QStringList want{u"CCCCCCCC"_s, u"BBBB"_s, u"A"_s};
    double right = 432 - 8;
    for (int i = 0; i < 3; ++i) {
        auto* pill = qobject_cast<PillButton*>(card.actionBtns[i]);
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->label()->text(), want[i]);
        EXPECT_TRUE(pill->isHidden());
        EXPECT_EQ(pill->x() + pill->width(), right) << i;
        EXPECT_EQ(pill->y(), std::lround(10 + (18 - pill->height()) / 2.0));
        right = pill->x() - 5;
    }
    EXPECT_EQ(card.pillsMinX, card.actionBtns[2]->x() - 5);
    // Each pill runs its own action with itself as the anchor.
    for (QWidget* pill : card.actionBtns)
        click(pill, QPointF(pill->width() / 2.0, 5));
    EXPECT_EQ(pressed, card.actionBtns);
}

TEST_F(CardTest, WithoutActionsThereAreNoPills) {
    CardView card(QRectF(0, 0, 432, 61), plain());
    EXPECT_TRUE(card.actionBtns.isEmpty());
    EXPECT_EQ(card.pillsMinX, 432 - 8);
    card.hover(true);
    EXPECT_TRUE(card.hovering);
    EXPECT_FALSE(card.timeLabel->isHidden());
    EXPECT_EQ(card.metaLabel->width(), card.metaFullW);
    EXPECT_EQ(card.background(), Tint(SysColor::Label, 0.055));
    card.hover(false);
    EXPECT_FALSE(card.background());
}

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
        ASSERT_EQ(card.actionBtns.size(), 1);
        EXPECT_EQ(card.actionBtns[0]->toolTip(), c.tip) << qPrintable(c.symbol);
    }
    // Tooltips go through the translation layer.
    I18n::reset(true, QByteArray(R"({"고정 해제": "Unpin"})"));
    RowRef r = plain();
    r->actions = {{u""_s, u"pin.slash"_s, {}}};
    CardView card(QRectF(0, 0, 432, 61), r);
    EXPECT_EQ(card.actionBtns[0]->toolTip(), u"Unpin"_s);
}

TEST_F(CardTest, HoverSwapsTheTimeForThePills) {
    RowRef r = plain();
    r->date = QDateTime::currentDateTime();
    r->actions = actions({u"읽음"_s, u"열기"_s});
    CardView card(QRectF(0, 0, 432, 61), r);
    const QRect metaBefore = card.metaLabel->geometry();
    card.onEnter();
    EXPECT_TRUE(card.hovering);
    EXPECT_TRUE(card.timeLabel->isHidden());
    for (QWidget* pill : card.actionBtns)
        EXPECT_FALSE(pill->isHidden());
    const double want =
        std::max(0.0, std::min(card.metaFullW, card.pillsMinX - metaBefore.x() - 4));
    EXPECT_EQ(card.metaLabel->geometry(),
              QRect(metaBefore.topLeft(), QSize(int(want), metaBefore.height())));
    EXPECT_EQ(card.background(), Tint(SysColor::Label, 0.055));
    card.onExit();
    EXPECT_FALSE(card.hovering);
    EXPECT_FALSE(card.timeLabel->isHidden());
    for (QWidget* pill : card.actionBtns)
        EXPECT_TRUE(pill->isHidden());
    EXPECT_EQ(card.metaLabel->geometry(), metaBefore);
    EXPECT_FALSE(card.background());
}

TEST_F(CardTest, PillsPastTheMetaLineNarrowItToNothing) {
    RowRef r = plain();
    r->actions = actions({u"읽음으로 표시"_s, u"브라우저에서 열기"_s, u"나중에 다시 보기"_s});
    CardView card(QRectF(0, 0, 300, 61), r);
    ASSERT_LT(card.pillsMinX, card.metaLabel->x() + 4);
    card.hover(true);
    EXPECT_EQ(card.metaLabel->width(), 0);
    card.hover(false);
    EXPECT_EQ(card.metaLabel->width(), card.metaFullW);
}

TEST_F(CardTest, SelectedCardKeepsItsColoursThroughHover) {
    RowRef r = plain();
    r->selected = true;
    CardView card(QRectF(0, 0, 432, 61), r);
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
        EXPECT_EQ(bool(card.dotView), c.dot) << c.unread << c.dim;
        EXPECT_EQ(card.alpha(), c.alpha);
        if (card.dotView) {
            EXPECT_EQ(frameOf(card.dotView), QRectF(4, std::round(c.dotY), 7, 7));
            EXPECT_EQ(card.dotView->cornerRadius(), 3.5);
            EXPECT_EQ(card.dotView->background(), Tint(SysColor::Blue));
        }
    }
    // The open callback may drop the dot; the card lets go of it.
    RowRef r = plain();
    r->unread = true;
    CardView card(QRectF(0, 0, 432, 61), r);
    delete card.dotView.data();
    EXPECT_FALSE(card.dotView);
}

TEST_F(CardTest, ChipsStopAtTheFirstThatOverflows) {
    const QList<RowChip> chips{{u"버그"_s, SysColor::Red},
                               {u"사용자 인터페이스와 설정 화면 전체 개편"_s, SysColor::Blue},
                               {u"ui"_s, SysColor::Green}};
    QList<double> w;
    for (const RowChip& c : chips) {
        std::unique_ptr<Flipped> chip(chipView(c.text, c.color, false, 400));
        w << chip->width();
    }
    ASSERT_GT(w[1], w[2]);
    // Room for the first and the third side by side, not for the second.
    const double W = 61 + w[0] + 5 + w[2] + 10;
    RowRef r = plain(u""_s);
    r->chips = chips;
    const CardView::Layout l = CardView::layout(*r, W);
    CardView card(QRectF(0, 0, W, l.height), r);
    QList<QWidget*> shown;
    for (QWidget* k : kids(&card))
        if (k->y() == l.chipsY) shown << k;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->geometry(), QRect(61, int(l.chipsY), int(w[0]), shown[0]->height()));

    // With room for all three they sit 5 points apart.
    CardView wide(QRectF(0, 0, 800, l.height), r);
    QList<int> xs;
    for (QWidget* k : kids(&wide))
        if (k->y() == l.chipsY) xs << k->x();
    EXPECT_EQ(xs, (QList<int>{61, int(61 + w[0] + 5), int(61 + w[0] + 5 + w[1] + 5)}));
}

TEST_F(CardTest, ReleaseInsideRunsOpen) {
    RowRef r = plain();
    CardView card(QRectF(0, 0, 432, 61), r);
    click(&card, QPointF(200, 30)); // no open: nothing happens

    int runs = 0;
    CardView* seenCard = nullptr;
    bool hadEvent = false;
    // Read at the click, so a callback set after the card was built counts.
    r->open = [&](CardView* c, QMouseEvent* e) {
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
        EXPECT_EQ(built, i);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), u"읽음으로 표시"_s);
        EXPECT_EQ(menu->pos(), card.mapToGlobal(QPoint(100, 20)));
        menu->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(CardTest, ProgressBarSegmentsStayOnTheTrack) {
    struct Case {
        const char* name;
        QList<RowSegment> segments;
        QList<QRect> want;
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
    for (const Case& c : cases) {
        std::unique_ptr<Flipped> bar(progressBar(c.segments, 100, 6));
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 100, 6));
        EXPECT_EQ(bar->cornerRadius(), 3);
        EXPECT_EQ(bar->background(), Tint(SysColor::Label, 0.08));
        QList<QRect> got;
        for (QWidget* k : kids(bar.get()))
            got << k->geometry();
        EXPECT_EQ(got, c.want) << c.name;
    }
    std::unique_ptr<Flipped> bar(
        progressBar({{0.5, SysColor::Red}, {0.8, SysColor::Blue}}, 100, 6));
    const QList<QWidget*> segs = kids(bar.get());
    EXPECT_EQ(qobject_cast<Flipped*>(segs[0])->background(), Tint(SysColor::Red));
    EXPECT_EQ(qobject_cast<Flipped*>(segs[1])->background(), Tint(SysColor::Blue));
}

TEST_F(CardTest, ProgressLineWithAndWithoutText) {
    for (bool withText : {false, true}) {
        RowRef r = plain();
        r->progress = {{0.3, SysColor::Green}};
        if (withText) r->progressText = u"3/10"_s;
        const CardView::Layout l = CardView::layout(*r, 432);
        CardView card(QRectF(0, 0, 432, l.height), r);
        Flipped* bar = nullptr;
        Label* text = nullptr;
        for (QWidget* k : kids(&card)) {
            if (auto* f = qobject_cast<Flipped*>(k); f && f->height() == 6) bar = f;
            if (auto* lab = qobject_cast<Label*>(k); lab && lab->text() == u"3/10"_s) text = lab;
        }
        ASSERT_TRUE(bar);
        EXPECT_EQ(bool(text), withText);
        const double barX = text ? text->x() + text->width() + 8 : 61;
        if (text) {
            EXPECT_EQ(text->x(), 61);
            EXPECT_EQ(text->y(), std::lround(l.progY + (13 - text->height()) / 2.0));
        }
        EXPECT_EQ(bar->geometry(), QRect(int(barX), int(std::lround(l.progY + 3.5)),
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
    {
        auto card = build(Leading::Avatar{u"a/b"_s, u"checkmark"_s, SysColor::Green});
        auto* iv = childUnder<ImageView>(card.get(), QPoint(20, 20));
        ASSERT_TRUE(iv);
        EXPECT_EQ(frameOf(iv), QRectF(14, 10, 36, 36));
        EXPECT_EQ(iv->cornerRadius(), 18);
        EXPECT_EQ(iv->image().size(), QSize(8, 8));
        EXPECT_FALSE(iv->tint());
        // The status badge overhangs the avatar's corner by 3 points.
        auto* badge = childUnder<Flipped>(card.get(), QPoint(44, 40));
        ASSERT_TRUE(badge);
        EXPECT_EQ(frameOf(badge), QRectF(35, 31, 18, 18));
        EXPECT_EQ(badge->cornerRadius(), 9);
        EXPECT_EQ(badge->background(), Tint(SysColor::Green));
        EXPECT_EQ(badge->borderWidth(), 2);
        EXPECT_EQ(badge->borderColor(), Tint(SysColor::WindowBackground));
        auto* sym = badge->findChild<ImageView*>();
        ASSERT_TRUE(sym);
        EXPECT_EQ(sym->image(), symbolImage(u"checkmark"_s, 18 * 0.45, Weight::Bold));
        EXPECT_EQ(sym->tint(), Tint(QColor(Qt::white)));
    }
    for (const Opt<QString>& login : {Opt<QString>(u"nobody"_s), Opt<QString>()}) {
        auto card = build(Leading::Avatar{login, u"checkmark"_s, SysColor::Green});
        auto* iv = childUnder<ImageView>(card.get(), QPoint(20, 20));
        ASSERT_TRUE(iv);
        EXPECT_EQ(iv->image(),
                  symbolImage(u"person.crop.circle.fill"_s, 36 * 0.8, Weight::Regular));
        EXPECT_EQ(iv->tint(), Tint(SysColor::TertiaryLabel));
    }
    {
        auto card = build(Leading::Symbol{u"eye.fill"_s, SysColor::Orange});
        auto* bg = childUnder<Flipped>(card.get(), QPoint(15, 11));
        ASSERT_TRUE(bg);
        EXPECT_EQ(frameOf(bg), QRectF(14, 10, 36, 36));
        EXPECT_EQ(bg->background(), Tint(SysColor::Orange, 0.15));
        auto* iv = bg->findChild<ImageView*>();
        ASSERT_TRUE(iv);
        EXPECT_EQ(frameOf(iv), QRectF(9, 9, 18, 18));
        EXPECT_EQ(iv->image(), symbolImage(u"eye.fill"_s, 36 * 0.4, Weight::Semibold));
        EXPECT_EQ(iv->tint(), Tint(SysColor::Orange));
    }
    {
        auto card = build(Leading::Letter{u"Q"_s, SysColor::Purple});
        auto* bg = childUnder<Flipped>(card.get(), QPoint(15, 11));
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->cornerRadius(), 36 * 0.28);
        EXPECT_EQ(bg->background(), Tint(SysColor::Purple));
        auto* label = bg->findChild<Label*>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), u"Q"_s);
        EXPECT_EQ(label->width(), 36);
        EXPECT_EQ(label->y(), std::lround((36 - label->height()) / 2.0));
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
        auto* iv = childUnder<ImageView>(card.get(), QPoint(20, 15));
        ASSERT_TRUE(iv) << qPrintable(s.symbol);
        EXPECT_EQ(frameOf(iv), QRectF(14, 11, 16, 16));
        EXPECT_EQ(iv->image(), symbolImage(s.symbol, 12, Weight::Semibold));
        EXPECT_EQ(iv->tint(), s.color);
    }
}

} // namespace
} // namespace quill
