#pragma once

#include <functional>

class QThreadPool;

// Every thread pool that runs the program's own work, known in one place,
// so that each way out stops them all and waits for them before the
// statics their work uses (the fonts, the font database) are destroyed: the
// event loop's end, which a signal becomes, the display lost (heard before
// Qt's X11 plugin calls exit()), and any other exit() as a last resort.
// The window's thread only.
namespace quill::workers {

// Registers a pool with what tells its work to stop early (nothing: its
// work runs to its end). Forgotten when the pool is destroyed.
void add(QThreadPool* pool, std::function<void()> cancel = {});
// The application's shared pool, registered.
QThreadPool* shared();
// Tells the work of every pool to stop, drops what is queued and waits for
// what runs. Work started afterwards still runs; what was cancelled stays so.
void stopAll();
// From now on stopAll() also runs at exit(), ahead of the statics made so
// far: exit() destroys them in the reverse order of their making, and a
// handler registered after one runs before it. The handler is registered
// again with every pool registered later, so that it also comes after what
// was made before that pool's first work (the fonts for the rows' first
// measuring).
void stopAllAtExit();

} // namespace quill::workers
