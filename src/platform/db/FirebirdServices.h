#pragma once
// Backup and restore of a Firebird database through the engine's Services
// API, inside this process. The embedded engine holds a project's database
// file while the program has it open, so an outside gbak could not read it;
// and a password on a command line would be visible to every user of the
// machine. The calls block until the engine has finished: run them from a
// background task, never from the window thread.
//
// The database name follows Database.h: a plain path for the embedded
// engine, "host[/port]:path" for a server (whose service manager then does
// the work on the server's side).
#include "platform/db/Database.h"

#include <QString>

namespace trv::db {

// Writes a backup of params.database into backupFile (a file of the engine's
// side). An existing backupFile is replaced. Returns false with the engine's
// message in *error; a half-written file is removed. For the embedded
// engine the file is written as partialBackupFile(backupFile) and takes
// its name only once it is whole: a backup cut short by the end of the
// process leaves that part (which the next backup to the same name
// removes), never a half file under the backup's name.
bool backupDatabase(const ConnectionParams &params, const QString &backupFile, QString *error = nullptr);
// The name a backup is written under until it is whole: backupFile + ".part".
QString partialBackupFile(const QString &backupFile);

// Creates params.database from backupFile. Never overwrites an existing
// database. Returns false with the engine's message in *error.
bool restoreDatabase(const QString &backupFile, const ConnectionParams &params, QString *error = nullptr);

// Writes into the database's header how many pages the engine caches for
// it (0: the engine's default), as gfix -buffers does; it holds from the
// next first attachment to the file on. Returns false with the engine's
// message in *error.
bool setPageBuffers(const ConnectionParams &params, int buffers, QString *error = nullptr);

} // namespace trv::db
