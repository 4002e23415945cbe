// The heating and cooling sensor editor on a project database with its bus
// on the fake bus: the settings word for word, the difference that leaves
// the presets' lines as they are, the firmware rules, the step, system and
// condition sections through the program's picker, programming per tab and
// the search jump.
#include "ClimateHarness.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"

#include "editors/climate/frHCQ.h"

#include "platform/core/Prompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QTabWidget>
#include <functional>

using namespace trv::test;

namespace {

class HCQEditor : public ClimateHarness {
protected:
    TframeHCQ *open(const QString &member = QStringLiteral("H56"))
    {
        return OpenEditor<TframeHCQ>(member, QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"));
    }
    // Shows a step sub-tab: heating or cooling, 0..4.
    static void showStep(TframeHCQ *f, bool cooling, int step)
    {
        // The order counts: tcActions is null until the actions tab has been shown once, and it in
        // turn holds the heating and cooling sub-tabs.
        f->tcMain->setCurrentWidget(f->tiActions);
        f->tcActions->setCurrentWidget(cooling ? f->tiCooling : f->tiHeating);
        (cooling ? f->tcCooling : f->tcHeating)->setCurrentIndex(step);
    }
};

} // namespace

TEST_F(HCQEditor, ShowingAMemberAsksItsReportAndFillingSendsNothing)
{
    SelectMember(QStringLiteral("H56"));
    // Opened step by step here because the helper open() leaves no word behind: the other tests
    // start with an empty record, in which this status request would not be seen.
    Open(QStringLiteral("HCQ"));
    auto *f = Editor<TframeHCQ>(QStringLiteral("TframeHCQ"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Written(), std::vector<TWord>{statusWord(3, 11)});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);
    EXPECT_EQ(f->FilterNr, 20);

    // Every tab and sub-tab fills without a word.
    f->tcMain->setCurrentWidget(f->tiSettings);
    EXPECT_EQ(f->cbStartupComf->count(), 8);
    EXPECT_EQ(f->cbStartupComf->currentIndex(), 1);
    EXPECT_EQ(f->cbStartupComf->itemText(7), QStringLiteral("8. Hibernate"));
    EXPECT_EQ(f->tbDelta->value(), 4);
    EXPECT_EQ(f->lblDelta->text(), QStringLiteral("2 °C"));
    EXPECT_EQ(f->lblMeetVertr->text(), QStringLiteral("30 sec."));
    for (bool cooling : {false, true})
        for (int step = 0; step < 5; ++step)
            showStep(f, cooling, step);
    f->tcActions->setCurrentWidget(f->tiSystem);
    EXPECT_TRUE(Written().empty());
    // The test member has no preset names of its own, so opening it has stored the default names
    // in its row.
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("STRVAL8")).toString(), QStringLiteral("Hibernate"));
}

TEST_F(HCQEditor, SettingsAreStoredAndSentAtTheirLines)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiSettings);
    struct Case {
        const char *name;
        QSlider *bar;
        int value;
        std::vector<std::pair<const char *, int>> stored;
        std::vector<TWord> words;
        QLabel *label;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"deviation -1.5", f->tbAfwijking, -3, {{"MODINFO11", 3}, {"MODINFO12", 0}}, programStep(3, 11, 0, 3, 3), f->lblAfwijking, "-1.5 °C"},
        {"deviation +2", f->tbAfwijking, 4, {{"MODINFO11", 0}, {"MODINFO12", 4}}, programStep(3, 11, 4, 0, 3), f->lblAfwijking, "2 °C"},
        {"deviation 0", f->tbAfwijking, 0, {{"MODINFO11", 0}, {"MODINFO12", 0}}, programStep(3, 11, 0, 0, 3), f->lblAfwijking, "0 °C"},
        {"delay 60", f->tbMeetVertr, 60, {{"MODINFO10", 60}}, programStep(3, 11, 2, 60, 2), f->lblMeetVertr, "60 sec."},
        {"delay 61", f->tbMeetVertr, 61, {{"MODINFO10", 61}}, programStep(3, 11, 2, 61, 2), f->lblMeetVertr, "1:01 min."},
        {"delay 255", f->tbMeetVertr, 255, {{"MODINFO10", 255}}, programStep(3, 11, 2, 255, 2), f->lblMeetVertr, "4:15 min."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.bar->setValue(c.value);
        EXPECT_EQ(Written(), c.words);
        for (const auto &[field, value] : c.stored)
            EXPECT_EQ(Column(QStringLiteral("H56"), QString::fromLatin1(field)).toInt(), value) << field;
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.text));
    }
    // The start-up preset goes with the delay at line 2.
    f->cbStartupComf->setCurrentIndex(4);
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO9")).toInt(), 4);
    // The delay of 255 left by the last case goes out again with the preset, index 4 plus one,
    // because the two share a line.
    EXPECT_EQ(Written(), programStep(3, 11, 5, 255, 2));
    // "-" at the end of the bar: a whole degree, nothing below the minimum.
    f->tbAfwijking->setValue(-19);
    Written();
    // One degree is two halves, so -19 would become -21 and is held at -20. The second click
    // changes nothing and sends nothing, which is why the next comparison finds a single step.
    f->findChild<QPushButton *>(QStringLiteral("btntbAfwijkingMin"))->click();
    EXPECT_EQ(f->tbAfwijking->value(), -20);
    f->findChild<QPushButton *>(QStringLiteral("btntbAfwijkingMin"))->click();
    EXPECT_EQ(Written(), programStep(3, 11, 0, 20, 3));

    // Programming the settings tab sends lines 2 and 3 only.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(3, 11, 5, 255, 2) + programStep(3, 11, 0, 20, 3));
}

