#include "shell/uMainform.h"

#include "bus/BusDecoder.h"
#include "bus/BusDecoderKVS.h"
#include "bus/BusEndpoint.h"
#include "bus/DSClientClassesHGW.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/SharedDataModule.h"
#include "data/Firebird.h"
#include "data/MemberEvents.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "data/uProjectIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "shell/DSClientClassesKVCloud.h"
#include "shell/uLocalBackup2VLT.h"
#include "shell/BusMonitorList.h"
#include "shell/frBaseNavigation.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/frGraphNav.h"
#include "shell/MainformWidgets.h"
#include "shell/ScreenTranslator.h"
#include "shell/StartOrder.h"
#include "shell/uSplashScreen.h"
#include "shell/udbLogin.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/Termination.h"
#include "platform/log/Log.h"
#include "platform/ui/AfterFirstPaint.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/GiveWayArea.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/StackPage.h"
#include "shell/AwaitRemote.h"
#include "platform/dataset/RowAccess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Korvanel ConfiguratieSoftware");
constexpr int kSupportedDbVersion = 15;
// What the start leaves until the window has been painted (the data
// module, the network checks) runs at the latest this long after the
// window's start, painted or not: before the first tick of any timer that
// reaches the data module.
constexpr int kLeftForLaterAtLatestMs = 1000;

// A refused login, as Firebird words it ("Your user name and password are
// not defined ..."), as opposed to a locked, damaged or missing file.
bool isLoginRefusal(const QString &message)
{
    return message.contains(QStringLiteral("user name and password"), Qt::CaseInsensitive)
        || message.contains(QStringLiteral("335544472"))
        || message.contains(QStringLiteral("login"), Qt::CaseInsensitive);
}

void reportEx(const QString &where, const std::exception &e)
{
    trv::logException(where, e);
}

} // namespace

TMainform::TMainform(QWidget *parent)
    : QMainWindow(parent),
      m_decoderData(std::make_unique<TBusDecoderDataKVS>()),
      m_decoder(std::make_unique<TBusDecoder>(*this, *m_decoderData)),
      m_endpointData(std::make_unique<TBusEndpointDataKVS>()),
      m_endpoint(std::make_unique<TBusEndpoint>(dmBusConnection, m_decoder.get(), *this, *m_endpointData,
                                                homeServerBusPort())),
      decoderData(*m_decoderData),
      decoder(*m_decoder),
      endpointData(*m_endpointData),
      endpoint(*m_endpoint)
{
    s_instance = this;
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QStringLiteral("Tramvelo"));
    buildWindowFrame();
    buildMenus();
    buildTimers();
    buildBusMonitorSaveTimer();
    // The background picture lies under the whole window, chooser included.
    imgBackGnd = new TBackGroundPicture(loMain);
    imgBackGnd->setObjectName(QStringLiteral("imgBackGnd"));
    imgBackGnd->hide();
    // Progress of the data module's longer steps, while the splash shows.
    TDataModuleKVS::SplashText = [](const QString &text) {
        if (TSplashScreen::Visible())
            TSplashScreen::ShowMessage(text);
    };
    tiAutoBackup = new trv::Timer(this);
    tiAutoBackup->setObjectName(QStringLiteral("tiAutoBackup"));
    tiAutoBackup->setInterval(600000);
    tiAutoBackup->onTimeout = [this] { tiAutoBackupTimer(); };
    // Home's count and tiles follow the project's members.
    connect(&TMemberEvents::instance(), &TMemberEvents::membersStored, this, &TMainform::FollowMembers,
            Qt::QueuedConnection);
}

