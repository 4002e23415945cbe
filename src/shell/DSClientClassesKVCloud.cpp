/*
 * Client side of a remote server class: each C++ method packs its arguments into Values, has the
 * MethodProxy base call the server method by name, and unpacks the answer. Methods with a result
 * go through call1() and a conversion such as toInt32(); those without one use invoke().
 * MethodTable() describes the same calls as data, with parameter names, types and result type, and
 * is given to the base on construction. A method's name, argument order and types and its
 * conversion must therefore agree with its row, and the compiler checks none of that.
 */
#include "shell/DSClientClassesKVCloud.h"

using trv::remote::ValueType;

// One row per remote method: its name, its parameters in call order, and its result type, with
// None for a method that returns nothing. GetProjectZip, for instance, lists five Text parameters
// and a Stream, and the method of that name passes five text() values and ends in toStream(). A
// parameter added or moved has to change in the row, the signature and the argument list together.
const std::vector<trv::remote::MethodSpec> &TServerMethodsKVCLoudClient::MethodTable()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid and all proxies share one table. C++ makes this first construction happen once even
    // when threads race for it.
    static const std::vector<trv::remote::MethodSpec> table = {
        {"DSServerModuleCreate", {{"Sender", ValueType::Object}}, ValueType::None},
        {"DSServerModuleDestroy", {{"Sender", ValueType::Object}}, ValueType::None},
        {"GetProjectZip", {{"GUID", ValueType::Text}, {"CompName", ValueType::Text}, {"UserName", ValueType::Text}, {"PublIP", ValueType::Text}, {"LocalIP", ValueType::Text}}, ValueType::Stream},
        {"GetProjectDateTime", {{"GUID", ValueType::Text}}, ValueType::DateTime},
        {"GetLatestVersion", {{"GUID", ValueType::Text}, {"CompName", ValueType::Text}, {"UserName", ValueType::Text}, {"PublIP", ValueType::Text}, {"LocalIP", ValueType::Text}}, ValueType::Stream},
        {"TrashUser", {{"GUID", ValueType::Text}, {"CompName", ValueType::Text}, {"UserName", ValueType::Text}, {"PublIP", ValueType::Text}, {"LocalIP", ValueType::Text}}, ValueType::Boolean},
        {"HGWUpdateCounter", {}, ValueType::Int32},
        {"LocalUpdateCounter", {}, ValueType::Int32},
        {"HGWPutBackupCounter", {}, ValueType::Int32},
        {"LocalPutBackupCounter", {}, ValueType::Int32},
        {"RebootCloudServer", {}, ValueType::Boolean},
        {"AddNewProject", {{"GUID", ValueType::Text}, {"ServerIP", ValueType::Text}, {"ServerPublicIP", ValueType::Text}, {"TCPPort", ValueType::Int32}, {"HTTPPort", ValueType::Int32}, {"BusPort", ValueType::Int32}, {"RESTPort", ValueType::Int32}, {"UNaam", ValueType::Text}, {"UStraat", ValueType::Text}, {"UNr", ValueType::Text}, {"UPc", ValueType::Text}, {"UGemeente", ValueType::Text}, {"ULand", ValueType::Text}, {"UTel", ValueType::Text}, {"UGSM", ValueType::Text}, {"uEmail", ValueType::Text}, {"INaam", ValueType::Text}, {"Taal", ValueType::Text}, {"ServerVersion", ValueType::Text}, {"GuardianVersion", ValueType::Text}, {"IsHGW", ValueType::Int32}}, ValueType::Text},
        {"GetLocal2VLTUpdateNr", {{"AGUID", ValueType::Text}}, ValueType::Int32},
        {"UpdateProject", {{"GUID", ValueType::Text}, {"ServerIP", ValueType::Text}, {"ServerPublicIP", ValueType::Text}, {"TCPPort", ValueType::Int32}, {"HTTPPort", ValueType::Int32}, {"BusPort", ValueType::Int32}, {"RESTPort", ValueType::Int32}, {"LANIPv4", ValueType::Int32}, {"UNaam", ValueType::Text}, {"UStraat", ValueType::Text}, {"UNr", ValueType::Text}, {"UPc", ValueType::Text}, {"UGemeente", ValueType::Text}, {"ULand", ValueType::Text}, {"UTel", ValueType::Text}, {"UGSM", ValueType::Text}, {"uEmail", ValueType::Text}, {"INaam", ValueType::Text}, {"Taal", ValueType::Text}, {"ServerVersion", ValueType::Text}, {"GuardianVersion", ValueType::Text}, {"HGWName", ValueType::Text}, {"ClientNumber", ValueType::Text}, {"IsHGW", ValueType::Int32}, {"_2FA", ValueType::Text}, {"CloudPW", ValueType::Text}, {"BusConnected", ValueType::Int32}, {"ComputerMSLic", ValueType::Text}, {"ComputerType", ValueType::Text}, {"DNSAddress", ValueType::Text}, {"DNSUser", ValueType::Text}, {"DNSPassword", ValueType::Text}, {"AnyDeskUser", ValueType::Text}, {"AnyDeskPassword", ValueType::Text}, {"EmailUser", ValueType::Text}, {"EmailPassword", ValueType::Text}, {"TOSVersion", ValueType::Text}, {"DBVersion", ValueType::Int32}, {"UpdateNr", ValueType::Int32}}, ValueType::Boolean},
        {"PutBackup", {{"GUID", ValueType::Text}, {"FileStream", ValueType::Stream}}, ValueType::None},
        {"Put_Backup", {{"GUID", ValueType::Text}, {"FileStream", ValueType::Stream}}, ValueType::Boolean},
        {"MakeDirectoriesBackup", {}, ValueType::None},
        {"TestMakeDirectory", {}, ValueType::None},
        {"HGWReportsError", {{"GUID", ValueType::Text}, {"uNaam", ValueType::Text}, {"Issue", ValueType::Text}}, ValueType::Boolean},
        {"AmIAuthorized", {}, ValueType::Boolean},
        {"IsMeAuthorized", {{"AUserName", ValueType::Text}, {"APassword", ValueType::Text}}, ValueType::Text},
        {"GetPublicIP", {{"GUID", ValueType::Text}}, ValueType::Text},
    };
    return table;
}

