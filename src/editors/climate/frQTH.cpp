/*
 * Builds and runs the editor of a temperature sensor member: a live report on top, tabs for
 * settings, presets and extras, and below them the eight action lines of the section the open tab
 * stands for. A moved bar goes through storeSetting, which stores the value in the member row and
 * then has SendModuleLine read it back from there and send it over the bus. Report words arrive
 * through the listeners of wireLive, are kept in fields, and reach the labels when the closing
 * word calls ShowTemp. Refill redraws lines, settings and names from the database and holds
 * Loading meanwhile, so that filling a widget is not taken for a user's change. build has to run
 * before wireLive, and a member has to be selected before the lines mean anything.
 */
#include "editors/climate/frQTH.h"

#include "actions/frInsertMember.h"
#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/SensorStateText.h"
#include "data/uHelpFiles.h"
#include "editors/LiveState.h"
#include "editors/climate/ClimateBars.h"
#include "editors/climate/ClimateSteps.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MemberReports.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// The value of RetForm that marks this editor as the one shown: the listeners in wireLive compare
// with it, and FirstFreeLine sets it before an insert.
const QString kQTHKey = QStringLiteral("QTH");

// The module lines written from the member row: line, LSB field, MSB field
// (empty: 0).
struct TQTHSettingLine {
    // Passed unchanged to the bus as the line number; SendModuleLine finds the entry by it.
    int line;
    const char *lsb;
    const char *msb;
};
constexpr TQTHSettingLine kQTHSettingLines[] = {
    {2, "", "MODINFO5"},         // measuring delay (s)
    {3, "", "MODINFO10"},        // deviation above zero (half °C)
    {4, "MODINFO9", "MODINFO6"}, // deviation below zero, extra-power timer
    {5, "MODINFO7", "MODINFO8"}, // minimum alarm, maximum alarm (half °C)
    {6, "MODINFO1", "MODINFO2"}, // presets 1 and 2 (half °C)
    {7, "MODINFO3", "MODINFO4"}, // presets 3 and 4
};

// The four action sections: first ActionNr, the captions of the halves,
// the picker's selection class, the tab that shows it.
struct TQTHSection {
    // The section runs from here to first + 7: four start lines, then four stop lines.
    int first;
    const char *start;
    const char *stop;
    int permission;
};
// The order is fixed by shownSection: index 0 belongs to the presets tab, 1 to 3 to the extras'
// tabs from left to right. ActivateTheForm also counts on the ActionNrs following each other in
// steps of eight from 8 on.
constexpr TQTHSection kSections[] = {
    {8, "Start verwarmen", "Stop verwarmen", 103},
    {16, "Start Extra vermogen", "Stop Extra vermogen", 5},
    {24, "Start Minimum alarm", "Stop Minimum alarm", 6},
    {32, "Start Maximum alarm", "Stop Maximum alarm", 7},
};
// Four lines for each half; the line numbers 1 to 4 and 5 to 8 used further on follow from this.
constexpr int kSectionLines = 8;

enum QTHTab { QTHSettingsTab = 0, QTHPresetsTab = 1, QTHExtrasTab = 2 };


} // namespace

// The widgets come first, because the listeners registered by wireLive write straight into them.
TframeQTH::TframeQTH(QWidget *owner) : QWidget(owner)
{
    build();
    wireLive();
}

TframeQTH::~TframeQTH() = default;

QString TframeQTH::MemberFilter()
{
    return VersionFilterInBrackets({QStringLiteral("QTH*"), QStringLiteral("HCQ*"), QStringLiteral("HVQ*")});
}

// Compares with a half-open range: 15 still gives 103, 16 already gives 5. An ActionNr outside 8
// to 39 gives 0.
int TframeQTH::SelPermissionOf(int actionNr)
{
    for (const TQTHSection &s : kSections)
        if (actionNr >= s.first && actionNr < s.first + kSectionLines)
            return s.permission;
    return 0;
}

// True for 11, 15, 19 and so on up to 39: (19 - 8) % 4 is 3. The upper bound is needed, since 43
// would give remainder 3 as well.
bool TframeQTH::LastOfHalf(int actionNr)
{
    return actionNr >= 8 && actionNr <= 39 && (actionNr - 8) % 4 == 3;
}

// ---------------------------------------------------------------------------
// Screen

