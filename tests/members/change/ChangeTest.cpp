// The change dialog in the running program on a fixture project and the
// fake bus: renaming, moving a member without a module, a taken address,
// the factory buttons, a dimmer moved to another group with its follow-up
// lines, a module answering at the new address, and the change without a
// link or closed mid-way.
#include "members/MemberEditors.h"
#include "members/frMemberList.h"
#include "members/uChangeMember.h"
#include "platform/ui/ElideLabel.h"

#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/dataset/RowAccess.h"
#include "support/ProgramWords.h"
#include "members/MemberScreenHarness.h"
#include "support/EditorHarness.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using trv::test::TLineRow;
using trv::test::TMemberRow;
using trv::test::TWord;
using trv::test::operator+;
using trv::test::programStep;


class ChangeMember : public trv::test::MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"P1", 1, 5, 3, "PQN_21", "Drukknop hal"}, {"H1", 1, 10, 1, "SWC_4", "Relais hal"},
                {"D", 1, 20, 2, "GLW1K_11", "Dimmer living"}, {"SD1", 1, 220, 19, "SDim", "Stop Dim"},
                {"V", 2, 30, 4, "VirtM", "Software"},       {"Q", 2, 40, 3, "PQN_21", "Drukknop bad"},
                {"O", 2, 50, 1, "SWC_4", "Relais tuin"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "H1", 4, "D", 48, -1},
                {"SWC", "H1", 5, "D", 16, 0}, // switched off: programmed empty
                {"PQN", "P1", 21, "D", 48, -1, "FLANK = 1"},
                {"PQN", "P1", 22, "DATAW", 16, -1, "DATAAD = 220, DATAGR = 1"},
                {"PQN", "P1", 23, "DATAW", 16, -1, "DATAAD = 220, DATAGR = 1"}, // follows no dimmer line
                {"SWC", "O", 4, "Q", 48, -1},
                {"SWC", "O", 5, "V", 48, -1}};
    }
    QStringList MoreSql() const override
    {
        return {"INSERT INTO EXTMSG (ACTIONID, ON_OFF, \"FUNCTION\") VALUES ('D', -1, 48)",
                "INSERT INTO EXTMSG (ACTIONID, ON_OFF, \"FUNCTION\") VALUES ('DATAW', -1, 16)"};
    }

    TChangeMember *Open(const QString &argument) { return OpenScreen<TChangeMember>("TChangeMember", argument); }
};

TEST_F(ChangeMember, FillsTheFormFromTheMember)
{
    SelectMember("H1");
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Wijzig Member");
    EXPECT_EQ(d->edMemberName->text(), "Dimmer living");
    EXPECT_EQ(d->edOldGroup->text(), "1");
    EXPECT_EQ(d->edOldAddress->text(), "20");
    EXPECT_EQ(d->spbNewAddress->value(), 20);
    EXPECT_EQ(d->edCurrVersion->text(), "GLW1K_11");
    ASSERT_NE(d->tvVersion->currentItem(), nullptr);
    EXPECT_EQ(d->tvVersion->currentItem()->text(), "GLW1K_11");
    // A member's group is 0-15 and its address 1-252.
    EXPECT_EQ(d->spbNewGroup->maximum(), 15);
    EXPECT_EQ(d->spbNewAddress->minimum(), 1);
    EXPECT_EQ(d->spbNewAddress->maximum(), 252);
    // At least the dialog's sizes, and never smaller than what its shown
    // parts need (a panel that opens makes it grow, not cut it off).
    EXPECT_GE(d->width(), 290);
    EXPECT_GE(d->height(), 300);
    d->imgShowMemberDetailsClick();
    EXPECT_GE(d->height(), 700);
    d->findChild<QAction *>("mShowAdvanced")->trigger();
    EXPECT_GE(d->width(), 600);
    EXPECT_GE(d->height(), d->sizeHint().height());
    EXPECT_GE(d->width(), d->sizeHint().width());
    EXPECT_EQ(d->panFactory->findChildren<QPushButton *>().size(), 20);
    d->close();
    // A software member has no version list; a member that is gone closes
    // at once with the message.
    d = Open("V");
    EXPECT_FALSE(d->tvVersion->isVisible());
    d->close();
    d = Open("GONE");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(prompts->shown.value(0), "Het wijzigen kan nu niet uitgevoerd worden.\r KVSXE-Error 003");
}

