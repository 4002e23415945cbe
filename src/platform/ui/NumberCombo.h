#pragma once
// An editable combo box of numbers (an hour, a minute, a count) whose value
// is stored once per change. Window thread.
//
// For one typed change Qt sends several signals: the index change when the
// text matches an item, the line edit's editingFinished on Enter and again
// when the box loses focus. An editor that stores and programs on each of
// them writes its module two or three times. Here every one of them ends in
// the same check, and commit runs only when the number differs from the
// stored one; a text that is no number within the box's range is refused
// and the box shows the stored value again, so nothing is ever stored as 0
// for want of a number.
#include <functional>

class QComboBox;

namespace trv::ui {

struct TNumberComboValue {
    int low = 0, high = 0;
    // The value the project holds now.
    std::function<int()> stored;
    // Stores and programs a changed value (in low..high).
    std::function<void(int)> commit;
};

// Binds box (made editable, no insertion) to value; nothing happens while
// loading is set.
void WireNumberCombo(QComboBox *box, const bool &loading, TNumberComboValue value);

// Shows value in box: its item when the list has one, else the number as
// text. Sends no change signal of the box.
void ShowComboNumber(QComboBox *box, int value);

} // namespace trv::ui
