// The code keyboard's editor (AKQ, AKJ, XKP): its rows per firmware, the
// codes and their words at the fake bus, the timer and the three questions,
// the outputs tab with its texts, blocks and picker, the search return and
// the member types that open it.
#include "AccessHarness.h"

#include "data/DataMod.h"
#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "editors/keypad/AKQLayout.h"
#include "editors/keypad/frAKQ.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace trv::test;

namespace {

// The second byte of each answer the tests let the keyboard give; the first byte is the answer
// itself.
constexpr std::uint8_t kSystem15 = 0xBF;

// Types text as keys (also letters QTest has no key for).
void typeText(QWidget *w, const QString &text)
{
    // The character travels as the event's text and the key code stays unknown, so an edit box
    // takes it just as it would take a key that exists.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class AKQEditor : public AccessHarness {
protected:
    TframeAKQ *OpenKeyboard(const char *member = "K1")
    {
        return OpenEditor<TframeAKQ>(QLatin1String(member), QStringLiteral("AKQ"), QStringLiteral("TframeAKQ"));
    }
    // The tab comes first and the radio button second, as a user would do it. The pause at the end
    // keeps words caused by the switch out of the next check.
    void ShowOutputs(TframeAKQ *f, akq::TScreen screen)
    {
        f->tcAKQ->setCurrentWidget(f->tiOutputs);
        f->rbScreen[int(screen)]->click();
        Quiet();
    }
    // The words a programming step of K1 (5.4) sends.
    static std::vector<TWord> K1(int lsb, int msb, int line, int bank = 0) { return programStep(5, 4, lsb, msb, line, bank); }
    // The words of an 8-character text at bank 1.
    static std::vector<TWord> K1Text(const QString &text, int position)
    {
        std::vector<TWord> w;
        const QString t = text.leftJustified(8, QLatin1Char(' ')).left(8);
        for (int i = 0; i < 4; ++i)
            w = w + K1(t[2 * i].unicode(), t[2 * i + 1].unicode(), position + i, 1);
        return w;
    }
};

} // namespace

// The rows of the codes, per firmware number (the last two characters of
// VERSION, 41 when they are no number).
TEST(AKQLayout, CodeRowsFollowTheFirmware)
{
    struct Case {
        const char *version;
        int firmware, codes, firstName, lastName;
    };
    // Firmware 41 has 30 codes three rows apart: the last name is at 24 + 29 * 3 = 111. From 42 on
    // there are 45 codes two rows apart: 24 + 44 * 2 = 112. "x1" and "KQ" are no numbers and an
    // empty version has no characters at all, so these count as 41.
    const Case cases[] = {
        {"AKQ_41", 41, 30, 24, 111}, {"AKQ_42", 42, 45, 24, 112}, {"AKQ_43", 43, 45, 24, 112},
        {"XKP_42", 42, 45, 24, 112}, {"AKQ_x1", 41, 30, 24, 111}, {"AKQ", 41, 30, 24, 111},
        {"", 41, 30, 24, 111},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const int fw = akq::Firmware(QLatin1String(c.version));
        EXPECT_EQ(fw, c.firmware);
        EXPECT_EQ(akq::CodeCount(fw), c.codes);
        EXPECT_EQ(akq::NameRow(fw, 1), c.firstName);
        EXPECT_EQ(akq::NameRow(fw, c.codes), c.lastName);
        // A code's row stands directly before its name's row, whatever the firmware.
        EXPECT_EQ(akq::CodeRow(fw, c.codes), c.lastName - 1);
        // Both layouts end at the same row: 110 + 3 - 1 = 112 for firmware 41 and 111 + 2 - 1 =
        // 112 for the later ones. One row more would reach 113, which belongs to the door rows.
        EXPECT_LE(akq::CodeRow(fw, c.codes) + akq::CodeStride(fw) - 1, 112) << "the codes stay in rows 23 to 112";
    }
}

