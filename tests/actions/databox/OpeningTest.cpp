// How the data-word dialog opens: which tab a target gets, the info line
// of every tab, the hidden tab headers and "Tabs weergeven", the window
// itself, and what the tabs keep between openings.
#include "DataBoxFixture.h"
#include "data/uOpenDataSets.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

using namespace trv::test;

namespace {

class Opening : public DataBoxFixture {};

} // namespace

TEST_F(Opening, EachTargetOpensItsTabWithItsInfoLineAndTheEditorWaits)
{
    const struct {
        const char *target, *tab, *info;
    } cases[] = {
        {"P1", "tiTimer", "Geef de gegevens voor de timerwaarde op"},
        {"D16", "tiPCT", "Geef het percentage voor de dimmer op"},
        {"G16", "tiPCT", "Geef het percentage voor de dimmer op"},
        {"QNV", "tiQNV", "Geef de gegevens voor de Nuvo Player op"},
        {"NUVO", "tinuvoPlayer", "Geef de gegevens voor de NuvoZone op"},
        {"QAX", "tiQAX", "Geef de gegevens voor de ArtSound MultiRoom op"},
        {"QAD", "tiQAD", "Geef de gegevens voor de Audac op"},
        {"QTH", "tiQTH", "Geef de gegevens voor de thermostaat op"},
        {"HCQ", "tiHCQ", "Geef de gegevens voor de thermostaat op"},
        {"HVQ", "tiHVQ", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"RGBW", "tiRGBW", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"RGBW2", "tiRGBW", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"QPT", "tiQPT", "Geef de gegevens voor de thermostaat display op"},
        {"QPM", "tiQPM", "Geef de gegevens voor de muziek display op"},
        {"DMX", "tiDMX", "Geef de gegevens voor de DMXmodule op"},
        {"HQI", "tiHQI", "Voor deze keuze zijn nog geen knoppen voorzien"},
        // Players and interfaces without a rule of their own get their own tab.
        {"SONOS", "tiSonosPlayers", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"QAJ", "tiQAJ24", "Geef de gegevens voor de ArtSound 2.4 op"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        const int shown = TframeDataCaller::Activations;
        TDataBox *box = OpenFor(QString::fromLatin1(c.target));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Tab(box), QLatin1String(c.tab));
        EXPECT_EQ(box->lblInfo->text(), QString::fromUtf8(c.info));
        EXPECT_FALSE(box->tcmain->tabBar()->isVisible());
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Timer"));
        EXPECT_FALSE(box->isModal());
        // Handed over: the picker stays shown, the editor is not yet.
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_EQ(TframeDataCaller::Activations, shown);
        box->close();
        EXPECT_FALSE(pick.IsOpen());
    }
    // The ArtSound 2.4 has no words.
    EXPECT_TRUE(TDataBox::Instance()->tiQAJ24->findChildren<QPushButton *>().isEmpty());
}

