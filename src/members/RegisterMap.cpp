/*
 * Turns the number of an action line into a role text, a detail and an editor key by walking line
 * ranges held as data. The tables are built once, on first use; Locate then tries a table's roles
 * in order, with blockOf doing the arithmetic for repeated blocks, and the first role that fits
 * decides. Rows beyond the line itself come from TProjectLookups, which reads each kind once and
 * answers from its caches afterwards, so one object keeps showing the rows as they were at that
 * first read. Editing a table therefore means minding the order of its roles and keeping
 * stepStartLine equal to the line of its start role.
 */
#include "members/RegisterMap.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <QHash>

namespace regmap {

namespace {

// A role row of the tables below: R(first, last, text) with its options.
struct R : TRole {
    // R adds setters to TRole but no fields of its own, so copying an R into a QList<TRole> loses
    // nothing. The setters return *this, which lets a row be written as one chained expression.
    R(int f, int l, const char *t)
    {
        first = f;
        last = l;
        // Role texts are decoded as UTF-8 because some hold a degree sign; table() can use Latin-1
        // since names and keys are plain ASCII.
        text = QString::fromUtf8(t);
    }
    // count blocks, step lines apart, numbered from `from`.
    R &n(int count, int step, int from = 1)
    {
        blocks = count;
        stride = step;
        numberFrom = from;
        return *this;
    }
    R &key(const char *k)
    {
        editorKey = QString::fromUtf8(k);
        return *this;
    }
    R &add(TAppend a)
    {
        append = a;
        return *this;
    }
    // Replaces the text on the first line of each block, not just on the first line of the role.
    R &onFirstLine(const char *t)
    {
        firstLineText = QString::fromUtf8(t);
        return *this;
    }
    R &withFunction(const char *t)
    {
        textWhenFunction = QString::fromUtf8(t);
        return *this;
    }
    // The bound is exclusive: pinsUnder(4) applies to an owner with 3 pins and is passed over for
    // one with 4.
    R &pinsUnder(int p)
    {
        pinsBelow = p;
        return *this;
    }
    // A line that falls in the role but has this switch number ends the search without a location;
    // later roles are not tried.
    R &notOnSwitch(int s)
    {
        noSwitch = s;
        return *this;
    }
};

// The flags hasOwner, byButton and searched and the stepStartLine keep their defaults here;
// build() changes them on the returned entry before adding it to the list.
TTable table(const char *name, const char *dataSet, QList<int> types, const char *key, QList<TRole> roles)
{
    TTable t;
    t.table = QString::fromLatin1(name);
    t.dataSet = QString::fromLatin1(dataSet);
    t.memberTypes = std::move(types);
    t.editorKey = QString::fromLatin1(key);
    t.roles = std::move(roles);
    return t;
}

// The order of the entries counts, since FindTable and TableOfMemberType return the first match
// and callers may walk the list in sequence.
QList<TTable> build()
{
    using A = TAppend;
    // Three consecutive groups of four lines, shared by the MVD and VSN tables; a change here
    // alters both.
    const QList<TRole> detector = {R(4, 7, "Start detectie"), R(8, 11, "Stop detectie"), R(12, 15, "Interne voorw")};
    QList<TTable> t;

    t << table("PQN", "cdsPQN", {3, 21, 24}, "PQN",
               {// inputs 3 and 4 on a two-input module, 5 and 6 on a four-input one: virtual control
                R(19, 26, "Virt commando").n(2, 8).onFirstLine("Virt. sturing").key("VirtSturing").pinsUnder(4),
                R(35, 42, "Virt commando").n(2, 8).onFirstLine("Virt. sturing").key("VirtSturing").pinsUnder(6),
                R(3, 10, "LED op aansl. %1").n(6, 8).withFunction("Ingang aansl. %1"),
                // inputs 7 and 8: virtual control only
                R(51, 58, "Virt commando").n(2, 8).onFirstLine("Virt. sturing").key("VirtSturing"),
                R(69, 84, "Virt commando").key("VirtSturing"),
                R(67, 67, "Blokkeeradres"),
                R(96, 99, "%1x Pulsen").n(8, 4)});

    TTable swc = table("SWC", "cdsSWC", {1, 20}, "SWC",
                       {R(3, 3, "Ventilatorsturing"), R(4, 4, "Slave bij Set"), R(5, 5, "Slave bij Reset"),
                        R(14, 19, "And voorw: ").add(A::AndText).key("AndLogic"),
                        R(20, 25, "Or voorw: ").add(A::OrText).key("OrLogic"),
                        R(26, 29, "And waar: ").add(A::AndText).key("AndLogic"),
                        R(30, 33, "And onwaar: ").add(A::AndText).key("AndLogic"),
                        R(34, 37, "Or waar: ").add(A::OrText).key("OrLogic"),
                        R(38, 41, "Or onwaar: ").add(A::OrText).key("OrLogic"),
                        R(42, 42, "Start St.Automaat: ").add(A::StepMachine).key("StLogic"),
                        R(43, kNoEnd, "Actie in St.Automaat: ").add(A::StepMachine).key("StLogic")});
    // Must equal the line of the "Start St.Automaat" role: StepMachineName looks up the machine's
    // name through this line for the start role and for the action lines from 43 on.
    swc.stepStartLine = 42;
    t << swc;

    t << table("SWQ", "cdsSWQ", {32, 321, 322, 323}, "SWQ", {R(8, 9, "Slave van relais %1").n(4, 2)});
    t << table("GLW1K", "cdsGlw1K", {2}, "GLW1K",
               {R(8, 8, "Sfeer actieadres 1"), R(9, 9, "Sfeer actieadres2"), R(10, 10, "Stuuradres")});
    t << table("MVD", "cdsMVD", {5}, "MVD", detector);
    t << table("HQI", "cdsHQI", {29}, "HQI",
               {R(6, 13, "Drukknop %1, scherm 1").n(4, 9), R(42, 49, "Drukknop %1, scherm 2").n(4, 9),
                R(14, 14, "Led drukknop %1, scherm 1").n(4, 9), R(50, 50, "Led drukknop %1, scherm 2").n(4, 9),
                R(120, 120, "Thermostaat sensor"), R(121, 121, "Signalisatie verwarmen"),
                R(123, 123, "Audio versterker"), R(124, 125, "Codeklavier uitgang 1"),
                R(126, 127, "Codeklavier uitgang 2")});
    t << table("VSN", "cdsVSN", {17}, "VSN", detector);
    t << table("CJ8", "cdsCJ8", {28}, "CJ8",
               {R(8, 8, "Start Beltoon %1").n(8, 1), R(16, 16, "Blokk. Beltoon %1").n(8, 1)});
    // Set and reset reactions alternate in groups of six, so both rows step by 12: toggle 1 has 64
    // to 69 and 70 to 75, toggle 2 has 76 to 81 and 82 to 87.
    t << table("QSX", "cdsQSX", {27}, "QSX",
               {R(16, 47, "Statuslijst"), R(48, 48, "Toggle %1 Actie").n(4, 1),
                R(64, 69, "Toggle %1 Reactie bij Set").n(4, 12), R(70, 75, "Toggle %1 Reactie bij Reset").n(4, 12),
                R(112, 117, "Reeks bij opstart")});
    // The text given here serves only to mark the role, because the ClockTime case in Locate
    // replaces it with the result of ClockText. The 24 blocks of five lines run from 6 to 125.
    t << table("RTC", "cdsRTC", {12}, "RTC", {R(6, 10, "Act %1: ").n(24, 5).add(A::ClockTime).notOnSwitch(255)});
    // The two ranges fill eight lines of each step of 11; the three left over, such as 13 to 15,
    // have no role and so no location.
    t << table("PHQ", "cdsPHQ", {11}, "PHQ",
               {R(5, 8, "Meetp %1: (Lichter)").n(8, 11), R(9, 12, "Meetp %1: (Donkerder)").n(8, 11)});
    t << table("QTH", "cdsQTH", {7}, "QTH",
               {R(8, 11, "Start verwarmen"), R(12, 15, "Stop verwarmen"), R(16, 19, "Ex vermogen aan"),
                R(20, 23, "Ex vermogen uit"), R(24, 27, "Start min alarm"), R(28, 31, "Stop min alarm"),
                R(32, 35, "Start max alarm"), R(36, 39, "Stop max alarm")});
    t << table("HCQ", "cdsHCQ", {31}, "HCQ",
               {R(24, 27, "Verwarmen uit"), R(28, 31, "Verwarmen -0.5°C"), R(32, 35, "Verwarmen -1°C"),
                R(36, 39, "Verwarmen -1,5°C"), R(40, 43, "Verwarmen -2°C"), R(44, 47, "Koelen uit"),
                R(48, 51, "Koelen -0.5°C"), R(52, 55, "Koelen -1°C"), R(56, 59, "Koelen -1,5°C"),
                R(60, 63, "Koelen -2°C"), R(72, 75, "Voorwaarde Hybernate")});
    t << table("HVQ", "cdsHVQ", {34}, "HVQ",
               {R(8, 11, "Voorwaarde Hybernate"), R(12, 12, "Error adres"), R(13, 13, "Filter adres"),
                R(14, 14, "Modbus Error adres")});
    t << table("QPT", "cdsQPT", {8}, "QPT", {R(2, 2, "Te sturen sensor"), R(3, 3, "Te volgen relais")});
    t << table("QPM", "cdsQPM", {9}, "QPM",
               {R(2, 2, "Te sturen versterker"), R(24, 25, "Gestuurd door kan%1").n(8, 12),
                R(120, 121, "Gestuurd door uit"), R(124, 125, "Gestuurd door vol op"),
                R(126, 127, "Gestuurd door vol af")});
    t << table("AKQ", "cdsAKQ", {6, 10, 61}, "AKQ", {R(3, 6, "Uitgang %1").n(4, 4), R(19, 22, "Uitgang bel")});
    // Has to stay ahead of the AQPC entry. Both list member type 62 and TableOfMemberType returns
    // the first, so AQPC is reached by name or by walking the list.
    t << table("AQP", "cdsAQP", {62}, "AQP",
               {R(8, 11, "Uitgang %1 ").n(4, 4), R(24, 27, "Belknop: "), R(28, 31, "Verkeerde code laag: "),
                R(32, 35, "Verkeerde code hoog: "), R(36, 39, "Geweigerde code: "),
                R(40, 40, "Stuuradres Backlight dag"), R(41, 41, "Stuuradres Backlight nacht")});
    // The keypad's code records: ACTIONNR is the code number.
    t << table("AQPC", "cdsAQPC", {62}, "AQP", {R(0, 0, "Voorwaarde bij code %1").n(kNoEnd, 1, 0)});
    // One open range with an empty text: Locate still returns a location for lines from 0 up, with
    // an empty role and the RGBW editor key. That differs from a table without roles, which gives
    // no location.
    t << table("RGBW", "cdsRGBW", {121, 123}, "RGBW", {R(0, kNoEnd, "")});
    t << table("DMX", "cdsDMX", {18}, "DMX", {R(5, 5, "Stuuradres")});
    t << table("ANQ", "cdsANQ", {13}, "ANQ",
               {R(4, 7, "Sluiten"), R(8, 11, "Autom. openen"), R(12, 15, "Interne voorw"), R(16, 16, "Controleadres")});
    TTable ext = table("EXTMSG", "cdsEXTMSG", {}, "", {});
    ext.hasOwner = false;
    t << ext;
    t << table("INOLD", "cdsInOld", {222}, "in_", {R(2, 11, "Schakelaar %1").n(8, 10)});

    TTable old = table("OLDLOGIC", "cdsOldLogic", {228}, "P_1",
                       {R(8, 12, "And voorw: ").add(A::AndText).key("AndLogic"),
                        R(13, 13, "And waar: ").add(A::AndText).key("AndLogic"),
                        R(14, 14, "And onwaar: ").add(A::AndText).key("AndLogic"),
                        R(15, 19, "Or voorw: ").add(A::OrText).key("OrLogic"),
                        R(20, 20, "Or waar: ").add(A::OrText).key("OrLogic"),
                        R(21, 21, "Or onwaar: ").add(A::OrText).key("OrLogic"),
                        R(65, 65, "Start Cyclus: ").add(A::StepMachine).key("StLogic"),
                        R(66, kNoEnd, "Actie in Cyclus: ").add(A::StepMachine).key("StLogic")});
    // Same rule as for SWC: this must match the line of the "Start Cyclus" role.
    old.stepStartLine = 65;
    t << old;

    t << table("OLDRC5", "cdsOldRC5", {223}, "ir_",
               {R(2, 2, "Indrukken kanaal: %1").n(64, 1, 0), R(66, 66, "Loslatenkanaal: %1").n(kNoEnd, 1, 0)});
    t << table("OLDDIM", "cdsOldDim", {219}, "ana_", {R(3, 3, "Sfeeractie %1").n(kNoEnd, 1)});

    for (const auto &[name, ds, role, key] :
         {std::tuple{"MTACT", "cdsMTAct", "Drukknop Mobiel/Touch", "MTButtons"},
          std::tuple{"MTSPEEDACT", "cdsMTSpeedAct", "Sneltoets Touch", "MTSpeedBut"},
          std::tuple{"MTCOMMACT", "cdsMTCommAct", "Comm toets Touch", "MTCommButtons"}}) {
        // With no member types, these entries are never returned by TableOfMemberType.
        TTable b = table(name, ds, {}, key, {R(0, kNoEnd, role)});
        b.hasOwner = false;
        b.byButton = true;
        t << b;
    }

    // Lines without role texts; the search does not read these tables.
    for (const auto &[name, ds, type] : {std::tuple{"EID", "cdsEID", 122}, std::tuple{"AN10V", "cdsAN10V", 33}}) {
        // These keep their member type, so TableOfMemberType finds them and their editor key is
        // available, although Locate returns nothing for their lines.
        TTable n = table(name, ds, {type}, name, {});
        n.searched = false;
        t << n;
    }
    return t;
}

// The block of role r that holds line, or -1.
int blockOf(const TRole &r, int line)
{
    if (line < r.first)
        return -1;
    // A role without a stride is one plain range, possibly open-ended. Leaving here also keeps the
    // division below from dividing by zero.
    if (r.stride <= 0)
        return line <= r.last ? 0 : -1;
    const qint64 b = (qint64(line) - r.first) / r.stride;
    if (b >= r.blocks)
        return -1;
    const qint64 offset = qint64(line) - r.first - b * r.stride;
    return offset <= qint64(r.last) - r.first ? int(b) : -1;
}

// Indexed by bit number. The commas are part of the entries so that ClockDayText can simply join
// them; the last entry has none because nothing can follow it.
const QStringList kDayMaskAbbreviations = {QStringLiteral("ma,"), QStringLiteral("di,"), QStringLiteral("wo,"),
                                           QStringLiteral("do,"), QStringLiteral("vr,"), QStringLiteral("za,"),
                                           QStringLiteral("zo")};

} // namespace

const QList<TTable> &Tables()
{
    // Built on the first call and never changed, so the pointers that FindTable and
    // TableOfMemberType hand out stay valid until the program's static objects are destroyed.
    static const QList<TTable> t = build();
    return t;
}

const TTable *FindTable(const QString &name)
{
    for (const TTable &t : Tables())
        if (t.table.compare(name, Qt::CaseInsensitive) == 0 || t.dataSet.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TTable *TableOfMemberType(int memberType)
{
    for (const TTable &t : Tables())
        if (t.memberTypes.contains(memberType))
            return &t;
    return nullptr;
}

std::optional<TLocation> Locate(const TTable &table, const TLine &line, const TOwner &owner, TLineLookups *lookups)
{
    for (const TRole &r : table.roles) {
        // Passing over the role, instead of returning, lets a later role that covers the same
        // lines take over.
        if (r.pinsBelow > 0 && owner.pins >= r.pinsBelow)
            continue;
        const int b = blockOf(r, line.actionNr);
        if (b < 0)
            continue;
        if (r.noSwitch >= 0 && line.switchNr == r.noSwitch)
            return std::nullopt;
        // The texts are chosen in rising priority: the plain text, then the one for a nonzero
        // function, then the first-line text, which wins over both.
        QString text = r.text;
        if (!r.textWhenFunction.isEmpty() && line.function != 0)
            text = r.textWhenFunction;
        const int blockFirst = r.first + b * r.stride;
        if (!r.firstLineText.isEmpty() && line.actionNr == blockFirst)
            text = r.firstLineText;
        const int number = r.numberFrom + b;
        // The check is needed because QString::arg logs a warning when the text has no place
        // marker, and many roles have none.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(number);
        TLocation loc{text, QString(), r.editorKey.isEmpty() ? table.editorKey : r.editorKey};
        switch (r.append) {
        case TAppend::None:
            break;
        case TAppend::AndText:
            loc.detail = owner.andText;
            break;
        case TAppend::OrText:
            loc.detail = owner.orText;
            break;
        case TAppend::StepMachine:
            // Without lookups the location is still returned, just with an empty detail.
            if (lookups)
                loc.detail = lookups->StepMachineName(table.table, owner.memberId, table.stepStartLine);
            break;
        case TAppend::ClockTime:
            loc.role = ClockText(number, owner.version,
                                 lookups ? lookups->ClockRow(owner.memberId, blockFirst) : std::nullopt);
            break;
        }
        return loc;
    }
    return std::nullopt;
}

QString ClockDayText(const QString &version, int dow)
{
    // For these two versions DOW is a position in a list, so it must not reach the bit tests
    // below, where 1 means Monday and 3 means Monday and Tuesday.
    if (version == QLatin1String("RTC_81") || version == QLatin1String("RTC_82"))
        return ZavCStuff::instance().DOWListNL.value(dow);
    const int mask = dow & 0xFF;
    switch (mask) {
    case 127: return QStringLiteral("Alle dagen");
    case 1: return QStringLiteral("Elke maandag");
    case 2: return QStringLiteral("Elke dinsdag");
    case 4: return QStringLiteral("Elke woensdag");
    case 8: return QStringLiteral("Elke donderdag");
    case 16: return QStringLiteral("Elke vrijdag");
    case 32: return QStringLiteral("Elke zaterdag");
    case 64: return QStringLiteral("Elke zondag");
    case 96: return QStringLiteral("Weekend");
    case 0: return QStringLiteral("Nooit");
    default: break;
    }
    // Other combinations are listed from Monday to Sunday: mask 3 gives "ma,di," and loses its
    // final comma below, while 65 gives "ma,zo" and has none to lose.
    QString days;
    for (int bit = 0; bit < 7; ++bit)
        if (mask & (1 << bit))
            days += kDayMaskAbbreviations[bit];
    if (days.endsWith(QLatin1Char(',')))
        days.chop(1);
    return days;
}

QString ClockText(int timeSwitch, const QString &version, const std::optional<TClockRow> &row)
{
    QString text = QStringLiteral("Act ") + QString::number(timeSwitch) + QStringLiteral(": ");
    if (!row)
        return text;
    // Numbers are not padded. Time switch 2 with mask 96, 7 hours, 5 minutes, day 1 and month 2,
    // switched on, reads "Act 2: Weekend @ 7:5 (1/2) - On".
    return text + ClockDayText(version, row->dow) + QStringLiteral(" @ ") + QString::number(row->hrs)
        + QLatin1Char(':') + QString::number(row->min) + QStringLiteral(" (") + QString::number(row->day)
        + QLatin1Char('/') + QString::number(row->mon) + QStringLiteral(") - ")
        + (row->on ? QStringLiteral("On") : QStringLiteral("Off"));
}

// ------------------------------------------------------------ project lookups

TProjectLookups::TProjectLookups(TDataModuleKVS *dm) : m_dm(dm ? dm : DataModuleKVS) {}

// Defined here because the header only forward-declares trv::DataSet, and destroying the
// unique_ptr member needs the complete type.
TProjectLookups::~TProjectLookups() = default;

// Returns a new cursor that the caller owns, or null when the dataset is unknown or closed. A
// filter is only a way to read fewer rows: if it fails, the cursor may hold others too, so callers
// must test the rows themselves.
std::unique_ptr<trv::DataSet> TProjectLookups::cursor(const QString &dataSet, const QString &filter) const
{
    trv::DataSet *source = m_dm ? m_dm->DataSetByName(dataSet) : nullptr;
    if (!source || !source->active())
        return nullptr;
    if (!filter.isEmpty()) {
        try {
            return source->cloneFiltered(filter);
        } catch (const trv::Error &) {
            // Logged by the dataset; the caller checks every row it reads.
        }
    }
    return source->clone(true);
}

std::optional<TOwner> TProjectLookups::Owner(const QString &memberId)
{
    if (!m_membersRead) {
        // Set before the attempt, so a closed members table is not tried again and this object
        // goes on reporting no owners.
        m_membersRead = true;
        m_members = cursor(QStringLiteral("cdsMembers"));
        if (m_members) {
            const int id = m_members->fieldByName(QStringLiteral("MEMBERID")).index();
            for (int r = 0, n = m_members->recordCount(); r < n; ++r) {
                const QString key = m_members->valueAt(r, id).toString();
                // When an id occurs twice, the first row is kept.
                if (!m_memberRow.contains(key))
                    m_memberRow.insert(key, r);
            }
        }
    }
    const auto at = m_memberRow.constFind(memberId);
    if (!m_members || memberId.isEmpty() || at == m_memberRow.constEnd())
        return std::nullopt;
    trv::DataSet *m = m_members.get();
    // The map holds rows from 0 while record numbers start at 1. This also moves the cursor that
    // Members() returns, and StepMachineName calls Owner too: after a Locate that asked for a step
    // machine, Members() may stand on that machine and not on the line's owner.
    m->setRecNo(at.value() + 1);
    auto text = [m](const char *f) { return m->fieldByName(QLatin1String(f)).asString(); };
    auto number = [m](const char *f) { return m->fieldByName(QLatin1String(f)).asInteger(); };
    TOwner o;
    o.memberId = memberId;
    o.name = text("NAME");
    o.group = number("GROUP");
    o.address = number("ADDRESS");
    o.memberType = number("MEMBERTYPE");
    o.version = text("VERSION");
    o.pins = number("PINS");
    o.andText = text("ANDTEXT");
    o.orText = text("ORTEXT");
    return o;
}

QString TProjectLookups::StepMachineName(const QString &table, const QString &ownerId, int startLine)
{
    const QString key = table + QLatin1Char('/') + QString::number(startLine);
    auto lines = m_startLines.find(key);
    // The entry is inserted before reading, so an unknown or closed table leaves an empty one and
    // is not read again for this key.
    if (lines == m_startLines.end()) {
        // The start line of every host of the table, in one pass over the
        // lines of that number (a large project has a million others).
        lines = m_startLines.insert(key, {});
        const TTable *t = FindTable(table);
        if (std::unique_ptr<trv::DataSet> rows =
                t ? cursor(t->dataSet, trv::filters::equals(QStringLiteral("ACTIONNR"), startLine)) : nullptr) {
            const int owner = rows->fieldByName(QStringLiteral("MEMBERID")).index();
            const int nr = rows->fieldByName(QStringLiteral("ACTIONNR")).index();
            const int target = rows->fieldByName(QStringLiteral("ACTIONID")).index();
            // The number is tested again because cursor() may have fallen back to unfiltered rows.
            // Here a later duplicate replaces an earlier one, unlike in the member and clock maps,
            // where the first row stays.
            for (int r = 0, n = rows->recordCount(); r < n; ++r)
                if (rows->valueAt(r, nr).toInt() == startLine)
                    lines->insert(rows->valueAt(r, owner).toString(), rows->valueAt(r, target).toString());
        }
    }
    const QString start = lines->value(ownerId);
    if (start.isEmpty())
        return {};
    // Two steps lead to the name: the start line gives the id of the target member, and Owner
    // gives that member's NAME. An id that no member has yields an empty string.
    const std::optional<TOwner> member = Owner(start);
    return member ? member->name : QString();
}

std::optional<TClockRow> TProjectLookups::ClockRow(const QString &ownerId, int line)
{
    // The optional tells "not read yet" from "read, but empty"; it is filled before the table is
    // opened, so a closed clock table is tried once.
    if (!m_clock) {
        // Every clock's register-1 rows, in one pass.
        m_clock.emplace();
        if (std::unique_ptr<trv::DataSet> rtc = cursor(QStringLiteral("cdsRTC"))) {
            auto field = [&rtc](const char *f) { return rtc->fieldByName(QLatin1String(f)).index(); };
            const int owner = field("MEMBERID"), nr = field("ACTIONNR"), reg = field("REGISTER"), dow = field("DOW"),
                      hrs = field("HRS"), min = field("MIN"), day = field("DAY"), mon = field("MON"),
                      on = field("ON_OFF");
            for (int r = 0, n = rtc->recordCount(); r < n; ++r) {
                if (rtc->valueAt(r, reg).toInt() != 1)
                    continue;
                // Owner and line together form the key, since time switches of different clocks
                // share line numbers. The line must be the first of its block, as Locate passes
                // it.
                const QString key = rtc->valueAt(r, owner).toString() + QLatin1Char('/')
                    + QString::number(rtc->valueAt(r, nr).toInt());
                if (!m_clock->contains(key))
                    m_clock->insert(key, TClockRow{rtc->valueAt(r, dow).toInt(), rtc->valueAt(r, hrs).toInt(),
                                                   rtc->valueAt(r, min).toInt(), rtc->valueAt(r, day).toInt(),
                                                   rtc->valueAt(r, mon).toInt(), rtc->valueAt(r, on).toInt() != 0});
            }
        }
    }
    const auto it = m_clock->constFind(ownerId + QLatin1Char('/') + QString::number(line));
    if (it == m_clock->constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace regmap
