// Every action of the member list goes to the member the list shows
// selected, also after another page (the synchronisation list) has been
// opened and refreshes itself behind the list: the upload, the read-out,
// the factory reset and the deletion, each checked by the words that reach
// the fake bus. The list keeps its filter and its details through a
// read-out.
#include "bus/frSynchronize.h"
#include "bus/uModToSoft.h"
#include "bus/uSoftToMod.h"
#include "data/DataMod.h"
#include "members/MemberBusHooks.h"
#include "members/MemberEditors.h"
#include "members/frMemberList.h"
#include "members/uDeleteMember.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/ElideLabel.h"
#include "shell/BusScreens.h"
#include "members/MemberListHarness.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <set>

using namespace trv::test;

namespace {

using Words = std::vector<TWord>;

class SelectedMember : public memberlisttest::MemberListHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"S", 1, 15, 1, "SWC_4", "Sync relais"}, {"T", 1, 3, 1, "SWC_4", "Trap relais"},
                {"K", 2, 5, 1, "SWC_4", "Keuken"}};
    }
    // S waits to be synchronised: the first row of the synchronisation list.
    QStringList MoreSql() const override { return {"INSERT INTO TOSYNC (MEMBERID) VALUES ('S')"}; }
    void RegisterEditors() override
    {
        RegisterMemberEditors();
        RegisterBusScreens();
        RegisterMemberBusHooks();
    }
    void SetUp() override
    {
        MemberListHarness::SetUp();
        for (const auto &[group, address] : {std::pair{1, 15}, std::pair{1, 3}, std::pair{2, 5}}) {
            trv::fake::FakeBusModule m;
            m.group = group;
            m.address = address;
            m.firmware = 4;
            bus.addModule(m);
        }
        DataModuleKVS->cdsToSync->refresh();
    }

    // The modules the words address: every Program word and Select word,
    // as "group.address".
    static std::set<QString> Addressed(const Words &words)
    {
        std::set<QString> out;
        for (const TWord &w : words)
            if (w.second >= 0xF0 || (w.second >= 0xD0 && w.second < 0xE0))
                out.insert(QStringLiteral("%1.%2").arg(w.second & 15).arg(w.first));
        return out;
    }
    // The upload through the main window's button, to its end.
    void Upload(const QString &expectedCaption)
    {
        main->Navigation->btnSoftToMod->click();
        auto *dlg = main->findChild<TSoftToMod *>();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->lblSelectedMember->text().endsWith(expectedCaption)) << dlg->lblSelectedMember->text().toStdString();
        dlg->btnStart->click();
        ASSERT_TRUE(waitFor([&] { return dlg->Succeedded(); }));
        Advance(TSoftToMod::ProgressMs);
        ASSERT_FALSE(dlg->isVisible());
    }
};

