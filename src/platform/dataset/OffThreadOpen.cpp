#include "platform/dataset/OffThreadOpen.h"

#include "platform/core/NestedWait.h"
#include "platform/core/Threads.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/FetchSink.h"

#include <QScopeGuard>
#include <QSet>

namespace trv {

namespace {
// The datasets whose rows are being read while the window thread waits.
QSet<const DataSet *> &readingOffWindowThread()
{
    static QSet<const DataSet *> s;
    return s;
}
} // namespace

void openOffWindowThread(DataSet &ds)
{
    if (ds.active())
        return;
    if (!ds.provider()) {
        ds.open();
        return;
    }
    DataSetTable::openFromProvider(ds, false, true);
}

bool DataSetTable::beingReadOffWindowThread(const DataSet &ds) { return readingOffWindowThread().contains(&ds); }

bool DataSetTable::readOffWindowThread(DataSet &ds, const FetchRequest &request, FetchSink &sink,
                                       const std::function<void()> &afterRows)
{
    auto *off = onGuiThread() ? dynamic_cast<OffThreadReading *>(ds.m_provider.get()) : nullptr;
    if (!off)
        return false;
    OffThreadReading::Read r = off->prepareRead(request);
    if (!r.rows)
        return false;
    bool read = false;
    readingOffWindowThread().insert(&ds);
    const auto reading = qScopeGuard([&ds] { readingOffWindowThread().remove(&ds); });
    awaitOffWindowThread([&] {
        read = r.rows(sink);
        if (read && afterRows)
            afterRows();
    });
    if (read && r.done)
        r.done();
    return read;
}

} // namespace trv
