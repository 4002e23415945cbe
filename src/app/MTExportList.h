#pragma once
// The exports of the app designer as rows of the shared data module: the
// list of names, a new export, the copy of an export's rows into another
// (save as) and the removal of an export with everything that belongs to it.
// No widgets; window thread only. Every step logs its own failures.
#include <QList>
#include <QString>
#include <QStringList>

namespace trv {
class DataSet;
}

struct TMTExportRow {
    int id = 0;
    QString name; // NAAM as stored (may be empty)
};

namespace mtexports {

// The tables that hold an export's rows, in the order they are copied and
// deleted.
const QStringList &ExportTables();

// The name an export shows: "UnNamed" for an empty one.
QString ShownName(const QString &naam);

// The exports of cdsMTExport (opened when closed), in MTEXPORTID order.
QList<TMTExportRow> Exports();

// The first export whose shown name equals name (case as asked); 0 when none.
int FindExport(const QString &name, Qt::CaseSensitivity cs);

// Appends an export named name to cdsMTExport, applies it, reads the table
// again and leaves cdsMTExport on the new row. Returns its MTEXPORTID, 0
// when it could not be stored (logged under where).
int AddExport(const QString &name, const QString &where);

// Puts cdsMTExport on the export with this id; false when it is not there.
bool LocateExport(int id);

// text with suffix appended, within a column of size characters: the base
// is shortened, never the suffix, so texts that link rows stay apart.
QString Suffixed(const QString &text, const QString &suffix, int size);

// Copies the rows of export from into export to (cdsMTExport must stand on
// export to): the columns of the save-as copy table, the linking texts
// suffixed with to's number. False when a table could not be copied
// (logged under where); the caller then removes export to.
bool CopyExportRows(int from, int to, const QString &where);

// Deletes every row of export id from the export's tables (not the export
// row itself) and saves each table. False when a table failed (logged).
bool DeleteExportRows(int id, const QString &where);

// Deletes the export row with this id and applies it.
bool DeleteExportRow(int id, const QString &where);

} // namespace mtexports
