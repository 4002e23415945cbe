// The where-used search in the running program on a fixture project: the
// results and their texts, the cases that change nothing, a member nothing
// can refer to, the hand-over to the delete dialog, opening a result, and
// what stays untouched or usable when a table or the search fails.
#include "members/MemberEditors.h"
#include "members/frSearch.h"
#include "members/RegisterMap.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/EditorRegistry.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using trv::test::TLineRow;
using trv::test::TMemberRow;

// What an editor saw when the search opened it.
struct Seen {
    // Counted and not just flagged, so that an editor activated twice by one click is noticed.
    int activations = 0;
    bool rfSearch = false;
    // Starts at -1, which is no line in the fixture, so a value left from before any activation
    // cannot pass for a result.
    int returnValue = -1;
    QString selected, current, button, screen, exportId;
};
// Global because the registry creates the editors and the tests have no handle on them. SetUp
// resets it, or one test would see the activations of another.
Seen g_seen;

// Stands in for a real editor and copies the return data at the moment of activation. The tests
// could not read RFSearch afterwards: it is false again once the click has been handled.
class RecordingEditor : public QWidget {
public:
    explicit RecordingEditor(QWidget *owner) : QWidget(owner) {}
    // Reads both the selected member and the current row of cdsMembers, as the two are separate
    // state and an editor may depend on either.
    void FormActivate()
    {
        ++g_seen.activations;
        g_seen.rfSearch = frameSearchReturn.RFSearch;
        g_seen.returnValue = frameSearchReturn.ReturnValue;
        g_seen.selected = ZavCStuff::instance().SelectedMember;
        g_seen.current = trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID");
        g_seen.button = frameSearchReturn.RFMTButton;
        g_seen.screen = frameSearchReturn.RFMTScreen;
        g_seen.exportId = frameSearchReturn.RFMTExport;
    }
    // Fills the first of the two callbacks that a frame registration takes. Only the second,
    // FormActivate, is recorded, so g_seen.activations counts activations alone.
    void Nothing() {}
};

// The dialog's side of the hand-over: a search that ran to its end clears the waiting flag and
// calls StepNext once, also when it found nothing.
struct FakeDeleteDialog : ISearchFollower {
    bool waiting = true;
    int steps = 0;
    // Returns a reference, so the search writes straight into waiting and the test can see that it
    // was cleared.
    bool &DeleteProcedure() override { return waiting; }
    void StepNext() override { ++steps; }
};

