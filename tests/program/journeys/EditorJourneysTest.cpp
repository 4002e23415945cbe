// An installer's journeys through the editors that no add-member tile leads
// to: the logic editors, the scenes, the astro clock, the building and power
// overviews, the synchronisation list, the IoT pages and the messages. Each
// is reached the way a user reaches it (a button of the home bar, a pop-up,
// a menu), and taken through what it offers: a line filled through the
// picker, a second pick cancelled, a setting changed, programmed or saved,
// another item and back, left, and the project closed and opened again.
//
// A journey is a table row of stages; a stage is a few user steps and what
// must hold after them: the project's rows (queries), which modules on the
// fake bus were programmed (exactly those), and that nothing covers or disables the
// window. The rows' queries marked to be kept are asked again after the
// project is reopened.
#include "JourneyProgram.h"

#include "data/TRV_TheLocations.h"
#include "platform/dataset/DataPacket.h"
#include "shell/uMainform.h"
#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QAbstractButton>

using namespace trv::test;

namespace {

// What a user does in one step. Names are object names, "parent/name" for
// the control inside the shown widget `parent`; texts may hold
// {A}, {B} (the editor's own two members), {T} (the target relay) and
// {AN}, {BN}, {TN} (their names).
enum class TAct {
    Click,       // a shown, enabled button
    ClickShown,  // the same, when it is shown (a wizard that skips a page)
    Menu,        // name: the menu, text: its item
    Tab,         // the tab holding the page `name`
    Type,        // the line edit or text `name` emptied and `text` typed
    Item,        // the list or tree `name`: a click on the item showing or holding `text`
    Combo,       // the drop-down `name`: the item `text` chosen in its open list
    Pick,        // the picker open: `text` chosen, and a function when it asks one
    CancelPick,  // the picker open: closed without a choice
    Yes,         // the next question is answered yes
    Popup,       // a right click on `name`, then the pop-up's item `text`
    Sees,        // the list or tree `name` shows an item with `text`
    Current,     // the list or tree `name` stands on the item with `text`
    Hidden,      // the control `name` is not shown
    Holds,       // the edit, drop-down, text or label `name` holds `text` ("#n": a drop-down's item n)
    Says,        // the program said something to the user at the step before
    Wait,        // `text` milliseconds pass on the program's clock
    LinkDown,    // the bus link is lost
    LinkUp,      // and comes back
};

struct TStep {
    TAct act;
    const char *name = nullptr;
    const char *text = nullptr;
};

// A query whose first value, as text, must be `expected`. A query of the
// form "FILE name WHERE FIELD = 'value'" counts the rows of the data
// packet `name` in the project folder that hold that value.
struct TCheck {
    std::string sql;
    std::string expected;
};

struct TStage {
    const char *what;
    std::vector<TStep> steps;
    std::vector<TCheck> checks;
    // The members whose modules are programmed in this stage, e.g. "A" or
    // "A B"; no other module is.
    const char *programs = "";
    // The checks hold after the project is reopened too.
    bool kept = false;
    // The editor is still the page shown after the stage.
    bool onEditor = true;
    // No module's memory changes (what is sent, if anything, it holds).
    bool sameMemory = false;
};

struct TEditorJourney {
    const char *name;
    const char *editorClass;
    // The tile that makes the editor's own members A and B (null: none).
    const char *ownTile;
    std::vector<TStage> stages;
    // The project is the home server's.
    bool homeServer = false;
};

std::ostream &operator<<(std::ostream &os, const TEditorJourney &j)
{
    return os << j.name;
}

using A = TAct;

// The way into the logic editors: the home bar's logic button, then the
// editor's button on its pop-up.
std::vector<TStep> LogicWay(const char *button)
{
    return {{A::Click, "btnLogicScreens"}, {A::Click, button}};
}

// The AND and OR editors differ in their fields and their twin.
std::vector<TStage> LogicStages(const char *button, const char *activeField, const char *nameField,
                                const char *priorityField, const char *twinButton)
{
    const auto field = [](const char *f, const char *member) {
        return std::string("SELECT ") + f + " FROM MEMBERS WHERE MEMBERID = '" + member + "'";
    };
    const std::string activeA = field(activeField, "{A}"), nameA = field(nameField, "{A}"),
                      activeB = field(activeField, "{B}"), priorityA = field(priorityField, "{A}");
    return {
        {"opened", LogicWay(button), {}},
        {"a function made on the first relay",
         {{A::Click, "btnAddFunction"},
          {A::ClickShown, "btnManual"},
          {A::Item, "lvNewFunct", "{A}"},
          {A::Type, "edNewFunct", "Keuken"},
          {A::Click, "btnCreate"}},
         {{activeA, "-1"}, {nameA, "Keuken"}},
         "A"},
        // The picker's return programs the function's lines.
        {"a condition filled through the picker",
         {{A::Click, "btnAdd1"}, {A::Pick, nullptr, "{T}"}},
         {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"}},
         "A"},
        {"a second pick cancelled",
         {{A::Click, "btnAdd2"}, {A::CancelPick}},
         {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"},
          {"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID IS NOT NULL AND ACTIONID <> ''", "1"}}},
        {"its priority changed", {{A::Combo, "spAOPriority", "#2"}}, {{priorityA, "3"}}, "A", true},
        {"renamed",
         {{A::Click, "btnRename"}, {A::Type, "edFunctionName", "Keuken oost"}, {A::Click, "btnSaveName"}},
         {{nameA, "Keuken oost"}},
         "",
         true},
        {"programmed", {{A::Click, "btnProgram"}}, {}, "A"},
        {"the condition removed",
         {{A::Click, "btnDelete1"}},
         {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "0"}},
         "A",
         true},
        {"a second function, then the first again",
         {{A::Click, "btnAddFunction"},
          {A::ClickShown, "btnManual"},
          {A::Item, "lvNewFunct", "{B}"},
          {A::Type, "edNewFunct", "Berging"},
          {A::Click, "btnCreate"},
          {A::Item, "lvSelect", "Keuken oost"},
          {A::Current, "lvSelect", "{A}"}},
         {{activeB, "-1"}, {"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{B}' AND ACTIONID = '{T}'", "0"}},
         "B"},
        {"left for the twin editor", {{A::Click, "btnHome"}, {A::Click, "btnLogicScreens"}, {A::Click, twinButton}},
         {}, "", false, false},
    };
}

const TEditorJourney kEditorJourneys[] = {
    {"AndLogic", "TframeAndLogic", "imgSWC1R", LogicStages("btnAndLogic", "PARAM9", "ANDTEXT", "MODINFO2", "btnOrLogic")},
    {"OrLogic", "TframeOrLogic", "imgSWC1R", LogicStages("btnOrLogic", "PARAM10", "ORTEXT", "MODINFO3", "btnAndLogic")},
    {"VirtualControl",
     "TframeVirtSturing",
     "imgPQN2",
     {
         {"opened", LogicWay("btnVirtSturing"), {}},
         // A free input of the first module, its trigger chosen in the picker.
         {"a function made, its trigger through the picker",
          {{A::Click, "btnNewFunction"},
           {A::Click, "cbManual"},
           {A::Item, "lvFreeSel", "{A}"},
           {A::Click, "btnNext"},
           {A::Pick, nullptr, "{T}"}},
          {{"SELECT COUNT(*) FROM PQN WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"}},
          "A"},
         {"an action through the picker",
          {{A::Click, "imgAdd"}, {A::Pick, nullptr, "{T}"}},
          {{"SELECT COUNT(*) FROM PQN WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "2"}},
          "A",
          true},
         {"a second pick cancelled",
          {{A::Click, "imgAdd"}, {A::CancelPick}},
          {{"SELECT COUNT(*) FROM PQN WHERE MEMBERID = '{A}' AND ACTIONID IS NOT NULL AND ACTIONID <> ''", "2"}},
          "",
          false,
          true,
          true},
         {"the action switched off",
          {{A::Click, "cb1"}},
          {{"SELECT COUNT(*) FROM PQN WHERE MEMBERID = '{A}' AND ACTIONID = '{T}' AND ON_OFF = 0", "1"}},
          "A",
          true},
         {"programmed", {{A::Click, "btnProgram"}}, {}, "A"},
         {"a function on the second module, then the first again",
          {{A::Click, "btnNewFunction"},
           {A::Click, "cbManual"},
           {A::Item, "lvFreeSel", "{B}"},
           {A::Click, "btnNext"},
           {A::Pick, nullptr, "{T}"},
           {A::Item, "lvSelect", "{A}"},
           {A::Current, "lvSelect", "{A}"}},
          {{"SELECT COUNT(*) FROM PQN WHERE MEMBERID = '{B}' AND ACTIONID = '{T}'", "1"}},
          "B",
          true},
         {"left for the AND editor", {{A::Click, "btnHome"}, {A::Click, "btnLogicScreens"}, {A::Click, "btnAndLogic"}},
          {}, "", false, false},
     }},
    {"StepMachine",
     "TframeStLogic",
     "imgSWC1R",
     {
         {"opened", LogicWay("btnSALogic"), {}},
         // The wizard makes the start member and programs its line.
         {"a step machine made on the first relay",
          {{A::Click, "btnAddFunction"},
           {A::ClickShown, "btnManual"},
           {A::Item, "lvNewFunct", "{A}"},
           {A::Type, "edNewFunct", "Trap"},
           {A::Click, "btnCreate"}},
          {{"SELECT PARAM11 FROM MEMBERS WHERE MEMBERID = '{A}'", "-1"},
           {"SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'Trap'", "1"}},
          "A",
          true},
         {"a step through the picker",
          {{A::Click, "btnInsert"}, {A::Pick, nullptr, "{T}"}},
          {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"}},
          "A",
          true},
         {"a second pick cancelled",
          {{A::Click, "btnInsert"}, {A::CancelPick}},
          {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"},
           {"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONNR > 43 AND ACTIONID <> ''", "0"}},
          "",
          false,
          true,
          true},
         {"a wait of five seconds",
          {{A::Combo, "cbeWait", "5"}, {A::Click, "btnSec"}},
          {{"SELECT COUNT(*) FROM SWC WHERE MEMBERID = '{A}' AND ACTIONID = 'PAUZE15'", "1"}},
          "A",
          true},
         {"programmed", {{A::Click, "btnProgram"}}, {}, "A"},
         {"a second step machine, then the first again",
          {{A::Click, "btnAddFunction"},
           {A::ClickShown, "btnManual"},
           {A::Item, "lvNewFunct", "{B}"},
           {A::Type, "edNewFunct", "Gang"},
           {A::Click, "btnCreate"},
           {A::Item, "lvSelect", "{A}"},
           {A::Current, "lvSelect", "{A}"}},
          {{"SELECT PARAM11 FROM MEMBERS WHERE MEMBERID = '{B}'", "-1"}},
          "B"},
         {"left for the virtual control", {{A::Click, "btnHome"}, {A::Click, "btnLogicScreens"}, {A::Click, "btnVirtSturing"}},
          {}, "", false, false},
     }},
    {"MainBuilding",
     "TframeMainBuilding",
     nullptr,
     {
         {"opened", {{A::Menu, "mOverview", "mBuildingSettings"}}, {}},
         {"a building added",
          {{A::Tab, "tiAddItems"}, {A::Type, "edBuilding", "Atelier Peeters"}, {A::Click, "btnAddBuilding"}},
          {{"SELECT COUNT(*) FROM BUILDING WHERE BUILDING = 'Atelier Peeters'", "1"}}},
         {"renamed",
          {{A::Tab, "tiEditItems"},
           {A::Item, "tvBuilding", "Atelier Peeters"},
           {A::Type, "edSelBuilding", "Loods Peeters"},
           {A::Click, "btnChangeBuilding"}},
          {{"SELECT COUNT(*) FROM BUILDING WHERE BUILDING = 'Loods Peeters'", "1"},
           {"SELECT COUNT(*) FROM BUILDING WHERE BUILDING = 'Atelier Peeters'", "0"}},
          "",
          true},
         {"a floor under it", {{A::Tab, "tiAddItems"}, {A::Type, "edFloor", "Mezzanine Peeters"}, {A::Click, "btnAddFloor"}},
          {{"SELECT COUNT(*) FROM FLOOR f JOIN BUILDING b ON b.BUILDINGID = f.BUILDINGID WHERE f.FLOOR = 'Mezzanine Peeters' AND b.BUILDING = 'Loods Peeters'", "1"}}},
         {"the floor deleted after the question",
          {{A::Tab, "tiEditItems"}, {A::Item, "tvBuilding", "Mezzanine Peeters"}, {A::Yes}, {A::Click, "btnDeleteFloor"}},
          {{"SELECT COUNT(*) FROM FLOOR WHERE FLOOR = 'Mezzanine Peeters'", "0"}, {"SELECT COUNT(*) FROM BUILDING WHERE BUILDING = 'Loods Peeters'", "1"}},
          "",
          true},
         {"left with '<'", {{A::Click, "btnBack"}}, {}, "", false, false},
         {"opened again, showing it",
          {{A::Menu, "mOverview", "mBuildingSettings"}, {A::Sees, "tvBuilding", "Loods Peeters"}},
          {}},
     }},
    {"MainPower",
     "TframeMainPower",
     nullptr,
     {
         {"opened", {{A::Menu, "mOverview", "mPowerSettings"}}, {}},
         {"a fuse box added",
          {{A::Tab, "tiAddItems"}, {A::Type, "edFuseBox", "Bord 1"}, {A::Click, "btnAddFuseBox"}},
          {{"SELECT COUNT(*) FROM FUSEBOX WHERE FUSEBOX = 'Bord 1'", "1"}}},
         {"renamed",
          {{A::Tab, "tiEditItems"}, {A::Item, "tvPower", "Bord 1"}, {A::Type, "edSelFuseBox", "Hoofdbord"}, {A::Click, "btnChangeFuseBox"}},
          {{"SELECT COUNT(*) FROM FUSEBOX WHERE FUSEBOX = 'Hoofdbord'", "1"}},
          "",
          true},
         {"a fuse in it", {{A::Tab, "tiAddItems"}, {A::Type, "edFuse", "Automaat keuken"}, {A::Click, "btnAddFuse"}},
          {{"SELECT COUNT(*) FROM FUSE WHERE FUSE = 'Automaat keuken'", "1"}}, "", true},
         {"left with '<'", {{A::Click, "btnBack"}}, {}, "", false, false},
         {"opened again, showing both",
          {{A::Menu, "mOverview", "mPowerSettings"}, {A::Sees, "tvPower", "Hoofdbord"}, {A::Sees, "tvPower", "Automaat keuken"}},
          {}},
     }},
    {"BusPower",
     "TframeBusPower",
     nullptr,
     {
         {"opened", {{A::Menu, "mOverview", "mBusPowerSettings"}}, {}},
         {"left with '<'", {{A::Click, "btnBack"}}, {}, "", false, false},
         {"opened again", {{A::Menu, "mOverview", "mBusPowerSettings"}}, {}},
     }},
    {"Scenes",
     "TframeSferen",
     "imgGLW1K010V",
     {
         // The first fill marks the group's first module to report its
         // scenes; opening sends nothing, the mark waits for its programming.
         {"opened", {{A::Click, "btnSferen"}}, {{"SELECT PARAM8 FROM MEMBERS WHERE MEMBERID = '{A}'", "-1"}}, ""},
         {"a scene line filled through the picker",
          {{A::Click, "btnInsert"}, {A::Pick, nullptr, "{T}"}},
          {{"SELECT COUNT(*) FROM GLW1K WHERE MEMBERID = '{A}' AND ACTIONID = '{T}'", "1"},
           {"SELECT PARAM6 FROM MEMBERS WHERE MEMBERID = '{A}'", "-1"}},
          "A"},
         // The group is filled again; nothing changed, nothing is sent.
         {"a second pick cancelled",
          {{A::Click, "btnInsert"}, {A::CancelPick}},
          {{"SELECT COUNT(*) FROM GLW1K WHERE ACTIONID = '{T}'", "1"},
           {"SELECT COUNT(*) FROM GLW1K WHERE MEMBERID IN ('{A}', '{B}') AND ACTIONNR IN (8, 9) AND ACTIONID <> ''", "1"}},
          "",
          false,
          true,
          true},
         {"'scene only on' for the group", {{A::Click, "cbparameter3"}},
          {{"SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID IN ('{A}', '{B}') AND PARAM3 = -1", "2"}}, "A B", true},
         {"programmed", {{A::Click, "imgProgSection"}}, {}, "A B"},
         {"left, and opened again", {{A::Click, "btnHome"}, {A::Click, "btnSferen"}, {A::Sees, "lvSFActions", "{TN}"}}, {},
          "", false, true, true},
         // Its module's line emptied, and the member no longer marked.
         {"the line erased",
          {{A::Item, "lvSFActions", "{TN}"}, {A::Click, "btnEraseLine"}},
          {{"SELECT COUNT(*) FROM GLW1K WHERE ACTIONID = '{T}'", "0"}, {"SELECT PARAM6 FROM MEMBERS WHERE MEMBERID = '{A}'", "0"}},
          "A",
          true},
     }},
    // The astro clock keeps its values in its controls while the window is
    // open; it stores nothing and sends nothing.
    {"AstroClock",
     "TframeAstro",
     nullptr,
     {
         {"opened", {{A::Menu, "mView", "MenuItem17"}}, {}},
         {"a step's text, sunset and an offset",
          {{A::Tab, "tiSteps"}, {A::Type, "edCustomText", "Tuinverlichting"}, {A::Click, "imgSunSet"}, {A::Combo, "cbeOffset", "#1"}},
          {{"SELECT COUNT(*) FROM TOSYNC", "0"}}},
         {"left", {{A::Click, "btnHome"}}, {}, "", false, false},
         {"opened again, the step as it was",
          {{A::Menu, "mView", "MenuItem17"}, {A::Holds, "edCustomText", "Tuinverlichting"}, {A::Holds, "cbeOffset", "#1"}},
          {}},
     }},
    // Members programmed without the link wait on the list; an upload from
    // it programs the module and takes the member off.
    {"ToSynchronise",
     "TframeSynchronize",
     "imgGLW1K010V",
     {
         {"the link lost", {{A::LinkDown}}, {}, "", false, false},
         {"the scenes programmed without it",
          {{A::Click, "btnSferen"}, {A::Click, "imgProgSection"}},
          {{"SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = '{A}'", "1"}, {"SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = '{B}'", "1"}},
          "",
          false,
          false},
         {"the link back", {{A::LinkUp}}, {}, "", false, false},
         {"the list opened from the home bar",
          {{A::Click, "btnHome"}, {A::Click, "btnToSync"}, {A::Sees, "lvMembers", "{A}"}, {A::Sees, "lvMembers", "{B}"}},
          {}},
         {"the first uploaded",
          {{A::Item, "lvMembers", "{A}"}, {A::Click, "btnSoftToMod"}, {A::Click, "btnStart"}, {A::Wait, nullptr, "5000"}},
          {{"SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = '{A}'", "0"}, {"SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = '{B}'", "1"}},
          "A"},
         // An empty list goes home, and the home bar no longer offers it.
         {"the second taken off by hand",
          {{A::Item, "lvMembers", "{B}"}, {A::Popup, "imgHelp", "mWisItem"}, {A::Hidden, "btnToSync"}},
          {{"SELECT COUNT(*) FROM TOSYNC", "0"}},
          "",
          true,
          false},
         {"left", {{A::Click, "btnHome"}}, {}, "", false, false},
     }},
    // The address a voice service commands a member with; nothing stored.
    {"VoiceControl",
     "TframeIOT_VoiceCtrl",
     nullptr,
     {
         {"opened", {{A::Click, "btnIOT"}, {A::Click, "btnVoiceCtrl"}}, {}},
         {"the home server's address typed, a member and a function chosen",
          {{A::Type, "edExternIP", "203.0.113.7"}, {A::Click, "cbShowAll"},
           {A::Item, "lvMembers", "{T}"}, {A::Combo, "cbeFunction", "#1"}, {A::Holds, "memURL", "/{T}/"}},
          {}},
         {"left for the placeholder of the lights", {{A::Click, "btnHome"}, {A::Click, "btnIOT"}, {A::Click, "btnIOT_Hue"}},
          {}, "", false, false},
     }},
    // Two players the project knows; each is given the member that stands
    // for it and its channels.
    {"Sonos",
     "TframeIOT_Sonos",
     "imgSonosPlayer",
     {
         {"opened", {{A::Click, "btnIOT"}, {A::Click, "btnIOT_Sonos"}}, {}},
         {"the player's member through the picker",
          {{A::Item, "lvZones", "Woonkamer"}, {A::Click, "imgInsertStart"}, {A::Pick, nullptr, "{A}"}},
          {{"SELECT MEMBERID FROM SONOSPLAYERS WHERE SONOSNAME = 'Woonkamer'", "{A}"}},
          "",
          true},
         {"a second pick cancelled",
          {{A::Click, "btnEdit1"}, {A::CancelPick}},
          {{"SELECT MEMBERID FROM SONOSPLAYERS WHERE SONOSNAME = 'Woonkamer'", "{A}"},
           {"SELECT COUNT(*) FROM SONOSPLAYERS WHERE MEMBERID <> ''", "1"}},
          "",
          false,
          true,
          true},
         {"a channel named and saved",
          {{A::Type, "edLinkName1", "Radio Klara"}, {A::Click, "btnSaveLinkActions"}},
          {{"SELECT CHAN1NAME FROM SONOSPLAYERS WHERE SONOSNAME = 'Woonkamer'", "Radio Klara"}},
          "",
          true},
         {"the other player and back",
          {{A::Item, "lvZones", "Keuken"}, {A::Item, "lvZones", "Woonkamer"}, {A::Holds, "edLinkName1", "Radio Klara"}},
          {{"SELECT COUNT(*) FROM SONOSPLAYERS WHERE SONOSNAME = 'Keuken' AND (MEMBERID <> '' OR CHAN1NAME <> '')", "0"}}},
         {"left for voice control", {{A::Click, "btnHome"}, {A::Click, "btnIOT"}, {A::Click, "btnVoiceCtrl"}}, {}, "",
          false, false},
     }},
    // Without a home server the players are shown, not linked: loading
    // them says why, and no member panel is offered.
    {"Nuvo",
     "TframeIOT_Nuvo",
     "imgNuvoP",
     {
         {"opened", {{A::Click, "btnIOT"}, {A::Click, "btnIOT_Nuvo"}}, {}},
         {"a player chosen, then the other and back",
          {{A::Item, "lvZones", "Salon"}, {A::Item, "lvZones", "Bureau"}, {A::Item, "lvZones", "Salon"}, {A::Current, "lvZones", "Salon"},
           {A::Hidden, "imgInsertStart"}},
          {{"SELECT COUNT(*) FROM NUVOPLAYERS WHERE MEMBERID <> ''", "0"}}},
         {"the players loaded", {{A::Click, "btnReload"}, {A::Says}}, {{"SELECT COUNT(*) FROM NUVOPLAYERS", "2"}}, "", true},
         {"left for the Sonos players", {{A::Click, "btnHome"}, {A::Click, "btnIOT"}, {A::Click, "btnIOT_Sonos"}}, {}, "",
          false, false},
     }},
    // Messages need a home server: on a local project the button says so
    // and opens nothing.
    {"Notifications",
     "TframeNotifications",
     nullptr,
     {
         {"refused on a local project", {{A::Click, "btnNotifications"}, {A::Says}}, {}, "", false, false},
     }},
    // The placeholder of the lights, reached from the home page.
    {"Hue",
     "TframeIOT_Hue",
     nullptr,
     {
         {"opened from the home page", {{A::Click, "btnIOT"}, {A::Click, "btnIOT_Hue"}}, {}},
         {"left for voice control and back",
          {{A::Click, "btnHome"}, {A::Click, "btnIOT"}, {A::Click, "btnVoiceCtrl"}, {A::Click, "btnHome"},
           {A::Click, "btnIOT"}, {A::Click, "btnIOT_Hue"}},
          {}},
     }},
    // On the home server's project: the actions that make it send a
    // message, each message's text and recipient.
    {"NotificationsOnHomeServer",
     "TframeNotifications",
     nullptr,
     {
         {"opened", {{A::Click, "btnNotifications"}}, {}},
         {"an action through the picker",
          {{A::Click, "btnInsertAction"}, {A::Pick, nullptr, "{T}"}, {A::Sees, "tvMembers", "{TN}"}},
          {{"SELECT COUNT(*) FROM EXTMSG WHERE ACTIONID = '{T}'", "1"}},
          "",
          true},
         {"a second pick cancelled",
          {{A::Click, "btnInsertAction"}, {A::CancelPick}},
          {{"SELECT COUNT(*) FROM EXTMSG", "1"}},
          "",
          false,
          true,
          true},
         {"its message written and sent to a recipient",
          {{A::Item, "tvMembers", "{TN}"},
           {A::Type, "edSubject", "Poort open"},
           {A::Type, "memBody", "De poort staat open"},
           {A::Combo, "cbeSendTo", "#0"},
           {A::Click, "btnSaveMessage"}},
          {{"SELECT SUBJECT FROM SMESSAGE s JOIN EXTMSG e ON e.EXTMSGID = s.EXTMSGID WHERE e.ACTIONID = '{T}'", "Poort open"},
           {"SELECT COUNT(*) FROM FCM f JOIN SMESSAGE s ON s.SMESSAGEID = f.SMESSAGEID WHERE s.SUBJECT = 'Poort open'", "1"}},
          "",
          true},
         {"left for the bus reactions", {{A::Click, "btnBusReactions"}}, {}, "", false, false},
         {"opened again, showing the message",
          {{A::Click, "btnHome"}, {A::Click, "btnNotifications"}, {A::Sees, "tvMembers", "Poort open"}},
          {}},
     },
     true},
    // Reactions that mail when a bus action occurs, kept in the project
    // folder of the home server's project.
    {"BusReactions",
     "TBusReactions",
     nullptr,
     {
         {"opened from the messages", {{A::Click, "btnNotifications"}, {A::Click, "btnBusReactions"}}, {}},
         {"a reaction through the picker",
          {{A::Click, "gbAction/Button1"}, {A::Pick, nullptr, "{T}"}, {A::Sees, "Grid1", "{TN}"}},
          {{"FILE BusReactions.xml WHERE ACTIONID = '{T}'", "1"}},
          "",
          true},
         {"a second pick cancelled",
          {{A::Click, "gbAction/Button1"}, {A::CancelPick}},
          {{"FILE BusReactions.xml WHERE InOut = 'Send'", "1"}},
          "",
          true,
          true,
          true},
         {"its mail written",
          {{A::Item, "Grid1", "{TN}"}, {A::Type, "edRecipients", "peeters@voorbeeld.be"}, {A::Type, "edSubject", "Poort open"}},
          {{"FILE BusReactions.xml WHERE MSubject = 'Poort open'", "1"},
           {"FILE BusReactions.xml WHERE MRecipients = 'peeters@voorbeeld.be'", "1"}},
          "",
          true},
         {"left, and opened again",
          {{A::Click, "btnHome"}, {A::Click, "btnNotifications"}, {A::Click, "btnBusReactions"},
           {A::Item, "Grid1", "{TN}"}, {A::Holds, "edSubject", "Poort open"}},
          {}},
     },
     true},
    // On the home server's project each player is given the member that
    // stands for it on the bus.
    {"NuvoOnHomeServer",
     "TframeIOT_Nuvo",
     "imgNuvoP",
     {
         {"opened", {{A::Click, "btnIOT"}, {A::Click, "btnIOT_Nuvo"}}, {}},
         {"the player's member through the picker",
          {{A::Item, "lvZones", "Salon"}, {A::Click, "imgInsertStart"}, {A::Pick, nullptr, "{A}"}},
          {{"SELECT MEMBERID FROM NUVOPLAYERS WHERE NUVONAME = 'Salon'", "{A}"}}},
         {"a second pick cancelled",
          {{A::Item, "lvZones", "Bureau"}, {A::Click, "imgInsertStart"}, {A::CancelPick}},
          {{"SELECT COUNT(*) FROM NUVOPLAYERS WHERE MEMBERID <> ''", "1"}},
          "",
          false,
          true,
          true},
         {"the member taken off",
          {{A::Item, "lvZones", "Salon"}, {A::Click, "btnDelete1"}},
          {{"SELECT COUNT(*) FROM NUVOPLAYERS WHERE MEMBERID <> ''", "0"}}},
         {"the other member given",
          {{A::Click, "imgInsertStart"}, {A::Pick, nullptr, "{B}"}},
          {{"SELECT MEMBERID FROM NUVOPLAYERS WHERE NUVONAME = 'Salon'", "{B}"},
           {"SELECT COUNT(*) FROM NUVOPLAYERS WHERE MEMBERID <> ''", "1"}},
          "",
          true},
         {"the other player and back",
          {{A::Item, "lvZones", "Bureau"}, {A::Item, "lvZones", "Salon"}, {A::Holds, "lblDetail1", "{BN}"}},
          {}},
         {"left for the Sonos players, and back",
          {{A::Click, "btnHome"}, {A::Click, "btnIOT"}, {A::Click, "btnIOT_Sonos"}, {A::Click, "btnHome"},
           {A::Click, "btnIOT"}, {A::Click, "btnIOT_Nuvo"}, {A::Item, "lvZones", "Salon"},
           {A::Holds, "lblDetail1", "{BN}"}},
          {}},
     },
     true},
};

class EditorJourney : public JourneyProgram, public ::testing::WithParamInterface<TEditorJourney> {
protected:
    bool OnHomeServer() const override { return GetParam().homeServer; }

    // The players the project found earlier, two of each make.
    QStringList MoreSql() const override
    {
        return JourneyProgram::MoreSql()
               << QStringLiteral("INSERT INTO SONOSPLAYERS (SONOSPLAYERSID, SONOSNAME) VALUES (1, 'Woonkamer')")
               << QStringLiteral("INSERT INTO SONOSPLAYERS (SONOSPLAYERSID, SONOSNAME) VALUES (2, 'Keuken')")
               << QStringLiteral("INSERT INTO NUVOPLAYERS (NUVOPLAYERSID, MAC, NUVONAME) VALUES (1, '00:11:22:33:44:01', 'Salon')")
               << QStringLiteral("INSERT INTO NUVOPLAYERS (NUVOPLAYERSID, MAC, NUVONAME) VALUES (2, '00:11:22:33:44:02', 'Bureau')")
               // A recipient the home server knows, with the app and by mail.
               << QStringLiteral("INSERT INTO FCM (FCMID, TOKEN, DEVICE, PLATF, ALIAS, EMAIL) "
                                 "VALUES (1, 'tok', 'iPhone Peeters', 'iOS', 'Peeters', 'peeters@voorbeeld.be')");
    }

    // The delayed steps run, then until the fake bus has every word the
    // link wrote and the window has handled what came back.
    void RunDelayedSteps(int ms = 3000)
    {
        JourneyProgram::RunDelayedSteps(ms);
        EXPECT_TRUE(waitFor([&] { return bus.receivedPairs().size() >= size_t(written - writtenAtClear); }, 3000))
            << "the link wrote words the bus did not get";
        quiet();
    }
    // Forgets the words the bus got so far.
    void ClearBus()
    {
        bus.clearReceived();
        writtenAtClear = written;
    }
    int writtenAtClear = 0;

    QString Fill(const char *text) const
    {
        QString s = QString::fromUtf8(text ? text : "");
        for (const auto &[key, value] : aliases)
            s.replace(key, value);
        return s;
    }

    // The shown widget of that name and kind in a shown window, the main
    // window first.
    template <class T>
    T *Shown(const QString &name) const
    {
        QList<QWidget *> tops{main.get()};
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible())
                tops << w;
        // "parent/name": inside the shown widget parent.
        const QString parent = name.section(QLatin1Char('/'), 0, -2), own = name.section(QLatin1Char('/'), -1);
        if (!parent.isEmpty()) {
            tops.clear();
            if (QWidget *scope = Shown<QWidget>(parent))
                tops << scope;
        }
        for (QWidget *top : tops)
            for (T *w : top->findChildren<T *>(own))
                if (w->isVisible())
                    return w;
        return nullptr;
    }

    // The item of a list or tree that shows text or holds it as its data.
    static QModelIndex ItemOf(QAbstractItemView *view, const QString &text)
    {
        QAbstractItemModel *model = view->model();
        std::function<QModelIndex(const QModelIndex &)> walk = [&](const QModelIndex &parent) -> QModelIndex {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                // Any column in sight of a table's row.
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex i = model->index(r, c, parent);
                    if (c > 0 && (view->visualRect(i).isEmpty() || model->data(i).toString().isEmpty()))
                        continue;
                    if (i.data().toString().contains(text))
                        return i;
                    for (int role = Qt::UserRole; role <= Qt::UserRole + 4; ++role)
                        if (i.data(role).toString() == text)
                            return i;
                }
                if (const QModelIndex below = walk(model->index(r, 0, parent)); below.isValid())
                    return below;
            }
            return {};
        };
        return walk({});
    }

    // What a list or tree shows, its first level.
    static QStringList Texts(QAbstractItemView *view)
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    }

