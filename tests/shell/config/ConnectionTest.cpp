// The settings form's bus connection: the found list, choosing a device and
// what it is used as, the three connection check boxes, and closing the
// form against the fake bus. Found devices outside loopback are only
// listed: no test connects to them.
#include "ConfigHarness.h"

#include "bus/frFindUSB.h"
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "shell/uSplashScreen.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace configtest;
using namespace trv::test;

namespace {

// Adds two helpers to the harness: taking a device from the found list and giving the fake bus's
// port as text. Many tests here follow one order: put the stored state in PROJS, "Tramvelo.ini" or
// the discovery's data set, open the form with Config(), which reads that state into the boxes and
// fields, work the widgets, then read the database and the ini file back.
class Connection : public ConfigHarness {
protected:
    // Selects the list item with this text and clicks it.
    void clickItem(TConfig *c, const QString &text)
    {
        const auto found = c->lvConnectedLNQ->findItems(text, Qt::MatchExactly);
        // In a helper this ASSERT ends the helper only; the calling test goes on with nothing
        // clicked, and its own checks then fail too.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The handler is called directly below and no mouse event is sent, so the selection and
        // the current item that a real click would set have to be set by hand first.
        found.first()->setSelected(true);
        c->lvConnectedLNQ->setCurrentItem(found.first());
        c->lvConnectedLNQItemClick(found.first());
    }
    // Text, because it goes into line edits and into the expected item texts. The port is asked
    // from the running fake bus and not fixed.
    QString fake() const { return QString::number(bus.tcpPort()); }
};

} // namespace

// ------------------------------------------------------------------ found list

TEST_F(Connection, ADemonstrationProjectListsOnlyItsPanel)
{
    Found(QStringLiteral("192.168.8.12"), QStringLiteral("10001"), QStringLiteral("LNQ"));
    Found(QStringLiteral("192.168.8.13"), QStringLiteral("10001"), QStringLiteral("LNQ-2"));
    Found(QStringLiteral("192.168.1.40"), QStringLiteral("10012"), QStringLiteral("HGW2"));
    const QStringList all = {QStringLiteral("192.168.1.40, 10012"), QStringLiteral("192.168.8.12, 10001"),
                             QStringLiteral("192.168.8.13, 10001")};
    // Keys 2, 3 and 10 each narrow the list to one panel address; 0, 11 and -1 leave it whole.
    // With key 3 the three found devices shrink to 192.168.8.13. With key 10 the list is empty,
    // because a missing panel does not fall back to showing the others.
    const struct {
        int key;
        QStringList listed;
    } cases[] = {{0, all},
                 {3, {QStringLiteral("192.168.8.13, 10001")}},
                 {2, {QStringLiteral("192.168.8.12, 10001")}},
                 {10, {}}, // its panel (192.168.8.20) was not found
                 {11, all},
                 {-1, all}};
    TConfig *c = Config();
    for (const auto &k : cases) {
        TProjectIniSettings::SetDemopanelKey(k.key);
        // The key has to be set before this click, since the click fills the list again. The same
        // open form therefore serves for all the keys.
        c->rectBusConnectionClick();
        EXPECT_EQ(itemTexts(c->lvConnectedLNQ), k.listed) << "DemopanelKey " << k.key;
    }
    // However often the tile was clicked, the form is still on the connection page.
    EXPECT_EQ(c->tcMain->currentWidget(), c->tiConnnection);
}

// Sends one device at a time through FillConnectedLNQ and compares the texts and roles put on its
// item. A type without its own entry, such as LNX or an empty one, still gets the network module's
// detail, built from the MAC address and version that Found() fills in by default, but no picture.
TEST_F(Connection, EachTypeIsListedWithItsDetailAndPicture)
{
    const struct {
        const char *type;
        const char *detail;
        const char *picture; // "" none
    } cases[] = {
        {"HGW", "HGW (heeft een update nodig!)", "imgHGW1"},
        {"HGW2", "Korvanel Home Server v2", "imgHGW2"},
        {"HGW_PP", "Korvanel Home Server v2 Packet Protocol", "imgHGW2_PP"},
        {"LNQ", "Netwerkmodule: 00:20:4A:11:22:33 - (6.8)", "imgLNQ"},
        {"LNQ-2", "Netwerkmodule: 00:20:4A:11:22:33 - (6.8)", "imgLNQ_2"},
        {"LNZ", "Netwerkmodule: 00:20:4A:11:22:33 - (6.8)", "imgLNZ"},
        {"", "Netwerkmodule: 00:20:4A:11:22:33 - (6.8)", ""},
        {"LNX", "Netwerkmodule: 00:20:4A:11:22:33 - (6.8)", ""},
    };
    TConfig *c = Config();
    for (const auto &k : cases) {
        // Without emptying, the devices of the earlier rounds would stay in the data set and the
        // count of one below would fail from the second round on.
        finder->cdsFindServers->emptyDataSet();
        Found(QStringLiteral("10.9.8.7"), QStringLiteral("10001"), QString::fromLatin1(k.type));
        // Called directly, so the list is filled without going through the connection page or the
        // discovery's wait.
        c->FillConnectedLNQ();
        ASSERT_EQ(c->lvConnectedLNQ->count(), 1);
        const QListWidgetItem *item = c->lvConnectedLNQ->item(0);
        SCOPED_TRACE(k.type);
        EXPECT_EQ(item->text(), QStringLiteral("10.9.8.7, 10001"));
        EXPECT_EQ(item->data(TConfig::IPRole).toString(), QStringLiteral("10.9.8.7"));
        EXPECT_EQ(item->data(TConfig::PortRole).toString(), QStringLiteral("10001"));
        // The role holds the text "False" and not a boolean, also for HGW_PP, whose picture and
        // detail do name the packet protocol.
        EXPECT_EQ(item->data(TConfig::PPRole).toString(), QStringLiteral("False"));
        EXPECT_EQ(item->data(TConfig::DetailRole).toString(), QString::fromUtf8(k.detail));
        EXPECT_EQ(item->data(TConfig::PictureRole).toString(), QString::fromLatin1(k.picture));
        // The role carries the object name of a label on the form, so the label can be looked up
        // by it and its pixmap compared with the item's icon.
        if (*k.picture) {
            const auto *source = c->findChild<QLabel *>(QString::fromLatin1(k.picture));
            ASSERT_NE(source, nullptr);
            EXPECT_TRUE(source->isHidden()); // a picture source only
            // The icon is asked for a pixmap of the source's own size; another size could be
            // scaled, and the images would then differ although the picture is right.
            EXPECT_EQ(item->icon().pixmap(source->pixmap().size()).toImage(), source->pixmap().toImage());
        } else {
            EXPECT_TRUE(item->icon().isNull());
        }
    }
    // The pictures of the kinds differ from each other.
    const QList<QLabel *> sources = {c->imgHGW1, c->imgHGW2,   c->imgHGW2_PP,  c->imgLNQ, c->imgLNQ_PP,
                                     c->imgLNQ_2, c->imgLNQ_2_PP, c->imgLNZ, c->imgLNZ_PP};
    // Compares each pair once, 36 pairs for the nine labels. If two labels held the same image,
    // the icon check above could not tell a wrong picture from the right one.
    for (int i = 0; i < sources.size(); ++i)
        for (int j = i + 1; j < sources.size(); ++j)
            EXPECT_NE(sources[i]->pixmap().toImage(), sources[j]->pixmap().toImage())
                << sources[i]->objectName().toStdString() << " " << sources[j]->objectName().toStdString();
}

