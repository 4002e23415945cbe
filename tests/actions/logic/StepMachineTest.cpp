// The step-machine editor on a project: its list and grid on both kinds of
// host, wait steps and the words they program, the live questions and their
// answers, moves, the picker's lines and series programmed when it closes
// (the block's last line included), the creation wizard, deleting, an empty
// block and a host gone from under the list.
#include "LogicFixture.h"

#include "actions/frStLogic.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/ReadBack.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSqlRecord>
#include <QTableWidget>
#include <algorithm>

using namespace trv::test;

namespace {

using TWords = std::vector<TWord>;
TWords Head(const TWords &w, size_t n)
{
    return n > w.size() ? w : TWords(w.begin(), w.begin() + std::ptrdiff_t(n));
}

// A relay whose step machine is free, as members are made.
const char *const kFree = "PARAM9 = 0, PARAM10 = 0, PARAM11 = 0, PARAM12 = 0, CYCLUSTEXT = ''";

// Whether the words hold part as a run.
bool Holds(const TWords &w, const TWords &part)
{
    return std::search(w.begin(), w.end(), part.begin(), part.end()) != w.end();
}

class StepMachine : public LogicFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"S1", 2, 5, 1, "SWC_4", "Relais keuken", "PARAM11 = -1"},
            {"S2", 2, 6, 1, "SWC_4", "Relais berging", kFree},
            {"S3", 2, 7, 1, "SWC_3", "Relais garage", "PARAM11 = -1"},
            {"S4", 2, 8, 1, "SWC_3", "Relais tuin", "PARAM11 = 0, CYCLUSTEXT = 'Uit'"},
            {"SE", 2, 9, 1, "SWC_4", "Relais zolder", "PARAM11 = -1, CYCLUSTEXT = 'Leeg'"},
            {"R1", 2, 10, 1, "SWC_4", "Relais hal", kFree},
            {"R2", 2, 11, 1, "SWC_4", "Relais living", kFree},
            {"RP1", 2, 12, 20, "SWC_4", "Screen op", "SCREENID = 'RP2', PARAM4 = -1, PARAM11 = 0, CYCLUSTEXT = ''"},
            {"RP2", 2, 13, 20, "SWC_4", "Screen neer", "SCREENID = 'RP1', PARAM4 = -1, PARAM11 = 0, CYCLUSTEXT = ''"},
            {"V1", 3, 1, 228, "P_1.13", "Vintrelais hal", "PARAM9 = 0, PARAM10 = 0, PARAM12 = -1, CYCLUSTEXT = 'Nacht'"},
            {"V2", 3, 2, 228, "P_1.13", "Vintrelais zolder", "PARAM9 = 0, PARAM10 = 0, PARAM12 = 0"},
            {"D1", 4, 17, 2, "GLW1K_13", "Lamp keuken"},
            {"VM", 10, 1, 4, "VirtM", "Trap"},
            {"VM2", 10, 2, 4, "VirtM", "Vrij"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *h : {"S1", "S2", "S3", "S4"})
            for (int nr = 42; nr <= 122; ++nr)
                l.push_back({"SWC", h, nr});
        for (const char *h : {"V1", "V2"})
            for (int nr = 65; nr <= 96; ++nr)
                l.push_back({"OLDLOGIC", h, nr});
        auto set = [&l](const char *table, const char *host, int nr, const char *id, int fct, int on) {
            trv::test::setLineRow(l, {table, host, nr, id, fct, on});
        };
        set("SWC", "S1", 42, "VM", 48, -1);
        set("SWC", "S1", 43, "D1", 48, -1);
        set("SWC", "S1", 44, "PAUZE160", 0, -1);
        set("SWC", "S1", 45, "R1", 16, 0);
        set("SWC", "S3", 42, "GONE", 48, -1); // a start member deleted since
        set("OLDLOGIC", "V1", 65, "GONE", 48, -1);
        return l;
    }
    void SetUp() override
    {
        LogicFixture::SetUp();
        TOpenDataSets::Open(QStringLiteral("OldLogic"));
    }

    TframeStLogic *St(const QString &host = QString())
    {
        Open(QStringLiteral("StLogic"));
        TframeStLogic *f = Editor<TframeStLogic>(QStringLiteral("TframeStLogic"));
        if (!f || host.isEmpty())
            return f;
        for (int i = 0; i < f->lvSelect->count(); ++i)
            if (f->lvSelect->item(i)->data(Qt::UserRole).toString() == host) {
                if (f->lvSelect->currentRow() != i)
                    f->lvSelect->setCurrentRow(i);
                return f->SelectedMember == host ? f : nullptr;
            }
        return nullptr;
    }
    static QString Cell(TframeStLogic *f, int row, int col)
    {
        QTableWidgetItem *i = f->grdLoop->item(row, col);
        return i ? i->text() : QString();
    }
    int Param(const char *member, const char *field) { return MemberField(member, field).toInt(); }
    PickerDriver pick;
};

} // namespace

