// The PC reactions of an export: the grid, the details written through, the
// picker for new and changed reactions, and delete.
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "app/frMTMain.h"
#include "app/frMTReact.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace trv::test;

namespace {

// Drives the reactions editor through its own widgets and checks the result in the MTREACT table
// with SQL. OpenReactions has to run first in a test, because it fills m and f, which AddReaction
// and row use without a check. Both opening and adding use fatal asserts, which only leave the
// helper itself, so the tests wrap the calls in ASSERT_NO_FATAL_FAILURE to stop as well.
class MTReact : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // The ids are what the picker chooses by. For M1 the 1, the 10 and the name return in the
        // grid as the cells "1", "10" and "Licht keuken".
        return {{"M1", 1, 10, 1, "SWC_4", "Licht keuken"}, {"M2", 2, 20, 1, "SWC_4", "Rolluik living"}};
    }
    QStringList MoreSql() const override
    {
        // Basis receives the reactions; Leeg stays without any, for the refused change.
        return {"INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (10, 'Basis')",
                "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (11, 'Leeg')"};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterAppEditors();
    }
    // Enters the designer on export name and opens the reactions.
    void OpenReactions(const QString &name)
    {
        main->Navigation->btnTouchMob->click();
        m = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
        ASSERT_NE(m, nullptr);
        m->cbeExportNr->setEditText(name);
        m->cbeExportNrChange();
        m->btnReact->click();
        f = Editor<TframeMTReact>(QStringLiteral("TframeMTReact"));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(m->tcTouchMob->currentWidget(), m->tiMTReact);
    }
    int count(const QString &sql, const QVariantList &v = {}) { return Db().scalar(sql, v).toInt(); }
    QStringList row(int r)
    {
        // Column 0 is left out, so index 0 of the result is grid column 1 and value(2) is column
        // 3. A cell without an item gives an empty string, which keeps the list at four entries.
        QStringList out;
        for (int c = 1; c < 5; ++c)
            out << (f->grdMembers->item(r, c) ? f->grdMembers->item(r, c)->text() : QString());
        return out;
    }
    // A new reaction picked as Set of member id.
    void AddReaction(const QString &id)
    {
        f->btnNew->click();
        ASSERT_TRUE(pick.IsOpen());
        ASSERT_TRUE(pick.Choose(id));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
        ASSERT_FALSE(pick.IsOpen());
    }

    TframeMTMain *m = nullptr;
    TframeMTReact *f = nullptr;
    PickerDriver pick;
};

} // namespace

TEST_F(MTReact, TheFirstReactionIsAddedAndTheDetailsAreWrittenThrough)
{
    ASSERT_NO_FATAL_FAILURE(OpenReactions(QStringLiteral("Basis")));
    EXPECT_EQ(m->lblMTOrigin->text(), QStringLiteral("Touchscreen recties op de bus"));
    // Row 0 holds the headings, so the row count is the number of reactions plus one and the first
    // reaction is row 1.
    EXPECT_EQ(f->grdMembers->rowCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"Gr", "Ad", "Member (0 st)", "Functie"}));

    // Delete on an empty grid does nothing.
    f->btnDelete->click();
    EXPECT_EQ(f->grdMembers->rowCount(), 1);

    ASSERT_NO_FATAL_FAILURE(AddReaction(QStringLiteral("M1")));
    EXPECT_EQ(f->grdMembers->rowCount(), 2);
    EXPECT_EQ(row(0).value(2), QStringLiteral("Member (1 st)"));
    EXPECT_EQ(row(1).mid(0, 3), (QStringList{"1", "10", "Licht keuken"}));
    // The new reaction becomes the current row, so the detail edits below reach it without a
    // selection first.
    EXPECT_EQ(f->grdMembers->currentRow(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT WHERE MTEXPORTID = 10 AND ACTIONID = 'M1' AND \"FUNCTION\" = 48")), 1);

    // Details: every change written at once.
    f->edStartIt[1]->setText(QStringLiteral("/home/klant/film.mp4"));
    f->lbSelectReact->setCurrentIndex(2);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT STARTIT2 FROM MTREACT WHERE MTEXPORTID = 10")).toString(),
              QStringLiteral("/home/klant/film.mp4"));
    // The index of the entry itself is stored, so choosing index 2 gives "2". Clearing then stores
    // 0, not NULL.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PCFUNCT FROM MTREACT WHERE MTEXPORTID = 10")).toString(), QStringLiteral("2"));
    f->btnClearReact->click();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PCFUNCT FROM MTREACT WHERE MTEXPORTID = 10")).toString(), QStringLiteral("0"));
    // A text that is no entry stores -1, and shows no entry again.
    f->lbSelectReact->setEditText(QStringLiteral("Slapen"));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PCFUNCT FROM MTREACT WHERE MTEXPORTID = 10")).toString(), QStringLiteral("-1"));
    // Showing the row again loads the stored -1, so the typed text does not come back as a choice.
    f->ShowDetails(1);
    EXPECT_EQ(f->lbSelectReact->currentIndex(), -1);

    // The file buttons: the first sets the dialog's title; the chosen path goes in.
    prompts->fileAnswers = {QStringLiteral("/opt/start.sh")};
    // The answer must be queued before the click, since the click asks for the file at once.
    f->btnStartIt[0]->click();
    EXPECT_EQ(f->edStartIt[0]->text(), QStringLiteral("/opt/start.sh"));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT STARTIT1 FROM MTREACT WHERE MTEXPORTID = 10")).toString(),
              QStringLiteral("/opt/start.sh"));
    // Other exports have none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT WHERE MTEXPORTID <> 10")), 0);
}

