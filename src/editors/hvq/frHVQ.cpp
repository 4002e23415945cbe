// The air-conditioning interface editor: its screen, life cycle, the
// settings tab and the whole-module image. Presets are in frHVQPresets.cpp,
// the action lines in frHVQLines.cpp.
#include "editors/hvq/frHVQ.h"

#include "bus/ModuleMemoryWriter.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_Pictures.h"
#include "data/uFrameHelper.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/ClimateBars.h"
#include "editors/climate/ClimateSteps.h"
#include "editors/hvq/DB2Mod_HVQ.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/PagesOnFirstShow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::comboBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// Units are numbered from 1 in field names, widget names and handlers, while the control arrays
// start at 0, so unit 8 is element 7. Raising this number would also need more MEASUREn and
// DEVICEn fields in the settings row and larger arrays; the result panels, for instance, are built
// through a reference to an array of exactly 8.
constexpr int kUnits = 8;
// Limits the preset names as well as the unit descriptions. The length counters on the settings
// tab carry the 20 as literal text ("0/20" and "/20"), so those have to follow when this changes.
constexpr int kNameLength = 20;
// A list index, compared directly because index and number are the same in these lists. Indexes 0
// to 9, the caption at 0 included, are refused when the installer chooses them, and 10 is put in
// their place.
constexpr int kMinUpdateTime = 10;
// "Standaardwaardes gebruiken": broadcast, response, update time, error timer.
constexpr int kDefaultBroadcast = 25, kDefaultResponse = 50, kDefaultUpdate = 30, kDefaultError = 5;

// Null while there is no data module. A dataset that does come back may still be closed or without
// a row, which is why the callers test for null, active() and isEmpty() before they touch a field.
trv::DataSet *settingsRow()
{
    return DataModuleKVS ? DataModuleKVS->cdsHVQSETT : nullptr;
}

// Builds the name of a numbered field from a one-based unit: prefix "MEASURE" with unit 3 gives
// "MEASURE3". Passing an array index here would address the neighbouring unit.
QString unitField(const char *prefix, int unit)
{
    return QLatin1String(prefix) + QString::number(unit);
}

// A list of a caption followed by the numbers 1..last.
QStringList numberedItems(const QString &caption, int last)
{
    // The caption takes index 0, so from there on the index of an item equals its number: with
    // last = 8 the list has nine items and index 3 reads "3". The handlers store currentIndex() as
    // the value and the fill sets the index from the stored value, so inserting another item in
    // front would shift every setting.
    QStringList items{caption};
    for (int i = 1; i <= last; ++i)
        items << QString::number(i);
    return items;
}

// The "?" of a settings read-back.
QPushButton *readBackButton(QWidget *parent, const QString &name)
{
    QPushButton *b = button(parent, name, QStringLiteral("?"), QStringLiteral("Vraag de waarde aan de module"));
    b->setFixedWidth(32);
    return b;
}

// A tab's page whose content scrolls, so every control stays reachable on
// a small screen; the content is made when the tab is.
QWidget *tabPage(const QString &name)
{
    // The page has no parent here; the tab control takes it over in addTab(). The scroll area
    // stays empty until a content widget is placed in it with setWidget().
    auto *page = named<QWidget>(nullptr, name);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    l->addWidget(area);
    return page;
}

QScrollArea *pageArea(QWidget *page)
{
    // Works for pages made by tabPage(), where the scroll area is a direct child. Restricting the
    // search to direct children keeps a scroll area deeper inside the content from being returned
    // instead.
    return page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
}

// The content made where it stays: moving a filled widget tree to another
// parent polishes every control in it again.
QWidget *newContent(QWidget *page, const QString &name)
{
    // The viewport is the parent that QScrollArea::setWidget() would give the content anyway, so
    // the later setWidget() call has no reparenting to do. The widget returned is not yet known to
    // the scroll area as its content: that still takes setWidget().
    return named<QWidget>(pageArea(page)->viewport(), name);
}

// The text of the test list's calls, by the Data value each sends.
const char *const kTestCalls[] = {
    "Zet On_Off Off",       "Zet On_Off Operation",   "Zet Mode Auto",           "Zet Mode Cool",
    "Zet Mode Dry",         "Zet Mode Heat",          "Zet Mode Fan",            "Zet Airflow Auto",
    "Zet Airflow Quiet",    "Zet Airflow Low",        "Zet Airflow Medium",      "Zet Airflow High",
    "Zet Airflow Medium Low", "Zet Airflow Medium High", "Geef On_Off",           "Geef Mode",
    "Geef Set Temp",        "Geef AirFlow",           "Geer Ruimte Temp",        "Geef Error",
    "Geef Filter",
};

} // namespace

// A path on the help site: the click handler puts THelpFiles::SiteBase in front of it. It starts
// with a slash and has its spaces written as %20, since the result is used as an address.
const QString TframeHVQ::InstallationGuide = QStringLiteral("/DataSheet/UTY-VMSX-Installation%20guide.pdf");
// The maker's Modbus interface document, by the name its site serves it
// under; one letter is written percent-encoded, which QUrl decodes, so the
// address opened is the same.
const QString TframeHVQ::ModbusGuide =
    QStringLiteral("/DataSheet/NL-J02.135.1T-UTY-VMSX-Interface-%53pecifications-UTY-VMSX.pdf");

TframeHVQ::TframeHVQ(QWidget *owner) : QWidget(owner)
{
    // The frame has its header, status row, presets tab and overlays after construction, but the
    // status lists are still empty and the live wiring is not made. CreateTheForm() does that
    // once, and ActivateTheForm() brings in the data of the member shown.
    build();
}

TframeHVQ::~TframeHVQ() = default;

// Reads the current row of the shared members, not the settings row of this module. PARAM1 (the
// hibernate box) and PARAM2 (slave mode) live there, so they can be read even when the module has
// no settings row.
int TframeHVQ::memberInt(const QString &field) const
{
    return trv::currentInt(SharedMembers(), field);
}

// ---------------------------------------------------------------------------
// Screen

void TframeHVQ::build()
{
    // The order matters from here on. BuildMainLayout() supplies loMain, the parent of what
    // follows; the header has to exist before its menu and button row are extended; and
    // buildStatus() has to make the three value labels before the live state object is given them.
    QVBoxLayout *v = climate::BuildMainLayout(this, loMain);
    TEditorHelp help;
    help.helpPage = QStringLiteral("HVQ.html");
    help.createRows = [](const QString &id) { CreateHVQDataSet(id); };
    header = BuildEditorHeader(loMain, QStringLiteral("Fujitsu Airco ModBus"), help);
    imgInstallationGuide = EditorImage(header.row, QStringLiteral("imgInstallationGuide"), QStringLiteral("\u2139"),
                                       QStringLiteral("Installatiehandleiding"));
    header.row->layout()->addWidget(imgInstallationGuide);
    mAdvancedTests = header.pmHelp->addAction(QStringLiteral("Geavanceerde testfuncties"));
    mAdvancedTests->setObjectName(QStringLiteral("mAdvancedTests"));
    // The checked state is the one record of whether the advanced functions are on.
    // mAdvancedTestsClick() follows its toggled signal, and buildTest() reads it when the Test tab
    // is made after the choice.
    mAdvancedTests->setCheckable(true);
    v->addWidget(header.row);
    v->addWidget(buildStatus());
    // Under the status, in its own line: hidden while the values are current.
    live = new TLiveState(loMain, {lblStatusPreset, lblStatusRmTemp, lblStatusSetTemp});
    lblLiveState = live->Label();
    v->addWidget(lblLiveState);

    tcMain = named<QTabWidget>(loMain, QStringLiteral("tcMain"));
    tiSettings = tabPage(QStringLiteral("tiSettings"));
    tiPresets = tabPage(QStringLiteral("tiPresets"));
    tiErrors = tabPage(QStringLiteral("tiErrors"));
    tiTest = tabPage(QStringLiteral("tiTest"));
    tcMain->addTab(tiSettings, QStringLiteral("Instellingen"));
    tcMain->addTab(tiPresets, QStringLiteral("Presets"));
    tcMain->addTab(tiErrors, QStringLiteral("Errors/Filters"));
    tcMain->addTab(tiTest, QStringLiteral("Test"));
    v->addWidget(tcMain, 1);
    // Done before currentChanged is connected, so tcMainChange() does not run while the pages
    // object and the presets do not exist yet.
    tcMain->setCurrentWidget(tiPresets);
    // The editor opens on the presets, made in their place (laid out once,
    // when they show); the other tabs are made when first shown, and filled
    // from the rows then.
    presetsContent = newContent(tiPresets, QStringLiteral("rectPresets"));
    pageArea(tiPresets)->setWidget(presetsContent);
    buildPresets(presetsContent);
    pages = new TPagesOnFirstShow(this);
    // These functions run when a page is first needed: on its first show, or through
    // pages->Make(), which Refill() and MakePage() use as well. Code outside the builders must
    // therefore expect the controls of the settings, errors and test tabs to be absent, by asking
    // pages->Made() or testing the pointer.
    pages->Add(tiSettings, [this] { makeLate(tiSettings, QStringLiteral("rectSettings"), &TframeHVQ::buildSettings); });
    pages->Add(tiErrors, [this] {
        // The conditions' section comes first among the lines' sections.
        MakePresetRow(8);
        makeLate(tiErrors, QStringLiteral("rectErrors"), &TframeHVQ::buildErrors);
    });
    pages->Add(tiTest, [this] {
        // The result panels of the test list lie on the Errors tab until
        // this one asks.
        pages->Make(tiErrors);
        makeLate(tiTest, QStringLiteral("rectTest"), &TframeHVQ::buildTest);
    });
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { tcMainChange(); });
    wireLines();

    // The overlays hold no preset logic themselves. They report back through the callbacks set
    // here: a new name goes to SavePresetName(), a resend to RecallPreset(), and after the
    // countdown the presets tab is brought to the front.
    rectChangePresetName = new climate::TPresetNameOverlay(this, loMain, kNameLength, false);
    rectChangePresetName->Save = [this](int preset, const QString &name) { SavePresetName(preset, name); };
    rectAutoStart = new climate::TPresetResendOverlay(this, loMain);
    rectAutoStart->Recall = [this](int preset) { RecallPreset(preset); };
    rectAutoStart->AfterCountdown = [this] { tcMain->setCurrentWidget(tiPresets); };

    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    connect(imgInstallationGuide, &QPushButton::clicked, this,
            [] { THelpFiles::ShowSite(THelpFiles::SiteBase + InstallationGuide); });
    connect(mAdvancedTests, &QAction::toggled, this, [this] { mAdvancedTestsClick(); });
    // After the missing rows were (or were not) made: the editor shows what there is.
    connect(header.mCreateDataSet, &QAction::triggered, this, [this] {
        // Creating the rows does not go through ActivateTheForm(), so the settings and presets
        // tables may still be closed. They are opened first because Refill() treats a closed
        // settings table as one without a row and would show zeros and empty names.
        openTables();
        Refill();
    });
}

