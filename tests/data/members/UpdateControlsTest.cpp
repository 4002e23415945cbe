// Live member states in the member lists.
#include "data/uUpdateControls.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Checks how TUpdateControls writes live states into the rows of a list, using in-memory lists in
// place of the real ones. A refresh gets its states from the ReadStates hook, writes a text to the
// rows it can match, then calls OnRefreshEnded, which raises the counter that refresh() waits on.
// The lists and hooks are static and shared by the tests, so SetUp installs them and TearDown
// clears them again.
struct FakeList : IMemberStateList {
    struct Item {
        QString id;
        int onOff = 0; // 0 untouched, 1 on, -1 off
        QString powerTime = QStringLiteral("untouched");
    };
    std::vector<Item> items;
    int ItemCount() const override { return int(items.size()); }
    QString ItemMemberID(int i) const override { return items.at(size_t(i)).id; }
    void SetItemOnOff(int i, bool on) override { items.at(size_t(i)).onOff = on ? 1 : -1; }
    void SetItemPowerTime(int i, const QString &t) override { items.at(size_t(i)).powerTime = t; }
};

class UpdateControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // Later checks go by index: rows 0 and 2 are both A, and X at row 8 has no state in
        // states().
        for (const char *id : {"A", "B", "A", "T", "L", "H", "N", "Z", "X"})
            list.items.push_back({QLatin1String(id)});
        TUpdateControls::MemberList = &list;
        TUpdateControls::Selection = &selection;
        TUpdateControls::OnRefreshEnded = [this] { ++ended; };
    }
    void TearDown() override
    {
        // These statics outlive the fixture, and OnRefreshEnded captures `this`, so leaving them
        // set would leave pointers to a destroyed object.
        TUpdateControls::MemberList = nullptr;
        TUpdateControls::Selection = nullptr;
        TUpdateControls::ReadStates = nullptr;
        TUpdateControls::OnRefreshEnded = nullptr;
        UpdatingMemberListTimes = false;
    }
    // Each id in the list has a state and a type here, except Z, which has no type, and X, which
    // has neither.
    static TMemberStates states()
    {
        TMemberStates s;
        auto add = [&](const char *id, int type, const char *state, QTime total) {
            s.States.insert(QLatin1String(id), {QLatin1String(state), total});
            s.MemberTypes.insert(QLatin1String(id), type);
        };
        add("A", 1, "", QTime(1, 2, 3));
        add("B", 1, "", QTime(0, 0));
        // 41 and 40 are half degrees: the refresh shows them as 20.5 and 20.
        add("T", 7, "12@41@3@40", QTime());
        // Two bytes, high one first: 1 * 256 + 10 = 266, and 266 / 1024 gives the 25.98% expected
        // in the list.
        add("L", 11, "1@10", QTime());
        add("H", 31, "0@41@3@40@7", QTime());
        add("N", 33, "x", QTime(5, 0));
        s.States.insert(QStringLiteral("Z"), {}); // a state without a member
        return s;
    }
    bool refresh()
    {
        // Taken before the start, so an end that comes during the call itself is counted too.
        const int before = ended;
        TUpdateControls::UpdateMemberListTimes();
        return trv::test::waitFor([&] { return ended > before; }, 5000);
    }
    FakeList list, selection;
    int ended = 0;
};

// Action 1 switches off, 3 switches on and 2 leaves the row alone. Rows are matched by member id,
// so both A rows follow while B keeps 0.
TEST_F(UpdateControls, ResetAndSetSwitchEveryItemOfTheMember)
{
    selection.items = {{QStringLiteral("A")}, {QStringLiteral("A")}, {QStringLiteral("B")}};
    TUpdateControls::UpdateControlsSelection(QStringLiteral("A"), 1);
    EXPECT_EQ(selection.items[0].onOff, -1);
    EXPECT_EQ(selection.items[1].onOff, -1);
    EXPECT_EQ(selection.items[2].onOff, 0);
    TUpdateControls::UpdateControlsSelection(QStringLiteral("A"), 3);
    EXPECT_EQ(selection.items[0].onOff, 1);
    EXPECT_EQ(selection.items[1].onOff, 1);
    TUpdateControls::UpdateControlsSelection(QStringLiteral("B"), 2); // Toggle: nothing
    EXPECT_EQ(selection.items[2].onOff, 0);
    TUpdateControls::UpdateControlsMemberList(QStringLiteral("A"), 3);
    EXPECT_EQ(list.items[0].onOff, 1);
    EXPECT_EQ(list.items[2].onOff, 1);
    EXPECT_EQ(list.items[1].onOff, 0);
    TUpdateControls::MemberList = nullptr; // no member list: nothing to do
    TUpdateControls::UpdateControlsMemberList(QStringLiteral("A"), 1);
}