TEST_F(MTReact, AFillWritesNothingAndTheHeaderRowShowsTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenReactions(QStringLiteral("Basis")));
    ASSERT_NO_FATAL_FAILURE(AddReaction(QStringLiteral("M1")));
    f->edStartIt[0]->setText(QStringLiteral("een"));
    ASSERT_NO_FATAL_FAILURE(AddReaction(QStringLiteral("M2")));
    f->edStartIt[0]->setText(QStringLiteral("twee"));
    f->lbSelectReact->setCurrentIndex(1);
    // Taken after the last edit, because those edits are written too; from here on the number must
    // stay the same.
    const int applied = DataModuleKVS->UpdateNrMT;

    f->FillMembersGrid();
    f->ShowDetails(2);
    // Row 2 was shown just before, so "een" can only appear if row 0 really loads the first
    // reaction.
    f->ShowDetails(0);
    EXPECT_EQ(f->edStartIt[0]->text(), QStringLiteral("een")) << "the header row shows the first reaction";
    EXPECT_EQ(f->lbSelectReact->currentIndex(), 0);
    f->ShowDetails(2);
    EXPECT_EQ(f->edStartIt[0]->text(), QStringLiteral("twee"));
    EXPECT_EQ(f->lbSelectReact->currentIndex(), 1);
    EXPECT_EQ(DataModuleKVS->UpdateNrMT, applied) << "showing rows writes nothing";
    // The first reaction never had a function chosen. Its NULL is shown as index 0, and it must
    // still be NULL here: a 0 would mean that showing the row had written the combo's value back.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MTREACT WHERE STARTIT1 = 'een' AND PCFUNCT IS NULL")).toInt(), 1);
}

TEST_F(MTReact, ChangeSelectsTheLastRowAndACancelledPickPutsTheRowBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenReactions(QStringLiteral("Basis")));
    ASSERT_NO_FATAL_FAILURE(AddReaction(QStringLiteral("M1")));
    ASSERT_NO_FATAL_FAILURE(AddReaction(QStringLiteral("M2")));
    // ON_OFF of the first made 0 so a put back is seen.
    Db().exec(QStringLiteral("UPDATE MTREACT SET ON_OFF = 0"));
    // The UPDATE went straight to the table, past the editor, so the reactions are saved and
    // opened anew before the next step.
    TOpenDataSets::MTReactSave(true);
    m->btnReact->click();

    // Change the first reaction to M2: the last row is selected afterwards.
    f->grdMembers->setCurrentCell(1, 1);
    f->btnChange->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    EXPECT_EQ(f->grdMembers->currentRow(), 2);
    // M2 was already in use by the second reaction, so two rows with the same member in one export
    // are accepted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT WHERE ACTIONID = 'M2'")), 2);

    // A pick closed without a choice: the row as it was.
    f->grdMembers->setCurrentCell(1, 1);
    // Row 1 had to be selected again, because the finished change moved the selection to row 2.
    f->btnChange->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    // Both rows started at 0 and the finished change left one at -1. The cancelled change must not
    // add a second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT WHERE ON_OFF = -1")), 1) << "only the changed one";
    EXPECT_EQ(f->grdMembers->rowCount(), 3);

    // A new reaction whose pick is closed without a choice leaves no row.
    f->btnNew->click();
    pick.Close();
    // The count is still the two from before, and the grid still has three rows with the headings.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT")), 2);
    EXPECT_EQ(f->grdMembers->rowCount(), 3);

    // Delete the selected one.
    f->grdMembers->setCurrentCell(1, 1);
    f->btnDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTREACT")), 1);
    EXPECT_EQ(f->grdMembers->rowCount(), 2);
}

TEST_F(MTReact, ChangeWithoutReactionsIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(OpenReactions(QStringLiteral("Leeg")));
    f->btnChange->click();
    // The whole list is compared, so exactly one message may be shown.
    EXPECT_EQ(prompts->shown, QStringList{TframeMTReact::kIncomplete});
    // The refusal comes before the picker opens and leaves DoRefill false.
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
}
