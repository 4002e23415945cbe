// The change log and applying it through the dataset's provider.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

#include <utility>

namespace trv {

// Keeps, undoes and sends the changes made to rows since they were last stored. The log belongs to
// the table, which several cursors may share, so a change made through one cursor is seen,
// cancelled or applied through another. pendingChanges turns the log into records; applyUpdates
// hands these to the provider, drops the entries that were stored and leaves failed ones in the
// log unless the reconcile handler answers Cancel. cancelUpdates walks the log backwards, and
// restorePendingChanges plays saved records into an open table again.
void DataSet::setLogChanges(bool on)
{
    // The dataset keeps its own copy for when no table is open; with a table, logChanges reads the
    // table's flag, which counts for all its cursors.
    m_logChanges = on;
    if (m_table)
        m_table->logChanges = on;
}

bool DataSet::logChanges() const { return m_table ? m_table->logChanges : m_logChanges; }

int DataSet::changeCount() const { return m_table ? int(m_table->log.size()) : 0; }

// Takes the current values as the new base: rows lose their change mark and the old values are
// dropped, so cancelUpdates can no longer bring them back.
void DataSet::mergeChangeLog()
{
    if (!m_table)
        return;
    checkBrowseMode();
    for (DataSetRow *r : m_table->rows)
        r->log = RowLog::None;
    m_table->log.clear();
}

void DataSet::cancelUpdates()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    auto log = std::move(m_table->log);
    // A moved-from vector is only sure to be valid, not empty, so it is cleared before rows are
    // put back.
    m_table->log.clear();
    // Newest first, so that the oldest values win. If a row has two Modify entries with old values
    // 1 and then 2, the walk writes 2 and then 1.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        switch (it->kind) {
        case UpdateKind::Insert:
            if (m_table->contains(it->row))
                m_table->deleteRow(it->row, false);
            break;
        case UpdateKind::Modify:
            if (m_table->contains(it->row)) {
                it->row->log = RowLog::None;
                m_table->updateRow(it->row, std::move(it->old), false);
            }
            break;
        case UpdateKind::Delete:
            // The row returns with nextOrder, the order post gives to an appended row.
            m_table->addRow(std::move(it->old), m_table->nextOrder, false);
            break;
        }
    }
    for (DataSetRow *r : m_table->rows)
        r->log = RowLog::None;
}

// Gives one record per log entry, in log order. applyUpdates pairs records, results and entries by
// index and depends on this.
std::vector<UpdateRecord> DataSet::pendingChanges() const
{
    std::vector<UpdateRecord> out;
    if (!m_table)
        return out;
    out.reserve(m_table->log.size());
    for (const ChangeEntry &e : m_table->log) {
        UpdateRecord rec;
        rec.kind = e.kind;
        // An entry without a row yields empty values and only the old ones. The values are those
        // the row has now, so two entries for one row would carry the same ones.
        if (e.row)
            rec.values = m_table->layout.values(e.row);
        rec.oldValues = e.old;
        out.push_back(std::move(rec));
    }
    return out;
}

// Returns how many Modify and Delete records found no row with their old key. Inserts are added
// without a look-up.
int DataSet::restorePendingChanges(const std::vector<UpdateRecord> &changes)
{
    checkActive();
    checkBrowseMode();
    const int keyIdx = indexOfField(m_table->defs, keyFieldName());
    const auto rowWithKey = [&](const std::vector<QVariant> &values) -> DataSetRow * {
        // Without a key field, or with a short record or a null key, nothing can match and the
        // record counts as left over.
        if (keyIdx < 0 || size_t(keyIdx) >= values.size() || values[size_t(keyIdx)].isNull())
            return nullptr;
        for (DataSetRow *r : m_table->rows)
            if (m_table->layout.value(r, keyIdx) == values[size_t(keyIdx)])
                return r;
        return nullptr;
    };
    int left = 0;
    for (const UpdateRecord &rec : changes) {
        if (rec.kind == UpdateKind::Insert) {
            m_table->addRow(std::vector<QVariant>(rec.values), m_table->nextOrder);
            continue;
        }
        // The old values hold the key the row still has. For a change of key from 5 to 7, the
        // table has to be searched for 5.
        DataSetRow *r = rowWithKey(rec.oldValues);
        if (!r) {
            ++left;
            continue;
        }
        if (rec.kind == UpdateKind::Modify)
            m_table->updateRow(r, std::vector<QVariant>(rec.values));
        else
            m_table->deleteRow(r);
    }
    return left;
}

