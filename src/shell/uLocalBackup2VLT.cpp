/*
 * Backs up Firebird project databases to a file and uploads it to the cloud, keeping a list on
 * disk of the projects still to be sent. A backup of the open project goes from Snapshot on the
 * window thread to Run on a pool thread, and a queued call then brings the outcome back to clear
 * the due flag and report. The start-up pass reads the list and hands each database path to
 * UnProcessedLocalBackup2VLT, which works from the path alone. One mutex covers the backup and
 * upload, a second the short list edits. The second may be taken while the first is held, never
 * the other way round.
 */
#include "shell/uLocalBackup2VLT.h"

#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/db/FirebirdServices.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "shell/DSClientClassesKVCloud.h"
#include "platform/core/Threads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

// One backup at a time in the whole program: the backups, the resend and
// the retry list's file all go through it.
QMutex &oneAtATime()
{
    // Held through both the engine's backup and the upload, so a caller may wait as long as those
    // take. That is why edits of the list have a lock of their own.
    static QMutex m;
    return m;
}

// Raised before the task is queued and lowered in the call back on the application's thread, so a
// finished upload still counts until its outcome has been handled.
std::atomic<int> g_running{0};

// The retry list's file, read and written again as one step: the window
// thread notes a backup it did not wait for while the backup may still
// end on its pool thread.
QMutex &retryListMutex()
{
    // Not recursive: LoadRetryList and SaveRetryList take no lock themselves, so code that reads,
    // changes and rewrites the list must hold this one around both calls.
    static QMutex m;
    return m;
}

// Log prefixes, handed to the shared helpers as "where" so that the log tells a first send from a
// resend.
const QString kBackup = QStringLiteral("TLocalBackup2VLT.LocalBackup2VLT");
const QString kResend = QStringLiteral("TLocalBackup2VLT.UnProcessedLocalBackup2VLT");

// Makes the backup file; false (logged) when the engine made none.
bool makeBackup(const QString &where, const QString &database, const QString &backupFile, const TBackupPlaces &p)
{
    QString error;
    if (!trv::db::backupDatabase({database, p.dbUser, p.dbPassword}, backupFile, &error)) {
        trv::logError(where + QStringLiteral("/Backup"), error);
        return false;
    }
    // The engine's success is not enough: QFileInfo gives size 0 for a missing file as well as for
    // an empty one, so this one test catches both.
    if (QFileInfo(backupFile).size() <= 0) {
        trv::logError(where + QStringLiteral("/Backup"), QStringLiteral("no backup file made: ") + backupFile);
        return false;
    }
    return true;
}

// Adds the entry to the retry list unless it is there (logged on failure).
void noteRetry(const QString &where, const TBackupPlaces &p, const QString &entry)
{
    const QMutexLocker lock(&retryListMutex());
    bool ok = true;
    QStringList list = TLocalBackup2VLT::LoadRetryList(p.retryList, &ok);
    if (!ok) {
        // An unreadable list comes back empty with ok false. Saving at this point would replace
        // all the entries in the file with this single one.
        trv::logError(where + QStringLiteral("/UpdateList"),
                      QStringLiteral("the retry list cannot be read and is left as it is; not noted: ") + entry);
        return;
    }
    // Loaded entries have been through RetryEntry, so the new one must be put in the same form
    // before it is compared.
    const QString e = TLocalBackup2VLT::RetryEntry(entry);
    if (list.contains(e) && QFileInfo::exists(p.retryList))
        return;
    if (!list.contains(e))
        list << e;
    list.sort();
    if (!TLocalBackup2VLT::SaveRetryList(p.retryList, list))
        trv::logError(where + QStringLiteral("/UpdateList"), QStringLiteral("not noted: ") + entry);
}

