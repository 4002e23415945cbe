// The keypad editor on the fake bus: its code list, backlight and outputs
// tabs, the words each change sends, the keypad's answers it shows, and
// the section written 300 ms after a pick.
#include "KeypadFixture.h"
#include "bus/AskFlag.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/keypad/frAQP.h"
#include "editors/keypad/frAQPBackLight.h"
#include "editors/keypad/frAQPCodes.h"
#include "platform/dataset/DataSet.h"
#include "support/ModuleEditorHarness.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace trv::test;
using trv::PromptButton;

namespace {

// Fixture for these tests: a project with the keypads K1, K2 and K3, opened in the real editor
// while the fake bus records what goes out. A test usually opens a member, works the widgets, then
// compares two results: the row in the database and the words from Written(). Written() hands over
// the words sent since it was last called, so each call also sets the starting point of the next
// check; a forgotten call makes the following comparison fail.
class AQPEditor : public ModuleEditorHarness {
protected:
    // K1 gets known column values here because later tests compare against them: levels 200 and 50
    // fill the backlight sliders, 3 and 5 the wrong-code counts. Changing one means changing the
    // expected words too, such as k1(200, 30, 4).
    std::vector<TMemberRow> Members() const override
    {
        auto m = KeypadMembers();
        m[0].more = "MODINFO5 = 200, MODINFO6 = 50, MODINFO7 = 3, MODINFO8 = 5, PARAM1 = -1";
        m.push_back({"K3", 4, 46, 62, "AQP_44", "Achterdeur"}); // no rows at all
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *k : {"K1", "K2"})
            for (int n = 2; n <= 41; ++n)
                l.push_back({"AQP", k, n, "", 0, 0});
        setLineRow(l, {"AQP", "K1", 40, "R2", 48, -1});
        return l;
    }
    QStringList MoreSql() const override { return KeypadCodeRowsSql(); }

    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here before going on. The default key must be set before a code is typed: codes are stored
    // enciphered and refused without a key.
    void SetUp() override
    {
        ModuleEditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        TEnDeCryptString::SetDefaultSecurityString();
    }
    // The random source, the key and the pending query are static, so they outlive the fixture.
    // Resetting them here keeps a changed key or an open question of one test from reaching the
    // next.
    void TearDown() override
    {
        TEnDeCryptString::SetRandomSource(nullptr);
        TEnDeCryptString::ClearSecurityString();
        TAQPCQueryCmds::QueryPending = -1;
        ModuleEditorHarness::TearDown();
    }

    // Can return null when the frame does not open, so each test asserts on the result before
    // using it.
    TframeAQP *open(const QString &member = QStringLiteral("K1"))
    {
        return OpenEditor<TframeAQP>(member, QStringLiteral("AQP"), QStringLiteral("TframeAQP"));
    }
    // The codes tab on code line.
    TfAQPCodes *onCode(TframeAQP *f, int line)
    {
        // Code lines count from 1 and list rows from 0, hence line - 1. Quiet() comes after the
        // selection so that words caused by switching tab or row are not counted with those of the
        // test's own action.
        f->tcAQP->setCurrentWidget(f->tiCodes);
        f->codes->lbCodes->setCurrentRow(line - 1);
        Quiet();
        return f->codes;
    }
    // Code line 1 as the installer fills it: "Jan", 1234, output 1.
    static void codeForJan(TfAQPCodes *c)
    {
        // Return is needed to store the name, while the code is stored by its fourth digit alone.
        // The click on the first box then sets OUTPUT1 to -1, the stored form of a ticked box.
        type(c->edCodeName, QStringLiteral("Jan"));
        QTest::keyClick(c->edCodeName, Qt::Key_Return);
        type(c->edCode, QStringLiteral("1234"));
        c->cbCSett[0]->click();
    }
    // Types text into the code entry as the installer does.
    static void type(QLineEdit *e, const QString &text)
    {
        // Real key events go to the entry one by one, so its checks per character run as they do
        // for a user; setText would skip them. The clear first makes the text replace what was
        // there, so a test that wants to add digits calls QTest::keyClicks itself.
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
    }
    QVariant Stored(const QString &member, int line, const QString &field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM AQPC WHERE MemberID = ? AND ActionNr = ?").arg(field), {member, line});
    }
    // Changes a code row behind the editor's back. AQPC must already be open on the wanted keypad,
    // because the row is found by ActionNr alone. Call it before open(), so that the frame loads
    // the changed row.
    void SetCode(int line, const std::function<void(trv::DataSet &)> &fill)
    {
        trv::DataSet &c = *DataModuleKVS->cdsAQPC;
        ASSERT_TRUE(c.locate(QStringLiteral("ActionNr"), {line}));
        trv::writeRow(c, trv::RowWrite::Edit, [&] { fill(c); });
    }
    using ModuleEditorHarness::StoredLine;
    // Shorthand for lines of type AQP. A function of this name would hide the base one with three
    // arguments, so the using declaration above is required for the call in its body. The text
    // reads member, function and on/off, as in "R1 48 -1".
    QString StoredLine(const QString &member, int nr) { return StoredLine(QStringLiteral("AQP"), member, nr); }
    bool Answer(int lsb, int msb)
    {
        // An answer is four words in a fixed order: low byte, 0, high byte and the closing 0xA5.
        // Waiting until that last one is decoded means the editor has handled the answer on
        // return. A prompt it raises opens during this call, so its button must be set in
        // buttonAnswers beforehand.
        bus.inject(std::uint8_t(lsb), 0x94);
        bus.inject(0, 0x94);
        bus.inject(std::uint8_t(msb), 0x94);
        bus.inject(0xA5, 0x94);
        return WaitDecoded(0xA5, 0x94);
    }
    // The words that program one position of K1, at address 44. Codes live in bank 1, eight
    // positions a code: the digits at 8 * line, the condition at +2, the flags at +4 and the
    // lifetime at +6. Action lines and settings use bank 0.
    static std::vector<TWord> k1(int lsb, int msb, int line, int bank = 0) { return programStep(4, 44, lsb, msb, line, bank); }
    PromptScope prompts;
};

