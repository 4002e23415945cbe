#pragma once
// The bus link's view of the central data module: the current member
// (cdsMembers), the current action line (SelDataSet) and the offline queue
// (TOSYNC), on the shared instance or on a private one.
//
//   TBusDataKVS shared;                       // follows DataModuleKVS
//   dmBusConnection->setBusData(&shared);
//   dmBusConnection->setOfflineQueue(&shared);
//   TBusDataKVS local(privateModule.get());   // a writer's own cursors
//   dmBusConnection->SendParameters(&local);
#include "bus/BusDataAccess.h"

#include <functional>

class TDataModuleKVS;

class TBusDataKVS : public IBusData, public IBusOfflineQueue {
public:
    // nullptr: whatever DataModuleKVS is at each call.
    explicit TBusDataKVS(TDataModuleKVS *module = nullptr) : m_module(module) {}

    // The firmware number of the member last located (kept by the main
    // window); 0 until it is set.
    std::function<int()> SelectedVersionNrSource;

    std::optional<TBusMember> CurrentMember() override;
    std::optional<TBusMember> MemberById(const QString &memberId) override;
    std::optional<TBusLine> CurrentLine() override;
    bool SelIsMembers() override;
    void NextLine() override;
    void ClearCurrentLine(bool flank) override;
    void ApplySelUpdates() override;
    std::optional<std::pair<int, int>> InOldSwitchRegister() override;
    int SelectedVersionNr() override { return SelectedVersionNrSource ? SelectedVersionNrSource() : 0; }

    // The queue works on a private instance, so the shared cursors stay put.
    std::optional<QString> MemberAt(int group, int address) override;
    bool Contains(const QString &memberId) override;
    void Append(const QString &memberId) override;

private:
    TDataModuleKVS *module() const;
    TDataModuleKVS *m_module;
};
