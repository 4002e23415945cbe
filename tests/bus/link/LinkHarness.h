#pragma once
// A bus link wired to recording handlers, a member fixture and the fake bus.
#include "bus/TRV_BusConnection.h"
#include "fakes/bus/FakeBus.h"
#include "fakes/bus/FakeBusData.h"
#include "support/FakeBusLink.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace trv::test {

struct LinkHarness {
    std::unique_ptr<ZavBusConnection> link = std::make_unique<ZavBusConnection>();
    fake::FakeBusData data;
    fake::FakeOfflineQueue queue{data};
    fake::FakeBus bus;

    std::vector<TBusWord> words; // handed to TranslateData
    QStringList monitor;         // bus-monitor lines
    int connects = 0, disconnects = 0, erases = 0, unticks = 0, toSyncUpdates = 0, versionPreps = 0;
    ZavBusConnection::TSerialSettings serial;

    LinkHarness()
    {
        // Member 12 at 2.17, a relay "SWC_4"; line 3 of its actions.
        data.members.push_back({QStringLiteral("12"), 2, 17, 1, QStringLiteral("SWC_4")});
        data.members.push_back({QStringLiteral("40"), 5, 3, 3, QStringLiteral("PQN_21")});
        TBusLine l;
        l.MemberID = QStringLiteral("12");
        l.ActionNr = 3;
        l.Function = 0x30;
        l.On_Off = -1;
        l.Aad = 9;
        l.Agr = 1;
        data.lines.push_back(l);
        TBusLine l2 = l;
        l2.ActionNr = 4;
        data.lines.push_back(l2);

        link->setBusData(&data);
        link->setOfflineQueue(&queue);
        link->TranslateData = [this](std::uint8_t lsb, std::uint8_t msb) { words.push_back(TBusWord{lsb, msb}); };
        link->ConnectEvent = [this] { ++connects; };
        link->DisconnectEvent = [this] { ++disconnects; };
        link->EraseBusMonitor = [this] { ++erases; };
        link->BusMonitorLine = [this](const QString &s) { monitor << s; };
        link->UntickStayDisconnected = [this] { ++unticks; };
        link->UpdateToSync = [this] { ++toSyncUpdates; };
        link->PrepareVersionQuestion = [this] { ++versionPreps; };
        link->SerialSettings = [this] { return serial; };
        bus.setEcho(false);
    }

    bool monitorHas(const QString &prefix) const
    {
        for (const auto &s : monitor)
            if (s.startsWith(prefix))
                return true;
        return false;
    }

    // Connects over loopback TCP to the fake; true when connected.
    bool connectTcp(bool safe = false) { return connectLinkTcp(*link, bus, safe); }
    // Opens the fake's pty as the serial port; true when open.
    bool connectSerial() { return connectLinkSerial(*link, bus, serial); }

    std::vector<std::pair<std::uint8_t, std::uint8_t>> sentWords(size_t n, int timeoutMs = 3000)
    {
        bus.waitForWords(n, timeoutMs);
        return bus.receivedPairs();
    }
};

using Words = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

} // namespace trv::test
