// The version question end to end against the fake bus: match, adoption
// with a second question, rejection, silence; and the version texts.
#include "DecoderHarness.h"
#include "platform/core/Clock.h"

#include "fakes/bus/FakeBus.h"

#include <gtest/gtest.h>

using namespace trv::test;
using trv::fake::FakeBus;
using trv::fake::FakeBusModule;

// The number comes from the tail of the text: "in_1.2" gives 2, and "12", which has no underscore,
// is read whole. Anything but digits in the tail, or an empty tail, gives nullopt, which must stay
// distinct from the valid 0 of "QMBR_0".
TEST(DecoderVersionText, NumberAfterTheUnderscore)
{
    const std::vector<std::pair<const char *, std::optional<int>>> cases = {
        {"SWC_4", 4},         {"HQI_131", 131},     {"QMBR_0", 0},       {"in_1.2", 2},
        {"P_20/6", std::nullopt}, {"SWC_", std::nullopt}, {"12", 12},    {"SWC_4a", std::nullopt},
    };
    for (const auto &[text, nr] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TBusDecoder::VersionNumber(QLatin1String(text)), nr);
    }
}

// Adoption keeps the prefix and replaces the number, so "SWC_4" answered by 7 becomes "SWC_7". It
// depends on the prefix, the number and the answer's group together: 45 is accepted for XKP but
// not for AKQ, and group 7 is required for the legacy form, where group 0 is refused.
TEST(DecoderVersionText, AdoptedFirmwareOfTheSameType)
{
    struct Case {
        const char *version;
        int VNr, Vgr;
        // nullopt means the answer is not taken over and the member keeps its text.
        std::optional<QString> adopted;
    };
    const std::vector<Case> cases = {
        {"SWC_4", 7, 0, QStringLiteral("SWC_7")},
        {"SWC_4", 7, 11, QStringLiteral("SWC_7")},
        {"SWC_4", 12, 0, std::nullopt},          // a dimmer's number
        {"SWC_4", 7, 3, std::nullopt},           // not a version group
        {"in_1.2", 3, 7, QStringLiteral("in_1.3")}, // legacy form keeps its "1."
        {"in_1.2", 3, 0, std::nullopt},
        {"P_20/6", 21, 0, QStringLiteral("P_21")},
        {"PB6X6L_25", 22, 0, QStringLiteral("PB6X6L_22")},
        {"XKP_41", 45, 0, QStringLiteral("XKP_45")},
        {"AKQ_41", 45, 0, std::nullopt},
        {"DMX_200", 204, 11, QStringLiteral("DMX_204")},
        {"QAJ24_181", 183, 0, std::nullopt},
        {"GLW1K_11", 20, 0, QStringLiteral("GLW1K_20")},
        {"NOPREFIX", 4, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.VNr) + "/" + std::to_string(c.Vgr));
        EXPECT_EQ(TBusDecoder::AdoptedVersion(QLatin1String(c.version), c.VNr, c.Vgr), c.adopted);
    }
}

namespace {

// The expected number of times the text below is shown, not a message code: it fills the
// wrongMessages column and is compared with a count.
constexpr int kWrongVersionMessage = 1;
const QString kWrongText = QStringLiteral("Deze versie van deze module is niet correct.\rDeze versie moet manueel "
                                          "aangepast worden.\rVerschillende moduletypes zijn onderling niet "
                                          "verwisselbaar.");

// A decoder on a link connected to the fake bus, on virtual time.
struct BusFixture {
    std::shared_ptr<trv::ManualClock> clock = std::make_shared<trv::ManualClock>();
    // Held by pointer because the harness must be built after the manual clock is installed; a
    // plain member would be constructed before the constructor body runs.
    std::unique_ptr<DecoderHarness> h;
    FakeBus bus;
    PromptScope prompts;

