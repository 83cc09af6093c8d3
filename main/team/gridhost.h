#pragma once

#include "foundation/records.h"
#include "kit/menu.h"

#include <QObject>
#include <QString>

namespace quill {

// What the Team tab's tiles and the work card ask of their window. Closures
// hold it weakly through hostObject() and do nothing once it is gone.
class TeamGridHost {
public:
    virtual ~TeamGridHost() = default;
    // Lifetime guard, the same signature as SheetHost's.
    virtual QObject* hostObject() = 0;
    // The signed-in login as it is now.
    virtual QString me() const = 0;
    // The window's scope: its own project, else the global selection.
    virtual Opt<QString> project() const = 0;
    virtual void showProfile(const QString& login) = 0;
    virtual void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void showAgent(const AgentInfo& agent) = 0;
    // A member tile's context menu.
    virtual Menu memberMenu(const QString& login) = 0;
};

} // namespace quill
