/*
 * Builds a tabbed editor whose pages stay empty until first shown, and routes tab changes, write
 * requests and live tests to the sub-frames in them. Activation opens the action table, then
 * ActivateSubFrame makes the visible page and has it load its rows. The header's write button
 * programs the visible tab's section at once under a batch that counts the words, except for the
 * colours, which go out as a bus series with one record per step. The palette and the toggle
 * colour share one selector, so the page holding it is built before either of them.
 */
#include "integrations/rgbw/frRGBW.h"

#include "actions/MemberFamily.h"
#include "bus/BusSequence.h"
#include "bus/ModuleMemoryWriter.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/DB2Mod_RGBW.h"
#include "integrations/rgbw/RGBWConfig.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWLive.h"
#include "integrations/rgbw/RGBWPrograms.h"
#include "integrations/rgbw/RGBWSubFrame.h"
#include "integrations/rgbw/RGBWTestCmds.h"
#include "integrations/rgbw/RGBWToggle.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorDispatch.h"
#include "shell/PagesOnFirstShow.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

// Both counts are exclusive upper bounds in writeColours: colours are numbered 0 to 35 and scenes
// 0 to 8.
constexpr int kRGBWColours = 36;
constexpr int kPaletteScenes = 9;
constexpr int kTestIntensityMs = 3000;

// A tab page with its layout; sub-frames go on top, 12 below the tab row
// unless they fill the page.
QWidget *tabPage(QTabWidget *tabs, const QString &name, const QString &caption, int topMargin = 12)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(name);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, topMargin, 0, 0);
    tabs->addTab(page, caption);
    return page;
}

// Puts a start and an off button side by side; the layout makes the new panel their parent. The
// panel's name is derived from the tab's by dropping its first two letters, so "tiCameleon" gives
// "pnlTestCameleon". A tab name without the "ti" prefix would lose real letters.
QWidget *testPanel(QWidget *tab, QPushButton *start, QPushButton *off)
{
    auto *panel = new QWidget(tab);
    panel->setObjectName(QStringLiteral("pnlTest") + tab->objectName().mid(2));
    auto *l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 12, 0, 0);
    l->addWidget(start);
    l->addWidget(off);
    l->addStretch(1);
    return panel;
}

} // namespace

