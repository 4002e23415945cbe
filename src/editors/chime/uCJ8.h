#pragma once
// The door chime editor (key "CJ8"; member type 28, VERSION "CJ8_" +
// firmware number): a module with eight tones. A form: its controls are
// moved onto the main window's page tiModCJ8. For each tone the installer
// chooses the member whose Set starts the tone and the member that blocks
// it; the editor plays and stops the tones for a test and reads back which
// tones are blocked.
//
// Module memory as this editor writes it (tab "Toon n" shows tone n):
//
//   line 7 + n   "Start Beltoon"     the member that starts tone n (a Set line, picker class 0)
//   line 15 + n  "Blokkeer Beltoon"  the member that blocks tone n
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTabBar;

class TCJ8 : public QWidget, public TEditorState {
public:
    explicit TCJ8(QWidget *owner);
    ~TCJ8() override;

    void FormCreate();
    void FormActivate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void tcMainChange();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    // The block answer (the byte stands in CJ8AskAndInVal).
    void ProcessAnd();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The ActionNrs of the start and block lines of tone tab index i (0..7).
    static int StartLine(int tab) { return 8 + tab; }
    static int BlockLine(int tab) { return 16 + tab; }
    // The tab (0..7) whose lines hold ActionNr line; -1 for another line.
    static int TabOfLine(int line);

    // The block question.
    TAskFlag CJ8AskAndIn;
    int CJ8AskAndInVal = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QPushButton *imgVideo = nullptr;
    QTabBar *tcMain = nullptr;
    std::array<QPushButton *, 8> btnTone{}; // btnTone1 .. btnTone8
    QPushButton *btnStop = nullptr, *btnAskBlock = nullptr;
    std::array<QLabel *, 8> lbBlokChk{};    // lbBlokChk1 .. lbBlokChk8
    // The lines of the tab shown: 1 start, 2 block.
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildTests();
    QWidget *buildBlocks();

    TEditorPage page{this, QStringLiteral("TCJ8")};
    TEditorLines lines{page, *this, QStringLiteral("CJ8"), QStringLiteral("CJ8")};
};
