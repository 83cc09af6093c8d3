/*
 * Hands this window's own state, meaning its fixed and stored project, its pins and the feed's me,
 * to the shared project functions and shows what they return. The project resolved from the first
 * two goes alike into the scope for rows, the menu items, the summary and the tab counts. Times
 * are taken at the moment of each call.
 */
#include "feed/rows.h"
#include "foundation/defaults.h"
#include "handoff/localmenus.h"
#include "kit/tabbar.h"
#include "platform/desktop.h"
#include "projects/counts.h"
#include "projects/projectmenu.h"
#include "projects/projectrows.h"
#include "projects/stats.h"
#include "widget/chrome.h"
#include "widget/widget.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace quill {

Opt<QString> Widget::project() const {
    return quill::project(fixedProject, storedProject());
}

// Empty both while there is no feed and when the feed holds no me.
QString Widget::me() const {
    const Opt<Feed>& feed = snapshots().feed;
    return feed && feed->me ? *feed->me : QString();
}

ProjectScope Widget::projectScope() const {
    return {project(), fixedProject, pinnedProjects(), me()};
}

void Widget::togglePinProject(const QString& key) {
    const PinChange change = quill::togglePinProject(key, me());
    // A pin can matter to other windows too, so each with a visible panel is drawn again, its
    // scroll kept.
    for (Widget* w : windows().list())
        if (w->panelVisible()) w->render(true);
    flash(change.flash);
}

void Widget::openProjectWindow(const QString& project) {
    openProjectWindow(project, true);
}

void Widget::fillProjectRows(OtherRows& o) {
    // Runs when the rows are asked for, by which time the window may be gone.
    o.projects = [w = QPointer(this)]() -> QList<RowRef> {
        if (!w) return {};
        return projectRows(projectStats(w->snapshots(), QDateTime::currentDateTimeUtc()),
                           w->projectScope(), w.data());
    };
}

void Widget::addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir) {
    quill::addProjectItems(menu, project, dir, {this->project(), fixedProject, me()}, this);
}

QString Widget::summaryText(Tab tab) const {
    return quill::summaryText(tab, snapshots(), project(), QDateTime::currentDateTimeUtc(),
                              store().feedComing());
}

void Widget::updateCounts() {
    const TabCounts c = tabCounts(snapshots(), project());
    tabBar_->counts = c.counts;
    tabBar_->alerts = c.alerts;
    tabBar_->update();
    if (status_) {
        status_->setIcon(bellImage(c.trayTitle.trimmed(), 44, false));
        status_->setTitle(c.trayTitle);
    }
    unreadAll_ = int(c.unreadAll);
    updateBadge();
}

} // namespace quill
