#pragma once
// The version sweep ("Check Versions"): asks every member of the project
// that has firmware for its version number, one after the other, 400 ms
// apart, and leaves the outcome in the bus monitor: a line of 20 dashes
// before each question, and the decoder's "-> OK Versie: " line for each
// member that answers with its own number (the decoder's sweep mode,
// AskingVersions, which also keeps it from showing messages).
//
// A series of steps on the window thread (TBusSequence on trv::Timer):
// nothing blocks, and under a ManualClock the spacing runs in no wall time.
// The members are taken in the members dataset's order when the sweep
// starts; each step moves the members dataset to its member and asks. A
// second start while a sweep runs is ignored; a project that closes or a
// bus link that drops ends it. AskingVersions is cleared however it ends.
#include <QString>

class TVersionCheck {
public:
    TVersionCheck() = delete;

    // Starts the sweep and returns at once.
    static void CheckVersions();
    // A sweep runs.
    static bool Running();

    static constexpr int SpacingMs = 400;
    static QString Separator() { return QString(20, QLatin1Char('-')); }
    // Whether members of this type have firmware to ask.
    static bool Asked(int memberType);
};
