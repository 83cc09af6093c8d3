#pragma once

#include "kit/menu.h"

#include <functional>

namespace quill {

// What the shape menu shows checked and enabled.
struct ShapeMenuState {
    int mode = 0;
    bool pinned = false;
    bool locked = false;
    int anchor = 0;
    // Some sections of the feed are folded.
    bool folded = false;
};

// What the window does for each entry.
struct ShapeMenuActions {
    std::function<void(int mode)> setShape;
    std::function<void()> toggleLock;
    std::function<void(int anchor)> setAnchor;
    std::function<void()> togglePin;
    std::function<void()> refresh;
    std::function<void()> readAll;
    std::function<void()> showEnv;
    std::function<void()> showSettings;
    std::function<void()> showOnboarding;
    std::function<void()> unfoldAll;
};

// The menu of the header's shape button and of a right click on the header.
// The entries that open a dialog expand the window first.
Menu shapeMenu(const ShapeMenuState& state, const ShapeMenuActions& act);

} // namespace quill
