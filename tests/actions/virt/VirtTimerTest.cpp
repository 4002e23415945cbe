// The software timer of input 8 (its tab, texts, value, unit, test word,
// creation and deletion) and the refusals of the virtual-control editor:
// no free block, an empty line set, a chosen host that went, a trigger with
// a flank it cannot show, a module that never answers.
#include "VirtFixture.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include <QElapsedTimer>

using namespace trv::test;

namespace {
class VirtTimer : public VirtFixture {};
using TWords = std::vector<TWord>;
// TMR at 5.4: PARAM1 and PARAM2 set.
constexpr int TmrParams = 3;
} // namespace

TEST_F(VirtTimer, TimerTabShowsAndProgramsTheTimer)
{
    TframeVirtSturing *f = OpenOn(QStringLiteral("TMR"), 8);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->OnTimer());
    EXPECT_EQ(f->tcControl->currentWidget(), f->tiTO8);
    EXPECT_EQ(f->lblTimer->text(), QStringLiteral("(2.5) Relais keuken"));
    EXPECT_TRUE(f->cbMinutes->isChecked());
    EXPECT_TRUE(f->cbTimerActive->isChecked());
    EXPECT_FALSE(f->cbTimerActive->isVisibleTo(f));
    EXPECT_EQ(f->tbTimer->value(), 200);
    EXPECT_EQ(f->lblTimerValue->text(), QStringLiteral("3:20 uur"));
    EXPECT_EQ(f->lblTimerLow->text(), QStringLiteral("1 min."));
    EXPECT_EQ(f->lblTimerHigh->text(), QStringLiteral("4:15 uur"));
    // The block is line 59 alone.
    EXPECT_EQ(DataModuleKVS->SelDataSet->recordCount(), 1);

    // Letting go of the slider stores the value and programs the timer:
    // row 59 with function 96 and flank 1, then the value on line 68.
    Quiet();
    f->tbTimer->setValue(60);
    EXPECT_EQ(f->lblTimerValue->text(), QStringLiteral("60 min."));
    emit f->tbTimer->sliderReleased();
    EXPECT_EQ(Written(), RowWords(5, 4, TmrParams, 5, 2 + 96, 59, 130) + programStep(5, 4, 60, 0, 68));
    EXPECT_EQ(Member("TMR", "MODINFO5").toInt(), 60);
    f->btnTimerPlus->click();
    EXPECT_EQ(Written(), RowWords(5, 4, TmrParams, 5, 2 + 96, 59, 130) + programStep(5, 4, 61, 0, 68));
    EXPECT_EQ(f->lblTimerValue->text(), QStringLiteral("1:01 uur"));

    // Seconds: the parameter goes to the module, the texts follow.
    f->cbMinutes->setChecked(false);
    EXPECT_EQ(Written(), programStep(5, 4, 1, 0, 0));
    EXPECT_EQ(Member("TMR", "PARAM2").toInt(), 0);
    EXPECT_EQ(f->lblTimerValue->text(), QStringLiteral("1:01 min."));
    EXPECT_EQ(f->lblTimerLow->text(), QStringLiteral("1 sec."));
    EXPECT_EQ(f->lblTimerHigh->text(), QStringLiteral("4:15 min."));

    // Both test buttons start the timer of the member.
    f->btnTestTimer->click();
    f->btnTest->click();
    EXPECT_EQ(Written(), (TWords{{5, 2 + 96}, {5, 2 + 96}}));
}

