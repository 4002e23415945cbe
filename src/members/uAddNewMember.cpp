/*
 * Creates the members of one module box from a tile the installer clicks. TileClick looks the tile
 * up, proposes free addresses in Rows, fills the to-create list with types and fresh ids and
 * records the picture; CreateTheMembers later checks the rows and stores the members one after
 * another. Rows and the to-create list are tied by position only: entry n takes its name, group
 * and address from Rows[n - 1]. CreatingNrOf and CreatingStGr steer the address search and so must
 * be set before it. The screen is reached only through optional callbacks in Screen, so the logic
 * runs without one.
 */
#include "members/uAddNewMember.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "members/MemberListLink.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <QScopeGuard>
#include <QSet>

using createmodules::TRoutine;
using trv::DataSet;

namespace {

// Member addresses run from 1 to 252 and groups from 0 to 15. Group 0 is valid while address 0 is
// not, which lets an address of 0 stand for "no proposal" in the rows.
constexpr int kFirstMemberAddress = 1;
constexpr int kLastMemberAddress = TDataModuleKVS::LastMemberAddress; // 252
constexpr int kLastGroup = 15;

using TSpecial = TTypeDefaults::Special;

// Lets the table below list plain values; the first goes to MODINFO1, the next to MODINFO2, and so
// on.
QList<QPair<QString, int>> tileModInfo(std::initializer_list<int> values)
{
    return TTypeDefaults::ModInfo(values);
}

QPair<QString, int> field(const char *name, int value)
{
    return qMakePair(QString::fromLatin1(name), value);
}

// The defaults of a new member per type; a type not listed gets its row
// and nothing else.
const QList<TTypeDefaults> &typeDefaults()
{
    // Built once, on the first call, and not changed afterwards. DefaultsOf hands out pointers
    // into this list, so it must not grow or be rebuilt while the program runs.
    static const QList<TTypeDefaults> t = [] {
        // Shared by types 3, 21 and 24, which add their own PINS value. MODINFO3 and MODINFO4 are
        // left out on purpose for type 21: there they depend on the position in the box and are
        // set by the InputPair step in storeMember.
        const auto inputModule = QList<QPair<QString, int>>{field("MODINFO1", 3), field("MODINFO2", 3), field("MODINFO5", 5)};
        const auto relay4 = tileModInfo({60, 60, 60, 60});
        // After the type come the fields to set, the routine that makes the default rows, whether
        // the group's control members are made too, and a special step for values that depend on
        // the position, the input count or the project. The fields are written after PARAM1 to
        // PARAM16 are zeroed, so a -1 given here stays.
        QList<TTypeDefaults> l{
            {1, tileModInfo({60, 1, 1}), TRoutine::SWC},
            // A shutter relay drives its motor in shutter mode (parameter 4),
            // as the single-member dialog and the pairing in the picker set it.
            {20, tileModInfo({60, 1, 1}) << field("PARAM4", -1), TRoutine::SWC, false, TSpecial::ShutterPartner},
            {2, tileModInfo({30, 7, 5}), TRoutine::GLW1K, true},
            {3, inputModule, TRoutine::PQN, false, TSpecial::InputCountPins},
            {21, inputModule + QList<QPair<QString, int>>{field("PINS", 6)}, TRoutine::PQN, false, TSpecial::InputPair},
            {24, inputModule + QList<QPair<QString, int>>{field("PINS", 4)}, TRoutine::PQN},
            {5, tileModInfo({3}), TRoutine::MVD},
            {6, tileModInfo({180}), TRoutine::AKQ},
            {10, tileModInfo({180}), TRoutine::AKQ},
            {61, tileModInfo({180}), TRoutine::AKQ},
            {7, tileModInfo({34, 44, 20, 10, 20, 240, 0, 200, 0, 0}), TRoutine::QTH},
            {8, tileModInfo({10}), TRoutine::QPT},
            {9, tileModInfo({8, 10, 1, 2, 3, 4, 5, 6, 7, 8}), TRoutine::QPM},
            {11, {field("MODINFO17", 60)}, TRoutine::PHQ},
            {12, tileModInfo({3}), TRoutine::RTC},
            {13, tileModInfo({48, 3, 2, 10}), TRoutine::ANQ},
            {15, {}, TRoutine::None},
            {17, tileModInfo({3}), TRoutine::VSN},
            {18, tileModInfo({8, 255, 255, 255, 255, 8}), TRoutine::DMX, true},
            {27, {}, TRoutine::QSX},
            {28, {}, TRoutine::CJ8},
            {29, tileModInfo({120, 1, 1, 2, 3, 4, 100, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}), TRoutine::HQI},
            {31, tileModInfo({34, 44, 30, 20, 38, 36, 38, 20, 1, 20, 0, 0, 10, 3}), TRoutine::HCQ, false,
             TSpecial::ProjectPresets},
            {32, relay4, TRoutine::SWQ},
            {321, relay4, TRoutine::SWQ},
            {322, relay4, TRoutine::SWQ},
            {323, relay4, TRoutine::SWQ},
            {33, tileModInfo({3}), TRoutine::AN10V},
            {34, {}, TRoutine::HVQ},
            {62, tileModInfo({1, 2, 3, 4, 220, 30, 3, 6}), TRoutine::AQP},
            {121, {}, TRoutine::RGBW, true},
            {123, {field("PARAM1", -1)}, TRoutine::RGBW, true},
            {122, {}, TRoutine::EID},
            // The legacy five-channel dimmer: its editor needs its lines.
            {219, {}, TRoutine::OldDim, true},
            {222, {field("MODINFO1", 2), field("MODINFO2", 2)}, TRoutine::InOld},
            {223, {field("PARAM1", -1)}, TRoutine::OldRC5},
            {228, {field("PARAM1", -1), field("PARAM4", -1), field("PARAM15", -1)}, TRoutine::OldLogic},
            {229, {}, TRoutine::None},
        };
        return l;
    }();
    return t;
}

// The boxes whose positions have partial pictures: tile, positions.
struct TPartialPictures {
    const char *tile;
    int positions;
};
// A tile listed here has a picture per position, named by the tile plus the number: imgSWQ at
// position 3 becomes imgSWQ3. Adding a tile here means that pictures for positions 1 up to its
// count must exist under those names.
constexpr TPartialPictures kPartialPictures[] = {
    {"imgSWC4R", 4}, {"imgS4P6", 5}, {"imgS4P6R", 5}, {"imgSWQ", 4},
    {"imgPW2", 4},   {"imgPW4", 4},  {"imgRFJ", 4},
};

// A second cursor on the members without filter, index or handlers.
std::unique_ptr<DataSet> memberCursor(TDataModuleKVS &dm)
{
    // The table can still be closed when the first address is looked up, so it is opened before
    // the clone is taken.
    if (!dm.cdsMembers->active())
        TOpenDataSets::MembersOpen();
    return dm.cdsMembers->clone(true);
}

// The addresses of the members a filtered cursor shows.
QSet<int> addressesOf(DataSet &c)
{
    QSet<int> used;
    // The field is fetched once and follows the cursor, so each pass of the loop reads the current
    // record's address. Members with a null address are left out instead of being counted under
    // some number.
    trv::Field &adr = c.fieldByName(QStringLiteral("ADDRESS"));
    for (c.first(); !c.eof(); c.next())
        if (!adr.isNull())
            used.insert(adr.asInteger());
    return used;
}

// Gives the caller a cursor of its own, limited to one group. The filter lives and ends with that
// cursor, so the members table's own filter and position are not used for the search.
std::unique_ptr<DataSet> groupCursor(TDataModuleKVS &dm, int group, const QString &extra = QString())
{
    auto c = memberCursor(dm);
    c->setFilter(trv::filters::allOf({trv::filters::equals(QStringLiteral("Group"), group), extra}));
    c->setFiltered(true);
    return c;
}

// Switches the members' filter off and gives it back however the run ends.
class MembersFilterOff {
public:
    // The filter state and text are read in the initialiser list, before the body switches the
    // filter off; reading the state afterwards would always give "off" and nothing would be
    // restored.
    explicit MembersFilterOff(DataSet &m) : m_m(m), m_was(m.filtered()), m_text(m.filter()) { m.setFiltered(false); }
    ~MembersFilterOff()
    {
        // The filter was off already, so there is nothing to give back.
        if (!m_was)
            return;
        // A destructor must not let an exception out: during the unwinding of another one that
        // would end the program. A failed restore is therefore only logged.
        try {
            m_m.setFiltered(true);
            m_m.setFilter(m_text);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TAddNewMember.CreateTheMembers/restore filter"), e);
        }
    }

private:
    DataSet &m_m;
    bool m_was;
    QString m_text;
};

} // namespace

