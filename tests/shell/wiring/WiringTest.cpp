// The running main window with its bus: a project opened from the data
// folder connects to the network bus module at the local address (a fake bus
// on loopback), a version question goes out and its answer comes back
// through the window's decoder into the bus monitor. Also the progress
// window's look and place.
#include "bus/BusDecoder.h"
#include "bus/DecoderRoutes.h"
#include "platform/core/Clock.h"
#include "shell/project/ShellFixture.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"
#include "shell/TramveloMain.h"
#include "shell/BusMonitorList.h"
#include "shell/MainNavigation.h"
#include "shell/uSplashScreen.h"
#include "shell/StyleBooks.h"
#include "support/Screenshots.h"

#include "data/TRV_CStuff.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <thread>

using namespace shelltest;

namespace {

class Wiring : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        bus.setEcho(false);
        ASSERT_TRUE(bus.listenTcp());
        link = std::make_unique<ZavBusConnection>();
        WireBusLink(*link, busData);
    }
    void TearDown() override
    {
        if (link)
            link->ResetConnection(false);
        main.reset(); // the decoder unbinds from the link
        link.reset();
        trv::setClock(nullptr); // after the timers that may run on a manual clock
        ShellFixture::TearDown();
    }
    // Opens the project "Huis" with one relay member at 2/17 (VERSION SWC_4),
    // the bus module at 127.0.0.1:<fake bus>.
    void openProject()
    {
        ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
        startOn(QStringLiteral("Huis"), bus.tcpPort());
        ASSERT_TRUE(projectShown());
        WireMainformDecoder(*main, *link);
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.append();
        m.fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("M17"));
        m.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Relais keuken"));
        m.fieldByName(QStringLiteral("GROUP")).setValue(2);
        m.fieldByName(QStringLiteral("ADDRESS")).setValue(17);
        m.fieldByName(QStringLiteral("MEMBERTYPE")).setValue(1);
        m.fieldByName(QStringLiteral("VERSION")).setValue(QStringLiteral("SWC_4"));
        m.post();
        DataModuleKVS->CreateDictionaries();
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QStringLiteral("M17")}));
    }
    QStringList monitor() const
    {
        QStringList out;
        for (int i = 0; i < main->lbBusMonitor->count(); ++i)
            out << main->lbBusMonitor->line(i);
        return out;
    }
    bool monitorHas(const QString &text) const
    {
        const QStringList lines = monitor();
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(text); });
    }

    trv::fake::FakeBus bus;
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
};

} // namespace

TEST_F(Wiring, OpenedProjectConnectsAndTheVersionAnswerReachesTheBusMonitor)
{
    openProject();
    ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    EXPECT_EQ(main->lblConnected->text(), QStringLiteral("127.0.0.1: %1").arg(bus.tcpPort()));
    EXPECT_TRUE(trv::test::waitFor([&] { return main->imgbtnBusConnectionON->isVisibleTo(main.get()); }, 1000));
    EXPECT_FALSE(main->imgbtnBusConnectionOFF->isVisibleTo(main.get()));
    EXPECT_FALSE(main->badgeBusConnectionWarning->isVisibleTo(main.get())); // not the default port

    trv::fake::FakeBusModule relay;
    relay.group = 2;
    relay.address = 17;
    relay.firmware = 4;
    bus.addModule(relay);
    main->Navigation->btnVersion->click();
    // Data 15, then the member's select word.
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs().front(), std::make_pair(std::uint8_t(15), std::uint8_t(224)));
    ASSERT_TRUE(trv::test::waitFor([&] { return monitorHas(QStringLiteral("Versie is OK: 0 4")); }, 3000))
        << monitor().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(main->Navigation->imgledVersion->isVisibleTo(main.get()));
    EXPECT_FALSE(main->decoder.AskLedVersion);
    // The last line is selected once the event loop has turned.
    EXPECT_TRUE(trv::test::waitFor([&] { return main->lbBusMonitor->currentRow() == main->lbBusMonitor->count() - 1; }, 1000));

    // A word the bus carries from elsewhere is shown with the sender's name.
    const int before = main->lbBusMonitor->count();
    bus.inject(17, 0x22); // Toggle (32) from group 2, address 17
    ASSERT_TRUE(trv::test::waitFor([&] { return main->lbBusMonitor->count() > before; }, 3000));
    EXPECT_TRUE(monitorHas(QStringLiteral("Relais keuken"))) << monitor().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Wiring, ABusyBusKeepsTheNewestLinesInTheMonitor)
{
    openProject();
    ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    // More words than the list keeps, from members 3/1 .. 3/200 in turn;
    // the last one from 3/77.
    const int words = TMainform::BusMonitorRows + TMainform::BusMonitorRows / 5;
    for (int i = 0; i < words; ++i)
        bus.inject(std::uint8_t(1 + i % 200), 0x23);
    bus.inject(77, 0x33);
    // Shown (and selected) a few times a second: wait until the last word's is.
    ASSERT_TRUE(trv::test::waitFor([&] { return main->lbBusMonitor->count() > 0
                                                && main->lbBusMonitor->line(main->lbBusMonitor->count() - 1)
                                                       .startsWith(QStringLiteral("Set 3 77"))
                                                && main->lbBusMonitor->currentRow() == main->lbBusMonitor->count() - 1; },
                                   30000))
        << main->lbBusMonitor->line(main->lbBusMonitor->count() - 1).toStdString();
    const int count = main->lbBusMonitor->count();
    EXPECT_GE(count, TMainform::BusMonitorRows);
    EXPECT_LE(count, TMainform::BusMonitorRows + TMainform::BusMonitorRows / 10);
    // The oldest lines went: the first shown is a word from late in the burst.
    EXPECT_FALSE(main->lbBusMonitor->line(0).startsWith(QStringLiteral("Connected")));
    EXPECT_TRUE(main->lbBusMonitor->line(0).startsWith(QStringLiteral("Toggle 3 "))
                || main->lbBusMonitor->line(0).startsWith(QStringLiteral("---")))
        << main->lbBusMonitor->line(0).toStdString();
}

