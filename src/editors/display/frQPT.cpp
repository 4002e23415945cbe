/*
 * Builds and runs a display editor whose six tabs share one text box. build() makes the controls
 * and hands both member lines to lines; from then on Refill() is the path that loads the screen
 * from the current member row, and it holds Loading so that filling the controls does not count as
 * typing. Edits go the other way, through callbacks that write the table and then the module.
 * m_textTab ties the box to the tab its text was loaded for, which is why typing is committed
 * before another tab's text is loaded.
 */
#include "editors/display/frQPT.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "editors/StoredTextBox.h"
#include "editors/display/DisplayTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// The tabs in their order; the first four take the sensor's preset names.
const QStringList kTabs = {QStringLiteral("Preset 1"), QStringLiteral("Preset 2"), QStringLiteral("Preset 3"),
                           QStringLiteral("Preset 4"), QStringLiteral("Manueel"),  QStringLiteral("Save")};
// Must match the number of preset entries at the head of kTabs: Refill() renames this many tabs
// and btnPresetTextClick() copies captions from no others.
constexpr int kPresetTabs = 4;
// kSensorLine is also the ActionNr of the sensor's row, and the signalling member's row is the one
// after it. The backlight line has no row in that section; its value lives in MODINFO1.
constexpr int kSensorLine = 2, kBacklightLine = 4;

QString timerText(int value)
{
    return QString::number(value) + QStringLiteral(" sec.");
}

} // namespace

TframeQPT::TframeQPT(QWidget *owner) : QWidget(owner)
{
    build();
}

TframeQPT::~TframeQPT() = default;

QString TframeQPT::MemberFilter()
{
    return VersionFilter({QStringLiteral("HQI*"), QStringLiteral("QPT*"), QStringLiteral("QPM*")});
}

// Each tab owns four module lines from 16 on: tab 0 gives 16, tab 3 gives 28, tab 5 gives 36. An
// index outside the list, such as the -1 of a tab bar without a current tab, gives 0, which
// LoadText() and WriteText() take as no text.
int TframeQPT::TextLineOfTab(int tab)
{
    return tab >= 0 && tab < kTabs.size() ? 16 + 4 * tab : 0;
}

// Follows the tab bar, not m_textTab, so during a tab change it already names the new tab while
// the box still holds the old one's text.
int TframeQPT::TextLine() const
{
    return TextLineOfTab(tcMain->currentIndex());
}

