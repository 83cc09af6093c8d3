#pragma once

#include <functional>

// Qt's X11 plugin ends the program with exit(1) once its connection to the
// X server broke, and says so first. exit() destroys the statics in the
// reverse order of their making, also those first used on a worker thread
// after every handler the program registered, while its threads may still
// use them. Heard when Qt says it, on the window's thread, before exit():
// the program stops its threads and writes what it owes there, whatever
// order things were made in.
namespace quill::platform {

// `lost` runs once, on the window's thread, when a message is printed
// while the application's X connection has broken. Once the application
// object exists; nothing without an X connection.
void whenDisplayLost(std::function<void()> lost);

// Whether the application's X connection has broken.
bool displayLost();

} // namespace quill::platform