TMainform::~TMainform()
{
    TDataModuleKVS::SplashText = nullptr;
    // The data module outlives the window: it must not call the decoder's lights.
    endpointData.BindLedDataSetEvents(nullptr, nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

TMainNavigation *TMainPageNavigation::get() const
{
    if (!m_made)
        m_window.BuildMainPage();
    return m_made;
}

void TMainform::buildWindowFrame()
{
    loMain = new QWidget(this);
    loMain->setObjectName(QStringLiteral("loMain"));
    auto *outer = new QVBoxLayout(loMain);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    tcMaster = new QStackedWidget(loMain);
    tcMaster->setObjectName(QStringLiteral("tcMaster"));
    outer->addWidget(tcMaster);

    // ---- the open project (its contents come with BuildMainPage) ----
    tiMain = new trv::ui::StackPage(tcMaster);
    tiMain->setObjectName(QStringLiteral("tiMain"));
    auto *mainLay = new QVBoxLayout(tiMain);
    mainLay->setContentsMargins(0, 0, 0, 0);
    mainLay->setSpacing(0);
    tcMaster->addWidget(tiMain);
    // Shown before it was made (a window shown on it), the page is made then.
    tiMain->installEventFilter(this);

    // ---- the project chooser (its frame is made on first use) ----
    tiBaseNavigation = new trv::ui::StackPage(tcMaster);
    tiBaseNavigation->setObjectName(QStringLiteral("tiBaseNavigation"));
    auto *bnLay = new QVBoxLayout(tiBaseNavigation);
    bnLay->setContentsMargins(0, 0, 0, 0);
    tcMaster->addWidget(tiBaseNavigation);

    setCentralWidget(loMain);
}

bool TMainform::eventFilter(QObject *o, QEvent *e)
{
    if (o == tiMain && e->type() == QEvent::Show && !m_mainPageMade)
        BuildMainPage();
    return QMainWindow::eventFilter(o, e);
}

void TMainform::BuildMainPage()
{
    if (m_mainPageMade)
        return;
    m_mainPageMade = true;
    buildMainPageWidgets();
    TMainHost host;
    host.window = this;
    host.tcMaster = tcMaster;
    host.tiMain = tiMain;
    host.tcMain = tcMain;
    host.workArea = rectWork;
    host.tilePlace = rectNavigationTiles;
    host.homeBar = homeBar;
    host.splitMain = splitMain;
    host.tiBusMonitor = tiBusMonitor;
    host.lbBusMonitor = lbBusMonitor;
    host.rectRight = rectRight;
    Navigation.m_made = new TMainNavigation(host, this);
    Navigation->Links.ManualBackup = [this] { MenuItem19Click(); };
    connect(btnHome, &QPushButton::clicked, this, [this] { Navigation->btnHomeClick(); });
    buildBusWidgets();
    buildBusConnectionButton();
    buildHeartBeatWidgets();
    buildNetworkWidgets();
    buildStyleWidgets();
    // The left bar takes the internet button, the pop-ups the accent colour,
    // when the navigation makes them.
    Navigation->MainAreaBuilt = [this] {
        if (auto *l = qobject_cast<QBoxLayout *>(Navigation->panLNav->layout())) {
            const int at = l->indexOf(Navigation->btnQRHelp);
            l->insertWidget(at >= 0 ? at : l->count(), btnInternet);
            btnInternet->show();
        }
        fillPopupsWithAccent();
    };
    initMainPage();
    fillPopupsWithAccent();
    // Made on a page already shown: a child made after its parent was
    // shown stays hidden until it is shown itself.
    if (tiMain->isVisible()) {
        for (QWidget *w : tiMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
        Navigation->BuildMainArea();
    }
    // A window already shown was translated without them.
    if (isVisible() && trv::shell::TranslatesScreens())
        trv::shell::TranslateScreen(this);
}

void TMainform::initMainPage()
{
    rectHeartBeat->hide();
    LineHeartBeat->hide();
    btnHeartBeat->hide();
    rectHGWConnection->hide();
    rectNetwork->hide();
    badgeBusConnectionWarning->hide();
    imgPacketProtocol->hide();
    imgNoAutoBusConnect->setVisible(mStayDisconnected->isChecked());
    // The data module shows and hides the action-test panel as action rows scroll.
    if (DataModuleKVS)
        DataModuleKVS->rectTestButtons = Navigation->rectActions;
    // The shared frames of the editors (picker, selection list, search) are
    // created here once those editors exist.
    if (!fGraphNav) {
        fGraphNav = new TframeGraphNav(Navigation->tiNavigationScreens);
        fGraphNav->setObjectName(QStringLiteral("fGraphNav"));
        auto *l = Navigation->tiNavigationScreens->layout() ? Navigation->tiNavigationScreens->layout()
                                                            : new QVBoxLayout(Navigation->tiNavigationScreens);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(fGraphNav);
        fGraphNav->CreateTheFrame();
    }
    Navigation->HidePopups();
    rectUpdate->hide();
    showInternetState();
    showUpdateBadges();
    tcRight->setCurrentWidget(tiBusMonitor);
    splitWorkArea();
}

void TMainform::splitWorkArea()
{
    // Working area and bus monitor; the navigation's left bar, when it is
    // there, stands first at its open width.
    int bm = TKVSXEAppIniSettings::BusMonWidth();
    if (bm < 200 || bm > 400) {
        bm = 220;
        TKVSXEAppIniSettings::SetBusMonWidth(220);
    }
    m_busMonWidth = bm;
    rectRight->setMinimumWidth(160);
    QList<int> sizes;
    int rest = width() - bm;
    if (splitMain->count() > 2) {
        sizes << rectMultiviewMax;
        rest -= rectMultiviewMax;
    }
    sizes << std::max(200, rest) << bm;
    splitMain->setSizes(sizes);
}

void TMainform::buildMainPageWidgets()
{
    auto *mainLay = static_cast<QVBoxLayout *>(tiMain->layout());
    rectHome = new QFrame(tiMain);
    rectHome->setObjectName(QStringLiteral("rectHome"));
    rectHome->setFrameShape(QFrame::NoFrame);
    auto *homeLay = new QHBoxLayout(rectHome);
    homeBar = homeLay;
    homeLay->setContentsMargins(8, 4, 8, 4);
    btnHome = new QPushButton(QStringLiteral("Home"), rectHome);
    btnHome->setObjectName(QStringLiteral("btnHome"));
    homeLay->addWidget(btnHome);
    homeLay->addStretch();
    mainLay->addWidget(rectHome);

    splitMain = new QSplitter(Qt::Horizontal, tiMain);
    splitMain->setObjectName(QStringLiteral("splitMain"));
    // The working area gives way to the picker panel without being squeezed
    // (TMainNavigation::ShowBlurrInsert).
    rectWork = new trv::ui::GiveWayArea(splitMain);
    rectWork->setObjectName(QStringLiteral("rectWork"));
    tcMain = new QStackedWidget(rectWork);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    rectWork->setWidget(tcMain);
    tiNavigation = new trv::ui::StackPage;
    tiNavigation->setObjectName(QStringLiteral("tiNavigation"));
    auto *navLay = new QVBoxLayout(tiNavigation);
    navLay->setContentsMargins(24, 16, 24, 16);
    // A long project (folder) name ends in "…" rather than widen the window.
    lblProjectTitle = new trv::ui::ElideLabel(tiNavigation);
    lblProjectTitle->setObjectName(QStringLiteral("lblProjectTitle"));
    QFont tf = lblProjectTitle->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    lblProjectTitle->setFont(tf);
    lblProjectInfo = new QLabel(tiNavigation);
    lblProjectInfo->setObjectName(QStringLiteral("lblProjectInfo"));
    lblProjectInfo->setWordWrap(true);
    // The navigation tiles of the members are placed in this panel.
    rectNavigationTiles = new QFrame(tiNavigation);
    rectNavigationTiles->setObjectName(QStringLiteral("rectNavigationTiles"));
    rectNavigationTiles->setMinimumHeight(200);
    navLay->addWidget(lblProjectTitle);
    navLay->addWidget(lblProjectInfo);
    navLay->addWidget(rectNavigationTiles, 1);
    tcMain->addWidget(tiNavigation);

    rectRight = new QWidget(splitMain);
    rectRight->setObjectName(QStringLiteral("rectRight"));
    auto *rightLay = new QVBoxLayout(rectRight);
    rightLay->setContentsMargins(4, 4, 4, 4);
    tcRight = new QStackedWidget(rectRight);
    tcRight->setObjectName(QStringLiteral("tcRight"));
    tiBusMonitor = new trv::ui::StackPage;
    tiBusMonitor->setObjectName(QStringLiteral("tiBusMonitor"));
    auto *bmLay = new QVBoxLayout(tiBusMonitor);
    bmLay->setContentsMargins(0, 0, 0, 0);
    auto *bmTitle = new QLabel(QStringLiteral("Busmonitor"), tiBusMonitor);
    bmTitle->setObjectName(QStringLiteral("lblBusMonitor"));
    lbBusMonitor = new TBusMonitorList(BusMonitorRows, tiBusMonitor);
    lbBusMonitor->setObjectName(QStringLiteral("lbBusMonitor"));
    bmLay->addWidget(bmTitle);
    bmLay->addWidget(lbBusMonitor);
    tcRight->addWidget(tiBusMonitor);
    rightLay->addWidget(tcRight);
    splitMain->addWidget(rectWork);
    splitMain->addWidget(rectRight);
    splitMain->setStretchFactor(0, 1);
    splitMain->setStretchFactor(1, 0);
    connect(splitMain, &QSplitter::splitterMoved, this, [this] { m_busMonWidth = rectRight->width(); });
    mainLay->addWidget(splitMain, 1);
}

void TMainform::buildMenus()
{
    mBestand = menuBar()->addMenu(QStringLiteral("Bestand"));
    mBestand->setObjectName(QStringLiteral("mBestand"));
    mSettings = mBestand->addAction(QStringLiteral("Instellingen"));
    mSettings->setObjectName(QStringLiteral("mSettings"));
    connect(mSettings, &QAction::triggered, this, [this] { Navigation->OpenConfig(); });
    mBestand->addSeparator();
    mClose = mBestand->addAction(QStringLiteral("Afsluiten"));
    mClose->setObjectName(QStringLiteral("mClose"));
    connect(mClose, &QAction::triggered, this, [this] { close(); });

    auto *mAdvanced = menuBar()->addMenu(QStringLiteral("Geavanceerd"));
    mAdvanced->setObjectName(QStringLiteral("mAdvanced"));
    mStayDisconnected = mAdvanced->addAction(QStringLiteral("Niet automatisch verbinden (GEAVANCEERD!)"));
    mStayDisconnected->setObjectName(QStringLiteral("mStayDisconnected"));
    mStayDisconnected->setCheckable(true);
    connect(mStayDisconnected, &QAction::toggled, this, [](bool on) {
        if (on && dmBusConnection) {
            try {
                dmBusConnection->ResetConnection(true);
            } catch (const std::exception &e) {
                reportEx(QStringLiteral("TMainform.mStayDisconnectedClick"), e);
            }
        }
    });

    mAPI = menuBar()->addMenu(QStringLiteral("API"));
    mAPI->setObjectName(QStringLiteral("mAPI"));
    mAPI->menuAction()->setVisible(false);
    TMainNavigation::BuildMainMenu(this, [this] { return Navigation.get(); });
}

// ---------------------------------------------------------------- life cycle

void TMainform::FormCreate()
{
    FirstStart = true;
    ConnectionToHGWIsLost = false;
    Terminating = false;

    ZavTheLocations &loc = ZavTheLocations::instance();
    // The main block has set up the folders and read the settings; a window
    // made on its own (tests) does it here.
    if (!loc.TheAppIni) {
        loc.AppName = QStringLiteral("Tramvelo");
        loc.SetBasicLocations();
        TKVSXEAppIniSettings::LoadKVSXEAppSettings();
    }
    rectMultiviewMax = 220;
    rectMultiviewMin = 50;
    rectInsertDataMax = 220;
    rectInsertDataMin = 50;
    // A page made before (a test that used the navigation first) starts
    // over as the window's start leaves it.
    if (m_mainPageMade) {
        m_update = {};
        initMainPage();
    }

    tcMaster->setCurrentWidget(tiMain);
    applyGeometry();
    SetCurrentStyle();
    cleanDataFolder();

    // Open a project.
    try {
        if (TKVSXEAppIniSettings::ServerActive()) {
            openHomeServerProject(FormText() + QStringLiteral("FormCreate"));
        } else {
            loc.ProjDir = TKVSXEAppIniSettings::ProjDir();
            if (loc.ProjDir.isEmpty()) {
                OpenBaseNavigation();
            } else if (QFileInfo(loc.ProjDir).isDir()) {
                LoadTheProject();
            } else {
                const QString missing = loc.ProjDir;
                loc.ProjDir.clear();
                OpenBaseNavigation();
                if (fBaseNavigation)
                    fBaseNavigation->SetProjectLabel(missing + QStringLiteral(" BESTAAT NIET. OPEN EEN ANDER PROJECT!!!!!!!"));
            }
        }
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.FormCreate/Open project"), e);
        OpenBaseNavigation();
    }
    // Told to end meanwhile: the window's clock (its heartbeat) does not
    // begin to tick.
    if (!trv::endRequested())
        timerNow->start();
    // The data module, when the start left it for later: once the window
    // has been painted, the chooser in view; a window that is not painted
    // (started hidden) has it a moment later all the same.
    if (!DataModuleKVS) {
        trv::ui::AfterFirstPaint(this, this, [] { SharedDataModule(); });
        QTimer::singleShot(kLeftForLaterAtLatestMs, this, [] { SharedDataModule(); });
    }
    if (Navigation.made() && Navigation.made()->btnAnyDesk)
        Navigation.made()->btnAnyDesk->show();
    // The checks' tasks set up the network's libraries (TLS, proxies) on
    // threads of their own, beside the window's start: in the program they
    // wait until the window has been painted.
    if (trv::endRequested()) {
        // Told to end meanwhile: the start's look-ups are not begun.
    } else if (trv::shell::NetworkChecksAfterFirstPaint()) {
        auto started = std::make_shared<bool>(false);
        const auto startChecks = [this, started] {
            if (std::exchange(*started, true))
                return;
            GetInternetDetails();
            StartUpdateCheck();
        };
        trv::ui::AfterFirstPaint(this, this, startChecks);
        QTimer::singleShot(kLeftForLaterAtLatestMs, this, startChecks);
    } else {
        GetInternetDetails();
        StartUpdateCheck();
    }
    TSplashScreen::Hide();
    FirstStart = false;
}

void TMainform::FormShow()
{
    // The home server's echo of the safe-protocol words is checked afresh.
    decoder.SafeProtocolState = TSafeProtocolState::spNull;
    // Backups that did not reach the cloud earlier go out now, in the background.
    startResend();
    // Once: a key the installer enters later stays until the program ends.
    if (SetDefaultSecurityString)
        SetDefaultSecurityString();
}

void TMainform::FormActivate()
{
    SetBackGroundImage();
}

void TMainform::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainform::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainform::applyGeometry()
{
    int w = TKVSXEAppIniSettings::Width();
    int h = TKVSXEAppIniSettings::Height();
    int l = TKVSXEAppIniSettings::Left();
    int t = TKVSXEAppIniSettings::Top();
    if (w < 400)
        w = 1024;
    if (h < 300)
        h = 768;
    // Left and Top are where the frame stood (the window manager's title
    // bar above the window's own area), Width and Height the window's own
    // size. A place or size saved on another screen (one that is gone, or
    // larger) is brought back onto the screen that holds the window's
    // middle, or onto the primary one: no larger than it, no part outside
    // it. The frame is not there yet; once the window manager has given it,
    // the window is fitted again with it (trv::ui::KeepWindowsOnScreen).
    QRect want(l, t, w, h);
    QScreen *screen = QGuiApplication::screenAt(want.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        want = trv::ui::FitRect(want, screen->availableGeometry());
    resize(want.size());
    move(want.topLeft());

    const QColor accent = QColor::fromString(TKVSXEAppIniSettings::AccentColor());
    if (accent.isValid())
        TheAccentColor = accent;
    // The split of working area and bus monitor comes with the page.
    if (m_mainPageMade)
        splitWorkArea();
}

void TMainform::cleanDataFolder()
{
    const QString data = ZavTheLocations::instance().TheDataFolder;
    if (data.isEmpty())
        return;
    const QFileInfoList dirs = QDir(data).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : dirs) {
        if (!d.fileName().contains(QLatin1Char(' ')))
            continue;
        const QString from = d.absoluteFilePath();
        const QString to = d.absolutePath() + QLatin1Char('/') + QString(d.fileName()).remove(QLatin1Char(' '));
        // Never move onto an existing folder: both stay as they are.
        if (QFileInfo::exists(to) || !QDir().rename(from, to))
            trv::logError(QStringLiteral("TDirectory.Move(") + from, QStringLiteral("cannot move to ") + to);
    }
}

QString TMainform::contextText()
{
    try {
        if (DataModuleKVS && DataModuleKVS->cdsProjS) {
            trv::DataSet *p = DataModuleKVS->cdsProjS;
            if (!p->active() && ZavDSConnection::instance().LocalConnected())
                TOpenDataSets::ProjSOpen();
            return trv::currentText(p, "GUID") + QStringLiteral(", ") + trv::currentText(p, "UNAAM");
        }
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("MainForm.FormClose/Context"), e);
    }
    return QStringLiteral(", ");
}

void TMainform::FormClose()
{
    const QChar cr(QLatin1Char('\r'));
    trv::closeBegins();
    const QString context = contextText();
    Terminating = true;
    auto stepFailed = [&](const QString &step, const std::exception &e) {
        trv::ErrorLogger.error(trv::reportText(QStringLiteral("MainForm.FormClose/") + step + cr + context + cr,
                                              trv::exceptionClassName(e), trv::exceptionMessage(e)));
    };

    // Dialogs still open (the window is closed by the program's orderly
    // stop, SIGTERM, while one is shown) end first, each its own way: a
    // deletion runs to its end and lists the modules it did not reach, an
    // upload or read-out stops before it writes anything more. None asks
    // a question now: there is no one left to answer it.
    try {
        EndOpenDialogs();
    } catch (const std::exception &e) {
        stepFailed(QStringLiteral("Closing Dialogs"), e);
    }
    try {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
    } catch (const std::exception &e) {
        stepFailed(QStringLiteral("Closing BusConnection"), e);
    }
    try {
        for (trv::Timer *t : findChildren<trv::Timer *>())
            t->stop();
    } catch (const std::exception &e) {
        stepFailed(QStringLiteral("Closing Timers"), e);
    }
    TSplashScreen::ShowMessage(QStringLiteral("Closing the app. Saving data.\rOne moment please...."));
    loMain->setEnabled(false);

    // Every change was applied when it was posted; a change the database
    // refused stays pending in its dataset and gets one more try here.
    try {
        if (ZavDSConnection::instance().LocalConnected()) {
            if (DataModuleKVS)
                TOpenDataSets::SaveAllXML(false);
            cloudHandOver();
        } else if (ZavDSConnectionRemote::instance().sqlHGW.connected() && !ConnectionToHGWIsLost) {
            TSplashScreen::ShowMessage(QStringLiteral("Closing connection with the server.\rWait please..."));
            try {
                if (DataModuleKVS)
                    TOpenDataSets::SaveAllXML(false);
                ZavDSConnectionRemote::instance().sqlHGW.close();
            } catch (const std::exception &e) {
                reportEx(QStringLiteral("TMainform.FormClose/Close HGW Connection"), e);
            }
        }
    } catch (const std::exception &e) {
        stepFailed(QStringLiteral("Closing DataSets"), e);
    }
    try {
        // A window closed before it was shown (the end asked for during
        // the start) keeps the place the settings gave it.
        if (isVisible() || !trv::endRequested())
            saveGeometryToSettings();
    } catch (const std::exception &e) {
        stepFailed(QStringLiteral("Writing KVSXEAppiniSettings"), e);
    }
    if (ClearSecurityString)
        ClearSecurityString();
    TSplashScreen::Hide();
}

void TMainform::EndOpenDialogs()
{
    // Innermost first: a message over a dialog ends before the dialog.
    for (int guard = 0; guard < 32; ++guard) {
        QDialog *open = nullptr;
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open = modal;
        if (!open)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && w != this) {
                    open = d;
                    break;
                }
        if (!open)
            return;
        trv::logInfo(QStringLiteral("MainForm.FormClose: ending the open dialog ") + open->objectName());
        open->done(QDialog::Rejected);
        if (open->isVisible())
            open->hide();
    }
}

void TMainform::saveGeometryToSettings()
{
    // The frame's place, as the window opens there again (applyGeometry),
    // and the window's own size.
    const QRect g = (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
    const QPoint frame = g.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
    TKVSXEAppIniSettings::SetLeft(frame.x());
    TKVSXEAppIniSettings::SetTop(frame.y());
    TKVSXEAppIniSettings::SetHeight(g.height());
    TKVSXEAppIniSettings::SetWidth(g.width());
    // The bus monitor's width as the user left it; unchanged when the page
    // was never made.
    if (m_mainPageMade && m_busMonWidth > 0)
        TKVSXEAppIniSettings::SetBusMonWidth(m_busMonWidth);
    saveStyleToSettings();
}

void TMainform::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    event->accept();
    if (EndProcess)
        EndProcess();
    else
        QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- navigation

void TMainform::OpenBaseNavigation()
{
    if (!fBaseNavigation) {
        fBaseNavigation = new TframeBaseNavigation(*this, tiBaseNavigation);
        tiBaseNavigation->layout()->addWidget(fBaseNavigation);
        fBaseNavigation->CreateTheForm();
    }
    tcMaster->setCurrentWidget(tiBaseNavigation);
    fBaseNavigation->ActivateTheForm();
    fBaseNavigation->ShowPage(fBaseNavigation->tiNewOpen);
    TSplashScreen::Hide();
}

void TMainform::ShowMain()
{
    BuildMainPage();
    tcMaster->setCurrentWidget(tiMain);
    tcMain->setCurrentWidget(tiNavigation);
}

void TMainform::AddBusMonitorLine(const QString &line)
{
    AddBusMonitorLines({line});
}

bool TMainform::IsDosGegComplete() const
{
    if (!DataModuleKVS)
        return false;
    trv::DataSet *p = DataModuleKVS->cdsProjS;
    if (!p || !p->active() || p->isEmpty())
        return false;
    auto f = [&](const char *n) { return trv::currentText(p, n).trimmed(); };
    return ZavCStuff::IsEmailValid(f("UEMAIL")) && !f("UNAAM").isEmpty() && !f("USTRAAT").isEmpty()
        && !f("UNR").isEmpty() && !f("UGEMEENTE").isEmpty() && !f("UPC").isEmpty()
        && (!f("UTEL").isEmpty() || !f("UGSM").isEmpty()) && !f("INAAM").isEmpty();
}

void TMainform::UpdateNavigation()
{
    ShowProjectInfo();
    Navigation->UpdateNavigation();
}

void TMainform::ShowProjectInfo()
{
    BuildMainPage();
    auto &loc = ZavTheLocations::instance();
    int members = 0;
    QString client;
    if (DataModuleKVS) {
        try {
            // The project's modules, whatever filter a screen has set on the
            // shared cursor: its members less those with no module of their
            // own (a dimmer group's controls, software members ...).
            if (DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active()) {
                std::unique_ptr<trv::DataSet> all = DataModuleKVS->cdsMembers->clone(true);
                all->setFiltered(false);
                for (all->first(); !all->eof(); all->next())
                    if (!ZavCStuff::IsPseudoMemberType(all->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger()))
                        ++members;
            }
            client = trv::currentText(DataModuleKVS->cdsProjS, "UNAAM");
        } catch (const std::exception &e) {
            reportEx(QStringLiteral("TMainform.UpdateNavigation"), e);
        }
    }
    lblProjectTitle->setText(loc.ProjDirName);
    QString info;
    // In the language of the screens; the client's name as it was typed.
    if (!client.isEmpty())
        info += trv::promptText(QStringLiteral("Klant: %1")).arg(client) + QLatin1Char('\n');
    info += trv::promptText(QStringLiteral("Aantal modules: %1")).arg(members);
    if (members == 0)
        info += QLatin1Char('\n') + trv::promptText(QStringLiteral("Dit project heeft nog geen modules."));
    lblProjectInfo->setText(info);
}

void TMainform::FollowMembers()
{
    // Once per turn of the event loop, after the step that stored them.
    if (m_followMembersQueued)
        return;
    m_followMembersQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_followMembersQueued = false;
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers || !DataModuleKVS->cdsMembers->active() || !m_mainPageMade)
            return;
        ShowProjectInfo();
        // The tiles of Home and the strip beside the list and the editors.
        if (tcMaster->currentWidget() == tiMain && tcMain->currentWidget() == tiNavigation)
            Navigation->UpdateNavigation();
        else
            Navigation->NavTiles().UpdateNavigation();
    });
}

