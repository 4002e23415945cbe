#pragma once
// What the program's start leaves until its window has first been painted.
// Window thread only.

namespace trv::shell {

// Set by the program's main block: the window's start-up checks on the
// network (the internet and its address, the update check) go once the
// window has been painted, the project chooser or the project in view;
// their answers come later in any case. A window made on its own (tests)
// starts them as it is made, as before.
void SetNetworkChecksAfterFirstPaint(bool on);
bool NetworkChecksAfterFirstPaint();

} // namespace trv::shell
