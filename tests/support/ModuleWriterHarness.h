#pragma once
// The module memory writers under test: a project whose RGBW and
// air-conditioning members got the default rows a new member gets (through
// the member creation routines), on a local project database or on a fake
// home server's providers, with the shared data module on it, the writers
// of the folder registered, and the bus link over loopback TCP (or the
// fake's pty) to the fake bus, which holds a module with memory for every
// member.
//
//   class RGBWWriters : public trv::test::ModuleWriterHarness {
//   protected:
//       std::vector<TMemberRow> Members() const override { return {{"R", 2, 17, 121, "RGBW_1"}}; }
//       void RegisterWriters() override { RegisterIntegrationEditors(); }
//   };
//   TEST_F(RGBWWriters, Colour)
//   {
//       Post({"RGBWC", "R", "COLORNR", 5, {{"RED", 255}}});          // through the after-post hook
//       EXPECT_EQ(Written(), programStep(2, 17, 255, 0, 20, 1) + ...); // word for word at the fake
//       EXPECT_EQ(Memory("R")[1][20], (TWord{255, 0}));
//   }
//
// `written` counts the words the link wrote (at once, as the writers send
// within the call); Written() returns them as the fake bus received them.
// Header-only: it needs the members library (tests under tests/editors/
// and tests/integrations/).
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/ToSyncWriter.h"
#include "data/uOpenDataSets.h"
#include "fakes/bus/FakeBus.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/remote/RemoteConnection.h"
#include "support/FakeBusLink.h"
#include "support/ProgramWords.h"
#include "support/ProjectDataModule.h"
#include "support/ProjectRows.h"
#include "support/TestSupport.h"
#include "support/ToSyncRows.h"

#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace trv::test {

// One post of a row of a module table, as an editor posts it.
struct TModulePost {
    const char *table;    // short name: "RGBWC", "HVQPRESET" ...
    const char *member;
    const char *keyField; // null: the member's single row
    int key = 0;
    std::vector<std::pair<const char *, QVariant>> values;
};

// A post and the words it must put on the bus.
struct TPostCase {
    const char *name;
    TModulePost post;
    std::vector<TWord> words;
};

// A module's memory: bank -> line -> (lsb, msb).
using TMemory = std::map<int, std::map<int, TWord>>;

// The memory a series of programming steps leaves in a module that held nothing.
inline TMemory MemoryOf(const std::vector<TWord> &steps)
{
    TMemory m;
    for (size_t i = 0; i + 2 < steps.size(); i += 3)
        m[steps[i + 2].second][steps[i + 2].first] = steps[i + 1];
    return m;
}

class ModuleWriterHarness : public ::testing::Test {
protected:
    // The project's members; RGBW (types 121, 123) and air-conditioning (34)
    // members get their default rows.
    virtual std::vector<TMemberRow> Members() const = 0;
    // The folder's registration function (it fills the writer slots).
    virtual void RegisterWriters() = 0;
    // True: the project is served by a fake home server.
    virtual bool OnHomeServer() const { return false; }

    void SetUp() override
    {
        if (OnHomeServer())
            ASSERT_NO_FATAL_FAILURE(openOnHomeServer());
        else
            ASSERT_NO_FATAL_FAILURE(openLocally());
        dm = DataModuleKVS;
        TOpenDataSets::MembersOpen();
        dm->CreateDictionaries();

        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        link->setOfflineQueue(&busData);
        link->SerialSettings = [this] { return serial; };
        QObject::connect(link.get(), &ZavBusConnection::wordSent, [this] { ++written; });
        bus.setEcho(false);
        for (const TMemberRow &m : Members()) {
            fake::FakeBusModule module;
            module.group = m.group;
            module.address = m.address;
            module.type = m.type;
            bus.addModule(module);
        }
        RegisterWriters();
        ASSERT_TRUE(connectLinkTcp(*link, bus));
        for (const TMemberRow &m : Members())
            ASSERT_NO_FATAL_FAILURE(createDefaultRows(m));
        // What the creation sent (nothing, as the tests of creation check).
        createdWords = written;
        Written();
    }

