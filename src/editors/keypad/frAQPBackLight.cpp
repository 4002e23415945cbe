/*
 * Shows and edits the two stored backlight levels and the lines that switch between them, and
 * drives the backlight directly for a test. Each slider has two callbacks, one for its caption and
 * one for a change. A changed day or night level is written to the current cdsMembers row first
 * and read back from there for sending. Loading runs the other way, from the row to the controls,
 * under the Loading flag shared with the track bars. The test controls bypass the dataset. The
 * frame relies on cdsMembers standing on the keypad's own row.
 */
#include "editors/keypad/frAQPBackLight.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kDayLine = 40, kNightLine = 41, kLevelsLine = 4;

// A level slider 0 to 255 with its "-" and "+" buttons, in a row.
QSlider *levelRow(QWidget *parent, QGridLayout *grid, int row, const QString &name, QPushButton *&minus, QPushButton *&plus,
                  const QString &hint = QString())
{
    // The buttons are named after the slider, so tbBackLightDay gets tbBackLightDayMin and
    // tbBackLightDayPlus. Grid column 0 stays free for the caller's caption.
    auto *bar = named<QSlider>(parent, name, hint);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 255);
    minus = button(parent, name + QStringLiteral("Min"), QStringLiteral("-"));
    plus = button(parent, name + QStringLiteral("Plus"), QStringLiteral("+"));
    grid->addWidget(minus, row, 1);
    grid->addWidget(bar, row, 2);
    grid->addWidget(plus, row, 3);
    return bar;
}

} // namespace

// lines is declared before m_page and is therefore initialised first. It takes the page parameter
// because the m_page reference is not bound yet at that point.
TfAQPBackLight::TfAQPBackLight(QWidget *owner, TEditorPage &page)
    : QWidget(owner), lines(page, *this, QStringLiteral("AQP"), QStringLiteral("AQP")), m_page(page)
{
    setObjectName(QStringLiteral("fAQPBackLight"));
    build();
}

