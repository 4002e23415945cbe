// The upload, the synchronisation list and the version sweep in the running
// program: opened from the main window's button, menu and key, with member
// management's own extension of an input module and its keypad upload.
#include "bus/BusDecoder.h"
#include "bus/frSynchronize.h"
#include "bus/uSoftToMod.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/MemberBusHooks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "shell/BusScreens.h"
#include "support/EditorHarness.h"
#include "support/FakeBusLink.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

using namespace trv::test;

namespace {

class FromMainWindow : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"P", 2, 17, 24, "OPT4_24", "Ingangen hal"},
                {"Q", 2, 18, 62, "AQP_44", "Klavier voordeur"},
                {"R", 2, 19, 1, "SWC_4", "Relais keuken"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        // An input module made before the extended layout: 34 rows.
        std::vector<TLineRow> l{{"PQN", "P", 2, "", 0, 0}, {"PQN", "P", 67, "", 0, 0}};
        for (int nr = 3; nr <= 65; nr += 2)
            l.push_back({"PQN", "P", nr, nr == 3 ? "R" : "", 48, nr == 3 ? -1 : 0});
        // The keypad's lines 2 to 127; line 8 targets the relay.
        for (int nr = 2; nr <= 127; ++nr)
            l.push_back({"AQP", "Q", nr, nr == 8 ? "R" : "", 16, nr == 8 ? -1 : 0});
        // The relay's first lines.
        for (int nr = 3; nr <= 5; ++nr)
            l.push_back({"SWC", "R", nr, nr == 3 ? "P" : "", 48, nr == 3 ? -1 : 0});
        return l;
    }
    void RegisterEditors() override
    {
        RegisterBusScreens();
        RegisterMemberBusHooks();
    }

    TSoftToMod *uploadDialog() { return main->findChild<TSoftToMod *>(); }
    // The selected member's upload through the main window's button, its
    // module answering with firmware.
    TSoftToMod *upload(int firmware)
    {
        trv::fake::FakeBusModule m;
        m.group = 2;
        m.address = trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("ADDRESS"));
        m.firmware = firmware;
        bus.addModule(m);
        main->Navigation->btnSoftToMod->click();
        TSoftToMod *dlg = uploadDialog();
        if (!dlg || !dlg->isVisible())
            return nullptr;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Van Software naar Module"));
        EXPECT_TRUE(dlg->lblSelectedMember->text().endsWith(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME"))));
        dlg->btnStart->click();
        if (!waitFor([&] { return dlg->Succeedded(); }))
            return nullptr;
        return dlg;
    }
    int count(const QString &sql) { return Db().scalar(sql).toInt(); }
};

} // namespace

TEST_F(FromMainWindow, InputModuleIsExtendedBeforeItsLinesGoOut)
{
    SelectMember(QStringLiteral("P"));
    TSoftToMod *dlg = upload(24);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P'")), 85);
    // Question, lines 3 to 83 in pairs, 85 to 127, line 67, two settings, parameters.
    const size_t steps = 2 * 40 + 43 + 1 + 2 + 1;
    const auto words = Sent(2 + 3 * steps);
    ASSERT_EQ(words.size(), 2 + 3 * steps);
    const auto mem = bus.memorySnapshot(2, 17);
    EXPECT_EQ(mem.at(0).at(3), (std::pair<std::uint8_t, std::uint8_t>(19, 2 + 48)));
    EXPECT_EQ(mem.at(0).at(84), (std::pair<std::uint8_t, std::uint8_t>(0, 0)));
    EXPECT_EQ(mem.at(0).at(127), (std::pair<std::uint8_t, std::uint8_t>(0, 0)));
    EXPECT_EQ(mem.at(0).at(67), (std::pair<std::uint8_t, std::uint8_t>(253, 15)));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
}

TEST_F(FromMainWindow, KeypadGoesThroughItsOwnUpload)
{
    SelectMember(QStringLiteral("Q"));
    TSoftToMod *dlg = upload(44);
    ASSERT_NE(dlg, nullptr);
    // Question, lines 8 to 41, settings lines 2 to 5, parameters.
    const auto words = Sent(2 + 3 * (34 + 4 + 1));
    ASSERT_EQ(words.size(), 2u + 3 * (34 + 4 + 1));
    const auto mem = bus.memorySnapshot(2, 18);
    EXPECT_EQ(mem.at(0).at(8), (std::pair<std::uint8_t, std::uint8_t>(19, 2 + 16)));
    EXPECT_EQ(mem.at(0).count(42), 0u);
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
}

TEST_F(FromMainWindow, UploadButtonWithoutALink)
{
    SelectMember(QStringLiteral("R"));
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }));
    main->Navigation->btnSoftToMod->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Zonder busverbinding heeft deze knop geen zin")));
    EXPECT_EQ(uploadDialog(), nullptr);
}

