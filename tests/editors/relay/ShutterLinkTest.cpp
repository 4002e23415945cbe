// The roller-shutter pairing of two relays from the relay editor: pairing
// through the program's picker, unpairing both members and both modules in
// one order (the member list's own test checks it unpairs the same way),
// the members filter kept, and the partner that is gone or cannot be
// written.
#include "RelayHarness.h"

#include "data/DataMod.h"
#include "editors/relay/ShutterLink.h"
#include "editors/relay/frSWC.h"
#include "editors/relay/frVintRel.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QTest>

using namespace trv::test;

namespace {

// Drives the pairing section of the relay editor and of the legacy card, and checks each step in
// three places: the member rows, the words sent to the modules and what the editor shows. The
// fixture supplies a complete pair (S1 and S2), a relay whose partner does not exist (LONE) and,
// from the harness, the unpaired R1 and R2. A test opens an editor, sets the answer the prompt
// will get, clicks, and then reads Pairing() and Written(). Written() hands over the words since
// its previous call, so each check covers one step and a bare call throws away what came before.
class ShutterLink : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        // S1 has PARAM1 set besides PARAM4 and S2 has PARAM4 alone. This makes their parameter
        // words differ, 1 | 8 against 8, so a test can tell that unpairing clears the 8 and keeps
        // the 1.
        m.push_back({"S1", 5, 1, 20, "SWC_4", "Screen op", "SCREENID = 'S2', PARAM4 = -1, PARAM1 = -1"});
        m.push_back({"S2", 5, 2, 20, "SWC_4", "Screen neer", "SCREENID = 'S1', PARAM4 = -1"});
        m.push_back({"LONE", 5, 3, 20, "SWC_4", "Screen alleen", "SCREENID = 'GONE', PARAM4 = -1"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (const char *m : {"S1", "S2", "LONE"})
            for (int n = 2; n <= 10; ++n)
                l.push_back({"SWC", m, n, "", 0, 0});
        return l;
    }
    TframeSWC *open(const QString &member)
    {
        return OpenEditor<TframeSWC>(member, QStringLiteral("SWC"), QStringLiteral("TframeSWC"));
    }
    // MEMBERTYPE, PARAM4 and SCREENID as stored.
    QString Pairing(const QString &member)
    {
        // An unpaired relay reads "1 0 " with a space at the end, because the empty SCREENID still
        // takes its place in the text. A paired one reads like "20 -1 S2". A member that does not
        // give exactly one row yields "missing", which matches no expected value.
        const auto r = Db().select(QStringLiteral("SELECT MEMBERTYPE, PARAM4, SCREENID FROM MEMBERS WHERE MEMBERID = ?"), {member});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toInt()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toString());
    }
};

} // namespace

TEST_F(ShutterLink, TwoRelaysArePairedThroughThePicker)
{
    TframeSWC *f = open(QStringLiteral("R1"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->shutter->controls.imgInsert->isVisibleTo(f));
    f->shutter->controls.imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->GotoRetVal13);
    // While the picker is open the selection dataset is the member list; RetForm holds the editor
    // to come back to. The end of the test checks that the selection dataset is cdsSWC again.
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());

    // One choice writes both rows: each relay becomes type 20 and names the other in SCREENID.
    EXPECT_EQ(Pairing(QStringLiteral("R1")), QStringLiteral("20 -1 R2"));
    EXPECT_EQ(Pairing(QStringLiteral("R2")), QStringLiteral("20 -1 R1"));
    // Both parameter words: R1 (PARAM1, PARAM4), then R2 (PARAM4).
    EXPECT_EQ(Written(), programStep(2, 17, 1 | 8, 0, 0) + programStep(2, 18, 8, 0, 0));
    // Shown again on the relay, its partner in the section, the list filtered.
    EXPECT_EQ(f->shutter->controls.lblDetail->text(), QStringLiteral("(2.18) Relais living"));
    EXPECT_TRUE(f->shutter->controls.loDetail->isVisibleTo(f));
    EXPECT_FALSE(f->shutter->controls.imgInsert->isVisibleTo(f));
    // Pairing has to visit R2's row as well, so the cursor and the filter are checked to be back
    // where the editor needs them.
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("R1"));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), TframeSWC::MemberFilter());
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsSWC);
}

