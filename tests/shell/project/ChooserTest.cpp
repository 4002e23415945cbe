// The project chooser on a fixture tree of folders: what each list shows,
// favourites, deleting, and the wizard's field rules and folder naming.
#include "ShellFixture.h"
#include "platform/dataset/DataSet.h"

#include "data/TRV_TheLocations.h"
#include "data/uProjectIniSettings.h"
#include "shell/BusMonitorList.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"

#include <QStackedWidget>

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace shelltest;

namespace {

// Runs the project chooser against folders made for each test and compares what it shows, asks and
// leaves on disk with the expected rules. Tests lay out folders first, then call start(), since
// the lists are filled from what is there at that time, and act on the frame from chooser().
// Messages are read back from the fixture's prompts, whose answers are queued before the action
// that asks. Several tests also check that pages, lists and editors do not exist until they are
// needed, so the order in which a test touches them matters.
struct Entry {
    QString text;
    QString detail;
    int image;
};

// Copies the rows in display order, so comparing the result by index also checks the sorting.
std::vector<Entry> entries(QListWidget *l)
{
    std::vector<Entry> out;
    for (int i = 0; i < l->count(); ++i)
        out.push_back({l->item(i)->text(), l->item(i)->data(TframeBaseNavigation::DetailRole).toString(),
                       l->item(i)->data(TframeBaseNavigation::ImageRole).toInt()});
    return out;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Chooser : public ShellFixture {};

} // namespace

// Each folder stands for one listing rule, and its absence from a list counts as much as its
// presence. Leeg, HGW_Server and HGW_Oud are made on purpose to appear in neither the local nor
// the XML list.
TEST_F(Chooser, ListsLocalXmlAndSetAsideProjectsByTheirRules)
{
    const QString fdbA = kGuidA + QStringLiteral(".fdb");
    const QString fdbB = kGuidB + QStringLiteral(".fdb");
    makeFolder(data(), QStringLiteral("Keuken"), {fdbA}, QStringLiteral("Jansen"), QStringLiteral("Gent"));
    makeFolder(data(), QStringLiteral("Dubbel"), {fdbA, fdbB}, QStringLiteral("Peeters"), QStringLiteral("Brugge"));
    // Braces around the GUID make the database name irregular, so this folder gets a problem row
    // and no normal one.
    makeFolder(data(), QStringLiteral("Accolades"), {QLatin1Char('{') + kGuidA + QStringLiteral("}.fdb")});
    // One regular database beside a file with a prefixed name: the folder gets both a normal and a
    // problem row.
    makeFolder(data(), QStringLiteral("Kopie"), {fdbA, QStringLiteral("kopie_van_") + fdbA});
    makeFolder(data(), QStringLiteral("ZonderIni"), {fdbA});
    makeFolder(data(), QStringLiteral("HGW_Server"), {fdbA}, QStringLiteral("Server"));
    makeFolder(data(), QStringLiteral("Leeg"), {});
    // A folder with Members.xml and no database belongs to the XML list, not to the local one.
    makeFolder(data(), QStringLiteral("Oud"), {QStringLiteral("Members.xml")}, QStringLiteral("Maes"), QStringLiteral("Aalst"));
    makeFolder(data(), QStringLiteral("OudHGW"), {QStringLiteral("Members.xml")}, QStringLiteral("Wouters"),
               QStringLiteral("Lier"), QStringLiteral("[HGW]\r\nServerID=77\r\n"));
    makeFolder(data(), QStringLiteral("HGW_Oud"), {QStringLiteral("Members.xml")});
    makeFolder(bagger(), QStringLiteral("HGW_Weg"), {fdbA}, QStringLiteral("Claes"), QStringLiteral("Mol"));

    start();
    ASSERT_TRUE(chooserShown());
    TframeBaseNavigation &c = chooser();
    const QString problem = QStringLiteral("Probleem met databases(s) ontdekt !!! Service vereist - ");
    const auto local = entries(c.lvProjects);
    // Rows run by folder name, and where a folder has two, the normal row comes before the problem
    // row. Dubbel has two valid GUID names and still yields one normal row with image 29, then one
    // problem row with image 35.
    const std::vector<Entry> expectLocal = {
        {QStringLiteral("Accolades"), problem + data() + QStringLiteral("Accolades"), 35},
        {QStringLiteral("Dubbel"), QStringLiteral("Korvanel Project - Peeters@Brugge"), 29},
        {QStringLiteral("Dubbel"), problem + data() + QStringLiteral("Dubbel"), 35},
        {QStringLiteral("Keuken"), QStringLiteral("Korvanel Project - Jansen@Gent"), 29},
        {QStringLiteral("Kopie"), QStringLiteral("Korvanel Project - Gelieve de naam in te vullen"), 29},
        {QStringLiteral("Kopie"), problem + data() + QStringLiteral("Kopie"), 35},
        {QStringLiteral("ZonderIni"), QStringLiteral("Korvanel Project - Gelieve de naam in te vullen"), 29},
    };
    ASSERT_EQ(local.size(), expectLocal.size());
    for (size_t i = 0; i < local.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(local[i].text, expectLocal[i].text);
        EXPECT_EQ(local[i].detail, expectLocal[i].detail);
        EXPECT_EQ(local[i].image, expectLocal[i].image);
    }

    // The other lists are built when first shown; the button to them
    // already knows whether there is anything to convert.
    EXPECT_EQ(c.lvProjectsXML, nullptr);
    EXPECT_EQ(c.lvProjectsBagger, nullptr);
    EXPECT_TRUE(c.btnOpenKVSXEProject->isEnabled());
    // The click builds the missing list pages as well as switching to the XML page, which is why
    // the pointers tested as null above can be used from here on.
    c.btnOpenKVSXEProject->click();
    ASSERT_NE(c.lvProjectsXML, nullptr);
    EXPECT_EQ(c.tcLocal_Server->currentWidget(), c.tiXML);
    const auto xml = entries(c.lvProjectsXML);
    ASSERT_EQ(xml.size(), 2u);
    EXPECT_EQ(xml[0].text, QStringLiteral("Oud"));
    EXPECT_EQ(xml[0].detail, QStringLiteral("Korvanel xml Project - Maes@Aalst"));
    EXPECT_EQ(xml[0].image, 30);
    // This is OudHGW: with the [HGW] section it is described as a home server project and has
    // image 35, where plain Oud has 30.
    EXPECT_EQ(xml[1].detail, QStringLiteral("Korvanel Home Server Project - Wouters@Lier"));
    EXPECT_EQ(xml[1].image, 35);
    EXPECT_TRUE(c.btnOpenKVSXEProject->isEnabled());
    EXPECT_TRUE(c.btnDeleteProject->isEnabled());

    // HGW_Weg is listed here, while HGW_Server was left out of the local list.
    const auto set = entries(c.lvProjectsBagger);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].text, QStringLiteral("HGW_Weg"));
    EXPECT_EQ(set[0].detail, QStringLiteral("Korvanel Project - Claes@Mol"));

    // Clients of the local page, sorted, and choosing one selects its entry.
    c.tcLocal_Server->setCurrentWidget(c.tiLocal);
    c.FillProjectLists();
    // Four clients match the four folders with a normal row. Kopie and ZonderIni both show the
    // placeholder name and are not merged, so they take indexes 0 and 1 and Jansen@Gent lands on
    // 2.
    ASSERT_EQ(c.cbSelect->count(), 4);
    EXPECT_EQ(c.cbSelect->itemText(0), QStringLiteral("Gelieve de naam in te vullen")); // no "@" without a town
    EXPECT_EQ(c.cbSelect->itemText(2), QStringLiteral("Jansen@Gent"));
    c.cbSelect->setCurrentIndex(2);
    c.cbSelectChange();
    // Keuken is row 3 of the project list but its client is index 2 of the combo, so the row must
    // be found by client and not by copying the index.
    EXPECT_EQ(c.lvProjects->currentItem()->text(), QStringLiteral("Keuken"));

    // The filter works on the full path, without regard to case.
    c.edFilter->setText(QStringLiteral("KEUK"));
    ASSERT_EQ(c.lvProjects->count(), 1);
    EXPECT_EQ(c.lvProjects->item(0)->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(c.lvProjectsXML->count(), 0);
    EXPECT_FALSE(c.btnOpenKVSXEProject->isEnabled());
    // Problem databases are reported by their rows alone; filling the lists must not raise a
    // prompt.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Double-clicking such a project must end at the message. The checks afterwards show that no
// conversion began and that no project was opened.
TEST_F(Chooser, OlderHomeServerProjectsAreRefusedWithAMessageAndLeftAlone)
{
    makeFolder(data(), QStringLiteral("OudHGW"), {QStringLiteral("Members.xml")}, QStringLiteral("W"), QString(),
               QStringLiteral("[HGW]\r\nServerID=1\r\n"));
    start();
    TframeBaseNavigation &c = chooser();
    // The XML list does not exist until its page is built, so this has to come before the row is
    // selected.
    c.EnsureListPages();
    c.lvProjectsXML->setCurrentRow(0);
    c.lvProjectsXMLDblClick();
    ASSERT_EQ(prompts->shown.size(), 1);
    // The text is compared whole, including the bare carriage return that separates its two lines.
    EXPECT_EQ(prompts->shown[0], QStringLiteral("Dit is een oud HGW project en kan niet geopend worden op deze machine\r"
                                                "Open het nieuwe HGW project of start de import op de HGW zelf"));
    // "not a database" is what the fixture writes into its files, so finding it again means the
    // XML was left as it was.
    EXPECT_EQ(trv::test::readFile(data() + QStringLiteral("OudHGW/Members.xml")), QByteArray("not a database"));
    EXPECT_TRUE(QDir(data() + QStringLiteral("OudHGW")).entryList({QStringLiteral("*.fdb")}, QDir::Files).isEmpty());
    EXPECT_TRUE(ZavTheLocations::instance().ProjDir.isEmpty());
}

// Favourite slots count from 1 and the button arrays from 0, so slot 5 is shown by
// btnFavoritePr[4]. RefreshFavorites returns how many slots still point at an existing folder.
TEST_F(Chooser, FavouritesWhoseFolderIsGoneAreCleared)
{
    makeFolder(data(), QStringLiteral("Keuken"), {kGuidA + QStringLiteral(".fdb")});
    makeFolder(data(), QStringLiteral("Garage"), {kGuidB + QStringLiteral(".fdb")});
    start();
    TframeBaseNavigation &c = chooser();
    EXPECT_EQ(c.RefreshFavorites(), 0);
    EXPECT_FALSE(c.rectFavorites->isVisibleTo(&c));
    EXPECT_EQ(c.btnFavoritePr[0], nullptr); // made with the first favourite

    c.lvProjects->setCurrentRow(1); // Keuken
    // Saves the folder of the current row, so the row has to be selected first. Both the settings
    // accessor and the ini file must hold the name afterwards.
    c.SaveFavorite(5);
    EXPECT_EQ(TKVSXEAppIniSettings::Dir5(), QStringLiteral("Keuken"));
    EXPECT_EQ(ZavTheLocations::instance().TheAppIni->readString(QStringLiteral("Favorite"), QStringLiteral("Dir5")),
              QStringLiteral("Keuken"));
    c.lvProjects->setCurrentRow(0); // Garage
    c.SaveFavorite(2);
    EXPECT_EQ(c.RefreshFavorites(), 2);
    EXPECT_TRUE(c.rectFavorites->isVisibleTo(&c));
    auto *title = c.rectFavorites->findChild<QLabel *>(QStringLiteral("lblFavorites"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisibleTo(&c));
    // The window is not shown yet, so visibility is asked relative to the frame; isVisible would
    // be false for all of these.
    EXPECT_TRUE(c.btnFavoritePr[4]->isVisibleTo(&c));
    EXPECT_TRUE(c.btnFavoriteDel[4]->isVisibleTo(&c));
    EXPECT_FALSE(c.btnFavoritePr[0]->isVisibleTo(&c));
    EXPECT_EQ(c.btnFavoritePr[4]->text(), QStringLiteral("Keuken"));
    // The "×" that removes a favourite has room to be drawn in.
    main->show();
    trv::test::quiet();
    for (QPushButton *del : {c.btnFavoriteDel[1], c.btnFavoriteDel[4]}) {
        // Rebuilds the option the style needs for this button and asks it for the contents
        // rectangle. The flat flag is passed on because a style may reserve different margins for
        // a flat button.
        QStyleOptionButton opt;
        opt.initFrom(del);
        opt.text = del->text();
        opt.features = del->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect room = del->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, del);
        EXPECT_GE(room.width(), del->fontMetrics().horizontalAdvance(del->text())) << del->objectName().toStdString();
    }
    EXPECT_TRUE(c.btnFavoritePr[1]->isEnabled());
    EXPECT_FALSE(c.btnFavoritePr[0]->isEnabled());

    ASSERT_TRUE(QDir(data() + QStringLiteral("Garage")).removeRecursively());
    // Refreshing does the cleaning itself: with Garage gone the count drops from 2 to 1, Dir2 is
    // emptied in the ini file and its button is disabled.
    EXPECT_EQ(c.RefreshFavorites(), 1);
    EXPECT_TRUE(ZavTheLocations::instance().TheAppIni->readString(QStringLiteral("Favorite"), QStringLiteral("Dir2")).isEmpty());
    EXPECT_FALSE(c.btnFavoritePr[1]->isEnabled());

    // Takes the same slot number as SaveFavorite. With the last favourite cleared, the whole bar
    // hides again.
    c.ClearFavorite(5);
    EXPECT_EQ(c.RefreshFavorites(), 0);
    EXPECT_FALSE(c.rectFavorites->isVisibleTo(&c));
}

TEST_F(Chooser, DeletingIsRefusedForTheOpenProjectAndAskedOtherwise)
{
    makeFolder(data(), QStringLiteral("Actief"), {kGuidA + QStringLiteral(".fdb")});
    makeFolder(data(), QStringLiteral("Weg"), {kGuidB + QStringLiteral(".fdb")});
    start();
    TframeBaseNavigation &c = chooser();
    // Setting the project folder is enough to make Actief count as open; no database is opened for
    // this test.
    ZavTheLocations::instance().ProjDir = data() + QStringLiteral("Actief/");

    c.lvProjects->setCurrentRow(0);
    c.btnDeleteProjectClick();
    EXPECT_EQ(prompts->shown.value(0),
              QStringLiteral("Het geselecteerde project kan niet verwijderd worden omdat het nog actief is."));
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("Actief/") + kGuidA + QStringLiteral(".fdb")));

    // No: nothing happens; Yes: the folder goes with its contents.
    c.lvProjects->setCurrentRow(1);
    // The answer must be queued before the click, because the prompt is answered from this list
    // while the click is being handled.
    prompts->buttonAnswers = {trv::PromptButton::No};
    c.btnDeleteProjectClick();
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("Weg")).isDir());
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    c.btnDeleteProjectClick();
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("Weg")));
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Bevestig dat je het geselecteerde project wil verwijderen!"));
    // Deleting also refreshes the list, which leaves Actief alone in it.
    ASSERT_EQ(c.lvProjects->count(), 1);
}