void TframeQPT::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Display Thermostaat"),
                               TEditorHelp{QStringLiteral("Overzicht17.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QString(), {}});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    // Test requests of the display (data-select).
    auto *gbTest = named<QGroupBox>(this, QStringLiteral("gbTest"));
    gbTest->setTitle(QStringLiteral("Test"));
    auto *tl = new QHBoxLayout(gbTest);
    // The test row takes each request as a function, so the fixed number is wrapped in one that
    // returns its own copy.
    const auto ask = [](int request) { return [request] { return request; }; };
    rectTestButtons = DataSelectTestRow(
        gbTest, QStringLiteral("rectTestButtons"),
        {{QStringLiteral("btnTestPreset1"), QStringLiteral("Preset 1"), QStringLiteral("Activeer Preset 1"), ask(11)},
         {QStringLiteral("btnTestPreset2"), QStringLiteral("Preset 2"), QStringLiteral("Activeer Preset 2"), ask(12)},
         {QStringLiteral("btnTestDown"), QStringLiteral("- \u00BD\u00B0"), QStringLiteral("Halve graad lager"), ask(10)},
         {QStringLiteral("btnTestUp"), QStringLiteral("+ \u00BD\u00B0"), QStringLiteral("Halve graad hoger"), ask(9)},
         {QStringLiteral("btnTestBackLOff"), QStringLiteral("Backlight"), QStringLiteral("Zet de achtergrondverlichting uit"), ask(5)},
         {QStringLiteral("btnTestBackLOn"), QStringLiteral("Backlight"), QStringLiteral("Zet de achtergrondverlichting aan"), ask(4)}},
        false, page.Where(QStringLiteral("btnTestClick")));
    tl->addWidget(rectTestButtons);
    v->addWidget(gbTest);

    // Line 1: the sensor.
    auto *gbSensor = named<QGroupBox>(this, QStringLiteral("gbSensor"), QStringLiteral("De (QTH)sensor die aangestuurd wordt"));
    gbSensor->setTitle(QStringLiteral("Sensor"));
    auto *sl = new QVBoxLayout(gbSensor);
    TLineSetup sensor, signal;
    sensor.controls = BuildLine(gbSensor, {QStringLiteral("cb1"), QStringLiteral("1")}, QStringLiteral("Sensor"),
                                QStringLiteral("De (QTH)sensor die aangestuurd wordt"));
    // The sensor line is changed by deleting it and inserting another.
    delete sensor.controls.imgEdit;
    // The controls are copied into the section further down, so a pointer to the deleted button
    // must not go along.
    sensor.controls.imgEdit = nullptr;
    sl->addWidget(sensor.controls.row);
    v->addWidget(gbSensor);

    // The backlight.
    auto *gbTimer = named<QGroupBox>(this, QStringLiteral("gbBacklight"),
                                     QStringLiteral("Stel de tijd in en maak je keuze tussen minuten of seconden"));
    gbTimer->setTitle(QStringLiteral("Backlight timer"));
    auto *bl = new QHBoxLayout(gbTimer);
    cbparameter1 = checkBox(gbTimer, QStringLiteral("cbparameter1"), QStringLiteral("BackLight Continu"));
    bl->addWidget(cbparameter1);
    loTimerStettings = named<QWidget>(gbTimer, QStringLiteral("loTimerStettings"));
    auto *ts = new QHBoxLayout(loTimerStettings);
    ts->setContentsMargins(0, 0, 0, 0);
    btntbSetpMin = button(loTimerStettings, QStringLiteral("btntbSetpMin"), QStringLiteral("-"));
    btntbSetpPlus = button(loTimerStettings, QStringLiteral("btntbSetpPlus"), QStringLiteral("+"));
    btntbSetpMin->setFixedWidth(28);
    btntbSetpPlus->setFixedWidth(28);
    tbTimerVal = named<QSlider>(loTimerStettings, QStringLiteral("tbTimerVal"));
    tbTimerVal->setOrientation(Qt::Horizontal);
    tbTimerVal->setRange(1, 255);
    tbTimerVal->setSingleStep(1);
    // setRange() has already raised the slider from 0 to 1, so this first caption agrees with it.
    lblTimerVal = label(loTimerStettings, QStringLiteral("lblTimerVal"), timerText(1));
    lblTimerVal->setMinimumWidth(60);
    ts->addWidget(btntbSetpMin);
    ts->addWidget(label(loTimerStettings, QStringLiteral("lblTimerMin"), QStringLiteral("1 sec.")));
    ts->addWidget(tbTimerVal, 1);
    ts->addWidget(label(loTimerStettings, QStringLiteral("lblTimerMax"), QStringLiteral("255 sec.")));
    ts->addWidget(btntbSetpPlus);
    ts->addWidget(lblTimerVal);
    bl->addWidget(loTimerStettings, 1);
    v->addWidget(gbTimer);
    // The first callback only shows the value in the label; the second stores it in the member's
    // row and sends it to the module.
    timerBar = new TSettingTrackBar(
        tbTimerVal, Loading, [this](int value) { lblTimerVal->setText(timerText(value)); }, [this](int value) { storeTimer(value); },
        btntbSetpMin, btntbSetpPlus);
    // The timer means nothing while the backlight stays on; the controls
    // follow the box also while the editor fills them.
    connect(cbparameter1, &QCheckBox::toggled, this, [this] { showTimerEnabled(); });
    WireParameterBox(cbparameter1, 1, Loading);

    // The texts, one tab each.
    tcMain = named<QTabBar>(this, QStringLiteral("tcMain"));
    for (const QString &t : kTabs)
        tcMain->addTab(t);
    tcMain->setExpanding(false);
    v->addWidget(tcMain);
    auto *gbText = named<QGroupBox>(this, QStringLiteral("rectTexts"), QStringLiteral("Geef de tekst voor het bijhorende kanaal"));
    gbText->setTitle(QStringLiteral("Tekst"));
    auto *xl = new QHBoxLayout(gbText);
    xl->addWidget(label(gbText, QStringLiteral("lblTextRegel1"), QStringLiteral("Tekst regel 1")));
    edTextRegel1 = trv::ui::lineEdit(gbText, QStringLiteral("edTextRegel1"));
    edTextRegel1->setToolTip(QStringLiteral("Geef een omschrijving van max 8 karakters"));
    edTextRegel1->setFixedWidth(120);
    // The callback ignores the text it is handed: WriteText() reads the edit itself and finds the
    // row through m_textTab.
    textBox = new TStoredTextBox(edTextRegel1, Loading, [this](const QString &) { WriteText(); }, display::kTextLength);
    xl->addWidget(edTextRegel1);
    btnPresetText = button(gbText, QStringLiteral("btnPresetText"), QStringLiteral("Presettekst"),
                           QStringLiteral("Neem de presettekst van de sensor over"));
    connect(btnPresetText, &QPushButton::clicked, this, [this] { btnPresetTextClick(); });
    xl->addWidget(btnPresetText);
    xl->addStretch();
    v->addWidget(gbText);
    // Connected after the tabs are added, because the first addTab() makes tab 0 current and emits
    // currentChanged, which would run Refill() before lines has its section.
    connect(tcMain, &QTabBar::currentChanged, this, [this] { tcMainChange(); });

    // Line 2: the member that signals that the heating is on.
    const QString signalHint = QStringLiteral("Selecteer de Member die aangeeft wanneer de verwarming actief is.");
    auto *gbSignal = named<QGroupBox>(this, QStringLiteral("gbSignal"), signalHint);
    gbSignal->setTitle(QStringLiteral("Signali-statie"));
    auto *gl = new QVBoxLayout(gbSignal);
    signal.controls = BuildLine(gbSignal, {QStringLiteral("cb2"), QStringLiteral("2")}, QStringLiteral("Signalisatie"), signalHint);
    gl->addWidget(signal.controls.row);
    v->addWidget(gbSignal);

    // Both lines are Set lines of the member chosen; ON_OFF alone is preset.
    for (TLineSetup *l : {&sensor, &signal})
        l->pick = TLinePick{0, TPickRequest::SelectSet, {}, -1};
    lines.AddSection(kSensorLine, kSensorLine + 1, {sensor, signal}, TDetailText{true, true});
    // The bounds are written out here, so they have to change together with kSensorLine.
    lines.SetSectionFilter(0, QStringLiteral("(ActionNr >= 2) and (ActionNr <=3)"));
    lines.Refill = [this] { Refill(); };
    v->addStretch();
}

void TframeQPT::CreateTheForm()
{
    cbparameter1->setText(QStringLiteral("BackLight Continu"));
    DoRefill = false;
    {
        // Loading makes tcMainChange() return at once, so going back to the first tab neither
        // commits text nor refills; the text itself arrives with the next Refill().
        const TLoadingScope loading(Loading);
        tcMain->setCurrentIndex(0);
    }
    header.lblOrigin->setText(QStringLiteral("Display Thermostaat"));
}

// Tells a return from the picker from an ordinary opening. A chosen member is shown and
// programmed, a cancelled choice only refills, and both skip SetTheTiles(), so the list's filter
// and selection are left alone. Only an ordinary opening goes on to the search hit.
void TframeQPT::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        Refill();
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
    if (frameSearchReturn.RFSearch) {
        // A hit on the sensor line (2) or the signalling line (3).
        const int nr = frameSearchReturn.ReturnValue;
        if (nr == kSensorLine || nr == kSensorLine + 1) {
            RetLine = nr - 1;
            lines.FocusTheLine();
        }
    }
}

