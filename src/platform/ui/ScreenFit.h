#pragma once
// Windows that fit their screen. The program's windows are laid out for the
// main window's start size of 1024 x 768; on a smaller screen, or with a
// place or size saved on another screen, a window must still show every
// control it offers:
//   - FitRect / FitOnScreen bring a window onto the available area of its
//     screen (no larger than it, no part outside it);
//   - MakeScrollable puts a window's contents into a scroll area, so a
//     window whose contents need more room than the screen has scrolls
//     instead of reaching past the screen's edge;
//   - KeepWindowsOnScreen installs one watcher on the application that does
//     both for every window (main window and dialogs) when it is shown and
//     whenever it grows, and widens a drop-down list that is shown to its
//     longest item. The program's main block installs it.
//
// Window thread only, like every widget.
#include <QPoint>
#include <QRect>
#include <QSize>

class QStackedWidget;
class QWidget;

namespace trv::ui {

// The available area (without task bars) of the screen the window stands
// on, else of the primary screen; empty without a screen.
QRect AvailableArea(const QWidget *window);

// want moved and shrunk so that it lies within area: no larger than area,
// and moved by as little as it takes. An empty area leaves want as it is.
QRect FitRect(const QRect &want, const QRect &area);

// The size a window's contents need at the least: its own minimum size or
// what its layout needs, whichever is larger (the frame not counted).
QSize MinimumWindowSize(const QWidget *window);

// What the window's contents need at the least, also after MakeScrollable
// put them into a scroll area (MinimumWindowSize then gives the scroll
// area's much smaller need).
QSize ContentsMinimumSize(const QWidget *window);

// Moves and shrinks a top-level window (its frame included) onto the
// available area of its screen. True when something changed.
bool FitOnScreen(QWidget *window);

// Places a top-level window's frame (its title bar included) with its
// top-left corner at pos. A window already shown is placed through its
// platform window: under a window manager a widget's move of a window that
// was placed before it was first shown can be ignored, the window staying
// where it was while the program takes it to have moved.
void MoveFrameTo(QWidget *window, const QPoint &pos);

// Puts the window's contents into a scroll area (the central widget of a
// main window, the layout of any other window) and lowers a minimum size of
// its own to the available area, so the window fits and its contents
// scroll. Done once per window; false when there was nothing to move or it
// was done already.
bool MakeScrollable(QWidget *window);
// Whether MakeScrollable has put the window's contents into a scroll area.
bool IsMadeScrollable(const QWidget *window);

// A page control (QStackedWidget) asks for the room of the page it shows,
// not of its largest page: the pages it hides ignore their size. Done once
// per page control; pages added later follow.
void SizeToCurrentPage(QStackedWidget *pages);

// Installs the watcher on the application (once; later calls do nothing):
// each top-level window that is shown or grows is made scrollable when its
// minimum size does not fit the screen's available area, and is then fitted
// onto that area; every page control sizes to the page it shows
// (SizeToCurrentPage). Pop-ups, tool tips and splash windows are left alone.
void KeepWindowsOnScreen();

} // namespace trv::ui
