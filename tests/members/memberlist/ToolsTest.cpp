// The member list's tools against the fake bus on a manual clock: the test
// buttons, the parameter tab, addressing with its version question, the
// version sweep, emptying a module, the roller-shutter link, the factory
// reset with its pause and the repairs of the advanced tab.
#include "members/MemberListHarness.h"

#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <set>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

using namespace memberlisttest;

namespace {

using Words = std::vector<TWord>;

class MemberListTools : public MemberListHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = MemberListHarness::Members();
        // A1 and B1 are paired into a shutter.
        for (TMemberRow &r : m) {
            if (r.id == std::string_view("A1")) {
                r.type = 20;
                r.more = "SCREENID = 'B1', PARAM4 = -1, PARAM1 = -1";
            } else if (r.id == std::string_view("B1")) {
                r.type = 20;
                r.more = "SCREENID = 'A1', PARAM4 = -1";
            }
        }
        m.push_back({"L1", 5, 3, 228, "P_1.13", "Vintrelais"});
        m.push_back({"L2", 5, 4, 229, "P_2", "Vintrelais 2"});
        return m;
    }
    std::vector<trv::test::TLineRow> Lines() const override
    {
        return {{"SWC", "A1", 2, "A2", 48, -1},  {"SWC", "A1", 3, "B1", 32, -1}, {"SWC", "A2", 2, "A1", 48, -1},
                {"OldLogic", "L1", 8, "A1", 16, -1}, {"OldLogic", "L1", 9, "A2", 16, -1}};
    }
    TframeMemberList *listOn(const QString &id)
    {
        TframeMemberList *f = openList();
        if (!f)
            return nullptr;
        click(f, id);
        Sent(); // what showing the list sent
        return f;
    }
    QString text(const QString &sql) { return Db().scalar(sql).toString(); }
};

TEST_F(MemberListTools, TestButtonsSendTheirWordToTheMember)
{
    struct Case {
        const char *member;
        QPushButton *TframeMemberList::*button;
        Words words;
    };
    const Case cases[] = {
        {"A2", &TframeMemberList::btnSendToggle, {{18, 0x22}}},
        {"A2", &TframeMemberList::btnSendSet, {{18, 0x32}}},
        {"A2", &TframeMemberList::btnSendReset, {{18, 0x12}}},
        {"A2", &TframeMemberList::btnSendStatus, {{18, 0x52}}},
        {"A2", &TframeMemberList::btnSendTimer, {{18, 0x62}}},
        {"A2", &TframeMemberList::btnSendReboot, {{16, 0xE0}, {18, 0xD2}}},
        {"SD221", &TframeMemberList::btnSendStatus, {{221, 0x53}}}, // a scene address
    };
    for (const Case &c : cases) {
        TframeMemberList *f = listOn(QString::fromLatin1(c.member));
        ASSERT_NE(f, nullptr);
        QPushButton *b = f->*c.button;
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString() << " on " << c.member;
        b->click();
        EXPECT_EQ(Sent(c.words.size()), c.words) << b->objectName().toStdString() << " on " << c.member;
    }
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Wacht 20 seconden tot de module terug opstart met 'System 2.18'")));
}

TEST_F(MemberListTools, TheDimmerButtonSendsOnPressAndTheStopWordOnRelease)
{
    TframeMemberList *f = listOn(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->btnSendDimmer->isEnabled());
    // A short press: the dimmer word to the member, then the stop word of
    // its group's address 220.
    QTest::mousePress(f->btnSendDimmer, Qt::LeftButton);
    EXPECT_EQ(Sent(1), (Words{{10, 0x83}}));
    QTest::mouseRelease(f->btnSendDimmer, Qt::LeftButton);
    EXPECT_EQ(Sent(1), (Words{{220, 0x83}}));

    // A relay has no dimmer test; its group's stop address has one.
    click(f, QStringLiteral("A2"));
    EXPECT_FALSE(f->btnSendDimmer->isEnabled());
    click(f, QStringLiteral("SD220"));
    EXPECT_TRUE(f->btnSendDimmer->isEnabled());
    EXPECT_FALSE(f->btnSendStatus->isEnabled()); // 220 is no scene
}

