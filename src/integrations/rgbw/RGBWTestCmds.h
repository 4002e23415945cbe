#pragma once
// The live-test frame of the RGBW editor (the hidden "Test" tab): single
// commands to the member shown, on the module's live registers
// (RGBWLive.h), without touching the project data. Copies between the
// colour spin boxes and track bars, and the dimmer bar moved by "Reset" or
// "Set", happen under SyncColors and send nothing of their own.
// Window thread; without a bus link the commands go nowhere.
#include "integrations/rgbw/RGBWSubFrame.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class TColourSwatch;

class TframeRGBWTestApplCmds : public TRGBWSubFrame {
public:
    explicit TframeRGBWTestApplCmds(QWidget *owner);
    void CreateTheFrame() override;

    void slRedChange();  // any colour track bar
    void spbRedChange(); // any colour spin box
    void tbDimIntensityChange();
    void btnDimResetClick();
    void btnDimSetClick();
    void btnSfeerLoadClick();
    void btnSfeerSaveClick();

    bool SyncColors = false;

    // The program radio buttons with the value each sends on the program register.
    std::array<QRadioButton *, 7> rbMode{}; // Normal, Surprise, Cameleon, Flash1-4
    QCheckBox *cbNightFunction = nullptr;
    std::array<QSpinBox *, 4> spb{};     // spbRed, spbGreen, spbBlue, spbWhite
    std::array<QSlider *, 4> sl{};       // slRed, slGreen, slBlue, slWhite
    TColourSwatch *rectColors = nullptr;
    QGroupBox *gbIntensity = nullptr;
    QPushButton *btnDimReset = nullptr, *btnDimSet = nullptr;
    QSlider *tbDimIntensity = nullptr;
    QPushButton *btnColorPrevious = nullptr, *btnColorNext = nullptr;
    QComboBox *cmbColorCall = nullptr;
    QPushButton *btnSfeerLoad = nullptr, *btnSfeerSave = nullptr;
    QComboBox *cmbSferen = nullptr;

private:
    // Copies the bars into the spin boxes (or back) under SyncColors, then
    // sends the four parts once.
    void copyColours(bool fromBars);
    void sendColours();
    void showPreview();
    // Moves the dimmer bar without sending.
    void syncDimmer(int value);
};