TEST(AKQLayout, ScreensRowByRow)
{
    struct Case {
        akq::TScreen screen;
        const char *radio;
        int firstAction, textRow;
        const char *default1, *default2;
    };
    // Each screen that acts has four rows, from 3 in steps of four up to the bell's 19 to 22. The
    // texts of the outputs are eight rows apart from 224, but the bell's start at 264 and not at
    // 256, so they cannot be worked out from the screen's number.
    const Case cases[] = {
        {akq::TScreen::Output1, "rbU1", 3, 224, "Output 1", " Active "},
        {akq::TScreen::Output2, "rbU2", 7, 232, "Output 2", " Active "},
        {akq::TScreen::Output3, "rbU3", 11, 240, "Output 3", " Active "},
        {akq::TScreen::Output4, "rbU4", 15, 248, "Output 4", " Active "},
        {akq::TScreen::Bell, "rbU5", 19, 264, "Doorbell", " Active "},
        {akq::TScreen::Welcome, "rbWelcome", 0, 216, "Korvanel", " Klavron"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        const akq::TScreenRow &s = akq::Screen(c.screen);
        EXPECT_STREQ(s.radio, c.radio);
        EXPECT_EQ(s.firstAction, c.firstAction);
        EXPECT_EQ(s.textRow, c.textRow);
        EXPECT_STREQ(s.default1, c.default1);
        EXPECT_STREQ(s.default2, c.default2);
        // The welcome screen has texts but no action rows; its 0 means none, and it must not be
        // looked up as a row.
        if (c.firstAction) {
            EXPECT_EQ(akq::ScreenOfActionRow(c.firstAction), int(c.screen));
            EXPECT_EQ(akq::ScreenOfActionRow(c.firstAction + 3), int(c.screen));
        }
    }
    // Rows just outside the blocks: 2 is the timer, 23 the first code, 113 to 120 the door rows
    // and 123 the master code. None of them belongs to a screen.
    for (int row : {2, 23, 112, 113, 120, 123})
        EXPECT_EQ(akq::ScreenOfActionRow(row), -1) << row;
}

TEST(AKQLayout, TimerTextsAndAnswers)
{
    // One step is ten seconds: 7 is 70 seconds or 1:10, 22 is 220 seconds or 3:40, and 255, the
    // largest a byte holds, is 2550 seconds or 42:30. Up to 60 the text stays in seconds.
    const std::pair<int, const char *> texts[] = {{1, "10sec."}, {6, "60sec."}, {7, "1:10 min."}, {22, "3:40 min."}, {255, "42:30 min."}};
    for (const auto &[value, text] : texts)
        EXPECT_EQ(akq::TimerText(value), QLatin1String(text)) << value;
    struct Answer {
        int value, answer;
        const char *text; // "": not running
    };
    // The answer also counts in tens of seconds. 100 is 1000 seconds, shown as 16+ minutes, and 2
    // is 20 seconds. An answer equal to the set value, or 1, means that the timer is not running,
    // which is why 3 with answer 3 gives no text while 3 with answer 2 does.
    const Answer answers[] = {{22, 22, ""},
                              {22, 1, ""},
                              {22, 100, "De timer loopt nog : 16+ minuten."},
                              {3, 2, "De timer loopt nog : 20 sec"},
                              {3, 3, ""},
                              {7, 30, "De timer loopt nog : 5+ minuten."}};
    for (const Answer &a : answers)
        EXPECT_EQ(akq::RunningTimerText(a.value, a.answer), QLatin1String(a.text)) << a.value << " " << a.answer;
}

TEST_F(AKQEditor, CodeListPerMember)
{
    struct Case {
        const char *member;
        int codes, firstName, lastName;
    };
    const Case cases[] = {{"K41", 30, 24, 111}, {"K1", 45, 24, 112}, {"K43", 45, 24, 112},
                          {"KJ", 45, 24, 112},  {"X", 45, 24, 112},  {"KX", 30, 24, 111}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        TframeAKQ *f = OpenKeyboard(c.member);
        ASSERT_NE(f, nullptr);
        // Asserted, since item() gives null for a row that is not there and the next lines read
        // from it.
        ASSERT_EQ(f->lbCodes->count(), c.codes);
        // Each list entry carries the row of its name, which ties the entry to the database
        // whatever the firmware's row distance.
        EXPECT_EQ(f->lbCodes->item(0)->data(Qt::UserRole).toInt(), c.firstName);
        EXPECT_EQ(f->lbCodes->item(c.codes - 1)->data(Qt::UserRole).toInt(), c.lastName);
        EXPECT_EQ(f->lbCodes->item(c.codes - 1)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString(),
                  QStringLiteral("Code %1").arg(c.codes));
        EXPECT_EQ(f->header.lblModuleName->text(), trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
        EXPECT_EQ(f->edMasterCode->text(), QStringLiteral("3871"));
    }
}

TEST_F(AKQEditor, ACodeIsStoredAndProgrammedWithItsSettings)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // The first code is selected on opening, so the edits below go to its rows 23 and 24.
    ASSERT_EQ(f->lbCodes->currentRow(), 0);
    // Each box is one bit of the settings value: output 1 is 1, output 3 is 4 and erasing itself
    // is 16, together the 21 expected on row 24.
    f->cbCSett[0]->setChecked(true); // output 1
    f->cbCSett[2]->setChecked(true); // output 3
    f->cbCSett[4]->setChecked(true); // erases itself
    Quiet();
    // Three digits: flagged, nothing stored or sent.
    QTest::keyClicks(f->edCode, QStringLiteral("105"));
    // isHidden() reads the image's own flag, so the check does not depend on whether the window
    // around it is on screen.
    EXPECT_FALSE(f->imgCodeFalse->isHidden());
    EXPECT_TRUE(Written().empty());
    QTest::keyClicks(f->edCode, QStringLiteral("0"));
    EXPECT_TRUE(f->imgCodeFalse->isHidden());
    // Digit 0 goes as 11: (1 + 16 * 11, 5 + 16 * 11).
    EXPECT_EQ(Written(), K1(177, 181, 23) + K1(21, 0, 24));
    // A row reads as action, text and number. The code is kept as the text that was typed; the
    // digits are only recoded for the module. The settings row has an empty text because the code
    // has no name yet.
    EXPECT_EQ(StoredRow("K1", 23), QStringLiteral("DATAW 1050 0"));
    EXPECT_EQ(StoredRow("K1", 24), QStringLiteral("DATAW  21"));

    // Deleted after the warning (No is the default): the code line gets
    // (221, 221); outputs 1 and 2 are unticked.
    prompts->buttonAnswers = {trv::PromptButton::No, trv::PromptButton::Yes};
    f->imgDeleteCode->click();
    EXPECT_TRUE(Written().empty()) << "No keeps the code";
    f->imgDeleteCode->click();
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Wil je deze code wissen?"));
    EXPECT_EQ(prompts->preselected.back(), trv::PromptButton::No);
    // Deleting takes the bits of outputs 1 and 2 from the settings and keeps the others: 21
    // becomes 4 + 16 = 20.
    EXPECT_EQ(Written(), K1(221, 221, 23) + K1(20, 0, 24));
    EXPECT_EQ(StoredRow("K1", 23), QStringLiteral("DATAW  0"));
    EXPECT_TRUE(f->edCode->text().isEmpty());
}

TEST_F(AKQEditor, NamesAndCodesThatAreNotAcceptedAreNeitherStoredNorSent)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // Entry 2 is the third code: its row is 23 + 2 * 2 = 27 and its name stands in 28.
    f->lbCodes->setCurrentRow(2); // code 3: rows 27, 28
    Quiet();
    // One name with a letter outside plain ASCII and one with double quotes; both have to be
    // refused while typing and again at Return.
    for (const QString &bad : {QStringLiteral("Café"), QStringLiteral("Jan \"de\" poort")}) {
        SCOPED_TRACE(bad.toStdString());
        f->edCodeName->selectAll();
        typeText(f->edCodeName, bad);
        EXPECT_FALSE(f->lblStringWarning->isHidden());
        // The warning colour is a property of the frame, so clearing the warning has to empty it
        // again, as checked below for the valid name.
        EXPECT_EQ(f->rectNameWarning->property("fill").toString(), QStringLiteral("#FFDC143C"));
        QTest::keyClick(f->edCodeName, Qt::Key_Return);
        EXPECT_EQ(prompts->shown.last(), QStringLiteral("Pas de tekst van de code aan"));
        EXPECT_TRUE(Written().empty());
        // The row still has its empty form, so the refused name did not reach the database in part
        // either.
        EXPECT_EQ(StoredRow("K1", 28), QStringLiteral("  0"));
    }
    // A valid name clears the warning and is stored with the code row.
    f->edCodeName->selectAll();
    QTest::keyClicks(f->edCodeName, QStringLiteral("Poetsvrouw"));
    EXPECT_TRUE(f->lblStringWarning->isHidden());
    EXPECT_TRUE(f->rectNameWarning->property("fill").toString().isEmpty());
    QTest::keyClick(f->edCodeName, Qt::Key_Return);
    // A code without digits goes out as (221, 221), the same pair as after deleting. A named code
    // that has no digits yet is thus programmed as an empty one.
    EXPECT_EQ(Written(), K1(221, 221, 27) + K1(0, 0, 28));
    EXPECT_EQ(StoredRow("K1", 28), QStringLiteral("DATAW Poetsvrouw 0"));
    EXPECT_TRUE(f->lbCodes->item(2)->text().contains(QStringLiteral("Poetsvrouw")));
    // Renaming renews the entry's text and must not lose the selection, or the next edit would go
    // to another code's rows.
    EXPECT_EQ(f->lbCodes->currentRow(), 2);

    // The master code: too short is flagged; longer is stored whole and the
    // module gets its first four digits.
    f->edMasterCode->clear();
    QTest::keyClicks(f->edMasterCode, QStringLiteral("123"));
    EXPECT_FALSE(f->imgMasterCodeFalse->isHidden());
    EXPECT_TRUE(Written().empty());
    QTest::keyClicks(f->edMasterCode, QStringLiteral("45"));
    EXPECT_EQ(StoredRow("K1", 123), QStringLiteral("DATAW 12345 0"));
    const auto words = Written();
    // One programming step is three words, so six words are two steps. The size is asserted
    // because the second step is then cut out by position.
    ASSERT_EQ(words.size(), 6u) << "at four digits, and again at five";
    // Of 12345 the module gets 1, 2, 3 and 4, packed two digits to a value: 1 + 32 = 33 and 3 + 64
    // = 67.
    EXPECT_EQ(std::vector<TWord>(words.begin() + 3, words.end()), K1(1 + 16 * 2, 3 + 16 * 4, 123));
    EXPECT_EQ(f->edMasterCode->text(), QStringLiteral("12345"));

    // What the keyboard cannot hold (it has digits only): told, neither
    // stored nor sent, the box left with the digits.
    const struct {
        const char *typed;
        bool master;
        const char *kept;
    } refused[] = {
        {"12ab", false, "12"}, {"1 34", false, "134"}, {"12.4", false, "124"}, {"x", false, ""}, {"98ab", true, "98"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed);
        QLineEdit *box = c.master ? f->edMasterCode : f->edCode;
        box->clear();
        prompts->shown.clear();
        Quiet();
        // Read after the box is cleared, so the comparison covers the typing only and not what
        // clearing did.
        const QString codeRow = StoredRow("K1", 27), masterRow = StoredRow("K1", 123);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Een code bestaat enkel uit cijfers (0 tot 9). Pas de code aan.")));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        EXPECT_FALSE((c.master ? f->imgMasterCodeFalse : f->imgCodeFalse)->isHidden());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(StoredRow("K1", 27), codeRow);
        EXPECT_EQ(StoredRow("K1", 123), masterRow);
    }
}

