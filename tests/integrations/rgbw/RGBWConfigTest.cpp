// The configuration sub-frame of the RGBW editor word for word at the fake
// bus: the start-up settings, the parameter bits, and the relay and night
// lines with the picker, their on/off box and their removal.
#include "integrations/rgbw/RGBWHarness.h"
#include "integrations/rgbw/RGBWConfig.h"

#include "support/PickerDriver.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace trv::test;

namespace {

// Opens the configuration sub-frame of a member and reads its action rows straight from the
// database, so a test can compare what the frame shows, what is stored and what went out on the
// bus.
class RGBWConfig : public RGBWHarness {
protected:
    // Line 10 drives the relay T (3.20) with Set; line 16 triggers on T's Set too.
    void SetUp() override
    {
        RGBWHarness::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so this one has
        // to stop by itself before it touches the database.
        if (HasFatalFailure())
            return;
        ChangeLines(QStringLiteral("UPDATE RGBW SET ACTIONID = 'T', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R' AND ACTIONNR IN (10, 16)"));
    }
    // Changes action rows behind the shared dataset, which then reads them again.
    void ChangeLines(const QString &sql)
    {
        Db().exec(sql);
        // The SQL goes past the dataset, which would go on serving its old rows without this
        // reopening.
        TOpenDataSets::RGBWOpen();
    }
    TframeRGBW_Config *Open(const QString &member = QStringLiteral("R"))
    {
        TframeRGBW *f = OpenRGBW(member);
        editor = f;
        // Null when the editor did not open or when another kind of frame stands in the
        // configuration place; the tests assert on it before use.
        return f ? dynamic_cast<TframeRGBW_Config *>(f->frRGBW_Config) : nullptr;
    }
    QVariant Line(int line, const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the line
        // number is bound.
        return Db().scalar(QStringLiteral("SELECT %1 FROM RGBW WHERE MEMBERID = 'R' AND ACTIONNR = ?").arg(QLatin1String(column)), {line});
    }
    // Set by Open() for the tests that need the window around the sub-frame; null until then.
    TframeRGBW *editor = nullptr;
};

} // namespace

TEST_F(RGBWConfig, ANewMemberShowsItsStartSettingsAndMaxColourStoresTheNumberShown)
{
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(editor->tcMain->currentWidget(), editor->tiParams);
    EXPECT_EQ(c->cbStartColor->currentText(), QStringLiteral("0"));
    EXPECT_EQ(c->tbStartIntensity.bar->value(), 0);
    EXPECT_EQ(c->cbMaxColor->currentText(), QStringLiteral("35"));
    EXPECT_EQ(c->tbNightFunctVal.bar->value(), 20);
    EXPECT_EQ(c->tbNightFunctVal.value->text(), QStringLiteral("20%"));
    ASSERT_NE(c->ColorPicker, nullptr);

    c->cbMaxColor->setCurrentIndex(c->cbMaxColor->findText(QStringLiteral("12")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MAXCOLOR FROM RGBWCONFIG WHERE MEMBERID = 'R'")).toInt(), 12);
    // One changed setting sends both steps again: start colour and start intensity at 240, then
    // night value 20 and maximum colour 12 at 242.
    EXPECT_EQ(Written(), R(0, 0, 240) + R(20, 12, 242));

    // The start colour's example follows the colour stored.
    Change(QStringLiteral("UPDATE RGBWC SET RED = 9, GREEN = 8, BLUE = 7, WHITE = 0 WHERE MEMBERID = 'R' AND COLORNR = 5"));
    c->cbStartColor->setCurrentIndex(5);
    EXPECT_EQ(Written(), R(5, 0, 240) + R(20, 12, 242));
    // The example takes the stored red, green and blue of colour 5, which the update above set
    // before the colour was chosen.
    EXPECT_EQ(c->rectStartColorExample->Fill(), QColor(9, 8, 7));
    // One click raises the intensity from 0 to 1, the second value of the step at 240.
    c->tbStartIntensity.plus->click();
    EXPECT_EQ(Written(), R(5, 1, 240) + R(20, 12, 242));
}

TEST_F(RGBWConfig, TheParameterBoxesShowAndSendTheirBits)
{
    SelectMember(QStringLiteral("R"));
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // The edit lands on the current row of the members dataset, so R is selected first; the frame
    // opens afterwards and has to pick up the stored -1.
    trv::writeRow(*m, trv::RowWrite::Edit, [&] { m->fieldByName(QStringLiteral("PARAM10")).setAsInteger(-1); });
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->cbParam7->isChecked());
    EXPECT_FALSE(c->cbParam5->isChecked());
    EXPECT_TRUE(c->cbParam10->isChecked());
    EXPECT_TRUE(Written().empty()) << "filling sends nothing";

    struct TCase {
        QCheckBox *box;
        const char *column;
        int low, high; // the parameter bytes after the click
    };
    const TCase cases[] = {
        {c->cbParam7, "PARAM7", 0x40, 0x02},
        {c->cbParam5, "PARAM5", 0x50, 0x02},
        {c->cbParam10, "PARAM10", 0x50, 0x00},
    };
    // The clicks add up, so the order of the cases matters: PARAM7 gives 0x40, PARAM5 makes it
    // 0x50, and clearing PARAM10 takes the high byte from 0x02 to 0x00.
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.column);
        // Read before the click, since the expected column value is the opposite state: 0 after a
        // box that was on, -1 after one that was off.
        const bool was = k.box->isChecked();
        k.box->click();
        EXPECT_EQ(Column(QStringLiteral("R"), QLatin1String(k.column)).toInt(), was ? 0 : -1);
        EXPECT_EQ(Written(), programStep(2, 17, k.low, k.high, 0));
    }
}

