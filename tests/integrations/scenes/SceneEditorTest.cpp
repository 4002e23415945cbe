// The scene editor on a project database with its bus on the fake bus: the
// groups it offers, the group fill, the test words of scenes, record,
// reset and dimming, the parameter bits sent a second apart, renaming a
// scene, and adding and erasing scene-action lines through the picker.
#include "integrations/scenes/SceneHarness.h"

#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/DMXWSliders.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "shell/uSplashScreen.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using namespace trv::test;

namespace {

class SceneEditor : public SceneHarness {
protected:
    QStringList Items(TframeSferen *f)
    {
        QStringList out;
        for (int i = 0; i < f->lvSFActions->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = f->lvSFActions->topLevelItem(i);
            out << it->data(0, Qt::UserRole).toString() + QLatin1Char(':') + it->data(0, Qt::UserRole + 2).toString() + QLatin1Char(' ')
                       + it->text(0) + QLatin1Char(' ') + it->text(1);
        }
        return out;
    }
    QTreeWidgetItem *Item(TframeSferen *f, const QString &member, int nr)
    {
        for (int i = 0; i < f->lvSFActions->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = f->lvSFActions->topLevelItem(i);
            if (it->data(0, Qt::UserRole).toString() == member && it->data(0, Qt::UserRole + 2).toInt() == nr)
                return it;
        }
        return nullptr;
    }
    void ClickItem(TframeSferen *f, const QString &member, int nr)
    {
        QTreeWidgetItem *it = Item(f, member, nr);
        ASSERT_NE(it, nullptr);
        f->lvSFActions->setCurrentItem(it);
        emit f->lvSFActions->itemClicked(it, 0);
    }
    QString Counter(int count, int used)
    {
        return QStringLiteral("Je kan %1 sfeeracties gebruiken voor deze groep. Op dit moment zijn er %2 in gebruik").arg(count).arg(used);
    }
    QStringList Captions(TframeSferen *f)
    {
        QStringList out;
        for (QPushButton *b : f->btnSfeer)
            out << b->text();
        return out;
    }
};

} // namespace

TEST_F(SceneEditor, FirstShowingOffersTheScenesGroupsAndShowsGroupFive)
{
    TframeSferen *f = nullptr;
    Open(QStringLiteral("Sferen"));
    f = Editor<TframeSferen>(QStringLiteral("TframeSferen"));
    ASSERT_NE(f, nullptr);
    // Opening sends nothing: X5, the first member of group 5, takes PARAM8
    // and waits on the to-synchronise list for its module to get it.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("X5"), QStringLiteral("PARAM8")).toInt(), -1);
    EXPECT_EQ(ToSyncInFile(), QStringList{"X5"});
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("Sferen"));
    QStringList groups;
    for (int i = 0; i < f->cbeGroups->count(); ++i)
        groups << f->cbeGroups->itemText(i);
    EXPECT_EQ(groups, (QStringList{"3", "5", "7"}));
    EXPECT_EQ(f->GroupShown(), 5);
    EXPECT_EQ(f->cbeGroups->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(f->loMain->isVisible());
    EXPECT_FALSE(f->rectNoSfeer->isVisible());
    // The DMX member's row: its slider button, no up or down buttons.
    EXPECT_NE(Button(f, QStringLiteral("btnDMX_X5")), nullptr);
    EXPECT_EQ(Button(f, QStringLiteral("btndU_X5")), nullptr);
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("lblMember_X5"))->text(), QStringLiteral("DMX podium"));
    // A DMX module has no scene-action lines.
    EXPECT_EQ(f->lvSFActions->topLevelItemCount(), 0);
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(0, 0));
    EXPECT_FALSE(f->btnInsert->isEnabled());
    // Group 5 got its twelve group-control members; the scenes show their names.
    EXPECT_EQ(PseudoMembers(5).size(), 12);
    EXPECT_EQ(Captions(f), (QStringList{"TV kijken", "Diner", "Bezoek", "Ontbijt", "Sfeer5", "Sfeer6", "Sfeer7", "Sfeer8"}));
    // The members stay filtered to the group's dimmers and DMX modules.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    EXPECT_TRUE(m->filtered());
    EXPECT_EQ(m->recordCount(), 1);
    EXPECT_EQ(trv::currentText(m, QStringLiteral("MEMBERID")), QStringLiteral("X5"));

    // Returning to the editor changes nothing and sends nothing.
    Open(QStringLiteral("Sferen"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("X5"), QStringLiteral("PARAM8")).toInt(), -1);
}

