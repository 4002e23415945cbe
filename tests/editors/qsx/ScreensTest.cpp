// Pictures of the status module editor for a person to look at (run by
// hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "QSXHarness.h"

#include "support/Screenshots.h"

#include <QTabWidget>
#include <QTableWidget>

using namespace trv::test;

namespace {

using QSXScreens = QSXHarness;

} // namespace

TEST_F(QSXScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // Three members on the status list, the second toggle following R1
    // with a Set and a Reset action.
    SetLine(16, QStringLiteral("ACTIONID = 'R1', ON_OFF = -1"));
    SetLine(17, QStringLiteral("ACTIONID = 'R2', ON_OFF = -1"));
    SetLine(18, QStringLiteral("ACTIONID = 'R1', ON_OFF = 0"));
    SetLine(49, QStringLiteral("ACTIONID = 'R1', ON_OFF = -1"));
    SetLine(76, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(82, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(qsx::TTab::StatusList));
    f->grdData->setCurrentCell(1, TQSX::colMember);
    SaveScreenshot(main.get(), dir, "qsx-grid");
    f->tcMain->setCurrentIndex(int(qsx::TTab::Toggle2));
    f->RowPressed(1, false);
    SaveScreenshot(main.get(), dir, "qsx-toggle2");
    f->tcMain->setCurrentIndex(int(qsx::TTab::Startup));
    SaveScreenshot(main.get(), dir, "qsx-startup");
}
