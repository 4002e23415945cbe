#pragma once
// The decoder's view of the project on the central data module: the
// members (cdsMembers, cdsIncoming), the day's bus-monitor dataset, the
// read-out buffer and RetForm of the shared instance.
#include "bus/BusDecoder.h"
#include "platform/core/DateText.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace trv {
class DataSet;
}

class TBusDecoderDataKVS : public IBusDecoderData {
public:
    TBusDecoderDataKVS() = default;
    TBusDecoderDataKVS(const TBusDecoderDataKVS &) = delete;
    TBusDecoderDataKVS &operator=(const TBusDecoderDataKVS &) = delete;
    ~TBusDecoderDataKVS() override;

    bool ProjectOpen() override;
    bool LocalConnected() override;
    bool HGWConnected() override;
    std::optional<std::pair<QString, QString>> Incoming(int group, int address) override;
    std::optional<TAskedMember> CurrentMember() override;
    void SetMemberVersion(const QString &memberId, const QString &version) override;
    bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now) override;
    void AppendReadOutByte(int lsb) override;
    QString RetForm() override;

private:
    // cdsIncoming's rows by group and address, built on the first word after
    // any change of its rows or view: a word costs one hash look-up.
    struct IncomingMember {
        QString name, memberId;
    };
    void rebuildIncoming(trv::DataSet *ds);
    QPointer<trv::DataSet> m_incomingOf;
    QMetaObject::Connection m_incomingWatch[5];
    QHash<quint64, IncomingMember> m_incoming;
    bool m_incomingStale = true;

    trv::DateText m_timeText{QStringLiteral("hh:mm:ss"), trv::DateText::Resolution::Second};
    trv::DateText m_dateText{QStringLiteral("yyyy/MM/dd"), trv::DateText::Resolution::Day};
};