void TframeQTH::build()
{
    // loMain is the parent of what follows, so the main layout has to be made first.
    QVBoxLayout *v = climate::BuildMainLayout(this, loMain);

    header = BuildEditorHeader(loMain, QStringLiteral("Temperatuur Sensor"),
                               TEditorHelp{QStringLiteral("QTH.html"), THelpFiles::DataSheetAddress(QStringLiteral("DS_QTH.pdf")),
                                           QStringLiteral("Stuur de gegevens naar de module"), QStringLiteral("DataSet aanmaken"),
                                           [](const QString &id) { CreateQTHDataSet(id); }, QStringLiteral("DS_QTH.pdf")});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    // The preset bars are built for 5 to 35 °C; this menu action raises only their top. They count
    // in half degrees, hence the factor kWholeDegree.
    mPresetsTo75 = header.pmHelp->addAction(QStringLiteral("Preset Waardes tot 75"));
    mPresetsTo75->setObjectName(QStringLiteral("mPresetsTo75"));
    connect(mPresetsTo75, &QAction::triggered, this, [this] {
        // For as long as the editor lives.
        for (QSlider *bar : tbPreset)
            bar->setMaximum(75 * climate::kWholeDegree);
    });
    v->addWidget(header.row);

    // The live report.
    imgHeat = label(loMain, QStringLiteral("imgHeat"));
    // This picture and imgHeatOff are hidden by CreateTheForm and serve as a store:
    // ClearLiveValues and ProcessVWSign copy one of their pixmaps into imgHeat.
    imgHeatOn = label(loMain, QStringLiteral("imgHeatOn"));
    imgHeatOn->setPixmap(climate::DotPicture(28, QColor(0xE0, 0x40, 0x20)));
    imgHeatOff = label(loMain, QStringLiteral("imgHeatOff"));
    imgHeatOff->setPixmap(climate::DotPicture(28, QColor(0xB0, 0xB0, 0xB0)));
    // Fills in the label pointers through the addresses given here, so the font and the live state
    // below can use them only after this call.
    imgbtnRefresh = climate::BuildLiveRow(loMain, v,
                                          {{"Gemeten:", "lblMesTemp", &lblMesTemp, "Gementen temperatuur"},
                                           {"Instelpunt:", "lblHeatTemp", &lblHeatTemp, "Ingestelde temperatuur"},
                                           {"Preset:", "lblShowComf", &lblShowComf}},
                                          {imgHeat, imgHeatOn, imgHeatOff});
    QFont big = lblMesTemp->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblMesTemp->setFont(big);
    live = new TLiveState(loMain, {lblMesTemp, lblHeatTemp, lblShowComf});
    lblLiveState = live->Label();
    v->addWidget(lblLiveState);
    // The old values go before the question is asked, so that a reading from before the click
    // can't pass for the answer.
    connect(imgbtnRefresh, &QPushButton::clicked, this, [this] {
        ClearLiveValues();
        live->Ask(page, QStringLiteral("imgbtnRefreshClick"), [] {
            if (dmBusConnection)
                dmBusConnection->SendStatus(true);
        });
    });

    tcMain = named<QTabWidget>(loMain, QStringLiteral("tcMain"));
    tiSettings = buildSettings();
    tiPresets = buildPresets();
    tiExtras = buildExtras();
    tcMain->addTab(tiSettings, QStringLiteral("Instellingen"));
    tcMain->addTab(tiPresets, QStringLiteral("Presets"));
    tcMain->addTab(tiExtras, QStringLiteral("Extra's"));
    v->addWidget(tcMain);
    v->addWidget(buildLines(), 1);

    rectChangePresetName = new climate::TPresetNameOverlay(this, loMain);
    // FillPresetNames afterwards brings the new name into both the row labels and the start-up
    // list.
    rectChangePresetName->Save = [this](int preset, const QString &name) {
        climate::StorePresetName(page, preset, name);
        FillPresetNames();
    };
    rectAutoStart = new climate::TPresetResendOverlay(this, loMain);
    // Presets 1 to 4 are recalled with numbers 11 to 14, the same as the recall buttons in
    // buildPresets send; another number sends nothing.
    rectAutoStart->Recall = [](int preset) {
        if (preset >= 1 && preset <= 4 && dmBusConnection)
            dmBusConnection->SendDS(10 + preset, true, 0);
    };
    rectAutoStart->AfterCountdown = [this] { tcMain->setCurrentWidget(tiPresets); };

    // Connected last: adding the first tab already changes the current one, and a Refill at that
    // moment would reach for widgets that are still to be built.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(tcExtras, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
}

