#pragma once
// The relay editor (key "SWC"): a relay module with one changeover contact
// (member type 1, VERSION "SWC_" + firmware number) and a relay of a
// roller-shutter pair (type 20). It sets the module's parameters and relay
// timer, the member that runs as fan with the relay (line 3), the members
// that follow the relay on Set and on Reset (lines 4 and 5, from firmware
// 4 on), the partner relay of a shutter pair, and reads the running timer
// back from the module. The module's AND, OR and step-machine lines belong
// to the logic editors.
//
// Module memory as this editor writes it:
//
//   line 2   the timer (MODINFO1, 1..255; seconds, minutes with PARAM3)
//   line 3   fan           "Ventilator  (1)"   picker class 101, Set at once
//   line 4   slave on Set  "Slave Set  (1)"    picker class 2 (a Set target
//                                              fills line 5 with its Reset)
//   line 5   slave on Reset "Slave Reset (1)"  picker class 3
//   params   PARAM1 on at start, 2 inverse contact, 3 timer in minutes,
//            4 shutter (picker/unpairing), 5 fan active, 6 fan on with
//            the relay, 7 storage (Toggle as Timer)
//
// Window thread only. Made once by the main window's dispatcher, lives as
// long as the window.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class TRelayTimerReadBack;
class TShutterLink;

class TframeSWC : public QWidget, public TEditorState {
public:
    explicit TframeSWC(QWidget *owner);
    ~TframeSWC() override;

    // The hints of the Status and Toggle test buttons, the virtual relay's too.
    static QString StatusHint()
    {
        return QStringLiteral("Vraag de toestand van de module op . Het resultaat zie je in de busmonitor");
    }
    static QString ToggleHint()
    {
        return QStringLiteral(
            "Zend Toggle naar de module, waardoor de toestand zal omkeren. Set wordt Reset en Reset wordt Set");
    }

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    void RemoveRolLink();
    // The timer's answer handlers.
    void AskTimerSeconds();
    void CalcTimer();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // Whether the firmware has the slave lines and the storage function.
    static bool HasSlaveLines(const QString &version);
    // The relay's test buttons: Reset, Set, Status, Timer, Toggle.
    static QWidget *TestButtons(QWidget *parent);

    // The timer questions' ask flags.
    TAskFlag SWCAskTimSec, SWCAskTimMin;

    // ---- controls (component names) ----
    TEditorHeader header;
    QCheckBox *cbParameter1 = nullptr, *cbparameter2 = nullptr, *cbparameter3 = nullptr, *cbParameter5 = nullptr,
              *cbParameter6 = nullptr, *cbparameter7 = nullptr;
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    TRelayTimerReadBack *timer = nullptr;
    TShutterLink *shutter = nullptr;
    QWidget *rectTestButtons = nullptr;
    // The lines: 1 fan, 2 slave on Set, 3 slave on Reset.
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    void storeTimer(int value);

    TEditorPage page{this, QStringLiteral("TframeSWC")};
    TEditorLines lines{page, *this, QStringLiteral("SWC"), QStringLiteral("SWC")};
    TSettingTrackBar *timerBar = nullptr;
};
