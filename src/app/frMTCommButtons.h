#pragma once
// The communication buttons of an export (MTSideButtons.h), and the buttons
// among them that only open a web address or a file: an address button has
// ACTIONID "NOID", its caption in BUTCAP and its address in STARTIT, and
// keeps them through every refresh. The address panel adds one (a button
// with four empty lines, made by the data module) or turns the selected
// button into one, its lines kept; the panel is modal within the editor.
//
// Window thread only.
#include "app/MTSideButtons.h"

class QLineEdit;

class TframeMTCommButtons : public TframeMTSideButtons {
public:
    explicit TframeMTCommButtons(QWidget *owner);
    static const TMTSideTraits &CommTraits();

    static inline const QString kWebPrefix = QStringLiteral("http://www.");
    // "OK" without a path: an address button opens its path, and has none.
    static inline const QString kNoPath = QStringLiteral("Geef het pad (een webadres of een bestand) dat de knop moet openen.");

    void CreateTheForm();
    // "Knop met enkel URL of bestand toevoegen" / "... wijzigen".
    void imgAddURLClick();
    void imgChangeURLClick();
    void btnURLFileClick();
    void btnURLOKClick();
    void btnURLCancelClick();

    // The address panel edits the selected button instead of making one.
    bool ChangeButton = false;

    QPushButton *imgAddURL, *imgChangeURL;
    QFrame *rectURL;
    QLineEdit *edURLCaption, *edURLPath;
    QPushButton *btnURLFile, *btnURLOK, *btnURLCancel;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void showAddressPanel();
    void closeAddressPanel();
    void pathChange(const QString &path);
};
