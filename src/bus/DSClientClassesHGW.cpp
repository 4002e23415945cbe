/*
 * Turns typed C++ calls into named calls on one remote server class. Each wrapper packs its
 * arguments as trv::remote::Value items in parameter order and hands them, with the method name,
 * to the inherited proxy code. Wrappers that return something go through call1 and convert the
 * value it yields; void wrappers use invoke, and only dspMembersBeforeApplyUpdates reads the list
 * that invoke returns. MethodTable describes the same methods as data and goes to the base
 * constructor. A signature therefore lives in three places that have to change together: table
 * row, wrapper body and class declaration.
 */
#include "bus/DSClientClassesHGW.h"

using trv::remote::ValueType;

// A row holds the method name, its parameters in call order and the result type. The extra true on
// OwnerData in the first row marks a parameter whose value comes back in the reply; no other row
// has it. ValueType::None goes with a void wrapper. For example, the SetAKQDeleteCode row lists
// Text, Int32 and a Boolean result, so its wrapper sends text(AMemberID), then int32(ACodeNr), and
// ends in toBoolean().
const std::vector<trv::remote::MethodSpec> &TServerMethodsHGWClient::MethodTable()
{
    // As a function-local static, the vector is built on the first call, once even if two threads
    // arrive together, and lasts until program exit. Callers may therefore hold on to the returned
    // reference, and a proxy constructed during static initialisation elsewhere still finds the
    // table filled. The compiler can't compare these strings and types with the wrappers below, so
    // a mismatch still builds.
    static const std::vector<trv::remote::MethodSpec> table = {
        {"dspMembersBeforeApplyUpdates", {{"Sender", ValueType::Object}, {"OwnerData", ValueType::Variant, true}}, ValueType::None},
        {"EchoString", {{"Value", ValueType::Text}}, ValueType::Text},
        {"Servertime", {}, ValueType::DateTime},
        {"PingPong", {{"APing", ValueType::Text}}, ValueType::Text},
        {"SyncClocks", {}, ValueType::None},
        {"Xplore", {}, ValueType::Text},
        {"XplorePlus", {}, ValueType::Text},
        {"GetHGWInfo", {}, ValueType::Text},
        {"GetHGWExports", {}, ValueType::Text},
        {"GetTheHGWExport", {{"AExportID", ValueType::Int32}}, ValueType::Stream},
        {"CreateExport", {{"AExportNr", ValueType::Int32}}, ValueType::None},
        {"UploadDatabase", {{"AGUID", ValueType::Text}, {"FileStream", ValueType::Stream}}, ValueType::None},
        {"BackupToVLT", {}, ValueType::Boolean},
        {"GetAKQUpdateNr", {}, ValueType::Int32},
        {"GetAKQUserCodes", {{"AMemberID", ValueType::Text}}, ValueType::Text},
        {"SetAKQUserCode", {{"AMemberID", ValueType::Text}, {"ANaam", ValueType::Text}, {"ACode", ValueType::Text}, {"ACodeNr", ValueType::Int32}}, ValueType::Boolean},
        {"SetAKQUserName", {{"AMemberID", ValueType::Text}, {"ANaam", ValueType::Text}, {"ACodeNr", ValueType::Int32}}, ValueType::Boolean},
        {"SetAKQDeleteCode", {{"AMemberID", ValueType::Text}, {"ACodeNr", ValueType::Int32}}, ValueType::Boolean},
        {"GetEIDLog", {{"ADagenGeleden", ValueType::Int32}}, ValueType::Stream},
        {"SaveEIDLog", {{"AStream", ValueType::Stream}, {"ADagenGeleden", ValueType::Int32}}, ValueType::Text},
        {"DeleteEIDLog", {{"ADagenGeleden", ValueType::Int32}}, ValueType::Text},
        {"ResetMState_All", {}, ValueType::Text},
        {"ResetMState_ID", {{"AMemberID", ValueType::Text}}, ValueType::Text},
        {"GetMState_UpdateNr", {}, ValueType::Int32},
        {"GetMembers", {}, ValueType::Text},
        {"GetMemberState", {}, ValueType::Text},
        {"GetMemberStateByMemberID", {{"AMemberID", ValueType::Text}}, ValueType::Text},
        {"CommandMemberID", {{"AMemberID", ValueType::Text}, {"AValue", ValueType::Text}}, ValueType::Boolean},
        {"GetMemberName", {{"AMemberID", ValueType::Text}}, ValueType::Text},
        {"SetMemberName", {{"AMemberID", ValueType::Text}, {"ANaam", ValueType::Text}}, ValueType::Boolean},
        {"SetFCMToken", {{"AToken", ValueType::Text}, {"ADevice", ValueType::Text}, {"APlatf", ValueType::Text}, {"AExportID", ValueType::Text}}, ValueType::Int32},
        {"DeleteFCMToken", {{"AToken", ValueType::Text}}, ValueType::Boolean},
        {"GetFCMTokens", {}, ValueType::Text},
        {"GetBusMonitor", {{"ADagenGeleden", ValueType::Int32}}, ValueType::Stream},
        {"GetIClientDataMonitor", {{"ADagenGeleden", ValueType::Int32}}, ValueType::Stream},
        {"GetMemberStateAsStream", {{"ADagenGeleden", ValueType::Int32}}, ValueType::Stream},
        {"GetServerUpdateNr", {}, ValueType::Int32},
        {"GetServerVersion", {}, ValueType::Text},
        {"GetGuardianVersion", {}, ValueType::Text},
        {"GetServerVersion3", {}, ValueType::Text},
        {"GetServerID", {}, ValueType::Text},
        {"GetServerIP", {}, ValueType::Text},
        {"GetServerGUID", {}, ValueType::Text},
        {"GetServerBusConnected", {}, ValueType::Boolean},
        {"GetFirebirdConnected", {}, ValueType::Boolean},
        {"GetBackupTime", {}, ValueType::Text},
        {"GetClientName", {}, ValueType::Text},
        {"GetTOSVersion", {}, ValueType::Text},
        {"GetServerPublicIP", {}, ValueType::Text},
        {"SetServerPublicIP", {{"AServerPublicIP", ValueType::Text}}, ValueType::None},
        {"GetServerPublicIP_Auto", {}, ValueType::Boolean},
        {"SetServerPublicIP_Auto", {{"AServerPublicIP_Auto", ValueType::Boolean}}, ValueType::None},
        {"GetServerBusPort", {}, ValueType::Int32},
        {"SetServerBusPort", {{"AServerBusPort", ValueType::Int32}}, ValueType::None},
        {"GetServerLNQPort", {}, ValueType::Int32},
        {"SetServerLNQPort", {{"AServerLNQPort", ValueType::Int32}}, ValueType::None},
        {"GetServerLNQIP", {}, ValueType::Text},
        {"GetServerTCPPort", {}, ValueType::Int32},
        {"SetServerTCPPort", {{"AServerTCPPort", ValueType::Int32}}, ValueType::None},
        {"GetServerHTTPort", {}, ValueType::Int32},
        {"SetServerHTTPort", {{"AServerHTTPort", ValueType::Int32}}, ValueType::None},
        {"GetServerRESTPort", {}, ValueType::Int32},
        {"SetServerRESTPort", {{"AServerRESTPort", ValueType::Int32}}, ValueType::None},
        {"GetServerRest_E", {}, ValueType::Boolean},
        {"SetServerRest_E", {{"AServerRest_E", ValueType::Boolean}}, ValueType::None},
        {"GetRebootPort", {}, ValueType::Int32},
        {"SetRebootPort", {{"ARebootPort", ValueType::Int32}}, ValueType::None},
        {"GetSafeProtocolActive", {}, ValueType::Boolean},
        {"SetSafeProtocolActive", {{"ASafeProtocol", ValueType::Boolean}}, ValueType::None},
        {"GetAllSafeProtocolActive", {}, ValueType::Boolean},
        {"SetALLSafeProtocolActive", {{"AALLSafeProtocol", ValueType::Boolean}}, ValueType::None},
        {"GethideDiscoveryActive", {}, ValueType::Boolean},
        {"SetHideDiscoveryActive", {{"AHideDiscovery", ValueType::Boolean}}, ValueType::None},
        {"GetpacketProtocolActive", {}, ValueType::Boolean},
        {"SetPacketProtocolActive", {{"APacketProtocol", ValueType::Boolean}}, ValueType::None},
        {"GetDNSAddress", {}, ValueType::Text},
        {"SetDNSAddress", {{"ADNSAddress", ValueType::Text}}, ValueType::None},
        {"GetDNSUser", {}, ValueType::Text},
        {"SetDNSUser", {{"ADNSUser", ValueType::Text}}, ValueType::None},
        {"GetDNSPassword", {}, ValueType::Text},
        {"SetDNSPassword", {{"ADNSPassword", ValueType::Text}}, ValueType::None},
        {"GetAnyDeskUser", {}, ValueType::Text},
        {"SetAnyDeskUser", {{"AAnyDeskUser", ValueType::Text}}, ValueType::None},
        {"GetAnyDeskPassword", {}, ValueType::Text},
        {"SetAnyDeskPassword", {{"AAnyDeskPassword", ValueType::Text}}, ValueType::None},
        {"GetEmailUser", {}, ValueType::Text},
        {"SetEmailUser", {{"AEmailUser", ValueType::Text}}, ValueType::None},
        {"GetEmailPassword", {}, ValueType::Text},
        {"SetEmailPassword", {{"AEmailPassword", ValueType::Text}}, ValueType::None},
        {"GetComputerType", {}, ValueType::Text},
        {"SetComputerType", {{"AComputerType", ValueType::Text}}, ValueType::None},
        {"GetComputerUser", {}, ValueType::Text},
        {"SetComputerUser", {{"AComputerUser", ValueType::Text}}, ValueType::None},
        {"GetComputerPassword", {}, ValueType::Text},
        {"SetComputerPassword", {{"AComputerPassword", ValueType::Text}}, ValueType::None},
        {"GetComputerPin", {}, ValueType::Text},
        {"SetComputerPin", {{"AComputerPin", ValueType::Text}}, ValueType::None},
        {"GetComputerMSLic", {}, ValueType::Text},
        {"SetComputerMSLic", {{"AComputerMSLic", ValueType::Text}}, ValueType::None},
        {"FindUPnPPLayers", {}, ValueType::None},
        {"RestartMeAfterUpdate", {}, ValueType::None},
        {"Check4Update", {}, ValueType::None},
    };
    // Returned by reference, so constructing a proxy does not rebuild the rows or copy them at
    // this point.
    return table;
}

