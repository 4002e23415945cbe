// Every editor that writes a module in one click, with the link cut under
// it: the bus drops the link after a few words, or there was no link at
// all. The installer reads what did not reach the module and that the
// member waits on the to-synchronise list, and the member is on it. And
// every screen with live values, with the link cut under it: the values
// are marked old and a question is told, not sent.
#include "editors/steps/MemberPairs.h"

#include "bus/AskFlag.h"
#include "editors/LiveState.h"
#include "editors/dmx/uDMX.h"
#include "editors/hvq/frHVQ.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWPrograms.h"
#include "integrations/rgbw/frRGBW.h"

#include <QLabel>
#include <QTabWidget>
#include <functional>

using namespace trv::test;

namespace {

using LinkCuts = MemberPairs;

struct TLinkCutCase {
    const char *name;
    const char *key, *editorClass, *member;
    // Starts the writing on the member's editor (shown).
    std::function<void(QWidget *editor)> start;
    // Still writing (a series runs on after the click).
    std::function<bool(QWidget *editor)> busy;
    // Words the module gets before the bus drops the link, for a series
    // (its steps wait for the bus); 0 for a section written at once.
    int wordsBeforeTheDrop;
    // The start of what the installer is told when the link broke, and
    // when there was none.
    const char *broken, *none;
    // Questions the start asks first (each answered yes).
    int questions = 0;
};

const char *const kLost = "Programmeren mislukt: de busverbinding is weggevallen na ";
const char *const kNoLink = "Programmeren niet gestart: er is geen busverbinding.";

// ⇩ on a tab of the RGBW controller's editor.
std::function<void(QWidget *)> programRGBWTab(QWidget *TframeRGBW::*tab)
{
    return [tab](QWidget *e) {
        auto *f = static_cast<TframeRGBW *>(e);
        f->tcMain->setCurrentWidget(f->*tab);
        f->imgProgSection->click();
    };
}

// ⇩ in the header of a module editor that programs its line sections.
void programLines(QWidget *e)
{
    if (auto *b = e->findChild<QPushButton *>(QStringLiteral("imgProgSection")))
        b->click();
    else
        ADD_FAILURE() << "no ⇩ on " << e->metaObject()->className();
}

bool none(QWidget *)
{
    return false;
}

const std::vector<TLinkCutCase> &linkCutCases()
{
    static const std::vector<TLinkCutCase> cases = {
        {"RGBW controller: the 36 colours",
         "RGBW", "TframeRGBW", "G1",
         [](QWidget *e) {
             auto *f = static_cast<TframeRGBW *>(e);
             f->tcMain->setCurrentWidget(f->tiColors);
             f->imgProgSection->click();
         },
         [](QWidget *e) { return static_cast<TframeRGBW *>(e)->WritingColours(); },
         60, "Programmeren mislukt: de busverbinding is weggevallen na 10 van de 36 kleuren",
         "Programmeren niet gestart: er is geen busverbinding"},
        {"RGBW controller: its parameters", "RGBW", "TframeRGBW", "G1", programRGBWTab(&TframeRGBW::tiParams),
         [](QWidget *) { return false; }, 0, kLost, kNoLink},
        {"RGBW controller: the 8 scenes of the factory series",
         "RGBW", "TframeRGBW", "G1",
         [](QWidget *e) {
             auto *f = static_cast<TframeRGBW *>(e);
             f->tcMain->setCurrentWidget(f->tiColors);
             f->fRGBW_Colors->cbStandardColors->setCurrentIndex(2);
         },
         [](QWidget *e) { return static_cast<TframeRGBW *>(e)->WritingColours(); },
         45, "Programmeren mislukt: de busverbinding is weggevallen na 5 van de 8 sferen",
         "Programmeren niet gestart: er is geen busverbinding", 1},
        {"RGBW controller: its Cameleon", "RGBW", "TframeRGBW", "G1", programRGBWTab(&TframeRGBW::tiCameleon),
         [](QWidget *) { return false; }, 0, kLost, kNoLink},
        {"RGBW controller: its third flash",
         "RGBW", "TframeRGBW", "G1",
         [](QWidget *e) {
             auto *f = static_cast<TframeRGBW *>(e);
             f->tcMain->setCurrentWidget(f->tiFlashes);
             auto *flash = dynamic_cast<TframeRGBW_Flash *>(f->frRGBW_Flash);
             flash->tcMain->setCurrentWidget(flash->tiFlash[2]);
             f->imgProgSection->click();
         },
         [](QWidget *) { return false; }, 0, kLost, kNoLink},
        {"thermostat: its lines", "QTH", "TframeQTH", "T1", programLines, none, 0, kLost, kNoLink},
        {"heating and cooling sensor: both its sections", "HCQ", "TframeHCQ", "H1", programLines, none, 0, kLost, kNoLink},
        {"wind sensor: its lines", "ANQ", "TframeANQ", "W1", programLines, none, 0, kLost, kNoLink},
        {"air-conditioning interface: the whole module",
         "HVQ", "TframeHVQ", "V1",
         [](QWidget *e) { static_cast<TframeHVQ *>(e)->header.imgProgSection->click(); },
         [](QWidget *e) { return static_cast<TframeHVQ *>(e)->WritingModule(); }, 12, kLost, kNoLink},
        {"DMX controller: its colour and speeds",
         "DMX", "TDMX", "X1",
         [](QWidget *e) {
             auto *f = static_cast<TDMX *>(e);
             f->tcDMX->setCurrentWidget(f->tiParameters);
             f->header.imgProgSection->click();
         },
         [](QWidget *) { return false; }, 0, kLost, kNoLink},
    };
    return cases;
}

// The series among them, and the sections written at once.
std::vector<TLinkCutCase> casesWhere(bool series)
{
    std::vector<TLinkCutCase> s;
    for (const TLinkCutCase &c : linkCutCases())
        if ((c.wordsBeforeTheDrop > 0) == series)
            s.push_back(c);
    return s;
}

class LinkCut : public LinkCuts, public ::testing::WithParamInterface<TLinkCutCase> {
protected:
    QWidget *openEditor(const TLinkCutCase &c)
    {
        SelectMember(QLatin1String(c.member));
        Open(QLatin1String(c.key));
        QWidget *e = Editor<QWidget>(QLatin1String(c.editorClass));
        Quiet();
        return e;
    }
    // What the installer was told, and that the member waits on the list.
    void start(const TLinkCutCase &c, QWidget *e)
    {
        prompts->shown.clear();
        prompts->buttonAnswers.assign(size_t(c.questions), trv::PromptButton::Yes);
        c.start(e);
    }
    void toldAndListed(const TLinkCutCase &c, const char *told)
    {
        // The questions asked first, then one message.
        ASSERT_EQ(prompts->shown.size(), c.questions + 1) << prompts->shown.join(QLatin1Char('|')).toStdString();
        const QString &last = prompts->shown.last();
        EXPECT_TRUE(last.startsWith(QString::fromUtf8(told))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("te synchroniseren"))) << last.toStdString();
        EXPECT_TRUE(waitFor([&] { return ListedToSync(QLatin1String(c.member)) == 1; }, 3000))
            << "listed " << ListedToSync(QLatin1String(c.member)) << " times";
    }
};

