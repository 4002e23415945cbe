#pragma once
// Escape closes what lies over a window (a pop-up, a panel that disables
// the page under it, a page that waits for OK or Cancel, the picker beside
// an editor, a window of its own) the way its own close or cancel does.
//
// The key belongs to the widget that is shown over the window: it acts
// only while that widget is shown and enabled and its window is the active
// one, wherever the focus is in that window (a panel opened by a button
// that keeps the focus closes as well). With two or more such widgets shown
// at once in one window (a panel of an editor under a pop-up of its frame)
// Qt finds the key ambiguous; each press then closes the one on top (the
// one inside the other, else the one shown last), so the user peels them
// off in the order they were opened. Window thread only.
//
//   trv::ui::closeOnEscape(rectFlank, [this] { closeOver(rectFlank); });
//   trv::ui::closeOnEscape(this);                 // a window of its own
#include <QShortcut>

#include <functional>

class QWidget;

namespace trv::ui {

// The key's object name: tests find what Escape closes by it.
inline constexpr const char *kEscapeKeyName = "escapeCloses";

// Escape on shown's window calls close while shown is shown and enabled.
QShortcut *closeOnEscape(QWidget *shown, std::function<void()> close);
// A window of its own closes on Escape as its close box closes it.
QShortcut *closeOnEscape(QWidget *window);

} // namespace trv::ui
