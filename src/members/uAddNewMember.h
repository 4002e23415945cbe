#pragma once
// Creating members: the working core of the add-member form, without
// widgets. It holds the to-create list (the members of one module box, in
// box order), the box's count, standard group and input count, the chosen
// tile, and the eight name/group/address rows as plain state; the form binds
// its controls to them. What the form shows (frames, status line, member
// list, shutter buttons) goes through the callbacks of Screen; messages
// through the prompt service.
//
// Window thread, on the shared data module (DataModuleKVS). Address checks
// and proposals read private cursors, so the shared members cursor and its
// filter stay put; only creation moves it. Nothing reaches the bus while
// members are created: HoldBusProgramming is held for the whole run.
#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace trv {
class DataSet;
}

// What the name check advises while a name row is typed in.
struct TNameCheck {
    enum class Frame { None, Crimson, Yellow, Orange };
    QString Tip;     // empty: the tip is hidden
    QString Warning; // empty: the character warning is hidden
    Frame LengthFrame = Frame::None;
    QColor frameColor() const; // invalid for None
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

    // Name row n (edNameN) and group/address row n (spNewGN, spNewAN).
    struct TEntryRow {
        QString Name;
        int Group = 0;
        int Address = 0;
    };
    static constexpr int MaxRows = 8;
    std::array<TEntryRow, MaxRows> Rows;

    struct TScreen {
        std::function<void(bool enabled)> EnableCreateButton;
        // Row n (1-based) gets a crimson frame.
        std::function<void(int row)> MarkNameConflict;
        std::function<void(int row)> MarkAddressConflict;
        // "Laatst aangemaakt: " + name + " - " + type description.
        std::function<void(const QString &text)> ShowLastCreated;
        // Whether the main window's member list exists; when it does, the
        // last created member becomes the selected one and these run.
        std::function<bool()> MemberListExists;
        std::function<void()> LocateTheMember;
        std::function<void()> FillMembersGrid;
        std::function<void()> HideShutterButtons;
    } Screen;

    // Checks the rows against the project and creates the list's members
    // with their defaults, default rows and group controls. False (nothing
    // written, list kept) when a name is empty or a group/address pair is
    // taken, out of range, or given twice in the box; also false when a step
    // failed part-way (logged; the members made so far stay).
    bool CreateTheMembers();
    // Empties the list, clears the name rows and disables the create button.
    void ClearToCreate();
    // A fresh list of count entries of one type and version, each with its
    // own new MEMBERID.
    void GenerateAllMemberIDs(int count, int memberType, const QString &version);
    // Appends one entry; returns its new MEMBERID.
    QString AppendToCreate(int memberType, const QString &version, const QString &boxDesc = QString());
    // Proposes groups and addresses for the eight rows: every row in
    // CreatingStGr, at the lowest free addresses (consecutive: a block of
    // CreatingNrOf free addresses). Group-control addresses 219-229 and 253
    // and above count as free here; a row with no address left gets 0.
    void FindNewAddresses(bool consecutive);
    // Lowest address 1-252 that no member of the group has; 1 for an empty
    // group and for a full one.
    int FirstFreeAddress(int group);
    bool GroupAddressExists(int group, int address);
    // The advice while name row text is typed in.
    static TNameCheck CheckMemberName(const QString &text);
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
    int addressConflict(int rowsToCheck);
    int nameConflict(int rowsToCheck) const;
    void createMember(const std::vector<TEntry> &list, int position);

    std::unique_ptr<trv::DataSet> m_toCreate;
};
