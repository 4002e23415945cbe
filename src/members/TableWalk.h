#pragma once
// What the walks over a project's tables share (deleting a member, changing
// its group and address): the shared table by name, a cursor that finds a
// row by its key without looking along the whole table, and the text a
// failed table step logs.
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>

namespace trv {
class DataSet;
}

namespace tablewalk {

// The shared data module's table of that name, opened when closed; nullptr
// when there is none or it would not open.
trv::DataSet *opened(const char *name);

// A cursor of its own on every row of ds (no filter, no master link), in
// ds's own order, which it takes over without sorting the table again.
std::unique_ptr<trv::DataSet> allRows(const trv::DataSet &ds);

// allRows filtered on field = value (as text, literally); nullptr when ds
// has no such field. Throws when the filter is refused.
std::unique_ptr<trv::DataSet> rowsWhere(const trv::DataSet &ds, const char *field, const QString &value);

// Moves c (from allRows) to the row whose key field holds key. The walks
// visit the keys in the order they were collected in, which is c's order,
// so it looks on from where c stands and, only when the row is not there,
// along the whole of c: one pass over the table for a whole walk of it.
bool seek(trv::DataSet &c, const QString &keyField, const QVariant &key);

// place, then the exception's class and message, as the log wants them.
QString failure(const QString &place, const std::exception &e);

} // namespace tablewalk
