#pragma once
// Work that may wait until a window has first been painted: what the first
// picture of the window does not need (a network query, a list filled
// after the fact) runs once the installer sees the window instead of
// holding it back. Window thread only.
//
//   trv::ui::AfterFirstPaint(mainform, finder, [finder] { finder->Search4LNQ(); });
#include <functional>

class QObject;
class QWidget;

namespace trv::ui {

// Calls work once, when the window thread turns after window's first paint
// (the whole picture painted, not in the middle of it). Nothing runs should
// context or window go first; a window that is never painted never runs it.
void AfterFirstPaint(QWidget *window, QObject *context, std::function<void()> work);

} // namespace trv::ui
