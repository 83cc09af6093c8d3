/*
 * Turns window state passed in as arguments into decisions, keeping nothing between calls. Hiding
 * by itself takes two steps: mayArmHide decides whether the timer may run, and onHideTimer looks
 * again when it fires, since the pointer or the keyboard may have arrived meanwhile. The other
 * functions map a start, a key, an opacity, a level or an account status to a plain value.
 */
#include "rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

bool mayArmHide(bool pinned, bool holdOpen, bool locked, int mode, bool canComeBack) {
    return !pinned && !holdOpen && !locked && mode <= 0 && canComeBack;
}

bool showAtStart(bool pinned, bool trayAvailable, bool relaunched) {
    return pinned || !trayAvailable || relaunched;
}

HideCheck onHideTimer(bool pinned, bool holdOpen, bool pointerInside, bool keyWithSearchText) {
    if (pinned || holdOpen || pointerInside || keyWithSearchText) return HideCheck::Rearm;
    return HideCheck::Hide;
}

KeyAction keyAction(int key, bool ctrl, bool searchEmpty, bool canHide) {
    if (key == Qt::Key_Escape) {
        // With text in the search, Escape only clears it; hiding takes another press. Ctrl makes
        // no difference here.
        if (!searchEmpty) return {KeyAction::ClearSearch};
        return {canHide ? KeyAction::Hide : KeyAction::None};
    }
    if (!ctrl) return {};
    switch (key) {
    case Qt::Key_F:
        return {KeyAction::FocusSearch};
    case Qt::Key_R:
        return {KeyAction::Refresh};
    case Qt::Key_Comma:
        return {KeyAction::Settings};
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Ctrl+1 gives index 0 and Ctrl+0 gives -1; tabAt decides which indexes name a tab.
        if (const std::optional<Tab> tab = tabAt(key - Qt::Key_1))
            return {KeyAction::SwitchTab, *tab};
    }
    return {};
}

Background backgroundFor(qint64 material, double o) {
    if (material == 2) return {true, 1, o};
    // The backdrop itself fades here, down to 0.3 at least: opacity 0.21 gives 0.6.
    if (o < 0.35) return {false, std::max(0.3, o / 0.35), 0};
    const double f = material == 0 ? 0.85 : 1.0;
    // The tint starts from 0, so both ranges meet at 0.35; opacity 1 gives 0.85 for material 0.
    return {false, 1, (o - 0.35) / 0.65 * f};
}

Level levelFor(qint64 windowLevel) {
    if (windowLevel == 1) return Level::Floating;
    if (windowLevel == 2) return Level::Desktop;
    return Level::Normal;
}

SysColor statusTintFor(const std::optional<QJsonObject>& account) {
    if (!account) return SysColor::SecondaryLabel;
    const QJsonValue status = account->value(u"status"_s);
    if (!status.isObject()) return SysColor::SecondaryLabel;
    const QJsonValue ind = status.toObject().value(u"indicator"_s);
    if (!ind.isString() || ind.toString() == u"none"_s) return SysColor::SecondaryLabel;
    if (ind.toString() == u"minor"_s) return SysColor::Orange;
    // An indicator string not handled above, even an unknown one, ends up red.
    return SysColor::Red;
}

} // namespace quill
