#pragma once
// Notes every time the window thread does not get back to its event loop
// for longer than a threshold (a stall the user would feel as a frozen
// window).
//
// A timer on the window thread marks every turn of its event loop; a thread
// of the watch's own looks at that mark every few milliseconds. A stall is
// recorded when the mark is older than the threshold, with its length once
// the loop turns again. Wall time, whatever clock the program runs on; with
// it the window thread's own processor time in the stall, which tells the
// program's work from time the thread was kept waiting (a lock, a disk, or
// a machine busy with other programs).
//
//   trv::StallWatch watch(50);
//   ... work on the window thread, with events processed ...
//   watch.stop();
//   for (const auto &s : watch.stalls()) qDebug() << s.startMs << s.lengthMs;
//
// Create and stop it on the window thread.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <ctime>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class QTimer;

namespace trv {

// The calling thread's own processor time so far, in ms.
double threadCpuMs();

class StallWatch : public QObject {
public:
    struct Stall {
        qint64 startMs;  // since the watch started
        qint64 lengthMs;
        QString during;  // the label set when it began
        double cpuMs = 0; // the window thread's processor time in it
    };

    explicit StallWatch(int thresholdMs = 50, QObject *parent = nullptr);
    ~StallWatch() override;

    // A name for what runs now (the scenario's phase), kept with a stall.
    void setLabel(const QString &label);
    void stop();

    std::vector<Stall> stalls() const;
    qint64 longestMs() const; // the longest time without a turn, stall or not
    // The same per label.
    std::vector<std::pair<QString, qint64>> longestByLabel() const;

private:
    void watch();

    const int m_threshold;
    QElapsedTimer m_clock;
    QTimer *m_tick = nullptr;
    std::atomic<qint64> m_lastTurn{0};
    std::atomic<qint64> m_lastTurnCpuUs{0};
    clockid_t m_cpuClock{};
    bool m_hasCpuClock = false;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Stall> m_stalls;
    QString m_label;
    qint64 m_longest = 0;
    std::vector<std::pair<QString, qint64>> m_longestByLabel;
};

} // namespace trv
