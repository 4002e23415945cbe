#pragma once
// Turning an older project (one XML file per table, in the project folder
// ProjDir) into a database project in the same folder, and archiving its
// table files. Class operations, window thread only; the progress shows in
// the database-creation form while it works.
//
// A conversion either ends with a connected project whose PROJS row and
// "ProjSett.ini" carry the new GUID and the client's and installer's data,
// or leaves the folder as it found it: no database file, "ProjSett.ini" and
// every table file as they were, so that it can be tried again.
#include <QDate>
#include <QString>

class QWidget;
namespace trv {
class DataSet;
}

class TInstallDatabase {
public:
    TInstallDatabase() = delete;

    // Converts the older project in ProjDir in place. True when the new
    // project is created, filled and connected; every refusal or failure is
    // told to the user in Dutch and returns false. The progress form shows
    // over owner (else over the active window; without either it works
    // unseen).
    static bool ImportXMLProject(QWidget *owner = nullptr);

    // Writes the folder's "*.xml" and "*.bak" files (any case) into the
    // conversion archive in the folder, checks it and only then deletes
    // them. Disconnects the database first. False, with LastArchiveError,
    // when the archive could not be made (every file stays) or some files
    // could not be deleted after it was made.
    static bool ZipTheProjDir();
    static inline QString LastArchiveError;

    // "Tramvelo_Conversion_" + folder name + day as YYYY-MM-DD + ".zip".
    static QString ConversionArchiveName(const QString &folderName, const QDate &day);

    // Creates an empty project database "NoName.fdb" in the data folder with
    // the defaults of a new project, unless ProjDir holds a database already.
    // No screen calls it. True when the database was made.
    static bool CreateEmptyDataBase();

    // The web page about the conversion, opened while it runs.
    static QString ConversionPage();

    // A new project GUID: 36 characters, no braces; logged "The Guid: ".
    static QString NewGuid();
    // Checks the database engine behind "De FireBird Database moet
    // geïnstalleerd worden..." on the splash, keeps the outcome as FBInstalled
    // and tells the user when a local project cannot be made.
    static bool EnsureDatabaseEngine();
    // Opens PROJS and puts its first row in edit (a new one when it has none).
    static trv::DataSet &EditProjectRow();
};
