#pragma once
// A project of voltage and motion detectors for their editor's tests, on
// the relay family's members (R1 2.17, R2 2.18, R3 2.19, V 4.1):
//   D1 5.1 voltage detector, no conditions (PARAM1 stored on), start line 2, stop lines 1 and 2 used
//   D2 5.2 voltage detector, conditions R1 Set (line 9) and R2 Reset (line 10)
//   D3 5.5 voltage detector without its rows
//   M1 5.3 motion detector, no conditions, PARAM2 off
//   M2 5.4 motion detector, condition V Set (line 9), PARAM2 off
#include "editors/relay/RelayHarness.h"

#include "editors/detector/DetectorEditor.h"

namespace trv::test {

class DetectorHarness : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"D1", 5, 1, 17, "VSN_191", "Detector garage", "MODINFO1 = 30, PARAM1 = -1"});
        m.push_back({"D2", 5, 2, 17, "VSN_191", "Detector poort", "PARAM1 = -1, MODINFO1 = 5"});
        m.push_back({"D3", 5, 5, 17, "VSN_191", "Detector leeg"});
        m.push_back({"M1", 5, 3, 5, "MVD_32", "Beweging hal", "MODINFO1 = 10"});
        m.push_back({"M2", 5, 4, 5, "MVD_32", "Beweging trap", "PARAM1 = -1, MODINFO1 = 10"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (const char *d : {"D1", "D2"})
            for (int n = 2; n <= 40; ++n)
                l.push_back({"VSN", d, n, "", 0, 0});
        for (const char *d : {"M1", "M2"})
            for (int n = 3; n <= 40; ++n)
                l.push_back({"MVD", d, n, "", 0, 0});
        setLineRow(l, {"VSN", "D1", 5, "R2", 32, -1});
        setLineRow(l, {"VSN", "D1", 8, "R3", 16, -1});
        setLineRow(l, {"VSN", "D1", 9, "V", 48, -1});
        setLineRow(l, {"VSN", "D2", 4, "R3", 48, -1});
        setLineRow(l, {"VSN", "D2", 12, "R1", 48, -1});
        setLineRow(l, {"VSN", "D2", 13, "R2", 16, -1});
        setLineRow(l, {"MVD", "M2", 12, "V", 48, -1});
        return l;
    }

    TVSN *openVSN(const QString &member) { return OpenEditor<TVSN>(member, QStringLiteral("VSN"), QStringLiteral("TVSN")); }
    TframeMVD *openMVD(const QString &member) { return OpenEditor<TframeMVD>(member, QStringLiteral("MVD"), QStringLiteral("TframeMVD")); }
};

} // namespace trv::test