// The values start as "--" and stay so until the module reports. The row is returned without being
// placed; build() adds it to the main layout.
QWidget *TframeHVQ::buildStatus()
{
    auto *status = named<QWidget>(loMain, QStringLiteral("rectStatus"));
    auto *l = new QHBoxLayout(status);
    l->setContentsMargins(0, 0, 0, 0);
    lblStatusPreset = label(status, QStringLiteral("lblStatusPreset"), QStringLiteral("--"), QStringLiteral("Actieve preset"));
    QFont bold = lblStatusPreset->font();
    bold.setBold(true);
    lblStatusPreset->setFont(bold);
    lblStatusPreset->setMinimumWidth(90);
    l->addWidget(lblStatusPreset);
    // Makes a caption above a value label and hands the label back through the pointer reference,
    // so the member variable is set by the call. The caption's object name is the value's name
    // with "Caption" added, which keeps the two apart.
    auto temperature = [&](const char *caption, const char *name, QLabel *&value) {
        auto *col = new QVBoxLayout;
        col->addWidget(label(status, QLatin1String(name) + QStringLiteral("Caption"), QString::fromUtf8(caption)));
        value = label(status, QString::fromLatin1(name), QStringLiteral("--"));
        col->addWidget(value);
        l->addLayout(col);
    };
    temperature("Gemeten", "lblStatusRmTemp", lblStatusRmTemp);
    temperature("Gevraagd", "lblStatusSetTemp", lblStatusSetTemp);
    // Display only: the module's state, not a choice.
    cbStatusOnOff = comboBox(status, QStringLiteral("cbStatusOnOff"));
    cbStatusMode = comboBox(status, QStringLiteral("cbStatusMode"));
    cbStatusAirFlow = comboBox(status, QStringLiteral("cbStatusAirFlow"));
    // Each as wide as its longest state in the language of the screens;
    // where the row has no room for the three side by side they go on in a
    // second line.
    auto *states = new trv::ui::FlowLayout(nullptr, 6, 2);
    for (QComboBox *c : {cbStatusOnOff, cbStatusMode, cbStatusAirFlow}) {
        c->setEnabled(false);
        // The lists are still empty at this point; CreateTheForm() adds the states later. This
        // policy lets the width follow the items whenever they are set, so the order of the two
        // does not matter.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Minimum, c->sizePolicy().verticalPolicy());
        states->addWidget(c);
    }
    l->addLayout(states, 1);
    // The two lock pictures share one place: one of them shows the release.
    auto *lock = new QGridLayout;
    imgLocked = label(status, QStringLiteral("imgLocked"), QString(), QStringLiteral("Koeling geblokkeerd"));
    imgUnlocked = label(status, QStringLiteral("imgUnlocked"), QString(), QStringLiteral("Koeling vrijgegeven"));
    imgLocked->setPixmap(ZavPictures::instance().Icon(QStringLiteral("Locked")).pixmap(24, 24));
    imgUnlocked->setPixmap(ZavPictures::instance().Icon(QStringLiteral("Unlocked")).pixmap(24, 24));
    lock->addWidget(imgLocked, 0, 0);
    lock->addWidget(imgUnlocked, 0, 0);
    l->addLayout(lock);
    imgSlaveMode = label(status, QStringLiteral("imgSlaveMode"), QStringLiteral("\u21C4"), QStringLiteral("Slave mode actief"));
    // A label has no clicked signal. Its mouse events go through eventFilter(), which opens the
    // settings tab when this picture is clicked.
    imgSlaveMode->installEventFilter(this);
    l->addWidget(imgSlaveMode);
    // The pictures of a condition's state, lent to the state images.
    imgOn = label(status, QStringLiteral("imgOn"));
    imgOn->setPixmap(climate::DotPicture(16, QColor(0x20, 0xC0, 0x40)));
    imgOff = label(status, QStringLiteral("imgOff"));
    imgOff->setPixmap(climate::DotPicture(16, QColor(0xB0, 0xB0, 0xB0)));
    l->addWidget(imgOn);
    l->addWidget(imgOff);
    l->addStretch();
    imgbtnGetStatus = EditorImage(status, QStringLiteral("imgbtnGetStatus"), QStringLiteral("\u21BB"), QStringLiteral("Vraag de status"));
    l->addWidget(imgbtnGetStatus);
    connect(imgbtnGetStatus, &QPushButton::clicked, this, [this] { AskStatus(); });
    return status;
}

