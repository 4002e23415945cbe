/*
 * Prepares and opens the links to the home server and the cloud service, and routes the datasets
 * to the home server's providers. One shared object holds the home-server link, which is given its
 * parameters here but opened by the caller, and a cloud link that is opened here. The static
 * methods work on a connection passed in, so callers can keep links of their own. Hosts, users and
 * time-out that are not passed in come from the class's static defaults at the moment of the call,
 * so a changed default reaches a connection only when its parameters are set again.
 */
#include "data/KVD_DSConnectionRemote.h"
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/KVD_DSConnection.h"

#include "platform/log/Log.h"
#include "platform/remote/RemoteError.h"

ZavDSConnectionRemote &ZavDSConnectionRemote::instance()
{
    static ZavDSConnectionRemote c;
    return c;
}

// The hook exists only once instance() has been called for the first time. Capturing this is sound
// because the sole object is a function-level static that lasts until the program ends.
ZavDSConnectionRemote::ZavDSConnectionRemote()
{
    // Switching to local mode closes the home-server link.
    ZavDSConnection::instance().DisconnectRemote = [this] { sqlHGW.close(); };
}

void ZavDSConnectionRemote::Connect2DS_HGW(const QString &TheHost, int TheBusPort, const QString &ThePassword,
                                           const QString &TheUser)
{
    // The server listens one above the bus port: a bus port of 5000 gives "5001".
    const QString port = QString::number(TheBusPort + 1);
    try {
        ZavDSConnection::instance().fdcLocal.close();
    } catch (const std::exception &e) {
        // A failed close is logged and the switch goes on, so the datasets still leave local mode.
        trv::logException(QStringLiteral("ZavDSConnection.Connect2DS_HGW/fdcLocal"), e);
    }
    sqlHGW.close();
    try {
        if (UseRemoteProviders)
            UseRemoteProviders();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2DS_HGW/UseRemoteProviders"), e);
    }
    // Without a host the switch itself is already done: both links are closed and the datasets
    // re-pointed, while the parameters of sqlHGW stay as they were.
    if (TheHost.isEmpty())
        return;
    sqlHGW.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    sqlHGW.setParam(QStringLiteral("HostName"), TheHost);
    sqlHGW.setParam(QStringLiteral("Port"), port);
    sqlHGW.setParam(QStringLiteral("DSAuthenticationUser"), TheUser);
    sqlHGW.setParam(QStringLiteral("DSAuthenticationPassword"), ThePassword);
    sqlHGW.setParam(QStringLiteral("ConnectTimeOut"), ConnectTimeOut);
    trv::logInfo(QStringLiteral("Connect SQLHGW: ") + TheHost + QStringLiteral(", ") + port);
}

bool ZavDSConnectionRemote::Connect2DS_VLT(const QString &TheUser, const QString &ThePassword)
{
    return Connect2DS_VLT(sqlVLT, TheUser, ThePassword);
}

bool ZavDSConnectionRemote::Connect2DS_VLT(trv::remote::RemoteConnection &c, const QString &TheUser,
                                           const QString &ThePassword)
{
    // An open connection is kept as it is, so a different user or password has no effect until it
    // is closed.
    if (c.connected())
        return true;
    c.setParam(QStringLiteral("DriverName"), QStringLiteral("DataSnap"));
    c.setParam(QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/"));
    // Set on each attempt, because an earlier fallback leaves "http" and the HTTP port in the
    // connection.
    c.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    c.setParam(QStringLiteral("HostName"), CloudHost);
    c.setParam(QStringLiteral("Port"), QString::number(CloudTcpPort));
    c.setParam(QStringLiteral("DSAuthenticationUser"), TheUser);
    c.setParam(QStringLiteral("DSAuthenticationPassword"), ThePassword);
    c.setParam(QStringLiteral("ConnectTimeOut"), ConnectTimeOut);
    try {
        c.open();
    } catch (const std::exception &tcpFailure) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2DS_VLT/TCP"), tcpFailure);
        // Only protocol and port change for the second try; host, login and time-out carry over
        // from the first.
        c.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("http"));
        c.setParam(QStringLiteral("Port"), QString::number(CloudHttpPort));
        try {
            c.open();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavDSConnection.Connect2DS_VLT"), e);
            c.close();
        }
    }
    return c.connected();
}

void ZavDSConnectionRemote::SetHeartbeatParams(trv::remote::RemoteConnection &c, const QString &host, int busPort)
{
    c.setParam(QStringLiteral("DriverName"), QStringLiteral("DataSnap"));
    c.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    c.setParam(QStringLiteral("HostName"), host);
    c.setParam(QStringLiteral("Port"), QString::number(busPort + 1));
    c.setParam(QStringLiteral("DSAuthenticationUser"), HeartbeatUser);
    c.setParam(QStringLiteral("DSAuthenticationPassword"), HeartbeatPassword);
    c.setParam(QStringLiteral("ConnectTimeOut"), ConnectTimeOut);
}

void ZavDSConnectionRemote::SetKVCloudParams(trv::remote::RemoteConnection &c)
{
    c.setParam(QStringLiteral("DriverName"), QStringLiteral("DataSnap"));
    c.setParam(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    c.setParam(QStringLiteral("HostName"), CloudHost);
    c.setParam(QStringLiteral("Port"), QString::number(CloudTcpPort));
    c.setParam(QStringLiteral("DSAuthenticationUser"), CloudUser);
    // Hashed here, whereas Connect2DS_VLT passes on the password exactly as its caller gives it.
    c.setParam(QStringLiteral("DSAuthenticationPassword"), trv::remote::md5Hex(CloudPassPhrase));
    c.setParam(QStringLiteral("ConnectTimeOut"), ConnectTimeOut);
}

TDataModuleKVS::ProviderFactory ZavDSConnectionRemote::RemoteProviderFactory()
{
    return [](const datamod::TableDef &t, TDataModuleKVS &) -> std::shared_ptr<trv::DataProvider> {
        // "cdsMembers" loses its first three letters and becomes "dspMembers"; the prefix matches
        // in any case. A dataset named otherwise gets "dsp" plus its short name.
        const QString name = t.dataSet.startsWith(QLatin1String("cds"), Qt::CaseInsensitive)
            ? QStringLiteral("dsp") + t.dataSet.mid(3)
            : QStringLiteral("dsp") + t.shortName;
        return instance().dspcHGW.provider(name);
    };
}