// Delegates with the owner flag set to true, which leaves the two-argument constructor as the one
// place where the class name and table are handed to the base.
TServerMethodsHGWClient::TServerMethodsHGWClient(trv::remote::RemoteConnection &ADBXConnection)
    : TServerMethodsHGWClient(ADBXConnection, true)
{
}

// The base class is constructed before the rest of this object, so its arguments must not depend
// on instance state. ServerClassName and MethodTable are static, which makes calling them here
// valid. AInstanceOwner is passed straight on; nothing in this class reads it afterwards.
TServerMethodsHGWClient::TServerMethodsHGWClient(trv::remote::RemoteConnection &ADBXConnection, bool AInstanceOwner)
    : MethodProxy(ADBXConnection, ServerClassName(), MethodTable(), AInstanceOwner)
{
}

// OwnerData is both input and output: its current value is sent, then replaced by the one in the
// reply. Sender is input only and may be std::nullopt, which the optional type keeps distinct from
// an empty JSON object.
void TServerMethodsHGWClient::dspMembersBeforeApplyUpdates(const std::optional<QJsonObject> &Sender, QJsonValue &OwnerData)
{
    // Uses invoke although one value comes back, because the method has no result of its own and
    // the value belongs to a parameter. The order Sender, OwnerData has to follow the table row.
    const QList<trv::remote::Value> r = invoke(QStringLiteral("dspMembersBeforeApplyUpdates"), {trv::remote::Value::object(Sender), trv::remote::Value::variant(OwnerData)});
    // OwnerData is the only returned parameter and the result type is None, so its new value sits
    // at index 0, not at its parameter position 1. The assignment comes after the call, so if
    // invoke throws, the caller's OwnerData keeps its old value.
    OwnerData = r.at(0).toVariant();
}

