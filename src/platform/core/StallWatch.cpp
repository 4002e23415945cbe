/*
 * Measures how long the thread that creates the watch stays away from its event loop. A 5 ms timer
 * there stores the wall and processor time of its latest turn in atomics; a second thread looks at
 * them about every 2 ms and turns a gap over the threshold into a stall. The mutex guards the
 * label and the results, which both threads use.
 */
#include "platform/core/StallWatch.h"

#include <QTimer>
#include <chrono>
#include <pthread.h>

namespace trv {

namespace {

qint64 cpuUs(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

double threadCpuMs()
{
    return double(cpuUs(CLOCK_THREAD_CPUTIME_ID)) / 1000.0;
}

StallWatch::StallWatch(int thresholdMs, QObject *parent) : QObject(parent), m_threshold(thresholdMs)
{
    m_clock.start();
    m_lastTurn = 0;
    // Taken here because pthread_self() must be the watched thread; watch() reads this clock from
    // its own thread.
    m_hasCpuClock = pthread_getcpuclockid(pthread_self(), &m_cpuClock) == 0;
    m_lastTurnCpuUs = cpuUs(CLOCK_THREAD_CPUTIME_ID);
    m_tick = new QTimer(this);
    m_tick->setInterval(5);
    m_tick->setTimerType(Qt::PreciseTimer);
    connect(m_tick, &QTimer::timeout, this, [this] {
        // Stored before the turn's time: watch() reads them the other way round, so a turn it sees
        // never comes with older processor time.
        m_lastTurnCpuUs = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        m_lastTurn = m_clock.elapsed();
    });
    m_tick->start();
    m_thread = std::thread([this] { watch(); });
}

StallWatch::~StallWatch()
{
    stop();
}

void StallWatch::setLabel(const QString &label)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_label = label;
}

void StallWatch::stop()
{
    if (!m_running.exchange(false))
        return;
    m_tick->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void StallWatch::watch()
{
    bool inStall = false;
    Stall current{};
    qint64 stallCpuStart = 0;
    while (m_running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const qint64 now = m_clock.elapsed();
        const qint64 last = m_lastTurn;
        const qint64 gap = now - last;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_longest = std::max(m_longest, gap);
        // A label used again later gets a new entry: A, B, A gives three.
        if (m_longestByLabel.empty() || m_longestByLabel.back().first != m_label)
            m_longestByLabel.emplace_back(m_label, 0);
        m_longestByLabel.back().second = std::max(m_longestByLabel.back().second, gap);
        if (!inStall && gap > m_threshold) {
            inStall = true;
            // With threshold 50 and the last turn at 100, a look at 151 opens a stall that starts
            // at 100; a turn at 180 closes it with length 80.
            current = Stall{last, gap, m_label};
            stallCpuStart = m_lastTurnCpuUs;
            if (m_hasCpuClock)
                current.cpuMs = double(cpuUs(m_cpuClock) - stallCpuStart) / 1000.0;
        } else if (inStall && gap <= m_threshold) {
            // The loop turned again: the stall lasted until that turn (the
            // last look in it may have come well before its end on a busy
            // machine).
            inStall = false;
            current.lengthMs = std::max(current.lengthMs, last - current.startMs);
            current.cpuMs = double(m_lastTurnCpuUs - stallCpuStart) / 1000.0;
            m_stalls.push_back(current);
        } else if (inStall) {
            current.lengthMs = gap;
            if (m_hasCpuClock)
                current.cpuMs = double(cpuUs(m_cpuClock) - stallCpuStart) / 1000.0;
        }
    }
    // A stall still open at stop() is kept with the length of the last look.
    if (inStall) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stalls.push_back(current);
    }
}

std::vector<StallWatch::Stall> StallWatch::stalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stalls;
}

std::vector<std::pair<QString, qint64>> StallWatch::longestByLabel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_longestByLabel;
}

qint64 StallWatch::longestMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_longest;
}

} // namespace trv