// Runs once, through makeLate(), and without the Loading flag being raised for it. A handler
// connected too early would therefore act on the filling of its own list as if the installer had
// made a choice. The values themselves come afterwards, from fillSettingsTab().
void TframeHVQ::buildSettings(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);

    auto *unitsRow = new QHBoxLayout;
    unitsRow->addWidget(label(tab, QStringLiteral("lblUnits"), QStringLiteral("Aantal toestellen:")));
    cmbUnits = comboBox(tab, QStringLiteral("cmbUnits"), numberedItems(QStringLiteral("Selecteer:"), kUnits));
    unitsRow->addWidget(cmbUnits);
    btnGetUnits_Measurement = readBackButton(tab, QStringLiteral("btnGetUnits_Measurement"));
    unitsRow->addWidget(btnGetUnits_Measurement);
    unitsRow->addStretch();
    connect(btnGetUnits_Measurement, &QPushButton::clicked, this, [this] { AskReadBack(20); });
    v->addLayout(unitsRow);
    // Connected after the items are in. Adding items to an empty combo box moves its index from -1
    // to 0 and emits currentIndexChanged; with the handler already attached that would store UNITS
    // = 0 and reach for measurement boxes that are made further down.
    connect(cmbUnits, &QComboBox::currentIndexChanged, this, [this] { cmbUnitsChange(); });

    auto *names = new QGroupBox(QStringLiteral("Omschrijving voor de toestellen:"), tab);
    names->setObjectName(QStringLiteral("rectDescriptions"));
    auto *nl = new QVBoxLayout(names);
    for (int unit = 1; unit <= kUnits; ++unit) {
        // Element index for the arrays; the object names and the handlers below keep the one-based
        // unit.
        const size_t i = size_t(unit - 1);
        const QString n = QString::number(unit);
        loDescription[i] = named<QWidget>(names, QStringLiteral("loDescription") + n);
        auto *row = new QHBoxLayout(loDescription[i]);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(label(loDescription[i], QStringLiteral("lblUnit") + n, n + QStringLiteral(".")));
        cbMeasurement[i] = checkBox(loDescription[i], QStringLiteral("cbMeasurement") + n, QStringLiteral("Meting:"),
                                    QStringLiteral("Dit toestel neemt deel aan de temperatuurmeting"));
        // Puts the box to the right of its caption, so that "Meting:" reads as a label in front of
        // it.
        cbMeasurement[i]->setLayoutDirection(Qt::RightToLeft);
        row->addWidget(cbMeasurement[i]);
        edDescription[i] = trv::ui::lineEdit(loDescription[i], QStringLiteral("edDescription") + n);
        // The limit also cuts text set from the program, so a stored description longer than 20
        // characters shows its first 20 here, and pressing the button then stores the shortened
        // text.
        edDescription[i]->setMaxLength(kNameLength);
        row->addWidget(edDescription[i], 1);
        lblLengthPreset[i] = label(loDescription[i], QStringLiteral("lblLengthPreset") + n, QStringLiteral("0/20"));
        lblLengthPreset[i]->setMinimumWidth(40);
        row->addWidget(lblLengthPreset[i]);
        btnChangeDescription[i] = button(loDescription[i], QStringLiteral("btnChangeDescription") + n, QStringLiteral("Wijzigen"));
        row->addWidget(btnChangeDescription[i]);
        nl->addWidget(loDescription[i]);

        connect(cbMeasurement[i], &QCheckBox::toggled, this, [this, unit] { MeasurementChange(unit); });
        // textChanged also fires for setText(), so the counter is right after a fill as well as
        // while typing: a name of 12 characters shows "12/20". The connection for units 3 and 4
        // uses textEdited, which fires for typing but not for a fill.
        connect(edDescription[i], &QLineEdit::textChanged, this, [this, i](const QString &text) {
            lblLengthPreset[i]->setText(QString::number(text.length()) + QStringLiteral("/20"));
        });
        // Units 3 and 4 keep their name at each keystroke, as their button does.
        if (unit == 3 || unit == 4)
            connect(edDescription[i], &QLineEdit::textEdited, this, [this, unit] { DescriptionChange(unit); });
        connect(btnChangeDescription[i], &QPushButton::clicked, this, [this, unit] { DescriptionChange(unit); });
    }
    v->addWidget(names);

    lblShowrectModbusComm = label(tab, QStringLiteral("lblShowrectModbusComm"), QStringLiteral("Geavanceerd..."));
    lblShowrectModbusComm->setCursor(Qt::PointingHandCursor);
    lblShowrectModbusComm->installEventFilter(this);
    v->addWidget(lblShowrectModbusComm);
    rectModbusComm = new QGroupBox(QStringLiteral("Korvanel <> Modbus communicatie"), tab);
    rectModbusComm->setObjectName(QStringLiteral("rectModbusComm"));
    auto *mg = new QGridLayout(rectModbusComm);
    mg->addWidget(label(rectModbusComm, QStringLiteral("lblModbusWarning"), QStringLiteral("Pas de timers niet aan zonder kennis van zaken")),
                  0, 0, 1, 3);
    // Puts the caption in column 0 and a list of 1 to 255 in column 1, and leaves column 2 free
    // for a read-back button or the calculated error time. The list is returned with its items in
    // place and no handler attached; the connections follow below, for the same reason as with the
    // unit list.
    auto timer = [&](int row, const char *caption, const char *name, const QString &first) {
        mg->addWidget(label(rectModbusComm, QLatin1String(name) + QStringLiteral("Caption"), QString::fromUtf8(caption)), row, 0);
        QComboBox *c = comboBox(rectModbusComm, QString::fromLatin1(name), numberedItems(first, 255));
        c->setMaxVisibleItems(20);
        mg->addWidget(c, row, 1);
        return c;
    };
    cmbModbusCommBroadCast = timer(1, "Broadcast delay (x10ms)", "cmbModbusCommBroadCast", QStringLiteral("Broadcast delay:"));
    cmbModbusCommResponse = timer(2, "Response delay", "cmbModbusCommResponse", QStringLiteral("Response delay:"));
    cmbModbusCommUpdateTime = timer(3, "Update time", "cmbModbusCommUpdateTime", QStringLiteral("Update time:"));
    cmbModbusErrorTriggerTimer = timer(4, "ModBus Error", "cmbModbusErrorTriggerTimer", QStringLiteral("Update time:"));
    lblModbusErrorTriggerTimerVal = label(rectModbusComm, QStringLiteral("lblModbusErrorTriggerTimerVal"));
    mg->addWidget(lblModbusErrorTriggerTimerVal, 4, 2);
    btnSetModbusCommDefault = button(rectModbusComm, QStringLiteral("btnSetModbusCommDefault"), QStringLiteral("Standaardwaardes gebruiken"));
    mg->addWidget(btnSetModbusCommDefault, 5, 1);
    btnGetBroadCast_Response = readBackButton(rectModbusComm, QStringLiteral("btnGetBroadCast_Response"));
    mg->addWidget(btnGetBroadCast_Response, 1, 2);
    btnGetUpdateTime = readBackButton(rectModbusComm, QStringLiteral("btnGetUpdateTime"));
    mg->addWidget(btnGetUpdateTime, 3, 2);
    mg->addWidget(label(rectModbusComm, QStringLiteral("lblAskTPVersion"), QStringLiteral("Vraag de versie van de TP Processor")), 6, 0);
    btnAskTPVersion = readBackButton(rectModbusComm, QStringLiteral("btnAskTPVersion"));
    mg->addWidget(btnAskTPVersion, 6, 1, Qt::AlignLeft);
    lblAskTPVersionInfo = label(rectModbusComm, QStringLiteral("lblAskTPVersionInfo"));
    mg->addWidget(lblAskTPVersionInfo, 6, 2);
    // The number tells AskReadBack() which value is wanted: 20 for the units and measurements, 21
    // for broadcast and response delay in one question, 22 for the update time, 19 for the
    // processor version. AskErrorsOrFilters() takes 19 and 20 as well, but there they stand for
    // errors and filters.
    connect(btnGetBroadCast_Response, &QPushButton::clicked, this, [this] { AskReadBack(21); });
    connect(btnGetUpdateTime, &QPushButton::clicked, this, [this] { AskReadBack(22); });
    connect(btnAskTPVersion, &QPushButton::clicked, this, [this] { AskReadBack(19); });
    v->addWidget(rectModbusComm);
    // The index is stored as it is, because numberedItems() makes index and number equal; choosing
    // the caption stores 0. The update time and error timer have handlers of their own, since they
    // also have a minimum or a calculated time to keep up.
    connect(cmbModbusCommBroadCast, &QComboBox::currentIndexChanged, this,
            [this](int i) { ProgramSettingsItem(QStringLiteral("BROADCAST"), i); });
    connect(cmbModbusCommResponse, &QComboBox::currentIndexChanged, this,
            [this](int i) { ProgramSettingsItem(QStringLiteral("RESPONSE"), i); });
    connect(cmbModbusCommUpdateTime, &QComboBox::currentIndexChanged, this, [this] { cmbModbusCommUpdateTimeChange(); });
    connect(cmbModbusErrorTriggerTimer, &QComboBox::currentIndexChanged, this, [this] { cmbModbusErrorTriggerTimerChange(); });
    connect(btnSetModbusCommDefault, &QPushButton::clicked, this, [this] { btnSetModbusCommDefaultClick(); });

    auto *slave = new QGroupBox(QStringLiteral("Slave mode"), tab);
    slave->setObjectName(QStringLiteral("rectSlave"));
    auto *sl = new QVBoxLayout(slave);
    cbParameter2 = checkBox(slave, QStringLiteral("cbParameter2"), QStringLiteral("Slave mode mogelijk"));
    sl->addWidget(cbParameter2);
    lblMasterModule = label(slave, QStringLiteral("lblMasterModule"));
    sl->addWidget(lblMasterModule);
    lblConnectionWarning = label(slave, QStringLiteral("lblConnectionWarning"),
                                 QStringLiteral("Parameter slave mogelijk zonder identiteit van een master is onmogelijk!"));
    lblConnectionWarning->setStyleSheet(QStringLiteral("color: #C00000"));
    lblConnectionWarning->setWordWrap(true);
    sl->addWidget(lblConnectionWarning);
    auto *release = new QHBoxLayout;
    release->addWidget(label(slave, QStringLiteral("lblUnlockCaption"), QStringLiteral("Koeling vrijgave")));
    lblUnlockMember = label(slave, QStringLiteral("lblUnlockMember"));
    release->addWidget(lblUnlockMember, 1);
    sl->addLayout(release);
    v->addWidget(slave);
    // The extra function keeps the warning in step with the box: it shows when slave mode is
    // ticked while the member has no SCREENID. fillSettingsTab() makes the same test, as a fill
    // that leaves the box unchanged emits no signal. Change the condition in both places.
    WireParameterBox(cbParameter2, 2, Loading, [this] {
        lblConnectionWarning->setVisible(cbParameter2->isChecked() && trv::currentText(SharedMembers(), QStringLiteral("SCREENID")).isEmpty());
    });

    // Lines 6 and 7: the presets recalled on Reset and on Set.
    lblSelectSetReset = label(tab, QStringLiteral("lblSelectSetReset"), QStringLiteral("Deze module laten reageren op Set en Reset..."));
    lblSelectSetReset->setCursor(Qt::PointingHandCursor);
    lblSelectSetReset->installEventFilter(this);
    v->addWidget(lblSelectSetReset);
    auto *loSetReset = named<QWidget>(tab, QStringLiteral("loSetReset"));
    auto *pair = new QHBoxLayout(loSetReset);
    pair->setContentsMargins(0, 0, 0, 0);
    // Builds one group with a preset list and a test button, and sets both member pointers through
    // references. The test word is captured by value because the click comes long after this
    // function has returned.
    auto presetLine = [&](const char *caption, const char *name, QComboBox *&list, const char *listName, QPushButton *&test,
                          TTestWord word, const char *testName) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), loSetReset);
        box->setObjectName(QString::fromLatin1(name));
        auto *bl = new QHBoxLayout(box);
        list = comboBox(box, QString::fromLatin1(listName));
        bl->addWidget(list, 1);
        test = EditorImage(box, QString::fromLatin1(testName), QStringLiteral("\u25B6"), QStringLiteral("Test"));
        bl->addWidget(test);
        connect(test, &QPushButton::clicked, this, [word] { SendTestWord(word, true); });
        pair->addWidget(box);
        return box;
    };
    rectResetComf = presetLine("Reageren op 'Reset'", "rectResetComf", cmbResetComf, "cmbResetComf", btnSendTestReset,
                               TTestWord::Reset, "btnSendTestReset");
    rectSetComf = presetLine("Reageren op 'Set'", "rectSetComf", cmbSetComf, "cmbSetComf", btnSendTestSet, TTestWord::Set,
                             "btnSendTestSet");
    v->addWidget(loSetReset);
    // Connected while the lists are still empty. Their items come from fillResetSetLists(), which
    // fillLate() runs with Loading raised. The index is handed on to the action line with the
    // fixed number, 6 for Reset and 7 for Set.
    connect(cmbResetComf, &QComboBox::currentIndexChanged, this, [this](int i) { StorePresetLine(6, i); });
    connect(cmbSetComf, &QComboBox::currentIndexChanged, this, [this](int i) { StorePresetLine(7, i); });
    v->addStretch();
    // Folded until asked for.
    rectModbusComm->hide();
    rectResetComf->hide();
    rectSetComf->hide();
}

