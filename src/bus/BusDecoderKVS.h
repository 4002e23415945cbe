#pragma once
// The decoder's view of the project on the central data module: the
// members (cdsMembers, cdsIncoming), the day's bus-monitor dataset, the
// read-out buffer and RetForm of the shared instance.
#include "bus/BusDecoder.h"

#include <functional>

namespace trv {
class DataSet;
}

class TBusDecoderDataKVS : public IBusDecoderData {
public:
    // Makes the day's file the open one of cdsBusMonitor (the data module's
    // OpenLocalDataSet); returns whether the dataset is open. Unset: the
    // dataset is used when it is open.
    static inline std::function<bool(trv::DataSet *)> OpenLocalDataSet;

    bool ProjectOpen() override;
    bool LocalConnected() override;
    bool HGWConnected() override;
    std::optional<std::pair<QString, QString>> Incoming(int group, int address) override;
    std::optional<TAskedMember> CurrentMember() override;
    void SetMemberVersion(const QString &memberId, const QString &version) override;
    bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now) override;
    void AppendReadOutByte(int lsb) override;
    QString RetForm() override;
};
