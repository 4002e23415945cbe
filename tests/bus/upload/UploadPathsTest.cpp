// The upload dialog around the upload itself: a module that answers wrong
// or not at all, settings that do not fit a byte, a link that goes away, an
// answer that comes too late, the to-synchronise list and what the upload
// leaves behind in the datasets.
#include "bus/uSoftToMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"

#include "support/BusScreenHarness.h"

#include <QLabel>
#include <QPushButton>

using namespace trv::test;

namespace {

using Word = std::pair<std::uint8_t, std::uint8_t>;
const TWords kQuestion{{15, 0xE0}, {17, 0xD2}}; // the version question to 2.17

// Prompts whose question first runs something (what the user's pause lets
// happen meanwhile).
class PromptsWithPause : public ScriptedPrompts {
public:
    std::function<void()> during;
    trv::PromptButton question(const QString &text, int buttons, trv::PromptKind kind) override
    {
        if (during)
            during();
        return ScriptedPrompts::question(text, buttons, kind);
    }
};

class UploadPaths : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M", 2, 17, 1, "SWC_4", nullptr, "MODINFO1 = 5, MODINFO2 = 6, MODINFO3 = 7"},
                {"C", 2, 17, 12, "RTC_82", nullptr, "MODINFO1 = 9"}, // M, C and K share 2.17: a test uploads one
                {"K", 2, 17, 222, "in_1.1"},
                {"D", 1, 17, 1, "SWC_4"}, // the member that a legacy board's switch word names by its group nibble
                {"T1", 3, 9, 1, "SWC_4"}};
    }
    std::vector<TLineRow> Rows() const override
    {
        return {{"SWC", "M", 3, "T1", 48, -1},
                {"SWC", "M", 4},
                {"RTC", "C", 6, "T1", 48, -1, "SWITCH = 1, REGISTER = 1"},
                {"RTC", "C", 6, nullptr, 0, 0, "SWITCH = 1, REGISTER = 2"},
                {"INOLD", "K", 12, "T1", 48, -1, "SWITCH = 2, REGISTER = 1, FLANK = 0"}};
    }
    std::vector<const char *> ToSync() const override { return {"M", "C", "K"}; }

    // The dialog shown for a member, its version question asked.
    std::unique_ptr<TSoftToMod> start(const QString &member)
    {
        select(member);
        auto dlg = std::make_unique<TSoftToMod>();
        dlg->FormActivate();
        dlg->btnStart->click();
        return dlg;
    }
};

} // namespace

TEST_F(UploadPaths, ModuleOfAnotherTypeGetsNothing)
{
    ASSERT_TRUE(connectTcp());
    module(2, 17, 4).answeredVersion = 55; // a climate module's number
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    quiet();
    EXPECT_EQ(sent(kQuestion.size()), kQuestion);
    EXPECT_EQ(dlg->lblAnswerMember->text(), QStringLiteral("De module antwoordt niet (correct)"));
    EXPECT_TRUE(prompts->shown.join(QLatin1Char('|')).contains(QStringLiteral("Deze versie van deze module is niet correct.")));
    EXPECT_EQ(toSyncInFile(), (QStringList{"M", "C", "K"}));
    // It stays open until the user closes it.
    Advance(TSoftToMod::ProgressMs);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(UploadPaths, SilentModuleAfterTwoSeconds)
{
    ASSERT_TRUE(connectTcp());
    auto dlg = start(QStringLiteral("M"));
    ASSERT_EQ(sent(2), kQuestion);
    Advance(1999);
    EXPECT_FALSE(dlg->Succeedded());
    EXPECT_EQ(dlg->lblAnswerMember->text(), TSoftToMod::NotCheckedText());
    Advance(1);
    EXPECT_TRUE(dlg->Succeedded());
    EXPECT_EQ(dlg->lblAnswerMember->text(), QStringLiteral("De module antwoordt niet"));
    quiet();
    EXPECT_TRUE(sent().empty());
}

TEST_F(UploadPaths, SettingThatDoesNotFitAByteSendsNothing)
{
    ASSERT_TRUE(connectTcp());
    ASSERT_EQ(project->check().exec(QStringLiteral("UPDATE MEMBERS SET MODINFO3 = 300 WHERE MEMBERID = 'M'")), 1);
    dm->cdsMembers->refresh();
    module(2, 17, 4);
    LogCapture log;
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    quiet();
    EXPECT_EQ(sent(kQuestion.size()), kQuestion);
    EXPECT_TRUE(dlg->lblAnswerMember->text().contains(QStringLiteral("ModInfo3 = 300"))) << dlg->lblAnswerMember->text().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("TSoftToMod.UploadModule: ERangeError: ModInfo3 = 300")));
    EXPECT_EQ(toSyncInFile(), (QStringList{"M", "C", "K"}));
    Advance(TSoftToMod::ProgressMs);
    EXPECT_TRUE(dlg->isVisible()); // the reason stays readable
}

