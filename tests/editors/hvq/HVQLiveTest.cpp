// The air-conditioning interface editor live, at the fake bus: the status
// report injected as the module sends it (Value, three Settings words, the
// member's System word), the answers to its questions taken by its own ask
// flags (one byte, or two for a settings read-back), the questions and the
// Modbus and test words sent word for word, and the answers that are not
// taken (late, of another member, cut short).
#include "HVQHarness.h"

#include "data/DataMod.h"
#include "editors/climate/ClimateSteps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <functional>

using namespace trv::test;

namespace {

class HVQLive : public HVQHarness {
protected:
    // H at 2.10 reports: the Value word, three Settings words (data byte,
    // group: the preset in force), then the sender's System word.
    struct TReport {
        int temperature = 43;
        int settings[3] = {44, 227, 37};
        int presets[3] = {2, 2, 2};
        int settingsWords = 3;
        int group = 2, address = 10;
    };
    void report(const TReport &r)
    {
        bus.inject(std::uint8_t(r.temperature), 0x70);
        for (int i = 0; i < r.settingsWords; ++i)
            bus.inject(std::uint8_t(r.settings[i]), std::uint8_t(0xC0 + r.presets[i]));
        bus.inject(std::uint8_t(r.address), std::uint8_t(0xB0 + r.group));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(r.address), std::uint8_t(0xB0 + r.group)));
    }
    // One answer byte of the module to a question (a System word of group 15).
    void answer(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            bus.inject(std::uint8_t(b), 0xBF);
        for (int b : bytes)
            ASSERT_TRUE(WaitDecoded(std::uint8_t(b), 0xBF));
    }
    // The status area as text: preset, measured, requested, on/off, air
    // flow, mode, and which of slave, unlocked, locked show.
    static QStringList status(TframeHVQ *f)
    {
        return {f->lblStatusPreset->text(),    f->lblStatusRmTemp->text(),   f->lblStatusSetTemp->text(),
                f->cbStatusOnOff->currentText(), f->cbStatusAirFlow->currentText(), f->cbStatusMode->currentText(),
                QStringLiteral("%1%2%3").arg(!f->imgSlaveMode->isHidden()).arg(!f->imgUnlocked->isHidden()).arg(!f->imgLocked->isHidden())};
    }
    // Which conditions (1..4) and the AND image show the "on" picture
    // (their row made if it was not).
    static QString conditions(TframeHVQ *f)
    {
        f->MakePresetRow(8);
        const QImage on = f->imgOn->pixmap().toImage();
        QString out;
        for (QLabel *l : f->imgOO)
            out += l->pixmap().toImage() == on ? QLatin1Char('1') : QLatin1Char('0');
        return out + (f->imgAndOut->pixmap().toImage() == on ? QStringLiteral("+") : QStringLiteral("-"));
    }
    static std::vector<TWord> Ask(int request, int group) { return {{std::uint8_t(request), std::uint8_t(0xE0 + group)}, {10, 0xD2}}; }
    // The tab shown as the installer shows it; the Test tab with the
    // advanced test functions switched on.
    static void showTab(TframeHVQ *f, QWidget *TframeHVQ::*tab)
    {
        if (tab == &TframeHVQ::tiTest && !f->mAdvancedTests->isChecked())
            f->mAdvancedTests->trigger();
        f->tcMain->setCurrentWidget(f->*tab);
    }
    static QString ticked(const std::array<QCheckBox *, 8> &boxes)
    {
        QString out;
        for (QCheckBox *b : boxes)
            out += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
};

const QStringList kCleared{"--", "--", "--", "Kies:Aan/Uit", "Kies:Luchtstroom", "Kies:Modus", "000"};

} // namespace

// ---- status report -------------------------------------------------------------