// Numbers the values from 1 in the order given: {60, 1, 1} becomes MODINFO1 = 60, MODINFO2 = 1,
// MODINFO3 = 1. A field cannot be skipped this way; for a single higher one the pair is written
// out, as type 11 does with MODINFO17.
QList<QPair<QString, int>> TTypeDefaults::ModInfo(std::initializer_list<int> values)
{
    QList<QPair<QString, int>> f;
    int n = 1;
    for (int v : values)
        f << qMakePair(QStringLiteral("MODINFO%1").arg(n++), v);
    return f;
}

// Without a frame the result is an invalid QColor, so a caller has to test isValid() before
// painting with it. The last return covers a value outside the enum.
QColor TNameCheck::frameColor() const
{
    switch (LengthFrame) {
    case Frame::None: return {};
    case Frame::Crimson: return QColor(0xDC, 0x14, 0x3C);
    case Frame::Yellow: return QColor(0xFF, 0xFF, 0x00);
    case Frame::Orange: return QColor(0xFF, 0xA5, 0x00);
    }
    return {};
}

// m_toCreate owns the list and cdsToCreate is a plain pointer to the same object, so it must not
// be deleted or used after this object is gone. The rows start with their general labels and only
// the first one visible, the same state ShowNameRows(1) gives.
TAddNewMember::TAddNewMember() : m_toCreate(std::make_unique<DataSet>(QStringLiteral("cdsToCreate")))
{
    cdsToCreate = m_toCreate.get();
    cdsToCreate->setFieldDefs({trv::FieldDef::integer(QStringLiteral("MemberType")),
                               trv::FieldDef::string(QStringLiteral("Version"), 10),
                               trv::FieldDef::string(QStringLiteral("MemberID"), 20),
                               trv::FieldDef::string(QStringLiteral("BoxDesc"), 20),
                               trv::FieldDef::string(QStringLiteral("ScreenID"), 20),
                               trv::FieldDef::string(QStringLiteral("RolluikType"), 32),
                               trv::FieldDef::string(QStringLiteral("Rolluikrichting"), 32),
                               trv::FieldDef::string(QStringLiteral("Picture"), 50)});
    cdsToCreate->createDataSet();
    // The list is a scratch table that is emptied and refilled per tile, so no change log is kept
    // for it.
    cdsToCreate->setLogChanges(false);
    for (int n = 1; n <= MaxRows; ++n)
        Rows[size_t(n - 1)].Label = QStringLiteral("Omschrijving %1:").arg(n);
    Rows[0].NameShown = true;
    Rows[0].AddressShown = true;
}

TAddNewMember::~TAddNewMember() = default;

// ---------------------------------------------------------------------------
// The to-create list

void TAddNewMember::ClearToCreate()
{
    // Empties the list and the typed names but leaves groups, addresses and labels as they are.
    // The create button goes off here and comes on again in UseThisImage, so a tile must be
    // prepared in that order: clear first, image last.
    cdsToCreate->emptyDataSet();
    if (Screen.EnableCreateButton)
        Screen.EnableCreateButton(false);
    for (TEntryRow &r : Rows)
        r.Name.clear();
}

QString TAddNewMember::AppendToCreate(int memberType, const QString &version, const QString &boxDesc)
{
    // The id is made now and not at storing, so that members of one box can refer to each other
    // before they are written. Without a data module the id stays empty, but the entry is still
    // added.
    const QString id = DataModuleKVS ? DataModuleKVS->GenerateMemberID() : QString();
    cdsToCreate->append();
    cdsToCreate->fieldByName(QStringLiteral("MemberType")).setValue(memberType);
    cdsToCreate->fieldByName(QStringLiteral("Version")).setValue(version);
    cdsToCreate->fieldByName(QStringLiteral("MemberID")).setValue(id);
    // An empty description leaves the field unset. For a box of several members only the first
    // entry needs one, since storeMember reads it from the front of the list.
    if (!boxDesc.isEmpty())
        cdsToCreate->fieldByName(QStringLiteral("BoxDesc")).setValue(boxDesc);
    cdsToCreate->post();
    return id;
}

void TAddNewMember::GenerateAllMemberIDs(int count, int memberType, const QString &version)
{
    // Starts from an empty list, so calling this twice does not add up. It also clears the names
    // typed so far.
    ClearToCreate();
    try {
        for (int i = 0; i < count; ++i)
            AppendToCreate(memberType, version);
    } catch (const std::exception &e) {
        // A failure halfway is logged and leaves the entries made up to then in the list.
        trv::logException(QStringLiteral("TAddNewMember.GenerateAllMemberIDs"), e);
    }
}

// Takes a copy of the list in record order, so element 0 is position 1. Storing works on this copy
// and does not depend on where the list's cursor stands; the call itself does move that cursor,
// although it is const.
std::vector<TAddNewMember::TEntry> TAddNewMember::entries() const
{
    std::vector<TEntry> out;
    DataSet &l = *cdsToCreate;
    for (l.first(); !l.eof(); l.next())
        out.push_back({l.fieldByName(QStringLiteral("MemberType")).asInteger(),
                       l.fieldByName(QStringLiteral("Version")).asString(),
                       l.fieldByName(QStringLiteral("MemberID")).asString(),
                       l.fieldByName(QStringLiteral("BoxDesc")).asString()});
    return out;
}

