/*
 * Tests an information dialog built from a list of parts such as pairs, chips, controls, links and
 * messages. The layout tests open a sheet, take the scrolled document out of it and compare frames
 * with positions added up from the top. Boxes and labels have no accessors, so they are found
 * among the direct children and addressed in the order they were added. The remaining tests cover
 * the height cap on the scrolling area, the footer buttons and the keys.
 */
#include "events.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/infosheet.h"
#include "sheets.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::flushDeletes;
using test::key;
using test::scrollOf;

class InfoTest : public test::SheetFixture {
protected:
    InfoSheet* open(const QList<InfoPart>& parts, bool tall = false,
                    QList<FilledButton*> actions = {}) {
        return new InfoSheet(nullptr, u"info.circle"_s, Tint(SysColor::Blue), u"정보"_s, u"부제"_s,
                             parts, actions, tall);
    }
    static QWidget* doc(InfoSheet* s) { return scrollOf(s->body())->widget(); }
    // The boxed sections of the document, top to bottom.
    static QList<Flipped*> boxes(QWidget* parent) {
        QList<Flipped*> out;
        // findChildren returns direct children in the order they were added, which here is also
        // their order on screen. The radius tells boxes from the other views, such as a bare
        // control.
        for (auto* f : parent->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
            if (f->cornerRadius() == 9) out << f;
        return out;
    }
    // For pairs the order is a key and then its value, so row n starts at index 2n.
    static QList<Label*> labels(QWidget* parent) {
        return parent->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static double lineOf(double size, Weight w = Weight::Regular) {
        return std::ceil(QFontMetricsF(font(size, w)).height());
    }
};

TEST(InfoMath, AreaCap) {
    struct Case {
        Opt<double> visible;
        bool tall;
        double cap;
    };
    // The cap is the visible height less 230, held between 220 and 620, or 720 for a tall sheet. A
    // tall sheet gets 670 from 900, but 1000 would give 770 and is cut to 720; 451 gives 221,
    // while 449 would give 219 and is raised to 220. With no visible height the results are those
    // of 900.
    const Case cases[] = {
        {1000, false, 620}, {1000, true, 720},          {900, true, 670},
        {400, false, 220},  {400, true, 220},           {449, false, 220},
        {451, false, 221},  {std::nullopt, false, 620}, {std::nullopt, true, 670},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoSheet::areaCap(c.visible, c.tall), c.cap)
            << c.visible.value_or(-1) << (c.tall ? " tall" : "");
}

TEST_F(InfoTest, PairsColumns) {
    struct Case {
        QString key;
        double keyW, valueX;
    };
    const QString longKey = u"아주 길고 긴 설명이 붙은 설정 항목의 이름"_s;
    // Guards the second case: with a font narrow enough for the key to fit in 170, the cap would
    // not be tested.
    ASSERT_GT(QFontMetricsF(font(12)).horizontalAdvance(longKey), 170);
    // The value starts 8 points after the key's label, which itself starts at 12: 12 + 90 + 8 =
    // 110 and 12 + 162 + 8 = 182.
    const Case cases[] = {
        {u"상태"_s, 90, 110}, // the 84-point minimum column
        {longKey, 162, 182},  // capped at 170
    };
    for (const Case& c : cases) {
        InfoSheet* s = open({InfoPairs{
            u"요약"_s,
            {{c.key, u"열림"_s, std::nullopt}, {u"작성자"_s, u"mina"_s, Tint(SysColor::Green)}}}});
        const QList<Flipped*> bx = boxes(doc(s));
        ASSERT_EQ(bx.size(), 1);
        const QList<Label*> ls = labels(bx[0]);
        ASSERT_EQ(ls.size(), 4);
        // A key longer than its column wraps, whole, and its row grows.
        const double kh = std::max(16.0, textHeight(c.key, c.keyW, font(12), 48));
        EXPECT_EQ(frameOf(ls[0]), QRectF(12, 9, c.keyW, kh));
        // Joining the shown lines gives back the whole key, so wrapping has dropped or shortened
        // nothing.
        EXPECT_EQ(ls[0]->shownLines().join(u' '), c.key);
        EXPECT_EQ(c.key == longKey, kh > 16);
        EXPECT_EQ(frameOf(ls[1]).x(), c.valueX);
        EXPECT_EQ(frameOf(ls[1]).width(), 420 - c.valueX - 12);
        // The coloured row: a dot at the value column, the text 14 further.
        const double second = 9 + kh + 8;
        EXPECT_EQ(frameOf(ls[2]), QRectF(12, second, c.keyW, 16));
        EXPECT_EQ(frameOf(ls[3]).x(), c.valueX + 14);
        EXPECT_EQ(frameOf(ls[3]).width(), 420 - c.valueX - 12 - 14);
        auto dots = bx[0]->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(dots.size(), 1);
        EXPECT_EQ(frameOf(dots[0]).x(), c.valueX);
        EXPECT_EQ(dots[0]->width(), 7);
        EXPECT_EQ(bx[0]->height(), second + 16 + 8 + 1);
        s->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

TEST_F(InfoTest, LongPairValueCappedWithTooltip) {
    const QString value = QString(u"긴 값의 단어가 계속 이어집니다 "_s).repeated(30);
    InfoSheet* s = open({InfoPairs{u"요약"_s, {{u"설명"_s, value, std::nullopt}}}});
    const QList<Label*> ls = labels(boxes(doc(s))[0]);
    ASSERT_EQ(ls.size(), 2);
    EXPECT_EQ(ls[1]->lines(), 4);
    // Four lines of 16 make 64. The label has one point more, but the box counts only the 64,
    // giving 82 in all.
    EXPECT_EQ(ls[1]->height(), 64 + 1);
    EXPECT_EQ(ls[1]->toolTip(), value);
    EXPECT_EQ(boxes(doc(s))[0]->height(), 9 + 64 + 8 + 1);
}

TEST_F(InfoTest, ChipsWrapInsideTheBox) {
    QList<InfoChips::Chip> chips;
    for (int i = 0; i < 12; ++i)
        chips.push_back({u"라벨 %1"_s.arg(i), Tint(SysColor::Purple),
                         i == 0 ? Opt<QString>(u"첫 라벨"_s) : std::nullopt});
    InfoSheet* s = open({InfoChips{u"라벨"_s, chips}});
    const QList<Flipped*> bx = boxes(doc(s));
    ASSERT_EQ(bx.size(), 1);
    const auto views = bx[0]->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(views.size(), 12);
    const double ch = std::ceil(18 * M.fs);
    double x = 10, y = 10;
    int lines = 1;
    // Repeats the wrapping rule chip by chip. The right limit is 410, the box's 420 less 10, so a
    // chip 40 wide that would start at 380 goes to the next line at 10. Gaps are 5 both ways.
    for (Flipped* chip : views) {
        const double w = chip->width();
        if (x + w > 410) {
            y += ch + 5;
            x = 10;
            ++lines;
        }
        EXPECT_EQ(frameOf(chip).topLeft(), QPointF(x, y));
        EXPECT_LE(frameOf(chip).right(), 410);
        x += w + 5;
    }
    // Without a second line the wrapping branch above would never have run.
    EXPECT_GT(lines, 1);
    EXPECT_EQ(views[0]->toolTip(), u"첫 라벨"_s);
    EXPECT_TRUE(views[1]->toolTip().isEmpty());
    EXPECT_EQ(bx[0]->height(), y + ch + 10);
}

TEST_F(InfoTest, ControlNoteLinksAndActions) {
    int runs = 0;
    auto* button = new FilledButton(u"다시 확인"_s, false, [] {});
    // Read before the sheet takes the button over, so a later change of width would show.
    const double bw = button->width();
    auto* other = new Flipped(QRectF(0, 0, 100, 24));
    InfoSheet* s = open({
        InfoControl{u"표시"_s, QString(), other},
        InfoControl{QString(), u"변경은 바로 적용됩니다"_s, button},
        InfoNote{u"메모"_s},
        InfoLinks{
            u"링크"_s,
            {{u"저장소"_s, u"github.com/a/b"_s, Tint(SysColor::Blue), u"https://github.com/a/b"_s},
             {u"이슈"_s, u"#12"_s, Tint(SysColor::Green), u"https://github.com/a/b/issues/12"_s}}},
        InfoActions{u"작업"_s,
                    {{u"새로 고침"_s, u"지금"_s, Tint(SysColor::Orange), [&] { ++runs; }}}},
    });
    QWidget* d = doc(s);
    const double cap = lineOf(11, Weight::Semibold);
    // A control keeps its height; only a filled button keeps its width.
    EXPECT_EQ(frameOf(other), QRectF(20, 2 + cap + 6, 420, 24));
    // After a control without a note come 5 and then 12 points. The next control has a null title,
    // yet the title's height and its gap of 6 are still reserved above the button.
    double y = 2 + cap + 6 + 24 + 5 + 12;
    EXPECT_EQ(frameOf(button), QRectF(20, y + cap + 6, bw, 30));
    y += cap + 6 + 30 + 5;
    const double note = std::ceil(QFontMetricsF(font(11)).height());
    bool found = false;
    for (Label* l : labels(d))
        if (l->text() == u"변경은 바로 적용됩니다"_s) {
            EXPECT_EQ(frameOf(l), QRectF(22, y, 416, note + 2));
            // The note may take up to three lines, though its frame here is the height of the
            // single line it needs.
            EXPECT_EQ(l->lines(), 3);
            found = true;
        }
    EXPECT_TRUE(found);
    y += note + 14;
    y += note + 10; // the note part

    const QList<Flipped*> bx = boxes(d);
    ASSERT_EQ(bx.size(), 2);
    // Rows are 38 high with 4 points above the first and below the last: 8 + 76 = 84, and the
    // second row starts at 4 + 38 = 42.
    EXPECT_EQ(frameOf(bx[0]), QRectF(20, y + cap + 6, 420, 8 + 2 * 38));
    auto links = bx[0]->findChildren<LinkRow*>();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(frameOf(links[1]), QRectF(4, 42, 412, 38));
    EXPECT_EQ(links[1]->url(), u"https://github.com/a/b/issues/12"_s);
    EXPECT_EQ(frameOf(bx[1]).y(), frameOf(bx[0]).bottom() + 16 + cap + 6);
    auto acts = bx[1]->findChildren<LinkRow*>();
    ASSERT_EQ(acts.size(), 1);
    // An action uses the same row type as a link but has no address; a click runs its callback
    // instead.
    EXPECT_TRUE(acts[0]->url().isEmpty());
    EXPECT_EQ(acts[0]->toolTip(), u"새로 고침"_s);
    test::click(acts[0]);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(d->height(), frameOf(bx[1]).bottom() + 16);
}

// A part with an empty list adds neither its title nor a gap, so the document keeps just its 2
// points of top margin, the same as with no parts.
TEST_F(InfoTest, EmptyListsLeaveNoTrace) {
    InfoSheet* s =
        open({InfoPairs{u"요약"_s, {}}, InfoChips{u"라벨"_s, {}}, InfoLinks{u"링크"_s, {}},
              InfoActions{u"작업"_s, {}}, InfoMessages{u"대화"_s, {}}});
    EXPECT_TRUE(doc(s)->children().isEmpty());
    EXPECT_EQ(doc(s)->height(), 2);
    EXPECT_EQ(frameOf(scrollOf(s->body())), QRectF(0, 68, 460, 2));
    // The panel is the scrolling area plus 130: 68 above it and 62 below for the footer.
    EXPECT_EQ(s->panel()->height(), 2 + 130);
    s->close(CloseReason::Dismissed);
    flushDeletes();
    s = open({});
    EXPECT_EQ(doc(s)->height(), 2);
}

TEST_F(InfoTest, Messages) {
    const QString body = QString(u"검토 의견 본문이 길게 이어집니다. "_s).repeated(60);
    InfoSheet* s = open({InfoMessages{
        u"대화"_s,
        {Msg{u"mina"_s, u"3분 전"_s, u"작성자"_s, Tint(SysColor::Purple), u"src/app.cpp:12"_s,
             body},
         Msg{u"joon"_s, u"어제"_s, std::nullopt, Tint(SysColor::Gray), std::nullopt, QString()}}}});
    const QList<Flipped*> bx = boxes(doc(s));
    ASSERT_EQ(bx.size(), 2);
    const double who = lineOf(12, Weight::Semibold);
    // The top of whatever follows the author's line. A position takes 16 more, which is why the
    // text starts after c + 16.
    const double c = std::max(16.0, who) + 12;

    const QList<Label*> first = labels(bx[0]);
    ASSERT_EQ(first.size(), 3); // author, time, position
    EXPECT_EQ(frameOf(first[0]).topLeft(), QPointF(12, 9));
    EXPECT_EQ(frameOf(first[1]).topLeft(), QPointF(frameOf(first[0]).right() + 6, 10));
    EXPECT_EQ(frameOf(first[2]), QRectF(12, c, 396, 14));
    auto chips = bx[0]->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(frameOf(chips[0]).right(), 410);
    EXPECT_EQ(frameOf(chips[0]).y(), 7);
    auto* text = bx[0]->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    // The editor is 2 points taller than the 300 that the box counts, so the box's height below
    // adds 300 and not 302.
    EXPECT_EQ(frameOf(text), QRectF(12, c + 16 + 2, 396, 302)) << "a body is at most 300 high";
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(bx[0]->height(), c + 16 + 300 + 6 + 8);

    // Neither position nor text.
    EXPECT_EQ(bx[1]->height(), std::max(16.0, who) + 20);
    EXPECT_EQ(frameOf(bx[1]).y(), frameOf(bx[0]).bottom() + 8);
    EXPECT_EQ(doc(s)->height(), frameOf(bx[1]).bottom() + 8 + 8);
}

TEST_F(InfoTest, ScrollingAreaFollowsTheScreen) {
    const double cap = InfoSheet::areaCap(Sheet::visibleFrame(nullptr, false)->height(), false);
    // A long document is capped, with a line below the area.
    QList<InfoPart> parts;
    for (int i = 0; i < 40; ++i)
        parts.push_back(InfoNote{u"메모 %1"_s.arg(i)});
    InfoSheet* s = open(parts);
    // Only a document taller than the cap gets the separator line, so this has to hold for the
    // checks below to mean anything.
    ASSERT_GT(doc(s)->height(), cap);
    EXPECT_EQ(frameOf(scrollOf(s->body())), QRectF(0, 68, 460, cap));
    int lines = 0;
    for (auto* f : s->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (frameOf(f) == QRectF(0, 68 + cap, 460, 1)) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(s->panel()->height(), cap + 130);
    s->close(CloseReason::Dismissed);
    flushDeletes();

    // A document of exactly 300 points takes exactly 300 and gets no line.
    ASSERT_GE(cap, 300);
    const double title = lineOf(11, Weight::Semibold);
    // The filler takes what is left of 300 after the 2-point margin, the reserved title, its gap
    // of 6 and the 5 and 12 below: with a title 14 high, that is 261.
    auto* filler = new Flipped(QRectF(0, 0, 420, 300 - (2 + title + 6 + 5 + 12)));
    s = open({InfoControl{QString(), QString(), filler}});
    ASSERT_EQ(doc(s)->height(), 300);
    EXPECT_EQ(frameOf(scrollOf(s->body())), QRectF(0, 68, 460, 300));
    for (auto* f : s->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_NE(f->height(), 1);
    EXPECT_EQ(s->panel()->height(), 430);
}

TEST_F(InfoTest, FooterAndKeys) {
    // Declared before the buttons because their callbacks refer to it. It is null until open
    // returns and again once the sheet is deleted, hence the check inside each callback.
    QPointer<InfoSheet> s;
    auto* close = new FilledButton(u"닫기"_s, true, [&] {
        if (s) s->close(CloseReason::Dismissed);
    });
    auto* other = new FilledButton(u"열기"_s, false, [] {});
    s = open({InfoNote{u"메모"_s}}, false, {other, close});
    // Buttons run left to right in list order and end 20 points from the sheet's right edge, so
    // the last one given sits outermost.
    EXPECT_EQ(frameOf(close).right(), 440);
    EXPECT_LT(frameOf(other).right(), frameOf(close).left());
    EXPECT_EQ(frameOf(close).y(), s->panel()->height() - 18 - 30);

    // Ctrl+Return does nothing here; Escape closes.
    key(s->panel(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Sheet::current(), s.data());
    EXPECT_TRUE(s->panel()->isVisible());
    key(s->panel(), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();
    EXPECT_TRUE(s.isNull());

    // The pointer is reused for a new sheet; its callback reads it at the time of the click, when
    // it already points to that sheet.
    s = open({InfoNote{u"메모"_s}}, false, {new FilledButton(u"닫기"_s, true, [&] {
                 if (s) s->close(CloseReason::Dismissed);
             })});
    test::click(s->body()->findChild<FilledButton*>());
    EXPECT_EQ(Sheet::current(), nullptr);
}

} // namespace
} // namespace quill