TEST_F(HVQLive, TheMembersReportShowsPresetTemperaturesAndStates)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(status(f), kCleared);
    report({});
    // 227: slave, released, on, air flow 3; 37: conditions 1 and 3, mode 2.
    EXPECT_EQ(status(f), (QStringList{"Dag", "21.5°C", "22°C", "Werking", "Laag", "Koelen", "110"}));
    EXPECT_EQ(conditions(f), QStringLiteral("1010-"));
    EXPECT_EQ(f->imgOO[0]->property("Tag").toInt(), 1);
    EXPECT_EQ(f->imgOO[1]->property("Tag").toInt(), 0);
    EXPECT_EQ(f->CurrentPreset, 2);

    // Not a slave: no lock picture either; all four conditions: AND on.
    TReport master;
    master.settings[1] = 163;
    master.settings[2] = 0x1F;
    report(master);
    EXPECT_EQ(status(f), (QStringList{"Dag", "21.5°C", "22°C", "Werking", "Laag", "Auto", "000"}));
    EXPECT_EQ(conditions(f), QStringLiteral("1111+"));
    // A slave whose cooling is blocked, stopped; preset 1; the user's number format.
    TReport blocked;
    blocked.settings[1] = 0x45;
    blocked.presets[0] = blocked.presets[1] = blocked.presets[2] = 1;
    QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
    report(blocked);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(status(f), (QStringList{"Nacht", "21,5°C", "22°C", "Stop", "Hoog", "Koelen", "101"}));
    EXPECT_EQ(f->CurrentPreset, 1);
    // A preset without a row of its own names none.
    TReport unknown;
    unknown.presets[0] = unknown.presets[1] = unknown.presets[2] = 9;
    report(unknown);
    EXPECT_EQ(f->lblStatusPreset->text(), QStringLiteral("---"));
    EXPECT_EQ(f->CurrentPreset, 9);
    // Nothing of it goes to the module.
    EXPECT_TRUE(Written().empty());
    // Opening again clears the area and asks anew.
    f->ActivateTheForm();
    EXPECT_EQ(status(f).mid(0, 3), kCleared.mid(0, 3));
    EXPECT_EQ(Written(), HVQHarness::Status());
}

TEST_F(HVQLive, ConditionStatesReportedBeforeTheirRowIsMadeShowWhenItIs)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->PresetRowMade(8));
    report({}); // conditions 1 and 3 hold
    EXPECT_FALSE(f->PresetRowMade(8)) << "a report makes no row";
    // The installer starts the hibernate: preset 8 comes with its conditions.
    f->imgStartHibernate->click();
    ASSERT_TRUE(f->PresetRowMade(8));
    EXPECT_EQ(conditions(f), QStringLiteral("1010-"));
}

TEST_F(HVQLive, ReportsThatAreNotTheMembersOwnChangeNothing)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    TReport mixed; // presets 2, 2, 3
    mixed.presets[2] = 3;
    TReport otherAddress;
    otherAddress.address = 11;
    TReport otherGroup;
    otherGroup.group = 3;
    TReport cutShort; // two Settings words only
    cutShort.settingsWords = 2;
    for (const TReport &r : {mixed, otherAddress, otherGroup}) {
        report(r);
        EXPECT_EQ(status(f), kCleared);
        EXPECT_EQ(f->CurrentPreset, 0);
    }
    // Another editor shown: the report is not this editor's.
    DataModuleKVS->RetForm = QStringLiteral("HCQ");
    report({});
    DataModuleKVS->RetForm = QStringLiteral("HVQ");
    EXPECT_EQ(status(f), kCleared);
    // A series cut short after a whole one does not reuse the old words.
    report({});
    const QStringList whole = status(f);
    TReport next = cutShort;
    next.temperature = 50;
    report(next);
    EXPECT_EQ(status(f), whole);
    // A fourth Settings word does not shift the three that count.
    bus.inject(40, 0x70);
    for (int lsb : {44, 227, 37, 0xFF})
        bus.inject(std::uint8_t(lsb), 0xC2);
    bus.inject(10, 0xB2);
    ASSERT_TRUE(WaitDecoded(10, 0xB2));
    EXPECT_EQ(f->lblStatusRmTemp->text(), QStringLiteral("20°C"));
    EXPECT_EQ(conditions(f), QStringLiteral("1010-"));
}

// ---- one-byte questions ----------------------------------------------------------