QWidget *TframeQTH::buildSettings()
{
    auto *w = named<QWidget>(tcMain, QStringLiteral("tiSettings"));
    auto *v = new QVBoxLayout(w);
    const climate::TSettingRow delay = climate::BuildDelayRow(w, v, Loading, [this](int s) {
        storeSetting(QStringLiteral("tbMeetVertrChange"), [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO5")).setAsInteger(s); },
                     {2});
    });
    tbMeetVertr = delay.bar;
    lblMeetVertr = delay.text;
    barMeetVertr = delay.setting;
    const climate::TSettingRow dev = climate::BuildDeviationRow(w, v, Loading, [this](const climate::TDeviation &d) {
        storeSetting(QStringLiteral("tbAfwijkingChange"), [&] {
            SharedMembers()->fieldByName(QStringLiteral("MODINFO9")).setAsInteger(d.below);
            SharedMembers()->fieldByName(QStringLiteral("MODINFO10")).setAsInteger(d.above);
        }, {3, 4});
    });
    tbAfwijking = dev.bar;
    lblAfwijking = dev.text;
    barAfwijking = dev.setting;
    cbStartupComf = climate::BuildStartupRow(
        w, v, QStringLiteral("Selecteer een van de actieve Presets die gebruikt wordt na de opstart van de module"));
    // Also fires when the list is filled by the program; startupChanged ignores it while Loading
    // is set.
    connect(cbStartupComf, &QComboBox::currentIndexChanged, this, [this](int i) { startupChanged(i); });
    cbParameter4 = checkBox(w, QStringLiteral("cbParameter4"));
    v->addWidget(cbParameter4);
    climate::AddSettingsNote(w, v);
    v->addStretch();
    // The number is that of the PARAM field: LoadSettings reads PARAM4 back into this box.
    WireParameterBox(cbParameter4, 4, Loading);
    return w;
}

QWidget *TframeQTH::buildPresets()
{
    auto *w = named<QWidget>(tcMain, QStringLiteral("tiPresets"));
    auto *v = new QVBoxLayout(w);
    v->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        // Presets are numbered from 1 in fields and bus numbers, while the widget arrays start at
        // 0.
        const climate::TPresetRow row = climate::BuildPresetRow(w, i + 1, 5, 35, QStringLiteral("imgRecall"));
        lblPreset[i] = row.name;
        tbPreset[i] = row.bar;
        lblSetpunt[i] = row.setpoint;
        imgRename[i] = row.rename;
        imgRecall[i] = row.recall;
        v->addWidget(row.row);
        const int preset = i + 1;
        // The first callback only writes the labels, the second stores and sends. Both take the
        // preset number by value, because they outlive this loop.
        barPreset[i] = new TSettingTrackBar(
            tbPreset[i], Loading, [this, preset](int h) { showPresetLabels(preset, h); },
            [this, preset](int h) { presetChanged(preset, h); });
        connect(imgRename[i], &QPushButton::clicked, this, [this, preset] {
            FilterNr = preset;
            // Hands over the member's own name, not the project's name that showPresetLabels falls
            // back on. A preset without a name of its own therefore starts with an empty text,
            // whatever its label shows.
            rectChangePresetName->ShowFor(preset, trv::currentText(SharedMembers(), QStringLiteral("STRVAL") + QString::number(preset)));
        });
        connect(imgRecall[i], &QPushButton::clicked, this, [preset] {
            if (dmBusConnection)
                dmBusConnection->SendDS(10 + preset, true, 0);
        });
    }
    v->addStretch();
    return w;
}

