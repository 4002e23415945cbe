#pragma once
// The one-channel dimmer editor (key "GLW1K"; member type 2, VERSION
// "GLW1K_" + firmware number). A form: its controls are moved onto the
// main window's page tiModDIM. It sets the dimmer's parameters and its
// timing and level settings, names the relay module that switches the
// dimmer's supply and the member that triggers the night function, tests
// dimming over the bus and asks whether the night function is active.
//
// Module memory as this editor writes it:
//
//   line 2   (MODINFO1, MODINFO2)   short-press time 15..75, dimming speed 4..10
//   line 3   (MODINFO3, 0)          record speed 1..15 (firmware up to 14)
//   line 10  relay line             "Relais sturing" (picker class 102), PARAM2 while set
//   line 11  (MODINFO12, MODINFO13) night maximum, minimum value, 2..100 %
//   line 16  night-function trigger "Nacht functie" (picker class 0), PARAM9 while set
//   params   PARAM1 status, 4 memo, 5 no scenes, 7 no group reset,
//            10 short press on up/down dims on/off
//
// Features follow the firmware number (none: 11): the night and minimum
// sections and the dim tests from 14 on (where "Status zenden" is fixed),
// the short-press switching from 15 on (where the record speed goes).
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

// What a dimmer's firmware offers on this screen.
struct TGlw1KFeatures {
    bool night = false;        // night and minimum sections, dim tests; "Status zenden" fixed
    bool updateNote = false;   // lblChange14
    bool shortPress = false;   // cbparameter10 (and no record speed)
};

class TGlw1K : public QWidget, public TEditorState {
public:
    explicit TGlw1K(QWidget *owner);
    ~TGlw1K() override;

    void FormCreate();
    void FormActivate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetsClick();
    // The night-function answer (the byte stands in GLW1KAskNFVal).
    void ProcessAskNF();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The firmware number that gates features (none: 11).
    static int VersionNr(const QString &version);
    static TGlw1KFeatures Features(int versionNr);

    // The night-function question.
    TAskFlag GLW1KAskNF;
    int GLW1KAskNFVal = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QPushButton *imgDataSheet = nullptr;
    QCheckBox *cbparameter1 = nullptr, *cbparameter2 = nullptr, *cbparameter4 = nullptr, *cbparameter5 = nullptr,
              *cbparameter7 = nullptr, *cbparameter9 = nullptr, *cbparameter10 = nullptr;
    QSpinBox *spbPushTime = nullptr, *spbDimSpeed = nullptr, *spbRecSpeed = nullptr;
    QLabel *lblRecSpeed = nullptr;
    QPushButton *btnDefaults = nullptr;
    QGroupBox *gbMinVal = nullptr, *gbNightFunct = nullptr;
    QSlider *tbMinVal = nullptr, *tbNightFunctVal = nullptr;
    QLabel *lblMinVal = nullptr, *lblNightFunctVal = nullptr;
    QPushButton *btntbMinValMin = nullptr, *btntbMinValPlus = nullptr, *btntbNightFunctValMin = nullptr,
                *btntbNightFunctValPlus = nullptr;
    QLabel *lblChange14 = nullptr, *lblAskNF = nullptr;
    QPushButton *btnDimDown = nullptr, *btnDimUp = nullptr, *btnDim = nullptr, *btnOff = nullptr, *btnOn = nullptr,
                *btnGroupReset = nullptr, *btnAskNF = nullptr, *btnScenes = nullptr;
    // The lines: 1 relay (line 10), 2 night-function trigger (line 16).
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildTests();
    void setParam(int paramNr, bool on, const QString &method);
    // Stores a setting (unless Loading) and sends its module line.
    void storeSetting(const char *field, int value, int line, const QString &method);
    void sendSettingLine(int line);
    void fillLineParam(int line, int paramNr);

    TEditorPage page{this, QStringLiteral("TGlw1K")};
    TEditorLines lines{page, *this, QStringLiteral("GLW1K"), QStringLiteral("GLW1K")};
    TSettingTrackBar *minBar = nullptr, *nightBar = nullptr;
};