TframeRGBW::TframeRGBW(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeRGBW"));
    auto *main = new QVBoxLayout(this);

    // Header
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("loTop"));
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    lblModuleName = trv::ui::label(top, QStringLiteral("lblModuleName"));
    QFont big = lblModuleName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblModuleName->setFont(big);
    h->addWidget(lblModuleName, 1);
    lblOrigin = trv::ui::label(top, QStringLiteral("lblOrigin"), QStringLiteral("Oorsprong"));
    lblOrigin->setEnabled(false);
    h->addWidget(lblOrigin);
    imgProgSection = trv::ui::button(top, QStringLiteral("imgProgSection"), QStringLiteral("\u21E9"),
                                     QStringLiteral("Schrijf gegevens naar de module"));
    imgProgSection->setFlat(true);
    imgProgSection->setFixedWidth(32);
    h->addWidget(imgProgSection);
    imgHelp = trv::ui::button(top, QStringLiteral("imgHelp"), QStringLiteral("?"));
    imgHelp->setFlat(true);
    imgHelp->setFixedWidth(32);
    // With this policy a right click on the button lists the actions added to it, which is the way
    // to reach mShowTest.
    imgHelp->setContextMenuPolicy(Qt::ActionsContextMenu);
    mShowTest = new QAction(QStringLiteral("Testvenster tonen"), imgHelp);
    mShowTest->setObjectName(QStringLiteral("mShowTest"));
    imgHelp->addAction(mShowTest);
    h->addWidget(imgHelp);
    main->addWidget(top);

    // Tabs
    tcMain = trv::ui::named<QTabWidget>(this, QStringLiteral("tcMain"));
    tiParams = tabPage(tcMain, QStringLiteral("tiParams"), QStringLiteral("Parameters"));
    tiColors = tabPage(tcMain, QStringLiteral("tiColors"), QStringLiteral("Kleuren"), 0);
    tiCameleon = tabPage(tcMain, QStringLiteral("tiCameleon"), QStringLiteral("Cameleon"));
    tiSurprise = tabPage(tcMain, QStringLiteral("tiSurprise"), QStringLiteral("Surprise"));
    tiFlashes = tabPage(tcMain, QStringLiteral("tiFlashes"), QStringLiteral("Flashes"));
    tiDMX = tabPage(tcMain, QStringLiteral("tiDMX"), QStringLiteral("DMX"));
    tiTest = tabPage(tcMain, QStringLiteral("tiTest"), QStringLiteral("Test"), 0);
    main->addWidget(tcMain, 1);

    // "Kleuren": the palette and the toggle colour above the selector.
    tcColors = trv::ui::named<QTabWidget>(tiColors, QStringLiteral("tcColors"));
    tiBaseColors = tabPage(tcColors, QStringLiteral("tiBaseColors"), QStringLiteral("Kleuren"), 6);
    tiToggle = tabPage(tcColors, QStringLiteral("tiToggle"), QStringLiteral("Basis kleur"));
    // The sub-tabs take the spare height. The selector row is appended under them later, by
    // buildColours.
    static_cast<QVBoxLayout *>(tiColors->layout())->addWidget(tcColors, 1);

    // Each tab's controls and sub-frame are made when the tab is first
    // shown: opening the editor makes the one it opens on.
    pages = new TPagesOnFirstShow(this);
    // A sub-frame placed with fill false gets no stretch of its own, so the stretch added after it
    // takes the spare height and keeps the frame at the top. Pages placed with fill true have no
    // such stretch.
    pages->Add(tiParams, [this] {
        frRGBW_Config = placeSubFrame(QStringLiteral("TframeRGBW_Config"), tiParams, false);
        static_cast<QVBoxLayout *>(tiParams->layout())->addStretch(1);
    });
    pages->Add(tiColors, [this] { buildColours(); });
    pages->Add(tiBaseColors, [this] { buildPalette(); });
    pages->Add(tiToggle, [this] { buildToggle(); });
    pages->Add(tiCameleon, [this] {
        // The sub-frame goes in at index 0 and the test buttons are appended, so the buttons end
        // up below it, also when only the not-available label could be placed.
        frRGBW_Cameleon = placeSubFrame(QStringLiteral("TframeRGBW_Cameleon"), tiCameleon, false);
        btnTestCameleon = trv::ui::button(tiCameleon, QStringLiteral("btnTestCameleon"), QStringLiteral("Start Cameleon"),
                                          QStringLiteral("Start de Cameleon functie"));
        btnTestReset = trv::ui::button(tiCameleon, QStringLiteral("btnTestReset"), QStringLiteral("Uit"),
                                       QStringLiteral("Schakel de module uit"));
        connect(btnTestCameleon, &QPushButton::clicked, this, [this] { btnTestCameleonClick(); });
        connect(btnTestReset, &QPushButton::clicked, this, [this] { btnTestResetClick(); });
        auto *l = static_cast<QVBoxLayout *>(tiCameleon->layout());
        l->addWidget(testPanel(tiCameleon, btnTestCameleon, btnTestReset));
        l->addStretch(1);
    });
    pages->Add(tiSurprise, [this] {
        frRGBW_Surprise = placeSubFrame(QStringLiteral("TframeRGBW_Surprise"), tiSurprise, false);
        btnTestSurprise = trv::ui::button(tiSurprise, QStringLiteral("btnTestSurprise"), QStringLiteral("Start Surprise"),
                                          QStringLiteral("Start de Surprise functie"));
        Button3 = trv::ui::button(tiSurprise, QStringLiteral("Button3"), QStringLiteral("Uit"), QStringLiteral("Schakel de module uit"));
        connect(btnTestSurprise, &QPushButton::clicked, this, [this] { btnTestSurpriseClick(); });
        // Shares its handler with btnTestReset: switching the module off is the same live command
        // on both tabs.
        connect(Button3, &QPushButton::clicked, this, [this] { btnTestResetClick(); });
        auto *l = static_cast<QVBoxLayout *>(tiSurprise->layout());
        l->addWidget(testPanel(tiSurprise, btnTestSurprise, Button3));
        l->addStretch(1);
    });
    pages->Add(tiFlashes, [this] { frRGBW_Flash = placeSubFrame(QStringLiteral("TframeRGBW_Flash"), tiFlashes, true); });
    pages->Add(tiDMX, [this] {
        frRGBW_DMX = placeSubFrame(QStringLiteral("TframeRGBW_DMX"), tiDMX, false);
        static_cast<QVBoxLayout *>(tiDMX->layout())->addStretch(1);
    });
    pages->Add(tiTest, [this] { frRGBWTestApplCmds = placeSubFrame(QStringLiteral("TframeRGBWTestApplCmds"), tiTest, true); });

    tiShowTestIntensity = new trv::Timer(this);
    tiShowTestIntensity->setObjectName(QStringLiteral("tiShowTestIntensity"));
    tiShowTestIntensity->setInterval(kTestIntensityMs);
    tiShowTestIntensity->onTimeout = [this] { tiShowTestIntensityTimer(); };

    connect(imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    connect(mShowTest, &QAction::triggered, this, [this] { mShowTestClick(); });
    // Connected only after the pages are in. Adding the first page to a QTabWidget already changes
    // its current index, and the handler would then run ActivateSubFrame while pages was still
    // null.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tcMainChange(); });
    connect(tcColors, &QTabWidget::currentChanged, this, [this] { tcColorsChange(); });
}

