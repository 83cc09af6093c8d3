#pragma once

#include <QString>
#include <optional>

// One running copy: the newest start ends an older one recorded in a lock
// file, but only when that process is this same program under our user.
namespace quill::platform {

struct ProcessFacts {
    qint64 pid = 0;
    QString exe; // resolved /proc/PID/exe, empty when unreadable
    qint64 uid = -1;
};

// Pure decision: may the recorded process be terminated?
bool isOlderInstance(const ProcessFacts& recorded, const ProcessFacts& self);

ProcessFacts factsOf(qint64 pid);
ProcessFacts selfFacts();

// $XDG_RUNTIME_DIR (or the config folder) / team.trondel.quillmere.pid
QString lockPath();

// Ends the instance recorded at `path` when it is an older copy of us, then
// records this process. Returns the pid that was sent SIGTERM, if any.
std::optional<qint64> takeOver(const QString& path);

} // namespace quill::platform
