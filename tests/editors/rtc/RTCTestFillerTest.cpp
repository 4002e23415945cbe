// The clock test filler from the editor's help menu: its three refusals
// change nothing; two runs make the 40 test members once; one register or
// two; the single-register entry programs every switch.
#include "RTCHarness.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include "editors/rtc/RTCTest.h"

#include <QAction>

using namespace trv::test;

namespace {

// Runs the test filler against the project of RTCHarness, directly through
// TRTCTest::CreateRTCTestEvents or through the editor's two menu actions, and compares the
// database, the log and the words written to the bus. The filler reports failure by returning an
// empty string, so the tests pair that result with a log line and with what is left in the tables.
// The helpers read the project database itself, not the editor's dataset.
class RTCFiller : public RTCHarness {
protected:
    int TestMembers()
    {
        // The filler's names end in group and address, as in "RTCTestVirtMember 10.240", so the
        // count goes by the prefix.
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME LIKE 'RTCTestVirtMember%'")).toInt();
    }
    int AllMembers() { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(); }
    // Every RTC row of the project, as a text to compare before and after.
    QString AllRows()
    {
        QStringList out;
        // The order by RTCID is fixed, so two texts differ only when rows or the listed columns
        // do.
        for (const auto &r : Db().select(QStringLiteral("SELECT MEMBERID, SWITCH, \"REGISTER\", ACTIONID, \"FUNCTION\", ON_OFF,"
                                                       " \"MIN\", HRS, DOW FROM RTC ORDER BY RTCID"))) {
            QStringList f;
            for (int i = 0; i < 9; ++i)
                f << r.value(i).toString();
            out << f.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    }
    QString MemberAt(int group, int address)
    {
        return Db().scalar(QStringLiteral("SELECT MEMBERID FROM MEMBERS WHERE \"GROUP\" = ? AND ADDRESS = ?"), {group, address})
            .toString();
    }
};

} // namespace

TEST_F(RTCFiller, RefusesWhatIsNoConditionClockWithItsRowsAndChangesNothing)
{
    struct Case {
        const char *member;
        const char *log;
    };
    // Each member fails a later check than the one before: L1 is no clock, C81 is a clock of
    // another version, and C84 has a fitting version but only 24 * 2 = 48 rows, without the 20
    // condition rows.
    const Case cases[] = {{"L1", "The selected module is not an RTC: 1 - "},
                          {"C81", "The selected module has wrong versionNr: RTC_81"},
                          {"C84", "The selected module has a wrong recordcount: 48"}};
    const QString before = AllRows();
    const int members = AllMembers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        SelectMember(QString::fromLatin1(c.member));
        trv::DataSet *rtc = DataModuleKVS->cdsRTC;
        const bool open = rtc->active();
        if (open) {
            // A filter of the caller's own, set so that the checks below can tell whether a
            // refused run leaves the dataset's filter and index as it found them.
            rtc->setFilter(QStringLiteral("Switch = 3"));
            rtc->setFiltered(true);
        }
        LogCapture log;
        EXPECT_TRUE(TRTCTest::CreateRTCTestEvents(true).isEmpty());
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.log))) << log.lines.join(QLatin1Char('\n')).toStdString();
        if (open) {
            EXPECT_EQ(rtc->filter(), QStringLiteral("Switch = 3"));
            EXPECT_TRUE(rtc->filtered());
            EXPECT_EQ(rtc->indexName(), QStringLiteral("cdsRTCModuleSwitchRegister"));
        }
    }
    // Compared once after all three refusals, so a change made by any of them shows here.
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(AllMembers(), members);
    EXPECT_TRUE(Written().empty());
}

