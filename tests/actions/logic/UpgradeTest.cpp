// The logic move and relay-replacement wizard, offscreen with scripted
// prompts: moving an AND and an OR function from a Vintrelais host to an
// SWC host (copy and move), a refused paste that removes nothing, the
// guards of the steps, and the replacement of a Vintrelais module by an SWC
// module with the fake module readdressed, toggled and given the logic.
#include "LogicFixture.h"

#include "actions/uMoveLogic.h"
#include "actions/uUpgrade.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSqlRecord>
#include <algorithm>

using namespace trv::test;

namespace {

const char *const kNoLogic = "PARAM9 = 0, PARAM10 = 0, PARAM11 = 0, PARAM12 = 0, ANDTEXT = '', ORTEXT = '', CYCLUSTEXT = ''";

class Upgrade : public LogicFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"S1", 2, 5, 1, "SWC_4", "Relais keuken", "PARAM9 = -1, PARAM10 = 0, PARAM11 = 0, PARAM12 = 0, ANDTEXT = 'Keuken'"},
            {"S2", 2, 6, 1, "SWC_4", "Relais berging", kNoLogic},
            {"S3", 2, 7, 1, "SWC_4", "Relais zonder lijnen", kNoLogic},
            {"V1", 3, 1, 228, "P_1.13", "Vintrelais hal",
             "PARAM9 = -1, PARAM10 = -1, PARAM11 = 0, PARAM12 = -1, PARAM1 = -1, PARAM5 = -1, ANDTEXT = 'Hal', ORTEXT = 'Zolder', CYCLUSTEXT = 'Nacht'"},
            {"V2", 3, 2, 228, "P_1.13", "Vintrelais half", kNoLogic},
            {"D1", 4, 17, 2, "GLW1K_13", "Lamp keuken"},
            {"IN", 5, 1, 3, "PQN_24", "Drukknop hal", "PINS = 2"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *h : {"S1", "S2"})
            for (int nr = 14; nr <= 122; ++nr)
                l.push_back({"SWC", h, nr});
        for (int nr = 8; nr <= 96; ++nr)
            if (nr <= 21 || nr >= 65)
                l.push_back({"OLDLOGIC", "V1", nr});
        for (int nr = 8; nr <= 21; ++nr) // half of its lines only
            l.push_back({"OLDLOGIC", "V2", nr});
        auto set = [&l](const char *table, const char *host, int nr, const char *id, int fct, int on) {
            trv::test::setLineRow(l, {table, host, nr, id, fct, on});
        };
        set("SWC", "S1", 14, "IN", 48, -1);
        set("OLDLOGIC", "V1", 8, "D1", 128, -1);  // AND condition
        set("OLDLOGIC", "V1", 13, "D1", 32, -1);  // AND on TRUE
        set("OLDLOGIC", "V1", 15, "IN", 128, -1); // OR condition
        set("OLDLOGIC", "V1", 20, "D1", 48, -1);  // OR on TRUE
        set("OLDLOGIC", "V1", 65, "IN", 0, -1);   // start line
        set("OLDLOGIC", "V1", 66, "D1", 48, -1);
        set("OLDLOGIC", "V1", 67, "PAUZE95", 224, -1);
        set("OLDLOGIC", "V1", 96, "D1", 16, -1);
        // Another module's line that targets the Vintrelais member.
        l.push_back({"PQN", "IN", 3, "V1", 48, -1});
        return l;
    }
    void SetUp() override
    {
        LogicFixture::SetUp();
        TMoveLogic::FreeClipboard();
        TOpenDataSets::Open(QStringLiteral("OldLogic"));
        TOpenDataSets::Open(QStringLiteral("SWC"));
    }
    void TearDown() override
    {
        TMoveLogic::FreeClipboard();
        LogicFixture::TearDown();
    }

    TUpgrade *Wizard()
    {
        main->Navigation->OpenScreen(QStringLiteral("TUpgrade"));
        return main->findChild<TUpgrade *>(QStringLiteral("Upgrade"));
    }
    // The output page's choice tab, then one of the two jobs.
    void Start(TUpgrade *u, bool move)
    {
        u->imgOutput->click();
        (move ? u->cbMove : u->cbReplace)->setChecked(true);
        u->btnChoiceNext->click();
    }
    static bool Choose(QListWidget *l, const QString &id)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString() == id) {
                l->setCurrentRow(i);
                return true;
            }
        return false;
    }
    static QStringList Ids(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    QVariant Field(const char *member, const char *field) { return MemberField(member, field); }
    int Rows(const char *table, const char *member)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = ?").arg(QLatin1String(table)),
                           {QString::fromLatin1(member)})
            .toInt();
    }
};

} // namespace