// Run by hand under Xvfb with TRAMVELO_SCREENSHOTS set: the main window
// with the bus monitor full of lines, the last one selected.
TEST_F(Wiring, DISABLED_ScreenshotOfTheBusMonitor)
{
    const QString dir = trv::test::ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS not set";
    openProject();
    main->resize(1280, 800);
    main->show();
    ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    for (int i = 0; i < 3000; ++i)
        bus.inject(std::uint8_t(1 + i % 200), i % 3 ? 0x23 : 0x33);
    bus.inject(17, 0x22);
    ASSERT_TRUE(trv::test::waitFor([&] { return monitorHas(QStringLiteral("Relais keuken")); }, 10000));
    trv::test::SaveScreenshot(main.get(), dir, "busmonitor-lines");
}

TEST_F(Wiring, SilentModuleShowsTheNoteAndAVanishedBusTheRedLight)
{
    openProject();
    ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    main->Navigation->btnVersion->click(); // no module at 2/17
    ASSERT_TRUE(trv::test::waitFor([&] { return main->memLedInfo->isVisibleTo(main.get()); }, 4000));
    EXPECT_FALSE(main->Navigation->imgledVersion->isVisibleTo(main.get()));

    bus.closeClients();
    ASSERT_TRUE(trv::test::waitFor([&] { return main->imgbtnBusConnectionOFF->isVisibleTo(main.get()); }, 3000));
    EXPECT_FALSE(main->lblConnected->isEnabled());
}

TEST_F(Wiring, WithoutAnEndpointNothingConnectsAndTheLabelShowsTheDefaultPort)
{
    trv::test::LogCapture log;
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huis/"));
    start();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(main->lblConnected->text(), QStringLiteral(": 10001"));
    EXPECT_TRUE(main->mStayDisconnected->isChecked());
    EXPECT_TRUE(main->imgNoAutoBusConnect->isVisibleTo(main.get()));
    EXPECT_FALSE(link->tcpConnected());
    EXPECT_EQ(bus.tcpClientCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.SetConnection: No host provided")));
}

TEST_F(Wiring, LoggedBusWordsReachTheDayFileOnTheSaveTimer)
{
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    TKVSXEAppIniSettings::SetLogging(true);
    openProject();
    ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    const QString file = ZavTheLocations::instance().ProjDir + QStringLiteral("BusMonitor2026-01-05.xml");
    bus.inject(17, 0x22);
    ASSERT_TRUE(trv::test::waitFor([&] { return main->decoder.LocalBusMonAppended; }, 3000));
    EXPECT_TRUE(main->tiSaveLocaBusMonitior->isActive());
    clock->advance(10000);
    EXPECT_FALSE(main->decoder.LocalBusMonAppended);
    EXPECT_TRUE(main->tiSaveLocaBusMonitior->isActive()); // starts itself again
    // Written off the window thread.
    EXPECT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(file).contains("Toggle"); }, 3000));
}

