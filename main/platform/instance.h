#pragma once

#include <QString>
#include <chrono>
#include <optional>

// One running copy per runtime folder: each copy holds an flock(2) on the
// lock file for its life, and the newest start asks the holder to end,
// but only when that process is this same program under our user.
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

// $XDG_RUNTIME_DIR (or the config folder) / team.trondel.quillmere.pid;
// only the environment is read.
QString lockPath();

struct TakeOver {
    std::optional<qint64> asked; // the holder sent SIGTERM
    bool held = false;           // the lock is ours
};

// Takes the lock at `path`, replacing whatever not a file of ours stands
// there. A free lock ends nobody, whatever process the file names. A held
// one: its holder, when an older copy of us, is asked to end and waited for
// up to `bound`; past that, or at once for a holder that is no copy of us,
// a line on stderr, and the lock is taken once let go (tried every second
// while an event loop runs). Either way this copy
// goes on. The lock lasts till the process ends; a later call lets go of
// the lock an earlier one took.
TakeOver takeOver(const QString& path, std::chrono::milliseconds bound = std::chrono::seconds(5));

} // namespace quill::platform
