// Commands of the main window: the test buttons over the fake bus, the
// refusals, the menu shortcuts and the remote-support launcher.
#include "shell/EditorDispatch.h"
#include "shell/dispatch/NavHarness.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace navtest;

namespace {

using Words = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// Clicks the main window's buttons and triggers its menu actions, then checks which page, prompt,
// bus word or started program results. SetUp gives the test buttons one action row to aim at. A
// test that needs the bus calls connect() first; without that call link stays null, which is the
// state the refusal test relies on. The static hooks of TMainNavigation stand in for opening links
// and starting programs, so nothing outside the test process is launched.
class CommandsTest : public NavFixture {
protected:
    void SetUp() override
    {
        NavFixture::SetUp();
        // One action row: ActionID T1, group 3, address 12. The words expected in
        // TestButtonsSendTheTargetsWordOnTheBus follow from these numbers, so changing the row
        // changes them too.
        rows.setFieldDefs({trv::FieldDef::string(QStringLiteral("ActionID"), 20),
                           trv::FieldDef::integer(QStringLiteral("AGr")), trv::FieldDef::integer(QStringLiteral("AAd"))});
        rows.createDataSet();
        rows.appendRecord({QStringLiteral("T1"), 3, 12});
        dm->SelDataSet = &rows;
    }
    // Runs after a failed ASSERT as well, so this is where shared state is undone. dm lets go of
    // rows and the link ends before the base fixture is torn down. The three hooks are static and
    // would otherwise carry over into the next test, where lambdas that captured a test's locals
    // by reference would point at variables that are gone.
    void TearDown() override
    {
        dm->SelDataSet = nullptr;
        link.reset();
        NavFixture::TearDown();
        TMainNavigation::LinkOpener = nullptr;
        TMainNavigation::FindRemoteSupport = nullptr;
        TMainNavigation::StartProgram = nullptr;
    }
    // Opens the fake bus on a loopback port and links to it. The port is read only after
    // listenTcp() has succeeded. Returns false when listening fails or when the two ends have not
    // both seen the connection within 3 seconds: the link must report itself connected and the
    // fake must count exactly one client, since either side can notice before the other.
    bool connect()
    {
        bus.setEcho(false);
        if (!bus.listenTcp())
            return false;
        link = std::make_unique<ZavBusConnection>();
        link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("test"), false);
        return trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000);
    }
    // Finds a menu action by its object name. The result is null when no such action exists, so a
    // test that triggers it directly depends on the name being right; MenusInTheirOrder checks the
    // names of the menu items.
    QAction *action(const char *name) { return window->findChild<QAction *>(QString::fromLatin1(name)); }

    trv::DataSet rows{QStringLiteral("rows")};
    trv::fake::FakeBus bus;
    std::unique_ptr<ZavBusConnection> link;
};

} // namespace