TEST_F(AKQEditor, SectionProgrammingOnTheCodesTabSendsAnOutput)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // Load() gives the bar a value without a user's step; the value then has to reach both the
    // module and MODINFO1 through the section's programming.
    f->timerBar->Load(30);
    f->header.imgProgSection->click();
    // Timer, the code with output 1 ticked for it, the master code.
    EXPECT_EQ(Written(), K1(30, 0, 2) + K1(221, 221, 23) + K1(1, 0, 24) + K1(3 + 16 * 8, 7 + 16 * 1, 123));
    // Programming stores what it sends: the timer value and the ticked output are in the database
    // afterwards and not only in the module.
    EXPECT_EQ(Column("K1", "MODINFO1").toInt(), 30);
    EXPECT_EQ(StoredRow("K1", 24), QStringLiteral("DATAW  1"));
    EXPECT_TRUE(f->cbCSett[0]->isChecked());
}

TEST_F(AKQEditor, QuestionsAndTheirAnswers)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // The fake keyboard has to exist before the loop, which puts its answers into it.
    AddModule(5, 4);
    struct Case {
        const char *name;
        int timer;    // the track bar's value
        int question; // the data-select value asked
        int answer;
        QPushButton *button;
        QLabel *label;
        const char *shown;
        bool stopEnabled;
    };
    // The data-select values are 7 for the last code, 9 for the last output and 8 for the timer.
    // Answer 46 is one more than the 45 codes and stands for the master code. The timer texts
    // follow the bar's value too: with 22 an answer of 22 means not running.
    const Case cases[] = {
        {"last code: the master code", 22, 7, 46, f->btnLastUsedCode, f->lblLastUsedCode, "Laatste: master code", false},
        {"last code 3", 22, 7, 3, f->btnLastUsedCode, f->lblLastUsedCode, "Laatste: 3", false},
        {"last output", 22, 9, 2, f->btnTestContinu, f->lblLastUsedMember, "De laatst gebruikte uitgang is: 2", false},
        {"timer answers its own value", 22, 8, 22, f->btnAskEraseTimer, f->lblAskEraseTimer, "De timer loopt niet.", false},
        {"timer answers 1", 22, 8, 1, f->btnAskEraseTimer, f->lblAskEraseTimer, "De timer loopt niet.", false},
        {"timer runs, minutes", 22, 8, 100, f->btnAskEraseTimer, f->lblAskEraseTimer, "De timer loopt nog : 16+ minuten.", true},
        {"timer runs, seconds", 3, 8, 2, f->btnAskEraseTimer, f->lblAskEraseTimer, "De timer loopt nog : 20 sec", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f->timerBar->Load(c.timer);
        // Set back by hand for each case, so that an enabled stop button can only come from this
        // case's answer.
        f->btnEraseTimer->setEnabled(false);
        // The fake module answers a question by its value, so the answer has to be in place before
        // the button is clicked.
        bus.module(5, 4)->dsAnswers[c.question] = {{std::uint8_t(c.answer), kSystem15}};
        c.button->click();
        // The waiting text stands there as soon as the click returns; the answer replaces it only
        // after it was decoded.
        EXPECT_EQ(c.label->text(), QStringLiteral("Zoeken..."));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(c.answer), kSystem15));
        EXPECT_EQ(c.label->text(), QLatin1String(c.shown));
        // Stopping makes sense for a running timer only: the button comes on for the two running
        // cases and stays off for the rest.
        EXPECT_EQ(f->btnEraseTimer->isEnabled(), c.stopEnabled);
        // The question: Data (value, group 0), then the Select word of 5.4.
        const auto words = Written();
        // Asserted because the first two words are indexed. More may follow, hence no exact
        // number.
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(words[0], TWord(std::uint8_t(c.question), 224));
        EXPECT_EQ(words[1], TWord(4, 208 + 5));
    }
    // The stop: its question, no answer awaited.
    f->btnEraseTimer->click();
    EXPECT_EQ(f->lblAskEraseTimer->text(), QStringLiteral("Lopende timer wordt gewist..."));
    // Value 12 is the stop, sent to the same group 0 and followed by the same Select word: 208 + 5
    // = 213.
    EXPECT_EQ(Written(), (std::vector<TWord>{{12, 224}, {4, 213}}));
    // Another tab puts the answers back to "...".
    f->tcAKQ->setCurrentWidget(f->tiOutputs);
    EXPECT_EQ(f->lblLastUsedCode->text(), QStringLiteral("..."));
}

