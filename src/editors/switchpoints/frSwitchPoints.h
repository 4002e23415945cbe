#pragma once
// The editors of the modules that compare one measured level with eight
// switch points: the light sensor (key "PHQ", member type 11) and the
// analogue 0-10 V input (key "AN10V", member type 33). Each switch point has
// a name, a level and eight action lines: four run when the level passes
// it one way, four the other way. One implementation, driven by a row of
// TSwitchPointTraits per module (the level's width, captions, pairing,
// picker class, interval scale, help).
//
// Memory layout: editors/switchpoints/SwitchPointMap.h.
//
// The module's measurement arrives as a Value word (its LSB, and for the
// light sensor the high part in the group nibble) followed by the module's
// own System word; the editor listens for both while RetForm is its key
// and shows the value only when the System word is the shown member's.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class TLiveState;

// What the two modules differ in.
struct TSwitchPointTraits {
    const char *editorClass; // "TframePHQ"
    const char *key;         // editor key and action table, "PHQ"
    const char *origin;      // lblOrigin
    bool tenBit;             // level 0..1023 as DATAAD + 256 DATAGR; else one byte, DATAGR 0
    const char *levelHeader; // "Licht sterkte"
    const char *rising;      // caption of lines 1..4
    const char *falling;     // caption of lines 5..8
    int pairFrom;            // the line whose Set target pairs the switch point (5 or 1)
    int selPermission;       // the picker's class for the switch points' lines
    int intervalDefault;     // MODINFO17 empty or not a number
    const char *intervalMin, *intervalMax; // the interval bar's end labels
    QString (*intervalText)(int value);
    const char *helpPage;    // empty: no help
    void (*createRows)(const QString &memberId); // null: no missing-rows menu
    bool editImages;         // the lines' edit images hand the line to the picker
    bool logIncoming;        // "Incoming PHQ: msb, lsb" in the general log
};

class TframeSwitchPoints : public QWidget, public TEditorState {
public:
    TframeSwitchPoints(QWidget *owner, const TSwitchPointTraits &traits);
    ~TframeSwitchPoints() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void SelectSwitchPoint(int point);
    void FillNames();
    // Stores the level word on the shown switch point's level row and
    // sends it to the module (DATAGR 0 for a one-byte level).
    void WriteLevel(int lsb, int msb);
    void AskValue();
    void ProcessValue();
    void imgProgSectionClick();
    void mCreateDataSetClick();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    const TSwitchPointTraits &Traits() const { return m_traits; }
    int LevelMax() const { return m_traits.tenBit ? 1023 : 255; }

    // The switch point shown (1..8), kept between activations.
    int SetP = 1;
    bool First = true;
    // The measurement as the decoder handed it: the Value word's LSB and
    // group nibble, the System word's group and address.
    int ValLSB = 0, ValMSB = 0, ValGr = 0, ValAd = 0;
    // The last measurement of the shown member (MSB, LSB): "Gebruik
    // gemeten waarde" takes it; 0 until one arrived.
    int AskValMSB = 0, AskValLSB = 0;
    // Whether the shown member answered the last question for its value;
    // until it does the slider's 0 is no reading and is not shown as one.
    bool Measured = false;
    // Under the measurement: an answer that did not come, a question the
    // link could not take, a value the link went from (lblLiveState).
    TLiveState *live = nullptr;
    QLabel *lblLiveState = nullptr;

    // ---- controls (component names) ----
    TEditorHeader header;
    std::array<QLabel *, 8> lblSP{};
    std::array<QPushButton *, 8> imgChangeDesc{};
    QLabel *lblLevelHeader = nullptr, *lbltbSetpunt = nullptr, *lbltbAsked = nullptr, *lblTimerVal = nullptr;
    QSlider *tbSetpunt = nullptr, *tbAsked = nullptr, *tbDelayTimer = nullptr;
    QPushButton *btntbSetpMin = nullptr, *btntbSetpPlus = nullptr, *btnAskValue = nullptr, *btnUseValue = nullptr;
    QCheckBox *cbparameter1 = nullptr;
    QLabel *lblRising = nullptr, *lblFalling = nullptr;
    QPushButton *imgInsertStart = nullptr, *Image5 = nullptr;
    QWidget *rectInsertNew = nullptr;
    QFrame *rectChangeDescription = nullptr;
    QLineEdit *edDescriptionName = nullptr;
    QPushButton *btnDescriptionOK = nullptr, *imgCloseDescription = nullptr;
    // Line n (1..8) of the shown switch point.
    const TLineControls &Line(int n) const { return lines.Line(n); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildPoints(QWidget *parent);
    QWidget *buildLevel(QWidget *parent);
    QWidget *buildTest(QWidget *parent);
    QWidget *buildTimer(QWidget *parent);
    QWidget *buildLines(QWidget *parent);
    void buildRename();
    void wireLive();
    void showLevelText(int value);
    void showMeasuredText(int value);
    void levelCommitted(int value);
    void intervalCommitted(int value);
    void useMeasuredValue();
    void FillLines();
    // False when the pairing's rows were not stored (logged).
    bool Pairing();
    int FirstFreeLine(int half);
    void insertIntoHalf(int half);
    void renamePoint(int point);
    void storeName();
    void closeRename();
    bool onLevelRow();
    bool shown() const;

    const TSwitchPointTraits &m_traits;
    TEditorPage page;
    TEditorLines lines;
    QWidget *loMain = nullptr;
    TSettingTrackBar *barSetpunt = nullptr, *barDelayTimer = nullptr;
};

// The light sensor editor (key "PHQ").
class TframePHQ : public TframeSwitchPoints {
public:
    explicit TframePHQ(QWidget *owner);
    static const TSwitchPointTraits &Row();
};

// The analogue 0-10 V input editor (key "AN10V").
class TframeAN10V : public TframeSwitchPoints {
public:
    explicit TframeAN10V(QWidget *owner);
    static const TSwitchPointTraits &Row();
};
