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

} // namespace trv
