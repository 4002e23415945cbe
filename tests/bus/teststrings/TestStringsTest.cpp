// The test-string tool against the fake bus: the words each button sends,
// what reaches "TestStrings.ini" (all 96 keys), boxes with typed values and
// the window around the frame.
#include "bus/frTestStrings.h"
#include "bus/link/LinkHarness.h"
#include "bus/uTestStrings.h"
#include "data/TRV_CStuff.h"
#include "data/uTestStringsAppIniSettings.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace trv::test;
using Settings = uTestStringsAppIniSettings::TTestStrings;

namespace {

class TestStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder exists once the program has started.
        QDir().mkpath(QFileInfo(Settings::FileName()).absolutePath());
        // Must go before the frame is created: the expected words rest on the defaults, and a file
        // left behind would fill the boxes with its own values.
        QFile::remove(Settings::FileName());
        ASSERT_TRUE(h.connectTcp());
        frame = std::make_unique<TframeTestStrings>();
        frame->CreateTheFrame();
    }
    void TearDown() override
    {
        // A failed connection ends SetUp before the frame exists, and TearDown still runs then.
        if (frame)
            frame->DestroyTheFrame();
        QFile::remove(Settings::FileName());
    }
    QPushButton *button(const QString &name) { return frame->findChild<QPushButton *>(name); }
    void click(const QString &name)
    {
        // The assertion returns from this helper only; the test itself carries on, so a missing
        // button also shows up as missing words.
        QPushButton *b = button(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Returns what arrived since the last call and empties the bus record, so each call sees only
    // new words. With n = 0 there is nothing to wait for, and the quiet period alone shows that no
    // word came.
    Words sent(size_t n)
    {
        h.bus.waitForWords(n, 3000);
        quiet(); // a word more comes with the rest
        Words w = h.bus.receivedPairs();
        h.bus.clearReceived();
        return w;
    }
    // The file's section St as key -> text.
    QMap<QString, QString> stored()
    {
        // Reads through its own IniFile, so the tests see what is really on disk and not what the
        // frame holds.
        trv::IniFile ini(Settings::FileName());
        QMap<QString, QString> out;
        for (const QString &k : ini.readSection(QStringLiteral("St")))
            out[k] = ini.readString(QStringLiteral("St"), k);
        return out;
    }
    void type(QComboBox *box, const QString &text)
    {
        // Typing goes through key events into the edit field, as a user would do it; an empty text
        // just leaves the box cleared.
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
    }

    LinkHarness h;
    PromptScope prompts;
    // Declared last and so destroyed first, while the link and the prompts still exist.
    std::unique_ptr<TframeTestStrings> frame;
};

// A new file: the defaults pair a version question (Data 15) with a Select
// of address 1 .. 12; the first pair goes out and all 96 keys are written.
TEST_F(TestStrings, NewFileFirstPair)
{
    click("btnSend1_2");
    // The second byte holds the function in its high four bits and the group in the low four:
    // function 14 with group 0 gives 0xE0, function 13 gives 0xD0.
    EXPECT_EQ(sent(2), (Words{{15, 0xE0}, {1, 0xD0}}));
    const QMap<QString, QString> keys = stored();
    // 24 lines with four keys each: F, Gr, Ad and Ck.
    EXPECT_EQ(keys.size(), 96);
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(keys.value(QStringLiteral("F%1").arg(n)), QString::number(n % 2 ? 14 : 13));
        EXPECT_EQ(keys.value(QStringLiteral("Gr%1").arg(n)), "0");
        EXPECT_EQ(keys.value(QStringLiteral("Ad%1").arg(n)), QString::number(n % 2 ? 15 : n / 2));
        EXPECT_EQ(keys.value(QStringLiteral("Ck%1").arg(n)), "0");
    }
}

