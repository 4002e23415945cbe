/*
 * Answers the home server's remote methods from plain member variables, so that a test can set
 * what the program sees and read what it asked for. The constructor publishes the parsed
 * signatures, gives the simple Get and Set methods handlers over one shared settings map, and then
 * installs specific handlers, some of which replace those general ones. Requests reach the
 * handlers through FakeRemoteServer, which has by then checked login, parameter count and types.
 * listenWithBus starts the server together with a fake bus on the port below it; plain listen
 * starts it without one.
 */
#include "fakes/remote/FakeHomeServer.h"
#include "platform/remote/RemoteConnection.h"

#include <QJsonObject>

namespace trv::fake {

// Names keep the spelling that clients must send, because the base matches them by exact case. A
// method missing here cannot be called even if it has a handler.
const char *FakeHomeServer::signatureText()
{
    // The server class as the home server publishes it.
    return R"(
dspMembersBeforeApplyUpdates(Sender:object, var OwnerData:variant)
EchoString(Value:string):string
Servertime():datetime
PingPong(APing:string):string
SyncClocks()
Xplore():string
XplorePlus():string
GetHGWInfo():string
GetHGWExports():string
GetTheHGWExport(AExportID:int):stream
CreateExport(AExportNr:int)
UploadDatabase(AGUID:string, FileStream:stream)
BackupToVLT():bool
GetAKQUpdateNr():int
GetAKQUserCodes(AMemberID:string):string
SetAKQUserCode(AMemberID:string, ANaam:string, ACode:string, ACodeNr:int):bool
SetAKQUserName(AMemberID:string, ANaam:string, ACodeNr:int):bool
SetAKQDeleteCode(AMemberID:string, ACodeNr:int):bool
GetEIDLog(ADagenGeleden:int):stream
SaveEIDLog(AStream:stream, ADagenGeleden:int):string
DeleteEIDLog(ADagenGeleden:int):string
ResetMState_All():string
ResetMState_ID(AMemberID:string):string
GetMState_UpdateNr():int
GetMembers():string
GetMemberState():string
GetMemberStateByMemberID(AMemberID:string):string
CommandMemberID(AMemberID:string, AValue:string):bool
GetMemberName(AMemberID:string):string
SetMemberName(AMemberID:string, ANaam:string):bool
SetFCMToken(AToken:string, ADevice:string, APlatf:string, AExportID:string):int
DeleteFCMToken(AToken:string):bool
GetFCMTokens():string
GetBusMonitor(ADagenGeleden:int):stream
GetIClientDataMonitor(ADagenGeleden:int):stream
GetMemberStateAsStream(ADagenGeleden:int):stream
GetServerUpdateNr():int
GetServerVersion():string
GetGuardianVersion():string
GetServerVersion3():string
GetServerID():string
GetServerIP():string
GetServerGUID():string
GetServerBusConnected():bool
GetFirebirdConnected():bool
GetBackupTime():string
GetClientName():string
GetTOSVersion():string
GetServerPublicIP():string
SetServerPublicIP(AServerPublicIP:string)
GetServerPublicIP_Auto():bool
SetServerPublicIP_Auto(AServerPublicIP_Auto:bool)
GetServerBusPort():int
SetServerBusPort(AServerBusPort:int)
GetServerLNQPort():int
SetServerLNQPort(AServerLNQPort:int)
GetServerLNQIP():string
GetServerTCPPort():int
SetServerTCPPort(AServerTCPPort:int)
GetServerHTTPort():int
SetServerHTTPort(AServerHTTPort:int)
GetServerRESTPort():int
SetServerRESTPort(AServerRESTPort:int)
GetServerRest_E():bool
SetServerRest_E(AServerRest_E:bool)
GetRebootPort():int
SetRebootPort(ARebootPort:int)
GetSafeProtocolActive():bool
SetSafeProtocolActive(ASafeProtocol:bool)
GetAllSafeProtocolActive():bool
SetALLSafeProtocolActive(AALLSafeProtocol:bool)
GethideDiscoveryActive():bool
SetHideDiscoveryActive(AHideDiscovery:bool)
GetpacketProtocolActive():bool
SetPacketProtocolActive(APacketProtocol:bool)
GetDNSAddress():string
SetDNSAddress(ADNSAddress:string)
GetDNSUser():string
SetDNSUser(ADNSUser:string)
GetDNSPassword():string
SetDNSPassword(ADNSPassword:string)
GetAnyDeskUser():string
SetAnyDeskUser(AAnyDeskUser:string)
GetAnyDeskPassword():string
SetAnyDeskPassword(AAnyDeskPassword:string)
GetEmailUser():string
SetEmailUser(AEmailUser:string)
GetEmailPassword():string
SetEmailPassword(AEmailPassword:string)
GetComputerType():string
SetComputerType(AComputerType:string)
GetComputerUser():string
SetComputerUser(AComputerUser:string)
GetComputerPassword():string
SetComputerPassword(AComputerPassword:string)
GetComputerPin():string
SetComputerPin(AComputerPin:string)
GetComputerMSLic():string
SetComputerMSLic(AComputerMSLic:string)
FindUPnPPLayers()
RestartMeAfterUpdate()
Check4Update()
)";
}