TEST_F(RTCFiller, TwoRunsMakeTheTestMembersOnce)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    const int members = AllMembers();
    f->mAddTestItems2->trigger();
    // 20 switches with two members each: the action targets at 2.201 to 2.220 and the condition
    // members at 10.221 to 10.240.
    EXPECT_EQ(TestMembers(), 40);
    EXPECT_EQ(AllMembers(), members + 40);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT NAME || ' ' || \"VERSION\" || ' ' || MEMBERTYPE FROM MEMBERS WHERE \"GROUP\" = 10"
                                         " AND ADDRESS = 240")).toString(),
              QStringLiteral("RTCTestVirtMember 10.240 VirtM 4"));
    // The ids are looked up by address because the filler creates these members; the stored rows
    // below refer to them by id.
    const QString a1 = MemberAt(2, 201), a20 = MemberAt(2, 220), c1 = MemberAt(10, 221);
    // Two registers: both rows toggle the switch's test member at 0:59 on Tuesdays.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 1), a1 + QStringLiteral(" 32 -1 59 0 2 0 0 0 "));
    // In Stored's order this is function 32, ON_OFF -1, minute 59, hour 0 and day mask 2, which is
    // Tuesday. The text ends in a space because ACTIONINFO is empty.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 2), a1 + QStringLiteral(" 32 -1 59 0 2 0 0 0 "));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 20, 2), a20 + QStringLiteral(" 32 -1 59 0 2 0 0 0 "));
    // Switches 21 to 24 stay as they were.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 21, 1), QStringLiteral(" 0 0 0 0 0 0 0 0 "));
    // Condition rows all carry 255 as switch and register, so only ACTIONNR tells them apart: 105
    // + 1 is the row of switch 1.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT ACTIONID || ' ' || \"FUNCTION\" || ' ' || ON_OFF FROM RTC WHERE MEMBERID = 'C83'"
                                         " AND SWITCH = 255 AND ACTIONNR = 106")).toString(),
              c1 + QStringLiteral(" 48 -1"));
    EXPECT_EQ(Caption(f, 1), QStringLiteral("1 - RTCTestVirtMember 2.201"));
    // The two-register entry programs nothing.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(DataModuleKVS->cdsRTC->indexName(), QStringLiteral("cdsRTCModuleSwitchRegister"));

    // The capture starts after the first run, so the "exists" lines can only come from the second.
    LogCapture log;
    f->mAddTestItems1->trigger();
    EXPECT_TRUE(log.contains(QStringLiteral("RTC TestMember exists(2.201)")));
    EXPECT_TRUE(log.contains(QStringLiteral("RTC TestMember exists(10.240)")));
    EXPECT_EQ(TestMembers(), 40);
    // The same id as before shows that the member was reused, not deleted and made again.
    EXPECT_EQ(MemberAt(2, 201), a1);
    // One register: the second rows are empty.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 1), a1 + QStringLiteral(" 32 -1 59 0 2 0 0 0 "));
    // The first run had filled this row, so the one-register run has to clear it, not just skip
    // it.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 2), QStringLiteral(" 0 0 0 0 0 0 0 0 "));
    // Every switch is programmed, the first one first.
    const auto words = Written();
    // 20 switches, six program steps each, three words per step: 360 words.
    ASSERT_EQ(words.size(), size_t(20 * 6 * 3));
    EXPECT_EQ(std::vector<TWord>(words.begin(), words.begin() + 18),
              programStep(1, 9, 201, 2 + 32, 6) + programStep(1, 9, 0, 0, 7) + programStep(1, 9, 221, 10 + 48, 106)
                  + programStep(1, 9, 59, 64, 8) + programStep(1, 9, 2, 0, 9) + programStep(1, 9, 0, 0, 10));
    EXPECT_EQ(f->lvSelAction->currentRow(), 0);
}

// The test members the filler made must reach the database: when they
// cannot, the run is no success, whatever it wrote into the rows.
TEST_F(RTCFiller, TestMembersThatCannotBeStoredAreNoSuccess)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    // The exception has to exist before the trigger that names it can be created.
    Db().exec(QStringLiteral("CREATE EXCEPTION E_NO_TEST_MEMBER 'no test member here'"));
    // Refuses one single member, 10.240, so that the other inserts can still succeed.
    Db().exec(QStringLiteral("CREATE TRIGGER T_NO_TEST_MEMBER FOR MEMBERS BEFORE INSERT AS BEGIN "
                             "IF (NEW.\"GROUP\" = 10 AND NEW.ADDRESS = 240) THEN EXCEPTION E_NO_TEST_MEMBER; END"));
    LogCapture log;
    // One failed insert is enough for the empty result.
    EXPECT_EQ(TRTCTest::CreateRTCTestEvents(true), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("the test members could not all be stored")));
    EXPECT_TRUE(MemberAt(10, 240).isEmpty());
    // Its neighbour is stored all the same: a failed member does not take the others with it.
    EXPECT_FALSE(MemberAt(10, 239).isEmpty());
}