TEST_F(HVQLive, ErrorsAndFiltersTickTheirUnitsAndCountThem)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiErrors);
    struct Case {
        QPushButton *button;
        int tag;
        int answer;
        QGroupBox *panel, *other;
        const std::array<QCheckBox *, 8> *boxes;
        QLabel *text;
        const char *ticked, *expected;
    };
    const Case cases[] = {
        {f->btnAskErrors, 19, 0, f->rectError, f->rectFilter, &f->cbError, f->lblResultError, "00000000", "Er zijn geen error boodschappen"},
        {f->btnAskErrors, 19, 5, f->rectError, f->rectFilter, &f->cbError, f->lblResultError, "10100000", "Er zijn 2 error boodschappen"},
        {f->btnAskErrors, 19, 128, f->rectError, f->rectFilter, &f->cbError, f->lblResultError, "00000001", "Er is 1 error boodschap"},
        {f->btnAskFilters, 20, 0x0E, f->rectFilter, f->rectError, &f->cbFilter, f->lblResultFilter, "01110000", "Er zijn 3 filter boodschappen"},
        {f->btnAskFilters, 20, 2, f->rectFilter, f->rectError, &f->cbFilter, f->lblResultFilter, "01000000", "Er is 1 filter boodschap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.expected));
        f->rectError->show();
        f->rectFilter->show();
        c.button->click();
        EXPECT_EQ(Written(), Ask(c.tag, 1));
        EXPECT_TRUE(c.panel->isHidden()) << "hidden until the answer";
        EXPECT_EQ(f->lvDataVals2->currentItem()->data(Qt::UserRole).toInt(), c.tag);
        answer({c.answer});
        EXPECT_FALSE(c.panel->isHidden());
        EXPECT_TRUE(c.other->isHidden());
        EXPECT_EQ(ticked(*c.boxes), QLatin1String(c.ticked));
        EXPECT_EQ(c.text->text(), QLatin1String(c.expected));
    }
    // The test list they ask by stays out of sight without the advanced
    // test functions.
    EXPECT_FALSE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    EXPECT_TRUE(f->rectModbusAsk->isHidden());
    EXPECT_TRUE(f->rectModbusSend->isHidden());
}

TEST_F(HVQLive, TheTestListSendsItsTagAndShowsOnlyErrorsAndFilters)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiTest);
    // Nothing chosen: nothing sent.
    f->lvDataVals2->setCurrentRow(-1);
    f->btnAskDataVal1->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_FALSE(f->HVQAskQuestion);
    // "Zet Mode Cool" and "Geef Mode": their tags; the answer shows nothing.
    for (int tag : {3, 15}) {
        f->lvDataVals2->setCurrentRow(tag);
        f->btnAskDataVal1->click();
        EXPECT_EQ(Written(), Ask(tag, 1));
        answer({5});
        EXPECT_TRUE(f->rectError->isHidden());
        EXPECT_TRUE(f->rectFilter->isHidden());
        EXPECT_FALSE(f->HVQAskQuestion) << "the answer was taken";
    }
    // "Geef Error" from the list: shown as from the Errors tab.
    f->lvDataVals2->setCurrentRow(19);
    f->btnAskDataVal1->click();
    EXPECT_EQ(Written(), Ask(19, 1));
    answer({3});
    EXPECT_FALSE(f->rectError->isHidden());
    EXPECT_EQ(f->lblResultError->text(), QStringLiteral("Er zijn 2 error boodschappen"));
}

TEST_F(HVQLive, TheResultPanelsMoveToTheTabThatAsks)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->mAdvancedTests->trigger();
    f->tcMain->setCurrentWidget(f->tiTest);
    EXPECT_EQ(f->rectError->parentWidget(), f->loTest);
    EXPECT_EQ(f->rectFilter->parentWidget(), f->loTest);
    f->btnAskFilters->click();
    answer({1});
    EXPECT_FALSE(f->rectFilter->isHidden());
    f->tcMain->setCurrentWidget(f->tiErrors);
    EXPECT_EQ(f->rectError->parentWidget(), f->loErrorFilterData);
    EXPECT_EQ(f->rectFilter->parentWidget(), f->loErrorFilterData);
    EXPECT_EQ(f->rectFilter->height(), 250);
    EXPECT_FALSE(f->rectFilter->isHidden()) << "a panel keeps showing when it moves";
    EXPECT_TRUE(f->rectError->isHidden());
}

