// The AND and OR editors on a project: their lists, the slots, the search
// return, line edits through the picker and the words each sends, programming
// and deleting a whole function, the priority and the name.
#include "LogicFixture.h"
#include "data/DataMod.h"
#include "support/ProgramWords.h"
#include "support/ReadBack.h"
#include "support/ScreenCheck.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

#include <QImage>
#include <QPalette>
#include <QTest>
#include <cstdlib>
#include <cstring>

using namespace trv::test;

namespace {
class LogicEditor : public LogicFixture {};

using TWords = std::vector<TWord>;
} // namespace

TEST_F(LogicEditor, ListsFunctionsOfItsKindWithTheirSuffixes)
{
    TframeAndLogic *a = And();
    ASSERT_NE(a, nullptr);
    // By group and address: a nameless one, the switched-off one that kept
    // its name, and the legacy host with its suffix.
    EXPECT_EQ(Items(a->lvSelect), (QStringList{"Keuken", "And - NoName!!!", "Garage", "Hal (Ortelmax module!)"}));
    EXPECT_EQ(a->lvSelect->currentRow(), 0);
    EXPECT_EQ(a->lblOrigin->text(), QStringLiteral("EN (AND) functies"));
    TframeOrLogic *o = Or();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Items(o->lvSelect), QStringList{"Tuin"});
    EXPECT_EQ(o->lblOrigin->text(), QStringLiteral("OF (OR) functies"));
    EXPECT_EQ(o->findChild<QLabel *>(QStringLiteral("lblExtra"))->text(), QStringLiteral("Blokkeert deze functie (1)"));
    // The members dataset is left unfiltered, on the shown host.
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("ORH"));
}

TEST_F(LogicEditor, SlotsShowTheHostsLines)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->lblHost->text(), QStringLiteral("Host: 2.5"));
    EXPECT_TRUE(a->cbActive->isChecked());
    EXPECT_EQ(a->cbActive->objectName(), QStringLiteral("cbParameter9"));
    EXPECT_TRUE(a->Slots[0].lbl->text().startsWith(QStringLiteral("(4.17) Lamp keuken -> ")));
    EXPECT_FALSE(a->Slots[0].btnAdd->isVisibleTo(a));
    EXPECT_TRUE(a->Slots[2].btnAdd->isVisibleTo(a)); // condition 3 is empty
    for (int n : {7, 8, 9, 10, 11})
        EXPECT_TRUE(a->Slots[size_t(n - 1)].row->isVisibleTo(a)) << n;
    for (int n : {12, 13, 14})
        EXPECT_FALSE(a->Slots[size_t(n - 1)].row->isVisibleTo(a)) << n;
    // A full TRUE group offers no add; the FALSE group has room.
    EXPECT_FALSE(a->btnAddTrue->isVisibleTo(a));
    EXPECT_TRUE(a->btnAddFalse->isVisibleTo(a));
    EXPECT_TRUE(a->imgFunct->isVisibleTo(a));
    EXPECT_FALSE(a->panOld->isVisibleTo(a));

    // A legacy host: one action per outcome in slots 7 and 11, conditions
    // without their function, the restart panel.
    a = And(QStringLiteral("P1A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Slots[0].lbl->text(), QStringLiteral("(4.17) Lamp keuken"));
    EXPECT_TRUE(a->Slots[6].lbl->text().startsWith(QStringLiteral("(4.17) Lamp keuken -> ")));
    EXPECT_FALSE(a->Slots[10].row->isVisibleTo(a));
    EXPECT_FALSE(a->btnAddTrue->isVisibleTo(a));
    EXPECT_TRUE(a->btnAddFalse->isVisibleTo(a));
    EXPECT_TRUE(a->panOld->isVisibleTo(a));
    EXPECT_TRUE(a->imgFunctOld->isVisibleTo(a));
    EXPECT_FALSE(a->spAOPriority->isEnabled());
    EXPECT_EQ(a->lblTrue->text(), QStringLiteral("Acties verstuurd bij WAAR (1)"));
}

// A filled line's change and delete symbols show whole (a text button's
// padding left their 28-pixel buttons 6 pixels for a 10-pixel symbol).
TEST_F(LogicEditor, ALinesSymbolsShowWhole)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->Slots[0].btnChange->isVisibleTo(a));
    for (QPushButton *b : {a->Slots[0].btnChange, a->Slots[0].btnDelete})
        EXPECT_EQ(trv::test::CaptionCut(b), QString());
}

