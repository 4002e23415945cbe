#pragma once
// The program's database connections. Local mode: the project's Firebird
// file (embedded engine by default; "host/port:path" or TFirebird::Server for
// a Firebird server), connected with the login of FBSettings.ini and brought
// to schema version 15 on every connection.
#include "platform/db/Database.h"

#include <QString>
#include <functional>

class ZavDSConnection {
public:
    static ZavDSConnection &instance();

    // The connection to the open project's database file.
    trv::db::Database fdcLocal;

    // Local mode: closes what is open, connects fdcLocal to Path, or when
    // Path is empty to ProjDir + TheGuid + ".fdb", and runs the schema check
    // up to version 15. Returns false when the database can't be opened or
    // isn't a project database: the failure is logged, LastErrorClass and
    // LastErrorMessage are set, and, unless quiet, the user is told in Dutch.
    // A database newer than this program is opened, reported and left alone.
    bool Connect2LocalDataBase(const QString &TheGuid, const QString &Path, bool quiet = false);

    // Closes the local connection; when it was the database's last
    // attachment of this process, the engine's shut-down of the database
    // runs on another thread while the window keeps painting.
    void CloseLocal();

    // The "Database" parameter of the local connection, for private
    // connections that work on the same file; empty when none is open.
    QString LocalDatabaseName() const;
    bool LocalConnected() const { return fdcLocal.isOpen(); }

    // Version found by the last schema check (-1 before any).
    int DBVersion = -1;
    QString LastErrorClass;
    QString LastErrorMessage;

    // Set by the central data module: save pending changes and close the
    // datasets of an open project (before switching), and point every dataset
    // at the local providers (after switching to local mode).
    std::function<void()> SaveAndCloseDataSets;
    std::function<void()> UseLocalProviders;
    // Set by the home-server link: close its connection before local mode.
    std::function<void()> DisconnectRemote;

    // Logs a failed server connection and shows the Dutch message with the
    // technical details.
    static void ShowConnectionException(const QString &Location, const QString &ExClass, const QString &ExMess);

private:
    ZavDSConnection() = default;
    void fail(const QString &cls, const QString &message, const QString &userText, bool quiet);
};
