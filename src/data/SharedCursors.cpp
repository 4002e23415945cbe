/*
 * Moves the shared datasets to a wanted member and, through a scope object, returns them to where
 * they stood. The constructor takes a snapshot of each dataset with remember; the destructor hands
 * the snapshots to putBack and then restores SelDataSet.
 */
#include "data/SharedCursors.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <exception>

namespace {

const QString kSharedCursorsWhere = QStringLiteral("TKeepSharedCursors");

} // namespace

// The present filter is tried first and stays on when it shows the member. Once switched off it
// stays off, even when the second search fails too.
bool LocateMemberAnyFilter(const QString &id)
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active() || id.isEmpty())
        return false;
    if (m->locate(QStringLiteral("MEMBERID"), {id}))
        return true;
    if (!m->filtered())
        return false;
    m->setFiltered(false);
    return m->locate(QStringLiteral("MEMBERID"), {id});
}

TKeepSharedCursors::TKeepSharedCursors()
{
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm)
        return;
    try {
        m_members = remember(dm->cdsMembers, QStringLiteral("MEMBERID"));
        // The open line tables: each shows the lines of the member the
        // members stand on.
        for (trv::DataSet *ds : dm->TableDataSets())
            if (ds && ds->active() && ds->masterSource() == dm->cdsMembers)
                m_lines.push_back(remember(ds, ds->keyFieldName()));
        m_sel = dm->SelDataSet;
        // Set last, so that an exception halfway leaves the destructor with nothing to do rather
        // than a partial snapshot to restore.
        m_remembered = true;
    } catch (const std::exception &e) {
        trv::logException(kSharedCursorsWhere + QStringLiteral(".Create"), e);
    }
}

TKeepSharedCursors::~TKeepSharedCursors()
{
    if (!m_remembered || !DataModuleKVS)
        return;
    putBack(m_members);
    for (const TKept &k : m_lines)
        putBack(k);
    DataModuleKVS->SelDataSet = m_sel.data();
}

TKeepSharedCursors::TKept TKeepSharedCursors::remember(trv::DataSet *ds, const QString &keyField)
{
    TKept k;
    k.ds = ds;
    // The empty keyField of a closed dataset is what tells putBack to skip it.
    if (!ds || !ds->active())
        return k;
    k.filter = ds->filter();
    k.filtered = ds->filtered();
    k.keyField = keyField;
    if (!ds->isEmpty() && !keyField.isEmpty())
        k.key = ds->fieldByName(keyField).value();
    return k;
}

void TKeepSharedCursors::putBack(const TKept &k)
{
    trv::DataSet *ds = k.ds.data();
    if (!ds || !ds->active() || k.keyField.isEmpty())
        return; // closed when remembered, or gone: nothing to give back
    // Caught per dataset, so the others still get their turn and nothing escapes the destructor.
    try {
        // One rebuild of the view, whichever way the filter changed.
        if (ds->filter() != k.filter || ds->filtered() != k.filtered) {
            if (k.filtered) {
                ds->setFilter(k.filter);
                ds->setFiltered(true);
            } else {
                ds->setFiltered(false);
                ds->setFilter(k.filter);
            }
        }
        // Without a remembered key only the filter is restored; a dataset already on its row isn't
        // searched.
        if (!k.key.isValid() || (!ds->isEmpty() && ds->fieldByName(k.keyField).value() == k.key))
            return;
        if (!ds->locate(k.keyField, {k.key}))
            trv::logError(kSharedCursorsWhere + QStringLiteral(".PutBack"),
                          QStringLiteral("%1: the row %2 = %3 is no longer there").arg(ds->name(), k.keyField, k.key.toString()));
    } catch (const std::exception &e) {
        trv::logException(kSharedCursorsWhere + QStringLiteral(".PutBack/") + ds->name(), e);
    }
}
