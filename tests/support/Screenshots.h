#pragma once
// The screenshot drivers' two steps (disabled tests run by hand under Xvfb
// with TRAMVELO_SCREENSHOTS naming a folder): the folder, and a picture of
// a widget once the window has settled.
//
// Header-only; it needs Qt's widgets.
#include "support/TestSupport.h"

#include <QDir>
#include <QString>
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

// Lets what is on its way arrive and be drawn, then saves w as <dir>/<name>.png.
inline void SaveScreenshot(QWidget *w, const QString &dir, const char *name)
{
    settle(300);
    w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace trv::test
