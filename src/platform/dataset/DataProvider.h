#pragma once
// Where a dataset reads its rows from and applies its changes to: the
// project database, the home server, or a fake in tests. Chosen per dataset
// at run time (DataSet::setProvider).
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace trv {

enum class UpdateKind { Insert, Modify, Delete };

struct FetchRequest {
    QString indexFieldNames; // "A;B": the order the rows are wanted in (may be empty)
    FieldDefList fields;     // the dataset's own field list (empty: take the provider's)
};

struct FetchResult {
    FieldDefList fields;                      // the columns, in the order of each row
    std::vector<std::vector<QVariant>> rows;  // one value per column; invalid QVariant = NULL
    // The rows come in no order of their own because the request's index
    // order is the table's: the dataset's sort by it is their order.
    bool inIndexOrderOnly = false;
};

// One logged change. Values are given for every field of `fields` passed to
// applyUpdates (calculated ones included; providers skip them).
struct UpdateRecord {
    UpdateKind kind = UpdateKind::Insert;
    std::vector<QVariant> values;    // the row now (Insert, Modify)
    std::vector<QVariant> oldValues; // the row as fetched (Modify, Delete)
};

struct UpdateResult {
    bool ok = false;
    QString errorClass;   // e.g. "EIBNativeException"
    QString message;
    QVariant generatedKey; // Insert: the key the store assigned (invalid when none)
};

class DataProvider {
public:
    virtual ~DataProvider() = default;

    virtual QString providerName() const = 0;

    // All rows at once. Throws trv::Error when the store cannot be read.
    virtual FetchResult fetch(const FetchRequest &request) = 0;

    // Applies the records in order, in one transaction. Returns one result
    // per record: rows that fail are reported and left out, the others are
    // stored. Throws trv::Error when nothing could be applied at all (store
    // unreachable); the caller then keeps every record pending.
    // keyField: position in fields of the key column (where-key-only), -1: none.
    virtual std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                                   const std::vector<UpdateRecord> &records) = 0;
};

} // namespace trv
