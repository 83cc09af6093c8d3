/*
 * Maps system colours to a light and a dark value and keeps one process-wide appearance flag. The
 * two halves are not joined here: systemColor picks by its dark argument and never reads the flag,
 * so a caller passes darkAppearance() to follow it. Setting the flag repaints nothing by itself.
 */
#include "appearance.h"

namespace quill::platform {

namespace {
bool g_dark = false;

struct Pair {
    QColor light, dark;
};

// Alpha is a fraction from 0 to 1 and defaults to opaque: the 0.85 of Label comes to about 217 of
// 255. Text and separator entries carry it so that the background shows through.
QColor rgba(int r, int g, int b, double a = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(float(a));
    return c;
}
} // namespace

QColor systemColor(SysColor c, bool dark) {
    auto pick = [dark](Pair p) { return dark ? p.dark : p.light; };
    switch (c) {
    case SysColor::Blue:
        return pick({rgba(0, 122, 255), rgba(10, 132, 255)});
    case SysColor::Purple:
        return pick({rgba(175, 82, 222), rgba(191, 90, 242)});
    case SysColor::Pink:
        return pick({rgba(255, 45, 85), rgba(255, 55, 95)});
    case SysColor::Orange:
        return pick({rgba(255, 149, 0), rgba(255, 159, 10)});
    case SysColor::Teal:
        return pick({rgba(48, 176, 199), rgba(64, 200, 224)});
    case SysColor::Indigo:
        return pick({rgba(88, 86, 214), rgba(94, 92, 230)});
    case SysColor::Green:
        return pick({rgba(40, 180, 80), rgba(48, 209, 88)});
    case SysColor::Brown:
        return pick({rgba(162, 132, 94), rgba(172, 142, 104)});
    case SysColor::Red:
        return pick({rgba(255, 59, 48), rgba(255, 69, 58)});
    case SysColor::Cyan:
        return pick({rgba(50, 173, 230), rgba(100, 210, 255)});
    case SysColor::Gray:
        return pick({rgba(142, 142, 147), rgba(152, 152, 157)});
    case SysColor::Yellow:
        return pick({rgba(255, 204, 0), rgba(255, 214, 10)});
    case SysColor::Label:
        return pick({rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 0.85)});
    case SysColor::SecondaryLabel:
        return pick({rgba(0, 0, 0, 0.5), rgba(255, 255, 255, 0.55)});
    case SysColor::TertiaryLabel:
        return pick({rgba(0, 0, 0, 0.26), rgba(255, 255, 255, 0.25)});
    case SysColor::Separator:
        return pick({rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.1)});
    case SysColor::WindowBackground:
        return pick({rgba(236, 236, 236), rgba(50, 50, 50)});
    case SysColor::ControlBackground:
        return pick({rgba(255, 255, 255), rgba(30, 30, 30)});
    case SysColor::Accent:
        return pick({rgba(0, 122, 255), rgba(10, 132, 255)});
    }
    // Reached only by a value that matches no case, which then gets the same pair as Gray instead
    // of running off the end of the function.
    return pick({rgba(142, 142, 147), rgba(152, 152, 157)});
}

bool darkAppearance() {
    return g_dark;
}
void setDarkAppearance(bool dark) {
    g_dark = dark;
}

} // namespace quill::platform
