// How long the window thread goes without getting back to its event loop
// while the program works a project of 1,000 members and 100,000 action
// lines: start (the window made, the last project opened), Home, the
// installer's paths through the editors (50 members made in the add-member
// window, the editor of every family the dispatcher opens opened (an md
// display, which has no tile, written as an older project's conversion
// writes it), the screens that are no member's editor (logic, scenes,
// synchronisation, IoT, notifications, astro clock, building and power,
// the app designer's pages) and the menu screens an installer opens often
// (member list, where-used search, settings, languages, moving logic), the
// RGBW palette's tab first shown, the thermostat display's text
// confirmed with Enter, a sensor picked for it, the DMX module programmed,
// an RGBW palette series written, the code keyboards and DMX opened
// again after the project was reopened, and each family's tile clicked as
// the first thing after a reopen of its own), ten
// minutes of bus traffic at 240 words a second (a saturated serial bus)
// with the bus-monitor day file on, the link lost for two of those minutes
// while programming words are sent (the offline queue) and found again, a
// new project made from the chooser's wizard (its database made and brought
// to the current schema, the add-member window it opens with closed), and closing (with the window on screen, then the
// end after it has gone, which no one sees: its gaps are printed apart and
// not counted). The minutes run on the program's virtual clock; the words go
// through a fake bus over loopback TCP. A watch (StallWatch) notes every
// time the loop did not turn for more than 50 ms, with the phase.
//
// TRAMVELO_BENCH_LINES=1000000 makes the project a million action lines
// (still 1,000 members).
//
// Prints the stalls (with the window thread's own processor time in each),
// the longest gap of each phase and the first turn of start (making the
// modules and the window, up to the event loop's first turn); the exit code
// is the number of stalls while the window is shown. Offscreen, private base
// folder.
#include "BenchProject.h"
#include "DecoderBench.h"
#include "ProgramScreens.h"
#include "data/TRV_CStuff.h"
#include "editors/display/frQPT.h"
#include "editors/dmx/uDMX.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/frRGBW.h"
#include "members/AddNewMemberForm.h"
#include "app/frMTMain.h"
#include "support/PickerDriver.h"
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uKVSXEAppIniSettings.h"
#include "fakes/bus/FakeBus.h"
#include "platform/core/Clock.h"
#include "platform/core/StallWatch.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/NavigationTiles.h"
#include "shell/frBaseNavigation.h"
#include "shell/TramveloMain.h"
#include "shell/uMainform.h"
#include "shell/uSplashScreen.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "BenchPrograms.h"

namespace bench_window_stalls {

namespace {

void turn(int ms = 0)
{
    trv::test::settle(ms);
}

// With TRAMVELO_BENCH_EVENTS=<ms> set, every event the window thread takes
// longer than that to handle (15 ms if no number is given) is noted, with
// its receiver, its type and how many widgets were painted in it, so that a stall can
// be put down to what ran in it. Events within events are timed one level
// deep (a paint inside an update request, a close inside its window).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    struct Slow {
        qint64 atMs;
        double ms;
        bool inner;
        QString what;
    };
    QElapsedTimer clock;
    std::vector<Slow> slow;
    bool enabled = false;
    int thresholdMs = 15;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!enabled)
            return QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint)
            ++m_paints;
        if (m_depth > 1)
            return QApplication::notify(receiver, event);
        // Named before it is handled: a receiver may delete itself.
        const int type = int(event->type());
        const QString what = QStringLiteral("%1 \"%2\" event %3")
                                 .arg(QString::fromLatin1(receiver ? receiver->metaObject()->className() : ""),
                                      receiver ? receiver->objectName() : QString())
                                 .arg(type);
        const qint64 at = clock.isValid() ? clock.elapsed() : 0;
        const int paintsBefore = m_paints;
        QElapsedTimer t;
        t.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms > thresholdMs)
            slow.push_back({at, ms, m_depth > 0,
                            what + (m_paints > paintsBefore ? QStringLiteral(" (%1 paints)").arg(m_paints - paintsBefore)
                                                            : QString())});
        return handled;
    }

private:
    int m_depth = 0;
    int m_paints = 0;
};

