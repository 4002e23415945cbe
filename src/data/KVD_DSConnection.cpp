#include "data/KVD_DSConnection.h"

#include "data/Firebird.h"
#include "data/TRV_TheLocations.h"
#include "data/uCreateDB.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/NestedWait.h"
#include "platform/db/AttachmentHold.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdServices.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

namespace {
// A project made before its header carried the cache size gets it once, at
// its first open: it holds from the next open on. The engine writes it
// while the project is attached.
void giveCacheSize(const trv::db::Database &db)
{
    const int pages = trv::db::cachePages(db);
    if (pages < 0 || pages == TCreateDB::PageBuffers)
        return;
    const trv::db::ConnectionParams params = db.params();
    bool written = false;
    QString why;
    try {
        trv::awaitOffWindowThread([&params, &written, &why] { written = trv::db::setPageBuffers(params, TCreateDB::PageBuffers, &why); });
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!written)
        trv::logError(QStringLiteral("ZavDSConnection.Connect2LocalDataBase"), QStringLiteral("EIBNativeException: page buffers: ") + why);
}
} // namespace

ZavDSConnection &ZavDSConnection::instance()
{
    static ZavDSConnection c;
    return c;
}

QString ZavDSConnection::LocalDatabaseName() const
{
    return fdcLocal.isOpen() ? fdcLocal.params().database : QString();
}

void ZavDSConnection::fail(const QString &cls, const QString &message, const QString &userText, bool quiet)
{
    LastErrorClass = cls;
    LastErrorMessage = message;
    trv::errorLog().error(trv::reportText(QStringLiteral("ZavDSConnection.Connect2LocalDataBase"), cls, message));
    trv::generalLog().error(trv::reportText(QStringLiteral("ZavDSConnection.Connect2LocalDataBase"), cls, message));
    if (!quiet)
        trv::prompts().message(userText + QStringLiteral("\r\rTech info:\r") + cls + QLatin1Char('\r') + message, trv::PromptKind::Error);
}

void ZavDSConnection::CloseLocal()
{
    if (!fdcLocal.isOpen()) {
        fdcLocal.close();
        return;
    }
    // The last detachment shuts the database down, its pages written back
    // (tens of milliseconds with forced writes): a hold takes the last
    // attachment over and ends it on its own thread, the window painting.
    trv::db::AttachmentHold last(fdcLocal.params());
    last.awaitAttached();
    fdcLocal.close();
    last.awaitReleased();
}

