#pragma once
// The thermostat display editor (key "QPT"; member type 8, VERSION "QPT_" +
// firmware number): a display that drives one temperature sensor and
// shows six texts of eight characters, one for each of the sensor's
// presets 1 to 4, for manual operation and for saving. The tabs of the
// first four carry the sensor's preset names.
//
// Module memory as this editor writes it:
//
//   line 2        the sensor the display drives        line 1, a Set line
//   line 3        the member that signals heating      line 2, a Set line
//   line 4        backlight time (MODINFO1, 0), 1..255 seconds
//   lines 16..19  text "Preset 1"   (row 16 holds it; 17..19 unused)
//   lines 20..23  text "Preset 2"
//   lines 24..27  text "Preset 3"
//   lines 28..31  text "Preset 4"
//   lines 32..35  text "Manueel"
//   lines 36..39  text "Save"
//   params        PARAM1 backlight stays on
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;
class TStoredTextBox;

class TframeQPT : public QWidget, public TEditorState {
public:
    explicit TframeQPT(QWidget *owner);
    ~TframeQPT() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    // Fills the screen: the shown tab's text, then the sensor and
    // signalling lines with the tabs named after the sensor's presets.
    void Refill();
    // The first line of the shown tab's text (16 .. 36).
    int TextLine() const;
    // The shown tab's text into the text box.
    void LoadText();
    // Stores the text box's text for the tab it was loaded for and
    // programs it.
    void WriteText();
    // "Presettekst": a preset tab's caption becomes its text.
    void btnPresetTextClick();
    void imgProgSectionClick();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The first text line of tab index tab; 0 for none.
    static int TextLineOfTab(int tab);

    // ---- controls (component names) ----
    TEditorHeader header;
    QWidget *rectTestButtons = nullptr;
    QCheckBox *cbparameter1 = nullptr;
    QSlider *tbTimerVal = nullptr;
    QPushButton *btntbSetpMin = nullptr, *btntbSetpPlus = nullptr;
    QLabel *lblTimerVal = nullptr;
    QWidget *loTimerStettings = nullptr; // the timer controls "BackLight Continu" switches off
    QTabBar *tcMain = nullptr;
    QLineEdit *edTextRegel1 = nullptr;
    QPushButton *btnPresetText = nullptr;
    // The lines: 1 the sensor (ACTIONNR 2), 2 the signalling member (3).
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    void tcMainChange();
    void showTimerEnabled();
    void storeTimer(int value);

    TEditorPage page{this, QStringLiteral("TframeQPT")};
    TEditorLines lines{page, *this, QStringLiteral("QPT"), QStringLiteral("QPT")};
    TSettingTrackBar *timerBar = nullptr;
    TStoredTextBox *textBox = nullptr;
    // The tab whose text the box holds: typing committed after a tab
    // change still belongs to it.
    int m_textTab = 0;
};