QWidget *TframeQTH::buildExtras()
{
    // The extras' tabs above their parameter boxes, not beside them: side
    // by side they need more than the editor has beside the member list
    // at 1024 x 768.
    auto *w = named<QWidget>(tcMain, QStringLiteral("tiExtras"));
    auto *h = new QVBoxLayout(w);
    tcExtras = named<QTabWidget>(w, QStringLiteral("tcExtras"));
    h->addWidget(tcExtras, 1);

    // Makes a page with a bold heading but does not add it as a tab; that happens further on, in
    // the order of the sections. The heading's name follows from the page's: tiMinAlarm gets
    // lblHeaderMinAlarm. Within this method the name hides the member page.
    auto page = [this](const QString &name, const QString &title) {
        auto *p = named<QWidget>(tcExtras, name);
        auto *l = new QVBoxLayout(p);
        auto *t = label(p, QStringLiteral("lblHeader") + name.mid(2), title);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        l->addWidget(t);
        return p;
    };
    auto *power = page(QStringLiteral("tiExtraPower"), QStringLiteral("Extra vermogen"));
    auto pr = climate::BuildBarRow(power, {QStringLiteral("tbExtraPower"), QStringLiteral("lblExtraPower"), QStringLiteral("Timer:"),
                                           QString(), QStringLiteral("1 sec."), QStringLiteral("4:15 min")},
                                   5, 255);
    tbExtraPower = pr.bar;
    lblExtraPower = pr.value;
    lblExtraPowerMin = pr.minLabel;
    lblExtraPowerMax = pr.maxLabel;
    // The text callback reads cbParameter3, which is made a few lines below, so it must not run
    // before that.
    barExtraPower = new TSettingTrackBar(
        tbExtraPower, Loading, [this](int s) { lblExtraPower->setText(ShowTimerText(s, cbParameter3->isChecked())); },
        [this](int s) {
            storeSetting(QStringLiteral("tbExtraPowerChange"),
                         [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO6")).setAsInteger(s); }, {4});
        },
        pr.minus, pr.plus);
    power->layout()->addWidget(pr.row);
    cbParameter3 = checkBox(power, QStringLiteral("cbParameter3"));
    power->layout()->addWidget(cbParameter3);
    static_cast<QVBoxLayout *>(power->layout())->addStretch();
    tcExtras->addTab(power, QStringLiteral("Extra vermogen"));

    // The last three fields point at this editor's own pointers, so that one loop can build both
    // alarms and still fill the right members.
    struct TAlarm {
        const char *page, *title, *bar, *value, *field;
        QSlider **slider;
        QLabel **text;
        TSettingTrackBar **setting;
    };
    const TAlarm alarms[] = {
        {"tiMinAlarm", "Minimum alarm", "tbMinAlarm", "lblMinAlarm", "MODINFO7", &tbMinAlarm, &lblMinAlarm, &barMinAlarm},
        {"tiMaxAlarm", "Maximum Alarm", "tbMaxAlarm", "lblMaxAlarm", "MODINFO8", &tbMaxAlarm, &lblMaxAlarm, &barMaxAlarm},
    };
    for (const TAlarm &a : alarms) {
        auto *p = page(QString::fromLatin1(a.page), QString::fromLatin1(a.title));
        // These bars count in whole degrees, unlike the preset bars, while the database holds half
        // degrees: 30 on the bar is stored as 60, and LoadSettings divides it again.
        auto r = climate::BuildBarRow(p, {QString::fromLatin1(a.bar), QString::fromLatin1(a.value), QStringLiteral("Temperatuur:"),
                                          QString(), QStringLiteral("1°C"), QStringLiteral("75°C")},
                                      1, 75);
        *a.slider = r.bar;
        *a.text = r.value;
        // Copies for the callbacks, which live on after the loop and its table are gone.
        QLabel *text = r.value;
        const QString field = QString::fromLatin1(a.field);
        const QString method = QString::fromLatin1(a.bar) + QStringLiteral("Change");
        *a.setting = new TSettingTrackBar(
            r.bar, Loading, [text](int c) { text->setText(QString::number(c) + QStringLiteral(" °C")); },
            [this, field, method](int c) {
                storeSetting(method, [&] { SharedMembers()->fieldByName(field).setAsInteger(c * climate::kWholeDegree); }, {5});
            },
            r.minus, r.plus);
        p->layout()->addWidget(r.row);
        static_cast<QVBoxLayout *>(p->layout())->addStretch();
    }
    // Minimum before maximum: the tab indexes 1 and 2 are what extrasEnabled switches and what
    // shownSection turns into sections 2 and 3.
    tcExtras->addTab(tcExtras->findChild<QWidget *>(QStringLiteral("tiMinAlarm")), QStringLiteral("Minimum alarm"));
    tcExtras->addTab(tcExtras->findChild<QWidget *>(QStringLiteral("tiMaxAlarm")), QStringLiteral("Maximum alarm"));

    auto *params = named<QGroupBox>(w, QStringLiteral("rectParameters"), QStringLiteral("Stel de extra parameters van de module in"));
    params->setTitle(QStringLiteral("Parameters"));
    auto *pl = new QVBoxLayout(params);
    cbParameter2 = checkBox(params, QStringLiteral("cbParameter2"));
    cbParameter1 = checkBox(params, QStringLiteral("cbParameter1"));
    pl->addWidget(cbParameter2);
    pl->addWidget(cbParameter1);
    pl->addStretch();
    h->addWidget(params);

    WireParameterBox(cbParameter1, 1, Loading);
    WireParameterBox(cbParameter2, 2, Loading);
    WireParameterBox(cbParameter3, 3, Loading);
    // The tabs and the unit follow the boxes on every change, also while
    // the editor fills them.
    connect(cbParameter1, &QCheckBox::toggled, this, [this] { extrasEnabled(); });
    connect(cbParameter2, &QCheckBox::toggled, this, [this] { extrasEnabled(); });
    connect(cbParameter3, &QCheckBox::toggled, this, [this] { extraPowerUnit(); });
    return w;
}

QWidget *TframeQTH::buildLines()
{
    // There is one set of eight line widgets for all four sections. Refill moves it to another
    // range of ActionNrs and changes the captions when the tab changes.
    rectLines = named<QWidget>(loMain, QStringLiteral("rectLines"));
    auto *h = new QHBoxLayout(rectLines);
    h->setContentsMargins(0, 0, 0, 0);
    std::vector<TLineSetup> setups;
    for (int half = 0; half < 2; ++half) {
        auto *col = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        QLabel *caption = label(rectLines, half == 0 ? QStringLiteral("lblStartCaption") : QStringLiteral("lblStopCaption"));
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        QPushButton *insert = EditorImage(rectLines, half == 0 ? QStringLiteral("imgInsertStart") : QStringLiteral("Image8"),
                                          QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
        top->addWidget(caption);
        top->addWidget(insert);
        top->addStretch();
        col->addLayout(top);
        if (half == 0) {
            lblStartCaption = caption;
            imgInsertStart = insert;
            rectInsertNew = named<QWidget>(rectLines, QStringLiteral("rectInsertNew"));
            auto *rl = new QHBoxLayout(rectInsertNew);
            rl->setContentsMargins(0, 0, 0, 0);
            auto *hint = label(rectInsertNew, QStringLiteral("lblInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
            hint->setCursor(Qt::PointingHandCursor);
            // A label has no click signal; eventFilter catches the mouse press and knows the label
            // by its object name.
            hint->installEventFilter(this);
            rl->addWidget(hint);
            col->addWidget(rectInsertNew);
        } else {
            lblStopCaption = caption;
            Image8 = insert;
        }
        connect(insert, &QPushButton::clicked, this, [this, half] { insertIntoHalf(half); });
        for (int i = 1; i <= 4; ++i) {
            // Numbers the lines through both halves: the second line of the stop half is 1 * 4 + 2
            // = 6.
            const QString n = QString::number(half * 4 + i);
            TLineSetup s;
            s.controls = BuildLine(rectLines, {QStringLiteral("cb") + n, n}, QString(), QString());
            // Adding goes through the plus button of the half, which looks for the first free line
            // itself.
            s.controls.imgInsert->hide();
            s.pick = {0, TPickRequest::Line, {}, -1};
            col->addWidget(s.controls.row);
            setups.push_back(s);
        }
        col->addStretch();
        h->addLayout(col, 1);
    }
    // Starts with the range of the presets; SetSectionRange in Refill replaces it when another
    // section is shown.
    lines.AddSection(kSections[0].first, kSections[0].first + kSectionLines - 1, setups, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };
    // The pick can't be fixed when the lines are built, since the same widgets serve four
    // sections. It is worked out from the ActionNr of the current row of SelDataSet, so that row
    // has to be the picked one. ActionNr 19 gives permission 5 and, as the last of its half,
    // SelectOneLine.
    lines.Writing.adjustPick = [](int, TLinePick &pick) {
        const int nr = trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR"));
        pick.selPermission = SelPermissionOf(nr);
        pick.options.SelectOneLine = LastOfHalf(nr);
    };
    return rectLines;
}

void TframeQTH::wireLive()
{
    // The report's words reach this editor while it is the one shown; its
    // closing System word (not of group 15, which answers questions) says
    // whose it is: ShowTemp shows the member's own and asks the heating
    // state after every report.
    auto shown = [] { return DataModuleKVS && DataModuleKVS->RetForm == kQTHKey; };
    // Serves as both taken and other, so ShowTemp runs whoever sent the report. The sender is kept
    // first because ShowTemp compares it with the member shown.
    const auto closed = [this](const TModuleAddress &sender) {
        QTHValGR = sender.group;
        QTHValAD = sender.address;
        ShowTemp();
    };
    ListenForReports(page, QStringLiteral("QTHShowTemp"), {TAnswerPlaces::Value, TAnswerPlaces::Settings},
                     {.active = shown,
                      .word =
                          [this](const TAnswerWord &w) {
                              // The words are only kept here and shown together at the closing
                              // word. With function 12 the group is the preset in force and the
                              // LSB the setpoint; otherwise the group tells the sign and the LSB
                              // the measured value.
                              if (w.fct == 12) {
                                  QTHSettMSB = w.group;
                                  QTHSettLSB = w.lsb;
                              } else {
                                  QTHValMSB = w.group;
                                  QTHValLSB = w.lsb;
                              }
                          },
                      .taken = closed,
                      .other = closed});
    // The answer to the question ShowTemp asks after a report; only its LSB matters.
    page.Answer(TAnswerPlaces::QTHAskVW, QStringLiteral("QTHAskVW"), QTHAskVW, [this](const TAnswerWord &w) {
        QTHAskVWVal = w.lsb;
        ProcessVWSign();
    });
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeQTH::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("Temperatuur Sensor"));
    cbParameter1->setText(QStringLiteral("Alarmen gebruiken"));
    cbParameter2->setText(QStringLiteral("Extra vermogen gebruiken"));
    cbParameter3->setText(QStringLiteral("Timer extra vermogen in min"));
    cbParameter4->setText(QStringLiteral("Elke meting verzenden (Geavanceerd)"));
    imgHeatOn->hide();
    imgHeatOff->hide();
    rectChangePresetName->HideOver();
    rectAutoStart->HideAutoStart();
    DoRefill = false;
    {
        // With Loading set, the change of tab does not cause a Refill before a member has been
        // selected.
        const TLoadingScope creating(Loading);
        tcMain->setCurrentWidget(tiPresets);
        // Called by hand, because the boxes report only a change: one that is unchecked and stays
        // so would leave its tabs and unit as they were built.
        extrasEnabled();
        extraPowerUnit();
    }
    ClearLiveValues();
}

void TframeQTH::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    // A return from the member picker is dealt with first and ends here, so that the selection is
    // not started afresh and the picked line lost from view.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // A pairing the database did not take is not programmed.
        if (!HeatingPairing()) {
            Refill();
            return;
        }
        // Ends with a Refill of its own, so none is needed here.
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
    ClearLiveValues();
    if (dmBusConnection)
        dmBusConnection->SendStatus(true);
    // The search returns an ActionNr. For 27 the section is (27 - 8) / 8 = 2, the minimum alarm;
    // numbers outside 8 to 39 leave the tab as it is.
    if (frameSearchReturn.RFSearch) {
        const int hit = frameSearchReturn.ReturnValue;
        if (hit >= 8 && hit <= 15)
            showSection(0);
        else if (hit >= 16 && hit <= 39)
            showSection((hit - 8) / kSectionLines);
    }
}

void TframeQTH::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TframeQTH::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    RetLine = 1;
    // The preset in force is the member's own: unknown until it reports.
    CurrentPreset = 0;
    // A preset name being edited was the previous member's.
    rectChangePresetName->HideOver();
    Refill();
}

// Gives the index into kSections, or -1 on the settings tab, which has no action lines. The second
// extras' tab has index 1 and gives 2. The max covers the -1 Qt returns when there is no current
// tab.
int TframeQTH::shownSection() const
{
    if (tcMain->currentWidget() == tiPresets)
        return 0;
    if (tcMain->currentWidget() == tiExtras)
        return 1 + std::max(0, tcExtras->currentIndex());
    return -1;
}

void TframeQTH::showSection(int section)
{
    if (section <= 0) {
        tcMain->setCurrentWidget(tiPresets);
    } else {
        // The inner tab is set before the outer one, so that the extras open on the right section.
        tcExtras->setCurrentIndex(section - 1);
        tcMain->setCurrentWidget(tiExtras);
    }
    // Needed as well as tabChanged, because Qt sends no signal when the wanted tab is already
    // open.
    Refill();
}

void TframeQTH::tabChanged()
{
    // Filling the boxes can disable the open extras' tab, upon which Qt moves to another one.
    // Without this test that would start a Refill inside the running one.
    if (!Loading)
        Refill();
}

void TframeQTH::Refill()
{
    // Held to the end of the method, so that no box, bar or list filled below is stored and sent
    // again.
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("Refill"), [&] {
        const int section = shownSection();
        rectLines->setVisible(section >= 0);
        if (section >= 0) {
            const TQTHSection &s = kSections[section];
            // The range has to be set before FillLines, which reads the rows of that range.
            lines.SetSectionRange(0, s.first, s.first + kSectionLines - 1);
            lblStartCaption->setText(QString::fromLatin1(s.start));
            lblStopCaption->setText(QString::fromLatin1(s.stop));
            FillLines();
        }
        LoadSettings();
        header.lblModuleName->setText(trv::currentText(SharedMembers(), QStringLiteral("NAME")));
        FillPresetNames();
        DataModuleKVS->IsDataSetComplete();
    });
}

void TframeQTH::FillLines()
{
    lines.FillSection(0);
    int startTexts = 0, stopTexts = 0;
    for (int n = 1; n <= kSectionLines; ++n) {
        const TLineControls &c = lines.Line(n);
        // A line counts as used when its detail text is not empty; the others are hidden.
        const bool text = !c.lblDetail->text().isEmpty();
        c.row->setVisible(text);
        if (text)
            ++(n <= 4 ? startTexts : stopTexts);
    }
    // The plus of a half goes away once its four lines are used, and the hint shows only while the
    // start half is empty. With two start lines and four stop lines, only the start plus remains.
    imgInsertStart->setVisible(startTexts < 4);
    rectInsertNew->setVisible(startTexts == 0);
    Image8->setVisible(stopTexts < 4);
    lines.FocusTheLine();
}

void TframeQTH::LoadSettings()
{
    // The boxes go before the bars, because the text of the extra-power bar depends on box 3.
    const std::pair<int, QCheckBox *> params[] = {{1, cbParameter1}, {2, cbParameter2}, {3, cbParameter3}, {4, cbParameter4}};
    for (const auto &[n, box] : params)
        box->setChecked(trv::currentInt(SharedMembers(), QStringLiteral("PARAM") + QString::number(n)) != 0);
    // MODINFO1 to MODINFO4 are in half degrees, just like these bars, and need no conversion.
    for (int i = 0; i < 4; ++i)
        barPreset[i]->Load(trv::currentInt(SharedMembers(), QStringLiteral("MODINFO") + QString::number(i + 1)));
    barMeetVertr->Load(climate::MemberInt("MODINFO5"));
    barExtraPower->Load(climate::MemberInt("MODINFO6"));
    // From half degrees to the whole degrees of the alarm bars; an odd value loses its half, 61
    // becomes 30.
    barMinAlarm->Load(climate::MemberInt("MODINFO7") / climate::kWholeDegree);
    barMaxAlarm->Load(climate::MemberInt("MODINFO8") / climate::kWholeDegree);
    barAfwijking->Load(climate::DecodeDeviation(climate::MemberInt("MODINFO9"), climate::MemberInt("MODINFO10")));
}

void TframeQTH::FillPresetNames()
{
    // Set here too, because the name overlay calls this method outside Refill. Otherwise choosing
    // the list entry below would store and send a start-up preset.
    const TLoadingScope filling(Loading);
    climate::FillPresetNames(page, Loading, cbStartupComf, 4, {lblPreset.begin(), lblPreset.end()});
    // The start-up preset: the first of PARAM9..PARAM12 that is set.
    for (int i = 0; i < 4; ++i)
        if (climate::MemberInt(QStringLiteral("PARAM%1").arg(9 + i)) != 0) {
            cbStartupComf->setCurrentIndex(i);
            break;
        }
}

void TframeQTH::showPresetLabels(int preset, int halves)
{
    QString name = trv::currentText(SharedMembers(), QStringLiteral("STRVAL") + QString::number(preset));
    // The member's own name goes before the name the project gives this preset.
    if (name.isEmpty() && DataModuleKVS)
        name = trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("PRESET") + QString::number(preset));
    lblPreset[preset - 1]->setText(name);
    lblSetpunt[preset - 1]->setText(climate::SetpointText(halves));
}

