#include "members/uAddNewMember.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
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

constexpr int kFirstAddress = 1;
constexpr int kLastAddress = TDataModuleKVS::LastMemberAddress; // 252
constexpr int kLastGroup = 15;

// What sets a member's fields beyond the common ones, by box position.
enum class TSpecial {
    None,
    ShutterPartner, // SCREENID = the id of the other relay of its pair (1-2, 3-4)
    InputPair,      // buttons at 1 and leds at 2, each pointing at the other
    InputCountPins, // PINS from the box's input count
    ProjectPresets, // STRVAL1/2 = the project's preset names 1 and 2
};

struct TTypeDefaults {
    int memberType;
    QList<QPair<QString, int>> fields;
    TRoutine rows = TRoutine::None;
    bool groupControls = false;
    TSpecial special = TSpecial::None;
};

QList<QPair<QString, int>> modInfo(std::initializer_list<int> values)
{
    QList<QPair<QString, int>> f;
    int n = 1;
    for (int v : values)
        f << qMakePair(QStringLiteral("MODINFO%1").arg(n++), v);
    return f;
}

QPair<QString, int> field(const char *name, int value)
{
    return qMakePair(QString::fromLatin1(name), value);
}

// The defaults of a new member per type; a type not listed gets its row
// and nothing else.
const QList<TTypeDefaults> &typeDefaults()
{
    static const QList<TTypeDefaults> t = [] {
        const auto inputModule = QList<QPair<QString, int>>{field("MODINFO1", 3), field("MODINFO2", 3), field("MODINFO5", 5)};
        const auto relay4 = modInfo({60, 60, 60, 60});
        QList<TTypeDefaults> l{
            {1, modInfo({60, 1, 1}), TRoutine::SWC},
            {20, modInfo({60, 1, 1}), TRoutine::SWC, false, TSpecial::ShutterPartner},
            {2, modInfo({30, 7, 5}), TRoutine::GLW1K, true},
            {3, inputModule, TRoutine::PQN, false, TSpecial::InputCountPins},
            {21, inputModule + QList<QPair<QString, int>>{field("PINS", 6)}, TRoutine::PQN, false, TSpecial::InputPair},
            {24, inputModule + QList<QPair<QString, int>>{field("PINS", 4)}, TRoutine::PQN},
            {5, modInfo({3}), TRoutine::MVD},
            {6, modInfo({180}), TRoutine::AKQ},
            {10, modInfo({180}), TRoutine::AKQ},
            {61, modInfo({180}), TRoutine::AKQ},
            {7, modInfo({34, 44, 20, 10, 20, 240, 0, 200, 0, 0}), TRoutine::QTH},
            {8, modInfo({10}), TRoutine::QPT},
            {9, modInfo({8, 10, 1, 2, 3, 4, 5, 6, 7, 8}), TRoutine::QPM},
            {11, {field("MODINFO17", 60)}, TRoutine::PHQ},
            {12, modInfo({3}), TRoutine::RTC},
            {13, modInfo({48, 3, 2, 10}), TRoutine::ANQ},
            {15, {}, TRoutine::None},
            {17, modInfo({3}), TRoutine::VSN},
            {18, modInfo({8, 255, 255, 255, 255, 8}), TRoutine::DMX, true},
            {27, {}, TRoutine::QSX},
            {28, {}, TRoutine::CJ8},
            {29, modInfo({120, 1, 1, 2, 3, 4, 100, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}), TRoutine::HQI},
            {31, modInfo({34, 44, 30, 20, 38, 36, 38, 20, 1, 20, 0, 0, 10, 3}), TRoutine::HCQ, false,
             TSpecial::ProjectPresets},
            {32, relay4, TRoutine::SWQ},
            {321, relay4, TRoutine::SWQ},
            {322, relay4, TRoutine::SWQ},
            {323, relay4, TRoutine::SWQ},
            {33, modInfo({3}), TRoutine::AN10V},
            {34, {}, TRoutine::HVQ},
            {62, modInfo({1, 2, 3, 4, 220, 30, 3, 6}), TRoutine::AQP},
            {121, {}, TRoutine::RGBW, true},
            {123, {field("PARAM1", -1)}, TRoutine::RGBW, true},
            {122, {}, TRoutine::EID},
            {219, {}, TRoutine::None, true},
            {222, {field("MODINFO1", 2), field("MODINFO2", 2)}, TRoutine::InOld},
            {223, {field("PARAM1", -1)}, TRoutine::OldRC5},
            {228, {field("PARAM1", -1), field("PARAM4", -1), field("PARAM15", -1)}, TRoutine::OldLogic},
            {229, {}, TRoutine::None},
        };
        return l;
    }();
    return t;
}