TEST_F(AKQEditor, AnAnswerAfterTwoSecondsIsNotTaken)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    f->btnLastUsedCode->click();
    // No module is on the bus in this test, so no answer comes by itself and the test alone
    // decides when one arrives: 2500 ms is past the limit of two seconds, 1500 ms within it.
    Advance(2500);
    bus.inject(46, kSystem15);
    // Wait until the late answer has really been decoded. Without this the label would also be
    // unchanged if the answer had not arrived yet.
    ASSERT_TRUE(WaitDecoded(46, kSystem15));
    EXPECT_EQ(f->lblLastUsedCode->text(), QStringLiteral("Zoeken..."));
    // Asked again and answered in time.
    f->btnLastUsedCode->click();
    Advance(1500);
    bus.inject(3, kSystem15);
    ASSERT_TRUE(WaitDecoded(3, kSystem15));
    EXPECT_EQ(f->lblLastUsedCode->text(), QStringLiteral("Laatste: 3"));
}

TEST_F(AKQEditor, TheWelcomeScreenShowsItsDefaultsAndWritesThemWhenWritten)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    ShowOutputs(f, akq::TScreen::Welcome);
    EXPECT_EQ(f->edText1->text(), QStringLiteral("Korvanel"));
    EXPECT_EQ(f->edText2->text(), QStringLiteral(" Klavron"));
    // The welcome screen has no action rows, so its output block is switched off; the bell further
    // on switches it on again.
    EXPECT_FALSE(f->rectUitgangen->isEnabled());
    EXPECT_TRUE(Written().empty());
    // Showing the default texts is not storing them: the row stays empty until a line is
    // confirmed.
    EXPECT_EQ(StoredRow("K1", 216), QStringLiteral("  0"));
    // Writing line 2 writes both lines, into the module and the rows.
    f->edText2->selectAll();
    // The text typed is the same as the default shown. Return still has to write it, because
    // neither the row nor the module holds it yet.
    QTest::keyClicks(f->edText2, QStringLiteral(" Klavron"));
    QTest::keyClick(f->edText2, Qt::Key_Return);
    EXPECT_EQ(Written(), K1Text(QStringLiteral("Korvanel"), 16) + K1Text(QStringLiteral(" Klavron"), 20));
    EXPECT_EQ(StoredRow("K1", 216), QStringLiteral("DATAW Korvanel 0"));
    EXPECT_EQ(StoredRow("K1", 220), QStringLiteral("DATAW  Klavron 0"));
    // Another screen shows its own defaults; the bell's line 1 as written.
    ShowOutputs(f, akq::TScreen::Bell);
    EXPECT_EQ(f->edText1->text(), QStringLiteral("Doorbell"));
    EXPECT_TRUE(f->rectUitgangen->isEnabled());
    f->edText1->selectAll();
    QTest::keyClicks(f->edText1, QStringLiteral("Bel"));
    QTest::keyClick(f->edText1, Qt::Key_Return);
    EXPECT_EQ(Written(), K1Text(QStringLiteral("Bel"), 64) + K1Text(QStringLiteral(" Active "), 68));
    EXPECT_EQ(StoredRow("K1", 264), QStringLiteral("DATAW Bel 0"));
}

