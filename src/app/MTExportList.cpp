/*
 * Lists the exports of the app designer and adds, copies and removes them across MTExport and the
 * tables named in copyTable. Reading goes through clones, while new rows go into the shared
 * datasets of the data module and are stored table by table with TOpenDataSets. A save-as has a
 * fixed order: AddExport stores the name and leaves the shared MTExport on the new row, then
 * CopyExportRows fills the other tables. What a failed copy has already stored stays until
 * DeleteExportRows and DeleteExportRow remove it. Copying and deleting share copyTable, so a table
 * added there takes part in both.
 */
#include "app/MTExportList.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <memory>

using trv::DataSet;

namespace mtexports {

namespace {

const QString kId = QStringLiteral("MTEXPORTID");

// One table of the save-as copy: the columns copied, and those that get the
// new export's number appended.
struct CopySpec {
    const char *table; // short name: "MTNav"
    QStringList columns;
    QStringList suffixed;
};

const QList<CopySpec> &copyTable()
{
    // Lines refer to their button by text: BUTTON of MTAct holds NAME of MTBut. A linking column
    // must therefore be suffixed on both sides, or the copied lines would still name the buttons
    // of the source export.
    static const QList<CopySpec> t = [] {
        const QStringList button{"NAME", "SCREEN", "CAPTION", "BUTCAP", "ACTIONID", "INDEXER", "STARTIT", "BTNNAME",
                                 "GROUP", "ADDRESS", "DIM", "TOP", "LEFT", "WIDTH", "HEIGHT", "GLYPHON", "GLYPHOFF"};
        const QStringList line{"NAME", "BUTTON", "SCREEN", "REGISTER", "ACTIONID", "FUNCTION", "FLANK", "ON_OFF",
                               "DATAAD", "DATAGR", "DATANAME"};
        const QStringList buttonLinks{"NAME", "SCREEN"};
        const QStringList lineLinks{"NAME", "BUTTON", "SCREEN"};
        return QList<CopySpec>{
            {"MTNav", {"NAME", "SCREEN", "CAPTION", "IMAGE", "INDEXER", "TOP", "LEFT", "WIDTH", "HEIGHT"}, buttonLinks},
            {"MTBut", button, buttonLinks},
            {"MTAct", line, lineLinks},
            {"MTSpeedBut", button, buttonLinks},
            {"MTSpeedAct", line, lineLinks},
            {"MTCommBut", button, buttonLinks},
            {"MTCommAct", line, lineLinks},
            {"MTReact",
             {"ACTIONID", "FUNCTION", "FLANK", "ON_OFF", "DATAAD", "DATAGR", "DATANAME", "PCFUNCT", "STARTIT1",
              "STARTIT2", "STARTIT3", "STARTIT4"},
             {}},
            {"MTAddMembers", {"MEMBERID", "ADDRESS", "GROUP", "VERSION"}, {}},
        };
    }();
    return t;
}

DataSet *shared(const QString &table)
{
    // MTNav becomes cdsMTNav. Without a data module the result is null, which openShared turns
    // into an exception and LocateExport into false.
    return DataModuleKVS ? DataModuleKVS->DataSetByName(QStringLiteral("cds") + table) : nullptr;
}

// The shared dataset of a table, opened when closed.
DataSet *openShared(const QString &table)
{
    DataSet *ds = shared(table);
    if (!ds)
        throw std::runtime_error(("no dataset for " + table).toStdString());
    if (!ds->active())
        TOpenDataSets::Open(table);
    return ds;
}

// A cursor over every row of the table's export id, apart from the shared
// dataset's master link, filter and handlers.
std::unique_ptr<DataSet> exportRows(DataSet *ds, int id)
{
    auto c = ds->clone(true);
    // For id 7 the filter reads MTEXPORTID = '7'.
    c->setFilter(kId + QStringLiteral(" = '") + QString::number(id) + QLatin1Char('\''));
    c->setFiltered(true);
    return c;
}

} // namespace

const QStringList &ExportTables()
{
    // Derived from copyTable so that DeleteExportRows reaches each table CopyExportRows writes to.
    static const QStringList t = [] {
        QStringList l;
        for (const CopySpec &s : copyTable())
            l << QLatin1String(s.table);
        return l;
    }();
    return t;
}

QString ShownName(const QString &naam)
{
    return naam.isEmpty() ? QStringLiteral("UnNamed") : naam;
}

QList<TMTExportRow> Exports()
{
    QList<TMTExportRow> out;
    DataSet *e = openShared(QStringLiteral("MTExport"));
    auto c = e->clone(true);
    for (c->first(); !c->eof(); c->next())
        out.append({c->fieldByName(kId).asInteger(), c->fieldByName(QStringLiteral("NAAM")).asString()});
    // The order by id makes FindExport return the lowest id when two exports show the same name.
    std::stable_sort(out.begin(), out.end(), [](const TMTExportRow &a, const TMTExportRow &b) { return a.id < b.id; });
    return out;
}

int FindExport(const QString &name, Qt::CaseSensitivity cs)
{
    // Shown names are compared, so a search for UnNamed also finds an export stored with an empty
    // name.
    for (const TMTExportRow &r : Exports())
        if (ShownName(r.name).compare(name, cs) == 0)
            return r.id;
    return 0;
}

bool LocateExport(int id)
{
    DataSet *e = shared(QStringLiteral("MTExport"));
    // A closed table is not opened here; it gives false, just as an unknown id does.
    return e && e->active() && e->locate(kId, {id});
}

int AddExport(const QString &name, const QString &where)
{
    try {
        DataSet *e = openShared(QStringLiteral("MTExport"));
        trv::writeRow(*e, trv::RowWrite::Append, [&] { e->fieldByName(QStringLiteral("NAAM")).setAsString(name); });
        if (!TOpenDataSets::MTExportSave(true)) {
            trv::logError(where, QStringLiteral("the export \"%1\" could not be stored").arg(name));
            return 0;
        }
        // The database numbered it: the newest export of that name.
        int id = 0;
        // Names may repeat: with ids 3 and 9 both stored under the new name, 9 is taken as the row
        // just added.
        for (const TMTExportRow &r : Exports())
            if (r.name == name)
                id = std::max(id, r.id);
        // Besides checking the id, this moves the shared dataset to the new row, where
        // CopyExportRows needs it to stand.
        if (id <= 0 || !LocateExport(id)) {
            trv::logError(where, QStringLiteral("the new export \"%1\" is not in the table").arg(name));
            return 0;
        }
        return id;
    } catch (const std::exception &ex) {
        trv::logException(where, ex);
        return 0;
    }
}

QString Suffixed(const QString &text, const QString &suffix, int size)
{
    // A size of zero or less means the column has no known limit.
    if (size <= 0 || text.size() + suffix.size() <= size)
        return text + suffix;
    // Kitchen with suffix 12 in a column of 8 becomes Kitche12. When the suffix alone fills the
    // column or more, the base vanishes and the suffix is returned whole.
    return text.left(std::max<qsizetype>(0, size - suffix.size())) + suffix;
}

bool CopyExportRows(int from, int to, const QString &where)
{
    const QString s = QString::number(to);
    // Each table is stored before the next is begun, and the first failure ends the loop, so
    // tables copied earlier keep their new rows.
    for (const CopySpec &spec : copyTable()) {
        const QString table = QLatin1String(spec.table);
        try {
            DataSet *ds = openShared(table);
            auto src = exportRows(ds, from);
            // Read the source first: appending moves the shared rows.
            QList<QVariantList> rows;
            for (src->first(); !src->eof(); src->next()) {
                QVariantList v;
                for (const QString &c : spec.columns)
                    v << src->fieldByName(c).value();
                rows << v;
            }
            src.reset();
            for (const QVariantList &v : rows) {
                trv::writeRow(*ds, trv::RowWrite::Append, [&] {
                    ds->fieldByName(kId).setAsInteger(to);
                    for (int i = 0; i < spec.columns.size(); ++i) {
                        trv::Field &f = ds->fieldByName(spec.columns[i]);
                        // The suffix is the number of the new export, fitted to the width of the
                        // target field; other columns keep their source value.
                        if (spec.suffixed.contains(spec.columns[i]))
                            f.setAsString(Suffixed(v[i].toString(), s, f.size()));
                        else
                            f.setValue(v[i]);
                    }
                });
            }
            if (!TOpenDataSets::Save(table, false))
                throw std::runtime_error(("the copy of " + table + " could not be stored").toStdString());
        } catch (const std::exception &ex) {
            trv::logException(where + QLatin1Char('/') + table, ex);
            return false;
        }
    }
    return true;
}

bool DeleteExportRows(int id, const QString &where)
{
    // Unlike the copy, a failing table does not end the loop: the remaining tables are still
    // cleared and the result only remembers the failure.
    bool ok = true;
    for (const QString &table : ExportTables()) {
        try {
            DataSet *ds = openShared(table);
            auto rows = exportRows(ds, id);
            rows->first();
            // Removing a row shrinks the filtered clone, so the loop needs no step forward and
            // ends when no row of this export is left.
            while (!rows->isEmpty())
                rows->remove();
            rows.reset();
            if (!TOpenDataSets::Save(table, false))
                throw std::runtime_error(("the deletion in " + table + " could not be stored").toStdString());
            ds->setFiltered(false);
        } catch (const std::exception &ex) {
            trv::logException(where + QLatin1Char('/') + table, ex);
            ok = false;
        }
    }
    return ok;
}

// Touches MTExport alone; rows in the other tables need DeleteExportRows. An unknown id returns
// false before anything is changed.
bool DeleteExportRow(int id, const QString &where)
{
    try {
        DataSet *e = openShared(QStringLiteral("MTExport"));
        if (!e->locate(kId, {id}))
            return false;
        e->remove();
        return TOpenDataSets::MTExportSave(false);
    } catch (const std::exception &ex) {
        trv::logException(where, ex);
        return false;
    }
}

} // namespace mtexports