// The editors' paths an installer takes on a large project, each under a
// label of its own so that the watch gives each its longest gap.
class EditorPaths {
public:
    EditorPaths(TMainform &window, trv::StallWatch &watch) : m_window(window), m_watch(watch) {}

    void label(const QString &text)
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        m_watch.setLabel(text);
    }

    // Members made one at a time through the add-member window, as the
    // installer types a name and a place on the bus and presses
    // "Aanmaken": first one of each
    // kind whose editor is opened below, then single relays up to count.
    // False when the window or a member could not be made.
    bool createMembers(int count)
    {
        label(QStringLiteral("create 50 members"));
        m_window.Navigation->btnAddMember->click();
        turn(50);
        auto *form = m_window.findChild<TAddNewMemberForm *>();
        if (!form) {
            std::fprintf(stderr, "no add-member window\n");
            return false;
        }
        std::vector<std::pair<const char *, QString *>> kinds = {
            {"imgHCQ", &hcq}, {"imgQTH", &qth}, {"imgQPT", &qpt}, {"imgDMX", &dmx},
            {"imgRGBW", &rgbw}, {"imgAKQ", &akq}, {"imgAQP", &aqp}};
        // One of each other family whose editor an installer opens often.
        others.assign(std::size(kOtherEditors), QString());
        for (size_t i = 0; i < others.size(); ++i)
            kinds.emplace_back(kOtherEditors[i], &others[i]);
        int address = 0;
        for (int n = 0; n < count; ++n) {
            const char *tile = n < int(kinds.size()) ? kinds[size_t(n)].first : "imgSWC1R";
            form->TileClick(QString::fromLatin1(tile));
            turn(0);
            const QString name = QStringLiteral("Bank %1").arg(n + 1);
            // Every name row the tile shows (a box of several modules has
            // one each), each on its own address; the project's relays fill
            // groups 0 to 3: a group of its own.
            for (size_t row = 0; row < form->edName.size(); ++row) {
                if (row > 0 && !form->edName[row]->isVisibleTo(form))
                    continue;
                form->edName[row]->setText(row == 0 ? name : QStringLiteral("%1.%2").arg(name).arg(row));
                form->spNewG[row]->setValue(8);
                form->spNewA[row]->setValue(++address);
            }
            form->btnCreateMember->click();
            turn(0);
            const QString made = memberNamed(name);
            if (made.isEmpty()) {
                std::fprintf(stderr, "member %d (%s) was not made\n", n + 1, tile);
                return false;
            }
            if (n < int(kinds.size()))
                *kinds[size_t(n)].second = made;
            else if (relay.isEmpty())
                relay = made;
        }
        form->close();
        turn(50);
        return true;
    }

    // The editor of a member, opened as the member list's double click
    // opens it.
    template <class E>
    E *open(const QString &label, const QString &memberId, const char *editorClass = nullptr)
    {
        this->label(label);
        m_window.Navigation->LaunchTheEdit(memberId);
        turn(100);
        return editorClass ? dynamic_cast<E *>(m_window.Navigation->DispatchedEditor(QString::fromLatin1(editorClass)))
                           : nullptr;
    }

    void openEach()
    {
        open<QWidget>(QStringLiteral("open HCQ"), hcq);
        open<QWidget>(QStringLiteral("open QTH"), qth);
        open<QWidget>(QStringLiteral("open AKQ"), akq);
        open<QWidget>(QStringLiteral("open AQP"), aqp);
        for (size_t i = 0; i < others.size(); ++i)
            open<QWidget>(QStringLiteral("open ") + QString::fromLatin1(kOtherEditors[i]).mid(3), others[i]);
    }

    // The md display has no tile: its members come into a project with an
    // older project's conversion, which writes their rows as they stood.
    // One such member, written to the members table the same way.
    bool addOldDisplay()
    {
        trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (!members || !members->active())
            return false;
        const QString name = QStringLiteral("Oude display");
        try {
            const QString id = DataModuleKVS->GenerateMemberID();
            members->append();
            members->fieldByName(QStringLiteral("MEMBERID")).setValue(id);
            members->fieldByName(QStringLiteral("NAME")).setValue(name);
            members->fieldByName(QStringLiteral("GROUP")).setValue(9);
            members->fieldByName(QStringLiteral("ADDRESS")).setValue(200);
            members->fieldByName(QStringLiteral("VERSION")).setValue(QStringLiteral("md_1"));
            members->fieldByName(QStringLiteral("MEMBERTYPE")).setValue(230);
            members->post();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the md member was not written: %s\n", e.what());
            return false;
        }
        md = memberNamed(name);
        return !md.isEmpty();
    }

    void openOldDisplay() { open<QWidget>(QStringLiteral("open md"), md); }

    // The screens that are not a member's editor, opened as the installer
    // opens them: the home bar's buttons, the logic and IoT pop-ups' buttons,
    // the menus, the app designer's page buttons; the ones the window opens
    // only with a home server (notifications, bus reactions) through their
    // key, as those buttons do. Then the menu screens an installer opens
    // often on a large project: the member list, the where-used search of a
    // relay, the settings, the languages and the moving of logic.
    void openScreens()
    {
        TMainNavigation &nav = *m_window.Navigation;
        auto click = [&](const QString &text, QPushButton *button) {
            label(text);
            if (button)
                button->click();
            else
                std::fprintf(stderr, "no button for %s\n", qPrintable(text));
            turn(100);
        };
        auto menu = [&](const QString &text, const char *action) {
            label(text);
            if (auto *a = m_window.findChild<QAction *>(QString::fromLatin1(action)))
                a->trigger();
            else
                std::fprintf(stderr, "no menu item %s\n", action);
            turn(100);
        };
        auto key = [&](const QString &text, const char *k) {
            label(text);
            DataModuleKVS->RetForm = QString::fromLatin1(k);
            nav.ActivateAFrame();
            turn(100);
        };
        click(QStringLiteral("open AndLogic"), nav.btnAndLogic);
        click(QStringLiteral("open OrLogic"), nav.btnOrLogic);
        click(QStringLiteral("open StLogic"), nav.btnSALogic);
        click(QStringLiteral("open VirtSturing"), nav.btnVirtSturing);
        click(QStringLiteral("open Sferen"), nav.btnSferen);
        click(QStringLiteral("open ToSync"), nav.btnToSync);
        click(QStringLiteral("open IOT"), nav.btnIOT);
        click(QStringLiteral("open IOT_HUE"), nav.btnIOT_Hue);
        click(QStringLiteral("open IOT_NOVU"), nav.btnIOT_Nuvo);
        click(QStringLiteral("open IOT_SONOS"), nav.btnIOT_Sonos);
        click(QStringLiteral("open IOT_VoiceCtrl"), nav.btnVoiceCtrl);
        key(QStringLiteral("open Notifications"), "Notifications");
        key(QStringLiteral("open BusReactions"), "BusReactions");
        menu(QStringLiteral("open Astro"), "MenuItem17");
        menu(QStringLiteral("open MainBuilding"), "mBuildingSettings");
        menu(QStringLiteral("open MainPower"), "mPowerSettings");
        menu(QStringLiteral("open BusPower"), "mBusPowerSettings");
        // The app designer: its buttons' page first, then its other pages.
        click(QStringLiteral("open MTButtons"), nav.btnTouchMob);
        if (auto *designer = dynamic_cast<TframeMTMain *>(nav.DispatchedEditor(QStringLiteral("TframeMTMain")))) {
            for (const char *page : {"MTSpeedBut", "MTCommButtons", "MTReact"}) {
                label(QStringLiteral("open ") + QString::fromLatin1(page));
                designer->ShowDesignerPage(QString::fromLatin1(page));
                turn(100);
            }
        } else {
            std::fprintf(stderr, "no app designer\n");
        }
        key(QStringLiteral("open MTAddMod"), "MTAddMod");
        home();

        click(QStringLiteral("open member list"), nav.btnMembersList);
        // The where-used search of a relay with its hundred lines: from its
        // editor, as the left bar's "Zoek" starts it.
        open<QWidget>(QStringLiteral("open SWC1R"), relay);
        click(QStringLiteral("where-used search"), nav.btnSearchMod);
        click(QStringLiteral("open settings"), nav.btnSoftwareSettings);
        home();
        menu(QStringLiteral("open languages"), "mLanguages");
        closeWindowOf("TLanguages");
        menu(QStringLiteral("open move logic"), "MenuItem22");
        closeWindowOf("TUpgrade");
        home();
    }

    // Back to the tiles, a path of its own.
    void home()
    {
        label(QStringLiteral("Home"));
        m_window.Navigation->btnHomeClick();
        turn(100);
    }

    // The thermostat display: a text confirmed with Enter, then its sensor
    // line picked from the picker (the QTH made above).
    bool thermostatDisplay()
    {
        auto *f = open<TframeQPT>(QStringLiteral("open QPT"), qpt, "TframeQPT");
        if (!f)
            return false;
        label(QStringLiteral("QPT text on Enter"));
        f->edTextRegel1->setFocus();
        f->edTextRegel1->setText(QStringLiteral("Warm"));
        QTest::keyClick(f->edTextRegel1, Qt::Key_Return);
        turn(100);
        label(QStringLiteral("QPT sensor pick"));
        trv::test::PickerDriver pick;
        f->Line(1).imgInsert->click();
        turn(50);
        const bool chosen = pick.IsOpen() && pick.Choose(qth);
        turn(200);
        return chosen;
    }

    bool dmxProgramming()
    {
        auto *f = open<TDMX>(QStringLiteral("open DMX"), dmx, "TDMX");
        if (!f)
            return false;
        label(QStringLiteral("DMX Programmeer"));
        f->header.imgProgSection->click();
        turn(200);
        return true;
    }

    // The first standard colour series, confirmed, written while the
    // window runs; false when it did not end within five virtual minutes.
    bool rgbwSeries(trv::test::ScriptedPrompts &prompts, trv::ManualClock &clock)
    {
        auto *f = open<TframeRGBW>(QStringLiteral("open RGBW"), rgbw, "TframeRGBW");
        if (!f)
            return false;
        // The palette's tab, made when first shown.
        label(QStringLiteral("RGBW Kleuren tab"));
        f->tcMain->setCurrentWidget(f->tiColors);
        turn(100);
        if (!f->fRGBW_Colors)
            return false;
        label(QStringLiteral("RGBW series"));
        prompts.buttonAnswers.push_back(trv::PromptButton::Yes);
        f->fRGBW_Colors->cbStandardColors->setCurrentIndex(0);
        turn(0);
        // The series' steps wait on the program's (virtual) clock.
        for (int i = 0; i < 6000 && f->WritingColours(); ++i) {
            turn(1);
            clock.advance(50);
        }
        return !f->WritingColours();
    }

    // The project closed and opened again from the chooser, then the code
    // keyboards and DMX opened again.
    bool reopen(const QString &project)
    {
        if (!reopenOnly(project))
            return false;
        open<QWidget>(QStringLiteral("open AKQ after reopen"), akq);
        open<QWidget>(QStringLiteral("open AQP after reopen"), aqp);
        open<QWidget>(QStringLiteral("open DMX after reopen"), dmx);
        m_window.Navigation->btnHomeClick();
        turn(100);
        return true;
    }

    // Each family's tile clicked as the first thing after the project was
    // opened again: the first editor of the family, with the tables it
    // reads not read yet in this open. False when a reopen failed or the
    // project shows no tiles.
    bool familyTilesAfterReopen(const QString &project)
    {
        std::vector<QString> names;
        for (TNavTile *t : m_window.Navigation->NavTiles().Tiles())
            if (auto *name = t->findChild<QLabel *>(QStringLiteral("lblName")))
                names.push_back(name->text());
        for (const QString &name : names) {
            if (!reopenOnly(project))
                return false;
            TNavTile *tile = nullptr;
            for (TNavTile *t : m_window.Navigation->NavTiles().Tiles())
                if (auto *l = t->findChild<QLabel *>(QStringLiteral("lblName")); l && l->text() == name)
                    tile = t;
            if (!tile) {
                std::fprintf(stderr, "no tile %s after the reopen\n", qPrintable(name));
                return false;
            }
            label(QStringLiteral("tile ") + name);
            QTest::mouseClick(tile, Qt::LeftButton);
            turn(300);
            label(QStringLiteral("Home"));
            m_window.Navigation->btnHomeClick();
            turn(100);
        }
        return !names.empty();
    }

