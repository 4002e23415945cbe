// Series of members and of shutters written into a step machine on both
// kinds of host, wait steps with the words they program, and the pairing
// of two relays into a shutter with the parameter words at the bus.
#include "PickerFixture.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"

#include <QComboBox>

using namespace trv::test;

namespace {

// These tests drive the picker as a step-machine editor would and compare what ends up in the
// database, in the fake step editor and on the bus. The fixture adds a second shutter pair to the
// base members and installs a fake step editor through the static pointer the picker reads.
// seriesFrom puts the picker on a host line and resets the fake's line counters; a test then
// clicks members or presses wait buttons and reads the rows back with Stored. The pairing test
// needs no step line: it stands the members dataset on one relay and chooses the other.
class Series : public PickerFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = PickerFixture::Members();
        // RP3 and RP4 name each other in SCREENID and carry PARAM4 = -1, the same state the
        // pairing test expects once R1 and R2 are joined. The two rows belong together: choosing
        // RP3 in a shutter series must write RP4 first.
        m.push_back({"RP3", 2, 15, 20, "SWC_4", "Screen 2 op", "SCREENID = 'RP4', PARAM4 = -1"});
        m.push_back({"RP4", 2, 16, 20, "SWC_4", "Screen 2 neer", "SCREENID = 'RP3', PARAM4 = -1"});
        return m;
    }
    void SetUp() override
    {
        PickerFixture::SetUp();
        step = std::make_unique<TFakeStepEditor>();
        TframeInsertMember::StepEditor = step.get();
    }
    void TearDown() override
    {
        // The static pointer is cleared before the fake is destroyed, so it does not dangle while
        // the base fixture tears down.
        TframeInsertMember::StepEditor = nullptr;
        step.reset();
        PickerFixture::TearDown();
    }
    // The step machine of a host from its first step line, as the
    // step-machine editor opens the picker for a series.
    bool seriesFrom(const char *table, const char *host, int line, TPickRequest request, int function)
    {
        // Closing the picker shows the program's step-machine editor, which
        // then lends the picker its own fields: the fake takes them back.
        TframeInsertMember::StepEditor = step.get();
        // Known starting values let the tests expect absolute numbers, such as loopLine 4 after
        // three choices. The refills counter is not reset here.
        step->loopLine = 1;
        step->endInsert = line;
        trv::DataSet *ds = pick.StandOn(QLatin1String(table), QLatin1String(host), line, QStringLiteral("StLogic"));
        if (!ds)
            return false;
        // Only the series function is named; the other options keep their defaults.
        pick->Pick(request, 1, {.SerieFunctVal = function});
        return pick.IsOpen();
    }
    // Owns the fake; StepEditor merely borrows it.
    std::unique_ptr<TFakeStepEditor> step;
};

// One expected step row. The on/off value has no field because it is -1 in every row where it is
// checked.
struct TStep {
    int nr;
    const char *actionId;
    int function;
};

} // namespace

TEST_F(Series, ShuttersGoInWithTheirPartnersFirstOnBothHosts)
{
    struct Case {
        const char *table, *host;
        int first;
        std::vector<TStep> want;
        // One past the last step: seven rows from 43 end at 50, from 66 at 73.
        int endInsert;
    } cases[] = {
        {"SWC", "HOST", 43,
         {{43, "RP2", 16}, {44, "RP1", 16}, {45, "RP4", 16}, {46, "PAUZE11", 0}, {47, "RP1", 48}, {48, "RP2", 48},
          {49, "RP3", 48}},
         50},
        {"OLDLOGIC", "P1", 66,
         {{66, "RP2", 16}, {67, "RP1", 16}, {68, "RP4", 16}, {69, "PAUZE81", 224}, {70, "RP1", 48}, {71, "RP2", 48},
          {72, "RP3", 48}},
         73},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(seriesFrom(c.table, c.host, c.first, TPickRequest::StepperSeriesRol, 16));
        EXPECT_FALSE(pick->rectSeries->isHidden());
        EXPECT_EQ(pick->lblSeries->text(),
                  QStringLiteral("Je voegt een serie van rolluiken in de stappenautomaat in! Kies de functie."));
        EXPECT_EQ(pick->SelSpeedButton, pick->btnSelRol);
        EXPECT_EQ(pick->cbeSTFunction->currentText(), QStringLiteral("Reset"));
        for (const char *id : {"RP1", "RP2", "RP3"}) {
            ASSERT_TRUE(pick.Click(QLatin1String(id))) << id;
            // A series keeps the picker open between choices, unlike the single choice in the
            // pairing test, which closes it.
            EXPECT_TRUE(pick.IsOpen());
            EXPECT_TRUE(pick.OnMembers());
        }
        EXPECT_EQ(pick->RolSerie, (QStringList{"RP1", "RP2", "RP3"}));
        // At this point the counter has moved one line per choice, 1 + 3 = 4, although the
        // finished series takes seven steps.
        EXPECT_EQ(step->loopLine, 4);
        EXPECT_EQ(step->refills, 3);
        pick.Close();
        EXPECT_TRUE(pick->RolSerie.isEmpty());
        for (const TStep &w : c.want) {
            const TPickedLine l = Stored(QLatin1String(c.table), QLatin1String(c.host), w.nr);
            EXPECT_EQ(l.actionId, QLatin1String(w.actionId)) << w.nr;
            EXPECT_EQ(l.function, w.function) << w.nr;
            EXPECT_EQ(l.onOff, -1) << w.nr;
        }
        EXPECT_EQ(step->endInsert, c.endInsert);
        // The fake lives through both cases, so its count must go back to zero for the second host
        // to reach 3 again.
        step->refills = 0;
    }
}

