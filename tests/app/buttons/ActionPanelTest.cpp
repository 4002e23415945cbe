// The four action lines of a page button in the running program: the live
// test word for word at the fake bus, the picker's hand-over, deleting a
// line, the function list and the flank panel, and the button's file.
#include "app/MTActionPanel.h"
#include "app/buttons/DesignerFixture.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/PickerDriver.h"

#include <QImage>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace trv::test;

namespace {

// Drives the action lines of a page button through the real designer form and compares three
// results: the words at the fake bus, the rows in MTACT and the state of the widgets. A test
// enters the designer, writes a line straight into the database with SetLine, acts on the form or
// the panel, then reads the row back with line(). Because SetLine goes round the datasets, it has
// to reopen them and redraw before the form can see the change. Lines are numbered 1 to 4, the
// widget arrays from 0.
class ActionLines : public Designer {
protected:
    void TearDown() override
    {
        // The opener is static and outlives the test, while the file test gives it a lambda that
        // refers to its own local list. It must be cleared here, or a later press could call into
        // a list that is gone.
        TMTActionPanel::StartItOpener = nullptr;
        Designer::TearDown();
    }
    // Line reg of button b0 (page Nav1, group 2 address 17, Toggle) as given,
    // the lists drawn again.
    void SetLine(int reg, const QString &set)
    {
        // Changes just the columns named in the set text; the other columns keep what an earlier
        // call left there.
        Db().exec(QStringLiteral("UPDATE MTACT SET %1 WHERE BUTTON = 'b0' AND REGISTER = %2").arg(set).arg(reg));
        TOpenDataSets::MTActOpen();
        f->SetNavigation();
    }
    // The columns may be an SQL expression that joins several fields, so one comparison covers
    // them all. A missing row gives an empty string.
    QString line(const QString &button, int reg, const QString &columns)
    {
        return column(QStringLiteral("SELECT %1 FROM MTACT WHERE BUTTON = ? AND REGISTER = ?").arg(columns), {button, reg}).value(0);
    }
    TMTActionPanel *a() const { return f->Actions; }
};

} // namespace

TEST_F(ActionLines, TheLiveTestSendsTheLinesItsFiltersLetThrough)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    int erased = 0;
    // The existing handler is kept and still called, so counting the clears does not change what
    // the bus does.
    auto erase = link->EraseBusMonitor;
    link->EraseBusMonitor = [&] {
        ++erased;
        if (erase)
            erase();
    };
    struct Case {
        const char *set;
        bool on;                      // the operation switch
        Qt::MouseButton button;
        std::vector<TWord> press, release;
    };
    // Address 17, then function 32 plus group 2.
    const TWord toggle{17, 34};
    // Flank 1 sends on the press, 0 on the release and 2 on both. Nothing goes out with ON_OFF 0,
    // flank 9 or 10, the right mouse button or the operation switch off. The data word case
    // replaces the line's target and would carry over to later cases, so it stands last; its
    // second byte is 48 + 3 = 51.
    const Case cases[] = {
        {"FLANK = 1, ON_OFF = -1", true, Qt::LeftButton, {toggle}, {}},
        {"FLANK = 2, ON_OFF = -1", true, Qt::LeftButton, {toggle}, {toggle}},
        {"FLANK = 0, ON_OFF = -1", true, Qt::LeftButton, {}, {toggle}},
        {"FLANK = 1, ON_OFF = 0", true, Qt::LeftButton, {}, {}},
        {"FLANK = 2, ON_OFF = 0", true, Qt::LeftButton, {}, {}},
        {"FLANK = 9, ON_OFF = -1", true, Qt::LeftButton, {}, {}},
        {"FLANK = 10, ON_OFF = -1", true, Qt::LeftButton, {}, {}},
        {"FLANK = 2, ON_OFF = -1", true, Qt::RightButton, {}, {}},
        {"FLANK = 2, ON_OFF = -1", false, Qt::LeftButton, {}, {}},
        // A data word: its own address and group.
        {"ACTIONID = 'DATAW', DATAAD = 5, DATAGR = 3, \"FUNCTION\" = 48, FLANK = 2, ON_OFF = -1", true, Qt::LeftButton,
         {{5, 51}}, {{5, 51}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.set) + (c.on ? " on" : " off") + (c.button == Qt::LeftButton ? " left" : " right"));
        SetLine(1, QLatin1String(c.set));
        f->cbUse->setChecked(c.on);
        Quiet();
        erased = 0;
        f->ButtonPressed(QStringLiteral("b0"), c.button);
        // Written() has to return just the words since its last call: with flank 2 the release is
        // compared with one word, not two.
        EXPECT_EQ(Written(), c.press);
        EXPECT_EQ(erased, c.press.empty() ? 0 : 1) << "the press clears the bus monitor";
        f->ButtonReleased(c.button);
        EXPECT_EQ(Written(), c.release);
        // With flank 0 the release does send a word, yet the count stays 0.
        EXPECT_EQ(erased, c.press.empty() ? 0 : 1) << "the release does not";
    }
    // The editor's own dataset keeps its filter and its row.
    EXPECT_FALSE(DataModuleKVS->cdsMTAct->filtered());
    // The live test reads the same lines the editor stands on; if it moved this dataset, the next
    // edit would land on another line.
    EXPECT_EQ(DataModuleKVS->cdsMTAct->fieldByName(QStringLiteral("REGISTER")).asInteger(), a()->RetLine);
}

