/*
 * Opens, saves and closes the shared data module's datasets, by pointer or by table name. A name
 * becomes a pointer in shared(), and the generic operations accept its null: opening does nothing,
 * saving and closing answer true. Pending changes steer the flow: they are applied first, and a
 * dataset that still has some afterwards is neither reloaded nor closed. The project-wide save
 * takes the tables through these same steps one by one, so a table that fails is logged and the
 * next one still gets its turn.
 */
#include "data/uOpenDataSets.h"

#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/TRV_TheLocations.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/OffThreadOpen.h"
#include "platform/log/Log.h"

using trv::DataSet;

namespace {
// A missing data module gives null silently; only a name the module does not know is logged.
DataSet *shared(const QString &table)
{
    if (!DataModuleKVS)
        return nullptr;
    DataSet *ds = DataModuleKVS->DataSetByName(table);
    if (!ds)
        trv::logError(QStringLiteral("TOpenDataSets"), QStringLiteral("no dataset ") + table);
    return ds;
}
} // namespace

namespace {
// Declared ahead because the two public openers stand before its body.
void openDataSet(DataSet *TheDataSet, bool offWindowThread);
} // namespace

void TOpenDataSets::OpenADataSet(DataSet *TheDataSet, bool WithQuery)
{
    Q_UNUSED(WithQuery); // the provider reads the table again on every open
    openDataSet(TheDataSet, false);
}

void TOpenDataSets::OpenForScreen(const QString &table)
{
    openDataSet(shared(table), true);
}