    void TearDown() override
    {
        TDataModuleKVS::ModuleWriters() = TModuleWriters();
        if (link)
            link->ResetConnection(false);
        link.reset();
        dm = nullptr;
        if (OnHomeServer()) {
            if (homeDm)
                homeDm->SaveAndCloseAll();
            ZavDSConnectionRemote::instance().sqlHGW.close();
            ZavDSConnectionRemote::instance().UseRemoteProviders = nullptr;
            DataModuleKVS = nullptr;
            homeDm.reset();
        }
        project.reset();
    }

    // Posts a row of the shared data module (or of `on`, a private
    // instance): its member located first, as an editor has it.
    void Post(const TModulePost &p, TDataModuleKVS *on = nullptr)
    {
        TDataModuleKVS &m = on ? *on : *dm;
        if (!m.cdsMembers->active())
            m.cdsMembers->open();
        ASSERT_TRUE(m.cdsMembers->locate(QStringLiteral("MEMBERID"), {QString::fromUtf8(p.member)})) << p.member;
        DataSet *ds = m.DataSetByName(QString::fromUtf8(p.table));
        ASSERT_TRUE(ds) << p.table;
        if (!ds->active()) {
            if (on)
                ds->open();
            else
                TOpenDataSets::Open(QString::fromUtf8(p.table));
        }
        if (p.keyField)
            ASSERT_TRUE(ds->locate(QString::fromUtf8(p.keyField), {p.key})) << p.table << " " << p.key;
        else
            ASSERT_FALSE(ds->isEmpty()) << p.table;
        ds->edit();
        for (const auto &[field, value] : p.values)
            ds->fieldByName(QString::fromUtf8(field)).setValue(value);
        ds->post();
    }

    // Each case posted in turn through the shared data module: its words at
    // the fake bus, word for word, its lines in the member's module (which
    // held nothing before), and no error logged.
    void ExpectEachPost(const std::vector<TPostCase> &cases, const char *member)
    {
        for (const TPostCase &c : cases) {
            SCOPED_TRACE(c.name);
            ClearMemories();
            LogCapture log;
            Post(c.post);
            EXPECT_EQ(Written(), c.words);
            EXPECT_EQ(Memory(member), MemoryOf(c.words));
            EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();
        }
    }
    // The post programs once through the shared data module's hook, and
    // once again through a private instance's.
    void ExpectOnceThroughEachInstance(const TPostCase &c)
    {
        const int n = int(c.words.size());
        Post(c.post);
        EXPECT_EQ(written - taken, n);
        EXPECT_EQ(Written(), c.words);
        auto local = TDataModuleKVS::CreatePrivate();
        ASSERT_TRUE(local);
        Post(c.post, local.get());
        EXPECT_EQ(written - taken, n);
        EXPECT_EQ(Written(), c.words);
    }
    // With the network link down and the fake's pty open as the serial
    // port, two posts go out over the pty word for word, and the member is
    // on the to-synchronise list once.
    void ExpectSerialAndListedOnce(const TPostCase &a, const TPostCase &b, const char *member)
    {
        ASSERT_TRUE(ConnectSerialOnly());
        Post(a.post);
        Post(b.post);
        ASSERT_EQ(written - taken, int(a.words.size() + b.words.size()));
        bus.waitForWords(size_t(written - taken));
        for (const auto &w : bus.received())
            EXPECT_EQ(w.via, fake::FakeBus::Transport::Serial);
        EXPECT_EQ(Written(), a.words + b.words);
        EXPECT_EQ(ToSyncInFile(), QStringList{QString::fromUtf8(member)});
    }

    // The words the link wrote since the last call, as the fake bus
    // received them (waiting, wall time, until all arrived).
    std::vector<TWord> Written()
    {
        bus.waitForWords(size_t(written - taken), 3000);
        taken = written;
        std::vector<TWord> out = bus.receivedPairs();
        bus.clearReceived();
        return out;
    }
    // The memory of a member's module on the fake bus.
    TMemory Memory(const char *member)
    {
        for (const TMemberRow &m : Members())
            if (QLatin1String(m.id) == QLatin1String(member))
                return bus.memorySnapshot(m.group, m.address);
        ADD_FAILURE() << "no member " << member;
        return {};
    }
    void ClearMemories()
    {
        for (fake::FakeBusModule &m : bus.modules())
            m.memory.clear();
    }