TEST_F(SceneEditor, GroupFillShowsMembersLinesAndCompletesTheGroupControls)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    const QStringList before = PseudoMembers(3);
    ASSERT_EQ(before.size(), 11);
    f->cbeGroups->setCurrentText(QStringLiteral("3"));
    // The first member, G14, takes PARAM8; showing the group sends nothing.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Param(QStringLiteral("G14"), 8), -1);
    EXPECT_TRUE(ToSyncInFile().contains(QStringLiteral("G14")));
    EXPECT_EQ(Param(QStringLiteral("G15"), 8), 0);
    EXPECT_TRUE(f->cbparameter3->isChecked());
    EXPECT_FALSE(f->cbparameter10->isChecked());
    // Up and down only from firmware 15 on; the RGBW member has its slider button only.
    struct TRow {
        const char *button;
        bool present, enabled;
    };
    for (const TRow &r : {TRow{"btnd_G14", true, true}, TRow{"btndU_G14", true, false}, TRow{"btndD_G14", true, false},
                          TRow{"btnd_G15", true, true}, TRow{"btndU_G15", true, true}, TRow{"btndD_G15", true, true},
                          TRow{"btnRGBW_R3", true, true}, TRow{"btndU_R3", false, false}, TRow{"btnd_R3", false, false}}) {
        SCOPED_TRACE(r.button);
        QPushButton *b = Button(f, QLatin1String(r.button));
        ASSERT_EQ(b != nullptr, r.present);
        if (b) {
            EXPECT_EQ(b->isEnabled(), r.enabled);
        }
    }
    EXPECT_EQ(Button(f, QStringLiteral("btndU_G14"))->property("iconName").toString(), QStringLiteral("DimUpNo"));
    EXPECT_EQ(Button(f, QStringLiteral("btndU_G15"))->property("iconName").toString(), QStringLiteral("DimUp"));
    EXPECT_EQ(Button(f, QStringLiteral("btnd_G14"))->toolTip(), QStringLiteral("Standaard dimknop"));
    EXPECT_EQ(Items(f), (QStringList{"G14:8 Relais terras (1.5)", "G14:9 Relais gevel (1.6)", "R3:8 Relais terras (1.5)",
                                     "R3:9 Relais gevel (1.6)"}));
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 4));
    EXPECT_TRUE(f->btnInsert->isEnabled());
    // Eleven group-control members completed to twelve, the present ones kept.
    const QStringList after = PseudoMembers(3);
    EXPECT_EQ(after.size(), 12);
    for (const QString &id : before)
        EXPECT_TRUE(after.contains(id)) << id.toStdString();
    EXPECT_EQ(Captions(f), (QStringList{"TV kijken", "Diner thuis", "Bezoek", "Ontbijt", "Sfeer5", "Sfeer6", "Sfeer7", "Sfeer8"}));
    // Shown again, the group sends nothing: its first member has PARAM8
    // already; twelve group-control members are left alone.
    ShowGroup(f, 5);
    f->cbeGroups->setCurrentText(QStringLiteral("3"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(PseudoMembers(3), after);
    // The lines stay filtered to 8 and 9.
    EXPECT_EQ(DataModuleKVS->cdsGlw1K->filter(), QStringLiteral("ActionNr >= '8' and ActionNr <= '9'"));
}

TEST_F(SceneEditor, AnRGBWOnlyGroupGetsItsGroupControlsAndSceneNames)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(PseudoMembers(7).isEmpty());
    f->cbeGroups->setCurrentText(QStringLiteral("7"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(PseudoMembers(7).size(), 12);
    EXPECT_EQ(Captions(f), (QStringList{"TV kijken", "Diner", "Bezoek", "Ontbijt", "Sfeer5", "Sfeer6", "Sfeer7", "Sfeer8"}));
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(2, 0));
    // Renaming works there like anywhere: the pseudo-member is there.
    f->imgChange[0]->click();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_TRUE(f->rectChangeSfText->isVisible());
}

TEST_F(SceneEditor, GroupTypedOutsideZeroToFifteenIsIgnored)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    for (const char *typed : {"16", "-1", "x", ""}) {
        SCOPED_TRACE(typed);
        f->cbeGroups->setEditText(QLatin1String(typed));
        EXPECT_EQ(f->GroupShown(), 3);
        EXPECT_TRUE(Written().empty());
        emit f->cbeGroups->lineEdit()->editingFinished();
        EXPECT_EQ(f->cbeGroups->currentText(), QStringLiteral("3"));
    }
    EXPECT_NE(Button(f, QStringLiteral("btnd_G14")), nullptr);
}