TEST_F(Wiring, DecoderRouteSetsTheParametersOfTheCurrentMember)
{
    openProject();
    ASSERT_TRUE(main->decoder.Registered(TRoute::CalculateParameters));
    EXPECT_EQ(ZavCStuff::endpoints().installerListFolder, ZavTheLocations::instance().TheDataFolder);
}

TEST(Splash, LookPlaceAndFailure)
{
    TMainform::EndProcess = [] {};
    {
        TMainform w;
        w.setGeometry(101, 57, 1000, 700);
        TSplashScreen::Hide();
        ASSERT_TRUE(TSplashScreen::ShowMessage(QStringLiteral("Opening")));
        QWidget *s = TSplashScreen::Window();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->size(), QSize(558, 465));
        // 101 + 500 - 279 and 57 + 350 - 232.5, to whole pixels.
        EXPECT_EQ(s->pos(), QPoint(322, 175));
        auto *info = s->findChild<QLabel *>(QStringLiteral("lblInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->text(), QStringLiteral("Opening"));
        EXPECT_EQ(info->font().pointSize(), 18);
        TSplashScreen::Hide();
    }
    // Off the window thread it refuses and says so.
    trv::test::LogCapture log;
    // A thread of its own: a pool task may be run on the waiting thread itself.
    bool shown = true;
    std::thread elsewhere([&shown] { shown = TSplashScreen::ShowMessage(QStringLiteral("Elders")); });
    elsewhere.join();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(log.contains(QStringLiteral("TSplashScreen.ShowMessage: Elders")));
    TSplashScreen::Destroy();
    TMainform::EndProcess = nullptr;
}

TEST(SplashCentre, Rounding)
{
    struct Case {
        int left, top, width, height, w, h, x, y;
    };
    const Case cases[] = {
        {0, 0, 1280, 800, 558, 465, 361, 168}, // 167.5 rounds up
        {-200, 10, 558, 465, 558, 465, -200, 10},
        {5, 5, 301, 201, 100, 100, 106, 56}, // 105.5 and 55.5, halves away from zero
    };
    for (const Case &c : cases) {
        int x = 0, y = 0;
        TSplashScreen::CentreOver(c.left, c.top, c.width, c.height, c.w, c.h, &x, &y);
        EXPECT_EQ(QPoint(x, y), QPoint(c.x, c.y)) << c.left << "," << c.top;
    }
}

TEST(Splash, BlackWithWhiteAndAzureTextWhateverTheStyleBook)
{
    // The splash keeps its look from the program's first moment (no style
    // book yet) through the books that the start and the project put in
    // place while it shows: black, the maker's name in white, the text in
    // azure.
    struct Case {
        const char *book; // none: the start's moment before any book
    };
    const auto has = [](const QImage &img, const QRect &area, QRgb colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return true;
        return false;
    };
    for (const Case c : {Case{nullptr}, Case{"WedgewoodLight"}, Case{"MaterialOxfordBlue"}}) {
        SCOPED_TRACE(c.book ? c.book : "no style book");
        if (c.book) {
            const TStyleBook *book = TStyleBooks::Find(QString::fromLatin1(c.book));
            ASSERT_NE(book, nullptr);
            TStyleBooks::Apply(*book);
        } else {
            TStyleBooks::Remove();
        }
        ASSERT_TRUE(TSplashScreen::ShowMessage(QStringLiteral("Application Starting! Please wait...")));
        QWidget *s = TSplashScreen::Window();
        ASSERT_NE(s, nullptr);
        const QImage img = s->grab().toImage();
        auto *maker = s->findChild<QLabel *>(QStringLiteral("lblMaker"));
        auto *info = s->findChild<QLabel *>(QStringLiteral("lblInfo"));
        ASSERT_NE(maker, nullptr);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(img.pixel(4, 4) & 0xFFFFFF, 0x000000u);
        EXPECT_EQ(img.pixel(img.width() - 5, img.height() - 5) & 0xFFFFFF, 0x000000u);
        EXPECT_TRUE(has(img, maker->geometry(), qRgb(255, 255, 255)));
        EXPECT_TRUE(has(img, info->geometry(), qRgb(0xF0, 0xFF, 0xFF)));
        // Nothing of the book's colours shows through.
        EXPECT_FALSE(has(img, info->geometry(), qRgb(255, 255, 255)));
        TSplashScreen::Hide();
    }
    TStyleBooks::Remove();
    TSplashScreen::Destroy();
}
