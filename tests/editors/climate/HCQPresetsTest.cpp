// The heating and cooling sensor's Presets tab on a project database with
// its bus on the fake bus: the presence mask word for word (add, remove,
// all eight), the setpoint and mode lines, the resend notice on the
// manual clock, recalling, hibernate with its conditions, and a member
// whose preset lines are missing.
#include "ClimateHarness.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/ClimateSteps.h"
#include "editors/climate/frHCQ.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"

#include "platform/core/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace trv::test;

namespace {

class HCQPresets : public ClimateHarness {
protected:
    TframeHCQ *open(const QString &member = QStringLiteral("H56")) { return OpenHCQPresets(member); }
    // Rewrites a member's line in the database and reloads the table.
    void setLine(const QString &member, int nr, const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE HCQ SET %1 WHERE MEMBERID = '%2' AND ACTIONNR = %3").arg(assignments, member).arg(nr));
        TOpenDataSets::Open(QStringLiteral("HCQ"));
    }
    void setMember(const QString &member, const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE MEMBERS SET %1 WHERE MEMBERID = '%2'").arg(assignments, member));
        DataModuleKVS->cdsMembers->refresh();
    }
    static std::vector<int> heights(TframeHCQ *f)
    {
        std::vector<int> h;
        for (int preset = 1; preset <= 8; ++preset)
            h.push_back(f->PresetHeight(preset));
        return h;
    }
};

} // namespace

TEST_F(HCQPresets, AddingAndRemovingPresetsWritesTheMaskAtLineFour)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    // A fresh member: presets 1 and 2 only.
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("2/8 actief"));
    EXPECT_EQ(heights(f), (std::vector<int>{40, 40, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(f->rectPreset[2]->isVisibleTo(f));
    EXPECT_TRUE(f->loNewPreset->isVisibleTo(f));

    // Add: preset 3 heats (its mode line 13) and the mask is 7.
    f->Image6->click();
    EXPECT_EQ(Written(), programStep(3, 11, 1, 0, 13) + programStep(3, 11, 7, 0, 4));
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H56"), 4), QStringLiteral("7 0"));
    EXPECT_EQ(f->PresetHeight(3), 40);
    EXPECT_TRUE(f->rectPreset[2]->isVisibleTo(f));
    EXPECT_TRUE(f->cbHeatingActive[2]->isChecked());
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("3/8 actief"));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO3")).toInt(), -1);
    EXPECT_EQ(f->FilterNr, 20);

    // Up to all eight: no add bar, 255.
    for (int i = 4; i <= 8; ++i)
        f->Image6->click();
    Written();
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H56"), 4), QStringLiteral("255 0"));
    EXPECT_FALSE(f->loNewPreset->isVisibleTo(f));
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("8/8 actief"));
    EXPECT_EQ(f->imgDelPreset[0], nullptr); // presets 1 and 2 stay
    EXPECT_EQ(f->imgDelPreset[1], nullptr);

    // Removing preset 5 of a mask of 31 writes 15; the fill mirrors it.
    setLine(QStringLiteral("H56"), 4, QStringLiteral("DATAAD = 31"));
    setMember(QStringLiteral("H56"), QStringLiteral("MODINFO5 = -1"));
    f = open();
    EXPECT_EQ(heights(f), (std::vector<int>{40, 40, 40, 40, 40, 0, 0, 0}));
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("5/8 actief"));
    f->imgDelPreset[4]->click();
    EXPECT_EQ(Written(), programStep(3, 11, 15, 0, 4));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO5")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO4")).toInt(), -1);
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("4/8 actief"));
    // The next add takes the first gap; its mode line already heats.
    f->Image6->click();
    EXPECT_EQ(Written(), programStep(3, 11, 31, 0, 4));
    EXPECT_EQ(f->PresetHeight(5), 40);
}

// Presets 1 and 2 have no remove image: their other columns stand where
// those of the rows with one do.
TEST_F(HCQPresets, TheRowsColumnsLineUpWithAndWithoutARemoveImage)
{
    setLine(QStringLiteral("H56"), 4, QStringLiteral("DATAAD = 31"));
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lblNOfComforts->text(), QStringLiteral("5/8 actief"));
    ASSERT_NE(f->imgDelPreset[2], nullptr);
    QApplication::processEvents();
    const auto x = [f](QWidget *w) { return w->mapTo(f, QPoint()).x(); };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(x(f->imgRename[i]), x(f->imgRename[2])) << "preset " << i + 1;
        EXPECT_EQ(x(f->imgbtnStartPreset[i]), x(f->imgbtnStartPreset[2])) << "preset " << i + 1;
        EXPECT_EQ(x(f->lblSetpunt[i]), x(f->lblSetpunt[2])) << "preset " << i + 1;
    }
}

