// The sample editor through the whole path: registered from its folder's
// function, opened by its key, filled under Loading, written through to
// the project database, a question through a bus series to a module on the
// fake bus and its answer to the editor's own handler, gone with the editor.
#include "SampleEditor.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include "bus/AskFlag.h"
#include "bus/BusDecoder.h"
#include "shell/EditorDispatch.h"
#include "support/EditorHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace trv::test;

namespace {

class SampleEditor : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 3, 5, 3, "PQN_21", "Drukknop hal"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "M1", 1, "M2", 48, -1}, {"SWC", "M1", 2, "M2", 16, 0}, {"SWC", "M2", 1, "M1", 32, -1}};
    }
    void RegisterEditors() override { RegisterSampleEditors(); }

    TframeSample *open(const QString &member)
    {
        SelectMember(member);
        Open(QStringLiteral("Sample"));
        return Editor<TframeSample>(QStringLiteral("TframeSample"));
    }
};

} // namespace

TEST_F(SampleEditor, OpensByItsKeyFillsUnderLoadingAndWritesThrough)
{
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SetUps, 1);
    EXPECT_EQ(f->Activations, 1);
    EXPECT_EQ(main->Navigation->Dispatcher().tcModules->currentWidget()->objectName(), QStringLiteral("tiModSample"));
    EXPECT_EQ(f->lblName->text(), QStringLiteral("Relais keuken"));
    EXPECT_EQ(f->lblLines->text(), QStringLiteral("2"));
    EXPECT_FALSE(f->Loading);

    // The user ticks the box: the handler posts, and the row reaches the file.
    f->cbParam1->click();
    EXPECT_EQ(f->Changes, QStringList{"posted"});
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM1 FROM MEMBERS WHERE MEMBERID = 'M1'")).toInt(), -1);

    // Shown again for another member: set up once, the fill sets the box
    // (the handler fires and sees Loading), nothing is written.
    open(QStringLiteral("M2"));
    EXPECT_EQ(f->SetUps, 1);
    EXPECT_EQ(f->Activations, 2);
    EXPECT_EQ(f->lblName->text(), QStringLiteral("Drukknop hal"));
    EXPECT_EQ(f->lblLines->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Changes, (QStringList{"posted", "while loading"}));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM1 FROM MEMBERS WHERE MEMBERID = 'M2'")).toInt(), 0);
}

TEST_F(SampleEditor, AWriteThatFailsLeavesNoRowInEditState)
{
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    LogCapture log;
    DataModuleKVS->cdsMembers->close(); // the project closed under the editor
    f->cbParam1->click();
    EXPECT_EQ(f->Changes, QStringList{"refused"});
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSample.cbParam1Change: EDatabaseError")));
}

TEST_F(SampleEditor, AQuestionGoesOutInASeriesAndItsAnswerComesToTheEditor)
{
    trv::fake::FakeBusModule relay;
    relay.group = 2;
    relay.address = 17;
    relay.dsAnswers[20] = {{42, 0xBF}};
    bus.addModule(relay);
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);

    f->btnAsk->click();
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{20, 0xE0}, {17, 0xD2}})); // data-select 20, then member 2.17
    ASSERT_TRUE(WaitDecoded(42, 0xBF));
    EXPECT_EQ(f->Answers, 1);
    EXPECT_EQ(f->lblAnswer->text(), QStringLiteral("42"));
    EXPECT_EQ(f->Series, QStringList{"answered"});
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(BusMonitor().contains(QStringLiteral("System 15 42 -  (12:00:00)")))
        << BusMonitor().join('\n').toStdString();

    // A silent module: the series gives up after 2 s, the page is usable again.
    bus.module(2, 17)->silent = true;
    f->btnAsk->click();
    EXPECT_FALSE(f->isEnabled());
    Advance(TAskFlag::AnswerWindowMs);
    EXPECT_EQ(f->Series, (QStringList{"answered", "no answer"}));
    EXPECT_EQ(f->lblAnswer->text(), QStringLiteral("Geen antwoord"));
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(SampleEditor, TheAnswersHandlerGoesWhenTheEditorCloses)
{
    trv::fake::FakeBusModule relay;
    relay.group = 2;
    relay.address = 17;
    relay.dsAnswers[20] = {{42, 0xBF}};
    relay.answerDelayMs = 500;
    bus.addModule(relay);
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    const int routes = main->decoder.RouteCount();

    f->btnAsk->click(); // asked; the answer comes in 500 ms
    f->close();         // the editor closes while it waits
    EXPECT_EQ(main->decoder.RouteCount(), routes - 1);
    EXPECT_FALSE(f->SampleAsk);
    EXPECT_EQ(main->decoder.Asks().PendingSkips(), 1);
    ASSERT_EQ(Sent(2).size(), 2u); // the module has the question
    Advance(500);
    ASSERT_TRUE(WaitDecoded(42, 0xBF));
    EXPECT_EQ(f->Answers, 0);
    EXPECT_EQ(f->lblAnswer->text(), QString());
    // No other flag took it: the answer used up the skip its closing left.
    EXPECT_EQ(main->decoder.Asks().PendingSkips(), 0);
}
