// The legacy five-channel analogue dimmer editor on a project database with
// its bus on the fake bus: the fill, the test words to the member's group,
// the captions from the members at the channel and scene addresses, the
// scene actions through the program's picker, the short-press time and
// the programming.
#include "editors/relay/RelayHarness.h"

#include "data/DataMod.h"
#include "editors/dmx/uOldDim.h"
#include "platform/dataset/DataSet.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace trv::test;

namespace {

class OldDimEditor : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"A1", 6, 1, 219, "ana_163", "Dimmer oud", "MODINFO1 = 30, PARAM2 = -1"});
        m.push_back({"A2", 6, 2, 219, "ana_163", "Dimmer kort"});
        m.push_back({"A3", 6, 3, 219, "ana_163", "Dimmer zonder rijen"});
        m.push_back({"C15", 6, 15, 1, "SWC_4", "Spots tuin"});
        m.push_back({"S11", 6, 11, 1, "SWC_4", "Sfeer diner"});
        m.push_back({"O15", 7, 15, 1, "SWC_4", "Andere groep"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (int n = 3; n <= 10; ++n)
            l.push_back({"OLDDIM", "A1", n, "", 0, 0});
        for (int n = 3; n <= 7; ++n)
            l.push_back({"OLDDIM", "A2", n, "", 0, 0});
        setLineRow(l, {"OLDDIM", "A1", 3, "R1", 48, -1});
        setLineRow(l, {"OLDDIM", "A2", 3, "R3", 32, -1});
        return l;
    }
    TOldDim *open(const QString &member)
    {
        return OpenEditor<TOldDim>(member, QStringLiteral("ana_"), QStringLiteral("TOldDim"));
    }
    QString StoredScene(const QString &member, int nr)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM OLDDIM WHERE MEMBERID = ? AND ACTIONNR = ?"), {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
    // Every scene row of A1 programmed, row 3 on R1 (2.17, Set) and the
    // given others.
    static std::vector<TWord> sceneRows(int address, const std::map<int, std::pair<int, int>> &on, int first, int last)
    {
        std::vector<TWord> out;
        for (int nr = first; nr <= last; ++nr) {
            const auto it = on.find(nr);
            const auto w = it != on.end() ? it->second : std::make_pair(0, 0);
            out = out + programStep(6, address, w.first, w.second, nr);
        }
        return out;
    }
};

} // namespace

TEST_F(OldDimEditor, FillsScenesParametersAndCaptions)
{
    TOldDim *f = open(QStringLiteral("A1"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='GLW1K*'or Version='DMX*'or Version='ana_*'"));
    EXPECT_EQ(f->Scenes[0].edName->text(), QStringLiteral("Relais keuken"));
    EXPECT_EQ(f->Scenes[0].edGroup->text(), QStringLiteral("2"));
    EXPECT_EQ(f->Scenes[0].edAddress->text(), QStringLiteral("17"));
    EXPECT_TRUE(f->Scenes[0].cbOnOff->isChecked());
    EXPECT_TRUE(f->Scenes[7].edName->isEnabled());
    EXPECT_TRUE(f->Scenes[1].edGroup->text().isEmpty());
    EXPECT_TRUE(f->cbparameter[1]->isChecked());
    EXPECT_EQ(f->cbparameter[9]->text(), QStringLiteral("Memo aan"));
    EXPECT_EQ(f->edShortPress->text(), QStringLiteral("30"));
    // Captions from the members of the group at 13 + n and 3 + n.
    EXPECT_EQ(f->btnChannel[1]->text(), QStringLiteral("Spots tuin"));
    EXPECT_EQ(f->btnChannel[0]->text(), QStringLiteral("Kanaal 1"));
    EXPECT_EQ(f->btnScene[7]->text(), QStringLiteral("Sfeer diner"));
    EXPECT_EQ(f->btnScene[0]->text(), QStringLiteral("Sfeer 1"));
    // The shared members cursor stays on the member shown.
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("A1"));
    EXPECT_TRUE(Written().empty());

    // Fewer than eight rows: the rest empty and disabled; a stored short
    // press that is empty shows 20.
    open(QStringLiteral("A2"));
    EXPECT_EQ(f->Scenes[0].edName->text(), QStringLiteral("Relais garage"));
    for (int n = 6; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(f->Scenes[size_t(n - 1)].edName->isEnabled());
        EXPECT_FALSE(f->Scenes[size_t(n - 1)].rbAction->isEnabled());
        EXPECT_TRUE(f->Scenes[size_t(n - 1)].edName->text().isEmpty());
    }
    EXPECT_TRUE(f->Scenes[4].edName->isEnabled());
    EXPECT_EQ(f->edShortPress->text(), QStringLiteral("20"));
    EXPECT_EQ(f->btnChannel[1]->text(), QStringLiteral("Spots tuin"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(OldDimEditor, TestWordsGoToTheMembersGroup)
{
    TOldDim *f = open(QStringLiteral("A1"));
    ASSERT_NE(f, nullptr);
    QTest::mousePress(f->btnChannel[2], Qt::LeftButton);
    EXPECT_EQ(Written(), (std::vector<TWord>{{16, 0x86}}));
    QTest::mouseRelease(f->btnChannel[2], Qt::LeftButton);
    EXPECT_EQ(Written(), (std::vector<TWord>{{22, 0x86}}));

    const struct {
        QPushButton *button;
        int code;
    } cases[] = {{f->btnScene[7], 11}, {f->btnScene[0], 4}, {f->btnGroupOn, 26}, {f->btnGroupOff, 3}, {f->btnRecord, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(c.code), 0x86}}));
        EXPECT_EQ(f->SfeerVal, c.code);
    }
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Klik nu op de sfeer die je wil opnemen."));
}

TEST_F(OldDimEditor, APickedTargetProgramsParametersLineTwoAndEveryRow)
{
    TOldDim *f = open(QStringLiteral("A1"));
    ASSERT_NE(f, nullptr);
    QTest::mousePress(f->Scenes[1].rbAction, Qt::LeftButton);
    EXPECT_TRUE(f->Scenes[1].rbAction->isChecked());
    EXPECT_EQ(f->RetLine, 2);
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    // Nothing stored before a choice: the preset (on, Dimmer) goes with it.
    EXPECT_EQ(StoredScene(QStringLiteral("A1"), 4), QStringLiteral(" 0 0"));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredScene(QStringLiteral("A1"), 4), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(Written(), programStep(6, 1, 2, 0, 0) + programStep(6, 1, 30, 0, 2)
                             + sceneRows(1, {{3, {17, 2 + 48}}, {4, {18, 2 + 48}}}, 3, 10));
    // Refilled: the scene shows its target at once.
    EXPECT_EQ(f->Scenes[1].edName->text(), QStringLiteral("Relais living"));
    EXPECT_EQ(f->RetLine, 2);

    // Closed without a choice: the row as it was, nothing sent.
    QTest::mousePress(f->Scenes[2].edName, Qt::LeftButton);
    f->btnInsert->click();
    pick.Close();
    EXPECT_EQ(StoredScene(QStringLiteral("A1"), 5), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(OldDimEditor, OnOffAndClearingProgramTheOneRow)
{
    TOldDim *f = open(QStringLiteral("A1"));
    ASSERT_NE(f, nullptr);
    QTest::mousePress(f->Scenes[3].rbAction, Qt::LeftButton); // another scene is current
    f->Scenes[0].cbOnOff->setChecked(false);
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 3));
    EXPECT_TRUE(f->Scenes[0].rbAction->isChecked());
    EXPECT_EQ(StoredScene(QStringLiteral("A1"), 3), QStringLiteral("R1 48 0"));
    f->Scenes[0].cbOnOff->setChecked(true);
    EXPECT_EQ(Written(), programStep(6, 1, 17, 2 + 48, 3));

    f->btnDelete->click();
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 3));
    EXPECT_EQ(StoredScene(QStringLiteral("A1"), 3), QStringLiteral(" 0 0"));
    EXPECT_TRUE(f->Scenes[0].edName->text().isEmpty());
}