TEST_F(AQPEditor, ATypedCodeIsStoredEncipheredAndSentAsBlockZero)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    type(c->edCode, QStringLiteral("1234"));
    const QString stored = Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString();
    EXPECT_NE(stored, QStringLiteral("1234"));
    EXPECT_EQ(TEnDeCryptString::DecodePWDEx(stored, TEnDeCryptString::DefaultKey), QStringLiteral("1234"));
    EXPECT_EQ(Written(), k1(33, 67, 8, 1));
    // A code with digits, no name and no output.
    EXPECT_EQ(c->lbCodes->item(0)->text(), QStringLiteral("zonder naamGEEN UITGANG!"));
    EXPECT_EQ(c->lbCodes->count(), 124);

    // Three characters and Enter: refused, nothing stored or sent.
    c->lbCodes->setCurrentRow(1);
    type(c->edCode, QStringLiteral("123"));
    QTest::keyClick(c->edCode, Qt::Key_Return);
    EXPECT_FALSE(c->imgCodeFalse->isHidden());
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 2, QStringLiteral("CODEDIGITS")).toString().isEmpty());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(c->lbCodes->item(1)->text(), QString());
}

// One change of a code, one burst: the fourth digit stores the code and
// sends its block, the Enter that follows sends nothing more. On a line
// without a name the stored code reloads the list (its text changes), on
// one with a name the entry stays as typed.
TEST_F(AQPEditor, ACodeTypedAndConfirmedWithEnterIsSentOnce)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    // None of these codes holds a 0, and a new case must not either: the digit lambda below takes
    // the plain digit value, while a 0 goes out as 11, as the master code test shows.
    const struct { int line; const char *code; const char *name; } cases[] = {
        {1, "1357", ""}, {2, "2468", ""}, {3, "9753", ""}, {4, "8642", "Jan"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.code);
        TfAQPCodes *c = onCode(f, k.line);
        if (*k.name) {
            type(c->edCodeName, QString::fromLatin1(k.name));
            QTest::keyClick(c->edCodeName, Qt::Key_Return);
            ASSERT_EQ(Stored(QStringLiteral("K1"), k.line, QStringLiteral("CODENAME")).toString(), QString::fromLatin1(k.name));
            // Storing the name must leave the bus silent, otherwise its words would mix with the
            // burst compared below.
            ASSERT_TRUE(Written().empty());
        }
        const QString code = QString::fromLatin1(k.code);
        type(c->edCode, code);
        QTest::keyClick(c->edCode, Qt::Key_Return);
        // Two digits a byte, the first in the low half; eight lines a code.
        const auto digit = [&](int i) { return code.at(i).digitValue(); };
        const std::vector<TWord> block = k1(digit(1) << 4 | digit(0), digit(3) << 4 | digit(2), 8 * k.line, 1);
        // Waits until at least a whole block is out, without taking the words. The quiet period
        // after it gives a second burst time to appear, so the comparison fails on a block sent
        // twice instead of ending before it.
        waitFor([&] { return size_t(written - taken) >= block.size(); }, 3000);
        quiet(); // what the Enter would send more
        EXPECT_EQ(Written(), block);
        EXPECT_EQ(TEnDeCryptString::DecodePWDEx(Stored(QStringLiteral("K1"), k.line, QStringLiteral("CODEDIGITS")).toString(),
                                                TEnDeCryptString::DefaultKey),
                  code);
    }
    // Enter on a code changed since: stored and sent, once.
    TfAQPCodes *c = onCode(f, 1);
    // The entry is built up in pieces: "12", "3", Enter, "4". Only the first piece goes through
    // type(), which clears; the rest must add to it. The Enter at three digits is refused but
    // leaves the text standing, so the fourth digit completes 1234 and sends it.
    type(c->edCode, QStringLiteral("12"));
    QTest::keyClicks(c->edCode, QStringLiteral("3"));
    EXPECT_TRUE(Written().empty());
    QTest::keyClick(c->edCode, Qt::Key_Return);
    EXPECT_TRUE(Written().empty()); // three digits: refused
    QTest::keyClicks(c->edCode, QStringLiteral("4"));
    EXPECT_EQ(Written(), k1(33, 67, 8, 1));
}