TEST_F(UploadPaths, LinkGoneDuringTheUploadKeepsTheMemberListed)
{
    ASSERT_TRUE(connectTcp());
    module(2, 17, 82);
    auto pause = std::make_shared<PromptsWithPause>();
    pause->buttonAnswers.push_back(trv::PromptButton::Yes);
    // While the clock's question is open the bus module goes away.
    pause->during = [&] {
        bus.closeClients();
        waitFor([&] { return !link->linkOpen(); }, 3000);
    };
    auto old = trv::setPromptService(pause);
    auto dlg = start(QStringLiteral("C"));
    const bool done = waitFor([&] { return dlg->Succeedded(); });
    trv::setPromptService(old);
    ASSERT_TRUE(done);
    EXPECT_EQ(pause->shown, QStringList{TSoftToMod::ClockQuestion()});
    EXPECT_EQ(dlg->lblAnswerMember->text(), TSoftToMod::LinkLostText());
    EXPECT_EQ(toSyncInFile(), (QStringList{"M", "C", "K"}));
    EXPECT_EQ(dm->cdsToSync->recordCount(), 3);
    Advance(TSoftToMod::ProgressMs);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(UploadPaths, AnswerAfterTheDialogOrTheProjectClosedUploadsNothing)
{
    for (bool closeProject : {false, true}) {
        SCOPED_TRACE(closeProject ? "project closed" : "dialog closed");
        if (!link->linkOpen()) {
            ASSERT_TRUE(connectTcp());
        }
        module(2, 17, 4).answerDelayMs = 500;
        auto dlg = start(QStringLiteral("M"));
        ASSERT_EQ(sent(2), kQuestion);
        if (closeProject)
            dm->cdsMembers->close();
        else
            dlg->close();
        Advance(500);
        ASSERT_TRUE(waitFor([&] { return !decoded.empty() && decoded.back() == Word(4, 0xB0); }));
        quiet();
        EXPECT_TRUE(sent().empty());
        // A closed project hears no answer at all; the question times out.
        Advance(2000);
        EXPECT_TRUE(dlg->Succeedded());
        quiet();
        EXPECT_TRUE(sent().empty());
        bus.modules().clear();
    }
}

TEST_F(UploadPaths, WalkedTablesAndSelDataSetArePutBack)
{
    ASSERT_TRUE(connectTcp());
    module(2, 17, 4);
    TOpenDataSets::SWCOpen();
    trv::DataSet &swc = *dm->cdsSWC;
    swc.setFilter(QStringLiteral("ActionNr >= 4"));
    swc.setFiltered(true);
    dm->SelDataSet = dm->cdsToSync;
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    EXPECT_EQ(dm->SelDataSet, dm->cdsToSync);
    EXPECT_TRUE(swc.filtered());
    EXPECT_EQ(swc.filter(), QStringLiteral("ActionNr >= 4"));
    EXPECT_EQ(swc.recordCount(), 1);
    // Line 3, outside the filter, went out all the same.
    const TWords words = sent(2 + 3 * 5);
    EXPECT_NE(std::find(words.begin(), words.end(), Word(3, 0)), words.end());
}

TEST_F(UploadPaths, KeypadsOwnUploadLeavesSelDataSetAsItWas)
{
    ASSERT_TRUE(project->check().exec(QStringLiteral("UPDATE MEMBERS SET MEMBERTYPE = 62, \"VERSION\" = 'AQP_44' WHERE MEMBERID = 'M'")));
    dm->cdsMembers->refresh();
    ASSERT_TRUE(connectTcp());
    module(2, 17, 44);
    int calls = 0;
    TMemberCreationHooks::SoftToMod = [&] {
        ++calls;
        TOpenDataSets::AQPOpen();
        dm->SelDataSet = dm->cdsAQP; // where the keypad's upload leaves it
        dmBusConnection->SendDataSetDetailACT(1, 2, 8);
    };
    dm->SelDataSet = dm->cdsMembers;
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dm->SelDataSet, dm->cdsMembers);
    // The keypad's step, then the parameters.
    EXPECT_EQ(sent(2 + 6), (TWords{{15, 0xE0}, {17, 0xD2}, {17, 242}, {1, 2}, {8, 0}, {17, 242}, {0, 0}, {0, 0}}));
    EXPECT_TRUE(toSyncInFile().contains(QStringLiteral("K")));
    EXPECT_FALSE(toSyncInFile().contains(QStringLiteral("M")));
}

