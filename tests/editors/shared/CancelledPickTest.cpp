// A line handed to the program's picker by every editor that fills its
// action lines through the shared insert, and by those with an insert of
// their own (the legacy wind sensor, the status display): a pick closed without a choice
// leaves the project and the module as they were, while the picker is open
// and after, and sends nothing; a choice stores the line with the preset
// the editor gave it (on, and the flank where the line has one). Lines
// whose use a parameter bit of their member records (the dimmer's relay
// and night lines, the DMX controller's relay line, the relay's fan line,
// the air conditioner's conditions, the heating and cooling sensor's
// first condition) store the bit with the choice only, and the module gets
// it in one parameter word.
#include "editors/relay/RelayHarness.h"

#include "data/DataMod.h"
#include "editors/chime/uCJ8.h"
#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "editors/detector/DetectorEditor.h"
#include "editors/dimmer/uGlw1K.h"
#include "editors/display/frQPM.h"
#include "editors/display/frQPT.h"
#include "editors/dmx/uDMX.h"
#include "editors/dmx/uOldDim.h"
#include "editors/hvq/frHVQ.h"
#include "editors/input/frPQN.h"
#include "editors/keypad/frAKQ.h"
#include "editors/keypad/frAQP.h"
#include "editors/keypad/frAQPBackLight.h"
#include "editors/keypad/frEID.h"
#include "editors/qsx/uQSX.h"
#include "editors/relay/frSWC.h"
#include "editors/relay/frSWQ.h"
#include "editors/rtc/frRTC.h"
#include "editors/switchpoints/frSwitchPoints.h"
#include "editors/touch/frHQI.h"
#include "editors/wind/frANQ.h"
#include "editors/wind/uANQ.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace trv::test;
using createmodules::TRoutine;

