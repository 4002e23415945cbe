#pragma once
// Creating the database of a new project: the file (GUID + ".fdb", UTF8),
// the tables of the base schema "EmbedFB.ini" and the default rows. The
// schema upgrades then run when the project is connected.
//
// With an import folder it converts an older project instead: the table
// files of that folder (one XML data packet per table) and the app exports
// in its "touch" folder are copied into the new tables. Rows keep their
// keys, so that members still name their building and fuse box and app rows
// their export; default rows go only into tables the older project leaves
// empty. A table file that cannot be read stops the conversion and removes
// the new database; single rows or values that cannot be copied are logged
// and named together in one message at the end.
//
// The form shows the progress ("We doen even wat aanpassingen..." with a bar
// for the tables and one for the records) while it works, but only when it
// has a parent window; without one it works unseen. A new project's file and
// tables are made on a pool thread while the window keeps painting (user
// input held back until it is done); a conversion runs on the window thread.
#include "platform/db/Database.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class TCreateDB : public QDialog {
    Q_OBJECT
public:
    explicit TCreateDB(QWidget *parent = nullptr);
    ~TCreateDB() override;

    // One table of the schema file.
    struct TableDef {
        QString name;
        QStringList fields;   // complete column definitions, in order
    };

    // Creates TheLocation + TheGuid + ".fdb" (TheLocation ends with a
    // delimiter) and fills it: with the default rows of a new project, or,
    // when TheImportDir is given, with the older project found there (the
    // PROJS row then holds only the GUID and the registration time). Never
    // overwrites an existing file. On any failure (schema file missing or
    // damaged, folder not writable, a table file that cannot be read) it
    // logs, removes the half-made file, tells the user in Dutch (LastError
    // holds the same text) and returns false. The files of TheImportDir are
    // only read.
    bool CreateNewDatabase(const QString &TheLocation, const QString &TheGuid, const QString &TheImportDir = QString());

    // Copies one legacy table file into the table of the file's base name
    // (columns matched by name, without regard to case), keys kept. Throws
    // trv::Error when the file cannot be read or the table cannot be
    // written. Needs the form's connection open (during a conversion).
    void MigrateTable(const QString &path);
    // Copies one app export folder (the nine app tables) as a new export
    // named after the folder; returns the new export's id. Runs in one
    // transaction: a failure throws and leaves nothing of this export.
    int ImportMTFiles(const QString &DirName);

    // The nine tables of an app export, in the order they are copied.
    static const QStringList &AppExportTables();

    // What the last conversion could not carry over, one line per row or
    // value ("SWC.xml record 12: ..."); shown together at its end.
    QStringList ConversionProblems;

    // "Meer info over deze conversie": opens the help page "Conversie.html".
    void Button2Click();

    QString LastError;
    // When set, failures are only logged and kept in LastError (no message).
    bool Quiet = false;

    // The schema file in use: SchemaFile when set, else "EmbedFB.ini" among
    // the program's resources.
    static inline QString SchemaFile;
    static QString SchemaFileName();
    // Reads and checks the schema file; false with a reason when it is
    // missing, empty or damaged (no sections, a FieldCount that isn't a
    // positive number, a missing FieldN, a table needed for the default rows
    // missing).
    static bool LoadSchema(const QString &fileName, std::vector<TableDef> &tables, QString *error);
    // "RECREATE TABLE <name> (...)": the first column is the primary key
    // except in DBVERSIE; no trailing comma, also for one column.
    static QString CreateStatement(const TableDef &table);

    // Opens a help page by file name (the help module registers it).
    static inline std::function<void(const QString &page)> OpenHelpPage;

    // Pages the engine caches for a project's file, written into its header
    // when it is made. The engine's default (2,048 pages of 16 kB) would keep
    // every page a large project's open ever read: about 80 bytes of memory
    // per action line, more than the line itself.
    static constexpr int PageBuffers = 128;

    // Stored hash of the default administrator password of a new project.
    static QString DefaultAdminHash() { return QStringLiteral("7C2F0A9D4B61E8305DA2C7F19B3E4A86"); }

private:
    struct CopyJob;
    void buildTables(trv::db::Database &db, const std::vector<TableDef> &tables);
    void writeDefaultRows(trv::db::Database &db, const QString &guid, bool projectDefaults, bool buildings, bool admin);
    void convert(const QString &importDir);
    int copyRows(const CopyJob &job);
    void problem(const QString &text);
    void insertRow(trv::db::Database &db, const QString &sql, const QVariantList &values);
    void paint();
    // Moves the bars: at once on the window thread, else queued to it.
    void showProgress(std::function<void()> change);
    void failCreate(const QString &file, bool created, const QString &cls, const QString &message, const QString &userText,
                    bool techInfo = true);

    trv::db::Database FDConnection;
    QLabel *lblTitle = nullptr;
    QProgressBar *pbTables = nullptr;
    QProgressBar *pbRecords = nullptr;
    QLabel *lblRecords = nullptr;
    QPushButton *Button2 = nullptr;
};
