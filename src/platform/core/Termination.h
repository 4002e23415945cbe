#pragma once
// Ending the program on SIGTERM/SIGINT (a session logout, `kill`) through
// the normal close path. The embedded database engine takes these signals
// for itself when it loads, unless a handler is in place already (and then
// the program would no longer end on them): set ours before the first
// database is opened.
#include <QEventLoop>
#include <QtGlobal>
#include <functional>


namespace trv {

// Runs onTerminate on the GUI thread when SIGTERM or SIGINT arrives (or
// the end is asked for by requestEnd). Call once, from the GUI thread,
// after the application object exists. The start program holds both
// signals back until then (they wait, they are not lost): they are let
// through here.
void setTerminationHandler(std::function<void()> onTerminate);

// The end asked for from outside the program: SIGTERM or SIGINT (marked at
// once, in the signal handler itself, whatever the window thread is
// doing), or the display gone. From then on no later step of the start
// begins, no question is put (the prompt service answers as a closed
// dialog does), no wait without a deadline turns its loop, and the waits
// under way end (OnEnd). Any thread may ask.
bool endRequested();
// The same end asked for by the program itself: marked, the waits under
// way ended, and handed to the handler of setTerminationHandler the way
// a signal is. Window thread.
void requestEnd();
// For tests, which ask for the end of one case: the next starts afresh.
void forgetEndRequest();

// While it lives, `ended` runs (on the window thread) when the end is asked
// for: a wait under way ends its loop, a dialog closes. Made on the window
// thread.
class OnEnd {
public:
    explicit OnEnd(std::function<void()> ended);
    ~OnEnd();
    OnEnd(const OnEnd &) = delete;
    OnEnd &operator=(const OnEnd &) = delete;

private:
    std::function<void()> m_ended;
};

// Turns `loop` unless the end was asked for already, ending it when the end
// is asked for meanwhile; false when it was not turned. Window thread.
bool execUnlessEnding(QEventLoop &loop, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// The display has gone (the window system's plugin ends the process from
// inside the event loop when its connection breaks): the end is asked for,
// and no loop may turn again (it would end the process from inside the
// save). Waits then block on their work instead, and what shows progress
// does not paint.
bool displayGone();

// What the program saves when its display goes (the window system's
// libraries end the process with exit() once their connection breaks, and
// the exit handlers then crash under the program's open windows or wait
// long for the database engine): endBecauseTheDisplayWent runs
// `saveAndEnd` on the window thread, with endRequested() and displayGone()
// true, and ends the process with status 0 without those handlers. A
// watchdog ends it within `ms` should the save stall, with status
// kForcedEndStatus and an error in the log that says so. An empty
// function: nothing left to save (the process just ends).
void setEndWhenTheDisplayGoes(std::function<void()> saveAndEnd, int ms);
// The status of a process a watchdog ended because its save did not finish.
inline constexpr int kForcedEndStatus = 1;

// The connection to the display has broken (platform/ui/DisplayLoss sees
// it before the libraries' own end): the save above, then the process's
// end. Should the save meet the broken connection again and land here a
// second time, `saveAndEnd` is run again from there (it finishes what it
// has left) and the process ends. Window thread; does not return.
[[noreturn]] void endBecauseTheDisplayWent();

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

// A task on the peers' threads that the program stopped waiting for on
// purpose (a wait whose deadline passed, or that the program's end cut
// short: the close's cloud backup, a check) is counted while it still
// runs: the end tells such a task, which it leaves behind by choice, from
// one that should have finished. leftBehind on the thread that gave up the
// wait, leftBehindEnded on the task's own once it finishes after all.
void leftBehind();
void leftBehindEnded();
int tasksLeftBehind();

// The last step of the main block, after its own saving is done: waits at
// most `ms` for the background tasks of the global thread pool and the
// peers' threads (trv::peerThreads), then ends the process with rc. A task
// still running then is left behind (the process ends without it: nothing
// of the project is in its hands); logged as an error unless all those
// still running, in both, are ones the program gave up on
// (tasksLeftBehind: a read a close left behind, a check whose wait
// ended), which is a warning. A watchdog also ends the
// process with rc should the destructors after this (libraries' exit
// handlers) not be done by the end of those `ms` (or within kLeastExitMs,
// when the tasks took them all).
// Returns rc when everything finished in time, for `return` from main.
inline constexpr int kLeastExitMs = 100;
int endWithin(int rc, int ms);

} // namespace trv
