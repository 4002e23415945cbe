// The module scan on a ManualClock against the fake bus: the ticks of the
// wait and find phases, what is collected and how it is compared with the
// project's members, the version questions, taking a module in as an
// unknown member, and a scan closed half-way.
#include "bus/MemberCreationHooks.h"
#include "bus/decoder/DecoderHarness.h"
#include "bus/frFindModules.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "support/ProjectDataModule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace trv::test;
using Word = std::pair<std::uint8_t, std::uint8_t>;

namespace {

class FindModules : public ProjectDataModuleTest {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2026, 3, 9), QTime(14, 20, 7)));
        trv::setClock(clock);
        ProjectDataModuleTest::SetUp();
        TOpenDataSets::MembersOpen();
        // Every word handed to the decoder, to wait for.
        auto decode = h.link->TranslateData;
        h.link->TranslateData = [this, decode](std::uint8_t lsb, std::uint8_t msb) {
            decoded.emplace_back(lsb, msb);
            decode(lsb, msb);
        };
        h.members.currentMember = -1;
        TMemberCreationHooks::CreateQMBR = [this](const QString &g, const QString &a, const QString &id) {
            created << g + QLatin1Char('|') + a + QLatin1Char('|') + id;
        };
        h.decoder->Register(TRoute::MemberList_FillMembersGrid, [this](const TRouteArgs &) { ++refills; });
        frame = std::make_unique<TframeFindModules>();
        frame->CreateTheForm();
        frame->resize(900, 600);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        TMemberCreationHooks::CreateQMBR = nullptr;
        h.link->ResetConnection(false);
        ProjectDataModuleTest::TearDown();
        trv::setClock(nullptr);
    }

    bool connect()
    {
        if (!bus.listenTcp())
            return false;
        bus.setEcho(false);
        h.link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("test"), false);
        return waitFor([&] { return h.link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000);
    }
    void module(int group, int address)
    {
        trv::fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        bus.addModule(m);
    }
    void chooseGroup(int g) { frame->cbeFindGroup->setCurrentIndex(g); }
    void start() { QTest::mouseClick(frame->btnStartFind, Qt::LeftButton); }
    // One tick of tiFind.
    void tick() { clock->advance(1000); }
    bool waitDecoded(Word w)
    {
        return waitFor([&] { return std::find(decoded.begin(), decoded.end(), w) != decoded.end(); }, 3000);
    }
    void select(QListWidget *l, int row)
    {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }

    std::shared_ptr<trv::ManualClock> clock;
    DecoderHarness h;
    trv::fake::FakeBus bus;
    std::vector<Word> decoded;
    QStringList created;
    int refills = 0;
    std::unique_ptr<TframeFindModules> frame;
};

TEST_F(FindModules, GroupThreeAgainstTheFakeBus)
{
    appendMember(*DataModuleKVS->cdsMembers, "M5", 3, 5, "Relais keuken", "SWC_4");
    appendMember(*DataModuleKVS->cdsMembers, "M7", 3, 7, "Relais berging", "SWC_3");
    appendMember(*DataModuleKVS->cdsMembers, "M45", 4, 5, "Andere groep", "SWC_4");
    module(3, 5);
    module(3, 9);
    module(4, 6);
    ASSERT_TRUE(connect());

    chooseGroup(3);
    start();
    EXPECT_TRUE(frame->Check4Modules);
    EXPECT_TRUE(h.decoder->FindModulesCheck4Modules);
    EXPECT_FALSE(frame->btnStartFind->isEnabled());
    EXPECT_FALSE(frame->cbeFindGroup->isEnabled());
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs(), (std::vector<Word>{{16, 0xE0}, {255, 0xD3}}));

    // 29 ticks of waiting; the modules of group 3 answer after 30 s.
    for (int t = 1; t <= 29; ++t) {
        tick();
        EXPECT_EQ(frame->progressWait->value(), t);
    }
    EXPECT_EQ(frame->lblTimerVal->text(), "29");
    EXPECT_FALSE(frame->progressFind->isEnabled());
    tick(); // 30: the first find tick
    EXPECT_TRUE(frame->progressFind->isEnabled());
    EXPECT_EQ(frame->lblTimerVal->text(), "1");
    ASSERT_TRUE(waitDecoded({5, 0xB3}));
    ASSERT_TRUE(waitDecoded({9, 0xB3}));
    // A System word of another group while collecting is not taken.
    bus.inject(6, 0xB4);
    ASSERT_TRUE(waitDecoded({6, 0xB4}));
    for (int t = 31; t <= 38; ++t)
        tick();
    EXPECT_TRUE(frame->Scanning());
    tick(); // 39
    EXPECT_FALSE(frame->Scanning());
    EXPECT_FALSE(frame->Check4Modules);
    EXPECT_FALSE(h.decoder->FindModulesCheck4Modules);
    EXPECT_EQ(frame->lblTimerVal->text(), "Groep 3 afgesloten");

    EXPECT_EQ(itemTexts(frame->lvFoundAll), (QStringList{"5", "9"}));
    EXPECT_EQ(itemTexts(frame->lvFound), (QStringList{"9"}));
    EXPECT_EQ(itemTexts(frame->lvNoResponse), (QStringList{"7 - Relais berging - SWC_3"}));
    EXPECT_TRUE(frame->pnlFound->isEnabled());
    EXPECT_TRUE(frame->pnlFoundAll->isEnabled());
    EXPECT_TRUE(frame->pnlNoResponse->isEnabled());
    EXPECT_TRUE(frame->btnStartFind->isEnabled());

    // Taken in: an unknown member at 3.9 with the scan's id; the member
    // list refills; the entry goes.
    select(frame->lvFound, 0);
    QTest::mouseClick(frame->Button2, Qt::LeftButton);
    // (9 + 3000), then at 14:20:46 (39 ticks after 14:20:07) the seconds,
    // the month and the seconds again.
    EXPECT_EQ(created, (QStringList{"3|9|3009" "46" "3" "46"}));
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(frame->lvFound->count(), 0);
}