TEST_F(Upgrade, MenuItemOpensTheWizardOnItsStartPage)
{
    TUpgrade *u = Wizard();
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(u->isModal());
    EXPECT_EQ(u->windowTitle(), QStringLiteral("Upgrade"));
    EXPECT_EQ(u->tcPages->currentWidget(), u->tiStart);
    EXPECT_TRUE(u->cbReplace->isEnabled()); // the project has Vintrelais lines
    EXPECT_TRUE(u->panSource->isHidden());
    EXPECT_TRUE(u->panTarget->isHidden());
    u->close();
    // Without a bus link the jobs are not offered.
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }, 3000));
    u = Wizard();
    EXPECT_EQ(u->tcPages->currentWidget(), u->tiNoConnection);
}

// AND from a Vintrelais host to an SWC host: the lists offer only hosts with
// an AND function and SWC hosts without one; copying keeps the source.
TEST_F(Upgrade, CopyAnAndFunctionFromVintrelaisToSwc)
{
    TUpgrade *u = Wizard();
    ASSERT_NE(u, nullptr);
    Start(u, true);
    EXPECT_EQ(u->tcOutput->currentWidget(), u->tiMoveTab);
    EXPECT_EQ(u->Kind(), QStringLiteral("And"));
    EXPECT_EQ(Ids(u->lvSource), (QStringList{"S1", "V1"}));
    EXPECT_EQ(u->lvSource->item(1)->text(), QStringLiteral("Hal"));
    EXPECT_EQ(u->lvSource->item(1)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString(),
              QStringLiteral("3.1-Vintrelais hal (P_1.13)"));
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));
    EXPECT_EQ(u->FromVersion, QStringLiteral("P_1"));
    EXPECT_TRUE(u->btnMove1Next->isEnabled());
    u->btnMove1Next->click();
    EXPECT_EQ(u->tcMove->currentWidget(), u->tiMove3);
    EXPECT_FALSE(u->panSource->isEnabled());
    EXPECT_EQ(Ids(u->lvTarget), (QStringList{"S2", "S3"}));
    ASSERT_TRUE(Choose(u->lvTarget, QStringLiteral("S2")));
    u->btnMove3Next->click();
    ASSERT_EQ(u->tcMove->currentWidget(), u->tiMove4);
    u->cbKeep->setChecked(true);
    u->btnMoveEnd->click();
    EXPECT_EQ(u->tcPages->currentWidget(), u->tiStart);
    // The target has the function, converted.
    EXPECT_EQ(StoredLine("SWC", "S2", 14).id, QStringLiteral("D1"));
    EXPECT_EQ(StoredLine("SWC", "S2", 14).function, 48);
    EXPECT_EQ(StoredLine("SWC", "S2", 26).function, 32);
    EXPECT_EQ(Field("S2", "PARAM9").toInt(), -1);
    EXPECT_EQ(Field("S2", "ANDTEXT").toString(), QStringLiteral("Hal"));
    // The source keeps everything.
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 8).id, QStringLiteral("D1"));
    EXPECT_EQ(Field("V1", "PARAM9").toInt(), -1);
    EXPECT_EQ(Field("V1", "ANDTEXT").toString(), QStringLiteral("Hal"));
}

// Moving: the source's lines are cleared and sent empty, its name and flag go.
TEST_F(Upgrade, MoveAnOrFunctionClearsTheSource)
{
    TUpgrade *u = Wizard();
    Start(u, true);
    u->cbOr->setChecked(true);
    EXPECT_FALSE(u->cbAnd->isChecked());
    EXPECT_EQ(Ids(u->lvSource), QStringList{"V1"});
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));
    u->btnMove1Next->click();
    ASSERT_TRUE(Choose(u->lvTarget, QStringLiteral("S2")));
    u->btnMove3Next->click();
    ASSERT_EQ(u->tcMove->currentWidget(), u->tiMove4);
    Quiet();
    u->cbCut->setChecked(true);
    u->btnMoveEnd->click();
    EXPECT_EQ(StoredLine("SWC", "S2", 20).id, QStringLiteral("IN"));
    EXPECT_EQ(StoredLine("SWC", "S2", 34).id, QStringLiteral("D1"));
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 15).id, QString());
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 20).id, QString());
    EXPECT_EQ(Field("V1", "PARAM10").toInt(), 0);
    EXPECT_EQ(Field("V1", "ORTEXT").toString(), QString());
    // The AND function of the source is untouched.
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 8).id, QStringLiteral("D1"));
    // Each cleared line is sent empty, e.g. the first OR condition.
    const std::vector<TWord> w = Words();
    const std::vector<TWord> cleared{{1, 243}, {0, 0}, {15, 0}};
    EXPECT_NE(std::search(w.begin(), w.end(), cleared.begin(), cleared.end()), w.end());
}