// Members replaced (a training project built, hosts deleted): the editor
// shown again lists no function and shows nothing of the one shown before.
// The drawing's lines and pin numbers stand on the window's background:
// they take the style's text colour, dark on a light style and light on a
// dark one, also when the style changes while the editor is open.
TEST_F(LogicEditor, TheDrawingsLinesFollowTheStylesTextColour)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    for (const QColor text : {QColor(0x1b, 0x24, 0x30), QColor(0xe4, 0xea, 0xf4)}) {
        QPalette p = a->palette();
        p.setColor(QPalette::WindowText, text);
        a->setPalette(p);
        // The first input's line, left of the gate's body.
        const QImage drawing = a->imgFunct->icon().pixmap(QSize(180, 200)).toImage();
        const QColor line = drawing.pixelColor(30, 33);
        EXPECT_LE(std::abs(line.red() - text.red()) + std::abs(line.green() - text.green()) + std::abs(line.blue() - text.blue()), 30)
            << line.name().toStdString() << " for " << text.name().toStdString();
    }
}

TEST_F(LogicEditor, NothingOfAGoneFunctionStaysInSight)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->lblHost->text(), QStringLiteral("Host: 2.5"));
    trv::DataSet &m = *DataModuleKVS->cdsMembers;
    m.setFiltered(false);
    for (const char *id : {"AND1", "AND0", "OFF", "P1A"}) {
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QString::fromLatin1(id)})) << id;
        m.remove();
    }
    main->Navigation->RefreshAfterAddDelChange();
    EXPECT_EQ(a->lvSelect->count(), 0);
    EXPECT_TRUE(a->lblHost->text().isEmpty()) << a->lblHost->text().toStdString();
    EXPECT_TRUE(a->edFunctionName->text().isEmpty());
    for (const auto &slot : a->Slots)
        EXPECT_TRUE(slot.lbl->text().isEmpty()) << slot.lbl->objectName().toStdString() << ": "
                                                << slot.lbl->text().toStdString();
    EXPECT_FALSE(a->rectArea->isEnabled());
}

// A search result opens the editor on the host of the found line with that
// line highlighted and the cursor on it.
TEST_F(LogicEditor, SearchReturnShowsTheFoundLine)
{
    const struct {
        const char *key, *host;
        int line, retLine, slot;
    } cases[] = {
        {"AndLogic", "AND1", 15, 2, 2}, {"AndLogic", "AND1", 30, 11, 11}, {"AndLogic", "P1A", 13, 6, 7},
        {"AndLogic", "P1A", 14, 7, 11}, {"OrLogic", "ORH", 20, 1, 1},     {"OrLogic", "ORH", 38, 11, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << " line " << c.line);
        SelectMember(QString::fromLatin1(c.host));
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.line;
        Open(QString::fromLatin1(c.key));
        frameSearchReturn.RFSearch = false;
        TframeLogicFunction *f = Editor<TframeLogicFunction>(QString::fromLatin1(c.key) == QLatin1String("AndLogic")
                                                                 ? QStringLiteral("TframeAndLogic")
                                                                 : QStringLiteral("TframeOrLogic"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->SelectedMember, QString::fromLatin1(c.host));
        EXPECT_EQ(f->RetLine, c.retLine);
        EXPECT_EQ(PickerDriver::CursorLine(), c.line);
        for (int n = 1; n <= 14; ++n)
            EXPECT_EQ(f->Slots[size_t(n - 1)].lbl->styleSheet().contains(QStringLiteral("underline")), n == c.slot) << n;
    }
}

// Every change button opens the picker on its own line, in the mode the
// line's role asks for.
TEST_F(LogicEditor, ChangeButtonsOpenThePickerOnTheirOwnLine)
{
    const struct {
        const char *host;
        int slot, line;
        QStringList functions; // the picker's function buttons after a dimmer is chosen; empty: written at once
    } cases[] = {
        {"AND1", 1, 14, {"btnReset", "btnSet"}},
        {"AND1", 10, 29, {}},
        {"AND1", 12, 31, {}},
        {"AND1", 13, 32, {}},
        {"AND1", 14, 33, {}},
        {"P1A", 7, 13, {}},
        {"P1A", 11, 14, {}},
    };
    PickerDriver pick;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << " slot " << c.slot);
        TframeAndLogic *a = And(QString::fromLatin1(c.host));
        ASSERT_NE(a, nullptr);
        a->EditARow(c.slot);
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_EQ(PickerDriver::CursorLine(), c.line);
        EXPECT_TRUE(a->DoRefill);
        EXPECT_EQ(pick->SelectSetReset, c.slot == 1);
        EXPECT_EQ(pick->RolInAutomation, c.slot != 1);
        pick.Close();
        a->DoRefill = false;
    }
}