void TframeQTH::extrasEnabled()
{
    tcExtras->setTabEnabled(0, cbParameter2->isChecked());
    tcExtras->setTabEnabled(1, cbParameter1->isChecked());
    tcExtras->setTabEnabled(2, cbParameter1->isChecked());
}

void TframeQTH::extraPowerUnit()
{
    const bool minutes = cbParameter3->isChecked();
    lblExtraPowerMin->setText(minutes ? QStringLiteral("1 min.") : QStringLiteral("1 sec."));
    // The same top value of 255 read in two units: 255 seconds is 4 min 15 s, 255 minutes is 4 h
    // 15 min.
    lblExtraPowerMax->setText(minutes ? QStringLiteral("4:15 uur.") : QStringLiteral("4:15 min"));
    // The stored number stays as it is; only its text has to be written again in the new unit.
    barExtraPower->ShowText();
}

// ---------------------------------------------------------------------------
// Settings

void TframeQTH::SendModuleLine(int line)
{
    // Reads the fields from the member row at this moment, so a change has to be stored before
    // this is called. A line that is not in the table sends nothing.
    for (const TQTHSettingLine &l : kQTHSettingLines) {
        if (l.line != line)
            continue;
        const int lsb = *l.lsb ? climate::MemberInt(l.lsb) : 0;
        const int msb = *l.msb ? climate::MemberInt(l.msb) : 0;
        // Both callers run this inside page.Guard, where the error ends up.
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        dmBusConnection->SendDataSetDetailACT(lsb, msb, line);
        return;
    }
}

