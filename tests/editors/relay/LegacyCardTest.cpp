// The legacy relay card editor: its parameter texts by member type, a
// parameter box's word, programming, the reboot and its message.
#include "RelayHarness.h"

#include "data/DataMod.h"
#include "editors/relay/ShutterLink.h"
#include "editors/relay/frVintRel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"

using namespace trv::test;

namespace {

// Drives the legacy card editor on P1 (1.5, type 228) and, for the dotted captions, on P2 (type
// 229). The tests open the frame through the harness, act on its controls, then compare database
// columns, prompts and the words that Written() returns. Written() hands over what was sent since
// its previous call, so a check covers just the steps after the last one.
class LegacyCard : public RelayHarness {
protected:
    TframeVintRel *open(const QString &member = QStringLiteral("P1"))
    {
        return OpenEditor<TframeVintRel>(member, QStringLiteral("P_1"), QStringLiteral("TframeVintRel"));
    }
};

} // namespace

TEST_F(LegacyCard, TheBoxesCarryTheCardsTextsOrDotsForTheRelayCard)
{
    TframeVintRel *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Vintrelais/Relaiskaart"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Vintrelais"));
    const char *captions[16] = {"Uit bij opstart", "M/S_S/R",     "Refresh aan", "Niet invers", "M/S_T off",    "Reserve",
                                "GroepsSet",       "GroepsReset", "And actief",  "Or actief",   "Inp actief",   "Cyclus actief",
                                "Klok actief",     "Verberg klok", "Input af",   "Reserve"};
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(f->cbParameter[size_t(n - 1)]->text(), QString::fromUtf8(captions[n - 1])) << n;
    EXPECT_EQ(f->cbParameter[14]->toolTip(),
              QStringLiteral("Aangevinkt = Input af DEZE PARAMETER MOET ZEKER AAN STAAN!!!!!!!!!"));

    // A relay card (type 229) shown in this editor: "..." everywhere.
    SelectMember(QStringLiteral("P2"));
    // f is still the frame that was filled for P1; activating it again makes it take its captions
    // from the newly selected type 229.
    f->ActivateTheForm();
    for (QCheckBox *box : f->cbParameter) {
        EXPECT_EQ(box->text(), QStringLiteral("..."));
        EXPECT_EQ(box->toolTip(), QStringLiteral("..."));
    }
    // Any other type keeps the texts it has.
    QString caption, hint;
    EXPECT_FALSE(TframeVintRel::ParameterTexts(1, 1, caption, hint));
}

TEST_F(LegacyCard, InputOffSetsBitSixOfTheHighByteAndProgrammingIsThreeWords)
{
    TframeVintRel *f = open();
    ASSERT_NE(f, nullptr);
    // The array counts from 0, so index 14 is PARAM15. PARAM9 to PARAM16 fill the high byte, which
    // puts PARAM15 at bit 14 - 8 = 6: low 0, high 64.
    f->cbParameter[14]->click(); // "Input af", PARAM15
    EXPECT_EQ(Column(QStringLiteral("P1"), QStringLiteral("PARAM15")).toInt(), -1);
    EXPECT_EQ(Written(), programStep(1, 5, 0, 64, 0));

    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(1, 5, 0, 64, 0));
}

TEST_F(LegacyCard, TheRebootWaitsTenSecondsPerGroup)
{
    SelectMember(QStringLiteral("P1"));
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    trv::writeRow(*m, trv::RowWrite::Edit, [&] {
        m->fieldByName(QStringLiteral("GROUP")).setAsInteger(3);
        m->fieldByName(QStringLiteral("ADDRESS")).setAsInteger(12);
    });
    TframeVintRel *f = open();
    ASSERT_NE(f, nullptr);
    f->btnSendReboot->click();
    // 12 is the address and 0xD3 is 0xD0 + group 3. The wait is 3 x 10 = 30 seconds.
    EXPECT_EQ(Written(), (std::vector<TWord>{{16, 0xE0}, {12, 0xD3}}));
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Wacht 30 seconden tot de module terug opstart met 'System 3.12'")))
        << prompts->shown.join('\n').toStdString();
}

TEST_F(LegacyCard, MissingLogicRowsAreCreatedOnYes)
{
    Db().exec(QStringLiteral("DELETE FROM OLDLOGIC WHERE MEMBERID = 'P1'"));
    // The SQL went past the dataset, so it is closed to keep the editor from using rows read
    // earlier.
    DataModuleKVS->cdsOldLogic->close();
    TframeVintRel *f = open();
    ASSERT_NE(f, nullptr);
    // Pairing needs the rows.
    f->shutter->controls.imgInsert->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
    // Queued before the trigger, because the question comes up while trigger() runs.
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->header.mCreateDataSet->trigger();
    // Lines 8 to 21 and 65 to 96.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM OLDLOGIC WHERE MEMBERID = 'P1'")).toInt(), 14 + 32);
}
