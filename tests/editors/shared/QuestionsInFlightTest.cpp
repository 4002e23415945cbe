// The editors that ask their module a question with a button, each asked
// twice before the module answers: an answer carries no sign of its
// question, so the first question's late answer must pass, and the editor
// shows the answer to the question it asked last. An answer of several
// words (the clock's time) passes whole. An answer that comes after the
// installer chose another member is the first member's: it is not shown
// for the other. No editor's flag misses the words its route takes.
#include "editors/relay/RelayHarness.h"

#include "bus/AskFlag.h"
#include "data/DataMod.h"
#include "editors/chime/uCJ8.h"
#include "editors/detector/DetectorEditor.h"
#include "editors/dimmer/uGlw1K.h"
#include "editors/hvq/frHVQ.h"
#include "editors/keypad/frAKQ.h"
#include "editors/rtc/frRTC.h"
#include "editors/wind/frANQ.h"
#include "editors/wind/uANQ.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <utility>

using namespace trv::test;

namespace {

// The asking button and the answer byte the editor took, read from the
// editor shown (a form editor's controls live in the main window's tab).
template <class T, class B, class V>
std::pair<std::function<QPushButton *(QWidget *)>, std::function<int(QWidget *)>> editor(B button, V value)
{
    return {[button](QWidget *w) -> QPushButton * {
                auto *e = dynamic_cast<T *>(w);
                return e ? button(*e) : nullptr;
            },
            [value](QWidget *w) {
                auto *e = dynamic_cast<T *>(w);
                return e ? value(*e) : -1;
            }};
}

struct TQuestionCase {
    const char *name;
    const char *key, *editorClass, *member;
    const char *other; // another member of the editor's kind
    std::pair<std::function<QPushButton *(QWidget *)>, std::function<int(QWidget *)>> ask; // button, answer taken (its first word)
    int words = 1;            // the words of one answer
    std::uint8_t msb = 0xBF;  // the kind and group they come in (a System word of group 15)
};

const TQuestionCase kQuestions[] = {
    {"dimmer night function", "GLW1K", "TGlw1K", "D", "D2",
     editor<TGlw1K>([](TGlw1K &e) { return e.btnAskNF; }, [](TGlw1K &e) { return e.GLW1KAskNFVal; })},
    {"chime blocked tones", "CJ8", "TCJ8", "CJ", "CJ2",
     editor<TCJ8>([](TCJ8 &e) { return e.btnAskBlock; }, [](TCJ8 &e) { return e.CJ8AskAndInVal; })},
    {"wind sensor conditions", "ANQ", "TframeANQ", "W", "W2",
     editor<TframeANQ>([](TframeANQ &e) { return e.imgAnd; }, [](TframeANQ &e) { return e.ANQAskAndInVal; })},
    {"voltage detector conditions", "VSN", "TVSN", "VD", "VD2",
     editor<TDetectorEditor>([](TDetectorEditor &e) { return e.imgAnd; }, [](TDetectorEditor &e) { return e.AskAndInVal; })},
    {"motion detector conditions", "MVD", "TframeMVD", "MD", "MD2",
     editor<TDetectorEditor>([](TDetectorEditor &e) { return e.imgAnd; }, [](TDetectorEditor &e) { return e.AskAndInVal; })},
    {"clock module's time", "RTC", "TframeRTC", "C", "C2",
     editor<TframeRTC>([](TframeRTC &e) { return e.btnAskTime; }, [](TframeRTC &e) { return e.lblRTC[0]->text().toInt(); }),
     6, 0x91},
    {"code keyboard's last code used", "AKQ", "TframeAKQ", "KA", "KA2",
     editor<TframeAKQ>([](TframeAKQ &e) { return e.btnLastUsedCode; }, [](TframeAKQ &e) { return e.AKQAskUsedCodeVal; })},
    {"legacy wind sensor conditions", "ANQ", "TANQ", "WL", "WL2",
     editor<TANQ>([](TANQ &e) { return e.imgCondition; }, [](TANQ &e) { return e.ANQAskAndInVal; })},
    {"air conditioner's Modbus register", "HVQ", "TframeHVQ", "H", "H2",
     editor<TframeHVQ>(
         [](TframeHVQ &e) {
             // On the Test tab, shown with the advanced test functions.
             if (!e.mAdvancedTests->isChecked())
                 e.mAdvancedTests->trigger();
             e.tcMain->setCurrentWidget(e.tiTest);
             e.edModbusAskRegister->setText(QStringLiteral("5"));
             return e.btnSendModbusAsk;
         },
         [](TframeHVQ &e) { return e.HVQQuestion; })},
};

class QuestionsInFlight : public RelayHarness {
protected:
    // Lets every question still waiting for its answer lapse.
    void GiveUpQuestions()
    {
        Advance(TAskFlag::AnswerWindowMs + 1);
        Quiet();
    }
    // The case's module answers with its words counting up from first.
    bool Answer(const TQuestionCase &c, int first)
    {
        for (int i = 0; i < c.words; ++i)
            bus.inject(std::uint8_t(first + i), c.msb);
        return WaitDecoded(std::uint8_t(first + c.words - 1), c.msb);
    }
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"D", 3, 4, 2, "GLW1K_20", "Dimmer zithoek"});
        m.push_back({"CJ", 5, 1, 28, "CJ8_102", "Deurbel voordeur"});
        m.push_back({"W", 6, 1, 13, "ANQ_112", "Windmeter dak"});
        m.push_back({"VD", 5, 3, 17, "VSN_191", "Detector garage"});
        m.push_back({"MD", 5, 4, 5, "MVD_32", "Beweging hal"});
        m.push_back({"C", 1, 9, 12, "RTC_83", "Klok tuin", "MODINFO1 = 5"});
        m.push_back({"D2", 3, 6, 2, "GLW1K_20", "Dimmer keuken"});
        m.push_back({"CJ2", 5, 6, 28, "CJ8_102", "Deurbel achterdeur"});
        m.push_back({"W2", 6, 2, 13, "ANQ_112", "Windmeter tuin"});
        m.push_back({"VD2", 5, 7, 17, "VSN_191", "Detector poort"});
        m.push_back({"MD2", 5, 8, 5, "MVD_32", "Beweging trap"});
        m.push_back({"C2", 1, 10, 12, "RTC_83", "Klok voordeur", "MODINFO1 = 5"});
        m.push_back({"KA", 5, 5, 6, "AKQ_42", "Code voordeur"});
        m.push_back({"KA2", 5, 9, 6, "AKQ_42", "Code poort"});
        m.push_back({"WL", 6, 4, 13, "ANQ_111", "Windmeter oud", "MODINFO1 = 10, MODINFO2 = 5, MODINFO3 = 4, MODINFO4 = 7"});
        m.push_back({"WL2", 6, 5, 13, "ANQ_111", "Windmeter schuur", "MODINFO1 = 10, MODINFO2 = 5, MODINFO3 = 4, MODINFO4 = 7"});
        m.push_back({"H", 2, 10, 34, "HVQ_30", "Airco living"});
        m.push_back({"H2", 2, 11, 34, "HVQ_30", "Airco slaapkamer"});
        m.push_back({"T", 2, 20, 7, "QTH_5", "Thermostaat living"});
        m.push_back({"B", 6, 2, 32, "SWQ_126", "Box relais 1", "BOXID = 'B', BOXNR = 1, MODINFO1 = 10"});
        return m;
    }
    void SetUp() override
    {
        RelayHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The rows a new member of these types gets.
        using createmodules::TRoutine;
        CreateDefaultRowsOf({{TRoutine::AKQ, "KA"}, {TRoutine::AKQ, "KA2"}, {TRoutine::ANQ, "WL"}, {TRoutine::ANQ, "WL2"},
                             {TRoutine::HVQ, "H"}, {TRoutine::HVQ, "H2"}, {TRoutine::QTH, "T"}, {TRoutine::SWQ, "B"}});
    }
};

} // namespace

