#pragma once
// A project of relays for the relay editors' tests: a relay on firmware 4
// with its lines 2 to 10, a second relay to pair with and to target, a
// relay on firmware 3, the legacy cards.
#include "support/ModuleEditorHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace trv::test {

class RelayHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R1", 2, 17, 1, "SWC_4", "Relais keuken", "MODINFO1 = 10, PARAM1 = -1"},
            {"R2", 2, 18, 1, "SWC_4", "Relais living"},
            {"R3", 2, 19, 1, "SWC_3", "Relais garage", "MODINFO1 = 5"},
            {"IN", 3, 5, 3, "PQN_21", "Drukknop hal"},
            {"V", 4, 1, 4, "VirtM", "Donker"},
            {"P1", 1, 5, 228, "P_1.13", "Vintrelais"},
            {"P2", 1, 6, 229, "P_20/6", "Relaiskaart"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *m : {"R1", "R2", "R3"})
            for (int n = 2; n <= 10; ++n)
                l.push_back({"SWC", m, n, "", 0, 0});
        for (int n = 8; n <= 21; ++n)
            l.push_back({"OLDLOGIC", "P1", n, "", 0, 0});
        return l;
    }
    // A relay line as the project database holds it: "ACTIONID FUNCTION ON_OFF".
    using ModuleEditorHarness::StoredLine;
    QString StoredLine(const QString &member, int nr) { return StoredLine(QStringLiteral("SWC"), member, nr); }
};

} // namespace trv::test
