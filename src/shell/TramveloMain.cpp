#include "shell/TramveloMain.h"

#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QScreen>
#include <QSplashScreen>
#include <QPixmap>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kErrorLogCap = 2000 * 1024;

std::unique_ptr<QSplashScreen> showSplash()
{
    QPixmap pm(420, 160);
    pm.fill(QColor(0x20, 0x3a, 0x5c));
    {
        QPainter p(&pm);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 20, pm.width(), 60), Qt::AlignCenter, QStringLiteral("Tramvelo"));
    }
    auto splash = std::make_unique<QSplashScreen>(pm);
    splash->setObjectName(QStringLiteral("SplashScreen"));
    splash->show();
    splash->showMessage(QStringLiteral("Application Starting! Please wait..."), Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
    QApplication::processEvents();
    return splash;
}

} // namespace

int RunTramvelo(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));

    // One instance per user: a second start stops at once.
    const QString base = trv::paths::baseFolder();
    trv::paths::ensureFolder(base, QStringLiteral("Main.SingleInstance"));
    QLockFile lock(base + QStringLiteral("/tramvelo.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "Tramvelo is already running.\n");
        return 1;
    }

    auto splash = showSplash();

    ZavTheLocations &loc = ZavTheLocations::instance();
    loc.AppName = QStringLiteral("Tramvelo");
    const bool foldersOk = loc.SetBasicLocations();
    trv::generalLog().setFileDestination(loc.TheLogFolder);
    trv::errorLog().setFileDestination(loc.TheLogFolder, kErrorLogCap);
    trv::logInfo(QStringLiteral("Tramvelo started"));
    // The general log only records while diagnosing; errors always reach
    // the error log.
    trv::generalLog().setEnabled(qEnvironmentVariableIsSet("TRAMVELO_DEBUG_LOG"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Mainform"));
    window.setWindowTitle(QStringLiteral("Tramvelo"));
    window.resize(1000, 650);
    trv::setPromptParent(&window);

    if (!foldersOk)
        trv::prompts().message(QStringLiteral("De map %1 kan niet aangemaakt worden. Instellingen en logboeken worden niet bewaard.")
                                   .arg(base),
                               trv::PromptKind::Error);
    TFirebirdSettings::LoadFirebirdSettings();

    window.show();
    splash->finish(&window);
    splash.reset();

    int rc = 0;
    try {
        rc = app.exec();
    } catch (const std::exception &e) {
        trv::errorLog().error(QStringLiteral("RUN: Dpr error ") + trv::exceptionClassName(e) + QStringLiteral(": ")
                              + QString::fromUtf8(e.what()));
        rc = 1;
    }
    loc.DataModuleDestroy();
    return rc;
}
