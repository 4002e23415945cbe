#pragma once
// The access keypad's editor (key "AQP", member type 62): three tabs,
// "Instellingen" (the module parameters and the backlight frame), "Codes"
// (the code frame) and "Uitgangen" (the actions of the four outputs, the
// bell button and the three code events). The write button writes the
// section of the active tab, then the member's parameter word.
//
// Module memory as this editor writes it (the upload writes it all,
// members/AQPSett.h):
//
//   line 2, 3   pictures of outputs 1-4 (MODINFO1 .. MODINFO4; 1 door,
//               2 gate, 3 fence, 4 house, 0 the output's number)
//   line 4      backlight by day, by night (MODINFO5, MODINFO6)
//   line 5      wrong codes before the low and the high event (MODINFO7 2..12,
//               MODINFO8 3..20)
//   8 + 4(k-1) .. 11 + 4(k-1)   the four actions of output/event k (1..8):
//               outputs 1-4, "Belknop: ", "Verkeerde code laag: ",
//               "Verkeerde code hoog: ", "Geweigerde code: "
//   40, 41      the backlight to day, to night
//   params      PARAM1 send identity, 2 send wrong attempts, 3 and 4
//               backlight to day / night at start
//
// A target picked for any of the three parts comes back through
// ActivateTheForm: 300 ms later (the keypad takes the picker's line first)
// the active tab's section is written, in a bus series that leaves the
// window free and is dropped when the editor is left meanwhile.
//
// The keypad's answers reach the code and backlight frames through this
// editor, attached as the keypad's view (AQPQueryCmds.h) while it exists.
// Window thread only; made once by the main window's dispatcher.
#include "bus/BusSequence.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/keypad/AQPQueryCmds.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class TfAQPBackLight;
class TfAQPCodes;

class TframeAQP : public QWidget, public TEditorState, public IAQPQueryView {
public:
    explicit TframeAQP(QWidget *owner);
    ~TframeAQP() override;

    void CreateTheForm();
    void ActivateTheForm();
    void Refill();
    // Writes the section of the active tab, then the parameter word.
    void WriteSection();
    // The outputs tab (its lines those of OutputSelected).
    void LoadOutputs();
    // Output or event n (1..8) selected and shown.
    void SelectOutput(int n);
    // The picture chooser for output n (1..4); ChooseImage stores one.
    void ShowImageChooser(int n);
    void ChooseImage(int picture);
    void mCreateDataSetClick();

    // The members this editor's selection list shows.
    static QString MemberFilter();

    // The picker was opened from the backlight frame (DoRefillB) or the
    // code frame (DoRefillC); DoRefill is the outputs tab's.
    bool &DoRefillB();
    bool &DoRefillC();
    int OutputSelected = 0;
    int ChangeImageNr = 0;
    // The 300 ms wait and section write after a pick runs.
    bool WritingAfterPick() const;

    // ---- IAQPQueryView ----
    bool &Loading() override;
    void LoadCodes() override;
    void LoadCodeDetails() override;
    void Set2Unused(int CodeNr) override;
    void ShowConditionState(bool on) override;
    void ShowIsUsed(bool on) override;
    void ShowIsErased(bool on) override;
    void ShowIsUsedUpdate(bool on) override;
    void ShowSelfEraseTimer(int value) override;
    void ShowVersion(int version) override;
    void ShowBackLightTest(int level) override;
    void EraseCodeLine(int line) override;

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *tcAQP = nullptr;
    QWidget *tiSettings = nullptr, *tiCodes = nullptr, *tiOutputs = nullptr;
    QCheckBox *cbParameter[4] = {};
    TfAQPCodes *codes = nullptr;
    TfAQPBackLight *backLight = nullptr;
    QLabel *lblOutput[8] = {};
    QLabel *imgOutPicture[4] = {};
    QPushButton *btnSelImage[4] = {};
    QComboBox *cbWrongLow = nullptr, *cbWrongHigh = nullptr;
    QPushButton *imgInsertAction = nullptr;
    QLabel *lblPlusHint = nullptr;
    QFrame *pnlChooseImage = nullptr;
    QPushButton *btnImage[4] = {};
    QPushButton *imgCloseChooser = nullptr;
    QAction *mShowExtended = nullptr, *mProduction = nullptr;
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildOutputsTab();
    QWidget *buildImageChooser();
    // A changed count of wrong codes (MODINFO7 or MODINFO8), stored and sent.
    void storeWrongCodes(const char *field, int value);
    void sendWrongCodes();
    int firstFreeLine() const;
    void tabChanged();

    TEditorPage page{this, QStringLiteral("TframeAQP")};
    TEditorLines lines{page, *this, QStringLiteral("AQP"), QStringLiteral("AQP")};
    TBusSequence m_afterPick{QStringLiteral("TframeAQP.ActivateTheForm"), this};
};