TEST_F(ActionLines, TheLiveTestFollowsATargetThatMovedSinceItsLinePosted)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // Stores the word that fits the old address, so that a test sending the stored bytes would
    // show up as 17.
    SetLine(1, QStringLiteral("FLANK = 1, ON_OFF = -1, LSB = 17, MSB = 34"));
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M1")}));
    m->edit();
    m->fieldByName(QStringLiteral("ADDRESS")).setAsInteger(40);
    m->post();
    EXPECT_EQ(line(QStringLiteral("b0"), 1, QStringLiteral("LSB")), QStringLiteral("17")) << "the stored word is the old one";
    f->cbUse->setChecked(true);
    Quiet();
    f->ButtonPressed(QStringLiteral("b0"));
    // The address comes from the member as it is now; 34 stays, since group and function did not
    // change.
    EXPECT_EQ(Written(), (std::vector<TWord>{{40, 34}}));
    f->ButtonReleased();
}

TEST_F(ActionLines, ThePickerTakesLineFourAloneAndAClosedPickerPutsTheLineBack)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    PickerDriver pick;
    // Flank 0 and ON_OFF 0 differ from what opening the picker fills in, so the restore after
    // closing can be seen.
    SetLine(4, "ACTIONID = 'M2', \"FUNCTION\" = 16, FLANK = 0, ON_OFF = 0");
    a()->ChooseTarget(4);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("MTButtons"));
    // Opening the picker already writes flank 1 and ON_OFF -1 into the row, before a target is
    // chosen. Closing without a choice therefore has to put the old values back.
    EXPECT_EQ(line(QStringLiteral("b0"), 4, QStringLiteral("FLANK || ':' || ON_OFF")), QStringLiteral("1:-1"));
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(line(QStringLiteral("b0"), 4, QStringLiteral("ACTIONID || ':' || \"FUNCTION\" || ':' || FLANK || ':' || ON_OFF")),
              QStringLiteral("M2:16:0:0"));
    EXPECT_EQ(a()->RetLine, 4);

    // Line 2 chosen: the page editor keeps lines 3 and 4.
    SetLine(3, "ACTIONID = 'M2', \"FUNCTION\" = 32, FLANK = 1, ON_OFF = -1");
    a()->ChooseTarget(2);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(line(QStringLiteral("b0"), 2, QStringLiteral("ACTIONID || ':' || \"FUNCTION\"")), QStringLiteral("M2:32"));
    EXPECT_EQ(line(QStringLiteral("b0"), 3, QStringLiteral("ACTIONID")), QStringLiteral("M2"));
    EXPECT_EQ(line(QStringLiteral("b0"), 4, QStringLiteral("ACTIONID")), QStringLiteral("M2"));
    EXPECT_EQ(a()->RetLine, 2) << "the line chosen stays selected";
    EXPECT_FALSE(a()->lblAction[1]->text().isEmpty());
}