TEST_F(StepMachine, ListNamesEachMachineByItsStartMember)
{
    TframeStLogic *f = St();
    ASSERT_NE(f, nullptr);
    // By its start member; a deleted start member gives the host's name or
    // NoName; a switched-off machine that kept its name stays; a
    // Vintrelais machine always carries its suffix.
    EXPECT_EQ(Items(f->lvSelect), (QStringList{"Trap", "StappenAutomaat - NoName!!!", "Uit", "Leeg", "Nacht (Ortelmax module!)"}));
    EXPECT_EQ(f->lblOrigin->text(), QStringLiteral("StappenAutomaten"));
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
}

TEST_F(StepMachine, GridShowsOneRowPerStepOnBothHosts)
{
    const struct {
        const char *host;
        int rows, first, last;
        bool swc;
    } cases[] = {{"S1", 81, 42, 122, true}, {"V1", 32, 65, 96, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        TframeStLogic *f = St(QString::fromLatin1(c.host));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->grdLoop->rowCount(), c.rows);
        EXPECT_EQ(f->StBeginActionNr, c.first);
        EXPECT_EQ(f->StEndActionNr, c.last);
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(Cell(f, 0, col), QString()) << col; // the start line has its own panel
        EXPECT_EQ(Cell(f, 1, 6), QString::number(c.first + 1));
        EXPECT_EQ(Cell(f, c.rows - 1, 6), QString::number(c.last));
        EXPECT_EQ(Cell(f, 1, 0), QStringLiteral("1)"));
        EXPECT_EQ(f->btnStartLoop->isVisibleTo(f), c.swc);
        EXPECT_EQ(f->combCyclusType->isVisibleTo(f), !c.swc);
        EXPECT_EQ(f->lblHost->text(), c.swc ? QStringLiteral("Host: 2.5") : QStringLiteral("Host: 3.1"));
    }
    TframeStLogic *f = St(QStringLiteral("S1"));
    EXPECT_TRUE(f->lblDetail1->text().startsWith(QStringLiteral("(10.1) Trap")));
    EXPECT_EQ(Cell(f, 1, 3), QStringLiteral("Lamp keuken"));
    EXPECT_EQ(Cell(f, 2, 3), QStringLiteral("Internal Pauze: 60 sec"));
    EXPECT_EQ(Cell(f, 3, 5), QStringLiteral("0")); // switched off, kept
    EXPECT_TRUE(f->cbParameter11->isChecked());
}

