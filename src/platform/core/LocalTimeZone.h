#pragma once
// The process's local time zone, set up once by the main block (and by the
// tests' and benchmarks' program environment) before any thread starts.
namespace trv {
// Names the system's zone file in TZ when TZ is not set, once, before any
// thread starts. Without it the C library checks that file's status again
// (a system call) for every local date and time made, which a data packet
// of a hundred thousand timestamps paid on every read; with it the zone is
// the same and is read once. A zone changed while the program runs is seen
// at its next start.
void pinLocalTimeZone();

} // namespace trv
