#pragma once
// A project with a member of nearly every kind the picker treats apart,
// input lines (PQN, with FLANK), relay lines (SWC, without) and legacy
// lines to write into, the program's picker and an editor that calls it.
#include "actions/ActionEditors.h"
#include "actions/frInsertMember.h"
#include "data/DataMod.h"
#include "members/frSearch.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"

#include <QLabel>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace trv::test {

// The editor that opens the picker in these tests: it counts how often it
// is shown again.
class TframePickCaller : public QWidget {
public:
    explicit TframePickCaller(QWidget *owner) : QWidget(owner) { new QLabel(QStringLiteral("caller"), this); }
    void CreateTheFrame() {}
    void ActivateTheFrame() { ++Activations; }
    static inline int Activations = 0;
};

// A step-machine editor as the picker sees it: Refill puts the cursor on
// the line after the last one written (EndInsert), as the real one does.
class TFakeStepEditor : public IStepSeriesEditor {
public:
    int &LoopLine() override { return loopLine; }
    int &EndInsert() override { return endInsert; }
    bool DoRefill() const override { return doRefill; }
    void Refill() override
    {
        ++refills;
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        if (ds && ds->locate(QStringLiteral("ACTIONNR"), {endInsert + 1}))
            return;
    }
    int loopLine = 1, endInsert = 0, refills = 0;
    bool doRefill = true;
};