TEST_F(RGBWConfig, TheRelayBoxSwitchesTheLineAndKeepsItsTarget)
{
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Relais.check->isChecked());
    EXPECT_FALSE(c->Relais.detail->text().isEmpty());
    EXPECT_EQ(c->Relais.loDetails->maximumHeight(), TframeRGBW_Config::kDetailsHeight);
    // The night row's text holds an arrow, the relay row's does not, though both lines have the
    // same target and function.
    EXPECT_TRUE(c->NF.detail->text().contains(QStringLiteral(" -> "))) << c->NF.detail->text().toStdString();
    EXPECT_FALSE(c->Relais.detail->text().contains(QStringLiteral(" -> ")));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsRGBW);

    c->Relais.check->click();
    EXPECT_EQ(Line(10, "ON_OFF").toInt(), 0);
    EXPECT_EQ(Line(10, "ACTIONID").toString(), QStringLiteral("T"));
    // Off goes out as zeros while the row keeps its target; that is what lets the next click send
    // it again without the picker.
    EXPECT_EQ(Written(), R(0, 0, 10, 0));
    c->Relais.check->click();
    EXPECT_EQ(Line(10, "ON_OFF").toInt(), -1);
    // T is 3.20 and its function is 48, so the step carries 20 and 48 + 3 = 51.
    EXPECT_EQ(Written(), R(20, 51, 10, 0));
}

TEST_F(RGBWConfig, APickClosedWithoutAChoiceChangesAndSendsNothing)
{
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    // With the line off beforehand, a picker that switched it on without a choice would show up as
    // ON_OFF -1 and a ticked box.
    c->Relais.check->click(); // off: (0, 0)
    Quiet();
    PickerDriver pick;
    // Inserting and editing open the same picker, and closing it has to leave the line alone in
    // both cases.
    for (QPushButton *opener : {c->Relais.insert, c->Relais.edit}) {
        SCOPED_TRACE(opener->objectName().toStdString());
        opener->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
        EXPECT_TRUE(TframeInsertMember::Instance()->SelectSet);
        pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(Line(10, "ON_OFF").toInt(), 0);
        EXPECT_FALSE(c->Relais.check->isChecked());
    }
}

TEST_F(RGBWConfig, AChosenTargetSwitchesTheLineOnAndIsShown)
{
    ChangeLines(QStringLiteral("UPDATE RGBW SET ACTIONID = NULL, \"FUNCTION\" = NULL, ON_OFF = 0 WHERE MEMBERID = 'R' AND ACTIONNR = 16"));
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->NF.loDetails->maximumHeight(), 0);
    PickerDriver pick;
    c->NF.insert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(TframeInsertMember::Instance()->SelectSetReset);
    ASSERT_TRUE(pick.Choose(QStringLiteral("T")));
    // Choosing T is not enough: the button supplies the function as well, which the 51 (48 + 3) in
    // the last step shows.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Line(16, "ACTIONID").toString(), QStringLiteral("T"));
    EXPECT_EQ(Line(16, "ON_OFF").toInt(), -1);
    // The picker's post programs the line while it is still off, the
    // switch-on programs the target.
    const std::vector<TWord> words = Written();
    ASSERT_FALSE(words.empty());
    // One programming step is three words, so this is the last step sent; what the picker's post
    // sent before it is left out of the comparison.
    const std::vector<TWord> last(words.end() - 3, words.end());
    EXPECT_EQ(last, R(20, 51, 16, 0));
    EXPECT_TRUE(c->NF.check->isChecked());
    EXPECT_EQ(c->NF.loDetails->maximumHeight(), TframeRGBW_Config::kDetailsHeight);
}

TEST_F(RGBWConfig, RemovingTheNightMemberCollapsesItsRowAndEmptiesTheLine)
{
    TframeRGBW_Config *c = Open();
    ASSERT_NE(c, nullptr);
    // The row has to be open at the start, or the collapse below would prove nothing.
    ASSERT_EQ(c->NF.loDetails->maximumHeight(), TframeRGBW_Config::kDetailsHeight);
    c->NF.remove->click();
    // The emptied line is programmed with zeros, so the module drops the target along with the
    // project.
    EXPECT_EQ(Written(), R(0, 0, 16, 0));
    EXPECT_TRUE(Line(16, "ACTIONID").toString().isEmpty());
    EXPECT_EQ(c->NF.loDetails->maximumHeight(), 0);
    EXPECT_TRUE(c->NF.detail->text().isEmpty());
    // The relay line is untouched.
    EXPECT_EQ(Line(10, "ACTIONID").toString(), QStringLiteral("T"));
    EXPECT_EQ(c->Relais.loDetails->maximumHeight(), TframeRGBW_Config::kDetailsHeight);
}

TEST_F(RGBWConfig, AMemberWithoutActionRowsIsToldAndNothingChanges)
{
    TframeRGBW_Config *c = Open(QStringLiteral("E"));
    ASSERT_NE(c, nullptr);
    PickerDriver pick;
    // The base class is spelled out so that the push buttons and the on/off box fit in one list.
    for (QAbstractButton *control : std::initializer_list<QAbstractButton *>{c->Relais.insert, c->NF.remove, c->NF.check}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Emptied for each control, because the check below expects exactly one message per click.
        prompts->shown.clear();
        control->click();
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")});
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_TRUE(Written().empty());
    }
}