// The version question two seconds after addressing belongs to the member
// addressed: choosing another member meanwhile leaves the question with the
// module that was given its identity, and the list on the member chosen.
TEST_F(MemberListTools, AddressingSendsTheIdentityAndAsksTheVersionOfThatMemberTwoSecondsLater)
{
    const struct {
        const char *chosenMeanwhile; // null: none
    } cases[] = {{nullptr}, {"D1"}, {"A1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosenMeanwhile ? c.chosenMeanwhile : "none");
        TframeMemberList *f = listOn(QStringLiteral("A2"));
        ASSERT_NE(f, nullptr);
        f->ShowTab(f->tiAddress);
        ASSERT_TRUE(f->btnAddressIt->isEnabled());
        f->btnAddressIt->click();
        // Initialize, then the parameters (SWC_3 closes with 126).
        EXPECT_EQ(Sent(6), (Words{{0, 0xF0}, {18, 0xB2}, {1, 0}, {18, 0xF2}, {0, 0}, {126, 0}}));
        Advance(1000);
        const QString shown = QString::fromLatin1(c.chosenMeanwhile ? c.chosenMeanwhile : "A2");
        if (c.chosenMeanwhile)
            click(f, shown);
        Sent(); // what choosing sent
        Advance(999);
        EXPECT_TRUE(Sent().empty());
        Advance(1);
        EXPECT_EQ(Sent(2), (Words{{15, 0xE0}, {18, 0xD2}})); // A2 at 2.18
        EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), shown);
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, shown);
        Advance(5000);
        EXPECT_TRUE(Sent().empty()); // once
    }
}

TEST_F(MemberListTools, ParameterBoxesWriteAndSendAndTheAnswerRefillsTheTab)
{
    TframeMemberList *f = listOn(QStringLiteral("A2"));
    ASSERT_NE(f, nullptr);
    f->ShowTab(f->tiParams);
    QCheckBox *bit3 = f->cbParameter[2];
    ASSERT_TRUE(bit3->isEnabled());
    EXPECT_EQ(bit3->text(), QStringLiteral("Relaistimer in minuten"));
    EXPECT_FALSE(f->cbParameter[6]->isEnabled()); // SWC_3: no "Berging functie"
    bit3->click();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM3 FROM MEMBERS WHERE MEMBERID = 'A2'")).toInt(), -1);
    EXPECT_EQ(Sent(3), (Words{{18, 0xF2}, {4, 0}, {126, 0}}));

    // Showing another member fills the boxes and sends nothing.
    click(f, QStringLiteral("B1"));
    click(f, QStringLiteral("A2"));
    EXPECT_TRUE(f->cbParameter[2]->isChecked());
    EXPECT_TRUE(Sent().empty());

    f->btnSendParameters->click();
    EXPECT_EQ(Sent(3), (Words{{18, 0xF2}, {4, 0}, {126, 0}}));

    // "Alle parameters vrijgeven": every box can be ticked, also those the
    // next member's type does not use, until the item is unticked.
    f->mpopReleaseAllParams->trigger();
    click(f, QStringLiteral("D1"));
    for (int bit : {1, 11, 16}) {
        EXPECT_TRUE(f->cbParameter[bit - 1]->isEnabled()) << bit;
        EXPECT_EQ(f->cbParameter[bit - 1]->text(), QStringLiteral(".")) << bit;
    }
    f->mpopReleaseAllParams->trigger();
    click(f, QStringLiteral("A2"));
    EXPECT_FALSE(f->cbParameter[15]->isEnabled());
    EXPECT_TRUE(f->cbParameter[2]->isEnabled());
    Sent();

    // Asking the module: low byte, then the decoder asks the high byte.
    trv::fake::FakeBusModule relay;
    relay.group = 2;
    relay.address = 18;
    relay.param1 = 0x01;
    relay.param2 = 0x02;
    bus.addModule(relay);
    f->btnAskParameters->click();
    EXPECT_TRUE(f->ManParams);
    ASSERT_TRUE(WaitDecoded(0x02, 0xBF));
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->ManParams; }, 3000));
    EXPECT_TRUE(f->cbParameter[0]->isChecked());
    EXPECT_FALSE(f->cbParameter[2]->isChecked()); // the module's bits now
    EXPECT_TRUE(f->cbParameter[9]->isChecked());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM10 FROM MEMBERS WHERE MEMBERID = 'A2'")).toInt(), -1);
}