FakeHomeServer::FakeHomeServer(QObject *parent)
    : FakeRemoteServer(parent)
{
    // Publishing and the handlers below must use the same class name, since handlers are looked up
    // by class and method together.
    const QString cls = QLatin1String(className);
    const QList<FakeSignature> sigs = parseSignatures(QLatin1String(signatureText()));
    publish(cls, sigs);
    addUser(QStringLiteral("HGW"), trv::remote::md5Hex(QStringLiteral("QZT8264")));
    addUser(QStringLiteral("heartbeat"), QStringLiteral("VOSKUL"));

    // Settings pairs: GetX answers what SetX stored (names compared without case,
    // as the server's own pairs differ in case).
    for (const auto &s : sigs) {
        // This also takes in getters without a setter, such as GetMembers; they answer a value the
        // test put into settings, or else the default. Getters with parameters, such as
        // GetMemberName, are left to the base or to a handler further down.
        const bool getter = s.name.startsWith(QLatin1String("Get")) && s.paramTypes.isEmpty();
        // The parameter count and the empty result keep out methods that only look like settings:
        // SetFCMToken has four parameters and answers an int.
        const bool setter = s.name.startsWith(QLatin1String("Set")) && s.paramTypes.size() == 1 && s.result.isEmpty();
        // "GethideDiscoveryActive" and "SetHideDiscoveryActive" both become "HIDEDISCOVERYACTIVE"
        // and so share one value. A test that fills settings directly must use this upper-case
        // form.
        const QString key = s.name.mid(3).toUpper();
        if (setter) {
            setHandler(cls, s.name, [this, key](const QJsonArray &p) {
                settings[key] = p[0];
                return QJsonArray();
            });
        } else if (getter) {
            // Copied because the handler runs long after sigs, which s refers to, has gone.
            const QString type = s.result;
            setHandler(cls, s.name, [this, key, type](const QJsonArray &) {
                // Until something is stored, the answer is the default of the declared type, for
                // example 0 for an int and false for a bool.
                return QJsonArray{settings.value(key, defaultFor(type))};
            });
        }
    }

    // Wraps a single value as the result array. The handlers capture it by copy, as this local
    // ends with the constructor.
    auto one = [](const QJsonValue &v) { return QJsonArray{v}; };
    setHandler(cls, QStringLiteral("EchoString"), [](const QJsonArray &p) { return QJsonArray{p[0]}; });
    setHandler(cls, QStringLiteral("PingPong"), [this, one](const QJsonArray &p) {
        // The comparison is exact: "Ping" gets pingAnswer, while "ping" or any other text gets an
        // empty string.
        return one(p[0].toString() == QLatin1String("Ping") ? pingAnswer : QString());
    });
    // setHandler replaces an existing entry, so these must come after the loop. From here on the
    // named getters answer from their members and not from settings; being read at call time, a
    // member changed by a test shows in the next answer.
    setHandler(cls, QStringLiteral("GetServerUpdateNr"), [this, one](const QJsonArray &) { return one(serverUpdateNr); });
    setHandler(cls, QStringLiteral("GetMState_UpdateNr"), [this, one](const QJsonArray &) { return one(mStateUpdateNr); });
    setHandler(cls, QStringLiteral("GetServerIP"), [this, one](const QJsonArray &) { return one(serverIP); });
    setHandler(cls, QStringLiteral("GetServerPublicIP"), [this, one](const QJsonArray &) { return one(serverPublicIP); });
    setHandler(cls, QStringLiteral("GetServerBusPort"), [this, one](const QJsonArray &) { return one(serverBusPort); });
    setHandler(cls, QStringLiteral("SyncClocks"), [this](const QJsonArray &) {
        ++syncClocksCount;
        return QJsonArray();
    });
    setHandler(cls, QStringLiteral("FindUPnPPLayers"), [this](const QJsonArray &) {
        ++findPlayersCount;
        return QJsonArray();
    });
    setHandler(cls, QStringLiteral("CreateExport"), [this](const QJsonArray &p) {
        exportsCreated << p[0].toInt();
        return QJsonArray();
    });
    setHandler(cls, QStringLiteral("ResetMState_All"), [this, one](const QJsonArray &) {
        ++resetAllCount;
        return one(QStringLiteral("OK"));
    });
    setHandler(cls, QStringLiteral("ResetMState_ID"), [this, one](const QJsonArray &p) {
        return one(knownMembers.contains(p[0].toString()) ? QStringLiteral("OK") : QStringLiteral("Unknown member"));
    });
    setHandler(cls, QStringLiteral("GetBusMonitor"), [this, one](const QJsonArray &p) {
        const int days = p[0].toInt();
        // A day without an entry answers null, meaning no stream, whereas an entry with empty
        // bytes answers an empty array. Testing with contains keeps the two apart.
        return one(busMonitorDays.contains(days) ? QJsonValue(bytesToJson(busMonitorDays.value(days))) : QJsonValue(QJsonValue::Null));
    });
    setHandler(cls, QStringLiteral("GetEIDLog"), [this, one](const QJsonArray &p) {
        const int days = p[0].toInt();
        return one(eidLogDays.contains(days) ? QJsonValue(bytesToJson(eidLogDays.value(days))) : QJsonValue(QJsonValue::Null));
    });
    setHandler(cls, QStringLiteral("SaveEIDLog"), [this, one](const QJsonArray &p) {
        // Null is a valid stream to the base's type check, so it is told apart here and nothing is
        // stored. An empty array goes on and stores an empty log for that day.
        if (p[0].isNull())
            return one(QStringLiteral("No stream"));
        eidLogDays[p[1].toInt()] = jsonToBytes(p[0]);
        return one(QStringLiteral("OK"));
    });
    setHandler(cls, QStringLiteral("DeleteEIDLog"), [this, one](const QJsonArray &p) {
        // Removing a day that has no log does nothing, and the answer is still "OK".
        eidLogDays.remove(p[0].toInt());
        return one(QStringLiteral("OK"));
    });
}

// The bus takes any free port P first and the remote methods then need exactly P + 1, which
// another program may hold. Each failed attempt starts again with a new bus: if the bus gets 40001
// but 40002 is taken, that pair is given up. After 50 failures it returns false, with
// serverBusPort and bus() unchanged.
bool FakeHomeServer::listenWithBus()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto bus = std::make_unique<FakeBus>();
        // 65535 has no port above it: adding 1 would wrap to 0 in quint16, which asks for any free
        // port and breaks the P + 1 rule.
        if (!bus->listenTcp(0) || bus->tcpPort() == 65535)
            continue;
        if (listen(quint16(bus->tcpPort() + 1))) {
            // Set only once both ports are open, so that GetServerBusPort names a port that is
            // really served.
            serverBusPort = bus->tcpPort();
            m_bus = std::move(bus);
            return true;
        }
    }
    return false;
}

} // namespace trv::fake