TEST_F(SceneEditor, SceneRecordResetAndGroupDimWords)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        f->btnSfeer[size_t(k - 1)]->click();
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(220 + k), 0x83}}));
    }
    // A scene opens the where-used search of its group-control member.
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("S228"));
    f->btnGroupReset->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{219, 0x83}}));
    struct TGroupDim {
        QPushButton *button;
        std::uint8_t request;
    };
    for (const TGroupDim &d : {TGroupDim{f->btnDimGrpUp, 62}, TGroupDim{f->btnDimGrpDn, 63}}) {
        SCOPED_TRACE(d.request);
        emit d.button->pressed();
        EXPECT_EQ(Written(), (std::vector<TWord>{{d.request, 0xE0}, {255, 0xD3}}));
        emit d.button->released();
        EXPECT_EQ(Written(), (std::vector<TWord>{{220, 0x83}}));
    }
}

TEST_F(SceneEditor, RecordHintCollapsesAfterTenSecondsOrAtAScene)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    f->btnSfeerRec->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{229, 0x83}}));
    // Group 3 has no member at 229 until the fill completes it: it has one now.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERID FROM MEMBERS WHERE \"GROUP\" = 3 AND ADDRESS = 229")).toString(),
              frameSearchReturn.FindMemberID);
    EXPECT_EQ(f->loTestInfo->height(), 50);
    Advance(9999);
    EXPECT_EQ(f->loTestInfo->maximumHeight(), 50);
    Advance(1);
    EXPECT_EQ(f->loTestInfo->maximumHeight(), 0);
    EXPECT_TRUE(Written().empty()) << "the hint sends nothing";
    // A scene within the ten seconds ends it at once.
    f->btnSfeerRec->click();
    Written();
    f->btnSfeer[2]->click();
    EXPECT_EQ(f->loTestInfo->maximumHeight(), 0);
    EXPECT_FALSE(f->tiTimerRecord->isActive());
}

TEST_F(SceneEditor, MemberButtonsDimTheirMemberAndOpenItsSearch)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    struct TCase {
        const char *button;
        std::vector<TWord> press;
        const char *member;
    };
    const std::vector<TCase> cases{
        {"btnd_G14", {{10, 0x83}}, "G14"},
        {"btnd_G15", {{11, 0x83}}, "G15"},
        {"btndU_G15", {{62, 0xE0}, {11, 0xD3}}, "G15"},
        {"btndD_G15", {{63, 0xE0}, {11, 0xD3}}, "G15"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton *b = Button(f, QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        emit b->pressed();
        EXPECT_EQ(Written(), c.press);
        EXPECT_EQ(frameSearchReturn.FindMemberID, QLatin1String(c.member));
        EXPECT_EQ(f->ClickBut, b);
        emit b->released();
        EXPECT_EQ(Written(), (std::vector<TWord>{{220, 0x83}}));
    }
    // The RGBW member's button opens the slider form on that member, which asks it for its values.
    Button(f, QStringLiteral("btnRGBW_R3"))->click();
    TDMXWSliders *form = TDMXWSliders::Instance();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Written(), (std::vector<TWord>{{3, 0xE0}, {12, 0xD3}}));
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("R3"));
    form->close();
    delete form;
}