void TMainform::ShowMembersList()
{
    if (TEditorRegistry::IsRegistered(QStringLiteral("TframeMemberList")))
        Navigation->ShowMembersList();
}

void TMainform::MakeMembersList()
{
    if (!TEditorRegistry::IsRegistered(QStringLiteral("TframeMemberList")))
        return;
    try {
        if (!m_mainPageMade) {
            // The page it stands on first, in a turn of its own.
            BuildMainPage();
            QTimer::singleShot(0, this, [this] { MakeMembersList(); });
            return;
        }
        Navigation->MakeMembersList();
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.MakeMembersList"), e);
    }
}

// ---------------------------------------------------------------- opening

bool TMainform::IsGuidDatabaseName(const QString &fileName)
{
    return fileName.size() == 40 && fileName.indexOf(QLatin1Char('-')) == 8
        && fileName.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive);
}

QStringList TMainform::ProjectDatabases(const QString &folder)
{
    QStringList out;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.fdb")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        if (IsGuidDatabaseName(f))
            out << f;
    return out;
}

QString TMainform::beginOpening()
{
    // A project opens into the shared data module: made now if the start
    // left it for later.
    SharedDataModule();
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString dir = trv::paths::withDelimiter(loc.ProjDir);
    setWindowTitle(kCaption + QLatin1Char(' ') + dir + QStringLiteral(" Opening..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.LoadTheProject/ResetConnection"), e);
    }
    TSplashScreen::ShowMessage(QStringLiteral("Opening ") + dir);

    try {
        if (!TKVSXEAppIniSettings::ServerActive()) {
            loc.SetProject(dir);
            TProjectIniSettings::LoadProjectSettings(loc.TheProjectIni.get());
        }
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.LoadTheProject/LoadProjectSettings"), e);
    }
    return dir;
}

