#pragma once
// Internal: the rows and change log that a dataset shares with its clones.
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/FieldDefs.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace trv {

class DataSet;

enum class RowLog : quint8 { None, Inserted, Modified };

struct DataSetRow {
    std::vector<QVariant> v; // one value per field (calculated ones included)
    double order = 0;        // position in the unindexed order
    size_t slot = 0;         // position in DataSetTable::rows
    RowLog log = RowLog::None;
};

struct ChangeEntry {
    UpdateKind kind = UpdateKind::Insert;
    DataSetRow *row = nullptr;     // Insert, Modify: the live row
    std::vector<QVariant> old;     // Modify, Delete: the values as fetched
};

struct DataSetTable {
    FieldDefList defs;
    bool hasCalc = false;
    std::vector<std::unique_ptr<DataSetRow>> rows;
    std::vector<ChangeEntry> log;
    bool logChanges = true;
    std::shared_ptr<DataProvider> provider;
    std::vector<DataSet *> cursors;
    DataSet *owner = nullptr;
    double nextOrder = 1;
    int nextAutoInc = 1;
    // Above 0 while cursors are being told of a change: some of them may
    // not have taken it in yet.
    int notifying = 0;

    explicit DataSetTable(const FieldDefList &d);

    // Each operation notifies every cursor; logging follows logChanges.
    DataSetRow *addRow(std::vector<QVariant> &&values, double order, bool logIt = true);
    void updateRow(DataSetRow *r, std::vector<QVariant> &&values, bool logIt = true);
    void deleteRow(DataSetRow *r, bool logIt = true);
    bool contains(const DataSetRow *r) const { return r && r->slot < rows.size() && rows[r->slot].get() == r; }
    int findLog(const DataSetRow *r) const;
    void clearRows();
    void resetCursors();
};

// Compares two stored values of a field type; NULL sorts first.
int compareFieldValues(FieldType t, const QVariant &a, const QVariant &b, bool caseInsensitive);

} // namespace trv