// Works on the harness's manual clock: no real time passes, and the wait ends only when the test
// advances the clock far enough. That lets the test look at the form in the middle of the wait.
TEST_F(Connection, TheRepeatButtonWaitsThreeSecondsWithoutBlockingTheWindow)
{
    Found(QStringLiteral("10.9.8.7"), QStringLiteral("10001"), QStringLiteral("LNQ"));
    TConfig *c = Config();
    c->rectBusConnectionClick();
    ASSERT_EQ(c->lvConnectedLNQ->count(), 1);
    c->btnConnectionRepeat->click();
    // The click returned at once: the form waits on its timer.
    EXPECT_FALSE(c->loMain->isEnabled());
    // The old result disappears at the click and not when the new one arrives, so a device that
    // has gone is not offered during the wait.
    EXPECT_EQ(c->lvConnectedLNQ->count(), 0);
    EXPECT_EQ(TSplashScreen::Text(), QStringLiteral("Een ogenblik geduld. De verbindingen worden gezocht"));
    // What the discovery finds meanwhile is listed when the wait is over.
    EXPECT_TRUE(finder->cdsFindServers->isEmpty());
    Found(QStringLiteral("10.9.8.8"), QStringLiteral("10001"), QStringLiteral("LNZ"));
    // One millisecond short of the limit the form must still be waiting, and the single
    // millisecond after it must end the wait. Together the two steps pin the length to exactly
    // FindServersMs.
    Advance(TConfig::FindServersMs - 1);
    EXPECT_FALSE(c->loMain->isEnabled());
    EXPECT_EQ(c->lvConnectedLNQ->count(), 0);
    Advance(1);
    EXPECT_TRUE(c->loMain->isEnabled());
    EXPECT_FALSE(TSplashScreen::Visible());
    EXPECT_EQ(itemTexts(c->lvConnectedLNQ), QStringList{QStringLiteral("10.9.8.8, 10001")});
}

// The same timer has two possible targets, and the page showing when it runs out decides between
// them. Here the user leaves the form during the wait, so the result goes to the server box of the
// other page and the form's own list stays empty.
TEST_F(Connection, WhileTheChooserShowsTheWaitFillsTheChoosersServerList)
{
    TConfig *c = Config();
    c->btnConnectionRepeat->click();
    Found(QStringLiteral("10.9.8.9"), QStringLiteral("10012"), QStringLiteral("HGW2"));
    Found(QStringLiteral("10.9.8.10"), QStringLiteral("10001"), QStringLiteral("LNQ"));
    chooser();
    // Has to come after the repeat click and before the clock advances: the wait must already be
    // running when the page changes.
    main->OpenBaseNavigation();
    Advance(TConfig::FindServersMs);
    EXPECT_EQ(c->lvConnectedLNQ->count(), 0);
    const auto *servers = main->fBaseNavigation->findChild<QComboBox *>(QStringLiteral("cbeHGW_IP"));
    ASSERT_NE(servers, nullptr);
    // Two devices were found but one is offered: the HGW2 is a server, the LNQ is not. The entry
    // is the bare address, without the port that the form's own list adds.
    EXPECT_EQ(servers->count(), 1);
    EXPECT_EQ(servers->itemText(0), QStringLiteral("10.9.8.9"));
}

// ------------------------------------------------------------------ choosing

