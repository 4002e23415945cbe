#pragma once
// A small editor that is not shipped: it shows the whole path a real editor
// takes (registered from its folder's function, opened by its key, filled
// under Loading, writing through the page's guard, asking its module a
// question through a bus series and taking the answer with its own flag),
// for the tests and as a pattern to copy.
#include "bus/AskFlag.h"
#include "bus/BusSequence.h"
#include "shell/EditorPage.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class TframeSample : public QWidget {
public:
    explicit TframeSample(QWidget *owner);

    void CreateTheFrame();
    void ActivateTheFrame();
    bool Loading = false;

    QLabel *lblName = nullptr;
    QCheckBox *cbParam1 = nullptr;
    QLabel *lblLines = nullptr;
    QPushButton *btnAsk = nullptr;
    QLabel *lblAnswer = nullptr;

    // The question of btnAsk: data-select 20 to the member; its answer is a
    // System word of group 15.
    TAskFlag SampleAsk;

    // What the tests look at.
    int SetUps = 0;
    int Activations = 0;
    QStringList Changes; // one entry per call of the change handler
    int Answers = 0;      // calls of the answer's handler
    QStringList Series;   // how each question's series ended

private:
    void cbParam1Change();
    void btnAskClick();

    TEditorPage page{this, QStringLiteral("TframeSample")};
    TBusSequence seq{QStringLiteral("TframeSample.btnAskClick"), this};
};

// The folder's registration function, as src/editors/ModuleEditors.cpp has one.
void RegisterSampleEditors();
