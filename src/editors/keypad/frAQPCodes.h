#pragma once
// The keypad's code frame (on the keypad editor's "Codes" tab): the list of
// the 124 user codes with the details of the selected one, and the master
// code. Every change is saved to the code's row in AQPC at once and the
// changed block is written into the keypad (AQPCSett.h); typed codes are
// enciphered under the security string, a stored code that does not
// decipher under it is shown as "----" and left alone until it is forced
// empty. The line of the selected code is the list's row + 1.
//
// Window thread only; made by the keypad editor (frAQP.h), lives as long
// as it does.
#include "editors/ModuleEditorSteps.h"
#include "shell/EditorPage.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class TSettingTrackBar;
namespace trv::ui {
class PasswordEntry;
}

// Shows an output's picture (1 "Kies deur" .. 4 "Kies woning", of the
// keypad image list, as TAQPSett::GetOutImages gives it) in holder. The
// number stands in the holder's "picture" property.
void ShowOutputPicture(QLabel *holder, int picture);

class TfAQPCodes : public QWidget {
public:
    TfAQPCodes(QWidget *owner, TEditorPage &page);

    void CreateTheFrame();
    // The list and the master code, then the details of the selected code.
    void LoadCodes();
    void LoadCodeDetails();
    // Writes the selected code's four blocks into the keypad.
    void ProgTheCode();
    // Clears the selected code (after a question with Conf) and writes it.
    void EraseCode(bool Conf);
    // Clears code line `line` (1 .. 124), writes its four blocks and
    // refills the list; the selection stays where it is.
    void EraseLine(int line);
    // List entry CodeNr (line - 1) shown with the erased picture.
    void Set2Unused(int CodeNr);
    void AskBlockBL_Ver();
    void AskBlock_Erased();

    // The selected code's line (1 .. 124).
    int SelectedLine() const;
    // The shown lifetime of a self-erase value (10 s a step).
    static QString LifetimeText(int value, bool selfErase);

    // The condition was handed to the picker (DoRefillC of the keypad
    // editor); PickerReturned reads and clears it and puts a cancelled
    // pick back.
    bool DoRefillC = false;
    TPickerReturn PickerReturned();

    bool Loading = false;

    // ---- controls (component names) ----
    QStackedWidget *pages = nullptr;
    QListWidget *lbCodes = nullptr;
    QPushButton *btnAskErased = nullptr;
    QLineEdit *edCodeName = nullptr, *edCode = nullptr, *edMasterCode = nullptr;
    trv::ui::PasswordEntry *codeEntry = nullptr, *masterEntry = nullptr;
    QLabel *imgCodeFalse = nullptr, *imgMasterCodeFalse = nullptr, *lblEncryptionWarning = nullptr, *lblNameWarning = nullptr;
    QWidget *rectNameWarning = nullptr, *rectUserData = nullptr, *rectTimer = nullptr, *rectCondition = nullptr,
            *rectExtended = nullptr;
    QPushButton *imgDeleteCode = nullptr, *btnGenerateRandomCode = nullptr, *btnAskBlock0 = nullptr,
                *btnOpenSecretKey = nullptr, *btnForceCode = nullptr, *btnAskBlock1 = nullptr, *btnAskBlock2 = nullptr,
                *btnAskBlock3 = nullptr, *btnDelete9 = nullptr, *btnEdit9 = nullptr, *imgInsertAnd = nullptr,
                *imgConditionState = nullptr, *btnSelectMasterCode = nullptr, *btnProgMasterCode = nullptr,
                *btnBackToCodes = nullptr, *btnAskTPVersion = nullptr, *btnProduction = nullptr;
    QCheckBox *cbCSett[4] = {}, *cbSelfErase = nullptr, *cbOffOnStartUp = nullptr, *cbUsed = nullptr, *cbErased = nullptr,
              *cbOnOnStartUp = nullptr, *cbUpdAct = nullptr, *cb9 = nullptr;
    QLabel *imgOut[4] = {};
    QSlider *tbSelfEraseTimer = nullptr;
    QLabel *lblValid = nullptr, *lblDetail9 = nullptr, *lblTPVersion = nullptr;
    TSettingTrackBar *timerBar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildCodePage();
    QWidget *buildMasterPage();
    // cdsAQPC the action dataset, on the row of line; false (logged) when
    // that row is not there.
    bool locateLine(int line, const QString &method);
    bool locateSelected(const QString &method) { return locateLine(SelectedLine(), method); }
    void confirmCode();
    // The four blocks of code line `line` into the keypad.
    void progLine(int line);
    void nameChanged();
    void nameConfirmed();
    void flagBoxChanged(QCheckBox *box, const char *field);
    void storeTimer(int value);
    void forceCode();
    void pickCondition();
    void removeCondition();
    void conditionOnOff();
    void randomCode();
    void ask(int block);
    void masterCodeTyped();
    void programMasterCode();
    void production();

    TEditorPage &m_page;
    TPickHandOver m_pick;
};
