// A warning at the start stands where the user sees it: a damaged settings
// file is told of while the splash shows, and the splash stays on top of
// every other window. Under a real window manager, the message must stand
// over it.
#include "ManagedDisplay.h"
#include "ProgramProcess.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Program, AWarningAtTheStartStandsOverTheSplash)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), 0);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QTemporaryDir home;
    // No section the program knows: kept aside, and the user is told.
    ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"), "dit is geen instellingenbestand\n"));

    QProcess p;
    ASSERT_TRUE(starttest::startProgramOn(p, home.path(), x.display()));
    QString dialog, splash;
    const bool both = trv::test::waitFor(
        [&] {
            dialog.clear();
            splash.clear();
            for (const QString &w : x.shownWindowsOf(p.processId())) {
                const QString type = x.windowType(w);
                if (type == QLatin1String("DIALOG"))
                    dialog = w;
                else if (type == QLatin1String("SPLASH"))
                    splash = w;
            }
            return !dialog.isEmpty() && !splash.isEmpty();
        },
        20000);
    if (both) {
        // The window manager stacks a window it maps a moment later.
        trv::test::waitFor([&] { const QStringList s = x.stacking(); return s.indexOf(dialog) > s.indexOf(splash); }, 3000);
        const QStringList stack = x.stacking();
        EXPECT_GE(stack.indexOf(splash), 0);
        EXPECT_GT(stack.indexOf(dialog), stack.indexOf(splash)) << "the warning stands under the splash";
        x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("Return")});
        // The start goes on once it is answered.
        EXPECT_TRUE(x.settledWindow(QStringLiteral("Tramvelo")).has_value());
    }
    p.terminate();
    starttest::waitForEnd(p);
    ASSERT_TRUE(both) << "the splash and the warning were not both shown";
}
