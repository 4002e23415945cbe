#pragma once
// Opens the program's utility windows. Each is made on its first opening,
// as a window of its own owned by the main window, and kept for the rest of
// the run; every later opening shows that same window again. "Modal" blocks
// the other windows while it is shown (without waiting in a loop of its
// own). A window whose screen has not been built into this program shows
// the main window's "not available" page instead.
class QWidget;
class TErrorListFMX;
class TKVAssistant;
class THardwareVersions;
class TAbout;

class TOpenForms {
public:
    TOpenForms() = delete;

    static void OpenErrorList();
    static void OpenAssistant(bool Modal);
    static void OpenHardwareVersions(bool Modal);
    static void OpenTestStrings(bool Modal);
    static void OpenBusMonRead(bool Modal);
    // Made, not shown.
    static void OpenAddMember();
    static void OpenAbout();
    // Leaves the settings page for the project's main page.
    static void CloseConfig();

    // The windows made so far (null before their first opening).
    static TErrorListFMX *ErrorList();
    static TKVAssistant *Assistant();
    static THardwareVersions *HardwareVersions();
    static TAbout *About();
    static QWidget *Registered(const char *screenClass);
    // Closes and deletes every window made here (program end, tests).
    static void DestroyAll();
};