TEST_F(HCQPresets, ASetpointWritesBothSetpointsAndTheLocalesText)
{
    setMember(QStringLiteral("H55"), QStringLiteral("MODINFO14 = 6"));
    TframeHCQ *f = open(QStringLiteral("H55"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblSetpunt[0]->text(), QStringLiteral("Verwarmen: 05.0 - Koelen: 08.0"));
    f->tbPreset[0]->setValue(43);
    // The setpoint line, then the mode line: a preset that neither heated
    // nor cooled heats.
    EXPECT_EQ(Written(), programStep(3, 10, 43, 49, 8) + programStep(3, 10, 1, 0, 9));
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H55"), 8), QStringLiteral("DATAW 0 -1"));
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H55"), 8), QStringLiteral("43 49"));
    EXPECT_EQ(f->lblSetpunt[0]->text(), QStringLiteral("Verwarmen: 21.5 - Koelen: 24.5"));
    EXPECT_TRUE(f->cbHeatingActive[0]->isChecked());
    // Heating already on: the setpoint line alone.
    f->tbPreset[0]->setValue(44);
    EXPECT_EQ(Written(), programStep(3, 10, 44, 50, 8));

    QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
    f = open(QStringLiteral("H55"));
    EXPECT_EQ(f->lblSetpunt[0]->text(), QStringLiteral("Verwarmen: 22,0 - Koelen: 25,0"));
    f->tbPreset[1]->setValue(43);
    EXPECT_EQ(f->lblSetpunt[1]->text(), QStringLiteral("Verwarmen: 21,5 - Koelen: 24,5"));
    EXPECT_EQ(Written(), programStep(3, 10, 43, 49, 10) + programStep(3, 10, 1, 0, 11));
}

TEST_F(HCQPresets, TheModeBoxesWriteTheModeLineAndNeverBothOff)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->cbCoolingActive[1]->click();
    EXPECT_EQ(Written(), programStep(3, 11, 2, 0, 11));
    f->cbHeatingActive[1]->click();
    EXPECT_EQ(Written(), programStep(3, 11, 3, 0, 11));
    f->cbHeatingActive[1]->click();
    EXPECT_EQ(Written(), programStep(3, 11, 2, 0, 11));
    // The last box cannot go off: the message, the box back, nothing sent.
    f->cbCoolingActive[1]->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Verwarmen EN koelen samen uitzetten kan niet.")));
    EXPECT_TRUE(f->cbCoolingActive[1]->isChecked());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredData(QStringLiteral("HCQ"), QStringLiteral("H56"), 11), QStringLiteral("2 0"));
}

TEST_F(HCQPresets, ThePresetInForceIsResentAfterFiveTicksOrAtOk)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->CurrentPreset = 2;
    f->tbPreset[1]->setValue(44);
    Written();
    ASSERT_TRUE(f->rectAutoStart->isVisible());
    f->tcMain->setCurrentWidget(f->tiSettings);
    Advance(4000);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(f->rectAutoStart->pbAutoStart->value(), 1);
    Advance(1000);
    EXPECT_EQ(Written(), dataSelect(12, 3, 11));
    EXPECT_FALSE(f->rectAutoStart->isVisible());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);

    // "OK" sends at once; another preset's change shows no notice.
    f->CurrentPreset = 1;
    f->tbPreset[0]->setValue(40);
    Written();
    f->rectAutoStart->btnrectAutoStartOk->click();
    EXPECT_EQ(Written(), dataSelect(11, 3, 11));
    f->tbPreset[1]->setValue(45);
    EXPECT_FALSE(f->rectAutoStart->isVisible());
}

TEST_F(HCQPresets, RecallSendsThePresetsDataSelect)
{
    setLine(QStringLiteral("H56"), 4, QStringLiteral("DATAAD = 255"));
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        int preset, code;
    } cases[] = {{1, 11}, {4, 14}, {5, 5}, {8, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preset);
        f->imgbtnStartPreset[size_t(c.preset - 1)]->click();
        EXPECT_EQ(Written(), dataSelect(c.code, 3, 11));
    }
}

TEST_F(HCQPresets, HibernateMakesPresetEightTheHibernatePresetWithItsConditions)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->imgStartHibernate->click();
    // Preset 8 heats, the parameters carry hibernate, the mask holds 128.
    EXPECT_EQ(Written(), programStep(3, 11, 1, 0, 23) + programStep(3, 11, 1, 0, 0) + programStep(3, 11, 131, 0, 4));
    EXPECT_EQ(f->PresetHeight(8), 134);
    EXPECT_TRUE(f->rectConditions->isVisibleTo(f));
    EXPECT_TRUE(f->cbParameter1->isChecked());
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO8")).toInt(), -1);
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("3/8 actief"));

    // Hibernate off keeps preset 8 as an ordinary preset.
    f->cbParameter1->click();
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 0));
    EXPECT_EQ(f->PresetHeight(8), 40);
    EXPECT_FALSE(f->rectConditions->isVisibleTo(f));
    f->cbParameter1->click();
    Written();

    // Removing preset 8 ends hibernate and takes 128 out of the mask.
    f->imgDelPreset[7]->click();
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 0) + programStep(3, 11, 3, 0, 4));
    EXPECT_EQ(f->PresetHeight(8), 0);
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO8")).toInt(), 0);
}

