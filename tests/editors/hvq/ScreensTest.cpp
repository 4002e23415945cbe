// Pictures of the air-conditioning interface editor for a person to look at
// (run by hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "HVQHarness.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include "support/Screenshots.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace trv::test;

namespace {

using HVQScreens = HVQHarness;

} // namespace

TEST_F(HVQScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // Three units, presets 1 to 4 and hibernate with two conditions, an
    // error and a filter target, the cooling released by its member.
    SetSettings(QStringLiteral("UNITS = 3, MEASURE2 = -1, DEVICE1 = 'Living', DEVICE2 = 'Keuken', DEVICE3 = 'Slaapkamer'"));
    for (int p : {3, 4, 8})
        SetPreset(p, QStringLiteral("ACTIVE = -1"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1, PARAM2 = -1, SCREENID = 'C' WHERE MEMBERID = 'H'"));
    DataModuleKVS->cdsMembers->refresh();
    SetLine(8, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(9, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = 0"));
    SetLine(12, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(13, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(15, QStringLiteral("ACTIONID = 'S', \"FUNCTION\" = 48, ON_OFF = -1"));
    TframeHVQ *f = OpenHVQ();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiPresets);
    SaveScreenshot(main.get(), dir, "hvq-presets");
    f->tcMain->setCurrentWidget(f->tiSettings);
    SaveScreenshot(main.get(), dir, "hvq-settings");
    f->tcMain->setCurrentWidget(f->tiErrors);
    SaveScreenshot(main.get(), dir, "hvq-errors");

    // The module's report (preset 2, 21.5 and 22 degrees, a released slave,
    // conditions 1 and 3) and two units with an error, on the Test tab.
    bus.inject(43, 0x70);
    for (int lsb : {44, 227, 37})
        bus.inject(std::uint8_t(lsb), 0xC2);
    bus.inject(10, 0xB2);
    ASSERT_TRUE(WaitDecoded(10, 0xB2));
    f->mAdvancedTests->trigger();
    f->tcMain->setCurrentWidget(f->tiTest);
    f->lvDataVals2->setCurrentRow(19);
    f->btnAskDataVal1->click();
    bus.inject(5, 0xBF);
    ASSERT_TRUE(WaitDecoded(5, 0xBF));
    SaveScreenshot(main.get(), dir, "hvq-status-test");
}
