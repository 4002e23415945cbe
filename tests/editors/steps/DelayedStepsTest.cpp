// Steps that run later, in every module editor that has them: the relay
// control module's box word 400 ms after programming, the climate editors'
// preset recall at the end of the countdown, the air-conditioning
// interface's word 2 s after a heating and cooling sensor linked it, the line written 300 ms
// after a pick (keypad, detector, wind sensor), the RGBW controller's
// palette, one colour per step, and the relay's timer question, whose
// answer comes later. Each belongs to the member
// it was started for: an installer who chooses another member in the
// selection list meanwhile sends that member nothing, and the first gets
// all of it or none (and then waits on the to-synchronise list). With the
// link closed, the same steps leave their member listed to synchronise and
// the edit in its rows. A step that falls due while the editor of another
// member waits for its lines to be read runs once that editor is open.
#include "editors/steps/MemberPairs.h"

#include "editors/climate/ClimateSteps.h"
#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "editors/detector/DetectorEditor.h"
#include "editors/hvq/frHVQ.h"
#include "editors/keypad/frAQP.h"
#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/frSWC.h"
#include "editors/relay/frSWQ.h"
#include "editors/wind/frANQ.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/frRGBW.h"
#include "data/uOpenDataSets.h"
#include "platform/core/NestedWait.h"
#include "platform/dataset/FetchSink.h"

#include <QComboBox>
#include <QProgressBar>
#include <QSlider>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

using namespace trv::test;

