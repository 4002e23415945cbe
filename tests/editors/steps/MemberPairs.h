#pragma once
// The fixture of the tables that run over every module editor with a step
// that runs later (DelayedStepsTest) or a module's report to show
// (ReportsTest): two members of each, the project's rows they need, and
// the helpers both tables use.
#include "support/ModuleEditorHarness.h"

#include "data/DataMod.h"
#include "editors/keypad/KeypadFixture.h"
#include "integrations/IntegrationEditors.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <string>

namespace trv::test {

// Two members of each editor with a step that runs later or a report to
// show: the first (A, the one shown) and the other (B, chosen meanwhile, or
// reporting meanwhile), and the relays the picks choose.
class MemberPairs : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R1", 2, 17, 1, "SWC_4", "Relais keuken"},
            {"R2", 2, 18, 1, "SWC_4", "Relais living"},
            {"R3", 2, 22, 1, "SWC_4", "Relais berging", "PARAM3 = -1"},
            {"R4", 2, 23, 1, "SWC_4", "Relais zolder", "PARAM3 = -1"},
            {"WA", 6, 1, 32, "SWQ_126", "Box A relais 1", "BOXID = 'WA', BOXNR = 1, MODINFO1 = 10"},
            {"WB", 7, 1, 32, "SWQ_126", "Box B relais 1", "BOXID = 'WB', BOXNR = 1, MODINFO1 = 20"},
            {"T1", 2, 20, 7, "QTH_5", "Thermostaat living", "MODINFO1 = 30, MODINFO2 = 42, STRVAL1 = 'Nacht', STRVAL2 = 'Dag'"},
            {"T2", 2, 21, 7, "QTH_5", "Thermostaat keuken", "MODINFO1 = 30, MODINFO2 = 42"},
            {"H1", 3, 11, 31, "HCQ_56", "Klimaat living", "MODINFO9 = 1, MODINFO10 = 30, MODINFO14 = 4"},
            {"H2", 3, 12, 31, "HCQ_56", "Klimaat keuken", "MODINFO9 = 1, MODINFO10 = 30, MODINFO14 = 4"},
            {"V1", 4, 20, 34, "HVQ_30", "Airco living"},
            {"V2", 4, 21, 34, "HVQ_30", "Airco slaapkamer"},
            {"K1", 4, 44, 62, "AQP_44", "Voordeur"},
            {"K2", 4, 45, 62, "AQP_44", "Poort"},
            {"D1", 5, 1, 17, "VSN_191", "Detector garage", "MODINFO1 = 30, PARAM1 = -1"},
            {"D2", 5, 2, 17, "VSN_191", "Detector poort", "MODINFO1 = 5, PARAM1 = -1"},
            {"W1", 6, 11, 13, "ANQ_112", "Windmeter dak", "MODINFO1 = 40, MODINFO2 = 80, MODINFO5 = 60"},
            {"W2", 6, 12, 13, "ANQ_112", "Windmeter tuin", "MODINFO1 = 40, MODINFO2 = 80, MODINFO5 = 60"},
            {"G1", 2, 30, 121, "RGBW_1", "Ledstrip keuken"},
            {"G2", 2, 31, 121, "RGBW_1", "Ledstrip tuin"},
            {"X1", 5, 12, 18, "DMX_204", "RGB keuken", "MODINFO1 = 8, MODINFO6 = 8, PARAM5 = -1"},
            {"X2", 5, 13, 18, "DMX_204", "RGB living", "MODINFO1 = 8, MODINFO6 = 8, PARAM5 = -1"},
            {"L1", 3, 30, 11, "PHQ_93", "Licht tuin"},
            {"L2", 3, 31, 11, "PHQ_93", "Licht oprit"},
            {"A1", 4, 40, 33, "AN10V_2", "Analoog kelder"},
            {"A2", 4, 41, 33, "AN10V_2", "Analoog zolder"},
        };
    }
    void RegisterEditors() override
    {
        ModuleEditorHarness::RegisterEditors();
        RegisterIntegrationEditors();
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        const auto rows = [&l](const char *table, std::initializer_list<const char *> members, int first, int last) {
            for (const char *m : members)
                for (int n = first; n <= last; ++n)
                    l.push_back({table, m, n, "", 0, 0});
        };
        rows("SWQ", {"WA", "WB"}, 2, 20);
        rows("QTH", {"T1", "T2"}, 8, 40);
        rows("HCQ", {"H1", "H2"}, 2, 127);
        rows("AQP", {"K1", "K2"}, 2, 41);
        rows("VSN", {"D1", "D2"}, 2, 40);
        rows("ANQ", {"W1", "W2"}, 2, 40);
        // Presets 1 and 2 of the heating and cooling sensors.
        for (const char *m : {"H1", "H2"})
            for (int n : {8, 10})
                setLineRow(l, {"HCQ", m, n, "DATAW", 0, -1, "DATAAD = 43, DATAGR = 47"});
        return l;
    }
    QStringList MoreSql() const override { return KeypadCodeRowsSql(); }
    void SetUp() override
    {
        ModuleEditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The air-conditioning members' lines, presets and settings, as a
        // new one gets them, and the RGBW controllers' rows; G1's palette
        // made to tell its colours apart.
        using createmodules::TRoutine;
        CreateDefaultRowsOf({{TRoutine::HVQ, "V1"}, {TRoutine::HVQ, "V2"}, {TRoutine::RGBW, "G1"}, {TRoutine::RGBW, "G2"}});
        if (HasFatalFailure())
            return;
        Db().exec(QStringLiteral("UPDATE RGBWC SET RED = COLORNR, GREEN = COLORNR + 1, BLUE = COLORNR + 2, "
                                 "WHITE = COLORNR + 3 WHERE MEMBERID = 'G1'"));
        Quiet();
    }

public:
    using EditorHarness::Column;
    using EditorHarness::Editor;
    using EditorHarness::Open;
    using EditorHarness::Quiet;
    using EditorHarness::SelectMember;

    bool LinkUp() const { return link->tcpConnected(); }
    int ListedToSync(const QString &id)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = ?"), {id}).toInt();
    }
    // A line that the picker gives a Set of R2, from the image given.
    bool PickSetOfR2(QPushButton *image)
    {
        image->click();
        return pick.IsOpen() && pick.Choose(QStringLiteral("R2")) && pick.Press(QStringLiteral("btnSet")) && !pick.IsOpen();
    }
    // A report of the member's module.
    void Report(const QString &member, const std::vector<TWord> &words)
    {
        ReportFrom(Column(member, QStringLiteral("\"GROUP\"")).toInt(), Column(member, QStringLiteral("ADDRESS")).toInt(), words);
    }
    // A report of the module at group and address: the words given, then
    // its System word; waits until the decoder had them.
    void ReportFrom(int group, int address, const std::vector<TWord> &words)
    {
        for (const TWord &w : words)
            bus.inject(w.first, w.second);
        bus.inject(std::uint8_t(address), std::uint8_t(0xB0 + group));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(address), std::uint8_t(0xB0 + group)));
    }
    // A word of the module shown before, injected and decoded.
    bool Answer(std::uint8_t lsb, std::uint8_t msb)
    {
        bus.inject(lsb, msb);
        return WaitDecoded(lsb, msb);
    }
    int LinesWithTarget(const QString &table, const QString &member, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = ? AND ACTIONID = ?").arg(table), {member, target}).toInt();
    }
};

// A table's case named by its key in the test's name.
template <class C>
std::string CaseKey(const ::testing::TestParamInfo<C> &info)
{
    return info.param.key;
}

} // namespace trv::test