// Builds the three signal lines from one table, registers them as a section of the line editor,
// and adds the panels in which an answer shows the units with an error or a dirty filter. The
// panels stay hidden here until there is an answer.
void TframeHVQ::buildErrors(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    struct Signal {
        const char *caption, *suffix, *detailRow;
        int askTag; // the test-list question of the line's "?"; 0: none
        const char *askName;
    };
    const Signal signalLines[] = {{"Error (1)", "SignError", "loDetailError", 19, "btnAskErrors"},
                                  {"Filter (1)", "SignFilter", "loDetailFilter", 20, "btnAskFilters"},
                                  {"Modbus comm(1)", "SignCommF", "loDetailCommF", 0, ""}};
    std::vector<TLineSetup> setups;
    for (const Signal &s : signalLines) {
        const QString suffix = QString::fromLatin1(s.suffix);
        TLineSetup setup;
        TLineControls &c = setup.controls;
        c.row = named<QWidget>(tab, QStringLiteral("rectLine") + suffix);
        auto *l = new QHBoxLayout(c.row);
        l->setContentsMargins(0, 0, 0, 0);
        c.lblCaption = label(c.row, QStringLiteral("lblCaption") + suffix, QString::fromUtf8(s.caption));
        c.lblCaption->setMinimumWidth(110);
        l->addWidget(c.lblCaption);
        c.imgInsert = EditorImage(c.row, QStringLiteral("imgInsert") + suffix, QStringLiteral("+"),
                                  QStringLiteral("Voeg een Member toe aan deze actie"));
        l->addWidget(c.imgInsert);
        buildLineDetail(setup, QString::fromLatin1(s.detailRow), suffix);
        l->addStretch();
        // The error and filter lines ask the module which units report one.
        if (s.askTag) {
            QPushButton *ask = button(c.row, QLatin1String(s.askName), QStringLiteral("?"), QStringLiteral("Vraag de toestand op"));
            ask->setFixedWidth(32);
            l->addWidget(ask);
            // The tag is copied into the handler. The table and the loop variable are local to
            // this function and are gone by the time the button is clicked.
            connect(ask, &QPushButton::clicked, this, [this, tag = s.askTag] { AskErrorsOrFilters(tag); });
            (s.askTag == 19 ? btnAskErrors : btnAskFilters) = ask;
        }
        setup.pick.request = TPickRequest::SelectSet;
        v->addWidget(c.row);
        setups.push_back(setup);
    }
    // The setups carry the pointers to the controls just made, so the section is registered after
    // the loop has filled them all. wireSection() then gets the same numbers; the two ranges
    // belong together.
    lines.AddSection(12, 14, setups, TDetailText{false, false});
    wireSection(kSignals, 12, 14);

    loErrorFilterData = named<QWidget>(tab, QStringLiteral("loErrorFilterData"));
    auto *ef = new QVBoxLayout(loErrorFilterData);
    ef->setContentsMargins(0, 0, 0, 0);
    // Used twice, for errors and for filters, so that both panels have the same shape. It fills
    // the given array and text pointer and returns the box; the captions of the check boxes are
    // left empty until fillUnitBoxes() gives them the unit names.
    auto result = [&](const char *caption, const char *name, std::array<QCheckBox *, 8> &boxes, const char *boxName,
                      QLabel *&text, const char *textName) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), loErrorFilterData);
        box->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(box);
        for (int unit = 1; unit <= kUnits; ++unit) {
            boxes[size_t(unit - 1)] = checkBox(box, QLatin1String(boxName) + QString::number(unit));
            // Two rows of four: unit 1 lands in row 0, column 0, unit 5 in row 1, column 0, and
            // unit 8 in row 1, column 3. The text line therefore starts at row 2 and spans the
            // four columns.
            g->addWidget(boxes[size_t(unit - 1)], (unit - 1) / 4, (unit - 1) % 4);
        }
        text = label(box, QString::fromLatin1(textName));
        g->addWidget(text, 2, 0, 1, 4);
        ef->addWidget(box);
        return box;
    };
    rectError = result("Fout:", "rectError", cbError, "cbError", lblResultError, "lblResultError");
    rectFilter = result("Filter:", "rectFilter", cbFilter, "cbFilter", lblResultFilter, "lblResultFilter");
    v->addWidget(loErrorFilterData);
    v->addStretch();
    // Shown by an answer.
    rectFilter->hide();
    rectError->hide();
}

