// The settings form as the main window shows it: its openers (the settings
// button, the menu, the sun and network panels, an opened project whose
// data are incomplete), what FormShow loads, the tiles and the back button,
// bus logging, language and help.
#include "ConfigHarness.h"

#include "data/KVD_DSConnection.h"
#include "data/TRV_Languages.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"
#include "shell/ScreenTranslator.h"
#include "shell/BusMonitorList.h"
#include "shell/NavigationTiles.h"
#include "shell/frDosGeg.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QEnterEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

using namespace configtest;
using namespace trv::test;

namespace {

// Fixture for the form as a whole. The tests reach the form either through Config() or through the
// main window's own openers, and shown() then tells whether it is really the tab in front.
class Form : public ConfigHarness {
protected:
    // The opener is static and the help test gives it a lambda that refers to that test's local
    // list. It has to be cleared here, or a help button in a later test would call into a test
    // that has ended.
    void TearDown() override
    {
        THelpFiles::Opener = nullptr;
        ConfigHarness::TearDown();
    }
    void completeProjectData()
    {
        // These eight columns are the ones whose empty fields get an icon on the project-data
        // page; with all of them filled the badge goes too. The mobile number is not needed as
        // long as UTEL is filled.
        SetProjectRow(QStringLiteral("UNAAM = 'Jan', USTRAAT = 'Kerkstraat', UNR = '1', UPC = '9000', UGEMEENTE = 'Gent',"
                                     " UTEL = '09 000 00 00', UEMAIL = 'jan@example.org', INAAM = 'Installateur NV'"));
    }
    // Gives the form only while its tab is the main window's current one, and null otherwise, even
    // when the form exists on a tab behind it. The current widget can be null, so that is tested
    // before its name is read.
    TConfig *shown() const
    {
        return main->tcMaster->currentWidget() && main->tcMaster->currentWidget()->objectName() == QLatin1String("tiConfig")
            ? main->tcMaster->currentWidget()->findChild<TConfig *>()
            : nullptr;
    }
};

} // namespace

TEST_F(Form, TheSettingsButtonAndTheMenuOpenTheFormOnItsTiles)
{
    main->Navigation->btnSoftwareSettings->click();
    TConfig *c = shown();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiMain);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Systeem instellingen"));
    // The form is left on its language page before the main window comes back, so the second
    // opening has to return to the tiles and not to the page last seen.
    c->rectLanguageClick();
    main->ShowMain();
    main->mSettings->trigger();
    EXPECT_EQ(shown(), c); // made once
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiMain);
    EXPECT_FALSE(chooserShown());
}

TEST_F(Form, TheSunAndNetworkPanelsOpenTheirPages)
{
    main->btnrectSunTimeSettings->click();
    TConfig *c = shown();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiSoftware);
    main->ShowMain();
    main->btnrectNetworkPublicIPNetworkSettings->click();
    // The pointer is the one the sun panel gave: the second panel only turns the page of the form
    // that already exists.
    EXPECT_EQ(shown(), c);
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiConnnection);
}

// A project whose client data are incomplete (as the new-project wizard
// makes it: no e-mail, postcode or phone) opens on its home page like any
// other; the badge on the settings tile says what is missing, at every start.
TEST_F(Form, AProjectWithIncompleteDataOpensOnItsHomePageWithTheBadge)
{
    const struct {
        const char *name;
        bool complete;
    } cases[] = {{"as the wizard makes it", false}, {"complete", true}};
    // The incomplete case has to come first. Its update does not name postcode, phone and mail, so
    // after the complete case those columns would still be filled and the badge would be missing.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The incomplete row does have a mail address, but it is the installer's. It does not make
        // up for the client's, so the badge must still show.
        if (k.complete)
            completeProjectData();
        else
            SetProjectRow(QStringLiteral("UNAAM = 'Jan', USTRAAT = 'Kerkstraat', UNR = '1', UGEMEENTE = 'Gent',"
                                         " INAAM = 'Installateur NV', IEMAIL = 'info@installateur.be'"));
        // Two starts for each case, so a badge that showed only the first time, or a form that
        // opened itself the second time, is caught.
        for (int start = 0; start < 2; ++start) {
            restart();
            ASSERT_TRUE(main->tcMaster->currentWidget());
            EXPECT_EQ(shown(), nullptr) << "start " << start;
            EXPECT_TRUE(projectShown()) << "start " << start;
            // isVisibleTo() asks whether the badge would show once the main window does, so the
            // result does not depend on the window being on the screen.
            EXPECT_EQ(main->Navigation->badgeDosgeg->isVisibleTo(main.get()), !k.complete) << "start " << start;
        }
    }
}