// Moves detail rows from a master's old key to its new one, through the details of every cursor on
// this table. With an old key of -1 and a new one of 57, detail rows that hold -1 get 57.
void DataSet::applyKeyToDetails(int keyField, const QVariant &oldKey, const QVariant &newKey)
{
    if (!m_table)
        return;
    const QString keyName = m_table->defs[keyField].name;
    // This list and the detail list below are copied, so a change to either during updateRow
    // cannot invalidate the loops.
    const auto cursors = m_table->cursors;
    for (DataSet *c : cursors) {
        const auto details = c->m_details;
        for (DataSet *d : details) {
            if (!d->active() || !d->m_table)
                continue;
            for (int k = 0; k < d->m_masterFieldNames.size() && k < int(d->m_detailIdx.size()); ++k) {
                // A link may join several fields; only the part that names the key field is
                // rewritten.
                if (d->m_masterFieldNames[k].compare(keyName, Qt::CaseInsensitive) != 0)
                    continue;
                const int df = d->m_detailIdx[size_t(k)];
                const FieldDef &dd = d->m_table->defs[df];
                QVariant conv;
                if (!coerceValue(dd, newKey, conv))
                    continue;
                // The matching rows are collected first, as updateRow may rearrange the list being
                // walked.
                std::vector<DataSetRow *> hits;
                const RowLayout &dl = d->m_table->layout;
                for (DataSetRow *row : d->m_table->rows)
                    if (!dl.isNull(row, df) && d->compareRowKey(row, df, oldKey, false) == 0)
                        hits.push_back(row);
                for (DataSetRow *row : hits) {
                    std::vector<QVariant> v = dl.values(row);
                    v[size_t(df)] = conv;
                    d->m_table->updateRow(row, std::move(v));
                }
            }
        }
    }
}