// Shows the pattern shared by the wrappers with a text result: pack the arguments, let call1 make
// the call, and unpack with toText. The converter at the end has to agree with the result type in
// the table row, here ValueType::Text.
QString TServerMethodsHGWClient::EchoString(const QString &Value)
{
    return call1("EchoString", {trv::remote::Value::text(Value)}).toText();
}

// The one method with a DateTime result, hence the only use of toDateTime. GetBackupTime, by
// contrast, is declared as text and hands its string over unparsed.
QDateTime TServerMethodsHGWClient::Servertime()
{
    return call1("Servertime", {}).toDateTime();
}

QString TServerMethodsHGWClient::PingPong(const QString &APing)
{
    return call1("PingPong", {trv::remote::Value::text(APing)}).toText();
}

// Shows the pattern for void methods: an empty argument list still has to be passed, and the list
// that invoke returns is dropped. Since there is no return value to test, a caller learns of a
// failed call only through the exception.
void TServerMethodsHGWClient::SyncClocks()
{
    invoke(QStringLiteral("SyncClocks"), {});
}

QString TServerMethodsHGWClient::Xplore()
{
    return call1("Xplore", {}).toText();
}

QString TServerMethodsHGWClient::XplorePlus()
{
    return call1("XplorePlus", {}).toText();
}

