// The touchscreen editor's keypad and settings pages on a project database
// with its bus on the fake bus: user codes with their names and outputs,
// the output lines and texts, the bank-15 settings, the clock, the
// backlight and the identification test, word for word.
#include "TouchHarness.h"
#include "platform/dataset/DataSet.h"

#include "data/DataMod.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTest>

using namespace trv::test;

namespace {

// Only T1, the first member, is given the settings and keypad rows below. T2 stays without them,
// which the guard message test relies on.
class TouchKeypad : public TouchHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = TouchHarness::Members();
        // These are the values the settings page opens with: MODINFO1 reads as 30%, MODINFO2 as 20
        // sec. and MODINFO5 as 80%. They are stored as text, so the tests convert a column with
        // toInt before comparing.
        m[0].more = "MODINFO1 = '30', MODINFO2 = '20', MODINFO3 = '0', MODINFO4 = '3', MODINFO5 = '80'";
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = TouchHarness::Lines();
        // Sixty rows make fifteen user codes of four rows each. Slot n has its name in row 1032 +
        // 4 * (n - 1) and its digits and outputs in the row after it, so slot 3 uses 1040 and
        // 1041, and slot 15 uses 1088 and 1089.
        for (int nr = 1032; nr <= 1091; ++nr)
            l.push_back({"HQI", "T1", nr});
        // Slot 3: a cleaner who may drive output 1; slot 4: both outputs.
        setLineRow(l, {"HQI", "T1", 1040, "DATAW", 0, 0, "DATANAME = 'Poetsvrouw'"});
        // DATAAD holds the outputs as bits: 1 is output 1, 2 is output 2, and 3 is both.
        setLineRow(l, {"HQI", "T1", 1041, "DATAW", 0, 0, "DATANAME = '4444', DATAAD = 1"});
        setLineRow(l, {"HQI", "T1", 1044, "DATAW", 0, 0, "DATANAME = 'Bewoner'"});
        setLineRow(l, {"HQI", "T1", 1045, "DATAW", 0, 0, "DATANAME = '1357', DATAAD = 3"});
        setLineRow(l, {"HQI", "T1", 1026, "DATAW", 0, 0, "DATANAME = 'Welkom'"});
        return l;
    }
    // Gives null when the editor does not open, so each caller asserts on the result before using
    // it.
    TframeHQI *OpenKeypad()
    {
        TframeHQI *f = OpenHQI();
        if (f) {
            // Qt moves the keyboard focus only within an active window. Without this, the tests
            // that type in one box and then leave it for another would not see the save that
            // leaving triggers.
            QApplication::setActiveWindow(main.get());
            f->ShowPage(hqi::TPage::Keypad);
            Quiet();
        }
        return f;
    }
    // T1's word at address of bank 2.
    static std::vector<TWord> code(int lsb, int msb, int address) { return step(lsb, msb, address, 2); }
    // In bank 15 the address is simply the number of the settings line: 0 to 3 carry the clock, 4
    // to 6 the sleep and wake settings.
    static std::vector<TWord> setting(int lsb, int msb, int line) { return step(lsb, msb, line, 15); }
};

} // namespace

