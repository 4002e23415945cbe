// The version sweep against the fake bus over TCP, on a manual clock: one
// question per member with firmware, 400 ms apart, and what the bus
// monitor shows.
#include "bus/uVersionCheck.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"

#include "support/BusScreenHarness.h"

using namespace trv::test;

namespace {

const QString kDashes = QStringLiteral("--------------------");

class Sweep : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // Three relays and a software member (which has no firmware).
        return {{"A1", 1, 1, 1, "SWC_4"}, {"A2", 1, 2, 1, "SWC_4"}, {"B", 1, 3, 4, "VirtM_1"}, {"A3", 1, 4, 1, "SWC_4"}};
    }

    void SetUp() override
    {
        BusScreenHarness::SetUp();
        ASSERT_TRUE(connectTcp());
        for (int address : {1, 2, 4})
            module(1, address, 4);
        // When each version question goes out, on the manual clock.
        QObject::connect(link.get(), &ZavBusConnection::wordSent, link.get(), [this](quint8 lsb, quint8 msb) {
            if (lsb == 15 && msb == 0xE0)
                asked << clock->elapsedMs();
        });
    }

    // The sweep's own lines and the decoder's OK lines, in order.
    QStringList sweepLines() const
    {
        QStringList out;
        for (const QString &l : view.monitor)
            if (l == kDashes || l.startsWith(QLatin1String("-> OK Versie: ")))
                out << l;
        return out;
    }
    // Lets the answers of the question just sent arrive, then moves on.
    void step()
    {
        waitFor([&] { return decoder->OutstandingVersionQuestions() == 0; }, 3000);
        Advance(TVersionCheck::SpacingMs);
    }
    void runToTheEnd(int members)
    {
        for (int i = 0; i < members; ++i)
            step();
    }

    QList<qint64> asked;
};

} // namespace

TEST_F(Sweep, ThreeRelaysAndASoftwareMember)
{
    const qint64 t0 = clock->elapsedMs();
    TVersionCheck::CheckVersions();
    EXPECT_TRUE(TVersionCheck::Running());
    EXPECT_TRUE(decoder->AskingVersions);
    runToTheEnd(3);
    EXPECT_FALSE(TVersionCheck::Running());
    EXPECT_FALSE(decoder->AskingVersions);
    EXPECT_EQ(asked, (QList<qint64>{t0, t0 + 400, t0 + 800}));
    EXPECT_EQ(sweepLines(), (QStringList{kDashes, "-> OK Versie: 1 1", kDashes, "-> OK Versie: 1 2", kDashes, "-> OK Versie: 1 4"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(view.ledInfo);
}

TEST_F(Sweep, AnswersThatAreNotTheMembersOwn)
{
    struct Case {
        const char *name;
        int answered;
        const char *version;    // A2's VERSION afterwards
        QStringList lines;
        int questions;
    };
    const Case cases[] = {
        // Another type's number: no line, no message, nothing adopted.
        {"another type", 55, "SWC_4", {kDashes, "-> OK Versie: 1 1", kDashes, kDashes, "-> OK Versie: 1 4"}, 3},
        // A newer number of its own type: adopted, asked again, then the OK line.
        {"newer firmware", 7, "SWC_7", {kDashes, "-> OK Versie: 1 1", kDashes, "-> OK Versie: 1 2", kDashes, "-> OK Versie: 1 4"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project->check().exec(QStringLiteral("UPDATE MEMBERS SET \"VERSION\" = 'SWC_4'"));
        dm->cdsMembers->refresh();
        view.monitor.clear();
        asked.clear();
        bus.module(1, 2)->answeredVersion = c.answered;
        TVersionCheck::CheckVersions();
        runToTheEnd(3);
        EXPECT_EQ(sweepLines(), c.lines);
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(project->check().scalar(QStringLiteral("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'A2'")).toString(),
                  QString::fromUtf8(c.version));
        EXPECT_TRUE(prompts->shown.isEmpty());
    }
}

TEST_F(Sweep, ASecondStartWhileOneRunsIsIgnored)
{
    TVersionCheck::CheckVersions();
    step();
    TVersionCheck::CheckVersions();
    runToTheEnd(2);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(sweepLines().count(kDashes), 3);
    // Once it has ended it starts again.
    TVersionCheck::CheckVersions();
    runToTheEnd(3);
    EXPECT_EQ(asked.size(), 6);
}

TEST_F(Sweep, EndsWhenTheLinkDropsOrTheProjectCloses)
{
    for (bool closeProject : {false, true}) {
        SCOPED_TRACE(closeProject ? "project closed" : "link dropped");
        if (!link->linkOpen()) {
            ASSERT_TRUE(connectTcp());
        }
        if (!dm->cdsMembers->active())
            TOpenDataSets::MembersOpen();
        asked.clear();
        TVersionCheck::CheckVersions();
        waitFor([&] { return decoder->OutstandingVersionQuestions() == 0; }, 3000);
        ASSERT_EQ(asked.size(), 1);
        if (closeProject) {
            dm->cdsMembers->close();
        } else {
            bus.closeClients();
            ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }));
        }
        Advance(TVersionCheck::SpacingMs);
        EXPECT_FALSE(TVersionCheck::Running());
        EXPECT_FALSE(decoder->AskingVersions);
        runToTheEnd(2);
        EXPECT_EQ(asked.size(), 1);
    }
}

TEST_F(Sweep, SelectedMemberIsSelectedAgainAfterwards)
{
    select(QStringLiteral("A3"));
    TVersionCheck::CheckVersions();
    runToTheEnd(3);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("A3"));
    EXPECT_EQ(trv::currentText(dm->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("A3"));
}

TEST(SweepTypes, TypesWithFirmware)
{
    for (int t : {1, 2, 3, 5, 18, 20, 24, 27, 28, 29, 31, 32, 33, 61, 219, 222, 223, 228, 230})
        EXPECT_TRUE(TVersionCheck::Asked(t)) << t;
    for (int t : {4, 19, 25, 26, 30, 34, 62, 121, 122, 229, 266})
        EXPECT_FALSE(TVersionCheck::Asked(t)) << t;
}