TEST_F(Form, FormShowLoadsTheControlsAndLeavesTheLinkAlone)
{
    // The LAN, WAN and local ports all differ (10005, 20001 and 10013), so an edit filled from the
    // wrong source is noticed. In the row -1 stands for a ticked box and 0 for an empty one.
    SetProjectRow(QStringLiteral("LANHOST = '10.0.0.5', LANPORT = 10005, LANIPV4 = -1, LANCON = -1,"
                                 " WANHOST = 'example.org', WANPORT = 20001, WANIPV4 = 0, WANCON = 0"));
    // The local address, logging, protocol and language come from the program's settings and not
    // from the project row. Both sources must be set before Config(), because showing the form is
    // what reads them.
    TKVSXEAppIniSettings::SetLocalIP(QStringLiteral("10.0.0.6"));
    TKVSXEAppIniSettings::SetLocalPort(10013);
    TKVSXEAppIniSettings::SetLocalIPV4(false);
    TKVSXEAppIniSettings::SetUseLocalIP(false);
    TKVSXEAppIniSettings::SetLogging(true);
    TKVSXEAppIniSettings::SetConnLAN_PP(true);
    TKVSXEAppIniSettings::SetLanguage(QStringLiteral("fr"));
    TConfig *c = Config();
    EXPECT_EQ(c->edLanHost->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(c->edLanPort->text(), QStringLiteral("10005"));
    EXPECT_TRUE(c->cbLanIPV4->isChecked());
    EXPECT_TRUE(c->cbLanCon->isChecked());
    EXPECT_EQ(c->edWanHost->text(), QStringLiteral("example.org"));
    EXPECT_EQ(c->edWANPort->text(), QStringLiteral("20001"));
    EXPECT_FALSE(c->cbWanIPV4->isChecked());
    EXPECT_FALSE(c->cbWanCon->isChecked());
    EXPECT_EQ(c->edLocalIP->text(), QStringLiteral("10.0.0.6"));
    EXPECT_EQ(c->edLocalPort->text(), QStringLiteral("10013"));
    EXPECT_FALSE(c->cbLocalIPV4->isChecked());
    EXPECT_FALSE(c->cbUseLocalIP->isChecked());
    EXPECT_TRUE(c->cbLogging->isChecked());
    EXPECT_TRUE(c->cbPacketProtocol->isChecked());
    EXPECT_TRUE(c->rbFrench->isChecked());
    // Outside home-server mode the home-server tile is off and the bus connection's tile is on;
    // the next test checks the reverse.
    EXPECT_FALSE(c->rectHGW->isEnabled());
    EXPECT_TRUE(c->rectBusConnection->isEnabled());
    EXPECT_EQ(c->tcBusConnection->currentWidget(), c->tiConnLAN);
    // Showing the form sends nothing and leaves the link; its bus
    // connection's page ends it, with its note.
    quiet();
    EXPECT_TRUE(link->tcpConnected());
    // The connection alone would not be enough to check: a link broken and made again also counts
    // as connected, but it leaves this line in the monitor.
    EXPECT_TRUE(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).isEmpty());
    c->rectBusConnectionClick();
    // The count is kept by the bus's side, which notices the closed connection a little later than
    // the program that closed it, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
    EXPECT_FALSE(link->tcpConnected());
    EXPECT_FALSE(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).isEmpty());
    EXPECT_TRUE(c->cbUseLocalIP->isHidden());
    EXPECT_TRUE(c->imgLNQ->isHidden());
}

TEST_F(Form, InHomeServerModeTheLinkStaysAndOnlyTheHomeServerTileIsOn)
{
    TConfig *c = Config();
    c->cbUseLocalIP->setChecked(true);
    c->CloseTheForm(); // the harness's link again
    ASSERT_TRUE(waitFor([&] { return busConnected(); }, 3000));
    // The link had to stand before the mode changes, or its staying up would prove nothing. The
    // lines written while it was made are cleared, so the check below sees only what FormShow()
    // causes.
    main->lbBusMonitor->clear();
    TKVSXEAppIniSettings::SetServerActive(true);
    // FormShow() is called directly so that it runs while the mode is on. The setting is put back
    // straight afterwards so that it does not outlast this test, which means the tiles checked
    // below must have been set during this call.
    c->FormShow();
    TKVSXEAppIniSettings::SetServerActive(false);
    EXPECT_TRUE(c->rectHGW->isEnabled());
    EXPECT_FALSE(c->rectBusConnection->isEnabled());
    quiet();
    EXPECT_TRUE(busConnected());
    EXPECT_TRUE(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).isEmpty());
    // "AllowBusConnection (ADVANCED!!)" enables the tile all the same.
    c->pmHelp->findChild<QAction *>(QStringLiteral("mAllowBusConnection"))->trigger();
    EXPECT_TRUE(c->rectBusConnection->isEnabled());
}