// A name with a character such as "!" raises a warning only; it is stored and listed all the same.
// Names live in the database alone, so neither version puts a word on the bus.
TEST_F(AQPEditor, TheNameWarnsButIsStoredAndNotSent)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 3);
    type(c->edCodeName, QStringLiteral("Jan!"));
    EXPECT_FALSE(c->lblNameWarning->isHidden());
    QTest::keyClick(c->edCodeName, Qt::Key_Return);
    EXPECT_EQ(Stored(QStringLiteral("K1"), 3, QStringLiteral("CODENAME")).toString(), QStringLiteral("Jan!"));
    EXPECT_EQ(c->lbCodes->item(2)->text(), QStringLiteral("Jan!"));
    type(c->edCodeName, QStringLiteral("Jan"));
    EXPECT_TRUE(c->lblNameWarning->isHidden());
    EXPECT_TRUE(Written().empty());
}

// The flags go out as a whole at position 12, so each click resends the earlier ones: output 2
// alone gives low byte 2, and self-erase adds 16 to make 18. The high byte stays 1 + 64 + 128 =
// 193 throughout.
TEST_F(AQPEditor, BoxesSendTheFlagsBlockAndTheTimerItsLifetime)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    EXPECT_FALSE(c->rectTimer->isEnabled());
    EXPECT_EQ(c->lblValid->text(), QStringLiteral("Timer uitgeschakeld"));
    c->cbCSett[1]->click();
    // Output 2 is bit 1; a code without condition is active, updated and set at start.
    EXPECT_EQ(Written(), k1(2, 1 + 64 + 128, 12, 1));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 1, QStringLiteral("OUTPUT2")).toInt(), -1);
    c->cbSelfErase->click();
    EXPECT_EQ(Written(), k1(2 + 16, 1 + 64 + 128, 12, 1));
    EXPECT_TRUE(c->rectTimer->isEnabled());

    // One slider step is ten seconds: 6 gives 60 seconds, shown as 1:00, and 254 gives 2540
    // seconds, shown as 42:20.
    const std::vector<std::pair<int, QString>> lifetimes{{1, QStringLiteral("Geldigheid: 10 sec.")},
                                                         {5, QStringLiteral("Geldigheid: 50 sec.")},
                                                         {6, QStringLiteral("Geldigheid: 1:00 min.")},
                                                         {254, QStringLiteral("Geldigheid: 42:20 min.")}};
    for (const auto &[v, text] : lifetimes) {
        // With the slider held down, a new value changes the label only. Letting go stores and
        // sends the last one, so four values lead to a single write of 254 at position 14.
        c->tbSelfEraseTimer->setSliderDown(true);
        c->tbSelfEraseTimer->setValue(v);
        EXPECT_EQ(c->lblValid->text(), text) << v;
    }
    c->tbSelfEraseTimer->setSliderDown(false);
    EXPECT_EQ(Written(), k1(254, 0, 14, 1));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 1, QStringLiteral("SELFERASEVAL")).toInt(), 254);
}

