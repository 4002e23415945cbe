#pragma once
// The Firebird client library (fbclient) is opened when the program first
// needs a database, not by the loader at start: the chooser and every screen
// before the first project need none of it, and mapping it (with what it
// pulls in) was a good part of the time before main().
//
// The program is not linked with the library. FirebirdClient.cpp defines
// each client function the program calls as a forwarder to the library
// opened on first use (platform/core/LazyLibrary), so the calls themselves
// read as plain client calls. The forwarders stay inside the program (hidden
// visibility): Qt's Firebird driver, which links the library itself, binds
// to the library and never to them; both end up with the one library the
// loader keeps by its soname.
//
// Without the library every forwarded call fails like a refused call of the
// library: its status vector says the database is unavailable, and the text
// of that status (fb_interpret, statusText) names the reason.
#include <QString>

#include <cerrno>

namespace trv::db {

// Firebird 3's client and engine retry some of their file calls (an fstat
// of a lock file, on the way out of the last attachment among them) for as
// long as errno reads EINTR, without looking at what the call answered. A
// signal that interrupted a system call of a thread (SIGTERM on the window
// thread, which then closes the project) leaves EINTR there, and the next
// such call spins for ever. Every call into the library, the forwarded ones
// below and those Qt's driver makes for a Database (its own statements and
// those of a db::Query, the one way the program runs one by hand), starts
// with this.
inline void clearClientErrno()
{
    errno = 0;
}

// Opens the client library the first time; true when it and every forwarded
// function are there, otherwise false with the reason in *why (the same
// reason on every later call).
bool clientLibraryReady(QString *why = nullptr);

// The library the first use opens, as QLibrary takes it (default "fbclient",
// version 2). Only before the first use (a test points it at a library that
// does not exist); later calls change nothing.
void setClientLibrary(const QString &name, int version);

} // namespace trv::db
