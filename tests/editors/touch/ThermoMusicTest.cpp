// The touchscreen editor's thermostat and music pages on a project database
// with its bus on the fake bus: the sensor's kind and preset names, which
// the panel shares with the sensor, the return from the picker, the music
// texts and test words, word for word.
#include "TouchHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/RowAccess.h"

#include <QApplication>
#include <QTest>

using namespace trv::test;

namespace {

// Checks the editor in three places after an action: the words sent on the bus, the rows stored in
// the database and what the page shows. Members(), Lines() and MoreLines() extend the harness's
// project with two sensors of one kind, a third of another kind and a second touchscreen whose
// sensor is missing. A test opens the editor, shows a page and acts through a button, the picker
// or typeIn(). It then compares Written(), which hands over the words sent since its last call,
// with runs built by step(), text(), select() and question().
class TouchThermo : public TouchHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = TouchHarness::Members();
        // STRVAL3 has no name here, so preset 3 of S1 exercises the fallback to the project's
        // name.
        m.push_back({"S1", 3, 10, 7, "QTH_51", "Sensor living", "STRVAL1 = 'Nacht1', STRVAL2 = 'Dag1', STRVAL4 = 'Weg1'"});
        m.push_back({"S2", 3, 11, 7, "QTH_51", "Sensor bureau",
                     "STRVAL1 = 'Koel', STRVAL2 = 'Warm', STRVAL3 = 'Feest', STRVAL4 = 'Reis'"});
        // H1 is of the other sensor kind: linking it as the sensor turns PARAM3 on and brings
        // presets 5 to 8 into view.
        m.push_back({"H1", 3, 12, 31, "HCQ_12", "Klimaat zolder",
                     "STRVAL1 = 'A', STRVAL2 = 'B', STRVAL3 = 'C', STRVAL4 = 'D', STRVAL5 = 'E', STRVAL6 = 'F', STRVAL7 = 'G', "
                     "STRVAL8 = 'H'"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = TouchHarness::Lines();
        // T2: its sensor row names a member that is gone.
        for (int nr = 120; nr <= 123; ++nr)
            l.push_back({"HQI", "T2", nr, nr == 120 ? "GONE" : nullptr, nr == 120 ? 48 : 0, nr == 120 ? -1 : 0});
        // T2's texts need rows to be stored in: the name typed in its first preset ends up in row
        // 1009.
        for (int nr = 1001; nr <= 1031; ++nr)
            l.push_back({"HQI", "T2", nr});
        return l;
    }
    std::vector<TLineRow> MoreLines() const override
    {
        // TouchHarness::Lines() lays these rows over the blank ones it makes for T1, so more
        // content for T1 belongs here and not in Lines(). Row 120 is the sensor line, 121 the
        // heating line, 1013 the manual text, and the music texts start at 1014.
        std::vector<TLineRow> l = TouchHarness::MoreLines();
        l.push_back({"HQI", "T1", 120, "S1", 48, -1});
        l.push_back({"HQI", "T1", 121, "R1", 48, -1});
        l.push_back({"HQI", "T1", 1013, "DATAW", 0, 0, "DATANAME = 'Hand'"});
        l.push_back({"HQI", "T1", 1016, "DATAW", 0, 0, "DATANAME = 'Radio'"});
        l.push_back({"HQI", "T1", 1022, "DATAW", 0, 0, "DATANAME = 'Stil'"});
        return l;
    }

    static QString projectPreset(int n)
    {
        return trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("PRESET%1").arg(n));
    }
    QStringList presets(const QString &member)
    {
        // Taken before and after an action, this list of eight names shows whether the action
        // wrote to a sensor it should leave alone.
        QStringList names;
        for (int n = 1; n <= 8; ++n)
            names << Column(member, QStringLiteral("STRVAL%1").arg(n)).toString();
        return names;
    }
    // Types text into box and confirms it with Enter.
    static void typeIn(QLineEdit *box, const QString &text)
    {
        // Qt gives the focus only within the active window, so callers activate the main window
        // first. Selecting everything makes the first key replace the old text instead of adding
        // to it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Callers click the result without a check, so the name must exist as an object name in the
    // form.
    static QPushButton *button(QWidget *f, const char *name) { return f->findChild<QPushButton *>(QLatin1String(name)); }
    // The data-select request (function, 0xE0 + g) then the select word of T1.
    static std::vector<TWord> select(int function, int g) { return {{std::uint8_t(function), std::uint8_t(0xE0 + g)}, {20, 0xD0 + 5}}; }
};

} // namespace