QString TServerMethodsHGWClient::GetHGWInfo()
{
    return call1("GetHGWInfo", {}).toText();
}

QString TServerMethodsHGWClient::GetHGWExports()
{
    return call1("GetHGWExports", {}).toText();
}

// The int selects the export and the reply is unpacked as a stream. AExportID is Int32 here but
// Text in SetFCMToken, so the type has to be taken from the row concerned, not from the parameter
// name.
trv::remote::Stream TServerMethodsHGWClient::GetTheHGWExport(int AExportID)
{
    return call1("GetTheHGWExport", {trv::remote::Value::int32(AExportID)}).toStream();
}

// Returns nothing, so no identifier for the new export comes back through this call.
void TServerMethodsHGWClient::CreateExport(int AExportNr)
{
    invoke(QStringLiteral("CreateExport"), {trv::remote::Value::int32(AExportNr)});
}

// FileStream is an open-ended QIODevice on the C++ side but becomes a stream Value before anything
// is sent. The wrapper neither closes nor deletes the device.
void TServerMethodsHGWClient::UploadDatabase(const QString &AGUID, QIODevice *FileStream)
{
    // readStream runs while the argument list is being built, so the device is read before invoke
    // starts. If reading throws, no call is made.
    invoke(QStringLiteral("UploadDatabase"), {trv::remote::Value::text(AGUID), trv::remote::Value::stream(readStream(FileStream))});
}

// The bool is the server's own answer and is separate from failure of the call itself, which
// arrives as an exception. Callers need to handle both.
bool TServerMethodsHGWClient::BackupToVLT()
{
    return call1("BackupToVLT", {}).toBoolean();
}

// Fetched anew on each call, as the proxy class keeps no copy. GetMState_UpdateNr and
// GetServerUpdateNr are separate remote methods, so their numbers should not be compared with this
// one.
int TServerMethodsHGWClient::GetAKQUpdateNr()
{
    return call1("GetAKQUpdateNr", {}).toInt32();
}

QString TServerMethodsHGWClient::GetAKQUserCodes(const QString &AMemberID)
{
    return call1("GetAKQUserCodes", {trv::remote::Value::text(AMemberID)}).toText();
}

// Arguments are matched by position. The first three are all text, so swapping ANaam and ACode
// would still compile and still fit the Text, Text, Text, Int32 row, yet send the values under the
// wrong parameters.
bool TServerMethodsHGWClient::SetAKQUserCode(const QString &AMemberID, const QString &ANaam, const QString &ACode, int ACodeNr)
{
    return call1("SetAKQUserCode", {trv::remote::Value::text(AMemberID), trv::remote::Value::text(ANaam), trv::remote::Value::text(ACode), trv::remote::Value::int32(ACodeNr)}).toBoolean();
}

// Without ACode the number moves up: ACodeNr is the third argument here and the fourth in
// SetAKQUserCode. Copying an argument list between the two wrappers breaks the match with the
// table.
bool TServerMethodsHGWClient::SetAKQUserName(const QString &AMemberID, const QString &ANaam, int ACodeNr)
{
    return call1("SetAKQUserName", {trv::remote::Value::text(AMemberID), trv::remote::Value::text(ANaam), trv::remote::Value::int32(ACodeNr)}).toBoolean();
}

// Takes the member and the code number together; neither the name nor the code text is part of
// this request.
bool TServerMethodsHGWClient::SetAKQDeleteCode(const QString &AMemberID, int ACodeNr)
{
    return call1("SetAKQDeleteCode", {trv::remote::Value::text(AMemberID), trv::remote::Value::int32(ACodeNr)}).toBoolean();
}

