#pragma once
// What the fuzz targets share: a failed property aborts with a message, so
// that libFuzzer (and the replay runner) report it like a crash.
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace trv::fuzz {

[[noreturn]] inline void fail(const QString &what)
{
    std::fprintf(stderr, "property failed: %s\n", what.toLocal8Bit().constData());
    std::abort();
}

inline void check(bool ok, const char *what)
{
    if (!ok)
        fail(QString::fromUtf8(what));
}

// The loggers stay quiet: the faults of damaged input are expected here.
void quietLogs();

} // namespace trv::fuzz