namespace {

using DelayedSteps = MemberPairs;

// An editor with a step that runs later.
struct TDelayedCase {
    const char *name;
    const char *key, *editorClass;
    const char *a, *b;
    // Starts the delayed step on A's editor (shown); false when it could not.
    std::function<bool(DelayedSteps &, QWidget *editor)> start;
    qint64 wait; // until the step has run
    // What A gets after B was chosen: all of the step, or nothing (empty).
    std::vector<TWord> toA;
    bool listed; // A waits on the to-synchronise list (it got nothing)
    // The rows hold what the step was about, in A's rows only.
    std::function<void(DelayedSteps &)> rows;
    // The editor, now showing B, after the step.
    std::function<void(QWidget *editor)> shown;
    // What happens on the bus after B was chosen (a late answer of A's module).
    std::function<void(DelayedSteps &)> meanwhile = {};
    // The step only asks: nothing to list with the link closed.
    bool asks = false;
};

QWidget *openEditor(DelayedSteps &t, const TDelayedCase &c);

// The palette words of G1 (2.30) from colour first on: colour n is (n, n + 1,
// n + 2, n + 3), its two data words at 4n and 4n + 2 of bank 1.
std::vector<TWord> paletteOfG1(int first)
{
    std::vector<TWord> w;
    for (int n = first; n < 36; ++n)
        for (const auto &part : {programStep(2, 30, n, n + 1, 4 * n, 1), programStep(2, 30, n + 2, n + 3, 4 * n + 2, 1)})
            w.insert(w.end(), part.begin(), part.end());
    return w;
}

const std::vector<TDelayedCase> &delayedCases()
{
    static const std::vector<TDelayedCase> cases = {
        {"relay control module: the box word",
         "SWQ", "TframeSWQ", "WA", "WB",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeSWQ *>(e);
             f->cbparameter3->setChecked(true); // the minutes bit, PARAM9 of the box's first member
             f->header.imgProgSection->click();
             return f->Programming();
         },
         400, programStep(6, 1, 0, 1, 0), false,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.Column(QStringLiteral("WA"), QStringLiteral("PARAM9")).toInt(), -1);
             EXPECT_EQ(t.Column(QStringLiteral("WB"), QStringLiteral("PARAM9")).toInt(), 0);
         },
         [](QWidget *e) { EXPECT_FALSE(static_cast<TframeSWQ *>(e)->Programming()); }},
        {"heating and cooling sensor: the recall of the preset in force",
         "HCQ", "TframeHCQ", "H1", "H2",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeHCQ *>(e);
             f->tcMain->setCurrentWidget(f->tiPresets);
             f->CurrentPreset = 2;
             f->tbPreset[1]->setValue(44);
             return f->rectAutoStart->isVisible();
         },
         1000, {{12, 0xE0}, {11, 0xD3}}, false,
         [](DelayedSteps &) {},
         [](QWidget *e) {
             auto *f = static_cast<TframeHCQ *>(e);
             EXPECT_FALSE(f->rectAutoStart->isVisible());
             // B's preset in force is unknown until B reports it.
             EXPECT_EQ(f->CurrentPreset, 0);
         }},
        // The interface's parameter word 2 s after the link names the
        // interface: it goes there whichever sensor is shown by then.
        {"heating and cooling sensor: the interface's word after a link",
         "HCQ", "TframeHCQ", "H1", "H2",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeHCQ *>(e);
             f->tcMain->setCurrentWidget(f->tiPresets);
             if (f->cbSlaves->count() < 1 || !f->cbSlaves->itemText(0).startsWith(QStringLiteral("4.20 ")))
                 return false;
             f->cbSlaves->setCurrentIndex(0);
             return f->MasterSeries().Running();
         },
         2000, programStep(4, 20, 2, 0, 0), false,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.Column(QStringLiteral("H1"), QStringLiteral("SCREENID")).toString(), QStringLiteral("V1"));
             EXPECT_EQ(t.Column(QStringLiteral("V1"), QStringLiteral("SCREENID")).toString(), QStringLiteral("H1"));
             EXPECT_EQ(t.Column(QStringLiteral("V1"), QStringLiteral("PARAM2")).toInt(), -1);
             EXPECT_EQ(t.Column(QStringLiteral("H2"), QStringLiteral("SCREENID")).toString(), QString());
             // Held back by a closed link, the interface waits to synchronise.
             EXPECT_TRUE(waitFor([&] { return t.ListedToSync(QStringLiteral("V1")) == (t.LinkUp() ? 0 : 1); }, 3000))
                 << "V1 listed " << t.ListedToSync(QStringLiteral("V1")) << " times";
         },
         [](QWidget *e) {
             auto *f = static_cast<TframeHCQ *>(e);
             EXPECT_FALSE(f->MasterSeries().Running());
             EXPECT_TRUE(f->isEnabled());
         }},
        {"thermostat sensor: the recall of the preset in force",
         "QTH", "TframeQTH", "T1", "T2",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeQTH *>(e);
             f->CurrentPreset = 2;
             f->tbPreset[1]->setValue(44);
             return f->rectAutoStart->isVisible();
         },
         1000, {{12, 0xE0}, {20, 0xD2}}, false,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.Column(QStringLiteral("T1"), QStringLiteral("MODINFO2")).toInt(), 44);
             EXPECT_EQ(t.Column(QStringLiteral("T2"), QStringLiteral("MODINFO2")).toInt(), 42);
         },
         [](QWidget *e) {
             auto *f = static_cast<TframeQTH *>(e);
             EXPECT_FALSE(f->rectAutoStart->isVisible());
             EXPECT_EQ(f->CurrentPreset, 0);
         }},
        {"air-conditioning: the recall of the preset in force",
         "HVQ", "TframeHVQ", "V1", "V2",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeHVQ *>(e);
             f->imgAddPreset->click();
             f->CurrentPreset = 3;
             f->cmModePreset[2]->setCurrentIndex(2);
             return f->rectAutoStart->isVisible();
         },
         1000, {{13, 0xE0}, {20, 0xD4}}, false,
         [](DelayedSteps &) {},
         [](QWidget *e) {
             auto *f = static_cast<TframeHVQ *>(e);
             EXPECT_FALSE(f->rectAutoStart->isVisible());
             EXPECT_EQ(f->CurrentPreset, 0);
         }},
        {"access keypad: the section after a pick",
         "AQP", "TframeAQP", "K1", "K2",
         [](DelayedSteps &t, QWidget *e) {
             auto *f = static_cast<TframeAQP *>(e);
             f->tcAQP->setCurrentWidget(f->tiOutputs);
             t.Quiet();
             return t.PickSetOfR2(f->imgInsertAction) && f->WritingAfterPick();
         },
         300, {}, true,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("AQP"), QStringLiteral("K1"), QStringLiteral("R2")), 1);
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("AQP"), QStringLiteral("K2"), QStringLiteral("R2")), 0);
         },
         [](QWidget *e) {
             auto *f = static_cast<TframeAQP *>(e);
             EXPECT_TRUE(!f->WritingAfterPick());
         }},
        {"detector: the line after a pick",
         "VSN", "TVSN", "D1", "D2",
         [](DelayedSteps &t, QWidget *e) {
             auto *f = static_cast<TDetectorEditor *>(e);
             f->cbAssistant->setChecked(false);
             t.Quiet();
             return t.PickSetOfR2(f->Image5) && !f->rectBody->isEnabled();
         },
         300, {}, true,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("VSN"), QStringLiteral("D1"), QStringLiteral("R2")), 1);
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("VSN"), QStringLiteral("D2"), QStringLiteral("R2")), 0);
         },
         [](QWidget *e) {
             auto *f = static_cast<TDetectorEditor *>(e);
             EXPECT_TRUE(f->rectBody->isEnabled());
         }},
        {"wind sensor: the line after a pick",
         "ANQ", "TframeANQ", "W1", "W2",
         [](DelayedSteps &t, QWidget *e) {
             auto *f = static_cast<TframeANQ *>(e);
             t.Quiet();
             return t.PickSetOfR2(f->imgInsert1) && !f->rectBody->isEnabled();
         },
         300, {}, true,
         [](DelayedSteps &t) {
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("ANQ"), QStringLiteral("W1"), QStringLiteral("R2")), 1);
             EXPECT_EQ(t.LinesWithTarget(QStringLiteral("ANQ"), QStringLiteral("W2"), QStringLiteral("R2")), 0);
         },
         [](QWidget *e) {
             auto *f = static_cast<TframeANQ *>(e);
             EXPECT_TRUE(f->rectBody->isEnabled());
         }},
        // The minutes answer of A's module comes after B was chosen: it is
        // not shown for B, and B is not asked its seconds.
        {"relay: the timer question's answer",
         "SWC", "TframeSWC", "R3", "R4",
         [](DelayedSteps &, QWidget *e) {
             auto *f = static_cast<TframeSWC *>(e);
             f->timer->btnAskTimer->click();
             return f->timer->Asking();
         },
         0, {}, false,
         [](DelayedSteps &) {},
         [](QWidget *e) {
             auto *f = static_cast<TframeSWC *>(e);
             EXPECT_FALSE(f->timer->Asking());
             EXPECT_EQ(f->timer->lblAskTimeMin->text(), QStringLiteral("0"));
             EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
             EXPECT_FALSE(f->timer->aiTimer->isVisibleTo(f));
         },
         [](DelayedSteps &t) { ASSERT_TRUE(t.Answer(3, 0xBF)); }, true},
        // The palette names its member: the colours after the first (which
        // went out at the press) still reach G1, none reaches G2.
        {"RGBW controller: the palette, one colour per step",
         "RGBW", "TframeRGBW", "G1", "G2",
         [](DelayedSteps &t, QWidget *e) {
             auto *f = static_cast<TframeRGBW *>(e);
             f->tcMain->setCurrentWidget(f->tiColors);
             t.Quiet();
             f->imgProgSection->click();
             return f->WritingColours();
         },
         0, paletteOfG1(1), false,
         [](DelayedSteps &) {},
         [](QWidget *e) {
             auto *f = static_cast<TframeRGBW *>(e);
             EXPECT_FALSE(f->WritingColours());
             EXPECT_TRUE(f->fRGBW_Colors->isEnabled());
         }},
    };
    return cases;
}

