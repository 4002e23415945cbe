/*
 * Serves the data module's tables out of memory: a factory gives each table its own provider, and
 * the providers of one factory work on the same store. Rows leave through fetch() and changes come
 * back through applyUpdates(), which answers each record with its own result. Columns are filed
 * under upper-case names in both directions, so the case used in a field definition does not
 * matter, while table names must match exactly. A refused record does not undo the ones applied
 * before it in the same call.
 */
#pragma once
// A small in-memory "database" for the data-module tests: one list of rows
// per table, keys assigned on insert, and a value that makes a row fail to
// apply (as a database constraint would).
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "platform/dataset/DataProvider.h"
#include "platform/log/Log.h"

#include <QHash>
#include <QList>
#include <QVariantMap>
#include <memory>

namespace dmtest {

struct FakeStore {
    QHash<QString, QList<QVariantMap>> rows; // table -> rows by upper-case column name
    // One counter for all tables: a first insert into one table gets 1, and a first insert into
    // another then gets 2.
    int nextKey = 1;
    QString failText = QStringLiteral("FAIL"); // a text value equal to this is refused
    QStringList missingTables;                 // fetch throws, as for a table the database lacks
    int applies = 0;                           // applyUpdates calls
};

class FakeTableProvider : public trv::DataProvider {
public:
    FakeTableProvider(std::shared_ptr<FakeStore> store, const datamod::TableDef &t)
        : m_store(std::move(store)), m_table(t.table), m_key(t.keyField.toUpper()) {}

    QString providerName() const override { return QStringLiteral("dsp") + m_table; }

    // A table that is merely absent from the store gives the fields and no rows; only one listed
    // in missingTables throws. A column a row lacks is returned as an invalid QVariant, so tests
    // may fill in just the columns they need.
    trv::FetchResult fetch(const trv::FetchRequest &request) override
    {
        if (m_store->missingTables.contains(m_table))
            throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("Table unknown ") + m_table);
        trv::FetchResult r;
        for (const trv::FieldDef &f : request.fields)
            if (!f.isCalculated())
                r.fields << f;
        for (const QVariantMap &row : m_store->rows.value(m_table)) {
            std::vector<QVariant> v;
            for (const trv::FieldDef &f : r.fields)
                v.push_back(row.value(f.name.toUpper()));
            r.rows.push_back(std::move(v));
        }
        return r;
    }

    std::vector<trv::UpdateResult> applyUpdates(const trv::FieldDefList &fields, int keyField,
                                                const std::vector<trv::UpdateRecord> &records) override
    {
        ++m_store->applies;
        std::vector<trv::UpdateResult> out;
        QList<QVariantMap> &rows = m_store->rows[m_table];
        for (const trv::UpdateRecord &rec : records) {
            trv::UpdateResult res;
            QVariantMap m;
            bool refused = false;
            for (size_t i = 0; i < rec.values.size() && i < size_t(fields.size()); ++i) {
                if (fields[int(i)].isCalculated())
                    continue;
                m.insert(fields[int(i)].name.toUpper(), rec.values[i]);
                // Only a whole text value counts: "FAIL" is refused, "FAILED" is stored. The
                // refusal is acted on below, before the store is touched.
                if (rec.values[i].typeId() == QMetaType::QString && rec.values[i].toString() == m_store->failText)
                    refused = true;
            }
            auto keyOf = [&](const std::vector<QVariant> &v) {
                return keyField >= 0 && size_t(keyField) < v.size() ? v[size_t(keyField)] : QVariant();
            };
            // Gives the index of the first row with this key, or -1, which both callers report as
            // "Record not found".
            auto find = [&](const QVariant &key) {
                for (int i = 0; i < rows.size(); ++i)
                    if (rows[i].value(m_key) == key)
                        return i;
                return -1;
            };
            if (refused) {
                res.errorClass = QStringLiteral("EIBNativeException");
                res.message = QStringLiteral("violation of a constraint on ") + m_table;
            } else if (rec.kind == trv::UpdateKind::Insert) {
                const int key = m_store->nextKey++;
                // The assigned key replaces whatever the record carried in that column. Without a
                // key column the number is still used up and reported, but not stored.
                if (!m_key.isEmpty())
                    m.insert(m_key, key);
                rows << m;
                res.ok = true;
                res.generatedKey = key;
            } else if (rec.kind == trv::UpdateKind::Modify) {
                // Searched by the old values, so a row is found even when the change touches its
                // key.
                const int i = find(keyOf(rec.oldValues));
                if (i >= 0) {
                    // Replaces the whole row, so columns that are not among the fields sent are
                    // gone afterwards.
                    rows[i] = m;
                    res.ok = true;
                } else {
                    res.message = QStringLiteral("Record not found");
                }
            } else {
                const int i = find(keyOf(rec.oldValues));
                if (i >= 0)
                    rows.removeAt(i);
                res.ok = i >= 0;
                if (!res.ok)
                    res.message = QStringLiteral("Record not found");
            }
            out.push_back(res);
        }
        return out;
    }

private:
    std::shared_ptr<FakeStore> m_store;
    QString m_table;
    QString m_key;
};

// The lambda holds its own share of the store, so the store lives as long as the factory or one of
// its providers does.
inline TDataModuleKVS::ProviderFactory fakeProviders(std::shared_ptr<FakeStore> store)
{
    return [store](const datamod::TableDef &t, TDataModuleKVS &) {
        return std::make_shared<FakeTableProvider>(store, t);
    };
}

} // namespace dmtest
