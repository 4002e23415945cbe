// The legacy relay card P_2 and the md module frames on a project database
// with their bus on the fake bus: the selection list each shows, the test
// words, and the md texts written into the module and kept nowhere.
#include "editors/relay/RelayHarness.h"

#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "editors/legacy/frOldMd.h"
#include "editors/legacy/frP_2.h"
#include "support/Screenshots.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Runs on the relay harness's project with two members added. A test opens an editor by member id,
// works its widgets and compares Written() with the expected bus words. Written() hands over what
// was sent since the previous call, so each call also clears the way for the next comparison.
class LegacyFrames : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        // Q, with version SWQ_3, has to appear in the relay card's list next to the P and R
        // members, while MD has to stay out of it.
        m.push_back({"Q", 2, 30, 33, "SWQ_3", "Relaissturing"});
        m.push_back({"MD", 4, 9, 230, "md_1", "Display bar"});
        return m;
    }
    QStringList Listed() const
    {
        QStringList listed;
        QListWidget *lv = TframeSelection::Instance()->lvSelection;
        for (int i = 0; i < lv->count(); ++i)
            listed << lv->item(i)->data(TframeSelection::MemberIDRole).toString();
        // Sorted, so that the comparisons do not depend on the order in which the list widget
        // shows the members.
        listed.sort();
        return listed;
    }
    // Every column of a member as the database holds it.
    QStringList MemberRow(const QString &id)
    {
        // Each value goes in as name=value, so a change in one column shows up when two snapshots
        // are compared. An unknown id gives an empty list, and two empty lists are equal, so a
        // caller must check that the first one holds something.
        QStringList out;
        const auto rows = Db().select(QStringLiteral("SELECT * FROM MEMBERS WHERE MEMBERID = ?"), {id});
        for (const QSqlRecord &r : rows)
            for (int i = 0; i < r.count(); ++i)
                out << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
        return out;
    }
};

// A Select word of MD (4.9) after a data-select request.
std::vector<TWord> MdRequest(int request)
{
    // The low digit of 0xD4 is the group, 4, and the 9 before it is the address. The request
    // number travels in the word before, with 0xE0.
    return {{std::uint8_t(request), 0xE0}, {9, 0xD4}};
}

} // namespace