// A condition filled through the picker: the line gets Set, the editor is
// shown again and programs the line, the parameters and the priority word.
TEST_F(LogicEditor, ConditionThroughThePickerIsProgrammed)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    PickerDriver pick;
    a->Slots[2].btnAdd->click(); // condition 3
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectSetReset);
    Quiet();
    ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(a->DoRefill);
    const TPickedLine l = PickerDriver::Line(QStringLiteral("SWC"), QStringLiteral("AND1"), 16);
    EXPECT_EQ(l.actionId, QStringLiteral("D1"));
    EXPECT_EQ(l.function, 48);
    EXPECT_EQ(l.onOff, -1);
    EXPECT_EQ(Words(), programStep(2, 5, 17, 4 + 48, 16) + programStep(2, 5, 0, 1, 0) + programStep(2, 5, 1, 1, 6));
    EXPECT_TRUE(a->Slots[2].lbl->text().startsWith(QStringLiteral("(4.17) Lamp keuken")));
}

TEST_F(LogicEditor, ProgrammingAWholeFunction)
{
    // SWC: every line of the block, the parameters with their closing
    // word, the priority word on line 6.
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    Quiet();
    a->btnProgram->click();
    TWords want;
    const int d1 = 4 + 48, in16 = 5 + 16, d1r = 4 + 16;
    const std::map<int, std::pair<int, int>> filled{{14, {17, d1}}, {15, {1, in16}}, {26, {17, d1}}, {27, {17, d1}},
                                                    {28, {17, d1}}, {29, {17, d1}}, {30, {17, d1r}}};
    for (int line : {14, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30, 31, 32, 33}) {
        const auto it = filled.find(line);
        const TWords w = it == filled.end() ? programStep(2, 5, 0, 0, line)
                                             : programStep(2, 5, it->second.first, it->second.second, line);
        want.insert(want.end(), w.begin(), w.end());
    }
    want = want + programStep(2, 5, 0, 1, 0) + programStep(2, 5, 1, 1, 6);
    EXPECT_EQ(Words(), want);

    // P_1: the conditions become 128, no priority word, a restart with its
    // message.
    a = And(QStringLiteral("P1A"));
    ASSERT_NE(a, nullptr);
    Quiet();
    prompts->shown.clear();
    a->btnProgram->click();
    want = programStep(3, 1, 17, 4 + 128, 8) + programStep(3, 1, 0, 0, 9) + programStep(3, 1, 0, 0, 10)
           + programStep(3, 1, 0, 0, 11) + programStep(3, 1, 0, 0, 12) + programStep(3, 1, 17, 4 + 32, 13)
           + programStep(3, 1, 0, 0, 14) + programStep(3, 1, 0, 1, 0) + TWords{{16, 224}, {1, 208 + 3}};
    EXPECT_EQ(Words(), want);
    EXPECT_EQ(PickerDriver::Line(QStringLiteral("OLDLOGIC"), QStringLiteral("P1A"), 8).function, 128);
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"FUNCTION\" FROM OLDLOGIC WHERE MEMBERID = 'P1A' AND ACTIONNR = 8")).toInt(), 128);
    EXPECT_EQ(prompts->shown, QStringList{"Wacht 30 seconden tot de module terug opstart met 'System 3.1'"});
}

