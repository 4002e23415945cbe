/*
 * Converts a project folder of table files into a Firebird project, or creates an empty database.
 * ImportXMLProject leads: it checks the folder and the engine, has TCreateDB build a database
 * named after a new GUID, connects to it, writes the project row, and after that stores the folder
 * as the project to open and calls ZipTheProjDir. The order matters because the table files are
 * the source of the data and may be deleted only once the database and the archive both hold them.
 * The steps share the project folder in ZavTheLocations and the connection in ZavDSConnection,
 * while LastArchiveError carries the archive step's message back to its caller.
 */
#include "shell/uInstallDatabase.h"

#include "data/DataMod.h"
#include "data/Firebird.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uCreateDB.h"
#include "data/uFirebirdSettings.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "data/uProjectIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/zip/ZipWriter.h"
#include "shell/uSplashScreen.h"
#include "shell/udbLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

const QString kDatabaseExists = QStringLiteral("Er bestaat al een database in deze directory!");

// Hidden files count as well. A folder that does not exist lists nothing and gives false, so
// callers that need the folder must test for it themselves.
bool holdsDatabase(const QString &dir)
{
    // Name filters match without regard to case: "X.FDB" counts too.
    return !QDir(dir).entryList({QStringLiteral("*.fdb")}, QDir::Files | QDir::Hidden).isEmpty();
}

// Writes the same entry to the error log and the general log: the place, a carriage return, then
// the class name and message. A trv::Error supplies its own QString message; for other exceptions
// what() is read as UTF-8.
void logFailure(const QString &where, const std::exception &e)
{
    const QString cls = trv::exceptionClassName(e);
    const QString msg = dynamic_cast<const trv::Error *>(&e) ? static_cast<const trv::Error &>(e).message() : QString::fromUtf8(e.what());
    trv::errorLog().error(where + QLatin1Char('\r') + cls + QStringLiteral(", ") + msg);
    trv::generalLog().error(where + QLatin1Char('\r') + cls + QStringLiteral(", ") + msg);
}

// Puts "ProjSett.ini" back as it was before the conversion touched it.
void restoreFile(const QString &path, const std::optional<QByteArray> &before)
{
    // No held bytes means the file could not be opened before the conversion, so the one written
    // since is removed. A file that was merely empty is held as a zero-length array and is written
    // back.
    if (!before) {
        QFile::remove(path);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target at commit(). If opening,
    // writing in full or committing fails, the target keeps its present content and the failure is
    // logged.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(*before) != before->size() || !f.commit())
        trv::logError(QStringLiteral("TInstallDatabase.ImportXMLProject/restore"), QStringLiteral("cannot restore %1: %2").arg(path, f.errorString()));
}

} // namespace

