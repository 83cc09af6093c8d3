#pragma once

#include "handoff/localmenus.h"
#include "kit/row.h"

// The agents tab: one card per agent session of the agent scanner.
namespace quill {

// The sort weight: thousands of tokens of the last 7 days, truncated; a
// count that is not a finite number weighs nothing, a huge one saturates.
qint64 agentWeight(const Opt<double>& week);

// The card of one agent: harness badge, state, tokens and work counts; a
// click shows its details, and the pill hands it work while its session
// runs, or resumes it once it has ended.
RowRef agentRow(const AgentInfo& agent, const LocalView& view, LocalHost* host);

} // namespace quill
