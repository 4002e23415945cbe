// Pictures of the temperature sensors' editors for a person to look at
// (run by hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "ClimateHarness.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/ClimateSteps.h"
#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "platform/dataset/DataSet.h"
#include "support/Screenshots.h"

#include <QTabWidget>

using namespace trv::test;

namespace {

// Gives the two sensors, T1 with its QTH editor and H56 with its HCQ editor, relay actions to
// show, then steps through both editors and saves a picture of each state. Words are injected on
// the fake bus and waited for before the pictures that follow them. The second half writes a
// fuller H56 setup straight into the database, so the datasets are refreshed and the editor opened
// again before its pictures. GoogleTest passes over the test unless disabled tests are asked for,
// and its assertions guard only that editors open and words arrive, not what the pictures show.
class ClimateScreens : public ClimateHarness {
protected:
    std::vector<TLineRow> Lines() const override
    {
        auto l = ClimateHarness::Lines();
        setLineRow(l, {"QTH", "T1", 8, "R1", 48, -1});
        setLineRow(l, {"QTH", "T1", 12, "R1", 16, -1});
        setLineRow(l, {"HCQ", "H56", 32, "R1", 48, -1});
        setLineRow(l, {"HCQ", "H56", 33, "R2", 32, 0});
        return l;
    }
};

} // namespace

TEST_F(ClimateScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto *q = OpenEditor<TframeQTH>(QStringLiteral("T1"), QStringLiteral("QTH"), QStringLiteral("TframeQTH"));
    ASSERT_NE(q, nullptr);
    bus.inject(45, 0x70);
    bus.inject(42, 0xC2);
    bus.inject(20, 0xB2);
    // Only the last injected word is waited for, counting on the words being decoded in the order
    // they went in.
    ASSERT_TRUE(WaitDecoded(20, 0xB2));
    SaveScreenshot(main.get(), dir, "qth-presets");
    q->tcMain->setCurrentWidget(q->tiSettings);
    SaveScreenshot(main.get(), dir, "qth-settings");
    q->cbParameter1->setChecked(true);
    q->cbParameter2->setChecked(true);
    q->tcMain->setCurrentWidget(q->tiExtras);
    SaveScreenshot(main.get(), dir, "qth-extras");
    q->tcMain->setCurrentWidget(q->tiPresets);
    // The rename buttons sit on the presets tab, so that tab is selected first; index 1 is the
    // second button of the array.
    q->imgRename[1]->click();
    SaveScreenshot(main.get(), dir, "qth-name-overlay");
    q->rectChangePresetName->imgCancelFlank->click();

    auto *h = OpenEditor<TframeHCQ>(QStringLiteral("H56"), QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"));
    ASSERT_NE(h, nullptr);
    h->tcMain->setCurrentWidget(h->tiSettings);
    SaveScreenshot(main.get(), dir, "hcq-settings");
    h->tcMain->setCurrentWidget(h->tiActions);
    h->tcHeating->setCurrentIndex(2);
    SaveScreenshot(main.get(), dir, "hcq-heating");
    h->tcActions->setCurrentWidget(h->tiSystem);
    SaveScreenshot(main.get(), dir, "hcq-system");
    h->tcMain->setCurrentWidget(h->tiPresets);
    SaveScreenshot(main.get(), dir, "hcq-presets");

    // Presets 1..4 and 8 as the hibernate preset with two conditions, in
    // master mode over V1, with a report of the module.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1, PARAM3 = -1, SCREENID = 'V1', MODINFO14 = 6 WHERE MEMBERID = 'H56'"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'DATAW', ON_OFF = -1, DATAAD = 143 WHERE MEMBERID = 'H56' AND ACTIONNR = 4"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'DATAW', ON_OFF = -1, DATAAD = 36, DATAGR = 42 WHERE MEMBERID = 'H56' AND ACTIONNR IN (12, 14, 22)"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'DATAW', ON_OFF = -1, DATAAD = 3 WHERE MEMBERID = 'H56' AND ACTIONNR IN (9, 11, 13)"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'DATAW', ON_OFF = -1, DATAAD = 1 WHERE MEMBERID = 'H56' AND ACTIONNR IN (15, 23)"));
    // FUNCTION is an SQL keyword, hence the quotes. Row 72 gets 48 on R1 and row 73 gets 16 on R2,
    // while the DATAW updates above leave FUNCTION as it was.
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR = 72"));
    Db().exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR = 73"));
    // The updates went round the datasets, so the members are read again and the HCQ rows
    // reopened; otherwise the editor could still show the old values.
    DataModuleKVS->cdsMembers->refresh();
    TOpenDataSets::Open(QStringLiteral("HCQ"));
    h = OpenEditor<TframeHCQ>(QStringLiteral("H56"), QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"));
    h->tcMain->setCurrentWidget(h->tiPresets);
    for (const auto &[lsb, msb] : std::vector<std::pair<int, int>>{{43, 0x70}, {42, 0xC2}, {0xC6, 0xC2}, {0x11, 0xC2}, {11, 0xB3}})
        bus.inject(std::uint8_t(lsb), std::uint8_t(msb));
    ASSERT_TRUE(WaitDecoded(11, 0xB3));
    SaveScreenshot(main.get(), dir, "hcq-presets-hibernate-master");
    h->tcMain->setCurrentWidget(h->tiActions);
    h->tcActions->setCurrentWidget(h->tiCooling);
    h->tcCooling->setCurrentIndex(1);
    SaveScreenshot(main.get(), dir, "hcq-start-release");
}