const TTypeDefaults *defaultsOf(int memberType)
{
    for (const TTypeDefaults &d : typeDefaults())
        if (d.memberType == memberType)
            return &d;
    return nullptr;
}

// The boxes whose positions have partial pictures: tile, positions.
struct TPartialPictures {
    const char *tile;
    int positions;
};
constexpr TPartialPictures kPartialPictures[] = {
    {"imgSWC4R", 4}, {"imgS4P6", 5}, {"imgS4P6R", 5}, {"imgSWQ", 4},
    {"imgPW2", 4},   {"imgPW4", 4},  {"imgRFJ", 4},
};

// A second cursor on the members without filter, index or handlers.
std::unique_ptr<DataSet> memberCursor(TDataModuleKVS &dm)
{
    if (!dm.cdsMembers->active())
        TOpenDataSets::MembersOpen();
    return dm.cdsMembers->clone(true);
}

// The addresses of the members a filtered cursor shows.
QSet<int> addressesOf(DataSet &c)
{
    QSet<int> used;
    trv::Field &adr = c.fieldByName(QStringLiteral("ADDRESS"));
    for (c.first(); !c.eof(); c.next())
        if (!adr.isNull())
            used.insert(adr.asInteger());
    return used;
}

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
    explicit MembersFilterOff(DataSet &m) : m_m(m), m_was(m.filtered()), m_text(m.filter()) { m.setFiltered(false); }
    ~MembersFilterOff()
    {
        if (!m_was)
            return;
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
    cdsToCreate->setLogChanges(false);
}

TAddNewMember::~TAddNewMember() = default;

// ---------------------------------------------------------------------------
// The to-create list

void TAddNewMember::ClearToCreate()
{
    cdsToCreate->emptyDataSet();
    if (Screen.EnableCreateButton)
        Screen.EnableCreateButton(false);
    for (TEntryRow &r : Rows)
        r.Name.clear();
}

QString TAddNewMember::AppendToCreate(int memberType, const QString &version, const QString &boxDesc)
{
    const QString id = DataModuleKVS ? DataModuleKVS->GenerateMemberID() : QString();
    cdsToCreate->append();
    cdsToCreate->fieldByName(QStringLiteral("MemberType")).setValue(memberType);
    cdsToCreate->fieldByName(QStringLiteral("Version")).setValue(version);
    cdsToCreate->fieldByName(QStringLiteral("MemberID")).setValue(id);
    if (!boxDesc.isEmpty())
        cdsToCreate->fieldByName(QStringLiteral("BoxDesc")).setValue(boxDesc);
    cdsToCreate->post();
    return id;
}

void TAddNewMember::GenerateAllMemberIDs(int count, int memberType, const QString &version)
{
    ClearToCreate();
    try {
        for (int i = 0; i < count; ++i)
            AppendToCreate(memberType, version);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.GenerateAllMemberIDs"), e);
    }
}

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
            return kFirstAddress;
        auto c = groupCursor(*DataModuleKVS, group);
        const QSet<int> used = addressesOf(*c);
        for (int a = kFirstAddress; a <= kLastAddress; ++a)
            if (!used.contains(a))
                return a;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.FirstFreeAddress"), e);
    }
    return kFirstAddress;
}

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
    for (TEntryRow &r : Rows)
        r.Group = CreatingStGr;
    QSet<int> taken;
    try {
        if (DataModuleKVS) {
            namespace f = trv::filters;
            const QString ordinary = f::anyOf(
                {f::allOf({f::compare(QStringLiteral("Address"), QStringLiteral(">"), 0),
                           f::compare(QStringLiteral("Address"), QStringLiteral("<"), 219)}),
                 f::allOf({f::compare(QStringLiteral("Address"), QStringLiteral(">"), 229),
                           f::compare(QStringLiteral("Address"), QStringLiteral("<"), 253)})});
            auto c = groupCursor(*DataModuleKVS, CreatingStGr, ordinary);
            taken = addressesOf(*c);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddNewMember.FindNewAddresses"), e);
    }
    auto freeAt = [&](int a) { return a >= kFirstAddress && a <= kLastAddress && !taken.contains(a); };

    if (!consecutive) {
        int a = kFirstAddress;
        for (TEntryRow &r : Rows) {
            while (a <= kLastAddress && !freeAt(a))
                ++a;
            r.Address = a <= kLastAddress ? a : 0;
            ++a;
        }
        return;
    }
    const int n = qBound(1, CreatingNrOf, MaxRows);
    int start = 0;
    for (int s = kFirstAddress; s + n - 1 <= kLastAddress; ++s) {
        bool all = true;
        for (int i = 0; i < n && all; ++i)
            all = freeAt(s + i);
        if (all) {
            start = s;
            break;
        }
    }
    for (int i = 0; i < MaxRows; ++i)
        Rows[size_t(i)].Address = start && start + i <= kLastAddress ? start + i : 0;
}