TEST_F(SceneEditor, AMemberDeletedWhileShownSendsNothing)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    Db().exec(QStringLiteral("DELETE FROM GLW1K WHERE MEMBERID = 'G15'"));
    Db().exec(QStringLiteral("DELETE FROM MEMBERS WHERE MEMBERID = 'G15'"));
    TOpenDataSets::MembersOpen();
    TOpenDataSets::GLW1KOpen();
    LogCapture log;
    QPushButton *b = Button(f, QStringLiteral("btndU_G15"));
    ASSERT_NE(b, nullptr);
    emit b->pressed();
    emit b->released();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("member G15 is no longer in the project")));
    // The next fill shows the group without it.
    ShowGroup(f, 5);
    ShowGroup(f, 3);
    EXPECT_EQ(Button(f, QStringLiteral("btnd_G15")), nullptr);
    EXPECT_NE(Button(f, QStringLiteral("btnd_G14")), nullptr);
}

TEST_F(SceneEditor, RenamingASceneChecksTheNameAndStoresIt)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    f->imgChange[1]->click();
    EXPECT_TRUE(f->rectChangeSfText->isVisible());
    EXPECT_FALSE(f->loMain->isVisible());
    EXPECT_EQ(f->SelSf, QStringLiteral("Sfeer2"));
    EXPECT_EQ(f->lblpanChangeSfText->text(), QStringLiteral("Omschrijving voor Sfeer2"));
    EXPECT_EQ(f->edpanChangeSfText->text(), QStringLiteral("Diner thuis"));
    EXPECT_TRUE(f->btnpanChangeSfText->isEnabled());
    struct TName {
        const char *text;
        bool allowed;
    };
    for (const TName &n : {TName{"Diner!", false}, TName{"", false}, TName{"Diner \xC3\xA9t\xC3\xA9", false}, TName{"Diner; 2", false},
                           TName{"Diner & wijn (2) +", true}, TName{"a@b_c-d.e/f:g", true}}) {
        SCOPED_TRACE(n.text);
        f->edpanChangeSfText->setText(QString::fromUtf8(n.text));
        EXPECT_EQ(f->btnpanChangeSfText->isEnabled(), n.allowed);
        EXPECT_EQ(f->lblStringWarning->isVisible(), !n.allowed);
        EXPECT_EQ(f->rectWarning->styleSheet().contains(QStringLiteral("#DC143C")), !n.allowed);
    }
    // A refused name is not stored, also not by Enter.
    f->edpanChangeSfText->setText(QStringLiteral("Diner!"));
    emit f->edpanChangeSfText->returnPressed();
    EXPECT_EQ(Column(QStringLiteral("S222"), QStringLiteral("NAME")).toString(), QStringLiteral("Diner thuis"));
    EXPECT_TRUE(f->rectChangeSfText->isVisible());
    f->edpanChangeSfText->setText(QStringLiteral("Diner & wijn"));
    f->btnpanChangeSfText->click();
    EXPECT_EQ(Column(QStringLiteral("S222"), QStringLiteral("NAME")).toString(), QStringLiteral("Diner & wijn"));
    EXPECT_EQ(f->btnSfeer[1]->text(), QStringLiteral("Diner & wijn"));
    EXPECT_FALSE(f->rectChangeSfText->isVisible());
    EXPECT_TRUE(f->loMain->isVisible());
    EXPECT_TRUE(Written().empty());
    // A scene whose group-control member is gone cannot be renamed.
    Db().exec(QStringLiteral("DELETE FROM MEMBERS WHERE MEMBERID = 'S223'"));
    TOpenDataSets::MembersOpen();
    f->imgChange[2]->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Je dataset kent geen gegevens voor sferen in deze groep")});
    EXPECT_FALSE(f->rectChangeSfText->isVisible());
}

TEST_F(SceneEditor, GroupDescriptionIsStoredAsTyped)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    const QString five = Db().scalar(QStringLiteral("SELECT SFEERGROEP5 FROM PROJS")).toString();
    f->SfeerName->setFocus();
    f->SfeerName->selectAll();
    QTest::keyClicks(f->SfeerName, QStringLiteral("Leefruimte"));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SFEERGROEP3 FROM PROJS")).toString(), QStringLiteral("Leefruimte"));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SFEERGROEP5 FROM PROJS")).toString(), five);
    ShowGroup(f, 5);
    EXPECT_EQ(f->SfeerName->text(), five);
    ShowGroup(f, 3);
    EXPECT_EQ(f->SfeerName->text(), QStringLiteral("Leefruimte"));
    EXPECT_EQ(f->SfeerName->maxLength(), 20);
}

