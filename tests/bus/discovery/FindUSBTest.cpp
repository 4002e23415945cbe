// The USB page's probe of the serial ports against fake-bus ptys, on a
// ManualClock: the 200 ms pause and the 1000 ms answer time-out run only
// when the test moves the clock; the ptys themselves answer in wall time.
#include "bus/TRV_FindServers.h"
#include "bus/frFindUSB.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using trv::fake::FakeBus;
using namespace trv::test;

namespace {

// Each test lists its ports with addInterface(), activates the frame and then takes turns between
// two kinds of time. pause() moves the manual clock so that the frame opens the next port,
// waitFor() gives the pty bytes real time to travel, and a step of AnswerTimeoutMs gives up on a
// port that stays silent. Ports have to be listed before ActivateTheFrame(), which fills the list
// and starts the probing. The ini settings are static, so they carry over from one test to the
// next.
class FindUSB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before the finder and the frame are built, so that nothing they
        // schedule can land on another clock.
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        ZavFindServers::Endpoints e;
        // The discovery's own query goes to a loopback port nobody reads.
        e.queryTargets = [] { return QList<QHostAddress>{QHostAddress::LocalHost}; };
        e.devicePort = 9;
        // The lambda reads `ports` when it is called, so tests can add interfaces after SetUp. It
        // captures the fixture, which is why TearDown replaces the endpoints before the fixture
        // goes.
        e.serialPorts = [this] { return ports; };
        ZavFindServers::setEndpoints(e);
        finder = std::make_unique<ZavFindServers>();
        frame = std::make_unique<TframeFindUSB>(nullptr, finder.get());
        frame->CreateTheFrame();
        // A known start for the static settings. They are set after CreateTheFrame() but in time
        // for ActivateTheFrame(), which loads the port name into the edit field.
        TKVSXEAppIniSettings::SetConnUSB(false);
        TKVSXEAppIniSettings::SetConnUSBName(QStringLiteral("COM1"));
    }
    void TearDown() override
    {
        // The frame goes first because it was given a raw pointer to the finder.
        frame.reset();
        finder.reset();
        ZavFindServers::setEndpoints({});
        trv::setClock(nullptr);
    }

    // A fake interface on a pty, listed under a link named after the order
    // of the calls (the ports are probed in sorted order); returns the link.
    QString addInterface(bool answers = true)
    {
        buses.push_back(std::make_unique<FakeBus>());
        FakeBus &b = *buses.back();
        b.setEcho(false);
        // An empty answer makes the fake count the probe but stay silent. A test can still send
        // bytes by hand with injectRaw().
        if (!answers)
            b.setSerialProbeAnswer({});
        const QString pty = b.openPty();
        EXPECT_FALSE(pty.isEmpty());
        // The number is the length of `ports` before this one is added: tty0, then tty1. A path
        // put in the list by hand takes a number too, while bus(i) counts interfaces only, so
        // bus(0) may sit behind tty1.
        const QString link = links.path() + QStringLiteral("/tty%1").arg(ports.size());
        EXPECT_TRUE(QFile::link(pty, link));
        ports << link;
        return link;
    }
    FakeBus &bus(int i) { return *buses[size_t(i)]; }
    QListWidgetItem *item(const QString &path)
    {
        const auto found = frame->lvUSB->findItems(path, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // False for a path that is not in the list as well as for one that is listed without the mark.
    bool marked(const QString &path)
    {
        QListWidgetItem *i = item(path);
        return i && i->data(TframeFindUSB::TagRole).toString() == QStringLiteral("Korvanel");
    }
    // The pause before a port is opened.
    void pause() { clock->advance(TframeFindUSB::PauseMs); }

    std::shared_ptr<trv::ManualClock> clock;
    QTemporaryDir links;
    QStringList ports;
    // Held by pointer so that references from bus() stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeBus>> buses;
    std::unique_ptr<ZavFindServers> finder;
    std::unique_ptr<TframeFindUSB> frame;
};

} // namespace