// Each test gets its own project, main window and search frame. Searches go through the
// navigation, and results are read back from the list and from Result().
class Search : public trv::test::EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"T1", 1, 10, 1, "SWC_4", "Lamp hal"},
                {"H1", 2, 17, 1, "SWC_4", "Relais keuken", "ANDTEXT = 'Licht EN'"},
                {"S1", 2, 30, 4, "VirtM", "Trap"},
                {"Q1", 3, 20, 27, "QSX_121", "Status"},
                {"P1", 1, 5, 3, "PQN_21", "Drukknop hal", "PINS = 4"},
                {"C1", 4, 1, 12, "RTC_83", "Klok"},
                {"K1", 4, 44, 62, "AQP_44", "Codeklavier"},
                {"N1", 1, 11, 1, "SWC_4", "Niemand"},
                {"H2", 2, 18, 1, "SWC_4", "Relais bad"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"PQN", "P1", 21, "T1", 0, -1},    {"SWC", "H1", 2, "T1", 48, -1},  {"SWC", "H1", 4, "T1", 48, -1},
                {"SWC", "H1", 19, "T1", 16, -1},   {"SWC", "H1", 42, "S1", 48, -1}, {"SWC", "H1", 123, "T1", 32, -1},
                {"SWC", "H1", 3, "P1", 48, -1},    {"SWC", "X9", 4, "T1", 48, -1},  {"QSX", "Q1", 70, "T1", 16, -1},
                {"QSX", "Q1", 16, "DATAW", 0, -1},  {"SWC", "H2", 50, "T1", 48, -1}, // H2 has no start line
                {"SWC", "H2", 3, "GONE", 48, -1}};  // a member since deleted
    }
    QStringList MoreSql() const override
    {
        // The clock result mixes two rows: days, time and "On" come from register 1, "Reset" from
        // function 16 of the register-2 row that names T1. With the lines above, 14 rows name T1
        // and 9 become results; the other five have no role, no owner, no export, or are the bus
        // reaction.
        return {
            // Time switch 2: its register-1 row names another member; the register-2 row names T1.
            "INSERT INTO RTC (MEMBERID, ACTIONNR, SWITCH, REGISTER, ACTIONID, \"FUNCTION\", ON_OFF, DOW, HRS, \"MIN\","
            " \"DAY\", MON) VALUES ('C1', 11, 2, 1, 'S1', 48, -1, 31, 7, 5, 0, 0)",
            "INSERT INTO RTC (MEMBERID, ACTIONNR, SWITCH, REGISTER, ACTIONID, \"FUNCTION\", ON_OFF, DOW, HRS, \"MIN\","
            " \"DAY\", MON) VALUES ('C1', 11, 2, 2, 'T1', 16, 0, 96, 9, 0, 0, 0)",
            "INSERT INTO AQPC (MEMBERID, ACTIONNR, ACTIONID, \"Function\", ON_OFF) VALUES ('K1', 5, 'T1', 48, -1)",
            "INSERT INTO EXTMSG (ACTIONID, ON_OFF, \"FUNCTION\") VALUES ('T1', -1, 48)",
            "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (1, 'Woning')",
            "INSERT INTO MTACT (MTEXPORTID, NAME, BUTTON, SCREEN, ACTIONID, \"FUNCTION\", ON_OFF)"
            " VALUES (1, 'A1', 'B7', 'Scherm1', 'T1', 48, -1)",
            // A button without export and one of an export that is gone.
            "INSERT INTO MTSPEEDACT (NAME, BUTTON, SCREEN, ACTIONID, \"FUNCTION\", ON_OFF)"
            " VALUES ('A2', 'B8', 'Scherm1', 'T1', 48, -1)",
            "INSERT INTO MTCOMMACT (MTEXPORTID, NAME, BUTTON, SCREEN, ACTIONID, \"FUNCTION\", ON_OFF)"
            " VALUES (9, 'A3', 'B9', 'Scherm1', 'T1', 48, -1)",
        };
    }
    void RegisterEditors() override
    {
        // The general registration goes first, then the two names whose opening is tested get the
        // recording editor.
        RegisterMemberEditors();
        TEditorRegistry::Register(QStringLiteral("TQSX"),
                                  TEditorRegistry::Form<RecordingEditor>(&RecordingEditor::FormActivate));
        TEditorRegistry::Register(QStringLiteral("TframeMTButtons"),
                                  TEditorRegistry::Frame<RecordingEditor>(&RecordingEditor::Nothing,
                                                                          &RecordingEditor::FormActivate));
    }
    void SetUp() override
    {
        // Reset before the harness starts, so that nothing recorded during start-up is lost or
        // mixed with old data.
        g_seen = Seen();
        EditorHarness::SetUp();
        // Comes after the harness has made the main window, since asking for the instance builds
        // the frame inside it.
        frame = TframeSearch::Instance();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // Both hooks are static and outlive the test, while they refer to the fixture's dialog or
        // to a local of the test body. They are cleared before the window goes, or a later search
        // would call into a destroyed object.
        TframeSearch::OpenPicker = nullptr;
        TframeSearch::DeleteDialog = nullptr;
        EditorHarness::TearDown();
    }

    // Takes the same entry as the program, so the panel, the loading state and the handling of
    // exceptions are part of what is tested.
    void Find(const QString &id, bool viaSelection = false) { main->Navigation->LaunchTheSearch(id, viaSelection); }
    // "text | detail" of every result.
    QStringList Items() const
    {
        QStringList out;
        for (int i = 0; i < frame->lvMembers->count(); ++i)
            out << frame->lvMembers->item(i)->text() + " | "
                    + frame->lvMembers->item(i)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString();
        return out;
    }
    // Relies on row i of the list and Result(i) being the same result. Gives the first match, and
    // nullptr if there is none, so callers check before they click.
    QListWidgetItem *ItemWith(const QString &origin) const
    {
        for (int i = 0; i < frame->lvMembers->count(); ++i)
            if (frame->Result(i).value("Origin").toString() == origin)
                return frame->lvMembers->item(i);
        return nullptr;
    }

    // Belongs to the window and not to the fixture. Items() and ItemWith() dereference it
    // unchecked, so a fixture that skips this SetUp has to fill it first.
    TframeSearch *frame = nullptr;
    FakeDeleteDialog dialog;
};

