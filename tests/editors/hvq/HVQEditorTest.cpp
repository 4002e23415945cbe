// The air-conditioning interface's editor at the fake bus: what each
// control stores and which words reach the module (through the tables'
// after-post hooks), the whole-module image word for word, presets with
// their re-send, the action lines with the picker, and bad input.
#include "HVQHarness.h"

#include "actions/frSelection.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/ClimateSteps.h"
#include "bus/ModuleMemoryWriter.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/ToSyncWriter.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <functional>
#include <algorithm>

using namespace trv::test;

namespace {

using HVQEditor = HVQHarness;

// Shown by the editor, whatever tab or panel around it is shown now.
bool shown(const QWidget *w)
{
    // isHidden() looks at the widget's own hide state, while isVisible() is also false when a
    // parent is hidden. With isVisible() a preset row would fail the check as soon as another tab
    // is current, which several tests rely on not happening.
    return !w->isHidden();
}

bool highlighted(const QLabel *label)
{
    // The highlight is recognised by the word "underline" in the label's style sheet. If the
    // editor marks its current line in another way, this helper has to follow, or the highlight
    // checks report no line at all.
    return label->styleSheet().contains(QStringLiteral("underline"));
}

// The tab shown as the installer shows it; the Test tab with the advanced
// test functions switched on.
void showTab(TframeHVQ *f, QWidget *TframeHVQ::*tab)
{
    // The action is a toggle: triggering it a second time hides the Test tab again. So it is
    // triggered only while it is unchecked, and showTab can be called more than once for this tab.
    if (tab == &TframeHVQ::tiTest && !f->mAdvancedTests->isChecked())
        f->mAdvancedTests->trigger();
    // Making the tab current is also what makes its page. Before this call controls such as
    // cmbUnits and lvDataVals2 are still null, so a test must come through here, or set the
    // current tab itself, before it reads them.
    f->tcMain->setCurrentWidget(f->*tab);
}

} // namespace

// ---- opening -------------------------------------------------------------------

TEST_F(HVQEditor, OpeningFillsFromTheRowsAndSendsOnlyTheStatusWord)
{
    // The steps are spelled out here because the opening words are what is tested. Other tests use
    // OpenHVQ() and compare the next Written() with their own words alone, so there the status
    // word is already gone.
    SelectMember(QStringLiteral("H"));
    Open(QStringLiteral("HVQ"));
    auto *f = Editor<TframeHVQ>(QStringLiteral("TframeHVQ"));
    ASSERT_NE(f, nullptr);
    // Written() hands over the words sent since its last call and forgets them. This call takes
    // the status word, so the empty check after the tabs are shown covers only what filling those
    // tabs would send.
    EXPECT_EQ(Written(), HVQHarness::Status());

    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Fujitsu Airco ModBus"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Airco living"));
    EXPECT_EQ(f->NOfPresets, 2);
    EXPECT_EQ(f->lblNOfPresets->text(), QStringLiteral("2  (van 8) presets zijn in gebruik"));
    EXPECT_EQ(f->lblPreset[1]->text(), QStringLiteral("Dag"));
    // SETTMP counts half degrees: preset 1 has 36 stored and shows 18. The list index is the
    // stored number itself, as with 43, which shows 21.5.
    EXPECT_EQ(f->cmbSetTmpPreset[0]->currentText(), QStringLiteral("18"));
    EXPECT_EQ(f->cmAirFlowPreset[1]->currentText(), QStringLiteral("Laag"));
    // Presets 3 to 8 are not in use: their rows are not made.
    for (int preset = 3; preset <= 8; ++preset)
        EXPECT_FALSE(f->PresetRowMade(preset)) << preset;
    EXPECT_EQ(f->cbHibernate, nullptr);
    EXPECT_TRUE(shown(f->imgStartHibernate));
    EXPECT_EQ(f->lblStatusPreset->text(), QStringLiteral("--"));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);
    EXPECT_FALSE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    // Opened on the presets: the other tabs are made when first shown.
    EXPECT_EQ(f->cmbUnits, nullptr);
    EXPECT_FALSE(f->PageMade(f->tiErrors));
    EXPECT_EQ(f->lvDataVals2, nullptr);

    // Each fills from the rows as it is shown, and sends nothing.
    showTab(f, &TframeHVQ::tiSettings);
    // The index of the unit list is the number of units, so index 1 means one unit in use. Units 2
    // to 8 keep their names and boxes, but the boxes on the Errors tab are disabled for them.
    EXPECT_EQ(f->cmbUnits->currentIndex(), 1);
    EXPECT_TRUE(f->cbMeasurement[0]->isChecked());
    EXPECT_FALSE(f->cbMeasurement[1]->isChecked());
    EXPECT_EQ(f->edDescription[2]->text(), QStringLiteral("Airco 3"));
    // The count is the length of the name against the longest allowed: "Airco 3" has 7 characters
    // of 20.
    EXPECT_EQ(f->lblLengthPreset[2]->text(), QStringLiteral("7/20"));
    // The label agrees with the error timer's 5 times the update time's 30, which gives 150
    // seconds. These two are the values the default button restores as well.
    EXPECT_EQ(f->lblModbusErrorTriggerTimerVal->text(), QStringLiteral("150 sec"));
    EXPECT_EQ(f->cmbResetComf->currentText(), QStringLiteral("Nacht"));
    EXPECT_EQ(f->cmbSetComf->currentText(), QStringLiteral("Dag"));
    EXPECT_FALSE(shown(f->rectModbusComm));
    showTab(f, &TframeHVQ::tiErrors);
    EXPECT_EQ(f->cbError[2]->text(), QStringLiteral("Airco 3"));
    EXPECT_FALSE(f->cbError[2]->isEnabled());
    EXPECT_FALSE(shown(f->rectError));
    showTab(f, &TframeHVQ::tiTest);
    EXPECT_EQ(f->cmbModbusSend->itemText(0), QStringLiteral("All Devices"));
    EXPECT_EQ(f->cmbModbusAsk->currentIndex(), 0);
    EXPECT_EQ(f->cmbModbusAsk->itemText(2), QStringLiteral("Airco 3"));
    // Filling a list or box from the rows changes its value just as the installer would. The
    // editor must keep those changes from being stored and sent, or looking at a tab would already
    // program the module.
    EXPECT_TRUE(Written().empty());
    // The members list offers the climate members only.
    QStringList listed;
    for (int i = 0; i < TframeSelection::Instance()->lvSelection->count(); ++i)
        listed << TframeSelection::Instance()->lvSelection->item(i)->data(TframeSelection::MemberIDRole).toString();
    // The names are sorted first, so the check is on which members are offered and not on the
    // order in which the list shows them.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"C", "H", "H0", "T"}));
    // The editor's lines stay the table's filter.
    EXPECT_EQ(DataModuleKVS->cdsHVQ->filter(), QStringLiteral("ActionNr >=6 and ActionNr <= 15"));
    EXPECT_TRUE(DataModuleKVS->cdsHVQ->filtered());
    EXPECT_EQ(DataModuleKVS->cdsHVQ->recordCount(), 10);
}