TEST_F(MemberListTools, TheVersionSweepAsksEveryModule400msApartAndSelectsTheMemberAgain)
{
    for (auto [group, address, fw] : {std::tuple{2, 18, 3}, std::tuple{1, 5, 21}}) {
        trv::fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        m.firmware = fw;
        bus.addModule(m);
    }
    TframeMemberList *f = listOn(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    // The questions the sweep must send, in list order: members with firmware.
    std::vector<Words> expected;
    std::vector<QString> silentOnes;
    for (int i = 0; i < f->Model()->ItemCount(); ++i) {
        const TMemberListItem *it = f->Model()->Item(i);
        const int t = it->MemberType;
        if (t == 4 || t == 19 || t == 25 || t == 26 || t == 229)
            continue;
        const QStringList ga = it->TheDetail.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        expected.push_back({{15, 0xE0}, {std::uint8_t(ga[1].toInt()), std::uint8_t(0xD0 + ga[0].toInt())}});
    }
    ASSERT_GE(expected.size(), 6u);

    f->btnVersionList->click();
    ASSERT_TRUE(f->SweepRunning());
    EXPECT_TRUE(BusDecoder->AskingVersions);
    EXPECT_EQ(item(f, QStringLiteral("V1"))->TheVersion, TMemberListItem::TVersion::Hidden);
    EXPECT_EQ(item(f, QStringLiteral("SD220"))->TheVersion, TMemberListItem::TVersion::Hidden);
    for (size_t q = 0; q < expected.size(); ++q) {
        EXPECT_EQ(Sent(2), expected[q]) << "question " << q;
        Advance(399);
        EXPECT_TRUE(Sent().empty()) << "after question " << q;
        // Let the answers in before the next question.
        trv::test::quiet();
        Advance(1);
    }
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->SweepRunning(); }, 3000));
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(BusDecoder->AskingVersions);
    EXPECT_EQ(selectedId(f), QStringLiteral("D1"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("D1"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), QStringLiteral("D1"));
    // Those that answered show the check, the silent ones stay off.
    EXPECT_EQ(item(f, QStringLiteral("A2"))->TheVersion, TMemberListItem::TVersion::On);
    EXPECT_EQ(item(f, QStringLiteral("P1"))->TheVersion, TMemberListItem::TVersion::On);
    EXPECT_EQ(item(f, QStringLiteral("D1"))->TheVersion, TMemberListItem::TVersion::Off);
    EXPECT_TRUE(BusMonitor().contains(QStringLiteral("--------------------")));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString(); // no wrong-version message during a sweep
}