TEST_F(QuestionsInFlight, EachEditorTakesTheAnswerToItsLastQuestionOnly)
{
    for (const TQuestionCase &c : kQuestions) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QWidget *f = OpenEditor<QWidget>(QLatin1String(c.member), QLatin1String(c.key), QLatin1String(c.editorClass));
        ASSERT_NE(f, nullptr);
        // A flag whose mask misses the words its route takes would let a
        // late answer there through (the decoder says so when it is routed).
        EXPECT_FALSE(log.contains(QStringLiteral("its ask flag misses")));
        QPushButton *ask = c.ask.first(f);
        ASSERT_NE(ask, nullptr);
        GiveUpQuestions(); // what the editor asked on opening
        ask->click();
        ask->click(); // again, before the module answered the first
        EXPECT_FALSE(Written().empty());

        ASSERT_TRUE(Answer(c, 0x11)); // the first question's answer, late
        EXPECT_NE(c.ask.second(f), 0x11);
        ASSERT_TRUE(Answer(c, 0x22)); // the second's
        EXPECT_EQ(c.ask.second(f), 0x22);

        GiveUpQuestions(); // whatever a handler asked next, before the next editor
    }
}

TEST_F(QuestionsInFlight, AnAnswerAfterAnotherMemberWasChosenIsNotTaken)
{
    for (const TQuestionCase &c : kQuestions) {
        SCOPED_TRACE(c.name);
        QWidget *f = OpenEditor<QWidget>(QLatin1String(c.member), QLatin1String(c.key), QLatin1String(c.editorClass));
        ASSERT_NE(f, nullptr);
        QPushButton *ask = c.ask.first(f);
        ASSERT_NE(ask, nullptr);
        GiveUpQuestions(); // what the editor asked on opening
        ask->click();
        EXPECT_FALSE(Written().empty());
        ASSERT_TRUE(ChooseInList(QLatin1String(c.other)));
        const int before = c.ask.second(f);

        ASSERT_TRUE(Answer(c, 0x33)); // the first member's module answers now
        EXPECT_EQ(c.ask.second(f), before) << "the answer was shown for " << c.other;
        GiveUpQuestions();
    }
}

// The editors that ask their module only on opening or after a report
// route their answers too: no flag of theirs misses the words its route
// takes.
TEST_F(QuestionsInFlight, TheFlagsOfEveryOtherAskingEditorCoverTheirRoutes)
{
    const struct {
        const char *member, *key, *editorClass;
    } editors[] = {
        {"R1", "SWC", "TframeSWC"},
        {"B", "SWQ", "TframeSWQ"},
        {"IN", "PQN", "TframePQN"},
        {"T", "QTH", "TframeQTH"},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.key);
        LogCapture log;
        ASSERT_NE(OpenEditor<QWidget>(QLatin1String(e.member), QLatin1String(e.key), QLatin1String(e.editorClass)), nullptr);
        EXPECT_FALSE(log.contains(QStringLiteral("its ask flag misses")));
        GiveUpQuestions();
    }
}
