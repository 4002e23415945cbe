// The picker is built the first time it is asked for, not with the main
// window. Built before the project opened or only after it, it lists that
// project's members, writes the member chosen, and is built once.
#include "PickerFixture.h"

using namespace trv::test;

namespace {

// The frame has no meta-object of its own: found by the name the window
// gives it.
qsizetype PickersIn(const QObject *root)
{
    return root->findChildren<QWidget *>(QStringLiteral("TframeInsertMember")).size();
}

// Parameter: the picker is asked for before the window opens the project
// (true) or only after (false).
class PickerFirstUse : public PickerFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        BeforeFormCreate = [this](TMainform &window) {
            withWindow = PickersIn(&window);
            if (GetParam())
                early = TframeInsertMember::Instance();
        };
        PickerFixture::SetUp();
    }
    void BeforeFirstUse() override { withProject = PickersIn(main.get()); }

    qsizetype withWindow = -1, withProject = -1;
    TframeInsertMember *early = nullptr;
};

} // namespace

TEST_P(PickerFirstUse, IsBuiltOnceInItsPlaceWhenFirstAskedFor)
{
    EXPECT_EQ(withWindow, 0);
    EXPECT_EQ(withProject, GetParam() ? 1 : 0);
    if (GetParam()) {
        EXPECT_EQ(TframeInsertMember::Instance(), early);
    }
    TframeInsertMember *first = TframeInsertMember::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(main->Navigation->rectInsertMember->isAncestorOf(first));
    // Opened, closed and opened again: the same picker, no second one.
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    pick.Close();
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 4));
    EXPECT_EQ(TframeInsertMember::Instance(), first);
    EXPECT_EQ(PickersIn(main.get()), 1);
}

TEST_P(PickerFirstUse, ListsTheOpenProjectAndWritesTheMemberChosen)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    const QStringList listed = pick.Listed();
    for (const char *relay : {"R1", "R2", "HOST"})
        EXPECT_TRUE(listed.contains(QLatin1String(relay))) << relay;
    EXPECT_FALSE(listed.contains(QStringLiteral("IN"))); // the member being edited
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    const TPickedLine line = Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3);
    ASSERT_TRUE(line.found);
    EXPECT_EQ(line.actionId, QStringLiteral("R2"));
    EXPECT_EQ(line.function, 48);
    EXPECT_EQ(line.onOff, -1);
    EXPECT_FALSE(pick.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(BeforeOrAfterTheProject, PickerFirstUse, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Early" : "Late"; });
