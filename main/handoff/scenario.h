#pragma once

#include "handoff/target.h"

#include <QList>

// What an agent can be asked to do with an item, and how a target reads.
namespace quill {

// Never empty; the first is the CI fix when the item shows a failing check,
// else the first request of its kind, else "하던 일에 이어서".
QList<Scenario> scenarios(const Item& item);

// The first row of each title, in order.
QList<Scenario> uniqueTitles(const QList<Scenario>& rows);

// The branch a push or branch item names; empty for other kinds.
QString scenarioBranch(const Item& item);
bool showsCIFailure(const Item& item);

// One line: name, CLI and state, or what opening it will do. Korean.
QString targetLabel(const HandoffTarget& target, const QList<HarnessDef>& harnesses);

} // namespace quill
