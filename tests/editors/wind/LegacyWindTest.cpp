// The legacy wind sensor form (firmware 111): its tabs and their lines,
// the spin boxes with their derived texts in the locale's notation, the
// standard values, the parameters, its own AND states, the picker and the
// search hits.
#include "editors/wind/WindHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

using namespace trv::test;

namespace {

// Drives the older wind sensor form through its widgets and compares the bus words, the stored
// columns and the shown texts with fixed expectations. The tests open member W2 at 6.2 with
// openLegacy(), usually drop the words sent so far with a bare Written(), then act and read
// Written() again. Setup puts a Dutch default locale in place before the harness starts, because
// the derived texts are compared down to their decimal commas. The teardown undoes this in reverse
// order.
class LegacyWind : public WindHarness {
protected:
    void SetUp() override
    {
        // A new default reaches only QLocale objects created afterwards, so it must be set before
        // the harness builds its windows.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        WindHarness::SetUp();
    }
    void TearDown() override
    {
        WindHarness::TearDown();
        // This goes back to the system's locale, not to a remembered earlier default, and comes
        // after the harness has been taken down.
        QLocale::setDefault(QLocale::system());
    }
};

} // namespace

TEST_F(LegacyWind, OpensOnItsSettingsWithTheControlAddress)
{
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("ANQ - Windsensor"));
    EXPECT_TRUE(f->lblNotice->text().startsWith(QStringLiteral("Deze module moet vervangen worden.")));
    EXPECT_EQ(f->tbcSettings->currentIndex(), 0);
    EXPECT_TRUE(f->rectLines->isHidden());
    EXPECT_EQ(f->spbPulsAantal->value(), 10);
    // The stored tolerance is shown although its box is disabled further down: without automatic
    // opening a value is kept, not cleared.
    EXPECT_EQ(f->spbOpenTol->value(), 7);
    EXPECT_EQ(f->edCtrlGr->text(), QStringLiteral("2"));
    EXPECT_EQ(f->edCtrlAd->text(), QStringLiteral("19"));
    EXPECT_EQ(f->edCtrlName->text(), QStringLiteral("Relais garage"));
    // Without "Autom openen toelaten" the last two tabs cannot be chosen.
    EXPECT_FALSE(f->tbcSettings->isTabEnabled(2));
    EXPECT_FALSE(f->tbcSettings->isTabEnabled(3));
    EXPECT_FALSE(f->spbOpenTol->isEnabled());
    EXPECT_FALSE(f->rectControl->isEnabled());

    f->tbcSettings->setCurrentIndex(1);
    EXPECT_FALSE(f->rectLines->isHidden());
    EXPECT_EQ(f->edMember[0]->text(), QStringLiteral("Relais keuken"));
    EXPECT_EQ(f->edGr[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(f->edAd[0]->text(), QStringLiteral("17"));
    EXPECT_FALSE(f->edFct[0]->text().isEmpty());
    EXPECT_TRUE(f->cb[0]->isChecked());
    EXPECT_TRUE(f->edMember[1]->text().isEmpty());
}

TEST_F(LegacyWind, StandardValuesAreSentOnLinesTwoAndThreeAndShownInTheLocalesNotation)
{
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    // Drops the words sent while opening, so the comparison after the click sees the click alone.
    Written();
    f->btnStandard->click();
    EXPECT_EQ(Written(), programStep(6, 2, 48, 5, 2) + programStep(6, 2, 48, 3, 2) + programStep(6, 2, 2, 7, 3));
    EXPECT_EQ(Column(QStringLiteral("W2"), QStringLiteral("MODINFO1")).toInt(), 48);
    EXPECT_EQ(Column(QStringLiteral("W2"), QStringLiteral("MODINFO2")).toInt(), 3);
    EXPECT_EQ(Column(QStringLiteral("W2"), QStringLiteral("MODINFO3")).toInt(), 2);
    EXPECT_EQ(f->Label8->text(), QStringLiteral("8,00 omwentelingen/sec."));
    // The closing delay is the period times the closing tolerance: 3 * 2 = 6,00 seconds.
    EXPECT_EQ(f->Label10->text(), QStringLiteral("Automatisch sluiten bij 6,00 sec meer wind dan voorzien."));
    EXPECT_EQ(f->Label11->text(), QStringLiteral("+/- 30,00 Km/uur."));
    EXPECT_EQ(f->lblOpenTol->text(), QStringLiteral("Automatische opening na meer dan 3,50 minuten minder wind dan voorzien."));
}

TEST_F(LegacyWind, DerivedTextsKeepTheirTextForWhatIsNotANumber)
{
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    TANQ::TDerivedTexts t;
    // The locale is passed in, so these texts do not depend on the default set in SetUp().
    TANQ::DeriveTexts(QStringLiteral("48"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"), true, t, nl);
    const TANQ::TDerivedTexts standard = t;
    EXPECT_EQ(t.revolutions, QStringLiteral("8,00 omwentelingen/sec."));
    EXPECT_EQ(t.opening, QStringLiteral("Automatische opening na meer dan 2,00 minuten minder wind dan voorzien."));
    const struct {
        const char *pulses, *period, *closeTol, *openTol;
        bool revolutionsKept, closingKept, openingKept;
    } cases[] = {
        {"abc", "3", "2", "4", true, false, false},
        {"48", "", "2", "4", true, true, true},
        {"48", "0", "2", "4", true, false, false}, // no division by a period of 0
        {"48", "3", "x", "y", false, true, true},
    };
    // A text is left alone when a value it needs is not a number. The revolutions need pulses and
    // period, the closing text needs period and closing tolerance, the opening text period and
    // opening tolerance. An empty period therefore keeps all three, while "abc" for the pulses
    // keeps just the revolutions.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pulses << "/" << c.period << "/" << c.closeTol << "/" << c.openTol);
        TANQ::TDerivedTexts d = standard;
        // "earlier" is a marker that no derivation produces: finding it afterwards proves that the
        // text was not touched.
        d.closing = d.opening = d.revolutions = QStringLiteral("earlier");
        TANQ::DeriveTexts(QLatin1String(c.pulses), QLatin1String(c.period), QLatin1String(c.closeTol), QLatin1String(c.openTol), true, d, nl);
        EXPECT_EQ(d.revolutions == QLatin1String("earlier"), c.revolutionsKept);
        EXPECT_EQ(d.closing == QLatin1String("earlier"), c.closingKept);
        EXPECT_EQ(d.opening == QLatin1String("earlier"), c.openingKept);
    }
    // A period of 0 makes the opening "niet correct"; large values get group separators.
    TANQ::DeriveTexts(QStringLiteral("48"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), true, t, nl);
    EXPECT_EQ(t.opening, QStringLiteral("niet correct"));
    // 254 * 254 = 64516, enough to show the Dutch point between the thousands.
    TANQ::DeriveTexts(QStringLiteral("1"), QStringLiteral("254"), QStringLiteral("254"), QStringLiteral("254"), true, t, nl);
    EXPECT_EQ(t.closing, QStringLiteral("Automatisch sluiten bij 64.516,00 sec meer wind dan voorzien."));
}

TEST_F(LegacyWind, AutomaticOpeningOpensTheLastTwoTabs)
{
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    Written();
    f->cbparameter1->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0x01, 0, 0));
    EXPECT_TRUE(f->tbcSettings->isTabEnabled(2));
    EXPECT_TRUE(f->tbcSettings->isTabEnabled(3));
    EXPECT_TRUE(f->spbOpenTol->isEnabled());
    f->cbparameter2->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0x03, 0, 0));
    EXPECT_TRUE(f->rectControl->isEnabled());
    f->cbparameter8->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0x83, 0, 0));

    // Tab 3 can be chosen here because parameter 1 is on. Its filter narrows the lines to 12 up to
    // 15.
    f->tbcSettings->setCurrentIndex(3);
    EXPECT_FALSE(f->rectConditions->isHidden());
    EXPECT_EQ(DataModuleKVS->SelDataSet->filter(), QStringLiteral("ActionNr >=12 and ActionNr <= 15"));
    // Unticked while tab 3 is shown: the settings are shown, also after a refill.
    f->cbparameter1->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0x82, 0, 0));
    EXPECT_EQ(f->tbcSettings->currentIndex(), 0);
    // A refill must neither return to the tab that is now disabled nor send anything.
    f->Refill();
    EXPECT_EQ(f->tbcSettings->currentIndex(), 0);
    EXPECT_TRUE(f->rectLines->isHidden());
    EXPECT_TRUE(Written().empty());
}