// The double spaces are real: the text is role, space, detail, so "And voorw: " gives two before
// "Licht EN" and an empty detail leaves one at the end. A result with a detail shows no member
// name, while the step action of H2, which has none, ends with "Relais bad". Other tests use
// positions in this list: 1 is the Set slave, 5 the QSX line, 8 the app button.
const QStringList kResultsOfT1 = {
    "LED op aansl. 3  |  in PQN (1.5) Drukknop hal",
    "Slave bij Set  | Set in SWC (2.17) Relais keuken",
    "And voorw:  Licht EN | Reset in AndLogic (2.17)",
    "Actie in St.Automaat:  Trap | Toggle in StLogic (2.17)",
    "Actie in St.Automaat:   | Set in StLogic (2.18) Relais bad",
    "Toggle 1 Reactie bij Reset  | Reset in QSX (3.20) Status",
    "Act 2: ma,di,wo,do,vr @ 7:5 (0/0) - On  | Reset in RTC (4.1) Klok",
    "Voorwaarde bij code 5  | Set in AQP (4.44) Codeklavier",
    "Drukknop Mobiel/Touch | Set in Woning",
};

TEST_F(Search, EveryLineThatNamesTheMemberWithItsRole)
{
    // Has to exist before the search, as it can only hold what is logged during its life.
    trv::test::LogCapture log;
    Find("T1");
    EXPECT_EQ(Items(), kResultsOfT1);
    EXPECT_EQ(frame->lblResult->text(), "9 resultaten voor");
    EXPECT_EQ(frame->lblResultDetail->text(), "(1.10) Lamp hal");
    EXPECT_EQ(frame->FindMemberName, "Lamp hal");
    EXPECT_FALSE(main->Navigation->rectSearch->isHidden());
    EXPECT_TRUE(frame->panLoading->isHidden());
    EXPECT_TRUE(frame->loBase->isEnabled());

    // The line without a role: one log line; the button of a gone export:
    // logged by its routine; the bus reaction and the button without export: nothing.
    EXPECT_EQ(log.lines.filter("TframeSearch result in wrong place\r2").size(), 1) << log.lines.join('\n').toStdString();
    // The gone export is the only error. A line without a role is logged but does not count as
    // one.
    EXPECT_EQ(log.errorLines.size(), 1) << log.errorLines.join('\n').toStdString();
    EXPECT_TRUE(log.contains("TframeSearch.AddMTCommActData: export 9 not found"));
    EXPECT_FALSE(log.contains("ExtMSG"));

    // The fields behind a row, which opening a result depends on: ActionNr 4 is the line to go to
    // and H1 the member to select. MT stays empty for results that belong to a member.
    const QVariantMap swc = frame->Result(1);
    EXPECT_EQ(swc.value("ActionNr").toInt(), 4);
    EXPECT_EQ(swc.value("MemberID").toString(), "H1");
    EXPECT_EQ(swc.value("Location").toString(), "Slave bij Set");
    EXPECT_EQ(swc.value("LocationDetail").toString(), "");
    EXPECT_EQ(swc.value("Origin").toString(), "SWC");
    EXPECT_EQ(swc.value("MT").toString(), "");
    // An app button has no member or line to return to; button, screen and export id identify it
    // instead.
    const QVariantMap app = frame->Result(8);
    EXPECT_EQ(app.value("Origin").toString(), "MTButtons");
    EXPECT_EQ(app.value("MT").toString(), "MT");
    EXPECT_EQ(app.value("Button").toString(), "B7");
    EXPECT_EQ(app.value("Screen").toString(), "Scherm1");
    EXPECT_EQ(app.value("Export").toString(), "1");
}