// Removes the entry from the retry list (when the file exists).
void dropRetry(const QString &where, const TBackupPlaces &p, const QString &entry, bool logEach)
{
    const QMutexLocker lock(&retryListMutex());
    if (!QFileInfo::exists(p.retryList))
        return;
    bool ok = true;
    QStringList list = TLocalBackup2VLT::LoadRetryList(p.retryList, &ok);
    if (!ok)
        return;
    const QString e = TLocalBackup2VLT::RetryEntry(entry);
    // Nothing removed means nothing to write. When the last entry goes, the file is saved empty
    // rather than deleted.
    if (list.removeAll(e) == 0)
        return;
    if (!TLocalBackup2VLT::SaveRetryList(p.retryList, list))
        trv::logError(where + QStringLiteral("/UpdateList"), QStringLiteral("not removed: ") + entry);
    else if (logEach)
        trv::logInfo(where + QStringLiteral(".TheBackupUpdateList.Delete: ") + entry);
}

// Sends the backup file; false (logged) when the upload failed.
bool putBackup(const QString &where, TServerMethodsKVCLoudClient &proxy, const QString &guid, const QString &file)
{
    // The file is opened here and closed on return, so it is no longer held open when the callers
    // delete it. Windows would refuse to delete an open file.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        trv::logError(where + QStringLiteral(".PutBackup"), file + QStringLiteral(": ") + in.errorString());
        return false;
    }
    try {
        // Returning without an exception is what counts as sent; an exception becomes false here,
        // so callers can go on to their clean-up.
        proxy.PutBackup(guid, &in);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral(".PutBackup: "), e);
        return false;
    }
}

} // namespace

// Copies the shared locations and login into a value, so a running backup keeps the folder and
// login it started with even when the settings change.
TBackupPlaces TBackupPlaces::Current()
{
    const ZavTheLocations &loc = ZavTheLocations::instance();
    TBackupPlaces p;
    p.dataFolder = loc.TheDataFolder;
    p.retryList = loc.TheBackupUpdateList;
    p.dbUser = FBUser;
    p.dbPassword = FBPassword;
    return p;
}

// Unlike the Firebird login this is not part of the snapshot: Run and the resend ask for it on
// their own thread at the moment they connect.
QString TLocalBackup2VLT::CloudUser()
{
    return ZavDSConnectionRemote::CloudUser;
}

QString TLocalBackup2VLT::CloudPassword()
{
    return ZavCStuff::HashPassw(ZavDSConnectionRemote::CloudPassPhrase);
}

// Exceptions from opening or asking go straight to the caller; the explicit close is reached only
// when the number has come back. TMainform::cloudCheckOk asks through awaitRemote and then refuses
// to open the project if this failed.
int TLocalBackup2VLT::CloudUpdateNr(const QString &guid, int answerTimeoutMs)
{
    trv::remote::RemoteConnection cloud;
    ZavDSConnectionRemote::SetKVCloudParams(cloud);
    // Must be set before open. Zero or a negative number leaves the value that SetKVCloudParams
    // gave; 5000 is passed as the text "5000".
    if (answerTimeoutMs > 0)
        cloud.setParam(QStringLiteral("CommunicationTimeout"), QString::number(answerTimeoutMs));
    cloud.open();
    TServerMethodsKVCLoudClient proxy(cloud);
    const int nr = proxy.GetLocal2VLTUpdateNr(guid);
    cloud.close();
    return nr;
}

// Adds no separator, so dataFolder must end in one: "C:/Data/" and "ABC" give
// "C:/Data/ABCBackup.FBK". A project gets the same name each time, and the one-at-a-time lock
// keeps two backups from writing it together.
QString TLocalBackup2VLT::BackupFile(const QString &dataFolder, const QString &guid)
{
    return dataFolder + guid + QStringLiteral("Backup.FBK");
}

