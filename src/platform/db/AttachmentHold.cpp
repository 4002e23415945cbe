#include "platform/db/AttachmentHold.h"

#include "platform/core/NestedWait.h"
#include "platform/log/Log.h"

#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>

namespace trv::db {

namespace {
// The holds' own threads, apart from the global pool, so that a hold never
// waits behind other work nor other work behind a hold; its destructor, at
// exit, waits for any thread still ending.
QThreadPool &holdThreads()
{
    static QThreadPool pool;
    // A hold keeps its thread until released; only a few are ever alive.
    static const bool sized = (pool.setMaxThreadCount(16), true);
    Q_UNUSED(sized);
    return pool;
}
} // namespace

struct AttachmentHold::State {
    QPromise<void> tried;
    QPromise<void> done; // the attachment gone (or never made)
    std::atomic<bool> attached{false};
    QString errorClass;
    QString errorMessage;
    QMutex mutex;
    QWaitCondition letGo;
    bool released = false;
};

AttachmentHold::AttachmentHold(const ConnectionParams &params) : m_state(std::make_shared<State>())
{
    m_state->tried.start();
    m_tried = m_state->tried.future();
    m_state->done.start();
    m_done = m_state->done.future();
    holdThreads().start([state = m_state, params] {
        {
            Database db(params);
            try {
                db.open();
                state->attached = true;
            } catch (const trv::Error &e) {
                state->errorClass = e.className();
                state->errorMessage = e.message();
            } catch (const std::exception &e) {
                state->errorClass = trv::exceptionClassName(e);
                state->errorMessage = QString::fromUtf8(e.what());
            }
            state->tried.finish();
            if (state->attached) {
                QMutexLocker lock(&state->mutex);
                while (!state->released)
                    state->letGo.wait(&state->mutex);
            }
        } // detached here, on this thread
        state->done.finish();
    });
}

AttachmentHold::~AttachmentHold()
{
    release();
    m_done.waitForFinished();
}

void AttachmentHold::awaitReleased()
{
    release();
    trv::awaitFuture(m_done);
}

void AttachmentHold::release()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->released = true;
    m_state->letGo.wakeAll();
}

bool AttachmentHold::awaitAttached()
{
    trv::awaitFuture(m_tried);
    return m_state->attached;
}

bool AttachmentHold::attached() const
{
    return m_state->attached;
}

QString AttachmentHold::errorClass() const
{
    return m_tried.isFinished() ? m_state->errorClass : QString();
}

QString AttachmentHold::errorMessage() const
{
    return m_tried.isFinished() ? m_state->errorMessage : QString();
}

} // namespace trv::db