TEST_F(Search, ASearchAskedForWhileTablesAreReadRunsAfterItAlone)
{
    // The tables are read on a worker, the window runs its queued calls
    // meanwhile: another search asked for then.
    for (trv::DataSet *ds : DataModuleKVS->TableDataSets())
        if (ds != DataModuleKVS->cdsMembers && regmap::FindTable(ds->name()))
            ds->close();
    // Closing the tables makes the next search read them again, which gives the queued call its
    // chance to run. The members stay open, as a search cannot start without them.
    bool asked = false;
    // Queued, so it does not run here but only when events are handled during the search for T1.
    // The captures by reference hold because the ASSERT below proves that it ran before the test
    // went on.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            Find("S1");
            asked = true;
        },
        Qt::QueuedConnection);
    Find("T1");
    ASSERT_TRUE(asked);
    // What the two overlapping searches left behind. It is compared with a search for S1 alone, so
    // a single row of T1 among them would fail.
    const QStringList shown = Items();
    EXPECT_EQ(frame->FindMemberName, "Trap");
    Find("S1");
    EXPECT_EQ(shown, Items());
    EXPECT_FALSE(shown.isEmpty());
    // Shows the other direction as well: nothing of the nested search stays behind to spoil the
    // next one.
    Find("T1");
    EXPECT_EQ(Items(), kResultsOfT1);
}

TEST_F(Search, TheEditorsDataSetIsAsItWas)
{
    // The second round starts with the filter and position of the first still set, so it also
    // covers a search on a data set that was already filtered.
    for (bool viaSelection : {false, true}) {
        SelectMember("H1");
        TOpenDataSets::SWCOpen();
        TOpenDataSets::QSXOpen();
        trv::DataSet &swc = *DataModuleKVS->cdsSWC;
        trv::DataSet &qsx = *DataModuleKVS->cdsQSX;
        // A filter, a position other than the first and the link to the members are what an open
        // editor would have set. Each is noted before the search, because the search has to find
        // lines of other owners as well.
        ASSERT_TRUE(swc.setFilter("ActionNr >= 3 and ActionNr <= 123"));
        swc.setFiltered(true);
        swc.setRecNo(2);
        DataModuleKVS->SelDataSet = &swc;
        trv::DataSet *master = swc.masterSource();
        const QString masterFields = swc.masterFields();
        const int count = swc.recordCount(), rec = swc.recNo(), members = DataModuleKVS->cdsMembers->recNo();
        const int qsxCount = qsx.recordCount();
        trv::DataSet *qsxMaster = qsx.masterSource();

        Find("T1", viaSelection);

        // Nine results, those of H2 and Q1 included, prove that the selected member H1 and the
        // filter did not narrow the search.
        ASSERT_EQ(frame->ResultCount(), 9) << viaSelection;
        EXPECT_EQ(DataModuleKVS->SelDataSet, &swc);
        EXPECT_EQ(swc.filter(), "ActionNr >= 3 and ActionNr <= 123");
        EXPECT_TRUE(swc.filtered());
        EXPECT_EQ(swc.masterSource(), master);
        EXPECT_EQ(swc.masterFields(), masterFields);
        EXPECT_EQ(swc.recordCount(), count);
        // Position and owner are both checked: the same record number could otherwise point at a
        // line of another member.
        EXPECT_EQ(swc.recNo(), rec);
        EXPECT_EQ(trv::currentText(&swc, "MEMBERID"), "H1");
        EXPECT_EQ(DataModuleKVS->cdsMembers->recNo(), members);
        EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), "H1");
        EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
        EXPECT_EQ(qsx.masterSource(), qsxMaster);
        EXPECT_FALSE(qsx.filtered());
        EXPECT_EQ(qsx.recordCount(), qsxCount);
    }
}

