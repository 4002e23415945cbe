#include "platform/db/FirebirdApi.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <ibase.h>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace trv::db {

void prepareEngineEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QString folder = base.isEmpty() ? QDir::temp().filePath(QStringLiteral("tramvelo-firebird-%1").arg(getuid()))
                                        : QDir(base).filePath(QStringLiteral("tramvelo-firebird"));
        if (QDir().mkpath(folder))
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    });
}

QString statusText(const long *status)
{
    QStringList parts;
    const ISC_STATUS *p = reinterpret_cast<const ISC_STATUS *>(status);
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        parts << QString::fromUtf8(buffer).trimmed();
    return parts.join(QStringLiteral(" - "));
}

namespace {
QByteArray quoted(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t.toUtf8();
}

// The file part of a database name (after "host[/port]:" for a server).
QString filePart(const QString &database)
{
    if (!isServerName(database))
        return database;
    return database.mid(database.indexOf(QLatin1Char(':')) + 1);
}
} // namespace

namespace {
// Asked by the library before a shutdown; a non-zero answer to a signal's
// shutdown keeps it from happening.
int refuseSignalShutdown(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}
} // namespace

bool keepAttachmentsOnSignals()
{
    prepareEngineEnvironment();
    static const bool registered = [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
        return !(status[0] == 1 && status[1] != 0);
    }();
    return registered;
}

bool createDatabase(const ConnectionParams &params, int pageSize, QString *error)
{
    prepareEngineEnvironment();
    auto setError = [&](const QString &e) { if (error) *error = e; };
    if (params.database.trimmed().isEmpty()) {
        setError(QStringLiteral("No database name given"));
        return false;
    }
    if (!isServerName(params.database) && QFileInfo::exists(filePart(params.database))) {
        setError(QStringLiteral("The database file already exists: %1").arg(params.database));
        return false;
    }
    const QByteArray sql = QByteArray("CREATE DATABASE '") + quoted(params.database) + "' USER '" + quoted(params.user)
        + "' PASSWORD '" + quoted(params.password) + "' PAGE_SIZE " + QByteArray::number(pageSize)
        + " DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        setError(statusText(reinterpret_cast<const long *>(status)));
        if (db)
            isc_detach_database(status, &db);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool setForcedWrites(const ConnectionParams &params, bool on, QString *error)
{
    prepareEngineEnvironment();
    const QByteArray file = params.database.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);
    dpb.append(char(isc_dpb_password));
    dpb.append(char(password.size()));
    dpb.append(password);
    dpb.append(char(isc_dpb_force_write));
    dpb.append(char(1));
    dpb.append(char(on ? 1 : 0));
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData())) {
        if (error)
            *error = statusText(reinterpret_cast<const long *>(status));
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

EngineState probeEngine(const QString &serverPrefix, QString *detail)
{
    prepareEngineEnvironment();
    QTemporaryDir tmp;
    QString name;
    if (serverPrefix.isEmpty())
        name = QDir(tmp.isValid() ? tmp.path() : QDir::tempPath()).filePath(QStringLiteral("probe-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
    else
        name = serverPrefix + QStringLiteral(":/nonexistent-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
    const QByteArray file = name.toUtf8();

    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray user("SYSDBA");
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);

    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (!isc_attach_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData())) {
        isc_detach_database(status, &db);
        if (detail)
            *detail = QStringLiteral("attached");
        return EngineState::Available;
    }
    const QString text = statusText(reinterpret_cast<const long *>(status));
    if (detail)
        *detail = text;
    switch (status[1]) {
    case isc_unavailable:
        return EngineState::Missing;
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_read_err:
    case isc_net_write_err:
        return EngineState::Unreachable;
    default:
        // Any other answer (no such file, login refused...) came from an engine.
        return EngineState::Available;
    }
}

} // namespace trv::db