// Builds the test list, the two Modbus panels and the temperature test. Connections are made
// before the starting values are set, so the end of the function also sets the button states that
// depend on a signal that may not come.
void TframeHVQ::buildTest(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    loTest = named<QWidget>(tab, QStringLiteral("loTest"));
    auto *tl = new QVBoxLayout(loTest);
    tl->setContentsMargins(0, 0, 0, 0);
    lvDataVals2 = named<QListWidget>(loTest, QStringLiteral("lvDataVals2"));
    lvDataVals2->setMinimumHeight(160);
    tl->addWidget(lvDataVals2);
    btnAskDataVal1 = button(loTest, QStringLiteral("btnAskDataVal1"), QStringLiteral("Ask"), QStringLiteral("Stuur de test"));
    tl->addWidget(btnAskDataVal1, 0, Qt::AlignLeft);
    connect(btnAskDataVal1, &QPushButton::clicked, this, [this] { btnAskDataVal1Click(); });

    // Makes the frame that both Modbus panels share, with the unit list in the top row, and
    // returns the box with its grid for the controls that differ. The list stays empty until
    // fillUnitLists(); the two panels do not number their items alike.
    auto modbus = [&](const char *caption, const char *name, QComboBox *&units, const char *unitsName) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), loTest);
        box->setObjectName(QString::fromLatin1(name));
        auto *g = new QGridLayout(box);
        units = comboBox(box, QString::fromLatin1(unitsName));
        g->addWidget(units, 0, 0, 1, 2);
        tl->addWidget(box);
        return std::pair{box, g};
    };
    auto [ask, ag] = modbus("Modbus adressen opvragen:", "rectModbusAsk", cmbModbusAsk, "cmbModbusAsk");
    rectModbusAsk = ask;
    ag->addWidget(label(ask, QStringLiteral("lblModbusAskRegister"), QStringLiteral("Register (3001-30075)")), 1, 0);
    edModbusAskRegister = trv::ui::lineEdit(ask, QStringLiteral("edModbusAskRegister"), QStringLiteral("57"));
    ag->addWidget(edModbusAskRegister, 1, 1);
    edModbusAskData = trv::ui::lineEdit(ask, QStringLiteral("edModbusAskData"));
    edModbusAskData->setEnabled(false);
    ag->addWidget(edModbusAskData, 2, 1);
    btnSendModbusAsk = button(ask, QStringLiteral("btnSendModbusAsk"), QStringLiteral("Ask"));
    ag->addWidget(btnSendModbusAsk, 1, 2);
    connect(btnSendModbusAsk, &QPushButton::clicked, this, [this] { btnSendModbusAskClick(); });

    auto [send, sg] = modbus("Modbus adressen versturen:", "rectModbusSend", cmbModbusSend, "cmbModbusSend");
    rectModbusSend = send;
    auto *warning = label(send, QStringLiteral("lblModbusSendWarning"),
                          QStringLiteral("Deze functie is NIET te gebruiken zonder kennis van zaken. Verkeerde instellingen "
                                         "kunnen onverwachte werking van (of schade aan) de toestellen opleveren."));
    warning->setWordWrap(true);
    sg->addWidget(warning, 1, 0, 1, 2);
    sg->addWidget(label(send, QStringLiteral("lblModbusSendRegister"), QStringLiteral("Register (4001-40022)")), 2, 0);
    edModbusSendRegister = trv::ui::lineEdit(send, QStringLiteral("edModbusSendRegister"), QStringLiteral("5"));
    sg->addWidget(edModbusSendRegister, 2, 1);
    sg->addWidget(label(send, QStringLiteral("lblModbusSendData"), QStringLiteral("Data")), 3, 0);
    edModbusSendData = trv::ui::lineEdit(send, QStringLiteral("edModbusSendData"), QStringLiteral("1"));
    sg->addWidget(edModbusSendData, 3, 1);
    btnSendModbusSend = button(send, QStringLiteral("btnSendModbusSend"), QStringLiteral("Send"));
    sg->addWidget(btnSendModbusSend, 3, 2);
    connect(btnSendModbusSend, &QPushButton::clicked, this, [this] { btnSendModbusSendClick(); });
    // Sent only to a unit chosen (or to all of them).
    connect(cmbModbusSend, &QComboBox::currentIndexChanged, this, [this](int i) { btnSendModbusSend->setEnabled(i >= 0); });

    rectTestTemp = new QGroupBox(QStringLiteral("Test set temperatuur:"), loTest);
    rectTestTemp->setObjectName(QStringLiteral("rectTestTemp"));
    auto *tt = new QHBoxLayout(rectTestTemp);
    tbSendTestSettTemp = named<QSlider>(rectTestTemp, QStringLiteral("tbSendTestSettTemp"));
    tbSendTestSettTemp->setOrientation(Qt::Horizontal);
    tbSendTestSettTemp->setRange(1, 30);
    tt->addWidget(tbSendTestSettTemp, 1);
    btnSendTestSettTemp = button(rectTestTemp, QStringLiteral("btnSendTestSettTemp"), QString());
    tt->addWidget(btnSendTestSettTemp);
    tl->addWidget(rectTestTemp);
    connect(tbSendTestSettTemp, &QSlider::valueChanged, this,
            [this](int v) { btnSendTestSettTemp->setText(QStringLiteral("Send ") + QString::number(v) + QStringLiteral("°C")); });
    connect(btnSendTestSettTemp, &QPushButton::clicked, this, [this] { btnSendTestSettTempClick(); });
    auto *guide = EditorImage(send, QStringLiteral("imgModbusGuide"), QStringLiteral("\u2139"),
                              QStringLiteral("Interface specificaties"));
    sg->addWidget(guide, 0, 2);
    connect(guide, &QPushButton::clicked, this, [] { THelpFiles::ShowSite(THelpFiles::SiteBase + ModbusGuide); });
    v->addWidget(loTest);
    v->addStretch();

    // The position in kTestCalls is kept with the item as its tag. Putting a new call anywhere but
    // at the end of that table would change the value of the calls after it, and also move 19 and
    // 20, which the question buttons of the errors tab use as fixed numbers.
    for (int tag = 0; tag < int(std::size(kTestCalls)); ++tag) {
        auto *item = new QListWidgetItem(QString::fromLatin1(kTestCalls[tag]), lvDataVals2);
        item->setData(Qt::UserRole, tag);
    }
    // setRange() has put the slider at 1, so this is a real change and runs the handler connected
    // above, which writes the button text too.
    tbSendTestSettTemp->setValue(20);
    btnSendTestSettTemp->setText(QStringLiteral("Send 20°C"));
    // The list is still empty here, so its index is -1 and the button starts disabled. The handler
    // on currentIndexChanged takes over from then on; without this line the button would be
    // enabled until the first change of the list.
    btnSendModbusSend->setEnabled(cmbModbusSend->currentIndex() >= 0);
    // The Modbus registers with the advanced test functions only.
    rectModbusAsk->setVisible(mAdvancedTests->isChecked());
    rectModbusSend->setVisible(mAdvancedTests->isChecked());
}

// Clicks on the labels that act as links.
bool TframeHVQ::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the button, as a click would, and returns true so that the label does
    // not handle the event again. The first two cases swap the link text for the panels behind it;
    // other events and widgets fall through to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblShowrectModbusComm) {
            rectModbusComm->show();
            lblShowrectModbusComm->hide();
            return true;
        }
        if (watched == lblSelectSetReset) {
            rectResetComf->show();
            rectSetComf->show();
            lblSelectSetReset->hide();
            return true;
        }
        if (watched == imgSlaveMode) {
            tcMain->setCurrentWidget(tiSettings);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeHVQ::CreateTheForm()
{
    {
        // Holds the handlers back while the lists are filled and the pictures set. The inner block
        // ends the scope before the overlays are hidden and the live answers are wired, so Loading
        // is not left raised for those.
        const TLoadingScope creating(Loading);
        // The presets' rows have these lists from when they are made.
        const auto &[onOff, mode, airFlow] = PresetLists();
        for (auto [box, items] : {std::pair{cbStatusOnOff, onOff}, std::pair{cbStatusMode, mode}, std::pair{cbStatusAirFlow, airFlow}}) {
            box->clear();
            box->addItems(items);
        }
        imgOn->hide();
        imgOff->hide();
        // Unknown until the module reports.
        imgLocked->hide();
        imgUnlocked->hide();
        imgSlaveMode->hide();
        RetLine = 1;
    }
    // The panels the other tabs fold or hide at first are so when those
    // tabs are made.
    rectChangePresetName->HideOver();
    rectAutoStart->HideAutoStart();
    // The Test tab stays out of sight until the menu item for the advanced functions is ticked.
    // Its position is looked up instead of written as a number, so the order of the tabs can
    // change without touching this.
    tcMain->setTabVisible(tcMain->indexOf(tiTest), false);
    tcMain->setCurrentWidget(tiPresets);
    wireLive();
}

// Called for a newly selected member, and also on return from picking a member for a line. After a
// pick, chosen or cancelled, the same module is still shown, so a refill is enough. Without a pick
// the member list is filtered, the status of the previous member is cleared and a new one is asked
// for. When the lines cannot be opened, nothing further is done.
void TframeHVQ::ActivateTheForm()
{
    rectChangePresetName->HideOver();
    if (!lines.OpenLines())
        return;
    openTables();
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen: // the post of the picked line wrote it into the module
    case TPickerReturn::Cancelled: Refill(); break;
    case TPickerReturn::None:
        FilterClimateMembers();
        ReloadAndAskStatus();
        break;
    }
    if (frameSearchReturn.RFSearch) {
        const int line = frameSearchReturn.ReturnValue;
        if (line >= 8 && line <= 11)
            tcMain->setCurrentWidget(tiPresets);
        else if (line >= 12 && line <= 14)
            tcMain->setCurrentWidget(tiErrors);
        HighlightRetLine(line);
    }
}

