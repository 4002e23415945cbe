#pragma once
// The progress window shown while the program starts and while a project
// opens: one line of text over the program's name. Class procedures on one
// window that lives from its first use until the program ends.
#include <QString>

class QWidget;

class TSplashScreen {
public:
    TSplashScreen() = delete;
    // Shows the window (created on first use) with the text and lets it paint.
    static void ShowMessage(const QString &text);
    static void Hide();
    static bool Visible();
    // The text shown last (also while hidden).
    static QString Text();
    // Frees the window (before the application goes).
    static void Destroy();
    static QWidget *Window();
};