TEST_F(TouchKeypad, AFourDigitCodeIsSentWithItsOutputsOnceItIsWhole)
{
    TframeHQI *f = OpenKeypad();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->CodeSlot(), 1);
    EXPECT_EQ(f->edCodeName->text(), QString());
    const struct {
        int slot;
        bool out1, out2;
        const char *digits;
        std::vector<TWord> words;
        const char *stored;
    } cases[] = {
        // The first digit the low nibble of the low byte; a 0 travels as 11.
        {1, true, true, "1230", code(1 + 16 * 2, 3 + 16 * 11, 192) + code(3, 0, 194), "DATAW 0 0 0 3 1230"},
        {15, false, true, "9876", code(9 + 16 * 8, 7 + 16 * 6, 248) + code(2, 0, 250), "DATAW 0 0 0 2 9876"},
    };
    // Slots 1 and 15 are the two ends of the range. A slot's words start at 192 + 4 * (slot - 1),
    // so slot 15 starts at 248, and its outputs follow two addresses further. For 9876 the low
    // byte is 9 + 16 * 8 = 137 and the high byte 7 + 16 * 6 = 103.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        f->SelectCodeSlot(c.slot);
        f->cbKeypUseOut1->setChecked(c.out1);
        f->cbKeypUseOut2->setChecked(c.out2);
        // Must come after the output boxes are set and before the typing, so that the checks below
        // see only what the digits send.
        Quiet();
        f->edCode->setFocus();
        QTest::keyClicks(f->edCode, QStringLiteral("%1").arg(QLatin1String(c.digits)).left(3));
        // Three digits: the warning, nothing sent.
        EXPECT_TRUE(f->imgCodeFalse->isVisibleTo(f));
        EXPECT_TRUE(Written().empty());
        // The fourth digit completes the code. The warning goes, and the code word and the outputs
        // word leave together, exactly once.
        QTest::keyClicks(f->edCode, QString(QLatin1Char(c.digits[3])));
        EXPECT_FALSE(f->imgCodeFalse->isVisibleTo(f));
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(StoredRow(hqi::CodeRow(c.slot)), QLatin1String(c.stored));
    }
}

TEST_F(TouchKeypad, SwitchingSlotsShowsThemAndSendsNothing)
{
    TframeHQI *f = OpenKeypad();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->lbCodes->item(2)->text().contains(QStringLiteral("Poetsvrouw")));
    EXPECT_TRUE(f->lbCodes->item(2)->text().contains(QStringLiteral("Code 3")));
    const struct {
        int slot;
        const char *name, *code;
        bool out1, out2;
    } cases[] = {{3, "Poetsvrouw", "4444", true, false}, {4, "Bewoner", "1357", true, true}, {2, "", "", false, false}};
    // The order matters: slot 2 is empty and comes after slot 4, so a name, code or tick left over
    // from slot 4 would show up here. List rows count from 0, slots from 1.
    for (const auto &c : cases) {
        f->lbCodes->setCurrentRow(c.slot - 1);
        EXPECT_EQ(f->edCodeName->text(), QLatin1String(c.name));
        EXPECT_EQ(f->edCode->text(), QLatin1String(c.code));
        EXPECT_EQ(f->cbKeypUseOut1->isChecked(), c.out1);
        EXPECT_EQ(f->cbKeypUseOut2->isChecked(), c.out2);
    }
    // Filling the boxes changes their text and ticks just as a user would, yet none of these
    // changes may be taken for an edit and sent.
    EXPECT_TRUE(Written().empty());
    // The keypad texts: stored, or what an empty row shows.
    EXPECT_EQ(f->edKeypTxtRust->text(), QStringLiteral("Welkom"));
    EXPECT_EQ(f->edKeypTxtOngeldig->text(), QStringLiteral("Ongeldige code"));
    EXPECT_EQ(f->edKeypTxtKeuze->text(), QStringLiteral("Kies uitgang 1-2"));
    EXPECT_EQ(f->edKeypTxtRust->placeholderText(), QStringLiteral("Korvanel Code:"));
    f->btnZetKeyp->click();
    EXPECT_EQ(Written(), question(7));
}

