#pragma once

#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/windowhost.h"
#include "projects/tabstate.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

namespace quill {

// What the agent, session and commit rows, their menus and the pull-request
// form ask of their window. Method names and signatures are those of the
// other hosts where they mean the same, so one override serves all.
// Closures hold it weakly (HostRef) and do nothing once it is gone.
class LocalHost : public virtual WindowHost {
public:
    // Shows the window when its panel is not visible.
    virtual void ensureShown() = 0;

    // The window's live sessions as they are now.
    virtual QList<Session> liveSessions() const = 0;

    virtual void showAgent(const AgentInfo& agent) = 0;
    // Brings the session's terminal window forward.
    virtual void focusSession(const Session& session) = 0;
    // Opens the task dialog, showing the window first.
    virtual void sendTask(const QJsonObject& payload, const Opt<Session>& session,
                          const QString& heading, const QString& prefill,
                          std::function<void(bool)> done) = 0;
    // Looks up base, branch and commits of the checkout, then opens the
    // pull-request form.
    virtual void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                           const QString& name) = 0;

    // The tab's stored filter state; storing it does not redraw.
    virtual TabState state(Tab tab) const = 0;
    virtual void setState(const TabState& state, Tab tab) = 0;
    virtual void switchTab(Tab tab) = 0;
    // Changes the selection (a project window keeps its own), redraws and
    // re-fits an unpinned window.
    virtual void selectProject(const Opt<QString>& project) = 0;
    // Shows the project's own window, creating it pinned and remembered.
    virtual void openProjectWindow(const QString& project) = 0;

    // Only ever called with an existing folder.
    virtual void openFolder(const QString& dir) = 0;
    // Types a command line into a new terminal window; `opened` runs once
    // one opened, else the footer says none did.
    virtual void runInTerminal(const QString& command, std::function<void()> opened = {}) = 0;
    // Pops a menu up at a point on the screen, as a right click does.
    virtual void popUpAt(const Menu& menu, const QPoint& global) = 0;
};

} // namespace quill
