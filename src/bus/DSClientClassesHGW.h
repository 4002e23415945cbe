/*
 * Gives callers ordinary Qt and C++ types for a set of remote methods, while the inherited
 * MethodProxy does the calling. A caller constructs the class on a connection and calls a method;
 * the wrapper packs the arguments, and the reply comes back as a QString, int, bool, QDateTime or
 * Stream. One method instead returns its value through a reference parameter. The class adds no
 * fields, so nothing fetched is remembered between calls.
 */
#pragma once
// Client proxy of the home server's remote-method class TServerMethodsHGW:
// one method per server method, named exactly as on the server (case included),
// with the server's parameters in the server's order. Build it on an open
// connection for one call or a short group of calls, on the thread that uses it.
// A stream argument stays the caller's; a stream result is a copy the caller
// keeps (std::nullopt when the server sent none). Failures raise RemoteError.
#include "platform/remote/MethodProxy.h"

#include <QDateTime>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

// None of the remote methods is const, so code holding a const reference to the proxy can use just
// the two static functions. Adding a method here also needs a wrapper body and a row in
// MethodTable.
class TServerMethodsHGWClient : public trv::remote::MethodProxy {
public:
    // Proxy on an open connection; the instance-owner flag is on.
    explicit TServerMethodsHGWClient(trv::remote::RemoteConnection &ADBXConnection);
    // Lets the caller choose the instance-owner flag, which the one-argument form fixes at true.
    // The value is handed to MethodProxy unchanged.
    TServerMethodsHGWClient(trv::remote::RemoteConnection &ADBXConnection, bool AInstanceOwner);

    // The server class name and its 102 methods (exact names and case).
    static QString ServerClassName() { return QStringLiteral("TServerMethodsHGW"); }
    // Static, so the descriptions can be read without a connection or a proxy object. The
    // reference stays valid until program exit.
    static const std::vector<trv::remote::MethodSpec> &MethodTable();

    // OwnerData is overwritten with the value from the reply, so pass a copy if the original is
    // still needed. Pass std::nullopt for Sender when there is no object to send.
    void dspMembersBeforeApplyUpdates(const std::optional<QJsonObject> &Sender, QJsonValue &OwnerData);
    QString EchoString(const QString &Value);
    QDateTime Servertime();
    QString PingPong(const QString &APing);
    void SyncClocks();
    QString Xplore();
    QString XplorePlus();
    QString GetHGWInfo();
    QString GetHGWExports();
    // Test the result before use: an absent stream is a different outcome from a stream with no
    // bytes in it.
    trv::remote::Stream GetTheHGWExport(int AExportID);
    void CreateExport(int AExportNr);
    // The device must be open for reading before the call, and the caller still has to close it
    // afterwards.
    void UploadDatabase(const QString &AGUID, QIODevice *FileStream);
    bool BackupToVLT();
    int GetAKQUpdateNr();
    QString GetAKQUserCodes(const QString &AMemberID);
    bool SetAKQUserCode(const QString &AMemberID, const QString &ANaam, const QString &ACode, int ACodeNr);
    bool SetAKQUserName(const QString &AMemberID, const QString &ANaam, int ACodeNr);
    bool SetAKQDeleteCode(const QString &AMemberID, int ACodeNr);
    trv::remote::Stream GetEIDLog(int ADagenGeleden);
    // Note the order, stream first and int second; the text reply is the server's answer and is
    // not interpreted here.
    QString SaveEIDLog(QIODevice *AStream, int ADagenGeleden);
    QString DeleteEIDLog(int ADagenGeleden);
    QString ResetMState_All();
    QString ResetMState_ID(const QString &AMemberID);
    int GetMState_UpdateNr();
    QString GetMembers();
    QString GetMemberState();
    QString GetMemberStateByMemberID(const QString &AMemberID);
    bool CommandMemberID(const QString &AMemberID, const QString &AValue);
    QString GetMemberName(const QString &AMemberID);
    bool SetMemberName(const QString &AMemberID, const QString &ANaam);
    // AExportID is a string here, unlike the int of the same name in GetTheHGWExport, so a numeric
    // ID has to be converted by the caller.
    int SetFCMToken(const QString &AToken, const QString &ADevice, const QString &APlatf, const QString &AExportID);
    bool DeleteFCMToken(const QString &AToken);
    QString GetFCMTokens();
    trv::remote::Stream GetBusMonitor(int ADagenGeleden);
    trv::remote::Stream GetIClientDataMonitor(int ADagenGeleden);
    trv::remote::Stream GetMemberStateAsStream(int ADagenGeleden);
    int GetServerUpdateNr();
    QString GetServerVersion();
    QString GetGuardianVersion();
    QString GetServerVersion3();
    QString GetServerID();
    QString GetServerIP();
    QString GetServerGUID();
    bool GetServerBusConnected();
    bool GetFirebirdConnected();
    QString GetBackupTime();
    QString GetClientName();
    QString GetTOSVersion();
    QString GetServerPublicIP();
    void SetServerPublicIP(const QString &AServerPublicIP);
    bool GetServerPublicIP_Auto();
    void SetServerPublicIP_Auto(bool AServerPublicIP_Auto);
    int GetServerBusPort();
    void SetServerBusPort(int AServerBusPort);
    int GetServerLNQPort();
    void SetServerLNQPort(int AServerLNQPort);
    QString GetServerLNQIP();
    int GetServerTCPPort();
    void SetServerTCPPort(int AServerTCPPort);
    int GetServerHTTPort();
    void SetServerHTTPort(int AServerHTTPort);
    int GetServerRESTPort();
    void SetServerRESTPort(int AServerRESTPort);
    bool GetServerRest_E();
    void SetServerRest_E(bool AServerRest_E);
    int GetRebootPort();
    void SetRebootPort(int ARebootPort);
    bool GetSafeProtocolActive();
    void SetSafeProtocolActive(bool ASafeProtocol);
    bool GetAllSafeProtocolActive();
    void SetALLSafeProtocolActive(bool AALLSafeProtocol);
    // Spelling follows the remote name, so tidying the case here alone would leave the method out
    // of step with its table row and call string.
    bool GethideDiscoveryActive();
    void SetHideDiscoveryActive(bool AHideDiscovery);
    bool GetpacketProtocolActive();
    void SetPacketProtocolActive(bool APacketProtocol);
    QString GetDNSAddress();
    void SetDNSAddress(const QString &ADNSAddress);
    QString GetDNSUser();
    void SetDNSUser(const QString &ADNSUser);
    QString GetDNSPassword();
    void SetDNSPassword(const QString &ADNSPassword);
    QString GetAnyDeskUser();
    void SetAnyDeskUser(const QString &AAnyDeskUser);
    QString GetAnyDeskPassword();
    void SetAnyDeskPassword(const QString &AAnyDeskPassword);
    QString GetEmailUser();
    void SetEmailUser(const QString &AEmailUser);
    QString GetEmailPassword();
    void SetEmailPassword(const QString &AEmailPassword);
    QString GetComputerType();
    void SetComputerType(const QString &AComputerType);
    QString GetComputerUser();
    void SetComputerUser(const QString &AComputerUser);
    QString GetComputerPassword();
    void SetComputerPassword(const QString &AComputerPassword);
    QString GetComputerPin();
    void SetComputerPin(const QString &AComputerPin);
    QString GetComputerMSLic();
    void SetComputerMSLic(const QString &AComputerMSLic);
    // These last three methods only start something on the server: they take no arguments and
    // return nothing.
    void FindUPnPPLayers();
    void RestartMeAfterUpdate();
    void Check4Update();
};