// Sends one int and receives a stream, the same shape as GetBusMonitor, GetIClientDataMonitor and
// GetMemberStateAsStream. The int goes out as given, with no check for zero or negative values.
trv::remote::Stream TServerMethodsHGWClient::GetEIDLog(int ADagenGeleden)
{
    return call1("GetEIDLog", {trv::remote::Value::int32(ADagenGeleden)}).toStream();
}

// The stream is the first argument and the int the second, as in the table row. The device is read
// in full by the time call1 is entered, and the reply is text, not a bool.
QString TServerMethodsHGWClient::SaveEIDLog(QIODevice *AStream, int ADagenGeleden)
{
    return call1("SaveEIDLog", {trv::remote::Value::stream(readStream(AStream)), trv::remote::Value::int32(ADagenGeleden)}).toText();
}

QString TServerMethodsHGWClient::DeleteEIDLog(int ADagenGeleden)
{
    return call1("DeleteEIDLog", {trv::remote::Value::int32(ADagenGeleden)}).toText();
}

// Takes no member, unlike ResetMState_ID, which sends one AMemberID. They are two remote methods,
// so an empty ID passed to the other wrapper is not turned into this call.
QString TServerMethodsHGWClient::ResetMState_All()
{
    return call1("ResetMState_All", {}).toText();
}

QString TServerMethodsHGWClient::ResetMState_ID(const QString &AMemberID)
{
    return call1("ResetMState_ID", {trv::remote::Value::text(AMemberID)}).toText();
}

int TServerMethodsHGWClient::GetMState_UpdateNr()
{
    return call1("GetMState_UpdateNr", {}).toInt32();
}

QString TServerMethodsHGWClient::GetMembers()
{
    return call1("GetMembers", {}).toText();
}

// GetMemberState and GetMemberStateByMemberID return the reply as one unparsed string.
// GetMemberStateAsStream is the variant that takes an int and yields a stream.
QString TServerMethodsHGWClient::GetMemberState()
{
    return call1("GetMemberState", {}).toText();
}

QString TServerMethodsHGWClient::GetMemberStateByMemberID(const QString &AMemberID)
{
    return call1("GetMemberStateByMemberID", {trv::remote::Value::text(AMemberID)}).toText();
}

// AValue is sent as text whatever it represents, so a caller with a number or a flag has to format
// it first. For example, 50 must be passed as the string "50".
bool TServerMethodsHGWClient::CommandMemberID(const QString &AMemberID, const QString &AValue)
{
    return call1("CommandMemberID", {trv::remote::Value::text(AMemberID), trv::remote::Value::text(AValue)}).toBoolean();
}

QString TServerMethodsHGWClient::GetMemberName(const QString &AMemberID)
{
    return call1("GetMemberName", {trv::remote::Value::text(AMemberID)}).toText();
}

// Returns a bool, whereas most of the setters further down return void; code that treats all
// setters alike would miss this answer.
bool TServerMethodsHGWClient::SetMemberName(const QString &AMemberID, const QString &ANaam)
{
    return call1("SetMemberName", {trv::remote::Value::text(AMemberID), trv::remote::Value::text(ANaam)}).toBoolean();
}

// All four arguments are text, so the compiler can't catch a wrong order; it has to stay AToken,
// ADevice, APlatf, AExportID. The result is an int, while DeleteFCMToken answers with a bool and
// needs only the token.
int TServerMethodsHGWClient::SetFCMToken(const QString &AToken, const QString &ADevice, const QString &APlatf, const QString &AExportID)
{
    return call1("SetFCMToken", {trv::remote::Value::text(AToken), trv::remote::Value::text(ADevice), trv::remote::Value::text(APlatf), trv::remote::Value::text(AExportID)}).toInt32();
}

bool TServerMethodsHGWClient::DeleteFCMToken(const QString &AToken)
{
    return call1("DeleteFCMToken", {trv::remote::Value::text(AToken)}).toBoolean();
}

QString TServerMethodsHGWClient::GetFCMTokens()
{
    return call1("GetFCMTokens", {}).toText();
}

trv::remote::Stream TServerMethodsHGWClient::GetBusMonitor(int ADagenGeleden)
{
    return call1("GetBusMonitor", {trv::remote::Value::int32(ADagenGeleden)}).toStream();
}