bool TLocalBackup2VLT::IsExcludedPath(const QString &path)
{
    const QString lower = path.toLower();
    // Looked for anywhere in the path, also in the middle of a name.
    if (lower.contains(QLatin1String("bagger")))
        return true;
    // Here only the beginning of a part counts: "C:/Testing/a.fdb" is excluded, "C:/Latest/a.fdb"
    // is not. The file name is a part too, so "C:/P/demo.fdb" is excluded as well.
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString p = part.toLower();
        if (p.startsWith(QLatin1String("test")) || p.startsWith(QLatin1String("demo")))
            return true;
    }
    return false;
}

QString TLocalBackup2VLT::RetryEntry(const QString &line)
{
    // "C:/P/x.fdb@12" and "C:/P/x.fdb@-1" both give "C:/P/x.fdb". Text without ".fdb" before the
    // "@" comes back only trimmed.
    static const QRegularExpression withNumber(QStringLiteral("^(.*\\.fdb)@-?\\d+$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString t = line.trimmed();
    const auto m = withNumber.match(t);
    return m.hasMatch() ? m.captured(1) : t;
}

bool TLocalBackup2VLT::IsDatabaseEntry(const QString &line)
{
    // Looks at the ending only, not at whether the file exists. A line must have been through
    // RetryEntry first, as "x.fdb@3" would not pass.
    return line.toLower().endsWith(QLatin1String(".fdb"));
}

QStringList TLocalBackup2VLT::LoadRetryList(const QString &file, bool *ok)
{
    // Set first, so that a missing file counts as a readable, empty list.
    if (ok)
        *ok = true;
    QStringList list;
    const QFileInfo info(file);
    if (!info.exists())
        return list;
    QFile f(file);
    // A folder of that name exists but is no list; it is reported as unreadable so that callers do
    // not try to write there.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        trv::logError(QStringLiteral("TLocalBackup2VLT.LoadRetryList"),
                      file + QStringLiteral(": ") + (info.isFile() ? f.errorString() : QStringLiteral("not a file")));
        if (ok)
            *ok = false;
        return list;
    }
    const QByteArray bytes = f.readAll();
    // Splitting "a.fdb\r\n" gives "a.fdb\r" and an empty piece: RetryEntry trims the carriage
    // return, and the empty piece is skipped.
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString e = RetryEntry(QString::fromUtf8(raw));
        if (!e.isEmpty())
            list << e;
    }
    list.sort();
    // Runs after the entries have been brought to one form, so "x.fdb" and "x.fdb@3" become one.
    // Paths that differ only in case stay separate.
    list.removeDuplicates();
    return list;
}

bool TLocalBackup2VLT::SaveRetryList(const QString &file, const QStringList &entries)
{
    // QSaveFile writes to a temporary file and replaces the real one only at commit, so a failed
    // open, a short write or a failed commit leaves the previous list in place.
    QSaveFile out(file);
    QByteArray bytes;
    for (const QString &e : entries)
        bytes += e.toUtf8() + "\r\n";
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        trv::logError(QStringLiteral("TLocalBackup2VLT.SaveRetryList"), file + QStringLiteral(": ") + out.errorString());
        return false;
    }
    return true;
}

QString TLocalBackup2VLT::FailedMessage()
{
    // The promise of a new attempt rests on Run, which notes the project in the retry list before
    // it can return Failed.
    return QStringLiteral("Een backup van dit project kon niet naar de cloud gestuurd worden\n"
                          "De volgende keer dat je de software opent, wordt het opnieuw geprobeerd\n"
                          "Probeer je installatie zeker niet met een andere PC te programmeren, voor je deze kopie "
                          "hebt kunnen verzenden.");
}

void TLocalBackup2VLT::ShowFailedMessage()
{
    trv::prompts().message(FailedMessage(), trv::PromptKind::Warning);
}

int TLocalBackup2VLT::Running()
{
    return g_running.load();
}