TEST_F(HVQEditor, ARefillWithNoUnitMeasuringSwitchesUnitOneOnAndSaysSo)
{
    // The editor showed unit 1 measuring; the row now has none. Whether
    // the Settings tab with the boxes is made yet or not.
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    // The order matters: a page that is made stays made, so the pass without the Settings tab can
    // only come first. The correction has to work from the row alone then, as the measuring boxes
    // do not exist yet.
    for (bool settingsShown : {false, true}) {
        SCOPED_TRACE(settingsShown ? "settings shown" : "settings not made yet");
        if (settingsShown)
            showTab(f, &TframeHVQ::tiSettings);
        ASSERT_EQ(f->PageMade(f->tiSettings), settingsShown);
        Written();
        prompts->shown.clear();
        // The row is changed behind the editor's back, after the earlier words and prompts are
        // dropped. What follows therefore comes from Refill() alone.
        SetSettings(QStringLiteral("MEASURE1 = 0"));
        f->Refill();
        // The second argument has one bit for each measuring unit: unit 1 is 1, unit 2 is 2, unit
        // 3 is 4. Here only unit 1 is on, which gives 1. In the row a switched-on unit is stored
        // as -1.
        EXPECT_EQ(Written(), HVQHarness::Settings(1, 1));
        EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE1")), -1);
        EXPECT_TRUE(prompts->shown.contains(
            QStringLiteral("Voor een meting heb je op z'n minst 1 toestel nodig. We schakelen 1 voor je in")));
    }
    // The box is read only after the second pass, which made the Settings page.
    EXPECT_TRUE(f->cbMeasurement[0]->isChecked());
}

