/*
 * Runs the editor of the heating and cooling sensor, with tabs for settings, presets and actions.
 * Refill is the centre: it derives FilterNr from the tabs shown, SectionRange turns that into a
 * range of ACTIONNR values, and FillLines shows those rows. One panel of four lines is moved
 * between the step pages and the conditions beside the presets. Settings and actions are built on
 * first show, so their widget pointers are null until then. Handlers check Loading, which is set
 * during fills, so that filling a control does not store or send it. Changes go to the member row
 * first, then over the bus.
 */
#include "editors/climate/frHCQ.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "data/uHelpFiles.h"
#include "editors/climate/ClimateBars.h"
#include "editors/climate/ClimateSteps.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/PagesOnFirstShow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kKey = QStringLiteral("HCQ");

// The step sub-tabs of heating and cooling: header caption and the text
// above the lines. (Heating at one and a half degrees says so; the text
// it had named two degrees.)
struct TStepTexts {
    const char *caption;
    const char *text;
};
// The index is the step: 0 is the stop, and 1 to 4 are that many half degrees away from the
// setpoint, so index 3 is one and a half degrees. The same index selects the sub-tab and is added
// to the first filter number, so the order cannot change on its own.
constexpr TStepTexts kHeatingSteps[] = {
    {"Verwarmen\nStoppen", "Te verzenden als het setpunt bereikt is:"},
    {"Verwarmen\nbij\n-0.5°C", "Te verzenden bij een halve graad lager dan het instelpunt:"},
    {"Verwarmen\nbij\n-1°C", "Te verzenden bij  een graad lager dan het instelpunt:"},
    {"Verwarmen\nbij\n-1.5°C", "Te verzenden bij anderhalve graad lager dan het instelpunt:"},
    {"Verwarmen\nbij\n-2°C", "Te verzenden als hij twee graden lager dan het instelpunt:"},
};
constexpr TStepTexts kCoolingSteps[] = {
    {"Koelen\nStoppen", "Te verzenden als het setpunt bereikt is:"},
    {"Koelen\nbij\n-0.5°C", "Te verzenden bij een halve graad hoger dan het instelpunt:"},
    {"Koelen\nbij\n-1°C", "Te verzenden bij een graad hoger dan het instelpunt:"},
    {"Koelen\nbij\n-1.5°C", "Te verzenden als hij anderhalve graad hoger dan het instelpunt:"},
    {"Koelen\nbij\n-2°C", "Te verzenden bij  twee graden hoger dan het instelpunt:"},
};
// Heating and cooling share these titles; buildActions loops over exactly five of them.
const char *const kStepTabs[] = {"Uit", "-0,5°C", "-1°C", "-1,5°C", "-2°C"};

// Filter numbers: 1..8 are the presets, 9..13 the heating steps, 14..18 the cooling steps and 19
// the system lines. The conditions follow with climate::kConditionFilter, 20.
constexpr int kFirstHeating = 9, kFirstCooling = 14, kSystemFilter = 19;

enum HCQTab { HCQSettingsTab = 0, HCQPresetsTab = 1, HCQActionsTab = 2 };
// These positions must match the order of the addTab calls in buildActions, because
// showVersionRules hides the system page by its index.
enum ActionsTabs { HeatingTab = 0, CoolingTab = 1, SystemTab = 2 };

int memberInt(const QString &field)
{
    return trv::currentInt(SharedMembers(), field);
}

QPixmap stepPicture(bool cooling)
{
    return climate::DotPicture(32, cooling ? QColor(0x30, 0x80, 0xE0) : QColor(0xE0, 0x40, 0x20));
}

QPixmap conditionPicture()
{
    return climate::DotPicture(32, QColor(0x80, 0x60, 0xC0));
}


} // namespace

TframeHCQ::TframeHCQ(QWidget *owner) : QWidget(owner)
{
    build();
    wireLive();
}

TframeHCQ::~TframeHCQ() = default;

QString TframeHCQ::MemberFilter()
{
    return VersionFilterInBrackets({QStringLiteral("QTH*"), QStringLiteral("HCQ*"), QStringLiteral("HVQ*")});
}

// Maps a filter number to its first and last ACTIONNR. Presets take two numbers each (1 is 8..9, 8
// is 22..23), the steps four each (heating 9 is 24..27, cooling 14 is 44..47, cooling 18 is
// 60..63). An unknown number gives 0 and 0, which callers read as "no section".
std::pair<int, int> TframeHCQ::SectionRange(int filterNr)
{
    if (filterNr >= 1 && filterNr <= 8)
        return {8 + 2 * (filterNr - 1), 9 + 2 * (filterNr - 1)};
    if (filterNr >= kFirstHeating && filterNr < kFirstCooling)
        return {24 + 4 * (filterNr - kFirstHeating), 27 + 4 * (filterNr - kFirstHeating)};
    if (filterNr >= kFirstCooling && filterNr < kSystemFilter)
        return {44 + 4 * (filterNr - kFirstCooling), 47 + 4 * (filterNr - kFirstCooling)};
    if (filterNr == kSystemFilter)
        return {64, 65};
    if (filterNr == climate::kConditionFilter)
        return {72, 75};
    return {0, 0};
}