// The chooser's first showing builds only the project lists; the wizard,
// home server and training pages are built once, when first needed, and
// their controls show at once however the page is reached.
TEST_F(Chooser, TheTaskPagesAreBuiltOnceWhenFirstNeeded)
{
    start();
    ASSERT_TRUE(chooserShown());
    main->show();
    TframeBaseNavigation &c = chooser();
    EXPECT_EQ(c.edProjectName, nullptr);
    EXPECT_EQ(c.cbeHGW_IP, nullptr);
    EXPECT_EQ(c.cbDemoPanelNr, nullptr);
    // The wizard's page itself is there from the start, but empty.
    EXPECT_TRUE(c.tiNewProject->findChildren<QWidget *>().isEmpty());
    // Reached through the page control itself, as a walk over the screens does.
    c.tcMain->setCurrentWidget(c.tiOpenHGW);
    ASSERT_NE(c.cbeHGW_IP, nullptr);
    EXPECT_TRUE(c.cbeHGW_IP->isVisible());
    EXPECT_TRUE(c.btnOK->isVisible());
    // Opening the home server page has built the wizard's page too. The pointer is kept so that
    // the checks below can tell the same field from a rebuilt one.
    QLineEdit *name = c.edProjectName;
    ASSERT_NE(name, nullptr);
    c.btnAddProjectClick();
    ASSERT_EQ(c.tcMain->currentWidget(), c.tiNewProject);
    EXPECT_EQ(c.edProjectName, name);
    // A second build would leave two fields with this name under the frame.
    EXPECT_EQ(c.findChildren<QLineEdit *>(QStringLiteral("edProjectName")).size(), 1);
    EXPECT_TRUE(name->isVisible());
    // An untouched form shows no error for the project name, although the create button stays
    // disabled until the fields are filled.
    EXPECT_FALSE(c.imgProjectNameError->isVisibleTo(&c));
    EXPECT_FALSE(c.lblNewProjectWarning->isVisibleTo(&c));
    EXPECT_FALSE(c.btnCreateNewProject->isEnabled());
}

