#pragma once

#include "foundation/colors.h"
#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/row.h"
#include "projects/tabstate.h"

#include <QList>
#include <QString>

// The header's filter and sort menus and what the three pickers show.
namespace quill {

class ProjectsHost;

struct ValueCount {
    QString value;
    qint64 count = 0;
    bool operator==(const ValueCount&) const = default;
};

// One facet's most frequent values over the base rows, at most 15.
struct FacetTally {
    FilterDef facet;
    QList<ValueCount> top;
    bool operator==(const FacetTally&) const = default;
};

// What the filter menu counts. Counts ignore the current choices: they are
// taken over the tab's rows, narrowed only by the project (not on the projects tab).
struct FilterCounts {
    qint64 all = 0;
    // One per entry of flagDefs(tab), in order.
    QList<qint64> flags;
    // Only facets with at least one non-empty value, in table order.
    QList<FacetTally> facets;
    bool operator==(const FilterCounts&) const = default;
};

FilterCounts filterCounts(Tab tab, const QList<RowRef>& rows, const Opt<QString>& project);

// Every choice re-reads the tab's state, changes one field, stores it and
// redraws from the top.
Menu filterMenu(Tab tab, const TabState& state, const FilterCounts& counts, ProjectsHost* host);
Menu sortMenu(Tab tab, const TabState& state, ProjectsHost* host);

struct PickerLook {
    QString title; // Korean; the picker translates it when drawn
    Opt<SysColor> dot;
    bool active = false;
    bool operator==(const PickerLook&) const = default;
};

struct PickerLooks {
    PickerLook project, filter, sort;
    bool operator==(const PickerLooks&) const = default;
};

// `project` is the window's scope; `me` the signed-in login for short names.
PickerLooks pickerLooks(Tab tab, const TabState& state, const Opt<QString>& project,
                        const QString& me);

} // namespace quill
