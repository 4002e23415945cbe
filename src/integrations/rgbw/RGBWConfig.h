#pragma once
// The configuration sub-frame of the RGBW editor ("Parameters"): the
// start-up colour and intensity, the highest colour the module steps to,
// the night-function limit (RGBWCONFIG), three parameter bits of the
// member, and two action lines through which the module drives others:
//
//   line  panel            picker offers     details text
//   10    "Relais sturing"  Set at once      target
//   16    "Nacht functie"   Reset and Set    target -> function
//
// A line is off while its box is unticked: the module then holds (0, 0)
// there, and the target stays in the project for the next tick.
// Choosing a target goes through the action-target picker; a pick closed
// without a choice leaves the line as it was and sends nothing, a chosen
// target switches the line on. Window thread; on the shared data module.
#include "actions/frInsertMember.h"
#include "integrations/rgbw/RGBWSubFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TColourSwatch;
class TframeRGBW_ColorPicker;

class TframeRGBW_Config : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Config(QWidget *owner);
    void CreateTheFrame() override;
    void ActivateTheFrame() override;
    // Puts the action rows (SelDataSet) on the line; false while Loading,
    // without action rows (said to the installer) or when the line is not
    // there (logged).
    bool SelectRecord(const QString &line);

    // An action line's controls.
    struct TLine {
        int number = 0;
        QWidget *loDetails = nullptr;
        QCheckBox *check = nullptr;
        QLabel *detail = nullptr;
        QPushButton *remove = nullptr, *edit = nullptr, *insert = nullptr;
        bool withFunction = false;
        TPickRequest request = TPickRequest::SelectSet;
    };
    void cbLineChange(TLine &line);
    void imgInsertClick(TLine &line);
    void btnDeleteClick(TLine &line);

    // Height of a details row with a target.
    static constexpr int kDetailsHeight = 18;
    static constexpr int kRelayLine = 10;
    static constexpr int kNightLine = 16;

    QWidget *loColorPicker = nullptr;
    TframeRGBW_ColorPicker *ColorPicker = nullptr;
    QComboBox *cbStartColor = nullptr, *cbMaxColor = nullptr;
    TColourSwatch *rectStartColorExample = nullptr;
    TIntensityBar tbStartIntensity, tbNightFunctVal;
    QCheckBox *cbParam7 = nullptr, *cbParam5 = nullptr, *cbParam10 = nullptr;
    TLine Relais, NF;

private:
    void Fill();
    void fillLine(TLine &line);
    void paintStartColour();
    // The picker came back to the editor: a chosen target switches its line on.
    void pickerReturned();
    struct TLineNames {
        const char *loDetails, *check, *detail, *remove, *edit, *insert;
        const char *removeHint, *editHint, *insertHint;
    };
    TLine buildLine(QWidget *parent, int number, const TLineNames &names);

    bool DoRefill = false; // a line is with the picker
    TLine *m_picked = nullptr;
    TPickHandOver m_pick;
};
