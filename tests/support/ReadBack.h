#pragma once
// A module read back into the project as "M > S" does (the read-out window
// "Van Module naar Software"), for the tests that check what an editor left
// in a module: the fake module holds every line programmed into it, and the
// read-out writes the member's lines from that image.
//
//   bus.addModule(readableModule(2, 6, "SWC_4"));   // before the editor programs
//   ... the editor programs lines ...
//   ASSERT_TRUE(readBack("AND0"));
//
// Header-only; it needs the bus library and the fakes.
#include "bus/BusDecoder.h"
#include "bus/uModToSoft.h"
#include "data/TRV_CStuff.h"
#include "fakes/bus/FakeBus.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

namespace trv::test {

// A module of the member's VERSION whose read-out sends its whole image.
inline fake::FakeBusModule readableModule(int group, int address, const QString &version)
{
    fake::FakeBusModule m;
    m.group = group;
    m.address = address;
    m.firmware = TBusDecoder::VersionNumber(version).value_or(0);
    m.readoutBytes = TModToSoft::DownloadMaxFor(version).value_or(255) + 1;
    return m;
}

// Reads the member's module back into the project; true when the read-out
// ended well.
inline bool readBack(const QString &memberId, int timeoutMs = 10000)
{
    ZavCStuff::instance().SelectedMember = memberId;
    TMainNavigation::Instance()->LocateTheMember();
    TModToSoft dlg(nullptr, BusDecoder);
    dlg.FormActivate();
    dlg.btnCheckMember->click();
    const bool done = waitFor([&] { return dlg.Succeedded() && !dlg.Running(); }, timeoutMs);
    dlg.close();
    return done;
}

} // namespace trv::test