TEST_F(LegacyFrames, RelayCardListsTheRelayFamilyWhateverWasShownBefore)
{
    // Another editor's family is in the list first.
    auto *md = OpenEditor<TframeOldMd>(QStringLiteral("MD"), QStringLiteral("md"), QStringLiteral("TframeOldMd"));
    ASSERT_NE(md, nullptr);
    // This leaves only IN in the list. The relay list found further on must then come from opening
    // P_2, not from what was left there.
    ShowMemberFamily(VersionFilter({QStringLiteral("PQN*")}));
    ASSERT_EQ(Listed(), QStringList{QStringLiteral("IN")});

    auto *f = OpenEditor<TframeP_2>(QStringLiteral("P2"), QStringLiteral("P_2"), QStringLiteral("TframeP_2"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("P_2"));
    EXPECT_EQ(Listed(), (QStringList{"P1", "P2", "Q", "R1", "R2", "R3"}));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Relaiskaart"));
    const QStringList memo = f->memInfo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(memo.size(), 18);
    EXPECT_EQ(memo.first(), QStringLiteral("Dit is een module uit het Ortelmax-tijdperk."));
    EXPECT_EQ(memo.last(), QStringLiteral("Als er dat 6 zijn, kan je van 0-63 gaan."));
    EXPECT_TRUE(f->memInfo->isReadOnly());
}

TEST_F(LegacyFrames, RelayCardTestWordsGoToTheCard)
{
    auto *f = OpenEditor<TframeP_2>(QStringLiteral("P2"), QStringLiteral("P_2"), QStringLiteral("TframeP_2"));
    ASSERT_NE(f, nullptr);
    const QStringList before = BusMonitor();
    struct TCase {
        const char *button;
        // The second number is the command plus the group: 0x11 is 16 + 1, 0x31 is 48 + 1 and 0x21
        // is 32 + 1. The first is the address, 6.
        TWord word;
    };
    // P2 sits at group 1, address 6.
    for (const TCase &c : {TCase{"btnSendReset", {6, 0x11}}, TCase{"btnSendSet", {6, 0x31}}, TCase{"btnSendToggle", {6, 0x21}}}) {
        SCOPED_TRACE(c.button);
        auto *b = f->findChild<QPushButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        b->click();
        // One click must give exactly one word; a repeated or extra word fails here, at the button
        // named by the trace.
        EXPECT_EQ(Written(), std::vector<TWord>{c.word});
    }
    // The monitor was not cleared for them: what it showed is still there.
    const QStringList after = BusMonitor();
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(after.mid(0, before.size()), before);
}

TEST_F(LegacyFrames, MdTestButtonsSendTheirRequests)
{
    auto *f = OpenEditor<TframeOldMd>(QStringLiteral("MD"), QStringLiteral("md"), QStringLiteral("TframeOldMd"));
    ASSERT_NE(f, nullptr);
    struct TCase {
        const char *button;
        int request;
    };
    // The requests run from 5 to 11 in this order. btnVolUp, for example, must give {10, 0xE0} and
    // then {9, 0xD4}.
    for (const TCase &c : {TCase{"btnSource1", 5}, TCase{"btnSource2", 6}, TCase{"btnSource3", 7}, TCase{"btnSource4", 8},
                           TCase{"btnStop", 9}, TCase{"btnVolUp", 10}, TCase{"btnVolDn", 11}}) {
        SCOPED_TRACE(c.button);
        auto *b = f->findChild<QPushButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(Written(), MdRequest(c.request));
    }
    EXPECT_EQ(f->findChild<QPushButton *>(QStringLiteral("btnVolDn"))->text(), QStringLiteral("Neer"));
}

TEST_F(LegacyFrames, MdTextGoesToTheActiveTabsPositionsAndIsNotStored)
{
    auto *f = OpenEditor<TframeOldMd>(QStringLiteral("MD"), QStringLiteral("md"), QStringLiteral("TframeOldMd"));
    ASSERT_NE(f, nullptr);
    const QStringList stored = MemberRow(QStringLiteral("MD"));
    // Without a row here the comparison at the end would hold for two empty lists and prove
    // nothing.
    ASSERT_FALSE(stored.isEmpty());
    const int toSync = Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")).toInt();
    struct TCase {
        int tab;
        int start;
    };
    // The start position is 5 * (tab + 1): tab 4 starts at 25. Eight characters at two per
    // position fill four positions, 25 to 28, so the texts of two tabs never overlap.
    for (const TCase &c : {TCase{0, 5}, TCase{1, 10}, TCase{4, 25}, TCase{5, 30}, TCase{6, 35}}) {
        SCOPED_TRACE(c.start);
        f->tcMain->setCurrentIndex(c.tab);
        EXPECT_TRUE(Written().empty()) << "a tab change sends nothing";
        EXPECT_TRUE(f->edTextRegel1->isVisible());
        // Typed "Vol" ends padded with blanks: "Vo", "l ", "  ", "  ".
        f->edTextRegel1->clear();
        // Takes away whatever emptying the box sent, so that the next comparison sees the words
        // for "Vol" alone.
        Written();
        f->edTextRegel1->setText(QStringLiteral("Vol"));
        EXPECT_EQ(Written(), programStep(4, 9, 'V', 'o', c.start) + programStep(4, 9, 'l', ' ', c.start + 1)
                                 + programStep(4, 9, ' ', ' ', c.start + 2) + programStep(4, 9, ' ', ' ', c.start + 3));
    }
    // At most eight characters go in the box, and so out.
    f->edTextRegel1->setText(QStringLiteral("Volume omlaag"));
    // The last tab of the loop, 6, is still the active one, so the eight characters left go to
    // positions 35 to 38.
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("Volume o"));
    EXPECT_EQ(Written(), programStep(4, 9, 'V', 'o', 35) + programStep(4, 9, 'l', 'u', 36) + programStep(4, 9, 'm', 'e', 37)
                             + programStep(4, 9, ' ', 'o', 38));
    // The project holds nothing of it.
    EXPECT_EQ(MemberRow(QStringLiteral("MD")), stored);
    // An unchanged count shows that the typed texts queued no row in TOSYNC either.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")).toInt(), toSync);
    EXPECT_FALSE(f->gbPlayer->isEnabled());
}

TEST_F(LegacyFrames, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto *md = OpenEditor<TframeOldMd>(QStringLiteral("MD"), QStringLiteral("md"), QStringLiteral("TframeOldMd"));
    ASSERT_NE(md, nullptr);
    md->tcMain->setCurrentIndex(6);
    md->edTextRegel1->setText(QStringLiteral("Vol-"));
    SaveScreenshot(main.get(), dir, "md-frame");
    OpenEditor<TframeP_2>(QStringLiteral("P2"), QStringLiteral("P_2"), QStringLiteral("TframeP_2"));
    SaveScreenshot(main.get(), dir, "p2-frame");
}