void TframeQPT::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TframeQPT::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    Refill();
}

// Loading stays set until the method returns, so the handlers that check it ignore the changes
// made here. The text is loaded before the sensor is looked up, since it depends only on the tab
// index and not on the captions.
void TframeQPT::Refill()
{
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
    // toggled is emitted only when the box changes state, so a box that keeps its state needs this
    // call to bring the timer controls in line.
    showTimerEnabled();
    // The slider runs from 1 to 255: a stored 0 is shown as 1 and a stored 300 as 255.
    timerBar->Load(std::clamp(trv::currentInt(m, QStringLiteral("MODINFO1"), 1), 1, 255));
    LoadText();
    lines.FillSections();
    // The preset tabs carry the names of the sensor on line 1.
    QString sensor;
    // With row 2 absent the section can start at row 3; the ACTIONNR test keeps the signalling
    // member from being taken for the sensor.
    if (lines.FilterSection(0) && trv::currentInt(lines.Lines(), QStringLiteral("ACTIONNR")) == kSensorLine)
        sensor = trv::currentText(lines.Lines(), QStringLiteral("ACTIONID"));
    // The standard captions go in as the fallback. The loop below reads with at(), so at least
    // kPresetTabs captions must come back.
    const QStringList captions = display::TargetCaptions(sensor, kTabs.mid(0, kPresetTabs));
    for (int i = 0; i < kPresetTabs; ++i)
        tcMain->setTabText(i, captions.at(i));
    lines.FocusTheLine();
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    edTextRegel1->setFocus();
    DataModuleKVS->IsDataSetComplete();
}