// ---------------------------------------------------------------------------
// Names and pictures

TNameCheck TAddNewMember::CheckMemberName(const QString &text)
{
    TNameCheck r;
    if (!text.isEmpty()) {
        static const char *const tooLong[] = {"badkamer",        "buitenverlichting", "verdieping", "gelijkvloers",
                                              "bewegingsmelder", "stopcontact",       "stopkontakt"};
        const QString lower = text.toLower();
        for (const char *w : tooLong)
            if (lower == QLatin1String(w))
                r.Tip = QStringLiteral("Tip: hou de omschrijving kort. Te lange omschrijvingen worden onleesbaar in apps.");
        if (r.Tip.isEmpty() && (lower == QLatin1String("licht") || lower == QLatin1String("verlicht")))
            r.Tip = QStringLiteral("De kans dat het in dit systeem over verlichting gaat, is groot\n"
                                   "Gebruik alleen essentiele informatie. Hou de omschrijving zo kort mogelijk");
    }
    if (!ZavCStuff::ValidString(text, QStringLiteral("MemberName"))) {
        r.Warning = QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");
        r.LengthFrame = TNameCheck::Frame::Crimson;
        return r;
    }
    if (text.size() > 20)
        r.LengthFrame = TNameCheck::Frame::Orange;
    else if (text.size() > 16)
        r.LengthFrame = TNameCheck::Frame::Yellow;
    return r;
}

QString TAddNewMember::PartPictureName(int position) const
{
    for (const TPartialPictures &p : kPartialPictures)
        if (SelectedImage == QLatin1String(p.tile) && position >= 1 && position <= p.positions)
            return SelectedImage + QString::number(position);
    return SelectedImage;
}

// ---------------------------------------------------------------------------
// Creating