std::pair<int, int> TframeHCQ::SearchedSection(int actionNr)
{
    // Heating and cooling steps form one unbroken run of ten sections of four, so a single
    // division covers both.
    if (actionNr >= 24 && actionNr <= 63) {
        const int filterNr = kFirstHeating + (actionNr - 24) / 4;
        return {filterNr, actionNr - SectionRange(filterNr).first + 1};
    }
    if (actionNr >= 72 && actionNr <= 75)
        return {climate::kConditionFilter, actionNr - 71};
    return {0, 0};
}

// The step must be 0..4, as it indexes the table unchecked; Refill raises a negative tab index to
// 0 before calling. The captions hold a degree sign, hence the UTF-8 conversion.
QString TframeHCQ::StepCaption(bool cooling, int step)
{
    return QString::fromUtf8((cooling ? kCoolingSteps : kHeatingSteps)[step].caption);
}

QString TframeHCQ::StepText(bool cooling, int step)
{
    return QString::fromUtf8((cooling ? kCoolingSteps : kHeatingSteps)[step].text);
}

// ---------------------------------------------------------------------------
// Screen

void TframeHCQ::build()
{
    QVBoxLayout *v = climate::BuildMainLayout(this, loMain);

    header = BuildEditorHeader(loMain, QStringLiteral("Temperatuur Sensor verwarmen & koelen"),
                               TEditorHelp{QStringLiteral("HCQ.html"), THelpFiles::DataSheetAddress(QStringLiteral("DS_HCQ.pdf")),
                                           QStringLiteral("Stuur de gegevens naar de module"), QStringLiteral("DataSet Aanmaken"),
                                           [](const QString &id) { CreateHCQDataSet(id); }, QStringLiteral("DS_HCQ.pdf")});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    imgHeatOut = label(loMain, QStringLiteral("imgHeat"), QString(), QStringLiteral("Verwarmen"));
    imgCoolOut = label(loMain, QStringLiteral("imgCool"), QString(), QStringLiteral("Koelen"));
    imgbtnRefresh = climate::BuildLiveRow(loMain, v,
                                          {{"Gemeten:", "lblMesTemp", &lblMesTemp, "Gementen temperatuur"},
                                           {"Verwarmen:", "lblHeatTemp", &lblHeatTemp, "Ingestelde temperatuur voor verwarmen"},
                                           {"Koelen:", "lblCoolTemp", &lblCoolTemp, "Ingestelde temperatuur voor koelen"},
                                           {"Preset:", "lblShowComf", &lblShowComf}},
                                          {imgHeatOut, imgCoolOut});
    // Comes after BuildLiveRow, which receives the addresses of these label pointers and has to
    // set them first.
    live = new TLiveState(loMain, {lblMesTemp, lblHeatTemp, lblCoolTemp, lblShowComf});
    lblLiveState = live->Label();
    v->addWidget(lblLiveState);
    connect(imgbtnRefresh, &QPushButton::clicked, this, [this] { RefreshLiveValues(); });

    tcMain = named<QTabWidget>(loMain, QStringLiteral("tcMain"));
    // The shared line panel is made before the pages, since Refill moves it into whichever page is
    // shown. It has the tab widget as parent until then.
    buildPanel();
    // The editor opens on the presets; the settings and the actions are
    // made when their tab is first shown, and filled from the member then.
    tiSettings = named<QWidget>(tcMain, QStringLiteral("tiSettings"));
    tiPresets = buildPresets();
    tiActions = named<QWidget>(tcMain, QStringLiteral("tiActions"));
    tcMain->addTab(tiSettings, QStringLiteral("Instellingen"));
    tcMain->addTab(tiPresets, QStringLiteral("Presets"));
    tcMain->addTab(tiActions, QStringLiteral("Acties"));
    v->addWidget(tcMain, 1);
    pages = new TPagesOnFirstShow(this);
    // Only registers the builders. Code that touches widgets of these two tabs must either call
    // pages->Make first or test the pointers for null.
    pages->Add(tiSettings, [this] { buildSettings(); });
    pages->Add(tiActions, [this] { buildActions(); });

    // Connected after the tabs are added: adding the first tab already emits currentChanged, and
    // tabChanged would start a Refill on a half-built screen.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
}