TEST_F(HCQPresets, TheFirstConditionSwitchesHibernateOnAndTheLastOneOff)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    f->imgStartHibernate->click();
    ASSERT_TRUE(f->rectConditions->isVisibleTo(f));
    // The member row says hibernate is off, the screen still shows the
    // conditions: the first condition switches it on once it is chosen.
    setMember(QStringLiteral("H56"), QStringLiteral("PARAM1 = 0"));
    Written();
    f->imgInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM1")).toInt(), 0);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    // R1 is 1.5: Set is (5, 1 + 48); the conditions, then the
    // parameters with hibernate on.
    EXPECT_EQ(Written(), programStep(3, 11, 5, 49, 72) + programStep(3, 11, 0, 0, 73) + programStep(3, 11, 0, 0, 74)
                             + programStep(3, 11, 0, 0, 75) + programStep(3, 11, 1, 0, 0));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM1")).toInt(), -1);
    EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 72), QStringLiteral("R1 48 -1"));
    EXPECT_TRUE(f->rectConditions->isVisibleTo(f));
    EXPECT_EQ(f->PresetHeight(8), 134);

    // Deleting line 1 while line 2 holds a condition keeps hibernate.
    setLine(QStringLiteral("H56"), 73, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    f = open();
    f->Line(1).imgDelete->click();
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 72));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM1")).toInt(), -1);
    // Deleting the last one ends it: the line cleared, then the parameters.
    f->Line(2).imgDelete->click();
    EXPECT_EQ(Written(), programStep(3, 11, 0, 0, 73) + programStep(3, 11, 0, 0, 0));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_FALSE(f->rectConditions->isVisibleTo(f));
}

// Filling the tab mirrors the mask in the member's MODINFO3..8 with one
// write of the row. When the database refuses its commit nothing of it is
// stored, the member shows what the database holds and it is logged; the
// tab shows the mask either way.
TEST_F(HCQPresets, TheMaskIsMirroredInOneCommitOrNotAtAll)
{
    NoteWrites(QStringLiteral("MEMBERS"));
    setLine(QStringLiteral("H56"), 4, QStringLiteral("DATAAD = 31"));
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        const int transactions = WritingTransactions(QStringLiteral("MEMBERS"));
        if (refuse)
            RefuseWrites(true);
        LogCapture log;
        TframeHCQ *f = open();
        ASSERT_NE(f, nullptr);
        if (refuse)
            RefuseWrites(false);
        EXPECT_EQ(heights(f), (std::vector<int>{40, 40, 40, 40, 40, 0, 0, 0}));
        EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("5/8 actief"));
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        EXPECT_EQ(trv::currentText(m, QStringLiteral("MEMBERID")), QStringLiteral("H56"));
        for (int preset = 3; preset <= 8; ++preset) {
            const QString field = QStringLiteral("MODINFO%1").arg(preset);
            const int mirror = refuse || preset > 5 ? 0 : -1;
            EXPECT_EQ(Column(QStringLiteral("H56"), field).toInt(), mirror) << preset;
            EXPECT_EQ(trv::currentInt(m, field), mirror) << preset;
        }
        EXPECT_EQ(WritingTransactions(QStringLiteral("MEMBERS")) - transactions, refuse ? 0 : 1);
        EXPECT_EQ(log.contains(QStringLiteral("TframeHCQ.FillPresets")), refuse);
    }
}

TEST_F(HCQPresets, WithoutItsPresetLinesTheTabIsDisabledAndWritesNothing)
{
    TframeHCQ *f = open(QStringLiteral("H0"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->rectPresets->isEnabled());
    EXPECT_FALSE(f->loNewPreset->isEnabled());
    EXPECT_EQ(f->lblNOfComforts->text(), QStringLiteral("2/8 actief"));
    EXPECT_EQ(f->tbPreset[0]->value(), 10);
    // Called anyway: nothing is written, no row is made.
    f->Image6Click();
    f->ChangeSetpoint(1, 43);
    f->imgStartHibernateClick();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HCQ WHERE MEMBERID = 'H0'")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("H0"), QStringLiteral("MODINFO3")).toInt(), 0);
}

TEST_F(HCQPresets, NamesShowOnThePresetsAndTheStartUpList)
{
    setMember(QStringLiteral("H56"), QStringLiteral("STRVAL3 = 'Werk'"));
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblPreset[2]->text(), QStringLiteral("Werk"));
    EXPECT_EQ(f->lblPreset[4]->text(), QStringLiteral("Lente"));
    f->imgRename[1]->click();
    ASSERT_TRUE(f->rectChangePresetName->isVisible());
    f->rectChangePresetName->edPresetName->setText(QStringLiteral("Overdag"));
    f->rectChangePresetName->btnSavePresetname->click();
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("STRVAL2")).toString(), QStringLiteral("Overdag"));
    EXPECT_EQ(f->lblPreset[1]->text(), QStringLiteral("Overdag"));
    f->tcMain->setCurrentWidget(f->tiSettings);
    EXPECT_EQ(f->cbStartupComf->itemText(1), QStringLiteral("2. Overdag"));
    // Names stay in the project.
    EXPECT_TRUE(Written().empty());
}
