/*
 * Scripts the bus data and the offline queue through public fields: a test fills the vectors and
 * indexes, lets the link call the interface methods, then reads the counters and lists back.
 * FakeOfflineQueue keeps no members of its own but looks them up in the FakeBusData it was built
 * on, so both answer from the same list. Each fail flag makes its write method throw before that
 * method changes anything.
 */
#pragma once
// In-memory stand-ins for the project data the bus link reads: members
// with a current one, action lines with a current one, and the offline
// queue. They record what the link did to them.
#include "bus/BusDataAccess.h"
#include "platform/log/Log.h"

#include <QString>
#include <vector>

namespace trv::fake {

class FakeBusData : public IBusData {
public:
    std::vector<TBusMember> members;
    int currentMember = 0; // index into members; -1: none
    std::vector<TBusLine> lines;
    int currentLine = 0;   // index into lines; -1: none
    bool selIsMembers = false;
    std::optional<std::pair<int, int>> inOld;
    int selectedVersionNr = 0;
    bool failClear = false;

    // What the link did.
    int applyCount = 0;
    int nextCount = 0;
    std::vector<std::pair<int, bool>> cleared; // (ActionNr, flank)

    std::optional<TBusMember> CurrentMember() override
    {
        // Index 0 on an empty vector ends here too, since 0 >= 0, so a freshly built fake has no
        // current member.
        if (currentMember < 0 || currentMember >= int(members.size()))
            return std::nullopt;
        return members[size_t(currentMember)];
    }
    std::optional<TBusLine> CurrentLine() override
    {
        if (currentLine < 0 || currentLine >= int(lines.size()))
            return std::nullopt;
        return lines[size_t(currentLine)];
    }
    std::optional<TBusMember> MemberById(const QString &memberId) override
    {
        for (const auto &m : members)
            if (m.MemberID == memberId)
                return m;
        return std::nullopt;
    }
    bool SelIsMembers() override { return selIsMembers; }
    void NextLine() override
    {
        ++nextCount;
        // Stays on the last line but still counts the call: with three lines and index 2,
        // nextCount rises and currentLine remains 2. From -1 it moves to 0 if there is a line.
        if (currentLine + 1 < int(lines.size()))
            ++currentLine;
    }
    void ClearCurrentLine(bool flank) override
    {
        if (failClear)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("post failed"));
        // Needs a current line: -1 becomes a huge size_t, and at() then throws std::out_of_range.
        auto &l = lines.at(size_t(currentLine));
        cleared.emplace_back(l.ActionNr, flank);
        l.Function = 0;
        l.On_Off = 0;
        l.Aad = 0;
        l.Agr = 0;
    }
    void ApplySelUpdates() override { ++applyCount; }
    std::optional<std::pair<int, int>> InOldSwitchRegister() override { return inOld; }
    int SelectedVersionNr() override { return selectedVersionNr; }
};

class FakeOfflineQueue : public IBusOfflineQueue {
public:
    explicit FakeOfflineQueue(FakeBusData &data) : m_data(data) {}
    std::vector<QString> toSync; // TOSYNC member ids, in order added
    bool failAppend = false;

    std::optional<QString> MemberAt(int group, int address) override
    {
        for (const auto &m : m_data.members)
            if (m.Group == group && m.Address == address)
                return m.MemberID;
        return std::nullopt;
    }
    bool Contains(const QString &memberId) override
    {
        for (const QString &id : toSync)
            if (id == memberId)
                return true;
        return false;
    }
    void Append(const QString &memberId) override
    {
        if (failAppend)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("TOSYNC not writable"));
        // Duplicates are not filtered, so a member appended twice stands in toSync twice.
        toSync.push_back(memberId);
    }

private:
    // Held by reference: the data must outlive the queue, and later changes to its members are
    // seen at once.
    FakeBusData &m_data;
};

} // namespace trv::fake