QWidget *openEditor(DelayedSteps &t, const TDelayedCase &c)
{
    t.SelectMember(QLatin1String(c.a));
    t.Open(QLatin1String(c.key));
    QWidget *e = t.Editor<QWidget>(QLatin1String(c.editorClass));
    t.Quiet();
    return e;
}

class DelayedStep : public DelayedSteps, public ::testing::WithParamInterface<TDelayedCase> {};

void PrintTo(const TDelayedCase &c, std::ostream *os)
{
    *os << c.name;
}

// A table's provider whose read, on the worker, holds until the window
// thread (waiting for it) has run `meanwhile`.
class HeldRead : public trv::DataProvider, public trv::StreamingProvider, public trv::OffThreadReading {
public:
    explicit HeldRead(std::shared_ptr<trv::DataProvider> inner) : inner(std::move(inner)) {}
    QString providerName() const override { return inner->providerName(); }
    trv::FetchResult fetch(const trv::FetchRequest &request) override { return inner->fetch(request); }
    void fetchInto(const trv::FetchRequest &request, trv::FetchSink &sink) override { trv::fetchRows(*inner, request, sink); }
    Read prepareRead(const trv::FetchRequest &request) override
    {
        auto *off = dynamic_cast<trv::OffThreadReading *>(inner.get());
        Read r = off ? off->prepareRead(request) : Read{};
        if (!r.rows)
            return r;
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                ranInTheWait = trv::NestedWait::Active();
                if (meanwhile)
                    meanwhile();
                let = true;
            },
            Qt::QueuedConnection);
        r.rows = [this, rows = std::move(r.rows)](trv::FetchSink &sink) {
            const QDeadlineTimer deadline(5000);
            while (!let.load() && !deadline.hasExpired())
                QThread::msleep(1);
            return rows(sink);
        };
        return r;
    }
    std::vector<trv::UpdateResult> applyUpdates(const trv::FieldDefList &fields, int keyField,
                                                const std::vector<trv::UpdateRecord> &records) override
    {
        return inner->applyUpdates(fields, keyField, records);
    }
    std::shared_ptr<trv::DataProvider> inner;
    std::function<void()> meanwhile;
    std::atomic<bool> let{false};
    bool ranInTheWait = false;
};

} // namespace

