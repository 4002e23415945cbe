#pragma once
// The check of a keypad code's name as it is typed, shared by the editors
// that keep named codes (the code keyboard, the touchscreen's keypad page).
// Window thread only.
#include <QString>

class QWidget;

// ZavCStuff::ValidString(name, "MemberName"): an invalid name fills the
// warning rectangle crimson (its "fill" property "#FFDC143C") and shows the
// warning; a valid one clears both. True when the name is valid.
bool ShowCodeNameCheck(QWidget *rect, QWidget *warning, const QString &name);
