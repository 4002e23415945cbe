#pragma once
// Creating members: the working core of the add-member form, without
// widgets. It holds the to-create list (the members of one module box, in
// box order), the box's count, standard group and input count, the chosen
// tile, the eight name/group/address rows with their labels and visibility,
// and the shutter set-up as plain state; the form (AddNewMemberForm.h) binds
// its controls to them. The tiles are one table (Tiles()) and one handler
// (TileClick) prepares the box of any tile, so the sign-on of a new module
// and the training projects drive the same instance from code (Instance()),
// with or without the form on screen. What the form shows (pages, frames,
// status line, member list, shutter buttons) goes through the callbacks of
// Screen; messages through the prompt service.
//
// Window thread, on the shared data module (DataModuleKVS). Address checks
// and proposals read private cursors, so the shared members cursor and its
// filter stay put; only creation moves it. Nothing reaches the bus while
// members are created: HoldBusProgramming is held for the whole run.
#include "members/uCreateModules.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace trv {
class DataSet;
}

// What the name check advises while a name row is typed in.
struct TNameCheck {
    enum class Frame { None, Crimson, Yellow, Orange };
    QString Tip;     // empty: the tip is hidden
    QString Warning; // empty: the character warning is hidden
    QString Note;    // why the frame is orange (a long name); empty: none
    Frame LengthFrame = Frame::None;
    QColor frameColor() const; // invalid for None
};

// The rows of the tile page, top to bottom.
enum class TTileRow { Relays, Dimmers, Inputs, Sensors, Access, Displays, Audio, Software };

// One tile of the add-member screen: what a click on it prepares.
struct TTileDef {
    enum class Shutters { Leave, Show, Hide }; // the entry page's shutter buttons
    enum class Labels { Single, Relays, RelaysAndInput, Shutters, Dimmers, ButtonsAndLeds };
    QString Tile;    // image name, "imgSWC4R"
    QString Hint;
    int MemberType = 0;
    QString Version;
    QString BoxDesc;
    int StdGroup = 0;
    int Members = 1;      // members of the box
    int Rows = 1;         // name rows shown
    bool Consecutive = false;
    TTileRow Row = TTileRow::Relays;
    int InputCount = 0;   // 2, 4 or 6: an input module's connections
    Shutters ShutterButtons = Shutters::Leave;
    Labels NameLabels = Labels::Single;
    // The last member of the box is an input module in group 1 (PQN_24).
    bool InputModuleLast = false;
};

// The fields and default rows a new member gets by its type.
struct TTypeDefaults {
    // What sets a member's fields beyond the common ones, by box position.
    enum class Special {
        None,
        ShutterPartner, // SCREENID = the id of the other relay of its pair (1-2, 3-4)
        InputPair,      // buttons at 1 and leds at 2, each pointing at the other
        InputCountPins, // PINS from the box's input count
        ProjectPresets, // STRVAL1/2 = the project's preset names 1 and 2
    };
    int memberType = 0;
    QList<QPair<QString, int>> fields;
    // MODINFO1, MODINFO2 ... with these values.
    static QList<QPair<QString, int>> ModInfo(std::initializer_list<int> values);
    createmodules::TRoutine rows = createmodules::TRoutine::None;
    bool groupControls = false;
    Special special = Special::None;
};

class TAddNewMember {
public:
    TAddNewMember();
    ~TAddNewMember();
    TAddNewMember(const TAddNewMember &) = delete;
    TAddNewMember &operator=(const TAddNewMember &) = delete;

    // The to-create list: MemberType, Version (10), MemberID (20),
    // BoxDesc (20), ScreenID (20), RolluikType (32), Rolluikrichting (32),
    // Picture (50). Entry n is box position n.
    trv::DataSet *cdsToCreate = nullptr;

    int CreatingNrOf = 0; // members of the box, 1 to 8
    int CreatingStGr = 0; // standard group of the chosen tile
    int InputCount = 0;   // 2, 4 or 6 for an input module: its PINS
    QString SelectedImage; // the chosen tile's image name, such as "imgSWC4R"

    // Name row n (edNameN with its label) and group/address row n
    // (spNewGN, spNewAN).
    struct TEntryRow {
        QString Name;
        int Group = 0;
        int Address = 0;
        QString Label;
        bool NameShown = false;
        bool AddressShown = false;
    };
    static constexpr int MaxRows = 8;
    std::array<TEntryRow, MaxRows> Rows;
    bool ShutterButtonsShown = false; // imgRol12, imgRol34
    int RolNr = 0;                    // 1 or 3: the first relay of the pair set up as a shutter

    struct TScreen {
        std::function<void(bool enabled)> EnableCreateButton;
        // Row n (1-based) gets a crimson frame.
        std::function<void(int row)> MarkNameConflict;
        std::function<void(int row)> MarkAddressConflict;
        // The member made last: its name and its type's Dutch description,
        // shown as "Laatst aangemaakt: " + name + " - " + description in
        // the language of the screens; shown again for the last member
        // stored when the next one is not (both empty: none was).
        std::function<void(const QString &name, const QString &typeDesc)> ShowLastCreated;
        // Whether the main window's member list exists; when it does, the
        // last created member becomes the selected one and these run.
        std::function<bool()> MemberListExists;
        std::function<void()> LocateTheMember;
        std::function<void()> FillMembersGrid;
        std::function<void()> HideShutterButtons;
        // The rows, labels, visibility and shutter buttons changed.
        std::function<void()> ShowState;
        // The entry page slides in for SelectedImage, name row 1 focused.
        std::function<void()> ShowEntryPage;
        // The shutter page for the pair from RolNr.
        std::function<void()> ShowShutterPage;
        std::function<void()> ShowTilePage;
    } Screen;

