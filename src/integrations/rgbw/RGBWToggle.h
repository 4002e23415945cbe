#pragma once
// The toggle colour sub-frame ("Basis kleur"): scene 0 of the member, the
// colour that Set and Toggle recall on the module. Its colour is taken from
// the colour selector and saved with btnSaveToggle; its intensity is stored
// from tbIntensity as it changes. Every store writes scene 0 into the
// module through the scene table's after-post hook; saving the colour also
// writes it once more directly, so the module has it whatever the hook did.
// Window thread; on the shared data module's scene rows (cdsRGBWS).
#include "integrations/rgbw/RGBWSubFrame.h"

class QPushButton;
class TColourSwatch;
class TframeRGBWColorSelector;

class TframeRGBW_Toggle : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Toggle(QWidget *owner);
    // Fills from scene 0: the selector, the example and the intensity; then
    // SelDataSet is the action rows again.
    void ActivateTheFrame() override;
    void btnSaveToggleClick();

    // The editor's colour selector (null before the editor made it).
    TframeRGBWColorSelector *Selector = nullptr;

    TIntensityBar tbIntensity;
    TColourSwatch *rectExampleColor = nullptr;
    QPushButton *btnSaveToggle = nullptr;

protected:
    // Scene 0 of the member.
    bool LocateRow() override;

private:
    void paintExample();
};