TEST_F(SceneEditor, ParameterBoxesReachTheirMembersASecondApart)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    ASSERT_TRUE(f->cbparameter3->isChecked());
    NoteWrites(QStringLiteral("MEMBERS"));
    // "Sfeer enkel aan" off: every scene module of the group, the RGBW member
    // too, stored in one commit.
    f->cbparameter3->setChecked(false);
    EXPECT_EQ(Param(QStringLiteral("G14"), 3), 0);
    EXPECT_EQ(Param(QStringLiteral("G15"), 3), 0);
    EXPECT_EQ(Column(QStringLiteral("R3"), QStringLiteral("PARAM3")).toInt(), 0);
    EXPECT_EQ(WritingTransactions(QStringLiteral("MEMBERS")), 1);
    EXPECT_EQ(Written(), Params(3, 10, 32 + 128));
    EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(TSplashScreen::Visible());
    EXPECT_EQ(TSplashScreen::Text(), QStringLiteral("Gegevens worden naar de modules gestuurd"));
    Advance(999);
    EXPECT_TRUE(Written().empty());
    Advance(1);
    EXPECT_EQ(Written(), Params(3, 11, 0));
    Advance(1000);
    EXPECT_EQ(Written(), Params(3, 12, 32));
    EXPECT_FALSE(f->isEnabled());
    Advance(1000);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(TSplashScreen::Visible());
    EXPECT_TRUE(Written().empty());

    // "Kort drukken = aan/uit": the dimmers only, never the RGBW member.
    f->cbparameter10->setChecked(true);
    EXPECT_EQ(Written(), Params(3, 10, 32 + 128, 2));
    Advance(1000);
    EXPECT_EQ(Written(), Params(3, 11, 0, 2));
    Advance(1000);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Param(QStringLiteral("G14"), 10), -1);
    EXPECT_EQ(Param(QStringLiteral("G15"), 10), -1);
    EXPECT_EQ(Param(QStringLiteral("R3"), 10), 0);
}

// A parameter box whose members the database does not all take: nothing
// of it is stored, the installer reads so in words to act on (not the
// database's), and every box shows what the database holds, as it does when
// the group is shown again.
TEST_F(SceneEditor, ARefusedParameterBoxShowsWhatIsStored)
{
    PromptScope prompts;
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    NoteWrites(QStringLiteral("MEMBERS"));
    const auto stored = [&] {
        QStringList out;
        for (const char *m : {"G14", "G15", "R3"})
            for (int nr : {3, 10})
                out << QStringLiteral("%1 PARAM%2 %3").arg(QLatin1String(m)).arg(nr).arg(Param(QLatin1String(m), nr));
        return out;
    };
    const auto shown = [&] {
        Advance(3000); // the parameter series, when one runs
        const bool p3 = f->cbparameter3->isChecked(), p10 = f->cbparameter10->isChecked();
        ShowGroup(f, 5);
        ShowGroup(f, 3);
        EXPECT_EQ(f->cbparameter3->isChecked(), p3);
        EXPECT_EQ(f->cbparameter10->isChecked(), p10);
    };
    const TStoreCase cases[] = {
        {"Sfeer enkel aan", "TframeSferen.cbparameter3Change", 1, [&] { f->cbparameter3->click(); },
         [&] { EXPECT_EQ(Param(QStringLiteral("G15"), 3), 0); }},
        {"Kort drukken = aan/uit", "TframeSferen.cbparameter10Change", 1, [&] { f->cbparameter10->click(); },
         [&] { EXPECT_EQ(Param(QStringLiteral("G15"), 10), -1); }},
    };
    for (const TStoreCase &c : cases)
        RefusedThenTaken(c, stored, shown, [&] { return static_cast<QWidget *>(f); },
                         [&] {
                             f = OpenScenes();
                             ShowGroup(f, 3);
                         });
    const QString told = QStringLiteral("De wijziging (Members) werd niet bewaard: de database weigerde ze, er werd niets van "
                                        "bewaard of naar de modules gestuurd.\rKijk de ingevulde waarden na en doe het "
                                        "opnieuw. De melding van de database staat in het foutenlog.");
    EXPECT_EQ(prompts->shown, QStringList(std::size(cases), told));
}

