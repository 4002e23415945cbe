/*
 * Lets dispatch tests run the navigation on hand-built widgets and in-memory rows, with no
 * database. Set-up goes from the store to the data module, the window and then the navigation,
 * each resting on what came before; tear-down takes the navigation, window and module away in the
 * reverse order. A test puts a key in the data module through activate(), which has the navigation
 * act on it, and reads the outcome from the page controls with shown(). The global DataModuleKVS
 * points at the fixture's own module meanwhile, so a derived fixture that overrides SetUp or
 * TearDown has to call the base's as well.
 */
#pragma once
// A window laid out as the main window's frame (page controls, home bar,
// right panel with the bus monitor, menu bar), the navigation attached to
// it, and a shared data module on an in-memory store with a few members.
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/datamod/FakeTableStore.h"
#include "platform/dataset/DataSet.h"
#include "shell/BusMonitorList.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace navtest {

struct MemberSeed {
    const char *id;
    int group;
    int address;
    int type;
    const char *version;
};

class NavFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<dmtest::FakeStore>();
        // members() is virtual and SetUp runs on the finished object, so a derived fixture's list
        // is used here. The keys rise by one from nextKey in list order.
        for (const MemberSeed &m : members())
            store->rows[QStringLiteral("MEMBERS")].append(
                {{QStringLiteral("MEMBERKEY"), store->nextKey++},
                 {QStringLiteral("MEMBERID"), QString::fromLatin1(m.id)},
                 {QStringLiteral("GROUP"), m.group},
                 {QStringLiteral("ADDRESS"), m.address},
                 {QStringLiteral("MEMBERTYPE"), m.type},
                 {QStringLiteral("VERSION"), QString::fromLatin1(m.version)},
                 {QStringLiteral("NAME"), QString::fromLatin1(m.id)}});
        dm = std::make_unique<TDataModuleKVS>();
        // Set before open(), so that the data set has the in-memory rows to read.
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        DataModuleKVS = dm.get();
        dm->cdsMembers->open();
        buildWindow();
        // Needs the host that buildWindow() has just filled. The menu below gets a function that
        // reads `nav` at each call, not the pointer itself, so it yields null once TearDown has
        // reset it.
        nav = std::make_unique<TMainNavigation>(host);
        // The main menu's items, as the main window adds them.
        TMainNavigation::BuildMainMenu(window.get(), [this] { return nav.get(); });
        // The bars and pop-ups of the main page, as opening a project makes them.
        nav->BuildMainArea();
        nav->Links.MembersSave = [this] { ++membersSaves; };
        window->resize(1280, 800);
    }
    void TearDown() override
    {
        // The navigation goes first, while the widgets it was given still exist. The global
        // pointer is likewise cleared before the module it points at is destroyed.
        nav.reset();
        window.reset();
        DataModuleKVS = nullptr;
        dm.reset();
        // These two are not the fixture's own and would carry a selected member or a search's
        // return into the next test.
        ZavCStuff::instance().SelectedMember.clear();
        frameSearchReturn = TMainSearch();
    }
    // The members the store starts with.
    virtual std::vector<MemberSeed> members() const
    {
        return {{"M1", 2, 17, 1, "SWC_4"}, {"M2", 5, 3, 3, "PQN_21"}, {"V1", 1, 40, 4, "VirtM"},
                {"V2", 1, 41, 4, "VirtM"}, {"S1", 1, 50, 4, "VirtM"}};
    }

    void buildWindow()
    {
        window = std::make_unique<QMainWindow>();
        auto *central = new QWidget;
        auto *outer = new QVBoxLayout(central);
        tcMaster = new QStackedWidget(central);
        tcMaster->setObjectName(QStringLiteral("tcMaster"));
        outer->addWidget(tcMaster);
        tiMain = new QWidget;
        tiMain->setObjectName(QStringLiteral("tiMain"));
        auto *ml = new QVBoxLayout(tiMain);
        auto *home = new QWidget(tiMain);
        home->setObjectName(QStringLiteral("rectHome"));
        homeBar = new QHBoxLayout(home);
        homeBar->addWidget(new QPushButton(QStringLiteral("Home"), home));
        homeBar->addStretch();
        ml->addWidget(home);
        split = new QSplitter(tiMain);
        tcMain = new QStackedWidget(split);
        tcMain->setObjectName(QStringLiteral("tcMain"));
        tiNavigation = new QWidget;
        tiNavigation->setObjectName(QStringLiteral("tiNavigation"));
        auto *nl = new QVBoxLayout(tiNavigation);
        tilePlace = new QWidget(tiNavigation);
        tilePlace->setObjectName(QStringLiteral("rectNavigationTiles"));
        nl->addWidget(tilePlace, 1);
        // The first page added to a stacked widget becomes its current one, so tcMain shows
        // tiNavigation when the window is built.
        tcMain->addWidget(tiNavigation);
        rectRight = new QWidget(split);
        auto *rl = new QVBoxLayout(rectRight);
        tiBusMonitor = new QWidget(rectRight);
        tiBusMonitor->setObjectName(QStringLiteral("tiBusMonitor"));
        auto *bl = new QVBoxLayout(tiBusMonitor);
        lbBusMonitor = new TBusMonitorList(20000, tiBusMonitor);
        bl->addWidget(lbBusMonitor);
        rl->addWidget(tiBusMonitor);
        // Both already have the splitter as parent; adding them in this order puts the pages first
        // and the right panel second.
        split->addWidget(tcMain);
        split->addWidget(rectRight);
        ml->addWidget(split, 1);
        tcMaster->addWidget(tiMain);
        window->setCentralWidget(central);
        QMenu *file = window->menuBar()->addMenu(QStringLiteral("Bestand"));
        file->setObjectName(QStringLiteral("mBestand"));
        file->addAction(QStringLiteral("Instellingen"))->setObjectName(QStringLiteral("mSettings"));
        file->addAction(QStringLiteral("Afsluiten"))->setObjectName(QStringLiteral("mClose"));
        window->menuBar()->addMenu(QStringLiteral("Geavanceerd"))->setObjectName(QStringLiteral("mAdvanced"));
        window->menuBar()->addMenu(QStringLiteral("API"))->setObjectName(QStringLiteral("mAPI"));

        // The host only borrows these pointers; the widgets belong to the window through their Qt
        // parents.
        host.window = window.get();
        host.tcMaster = tcMaster;
        host.tiMain = tiMain;
        host.tcMain = tcMain;
        host.tilePlace = tilePlace;
        host.homeBar = homeBar;
        host.splitMain = split;
        host.tiBusMonitor = tiBusMonitor;
        host.lbBusMonitor = lbBusMonitor;
        host.rectRight = rectRight;
    }

    // The object name of the page each page control shows.
    QString shown(QStackedWidget *w) const { return w && w->currentWidget() ? w->currentWidget()->objectName() : QString(); }
    // ActivateAFrame takes no argument: the key reaches it through the data module's RetForm,
    // which must be set first.
    void activate(const QString &key)
    {
        dm->RetForm = key;
        nav->ActivateAFrame();
    }

    std::shared_ptr<dmtest::FakeStore> store;
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<TMainNavigation> nav;
    TMainHost host;
    // Plain pointers into the window's widget tree, valid from buildWindow() until TearDown resets
    // the window.
    QStackedWidget *tcMaster = nullptr, *tcMain = nullptr;
    QWidget *tiMain = nullptr, *tiNavigation = nullptr, *tilePlace = nullptr, *rectRight = nullptr,
            *tiBusMonitor = nullptr;
    QHBoxLayout *homeBar = nullptr;
    QSplitter *split = nullptr;
    TBusMonitorList *lbBusMonitor = nullptr;
    int membersSaves = 0;
    trv::test::PromptScope prompts;
};

} // namespace navtest
