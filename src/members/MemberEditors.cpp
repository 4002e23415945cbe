#include "members/MemberEditors.h"

#include "members/AddNewMemberForm.h"
#include "members/TRV_SelPermissions.h"
#include "members/frMemberList.h"
#include "members/frNewFloating.h"
#include "members/frQMBR.h"
#include "members/frSearch.h"
#include "members/uAddMember.h"
#include "members/uChangeMember.h"
#include "members/uCreateTrainingProject.h"
#include "members/uDeleteMember.h"
#include "members/uManualInsert.h"
#include "shell/EditorRegistry.h"

void RegisterMemberEditors()
{
    // The where-used search: made once, by the main window at start-up, in
    // its panel rectSearch; it has no activation of its own (StartSearch).
    TEditorRegistry::Register(QStringLiteral("TframeSearch"), [](QWidget *owner) {
        auto *f = new TframeSearch(owner);
        return TEditorInstance{f, [f] { f->CreateTheForm(); }, {}};
    });
    // The permissions module: no window; made by the member-list button on
    // first use, which runs it each time the list opens.
    TEditorRegistry::Register(QStringLiteral("ZavSelPermissions"), [](QWidget *owner) {
        auto *p = new ZavSelPermissions(owner);
        // The list opens at once; the codes follow when the run has read the
        // lines, and the list shows them then.
        p->Ended = [](bool changed) {
            if (TframeMemberList *f = TframeMemberList::Instance(); f && changed)
                f->PermissionsChanged();
        };
        return TEditorInstance{nullptr, {}, [p] { p->StartSelectionPermissions(); }};
    });
    // "Manuele ingave": made once, shown modally each time.
    TEditorRegistry::Register(QStringLiteral("TManualInsert"), [](QWidget *owner) {
        auto *d = new TManualInsert(owner);
        return TEditorInstance{d, {}, [d] { d->ShowModal(); }};
    });
    // The add-member tile screen ("Nieuw"): made once with the main window
    // as owner, shown without blocking each time it is opened; modally
    // after a new project was made.
    TEditorRegistry::Register(QStringLiteral("TAddNewMember"), [](QWidget *owner) {
        auto *f = new TAddNewMemberForm(owner);
        return TEditorInstance{f, [f] { f->FormCreate(); }, [f] { f->FormShow(); }, [f] { f->ShowModal(); }};
    });
    // The single-member add dialog: the program's one instance, modal.
    TEditorRegistry::Register(QStringLiteral("TAddMember"), [](QWidget *owner) {
        TAddMember *d = TAddMember::OpenAddMember(owner);
        return TEditorInstance{d, {}, [d] { d->ShowModal(); }};
    });
    // The member list, on the main window's page tiMemberList.
    TEditorRegistry::Register(QStringLiteral("TframeMemberList"),
                              TEditorRegistry::Frame<TframeMemberList>(&TframeMemberList::CreateTheForm,
                                                                       &TframeMemberList::ActivateTheForm));
    // The sign-on of a newly found module, on the main window's page
    // tiNewFloating; the new-module button activates it.
    TEditorRegistry::Register(QStringLiteral("TframeNewFloating"),
                              TEditorRegistry::Frame<TframeNewFloating>(&TframeNewFloating::CreateTheForm,
                                                                        &TframeNewFloating::ActivateTheForm));
    // The unknown-members screen, on the member list's page tiQMBR.
    TEditorRegistry::Register(QStringLiteral("TframeQMBR"),
                              TEditorRegistry::Frame<TframeQMBR>(&TframeQMBR::CreateTheForm, &TframeQMBR::ShowTheForm));
    // The delete dialog: made once, reused; the member list's delete button
    // opens it for the member in ScreenArgument.
    TEditorRegistry::Register(QStringLiteral("TDeleteMember"),
                              TEditorRegistry::Form<TDeleteMember>(&TDeleteMember::FormActivate));
    // The change dialog: made once, reused; the member and action change
    // buttons open it for the member in ScreenArgument.
    TEditorRegistry::Register(QStringLiteral("TChangeMember"),
                              TEditorRegistry::Form<TChangeMember>(&TChangeMember::FormActivate));
    // The training projects: made once; the member list's button opens it
    // with the project's client name in ScreenArgument.
    TEditorRegistry::Register(QStringLiteral("TCreateTrainingProject"),
                              TEditorRegistry::Form<TCreateTrainingProject>(&TCreateTrainingProject::FormActivate));
}