TEST_F(Search, NoMemberIdChangesNothingAndDoesNotAdvanceTheDeleteDialog)
{
    // Fills the panel while no dialog is attached, so the later counts can only come from the
    // three ids below.
    Find("T1");
    TframeSearch::DeleteDialog = &dialog;
    // DATAW does occur in a line of Q1, so it is the id itself that is refused and not the lack of
    // hits.
    for (const char *id : {"", "DATAW", "PAUZE130"}) {
        Find(id);
        EXPECT_EQ(Items(), kResultsOfT1) << id;
        EXPECT_EQ(frame->lblResult->text(), "9 resultaten voor") << id;
        EXPECT_EQ(frame->lblResultDetail->text(), "(1.10) Lamp hal") << id;
        // The dialog must keep waiting: a search that did not run says nothing about whether a
        // member is still in use.
        EXPECT_TRUE(dialog.waiting) << id;
        EXPECT_EQ(dialog.steps, 0) << id;
    }
}

TEST_F(Search, AMemberNothingCanReferToOrNothingDoesGivesAnEmptyList)
{
    struct Case {
        const char *id;
        const char *detail;
    };
    // An input module is not searched (even a line that names it is not
    // listed); the relay N1 is, and nothing names it.
    for (const Case &c : {Case{"P1", "(1.5) Drukknop hal"}, Case{"N1", "(1.11) Niemand"}}) {
        // Puts nine results back, so the empty list below is the work of the search for c.id and
        // not a leftover.
        Find("T1");
        ASSERT_EQ(frame->ResultCount(), 9);
        // Reset after the search for T1, because in the second round the dialog is still attached
        // and that search may already have advanced it.
        dialog = FakeDeleteDialog();
        TframeSearch::DeleteDialog = &dialog;
        Find(c.id);
        EXPECT_EQ(frame->ResultCount(), 0) << c.id;
        EXPECT_EQ(frame->lblResult->text(), "Geen resultaten voor") << c.id;
        EXPECT_EQ(frame->lblResultDetail->text(), c.detail) << c.id;
        EXPECT_FALSE(dialog.waiting) << c.id;
        EXPECT_EQ(dialog.steps, 1) << c.id;
    }
}

TEST_F(Search, TheLinesOfADeletedMemberAreStillFound)
{
    Find("GONE");
    EXPECT_EQ(Items(), QStringList{"Ventilatorsturing  | Set in SWC (2.18) Relais bad"});
    EXPECT_EQ(frame->lblResult->text(), "1 resultaten voor");
    EXPECT_EQ(frame->lblResultDetail->text(), "(?.?) ");
    EXPECT_EQ(frame->FindMemberName, "");
}

TEST_F(Search, AResultOpensItsOwnersEditorOnItsLine)
{
    Find("T1");
    // Selects another member than the result's owner, so the move to Q1 can be seen.
    SelectMember("H1");
    QListWidgetItem *qsx = ItemWith("QSX");
    ASSERT_NE(qsx, nullptr);
    // Emits the signal directly, which needs no visible window or mouse position.
    emit frame->lvMembers->itemClicked(qsx);
    EXPECT_EQ(g_seen.activations, 1);
    EXPECT_TRUE(g_seen.rfSearch);
    // The line number of the QSX row, by which the editor can find its line again.
    EXPECT_EQ(g_seen.returnValue, 70);
    EXPECT_EQ(g_seen.selected, "Q1");
    EXPECT_EQ(g_seen.current, "Q1");
    EXPECT_EQ(DataModuleKVS->RetForm, "QSX");
    // Cleared after the editor was activated, so that opening an editor in the ordinary way later
    // is not taken for a return from the search.
    EXPECT_FALSE(frameSearchReturn.RFSearch);
    EXPECT_EQ(Editor<RecordingEditor>("TQSX") != nullptr, true);
}