TEST_P(DelayedStep, StaysWithTheMemberItWasStartedFor)
{
    const TDelayedCase &c = GetParam();
    QWidget *e = openEditor(*this, c);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(c.start(*this, e));
    Written();
    ASSERT_TRUE(ChooseInList(QLatin1String(c.b)));
    EXPECT_EQ(DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QLatin1String(c.b));
    if (c.meanwhile)
        c.meanwhile(*this);
    Advance(c.wait);
    waitFor([&] { return size_t(written - taken) >= c.toA.size(); }, 3000);
    EXPECT_EQ(Written(), c.toA);
    Advance(5000);
    quiet();
    EXPECT_TRUE(Written().empty()) << "nothing more, to either member";
    if (c.listed)
        EXPECT_TRUE(waitFor([&] { return ListedToSync(QLatin1String(c.a)) == 1; }, 3000));
    else
        EXPECT_EQ(ListedToSync(QLatin1String(c.a)), 0);
    EXPECT_EQ(ListedToSync(QLatin1String(c.b)), 0);
    c.rows(*this);
    c.shown(e);
}

TEST_P(DelayedStep, WithTheLinkClosedListsTheMemberOnce)
{
    const TDelayedCase &c = GetParam();
    QWidget *e = openEditor(*this, c);
    ASSERT_NE(e, nullptr);
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    c.start(*this, e);
    Advance(c.wait);
    Advance(5000);
    quiet();
    EXPECT_TRUE(bus.receivedPairs().empty());
    if (c.asks)
        EXPECT_EQ(ListedToSync(QLatin1String(c.a)), 0) << "a question changes nothing to synchronise";
    else
        ASSERT_TRUE(waitFor([&] { return ListedToSync(QLatin1String(c.a)) == 1; }, 5000))
            << "listed " << ListedToSync(QLatin1String(c.a)) << " times";
    EXPECT_EQ(ListedToSync(QLatin1String(c.b)), 0);
    c.rows(*this);
}

