#pragma once
// What the bus link's screens (the upload dialog, the synchronisation list,
// the version sweep) call in the main window, which sits above the link and
// cannot be called from here: locating the selected member, the
// to-synchronise badge, the home screen, the main window's upload and
// read-out commands, its style, its bus-monitor list and its editors.
//
// The shell fills these at start-up (RegisterBusScreens, part of
// RegisterShellEditors, called by the main block). An empty hook is not called; the caller goes on without it.
// Everything runs on the window thread.
#include <functional>

class QWidget;

struct TBusScreenHooks {
    // Moves the members dataset to ZavCStuff.SelectedMember (LocateTheMember).
    static inline std::function<void()> LocateTheMember;
    // Refreshes the to-synchronise badge (UpdateToSync).
    static inline std::function<void()> UpdateToSync;
    // Goes back to the home screen (btnHomeClick).
    static inline std::function<void()> ShowHome;
    // The main window's upload and read-out commands, which open their
    // dialogs for the selected member (btnSoftToModClick, btnModToSoftClick).
    static inline std::function<void()> SoftToMod;
    static inline std::function<void()> ModToSoft;
    // Gives a dialog the main window's style (light or dark).
    static inline std::function<void(QWidget *)> TakeStyle;
    // Selects the last line of the bus-monitor list (it scrolls there).
    static inline std::function<void()> SelectLastBusMonitorLine;
    // Shows the editor that RetForm names (ActivateAFrame).
    static inline std::function<void()> ActivateAFrame;
    // The main window shows its member list.
    static inline std::function<bool()> MemberListShown;

    // Clears every hook (between tests).
    static void Clear()
    {
        LocateTheMember = nullptr;
        UpdateToSync = nullptr;
        ShowHome = nullptr;
        SoftToMod = nullptr;
        ModToSoft = nullptr;
        TakeStyle = nullptr;
        SelectLastBusMonitorLine = nullptr;
        ActivateAFrame = nullptr;
        MemberListShown = nullptr;
    }
};
