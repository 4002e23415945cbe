#pragma once
// Live member states in the member list and the selection list: the on/off
// picture when the bus reports a member switched, and the state texts and
// running times that the home server keeps in its member-state table.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <atomic>
#include <functional>
#include <vector>

// True while the background refresh of the member list's state texts runs;
// the member list starts no other refresh meanwhile.
inline std::atomic<bool> UpdatingMemberListTimes{false};

// A list of members on screen, as the live-state display sees it. The
// member list and the selection list register themselves (and unregister
// before they go). Window thread only.
class IMemberStateList {
public:
    virtual ~IMemberStateList() = default;
    virtual int ItemCount() const = 0;
    // The item's data value "MemberID".
    virtual QString ItemMemberID(int item) const = 0;
    // The item's picture object "TheOnOff": the list's on or off picture.
    virtual void SetItemOnOff(int item, bool on) = 0;
    // The item's text object "PowerTime".
    virtual void SetItemPowerTime(int item, const QString &text) = 0;
};

// What the home server holds about the members, read by the refresh.
struct TMemberStates {
    struct State {
        QString State; // STATE
        QTime Total;   // TOTAL (invalid when NULL)
    };
    QHash<QString, State> States;  // MSTATE by MEMBERID
    QHash<QString, int> MemberTypes; // MEMBERS: MEMBERTYPE by MEMBERID
};

class TUpdateControls {
public:
    TUpdateControls() = delete;

    static inline IMemberStateList *MemberList = nullptr; // the member list, when it exists
    static inline IMemberStateList *Selection = nullptr;  // the selection list

    // fct 1 (Reset) shows the off picture, 3 (Set) the on picture, on every
    // item of the list whose MemberID is IDMon; other codes change nothing.
    static void UpdateControlsMemberList(const QString &IDMon, int fct);
    static void UpdateControlsSelection(const QString &IDMon, int fct);
    static void UpdateControls(IMemberStateList *list, const QString &IDMon, int fct);

    // Starts the background refresh of the member list's state texts and
    // returns at once. The states are read off the window thread; the texts
    // are written on it, to items whose MemberID is still the one read.
    static void UpdateMemberListTimes();

    // Reads the states; runs on a pool thread and must touch no dataset of
    // the window thread. Default: the home server's providers "dspMState"
    // and "dspMembers" over the home-server connection. Throws on failure.
    static inline std::function<TMemberStates()> ReadStates;
    static TMemberStates ReadStatesFromHomeServer();

    // Called on the window thread when a refresh has ended (tests).
    static inline std::function<void()> OnRefreshEnded;

    // The "PowerTime" text of a member; unchanged is set for type 33, whose
    // text stays as it is.
    static QString PowerTimeText(int MemberType, const TMemberStates::State &s, bool *unchanged);
};