TEST_F(ShutterLink, UnpairingTreatsThePartnerFirstThenTheMemberAndKeepsTheFilter)
{
    TframeSWC *f = open(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->shutter->controls.lblDetail->text(), QStringLiteral("(5.2) Screen neer"));
    // The answer must be ready before the click, since the question is asked while the click is
    // being handled.
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->shutter->controls.imgDelete->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Wil je de link in BEIDE modules verwijderen?")));

    EXPECT_EQ(Pairing(QStringLiteral("S1")), QStringLiteral("1 0 "));
    EXPECT_EQ(Pairing(QStringLiteral("S2")), QStringLiteral("1 0 "));
    // The partner's module at 5.2 comes first and goes to 0. S1 at 5.1 goes to 1, not 0, because
    // its PARAM1 stays set when PARAM4 is cleared.
    EXPECT_EQ(Written(), programStep(5, 2, 0, 0, 0) + programStep(5, 1, 1, 0, 0));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), TframeSWC::MemberFilter());
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("S1"));
    EXPECT_TRUE(f->shutter->controls.imgInsert->isVisibleTo(f));

    // No to the question: nothing changes.
    Written();
    open(QStringLiteral("R1"));
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->shutter->controls.imgDelete->click();
    EXPECT_TRUE(Written().empty());
}

TEST_F(ShutterLink, TheOldPairingGoesOnlyWithTheChoiceOfANewPartner)
{
    TframeSWC *f = open(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    // The starting state is read once and serves as the expected value of both cancelled cases, so
    // these compare with what was really stored.
    const QString paired1 = Pairing(QStringLiteral("S1")), paired2 = Pairing(QStringLiteral("S2"));
    ASSERT_EQ(paired1, QStringLiteral("20 -1 S2"));
    // Whatever the answer to "remove it first?", the picker opens; a pick
    // closed without a choice leaves both relays and both modules as they
    // were. The last case chooses R2: the old link goes, then the new one.
    const struct {
        const char *name;
        trv::PromptButton answer;
        const char *choose; // null: closed without a choice
        QString s1, s2, r2;
        std::vector<TWord> words;
    } cases[] = {
        {"no, cancelled", trv::PromptButton::No, nullptr, paired1, paired2, QStringLiteral("1 0 "), {}},
        {"yes, cancelled", trv::PromptButton::Yes, nullptr, paired1, paired2, QStringLiteral("1 0 "), {}},
        {"yes, R2 chosen", trv::PromptButton::Yes, "R2", QStringLiteral("20 -1 R2"), QStringLiteral("1 0 "),
         QStringLiteral("20 -1 S1"),
         // S2 and S1 unpaired, then S1 (PARAM1, PARAM4) and R2 (PARAM4) paired.
         programStep(5, 2, 0, 0, 0) + programStep(5, 1, 1, 0, 0) + programStep(5, 1, 1 | 8, 0, 0)
             + programStep(2, 18, 8, 0, 0)},
    };
    // The cases share one editor and one database, so their order counts: the two cancelled picks
    // must leave S1 and S2 paired for the third, which really changes them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        prompts->buttonAnswers = {c.answer};
        f->shutter->controls.imgEdit->click();
        EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?")));
        ASSERT_TRUE(pick.IsOpen());
        // Checked with the picker still open. Even after a Yes the old link must exist at this
        // point, otherwise closing the picker would leave S1 without a partner.
        EXPECT_TRUE(Written().empty()) << "nothing before the choice";
        EXPECT_EQ(Pairing(QStringLiteral("S2")), paired2);
        if (c.choose)
            ASSERT_TRUE(pick.Choose(QLatin1String(c.choose)));
        else
            pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(Pairing(QStringLiteral("S1")), c.s1);
        EXPECT_EQ(Pairing(QStringLiteral("S2")), c.s2);
        EXPECT_EQ(Pairing(QStringLiteral("R2")), c.r2);
        EXPECT_EQ(Written(), c.words);
        // The editor still stands on S1 after each case, though the third one also writes the rows
        // of S2 and R2.
        EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("S1"));
    }
}