// Deleting the condition resends all four parts of the code and not just the emptied one. The row
// is prepared before the frame opens, so the editor starts with a condition to remove.
TEST_F(AQPEditor, RemovingTheConditionWritesTheSlotWithoutIt)
{
    SelectMember(QStringLiteral("K1"));
    TOpenDataSets::Open(QStringLiteral("AQPC"));
    SetCode(2, [](trv::DataSet &r) {
        r.fieldByName(QStringLiteral("CODEDIGITS"))
            .setAsString(TEnDeCryptString::EncodePWDEx(QStringLiteral("5678"), TEnDeCryptString::DefaultKey, 0, 5));
        r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("R1"));
        r.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48);
        r.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        r.fieldByName(QStringLiteral("OUTPUT1")).setAsInteger(-1);
    });
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 2);
    EXPECT_FALSE(c->lblDetail9->text().isEmpty());
    EXPECT_TRUE(c->btnAskBlock3->isEnabled());
    // The digits give 5 + 16 * 6 = 101 and 7 + 16 * 8 = 135. The condition at 18 goes out as
    // zeros, and the flags at 20 carry the same 193 as a code that never had a condition.
    c->btnDelete9->click();
    // Line 2: bank 1, position 16. '5' '6' '7' '8'.
    EXPECT_EQ(Written(), k1(5 + 16 * 6, 7 + 16 * 8, 16, 1) + k1(0, 0, 18, 1) + k1(1, 1 + 64 + 128, 20, 1) + k1(0, 0, 22, 1));
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 2, QStringLiteral("ACTIONID")).toString().isEmpty());
    EXPECT_TRUE(c->lblDetail9->text().isEmpty());
    EXPECT_FALSE(c->imgInsertAnd->isHidden());
    EXPECT_FALSE(c->btnAskBlock3->isEnabled());
}

TEST_F(AQPEditor, ACodeOfAnotherKeyShowsDashesUntilForced)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    // No filler runs, and another key of the same characters: what the
    // stored text deciphers to under it is the same every run.
    TEnDeCryptString::SetRandomSource([](int) { return 0; });
    type(c->edCode, QStringLiteral("1234"));
    TEnDeCryptString::SetRandomSource(nullptr);
    // Drops the words of the typed code, so that the later empty checks cover only the change of
    // key and the forcing.
    Written();
    QString otherKey = TEnDeCryptString::DefaultKey;
    std::reverse(otherKey.begin(), otherKey.end());
    TEnDeCryptString::SetSecurityString(otherKey);
    // The entry is filled when a row is selected, so going to row 1 and back makes the editor
    // decipher the stored text again, now under the reversed key.
    c->lbCodes->setCurrentRow(1);
    c->lbCodes->setCurrentRow(0);
    EXPECT_EQ(c->edCode->text(), QStringLiteral("----"));
    EXPECT_FALSE(c->lblEncryptionWarning->isHidden());
    EXPECT_FALSE(c->rectUserData->isEnabled());
    EXPECT_FALSE(c->btnForceCode->isHidden());
    EXPECT_TRUE(Written().empty());

    prompts->buttonAnswers = {PromptButton::Yes};
    c->btnForceCode->click();
    // Forcing throws the stored code away, so the question must come up with No preselected. After
    // Yes the digits are gone from the database and the entry is usable again, but the keypad is
    // sent nothing.
    EXPECT_EQ(prompts->preselected, std::vector<PromptButton>{PromptButton::No});
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString().isEmpty());
    EXPECT_TRUE(c->rectUserData->isEnabled());
    EXPECT_TRUE(c->edCode->text().isEmpty());
    EXPECT_TRUE(Written().empty());
}