    void ClickItem(const QString &viewName, const QString &text)
    {
        auto *view = Shown<QAbstractItemView>(viewName);
        ASSERT_TRUE(view) << "no list " << viewName.toStdString() << " is shown";
        const QModelIndex i = ItemOf(view, text);
        ASSERT_TRUE(i.isValid()) << viewName.toStdString() << " shows no " << text.toStdString() << "; it shows: "
                                 << Texts(view).join(QStringLiteral(" | ")).toStdString();
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
            if (auto *tree = qobject_cast<QTreeView *>(view))
                tree->expand(p);
        view->scrollTo(i);
        quiet();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        quiet();
    }

    void ChooseInCombo(const QString &name, const QString &text)
    {
        auto *combo = Shown<QComboBox>(name);
        ASSERT_TRUE(combo && combo->isEnabled()) << "no drop-down " << name.toStdString();
        const int index = text.startsWith(QLatin1Char('#')) ? text.mid(1).toInt() : combo->findText(text);
        ASSERT_GE(index, 0) << name.toStdString() << " offers no " << text.toStdString();
        JourneyProgram::ChooseInCombo(combo, index);
    }

    void Do(const TStep &s)
    {
        if (s.act == A::Says) {
            EXPECT_GT(prompts->shown.size(), said) << "the program said nothing";
            return;
        }
        said = prompts->shown.size();
        const QString name = QString::fromLatin1(s.name ? s.name : "");
        const QString text = Fill(s.text);
        switch (s.act) {
        case A::Click:
        case A::ClickShown: {
            QAbstractButton *b = Shown<QAbstractButton>(name);
            if (!b && s.act == A::ClickShown)
                return;
            ASSERT_TRUE(b) << "no button " << name.toStdString() << " is shown";
            ASSERT_TRUE(b->isEnabled()) << name.toStdString() << " is greyed";
            if (auto *box = qobject_cast<QCheckBox *>(b))
                ClickBox(box);
            else
                Click(b);
            break;
        }
        case A::Menu:
            ChooseMenu(name, text);
            break;
        case A::Tab:
            ASSERT_TRUE(ShowTab(main.get(), name)) << "no tab " << name.toStdString();
            break;
        case A::Type: {
            QWidget *ed = Shown<QLineEdit>(name);
            if (!ed)
                ed = Shown<QPlainTextEdit>(name);
            ASSERT_TRUE(ed && ed->isEnabled()) << "no edit " << name.toStdString();
            TypeInto(ed, text);
            break;
        }
        case A::Item:
            ClickItem(name, text);
            break;
        case A::Combo:
            ChooseInCombo(name, text);
            break;
        case A::Pick: {
            ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << "no picker a user can see; it said: "
                                                           << prompts->shown.join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(pick.Choose(text)) << "the picker does not list " << text.toStdString();
            waitFor([&] { return !pick.IsOpen() || pick.OnFunctions(); }, 2000);
            if (pick.IsOpen()) {
                const QStringList functions = pick.Functions();
                ASSERT_FALSE(functions.isEmpty()) << "no functions; on the functions page: " << pick.OnFunctions();
                ASSERT_TRUE(pick.Press(functions.first()));
            }
            break;
        }
        case A::CancelPick:
            ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << "no picker a user can see";
            pick.Close();
            break;
        case A::Yes:
            prompts->confirmAnswers.push_back(true);
            prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
            break;
        case A::Current: {
            auto *view = Shown<QAbstractItemView>(name);
            ASSERT_TRUE(view) << "no list " << name.toStdString() << " is shown";
            EXPECT_EQ(view->currentIndex(), ItemOf(view, text)) << name.toStdString() << " does not stand on " << text.toStdString();
            break;
        }
        case A::Holds: {
            QWidget *w = Shown<QWidget>(name);
            ASSERT_TRUE(w) << "no " << name.toStdString() << " is shown";
            QString held;
            if (auto *ed = qobject_cast<QLineEdit *>(w))
                held = ed->text();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                held = memo->toPlainText();
            else if (auto *label = qobject_cast<QLabel *>(w))
                held = label->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                held = text.startsWith(QLatin1Char('#')) ? QLatin1Char('#') + QString::number(combo->currentIndex())
                                                         : combo->currentText();
            EXPECT_TRUE(held == text || (!text.startsWith(QLatin1Char('#')) && held.contains(text)))
                << name.toStdString() << " holds " << held.toStdString() << ", not " << text.toStdString();
            break;
        }
        case A::Says:
            break;
        case A::Popup: {
            QWidget *w = Shown<QWidget>(name);
            ASSERT_TRUE(w) << "no " << name.toStdString() << " is shown";
            // What the window system sends on a right click.
            const QPoint at = w->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
            QApplication::sendEvent(w, &event);
            QMenu *menu = nullptr;
            ASSERT_TRUE(waitFor(
                [&] {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
                            menu = m;
                    return menu != nullptr;
                },
                2000))
                << "a right click on " << name.toStdString() << " shows no pop-up";
            QAction *item = nullptr;
            for (QAction *a : menu->actions())
                if (a->objectName() == text)
                    item = a;
            ASSERT_TRUE(item && item->isVisible() && item->isEnabled()) << "the pop-up has no item " << text.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            EXPECT_TRUE(waitFor([&] { return !menu->isVisible(); }, 2000)) << "the pop-up stays open";
            quiet();
            break;
        }
        case A::Hidden:
            EXPECT_EQ(Shown<QWidget>(name), nullptr) << name.toStdString() << " is shown";
            break;
        case A::Wait:
            RunDelayedSteps(text.toInt());
            break;
        case A::LinkDown:
            link->ResetConnection(false);
            ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }, 3000));
            break;
        case A::LinkUp:
            link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QString(), false);
            ASSERT_TRUE(waitFor([&] { return link->tcpConnected(); }, 5000)) << "the link does not come back";
            break;
        case A::Sees: {
            auto *view = Shown<QAbstractItemView>(name);
            ASSERT_TRUE(view) << "no list " << name.toStdString() << " is shown";
            EXPECT_TRUE(ItemOf(view, text).isValid()) << name.toStdString() << " does not show " << text.toStdString();
            break;
        }
        }
        RunDelayedSteps();
    }

    QString Ask(const TCheck &c)
    {
        const QString sql = Fill(c.sql.c_str());
        static const QRegularExpression inFile(QStringLiteral("^FILE (\\S+) WHERE (\\w+) = '(.*)'$"));
        if (const QRegularExpressionMatch m = inFile.match(sql); m.hasMatch())
            return QString::number(RowsInFile(m.captured(1), m.captured(2), m.captured(3)));
        return Db().scalar(sql).toString();
    }
    // The rows of a data packet of the project folder whose field holds value.
    static int RowsInFile(const QString &name, const QString &field, const QString &value)
    {
        const QString file = ZavTheLocations::instance().ProjDir + name;
        if (!QFileInfo::exists(file))
            return 0;
        const trv::DataPacket p = trv::datapacket::loadFile(file);
        const int column = trv::indexOfField(p.fields, field);
        if (column < 0)
            return -1;
        return int(std::count_if(p.rows.begin(), p.rows.end(),
                                 [&](const std::vector<QVariant> &r) { return r[size_t(column)].toString() == value; }));
    }

    QStringList Expected(const char *programs)
    {
        QStringList out;
        for (const QString &who : QString::fromLatin1(programs).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out << Address(aliases.at(QLatin1Char('{') + who + QLatin1Char('}')));
        out.sort();
        return out;
    }

    // The modules that programming steps went to since the bus's words
    // were last cleared, as "group.address": a step is three words, the
    // first (address, 240 + group).
    QStringList Programmed() const
    {
        QStringList out;
        const auto words = bus.receivedPairs();
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].second >= 240) {
                const QString at = QStringLiteral("%1.%2").arg(words[i].second - 240).arg(words[i].first);
                if (!out.contains(at))
                    out << at;
                i += 2;
            }
        out.sort();
        return out;
    }

    std::map<QString, QString> aliases;
    PickerDriver pick;
    qsizetype said = 0; // what the program had said before the last step
};

