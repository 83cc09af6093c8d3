/*
 * Both members gather this window's inputs and delegate to free functions of the same name,
 * passing the window along.
 */
#include "feed/document.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/style.h"
#include "projects/tabstate.h"
#include "team/membermenu.h"
#include "widget/chartviews.h"
#include "widget/widget.h"

namespace quill {

QList<PanelSource> Widget::topPanels(Tab tab) {
    // Read once so charts and grid share the same instant, in UTC.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Opt<QString> scope = quill::project(fixedProject, storedProject());
    ChartInput charts;
    charts.project = scope;
    charts.me = meLogin();
    charts.now = now;
    charts.english = I18n::en();
    charts.showCharts = Prefs::showCharts();
    GridInput grid;
    grid.project = scope;
    grid.me = meLogin();
    grid.now = now;
    grid.accent = accentColor();
    return quill::topPanels(tab, snapshots(), charts, grid, this);
}

Menu Widget::memberMenu(const QString& login) {
    // The qualifier is required: unqualified, the name finds this one-argument member, and the
    // call would not compile.
    return quill::memberMenu(login, this);
}

} // namespace quill