QString TInstallDatabase::ConversionArchiveName(const QString &folderName, const QDate &day)
{
    // The name holds the day but no time, so converting the same folder twice in one day gives the
    // same name, and ZipTheProjDir then refuses to overwrite the first archive.
    return QStringLiteral("Tramvelo_Conversion_") + folderName + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

QString TInstallDatabase::ConversionPage()
{
    return THelpFiles::SiteBase + QStringLiteral("/conversie.html");
}

QString TInstallDatabase::NewGuid()
{
    QString guid = ZavCStuff::GenerateGuid();
    // The braces go because ImportXMLProject uses the result as the database's file name as well
    // as for the GUID field.
    guid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    trv::logInfo(QStringLiteral("The Guid: ") + guid);
    return guid;
}

bool TInstallDatabase::EnsureDatabaseEngine()
{
    TSplashScreen::ShowMessage(QStringLiteral("De FireBird Database moet geïnstalleerd worden..."));
    const bool installed = TFirebird::InstallFirebird();
    // The outcome is stored for failure too, so the setting follows the latest attempt. The splash
    // is hidden before the error prompt appears.
    TKVSXEAppIniSettings::SetFBInstalled(installed);
    TSplashScreen::Hide();
    if (!installed)
        trv::prompts().message(QStringLiteral("Een lokaal project kan niet aangemaakt worden omdat de Firebird Database niet kan "
                                              "geïnstalleerd worden"),
                               trv::PromptKind::Error);
    return installed;
}

// Returns the data module's own dataset in edit or insert state. The caller sets the fields,
// posts, and then calls ProjSSave. Without a data module it throws, which ImportXMLProject turns
// into its cleanup.
trv::DataSet &TInstallDatabase::EditProjectRow()
{
    if (!DataModuleKVS)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    TOpenDataSets::ProjSOpen();
    trv::DataSet &p = *DataModuleKVS->cdsProjS;
    p.first();
    if (p.isEmpty())
        p.append();
    else
        p.edit();
    return p;
}

bool TInstallDatabase::ImportXMLProject(QWidget *owner)
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString dir = trv::paths::withDelimiter(loc.ProjDir);
    // The empty path is tested by itself, so the outcome does not depend on what withDelimiter
    // makes of it.
    if (loc.ProjDir.isEmpty() || !QFileInfo(dir).isDir()) {
        trv::logError(QStringLiteral("TInstallDatabase.ImportXMLProject"), QStringLiteral("no project folder: ") + loc.ProjDir);
        trv::prompts().message(QStringLiteral("De projectmap bestaat niet:\r") + dir, trv::PromptKind::Error);
        return false;
    }
    // 1. A folder that holds a database is left alone.
    if (holdsDatabase(dir)) {
        trv::prompts().message(kDatabaseExists, trv::PromptKind::Warning);
        return false;
    }
    // 2. The new project's GUID.
    const QString guid = NewGuid();
    // 3., 4. The database engine. Without it nothing is changed.
    if (!EnsureDatabaseEngine())
        return false;

    // 5. The creation form, showing over the main window while it works.
    TCreateDB form(owner ? owner->window() : QApplication::activeWindow());
    const QString iniPath = dir + QStringLiteral("ProjSett.ini");
    // The raw bytes are taken before CreateNewDatabase runs, so a failure later on can put the
    // file back exactly. The inner block closes the file before other code needs to write it.
    std::optional<QByteArray> iniBefore;
    {
        QFile f(iniPath);
        if (f.open(QIODevice::ReadOnly))
            iniBefore = f.readAll();
    }
    // Must match the file that CreateNewDatabase makes from the same folder and GUID, because the
    // cleanup below deletes the database by this path.
    const QString dbFile = dir + guid + QStringLiteral(".fdb");
    ZavDSConnection &con = ZavDSConnection::instance();

    // 6.3 The page about the conversion, beside the program.
    THelpFiles::ShowSite(ConversionPage());
    // Lets the windows repaint before the long work starts. Mouse and key events are left in the
    // queue, so the user cannot start another action halfway through the conversion.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // 6.4 The database, filled from the table files; a failure has told the
    // user and left no database behind.
    if (!form.CreateNewDatabase(dir, guid, dir))
        return false;

    // 6.6 - 6.9 Connect and give the project its identity. Any failure takes
    // the new database away again, so the folder can be converted anew.
    try {
        TFirebirdSettings::LoadFirebirdSettings();
        loc.SetProject(dir);
        // A refused connection is reported by a return value. Throwing here sends it through the
        // same cleanup as the other failures, with the connection's own error class when it has
        // one.
        if (!TdbLogin::ConnectDatabase(guid))
            throw trv::Error(con.LastErrorClass.isEmpty() ? QStringLiteral("EDatabaseError") : con.LastErrorClass, con.LastErrorMessage);
        // Loading comes before SetGuid and before the table below, whose getters supply the
        // client's and installer's data for the project row.
        TProjectIniSettings::LoadProjectSettings(loc.TheProjectIni.get());
        TProjectIniSettings::SetGuid(guid);
        // The client's and installer's data; the client's country and the
        // installer's address and picture stay out.
        const std::pair<const char *, QString> copied[] = {
            {"UNAAM", TProjectIniSettings::Naam()},      {"USTRAAT", TProjectIniSettings::Straat()},
            {"UNR", TProjectIniSettings::Nr()},          {"UPC", TProjectIniSettings::Pc()},
            {"UGEMEENTE", TProjectIniSettings::Gemeente()}, {"UTEL", TProjectIniSettings::Tel()},
            {"UGSM", TProjectIniSettings::Gsm()},        {"UEMAIL", TProjectIniSettings::Email()},
            {"INAAM", TProjectIniSettings::Inaam()},     {"ITEL", TProjectIniSettings::Itel()},
            {"IEMAIL", TProjectIniSettings::Iemail()},   {"GUID", guid},
        };
        trv::DataSet &p = EditProjectRow();
        for (const auto &[field, value] : copied)
            p.fieldByName(QLatin1String(field)).setValue(value);
        p.post();
        TProjectIniSettings::SetGuid(guid);
        if (!TOpenDataSets::ProjSSave())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the project row was not saved"));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("TInstallDatabase.ImportXMLProject"), e);
        // The cleanup runs from the inside out: datasets, connection, database file, then the
        // settings file. The database file may be locked while the connection is open. Closing has
        // its own try block, so an exception there does not stop the file from being removed.
        try {
            if (DataModuleKVS)
                DataModuleKVS->SaveAndCloseAll();
        } catch (const std::exception &e2) {
            trv::logException(QStringLiteral("TInstallDatabase.ImportXMLProject/close"), e2);
        }
        con.fdcLocal.close();
        if (QFile::exists(dbFile) && !QFile::remove(dbFile))
            trv::logError(QStringLiteral("TInstallDatabase.ImportXMLProject"), QStringLiteral("cannot remove ") + dbFile);
        restoreFile(iniPath, iniBefore);
        return false;
    }

    // The converted project is the one to open from now on.
    TKVSXEAppIniSettings::SetProjDir(dir);
    // Reached only after the project row was saved, so a failed conversion leaves these program
    // settings alone.
    TKVSXEAppIniSettings::SetServerActive(false);
    TKVSXEAppIniSettings::SetCloudProject(false);

    // 6.5 The table files go into the archive, now that the database holds
    // them all; when that fails they stay where they are.
    if (!ZipTheProjDir())
        trv::prompts().message(LastArchiveError, trv::PromptKind::Warning);
    // True even when archiving failed: the database is complete by then, and the user has been
    // told about the leftover files.
    return true;
}