void TframeHCQ::buildSettings()
{
    QWidget *w = tiSettings;
    auto *v = new QVBoxLayout(w);
    cbParameter2 = checkBox(w, QStringLiteral("cbParameter2"), QStringLiteral("Elke meting verzenden (Geavanceerd)"));
    WireParameterBox(cbParameter2, 2, Loading);
    v->addWidget(cbParameter2);

    // The deviation is split over two fields, written in the same edit so that the row does not
    // hold half of a new value. The send then reads both back from the row.
    const climate::TSettingRow dev = climate::BuildDeviationRow(w, v, Loading, [this](const climate::TDeviation &d) {
        storeSetting(
            QStringLiteral("tbAfwijkingChange"),
            [&] {
                SharedMembers()->fieldByName(QStringLiteral("MODINFO11")).setAsInteger(d.below);
                SharedMembers()->fieldByName(QStringLiteral("MODINFO12")).setAsInteger(d.above);
            },
            [this] { ProgramDeviation(); });
    });
    tbAfwijking = dev.bar;
    lblAfwijking = dev.text;
    barAfwijking = dev.setting;

    auto delta = climate::BuildBarRow(w,
                                      {QStringLiteral("tbDelta"), QStringLiteral("lblDelta"), QStringLiteral("Delta verwarmen - koelen:"),
                                       QString(), QStringLiteral("2°C"), QStringLiteral("10°C")},
                                      0, 0);
    tbDelta = delta.bar;
    // Replaces the 0 to 0 range given to BuildBarRow by 4..20, the half-degree units of 2 to 10
    // degrees.
    climate::SetHalfDegreeRange(tbDelta, 2, 10);
    lblDelta = delta.value;
    // The bar's value h is in half degrees throughout: 7 is shown as 3.5 °C, while 7 itself is
    // stored in MODINFO14 and sent.
    barDelta = new TSettingTrackBar(
        tbDelta, Loading, [this](int h) { lblDelta->setText(climate::HalfDegreeText(h) + QStringLiteral(" °C")); },
        [this](int h) {
            // Line 5 alone: the presets' setpoint lines are not rewritten.
            storeSetting(
                QStringLiteral("tbDeltaChange"), [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO14")).setAsInteger(h); },
                [] { dmBusConnection->SendDataSetDetailACT(memberInt(QStringLiteral("MODINFO14")), 0, 5); });
        },
        delta.minus, delta.plus);
    // Two units, so the buttons move a whole degree while dragging the bar can still reach the
    // halves.
    barDelta->SetButtonStep(climate::kWholeDegree);
    v->addWidget(delta.row);

    const climate::TSettingRow delay = climate::BuildDelayRow(w, v, Loading, [this](int s) {
        storeSetting(
            QStringLiteral("tbMeetVertrChange"), [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO10")).setAsInteger(s); },
            [this] { ProgramStartAndDelay(); });
    });
    tbMeetVertr = delay.bar;
    lblMeetVertr = delay.text;
    barMeetVertr = delay.setting;

    cbStartupComf = climate::BuildStartupRow(w, v);
    // Rebuilding the list changes the index too, through -1. The Loading and index tests keep that
    // from overwriting the start-up preset and sending it to the module. The stored index counts
    // from 0.
    connect(cbStartupComf, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Loading || index < 0)
            return;
        storeSetting(
            QStringLiteral("cbStartupComfChange"), [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO9")).setAsInteger(index); },
            [this] { ProgramStartAndDelay(); });
    });
    climate::AddSettingsNote(w, v);
    v->addStretch();
}

// Built at once and not on first show, because the editor opens on this tab and because both
// overlays and the check boxes that Refill fills without a null test are made here.
QWidget *TframeHCQ::buildPresets()
{
    auto *w = named<QWidget>(tcMain, QStringLiteral("tiPresets"));
    auto *v = new QVBoxLayout(w);
    v->setSpacing(2);
    rectPresets = named<QWidget>(w, QStringLiteral("rectPresets"));
    auto *pv = new QVBoxLayout(rectPresets);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    for (int preset = 1; preset <= 8; ++preset)
        buildPresetRow(rectPresets, pv, preset);
    v->addWidget(rectPresets);

    loNewPreset = named<QWidget>(w, QStringLiteral("loNewPreset"));
    auto *nl = new QHBoxLayout(loNewPreset);
    nl->setContentsMargins(0, 0, 0, 0);
    Image6 = EditorImage(loNewPreset, QStringLiteral("Image6"), QStringLiteral("+"), QStringLiteral("Een (standaard) Preset toevoegen"));
    lblNOfComforts = label(loNewPreset, QStringLiteral("lblNOfComforts"));
    imgStartHibernate = EditorImage(loNewPreset, QStringLiteral("imgStartHibernate"), QStringLiteral("\u263E"),
                                    QStringLiteral("Hibernate functie activeren"));
    nl->addWidget(Image6);
    nl->addWidget(lblNOfComforts);
    nl->addWidget(imgStartHibernate);
    nl->addStretch();
    connect(Image6, &QPushButton::clicked, this, [this] { Image6Click(); });
    connect(imgStartHibernate, &QPushButton::clicked, this, [this] { imgStartHibernateClick(); });
    v->addWidget(loNewPreset);

    auto *bottom = new QHBoxLayout;
    cbParameter4 = checkBox(w, QStringLiteral("cbParameter4"), QStringLiteral("Hybride mode, dezelfde acties worden gebruikt voor verwarmen en koelen"),
                            QStringLiteral("Uit: Verwarmen aan = koelen uit en vice versa; Aan: geen invloed op het antoniem"));
    WireParameterBox(cbParameter4, 4, Loading);
    v->addWidget(cbParameter4);
    buildMasterMode(w);
    bottom->addWidget(rectMasterMode);
    bottom->addStretch();
    v->addLayout(bottom);
    v->addStretch();

    // The overlays get the editor itself as parent and loMain as the part to disable, which keeps
    // their own buttons usable.
    rectChangePresetName = new climate::TPresetNameOverlay(this, loMain);
    // The names are read back from the member after the store, so the screen shows what the row
    // holds. A name saved empty therefore comes back as the preset's default, which
    // FillPresetNames writes in.
    rectChangePresetName->Save = [this](int preset, const QString &name) {
        climate::StorePresetName(page, preset, name);
        FillPresetNames();
    };
    rectAutoStart = new climate::TPresetResendOverlay(this, loMain);
    rectAutoStart->Recall = [this](int preset) { RecallPreset(preset); };
    // Runs only when the countdown ends with the same member still shown; pressing OK leaves the
    // tab as it is.
    rectAutoStart->AfterCountdown = [this] { tcMain->setCurrentWidget(tiPresets); };
    return w;
}

void TframeHCQ::buildMasterMode(QWidget *parent)
{
    rectMasterMode = named<QGroupBox>(parent, QStringLiteral("rectMasterMode"));
    rectMasterMode->setTitle(QStringLiteral("MasterMode"));
    auto *ml = new QHBoxLayout(rectMasterMode);
    cbMasterSlave = checkBox(rectMasterMode, QStringLiteral("cbMasterSlave"), QStringLiteral("MasterMode actief"));
    connect(cbMasterSlave, &QCheckBox::toggled, this, [this] { cbMasterSlaveChange(); });
    ml->addWidget(cbMasterSlave, 0, Qt::AlignTop);
    tcMasterMode = named<QTabWidget>(rectMasterMode, QStringLiteral("tcMasterMode"));
    // Without a tab bar the user cannot switch between the connection and choice pages; the code
    // picks the page.
    tcMasterMode->tabBar()->hide();
    tiConnection = named<QWidget>(tcMasterMode, QStringLiteral("tiConnection"));
    auto *cl = new QGridLayout(tiConnection);
    cl->setContentsMargins(2, 2, 2, 2);
    lblSlaveModule = label(tiConnection, QStringLiteral("lblSlaveModule"));
    imgAddSlaveConnection = EditorImage(tiConnection, QStringLiteral("imgAddSlaveConnection"), QStringLiteral("+"),
                                        QStringLiteral("Voeg een Member toe aan deze actie"));
    imgDelSlaveConnection = EditorImage(tiConnection, QStringLiteral("imgDelSlaveConnection"), QStringLiteral("\u2716"),
                                        QStringLiteral("Verwijder deze Member uit de actie"));
    lblConnectionWarning = label(tiConnection, QStringLiteral("lblConnectionWarning"),
                                 QStringLiteral("Parameter slave mogelijk zonder identiteit van een master is onmogelijk!"));
    lblConnectionWarning->setWordWrap(true);
    cl->addWidget(lblSlaveModule, 0, 0);
    cl->addWidget(imgAddSlaveConnection, 0, 1);
    cl->addWidget(imgDelSlaveConnection, 0, 2);
    cl->addWidget(lblConnectionWarning, 1, 0, 1, 3);
    cl->setColumnStretch(0, 1);
    tiSlaveChoice = named<QWidget>(tcMasterMode, QStringLiteral("tiSlaveChoice"));
    auto *sl = new QVBoxLayout(tiSlaveChoice);
    sl->setContentsMargins(2, 2, 2, 2);
    cbSlaves = named<QComboBox>(tiSlaveChoice, QStringLiteral("cbSlaves"));
    sl->addWidget(cbSlaves);
    sl->addStretch();
    tcMasterMode->addTab(tiConnection, QStringLiteral("Verbinding"));
    tcMasterMode->addTab(tiSlaveChoice, QStringLiteral("Keuze"));
    ml->addWidget(tcMasterMode, 1);
    connect(imgAddSlaveConnection, &QPushButton::clicked, this, [this] { imgAddSlaveConnectionClick(); });
    connect(imgDelSlaveConnection, &QPushButton::clicked, this, [this] { imgDelSlaveConnectionClick(); });
    connect(cbSlaves, &QComboBox::currentIndexChanged, this, [this](int index) { cbSlavesChange(index); });
}

void TframeHCQ::buildActions()
{
    QWidget *w = tiActions;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    tcActions = named<QTabWidget>(w, QStringLiteral("tcActions"));
    v->addWidget(tcActions);

    // Builds the heating or the cooling tab with its five step pages. The pages start empty: their
    // layouts exist so that movePanel can put the shared line panel into the page shown.
    auto steps = [this](bool cooling) {
        auto *tab = named<QWidget>(tcActions, cooling ? QStringLiteral("tiCooling") : QStringLiteral("tiHeating"));
        auto *tl = new QVBoxLayout(tab);
        auto *sub = named<QTabWidget>(tab, cooling ? QStringLiteral("tcCooling") : QStringLiteral("tcHeating"));
        for (int i = 0; i < 5; ++i) {
            auto *p = named<QWidget>(sub, QStringLiteral("%1%2").arg(cooling ? QStringLiteral("tiCool") : QStringLiteral("tiHeat")).arg(i));
            auto *pl = new QVBoxLayout(p);
            pl->setContentsMargins(2, 2, 2, 2);
            sub->addTab(p, QString::fromUtf8(kStepTabs[i]));
            (cooling ? coolPages : heatPages)[size_t(i)] = p;
        }
        tl->addWidget(sub, 1);
        QLabel *warning = label(tab, cooling ? QStringLiteral("lblCoolWarning") : QStringLiteral("lblHeatWarning"),
                                cooling ? QStringLiteral("Opgelet: als je NIET in stappen koelt, moet je  ALLE INSTELPUNTEN INVULLEN!")
                                        : QStringLiteral("Opgelet: als je NIET in stappen verwarmt, moet je  ALLE INSTELPUNTEN INVULLEN!"));
        warning->setWordWrap(true);
        tl->addWidget(warning);
        // Only the cooling tab has this button, and it starts hidden.
        if (cooling) {
            btnAutoUnlockSlave = button(tab, QStringLiteral("btnAutoUnlockSlave"), QStringLiteral("Auto-invulling van de vrijgave"),
                                        QStringLiteral("Gebruik deze knop om een nieuwe SoftwareMember te gebruiken als auto-vrijgave voor de koeling"));
            btnAutoUnlockSlave->hide();
            connect(btnAutoUnlockSlave, &QPushButton::clicked, this, [this] { btnAutoUnlockSlaveClick(); });
            tl->addWidget(btnAutoUnlockSlave, 0, Qt::AlignLeft);
        }
        (cooling ? tcCooling : tcHeating) = sub;
        (cooling ? lblCoolWarning : lblHeatWarning) = warning;
        return tab;
    };
    tiHeating = steps(false);
    tiCooling = steps(true);
    tcActions->addTab(tiHeating, QStringLiteral("Verwarming"));
    tcActions->addTab(tiCooling, QStringLiteral("Koelen"));

    tiSystem = named<QWidget>(tcActions, QStringLiteral("tiSystem"));
    auto *sl = new QVBoxLayout(tiSystem);
    TLineSetup heat, cool;
    heat.controls = BuildLine(tiSystem, {QStringLiteral("cbSysHeat"), QStringLiteral("SysHeat")}, QStringLiteral("Verwarming"), QString());
    cool.controls = BuildLine(tiSystem, {QStringLiteral("cbSysCool"), QStringLiteral("SysCool")}, QStringLiteral("Koeling"), QString());
    // Both system lines open the picker for a Set action. The panel's adjustPick leaves them alone
    // because it returns for sections other than kPanel.
    heat.pick = cool.pick = {1, TPickRequest::SelectSet, {}, -1};
    sl->addWidget(heat.controls.row);
    sl->addWidget(cool.controls.row);
    sl->addStretch();
    tcActions->addTab(tiSystem, QStringLiteral("Systeem"));
    // Two lines for ACTIONNR 64 and 65, a fixed range, unlike the panel's section, whose range
    // changes with the tab.
    lines.AddSection(64, 65, {heat, cool}, TDetailText{true, true});
    // Connected once the sub-tabs exist, so that adding them does not set off a Refill. The outer
    // and both inner tab widgets share one handler, as Refill reads all the tab positions itself.
    for (QTabWidget *t : {tcActions, tcHeating, tcCooling})
        connect(t, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
}

// Builds the one set of four lines that serves all ten step sections and the conditions. Switching
// tabs moves the widget and changes its ACTIONNR range instead of creating more lines.
void TframeHCQ::buildPanel()
{
    rectActions = named<QWidget>(tcMain, QStringLiteral("rectActions"));
    auto *h = new QHBoxLayout(rectActions);
    h->setContentsMargins(0, 0, 0, 0);
    auto *head = new QVBoxLayout;
    imgActionHeader = label(rectActions, QStringLiteral("imgActionHeader"));
    lblActionHeader = label(rectActions, QStringLiteral("lblActionHeader"));
    lblActionHeader->setAlignment(Qt::AlignCenter);
    QFont f = lblActionHeader->font();
    f.setBold(true);
    lblActionHeader->setFont(f);
    head->addWidget(imgActionHeader, 0, Qt::AlignHCenter);
    head->addWidget(lblActionHeader);
    head->addStretch();
    h->addLayout(head);
    auto *col = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    lblActionText = label(rectActions, QStringLiteral("lblActionText"));
    imgInsertAction = EditorImage(rectActions, QStringLiteral("imgInsertAction"), QStringLiteral("+"),
                                  QStringLiteral("Voeg een Member toe aan deze actie"));
    connect(imgInsertAction, &QPushButton::clicked, this, [this] { insertIntoPanel(); });
    top->addWidget(lblActionText);
    top->addWidget(imgInsertAction);
    top->addStretch();
    col->addLayout(top);
    rectInsertNew = label(rectActions, QStringLiteral("rectInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
    col->addWidget(rectInsertNew);
    std::vector<TLineSetup> setups;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        TLineSetup s;
        s.controls = BuildLine(rectActions, {QStringLiteral("cb") + n, n}, QString(), QString());
        // The insert button of each line is hidden because the panel has a single one,
        // imgInsertAction, for all four.
        s.controls.imgInsert->hide();
        imgOO[size_t(i - 1)] = EditorImage(s.controls.row, QStringLiteral("imgOO") + n, QStringLiteral("\u21C4"),
                                           QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
        s.controls.row->layout()->addWidget(imgOO[size_t(i - 1)]);
        // The invert button has a meaning for conditions only; Refill hides it at the start and
        // shows it again on the Presets tab.
        imgOO[size_t(i - 1)]->hide();
        imgOO[size_t(i - 1)]->setProperty("Tag", 0);
        // The line number is captured by value, since i changes with the loop and is gone when the
        // button is clicked. Lines count from 1, the button array from 0.
        connect(imgOO[size_t(i - 1)], &QPushButton::clicked, this, [this, i] { InvertCondition(i); });
        s.pick = {1, TPickRequest::Line, {}, -1};
        s.afterDelete = [this, i] { deleteCondition(i); };
        col->addWidget(s.controls.row);
        setups.push_back(s);
    }
    col->addStretch();
    h->addLayout(col, 1);
    // The AND of the four conditions, beside them on the Presets tab.
    imgAndOut = label(rectActions, QStringLiteral("imgAndOut"), QString(), QStringLiteral("Alle voorwaarden voldaan"));
    imgAndOut->setPixmap(StatePicture(false));
    imgAndOut->hide();
    h->addWidget(imgAndOut, 0, Qt::AlignVCenter);
    // The range 24..27 is only a starting value; FillLines sets the range of the section shown
    // before each fill.
    lines.AddSection(24, 27, setups, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };
    lines.Writing.adjustPick = [this](int line, TLinePick &pick) {
        if (lines.CurrentSection() != kPanel)
            return;
        // The conditions take only Set and Reset; the last line has room
        // for one line's function only.
        const int nr = trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR"));
        if (nr >= 72)
            pick.request = TPickRequest::SelectSetReset;
        pick.options.SelectOneLine = line == 4;
        pick.selPermission = 1;
    };
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeHCQ::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("Temperatuur Sensor verwarmen & koelen"));
    {
        // Changing tabs below would otherwise reach tabChanged and refill before a member is
        // selected.
        const TLoadingScope creating(Loading);
        // Rows 3 to 8 start collapsed; rows 1 and 2 keep their height.
        for (int preset = 3; preset <= 8; ++preset)
            setPresetHeight(preset, kPresetAbsent);
        rectConditions->hide();
        tcMasterMode->setCurrentWidget(tiConnection);
        tcMasterMode->hide();
        tcMain->setCurrentWidget(tiPresets);
    }
    // Closing both overlays also enables the main layout again, in case the editor was left while
    // one was open.
    rectChangePresetName->HideOver();
    rectAutoStart->HideAutoStart();
    DoRefill = false;
    ClearLiveValues();
}

// Decides whether the editor is opened anew or resumed after the picker. Without open lines
// nothing else can be filled, so it stops there.
void TframeHCQ::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        Refill();
        // A member just chosen is programmed into the module straight away. The Refill before it
        // matters, as it sets the FilterNr that decides which lines are sent.
        imgProgSectionClick();
        break;
    case TPickerReturn::Cancelled: Refill(); break;
    case TPickerReturn::None: SetTheTiles(); break;
    }
    // Comes after the switch because selecting the member resets RetLine to 1 and refills, which
    // would undo a jump to the searched line. A number SearchedSection does not know gives filter
    // 0 and is ignored.
    if (frameSearchReturn.RFSearch) {
        const auto [filterNr, line] = SearchedSection(frameSearchReturn.ReturnValue);
        if (filterNr)
            ShowSearchedLine(filterNr, line);
    }
    FillSlaveList();
}

void TframeHCQ::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

// Resets what belonged to the previous member and then refills. The resend notice is not closed
// here: its next tick sees the other MEMBERID and finishes the recall for the old member.
void TframeHCQ::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    RetLine = 1;
    // The preset in force is the member's own: unknown until it reports.
    CurrentPreset = 0;
    // A preset name being edited was the previous member's.
    rectChangePresetName->HideOver();
    Refill();
    // Every member shown is asked for its report.
    RefreshLiveValues();
}