// The installer opens a member of another kind (the DMX controller X1)
// whose lines are read on a worker, and A's step falls due while that
// editor waits for them: the step runs once X1's editor is open, as if
// the lines had been read in place, so it finds the shared datasets whole
// (not the members cursor on X1 with the lines in view still A's, nor
// X1's table closed for the read).
TEST_P(DelayedStep, FallingDueWhileAnotherEditorReadsItsLinesRunsOnceThatEditorIsOpen)
{
    const TDelayedCase &c = GetParam();
    QWidget *e = openEditor(*this, c);
    ASSERT_NE(e, nullptr);
    trv::DataSet *read = DataModuleKVS->cdsDMX;
    TOpenDataSets::DMXClose();
    ASSERT_FALSE(read->active());
    auto held = std::make_shared<HeldRead>(read->provider());
    read->setProvider(held);
    ASSERT_TRUE(c.start(*this, e));
    Written();
    std::vector<TWord> inTheWait;
    int listedInTheWait = -1;
    held->meanwhile = [&] {
        Advance(std::max<qint64>(c.wait, 1));
        // The worker's read holds until this returns, so quiet() would wait
        // for it: a few turns of the loop let a step posted meanwhile run.
        settle(20);
        inTheWait = Written();
        listedInTheWait = ListedToSync(QLatin1String(c.a));
    };
    main->Navigation->LaunchTheEdit(QStringLiteral("X1"));
    read->setProvider(held->inner);
    ASSERT_TRUE(held->ranInTheWait) << "the lines were not read while the window waited";
    EXPECT_TRUE(inTheWait.empty()) << "a word went out while X1's editor waited for its lines";
    EXPECT_EQ(listedInTheWait, 0) << "A was listed while X1's editor waited for its lines";
    // X1's editor is open on its own lines and member.
    EXPECT_TRUE(read->active());
    EXPECT_EQ(DataModuleKVS->SelDataSet, read);
    EXPECT_EQ(DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("X1"));
    // The step runs once X1's editor is open, on a later turn of the loop.
    quiet();
    std::vector<TWord> toA = Written();
    if (c.meanwhile)
        c.meanwhile(*this);
    Advance(5000);
    waitFor([&] { return toA.size() + size_t(written - taken) >= c.toA.size(); }, 3000);
    quiet();
    const std::vector<TWord> later = Written();
    toA.insert(toA.end(), later.begin(), later.end());
    EXPECT_EQ(toA, c.toA);
    if (c.listed)
        EXPECT_TRUE(waitFor([&] { return ListedToSync(QLatin1String(c.a)) == 1; }, 3000));
    else
        EXPECT_EQ(ListedToSync(QLatin1String(c.a)), 0);
    EXPECT_EQ(ListedToSync(QStringLiteral("X1")), 0);
    EXPECT_EQ(DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("X1"));
    c.rows(*this);
}

namespace {

// A case is named by its editor's key, numbered from the second case of an
// editor on (HCQ, HCQ2).
std::string delayedCaseName(const ::testing::TestParamInfo<TDelayedCase> &info)
{
    const std::vector<TDelayedCase> &all = delayedCases();
    const std::string key = info.param.key;
    const auto same = std::count_if(all.begin(), all.begin() + std::ptrdiff_t(info.index),
                                    [&key](const TDelayedCase &c) { return key == c.key; });
    return same == 0 ? key : key + std::to_string(same + 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryEditor, DelayedStep, ::testing::ValuesIn(delayedCases()), delayedCaseName);
