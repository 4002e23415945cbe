/*
 * Prints the start-up figures in two steps: ReportStartup writes the first two lines at once, then
 * leaves a callback that writes the third after the first paint. Both steps share the small clock
 * helpers above it. Apart from that, a plain flag, off until set, tells when the network checks
 * may go.
 */
#include "shell/StartupTiming.h"
#include "shell/StartOrder.h"

#include "platform/core/Prompt.h"
#include "platform/ui/AfterFirstPaint.h"

#include <QElapsedTimer>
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
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2000 + 500 =
    // 2500.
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

} // namespace

void ReportStartup(const QElapsedTimer &sinceStart, QWidget *window)
{
    if (!qEnvironmentVariableIsSet("TRAMVELO_STARTUP_TIMING"))
        return;
    // Both CPU clocks are read before the first print, so the cost of writing stays out of these
    // figures.
    const double cpu = windowThreadCpuMs();
    const double process = processCpuMsAndFaults().first;
    std::fprintf(stderr, "startup-ms %lld\n", static_cast<long long>(sinceStart.elapsed() - trv::modalDialogMs()));
    std::fprintf(stderr, "startup-cpu-ms thread %.2f process %.2f\n", cpu, process);
    std::fflush(stderr);
    // The whole first frame painted: reported as the window thread turns
    // after it.
    trv::ui::AfterFirstPaint(window, window, [t = &sinceStart] {
        // The callback holds a pointer to the caller's timer, so the wall time is taken when it
        // runs, not when it is set up.
        const double frameCpu = windowThreadCpuMs();
        const auto [frameProcess, faults] = processCpuMsAndFaults();
        std::fprintf(stderr, "first-frame-ms %.2f thread %.2f process %.2f faults %ld\n", wallMs(*t), frameCpu,
                     frameProcess, faults);
        std::fflush(stderr);
    });
}

namespace {
bool s_networkChecksAfterFirstPaint = false;
} // namespace

void SetNetworkChecksAfterFirstPaint(bool on)
{
    s_networkChecksAfterFirstPaint = on;
}

bool NetworkChecksAfterFirstPaint()
{
    return s_networkChecksAfterFirstPaint;
}

} // namespace trv::shell
