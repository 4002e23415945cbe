#pragma once
// The column lists of the app export's files. The mobile app and the touch
// panel read these data packets by column name, type and width, so every
// list is fixed here and written as is (names with their capitals):
//
//   layout    columns                                             written as
//   Page      Name S20, Screen S20, Caption S40, Top, Left, Width,  iPhoneNav.xml, MTNav.xml
//             Height, Button BO, Image S150, Indexer
//   Button    Name S20, Screen S20, Caption S50, ActionCapt S50,    iPhoneBut.xml, MTBut.xml,
//             ButCap S50, Active BO, ActionID S20, Indexer,         MTSpeedBut.xml, MTCommActS.xml
//             StartIt S100, BtnName S50, Group, Address, Dim, Left,
//             Top, Width, Height, GlyphOn S100, GlyphOff S100
//   Action    Name S20, Button S20, Screen S20, Register,           iPhoneAct.xml, touch's iPhoneNav.xml,
//             ActionID S20, Function, Flank, On_Off BO, DataAd,     MTSpeedAct.xml
//             DataGr, DataName S20, lsb, msb
//   Clock     RTCModuleID, MemberID S20, Switch, Register,          RTC.xml
//             Function, Flank, ActionID S20, On_Off BO, DataAd,
//             DataGr, DataName S50, ActionNr, Min, Hrs, Dow, Day,
//             Mon, ActionInfo S20, ADow S20
//   Member    the first 75 columns of MEMBERS: MemberKey,           Members.xml, MTAddMembers.xml
//             MemberID S20, StrVal1..8 S20, Selectable, Live,
//             Name S100, Group, Address, ModInfo1..20, Pins,
//             Version S20, AdditionalInfo S100, MemberType,
//             PowerInfo S30, Picture S30, Param1..16 BO, AndText S50,
//             OrText S50, CyclusText S50, On_Off BO, ScreenID S20,
//             BuildingID, FloorID, RoomID, FuseBoxID, PowerSource,
//             Wattage, RolluikType S50, RolluikRichting S50,
//             VoiceControl S255, Image (binary), BoxID S20, BoxNr,
//             BoxDesc S20
//   Settings  ProjectName S20, Comfort1..8 S20                      iPhoneSettings.xml
//
// Sn: text of at most n characters; BO: Boolean; the rest 32-bit integers.
#include "platform/dataset/FieldDefs.h"

namespace appexport {

enum class Layout { Page, Button, Action, Clock, Member, Settings };

const trv::FieldDefList &LayoutFields(Layout layout);

} // namespace appexport