// Which lines each button sends, in order.
TEST_F(TestStrings, ButtonsAndTheirLines)
{
    const struct {
        const char *button;
        std::vector<int> lines;
    } cases[] = {{"btnSend7", {7}},          {"btnSend24", {24}},           {"btnSend23_24", {23, 24}},
                 {"btnSend1_3", {1, 2, 3}},  {"btnSend22_24", {22, 23, 24}}, {"btnSend10_12", {10, 11, 12}}};
    for (const auto &c : cases) {
        Words want;
        for (int n : c.lines)
            want.push_back(n % 2 ? std::make_pair(std::uint8_t(15), std::uint8_t(0xE0))
                                 : std::make_pair(std::uint8_t(n / 2), std::uint8_t(0xD0)));
        click(c.button);
        EXPECT_EQ(sent(want.size()), want) << c.button;
    }
}

TEST_F(TestStrings, ToggleGroupThreeAddressForty)
{
    frame->cbeFunction[4]->setCurrentIndex(2);
    EXPECT_EQ(frame->cbeFunction[4]->currentText(), "Toggle");
    frame->cbeGr[4]->setCurrentIndex(3);
    frame->cbeAd[4]->setCurrentIndex(40);
    click("btnSend5");
    // Function 2 and group 3 make 0x23.
    EXPECT_EQ(sent(1), (Words{{40, 0x23}}));
    // The file keeps the function's index, not its caption.
    EXPECT_EQ(stored().value("F5"), "2");
    EXPECT_EQ(stored().value("Gr5"), "3");
    EXPECT_EQ(stored().value("Ad5"), "40");
}

TEST_F(TestStrings, TickedLinesOnly)
{
    // None ticked: nothing sent, the file still written with what the boxes show.
    type(frame->cbeGr[8], "7");
    click("btnSendLines");
    EXPECT_TRUE(sent(0).empty());
    EXPECT_EQ(stored().value("Gr9"), "7");

    // Two ticked.
    frame->cbChk[3]->setChecked(true);
    frame->cbChk[8]->setChecked(true);
    click("btnSendLines");
    EXPECT_EQ(sent(2), (Words{{2, 0xD0}, {15, 0xE7}}));
    EXPECT_EQ(stored().value("Ck4"), "1");

    // "All": every line in order.
    frame->cbAll->setChecked(true);
    for (QCheckBox *c : frame->cbChk)
        EXPECT_TRUE(c->isChecked());
    click("btnSendLines");
    const Words all = sent(24);
    // Stops here on a short answer, as the loop below indexes all 24 words.
    ASSERT_EQ(all.size(), 24u);
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(all[size_t(n - 1)].first, n == 9 ? 15 : (n % 2 ? 15 : n / 2)) << n;
    EXPECT_EQ(stored().value("Ck24"), "1");
    frame->cbAll->setChecked(false);
    EXPECT_FALSE(frame->cbChk[3]->isChecked());
}

// A typed text that is no item: a number in the box's range is sent,
// anything else refuses the line (the other lines still go).
TEST_F(TestStrings, TypedValues)
{
    // Function names match in any case. Numbers may run from 0 to 15 for function and group, and
    // to 255 for the address: 2 with group 15 gives 0x2F, while 16 and 256 are refused.
    const struct {
        const char *function, *group, *address;
        bool sent;
        int lsb, msb;
    } cases[] = {
        {"Toggle", "3", "40", true, 40, 0x23},  {"toggle", "3", "40", true, 40, 0x23},
        {"2", "15", "255", true, 255, 0x2F},    {"15", "0", "0", true, 0, 0xF0},
        {"Togle", "3", "40", false, 0, 0},      {"16", "3", "40", false, 0, 0},
        {"Set", "16", "40", false, 0, 0},       {"Set", "x", "40", false, 0, 0},
        {"Set", "1", "256", false, 0, 0},       {"Set", "1", "-1", false, 0, 0},
        {"Set", "1", "", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + "/" + c.group + "/" + c.address);
        type(frame->cbeFunction[0], c.function);
        type(frame->cbeGr[0], c.group);
        type(frame->cbeAd[0], c.address);
        // The frame is shared by all cases, so an earlier refusal's message must not count for
        // this one.
        prompts->shown.clear();
        click("btnSend1_2");
        const Words w = sent(c.sent ? 2 : 1);
        if (c.sent) {
            EXPECT_EQ(w, (Words{{std::uint8_t(c.lsb), std::uint8_t(c.msb)}, {1, 0xD0}}));
            EXPECT_TRUE(prompts->shown.isEmpty());
        } else {
            EXPECT_EQ(w, (Words{{1, 0xD0}}));
            EXPECT_EQ(prompts->shown, (QStringList{"Regel 1: ongeldige waarde"}));
        }
    }
}

