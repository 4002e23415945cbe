#include "shell/TramveloMain.h"

#include "bus/AnswerRoute.h"
#include "bus/BusDataKVS.h"
#include "bus/BusDecoder.h"
#include "bus/BusMemberHooks.h"
#include "bus/DecoderRoutes.h"
#include "bus/TRV_BusConnection.h"
#include "bus/TRV_FindServers.h"
#include "data/DataMod.h"
#include "data/SharedDataModule.h"
#include "data/EndpointSettings.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Languages.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/core/DesktopTheme.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/db/FirebirdApi.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "platform/ui/AfterFirstPaint.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/ScreenFit.h"
#include "shell/MainNavigation.h"
#include "shell/ProgramStart.h"
#include "shell/ScreenTranslator.h"
#include "shell/StartOrder.h"
#include "shell/StartupTiming.h"
#include "shell/StyleBooks.h"
#include "shell/uMainform.h"
#include "platform/core/Termination.h"
#include "shell/uSplashScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSqlDatabase>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <memory>

namespace {

constexpr qint64 kErrorLogCap = 2000 * 1024;

// From the window's close to the process's end: the program's own saving
// (the cloud's answers waited for at most TMainform::kCloseCheckMs), then
// what is left of this for background tasks and the libraries' exit
// handlers. Within 2 s whatever a peer does.
constexpr qint64 kExitBudgetMs = 1500;
constexpr qint64 kLeastExitWaitMs = 200;

} // namespace

void ShowStartSplash()
{
    (void)QtConcurrent::run([] { QImageReader::supportedImageFormats(); });
    TSplashScreen::ShowMessage(QStringLiteral("Application Starting! Please wait..."));
}

void WireBusLink(ZavBusConnection &bus, TBusDataKVS &busData)
{
    bus.setBusData(&busData);
    bus.setOfflineQueue(&busData);
    RegisterBusMemberHooks(&busData);
    ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
    ep.installerListFolder = ZavTheLocations::instance().TheDataFolder;
    ZavCStuff::setEndpoints(ep);
}

void WireMainformDecoder(TMainform &mainform, ZavBusConnection &bus)
{
    // The decoder's destructor unbinds the link's handlers again.
    mainform.decoder.Attach(&bus);
    // The badge follows the members queued while the network link is down.
    bus.UpdateToSync = [] {
        if (TMainNavigation *n = TMainNavigation::Instance())
            n->UpdateToSync();
    };
    mainform.decoder.Register(TRoute::CalculateParameters, [](const TRouteArgs &a) {
        if (DataModuleKVS)
            DataModuleKVS->CalculateParameters(a.lsb, a.value2);
    });
}

void CloseOnSignals(std::unique_ptr<TMainform> &mainform, const bool &running)
{
    // A session logout or `kill` closes the window the normal way; set
    // before the database engine loads, which would take the signals.
    // During the start the waits under way end (trv::OnEnd) and the start
    // goes no further: it closes the window itself once its step is done,
    // not from inside that step.
    trv::setTerminationHandler([&mainform, &running] {
        if (running && mainform)
            mainform->close();
        QCoreApplication::quit();
    });
    // The close above saves the project, so the database's client library
    // must not end its attachments on the same signal (asked of it when it
    // opens, with the first database).
    trv::db::keepAttachmentsOnSignals();
}

void CloseOnSignals(std::unique_ptr<TMainform> &mainform)
{
    static const bool runs = true;
    CloseOnSignals(mainform, runs);
}

void EndTramvelo(std::unique_ptr<TMainform> &mainform, std::unique_ptr<ZavBusConnection> &bus,
                 std::unique_ptr<TDataModuleKVS> &dm)
{
    // The window has run its close (timers stopped, pending changes given
    // one more try); nothing reaches the datasets from the bus after the
    // link is gone. Then every open table is saved and closed, and only
    // then the database connection. With the display gone the windows stay
    // (taking them down talks to the display) and the process ends without
    // them.
    if (!trv::displayGone())
        mainform.reset();
    bus.reset();
    if (dm) {
        try {
            dm->SaveAndCloseAll();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("Main/SaveAndCloseAll"), e);
        }
        DataModuleKVS = nullptr;
        dm.reset();
    }
    ZavDSConnection::instance().fdcLocal.close();
}

