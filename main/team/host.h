#pragma once

#include "foundation/snapshots.h"
#include "kit/windowhost.h"
#include "projects/tabstate.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

namespace quill {

// What the member menu, the profile and the administration forms ask of
// their window. Closures hold it weakly (HostRef) and do nothing once the
// window is gone.
class TeamHost : public virtual WindowHost {
public:
    // Brings the window up when its panel is hidden.
    virtual void ensureShown() = 0;

    // The window's last decoded state files.
    virtual const Snapshots& snapshots() const = 0;
    // The signed-in login, "" until a feed named it.
    virtual QString me() const = 0;
    // The tab's stored filter state; storing it does not redraw.
    virtual TabState state(Tab tab) const = 0;
    virtual void setState(const TabState& state, Tab tab) = 0;
    // The window's users-API answers by login; an empty object is a failed read.
    virtual QMap<QString, QJsonObject>& profiles() = 0;

    // The profile and the forms, as the window opens them.
    virtual void showProfile(const QString& login) = 0;
    virtual void assignForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void permForm(const QString& login) = 0;
    virtual void branchForm(const QString& login) = 0;
    virtual void removeForm(const QString& login) = 0;
    virtual void cancelInviteForm(const QString& login) = 0;
};

} // namespace quill