TEST_F(HVQEditor, ATabFirstShownAfterAMemberSwitchShowsThatMembersValues)
{
    // H0 gets rows that differ from H's in what each late tab shows: three
    // units, the first named "Hal", broadcast 40, slave mode, preset 1 on
    // Set, the release member and a filter target.
    ASSERT_TRUE(createmodules::CreateDefaultRows(createmodules::TRoutine::HVQ, QStringLiteral("H0")));
    Db().exec(QStringLiteral("UPDATE HVQSETT SET UNITS = 3, DEVICE1 = 'Hal', BROADCAST = 40 WHERE MEMBERID = 'H0'"));
    Db().exec(QStringLiteral("UPDATE HVQ SET DATAAD = 1 WHERE MEMBERID = 'H0' AND ACTIONNR = 7"));
    Db().exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'S', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H0' AND ACTIONNR = 15"));
    Db().exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H0' AND ACTIONNR = 13"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM2 = -1 WHERE MEMBERID = 'H0'"));
    // The SQL goes straight to the database, past the datasets the editor reads. The members are
    // refreshed and the three tables opened again, otherwise the editor would still see the old
    // rows.
    DataModuleKVS->cdsMembers->refresh();
    for (const char *table : {"HVQ", "HVQSETT", "HVQPRESET"})
        TOpenDataSets::Open(QLatin1String(table));
    // H is opened first, so the editor exists with its late tabs not made, and only then does it
    // switch to H0. A page that kept the values of the member it was opened for would show H's one
    // unit instead of three.
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->cmbUnits, nullptr);
    f = OpenHVQ(QStringLiteral("H0"));
    Written();
    struct Case {
        const char *what;
        QWidget *TframeHVQ::*tab;
        std::function<QString(TframeHVQ *)> shown;
        const char *expected;
    };
    // Each value is read by a function instead of being taken here, because the control may not
    // exist until showTab has made its page. The first case of each tab makes the page and the
    // later ones find it there.
    const Case cases[] = {
        {"unit count", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return f->cmbUnits->currentText(); }, "3"},
        {"unit name", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return f->edDescription[0]->text(); }, "Hal"},
        {"broadcast delay", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return f->cmbModbusCommBroadCast->currentText(); }, "40"},
        {"slave mode", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return QString::number(f->cbParameter2->isChecked()); }, "1"},
        {"preset on Set", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return f->cmbSetComf->currentText(); }, "Nacht"},
        {"release member", &TframeHVQ::tiSettings, [](TframeHVQ *f) { return f->lblUnlockMember->text(); }, "10.1 Vrijgave HVQ"},
        {"filter target", &TframeHVQ::tiErrors, [](TframeHVQ *f) { return f->Line(13).lblDetail->text(); }, "(1.6) Ventilator"},
        {"error box", &TframeHVQ::tiErrors, [](TframeHVQ *f) { return f->cbError[0]->text(); }, "Hal"},
        {"unit 3 in use", &TframeHVQ::tiErrors, [](TframeHVQ *f) { return QString::number(f->cbFilter[2]->isEnabled()); }, "1"},
        {"units to ask", &TframeHVQ::tiTest, [](TframeHVQ *f) { return f->cmbModbusAsk->itemText(0); }, "Hal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        showTab(f, c.tab);
        EXPECT_EQ(c.shown(f), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(Written().empty());
    // The lines' cursor stays where the editor left it, on the member's lines.
    EXPECT_EQ(DataModuleKVS->cdsHVQ->filter(), QStringLiteral("ActionNr >=6 and ActionNr <= 15"));
    EXPECT_EQ(DataModuleKVS->cdsHVQ->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("H0"));
    EXPECT_EQ(DataModuleKVS->cdsHVQ->fieldByName(QStringLiteral("ACTIONNR")).asInteger(), 6);
}

TEST_F(HVQEditor, PresetRowsMadeLateShowAndStoreTheMemberShown)
{
    // H0 has presets 4 and 8 in use, the hibernate on and a second
    // condition; H has none of them, so the editor opens without those rows.
    ASSERT_TRUE(createmodules::CreateDefaultRows(createmodules::TRoutine::HVQ, QStringLiteral("H0")));
    // The numbers stored here are list positions: mode 3 reads "Drogen", air flow 2 reads "Stil".
    // The temperature is in half degrees, so 40 reads 20.
    Db().exec(QStringLiteral("UPDATE HVQPRESET SET ACTIVE = -1, MODE = 3, AIRFLOW = 2, SETTMP = 40, DESCR = 'Avond' "
                             "WHERE MEMBERID = 'H0' AND PRESETNR = 4"));
    Db().exec(QStringLiteral("UPDATE HVQPRESET SET ACTIVE = -1, DESCR = 'Slaap' WHERE MEMBERID = 'H0' AND PRESETNR = 8"));
    Db().exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'S', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H0' AND ACTIONNR = 9"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H0'"));
    DataModuleKVS->cdsMembers->refresh();
    for (const char *table : {"HVQ", "HVQSETT", "HVQPRESET"})
        TOpenDataSets::Open(QLatin1String(table));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    // These two checks keep the test meaningful: if H already had the rows, the switch to H0 would
    // only refill them and not make them.
    ASSERT_FALSE(f->PresetRowMade(4));
    ASSERT_FALSE(f->PresetRowMade(8));
    f = OpenHVQ(QStringLiteral("H0"));
    Written();
    struct Case {
        const char *what;
        std::function<QString(TframeHVQ *)> shown;
        const char *expected;
    };
    // Presets 1 and 2 are in use by default and 4 and 8 are added, which gives the count of 4.
    // Preset 5 stays unmade although 8 is made: rows are made for the presets in use and not up to
    // the highest one.
    const Case cases[] = {
        {"preset 4 name", [](TframeHVQ *f) { return f->lblPreset[3]->text(); }, "Avond"},
        {"preset 4 mode", [](TframeHVQ *f) { return f->cmModePreset[3]->currentText(); }, "Drogen"},
        {"preset 4 air flow", [](TframeHVQ *f) { return f->cmAirFlowPreset[3]->currentText(); }, "Stil"},
        {"preset 4 temperature", [](TframeHVQ *f) { return f->cmbSetTmpPreset[3]->currentText(); }, "20"},
        {"preset 4 shown", [](TframeHVQ *f) { return QString::number(shown(f->rectPreset[3])); }, "1"},
        {"preset 5 not made", [](TframeHVQ *f) { return QString::number(f->PresetRowMade(5)); }, "0"},
        {"preset 8 name", [](TframeHVQ *f) { return f->lblPreset[7]->text(); }, "Slaap"},
        {"hibernate", [](TframeHVQ *f) { return QString::number(f->cbHibernate->isChecked()); }, "1"},
        {"conditions shown", [](TframeHVQ *f) { return QString::number(shown(f->loMainConditions)); }, "1"},
        {"condition 1", [](TframeHVQ *f) { return f->Line(8).lblDetail->text(); }, ""},
        {"condition 2", [](TframeHVQ *f) { return f->Line(9).lblDetail->text().left(19); }, "(10.1) Vrijgave HVQ"},
        {"free condition", [](TframeHVQ *f) { return QString::number(shown(f->loimgInsertStart)); }, "1"},
        {"presets in use", [](TframeHVQ *f) { return f->lblNOfPresets->text(); }, "4  (van 8) presets zijn in gebruik"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown(f), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(Written().empty());

    // An edit on a late row stores in the member shown's preset only.
    auto mode = [this](const char *member) {
        return Db().scalar(QStringLiteral("SELECT MODE FROM HVQPRESET WHERE MEMBERID = ? AND PRESETNR = 4"), {QLatin1String(member)}).toInt();
    };
    // H's mode is noted before the edit, so that the comparison shows H's row untouched. The two
    // members have rows with the same preset numbers and are told apart by MEMBERID only.
    const int modeOfH = mode("H");
    f->cmModePreset[3]->setCurrentIndex(5);
    EXPECT_EQ(mode("H0"), 5);
    EXPECT_EQ(mode("H"), modeOfH);

    // Back on H: the rows made stay, hidden as its presets are not in use.
    f = OpenHVQ();
    // A made row and a shown row are two different things: switching member does not take the row
    // away. Code that walks the presets must therefore hide the rows that the new member does not
    // use.
    EXPECT_FALSE(shown(f->rectPreset[3]));
    EXPECT_FALSE(shown(f->rectPreset[7]));
    EXPECT_EQ(f->lblNOfPresets->text(), QStringLiteral("2  (van 8) presets zijn in gebruik"));
}

TEST_F(HVQEditor, AConditionAskedForBeforeItsRowIsMadeShowsItsTarget)
{
    // H's third condition has a target while preset 8 is not in use.
    Db().exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'S', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H' AND ACTIONNR = 10"));
    TOpenDataSets::Open(QStringLiteral("HVQ"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->PresetRowMade(8));
    EXPECT_TRUE(f->Line(10).lblDetail->text().startsWith(QStringLiteral("(10.1) Vrijgave HVQ")));
    EXPECT_TRUE(f->Line(8).lblDetail->text().isEmpty());
    EXPECT_FALSE(shown(f->rectPreset[7]));
    // The lines' cursor and filter stay the editor's.
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsHVQ);
    EXPECT_EQ(DataModuleKVS->cdsHVQ->filter(), QStringLiteral("ActionNr >=6 and ActionNr <= 15"));
    EXPECT_EQ(DataModuleKVS->cdsHVQ->fieldByName(QStringLiteral("ACTIONNR")).asInteger(), 6);
}

// ---- settings ---------------------------------------------------------------------

TEST_F(HVQEditor, SettingsStoreAndWriteTheirLines)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    const QString note10 = QStringLiteral("Deze timer moet groter zijn dan 10");
    const QString noteMeasure = QStringLiteral("Voor een meting heb je op z'n minst 1 toestel nodig. We schakelen 1 voor je in");
    struct Case {
        const char *name;
        std::function<void()> act;
        // A settings write is nine words: three lines of three words. Only the last nine are
        // compared, since one action may write the settings more than once, as the default button
        // does when it puts several values back.
        std::vector<TWord> lastWords; // the last settings lines written
        QString note;                 // the note shown, if any
    };
    // The cases run in this order on one editor and build on each other. Three units give mask 1 +
    // 2 + 4 = 7, which stays 7 until unit 2 is switched off and leaves 5. A case put in between
    // changes the expected words of those after it.
    const std::vector<Case> cases = {
        {"three units: units 2 and 3 measure too", [&] { f->cmbUnits->setCurrentIndex(3); }, HVQHarness::Settings(3, 7), {}},
        {"update time 5 is raised to 10", [&] { f->cmbModbusCommUpdateTime->setCurrentIndex(5); },
         HVQHarness::Settings(3, 7, 25, 50, 10, 5), note10},
        {"update time 12 is taken", [&] { f->cmbModbusCommUpdateTime->setCurrentIndex(12); },
         HVQHarness::Settings(3, 7, 25, 50, 12, 5), {}},
        {"the error timer", [&] { f->cmbModbusErrorTriggerTimer->setCurrentIndex(7); },
         HVQHarness::Settings(3, 7, 25, 50, 12, 7), {}},
        {"the broadcast delay", [&] { f->cmbModbusCommBroadCast->setCurrentIndex(3); },
         HVQHarness::Settings(3, 7, 3, 50, 12, 7), {}},
        {"the defaults", [&] { f->btnSetModbusCommDefault->click(); }, HVQHarness::Settings(3, 7), {}},
        {"unit 2 stops measuring", [&] { f->cbMeasurement[1]->click(); }, HVQHarness::Settings(3, 5), {}},
        {"one unit: the others stop measuring", [&] { f->cmbUnits->setCurrentIndex(1); }, HVQHarness::Settings(1, 1), {}},
        {"the last unit measuring is kept", [&] { f->cbMeasurement[0]->click(); }, HVQHarness::Settings(1, 1), noteMeasure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        c.act();
        EXPECT_EQ(last(Written(), 9), c.lastWords);
        // The whole list is compared, so a case without a note also fails when some message does
        // appear. Update time 5 gives the note and 12 does not, because the lowest value taken is
        // 10.
        EXPECT_EQ(prompts->shown, c.note.isEmpty() ? QStringList() : QStringList{c.note});
    }
    // The default button put 30 back, and none of the later cases touches the update time. The
    // control, the label and the row must all agree on it.
    EXPECT_EQ(f->cmbModbusCommUpdateTime->currentIndex(), 30);
    EXPECT_EQ(f->lblModbusErrorTriggerTimerVal->text(), QStringLiteral("150 sec"));
    EXPECT_EQ(StoredSetting(QStringLiteral("UPDATET")), 30);
    EXPECT_TRUE(f->cbMeasurement[0]->isChecked());
}

TEST_F(HVQEditor, TheUnitCountTicksAndEnablesTheUnitsInUse)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    f->cbMeasurement[5]->click(); // unit 6 measures, unit 1 still does
    // Going to three units ticks 2 and 3 and also unticks unit 6, which is now out of use.
    // Otherwise the module would be told to measure with a unit that is not there.
    f->cmbUnits->setCurrentIndex(3);
    // The Errors tab, made after the count changed, follows it.
    showTab(f, &TframeHVQ::tiErrors);
    for (int unit = 1; unit <= 8; ++unit) {
        SCOPED_TRACE(unit);
        // Units are numbered from 1 on screen and in the column names, while the control arrays
        // start at 0: unit 3 is MEASURE3 and cbMeasurement[2].
        const size_t i = size_t(unit - 1);
        EXPECT_EQ(f->cbMeasurement[i]->isChecked(), unit <= 3);
        EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE%1").arg(unit)), unit <= 3 ? -1 : 0);
        EXPECT_EQ(f->loDescription[i]->isEnabled(), unit <= 3);
        EXPECT_EQ(f->cbFilter[i]->isEnabled(), unit <= 3);
        EXPECT_EQ(f->cbError[i]->isEnabled(), unit <= 3);
    }
    // Unit 1 keeps its own state whatever the count.
    f->cbMeasurement[0]->click();
    // Units 2 and 3 still measure, so unit 1 may be switched off without being put back. Raising
    // the count to 4 must then leave it off: only the units after the first follow the count.
    f->cmbUnits->setCurrentIndex(4);
    EXPECT_FALSE(f->cbMeasurement[0]->isChecked());
    EXPECT_EQ(StoredSetting(QStringLiteral("UNITS")), 4);
}

TEST_F(HVQEditor, UnitNamesCountTheirLengthAndUnitsThreeAndFourStoreAtEachKey)
{
    SetSettings(QStringLiteral("UNITS = 4"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiSettings);
    // Unit 1 stores with its button only.
    f->edDescription[0]->clear();
    QTest::keyClicks(f->edDescription[0], QStringLiteral("Salon"));
    EXPECT_EQ(f->lblLengthPreset[0]->text(), QStringLiteral("5/20"));
    EXPECT_TRUE(Written().empty());
    f->btnChangeDescription[0]->click();
    // The button writes the settings lines, but the expected words take no name: they hold four
    // units with unit 1 measuring. The name itself is checked in the row.
    EXPECT_EQ(Written(), HVQHarness::Settings(4, 1));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT DEVICE1 FROM HVQSETT WHERE MEMBERID = 'H'")).toString(), QStringLiteral("Salon"));

    // Unit 3 stores at each key: one settings write per key.
    f->edDescription[2]->clear();
    Written();
    QTest::keyClicks(f->edDescription[2], QStringLiteral("Bad"));
    // Three keys times nine words makes 27. The clear() before it is a text change too, so
    // whatever that sent is dropped first.
    EXPECT_EQ(Written().size(), 27u);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT DEVICE3 FROM HVQSETT WHERE MEMBERID = 'H'")).toString(), QStringLiteral("Bad"));
    // Twenty characters at most.
    f->edDescription[1]->setText(QString(25, QLatin1Char('x')));
    // The edit cuts 25 characters down to its maximum of 20, and the counter shows the text that
    // is left, not the text that was offered.
    EXPECT_EQ(f->lblLengthPreset[1]->text(), QStringLiteral("20/20"));
}

TEST_F(HVQEditor, SlaveModeAndTheMasterLabel)
{
    // The SCREENID of the member decides the master shown. The members are refreshed before the
    // editor opens because the label is filled from that dataset and not from the database.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'C' WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    EXPECT_EQ(f->lblMasterModule->text(), QStringLiteral("Master: 3.10 Klimaat"));
    f->cbParameter2->click();
    // The parameters go out as one value with a bit for each flag: slave mode, PARAM2, counts 2
    // and hibernate, PARAM1, counts 1. In the members table the same flag is stored as -1.
    EXPECT_EQ(Written(), HVQHarness::Parameters(2));
    EXPECT_EQ(Column(QStringLiteral("H"), QStringLiteral("PARAM2")).toInt(), -1);
    EXPECT_FALSE(shown(f->lblConnectionWarning));

    // Without a master the warning shows.
    f = OpenHVQ(QStringLiteral("H0"));
    // The Settings page made for H is still there after the switch to H0, so its box can be
    // clicked without showing the tab again.
    f->cbParameter2->click();
    EXPECT_TRUE(shown(f->lblConnectionWarning));
}

// ---- presets -----------------------------------------------------------------------

TEST_F(HVQEditor, PresetListsStoreTheirFieldAndWriteThePreset)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->cmModePreset[1]->setCurrentIndex(4);
    EXPECT_EQ(StoredPreset(2, QStringLiteral("MODE")), 4);
    f->cmbSetTmpPreset[1]->setCurrentIndex(43);
    EXPECT_EQ(StoredPreset(2, QStringLiteral("SETTMP")), 43);
    EXPECT_EQ(f->cmbSetTmpPreset[1]->currentText(), QStringLiteral("21.5"));
    const auto preset2 = [](int mode, int setTmp) {
        return HVQHarness::Line(2, mode, 28) + HVQHarness::Line(2 * setTmp, 3, 29) + HVQHarness::Line(1, 0, 30);
    };
    // Each change writes the preset's three lines whole, not just the changed field. The first
    // write therefore still has temperature 44 next to the new mode, and the second has 43.
    EXPECT_EQ(Written(), preset2(4, 44) + preset2(4, 43));
    // No re-send: the module reported no preset.
    EXPECT_FALSE(f->rectAutoStart->isVisible());
}

TEST_F(HVQEditor, ThePresetInForceIsResentAfterFiveTicks)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->imgAddPreset->click();
    ASSERT_TRUE(shown(f->rectPreset[2]));
    Written();
    // CurrentPreset is what the module last reported as in force. It is set by hand here, since a
    // change is followed by a re-send only when it is made to that preset.
    f->CurrentPreset = 3;
    // Another tab is shown first, so that the later check on the Presets tab proves the re-send
    // goes back there by itself.
    f->tcMain->setCurrentWidget(f->tiSettings);
    f->cmModePreset[2]->setCurrentIndex(2);
    EXPECT_EQ(StoredPreset(3, QStringLiteral("MODE")), 2);
    Written();
    EXPECT_TRUE(f->rectAutoStart->isVisible());
    EXPECT_FALSE(f->loMain->isEnabled());
    // The bar counts down one each second: after four of the five seconds it stands at 1 and
    // nothing has gone out. The fifth second sends the recall and unlocks the editor.
    Advance(4000);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(f->rectAutoStart->pbAutoStart->value(), 1);
    Advance(1000);
    // Preset 3 is recalled by code 13, not by its own number.
    EXPECT_EQ(Written(), HVQHarness::Recall(13));
    EXPECT_FALSE(f->rectAutoStart->isVisible());
    EXPECT_TRUE(f->loMain->isEnabled());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);

    // OK recalls at once; the close image only closes.
    f->cmAirFlowPreset[2]->setCurrentIndex(4);
    Written();
    f->rectAutoStart->btnrectAutoStartOk->click();
    EXPECT_EQ(Written(), HVQHarness::Recall(13));
    EXPECT_FALSE(f->rectAutoStart->isVisible());
}

