#pragma once

#include "foundation/records.h"
#include "kit/windowhost.h"

#include <QObject>
#include <QString>

namespace quill {

// What the agent, harness and GitHub status dialogs ask of their window;
// once it is gone the dialogs' buttons do nothing to the window.
class AgentsHost : public virtual WindowHost {
public:
    // Brings the window up when its panel is hidden.
    virtual void ensureShown() = 0;
    virtual void focusSession(const Session& session) = 0;
    virtual void assignToSession(const Session& session) = 0;
    virtual void resumeAgent(const AgentInfo& agent) = 0;
};

} // namespace quill