// Wait steps in the host's format, programmed as (count, unit + FUNCTION).
TEST_F(StepMachine, WaitStepsAreStoredAndProgrammedInTheHostsFormat)
{
    const struct {
        const char *host, *table;
        int row, line, group, address;
        bool minutes;
        const char *id;
        int function, msb;
        const char *name;
    } cases[] = {
        {"S1", "SWC", 5, 47, 2, 5, false, "PAUZE15", 0, 1, "Internal Pauze: 5 sec"},
        {"S1", "SWC", 6, 48, 2, 5, true, "PAUZE25", 0, 2, "Internal Pauze: 5 min"},
        {"V1", "OLDLOGIC", 4, 69, 3, 1, true, "PAUZE95", 224, 0xE9, "Internal Pauze: 5 min"},
        {"V1", "OLDLOGIC", 5, 70, 3, 1, false, "PAUZE85", 224, 0xE8, "Internal Pauze: 5 sec"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TframeStLogic *f = St(QString::fromLatin1(c.host));
        ASSERT_NE(f, nullptr);
        f->SelectGridRow(c.row);
        Quiet();
        f->cbeWait->setCurrentText(QStringLiteral("5"));
        (c.minutes ? f->btnMin : f->btnSec)->click();
        const TStoredLine l = StoredLine(c.table, c.host, c.line);
        EXPECT_EQ(l.id, QLatin1String(c.id));
        EXPECT_EQ(l.function, c.function);
        EXPECT_EQ(l.onOff, -1);
        EXPECT_EQ(Head(Words(), 3), Step(c.group, c.address, 5, c.msb, c.line));
        EXPECT_EQ(Cell(f, c.row, 3), QLatin1String(c.name));
        EXPECT_EQ(f->LoopLine(), c.row + 1);
    }
}

// The wait box is editable; only a count the module can hold is stored.
TEST_F(StepMachine, WaitCountOutsideOneTo254IsRefused)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    for (const char *typed : {"0", "255", "abc", "", "-3"}) {
        SCOPED_TRACE(typed);
        f->SelectGridRow(5);
        Quiet();
        prompts->shown.clear();
        f->cbeWait->setCurrentText(QLatin1String(typed));
        f->btnSec->click();
        EXPECT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(StoredLine("SWC", "S1", 47).id, QString());
        EXPECT_TRUE(Words().empty());
    }
}

TEST_F(StepMachine, LiveAnswersShowTypePositionAndTimer)
{
    trv::fake::FakeBusModule &m = Module(2, 5);
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->btnTestFunctions->click();
    EXPECT_TRUE(f->panTest->isVisibleTo(f));
    // The type: 48 once, 64 continuous, anything else stopped.
    for (const auto &c : std::vector<std::pair<int, const char *>>{{48, "Eenmalig"}, {64, "Continu"}, {0, "Stop"}, {17, "Stop"}}) {
        SCOPED_TRACE(c.first);
        m.dsAnswers[6] = {{std::uint8_t(c.first), 0xBF}};
        Quiet();
        f->btnAskType->click();
        EXPECT_EQ(Words(), (TWords{{6, 0xE0}, {5, 0xD2}}));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(c.first), 0xBF));
        EXPECT_EQ(f->lblLoopType->text(), QLatin1String(c.second));
        EXPECT_EQ(f->lblLoopPos->text(), QStringLiteral("0"));
    }
    // The position selects its row.
    m.dsAnswers[7] = {{3, 0xBF}};
    Quiet();
    f->btnAskPos->click();
    ASSERT_TRUE(WaitDecoded(3, 0xBF));
    EXPECT_EQ(f->lblLoopPos->text(), QStringLiteral("3"));
    EXPECT_EQ(f->grdLoop->currentRow(), 3);

    // The timer: minutes, then seconds asked at once. The time left is the
    // module's, whatever the wait's count: a 5-minute wait answered (3, 20)
    // has 2:20 left.
    f->SelectGridRow(5);
    f->cbeWait->setCurrentText(QStringLiteral("5"));
    f->btnMin->click();
    const struct {
        int row, min, sec;
        const char *shown;
    } timers[] = {{2, 0, 20, "20 sec"}, {2, 3, 20, "2:20"}, {5, 3, 20, "2:20"}, {5, 1, 5, "0:5"}};
    for (const auto &t : timers) {
        SCOPED_TRACE(testing::Message() << "row " << t.row << ": " << t.shown);
        f->SelectGridRow(t.row); // 2: the wait of 60 seconds; 5: of 5 minutes
        EXPECT_TRUE(f->btnAskTimer->isEnabled());
        m.dsAnswers[9] = {{std::uint8_t(t.min), 0xBF}};
        m.dsAnswers[8] = {{std::uint8_t(t.sec), 0xBF}};
        Quiet();
        f->btnAskTimer->click();
        ASSERT_TRUE(WaitDecoded(std::uint8_t(t.sec), 0xBF));
        EXPECT_EQ(f->lblLoopTimer->text(), QLatin1String(t.shown));
    }
    f->SelectGridRow(1);
    EXPECT_FALSE(f->btnAskTimer->isEnabled()); // no wait step
}