TEST_F(LegacyWind, TheConditionImageShowsTheFormsOwnAnswer)
{
    // The module gives no answer of its own, so the words injected below are what the form
    // decodes.
    AddModule(6, 2).silent = true;
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    auto *frame = Editor<TframeANQ>(QStringLiteral("TframeANQ"));
    ASSERT_NE(frame, nullptr);
    const struct {
        int bits;
        QStringList states;
        const char *out;
    } cases[] = {
        {0x0F, {"1", "1", "1", "1"}, "1"},
        {0x07, {"1", "1", "1", "0"}, "0"},
        {0x1F, {"1", "1", "1", "1"}, "0"}, // the output needs the value 15 itself
    };
    // The lowest four bits fill the labels from left to right, so 0x07 reads 1 1 1 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        f->imgCondition->click();
        EXPECT_EQ(Written(), dataSelect(2, 6, 2));
        bus.inject(std::uint8_t(c.bits), 0xBF);
        // The word must have been decoded before the labels are read, or the previous case's
        // states would be compared.
        ASSERT_TRUE(WaitDecoded(std::uint8_t(c.bits), 0xBF));
        QStringList shown;
        for (QLabel *l : f->lblAnd)
            shown << l->text();
        EXPECT_EQ(shown, c.states);
        EXPECT_EQ(f->lblAndOut->text(), QLatin1String(c.out));
        // The wind sensor frame is not touched.
        EXPECT_EQ(frame->lamps->Tag(1), 0);
        EXPECT_FALSE(frame->lamps->OutputOn());
    }
    f->btnNextMeasure->click();
    EXPECT_EQ(Written(), dataSelect(4, 6, 2));
}