void TMainform::LoadTheConnectedProject(const QString &guid)
{
    // The database is connected and at the current schema already: a
    // second connection would only save and close the tables just written
    // and attach the same file again.
    if (!ZavDSConnection::instance().LocalConnected()) {
        trv::logError(QStringLiteral("TMainform.LoadTheConnectedProject"), QStringLiteral("not connected: ") + guid);
        LoadTheProject();
        return;
    }
    beginOpening();
    TKVSXEAppIniSettings::SetServerActive(false);
    LoadTheProjectDetails(guid);
    TSplashScreen::Hide();
}

void TMainform::LoadTheProject()
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString dir = beginOpening();

    const QStringList dbs = ProjectDatabases(dir);
    if (dbs.size() > 1) {
        TSplashScreen::Hide();
        trv::prompts().message(QStringLiteral("Er wordt meer dan 1 database gevonden!"), trv::PromptKind::Warning);
        loc.ProjDir.clear();
        OpenBaseNavigation();
        return;
    }
    if (dbs.isEmpty()) {
        if (TKVSXEAppIniSettings::ServerActive() && !TProjectIniSettings::UserName().isEmpty()) {
            openHomeServerProject(QStringLiteral("LoadTheProject"));
        } else {
            TSplashScreen::Hide();
            // A folder without its database: say so rather than show the
            // chooser without a word.
            if (QFileInfo(dir).isDir() && !TKVSXEAppIniSettings::ServerActive())
                trv::prompts().message(QStringLiteral("In de projectmap %1 staat geen projectdatabase.\r"
                                                      "Kies een ander project of maak een nieuw project aan.")
                                           .arg(dir),
                                       trv::PromptKind::Warning);
            loc.ProjDir.clear();
            OpenBaseNavigation();
        }
        TSplashScreen::Hide();
        return;
    }

    const QString guid = dbs.first().left(36);
    TSplashScreen::ShowMessage(QStringLiteral("Installing Firebird Database..."));
    const bool installed = TFirebird::InstallFirebird();
    TKVSXEAppIniSettings::SetFBInstalled(installed);
    TSplashScreen::Hide();
    if (!installed) {
        trv::prompts().message(QStringLiteral("Een lokaal project kan niet aangemaakt worden omdat de Firebird Database niet "
                                              "kan geïnstalleerd worden"),
                               trv::PromptKind::Error);
        OpenBaseNavigation();
        return;
    }
    loginLoop(guid);
    TSplashScreen::Hide();
}