namespace {

// A start that only tells the user something: in the language the running
// one shows, everything read only (the settings, the translation table).
void TellInTheLanguageOfTheSettings(const QString &text, trv::PromptKind kind)
{
    const QString settings = ZavTheLocations::instance().DataFolderFile(QStringLiteral("Tramvelo.ini"));
    const QString lang = trv::IniFile(settings).readString(QStringLiteral("Screen"), QStringLiteral("Language"),
                                                          QStringLiteral("nl"));
    // From the table as it is: the running one may be using it, and builds
    // and keeps it itself.
    trv::setPromptTranslator([lang](const QString &text) { return ZavLanguages::TextInTableAsItIs(text, lang); });
    trv::prompts().message(text, kind);
}

} // namespace

int TellRunningInstance(qint64 pid)
{
    // One that does not answer cannot be worked in: the user is told how to
    // let a stopped one go on (it keeps what it has not saved yet), or how
    // to end one stuck in the system.
    QString text;
    switch (pid <= 0 ? trv::InstanceLock::Going::Answers : trv::InstanceLock::howItGoes(pid)) {
    case trv::InstanceLock::Going::Answers:
        text = pid <= 0 ? QStringLiteral("Tramvelo draait al. Werk verder in dat venster.")
                        : QStringLiteral("Tramvelo draait al (proces %1). Werk verder in dat venster.").arg(pid);
        break;
    case trv::InstanceLock::Going::Stopped:
        text = QStringLiteral("Tramvelo draait al (proces %1), maar het is stilgezet. Laat het verder lopen met de "
                              "opdracht \"kill -CONT %1\" en werk verder in dat venster.")
                   .arg(pid);
        break;
    case trv::InstanceLock::Going::Stuck:
        text = QStringLiteral("Tramvelo draait al (proces %1), maar het reageert niet. Beëindig het met de opdracht "
                              "\"kill -9 %1\" en start Tramvelo opnieuw.")
                   .arg(pid);
        break;
    }
    TellInTheLanguageOfTheSettings(text, trv::PromptKind::Warning);
    return 0;
}

int TellLockNotOpened(const QString &file, int error, const QString &why)
{
    // The system's own words go to the log; the user reads what to do.
    trv::logError(QStringLiteral("TramveloMain.TellLockNotOpened"), QStringLiteral("%1: %2").arg(file, why));
    QString text;
    switch (error) {
    case EISDIR:
        text = QStringLiteral("Tramvelo kan niet starten: op de plaats van het bestand %1 staat een map. Verwijder of "
                              "hernoem die map en start Tramvelo opnieuw.")
                   .arg(file);
        break;
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
        text = QStringLiteral("Tramvelo kan niet starten: het bestand %1 kan niet vergrendeld worden, want de map waarin "
                              "het staat laat geen bestandsvergrendeling toe (bijvoorbeeld een netwerkmap). Start "
                              "Tramvelo met TRAMVELO_HOME op een map van een lokale schijf.")
                   .arg(file);
        break;
    default:
        text = QStringLiteral("Tramvelo kan niet starten: het bestand %1 kan niet geopend worden. Geef uw gebruiker "
                              "schrijfrecht op dat bestand en zijn map, of verwijder het bestand als het van een andere "
                              "gebruiker is (bijvoorbeeld na een start met sudo), en start Tramvelo opnieuw.")
                   .arg(file);
        break;
    }
    TellInTheLanguageOfTheSettings(text, trv::PromptKind::Error);
    return 1;
}