// The two lines of a screen reach the rows together, and only then the
// module: the database refusing the second leaves both rows as they were,
// sends nothing and shows the texts as the screen shows them when chosen
// again; taken, both are stored in one commit and written.
TEST_F(AKQEditor, AScreensTwoTextsAreStoredTogetherBeforeTheyAreWritten)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // Have the writes to AKQ noted before the first one, so that the number of transactions can be
    // compared.
    NoteWrites(QStringLiteral("AKQ"));
    ShowOutputs(f, akq::TScreen::Welcome);
    Written();
    // Refused first: once the texts are taken the rows are no longer empty, and rows left as they
    // were could not be told from rows written earlier.
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        // The last argument picks the second write as the one to refuse, after the first row was
        // already written. That first row has to be taken back, which only works if both are in
        // one transaction.
        const int transactions = Storing(refuse, [&] {
            f->edText2->selectAll();
            // Refused, a text other than the screen's default.
            QTest::keyClicks(f->edText2, refuse ? QStringLiteral(" Welkom") : QStringLiteral(" Klavron"));
            QTest::keyClick(f->edText2, Qt::Key_Return);
        }, 2);
        EXPECT_EQ(StoredRow("K1", 216), refuse ? QStringLiteral("  0") : QStringLiteral("DATAW Korvanel 0"));
        EXPECT_EQ(StoredRow("K1", 220), refuse ? QStringLiteral("  0") : QStringLiteral("DATAW  Klavron 0"));
        EXPECT_EQ(transactions, refuse ? 0 : 1);
        // Empty exactly when refused: nothing may reach the keyboard that the project does not
        // hold.
        EXPECT_EQ(Written().empty(), refuse);
        if (refuse)
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); },
                                  [&] {
                                      // Opening again assigns f anew, and both lambdas hold it by
                                      // reference, so the comparison and the rest of the loop use
                                      // the editor that is open now.
                                      f = OpenKeyboard();
                                      ShowOutputs(f, akq::TScreen::Welcome);
                                  });
        const QString shown1 = f->edText1->text(), shown2 = f->edText2->text();
        // Go to another screen and back, so that the texts have to be read again; the boxes could
        // otherwise still show what was typed.
        ShowOutputs(f, akq::TScreen::Output2);
        ShowOutputs(f, akq::TScreen::Welcome);
        EXPECT_EQ(f->edText1->text(), shown1);
        EXPECT_EQ(f->edText2->text(), shown2);
    }
}