int TAddNewMember::addressConflict(int rowsToCheck)
{
    for (int n = 1; n <= rowsToCheck; ++n) {
        const TEntryRow &r = Rows[size_t(n - 1)];
        if (r.Group < 0 || r.Group > kLastGroup || r.Address < kFirstAddress || r.Address > kLastAddress)
            return n;
        // Two rows of one box on one address would make two modules answer as one.
        for (int k = 1; k < n; ++k)
            if (Rows[size_t(k - 1)].Group == r.Group && Rows[size_t(k - 1)].Address == r.Address)
                return n;
        if (GroupAddressExists(r.Group, r.Address))
            return n;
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
    DataSet &m = *dm->cdsMembers;
    MembersFilterOff filterOff(m);
    try {
        const std::vector<TEntry> list = entries();
        const int rowsToCheck = qBound(0, qMax(CreatingNrOf, int(list.size())), MaxRows);
        const int address = addressConflict(rowsToCheck);
        const int name = nameConflict(rowsToCheck);
        if (name) {
            if (Screen.MarkNameConflict)
                Screen.MarkNameConflict(name);
            trv::prompts().message(QStringLiteral("De omschrijving van de member ontbreekt"));
        }
        if (address) {
            if (Screen.MarkAddressConflict)
                Screen.MarkAddressConflict(address);
            trv::prompts().message(QStringLiteral("Een van de gekozen groepen en/of adressen bestaat al"));
        }
        if (name || address)
            return false;
        const int count = qMin(int(list.size()), MaxRows);
        for (int n = 1; n <= count; ++n)
            createMember(list, n);
        if (count > 0 && Screen.MemberListExists && Screen.MemberListExists()) {
            ZavCStuff::instance().SelectedMember = list[size_t(count - 1)].memberId;
            if (Screen.LocateTheMember)
                Screen.LocateTheMember();
            if (Screen.FillMembersGrid)
                Screen.FillMembersGrid();
        }
        if (Screen.HideShutterButtons)
            Screen.HideShutterButtons();
        return true;
    } catch (const std::exception &e) {
        if (m.active() && m.state() != trv::DataSetState::Browse)
            m.cancel();
        trv::logException(where, e);
        return false;
    }
}

void TAddNewMember::createMember(const std::vector<TEntry> &list, int position)
{
    TDataModuleKVS &dm = *DataModuleKVS;
    DataSet &m = *dm.cdsMembers;
    const TEntry &e = list[size_t(position - 1)];
    const TEntryRow &row = Rows[size_t(position - 1)];
    const TTypeDefaults *d = defaultsOf(e.memberType);
    auto set = [&](const QString &f, const QVariant &v) { m.fieldByName(f).setValue(v); };
    auto idAt = [&](int pos) { return pos >= 1 && pos <= int(list.size()) ? list[size_t(pos - 1)].memberId : QString(); };

    m.append();
    try {
        set(QStringLiteral("NAME"), row.Name);
        set(QStringLiteral("GROUP"), row.Group);
        set(QStringLiteral("ADDRESS"), row.Address);
        set(QStringLiteral("BOXID"), list.front().memberId);
        set(QStringLiteral("BOXNR"), position);
        set(QStringLiteral("BOXDESC"), list.front().boxDesc);
        const QString picture = PartPictureName(position);
        if (!picture.isEmpty())
            set(QStringLiteral("PICTURE"), picture.mid(3) + QStringLiteral(".png"));
        set(QStringLiteral("MEMBERTYPE"), e.memberType);
        set(QStringLiteral("MEMBERID"), e.memberId);
        set(QStringLiteral("VERSION"), e.version);
        for (int i = 1; i <= 16; ++i)
            set(QStringLiteral("PARAM%1").arg(i), 0);
        set(QStringLiteral("ON_OFF"), 0);
        if (Screen.ShowLastCreated)
            Screen.ShowLastCreated(QStringLiteral("Laatst aangemaakt: ") + row.Name + QStringLiteral(" - ")
                                   + ZavCStuff::instance().FindMemberTypeDescNLByMemberTypeType(e.memberType, e.memberId));
        if (d) {
            for (const auto &f : d->fields)
                set(f.first, f.second);
            switch (d->special) {
            case TSpecial::None:
                break;
            case TSpecial::ShutterPartner:
                if (position <= 4)
                    set(QStringLiteral("SCREENID"), idAt(position % 2 ? position + 1 : position - 1));
                break;
            case TSpecial::InputPair:
                if (position <= 2) {
                    set(QStringLiteral("MODINFO3"), position == 1 ? 1 : 0);
                    set(QStringLiteral("MODINFO4"), position == 1 ? 0 : 1);
                    set(QStringLiteral("SCREENID"), idAt(position == 1 ? 2 : 1));
                }
                break;
            case TSpecial::InputCountPins:
                set(QStringLiteral("PINS"), InputCount == 6 ? 6 : InputCount == 4 ? 4 : 2);
                break;
            case TSpecial::ProjectPresets: {
                DataSet &p = *dm.cdsProjS;
                if (!p.active())
                    TOpenDataSets::ProjSOpen();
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
        if (m.state() != trv::DataSetState::Browse)
            m.cancel();
        throw;
    }
    TOpenDataSets::MembersSave(true);
    if (!m.locate(QStringLiteral("MEMBERID"), {e.memberId})) {
        trv::logError(QStringLiteral("TAddNewMember.CreateTheMembers"),
                      QStringLiteral("Deze memberdetails worden niet aangemaakt: ") + e.memberId);
        return;
    }
    if (d && d->rows != TRoutine::None && !createmodules::CreateDefaultRows(d->rows, e.memberId))
        trv::logError(QStringLiteral("TAddNewMember.CreateTheMembers"),
                      QStringLiteral("default rows of member %1 (%2.%3 %4) not complete")
                          .arg(e.memberId).arg(row.Group).arg(row.Address).arg(row.Name));
    if (d && d->groupControls)
        dm.CreateGlw1KAddMembers(row.Group);
}