TEST_F(Connection, AFoundModuleWithoutAProjectIsRefused)
{
    Found(QStringLiteral("10.9.8.7"), QStringLiteral("10001"), QStringLiteral("LNQ"));
    TConfig *c = Config();
    c->rectBusConnectionClick();
    // Kept to compare with afterwards; a refused click must leave the LAN address exactly as it
    // was.
    const QString host = c->edLanHost->text();
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString folder = loc.ProjDir;
    // An empty project folder is what the click handler takes as "no project". The database stays
    // open, so only the handler's own check is tried.
    loc.ProjDir.clear();
    clickItem(c, QStringLiteral("10.9.8.7, 10001"));
    // Put back right after the click, because the locations object is shared by the whole program.
    // The line is reached even when clickItem fails, as its ASSERT does not leave this test.
    loc.ProjDir = folder;
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Er is geen project geselecteerd, dus je kan geen verbinding maken")});
    EXPECT_EQ(c->edLanHost->text(), host);
    EXPECT_FALSE(c->cbLanCon->isChecked());
    EXPECT_EQ(c->tcConnection->currentWidget(), c->tiConnectionSettings);
}

TEST_F(Connection, AFoundModuleIsTakenAsTheLanConnectionAndConfirmed)
{
    // Starts from the opposite of what is expected, LAN off and WAN on, so that both values have
    // to change: 0 and -1 become -1 and 0. In these columns -1 means on.
    SetProjectRow(QStringLiteral("LANCON = 0, WANCON = -1"));
    Found(QStringLiteral("10.9.8.7"), QStringLiteral("10005"), QStringLiteral("LNQ"));
    TConfig *c = Config();
    c->rectBusConnectionClick();
    // Ticked beforehand to show that the chosen device decides: its role says "False", so the
    // click has to clear the box again.
    c->cbPacketProtocol->setChecked(true);
    clickItem(c, QStringLiteral("10.9.8.7, 10005"));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(c->SelectedLNQ, QStringLiteral("10.9.8.7"));
    EXPECT_EQ(c->SelectedPort, QStringLiteral("10005"));
    EXPECT_FALSE(c->SelectedPP);
    EXPECT_FALSE(c->cbPacketProtocol->isChecked());
    EXPECT_EQ(c->edLanHost->text(), QStringLiteral("10.9.8.7"));
    EXPECT_EQ(c->edLanPort->text(), QStringLiteral("10005"));
    EXPECT_TRUE(c->cbLanCon->isChecked());
    EXPECT_FALSE(c->cbWanCon->isChecked());
    // The box wrote through at once; the address waits for closing.
    EXPECT_EQ(Stored("LANCON").toInt(), -1);
    EXPECT_EQ(Stored("WANCON").toInt(), 0);
    EXPECT_NE(Stored("LANHOST").toString(), QStringLiteral("10.9.8.7"));
    EXPECT_EQ(c->lblConfirmation->text(),
              QStringLiteral("Er wordt een verbinding gemaakt met\nIP: 10.9.8.7\npoort: 10005"));
    // The confirmation page shows the picture of the chosen kind, here that of an LNQ.
    EXPECT_EQ(c->imgLNQExample->pixmap().toImage(), c->imgLNQ->pixmap().toImage());
    EXPECT_EQ(c->tcConnection->currentWidget(), c->tiConnectionsConfirm);
    // Restricted: the confirmation, not the choices.
    EXPECT_FALSE(c->lblConfirmation->isHidden());
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false when
    // merely a page around it is not showing, so it could not tell the two views apart.
    EXPECT_TRUE(c->gbUseAs->isHidden());
    EXPECT_TRUE(c->rectConnectionDetails->isHidden());
    c->btnConfirmPrev->click();
    EXPECT_EQ(c->tcConnection->currentWidget(), c->tiConnectionSettings);
}

