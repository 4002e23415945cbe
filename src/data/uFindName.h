#pragma once
// Names what a short run of action lines does, so that editors can label an
// output, a button or a keypad key with the name of what it switches.
#include <QString>

namespace trv {
class DataSet;
}

// The ACTIONID of the row whose name GiveAName returned last; empty when it
// returned none. The app designer reads it right after the call.
inline QString FoundActionID;

class TFindName {
public:
    TFindName() = delete;

    // Reads the shared data module's SelDataSet from its current row onward
    // and leaves the cursor on the last row it read; "**" when the lines
    // name nothing. HasFlank: the lines carry a flank (input modules).
    static QString GiveAName(bool HasFlank);
    // The same on a given action dataset; members are looked up in members
    // (the shared cdsMembers when null).
    static QString GiveAName(trv::DataSet &lines, bool HasFlank, trv::DataSet *members = nullptr);
};
