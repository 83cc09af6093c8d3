#pragma once

#include "handoff/host.h"
#include "kit/menu.h"

// The menu of scenarios for an item's best target, the same for every other
// target, and a free instruction.
namespace quill {

// The payload heading of an item: kind, short repository, then its title.
QString itemHeading(const Item& item, const QString& me);

// New-session targets of every installed CLI that the list does not offer
// yet, appended after `others`.
QList<HandoffTarget> otherTargets(const QList<HandoffTarget>& targets, const Item& item,
                                  const HandoffContext& ctx);

// Every action holds the host weakly and does nothing once it is gone.
Menu handoffMenu(const Item& item, const HandoffContext& ctx, HandoffHost* host);

// The item's first scenario, handed to its best target at once.
void handOffFirst(const Item& item, const HandoffContext& ctx, HandoffHost* host);
// The task dialog for the item, on the session working in its folder or
// repository if one does; the item counts as read once the task is sent.
void writeTask(const Item& item, const HandoffContext& ctx, HandoffHost* host);

} // namespace quill
