#pragma once
// What the bus link needs of the project data, behind two small interfaces
// so that the link does not depend on how the central data module keeps its
// datasets. The data side registers its implementations with the link
// (ZavBusConnection::setBusData / setOfflineQueue); a private data module
// instance (a writer working on its own cursors) is passed to the builders
// that take one as another IBusData.
#include <QString>
#include <array>
#include <optional>

// The current member (current row of the members dataset).
struct TBusMember {
    QString MemberID;
    int Group = 0;
    int Address = 0;
    int MemberType = 0;
    QString Version;
    // PARAM1 .. PARAM16; true where the stored value is -1.
    std::array<bool, 16> Params{};
};

// The current action line (current row of the editor's action dataset).
struct TBusLine {
    QString MemberID;
    int ActionNr = 0;
    int Function = 0; // added to the target group to form the data word's MSB
    int On_Off = 0;   // -1 on
    int Aad = 0;      // target address
    int Agr = 0;      // target group
};

class IBusData {
public:
    virtual ~IBusData() = default;
    // Current row of the members dataset; nullopt when there is none.
    virtual std::optional<TBusMember> CurrentMember() = 0;
    // Current row of SelDataSet; nullopt when there is none.
    virtual std::optional<TBusLine> CurrentLine() = 0;
    // True when SelDataSet is the members dataset itself.
    virtual bool SelIsMembers() = 0;
    // Moves SelDataSet to its next row.
    virtual void NextLine() = 0;
    // Empties the current line (Function, On_Off, ActionID, DataName,
    // DataAd, DataGr; Flank only when flank is set) and posts it. Throws on
    // failure.
    virtual void ClearCurrentLine(bool flank) = 0;
    // Applies the pending changes of SelDataSet. Throws on failure.
    virtual void ApplySelUpdates() = 0;
    // SWITCH and REGISTER of the current row of the legacy push-button
    // board's action table; nullopt when there is none.
    virtual std::optional<std::pair<int, int>> InOldSwitchRegister() = 0;
    // Firmware number of the member last located.
    virtual int SelectedVersionNr() = 0;
    // The member with this MEMBERID as it is stored now, whichever member is
    // current; nullopt when there is none. The cursor does not move. Here:
    // only the current member is known.
    virtual std::optional<TBusMember> MemberById(const QString &memberId)
    {
        std::optional<TBusMember> m = CurrentMember();
        return m && m->MemberID == memberId ? m : std::nullopt;
    }
};

// The list of members whose programming waits for the module (TOSYNC).
class IBusOfflineQueue {
public:
    virtual ~IBusOfflineQueue() = default;
    // The member at a bus group and address; nullopt when none.
    virtual std::optional<QString> MemberAt(int group, int address) = 0;
    // Whether the member is listed already. Throws on failure.
    virtual bool Contains(const QString &memberId) = 0;
    // Adds the member (written through at once). Throws on failure.
    virtual void Append(const QString &memberId) = 0;
};

// A four-digit keypad code packed into one data word.
struct TAQPCodeBytes {
    int _LSB = 0;
    int _MSB = 0;
};
