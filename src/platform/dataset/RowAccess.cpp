/*
 * Reads fields of a dataset's current row with a fallback in place of an exception, and writes or
 * deletes a row, cancelling it on failure. The reads share currentField as their gate; tryWriteRow
 * wraps writeRow and turns its exceptions into a log entry and false.
 */
#include "platform/dataset/RowAccess.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

namespace trv {

namespace {

Field *currentField(DataSet *ds, const QString &field)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return nullptr;
    return ds->findField(field);
}

} // namespace

QString currentText(DataSet *ds, const QString &field)
{
    try {
        Field *f = currentField(ds, field);
        return f ? f->asString() : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

int currentInt(DataSet *ds, const QString &field, int fallback)
{
    try {
        Field *f = currentField(ds, field);
        // A null field gives the fallback, not 0: with fallback -1, null reads as -1 and a stored
        // 0 as 0.
        return f && !f->isNull() ? f->asInteger() : fallback;
    } catch (const std::exception &) {
        return fallback; // text that is no number
    }
}

bool currentBool(DataSet *ds, const QString &field)
{
    try {
        Field *f = currentField(ds, field);
        return f && f->asBoolean();
    } catch (const std::exception &) {
        return false;
    }
}

void writeRow(DataSet &ds, RowWrite how, const std::function<void()> &fill)
{
    // Checked before the state changes, so there is no row to cancel yet.
    if (!ds.active())
        throw Error(QStringLiteral("EDatabaseError"), ds.name() + QStringLiteral(": Cannot perform this operation on a closed dataset"));
    if (how == RowWrite::Append)
        ds.append();
    else
        ds.edit();
    try {
        if (fill)
            fill();
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
}

bool tryWriteRow(DataSet *ds, const QString &where, RowWrite how, const std::function<void()> &fill)
{
    try {
        // Thrown inside the try, so that a missing dataset is logged and answered with false like
        // a failed write.
        if (!ds)
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset"));
        writeRow(*ds, how, fill);
        return true;
    } catch (const std::exception &e) {
        logException(where, e);
        return false;
    }
}

bool tryDeleteRow(DataSet *ds, const QString &where)
{
    try {
        if (!ds || !ds->active())
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("no open dataset"));
        ds->remove();
        return true;
    } catch (const std::exception &e) {
        // The failure may be the missing or closed dataset itself, so both are tested again before
        // the cancel.
        if (ds && ds->active())
            ds->cancel();
        logException(where, e);
        return false;
    }
}

} // namespace trv
