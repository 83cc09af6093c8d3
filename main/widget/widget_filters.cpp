/*
 * Connects the filter, sort and project pickers to the stored state of each tab. state() and
 * setState() read and write that state, the menus are built from it, and updatePickers() shows it
 * on the buttons. Changing the project or resetting the filters renders first and then fits the
 * frame.
 */
#include "feed/rows.h"
#include "foundation/defaults.h"
#include "foundation/text.h"
#include "kit/controls.h"
#include "projects/pickers.h"
#include "projects/projectmenu.h"
#include "projects/stats.h"
#include "projects/tabstate.h"
#include "widget/widget.h"

using namespace Qt::StringLiterals;

namespace quill {

// Names go through windowKey here, in setState and in resetFilters alike; all three must agree or
// a state written would not be found again.
TabState Widget::state(Tab tab) const {
    return readTabState(tab, [this](const QString& name) { return windowKey(name); });
}

void Widget::setState(const TabState& s, Tab tab) {
    writeTabState(s, tab, [this](const QString& name) { return windowKey(name); });
}

void Widget::selectProject(const Opt<QString>& project) {
    setProject(fixedProject, project);
    render(false);
    // A pinned window keeps its frame here; only a free one is fitted to the new content.
    if (!pinned()) fitToTarget();
}

Opt<Menu> Widget::projectMenu() {
    return quill::projectMenu(projectStats(snapshots(), QDateTime::currentDateTimeUtc()),
                              projectScope(), this);
}

Opt<Menu> Widget::filterMenu() {
    const Tab tab = currentTab();
    // Counted over the tab's unfiltered rows; nothing on them is clicked,
    // so they are built without a host.
    OtherRows others;
    // The row builders must be filled in before rows() is called with them.
    fillLocalRows(others);
    fillProjectRows(others);
    const FeedView view{&snapshots(), me()};
    const FilterCounts counts =
        filterCounts(tab, quill::rows(tab, view, nullptr, others), project());
    return quill::filterMenu(tab, state(tab), counts, this);
}

Opt<Menu> Widget::sortMenu() {
    const Tab tab = currentTab();
    return quill::sortMenu(tab, state(tab), this);
}

void Widget::updatePickers(Tab tab) {
    const PickerLooks looks = pickerLooks(tab, state(tab), project(), me());
    // Each button is paired with its own look, so a new picker needs an entry here.
    const std::pair<PickerButton*, const PickerLook*> pickers[] = {
        {projectBtn_, &looks.project}, {filterBtn_, &looks.filter}, {sortBtn_, &looks.sort}};
    for (const auto& [button, look] : pickers) {
        button->setTitle(look->title);
        button->setDot(look->dot ? Opt<Tint>(Tint(*look->dot)) : std::nullopt);
        button->setActive(look->active);
    }
}

bool Widget::isFiltered(Tab tab) const {
    return quill::isFiltered(tab, state(tab), search_->stringValue(), fixedProject,
                             storedProject());
}

void Widget::resetFilters() {
    quill::resetFilters(
        currentTab(), [this](const QString& name) { return windowKey(name); }, fixedProject);
    // The search text lives in the field and not in the tab's stored state, so it is cleared
    // separately.
    search_->setStringValue(QString());
    render(false);
    if (!pinned()) fitToTarget();
}

} // namespace quill