private:
    // The project closed and opened again from the chooser, on its tiles.
    bool reopenOnly(const QString &project)
    {
        label(QStringLiteral("reopen"));
        m_window.OpenBaseNavigation();
        turn(50);
        TframeBaseNavigation *chooser = m_window.fBaseNavigation;
        if (!chooser)
            return false;
        const auto items = chooser->lvProjects->findItems(project, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        chooser->lvProjects->setCurrentItem(items.first());
        chooser->OpenSelectedLocalProject();
        turn(300);
        return true;
    }

    // A window a menu item opened, closed as its user closes it.
    void closeWindowOf(const char *className)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className))
                w->close();
        turn(50);
    }

    static QString memberNamed(const QString &name)
    {
        trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (!members || !members->active())
            return QString();
        auto all = members->clone(true);
        return all->locate(QStringLiteral("NAME"), {name}) ? all->fieldByName(QStringLiteral("MEMBERID")).asString()
                                                           : QString();
    }

    // The tiles of the other families' members, one each.
    // Every editor the dispatcher opens for a member has one here (or
    // above); families that share an editor (PB6X6L with PQN, PW2 with SWQ,
    // RGBW_DMX with RGBW) are not repeated.
    static constexpr const char *kOtherEditors[] = {
        "imgHVQ",  "imgHQI",   "imgPQN4", "imgSWC4R", "imgSWQ",  "imgGLW3001K", "imgRTC",  "imgANQ",
        "imgCJ8",  "imgEID",   "imgQSX",  "imgQPM",   "imgMVD",  "imgQAD",      "imgP_2",  "imgIn_",
        "imgVirtM", "imgPHQ",  "imgAN10V", "imgVSN230", "imgAna", "imgIr_",     "imgP_1",  "imgNuvoP",
        "imgQNV",  "imgQAX",   "imgQAJ24"};

    TMainform &m_window;
    trv::StallWatch &m_watch;
    QString hcq, qth, qpt, dmx, rgbw, akq, aqp, md, relay;
    std::vector<QString> others;
};

} // namespace

