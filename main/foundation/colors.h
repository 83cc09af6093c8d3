#pragma once

// Colours are named, not resolved: the kit turns a name into a light or dark
// value under the panel's appearance, so this layer stays free of the GUI.
namespace quill {

enum class SysColor {
    Blue,
    Purple,
    Pink,
    Orange,
    Teal,
    Indigo,
    Green,
    Brown,
    Red,
    Cyan,
    Gray,
    Yellow,
    Label,
    SecondaryLabel,
    TertiaryLabel,
    Separator,
    WindowBackground,
    ControlBackground,
    Accent, // the platform's control accent colour
};

} // namespace quill
