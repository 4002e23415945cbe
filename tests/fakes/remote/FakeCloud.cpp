/*
 * Sets up a fake of the cloud service on top of FakeRemoteServer: the constructor parses the
 * signature text, publishes it as one class, adds a login and installs handlers for three of the
 * methods. The base checks the login, the parameter count and the parameter types before a handler
 * runs, so the handlers index their parameters without further checks. They read and fill the
 * object's public maps, list and flag, which a test sets beforehand and inspects afterwards. A
 * published method without a handler gets the base's default answer for its result type.
 */
#include "fakes/remote/FakeCloud.h"
#include "platform/remote/RemoteConnection.h"

#include <stdexcept>

namespace trv::fake {

const char *FakeCloud::signatureText()
{
    // One method per line, since parseSignatures splits at line ends. A line it cannot match is
    // dropped without an error, and calls to that method are then answered "not found".
    return R"(
DSServerModuleCreate(Sender:object)
DSServerModuleDestroy(Sender:object)
GetProjectZip(GUID:string, CompName:string, UserName:string, PublIP:string, LocalIP:string):stream
GetProjectDateTime(GUID:string):datetime
GetLatestVersion(GUID:string, CompName:string, UserName:string, PublIP:string, LocalIP:string):stream
TrashUser(GUID:string, CompName:string, UserName:string, PublIP:string, LocalIP:string):bool
HGWUpdateCounter():int
LocalUpdateCounter():int
HGWPutBackupCounter():int
LocalPutBackupCounter():int
RebootCloudServer():bool
AddNewProject(GUID:string, ServerIP:string, ServerPublicIP:string, TCPPort:int, HTTPPort:int, BusPort:int, RESTPort:int, UNaam:string, UStraat:string, UNr:string, UPc:string, UGemeente:string, ULand:string, UTel:string, UGSM:string, uEmail:string, INaam:string, Taal:string, ServerVersion:string, GuardianVersion:string, IsHGW:int):string
GetLocal2VLTUpdateNr(AGUID:string):int
UpdateProject(GUID:string, ServerIP:string, ServerPublicIP:string, TCPPort:int, HTTPPort:int, BusPort:int, RESTPort:int, LANIPv4:int, UNaam:string, UStraat:string, UNr:string, UPc:string, UGemeente:string, ULand:string, UTel:string, UGSM:string, uEmail:string, INaam:string, Taal:string, ServerVersion:string, GuardianVersion:string, HGWName:string, ClientNumber:string, IsHGW:int, _2FA:string, CloudPW:string, BusConnected:int, ComputerMSLic:string, ComputerType:string, DNSAddress:string, DNSUser:string, DNSPassword:string, AnyDeskUser:string, AnyDeskPassword:string, EmailUser:string, EmailPassword:string, TOSVersion:string, DBVersion:int, UpdateNr:int):bool
PutBackup(GUID:string, FileStream:stream)
Put_Backup(GUID:string, FileStream:stream):bool
MakeDirectoriesBackup()
TestMakeDirectory()
HGWReportsError(GUID:string, uNaam:string, Issue:string):bool
AmIAuthorized():bool
IsMeAuthorized(AUserName:string, APassword:string):string
GetPublicIP(GUID:string):string
)";
}

FakeCloud::FakeCloud(QObject *parent)
    : FakeRemoteServer(parent)
{
    const QString cls = QLatin1String(className);
    publish(cls, parseSignatures(QLatin1String(signatureText())));
    // The base compares the password as it arrives, so the client has to send this digest text and
    // not the phrase.
    addUser(QStringLiteral("tramvelo"), trv::remote::md5Hex(QStringLiteral("WQRMZ7390")));

    // A GUID that the test has not entered answers 0.
    setHandler(cls, QStringLiteral("GetLocal2VLTUpdateNr"), [this](const QJsonArray &p) {
        return QJsonArray{updateNrs.value(p[0].toString(), 0)};
    });
    setHandler(cls, QStringLiteral("UpdateProject"), [this](const QJsonArray &p) {
        projectUpdates << p;
        return QJsonArray{true};
    });
    setHandler(cls, QStringLiteral("PutBackup"), [this](const QJsonArray &p) {
        // Thrown before anything is stored, so an earlier backup stays. The base turns the
        // exception into a 500 answer with this text.
        if (failPutBackup)
            throw std::runtime_error("Backup folder not writable");
        QByteArray b;
        // A stream arrives as a JSON array of numbers from 0 to 255. A null stream also passes the
        // type check and is stored as an empty backup.
        for (const auto &x : p[1].toArray())
            b.append(char(x.toInt()));
        backups[p[0].toString()] = b;
        return QJsonArray();
    });
}

} // namespace trv::fake
