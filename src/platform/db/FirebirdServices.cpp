#include "platform/db/FirebirdServices.h"
#include "platform/db/FirebirdApi.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ibase.h>

namespace trv::db {

namespace {

// "host[/port]:path" -> ("host[/port]:service_mgr", "path"); a plain path
// goes to the embedded engine's service manager.
void splitName(const QString &database, QByteArray &service, QByteArray &file)
{
    if (isServerName(database)) {
        const qsizetype colon = database.indexOf(QLatin1Char(':'));
        service = database.left(colon).toUtf8() + ":service_mgr";
        file = database.mid(colon + 1).toUtf8();
    } else {
        service = "service_mgr";
        file = database.toUtf8();
    }
}

void addShortItem(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size()));
    spb.append(value);
}

void addLongItem(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size() & 0xff));
    spb.append(char((value.size() >> 8) & 0xff));
    spb.append(value);
}

void addInt(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

QString text(const ISC_STATUS *status)
{
    return statusText(reinterpret_cast<const long *>(status));
}

// Attaches to the service manager, starts the action and reads its output
// until the engine says it has finished. Errors of the action arrive in the
// status of a query.
bool runService(const ConnectionParams &params, const QByteArray &service, const QByteArray &action, QString *error)
{
    prepareEngineEnvironment();
    auto setError = [&](const QString &e) {
        if (error)
            *error = e;
    };
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    addShortItem(attach, char(isc_spb_user_name), params.user.toUtf8());
    addShortItem(attach, char(isc_spb_password), params.password.toUtf8());

    ISC_STATUS_ARRAY status = {};
    isc_svc_handle svc = 0;
    if (isc_service_attach(status, 0, service.constData(), &svc, ushort(attach.size()), attach.constData())) {
        setError(text(status));
        return false;
    }
    bool ok = true;
    if (isc_service_start(status, &svc, nullptr, ushort(action.size()), action.constData())) {
        setError(text(status));
        ok = false;
    }
    // Lines until an empty one with nothing more to come: the action ended.
    const char request[] = {char(isc_info_svc_line)};
    char buffer[4096];
    while (ok) {
        if (isc_service_query(status, &svc, nullptr, 0, nullptr, sizeof request, request, sizeof buffer, buffer)) {
            setError(text(status));
            ok = false;
            break;
        }
        if (buffer[0] != char(isc_info_svc_line))
            break;
        const int len = int(uchar(buffer[1])) | (int(uchar(buffer[2])) << 8);
        if (len == 0)
            break;
    }
    ISC_STATUS_ARRAY detachStatus = {};
    isc_service_detach(detachStatus, &svc);
    return ok;
}

} // namespace

QString partialBackupFile(const QString &backupFile)
{
    return backupFile + QStringLiteral(".part");
}

bool backupDatabase(const ConnectionParams &params, const QString &backupFile, QString *error)
{
    QByteArray service, file;
    splitName(params.database, service, file);
    const bool local = !isServerName(params.database);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (local && !QFileInfo(params.database).isFile())
        return fail(QStringLiteral("No database file %1").arg(params.database));
    // The engine writes the file while it reads the database: here under a
    // name of its own, which the backup takes only once it is whole, so
    // that one cut short (the program's end, a crash, a full disk) never
    // stands under the backup's name. A part left by one cut short goes.
    const QString writing = local ? partialBackupFile(backupFile) : backupFile;
    if (local && QFileInfo::exists(writing) && !QFile::remove(writing))
        return fail(QStringLiteral("Cannot replace %1").arg(writing));
    if (local && QFileInfo(backupFile).isDir())
        return fail(QStringLiteral("Cannot replace %1: it is a folder").arg(backupFile));
    QByteArray action;
    action.append(char(isc_action_svc_backup));
    addLongItem(action, char(isc_spb_dbname), file);
    addLongItem(action, char(isc_spb_bkp_file), writing.toUtf8());
    if (!runService(params, service, action, error)) {
        if (local)
            QFile::remove(writing);
        return false;
    }
    if (!local)
        return true;
    // Over an older backup in one step: the name holds a whole one at
    // every moment.
    if (::rename(QFile::encodeName(writing).constData(), QFile::encodeName(backupFile).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(writing);
        return fail(QStringLiteral("Cannot name the backup %1: %2").arg(backupFile, why));
    }
    return true;
}

bool restoreDatabase(const QString &backupFile, const ConnectionParams &params, QString *error)
{
    QByteArray service, file;
    splitName(params.database, service, file);
    if (!isServerName(params.database) && QFileInfo::exists(params.database)) {
        if (error)
            *error = QStringLiteral("The database file already exists: %1").arg(params.database);
        return false;
    }
    QByteArray action;
    action.append(char(isc_action_svc_restore));
    addLongItem(action, char(isc_spb_bkp_file), backupFile.toUtf8());
    addLongItem(action, char(isc_spb_dbname), file);
    addInt(action, char(isc_spb_options), isc_spb_res_create);
    return runService(params, service, action, error);
}

bool setPageBuffers(const ConnectionParams &params, int buffers, QString *error)
{
    QByteArray service, file;
    splitName(params.database, service, file);
    QByteArray action;
    action.append(char(isc_action_svc_properties));
    addLongItem(action, char(isc_spb_dbname), file);
    addInt(action, char(isc_spb_prp_page_buffers), quint32(buffers));
    return runService(params, service, action, error);
}

} // namespace trv::db
