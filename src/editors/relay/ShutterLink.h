#pragma once
// The "Rolluik gordijn" section of the relay editors: the partner relay
// with which the member drives one roller shutter or curtain. It shows the
// partner, hands the pairing to the action-target picker (which pairs both
// members and sends their parameters) and unpairs both through the one
// shared unpairing (members/ShutterPairing.h).
//
// Owned by its editor; works on the members dataset's current member.
// Window thread only.
#include "editors/ModuleEditorSteps.h"

#include <QObject>
#include <QString>
#include <functional>

class TShutterLink : public QObject {
public:
    // key: the editor key the picker returns to ("SWC"); selectTheMember:
    // the editor's SelectTheMember, run after an unpairing.
    TShutterLink(TEditorPage &page, QWidget *parent, QString key, std::function<void()> selectTheMember);

    // lblDetailRol in loDetailRol, imgInsertRol, imgEditRol, imgDeleteRol.
    TLineControls controls;
    // Runs before the picker opens (an editor that programs its section on
    // the picker's return sets its DoRefill here).
    std::function<void()> beforePick;

    // Refill: the partner's group, address and name, or the insert image.
    void Show();
    // Insert and edit image: "DataSet is niet compleet. ..." without the
    // editor's rows; an existing pairing is offered for removal first; then
    // the picker in pairing mode (SelDataSet := cdsMembers, GotoRetVal13).
    void Pick();
    // Delete image: "Wil je de link in BEIDE modules verwijderen?".
    void Delete();
    // Unpairs both members and both modules, then SelectTheMember.
    void RemoveRolLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEditorPage &m_page;
    QString m_key;
    std::function<void()> m_selectTheMember;
};