void TframeHVQ::MakePage(QWidget *tab)
{
    pages->Make(tab);
}

bool TframeHVQ::PageMade(const QWidget *tab) const
{
    return pages->Made(tab);
}

// Common path for the tabs made on demand: make the content under the viewport, let the given
// member function fill it with controls, and place it. The builder is passed as a member pointer,
// so settings, errors and test follow the same order.
void TframeHVQ::makeLate(QWidget *tab, const QString &contentName, void (TframeHVQ::*buildContent)(QWidget *))
{
    // Made whole before it is placed (and shown with its controls).
    QWidget *content = newContent(tab, contentName);
    (this->*buildContent)(content);
    pageArea(tab)->setWidget(content);
    // Refill() skips tabs that are not made yet, so once it has run, a new tab has to collect its
    // values itself. Before the first Refill() there is nothing to show and that call will fill
    // the tab.
    if (filledOnce)
        fillLate(tab);
}

// Fills one new tab from the rows without disturbing what is already on screen. It raises Loading
// so that the fill is not stored back, and it puts back the two things a fill can move: the cursor
// of the lines and the dataset selected in the data module.
void TframeHVQ::fillLate(QWidget *tab)
{
    const TLoadingScope loading(Loading);
    // A tab made by a late answer while another editor is shown leaves
    // that editor its lines.
    trv::DataSet *selected = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    page.Guard(QStringLiteral("Refill/") + tab->objectName(), [&] {
        // The lines' cursor stays on the line it stood on.
        trv::DataSet *ds = lines.Lines();
        // Line number 0 stands for "no current line": no rows at all, or a cursor past the last
        // one. The parts of a tab that come from the settings are filled even without line rows;
        // the parts that come from the lines are left alone then.
        const bool lineRows = ds && ds->active() && !ds->isEmpty();
        const int nr = lineRows && !ds->eof() ? trv::currentInt(ds, QStringLiteral("ACTIONNR")) : 0;
        if (tab == tiSettings) {
            fillSettingsTab();
            fillResetSetLists();
            if (lineRows) {
                fillResetSetLines();
                fillReleaseMember();
            }
        } else if (tab == tiErrors) {
            fillUnitBoxes();
            if (lineRows)
                lines.FillSection(kSignals);
        } else if (tab == tiTest) {
            fillUnitLists();
        }
        if (lineRows) {
            restoreLineFilter();
            if (!nr || !ds->locate(QStringLiteral("ACTIONNR"), {nr}))
                ds->first();
        }
    });
    // Put back after the guarded block and not inside it, so that it does not depend on how far
    // the fill came.
    if (DataModuleKVS)
        DataModuleKVS->SelDataSet = selected;
}

// A table that is already open is left alone, so its current row does not change by coming back to
// the editor. The method can thus be called before any refill.
void TframeHVQ::openTables()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [] {
        if (!DataModuleKVS->cdsHVQSETT->active())
            TOpenDataSets::Open(QStringLiteral("HVQSETT"));
        if (!DataModuleKVS->cdsHVQPRESET->active())
            TOpenDataSets::Open(QStringLiteral("HVQPRESET"));
    });
}

// Narrows the member list to the three climate families, so that the members offered beside this
// editor are the ones it belongs with. It is called when the editor is activated without a
// returning pick; after a pick the list is left as it is.
void TframeHVQ::FilterClimateMembers()
{
    ShowMemberFamily(VersionFilterInBrackets({QStringLiteral("QTH*"), QStringLiteral("HCQ*"), QStringLiteral("HVQ*")}));
}

// The order carries meaning: the rows of the new member are shown first, then the status of the
// old one is wiped, and the question goes out last. Clearing after asking could erase an answer
// that had already come in.
void TframeHVQ::ReloadAndAskStatus()
{
    BeginSelectTheMember(page, lines.Lines());
    // The preset in force is the member's own: unknown until it reports.
    CurrentPreset = 0;
    Refill();
    ClearStatus();
    AskStatus();
}

void TframeHVQ::ClearStatus()
{
    for (QLabel *l : {lblStatusRmTemp, lblStatusSetTemp, lblStatusPreset})
        l->setText(QStringLiteral("--"));
    // Selects the first state of the lists, which CreateTheForm() filled from PresetLists(). On an
    // empty list this would have no effect.
    cbStatusMode->setCurrentIndex(0);
    cbStatusAirFlow->setCurrentIndex(0);
}

// The question goes through the live state object, which was given the three value labels, and not
// straight to the bus. Code that calls SendStatus() on its own would bypass the line that tells
// the installer whether the values are current.
void TframeHVQ::AskStatus()
{
    live->Ask(page, QStringLiteral("imgbtnGetStatusClick"), [] { BusLink().SendStatus(true); });
}

// Brings the made tabs in line with the current rows. Loading stays raised throughout, so the
// change handlers do not write the values back. It can run nested, when EnsureOneMeasurement()
// corrects a row during a fill.
void TframeHVQ::Refill()
{
    const TLoadingScope loading(Loading);
    // The tab shown is made by its show; an editor filled before it shows
    // makes it here. The tabs not made yet are filled when they are.
    pages->Make(tcMain->currentWidget());
    // Raised after the current tab has been made. In the first run makeLate() thus leaves the new
    // tab to the fills below, instead of filling it once there and again here.
    filledOnce = true;
    header.lblModuleName->setText(trv::currentText(SharedMembers(), QStringLiteral("NAME")));
    // The count is reset before the presets are filled, and the add button and the text below read
    // it afterwards, so those have to stay behind fillPresets(). At 8 the add button disappears,
    // as there is no further preset to add.
    NOfPresets = 2;
    page.Guard(QStringLiteral("Refill/Settings"), [this] { fillSettings(); });
    page.Guard(QStringLiteral("Refill/Presets"), [this] { fillPresets(); });
    page.Guard(QStringLiteral("Refill/Lines"), [this] { fillLines(); });
    ShowHibernate();
    imgAddPreset->setVisible(NOfPresets != 8);
    lblNOfPresets->setText(QStringLiteral("%1  (van 8) presets zijn in gebruik").arg(NOfPresets));
}

// ---------------------------------------------------------------------------
// Settings

void TframeHVQ::fillSettings()
{
    // The hibernate box may not exist yet when this runs, unlike the presets tab itself. Any value
    // other than 0 counts as on, which also covers the -1 used for true in these tables.
    if (cbHibernate)
        cbHibernate->setChecked(memberInt(QStringLiteral("PARAM1")) != 0);
    // Without the settings tab there are no measurement boxes whose signals would start the check
    // for at least one measuring unit. followMeasurement() does that check from the row instead.
    if (pages->Made(tiSettings))
        fillSettingsTab();
    else
        followMeasurement();
    if (pages->Made(tiTest))
        fillUnitLists();
    if (pages->Made(tiErrors))
        fillUnitBoxes();
}

// Needs Loading raised by the caller, as both Refill() and fillLate() do; otherwise each changed
// control would be stored again. Without a settings row all values read as 0: the lists show their
// captions, the boxes are cleared and the descriptions are empty.
void TframeHVQ::fillSettingsTab()
{
    trv::DataSet *s = settingsRow();
    const bool row = s && s->active() && !s->isEmpty();
    auto value = [&](const QString &field) { return row ? trv::currentInt(s, field) : 0; };
    cmbUnits->setCurrentIndex(value(QStringLiteral("UNITS")));
    // Called outright because setCurrentIndex() emits nothing when the index stays the same. A new
    // tab starts at index 0, so a module with 0 units would otherwise show all eight units
    // enabled.
    showUnits(cmbUnits->currentIndex());
    for (int unit = 1; unit <= kUnits; ++unit)
        cbMeasurement[size_t(unit - 1)]->setChecked(value(unitField("MEASURE", unit)) != 0);
    // The stored numbers are list indexes. A stored update time below 10 is shown as it is: the
    // check on the minimum applies to choices and is skipped while Loading is raised.
    cmbModbusCommBroadCast->setCurrentIndex(value(QStringLiteral("BROADCAST")));
    cmbModbusCommResponse->setCurrentIndex(value(QStringLiteral("RESPONSE")));
    cmbModbusCommUpdateTime->setCurrentIndex(value(QStringLiteral("UPDATET")));
    cmbModbusErrorTriggerTimer->setCurrentIndex(value(QStringLiteral("MODBERRORT")));
    // The calculated time depends on both lists above, so it is refreshed after both are set.
    // Their handlers do it too, but stay silent when an index does not change.
    showErrorTimer();
    cbParameter2->setChecked(memberInt(QStringLiteral("PARAM2")) != 0);

    trv::DataSet *m = SharedMembers();
    lblMasterModule->setText(QStringLiteral("Master: ") + trv::currentText(m, QStringLiteral("ScreenGroup")) + QStringLiteral(".")
                             + trv::currentText(m, QStringLiteral("ScreenAddress")) + QStringLiteral(" ")
                             + trv::currentText(m, QStringLiteral("ScreenName")));
    lblConnectionWarning->setVisible(cbParameter2->isChecked() && trv::currentText(m, QStringLiteral("SCREENID")).isEmpty());
    for (int unit = 1; unit <= kUnits; ++unit)
        edDescription[size_t(unit - 1)]->setText(row ? trv::currentText(s, unitField("DEVICE", unit)) : QString());
}