// A code is stored as typed or the installer is told why not: the keypad's
// keyboard has the ten digits only (any other character reaches the module
// as a blank nobody can type), and a code is stored enciphered, so without
// a key it cannot be stored. For user codes and the master code alike.
TEST_F(AQPEditor, ACodeIsStoredAsTypedOrRefusedWithTheTrueReason)
{
    const QString digitsOnly = QStringLiteral("Een code bestaat enkel uit cijfers (0 tot 9). Pas de code aan.");
    const QString noKey = QStringLiteral(
        "De code is niet bewaard: er is geen geldige sleutel om ze te versleutelen. Geef de sleutel in via Extra schermen, "
        "Secret Key, en typ de code opnieuw.");
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    enum Entry { User, Master };
    // The order of the cases matters. Each user case gets a code line of its own, so nothing
    // stored earlier is in the way. The refused master code must come before the accepted one,
    // because the check expects the starting value 7306 to be still there.
    const struct {
        const char *typed;
        Entry entry;
        bool withKey;
        const char *box;    // what the entry holds afterwards
        const char *stored; // the code stored (plain), null: nothing stored
        const QString *told;
    } cases[] = {
        {"1357", User, true, "1357", "1357", nullptr},
        {"12ab", User, true, "12", nullptr, &digitsOnly},
        {"ab#c", User, true, "", nullptr, &digitsOnly},
        {"9*87", User, true, "987", nullptr, &digitsOnly},
        {"1357", User, false, "1357", nullptr, &noKey},
        {"7a06", Master, true, "706", nullptr, &digitsOnly},
        {"2468", Master, true, "2468", "2468", nullptr},
    };
    int line = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        ++line;
        if (k.withKey)
            TEnDeCryptString::SetDefaultSecurityString();
        else
            TEnDeCryptString::ClearSecurityString();
        TfAQPCodes *c = onCode(f, line);
        // The list of prompts keeps growing during the test, so its length is noted here and only
        // the messages after it are held against this case.
        const qsizetype shownBefore = prompts->shown.size();
        QLineEdit *box = k.entry == User ? c->edCode : c->edMasterCode;
        if (k.entry == Master)
            c->btnSelectMasterCode->click();
        type(box, QString::fromLatin1(k.typed));
        if (k.entry == Master)
            c->btnProgMasterCode->click();
        EXPECT_EQ(box->text(), QString::fromLatin1(k.box));
        const int row = k.entry == User ? line : 0;
        const QString stored = Stored(QStringLiteral("K1"), row, QStringLiteral("CODEDIGITS")).toString();
        // User codes are stored enciphered and the master code as plain digits, so only the first
        // are deciphered before comparing.
        const QString plain = k.entry == User ? TEnDeCryptString::DecodePWDEx(stored, TEnDeCryptString::DefaultKey) : stored;
        if (k.stored) {
            EXPECT_EQ(plain, QString::fromLatin1(k.stored));
            EXPECT_FALSE(Written().empty());
        } else {
            EXPECT_EQ(plain, k.entry == User ? QString() : QStringLiteral("7306"));
            EXPECT_TRUE(Written().empty());
        }
        // Told at each refused character; nothing else told.
        const QStringList told = prompts->shown.mid(shownBefore);
        EXPECT_EQ(told.isEmpty(), !k.told) << told.join(QLatin1Char('|')).toStdString();
        for (const QString &t : told)
            EXPECT_EQ(t.toStdString(), k.told ? k.told->toStdString() : std::string());
        // The master code has a page of its own; the next case needs the page of the user codes
        // back.
        if (k.entry == Master)
            c->pages->setCurrentIndex(0);
    }
}

// A drawn code is one the keypad can be given: digits only.
TEST_F(AQPEditor, ARandomCodeHoldsDigitsOnly)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    // The draw is random, so one code of digits proves little. Forty draws make a stray character
    // in the set very likely to show.
    for (int i = 0; i < 40; ++i) {
        c->btnGenerateRandomCode->click();
        const QString code = c->edCode->text();
        ASSERT_EQ(code.size(), 4);
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](QChar ch) { return ch.isDigit(); })) << code.toStdString();
    }
}

// Typing a master code sends nothing; the program button does, and only for four digits. A short
// or empty entry raises the mark and leaves 7306 stored. The same code may be programmed again,
// and is then sent although nothing changed.
TEST_F(AQPEditor, OnlyAWholeMasterCodeIsProgrammed)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    EXPECT_EQ(c->edMasterCode->text(), QStringLiteral("7306"));
    c->btnSelectMasterCode->click();
    for (const QString &bad : {QStringLiteral("12"), QString()}) {
        type(c->edMasterCode, bad);
        c->btnProgMasterCode->click();
        EXPECT_FALSE(c->imgMasterCodeFalse->isHidden()) << bad.toStdString();
        EXPECT_TRUE(Written().empty()) << bad.toStdString();
        EXPECT_EQ(Stored(QStringLiteral("K1"), 0, QStringLiteral("CODEDIGITS")).toString(), QStringLiteral("7306"));
    }
    type(c->edMasterCode, QStringLiteral("7306"));
    c->btnProgMasterCode->click();
    EXPECT_TRUE(c->imgMasterCodeFalse->isHidden());
    EXPECT_EQ(Written(), k1(55, 107, 0, 1));
}

