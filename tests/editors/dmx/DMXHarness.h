#pragma once
// A project of DMX controllers for the DMX editor's tests: firmware 204
// with the fourth channel, a relay line and loops filled; firmware 203 and
// 200 without; a 204 that lacks loop row 50; one without any rows; and the
// relays of the relay tests to target.
#include "editors/relay/RelayHarness.h"

#include "editors/dmx/DMXLoops.h"
#include "editors/dmx/uDMX.h"

#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <cstring>
#include <string>
#include <tuple>

namespace trv::test {

class DMXHarness : public RelayHarness {
protected:
    // A loop row's stored data word in the fixture: distinct per row, never
    // above 255.
    static int FixtureAd(int nr) { return nr; }
    static int FixtureGr(int nr) { return 255 - nr; }

    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"X4", 5, 1, 18, "DMX_204", "RGB keuken",
                     "MODINFO1 = 10, MODINFO2 = 200, MODINFO3 = 100, MODINFO4 = 50, MODINFO5 = 25, MODINFO6 = 30,"
                     " PARAM5 = -1, PARAM6 = -1"});
        m.push_back({"X3", 5, 2, 18, "DMX_203", "RGB living",
                     "MODINFO1 = 8, MODINFO2 = 255, MODINFO3 = 255, MODINFO4 = 255, MODINFO5 = 255, MODINFO6 = 8"});
        m.push_back({"X0", 5, 3, 18, "DMX_200", "RGB hal", "MODINFO1 = 8, MODINFO6 = 8"});
        m.push_back({"X9", 5, 4, 18, "DMX_204", "RGB zonder rij 50", "MODINFO1 = 8, MODINFO6 = 8, PARAM5 = -1"});
        m.push_back({"X7", 5, 5, 18, "DMX_204", "RGB zonder rijen", "MODINFO1 = 8, MODINFO6 = 8"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        static std::vector<std::string> more; // the texts outlive the rows
        more.clear();
        more.reserve(128);
        for (int nr = 0; nr <= 127; ++nr)
            more.push_back("DATAAD = " + std::to_string(FixtureAd(nr)) + ", DATAGR = " + std::to_string(FixtureGr(nr))
                           + ", DATANAME = 'DATAW'");
        for (const char *m : {"X4", "X3", "X0", "X9"})
            for (int nr = 2; nr <= 127; ++nr) {
                if (!strcmp(m, "X9") && nr == 50)
                    continue;
                const bool filled = nr >= dmx::kFirstLoopRow && (!strcmp(m, "X4") || !strcmp(m, "X9"));
                l.push_back({"DMX", m, nr, "", 0, 0, filled ? more[size_t(nr)].c_str() : nullptr});
            }
        setLineRow(l, {"DMX", "X4", 5, "R1", 48, -1});
        return l;
    }

    TDMX *open(const QString &member)
    {
        return OpenEditor<TDMX>(member, QStringLiteral("DMX"), QStringLiteral("TDMX"));
    }
    // The word sent by the parameters of a member: (address, 0xF0 + group),
    // the sixteen bits (PARAMn is bit n - 1), the line word (0, 0).
    static std::vector<TWord> params(int group, int address, std::initializer_list<int> on)
    {
        int bits = 0;
        for (int n : on)
            bits |= 1 << (n - 1);
        return programStep(group, address, bits & 0xFF, bits >> 8, 0);
    }
    // A DMX row as the project database holds it: DATAAD, DATAGR, DATANAME.
    std::tuple<int, int, QString> StoredRow(const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT DATAAD, DATAGR, DATANAME FROM DMX WHERE MEMBERID = ? AND ACTIONNR = ?"),
                                   {member, nr});
        if (r.size() != 1)
            return {-1, -1, QStringLiteral("missing")};
        return {r[0].value(0).toInt(), r[0].value(1).toInt(), r[0].value(2).toString()};
    }
    QString StoredRelay(const QString &member)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM DMX WHERE MEMBERID = ? AND ACTIONNR = 5"), {member});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
    // A channel word: (level, 0xE0 + code), then (address, 0x60 + group).
    static std::vector<TWord> channel(int code, int level, int group, int address)
    {
        return {{std::uint8_t(level), std::uint8_t(0xE0 + code)}, {std::uint8_t(address), std::uint8_t(0x60 + group)}};
    }
};

} // namespace trv::test