// The restart request reaches the group after 10 x group seconds: group 0
// has no wait phase.
TEST_F(FindModules, WaitAndFindTicksPerGroup)
{
    const struct {
        int group;
        int lastTick;
    } cases[] = {{0, 10}, {1, 19}, {3, 39}, {15, 159}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        chooseGroup(c.group);
        start();
        ASSERT_TRUE(frame->Scanning());
        for (int t = 1; t < c.lastTick; ++t)
            tick();
        EXPECT_TRUE(frame->Scanning());
        EXPECT_EQ(frame->lblTimerVal->text(), "9") << "the ninth find tick";
        tick();
        EXPECT_FALSE(frame->Scanning());
        EXPECT_TRUE(frame->lblTimerVal->text().startsWith(QStringLiteral("Groep %1 afgesloten").arg(c.group)));
    }
}

// Without a link the scan runs its phases and sends nothing; nobody answers.
TEST_F(FindModules, NoLinkNoAnswers)
{
    appendMember(*DataModuleKVS->cdsMembers, "M2", 1, 2, "Relais", "SWC_4");
    chooseGroup(1);
    start();
    for (int t = 1; t <= 19; ++t)
        tick();
    EXPECT_FALSE(frame->Scanning());
    EXPECT_EQ(frame->lblTimerVal->text(), "Groep 1 afgesloten Er hebben geen modules aangemeld.");
    EXPECT_EQ(frame->lvFoundAll->count(), 0);
    EXPECT_EQ(frame->lvNoResponse->count(), 0);
    EXPECT_FALSE(frame->pnlFound->isEnabled());
    EXPECT_FALSE(frame->pnlFoundAll->isEnabled());
    EXPECT_FALSE(frame->pnlNoResponse->isEnabled());
    EXPECT_TRUE(bus.receivedPairs().empty());
    // The version buttons do nothing either.
    QTest::mouseClick(frame->btnReservedAskVersion, Qt::LeftButton);
    EXPECT_TRUE(bus.receivedPairs().empty());
}

// Addresses in numeric order, twice when a module answered twice.
TEST_F(FindModules, AnswersListedInNumberOrder)
{
    appendMember(*DataModuleKVS->cdsMembers, "M12", 2, 12, "Twaalf", "SWC_4");
    chooseGroup(2);
    start();
    for (int t = 1; t <= 28; ++t)
        tick();
    for (int a : {100, 12, 5, 12})
        h.word(a, 0xB2);
    tick();
    EXPECT_EQ(itemTexts(frame->lvFoundAll), (QStringList{"5", "12", "12", "100"}));
    EXPECT_EQ(itemTexts(frame->lvFound), (QStringList{"5", "100"}));
    EXPECT_TRUE(frame->lvNoResponse->count() == 0);
    EXPECT_FALSE(frame->pnlNoResponse->isEnabled());
}

