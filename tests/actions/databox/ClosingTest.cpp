// Closing without a word, words outside their mode, and the faults the
// dialog guards against: it is not modal, so the editor's cursor or data
// set may change while it is open; its line may be gone; a post may fail;
// the picker may be closed under it.
#include "DataBoxFixture.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QTest>

using namespace trv::test;

namespace {

class Closing : public DataBoxFixture {
protected:
    // Line 3 holds no word: nothing the dialog writes.
    void ExpectNoWord(int nr = 3)
    {
        const TStoredLine n = Stored(nr);
        EXPECT_NE(n.actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(n.dataGr, 0);
        EXPECT_EQ(n.dataAd, 0);
        EXPECT_EQ(n.dataName, QStringLiteral("oud"));
    }
};

} // namespace

// The close box and Escape write nothing: the picker closes, the editor is
// shown again once with its cursor on the data line, which keeps what it
// had; the command line keeps what the picker wrote.
TEST_F(Closing, ClosingWithoutAWordLeavesTheCursorOnTheDataLine)
{
    const struct {
        const char *how;
        std::function<void(TDataBox *)> close;
    } ways[] = {
        {"close box", [](TDataBox *b) { b->close(); }},
        {"Escape", [](TDataBox *b) { QTest::keyClick(b, Qt::Key_Escape); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        ClearLines(QStringLiteral("oud"));
        TDataBox *box = OpenFor(QStringLiteral("QNV"));
        ASSERT_NE(box, nullptr);
        // The user looked elsewhere in the editor meanwhile.
        ASSERT_TRUE(DataModuleKVS->SelDataSet->locate(QStringLiteral("ACTIONNR"), {8}));
        const int shown = TframeDataCaller::Activations;
        w.close(box);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(TframeDataCaller::Activations, shown + 1);
        EXPECT_EQ(TframeDataCaller::CursorAtReturn, 3);
        ExpectNoWord();
        EXPECT_EQ(Stored(3).function, 64);
        const TStoredLine n1 = Stored(4);
        EXPECT_EQ(n1.actionId, QStringLiteral("QNV"));
        EXPECT_EQ(n1.function, 208);
        EXPECT_EQ(n1.onOff, -1);
    }
}

// A target family's word needs the target's opening, and the timer word
// the timer's: pressed after "Tabs weergeven" in another mode they close
// the dialog and write nothing.
TEST_F(Closing, AWordOutsideItsModeClosesAndWritesNothing)
{
    const struct {
        const char *target; // the opening (mode 2, 3 or 14)
        const char *tab, *button;
    } cases[] = {
        {"P1", "tiQNV", "btnQnv2"},          {"P1", "tiHCQ", "btnHCQ1"},
        {"P1", "tiSonosPlayers", "btnSay4"}, {"P1", "tiDMX", "btnDMXLoopStop"},
        {"P1", "tiOldMuv", "btnOldMuv2"},    {"D16", "tiQAX", "btnQAXInput3"},
        {"D16", "tiRGBW", "btnRGBWNextColor"}, {"D16", "tiHQI", "btnHQIpageKlok"},
        {"D16", "tiTimer", "btnOk"},         {"QNV", "tiTimer", "btnOk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.button);
        ClearLines(QStringLiteral("oud"));
        TDataBox *box = OpenFor(QString::fromLatin1(c.target));
        ASSERT_NE(box, nullptr);
        ShowTab(box, QString::fromLatin1(c.tab));
        const int shown = TframeDataCaller::Activations;
        QPushButton *b = box->findChild<QPushButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(TframeDataCaller::Activations, shown + 1);
        EXPECT_EQ(TframeDataCaller::CursorAtReturn, 3);
        ExpectNoWord();
    }
}

// Not modal: while it is open the editor's cursor may move, or another
// editor may make its own table the action dataset. The word still goes
// into the line the dialog was opened for, and only there.
TEST_F(Closing, TheWordGoesIntoTheLineItWasOpenedForWhateverIsCurrent)
{
    const struct {
        const char *what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"cursor on another line", [] { DataModuleKVS->SelDataSet->locate(QStringLiteral("ACTIONNR"), {8}); }},
        {"another action dataset",
         [] {
             TOpenDataSets::HCQOpen();
             DataModuleKVS->SelDataSet = DataModuleKVS->cdsHCQ;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClearLines(QStringLiteral("oud"));
        TDataBox *box = OpenFor(QStringLiteral("QNV"));
        ASSERT_NE(box, nullptr);
        trv::DataSet *pqn = DataModuleKVS->SelDataSet;
        c.meanwhile();
        box->WordButton(QStringLiteral("btnQnv3"))->click();
        EXPECT_FALSE(box->isVisible());
        const TStoredLine n = Stored(3);
        EXPECT_EQ(n.actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(n.dataAd, 2);
        EXPECT_EQ(n.dataName, QStringLiteral("Multiroom Source 2"));
        ExpectNoWord(8);
        // Its cursor stands after the pair.
        EXPECT_EQ(pqn->fieldByName(QStringLiteral("ACTIONNR")).asInteger(), 5);
        EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM HCQ WHERE ACTIONID = 'DATAW' AND DATAAD = 2")).toInt(), 0);
        DataModuleKVS->SelDataSet = pqn;
    }
}

// The line the dialog was opened for is no longer there (deleted, its
// table closed, or its member no longer the one shown): nothing is
// written, the user is told, and the dialog closes.
TEST_F(Closing, WhenItsLineIsGoneNothingIsWrittenAndTheUserIsTold)
{
    const struct {
        const char *what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"line deleted", [] { DataModuleKVS->cdsPQN->remove(); }},
        {"table closed", [] { TOpenDataSets::PQNClose(); }},
        {"other member shown", [] { DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("P1")}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClearLines(QStringLiteral("oud"));
        prompts->shown.clear();
        TDataBox *box = OpenFor(QStringLiteral("QNV"));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(PickerDriver::CursorLine(), 3);
        c.meanwhile();
        box->WordButton(QStringLiteral("btnQnv3"))->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral(
                                       "De regel waarvoor dit venster geopend werd, bestaat niet meer. Er werd niets geschreven.")});
        EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE ACTIONID = 'DATAW'")).toInt(), 0);
        if (!DataModuleKVS->cdsPQN->active())
            TOpenDataSets::PQNOpen();
        // The deleted line comes back for the next case.
        if (Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'IN' AND ACTIONNR = 3")).toInt() == 0)
            Db().exec(QStringLiteral("INSERT INTO PQN (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) VALUES ('IN', 3, '', 0, 0)"));
    }
}

// A post that fails: the user reads that it failed (the database's reason
// goes to the log), the line stays as it was, the dialog stays open for
// another try.
TEST_F(Closing, AFailingPostIsShownAndTheDialogStaysOpen)
{
    const struct {
        const char *target, *button;
        int ad;
    } cases[] = {
        {"QNV", "btnQnv3", 2},
        {"P1", "btnOk", 1},
        {"G16", "btnOKPct", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        ClearLines(QStringLiteral("oud"));
        prompts->shown.clear();
        TDataBox *box = OpenFor(QString::fromLatin1(c.target));
        ASSERT_NE(box, nullptr);
        if (QString::fromLatin1(c.target) == QLatin1String("G16"))
            box->tbPercent->setValue(0);
        trv::DataSet *pqn = DataModuleKVS->cdsPQN;
        const trv::DataSet::Handler was = pqn->beforePost;
        pqn->beforePost = [](trv::DataSet &) { throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("Schijf vol")); };
        const int shown = TframeDataCaller::Activations;
        QPushButton *b = box->findChild<QPushButton *>(QLatin1String(c.button));
        LogCapture log;
        b->click();
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Het datawoord kon niet in het project bewaard worden. De lijn "
                                                             "blijft zoals ze was; probeer opnieuw.")});
        EXPECT_TRUE(log.contains(QStringLiteral("EDatabaseError: Schijf vol"))) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_EQ(TframeDataCaller::Activations, shown);
        EXPECT_EQ(pqn->state(), trv::DataSetState::Browse);
        EXPECT_EQ(PickerDriver::CursorLine(), 3);
        ExpectNoWord();
        EXPECT_NE(Stored(4).actionId, QStringLiteral("DATAW"));
        // The fault gone, the same press writes.
        pqn->beforePost = was;
        b->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(Stored(3).actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(Stored(3).dataAd, c.ad);
    }
}

// The picker closed by its own close image while the dialog is open: the
// dialog goes too, without a word, and a later opening works as any.
TEST_F(Closing, ThePickerClosedUnderTheDialogTakesItAlong)
{
    ClearLines(QStringLiteral("oud"));
    TDataBox *box = OpenFor(QStringLiteral("QNV"));
    ASSERT_NE(box, nullptr);
    const int shown = TframeDataCaller::Activations;
    pick.Close();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(TframeDataCaller::Activations, shown + 1);
    EXPECT_EQ(TframeDataCaller::CursorAtReturn, 3);
    ExpectNoWord();

    box = OpenFor(QStringLiteral("QNV"));
    ASSERT_NE(box, nullptr);
    box->WordButton(QStringLiteral("btnQnv1"))->click();
    EXPECT_EQ(TframeDataCaller::Activations, shown + 2);
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("Multiroom Off"));
}
