#pragma once
// The progress window shown while the program starts and while a project
// opens: one line of text over the maker's name. Class procedures on one
// window that lives from its first use until the program ends.
#include <QString>

class QFrame;
class QLabel;
class QWidget;

class TSplashScreen {
public:
    TSplashScreen() = delete;
    // Shows the window (created on first use) with the text and lets it
    // paint. False, and the failure logged, when it cannot be shown (no
    // application, or called off the window thread).
    static bool ShowMessage(const QString &text);
    // The window the start made and shows already (MakeSplashWindow), with
    // its line of text; taken only while no window exists here.
    static void Adopt(QFrame *window, QLabel *text);
    static void Hide();
    static bool Visible();
    // The text shown last (also while hidden).
    static QString Text();
    // Frees the window (before the application goes).
    static void Destroy();
    static QWidget *Window();
    // Left-top corner that centres a window of size (w, h) over the rectangle
    // (left, top, width, height), rounded to whole pixels.
    static void CentreOver(int left, int top, int width, int height, int w, int h, int *x, int *y);
};