// A legacy host's conditions become 128 together before anything is
// programmed: the database refusing one of them (the second) leaves both as
// they were and sends nothing; taken, both are 128 in one commit and the
// function is programmed.
TEST_F(LogicEditor, TheConditionsOfALegacyHostAreStoredTogetherBeforeProgramming)
{
    Db().exec(QStringLiteral("UPDATE OLDLOGIC SET ACTIONID = 'D1', \"FUNCTION\" = 16, ON_OFF = -1 "
                             "WHERE MEMBERID = 'P1A' AND ACTIONNR = 9"));
    NoteWrites(QStringLiteral("OLDLOGIC"));
    const auto function = [&](int nr) {
        return Stored(QStringLiteral("SELECT \"FUNCTION\" FROM OLDLOGIC WHERE MEMBERID = 'P1A' AND ACTIONNR = %1").arg(nr)).toInt();
    };
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        TframeAndLogic *a = And(QStringLiteral("P1A"));
        ASSERT_NE(a, nullptr);
        Quiet();
        const int transactions = Storing(refuse, [&] { a->btnProgram->click(); }, 2);
        EXPECT_EQ(function(8), refuse ? 48 : 128);
        EXPECT_EQ(function(9), refuse ? 16 : 128);
        EXPECT_EQ(transactions, refuse ? 0 : 1);
        EXPECT_EQ(Words().empty(), refuse);
        if (refuse)
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(a); }, [&] { a = And(QStringLiteral("P1A")); });
    }
}

TEST_F(LogicEditor, DeletingAFunctionClearsItInTheModuleAndTheProject)
{
    const struct {
        const char *host;
        int group, address;
        std::vector<int> lines;
        bool restart;
    } cases[] = {
        {"AND1", 2, 5, {14, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30, 31, 32, 33}, false},
        {"P1A", 3, 1, {8, 9, 10, 11, 12, 13, 14}, true},
    };
    // After a delete the list's first function is shown and asked: the
    // nameless one at 2.6.
    const TWords askNext{{2, 224}, {6, 210}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        TframeAndLogic *a = And(QString::fromLatin1(c.host));
        ASSERT_NE(a, nullptr);
        const QString item = a->lvSelect->currentItem()->text();
        // No: nothing changes.
        prompts->buttonAnswers = {trv::PromptButton::No};
        prompts->shown.clear();
        Quiet();
        a->btnDeleteFunction->click();
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->shown[0], QStringLiteral("Ben je zeker dat je de And(En)-functie: \r\"%1\"\rwil wissen.\r"
                                                     "Alle gegevens worden gewist in de software en in de module!")
                                         .arg(item));
        EXPECT_TRUE(Words().empty());
        EXPECT_TRUE(Items(a->lvSelect).contains(item));

        prompts->buttonAnswers = {trv::PromptButton::Yes};
        a->btnDeleteFunction->click();
        TWords want;
        for (int line : c.lines) {
            const TWords w = programStep(c.group, c.address, 0, 0, line);
            want.insert(want.end(), w.begin(), w.end());
        }
        want = want + programStep(c.group, c.address, 0, 0, 0);
        if (c.restart) // the deleted function's host, not the one shown next
            want = want + TWords{{16, 224}, {std::uint8_t(c.address), std::uint8_t(208 + c.group)}};
        want = want + askNext;
        EXPECT_EQ(Words(), want);
        EXPECT_FALSE(Items(a->lvSelect).contains(item));
        const QString id = QString::fromLatin1(c.host);
        EXPECT_EQ(Stored(QStringLiteral("SELECT PARAM9 FROM MEMBERS WHERE MEMBERID = '%1'").arg(id)).toInt(), 0);
        EXPECT_EQ(Stored(QStringLiteral("SELECT COALESCE(ANDTEXT, '') FROM MEMBERS WHERE MEMBERID = '%1'").arg(id)).toString(), QString());
        const QString table = c.restart ? QStringLiteral("OLDLOGIC") : QStringLiteral("SWC");
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = '%2' AND ACTIONID IS NOT NULL AND ACTIONID <> ''")
                             .arg(table, id))
                      .toInt(),
                  0);
        // The host stays.
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = '%1'").arg(id)).toInt(), 1);
    }
}

