#pragma once
// A home-server connection of a test's own to the fake home server
// (fakes/remote/FakeHomeServer.h) on the loopback port given, with its user
// and pass phrase and a short time-out, for screens that call the home
// server's methods through a link the test hands them:
//
//   trv::fake::FakeHomeServer server;     // server.listen() first
//   trv::remote::RemoteConnection hgw;
//   OpenHomeServerLink(hgw, server.port());
//   frame->HomeServerLink = [&] { return &hgw; };
//
// Header-only; it needs the platform library.
#include "platform/remote/RemoteConnection.h"

namespace trv::test {

inline void OpenHomeServerLink(trv::remote::RemoteConnection &hgw, quint16 port)
{
    hgw.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    hgw.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    hgw.setParam(QStringLiteral("Port"), QString::number(port));
    hgw.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("HGW"));
    hgw.setParam(QStringLiteral("DSAuthenticationPassword"), trv::remote::md5Hex(QStringLiteral("QZT8264")));
    hgw.setParam(QStringLiteral("CommunicationTimeout"), QStringLiteral("800"));
    hgw.open();
}

} // namespace trv::test