// Each word is a pair of address byte and command byte. For the row T1 the first byte is the
// address, 12 = 0x0C. In the second, the low half is the group, 3, and the high half the command:
// reset 1, set 3, toggle 2, status 5. Set on group 3 thus gives 0x33, and status 0x53.
TEST_F(CommandsTest, TestButtonsSendTheTargetsWordOnTheBus)
{
    ASSERT_TRUE(connect());
    for (QPushButton *b : {nav->btnTestActionReset, nav->btnTestActionSet, nav->btnTestActionToggle,
                           nav->btnTestActionStatus})
        b->click();
    // The words travel over TCP and arrive after the clicks have returned, so the comparison has
    // to wait until all four are in.
    ASSERT_TRUE(bus.waitForWords(4));
    EXPECT_EQ(bus.receivedPairs(), (Words{{0x0C, 0x13}, {0x0C, 0x33}, {0x0C, 0x23}, {0x0C, 0x53}}));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// connect() is not called here, so there is no link. Four clicks must give four prompts: each
// button refuses once, with the same text, whether it sends a test action or copies between module
// and software.
TEST_F(CommandsTest, BusCommandsRefuseWithoutALink)
{
    for (QPushButton *b : {nav->btnTestActionReset, nav->btnTestActionStatus, nav->btnModToSoft, nav->btnSoftToMod})
        b->click();
    const QString no = QStringLiteral("Zonder busverbinding heeft deze knop geen zin");
    EXPECT_EQ(prompts->shown, QStringList({no, no, no, no}));
}

TEST_F(CommandsTest, TestButtonWithoutAnActionRowSaysItCannotRun)
{
    // The link has to be up: without it the click would be refused for the missing bus, and the
    // missing row would not be what is tested.
    ASSERT_TRUE(connect());
    rows.emptyDataSet();
    nav->btnTestActionSet->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De testfunctie kan nu niet uitgevoerd worden.")});
    EXPECT_TRUE(bus.receivedPairs().empty());
}

TEST_F(CommandsTest, ShortcutsFire)
{
    window->show();
    window->activateWindow();
    // Qt matches shortcuts against the active window, so keys sent before the window is active
    // would trigger nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const std::pair<const char *, QKeySequence> keys[] = {
        {"MenuItem7", QKeySequence(Qt::Key_F5)},  {"MenuItem11", QKeySequence(Qt::Key_F6)},
        {"MenuItem12", QKeySequence(Qt::Key_F7)}, {"MenuItem13", QKeySequence(Qt::Key_F8)},
        {"MenuItem14", QKeySequence(Qt::Key_F9)}};
    for (const auto &k : keys) {
        QAction *a = action(k.first);
        ASSERT_NE(a, nullptr) << k.first;
        // A new spy for each key starts at zero, so a count of 1 means that this key fired its own
        // action, once. A key claimed by two actions would fail too, as Qt then triggers neither.
        QSignalSpy spy(a, &QAction::triggered);
        QTest::keySequence(window.get(), k.second);
        EXPECT_EQ(spy.count(), 1) << k.first;
    }
    // Moves and sizes the window away from the values expected below; otherwise the checks for
    // 1024 x 768 and for position 0,0 could pass without the shortcuts doing anything.
    window->move(200, 150);
    window->resize(800, 500);
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    EXPECT_EQ(window->size(), QSize(1024, 768));
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    // The window system places the frame (a moment later under a window
    // manager).
    EXPECT_TRUE(trv::test::waitFor([&] { return window->pos() == QPoint(0, 0); }, 2000))
        << window->pos().x() << "," << window->pos().y();
}

// Triggers the action itself rather than pressing F5, so the window need not be shown or active.
// Only the address byte of the last word is compared: 17 for member M1, which is made the current
// record first.
TEST_F(CommandsTest, ShortcutsReachTheBus)
{
    ASSERT_TRUE(connect());
    TBusDataKVS shared;
    link->setBusData(&shared);
    dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M1")});
    // F5 asks the current member's version: a data word, then its select word.
    action("MenuItem7")->trigger();
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs().back().first, 17);
    // The link lives on until TearDown, while shared is a local of this test, so the link must
    // drop its pointer before shared goes.
    link->setBusData(nullptr);
}

TEST_F(CommandsTest, MenusInTheirOrder)
{
    QStringList titles;
    // Only entries that carry a menu are counted, in the order of the bar. The names after that
    // are checked for existence alone, not for the menu they sit in.
    for (QAction *a : window->menuBar()->actions())
        if (a->menu())
            titles << a->menu()->title();
    EXPECT_EQ(titles, QStringList({"Bestand", "Extra schermen", "Overzicht", "Geavanceerd", "Beeld", "API", "Over..."}));
    for (const char *n : {"MenuItem19", "mBusMonRead", "mSecretKey", "mBuildingSettings", "mPowerSettings",
                          "mBusPowerSettings", "mSendTestStrings", "MenuItem15", "MenuItem22", "mManualInsert",
                          "mFindFloating", "mANQOld", "MenuItem20", "mStartPosition", "mStartSize", "mMaximize",
                          "MenuItem17", "mLanguages", "mTestSyncClocks", "mOpenWebPage", "mAbout", "mModuleVersions",
                          "MenuItem18", "mWebSite", "mContact", "MenuItem9", "MenuItem10"})
        EXPECT_NE(action(n), nullptr) << n;
}

