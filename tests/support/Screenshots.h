#pragma once
// The screenshot drivers' two steps (disabled tests run by hand under Xvfb
// with TRAMVELO_SCREENSHOTS naming a folder): the folder, and a picture of
// a widget once the window has settled.
//
// Header-only; it needs Qt's widgets.
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace trv::test {

// The folder TRAMVELO_SCREENSHOTS names, made when missing; empty when the
// variable is not set (the driver then skips).
inline QString ScreenshotFolder()
{
    const QString dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

// Waits until every shown window is on the screen and what is on its way
// has arrived and been drawn (a posted update is drawn in its turn).
inline void ShownAndDrawn()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            (void)QTest::qWaitForWindowExposed(top, 2000);
    quiet();
}

// Lets what is on its way arrive and be drawn, then saves w as <dir>/<name>.png.
inline void SaveScreenshot(QWidget *w, const QString &dir, const char *name)
{
    ShownAndDrawn();
    w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace trv::test
