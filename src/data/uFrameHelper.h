#pragma once
// Facts about the selected member and the change of one of its parameter
// bits: class procedures on the current row of the shared members dataset.
#include <QString>
#include <functional>

namespace trv {
class DataSet;
}

// The firmware version number of the member selected last (one for the
// program). The main window sets it to TSelectedMemberData::GetVersion()
// whenever it locates the selected member; the input-module editor sets it
// too. The bus link compares it with fixed numbers to choose a protocol.
inline int SelectedVersionNr = 0;

class TFrameHelper {
public:
    TFrameHelper() = delete;

    // Sets PARAM<ParamNr> (1 to 16) of the current member to ParamValue,
    // posts the row (written through at once) and sends the member's two
    // parameter bytes to its module. A ParamNr outside 1 to 16 changes no
    // field but still posts and sends. Returns false (logged) when the row
    // could not be posted or nothing could be sent; the module is not sent
    // a row that was not posted.
    static bool ChangeParameter(int ParamNr, bool ParamValue);
    static void GotoAction() {}
    static void SetDetail() {}

    // The bus link's SendParameters for the shared data module's current
    // member. The bus link registers it at start-up; without it nothing is
    // sent (logged).
    static inline std::function<bool()> SendParameters;
};

class TSelectedMemberData {
public:
    TSelectedMemberData() = delete;

    // The firmware number in VERSION of the current member ("SWC_4" 4,
    // "P_1.13" 13, "SDim" 0), read by the program's one version parser.
    static int GetVersion();
    // False for members without firmware: types 4, 19, 25, 26 and 229.
    static bool HasVersion();
    // Whether the home server's member-state table holds a state for the
    // member (read through a private instance; an unknown id gives false).
    static bool FitsInMState(const QString &AMemberID);
    // The decision by type and address alone.
    static bool FitsInMStateType(int MemberType, int Address);
    // Whether the member the dataset stands on can show an on/off status
    // (fields "MemberType" and "Address"; types 5 and 17 depend on
    // SelectedVersionNr).
    static bool StatusPossible(trv::DataSet &TheDataSet);
    static bool StatusPossibleType(int MemberType, int Address, int VersionNr);
    // The id of the member at a bus group and address; empty when none.
    // The shared members cursor does not move.
    static QString GetMemberIDFromGroupAddress(int Group, int Address);
};