// Presses the three buttons in turn with one device selected. Each must fill its own address and
// port, tick its own box, clear the other two boxes and leave the other two addresses alone.
TEST_F(Connection, TheUseAsButtonsPutTheSelectionInTheirOwnDetails)
{
    Found(QStringLiteral("10.9.8.7"), QStringLiteral("10005"), QStringLiteral("LNQ"));
    const struct {
        const char *button;
        const char *host;
        const char *port;
        const char *box;
    } cases[] = {{"btnUseLAN", "edLanHost", "edLanPort", "cbLanCon"},
                 {"btnUseWAN", "edWanHost", "edWANPort", "cbWanCon"},
                 {"btnUseLocal", "edLocalIP", "edLocalPort", "cbUseLocalIP"}};
    TConfig *c = Config();
    c->rectBusConnectionClick();
    // Nothing selected yet.
    c->btnUseWAN->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Selecteer een module of vul de gegevens manueel in")});
    EXPECT_FALSE(c->cbWanCon->isChecked());
    prompts->shown.clear();
    // Selected without calling the click handler: that would already take the device as the LAN
    // connection and leave the settings page, which would blur what the buttons do themselves.
    c->lvConnectedLNQ->setCurrentRow(0);
    c->lvConnectedLNQ->item(0)->setSelected(true);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.button);
        for (QLineEdit *e : {c->edLanHost, c->edWanHost, c->edLocalIP})
            e->setText(QStringLiteral("unchanged"));
        c->findChild<QPushButton *>(QString::fromLatin1(k.button))->click();
        EXPECT_EQ(c->findChild<QLineEdit *>(QString::fromLatin1(k.host))->text(), QStringLiteral("10.9.8.7"));
        EXPECT_EQ(c->findChild<QLineEdit *>(QString::fromLatin1(k.port))->text(), QStringLiteral("10005"));
        for (QCheckBox *b : {c->cbLanCon, c->cbWanCon, c->cbUseLocalIP})
            EXPECT_EQ(b->isChecked(), b->objectName() == QLatin1String(k.box)) << b->objectName().toStdString();
        int changed = 0;
        for (QLineEdit *e : {c->edLanHost, c->edWanHost, c->edLocalIP})
            changed += e->text() != QLatin1String("unchanged");
        EXPECT_EQ(changed, 1);
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Switches between the two views and checks each by what is hidden. The button for manual entry
// works one way: once pressed it stays hidden, also after going back to the restricted view, and
// from then on the two image buttons do the switching.
TEST_F(Connection, RestrictedAndExpandedViews)
{
    TConfig *c = Config();
    c->rectBusConnectionClick();
    auto expanded = [&] {
        return !c->gbUseAs->isHidden() && !c->rectConnectionDetails->isHidden() && c->lblConfirmation->isHidden()
            && c->imgLNQExample->isHidden();
    };
    // The example picture is left out of this check, as no device was chosen here.
    auto restricted = [&] {
        return c->gbUseAs->isHidden() && c->rectConnectionDetails->isHidden() && !c->lblConfirmation->isHidden();
    };
    EXPECT_TRUE(restricted());
    EXPECT_FALSE(c->btnConnectionManual->isHidden());
    c->btnConnectionManual->click();
    EXPECT_TRUE(expanded());
    EXPECT_TRUE(c->btnConnectionManual->isHidden());
    c->imgCBInvisible->click();
    EXPECT_TRUE(restricted());
    EXPECT_TRUE(c->btnConnectionManual->isHidden()); // not shown again
    c->imgCBVisible->click();
    EXPECT_TRUE(expanded());
    // "Meer..." brings out the installer's own box.
    EXPECT_TRUE(c->cbUseLocalIP->isHidden());
    // The label's signal is sent directly, which stands for clicking the link without having to
    // find its place in the text.
    emit c->lblMore->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(c->lblMore->isHidden());
    EXPECT_FALSE(c->cbUseLocalIP->isHidden());
}

// ------------------------------------------------------------------ check boxes

