#pragma once

// SIGTERM (what a session sends at logout), SIGINT (Ctrl+C in a terminal)
// and SIGHUP (the terminal closed) end the program as the end of its event
// loop does, so that what runs at quit runs: the handler only writes to a
// pipe, and the application's thread reads it and leaves the loop with
// status 0. A signal ignored when the program starts (nohup) stays ignored.
namespace quill::platform {

// First thing in main, before anything that takes time: a signal that comes
// while the program starts waits in the pipe for the event loop. SIGPIPE is
// ignored from here on: a write to a connection whose other end went (the
// X server's socket) fails, and the code that wrote hears of it, instead of
// the program ending at once. Children get SIGPIPE's default back.
void catchSignals();
// Once the application object exists: a signal caught before or after
// ends its event loop as soon as that runs.
void quitOnSignals();

} // namespace quill::platform
