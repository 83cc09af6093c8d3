/*
 * Checks the widget's decision functions by calling them with plain values and comparing the
 * answers, with no window, timer or application set up. Most tests walk a local table whose rows
 * hold the inputs followed by the expected result, so a new rule is covered by adding a row. The
 * groups cover auto-hiding, keyboard shortcuts, and the look derived from stored numbers and
 * status JSON.
 */
#include "widget/rules.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The first row is the one combination that arms hiding. Each later row changes a single input
// from it, so a failing row points at the condition that was lost; modes 1 and 2 both refuse.
TEST(AutoHide, WhenItMayBeArmed) {
    struct Case {
        bool pinned, holdOpen, locked;
        int mode;
        bool tray, arm;
    } cases[] = {
        {false, false, false, 0, true, true},   {true, false, false, 0, true, false},
        {false, true, false, 0, true, false},   {false, false, true, 0, true, false},
        {false, false, false, 1, true, false},  {false, false, false, 2, true, false},
        {false, false, false, 0, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayArmHide(c.pinned, c.holdOpen, c.locked, c.mode, c.tray), c.arm)
            << c.pinned << c.holdOpen << c.locked << c.mode << c.tray;
}

// The window stays hidden in one case: a tray exists, the window is not pinned and this is no
// relaunch. Without a tray it must show.
TEST(AutoHide, ShownAtStart) {
    struct Case {
        bool pinned, tray, relaunched, shown;
    } cases[] = {
        {false, true, false, false}, {true, true, false, true}, {false, false, false, true},
        {false, true, true, true},   {true, false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showAtStart(c.pinned, c.tray, c.relaunched), c.shown)
            << c.pinned << c.tray << c.relaunched;
}

// Any one of the four conditions turns Hide into Rearm, so a blocked hide is put off and not
// dropped.
TEST(AutoHide, WhenTheTimerFires) {
    struct Case {
        bool pinned, holdOpen, inside, typing;
        HideCheck want;
    } cases[] = {
        {false, false, false, false, HideCheck::Hide},
        {true, false, false, false, HideCheck::Rearm},
        {false, true, false, false, HideCheck::Rearm},
        {false, false, true, false, HideCheck::Rearm},
        {false, false, false, true, HideCheck::Rearm},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onHideTimer(c.pinned, c.holdOpen, c.inside, c.typing), c.want);
}

// Escape clears a non-empty search before it may hide. The other keys need Ctrl, and digits map to
// tabs from 1 to 6; 7 and 0 fall outside and yield the empty action.
TEST(Keys, Shortcuts) {
    struct Case {
        int key;
        bool ctrl, searchEmpty, canHide;
        KeyAction want;
    } cases[] = {
        {Qt::Key_Escape, false, true, true, {KeyAction::Hide}},
        {Qt::Key_Escape, false, false, true, {KeyAction::ClearSearch}},
        // Nothing would bring the window back: Escape only clears.
        {Qt::Key_Escape, false, true, false, {}},
        {Qt::Key_Escape, false, false, false, {KeyAction::ClearSearch}},
        {Qt::Key_F, true, true, true, {KeyAction::FocusSearch}},
        {Qt::Key_R, true, true, true, {KeyAction::Refresh}},
        {Qt::Key_Comma, true, true, true, {KeyAction::Settings}},
        {Qt::Key_1, true, true, true, {KeyAction::SwitchTab, Tab::Inbox}},
        {Qt::Key_6, true, true, true, {KeyAction::SwitchTab, Tab::Projects}},
        {Qt::Key_7, true, true, true, {}},
        {Qt::Key_0, true, true, true, {}},
        {Qt::Key_X, true, true, true, {}},
        {Qt::Key_F, false, true, true, {}},
        {Qt::Key_1, false, true, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyAction(c.key, c.ctrl, c.searchEmpty, c.canHide), c.want)
            << c.key << " " << c.ctrl << " " << c.canHide;
}

// For material 1, opacity up to 0.35 fades the backdrop with no tint: 0.2 gives 0.2 / 0.35, about
// 0.571, while 0.0 still gives 0.3. At 1.0 the backdrop is full and the tint is 1.0. Material 2
// hides the backdrop and takes the opacity, 0.6, as its tint.
TEST(Look, Background) {
    struct Case {
        qint64 material;
        double opacity;
        Background want;
    } cases[] = {
        {1, 0.2, {false, 0.2 / 0.35, 0}}, {1, 0.35, {false, 1, 0}}, {0, 1.0, {false, 1, 0.85}},
        {1, 1.0, {false, 1, 1.0}},        {2, 0.6, {true, 1, 0.6}}, {1, 0.0, {false, 0.3, 0}},
    };
    for (const auto& c : cases) {
        const Background b = backgroundFor(c.material, c.opacity);
        EXPECT_EQ(b.backdropHidden, c.want.backdropHidden);
        EXPECT_NEAR(b.backdropAlpha, c.want.backdropAlpha, 1e-9) << c.material << " " << c.opacity;
        EXPECT_NEAR(b.tintAlpha, c.want.tintAlpha, 1e-9) << c.material << " " << c.opacity;
    }
}

TEST(Look, LevelsAndStatusTint) {
    EXPECT_EQ(levelFor(1), Level::Floating);
    EXPECT_EQ(levelFor(2), Level::Desktop);
    EXPECT_EQ(levelFor(0), Level::Normal);
    EXPECT_EQ(levelFor(7), Level::Normal);

    // Text that fails to parse becomes an empty object here, so a typo in a literal would silently
    // test the same case as {}.
    auto obj = [](const char* json) {
        return std::optional(QJsonDocument::fromJson(json).object());
    };
    EXPECT_EQ(statusTintFor(std::nullopt), SysColor::SecondaryLabel);
    EXPECT_EQ(statusTintFor(obj(R"({})")), SysColor::SecondaryLabel);
    // A status of the wrong JSON type, here a string and below a numeric indicator, must fall back
    // to the neutral colour.
    EXPECT_EQ(statusTintFor(obj(R"({"status": "minor"})")), SysColor::SecondaryLabel);
    EXPECT_EQ(statusTintFor(obj(R"({"status": {"indicator": "none"}})")), SysColor::SecondaryLabel);
    EXPECT_EQ(statusTintFor(obj(R"({"status": {"indicator": "minor"}})")), SysColor::Orange);
    EXPECT_EQ(statusTintFor(obj(R"({"status": {"indicator": "major"}})")), SysColor::Red);
    EXPECT_EQ(statusTintFor(obj(R"({"status": {"indicator": 3}})")), SysColor::SecondaryLabel);
}

} // namespace
} // namespace quill