// The short form: the same as passing true for AInstanceOwner.
TServerMethodsKVCLoudClient::TServerMethodsKVCLoudClient(trv::remote::RemoteConnection &ADBXConnection)
    : TServerMethodsKVCLoudClient(ADBXConnection, true)
{
}

// The table and the class name are asked for while the base is still being built, so neither may
// depend on the state of this object. AInstanceOwner is only handed on; nothing here acts on it.
TServerMethodsKVCLoudClient::TServerMethodsKVCLoudClient(trv::remote::RemoteConnection &ADBXConnection, bool AInstanceOwner)
    : MethodProxy(ADBXConnection, ServerClassName(), MethodTable(), AInstanceOwner)
{
}

// Sender is optional, so a caller without an object passes an empty optional and still sends one
// argument, as the row requires. The row's result is None, hence invoke() and no conversion.
void TServerMethodsKVCLoudClient::DSServerModuleCreate(const std::optional<QJsonObject> &Sender)
{
    invoke(QStringLiteral("DSServerModuleCreate"), {trv::remote::Value::object(Sender)});
}

void TServerMethodsKVCLoudClient::DSServerModuleDestroy(const std::optional<QJsonObject> &Sender)
{
    invoke(QStringLiteral("DSServerModuleDestroy"), {trv::remote::Value::object(Sender)});
}

// Five texts in a row: two of them swapped still compile and still fit the row's types, so check
// the order GUID, CompName, UserName, PublIP, LocalIP at the call. GetLatestVersion and TrashUser
// take the same five in the same order.
trv::remote::Stream TServerMethodsKVCLoudClient::GetProjectZip(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP)
{
    return call1("GetProjectZip", {trv::remote::Value::text(GUID), trv::remote::Value::text(CompName), trv::remote::Value::text(UserName), trv::remote::Value::text(PublIP), trv::remote::Value::text(LocalIP)}).toStream();
}

// The answer is converted by toDateTime(), matching the DateTime in the row; no time zone is set
// or changed here.
QDateTime TServerMethodsKVCLoudClient::GetProjectDateTime(const QString &GUID)
{
    return call1("GetProjectDateTime", {trv::remote::Value::text(GUID)}).toDateTime();
}

// Differs from GetProjectZip only in the name sent, so a wrong name here would still compile and
// return a stream.
trv::remote::Stream TServerMethodsKVCLoudClient::GetLatestVersion(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP)
{
    return call1("GetLatestVersion", {trv::remote::Value::text(GUID), trv::remote::Value::text(CompName), trv::remote::Value::text(UserName), trv::remote::Value::text(PublIP), trv::remote::Value::text(LocalIP)}).toStream();
}

