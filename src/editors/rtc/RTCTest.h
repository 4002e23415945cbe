#pragma once
// A test aid for the clock editor and its module: fills all 20 switches of
// the current "RTC_83" or "RTC_84" member with time-switched actions and
// conditions on software test members, making those members when they do
// not exist yet. Switch s fires at 0:59 on Tuesdays, every day of every
// month, and toggles the test member at 2.(200 + s) (on its second action
// line too unless single register); its condition is Set of the test
// member at 10.(220 + s). It reports to the log only.
//
// Window thread only; works on the shared data module's members and RTC
// datasets.
#include <QString>

class TRTCTest {
public:
    TRTCTest() = delete;

    // "OK" when the rows were filled; empty after a refusal (not a clock,
    // a version without conditions, a member without its 68 rows), which
    // changes nothing. The RTC dataset's filter and index are put back
    // whatever happens; members made are applied once, at the end.
    static QString CreateRTCTestEvents(bool ASingleRegister);

    // The MEMBERID of the member at group.address, made as a software test
    // member ("RTCTestVirtMember 2.201") when there is none; created is set
    // then. Empty when it cannot be made (logged).
    static QString FindOrCreateTestMember(int group, int address, bool &created);
};
