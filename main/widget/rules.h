#pragma once

#include "foundation/colors.h"
#include "foundation/tab.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// Decisions of the window shell as plain functions, so they are tested
// without a display.
namespace quill {

// Whether the 30 s auto-hide may be armed at all. A window that nothing could
// bring back (the primary without a tray) never hides by itself.
bool mayArmHide(bool pinned, bool holdOpen, bool locked, int mode, bool canComeBack);

// Whether the primary shows its panel when it starts: pinned, without a
// tray (nothing else could bring it up), or started by a language switch
// (the settings it came from were on screen).
bool showAtStart(bool pinned, bool trayAvailable, bool relaunched);

// When the hide timer fires: hide now, or check again in 30 s.
enum class HideCheck { Hide, Rearm };
HideCheck onHideTimer(bool pinned, bool holdOpen, bool pointerInside, bool keyWithSearchText);

struct KeyAction {
    enum Kind { None, Hide, ClearSearch, FocusSearch, Refresh, Settings, SwitchTab } kind = None;
    Tab tab = Tab::Inbox;
    bool operator==(const KeyAction&) const = default;
};
// `key` is a Qt::Key; `ctrl` stands for the command modifier. `canHide`:
// something could bring the window back (for the primary, the tray).
KeyAction keyAction(int key, bool ctrl, bool searchEmpty, bool canHide);

// The panel background for a material and an opacity.
struct Background {
    bool backdropHidden = false;
    double backdropAlpha = 1;
    double tintAlpha = 0; // window background colour at this alpha; 0 = clear
    bool operator==(const Background&) const = default;
};
Background backgroundFor(qint64 material, double opacity);

enum class Level { Normal, Floating, Desktop };
Level levelFor(qint64 windowLevel);

SysColor statusTintFor(const std::optional<QJsonObject>& account);

} // namespace quill