void TMainform::loginLoop(const QString &guid)
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    ZavDSConnection &con = ZavDSConnection::instance();
    std::unique_ptr<TdbLogin> login;
    bool cancelled = false;
    bool connected = TdbLogin::ConnectDatabase(guid);
    while (!connected) {
        const QString cls = con.LastErrorClass.isEmpty() ? QStringLiteral("EDatabaseError") : con.LastErrorClass;
        const QString msg = con.LastErrorMessage;
        trv::errorLog().error(trv::reportText(QStringLiteral("MainForm LoadTheProject, Local Project\r") + cls
                                                  + QStringLiteral(", "),
                                              cls, msg));
        con.fdcLocal.close();
        if (!isLoginRefusal(msg)) {
            // Locked, damaged or unreadable: asking for a login won't help.
            trv::prompts().message(QStringLiteral("Het laatst opgeslagen project kan niet geopend worden")
                                       + QStringLiteral("\r\r") + loc.ProjDir + QStringLiteral("\r\rTech info:\r") + cls
                                       + QLatin1Char('\r') + msg,
                                   trv::PromptKind::Error);
            loc.ProjDir.clear();
            loc.ProjDirName.clear();
            OpenBaseNavigation();
            return;
        }
        if (!login)
            login = std::make_unique<TdbLogin>(this);
        login->edFBUserName->setText(FBUser);
        login->edFBUserPasw->setText(FBPassword);
        login->TheGuid = guid;
        if (login->showModal() != QDialog::Accepted) {
            cancelled = true;
            break;
        }
        connected = login->Connected;
    }
    login.reset();
    if (cancelled) {
        loc.ProjDir.clear();
        loc.ProjDirName.clear();
        OpenBaseNavigation();
        return;
    }
    if (con.DBVersion > TDataBaseVersions::CurrentVersion) {
        // Written by a newer program: this one would work on a schema it
        // doesn't know. Closed again, the file untouched.
        con.CloseLocal();
        trv::prompts().message(QStringLiteral("Dit project is gemaakt met een nieuwere versie van het programma "
                                              "(databaseversie %1, dit programma kent versie %2) en wordt niet geopend.\r"
                                              "Werk het programma bij om dit project te openen.")
                                   .arg(con.DBVersion)
                                   .arg(TDataBaseVersions::CurrentVersion),
                               trv::PromptKind::Warning);
        loc.ProjDir.clear();
        loc.ProjDirName.clear();
        OpenBaseNavigation();
        return;
    }
    TKVSXEAppIniSettings::SetServerActive(false);
    LoadTheProjectDetails(guid);
}

