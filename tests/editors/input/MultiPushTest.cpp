// The input-module editor's multi-push page: putting a connection in
// multi-push mode (with or without moving its actions into a slot), the
// slot rows made on the spot for an old project, programming the page,
// single-line writes of a slot and the way back to a standard connection.
#include "InputHarness.h"

#include "editors/input/StandardToMulti.h"

#include <QComboBox>
#include <QTabBar>
#include <QTest>

using namespace trv::test;

namespace {

class InputMultiPush : public InputHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = InputHarness::Members();
        // Made before the slots existed: no rows 96 to 127.
        m.push_back({"PX", 3, 11, 3, "PQN_24", "Drukknop berging", "PINS = 4, MODINFO1 = 1, MODINFO2 = 3"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = InputHarness::Lines();
        for (const TLineRow &r : DefaultRows("PX"))
            if (r.actionNr < 96)
                l.push_back(r);
        return l;
    }
    std::vector<TLineRow> MoreLines() const override
    {
        return {
            // P6: connection 3 has four actions; slot "2 x" two.
            {"PQN", "P6", 19, "R1", 32, -1, "FLANK = 1"},
            {"PQN", "P6", 21, "R2", 48, -1, "FLANK = 2"},
            {"PQN", "P6", 23, "R1", 16, 0, "FLANK = 3"},
            {"PQN", "P6", 25, "R2", 0, -1, "FLANK = 4"},
            {"PQN", "P6", 101, "R2", 48, -1},
            {"PQN", "P6", 102, "R1", 32, -1},
            // P4: connection 3 in multi-push mode, slots "1 x" and "5 x" used.
            {"PQN", "P4", 19, "PULS", 0, -1, "FLANK = 5"},
            {"PQN", "P4", 96, "R1", 32, -1},
            {"PQN", "P4", 113, "R2", 48, -1},
        };
    }
    // The stored row of every slot line 96..127 of a member.
    QStringList SlotRows(const QString &member)
    {
        QStringList rows;
        for (int nr = 96; nr <= 127; ++nr)
            rows << StoredLine(member, nr);
        return rows;
    }
    int Count(const QString &sql) { return Db().scalar(sql).toInt(); }
    // Found by object name below the editor, so the result is null as long as the dialog was not
    // made, and can be a hidden dialog once it was.
    TStandardToMulti *dialog(TframePQN *f) { return f->findChild<TStandardToMulti *>(QStringLiteral("StandardToMulti")); }
    // Connection n selected, then the multi-push image.
    TframePQN *startMultiPush(const QString &member, int n)
    {
        TframePQN *f = OpenPQN(member);
        if (!f)
            return nullptr;
        f->GotoConnection(n);
        // Let the selection settle before the click, so that the words the tests read afterwards
        // come from the step into multi-push mode.
        Quiet();
        f->btnMultiPush->click();
        return f;
    }
};

} // namespace

TEST_F(InputMultiPush, MovingConnection3ToTwoPressesCopiesItsActionsAndProgrammingWritesThem)
{
    // Taken before anything is clicked, as the reference for the slot after the one that is
    // filled.
    const QStringList before = SlotRows(QStringLiteral("P6"));
    TframePQN *f = startMultiPush(QStringLiteral("P6"), 3);
    ASSERT_NE(f, nullptr);
    TStandardToMulti *d = dialog(f);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(f->loBase->isEnabled());
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
    EXPECT_EQ(f->lblMultiPTopSwitch->text(), QStringLiteral("3"));
    EXPECT_EQ(f->MPPosition, 3);

    d->cmbStandardToMulti->setCurrentIndex(1);
    d->btnOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(f->loBase->isEnabled());
    EXPECT_EQ(f->FilterNr, 12);
    EXPECT_EQ(f->tcMultiPush->currentIndex(), 1);
    EXPECT_EQ(f->lblSwitchData->text(), QStringLiteral("MultiPush Acties: 2 x keer drukken"));
    // The database only: the slot holds the connection's four actions, the
    // connection keeps them, nothing is sent.
    EXPECT_TRUE(Written().empty());
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), 100 + r), StoredLine(QStringLiteral("P6"), 19 + 2 * r));
    }
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 19), QStringLiteral("R1 32 -1 1"));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 104), before[104 - 96]); // the next slot untouched

    // Programming: the pulse counter on line 19 (0, 0) and 20 (160, 0),
    // lines 21 to 26 (0, 0), then the slot's four lines, then parameters.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), switchLine(19, 0, 0, 160) + switchLine(21, 0, 0, 0) + switchLine(23, 0, 0, 0) + switchLine(25, 0, 0, 0)
                             + programStep(3, 5, 12, 35, 100) + programStep(3, 5, 18, 50, 101) + programStep(3, 5, 0, 0, 102)
                             + programStep(3, 5, 18, 2, 103) + programStep(3, 5, 0, 0, 0));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 19), QStringLiteral("PULS 0 -1 5"));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 21), QStringLiteral(" 0 0 0"));
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
}