TEST_F(ShutterLink, APartnerThatIsGoneStillLetsTheMemberBeUnpaired)
{
    TframeSWC *f = open(QStringLiteral("LONE"));
    ASSERT_NE(f, nullptr);
    LogCapture log;
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    // Called directly instead of through the delete button. LONE names GONE, which has no row, so
    // there is one module to write: 5.3 gets 0 because LONE has no PARAM1. The missing partner is
    // reported in the log and does not stop the rest.
    f->RemoveRolLink();
    EXPECT_EQ(Pairing(QStringLiteral("LONE")), QStringLiteral("1 0 "));
    EXPECT_EQ(Written(), programStep(5, 3, 0, 0, 0));
    EXPECT_TRUE(log.contains(QStringLiteral("partner GONE of member LONE is not among the members")));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), TframeSWC::MemberFilter());
}

TEST_F(ShutterLink, AMemberThatCannotBeWrittenGetsNoParameters)
{
    TframeSWC *f = open(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    LogCapture log;
    // The partner's row refuses every post.
    DataModuleKVS->cdsMembers->beforePost = [](trv::DataSet &m) {
        if (m.fieldByName(QStringLiteral("MEMBERID")).asString() == QLatin1String("S2"))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("row is locked"));
    };
    f->RemoveRolLink();
    // The hook is taken off before the results are read, so that it cannot refuse later posts on
    // this dataset.
    DataModuleKVS->cdsMembers->beforePost = nullptr;
    EXPECT_EQ(Pairing(QStringLiteral("S2")), QStringLiteral("20 -1 S1"));
    EXPECT_EQ(Pairing(QStringLiteral("S1")), QStringLiteral("1 0 "));
    // S2 keeps its pairing in the database, so its module must not be told otherwise: there is no
    // word for 5.2, only the one for S1. Row and module thus stay in step for each member.
    EXPECT_EQ(Written(), programStep(5, 1, 1, 0, 0));
    EXPECT_TRUE(log.contains(QStringLiteral("DataModuleKVS.RemoveRolConnectionData")));
}

TEST_F(ShutterLink, ThePartnersLabelOpensItsEditorAndItsSearch)
{
    TframeSWC *f = open(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    QTest::mouseDClick(f->shutter->controls.lblDetail, Qt::LeftButton);
    // Selected member, dataset cursor and header must agree on S2; a jump that moved only one of
    // them would show one relay while working on another.
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("S2"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("S2"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Screen neer"));
}

TEST_F(ShutterLink, TheLegacyCardPairsAndUnpairsAsTheRelayDoes)
{
    auto *f = OpenEditor<TframeVintRel>(QStringLiteral("P1"), QStringLiteral("P_1"), QStringLiteral("TframeVintRel"));
    ASSERT_NE(f, nullptr);
    f->shutter->controls.imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("P_1"));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Pairing(QStringLiteral("R2")), QStringLiteral("20 -1 P1"));
    // P1 is read by separate queries because its member type is not the 20 or 1 of a relay: after
    // unpairing it is still 228, where R2 falls back to 1.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'P1'")).toString(), QStringLiteral("R2"));
    EXPECT_EQ(f->shutter->controls.lblDetail->text(), QStringLiteral("(2.18) Relais living"));
    // Drops the words of the pairing, so that the last check sees those of the unpairing alone.
    Written();

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->shutter->controls.imgDelete->click();
    EXPECT_EQ(Pairing(QStringLiteral("R2")), QStringLiteral("1 0 "));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SCREENID FROM MEMBERS WHERE MEMBERID = 'P1'")).toString(), QString());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERTYPE FROM MEMBERS WHERE MEMBERID = 'P1'")).toInt(), 228);
    // The partner R2 first, then the card (its version's closing word is (0, 0)).
    EXPECT_EQ(Written(), programStep(2, 18, 0, 0, 0) + programStep(1, 5, 0, 0, 0));
}