void TframeHCQ::ShowSearchedLine(int filterNr, int line)
{
    {
        // Suppresses tabChanged while up to three tab widgets change; it would set RetLine back to
        // 1 and refill for each. The block ends before the one Refill that is wanted.
        const TLoadingScope showing(Loading);
        FilterNr = filterNr;
        if (filterNr == climate::kConditionFilter) {
            tcMain->setCurrentWidget(tiPresets);
        } else {
            // The inner tab widgets are null until this tab is made, so it must come before they
            // are used.
            pages->Make(tiActions);
            // Filter 15 is cooling with index 15 - 14 = 1, the half-degree step. Refill works
            // FilterNr out again from the tabs, so the tabs have to be right before it runs.
            const bool cooling = filterNr >= kFirstCooling;
            (cooling ? tcCooling : tcHeating)->setCurrentIndex(filterNr - (cooling ? kFirstCooling : kFirstHeating));
            tcActions->setCurrentWidget(cooling ? tiCooling : tiHeating);
            tcMain->setCurrentWidget(tiActions);
        }
    }
    RetLine = line;
    Refill();
}

void TframeHCQ::tabChanged()
{
    if (Loading)
        return;
    // A tab opened by hand starts at its first line, unlike a search, which keeps the line found.
    RetLine = 1;
    Refill();
}