TRAMVELO_BENCH_MAIN(bench_window_stalls)
{
    QTemporaryDir home, lock;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", trv::test::sourcePath(QStringLiteral("resources")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    app.enabled = !qEnvironmentVariableIsEmpty("TRAMVELO_BENCH_EVENTS");
    bool thresholdGiven = false;
    const int threshold = qEnvironmentVariableIntValue("TRAMVELO_BENCH_EVENTS", &thresholdGiven);
    if (thresholdGiven && threshold > 0)
        app.thresholdMs = threshold;
    trv::generalLog().setEnabled(false);
    TMainform::EndProcess = [] {};
    // Every folder's screens, as the main block registers them.
    RegisterProgramScreens();

    // TRAMVELO_BENCH_LINES=<n>: the project's action lines (100,000 unless
    // said), spread over its thousand members.
    bool linesGiven = false;
    const int lines = qEnvironmentVariableIntValue("TRAMVELO_BENCH_LINES", &linesGiven);
    const int linesPerMember = linesGiven && lines > 0 ? std::max(1, lines / benchproject::kMembers)
                                                       : benchproject::kLinesPerMember;
    std::fprintf(stderr, "making the project database (%d lines)...\n", linesPerMember * benchproject::kMembers);
    benchproject::Project project(false, benchproject::kMembers, false, linesPerMember);
    if (!project.ok)
        return 100;
    ZavTheLocations &loc = ZavTheLocations::instance();
    loc.SetBasicLocations();
    const QString folder = loc.TheDataFolder + QStringLiteral("Villa/");
    QDir().mkpath(folder);
    QFile::copy(project.tdb.path(), folder + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"));

    trv::fake::FakeBus *bus = new trv::fake::FakeBus;
    bus->setEcho(false);
    bus->listenTcp();
    const quint16 port = bus->tcpPort();
    TKVSXEAppIniSettings::LoadKVSXEAppSettings();
    TKVSXEAppIniSettings::SetProjDir(folder);
    TKVSXEAppIniSettings::SetUseLocalIP(true);
    TKVSXEAppIniSettings::SetLocalIP(QStringLiteral("127.0.0.1"));
    TKVSXEAppIniSettings::SetLocalPort(port);
    TKVSXEAppIniSettings::SetLogging(true);
    auto clock = std::make_shared<trv::ManualClock>(QDateTime::currentDateTime());
    trv::setClock(clock);

    trv::StallWatch watch(50);
    app.clock.start();
    turn(100);

    // Start: the modules and the window as the main block makes them; the
    // window opens the last project.
    watch.setLabel(QStringLiteral("start and open"));
    // The main block's splash comes first: with it the first use of the
    // fonts, and the image formats loaded on a worker meanwhile.
    ShowStartSplash();
    // The first turn: from making the data module until the loop first
    // runs a timer again (as the watch sees it); also the window thread's
    // own processor time in it, which time spent waiting for other programs
    // on a busy machine does not lengthen.
    QElapsedTimer startClock;
    startClock.start();
    const double startCpu = trv::threadCpuMs();
    double firstTurnMs = -1, firstTurnCpuMs = -1;
    QTimer firstTurn;
    firstTurn.setTimerType(Qt::PreciseTimer);
    firstTurn.setSingleShot(true);
    QObject::connect(&firstTurn, &QTimer::timeout, [&] {
        firstTurnMs = double(startClock.nsecsElapsed()) / 1e6;
        firstTurnCpuMs = trv::threadCpuMs() - startCpu;
    });
    firstTurn.start(0);
    std::unique_ptr<TDataModuleKVS> dm(TDataModuleKVS::CreateShared());
    std::unique_ptr<ZavBusConnection> link = std::make_unique<ZavBusConnection>();
    TBusDataKVS busData;
    WireBusLink(*link, busData);
    std::unique_ptr<TMainform> window = std::make_unique<TMainform>();
    WireMainformDecoder(*window, *link);
    window->FormCreate();
    window->resize(1024, 768);
    window->show();
    turn(300);
    const bool opened = window->tcMaster->currentWidget() == window->tiMain;
    trv::test::waitFor([&] { return link->tcpConnected(); }, 3000);

    watch.setLabel(QStringLiteral("Home"));
    window->Navigation->btnHomeClick();
    turn(100);

    // The editors' paths; questions answered by script.
    bool pathsDone = false;
    {
        trv::test::PromptScope prompts;
        EditorPaths paths(*window, watch);
        pathsDone = paths.createMembers(50);
        if (pathsDone) {
            paths.openEach();
            pathsDone = paths.addOldDisplay();
            paths.openOldDisplay();
            paths.openScreens();
            pathsDone = paths.thermostatDisplay() && pathsDone;
            pathsDone = paths.dmxProgramming() && pathsDone;
            pathsDone = paths.rgbwSeries(*prompts, *clock) && pathsDone;
            pathsDone = paths.reopen(QStringLiteral("Villa")) && pathsDone;
            pathsDone = paths.familyTilesAfterReopen(QStringLiteral("Villa")) && pathsDone;
        }
        if (!pathsDone)
            for (const QString &text : prompts->shown)
                std::fprintf(stderr, "shown: %s\n", qPrintable(text));
        watch.setLabel(QStringLiteral("Home"));
        window->Navigation->btnHomeClick();
        turn(100);
    }

    // Ten minutes of traffic, a second of virtual time per turn.
    const std::vector<decoderbench::Word> words = decoderbench::traffic(240 * 600, 3);
    size_t next = 0;
    int queued = 0;
    // TRAMVELO_BENCH_MINUTES=<n> shortens the traffic (to look at the
    // editors' paths alone, 0).
    bool minutesGiven = false;
    const int minutes = qEnvironmentVariableIntValue("TRAMVELO_BENCH_MINUTES", &minutesGiven);
    const int seconds = minutesGiven ? std::clamp(minutes, 0, 10) * 60 : 600;
    for (int second = 0; second < seconds; ++second) {
        const bool down = second >= 180 && second < 300;
        if (second == 180) {
            watch.setLabel(QStringLiteral("link lost"));
            delete bus;
            bus = nullptr;
        } else if (second == 300) {
            watch.setLabel(QStringLiteral("link back"));
            bus = new trv::fake::FakeBus;
            bus->setEcho(false);
            bus->listenTcp(port);
        } else if (second == 0) {
            watch.setLabel(QStringLiteral("traffic"));
        }
        if (down) {
            // Members uploaded while the link is down, one after the other
            // (a member's 126 programming words take about six seconds): the
            // offline queue lists each member once.
            const int m = ((second - 180) / 6) * 37 % benchproject::kMembers;
            for (int i = 0; i < 20; ++i) {
                link->SendData(1 + m % 250, 240 + m / 250, false);
                ++queued;
            }
        } else if (bus) {
            for (int i = 0; i < 240; ++i, ++next)
                bus->inject(words[next].lsb, words[next].msb);
        }
        turn(5);
        clock->advance(1000);
        turn(0);
    }
    turn(200);
    const int toSync = dm->cdsToSync && dm->cdsToSync->active() ? dm->cdsToSync->recordCount() : -1;
    const bool backOn = link->tcpConnected();
    const int dayRows = dm->LocalDataSetRows(dm->cdsBusMonitor);

    // A new project, made from the chooser's wizard as a user makes it: the
    // open project saved and closed, the new database made and brought to
    // the current schema, and the new (empty) project opened.
    watch.setLabel(QStringLiteral("create project"));
    window->OpenBaseNavigation();
    turn(50);
    bool created = false;
    if (TframeBaseNavigation *chooser = window->fBaseNavigation) {
        chooser->btnAddProjectClick();
        chooser->edProjectName->setText(QStringLiteral("Nieuwbouw"));
        chooser->instnaambox->setText(QStringLiteral("Installateur"));
        chooser->instemailbox->setText(QStringLiteral("installateur@example.org"));
        turn(0);
        // The new project opens with the add-member window over it, which
        // waits for the user: closed with Escape once it is on screen.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *f = qobject_cast<TAddNewMemberForm *>(QApplication::activeModalWidget()))
                QTest::keyClick(f, Qt::Key_Escape);
        });
        closer.start();
        created = chooser->NewProject(0);
        closer.stop();
    }
    turn(300);

    // Closing: the window runs its close (saves, timers stopped) while it is
    // still on screen; then, with the window gone, the main block's end saves
    // and closes every table and detaches the database.
    watch.setLabel(QStringLiteral("closing"));
    window->close();
    turn(0);
    watch.setLabel(QStringLiteral("window gone"));
    EndTramvelo(window, link, dm);
    TSplashScreen::Destroy();
    turn(50);
    watch.stop();
    delete bus;

    std::printf("project opened: %s; words sent: %zu; programming words while down: %d; members to synchronise: %d; "
                "day-file rows: %d; link back: %s; new project made: %s; editor paths: %s\n",
                opened ? "yes" : "NO", next, queued, toSync, dayRows, backOn ? "yes" : "NO", created ? "yes" : "NO",
                pathsDone ? "all done" : "NOT ALL DONE");
    std::printf("first turn of start: %.1f ms (window thread busy %.1f ms)\n", firstTurnMs, firstTurnCpuMs);
    std::printf("longest time without an event-loop turn, per phase:\n");
    for (const auto &[label, ms] : watch.longestByLabel())
        std::printf("  %-16s %5lld ms\n", qPrintable(label.isEmpty() ? QStringLiteral("(before)") : label), ms);
    // The end after the window has gone runs where the program's event loop
    // has already returned: no window is left to freeze, so its gaps are
    // shown but not counted as stalls.
    std::vector<trv::StallWatch::Stall> stalls, afterWindow;
    for (const auto &s : watch.stalls())
        (s.during == QStringLiteral("window gone") ? afterWindow : stalls).push_back(s);
    auto print = [](const trv::StallWatch::Stall &s) {
        std::printf("  at %7lld ms: %5lld ms during %s (window thread busy %.0f ms)\n", s.startMs, s.lengthMs,
                    qPrintable(s.during), s.cpuMs);
    };
    std::printf("stalls over 50 ms while the window is shown: %zu\n", stalls.size());
    for (const auto &s : stalls)
        print(s);
    std::printf("gaps over 50 ms after the window has gone: %zu\n", afterWindow.size());
    for (const auto &s : afterWindow)
        print(s);
    if (!app.slow.empty())
        std::printf("events over %d ms:\n", app.thresholdMs);
    for (const auto &e : app.slow)
        std::printf("  at %7lld ms: %6.1f ms %s%s\n", e.atMs, e.ms, e.inner ? "  in it: " : "", qPrintable(e.what));
    trv::setClock(nullptr);
    return int(stalls.size());
}

} // namespace bench_window_stalls