TEST_F(Connection, TheConnectionBoxesExcludeEachOtherAndWriteThroughAtOnce)
{
    enum Box { Lan, Wan, Local };
    // The rule in the table: ticking a box clears the other two and the USB choice, while clearing
    // a box changes nothing but its own value. "LAN on" starts with 0, -1, installer on and USB
    // on, and ends with -1, 0, "0" and "0". "LAN off" starts with -1 and -1 and ends with 0 and
    // -1, with USB still "1".
    const struct {
        const char *name;
        Box box;
        bool on;
        int lanBefore, wanBefore;
        bool localBefore;
        int lanCon, wanCon; // PROJS afterwards
        const char *useLocalIP, *connUSB; // Tramvelo.ini afterwards
        const char *tab; // "" unchanged
    } cases[] = {
        {"LAN on", Lan, true, 0, -1, true, -1, 0, "0", "0", "tiLan"},
        {"WAN on", Wan, true, -1, 0, true, 0, -1, "0", "0", "tiWan"},
        // The installer's own module: both project connections off (never WAN on).
        {"installer on", Local, true, -1, -1, false, 0, 0, "1", "0", "tiLocal"},
        {"LAN off", Lan, false, -1, -1, false, 0, -1, "0", "1", ""},
        {"WAN off", Wan, false, -1, -1, false, -1, 0, "0", "1", ""},
        {"installer off", Local, false, 0, 0, true, 0, 0, "0", "1", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The stored state has to be complete before Config(), because opening the form is what
        // copies it to the boxes. USB starts on in every case, so that a "0" afterwards can only
        // come from the box.
        SetProjectRow(QStringLiteral("LANCON = ?, WANCON = ?"), {k.lanBefore, k.wanBefore});
        TKVSXEAppIniSettings::SetUseLocalIP(k.localBefore);
        TKVSXEAppIniSettings::SetConnUSB(true);
        TConfig *c = Config();
        // Starts on a tab other than the expected one, so that the switch can be seen. Where no
        // switch is expected, the tab set here must still be showing at the end.
        QWidget *before = QLatin1String(k.tab) == QLatin1String("tiLan") ? c->tiWan : c->tiLan;
        c->tcConnections->setCurrentWidget(before);
        QCheckBox *box = k.box == Lan ? c->cbLanCon : k.box == Wan ? c->cbWanCon : c->cbUseLocalIP;
        ASSERT_EQ(box->isChecked(), !k.on); // FormShow showed what is stored
        // A check box signals a change only when its state really changes. The ASSERT above makes
        // sure it does; without it a wrong start would pass as a handler that does nothing.
        box->setChecked(k.on);
        EXPECT_EQ(Stored("LANCON").toInt(), k.lanCon);
        EXPECT_EQ(Stored("WANCON").toInt(), k.wanCon);
        EXPECT_EQ(IniText("Com", "UseLocalIP"), QString::fromLatin1(k.useLocalIP));
        EXPECT_EQ(IniText("Com", "ConnUSB"), QString::fromLatin1(k.connUSB));
        // Checked only after ticking. After clearing, another box may rightly still be on: "LAN
        // off" leaves WAN at -1.
        if (k.on) {
            for (QCheckBox *other : {c->cbLanCon, c->cbWanCon, c->cbUseLocalIP})
                EXPECT_EQ(other->isChecked(), other == box) << other->objectName().toStdString();
        }
        EXPECT_EQ(c->tcConnections->currentWidget(), *k.tab ? c->findChild<QWidget *>(QString::fromLatin1(k.tab)) : before);
    }
}

// Starts with all four connections on, a state that ticking the boxes cannot produce. If setting
// the boxes during opening ran their write-through, one box would clear the others and the
// combination would be lost, so its survival shows that opening only reads.
TEST_F(Connection, FillingTheFormWritesNothing)
{
    SetProjectRow(QStringLiteral("LANCON = -1, WANCON = -1"));
    TKVSXEAppIniSettings::SetUseLocalIP(true);
    TKVSXEAppIniSettings::SetConnUSB(true);
    // The whole file is compared byte for byte, so a rewrite of any other key or a change in
    // layout would show too. It is read after the setters above, which write to it.
    const QByteArray ini = readFile(ZavTheLocations::instance().TheAppIniFileName);
    TConfig *c = Config();
    EXPECT_TRUE(c->cbLanCon->isChecked());
    EXPECT_TRUE(c->cbWanCon->isChecked());
    EXPECT_TRUE(c->cbUseLocalIP->isChecked());
    EXPECT_EQ(readFile(ZavTheLocations::instance().TheAppIniFileName), ini);
    EXPECT_EQ(Stored("LANCON").toInt(), -1);
    EXPECT_EQ(Stored("WANCON").toInt(), -1);
}

// ------------------------------------------------------------------ closing

TEST_F(Connection, ClosingStoresTheDetailsInTheProjectAndTheSettings)
{
    // "FAKE": the fake bus's port; every connection that is on goes to it,
    // so nothing else is contacted.
    const struct {
        const char *name;
        const char *on; // "lan", "wan", "local" or ""
        const char *lanHost, *lanPort, *wanHost, *wanPort, *localIP, *localPort;
        bool pp;
        // PROJS afterwards
        const char *storedLanHost;
        // For the on/off columns -1 is simply the stored value for on; only in the port columns
        // does it stand for the fake's port, which is not known when the table is written.
        int storedLanPort, lanCon; // port -1: the fake's
        const char *storedWanHost;
        int storedWanPort, wanCon;
        // Tramvelo.ini afterwards
        const char *iniLocalIP, *iniLocalPort, *iniUseLocalIP, *iniPP;
        bool connected;
        // One message for each port that had to be replaced. "abc", an empty text and "1e4" give
        // three, and so do 70000, 0 and -5; 10001 is stored in each of these places.
        int messages;
    } cases[] = {
        {"nothing on", "", "10.0.0.5", "10005", "example.org", "20001", "10.0.0.6", "10013", false,
         "10.0.0.5", 10005, 0, "example.org", 20001, 0, "10.0.0.6", "10013", "0", "0", false, 0},
        {"LAN on", "lan", "127.0.0.1", "FAKE", "example.org", "20001", "10.0.0.6", "10013", true,
         "127.0.0.1", -1, -1, "example.org", 20001, 0, "10.0.0.6", "10013", "0", "1", true, 0},
        {"WAN on", "wan", "10.0.0.5", "10005", "127.0.0.1", "FAKE", "10.0.0.6", "10013", false,
         "10.0.0.5", 10005, 0, "127.0.0.1", -1, -1, "10.0.0.6", "10013", "0", "0", true, 0},
        {"installer on", "local", "10.0.0.5", "10005", "example.org", "20001", "127.0.0.1", "FAKE", false,
         "10.0.0.5", 10005, 0, "example.org", 20001, 0, "127.0.0.1", "FAKE", "1", "0", true, 0},
        {"ports that are no numbers, one empty", "", " 10.0.0.5 ", "abc", "example.org", "", "10.0.0.6", "1e4", false,
         "10.0.0.5", 10001, 0, "example.org", 10001, 0, "10.0.0.6", "10001", "0", "0", false, 3},
        {"ports out of range", "", "10.0.0.5", "70000", "example.org", "0", "10.0.0.6", "-5", false,
         "10.0.0.5", 10001, 0, "example.org", 10001, 0, "10.0.0.6", "10001", "0", "0", false, 3},
    };
    const QString port = fake();
    // Used for what is typed in and for what is expected from the ini file, so "FAKE" becomes the
    // same port on both sides.
    auto text = [&](const char *t) { return QString::fromLatin1(t) == QLatin1String("FAKE") ? port : QString::fromLatin1(t); };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TKVSXEAppIniSettings::SetConnUSB(false);
        TConfig *c = Config();
        // The bus connection's page ends the link.
        c->rectBusConnectionClick();
        // The previous round may have left a connection. It must be gone before closing, or the
        // old client would be counted as the new one, or break the cases that expect none.
        ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
        // All three are cleared before any is ticked, so that the round does not depend on what
        // the previous one stored and the form showed on opening.
        c->cbLanCon->setChecked(false);
        c->cbWanCon->setChecked(false);
        c->cbUseLocalIP->setChecked(false);
        c->edLanHost->setText(text(k.lanHost));
        c->edLanPort->setText(text(k.lanPort));
        c->edWanHost->setText(text(k.wanHost));
        c->edWANPort->setText(text(k.wanPort));
        c->edLocalIP->setText(text(k.localIP));
        c->edLocalPort->setText(text(k.localPort));
        c->cbPacketProtocol->setChecked(k.pp);
        // The box comes after the texts. It writes its own state at once, but the address and port
        // are stored and used only when the form closes.
        if (QLatin1String(k.on) == QLatin1String("lan"))
            c->cbLanCon->setChecked(true);
        else if (QLatin1String(k.on) == QLatin1String("wan"))
            c->cbWanCon->setChecked(true);
        else if (QLatin1String(k.on) == QLatin1String("local"))
            c->cbUseLocalIP->setChecked(true);
        // Only the messages of closing are counted.
        prompts->shown.clear();
        c->CloseTheForm();
        EXPECT_TRUE(navigationShown());
        EXPECT_EQ(Stored("LANHOST").toString(), QString::fromLatin1(k.storedLanHost));
        EXPECT_EQ(Stored("LANPORT").toInt(), k.storedLanPort < 0 ? port.toInt() : k.storedLanPort);
        EXPECT_EQ(Stored("LANCON").toInt(), k.lanCon);
        EXPECT_EQ(Stored("WANHOST").toString(), QString::fromLatin1(k.storedWanHost));
        EXPECT_EQ(Stored("WANPORT").toInt(), k.storedWanPort < 0 ? port.toInt() : k.storedWanPort);
        EXPECT_EQ(Stored("WANCON").toInt(), k.wanCon);
        EXPECT_EQ(IniText("Com", "LocalIP"), text(k.iniLocalIP));
        EXPECT_EQ(IniText("Com", "LocalPort"), text(k.iniLocalPort));
        EXPECT_EQ(IniText("Com", "UseLocalIP"), QString::fromLatin1(k.iniUseLocalIP));
        EXPECT_EQ(IniText("Com", "ConnLAN_PP"), QString::fromLatin1(k.iniPP));
        EXPECT_EQ(prompts->shown.size(), k.messages) << prompts->shown.join(QLatin1Char('|')).toStdString();
        for (const QString &m : std::as_const(prompts->shown))
            EXPECT_TRUE(m.contains(QStringLiteral("geen geldig poortnummer")) || m.contains(QStringLiteral("geen poort ingevuld")))
                << m.toStdString();
        if (k.connected) {
            EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
        } else {
            // Proving that nothing connects needs a pause first; straight after closing the count
            // would be zero even if a connection were on its way.
            quiet();
            EXPECT_EQ(bus.tcpClientCount(), 0);
        }
    }
}