bool TInstallDatabase::ZipTheProjDir()
{
    // Removes the message of an earlier call, so that the text afterwards belongs to this run.
    LastArchiveError.clear();
    ZavDSConnection &con = ZavDSConnection::instance();
    try {
        // The datasets are saved while the connection is still open. The hook may be unset and is
        // tested first. An exception here is logged and the archiving goes on.
        if (con.SaveAndCloseDataSets)
            con.SaveAndCloseDataSets();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TInstallDatabase.ZipTheProjDir/close"), e);
    }
    con.fdcLocal.close();
    try {
        if (con.DisconnectRemote)
            con.DisconnectRemote();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TInstallDatabase.ZipTheProjDir/disconnect"), e);
    }

    const QString dir = trv::paths::withDelimiter(ZavTheLocations::instance().ProjDir);
    // dirName() ignores the trailing delimiter, so a path ending in "Huis/" gives "Huis".
    const QString name = ConversionArchiveName(QDir(dir).dirName(), trv::clock().now().date());
    const QString archive = dir + name;
    trv::logInfo(QStringLiteral("Backup target: ") + archive);

    // The name filters match without regard to case: "Members.XML" and
    // "oud.BAK" are table files of the older project too.
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("*.xml"), QStringLiteral("*.bak")}, QDir::Files | QDir::Hidden, QDir::Name);
    trv::ZipWriter zip(archive);
    bool added = true;
    for (const QString &f : files) {
        trv::logInfo(QStringLiteral("Copy: ") + f);
        // After the first failure the short circuit skips addFile for the remaining files, and the
        // archive is then not committed.
        added = added && zip.addFile(dir + f, f);
    }
    // An archive of the same name is never replaced: it may be the only copy
    // of an earlier conversion's files.
    if (!added || !zip.commit(trv::ZipWriter::Existing::Refuse)) {
        trv::errorLog().error(QStringLiteral("TInstallDatabase.ZipTheProjDir\rEInOutError, ") + zip.errorString());
        trv::generalLog().error(QStringLiteral("TInstallDatabase.ZipTheProjDir\rEInOutError, ") + zip.errorString());
        // Nothing has been deleted at this point, which is why the message can say that the files
        // are unchanged.
        LastArchiveError = QStringLiteral("Het project is omgezet, maar de oude projectbestanden konden niet in het archief %1 "
                                          "bewaard worden. Ze blijven ongewijzigd in de projectmap staan.\r\rTech info:\r%2")
                               .arg(name, zip.errorString());
        return false;
    }
    trv::logInfo(QStringLiteral("Delete the archived files"));
    // Deleting starts after the commit succeeded. A file that cannot be removed does not stop the
    // others; the names left over are collected and reported together, and the result is false
    // although the archive is complete.
    QStringList kept;
    for (const QString &f : files)
        if (!QFile::remove(dir + f))
            kept << f;
    if (!kept.isEmpty()) {
        trv::logError(QStringLiteral("TInstallDatabase.ZipTheProjDir"), QStringLiteral("archived but not deleted: ") + kept.join(QStringLiteral(", ")));
        LastArchiveError = QStringLiteral("De oude projectbestanden zijn bewaard in %1, maar deze bestanden konden niet uit de "
                                          "projectmap verwijderd worden:\r%2")
                               .arg(name, kept.join(QLatin1Char('\r')));
        return false;
    }
    return true;
}

bool TInstallDatabase::CreateEmptyDataBase()
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    try {
        if (!loc.ProjDir.isEmpty() && holdsDatabase(trv::paths::withDelimiter(loc.ProjDir))) {
            trv::prompts().message(kDatabaseExists, trv::PromptKind::Warning);
            return false;
        }
        NewGuid(); // logged only: the database is named "NoName"
        TCreateDB form(QApplication::activeWindow());
        // Passes no third argument, the folder of table files that ImportXMLProject gives, so no
        // older project is read in.
        return form.CreateNewDatabase(loc.TheDataFolder, QStringLiteral("NoName"));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("TInstallDatabase.CreateEmptyDataBase"), e);
        return false;
    }
}