int RunTramvelo(const TProgramStart &start)
{
    // Before anything else: a signal from here on ends the program at
    // whatever step of the start it comes (the start program held it back
    // until now). While the window runs, it closes the window.
    bool running = false;
    std::unique_ptr<TMainform> mainform;
    CloseOnSignals(mainform, running);
    // A display that goes ends the program from here on, as a signal does;
    // until there is something to save (below) it just ends.
    trv::ui::watchTheDisplay();
    if (start.onlyTells()) {
        TStyleBooks::UseBaseStyle();
        return start.runsElsewhere ? TellRunningInstance(start.runningInstance)
                                   : TellLockNotOpened(start.lockFile, start.lockErrno, start.lockError);
    }
    const QElapsedTimer &startTime = start.sinceStart;
    // The start made the application and holds the lock; the program's base
    // style from here on (the splash is polished again only where the
    // desktop's style is not already the base style).
    TStyleBooks::UseBaseStyle();
    // The splash the start shows ("Application Starting! Please wait...");
    // the start also set the image-format plugins loading.
    TSplashScreen::Adopt(start.splash, start.splashText);
    const QString base = trv::paths::baseFolder();

    ZavTheLocations &loc = ZavTheLocations::instance();
    loc.AppName = QStringLiteral("Tramvelo");
    const bool foldersOk = loc.SetBasicLocations();
    trv::generalLog().setFileDestination(loc.TheLogFolder);
    trv::ErrorLogger.setFileDestination(loc.TheLogFolder, kErrorLogCap);
    // The general log only records while diagnosing (switched off before
    // its first line otherwise); errors always reach the error log.
    trv::generalLog().setEnabled(qEnvironmentVariableIsSet("TRAMVELO_DEBUG_LOG"));
    trv::logInfo(QStringLiteral("Tramvelo started"));
    TKVSXEAppIniSettings::LoadKVSXEAppSettings();
    // In another language than Dutch the translation table is read on a
    // worker while the modules and the window are made.
    if (trv::shell::TranslatesScreens())
        ZavLanguages::ReadAhead();
    TFirebirdSettings::LoadFirebirdSettings();
    LoadEndpointSettings(loc.TheDataFolder + QStringLiteral("Endpoints.ini"));
    // Every window on its screen, scrolling where the screen is too small.
    trv::ui::KeepWindowsOnScreen();

    // Screens, and every text the program composes (a tile's count, a
    // line of the bus monitor), in the configured language; the table is
    // taken from its worker on first use.
    trv::shell::InstallScreenTranslator();

    int rc = 0;
    std::unique_ptr<ZavFindServers> findServers;
    std::unique_ptr<ZavBusConnection> bus;
    // The bus link's view of the shared data module (current member, action
    // line, offline queue); outlives the link.
    TBusDataKVS busData;
    std::unique_ptr<TDataModuleKVS> dm;
    // The way out, after the window's close: from the end of the run, or
    // from inside it when the display goes.
    bool endBegun = false;
    const auto endTheProgram = [&] {
        endBegun = true;
        // Nothing makes the data module while the program ends.
        MakeSharedDataModuleOnFirstNeed(nullptr);
        // Network waits of background tasks end now, while the project saves.
        trv::closeBegins();
        trv::beginClosing();
        // The translation table is saved when its module goes; the window and
        // the data modules after it, while the application still exists.
        trv::shell::ReleaseLanguageTable();
        trv::setPromptParent(nullptr);
        // The discovery goes with the window and the link, before the tables.
        if (!trv::displayGone())
            mainform.reset();
        bus.reset();
        findServers.reset();
        EndTramvelo(mainform, bus, dm);
        if (!trv::displayGone())
            TSplashScreen::Destroy();
        loc.DataModuleDestroy();
        // Everything of ours is saved and closed; the next start may begin,
        // also should the end below not pass through the lock's destructor.
        if (start.unlockInstance)
            start.unlockInstance();
    };
    // What the display's end leaves to do when it comes during the start
    // (from inside one of its steps, which does not go on) or during the way
    // out: the project's tables saved and closed, then its database, and the
    // lock given up.
    const auto saveWhatIsOpen = [&] {
        try {
            if (dm)
                dm->SaveAndCloseAll();
            ZavDSConnection::instance().fdcLocal.close();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("Main/DisplayGone"), e);
        }
        if (start.unlockInstance)
            start.unlockInstance();
    };
    // While the window runs its close comes first, which saves as a
    // signal's does; met again from inside that save, what is left of it.
    int displayEnds = 0;
    trv::setEndWhenTheDisplayGoes(
        [&] {
            if (displayEnds++ == 0 && running && !endBegun && mainform) {
                mainform->close();
                endTheProgram();
            } else {
                saveWhatIsOpen();
            }
        },
        int(kExitBudgetMs));
    try {
        // The modules in their order; the later ones join as they are built.
        ZavCStuff::instance();
        // The data module (its some hundred datasets built, the sun table
        // reckoned) is made once the window has first been painted, or
        // sooner by what needs it: opening the last project, the style that
        // follows the sun. The project chooser shows without it.
        MakeSharedDataModuleOnFirstNeed([&dm] { dm.reset(TDataModuleKVS::CreateShared()); });
        ZavDSConnection::instance();
        ZavDSConnectionRemote::instance();
        // dmFindServers; its query (the network interfaces listed, a socket
        // bound) goes once the window has been painted, the answers come a
        // while later in any case.
        findServers = std::make_unique<ZavFindServers>(nullptr, ZavFindServers::FirstQuery::ByOwner);
        bus = std::make_unique<ZavBusConnection>(); // dmBusConnection while it lives
        WireBusLink(*bus, busData);

        TMainform::ApplyStartStyle();
        trv::shell::SetNetworkChecksAfterFirstPaint(true);
        mainform = std::make_unique<TMainform>();
        trv::setPromptParent(mainform.get());
        WireMainformDecoder(*mainform, *bus);
        if (!foldersOk)
            trv::prompts().message(QStringLiteral("De map %1 kan niet aangemaakt worden. Instellingen en logboeken worden niet bewaard.")
                                       .arg(base),
                                   trv::PromptKind::Error);
        // Told to end during the start: the steps not yet begun are left,
        // and a window that opened its project closes it the normal way.
        if (!trv::endRequested()) {
            mainform->FormCreate();
            if (trv::endRequested())
                mainform->close();
        }
        if (!trv::endRequested()) {
            trv::ui::AfterFirstPaint(mainform.get(), findServers.get(), [f = findServers.get()] { f->Search4LNQ(); });
            // The desktop's colour scheme, for the style that follows it: its
            // answer comes later in any case (the style's tick takes it), and
            // the session bus's connection need not hold the window back.
            trv::ui::AfterFirstPaint(mainform.get(), mainform.get(), [] { trv::desktop::watchPortal(); });
            mainform->show();
            TSplashScreen::Hide();
            trv::shell::ReportStartup(startTime, mainform.get());
            if (!start.fontFailure.isEmpty())
                trv::logError(QStringLiteral("Main.LoadFontConfiguration"), start.fontFailure);
            // A signal that came since the last look (its handler runs from
            // the loop) is still taken: quit() before the loop would be lost.
            running = true;
            if (trv::endRequested())
                mainform->close();
            else
                rc = QApplication::exec();
            running = false;
        }
    } catch (const std::exception &e) {
        trv::ErrorLogger.error(trv::reportText(QStringLiteral("RUN: Dpr error ") + ZavCStuff::GetPublicIP(),
                                              trv::exceptionClassName(e), QString::fromUtf8(e.what())));
        rc = 0;
    }
    running = false;
    endTheProgram();
    // Everything is saved: a display that goes now just ends the process.
    trv::setEndWhenTheDisplayGoes({}, 0);
    return trv::endWithin(rc, int(qMax(kLeastExitWaitMs, kExitBudgetMs - trv::msSinceCloseBegan())));
}
