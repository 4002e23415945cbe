// The heating and cooling sensor's live report, injected at the fake bus
// as the module sends it (Value, three Settings words, System), while the
// editor is shown: what the screen shows of the member's own report, the
// difference taken over into the member, the refresh, and flipping a
// condition word for word.
#include "ClimateHarness.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/frHCQ.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace trv::test;

namespace {

class HCQLive : public ClimateHarness {
protected:
    TframeHCQ *open(const QString &member = QStringLiteral("H56"))
    {
        return OpenEditor<TframeHCQ>(member, QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"));
    }
    struct TReport {
        int valueGroup = 0, temperature = 43;
        int settings[3] = {42, 0xC4, 0};  // heating setpoint, flags + difference, states
        int presets[3] = {2, 2, 2};       // the groups of the Settings words
        int group = 3, address = 11;      // the sender (H56)
    };
    void report(const TReport &r)
    {
        bus.inject(std::uint8_t(r.temperature), std::uint8_t(0x70 + r.valueGroup));
        for (int i = 0; i < 3; ++i)
            bus.inject(std::uint8_t(r.settings[i]), std::uint8_t(0xC0 + r.presets[i]));
        bus.inject(std::uint8_t(r.address), std::uint8_t(0xB0 + r.group));
        ASSERT_TRUE(WaitDecoded(std::uint8_t(r.address), std::uint8_t(0xB0 + r.group)));
    }
    static bool shows(const QLabel *l, bool on) { return l->pixmap().toImage() == TframeHCQ::StatePicture(on).toImage(); }
    static QStringList texts(TframeHCQ *f)
    {
        return {f->lblMesTemp->text(), f->lblHeatTemp->text(), f->lblCoolTemp->text(), f->lblShowComf->text()};
    }
};

} // namespace

TEST_F(HCQLive, TheMembersOwnReportShowsTemperaturePresetAndSetpoints)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(texts(f), (QStringList{"--", "--", "--", "--"}));
    report({});
    EXPECT_EQ(texts(f), (QStringList{"21.5°C", "21°C", "23°C", "Dag"}));
    EXPECT_EQ(f->CurrentPreset, 2);

    // Below zero, and under the Dutch locale.
    TReport cold;
    cold.valueGroup = 12;
    report(cold);
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("-21.5°C"));
    QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
    report({});
    EXPECT_EQ(texts(f), (QStringList{"21,5°C", "21°C", "23°C", "Dag"}));
    QLocale::setDefault(QLocale::c());

    // Manual, and a preset above 8 keeps the label.
    TReport manual;
    for (int &p : manual.presets)
        p = 0;
    report(manual);
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("Manueel"));
    TReport odd;
    for (int &p : odd.presets)
        p = 9;
    report(odd);
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("Manueel"));
    EXPECT_EQ(f->CurrentPreset, 9);
    // Nothing of it goes to the module.
    EXPECT_TRUE(Written().empty());
}

TEST_F(HCQLive, ReportsThatAreNotTheMembersOwnChangeNothing)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    TReport mixed; // Settings words of different presets
    mixed.presets[2] = 3;
    TReport other; // another sender
    other.address = 12;
    TReport otherGroup;
    otherGroup.group = 2;
    for (const TReport &r : {mixed, other, otherGroup}) {
        report(r);
        EXPECT_EQ(texts(f), (QStringList{"--", "--", "--", "--"}));
        EXPECT_EQ(f->CurrentPreset, 0);
    }
    // Another editor shown: its reports are not this editor's.
    DataModuleKVS->RetForm = QStringLiteral("QTH");
    report({});
    DataModuleKVS->RetForm = QStringLiteral("HCQ");
    EXPECT_EQ(texts(f), (QStringList{"--", "--", "--", "--"}));
    // A fourth Settings word does not shift the three that count.
    bus.inject(43, 0x70);
    for (int lsb : {42, 0xC4, 0, 0x3F})
        bus.inject(std::uint8_t(lsb), 0xC2);
    bus.inject(11, 0xB3);
    ASSERT_TRUE(WaitDecoded(11, 0xB3));
    EXPECT_EQ(texts(f), (QStringList{"21.5°C", "21°C", "23°C", "Dag"}));
    EXPECT_TRUE(shows(f->imgHeatOut, false));
}