    BusFixture()
    {
        trv::setClock(clock);
        h = std::make_unique<DecoderHarness>();
        bus.listenTcp();
        // The bus has to listen first, since its port is passed on here. The wait that follows
        // asks for both ends: the link sees itself connected and the bus has accepted the client.
        h->link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("x"), false);
        waitFor([&] { return h->link->tcpConnected() && bus.tcpClientCount() == 1; });
    }
    ~BusFixture()
    {
        // Teardown order matters: the link lets go while the bus still exists, then the harness
        // goes, and the manual clock is taken away last, when no decoder is left that could use
        // it.
        h->link->ResetConnection(false);
        h.reset();
        trv::setClock(nullptr);
    }
    // The default 2.17 is the address of member 12, the harness's first member. The returned
    // reference lets a test set silent or answerDelayMs on the module after it has been added.
    FakeBusModule &module(int firmware, int answerGroup = 0, int group = 2, int address = 17)
    {
        FakeBusModule m;
        m.group = group;
        m.address = address;
        m.firmware = firmware;
        m.answerGroup = answerGroup;
        return bus.addModule(m);
    }
    // Runs the event loop until the bus has answered n version questions.
    bool answers(int n)
    {
        // The whole monitor is recounted on each poll, hence the counter that starts at 0 inside
        // the lambda. Reaching more than n also ends the wait, so exact numbers are checked
        // separately with questionsSent.
        return waitFor([&] {
            int seen = 0;
            for (const QString &l : h->view.monitor)
                if (l.startsWith(QLatin1String("System ")) || l.startsWith(QLatin1String("-> ")))
                    ++seen;
            return seen >= n;
        });
    }
    int questionsSent() const
    {
        int n = 0;
        // A question puts two words on the bus; counting just the 15/224 one makes each question
        // count once.
        for (const auto &w : bus.receivedPairs())
            n += (w.first == 15 && w.second == 224) ? 1 : 0;
        return n;
    }
};

} // namespace