TEST_F(FindUSB, AnAnswerInTwoPiecesMarksThePort)
{
    addInterface(false);
    FakeBus &bus = this->bus(0);
    LogCapture log;
    frame->ActivateTheFrame();
    ASSERT_EQ(frame->lvUSB->count(), 1);
    EXPECT_EQ(frame->lvUSB->item(0)->text(), ports[0]) << "items show the device path";
    EXPECT_FALSE(frame->btnGetUSB->isEnabled());
    EXPECT_EQ(bus.serialProbesReceived(), 0) << "nothing is sent before the pause is over";

    pause();
    ASSERT_TRUE(waitFor([&] { return bus.serialProbesReceived() == 1; }));
    bus.injectRaw(FakeBus::Transport::Serial, QByteArray("\x06", 1));
    // Waiting until the first byte is in the buffer keeps the two pieces apart. Sent back to back
    // they could arrive in one read, and the split answer would not be tested.
    ASSERT_TRUE(waitFor([&] { return frame->USB_ACK_Buffer.size() == 1; }));
    EXPECT_FALSE(marked(ports[0])) << "one byte is not yet the answer";
    bus.injectRaw(FakeBus::Transport::Serial, QByteArray("\xF9", 1));
    ASSERT_TRUE(waitFor([&] { return marked(ports[0]); }));
    EXPECT_TRUE(log.contains(QStringLiteral("USB_ENQ_Counter:0")));
    EXPECT_TRUE(frame->btnGetUSB->isEnabled()) << "the last port was probed";
    EXPECT_FALSE(frame->ComPort1->isOpen());
    EXPECT_FALSE(frame->Probing());
}

TEST_F(FindUSB, ASilentPortTimesOutAfterOneSecondAndTheNextIsProbed)
{
    const QString silentPort = addInterface(false), realPort = addInterface(true);
    FakeBus &silent = bus(0), &real = bus(1);
    frame->ActivateTheFrame();
    pause();
    ASSERT_TRUE(waitFor([&] { return silent.serialProbesReceived() == 1; }));
    // 999 ms and then 1 ms pin the limit from both sides: the counter is still 0 after the first
    // step and 1 after the second.
    clock->advance(TframeFindUSB::AnswerTimeoutMs - 1);
    EXPECT_EQ(frame->USB_ENQ_Counter, 0) << "still waiting 1 ms before the time-out";
    clock->advance(1);
    EXPECT_EQ(frame->USB_ENQ_Counter, 1);
    EXPECT_FALSE(frame->ComPort1->isOpen()) << "the silent port is closed before the pause";
    EXPECT_EQ(real.serialProbesReceived(), 0) << "the next port waits for its pause";
    pause();
    ASSERT_TRUE(waitFor([&] { return marked(realPort); }));
    EXPECT_FALSE(marked(silentPort));
    EXPECT_TRUE(frame->btnGetUSB->isEnabled());
}

TEST_F(FindUSB, AVanishedDeviceIsSkipped)
{
    // One port that is listed but gone, one that goes away while it is
    // asked, and one that answers.
    const QString gonePort = links.path() + QStringLiteral("/tty0-gone");
    // Only the path is listed, with no pty behind it. "tty0-gone" sorts before the "tty1" that the
    // next interface gets, so the missing port has the first turn.
    ports << gonePort;
    const QString leavingPort = addInterface(false), realPort = addInterface(true);
    FakeBus &leaving = bus(0);
    LogCapture log;

    frame->ActivateTheFrame();
    ASSERT_EQ(frame->lvUSB->count(), 3);
    ASSERT_EQ(frame->lvUSB->item(0)->text(), gonePort);
    pause();
    // A port that cannot be opened keeps its turn: the counter stays 0, and the test runs a whole
    // answer time-out and a pause before the second port is asked.
    EXPECT_EQ(frame->USB_ENQ_Counter, 0);
    EXPECT_FALSE(frame->ComPort1->isOpen());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeFindUSB.GetUSBData: De seriële poort ") + gonePort
                             + QStringLiteral(" bestaat niet")));
    clock->advance(TframeFindUSB::AnswerTimeoutMs);
    pause();
    ASSERT_TRUE(waitFor([&] { return leaving.serialProbesReceived() == 1; }));
    // Hanging up only after the probe has arrived covers a loss during the wait for the answer, a
    // different path from a port that never opened.
    leaving.closePty();
    quiet(); // the frame has heard of the hang-up
    clock->advance(TframeFindUSB::AnswerTimeoutMs);
    pause();
    ASSERT_TRUE(waitFor([&] { return marked(realPort); }));
    EXPECT_FALSE(marked(gonePort));
    EXPECT_FALSE(marked(leavingPort));
    EXPECT_TRUE(frame->btnGetUSB->isEnabled());
}