TEST_F(AQPEditor, AnswersShowInTheEditor)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    codeForJan(c);
    Quiet();

    // The keypad holds no code there; Cancel clears only name and digits.
    c->btnAskBlock0->click();
    // A question is two words: the position with its command, then the keypad's address 44 with
    // 0xD4. Code 1 is asked at 8, the position its digits are written to.
    EXPECT_EQ(Written(), (std::vector<TWord>{{8, 0xE4}, {44, 0xD4}}));
    prompts->buttonAnswers = {PromptButton::Cancel};
    // 221 is 13 in both halves of the byte, so four times 13 stands for an empty code.
    ASSERT_TRUE(Answer(221, 221));
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODENAME")).toString().isEmpty());
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString().isEmpty());
    EXPECT_EQ(Stored(QStringLiteral("K1"), 1, QStringLiteral("OUTPUT1")).toInt(), -1);
    EXPECT_TRUE(c->edCodeName->text().isEmpty());
    EXPECT_TRUE(Written().empty());

    // The erased-code map: bit k of the first word is line k (line 0 the master code).
    c->btnAskErased->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{0, 0xE8}, {44, 0xD4}}));
    ASSERT_TRUE(Answer(0x07, 0));
    EXPECT_EQ(c->lbCodes->item(0)->data(Qt::UserRole).toString(), QStringLiteral("erased"));
    EXPECT_EQ(c->lbCodes->item(1)->data(Qt::UserRole).toString(), QStringLiteral("erased"));
    EXPECT_FALSE(c->lbCodes->item(2)->data(Qt::UserRole).isValid());
    EXPECT_EQ(Written(), (std::vector<TWord>{{2, 0xE8}, {44, 0xD4}}));
    Quiet();
    // The keypad leaves the walk's next question unanswered: it is given up
    // (an answer now could be the late one to it, never the version's).
    Advance(TAskFlag::AnswerWindowMs + 1);

    // The version answer: the label and the backlight test slider, nothing sent back.
    c->btnAskTPVersion->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{254, 0xE7}, {44, 0xD4}}));
    // One answer carries two values, the test level 120 in the low byte and the version 17 in the
    // high byte. Moving the slider to 120 from code must not count as a move by the user, which
    // would send the level back.
    ASSERT_TRUE(Answer(120, 17));
    EXPECT_EQ(c->lblTPVersion->text(), QStringLiteral("17"));
    EXPECT_EQ(f->backLight->tbBacklightTest->value(), 120);
    EXPECT_TRUE(Written().empty());
}

// The keypad's answer belongs to the code that was asked: the installer may
// select another code before it comes, and "Ja" must not erase that one.
TEST_F(AQPEditor, AnEmptyCodeAnswerErasesTheCodeThatWasAsked)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    codeForJan(c);
    c->lbCodes->setCurrentRow(1);
    Quiet();
    type(c->edCode, QStringLiteral("5678"));
    c->lbCodes->setCurrentRow(0);
    Quiet();

    // The question goes out for code 1, and the selection moves to code 2 before the answer
    // arrives. An editor that used the current row would wipe 5678 here.
    c->btnAskBlock0->click(); // code 1
    EXPECT_EQ(Written(), (std::vector<TWord>{{8, 0xE4}, {44, 0xD4}}));
    c->lbCodes->setCurrentRow(1);
    Quiet();
    prompts->buttonAnswers = {PromptButton::Yes};
    ASSERT_TRUE(Answer(221, 221));
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString().isEmpty());
    EXPECT_TRUE(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODENAME")).toString().isEmpty());
    // Yes clears the whole code, outputs included, whereas Cancel in the test above leaves OUTPUT1
    // at -1.
    EXPECT_EQ(Stored(QStringLiteral("K1"), 1, QStringLiteral("OUTPUT1")).toInt(), 0);
    EXPECT_EQ(TEnDeCryptString::DecodePWDEx(Stored(QStringLiteral("K1"), 2, QStringLiteral("CODEDIGITS")).toString(),
                                            TEnDeCryptString::DefaultKey),
              QStringLiteral("5678"));
    // The empty code goes into the slot of code 1; the list stays on code 2.
    const std::vector<TWord> words = Written();
    const std::vector<TWord> emptyCode = k1(221, 221, 8, 1);
    // Only the start of the burst is compared, with the digits of code 1 at position 8. The size
    // check comes first because the iterators below would otherwise run past the end.
    ASSERT_GE(words.size(), emptyCode.size());
    EXPECT_EQ(std::vector<TWord>(words.begin(), words.begin() + std::ptrdiff_t(emptyCode.size())), emptyCode);
    EXPECT_EQ(c->lbCodes->currentRow(), 1);
    EXPECT_EQ(c->edCode->text(), QStringLiteral("5678"));
}