TEST_F(ChangeMember, NameCheckAndTakenAddress)
{
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    struct Case {
        const char *name;
        bool ok;
    };
    for (const Case &c : {Case{"Living (voor) 1/2", true}, Case{"Living#", false}, Case{"Keuken é", false},
                          Case{"", true}}) {
        d->edMemberName->setText(c.name);
        d->edMemberNameTyping();
        EXPECT_EQ(d->btnChange->isEnabled(), c.ok) << c.name;
        EXPECT_EQ(d->lblStringWarning->isVisibleTo(d), !c.ok) << c.name;
    }
    d->edMemberName->setText("Living");
    d->edMemberNameTyping();
    d->spbNewGroup->setValue(2);
    d->spbNewAddress->setValue(50);
    EXPECT_TRUE(d->loWarning->isVisibleTo(d));
    EXPECT_EQ(d->lblWarning->text(), "Deze combinatie bestaat reeds voor: Relais tuin, (SWC_4)");
    EXPECT_FALSE(d->btnChange->isEnabled());
    d->spbNewGroup->setValue(1);
    d->spbNewAddress->setValue(20);
    EXPECT_FALSE(d->loWarning->isVisibleTo(d));
    EXPECT_TRUE(d->btnChange->isEnabled());
}

TEST_F(ChangeMember, RenamingOnlyTouchesTheRow)
{
    SelectMember("H1");
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    d->edMemberName->setText("Dimmer eetkamer");
    d->tvVersion->setCurrentRow(0);
    d->CurrentVersion = d->tvVersion->item(0)->text();
    d->btnChange->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(Sent(0, 300).empty());
    EXPECT_EQ(Text("SELECT NAME FROM MEMBERS WHERE MEMBERID = 'D'"), "Dimmer eetkamer");
    EXPECT_EQ(Text("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'D'"), d->CurrentVersion);
    EXPECT_EQ(frameSearchReturn.FindMemberID, "H1");
}

// The member list shown beside the dialog follows the change at once: the
// list item and the details show the new name and address.
TEST_F(ChangeMember, TheMemberListFollowsARenameAndMove)
{
    SelectMember("V");
    main->Navigation->ShowMembersList();
    TframeMemberList *list = TframeMemberList::Instance();
    ASSERT_NE(list, nullptr);
    list->lvMembersItemClick(list->Model()->IndexOf("V"));
    ASSERT_EQ(list->lblDescription->fullText(), "Software");
    TChangeMember *d = Open("V");
    ASSERT_NE(d, nullptr);
    d->edMemberName->setText("Software hal");
    d->spbNewAddress->setValue(33);
    d->btnChange->click();
    ASSERT_TRUE(trv::test::waitFor([&] { return Count("SELECT ADDRESS FROM MEMBERS WHERE MEMBERID = 'V'") == 33; }, 3000));
    ASSERT_TRUE(trv::test::waitFor([&] { return list->lblDescription->fullText() == "Software hal"; }, 3000))
        << list->lblDescription->fullText().toStdString();
    EXPECT_TRUE(list->lblDetails->text().startsWith("(2.33 - ")) << list->lblDetails->text().toStdString();
    const TMemberListItem *item = list->Model()->Item(list->Model()->IndexOf("V"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TheName, "Software hal");
    EXPECT_TRUE(item->TheDetail.startsWith("2.33 ")) << item->TheDetail.toStdString();
}

// A member without a module of its own moves by its row only, also when
// the dialog is opened for it from another member's line.
TEST_F(ChangeMember, ASoftwareMemberMovesWithoutTheBus)
{
    for (const char *current : {"V", "H1"}) {
        SelectMember(current);
        TChangeMember *d = Open("V");
        ASSERT_NE(d, nullptr);
        d->spbNewAddress->setValue(current == QLatin1String("V") ? 31 : 32);
        d->btnChange->click();
        EXPECT_FALSE(d->isVisible()) << current;
        EXPECT_TRUE(Sent(0, 300).empty()) << current;
        Advance(2000);
        EXPECT_TRUE(Sent(0, 100).empty()) << current;
    }
    EXPECT_EQ(Count("SELECT ADDRESS FROM MEMBERS WHERE MEMBERID = 'V'"), 32);
}

TEST_F(ChangeMember, ADimmerMovedToAnotherGroupTakesItsFollowUpLines)
{
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    d->spbNewGroup->setValue(2);
    d->btnChange->click();
    EXPECT_EQ(d->tcMain->currentWidget(), d->tiWait);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {20, 208 + 2}}));
    Advance(2000); // nobody answers at 2.20
    ASSERT_EQ(d->tcMain->currentWidget(), d->tiProgress);
    d->btnChangeOK->click();
    EXPECT_FALSE(d->btnChangeOK->isEnabled());
    // The module moves from 1.20 to 2.20; H1's first line follows, then a
    // pause after the first line to each module.
    EXPECT_EQ(Sent(6), (std::vector<TWord>{{20, 241}, {20, 0xB2}, {1, 0}}) + programStep(1, 10, 20, 2 + 48, 4));
    Advance(899);
    EXPECT_TRUE(Sent(0, 200).empty());
    Advance(1);
    // H1's line 5 is off: programmed empty. Then P1's line 21.
    EXPECT_EQ(Sent(6), programStep(1, 10, 0, 0, 5) + programStep(1, 5, 20, 2 + 48, 21));
    Advance(900);
    // The line after it, with the group control of the new group.
    EXPECT_EQ(Sent(3), programStep(1, 5, 220, 2 + 16, 22));
    EXPECT_TRUE(d->btnChangeClose->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(Sent(0, 200).empty());
    EXPECT_EQ(Count("SELECT \"GROUP\" FROM MEMBERS WHERE MEMBERID = 'D'"), 2);
    EXPECT_EQ(Count("SELECT DATAGR FROM PQN WHERE MEMBERID = 'P1' AND ACTIONNR = 22"), 2);
    EXPECT_EQ(Count("SELECT DATAGR FROM PQN WHERE MEMBERID = 'P1' AND ACTIONNR = 23"), 1);
    // The bus reactions have no module: the follow-up row gets the group,
    // nothing is programmed and nothing fails.
    EXPECT_GT(d->lbProgress->count(), 20);
    d->btnChangeClose->click();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ChangeMember, TheFactoryButtonReaddressesTheModuleAtItsFactoryAddress)
{
    TChangeMember *d = Open("Q");
    ASSERT_NE(d, nullptr);
    d->findChild<QAction *>("mShowAdvanced")->trigger();
    d->findChild<QPushButton *>("btnPQN")->click();
    EXPECT_EQ(d->edOldAddress->text(), "2");
    EXPECT_EQ(d->edOldGroup->text(), "0");
    d->cbAutoClose->setChecked(true);
    d->btnChange->click();
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {40, 208 + 2}})); // the member's own address
    Advance(2000);
    d->btnChangeOK->click();
    EXPECT_EQ(Sent(6), (std::vector<TWord>{{2, 240}, {40, 0xB2}, {1, 0}}) + programStep(2, 50, 40, 2 + 48, 4));
    Advance(900);
    EXPECT_FALSE(d->isVisible()); // closed by itself
}

