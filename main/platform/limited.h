#pragma once

#include "foundation/process.h"

#include <QString>
#include <QStringList>
#include <functional>

// Children run with a time limit (the hand-off scripts), each in a process
// group of its own so that what it starts ends with it: at the limit, and
// when the program ends first.
namespace quill::platform {

// The child runs in a process group of its own. Once `limitMs` have
// passed, the whole group is ended: SIGTERM, then SIGKILL after
// groupGraceMs to what is left. `done` runs on the main thread when the
// child ended, whatever its status. False, and no call of done, when it
// could not start.
inline constexpr int groupGraceMs = 2000;
bool runLimited(const QString& exe, const QStringList& args, int limitMs,
                std::function<void(const RunResult&)> done);
// Every way out of the program: asks the group of each limited child still
// running to end (SIGTERM). A child that ended by itself is left with what
// it started.
void endLimitedChildren();
// Just before the program's own exit: kills what is left of those groups,
// and of the ones at the limit still in their grace. A group's id is used
// only while its leader is not yet reaped; after that, only the processes
// that were in it when it was asked to end are killed, never a group that
// took its number since.
void killLimitedChildren();

} // namespace quill::platform