// Adding the panel to another layout also gives it a new parent, which takes it out of its old
// page. The target must have a layout. The parent test avoids adding it again on every Refill.
void TframeHCQ::movePanel(QWidget *into)
{
    if (rectActions->parentWidget() != into)
        into->layout()->addWidget(rectActions);
    // Needed even when the panel stays where it is, because the settings and system tabs hide it.
    rectActions->show();
}

void TframeHCQ::showVersionRules()
{
    // Applied to the actions when they are made (their tab's fill).
    if (!tcActions)
        return;
    const int version = TSelectedMemberData::GetVersion();
    const bool master = memberInt(QStringLiteral("PARAM3")) != 0;
    // The system page exists from version 56 on. For 55 and below it is hidden, and the cooling
    // warning is hidden as well when PARAM3 is set.
    const bool system = version > 55;
    // Moves to heating before the page is hidden, so that Refill, which reads the current page
    // later, does not select the system section for a member without one.
    if (!system && tcActions->currentWidget() == tiSystem)
        tcActions->setCurrentWidget(tiHeating);
    tcActions->setTabVisible(SystemTab, system);
    lblCoolWarning->setVisible(system || !master);
}

// Redraws the whole editor from the member row, in this order: build the shown tab, set the
// parameters, pick the section from the tabs, then fill lines and names. The order matters because
// FillLines depends on the FilterNr chosen before it.
void TframeHCQ::Refill()
{
    const TLoadingScope loading(Loading);
    // The tab shown is made by its show; an editor filled before it shows
    // makes it here. A tab not made yet is filled from the member when it is.
    pages->Make(tcMain->currentWidget());
    page.Guard(QStringLiteral("Refill"), [&] {
        cbMasterSlave->setChecked(memberInt(QStringLiteral("PARAM3")) != 0);
        // Null until the settings tab has been built; its values are read in when it is.
        if (cbParameter2)
            cbParameter2->setChecked(memberInt(QStringLiteral("PARAM2")) != 0);
        cbParameter4->setChecked(memberInt(QStringLiteral("PARAM4")) != 0);
        showVersionRules();
    });
    // Cleared first so that an error before the choice below leaves no section selected, and the
    // previous tab's lines are neither filled nor programmed.
    FilterNr = 0;
    try {
        // Master mode can be edited for version 56 exactly, not for later ones.
        rectMasterMode->setEnabled(TSelectedMemberData::GetVersion() == 56);
        if (barDelta)
            barDelta->Load(memberInt(QStringLiteral("MODINFO14")));
        header.lblModuleName->setText(trv::currentText(SharedMembers(), QStringLiteral("NAME")));
        // Hidden for every tab first; only the Presets branch shows them again, so no other branch
        // has to think of them.
        for (QPushButton *img : imgOO)
            img->hide();
        imgAndOut->hide();
        // The settings tab leaves FilterNr at 0, as it has no action lines.
        if (tcMain->currentWidget() == tiSettings) {
            rectActions->hide();
            barMeetVertr->Load(memberInt(QStringLiteral("MODINFO10")));
            // The two stored fields become one signed bar value: MODINFO11 of 5 with MODINFO12 of
            // 0 loads -5, which is -2.5 degrees.
            barAfwijking->Load(climate::DecodeDeviation(memberInt(QStringLiteral("MODINFO11")), memberInt(QStringLiteral("MODINFO12"))));
        } else if (tcMain->currentWidget() == tiPresets) {
            for (QPushButton *img : imgOO)
                img->show();
            imgAndOut->show();
            movePanel(rectConditions);
            lblActionHeader->setText(QStringLiteral("Voor-waarden"));
            imgActionHeader->setPixmap(conditionPicture());
            imgActionHeader->setToolTip(QStringLiteral("Voeg voorwaardes toe om het inschakelen te beperken."));
            lblActionText->clear();
            FillPresets();
            FillMasterMode();
            FilterNr = climate::kConditionFilter;
        } else if (tcActions->currentWidget() == tiSystem) {
            FilterNr = kSystemFilter;
            rectActions->hide();
        } else {
            const bool cooling = tcActions->currentWidget() == tiCooling;
            // Qt gives -1 as the index of a tab widget without a current tab; step 0 keeps the
            // table and page lookups in range.
            const int step = std::max(0, (cooling ? tcCooling : tcHeating)->currentIndex());
            movePanel((cooling ? coolPages : heatPages)[size_t(step)]);
            lblActionHeader->setText(StepCaption(cooling, step));
            imgActionHeader->setPixmap(stepPicture(cooling));
            lblActionText->setText(StepText(cooling, step));
            // Cooling step 2 gives 14 + 2 = 16, and SectionRange turns that into ACTIONNR 52..55.
            FilterNr = (cooling ? kFirstCooling : kFirstHeating) + step;
        }
    } catch (const std::exception &e) {
        // The screen stays usable; what follows still runs.
        trv::logError(QStringLiteral("TframeHCQ.Refill, known issue\n") + trv::exceptionClassName(e) + QStringLiteral(", "),
                      trv::exceptionMessage(e));
    }
    // Runs after a failure above as well. With FilterNr still 0, FillLines then fills no lines,
    // while the names and captions are still brought up to date.
    page.Guard(QStringLiteral("Refill"), [&] {
        FillLines();
        showAutoRelease();
        FillPresetNames();
        SetCoolingCaptions();
        DataModuleKVS->IsDataSetComplete();
    });
}