TEST_F(AKQEditor, TheLastFreeRowOfAnOutputTakesOneLineAndThePickProgramsTheSection)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    ShowOutputs(f, akq::TScreen::Output2);
    f->timerBar->Load(6);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(f->Row(n).lblDetail->text().contains(QStringLiteral("Relais keuken"))) << n;
    EXPECT_TRUE(f->Row(4).row->isHidden());
    EXPECT_FALSE(f->imgInsertStart[0]->isHidden());
    EXPECT_TRUE(f->lblPlusHint->isHidden());
    f->imgInsertStart[0]->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(PickerDriver::CursorLine(), 10);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    // Back in the editor: the timer, rows 7-10, rows 113-120 and the texts.
    std::vector<TWord> expected = K1(6, 0, 2) + K1(17, 50, 7) + K1(17, 50, 8) + K1(17, 50, 9) + K1(18, 50, 10);
    for (int row = 113; row <= 120; ++row)
        expected = expected + K1(0, 0, row);
    // The texts go last, at positions 32 and 36, for the rows 232 and 236.
    expected = expected + K1Text(QStringLiteral("Output 2"), 32) + K1Text(QStringLiteral(" Active "), 36);
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(PickerDriver::Line("AKQ", "K1", 10).actionId, QStringLiteral("R2"));
    EXPECT_TRUE(f->imgInsertStart[0]->isHidden()) << "a full block hides its insert image";

    // A row of another output: the picker may offer two lines.
    ShowOutputs(f, akq::TScreen::Output1);
    EXPECT_FALSE(f->lblPlusHint->isHidden()) << "an empty block shows the hint";
    f->Row(1).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_FALSE(pick->SelectOneLine);
    EXPECT_EQ(PickerDriver::CursorLine(), 3);
    // Closed without a choice: the row is as it was and nothing is sent.
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(PickerDriver::Line("AKQ", "K1", 3).onOff, 0);

    // Removing a row clears it and programs the empty line.
    ShowOutputs(f, akq::TScreen::Output2);
    f->Row(2).imgDelete->click();
    EXPECT_EQ(Written(), K1(0, 0, 8));
    EXPECT_TRUE(PickerDriver::Line("AKQ", "K1", 8).actionId.isEmpty());
    // The on/off box programs its row.
    f->Row(1).cbOnOff->setChecked(false);
    EXPECT_EQ(Written(), K1(0, 0, 7));
    EXPECT_EQ(PickerDriver::Line("AKQ", "K1", 7).onOff, 0);
}

