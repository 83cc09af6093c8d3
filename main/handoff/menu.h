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

} // namespace quill
