#pragma once
// The logic move and relay-replacement wizard ("Upgrade"), opened modally
// by the main window's menu item "Logica verplaatsen". Two jobs on output
// modules:
//   - "Verplaats logica": copies or moves one AND function, OR function or
//     step machine ("Loop") of an SWC or Vintrelais host into a free SWC
//     host, through the logic clipboard (actions/uMoveLogic.h);
//   - "Vintrelais -> SWC": turns a Vintrelais member into an SWC member in
//     place (its MEMBERID, name, group and address stay), gives the new
//     module on the bus the old address, lets the installer test it, and
//     carries the whole Vintrelais logic into the SWC lines.
// Pages: start, input (no function yet), output (choice tab, move tab with
// steps 1, 3, 4 and replace tab with steps 1 to 6) and no-connection; beside
// them the source panel (search box, kind boxes, source list) and the target
// panel (search box, target list).
//
// Made once with the main window as owner, shown modally each time (open(),
// no nested event loop). Window thread only.
#include "shell/EditorPage.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

class TUpgrade : public QDialog {
public:
    explicit TUpgrade(QWidget *owner);
    ~TUpgrade() override;

    // The registry's activation: shows the form modally and runs FormShow.
    void FormActivate();
    void FormShow();
    void ResetScreen();
    void FillSourceList();
    void FillTargetList();

    // ---- fields --------------------------------------------------------------
    QString TheFromFilter;
    QString FromModuleID, FromVersion;
    QString ToModuleID, ToVersion;
    // The member turned into an SWC member in this run of the replacement:
    // going back to step 3 and on again does not convert it twice.
    QString ConvertedID;
    // The clipboard's logic reached the target in this move: only then may
    // the source's be removed.
    bool Pasted = false;

    // ---- controls (component names) ------------------------------------------
    QStackedWidget *tcPages = nullptr, *tcOutput = nullptr, *tcMove = nullptr, *tcReplace = nullptr;
    QWidget *tiStart = nullptr, *tiInput = nullptr, *tiOutput = nullptr, *tiNoConnection = nullptr;
    QWidget *tiChoice = nullptr, *tiMoveTab = nullptr, *tiReplaceTab = nullptr;
    QWidget *tiMove1 = nullptr, *tiMove3 = nullptr, *tiMove4 = nullptr;
    QWidget *tiRep[6] = {};
    QPushButton *imgInput = nullptr, *imgOutput = nullptr, *btnClose = nullptr, *btnInputBack = nullptr;
    QCheckBox *cbMove = nullptr, *cbReplace = nullptr;
    QPushButton *btnChoiceBack = nullptr, *btnChoiceNext = nullptr;
    QPushButton *btnMove1Back = nullptr, *btnMove1Next = nullptr, *btnMove3Back = nullptr, *btnMove3Next = nullptr,
                *btnMoveEnd = nullptr;
    QCheckBox *cbKeep = nullptr, *cbCut = nullptr;
    QPushButton *btnRepBack[6] = {}, *btnRepNext[6] = {};
    QPushButton *btnAddress = nullptr, *btnTest = nullptr, *btnTransfer = nullptr, *btnRepEnd = nullptr;
    QPushButton *btnNoConClose = nullptr, *btnNoConGo = nullptr;
    QFrame *panSource = nullptr, *panTarget = nullptr;
    QWidget *panKinds = nullptr;
    QLineEdit *edSource = nullptr, *edTarget = nullptr;
    QPushButton *btnClearSource = nullptr, *btnClearTarget = nullptr;
    QCheckBox *cbAnd = nullptr, *cbOr = nullptr, *cbLoop = nullptr;
    QListWidget *lvSource = nullptr, *lvTarget = nullptr;

    // ---- steps (public for the tests; the buttons call them) ----------------
    void ChoiceNext();
    void Move1Next();
    void Move3Next();
    void MoveEnd();
    void Replace2Next();
    void Replace3Next();
    void Address();
    void TestModule();
    void Transfer();
    void ReplaceEnd();

    // The kind ticked: "And", "Or", "Loop" or "".
    QString Kind() const;

private:
    void build();
    QWidget *buildOutputPage();
    QWidget *buildPanels();
    void showOutputTab(QWidget *tab);
    void sourceChosen(QListWidgetItem *item);
    void targetChosen(QListWidgetItem *item);
    void kindTicked(QCheckBox *box);
    void fillList(QListWidget *list, const QString &filter, bool source);
    bool locate(const QString &id, const char *method);
    bool linkOpen() const;
    void saveTables();

    TEditorPage page{this, QStringLiteral("TUpgrade")};
};