// A module that answers with a newer firmware of its type gets that version
// in the project, and the list is filled again: the checks of the members
// that answered before stay, and one whose version was taken over gets its
// check even when its answer comes after the sweep moved on (three
// answered, one check was shown).
TEST_F(MemberListTools, VersionChecksStayWhenAnAdoptedVersionFillsTheListAgain)
{
    for (auto [group, address, fw] : {std::tuple{2, 18, 5}, std::tuple{1, 5, 24}}) {
        trv::fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        m.firmware = fw;
        bus.addModule(m);
    }
    TframeMemberList *f = listOn(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    f->btnVersionList->click();
    ASSERT_TRUE(f->SweepRunning());
    for (int step = 0; step < 200 && f->SweepRunning(); ++step) {
        Sent();
        // Let the answers (and the questions asked again) in.
        trv::test::quiet();
        Advance(400);
    }
    ASSERT_FALSE(f->SweepRunning());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'A2'")).toString(), "SWC_5");
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'P1'")).toString(), "PQN_24");
    EXPECT_EQ(item(f, QStringLiteral("A2"))->TheVersion, TMemberListItem::TVersion::On);
    EXPECT_EQ(item(f, QStringLiteral("P1"))->TheVersion, TMemberListItem::TVersion::On);
    EXPECT_EQ(item(f, QStringLiteral("D1"))->TheVersion, TMemberListItem::TVersion::Off);
}

TEST_F(MemberListTools, EmptyingAModuleClearsItsLinesAndNeverProgramsLineOne)
{
    struct Case {
        const char *member;
        int address, group;
    };
    // A relay, a legacy relay (its lines are in the legacy logic table) and
    // a P_2, which keeps no lines: the module is emptied all the same.
    const Case cases[] = {{"A2", 18, 2}, {"L1", 3, 5}, {"L2", 4, 5}};
    for (const Case &c : cases) {
        TframeMemberList *f = listOn(QString::fromLatin1(c.member));
        ASSERT_NE(f, nullptr);
        prompts->buttonAnswers = {trv::PromptButton::Yes};
        f->btnEmptyModule->click();
        const Words words = Sent(127 * 3);
        ASSERT_EQ(words.size(), 127u * 3) << c.member;
        std::set<int> lines;
        for (size_t i = 0; i < words.size(); i += 3) {
            EXPECT_EQ(words[i], TWord(c.address, 0xF0 + c.group)) << c.member;
            EXPECT_EQ(words[i + 1], TWord(0, 0)) << c.member;
            EXPECT_EQ(words[i + 2].second, 0) << c.member;
            lines.insert(words[i + 2].first);
        }
        EXPECT_EQ(lines.size(), 127u) << c.member;
        EXPECT_FALSE(lines.count(1)) << c.member;
        EXPECT_EQ(*lines.rbegin(), 127) << c.member;
    }
    // A2's relay lines are empty, A1's are not; the P_1 member's logic
    // lines are empty (its table is the legacy logic table).
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'A2' AND ON_OFF <> 0")).toInt(), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'A2' AND ACTIONID <> ''")).toInt(), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'A1' AND ON_OFF = -1")).toInt(), 2);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM OLDLOGIC WHERE MEMBERID = 'L1' AND ON_OFF <> 0")).toInt(), 0);

    // No answers Yes: nothing at all.
    TframeMemberList *f = listOn(QStringLiteral("A1"));
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnEmptyModule->click();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'A1' AND ON_OFF = -1")).toInt(), 2);
}

// The module's lines are cleared in one commit before the module is
// emptied on the bus. When the database refuses the commit no line is
// cleared, nothing is sent and the method is logged.
TEST_F(MemberListTools, EmptyingAModuleStoresItsLinesInOneCommitBeforeSending)
{
    NoteWrites(QStringLiteral("SWC"));
    const QString set = QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'A2' AND ON_OFF = -1");
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        TframeMemberList *f = listOn(QStringLiteral("A2"));
        ASSERT_NE(f, nullptr);
        Sent();
        prompts->buttonAnswers = {trv::PromptButton::Yes};
        trv::test::LogCapture log;
        EXPECT_EQ(Storing(refuse, [&] { f->btnEmptyModule->click(); }), refuse ? 0 : 1);
        EXPECT_EQ(Db().scalar(set).toInt(), refuse ? 1 : 0);
        EXPECT_EQ(Sent(127 * 3, refuse ? 300 : 3000).size(), refuse ? 0u : 127u * 3);
        EXPECT_EQ(LogsRefusedCommit(log, QStringLiteral("TframeMemberList.EmptyModule/Lines")), refuse);
        if (refuse)
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] { f = listOn(QStringLiteral("A2")); });
    }
}