TframeRGBW::~TframeRGBW() = default;

// Looks the class up among the registered sub-frames and puts the result first in the tab's
// layout, which has to be a QVBoxLayout because it is cast without a check. CreateTheFrame is
// called here, once, after the frame is in its place. For a class that cannot be made, a label
// takes the same spot and null is returned; callers keep that null, and ActivateSubFrame skips it.
TRGBWSubFrame *TframeRGBW::placeSubFrame(const QString &className, QWidget *tab, bool fill)
{
    auto *l = static_cast<QVBoxLayout *>(tab->layout());
    TRGBWSubFrame *f = MakeRGBWSubFrame(className, tab);
    if (!f) {
        auto *lbl = trv::ui::label(tab, QStringLiteral("lblNotAvailable"), NotAvailableText(className));
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setWordWrap(true);
        l->insertWidget(0, lbl, fill ? 1 : 0);
        return nullptr;
    }
    l->insertWidget(0, f, fill ? 1 : 0);
    f->CreateTheFrame();
    return f;
}

// Only the entry in the tab bar comes and goes. The page stays in the widget, so its index and the
// pointers to it remain valid while it is hidden.
void TframeRGBW::setTabShown(QWidget *tab, bool shown)
{
    tcMain->setTabVisible(tcMain->indexOf(tab), shown);
}

// Makes the one selector that the palette and the toggle colour are given. Both of their builders
// call Make for this page first, because they copy the pointer and would otherwise copy null.
void TframeRGBW::buildColours()
{
    // Below the palette and the toggle colour: the selector both use.
    auto *bottom = new QHBoxLayout;
    loRGBWColorSelector = new QWidget(tiColors);
    loRGBWColorSelector->setObjectName(QStringLiteral("loRGBWColorSelector"));
    auto *sel = new QVBoxLayout(loRGBWColorSelector);
    sel->setContentsMargins(0, 0, 0, 0);
    fRGBWColorSelector = new TframeRGBWColorSelector(loRGBWColorSelector);
    sel->addWidget(fRGBWColorSelector);
    fRGBWColorSelector->CreateTheFrame();
    bottom->addWidget(loRGBWColorSelector, 1);
    Button2 = trv::ui::button(tiColors, QStringLiteral("Button2"), QStringLiteral("Test kleur "));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    bottom->addWidget(Button2, 0, Qt::AlignBottom);
    static_cast<QVBoxLayout *>(tiColors->layout())->addLayout(bottom);
}

