#pragma once
// The program's start-up figures, for the start-up benchmark. With the
// environment variable TRAMVELO_STARTUP_TIMING set, the program writes to
// standard error, once when its first window is shown and once when that
// window has drawn its first frame (every control painted, the texts the
// language puts in included):
//
//   startup-ms <wall ms since the program's start>
//   startup-cpu-ms thread <window thread's CPU ms> process <process CPU ms>
//   first-frame-ms <wall ms> thread <CPU ms> process <CPU ms> faults <n>
//
// Wall time leaves out time spent in a dialog on the way. The window
// thread's figure is that thread's own CPU time (user and system); the
// process's is every thread's together since the program was loaded, as
// getrusage counts it, and so are its page faults: a count that the load
// of the machine does not change. Without the variable nothing is
// measured or watched.
//
// GUI thread only.
class QElapsedTimer;
class QWidget;

namespace trv::shell {

// Reports the shown window now and arranges its first frame's report.
// sinceStart runs from the program's start; it and window outlive the
// message loop's first turns.
void ReportStartup(const QElapsedTimer &sinceStart, QWidget *window);

} // namespace trv::shell
