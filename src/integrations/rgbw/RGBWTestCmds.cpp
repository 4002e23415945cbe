/*
 * Builds a panel of controls whose actions each end in SendLive with a register and a value; no
 * table row is involved. Colour changes take a longer way: a spin box or slider calls copyColours,
 * which brings the other set into line, repaints the swatch and then sends the parts. Two flags
 * keep changes made by the code from being sent: Loading while CreateTheFrame fills the lists,
 * SyncColors while one control is set from another or the dimmer is moved. CreateTheFrame has to
 * run before the colour and scene lists offer anything.
 */
#include "integrations/rgbw/RGBWTestCmds.h"

#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWLive.h"
#include "platform/core/Prompt.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using rgbw::SendLive;
using rgbw::TRegister;

namespace {

// Colours are labelled from 0, so the last entry is "Color 35"; scenes are labelled from 1, so the
// last is "Sfeer 8".
constexpr int kTestColours = 36;
constexpr int kTestScenes = 8;

struct TMode {
    const char *name, *caption;
    int value;
};
// The program register's values (RGBWLive.h).
constexpr TMode kModes[] = {
    {"rbNormal", "Normal", rgbw::kProgramNormal},   {"rbSurprise", "Surprise", rgbw::kProgramSurprise},
    {"rbCameleon", "Cameleon", rgbw::kProgramCameleon}, {"rbFlash1", "Flash1", rgbw::FlashProgram(1)},
    {"rbFlash2", "Flash2", rgbw::FlashProgram(2)},  {"rbFlash3", "Flash3", rgbw::FlashProgram(3)},
    {"rbFlash4", "Flash4", rgbw::FlashProgram(4)},
};

} // namespace