void TframeRGBW::buildPalette()
{
    // The palette works with the selector: made first (the sub-tab shows
    // before the tab that holds it).
    pages->Make(tiColors);
    auto *l = static_cast<QVBoxLayout *>(tiBaseColors->layout());
    loColors_RGBWColors = new QWidget(tiBaseColors);
    loColors_RGBWColors->setObjectName(QStringLiteral("loColors_RGBWColors"));
    auto *centred = new QHBoxLayout(loColors_RGBWColors);
    centred->setContentsMargins(0, 0, 0, 0);
    l->addWidget(loColors_RGBWColors, 1);
    auto *test = new QWidget(tiBaseColors);
    test->setObjectName(QStringLiteral("loTestIntensity"));
    auto *g = new QGridLayout(test);
    g->setContentsMargins(0, 0, 0, 0);
    slIntensity = trv::ui::named<QSlider>(test, QStringLiteral("slIntensity"),
                                          QStringLiteral("Met deze schuifbalk beinvloed je de intensiteit. Deze heeft niets te maken "
                                                         "met de kleurcomponenten, maar kan je aanpassen om te testen."));
    slIntensity->setOrientation(Qt::Horizontal);
    slIntensity->setRange(0, 100);
    slIntensity->setTracking(false); // reports when released
    // With tracking off a drag of the handle ends in one change, so the module gets one live value
    // rather than one for each position passed.
    connect(slIntensity, &QSlider::valueChanged, this, [this] { slIntensityChange(); });
    g->addWidget(slIntensity, 0, 0);
    lblShowTestIntensity = trv::ui::label(test, QStringLiteral("lblShowTestIntensity"),
                                          QStringLiteral("Testfunctie brengt intensiteit naar 100%"));
    lblShowTestIntensity->setAlignment(Qt::AlignCenter);
    lblShowTestIntensity->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblShowTestIntensity->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 255, 200); font-weight: bold; }"));
    lblShowTestIntensity->hide();
    // The label shares cell 0,0 with the slider and so lies over it when shown. Because it lets
    // mouse events through, the slider can still be worked underneath.
    g->addWidget(lblShowTestIntensity, 0, 0);
    l->addWidget(test);

    // The selector and the three callbacks are set before CreateTheFrame runs, so the palette
    // finds them in place from the start. Through them it can show the test intensity, ask whether
    // a series is running and start one without knowing this editor.
    fRGBW_Colors = new TframeRGBW_Colors(loColors_RGBWColors);
    centred->addWidget(fRGBW_Colors, 0, Qt::AlignHCenter | Qt::AlignTop);
    fRGBW_Colors->Selector = fRGBWColorSelector;
    fRGBW_Colors->ShowTestIntensity = [this] { ShowTestIntensity(); };
    fRGBW_Colors->ColourTaskRunning = [this] { return WritingColours(); };
    fRGBW_Colors->WriteGenerated = [this](bool scenes, int first) { return writeColours(RGBWMemberId(), scenes, first); };
    fRGBW_Colors->CreateTheFrame();
    // Made with the palette, so colourSeries is null until that sub-tab is built. WritingColours
    // allows for that; writeColours does not, and must only be called once the palette exists.
    colourSeries = new TBusSequence(page.Where(QStringLiteral("imgProgSectionClick")), fRGBW_Colors, nullptr, this);
    // The series writes the member it was started for, whichever is
    // shown meanwhile; what a lost link keeps back waits on the
    // to-synchronise list.
    colourSeries->ForMember();
}

void TframeRGBW::buildToggle()
{
    // Makes sure the selector exists before it is handed to the toggle frame below.
    pages->Make(tiColors);
    frRGBW_Toggle = new TframeRGBW_Toggle(tiToggle);
    auto *l = static_cast<QVBoxLayout *>(tiToggle->layout());
    l->addWidget(frRGBW_Toggle);
    l->addStretch(1);
    frRGBW_Toggle->Selector = fRGBWColorSelector;
    frRGBW_Toggle->CreateTheFrame();
}