namespace {
void openDataSet(DataSet *TheDataSet, bool offWindowThread)
{
    if (!TheDataSet)
        return;
    try {
        // Reopening would drop changes the database refused so far: try them
        // once more, and keep the rows as they are when they still fail.
        if (TheDataSet->active() && TheDataSet->changeCount() > 0) {
            // Success is read from the changes left over, not from a return value: with 3 pending
            // and 1 refused, the count is 1 and the reload is called off.
            TDataModuleKVS::ApplyUpdates(*TheDataSet);
            if (TheDataSet->changeCount() > 0) {
                trv::logError(QStringLiteral("TOpenDataSets.OpenADataSet/opening ") + TheDataSet->name(),
                              QStringLiteral("not reloaded: %1 change(s) could not be saved").arg(TheDataSet->changeCount()));
                // The filter goes on this path too, so the caller finds the dataset unfiltered
                // whether or not it was read again.
                TheDataSet->setFiltered(false);
                return;
            }
        }
        TheDataSet->close();
        TheDataSet->setFiltered(false);
        if (offWindowThread)
            trv::openOffWindowThread(*TheDataSet);
        else
            TheDataSet->open();
        // Reached only when the open did not throw; after a failed open the log setting is left as
        // it was.
        TheDataSet->setLogChanges(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TOpenDataSets.OpenADataSet/opening ") + TheDataSet->name(), e);
    }
}
} // namespace

bool TOpenDataSets::SaveADataSet(DataSet *TheDataSet, bool WithQuery)
{
    if (!TheDataSet)
        return true;
    try {
        // A closed dataset skips this step, so without the query the call changes nothing and
        // answers true.
        if (TheDataSet->active() && TheDataSet->changeCount() > 0) {
            TDataModuleKVS::ApplyUpdates(*TheDataSet);
            if (TheDataSet->changeCount() > 0) {
                trv::logError(QStringLiteral("TOpenDataSets.SaveADataSet/saving ") + TheDataSet->name(),
                              QStringLiteral("%1 change(s) stay pending").arg(TheDataSet->changeCount()));
                return false;
            }
        }
        // With the query a closed dataset is opened rather than skipped, so a successful save
        // always ends with it open. The pending changes were stored above; reloading before that
        // would drop them.
        if (WithQuery) {
            if (TheDataSet->active())
                TheDataSet->reload();
            else
                TheDataSet->open();
            TheDataSet->setLogChanges(true);
        }
        return true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TOpenDataSets.SaveADataSet/saving ") + TheDataSet->name(), e);
        return false;
    }
}

bool TOpenDataSets::CloseADataSet(DataSet *TheDataSet)
{
    if (!TheDataSet)
        return true;
    try {
        // Already closed counts as success, so closing twice is harmless.
        if (!TheDataSet->active())
            return true;
        if (TheDataSet->changeCount() > 0) {
            TDataModuleKVS::ApplyUpdates(*TheDataSet);
            if (TheDataSet->changeCount() > 0) {
                trv::logError(QStringLiteral("TOpenDataSets.CloseADataSet/closing ") + TheDataSet->name(),
                              QStringLiteral("kept open: %1 change(s) could not be saved").arg(TheDataSet->changeCount()));
                return false;
            }
        }
        // No change is pending at this point, which is what allows the rows to be let go.
        TheDataSet->close();
        return true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TOpenDataSets.CloseADataSet/closing ") + TheDataSet->name(), e);
        return false;
    }
}

void TOpenDataSets::Open(const QString &table) { OpenADataSet(shared(table)); }
bool TOpenDataSets::Save(const QString &table, bool WithQuery) { return SaveADataSet(shared(table), WithQuery); }
bool TOpenDataSets::Close(const QString &table) { return CloseADataSet(shared(table)); }

void TOpenDataSets::HQIOpen()
{
    Open(QStringLiteral("HQI"));
    if (DataModuleKVS)
        DataModuleKVS->MakeTextDataSet();
}

void TOpenDataSets::ReadOutOpen()
{
    if (!DataModuleKVS)
        return;
    DataSet *ds = DataModuleKVS->cdsReadOut;
    try {
        if (ds->active()) {
            // Attached controls are held off while the rows disappear, so they do not follow each
            // step of the emptying.
            ds->disableControls();
            ds->emptyDataSet();
            ds->enableControls();
        } else {
            ds->createDataSet();
        }
    } catch (const std::exception &e) {
        // When emptyDataSet throws, the enable in the try block is skipped; without this call the
        // controls would stay disabled.
        ds->enableControls();
        trv::logException(QStringLiteral("TOpenDataSets.ReadOutOpen"), e);
    }
}

namespace {
void saveAndMaybeClose(const QString &table, bool close)
{
    DataSet *ds = shared(table);
    // A table that was never opened (or could not be) holds nothing to save:
    // reopening it here would only read it, or fail again without a database.
    if (!ds || !ds->active())
        return;
    // Every pending change is applied; a dataset whose changes could not be
    // stored stays open with them.
    if (!TOpenDataSets::SaveADataSet(ds, false))
        return;
    // The save above left nothing pending, so CloseADataSet goes straight to the close.
    if (close) {
        TOpenDataSets::CloseADataSet(ds);
        return;
    }
    // Read again only what may have changed around this dataset (a private
    // instance's rows, a home server): the rest is what the table holds.
    if (TDataModuleKVS::NewerRowsElsewhere(*ds))
        TOpenDataSets::SaveADataSet(ds, true);
}
} // namespace

void TOpenDataSets::SaveAll_MT_XML(bool Close)
{
    for (const QString &t : datamod::designerSaveOrder())
        saveAndMaybeClose(t, Close);
}

void TOpenDataSets::SaveAllXML(bool Close)
{
    // HGWConnected may be unset, and calling it then would fail; unset counts as no link.
    const bool hgw = TDataModuleKVS::HGWConnected && TDataModuleKVS::HGWConnected();
    // Either one is enough to go on: a project folder, or the link without a folder.
    if (ZavTheLocations::instance().ProjDir.isEmpty() && !hgw)
        return;
    for (const QString &t : datamod::saveAllOrder())
        saveAndMaybeClose(t, Close);
    SaveAll_MT_XML(Close);
    saveAndMaybeClose(QStringLiteral("Members"), Close);
}

void TOpenDataSets::OpenAll_MT_XML()
{
    // Tables already open are not skipped: Open applies their pending changes and reads them
    // again.
    for (const QString &t : datamod::designerSaveOrder())
        Open(t);
}