// Deleting a function whose lines the database does not all take clears
// nothing: not its lines, its name or its flag in the project, and nothing
// in the module; the function stays in the list.
TEST_F(LogicEditor, ADeleteTheDatabaseRefusesClearsNothing)
{
    NoteWrites(QStringLiteral("SWC"));
    NoteWrites(QStringLiteral("MEMBERS"));
    const auto project = [&] {
        return Stored(QStringLiteral("SELECT (SELECT LIST(ACTIONNR || ':' || COALESCE(ACTIONID, ''), ',') FROM SWC "
                                     "WHERE MEMBERID = 'AND1') || ' ' || COALESCE(ANDTEXT, '') || ' ' || PARAM9 "
                                     "FROM MEMBERS WHERE MEMBERID = 'AND1'"))
            .toString();
    };
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    const QString item = a->lvSelect->currentItem()->text();
    const QString before = project();
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    Quiet();
    const int transactions = Storing(true, [&] { a->btnDeleteFunction->click(); }, 2);
    EXPECT_EQ(transactions, 0);
    EXPECT_EQ(project(), before);
    EXPECT_TRUE(Words().empty());
    EXPECT_TRUE(Items(a->lvSelect).contains(item));
    ExpectShownAsReopened([&] { return static_cast<QWidget *>(a); }, [&] { a = And(QStringLiteral("AND1")); });
}

// The box offers the priorities a host keeps, 1 to 20, shows the stored
// one, and only its own change stores and sends another.
TEST_F(LogicEditor, PriorityIsTheStoredOneAndALineEditKeepsIt)
{
    StoreMember("AND0", {{"MODINFO2", 18}, {"MODINFO3", 20}});
    TframeAndLogic *a = And(QStringLiteral("AND0"));
    ASSERT_NE(a, nullptr);
    QStringList offered;
    for (int i = 0; i < a->spAOPriority->count(); ++i)
        offered << a->spAOPriority->itemText(i);
    QStringList kept;
    for (int p = 1; p <= 20; ++p)
        kept << QString::number(p);
    EXPECT_EQ(offered, kept);
    EXPECT_EQ(a->spAOPriority->currentText(), QStringLiteral("18"));

    // A line edit programs the line and sends the priorities as stored.
    Quiet();
    a->Slots[0].btnAdd->click();
    PickerDriver pick;
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_EQ(Words(), programStep(2, 6, 17, 4 + 48, 14) + programStep(2, 6, 0, 1, 0) + programStep(2, 6, 18, 20, 6));
    EXPECT_EQ(MemberField("AND0", "MODINFO2").toInt(), 18);
    EXPECT_EQ(MemberField("AND0", "MODINFO3").toInt(), 20);
    EXPECT_EQ(a->spAOPriority->currentText(), QStringLiteral("18"));

    // The user's own choice is stored and sent.
    a->spAOPriority->setCurrentIndex(a->spAOPriority->findText(QStringLiteral("20")));
    EXPECT_EQ(MemberField("AND0", "MODINFO2").toInt(), 20);
    EXPECT_EQ(Words(), programStep(2, 6, 20, 20, 6));

    // A priority outside what a host keeps shows as 1, stored 1.
    StoreMember("AND1", {{"MODINFO2", 0}});
    a = And(QStringLiteral("AND1"));
    EXPECT_EQ(a->spAOPriority->currentText(), QStringLiteral("1"));
    EXPECT_EQ(MemberField("AND1", "MODINFO2").toInt(), 1);

    // The OR editor's priority is the high byte of the same word.
    TframeOrLogic *o = Or(QStringLiteral("ORH"));
    ASSERT_NE(o, nullptr);
    Quiet();
    o->spAOPriority->setCurrentIndex(6);
    EXPECT_EQ(Words(), programStep(2, 8, 1, 7, 6));
    EXPECT_EQ(MemberField("ORH", "MODINFO3").toInt(), 7);
}

// Hosts with every line a new relay member has, as a read-back of its
// module reads them.
namespace {
class LogicReadBack : public LogicFixture {
protected:
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = LogicFixture::Lines();
        for (const char *h : {"AND0", "ORH"})
            for (int nr = 2; nr <= 127; ++nr)
                if (nr < 14 || nr > 41)
                    l.push_back({"SWC", h, nr});
        return l;
    }
};
} // namespace

