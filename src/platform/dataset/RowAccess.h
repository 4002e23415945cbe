#pragma once
// Reading the current row's fields and writing one row, for code that works
// on a dataset it does not own (editors, the main window, the bus side).
//
// Reads never throw: a dataset that is missing, closed or empty, or that has
// no such field, reads as "" / the fallback.
//
//   const QString id = trv::currentText(dm->cdsMembers, "MEMBERID");
//
// Writes put the dataset in edit (or insert) state, let the caller fill the
// fields, and post. When filling or posting throws, the row is cancelled:
// the dataset is never left in edit or insert state.
//
//   trv::writeRow(ds, trv::RowWrite::Edit, [&] { ds.fieldByName("NAME").setAsString(n); });  // rethrows
//   if (!trv::tryWriteRow(ds, "TframeSWC.edNameChange", trv::RowWrite::Edit, fill)) return; // logs
//
// Runs on the thread that owns the dataset (the window thread).
#include <QString>
#include <functional>

namespace trv {

class DataSet;

QString currentText(DataSet *ds, const QString &field);
int currentInt(DataSet *ds, const QString &field, int fallback = 0);
bool currentBool(DataSet *ds, const QString &field);

enum class RowWrite {
    Edit,   // the current row (an empty dataset gets a new row, as edit() does)
    Append, // a new row at the end
};

// Throws what filling or posting threw, after cancelling the row; throws
// EDatabaseError for a closed dataset.
void writeRow(DataSet &ds, RowWrite how, const std::function<void()> &fill);

// As writeRow, but a failure (also a missing or closed dataset) is logged as
// "where: ExceptionClass: message" and false returned.
bool tryWriteRow(DataSet *ds, const QString &where, RowWrite how, const std::function<void()> &fill);

// Deletes the current row; a failure is logged under where and false returned.
bool tryDeleteRow(DataSet *ds, const QString &where);

} // namespace trv