TEST_F(Opening, EveryTabChosenByHandShowsItsInfoLine)
{
    const struct {
        const char *tab, *info;
    } tabs[] = {
        {"tiPCT", "Geef het percentage voor de dimmer op"},
        {"tiDMX", "Geef de gegevens voor de DMXmodule op"},
        {"tiTimer", "Geef de gegevens voor de timerwaarde op"},
        {"tiQTH", "Geef de gegevens voor de thermostaat op"},
        {"tiHCQ", "Geef de gegevens voor de thermostaat op"},
        {"tiHVQ", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"tiQAX", "Geef de gegevens voor de ArtSound MultiRoom op"},
        {"tiQAJ24", "Geef de gegevens voor de ArtSound 2.4 op"},
        {"tinuvoPlayer", "Geef de gegevens voor de NuvoZone op"},
        {"tiQNV", "Geef de gegevens voor de Nuvo Player op"},
        {"tiQAD", "Geef de gegevens voor de Audac op"},
        {"tiQPT", "Geef de gegevens voor de thermostaat display op"},
        {"tiQPM", "Geef de gegevens voor de muziek display op"},
        {"tiOldMuv", "Geef de gegevens voor de muziekversterker op"},
        {"tiHQI", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"tiSonosPlayers", "Voor deze keuze zijn nog geen knoppen voorzien"},
        {"tiRGBW", "Voor deze keuze zijn nog geen knoppen voorzien"},
    };
    TDataBox *box = OpenFor(QStringLiteral("QNV"));
    ASSERT_NE(box, nullptr);
    // The help image's menu holds the one entry.
    ASSERT_EQ(box->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(box->PopupMenu1->actions().first()->text(), QStringLiteral("Tabs weergeven"));
    QStringList captions;
    for (int i = 0; i < box->tcmain->count(); ++i)
        captions << box->tcmain->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Dim%", "DMX", "Timer", "QTH", "HCQ", "HVQ", "QAX", "QAJ24", "NuvoPl", "QNV",
                                     "Audac", "QPT", "QPM", "OldMuv", "HQI", "Sonos", "RGBW"}));
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.tab);
        ShowTab(box, QString::fromLatin1(t.tab));
        EXPECT_EQ(Tab(box), QLatin1String(t.tab));
        EXPECT_EQ(box->lblInfo->text(), QString::fromUtf8(t.info));
    }
    EXPECT_TRUE(box->tcmain->tabBar()->isVisible());
    // The headers stay for the rest of the run.
    box->close();
    box = OpenFor(QStringLiteral("QTH"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->tcmain->tabBar()->isVisible());
}