TEST_F(HVQLive, AModbusRegisterIsReadFromItsUnit)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiTest);
    f->cmbModbusAsk->setCurrentIndex(1); // unit 2
    f->edModbusAskRegister->setText(QStringLiteral("57"));
    f->btnSendModbusAsk->click();
    EXPECT_EQ(Written(), Ask(57, 4));
    answer({201});
    EXPECT_EQ(f->edModbusAskData->text(), QStringLiteral("201"));
    // Unit 8 is group 10.
    f->cmbModbusAsk->setCurrentIndex(7);
    f->btnSendModbusAsk->click();
    EXPECT_EQ(Written(), Ask(57, 10));
}

TEST_F(HVQLive, AnAnswerLaterThanTwoSecondsIsNotTaken)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiTest);
    f->btnSendModbusAsk->click();
    EXPECT_EQ(Written(), Ask(57, 3));
    Advance(2500);
    answer({77});
    EXPECT_EQ(f->edModbusAskData->text(), QString());
    EXPECT_EQ(f->HVQQuestion, -1);
    // Asked again, answered in time.
    f->btnSendModbusAsk->click();
    Written();
    Advance(1500);
    answer({78});
    EXPECT_EQ(f->edModbusAskData->text(), QStringLiteral("78"));
}

// The line under the status says what is wrong with what the editor shows:
// a question the module left unanswered, the values after the link went
// (greyed), and a question that could not go out.
TEST_F(HVQLive, TheLiveLineTellsNoAnswerOldValuesAndQuestionsNotSent)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    const struct {
        const char *name;
        QPushButton *TframeHVQ::*button;
        QWidget *TframeHVQ::*tab;
    } questions[] = {
        {"the status", &TframeHVQ::imgbtnGetStatus, &TframeHVQ::tiSettings},
        {"the number of units", &TframeHVQ::btnGetUnits_Measurement, &TframeHVQ::tiSettings},
        {"a Modbus register", &TframeHVQ::btnSendModbusAsk, &TframeHVQ::tiTest},
    };
    report({});
    EXPECT_TRUE(f->lblLiveState->isHidden());
    for (const auto &q : questions) {
        SCOPED_TRACE(q.name);
        showTab(f, q.tab);
        (f->*q.button)->click();
        EXPECT_FALSE(Written().empty());
        EXPECT_TRUE(f->lblLiveState->isHidden());
        Advance(TAskFlag::AnswerWindowMs);
        EXPECT_FALSE(f->lblLiveState->isHidden());
        EXPECT_EQ(f->lblLiveState->text(), TLiveState::NoAnswerText());
        EXPECT_TRUE(f->lblStatusRmTemp->isEnabled());
        // A report makes the values current again.
        report({});
        EXPECT_TRUE(f->lblLiveState->isHidden());
    }

    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    EXPECT_FALSE(f->lblLiveState->isHidden());
    EXPECT_EQ(f->lblLiveState->text(), TLiveState::StaleText());
    EXPECT_EQ(f->lblStatusRmTemp->text(), QStringLiteral("21.5°C")); // the last known, greyed
    EXPECT_FALSE(f->lblStatusRmTemp->isEnabled());
    for (const auto &q : questions) {
        SCOPED_TRACE(std::string(q.name) + ", no link");
        showTab(f, q.tab);
        (f->*q.button)->click();
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(f->lblLiveState->text(), TLiveState::NotAskedText());
        Advance(TAskFlag::AnswerWindowMs);
        EXPECT_EQ(f->lblLiveState->text(), TLiveState::NotAskedText());
    }
}

TEST_F(HVQLive, WithTheLinkClosedAQuestionSendsNothingAndItsFlagLapses)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiErrors);
    showTab(f, &TframeHVQ::tiSettings);
    link->ResetConnection(false);
    f->btnAskErrors->click();
    f->btnGetUpdateTime->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->HVQAskQuestion);
    EXPECT_TRUE(f->HVQAskDoubleQuestion1);
    Advance(2001);
    EXPECT_FALSE(f->HVQAskQuestion);
    EXPECT_FALSE(f->HVQAskDoubleQuestion1);
}

// ---- two-byte questions: settings read back ---------------------------------------