// The first three items each pick a page of tcMain. The Astro item is checked one level deeper: it
// leaves its name in RetForm and its page is shown in the dispatcher's inner tcModules.
TEST_F(CommandsTest, MenuKeysOpenTheirEditors)
{
    const std::pair<const char *, const char *> cases[] = {{"mBuildingSettings", "tiMainBuilding"},
                                                           {"mPowerSettings", "tiMainPower"},
                                                           {"mBusPowerSettings", "tiBusPower"}};
    for (const auto &c : cases) {
        action(c.first)->trigger();
        EXPECT_EQ(shown(tcMain), QString::fromLatin1(c.second));
    }
    action("MenuItem17")->trigger();
    EXPECT_EQ(dm->RetForm, QStringLiteral("Astro"));
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModAstro"));
}

// An editor that is not registered leads to the shared page tiNotAvailable, whose label is filled
// with the text for that editor's class name.
TEST_F(CommandsTest, ScreensNotBuiltYetShowTheirPage)
{
    action("mSecretKey")->trigger();
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiNotAvailable"));
    EXPECT_EQ(nav->lblNotAvailable->text(), NotAvailableText(QStringLiteral("TSecretKey")));
}

// Three outcomes in turn. No program found: the download page opens and nothing starts. A path
// found: that path is started and the count of opened pages stays at 1. A path found but the start
// fails: the user gets a prompt.
TEST_F(CommandsTest, RemoteSupportStartsTheProgramOrOpensItsDownloadPage)
{
    QList<QUrl> opened;
    QStringList started;
    TMainNavigation::LinkOpener = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    TMainNavigation::StartProgram = [&](const QString &p) {
        started << p;
        return true;
    };
    TMainNavigation::FindRemoteSupport = [] { return QString(); };
    nav->btnAnyDesk->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(TMainNavigation::RemoteSupportDownload)});
    EXPECT_TRUE(started.isEmpty());

    TMainNavigation::FindRemoteSupport = [] { return QStringLiteral("/opt/remote/anydesk"); };
    nav->btnAnyDesk->click();
    EXPECT_EQ(started, QStringList{QStringLiteral("/opt/remote/anydesk")});
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(prompts->shown.isEmpty());

    TMainNavigation::StartProgram = [](const QString &) { return false; };
    nav->btnAnyDesk->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Unable to open AnyDesk")});
}