trv::remote::Stream TServerMethodsHGWClient::GetIClientDataMonitor(int ADagenGeleden)
{
    return call1("GetIClientDataMonitor", {trv::remote::Value::int32(ADagenGeleden)}).toStream();
}

trv::remote::Stream TServerMethodsHGWClient::GetMemberStateAsStream(int ADagenGeleden)
{
    return call1("GetMemberStateAsStream", {trv::remote::Value::int32(ADagenGeleden)}).toStream();
}

// Unpacked with toInt32 to suit the Int32 result in the table. The version getters that follow
// return text, so comparing those as numbers would need parsing by the caller.
int TServerMethodsHGWClient::GetServerUpdateNr()
{
    return call1("GetServerUpdateNr", {}).toInt32();
}

QString TServerMethodsHGWClient::GetServerVersion()
{
    return call1("GetServerVersion", {}).toText();
}

QString TServerMethodsHGWClient::GetGuardianVersion()
{
    return call1("GetGuardianVersion", {}).toText();
}

// A remote method in its own right, not an overload of GetServerVersion: the 3 is part of the name
// that is sent.
QString TServerMethodsHGWClient::GetServerVersion3()
{
    return call1("GetServerVersion3", {}).toText();
}

QString TServerMethodsHGWClient::GetServerID()
{
    return call1("GetServerID", {}).toText();
}

QString TServerMethodsHGWClient::GetServerIP()
{
    return call1("GetServerIP", {}).toText();
}

QString TServerMethodsHGWClient::GetServerGUID()
{
    return call1("GetServerGUID", {}).toText();
}

// Asks the server for its state at the time of the call. The answer is a snapshot, so a caller
// that needs current state has to ask again.
bool TServerMethodsHGWClient::GetServerBusConnected()
{
    return call1("GetServerBusConnected", {}).toBoolean();
}

bool TServerMethodsHGWClient::GetFirebirdConnected()
{
    return call1("GetFirebirdConnected", {}).toBoolean();
}

QString TServerMethodsHGWClient::GetBackupTime()
{
    return call1("GetBackupTime", {}).toText();
}

QString TServerMethodsHGWClient::GetClientName()
{
    return call1("GetClientName", {}).toText();
}

QString TServerMethodsHGWClient::GetTOSVersion()
{
    return call1("GetTOSVersion", {}).toText();
}

QString TServerMethodsHGWClient::GetServerPublicIP()
{
    return call1("GetServerPublicIP", {}).toText();
}

// Sends the string unchanged; no address format is checked on this side. The automatic flag is a
// separate setting with its own getter and setter, and this wrapper does not touch it.
void TServerMethodsHGWClient::SetServerPublicIP(const QString &AServerPublicIP)
{
    invoke(QStringLiteral("SetServerPublicIP"), {trv::remote::Value::text(AServerPublicIP)});
}

bool TServerMethodsHGWClient::GetServerPublicIP_Auto()
{
    return call1("GetServerPublicIP_Auto", {}).toBoolean();
}

// A bool argument is packed with Value::boolean, matching ValueType::Boolean in the row. An int
// packed in its place would no longer agree with the table.
void TServerMethodsHGWClient::SetServerPublicIP_Auto(bool AServerPublicIP_Auto)
{
    invoke(QStringLiteral("SetServerPublicIP_Auto"), {trv::remote::Value::boolean(AServerPublicIP_Auto)});
}

int TServerMethodsHGWClient::GetServerBusPort()
{
    return call1("GetServerBusPort", {}).toInt32();
}

// The port setters pass their int on without a range check, so 0 or 70000 is handed over in the
// same way as 8080. Callers that want only 1 to 65535 have to test before calling.
void TServerMethodsHGWClient::SetServerBusPort(int AServerBusPort)
{
    invoke(QStringLiteral("SetServerBusPort"), {trv::remote::Value::int32(AServerBusPort)});
}

int TServerMethodsHGWClient::GetServerLNQPort()
{
    return call1("GetServerLNQPort", {}).toInt32();
}

void TServerMethodsHGWClient::SetServerLNQPort(int AServerLNQPort)
{
    invoke(QStringLiteral("SetServerLNQPort"), {trv::remote::Value::int32(AServerLNQPort)});
}

// Read-only through this proxy: the table has a setter for the matching port but none for this
// address.
QString TServerMethodsHGWClient::GetServerLNQIP()
{
    return call1("GetServerLNQIP", {}).toText();
}

