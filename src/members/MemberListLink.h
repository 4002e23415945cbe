#pragma once
// The main window as the add-member screens see it: whether its member
// list exists, making a member the selected one there (located in the
// members dataset, the grid refilled), and what closing an add screen does
// to the window. Nothing happens without a main window or before the list
// was first shown. Window thread.
#include <QString>

namespace memberlist {

bool Exists();
// Locates the member the main window selected (ZavCStuff::SelectedMember).
void LocateTheMember();
// Refills the list's grid (with the filter the list shows).
void FillMembersGrid();
// The list's own filter (the unknown members) is lifted and the list
// refilled: every member, unless its filter boxes say otherwise.
void ShowEveryMember();
// An add screen closed: the search for an unknown member's module ends
// (Search4QMBR) and the main window shows what was added. A failure is
// logged under where.
void AddScreenClosed(const QString &where);

} // namespace memberlist