// ---------------------------------------------------------------------------
// Addresses

int TAddNewMember::FirstFreeAddress(int group)
{
    try {
        if (!DataModuleKVS)
            return kFirstMemberAddress;
        // Looks for the lowest gap, not the address after the highest: with 1, 2 and 4 in use the
        // answer is 3.
        auto c = groupCursor(*DataModuleKVS, group);
        const QSet<int> used = addressesOf(*c);
        for (int a = kFirstMemberAddress; a <= kLastMemberAddress; ++a)
            if (!used.contains(a))
                return a;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.FirstFreeAddress"), e);
    }
    // A full group and a failed read end here too, so the result is a proposal and not a promise
    // that the address is free. CreateTheMembers checks it again before it writes.
    return kFirstMemberAddress;
}

// Gives the name of the member that has the address, or nullopt when none is found. The optional
// matters: a member with an empty name still occupies its address, which an empty string alone
// could not tell apart from a free one. No data module or a failed read gives nullopt as well.
std::optional<QString> TAddNewMember::MemberAt(int group, int address)
{
    try {
        if (!DataModuleKVS)
            return std::nullopt;
        auto c = groupCursor(*DataModuleKVS, group);
        if (!c->locate(QStringLiteral("ADDRESS"), {address}))
            return std::nullopt;
        return c->fieldByName(QStringLiteral("NAME")).asString();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.MemberAt"), e);
        return std::nullopt;
    }
}

// The yes or no form of MemberAt for callers that do not need the name. It also answers false
// without a data module and after a logged failure.
bool TAddNewMember::GroupAddressExists(int group, int address)
{
    try {
        if (!DataModuleKVS)
            return false;
        auto c = groupCursor(*DataModuleKVS, group);
        return c->locate(QStringLiteral("ADDRESS"), {address});
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.GroupAddressExists"), e);
        return false;
    }
}