TEST_F(AKQEditor, VariantsByMemberType)
{
    struct Case {
        const char *member;
        bool doorSections, texts, bell;
    };
    // X is the only one of the three with door sections, and it has neither texts nor a bell.
    const Case cases[] = {{"K1", false, true, true}, {"KJ", false, true, true}, {"X", true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        TframeAKQ *f = OpenKeyboard(c.member);
        ASSERT_NE(f, nullptr);
        ShowOutputs(f, akq::TScreen::Output1);
        EXPECT_EQ(f->gbBlock[1]->isVisibleTo(f), c.doorSections);
        EXPECT_EQ(f->gbBlock[2]->isVisibleTo(f), c.doorSections);
        EXPECT_EQ(f->rectTexts->isEnabled(), c.texts);
        EXPECT_EQ(f->rbScreen[int(akq::TScreen::Bell)]->isEnabled(), c.bell);
    }
    // The Fasttel's door contact is full, its timer block empty; the
    // section writes no texts.
    TframeAKQ *f = Editor<TframeAKQ>(QStringLiteral("TframeAKQ"));
    EXPECT_TRUE(f->Row(5).lblDetail->text().contains(QStringLiteral("Relais living")));
    EXPECT_TRUE(f->imgInsertStart[1]->isHidden());
    EXPECT_FALSE(f->imgInsertStart[2]->isHidden());
    f->imgInsertStart[2]->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_FALSE(pick->SelectOneLine) << "door-contact rows never take one line only";
    EXPECT_EQ(PickerDriver::CursorLine(), 117);
    pick.Close();
    Quiet();
    f->header.imgProgSection->click();
    const auto words = Written();
    // Three words per step: 1 step for the timer, 4 for the output and 8 for the door rows make 39
    // words. Text steps would add 24.
    EXPECT_EQ(words.size(), size_t(3 * (1 + 4 + 8))) << "timer, the output's rows and the door rows; no text";
}

TEST_F(AKQEditor, ASearchHitOpensTheOutputsTabOnItsScreen)
{
    // Both fields have to be set before the editor opens, because it looks at the hit while
    // opening.
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 20;
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tcAKQ->currentWidget(), f->tiOutputs);
    EXPECT_TRUE(f->rbScreen[int(akq::TScreen::Bell)]->isChecked());
    EXPECT_EQ(f->edText1->text(), QStringLiteral("Doorbell"));
    // A hit in the code rows: the outputs tab with the screen chosen before.
    f->tcAKQ->setCurrentWidget(f->tiCodes);
    frameSearchReturn.RFSearch = true;
    // Row 50 is a code row and belongs to no screen, so no radio button is chosen and the bell
    // stays.
    frameSearchReturn.ReturnValue = 50;
    Open(QStringLiteral("AKQ"));
    EXPECT_EQ(f->tcAKQ->currentWidget(), f->tiOutputs);
    EXPECT_TRUE(f->rbScreen[int(akq::TScreen::Bell)]->isChecked());
}