TEST_F(Form, TheBusConnectionTileNeedsTheLocalDatabase)
{
    TConfig *c = Config();
    EXPECT_TRUE(c->rectBusConnection->isEnabled());
    // Switched off by hand, so that finding the tile on again shows that FormActivate() did it and
    // not that it was on from before.
    c->rectBusConnection->setEnabled(false);
    c->FormActivate();
    EXPECT_TRUE(c->rectBusConnection->isEnabled());
    // With the local database closed the same call must switch the tile off. This half comes last
    // because the test does not open the database again.
    ZavDSConnection::instance().fdcLocal.close();
    c->FormActivate();
    EXPECT_FALSE(c->rectBusConnection->isEnabled());
}

TEST_F(Form, TheTilesOpenTheirPages)
{
    TConfig *c = Config();
    const std::pair<TNavTile *, QWidget *> tiles[] = {
        {c->rectSoftSett, c->tiSoftware}, {c->rectHelp, c->tiHelp},          {c->rectHGW, c->tiHGW},
        {c->rectBusConnection, c->tiConnnection}, {c->rectBusLogging, c->tiBusMonitor},
        {c->rectDosGeg, c->tiDosGeg},     {c->rectLanguage, c->tiLanguage}};
    for (const auto &[tile, page] : tiles) {
        SCOPED_TRACE(tile->objectName().toStdString());
        // Each round starts from the tiles. A tile that did nothing then leaves tiMain in front
        // and fails, instead of being judged on the page its predecessor opened.
        c->ShowFirstPage();
        // A tile without a handler ends the test here, before the empty handler would be called.
        ASSERT_TRUE(tile->OnClick);
        tile->OnClick(0);
        EXPECT_EQ(c->tcMain->currentWidget(), page);
    }
    c->ShowFirstPage();
    // The new-project tile leads to the project chooser and not to a page of the form, so it
    // stands outside the table.
    c->rectNewProject->OnClick(0);
    EXPECT_TRUE(chooserShown());
}

TEST_F(Form, TheBackButtonSavesTheProjectDataAndReturnsOrCloses)
{
    TConfig *c = Config();
    c->rectDosGegClick();
    c->fDosGeg->naambox->setText(QStringLiteral("Familie Peeters"));
    EXPECT_FALSE(c->lblDosGegBadge->isHidden());
    c->btnBack->click();
    EXPECT_EQ(Stored("UNAAM").toString(), QStringLiteral("Familie Peeters"));
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiMain);
    // Storing the name does not take the badge away, since the harness's row still lacks other
    // data.
    EXPECT_FALSE(c->lblDosGegBadge->isHidden());
    EXPECT_EQ(c->lblDosGegBadge->text(), QStringLiteral("1"));
    // This press of back went from the page to the tiles and kept the form open; only a press on
    // the tiles themselves closes it, as the end of the test shows.
    EXPECT_EQ(shown(), c);
    // Complete data: the badge goes when the page is left.
    completeProjectData();
    // The row was changed directly in the database, so the badge still shows the old state.
    // Opening some page and leaving it with back makes the form look at the data again.
    c->rectLanguageClick();
    c->btnBack->click();
    EXPECT_TRUE(c->lblDosGegBadge->isHidden());
    // On the tiles with a project: the form closes.
    c->btnBack->click();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(navigationShown());
}

TEST_F(Form, WithoutAProjectClosingOpensTheChooser)
{
    TConfig *c = Config();
    ZavTheLocations &loc = ZavTheLocations::instance();
    // An empty ProjDir is what the form takes for "no project". The folder is kept here and put
    // back after closing, so that the tear-down finds the project's folder again.
    const QString folder = loc.ProjDir;
    loc.ProjDir.clear();
    // The same press closes the form when a project is open, as the test before this one shows.
    c->btnBack->click(); // on the tiles without a project: stays
    EXPECT_EQ(shown(), c);
    c->CloseTheForm();
    loc.ProjDir = folder;
    EXPECT_TRUE(chooserShown());
}