TEST_F(SceneEditor, ALinkThatDropsEndsTheParameterSeries)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    LogCapture log;
    f->cbparameter3->setChecked(false);
    EXPECT_EQ(Written(), Params(3, 10, 32 + 128));
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    Advance(1000);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(TSplashScreen::Visible());
    int reports = 0;
    for (const QString &l : log.errorLines)
        reports += l.contains(QStringLiteral("TframeSferen.cbparameter3Change")) ? 1 : 0;
    EXPECT_EQ(reports, 1);
    // Every member holds the setting all the same; the installer hears
    // that the modules did not all get it.
    for (const char *m : {"G14", "G15", "R3"})
        EXPECT_EQ(Param(QLatin1String(m), 3), 0) << m;
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na ")))
        << prompts->shown[0].toStdString();
    Advance(5000);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(SceneEditor, AddingALineProgramsItIntoItsOwnMember)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->GotoRetVal22);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 4);
    EXPECT_TRUE(f->DoRefill);
    // G14's lines are in use: G15's line 8 is the first free one, preset as
    // Set with the choice; nothing is stored before it.
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G15"), 8), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
    // The picker leaves another member current than the line's.
    ASSERT_TRUE(pick.Choose(QStringLiteral("U")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G15"), 8), QStringLiteral("U 48 -1"));
    // G15 (3.11) gets its line and its parameters with PARAM6; G14 keeps its own.
    EXPECT_EQ(Written(), programStep(3, 11, 6, 1 + 48, 8) + Params(3, 11, 32));
    EXPECT_EQ(Param(QStringLiteral("G15"), 6), -1);
    EXPECT_EQ(Param(QStringLiteral("T"), 6), 0);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(waitFor([] { return TSplashScreen::Visible(); }, 3000));
    Advance(999);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(Written().empty());
    Advance(1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(TSplashScreen::Visible());
    // Then the group is filled again; its first member is unchanged: nothing sent.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 5));
    EXPECT_TRUE(f->btnInsert->isEnabled());

    // The last free line: then every line is in use.
    f->btnInsert->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("T")));
    EXPECT_EQ(Written(), programStep(3, 11, 5, 1 + 48, 9) + Params(3, 11, 32));
    Advance(1000);
    Written();
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 6));
    EXPECT_FALSE(f->btnInsert->isEnabled());
}

TEST_F(SceneEditor, APickLeftWithoutAChoiceProgramsNothing)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G15"), 8), QStringLiteral(" 0 0")) << "stored before a choice";
    pick.Close();
    EXPECT_FALSE(f->DoRefill);
    // The line is empty again; the refill sends nothing.
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G15"), 8), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Param(QStringLiteral("G15"), 6), 0);
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 4));
}

TEST_F(SceneEditor, ErasingLinesKeepsPARAM6WhileALineIsInUse)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    EXPECT_FALSE(f->btnEraseLine->isEnabled()) << "nothing chosen yet";
    ClickItem(f, QStringLiteral("G14"), 8);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("T"));
    f->btnEraseLine->click();
    // Line 8 emptied in the module; line 9 is in use, PARAM6 stays; the
    // fill after it sends nothing.
    EXPECT_EQ(Written(), programStep(3, 10, 0, 0, 8));
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G14"), 8), QStringLiteral(" 0 0"));
    EXPECT_EQ(Param(QStringLiteral("G14"), 6), -1);
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 3));
    // The last line of G14: PARAM6 off and sent.
    ClickItem(f, QStringLiteral("G14"), 9);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("U"));
    f->btnEraseLine->click();
    EXPECT_EQ(Written(), programStep(3, 10, 0, 0, 9) + Params(3, 10, 4 + 128));
    EXPECT_EQ(Param(QStringLiteral("G14"), 6), 0);
    EXPECT_EQ(f->lblSFActionCount->text(), Counter(6, 2));
}

TEST_F(SceneEditor, ErasingAnRGBWLineClearsItInTheRGBWTable)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    ClickItem(f, QStringLiteral("R3"), 9);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("U"));
    f->btnEraseLine->click();
    // The RGBW writer programs the empty line 9 of R3 (3.12); line 8 stays in use.
    EXPECT_EQ(Written(), programStep(3, 12, 0, 0, 9));
    EXPECT_EQ(StoredLine(QStringLiteral("RGBW"), QStringLiteral("R3"), 9), QStringLiteral(" 0 0"));
    EXPECT_EQ(StoredLine(QStringLiteral("RGBW"), QStringLiteral("R3"), 8), QStringLiteral("T 48 -1"));
    EXPECT_EQ(Param(QStringLiteral("R3"), 6), -1);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM GLW1K WHERE MEMBERID = 'R3'")).toInt(), 0);
    EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G14"), 9), QStringLiteral("U 48 -1"));
}