    // The local project database as a connection of the test's own.
    db::Database &Db() { return project->check(); }
    // Attachments to the local project database (each data-module instance
    // holds one of its own).
    int Attachments() { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS")).toInt(); }
    // Members in TOSYNC as the database holds them, once the offline
    // queue's writer stored what it was given.
    QStringList ToSyncInFile() { return trv::test::ToSyncInFile(*dm, Db()); }
    // Something the writers refuse: an error line holding `logged` (the
    // writer and the member), no word on the bus, nothing raised into the
    // caller (an after-post hook would log it as "...AfterPost"), and the
    // private instance gone again (no attachment left behind). Writer calls
    // inside `run` check their own "OK".
    void ExpectRefused(const std::function<void()> &run, const QString &logged)
    {
        const int attachments = OnHomeServer() ? 0 : Attachments();
        const int before = written;
        LogCapture log;
        run();
        EXPECT_EQ(written, before);
        EXPECT_TRUE(log.errorLines.filter(logged).size() == 1) << logged.toStdString() << " in\n"
                                                               << log.errorLines.join('\n').toStdString();
        EXPECT_TRUE(log.lines.filter(QStringLiteral("AfterPost")).isEmpty()) << log.lines.join('\n').toStdString();
        if (!OnHomeServer()) {
            EXPECT_EQ(Attachments(), attachments);
        }
    }

    // Opens the fake's pty as the link's serial port, the network link down.
    bool ConnectSerialOnly()
    {
        link->ResetConnection(false);
        const bool open = connectLinkSerial(*link, bus, serial) && !link->tcpConnected();
        Written();
        return open;
    }

    PromptScope prompts;
    TDataModuleKVS *dm = nullptr;
    fake::FakeBus bus;
    TBusDataKVS busData;
    ZavBusConnection::TSerialSettings serial;
    std::unique_ptr<ZavBusConnection> link;
    int written = 0, taken = 0;
    int createdWords = 0;

    // Local mode.
    std::unique_ptr<ProjectDataModule> project;
    // Home-server mode: the server, its providers' tables and the shared
    // data module on them.
    std::unique_ptr<fake::FakeHomeServer> server;
    std::unique_ptr<fake::FakeProviders> providers;
    std::unique_ptr<TDataModuleKVS> homeDm;

private:
    void openLocally()
    {
        project = std::make_unique<ProjectDataModule>();
        ASSERT_TRUE(project->ok()) << project->error().toStdString();
        fillProjectRows(project->check(), Members(), {});
    }

    void openOnHomeServer()
    {
        server = std::make_unique<fake::FakeHomeServer>();
        providers = std::make_unique<fake::FakeProviders>(*server, fake::FakeHomeServer::className);
        ASSERT_TRUE(server->listen());
        homeDm = std::make_unique<TDataModuleKVS>();
        DataModuleKVS = homeDm.get();
        ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
        r.UseRemoteProviders = [this] { homeDm->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory()); };
        r.Connect2DS_HGW(QStringLiteral("127.0.0.1"), server->port() - 1, trv::remote::md5Hex(QStringLiteral("QZT8264")),
                         QStringLiteral("HGW"));
        r.sqlHGW.open();
        // Every table the creation and the writers use, served by the fake.
        for (DataSet *ds : homeDm->TableDataSets())
            providers->setTable(QStringLiteral("dsp") + ds->name().mid(3), ds->fieldDefs(), {});
        std::vector<fake::FakeProviders::Row> members;
        int key = 1;
        for (const TMemberRow &m : Members())
            members.push_back({{"MEMBERKEY", key++},
                               {"MEMBERID", QString::fromUtf8(m.id)},
                               {"GROUP", m.group},
                               {"ADDRESS", m.address},
                               {"MEMBERTYPE", m.type},
                               {"VERSION", QString::fromUtf8(m.version)},
                               {"NAME", QString::fromUtf8(m.name ? m.name : m.id)}});
        providers->setTable(QStringLiteral("dspMembers"), homeDm->cdsMembers->fieldDefs(), members);
    }

    void createDefaultRows(const TMemberRow &m)
    {
        using createmodules::TRoutine;
        const TRoutine routine = m.type == 34 ? TRoutine::HVQ : m.type == 121 || m.type == 123 ? TRoutine::RGBW : TRoutine::None;
        if (routine == TRoutine::None)
            return;
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QString::fromUtf8(m.id)})) << m.id;
        ASSERT_TRUE(createmodules::CreateDefaultRows(routine, QString::fromUtf8(m.id))) << m.id;
    }
};

} // namespace trv::test
