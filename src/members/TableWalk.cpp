/*
 * Gives walks over shared tables cursors of their own: opened fetches the shared dataset, allRows
 * and rowsWhere clone it, and seek moves such a clone while the shared cursor stays where it is.
 */
#include "members/TableWalk.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace tablewalk {

trv::DataSet *opened(const char *name)
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->DataSetByName(QLatin1String(name)) : nullptr;
    if (ds && !ds->active())
        TOpenDataSets::Open(ds->name());
    // Asked again after the attempt to open, so a table that is still closed comes back as
    // nullptr.
    return ds && ds->active() ? ds : nullptr;
}

std::unique_ptr<trv::DataSet> allRows(const trv::DataSet &ds)
{
    std::unique_ptr<trv::DataSet> c = ds.clone(false);
    c->clearMasterSource();
    c->setFiltered(false);
    return c;
}

std::unique_ptr<trv::DataSet> rowsWhere(const trv::DataSet &ds, const char *field, const QString &value)
{
    std::unique_ptr<trv::DataSet> c = allRows(ds);
    // An unknown field is settled before the filter is built, as nullptr rather than as an
    // exception.
    if (!c->findField(QLatin1String(field)))
        return nullptr;
    if (!c->setFilter(trv::filters::equals(QLatin1String(field), value)))
        throw trv::Error(QStringLiteral("EDatabaseError"), c->filterError());
    c->setFiltered(true);
    return c;
}

bool seek(trv::DataSet &c, const QString &keyField, const QVariant &key)
{
    // Looked at by position, so that only the row found is moved to (a
    // move computes the row's calculated fields).
    const int field = c.fieldByName(keyField).index();
    const int n = c.recordCount();
    for (int row = std::max(c.currentRow(), 0); row < n; ++row)
        if (c.valueAt(row, field) == key) {
            // valueAt counts rows from 0, setRecNo from 1: a hit at row 4 is record 5.
            c.setRecNo(row + 1);
            return true;
        }
    return c.locate(keyField, {key});
}

QString failure(const QString &place, const std::exception &e)
{
    return place + QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ") + trv::exceptionMessage(e);
}

} // namespace tablewalk