TEST_F(HCQLive, TheReportedDifferenceIsTakenOverAndNotSent)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO14")).toInt(), 4);
    // The reports come before the settings tab, which shows the difference, is made.
    ASSERT_EQ(f->tbDelta, nullptr);
    struct Case {
        int flags;
        const char *heating, *cooling;
        int difference;
    };
    // The cooling setpoint uses the difference stored before the report:
    // the last case's 8, not its own 4.
    const Case cases[] = {{198, "21°C", "23°C", 6}, {8, "----", "----", 8}, {0x80 + 8, "21°C", "----", 8}, {0x40 + 4, "----", "25°C", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        TReport r;
        r.settings[1] = c.flags;
        report(r);
        EXPECT_EQ(f->lblHeatTemp->text(), QString::fromUtf8(c.heating));
        EXPECT_EQ(f->lblCoolTemp->text(), QString::fromUtf8(c.cooling));
        EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("MODINFO14")).toInt(), c.difference);
    }
    f->tcMain->setCurrentWidget(f->tiSettings);
    EXPECT_EQ(f->tbDelta->value(), 4);
    EXPECT_TRUE(Written().empty());
}

TEST_F(HCQLive, ConditionsOutputsAndTheRefresh)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        int states;
        bool conditions[4], andOut, heat, cool;
    };
    const Case cases[] = {
        {15, {true, true, true, true}, true, false, false},
        {16, {false, false, false, false}, false, true, false},
        {0x20 + 5, {true, false, true, false}, false, false, true},
        {0x30 + 7, {true, true, true, false}, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.states);
        TReport r;
        r.settings[2] = c.states;
        report(r);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(f->imgOO[size_t(k)]->property("Tag").toInt(), c.conditions[k] ? 1 : 0) << k;
            EXPECT_EQ(f->imgOO[size_t(k)]->icon().pixmap(20).toImage(), TframeHCQ::StatePicture(c.conditions[k]).toImage()) << k;
        }
        EXPECT_TRUE(shows(f->imgAndOut, c.andOut));
        EXPECT_TRUE(shows(f->imgHeatOut, c.heat));
        EXPECT_TRUE(shows(f->imgCoolOut, c.cool));
    }
    // On the Presets tab, beside the conditions.
    EXPECT_TRUE(f->imgAndOut->isVisibleTo(f->rectConditions));

    // Refresh: "--" everywhere until the next report, and the Status word.
    f->imgbtnRefresh->click();
    EXPECT_EQ(texts(f), (QStringList{"--", "--", "--", "--"}));
    EXPECT_TRUE(shows(f->imgHeatOut, false));
    EXPECT_TRUE(shows(f->imgCoolOut, false));
    EXPECT_EQ(Written(), std::vector<TWord>{statusWord(3, 11)});
}

TEST_F(HCQLive, InvertingAConditionSwitchesItsTargetTheOtherWay)
{
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1 WHERE MEMBERID = 'H56'"));
    DataModuleKVS->cdsMembers->refresh();
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR = 72"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR = 73"));
    TOpenDataSets::Open(QStringLiteral("HCQ"));
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->imgOO[0]->isVisibleTo(f));
    // R1 at 1.5 with Set, R2 at 1.6 with Reset.
    const TWord reset1{5, 0x11}, set1{5, 0x31}, reset2{6, 0x11}, set2{6, 0x31};
    struct Case {
        int condition;
        int states; // the report before the click
        TWord word;
        const char *target;
    };
    const Case cases[] = {
        {1, 1, reset1, "R1"}, // holds, Set: Reset
        {1, 0, set1, "R1"},   // does not hold, Set: Set
        {2, 0, reset2, "R2"}, // does not hold, Reset: Reset
        {2, 2, set2, "R2"},   // holds, Reset: Set
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition * 10 + c.states);
        TReport r;
        r.settings[2] = c.states;
        report(r);
        DataModuleKVS->RetForm = QStringLiteral("HCQ");
        f->imgOO[size_t(c.condition - 1)]->click();
        // The flip, then the question for the new state.
        EXPECT_EQ(Written(), (std::vector<TWord>{c.word, statusWord(3, 11)}));
        EXPECT_EQ(frameSearchReturn.FindMemberID, QString::fromLatin1(c.target));
        EXPECT_EQ(f->RetLine, c.condition);
        EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("--"));
    }
    // An empty condition line sends nothing.
    f->imgOO[2]->click();
    EXPECT_TRUE(Written().empty());
}
