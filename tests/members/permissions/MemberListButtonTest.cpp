// The member-list button recomputes the selection classes before the list
// shows, in the running program.
#include "members/MemberEditors.h"
#include "members/TRV_SelPermissions.h"
#include "shell/EditorDispatch.h"

#include "data/DataMod.h"
#include "data/MemberEvents.h"
#include "platform/core/NestedWait.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <string>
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

// A project where every relay's class changes: the classes are stored a
// slice of members at a time, the window turning between slices, until
// every member has its class, in the list and in the database.
class ManyClassesChange : public MemberListButton {
protected:
    static constexpr int kPairs = 150;
    std::vector<trv::test::TMemberRow> Members() const override
    {
        std::vector<trv::test::TMemberRow> rows;
        for (int i = 0; i < kPairs; ++i) {
            rows.push_back({text("A", i), 2 + i / 100, 1 + 2 * (i % 100), 1, "SWC_4", text("Relais ", i)});
            rows.push_back({text("R", i), 2 + i / 100, 2 + 2 * (i % 100), 1, "SWC_4", text("Ventilator ", i)});
        }
        return rows;
    }
    std::vector<trv::test::TLineRow> Lines() const override
    {
        std::vector<trv::test::TLineRow> lines;
        for (int i = 0; i < kPairs; ++i)
            lines.push_back({"SWC", text("A", i), 3, text("R", i), 48, -1});
        return lines;
    }
    // A text that lives as long as the test program.
    static const char *text(const char *prefix, int i)
    {
        static std::deque<std::string> kept;
        kept.push_back(std::string(prefix) + std::to_string(i));
        return kept.back().c_str();
    }
    int classed()
    {
        int n = 0;
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        for (int i = 0; i < kPairs; ++i)
            if (m.lookup(QStringLiteral("MEMBERID"), {QStringLiteral("R%1").arg(i)}, QStringLiteral("SELECTABLE")).toInt() == 101)
                ++n;
        return n;
    }
};

TEST_F(ManyClassesChange, StoredASliceAtATimeWhileTheWindowTurns)
{
    ASSERT_EQ(classed(), 0);
    // What the window shows between two turns: how many are classed yet.
    std::vector<int> seen;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { seen.push_back(classed()); });
    turns.start(0);
    // The screens that show members are told once, when all are stored.
    int told = 0;
    int classedWhenTold = -1;
    QObject::connect(&TMemberEvents::instance(), &TMemberEvents::membersStored, &turns, [&] {
        ++told;
        classedWhenTold = classed();
    });
    main->Navigation->btnMembersList->click();
    EXPECT_TRUE(trv::test::waitFor([&] { return classed() == kPairs; }, 20000));
    trv::test::waitFor([&] { return told >= 1; }, 5000);
    trv::test::quiet(); // and not told twice
    turns.stop();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(classedWhenTold, kPairs);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int n) { return n > 0 && n < kPairs; }))
        << "the classes were not stored over several turns";
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE SELECTABLE = 101")).toInt(), kPairs);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE SELECTABLE <> 101 AND SELECTABLE <> 0")).toInt(), 0);
    EXPECT_EQ(DataModuleKVS->cdsMembers->changeCount(), 0);
}

// A nested wait of the window thread (a home-server call, a question)
// turns the event loop too, but the slices wait for its end: what waits
// may be reading the members they write.
TEST_F(ManyClassesChange, NoSliceIsStoredInsideANestedWait)
{
    ASSERT_EQ(classed(), 0);
    main->Navigation->btnMembersList->click();
    int inTheWait = -1;
    {
        trv::NestedWait waiting;
        QEventLoop loop;
        // The lines are read aside; the first slice comes with their
        // answer. The loop then turns a while longer (plain timers, as
        // such a wait's own do).
        int turnsAfterFirst = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (classed() > 0 && ++turnsAfterFirst >= 30)
                loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        poll.start(10);
        loop.exec();
        inTheWait = classed();
    }
    EXPECT_GT(inTheWait, 0) << "the first slice did not come";
    EXPECT_LT(inTheWait, kPairs) << "slices were stored inside the wait";
    EXPECT_TRUE(trv::test::waitFor([&] { return classed() == kPairs; }, 20000));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE SELECTABLE = 101")).toInt(), kPairs);
}

// The pace of the slices: as many rows as the last slice's pace fits in a
// slice's time, within bounds.
TEST(PermissionSlices, FollowThePaceOfTheLastSlice)
{
    struct Case {
        size_t rows;
        qint64 tookNs;
        size_t next;
    };
    const qint64 slice = ZavSelPermissions::kSliceNs;
    const Case cases[] = {
        {0, 0, ZavSelPermissions::kFirstSliceRows},   // nothing measured yet
        {20, slice / 2, 40},                          // twice as fast as a slice may take
        {20, slice, 20},                              // on time
        {40, slice * 4, 10},                          // a busy machine: fewer rows
        {20, slice * 100, ZavSelPermissions::kMinSliceRows},
        {200, 1000, ZavSelPermissions::kMaxSliceRows}, // a fast store
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZavSelPermissions::NextSliceRows(c.rows, c.tookNs), c.next) << c.rows << " rows in " << c.tookNs << " ns";
}

} // namespace