// Puts the editor back on its first tab and sub-tab with the Test tab hidden. The blockers keep
// the two tab switches from calling ActivateSubFrame: the pages do change, but loading rows is
// left to ActivateTheFrame.
void TframeRGBW::CreateTheFrame()
{
    setTabShown(tiTest, false);
    const QSignalBlocker quiet(tcMain), quietColors(tcColors);
    tcMain->setCurrentWidget(tiParams);
    tcColors->setCurrentWidget(tiBaseColors);
}

void TframeRGBW::ActivateTheFrame()
{
    page.Guard(QStringLiteral("ActivateTheFrame"), [this] {
        TDataModuleKVS *dm = DataModuleKVS;
        dm->RetForm = QStringLiteral("RGBW"); // also for "RGBW_DMX": the picker comes back by this key
        if (!dm->cdsRGBW->active())
            TOpenDataSets::RGBWOpen();
        dm->SelDataSet = dm->cdsRGBW;
        ShowMemberFamily(DimmingMembersFilter());
        HideVersionIndicator();
        // SelDataSet is cdsRGBW at this point, so this lifts the filter from the action rows.
        dm->SelDataSet->setFiltered(false);
        lblModuleName->setText(trv::currentText(dm->cdsMembers, QStringLiteral("NAME")));
    });
    // Comes after the block above so that the sub-frame loads with the action table opened and
    // selected.
    ActivateSubFrame();
}

// Makes the visible page if needed and lets it load its rows. It serves the first activation as
// well as both tab-change handlers, so coming back to a tab loads it again.
void TframeRGBW::ActivateSubFrame()
{
    QWidget *tab = tcMain->currentWidget();
    // Made by its show, unless the editor fills before it shows.
    pages->Make(tab);
    // The members are read only after the Make call, since making the page is what sets them. Null
    // remains for the Test tab, the palette and a class that could not be made, and nothing is
    // activated then.
    TRGBWSubFrame *sub = nullptr;
    if (tab == tiParams)
        sub = frRGBW_Config;
    else if (tab == tiColors) {
        // The outer page brings only the selector; the sub-tab in view has a builder of its own
        // and is made separately.
        pages->Make(tcColors->currentWidget());
        if (tcColors->currentWidget() == tiBaseColors && fRGBW_Colors) {
            // The palette widget can be sitting under another parent. Adding it to this layout
            // makes loColors_RGBWColors its parent again before the colours are loaded.
            if (fRGBW_Colors->parentWidget() != loColors_RGBWColors)
                static_cast<QHBoxLayout *>(loColors_RGBWColors->layout())->addWidget(fRGBW_Colors, 0, Qt::AlignHCenter | Qt::AlignTop);
            fRGBW_Colors->LoadTheColors();
        } else if (tcColors->currentWidget() == tiToggle)
            sub = frRGBW_Toggle;
    } else if (tab == tiFlashes)
        sub = frRGBW_Flash;
    else if (tab == tiCameleon)
        sub = frRGBW_Cameleon;
    else if (tab == tiSurprise)
        sub = frRGBW_Surprise;
    else if (tab == tiDMX)
        sub = frRGBW_DMX;
    if (sub)
        sub->ActivateTheFrame();
}

void TframeRGBW::tcMainChange()
{
    // What goes wrong here stays here: the tab is shown all the same.
    page.Guard(QStringLiteral("tcMainChange"), [this] { ActivateSubFrame(); });
}

void TframeRGBW::tcColorsChange()
{
    page.Guard(QStringLiteral("tcColorsChange"), [this] { ActivateSubFrame(); });
}

bool TframeRGBW::WritingColours() const
{
    // False as well while the palette, and with it the series, has not been made.
    return colourSeries && colourSeries->Running();
}