TEST_F(HCQEditor, ADeltaChangeSendsLineFiveAloneAndLeavesThePresetLines)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiSettings);
    f->tbDelta->setValue(6);
    EXPECT_EQ(Written(), programStep(3, 11, 6, 0, 5));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO14")).toInt(), 6);
    EXPECT_EQ(f->lblDelta->text(), QStringLiteral("3 °C"));
    // The presets' setpoint lines keep the difference they were written with.
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H56"), 8), QStringLiteral("43 47"));
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H56"), 10), QStringLiteral("43 47"));
    // "+" a whole degree.
    f->findChild<QPushButton *>(QStringLiteral("btntbDeltaPlus"))->click();
    EXPECT_EQ(Written(), programStep(3, 11, 8, 0, 5));
}

TEST_F(HCQEditor, TheFirmwareNumberDecidesTheSystemTabAndTheMasterModePanel)
{
    struct Case {
        const char *member;
        bool system, master;
    };
    // Among these members the system tab appears for 56 and 57, and the master mode panel is
    // enabled for 56 alone; HX, whose version text ends without a number, gets neither.
    const Case cases[] = {{"H55", false, false}, {"H56", true, true}, {"H57", true, false}, {"HX", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        TframeHCQ *f = open(QString::fromLatin1(c.member));
        ASSERT_NE(f, nullptr);
        f->tcMain->setCurrentWidget(f->tiActions);
        EXPECT_EQ(f->tcActions->isTabVisible(2), c.system);
        EXPECT_EQ(f->rectMasterMode->isEnabled(), c.master);
        // isVisibleTo asks whether the label would show if its tab did; isVisible would be false
        // as long as another tab lies in front.
        EXPECT_TRUE(f->lblCoolWarning->isVisibleTo(f->tiCooling));
    }
    // Shown on 57, the system tab gives way to heating on 55.
    TframeHCQ *f = open(QStringLiteral("H57"));
    f->tcMain->setCurrentWidget(f->tiActions);
    f->tcActions->setCurrentWidget(f->tiSystem);
    EXPECT_EQ(f->FilterNr, 19);
    f = open(QStringLiteral("H55"));
    EXPECT_EQ(f->tcActions->currentWidget(), f->tiHeating);
    // FilterNr has to follow the tab: 19 left in place would keep the system lines selected while
    // heating is shown.
    EXPECT_EQ(f->FilterNr, 9);
    // 55 in master mode hides the cooling warning.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM3 = -1 WHERE MEMBERID = 'H55'"));
    DataModuleKVS->cdsMembers->refresh();
    f = open(QStringLiteral("H55"));
    EXPECT_FALSE(f->lblCoolWarning->isVisibleTo(f->tiCooling));
    EXPECT_TRUE(f->cbMasterSlave->isChecked());
}

TEST_F(HCQEditor, ATabFirstShownAfterAMemberSwitchShowsThatMembersSettings)
{
    // H55 differs from H56 in each setting of the settings tab and in its
    // firmware (no system lines).
    Db().exec(QStringLiteral("UPDATE MEMBERS SET MODINFO9 = 3, MODINFO10 = 90, MODINFO14 = 6, PARAM2 = -1 WHERE MEMBERID = 'H55'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeHCQ *f = open(QStringLiteral("H56"));
    ASSERT_NE(f, nullptr);
    // Opened on the presets: the other tabs are not made yet.
    EXPECT_EQ(f->tbDelta, nullptr);
    EXPECT_EQ(f->tcActions, nullptr);
    // The member changes while those tabs don't exist yet; when they are made later they must fill
    // from H55, not from the member the editor was first opened on.
    f = open(QStringLiteral("H55"));
    struct Case {
        const char *what;
        QWidget *TframeHCQ::*tab;
        std::function<QString(TframeHCQ *)> shown;
        const char *expected;
    };
    // The texts are fetched by functions because a tab's widgets exist only after it has been
    // shown. The expected values follow from the row: 90 seconds is 1:30, 6 halves are 3 °C and
    // index 3 is the fourth preset.
    const Case cases[] = {
        {"delay", &TframeHCQ::tiSettings, [](TframeHCQ *f) { return f->lblMeetVertr->text(); }, "1:30 min."},
        {"difference", &TframeHCQ::tiSettings, [](TframeHCQ *f) { return f->lblDelta->text(); }, "3 °C"},
        {"start-up preset", &TframeHCQ::tiSettings, [](TframeHCQ *f) { return f->cbStartupComf->currentText(); }, "4. Vakantie"},
        {"every measurement", &TframeHCQ::tiSettings,
         [](TframeHCQ *f) { return QString::number(f->cbParameter2->isChecked()); }, "1"},
        {"system lines", &TframeHCQ::tiActions,
         [](TframeHCQ *f) { return QString::number(f->tcActions->isTabVisible(2)); }, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f->tcMain->setCurrentWidget(f->*c.tab);
        EXPECT_EQ(c.shown(f), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(HCQEditor, EachStepSubTabShowsTheOnePanelWithItsTexts)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        bool cooling;
        int step;
        int filterNr;
        const char *text;
    };
    // Heating step n gives filter 9 + n and cooling step n gives 14 + n, so cooling step 4 is 18.
    const Case cases[] = {
        {false, 0, 9, "Te verzenden als het setpunt bereikt is:"},
        {false, 3, 12, "Te verzenden bij anderhalve graad lager dan het instelpunt:"},
        {false, 4, 13, "Te verzenden als hij twee graden lager dan het instelpunt:"},
        {true, 1, 15, "Te verzenden bij een halve graad hoger dan het instelpunt:"},
        {true, 4, 18, "Te verzenden bij  twee graden hoger dan het instelpunt:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filterNr);
        showStep(f, c.cooling, c.step);
        EXPECT_EQ(f->FilterNr, c.filterNr);
        EXPECT_EQ(f->lblActionText->text(), QString::fromUtf8(c.text));
        // One panel serves the ten sub-tabs and is moved to the one shown, so its parent tells
        // whether the move took place.
        EXPECT_EQ(f->rectActions->parentWidget(), (c.cooling ? f->tcCooling : f->tcHeating)->currentWidget());
        EXPECT_TRUE(f->rectActions->isVisibleTo(f));
        EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    }
    EXPECT_EQ(TframeHCQ::StepCaption(true, 2), QStringLiteral("Koelen\nbij\n-1°C"));
}

TEST_F(HCQEditor, LinesGoThroughThePickerAndProgramTheShownSectionThenTheParameters)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    showStep(f, true, 2); // lines 52..55
    f->imgInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    // One-line functions are not forced here, as three more lines follow in the section; on the
    // fourth line they are.
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 52), QStringLiteral("R1 48 -1"));
    // R1 is 1.5: Set (5, 1 + 48); then the empty lines, then the parameters.
    EXPECT_EQ(Written(), programStep(3, 11, 5, 49, 52) + programStep(3, 11, 0, 0, 53) + programStep(3, 11, 0, 0, 54)
                             + programStep(3, 11, 0, 0, 55) + programStep(3, 11, 0, 0, 0));
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(1.5) Radiator -> Set "));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));

    // The on/off box of line 3 writes and programs line 3 with its own state.
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR = 54"));
    TOpenDataSets::Open(QStringLiteral("HCQ"));
    f = open();
    showStep(f, true, 2);
    ASSERT_TRUE(f->Line(3).cbOnOff->isChecked());
    f->Line(3).cbOnOff->click();
    // Unticking keeps R2 and function 32 and clears only ON_OFF, while the module gets zeros.
    // Ticking again sends the line in full: R2 is 1.6, so 6 and 32 + 1 = 33.
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 54), QStringLiteral("R2 32 0"));
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 52), QStringLiteral("R1 48 -1"));
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 54));
    f->Line(3).cbOnOff->click();
    EXPECT_EQ(Written(), programStep(3, 11, 6, 33, 54));

    // The fourth line picks one-line functions; all four full hides the insert image.
    f->Line(4).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    Quiet();
    f->Line(2).imgEdit->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    Quiet();
    EXPECT_FALSE(f->imgInsertAction->isVisibleTo(f));

    // Delete clears the line in the table and in the module.
    f->Line(2).imgDelete->click();
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 53), QStringLiteral(" 0 0"));
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 53));
    EXPECT_TRUE(f->imgInsertAction->isVisibleTo(f));
}