TEST_F(Search, AnAppButtonResultOpensTheButtonEditorAndKeepsTheSelection)
{
    Find("T1");
    SelectMember("H1");
    QListWidgetItem *button = ItemWith("MTButtons");
    ASSERT_NE(button, nullptr);
    emit frame->lvMembers->itemClicked(button);
    EXPECT_EQ(g_seen.activations, 1);
    EXPECT_TRUE(g_seen.rfSearch);
    EXPECT_EQ(g_seen.button, "B7");
    EXPECT_EQ(g_seen.screen, "Scherm1");
    EXPECT_EQ(g_seen.exportId, "1");
    // Unlike a member result, a button result leaves selection and current row at H1, both during
    // the activation and after it.
    EXPECT_EQ(g_seen.selected, "H1");
    EXPECT_EQ(g_seen.current, "H1");
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, "H1");
    EXPECT_FALSE(frameSearchReturn.RFSearch);

    // A member result after it clears the button fields.
    emit frame->lvMembers->itemClicked(ItemWith("QSX"));
    // Old button data would otherwise travel along with a result that has nothing to do with a
    // button.
    EXPECT_EQ(g_seen.button, "");
    EXPECT_EQ(g_seen.exportId, "");
}

TEST_F(Search, AFailureThatEscapesLeavesTheFrameUsable)
{
    // Makes the search fail outside the routines that log their own table, so the exception gets
    // as far as LaunchTheSearch.
    DataModuleKVS->cdsMembers->close();
    trv::test::LogCapture log;
    Find("T1");
    EXPECT_TRUE(log.contains("MainForm LaunchTheSearch: \rEDatabaseError, the members are not open"))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(frame->lblLoading->text(), "Klik hier om een member te selecteren");
    // Navigation must still point at the frame's own label after the failure, as later messages go
    // through it.
    EXPECT_EQ(main->Navigation->lblLoading, frame->lblLoading);
    // The loading panel stays up to carry the message, while the indicator is hidden and the base
    // enabled, so the user can go on.
    EXPECT_FALSE(frame->panLoading->isHidden());
    EXPECT_TRUE(frame->aiWaiting->isHidden());
    EXPECT_TRUE(frame->loBase->isEnabled());
    EXPECT_FALSE(main->Navigation->rectSearch->isHidden());

    TOpenDataSets::MembersOpen();
    // Reopening the members is followed by a rebuild of the dictionaries, and then the same frame
    // gives the full list again.
    DataModuleKVS->CreateDictionaries();
    Find("T1");
    EXPECT_EQ(Items(), kResultsOfT1);
    EXPECT_TRUE(frame->panLoading->isHidden());
}

TEST_F(Search, TheSearchImageOpensThePicker)
{
    // No picker is set at this point, so the click has to end on the page for what is not
    // available.
    frame->imgResult->click();
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->tiNotAvailable);

    int opened = 0;
    // Captures a local by reference; TearDown drops the function before anything could call it
    // after this test.
    TframeSearch::OpenPicker = [&] { ++opened; };
    frame->imgResult->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(Search, ThePanelShowsBesideTheWorkOrUnderTheBusMonitor)
{
    // The window gets a fixed size and is shown, because visibility and layout sizes mean nothing
    // for a hidden one.
    main->resize(1280, 780);
    main->show();
    Find("T1");
    // Goes to the pinned place and back, so a panel that survives only the first move is caught.
    for (bool pinned : {false, true, false}) {
        main->Navigation->PlaceSearchPanel(pinned);
        // The layout settles through events, hence the wait of at most a second. The checks are
        // repeated after it to tell which of them failed.
        trv::test::waitFor([&] { return frame->isVisible() && frame->width() >= 150 && frame->lvMembers->height() >= 40; },
                           1000);
        EXPECT_TRUE(frame->isVisible()) << pinned;
        EXPECT_GE(frame->width(), 150) << pinned;
        EXPECT_GE(frame->lvMembers->height(), 40) << pinned;
    }
}