TEST_F(Chooser, WizardFieldRules)
{
    start();
    TframeBaseNavigation &c = chooser();
    c.btnAddProjectClick();
    ASSERT_EQ(c.tcMain->currentWidget(), c.tiNewProject);
    EXPECT_FALSE(c.btnCreateNewProject->isEnabled());

    c.edProjectName->setFocus();
    // Typed key by key, so the space passes through the field's own input handling and comes out
    // as an underscore.
    QTest::keyClicks(c.edProjectName, QStringLiteral("Villa Zon"));
    EXPECT_EQ(c.edProjectName->text(), QStringLiteral("Villa_Zon"));
    c.instnaambox->setText(QStringLiteral("Elektro Vos"));
    // Name and installer are filled in, but the button waits for the e-mail as well.
    EXPECT_FALSE(c.btnCreateNewProject->isEnabled());
    c.instemailbox->setText(QStringLiteral("info@vos.be"));
    EXPECT_TRUE(c.btnCreateNewProject->isEnabled());
    EXPECT_FALSE(c.lblNewProjectWarning->isVisibleTo(&c));

    // The other two fields are still valid, so the hyphen alone disables the button and brings up
    // the warning and the icon.
    c.edProjectName->setText(QStringLiteral("Villa-Zon"));
    EXPECT_FALSE(c.btnCreateNewProject->isEnabled());
    EXPECT_TRUE(c.lblNewProjectWarning->isVisibleTo(&c));
    EXPECT_TRUE(c.imgProjectNameError->isVisibleTo(&c));

    // Training without a panel chosen.
    c.btnCreateTrainingProjectClick();
    EXPECT_EQ(prompts->shown.value(0), QStringLiteral("Selecteer een bordnummer"));
}

