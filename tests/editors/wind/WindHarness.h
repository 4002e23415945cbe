#pragma once
// A project of wind sensors for their editors' tests, on the relay
// family's members (R1 2.17, R2 2.18, R3 2.19, V 4.1):
//   W1 6.1 ANQ_112, older data (rows 2 to 40): close line 1 R1 Reset,
//          conditions V Set (line 9) and R2 Reset (line 10)
//   W2 6.2 ANQ_111, the legacy layout: line 4 R1 Reset, control address R3
//   W3 6.3 a VERSION without a number, rows 2 to 127, no lines
#include "editors/relay/RelayHarness.h"

#include "editors/wind/frANQ.h"
#include "editors/wind/uANQ.h"

namespace trv::test {

class WindHarness : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"W1", 6, 1, 13, "ANQ_112", "Windmeter dak", "MODINFO1 = 40, MODINFO2 = 80, MODINFO5 = 60"});
        m.push_back({"W2", 6, 2, 13, "ANQ_111", "Windmeter oud", "MODINFO1 = 10, MODINFO2 = 5, MODINFO3 = 4, MODINFO4 = 7"});
        m.push_back({"W3", 6, 3, 13, "ANQ_x", "Windmeter proef", "MODINFO5 = 1"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (const char *w : {"W1", "W2"})
            for (int n = 2; n <= 40; ++n)
                l.push_back({"ANQ", w, n, "", 0, 0});
        for (int n = 2; n <= 127; ++n)
            l.push_back({"ANQ", "W3", n, "", 0, 0});
        setLineRow(l, {"ANQ", "W1", 8, "R1", 16, -1});
        setLineRow(l, {"ANQ", "W1", 16, "V", 48, -1});
        setLineRow(l, {"ANQ", "W1", 17, "R2", 16, -1});
        setLineRow(l, {"ANQ", "W2", 4, "R1", 16, -1});
        setLineRow(l, {"ANQ", "W2", 16, "R3", 48, -1});
        return l;
    }

    TframeANQ *openWind(const QString &member) { return OpenEditor<TframeANQ>(member, QStringLiteral("ANQ"), QStringLiteral("TframeANQ")); }
    // Opens a wind sensor whose module is silent; the question its opening
    // asked goes unanswered (its answer would be skipped).
    TframeANQ *openSilent(const QString &member, int address)
    {
        AddModule(6, address).silent = true;
        TframeANQ *f = openWind(member);
        Advance(TAskFlag::AnswerWindowMs + 1);
        Written();
        return f;
    }
    // A report of the module at 6.address: a Value word of the group given
    // (14: the wind speed), then the module's own System word; waits until
    // the decoder had both.
    bool Report(int lsb, int address = 1, int valueGroup = 14)
    {
        bus.inject(std::uint8_t(lsb), std::uint8_t(0x70 + valueGroup));
        bus.inject(std::uint8_t(address), 0xB6);
        return WaitDecoded(std::uint8_t(address), 0xB6);
    }
    // The legacy form, reached through the wind sensor editor.
    TANQ *openLegacy(const QString &member)
    {
        OpenEditor<TframeANQ>(member, QStringLiteral("ANQ"), QStringLiteral("TframeANQ"));
        return Editor<TANQ>(QStringLiteral("TANQ"));
    }
    QString Stored(const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM ANQ WHERE MEMBERID = ? AND ACTIONNR = ?"),
                                   {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
    int Rows(const QString &member)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM ANQ WHERE MEMBERID = ?"), {member}).toInt();
    }
};

} // namespace trv::test