// The base gets no table name, so Table() is null here and OpenAndLocate and SetColumnValue cannot
// succeed in this frame.
TframeRGBWTestApplCmds::TframeRGBWTestApplCmds(QWidget *owner) : TRGBWSubFrame(owner, QStringLiteral("TframeRGBWTestApplCmds"))
{
    auto *l = new QGridLayout(this);

    auto *mode = Panel(this, QStringLiteral("gbMode"), QStringLiteral("Mode"), QString());
    auto *mv = new QVBoxLayout(mode);
    // kModes is read by the index of rbMode, so both need the same order, and kModes at least as
    // many entries as rbMode.
    for (size_t i = 0; i < rbMode.size(); ++i) {
        rbMode[i] = trv::ui::withText<QRadioButton>(mode, QLatin1String(kModes[i].name), QLatin1String(kModes[i].caption));
        mv->addWidget(rbMode[i]);
        const int value = kModes[i].value;
        // clicked comes from the user only, and also when the button is already on, so a program
        // can be sent again. toggled would fire for the button going off as well.
        connect(rbMode[i], &QRadioButton::clicked, this, [value] { SendLive(TRegister::Program, value); });
    }
    cbNightFunction = trv::ui::checkBox(mode, QStringLiteral("cbNightFunction"), QStringLiteral("Nachtfunctie"));
    mv->addWidget(cbNightFunction);
    // Night mode goes to the same register as the programs above, but ticking it leaves the radio
    // buttons as they are.
    connect(cbNightFunction, &QCheckBox::clicked, this,
            [](bool on) { SendLive(TRegister::Program, on ? rgbw::kNightOn : rgbw::kNightOff); });
    l->addWidget(mode, 0, 0, 2, 1);

    auto *colours = new QWidget(this);
    colours->setObjectName(QStringLiteral("pnlColors"));
    auto *cg = new QGridLayout(colours);
    const char *parts[] = {"Red", "Green", "Blue", "White"};
    const char *captions[] = {"R", "G", "B", "W"};
    for (int i = 0; i < 4; ++i) {
        cg->addWidget(trv::ui::label(colours, QStringLiteral("lbl") + QLatin1String(parts[i]), QLatin1String(captions[i])), i, 0);
        spb[i] = trv::ui::named<QSpinBox>(colours, QStringLiteral("spb") + QLatin1String(parts[i]));
        // The range has to come before the value: a new spin box or slider ends at 99 and would
        // cut 255 down to that.
        spb[i]->setRange(0, 255);
        spb[i]->setValue(255);
        cg->addWidget(spb[i], i, 1);
        sl[i] = trv::ui::named<QSlider>(colours, QStringLiteral("sl") + QLatin1String(parts[i]));
        sl[i]->setOrientation(Qt::Horizontal);
        sl[i]->setRange(0, 255);
        sl[i]->setValue(255);
        // Only dragging is held back by this. A setValue from code still signals at once, which is
        // why copyColours needs its flag.
        sl[i]->setTracking(false); // reports when released
        cg->addWidget(sl[i], i, 2);
        // Connected after the start values are set, so building the frame sends nothing. A signal
        // at this point would also reach copyColours while later entries of spb and sl are still
        // null.
        connect(spb[i], &QSpinBox::valueChanged, this, [this] { spbRedChange(); });
        connect(sl[i], &QSlider::valueChanged, this, [this] { slRedChange(); });
    }
    rectColors = new TColourSwatch(colours, QStringLiteral("rectColors"), -1, 64, 0);
    cg->addWidget(rectColors, 0, 3, 4, 1);
    l->addWidget(colours, 0, 1);

    gbIntensity = Panel(this, QStringLiteral("gbIntensity"), QStringLiteral("Dimmer"), QString());
    auto *dh = new QHBoxLayout(gbIntensity);
    btnDimReset = trv::ui::button(gbIntensity, QStringLiteral("btnDimReset"), QStringLiteral("Reset"));
    btnDimSet = trv::ui::button(gbIntensity, QStringLiteral("btnDimSet"), QStringLiteral("Set"));
    tbDimIntensity = trv::ui::named<QSlider>(gbIntensity, QStringLiteral("tbDimIntensity"));
    tbDimIntensity->setOrientation(Qt::Horizontal);
    tbDimIntensity->setRange(0, 100);
    tbDimIntensity->setTracking(false);
    dh->addWidget(btnDimReset);
    dh->addWidget(btnDimSet);
    dh->addWidget(tbDimIntensity, 1);
    l->addWidget(gbIntensity, 1, 1);
    // While the thumb is dragged valueChanged stays silent, so the title follows sliderMoved: at
    // 40 it reads "Dimmer 40", and the value is sent on release.
    connect(tbDimIntensity, &QSlider::sliderMoved, this,
            [this](int v) { gbIntensity->setTitle(QStringLiteral("Dimmer ") + QString::number(v)); });
    connect(tbDimIntensity, &QSlider::valueChanged, this, [this] { tbDimIntensityChange(); });
    connect(btnDimReset, &QPushButton::clicked, this, [this] { btnDimResetClick(); });
    connect(btnDimSet, &QPushButton::clicked, this, [this] { btnDimSetClick(); });

    auto *colourCall = Panel(this, QStringLiteral("gbColors"), QStringLiteral("Colors"), QString());
    auto *ch = new QHBoxLayout(colourCall);
    btnColorPrevious = trv::ui::button(colourCall, QStringLiteral("btnColorPrevious"), QStringLiteral("Prev."));
    btnColorNext = trv::ui::button(colourCall, QStringLiteral("btnColorNext"), QStringLiteral("Next"));
    cmbColorCall = trv::ui::comboBox(colourCall, QStringLiteral("cmbColorCall"));
    ch->addWidget(btnColorPrevious);
    ch->addWidget(btnColorNext);
    ch->addWidget(cmbColorCall, 1);
    l->addWidget(colourCall, 2, 0);
    // Previous and next are special values on the colour register; the list beside them does not
    // move along.
    connect(btnColorPrevious, &QPushButton::clicked, this, [] { SendLive(TRegister::Colour, rgbw::kPrevColour); });
    connect(btnColorNext, &QPushButton::clicked, this, [] { SendLive(TRegister::Colour, rgbw::kNextColour); });
    // The index is the colour number: "Color 5" sends 5. Loading keeps the filling of the list
    // quiet, and -1, no choice, is not sent.
    connect(cmbColorCall, &QComboBox::currentIndexChanged, this, [this](int n) {
        if (!Loading && n >= 0)
            SendLive(TRegister::Colour, n);
    });

    auto *scenes = Panel(this, QStringLiteral("gbSferen"), QStringLiteral("Sferen"), QString());
    auto *sh = new QHBoxLayout(scenes);
    btnSfeerLoad = trv::ui::button(scenes, QStringLiteral("btnSfeerLoad"), QStringLiteral("Load"));
    btnSfeerSave = trv::ui::button(scenes, QStringLiteral("btnSfeerSave"), QStringLiteral("Save"));
    cmbSferen = trv::ui::comboBox(scenes, QStringLiteral("cmbSferen"));
    sh->addWidget(btnSfeerLoad);
    sh->addWidget(btnSfeerSave);
    sh->addWidget(cmbSferen, 1);
    l->addWidget(scenes, 2, 1);
    connect(cmbSferen, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!Loading && index >= 0)
            SendLive(TRegister::Scene, index);
    });
    connect(btnSfeerLoad, &QPushButton::clicked, this, [this] { btnSfeerLoadClick(); });
    connect(btnSfeerSave, &QPushButton::clicked, this, [this] { btnSfeerSaveClick(); });
    l->setRowStretch(3, 1);
    // The sliders got their start values before they were connected, so the swatch has to be
    // painted once by hand.
    showPreview();
}

