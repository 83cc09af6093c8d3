#pragma once

#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/windowhost.h"
#include "projects/tabstate.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

namespace quill {

// What the pickers, the project menu and the projects tab ask of their
// window. Callbacks hold the host weakly (HostRef) and do nothing once it is
// gone.
class ProjectsHost : public virtual WindowHost {
public:
    // The tab's stored filter state; storing it does not redraw.
    virtual TabState state(Tab tab) const = 0;
    virtual void setState(const TabState& state, Tab tab) = 0;

    // Changes the selection (a project window keeps its own), redraws and
    // re-fits an unpinned window.
    virtual void selectProject(const Opt<QString>& project) = 0;
    // Pins or unpins, redraws the visible windows and says so in the footer.
    virtual void togglePinProject(const QString& key) = 0;
    virtual void switchTab(Tab tab) = 0;
    // Shows the project's own window, creating it pinned and remembered.
    virtual void openProjectWindow(const QString& project) = 0;

    virtual void showOpenThreads(const QString& repo) = 0;
    virtual void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    // Only ever called with an existing folder.
    virtual void openFolder(const QString& dir) = 0;
    // The hand-off menu for a payload: a new session, or a running one.
    virtual Menu sessionMenu(const Opt<QString>& dir, const QString& project,
                             const QJsonObject& payload, const QString& heading,
                             std::function<void()> done) = 0;
};

} // namespace quill