TEST_F(TouchKeypad, AnInvalidNameBlocksTheSaveAndAShortCodeIsStoredWithoutWords)
{
    TframeHQI *f = OpenKeypad();
    ASSERT_NE(f, nullptr);
    f->SelectCodeSlot(2);
    f->edCodeName->setFocus();
    QTest::keyClicks(f->edCodeName, QStringLiteral("Tuin#"));
    EXPECT_TRUE(f->lblStringWarning->isVisibleTo(f));
    EXPECT_EQ(f->rectWarning->property("fill").toString(), QStringLiteral("#FFDC143C"));
    QTest::keyClick(f->edCodeName, Qt::Key_Return);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Pas de tekst van de code aan")));
    f->cbKeypUseOut1->setChecked(true);
    // The second prompt comes from the tick: Enter and the output box each try to save, and the
    // invalid name stops both.
    EXPECT_EQ(prompts->shown.count(QStringLiteral("Pas de tekst van de code aan")), 2);
    // The empty first field shows that the row was never written; a saved row begins with DATAW.
    EXPECT_EQ(StoredRow(hqi::CodeNameRow(2)), QStringLiteral(" 0 0 0 0 "));
    EXPECT_TRUE(Written().empty());

    QTest::keyClick(f->edCodeName, Qt::Key_Backspace);
    EXPECT_FALSE(f->lblStringWarning->isVisibleTo(f));
    EXPECT_TRUE(f->rectWarning->property("fill").toString().isEmpty());
    // Moving the focus to the code box is what leaves the name box and so saves the name, now that
    // the # is gone.
    f->edCode->setFocus();
    QTest::keyClicks(f->edCode, QStringLiteral("12"));
    EXPECT_TRUE(f->imgCodeFalse->isVisibleTo(f));
    // The name was stored when its box was left, with the code still empty.
    EXPECT_EQ(StoredRow(hqi::CodeNameRow(2)), QStringLiteral("DATAW 0 0 0 0 Tuin"));
    // Slot 2 starts at 196. While the code is empty both words are 0, even though output 1 is
    // already ticked.
    EXPECT_EQ(Written(), code(0, 0, 196) + code(0, 0, 198));
    // The short code is stored with the outputs, and not sent.
    f->cbKeypUseOut2->setChecked(true);
    // The 3 is output 1 plus output 2: the tick made while the name was invalid was kept in the
    // box and is stored with this save.
    EXPECT_EQ(StoredRow(hqi::CodeRow(2)), QStringLiteral("DATAW 0 0 0 3 12"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchKeypad, DeletingACodeAsksAndSendsItsTwoEmptyWordsOnce)
{
    TframeHQI *f = OpenKeypad();
    ASSERT_NE(f, nullptr);
    f->SelectCodeSlot(3);
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->imgDeleteCode->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Wil je deze code wissen?")));
    EXPECT_EQ(f->edCode->text(), QStringLiteral("4444"));
    EXPECT_EQ(StoredRow(hqi::CodeRow(3)), QStringLiteral("DATAW 0 0 0 1 4444"));
    EXPECT_TRUE(Written().empty());
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->imgDeleteCode->click();
    // Slot 3 starts at 192 + 4 * 2 = 200. The exact comparison also proves that emptying the name,
    // the code and the ticks does not send the words a second time.
    EXPECT_EQ(Written(), code(0, 0, 200) + code(0, 0, 202));
    EXPECT_EQ(StoredRow(hqi::CodeNameRow(3)), QStringLiteral("DATAW 0 0 0 0 "));
    EXPECT_EQ(StoredRow(hqi::CodeRow(3)), QStringLiteral("DATAW 0 0 0 0 "));
    EXPECT_TRUE(f->edCodeName->text().isEmpty());
    EXPECT_FALSE(f->cbKeypUseOut1->isChecked());
}

TEST_F(TouchKeypad, AnOutputPickNamesTheOutputAndProgrammingSendsTheLinesAndTexts)
{
    TframeHQI *f = OpenKeypad();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->imgInsertOutput2->isVisibleTo(f));
    f->imgInsertOutput2->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 126);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    // Kept in a variable because Written hands over only what was sent since the previous call; a
    // second call would find nothing.
    const std::vector<TWord> w = Written();
    // Row 1024 is the name of output 2, at address 128 of bank 2. The first five fields are
    // skipped, so a name with a space stays whole.
    EXPECT_EQ(StoredRow(1024).section(' ', 5), QStringLiteral("Lamp hal"));
    EXPECT_TRUE(holds(w, text("Lamp hal", 128, 8, 2)));
    EXPECT_TRUE(holds(w, text("Welkom", 160, 8, 2)));
    EXPECT_FALSE(f->findChild<QLabel *>(QStringLiteral("lblDetailOutput2"))->text().isEmpty());

    f->header.imgProgSection->click();
    const std::vector<TWord> p = Written();
    // The slot shown (1, empty), the four lines, the three texts.
    EXPECT_TRUE(holds(p, code(0, 0, 192) + code(0, 0, 194)));
    EXPECT_TRUE(holds(p, step(0, 0, 124) + step(0, 0, 125)));
    // Only the first text is stored. The other two rows are empty, and the default texts that the
    // page shows for them are what is sent.
    EXPECT_TRUE(holds(p, text("Welkom", 160, 8, 2) + text("Ongeldige code", 144, 8, 2) + text("Kies uitgang 1-2", 176, 8, 2)));
}