TBackupSnapshot TLocalBackup2VLT::Snapshot(const QString &AProject, bool AForceSend)
{
    TBackupSnapshot s;
    s.project = AProject;
    s.forced = AForceSend;
    s.places = TBackupPlaces::Current();
    s.projDir = ZavTheLocations::instance().ProjDir;
    s.connected = ZavDSConnection::instance().LocalConnected();
    // Without a data module, due stays false, so Run goes on only for a forced backup.
    if (!DataModuleKVS)
        return s;
    TDataModuleKVS &dm = *DataModuleKVS;
    s.due = dm.BackupReadyForVLT;
    s.cloudUpdateNr = dm.CloudProjectUpdateNr;
    // Compared with UpdateNr again after sending: a stamp of 41 against a counter of 42 means a
    // change came in, and the backup stays due.
    s.changeStamp = dm.UpdateNr;
    // A failed read does not stop the backup: what was read so far is kept and the rest stays
    // empty. A missing GUID is then taken from the path, "C:/P/1234.fdb" giving "1234".
    try {
        trv::DataSet *p = dm.cdsProjS;
        if (p && !p->active() && s.connected)
            p->open();
        if (p && p->active() && !p->isEmpty()) {
            auto t = [p](const char *f) { return trv::currentText(p, QLatin1String(f)); };
            s.guid = t("GUID");
            s.serverIp = t("SERVERIP");
            s.lanPort = trv::currentInt(p, QStringLiteral("LANPORT"));
            s.dbVersion = trv::currentInt(p, QStringLiteral("DBVERSION"));
            s.uNaam = t("UNAAM");
            s.uStraat = t("USTRAAT");
            s.uNr = t("UNR");
            s.uPc = t("UPC");
            s.uGemeente = t("UGEMEENTE");
            s.uLand = t("ULAND");
            s.uTel = t("UTEL");
            s.uGsm = t("UGSM");
            s.uEmail = t("UEMAIL");
            s.iNaam = t("INAAM");
        }
    } catch (const std::exception &e) {
        trv::logException(kBackup + QStringLiteral("/Snapshot"), e);
    }
    // A project row without a GUID: the database file's own name.
    if (s.guid.isEmpty())
        s.guid = QFileInfo(AProject).completeBaseName();
    return s;
}