TEST_F(Form, LoggingAndLanguageAreStoredAtOnce)
{
    TConfig *c = Config();
    // The box is flipped from whatever it was and the file is then compared with the box, so the
    // test holds for either starting state.
    c->cbLogging->setChecked(!c->cbLogging->isChecked());
    EXPECT_EQ(IniText("Path", "Logging"), c->cbLogging->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Flags and radio buttons are mixed: a flag has to select its language's button as well as
    // store the language. No two neighbouring cases share a language, so each click must change
    // what the one before it stored. German is stored as "ge", which is also the name of its
    // column in the language table.
    const struct {
        QAbstractButton *control;
        const char *stored;
        QRadioButton *selected;
    } cases[] = {{c->imgFlagDE, "ge", c->rbGerman},   {c->rbFrench, "fr", c->rbFrench},
                 {c->imgFlagEN, "en", c->rbEnglish},  {c->rbGerman, "ge", c->rbGerman},
                 {c->imgFlagNL, "nl", c->rbDutch},    {c->rbEnglish, "en", c->rbEnglish},
                 {c->imgFlagFR, "fr", c->rbFrench},
                 // The Dutch button stores Dutch too (the button shown is the language stored).
                 {c->rbDutch, "nl", c->rbDutch}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.control->objectName().toStdString());
        k.control->click();
        EXPECT_EQ(IniText("Screen", "Language"), QString::fromLatin1(k.stored));
        // All four buttons are looked at after each click, so two selected at once would fail as
        // well.
        for (QRadioButton *rb : {c->rbDutch, c->rbGerman, c->rbFrench, c->rbEnglish})
            EXPECT_EQ(rb->isChecked(), rb == k.selected) << rb->objectName().toStdString();
    }
    // A language the form does not offer: no button selected.
    TKVSXEAppIniSettings::SetLanguage(QStringLiteral("es"));
    // By default Qt refuses to uncheck the selected button of an exclusive group. Having none
    // selected is therefore something the form must bring about itself; doing nothing would leave
    // Dutch selected from the last case.
    c = Config();
    for (QRadioButton *rb : {c->rbDutch, c->rbGerman, c->rbFrench, c->rbEnglish})
        EXPECT_FALSE(rb->isChecked()) << rb->objectName().toStdString();
}

