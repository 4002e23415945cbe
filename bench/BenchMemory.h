#pragma once
// Memory figures of the benchmarks: the heap in use now (glibc), the
// process's peak resident size, and the peak of one stretch of work (the
// kernel's high-water mark, reset before it).
#include <malloc.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <cstddef>

inline size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

inline double peakRssMiB()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB; 0 when unknown.
inline double procStatusMiB(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a stretch: the high-water mark drops to the present size. Returns
// the resident size now; the stretch's peak above it is then
// procStatusMiB("VmHWM") minus that.
inline double startPeakStretch()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return procStatusMiB("VmRSS");
}
