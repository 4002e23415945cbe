#include "members/MemberListLink.h"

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

} // namespace memberlist