void TfAQPBackLight::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbBackLight"), QStringLiteral("Stel de waarde van de leds van de backlight in"));
    gb->setTitle(QStringLiteral("Backlight"));
    auto *g = new QGridLayout(gb);
    // One pair of pointers serves all three rows. levelRow overwrites it, so each TSettingTrackBar
    // must be made before the next levelRow call, or it would get another slider's buttons.
    QPushButton *minus = nullptr, *plus = nullptr;

    lblBackLightDay = label(gb, QStringLiteral("lblBackLightDay"), QStringLiteral("Backlight bij dag"),
                            QStringLiteral("Hint: hoe meer omgevingsverlichting hoe harder je de backlight  kan laten branden"));
    g->addWidget(lblBackLightDay, 0, 0);
    tbBackLightDay = levelRow(gb, g, 0, QStringLiteral("tbBackLightDay"), minus, plus);
    dayBar = new TSettingTrackBar(
        tbBackLightDay, Loading, [this](int v) { lblBackLightDay->setText(QStringLiteral("Backlight bij dag: %1").arg(v)); },
        [this](int v) { storeLevel("MODINFO5", v); }, minus, plus);
    TLineSetup day, night;
    day.controls = BuildLine(gb, {QStringLiteral("cbDay"), QStringLiteral("Day")}, QString(),
                             QStringLiteral("De backlight gaat naar het dag-niveau als deze member met Set aangestuurd wordt"));
    g->addWidget(day.controls.row, 1, 0, 1, 4);

    lblBackLightNight = label(gb, QStringLiteral("lblBackLightNight"), QStringLiteral("Backlight bij nacht"),
                              QStringLiteral("Hint: hoe donkerder de omgevingsverlichting, hoe donkerder je de leds kan laten branden"));
    g->addWidget(lblBackLightNight, 2, 0);
    tbBackLightNight = levelRow(gb, g, 2, QStringLiteral("tbBackLightNight"), minus, plus);
    nightBar = new TSettingTrackBar(
        tbBackLightNight, Loading, [this](int v) { lblBackLightNight->setText(QStringLiteral("Backlight bij nacht: %1").arg(v)); },
        [this](int v) { storeLevel("MODINFO6", v); }, minus, plus);
    night.controls = BuildLine(gb, {QStringLiteral("cbNight"), QStringLiteral("Night")}, QString(),
                               QStringLiteral("De backlight gaat naar het nacht-niveau als deze member met Set aangestuurd wordt"));
    g->addWidget(night.controls.row, 3, 0, 1, 4);
    for (TLineSetup *l : {&day, &night}) {
        l->controls.imgDelete->setToolTip(QStringLiteral("Verwijder deze Member uit de voorwaarde"));
        l->controls.imgEdit->setToolTip(QStringLiteral("Voeg een andere member toe aan deze voorwaarde"));
        l->controls.imgInsert->setToolTip(QStringLiteral("Voeg een Member toe aan deze actie"));
        l->pick = TLinePick{0, TPickRequest::SelectSetReset, {}, -1};
    }
    // The order of the setups must match the line numbers: day takes 40, night 41. This is section
    // 0, the index used by FilterSection and ProgramLines below.
    lines.AddSection(kDayLine, kNightLine, {day, night}, TDetailText{true, false});
    lines.Refill = [this] { LoadBackLight(); };

    lblBacklightTest = label(gb, QStringLiteral("lblBacklightTest"), QStringLiteral("Test: stuur de backlight rechtstreeks"));
    g->addWidget(lblBacklightTest, 4, 0);
    tbBacklightTest = levelRow(gb, g, 4, QStringLiteral("tbBacklightTest"), minus, plus);
    testBar = new TSettingTrackBar(
        tbBacklightTest, Loading,
        [this](int v) { lblBacklightTest->setText(QStringLiteral("Test: stuur de backlight rechtstreeks: %1").arg(v)); },
        [this](int v) {
            m_page.Guard(QStringLiteral("tbBacklightTestChange"), [&] { BusLink().SendDS(v, false, 2); });
        },
        minus, plus);
    auto *tests = new QHBoxLayout;
    btnBackLightMax = button(gb, QStringLiteral("btnBackLightMax"), QStringLiteral("BackLight max inschakelen"));
    btnBackLightOff = button(gb, QStringLiteral("btnBackLightOff"), QStringLiteral("BackLight uitschakelen"));
    btnAskBackLight = button(gb, QStringLiteral("btnAskBackLight"), QStringLiteral("?"));
    // The slider is moved first so that it agrees with the command. The command itself is a plain
    // Set, not a level.
    connect(btnBackLightMax, &QPushButton::clicked, this, [this] {
        ShowTestLevel(255);
        m_page.Guard(QStringLiteral("btnBackLightMaxClick"), [] { BusLink().SendSet(false); });
    });
    connect(btnBackLightOff, &QPushButton::clicked, this, [this] {
        ShowTestLevel(0);
        m_page.Guard(QStringLiteral("btnBackLightOffClick"), [] { BusLink().SendReset(false); });
    });
    // Without the ask flag: the answer only shows in the bus monitor.
    connect(btnAskBackLight, &QPushButton::clicked, this,
            [this] { m_page.Guard(QStringLiteral("btnAskBackLightClick"), [] { BusLink().SendDS(254, false, 7); }); });
    for (QPushButton *b : {btnBackLightMax, btnBackLightOff, btnAskBackLight})
        tests->addWidget(b);
    tests->addStretch();
    g->addLayout(tests, 5, 0, 1, 4);
    g->setColumnStretch(2, 1);
    v->addWidget(gb);
}

void TfAQPBackLight::ShowTestLevel(int level)
{
    testBar->Load(level);
}

// Loading is raised before the first control is touched, so that filling the sliders is not taken
// for a change by the user. FillSections must run before the empty lines are looked for, since
// that test reads the detail labels.
void TfAQPBackLight::LoadBackLight()
{
    const TLoadingScope loading(Loading);
    m_page.Guard(QStringLiteral("LoadBackLight"), [&] {
        DataModuleKVS->SelDataSet = lines.Lines();
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        dayBar->Load(trv::currentInt(m, QStringLiteral("MODINFO5")));
        nightBar->Load(trv::currentInt(m, QStringLiteral("MODINFO6")));
        lines.FillSections();
        // An empty line shows its insert image alone.
        for (int n = 1; n <= 2; ++n)
            if (lines.Line(n).lblDetail->text().isEmpty())
                lines.Line(n).cbOnOff->hide();
        lines.FilterSection(0);
    });
}

// Both levels share one word, so a change of either sends both. With day 200 and night 20, moving
// night to 30 stores MODINFO6 and sends 200 and 30. Nothing is sent when the edit fails.
void TfAQPBackLight::storeLevel(const char *field, int value)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (m_page.Edit(m, QStringLiteral("tbBackLightChange"), [&] { m->fieldByName(QLatin1String(field)).setAsInteger(value); }))
        sendLevels();
}

void TfAQPBackLight::sendLevels()
{
    m_page.Guard(QStringLiteral("SendLevels"), [] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        BusLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO5")),
                                       trv::currentInt(m, QStringLiteral("MODINFO6")), kLevelsLine);
    });
}

// The levels come from the dataset, not from the sliders, so an edit must be stored before this
// call. The final load shows again what the row holds.
void TfAQPBackLight::ProgBackLight()
{
    sendLevels();
    lines.ProgramLines(0);
    LoadBackLight();
}
