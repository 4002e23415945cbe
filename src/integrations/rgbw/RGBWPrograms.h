#pragma once
// The RGBW module's own light programs and its DMX channel map, each a
// sub-frame of the RGBW editor (RGBWSubFrame.h):
//
//   sub-frame            tab        table          row
//   TframeRGBW_Flash     Flashes    RGBWF          FLASHNR of the flash tab shown (1-4)
//   TframeRGBW_Cameleon  Cameleon   RGBWCameleon   the member's one
//   TframeRGBW_Surprise  Surprise   RGBWSurprise   the member's one
//   TframeRGBW_DMX       DMX        RGBWDMX        the member's one
//
// Times are list entries whose index is the stored value: the flash times
// count tenths of a second ("0", "0,1" ... "25,5"); the Cameleon and
// Surprise times are bare numbers, the module decides their unit.
// Window thread; on the shared data module's rows.
#include "integrations/rgbw/RGBWSubFrame.h"

#include <array>

class QCheckBox;
class QComboBox;
class QTabWidget;
class TColourSwatch;

class TframeRGBW_Flash : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Flash(QWidget *owner);
    void ActivateTheFrame() override;
    // The flash of the tab shown, 1-4; -1 when none is.
    int FindFlash() const;
    int ShownRecord() const override { return FindFlash(); }
    void btnTestContinuClick();
    void btnTestAutoClick();

    QTabWidget *tcMain = nullptr;
    std::array<QWidget *, 4> tiFlash{};
    QComboBox *cbOnTimer = nullptr, *cbOffTimer = nullptr, *cbFlashes1 = nullptr, *cbFlashes2 = nullptr,
              *cbSelColor1 = nullptr, *cbSelColor2 = nullptr;
    TColourSwatch *rectColor1 = nullptr, *rectColor2 = nullptr;
    TIntensityBar tbIntensity1, tbIntensity2;
    QPushButton *btnTestContinu = nullptr, *btnTestAuto = nullptr;

    // The entry texts of the time lists: "0", then k div 10 "," k mod 10.
    static QStringList TimeEntries();

protected:
    // The member's row of the flash shown.
    bool LocateRow() override;

private:
    void tcMainChange();
    void paintExample(TColourSwatch *rect, int colour);
    QWidget *body = nullptr; // the controls, moved onto the tab shown
};

class TframeRGBW_Cameleon : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Cameleon(QWidget *owner);
    void ActivateTheFrame() override;

    QComboBox *cbOverflowTime = nullptr, *cbLevelTime = nullptr;
    QCheckBox *cbRandom = nullptr;
    TIntensityBar tbIntensity;
};

class TframeRGBW_Surprise : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Surprise(QWidget *owner);
    void ActivateTheFrame() override;

    // WHITEFLOWING's bits.
    static constexpr int kFluent = 1; // colours flow into each other
    static constexpr int kWhite = 2;  // white is limited

    QComboBox *cbMinTime = nullptr, *cbMaxTime = nullptr;
    QCheckBox *cbFluent = nullptr, *cbWhite = nullptr;
    TIntensityBar tbIntensity;

private:
    void cbFluentClick();
};

class TframeRGBW_DMX : public TRGBWSubFrame {
public:
    explicit TframeRGBW_DMX(QWidget *owner);
    void ActivateTheFrame() override;

    QComboBox *cbDMXRed = nullptr, *cbDMXGreen = nullptr, *cbDMXBlue = nullptr, *cbDMXWhite = nullptr,
              *cbDMXExtraChannel = nullptr, *cbDMXExtraValue = nullptr;
};