TEST_F(Series, MembersGoInWithAWaitAfterThoseThatNeedOne)
{
    // MVD and G219 are followed by a wait, R1 is not. G219 is stored with 128 although the series
    // was opened with 48.
    struct Case {
        const char *table, *host;
        int first;
        std::vector<const char *> chosen;
        std::vector<TStep> want;
        int loopLine;
    } cases[] = {
        {"SWC", "HOST", 43, {"MVD", "R1", "G219"},
         {{43, "MVD", 48}, {44, "PAUZE11", 0}, {45, "R1", 48}, {46, "G219", 128}, {47, "PAUZE11", 0}}, 6},
        {"OLDLOGIC", "P1", 66, {"MVD", "R1"}, {{66, "MVD", 48}, {67, "PAUZE81", 224}, {68, "R1", 48}}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(seriesFrom(c.table, c.host, c.first, TPickRequest::StepperSeries, 48));
        EXPECT_EQ(pick->lblSeries->text(), QStringLiteral("Je voegt een serie van adressen in de stappenautomaat in!"));
        pick->btnClearFilterName->click();
        for (const char *id : c.chosen)
            ASSERT_TRUE(pick.Click(QLatin1String(id))) << id;
        // Waits count as lines here: three members and two waits move it from 1 to 6, two members
        // and one wait to 4.
        EXPECT_EQ(step->loopLine, c.loopLine);
        for (const TStep &w : c.want) {
            const TPickedLine l = Stored(QLatin1String(c.table), QLatin1String(c.host), w.nr);
            EXPECT_EQ(l.actionId, QLatin1String(w.actionId)) << w.nr;
            EXPECT_EQ(l.function, w.function) << w.nr;
        }
        // Here the end is the last step written, not one past it as in the shutter series.
        EXPECT_EQ(step->endInsert, c.want.back().nr);
        pick.Close();
    }
}

// A wait step from the series bar is written in the host's format and
// programmed into the host at once.
TEST_F(Series, WaitStepsAreWrittenAndProgrammed)
{
    // The action id is PAUZE, a digit for host and unit, then the count: 1 and 2 stand for seconds
    // and minutes on SWC, 8 and 9 on OLDLOGIC. So 12 minutes on SWC becomes PAUZE212. In the
    // words, the second carries the count and the third the step line, as in {12, 2} and {45, 0}.
    struct Case {
        const char *table, *host;
        int line;
        const char *button, *count;
        const char *actionId;
        int function;
        std::vector<TWord> words;
    } cases[] = {
        {"SWC", "HOST", 44, "btnWTSec", "5", "PAUZE15", 0, {{2, 241}, {5, 1}, {44, 0}}},
        {"SWC", "HOST", 45, "btnWTMin", "12", "PAUZE212", 0, {{2, 241}, {12, 2}, {45, 0}}},
        {"OLDLOGIC", "P1", 67, "btnWTSec", "3", "PAUZE83", 224, {{5, 241}, {3, 232}, {67, 0}}},
        {"OLDLOGIC", "P1", 68, "btnWTMin", "254", "PAUZE9254", 224, {{5, 241}, {254, 233}, {68, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionId);
        ASSERT_TRUE(seriesFrom(c.table, c.host, c.line, TPickRequest::StepperSeries, 48));
        Sent(); // nothing before
        pick->cbeWTTime->setCurrentText(QLatin1String(c.count));
        ASSERT_TRUE(pick.Press(QLatin1String(c.button)));
        const TPickedLine l = Stored(QLatin1String(c.table), QLatin1String(c.host), c.line);
        EXPECT_EQ(l.actionId, QLatin1String(c.actionId));
        EXPECT_EQ(l.function, c.function);
        EXPECT_EQ(l.onOff, -1);
        EXPECT_EQ(Sent(c.words.size()), c.words);
        EXPECT_EQ(step->loopLine, 2);
        EXPECT_EQ(step->endInsert, c.line + 1);
        pick.Close();
    }
}

TEST_F(Series, ASeriesWithoutItsEditorOrAShutterWithoutPartnerEnds)
{
    // A relay without partner in a shutter series.
    ASSERT_TRUE(seriesFrom("SWC", "HOST", 43, TPickRequest::StepperSeriesRol, 48));
    // A shutter series opens on the shutter selection, so the relays are selected first to reach
    // R1.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSelSWC")));
    ASSERT_TRUE(pick.Click(QStringLiteral("R1")));
    EXPECT_EQ(prompts->shown, QStringList{"Deze member heeft geen rolluikkoppeling"});
    EXPECT_FALSE(pick.IsOpen());
    // A null QString equals an empty one, so this holds whenever the step has no action id.
    EXPECT_EQ(Stored(QStringLiteral("SWC"), QStringLiteral("HOST"), 43).actionId, QString());
    // The step-machine editor gone: logged, nothing written.
    ASSERT_TRUE(seriesFrom("SWC", "HOST", 43, TPickRequest::StepperSeries, 48));
    // Cleared only after opening, because seriesFrom installs the fake again on each call.
    TframeInsertMember::StepEditor = nullptr;
    LogCapture log;
    pick->btnClearFilterName->click();
    ASSERT_TRUE(pick.Click(QStringLiteral("R1")));
    EXPECT_TRUE(log.contains(QStringLiteral("no step-machine editor")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Stored(QStringLiteral("SWC"), QStringLiteral("HOST"), 43).actionId, QString());
}

// ------------------------------------------------------------ pairing

namespace {

// The expected row of one relay after pairing. The marking column differs per relay, so its name
// is put into the SELECT text and must be a real MEMBERS column.
struct TPairState {
    const char *id;
    int type;
    const char *param; // the bit that marks the shutter
    int bit;
    const char *screenId;
};

// The members dataset stands on edited, and chosen is picked as its partner; after covers both,
// since each must name the other.
struct TPairCase {
    const char *name;
    const char *edited, *chosen;
    std::vector<TPairState> after;
    std::vector<TWord> words;
};

} // namespace

TEST_F(Series, PairingTwoRelaysIntoAShutter)
{
    // Two separate relays both change to type 20 and cause three words each, six in all. The
    // module pair keeps type 32 and causes three words in total.
    const TPairCase cases[] = {
        {"two relays", "R1", "R2",
         {{"R1", 20, "PARAM4", -1, "R2"}, {"R2", 20, "PARAM4", -1, "R1"}},
         {{10, 242}, {8, 0}, {0, 0}, {11, 242}, {8, 0}, {0, 0}}},
        // A relay of a four-relay module keeps its type: the bit of its box
        // position marks it (and reaches the module); the other stays as it is.
        {"two relays of one module", "SWQ1", "SWQ",
         {{"SWQ1", 32, "PARAM1", -1, "SWQ"}, {"SWQ", 32, "PARAM2", -1, "SWQ1"}},
         {{2, 246}, {1, 0}, {0, 0}}},
    };
    for (const TPairCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The relay editor: the members dataset is its line, on the relay.
        ASSERT_TRUE(pick.StandOn(QStringLiteral("Members"), QLatin1String(c.edited), 0));
        DataModuleKVS->cdsMembers->setFilter(QStringLiteral("VERSION = 'SWC*' or VERSION = 'SWQ*'"));
        DataModuleKVS->cdsMembers->setFiltered(true);
        // Locating comes after filtering, so the cursor is on the edited relay whatever the filter
        // did to it. Filter and position are both compared again after the choice.
        ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QLatin1String(c.edited)}));
        // The result is dropped so that earlier words do not mix with those of the pairing.
        Sent();
        pick->Pick(TPickRequest::GotoRetVal13);
        ASSERT_TRUE(pick.Choose(QLatin1String(c.chosen)));
        EXPECT_FALSE(pick.IsOpen());
        for (const TPairState &s : c.after) {
            SCOPED_TRACE(s.id);
            const auto r = Db().select(
                QStringLiteral("SELECT MEMBERTYPE, %1, SCREENID FROM MEMBERS WHERE MEMBERID = ?").arg(QLatin1String(s.param)),
                {QLatin1String(s.id)});
            // Stops the test before r[0] is read from an empty result.
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0].value(0).toInt(), s.type);
            EXPECT_EQ(r[0].value(1).toInt(), s.bit);
            EXPECT_EQ(r[0].value(2).toString(), QLatin1String(s.screenId));
        }
        EXPECT_EQ(Sent(c.words.size()), c.words);
        // The members are filtered and stand on the edited relay as before.
        EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("VERSION = 'SWC*' or VERSION = 'SWQ*'"));
        EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
        EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QLatin1String(c.edited));
        DataModuleKVS->cdsMembers->setFiltered(false);
    }
    // Unpaired again, the module's relay gives its bit back and keeps its type.
    ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("SWQ1")}));
    ASSERT_TRUE(DataModuleKVS->RemoveRolConnectionData());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM1 FROM MEMBERS WHERE MEMBERID = 'SWQ1'")).toInt(), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERTYPE FROM MEMBERS WHERE MEMBERID = 'SWQ1'")).toInt(), 32);
}