// A flag that waited 2 s on the program's clock takes no late answer.
TEST_F(StepMachine, AnAnswerAfterTwoSecondsIsNotTaken)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    Quiet();
    f->btnAskType->click();
    EXPECT_TRUE(f->SWCAskLoopTyp);
    Advance(2001);
    EXPECT_FALSE(f->SWCAskLoopTyp);
    bus.inject(64, 0xBF);
    ASSERT_TRUE(WaitDecoded(64, 0xBF));
    EXPECT_EQ(f->lblLoopType->text(), QStringLiteral("..."));
}

TEST_F(StepMachine, StartButtonsSendTheStartMembersCommands)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    for (const auto &c : std::vector<std::pair<QPushButton *, int>>{{f->btnStartOnce, 48 + 10}, {f->btnStartLoop, 64 + 10}, {f->btnStop, 16 + 10}}) {
        Quiet();
        c.first->click();
        EXPECT_EQ(Words(), (TWords{{1, std::uint8_t(c.second)}}));
    }
}

TEST_F(StepMachine, MovesStayInsideTheBlock)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->SelectGridRow(1);
    EXPECT_FALSE(f->btnUp->isEnabled());
    f->SelectGridRow(80);
    EXPECT_FALSE(f->btnDown->isEnabled());
    EXPECT_TRUE(f->btnUp->isEnabled());
    f->MoveDown(); // called anyway: nothing moves
    EXPECT_EQ(StoredLine("SWC", "S1", 122).id, QString());

    // Up from step 2: step 1 is lost, the rest moves up, the last line is
    // emptied; each written line is programmed.
    f->SelectGridRow(2);
    Quiet();
    f->btnUp->click();
    EXPECT_EQ(StoredLine("SWC", "S1", 43).id, QStringLiteral("PAUZE160"));
    EXPECT_EQ(StoredLine("SWC", "S1", 44).id, QStringLiteral("R1"));
    EXPECT_EQ(StoredLine("SWC", "S1", 44).onOff, 0);
    EXPECT_EQ(StoredLine("SWC", "S1", 45).id, QString());
    EXPECT_EQ(Head(Words(), 9), Join({Step(2, 5, 60, 1, 43), Step(2, 5, 0, 0, 44), Step(2, 5, 0, 0, 45)}));
    EXPECT_EQ(f->LoopLine(), 1);

    // Down with a full last line, answered No: nothing changes.
    f->SelectGridRow(80);
    f->cbeWait->setCurrentText(QStringLiteral("9"));
    f->btnSec->click();
    ASSERT_EQ(StoredLine("SWC", "S1", 122).id, QStringLiteral("PAUZE19"));
    f->SelectGridRow(1);
    Quiet();
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    f->btnDown->click();
    EXPECT_EQ(StoredLine("SWC", "S1", 43).id, QStringLiteral("PAUZE160"));
    EXPECT_EQ(StoredLine("SWC", "S1", 122).id, QStringLiteral("PAUZE19"));
    EXPECT_TRUE(Words().empty());
    // Yes: step 1 goes down, its line is emptied.
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->btnDown->click();
    EXPECT_EQ(StoredLine("SWC", "S1", 43).id, QString());
    EXPECT_EQ(StoredLine("SWC", "S1", 44).id, QStringLiteral("PAUZE160"));
    EXPECT_EQ(StoredLine("SWC", "S1", 45).id, QStringLiteral("R1"));
    EXPECT_EQ(f->LoopLine(), 2);
}

TEST_F(StepMachine, EraseAndSwitchALine)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->SelectGridRow(3);
    Quiet();
    f->SwitchLine(3);
    EXPECT_EQ(StoredLine("SWC", "S1", 45).onOff, -1);
    EXPECT_EQ(Head(Words(), 3), Step(2, 5, 10, 18, 45));
    f->SelectGridRow(1);
    f->btnErase->click();
    EXPECT_EQ(StoredLine("SWC", "S1", 43).id, QString());
    EXPECT_EQ(Head(Words(), 3), Step(2, 5, 0, 0, 43));
    EXPECT_EQ(f->LoopLine(), 2);
}