TEST_F(LegacyWind, ALineIsSelectedSwitchedFilledAndCleared)
{
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    f->tbcSettings->setCurrentIndex(1);
    Written();
    // Cleared first, so that finding R1 afterwards proves that the click on the line set it.
    frameSearchReturn.FindMemberID.clear();
    QTest::mouseClick(f->rbS[0], Qt::LeftButton);
    EXPECT_TRUE(f->rbS[0]->isChecked());
    EXPECT_EQ(f->RetLine, 1);
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("R1"));

    f->cb[0]->click();
    // Switching a line off sends zeros to the module, while the database keeps the target R1 and
    // function 16 for switching it on again.
    EXPECT_EQ(Written(), programStep(6, 2, 0, 0, 4));
    EXPECT_EQ(Stored(QStringLiteral("W2"), 4), QStringLiteral("R1 16 0"));

    // Line 2 to the picker; closed without a choice it is as it was.
    Open(QStringLiteral("ANQ"));
    // Opening starts on the settings tab, so the lines tab has to be chosen again before a line is
    // selected.
    f->tbcSettings->setCurrentIndex(1);
    QTest::mouseClick(f->rbS[1], Qt::LeftButton);
    Written();
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    pick.Close();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Stored(QStringLiteral("W2"), 5), QStringLiteral(" 0 0"));
    // With a choice the tab is programmed: parameters, lines 2 and 3, lines 4 to 7.
    QTest::mouseClick(f->rbS[1], Qt::LeftButton);
    f->btnInsert->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Stored(QStringLiteral("W2"), 5), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(Written(), programStep(6, 2, 0, 0, 0) + programStep(6, 2, 10, 5, 2) + programStep(6, 2, 4, 7, 3)
                             + programStep(6, 2, 0, 0, 4) + programStep(6, 2, 18, 0x32, 5) + programStep(6, 2, 0, 0, 6)
                             + programStep(6, 2, 0, 0, 7));
    EXPECT_EQ(f->tbcSettings->currentIndex(), 1);
    EXPECT_EQ(f->edMember[1]->text(), QStringLiteral("Relais living"));

    QTest::mouseClick(f->rbS[1], Qt::LeftButton);
    f->btnDelete->click();
    EXPECT_EQ(Written(), programStep(6, 2, 0, 0, 5));
    EXPECT_TRUE(f->edMember[1]->text().isEmpty());
}

TEST_F(LegacyWind, ASearchHitOpensTheTabOfItsLine)
{
    const struct {
        int line, tab;
        bool automatic;
    } cases[] = {{16, 0, false}, {5, 1, false}, {9, 2, true}, {14, 3, true}, {9, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("W2")});
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // Automatic opening is stored before the form opens, since the form picks its tab while
        // opening. Edit() works on the current record, so locate() has to come first.
        m->edit();
        m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(c.automatic ? -1 : 0);
        m->post();
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.line;
        TANQ *f = openLegacy(QStringLiteral("W2"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tbcSettings->currentIndex(), c.tab);
    }
}

TEST_F(LegacyWind, WithoutRowsTheInsertIsRefused)
{
    // The form still opens without its rows; the refusal comes at the insert, before the picker is
    // shown.
    Db().exec(QStringLiteral("DELETE FROM ANQ WHERE MEMBERID = 'W2'"));
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    f->btnInsert->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
}
