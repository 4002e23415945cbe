#pragma once
// What the member list's parameter tab and tool buttons offer for one
// member: the caption and enabled state of each of the sixteen parameter
// bits, the test and programming buttons that fit the member's type, and
// the selection banner. Three tables decide it, kept here as data: the
// buttons per member type, the captions per member type (some bits only
// from a firmware version on) and the version rules that apply to every
// member afterwards. One pure function reads them (ParamLayout); the frame
// only applies its result to its controls.
//
// Firmware versions are compared by the number the program's one version
// parser reads from VERSION (ZavCStuff::VersionNrFromText), so a legacy
// input member stored as "in_27" behaves as "in_1.27"; a VERSION without a
// number offers none of the bits that depend on it. Thread-agnostic.
#include <QString>
#include <array>

// The member as the tables see it (a row of the members dataset).
struct TParamMember {
    int MemberType = 0;
    QString Version;
    int Address = 0;
    int BoxNr = 0;
    int Selectable = 0;
    std::array<bool, 16> Params{}; // PARAM1..PARAM16 not 0
    bool LinkOpen = false;         // a TCP link or the serial port is open
};

// The buttons the tables switch.
enum TParamButton {
    pbModToSoft,     // the main window's read-out button
    pbAddressIt,     // btnAddressIt
    pbSendParameters,// btnSendParameters
    pbSendReboot,    // btnSendReboot
    pbSendToggle,
    pbSendSet,
    pbSendReset,
    pbSendStatus,
    pbSendTimer,
    pbSendDimmer,
    pbCount
};

enum class TSelectableBanner { None, Orange, Red };

struct TParamLayout {
    std::array<QString, 16> Captions;  // "." for an unused bit
    std::array<bool, 16> Enabled{};    // meaningful only when !KeepBoxesEnabled
    std::array<bool, 16> Checked{};
    std::array<bool, pbCount> Buttons{};
    bool VersionButton = true;         // the main window's btnVersion
    bool RolLink = false;              // the roller-shutter group gbRol
    TSelectableBanner Banner = TSelectableBanner::None;
    QString BannerText;
};

// The layout for a member. released: "Alle parameters vrijgeven" is
// ticked; the boxes' enabled state is then the caller's (Enabled all false).
TParamLayout ParamLayout(const TParamMember &m, bool released = false);

// The selection banner text of a SELECTABLE code (empty for 0 or below).
QString SelectableBannerText(int selectable);
