#pragma once
// A project of temperature sensors for the climate editors' tests: a
// thermostat sensor (QTH) at 2.20 with its lines 8..40, a second one at
// 2.21, one without rows, heating and cooling sensors (HCQ) on firmware
// 55, 56, 57 and without a number, two air-conditioning interfaces (HVQ)
// with their lines 2..20, and two relays to target.
#include "support/ModuleEditorHarness.h"

#include "editors/climate/frHCQ.h"
#include "platform/dataset/DataSet.h"

#include <QTabWidget>

#include <QLocale>

namespace trv::test {

class ClimateHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"T1", 2, 20, 7, "QTH_5", "Thermostaat living",
             "MODINFO1 = 30, MODINFO2 = 42, MODINFO3 = 36, MODINFO4 = 20, MODINFO5 = 60, MODINFO6 = 90, MODINFO7 = 10,"
             " MODINFO8 = 60, MODINFO9 = 0, MODINFO10 = 0, PARAM9 = -1, STRVAL1 = 'Nacht', STRVAL2 = 'Dag',"
             " STRVAL3 = 'Afwezig', STRVAL4 = 'Vakantie'"},
            {"T2", 2, 21, 7, "QTH_5", "Thermostaat keuken", "MODINFO1 = 30, MODINFO5 = 30, PARAM12 = -1"},
            {"T3", 2, 22, 7, "QTH_5", "Thermostaat zonder rijen"},
            {"H55", 3, 10, 31, "HCQ_55", "Klimaat 55", "MODINFO9 = 1, MODINFO10 = 30, MODINFO14 = 4"},
            {"H56", 3, 11, 31, "HCQ_56", "Klimaat 56", "MODINFO9 = 1, MODINFO10 = 30, MODINFO14 = 4"},
            {"H57", 3, 12, 31, "HCQ_57", "Klimaat 57", "MODINFO9 = 0, MODINFO10 = 30, MODINFO14 = 4"},
            {"HX", 3, 13, 31, "HCQ_", "Klimaat zonder nummer", "MODINFO14 = 4"},
            {"H0", 3, 14, 31, "HCQ_56", "Klimaat zonder rijen"},
            {"V1", 4, 20, 34, "HVQ_30", "Airco living"},
            {"V2", 4, 21, 34, "HVQ_30", "Airco slaapkamer"},
            {"R1", 1, 5, 1, "SWC_4", "Radiator"},
            {"R2", 1, 6, 1, "SWC_4", "Ventilator"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *m : {"T1", "T2"})
            for (int n = 8; n <= 40; ++n)
                l.push_back({"QTH", m, n, "", 0, 0});
        for (const char *m : {"H55", "H56", "H57", "HX"})
            for (int n = 2; n <= 127; ++n)
                l.push_back({"HCQ", m, n, "", 0, 0});
        for (const char *m : {"V1", "V2"})
            for (int n = 2; n <= 20; ++n)
                l.push_back({"HVQ", m, n, "", 0, 0});
        // Presets 1 and 2 at 21.5 °C with a difference of 2 °C: 43, 47.
        for (const char *m : {"H56", "H57"})
            for (int n : {8, 10})
                setLineRow(l, {"HCQ", m, n, "DATAW", 0, -1, "DATAAD = 43, DATAGR = 47"});
        return l;
    }

    // The heating and cooling sensor's editor on a member, on its Presets tab.
    TframeHCQ *OpenHCQPresets(const QString &member)
    {
        auto *f = OpenEditor<TframeHCQ>(member, QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"));
        if (f)
            f->tcMain->setCurrentWidget(f->tiPresets);
        return f;
    }
    static TWord statusWord(int group, int address) { return {std::uint8_t(address), std::uint8_t(0x50 + group)}; }
    static TWord parameterWord(int lo, int hi) { return {std::uint8_t(lo), std::uint8_t(hi)}; }
};

} // namespace trv::test