void TMainform::openHomeServerProject(const QString &place)
{
    SharedDataModule();
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    try {
        remote.Connect2DS_HGW(TKVSXEAppIniSettings::ServerIP(), TKVSXEAppIniSettings::ServerBusPort(),
                              ZavCStuff::HashPassw(ZavDSConnectionRemote::HGWPassPhrase), ZavDSConnectionRemote::HGWUser);
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.") + place + QStringLiteral("/Connect2DS_HGW"), e);
    }
    const auto opened = awaitRemote<bool>(this, [&remote] {
        remote.sqlHGW.open();
        return true;
    });
    // The program ends meanwhile: nothing opened, nobody to tell.
    if (opened.cutShort)
        return;
    if (!opened.ok()) {
        TSplashScreen::Hide();
        ZavDSConnection::ShowConnectionException(place, opened.errorClass, opened.errorMessage);
        OpenBaseNavigation();
        return;
    }
    if (remote.sqlHGW.connected())
        LoadTheProjectDetails(QString());
    else
        OpenBaseNavigation();
}

bool TMainform::cloudCheckOk(const QString &guid, QString *status)
{
    *status = QStringLiteral("Ok");
    if (!TKVSXEAppIniSettings::CloudProject() || guid.isEmpty())
        return true;
    *status = QStringLiteral("NotOk");
    if (!ZavDSConnection::instance().LocalConnected())
        return false;
    const auto asked = awaitRemote<int>(this, [guid] { return TLocalBackup2VLT::CloudUpdateNr(guid); });
    if (asked.cutShort) {
        *status = QStringLiteral("Ending");
        return false;
    }
    if (!asked.ok()) {
        trv::logError(QStringLiteral("TMainform.LoadTheProjectDetails/Cloud"), asked.errorClass + QStringLiteral(": ") + asked.errorMessage);
        return false;
    }
    const int remoteNr = *asked.value;
    try {
        TOpenDataSets::ProjSOpen();
        // The project's own update number (the row's UPDATENR), not the
        // REST port that shares the cloud record's column.
        const int localNr = DataModuleKVS ? DataModuleKVS->cdsProjS->fieldByName(QStringLiteral("UPDATENR")).asInteger() : 0;
        if (remoteNr < localNr) {
            *status = QStringLiteral("RemoteVer < LocalVer");
            return false;
        }
        *status = QStringLiteral("Ok");
        if (DataModuleKVS)
            DataModuleKVS->CloudProjectUpdateNr = remoteNr;
        return true;
    } catch (const std::exception &e) {
        reportEx(QStringLiteral("TMainform.LoadTheProjectDetails/Cloud"), e);
        return false;
    }
}