TEST_F(InputMultiPush, WithoutMovingTheSlotsStayAsTheyAre)
{
    enum class Answer { No, Close, NoTarget };
    struct Case {
        const char *name;
        Answer answer;
        int connection;
    };
    // Connection 3 has actions to move and therefore brings up the question; connection 4 has none
    // and must go straight to the page.
    const Case cases[] = {
        {"Nee", Answer::No, 3},
        {"closed", Answer::Close, 3},
        {"no target", Answer::NoTarget, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for every case, so that a write in one case is not hidden or blamed on the
        // next.
        const QStringList before = SlotRows(QStringLiteral("P6"));
        TframePQN *f = startMultiPush(QStringLiteral("P6"), c.connection);
        ASSERT_NE(f, nullptr);
        TStandardToMulti *d = dialog(f);
        if (c.answer == Answer::NoTarget) {
            // The dialog of an earlier case may still exist under the editor, so hidden counts as
            // not asked.
            EXPECT_TRUE(d == nullptr || !d->isVisible());
        } else {
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            // Choose a target first: refusing or closing must then drop that choice, not just
            // leave an untouched box alone.
            d->cmbStandardToMulti->setCurrentIndex(1);
            if (c.answer == Answer::No)
                d->btnNo->click();
            else
                d->close();
            EXPECT_FALSE(d->isVisible());
        }
        EXPECT_TRUE(f->loBase->isEnabled());
        EXPECT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
        EXPECT_EQ(f->lblMultiPTopSwitch->text(), QString::number(c.connection));
        // The shown slot decides the filter: tab 0 gives 11, tab 7 gives 18.
        EXPECT_EQ(f->FilterNr, 11 + f->tcMultiPush->currentIndex());
        EXPECT_EQ(SlotRows(QStringLiteral("P6")), before);
        EXPECT_TRUE(Written().empty());
        // Leave multi-push mode for the next case (nothing was stored).
        f->MPPosition = 0;
    }
}

TEST_F(InputMultiPush, SlotLinesAreWrittenOneAtATime)
{
    // Connection 4 has no actions to move, so no question stands in front of the slot page here.
    TframePQN *f = startMultiPush(QStringLiteral("P6"), 4);
    ASSERT_NE(f, nullptr);
    f->tcMultiPush->setCurrentIndex(1);
    Quiet();
    ASSERT_EQ(f->FilterNr, 12);
    // Switching line 101 off writes that line (0, 0) and nothing else.
    ASSERT_TRUE(f->Line(2).cbOnOff->isChecked());
    f->Line(2).cbOnOff->click();
    EXPECT_EQ(Written(), programStep(3, 5, 0, 0, 101));
    // Switching off keeps the target and the level 48 in the row; only the on/off field goes to 0.
    // The module still gets (0, 0), because a line that is off has no effect there.
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 101), QStringLiteral("R2 48 0 0"));
    // Deleting line 102 clears that row and writes only its own line.
    f->Line(3).imgDelete->click();
    EXPECT_EQ(Written(), programStep(3, 5, 0, 0, 102));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 102), QStringLiteral(" 0 0 0"));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 103).left(1), QStringLiteral(" "));
}

