#pragma once
// The display's connection watched for its end (the X server gone, as at a
// logout): the program then ends through trv::endBecauseTheDisplayWent
// (platform/core/Termination.h), with its project saved, before the window
// system's libraries end the process with exit() from wherever they
// noticed. Two of them notice, whichever is first: Qt's xcb plugin, which
// says "The X11 connection broke (error N)" and calls exit() when its event
// loop finds the connection in error, and Xlib (the plugin's connection is
// opened through it), whose I/O error handler ends the process from inside
// whatever Xlib call met the break, on any thread.

namespace trv::ui {

// Once, on the window thread, after the application object exists and
// before the program opens anything of its own. Nothing to watch on other
// platforms than xcb (offscreen, the tests).
void watchTheDisplay();

} // namespace trv::ui
