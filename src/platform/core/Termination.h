#pragma once
// Ending the program on SIGTERM/SIGINT (a session logout, `kill`) through
// the normal close path. The embedded database engine takes these signals
// for itself when it loads, unless a handler is in place already (and then
// the program would no longer end on them): set ours before the first
// database is opened.
#include <QEventLoop>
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

// A blocking call's wait for its peer: turns this thread's events through
// loop until done() holds (Done), the program begins to close (Closing) or,
// with timeoutMs > 0, that many milliseconds have passed (TimedOut); the
// caller then aborts what it waits for. The checks run between the turns,
// not from timer events: once the application object is being destroyed (a
// program's end, which waits for the pool and marks the program closing
// first) Qt hands no event to a pool thread any more, a reply's and a
// timer's included, and loop.exec() would never return. A timer of its own
// wakes the turns every kClosingPollMs, so a closing program is never held
// by a slow or silent peer.
inline constexpr int kClosingPollMs = 50;
enum class WaitEnd { Done, Closing, TimedOut };
WaitEnd waitUnlessClosing(QEventLoop &loop, const std::function<bool()> &done, int timeoutMs = 0,
                          QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents);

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