// Members added, changed or deleted: the panel shows the results as the
// project is now, and closes when the member searched for is gone.
TEST_F(Search, ThePanelFollowsTheMembers)
{
    Find("T1");
    ASSERT_EQ(Items(), kResultsOfT1);
    trv::DataSet &m = *DataModuleKVS->cdsMembers;
    // A filter could hide H2 from locate, and edit() would then change whichever row is current.
    m.setFiltered(false);
    ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QStringLiteral("H2")}));
    m.edit();
    m.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Relais badkamer"));
    m.post();
    main->Navigation->RefreshAfterAddDelChange();
    EXPECT_FALSE(main->Navigation->rectSearch->isHidden());
    // The new name is looked for in a result text: the search has to be run again, as the old text
    // was made before the change.
    EXPECT_TRUE(Items().contains("Actie in St.Automaat:   | Set in StLogic (2.18) Relais badkamer"))
        << Items().join('\n').toStdString();

    // Now the member searched for goes itself. Its lines are still in the tables, but the panel
    // has to close instead of listing them.
    ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QStringLiteral("T1")}));
    m.remove();
    main->Navigation->RefreshAfterAddDelChange();
    EXPECT_TRUE(main->Navigation->rectSearch->isHidden());
}

// The search is not built with the window: the first search builds it,
// once, and its own loading label and indicator take the placeholders'
// place.
class SearchFirstUse : public Search {
protected:
    void SetUp() override
    {
        g_seen = Seen();
        // Calls the harness directly and leaves out Search::SetUp, which would ask for the
        // instance and so build the frame too early. frame stays null until the test sets it.
        EditorHarness::SetUp();
    }
    // The frame has no meta-object of its own: found by its name.
    qsizetype frames() const { return main->findChildren<QWidget *>(QStringLiteral("frameSearch")).size(); }
};

TEST_F(SearchFirstUse, TheFirstSearchBuildsItOnce)
{
    TMainNavigation *nav = main->Navigation;
    EXPECT_EQ(frames(), 0);
    // Before the first search the label is a placeholder, so code that writes to it needs no check
    // for the frame.
    ASSERT_NE(nav->lblLoading, nullptr);
    Find("T1");
    ASSERT_EQ(frames(), 1);
    // Looked up in the window and not through Instance(), which could build the frame itself and
    // hide that the search had not.
    frame = dynamic_cast<TframeSearch *>(main->findChild<QWidget *>(QStringLiteral("frameSearch")));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(nav->rectSearch->isAncestorOf(frame));
    // Proves the swap: navigation now points at the label and the indicator inside the frame.
    EXPECT_TRUE(frame->isAncestorOf(nav->lblLoading));
    EXPECT_TRUE(frame->isAncestorOf(nav->aiWaiting));
    EXPECT_EQ(Items(), kResultsOfT1);
    Find("T1");
    EXPECT_EQ(frames(), 1);
    EXPECT_EQ(TframeSearch::Instance(), frame);
}

TEST_F(SearchFirstUse, AskingForItBuildsIt)
{
    EXPECT_EQ(frames(), 0);
    // The other way to build it: no search has run yet, and the search that follows must reuse
    // this frame.
    frame = TframeSearch::Instance();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frames(), 1);
    Find("T1");
    EXPECT_EQ(Items(), kResultsOfT1);
    EXPECT_EQ(frames(), 1);
}

// A table that cannot be opened is logged by its routine; the others are read.
class SearchWithoutStatusTable : public Search {
protected:
    // The DROP comes last in the list, since the inherited statements run on the same project and
    // the table has to be gone when the search opens it.
    QStringList MoreSql() const override { return Search::MoreSql() << "DROP TABLE QSX"; }
};

TEST_F(SearchWithoutStatusTable, IsLoggedAndTheSearchGoesOn)
{
    trv::test::LogCapture log;
    Find("T1");
    QStringList expected = kResultsOfT1;
    // Position 5 is the one QSX result; the others must keep their text and order.
    expected.removeAt(5);
    EXPECT_EQ(Items(), expected);
    // The routine for this table catches the failure itself, which is why the search goes on to
    // the clock and the rest, where closed members end it.
    EXPECT_TRUE(log.contains("TframeSearch.AddQSXData: cdsQSX\rEDatabaseError, cdsQSX could not be opened"))
        << log.lines.join('\n').toStdString();
}

} // namespace