TEST_F(MemberListTools, RemovingAShutterLinkSendsToBothPartnersAndKeepsTheFilter)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->edSearchName->setText(QStringLiteral("Relais"));
    f->FilterByName();
    click(f, QStringLiteral("A1"));
    f->ShowTab(f->tiRol);
    EXPECT_TRUE(f->gbRol->isEnabled());
    EXPECT_TRUE(f->loRolDetails1->isVisibleTo(f));
    EXPECT_EQ(f->lblRolDetail1->text(), QStringLiteral("(1.11) Bob's lamp"));
    Sent();

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnRolDelete1->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Wil je de link in BEIDE modules verwijderen?")));
    // The partner B1 at 1.11 first, then A1 (PARAM1 stays, PARAM4 goes):
    // the relay editors' order.
    EXPECT_EQ(Sent(6), (Words{{11, 0xF1}, {0, 0}, {0, 0}, {17, 0xF2}, {1, 0}, {0, 0}}));
    EXPECT_EQ(text(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'A1'")), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'B1'")), QString());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERTYPE FROM MEMBERS WHERE MEMBERID = 'B1'")).toInt(), 1);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    EXPECT_TRUE(m->filtered());
    EXPECT_EQ(m->filter(), QStringLiteral("Name LIKE '%Relais%'"));
    EXPECT_EQ(trv::currentText(m, "MEMBERID"), QStringLiteral("A1"));
    EXPECT_TRUE(f->loimgRolInsertStart->isVisibleTo(f));
}

TEST_F(MemberListTools, AddingALinkWhileOneExistsAsksAndLeavesTheRemovalToTheChoice)
{
    // Whatever the answer, the picker opens and nothing changes before a
    // partner is chosen: the answer goes to the picker, which removes the
    // link only with a choice.
    for (const auto &[answer, unpairFirst] : {std::pair{trv::PromptButton::No, false}, std::pair{trv::PromptButton::Yes, true}}) {
        SCOPED_TRACE(unpairFirst);
        std::vector<bool> pickers;
        TframeMemberList::OpenRolPicker = [&](bool unpair) { pickers.push_back(unpair); };
        TframeMemberList *f = listOn(QStringLiteral("A1"));
        ASSERT_NE(f, nullptr);
        Sent();
        prompts->shown.clear();
        prompts->buttonAnswers = {answer};
        f->btnRolEdit1->click();
        EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?")));
        EXPECT_EQ(pickers, std::vector<bool>{unpairFirst});
        EXPECT_EQ(text(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'A1'")), QStringLiteral("B1"));
        EXPECT_EQ(text(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'B1'")), QStringLiteral("A1"));
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
        EXPECT_TRUE(DataModuleKVS->RetForm.isEmpty());
    }
}

TEST_F(MemberListTools, TheFactoryResetWaitsThreeSecondsBeforeClearingTheModule)
{
    TframeMemberList *f = listOn(QStringLiteral("P1"));
    ASSERT_NE(f, nullptr);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnResetToFactory->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Ben je zeker dat je module \rDrukknop hal wil wissen?")));
    // The factory settings and the move to the factory address go out at once.
    Words first = Sent(3);
    trv::test::quiet();
    for (const TWord &w : Sent())
        first.push_back(w);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.front(), TWord(5, 0xF1));
    EXPECT_EQ(first[first.size() - 2], TWord(2, 176)); // PQN's factory address, group 0
    EXPECT_TRUE(f->FactoryResetWaiting());
    Advance(2999);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(f->FactoryResetWaiting());
    Advance(1);
    const Words body = Sent(3);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.front(), TWord(2, 0xF0)); // the lines at the factory address in group 0
    EXPECT_FALSE(f->FactoryResetWaiting());
    EXPECT_EQ(text(QStringLiteral("SELECT \"GROUP\" FROM MEMBERS WHERE MEMBERID = 'P1'")), QStringLiteral("1"));

    // A member without a factory address is not moved, and nothing is cleared.
    click(f, QStringLiteral("V1"));
    Sent();
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnResetToFactory->click();
    Sent(3);
    EXPECT_FALSE(f->FactoryResetWaiting());
    Advance(5000);
    EXPECT_TRUE(Sent().empty());
}

// The link lost between the two halves of a factory reset: the user is
// told that the module is half reset and what to do; no member is put on
// the to-synchronise list (the reset one no longer answers at its address,
// and the one that a word's address names is not involved).
TEST_F(MemberListTools, ALinkLostBetweenTheHalvesOfAResetIsTold)
{
    TframeMemberList *f = listOn(QStringLiteral("P1"));
    ASSERT_NE(f, nullptr);
    trv::test::LogCapture log;
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnResetToFactory->click();
    ASSERT_TRUE(f->FactoryResetWaiting());
    Written();
    bus.closeClients();
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->linkOpen(); }));
    prompts->shown.clear();
    Advance(3000);
    EXPECT_FALSE(f->FactoryResetWaiting());
    EXPECT_EQ(prompts->shown, QStringList{TframeMemberList::HalfResetText(QStringLiteral("Drukknop hal"), 2)});
    EXPECT_TRUE(log.contains(QStringLiteral("not cleared")));
    trv::test::quiet();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")).toInt(), 0);
    EXPECT_TRUE(f->btnResetToFactory->isEnabled());
}