// The preset in force changed without a link, or the link cut during the
// wait before its re-start: the installer hears what did not go out instead
// of a countdown that closes quietly.
TEST_F(HVQEditor, APresetChangedWithoutALinkSaysWhatWasNotSent)
{
    const struct {
        const char *name;
        bool downBefore;  // the link is down when the preset changes
        qint64 cutAfter;  // else: the link is cut this long into the wait
        QString told;
        bool listed;
    } cases[] = {
        {"down before the change", true, 0, climate::TPresetResendOverlay::NotSentText(), true},
        {"cut 1.5 s into the wait", false, 1500, climate::TPresetResendOverlay::NotStartedText(), false},
    };
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->imgAddPreset->click();
    ASSERT_TRUE(shown(f->rectPreset[2]));
    f->CurrentPreset = 3;
    f->tcMain->setCurrentWidget(f->tiSettings);
    // Each pass takes the next mode, 2 and then 3, because a combo box reports a change only when
    // its index really changes. The same mode twice would start no re-send in the second pass.
    int mode = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the link down, so the next one has to connect again. Both ends are
        // waited for: the bus must have its client before words or a cut can be trusted to reach
        // it.
        if (!link->tcpConnected()) {
            link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
            ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
        }
        // The waiting list is emptied for each case. Otherwise the entry left by the first case
        // would make the second one look as if the member was listed again.
        Db().exec(QStringLiteral("DELETE FROM TOSYNC"));
        TOpenDataSets::ToSyncOpen();
        Written();
        prompts->shown.clear();
        if (c.downBefore) {
            link->ResetConnection(false);
            ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
        }
        f->cmModePreset[2]->setCurrentIndex(++mode);
        if (!c.downBefore) {
            ASSERT_TRUE(f->rectAutoStart->isVisible());
            Advance(c.cutAfter);
            bus.closeClients();
            ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
            bus.clearReceived();
            // Together with the time before the cut this makes the full five seconds: 1500 + 3500.
            // The countdown has then run out without a link, which is when the message is due.
            Advance(5000 - c.cutAfter);
        }
        EXPECT_FALSE(f->rectAutoStart->isVisible());
        EXPECT_TRUE(f->loMain->isEnabled());
        EXPECT_TRUE(bus.receivedPairs().empty());
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
        EXPECT_EQ(prompts->shown[0], c.told);
        // A change made without a link never reached the module, so the member must be listed for
        // synchronising. In the other case the preset went out before the cut and only its
        // re-start is missing, so there is nothing to synchronise.
        const auto listed = [&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'H'")).toInt() > 0; };
        if (c.listed)
            EXPECT_TRUE(waitFor(listed, 3000));
        else
            EXPECT_FALSE(listed());
    }
}