// Returns the number of records that failed. A failure does not stop the loop: later results are
// still taken over. m_lastApplied ends up with the stored records, carrying the keys assigned to
// them.
int DataSet::applyUpdates(int maxErrors)
{
    Q_UNUSED(maxErrors);
    checkActive();
    checkBrowseMode();
    m_lastApplied.clear();
    // An empty log needs no provider and does not fire afterApplyUpdates.
    if (m_table->log.empty())
        return 0;
    auto provider = m_table->provider;
    if (!provider)
        raise(QStringLiteral("Missing data provider"));
    const FieldDefList defs = m_table->defs;
    const int keyIdx = indexOfField(defs, keyFieldName());
    // Snapshot: handlers that run during the apply may add new changes.
    std::vector<ChangeEntry> batch = m_table->log;
    std::vector<UpdateRecord> records = pendingChanges(); // one per entry of batch
    std::vector<UpdateResult> results;
    try {
        results = provider->applyUpdates(defs, keyIdx, records);
    } catch (const std::exception &e) {
        // An exception from the provider counts as a failure of every record: with three records,
        // all three get this result and stay in the log.
        UpdateResult failed;
        failed.errorClass = exceptionClassName(e);
        failed.message = QString::fromUtf8(e.what());
        if (auto *te = dynamic_cast<const Error *>(&e))
            failed.message = te->message();
        results.assign(records.size(), failed);
    }
    // A shorter answer is padded with default results, so results[i] exists for each entry.
    results.resize(records.size());
    int errors = 0;
    bool askReconcile = true;
    struct KeyChange {
        DataSetRow *row;
        QVariant oldKey, newKey;
    };
    std::vector<KeyChange> keyChanges;
    std::vector<std::pair<ChangeEntry, ReconcileAction>> cancels;
    std::vector<std::pair<size_t, DataSetRow *>> stored; // record index, live row
    for (size_t i = 0; i < batch.size(); ++i) {
        const ChangeEntry &e = batch[i];
        const UpdateResult &res = results[i];
        // Find the live entry (handlers may have touched the log).
        int li = -1;
        for (int j = 0; j < int(m_table->log.size()); ++j) {
            const ChangeEntry &x = m_table->log[size_t(j)];
            // Kind and row identify an entry; one without a row is matched by its old values
            // instead. If a handler has removed the entry, li stays -1.
            if (x.kind == e.kind && x.row == e.row && (e.row || x.old == e.old)) {
                li = j;
                break;
            }
        }
        if (res.ok) {
            stored.emplace_back(i, e.row);
            if (li >= 0)
                m_table->log.erase(m_table->log.begin() + li);
            // A handler may have deleted the row meanwhile, so the table is asked before the
            // pointer is followed.
            if (e.row && m_table->contains(e.row)) {
                e.row->log = RowLog::None;
                if (e.kind == UpdateKind::Insert && res.generatedKey.isValid() && keyIdx >= 0) {
                    QVariant conv;
                    if (coerceValue(defs[keyIdx], res.generatedKey, conv))
                        keyChanges.push_back({e.row, m_table->layout.value(e.row, keyIdx), conv});
                }
            }
            continue;
        }
        ++errors;
        logError(name() + QStringLiteral(".ApplyUpdates"),
                 QStringLiteral("%1: %2").arg(res.errorClass.isEmpty() ? QStringLiteral("EDatabaseError") : res.errorClass,
                                              res.message));
        if (!askReconcile)
            continue;
        // A clone asks no handler: its failures are logged and counted, and the changes stay in
        // the log.
        DataSet *host = m_isClone ? nullptr : this;
        if (host && host->onReconcileError) {
            ReconcileError re{e.kind, res.errorClass, res.message};
            // Skip is preset, so a handler that throws leaves the change in the log.
            ReconcileAction a = ReconcileAction::Skip;
            try {
                a = host->onReconcileError(*host, re);
            } catch (const std::exception &ex) {
                logException(name() + QStringLiteral(".OnReconcileError"), ex);
            }
            // Abort only ends the questions; the remaining results are still processed and
            // counted.
            if (a == ReconcileAction::Abort)
                askReconcile = false;
            else if (a == ReconcileAction::Cancel && li >= 0)
                cancels.emplace_back(e, a);
        }
    }
    // Store the keys the database assigned, so the row can be edited or
    // deleted at once and new detail rows take the real key.
    for (const KeyChange &kc : keyChanges) {
        if (!m_table->contains(kc.row))
            continue;
        if (compareFieldValues(defs[keyIdx].type, kc.oldKey, kc.newKey, false) == 0)
            continue;
        std::vector<QVariant> v = m_table->layout.values(kc.row);
        v[size_t(keyIdx)] = kc.newKey;
        m_table->updateRow(kc.row, std::move(v), false);
        if (kc.oldKey.isValid())
            applyKeyToDetails(keyIdx, kc.oldKey, kc.newKey);
    }
    for (const auto &[i, row] : stored) {
        // Runs after the keys are stored, so live rows show them. A row that is gone keeps the
        // values of the snapshot.
        UpdateRecord rec = records[i];
        if (row && m_table->contains(row))
            rec.values = m_table->layout.values(row); // with the key the store assigned
        m_lastApplied.push_back(std::move(rec));
    }
    // Undo the changes whose reconcile answer was Cancel.
    for (auto &[e, a] : cancels) {
        // Searched again because each erase shifts the later entries: with entries 0 and 1
        // cancelled, erasing 0 moves the other to 0.
        for (int j = 0; j < int(m_table->log.size()); ++j) {
            ChangeEntry &x = m_table->log[size_t(j)];
            if (x.kind != e.kind || x.row != e.row || (!e.row && x.old != e.old))
                continue;
            // The entry is moved out before the erase, which ends the life of what x refers to.
            ChangeEntry taken = std::move(x);
            m_table->log.erase(m_table->log.begin() + j);
            if (taken.kind == UpdateKind::Insert && m_table->contains(taken.row)) {
                m_table->deleteRow(taken.row, false);
            } else if (taken.kind == UpdateKind::Modify && m_table->contains(taken.row)) {
                taken.row->log = RowLog::None;
                m_table->updateRow(taken.row, std::move(taken.old), false);
            } else if (taken.kind == UpdateKind::Delete) {
                m_table->addRow(std::move(taken.old), m_table->nextOrder, false);
            }
            break;
        }
    }
    syncCurrentFromRow();
    try {
        fire(afterApplyUpdates);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".AfterApplyUpdates"), e);
    }
    return errors;
}

} // namespace trv
