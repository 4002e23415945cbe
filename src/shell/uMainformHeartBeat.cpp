// The home server's heartbeat: every tick of the 3-second clock asks the
// server "Ping" over a fresh connection of its own and drives the three
// connection lights; a lost link turns them orange, a second failure red
// with the heartbeat panel, one "Pong" green again. The connect, the call
// and the reopening of sqlHGW run on a pool thread; the window thread only
// starts them and handles their outcome, so it never waits on the server.
#include "shell/uMainform.h"

#include "bus/DSClientClassesHGW.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MainformWidgets.h"
#include "shell/StyleBooks.h"
#include "shell/uSplashScreen.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Follows the link to the home server as a small state machine. heartBeat() hands a ping to a pool
// thread; a "Pong" clears the flags ConnectionToHGWIsLost and DyingBusConnection and shows green,
// while a failed call goes to RetryHeartBeat(), which sets the flags, moves the lights through
// HGWConnectionLight() and reopens the shared sqlHGW. When heartBeat() has returned true,
// timerNowDone() ends the chain. buildHeartBeatWidgets() has to run first, as the other methods
// use its widgets without a null check. ResetHGWConnection() is the way back by hand: save, close,
// reconnect and reload.
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kOrange(0xf5, 0x9e, 0x0b);
const QColor kGreen(0x3a, 0x9d, 0x45);
constexpr double kDimmed = 0.2;
constexpr qint64 kMinTickGapMs = 2000;
// Measured from the start of the loss, which LostLongerThan1Min holds. Despite that name, the
// limit is these 10 seconds.
constexpr qint64 kAttentionWithinMs = 10000;

// An error report without an exception, to both loggers.
void report(const QString &text)
{
    trv::generalLog().error(text);
    trv::errorLog().error(text);
}

void report(const QString &where, const QString &errorClass, const QString &message)
{
    trv::logError(where, errorClass + QStringLiteral(": ") + message);
}

// What one heartbeat brought back from the pool thread.
struct THeartBeatAnswer {
    // Stays false both when open() threw and when it returned without a connection; in the second
    // case openErrorClass is empty. A failure of PingPong is not recorded in this struct but
    // arrives as the error of the task's outcome.
    bool connected = false;   // the fresh connection opened
    QString openErrorClass;   // why it did not
    QString openError;
    QString answer;           // PingPong's answer
};

} // namespace