TEST_F(Form, ChosenLanguageReachesEveryWindowAtOnceAndEveryWindowShownAfter)
{
    // Declared before the table, so it is destroyed after it and the folder still exists as long
    // as the table does.
    QTemporaryDir dir;
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml")));
    trv::DataSet &t = table.Table();
    t.emptyDataSet();
    // Each row holds the object's name and then its Dutch, English, French and German text. The
    // Dutch one is written twice, to Text and to nl.
    const char *rows[][5] = {{"rectLanguage", "Taal instellingen", "Language settings", "Langue", "Sprache"},
                             {"lblState", "Verbonden", "Connected", "Connect\u00e9", "Verbunden"}};
    for (const auto &r : rows) {
        t.append();
        t.fieldByName(QStringLiteral("LangID")).setAsInteger(t.recordCount() + 1);
        // Both rows are filed under TConfig, yet the label lblState stands in a window named
        // TLater. It has to be translated there too, so the form's name must not decide whether a
        // text is found.
        t.fieldByName(QStringLiteral("FormName")).setAsString(QStringLiteral("TConfig"));
        t.fieldByName(QStringLiteral("ObjName")).setAsString(QString::fromLatin1(r[0]));
        t.fieldByName(QStringLiteral("isHint")).setAsBoolean(false);
        t.fieldByName(QStringLiteral("Text")).setAsString(QString::fromUtf8(r[1]));
        t.fieldByName(QStringLiteral("nl")).setAsString(QString::fromUtf8(r[1]));
        t.fieldByName(QStringLiteral("en")).setAsString(QString::fromUtf8(r[2]));
        t.fieldByName(QStringLiteral("fr")).setAsString(QString::fromUtf8(r[3]));
        t.fieldByName(QStringLiteral("ge")).setAsString(QString::fromUtf8(r[4]));
        t.post();
    }
    trv::shell::InstallScreenTranslator();
    TConfig *c = Config();
    // Searches all labels below the given widget for the text, so the test need not know which
    // label inside the tile carries it.
    const auto shows = [&](QWidget *scope, const QString &text) {
        for (QLabel *l : scope->findChildren<QLabel *>())
            if (l->text() == text)
                return true;
        return false;
    };
    // A window opened later, with a status the program sets after showing it.
    QWidget later;
    later.setObjectName(QStringLiteral("TLater"));
    auto *status = new QLabel(QStringLiteral("Verbonden"), &later);
    status->setObjectName(QStringLiteral("lblState"));
    // A client's name is not in the table and must come through each change of language untouched.
    auto *name = new QLabel(QStringLiteral("Familie Peeters"), &later);
    name->setObjectName(QStringLiteral("lblName"));

    // Dutch comes third, after English and French, so the tile's text also has to find its way
    // back to the language it started in.
    const struct {
        QRadioButton *choice;
        QString tile, state;
    } steps[] = {{c->rbEnglish, "Language settings", "Connected"},
                 {c->rbFrench, "Langue", "Connect\u00e9"},
                 {c->rbDutch, "Taal instellingen", "Verbonden"},
                 {c->rbGerman, "Sprache", "Verbunden"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.choice->objectName().toStdString());
        s.choice->click();
        EXPECT_TRUE(shows(c, s.tile));
        // The window is hidden, given the Dutch status and shown again in each round, so the
        // translation must happen on showing and not just at the moment the language changes.
        later.hide();
        status->setText(QStringLiteral("Verbonden"));
        later.show();
        // Read straight after show() and without waiting: the text must already be translated when
        // show() returns.
        EXPECT_EQ(status->text(), s.state);
        // The part that follows depends on the label being drawn, and a window that is not exposed
        // gets no painting.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
        trv::test::quiet();
        // Put in once the window shows: translated before it is drawn.
        status->setText(QStringLiteral("Verbonden"));
        // update() only queues the painting, so the translated text appears a little later and has
        // to be waited for.
        status->update();
        EXPECT_TRUE(trv::test::waitFor([&] { return status->text() == s.state; }, 3000)) << status->text().toStdString();
        EXPECT_EQ(name->text(), QStringLiteral("Familie Peeters"));
    }
    // Dutch again at the end, the language in which the other tests compare their texts.
    c->rbDutch->click();
}

TEST_F(Form, HelpPicturesAndButtonsOpenTheirPages)
{
    QStringList opened;
    // Stands in for the real opener: the address is noted and no browser starts. The value true
    // reports the page as opened.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u.toString();
        return true;
    };
    TConfig *c = Config();
    c->imgHelp->click();
    c->btnWebVersion->click();
    c->btnPDF->click();
    c->imgHGWHelp->click();
    c->imgConnectionHelp->click();
    c->imgPacketProtocolHelp->click();
    // Comparing the whole list at once checks the addresses, their order and that each click
    // opened exactly one page.
    EXPECT_EQ(opened, (QStringList{THelpFiles::HelpAddress(QStringLiteral("HetConfiguratiescherm.html")),
                                   THelpFiles::HelpAddress(QStringLiteral("Introductie.html")),
                                   THelpFiles::ManualPDFAddress(),
                                   THelpFiles::HelpAddress(QStringLiteral("HGWInstellingen.html")),
                                   THelpFiles::HelpAddress(QStringLiteral("Netwerkverbinding.html")),
                                   THelpFiles::SiteBase + QStringLiteral("/packetprotocol.html")}));
    EXPECT_FALSE(c->btnHGWSave->isEnabled());
}