TEST_F(UpdateControls, RefreshShowsStateTextsPerType)
{
    TUpdateControls::ReadStates = [] { return states(); };
    trv::test::LogCapture log;
    ASSERT_TRUE(refresh());
    EXPECT_EQ(list.items[0].powerTime, QStringLiteral("01:02:03"));
    EXPECT_EQ(list.items[1].powerTime, QString()); // 00:00:00 shows nothing
    EXPECT_EQ(list.items[2].powerTime, QStringLiteral("01:02:03"));
    EXPECT_EQ(list.items[3].powerTime, QStringLiteral("-20.5°C, C:3 (20°C)"));
    EXPECT_EQ(list.items[4].powerTime, QStringLiteral("266 (25.98%)"));
    EXPECT_EQ(list.items[5].powerTime, QStringLiteral("20.5°C, C:3 (20°C)"));
    EXPECT_EQ(list.items[6].powerTime, QStringLiteral("untouched")); // type 33 keeps its text
    EXPECT_EQ(list.items[7].powerTime, QStringLiteral("untouched"));
    EXPECT_EQ(list.items[8].powerTime, QStringLiteral("untouched"));
    EXPECT_TRUE(log.contains(QStringLiteral("Member: Z NOT located in LcdsMembers")));
    EXPECT_TRUE(log.contains(QStringLiteral("Member: X NOT located in LcdsMState")));
    EXPECT_TRUE(log.contains(QStringLiteral("Start TUpdateControls.UpdateMemberListTimes")));
    EXPECT_TRUE(log.contains(QStringLiteral("Stop TUpdateControls.UpdateMemberListTimes")));
    EXPECT_FALSE(UpdatingMemberListTimes);
}

TEST_F(UpdateControls, RefreshDoesNotBlockAndWritesOnlyItemsStillShown)
{
    // Atomic because the test sets it while the hook may be polling it on another thread. The hook
    // holds it by reference, so the test waits for the end of the refresh before it leaves this
    // scope.
    std::atomic<bool> release{false};
    TUpdateControls::ReadStates = [&] {
        while (!release)
            QThread::msleep(5);
        return states();
    };
    TUpdateControls::UpdateMemberListTimes();
    // Returned at once, still running: a second start does nothing.
    EXPECT_TRUE(UpdatingMemberListTimes);
    TUpdateControls::UpdateMemberListTimes();
    // The list is refilled meanwhile.
    list.items[0].id = QStringLiteral("B");
    // Row 0 was A at the start and is B now, so it gets nothing, although B has a state. Rows 1
    // and 2 still hold their ids and are written; the rows from 3 on no longer exist and must not
    // be touched.
    list.items.resize(3);
    release = true;
    ASSERT_TRUE(trv::test::waitFor([&] { return ended == 1; }, 5000));
    EXPECT_EQ(list.items[0].powerTime, QStringLiteral("untouched"));
    EXPECT_EQ(list.items[1].powerTime, QString());
    EXPECT_EQ(list.items[2].powerTime, QStringLiteral("01:02:03"));
    EXPECT_FALSE(UpdatingMemberListTimes);
}

TEST_F(UpdateControls, AFailedReadIsLoggedAndEndsTheRefresh)
{
    // The return type has to be spelled out: a body that only throws would be deduced as void and
    // would not fit the hook.
    TUpdateControls::ReadStates = []() -> TMemberStates {
        throw trv::Error(QStringLiteral("ERemoteError"), QStringLiteral("server gone"));
    };
    trv::test::LogCapture log;
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(log.contains(QStringLiteral("server gone")));
    EXPECT_EQ(list.items[0].powerTime, QStringLiteral("untouched"));
    // The flag must drop after a failure too, as a refresh that finds it set does nothing.
    EXPECT_FALSE(UpdatingMemberListTimes);
}

} // namespace