TEST_F(FromMainWindow, SynchronisationListUnderItsKeyWithTheBadge)
{
    Db().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES ('R')"));
    Db().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES ('P')"));
    DataModuleKVS->cdsToSync->refresh();
    main->Navigation->UpdateToSync();
    EXPECT_FALSE(main->Navigation->btnToSync->isHidden());
    EXPECT_EQ(main->Navigation->lblbadgeToSync->text(), QStringLiteral("2"));

    SelectMember(QStringLiteral("P"));
    main->Navigation->btnToSync->click();
    auto *f = Editor<TframeSynchronize>(QStringLiteral("TframeSynchronize"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiToSync"));
    ASSERT_EQ(f->lvMembers->count(), 2);
    EXPECT_EQ(f->lvMembers->currentItem()->text(), QStringLiteral("Ingangen hal"));

    // Upload from the list: the relay, chosen there, leaves it; the badge
    // and list follow.
    const auto relay = f->lvMembers->findItems(QStringLiteral("Relais keuken"), Qt::MatchExactly);
    ASSERT_EQ(relay.size(), 1);
    f->lvMembers->setCurrentItem(relay.first());
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R"));
    trv::fake::FakeBusModule m;
    m.group = 2;
    m.address = 19;
    m.firmware = 4;
    bus.addModule(m);
    f->btnSoftToMod->click();
    TSoftToMod *dlg = uploadDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->btnStart->click();
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    EXPECT_EQ(main->Navigation->lblbadgeToSync->text(), QStringLiteral("1"));
    ASSERT_EQ(f->lvMembers->count(), 1);
    EXPECT_EQ(f->lvMembers->item(0)->text(), QStringLiteral("Ingangen hal"));
    Advance(TSoftToMod::ProgressMs);
    EXPECT_FALSE(dlg->isVisible());

    // The last one removed by hand: the badge goes, the home screen shows.
    f->mWisItem->trigger();
    EXPECT_TRUE(main->Navigation->btnToSync->isHidden());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")), 0);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiNavigation"));
}

TEST_F(FromMainWindow, ProgrammingWithoutTheNetworkLinkLightsTheBadge)
{
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }));
    SelectMember(QStringLiteral("R"));
    link->SendParameters(nullptr); // a Program word while no link is open
    // Listed at once; stored by the queue's worker.
    EXPECT_TRUE(waitFor([&] { return count(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")) == 1; }));
    EXPECT_FALSE(main->Navigation->btnToSync->isHidden());
    EXPECT_EQ(main->Navigation->lblbadgeToSync->text(), QStringLiteral("1"));
}

TEST_F(FromMainWindow, CheckVersionsFromTheMenu)
{
    for (int address : {17, 18, 19}) {
        trv::fake::FakeBusModule m;
        m.group = 2;
        m.address = address;
        m.firmware = address == 17 ? 24 : address == 18 ? 44 : 4;
        bus.addModule(m);
    }
    QAction *item = main->findChild<QAction *>(QStringLiteral("MenuItem20"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    for (int i = 0; i < 3; ++i) {
        waitFor([&] { return main->decoder.OutstandingVersionQuestions() == 0; }, 3000);
        Advance(400);
    }
    // The keypad (type 62) has no firmware to ask.
    QStringList ok;
    for (const QString &l : BusMonitor())
        if (l.startsWith(QLatin1String("-> OK Versie: ")))
            ok << l;
    EXPECT_EQ(ok, (QStringList{"-> OK Versie: 2 17", "-> OK Versie: 2 19"}));
    EXPECT_EQ(BusMonitor().count(QStringLiteral("--------------------")), 2);
}

// The list is open and another member waits; the relay's upload goes over
// the serial port, so its first Program word puts it on the list (and asks
// the badge to refresh): its words are all its own, each once, and at the
// end it has left the list and the badge.
TEST_F(FromMainWindow, UploadWhileTheListIsOpenAndTheNetworkLinkIsDown)
{
    Db().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES ('P')"));
    DataModuleKVS->cdsToSync->refresh();
    Open(QStringLiteral("ToSync"));
    auto *f = Editor<TframeSynchronize>(QStringLiteral("TframeSynchronize"));
    ASSERT_NE(f, nullptr);

    link->ResetConnection(false);
    ZavBusConnection::TSerialSettings serial;
    link->SerialSettings = [&] { return serial; };
    ASSERT_TRUE(connectLinkSerial(*link, bus, serial));
    bus.clearReceived();
    trv::fake::FakeBusModule m;
    m.group = 2;
    m.address = 19;
    m.firmware = 4;
    bus.addModule(m);
    SelectMember(QStringLiteral("R"));
    main->Navigation->btnSoftToMod->click();
    TSoftToMod *dlg = uploadDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->btnStart->click();
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }, 5000));
    // The question, then the relay's steps, each once: its three lines, its
    // settings lines and the parameters.
    bus.waitForWords(2 + 3 * 6, 5000);
    quiet(); // a step sent twice comes with the rest
    const auto words = Sent();
    ASSERT_EQ(words.size(), 2u + 3 * 6);
    std::vector<int> lines;
    for (size_t i = 2; i + 2 < words.size(); i += 3) {
        EXPECT_EQ(words[i], (TWord{19, 242})) << "word " << i;
        lines.push_back(words[i + 2].first);
    }
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 2, 6, 0}));
    EXPECT_EQ(words[3], (TWord{17, 2 + 48})); // line 3 targets the input module
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")), 0);
    ASSERT_EQ(f->lvMembers->count(), 1);
    EXPECT_EQ(f->lvMembers->item(0)->text(), QStringLiteral("Ingangen hal"));
    EXPECT_EQ(main->Navigation->lblbadgeToSync->text(), QStringLiteral("1"));
}