void TframeQTH::storeSetting(const QString &method, const std::function<void()> &fill, std::initializer_list<int> moduleLines)
{
    // Nothing is sent when the row could not be stored, so that the module does not get a value
    // the database lacks.
    if (!page.Edit(SharedMembers(), method, fill))
        return;
    page.Guard(method, [&] {
        for (int line : moduleLines)
            SendModuleLine(line);
    });
}

void TframeQTH::presetChanged(int preset, int halves)
{
    storeSetting(QStringLiteral("tbPresetChange"),
                 [&] { SharedMembers()->fieldByName(QStringLiteral("MODINFO") + QString::number(preset)).setAsInteger(halves); },
                 {preset <= 2 ? 6 : 7});
    // The preset in force changed: the module takes it when it is recalled.
    if (CurrentPreset == preset)
        rectAutoStart->ShowAutoStart(preset);
}

void TframeQTH::startupChanged(int index)
{
    // Qt reports index -1 when a list is emptied, and PARAM9 to PARAM12 have room for four entries
    // only.
    if (Loading || index < 0 || index > 3)
        return;
    trv::DataSet *m = SharedMembers();
    // Writes all four flags in one edit, so that exactly one is set: index 2 gives PARAM11 = -1
    // and the others 0. FillPresetNames takes the first one set, so an old flag left standing
    // could win.
    if (!page.Edit(m, QStringLiteral("cbStartupComfChange"), [&] {
            for (int i = 0; i < 4; ++i)
                m->fieldByName(QStringLiteral("PARAM%1").arg(9 + i)).setAsInteger(i == index ? -1 : 0);
        }))
        return;
    // These are parameters and not a module line, hence SendParameters. Without a bus link the
    // choice is stored all the same.
    page.Guard(QStringLiteral("cbStartupComfChange"), [&] {
        if (dmBusConnection)
            dmBusConnection->SendParameters();
    });
}

