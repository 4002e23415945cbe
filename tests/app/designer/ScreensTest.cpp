// Pictures of the app designer for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "app/frMTMain.h"
#include "app/frMTReact.h"
#include "data/DataMod.h"
#include "support/EditorHarness.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace trv::test;

namespace {

class DesignerScreens : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 1, 10, 1, "SWC_4", "Licht keuken"},      {"M2", 2, 20, 1, "SWC_4", "Rolluik living"},
                {"C1", 2, 1, 12, "RTC_80", "Klok hal"},         {"C2", 2, 2, 12, "RTC_81", "Oude klok"},
                {"T1", 3, 1, 7, "QTH_1", "Thermostaat living"}, {"T2", 3, 2, 34, "HVQ_1", "Airco slaapkamer"},
                {"D1", 4, 1, 18, "DMX_1", "DMX tuin"},          {"K1", 5, 1, 62, "AQP_1", "Klavier voordeur"}};
    }
    QStringList MoreSql() const override
    {
        return {"INSERT INTO MTEXPORT (NAAM) VALUES ('Thuis')",
                "INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, \"NAME\", \"GROUP\", ADDRESS, VERSION) VALUES (1, 'T1', 'Thermostaat living', 3, 1, 'QTH_1')",
                "INSERT INTO MTREACT (MTEXPORTID, ACTIONID, \"FUNCTION\", FLANK, ON_OFF, PCFUNCT, STARTIT1) VALUES (1, 'M1', 48, 0, -1, '1', '/home/klant/afsluiten.sh')",
                "INSERT INTO MTREACT (MTEXPORTID, ACTIONID, \"FUNCTION\", FLANK, ON_OFF, PCFUNCT, STARTIT1) VALUES (1, 'M2', 16, 0, -1, '2', '')"};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterAppEditors();
    }
};

} // namespace

TEST_F(DesignerScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->resize(1024, 768);
    main->show();
    main->Navigation->btnTouchMob->click();
    auto *m = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
    ASSERT_NE(m, nullptr);
    // Everything fits a 1024 x 768 screen.
    main->resize(1024, 768);
    quiet();
    EXPECT_EQ(main->width(), 1024) << "window hint " << main->minimumSizeHint().width();
    SaveScreenshot(main.get(), dir, "designer-extra-members");

    m->HidePopups();
    m->ExportPage().ListenAddress = QHostAddress::LocalHost;
    m->edQRPort->setText(QStringLiteral("0"));
    m->btnGenerateQR->click();
    ASSERT_TRUE(waitFor([&] { return m->ExportPage().Server().Running(); }, 20000));
    SaveScreenshot(main.get(), dir, "designer-export-page");
    m->btnBack->click();

    m->btnTouchscreen->click();
    SaveScreenshot(main.get(), dir, "designer-touchscreen-popup");
    m->btnReact->click();
    auto *r = Editor<TframeMTReact>(QStringLiteral("TframeMTReact"));
    ASSERT_NE(r, nullptr);
    r->grdMembers->setCurrentCell(1, 1);
    SaveScreenshot(main.get(), dir, "designer-reactions");

    m->btnEditButtons->click();
    m->btnSaveAs->click();
    m->edMTSaveAs->setText(QStringLiteral("Thuis kopie"));
    SaveScreenshot(main.get(), dir, "designer-save-as");
}