TEST_F(VirtTimer, CreatingAndDeletingASoftwareTimer)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    f->btnNewFunction->click();
    f->rbTimer->setChecked(true);
    ASSERT_GT(f->lvFreeSel->count(), 1);
    f->lvFreeSel->setCurrentRow(1); // P24F input 8
    ASSERT_EQ(f->lvFreeSel->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("P24F"));
    Quiet();
    f->btnNext->click();
    PickerDriver pick;
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(Member("P24F", "PARAM1").toInt(), -1);
    EXPECT_EQ(f->tcControl->currentWidget(), f->tiTO8);
    EXPECT_EQ(PickerDriver::CursorLine(), 59);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    // A new timer has no value yet: the module gets the slider's 1.
    EXPECT_EQ(Written(), RowWords(5, 2, 1, 6, 2 + 96, 59, 130) + programStep(5, 2, 1, 0, 68));
    EXPECT_EQ(Stored("PQN", "P24F", 59, "\"FUNCTION\"").toInt(), 96);
    EXPECT_EQ(Stored("PQN", "P24F", 59, "FLANK").toInt(), 1);
    EXPECT_EQ(Member("P24F", "MODINFO5").toInt(), 1);
    EXPECT_EQ(f->lblTimerValue->text(), QStringLiteral("1 sec."));

    // Deleting the timer: the parameter and line 59 go, in the module too.
    f = OpenOn(QStringLiteral("TMR"), 8);
    ASSERT_NE(f, nullptr);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    Quiet();
    f->btnDeleteFunction->click();
    EXPECT_EQ(Written(), programStep(5, 4, 0, 0, 59) + programStep(5, 4, 0, 0, 60) + programStep(5, 4, 2, 0, 0));
    EXPECT_EQ(Member("TMR", "PARAM1").toInt(), 0);
    EXPECT_EQ(Stored("PQN", "TMR", 59, "ACTIONID").toString(), QString());
    EXPECT_EQ(Stored("PQN", "TMR", 59, "\"FUNCTION\"").toInt(), 0);
    for (int i = 0; i < f->lvSelect->count(); ++i)
        EXPECT_NE(f->lvSelect->item(i)->data(Qt::UserRole).toString(), QStringLiteral("TMR"));
}

TEST_F(VirtTimer, RefusedInput)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    auto chooseFree = [&](const char *host, int input) {
        f->btnNewFunction->click();
        for (int i = 0; i < f->lvFreeSel->count(); ++i)
            if (f->lvFreeSel->item(i)->data(Qt::UserRole).toString() == QLatin1String(host)
                && f->lvFreeSel->item(i)->data(Qt::UserRole + 1).toInt() == input) {
                f->lvFreeSel->setCurrentRow(i);
                return true;
            }
        return false;
    };
    PickerDriver pick;
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM PQN WHERE ACTIONID IS NOT NULL AND ACTIONID <> ''");
    const int used = Db().scalar(rows).toInt();

    // A host without lines: the trigger cannot be filled, only logged.
    {
        LogCapture log;
        ASSERT_TRUE(chooseFree("NOL", 7));
        Quiet();
        f->btnNext->click();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_FALSE(f->DoRefill);
        EXPECT_TRUE(log.contains(QStringLiteral("DataSet Incomplete. You cannot insert data.")));
        EXPECT_TRUE(Written().empty());
        // A controlled row says so.
        prompts->shown.clear();
        f->EditRow(2);
        EXPECT_EQ(prompts->shown, QStringList{"DataSet is niet compleet. Je kan op dit moment niet invoegen."});
        EXPECT_FALSE(pick.IsOpen());
    }
    // The chosen host went meanwhile: logged, nothing made.
    {
        f->NewFunctionAdded = false;
        LogCapture log;
        ASSERT_TRUE(chooseFree("P24F", 7));
        f->lvFreeSel->currentItem()->setData(Qt::UserRole, QStringLiteral("GONE"));
        f->btnNext->click();
        EXPECT_TRUE(log.contains(QStringLiteral("TframeVirtSturing.btnCreateNewVS: not found: GONE")));
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_FALSE(f->NewFunctionAdded);
        EXPECT_TRUE(Written().empty());
        f->btnCancel->click();
    }
    EXPECT_EQ(Db().scalar(rows).toInt(), used);

    // A trigger flank other than 9 or 10: the fault image, nothing changed.
    f = OpenOn(QStringLiteral("P23"), 5);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Rows[0].imgFlankError->isVisibleTo(f));
    EXPECT_EQ(f->Rows[0].imgFlankError->toolTip(), QStringLiteral("Er is een fout in deze flank gedetecteerd. Selecteer de correcte flank"));
    EXPECT_EQ(f->Rows[0].edFL->currentIndex(), -1);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Stored("PQN", "P23", 35, "FLANK").toInt(), 3);

    // Nobody answers on the bus: programming waits for nothing.
    f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    Quiet();
    QElapsedTimer t;
    t.start();
    f->btnProgram->click();
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(Written().size(), size_t(8 * 9));
}

