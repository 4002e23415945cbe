#pragma once
// A provider that keeps its table in memory: the stand-in store for tests
// and benchmarks, with the same rules as the database (keys assigned on
// insert, where-key-only updates and deletes, one all-or-nothing batch per
// failed store) and injectable failures.
#include "platform/dataset/FetchSink.h"

#include <functional>

namespace trv {

class MemoryProvider : public DataProvider, public StreamingProvider {
public:
    // keyField: the column whose values the provider assigns on insert
    // (1, 2, 3 ... above the largest present), -1 for none.
    MemoryProvider(QString name, FieldDefList fields, int keyField = 0);

    QString providerName() const override { return m_name; }
    FetchResult fetch(const FetchRequest &request) override;
    void fetchInto(const FetchRequest &request, FetchSink &sink) override;
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override;

    // Rows as stored, one value per field of fields().
    std::vector<std::vector<QVariant>> &rows() { return m_rows; }
    const FieldDefList &fields() const { return m_fields; }
    void addRow(const QVariantList &values);

    // Columns whose values must be unique (like a unique constraint).
    void setUniqueField(const QString &name) { m_unique = name; }
    // Returns a message to make a record fail, empty to let it pass.
    std::function<QString(const FieldDefList &, const UpdateRecord &)> failWhen;
    // Makes every fetch/apply throw, as an unreachable store does.
    bool unreachable = false;
    int applyCalls = 0;

private:
    QString m_name;
    FieldDefList m_fields;
    int m_key;
    QString m_unique;
    int m_nextKey = 1;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace trv