namespace {

// The insert image of the line in the editor shown (a form editor's
// controls live in the main window's tab, not under the form), with the
// tab it is on made current.
using TInsertImage = std::function<QPushButton *(QWidget *)>;

template <class T, class F>
TInsertImage image(F get)
{
    return [get](QWidget *w) -> QPushButton * {
        auto *e = dynamic_cast<T *>(w);
        return e ? get(*e) : nullptr;
    };
}

struct TPickCase {
    const char *name;
    const char *key;         // the editor's key
    const char *editorClass; // and its class
    const char *member;
    const char *table;
    TInsertImage insert;
    const char *press = nullptr; // the function the choice needs, or null
    int flank = -1;              // the preset flank the chosen line keeps (-1: none)
    int param = 0;               // the PARAM the line's use sets (0: none)
    int before = 0;              // its value before (the conditions show only with hibernate on)
};

const TPickCase kPicks[] = {
    // Lines with a parameter bit.
    {"dimmer relay line", "GLW1K", "TGlw1K", "D", "GLW1K", image<TGlw1K>([](TGlw1K &e) { return e.Line(1).imgInsert; }),
     nullptr, -1, 2},
    {"dimmer night line", "GLW1K", "TGlw1K", "D", "GLW1K", image<TGlw1K>([](TGlw1K &e) { return e.Line(2).imgInsert; }),
     nullptr, -1, 9},
    {"DMX relay line", "DMX", "TDMX", "X", "DMX",
     image<TDMX>([](TDMX &e) {
         e.tcDMX->setCurrentWidget(e.tiStuuradres);
         return e.RelayLine().imgInsert;
     }),
     nullptr, -1, 6},
    {"relay fan line", "SWC", "TframeSWC", "R1", "SWC", image<TframeSWC>([](TframeSWC &e) { return e.Line(1).imgInsert; }),
     nullptr, -1, 5},
    {"air conditioner condition", "HVQ", "TframeHVQ", "H", "HVQ",
     image<TframeHVQ>([](TframeHVQ &e) { return e.imgInsertStart; }), "btnSet", -1, 1, -1},
    {"heating and cooling sensor's first condition", "HCQ", "TframeHCQ", "HC", "HCQ",
     image<TframeHCQ>([](TframeHCQ &e) {
         e.tcMain->setCurrentWidget(e.tiPresets);
         return e.imgInsertAction;
     }),
     "btnSet", -1, 1, -1},
    // The other editors of the shared insert.
    {"relay box line", "SWQ", "TframeSWQ", "B", "SWQ", image<TframeSWQ>([](TframeSWQ &e) { return e.Line(1).imgInsert; }),
     "btnToggle"},
    {"chime line", "CJ8", "TCJ8", "CJ", "CJ8", image<TCJ8>([](TCJ8 &e) { return e.Line(1).imgInsert; })},
    {"thermostat sensor line", "QTH", "TframeQTH", "T", "QTH",
     image<TframeQTH>([](TframeQTH &e) { return e.imgInsertStart; }), "btnToggle"},
    {"voltage detector line", "VSN", "TVSN", "VD", "VSN",
     image<TDetectorEditor>([](TDetectorEditor &e) { return e.imgInsertStart; }), "btnToggle"},
    {"motion detector line", "MVD", "TframeMVD", "MD", "MVD",
     image<TDetectorEditor>([](TDetectorEditor &e) { return e.imgInsertStart; }), "btnToggle"},
    {"music display line", "QPM", "TframeQPM", "QM", "QPM",
     image<TframeQPM>([](TframeQPM &e) { return e.imgInsertStart2; }), "btnToggle"},
    {"thermostat display line", "QPT", "TframeQPT", "QT", "QPT",
     image<TframeQPT>([](TframeQPT &e) { return e.Line(1).imgInsert; })},
    {"legacy dimmer scene", "ana_", "TOldDim", "A", "OldDim", image<TOldDim>([](TOldDim &e) {
         QTest::mousePress(e.Scenes[1].rbAction, Qt::LeftButton);
         return e.btnInsert;
     })},
    {"input line", "PQN", "TframePQN", "PI", "PQN", image<TframePQN>([](TframePQN &e) { return e.imgInsertStart; }),
     "btnToggle", 1},
    {"code keyboard line", "AKQ", "TframeAKQ", "KA", "AKQ",
     image<TframeAKQ>([](TframeAKQ &e) {
         e.tcAKQ->setCurrentWidget(e.tiOutputs);
         return e.imgInsertStart[0];
     }),
     "btnToggle"},
    {"access keypad line", "AQP", "TframeAQP", "KP", "AQP",
     image<TframeAQP>([](TframeAQP &e) {
         e.tcAQP->setCurrentWidget(e.tiOutputs);
         return e.imgInsertAction;
     }),
     "btnToggle"},
    {"access keypad backlight line", "AQP", "TframeAQP", "KP", "AQP", image<TframeAQP>([](TframeAQP &e) {
         e.tcAQP->setCurrentWidget(e.tiSettings);
         return e.backLight->lines.Line(2).imgInsert;
     }),
     "btnSet"},
    {"card reader line", "EID", "TframeEID", "E", "EID", image<TframeEID>([](TframeEID &e) { return e.imgInsertStart; }),
     "btnToggle"},
    {"clock line", "RTC", "TframeRTC", "C", "RTC", image<TframeRTC>([](TframeRTC &e) { return e.imgAddAction; }),
     "btnToggle"},
    {"light sensor line", "PHQ", "TframePHQ", "L", "PHQ",
     image<TframeSwitchPoints>([](TframeSwitchPoints &e) { return e.imgInsertStart; }), "btnToggle"},
    {"analogue input line", "AN10V", "TframeAN10V", "AV", "AN10V",
     image<TframeSwitchPoints>([](TframeSwitchPoints &e) { return e.imgInsertStart; }), "btnToggle"},
    {"touchscreen button", "HQI", "TframeHQI", "TS", "HQI", image<TframeHQI>([](TframeHQI &e) { return e.imgInsertStart; }),
     "btnToggle", 1},
    {"wind sensor line", "ANQ", "TframeANQ", "W", "ANQ", image<TframeANQ>([](TframeANQ &e) { return e.imgInsert1; }),
     "btnToggle"},
    // Editors with an insert of their own.
    {"legacy wind sensor line", "ANQ", "TANQ", "WL", "ANQ", image<TANQ>([](TANQ &e) {
         e.tbcSettings->setCurrentIndex(1);
         QTest::mouseClick(e.rbS[1], Qt::LeftButton);
         return e.btnInsert;
     }),
     "btnSet"},
    {"status display line", "QSX", "TQSX", "Q", "QSX", image<TQSX>([](TQSX &e) {
         e.tcMain->setCurrentIndex(int(qsx::TTab::StatusList));
         e.grdData->setCurrentCell(2, TQSX::colMember);
         return e.btnInsert;
     })},
};

class CancelledPicks : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"D", 3, 4, 2, "GLW1K_20", "Dimmer zithoek"});
        m.push_back({"X", 5, 2, 18, "DMX_203", "RGB living"});
        m.push_back({"H", 2, 10, 34, "HVQ_30", "Airco living", "PARAM1 = -1"});
        m.push_back({"HC", 3, 11, 31, "HCQ_56", "Klimaat living", "PARAM1 = -1, MODINFO9 = 1, MODINFO10 = 30, MODINFO14 = 4"});
        m.push_back({"B", 6, 2, 32, "SWQ_126", "Box relais 1", "BOXID = 'B', BOXNR = 1, MODINFO1 = 10"});
        m.push_back({"CJ", 5, 1, 28, "CJ8_102", "Deurbel voordeur"});
        m.push_back({"T", 2, 20, 7, "QTH_5", "Thermostaat living"});
        m.push_back({"VD", 5, 3, 17, "VSN_191", "Detector garage", "MODINFO1 = 30"});
        m.push_back({"MD", 5, 4, 5, "MVD_32", "Beweging hal", "MODINFO1 = 10"});
        m.push_back({"QM", 5, 40, 9, "QPM_71", "Muziek salon", "MODINFO1 = 8, MODINFO2 = 10"});
        m.push_back({"QT", 4, 20, 8, "QPT_61", "Display living", "MODINFO1 = 20"});
        m.push_back({"A", 6, 1, 219, "ana_163", "Dimmer oud", "MODINFO1 = 30"});
        m.push_back({"PI", 3, 6, 3, "PQN_24", "Drukknop keuken", "PINS = 6, MODINFO1 = 5, MODINFO2 = 3"});
        m.push_back({"KA", 5, 5, 6, "AKQ_42", "Voordeur"});
        m.push_back({"KP", 4, 44, 62, "AQP_44", "Poort"});
        m.push_back({"E", 5, 9, 122, "EID_1", "Kaartlezer"});
        m.push_back({"C", 1, 9, 12, "RTC_83", "Klok tuin", "MODINFO1 = 5"});
        m.push_back({"L", 3, 30, 11, "PHQ_93", "Licht tuin", "MODINFO17 = 40"});
        m.push_back({"AV", 4, 40, 33, "AN10V_2", "Analoog kelder"});
        m.push_back({"TS", 5, 20, 29, "HQI_12", "Touch hal"});
        m.push_back({"W", 6, 3, 13, "ANQ_112", "Windmeter dak"});
        m.push_back({"WL", 6, 4, 13, "ANQ_111", "Windmeter oud", "MODINFO1 = 10, MODINFO2 = 5, MODINFO3 = 4, MODINFO4 = 7"});
        m.push_back({"Q", 6, 50, 27, "QSX_121", "Status hal"});
        return m;
    }
    void SetUp() override
    {
        RelayHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The rows a new member of each type gets.
        CreateDefaultRowsOf({
            {TRoutine::GLW1K, "D"}, {TRoutine::DMX, "X"},   {TRoutine::HVQ, "H"},   {TRoutine::HCQ, "HC"},
            {TRoutine::SWQ, "B"},   {TRoutine::CJ8, "CJ"},  {TRoutine::QTH, "T"},   {TRoutine::VSN, "VD"},
            {TRoutine::MVD, "MD"},  {TRoutine::QPM, "QM"},  {TRoutine::QPT, "QT"},  {TRoutine::OldDim, "A"},
            {TRoutine::PQN, "PI"},  {TRoutine::AKQ, "KA"},  {TRoutine::AQP, "KP"},  {TRoutine::EID, "E"},
            {TRoutine::RTC, "C"},   {TRoutine::PHQ, "L"},   {TRoutine::AN10V, "AV"}, {TRoutine::HQI, "TS"},
            {TRoutine::ANQ, "W"},   {TRoutine::ANQ, "WL"},  {TRoutine::QSX, "Q"},
        });
    }

    QWidget *open(const TPickCase &c)
    {
        return OpenEditor<QWidget>(QLatin1String(c.member), QLatin1String(c.key), QLatin1String(c.editorClass));
    }
    int param(const TPickCase &c, int n) { return Column(QLatin1String(c.member), QStringLiteral("PARAM%1").arg(n)).toInt(); }
    // Every row the member has in the table, every column, as the project
    // database holds them.
    QStringList rows(const TPickCase &c)
    {
        QStringList out;
        const auto r = Db().select(QStringLiteral("SELECT * FROM %1 WHERE MEMBERID = ? ORDER BY ACTIONNR").arg(QLatin1String(c.table)),
                                   {QLatin1String(c.member)});
        for (const QSqlRecord &rec : r) {
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i)
                cells << rec.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The parameter word the member's stored bits make.
    std::vector<TWord> parameterWord(const TPickCase &c)
    {
        int bits = 0;
        for (int n = 1; n <= 16; ++n)
            if (param(c, n) != 0)
                bits |= 1 << (n - 1);
        const QString member = QLatin1String(c.member);
        return programStep(Column(member, QStringLiteral("\"GROUP\"")).toInt(), Column(member, QStringLiteral("ADDRESS")).toInt(),
                           bits & 0xFF, bits >> 8, 0);
    }
    static size_t occurrences(const std::vector<TWord> &words, const std::vector<TWord> &run)
    {
        size_t n = 0;
        for (size_t i = 0; i + run.size() <= words.size(); ++i)
            n += std::equal(run.begin(), run.end(), words.begin() + std::ptrdiff_t(i));
        return n;
    }
};

} // namespace

