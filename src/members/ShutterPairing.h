#pragma once
// Undoing the pairing of two relays that drive one roller shutter or
// curtain: both members lose their partner (SCREENID) and their shutter
// mark, and both modules get their parameters again. The member list and
// the relay editors unpair through this one function, in one order.
//
// Works on the shared data module's members dataset and sends through the
// shared bus link; window thread only.
#include <QString>

struct TShutterUnpairing {
    bool partnerFound = false; // the partner named in SCREENID is a member
    bool partnerDone = false;  // the partner was unpaired (and its parameters sent)
    bool selfDone = false;     // the member itself was unpaired (and its parameters sent)
};

// For the current member of cdsMembers (the member being edited):
//   1. its partner, looked up by SCREENID with the members' filter switched
//      off, is unpaired (TDataModuleKVS::RemoveRolConnectionData) and, when
//      that succeeds, gets its parameter word (the partner is then the
//      current member, so SendParameters addresses it);
//   2. the filter text and its switch are put back as they were, the member
//      is located again, unpaired and gets its parameter word.
// A partner that is not among the members (deleted since) is logged under
// where; the member itself is still unpaired. A member whose unpairing fails
// gets no parameter word; the other is still treated. The members dataset
// ends on the member with its filter as before.
TShutterUnpairing RemoveShutterPairing(const QString &where);