void PrintTo(const TLinkCutCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class SeriesCut : public LinkCut {};
class SectionCut : public LinkCut {};

TEST_P(SeriesCut, TheBusDroppingTheLinkMidWayIsToldAndListsTheMember)
{
    const TLinkCutCase &c = GetParam();
    QWidget *e = openEditor(c);
    ASSERT_NE(e, nullptr);
    // The fake counts the words it gets and those it gives back.
    bus.setDropAfterWords(2 * c.wordsBeforeTheDrop);
    start(c, e);
    // A series' later steps come on the manual clock.
    ASSERT_TRUE(waitFor([&] { Advance(100); return !link->tcpConnected() && !c.busy(e); }, 5000))
        << (link->tcpConnected() ? "the bus never dropped the link" : "still writing");
    bus.setDropAfterWords(0);
    EXPECT_EQ(int(bus.receivedPairs().size()), c.wordsBeforeTheDrop);
    toldAndListed(c, c.broken);
}

// The link takes a section's words at once; the bus gives them back a
// moment later. Given back, nothing is said and nothing listed; a link that
// breaks before the bus gave them back lost them: told and listed.
TEST_P(SectionCut, ALinkThatBreaksBeforeTheBusGaveTheWordsBackIsToldAndListsTheMember)
{
    const TLinkCutCase &c = GetParam();
    QWidget *e = openEditor(c);
    ASSERT_NE(e, nullptr);
    start(c, e);
    ASSERT_TRUE(waitFor([&] { return !bus.receivedPairs().empty() && link->unheardCount() == 0; }, 3000))
        << "the bus did not give the words back";
    quiet();
    EXPECT_EQ(prompts->shown.size(), c.questions) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ListedToSync(QLatin1String(c.member)), 0);

    // Now the bus keeps them: the link took them all, then it breaks.
    bus.clearReceived();
    bus.setEcho(false);
    start(c, e);
    ASSERT_TRUE(waitFor([&] { return !bus.receivedPairs().empty() && int(bus.receivedPairs().size()) == link->unheardCount(); }, 3000));
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !LinkUp(); }, 3000));
    bus.setEcho(true);
    ASSERT_TRUE(waitFor([&] { return prompts->shown.size() > c.questions; }, 3000)) << "nothing was said";
    toldAndListed(c, (std::string(kLost) + "0 van de ").c_str());
}