TEST_F(HCQEditor, SystemLinesTakeASetAndConditionsOnlySetOrReset)
{
    TframeHCQ *f = open(QStringLiteral("H57"));
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiActions);
    f->tcActions->setCurrentWidget(f->tiSystem);
    f->SystemLine(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen()); // Set at once
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H57"), 65), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(Written(), programStep(3, 12, 0, 0, 64) + programStep(3, 12, 6, 49, 65) + programStep(3, 12, 0, 0, 0));
    EXPECT_EQ(f->SystemLine(2).lblDetail->text(), QStringLiteral("(1.6) Ventilator -> Set "));

    // The conditions on the presets tab (hibernate on).
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H57'"));
    DataModuleKVS->cdsMembers->refresh();
    f = open(QStringLiteral("H57"));
    f->tcMain->setCurrentWidget(f->tiPresets);
    EXPECT_TRUE(f->rectConditions->isVisibleTo(f));
    EXPECT_EQ(f->rectActions->parentWidget(), f->rectConditions);
    f->imgInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    EXPECT_EQ(pick.Functions(), (QStringList{QStringLiteral("btnReset"), QStringLiteral("btnSet")}));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H57"), 72), QStringLiteral("R1 16 -1"));
    // The conditions, then the parameters (hibernate) once: nothing went
    // to the module while the picker was open.
    EXPECT_EQ(Written(), programStep(3, 12, 5, 17, 72) + programStep(3, 12, 0, 0, 73) + programStep(3, 12, 0, 0, 74)
                             + programStep(3, 12, 0, 0, 75) + programStep(3, 12, 1, 0, 0));
}