TEST_F(TouchThermo, TheSensorLineSetsTheSensorKindAndTheHeatingLineDoesNot)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Thermo);
    // S1 is a QTH sensor: four presets and the heating member.
    EXPECT_FALSE(f->cbParameter[3]->isChecked());
    EXPECT_TRUE(f->rectThermoHeat->isVisibleTo(f));
    EXPECT_FALSE(f->edPreset[4]->isVisibleTo(f));
    EXPECT_EQ(f->rectThermoTexts->height(), 68);
    EXPECT_TRUE(f->cbParameter[3]->isHidden());
    EXPECT_FALSE(f->findChild<QLabel *>(QStringLiteral("lblDetailThermoSensor"))->text().isEmpty());
    EXPECT_TRUE(Written().empty());

    struct Case {
        int line;
        const char *member;
        int param3;        // stored afterwards
        bool hcqLayout;    // presets 5 to 8 shown, no signalling panel
        std::uint8_t sent; // low parameter byte sent
    } cases[] = {
        {1, "H1", -1, true, 0x04},
        {1, "S2", 0, false, 0},
        // The heating line keeps the kind, whatever member it gets.
        {2, "H1", 0, false, 0},
    };
    // The cases build on each other and their order matters: H1 turns PARAM3 on, S2 turns it off
    // again, and H1 on the heating line must then leave it at 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        Quiet();
        button(f, c.line == 1 ? "btnEditThermoSensor" : "btnEditThermoHeat")->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_TRUE(pick->SelectSet);
        // Choosing the member is enough to close the picker here: SelectSet is on and no function
        // button is pressed.
        ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.member)));
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("PARAM3")).toInt(), c.param3);
        EXPECT_EQ(f->cbParameter[3]->isChecked(), c.hcqLayout);
        EXPECT_EQ(f->edPreset[7]->isVisibleTo(f), c.hcqLayout);
        EXPECT_EQ(f->lblPreset58[0]->isVisibleTo(f), c.hcqLayout);
        EXPECT_EQ(f->rectThermoHeat->isVisibleTo(f), !c.hcqLayout);
        EXPECT_EQ(f->rectThermoTexts->height(), c.hcqLayout ? 117 : 68);
        const std::vector<TWord> w = Written();
        EXPECT_TRUE(holds(w, step(c.sent, 0, 0)));
        // Rows 120 to 122, the spare line too.
        EXPECT_TRUE(holds(w, step(0, 0, 122)));
    }
}

TEST_F(TouchThermo, APresetNameGoesToThePanelAndTheSensorTheManualTextToThePanelOnly)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(main.get());
    f->ShowPage(hqi::TPage::Thermo);
    ASSERT_EQ(f->SensorID, QStringLiteral("S1"));
    // S1 has no name for preset 3: the project's.
    EXPECT_EQ(f->edPreset[0]->text(), QStringLiteral("Nacht1"));
    EXPECT_EQ(f->edPreset[2]->text(), projectPreset(3));
    EXPECT_FALSE(projectPreset(3).isEmpty());
    // The manual text sits at index 8 of edPreset but in row 1013, right after presets 1 to 4 in
    // rows 1009 to 1012. Row 1009 + 8 = 1017 would be a music text.
    EXPECT_EQ(f->edPreset[8]->text(), QStringLiteral("Hand"));
    const QStringList s2 = presets(QStringLiteral("S2"));

    typeIn(f->edPreset[2], QStringLiteral("Eco"));
    // A preset takes four words of two characters, eight addresses in total, so preset 3 starts at
    // 161 + 2 * 8 = 177. "Eco" goes out as 69, 99 and 111, and the zeros after it overwrite what a
    // longer earlier name left behind.
    EXPECT_EQ(Written(), step(69, 99, 177, 1) + step(111, 0, 179, 1) + step(0, 0, 181, 1) + step(0, 0, 183, 1));
    EXPECT_EQ(Column(QStringLiteral("S1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Eco"));
    EXPECT_EQ(StoredRow(1011), QStringLiteral("DATAW 0 0 0 0 Eco"));

    // Read again after "Eco" was stored in S1, so the comparison below sees the effect of the
    // manual text alone.
    const QStringList s1 = presets(QStringLiteral("S1"));
    typeIn(f->edPreset[8], QStringLiteral("Manueel"));
    EXPECT_EQ(Written(), text("Manueel", 193, 4));
    EXPECT_EQ(StoredRow(1013), QStringLiteral("DATAW 0 0 0 0 Manueel"));
    EXPECT_EQ(presets(QStringLiteral("S1")), s1);
    EXPECT_EQ(presets(QStringLiteral("S2")), s2);
}

TEST_F(TouchThermo, ATouchscreenWhoseSensorIsGoneShowsTheProjectNamesAndWritesNoSensor)
{
    // T1 found S1 first; T2's sensor is gone.
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Thermo);
    ASSERT_EQ(f->SensorID, QStringLiteral("S1"));
    const QStringList s1 = presets(QStringLiteral("S1"));
    // The same editor object serves both touchscreens, so the SensorID found for T1 must be
    // cleared, or T2's names would be written to S1.
    ASSERT_EQ(OpenHQI(QStringLiteral("T2")), f);
    QApplication::setActiveWindow(main.get());
    EXPECT_TRUE(f->SensorID.isEmpty());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(f->edPreset[size_t(n - 1)]->text(), projectPreset(n));
    typeIn(f->edPreset[0], QStringLiteral("Slapen"));
    // Spelled out with programStep because step() and text() are fixed to T1's address 5.20, while
    // T2 is at 5.21.
    EXPECT_EQ(Written(), programStep(5, 21, 'S', 'l', 161, 1) + programStep(5, 21, 'a', 'p', 163, 1)
                             + programStep(5, 21, 'e', 'n', 165, 1) + programStep(5, 21, 0, 0, 167, 1));
    EXPECT_EQ(StoredRow(1009, QStringLiteral("T2")), QStringLiteral("DATAW 0 0 0 0 Slapen"));
    EXPECT_EQ(presets(QStringLiteral("S1")), s1);
}