// A paste the clipboard refuses keeps the wizard on the target's step and
// removes nothing from the source.
TEST_F(Upgrade, RefusedPasteStaysOnStepThreeAndRemovesNothing)
{
    TUpgrade *u = Wizard();
    Start(u, true);
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));
    u->btnMove1Next->click();
    ASSERT_TRUE(Choose(u->lvTarget, QStringLiteral("S3"))); // no lines at all
    u->btnMove3Next->click();
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("Bron kan hier niet gekopieerd worden"));
    EXPECT_EQ(u->tcMove->currentWidget(), u->tiMove3);
    u->cbCut->setChecked(true);
    u->MoveEnd(); // even called: the source stays
    EXPECT_EQ(Field("S3", "PARAM9").toInt(), 0);
    EXPECT_EQ(Field("V1", "PARAM9").toInt(), -1);
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 8).id, QStringLiteral("D1"));
}

// Step 1 needs a kind: without one the old clipboard would be pasted.
TEST_F(Upgrade, MoveNeedsAKind)
{
    TMoveLogic::CopySWCAnd(QStringLiteral("S1"));
    TUpgrade *u = Wizard();
    Start(u, true);
    u->btnClearSource->click();
    EXPECT_TRUE(u->Kind().isEmpty());
    EXPECT_EQ(Ids(u->lvSource), (QStringList{"S1", "S2", "S3", "V1", "V2"}));
    EXPECT_EQ(u->lvSource->item(0)->text(), QString());
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));
    EXPECT_FALSE(u->btnMove1Next->isEnabled());
    u->Move1Next();
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("Kies eerst welke logica (And, Or of Loop) je wil verplaatsen."));
    EXPECT_EQ(u->tcMove->currentWidget(), u->tiMove1);
    u->cbLoop->setChecked(true);
    EXPECT_EQ(Ids(u->lvSource), QStringList{"V1"});
    EXPECT_EQ(u->lvSource->item(0)->text(), QStringLiteral("Nacht"));
}

