#pragma once
// The main window's member list as the add-member screens see it: whether
// it exists, and making a member the selected one there (located in the
// members dataset, the grid refilled). Nothing happens without a main
// window or before the list was first shown. Window thread.
#include <QString>

namespace memberlist {

bool Exists();
// Locates the member the main window selected (ZavCStuff::SelectedMember).
void LocateTheMember();
// Refills the list's grid.
void FillMembersGrid();

} // namespace memberlist