TEST_F(ActionLines, ANewButtonOpensThePickerOnItsFirstLineAndAButtonWithoutLinesNone)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    PickerDriver pick;
    f->NavigationPressed(QStringLiteral("Nav3"));
    f->imgNewButtonClick();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(a()->RetLine, 1);
    pick.Close();
    // The new button does have its lines, but the closed picker must leave none of them with a
    // target.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = ? AND ACTIONID IS NOT NULL"), {f->ClickButName}), 0);

    // A button whose lines are missing: the message, no picker.
    Db().exec(QStringLiteral("DELETE FROM MTACT WHERE BUTTON = 'c1'"));
    // The rows were deleted by SQL, so the dataset must be reopened or it would still hold them.
    TOpenDataSets::MTActOpen();
    f->NavigationPressed(QStringLiteral("Nav2"));
    // Press and release make c1 the current button; NewAction then works on that one.
    f->ButtonPressed(QStringLiteral("c1"));
    f->ButtonReleased();
    prompts->shown.clear();
    a()->NewAction();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(prompts->shown, QStringList{"DataSet is niet compleet. Je kan op dit moment niet invoegen."});
}

TEST_F(ActionLines, DeletingALineKeepsFourRowsAndTheHintsFollowTheLines)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    Db().exec(QStringLiteral("UPDATE MTACT SET ACTIONID = 'M2', \"FUNCTION\" = 32, FLANK = 1, ON_OFF = -1 WHERE BUTTON = 'b0'"));
    TOpenDataSets::MTActOpen();
    f->SetNavigation();
    EXPECT_TRUE(a()->imgNewAction->isHidden()) << "four lines used";
    EXPECT_TRUE(a()->lblNoActions->isHidden());
    a()->DeleteLine(3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = 'b0'")), 4);
    // COALESCE is needed because joining a NULL target would make the whole expression NULL.
    EXPECT_EQ(line(QStringLiteral("b0"), 3, QStringLiteral("COALESCE(ACTIONID, '') || ':' || \"FUNCTION\" || ':' || ON_OFF")),
              QStringLiteral(":0:0"));
    EXPECT_TRUE(a()->lblAction[2]->text().isEmpty());
    EXPECT_TRUE(a()->rectLine[2]->isHidden());
    EXPECT_FALSE(a()->rectLine[3]->isHidden());
    EXPECT_FALSE(a()->imgNewAction->isHidden());
    EXPECT_TRUE(a()->lblNoActions->isHidden());
    for (int n : {1, 2, 4})
        a()->DeleteLine(n);
    EXPECT_FALSE(a()->lblNoActions->isHidden());
    EXPECT_EQ(a()->lblNoActions->text(), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
}

TEST_F(ActionLines, TheFunctionListAndTheFlankPanel)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // The function icons show only with "Functie aanpassen" checked.
    EXPECT_TRUE(a()->imgFunction[0]->isHidden());
    f->mFunctieAanpassen->setChecked(true);
    EXPECT_FALSE(a()->imgFunction[0]->isHidden());
    EXPECT_EQ(a()->lbFunctions->count(), 16);

    a()->ShowFunctions(1);
    EXPECT_FALSE(a()->rectFunctions->isHidden());
    EXPECT_FALSE(f->loMain->isEnabled());
    // A pop-up of the designer: in its accent colour (the margin left of its
    // title and list shows the fill).
    const QImage shot = a()->rectFunctions->grab().toImage();
    EXPECT_EQ(shot.pixelColor(4, shot.height() / 2).name().toStdString(), accent().name().toStdString());
    // Neither no selection (-1) nor the last of the 16 items may change the line; the list stays
    // open for another choice.
    for (int k : {-1, 15}) {
        a()->ChooseFunction(k);
        EXPECT_EQ(line(QStringLiteral("b0"), 1, QStringLiteral("\"FUNCTION\"")), QStringLiteral("32")) << k;
        EXPECT_FALSE(a()->rectFunctions->isHidden()) << k;
    }
    // Item 3 stores 3 * 16 = 48.
    a()->ChooseFunction(3);
    EXPECT_EQ(line(QStringLiteral("b0"), 1, QStringLiteral("\"FUNCTION\"")), QStringLiteral("48"));
    EXPECT_TRUE(a()->rectFunctions->isHidden());
    EXPECT_TRUE(f->loMain->isEnabled());

    struct Case {
        int flank, tab;
    };
    // Flanks 9 and 10 open the second tab, and so does 5; the other values here open the first.
    const Case cases[] = {{0, 0}, {4, 0}, {9, 1}, {10, 1}, {5, 1}, {1, 0}, {7, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flank);
        SetLine(1, QStringLiteral("FLANK = %1").arg(c.flank));
        a()->ShowFlanks(1);
        EXPECT_EQ(a()->tcFlank->currentIndex(), c.tab);
        EXPECT_FALSE(f->loMain->isEnabled());
        // Closing must enable the main layout again, otherwise the designer stays locked after the
        // panel is gone.
        a()->imgCloseFlank->click();
        EXPECT_TRUE(f->loMain->isEnabled());
    }
    a()->ShowFlanks(1);
    a()->btnFlankPressRelease->click();
    // The loop left flank 7 on the line, so the 2 can only come from this click.
    EXPECT_EQ(line(QStringLiteral("b0"), 1, QStringLiteral("FLANK")), QStringLiteral("2"));
    EXPECT_TRUE(a()->rectFlank->isHidden());
    EXPECT_FALSE(a()->btnFlankInvers->isEnabled());

    // The on/off box writes the line.
    SetLine(1, QStringLiteral("ON_OFF = 0"));
    // The line was set to 0 first because a box that is already checked sends no signal, and then
    // nothing would be written. Checked is stored as -1.
    a()->cbOnOff[0]->setChecked(true);
    EXPECT_EQ(line(QStringLiteral("b0"), 1, QStringLiteral("ON_OFF")), QStringLiteral("-1"));
}