TEST_F(TouchThermo, LinkingANewSensorGivesThePanelItsNamesAndLeavesTheOldSensorAlone)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Thermo);
    const QStringList s1 = presets(QStringLiteral("S1"));
    button(f, "btnEditThermoSensor")->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("S2")));
    EXPECT_EQ(f->SensorID, QStringLiteral("S2"));
    EXPECT_EQ(presets(QStringLiteral("S1")), s1);
    const std::vector<TWord> w = Written();
    // The texts follow each other eight addresses apart from 161. "Hand" is the touchscreen's own
    // manual text and goes out again with the names of the new sensor.
    for (const auto &[name, address] : {std::pair{"Koel", 161}, {"Warm", 169}, {"Feest", 177}, {"Reis", 185}, {"Hand", 193}})
        EXPECT_TRUE(holds(w, text(name, address, 4))) << name;
    // Preset 5 does not continue after the manual text but starts at address 0 of bank 3. S2 has
    // no name for it, so the project's name is sent.
    EXPECT_TRUE(holds(w, text(projectPreset(5).toLatin1().constData(), 0, 4, 3)));
    EXPECT_EQ(StoredRow(1011), QStringLiteral("DATAW 0 0 0 0 Feest"));
    EXPECT_EQ(f->edPreset[2]->text(), QStringLiteral("Feest"));
    // S2's own names: none was written back.
    EXPECT_TRUE(Column(QStringLiteral("S2"), QStringLiteral("STRVAL5")).toString().isEmpty());
}

TEST_F(TouchThermo, ProgrammingTheThermostatPageSendsItsLinesAndItsNineTexts)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Thermo);
    Quiet();
    f->header.imgProgSection->click();
    const std::vector<TWord> w = Written();
    EXPECT_TRUE(holds(w, step(10, 3 + 48, 120) + step(17, 2 + 48, 121) + step(0, 0, 122)));
    // Preset 3 at 177 lies between these two runs and is not compared, as its name comes from the
    // project.
    EXPECT_TRUE(holds(w, text("Nacht1", 161, 4) + text("Dag1", 169, 4)));
    EXPECT_TRUE(holds(w, text("Weg1", 185, 4) + text("Hand", 193, 4)));
    f->btnZetTh->click();
    EXPECT_EQ(Written(), question(5));
}

TEST_F(TouchThermo, TheMusicPageItsTextsAndItsTestWords)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(main.get());
    f->ShowPage(hqi::TPage::Music);
    EXPECT_EQ(f->edMuz[2]->text(), QStringLiteral("Radio"));
    EXPECT_EQ(f->edMuz[8]->text(), QStringLiteral("Stil"));
    EXPECT_TRUE(f->cbSendTestCommands->isChecked());
    EXPECT_TRUE(Written().empty());
    typeIn(f->edMuz[3], QStringLiteral("Spotify"));
    // A music text takes eight words, sixteen addresses. The first two start at 209 and 225 of
    // bank 1, and from index 2 on they start at 16 * (index - 2) of bank 2: 16 for index 3, 96 for
    // index 8.
    EXPECT_EQ(Written(), text("Spotify", 16, 8, 2));
    EXPECT_EQ(StoredRow(1017), QStringLiteral("DATAW 0 0 0 0 Spotify"));
    typeIn(f->edMuz[0], QStringLiteral("Radio 1"));
    EXPECT_EQ(Written(), text("Radio 1", 209));

    const struct {
        bool testCommands;
        int button; // 0..7 the sources, 8 music off
        int request;
    } cases[] = {{true, 3, 24}, {false, 3, 14}, {true, 8, 20}, {false, 8, 10}};
    // Ticking the test commands raises the request by 10, from 14 to 24 for source 3 and from 10
    // to 20 for music off.
    for (const auto &c : cases) {
        f->cbSendTestCommands->setChecked(c.testCommands);
        f->btnStartMusic[size_t(c.button)]->click();
        EXPECT_EQ(Written(), select(c.request, 1)) << c.request;
    }
    f->btnZetMusic->click();
    EXPECT_EQ(Written(), question(6));
    f->header.imgProgSection->click();
    const std::vector<TWord> w = Written();
    EXPECT_TRUE(holds(w, step(0, 0, 123) + text("Radio 1", 209) + text("", 225, 8) + text("Radio", 0, 8, 2)));
    EXPECT_TRUE(holds(w, text("Stil", 96, 8, 2)));
}
