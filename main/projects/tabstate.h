#pragma once

#include "foundation/records.h"
#include "foundation/tab.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// The filter state of each tab of a window, the tables of what each tab can
// filter and sort by, and the window's project scope.
namespace quill {

// The filter state of one tab, kept per window.
struct TabState {
    QMap<QString, QString> facets;
    Opt<QString> flag;
    qint64 sort = 0;

    bool operator==(const TabState&) const = default;
};

// A quick-filter flag (id) or a facet (key) with its Korean menu label.
struct FilterDef {
    QString id;
    QString label;

    bool operator==(const FilterDef&) const = default;
};

// Each tab's filter choices; the agents and projects tabs have their own
// sort lists, the others share one.
const QList<FilterDef>& flagDefs(Tab tab);
const QList<FilterDef>& facetDefs(Tab tab);
const QStringList& sortDefs(Tab tab);
// The label of a flag id of the tab, when the table lists it.
Opt<QString> flagLabel(Tab tab, const QString& id);

// The inbox starts filtered to what is addressed to the user.
TabState defaultState(Tab tab);
// Whether the flag is the tab's default one ("mine" on the inbox, none elsewhere).
bool flagIsDefault(Tab tab, const Opt<QString>& flag);

// Stored form: {"facets": {...}, "flag": "...", "sort": n}, "flag" only when set.
// Anything else (not JSON, a member missing or of the wrong type) is none.
Opt<TabState> decodeTabState(const QByteArray& bytes);
QByteArray encodeTabState(const TabState& state);

// Turns a setting's name into the window's preference key ("p:repo.name"
// in a project window, the name itself in the primary one).
using KeyFn = std::function<QString(const QString&)>;
QString tabStateKey(Tab tab);
// The stored state of the tab, or its default when none is stored or it
// cannot be read.
TabState readTabState(Tab tab, const KeyFn& windowKey);
void writeTabState(const TabState& state, Tab tab, const KeyFn& windowKey);

// The global project selection ("project"), a text or none.
Opt<QString> storedProject();
// A project window's own project wins over the global selection.
Opt<QString> project(const Opt<QString>& fixedProject, const Opt<QString>& stored);
// Stores (or with none removes) the global selection; a project window
// cannot change its project, so there it does nothing.
void setProject(const Opt<QString>& fixedProject, const Opt<QString>& value);

// Whether the header's reset button shows. A blank search counts, since the
// user typed it; a project window's own project does not, since it cannot
// be reset; the projects tab ignores the selection.
bool isFiltered(Tab tab, const TabState& state, const QString& search,
                const Opt<QString>& fixedProject, const Opt<QString>& stored);
// The tab's state after a reset: its default flag, no facet, the sort kept.
TabState resetState(Tab tab, const TabState& current);
// Stores the reset state and, outside a project window, clears the global
// selection. The caller empties the search box and redraws.
void resetFilters(Tab tab, const KeyFn& windowKey, const Opt<QString>& fixedProject);

} // namespace quill