// The result is the server's own Boolean, passed on as it came.
bool TServerMethodsKVCLoudClient::TrashUser(const QString &GUID, const QString &CompName, const QString &UserName, const QString &PublIP, const QString &LocalIP)
{
    return call1("TrashUser", {trv::remote::Value::text(GUID), trv::remote::Value::text(CompName), trv::remote::Value::text(UserName), trv::remote::Value::text(PublIP), trv::remote::Value::text(LocalIP)}).toBoolean();
}

// The first of four counters that take no arguments: the empty list matches the empty parameter
// list in the row, and the number is returned without being kept here, so each call asks the
// server again.
int TServerMethodsKVCLoudClient::HGWUpdateCounter()
{
    return call1("HGWUpdateCounter", {}).toInt32();
}

int TServerMethodsKVCLoudClient::LocalUpdateCounter()
{
    return call1("LocalUpdateCounter", {}).toInt32();
}

int TServerMethodsKVCLoudClient::HGWPutBackupCounter()
{
    return call1("HGWPutBackupCounter", {}).toInt32();
}

int TServerMethodsKVCLoudClient::LocalPutBackupCounter()
{
    return call1("LocalPutBackupCounter", {}).toInt32();
}

// Takes no arguments and asks for no confirmation, so whoever calls it has to make sure first that
// it is wanted.
bool TServerMethodsKVCLoudClient::RebootCloudServer()
{
    return call1("RebootCloudServer", {}).toBoolean();
}

// 21 arguments, and the order is the whole contract. The four ports are int32() values in places 4
// to 7 and IsHGW is the last; the others are texts, UNr and UPc among them. The answer is a text,
// unlike the Boolean of UpdateProject.
QString TServerMethodsKVCLoudClient::AddNewProject(const QString &GUID, const QString &ServerIP, const QString &ServerPublicIP, int TCPPort, int HTTPPort, int BusPort, int RESTPort, const QString &UNaam, const QString &UStraat, const QString &UNr, const QString &UPc, const QString &UGemeente, const QString &ULand, const QString &UTel, const QString &UGSM, const QString &uEmail, const QString &INaam, const QString &Taal, const QString &ServerVersion, const QString &GuardianVersion, int IsHGW)
{
    return call1("AddNewProject", {trv::remote::Value::text(GUID), trv::remote::Value::text(ServerIP), trv::remote::Value::text(ServerPublicIP), trv::remote::Value::int32(TCPPort), trv::remote::Value::int32(HTTPPort), trv::remote::Value::int32(BusPort), trv::remote::Value::int32(RESTPort), trv::remote::Value::text(UNaam), trv::remote::Value::text(UStraat), trv::remote::Value::text(UNr), trv::remote::Value::text(UPc), trv::remote::Value::text(UGemeente), trv::remote::Value::text(ULand), trv::remote::Value::text(UTel), trv::remote::Value::text(UGSM), trv::remote::Value::text(uEmail), trv::remote::Value::text(INaam), trv::remote::Value::text(Taal), trv::remote::Value::text(ServerVersion), trv::remote::Value::text(GuardianVersion), trv::remote::Value::int32(IsHGW)}).toText();
}

// The parameter is called AGUID in the row, where the other rows say GUID; the two spellings must
// stay the same between signature and row, not between methods.
int TServerMethodsKVCLoudClient::GetLocal2VLTUpdateNr(const QString &AGUID)
{
    return call1("GetLocal2VLTUpdateNr", {trv::remote::Value::text(AGUID)}).toInt32();
}

