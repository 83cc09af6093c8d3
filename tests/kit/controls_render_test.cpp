/*
 * Lays out one sheet of the kit's controls in various states and saves it as an image in Korean
 * and English, light and dark. The sheet is built top to bottom with two running positions: x
 * moves along a row by each control's own width, y moves down by a fixed step per row, and the
 * last y becomes the sheet's height. The test checks only that an image file exists, so the look
 * itself has to be judged by eye.
 */
#include "events.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/tabbar.h"
#include "render.h"
#include "support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Every control on one sheet, for a look with the file tool.
std::unique_ptr<Flipped> controlSheet() {
    // The height of 460 is provisional: the last step cuts the sheet to the rows actually placed.
    auto sheet = std::make_unique<Flipped>(QRectF(0, 0, 460, 460));
    Flipped* s = sheet.get();
    // Takes a control that already has its final size, hands it to the sheet, which then owns it
    // as its Qt parent, and moves it without changing that size.
    auto place = [s](QWidget* w, double x, double y) {
        w->setParent(s);
        setFrame(w, QRectF(x, y, w->width(), w->height()));
        return w;
    };
    const double left = 16;
    double y = 16;

    // Pills and icon buttons.
    double x = left;
    for (QWidget* w : QList<QWidget*>{
             new PillButton(u"답장"_s, u"arrowshape.turn.up.left"_s, [](QWidget*) {}),
             new PillButton(u"읽음"_s, u"checkmark"_s, Tint(SysColor::Green), [](QWidget*) {}),
             new PillButton(u"나중에"_s, std::nullopt, Tint(SysColor::Orange), [](QWidget*) {})}) {
        place(w, x, y + 2);
        x += w->width() + 8;
    }
    // Works back from the right margin: 460 - 16 - 78 - 8 = 358 for three 26-wide buttons with
    // gaps of 4. The step of 30 below is width plus gap, so the last one ends at 358 + 60 + 26 =
    // 444, which is 460 less the margin.
    x = 460 - left - 3 * 26 - 2 * 4;
    auto* hovered = new IconButton(u"arrow.clockwise"_s, u"새로 고침"_s);
    for (IconButton* b : {new IconButton(u"pin"_s, u"고정"_s), hovered,
                          new IconButton(u"gearshape"_s, u"설정"_s)}) {
        place(b, x, y);
        x += 30;
    }
    test::enter(hovered);
    y += 40;

    // Filled buttons.
    x = left;
    // Named outside the list so that it can be disabled before it is placed in the row with the
    // enabled ones.
    auto* disabled = new FilledButton(u"저장"_s, true, [] {});
    disabled->setEnabled(false);
    for (QWidget* w : QList<QWidget*>{new FilledButton(u"보내기"_s, true, [] {}),
                                      new FilledButton(u"삭제"_s, true, true, [] {}),
                                      new FilledButton(u"취소"_s, false, [] {}), disabled}) {
        place(w, x, y);
        x += w->width() + 8;
    }
    y += 46;

    // Tab bars: a wide one with badges, a narrow one that drops them.
    auto* tabs = new TabBar(QRectF(left, y, 460 - 2 * left, 30), s);
    // Counts and alerts run in parallel, one entry per tab in tab order: the first tab has both a
    // count of 3 and an alert, the third a three-digit count without one.
    tabs->counts = {3, 0, 120, 0, 7, 0};
    tabs->alerts = {true, false, false, false, false, false};
    tabs->setSelected(2);
    // The pointer goes 5 inside the left edge of the cell at index 3, next to the selected one at
    // index 2. The position is read from the bar's own cells, after the counts are set, so no tab
    // width is assumed here.
    test::moveTo(tabs, {tabs->cells().cells[3].x + 5, 10});
    y += 40;
    auto* narrow = new TabBar(QRectF(left, y, 300, 30), s);
    narrow->counts = {12, 4, 0, 0, 1, 0};
    narrow->alerts = {true, false, false, false, true, false};
    y += 46;

    // Pickers: plain, active, with a dot, compact.
    x = left;
    auto addPicker = [&](const QString& title, Opt<QString> symbol, Opt<Tint> dot, bool active,
                         bool compact, double max) {
        // The width of 10 is only a start. Title, symbol, dot and compact mode all bear on the
        // fitting width, so they are set before it is asked for.
        auto* p = new PickerButton(QRectF(0, 0, 10, 26), s);
        p->setTitle(title);
        p->setSymbol(symbol);
        p->setDot(dot);
        p->setActive(active);
        p->setCompact(compact);
        setFrame(p, QRectF(x, y, p->fittingWidth(max), 26));
        x += p->width() + 6;
        return p;
    };
    addPicker(u"모든 프로젝트"_s, u"folder.fill"_s, std::nullopt, false, false, 130);
    addPicker(u"리뷰 대기"_s, u"line.3.horizontal.decrease"_s, std::nullopt, true, false, 130);
    addPicker(u"내 저장소"_s, std::nullopt, Tint(SysColor::Purple), false, false, 130);
    // Compact, so the title moves to the tip and the limit of 200 has no effect on the width.
    addPicker(u"정렬"_s, u"arrow.up.arrow.down"_s, std::nullopt, false, true, 200);
    y += 38;

    // Search boxes: empty with its placeholder, and with text.
    auto* empty = new SearchBox(QRectF(left, y, 205, 28), s);
    empty->setPlaceholder(u"검색"_s);
    // The first box is 205 wide, so an offset of 215 leaves a gap of 10, and 231 + 213 = 444 meets
    // the right margin.
    auto* filled = new SearchBox(QRectF(left + 215, y, 213, 28), s);
    filled->setPlaceholder(u"검색"_s);
    filled->setStringValue(u"review queue"_s);
    y += 40;

    // A fold bar: a label under its transparent click target.
    auto* fold = makeLabel(u"3개 더 보기"_s, 11, Weight::Medium, Tint(SysColor::SecondaryLabel));
    // Must come before placing, which keeps the current size, and before the click target, whose
    // width is the label's plus 4 on either side.
    fold->sizeToFit();
    place(fold, left + 4, y + 4);
    new FoldHit(QRectF(left, y, fold->width() + 8, 22), s);
    y += 30;

    // Link rows: resting and hovered.
    new LinkRow(QRectF(left, y, 428, 40), u"저장소 열기"_s, u"github.com/acme/quill"_s,
                Tint(SysColor::Green), u"https://github.com/acme/quill"_s, s);
    y += 44;
    auto* hoverRow = new LinkRow(QRectF(left, y, 428, 40), u"새 이슈 만들기"_s,
                                 u"github.com/acme/quill/issues/new"_s, Tint(SysColor::Blue),
                                 u"https://github.com/acme/quill/issues/new"_s, s);
    test::enter(hoverRow);
    y += 52;

    // Chips with and without a dot, one clamped.
    x = left;
    for (Flipped* chip :
         {chipView(u"검토 요청"_s, Tint(SysColor::Orange), true),
          chipView(u"병합됨"_s, Tint(SysColor::Purple)),
          chipView(u"CI 실패"_s, Tint(SysColor::Red), true),
          chipView(u"아주 긴 저장소 이름이 들어간 칩"_s, Tint(SysColor::Teal), false, 110)}) {
        place(chip, x, y);
        x += chip->width() + 6;
    }
    // Leaves 18 for the chips and 16 below them, the same as the top margin. With the steps above,
    // y ends at 426.
    y += 18 + 16;
    s->resize(460, int(y));
    return sheet;
}