// ---------------------------------------------------------------------------
// Lines

int TframeQTH::FirstFreeLine(int half)
{
    // RetForm and SelDataSet are set even when no free line is found; adjustPick reads its
    // ActionNr from SelDataSet.
    DataModuleKVS->RetForm = kQTHKey;
    trv::DataSet *ds = lines.Lines();
    DataModuleKVS->SelDataSet = ds;
    // Without rows the first line goes to the insert, which says so.
    if (!lines.FilterSection(0) || ds->isEmpty())
        return 1;
    // Counts rows rather than reading ActionNrs, so the rows have to stand in line order. For the
    // stop half only rows 5 to 8 count: with 5 and 6 taken the result is 7.
    for (int n = 1; n <= kSectionLines && !ds->eof(); ++n, ds->next())
        if (n > half * 4 && n <= half * 4 + 4 && trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return n;
    // The half is full; insertIntoHalf then does nothing.
    return -1;
}

void TframeQTH::insertIntoHalf(int half)
{
    const int line = FirstFreeLine(half);
    if (line > 0)
        lines.InsertALine(line, TLinePick{0, TPickRequest::Line, {}, -1});
}

bool TframeQTH::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QStringLiteral("lblInsertNew")) {
        insertIntoHalf(0);
        // The press has been dealt with and goes no further to the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TframeQTH::HeatingPairing()
{
    // Only the first line of the presets' section gets a partner. In other cases there is nothing
    // to store, and true lets the caller go on to programming.
    if (RetLine != 1 || shownSection() != 0)
        return true;
    // The cleared lines and the Reset in one commit.
    return page.StoreTogether(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        // FilterSection leaves the first row current, which must be ActionNr 8 for the steps below
        // to count from the right place.
        if (!lines.FilterSection(0) || ds->isEmpty() || trv::currentInt(ds, QStringLiteral("ACTIONNR")) != kSections[0].first)
            return;
        if (trv::currentInt(ds, QStringLiteral("FUNCTION")) != 48)
            return;
        // Checked before the first line is cleared, so that the lines are not left half changed.
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        const QString chosen = TframeInsertMember::Instance() ? TframeInsertMember::Instance()->ChoosenMember : QString();
        // A Set on start leaves one line: its Reset on stop.
        for (ds->next(); !ds->eof(); ds->next())
            dmBusConnection->ClearADataLine(false, false, false);
        // The loop ran to the end of the rows, so the section is filtered again to return to its
        // first row. Four rows further is the fifth, ActionNr 12, the first stop line.
        lines.FilterSection(0);
        ds->moveBy(4);
        page.Edit(ds, QStringLiteral("ActivateTheForm"), [&] {
            ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16);
            // The same member as on the start line, so that stop acts on what start switched.
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(chosen);
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        });
    });
}

