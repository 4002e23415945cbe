#pragma once
// A small editor that is not shipped: it shows the whole path a real editor
// takes (registered from its folder's function, opened by its key, filled
// under Loading, writing through the page's guard), for the tests and as a
// pattern to copy.
#include "shell/EditorPage.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;

class TframeSample : public QWidget {
public:
    explicit TframeSample(QWidget *owner);

    void CreateTheFrame();
    void ActivateTheFrame();
    bool Loading = false;

    QLabel *lblName = nullptr;
    QCheckBox *cbParam1 = nullptr;
    QLabel *lblLines = nullptr;

    // What the tests look at.
    int SetUps = 0;
    int Activations = 0;
    QStringList Changes; // one entry per call of the change handler

private:
    void cbParam1Change();

    TEditorPage page{this, QStringLiteral("TframeSample")};
};

// The folder's registration function, as src/editors/ModuleEditors.cpp has one.
void RegisterSampleEditors();