void TframeHCQ::SetSectionFilter()
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    if (!ds)
        return;
    const auto [first, last] = SectionRange(FilterNr);
    // Without a range the filter text already set stays in place and is merely switched on.
    if (first)
        ds->setFilter(SectionFilter(first, last));
    ds->setFiltered(true);
}

// Takes one of three paths: the system section with its own two lines, no panel lines at all for
// filter numbers below 9, or the shared panel for a step or the conditions.
void TframeHCQ::FillLines()
{
    DataModuleKVS->SelDataSet = lines.Lines();
    if (FilterNr == kSystemFilter) {
        lines.SetCurrentSection(kSystem);
        lines.FillSection(kSystem);
        lines.FocusTheLine();
        return;
    }
    const auto [first, last] = SectionRange(FilterNr);
    if (FilterNr < kFirstHeating || !first) {
        SetSectionFilter();
        return;
    }
    // Points the panel's four lines at the ACTIONNR range of the section shown. It must precede
    // FillSection, which would otherwise read the rows of the section shown before.
    lines.SetSectionRange(kPanel, first, last);
    lines.SetCurrentSection(kPanel);
    lines.FillSection(kPanel);
    // Only lines with a detail text are visible. With two filled, two rows show, the insert button
    // stays and the hint is hidden; with four the button goes; with none the hint appears.
    int texts = 0;
    for (int n = 1; n <= 4; ++n) {
        const TLineControls &c = Line(n);
        const bool text = !c.lblDetail->text().isEmpty();
        c.row->setVisible(text);
        texts += text ? 1 : 0;
    }
    imgInsertAction->setVisible(texts < 4);
    rectInsertNew->setVisible(texts == 0);
    lines.FocusTheLine();
}

