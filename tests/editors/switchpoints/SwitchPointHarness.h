#pragma once
// A project of switch-point modules for their editors' tests: a light
// sensor (PHQ) at 3.30 with its rows 2..127 and level 700 on switch point
// 1, a second one at 3.31, one without rows, an analogue input (AN10V) at
// 4.40 with its rows (its switch point 3 holds a level row with DATAGR 1
// from elsewhere), and two relays to target.
#include "support/ModuleEditorHarness.h"

#include "editors/switchpoints/frSwitchPoints.h"
#include "platform/dataset/DataSet.h"

#include <QLocale>

namespace trv::test {

class SwitchPointHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"L1", 3, 30, 11, "PHQ_93", "Licht tuin", "MODINFO17 = 40, STRVAL2 = 'Schemer'"},
            {"L2", 3, 31, 11, "PHQ_93", "Licht oprit", "PARAM1 = -1"},
            {"L3", 3, 32, 11, "PHQ_93", "Licht zonder rijen"},
            {"A1", 4, 40, 33, "AN10V_2", "Analoog kelder"},
            {"R1", 1, 5, 1, "SWC_4", "Buitenlamp"},
            {"R2", 1, 6, 1, "SWC_4", "Tuinlamp"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *m : {"L1", "L2"})
            for (int n = 2; n <= 127; ++n)
                l.push_back({"PHQ", m, n, "", 0, 0});
        for (int n = 2; n <= 127; ++n)
            l.push_back({"AN10V", "A1", n, "", 0, 0});
        setLineRow(l, {"PHQ", "L1", 4, "DATAW", 0, -1, "DATAAD = 188, DATAGR = 2"});
        setLineRow(l, {"AN10V", "A1", 26, "DATAW", 0, -1, "DATAAD = 90, DATAGR = 1"});
        return l;
    }

    TframePHQ *openPHQ(const QString &member = QStringLiteral("L1"))
    {
        return OpenEditor<TframePHQ>(member, QStringLiteral("PHQ"), QStringLiteral("TframePHQ"));
    }
    TframeAN10V *openAN10V(const QString &member = QStringLiteral("A1"))
    {
        return OpenEditor<TframeAN10V>(member, QStringLiteral("AN10V"), QStringLiteral("TframeAN10V"));
    }

    // The module's report: a Value word (group nibble, LSB), then its own
    // System word; waits until the decoder had both.
    void report(int valueGroup, int lsb, int group, int address)
    {
        bus.inject(std::uint8_t(lsb), std::uint8_t(0x70 + valueGroup));
        bus.inject(std::uint8_t(address), std::uint8_t(0xB0 + group));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(address), std::uint8_t(0xB0 + group)));
    }
};

} // namespace trv::test
