#pragma once
// The bus link's screens (upload dialog, synchronisation list, version
// sweep) under test without the main window: a real project database
// filled from compact member and row tables, the shared data module on it,
// the bus link on the fake bus (TCP or pty), the real decoder with a
// recording view, the main-window hooks recorded, scripted prompts and a
// manual clock installed before any timer exists.
//
//   class Upload : public trv::test::BusScreenHarness {
//   protected:
//       std::vector<TMemberRow> Members() const override
//       { return {{"R1", 2, 17, 1, "SWC_4", nullptr, "MODINFO1 = 5"}}; }
//       std::vector<TLineRow> Rows() const override
//       { return {{"SWC", "R1", 3, "R1", 48, -1}}; }
//   };
//   TEST_F(Upload, X) { ASSERT_TRUE(connectTcp()); select("R1"); ... }
//
// Header-only: it needs the bus library (tests under tests/bus/ and above).
#include "bus/BusDataKVS.h"
#include "bus/BusDecoder.h"
#include "bus/BusDecoderKVS.h"
#include "bus/BusScreenHooks.h"
#include "bus/MemberCreationHooks.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "fakes/bus/FakeBus.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "support/FakeBusLink.h"
#include "support/ProjectDataModule.h"
#include "support/ProjectRows.h"
#include "support/QtPrinters.h"
#include "support/RecordingBusView.h"
#include "support/TestSupport.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trv::test {

using TWords = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// The decoder's view; locating the member moves the members dataset to
// the selected member, as the main window does.
class ScreenView : public RecordingView {
public:
    void LocateTheMember() override
    {
        ++located;
        if (DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active())
            DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember});
    }
};

class BusScreenHarness : public ::testing::Test {
protected:
    virtual std::vector<TMemberRow> Members() const { return {}; }
    virtual std::vector<TLineRow> Rows() const { return {}; }
    // Members waiting to be synchronised (TOSYNC.MEMBERID; "" for a row without one).
    virtual std::vector<const char *> ToSync() const { return {}; }

    void SetUp() override
    {
        clock = std::make_shared<ManualClock>();
        setClock(clock);
        project = std::make_unique<ProjectDataModule>();
        ASSERT_TRUE(project->ok()) << project->error().toStdString();
        ASSERT_NO_FATAL_FAILURE(fill());
        dm = &project->dm();
        TOpenDataSets::MembersOpen();
        TOpenDataSets::ToSyncOpen();
        dm->CreateDictionaries();
        dm->SelDataSet = dm->cdsMembers;

        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        link->setOfflineQueue(&busData);
        link->SerialSettings = [this] { return serial; };
        decoder = std::make_unique<TBusDecoder>(view, decoderData);
        decoder->Attach(link.get());
        auto decode = link->TranslateData;
        link->TranslateData = [this, decode](std::uint8_t lsb, std::uint8_t msb) {
            decoded.emplace_back(lsb, msb);
            if (decode)
                decode(lsb, msb);
        };
        link->UpdateToSync = [this] { ++queueBadgeUpdates; };

        TBusScreenHooks::LocateTheMember = [this] {
            ++located;
            dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember});
        };
        TBusScreenHooks::UpdateToSync = [this] { ++badgeUpdates; };
        TBusScreenHooks::ShowHome = [this] { ++homes; };
        TBusScreenHooks::SoftToMod = [this] { ++softToMods; };
        TBusScreenHooks::ModToSoft = [this] { ++modToSofts; };
    }

    void TearDown() override
    {
        TBusScreenHooks::Clear();
        TMemberCreationHooks::ExtendPQNDataSet = nullptr;
        TMemberCreationHooks::SoftToMod = nullptr;
        if (link)
            link->ResetConnection(false);
        decoder.reset();
        link.reset();
        ZavCStuff::instance().SelectedMember.clear();
        dm = nullptr;
        project.reset();
        setClock(nullptr); // after every timer that ran on the manual clock
    }

    // Connects the link over loopback TCP to the fake bus.
    bool connectTcp()
    {
        const bool up = connectLinkTcp(*link, bus);
        bus.clearReceived();
        return up;
    }
    // Opens the fake's pty as the link's serial port (the TCP link down).
    bool connectSerial()
    {
        const bool open = connectLinkSerial(*link, bus, serial);
        bus.clearReceived();
        return open;
    }

    // Makes a member the selected and current one.
    void select(const QString &id)
    {
        ZavCStuff::instance().SelectedMember = id;
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id})) << id.toStdString();
    }
    // A module on the fake bus for a member, answering with its number.
    fake::FakeBusModule &module(int group, int address, int firmware, int answerGroup = 0)
    {
        fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        m.firmware = firmware;
        m.answerGroup = answerGroup;
        return bus.addModule(m);
    }
    // The words the program sent since the last call, waiting (wall time)
    // until at least n arrived.
    TWords sent(size_t n = 0, int timeoutMs = 3000)
    {
        if (n)
            bus.waitForWords(n, timeoutMs);
        TWords out = bus.receivedPairs();
        bus.clearReceived();
        return out;
    }
    // Moves the manual clock (timers due meanwhile fire in order).
    void Advance(qint64 ms) { clock->advance(ms); }
    // Members in TOSYNC as the database holds them, in id order.
    QStringList toSyncInFile()
    {
        QStringList out;
        for (const QSqlRecord &r : project->check().select(QStringLiteral("SELECT MEMBERID FROM TOSYNC ORDER BY TOSYNCID")))
            out << r.value(0).toString();
        return out;
    }

    PromptScope prompts;
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<ProjectDataModule> project;
    TDataModuleKVS *dm = nullptr;
    fake::FakeBus bus;
    TBusDataKVS busData;
    ZavBusConnection::TSerialSettings serial;
    std::unique_ptr<ZavBusConnection> link;
    ScreenView view;
    TBusDecoderDataKVS decoderData;
    std::unique_ptr<TBusDecoder> decoder;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> decoded;
    int located = 0, badgeUpdates = 0, queueBadgeUpdates = 0, homes = 0, softToMods = 0, modToSofts = 0;

private:
    void fill()
    {
        db::Database &d = project->check();
        fillProjectRows(d, Members(), Rows());
        for (const char *id : ToSync())
            d.exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES (?)"),
                   {*id ? QVariant(QString::fromUtf8(id)) : QVariant()});
    }
};

} // namespace trv::test