// Programs the section of the visible tab and reports a failing link. The member id, the tab and
// the link state are taken once at the start, so the later checks judge the link as it was before
// the first word was sent. The tabs other than Kleuren and Test write before this method returns;
// the colours are only queued here.
void TframeRGBW::imgProgSectionClick()
{
    const QString where = QStringLiteral("imgProgSectionClick");
    const QString id = RGBWMemberId();
    QWidget *tab = tcMain->currentWidget();
    // A section is written at once; what did not reach the module is told
    // (the colours' series tells its own).
    const bool linkUp = dmBusConnection && dmBusConnection->linkOpen();
    // The writers are not handed this batch; it counts what they write while it exists. It stays
    // empty for Kleuren, whose series holds its own, and for Test.
    std::optional<TModuleMemoryWriter::TBatch> batch;
    TBusHeardWatch *watch = nullptr;
    if (tab != tiColors && tab != tiTest) {
        batch.emplace();
        watch = TBusHeardWatch::Start();
    }
    page.Guard(where, [&] {
        if (tab == tiParams) {
            TDB2Mod_RGBWConfig::ProgramDB2Mod_RGBWConfig(id);
            TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 10);
            TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 16);
        } else if (tab == tiColors) {
            // The palette is written also from the toggle colour's sub-tab.
            pages->Make(tiBaseColors);
            if (fRGBW_Colors)
                writeColours(id);
        } else if (tab == tiCameleon) {
            TDB2Mod_RGBWCameleon::ProgramDB2Mod_RGBWCameleon(id);
            TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 18);
        } else if (tab == tiSurprise) {
            TDB2Mod_RGBWSurprise::ProgramDB2Mod_RGBWSurprise(id);
            TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 19);
        } else if (tab == tiFlashes) {
            // A return inside this block leaves the lambda only. The code after the guard still
            // runs, finds that nothing was written and drops the watch.
            if (!frRGBW_Flash) {
                trv::logError(page.Where(where + QStringLiteral("/frRGBW_Flash not assigned")), id);
                return;
            }
            const int n = frRGBW_Flash->ShownRecord();
            if (n < 1 || n > 4) {
                trv::logError(page.Where(where), QStringLiteral("no flash tab shown"));
                return;
            }
            TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(id, n);
            TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 19 + n);
        } else if (tab == tiDMX) {
            TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX(id);
        }
        // "Test": nothing to write.
    });
    // Without a batch, or with no word written, there is no outcome to report, so no message
    // appears.
    if (!batch || batch->Total() == 0) {
        TBusHeardWatch::Drop(watch);
        return;
    }
    // A link that was down from the start gets its own text; one that broke during the writing is
    // told with the batch's count.
    if (!linkUp) {
        trv::prompts().message(TModuleMemoryWriter::TBatch::NoLinkText(), trv::PromptKind::Warning);
    } else if (batch->LinkLost()) {
        TBusHeardWatch::Drop(watch);
        trv::prompts().message(batch->LinkLostText(), trv::PromptKind::Warning);
    } else {
        // The link took every word; a break before the bus gave them back
        // loses them all the same.
        TBusHeardWatch::Follow(watch, [](int heard, int steps) {
            // Gets its counts from the watch and captures nothing, so it does not depend on this
            // frame or on the batch, which ends with the method.
            trv::prompts().message(TModuleMemoryWriter::TBatch::LinkLostText(heard, steps), trv::PromptKind::Warning);
        });
    }
}