// What is saved for typed texts, and how a new frame shows it again.
TEST_F(TestStrings, SavedAndShownAgain)
{
    type(frame->cbeFunction[0], "3");
    type(frame->cbeGr[0], "20");
    type(frame->cbeAd[0], "x");
    type(frame->cbeFunction[1], "Toggel");
    type(frame->cbeAd[1], "300");
    frame->cbChk[1]->setChecked(true);
    // Saving does not apply the sending ranges: 20 and 300 are kept as typed.
    frame->SaveLines();
    const QMap<QString, QString> keys = stored();
    EXPECT_EQ(keys.value("F1"), "3");
    EXPECT_EQ(keys.value("Gr1"), "20");
    EXPECT_EQ(keys.value("Ad1"), "0") << "not a number";
    EXPECT_EQ(keys.value("F2"), "-1") << "no function";
    EXPECT_EQ(keys.value("Ad2"), "300");
    EXPECT_EQ(keys.value("Ck2"), "1");

    // Must come first: the assignment below constructs the new frame before it deletes the old
    // one.
    frame->DestroyTheFrame();
    frame = std::make_unique<TframeTestStrings>();
    frame->CreateTheFrame();
    EXPECT_EQ(frame->cbeFunction[0]->currentText(), "Set");
    EXPECT_EQ(frame->cbeGr[0]->currentText(), "20");
    EXPECT_EQ(frame->cbeAd[0]->currentText(), "0");
    // The stored -1 selects no function, so the box comes back empty.
    EXPECT_EQ(frame->cbeFunction[1]->currentText(), "");
    EXPECT_EQ(frame->cbeAd[1]->currentText(), "300");
    EXPECT_TRUE(frame->cbChk[1]->isChecked());
    // Shown as stored, refused as before.
    click("btnSend1_2");
    EXPECT_TRUE(sent(0).empty());
    EXPECT_EQ(prompts->shown, (QStringList{"Regel 1: ongeldige waarde", "Regel 2: ongeldige waarde"}));
}

TEST(TestStringsWindow, HoldsTheFrameAndStaysOnTop)
{
    QDir().mkpath(QFileInfo(Settings::FileName()).absolutePath());
    QFile::remove(Settings::FileName());
    {
        // The inner block destroys the window before the check that the settings are closed.
        TTestStrings w;
        EXPECT_EQ(w.windowTitle(), "Send TestStrings");
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ASSERT_NE(w.frameTestStrings, nullptr);
        EXPECT_EQ(w.sbMain->widget(), w.frameTestStrings);
        // One item for each value that fits in the function's four bits.
        EXPECT_EQ(w.frameTestStrings->cbeFunction[0]->count(), 16);
        EXPECT_EQ(w.frameTestStrings->cbeFunction[0]->itemText(14), ZavCStuff::instance().FunctionList.at(14));
        EXPECT_TRUE(QFile::exists(Settings::FileName())) << "the file lives in the data folder";
        EXPECT_TRUE(Settings::FileName().contains("/Korvanel/"));
    }
    EXPECT_EQ(Settings::IniFile(), nullptr) << "closed with the window";
    QFile::remove(Settings::FileName());
}

} // namespace
