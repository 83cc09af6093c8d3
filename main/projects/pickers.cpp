/*
 * Builds the filter and sort menus and the titles and highlights of the three pickers.
 * filterCounts tallies the rows in one pass, and filterMenu pairs its flag counts with flagDefs by
 * position, so both calls need the same tab. The state passed to a menu only sets its check marks;
 * the entries act through change, which asks the host for the state again when chosen. pickerLooks
 * condenses the same state into short titles.
 */
#include "pickers.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "projects/host.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

constexpr qsizetype facetValuesShown = 15;

// A menu choice: re-read, change, store, redraw; nothing once the window is gone.
std::function<void()> change(ProjectsHost* host, Tab tab, std::function<void(TabState&)> edit) {
    // The guard is taken while the host is still alive; the raw pointer beside it may be used only
    // after the guard has been tested.
    HostRef guard(host);
    return [guard, host, tab, edit = std::move(edit)] {
        if (!guard) return;
        // Reading the state now, not when the menu was built, keeps changes made to the other
        // fields in between.
        TabState s = host->state(tab);
        edit(s);
        host->setState(s, tab);
        // Needed because setState stores without redrawing.
        host->render(false);
    };
}

QString counted(const QString& label, qint64 n) {
    return label + u"  "_s + QString::number(n);
}

} // namespace

FilterCounts filterCounts(Tab tab, const QList<RowRef>& rows, const Opt<QString>& project) {
    const QList<FilterDef>& flags = flagDefs(tab);
    const QList<FilterDef>& facets = facetDefs(tab);
    const bool scoped = tab != Tab::Projects && project.has_value();

    FilterCounts out;
    out.flags = QList<qint64>(flags.size(), 0);
    // Values in order of first sight, so equal counts keep a stable order.
    QList<QList<ValueCount>> tallies(facets.size());
    // Maps a value to its position in the facet's tally, sparing a scan per row. The positions
    // hold only while tallies grow at the end, so sorting waits until all rows are counted.
    QList<QHash<QString, qsizetype>> index(facets.size());

    for (const RowRef& r : rows) {
        if (scoped && r->project != *project) continue;
        out.all += 1;
        for (qsizetype f = 0; f < flags.size(); ++f)
            if (r->flags.contains(flags[f].id)) out.flags[f] += 1;
        if (r->facets.isEmpty()) continue;
        for (qsizetype f = 0; f < facets.size(); ++f) {
            const auto it = r->facets.constFind(facets[f].id);
            // An empty value is treated like a missing facet and gets no menu entry.
            if (it == r->facets.constEnd() || it->isEmpty()) continue;
            const auto at = index[f].constFind(*it);
            if (at != index[f].constEnd()) {
                tallies[f][*at].count += 1;
            } else {
                // The size before the append is the position the new entry will get: with two
                // values held it stores 2, and the append then fills slot 2. Appending first would
                // store one too many.
                index[f].insert(*it, tallies[f].size());
                tallies[f].append({*it, 1});
            }
        }
    }

    for (qsizetype f = 0; f < facets.size(); ++f) {
        QList<ValueCount>& t = tallies[f];
        if (t.isEmpty()) continue;
        // Counts a 2, b 5, c 2 come out as b, a, c: the stable sort leaves a before c, as first
        // seen.
        std::stable_sort(t.begin(), t.end(), [](const ValueCount& a, const ValueCount& b) {
            return a.count > b.count;
        });
        // Cutting after the sort drops the least frequent values.
        if (t.size() > facetValuesShown) t.resize(facetValuesShown);
        out.facets.append({facets[f], t});
    }
    return out;
}

Menu filterMenu(Tab tab, const TabState& state, const FilterCounts& counts, ProjectsHost* host) {
    Menu m;
    m.append(headerItem(u"보기"_s));
    // Clears the flag only; chosen facets stay, each with an "all" entry of its own further down.
    m.append(menuItem(counted(u"전체"_s, counts.all), std::nullopt, !state.flag, true,
                      change(host, tab, [](TabState& s) { s.flag.reset(); })));
    const QList<FilterDef>& flags = flagDefs(tab);
    for (qsizetype f = 0; f < flags.size(); ++f) {
        const QString id = flags[f].id;
        // value(f) yields 0 instead of failing if counts holds fewer flags than the table.
        m.append(menuItem(counted(flags[f].label, counts.flags.value(f)), std::nullopt,
                          state.flag == id, true,
                          change(host, tab, [id](TabState& s) { s.flag = id; })));
    }
    for (const FacetTally& t : counts.facets) {
        const QString key = t.facet.id;
        m.append(separatorItem());
        m.append(headerItem(t.facet.label));
        m.append(menuItem(u"전체"_s, std::nullopt, !state.facets.contains(key), true,
                          change(host, tab, [key](TabState& s) { s.facets.remove(key); })));
        const auto chosen = state.facets.constFind(key);
        for (const ValueCount& v : t.top) {
            const QString value = v.value;
            m.append(menuItem(
                counted(value, v.count), std::nullopt,
                chosen != state.facets.constEnd() && *chosen == value, true,
                change(host, tab, [key, value](TabState& s) { s.facets.insert(key, value); })));
        }
    }
    return m;
}

Menu sortMenu(Tab tab, const TabState& state, ProjectsHost* host) {
    Menu m;
    const QStringList& labels = sortDefs(tab);
    for (qsizetype i = 0; i < labels.size(); ++i)
        m.append(menuItem(labels[i], std::nullopt, i == state.sort, true,
                          change(host, tab, [i](TabState& s) { s.sort = i; })));
    return m;
}

PickerLooks pickerLooks(Tab tab, const TabState& state, const Opt<QString>& project,
                        const QString& me) {
    PickerLooks out;

    if (project) {
        out.project.title = verbatim(shortRepo(*project, me));
        out.project.dot = projectColor(*project);
    } else {
        out.project.title = u"모든 프로젝트"_s;
    }
    out.project.active = project.has_value() && tab != Tab::Projects;

    const bool flagDefault = flagIsDefault(tab, state.flag);
    // The number of filters in force: one per chosen facet, plus one if the flag differs from the
    // tab's default. A lone facet shows its value and a lone flag its label; a facet together with
    // such a flag shows "필터 2".
    const qsizetype n = state.facets.size() + (flagDefault ? 0 : 1);
    if (state.facets.size() == 1 && flagDefault)
        out.filter.title = state.facets.first();
    else if (state.facets.isEmpty() && state.flag && !flagDefault)
        out.filter.title = flagLabel(tab, *state.flag).value_or(u"필터"_s);
    else if (n == 0)
        out.filter.title = u"필터"_s;
    else
        out.filter.title = u"필터 "_s + QString::number(n);
    out.filter.active = n > 0;

    const QStringList& sorts = sortDefs(tab);
    // Clamped because the stored index may lie outside the list: with three labels, 7 gives the
    // last and -1 the first. The tab needs at least one label for the range to be valid.
    out.sort.title = sorts[std::clamp<qint64>(state.sort, 0, sorts.size() - 1)];
    return out;
}

} // namespace quill