TEST_F(CancelledPicks, ACancelledPickChangesNothingAndAChoiceStoresTheLineWithItsPreset)
{
    for (const TPickCase &c : kPicks) {
        SCOPED_TRACE(c.name);
        QWidget *f = open(c);
        ASSERT_NE(f, nullptr);
        QPushButton *insert = c.insert(f);
        ASSERT_NE(insert, nullptr);
        EXPECT_TRUE(insert->isEnabled());
        EXPECT_TRUE(insert->isVisibleTo(main.get()));
        Quiet();
        const QStringList before = rows(c);
        ASSERT_FALSE(before.isEmpty());
        if (c.param) {
            ASSERT_EQ(param(c, c.param), c.before);
        }

        // Closed without a choice: nothing sent, nothing stored, before or after.
        insert->click();
        ASSERT_TRUE(pick.IsOpen());
        const int nr = PickerDriver::CursorLine();
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(rows(c), before);
        if (c.param) {
            EXPECT_EQ(param(c, c.param), c.before);
        }
        pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(rows(c), before);
        if (c.param) {
            EXPECT_EQ(param(c, c.param), c.before);
        }
        auto *state = dynamic_cast<TEditorState *>(f);
        ASSERT_NE(state, nullptr);
        EXPECT_FALSE(state->DoRefill);

        // A choice: the line with its preset, and the bit in one parameter word.
        c.insert(f)->click();
        ASSERT_TRUE(pick.IsOpen());
        ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
        if (c.press) {
            ASSERT_TRUE(pick.Press(QLatin1String(c.press))) << pick.Functions().join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_FALSE(pick.IsOpen());
        const TPickedLine line = PickerDriver::Line(QLatin1String(c.table), QLatin1String(c.member), nr);
        ASSERT_TRUE(line.found);
        EXPECT_EQ(line.actionId, QStringLiteral("R2"));
        EXPECT_EQ(line.onOff, -1);
        if (c.flank >= 0) {
            EXPECT_EQ(line.flank, c.flank);
        }
        // An editor may write its section after a pause.
        Advance(2000);
        const std::vector<TWord> words = Written();
        if (c.param) {
            EXPECT_EQ(param(c, c.param), -1);
            EXPECT_EQ(occurrences(words, parameterWord(c)), 1u);
        }
        Quiet();
    }
}