TEST_F(SelectedMember, EveryActionGoesToTheMemberTheListShowsAfterTheSyncPage)
{
    // The synchronisation page once: its first row, S, is selected there.
    main->Navigation->UpdateToSync();
    main->Navigation->btnToSync->click();
    auto *sync = Editor<TframeSynchronize>(QStringLiteral("TframeSynchronize"));
    ASSERT_NE(sync, nullptr);
    ASSERT_EQ(sync->lvMembers->count(), 1);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("S"));

    // The member list, filtered on "relais", with T chosen.
    main->Navigation->ShowMembersList();
    TframeMemberList *f = TframeMemberList::Instance();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f->edSearchName, QStringLiteral("relais"));
    ASSERT_EQ(f->Model()->ItemCount(), 2);
    ASSERT_NO_FATAL_FAILURE(click(f, QStringLiteral("T")));
    Quiet();

    // Upload: every word to 1.3.
    ASSERT_NO_FATAL_FAILURE(Upload(QStringLiteral("Trap relais")));
    Words words = Written();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(Addressed(words), (std::set<QString>{"1.3"}));

    // The upload's end refreshed the synchronisation list behind the list:
    // the list and the shared selection still name T.
    EXPECT_EQ(selectedId(f), QStringLiteral("T"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("T"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("T"));

    // Read-out: the window names T, its questions go to 1.3, and afterwards
    // the list keeps its filter, its selection and its details.
    main->Navigation->btnModToSoft->click();
    auto *ro = main->findChild<TModToSoft *>();
    ASSERT_NE(ro, nullptr);
    ASSERT_TRUE(ro->isVisible());
    EXPECT_TRUE(ro->lblSelectedMember->text().endsWith(QStringLiteral("Trap relais"))) << ro->lblSelectedMember->text().toStdString();
    ro->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return ro->Succeedded() && !ro->isVisible(); }, 10000));
    words = Written();
    EXPECT_EQ(Addressed(words), (std::set<QString>{"1.3"}));
    EXPECT_EQ(f->edSearchName->text(), QStringLiteral("relais"));
    EXPECT_EQ(f->Model()->ItemCount(), 2) << "the list keeps its filter";
    EXPECT_EQ(selectedId(f), QStringLiteral("T"));
    EXPECT_EQ(f->lblDescription->text(), QStringLiteral("Trap relais"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("T"));

    // Upload again: still 1.3.
    ASSERT_NO_FATAL_FAILURE(Upload(QStringLiteral("Trap relais")));
    EXPECT_EQ(Addressed(Written()), (std::set<QString>{"1.3"}));

    // Factory reset: asked for T, its first half to 1.3, the lines cleared
    // at the factory address 0.1 three seconds later.
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnResetToFactory->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Ben je zeker dat je module \rTrap relais wil wissen?")))
        << prompts->shown.join(" | ").toStdString();
    EXPECT_EQ(Addressed(Written()), (std::set<QString>{"1.3"}));
    Advance(3000);
    EXPECT_EQ(Addressed(Written()), (std::set<QString>{"0.1"}));

    // Deleting: the dialog is for T.
    f->btnDeleteMember->click();
    TDeleteMember *del = nullptr;
    for (QObject *o : main->findChildren<QObject *>()) // the class has no meta object of its own
        if (!del)
            del = dynamic_cast<TDeleteMember *>(o);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->DeleteMemberID, QStringLiteral("T"));
    EXPECT_EQ(del->lblName->text(), QStringLiteral("Trap relais"));
    del->close();
}

// The synchronisation list refreshed behind another page neither chooses
// a member, nor moves the members' filter, nor leaves the page shown.
TEST_F(SelectedMember, TheSyncListBehindAnotherPageChangesNothing)
{
    main->Navigation->UpdateToSync();
    main->Navigation->btnToSync->click();
    auto *sync = Editor<TframeSynchronize>(QStringLiteral("TframeSynchronize"));
    ASSERT_NE(sync, nullptr);
    main->Navigation->ShowMembersList();
    TframeMemberList *f = TframeMemberList::Instance();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f->edSearchName, QStringLiteral("Keuken"));
    ASSERT_NO_FATAL_FAILURE(click(f, QStringLiteral("K")));
    QWidget *page = main->tcMain->currentWidget();

    // The last waiting member leaves the list behind the member list.
    Db().exec(QStringLiteral("DELETE FROM TOSYNC"));
    Db().exec(QStringLiteral("INSERT INTO TOSYNC (MEMBERID) VALUES ('T')"));
    DataModuleKVS->cdsToSync->refresh();
    main->Navigation->UpdateToSync();
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("K"));
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("K"));
    Db().exec(QStringLiteral("DELETE FROM TOSYNC"));
    DataModuleKVS->cdsToSync->refresh();
    sync->FillMembersGrid();
    EXPECT_EQ(main->tcMain->currentWidget(), page) << "the empty list sent the window home from behind";
    EXPECT_EQ(selectedId(f), QStringLiteral("K"));
}

} // namespace