TEST(FindModulesOrder, NumbersByValueTextsByText)
{
    const struct {
        const char *a, *b;
        bool less;
    } cases[] = {{"5", "12", true}, {"12", "5", false}, {"100", "12", false}, {"12", "12", false},
                 {"abc", "abd", true}, {"5", "x", false}, {"0", "x", true}};
    for (const auto &c : cases)
        EXPECT_EQ(TframeFindModules::EntryLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

// The version questions: to the chosen entry (lvNoResponse first) in the
// scanned group, or to the reserved group and address.
TEST_F(FindModules, VersionQuestions)
{
    appendMember(*DataModuleKVS->cdsMembers, "M7", 2, 7, "Zeven", "SWC_4");
    ASSERT_TRUE(connect());
    chooseGroup(2);
    start();
    ASSERT_TRUE(bus.waitForWords(2));
    for (int t = 1; t <= 28; ++t)
        tick();
    h.word(30, 0xB2);
    h.word(40, 0xB2);
    tick();
    ASSERT_EQ(itemTexts(frame->lvNoResponse), (QStringList{"7 - Zeven - SWC_4"}));
    bus.clearReceived();

    QTest::mouseClick(frame->Button1, Qt::LeftButton); // nothing chosen
    select(frame->lvNoResponse, 0);
    QTest::mouseClick(frame->Button1, Qt::LeftButton);
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs(), (std::vector<Word>{{15, 224}, {7, 210}}));

    // A click in one list clears the others: now "40" of Gevonden is asked.
    select(frame->lvFoundAll, 1);
    EXPECT_TRUE(frame->lvNoResponse->selectedItems().isEmpty());
    bus.clearReceived();
    QTest::mouseClick(frame->Button1, Qt::LeftButton);
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs(), (std::vector<Word>{{15, 224}, {40, 210}}));

    // The reserved pair follows the chosen group until it is changed.
    chooseGroup(5);
    EXPECT_EQ(frame->spReservedGroup->value(), 5);
    frame->spReservedAddress->setValue(201);
    bus.clearReceived();
    QTest::mouseClick(frame->btnReservedAskVersion, Qt::LeftButton);
    ASSERT_TRUE(bus.waitForWords(2));
    EXPECT_EQ(bus.receivedPairs(), (std::vector<Word>{{15, 224}, {201, 213}}));
}

TEST_F(FindModules, TakingInAnUnknownMember)
{
    chooseGroup(0);
    start();
    h.word(3, 0xB0);
    h.word(9, 0xB0);
    for (int t = 1; t <= 10; ++t)
        tick();
    ASSERT_EQ(itemTexts(frame->lvFound), (QStringList{"3", "9"}));

    // Nothing chosen: nothing happens.
    QTest::mouseClick(frame->Button2, Qt::LeftButton);
    EXPECT_TRUE(created.isEmpty());

    // Group 0 holds factory addresses: no member is made there, and the
    // entry stays (it would vanish without a member).
    PromptScope prompts;
    select(frame->lvFound, 1);
    QTest::mouseClick(frame->Button2, Qt::LeftButton);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(prompts->shown, (QStringList{"In groep 0 worden geen onbekende members gemaakt."}));
    EXPECT_EQ(itemTexts(frame->lvFound), (QStringList{"3", "9"}));

    // A scan of group 6; the chooser moved on to 8 meanwhile: the member
    // belongs to the group that was scanned.
    chooseGroup(6);
    start();
    for (int t = 1; t <= 68; ++t)
        tick();
    h.word(20, 0xB6);
    h.word(21, 0xB6);
    h.word(22, 0xB6);
    tick();
    ASSERT_EQ(itemTexts(frame->lvFound), (QStringList{"20", "21", "22"}));
    chooseGroup(8);
    select(frame->lvFound, 1);
    QTest::mouseClick(frame->Button2, Qt::LeftButton);
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0].startsWith("6|21|6021")) << created[0].toStdString();
    EXPECT_EQ(itemTexts(frame->lvFound), (QStringList{"20", "22"}));
    EXPECT_EQ(frame->lvFound->currentRow(), 1) << "the same place is chosen";
}

// Closed half-way: the timer stops and the decoder no longer collects.
TEST_F(FindModules, ClosedMidScan)
{
    chooseGroup(2);
    start();
    for (int t = 1; t <= 5; ++t)
        tick();
    ASSERT_TRUE(h.decoder->FindModulesCheck4Modules);
    ASSERT_TRUE(h.decoder->Registered(TRoute::FindModules_AddAddress));
    const int pending = clock->pendingTimers();
    frame.reset();
    EXPECT_FALSE(h.decoder->FindModulesCheck4Modules);
    EXPECT_EQ(h.decoder->FindModulesGroup, -1);
    EXPECT_FALSE(h.decoder->Registered(TRoute::FindModules_AddAddress));
    EXPECT_EQ(clock->pendingTimers(), pending - 1);
    h.word(4, 0xB2); // an announcement after the close reaches nobody (a handler left behind would crash)
    tick();
}

TEST(FindModulesId, AddressGroupSecondsMonthSeconds)
{
    const struct {
        int group, address;
        QDateTime at;
        const char *id;
    } cases[] = {{3, 9, QDateTime(QDate(2026, 3, 9), QTime(14, 20, 7)), "3009737"},
                 {15, 252, QDateTime(QDate(2026, 12, 1), QTime(0, 0, 45)), "15252451245"},
                 {1, 1, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), "1001010"}};
    for (const auto &c : cases)
        EXPECT_EQ(TframeFindModules::QMBRMemberID(c.group, c.address, c.at), c.id);
}

} // namespace