TEST_F(MemberListTools, RepairsOfTheAdvancedTab)
{
    TframeMemberList *f = listOn(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    // No empty member ids: nothing is deleted.
    f->btnEmptyMemberIDs->click();
    EXPECT_EQ(f->Model()->ItemCount(), 13);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(), 13);

    // Rows without an id, one right after the other: both go, and only they.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    for (const QVariant &id : {QVariant(QString()), QVariant(QStringLiteral(""))})
        ASSERT_TRUE(trv::tryWriteRow(m, "test", trv::RowWrite::Append, [&] {
            m->fieldByName(QStringLiteral("MEMBERID")).setValue(id);
            m->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Leeg"));
            m->fieldByName(QStringLiteral("GROUP")).setValue(0);
            m->fieldByName(QStringLiteral("ADDRESS")).setValue(0);
        }));
    ASSERT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Leeg'")).toInt(), 2);
    // Both in one commit: refused, neither goes and it is logged.
    NoteWrites(QStringLiteral("MEMBERS"));
    {
        trv::test::LogCapture log;
        EXPECT_EQ(Storing(true, [&] { f->btnEmptyMemberIDs->click(); }), 0);
        EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Leeg'")).toInt(), 2);
        EXPECT_TRUE(LogsRefusedCommit(log, QStringLiteral("TframeMemberList.btnEmptyMemberIDsClick")));
        // The list shows the rows the database kept, as it does when the
        // project is opened again.
        ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] {
            f = listOn(QStringLiteral("D1"));
        });
        ASSERT_NE(f, nullptr);
    }
    EXPECT_EQ(Storing(false, [&] { f->btnEmptyMemberIDs->click(); }), 1);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(), 13);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Leeg'")).toInt(), 0);
    EXPECT_EQ(f->Model()->ItemCount(), 13);

    // The dimmer group's control addresses: completed, then removed.
    f->btnGlw1KCompleteClick();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"GROUP\" = 3 AND VERSION = 'SDim'")).toInt(), 12);
    EXPECT_EQ(f->Model()->ItemCount(), 22);
    // While the group still holds its dimmer they stay.
    f->btnGlw1KRemoveClick();
    EXPECT_TRUE(prompts->shown.contains(
        QStringLiteral("Er zijn nog dimmers in deze groep aanwezig. De toegevoegde adressen worden niet gewist.")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"GROUP\" = 3 AND VERSION = 'SDim'")).toInt(), 12);

    // Member types from the versions, then the first member is selected.
    f->btnSetMemberTypes->click();
    EXPECT_EQ(f->lblProcessSetMemberType->text(), QStringLiteral("..."));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiGeneral);
    EXPECT_EQ(selectedId(f), f->Model()->ItemMemberID(0));
}