void TMainform::fillPresets()
{
    trv::DataSet *p = DataModuleKVS->cdsProjS;
    if (!p->active() || p->isEmpty())
        return;
    static const std::pair<const char *, const char *> presets[] = {
        {"PRESET1", "Nacht"}, {"PRESET2", "Dag"}, {"PRESET3", "Afwezig"}, {"PRESET4", "Vakantie"}};
    for (const auto &[name, def] : presets) {
        if (!p->fieldByName(QLatin1String(name)).asString().isEmpty())
            continue;
        p->edit();
        p->fieldByName(QLatin1String(name)).setValue(QString::fromUtf8(def));
        p->post();
    }
}

void TMainform::checkDatabaseVersion()
{
    trv::DataSet *v = DataModuleKVS->cdsDBVersion;
    if (!v->active())
        TOpenDataSets::DBVersionOpen();
    v->setFilter(QStringLiteral("DBVersionID = 1"));
    v->setFiltered(true);
    const int n = v->recordCount();
    if (n == 1) {
        v->first();
        const int nr = v->fieldByName(QStringLiteral("DBVERSIONNR")).asInteger();
        if (nr < kSupportedDbVersion) {
            AddBusMonitorLine(QStringLiteral("Database version is not OK!"));
            AddBusMonitorLine(QStringLiteral("Database: ") + QString::number(nr) + QStringLiteral(" < Softw: ")
                              + QString::number(kSupportedDbVersion));
        } else if (nr > kSupportedDbVersion) {
            trv::logInfo(QStringLiteral("Database version: ") + QString::number(nr) + QStringLiteral(" <> SoftwVersion: ")
                         + QString::number(kSupportedDbVersion));
        }
    } else {
        trv::logError(QStringLiteral("TMainform.LoadTheProjectDetails"),
                      QStringLiteral("Too Many records in the DBVersion table: ") + QString::number(n));
    }
    v->setFiltered(false);
}

