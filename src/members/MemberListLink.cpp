/*
 * Passes requests on to the main window's navigation object and the member list, looking both up
 * afresh on each call, so a call made before they exist has no effect.
 */
#include "members/MemberListLink.h"

#include "bus/BusDecoder.h"
#include "members/frMemberList.h"
#include "platform/log/Log.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"

namespace memberlist {

bool Exists()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    return nav && nav->Dispatcher().exists(QStringLiteral("TframeMemberList"));
}

void LocateTheMember()
{
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
}

void FillMembersGrid()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (nav && nav->Links.FillMembersGrid)
        nav->Links.FillMembersGrid();
}

void ShowEveryMember()
{
    // Lifted before the refill, which would otherwise still run with the old filter.
    if (TframeMemberList *f = TframeMemberList::Instance())
        f->DropOwnFilter();
    FillMembersGrid();
}

void AddScreenClosed(const QString &where)
{
    // Cleared outside the try, so the search ends even when the refresh below throws.
    if (BusDecoder)
        BusDecoder->Search4QMBR = false;
    try {
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->RefreshAfterAddDelChange();
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

} // namespace memberlist
