#pragma once
// The scene editor under test: the program's window on a project with
//   group 3: dimmers G14 (3.10, "GLW1K_14") and G15 (3.11, "GLW1K_15"),
//            RGBW member R3 (3.12), eleven group-control members (229
//            missing, scene 2 named "Diner thuis");
//   group 5: DMX member X5 (5.20), no group-control members;
//   group 7: RGBW member R7 (7.30) alone;
//   relays T (1.5) and U (1.6) as scene-action targets (selection class 4).
// Scene-action lines: G14 8 -> T, 9 -> U; R3 8 -> T, 9 -> U; G15's empty;
// so 6 lines in group 3, 4 in use. The action and integration editors are
// registered (the picker among them), the window at 1024 x 768.
#include "actions/ActionEditors.h"
#include "data/uOpenDataSets.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/scenes/frSferen.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/ProgramWords.h"

#include <QComboBox>
#include <QPushButton>

namespace trv::test {

// The parameter words of a member (SendParameters): its Program word, the
// parameter bytes and (0, 0).
inline std::vector<TWord> Params(int group, int address, int lsb, int msb = 0)
{
    return programStep(group, address, lsb, msb, 0, 0);
}

class SceneHarness : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m{
            {"G14", 3, 10, 2, "GLW1K_14", "Dimmer eettafel", "PARAM3 = -1, PARAM6 = -1"},
            {"G15", 3, 11, 2, "GLW1K_15", "Dimmer salon"},
            {"R3", 3, 12, 121, "RGBW_1", "Ledstrip kast", "PARAM6 = -1"},
            {"X5", 5, 20, 18, "DMX_1", "DMX podium"},
            {"R7", 7, 30, 121, "RGBW_1", "Ledstrip tuin"},
            {"T", 1, 5, 1, "SWC_4", "Relais terras", "SELECTABLE = 4"},
            {"U", 1, 6, 1, "SWC_4", "Relais gevel", "SELECTABLE = 4"},
        };
        static const char *const ids[] = {"S219", "S220", "S221", "S222", "S223", "S224", "S225", "S226", "S227", "S228", "S254"};
        static const char *const names[] = {"GroepsReset Dim", "Stop Dim", "TV kijken", "Diner thuis", "Bezoek", "Ontbijt",
                                            "Sfeer5",          "Sfeer6",   "Sfeer7",    "Sfeer8",      "Groepssturing Dim"};
        static const int addresses[] = {219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 254};
        for (int i = 0; i < 11; ++i)
            m.push_back({ids[i], 3, addresses[i], 19, "SDim", names[i]});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *m : {"G14", "G15"})
            for (int n = 2; n <= 9; ++n)
                l.push_back({"GLW1K", m, n, "", 0, 0});
        for (const char *m : {"R3", "R7"})
            for (int n = 2; n <= 9; ++n)
                l.push_back({"RGBW", m, n, "", 0, 0});
        setLineRow(l, {"GLW1K", "G14", 8, "T", 48, -1});
        setLineRow(l, {"GLW1K", "G14", 9, "U", 48, -1});
        setLineRow(l, {"RGBW", "R3", 8, "T", 48, -1});
        setLineRow(l, {"RGBW", "R3", 9, "U", 48, -1});
        return l;
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterIntegrationEditors();
    }
    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        ZavCStuff::instance().SelPermission = 0;
        EditorHarness::TearDown();
    }

    // Shows the scene editor as the home bar's button does and forgets what
    // the showing sent.
    TframeSferen *OpenScenes()
    {
        Open(QStringLiteral("Sferen"));
        auto *f = Editor<TframeSferen>(QStringLiteral("TframeSferen"));
        Quiet();
        return f;
    }
    // Shows a group as choosing it in the box does, and forgets what that sent.
    void ShowGroup(TframeSferen *f, int group)
    {
        f->cbeGroups->setCurrentText(QString::number(group));
        Quiet();
    }
    QPushButton *Button(TframeSferen *f, const QString &name) { return f->findChild<QPushButton *>(name); }
    int Param(const QString &member, int nr) { return Column(member, QStringLiteral("PARAM%1").arg(nr)).toInt(); }
    // The MEMBERIDs of a group's group-control members, sorted.
    QStringList PseudoMembers(int group)
    {
        QStringList out;
        for (const auto &r : Db().select(QStringLiteral("SELECT MEMBERID FROM MEMBERS WHERE \"GROUP\" = ? AND \"VERSION\" = 'SDim'"), {group}))
            out << r.value(0).toString();
        out.sort();
        return out;
    }

    PickerDriver pick;
};

} // namespace trv::test
