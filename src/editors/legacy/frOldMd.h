#pragma once
// The legacy md module (member type 230, key "md"): a display that switches
// an audio player or amplifier between four sources and sets its volume.
// The frame tests it with data-select requests and writes a text of 8
// characters per function into the module, which is not stored anywhere.
//
// Module memory as this frame writes it (bank 0; a text takes the four
// positions from its start, two characters a word):
//
//   tab (tcMain)       function        start   test request
//   "Stop"   tiStop    stop              5       9
//   "Bron 1" tiCh1     source 1         10       5
//   "Bron 2" tiCh2     source 2         15       6
//   "Bron 3" tiCh3     source 3         20       7
//   "Bron 4" tiCh4     source 4         25       8
//   "Vol+"   tiVolUp   volume up        30      10
//   "Vol-"   tiVolDn   volume down      35      11
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TframeOldMd : public QWidget {
public:
    explicit TframeOldMd(QWidget *owner);
    ~TframeOldMd() override;

    void CreateTheForm();
    void ActivateTheForm();
    void edTextRegel1Change();

    struct TTextTab {
        const char *name;    // the tab's component name
        const char *caption; // its caption
        int start;           // the text's first position in bank 0
        int request;         // the data-select request that tests the function
    };
    static const std::array<TTextTab, 7> &TextTabs();
    // The start position of the tab shown.
    int ActiveStart() const;

    TEditorHeader header;
    QWidget *rectTestButtons = nullptr;
    QTabWidget *tcMain = nullptr;
    QWidget *loText = nullptr;
    QLineEdit *edTextRegel1 = nullptr;
    QLabel *lblNotStored = nullptr;
    QGroupBox *gbPlayer = nullptr;

private:
    void showTextOn(int tab);

    TEditorPage page{this, QStringLiteral("TframeOldMd")};
};