TEST_P(LinkCut, WithoutALinkNothingGoesOutItIsToldAndListsTheMember)
{
    const TLinkCutCase &c = GetParam();
    QWidget *e = openEditor(c);
    ASSERT_NE(e, nullptr);
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    start(c, e);
    ASSERT_TRUE(waitFor([&] { Advance(0); return !c.busy(e); }, 5000));
    quiet();
    EXPECT_TRUE(bus.receivedPairs().empty());
    toldAndListed(c, c.none);
}

const auto kCaseName = [](const ::testing::TestParamInfo<TLinkCutCase> &info) {
    return std::string(info.param.key) + "_" + std::to_string(info.index);
};

INSTANTIATE_TEST_SUITE_P(EveryWriter, LinkCut, ::testing::ValuesIn(linkCutCases()), kCaseName);
INSTANTIATE_TEST_SUITE_P(EverySeries, SeriesCut, ::testing::ValuesIn(casesWhere(true)), kCaseName);
INSTANTIATE_TEST_SUITE_P(EverySection, SectionCut, ::testing::ValuesIn(casesWhere(false)), kCaseName);

namespace {

// A screen that shows what the module reports and asks for it again: the
// line under the values says a question left unanswered, greys the values
// and says they are old when the link goes, and says that a question found
// no link instead of sending it (or claiming the module said nothing).
struct TLiveCase {
    const char *key, *editorClass, *member;
    // The button that asks the module, and a value it shows.
    const char *ask, *value;
};

const std::vector<TLiveCase> &liveCases()
{
    static const std::vector<TLiveCase> cases = {
        {"HVQ", "TframeHVQ", "V1", "imgbtnGetStatus", "lblStatusRmTemp"},
        {"QTH", "TframeQTH", "T1", "imgbtnRefresh", "lblMesTemp"},
        {"HCQ", "TframeHCQ", "H1", "imgbtnRefresh", "lblMesTemp"},
        {"PHQ", "TframePHQ", "L1", "btnAskValue", "lbltbAsked"},
        {"AN10V", "TframeAN10V", "A1", "btnAskValue", "lbltbAsked"},
        {"ANQ", "TframeANQ", "W1", "btnAskValue", "lblAskedVal"},
    };
    return cases;
}

class LiveCut : public LinkCuts, public ::testing::WithParamInterface<TLiveCase> {};

void PrintTo(const TLiveCase &c, std::ostream *os)
{
    *os << c.editorClass;
}

} // namespace

TEST_P(LiveCut, TheLiveLineTellsNoAnswerOldValuesAndNoLink)
{
    const TLiveCase &c = GetParam();
    SelectMember(QLatin1String(c.member));
    Open(QLatin1String(c.key));
    auto *e = Editor<QWidget>(QLatin1String(c.editorClass));
    ASSERT_NE(e, nullptr);
    auto *ask = e->findChild<QPushButton *>(QLatin1String(c.ask));
    auto *value = e->findChild<QWidget *>(QLatin1String(c.value));
    auto *line = e->findChild<QLabel *>(QStringLiteral("lblLiveState"));
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_NE(line, nullptr) << "no line under the live values";
    const auto said = [&] { return line && line->isVisible() ? line->text() : QString(); };
    ASSERT_TRUE(LinkUp());
    Quiet();
    prompts->shown.clear();

    // Asked with the link up; the fake holds no such module: no answer.
    const size_t before = bus.receivedPairs().size();
    ask->click();
    ASSERT_TRUE(bus.waitForWords(before + 1, 3000)) << "the question did not go out";
    Advance(TAskFlag::AnswerWindowMs);
    EXPECT_EQ(said(), TLiveState::NoAnswerText());

    // The link goes: what is shown is old.
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !LinkUp(); }, 3000));
    // The editor hears of the loss after the socket does.
    waitFor([&] { return said() == TLiveState::StaleText(); }, 3000);
    EXPECT_EQ(said(), TLiveState::StaleText());
    EXPECT_FALSE(value->isEnabled());

    // Asked without a link: nothing goes out and the line says why.
    const size_t sent = bus.receivedPairs().size();
    ask->click();
    Advance(TAskFlag::AnswerWindowMs);
    quiet();
    EXPECT_EQ(bus.receivedPairs().size(), sent);
    EXPECT_EQ(said(), TLiveState::NotAskedText());
    // Nor does anything claim that the module kept silent.
    for (const QLabel *l : e->findChildren<QLabel *>())
        EXPECT_FALSE(l->isVisible() && l->text().contains(QStringLiteral("antwoord"))) << l->objectName().toStdString();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryLiveScreen, LiveCut, ::testing::ValuesIn(liveCases()),
                         [](const ::testing::TestParamInfo<TLiveCase> &info) { return std::string(info.param.key); });