// Creates the widgets in their untested state: the lights all dimmed, the row, the button and its
// strike line hidden. heartBeat() shows the button once sqlHGW is connected, and the strike line
// follows the result of the ping.
void TMainform::buildHeartBeatWidgets()
{
    // The lights, their label and the heartbeat button, under the bus
    // connection of the bus-monitor page (shown in home-server mode).
    rectHGWConnection = new QFrame(tiBusMonitor);
    rectHGWConnection->setObjectName(QStringLiteral("rectHGWConnection"));
    rectHGWConnection->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(rectHGWConnection);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(6);
    auto *hgw = new QLabel(QStringLiteral("HGW"), rectHGWConnection);
    QFont bold = hgw->font();
    bold.setBold(true);
    hgw->setFont(bold);
    rectHGWConnectionLights = new QFrame(rectHGWConnection);
    rectHGWConnectionLights->setObjectName(QStringLiteral("rectHGWConnectionLights"));
    auto *lights = new QHBoxLayout(rectHGWConnectionLights);
    lights->setContentsMargins(0, 0, 0, 0);
    lights->setSpacing(3);
    ciHGWConnectionRed = new TCircleLight(kRed, rectHGWConnectionLights);
    ciHGWConnectionRed->setObjectName(QStringLiteral("ciHGWConnectionRed"));
    ciHGWConnectionOrange = new TCircleLight(kOrange, rectHGWConnectionLights);
    ciHGWConnectionOrange->setObjectName(QStringLiteral("ciHGWConnectionOrange"));
    ciHGWConnectionGreen = new TCircleLight(kGreen, rectHGWConnectionLights);
    ciHGWConnectionGreen->setObjectName(QStringLiteral("ciHGWConnectionGreen"));
    for (TCircleLight *l : {ciHGWConnectionRed, ciHGWConnectionOrange, ciHGWConnectionGreen}) {
        l->setOpacity(kDimmed);
        lights->addWidget(l);
    }
    lblHGWConnectionInfo = trv::ui::label(rectHGWConnection, QStringLiteral("lblHGWConnectionInfo"),
                                          QStringLiteral("NOG NIET GETEST!"));
    btnHeartBeat = trv::ui::button(rectHGWConnection, QStringLiteral("btnHeartBeat"), QStringLiteral("\u2665"),
                                   QStringLiteral("HGW verbinding"));
    btnHeartBeat->setFixedSize(30, 26);
    LineHeartBeat = new TStrikeLine(btnHeartBeat);
    LineHeartBeat->setObjectName(QStringLiteral("LineHeartBeat"));
    row->addWidget(hgw);
    row->addWidget(rectHGWConnectionLights);
    row->addWidget(lblHGWConnectionInfo, 1);
    row->addWidget(btnHeartBeat);
    // The row goes right after rectBusConnection. Should that not be in the layout, indexOf gives
    // -1 and the row lands at position 0, the top.
    if (auto *l = qobject_cast<QBoxLayout *>(tiBusMonitor->layout()))
        l->insertWidget(l->indexOf(rectBusConnection) + 1, rectHGWConnection);
    rectHGWConnection->hide();
    btnHeartBeat->hide();
    LineHeartBeat->hide();

    // The heartbeat panel floats over the window, under the home bar.
    rectHeartBeat = MakePanel(this, QStringLiteral("rectHeartBeat"), QStringLiteral("HGW verbinding"), nullptr);
    rectHeartBeat->setFixedWidth(380);
    // The cast is unchecked: it relies on MakePanel giving its panels a QVBoxLayout.
    auto *panel = static_cast<QVBoxLayout *>(rectHeartBeat->layout());
    lblHeartBeatInfo = trv::ui::label(rectHeartBeat, QStringLiteral("lblHeartBeatInfo"));
    lblHeartBeatInfo->setWordWrap(true);
    btnHeartBeatRefresh = trv::ui::button(rectHeartBeat, QStringLiteral("btnHeartBeatRefresh"), QStringLiteral("Opnieuw"),
                                          QStringLiteral("Laad de projectgegevens van de HGW opnieuw"));
    btnReconnectCancel = trv::ui::button(rectHeartBeat, QStringLiteral("btnReconnectCancel"), QStringLiteral("Annuleren"),
                                         QStringLiteral("Sluit dit venster af"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnHeartBeatRefresh);
    buttons->addWidget(btnReconnectCancel);
    panel->addWidget(lblHeartBeatInfo);
    panel->addLayout(buttons);
    rectHeartBeat->hide();

    connect(btnHeartBeat, &QPushButton::clicked, this, [this] { ShowHeartBeatPanel(); });
    connect(btnHeartBeatRefresh, &QPushButton::clicked, this, [this] { ResetHGWConnection(); });
    connect(btnReconnectCancel, &QPushButton::clicked, this, [this] { rectHeartBeat->hide(); });
    // Escape clicks the cancel button instead of hiding the panel itself, so both ways of closing
    // stay the same when the click handler changes.
    trv::ui::closeOnEscape(rectHeartBeat, [this] { btnReconnectCancel->click(); });
}

// Starts the heartbeat of this tick; true when its answer is awaited (the
// clock then starts again when it has been handled).
bool TMainform::heartBeat()
{
    // The lights stand on the open project's page.
    BuildMainPage();
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    try {
        // Without the shared connection there is no point in a ping, so the tick is spent on
        // reopening it. This comes before the gap check, so a lost link is retried however soon
        // the tick follows the last one.
        if (!remote.sqlHGW.connected()) {
            report(QStringLiteral("TMainform.timerNowTimer/DataModuleKVS.sqlHGW.Connected = False so retry"));
            RetryHeartBeat([this] { timerNowDone(); });
            return true;
        }
        btnHeartBeat->show();
        // A negative TimerNowLastTick means there is no earlier tick to measure from. Otherwise a
        // tick 1500 ms after the last one is skipped and one after 3000 ms goes on. False tells
        // the caller that no callback will come to run timerNowDone().
        if (TimerNowLastTick >= 0 && trv::clock().elapsedMs() - TimerNowLastTick <= kMinTickGapMs)
            return false;
        // The settings are read here on the window thread and copied into the task, so the pool
        // thread does not have to reach for them.
        const QString host = TKVSXEAppIniSettings::ServerIP();
        const int busPort = TKVSXEAppIniSettings::ServerBusPort();
        trv::remote::runRemote<THeartBeatAnswer>(
            this,
            [host, busPort] {
                THeartBeatAnswer a;
                trv::remote::RemoteConnection c; // freed with the proxy when the task ends
                ZavDSConnectionRemote::SetHeartbeatParams(c, host, busPort);
                // A failed open is caught and returned as a normal answer, unlike a failed
                // PingPong. That keeps the two apart in the handler: the first is only reported,
                // the second starts RetryHeartBeat().
                try {
                    c.open();
                } catch (const std::exception &e) {
                    a.openErrorClass = trv::exceptionClassName(e);
                    a.openError = QString::fromUtf8(e.what());
                    return a;
                }
                a.connected = c.connected();
                if (a.connected) {
                    TServerMethodsHGWClient proxy(c);
                    a.answer = proxy.PingPong(QStringLiteral("Ping")); // a failure goes out as the outcome's error
                    c.close();
                }
                return a;
            },
            [this](const trv::remote::Outcome<THeartBeatAnswer> &out) {
                // The connection opened but the call failed, which counts as a lost link.
                // RetryHeartBeat() takes over the duty of calling timerNowDone(), so the handler
                // returns here; falling through would call it twice and also read a value that a
                // failed outcome does not have.
                if (!out.ok()) {
                    report(QStringLiteral("TMainform.timerNowTimer/HeartBeat NOT OK"), out.errorClass, out.errorMessage);
                    LineHeartBeat->show();
                    RetryHeartBeat([this] { timerNowDone(); });
                    return;
                }
                const THeartBeatAnswer &a = *out.value;
                if (!a.connected) {
                    // The heartbeat's own connection: no light moves.
                    if (!a.openErrorClass.isEmpty())
                        report(QStringLiteral("sqlHGW.Open"), a.openErrorClass, a.openError);
                    report(QStringLiteral("TMainform.timerNowTimer/Not conntected to the HGW for HeartBeat"));
                } else if (a.answer == QLatin1String("Pong")) {
                    // Both flags are cleared together, so that the next failure starts again at
                    // orange with a new start time. If DyingBusConnection stayed set, a single
                    // later failure would go straight to red.
                    DyingBusConnection = false;
                    ConnectionToHGWIsLost = false;
                    LineHeartBeat->hide();
                    HGWConnectionLight(0);
                } else {
                    // The server did answer, so the flags, lights and strike line stay as they
                    // were; only the log shows it.
                    report(QStringLiteral("No answer to Ping"));
                }
                timerNowDone();
            });
        return true;
    } catch (const std::exception &e) {
        report(QStringLiteral("TBuTMainformsServer.timerNow/Heartbeat\r") + trv::exceptionClassName(e)
                   + QStringLiteral(", "),
               trv::exceptionClassName(e), QString::fromUtf8(e.what()));
        // Covers what is thrown on the window thread before the task is under way. The retry also
        // brings timerNowDone(), which makes the true below hold.
        RetryHeartBeat([this] { timerNowDone(); });
        return true;
    }
}

// Marks the link as lost, moves the lights one stage and reopens sqlHGW on a pool thread. It does
// not turn the light green when that succeeds: the flags stay set until a later heartbeat gets its
// "Pong". `then` may be empty; when given, it runs after the attempt whether that worked or not.
void TMainform::RetryHeartBeat(std::function<void()> then)
{
    BuildMainPage();
    const QDateTime now = trv::clock().now();
    // Only the first failure sets the start time. Later ones find the flag already set and keep
    // it, so the span measured below covers the whole loss.
    if (!ConnectionToHGWIsLost)
        LostLongerThan1Min = now;
    ConnectionToHGWIsLost = true;
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    try {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
        // Closed before the task starts, so that open() below makes a new connection instead of
        // finding the old one still open.
        remote.sqlHGW.close();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.RetryHeartBeat"), e);
    }
    // The first failure measures 0 ms, turns orange and sets DyingBusConnection; the second finds
    // that flag set and turns red, even if it comes 3 seconds later. With the flag clear and 10
    // seconds or more gone by, the lights stay as they are.
    if (DyingBusConnection) {
        HGWConnectionLight(2);
    } else if (LostLongerThan1Min.msecsTo(now) < kAttentionWithinMs) {
        DyingBusConnection = true;
        HGWConnectionLight(1);
    }
    trv::remote::runRemote<bool>(
        this,
        [&remote] {
            remote.sqlHGW.open();
            return true;
        },
        [then = std::move(then)](const trv::remote::Outcome<bool> &out) {
            // An error is only reported. `then` still has to run, because it starts the clock
            // again and with it the next attempt.
            if (!out.ok())
                report(QStringLiteral("RetryHeartBeat can't connect to HGW"), out.errorClass, out.errorMessage);
            if (then)
                then();
        });
}

// Shows one stage of the link: 0 is green, 1 orange and 2 red, the index into the rows below. The
// panel takes the colour and text of the stage. Stage 0 hides it, stage 2 opens it and stage 1
// leaves it open or closed as it was.
void TMainform::HGWConnectionLight(int ColorCode)
{
    BuildMainPage();
    struct Row {
        double red, orange, green;
        QColor fill;
        const char *state;
        const char *info;
    };
    static const Row rows[] = {
        {kDimmed, kDimmed, 1, kGreen, "OK", "HGW verbinding is ok"},
        {kDimmed, 1, kDimmed, kOrange, "Vraagt aandacht",
         "HGW verbinding lijkt verbroken te zijn. We proberen ze te herstellen"},
        {1, kDimmed, kDimmed, kRed, "Is verbroken! ",
         "HGW verbinding is verbroken. Kijk de netwerkverbinding na of ga terug binnen het wifi bereik.\r"
         "Maak geen wijzigingen tot de verbinding opnieuw in orde is.\r"
         "De verbinding wordt automatisch hersteld, indien mogelijk."},
    };
    // Checked before the table is read, since another code would index outside its three rows. The
    // lights then keep their last state.
    if (ColorCode < 0 || ColorCode > 2) {
        report(QStringLiteral("HGWConnectionLight has wrong ColorCode: ") + QString::number(ColorCode));
        return;
    }
    const Row &r = rows[ColorCode];
    ciHGWConnectionRed->setOpacity(r.red);
    ciHGWConnectionOrange->setOpacity(r.orange);
    ciHGWConnectionGreen->setOpacity(r.green);
    // The text colour is worked out from the fill, so a change of one of the three colours needs
    // no second edit here.
    const QColor text = TStyleBooks::TextOn(r.fill);
    rectHeartBeat->setStyleSheet(QStringLiteral("QFrame#rectHeartBeat { background: %1; border-radius: 8px; }"
                                                "QFrame#rectHeartBeat QLabel { color: %2; }")
                                     .arg(r.fill.name(), text.name()));
    lblHGWConnectionInfo->setText(QString::fromUtf8(r.state));
    // The texts break their lines at the carriage returns.
    lblHeartBeatInfo->setText(QString::fromUtf8(r.info).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    if (ColorCode == 0)
        rectHeartBeat->hide();
    else if (ColorCode == 2)
        ShowHeartBeatPanel();
}

// Opens the panel at the top right. The other popups are closed first, and the height is fitted to
// the current text, which differs in length from stage to stage.
void TMainform::ShowHeartBeatPanel()
{
    Navigation->HidePopups();
    FitPanelHeight(rectHeartBeat);
    const int top = rectHome->isVisible() ? rectHome->mapTo(this, QPoint(0, rectHome->height())).y()
                                          : centralWidget()->y();
    // Keeps 25 pixels free at the right: in a window 1000 wide the panel of 380 starts at 595. In
    // a window narrower than 405 the result would be negative, so it starts at 0.
    rectHeartBeat->move(std::max(0, width() - (rectHeartBeat->width() + 25)), top);
    rectHeartBeat->raise();
    rectHeartBeat->show();
}

// Reconnects at the user's request and loads the project again. The order matters: data is saved
// while the connection still stands, then the datasets close, and only then is sqlHGW closed and
// set up anew.
void TMainform::ResetHGWConnection()
{
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    // Each step catches its own exception, so a failure is logged and the next step still runs.
    // The lambdas run before step() returns, which makes their references to local names valid.
    auto step = [](const QString &where, const std::function<void()> &fn) {
        try {
            fn();
        } catch (const std::exception &e) {
            trv::logException(where, e);
        }
    };
    step(QStringLiteral("ResetHGWConnection/ClearBusMonitor"), [this] {
        ClearBusMonitor();
        AddBusMonitorLine(QStringLiteral("Refresh Connection"));
    });
    TSplashScreen::ShowMessage(QStringLiteral("Test before reconnect..."));
    step(QStringLiteral("ResetHGWConnection/ResetBusconnection"), [] {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
    });
    // Saving depends on a live connection; without one the step reports it and the datasets below
    // are closed without a save.
    step(QStringLiteral("ResetHGWConnection/ResetBusconnection"), [&remote] {
        if (remote.sqlHGW.connected())
            TOpenDataSets::SaveAllXML(true);
        else
            report(QStringLiteral("Not connected to HGW = Don't save data"));
    });
    step(QStringLiteral("ResetHGWConnection/Closing Datasets"), [] {
        if (DataModuleKVS)
            for (trv::DataSet *ds : DataModuleKVS->TableDataSets())
                ds->close();
    });
    step(QStringLiteral("ResetHGWConnection/Connect2DS_HGW"), [&remote] {
        remote.sqlHGW.close();
        remote.Connect2DS_HGW(TKVSXEAppIniSettings::ServerIP(), TKVSXEAppIniSettings::ServerBusPort(),
                              ZavCStuff::HashPassw(ZavDSConnectionRemote::HGWPassPhrase),
                              ZavDSConnectionRemote::HGWUser);
    });
    // Nothing is edited while the project comes back.
    loMain->setEnabled(false);
    trv::remote::runRemote<bool>(
        this,
        [&remote] {
            remote.sqlHGW.open();
            return true;
        },
        [this](const trv::remote::Outcome<bool> &out) {
            if (out.ok()) {
                // An exception from loading is caught here so that the lines at the end still hide
                // the splash screen and enable loMain. Otherwise the window would stay locked.
                try {
                    LoadTheProjectDetails(QString());
                    Navigation->ActivateAFrame();
                } catch (const std::exception &e) {
                    trv::logException(QStringLiteral("ResetHGWConnection/Connect"), e);
                }
            } else {
                // The splash screen goes first here, so that it is not in the way of the error
                // message. The second Hide() below serves the path that succeeded.
                TSplashScreen::Hide();
                ZavDSConnection::ShowConnectionException(QStringLiteral("ResetHGWConnection/Connect"), out.errorClass,
                                                         out.errorMessage);
                OpenBaseNavigation();
            }
            TSplashScreen::Hide();
            loMain->setEnabled(true);
        });
}