int TServerMethodsHGWClient::GetServerTCPPort()
{
    return call1("GetServerTCPPort", {}).toInt32();
}

void TServerMethodsHGWClient::SetServerTCPPort(int AServerTCPPort)
{
    invoke(QStringLiteral("SetServerTCPPort"), {trv::remote::Value::int32(AServerTCPPort)});
}

int TServerMethodsHGWClient::GetServerHTTPort()
{
    return call1("GetServerHTTPort", {}).toInt32();
}

void TServerMethodsHGWClient::SetServerHTTPort(int AServerHTTPort)
{
    invoke(QStringLiteral("SetServerHTTPort"), {trv::remote::Value::int32(AServerHTTPort)});
}

int TServerMethodsHGWClient::GetServerRESTPort()
{
    return call1("GetServerRESTPort", {}).toInt32();
}

void TServerMethodsHGWClient::SetServerRESTPort(int AServerRESTPort)
{
    invoke(QStringLiteral("SetServerRESTPort"), {trv::remote::Value::int32(AServerRESTPort)});
}

// The flag and the port set by SetServerRESTPort are separate remote calls. Changing both takes
// two calls, and if the second throws, the first has already been made.
bool TServerMethodsHGWClient::GetServerRest_E()
{
    return call1("GetServerRest_E", {}).toBoolean();
}

void TServerMethodsHGWClient::SetServerRest_E(bool AServerRest_E)
{
    invoke(QStringLiteral("SetServerRest_E"), {trv::remote::Value::boolean(AServerRest_E)});
}

int TServerMethodsHGWClient::GetRebootPort()
{
    return call1("GetRebootPort", {}).toInt32();
}

void TServerMethodsHGWClient::SetRebootPort(int ARebootPort)
{
    invoke(QStringLiteral("SetRebootPort"), {trv::remote::Value::int32(ARebootPort)});
}

bool TServerMethodsHGWClient::GetSafeProtocolActive()
{
    return call1("GetSafeProtocolActive", {}).toBoolean();
}

void TServerMethodsHGWClient::SetSafeProtocolActive(bool ASafeProtocol)
{
    invoke(QStringLiteral("SetSafeProtocolActive"), {trv::remote::Value::boolean(ASafeProtocol)});
}

bool TServerMethodsHGWClient::GetAllSafeProtocolActive()
{
    return call1("GetAllSafeProtocolActive", {}).toBoolean();
}

// The remote name has ALL in capitals while the getter above has All. The string, the table row
// and the method name all carry that difference.
void TServerMethodsHGWClient::SetALLSafeProtocolActive(bool AALLSafeProtocol)
{
    invoke(QStringLiteral("SetALLSafeProtocolActive"), {trv::remote::Value::boolean(AALLSafeProtocol)});
}

bool TServerMethodsHGWClient::GethideDiscoveryActive()
{
    // The lower-case h is part of the string sent and matches the table row. Its setter uses a
    // capital H, so one name can't be derived from the other by swapping Get for Set.
    return call1("GethideDiscoveryActive", {}).toBoolean();
}

void TServerMethodsHGWClient::SetHideDiscoveryActive(bool AHideDiscovery)
{
    invoke(QStringLiteral("SetHideDiscoveryActive"), {trv::remote::Value::boolean(AHideDiscovery)});
}

bool TServerMethodsHGWClient::GetpacketProtocolActive()
{
    // Same case difference as with the discovery flag: a small p in the getter, a capital P in the
    // setter.
    return call1("GetpacketProtocolActive", {}).toBoolean();
}

void TServerMethodsHGWClient::SetPacketProtocolActive(bool APacketProtocol)
{
    invoke(QStringLiteral("SetPacketProtocolActive"), {trv::remote::Value::boolean(APacketProtocol)});
}

QString TServerMethodsHGWClient::GetDNSAddress()
{
    return call1("GetDNSAddress", {}).toText();
}

// Address, user and password are three separate remote calls with no grouping here. If a later one
// throws, the earlier ones are not rolled back by this class.
void TServerMethodsHGWClient::SetDNSAddress(const QString &ADNSAddress)
{
    invoke(QStringLiteral("SetDNSAddress"), {trv::remote::Value::text(ADNSAddress)});
}

QString TServerMethodsHGWClient::GetDNSUser()
{
    return call1("GetDNSUser", {}).toText();
}