TEST_F(MemberListTools, TheDemonstrationPreselectReadsTheClientName)
{
    struct Case {
        const char *client;
        int index;
    };
    const QStringList demo = {QStringLiteral("Basis"), QStringLiteral("TOVU 1"), QStringLiteral("Uitgebreid"),
                              QStringLiteral("tovu 2"), QStringLiteral("Tov")};
    const Case cases[] = {{"Tovu Trainee", 3}, {"TOVU TRAINEE", 3}, {"Tovu", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TframeMemberList::DemoPreselectIndex(demo, QString::fromLatin1(c.client)), c.index) << c.client;
    EXPECT_EQ(TframeMemberList::DemoPreselectIndex({QStringLiteral("Basis")}, QStringLiteral("Tovu Trainee")), 0);

    // The button hands the project's client name (UNAAM) to the training form.
    trv::DataSet *p = DataModuleKVS->cdsProjS;
    ASSERT_TRUE(p && p->active());
    ASSERT_TRUE(trv::tryWriteRow(p, "test", trv::RowWrite::Edit,
                                 [&] { p->fieldByName(QStringLiteral("UNAAM")).setValue(QStringLiteral("Tovu Trainee")); }));
    TframeMemberList *f = listOn(QStringLiteral("A2"));
    ASSERT_NE(f, nullptr);
    f->btnDemoProject->click();
    EXPECT_EQ(main->Navigation->ScreenArgument, QStringLiteral("Tovu Trainee"));
}

// Every member type that the reset moves, with another member of the
// project at its factory address in group 0: every reset is refused with
// the message that names that member, and nothing reaches the bus.
class FactoryAddressesTaken : public MemberListHarness {
protected:
    // The types the reset moves, each with a member in group 5.
    static const std::vector<int> &Types()
    {
        static const std::vector<int> t = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                                           17, 18, 21, 22, 23, 24, 27, 28, 29, 31, 32, 33, 62};
        return t;
    }
    std::vector<TMemberRow> Members() const override
    {
        static std::vector<std::string> texts;
        static std::vector<TMemberRow> rows;
        if (rows.empty()) {
            texts.reserve(4 * Types().size());
            std::set<int> held;
            int at = 10;
            for (int type : Types()) {
                texts.push_back("R" + std::to_string(type));
                const char *id = texts.back().c_str();
                texts.push_back("Module " + std::to_string(type));
                rows.push_back({id, 5, at++, type, "X_1", texts.back().c_str()});
                const int fa = ZavCStuff::instance().FactoryAddressByMemberType(type);
                if (fa > 0 && held.insert(fa).second) {
                    texts.push_back("H" + std::to_string(fa));
                    const char *hid = texts.back().c_str();
                    texts.push_back("Houder " + std::to_string(fa));
                    rows.push_back({hid, 0, fa, 1, "SWC_4", texts.back().c_str()});
                }
            }
        }
        return rows;
    }
    QStringList MoreSql() const override { return {}; }
};

TEST_F(FactoryAddressesTaken, EveryResetIsRefusedWithTheMemberThatHoldsTheAddress)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    for (int type : Types()) {
        SCOPED_TRACE(type);
        const int fa = ZavCStuff::instance().FactoryAddressByMemberType(type);
        ASSERT_GT(fa, 0);
        click(f, QStringLiteral("R%1").arg(type));
        Sent();
        prompts->shown.clear();
        prompts->buttonAnswers = {trv::PromptButton::Yes};
        f->btnResetToFactory->click();
        EXPECT_EQ(prompts->shown, QStringList{TframeMemberList::FactoryAddressTakenText(
                                      QStringLiteral("Module %1").arg(type), fa, QStringLiteral("Houder %1").arg(fa))});
        EXPECT_FALSE(f->FactoryResetWaiting());
        trv::test::quiet();
        EXPECT_TRUE(Sent().empty());
    }
}

} // namespace