TEST_F(AKQEditor, AnAKJMemberOpensThisEditor)
{
    // Both type numbers have to give the same form name; the launch below then goes the whole way
    // from a member to the visible editor.
    EXPECT_EQ(ZavCStuff::instance().GetRetForm(61), QStringLiteral("AKQ"));
    EXPECT_EQ(ZavCStuff::instance().GetRetForm(10), QStringLiteral("AKQ"));
    main->Navigation->LaunchTheEdit(QStringLiteral("KJ"));
    TframeAKQ *f = Editor<TframeAKQ>(QStringLiteral("TframeAKQ"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisibleTo(main.get()));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Inkom BTicino"));
    EXPECT_EQ(f->lbCodes->count(), 45);
}

TEST_F(AKQEditor, ATimerThatIsNoNumberShowsTheFirstStep)
{
    // K41's MODINFO1 is empty.
    TframeAKQ *f = OpenKeyboard("K41");
    ASSERT_NE(f, nullptr);
    // An empty value cannot be read as a number and falls to 1, the lowest step, so the text never
    // reads 0 seconds.
    EXPECT_EQ(f->tbSelfEraseTimer->value(), 1);
    EXPECT_EQ(f->lblValid->text(), QStringLiteral("10sec."));
    // "+" commits a step: stored and programmed at line 2.
    f->btnTimerPlus->click();
    EXPECT_EQ(Column("K41", "MODINFO1").toInt(), 2);
    // K41 stands at 5.5, so the K1() helper for 5.4 does not fit here.
    EXPECT_EQ(Written(), programStep(5, 5, 2, 0, 2));
    EXPECT_EQ(f->lblValid->text(), QStringLiteral("20sec."));
}

TEST_F(AKQEditor, AClosedLinkKeepsTheCodeAndSendsNothing)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    link->ResetConnection(false);
    // Wait until both ends see the link as closed; a code typed before that could still go out
    // over the old connection.
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    // Forget what was received while opening, so that the check for no words covers the typing
    // only.
    bus.clearReceived();
    QTest::keyClicks(f->edCode, QStringLiteral("4321"));
    EXPECT_EQ(StoredRow("K1", 23), QStringLiteral("DATAW 4321 0"));
    // The settings row is stored as well, with no box ticked, so the code can be programmed in
    // full later.
    EXPECT_EQ(StoredRow("K1", 24), QStringLiteral("DATAW  0"));
    quiet();
    EXPECT_TRUE(bus.receivedPairs().empty());
    // The member waits to be synchronised (its row is written through when
    // the list's change is applied).
    EXPECT_TRUE(waitFor(
        [&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'K1'")).toInt() == 1; }, 5000));
}

// Every save stores before it sends: with no bus link at all (sending
// throws) the project still holds what was typed, user code and master
// code alike.
TEST_F(AKQEditor, WithoutABusLinkCodesAreStoredBeforeTheSendFails)
{
    TframeAKQ *f = OpenKeyboard();
    ASSERT_NE(f, nullptr);
    // The global pointer is put back after the loop. The checks in between are EXPECTs, which let
    // the test run on when they fail; an ASSERT would return early and leave the other tests
    // without a link.
    ZavBusConnection *const linkWas = dmBusConnection;
    dmBusConnection = nullptr;
    LogCapture log;
    const struct {
        const char *what;
        QLineEdit *edit;
        const char *code;
        int row;
        const char *stored;
    } cases[] = {{"user code", f->edCode, "4321", 23, "DATAW 4321 0"},
                 {"master code", f->edMasterCode, "9876", 123, "DATAW 9876 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first, because the master code box already holds the stored code and typing
        // would add to it.
        c.edit->clear();
        QTest::keyClicks(c.edit, QLatin1String(c.code));
        EXPECT_EQ(StoredRow("K1", c.row), QLatin1String(c.stored));
    }
    dmBusConnection = linkWas;
    // The log shows that sending was really tried and failed, so the stored rows do not come from
    // a save that skipped the send.
    EXPECT_TRUE(log.contains(QStringLiteral("no bus link")));
    EXPECT_TRUE(bus.receivedPairs().empty());
}
