#include "actions/ActionEditors.h"

#include "actions/frANDLogic.h"
#include "actions/frInsertMember.h"
#include "actions/frORLogic.h"
#include "actions/frSelection.h"
#include "actions/frStLogic.h"
#include "actions/frVirtSturing.h"
#include "actions/uDataBox.h"
#include "actions/uUpgrade.h"
#include "members/frMemberList.h"
#include "members/frNewFloating.h"
#include "members/frSearch.h"
#include "shell/EditorRegistry.h"

#include <utility>

void RegisterActionEditors()
{
    // The picker and the selection list are made once, by the main window,
    // in their places (tiInsertMember, the selection panel); the picker on
    // its first use.
    TEditorRegistry::Register(QStringLiteral("TframeInsertMember"),
                              TEditorRegistry::Frame<TframeInsertMember>(&TframeInsertMember::CreateTheForm,
                                                                          &TframeInsertMember::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeSelection"),
                              TEditorRegistry::Frame<TframeSelection>(&TframeSelection::CreateTheForm,
                                                                       &TframeSelection::SetTheLVItems));
    // The AND and OR logic editors: one frame with the row of its kind.
    TEditorRegistry::Register(QStringLiteral("TframeAndLogic"),
                              TEditorRegistry::Frame<TframeAndLogic>(&TframeAndLogic::CreateTheForm,
                                                                     &TframeAndLogic::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeOrLogic"),
                              TEditorRegistry::Frame<TframeOrLogic>(&TframeOrLogic::CreateTheForm,
                                                                    &TframeOrLogic::ActivateTheForm));
    // Virtual control on the free inputs of input modules.
    TEditorRegistry::Register(QStringLiteral("TframeVirtSturing"),
                              TEditorRegistry::Frame<TframeVirtSturing>(&TframeVirtSturing::CreateTheForm,
                                                                        &TframeVirtSturing::ActivateTheForm));
    // The step-machine editor.
    TEditorRegistry::Register(QStringLiteral("TframeStLogic"),
                              TEditorRegistry::Frame<TframeStLogic>(&TframeStLogic::CreateTheForm,
                                                                    &TframeStLogic::ActivateTheForm));
    // The logic move and relay-replacement wizard ("Logica verplaatsen"):
    // made once, shown modally each time.
    TEditorRegistry::Register(QStringLiteral("TUpgrade"), TEditorRegistry::Form<TUpgrade>(&TUpgrade::FormActivate));
    // The picker hands data words (timer, dim percentage, a target's own
    // words) to the data-word dialog, which it owns once made.
    TframeInsertMember::ShowDataWord = &TDataBox::ShowDataWord;
    TframeInsertMember::HideDataWord = [] {
        if (TDataBox *d = TDataBox::Instance())
            d->PickerClosed();
    };
    // The search's picture opens the picker to choose the member to search for.
    TframeSearch::OpenPicker = [] {
        if (TframeInsertMember *p = TframeInsertMember::Instance())
            p->Pick(TPickRequest::GotoRetVal20);
    };
    // The sign-on of a new module lists its candidates under the selection
    // list's basic filter while it runs.
    TframeNewFloating::ExchangeSelectionFilter = [](const QString &filter) {
        TframeSelection *s = TframeSelection::Instance();
        if (!s)
            return QString();
        return std::exchange(s->BasicFilter, filter);
    };
    // The member list's shutter link chooses the partner relay.
    TframeMemberList::OpenRolPicker = [](bool unpairFirst) {
        if (TframeInsertMember *p = TframeInsertMember::Instance()) {
            TPickOptions options;
            options.unpairFirst = unpairFirst;
            p->Pick(TPickRequest::GotoRetVal13, 0, options);
        }
    };
}
