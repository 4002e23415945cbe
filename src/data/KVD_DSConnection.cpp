#include "data/KVD_DSConnection.h"

#include "data/Firebird.h"
#include "data/TRV_TheLocations.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/NestedWait.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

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

bool ZavDSConnection::Connect2LocalDataBase(const QString &TheGuid, const QString &Path, bool quiet)
{
    LastErrorClass.clear();
    LastErrorMessage.clear();
    DBVersion = -1;
    try {
        if (SaveAndCloseDataSets)
            SaveAndCloseDataSets();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/SaveAllXML"), e);
    }
    fdcLocal.close();
    try {
        if (DisconnectRemote)
            DisconnectRemote();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/DisconnectRemote"), e);
    }

    QString database = Path;
    if (database.isEmpty()) {
        database = ZavTheLocations::instance().ProjDir + TheGuid + QStringLiteral(".fdb");
        if (!TFirebird::Server.isEmpty())
            database = TFirebird::Server + QLatin1Char(':') + database;
    }
    fdcLocal.setParams({database, FBUser, FBPassword});

    try {
        if (UseLocalProviders)
            UseLocalProviders();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/UseLocalProviders"), e);
    }

    try {
        fdcLocal.open();
    } catch (const trv::Error &e) {
        fail(e.className(), e.message(), QStringLiteral("Kan de projectdatabase niet openen:\r%1").arg(database), quiet);
        return false;
    }
    trv::logInfo(QStringLiteral("Opening local database: ") + database);

    try {
        if (TDataBaseVersions::ReadVersion(fdcLocal) < TDataBaseVersions::CurrentVersion) {
            // The steps of an older schema (all of them for a new project)
            // are DDL that takes seconds: they run on a connection of their
            // own off the window thread, which keeps painting meanwhile. The
            // window's connection is closed so that no table they rebuild is
            // in use by it. A bare attachment, which uses no table, holds the
            // database meanwhile: the engine shuts a database down when its
            // last attachment goes, which would cost the window that close
            // and another start-up on the reopen below.
            const trv::db::ConnectionParams params = fdcLocal.params();
            trv::db::Database holder(params);
            holder.tryOpen(QStringLiteral("ZavDSConnection.Connect2LocalDataBase/hold"));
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
                fail(e.className(), e.message(), QStringLiteral("Kan de projectdatabase niet openen:\r%1").arg(database), quiet);
                return false;
            }
        } else {
            DBVersion = TDataBaseVersions::CheckDataBaseVersions(fdcLocal, TDataBaseVersions::CurrentVersion);
        }
    } catch (const trv::Error &e) {
        fdcLocal.close();
        fail(e.className(), e.message(),
             QStringLiteral("Dit bestand is geen projectdatabase van Tramvelo:\r%1\r\rEr is niets aan veranderd.").arg(database), quiet);
        return false;
    } catch (const std::exception &e) {
        fdcLocal.close();
        fail(trv::exceptionClassName(e), QString::fromUtf8(e.what()),
             QStringLiteral("De versie van de projectdatabase kan niet gelezen worden:\r%1").arg(database), quiet);
        return false;
    }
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