// 39 arguments, not simply AddNewProject's list with more at the end. The first seven agree, then
// LANIPv4 comes in as an Int32 in place 8, so UNaam moves from 8 to 9, and HGWName and
// ClientNumber stand between GuardianVersion and IsHGW. Int32 values sit in places 4 to 8, 24, 27,
// 38 and 39. A text put in the wrong one of the long runs of texts goes unnoticed by the compiler,
// so compare with the row place by place.
bool TServerMethodsKVCLoudClient::UpdateProject(const QString &GUID, const QString &ServerIP, const QString &ServerPublicIP, int TCPPort, int HTTPPort, int BusPort, int RESTPort, int LANIPv4, const QString &UNaam, const QString &UStraat, const QString &UNr, const QString &UPc, const QString &UGemeente, const QString &ULand, const QString &UTel, const QString &UGSM, const QString &uEmail, const QString &INaam, const QString &Taal, const QString &ServerVersion, const QString &GuardianVersion, const QString &HGWName, const QString &ClientNumber, int IsHGW, const QString &_2FA, const QString &CloudPW, int BusConnected, const QString &ComputerMSLic, const QString &ComputerType, const QString &DNSAddress, const QString &DNSUser, const QString &DNSPassword, const QString &AnyDeskUser, const QString &AnyDeskPassword, const QString &EmailUser, const QString &EmailPassword, const QString &TOSVersion, int DBVersion, int UpdateNr)
{
    return call1("UpdateProject", {trv::remote::Value::text(GUID), trv::remote::Value::text(ServerIP), trv::remote::Value::text(ServerPublicIP), trv::remote::Value::int32(TCPPort), trv::remote::Value::int32(HTTPPort), trv::remote::Value::int32(BusPort), trv::remote::Value::int32(RESTPort), trv::remote::Value::int32(LANIPv4), trv::remote::Value::text(UNaam), trv::remote::Value::text(UStraat), trv::remote::Value::text(UNr), trv::remote::Value::text(UPc), trv::remote::Value::text(UGemeente), trv::remote::Value::text(ULand), trv::remote::Value::text(UTel), trv::remote::Value::text(UGSM), trv::remote::Value::text(uEmail), trv::remote::Value::text(INaam), trv::remote::Value::text(Taal), trv::remote::Value::text(ServerVersion), trv::remote::Value::text(GuardianVersion), trv::remote::Value::text(HGWName), trv::remote::Value::text(ClientNumber), trv::remote::Value::int32(IsHGW), trv::remote::Value::text(_2FA), trv::remote::Value::text(CloudPW), trv::remote::Value::int32(BusConnected), trv::remote::Value::text(ComputerMSLic), trv::remote::Value::text(ComputerType), trv::remote::Value::text(DNSAddress), trv::remote::Value::text(DNSUser), trv::remote::Value::text(DNSPassword), trv::remote::Value::text(AnyDeskUser), trv::remote::Value::text(AnyDeskPassword), trv::remote::Value::text(EmailUser), trv::remote::Value::text(EmailPassword), trv::remote::Value::text(TOSVersion), trv::remote::Value::int32(DBVersion), trv::remote::Value::int32(UpdateNr)}).toBoolean();
}

// readStream() turns the device into a stream value before the call is made, so the device must be
// open for reading by then. Nothing comes back: the row says None, and a caller who needs the
// server's verdict uses Put_Backup.
void TServerMethodsKVCLoudClient::PutBackup(const QString &GUID, QIODevice *FileStream)
{
    invoke(QStringLiteral("PutBackup"), {trv::remote::Value::text(GUID), trv::remote::Value::stream(readStream(FileStream))});
}

// A separate server method whose name differs from PutBackup by the underscore alone. It takes the
// same arguments but answers with a Boolean, so the two names can't be exchanged without changing
// the result handling too.
bool TServerMethodsKVCLoudClient::Put_Backup(const QString &GUID, QIODevice *FileStream)
{
    return call1("Put_Backup", {trv::remote::Value::text(GUID), trv::remote::Value::stream(readStream(FileStream))}).toBoolean();
}

// No arguments and no result, so the return of this call carries no word on what the server did.
void TServerMethodsKVCLoudClient::MakeDirectoriesBackup()
{
    invoke(QStringLiteral("MakeDirectoriesBackup"), {});
}

void TServerMethodsKVCLoudClient::TestMakeDirectory()
{
    invoke(QStringLiteral("TestMakeDirectory"), {});
}

// uNaam is spelled with a small u here, as in its row, while the project methods use UNaam.
bool TServerMethodsKVCLoudClient::HGWReportsError(const QString &GUID, const QString &uNaam, const QString &Issue)
{
    return call1("HGWReportsError", {trv::remote::Value::text(GUID), trv::remote::Value::text(uNaam), trv::remote::Value::text(Issue)}).toBoolean();
}

// Sends no name or password, so the server has to answer from what it knows of the connection;
// IsMeAuthorized is the one that passes both.
bool TServerMethodsKVCLoudClient::AmIAuthorized()
{
    return call1("AmIAuthorized", {}).toBoolean();
}

// Answers with a text and not a Boolean, despite the likeness to AmIAuthorized. The text is
// returned unread, so its meaning is for the caller to work out.
QString TServerMethodsKVCLoudClient::IsMeAuthorized(const QString &AUserName, const QString &APassword)
{
    return call1("IsMeAuthorized", {trv::remote::Value::text(AUserName), trv::remote::Value::text(APassword)}).toText();
}

// The address comes back as plain text and is not checked for form here.
QString TServerMethodsKVCLoudClient::GetPublicIP(const QString &GUID)
{
    return call1("GetPublicIP", {trv::remote::Value::text(GUID)}).toText();
}
