#pragma once
// The legacy relay card of member type 229 (key "P_2"; VERSION "P_20/6" or
// "P_20/6T"). The card cannot be programmed: the frame explains it and
// tests its output with one word each, (address, 16 / 48 / 32 + group) for
// "Reset", "Set" and "Toggle", without clearing the bus monitor. Its
// selection list shows the relay family (SWC, SWQ and both legacy cards).
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class TframeP_2 : public QWidget {
public:
    explicit TframeP_2(QWidget *owner);
    ~TframeP_2() override;

    void CreateTheForm();
    void ActivateTheForm();

    // The members the selection list shows beside this card.
    static QString MemberFilter();
    // The explanation the memo shows, line by line.
    static const QStringList &InfoLines();

    TEditorHeader header;
    QWidget *rectTestButtons = nullptr;
    QPlainTextEdit *memInfo = nullptr;

private:
    TEditorPage page{this, QStringLiteral("TframeP_2")};
};