// Only the parameters go out for a member type without an upload of its
// own: its colours, presets or parts are still not in the module, so it
// stays on the list and the installer hears where they are programmed.
TEST_F(UploadPaths, MemberTypeWithoutUploadGetsTheParametersAMessageAndStaysListed)
{
    const struct {
        const char *name;
        int type;
        const char *version;
        int firmware;
    } cases[] = {
        {"a display", 28, "CJ8_101", 101},
        {"an RGBW controller", 121, "RGBW_1", 1},
        {"an air-conditioning interface", 34, "HVQ_30", 30},
    };
    ASSERT_TRUE(connectTcp());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project->check().exec(QStringLiteral("UPDATE MEMBERS SET MEMBERTYPE = ?, \"VERSION\" = ? WHERE MEMBERID = 'M'"),
                                          {c.type, QString::fromLatin1(c.version)}));
        dm->cdsMembers->refresh();
        bus.modules().clear();
        module(2, 17, c.firmware);
        prompts->shown.clear();
        sent(0);
        auto dlg = start(QStringLiteral("M"));
        ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown[0].startsWith(TSoftToMod::NoUploadText())) << prompts->shown[0].toStdString();
        EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("editor met \u21E9"))) << prompts->shown[0].toStdString();
        EXPECT_EQ(sent(2 + 3), (TWords{{15, 0xE0}, {17, 0xD2}, {17, 242}, {0, 0}, {0, 0}}));
        EXPECT_EQ(toSyncInFile(), (QStringList{"M", "C", "K"}));
        EXPECT_EQ(dm->cdsToSync->recordCount(), 3);
        dlg.reset();
    }
}

TEST_F(UploadPaths, UploadedMemberLeavesTheListAtOnce)
{
    ASSERT_TRUE(connectTcp());
    module(2, 17, 4);
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    EXPECT_EQ(toSyncInFile(), (QStringList{"C", "K"}));
    EXPECT_EQ(dm->cdsToSync->recordCount(), 2);
    EXPECT_EQ(badgeUpdates, 1);
    EXPECT_EQ(queueBadgeUpdates, 0); // the network link was up: nothing queued
}

TEST_F(UploadPaths, RefusedRemovalStaysPendingAndLogged)
{
    ASSERT_TRUE(connectTcp());
    module(2, 17, 4);
    trv::db::Database &d = project->check();
    d.exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'kept'"));
    d.exec(QStringLiteral("CREATE TRIGGER TOSYNC_KEEP FOR TOSYNC BEFORE DELETE AS BEGIN EXCEPTION E_KEEP; END"));
    LogCapture log;
    auto dlg = start(QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
    EXPECT_EQ(toSyncInFile(), (QStringList{"M", "C", "K"}));
    EXPECT_GT(dm->cdsToSync->changeCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("cdsToSync"))) << log.lines.join(QLatin1Char('\n')).toStdString();
}

// The network link down, the USB interface up: the words go over the
// serial port, the member is queued once (not the member that a legacy
// switch word's group nibble names) and leaves the list at the end.
TEST_F(UploadPaths, OverTheSerialPortWhileTheNetworkLinkIsDown)
{
    ASSERT_EQ(project->check().exec(QStringLiteral("DELETE FROM TOSYNC")), 3);
    dm->cdsToSync->refresh();
    ASSERT_TRUE(connectSerial());
    ASSERT_FALSE(link->tcpConnected());
    module(2, 17, 1, 7);
    auto dlg = start(QStringLiteral("K"));
    ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }, 5000));
    ASSERT_TRUE(bus.waitForWords(2 + 3 + 3, 5000));
    for (const auto &w : bus.received())
        EXPECT_EQ(w.via, trv::fake::FakeBus::Transport::Serial);
    EXPECT_EQ(sent(), (TWords{{15, 0xE0}, {17, 0xD2}, {17, 241}, {9, 51}, {129, 32}, {17, 242}, {0, 0}, {0, 0}}));
    EXPECT_EQ(queueBadgeUpdates, 1);
    EXPECT_TRUE(toSyncInFile().isEmpty());
    EXPECT_EQ(dm->cdsToSync->recordCount(), 0);
    EXPECT_EQ(dlg->lblAnswerMember->text(), QString(TSoftToMod::StartedText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}
