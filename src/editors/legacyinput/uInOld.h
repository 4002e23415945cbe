#pragma once
// The legacy push-button board editor (key "in_"): member type 222 with up
// to eight switches of five actions each (InOldLines.h for the memory and
// the two protocols). A form: pages "Drukkn" (the switch tabs, the five
// lines with their selection, on/off boxes and the action buttons),
// "Timers" ("Druktimer", number of switches) and "Test" (press tests,
// "Zend ID").
//
// The protocol follows the board's firmware number (ZavCStuff's version
// parser: "in_1.19" 19, "in_27" 27); the editor makes it the selected
// version number, which the link's line clearing reads.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;

class TInOld : public QWidget, public TEditorState {
public:
    explicit TInOld(QWidget *owner);
    ~TInOld() override;

    void FormActivate();
    void SetTheInOldTiles();
    void SelectInOldMember();
    void RefillInOld();
    void SelectInOldLine();
    // Writes the current row of cdsInOld into the board.
    void ProgramInOldLine();
    bool btnInsertClick();
    // Writes the five rows of the switch shown.
    void btnProgSwitchClick();
    void btnEraseActionClick();
    // Opens the flank list; ChooseFlank is its item click.
    void btnFlankClick();
    void ChooseFlank(int item);
    // Line n (1..5) selected; with search, its target's where-used search.
    void SelectLine(int n, bool search);
    void LineOnOff(int n);
    void TestSwitch(int n, bool down);
    void SendID(bool on);
    void mCreateDataSetClick();

    // The switch shown (1..8).
    int ShownSwitch() const;
    // True when the board is programmed with the three-word protocol.
    bool OldProtocol() const;

    int TheVersionNr = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *pcInOld = nullptr;
    QWidget *tsSwitches = nullptr, *tsTimers = nullptr, *tsTest = nullptr;
    QWidget *loBody = nullptr, *loMain = nullptr;
    QTabBar *tbcSettings = nullptr;
    QCheckBox *cbVirtualAccess = nullptr;
    struct TLine {
        QRadioButton *rb = nullptr;
        QLineEdit *edGr = nullptr, *edAd = nullptr, *edMember = nullptr, *edFct = nullptr, *edFL = nullptr;
        QCheckBox *cb = nullptr;
    };
    std::array<TLine, 5> line;
    QGroupBox *gbActie = nullptr;
    QPushButton *btnInsert = nullptr, *btnProgSwitch = nullptr, *btnEraseAction = nullptr, *btnFlank = nullptr;
    QListWidget *Flankbox = nullptr;
    QSpinBox *sbPush = nullptr;
    QComboBox *comMemberPins = nullptr;
    std::array<QPushButton *, 8> btnOC{};
    QPushButton *btnSendIDOn = nullptr, *btnSendIDOff = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fillLines();
    void enableSwitches();
    void storePush();
    void storePins();
    trv::DataSet *inOld() const;
    // cdsInOld filtered on the switch shown, on its first row.
    void filterSwitch();

    TEditorPage page{this, QStringLiteral("TInOld")};
    TPickHandOver m_pick;
};