// An empty port is told as a port that is no number; an address longer
// than the project holds is told and not cut into another: the one stored
// stays.
TEST_F(Connection, AnEmptyPortAndATooLongAddressAreTold)
{
    SetProjectRow(QStringLiteral("LANHOST = 'old.host', LANPORT = 10005, WANHOST = 'old.wan', WANPORT = 10006"));
    TConfig *c = Config();
    // The harness runs with the installer's module ticked. With it off no connection is on, so
    // closing only stores and does not go to one of these hosts.
    c->cbUseLocalIP->setChecked(false);
    EXPECT_EQ(c->edLanPort->text(), QStringLiteral("10005"));
    c->edLanPort->clear();
    // Three times what the project's column takes, which is 100 characters.
    const QString tooLong(300, QLatin1Char('a'));
    c->edWanHost->setText(tooLong);
    prompts->shown.clear();
    c->CloseTheForm();
    // Both messages are expected in this order, the LAN port before the WAN address: the first
    // problem does not stop the check of the rest.
    EXPECT_EQ(prompts->shown,
              (QStringList{QStringLiteral("Er is geen poort ingevuld (LAN).\rPoort 10001 wordt bewaard."),
                           QStringLiteral("Het adres van de WAN-verbinding is 300 tekens lang; er passen er maar 100 in het "
                                          "project.\rHet vorige adres blijft bewaard.")}));
    EXPECT_EQ(Stored("LANPORT").toInt(), 10001);
    EXPECT_EQ(Stored("LANHOST").toString(), QStringLiteral("old.host"));
    EXPECT_EQ(Stored("WANHOST").toString(), QStringLiteral("old.wan"));
    // The refused address does not hold back the port beside it; 10006 is still written.
    EXPECT_EQ(Stored("WANPORT").toInt(), 10006);
    // A port never stored shows the one that would be used, so closing
    // again tells nothing.
    SetProjectRow(QStringLiteral("WANPORT = NULL"));
    c = Config();
    EXPECT_EQ(c->edWANPort->text(), QStringLiteral("10001"));
    prompts->shown.clear();
    c->CloseTheForm();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
}

// "Manueel": the details typed in and the connection ticked are what
// "Tramvelo.ini" and the project hold afterwards, and the link goes there.
TEST_F(Connection, TheManualEntryIsStoredAsItConnects)
{
    struct Case {
        const char *name;
        bool installer;
        const char *useLocalIP;
        int lanCon;
    };
    // The order gives the second round its meaning. The LAN round leaves LANCON at -1, so the 0
    // expected for the installer's module shows that ticking its box cleared the project's
    // connection.
    for (const Case &k : {Case{"LAN", false, "0", -1}, Case{"the installer's own module", true, "1", 0}}) {
        SCOPED_TRACE(k.name);
        TConfig *c = Config();
        c->rectBusConnectionClick();
        ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
        c->btnConnectionManual->click();
        EXPECT_FALSE(c->rectConnectionDetails->isHidden());
        if (k.installer) {
            c->tcConnections->setCurrentWidget(c->tiLocal);
            c->edLocalIP->setText(QStringLiteral("127.0.0.1"));
            c->edLocalPort->setText(fake());
            c->cbUseLocalIP->setChecked(true);
        } else {
            c->tcConnections->setCurrentWidget(c->tiLan);
            c->edLanHost->setText(QStringLiteral("127.0.0.1"));
            c->edLanPort->setText(fake());
            c->cbLanCon->setChecked(true);
        }
        // This button closes the form as well, so storing and connecting both follow from the one
        // click.
        c->btnManualOk->click();
        EXPECT_TRUE(navigationShown());
        EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
        EXPECT_EQ(IniText("Com", "UseLocalIP"), QString::fromLatin1(k.useLocalIP));
        EXPECT_EQ(IniText("Com", "ConnUSB"), QStringLiteral("0"));
        // Reads the setting through its class too; the value the program works with must agree
        // with the text in the file.
        EXPECT_EQ(TKVSXEAppIniSettings::UseLocalIP(), k.installer);
        EXPECT_EQ(Stored("LANCON").toInt(), k.lanCon);
    }
}