void TAddNewMember::FindNewAddresses(bool consecutive)
{
    trv::logInfo(QStringLiteral("TAddNewMember.FindNewAddresses"));
    // Every address a member of a group has is taken, the group controls'
    // included: a proposal is an address the check will take.
    auto takenIn = [](int group) {
        // After a failed read the set holds nothing, so the proposals for that group start at its
        // first address.
        QSet<int> taken;
        try {
            if (DataModuleKVS) {
                auto c = groupCursor(*DataModuleKVS, group);
                taken = addressesOf(*c);
            }
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TAddNewMember.FindNewAddresses"), e);
        }
        return taken;
    };
    // The standard group first, then the groups after it (a full group
    // sends the rest of the box on to the next one with room).
    const int first = qBound(0, CreatingStGr, kLastGroup);
    // Only the consecutive search uses this count; it is kept from 1 up to MaxRows so that the run
    // has a length and fits the rows.
    const int n = qBound(1, CreatingNrOf, MaxRows);
    // Whatever is not filled below keeps address 0. That is outside the range, so addressConflict
    // refuses the row until the installer enters an address. This reset also overwrites groups set
    // earlier; a row that belongs in another group must be changed after this call.
    for (TEntryRow &r : Rows) {
        r.Group = first;
        r.Address = 0;
    }
    // Separate addresses: the rows, hidden ones included, take the free addresses in ascending
    // order. With 1 and 3 taken in group 2, the first three rows get 2.2, 2.4 and 2.5. If the
    // group runs out, the remaining rows go on in the next group, so one box can end up spread
    // over two.
    if (!consecutive) {
        size_t row = 0;
        for (int step = 0; step <= kLastGroup && row < Rows.size(); ++step) {
            // Wraps past group 15 to group 0, so the sixteen steps visit each group once: starting
            // at 5 the order is 5 to 15, then 0 to 4.
            const int g = (first + step) % (kLastGroup + 1);
            const QSet<int> taken = takenIn(g);
            for (int a = kFirstMemberAddress; a <= kLastMemberAddress && row < Rows.size(); ++a) {
                if (taken.contains(a))
                    continue;
                TEntryRow &r = Rows[row++];
                r.Group = g;
                r.Address = a;
            }
        }
        return;
    }
    // Consecutive addresses: the box needs n free ones in a row inside one group, so it is never
    // split. If no group has such a run, the loops end with the rows still at address 0 in the
    // standard group.
    for (int step = 0; step <= kLastGroup; ++step) {
        const int g = (first + step) % (kLastGroup + 1);
        const QSet<int> taken = takenIn(g);
        // The start may go no further than where the last address of the run is still 252; for n =
        // 4 that is 249. With only 3 taken, starts 1, 2 and 3 fail and the run becomes 4, 5, 6, 7.
        for (int s = kFirstMemberAddress; s + n - 1 <= kLastMemberAddress; ++s) {
            bool all = true;
            for (int i = 0; i < n && all; ++i)
                all = !taken.contains(s + i);
            if (!all)
                continue;
            // Only the first n addresses were tested. The rows after them simply count on from the
            // run, and get 0 where that would pass 252.
            for (int i = 0; i < MaxRows; ++i) {
                Rows[size_t(i)].Group = g;
                Rows[size_t(i)].Address = s + i <= kLastMemberAddress ? s + i : 0;
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Names and pictures

TNameCheck TAddNewMember::CheckMemberName(const QString &text)
{
    // Only reports: a tip, a warning, a note and a frame for the screen to show. The tip is
    // decided first and stays in the result even when the characters are refused further on.
    TNameCheck r;
    if (!text.isEmpty()) {
        static const char *const tooLong[] = {"badkamer",        "buitenverlichting", "verdieping", "gelijkvloers",
                                              "bewegingsmelder", "stopcontact",       "stopkontakt"};
        // The whole text is compared, without regard to case: "Badkamer" gives the tip, "Badkamer
        // 1" does not.
        const QString lower = text.toLower();
        for (const char *w : tooLong)
            if (lower == QLatin1String(w))
                r.Tip = QStringLiteral("Tip: hou de omschrijving kort. Te lange omschrijvingen worden onleesbaar in apps.");
        if (r.Tip.isEmpty() && (lower == QLatin1String("licht") || lower == QLatin1String("verlicht")))
            r.Tip = QStringLiteral("De kans dat het in dit systeem over verlichting gaat, is groot\n"
                                   "Gebruik alleen essentiele informatie. Hou de omschrijving zo kort mogelijk");
    }
    // Characters that are not allowed outrank the length: the crimson frame is set and the length
    // is not looked at any more.
    if (!ZavCStuff::ValidString(text, QStringLiteral("MemberName"))) {
        r.Warning = QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");
        r.LengthFrame = TNameCheck::Frame::Crimson;
        return r;
    }
    // Up to 16 characters there is no frame, from 17 to 20 it is yellow, and from 21 it is orange
    // with a note. The longer limit is tested first, otherwise a text of 25 would stop at yellow.
    if (text.size() > 20) {
        r.LengthFrame = TNameCheck::Frame::Orange;
        r.Note = kLongName;
    }
    else if (text.size() > 16)
        r.LengthFrame = TNameCheck::Frame::Yellow;
    return r;
}

// Falls back to the tile's own picture when the tile has no partial ones or the position lies
// outside them. For imgSWC4R, position 2 gives imgSWC4R2 and position 5 gives imgSWC4R.
QString TAddNewMember::PartPictureName(int position) const
{
    for (const TPartialPictures &p : kPartialPictures)
        if (SelectedImage == QLatin1String(p.tile) && position >= 1 && position <= p.positions)
            return SelectedImage + QString::number(position);
    return SelectedImage;
}

// ---------------------------------------------------------------------------
// Creating

int TAddNewMember::addressConflict(int rowsToCheck, QString &why)
{
    // Gives the number of the first row that cannot be used, counted from 1, or 0 when there is
    // none; the reason is filled in only with a number. The range tests come before the database
    // lookup, so a row without a proposal (address 0) is refused without a search.
    for (int n = 1; n <= rowsToCheck; ++n) {
        const TEntryRow &r = Rows[size_t(n - 1)];
        if (r.Group < 0 || r.Group > kLastGroup) {
            why = kGroupOutOfRange.arg(r.Group);
            return n;
        }
        if (r.Address < kFirstMemberAddress || r.Address > kLastMemberAddress) {
            why = kAddressOutOfRange.arg(r.Address);
            return n;
        }
        // Two rows of one box on one address would make two modules answer as one.
        for (int k = 1; k < n; ++k)
            if (Rows[size_t(k - 1)].Group == r.Group && Rows[size_t(k - 1)].Address == r.Address) {
                why = kAddressTwice.arg(r.Group).arg(r.Address);
                return n;
            }
        // Tests the optional and not the name, so an address held by a nameless member counts as
        // taken.
        if (const std::optional<QString> owner = MemberAt(r.Group, r.Address)) {
            why = kAddressTaken.arg(r.Group).arg(r.Address).arg(*owner);
            return n;
        }
    }
    return 0;
}

int TAddNewMember::nameConflict(int rowsToCheck) const
{
    // Only an empty text is refused; a name of spaces is a name.
    for (int n = 1; n <= rowsToCheck; ++n)
        if (Rows[size_t(n - 1)].Name.isEmpty())
            return n;
    return 0;
}

// Stores the box member by member, each in a commit of its own. If the third one fails, the first
// two stay stored and the answer is false; the members are not undone as a box.
bool TAddNewMember::CreateTheMembers()
{
    const QString where = QStringLiteral("TAddNewMember.CreateTheMembers");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm) {
        trv::logError(where, QStringLiteral("no data module"));
        return false;
    }
    // No module writer sends anything while members are created; cleared
    // however the run ends.
    dm->HoldBusProgramming = true;
    const auto release = qScopeGuard([dm] { dm->HoldBusProgramming = false; });
    if (!dm->cdsMembers->active())
        TOpenDataSets::MembersOpen();
    // The filter must be off while storing: storeMember looks its new row up again by id, and a
    // filter that hides that row would make it seem not stored. The guard stands outside the try
    // so that the catch can cancel an open record before the filter comes back.
    DataSet &m = *dm->cdsMembers;
    MembersFilterOff filterOff(m);
    try {
        const std::vector<TEntry> list = entries();
        // Takes the larger of the announced count and the list's length, so a row that will be
        // written is also checked, and limits it to the rows that exist.
        const int rowsToCheck = qBound(0, qMax(CreatingNrOf, int(list.size())), MaxRows);
        QString why;
        // Both checks run before anything is shown, so the installer sees a missing name and a
        // wrong address in one attempt. Nothing has been written at this point.
        const int address = addressConflict(rowsToCheck, why);
        const int name = nameConflict(rowsToCheck);
        if (name) {
            if (Screen.MarkNameConflict)
                Screen.MarkNameConflict(name);
            trv::prompts().message(QStringLiteral("De omschrijving van de member ontbreekt"));
        }
        if (address) {
            if (Screen.MarkAddressConflict)
                Screen.MarkAddressConflict(address);
            trv::prompts().message(why);
        }
        if (name || address)
            return false;
        const int count = qMin(int(list.size()), MaxRows);
        for (int n = 1; n <= count; ++n)
            createMember(list, n);
        if (count > 0 && Screen.MemberListExists && Screen.MemberListExists()) {
            // The last member of the box becomes the selected one.
            ZavCStuff::instance().SelectedMember = list[size_t(count - 1)].memberId;
            if (Screen.LocateTheMember)
                Screen.LocateTheMember();
            if (Screen.FillMembersGrid)
                Screen.FillMembersGrid();
        }
        ShutterButtonsShown = false;
        if (Screen.HideShutterButtons)
            Screen.HideShutterButtons();
        return true;
    } catch (const std::exception &e) {
        // An insert or edit that was still open is cancelled, so the shared members table is back
        // in browse mode for its other users.
        if (m.active() && m.state() != trv::DataSetState::Browse)
            m.cancel();
        trv::logException(where, e);
        return false;
    }
}

void TAddNewMember::createMember(const std::vector<TEntry> &list, int position)
{
    // Filled by storeMember while it writes; used here only if that call returns, as an exception
    // skips the display.
    TLastCreated made;
    storeMember(list, position, made); // throws when the member is not stored
    // Named once it is stored: a member the database refused is never
    // shown as made, and the footer keeps what this screen made last.
    if (Screen.ShowLastCreated)
        Screen.ShowLastCreated(made.name, made.typeDesc);
}

// The order matters: the row is posted and saved first, then found again by its id, and only then
// come the default rows and group controls that belong to it. The commit is last; leaving earlier
// by an exception means it is not reached.
void TAddNewMember::storeMember(const std::vector<TEntry> &list, int position, TLastCreated &made)
{
    TDataModuleKVS &dm = *DataModuleKVS;
    DataSet &m = *dm.cdsMembers;
    const TEntry &e = list[size_t(position - 1)];
    const TEntryRow &row = Rows[size_t(position - 1)];
    // Null for a type without defaults; the row is then written with the general values only,
    // without default rows or group controls.
    const TTypeDefaults *d = DefaultsOf(e.memberType);
    auto set = [&](const QString &f, const QVariant &v) { m.fieldByName(f).setValue(v); };
    // Positions count from 1. One outside the list gives an empty id instead of reading past the
    // end, which happens when a shutter's partner position is not in the list.
    auto idAt = [&](int pos) { return pos >= 1 && pos <= int(list.size()) ? list[size_t(pos - 1)].memberId : QString(); };
    // The member's row, its lines and its group's controls reach the disk
    // in one commit. A step that throws, or a full disk, stores nothing of
    // the member; a line refused on its own waits in its table.
    TStoreTogether together(dm, TStoreTogether::TRefusedRow::StaysPending);

    m.append();
    // Each member of the box gets the id and description of the first entry as BOXID and BOXDESC,
    // and its own position as BOXNR. The first member therefore carries its own id as box id.
    try {
        set(QStringLiteral("NAME"), row.Name);
        set(QStringLiteral("GROUP"), row.Group);
        set(QStringLiteral("ADDRESS"), row.Address);
        set(QStringLiteral("BOXID"), list.front().memberId);
        set(QStringLiteral("BOXNR"), position);
        set(QStringLiteral("BOXDESC"), list.front().boxDesc);
        const QString picture = PartPictureName(position);
        // Dropping the first three characters takes off "img": imgSWC4R at position 2 is stored as
        // SWC4R2.png. Tile names must keep that prefix, or the file name loses part of itself.
        if (!picture.isEmpty())
            set(QStringLiteral("PICTURE"), picture.mid(3) + QStringLiteral(".png"));
        set(QStringLiteral("MEMBERTYPE"), e.memberType);
        set(QStringLiteral("MEMBERID"), e.memberId);
        set(QStringLiteral("VERSION"), e.version);
        // Done before the type's own fields are written. The other way round, the -1 in PARAM4 of
        // a shutter relay would be set back to 0.
        for (int i = 1; i <= 16; ++i)
            set(QStringLiteral("PARAM%1").arg(i), 0);
        set(QStringLiteral("ON_OFF"), 0);
        made = {row.Name, ZavCStuff::instance().FindMemberTypeDescNLByMemberTypeType(e.memberType, e.memberId)};
        if (d) {
            for (const auto &f : d->fields)
                set(f.first, f.second);
            switch (d->special) {
            case TSpecial::None:
                break;
            // Pairs 1 with 2 and 3 with 4: an odd position points to the next, an even one to the
            // previous. The first of a pair can name a partner that is not stored yet, because the
            // ids were made when the tile was prepared. Position 5 has no partner.
            case TSpecial::ShutterPartner:
                if (position <= 4)
                    set(QStringLiteral("SCREENID"), idAt(position % 2 ? position + 1 : position - 1));
                break;
            // The two members of a button and led module get opposite values: position 1 has
            // MODINFO3 = 1 and MODINFO4 = 0, position 2 the reverse. Each one also refers to the
            // other through SCREENID.
            case TSpecial::InputPair:
                if (position <= 2) {
                    set(QStringLiteral("MODINFO3"), position == 1 ? 1 : 0);
                    set(QStringLiteral("MODINFO4"), position == 1 ? 0 : 1);
                    set(QStringLiteral("SCREENID"), idAt(position == 1 ? 2 : 1));
                }
                break;
            // Uses the count left by the last input tile, or by a box with an input module.
            // Anything other than 4 or 6 is stored as 2 pins.
            case TSpecial::InputCountPins:
                set(QStringLiteral("PINS"), InputCount == 6 ? 6 : InputCount == 4 ? 4 : 2);
                break;
            case TSpecial::ProjectPresets: {
                DataSet &p = *dm.cdsProjS;
                if (!p.active())
                    TOpenDataSets::ProjSOpen();
                // The presets come from the first project record. Without a record the two texts
                // stay unset and the member is made all the same.
                if (p.active() && !p.isEmpty()) {
                    p.first();
                    set(QStringLiteral("STRVAL1"), p.fieldByName(QStringLiteral("PRESET1")).value());
                    set(QStringLiteral("STRVAL2"), p.fieldByName(QStringLiteral("PRESET2")).value());
                }
                break;
            }
            }
        }
        m.post();
    } catch (...) {
        // The half-filled record is dropped before the exception goes on, so that the next append
        // starts from a clean browse state.
        if (m.state() != trv::DataSetState::Browse)
            m.cancel();
        throw;
    }
    // The apply gives the new row its key: the member table is not read
    // again, which in a large project took as long as storing the row.
    TOpenDataSets::MembersSave(false);
    // This lookup is the proof that the save kept the row. Without it, default rows could be made
    // for a member that does not exist.
    if (!m.locate(QStringLiteral("MEMBERID"), {e.memberId})) {
        trv::logError(QStringLiteral("TAddNewMember.CreateTheMembers"),
                      QStringLiteral("Deze memberdetails worden niet aangemaakt: ") + e.memberId);
        // Its row was not stored (a full disk undid it): the run ends here.
        throw trv::Error(QStringLiteral("EDatabaseError"),
                         QStringLiteral("member %1 (%2.%3 %4) not stored").arg(e.memberId).arg(row.Group).arg(row.Address).arg(row.Name));
    }
    // Incomplete default rows are logged but do not stop the run: the member itself stays and is
    // committed.
    if (d && d->rows != TRoutine::None && !createmodules::CreateDefaultRows(d->rows, e.memberId))
        trv::logError(QStringLiteral("TAddNewMember.CreateTheMembers"),
                      QStringLiteral("default rows of member %1 (%2.%3 %4) not complete")
                          .arg(e.memberId).arg(row.Group).arg(row.Address).arg(row.Name));
    // Done before the commit, so that the group's control members are stored together with the
    // member that needs them.
    if (d && d->groupControls)
        dm.CreateGlw1KAddMembers(row.Group);
    // A refused commit is turned into an exception, so CreateTheMembers answers false and the
    // member is not shown as the last one made.
    if (!together.Commit())
        throw trv::Error(QStringLiteral("EDatabaseError"),
                         QStringLiteral("member %1 (%2.%3 %4) not stored").arg(e.memberId).arg(row.Group).arg(row.Address).arg(row.Name));
}

// ---------------------------------------------------------------------------
// The one instance

TAddNewMember &TAddNewMember::Instance()
{
    // The lambda runs on the first call only, so the callbacks are connected once and later calls
    // return the same object. State such as the chosen tile and the rows is therefore shared by
    // its callers.
    static TAddNewMember *one = [] {
        auto *a = new TAddNewMember; // lives as long as the program
        // The main window's member list follows what is created, when the
        // window and its list exist at that moment.
        a->Screen.MemberListExists = &memberlist::Exists;
        a->Screen.LocateTheMember = &memberlist::LocateTheMember;
        a->Screen.FillMembersGrid = &memberlist::FillMembersGrid;
        return a;
    }();
    return *one;
}

// ---------------------------------------------------------------------------
// Tiles

namespace {

// This parameter order is the column order of the table in Tiles: tile name, hint, member type,
// version, box description, standard group, members, name rows, consecutive addresses, tile row,
// input count, shutter buttons, label set, input module last. Members and name rows are neighbours
// of the same type, so swapping them compiles without complaint. The hint is read as UTF-8, the
// other texts as Latin-1.
TTileDef tile(const char *name, const char *hint, int type, const char *version, const char *boxDesc, int group,
              int members, int rows, bool consecutive, TTileRow row, int inputCount, TTileDef::Shutters shutters,
              TTileDef::Labels labels, bool inputModuleLast)
{
    TTileDef t;
    t.Tile = QString::fromLatin1(name);
    t.Hint = QString::fromUtf8(hint);
    t.MemberType = type;
    t.Version = QString::fromLatin1(version);
    t.BoxDesc = QString::fromLatin1(boxDesc);
    t.StdGroup = group;
    t.Members = members;
    t.Rows = rows;
    t.Consecutive = consecutive;
    t.Row = row;
    t.InputCount = inputCount;
    t.ShutterButtons = shutters;
    t.NameLabels = labels;
    t.InputModuleLast = inputModuleLast;
    return t;
}

// What the last member of a box with InputModuleLast becomes. These match the group, version and
// type of the separate input module tiles, such as imgPQN6, and should be changed together with
// them.
constexpr int kInputModuleGroup = 1;
const char *const kInputModuleVersion = "PQN_24";
constexpr int kInputModuleType = 3;

} // namespace

const std::vector<TTileDef> &TAddNewMember::Tiles()
{
    using R = TTileRow;
    using S = TTileDef::Shutters;
    using L = TTileDef::Labels;
    // The one-member audio boxes (QAJ24, QAX, QAD, QNV) show one name row:
    // their box holds one member, further rows would never be used.
    static const std::vector<TTileDef> t{
        tile("imgSWC1R", "Relaismodule met 1 wisselcontact", 1, "SWC_4", "SWC", 2, 1, 1, false, R::Relays, 0, S::Leave, L::Single, false),
        tile("imgSWC4R", "Relaismodule 4 wisselcontacten", 1, "SWC_4", "SWC-4", 2, 4, 4, false, R::Relays, 0, S::Show, L::Relays, false),
        tile("imgS4P6", "Relaismodule 4 wisselcontacten en 6 ingangen", 1, "SWC_4", "S4P6", 2, 5, 5, false, R::Relays, 0, S::Show, L::RelaysAndInput, true),
        tile("imgS4P6R", "Duo rolmodule met 6 ingangen", 1, "SWC_4", "S4P6R", 2, 5, 5, false, R::Relays, 0, S::Show, L::Shutters, true),
        tile("imgSWQ", "Relaismodule 4 wisselcontacten", 32, "SWQ_126", "SWQ", 2, 4, 4, true, R::Relays, 0, S::Show, L::Relays, false),
        tile("imgPW2", "Set 2 draadloze stopcontacten", 321, "PW2_127", "PW2", 2, 4, 4, false, R::Relays, 0, S::Show, L::Relays, false),
        tile("imgPW4", "Set 4 draadloze stopcontacten", 322, "PW4_128", "PW4", 2, 4, 4, false, R::Relays, 0, S::Show, L::Relays, false),
        tile("imgRFJ", "Draadloze relaismodule", 323, "RFJ_129", "RFJ", 2, 4, 4, false, R::Relays, 0, S::Show, L::Relays, false),
        tile("imgP_1", "Vintrelais", 228, "P_133", "P_1", 2, 1, 1, false, R::Relays, 0, S::Leave, L::Single, false),
        tile("imgP_2", "Relaiskaart 6 contacten", 229, "P_20/6T", "P_2", 2, 1, 1, false, R::Relays, 0, S::Leave, L::Single, false),
        tile("imgAna", "Dimmodule 5 kanalen", 219, "ana_163", "ana_", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLJ", "Dimmodule 0-10V", 2, "GLW1K_16", "GLJ", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLW1K010V", "Dimmodule 0-10V", 2, "GLW1K_16", "GLW1K", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLW1K110V", "Dimmodule 1-10V", 2, "GLW1K_16", "GLW1K", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLW3001K", "Dimmodule 300W", 2, "GLW1K_16", "GLW1K", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLWLED1KRL", "Dimmodule fase aansnijdend", 2, "GLW1K_16", "GLW1K", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLWLED1KRC", "Dimmodule fase afsnijdend", 2, "GLW1K_16", "GLW1K", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgGLQ", "Relaismodule 4 wisselcontacten", 2, "GLW1K_16", "GLQ", 5, 4, 4, false, R::Dimmers, 0, S::Hide, L::Dimmers, false),
        tile("imgDMX", "RGB-DMX module", 18, "DMX_200", "DMX", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgRGBW", "Dimmmodule voor RGBW Ledstrips", 121, "RGBW_205", "RGBW", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgRGBW_DMX", "Dimmodule voor RGBW met DMX uitgang", 123, "RGBW_205", "RGBW_DMX", 5, 1, 1, false, R::Dimmers, 0, S::Leave, L::Single, false),
        tile("imgPQN2", "Ingangsmodule 2 aansluitingen", 3, "PQN_24", "PQN", 1, 1, 1, false, R::Inputs, 2, S::Leave, L::Single, false),
        tile("imgPQN4", "Ingangsmodule 4 aansluitingen", 3, "PQN_24", "PQN", 1, 1, 1, false, R::Inputs, 4, S::Leave, L::Single, false),
        tile("imgPQN6", "Ingangsmodule 6 aansluitingen", 3, "PQN_24", "PQN", 1, 1, 1, false, R::Inputs, 6, S::Leave, L::Single, false),
        tile("imgPB6X6L", "Ingangsmodule 6 knoppen en 6 leds(24V)", 21, "PB6X6L_24", "PB6X6L", 1, 2, 2, true, R::Inputs, 0, S::Leave, L::ButtonsAndLeds, false),
        tile("imgIn_", "Drukknopprint", 222, "in_27", "in_", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgIr_", "Infra rood sensor", 223, "ir_224", "ir_", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgAN10V", "Inputmodule 0-10V analoog", 33, "AN10V_165", "AN10V", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgVSN1224", "Externe spanningsdetector 12-24V", 17, "VSN_191", "VSN 12-24", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgVSN230", "Externe spanningsdetector 230V", 17, "VSN_191", "VSN 230", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgVSN400", "Externe spanningsdetector 400V", 17, "VSN_191", "VSN 400", 1, 1, 1, false, R::Inputs, 0, S::Leave, L::Single, false),
        tile("imgMVD", "Bewegingsdetector inbouw", 5, "MVD_32", "MVD Inbouw", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgMVDPL", "Bewegingsdetector plafond", 5, "MVD_32", "MVD Plafond", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgMVDHydro", "Bewegingsdetector IP54", 5, "MVD_32", "MVD Hydro", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgMVDIP54", "Bewegingsdetector buiten", 5, "MVD_32", "MVD IP54", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgQTH", "Therlostaatsensor verwarmen", 7, "QTH_52", "QTH", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgHCQ", "Thermostaatsensor verwarmen & koelen", 31, "HCQ_55", "HCQ", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgHVQ", "Fujitsu Airco ModBus", 34, "HVQ_183", "HVQ", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgPHQ", "Lichtsensor", 11, "PHQ_93", "PHQ", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgANQ", "Windsensor", 13, "ANQ_112", "ANQ", 1, 1, 1, false, R::Sensors, 0, S::Leave, L::Single, false),
        tile("imgAKQI", "Codeklavier inbouw", 6, "AKQ_42", "Codeklavier inbouw", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgAKQ", "Codeklavier opbouw", 6, "AKQ_42", "Codeklavier opbouw", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgXKP", "Codeklavier Fasttel", 10, "XKP_42", "XKP", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgAKJ", "Codeklavier bTicino", 61, "AKQ_42", "Codeklavier BTicino", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgAQP", "Codeklavier opbouw", 62, "AQP_44", "Keypad opbouw", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgEID", "EID kaartlezer", 122, "EID", "EID", 1, 1, 1, false, R::Access, 0, S::Leave, L::Single, false),
        tile("imgHQI", "Touchscreen dispaly module 2x4 knoppen", 29, "HQI_131", "HQI", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgQPT", "Temperatuurdisplay", 8, "QPT_61", "QPT", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgQPM", "Muziekdisplay", 9, "QPM_71", "QPM", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgRTC", "Real Time klok", 12, "RTC_83", "RTC", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgCJ8", "Belmodule 8 tonen", 28, "CJ8_101", "CJ8", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgQSX", "Statusmodule", 27, "QSX_121", "QSX", 1, 1, 1, false, R::Displays, 0, S::Leave, L::Single, false),
        tile("imgQAJ24", "Muziek ArtSound 2.4", 23, "QAJ24_181", "QAJ24", 1, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgQAX", "Muziek Artsound", 16, "QAX_171", "QAX", 1, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgQAD", "Muziek Audac", 22, "QAD_161", "QAD", 1, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgQNV", "Muziek NuvoRS232", 15, "QNV_151", "QNV", 1, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgNuvoP", "Nuvo player", 26, "NuVoP", "NuVoP", 4, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgSonosPlayer", "Sonos player", 266, "SonosP", "SonosP", 4, 1, 1, false, R::Audio, 0, S::Leave, L::Single, false),
        tile("imgVirtM", "SoftwareMember", 4, "VirtM", "VirtM", 10, 1, 1, false, R::Software, 0, S::Leave, L::Single, false),
    };
    // Made on the first call and constant from then on, which is what keeps the pointers from
    // FindTile valid.
    return t;
}

// The name must match exactly, including case. It is the key to a tile, as the member type is not
// unique: the three VSN tiles share type 17 and differ in name, hint and box description. An
// unknown name gives null.
const TTileDef *TAddNewMember::FindTile(const QString &name)
{
    for (const TTileDef &t : Tiles())
        if (t.Tile == name)
            return &t;
    return nullptr;
}

QStringList TAddNewMember::NameLabels(TTileDef::Labels set)
{
    // The texts are in row order: the first one belongs to position 1.
    const QStringList relays{QStringLiteral("Omschrijving eerste relais"), QStringLiteral("Omschrijving tweede relais"),
                             QStringLiteral("Omschrijving derde relais"), QStringLiteral("Omschrijving vierde relais")};
    switch (set) {
    // An empty set means that the labels are left alone; a single member gets its label from
    // PrepareSingleMember.
    case TTileDef::Labels::Single:
        return {};
    case TTileDef::Labels::Relays:
        return relays;
    case TTileDef::Labels::RelaysAndInput:
        return relays + QStringList{QStringLiteral("Omschrijving ingangsmodule")};
    case TTileDef::Labels::Shutters:
        return {QStringLiteral("Omschrijving eerste rol op"), QStringLiteral("Omschrijving tweede rol neer"),
                QStringLiteral("Omschrijving tweede rol op"), QStringLiteral("Omschrijving tweede rol neer"),
                QStringLiteral("Omschrijving ingangsmodule")};
    case TTileDef::Labels::Dimmers:
        return {QStringLiteral("Omschrijving eerste dimmer"), QStringLiteral("Omschrijving tweede dimmer"),
                QStringLiteral("Omschrijving derde dimmer"), QStringLiteral("Omschrijving vierde dimmer")};
    case TTileDef::Labels::ButtonsAndLeds:
        return {QStringLiteral("Omschrijving voor de drukkenoppen"), QStringLiteral("Omschrijving voor de leds")};
    }
    return {};
}

// Null is a normal answer here and callers must test for it: types 4 and 16, for instance, are on
// the tiles but have no defaults.
const TTypeDefaults *TAddNewMember::DefaultsOf(int memberType)
{
    for (const TTypeDefaults &d : typeDefaults())
        if (d.memberType == memberType)
            return &d;
    return nullptr;
}

void TAddNewMember::showState()
{
    if (Screen.ShowState)
        Screen.ShowState();
}

// Changes one field of an existing entry; the position counts from 1, like the rows.
void TAddNewMember::setEntry(int position, const QString &field, const QVariant &value)
{
    DataSet &l = *cdsToCreate;
    l.setRecNo(position);
    // If the cursor did not arrive at the asked position, as with a position past the end, nothing
    // is written; otherwise the change would land in another entry.
    if (l.recNo() != position)
        return;
    l.edit();
    l.fieldByName(field).setValue(value);
    l.post();
}

// Prepares the entry page for a tile; nothing goes into the members table yet. False only means
// that the tile is unknown. A failure during the preparation is logged, the screen is refreshed
// with what is there, and the answer is still true.
bool TAddNewMember::TileClick(const QString &name)
{
    const TTileDef *t = FindTile(name);
    if (!t) {
        trv::logError(QStringLiteral("TAddNewMember.TileClick"), QStringLiteral("no tile ") + name);
        return false;
    }
    try {
        // Boxes with one member take the shorter way. A tile without an input count leaves the
        // earlier one standing, which does no harm as only type 3 reads it.
        if (t->Members <= 1) {
            if (t->InputCount)
                InputCount = t->InputCount;
            PrepareSingleMember(t->StdGroup, t->MemberType, t->Tile, t->Rows, t->Version, t->BoxDesc);
            return true;
        }
        // Leave keeps the shutter buttons as the previous tile had them; only Show and Hide change
        // them.
        if (t->ShutterButtons != TTileDef::Shutters::Leave)
            ShutterButtonsShown = t->ShutterButtons == TTileDef::Shutters::Show;
        // These two come first because FindNewAddresses reads both: the count for the length of a
        // run, the group for where to start.
        CreatingNrOf = t->Members;
        CreatingStGr = t->StdGroup;
        ShowNameRows(t->Members);
        FindNewAddresses(t->Consecutive);
        GenerateAllMemberIDs(t->Members, t->MemberType, t->Version);
        // Only the first entry gets the description; storeMember copies it from there to the other
        // members of the box.
        setEntry(1, QStringLiteral("BoxDesc"), t->BoxDesc);
        const QStringList labels = NameLabels(t->NameLabels);
        for (int i = 0; i < labels.size() && i < MaxRows; ++i)
            Rows[size_t(i)].Label = labels.at(i);
        // Comes after the list is filled: filling it switched the create button off, and this
        // switches it on again.
        UseThisImage(t->Tile);
        // Must follow FindNewAddresses and GenerateAllMemberIDs, which gave the last row the
        // relays' group, type and version. For imgS4P6 rows 1 to 4 stay type 1 relays, by default
        // in group 2, and row 5 becomes a type 3 member in group 1 with 6 inputs.
        if (t->InputModuleLast) {
            // The box's input module answers in the input modules' group.
            const int n = t->Members;
            InputCount = 6;
            TEntryRow &r = Rows[size_t(n - 1)];
            r.Group = kInputModuleGroup;
            r.Address = FirstFreeAddress(kInputModuleGroup);
            // Replaces the id that the entry got along with the relays.
            setEntry(n, QStringLiteral("MemberID"), DataModuleKVS ? DataModuleKVS->GenerateMemberID() : QString());
            setEntry(n, QStringLiteral("MemberType"), kInputModuleType);
            setEntry(n, QStringLiteral("Version"), QString::fromLatin1(kInputModuleVersion));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.TileClick/") + name, e);
    }
    showState();
    return true;
}

void TAddNewMember::PrepareSingleMember(int stdGroup, int memberType, const QString &tileName, int nameRows,
                                        const QString &version, const QString &boxDesc)
{
    // Clears first, as this also empties the names and switches the button off; UseThisImage below
    // switches it back on.
    ClearToCreate();
    CreatingNrOf = 1;
    Rows[0].Group = stdGroup;
    Rows[0].Address = FirstFreeAddress(stdGroup);
    Rows[0].Label = QStringLiteral("Omschrijving: ");
    try {
        AppendToCreate(memberType, version, boxDesc);
    } catch (const std::exception &e) {
        // After a failed append the page is still shown, but the list has no entry for the member.
        trv::logException(QStringLiteral("TAddNewMember.PrepareSingleMember"), e);
    }
    ShowNameRows(nameRows);
    UseThisImage(tileName);
    // Has to be set before the search, which begins in this group. The search replaces the group
    // and address put in the first row above: as long as the group has room the result is the
    // same, and when it is full the row moves on to the next group with a free address.
    CreatingStGr = stdGroup;
    FindNewAddresses(false);
    showState();
}

void TAddNewMember::ShowNameRows(int count)
{
    // The addresses after the first row are hidden beforehand, so a count outside 1 to MaxRows
    // leaves only the first address visible; the names of the later rows then keep their state.
    for (int n = 2; n <= MaxRows; ++n)
        Rows[size_t(n - 1)].AddressShown = false;
    Rows[0].NameShown = true;
    Rows[0].AddressShown = true;
    if (count == 1) {
        for (int n = 2; n <= MaxRows; ++n)
            Rows[size_t(n - 1)].NameShown = false;
    } else if (count >= 2 && count <= MaxRows) {
        // Name and address go together here: with a count of 4, rows 2 to 4 show both and the
        // later rows neither.
        for (int n = 2; n <= MaxRows; ++n) {
            Rows[size_t(n - 1)].NameShown = n <= count;
            Rows[size_t(n - 1)].AddressShown = n <= count;
        }
    }
    showState();
}

void TAddNewMember::UseThisImage(const QString &tileName)
{
    // The name has two uses: storeMember derives the picture file from it, and
    // btnCreateMemberClick clicks the same tile again with it.
    SelectedImage = tileName;
    if (Screen.ShowEntryPage)
        Screen.ShowEntryPage();
    if (Screen.EnableCreateButton)
        Screen.EnableCreateButton(true);
}

bool TAddNewMember::btnCreateMemberClick()
{
    // After a refusal the page stays as it is, so the installer can correct the marked row without
    // typing the rest again.
    if (!CreateTheMembers())
        return false;
    // Prepares the next box of the same kind: the names are emptied, new ids are made and the
    // addresses just used are now skipped. Without this the old ids would still be in the list.
    TileClick(SelectedImage);
    return true;
}

void TAddNewMember::btnBackClick()
{
    // Only the shutter buttons and the page change; the list and the rows stay until the next tile
    // click replaces them.
    ShutterButtonsShown = false;
    showState();
    if (Screen.ShowTilePage)
        Screen.ShowTilePage();
}

void TAddNewMember::imgRol12Click()
{
    // RolNr holds the first position of the pair: 1 stands for rows 1 and 2, and 3 in
    // imgRol34Click for rows 3 and 4.
    RolNr = 1;
    if (Screen.ShowShutterPage)
        Screen.ShowShutterPage();
}

void TAddNewMember::imgRol34Click()
{
    RolNr = 3;
    if (Screen.ShowShutterPage)
        Screen.ShowShutterPage();
}

void TAddNewMember::btnRolOkClick(const QString &location, bool upFirst, bool alternating)
{
    // Without a pair chosen by one of the two shutter buttons there are no rows to fill. The test
    // also keeps the indexes below within the first four rows.
    if (RolNr != 1 && RolNr != 3)
        return;
    const QString up = location + QStringLiteral(" Op");
    const QString down = location + QStringLiteral(" Neer");
    // Position RolNr is at index RolNr - 1 and its partner at index RolNr. With RolNr 3, location
    // "Keuken" and upFirst set, row 3 becomes "Keuken Op" and row 4 "Keuken Neer"; without upFirst
    // they are swapped.
    Rows[size_t(RolNr - 1)].Name = upFirst ? up : down;
    Rows[size_t(RolNr)].Name = upFirst ? down : up;
    try {
        // Type 20 is what turns the two relays into a shutter: at storing it brings PARAM4 = -1
        // and makes the members point to each other. Both entries must get it, since a partner
        // left at type 1 would not refer back. Ids, version and addresses stay those of the tile.
        for (int pos : {RolNr, RolNr + 1}) {
            setEntry(pos, QStringLiteral("MemberType"), 20);
            setEntry(pos, QStringLiteral("Rolluikrichting"), upFirst ? QStringLiteral("Op/neer") : QStringLiteral("Neer/op"));
            setEntry(pos, QStringLiteral("RolluikType"),
                     alternating ? QStringLiteral("Wisselspanning") : QStringLiteral("Gelijkspanning"));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.btnRolOkClick"), e);
    }
    showState();
    if (Screen.ShowEntryPage)
        Screen.ShowEntryPage();
}
