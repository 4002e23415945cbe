#pragma once
// The software member page (key "VirtM"): a member that exists only in the
// configuration (member type 4), a named place on the bus that other
// modules set, reset and test as a condition. The page names the member,
// explains what a software member is, and puts the member's function words
// on the bus. It has no parameters, settings or action lines.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TframeVirtM : public QWidget {
public:
    explicit TframeVirtM(QWidget *owner);

    void CreateTheForm();
    void ActivateTheForm();

    // The explanation, one entry per line.
    static const QStringList &InfoLines();

    QLabel *lblOrigin = nullptr, *lblModuleName = nullptr;
    QPushButton *imgHelp = nullptr;
    QPlainTextEdit *memInfo = nullptr;
    QWidget *rectTestButtons = nullptr;

private:
    TEditorPage page{this, QStringLiteral("TframeVirtM")};
};
