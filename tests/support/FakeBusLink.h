#pragma once
// A bus link put on the fake bus: over loopback TCP, or on the fake's pty
// as the serial port of the USB interface. Header-only: it needs the bus
// library.
#include "bus/TRV_BusConnection.h"
#include "fakes/bus/FakeBus.h"
#include "support/TestSupport.h"

namespace trv::test {

// Listens and connects the link over TCP (with the home server's safe
// protocol when safe); true when connected.
inline bool connectLinkTcp(ZavBusConnection &link, fake::FakeBus &bus, bool safe = false)
{
    if (!bus.listenTcp())
        return false;
    link.SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("test"), safe);
    return waitFor([&] { return link.tcpConnected() && bus.tcpClientCount() == 1; }, 3000);
}

// Opens the fake's pty as the link's serial port; serial is what the link's
// SerialSettings return. True when the port is open.
inline bool connectLinkSerial(ZavBusConnection &link, fake::FakeBus &bus, ZavBusConnection::TSerialSettings &serial)
{
    const QString path = bus.openPty();
    if (path.isEmpty())
        return false;
    serial.ConnUSB = true;
    serial.ConnUSBName = path;
    link.SetConnection(QString(), 0, QStringLiteral("test"), false);
    return link.comPortOpen();
}

} // namespace trv::test
