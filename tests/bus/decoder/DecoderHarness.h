#pragma once
// A decoder wired to a recording main-window view, an in-memory project and
// recording handlers for the routes the test registers.
#include "bus/TRV_BusConnection.h"
#include "bus/BusDecoder.h"
#include "fakes/bus/FakeBus.h"
#include "fakes/bus/FakeBusData.h"
#include "platform/log/Log.h"
#include "support/RecordingBusView.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QStringList>
#include <initializer_list>
#include <memory>

namespace trv::test {

// The system word of group g.
constexpr int System(int g) { return 0xB0 + g; }
// The Readout word of group g.
constexpr int Readout(int g) { return 0x90 + g; }

// The project: members (the current one shared with the bus link's fake
// data, so the link and the decoder agree on it), the incoming lookup and
// the day's bus-monitor rows.
class FakeDecoderData : public IBusDecoderData {
public:
    explicit FakeDecoderData(fake::FakeBusData &members) : m_members(members) {}

    bool projectOpen = true;
    bool localConnected = false;
    bool hgwConnected = false;
    bool busMonitorActive = true;
    bool failBusMonitor = false;
    bool failVersionWrite = false;
    QString retForm;
    QStringList busMonitorRows; // "fct;lsb;group"
    QList<int> readOut;
    QStringList versionWrites;  // "MemberID=VERSION"

    bool ProjectOpen() override { return projectOpen; }
    bool LocalConnected() override { return localConnected; }
    bool HGWConnected() override { return hgwConnected; }
    std::optional<std::pair<QString, QString>> Incoming(int group, int address) override
    {
        for (const auto &m : m_members.members)
            if (m.Group == group && m.Address == address)
                return std::make_pair(QStringLiteral("Name%1").arg(m.MemberID), m.MemberID);
        return std::nullopt;
    }
    std::optional<TAskedMember> CurrentMember() override
    {
        const auto m = m_members.CurrentMember();
        if (!m)
            return std::nullopt;
        return TAskedMember{m->MemberID, m->Version, m->Group, m->Address};
    }
    void SetMemberVersion(const QString &memberId, const QString &version) override
    {
        if (failVersionWrite)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("post failed"));
        for (auto &m : m_members.members)
            if (m.MemberID == memberId)
                m.Version = version;
        versionWrites << memberId + QLatin1Char('=') + version;
    }
    bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &) override
    {
        if (!busMonitorActive)
            return false;
        if (failBusMonitor)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("row not posted"));
        busMonitorRows << QStringLiteral("%1;%2;%3").arg(fct).arg(lsb).arg(group);
        return true;
    }
    void AppendReadOutByte(int lsb) override { readOut << lsb; }
    QString RetForm() override { return retForm; }

private:
    fake::FakeBusData &m_members;
};

struct DecoderHarness {
    fake::FakeBusData members;
    RecordingView view;
    FakeDecoderData data{members};
    std::unique_ptr<ZavBusConnection> link = std::make_unique<ZavBusConnection>();
    std::unique_ptr<TBusDecoder> decoder;
    QStringList calls; // "Route(lsb,group,value2,text)" or "Route"

    DecoderHarness()
    {
        // Current member 12 at 2.17, a relay "SWC_4"; member 40 at 5.3, "PQN_21".
        members.members.push_back({QStringLiteral("12"), 2, 17, 1, QStringLiteral("SWC_4")});
        members.members.push_back({QStringLiteral("40"), 5, 3, 3, QStringLiteral("PQN_21")});
        link->setBusData(&members);
        decoder = std::make_unique<TBusDecoder>(view, data);
        decoder->Attach(link.get());
    }

    // Registers a recorder for each route; with args recorded when verbose.
    void handle(std::initializer_list<TRoute> routes, bool verbose = false)
    {
        for (TRoute r : routes)
            decoder->Register(r, [this, r, verbose](const TRouteArgs &a) {
                QString s = TBusDecoder::RouteName(r);
                if (verbose)
                    s += QStringLiteral("(%1,%2,%3,%4)").arg(a.lsb).arg(a.group).arg(a.value2).arg(a.text);
                calls << s;
            });
    }
    void word(int lsb, int msb) { decoder->TranslateData(std::uint8_t(lsb), std::uint8_t(msb)); }
    void words(std::initializer_list<std::pair<int, int>> ws)
    {
        for (auto [l, m] : ws)
            word(l, m);
    }
};

} // namespace trv::test