// Closing twice, first with nothing ticked and then with LAN. The first must neither connect nor
// touch the menu's choice to stay disconnected; the second must connect and clear that choice.
TEST_F(Connection, NothingChosenLeavesTheBusAloneAndLanConnectsIt)
{
    TConfig *c = Config();
    // Opening the form left the harness's link alone; its bus connection's
    // page ends it, with its note.
    quiet();
    // The one client is the harness's own link, made before the form was opened.
    EXPECT_EQ(bus.tcpClientCount(), 1);
    EXPECT_TRUE(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).isEmpty());
    c->rectBusConnectionClick();
    ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
    EXPECT_TRUE(BusMonitor().filter(QStringLiteral("Verbinding verbroken (")).size() > 0);
    c->cbUseLocalIP->setChecked(false); // the harness reached the bus as the installer's module
    ASSERT_FALSE(c->cbLanCon->isChecked());
    ASSERT_FALSE(c->cbWanCon->isChecked());
    // Set by hand so that both outcomes can be seen: still ticked after the first closing, cleared
    // after the second.
    main->mStayDisconnected->setChecked(true);
    c->btnBack->click(); // back to the tiles
    c->btnBack->click(); // on the tiles page with a project: closes
    EXPECT_TRUE(navigationShown());
    quiet();
    EXPECT_EQ(bus.tcpClientCount(), 0);
    EXPECT_FALSE(link->tcpConnected());
    EXPECT_TRUE(main->mStayDisconnected->isChecked());

    c = Config();
    c->edLanHost->setText(QStringLiteral("127.0.0.1"));
    c->edLanPort->setText(fake());
    c->cbLanCon->setChecked(true);
    c->btnManualOk->click();
    ASSERT_TRUE(waitFor([&] { return busConnected(); }, 3000));
    EXPECT_FALSE(main->mStayDisconnected->isChecked());
}

// The short way through the form: click a found device, confirm, done. Nothing is typed, so the
// address and port that end up in PROJS can only come from the list.
TEST_F(Connection, OkInTheRestrictedViewConnectsToTheChosenModule)
{
    Found(QStringLiteral("127.0.0.1"), fake(), QStringLiteral("LNQ"));
    TConfig *c = Config();
    c->cbUseLocalIP->setChecked(false);
    c->rectBusConnectionClick();
    clickItem(c, QStringLiteral("127.0.0.1, ") + fake());
    // The link the harness made must have ended before OK is pressed; otherwise the wait at the
    // end could be met by the old connection.
    ASSERT_TRUE(waitFor([&] { return bus.tcpClientCount() == 0; }, 3000));
    c->btnConfirmOk->click();
    // The page behind the form is set back to the settings, so the confirmation does not stay in
    // front for the next opening.
    EXPECT_EQ(c->tcConnection->currentWidget(), c->tiConnectionSettings);
    EXPECT_TRUE(navigationShown());
    EXPECT_EQ(Stored("LANHOST").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Stored("LANPORT").toInt(), int(bus.tcpPort()));
    EXPECT_EQ(Stored("LANCON").toInt(), -1);
    EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
}

// Clicking the device first makes it the LAN connection. The user then opens the expanded view,
// types another LAN address and uses the device as WAN. OK must store these later choices and not
// apply the clicked device as LAN once more.
TEST_F(Connection, OkInTheExpandedViewKeepsTheChoiceMadeThere)
{
    Found(QStringLiteral("127.0.0.1"), fake(), QStringLiteral("LNQ"));
    SetProjectRow(QStringLiteral("LANHOST = '10.0.0.5', LANPORT = 10005"));
    TConfig *c = Config();
    c->cbUseLocalIP->setChecked(false);
    c->rectBusConnectionClick();
    clickItem(c, QStringLiteral("127.0.0.1, ") + fake());
    c->imgCBVisible->click();
    c->edLanHost->setText(QStringLiteral("10.0.0.5"));
    c->edLanPort->setText(QStringLiteral("10005"));
    // The device is still selected in the list, so its address goes to the WAN fields. Ticking WAN
    // also clears LAN, which is why LANCON ends at 0.
    c->btnUseWAN->click();
    c->btnConfirmOk->click();
    EXPECT_EQ(Stored("LANHOST").toString(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Stored("LANCON").toInt(), 0);
    EXPECT_EQ(Stored("WANHOST").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Stored("WANCON").toInt(), -1);
    EXPECT_TRUE(waitFor([&] { return busConnected(); }, 3000));
}

// Guards the data set row that the whole program shares. If closing wrote to the database only,
// the row would keep the old hosts, and the next post of that row could put them back.
TEST_F(Connection, AfterClosingTheSharedRowHoldsWhatWasStored)
{
    SetProjectRow(QStringLiteral("LANHOST = 'old.host', LANPORT = 10001, WANHOST = 'old.wan'"));
    TConfig *c = Config();
    c->cbUseLocalIP->setChecked(false);
    c->edLanHost->setText(QStringLiteral("new.host"));
    c->edWanHost->setText(QStringLiteral("new.wan"));
    c->CloseTheForm(); // nothing on: no reconnection reads the row again
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("LANHOST")), QStringLiteral("new.host"));
    // The next opening shows the new hosts, so its closing can't write the old ones back.
    c = Config();
    EXPECT_EQ(c->edLanHost->text(), QStringLiteral("new.host"));
    EXPECT_EQ(c->edWanHost->text(), QStringLiteral("new.wan"));
    // With a row still holding the old values, this post would bring back 'old.wan'; the last
    // check of the test looks for exactly that.
    c->cbLanCon->setChecked(true); // a post of the shared row
    c->edLanPort->setText(QStringLiteral("10009"));
    // Typed after the box was ticked and before closing. Ticking only stores the choice, so
    // 'new.host' is not contacted; the link is made at closing, to the address in the field by
    // then.
    c->edLanHost->setText(QStringLiteral("127.0.0.1"));
    c->edLanPort->setText(fake());
    c->CloseTheForm();
    EXPECT_EQ(Stored("LANHOST").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Stored("WANHOST").toString(), QStringLiteral("new.wan"));
}

