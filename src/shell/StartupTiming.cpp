#include "shell/StartupTiming.h"

#include "platform/core/Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <utility>
#include <sys/resource.h>

namespace trv::shell {

namespace {

double windowThreadCpuMs()
{
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return -1;
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The process's CPU time and its page faults so far (-1 when unknown).
std::pair<double, long> processCpuMsAndFaults()
{
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) != 0)
        return {-1, -1};
    const auto ms = [](const timeval &tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    return {ms(ru.ru_utime) + ms(ru.ru_stime), ru.ru_minflt + ru.ru_majflt};
}

double wallMs(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6 - double(trv::modalDialogMs());
}

// Waits for the first paint inside the window; reports once that whole
// frame is done (queued behind the paint of every control in it), then
// removes itself.
class TFirstFrameWatch : public QObject {
public:
    TFirstFrameWatch(const QElapsedTimer &sinceStart, QWidget *window)
        : QObject(qApp), m_sinceStart(sinceStart), m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_seen || e->type() != QEvent::Paint || !o->isWidgetType() || !m_window
            || static_cast<QWidget *>(o)->window() != m_window)
            return false;
        m_seen = true;
        QMetaObject::invokeMethod(this, [this] {
            const double cpu = windowThreadCpuMs();
            const auto [process, faults] = processCpuMsAndFaults();
            std::fprintf(stderr, "first-frame-ms %.2f thread %.2f process %.2f faults %ld\n", wallMs(m_sinceStart), cpu,
                         process, faults);
            std::fflush(stderr);
            qApp->removeEventFilter(this);
            deleteLater();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    const QElapsedTimer &m_sinceStart;
    QPointer<QWidget> m_window;
    bool m_seen = false;
};

} // namespace

void ReportStartup(const QElapsedTimer &sinceStart, QWidget *window)
{
    if (!qEnvironmentVariableIsSet("TRAMVELO_STARTUP_TIMING"))
        return;
    const double cpu = windowThreadCpuMs();
    const double process = processCpuMsAndFaults().first;
    std::fprintf(stderr, "startup-ms %lld\n", static_cast<long long>(sinceStart.elapsed() - trv::modalDialogMs()));
    std::fprintf(stderr, "startup-cpu-ms thread %.2f process %.2f\n", cpu, process);
    std::fflush(stderr);
    if (window && qApp)
        qApp->installEventFilter(new TFirstFrameWatch(sinceStart, window));
}

} // namespace trv::shell