TEST_F(ActionLines, APressOpensTheButtonsFileOrLogsOneThatIsNotThere)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    // Opening for writing creates the empty file, which is enough since only its existence
    // matters.
    QFile(file).open(QIODevice::WriteOnly);
    std::vector<QUrl> opened;
    // Records the address in place of starting a program on the machine that runs the test.
    TMTActionPanel::StartItOpener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    f->cbUse->setChecked(true);
    Db().exec(QStringLiteral("UPDATE MTBUT SET STARTIT = ? WHERE \"NAME\" = 'b1'"), {file});
    // This file is never created, so the press on b3 takes the path for a missing file.
    Db().exec(QStringLiteral("UPDATE MTBUT SET STARTIT = ? WHERE \"NAME\" = 'b3'"), {dir.filePath(QStringLiteral("weg.pdf"))});
    TOpenDataSets::MTButOpen();
    f->SetNavigation();
    f->ButtonPressed(QStringLiteral("b1"));
    f->ButtonReleased();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(file));
    LogCapture log;
    f->ButtonPressed(QStringLiteral("b3"));
    f->ButtonReleased();
    // The count is still 1: the opener is not called for the missing file, which is logged without
    // a message to the user.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("weg.pdf")));
    EXPECT_TRUE(prompts->shown.isEmpty());
    // With the switch off nothing opens.
    f->cbUse->setChecked(false);
    f->ButtonPressed(QStringLiteral("b1"));
    f->ButtonReleased();
    EXPECT_EQ(opened.size(), 1u);
}