TEST_F(Upgrade, ReplaceAVintrelaisModuleBySwc)
{
    trv::fake::FakeBusModule blinking;
    blinking.group = 0;
    blinking.address = 0;
    bus.addModule(blinking);
    TUpgrade *u = Wizard();
    Start(u, false);
    EXPECT_EQ(u->tcOutput->currentWidget(), u->tiReplaceTab);
    EXPECT_TRUE(u->panSource->isHidden());
    u->btnRepNext[0]->click();
    u->btnRepNext[1]->click();
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[2]);
    EXPECT_FALSE(u->panSource->isHidden());
    EXPECT_EQ(Ids(u->lvSource), (QStringList{"V1", "V2"}));

    // No member chosen: nothing happens.
    u->edSource->setText(QStringLiteral("zzz"));
    u->FillSourceList();
    EXPECT_EQ(u->lvSource->count(), 0);
    u->btnRepNext[2]->click();
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("Kies eerst de module die vervangen zal worden."));
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[2]);
    u->edSource->clear();
    u->FillSourceList();
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));

    // No: nothing changes. Yes: an SWC member with its default lines.
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    u->btnRepNext[2]->click();
    EXPECT_EQ(Field("V1", "VERSION").toString(), QStringLiteral("P_1.13"));
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    u->btnRepNext[2]->click();
    EXPECT_TRUE(prompts->shown.back().startsWith(QStringLiteral("De module die je geselecteerd hebt, wordt vervangen.\r")));
    EXPECT_EQ(Field("V1", "VERSION").toString(), QStringLiteral("SWC_4"));
    EXPECT_EQ(Field("V1", "MEMBERTYPE").toInt(), 1);
    EXPECT_EQ(Field("V1", "PARAM1").toInt(), 0);
    EXPECT_EQ(Field("V1", "PARAM5").toInt(), -1);
    const int swcRows = Rows("SWC", "V1");
    EXPECT_GT(swcRows, 100);
    EXPECT_EQ(StoredLine("SWC", "V1", 122).id, QString());
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[3]);
    EXPECT_FALSE(u->btnRepNext[3]->isEnabled());
    EXPECT_FALSE(u->btnRepBack[2]->isEnabled());

    // Back to step 3 and on again: no second conversion.
    const int asked = int(prompts->shown.size());
    u->btnRepBack[3]->click();
    u->Replace3Next();
    EXPECT_EQ(int(prompts->shown.size()), asked);
    EXPECT_EQ(Rows("SWC", "V1"), swcRows);
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[3]);

    // The blinking module takes the member's address.
    Quiet();
    u->btnAddress->click();
    EXPECT_EQ(Words(), (std::vector<TWord>{{0, 0xF0}, {1, 0xB3}, {1, 0}}));
    ASSERT_TRUE(waitFor([&] { return bus.module(3, 1) != nullptr; }, 3000));
    EXPECT_TRUE(u->btnRepNext[3]->isEnabled());
    u->btnRepNext[3]->click();
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[4]);
    u->btnTest->click();
    EXPECT_EQ(Words(), (std::vector<TWord>{{1, 0x23}}));
    ASSERT_TRUE(waitFor([&] { return bus.module(3, 1)->output; }, 3000));

    // The whole logic moves into the SWC lines; the Vintrelais lines go.
    u->btnTransfer->click();
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[5]);
    EXPECT_EQ(StoredLine("SWC", "V1", 14).id, QStringLiteral("D1"));
    EXPECT_EQ(StoredLine("SWC", "V1", 20).id, QStringLiteral("IN"));
    EXPECT_EQ(StoredLine("SWC", "V1", 26).id, QStringLiteral("D1"));
    EXPECT_EQ(StoredLine("SWC", "V1", 42).id, QStringLiteral("IN"));
    EXPECT_EQ(StoredLine("SWC", "V1", 42).function, 48);
    EXPECT_EQ(StoredLine("SWC", "V1", 44).id, QStringLiteral("PAUZE25"));
    EXPECT_EQ(StoredLine("SWC", "V1", 73).id, QStringLiteral("D1"));
    EXPECT_EQ(StoredLine("SWC", "V1", 74).id, QString());
    EXPECT_EQ(Rows("OLDLOGIC", "V1"), 0);
    // The step machine stays on, now by the SWC bit.
    EXPECT_EQ(Field("V1", "PARAM11").toInt(), -1);
    EXPECT_EQ(Field("V1", "PARAM12").toInt(), 0);
    EXPECT_EQ(Field("V1", "ANDTEXT").toString(), QStringLiteral("Hal"));
    // Other modules' lines still name the member.
    EXPECT_EQ(StoredLine("PQN", "IN", 3).id, QStringLiteral("V1"));
    u->btnRepEnd->click();
    EXPECT_EQ(u->tcPages->currentWidget(), u->tiStart);
}

// A transfer whose copy or paste fails deletes no Vintrelais line.
TEST_F(Upgrade, FailedTransferDeletesNothing)
{
    TUpgrade *u = Wizard();
    Start(u, false);
    u->btnRepNext[0]->click();
    u->btnRepNext[1]->click();
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V2"))); // half its lines
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    u->btnRepNext[2]->click();
    ASSERT_EQ(Field("V2", "VERSION").toString(), QStringLiteral("SWC_4"));
    u->btnAddress->click();
    u->btnRepNext[3]->click();
    u->btnTransfer->click();
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("De gegevens konden niet overgedragen worden. Er is niets gewist; probeer opnieuw."));
    EXPECT_EQ(u->tcReplace->currentWidget(), u->tiRep[4]);
    EXPECT_EQ(Rows("OLDLOGIC", "V2"), 14);
}

// Not a test: the screenshot of the replace tab. Run by hand under Xvfb:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -a -s "-screen 0 1280x800x24"
//       test_actions_logic --gtest_also_run_disabled_tests --gtest_filter=*Upgrade*Picture*
// (one command line)
TEST_F(Upgrade, DISABLED_SavePicture)
{
    const QString dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    QDir().mkpath(dir);
    main->resize(1280, 800);
    main->show();
    TUpgrade *u = Wizard();
    ASSERT_NE(u, nullptr);
    Start(u, false);
    u->btnRepNext[0]->click();
    u->btnRepNext[1]->click();
    ASSERT_TRUE(Choose(u->lvSource, QStringLiteral("V1")));
    ShownAndDrawn();
    u->grab().save(dir + QStringLiteral("/upgrade-replace-tab.png"));
    trv::test::ScriptedPrompts &p = *prompts;
    p.buttonAnswers.push_back(trv::PromptButton::Yes);
    u->btnRepNext[2]->click();
    ShownAndDrawn();
    u->grab().save(dir + QStringLiteral("/upgrade-replace-step4.png"));
}
