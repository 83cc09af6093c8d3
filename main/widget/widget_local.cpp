/*
 * Supplies the rows and menus for local agents, sessions and commits, and passes folder, terminal
 * and popup requests on with the widget as host. Rows are made by callbacks that fillLocalRows()
 * installs for the list builder to call.
 */
#include "feed/localrows.h"
#include "feed/prform.h"
#include "feed/rows.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/agentrows.h"
#include "handoff/localmenus.h"
#include "kit/controls.h"
#include "kit/menuview.h"
#include "settings/agentdialogs.h"
#include "widget/widget.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace quill {

// The callbacks hold their own copy of the view but only a plain pointer to the widget, so they
// must not outlive it.
void Widget::fillLocalRows(OtherRows& rows) {
    // One view for the whole render; menus read the sessions again when opened.
    const LocalView view = localView(snapshots(), project(), fixedProject);
    LocalHost* host = this;
    rows.agent = [view, host](const AgentInfo& a) { return agentRow(a, view, host); };
    rows.session = [view, host](const Session& s) { return sessionRow(s, view, host); };
    rows.commit = [view, host](const Commit& c) { return commitRow(c, view, host); };
}

Menu Widget::sessionMenu(const Opt<QString>& dir, const QString& project,
                         const QJsonObject& payload, const QString& heading,
                         std::function<void()> after) {
    // this-> is needed because the parameter named project hides the method.
    const LocalView view = localView(snapshots(), this->project(), fixedProject);
    return quill::sessionMenu(dir, project, payload, heading, std::move(after), view.sessions(),
                              this);
}

void Widget::openFolder(const QString& dir) {
    // The result may come after the widget has closed, hence the guarded pointer. Success is
    // silent; only a failure is shown.
    openLocalFolder(dir, [w = QPointer<Widget>(this), dir](bool opened) {
        if (!opened) flashIn(w.data(), u"폴더를 열지 못함 · "_s + verbatim(tilde(dir)));
    });
}

void Widget::runInTerminal(const QString& command, std::function<void()> opened) {
    typeInTerminal(command, nullptr, this, std::move(opened));
}

void Widget::popUpAt(const Menu& menu, const QPoint& global) {
    popUpMenu(menu, panel_, global);
}

} // namespace quill