TLocalBackup2VLT::TOutcome TLocalBackup2VLT::Run(const TBackupSnapshot &s)
{
    trv::logInfo(QStringLiteral("StartLocalBackupToVLT"));
    if (!s.connected) {
        trv::logInfo(QStringLiteral("No UpdateToVLT: not DataModuleKVS.fdcLocal.Connected"));
        return TOutcome::Refused;
    }
    // Forcing skips only this check; the connection, the project folder and the excluded paths are
    // still tested.
    if (!s.due && !s.forced)
        return TOutcome::Refused;
    if (s.projDir.isEmpty()) {
        trv::logInfo(QStringLiteral("No UpdateToVLT: Projdir is empty"));
        return TOutcome::Refused;
    }
    // Tested before the project is noted, so an excluded path does not enter the retry list from
    // here.
    if (IsExcludedPath(s.project))
        return TOutcome::Refused;
    // From here on the backup is due and goes nowhere else: noted in the
    // retry list before anything is tried, and taken out only once it has
    // reached the cloud, so that one that does not get there (no internet,
    // a cloud that fails, the program's end cutting it short) is sent at
    // the next start.
    noteRetry(kBackup, s.places, s.project);
    // Refused rather than Failed, so even a forced backup shows no message when offline; the entry
    // just made brings it up at the next start.
    if (!ZavCStuff::HasInternet()) {
        trv::logInfo(QStringLiteral("No UpdateToVLT: No Internet"));
        return TOutcome::Refused;
    }

    // Taken only after the project was noted, so a backup still waiting its turn is already in the
    // list.
    QMutexLocker lock(&oneAtATime());
    const QString backupFile = BackupFile(s.places.dataFolder, s.guid);
    bool sent = false;
    if (makeBackup(kBackup, s.project, backupFile, s.places)) {
        trv::remote::RemoteConnection cloud;
        if (ZavDSConnectionRemote::Connect2DS_VLT(cloud, CloudUser(), CloudPassword())) {
            TServerMethodsKVCLoudClient proxy(cloud);
            // The file is sent only once the cloud has taken the project record. If UpdateProject
            // throws, the upload is not tried and the entry stays in the list.
            bool recorded = false;
            try {
                // The arguments go by position. GetPublicIP and GetBuildInfoAsString are called
                // inside this try too, so an exception from either also counts as no record made.
                proxy.UpdateProject(s.guid, s.serverIp, ZavCStuff::GetPublicIP(), 0, 0, s.lanPort, s.cloudUpdateNr, 0,
                                    s.uNaam, s.uStraat, s.uNr, s.uPc, s.uGemeente, s.uLand, s.uTel, s.uGsm, s.uEmail,
                                    s.iNaam, QStringLiteral("NL"), ZavCStuff::GetBuildInfoAsString(),
                                    QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---"), 0, QString(),
                                    QStringLiteral("-"), 0, QStringLiteral("--"), QStringLiteral("--"),
                                    QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--"),
                                    QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--"),
                                    QStringLiteral("--"), QSysInfo::prettyProductName(), s.dbVersion, 0);
                recorded = true;
            } catch (const std::exception &e) {
                trv::logException(kBackup + QStringLiteral(".UpdateProjectData: "), e);
            }
            if (recorded) {
                try {
                    sent = putBackup(kBackup, proxy, s.guid, backupFile);
                    if (!QFile::remove(backupFile))
                        trv::logError(kBackup + QStringLiteral(".SendToVLT"), QStringLiteral("cannot delete ") + backupFile);
                    if (sent)
                        dropRetry(kBackup, s.places, s.project, false);
                } catch (const std::exception &e) {
                    trv::logException(kBackup + QStringLiteral(".SendToVLT: "), e);
                }
            }
            cloud.close();
        }
    }
    if (sent)
        return TOutcome::Sent;
    // Reached when no backup file was made, the cloud did not connect, or the record or upload
    // failed. The project was noted above, so nothing is added here.
    trv::logError(kBackup, QStringLiteral("SendToBS FAILED, file locally saved."));
    return TOutcome::Failed;
}

void TLocalBackup2VLT::NoteRetry(const TBackupPlaces &places, const QString &AProject)
{
    // The resend does not test for excluded paths, so they have to be kept out here, before they
    // enter the list.
    if (!AProject.isEmpty() && !IsExcludedPath(AProject))
        noteRetry(kBackup, places, AProject);
}

void TLocalBackup2VLT::LocalBackup2VLT(const QString &AProject, bool AForceSend, QObject *context,
                                       std::function<void(bool)> done)
{
    const TBackupSnapshot s = Snapshot(AProject, AForceSend);
    // Turns null when the context is destroyed. A null context from the start has the same effect:
    // no message and no call to done.
    QPointer<QObject> guard(context);
    ++g_running;
    (void)QtConcurrent::run(&trv::peerThreads(), [s, guard, done = std::move(done)] {
        // Starts as Failed, so an exception that leaves Run is reported as a failed backup.
        TOutcome outcome = TOutcome::Failed;
        try {
            outcome = Run(s);
        } catch (const std::exception &e) {
            trv::logException(kBackup, e);
        }
        // Queued to the application object, so the block runs on that object's thread, where the
        // data module and widgets may be touched. It waits for that thread's event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [s, outcome, guard, done] {
                // Comes before the test of the context, so the count goes down even when the
                // window that asked is gone.
                --g_running;
                // The backup is done unless a change came in meanwhile, or
                // another project was opened.
                if (outcome == TOutcome::Sent && DataModuleKVS && DataModuleKVS->UpdateNr == s.changeStamp
                    && ZavDSConnection::instance().LocalDatabaseName() == s.project)
                    DataModuleKVS->BackupReadyForVLT = false;
                // Clearing the due flag concerns the project and is done by now; only the message
                // and done need the context.
                if (!guard)
                    return;
                if (outcome == TOutcome::Failed && s.forced)
                    ShowFailedMessage();
                if (done)
                    done(outcome == TOutcome::Sent);
            },
            Qt::QueuedConnection);
    });
}