// A line through the picker is programmed when the picker shows the editor
// again; a series that reaches the block's end programs its last line too.
TEST_F(StepMachine, PickerLinesAndSeriesAreProgrammedWhenItCloses)
{
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->SelectGridRow(5);
    Quiet();
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine("SWC", "S1", 47).id, QStringLiteral("R1"));
    EXPECT_TRUE(Holds(Words(), Step(2, 5, 10, 48 + 2, 47)));
    EXPECT_EQ(f->LoopLine(), 6);

    // A series of Set from step 79: lines 121 and 122.
    f->SelectGridRow(79);
    Quiet();
    f->btnSerieSet->click();
    ASSERT_TRUE(pick.IsOpen());
    pick->btnClearFilterName->click();
    ASSERT_TRUE(pick.Click(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Click(QStringLiteral("R2")));
    EXPECT_EQ(f->LoopLine(), 80); // not past the end
    Quiet();
    pick.Close();
    EXPECT_EQ(StoredLine("SWC", "S1", 121).id, QStringLiteral("R1"));
    EXPECT_EQ(StoredLine("SWC", "S1", 122).id, QStringLiteral("R2"));
    EXPECT_EQ(Head(Words(), 6), Join({Step(2, 5, 10, 48 + 2, 121), Step(2, 5, 11, 48 + 2, 122)}));
}

// "Dimmer in %" as a step: the data word and the command after it are both
// programmed, the next step is the one after the pair, and a read-back
// keeps both lines.
// A host with every line a new relay member has, as a read-back of its
// module reads them.
namespace {
class StepMachineReadBack : public StepMachine {
protected:
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = StepMachine::Lines();
        for (int nr = 2; nr <= 127; ++nr)
            if (nr < 42 || nr > 122)
                l.push_back({"SWC", "S1", nr});
        return l;
    }
};
} // namespace

TEST_F(StepMachineReadBack, ADataWordPairIsProgrammedWholeAndReadBackWhole)
{
    bus.addModule(readableModule(2, 5, QStringLiteral("SWC_4")));
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->SelectGridRow(5);
    Quiet();
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnDimPct")));
    ASSERT_TRUE(pick.DimPercent(12));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Words(), Join({Step(2, 5, 12, 224, 47), Step(2, 5, 17, 4 + 96, 48), Step(2, 5, 0, 4, 0)}));
    EXPECT_EQ(f->LoopLine(), 7);

    ASSERT_TRUE(readBack(QStringLiteral("S1")));
    const TStoredLine data = StoredLine("SWC", "S1", 47), command = StoredLine("SWC", "S1", 48);
    EXPECT_EQ(data.id, QStringLiteral("DATAW"));
    EXPECT_EQ(data.function, 224);
    EXPECT_EQ(command.id, QStringLiteral("D1"));
    EXPECT_EQ(command.function, 96);
    EXPECT_EQ(command.onOff, -1);
}

