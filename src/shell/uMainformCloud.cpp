// The main window's side of the cloud backups and the update check: the
// automatic backup every 10 minutes, the backup by hand, the resend of the
// retry list when the window is first shown, the hand-over of the project
// when the window closes, and the start of the update check.
#include "shell/uMainform.h"

#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/AwaitRemote.h"
#include "shell/MainNavigation.h"
#include "shell/uCheck4Updates.h"
#include "shell/uLocalBackup2VLT.h"
#include "shell/uSplashScreen.h"
#include "platform/core/Threads.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The longest a closing window waits for the cloud's answer to one call.
constexpr int kCloseAnswerTimeoutMs = 10000;

} // namespace

void TMainform::tiAutoBackupTimer()
{
    try {
        auto &local = ZavDSConnection::instance();
        // One automatic backup at a time: a slow cloud does not pile them up.
        if (!local.LocalConnected() || TLocalBackup2VLT::Running() > 0)
            return;
        TLocalBackup2VLT::LocalBackup2VLT(local.LocalDatabaseName(), false, this);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.tiAutoBackupTimer"), e);
    }
}

void TMainform::MenuItem19Click()
{
    tiAutoBackup->stop();
    loMain->setEnabled(false);
    TSplashScreen::ShowMessage(QStringLiteral("Creating backup database.\rOne moment please..."));
    try {
        TLocalBackup2VLT::LocalBackup2VLT(ZavDSConnection::instance().LocalDatabaseName(), true, this, [this](bool sent) {
            trv::prompts().message(sent ? QStringLiteral("Backup is sent.") : QStringLiteral("Backup has failed."));
            trv::singleShot(1000, this, [this] {
                loMain->setEnabled(true);
                TSplashScreen::Hide();
            });
        });
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.MenuItem19Click"), e);
        loMain->setEnabled(true);
        TSplashScreen::Hide();
    }
    if (ZavDSConnection::instance().LocalConnected())
        tiAutoBackup->start();
}

void TMainform::startResend()
{
    const TBackupPlaces places = TBackupPlaces::Current();
    if (places.retryList.isEmpty() || !QFileInfo::exists(places.retryList))
        return;
    // The window goes on at once; the task reports to the log only.
    (void)QtConcurrent::run(&trv::peerThreads(), [places] { TLocalBackup2VLT::ResendRetryList(places); });
}

namespace {

// The part of the close's wait that is left until the program's clock
// reads `until`; never below zero.
int leftOf(qint64 until)
{
    return int(qMax<qint64>(0, until - trv::clock().elapsedMs()));
}

} // namespace

std::optional<bool> TMainform::backupAndWait(bool forced, qint64 until)
{
    const QString where = QStringLiteral("TMainform.FormClose/Backup");
    const TBackupSnapshot s =
        TLocalBackup2VLT::Snapshot(ZavDSConnection::instance().LocalDatabaseName(), forced);
    const auto out = awaitRemoteWithin<int>(this, leftOf(until), [s] { return int(TLocalBackup2VLT::Run(s)); });
    if (!out) {
        // Still under way: it goes on while the program ends and, should it
        // not get there, the next start sends the project.
        trv::logWarning(where, QStringLiteral("skipped: no answer within %1 ms; sent at the next start").arg(kCloseCheckMs));
        TLocalBackup2VLT::NoteRetry(s.places, s.project);
        return std::nullopt;
    }
    if (!out->ok()) {
        trv::logError(where, out->errorClass + QStringLiteral(": ") + out->errorMessage);
        return false;
    }
    const bool sent = *out->value == int(TLocalBackup2VLT::TOutcome::Sent);
    if (sent && DataModuleKVS && DataModuleKVS->UpdateNr == s.changeStamp)
        DataModuleKVS->BackupReadyForVLT = false;
    return sent;
}

void TMainform::cloudHandOver()
{
    TSplashScreen::ShowMessage(QStringLiteral("Sending Backup to the server.\rOne moment please..."));
    TSplashScreen::ShowMessage(QStringLiteral("Checking backup.\rOne moment please..."));
    if (!DataModuleKVS)
        return;
    const qint64 until = trv::clock().elapsedMs() + kCloseCheckMs;
    TDataModuleKVS &dm = *DataModuleKVS;
    if (!TKVSXEAppIniSettings::CloudProject()) {
        if (dm.BackupReadyForVLT)
            backupAndWait(false, until);
        return;
    }
    const QString where = QStringLiteral("TMainform.FormClose/Arranging CloudProject Connection");
    const QString guid = trv::currentText(dm.cdsProjS, QStringLiteral("GUID"));
    const auto asked = awaitRemoteWithin<int>(
        this, leftOf(until), [guid] { return TLocalBackup2VLT::CloudUpdateNr(guid, kCloseAnswerTimeoutMs); });
    if (!asked || !asked->ok()) {
        if (!asked)
            trv::logWarning(where, QStringLiteral("skipped: no answer within %1 ms").arg(kCloseCheckMs));
        else
            trv::logError(where, asked->errorClass + QStringLiteral(": ") + asked->errorMessage);
        // The project stays where it is; a change that waits for the cloud
        // is tried now, and otherwise noted for the next start.
        if (dm.BackupReadyForVLT)
            backupAndWait(false, until);
        return;
    }
    const int cloudNr = *asked->value;
    trv::logInfo(QStringLiteral("Closing: ") + QString::number(cloudNr) + QStringLiteral("<>")
                 + QString::number(dm.CloudProjectUpdateNr));
    if (dm.CloudProjectUpdateNr < cloudNr)
        return;
    // The project is set aside only once the cloud has every change: a
    // backup that waits goes out first, and when it does not, the project
    // stays in its folder (its retry line sends it at the next start).
    if (dm.BackupReadyForVLT) {
        const std::optional<bool> sent = backupAndWait(false, until);
        if (!sent.value_or(false)) {
            const QString stays = QStringLiteral("; the project stays in ") + ZavTheLocations::instance().ProjDir;
            if (sent)
                trv::logError(where, QStringLiteral("the backup did not reach the cloud") + stays);
            else
                trv::logWarning(where, QStringLiteral("the backup's answer did not come in time") + stays);
            return;
        }
    }
    try {
        auto &local = ZavDSConnection::instance();
        if (local.SaveAndCloseDataSets)
            local.SaveAndCloseDataSets();
        local.fdcLocal.close();
        QString from = TKVSXEAppIniSettings::ProjDir();
        while (from.size() > 1 && from.endsWith(QLatin1Char('/')))
            from.chop(1);
        const QString to = ZavTheLocations::instance().ThebaggerFolder + guid;
        if (from.isEmpty() || guid.isEmpty() || QFileInfo::exists(to) || !QDir().rename(from, to))
            trv::logError(where, QStringLiteral("cannot move ") + from + QStringLiteral(" to ") + to);
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

void TMainform::StartUpdateCheck()
{
    TCheck4Updates::Check4Update(UpdateDept, ZavCStuff::GetBuildInfoAsString3(), ZavTheLocations::instance().AppName,
                                 this, [this](bool ready, bool notifyOnly, const QString &release) {
                                     ShowUpdateState(ready, notifyOnly, release);
                                 });
}