bool TLocalBackup2VLT::UnProcessedLocalBackup2VLT(const QString &AProject, const TBackupPlaces &places)
{
    trv::logInfo(kResend + AProject);
    // There is no project row to read here, so the file name stands in for the GUID: "1234.fdb"
    // gives "1234".
    const QString guid = QFileInfo(AProject).completeBaseName();
    trv::logInfo(QStringLiteral("TheGuid: ") + guid);
    QMutexLocker lock(&oneAtATime());
    const QString backupFile = BackupFile(places.dataFolder, guid);
    trv::logInfo(kResend + QStringLiteral("/TheBackup: ") + backupFile);
    bool sent = false;
    // Makes a fresh backup from the database, so a retry needs only the path and not the file of
    // an earlier attempt.
    if (makeBackup(kResend, AProject, backupFile, places)) {
        trv::remote::RemoteConnection cloud;
        if (ZavDSConnectionRemote::Connect2DS_VLT(cloud, CloudUser(), CloudPassword())) {
            try {
                TServerMethodsKVCLoudClient proxy(cloud);
                trv::logInfo(kResend + QStringLiteral(".PutBackup: ") + AProject);
                sent = putBackup(kResend, proxy, guid, backupFile);
                // The entry goes before the file is deleted: if the program ends in between, a
                // file is left over rather than a project that is sent twice.
                if (sent)
                    dropRetry(kResend, places, AProject, true);
                if (!QFile::remove(backupFile))
                    trv::logError(kResend + QStringLiteral(".SendToVLT"), QStringLiteral("cannot delete ") + backupFile);
            } catch (const std::exception &e) {
                trv::logException(kResend + QStringLiteral(".SendToVLT: "), e);
            }
            cloud.close();
        }
    }
    if (sent)
        return true;
    trv::logError(kResend, QStringLiteral("SendToBS FAILED, file locally saved."));
    // Changes nothing when the entry is still in the list; it matters for a path that was not
    // there.
    noteRetry(kResend, places, AProject);
    return false;
}

void TLocalBackup2VLT::ResendRetryList(const TBackupPlaces &places)
{
    const QString where = QStringLiteral("TMainform.FormShow");
    try {
        bool ok = true;
        // Lines as they stand in the file (an older "path@number" line
        // resends its plain path).
        const QStringList list = LoadRetryList(places.retryList, &ok);
        if (list.isEmpty()) {
            trv::logInfo(where + QStringLiteral(": no projects to send"));
            return;
        }
        // The list is a sorted copy, so this runs from the last path in sort order to the first.
        // Entries dropped from the file on the way do not shift the index, and one failed project
        // does not stop the others.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const QString &line = list.at(i);
            // Such a line is not removed, so it stays in the file and is logged again at the next
            // start.
            if (!IsDatabaseEntry(line)) {
                trv::logInfo(where + QStringLiteral(": unknown string to process: ") + line);
                continue;
            }
            if (UnProcessedLocalBackup2VLT(line, places))
                trv::logInfo(where + QStringLiteral(": project sent: ") + line);
            else
                trv::logInfo(where + QStringLiteral(": project NOT sent: ") + line);
        }
    } catch (const std::exception &e) {
        // An exception ends the whole pass; the projects not yet reached keep their entries for
        // the next start.
        trv::logException(QStringLiteral("TMainForm.FormShow/UnProcessedLocalBackupToVLT"), e);
    }
}
