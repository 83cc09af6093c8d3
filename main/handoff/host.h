#pragma once

#include "handoff/target.h"
#include "kit/windowhost.h"

#include <QJsonObject>
#include <functional>

namespace quill {

// What the hand-off menus, the delivery, the terminal search and the task
// dialog ask of their window. Closures hold it weakly (HostRef).
class HandoffHost : public virtual WindowHost {
public:
    // Shows the window when its panel is not visible.
    virtual void ensureShown() = 0;
    // The window's live sessions as they are now.
    virtual QList<Session> liveSessions() const = 0;
    virtual void markRead(const Item& item) = 0;
    // Writes the payload and runs the hand-off script for the target.
    virtual void handoff(const Item& item, const Scenario& scenario,
                         const HandoffTarget& target) = 0;
    // Opens the task dialog, showing the window first.
    virtual void sendTask(const QJsonObject& payload, const Opt<Session>& session,
                          const QString& heading, const QString& prefill,
                          std::function<void(bool)> done) = 0;
};

} // namespace quill