TEST_F(Form, TheTilesTakeTheAccentColourUnderThePointer)
{
    // The digits are alpha, red, green and blue. For #FFE05347 that gives red E0 = 224, green 53 =
    // 83 and blue 47 = 71, the decimal numbers looked for in the style sheets below; the alpha FF
    // returns there as 255.
    TKVSXEAppIniSettings::SetAccentColor(QStringLiteral("#FFE05347"));
    TConfig *c = Config();
    c->rectSoftSettClick();
    for (TNavTile *t : {c->rectSoftSett, c->rectHelp, c->rectHGW, c->rectBusConnection, c->rectBusLogging,
                        c->rectNewProject, c->rectDosGeg, c->rectLanguage}) {
        EXPECT_EQ(t->Accent(), QColor(0xE0, 0x53, 0x47)) << t->objectName().toStdString();
        EXPECT_FALSE(t->styleSheet().contains(QStringLiteral("224, 83, 71"))); // no fill without the pointer
    }
    // Enter and leave are sent by hand, so the test does not depend on where the real pointer
    // stands. sendEvent() delivers at once, so the style sheet can be read on the next line.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(c->rectHelp, &enter);
    EXPECT_TRUE(c->rectHelp->styleSheet().contains(QStringLiteral("rgba(224, 83, 71, 255)")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(c->rectHelp, &leave);
    EXPECT_FALSE(c->rectHelp->styleSheet().contains(QStringLiteral("224, 83, 71")));
}

TEST_F(Form, WhileTheFormShowsTheClockDoesNotReconnect)
{
    // Opening this page ends the link, so a client seen on the bus afterwards can only be the
    // clock's reconnecting.
    Config()->rectBusConnectionClick();
    ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
    // Six ticks are more than the four that suffice on the main window, so it must be the open
    // form that holds the connection back.
    for (int tick = 0; tick < 6; ++tick)
        Advance(3000);
    quiet();
    EXPECT_EQ(bus.tcpClientCount(), 0);
    // Back on the main window the fourth tick connects again.
    main->ShowMain();
    // Five ticks leave one to spare beyond the fourth, at which the link is made.
    for (int tick = 0; tick < 5; ++tick)
        Advance(3000);
    EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
}

// The settings opened and closed leave the bus link as it stands: it is
// ended by the bus connection's page only, and made again on closing when
// the connection settings changed or no link stands (and the installer did
// not choose to stay disconnected).
TEST_F(Form, ClosingMakesTheLinkAgainOnlyWhenItChangedOrIsDown)
{
    // Nothing but opening and closing must cost no close at all. Seeing the bus page costs one,
    // whether or not the link comes back afterwards, and so does a changed setting without that
    // page.
    const struct {
        const char *name;
        bool busPage;       // the bus connection's page opened
        bool stayOff;       // "Niet automatisch verbinden" ticked
        bool changed;       // a connection setting changed
        bool connectedAfter;
        int closes;         // the link closed so often
        int breaks;         // "Verbinding verbroken" lines (a link made anew breaks too: said between its two "Verbonden met")
    } cases[] = {
        {"opened and closed", false, false, false, true, 0, 0},
        {"the bus page seen", true, false, false, true, 1, 1},
        {"the bus page seen, staying disconnected", true, true, false, false, 1, 1},
        {"a setting changed", false, false, true, true, 1, 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TConfig *c = Config();
        c->cbUseLocalIP->setChecked(true); // the harness's link, stored
        c->CloseTheForm();
        ASSERT_TRUE(waitFor([&] { return busConnected(); }, 3000));
        // Bringing up the starting link may itself close and open connections. The monitor is
        // cleared and the counting begins only after that, so the numbers belong to the case
        // alone.
        main->lbBusMonitor->clear();
        int closed = 0;
        // The lambda writes to closed, which lives for one round only, while the link lives on.
        // The connection therefore has to be cut before the round ends, or a later close would
        // write to a variable that is gone.
        const QMetaObject::Connection counting = QObject::connect(link.get(), &ZavBusConnection::linkClosed, [&] { ++closed; });

        c = Config();
        if (k.busPage)
            c->rectBusConnectionClick();
        if (k.stayOff)
            main->mStayDisconnected->setChecked(true);
        // The box is changed without the bus connection's page, so the link is still up at this
        // point and has to be closed and made again because of the setting.
        if (k.changed)
            c->cbLocalIPV4->setChecked(!c->cbLocalIPV4->isChecked());
        c->CloseTheForm();
        if (k.connectedAfter)
            EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
        quiet();
        // Checked in both directions: the case that stays disconnected must still be without a
        // link here, not just slow to get one.
        EXPECT_EQ(busConnected(), k.connectedAfter);
        EXPECT_EQ(int(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).size()), k.breaks);
        EXPECT_EQ(closed, k.closes);
        QObject::disconnect(counting);
        // The tick belongs to the main window and would carry over into the next case, which
        // expects the link to come back.
        main->mStayDisconnected->setChecked(false);
        // The case flipped this setting and closing the form stored it, so flipping it once more
        // restores the earlier value.
        if (k.changed)
            TKVSXEAppIniSettings::SetLocalIPV4(!TKVSXEAppIniSettings::LocalIPV4());
    }
}