// The installer's e-mail is required and must be an e-mail address: "Ga
// door" waits for one, the icon says why, and "Ga door" pressed by Enter
// makes nothing with a text that is not one.
TEST_F(Chooser, TheInstallersEmailMustBeAnEmailAddress)
{
    start();
    TframeBaseNavigation &c = chooser();
    c.btnAddProjectClick();
    ASSERT_EQ(c.tcMain->currentWidget(), c.tiNewProject);
    c.edProjectName->setText(QStringLiteral("Villa_Zon"));
    c.instnaambox->setText(QStringLiteral("Elektro Vos"));
    // A null hint skips the tooltip check, because the icon is hidden in those cases. The last
    // case shows that spaces around a valid address are accepted.
    const struct {
        const char *mail;
        bool goesOn;
        const char *hint; // the icon's, when shown
    } cases[] = {
        {"", false, "Verplicht veld"},
        {"x", false, "Geen geldig e-mailadres (bv. naam@bedrijf.be)"},
        {"bad-mail", false, "Geen geldig e-mailadres (bv. naam@bedrijf.be)"},
        {"info@vos", false, "Geen geldig e-mailadres (bv. naam@bedrijf.be)"},
        {"info@vos.be", true, nullptr},
        {" info@vos.be ", true, nullptr},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.mail);
        // Typed over what the box held.
        c.instemailbox->setFocus();
        QTest::keyClicks(c.instemailbox, QStringLiteral("a"));
        c.instemailbox->selectAll();
        QTest::keyClick(c.instemailbox, Qt::Key_Delete);
        QTest::keyClicks(c.instemailbox, QString::fromLatin1(k.mail));
        EXPECT_EQ(c.btnCreateNewProject->isEnabled(), k.goesOn);
        EXPECT_EQ(c.imgInstEmailError->isVisibleTo(&c), !k.goesOn);
        if (k.hint)
            EXPECT_EQ(c.imgInstEmailError->toolTip(), QString::fromUtf8(k.hint));
        // Calls the creation directly, past the disabled button, and compares the number of
        // folders before and after. An invalid address must stop it before a folder is made.
        if (!k.goesOn) {
            const int projects = int(QDir(ZavTheLocations::instance().TheDataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
            EXPECT_FALSE(c.NewProject(0));
            EXPECT_EQ(int(QDir(ZavTheLocations::instance().TheDataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()),
                      projects);
        }
    }
}

// Folder naming, checked where creation stops before any database work: the
// chosen folder already holds a database, which is neither touched nor
// overwritten.
TEST_F(Chooser, WizardFolderNamesAndAnExistingDatabaseStopsIt)
{
    struct Case {
        const char *name;
        bool experiment;
        const char *folder;
    };
    // An experiment's name must show that it is one: "kit" becomes "Testkit", while "demo_kit" and
    // "TESTbord" stay as they are, the latter in spite of its capitals. A real project keeps its
    // name unchanged.
    const Case cases[] = {
        {"demo_kit", true, "demo_kit"},
        {"kit", true, "Testkit"},
        {"TESTbord", true, "TESTbord"},
        {"Woning", false, "Woning"},
    };
    start();
    TframeBaseNavigation &c = chooser();
    c.ShowPage(c.tiNewProject);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Emptied for each case, so that value(0) below is this case's message and not an earlier
        // one.
        prompts->shown.clear();
        // The database is put in the folder the wizard is expected to choose. If the naming went
        // wrong, the wizard would look elsewhere and the message would not come.
        makeFolder(data(), QString::fromUtf8(k.folder), {QStringLiteral("oud.fdb")});
        (k.experiment ? c.cbExperimentProject : c.cbRealProjet)->setChecked(true);
        c.edProjectName->setText(QString::fromUtf8(k.name));
        c.instnaambox->setText(QStringLiteral("Vos"));
        c.instemailbox->setText(QStringLiteral("info@vos.be"));
        EXPECT_FALSE(c.NewProject(0));
        EXPECT_EQ(prompts->shown.value(0), QStringLiteral("Er bestaat al een database in deze directory!"));
        EXPECT_EQ(trv::test::readFile(data() + QString::fromUtf8(k.folder) + QStringLiteral("/oud.fdb")),
                  QByteArray("not a database"));
        // One file means that no new database was placed beside the old one.
        EXPECT_EQ(QDir(data() + QString::fromUtf8(k.folder)).entryList(QDir::Files).size(), 1);
    }
}

// A folder that cannot be made (a file stands in its place, as in a
// read-only data folder) is reported, and the open project stays open.
TEST_F(Chooser, WizardReportsAFolderItCannotMakeAndKeepsTheOpenProject)
{
    // A plain file with the project's name keeps a folder of that name from being made.
    trv::test::writeFile(data() + QStringLiteral("Blok"), QByteArray("file"));
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huidig")).isEmpty());
    // The folder must be set before start(), which then opens this project and does not stop at
    // the chooser.
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huidig/"));
    start();
    ASSERT_TRUE(projectShown());
    TframeBaseNavigation &c = chooser();
    c.ShowPage(c.tiNewProject);
    c.cbRealProjet->setChecked(true);
    c.edProjectName->setText(QStringLiteral("Blok"));
    c.instnaambox->setText(QStringLiteral("Vos"));
    c.instemailbox->setText(QStringLiteral("info@vos.be"));
    EXPECT_FALSE(c.NewProject(0));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("De projectmap kan niet aangemaakt worden")));
    // The folder has to be tried before the open project is closed. Connection, members dataset
    // and project folder all still belong to Huidig after the failure.
    EXPECT_TRUE(ZavDSConnection::instance().LocalConnected());
    EXPECT_TRUE(dm->cdsMembers->active());
    EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), data() + QStringLiteral("Huidig/"));
    EXPECT_EQ(c.edProjectName->text(), QStringLiteral("Blok")); // kept for another try
}

