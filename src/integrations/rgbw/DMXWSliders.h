#pragma once
// "Stel DMX in": four sliders that set the red, green, blue and white
// channel of one DMX or RGBW member live, for the member the members
// dataset stands on (its caller locates it first).
//
// On showing, the form asks the module for its present values
// ((3, 0xE0) + Select) and listens while it is open: the Value words of
// groups 1-4 carry red, green, blue and white, the member's own System word
// that follows ends the answer and moves the sliders (nothing is sent back
// then; another module's answer moves nothing). A
// released slider sends its channel: (value, 0xE0 + 11..14) with the bus
// monitor's erase request, then the member's (address, 0x60 + group), on
// which the module takes it.
//
// The form's routes are held by its page: closing the form releases them,
// so later answers of any module never reach the hidden form. One instance for the program run (Instance), shown
// window-modal without blocking the window thread. Window thread only.
#include "shell/EditorPage.h"
#include "shell/MemberReports.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;
class TColourSwatch;

class TDMXWSliders : public QDialog {
public:
    // The form, made on first use and kept (owned by the application).
    static TDMXWSliders *Instance();
    explicit TDMXWSliders(QWidget *owner);
    ~TDMXWSliders() override;

    // Shows the form (application-modal, returns at once).
    void ShowModal();
    void FormShow();
    void ProcessAskVal();
    void btnOKClick();

    bool Selecting = false;       // the sliders are being filled from them
    int AskRed = 0, AskGreen = 0, AskBlue = 0, AskWhite = 0;

    QSlider *slDMXR = nullptr, *slDMXG = nullptr, *slDMXB = nullptr, *slDMXW = nullptr;
    QLabel *lblR = nullptr, *lblG = nullptr, *lblB = nullptr, *lblW = nullptr;
    TColourSwatch *rectExample = nullptr;
    QPushButton *btnOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void slChange(int channel);
    void showLabel(int channel, int value);
    void refreshExample();
    void SendChannel(int reg, int value);

    TEditorPage page{this, QStringLiteral("TDMXWSliders")};
    TModuleAddress m_member; // the member the form was shown for
};