TEST_F(InputMultiPush, ProgrammingReadsTheConnectionFromTheHeading)
{
    struct Case {
        const char *heading;
        int pulseLine;
    };
    const Case cases[] = {{"2", 11}, {"x", 3}, {"", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        TframePQN *f = startMultiPush(QStringLiteral("P6"), 4);
        ASSERT_NE(f, nullptr);
        f->lblMultiPTopSwitch->setText(QString::fromLatin1(c.heading));
        f->header.imgProgSection->click();
        const std::vector<TWord> w = Written();
        // Checked with an assert because the next statement takes that many words from the front;
        // with fewer, the iterator would run past the end.
        ASSERT_GE(w.size(), switchLine(c.pulseLine, 0, 0, 160).size());
        EXPECT_EQ(std::vector<TWord>(w.begin(), w.begin() + std::ptrdiff_t(switchLine(c.pulseLine, 0, 0, 160).size())),
                  switchLine(c.pulseLine, 0, 0, 160));
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), c.pulseLine), QStringLiteral("PULS 0 -1 5"));
        // Back to standard for the next case.
        f->btnSetToStandard->click();
        Quiet();
    }
}

TEST_F(InputMultiPush, BackToStandardClearsEverySlotWhicheverIsShown)
{
    TframePQN *f = OpenPQN(QStringLiteral("P4"));
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->tiles[2].rect, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
    f->tcMultiPush->setCurrentIndex(4);
    EXPECT_EQ(f->lblSwitchData->text(), QStringLiteral("MultiPush Acties: 5 x keer drukken"));
    EXPECT_EQ(f->Line(2).lblDetail->text().left(15), QStringLiteral("(2.18) Lamp hal"));
    Quiet();

    f->btnSetToStandard->click();
    std::vector<TWord> expected;
    for (int nr = 96; nr <= 127; ++nr)
        expected = expected + programStep(3, 9, 0, 0, nr);
    EXPECT_EQ(Written(), expected);
    for (const QString &row : SlotRows(QStringLiteral("P4")))
        EXPECT_EQ(row, QStringLiteral(" 0 0 0"));
    // The pulse row is emptied in the database only.
    EXPECT_EQ(StoredLine(QStringLiteral("P4"), 19), QStringLiteral(" 0 0 0"));
    EXPECT_EQ(f->MPPosition, 0);
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiConnections);
    // Out of the slots the filter is the connection's number again, no longer a value from 11 to
    // 18.
    EXPECT_EQ(f->FilterNr, 3);
    EXPECT_TRUE(f->btnMultiPush->isVisibleTo(f));
    EXPECT_NE(f->tiles[2].lblConn->text(), QStringLiteral("Multi druk functies"));
}

TEST_F(InputMultiPush, AMemberWithoutSlotRowsGetsThemOnceOnTheSpot)
{
    // Precondition: with slot rows already there, the counts below would prove nothing.
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'PX' AND ACTIONNR >= 96")), 0);
    const int rowsBefore = Count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'PX'"));
    TframePQN *f = startMultiPush(QStringLiteral("PX"), 1);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
    EXPECT_TRUE(f->Line(1).row->isVisibleTo(f) == false); // four empty slot lines
    // Leaving the slot and coming back passes the place where rows are made again; a second set
    // would show in the counts.
    f->tcMultiPush->setCurrentIndex(4);
    f->tcMultiPush->setCurrentIndex(0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'PX' AND ACTIONNR BETWEEN 96 AND 127")), 32);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'PX'")), rowsBefore + 32);
    // As many different line numbers as rows means that no line of PX exists twice, neither among
    // the 32 new rows nor between them and the old ones.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT ACTIONNR) FROM PQN WHERE MEMBERID = 'PX'")), rowsBefore + 32);
    EXPECT_TRUE(Written().empty());
}