// Series of members and of shutters through the real picker on both kinds
// of host, programmed from the first line written to the last when the
// picker closes.
TEST_F(StepMachine, SeriesThroughThePickerOnBothHosts)
{
    struct TWant {
        int line;
        const char *id;
        int lsb, msb;
    };
    const struct {
        const char *name, *host, *table;
        int group, address;
        bool shutters;
        std::vector<const char *> clicks;
        std::vector<TWant> want;
    } cases[] = {
        {"members on Vintrelais", "V1", "OLDLOGIC", 3, 1, false, {"R1", "R2"},
         {{66, "R1", 10, 48 + 2}, {67, "R2", 11, 48 + 2}}},
        {"shutters on Vintrelais", "V1", "OLDLOGIC", 3, 1, true, {"RP1"},
         {{66, "RP2", 13, 16 + 2}, {67, "PAUZE81", 1, 0xE8}, {68, "RP1", 12, 48 + 2}}},
        {"shutters on SWC", "S2", "SWC", 2, 6, true, {"RP1"},
         {{43, "RP2", 13, 16 + 2}, {44, "PAUZE11", 1, 1}, {45, "RP1", 12, 48 + 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (QString::fromLatin1(c.host) == QLatin1String("S2")) {
            // A machine on the free host first, so that it is listed.
            Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM11 = -1 WHERE MEMBERID = 'S2'"));
            DataModuleKVS->cdsMembers->refresh();
        }
        TframeStLogic *f = St(QLatin1String(c.host));
        ASSERT_NE(f, nullptr);
        f->SelectGridRow(1);
        (c.shutters ? f->btnSerieRol : f->btnSerieSet)->click();
        ASSERT_TRUE(pick.IsOpen());
        pick->btnClearFilterName->click();
        for (const char *id : c.clicks)
            ASSERT_TRUE(pick.Click(QLatin1String(id))) << id;
        Quiet();
        pick.Close();
        std::vector<TWord> words;
        for (const TWant &w : c.want) {
            EXPECT_EQ(StoredLine(c.table, c.host, w.line).id, QLatin1String(w.id)) << w.line;
            const std::vector<TWord> step = Step(c.group, c.address, w.lsb, w.msb, w.line);
            words.insert(words.end(), step.begin(), step.end());
        }
        EXPECT_EQ(Head(Words(), words.size()), words);
    }
}

TEST_F(StepMachine, WizardMakesAStartMemberAndTheMachine)
{
    TframeStLogic *f = St();
    ASSERT_NE(f, nullptr);
    f->btnAddFunction->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiWizard);
    EXPECT_EQ(f->tcWizard->currentWidget(), f->tiCreate);
    // Free: SWC_4 first, other SWC hosts (also one that kept a name), then
    // Vintrelais hosts without logic.
    EXPECT_EQ(Items(f->lvNewFunct), (QStringList{"2.6 _ SWC_4", "2.10 _ SWC_4", "2.11 _ SWC_4", "2.12 _ SWC_4", "2.13 _ SWC_4",
                                                 "2.8 _ SWC_3", "3.2 _ P_1.13"}));
    EXPECT_EQ(f->lblFunctionsAvailable->text(), QStringLiteral("Nog 7 lege StappenAutomaten beschikbaar"));
    EXPECT_EQ(f->Choise, QStringLiteral("S2"));

    // A name a member cannot carry is refused.
    f->edNewFunct->setText(QStringLiteral("Trap'; --"));
    EXPECT_FALSE(f->btnCreate->isEnabled());
    f->CreateNewStartCommand();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE VERSION = 'VirtM'")).toInt(), 2);
    f->edNewFunct->setText(QStringLiteral("Avond"));
    EXPECT_TRUE(f->btnCreate->isEnabled());
    Quiet();
    f->btnCreate->click();

    const QString id = Db().scalar(QStringLiteral("SELECT MEMBERID FROM MEMBERS WHERE NAME = 'Avond'")).toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT \"GROUP\" FROM MEMBERS WHERE MEMBERID = ?"), {id}).toInt(), 10);
    EXPECT_EQ(Param("S2", "PARAM11"), -1);
    EXPECT_EQ(StoredLine("SWC", "S2", 42).id, id);
    EXPECT_EQ(StoredLine("SWC", "S2", 42).function, 48);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiStLogic);
    // The list names the new machine by the member made moments ago.
    EXPECT_EQ(f->lvSelect->currentItem()->text(), QStringLiteral("Avond"));
    EXPECT_EQ(f->SelectedMember, QStringLiteral("S2"));
    EXPECT_EQ(f->LoopLine(), 1);
    EXPECT_EQ(Head(Words(), 3), Step(2, 6, 3, 48 + 10, 42));

    // Way 2: software members that start no SWC machine.
    f->btnAddFunction->click();
    f->btnNext->click();
    EXPECT_EQ(f->tcWizard->currentWidget(), f->tiStartMember);
    EXPECT_EQ(Items(f->lvStartMembers), QStringList{"Vrij"});
}

TEST_F(StepMachine, NoFreeHostShowsTheMessage)
{
    TframeStLogic *f = St();
    ASSERT_NE(f, nullptr);
    // Make every host busy.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM11 = -1, PARAM12 = -1"));
    DataModuleKVS->cdsMembers->refresh();
    f->btnAddFunction->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiStLogic);
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("Er is geen lege StappenAutomaat beschikbaar"));
}

TEST_F(StepMachine, DeleteClearsTheBlockFlagAndName)
{
    TframeStLogic *f = St(QStringLiteral("V1"));
    ASSERT_NE(f, nullptr);
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    f->btnDeleteFunction->click();
    EXPECT_EQ(Param("V1", "PARAM12"), -1);
    Quiet();
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->btnDeleteFunction->click();
    EXPECT_TRUE(prompts->shown.back().startsWith(QStringLiteral("Ben je zeker dat je de StappenAutomaat: \r\"Nacht (Ortelmax module!)\"")));
    EXPECT_EQ(Param("V1", "PARAM12"), 0);
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 65).id, QString());
    EXPECT_FALSE(Items(f->lvSelect).contains(QStringLiteral("Nacht (Ortelmax module!)")));
    EXPECT_EQ(Head(Words(), 3), Step(3, 1, 0, 0, 65));
}

