#pragma once

#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/windowhost.h"

#include <QObject>
#include <QString>

namespace quill {

// What the Team tab's tiles and the work card ask of their window. Closures
// hold it weakly (HostRef) and do nothing once it is gone.
class TeamGridHost : public virtual WindowHost {
public:
    // The signed-in login as it is now.
    virtual QString me() const = 0;
    virtual void showProfile(const QString& login) = 0;
    virtual void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void showAgent(const AgentInfo& agent) = 0;
    // A member tile's context menu.
    virtual Menu memberMenu(const QString& login) = 0;
};

} // namespace quill