    // The one instance the add-member form binds to and that the sign-on
    // and the training projects drive; its member-list steps reach the main
    // window's navigation when that exists.
    static TAddNewMember &Instance();

    // ---- tiles ---------------------------------------------------------
    static const std::vector<TTileDef> &Tiles();
    static const TTileDef *FindTile(const QString &tile);
    // The labels a tile gives its name rows (empty for a one-member tile:
    // it sets row 1 only).
    static QStringList NameLabels(TTileDef::Labels set);
    // The click handler of every tile (imgSWC1RClick ...): prepares a fresh
    // list of the tile's box, its proposal and the entry page. False for an
    // unknown tile (nothing changes).
    bool TileClick(const QString &tile);
    // The common path of the one-member tiles.
    void PrepareSingleMember(int stdGroup, int memberType, const QString &tile, int nameRows,
                             const QString &version, const QString &boxDesc);
    // Name rows and address rows 2 up to count shown, the others hidden; 1
    // hides all of 2-8; another count hides only the address rows 2-8.
    void ShowNameRows(int count);
    // Remembers the tile and shows the entry page.
    void UseThisImage(const QString &tile);
    // Runs CreateTheMembers; after a success the same tile again (a fresh
    // list, new ids, the next addresses). The create button and the Enter
    // key of a name row.
    bool btnCreateMemberClick();
    // Back to the tile page, shutter buttons hidden.
    void btnBackClick();
    // The shutter set-up of relays 1-2 (imgRol12) or 3-4 (imgRol34).
    void imgRol12Click();
    void imgRol34Click();
    // Names the pair from the location (" Op" then " Neer" with upFirst,
    // else the reverse), makes both shutter members (type 20) and records
    // the direction ("Op/neer", "Neer/op") and the motor ("Wisselspanning",
    // "Gelijkspanning"); then the entry page.
    void btnRolOkClick(const QString &location, bool upFirst, bool alternating);

    // The defaults of a new member of this type; null for a type that gets
    // its row and nothing else.
    static const TTypeDefaults *DefaultsOf(int memberType);

    // Checks the rows against the project and creates the list's members
    // with their defaults, default rows and group controls. False (nothing
    // written, list kept) when a name is empty or a group/address pair is
    // taken, out of range, or given twice in the box (the message says which
    // and, for a taken one, whose it is); also false when a step failed
    // part-way (logged; the members made so far stay).
    bool CreateTheMembers();
    // Empties the list, clears the name rows and disables the create button.
    void ClearToCreate();
    // A fresh list of count entries of one type and version, each with its
    // own new MEMBERID.
    void GenerateAllMemberIDs(int count, int memberType, const QString &version);
    // Appends one entry; returns its new MEMBERID.
    QString AppendToCreate(int memberType, const QString &version, const QString &boxDesc = QString());
    // Proposes groups and addresses for the eight rows: every row in
    // CreatingStGr, at the lowest addresses 1-252 that no member of the
    // group has (group controls included: what is proposed is what the
    // check takes); consecutive: a block of CreatingNrOf such addresses.
    // Rows that find no room in the group go on to the next groups; a row
    // with no address left anywhere gets 0.
    void FindNewAddresses(bool consecutive);
    // Lowest address 1-252 that no member of the group has; 1 for an empty
    // group and for a full one.
    int FirstFreeAddress(int group);
    bool GroupAddressExists(int group, int address);
    // The name of the member at group.address; none when it is free.
    std::optional<QString> MemberAt(int group, int address);

    // Why the rows cannot be created at their places.
    static inline const QString kAddressOutOfRange =
        QStringLiteral("Het adres %1 kan niet: een member krijgt een adres van 1 tot 252.");
    static inline const QString kGroupOutOfRange =
        QStringLiteral("De groep %1 kan niet: een member krijgt een groep van 0 tot 15.");
    static inline const QString kAddressTwice =
        QStringLiteral("Het adres %1.%2 is twee keer gekozen: elke member krijgt een eigen adres.");
    static inline const QString kAddressTaken =
        QStringLiteral("Een van de gekozen groepen en/of adressen bestaat al: %1.%2 is het adres van %3");
    // The advice while name row text is typed in.
    static TNameCheck CheckMemberName(const QString &text);
    static inline const QString kLongName = QStringLiteral("De tekstlengte zou niet langer dan 20 karakters moeten zijn");
    // The longest name a member keeps (the column's size).
    static constexpr int MaxNameLength = 100;
    // The image name of box position 1-8: a box's partial picture, else the
    // chosen tile's.
    QString PartPictureName(int position) const;

private:
    // One entry of the to-create list, read once.
    struct TEntry {
        int memberType = 0;
        QString version, memberId, boxDesc;
    };
    std::vector<TEntry> entries() const;
    // The first row whose place cannot be taken, with the reason; 0 when
    // every place is free.
    int addressConflict(int rowsToCheck, QString &why);
    int nameConflict(int rowsToCheck) const;
    // Stores one member whole (or throws); the footer then names it.
    void createMember(const std::vector<TEntry> &list, int position);
    struct TLastCreated {
        QString name, typeDesc;
    };
    // The storing itself; made gets what the footer is to say of it.
    void storeMember(const std::vector<TEntry> &list, int position, TLastCreated &made);
    void showState();
    void setEntry(int position, const QString &field, const QVariant &value);

    std::unique_ptr<trv::DataSet> m_toCreate;
};
