/*
 * Builds the shape menu from a state and a set of callbacks, in the order the entries are shown.
 * Checks, enabled flags and titles are worked out once during the call, so a later change of state
 * needs a new menu.
 */
#include "shapemenu.h"

using namespace Qt::StringLiterals;

namespace quill {

Menu shapeMenu(const ShapeMenuState& s, const ShapeMenuActions& act) {
    auto expandThen = [&act](const std::function<void()>& f) {
        // Holds copies of both callbacks, because the entry is chosen after this call has returned
        // and act may be gone. Shape 0 is set before f runs, so a dialog opens from an expanded
        // window.
        return [setShape = act.setShape, f] {
            setShape(0);
            f();
        };
    };
    const int m = s.mode;
    const bool pin = s.pinned;
    Menu menu;
    menu << menuItem(u"펼치기"_s, u"rectangle"_s, m == 0, true, [f = act.setShape] { f(0); });
    menu << menuItem(u"막대로 접기"_s, u"minus"_s, m == 1, true, [f = act.setShape] { f(1); });
    menu << menuItem(u"아이콘만 남기기"_s, u"circle.fill"_s, m == 2, true,
                     [f = act.setShape] { f(2); });
    menu << separatorItem();
    // Pinning disables this entry, but its check still follows the locked flag.
    menu << menuItem(u"이 자리에 고정"_s, u"lock"_s, s.locked, !pin, act.toggleLock);
    MenuEntry corners = menuItem(u"모서리에 붙이기"_s, u"arrow.up.left.and.arrow.down.right"_s);
    static const char16_t* cornerTitles[] = {u"왼쪽 위", u"오른쪽 위", u"왼쪽 아래",
                                             u"오른쪽 아래"};
    // Corners count from 1 because anchor 0 means unattached: anchor 3 checks cornerTitles[2].
    // While pinned, no corner is checked, whatever the anchor.
    for (int i = 1; i <= 4; ++i)
        corners.submenu << menuItem(QString::fromUtf16(cornerTitles[i - 1]), std::nullopt,
                                    !pin && s.anchor == i, true, [f = act.setAnchor, i] { f(i); });
    corners.submenu << separatorItem();
    corners.submenu << menuItem(u"붙이지 않음"_s, std::nullopt, s.anchor == 0, true,
                                [f = act.setAnchor] { f(0); });
    menu << corners;
    // One callback serves both directions; only the title and the check follow the pinned state.
    menu << menuItem(pin ? u"옆 고정 해제"_s : u"화면 옆에 길게 고정"_s, u"pin"_s, pin, true,
                     act.togglePin);
    menu << separatorItem();
    menu << menuItem(u"새로 고침"_s, u"arrow.clockwise"_s, false, true, act.refresh);
    menu << menuItem(u"알림 모두 읽음"_s, u"checkmark.circle"_s, false, true, act.readAll);
    menu << menuItem(u"에이전트 환경"_s, u"puzzlepiece.extension"_s, false, true,
                     expandThen(act.showEnv));
    menu << separatorItem();
    menu << menuItem(u"설정…  Ctrl+,"_s, u"gearshape"_s, false, true, expandThen(act.showSettings));
    menu << menuItem(u"처음 설정 다시 보기"_s, u"sparkles"_s, false, true,
                     expandThen(act.showOnboarding));
    if (s.folded)
        menu << menuItem(u"접은 구역 모두 펼치기"_s, u"chevron.down"_s, false, true, act.unfoldAll);
    return menu;
}

} // namespace quill