// Both levels share one word at position 4, day low and night high, so a change of one sends the
// other along. The test buttons send a single word to the keypad and move the test slider.
TEST_F(AQPEditor, BacklightLevelsAndTests)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    f->tcAQP->setCurrentWidget(f->tiSettings);
    // Opening the tab asks the level and the version.
    EXPECT_EQ(Written(), (std::vector<TWord>{{254, 0xE7}, {44, 0xD4}}));
    TfAQPBackLight *b = f->backLight;
    EXPECT_EQ(b->tbBackLightDay->value(), 200);
    EXPECT_EQ(b->tbBackLightNight->value(), 50);
    // Line 40 has a member, line 41 none.
    EXPECT_FALSE(b->lines.Line(1).lblDetail->text().isEmpty());
    EXPECT_TRUE(b->lines.Line(1).imgInsert->isHidden());
    EXPECT_TRUE(b->lines.Line(2).lblDetail->text().isEmpty());
    EXPECT_FALSE(b->lines.Line(2).imgInsert->isHidden());

    b->tbBackLightNight->setSliderDown(true);
    b->tbBackLightNight->setValue(30);
    EXPECT_EQ(b->lblBackLightNight->text(), QStringLiteral("Backlight bij nacht: 30"));
    EXPECT_TRUE(Written().empty());
    b->tbBackLightNight->setSliderDown(false);
    EXPECT_EQ(Written(), k1(200, 30, 4));
    EXPECT_EQ(Column(QStringLiteral("K1"), QStringLiteral("MODINFO6")).toInt(), 30);

    b->btnBackLightMax->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{44, 52}}));
    EXPECT_EQ(b->tbBacklightTest->value(), 255);
    b->btnBackLightOff->click();
    EXPECT_EQ(b->tbBacklightTest->value(), 0);
    EXPECT_EQ(Written(), (std::vector<TWord>{{44, 20}}));

    // The write button: the levels, both lines, the parameter word.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), k1(200, 30, 4) + k1(18, 50, 40) + k1(0, 0, 41) + k1(1, 0, 0));
}

// Each output owns four action lines, starting at 4 * output + 4: 8 for output 1, 12 for output 2
// and 36 for output 8. The label array counts from 0, so index 7 is output 8.
TEST_F(AQPEditor, OutputsShowTheLinesOfTheSelectedOutput)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    // The first fill selects output 1.
    EXPECT_EQ(f->OutputSelected, 1);
    EXPECT_TRUE(f->lblOutput[0]->font().bold());
    EXPECT_FALSE(f->lblPlusHint->isHidden());
    EXPECT_FALSE(f->imgInsertAction->isHidden());
    EXPECT_EQ(f->cbWrongLow->currentText(), QStringLiteral("3"));
    EXPECT_EQ(f->cbWrongHigh->currentText(), QStringLiteral("5"));

    // "Geweigerde code: " is lines 36 to 39; writing it sends those, the wrong-code word and the parameters.
    QTest::mouseClick(f->lblOutput[7], Qt::LeftButton);
    EXPECT_EQ(f->OutputSelected, 8);
    Written();
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), k1(0, 0, 36) + k1(0, 0, 37) + k1(0, 0, 38) + k1(0, 0, 39) + k1(3, 5, 5) + k1(1, 0, 0));

    // Wrong-code counts: a count in range is stored and sent, anything else is not.
    f->cbWrongLow->setCurrentText(QStringLiteral("12"));
    // Setting the text from code does not make the line edit report that editing is finished, so
    // the signal is emitted by hand to start the check.
    emit f->cbWrongLow->lineEdit()->editingFinished();
    EXPECT_EQ(Written(), k1(12, 5, 5));
    EXPECT_EQ(Column(QStringLiteral("K1"), QStringLiteral("MODINFO7")).toInt(), 12);
    // 13 lies above the range, "x" is no number and "2.5" is not whole. Each is replaced by the
    // last good count, 12, in the box, and the database keeps that count too.
    for (const QString &bad : {QStringLiteral("13"), QStringLiteral("x"), QStringLiteral("2.5")}) {
        f->cbWrongLow->setCurrentText(bad);
        emit f->cbWrongLow->lineEdit()->editingFinished();
        EXPECT_TRUE(Written().empty()) << bad.toStdString();
        EXPECT_EQ(Column(QStringLiteral("K1"), QStringLiteral("MODINFO7")).toInt(), 12);
        EXPECT_EQ(f->cbWrongLow->currentText(), QStringLiteral("12"));
    }
}

// The picture choice is kept in the project and shown in two frames, here and on the codes tab,
// and both must follow at once. Index 3 is output 4 and button index 2 is picture 3, so MODINFO4
// becomes 3. Output 1 keeps its own picture, and the keypad is told nothing.
TEST_F(AQPEditor, APictureChosenForAnOutputShowsInTheCodeFrame)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    // No picture chosen yet: each output shows its own number's picture.
    EXPECT_EQ(f->codes->imgOut[3]->property("picture").toInt(), 4);
    f->btnSelImage[3]->click();
    EXPECT_FALSE(f->pnlChooseImage->isHidden());
    f->btnImage[2]->click();
    EXPECT_TRUE(f->pnlChooseImage->isHidden());
    EXPECT_EQ(Column(QStringLiteral("K1"), QStringLiteral("MODINFO4")).toInt(), 3);
    EXPECT_EQ(f->codes->imgOut[3]->property("picture").toInt(), 3);
    EXPECT_EQ(f->imgOutPicture[3]->property("picture").toInt(), 3);
    EXPECT_EQ(f->codes->imgOut[0]->property("picture").toInt(), 1);
    EXPECT_TRUE(Written().empty());
}