// A delete the database does not take whole clears nothing, in the project
// or in the module.
TEST_F(StepMachine, ADeleteTheDatabaseRefusesClearsNothing)
{
    NoteWrites(QStringLiteral("OLDLOGIC"));
    NoteWrites(QStringLiteral("MEMBERS"));
    TframeStLogic *f = St(QStringLiteral("V1"));
    ASSERT_NE(f, nullptr);
    const QString line = StoredLine("OLDLOGIC", "V1", 65).id;
    ASSERT_FALSE(line.isEmpty());
    Quiet();
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    EXPECT_EQ(Storing(true, [&] { f->btnDeleteFunction->click(); }, 2), 0);
    EXPECT_EQ(Param("V1", "PARAM12"), -1);
    EXPECT_EQ(StoredLine("OLDLOGIC", "V1", 65).id, line);
    EXPECT_TRUE(Items(f->lvSelect).contains(QStringLiteral("Nacht (Ortelmax module!)")));
    EXPECT_TRUE(Words().empty());
    ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] { f = St(QStringLiteral("V1")); });
}

TEST_F(StepMachine, EmptyBlockIsRefusedUntilItsLinesAreMade)
{
    TframeStLogic *f = St(QStringLiteral("SE"));
    ASSERT_NE(f, nullptr);
    f->imgAdd1->click();
    EXPECT_EQ(prompts->shown.back(), QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
    EXPECT_FALSE(pick.IsOpen());
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->CreateDataSets();
    EXPECT_TRUE(prompts->shown.back().startsWith(QStringLiteral("Voor deze module is geen correcte data teruggevonden.")));
    EXPECT_EQ(StoredLine("SWC", "SE", 122).id, QString());
    EXPECT_EQ(f->grdLoop->rowCount(), 81);
    f->imgAdd1->click();
    EXPECT_TRUE(pick.IsOpen());
    pick.Close();
}

TEST_F(StepMachine, SearchReturnSelectsTheFoundStep)
{
    SelectMember(QStringLiteral("V1"));
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 70;
    Open(QStringLiteral("StLogic"));
    frameSearchReturn.RFSearch = false;
    TframeStLogic *f = Editor<TframeStLogic>(QStringLiteral("TframeStLogic"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SelectedMember, QStringLiteral("V1"));
    EXPECT_EQ(f->LoopLine(), 5);
    EXPECT_EQ(PickerDriver::CursorLine(), 70);
}

// A host deleted behind the list's back: logged, nothing written.
TEST_F(StepMachine, HostGoneBetweenListAndActionWritesNothing)
{
    TframeStLogic *f = St();
    ASSERT_NE(f, nullptr);
    f->btnAddFunction->click();
    ASSERT_EQ(f->Choise, QStringLiteral("S2"));
    f->Choise = QStringLiteral("NOPE");
    LogCapture log;
    Quiet();
    f->edNewFunct->setText(QStringLiteral("Nacht"));
    f->btnCreate->click();
    EXPECT_TRUE(log.contains(QStringLiteral("host not found: NOPE")));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiStLogic);
    EXPECT_EQ(Param("S2", "PARAM11"), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Nacht'")).toInt(), 0);
    EXPECT_TRUE(Words().empty());
}

// Not a test: the screenshot of the editor. Run by hand under Xvfb:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -a -s "-screen 0 1280x800x24"
//       test_actions_logic --gtest_also_run_disabled_tests --gtest_filter=*StepMachine*Picture*
// (one command line)
TEST_F(StepMachine, DISABLED_SavePicture)
{
    const QString dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    QDir().mkpath(dir);
    main->resize(1280, 800);
    main->show();
    TframeStLogic *f = St(QStringLiteral("S1"));
    ASSERT_NE(f, nullptr);
    f->btnTestFunctions->click();
    f->SelectGridRow(2);
    ShownAndDrawn();
    main->grab().save(dir + QStringLiteral("/step-machine-editor.png"));
    f->btnAddFunction->click(); // the creation wizard's host page
    ShownAndDrawn();
    main->grab().save(dir + QStringLiteral("/step-machine-wizard.png"));
}