void TframeQPT::LoadText()
{
    // Set together with the box's content, so that a later commit finds the row this text came
    // from.
    m_textTab = tcMain->currentIndex();
    const int n = TextLineOfTab(m_textTab);
    textBox->Show(n ? display::StoredText(QStringLiteral("QPT"), n) : QString());
}

// Writes to the row of m_textTab, not of the current tab. Text typed on tab 1 and committed by a
// click on tab 3 goes to row 20, although the bar already stands at the tab of row 28.
void TframeQPT::WriteText()
{
    if (Loading)
        return;
    const int n = TextLineOfTab(m_textTab);
    if (n)
        display::WriteText(page, QStringLiteral("QPT"), n, edTextRegel1->text(), n);
}

void TframeQPT::btnPresetTextClick()
{
    // Typing still pending is committed first, before Set() replaces the box's text.
    textBox->Commit();
    const int tab = tcMain->currentIndex();
    // The first four tabs give their caption as it now reads, the sensor's name for the preset or
    // the standard one; the other two set the box's own text again.
    textBox->Set(tab < kPresetTabs ? tcMain->tabText(tab) : edTextRegel1->text());
}

void TframeQPT::tcMainChange()
{
    if (Loading)
        return;
    // Typed and not yet stored: it belongs to the tab it was typed on.
    textBox->Commit();
    // Has to follow the commit: Refill() moves m_textTab to the new tab, and text committed after
    // that would land in the wrong row.
    page.Guard(QStringLiteral("tcMainChange"), [this] { Refill(); });
}

void TframeQPT::showTimerEnabled()
{
    loTimerStettings->setEnabled(!cbparameter1->isChecked());
}

void TframeQPT::storeTimer(int value)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // The module is sent the value only if the row took it, so a failed edit does not leave the
    // module ahead of the table.
    if (page.Edit(m, QStringLiteral("tbTimerValChange"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsInteger(value); }))
        page.Guard(QStringLiteral("tbTimerValChange"), [&] { BusLink().SendDataSetDetailACT(value, 0, kBacklightLine); });
}

// Sends the parameters and the backlight time, then the text, then both member lines. Of the six
// texts only the one in the box goes out. The guard covers just the first part; the text and the
// lines are handled outside it.
void TframeQPT::imgProgSectionClick()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        ZavBusConnection &bus = BusLink();
        bus.SendParameters();
        bus.SendDataSetDetailACT(trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("MODINFO1")), 0, kBacklightLine);
    });
    // The shown tab's text, once: what was typed, or what the box holds.
    if (textBox->Pending())
        textBox->Commit();
    else
        WriteText();
    lines.ProgramLines(0);
    Refill();
}