void TServerMethodsHGWClient::SetDNSUser(const QString &ADNSUser)
{
    invoke(QStringLiteral("SetDNSUser"), {trv::remote::Value::text(ADNSUser)});
}

QString TServerMethodsHGWClient::GetDNSPassword()
{
    return call1("GetDNSPassword", {}).toText();
}

void TServerMethodsHGWClient::SetDNSPassword(const QString &ADNSPassword)
{
    invoke(QStringLiteral("SetDNSPassword"), {trv::remote::Value::text(ADNSPassword)});
}

QString TServerMethodsHGWClient::GetAnyDeskUser()
{
    return call1("GetAnyDeskUser", {}).toText();
}

void TServerMethodsHGWClient::SetAnyDeskUser(const QString &AAnyDeskUser)
{
    invoke(QStringLiteral("SetAnyDeskUser"), {trv::remote::Value::text(AAnyDeskUser)});
}

QString TServerMethodsHGWClient::GetAnyDeskPassword()
{
    return call1("GetAnyDeskPassword", {}).toText();
}

void TServerMethodsHGWClient::SetAnyDeskPassword(const QString &AAnyDeskPassword)
{
    invoke(QStringLiteral("SetAnyDeskPassword"), {trv::remote::Value::text(AAnyDeskPassword)});
}

QString TServerMethodsHGWClient::GetEmailUser()
{
    return call1("GetEmailUser", {}).toText();
}

void TServerMethodsHGWClient::SetEmailUser(const QString &AEmailUser)
{
    invoke(QStringLiteral("SetEmailUser"), {trv::remote::Value::text(AEmailUser)});
}

QString TServerMethodsHGWClient::GetEmailPassword()
{
    return call1("GetEmailPassword", {}).toText();
}

void TServerMethodsHGWClient::SetEmailPassword(const QString &AEmailPassword)
{
    invoke(QStringLiteral("SetEmailPassword"), {trv::remote::Value::text(AEmailPassword)});
}

QString TServerMethodsHGWClient::GetComputerType()
{
    return call1("GetComputerType", {}).toText();
}

// The type is free text on this side: no list of accepted values is checked before sending.
void TServerMethodsHGWClient::SetComputerType(const QString &AComputerType)
{
    invoke(QStringLiteral("SetComputerType"), {trv::remote::Value::text(AComputerType)});
}

QString TServerMethodsHGWClient::GetComputerUser()
{
    return call1("GetComputerUser", {}).toText();
}

void TServerMethodsHGWClient::SetComputerUser(const QString &AComputerUser)
{
    invoke(QStringLiteral("SetComputerUser"), {trv::remote::Value::text(AComputerUser)});
}

QString TServerMethodsHGWClient::GetComputerPassword()
{
    return call1("GetComputerPassword", {}).toText();
}

void TServerMethodsHGWClient::SetComputerPassword(const QString &AComputerPassword)
{
    invoke(QStringLiteral("SetComputerPassword"), {trv::remote::Value::text(AComputerPassword)});
}

QString TServerMethodsHGWClient::GetComputerPin()
{
    return call1("GetComputerPin", {}).toText();
}

// The pin is text, not a number, so leading zeros survive: "0042" is sent with all four
// characters.
void TServerMethodsHGWClient::SetComputerPin(const QString &AComputerPin)
{
    invoke(QStringLiteral("SetComputerPin"), {trv::remote::Value::text(AComputerPin)});
}

QString TServerMethodsHGWClient::GetComputerMSLic()
{
    return call1("GetComputerMSLic", {}).toText();
}

void TServerMethodsHGWClient::SetComputerMSLic(const QString &AComputerMSLic)
{
    invoke(QStringLiteral("SetComputerMSLic"), {trv::remote::Value::text(AComputerMSLic)});
}

// Void, so nothing that is found comes back through this call.
void TServerMethodsHGWClient::FindUPnPPLayers()
{
    invoke(QStringLiteral("FindUPnPPLayers"), {});
}

// Returns no status. A caller that goes on using the same connection afterwards has to be ready
// for the next call to raise an error.
void TServerMethodsHGWClient::RestartMeAfterUpdate()
{
    invoke(QStringLiteral("RestartMeAfterUpdate"), {});
}

// The outcome of the check is not returned; the method has neither a result nor an output
// parameter.
void TServerMethodsHGWClient::Check4Update()
{
    invoke(QStringLiteral("Check4Update"), {});
}