TEST_F(HVQEditor, EachPresetIsRecalledByItsCode)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    // The codes are not one series: presets 1 to 4 have 10 added, presets 5 to 8 use their own
    // number.
    const int codes[8] = {11, 12, 13, 14, 5, 6, 7, 8};
    for (int preset = 1; preset <= 8; ++preset) {
        SCOPED_TRACE(preset);
        EXPECT_EQ(TframeHVQ::RecallCode(preset), codes[preset - 1]);
        f->RecallPreset(preset);
        EXPECT_EQ(Written(), HVQHarness::Recall(codes[preset - 1]));
    }
    // Numbers outside 1 to 8 are refused without a word being sent. This matters because 0 can
    // stand for no preset.
    f->RecallPreset(0);
    f->RecallPreset(9);
    EXPECT_TRUE(Written().empty());
}

TEST_F(HVQEditor, AddingAndRemovingPresets)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    // Presets 1 and 2 have no remove image.
    EXPECT_EQ(f->imgDelPreset[0], nullptr);
    EXPECT_EQ(f->imgDelPreset[1], nullptr);
    // Preset 5 is put in use to leave a gap at 3 and 4. Adding must fill the first gap and so take
    // preset 3, not go on at 6.
    SetPreset(5, QStringLiteral("ACTIVE = -1"));
    f->Refill();
    f->imgAddPreset->click();
    EXPECT_EQ(StoredPreset(3, QStringLiteral("ACTIVE")), -1);
    // The last line written is preset 3's in-use line: 4 * 3 + 22 = 34, with value 1. In use are
    // now 1, 2, 3 and 5, hence the count of 4.
    EXPECT_EQ(last(Written(), 3), HVQHarness::Line(1, 0, 34));
    EXPECT_EQ(f->NOfPresets, 4);
    for (int i = 0; i < 4; ++i)
        f->imgAddPreset->click();
    EXPECT_EQ(f->NOfPresets, 8);
    EXPECT_FALSE(shown(f->imgAddPreset));
    // Hibernate runs on preset 8, so its start image goes as soon as that preset is in use,
    // together with the add image when all eight are taken.
    EXPECT_FALSE(shown(f->imgStartHibernate));
    EXPECT_EQ(f->lblNOfPresets->text(), QStringLiteral("8  (van 8) presets zijn in gebruik"));

    // Removing preset 8 also ends hibernate, in the module too.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    f->Refill();
    EXPECT_TRUE(shown(f->loMainConditions));
    Written();
    f->imgDelPreset[7]->click();
    EXPECT_EQ(Written(), HVQHarness::Line(1, 1, 52) + HVQHarness::Line(20, 1, 53) + HVQHarness::Line(0, 0, 54)
                             + HVQHarness::Parameters(0));
    EXPECT_EQ(Column(QStringLiteral("H"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_FALSE(shown(f->rectPreset[7]));
    EXPECT_EQ(f->NOfPresets, 7);
    EXPECT_TRUE(shown(f->imgAddPreset));
}

TEST_F(HVQEditor, HibernateStartsPresetEightWithItsConditions)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PresetRowMade(8));
    f->imgStartHibernate->click();
    EXPECT_EQ(StoredPreset(8, QStringLiteral("ACTIVE")), -1);
    EXPECT_EQ(Column(QStringLiteral("H"), QStringLiteral("PARAM1")).toInt(), -1);
    // The parameters are the last three words, after the lines of preset 8, so the module knows
    // the preset before it is told to hibernate.
    EXPECT_EQ(last(Written(), 3), HVQHarness::Parameters(1));
    EXPECT_TRUE(shown(f->rectPreset[7]));
    EXPECT_TRUE(f->cbHibernate->isChecked());
    EXPECT_TRUE(shown(f->loMainConditions));
    EXPECT_TRUE(f->loMainConditions->isEnabled());
    // Hibernate off: preset 8 stays in use, its conditions go.
    f->cbHibernate->click();
    // Switching hibernate off sends the parameters only. Preset 8 is not written again, as it
    // stays in use like any other preset.
    EXPECT_EQ(Written(), HVQHarness::Parameters(0));
    EXPECT_TRUE(shown(f->rectPreset[7]));
    EXPECT_FALSE(shown(f->loMainConditions));
}

TEST_F(HVQEditor, RenamingAPreset)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->imgChangePreset[1]->click();
    EXPECT_EQ(f->ChangePName, 2);
    ASSERT_TRUE(f->rectChangePresetName->isVisible());
    EXPECT_FALSE(shown(f->rectChangePresetName->btnDefaultName));
    EXPECT_EQ(f->rectChangePresetName->edPresetName->maxLength(), 20);
    // This name is exactly 20 characters long, the most the edit takes, so it also shows that a
    // name of full length is stored uncut.
    f->rectChangePresetName->edPresetName->setText(QStringLiteral("Overdag in de living"));
    f->rectChangePresetName->btnSavePresetname->click();
    EXPECT_FALSE(f->rectChangePresetName->isVisible());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT DESCR FROM HVQPRESET WHERE MEMBERID = 'H' AND PRESETNR = 2")).toString(),
              QStringLiteral("Overdag in de living"));
    EXPECT_EQ(f->lblPreset[1]->text(), QStringLiteral("Overdag in de living"));
    // The Set list, made after the rename, has the new name.
    ASSERT_FALSE(f->PageMade(f->tiSettings));
    showTab(f, &TframeHVQ::tiSettings);
    // Entry 0 of the Set list stands before the presets, so an entry's index equals its preset
    // number: preset 2 is entry 2.
    EXPECT_EQ(f->cmbSetComf->itemText(2), QStringLiteral("Overdag in de living"));
    showTab(f, &TframeHVQ::tiPresets);
    // The close image stores nothing; the edit keeps its text.
    f->imgChangePreset[0]->click();
    EXPECT_EQ(f->rectChangePresetName->edPresetName->text(), QStringLiteral("Overdag in de living"));
    f->rectChangePresetName->imgCancelFlank->click();
    EXPECT_EQ(f->lblPreset[0]->text(), QStringLiteral("Nacht"));
}

// ---- the whole module ----------------------------------------------------------------

