#pragma once
// A project around an air-conditioning interface for its editor's tests:
// H, the interface at 2.10 with the rows a new member gets (lines 2..127,
// the settings row and eight presets), H0 without any rows, a thermostat
// and a heating and cooling sensor (the members list shows them with H),
// two relays to target and the software member that releases the cooling.
#include "support/ModuleEditorHarness.h"

#include "editors/hvq/frHVQ.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "data/uOpenDataSets.h"

namespace trv::test {

class HVQHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"H", 2, 10, 34, "HVQ_30", "Airco living"},
            {"H0", 2, 11, 34, "HVQ_30", "Airco zonder rijen"},
            {"T", 2, 20, 7, "QTH_5", "Thermostaat"},
            {"C", 3, 10, 31, "HCQ_56", "Klimaat"},
            {"R1", 1, 5, 1, "SWC_4", "Radiator"},
            {"R2", 1, 6, 1, "SWC_4", "Ventilator"},
            {"S", 10, 1, 19, "VirtM_1", "Vrijgave HVQ"},
        };
    }

    void SetUp() override
    {
        ModuleEditorHarness::SetUp();
        ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("H")}));
        ASSERT_TRUE(createmodules::CreateDefaultRows(createmodules::TRoutine::HVQ, QStringLiteral("H")));
        Quiet();
    }

    // Changes rows of H in the database (SQL assignments) before the editor
    // shows them; the shared datasets read them again.
    void SetLine(int nr, const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE HVQ SET %1 WHERE MEMBERID = 'H' AND ACTIONNR = %2").arg(assignments).arg(nr));
        TOpenDataSets::Open(QStringLiteral("HVQ"));
    }
    void SetPreset(int preset, const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE HVQPRESET SET %1 WHERE MEMBERID = 'H' AND PRESETNR = %2").arg(assignments).arg(preset));
        TOpenDataSets::Open(QStringLiteral("HVQPRESET"));
    }
    void SetSettings(const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE HVQSETT SET %1 WHERE MEMBERID = 'H'").arg(assignments));
        TOpenDataSets::Open(QStringLiteral("HVQSETT"));
    }

    TframeHVQ *OpenHVQ(const QString &member = QStringLiteral("H"))
    {
        return OpenEditor<TframeHVQ>(member, QStringLiteral("HVQ"), QStringLiteral("TframeHVQ"));
    }

    // A line of H as the database holds it: "ACTIONID FUNCTION ON_OFF
    // DATANAME DATAAD DATAGR".
    QString StoredLine(int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, DATANAME, DATAAD, DATAGR FROM HVQ "
                                                  "WHERE MEMBERID = 'H' AND ACTIONNR = ?"),
                                   {nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            parts << r[0].value(i).toString();
        return parts.join(QLatin1Char(' '));
    }
    int StoredSetting(const QString &field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM HVQSETT WHERE MEMBERID = 'H'").arg(field)).toInt();
    }
    int StoredPreset(int preset, const QString &field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM HVQPRESET WHERE MEMBERID = 'H' AND PRESETNR = ?").arg(field), {preset}).toInt();
    }

    // The last n words of a series.
    static std::vector<TWord> last(const std::vector<TWord> &words, size_t n)
    {
        return words.size() < n ? words : std::vector<TWord>(words.end() - std::ptrdiff_t(n), words.end());
    }

    // H's words: one memory line, the recall of a preset, the Status word,
    // the parameters (PARAM1..8, PARAM9..16, then (0, 0)).
    static std::vector<TWord> Line(int lsb, int msb, int line, int bank = 0) { return programStep(2, 10, lsb, msb, line, bank); }
    static std::vector<TWord> Recall(int code) { return {{std::uint8_t(code), 0xE0}, {10, 0xD2}}; }
    static std::vector<TWord> Status() { return {{10, 0x52}}; }
    static std::vector<TWord> Parameters(int low, int high = 0) { return {{10, 0xF2}, {std::uint8_t(low), std::uint8_t(high)}, {0, 0}}; }
    // The three settings lines.
    static std::vector<TWord> Settings(int units, int mask, int broadcast = 25, int response = 50, int update = 30, int error = 5)
    {
        return Line(units, mask, 0, 1) + Line(broadcast, response, 2, 1) + Line(update, error, 4, 1);
    }
};

} // namespace trv::test