// Stands in for the measurement boxes while the settings tab is not made. It compares the row with
// the states seen last and starts the check only on a difference, just as a box emits toggled only
// when it changes. The states are updated before the check, so the nested Refill() it may cause
// sees the one new value, finds a measuring unit and stops.
void TframeHVQ::followMeasurement()
{
    trv::DataSet *s = settingsRow();
    const bool row = s && s->active() && !s->isEmpty();
    bool changed = false;
    for (int unit = 1; unit <= kUnits; ++unit) {
        const bool on = row && trv::currentInt(s, unitField("MEASURE", unit)) != 0;
        changed = changed || on != measuring[size_t(unit - 1)];
        measuring[size_t(unit - 1)] = on;
    }
    if (changed)
        EnsureOneMeasurement();
}

// Clearing a combo box loses its choice, so both indexes are read before the lists are rebuilt.
// The numbering differs: in the send list "All Devices" takes index 0 and unit 3 is index 3, while
// in the ask list unit 3 is index 2.
void TframeHVQ::fillUnitLists()
{
    trv::DataSet *s = settingsRow();
    const bool row = s && s->active() && !s->isEmpty();
    // The unit chosen stays chosen.
    const int sendIndex = cmbModbusSend->currentIndex();
    const int askIndex = cmbModbusAsk->currentIndex();
    QStringList names;
    for (int unit = 1; unit <= kUnits; ++unit)
        names << (row ? trv::currentText(s, unitField("DEVICE", unit)) : QString());
    cmbModbusSend->clear();
    cmbModbusSend->addItem(QStringLiteral("All Devices"));
    cmbModbusSend->addItems(names);
    // Adding the first item to an empty list selects it by itself. Restoring -1 undoes that, so
    // "All Devices" is not chosen unless the installer did so, and the Send button, which follows
    // the index, is disabled again.
    cmbModbusSend->setCurrentIndex(sendIndex);
    cmbModbusAsk->clear();
    cmbModbusAsk->addItems(names);
    // Asking has no such restraint: without an earlier choice the first unit is selected.
    cmbModbusAsk->setCurrentIndex(askIndex < 0 ? 0 : askIndex);
}

// Gives the error and filter boxes the names of the units. These boxes exist once the errors tab
// is made, so callers check for that or run as part of making it.
void TframeHVQ::fillUnitBoxes()
{
    trv::DataSet *s = settingsRow();
    const bool row = s && s->active() && !s->isEmpty();
    for (int unit = 1; unit <= kUnits; ++unit) {
        const size_t i = size_t(unit - 1);
        const QString name = row ? trv::currentText(s, unitField("DEVICE", unit)) : QString();
        cbFilter[i]->setText(name);
        cbError[i]->setText(name);
    }
    // The list on the settings tab is preferred when it exists, as it holds the number now shown.
    // Without that tab the number comes from the row, and without a row it is 0, which leaves unit
    // 1 as the one enabled.
    showUnits(cmbUnits ? cmbUnits->currentIndex() : row ? trv::currentInt(s, QStringLiteral("UNITS")) : 0);
}

// The way numeric settings reach the settings row. Nothing is stored while Loading is raised,
// which is what allows the fills to set controls freely. A missing row is logged with field, value
// and member and the change is dropped; the control on screen keeps what was chosen.
void TframeHVQ::ProgramSettingsItem(const QString &field, int value)
{
    if (Loading)
        return;
    trv::DataSet *s = settingsRow();
    const QString method = QStringLiteral("ProgramSettingsItem");
    const QString what = field + QStringLiteral(", ") + QString::number(value) + QStringLiteral(" for ")
                         + trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
    if (!s || !s->active() || s->isEmpty()) {
        trv::logError(page.Where(method), what + QStringLiteral(": no settings row"));
        return;
    }
    page.Edit(s, method + QStringLiteral("/") + what, [&] { s->fieldByName(field).setAsInteger(value); });
}

// The counterpart for text fields, with the same rules. Both keep the value in the description
// passed to page.Edit(), so a message about a failed edit can say what was being stored and for
// which member.
void TframeHVQ::ProgramSettingsTextItem(const QString &field, const QString &value)
{
    if (Loading)
        return;
    trv::DataSet *s = settingsRow();
    const QString method = QStringLiteral("ProgramSettingsTextItem");
    const QString what = field + QStringLiteral(", ") + value + QStringLiteral(" for ")
                         + trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
    if (!s || !s->active() || s->isEmpty()) {
        trv::logError(page.Where(method), what + QStringLiteral(": no settings row"));
        return;
    }
    page.Edit(s, method + QStringLiteral("/") + what, [&] { s->fieldByName(field).setAsString(value); });
}

// Starts at unit 2, so unit 1 stays enabled whatever the number: with 3 units, 2 and 3 are enabled
// and 4 to 8 disabled. The controls lie on two tabs that are made separately, hence the test of
// each pointer.
void TframeHVQ::showUnits(int units)
{
    // Each on the tab it lies on, where that is made.
    for (int unit = 2; unit <= kUnits; ++unit) {
        const size_t i = size_t(unit - 1);
        const bool used = unit <= units;
        for (QWidget *w : std::initializer_list<QWidget *>{loDescription[i], cbMeasurement[i], cbFilter[i], cbError[i]})
            if (w)
                w->setEnabled(used);
    }
}

// Storing the number also sets the measurement boxes: choosing 3 ticks units 2 and 3 and clears 4
// to 8. Each box that really changes emits toggled and is stored by MeasurementChange(). During a
// fill the boxes are left alone, since fillSettingsTab() sets them from their own fields and a
// unit in use may have been switched off on purpose.
void TframeHVQ::cmbUnitsChange()
{
    const int units = cmbUnits->currentIndex();
    ProgramSettingsItem(QStringLiteral("UNITS"), units);
    if (!Loading)
        // Every unit in use measures; unit 1 keeps what the installer chose.
        for (int unit = 2; unit <= kUnits; ++unit)
            cbMeasurement[size_t(unit - 1)]->setChecked(unit <= units);
    showUnits(units);
}

// On is stored as -1, the database's value for true; readers test for anything other than 0. While
// Loading is raised the store is skipped but the check still runs, so showing a member without a
// single measuring unit corrects it as well.
void TframeHVQ::MeasurementChange(int unit)
{
    ProgramSettingsItem(unitField("MEASURE", unit), cbMeasurement[size_t(unit - 1)]->isChecked() ? -1 : 0);
    EnsureOneMeasurement();
}

// Looks at the row and not at the boxes, so a change has to be stored before this is called. One
// nonzero MEASURE field is enough to leave everything as it is; a module without a settings row is
// left alone too.
void TframeHVQ::EnsureOneMeasurement()
{
    trv::DataSet *s = settingsRow();
    if (!s || !s->active() || s->isEmpty())
        return;
    for (int unit = 1; unit <= kUnits; ++unit)
        if (trv::currentInt(s, unitField("MEASURE", unit)) != 0)
            return;
    // If the correction cannot be stored, the method stops here and the installer is not told that
    // a unit was switched on.
    if (!page.Edit(s, QStringLiteral("EnsureOneMeasurement"), [&] { s->fieldByName(QStringLiteral("MEASURE1")).setAsInteger(-1); }))
        return;
    // Shows the corrected row. This leads back to this check when a box changes, but MEASURE1 is
    // now -1 and the loop above returns at once, so there is one message and no endless round.
    Refill();
    trv::prompts().message(QStringLiteral("Voor een meting heb je op z'n minst 1 toestel nodig. We schakelen 1 voor je in"));
}

// Stores the text of the field as it stands. For most units this is the button's work; for units 3
// and 4 it also runs while typing, so one name can cause several edits of the row.
void TframeHVQ::DescriptionChange(int unit)
{
    ProgramSettingsTextItem(unitField("DEVICE", unit), edDescription[size_t(unit - 1)]->text());
}

