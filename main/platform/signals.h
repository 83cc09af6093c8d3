#pragma once

// SIGTERM (what a session sends at logout), SIGINT (Ctrl+C in a terminal)
// and SIGHUP (the terminal closed) end the program as the end of its event
// loop does, so that what runs at quit runs: the handler only writes to a
// pipe, and the application's thread reads it and leaves the loop with
// status 0. A signal ignored when the program starts (nohup) stays ignored.
namespace quill::platform {

// Once, after the application object exists.
void quitOnSignals();

} // namespace quill::platform
