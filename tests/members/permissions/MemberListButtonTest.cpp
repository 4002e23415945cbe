// The member-list button recomputes the selection classes before the list
// shows, in the running program.
#include "members/MemberEditors.h"
#include "shell/EditorDispatch.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class MemberListButton : public trv::test::EditorHarness {
protected:
    std::vector<trv::test::TMemberRow> Members() const override
    {
        return {{"A", 2, 17, 1, "SWC_4", "Relais keuken"}, {"R", 2, 18, 1, "SWC_4", "Ventilator"},
                {"OLD", 2, 19, 1, "SWC_4", "Vroeger slaaf", "SELECTABLE = 2"}};
    }
    std::vector<trv::test::TLineRow> Lines() const override { return {{"SWC", "A", 3, "R", 48, -1}}; }
    void RegisterEditors() override { RegisterMemberEditors(); }

    int selectable(const char *id)
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        return m.lookup(QStringLiteral("MEMBERID"), {QString::fromLatin1(id)}, QStringLiteral("SELECTABLE")).toInt();
    }
};

// The list shows at once; the classes follow as soon as the lines have
// been read aside, and the list shows them then.
TEST_F(MemberListButton, ClassesTheMembersWhenTheListOpens)
{
    ASSERT_EQ(selectable("OLD"), 2);
    main->Navigation->btnMembersList->click();
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
    EXPECT_TRUE(trv::test::waitFor([&] { return selectable("R") == 101; }, 5000));
    EXPECT_EQ(selectable("R"), 101);
    EXPECT_EQ(selectable("OLD"), 0);
    EXPECT_EQ(selectable("A"), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SELECTABLE FROM MEMBERS WHERE MEMBERID = 'R'")).toInt(), 101);
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
}

} // namespace