class PickerFixture : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"IN", 1, 1, 3, "PQN_21", "Drukknop hal", "PINS = 4"},
            {"HOST", 1, 2, 1, "SWC_4", "Relais host"},
            {"HOST10", 1, 3, 1, "SWC_10", "Relais host tien"},
            {"OLDIN", 1, 4, 222, "in_1.27", "Oude ingang"},
            {"P1", 1, 5, 228, "P_1.13", "Vintrelais"},
            {"R1", 2, 10, 1, "SWC_4", "Relais keuken"},
            {"R2", 2, 11, 1, "SWC_4", "Relais living"},
            {"RP1", 2, 12, 20, "SWC_4", "Screen op", "SCREENID = 'RP2', PARAM4 = -1"},
            {"RP2", 2, 13, 20, "SWC_4", "Screen neer", "SCREENID = 'RP1', PARAM4 = -1"},
            {"RS", 2, 14, 1, "SWC_4", "Relais screen", "PARAM4 = -1"},
            {"D13", 3, 20, 2, "GLW1K_13", "Dimmer oud"},
            {"D16", 3, 21, 2, "GLW1K_16", "Dimmer nieuw"},
            {"G219", 3, 219, 19, "SDim", "GroepsReset Dim"},
            {"G220", 3, 220, 19, "SDim", "Stop Dim"},
            {"G221", 3, 221, 19, "SDim", "TV kijken"},
            {"G254", 3, 254, 19, "SDim", "Groepssturing Dim"},
            {"G14", 3, 14, 19, "SDim", "Kanaal 1"},
            {"V", 4, 1, 4, "VirtM", "Software"},
            {"LOOP", 4, 2, 4, "VirtM", "Lus"},
            {"MVD", 5, 1, 5, "MVD_31", "Beweging gang"},
            {"QTH", 5, 2, 7, "QTH_51", "Thermostaat", "STRVAL1 = 'Dag'"},
            {"QPT", 5, 3, 8, "QPT_61", "Display"},
            {"QPM", 5, 4, 9, "QPM_71", "Muziekdisplay"},
            {"QNV", 5, 5, 15, "QNV_151", "Nuvo"},
            {"DMX", 5, 6, 18, "DMX_200", "Kleur"},
            {"NUVO", 5, 7, 26, "NuVoP", "Speler"},
            {"HQI", 5, 8, 29, "HQI_131", "Touchscreen"},
            {"SWQ", 6, 1, 32, "SWQ_126", "Sturing 2", "BOXNR = 2, PARAM2 = -1"},
            {"SWQ1", 6, 2, 32, "SWQ_126", "Sturing 1", "BOXNR = 1"},
            {"HVQ", 6, 3, 34, "HVQ_183", "Airco"},
            {"RGBW", 6, 4, 121, "RGBW_205", "Strip"},
            {"PW2", 6, 5, 321, "PW2_127", "Poort", "BOXNR = 1, PARAM1 = -1"},
            {"OPT4", 6, 6, 24, "OPT4_24", "Opto"},
            {"AKQ", 6, 7, 6, "AKQ_41", "Code"},
            {"S52", 7, 1, 17, "VSN_191", "Buiten", "SELECTABLE = 52"},
            {"S120", 7, 2, 1, "SWC_4", "Ventilator", "SELECTABLE = 120"},
            {"S5", 7, 3, 1, "SWC_4", "Sfeer relais", "SELECTABLE = 5"},
            {"S103", 7, 4, 1, "SWC_4", "Verwarming", "SELECTABLE = 103"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int n = 1; n <= 8; ++n)
            l.push_back({"PQN", "IN", n, "", 0, 0});
        for (int n = 1; n <= 50; ++n)
            l.push_back({"SWC", "HOST", n, n == 42 ? "LOOP" : "", n == 42 ? 48 : 0, n == 42 ? -1 : 0});
        for (int n = 40; n <= 50; ++n)
            l.push_back({"SWC", "HOST10", n, "", 0, 0});
        for (int n = 1; n <= 4; ++n)
            l.push_back({"INOLD", "OLDIN", n, "", 0, 0});
        for (int n = 65; n <= 75; ++n)
            l.push_back({"OLDLOGIC", "P1", n, "", 0, 0});
        l.push_back({"HVQ", "HVQ", 6, "", 0, 0});
        l.push_back({"HVQ", "HVQ", 7, "", 0, 0});
        return l;
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterTestFrame(QStringLiteral("PickCaller"), QStringLiteral("TframePickCaller"),
                          &TframePickCaller::CreateTheFrame, &TframePickCaller::ActivateTheFrame);
    }
    void SetUp() override
    {
        TframePickCaller::Activations = 0;
        EditorHarness::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        BeforeFirstUse();
        ASSERT_NE(TframeInsertMember::Instance(), nullptr);
        // Shown, so that the panels have their real widths.
        main->resize(1280, 800);
        main->show();
    }
    // The window is made and the project open; the picker is asked for next.
    virtual void BeforeFirstUse() {}

    void TearDown() override
    {
        TframeInsertMember::StepEditor = nullptr;
        TframeInsertMember::ShowDataWord = nullptr;
        TframeInsertMember::HideDataWord = nullptr;
        TframeInsertMember::PQNRetLine = nullptr;
        TframeSearch::OpenPicker = nullptr;
        ZavCStuff::instance().SelPermission = 0;
        EditorHarness::TearDown();
    }

    // Opens the picker for line nr of a member's table, as an editor does:
    // the line switched on, an input line with flank 1, then the request.
    bool PickFor(const QString &table, const QString &member, int nr, TPickRequest request = TPickRequest::Line,
                 int selPermission = 0, const TPickOptions &options = {}, bool switchOn = true)
    {
        trv::DataSet *ds = pick.StandOn(table, member, nr);
        if (!ds)
            return false;
        ds->edit();
        ds->fieldByName(QStringLiteral("ON_OFF")).setValue(switchOn ? -1 : 0);
        if (trv::Field *f = ds->findField(QStringLiteral("FLANK")))
            f->setValue(1);
        ds->post();
        pick->Pick(request, selPermission, options);
        return pick.IsOpen();
    }

    // A line as the project database holds it (what was written through).
    TPickedLine Stored(const QString &table, const QString &member, int nr)
    {
        TPickedLine l;
        const bool flank = table == QLatin1String("PQN") || table == QLatin1String("INOLD");
        const auto rows = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, DATAGR, DATAAD, DATANAME%1"
                                                     " FROM %2 WHERE MEMBERID = ? AND ACTIONNR = ?")
                                          .arg(flank ? QStringLiteral(", FLANK") : QString(), table),
                                      {member, nr});
        if (rows.size() != 1)
            return l;
        const QSqlRecord &r = rows.first();
        l.found = true;
        l.actionId = r.value(0).toString();
        l.function = r.value(1).toInt();
        l.onOff = r.value(2).toInt();
        l.dataGr = r.value(3).toInt();
        l.dataAd = r.value(4).toInt();
        l.dataName = r.value(5).toString();
        l.flank = flank ? r.value(6).toInt() : -1;
        return l;
    }

    PickerDriver pick;
};

} // namespace trv::test