void TframeQTH::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        // The parameters go out on each tab, before the module lines of that tab.
        dmBusConnection->SendParameters();
        const int section = shownSection();
        switch (section) {
        case -1:
            for (int line : {2, 3, 4})
                SendModuleLine(line);
            // Leaves the guarded block only: the settings tab has no action lines to program, but
            // the Refill at the end still runs.
            return;
        case 0: SendModuleLine(6); SendModuleLine(7); break;
        case 1: SendModuleLine(4); break;
        default: SendModuleLine(5); break;
        }
        // Section 0 is the only one the line set has; its range is the one Refill last gave it.
        lines.ProgramLines(0);
    });
    Refill();
}

void TframeQTH::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateQTHDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// ---------------------------------------------------------------------------
// Live report

void TframeQTH::ClearLiveValues()
{
    lblMesTemp->setText(QStringLiteral("--"));
    lblHeatTemp->setText(QStringLiteral("--"));
    lblShowComf->setText(QStringLiteral("--"));
    // The grey dot stands for an unknown heating state as well as for off.
    imgHeat->setPixmap(imgHeatOff->pixmap());
}

void TframeQTH::ShowTemp()
{
    page.Guard(QStringLiteral("ShowTemp"), [&] {
        // Another member's report leaves the labels and CurrentPreset alone.
        if (ReportOfMemberShown(QTHValGR, QTHValAD)) {
            live->Answered();
            // The LSB is a size without sign in half degrees, and group 12 marks it as below zero:
            // 5 with group 12 is 2.5 degrees below zero.
            lblMesTemp->setText((QTHValMSB == 12 ? QStringLiteral("-") : QString())
                                + climate::HalfDegreeText(QTHValLSB));
            lblHeatTemp->setText(climate::HalfDegreeText(QTHSettLSB));
            // Group 0 is manual control, 1 to 4 are presets shown by the member's own name, and a
            // higher number is shown as it is.
            if (QTHSettMSB == 0)
                lblShowComf->setText(QStringLiteral("Man."));
            else if (QTHSettMSB <= 4)
                lblShowComf->setText(trv::currentText(SharedMembers(), QStringLiteral("STRVAL") + QString::number(QTHSettMSB)));
            else
                lblShowComf->setText(QString::number(QTHSettMSB));
            // presetChanged compares with this to offer a resend when the preset in force is
            // altered.
            CurrentPreset = QTHSettMSB;
        }
        // The heating state, also after another member's report.
        QTHAskVW.Ask();
        if (dmBusConnection)
            dmBusConnection->SendDS(26, false, 0);
    });
}

void TframeQTH::ProcessVWSign()
{
    // Only 16 means off; any other value shows the heating as on.
    imgHeat->setPixmap(QTHAskVWVal == 16 ? imgHeatOff->pixmap() : imgHeatOn->pixmap());
}
