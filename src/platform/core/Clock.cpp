/*
 * Gives timers and the current time one replaceable source. A Timer arms itself on the clock that
 * is current at start() and remembers it, so that stop() disarms the right one after setClock. On
 * expiry the clock calls Timer::fire, which re-arms or ends the timer and then calls back, or
 * holds the callback during a nested wait. ManualClock moves only through advance().
 */
#include "platform/core/Clock.h"

#include "platform/core/NestedWait.h"
#include "platform/core/Threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace trv {

class SystemClock : public Clock {
public:
    SystemClock() { m_started.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 elapsedMs() const override { return m_started.elapsed(); }

protected:
    void arm(Timer *t, int ms) override
    {
        QTimer *q = t->qtimer();
        q->setSingleShot(true); // re-armed by Timer::fire for repeating timers
        q->start(ms);
    }
    void disarm(Timer *t) override
    {
        if (t->m_qt)
            t->m_qt->stop();
    }

private:
    QElapsedTimer m_started;
};

namespace {
// One for the whole run: a timer armed on it keeps a clock to run on while
// another clock stands in for a while.
const std::shared_ptr<Clock> &systemClock()
{
    static const std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
std::shared_ptr<Clock> &currentClock()
{
    static std::shared_ptr<Clock> c = systemClock();
    return c;
}
} // namespace

Clock &clock()
{
    return *currentClock();
}

void setClock(std::shared_ptr<Clock> c)
{
    currentClock() = c ? std::move(c) : systemClock();
}

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer()
{
    stop();
}

QTimer *Timer::qtimer()
{
    if (!m_qt) {
        m_qt = new QTimer(this);
        connect(m_qt, &QTimer::timeout, this, &Timer::fire);
    }
    return m_qt;
}

void Timer::start(int ms)
{
    m_interval = ms;
    start();
}

void Timer::start()
{
    stop();
    // stop() and start() both change this count, so a time-out held back in fire() can tell that
    // the timer was stopped or restarted meanwhile.
    ++m_arming;
    m_active = true;
    m_armedOn = &clock();
    m_armedOn->arm(this, m_interval);
}

void Timer::stop()
{
    if (m_armedOn)
        m_armedOn->disarm(this);
    m_armedOn = nullptr;
    m_active = false;
    ++m_arming;
}

void Timer::fire()
{
    if (!m_active)
        return;
    Clock *on = m_armedOn;
    // The state is settled and a repeating timer re-armed before the callback runs, so a start()
    // or stop() made inside onTimeout has the last word.
    if (m_singleShot) {
        m_active = false;
        m_armedOn = nullptr;
    } else if (on) {
        on->arm(this, m_interval);
    }
    // At most one time-out is held per arming: a 100 ms repeating timer expiring three times
    // during a nested wait calls back once afterwards.
    if (!m_endsAWait && onGuiThread() && NestedWait::InItsLoop()) {
        if (m_heldArming == m_arming)
            return; // its time-out waits already
        m_heldArming = m_arming;
        NestedWait::WhenDone([self = QPointer<Timer>(this), armed = m_arming] {
            if (!self || self->m_heldArming != armed)
                return;
            self->m_heldArming = 0;
            if (self->m_arming == armed)
                self->timeOut();
        });
        return;
    }
    timeOut();
}

void Timer::timeOut()
{
    // onTimeout may delete this timer; the guard keeps the signal from being emitted on a dead
    // object.
    QPointer<Timer> self(this);
    if (onTimeout)
        onTimeout();
    if (self)
        emit timeout();
}

void singleShot(int ms, QObject *context, std::function<void()> f)
{
    auto *t = new Timer(context);
    t->setSingleShot(true);
    t->onTimeout = [t, f = std::move(f)] {
        f();
        // Deferred, because t owns the lambda that is still running.
        t->deleteLater();
    };
    t->start(ms);
}

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualClock::now() const
{
    if (m_nowAt != m_elapsed) {
        m_now = m_start.addMSecs(m_elapsed);
        m_nowAt = m_elapsed;
    }
    return m_now;
}

void ManualClock::setNow(const QDateTime &t)
{
    // With 5000 ms elapsed, setting 12:00:00 stores a start of 11:59:55; due times count elapsed
    // milliseconds and do not shift.
    m_start = t.addMSecs(-m_elapsed);
    m_nowAt = -1;
}

void ManualClock::arm(Timer *t, int ms)
{
    disarm(t);
    m_due.emplace(std::make_pair(m_elapsed + qMax(0, ms), m_seq++), t);
}

void ManualClock::disarm(Timer *t)
{
    for (auto it = m_due.begin(); it != m_due.end();) {
        if (it->second == t)
            it = m_due.erase(it);
        else
            ++it;
    }
}

void ManualClock::advance(qint64 ms)
{
    const qint64 end = m_elapsed + ms;
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (m_due.empty() || m_due.begin()->first.first > end)
            break;
        auto it = m_due.begin();
        Timer *t = it->second;
        m_elapsed = qMax(m_elapsed, it->first.first);
        // Erased before fire(), which may arm or disarm timers and so change m_due.
        m_due.erase(it);
        t->fire();
    }
    m_elapsed = end;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace trv
