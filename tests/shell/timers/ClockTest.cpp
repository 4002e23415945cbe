// The main window's 3-second clock on a manual clock, with a project on the
// fake bus: the daily clean-up of old bus-monitor files, the reconnect of a
// lost bus on the fourth tick (and when it must not happen), and the bus
// connect button with its half-second delayed connect.
#include "bus/BusDecoder.h"
#include "bus/BusEndpoint.h"
#include "shell/EditorDispatch.h"
#include "support/EditorHarness.h"

#include "shell/uSplashScreen.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using namespace trv::test;

constexpr int kTick = 3000;

class MainClock : public EditorHarness {
protected:
    QString projectFile(const QString &name) const { return ZavTheLocations::instance().ProjDir + name; }
    // A file last written that many days before the clock's now.
    void makeFile(const QString &name, double daysOld)
    {
        const QString path = projectFile(name);
        ASSERT_TRUE(writeFile(path, "<DATAPACKET/>"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(clock->now().addSecs(qint64(-daysOld * 86400)), QFileDevice::FileModificationTime));
    }
    bool exists(const QString &name) const { return QFileInfo::exists(projectFile(name)); }
    void tick() { Advance(kTick); }
};

TEST_F(MainClock, FirstTickOfEachDayDeletesOldBusMonitorFilesWhileLogging)
{
    TKVSXEAppIniSettings::SetLogging(true);
    makeFile(QStringLiteral("BusMonitor2025-12-28.xml"), 8);
    makeFile(QStringLiteral("BusMonitor2025-12-30.xml"), 6);
    makeFile(QStringLiteral("Notities.xml"), 8);
    makeFile(QStringLiteral("BusMonitor2025-12-28.txt"), 8);
    ASSERT_TRUE(main->timerNow->isActive()); // started by the window's creation
    tick();
    EXPECT_FALSE(exists(QStringLiteral("BusMonitor2025-12-28.xml")));
    EXPECT_TRUE(exists(QStringLiteral("BusMonitor2025-12-30.xml")));
    EXPECT_TRUE(exists(QStringLiteral("Notities.xml")));
    EXPECT_TRUE(exists(QStringLiteral("BusMonitor2025-12-28.txt")));
    EXPECT_TRUE(main->timerNow->isActive()); // started again at the end of the tick

    // Nothing more that day.
    makeFile(QStringLiteral("BusMonitor2025-12-27.xml"), 9);
    tick();
    tick();
    EXPECT_TRUE(exists(QStringLiteral("BusMonitor2025-12-27.xml")));

    // The first tick after midnight cleans again.
    clock->setNow(QDateTime(clock->now().date().addDays(1), QTime(0, 0, 1)));
    tick();
    EXPECT_FALSE(exists(QStringLiteral("BusMonitor2025-12-27.xml")));
    EXPECT_TRUE(exists(QStringLiteral("BusMonitor2025-12-30.xml"))); // 7 days old by now: not older than 7
}

TEST_F(MainClock, WithoutLoggingNothingIsDeleted)
{
    TKVSXEAppIniSettings::SetLogging(false);
    makeFile(QStringLiteral("BusMonitor2025-12-20.xml"), 16);
    tick();
    clock->setNow(QDateTime(clock->now().date().addDays(1), QTime(0, 0, 1)));
    tick();
    EXPECT_TRUE(exists(QStringLiteral("BusMonitor2025-12-20.xml")));
}

TEST_F(MainClock, ALostBusIsConnectedAgainOnTheFourthTick)
{
    QSignalSpy attempts(&main->endpoint, &TBusEndpoint::connectionSet);
    bus.closeClients(); // the fake bus drops the link
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 10000));
    for (int i = 1; i <= 3; ++i) {
        tick();
        quiet();
        EXPECT_EQ(attempts.count(), 0) << "tick " << i;
        EXPECT_EQ(bus.tcpClientCount(), 0) << "tick " << i;
    }
    tick();
    EXPECT_EQ(attempts.count(), 1);
    EXPECT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    EXPECT_EQ(main->AutoRetry, 0);

    // Connected: the ticks leave the link alone.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(attempts.count(), 1);
}

// Situations in which the clock must not touch the bus link.
enum class NoReconnect { SerialLinkOpen, StayDisconnected, ChooserShown, SettingsShown };

class NoReconnectWhen : public MainClock, public ::testing::WithParamInterface<NoReconnect> {
protected:
    void arrange()
    {
        switch (GetParam()) {
        case NoReconnect::SerialLinkOpen: {
            const QString pty = bus.openPty();
            ASSERT_FALSE(pty.isEmpty());
            link->ResetConnection(false);
            TKVSXEAppIniSettings::SetConnUSB(true);
            TKVSXEAppIniSettings::SetConnUSBName(pty);
            main->SetConnection();
            ASSERT_TRUE(waitFor([&] { return link->comPortOpen(); }, 3000));
            break;
        }
        case NoReconnect::StayDisconnected:
            main->mStayDisconnected->setChecked(true); // also drops the link
            ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 10000));
            break;
        case NoReconnect::ChooserShown:
            link->ResetConnection(false);
            main->OpenBaseNavigation();
            break;
        case NoReconnect::SettingsShown:
            link->ResetConnection(false);
            main->tcMaster->setCurrentWidget(
                main->Navigation->Dispatcher().ensurePage(main->tcMaster, QStringLiteral("tiConfig")));
            break;
        }
    }
};

