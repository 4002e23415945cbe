/*
 * Opens a dataset while a pool thread reads its rows and the window thread waits.
 * readOffWindowThread gets the read from the provider, runs it against the sink and brings its
 * result or exception back to the window thread. It returns false where the provider offers no
 * such read or the caller is on another thread. The dataset stays listed as being read for as long
 * as the wait lasts.
 */
#include "platform/dataset/OffThreadOpen.h"

#include "platform/core/NestedWait.h"
#include "platform/core/Threads.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/FetchSink.h"

#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>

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

bool DataSetTable::readOffWindowThread(DataSet &ds, const FetchRequest &request, std::shared_ptr<FetchSink> sink,
                                       std::function<void()> afterRows)
{
    auto *off = onGuiThread() ? dynamic_cast<OffThreadReading *>(ds.m_provider.get()) : nullptr;
    if (!off)
        return false;
    OffThreadReading::Read r = off->prepareRead(request);
    if (!r.rows)
        return false;
    // What the read hands back, owned by it and by the wait alike.
    struct Outcome {
        bool read = false;
        std::exception_ptr failure;
    };
    // Shared, because a wait that is cut returns while the job may still be running and writing to
    // it.
    const auto outcome = std::make_shared<Outcome>();
    const auto cut = std::make_shared<WaitCut>();
    if (r.whenGivenUp)
        r.whenGivenUp([cut] { cut->cut(); });
    readingOffWindowThread().insert(&ds);
    // Takes the dataset off the list on each way out, exceptions included.
    const auto reading = qScopeGuard([&ds] { readingOffWindowThread().remove(&ds); });
    const bool finished = awaitUnlessCut(
        QtConcurrent::run([rows = std::move(r.rows), sink = std::move(sink), afterRows = std::move(afterRows), outcome] {
            try {
                outcome->read = rows(*sink);
                if (outcome->read && afterRows)
                    afterRows();
            } catch (...) {
                // Carried over to the window thread, which rethrows it after the wait.
                outcome->failure = std::current_exception();
            }
        }),
        cut);
    // After an unfinished wait the pool thread may still be writing outcome, so its fields are
    // read only further down, once the job has ended.
    if (!finished)
        ds.raise(cut->isCut() ? QStringLiteral("its connection was closed while its rows were read")
                              : QStringLiteral("the program ends while its rows are read"));
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if (outcome->read && r.done)
        r.done();
    return outcome->read;
}

} // namespace trv
