#pragma once
// The legacy relay card editor (key "P_1"): a Vintrelais output module or
// relay card (member type 228, VERSION "P_1." + firmware number). It sets
// the module's sixteen parameter bits, pairs the card with a partner relay
// as a roller shutter, and tests the module, a reboot included. Its AND,
// OR and cycle lines (cdsOldLogic) belong to the logic editors; this one
// only checks that they exist and can create them.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QPushButton;
class TShutterLink;

class TframeVintRel : public QWidget {
public:
    explicit TframeVintRel(QWidget *owner);
    ~TframeVintRel() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    void RemoveRolLink();
    void btnSendRebootClick();

    // The captions and hints of the sixteen boxes for a member type (228:
    // the card's; 229: "..." everywhere); false for another type, whose
    // boxes keep theirs.
    static bool ParameterTexts(int memberType, int paramNr, QString &caption, QString &hint);

    bool Loading = false;

    TEditorHeader header;
    std::array<QCheckBox *, 16> cbParameter{}; // cbParameter1 .. cbParameter16
    TShutterLink *shutter = nullptr;
    QWidget *rectTestButtons = nullptr;
    QPushButton *btnSendReboot = nullptr;

private:
    void build();
    void setParameterTexts();

    TEditorPage page{this, QStringLiteral("TframeVintRel")};
};