// Lets the database itself refuse the update, and checks that the failure stays limited: the old
// host remains, the user is told, the ini settings are still written and the form still closes.
TEST_F(Connection, ARefusedProjectRowIsToldAndTheRestStillCloses)
{
    // The exception has to exist before the trigger that names it. The trigger refuses one value
    // only, so the harness's own updates of PROJS still pass.
    Db().exec(QStringLiteral("CREATE EXCEPTION E_NO_HOST 'this host is not allowed'"));
    Db().exec(QStringLiteral("CREATE TRIGGER NO_HOST FOR PROJS BEFORE UPDATE AS BEGIN IF (NEW.LANHOST = 'refuse.me') "
                             "THEN EXCEPTION E_NO_HOST; END"));
    SetProjectRow(QStringLiteral("LANHOST = 'kept.host'"));
    // Created before the form is opened, so that the log line written at closing falls within its
    // lifetime.
    LogCapture log;
    TConfig *c = Config();
    c->cbUseLocalIP->setChecked(false);
    c->edLanHost->setText(QStringLiteral("refuse.me"));
    // This value belongs in "Tramvelo.ini" and not in the refused row. Finding it there afterwards
    // shows that closing went on past the failure.
    c->edLocalIP->setText(QStringLiteral("10.0.0.6"));
    c->CloseTheForm();
    EXPECT_EQ(Stored("LANHOST").toString(), QStringLiteral("kept.host"));
    // The database's reason, then what it means here.
    ASSERT_EQ(prompts->shown.size(), 2) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("this host is not allowed")));
    EXPECT_EQ(prompts->shown[1], QStringLiteral("De verbindingsgegevens (LAN en WAN) konden niet in het project "
                                                "bewaard worden; de vorige blijven gelden."));
    EXPECT_TRUE(log.contains(QStringLiteral("TConfig.CloseTheForm/PROJS")));
    EXPECT_EQ(IniText("Com", "LocalIP"), QStringLiteral("10.0.0.6"));
    EXPECT_TRUE(navigationShown());
    // The shared row was not left in edit state and still reads the stored host.
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("LANHOST")), QStringLiteral("kept.host"));
    // The typed 'refuse.me' is gone as well: a new opening takes its texts from the stored row.
    c = Config();
    EXPECT_EQ(c->edLanHost->text(), QStringLiteral("kept.host"));
}

// The USB frame has its own OK button, which stores its choice and closes the whole form. The test
// starts with LAN on, to show that choosing USB clears the project's connection just as ticking
// another box does.
TEST_F(Connection, TheUsbFramesOkStoresTheUsbChoiceAndCloses)
{
    SetProjectRow(QStringLiteral("LANCON = -1, WANCON = 0"));
    TKVSXEAppIniSettings::SetConnUSBName(QStringLiteral("/dev/ttyUSB7"));
    TConfig *c = Config();
    ASSERT_NE(c->fFindUSB, nullptr);
    EXPECT_EQ(c->fFindUSB->parentWidget(), c->tiConnUSB);
    // With no USB choice stored the form opens on the LAN page; the last part of the test expects
    // the USB page once the choice is stored.
    EXPECT_EQ(c->tcBusConnection->currentWidget(), c->tiConnLAN);
    c->fFindUSB->cbUseCom->setChecked(true);
    c->fFindUSB->btnOk->click();
    EXPECT_EQ(IniText("Com", "ConnUSB"), QStringLiteral("1"));
    EXPECT_EQ(IniText("Com", "UseLocalIP"), QStringLiteral("0"));
    // The USB choice cleared the project's connections; closing keeps them cleared.
    EXPECT_EQ(Stored("LANCON").toInt(), 0);
    EXPECT_FALSE(c->cbLanCon->isChecked());
    EXPECT_TRUE(navigationShown());
    // The next opening shows the USB tab.
    c = Config();
    EXPECT_EQ(c->tcBusConnection->currentWidget(), c->tiConnUSB);
    TKVSXEAppIniSettings::SetConnUSB(false);
}