TEST_P(NoReconnectWhen, TicksLeaveTheLinkAlone)
{
    ASSERT_NO_FATAL_FAILURE(arrange());
    QSignalSpy attempts(&main->endpoint, &TBusEndpoint::connectionSet);
    for (int i = 0; i < 8; ++i)
        tick();
    quiet();
    EXPECT_EQ(attempts.count(), 0);
    EXPECT_EQ(bus.tcpClientCount(), 0); // the network link stays down
}

std::string caseName(const ::testing::TestParamInfo<NoReconnect> &i)
{
    static const char *names[] = {"SerialLinkOpen", "StayDisconnected", "ChooserShown", "SettingsShown"};
    return names[int(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, NoReconnectWhen,
                         ::testing::Values(NoReconnect::SerialLinkOpen, NoReconnect::StayDisconnected,
                                           NoReconnect::ChooserShown, NoReconnect::SettingsShown),
                         caseName);

TEST_F(MainClock, BusConnectionButtonDisconnectsAndConnectsHalfASecondLater)
{
    ASSERT_TRUE(link->tcpConnected());
    EXPECT_EQ(main->btnBusConnection->toolTip(), QStringLiteral("Maak of verbreek de verbinding met de bus"));
    main->btnBusConnection->click();
    EXPECT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 10000));
    EXPECT_FALSE(main->tiSetConnection->isActive());

    QSignalSpy attempts(&main->endpoint, &TBusEndpoint::connectionSet);
    main->btnBusConnection->click();
    EXPECT_TRUE(TSplashScreen::Visible());
    EXPECT_EQ(TSplashScreen::Text(), QStringLiteral("Building busconnection...."));
    Advance(499);
    EXPECT_EQ(attempts.count(), 0);
    Advance(1);
    EXPECT_EQ(attempts.count(), 1);
    EXPECT_FALSE(main->tiSetConnection->isActive()); // one shot
    EXPECT_FALSE(TSplashScreen::Visible());
    EXPECT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
}

TEST_F(MainClock, BusConnectionButtonRefusesInHomeServerMode)
{
    TKVSXEAppIniSettings::SetServerActive(true);
    main->btnBusConnection->click();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], QStringLiteral("Je hebt een HGW verbinding. De buscommunicatie uitschakelen is geen goed idee"));
    quiet();
    EXPECT_TRUE(link->tcpConnected());
    EXPECT_FALSE(main->tiSetConnection->isActive());
    TKVSXEAppIniSettings::SetServerActive(false);
}

TEST_F(MainClock, StayDisconnectedFromTheButtonsMenu)
{
    QMenu *menu = main->btnBusConnection->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(main->mStayDisconnected));
    main->mStayDisconnected->trigger(); // ticked
    EXPECT_TRUE(main->imgNoAutoBusConnect->isVisibleTo(main.get()));
    EXPECT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 10000));
    main->mStayDisconnected->trigger(); // cleared
    EXPECT_FALSE(main->imgNoAutoBusConnect->isVisibleTo(main.get()));
    // From now on the clock reconnects again.
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
}

TEST_F(MainClock, BusMonitorSaveThatFailsIsLoggedAndTheSaverGoesOn)
{
    TKVSXEAppIniSettings::SetLogging(true);
    bus.inject(17, 0x22);
    ASSERT_TRUE(waitFor([&] { return main->decoder.LocalBusMonAppended; }, 3000));
    const QStringList days =
        QDir(ZavTheLocations::instance().ProjDir).entryList({QStringLiteral("BusMonitor*.xml")}, QDir::Files);
    ASSERT_EQ(days.size(), 1);
    const QString dayFile = projectFile(days.first());
    // The day's file is not there to write to: a folder stands in its place.
    ASSERT_TRUE(QFile::rename(dayFile, dayFile + QStringLiteral(".away")));
    ASSERT_TRUE(QDir().mkdir(dayFile));
    LogCapture log;
    Advance(10000);
    // Written off the window thread: the writer logs the failure before it
    // keeps the row, and the next save finds the row waiting once it is kept.
    ASSERT_TRUE(waitFor(
        [&] {
            return log.contains(QStringLiteral("EFOpenError"))
                && DataModuleKVS->LocalDataSetWaiting(DataModuleKVS->cdsBusMonitor);
        },
        3000));
    Advance(10000);
    EXPECT_TRUE(log.contains(QStringLiteral("TBusServer.tiSaveLocalDataSets/BusMonitor")));
    EXPECT_TRUE(main->decoder.LocalBusMonAppended); // the row waits
    EXPECT_TRUE(main->tiSaveLocaBusMonitior->isActive());
    // Back in place: the next save writes the row that waited.
    ASSERT_TRUE(QDir().rmdir(dayFile));
    ASSERT_TRUE(QFile::rename(dayFile + QStringLiteral(".away"), dayFile));
    Advance(10000);
    EXPECT_FALSE(main->decoder.LocalBusMonAppended);
    EXPECT_TRUE(readFile(dayFile).contains("Toggle")) << readFile(dayFile).toStdString();
}

TEST_F(MainClock, ShowingTheWindowChecksTheSafeProtocolAfresh)
{
    main->decoder.SafeProtocolState = TSafeProtocolState::spTwo;
    main->show();
    EXPECT_EQ(main->decoder.SafeProtocolState, TSafeProtocolState::spNull);
}

} // namespace
