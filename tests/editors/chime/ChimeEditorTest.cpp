// The door chime editor on a project database with its bus on the fake
// bus: a tab per tone with its start and block lines, the programming of
// the tab shown, the tone tests, the block question, a where-used search
// hit and a tab whose lines are missing.
#include "bus/AskFlag.h"
#include "editors/relay/RelayHarness.h"

#include "editors/chime/uCJ8.h"

#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QTabBar>
#include <QTest>

using namespace trv::test;

namespace {

// Runs the chime editor TCJ8 on member CJ at 5.1 and checks both what lands in the CJ8 table and
// which words go out on the bus. A tone's tab shows two table lines: tab index i has its start
// line at i + 8 and its block line at i + 16, so tone 3 at index 2 uses 10 and 18. Written() hands
// over only the words sent since its last call, so the order of those calls matters in the tests.
class ChimeEditor : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"CJ", 5, 1, 28, "CJ8_102", "Deurbel voordeur"});
        return m;
    }
    // Tone 3 starts on R1 and is blocked by V; tone 6 is blocked by R2.
    // Tone 8's lines (15 and 23) are missing.
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (int n = 3; n <= 30; ++n)
            if (n != 15 && n != 23)
                l.push_back({"CJ8", "CJ", n, "", 0, 0});
        // setLineRow fills the row already added for that line number instead of adding a second
        // one; StoredCJ8 relies on this, as it accepts just one row per line.
        setLineRow(l, {"CJ8", "CJ", 10, "R1", 48, -1});
        setLineRow(l, {"CJ8", "CJ", 18, "V", 48, -1});
        setLineRow(l, {"CJ8", "CJ", 21, "R2", 48, -1});
        return l;
    }

    TCJ8 *open()
    {
        return OpenEditor<TCJ8>(QStringLiteral("CJ"), QStringLiteral("CJ8"), QStringLiteral("TCJ8"));
    }
    // Reads the table itself, so a test sees what was saved and not what the editor shows. An
    // empty line reads " 0 0" with a leading space, and a line with no row, or with more than one,
    // reads "missing".
    QString StoredCJ8(int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM CJ8 WHERE MEMBERID = 'CJ' AND ACTIONNR = ?"),
                                   {nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
};

} // namespace

TEST_F(ChimeEditor, TabThreeShowsAndProgramsLinesTenAndEighteenAfterTheParameters)
{
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tcMain->count(), 8);
    EXPECT_EQ(f->tcMain->tabText(2), QStringLiteral("Toon 3"));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("version = 'CJ8*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Bel Module 8 tonen"));
    EXPECT_TRUE(f->Line(1).lblDetail->text().isEmpty());

    f->tcMain->setCurrentIndex(2);
    EXPECT_EQ(DataModuleKVS->cdsCJ8->filter(), QStringLiteral("(ActionNr = '10') or (ActionNr = '18')"));
    EXPECT_TRUE(f->Line(1).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken -> Set")));
    EXPECT_TRUE(f->Line(2).lblDetail->text().startsWith(QStringLiteral("(4.1) Donker -> Set")));
    EXPECT_TRUE(Written().empty());

    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 0) + programStep(5, 1, 17, 50, 10) + programStep(5, 1, 1, 52, 18));
}

TEST_F(ChimeEditor, UntickingTheBlockBoxProgramsOnlyTheBlockLine)
{
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(2);
    ASSERT_TRUE(f->Line(2).cbOnOff->isChecked());
    f->Line(2).cbOnOff->click();
    // Two zeros clear the line in the module, while the table keeps V and function 48 and changes
    // only ON_OFF from -1 to 0, so the target is not lost.
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 18));
    EXPECT_EQ(StoredCJ8(18), QStringLiteral("V 48 0"));
    EXPECT_EQ(StoredCJ8(10), QStringLiteral("R1 48 -1"));
}