// "Dimmer in %" through the picker writes two lines, the data word and the
// command after it; both are programmed, the data word first, and a
// read-back of the host keeps both.
TEST_F(LogicReadBack, ADataWordPairIsProgrammedWholeAndReadBackWhole)
{
    struct Case {
        const char *what;
        bool isAnd;
        const char *host;
        int group, address, firstAction, paramsMsb;
    } cases[] = {
        {"AND", true, "AND0", 2, 6, 26, 1},
        {"OR", false, "ORH", 2, 8, 34, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bus.addModule(readableModule(c.group, c.address, QStringLiteral("SWC_4")));
        TframeLogicFunction *f = c.isAnd ? static_cast<TframeLogicFunction *>(And(QString::fromLatin1(c.host)))
                                         : static_cast<TframeLogicFunction *>(Or(QString::fromLatin1(c.host)));
        ASSERT_NE(f, nullptr);
        Quiet();
        f->btnAddTrue->click();
        PickerDriver pick;
        ASSERT_TRUE(pick.IsOpen());
        ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnDimPct")));
        ASSERT_TRUE(pick.DimPercent(12));
        EXPECT_FALSE(pick.IsOpen());
        const int data = c.firstAction, command = c.firstAction + 1;
        EXPECT_EQ(Words(), programStep(c.group, c.address, 12, 224, data) + programStep(c.group, c.address, 17, 4 + 96, command)
                               + programStep(c.group, c.address, 0, c.paramsMsb, 0) + programStep(c.group, c.address, 1, 1, 6));
        EXPECT_TRUE(f->Slots[6].lbl->text().contains(QStringLiteral("DimProcent"))) << f->Slots[6].lbl->text().toStdString();
        EXPECT_TRUE(f->Slots[7].lbl->text().contains(QStringLiteral("Lamp keuken"))) << f->Slots[7].lbl->text().toStdString();

        ASSERT_TRUE(readBack(QString::fromLatin1(c.host)));
        const auto rows = Db().select(QStringLiteral("SELECT ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, DATAAD FROM SWC"
                                                     " WHERE MEMBERID = ? AND ACTIONNR IN (?, ?) ORDER BY ACTIONNR"),
                                      {QString::fromLatin1(c.host), data, command});
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("DATAW"));
        EXPECT_EQ(rows[0].value(2).toInt(), 224);
        EXPECT_EQ(rows[0].value(3).toInt(), -1);
        EXPECT_EQ(rows[0].value(4).toInt(), 12);
        EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("D1"));
        EXPECT_EQ(rows[1].value(2).toInt(), 96);
        EXPECT_EQ(rows[1].value(3).toInt(), -1);
    }
}

TEST_F(LogicEditor, RenamingChecksTheTextAndEnterSavesOnlyWhatTheIconWould)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    a->btnRename->click();
    EXPECT_TRUE(a->edFunctionName->isVisibleTo(a));
    const struct {
        const char *text;
        bool saveEnabled;
        const char *warning; // "" none
        bool saved;
    } cases[] = {
        {"Keuken$%", false, "Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +", false},
        {"Keuken en living samen", true, "De tekstlengte zou niet langer dan 20 karakters moeten zijn", true},
        {"Keuken (licht)", true, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        a->btnRename->click();
        a->edFunctionName->clear();
        a->btnSaveName->setEnabled(true);
        QTest::keyClicks(a->edFunctionName, QString::fromUtf8(c.text));
        EXPECT_EQ(a->btnSaveName->isEnabled(), c.saveEnabled);
        EXPECT_EQ(a->lblNameWarning->isVisibleTo(a) ? a->lblNameWarning->text() : QString(), QString::fromUtf8(c.warning));
        QTest::keyClick(a->edFunctionName, Qt::Key_Return);
        const QString stored = Stored(QStringLiteral("SELECT ANDTEXT FROM MEMBERS WHERE MEMBERID = 'AND1'")).toString();
        EXPECT_EQ(stored == QString::fromUtf8(c.text), c.saved);
        EXPECT_EQ(a->edFunctionName->isVisibleTo(a), !c.saved);
    }
    EXPECT_TRUE(Items(a->lvSelect).contains(QStringLiteral("Keuken (licht)")));
}