TEST_F(OldDimEditor, TheShortPressTimeIsAWholeNumberAndEmptyProgramsTwenty)
{
    TOldDim *f = open(QStringLiteral("A2"));
    ASSERT_NE(f, nullptr);
    // The empty field programs 20; only the rows that exist are programmed.
    f->edShortPress->clear();
    EXPECT_TRUE(Column(QStringLiteral("A2"), QStringLiteral("MODINFO1")).isNull());
    f->btnProgram->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0, 0, 0) + programStep(6, 2, 20, 0, 2) + sceneRows(2, {{3, {19, 2 + 32}}}, 3, 7));
    EXPECT_TRUE(Column(QStringLiteral("A2"), QStringLiteral("MODINFO1")).isNull());

    // Whole numbers 1..255 are stored; others are not.
    const struct {
        const char *text;
        int stored;
    } cases[] = {{"45", 45}, {"0", 45}, {"255", 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        f->edShortPress->setText(QLatin1String(c.text));
        EXPECT_EQ(Column(QStringLiteral("A2"), QStringLiteral("MODINFO1")).toInt(), c.stored);
    }
    EXPECT_TRUE(Written().empty()); // the field itself sends nothing
    EXPECT_EQ(TOldDim::ShortPressTime(QStringLiteral("0")), 20);
    EXPECT_EQ(TOldDim::ShortPressTime(QStringLiteral("abc")), 20);
    EXPECT_EQ(TOldDim::ShortPressTime(QStringLiteral("7")), 7);

    // The standard settings: three data-select requests, then 20.
    f->btnDefaults->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{4, 0xE0}, {2, 0xD6}, {7, 0xE0}, {2, 0xD6}, {9, 0xE0}, {2, 0xD6}}));
    EXPECT_EQ(f->edShortPress->text(), QStringLiteral("20"));
    EXPECT_EQ(Column(QStringLiteral("A2"), QStringLiteral("MODINFO1")).toInt(), 20);
}

TEST_F(OldDimEditor, InsertingWithoutRowsGetsTheGuardMessage)
{
    TOldDim *f = open(QStringLiteral("A3"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Scenes[0].rbAction->isEnabled());
    f->btnInsert->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")});
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());
}

// A picture for a person to look at (run by hand under Xvfb with
// TRAMVELO_SCREENSHOTS naming a folder).
TEST_F(OldDimEditor, DISABLED_SavePicture)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    ASSERT_NE(open(QStringLiteral("A1")), nullptr);
    SaveScreenshot(main.get(), dir, "olddim");
}