TEST(ControlRenders, LightDarkKoreanEnglish) {
    test::TempHome home;
    for (bool english : {false, true}) {
        // Lives for one pass of the loop. It is declared before the sheet so that the translation
        // is in force while the controls are built, measured and drawn, and goes away only after
        // the sheet does.
        std::optional<test::English> en;
        if (english)
            en.emplace(R"({"답장":"Reply","읽음":"Read","나중에":"Later","새로 고침":"Refresh",
                "고정":"Pin","설정":"Settings","저장":"Save","보내기":"Send","삭제":"Delete",
                "취소":"Cancel","모든 프로젝트":"All projects","리뷰 대기":"Awaiting review",
                "내 저장소":"My repositories","정렬":"Sort","검색":"Search","지우기":"Clear",
                "3개 더 보기":"Show 3 more","저장소 열기":"Open repository",
                "새 이슈 만들기":"New issue","검토 요청":"Review requested","병합됨":"Merged",
                "CI 실패":"CI failed","아주 긴 저장소 이름이 들어간 칩":"A chip with a very long repository name"})");
        auto sheet = controlSheet();
        for (bool dark : {false, true}) {
            const QString name = english ? u"controls-en"_s : u"controls-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(sheet.get(), name, dark)));
        }
    }
}

} // namespace
} // namespace quill