// A choice that is too low is not stored itself. Choosing 7 gives the message and sets the index
// to 10, which calls this handler a second time; that call stores 10 and renews the error time,
// and the first one returns. Going on here instead would store the refused 7 over it.
void TframeHVQ::cmbModbusCommUpdateTimeChange()
{
    const int index = cmbModbusCommUpdateTime->currentIndex();
    if (!Loading && index < kMinUpdateTime) {
        trv::prompts().message(QStringLiteral("Deze timer moet groter zijn dan 10"));
        // Choosing 10 stores it (this handler again).
        cmbModbusCommUpdateTime->setCurrentIndex(kMinUpdateTime);
        return;
    }
    ProgramSettingsItem(QStringLiteral("UPDATET"), index);
    // The error time is a multiple of the update time.
    showErrorTimer();
}

// Multiplies the two indexes, which equal the numbers shown: an error timer of 5 with an update
// time of 30 gives "150 sec". While either list stands on its caption the result is 0.
void TframeHVQ::showErrorTimer()
{
    lblModbusErrorTriggerTimerVal->setText(
        QString::number(cmbModbusErrorTriggerTimer->currentIndex() * cmbModbusCommUpdateTime->currentIndex()) + QStringLiteral(" sec"));
}

// The calculated time is renewed before the store, which does nothing while Loading is raised; the
// label is thus right during a fill too.
void TframeHVQ::cmbModbusErrorTriggerTimerChange()
{
    showErrorTimer();
    ProgramSettingsItem(QStringLiteral("MODBERRORT"), cmbModbusErrorTriggerTimer->currentIndex());
}

// Nothing is stored directly: the handlers of the four lists do that, so a list that already
// stands on its default causes no edit. The default update time of 30 lies above the minimum and
// passes without a message. The error time ends up as 5 x 30 = 150 sec.
void TframeHVQ::btnSetModbusCommDefaultClick()
{
    cmbModbusCommBroadCast->setCurrentIndex(kDefaultBroadcast);
    cmbModbusCommResponse->setCurrentIndex(kDefaultResponse);
    cmbModbusCommUpdateTime->setCurrentIndex(kDefaultUpdate);
    cmbModbusErrorTriggerTimer->setCurrentIndex(kDefaultError);
}

// The one place where the tab and its two register panels are switched. Both panels are made
// together in buildTest(), so testing one pointer covers the other.
void TframeHVQ::mAdvancedTestsClick()
{
    const bool on = mAdvancedTests->isChecked();
    tcMain->setTabVisible(tcMain->indexOf(tiTest), on);
    // A Test tab made later takes them from the menu item.
    if (rectModbusAsk) {
        rectModbusAsk->setVisible(on);
        rectModbusSend->setVisible(on);
    }
}

// Goes through the menu action, so the slots connected to it run as they do for a choice from the
// menu, including the one that opens the tables and refills the editor.
void TframeHVQ::mCreateDataSetClick()
{
    header.mCreateDataSet->trigger();
}

// ---------------------------------------------------------------------------
// The whole module

void TframeHVQ::imgProgSectionClick()
{
    if (DataModuleKVS && DataModuleKVS->HoldBusProgramming) {
        // Members are being created: their modules are written afterwards.
        trv::logInfo(QStringLiteral("Not written because the module is created, not changed"));
        return;
    }
    // The series runs on after this method has returned, so a second click can arrive while parts
    // are still queued. It is refused and logged instead of adding a second set of parts to the
    // running one.
    if (moduleSeries.Running()) {
        trv::logError(page.Where(QStringLiteral("imgProgSectionClick")), QStringLiteral("the module is being written already"));
        return;
    }
    page.Guard(QStringLiteral("imgProgSectionClick"), [this] {
        // Taken once and copied into the parts. They run later, when the current row of the shared
        // members may already belong to another member.
        const QString id = trv::currentText(SharedMembers(), QStringLiteral("MEMBERID"));
        // The editor's lines, 6 to 15, in their order.
        restoreLineFilter();
        trv::DataSet *ds = lines.Lines();
        // The numbers are collected up front, so the queued parts do not depend on the cursor or
        // filter of the lines staying put. The walk itself leaves the cursor past the last line.
        std::vector<int> nrs;
        for (ds->first(); !ds->eof(); ds->next())
            nrs.push_back(trv::currentInt(ds, QStringLiteral("ACTIONNR")));
        // The writers share one reading instance for the whole module, held
        // until the series ends.
        auto batch = std::make_shared<std::optional<TModuleMemoryWriter::TBatch>>();
        // Queues one piece of work under a name for the member. The shared pointer is copied into
        // each piece and into the closing function, so the batch outlives this method; the
        // optional inside lets the closing function end it at a fixed moment, even while copies of
        // the pointer still exist.
        auto part = [this, id, batch](std::function<void()> write, const QString &name) {
            moduleSeries.Program(
                id,
                [write = std::move(write), batch] {
                    // The batch is made by the first part that runs, not while the parts are being
                    // queued, and the later parts find it in place.
                    if (!*batch)
                        batch->emplace();
                    write();
                    // Reports failure to the series once the link is lost. The test comes after
                    // the write, so a break during this very part is noticed here.
                    return !(*batch)->LinkLost();
                },
                name);
        };
        part([id] { TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id); }, QStringLiteral("settings"));
        // All eight presets are written, not just the number in use, so the count of parts below
        // has a fixed 8.
        for (int preset = 1; preset <= 8; ++preset) {
            moduleSeries.Wait(0);
            part([id, preset] { TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, preset); },
                 QStringLiteral("preset %1").arg(preset));
        }
        for (int nr : nrs) {
            moduleSeries.Wait(0);
            part([id, nr] { TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, nr); }, QStringLiteral("line %1").arg(nr));
        }
        moduleSeries.Wait(0);
        part([] { BusLink().SendParameters(); }, QStringLiteral("parameters"));
        // Settings, eight presets, the lines and the parameters. With ten lines that makes 1 + 8 +
        // 10 + 1 = 20. The number appears in the messages as the total, so it has to be kept in
        // step when a part is added or dropped above.
        const int parts = 1 + 8 + int(nrs.size()) + 1;
        const QString where = page.Where(QStringLiteral("imgProgSectionClick"));
        // Started without a link, nothing goes out: said as such.
        const bool linkUp = dmBusConnection && dmBusConnection->linkOpen();
        // Runs when the series has ended, well or not. The link state is captured from before the
        // start, because by now it would no longer tell "there was no link to begin with" from
        // "the link broke on the way", and those two get different messages.
        moduleSeries.Start([batch, parts, where, linkUp](const TBusSequence::TResult &r) {
            const bool lost = r.linkFailed() || (*batch && (*batch)->LinkLost());
            // Both signs of a lost link are read first, as the batch is gone after this. It is
            // released before any message is shown, so it is not held while a prompt waits for the
            // installer, and it is released on success too.
            batch->reset();
            if (!lost)
                return;
            // Without a link at the start there is no progress to report, so the count of parts is
            // left out and the text for a missing link is used.
            if (!linkUp) {
                trv::logError(where, QStringLiteral("no bus link; nothing of the module was sent, it waits on the "
                                                    "to-synchronise list"));
                trv::prompts().message(TModuleMemoryWriter::TBatch::NoLinkText(), trv::PromptKind::Warning);
                return;
            }
            // Only the parts the bus gave back whole count: the link takes a
            // few more before the break shows. The light alone does not say
            // that the module holds half of its settings: the bus monitor
            // (in the installer's language) and the installer are told, the
            // error log names the place.
            const int whole = r.partsHeard();
            trv::logError(where, QStringLiteral("the bus link went down after %1 of %2 parts; the member waits on the "
                                                "to-synchronise list")
                                     .arg(whole)
                                     .arg(parts));
            // The monitor line is a callback that may not be set. The text is looked up with %1
            // and %2 still in it and the numbers are filled in afterwards, so one translation
            // serves for all counts.
            if (dmBusConnection && dmBusConnection->BusMonitorLine)
                dmBusConnection->BusMonitorLine(
                    trv::promptText(QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 van de %2 "
                                                   "delen van de module."))
                        .arg(whole)
                        .arg(parts));
            trv::prompts().message(
                QStringLiteral("Programmeren mislukt: de busverbinding is weggevallen na %1 van de %2 delen van de module.\r"
                               "De member staat bij de te synchroniseren members. Programmeer de module opnieuw "
                               "zodra de busverbinding terug is en wis de member daarna van die lijst.")
                    .arg(whole)
                    .arg(parts),
                trv::PromptKind::Warning);
        });
    });
    HighlightRetLine(ActionLine());
}