// Opening the logic popup closes the help popup, and choosing a command in it closes the logic
// popup as well and shows the editor.
TEST_F(CommandsTest, PopupsAreExclusive)
{
    window->show();
    nav->btnHelpScreens->click();
    EXPECT_FALSE(nav->rectHelp->isHidden());
    ZavTheLocations::instance().ProjDir = QStringLiteral("/tmp/project/");
    nav->btnLogicScreens->click();
    EXPECT_TRUE(nav->rectHelp->isHidden());
    EXPECT_FALSE(nav->rectLogicFunctions->isHidden());
    nav->btnSALogic->click();
    EXPECT_TRUE(nav->rectLogicFunctions->isHidden());
    EXPECT_EQ(dm->RetForm, QStringLiteral("StLogic"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiStLogic"));
    // ProjDir belongs to a single shared instance, so it is emptied again: for the check below,
    // and so that the next test does not begin with a project folder.
    ZavTheLocations::instance().ProjDir.clear();
    // Without a project folder the logic commands do nothing.
    dm->RetForm.clear();
    nav->btnAndLogic->click();
    EXPECT_TRUE(dm->RetForm.isEmpty());
}

// The overview rectIOT and the pages tcIOT take turns: btnIOT brings up the overview and hides the
// pages, and choosing a device does the reverse.
TEST_F(CommandsTest, IoTButtonsShowTheOverviewThenTheirPages)
{
    nav->btnIOT->click();
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiIOT"));
    EXPECT_FALSE(nav->rectIOT->isHidden());
    EXPECT_TRUE(nav->Dispatcher().tcIOT->isHidden());
    nav->btnIOT_Sonos->click();
    EXPECT_TRUE(nav->rectIOT->isHidden());
    EXPECT_FALSE(nav->Dispatcher().tcIOT->isHidden());
    EXPECT_EQ(shown(nav->Dispatcher().tcIOT), QStringLiteral("tiIOT_Sonos"));
    // Hue, not built, says so on its page instead of an empty page.
    nav->btnIOT->click();
    nav->btnIOT_Hue->click();
    EXPECT_FALSE(nav->Dispatcher().tcIOT->isHidden());
    EXPECT_EQ(shown(nav->Dispatcher().tcIOT), QStringLiteral("tiIOT_Hue"));
    QWidget *hue = nav->Dispatcher().page(QStringLiteral("tiIOT_Hue"));
    ASSERT_NE(hue, nullptr);
    auto *note = hue->findChild<QLabel *>(QStringLiteral("lblNotAvailable"));
    ASSERT_NE(note, nullptr);
    // isVisibleTo asks whether the note would show if tcIOT itself were shown, so the check holds
    // even when the window is not on the screen.
    EXPECT_TRUE(note->isVisibleTo(nav->Dispatcher().tcIOT));
}

// The same button has three results: nothing without a project folder, the placeholder page inside
// tiMain while no designer is registered, and the full-window page tiTouchMob once one is.
TEST_F(CommandsTest, AppDesignerAndNewModulePanelOpenTheirPages)
{
    nav->btnTouchMob->click(); // no project folder: nothing
    EXPECT_EQ(shown(tcMaster), QStringLiteral("tiMain"));
    ZavTheLocations::instance().ProjDir = QStringLiteral("/tmp/project/");
    // The designer not built: its page says so, the window's bars stay.
    nav->btnTouchMob->click();
    EXPECT_EQ(shown(tcMaster), QStringLiteral("tiMain"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiNotAvailable"));
    EXPECT_EQ(nav->lblNotAvailable->text(), NotAvailableText(QStringLiteral("TframeMTMain")));
    dm->RetForm = QStringLiteral("MTButtons");
    nav->ActivateAFrame();
    EXPECT_EQ(shown(tcMaster), QStringLiteral("tiMain"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiNotAvailable"));
    // Built, it takes the whole window.
    TEditorRegistry::Register(QStringLiteral("TframeMTMain"), [](QWidget *owner) {
        auto *w = new QWidget(owner);
        (new QVBoxLayout(w))->setContentsMargins(0, 0, 0, 0);
        return TEditorInstance{w, {}, {}};
    });
    nav->btnTouchMob->click();
    TEditorRegistry::Unregister(QStringLiteral("TframeMTMain"));
    ZavTheLocations::instance().ProjDir.clear();
    EXPECT_EQ(shown(tcMaster), QStringLiteral("tiTouchMob"));
    EXPECT_EQ(shown(nav->Dispatcher().tcTouchMob()), QStringLiteral("tiMTButtons"));
    EXPECT_FALSE(nav->btnVersion->isEnabled());

    bool stopped = false;
    nav->Links.ResetSearch4NewFloating = [&](bool) { stopped = true; };
    nav->ShowNewModulePanel();
    nav->rectNewModule->findChild<QPushButton *>(QStringLiteral("btnrectNewModule"))->click();
    // The designer still fills the window at this point, so the panel's button must also bring
    // tcMaster back to tiMain before its own page can be seen.
    EXPECT_EQ(shown(tcMaster), QStringLiteral("tiMain"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiNewFloating"));
    nav->rectNewModule->findChild<QPushButton *>(QStringLiteral("imgRectNewModuleClose"))->click();
    EXPECT_TRUE(nav->rectNewModule->isHidden());
    EXPECT_TRUE(stopped);
}

// The label has five lines: name, street and number, postcode and town, phone, e-mail. IPC is
// empty here, so the third line stays blank and Gent does not appear, while "Dorpsstraat" and "5"
// are joined by a space.
TEST_F(CommandsTest, InstallerDetailsShowTheProjectsInstaller)
{
    trv::DataSet *p = dm->cdsProjS;
    p->open();
    p->append();
    const std::pair<const char *, const char *> fields[] = {{"INAAM", "Elektro Vos"}, {"ISTRAAT", "Dorpsstraat"},
                                                            {"INR", "5"}, {"IPC", ""}, {"IGEMEENTE", "Gent"},
                                                            {"ITEL", "09 123 45 67"}, {"IEMAIL", "info@vos.be"}};
    for (const auto &f : fields)
        p->fieldByName(QString::fromLatin1(f.first)).setAsString(QString::fromUtf8(f.second));
    // Bytes that no picture format accepts: loading fails, which must hide the image and log a
    // line but still open the panel with its text.
    p->fieldByName(QStringLiteral("IIMAGE")).setAsBytes(QByteArray("not a picture"));
    p->post();
    trv::test::LogCapture log;
    nav->btnInstallerDetails->click();
    // A line whose first field is empty stays empty.
    EXPECT_EQ(nav->lblInstallerDetails->text(),
              QStringLiteral("Elektro Vos\nDorpsstraat 5\n\n09 123 45 67\ninfo@vos.be"));
    EXPECT_TRUE(nav->imgInstallerDetails->isHidden());
    EXPECT_TRUE(log.contains(QStringLiteral("MainForm imgInstallerDetails.Bitmap.LoadFromStream(AStream)")));
    EXPECT_FALSE(nav->rectInstallerDetails->isHidden());
    EXPECT_TRUE(nav->rectHelp->isHidden());
}

TEST_F(CommandsTest, ChangeScreenGetsTheMemberOrTheActionAndTheMonitorASeparator)
{
    QStringList seen;
    TEditorRegistry::Register(QStringLiteral("TChangeMember"), [&](QWidget *owner) {
        auto *w = new QWidget(owner);
        // The third member is the callback run when the editor is shown. It notes the argument at
        // that moment, so seen holds one entry for each button clicked.
        return TEditorInstance{w, {}, [&] { seen << nav->ScreenArgument; }};
    });
    dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M2")});
    ZavTheLocations::instance().ProjDir = QStringLiteral("/tmp/project/");
    nav->btnChangeMember->click();
    // The folder is needed for the member button only; the action button works with it emptied.
    ZavTheLocations::instance().ProjDir.clear();
    nav->btnChangeAction->click();
    TEditorRegistry::Unregister(QStringLiteral("TChangeMember"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("M2"), QStringLiteral("T1")}));

    nav->mAddSeparator->trigger();
    ASSERT_GT(lbBusMonitor->count(), 0);
    EXPECT_EQ(lbBusMonitor->line(lbBusMonitor->count() - 1), QStringLiteral("----------------------------"));
}

TEST_F(CommandsTest, ActionPanelOpensOnAnActionRowWithItsTarget)
{
    trv::DataSet acts(QStringLiteral("acts"));
    acts.setFieldDefs({trv::FieldDef::string(QStringLiteral("ActionID"), 20), trv::FieldDef::integer(QStringLiteral("Agr")),
                       trv::FieldDef::integer(QStringLiteral("Aad")), trv::FieldDef::string(QStringLiteral("AName"), 40)});
    acts.createDataSet();
    acts.appendRecord({QStringLiteral("M1"), 2, 17, QStringLiteral("M1")});
    dm->CreateDictionaries();
    dm->SelDataSet = &acts;
    dm->rectTestButtons = nav->rectActions;
    dm->cdsAfterScroll(acts);
    EXPECT_EQ(nav->rectActions->height(), 122);
    EXPECT_EQ(nav->rectActions->findChild<QLabel *>(QStringLiteral("lblTestActions"))->text(), QStringLiteral("2.17 M1"));
    // Showing an editor collapses it again.
    activate(QStringLiteral("SWC"));
    EXPECT_EQ(nav->rectActions->height(), 0);
    dm->rectTestButtons = nullptr;
}

// The events are sent straight to tiMain, so the real mouse pointer plays no part. The centre of
// the popup keeps it open. The second point lies 40 pixels right of and below its corner: for a
// popup at 10,10 of 200 x 100, right is 209 and bottom 109, so the point is 249,149 and the popup
// closes.
TEST_F(CommandsTest, MouseOverTheBackgroundClosesThePopups)
{
    window->show();
    nav->btnHelpScreens->click();
    ASSERT_FALSE(nav->rectHelp->isHidden());
    const QPoint inside = nav->rectHelp->geometry().center();
    QMouseEvent over(QEvent::MouseMove, QPointF(inside), QPointF(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tiMain, &over);
    EXPECT_FALSE(nav->rectHelp->isHidden());
    const QPoint away(nav->rectHelp->geometry().right() + 40, nav->rectHelp->geometry().bottom() + 40);
    QMouseEvent off(QEvent::MouseMove, QPointF(away), QPointF(away), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tiMain, &off);
    EXPECT_TRUE(nav->rectHelp->isHidden());
}
