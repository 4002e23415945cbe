#pragma once
// A version question that goes out later than the click that started it
// (the 2 s after addressing a module, the sign-on's check at the new
// address, the version sweep on another page) belongs to the member it was
// started for, not to whichever member is shown by then. The decoder takes
// the member the shared members stand on when the question leaves as the
// one asked, so they are put on that member for the question and given back
// to the page the installer works on (TKeepSharedCursors).
//
// Window thread, on the shared data module and dmBusConnection.
#include <QString>

// Asks memberId's module for its version (ZavBusConnection::SendVersion,
// erasing the bus monitor when eraseBusMonitor). False, logged under where,
// when there is no link or the member is gone (nothing is asked then).
bool AskVersionOf(const QString &memberId, bool eraseBusMonitor, const QString &where);
