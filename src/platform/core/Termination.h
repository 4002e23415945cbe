#pragma once
// Ending the program on SIGTERM/SIGINT (a session logout, `kill`) through
// the normal close path. The embedded database engine takes these signals
// for itself when it loads, unless a handler is in place already (and then
// the program would no longer end on them): set ours before the first
// database is opened.
#include <functional>


namespace trv {

// Runs onTerminate on the GUI thread when SIGTERM or SIGINT arrives.
// Call once, from the GUI thread, after the application object exists.
void setTerminationHandler(std::function<void()> onTerminate);

// The program's end. Once the window has closed nobody is left to take
// what a background task still waits for (an update check, a public-IP
// look-up, a mail), so those waits end at once instead of at their own
// deadline: blocking network calls poll closing() and give up with
// "EAborted". Any thread may ask; beginClosing is for the main block.
void beginClosing();
bool closing();

// The moment the window began to close (the first call counts); the
// program's end is reckoned from it. Window thread.
void closeBegins();
// Milliseconds since closeBegins(), 0 before it.
qint64 msSinceCloseBegan();

// The last step of the main block, after its own saving is done: waits at
// most `ms` for the background tasks of the global thread pool and the
// peers' threads (trv::peerThreads), then ends the process with rc. A task
// still running then is logged and left behind (the process ends without
// it: nothing of the project is in its hands). A watchdog also ends the
// process with rc should the destructors after this (libraries' exit
// handlers) not be done by the end of those `ms` (or within kLeastExitMs,
// when the tasks took them all).
// Returns rc when everything finished in time, for `return` from main.
inline constexpr int kLeastExitMs = 100;
int endWithin(int rc, int ms);

} // namespace trv