void TframeHCQ::FillPresetNames()
{
    const TLoadingScope filling(Loading);
    climate::FillPresetNames(page, Loading, cbStartupComf, 8, lblPreset);
    // Rebuilding the list leaves it without a selection, so the stored start-up preset is selected
    // again. Loading is still set here, which keeps the combo box handler from storing and sending
    // it.
    if (cbStartupComf)
        cbStartupComf->setCurrentIndex(memberInt(QStringLiteral("MODINFO9")));
}

// Returns the first line from 1 to 4 without an ACTIONID, or -1 when none is free. The dataset is
// left on the row found, because the loop returns before moving on. It also ends at the last row,
// so a section with two rows, both taken, gives -1.
int TframeHCQ::FirstFreeLine()
{
    DataModuleKVS->RetForm = kKey;
    trv::DataSet *ds = lines.Lines();
    DataModuleKVS->SelDataSet = ds;
    // Without rows the first line goes to the insert, which says so.
    if (!lines.FilterSection(kPanel) || ds->isEmpty())
        return 1;
    for (int n = 1; n <= 4 && !ds->eof(); ++n, ds->next())
        if (trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return n;
    return -1;
}

// ---------------------------------------------------------------------------
// Settings and programming

void TframeHCQ::storeSetting(const QString &method, const std::function<void()> &fill, const std::function<void()> &send)
{
    // Nothing is sent when the row could not be written, so the module does not get a value the
    // project lacks.
    if (!page.Edit(SharedMembers(), method, fill))
        return;
    page.Guard(method, [&] {
        // The send callbacks use the connection without testing it, so a missing one is caught
        // here. The setting stays stored even though it was not sent.
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        send();
    });
}

void TframeHCQ::ProgramStartAndDelay()
{
    dmBusConnection->SendDataSetDetailACT(memberInt(QStringLiteral("MODINFO9")) + 1, memberInt(QStringLiteral("MODINFO10")), 2);
}

void TframeHCQ::ProgramDeviation()
{
    dmBusConnection->SendDataSetDetailACT(memberInt(QStringLiteral("MODINFO12")), memberInt(QStringLiteral("MODINFO11")), 3);
}

void TframeHCQ::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        if (tcMain->currentWidget() == tiSettings) {
            ProgramStartAndDelay();
            ProgramDeviation();
            // Leaves only the guarded lambda, so the Refill at the end still runs; the lines and
            // parameters are skipped for the settings tab.
            return;
        }
        // The shown section's lines, then the parameters.
        if (FilterNr == kSystemFilter)
            lines.ProgramLines(kSystem);
        else if (FilterNr >= kFirstHeating)
            lines.ProgramLines(kPanel);
        // Goes out for the presets and actions tabs alike, after the lines, and also when FilterNr
        // is 0 and no lines were programmed.
        dmBusConnection->SendParameters();
    });
    Refill();
}

void TframeHCQ::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateHCQDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}
