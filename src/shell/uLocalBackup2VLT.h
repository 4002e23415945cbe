#pragma once
// Backups of local projects to the cloud service: the open project's
// database is backed up by the engine into the data folder (GUID +
// "Backup.FBK"), the project's installation record goes to the cloud with
// UpdateProject, and the file with PutBackup. A backup that is due leaves
// the project's database path in the retry list "UpdateList.ini" from the
// moment it is tried until it has reached the cloud (so that one that goes
// nowhere, offline or cut short by the program's end, is there), and the
// next start sends the list again.
//
// Threads: what a backup needs of the open project (database path, GUID,
// project row, counters) is taken on the window thread (Snapshot); the
// backup and upload then run on a pool thread, one at a time in the whole
// program, each on a cloud connection of its own; the outcome comes back to
// the window thread. Nothing here blocks the window thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Where backups go and how the engine is logged in to, taken on the
// window thread.
struct TBackupPlaces {
    QString dataFolder; // with delimiter
    QString retryList;  // "UpdateList.ini" in the data folder
    QString dbUser, dbPassword;
    static TBackupPlaces Current();
};

// What one backup of the open project needs, taken on the window thread.
struct TBackupSnapshot {
    QString project;      // the database path (AProject)
    bool forced = false;
    bool connected = false; // the local database was open
    bool due = false;       // BackupReadyForVLT
    QString projDir;
    TBackupPlaces places;
    // The project row.
    QString guid, serverIp;
    int lanPort = 0;
    int dbVersion = 0;
    QString uNaam, uStraat, uNr, uPc, uGemeente, uLand, uTel, uGsm, uEmail, iNaam;
    // CloudProjectUpdateNr (sent as RESTPort and noted with a retry) and the
    // change counter when the snapshot was taken: the backup stays due when
    // a change came in while it ran.
    int cloudUpdateNr = 0;
    int changeStamp = 0;
};

class TLocalBackup2VLT {
public:
    enum class TOutcome {
        Refused, // not connected, not due, no project folder, excluded path; no
                 // internet (the retry list holds the project then)
        Sent,    // the record and the whole file reached the cloud
        Failed,  // not sent; the retry list holds the project
    };

    // The open project as a backup needs it (window thread).
    static TBackupSnapshot Snapshot(const QString &AProject, bool AForceSend);

    // Backs the open project up in the background. On the window thread,
    // afterwards: a sent backup that no change overtook clears
    // BackupReadyForVLT; a failed forced one shows the message; then done
    // (when given and context still exists) gets whether it was sent.
    static void LocalBackup2VLT(const QString &AProject, bool AForceSend, QObject *context,
                                std::function<void(bool)> done = {});

    // The backup itself, for background tasks (blocks; waits for any other
    // backup first). Touches no dataset or widget.
    static TOutcome Run(const TBackupSnapshot &s);

    // Sends one retry entry (a database path) again: backup and PutBackup,
    // no UpdateProject. True when sent; the entry then leaves the retry
    // list. For background tasks.
    static bool UnProcessedLocalBackup2VLT(const QString &AProject, const TBackupPlaces &places);

    // The start-up pass over the retry list (a background task): every
    // database path, from the last line to the first, goes to
    // UnProcessedLocalBackup2VLT; other lines are only logged.
    static void ResendRetryList(const TBackupPlaces &places);

    // Notes the project in the retry list, for a backup that was not
    // waited for (the next start sends it; one that did get there takes
    // its line out again). Any thread.
    static void NoteRetry(const TBackupPlaces &places, const QString &AProject);

    // On the window thread: the window's message after a failed forced backup.
    static void ShowFailedMessage();
    static QString FailedMessage();

    // The backup file of a project: data folder + GUID + "Backup.FBK".
    static QString BackupFile(const QString &dataFolder, const QString &guid);

    // Paths that are never backed up: anything under "bagger", and projects
    // in a folder whose name begins with "test" or "demo" (any case).
    static bool IsExcludedPath(const QString &path);

    // The retry list. Loading keeps one entry per line, sorted, without
    // duplicates; an entry written as "path@number" by older versions reads
    // as the plain path. ok is false when the file exists but cannot be
    // read: it must then not be written over.
    static QStringList LoadRetryList(const QString &file, bool *ok = nullptr);
    static bool SaveRetryList(const QString &file, const QStringList &entries);
    static QString RetryEntry(const QString &line);
    // Whether the start-up resend understands a line: a database path.
    static bool IsDatabaseEntry(const QString &line);

    // Background backups started and not yet back on the window thread.
    static int Running();

    // The update number the cloud holds for a project (GetLocal2VLTUpdateNr
    // on the data module's cloud connection), for background tasks; throws
    // on any failure. answerTimeoutMs 0: the connection's default.
    static int CloudUpdateNr(const QString &guid, int answerTimeoutMs = 0);

    // The cloud login (the user and the hashed pass phrase).
    static QString CloudUser();
    static QString CloudPassword();
};
