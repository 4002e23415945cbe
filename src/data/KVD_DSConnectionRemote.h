#pragma once
// The home-server and cloud modes of the connection module: the connection
// to the home server (sqlHGW) with the provider connection through which
// every dataset reads and applies in home-server mode (dspcHGW), and the
// connection to the cloud service (sqlVLT) with its fallback from the TCP
// port to the HTTP port. Local mode lives in KVD_DSConnection.
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteProvider.h"

#include <QString>
#include <functional>
#include <memory>

class TDataModuleKVS;

namespace datamod {
struct TableDef;
}

class ZavDSConnectionRemote {
public:
    static ZavDSConnectionRemote &instance();

    // The home server's remote methods and providers.
    trv::remote::RemoteConnection sqlHGW;
    // Provider connection on sqlHGW, server class "TServerMethodsHGW".
    trv::remote::RemoteProviderConnection dspcHGW{sqlHGW, QStringLiteral("TServerMethodsHGW")};
    // The cloud service, used by the backup task (one backup at a time).
    trv::remote::RemoteConnection sqlVLT;

    // Home-server mode: closes the local database and sqlHGW, points every
    // dataset at dspcHGW and, with a host, sets sqlHGW for TheHost on port
    // TheBusPort + 1. Does not connect: the caller opens sqlHGW and reports
    // a failure with ZavDSConnection::ShowConnectionException.
    void Connect2DS_HGW(const QString &TheHost, int TheBusPort, const QString &ThePassword, const QString &TheUser);

    // Connects sqlVLT unless it is connected: TCP on CloudTcpPort, and when
    // that fails HTTP on CloudHttpPort. Never raises; returns whether connected.
    bool Connect2DS_VLT(const QString &TheUser, const QString &ThePassword);
    // The same on a connection of the caller's own, so that background
    // backups never share one.
    static bool Connect2DS_VLT(trv::remote::RemoteConnection &c, const QString &TheUser, const QString &ThePassword);

    // Parameters of a fresh heartbeat connection to the home server (user
    // "heartbeat", plain password), as the heartbeat and the member-list
    // timer build it each time.
    static void SetHeartbeatParams(trv::remote::RemoteConnection &c, const QString &host, int busPort);

    // Parameters of the data module's own cloud connection (SQLKVCloud), used
    // to ask the cloud's update number of a project: TCP port, cloud user and
    // the hashed pass phrase.
    static void SetKVCloudParams(trv::remote::RemoteConnection &c);

    // Providers for the data module in home-server mode: each table dataset
    // ("cdsMembers") gets the home server's provider of the same name
    // ("dspMembers") on dspcHGW.
    // (TDataModuleKVS::ProviderFactory, spelled out so that this header
    // needs no data module.)
    static std::function<std::shared_ptr<trv::DataProvider>(const datamod::TableDef &, TDataModuleKVS &)>
    RemoteProviderFactory();

    // Set by the central data module: give every dataset that has a provider
    // name the home server's provider of that name.
    std::function<void()> UseRemoteProviders;

    // Defaults of the remote links; the settings may replace them.
    static inline QString HGWUser = QStringLiteral("HGW");
    static inline QString HGWPassPhrase = QStringLiteral("QZT8264");      // sent as its MD5 text
    static inline QString HeartbeatUser = QStringLiteral("heartbeat");
    static inline QString HeartbeatPassword = QStringLiteral("VOSKUL");   // sent as is
    static inline QString CloudHost = QStringLiteral("kvcloud.korvanel.net");
    static inline int CloudTcpPort = 10044;
    static inline int CloudHttpPort = 10045;
    static inline QString CloudUser = QStringLiteral("tramvelo");
    static inline QString CloudPassPhrase = QStringLiteral("WQRMZ7390"); // sent as its MD5 text
    static inline QString ConnectTimeOut = QStringLiteral("2000");

private:
    ZavDSConnectionRemote();
};