TEST_F(HVQEditor, TheWholeModuleInItsOrder)
{
    SetLine(9, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(12, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    struct Preset {
        int onOff, mode, airflow, setTmp, active;
    };
    // These are the default rows, in the order of the struct's fields. Presets 1 and 2 alone are
    // in use, but all eight are written, so the module holds no leftovers for the others.
    const Preset presets[8] = {{2, 4, 2, 36, 1}, {2, 2, 3, 44, 1}, {1, 1, 1, 44, 0}, {1, 1, 1, 50, 0},
                               {1, 1, 1, 38, 0}, {1, 1, 1, 34, 0}, {1, 1, 3, 32, 0}, {1, 1, 1, 10, 0}};
    std::vector<TWord> expected = HVQHarness::Settings(1, 1);
    for (int p = 1; p <= 8; ++p) {
        const Preset &v = presets[p - 1];
        expected = expected + HVQHarness::Line(v.onOff, v.mode, 4 * p + 20) + HVQHarness::Line(2 * v.setTmp, v.airflow, 4 * p + 21)
                   + HVQHarness::Line(v.active, 0, 4 * p + 22);
    }
    for (int n = 6; n <= 15; ++n) {
        const TWord data = n == 6 ? TWord{1, 0} : n == 7 ? TWord{2, 0} : n == 9 ? TWord{5, 49} : n == 12 ? TWord{6, 49} : TWord{0, 0};
        expected = expected + HVQHarness::Line(data.first, data.second, n);
    }
    expected = expected + HVQHarness::Parameters(0);
    // Nine words of settings, 8 presets times 9, ten action lines times 3 and three words of
    // parameters: 9 + 72 + 30 + 3 = 114.
    ASSERT_EQ(expected.size(), 114u);
    prompts->shown.clear();
    f->header.imgProgSection->click();
    // Advance(0) adds no waiting time but lets the write run to its end. The words can be compared
    // as one whole only once WritingModule() is false.
    Advance(0);
    EXPECT_FALSE(f->WritingModule());
    EXPECT_EQ(Written(), expected);
    EXPECT_TRUE(prompts->shown.isEmpty()) << "written whole: nothing to tell";
    // Writing the lines walks through the table, so the editor's filter has to be back in place
    // when the series ends.
    EXPECT_EQ(DataModuleKVS->cdsHVQ->filter(), QStringLiteral("ActionNr >=6 and ActionNr <= 15"));

    // While members are being created nothing is written.
    DataModuleKVS->HoldBusProgramming = true;
    f->header.imgProgSection->click();
    // The flag is shared by the whole program, so it is put back right after the click. Left on,
    // it would hold up the programming in whatever runs next.
    DataModuleKVS->HoldBusProgramming = false;
    EXPECT_TRUE(Written().empty());
}

// The link lost while the whole module is written: the installer reads how
// far it came and that the member waits to be synchronised, as the upload
// tells it; nothing more goes out.
TEST_F(HVQEditor, ALinkLostWhileTheModuleIsWrittenIsToldAndTheMemberWaits)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    Written();
    prompts->shown.clear();
    // The counter is not reset by Written(), so its value at the start is kept and the cut is
    // placed by the difference.
    const int start = written;
    const auto cut = QObject::connect(link.get(), &ZavBusConnection::wordSent, [&] {
        if (written - start == 20) {
            // The flush pushes the twentieth word out of the socket's buffer before the link goes.
            // The count of words sent then matches what left the program.
            link->TCPClient->flush();
            link->ResetConnection(false);
        }
    });
    f->header.imgProgSection->click();
    Advance(0);
    // The connected function refers to variables of this test, so it is taken off as soon as the
    // write has ended.
    QObject::disconnect(cut);
    EXPECT_FALSE(f->WritingModule());
    EXPECT_EQ(written - start, 20);
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na ")))
        << prompts->shown[0].toStdString();
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("te synchroniseren"))) << prompts->shown[0].toStdString();
    // The waiting list is filled by a writer that may still have work pending. The count is read
    // only when it has none left, so the check for exactly one entry does not come too early.
    if (TToSyncWriter *w = dm->ToSyncWriter())
        waitFor([w] { return w->Pending() == 0; });
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'H'")).toInt(), 1);
}

// The bus drops the link while the whole module is written: the series ends
// at the part the link went in, the bus monitor and the installer hear how
// far it came and what to do, and the member waits on the to-synchronise
// list. Nothing programs it by itself when the link is back: the message
// promises nothing of the kind.
TEST_F(HVQEditor, ALinkTheBusDropsWhileTheModuleIsWrittenIsOnTheMonitorAndTold)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    Written();
    prompts->shown.clear();
    LogCapture log;
    bus.setDropAfterWords(2);
    f->header.imgProgSection->click();
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    // The bus stops dropping clients from here on. Otherwise the link made later in this test
    // would be cut again after two words.
    bus.setDropAfterWords(0);
    Advance(0);
    EXPECT_FALSE(f->WritingModule());
    // The module got one word, no part whole: that is what the installer
    // hears, not the part the link had taken.
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na 0 van de ")))
        << prompts->shown[0].toStdString();
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("Programmeer de module opnieuw"))) << prompts->shown[0].toStdString();
    // The monitor speaks to the installer; the place goes to the error log.
    const QStringList monitor = BusMonitor();
    EXPECT_TRUE(std::any_of(monitor.begin(), monitor.end(), [](const QString &l) {
        return l.contains(QStringLiteral("de busverbinding is weggevallen na 0 van de "));
    })) << monitor.join(QLatin1Char('\n')).toStdString();
    // The installer's monitor must not show the name of the routine where it went wrong; that name
    // belongs in the error log, which is checked next.
    EXPECT_TRUE(std::none_of(monitor.begin(), monitor.end(),
                             [](const QString &l) { return l.contains(QStringLiteral("imgProgSectionClick")); }))
        << monitor.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHVQ.imgProgSectionClick"))) << log.lines.join(QLatin1Char('\n')).toStdString();
    if (TToSyncWriter *w = dm->ToSyncWriter())
        waitFor([w] { return w->Pending() == 0; });
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'H'")).toInt(), 1);

    // The link back: as told, nothing goes out until the installer programs.
    link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
    ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
    Written();
    Advance(75000);
    const std::vector<TWord> later = Written();
    // Other words may pass while the time runs on, so the list need not be empty. The check looks
    // only for words whose second value is 240 or higher, the ones that would mean programming.
    EXPECT_TRUE(std::none_of(later.begin(), later.end(), [](const TWord &w) { return w.second >= 240; }))
        << "a module was programmed by itself";
    f->header.imgProgSection->click();
    Advance(0);
    // The installer's own click writes the full 114 words again: it starts from the beginning and
    // does not go on from where the link was lost.
    EXPECT_EQ(Written().size(), 114u);

    // Started without a link: nothing went out, and it says so.
    prompts->shown.clear();
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    f->header.imgProgSection->click();
    Advance(0);
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QLatin1Char('|')).toStdString();
    // With no link at the start there is no part to count, so the message is a different one from
    // that for a link lost on the way.
    EXPECT_EQ(prompts->shown[0], TModuleMemoryWriter::TBatch::NoLinkText());
}

// ---- action lines ----------------------------------------------------------------------

TEST_F(HVQEditor, ResetAndSetChooseAPresetAsADataLine)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    EXPECT_FALSE(shown(f->rectSetComf));
    QTest::mouseClick(f->lblSelectSetReset, Qt::LeftButton);
    EXPECT_TRUE(shown(f->rectSetComf));
    EXPECT_TRUE(shown(f->rectResetComf));
    EXPECT_FALSE(shown(f->lblSelectSetReset));

    // Line 7 held preset 2; the list's second preset stores it again.
    f->cmbSetComf->setCurrentIndex(0);
    Written();
    f->cmbSetComf->setCurrentIndex(2);
    EXPECT_EQ(Written(), HVQHarness::Line(2, 0, 7));
    // The stored line starts with an empty action: a preset choice has no target member. Its
    // function is 0, it is on, its type is DATAW and its data value is the preset number.
    EXPECT_EQ(StoredLine(7), QStringLiteral(" 0 -1 DATAW 2 0"));
    f->cmbResetComf->setCurrentIndex(5);
    EXPECT_EQ(Written(), HVQHarness::Line(5, 0, 6));
    EXPECT_EQ(StoredLine(6), QStringLiteral(" 0 -1 DATAW 5 0"));

    f->btnSendTestReset->click();
    // The test button sends a single word straight away. No action line is written with it, so
    // trying a preset leaves the module's lines as they are.
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0x12}}));
    f->btnSendTestSet->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0x32}}));
}