TEST_F(TouchKeypad, AMemberWithoutItsRowsGetsTheGuardMessage)
{
    TframeHQI *f = OpenHQI(QStringLiteral("T2"));
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Keypad);
    Quiet();
    f->imgInsertOutput1->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
    f->cbKeypUseOut1->setChecked(true);
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchKeypad, TheSettingsAreStoredAndSentOnTheirLine)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Settings);
    EXPECT_EQ(f->lblSleepDimVal->text(), QStringLiteral("30%."));
    EXPECT_EQ(f->lblSleepTimerInfo->text(), QStringLiteral("20 sec."));
    EXPECT_EQ(f->cbWakeScreen->currentText(), QStringLiteral("Thermostaat"));
    EXPECT_EQ(f->lblWakeDimVal->text(), QStringLiteral("80%."));
    EXPECT_EQ(f->tbBackLight->value(), 100);
    Quiet();
    EXPECT_TRUE(Written().empty());

    const struct {
        int delay;
        const char *text;
        bool sleepScreen;
    } delays[] = {{4, "Sleeptimer uitgeschakeld", false}, {60, "60 sec.", true}, {61, "1:01 min.", true}, {255, "4:15 min.", true}};
    for (const auto &d : delays) {
        f->tbSleepTimer->setValue(d.delay);
        EXPECT_EQ(f->lblSleepTimerInfo->text(), QLatin1String(d.text));
        EXPECT_EQ(f->cbSleepScreen->isEnabled(), d.sleepScreen);
        EXPECT_EQ(Written(), setting(30, d.delay, 4));
        EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO2")).toInt(), d.delay);
    }
    f->cbWakeScreen->setCurrentText(QStringLiteral("Klok"));
    EXPECT_EQ(Written(), setting(1, 7, 5));
    f->findChild<QPushButton *>(QStringLiteral("tbWakeDimMin"))->click();
    // One click takes one percent off the stored 80.
    EXPECT_EQ(Written(), setting(79, 0, 6));
    EXPECT_EQ(f->lblWakeDimVal->text(), QStringLiteral("79%."));

    // The backlight goes at once and is not kept.
    f->tbBackLight->setValue(40);
    EXPECT_EQ(Written(), (std::vector<TWord>{{40, 0xE2}, {20, 0xD5}}));
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO1")).toInt(), 30);

    f->cbParameter[8]->setChecked(true);
    // Parameter 8 is bit 7 of the low byte, hence 0x80.
    EXPECT_EQ(Written(), step(0x80, 0, 0));
    f->header.imgProgSection->click();
    // Programming this page has nothing left to send, as every change above went out when it was
    // made.
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchKeypad, TheClockTheIdentificationAndTheScreenCommands)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Settings);
    Quiet();
    clock->setNow(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))); // a Sunday
    f->btnSendAutoTime->click();
    EXPECT_EQ(Written(), setting(23, 59, 0) + setting(31, 12, 1) + setting(7, 231, 2) + setting(58, 0, 3));
    f->btnSendIDOn->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{20, 0xE0}, {255, 0xD5}, {2, 0xE1}, {255, 0xD5}}));
    f->btnSendIDOff->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{21, 0xE0}, {255, 0xD5}, {3, 0xE1}, {255, 0xD5}}));
    const std::pair<QPushButton *, int> screens[] = {
        {f->btnZetMenu, 2}, {f->btnZetklok, 8}, {f->btnZetSleep, 12}, {f->btnZetStart, 13}};
    for (const auto &[b, request] : screens) {
        b->click();
        EXPECT_EQ(Written(), question(request)) << request;
    }
}