TEST_F(FindUSB, NoPortsGiveAnEmptyListAndTheButtonStaysOn)
{
    frame->ActivateTheFrame();
    EXPECT_EQ(frame->lvUSB->count(), 0);
    EXPECT_TRUE(frame->btnGetUSB->isEnabled());
    // With no port to open, not even the first pause may be scheduled.
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(FindUSB, OnlyAPortThatAnsweredCanBeChosen)
{
    const QString silentPort = addInterface(false), realPort = addInterface(true);
    PromptScope prompts;
    frame->ActivateTheFrame();
    pause();
    ASSERT_TRUE(waitFor([&] { return bus(0).serialProbesReceived() == 1; }));
    clock->advance(TframeFindUSB::AnswerTimeoutMs);
    pause();
    ASSERT_TRUE(waitFor([&] { return marked(realPort); }));

    frame->lvUSBItemClick(item(silentPort));
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De geselecteerde poort is GEEN Korvanel USB")});
    EXPECT_EQ(frame->edComport->text(), QStringLiteral("COM1"));
    EXPECT_FALSE(frame->cbUseCom->isChecked());

    frame->lvUSBItemClick(item(realPort));
    // The list of prompts adds up over both clicks, so a size of 1 here means that the second
    // click gave none.
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(frame->edComport->text(), realPort);
    EXPECT_TRUE(frame->cbUseCom->isChecked());
}

TEST_F(FindUSB, OkStoresTheChoiceAndTheProjectRowThenCloses)
{
    TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    tdb.closeDb();
    std::unique_ptr<TDataModuleKVS> dm(TDataModuleKVS::CreateShared());
    ASSERT_TRUE(ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true));
    TOpenDataSets::ProjSOpen();
    trv::DataSet &proj = *dm->cdsProjS;
    ASSERT_FALSE(proj.isEmpty());
    proj.edit();
    // Both columns start at a value other than 0, so that the zeros read back at the end must come
    // from the OK button.
    proj.fieldByName(QStringLiteral("LANCON")).setAsInteger(-1);
    proj.fieldByName(QStringLiteral("WANCON")).setAsInteger(-1);
    proj.post();
    TOpenDataSets::ProjSClose(); // the frame opens it itself when needed
    // These start opposite to what is expected after OK, as does ConnUSB, which SetUp turned off.
    TKVSXEAppIniSettings::SetUseLocalIP(true);
    TKVSXEAppIniSettings::SetConnUSB_PP(false);
    TKVSXEAppIniSettings::SetConnUSBName(QStringLiteral("/dev/ttyUSB9"));

    // The chosen port is the silent one, so OK is pressed while its probe is still waiting and the
    // port has no mark.
    const QString realPort = addInterface(false);
    addInterface(true);
    int closed = 0;
    frame->CloseTheForm = [&] { ++closed; };
    frame->ActivateTheFrame();
    EXPECT_EQ(frame->edComport->text(), QStringLiteral("/dev/ttyUSB9"));
    frame->edComport->setText(realPort);
    frame->cbUseCom->setChecked(true);
    pause();
    ASSERT_TRUE(waitFor([&] { return bus(0).serialProbesReceived() == 1; }));
    frame->btnOkClick();
    // The probe has ended: the port the link is about to use is not opened
    // or asked any more.
    clock->advance(5000);
    quiet();
    // 5000 ms is more than the 1000 + 200 + 1000 ms that both ports could still have taken. The
    // sum stays at the one probe sent before OK, so the second port was never asked.
    EXPECT_EQ(bus(0).serialProbesReceived() + bus(1).serialProbesReceived(), 1);
    EXPECT_FALSE(frame->ComPort1->isOpen());
    EXPECT_FALSE(frame->Probing());
    EXPECT_EQ(closed, 1);

    EXPECT_TRUE(TKVSXEAppIniSettings::ConnUSB_PP());
    EXPECT_EQ(TKVSXEAppIniSettings::ConnUSBName(), realPort);
    EXPECT_TRUE(TKVSXEAppIniSettings::ConnUSB());
    EXPECT_FALSE(TKVSXEAppIniSettings::UseLocalIP());

    // A second connection reads the database itself, so the change must have been written and not
    // just held in the open dataset.
    trv::db::Database check(ZavDSConnection::instance().fdcLocal.params());
    check.open();
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT LANCON FROM PROJS")).toInt(), 0);
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT WANCON FROM PROJS")).toInt(), 0);
    check.close();

    dm->SaveAndCloseAll();
    // The global pointer is cleared before the module it refers to is destroyed, and the
    // connection is closed last.
    DataModuleKVS = nullptr;
    dm.reset();
    ZavDSConnection::instance().fdcLocal.close();
    TKVSXEAppIniSettings::SetConnUSB(false);
    // SetUp does not touch UseLocalIP, so a value left on would reach later tests.
    TKVSXEAppIniSettings::SetUseLocalIP(false);
}