TEST_F(ChimeEditor, AnInsertedToneIsASetLineOfTheMemberChosen)
{
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(4); // lines 12 and 20
    f->Line(1).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    // Choosing the member closes the picker at once, with no function to press: the start line is
    // stored as Set, 48.
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredCJ8(12), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(f->tcMain->currentIndex(), 4);
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 0) + programStep(5, 1, 18, 50, 12) + programStep(5, 1, 0, 0, 20));

    // Closed without a choice: the line is as it was, nothing is sent.
    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_EQ(StoredCJ8(20), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(ChimeEditor, TheBlockAnswerShowsOneBitPerTone)
{
    // The fake module replies to request 11 with the byte 5, binary 101, so bits 0 and 2 are set:
    // tones 1 and 3 show 1 and the other six show 0.
    AddModule(5, 1, {{11, {{5, 0xBF}}}});
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    for (QLabel *l : f->lbBlokChk)
        EXPECT_EQ(l->text(), QStringLiteral("-"));
    f->btnAskBlock->click();
    ASSERT_TRUE(WaitDecoded(5, 0xBF));
    QStringList shown;
    for (QLabel *l : f->lbBlokChk)
        shown << l->text();
    EXPECT_EQ(shown, (QStringList{"1", "0", "1", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Written(), (std::vector<TWord>{{11, 0xE0}, {1, 0xD5}}));
    EXPECT_FALSE(f->CJ8AskAndIn);
}

TEST_F(ChimeEditor, ASilentModuleLeavesTheBlockStatesAndTheFlagGoesStale)
{
    AddModule(5, 1).silent = true;
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->btnAskBlock->click();
    EXPECT_TRUE(f->CJ8AskAndIn);
    Advance(TAskFlag::AnswerWindowMs + 1);
    EXPECT_FALSE(f->CJ8AskAndIn);
    // A late answer with all eight bits set would turn the labels to 1 if it were still accepted.
    // Waiting until it is decoded makes sure the dashes are checked after its arrival, not before.
    bus.inject(255, 0xBF);
    ASSERT_TRUE(WaitDecoded(255, 0xBF));
    for (QLabel *l : f->lbBlokChk)
        EXPECT_EQ(l->text(), QStringLiteral("-"));
}

TEST_F(ChimeEditor, TheToneTestsAskTheirTone)
{
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    // A tone's request is its number plus one, thus its button index plus two; stop follows as 10
    // and the block question as 11.
    f->btnTone[2]->click(); // tone 3: request 4
    EXPECT_EQ(Written(), (std::vector<TWord>{{4, 0xE0}, {1, 0xD5}}));
    f->btnTone[7]->click(); // tone 8: request 9
    EXPECT_EQ(Written(), (std::vector<TWord>{{9, 0xE0}, {1, 0xD5}}));
    f->btnStop->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0xE0}, {1, 0xD5}}));
}

TEST_F(ChimeEditor, ASearchHitOpensTheTabOfItsLine)
{
    const struct {
        int line, tab;
    } cases[] = {{21, 5}, {8, 0}, {16, 0}, {15, 7}, {23, 7}, {13, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.line;
        TCJ8 *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tcMain->currentIndex(), c.tab);
    }
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 21;
    TCJ8 *f = open();
    EXPECT_EQ(f->tcMain->tabText(f->tcMain->currentIndex()), QStringLiteral("Toon 6"));
    EXPECT_TRUE(f->Line(2).lblDetail->text().startsWith(QStringLiteral("(2.18) Relais living -> Set")));
    // Another line selects no tab.
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 40;
    open();
    EXPECT_EQ(f->tcMain->currentIndex(), 5);
}

TEST_F(ChimeEditor, ATabWhoseLinesAreMissingIsLoggedAndTheEditorStaysUsable)
{
    LogCapture log;
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(7);
    EXPECT_TRUE(log.contains(QStringLiteral("TCJ8.FocusTheLine")));
    EXPECT_TRUE(f->Line(1).lblDetail->text().isEmpty());
    f->Line(1).imgInsert->click();
    EXPECT_FALSE(pick.IsOpen());
    f->header.imgProgSection->click();
    // The parameters only: there is no line to program.
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 0));

    f->tcMain->setCurrentIndex(2);
    EXPECT_TRUE(f->Line(1).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken")));
    f->Line(2).cbOnOff->click();
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 18));
}

TEST_F(ChimeEditor, AClickOnALabelSearchesItsTargetADoubleClickEditsIt)
{
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(2);
    frameSearchReturn.FindMemberID.clear();
    // A press alone does nothing; the click searches.
    QTest::mousePress(f->Line(1).lblDetail, Qt::LeftButton);
    EXPECT_TRUE(frameSearchReturn.FindMemberID.isEmpty());
    QTest::mouseRelease(f->Line(1).lblDetail, Qt::LeftButton);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("R1"));
    EXPECT_EQ(f->RetLine, 1);

    Open(QStringLiteral("CJ8"));
    f->tcMain->setCurrentIndex(2);
    QTest::mouseDClick(f->Line(2).lblDetail, Qt::LeftButton);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("V"));
}

TEST_F(ChimeEditor, TheHelpVideo)
{
    std::vector<QUrl> opened;
    THelpFiles::Opener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    TCJ8 *f = open();
    ASSERT_NE(f, nullptr);
    f->header.imgHelp->click();
    f->imgVideo->click();
    // Opener is static and its lambda holds the list by reference, so it is cleared before the
    // list goes out of scope.
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/CJ8.html")));
    EXPECT_TRUE(opened[1].toString().startsWith(THelpFiles::VideoShortLink));
}
