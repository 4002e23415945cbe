#pragma once
// The member filter of an editor's family (SetTheTiles): the filter text by
// member type or by version, put on the members dataset and handed to the
// shared selection list, and the main window's version indicator that the
// editors hide. Shared by the module, integration and app editors; window
// thread, on the shared data module (DataModuleKVS).
#include <QString>
#include <QStringList>
#include <initializer_list>

// By type id: MemberType='1'or MemberType='32'.
QString MemberTypeFilter(std::initializer_list<int> types);
// By version pattern (each ends in *): Version='SWC*'or Version='SWQ*'.
QString VersionFilter(const QStringList &patterns);
// By version pattern in brackets: (version = 'QTH*') or (version = 'HCQ*');
// a single pattern is written without brackets: version = 'VirtM*'.
QString VersionFilterInBrackets(const QStringList &patterns);
// Puts filter on the members, switched on, and refills the selection list
// from them (it selects ZavCStuff::SelectedMember and locates it). With
// asBasicFilter the selection list's name search builds on the filter
// (TframeSelection::BasicFilter); the software member page leaves it.
void ShowMemberFamily(const QString &filter, bool asBasicFilter = true);
// Hides the main window's version indicator (SelectTheMember).
void HideVersionIndicator();
// The dimming members: one-channel dimmers, DMX controllers, RGBW members
// and legacy dimmers (the dimmer, DMX and RGBW editors show them together).
QString DimmingMembersFilter();
