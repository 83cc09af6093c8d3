/*
 * Builds the shape menu from a state and a set of callbacks, then inspects its entries as data
 * without opening a popup. One test compares checked and enabled marks with the state; the other
 * runs entries and compares the calls noted by a recorder. Entries are found by their exact Korean
 * titles, so rewording a title means changing it here too.
 */
#include "widget/shapemenu.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Every action records what it was asked to do.
struct ShapeRecorder {
    QStringList calls;
    // The callbacks hold a pointer to this recorder, so it must outlive any menu built from them
    // and must not be moved meanwhile.
    ShapeMenuActions actions() {
        ShapeMenuActions a;
        // The inner lambda copies the text, because the argument is a temporary that is gone by
        // the time the entry runs.
        auto say = [this](const QString& what) { return [this, what] { calls << what; }; };
        a.setShape = [this](int m) { calls << u"shape "_s + QString::number(m); };
        a.setAnchor = [this](int i) { calls << u"anchor "_s + QString::number(i); };
        a.toggleLock = say(u"lock"_s);
        a.togglePin = say(u"pin"_s);
        a.refresh = say(u"refresh"_s);
        a.readAll = say(u"readAll"_s);
        a.showEnv = say(u"env"_s);
        a.showSettings = say(u"settings"_s);
        a.showOnboarding = say(u"onboarding"_s);
        a.unfoldAll = say(u"unfold"_s);
        return a;
    }
};

// Searches the top level only and returns the first match, or null. The pointer leads into the
// given menu, so it is valid only while that menu lives unchanged.
const MenuEntry* shapeEntry(const Menu& menu, const QString& title) {
    for (const MenuEntry& e : menu)
        if (e.title == title) return &e;
    return nullptr;
}

TEST(ShapeMenu, ChecksTheShapeAndTheCornerAndLocksOnlyUnpinned) {
    const struct {
        const char* name;
        ShapeMenuState state;
        QString checkedShape;
        bool lockEnabled;
        QString checkedCorner;
    } cases[] = {
        {"panel, loose", {0, false, false, 0, false}, u"펼치기"_s, true, u"붙이지 않음"_s},
        {"bar, top right", {1, false, true, 2, false}, u"막대로 접기"_s, true, u"오른쪽 위"_s},
        // A pinned window's corner is the pinned column's, not the anchor.
        {"icon, pinned", {2, true, false, 3, false}, u"아이콘만 남기기"_s, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeRecorder r;
        const Menu menu = shapeMenu(c.state, r.actions());
        for (const QString& shape : {u"펼치기"_s, u"막대로 접기"_s, u"아이콘만 남기기"_s})
            EXPECT_EQ(shapeEntry(menu, shape)->checked, shape == c.checkedShape)
                << qPrintable(shape);
        const MenuEntry* lock = shapeEntry(menu, u"이 자리에 고정"_s);
        EXPECT_EQ(lock->enabled, c.lockEnabled);
        EXPECT_EQ(lock->checked, c.state.locked);
        const MenuEntry* corners = shapeEntry(menu, u"모서리에 붙이기"_s);
        ASSERT_NE(corners, nullptr);
        for (const MenuEntry& e : corners->submenu) {
            if (e.separator) continue;
            EXPECT_EQ(e.checked, e.title == c.checkedCorner) << qPrintable(e.title);
        }
        // The pin entry changes its title with the state, so it is looked up under the title that
        // fits this case.
        EXPECT_NE(shapeEntry(menu, c.state.pinned ? u"옆 고정 해제"_s : u"화면 옆에 길게 고정"_s),
                  nullptr);
        EXPECT_EQ(shapeEntry(menu, u"접은 구역 모두 펼치기"_s), nullptr) << "nothing folded";
    }
}

TEST(ShapeMenu, EachEntryDoesItsActionAndDialogsExpandFirst) {
    ShapeRecorder r;
    // Starts folded to a bar, so that "shape 0" before a dialog is a real change, and with the
    // last flag set, so that the unfold entry exists.
    const Menu menu = shapeMenu({1, false, false, 0, true}, r.actions());
    const struct {
        QString title;
        QStringList calls;
    } cases[] = {
        {u"막대로 접기"_s, {u"shape 1"_s}},
        {u"이 자리에 고정"_s, {u"lock"_s}},
        {u"화면 옆에 길게 고정"_s, {u"pin"_s}},
        {u"새로 고침"_s, {u"refresh"_s}},
        {u"알림 모두 읽음"_s, {u"readAll"_s}},
        {u"에이전트 환경"_s, {u"shape 0"_s, u"env"_s}},
        {u"설정…  Ctrl+,"_s, {u"shape 0"_s, u"settings"_s}},
        {u"처음 설정 다시 보기"_s, {u"shape 0"_s, u"onboarding"_s}},
        {u"접은 구역 모두 펼치기"_s, {u"unfold"_s}},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all rows; clearing it keeps one entry's calls out of the next
        // comparison. Comparing whole lists also checks the order, such as "shape 0" before "env".
        r.calls.clear();
        const MenuEntry* e = shapeEntry(menu, c.title);
        ASSERT_NE(e, nullptr) << qPrintable(c.title);
        e->action();
        EXPECT_EQ(r.calls, c.calls) << qPrintable(c.title);
    }
    r.calls.clear();
    // Position and anchor number differ: index 3 of the submenu must set anchor 4. Separators sit
    // in the same list and count as positions, so reordering the submenu affects this line.
    shapeEntry(menu, u"모서리에 붙이기"_s)->submenu.at(3).action();
    EXPECT_EQ(r.calls, QStringList{u"anchor 4"_s});
}

} // namespace
} // namespace quill