TEST_F(HVQEditor, LinesShowTheirTargetsAndTheReleaseMember)
{
    SetLine(8, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(10, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = 0"));
    SetLine(13, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(15, QStringLiteral("ACTIONID = 'S', \"FUNCTION\" = 48, ON_OFF = -1"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiErrors);
    showTab(f, &TframeHVQ::tiSettings);
    struct Expect {
        int line;
        bool target, on;
    };
    for (const Expect &e : {Expect{8, true, true}, Expect{9, false, false}, Expect{10, true, false}, Expect{11, false, false},
                            Expect{12, false, false}, Expect{13, true, true}, Expect{14, false, false}}) {
        SCOPED_TRACE(e.line);
        const TLineControls &c = f->Line(e.line);
        EXPECT_EQ(c.lblDetail->text().isEmpty(), !e.target);
        EXPECT_EQ(shown(c.loDetail), e.target);
        EXPECT_EQ(c.cbOnOff->isChecked(), e.on);
        // Some lines have no insert image of their own, so the pointer must be checked. The
        // conditions are added through the one shared image imgInsertStart.
        if (c.imgInsert) {
            EXPECT_EQ(shown(c.imgInsert), !e.target);
        }
    }
    // Conditions name the function; signals only the member.
    EXPECT_TRUE(f->Line(8).lblDetail->text().startsWith(QStringLiteral("(1.5) Radiator -> ")));
    EXPECT_EQ(f->Line(13).lblDetail->text(), QStringLiteral("(1.6) Ventilator"));
    EXPECT_TRUE(shown(f->loimgInsertStart) || !shown(f->loMainConditions));
    EXPECT_EQ(f->lblUnlockMember->text(), QStringLiteral("10.1 Vrijgave HVQ"));

    // A release member that is gone: logged, the label kept.
    LogCapture log;
    // Only the action is replaced by a member that does not exist. The log capture starts after
    // the first fill, so the message found can only come from this refill.
    SetLine(15, QStringLiteral("ACTIONID = 'GONE'"));
    f->Refill();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHVQ.Refill/ Fail to locate HVQ.ScreenID")));
    EXPECT_EQ(f->lblUnlockMember->text(), QStringLiteral("10.1 Vrijgave HVQ"));
}

TEST_F(HVQEditor, ALineWithoutItsRowLeavesItsPlaceEmpty)
{
    // Line 9 is gone: line 10 stays line 10, on screen and when edited.
    Db().exec(QStringLiteral("DELETE FROM HVQ WHERE MEMBERID = 'H' AND ACTIONNR = 9"));
    SetLine(8, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(10, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Line(9).lblDetail->text().isEmpty());
    EXPECT_TRUE(f->Line(10).lblDetail->text().startsWith(QStringLiteral("(1.6) Ventilator")));
    EXPECT_EQ(f->FirstFreeConditionLine(), 11);
    f->Line(10).imgDelete->click();
    EXPECT_EQ(StoredLine(10), QStringLiteral(" 0 0  0 0"));
    EXPECT_EQ(Written(), HVQHarness::Line(0, 0, 10) + HVQHarness::Line(0, 0, 10));
    // The whole module writes the nine lines there are.
    f->header.imgProgSection->click();
    Advance(0);
    // One action line is missing, so its three words are too: 9 for the settings, 72 for the
    // presets, 27 for nine lines and 3 for the parameters.
    EXPECT_EQ(Written().size(), 9u + 72u + 27u + 3u);
    EXPECT_EQ(StoredLine(8), QStringLiteral("R1 48 -1  0 0"));
}

TEST_F(HVQEditor, TheOnOffBoxStoresAndWritesItsLineOnly)
{
    SetLine(10, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(9, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 16, ON_OFF = -1"));
    // The conditions are there while hibernate is on.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->Line(10).cbOnOff->click();
    // A line that is off goes to the module as zeros, while its target and function stay in the
    // row. That is how switching it on again can send 6 and 49 without a new choice.
    EXPECT_EQ(Written(), HVQHarness::Line(0, 0, 10));
    EXPECT_EQ(StoredLine(10), QStringLiteral("R2 48 0  0 0"));
    EXPECT_EQ(f->ActionLine(), 10);
    EXPECT_TRUE(highlighted(f->Line(10).lblDetail));
    f->Line(10).cbOnOff->click();
    EXPECT_EQ(Written(), HVQHarness::Line(6, 49, 10));
    f->Line(9).cbOnOff->click();
    EXPECT_EQ(Written(), HVQHarness::Line(0, 0, 9));
    EXPECT_EQ(StoredLine(9), QStringLiteral("R1 16 0  0 0"));
    EXPECT_EQ(StoredLine(10), QStringLiteral("R2 48 -1  0 0"));
}

TEST_F(HVQEditor, ClearingAConditionEmptiesItsLineOnly)
{
    SetLine(8, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(9, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    SetLine(10, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 16, ON_OFF = -1"));
    SetLine(11, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(shown(f->loimgInsertStart));
    f->Line(9).imgDelete->click();
    EXPECT_EQ(Written(), HVQHarness::Line(0, 0, 9) + HVQHarness::Line(0, 0, 9));
    EXPECT_EQ(StoredLine(9), QStringLiteral(" 0 0  0 0"));
    EXPECT_EQ(StoredLine(8), QStringLiteral("R1 48 -1  0 0"));
    EXPECT_EQ(StoredLine(10), QStringLiteral("R1 16 -1  0 0"));
    EXPECT_TRUE(f->Line(9).lblDetail->text().isEmpty());
    EXPECT_FALSE(shown(f->Line(9).loDetail));
    EXPECT_TRUE(shown(f->loimgInsertStart));

    // A signal line: its insert image comes back.
    SetLine(14, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    showTab(f, &TframeHVQ::tiErrors);
    f->Refill();
    f->DeleteLine(14);
    EXPECT_EQ(Written(), HVQHarness::Line(0, 0, 14) + HVQHarness::Line(0, 0, 14));
    EXPECT_TRUE(shown(f->Line(14).imgInsert));
}

TEST_F(HVQEditor, AddingAConditionPicksTheFirstFreeLineAndSendsHibernate)
{
    SetLine(8, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(10, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FirstFreeConditionLine(), 9);
    f->imgInsertStart->click();
    EXPECT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 9);
    EXPECT_TRUE(pick->SelectSetReset);
    EXPECT_FALSE(pick->SelectSet);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    // Nothing goes out before the choice: no line without its target.
    EXPECT_TRUE(Written().empty());

    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet"}));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    EXPECT_FALSE(pick.IsOpen());
    // The picker posts line 9 once, whole, and the hook writes it; then the
    // hibernate flag with the parameters. The return only refills (no
    // Status word, no other line).
    EXPECT_EQ(Written(), HVQHarness::Line(6, 17, 9) + HVQHarness::Parameters(1));
    EXPECT_EQ(Column(QStringLiteral("H"), QStringLiteral("PARAM1")).toInt(), -1);
    EXPECT_EQ(StoredLine(9), QStringLiteral("R2 16 -1  0 0"));
    EXPECT_FALSE(f->Line(9).lblDetail->text().isEmpty());
    EXPECT_EQ(f->FirstFreeConditionLine(), 11);

    // All four used: no line, no picker.
    SetLine(11, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 16, ON_OFF = -1"));
    f->Refill();
    EXPECT_EQ(f->FirstFreeConditionLine(), -1);
    EXPECT_FALSE(shown(f->loimgInsertStart));
}

TEST_F(HVQEditor, EachLineOpensThePickerWithItsOwnFlags)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    for (int line = 8; line <= 14; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(f->InsertLine(line));
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_EQ(PickerDriver::CursorLine(), line);
        EXPECT_EQ(pick->SelectSet, line >= 12);
        EXPECT_EQ(pick->SelectSetReset, line < 12);
        EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
        EXPECT_TRUE(f->DoRefill);
        // Closed without a choice: the line as it was, nothing sent at all.
        pick.Close();
        // DoRefill is true only while the picker is open. It must fall back when the picker closes
        // without a choice too, or a later return to the editor would be taken for the end of a
        // choice.
        EXPECT_FALSE(f->DoRefill);
        EXPECT_EQ(StoredLine(line), QStringLiteral(" 0 0  0 0"));
        EXPECT_TRUE(Written().empty());
    }
    // Line 12 takes Set at once.
    ASSERT_TRUE(f->InsertLine(12));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(12), QStringLiteral("R1 48 -1  0 0"));
}

TEST_F(HVQEditor, ASearchReturnHighlightsItsLineOnItsTab)
{
    SetLine(13, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(9, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    struct Case {
        int value;
        QWidget *TframeHVQ::*tab; // null: the tab stays
        int highlighted;          // 0: no label
    };
    // Value 5 is below the editor's lines, and 15, the release member, has a row but no line label
    // here. Both leave the tab as it is and ActionLine() at 0.
    const Case cases[] = {{13, &TframeHVQ::tiErrors, 13}, {9, &TframeHVQ::tiPresets, 9}, {5, nullptr, 0}, {15, nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The search return is filled in before the editor opens, because opening is what reads
        // it. Each pass also has to clear the highlight of the one before: after 13, only 9 may be
        // underlined.
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.value;
        TframeHVQ *f = OpenHVQ();
        ASSERT_NE(f, nullptr);
        if (c.tab) {
            EXPECT_EQ(f->tcMain->currentWidget(), f->*c.tab);
        }
        EXPECT_EQ(f->ActionLine(), c.highlighted);
        for (int line = 8; line <= 14; ++line)
            EXPECT_EQ(highlighted(f->Line(line).lblDetail), line == c.highlighted) << line;
        if (c.highlighted) {
            EXPECT_EQ(PickerDriver::CursorLine(), c.highlighted);
        }
    }
}

// ---- bad input ----------------------------------------------------------------------------

TEST_F(HVQEditor, MissingRowsAreLoggedAndNothingIsStored)
{
    Db().exec(QStringLiteral("DELETE FROM HVQPRESET WHERE MEMBERID = 'H' AND PRESETNR = 2"));
    TOpenDataSets::Open(QStringLiteral("HVQPRESET"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    // Preset 2 keeps its place but is disabled when its row is gone, so the installer cannot
    // change something that cannot be stored.
    EXPECT_FALSE(f->rectPreset[1]->isEnabled());
    LogCapture log;
    // The method is called directly, as the disabled row gives no way to it on screen. It has to
    // look for the row itself and stop when it finds none, before anything is sent.
    f->ProgramPresetItem(QStringLiteral("MODE"), 3, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHVQ.ProgramPresetItem/Not located")));
    EXPECT_TRUE(Written().empty());

    Db().exec(QStringLiteral("DELETE FROM HVQSETT WHERE MEMBERID = 'H'"));
    TOpenDataSets::Open(QStringLiteral("HVQSETT"));
    showTab(f, &TframeHVQ::tiSettings);
    f->Refill();
    log.lines.clear();
    f->cmbModbusCommBroadCast->setCurrentIndex(40);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHVQ.ProgramSettingsItem")));
    EXPECT_TRUE(Written().empty());
    // A change without its row must not create one: a new row would hold this single value, with
    // the other settings missing.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HVQSETT WHERE MEMBERID = 'H'")).toInt(), 0);
}

TEST_F(HVQEditor, AMemberWithoutRowsRefusesThePickerUntilTheyAreCreated)
{
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H0'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHVQ *f = OpenHVQ(QStringLiteral("H0"));
    ASSERT_NE(f, nullptr);
    f->imgInsertStart->click();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(f->InsertLine(12));

    // The answer is queued before the call, because the question is asked inside it. On Yes the
    // missing rows are made and the editor refills by itself.
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->mCreateDataSetClick();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HVQ WHERE MEMBERID = 'H0'")).toInt(), 126);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HVQPRESET WHERE MEMBERID = 'H0'")).toInt(), 8);
    // The editor shows the new rows at once.
    EXPECT_EQ(f->lblPreset[1]->text(), QStringLiteral("Dag"));
    showTab(f, &TframeHVQ::tiSettings);
    EXPECT_EQ(f->cmbUnits->currentIndex(), 1);
    // The same call was refused before the rows existed, so this shows that the editor looks at
    // the table each time and does not remember the refusal.
    EXPECT_TRUE(f->InsertLine(12));
    EXPECT_TRUE(pick.IsOpen());
}

TEST_F(HVQEditor, WithTheLinkClosedAChangeIsStoredAndTheMemberWaitsForSync)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    link->ResetConnection(false);
    f->cmbModbusCommResponse->setCurrentIndex(60);
    EXPECT_EQ(StoredSetting(QStringLiteral("RESPONSE")), 60);
    EXPECT_TRUE(Written().empty());
    // The value is in its row at once, but the waiting list is filled a little later, so this
    // check waits for it.
    EXPECT_TRUE(waitFor([&] {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'H'")).toInt() > 0;
    }));
}

TEST_F(HVQEditor, AdvancedTestFunctionsShowTheTestTab)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->mAdvancedTests->trigger();
    EXPECT_TRUE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    f->tcMain->setCurrentWidget(f->tiTest);
    EXPECT_EQ(f->lvDataVals2->count(), 21);
    EXPECT_EQ(f->lvDataVals2->item(19)->text(), QStringLiteral("Geef Error"));
    // Each entry carries its own number as data, here 19 for the twentieth entry, so the number
    // can be read without depending on the text shown.
    EXPECT_EQ(f->lvDataVals2->item(19)->data(Qt::UserRole).toInt(), 19);
    EXPECT_TRUE(shown(f->rectModbusAsk));
    EXPECT_TRUE(shown(f->rectModbusSend));
    f->mAdvancedTests->trigger();
    EXPECT_FALSE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    EXPECT_FALSE(shown(f->rectModbusAsk));
}

TEST_F(HVQEditor, ALineLabelHighlightsItsLineAndOpensItsTarget)
{
    SetLine(13, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiErrors);
    QTest::mouseDClick(f->Line(13).lblDetail, Qt::LeftButton);
    EXPECT_EQ(f->ActionLine(), 13);
    // Opening a target makes it the selected member for the whole program, and that is how the
    // double click is seen to have worked. Following a line is only looking, so nothing is sent.
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R2"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(HVQEditor, HelpAndTheGuidesOpenTheirPages)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    QStringList opened;
    // The opener is replaced by one that notes the address and reports success, so no browser is
    // started. It is shared by the whole program and refers to a local list, so it has to be taken
    // away again before the test ends.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u.toString(QUrl::FullyEncoded);
        return true;
    };
    f->header.imgHelp->click();
    f->imgInstallationGuide->click();
    showTab(f, &TframeHVQ::tiTest);
    f->findChild<QPushButton *>(QStringLiteral("imgModbusGuide"))->click();
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/HVQ.html")));
    EXPECT_EQ(opened[1], THelpFiles::SiteBase + QStringLiteral("/DataSheet/UTY-VMSX-Installation%20guide.pdf"));
    // The maker's document name, one letter percent-encoded: the same address once QUrl has read it.
    EXPECT_EQ(opened[2], QUrl(THelpFiles::SiteBase
                              + QStringLiteral("/DataSheet/NL-J02.135.1T-UTY-VMSX-Interface-%53pecifications-UTY-VMSX.pdf"))
                             .toString(QUrl::FullyEncoded));
    // QUrl turns an encoded letter back into the letter itself, here %53 into S, as letters need
    // no encoding. The space in the other address does need it and stays %20.
    EXPECT_FALSE(opened[2].contains(QLatin1Char('%')));
}