// Queues one step per record and starts the series; the writing itself happens later, from the
// event loop, and its outcome is handled in the callback given to Start. True therefore means
// started, not written. A second request is refused while a series runs, as both would share
// colourSeries and the waiting display.
bool TframeRGBW::writeColours(const QString &memberId, bool scenes, int first)
{
    const QString where = page.Where(QStringLiteral("imgProgSectionClick"));
    const QString what = scenes ? QStringLiteral("scenes") : QStringLiteral("colours");
    if (WritingColours()) {
        trv::logError(where, QStringLiteral("the %1 are being written already").arg(what));
        return false;
    }
    // Taken down again in two places: the end callback, and the branch below for a series that did
    // not start.
    fRGBW_Colors->ShowWaiting();
    // One record per step; between two the window handles its events. The
    // steps share one private reading instance, held until the series
    // ends: making one (a connection, the members read) for each record is
    // what held the window for seconds.
    auto batch = std::make_shared<std::optional<TModuleMemoryWriter::TBatch>>();
    // The numbers run from first up to, but not including, count. For scenes with first 3 the
    // steps write 3 to 8, and records below is 9 - 3 = 6.
    const int count = scenes ? kPaletteScenes : kRGBWColours;
    for (int n = first; n < count; ++n) {
        // Goes between records only, so there is no pause ahead of the first one.
        if (n > first)
            colourSeries->Wait(0);
        // The step runs after this method has returned, so it takes its values by copy. It reports
        // true whatever the writer met; a broken link is found from the batch and the series
        // result at the end.
        colourSeries->Program(
            memberId,
            [memberId, n, scenes, batch] {
                // The first step to run makes the batch, and the later ones find it there.
                if (!*batch)
                    batch->emplace();
                if (scenes)
                    TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(memberId, n);
                else
                    TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(memberId, n);
                return true;
            },
            QStringLiteral("%1 %2").arg(scenes ? QStringLiteral("scene") : QStringLiteral("colour")).arg(n));
    }
    // The series can outlast the palette widget; this pointer turns null when the widget is
    // destroyed, and the callback checks it.
    QPointer<TframeRGBW_Colors> colours(fRGBW_Colors);
    const int records = count - first;
    // A series started without a link sends nothing: that is what the
    // installer hears, not a break after none of them.
    const bool linkUp = dmBusConnection && dmBusConnection->linkOpen();
    const bool started = colourSeries->Start([where, what, colours, batch, records, scenes, linkUp](const TBusSequence::TResult &r) {
        // Has to be worked out before the reset in the next line, which destroys the batch it
        // asks. The batch is asked too because the steps report success even when the link dropped
        // their words.
        const bool lost = r.end == TBusSequence::TEnd::LinkFailed || (*batch && (*batch)->LinkLost());
        // Emptying the shared optional ends the batch at once, although the queued steps hold
        // copies of the pointer, and does so before a message waits for the user.
        batch->reset();
        // Each ending other than Completed is logged, but the user is told only when the link was
        // lost. A series ended for another reason leaves just this log entry.
        if (r.end != TBusSequence::TEnd::Completed)
            trv::logError(where, QStringLiteral("the %1 were not all written: ended at %2 (%3 of %4 steps)")
                                     .arg(what, r.step)
                                     .arg(r.stepsDone)
                                     .arg(r.steps));
        if (colours)
            colours->HideWaiting();
        // The project holds the new palette and the module part of it (or
        // none): the installer is told what to do. Nothing programs the
        // member by itself when the link is back, and the to-synchronise
        // screen's upload has no part for this member type. Only the
        // records the bus gave back whole are counted: the link takes a few
        // more before the break shows.
        if (!lost)
            return;
        // The break texts set the records heard back against the records asked for, so a series
        // started at a later number is measured by its own length and not by the full 36 or 9.
        if (!linkUp)
            trv::prompts().message(TModuleMemoryWriter::TBatch::NoLinkText(), trv::PromptKind::Warning);
        else if (scenes)
            trv::prompts().message(
                QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 van de %2 sferen.\r"
                               "De member staat bij de te synchroniseren members. Programmeer de sferen opnieuw "
                               "zodra de busverbinding terug is en wis de member daarna van die lijst.")
                    .arg(r.partsHeard())
                    .arg(records),
                trv::PromptKind::Warning);
        else
            trv::prompts().message(
                QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 van de %2 kleuren.\r"
                               "De member staat bij de te synchroniseren members. Programmeer de kleuren opnieuw "
                               "zodra de busverbinding terug is en wis de member daarna van die lijst.")
                    .arg(r.partsHeard())
                    .arg(records),
                trv::PromptKind::Warning);
    });
    // The batch and the waiting display are released on this path too, or the palette would keep
    // showing that it is busy.
    if (!started) {
        batch->reset();
        trv::logError(where, QStringLiteral("the %1 could not be written: no bus link").arg(what));
        fRGBW_Colors->HideWaiting();
    }
    return started;
}