TEST_F(ChangeMember, AModuleAnsweringAtTheNewAddressShowsTheBusyPage)
{
    trv::fake::FakeBusModule other; // another type at 2.20
    other.group = 2;
    other.address = 20;
    other.firmware = 31;
    bus.addModule(other);
    SelectMember("H1"); // its version number differs from the answer too
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    d->spbNewGroup->setValue(2);
    d->btnChange->click();
    ASSERT_TRUE(WaitDecoded(31, 0xB0 + 2) || WaitDecoded(31, 0xB0));
    ASSERT_EQ(d->tcMain->currentWidget(), d->tiBusy);
    EXPECT_EQ(d->lblBusy->text(), "We detecteren een module met de groep (2) en adres (20)\nop de bus. De wijziging kan niet doorgaan!");
    EXPECT_FALSE(d->CheckedBeforeGo);
    EXPECT_TRUE(prompts->shown.isEmpty()); // no wrong-version message
    Advance(3000);
    EXPECT_EQ(d->tcMain->currentWidget(), d->tiBusy);
    EXPECT_EQ(Count("SELECT \"GROUP\" FROM MEMBERS WHERE MEMBERID = 'D'"), 1);
    EXPECT_EQ(Text("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'H1'"), "SWC_4");
}

TEST_F(ChangeMember, WithoutALinkNoPausesAndTheModulesAreListed)
{
    link->ResetConnection(false);
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->linkOpen(); }, 3000));
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    d->spbNewGroup->setValue(2);
    d->btnChange->click();
    Advance(2000);
    ASSERT_EQ(d->tcMain->currentWidget(), d->tiProgress);
    d->btnChangeOK->click();
    EXPECT_FALSE(d->Changing()); // done at once
    EXPECT_TRUE(d->btnChangeClose->isVisible());
    EXPECT_EQ(Count("SELECT DATAGR FROM PQN WHERE MEMBERID = 'P1' AND ACTIONNR = 22"), 2);
    // Listed at once; stored by the offline queue's worker.
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID IN ('H1', 'P1')") == 2; }));
}

TEST_F(ChangeMember, ClosingMidWayFinishesAtOnce)
{
    TChangeMember *d = Open("D");
    ASSERT_NE(d, nullptr);
    d->spbNewGroup->setValue(2);
    d->btnChange->click();
    EXPECT_EQ(Sent(2).size(), 2u); // the question
    Advance(2000);
    d->btnChangeOK->click();
    EXPECT_EQ(Sent(6).size(), 6u);
    ASSERT_TRUE(d->Changing());
    d->close();
    EXPECT_FALSE(d->Changing());
    Advance(5000);
    EXPECT_TRUE(Sent(0, 300).empty());
    EXPECT_EQ(Count("SELECT DATAGR FROM PQN WHERE MEMBERID = 'P1' AND ACTIONNR = 22"), 2);
    // The sync list is stored by the offline queue's worker, which may lag behind on a busy machine.
    EXPECT_TRUE(trv::test::waitFor([&] { return Count("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'P1'") == 1; }));
}

} // namespace
