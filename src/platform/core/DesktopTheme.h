#pragma once
// Whether the desktop shows applications dark: the stand-in of the
// "apps use light theme" choice of the user's desktop.
//
// Sources, first answer wins: a probe set by tests; the desktop portal's
// colour scheme (org.freedesktop.appearance color-scheme, read once at
// start and followed while it changes); GTK_THEME naming a dark variant;
// the palette the platform gave the program before it applied a style of
// its own. The program's own styles change the application palette, so
// that palette is captured before the first style and never read again:
// otherwise following the desktop would follow our own dark style and stay
// dark for good.
//
// Window thread only.
#include <functional>

class QObject;
class QPalette;

namespace trv::desktop {

bool prefersDark();

// Keeps the platform's palette as the desktop's; the first call counts.
// Called before the program changes the application palette.
void captureDesktopPalette();
// The desktop's palette as captured (the application's own palette before
// the first capture).
QPalette desktopPalette();

// Asks the desktop portal for its colour scheme (asynchronously) and
// follows its changes. Without a session bus or portal nothing changes.
void watchPortal();

// Tests: the answer of prefersDark (nullptr: the desktop again).
void setDarkModeProbe(std::function<bool()> probe);

} // namespace trv::desktop
