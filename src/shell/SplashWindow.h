#pragma once
// The splash window itself: black, the maker's name over one line of text
// (`lblInfo`, returned in text), centred on the primary screen, hidden. It
// needs nothing of the rest of the program, so that the start can show it
// while the program's code is still being loaded; TSplashScreen adopts it.
class QFrame;
class QLabel;

QFrame *MakeSplashWindow(QLabel **text);
