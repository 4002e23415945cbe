#pragma once
// What the upload and the read-out of the bus link call in member
// management, which sits above the link and cannot be called from here:
// a placeholder member for a bus address the project does not hold, the
// extended lines of an input module whose rows stop short, and the access
// keypad's own part of the upload.
//
// Member management fills these at start-up (RegisterMemberBusHooks, called
// by the main block). An empty hook is not called; the caller goes on
// without it. Everything runs on the window thread.
#include <QString>
#include <functional>

struct TMemberCreationHooks {
    // A placeholder member at group UKGr and address UKAd (decimal texts)
    // with the id UKMember; nothing for group "0".
    static inline std::function<void(const QString &UKGr, const QString &UKAd, const QString &UKMember)> CreateQMBR;
    // Appends the extended input-module lines of the member.
    static inline std::function<void(const QString &MemberID)> ExtendPQNDataSet;
    // Programs the current member's keypad: its action lines, then its
    // settings lines.
    static inline std::function<void()> SoftToMod;
};