// VERSION's first three characters name the tab exactly: a type code in
// lower case names none, and the tab of the previous opening stays (the
// last tab at the first opening).
TEST_F(Opening, ATargetNoRuleNamesKeepsThePreviousTab)
{
    TDataBox *box = OpenFor(QStringLiteral("qnv"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Tab(box), QStringLiteral("tiRGBW"));
    EXPECT_EQ(box->lblInfo->text(), QStringLiteral("Voor deze keuze zijn nog geen knoppen voorzien"));
    box->close();
    ASSERT_NE(OpenFor(QStringLiteral("QPM")), nullptr);
    box->close();
    box = OpenFor(QStringLiteral("qnv"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Tab(box), QStringLiteral("tiQPM"));
    EXPECT_EQ(box->lblInfo->text(), QStringLiteral("Geef de gegevens voor de muziek display op"));
    // Its words are written as any: the line gets the QPM word chosen.
    box->WordButton(QStringLiteral("btnQPMSc2"))->click();
    EXPECT_EQ(Stored(3).dataAd, 22);
    EXPECT_EQ(Stored(3).dataName, QStringLiteral("QPM - Source 2"));
}

// Closing only hides the dialog: the timer's choices, its value and the
// value's text stay as they were until the slider or the unit is touched.
TEST_F(Opening, TheTimerStartsWithItsStandardChoicesAndKeepsWhatWasChosen)
{
    TDataBox *box = OpenFor(QStringLiteral("P1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rbSec->isChecked());
    EXPECT_TRUE(box->rbAllF->isChecked());
    EXPECT_TRUE(box->rbNo->isChecked());
    EXPECT_TRUE(box->rbH->isChecked());
    EXPECT_EQ(box->tbTimerVal->value(), 1);
    EXPECT_EQ(box->tbTimerVal->minimum(), 1);
    EXPECT_EQ(box->tbTimerVal->maximum(), 254);
    EXPECT_EQ(box->lblTimerVal->text(), QStringLiteral("0"));
    box->btnOk->click();
    TStoredLine n = Stored(3);
    EXPECT_EQ(n.actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(n.dataGr, 8);
    EXPECT_EQ(n.dataAd, 1);
    EXPECT_EQ(n.dataName, QStringLiteral("Tijd in seconden"));

    box = OpenFor(QStringLiteral("P1"), 5);
    ASSERT_NE(box, nullptr);
    box->rbMin->setChecked(true);
    box->rbNC->setChecked(true);
    box->tbTimerVal->setValue(90);
    EXPECT_EQ(box->lblTimerVal->text(), QStringLiteral("1:30 uur"));
    box->close();

    box = OpenFor(QStringLiteral("P1"), 5);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->rbMin->isChecked());
    EXPECT_TRUE(box->rbNC->isChecked());
    EXPECT_TRUE(box->rbAllF->isChecked());
    EXPECT_TRUE(box->rbH->isChecked());
    EXPECT_EQ(box->tbTimerVal->value(), 90);
    EXPECT_EQ(box->lblTimerVal->text(), QStringLiteral("1:30 uur"));
    box->rbSec->setChecked(true);
    EXPECT_EQ(box->lblTimerVal->text(), QStringLiteral("1:30 min."));
    box->btnOk->click();
    n = Stored(5);
    EXPECT_EQ(n.dataGr, 4 + 8); // NC, reloadable
    EXPECT_EQ(n.dataAd, 90);
    EXPECT_EQ(n.dataName, QStringLiteral("Tijd in seconden"));
}

TEST_F(Opening, TimerAndDimValuesReadAsTheirLabelsSay)
{
    TDataBox *box = OpenFor(QStringLiteral("P1"));
    ASSERT_NE(box, nullptr);
    const struct {
        int value;
        bool minutes;
        const char *text;
    } timer[] = {
        {254, true, "4:14 uur"}, {254, false, "4:14 min."}, {90, false, "1:30 min."},
        {1, false, "0:01 min."}, {60, true, "1:00 uur"},    {125, true, "2:05 uur"},
    };
    for (const auto &t : timer) {
        SCOPED_TRACE(t.text);
        (t.minutes ? box->rbMin : box->rbSec)->setChecked(true);
        box->tbTimerVal->setValue(t.value);
        EXPECT_EQ(box->lblTimerVal->text(), QString::fromUtf8(t.text));
    }
    box->close();

    const struct {
        const char *target;
        int maximum, value;
        const char *text;
    } dim[] = {
        {"D16", 100, 100, "100%"}, {"D16", 100, 5, "05%"}, {"D16", 100, 0, "00%"},
        {"G16", 63, 63, "100%"},   {"G16", 63, 5, "08%"},  {"G16", 63, 32, "51%"},
    };
    for (const auto &d : dim) {
        SCOPED_TRACE(d.text);
        box = OpenFor(QString::fromLatin1(d.target));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->tbPercent->maximum(), d.maximum);
        box->tbPercent->setValue(d.value == 0 ? 1 : 0); // a move, so the label follows
        box->tbPercent->setValue(d.value);
        EXPECT_EQ(box->lblPercentage->text(), QString::fromUtf8(d.text));
        box->close();
    }
}

// The dim word in another mode (a target's opening, the tab chosen by
// hand): a target that is no legacy channel leaves the group part as it
// was, and the command line after it still becomes the Dimmer word.
TEST_F(Opening, TheDimWordOfATargetWithoutChannelKeepsTheGroupPart)
{
    Db().exec(QStringLiteral("UPDATE PQN SET DATAGR = 7 WHERE MEMBERID = 'IN' AND ACTIONNR = 3"));
    TOpenDataSets::Open(QStringLiteral("PQN"));
    TDataBox *box = OpenFor(QStringLiteral("QNV"));
    ASSERT_NE(box, nullptr);
    ShowTab(box, QStringLiteral("tiPCT"));
    box->tbPercent->setValue(10);
    box->btnOKPct->click();
    EXPECT_FALSE(box->isVisible());
    const TStoredLine n = Stored(3), n1 = Stored(4);
    EXPECT_EQ(n.actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(n.dataGr, 7);
    EXPECT_EQ(n.dataAd, 10);
    EXPECT_EQ(n.dataName, QStringLiteral("DimProcent"));
    EXPECT_EQ(n1.actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(n1.dataGr, 5);
    EXPECT_EQ(n1.dataAd, 28);
    EXPECT_EQ(n1.function, 128);
    EXPECT_EQ(TframeDataCaller::CursorAtReturn, 4);
}