void TMainform::LoadTheProjectDetails(const QString &AGuid)
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    if (!DataModuleKVS) {
        trv::logError(QStringLiteral("TMainform.LoadTheProjectDetails"), QStringLiteral("no data module"));
        return;
    }
    TDataModuleKVS &dm = *DataModuleKVS;
    // The project's bars and pop-ups are filled below.
    Navigation->BuildMainArea();
    TSplashScreen::ShowMessage(QStringLiteral("Opening necessary datasets..."));
    dm.BackupReadyForVLT = false;

    QString status;
    if (!cloudCheckOk(AGuid, &status)) {
        trv::logInfo(QStringLiteral("TMainform.LoadTheProjectDetails/Do not open: ") + status);
        // Told to end while the cloud was asked: the chooser is not opened
        // either.
        if (!trv::endRequested())
            OpenBaseNavigation();
        return;
    }

    // Once the program is told to end, no further step begins: each runs
    // whole or not at all, and the close saves what the steps did. The
    // debug log names each step as it begins.
    auto step = [&](const QString &name, const std::function<void()> &fn) {
        if (trv::endRequested())
            return false;
        trv::logInfo(QStringLiteral("TMainform.LoadTheProjectDetails/") + name);
        try {
            fn();
            return true;
        } catch (const std::exception &e) {
            reportEx(QStringLiteral("TMainform.LoadTheProjectDetails/") + name, e);
            return false;
        }
    };
    step(QStringLiteral("ProjS"), [&] {
        TOpenDataSets::ProjSOpen();
        fillPresets();
    });
    if (ZavDSConnection::instance().LocalConnected()) {
        // The client's and installer's data live in the project row; the
        // project file repeats them for the project chooser.
        step(QStringLiteral("ClientData"), [&] {
            // A file made anew (a folder without one, one set aside as
            // damaged) names the project's database as every other does.
            if (TProjectIniSettings::Guid().isEmpty() && !AGuid.isEmpty())
                TProjectIniSettings::SetGuid(AGuid);
            TProjectIniSettings::TakeIntoProjectRow(*dm.cdsProjS);
            TProjectIniSettings::FollowProjectRow(*dm.cdsProjS);
        });
    }
    step(QStringLiteral("InstallerDetails"), [&] {
        trv::DataSet *p = dm.cdsProjS;
        const bool hasImage = p->active() && !p->isEmpty() && !p->fieldByName(QStringLiteral("IIMAGE")).isNull()
            && !p->fieldByName(QStringLiteral("IIMAGE")).asBytes().isEmpty();
        Navigation->btnInstallerDetails->setVisible(hasImage);
    });
    rectHeartBeat->hide();
    step(QStringLiteral("Members"), [&] {
        TOpenDataSets::MembersOpen();
        dm.CreateDictionaries();
        TOpenDataSets::ToSyncOpen();
        dm.MembersUpdated = true;
        dm.SelDataSet = dm.cdsMembers;
    });

    TSplashScreen::ShowMessage(QStringLiteral("Arranging screens"));
    ShowMain();
    TSplashScreen::ShowMessage(QStringLiteral("Updating navigation screens"));
    const bool homeServer =
        TKVSXEAppIniSettings::ServerActive() && ZavDSConnectionRemote::instance().sqlHGW.connected();
    if (homeServer)
        loc.ProjDirName = trv::currentText(dm.cdsProjS, "UNAAM");
    else
        loc.ProjDirName = QDir(loc.ProjDir).dirName();
    step(QStringLiteral("UpdateNavigation"), [&] { UpdateNavigation(); });
    step(QStringLiteral("SetConnection"), [&] { SetConnection(); });

    const QString version = ZavCStuff::GetBuildInfoAsString();
    if (homeServer) {
        rectHome->setStyleSheet(QStringLiteral("QFrame#rectHome { border: 2px solid %1; }").arg(TheAccentColor.name()));
        rectHGWConnection->show();
        QString ip;
        const auto info = awaitRemote<std::pair<QString, int>>(this, [] {
            TServerMethodsHGWClient hgw(ZavDSConnectionRemote::instance().sqlHGW);
            const QString serverIp = hgw.GetServerIP();
            return std::make_pair(serverIp, hgw.GetServerUpdateNr());
        });
        if (info.ok()) {
            ip = info.value->first;
            dm.UpdateNr = info.value->second;
        } else if (!info.cutShort) {
            trv::logError(QStringLiteral("TMainform.LoadTheProjectDetails/HGW"), info.errorClass + QStringLiteral(": ") + info.errorMessage);
        }
        setWindowTitle(kCaption + QStringLiteral(" - ") + version + QStringLiteral(": HGW Verbinding: ")
                       + trv::currentText(dm.cdsProjS, "UNAAM") + QLatin1Char('(') + ip + QLatin1Char(')'));
        loc.ProjDir = trv::paths::withDelimiter(loc.TheExportLocation);
        trv::paths::ensureFolder(loc.ProjDir, QStringLiteral("TMainform.LoadTheProjectDetails/ExportLocation"));
        mAPI->menuAction()->setVisible(true);
    } else {
        mAPI->menuAction()->setVisible(false);
        rectHome->setStyleSheet(QString());
        rectHeartBeat->hide();
        rectHGWConnection->hide();
        if (TKVSXEAppIniSettings::ServerActive())
            loc.ProjDir.clear();
        setWindowTitle(kCaption + QStringLiteral(" - ") + version + QStringLiteral(": ") + loc.ProjDir);
    }
    loMain->setEnabled(true);
    if (ZavDSConnection::instance().LocalConnected()) {
        tiAutoBackup->setInterval(600000);
        tiAutoBackup->start();
    }
    // Incomplete client data are flagged by the badge on the settings tile
    // and on "Project gegevens", not by opening that page at every start: a
    // project made by the new-project wizard lacks them by design (it asks
    // neither the client's e-mail nor postcode or phone), and the installer
    // fills them in when the client is known.
    step(QStringLiteral("CheckPresetTexts"), [&] { dm.CheckPresetTexts(); });
    step(QStringLiteral("DBVersion"), [&] { checkDatabaseVersion(); });
    TSplashScreen::Hide();
}
