#pragma once
// The running program with member management's screens and the bus link's
// screens (upload, read-out, synchronisation list) registered, as the main
// block registers them, on a relay R (1.3) whose lines 3 to 8 drive T (2.9).
#include "members/MemberBusHooks.h"
#include "members/MemberEditors.h"
#include "shell/BusScreens.h"
#include "support/EditorHarness.h"

namespace trv::test {

class SelectionHarness : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"R", 1, 3, 1, "SWC_4", "Relais trap"}, {"T", 2, 9, 1, "SWC_4", "Lamp keuken"},
                {"K", 2, 10, 1, "SWC_4", "Lamp living"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int nr = 3; nr <= 8; ++nr)
            l.push_back({"SWC", "R", nr, "T", 48, -1});
        return l;
    }
    void RegisterEditors() override { RegisterSelectionScreens(); }
    static void RegisterSelectionScreens()
    {
        RegisterMemberEditors();
        RegisterBusScreens();
        RegisterMemberBusHooks();
    }
    // R's module on the fake bus.
    fake::FakeBusModule &RelayModule()
    {
        fake::FakeBusModule m;
        m.group = 1;
        m.address = 3;
        m.firmware = 4;
        return bus.addModule(m);
    }
};

} // namespace trv::test
