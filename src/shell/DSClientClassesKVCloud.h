/*
 * Gives the shell typed C++ calls for the remote methods of the cloud service, so callers pass Qt
 * values and get Qt values back. The calls cover fetching project files, registering and updating
 * a project, sending backups, reading counters and asking about authorization. ServerClassName()
 * and MethodTable() hold the names on which the calls depend. Results come back as plain return
 * values, and the void methods can report trouble only by raising.
 */
#pragma once
// Client proxy of the cloud service's remote-method class TServerMethodsKVCLoud,
// built like the home-server proxy: exact method names, parameters by position,
// short-lived, one thread. Failures raise RemoteError.
#include "platform/remote/MethodProxy.h"

#include <QDateTime>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

// The capital L in KVCLoud is part of the string that ServerClassName() returns, so correcting the
// spelling there would ask for a different class.
class TServerMethodsKVCLoudClient : public trv::remote::MethodProxy {
public:
    // Proxy on an open connection; the instance-owner flag is on.
    explicit TServerMethodsKVCLoudClient(trv::remote::RemoteConnection &ADBXConnection);
    TServerMethodsKVCLoudClient(trv::remote::RemoteConnection &ADBXConnection, bool AInstanceOwner);

    // The server class name and its 22 methods (exact names and case).
    static QString ServerClassName() { return QStringLiteral("TServerMethodsKVCLoud"); }
    static const std::vector<trv::remote::MethodSpec> &MethodTable();

    void DSServerModuleCreate(const std::optional<QJsonObject> &Sender);
    void DSServerModuleDestroy(const std::optional<QJsonObject> &Sender);
    trv::remote::Stream GetProjectZip(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP);
    QDateTime GetProjectDateTime(const QString &GUID);
    trv::remote::Stream GetLatestVersion(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP);
    bool TrashUser(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP);
    int HGWUpdateCounter();
    int LocalUpdateCounter();
    int HGWPutBackupCounter();
    int LocalPutBackupCounter();
    bool RebootCloudServer();
    // Neighbouring parameters often share a type, so two swapped arguments still compile and
    // arrive in the wrong fields.
    QString AddNewProject(const QString &GUID, const QString &ServerIP, const QString &ServerPublicIP, int TCPPort, int HTTPPort, int BusPort, int RESTPort, const QString &UNaam, const QString &UStraat, const QString &UNr, const QString &UPc, const QString &UGemeente, const QString &ULand, const QString &UTel, const QString &UGSM, const QString &uEmail, const QString &INaam, const QString &Taal, const QString &ServerVersion, const QString &GuardianVersion, int IsHGW);
    int GetLocal2VLTUpdateNr(const QString &AGUID);
    // Not AddNewProject() with a longer tail: LANIPv4 stands between RESTPort and UNaam, and
    // HGWName and ClientNumber come before IsHGW. An argument list copied from there has to be
    // realigned.
    bool UpdateProject(const QString &GUID, const QString &ServerIP, const QString &ServerPublicIP, int TCPPort, int HTTPPort, int BusPort, int RESTPort, int LANIPv4, const QString &UNaam, const QString &UStraat, const QString &UNr, const QString &UPc, const QString &UGemeente, const QString &ULand, const QString &UTel, const QString &UGSM, const QString &uEmail, const QString &INaam, const QString &Taal, const QString &ServerVersion, const QString &GuardianVersion, const QString &HGWName, const QString &ClientNumber, int IsHGW, const QString &_2FA, const QString &CloudPW, int BusConnected, const QString &ComputerMSLic, const QString &ComputerType, const QString &DNSAddress, const QString &DNSUser, const QString &DNSPassword, const QString &AnyDeskUser, const QString &AnyDeskPassword, const QString &EmailUser, const QString &EmailPassword, const QString &TOSVersion, int DBVersion, int UpdateNr);
    void PutBackup(const QString &GUID, QIODevice *FileStream);
    // A separate remote method from PutBackup(), with the same parameters but a bool answer that
    // the caller can test.
    bool Put_Backup(const QString &GUID, QIODevice *FileStream);
    void MakeDirectoriesBackup();
    void TestMakeDirectory();
    bool HGWReportsError(const QString &GUID, const QString &uNaam, const QString &Issue);
    bool AmIAuthorized();
    // The answer is text and not a flag as in AmIAuthorized(), so the caller has to look at the
    // string.
    QString IsMeAuthorized(const QString &AUserName, const QString &APassword);
    QString GetPublicIP(const QString &GUID);
};
