#pragma once

#include <QString>
#include <chrono>

// One running copy per runtime folder. The copy that holds an flock(2) on
// the lock file listens on a local socket beside it, open to our user
// alone; a new start that finds the lock held asks the holder through that
// socket to end, and waits on the lock itself. The newest start wins: each
// request says when its copy started, and a holder that started later
// answers so instead of ending, and the asker ends.
namespace quill::platform {

// $XDG_RUNTIME_DIR / team.trondel.quillmere.pid; the config folder when
// there is no runtime folder we may write to.
QString lockPath();
// Where the holder of that lock listens: the same name, ending ".sock".
QString socketPath(const QString& lockPath);

// A clock every process of the machine shares: which start came last.
using StartTime = std::chrono::steady_clock::time_point;

struct TakeOver {
    bool asked = false;      // the holder said it ends
    bool held = false;       // the lock is ours
    bool superseded = false; // a copy started after us holds it: end here
};

// Takes the lock at `path` (replacing whatever not a file of ours stands
// there) and listens beside it, before anything else is read. A held lock:
// its holder is asked to end and the lock waited for, up to `bound`. A
// holder that does not answer on the socket is not this program. Past the
// bound, or once nothing answers, a line on stderr, and this copy goes on
// without the lock: the settings' files are not written (holdWrites) until
// the lock is ours, tried every second while an event loop runs, the
// holder asked again whenever it changed. A copy started after us that
// holds it ends this one instead. A later call lets go of the lock an
// earlier one took.
TakeOver takeOver(const QString& path, std::chrono::milliseconds bound = std::chrono::seconds(5),
                  StartTime started = std::chrono::steady_clock::now());

// On the way out: a copy that went on without the lock takes it if it is
// free by now, so what it owes can be written; else it says which files
// will not be.
void settleLock();

} // namespace quill::platform