TEST_F(SceneEditor, HelpOpensTheVideoAndTheDataSheet)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    QList<QUrl> opened;
    THelpFiles::Opener = [&opened](const QUrl &u) {
        opened << u;
        return true;
    };
    f->Image1->click();
    f->imgDataSheet->click();
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), THelpFiles::VideoShortLink + TframeSferen::kHelpVideo);
    EXPECT_TRUE(opened[1].toString().endsWith(QStringLiteral("DS_BaseDim.pdf")));
}

TEST_F(SceneEditor, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    f->btnSfeerRec->click();
    SaveScreenshot(main.get(), dir, "scenes-group3");
    f->imgChange[1]->click();
    f->edpanChangeSfText->setText(QStringLiteral("Diner!"));
    SaveScreenshot(main.get(), dir, "scenes-rename");
}

namespace {

class SceneEditorWithoutScenes : public SceneHarness {
protected:
    std::vector<TMemberRow> Members() const override { return {{"T", 1, 5, 1, "SWC_4", "Relais terras"}}; }
    std::vector<TLineRow> Lines() const override { return {}; }
};

} // namespace

TEST_F(SceneEditorWithoutScenes, ShowsTheNoticeOnly)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rectNoSfeer->isVisible());
    EXPECT_EQ(f->rectNoSfeer->text(), QStringLiteral("In dit project zitten geen modules die met een sfeer kunnen bediend worden.  "
                                                     "Hiervoor heb je dimmers of DMX modules nodig."));
    EXPECT_FALSE(f->loMain->isVisible());
    EXPECT_EQ(f->cbeGroups->count(), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(), 1);
}

// With the link closed, every edit that the editor sends through its series
// keeps its rows and lists each member it was for to synchronise, once
// however often it is edited.
TEST_F(SceneEditor, WithTheLinkClosedEveryEditListsItsMembersOnce)
{
    TframeSferen *f = OpenScenes();
    ASSERT_NE(f, nullptr);
    ShowGroup(f, 3);
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }, 3000));
    const auto listed = [this](const char *member) {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = ?"), {QLatin1String(member)}).toInt();
    };
    struct Case {
        const char *name;
        std::function<void()> edit;
        std::vector<const char *> members; // each listed once afterwards
        std::function<void()> rows;
    };
    const std::vector<Case> cases = {
        {"Sfeer enkel aan", [f] { f->cbparameter3->setChecked(false); }, {"G14", "G15", "R3"},
         [this] {
             for (const char *m : {"G14", "G15", "R3"})
                 EXPECT_EQ(Param(QLatin1String(m), 3), 0) << m;
         }},
        {"Kort drukken = aan/uit", [f] { f->cbparameter10->setChecked(true); }, {"G14", "G15"},
         [this] {
             for (const char *m : {"G14", "G15"})
                 EXPECT_EQ(Param(QLatin1String(m), 10), -1) << m;
         }},
        {"a line after a pick",
         [this, f] {
             f->btnInsert->click();
             ASSERT_TRUE(pick.Choose(QStringLiteral("U")));
         },
         {"G15"},
         [this] {
             EXPECT_EQ(StoredLine(QStringLiteral("GLW1K"), QStringLiteral("G15"), 8), QStringLiteral("U 48 -1"));
             EXPECT_EQ(Param(QStringLiteral("G15"), 6), -1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        c.edit();
        Advance(5000);
        EXPECT_TRUE(f->isEnabled());
        // Said as it is: nothing went out, the members wait on the list.
        EXPECT_EQ(prompts->shown, QStringList{TframeSferen::SeriesNotStartedText()});
        for (const char *m : c.members)
            EXPECT_TRUE(waitFor([&] { return listed(m) == 1; }, 3000)) << m << " listed " << listed(m) << " times";
        c.rows();
    }
    EXPECT_TRUE(bus.receivedPairs().empty());
    EXPECT_EQ(listed("T"), 0);
}
