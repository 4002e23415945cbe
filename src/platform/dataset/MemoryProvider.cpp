/*
 * Keeps a table as a vector of rows in field order, hands out copies of it on a fetch and applies
 * a dataset's changes straight to it. addRow fills the store; applyUpdates inserts, changes or
 * erases rows in it and gives one result per record, in the order of the records. Both draw keys
 * from m_nextKey, so rows loaded beforehand and rows inserted later share one numbering. Setting
 * unreachable makes fetches and updates throw before they touch the rows.
 */
#include "platform/dataset/MemoryProvider.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

namespace trv {

MemoryProvider::MemoryProvider(QString name, FieldDefList fields, int keyField)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_key(keyField)
{
}

// Values are matched to fields by position: surplus ones are ignored, and a missing one, or one
// that coerceValue refuses, leaves its cell an invalid QVariant.
void MemoryProvider::addRow(const QVariantList &values)
{
    std::vector<QVariant> row(size_t(m_fields.size()));
    for (int i = 0; i < values.size() && i < m_fields.size(); ++i) {
        QVariant out;
        if (coerceValue(m_fields[i], values[i], out))
            row[size_t(i)] = out;
    }
    if (m_key >= 0) {
        if (!row[size_t(m_key)].isValid())
            row[size_t(m_key)] = m_nextKey;
        // Keeps the next key above those added so far: a first row given key 5 moves m_nextKey
        // from 1 to 6, a following row without a key gets 6, and m_nextKey becomes 7.
        m_nextKey = std::max(m_nextKey, row[size_t(m_key)].toInt() + 1);
    }
    m_rows.push_back(std::move(row));
}

FetchResult MemoryProvider::fetch(const FetchRequest &)
{
    if (unreachable)
        throw Error(QStringLiteral("EIdSocketError"), QStringLiteral("%1: store not reachable").arg(m_name));
    FetchResult r;
    r.fields = m_fields;
    r.rows = m_rows;
    return r;
}

void MemoryProvider::fetchInto(const FetchRequest &, FetchSink &sink)
{
    if (unreachable)
        throw Error(QStringLiteral("EIdSocketError"), QStringLiteral("%1: store not reachable").arg(m_name));
    // One row's copy at a time: the store keeps its own.
    sink.begin(m_fields, false, m_rows.size());
    std::vector<QVariant> row;
    for (const std::vector<QVariant> &stored : m_rows) {
        row = stored;
        sink.row(row);
    }
}

std::vector<UpdateResult> MemoryProvider::applyUpdates(const FieldDefList &fields, int keyField,
                                                       const std::vector<UpdateRecord> &records)
{
    // Counted before the check, so a call refused as unreachable counts too.
    ++applyCalls;
    if (unreachable)
        throw Error(QStringLiteral("EIdSocketError"), QStringLiteral("%1: store not reachable").arg(m_name));
    // Map the dataset's fields onto ours.
    std::vector<int> map(size_t(fields.size()), -1);
    // A calculated field keeps -1 and is not stored. With stored fields ID, NAME and dataset
    // fields NAME, ID the map becomes 1, 0.
    for (int i = 0; i < fields.size(); ++i)
        if (!fields[i].isCalculated())
            map[size_t(i)] = indexOfField(m_fields, fields[i].name);
    const int ourKey = keyField >= 0 ? map[size_t(keyField)] : -1;
    const int uniq = m_unique.isEmpty() ? -1 : indexOfField(m_fields, m_unique);
    auto findByKey = [&](const QVariant &key) -> int {
        if (ourKey < 0)
            return -1;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (compareFieldValues(m_fields[ourKey].type, m_rows[i][size_t(ourKey)], key, false) == 0)
                return int(i);
        return -1;
    };
    // self is the index of the row being changed, skipped so that it does not clash with its own
    // stored values; an insert passes -1. An invalid value in the unique column passes unchecked.
    auto violates = [&](const std::vector<QVariant> &row, int self) {
        if (uniq < 0 || !row[size_t(uniq)].isValid())
            return false;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (int(i) != self && compareFieldValues(m_fields[uniq].type, m_rows[i][size_t(uniq)], row[size_t(uniq)], false) == 0)
                return true;
        return false;
    };
    std::vector<UpdateResult> out;
    for (const UpdateRecord &rec : records) {
        UpdateResult res;
        const QString injected = failWhen ? failWhen(fields, rec) : QString();
        if (!injected.isEmpty()) {
            res.errorClass = QStringLiteral("EMemoryProviderError");
            res.message = injected;
            out.push_back(res);
            continue;
        }
        std::vector<QVariant> mine(size_t(m_fields.size()));
        for (size_t i = 0; i < map.size() && i < rec.values.size(); ++i)
            if (map[i] >= 0)
                mine[size_t(map[i])] = rec.values[i];
        switch (rec.kind) {
        case UpdateKind::Insert: {
            if (ourKey >= 0)
                mine[size_t(ourKey)] = m_nextKey;
            if (violates(mine, -1)) {
                res.errorClass = QStringLiteral("EMemoryProviderError");
                res.message = QStringLiteral("violation of UNIQUE KEY constraint on %1").arg(m_unique);
                break;
            }
            // The key moves on only for a row that passed the check, so a refused insert uses up
            // no number: with m_nextKey at 7 the row and generatedKey get 7, and the next insert
            // 8.
            if (ourKey >= 0)
                res.generatedKey = m_nextKey++;
            m_rows.push_back(std::move(mine));
            res.ok = true;
            break;
        }
        case UpdateKind::Modify:
        case UpdateKind::Delete: {
            // The row is found by the key it had before the edit; a key changed in rec.values is
            // not stored either.
            const QVariant key = keyField >= 0 && size_t(keyField) < rec.oldValues.size() ? rec.oldValues[size_t(keyField)] : QVariant();
            // Looked up afresh for each record, as an erase moves the rows behind it down by one.
            const int at = findByKey(key);
            if (at < 0) {
                res.errorClass = QStringLiteral("EMemoryProviderError");
                res.message = QStringLiteral("Record not found or changed by another user");
                break;
            }
            if (rec.kind == UpdateKind::Delete) {
                m_rows.erase(m_rows.begin() + at);
            } else {
                mine = m_rows[size_t(at)]; // columns the dataset does not have stay as stored
                for (size_t i = 0; i < map.size() && i < rec.values.size(); ++i)
                    if (map[i] >= 0 && map[i] != ourKey)
                        mine[size_t(map[i])] = rec.values[i];
                if (violates(mine, at)) {
                    res.errorClass = QStringLiteral("EMemoryProviderError");
                    res.message = QStringLiteral("violation of UNIQUE KEY constraint on %1").arg(m_unique);
                    break;
                }
                m_rows[size_t(at)] = std::move(mine);
            }
            res.ok = true;
            break;
        }
        }
        out.push_back(res);
    }
    return out;
}

} // namespace trv