TEST_F(HCQEditor, ASearchHitShowsItsSectionAndHighlightsTheLine)
{
    struct Case {
        int hit;
        const char *tab;
        int filterNr;
        int line;
    };
    const Case cases[] = {{24, "tiActions", 9, 1}, {43, "tiActions", 13, 4}, {53, "tiActions", 16, 2},
                          {63, "tiActions", 18, 4}, {74, "tiPresets", 20, 3}, {64, "tiSettings", 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hit);
        TframeHCQ *f = open();
        ASSERT_NE(f, nullptr);
        // Each case starts from the settings tab, so a tab left by the case before can't pass for
        // a jump.
        f->tcMain->setCurrentWidget(f->tiSettings);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.hit;
        f = open();
        // The search result is global; without this reset the next plain open() could jump to the
        // old hit.
        frameSearchReturn = TMainSearch();
        EXPECT_EQ(f->tcMain->currentWidget()->objectName(), QString::fromLatin1(c.tab));
        EXPECT_EQ(f->FilterNr, c.filterNr);
        EXPECT_EQ(f->RetLine, c.line);
        if (c.filterNr) {
            EXPECT_EQ(trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR")), c.hit);
        }
    }
    // 53: cooling, sub-tab "-1°C".
    TframeHCQ *f = Editor<TframeHCQ>(QStringLiteral("TframeHCQ"));
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 53;
    f = open();
    EXPECT_EQ(f->tcActions->currentWidget(), f->tiCooling);
    EXPECT_EQ(f->tcCooling->tabText(f->tcCooling->currentIndex()), QStringLiteral("-1°C"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(HCQEditor, WithoutRowsInsertingSaysSoAndTheMenuCreatesThem)
{
    TframeHCQ *f = open(QStringLiteral("H0"));
    ASSERT_NE(f, nullptr);
    showStep(f, false, 1);
    f->imgInsertAction->click();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    // The answer is set before the menu is triggered because the question is asked during the
    // trigger. No leaves the table without rows for this member.
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->header.mCreateDataSet->trigger();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HCQ WHERE MEMBERID = 'H0'")).toInt(), 0);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->header.mCreateDataSet->trigger();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HCQ WHERE MEMBERID = 'H0'")).toInt(), 126);
    EXPECT_TRUE(Written().empty());
}