// Every case gets a new fixture, asks one question and follows what the answer sets off. With
// SWC_4 against firmware 7, the text becomes SWC_7, the grid is refilled, the second question now
// matches 7 and the upload starts: two questions, two calls.
TEST(DecoderVersion, AnswersToTheUploadDialog)
{
    struct Case {
        const char *name;
        const char *version;
        int firmware, answerGroup;
        QStringList calls;
        QString finalVersion;
        // 2 where a number is adopted, because the new text is confirmed by asking again; 1 where
        // the first answer settles it.
        int questions;
        bool ledVersion;
        int wrongMessages;
    };
    const std::vector<Case> cases = {
        {"match", "SWC_4", 4, 0, {"SoftToMod_UploadModule"}, "SWC_4", 1, true, 0},
        {"other firmware of the type: adopted and asked again",
         "SWC_4", 7, 0, {"MemberList_FillMembersGrid", "SoftToMod_UploadModule"}, "SWC_7", 2, true, 0},
        {"legacy form adopted as legacy form", "in_1.2", 3, 7,
         {"MemberList_FillMembersGrid", "SoftToMod_UploadModule"}, "in_1.3", 2, true, 0},
        {"another type's number: rejected", "SWC_4", 12, 0,
         {"SoftToMod_AnswerText(De module antwoordt niet (correct))"}, "SWC_4", 1, false, kWrongVersionMessage},
        {"no number in VERSION: a mismatch, not a wait", "P_20/6", 20, 0,
         {"SoftToMod_AnswerText(De module antwoordt niet (correct))"}, "P_20/6", 1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BusFixture f;
        DecoderHarness &h = *f.h;
        h.members.members[0].Version = QLatin1String(c.version);
        f.module(c.firmware, c.answerGroup);
        h.handle({TRoute::SoftToMod_UploadModule, TRoute::MemberList_FillMembersGrid});
        // Registered by hand so that the recorded call holds just the text, which is the form the
        // expected calls use.
        h.decoder->Register(TRoute::SoftToMod_AnswerText,
                            [&](const TRouteArgs &a) { h.calls << QStringLiteral("SoftToMod_AnswerText(%1)").arg(a.text); });
        h.view.tab = IBusDecoderView::MainTab::Navigation;

        ASSERT_TRUE(h.link->SendVersion(true));
        EXPECT_TRUE(h.decoder->AskLedVersion);
        ASSERT_TRUE(f.answers(c.questions));
        // This wait ends as soon as enough calls are there. The quiet period after it gives
        // surplus calls or questions the time to appear, so the equality checks below catch too
        // many as well as too few.
        waitFor([&] { return h.calls.size() >= c.calls.size(); }, 3000);
        quiet();

        EXPECT_EQ(h.calls, c.calls);
        EXPECT_EQ(h.members.members[0].Version, c.finalVersion);
        EXPECT_EQ(f.questionsSent(), c.questions);
        EXPECT_EQ(h.view.ledVersion, c.ledVersion);
        EXPECT_EQ(f.prompts->shown.count(kWrongText), c.wrongMessages);
        EXPECT_FALSE(h.decoder->AskLedVersion);
        EXPECT_FALSE(h.decoder->LedVersionTimer->isActive());
        // The flag marks the dialog as finished, not the versions as equal: it is true in the
        // rejected cases, where the dialog got its answer text, and still false after a match.
        EXPECT_EQ(h.decoder->SoftToModSucceedded, !c.ledVersion);
        if (c.questions == 2) {
            EXPECT_EQ(h.view.located, 1);
            EXPECT_EQ(h.view.navigationUpdates, 1);
        }
        if (c.ledVersion) {
            // The two numbers are the answer's group and firmware, so the legacy case ends with "7
            // 3" and the first adopted case with "0 7".
            EXPECT_TRUE(h.view.plainMonitor().contains(QStringLiteral("-> Versie is OK: %1 %2").arg(c.answerGroup).arg(c.firmware)));
        }
        // Nothing more happens when the answer timer would have run out.
        f.clock->advance(2500);
        // The time-out is at 2000 ms and would light ledInfo; still dark after 2500 ms, it shows
        // that the answer stopped the timer.
        EXPECT_FALSE(h.view.ledInfo);
    }
}

TEST(DecoderVersion, SilenceTimesOutAfterTwoSecondsAndTheNoteGoesAfterFive)
{
    BusFixture f;
    DecoderHarness &h = *f.h;
    FakeBusModule &m = f.module(4);
    m.silent = true;
    h.handle({TRoute::ChangeMember_StartChange, TRoute::QMBR_NoResponse});
    h.decoder->Register(TRoute::ModToSoft_AnswerText,
                        [&](const TRouteArgs &a) { h.calls << QStringLiteral("ModToSoft_AnswerText(%1)").arg(a.text); });
    // With this flag set, silence means that the address is free: the time-out lets the change
    // start. QMBR_NoResponse is handled too, so that a wrong call to it would show up in the list.
    h.decoder->ChangeMemberCheckedBeforeGo = true;
    ASSERT_TRUE(h.link->SendVersion(false));
    // The silent module still receives the question's two words. Virtual time stands still during
    // this wait, so the 1999 ms below count from the moment of asking.
    ASSERT_TRUE(f.bus.waitForWords(2));
    f.clock->advance(1999);
    EXPECT_TRUE(h.decoder->AskLedVersion);
    EXPECT_FALSE(h.view.ledInfo);
    f.clock->advance(1);
    EXPECT_FALSE(h.decoder->AskLedVersion);
    EXPECT_TRUE(h.view.ledInfo);
    EXPECT_FALSE(h.view.ledVersion);
    // The order is part of the check: the waiting dialog is told first, then the change starts.
    EXPECT_EQ(h.calls, (QStringList{"ModToSoft_AnswerText(De module antwoordt niet)", "ChangeMember_StartChange"}));
    EXPECT_TRUE(h.decoder->ModToSoftSucceedded);
    f.clock->advance(4999);
    EXPECT_TRUE(h.view.ledInfo);
    f.clock->advance(1);
    EXPECT_FALSE(h.view.ledInfo);

    // A late answer is no version answer any more.
    f.bus.inject(4, 0xB0);
    // A monitor line beginning with "--" shows that the late word has been handled. The size test
    // comes first because last() must not be called on an empty list.
    waitFor([&] { return h.view.monitor.size() >= 1 && h.view.monitor.last().startsWith(QLatin1String("--")); }, 1000);
    EXPECT_FALSE(h.view.ledVersion);
}

TEST(DecoderVersion, LateAnswerDuringTheSweepIsMatchedToTheMemberAsked)
{
    BusFixture f;
    DecoderHarness &h = *f.h;
    // Member 12 (SWC_4 at 2.17) answers late, member 40 (PQN_21 at 5.3) at once.
    FakeBusModule &slow = f.module(4, 0, 2, 17);
    // In virtual time the order is: member 12 asked at 0, member 40 asked at 400, member 12's
    // answer at 600. That is well inside the 2000 ms, so the first question is still open when its
    // answer comes.
    slow.answerDelayMs = 600;
    f.module(21, 0, 5, 3);
    h.decoder->AskingVersions = true;
    h.members.currentMember = 0;
    h.link->SendVersion(false);
    // The question must have reached the bus before the clock moves, or the 600 ms delay would
    // begin late and the answer would not be due after 400 + 200. The word count is cumulative: 2
    // here, 4 after the second question.
    ASSERT_TRUE(f.bus.waitForWords(2));
    f.clock->advance(400);
    h.members.currentMember = 1;
    h.link->SendVersion(false);
    ASSERT_TRUE(f.bus.waitForWords(4));
    ASSERT_TRUE(waitFor([&] { return h.view.monitor.contains(QStringLiteral("-> OK Versie: 5 3")); }));
    // During a sweep a new question does not replace the earlier one. Two were open; member 40's
    // answer closed its own, and member 12's remains.
    EXPECT_EQ(h.decoder->OutstandingVersionQuestions(), 1);
    f.clock->advance(200); // member 12's answer, after member 40 was asked
    ASSERT_TRUE(waitFor([&] { return h.view.monitor.contains(QStringLiteral("-> OK Versie: 2 17")); }));
    EXPECT_EQ(h.view.newModulePanels, 0); // not taken for a module announcing itself
    EXPECT_TRUE(h.data.versionWrites.isEmpty());
    EXPECT_TRUE(f.prompts->shown.isEmpty());
    EXPECT_FALSE(h.decoder->AskLedVersion);
}

TEST(DecoderVersion, LateAnswerWithOtherFirmwareIsAdoptedForItsOwnMember)
{
    BusFixture f;
    DecoderHarness &h = *f.h;
    // Both members now have the same type, so 7 could be adopted for either of them. Only the link
    // between answer and question tells that it belongs to member 12.
    h.members.members[1].Version = QStringLiteral("SWC_5");
    FakeBusModule &slow = f.module(7, 0, 2, 17); // member 12 has other firmware, answers late
    slow.answerDelayMs = 600;
    f.module(5, 0, 5, 3);
    h.decoder->AskingVersions = true;
    h.link->SendVersion(false);
    ASSERT_TRUE(f.bus.waitForWords(2));
    f.clock->advance(400);
    h.members.currentMember = 1;
    h.link->SendVersion(false);
    ASSERT_TRUE(f.bus.waitForWords(4));
    ASSERT_TRUE(waitFor([&] { return h.view.monitor.contains(QStringLiteral("-> OK Versie: 5 3")); }));
    f.clock->advance(200);
    ASSERT_TRUE(waitFor([&] { return !h.data.versionWrites.isEmpty(); }));
    EXPECT_EQ(h.data.versionWrites, QStringList{"12=SWC_7"});
    EXPECT_EQ(h.members.members[1].Version, QStringLiteral("SWC_5"));
    // Member 40 is current now: member 12 is not asked again in its place.
    quiet();
    // One question for each member. Adoption normally adds a second question, but that one would
    // go to the current member, who is now 40.
    EXPECT_EQ(f.questionsSent(), 2);
}

TEST(DecoderVersion, NewQuestionOutsideTheSweepReplacesTheOldOne)
{
    DecoderHarness h;
    h.link->SendVersion(false); // link closed: nothing is sent, the question is armed
    h.members.currentMember = 1;
    h.link->SendVersion(false);
    // Outside a sweep there is one open question at most: the second call dropped the one for
    // member 12. If that one were still first in line, the 21 below would be compared with SWC_4
    // and no upload would follow.
    EXPECT_EQ(h.decoder->OutstandingVersionQuestions(), 1);
    h.handle({TRoute::SoftToMod_UploadModule});
    h.word(21, 0xB0); // PQN_21: member 40's answer
    EXPECT_EQ(h.calls, QStringList{"SoftToMod_UploadModule"});
}

TEST(DecoderVersion, AnyAnswerDuringTheChangeCheckMeansBusy)
{
    // The change dialog asks whether a module sits at a member's new
    // address: whatever number answers, the address is busy, and nothing
    // else reads the answer (no adoption, no wrong-version message, no
    // download, no time-out afterwards).
    PromptScope prompts;
    struct Case {
        const char *name;
        int lsb, msb;
    };
    for (const Case &c : {Case{"the member's own number", 4, 0xB0}, Case{"another firmware of its type", 7, 0xB0},
                          Case{"another type", 31, 0xB2}}) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        // The routes that must stay unused are handled as well; a call to one of them is recorded
        // and breaks the comparison with the single IsBusy.
        h.handle({TRoute::ChangeMember_IsBusy, TRoute::ChangeMember_StartChange, TRoute::ModToSoft_StartDownload,
                  TRoute::MemberList_FillMembersGrid});
        h.decoder->ChangeMemberCheckedBeforeGo = true;
        // Arms the question directly, without the link, so that the word below is taken as its
        // answer.
        h.decoder->PrepareVersionQuestion();
        h.word(std::uint8_t(c.lsb), std::uint8_t(c.msb));
        EXPECT_EQ(h.calls, QStringList{"ChangeMember_IsBusy"});
        EXPECT_EQ(h.members.members[0].Version, QStringLiteral("SWC_4"));
        EXPECT_TRUE(h.data.versionWrites.isEmpty());
        EXPECT_FALSE(h.decoder->AskLedVersion);
        EXPECT_FALSE(h.decoder->LedVersionTimer->isActive());
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(DecoderVersion, DialogsAndFramesWaitingForTheAnswer)
{
    PromptScope prompts;
    {
        // The read-out dialog starts its download; the add-member dialog
        // returns to the main tab.
        DecoderHarness h;
        h.handle({TRoute::ModToSoft_StartDownload, TRoute::ChangeMember_IsBusy, TRoute::AddMember_Open,
                  TRoute::MemberList_FillMembersGrid});
        // The extra true records the arguments with the call, as in
        // "MemberList_ShowVersionOn(4,0,0,12)": the answered number first, the id of the member
        // asked last.
        h.handle({TRoute::ModToSoft_AnswerText, TRoute::MemberList_ShowVersionOn}, true);
        h.decoder->AddMemberLinkFloating = true;
        h.link->SendVersion(false);
        h.word(4, 0xB0);
        EXPECT_EQ(h.calls, (QStringList{"MemberList_ShowVersionOn(4,0,0,12)", "ModToSoft_StartDownload",
                                        "ModToSoft_AnswerText(0,0,0,Download gestart)"}));
        EXPECT_FALSE(h.decoder->AddMemberLinkFloating);
        EXPECT_EQ(h.view.shownMain, 1);
    }
    {
        // A dialog that has already finished is left alone.
        DecoderHarness h;
        h.handle({TRoute::ModToSoft_StartDownload});
        // The finished flag holds back the download, but the answer itself is still judged: the
        // version light goes on.
        h.decoder->ModToSoftSucceedded = true;
        h.link->SendVersion(false);
        h.word(4, 0xB0);
        EXPECT_TRUE(h.calls.isEmpty());
        EXPECT_TRUE(h.view.ledVersion);
    }
    {
        // Looking for an unknown member's type: the answer goes to the frame.
        DecoderHarness h;
        h.handle({TRoute::QMBR_FindType}, true);
        h.decoder->Search4QMBR = true;
        h.link->SendVersion(false);
        // The low half of the high byte is the answer's group: 0xBB gives the 11 passed on next to
        // 31, while 0xB0 elsewhere stands for group 0.
        h.word(31, 0xBB);
        EXPECT_EQ(h.calls, QStringList{"QMBR_FindType(31,11,0,)"});
        EXPECT_FALSE(h.view.ledVersion);
        EXPECT_TRUE(h.data.versionWrites.isEmpty());
    }
    {
        // The adopted number cannot be written: the light stays off, nothing is asked again.
        DecoderHarness h;
        LogCapture log;
        h.data.failVersionWrite = true;
        h.link->SendVersion(false);
        // 7 would turn SWC_4 into SWC_7, but the write fails. The member in memory must then keep
        // its old text, so that it does not differ from what is stored.
        h.word(7, 0xB0);
        EXPECT_FALSE(h.view.ledVersion);
        EXPECT_TRUE(log.contains(QStringLiteral("TMainform.TranslateData/Version")));
        EXPECT_EQ(h.members.members[0].Version, QStringLiteral("SWC_4"));
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(DecoderVersion, SweepReportsMatchesOnlyAndShowsNoMessage)
{
    PromptScope prompts;
    DecoderHarness h;
    h.decoder->AskingVersions = true;
    h.link->SendVersion(false);
    h.word(4, 0xB0);
    // In a sweep the line names the member's address, 2.17, and not the group and firmware that a
    // match outside the sweep reports.
    EXPECT_EQ(h.view.monitor, QStringList{"-> OK Versie: 2 17"});
    EXPECT_EQ(h.decoder->LastUsedFct, 0);
    h.link->SendVersion(false);
    // 12 belongs to another type. Outside a sweep this brings up the wrong-version message; here
    // it passes without a prompt and without a change to the member.
    h.word(12, 0xB0);
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(h.members.members[0].Version, QStringLiteral("SWC_4"));
}

TEST(DecoderVersion, AnswerIsComparedWithTheMemberAskedNotTheOneSelectedSince)
{
    PromptScope prompts;
    DecoderHarness h;
    h.handle({TRoute::SoftToMod_UploadModule});
    h.link->SendVersion(false); // asks member 12 (SWC_4)
    h.members.currentMember = 1; // the installer selects member 40 (PQN_21) meanwhile
    h.word(4, 0xB0);
    EXPECT_TRUE(h.view.ledVersion);
    EXPECT_EQ(h.calls, QStringList{"SoftToMod_UploadModule"});
    EXPECT_TRUE(prompts->shown.isEmpty());

    // Other firmware of member 12's type: written to member 12, not to 40,
    // and 40 is not asked in its place.
    h.members.currentMember = 0;
    h.link->SendVersion(false);
    h.members.currentMember = 1;
    h.decoder->Register(TRoute::SoftToMod_AnswerText,
                        [&](const TRouteArgs &a) { h.calls << QStringLiteral("SoftToMod_AnswerText(%1)").arg(a.text); });
    // Clears the upload call recorded in the first half, so that the comparison below sees the
    // second answer alone.
    h.calls.clear();
    h.word(7, 0xB0);
    EXPECT_EQ(h.data.versionWrites, QStringList{"12=SWC_7"});
    // A dialog still waiting is told, rather than left waiting for a question never sent.
    EXPECT_EQ(h.calls, QStringList{"SoftToMod_AnswerText(De module antwoordt niet (correct))"});
    EXPECT_EQ(h.members.members[1].Version, QStringLiteral("PQN_21"));
    // The adoption closes the question for member 12 and opens no new one, since that would be put
    // to member 40.
    EXPECT_EQ(h.decoder->OutstandingVersionQuestions(), 0);
    EXPECT_FALSE(h.decoder->AskLedVersion);
}
