#pragma once
// One injectable clock and scheduler. All timers of the program are
// trv::Timer objects, which run on real Qt timers normally and on virtual
// time under a ManualClock, so tests run a 2 s time-out in no wall time.
//
// A time-out that falls due on the window thread while it waits in a
// trv::NestedWait (an editor's lines read on a worker, a home-server call)
// runs once that wait is over, as a bus word that came meanwhile does (a
// modal dialog opened inside the wait runs its own): a timer's work (a bus
// series' next step, an editor's delayed refresh, a reconnect, a save)
// then finds the shared datasets whole, not half switched to the member
// being opened nor the table being read closed. A repeating timer due more
// than once meanwhile runs once; one stopped or started again meanwhile
// drops the late time-out.
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace trv {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for time-outs and spacing.
    virtual qint64 elapsedMs() const = 0;
    virtual bool isManual() const { return false; }

protected:
    friend class Timer;
    virtual void arm(Timer *t, int ms) = 0;
    virtual void disarm(Timer *t) = 0;
};

Clock &clock();
// Replaces the clock (nullptr restores the system clock, the same one all
// along). Timers armed on the old clock keep running there, as long as it
// lives; set the clock before creating timers.
void setClock(std::shared_ptr<Clock> c);

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    void setSingleShot(bool on) { m_singleShot = on; }
    bool isSingleShot() const { return m_singleShot; }
    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_active; }

    // The deadline of a nested wait of the window thread (NestedWait.h):
    // its time-out ends that wait, so it runs inside the wait instead of
    // after it as the window's other timers do.
    void setEndsAWait(bool on) { m_endsAWait = on; }

    // Called on every time-out, before the signal.
    std::function<void()> onTimeout;

    // Used by clocks to deliver a time-out.
    void fire();

signals:
    void timeout();

private:
    friend class SystemClock;
    QTimer *qtimer();
    void timeOut();
    Clock *m_armedOn = nullptr;
    quint64 m_arming = 1;      // changes at every start and stop
    quint64 m_heldArming = 0;  // the arming whose time-out waits for a wait's end
    QTimer *m_qt = nullptr;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    bool m_endsAWait = false;
};

// Runs f once after ms on the current clock; cancelled when context dies.
void singleShot(int ms, QObject *context, std::function<void()> f);

// Virtual time for tests: nothing fires until advance() is called.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    QDateTime now() const override;
    qint64 elapsedMs() const override { return m_elapsed; }
    bool isManual() const override { return true; }

    // Moves time forward, firing every timer that falls due, in time order
    // (Qt events are processed after each time-out so queued work runs).
    void advance(qint64 ms);
    void setNow(const QDateTime &t);
    int pendingTimers() const { return int(m_due.size()); }

protected:
    void arm(Timer *t, int ms) override;
    void disarm(Timer *t) override;

private:
    QDateTime m_start;
    qint64 m_elapsed = 0;
    // now() for m_nowAt: a local QDateTime's addMSecs goes through the time
    // zone each time, and the program asks several times per bus word.
    mutable QDateTime m_now;
    mutable qint64 m_nowAt = -1;
    qint64 m_seq = 0;
    // due time -> (sequence, timer): order of arming breaks ties
    std::multimap<std::pair<qint64, qint64>, Timer *> m_due;
};

} // namespace trv