TEST_F(Chooser, NoEditorPageIsBuiltBeforeAnEditorIsShown)
{
    // The module and integration pages cost every start their building and
    // polishing: they come with their editor, not with the window, nor with
    // the open project's page when that is made.
    start();
    main->show();
    ASSERT_TRUE(chooserShown());
    // Going through the arrow makes the open project's page if it is not there yet, so the counts
    // below are taken on a page that exists and still has no editors.
    TEditorDispatcher &d = main->Navigation->Dispatcher();
    ASSERT_TRUE(main->MainPageMade());
    EXPECT_EQ(d.tcModules->count(), 0);
    EXPECT_EQ(d.tcIOT->count(), 0);
    // The check covers the rows placed among the modules or integrations; rows with another place
    // are passed over.
    for (const TEditorKey &row : EditorKeyTable())
        if (row.place == TEditorPlace::Module || row.place == TEditorPlace::IoT) {
            EXPECT_EQ(d.page(row.page), nullptr) << row.page.toStdString();
        }
    for (const QString &cls : TEditorRegistry::Classes())
        EXPECT_FALSE(d.exists(cls)) << cls.toStdString();
}

TEST_F(Chooser, TheMainPageBarsAndPopupsComeWithTheFirstProjectOpened)
{
    // At the chooser nothing of the main page's bars exists; opening a
    // project from it makes them, shown where they stood when they were
    // made with the window: the bar's buttons with the window's internet
    // button above QR, the home bar's after Home and before the logo, the
    // pop-ups hidden.
    const QString file = makeRealProject(QStringLiteral("Villa"));
    ASSERT_FALSE(file.isEmpty());
    start();
    main->resize(1024, 768);
    main->show();
    ASSERT_TRUE(chooserShown());
    // Nor does the open project's page, its navigation or the window's parts
    // on it; the main menu is whole.
    EXPECT_FALSE(main->MainPageMade());
    // made() returns the pointer without creating anything. The arrow operator would build the
    // page and spoil the check.
    EXPECT_EQ(main->Navigation.made(), nullptr);
    EXPECT_EQ(main->tcMain, nullptr);
    // Looked up by object name, which finds a widget wherever it sits in the window and needs none
    // of the pointers that are still unset.
    for (const char *name :
         {"panLNav", "btnAddMember", "btnAssistant", "Image14", "rectHelp", "rectLogicFunctions", "rectQRHelp",
          "rectNewModule", "rectIOT", "rectHome", "btnHome", "splitMain", "tiNavigation", "rectRight",
          "lbBusMonitor", "rectBusConnection", "btnBusConnection", "rectHGWConnection", "rectHeartBeat", "btnInternet",
          "rectNetwork", "btnUpdate", "rectUpdate", "btnDayNight", "rectSunTime", "rectActions", "rectSearch",
          "loSelection", "rectInsertMember", "fGraphNav"})
        EXPECT_EQ(main->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // These menu actions belong to the window, so they must exist before any project is opened.
    for (const char *name : {"mSettings", "MenuItem19", "mBusMonRead", "mBuildingSettings", "MenuItem15", "MenuItem7",
                             "mStartSize", "mLanguages", "mAbout"})
        EXPECT_NE(main->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;

    TframeBaseNavigation &c = chooser();
    const auto items = c.lvProjects->findItems(QStringLiteral("Villa"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    c.lvProjects->setCurrentItem(items.first());
    c.OpenSelectedLocalProject();
    // Waits for up to two seconds, since the project's page need not be showing as soon as the
    // call returns.
    ASSERT_TRUE(trv::test::waitFor([&] { return projectShown(); }, 2000));
    TMainNavigation *nav = main->Navigation.made();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->MainAreaMade());
    for (QWidget *w : std::initializer_list<QWidget *>{main->rectHome, main->lblProjectTitle, main->lbBusMonitor,
                                                       main->rectBusConnection, main->btnBusConnection, nav->btnEraseMonitor})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // These panels are built along with the rest but stay hidden right after opening.
    for (QWidget *w : std::initializer_list<QWidget *>{main->rectHGWConnection, main->rectHeartBeat, main->rectNetwork,
                                                       main->rectUpdate, main->rectSunTime})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{nav->btnMembersList, nav->btnAddMember, nav->btnAssistant,
                                                       nav->btnHelpScreens, nav->btnLogicScreens, nav->Image14,
                                                       main->btnInternet})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{nav->rectHelp, nav->rectLogicFunctions, nav->rectInstallerDetails,
                                                       nav->rectQRHelp, nav->rectNewModule, nav->rectBlurrMain})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    auto *bar = qobject_cast<QBoxLayout *>(nav->panLNav->layout());
    ASSERT_NE(bar, nullptr);
    // The two buttons come from different owners, the window and the navigation, so their order in
    // the shared layout is checked by neighbouring indexes.
    EXPECT_EQ(bar->indexOf(main->btnInternet) + 1, bar->indexOf(nav->btnQRHelp));
    QBoxLayout *home = main->homeBar;
    EXPECT_EQ(home->indexOf(nav->btnAssistant), home->indexOf(main->btnHome) + 1);
    // The logo is last in the home bar, so the update button has to be inserted before it and not
    // simply appended.
    EXPECT_EQ(home->indexOf(nav->Image14), home->count() - 1);
    EXPECT_LT(home->indexOf(main->btnUpdate), home->indexOf(nav->Image14));

    // A pop-up opens under its button.
    nav->btnHelpScreens->click();
    EXPECT_TRUE(nav->rectHelp->isVisible());
}

TEST_F(Chooser, WhatReachesTheWindowAtTheChooserShowsOnTheOpenProjectsPage)
{
    // The update check's answer, the bus link's report and the main menu's
    // settings reach the window while the chooser shows, before the open
    // project's page exists: the page is made on the first that needs it,
    // and shows what came before.
    struct Case {
        const char *name;
        std::function<void(TMainform &)> act;
        bool pageMade; // by the act itself
        std::function<void(TMainform &)> check;
    };
    // Makes a check for one state of the update button. The two badges are tested by their own
    // hidden flag and the panel by real visibility: when up to date, the OK badge is unhidden
    // while the panel around it does not show.
    auto badges = [](bool ok, bool news, bool panel) {
        return [ok, news, panel](TMainform &m) {
            EXPECT_EQ(!m.imgbtnUpdateOk->isHidden(), ok);
            EXPECT_EQ(!m.imgbtnUpdateNOK->isHidden(), news);
            EXPECT_EQ(m.rectUpdate->isVisible(), panel);
        };
    };
    const std::vector<Case> cases = {
        {"up to date", [](TMainform &m) { m.ShowUpdateState(false); }, false, badges(true, false, false)},
        {"a new release", [](TMainform &m) { m.ShowUpdateState(true); }, true, badges(false, true, true)},
        {"a release told only", [](TMainform &m) { m.ShowUpdateState(false, true, QStringLiteral("2.1")); }, true,
         badges(false, true, true)},
        {"the bus link lost", [](TMainform &m) { m.ShowDisconnected(); }, true,
         [](TMainform &m) {
             EXPECT_FALSE(m.imgbtnBusConnectionOFF->isHidden());
             EXPECT_TRUE(m.imgbtnBusConnectionON->isHidden());
             EXPECT_FALSE(m.lblConnected->isEnabled());
         }},
        {"the settings", [](TMainform &m) { m.mSettings->trigger(); }, true,
         [](TMainform &m) { EXPECT_NE(m.tcMaster->currentWidget(), m.tiBaseNavigation); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again, because the page must not exist yet when the act runs.
        start();
        main->resize(1024, 768);
        main->show();
        ASSERT_TRUE(chooserShown());
        ASSERT_FALSE(main->MainPageMade());
        c.act(*main);
        EXPECT_EQ(main->MainPageMade(), c.pageMade);
        // For "up to date" this is the first build, and it must pick up the state reported
        // earlier. In the other cases the act has already made the page, and the call must not
        // lose what it shows.
        main->BuildMainPage();
        c.check(*main);
        EXPECT_FALSE(main->rectNetwork->isVisible());
    }
}

// The client pick's pop-up list is made when it is first opened, not with
// the chooser; opened, it lists the clients.
TEST_F(Chooser, TheClientPickMakesItsListWhenFirstOpened)
{
    makeFolder(data(), QStringLiteral("Keuken"), {kGuidA + QStringLiteral(".fdb")}, QStringLiteral("Jansen"),
               QStringLiteral("Gent"));
    makeFolder(data(), QStringLiteral("Garage"), {kGuidB + QStringLiteral(".fdb")}, QStringLiteral("Peeters"),
               QStringLiteral("Brugge"));
    start();
    ASSERT_TRUE(chooserShown());
    main->show();
    TframeBaseNavigation &c = chooser();
    // Searched among the children on purpose: asking the combo for its view() would create the
    // list.
    EXPECT_TRUE(c.cbSelect->findChildren<QAbstractItemView *>().isEmpty());
    c.cbSelect->showPopup();
    QAbstractItemView *list = c.cbSelect->view();
    ASSERT_TRUE(trv::test::waitFor([&] { return list->isVisible(); }, 2000));
    EXPECT_EQ(list->model()->rowCount(), 2);
    // Jansen comes first although Garage sorts before Keuken, so the list is ordered by client and
    // not by folder.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Jansen@Gent"));
    c.cbSelect->hidePopup();
}

// The lists of the older and of the set-aside projects each have a button
// back to the local projects.
TEST_F(Chooser, TheOtherListsLeadBackToTheLocalProjects)
{
    start();
    ASSERT_TRUE(chooserShown());
    main->show();
    TframeBaseNavigation &c = chooser();
    // Builds the XML and set-aside pages, whose back buttons do not exist before this.
    c.EnsureListPages();
    const struct {
        QWidget *page;
        const char *back;
    } cases[] = {{c.tiXML, "btnStandardXML"}, {c.tibagger, "btnStandardBagger"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.back);
        // The page has to be the current one, or its button would not count as visible and the way
        // back would prove nothing.
        c.tcLocal_Server->setCurrentWidget(k.page);
        auto *back = k.page->findChild<QPushButton *>(QString::fromLatin1(k.back));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        back->click();
        EXPECT_EQ(c.tcLocal_Server->currentWidget(), c.tiLocal);
    }
}