void TframeRGBWTestApplCmds::CreateTheFrame()
{
    // A repeated call returns here, so the entries are not added twice and the user's choice
    // stays.
    if (cmbColorCall->count())
        return;
    // A combo box selects entry 0 by itself when its first item arrives, and going back to -1
    // signals again. The flag has to last to the end of the method to cover both.
    const TLoadingScope loading(Loading); // filling the lists chooses nothing
    QStringList colours, scenes;
    // The number goes in after promptText, so one prompt text serves every entry.
    for (int n = 0; n < kTestColours; ++n)
        colours << trv::promptText(QStringLiteral("Color %1")).arg(n);
    for (int n = 1; n <= kTestScenes; ++n)
        scenes << QStringLiteral("Sfeer %1").arg(n);
    cmbColorCall->addItems(colours);
    cmbSferen->addItems(scenes);
    // No entry chosen yet: "Load" then recalls 0 and "Save" stores 128.
    cmbColorCall->setCurrentIndex(-1);
    cmbSferen->setCurrentIndex(-1);
}

void TframeRGBWTestApplCmds::showPreview()
{
    // Reads the sliders, so after a spin box change they must be copied first. White, sl[3], has
    // no share in the preview.
    rectColors->SetFill(QColor(sl[0]->value(), sl[1]->value(), sl[2]->value()));
}

void TframeRGBWTestApplCmds::sendColours()
{
    // The registers are paired with the sliders by index, so kPartRegisters must keep the order of
    // sl and not be longer. Every part is sent, even when just one changed.
    for (size_t i = 0; i < rgbw::kPartRegisters.size(); ++i)
        SendLive(rgbw::kPartRegisters[i], sl[i]->value());
}

// setValue signals before it returns, so each copied value calls back into this method. With red
// released at 100, spb[0] becomes 100 and spbRedChange asks for the copy in the other direction;
// SyncColors is set, so that call returns at once. Without the test every copied part would send a
// full set of its own.
void TframeRGBWTestApplCmds::copyColours(bool fromBars)
{
    if (SyncColors)
        return;
    {
        const TLoadingScope sync(SyncColors);
        for (size_t i = 0; i < sl.size(); ++i) {
            if (fromBars)
                spb[i]->setValue(sl[i]->value());
            else
                sl[i]->setValue(spb[i]->value());
        }
        // Painted after the loop, when all the sliders hold their new values.
        showPreview();
    }
    sendColours();
}

void TframeRGBWTestApplCmds::slRedChange()
{
    copyColours(true);
}

void TframeRGBWTestApplCmds::spbRedChange()
{
    copyColours(false);
}

void TframeRGBWTestApplCmds::tbDimIntensityChange()
{
    // Set when Reset or Set moves the bar; their own command has gone out already.
    if (SyncColors)
        return;
    SendLive(TRegister::Intensity, tbDimIntensity->value());
}

// The change signal arrives inside setValue, so the flag need not last longer than this call.
// Without it "Set" would send kFullOn and then 100 as an ordinary intensity.
void TframeRGBWTestApplCmds::syncDimmer(int value)
{
    const TLoadingScope sync(SyncColors);
    tbDimIntensity->setValue(value);
}

void TframeRGBWTestApplCmds::btnDimResetClick()
{
    SendLive(TRegister::Intensity, rgbw::kOff);
    syncDimmer(0);
}

void TframeRGBWTestApplCmds::btnDimSetClick()
{
    SendLive(TRegister::Intensity, rgbw::kFullOn);
    // maximum() follows the slider's range, 100 here, so a changed range needs no change in this
    // line.
    syncDimmer(tbDimIntensity->maximum());
}

void TframeRGBWTestApplCmds::btnSfeerLoadClick()
{
    SendLive(TRegister::Scene, cmbSferen->currentIndex() + 1);
}

void TframeRGBWTestApplCmds::btnSfeerSaveClick()
{
    // Loading and saving share the scene register and differ by the offset kSceneSave: index 2,
    // "Sfeer 3", gives 3 + kSceneSave.
    SendLive(TRegister::Scene, cmbSferen->currentIndex() + 1 + rgbw::kSceneSave);
}
