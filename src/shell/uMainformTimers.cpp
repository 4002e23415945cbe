// The main window's 3-second clock: the day's clean-up of old bus-monitor
// files, the style, the bus reconnect and, in home-server mode, the
// heartbeat. The clock is stopped while a tick works and started again when
// the tick has ended (for the heartbeat: when its answer has been handled),
// so ticks never overlap and the 3 s count from the end of the work.
// Also the bus connect button with its half-second delayed connect.
#include "shell/uMainform.h"

#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"
#include "shell/uSplashScreen.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

namespace {

constexpr int kTimerNowMs = 3000;
constexpr int kSetConnectionMs = 500;
constexpr int kBusMonitorDays = 7;
// Ticks without a bus link before the next connect attempt.
constexpr int kRetryEvery = 4;

} // namespace

void TMainform::buildTimers()
{
    timerNow = new trv::Timer(this);
    timerNow->setObjectName(QStringLiteral("timerNow"));
    timerNow->setInterval(kTimerNowMs);
    timerNow->onTimeout = [this] { timerNowTimer(); };

    tiSetConnection = new trv::Timer(this);
    tiSetConnection->setObjectName(QStringLiteral("tiSetConnection"));
    tiSetConnection->setInterval(kSetConnectionMs);
    tiSetConnection->setSingleShot(true);
    tiSetConnection->onTimeout = [this] { tiSetConnectionTimer(); };
}

void TMainform::buildBusConnectionButton()
{
    btnBusConnection = new QToolButton(rectBusConnection);
    btnBusConnection->setObjectName(QStringLiteral("btnBusConnection"));
    btnBusConnection->setText(QStringLiteral("\u21C4"));
    btnBusConnection->setToolTip(QStringLiteral("Maak of verbreek de verbinding met de bus"));
    // Its menu (the arrow) holds the switch of the automatic reconnect.
    auto *menu = new QMenu(btnBusConnection);
    menu->addAction(mStayDisconnected);
    btnBusConnection->setMenu(menu);
    btnBusConnection->setPopupMode(QToolButton::MenuButtonPopup);
    if (auto *row = qobject_cast<QBoxLayout *>(rectBusConnection->layout()))
        row->insertWidget(0, btnBusConnection);
    connect(btnBusConnection, &QToolButton::clicked, this, [this] { btnBusConnectionClick(); });
}

void TMainform::timerNowTimer()
{
    timerNow->stop();
    bool answerPending = false;
    try {
        dayChange();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.timerNowTimer/DayChange"), e);
    }
    SetCurrentStyle(); // reports its own failures
    try {
        reconnectRule();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.timerNowTimer/Reconnect"), e);
    }
    if (TKVSXEAppIniSettings::ServerActive())
        answerPending = heartBeat();
    if (!answerPending)
        timerNowDone();
}

void TMainform::timerNowDone()
{
    TimerNowLastTick = trv::clock().elapsedMs();
    // Closing stops every timer; a late heartbeat answer must not start it again.
    if (!Terminating)
        timerNow->start();
}

void TMainform::dayChange()
{
    const QDate today = trv::clock().now().date();
    if (TimerNowDay.isValid() && today <= TimerNowDay)
        return;
    TimerNowDay = today;
    ZavTheLocations &loc = ZavTheLocations::instance();
    ZavCStuff::SetLogListFileName(loc.TheLogFolder, loc.AppName, 30);
    if (TKVSXEAppIniSettings::Logging() && !loc.ProjDir.isEmpty())
        ZavCStuff::DeleteOldFiles(trv::paths::withDelimiter(loc.ProjDir), QStringLiteral("BusMonitor*.xml"),
                                  kBusMonitorDays);
}

void TMainform::reconnectRule()
{
    const bool linkOpen = dmBusConnection && dmBusConnection->linkOpen();
    QWidget *page = tcMaster->currentWidget();
    const bool settingsOrChooser =
        page && (page == tiBaseNavigation || page->objectName() == QLatin1String("tiConfig"));
    if (linkOpen || mStayDisconnected->isChecked() || settingsOrChooser)
        return;
    ++AutoRetry;
    if (AutoRetry < kRetryEvery)
        return;
    AutoRetry = 0;
    try {
        SetConnection();
    } catch (...) {
        // The next attempt comes four ticks later.
    }
}

void TMainform::tiSetConnectionTimer()
{
    tiSetConnection->stop();
    SetConnection();
    TSplashScreen::Hide();
}

void TMainform::btnBusConnectionClick()
{
    try {
        if (TKVSXEAppIniSettings::ServerActive()) {
            trv::prompts().message(
                QStringLiteral("Je hebt een HGW verbinding. De buscommunicatie uitschakelen is geen goed idee"));
            return;
        }
        if (dmBusConnection && dmBusConnection->linkOpen()) {
            dmBusConnection->ResetConnection(true);
            return;
        }
        TSplashScreen::ShowMessage(QStringLiteral("Building busconnection...."));
        tiSetConnection->start();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnBusConnectionClick"), e);
    }
}
