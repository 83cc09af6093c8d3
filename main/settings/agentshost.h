#pragma once

#include "foundation/records.h"

#include <QObject>
#include <QString>

namespace quill {

// What the agent, harness and GitHub status dialogs ask of their window.
class AgentsHost {
public:
    virtual ~AgentsHost() = default;
    // Lifetime guard, the same as SheetHost's: once it is gone the dialogs'
    // buttons do nothing to the window.
    virtual QObject* hostObject() = 0;
    // Brings the window up when its panel is hidden.
    virtual void ensureShown() = 0;
    // A one-line message in the window's footer.
    virtual void flash(const QString& message) = 0;
    // Starts a collector run of that kind unless one is running.
    virtual void collect(const QString& kind) = 0;
    virtual void focusSession(const Session& session) = 0;
    virtual void assignToSession(const Session& session) = 0;
    virtual void resumeAgent(const AgentInfo& agent) = 0;
    // Types a command line into a new terminal window; false, with a footer
    // message, when no terminal could be started.
    virtual bool runInTerminal(const QString& command) = 0;
};

} // namespace quill