// The pick is stored at once, but its section is written only after the wait, with the frame
// disabled meanwhile. The steps of 299 and 1 ms pin the moment down to the millisecond. The write
// covers all four lines of output 2, then the wrong-code word and the parameters.
TEST_F(AQPEditor, APickForAnOutputWritesItsSection300msLater)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    QTest::mouseClick(f->lblOutput[1], Qt::LeftButton);
    Quiet();
    f->imgInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("K1"), 12), QStringLiteral("R1 48 -1"));
    EXPECT_TRUE(f->WritingAfterPick());
    EXPECT_FALSE(f->isEnabled());
    Advance(299);
    EXPECT_TRUE(Written().empty());
    Advance(1);
    ASSERT_TRUE(waitFor([&] { return !f->WritingAfterPick(); }, 3000));
    EXPECT_EQ(Written(), k1(17, 50, 12) + k1(0, 0, 13) + k1(0, 0, 14) + k1(0, 0, 15) + k1(3, 5, 5) + k1(1, 0, 0));
    EXPECT_FALSE(f->Line(1).lblDetail->text().isEmpty());
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(AQPEditor, LeavingTheEditorDuringTheWaitSendsNothing)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    Quiet();
    f->imgInsertAction->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    ASSERT_TRUE(f->WritingAfterPick());
    Open(QStringLiteral("SWC"));
    Advance(400);
    ASSERT_TRUE(waitFor([&] { return !f->WritingAfterPick(); }, 3000));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(QStringLiteral("K1"), 8), QStringLiteral("R1 48 -1"));
}

// Opening the picker for a condition must not touch the row, and closing it without a choice must
// leave no refill or write pending. The 400 ms go past the 300 ms wait, so a write started by
// mistake would show.
TEST_F(AQPEditor, AClosedPickerPutsTheConditionBackAndSendsNothing)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 4);
    c->imgInsertAnd->click();
    ASSERT_TRUE(pick.IsOpen());
    // Nothing is stored before a choice: the preset goes with it.
    EXPECT_EQ(Stored(QStringLiteral("K1"), 4, QStringLiteral("ON_OFF")).toInt(), 0);
    pick.Close();
    EXPECT_FALSE(f->DoRefillC());
    EXPECT_EQ(Stored(QStringLiteral("K1"), 4, QStringLiteral("ON_OFF")).toInt(), 0);
    EXPECT_FALSE(f->WritingAfterPick());
    Advance(400);
    EXPECT_TRUE(Written().empty());
}

TEST_F(AQPEditor, AKeypadWithoutRows)
{
    TframeAQP *f = open(QStringLiteral("K3"));
    ASSERT_NE(f, nullptr);
    // No code rows: an empty list; no action rows: the picker is refused.
    EXPECT_EQ(f->codes->lbCodes->count(), 0);
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    f->imgInsertAction->click();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_TRUE(Written().empty());

    prompts->buttonAnswers = {PromptButton::Yes};
    f->header.mCreateDataSet->trigger();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(StoredLine(QStringLiteral("K3"), 8), QStringLiteral(" 0 0"));
}

// Storing does not depend on the link: the typed code reaches the database although no word can
// leave. The bus is looked at directly, to show that nothing arrived there.
TEST_F(AQPEditor, ALinkThatIsDownKeepsWhatIsStored)
{
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    link->ResetConnection(false);
    LogCapture log;
    type(c->edCode, QStringLiteral("4321"));
    EXPECT_EQ(TEnDeCryptString::DecodePWDEx(Stored(QStringLiteral("K1"), 1, QStringLiteral("CODEDIGITS")).toString(),
                                            TEnDeCryptString::DefaultKey),
              QStringLiteral("4321"));
    EXPECT_TRUE(bus.receivedPairs().empty());
}

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for. It
// checks nothing about the pictures; it only saves one of each tab, with a filled code on the
// first.
TEST_F(AQPEditor, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeAQP *f = open();
    ASSERT_NE(f, nullptr);
    TfAQPCodes *c = onCode(f, 1);
    codeForJan(c);
    SaveScreenshot(main.get(), dir, "keypad-codes");
    f->tcAQP->setCurrentWidget(f->tiSettings);
    SaveScreenshot(main.get(), dir, "keypad-settings");
    f->tcAQP->setCurrentWidget(f->tiOutputs);
    SaveScreenshot(main.get(), dir, "keypad-outputs");
}

} // namespace