bool ZavDSConnection::Connect2LocalDataBase(const QString &TheGuid, const QString &Path, bool quiet)
{
    LastErrorClass.clear();
    LastErrorMessage.clear();
    DBVersion = -1;

    QString database = Path;
    if (database.isEmpty()) {
        database = ZavTheLocations::instance().ProjDir + TheGuid + QStringLiteral(".fdb");
        if (!TFirebird::Server.isEmpty())
            database = TFirebird::Server + QLatin1Char(':') + database;
    }
    // The first attachment of a database is the dear one (see
    // AttachmentHold): a thread of its own makes it, meanwhile the open
    // project is saved and the window keeps painting, and keeps it until the
    // window's connection below is made. A refusal there is the one the
    // window's connection would meet: it is reported as that one's, without
    // a second wait (a server that does not answer).
    trv::db::AttachmentHold fresh({database, FBUser, FBPassword});

    try {
        if (SaveAndCloseDataSets)
            SaveAndCloseDataSets();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/SaveAllXML"), e);
    }
    fresh.awaitAttached();
    CloseLocal();
    try {
        if (DisconnectRemote)
            DisconnectRemote();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/DisconnectRemote"), e);
    }

    fdcLocal.setParams({database, FBUser, FBPassword});

    try {
        if (UseLocalProviders)
            UseLocalProviders();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/UseLocalProviders"), e);
    }

    const QString cannotOpen = QStringLiteral("Kan de projectdatabase niet openen:\r%1").arg(database);
    if (!fresh.attached()) {
        fail(fresh.errorClass(), fresh.errorMessage(), cannotOpen, quiet);
        return false;
    }
    try {
        fdcLocal.open();
    } catch (const trv::Error &e) {
        fresh.awaitReleased();
        fail(e.className(), e.message(), cannotOpen, quiet);
        return false;
    }
    trv::logInfo(QStringLiteral("Opening local database: ") + database);

    try {
        if (TDataBaseVersions::ReadVersion(fdcLocal) < TDataBaseVersions::CurrentVersion) {
            // The steps of an older schema (all of them for a new project)
            // are DDL that takes seconds: they run on a connection of their
            // own off the window thread, which keeps painting meanwhile. The
            // window's connection is closed so that no table they rebuild is
            // in use by it; the hold above keeps the database started
            // meanwhile, so that neither this close nor the reopen below
            // costs the window a shut-down and a start-up.
            const trv::db::ConnectionParams params = fdcLocal.params();
            fdcLocal.close();
            int upgraded = -1;
            trv::awaitOffWindowThread([&params, &upgraded] {
                trv::db::Database db(params);
                db.open();
                upgraded = TDataBaseVersions::CheckDataBaseVersions(db, TDataBaseVersions::CurrentVersion);
            });
            DBVersion = upgraded;
            try {
                fdcLocal.open();
            } catch (const trv::Error &e) {
                DBVersion = -1;
                fresh.awaitReleased();
                fail(e.className(), e.message(), cannotOpen, quiet);
                return false;
            }
        } else {
            DBVersion = TDataBaseVersions::CheckDataBaseVersions(fdcLocal, TDataBaseVersions::CurrentVersion);
        }
    } catch (const trv::Error &e) {
        fdcLocal.close();
        fresh.awaitReleased();
        fail(e.className(), e.message(),
             QStringLiteral("Dit bestand is geen projectdatabase van Tramvelo:\r%1\r\rEr is niets aan veranderd.").arg(database), quiet);
        return false;
    } catch (const std::exception &e) {
        fdcLocal.close();
        fresh.awaitReleased();
        fail(trv::exceptionClassName(e), QString::fromUtf8(e.what()),
             QStringLiteral("De versie van de projectdatabase kan niet gelezen worden:\r%1").arg(database), quiet);
        return false;
    }
    if (DBVersion >= 0 && DBVersion <= TDataBaseVersions::CurrentVersion)
        giveCacheSize(fdcLocal);
    if (DBVersion > TDataBaseVersions::CurrentVersion) {
        LastErrorClass = QStringLiteral("EDatabaseError");
        LastErrorMessage = QStringLiteral("database version %1 is newer than %2").arg(DBVersion).arg(TDataBaseVersions::CurrentVersion);
        trv::logError(QStringLiteral("ZavDSConnection.Connect2LocalDataBase"), LastErrorMessage);
        if (!quiet)
            trv::prompts().message(QStringLiteral("Dit project komt uit een nieuwere versie van het programma (databaseversie %1; "
                                                  "dit programma kent versie %2).\r"
                                                  "Het schema is niet aangepast. Werk het programma bij voor je verder werkt.")
                                       .arg(DBVersion).arg(TDataBaseVersions::CurrentVersion),
                                   trv::PromptKind::Warning);
    }
    return true;
}

void ZavDSConnection::ShowConnectionException(const QString &Location, const QString &ExClass, const QString &ExMess)
{
    const QChar cr(QLatin1Char('\r'));
    trv::logError(QStringLiteral("ZavDSConnection.ShowConnectionException "),
                  cr + QStringLiteral("Origin: ") + Location + cr + QStringLiteral("With ") + ExClass + cr + ExMess);
    trv::prompts().message(QStringLiteral("Kan niet verbinden met de server.") + cr + QStringLiteral("Kijk het IP-ADRES en/of de BUSPOORT na.")
                               + cr + cr + QStringLiteral("Tech info: ") + cr + ExClass + cr + ExMess,
                           trv::PromptKind::Error);
}