TEST_F(HVQLive, ReadBacksSetTheListsAsIfChosenAndStoreThem)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiSettings);
    f->rectModbusComm->show();
    struct Case {
        const char *name;
        QPushButton *button;
        int question;
        int d1, d2;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"units 3, units 1 and 3 measure", f->btnGetUnits_Measurement, 20, 3, 5,
         [&] {
             EXPECT_EQ(f->cmbUnits->currentIndex(), 3);
             EXPECT_EQ(ticked(f->cbMeasurement), QStringLiteral("10100000"));
             EXPECT_EQ(StoredSetting(QStringLiteral("UNITS")), 3);
             EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE1")), -1);
             EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE2")), 0);
             EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE3")), -1);
             EXPECT_EQ(StoredSetting(QStringLiteral("MEASURE4")), 0);
             EXPECT_EQ(last(Written(), 9), HVQHarness::Settings(3, 5));
         }},
        {"broadcast 30, response 60", f->btnGetBroadCast_Response, 21, 30, 60,
         [&] {
             EXPECT_EQ(f->cmbModbusCommBroadCast->currentIndex(), 30);
             EXPECT_EQ(f->cmbModbusCommResponse->currentIndex(), 60);
             EXPECT_EQ(StoredSetting(QStringLiteral("BROADCAST")), 30);
             EXPECT_EQ(StoredSetting(QStringLiteral("RESPONSE")), 60);
             EXPECT_EQ(last(Written(), 9), HVQHarness::Settings(3, 5, 30, 60));
         }},
        {"update time 5 is raised to 10", f->btnGetUpdateTime, 22, 5, 0,
         [&] {
             EXPECT_EQ(f->cmbModbusCommUpdateTime->currentIndex(), 10);
             EXPECT_EQ(StoredSetting(QStringLiteral("UPDATET")), 10);
             EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Deze timer moet groter zijn dan 10")});
             EXPECT_EQ(last(Written(), 9), HVQHarness::Settings(3, 5, 30, 60, 10));
         }},
        {"the processor's version: the high four bits", f->btnAskTPVersion, 19, 0x35, 0,
         [&] {
             EXPECT_EQ(f->lblAskTPVersionInfo->text(), QStringLiteral("3"));
             EXPECT_TRUE(Written().empty());
         }},
        {"a unit count the list has no item for stores nothing", f->btnGetUnits_Measurement, 20, 12, 0xFF,
         [&] {
             EXPECT_EQ(f->cmbUnits->currentIndex(), 3);
             EXPECT_EQ(StoredSetting(QStringLiteral("UNITS")), 3);
             EXPECT_EQ(ticked(f->cbMeasurement), QStringLiteral("10100000"));
             EXPECT_TRUE(Written().empty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        c.button->click();
        EXPECT_EQ(Written(), Ask(c.question, 0));
        EXPECT_EQ(f->Question, c.question);
        // The first byte waits for the second; one word completes one step.
        answer({c.d1});
        EXPECT_EQ(f->HVQDoubleQuestion1, c.d1);
        EXPECT_EQ(f->HVQDoubleQuestion2, -1);
        EXPECT_TRUE(f->HVQAskDoubleQuestion2);
        answer({c.d2});
        EXPECT_EQ(f->HVQDoubleQuestion2, c.d2);
        EXPECT_FALSE(f->HVQAskDoubleQuestion2);
        c.check();
    }
}

TEST_F(HVQLive, ReadBacksAnsweredBeforeTheSettingsTabIsShownShowWhenItIs)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->PageMade(f->tiSettings));
    struct Case {
        const char *name;
        int question, d1, d2;
        std::function<QString(TframeHVQ *)> shown;
        const char *expected;
        std::vector<TWord> written; // the settings lines the answer stored
    };
    const std::vector<Case> cases = {
        {"units and measurement", 20, 3, 5,
         [](TframeHVQ *f) { return f->cmbUnits->currentText() + QLatin1Char(' ') + ticked(f->cbMeasurement); }, "3 10100000",
         HVQHarness::Settings(3, 5)},
        {"broadcast and response delay", 21, 30, 60,
         [](TframeHVQ *f) { return f->cmbModbusCommBroadCast->currentText() + QLatin1Char(' ') + f->cmbModbusCommResponse->currentText(); },
         "30 60", HVQHarness::Settings(3, 5, 30, 60)},
        {"the processor's version", 19, 0x35, 0, [](TframeHVQ *f) { return f->lblAskTPVersionInfo->text(); }, "3", {}},
    };
    // Asked (as the read-backs are, by question number) and answered while
    // the tab with their lists has not been shown: stored as they come.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Written();
        f->AskReadBack(c.question);
        EXPECT_EQ(Written(), Ask(c.question, 0));
        answer({c.d1});
        answer({c.d2});
        EXPECT_EQ(last(Written(), 9), c.written);
    }
    EXPECT_EQ(StoredSetting(QStringLiteral("UNITS")), 3);
    EXPECT_EQ(StoredSetting(QStringLiteral("RESPONSE")), 60);
    showTab(f, &TframeHVQ::tiSettings);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown(f), QLatin1String(c.expected));
    }
}