TEST_F(LogicEditor, MissingLinesAreCreatedOnRequest)
{
    // A host whose block rows are gone.
    Db().exec(QStringLiteral("DELETE FROM SWC WHERE MEMBERID = 'AND0'"));
    TframeAndLogic *a = And(QStringLiteral("AND0"));
    ASSERT_NE(a, nullptr);
    prompts->shown.clear();
    a->EditARow(1);
    EXPECT_EQ(prompts->shown, QStringList{"DataSet is niet compleet. Je kan op dit moment niet invoegen."});
    EXPECT_FALSE(a->DoRefill);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    a->CreateDataSets();
    EXPECT_EQ(DataModuleKVS->SelDataSet->recordCount(), 14);
    EXPECT_TRUE(a->Slots[0].btnAdd->isVisibleTo(a));
}

// Closing the picker without a choice leaves the line as it was, in the
// project and in the module, while the picker is open and after: no word
// goes out, an empty line stays off, a
// filled line keeps its target and its switch, and a switched-off function
// stays off.
TEST_F(LogicEditor, CancelledPickChangesNothing)
{
    enum TOpen { Add, Change, AddTrue, AddFalse };
    const struct {
        const char *name, *editor, *host, *table;
        TOpen open;
        int slot, line;
        bool switchOff; // switch the filled line off first
    } cases[] = {
        {"AND empty condition", "And", "AND1", "SWC", Add, 3, 16, false},
        {"AND filled condition", "And", "AND1", "SWC", Change, 1, 14, false},
        {"AND filled line switched off", "And", "AND1", "SWC", Change, 2, 15, true},
        {"AND empty FALSE action", "And", "AND1", "SWC", AddFalse, 0, 31, false},
        {"AND function switched off", "And", "OFF", "SWC", Add, 2, 15, false},
        {"AND legacy host", "And", "P1A", "OLDLOGIC", AddFalse, 0, 14, false},
        {"OR empty TRUE action", "Or", "ORH", "SWC", AddTrue, 0, 34, false},
        {"OR filled condition", "Or", "ORH", "SWC", Change, 1, 20, false},
    };
    PickerDriver pick;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool isAnd = !std::strcmp(c.editor, "And");
        const QString host = QString::fromLatin1(c.host);
        TframeLogicFunction *f = isAnd ? static_cast<TframeLogicFunction *>(And(host)) : Or(host);
        ASSERT_NE(f, nullptr);
        if (c.switchOff)
            f->Slots[size_t(c.slot - 1)].cb->setChecked(false);
        const QString row = QStringLiteral("SELECT COALESCE(ACTIONID, '') || '/' || \"FUNCTION\" || '/' || ON_OFF FROM %1 "
                                           "WHERE MEMBERID = '%2' AND ACTIONNR = %3")
                                .arg(QString::fromLatin1(c.table), host)
                                .arg(c.line);
        const QString active =
            QStringLiteral("SELECT %1 FROM MEMBERS WHERE MEMBERID = '%2'").arg(isAnd ? "PARAM9" : "PARAM10", host);
        const std::string rowBefore = Stored(row).toString().toStdString();
        const int activeBefore = Stored(active).toInt();
        const QString labelBefore = c.slot ? f->Slots[size_t(c.slot - 1)].lbl->text() : QString();
        ASSERT_FALSE(rowBefore.empty());
        if (c.switchOff) {
            EXPECT_EQ(rowBefore.substr(rowBefore.size() - 2), "/0");
        }
        Quiet();
        switch (c.open) {
        case Add: f->Slots[size_t(c.slot - 1)].btnAdd->click(); break;
        case Change: f->Slots[size_t(c.slot - 1)].btnChange->click(); break;
        case AddTrue: f->btnAddTrue->click(); break;
        case AddFalse: f->btnAddFalse->click(); break;
        }
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(PickerDriver::CursorLine(), c.line);
        // Nothing is stored while the picker is open either.
        EXPECT_EQ(Stored(row).toString().toStdString(), rowBefore);
        pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_FALSE(f->DoRefill);
        EXPECT_TRUE(Words().empty());
        EXPECT_EQ(Stored(row).toString().toStdString(), rowBefore);
        EXPECT_EQ(Stored(active).toInt(), activeBefore);
        EXPECT_EQ(f->cbActive->isChecked(), activeBefore != 0);
        if (c.slot) {
            EXPECT_EQ(f->Slots[size_t(c.slot - 1)].lbl->text(), labelBefore);
        }
    }
}
