#pragma once
// Direct calls of the Firebird client library (fbclient) for what the Qt
// driver cannot do: creating a database and probing whether an engine (the
// embedded one in this process, or a server) answers.
//
// The embedded engine comes from Debian's firebird3.0-server-core
// (plugins/libEngine12.so, found by fbclient through its own firebird.conf
// under /usr/lib/<arch>/firebird/3.0). It needs no running server, no
// security database and no root: it keeps its lock files in $FIREBIRD_LOCK
// (or /tmp/firebird); the user name is passed but not checked.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace trv::db {

// Runs "CREATE DATABASE '<name>' USER '...' PASSWORD '...' PAGE_SIZE <n>
// DEFAULT CHARACTER SET UTF8". Never overwrites: an existing file is an
// error. Returns false with the Firebird message in *error.
bool createDatabase(const ConnectionParams &params, int pageSize = 16384, QString *error = nullptr);

// Switches the database's forced (synchronous) writes on or off; it must not
// be open elsewhere. Projects keep them on; throw-away test databases run
// much faster without.
bool setForcedWrites(const ConnectionParams &params, bool on, QString *error = nullptr);

enum class EngineState {
    Available,    // the engine loaded / the server answered
    Missing,      // no engine provider could be loaded
    Unreachable,  // the server did not answer
};

// Attaches to a file that does not exist, in a temporary folder (embedded)
// or under the server's name when serverPrefix ("host" or "host/port") is
// given, and judges from the answer whether an engine is there.
EngineState probeEngine(const QString &serverPrefix = {}, QString *detail = nullptr);

// Gives the embedded engine a lock folder of this user's own when
// FIREBIRD_LOCK is not set: the engine's default, /tmp/firebird, belongs to
// whoever used it first and shuts every other user out. Called by every
// entry point here before the client library does any work; it is also
// where the request of keepAttachmentsOnSignals() reaches the library.
void prepareEngineEnvironment();

// The client library answers SIGINT and SIGTERM by shutting every
// attachment of the process down at once, so a program that closes itself
// on those signals would find its database gone before it saved. Asks the
// library to leave the attachments to the program on a signal (the program
// closes them itself). The library is opened only when the first database
// is (see FirebirdClient.h), so the request reaches it then, just before
// its first attachment, or at once when it is already in use; a refusal is
// logged.
void keepAttachmentsOnSignals();
// Whether the request above has reached the library.
bool attachmentsKeptOnSignals();

// The text of a Firebird status vector (all lines joined with " - ").
QString statusText(const long *status);

// The client library's handle of the attachment behind an open Database
// (an isc_db_handle), 0 when it has none.
unsigned nativeAttachment(const Database &db);
// The same for a Qt connection of the Firebird driver.
unsigned nativeAttachment(const QSqlDatabase &connection);

// Has the engine end the statement running on db's attachment now (on
// another thread: it fails with "operation was cancelled" at its next
// turn). True when asked; a request that finds nothing running stays
// pending until forgetCancel.
bool cancelStatements(const Database &db);
// Drops a cancel that found no statement to end, which would otherwise
// refuse the attachment's next call.
void forgetCancel(const Database &db);
void forgetCancel(const QSqlDatabase &connection);

// How many pages the engine caches for the file behind an open Database
// (its header's page buffers, or the engine's default without them); -1
// when it cannot be asked.
int cachePages(const Database &db);

// Runs queries without parameters on db's own attachment, all in one
// read-only transaction, through the client library: far cheaper than Qt's
// driver for many small rows (the schema tables). Whole numbers come as
// qint64, texts as QString (CHAR padded with blanks to its length in bytes), NULL as an invalid QVariant;
// other column types are refused. Returns false with the Firebird message
// in *error when a statement fails or the attachment cannot be reached.
using DirectRows = std::vector<std::vector<QVariant>>;
bool selectDirect(const Database &db, const QStringList &queries, std::vector<DirectRows> &results, QString *error = nullptr);

} // namespace trv::db