// A project where every block that can be offered is in use.
class VirtNoFree : public VirtFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"R1", 2, 5, 1, "SWC_4", "Relais keuken"}, {"FULL", 5, 1, 3, "PQN_23", "Drukknop hal", "PINS = 6"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int nr = 3; nr <= 65; nr += 2)
            l.push_back({"PQN", "FULL", nr, nr == 51 || nr == 59 ? "R1" : nullptr, 0, nr == 51 || nr == 59 ? -1 : 0, "FLANK = 9"});
        return l;
    }
};

TEST_F(VirtNoFree, NoFreeBlockIsSaid)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lvSelect->count(), 2);
    prompts->shown.clear();
    f->btnNewFunction->click();
    EXPECT_EQ(prompts->shown, QStringList{"Er zijn geen mogelijkheden voor deze selectie"});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    // The software timer has no free block either.
    f->tcMain->setCurrentWidget(f->tiNew);
    prompts->shown.clear();
    f->rbTimer->setChecked(true);
    EXPECT_EQ(prompts->shown, QStringList{"Er zijn geen mogelijkheden voor deze selectie"});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
}

// Closing the picker without a choice leaves an empty row as it was: no
// half row (a target 0.0 that is followed, or timed) reaches the module.
TEST_F(VirtTimer, CancelledPickChangesNothing)
{
    PickerDriver pick;
    const struct {
        const char *name, *host;
        int input, line;
        bool timer;
    } cases[] = {{"new function", "P24F", 7, 51, false}, {"new timer", "P24F", 8, 59, true}, {"added row", "P23", 7, 55, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TframeVirtSturing *f = Virt();
        ASSERT_NE(f, nullptr);
        const QStringList listed = Items(f->lvSelect);
        if (!std::strcmp(c.name, "added row")) {
            f = OpenOn(QString::fromLatin1(c.host), c.input);
            ASSERT_NE(f, nullptr);
            f->imgAdd->click();
        } else {
            f->btnNewFunction->click();
            (c.timer ? f->rbTimer : f->rbStandard)->setChecked(true);
            int at = -1;
            for (int i = 0; i < f->lvFreeSel->count(); ++i)
                if (f->lvFreeSel->item(i)->data(Qt::UserRole).toString() == QLatin1String(c.host)
                    && f->lvFreeSel->item(i)->data(Qt::UserRole + 1).toInt() == c.input)
                    at = i;
            ASSERT_GE(at, 0);
            f->lvFreeSel->setCurrentRow(at);
            f->btnNext->click();
        }
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(PickerDriver::CursorLine(), c.line);
        Quiet();
        pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_FALSE(f->DoRefill);
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(Stored("PQN", c.host, c.line, "ON_OFF").toInt(), 0);
        EXPECT_EQ(Stored("PQN", c.host, c.line, "FLANK").toInt(), 0);
        EXPECT_EQ(Stored("PQN", c.host, c.line, "\"FUNCTION\"").toInt(), 0);
        EXPECT_EQ(Member(c.host, "PARAM1").toInt(), 0);
        EXPECT_EQ(Items(f->lvSelect), listed);
    }
}

// The same for a filled row: its target, switch and flank stay, and the
// module is not programmed again.
TEST_F(VirtTimer, CancelledPickKeepsAFilledRow)
{
    PickerDriver pick;
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    Quiet();
    f->EditRow(2);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 53);
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Stored("PQN", "P24", 53, "ACTIONID").toString(), QStringLiteral("R1"));
    EXPECT_EQ(Stored("PQN", "P24", 53, "\"FUNCTION\"").toInt(), 48);
    EXPECT_EQ(Stored("PQN", "P24", 53, "ON_OFF").toInt(), -1);
    EXPECT_EQ(Stored("PQN", "P24", 53, "FLANK").toInt(), 0);
}