TEST_P(EditorJourney, TheUsersWayThroughIt)
{
    const TEditorJourney &j = GetParam();
    if (j.ownTile) {
        // The members named on the tile's rows (a dimmer's tile also makes
        // its group's scene members).
        const auto own = [&](const QString &prefix) {
            QStringList named;
            for (const QString &id : MakeMembers(QString::fromLatin1(j.ownTile), prefix))
                if (Column(id, QStringLiteral("NAME")).toString().startsWith(prefix))
                    named << id;
            return named;
        };
        QStringList mine = own(QStringLiteral("Eigen"));
        if (mine.size() < 2)
            mine += own(QStringLiteral("Tweede"));
        ASSERT_GE(mine.size(), 2);
        // Their modules answer the version question with the member's own.
        for (const QString &id : mine) {
            const QString version = Column(id, QStringLiteral("\"VERSION\"")).toString();
            if (const int firmware = version.section(QLatin1Char('_'), -1).toInt(); firmware > 0)
                ModuleOf(id)->firmware = firmware;
        }
        aliases[QStringLiteral("{A}")] = mine[0];
        aliases[QStringLiteral("{B}")] = mine[1];
    }
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    ASSERT_EQ(targets.size(), 1);
    aliases[QStringLiteral("{T}")] = targets[0];
    for (const QString &who : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T")}) {
        const QString id = aliases[QLatin1Char('{') + who + QLatin1Char('}')];
        if (!id.isEmpty())
            aliases[QLatin1Char('{') + who + QStringLiteral("N}")] = Column(id, QStringLiteral("NAME")).toString();
    }
    Click(main->btnHome);

    std::vector<TCheck> kept;
    for (const TStage &stage : j.stages) {
        SCOPED_TRACE(stage.what);
        const qsizetype said = prompts->shown.size();
        const TMemories before = Memories();
        ClearBus();
        for (const TStep &step : stage.steps) {
            Do(step);
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(Programmed(), Expected(stage.programs))
            << "the modules programmed; the words on the bus: " << ::testing::PrintToString(bus.receivedPairs())
            << "; the program said: " << prompts->shown.mid(said).join(QLatin1Char('|')).toStdString();
        if (stage.sameMemory) {
            EXPECT_EQ(Changed(before, Memories()), QStringList()) << "a module's memory changed";
        }
        for (const TCheck &c : stage.checks) {
            EXPECT_EQ(Ask(c), Fill(c.expected.c_str())) << Fill(c.sql.c_str()).toStdString();
            if (stage.kept)
                kept.push_back(c);
        }
        EXPECT_FALSE(pick.IsOpen()) << "the picker is left open";
        EXPECT_EQ(Blocked(), QStringList());
        if (stage.onEditor) {
            // A form's controls stand on its page (the form itself stays hidden).
            const QString cls = QString::fromLatin1(j.editorClass);
            const auto row = std::find_if(EditorKeyTable().begin(), EditorKeyTable().end(),
                                          [&](const TEditorKey &k) { return k.editorClass == cls; });
            QWidget *editor = row != EditorKeyTable().end() && row->kind == TEditorKind::Form
                ? main->Navigation->Dispatcher().page(row->page)
                : main->Navigation->DispatchedEditor(cls);
            EXPECT_TRUE(editor && editor->isVisible())
                << j.editorClass << " is not shown; the program shows " << DataModuleKVS->RetForm.toStdString();
        }
    }

    // The project closed and opened again keeps what was made.
    restart();
    ASSERT_TRUE(projectShown());
    for (const TCheck &c : kept)
        EXPECT_EQ(Ask(c), Fill(c.expected.c_str())) << "after reopening: " << Fill(c.sql.c_str()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEditorWithoutATile, EditorJourney, ::testing::ValuesIn(kEditorJourneys),
                         [](const ::testing::TestParamInfo<TEditorJourney> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