// ---- words sent ------------------------------------------------------------------

TEST_F(HVQLive, ModbusWritesAndTheTestTemperatureWordForWord)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiTest);
    EXPECT_FALSE(f->btnSendModbusSend->isEnabled()) << "no unit chosen";
    struct Case {
        const char *name;
        std::function<void()> act;
        std::vector<TWord> words;
    };
    const std::vector<Case> cases = {
        {"register 5, data 1 to all units",
         [&] {
             f->cmbModbusSend->setCurrentIndex(0);
             f->btnSendModbusSend->click();
         },
         {{10, 0xF2}, {5, 1}, {128, 1}}},
        {"register 12, data 200 to unit 3",
         [&] {
             f->cmbModbusSend->setCurrentIndex(3);
             f->edModbusSendRegister->setText(QStringLiteral("12"));
             f->edModbusSendData->setText(QStringLiteral(" 200"));
             f->btnSendModbusSend->click();
         },
         {{10, 0xF2}, {12, 200}, {134, 1}}},
        {"the test temperature 20", [&] { f->btnSendTestSettTemp->click(); }, Ask(40, 2)},
        {"the test temperature 30",
         [&] {
             f->tbSendTestSettTemp->setValue(30);
             f->btnSendTestSettTemp->click();
         },
         Ask(60, 2)},
    };
    EXPECT_EQ(f->btnSendTestSettTemp->text(), QStringLiteral("Send 20°C"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(Written(), c.words);
    }
    EXPECT_TRUE(f->btnSendModbusSend->isEnabled());
    EXPECT_EQ(f->btnSendTestSettTemp->text(), QStringLiteral("Send 30°C"));
}

TEST_F(HVQLive, ARegisterOrDataThatIsNoByteSendsNothing)
{
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    showTab(f, &TframeHVQ::tiTest);
    f->cmbModbusSend->setCurrentIndex(0);
    const QString refused = QStringLiteral("Register en data moeten een geheel getal van 0 tot 255 zijn.");
    struct Case {
        QLineEdit *field;
        QPushButton *button;
        const char *text;
    };
    const Case cases[] = {
        {f->edModbusAskRegister, f->btnSendModbusAsk, "300"},  {f->edModbusAskRegister, f->btnSendModbusAsk, "x"},
        {f->edModbusAskRegister, f->btnSendModbusAsk, ""},     {f->edModbusAskRegister, f->btnSendModbusAsk, "-1"},
        {f->edModbusSendRegister, f->btnSendModbusSend, "300"}, {f->edModbusSendRegister, f->btnSendModbusSend, "x"},
        {f->edModbusSendData, f->btnSendModbusSend, "256"},    {f->edModbusSendData, f->btnSendModbusSend, "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.field->objectName().toStdString());
        prompts->shown.clear();
        const QString was = c.field->text();
        c.field->setText(QLatin1String(c.text));
        c.button->click();
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(prompts->shown, QStringList{refused});
        EXPECT_FALSE(f->HVQAskQuestion);
        c.field->setText(was);
    }
    // The edges are taken.
    f->edModbusAskRegister->setText(QStringLiteral("255"));
    f->btnSendModbusAsk->click();
    EXPECT_EQ(Written(), Ask(255, 3));
    f->edModbusSendRegister->setText(QStringLiteral("0"));
    f->edModbusSendData->setText(QStringLiteral("255"));
    f->btnSendModbusSend->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0xF2}, {0, 255}, {128, 1}}));
}