void TframeRGBW::Button2Click()
{
    if (!fRGBWColorSelector)
        return;
    // Entry i is sent to kPartRegisters[i], so the order here must follow that table, and the
    // table may not have more entries than these four. The values go to the module live; no row is
    // changed.
    const int parts[] = {fRGBWColorSelector->Red(), fRGBWColorSelector->Green(), fRGBWColorSelector->Blue(),
                         fRGBWColorSelector->White()};
    for (size_t i = 0; i < rgbw::kPartRegisters.size(); ++i)
        rgbw::SendLive(rgbw::kPartRegisters[i], parts[i]);
}

void TframeRGBW::slIntensityChange()
{
    // A live value from 0 to 100 for testing only; the slider stores nothing in the member's rows.
    rgbw::SendLive(rgbw::TRegister::Intensity, slIntensity->value());
}

void TframeRGBW::btnTestCameleonClick()
{
    rgbw::SendLive(rgbw::TRegister::Program, rgbw::kProgramCameleon);
}

void TframeRGBW::btnTestSurpriseClick()
{
    rgbw::SendLive(rgbw::TRegister::Program, rgbw::kProgramSurprise);
}

void TframeRGBW::btnTestResetClick()
{
    // Switches off through the intensity register and leaves the program register alone, whichever
    // of the two programs was started.
    rgbw::SendLive(rgbw::TRegister::Intensity, rgbw::kOff);
}

// Uses the label and the slider that buildPalette makes, so it may only be called once the palette
// sub-tab exists. The palette calls it through its ShowTestIntensity callback, which is set there.
void TframeRGBW::ShowTestIntensity()
{
    lblShowTestIntensity->show();
    lblShowTestIntensity->raise();
    tiShowTestIntensity->start();
    {
        // Set without its signal: the handler below sends it once, also
        // when the bar stood at 100 already.
        const QSignalBlocker quiet(slIntensity);
        slIntensity->setValue(100);
    }
    slIntensityChange();
}

// Stops the timer itself, so the text is taken away once per start. Only the text goes: the slider
// stays at 100 and nothing is sent to the module.
void TframeRGBW::tiShowTestIntensityTimer()
{
    lblShowTestIntensity->hide();
    tiShowTestIntensity->stop();
}

void TframeRGBW::mShowTestClick()
{
    // Shown for good: every member's editor keeps the tab while the program runs.
    setTabShown(tiTest, true);
}

// ---------------------------------------------------------------------------

void RegisterRGBWEditor()
{
    // Pairs the class name with the method that sets the editor up and the one that fills it for a
    // member.
    TEditorRegistry::Register(QStringLiteral("TframeRGBW"),
                              TEditorRegistry::Frame<TframeRGBW>(&TframeRGBW::CreateTheFrame, &TframeRGBW::ActivateTheFrame));
    // The sub-frames of the tabs, by the class name the editor asks for.
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_Flash"), [](QWidget *owner) { return new TframeRGBW_Flash(owner); });
    // Each name must equal the one passed to placeSubFrame. A mismatch still compiles and shows up
    // only as the not-available label on the tab. The selector, the palette and the toggle frame
    // are constructed directly and need no entry here.
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_Cameleon"), [](QWidget *owner) { return new TframeRGBW_Cameleon(owner); });
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_Surprise"), [](QWidget *owner) { return new TframeRGBW_Surprise(owner); });
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_DMX"), [](QWidget *owner) { return new TframeRGBW_DMX(owner); });
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_Config"), [](QWidget *owner) { return new TframeRGBW_Config(owner); });
    RegisterRGBWSubFrame(QStringLiteral("TframeRGBWTestApplCmds"), [](QWidget *owner) { return new TframeRGBWTestApplCmds(owner); });
}
