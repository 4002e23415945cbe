#include "data/ToSyncWriter.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FirebirdProvider.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

namespace {

const QString kToSyncWriterWhere = QStringLiteral("TToSyncWriter");

// The list's change log off for the rows the writer keeps in step itself
// (a setting of the shared rows, so a second cursor switches it for all).
class UnloggedChanges {
public:
    explicit UnloggedChanges(trv::DataSet &ds) : m_ds(ds), m_was(ds.logChanges()) { ds.setLogChanges(false); }
    ~UnloggedChanges() { m_ds.setLogChanges(m_was); }
    UnloggedChanges(const UnloggedChanges &) = delete;
    UnloggedChanges &operator=(const UnloggedChanges &) = delete;

private:
    trv::DataSet &m_ds;
    bool m_was;
};

} // namespace

TToSyncWriter::TToSyncWriter(TDataModuleKVS &dm) : m_dm(dm) {}

TToSyncWriter::~TToSyncWriter()
{
    try {
        Drain();
    } catch (const std::exception &e) {
        trv::logException(kToSyncWriterWhere + QStringLiteral(".Destroy"), e);
    }
    {
        std::lock_guard lk(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool TToSyncWriter::CanAppend() const
{
    trv::DataSet *ts = m_dm.cdsToSync;
    return !m_dm.IsPrivate() && ts && ts->active() && m_dm.fdcLocal() && m_dm.fdcLocal()->isOpen() &&
           TDataModuleKVS::StoredLocally(*ts);
}

void TToSyncWriter::Append(const QString &memberId)
{
    trv::DataSet &ts = *m_dm.cdsToSync;
    Job job;
    job.tempKey = TDataModuleKVS::NextTempKey();
    job.memberId = memberId;
    job.params = m_dm.fdcLocal()->params();
    job.fields = ts.fieldDefs();
    job.keyField = trv::indexOfField(job.fields, ts.keyFieldName());
    {
        // A second cursor, so the list's own stays where it is; outside the
        // change log, as the worker stores the row.
        const auto cursor = ts.clone(true);
        UnloggedChanges unlogged(ts);
        cursor->append();
        try {
            cursor->fieldByName(ts.keyFieldName()).setValue(job.tempKey);
            cursor->fieldByName(QStringLiteral("MEMBERID")).setAsString(memberId);
            job.values.reserve(size_t(cursor->fieldCount()));
            for (int i = 0; i < cursor->fieldCount(); ++i)
                job.values.push_back(cursor->field(i).value());
            cursor->post();
        } catch (...) {
            cursor->cancel();
            throw;
        }
    }
    {
        std::lock_guard lk(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    ++m_unsettled;
    m_work.notify_one();
}

int TToSyncWriter::Pending() const
{
    return m_unsettled;
}

void TToSyncWriter::Drain(bool rowsMayMove)
{
    if (m_settling)
        return;
    {
        std::unique_lock lk(m_mutex);
        m_idle.wait(lk, [this] { return m_jobs.empty() && !m_busy; });
    }
    takeResults(rowsMayMove);
}

void TToSyncWriter::run()
{
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock lk(m_mutex);
            m_work.wait(lk, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            batch.assign(std::make_move_iterator(m_jobs.begin()), std::make_move_iterator(m_jobs.end()));
            m_jobs.clear();
            m_busy = true;
        }
        std::vector<Result> done = write(std::move(batch));
        {
            std::lock_guard lk(m_mutex);
            for (Result &r : done)
                m_results.push_back(std::move(r));
            m_busy = false;
        }
        m_idle.notify_all();
        QMetaObject::invokeMethod(this, [this] { takeResults(true); }, Qt::QueuedConnection);
    }
}

// Worker thread: each run of jobs for one database in one transaction, on
// an attachment opened for it and closed after it.
std::vector<TToSyncWriter::Result> TToSyncWriter::write(std::vector<Job> jobs)
{
    std::vector<Result> out;
    out.reserve(jobs.size());
    size_t from = 0;
    while (from < jobs.size()) {
        size_t to = from + 1;
        while (to < jobs.size() && jobs[to].params.database == jobs[from].params.database &&
               jobs[to].fields == jobs[from].fields)
            ++to;
        std::vector<trv::UpdateRecord> records;
        for (size_t i = from; i < to; ++i) {
            trv::UpdateRecord rec;
            rec.kind = trv::UpdateKind::Insert;
            rec.values = jobs[i].values;
            records.push_back(std::move(rec));
        }
        std::vector<trv::UpdateResult> results;
        try {
            trv::db::Database db(jobs[from].params);
            db.open();
            trv::FirebirdProvider provider(db, QStringLiteral("TOSYNC"));
            results = provider.applyUpdates(jobs[from].fields, jobs[from].keyField, records);
            db.close();
        } catch (const std::exception &e) {
            trv::UpdateResult failed;
            failed.errorClass = trv::exceptionClassName(e);
            failed.message = QString::fromUtf8(e.what());
            if (const auto *te = dynamic_cast<const trv::Error *>(&e))
                failed.message = te->message();
            results.assign(records.size(), failed);
        }
        results.resize(records.size());
        for (size_t i = from; i < to; ++i) {
            const trv::UpdateResult &res = results[i - from];
            Result r;
            r.job = std::move(jobs[i]);
            r.ok = res.ok;
            r.key = res.generatedKey;
            r.errorClass = res.errorClass.isEmpty() ? QStringLiteral("EDatabaseError") : res.errorClass;
            r.message = res.message;
            out.push_back(std::move(r));
        }
        from = to;
    }
    return out;
}

void TToSyncWriter::takeResults(bool rowsMayMove)
{
    if (m_settling)
        return;
    std::vector<Result> done;
    {
        std::lock_guard lk(m_mutex);
        done.swap(m_results);
    }
    for (const Result &r : done) {
        if (!r.ok)
            trv::logError(kToSyncWriterWhere + QStringLiteral(".Write"),
                          QStringLiteral("%1: %2 (member %3 kept as a pending change of the list)")
                              .arg(r.errorClass, r.message, r.job.memberId));
    }
    if (rowsMayMove) {
        for (Result &r : m_failed)
            done.push_back(std::move(r));
        m_failed.clear();
    }
    if (done.empty())
        return;
    m_settling = true;
    bool stored = false, deferred = false;
    for (Result &r : done) {
        if (!r.ok && !rowsMayMove) {
            // A row change is under way: the failed row is moved into the
            // change log at the window's next turn, not under its feet.
            m_failed.push_back(std::move(r));
            deferred = true;
            continue;
        }
        --m_unsettled;
        try {
            stored = settle(r) || stored;
        } catch (const std::exception &e) {
            trv::logException(kToSyncWriterWhere + QStringLiteral(".Settle(%1)").arg(r.job.memberId), e);
        }
    }
    m_settling = false;
    if (deferred)
        QMetaObject::invokeMethod(this, [this] { takeResults(true); }, Qt::QueuedConnection);
    // Stored as the list's own posts are: the project counters move.
    trv::DataSet *ts = m_dm.cdsToSync;
    if (stored && ts && ts->afterApplyUpdates) {
        try {
            ts->afterApplyUpdates(*ts);
        } catch (const std::exception &e) {
            trv::logException(kToSyncWriterWhere + QStringLiteral(".AfterApplyUpdates"), e);
        }
    }
}

// Window thread. Returns true when the row reached the database.
bool TToSyncWriter::settle(const Result &r)
{
    trv::DataSet *ts = m_dm.cdsToSync;
    // The list drains before it closes, so its rows are the ones queued; a
    // list closed without that has read what the database holds.
    if (!ts || !ts->active())
        return r.ok;
    const QString key = ts->keyFieldName();
    const auto cursor = ts->clone(true);
    if (!cursor->locate(key, {r.job.tempKey})) {
        // Gone from the list meanwhile; the database's row shows at its next read.
        return r.ok;
    }
    UnloggedChanges unlogged(*ts);
    if (r.ok) {
        if (r.key.isValid()) {
            cursor->edit();
            cursor->fieldByName(key).setValue(r.key);
            cursor->post();
        }
        return true;
    }
    // Into the change log: the list's next apply stores it (and reports
    // it again when it cannot), closing the list included.
    cursor->remove();
    ts->setLogChanges(true);
    cursor->append();
    try {
        for (int i = 0; i < cursor->fieldCount() && size_t(i) < r.job.values.size(); ++i)
            if (!cursor->fieldDefs()[i].isCalculated())
                cursor->setFieldValue(i, r.job.values[size_t(i)]);
        cursor->post();
    } catch (...) {
        cursor->cancel();
        throw;
    }
    return false;
}
