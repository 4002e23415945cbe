// The upload of one member into its module: which rows and settings go to
// which module lines, per member type.
//
// Words are (LSB, MSB) at line n: the member's Program word, the data word
// and the closing word (n, 0), through the link's builders. "On" is an
// action row whose ON_OFF is -1 (as the link's ProgramALine reads it); an
// action row that is off goes into the module as an empty line.
#include "bus/uSoftToMod.h"

#include "bus/BusScreenHooks.h"
#include "bus/FlankCodes.h"
#include "bus/MemberCreationHooks.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <array>
#include <optional>
#include <vector>

using trv::DataSet;

namespace {

const QString kUploadWhere = QStringLiteral("TSoftToMod.UploadModule");

int softIntOf(DataSet &ds, const char *name)
{
    trv::Field *f = ds.findField(QLatin1String(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString softTextOf(DataSet &ds, const char *name)
{
    trv::Field *f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// The flank code of the legacy push-button board (version 1.2).
int InOldFlankCode(int flank)
{
    switch (flank) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 4;
    case 4: return 12;
    case 9: return 64;
    case 10: return 71;
    default: return 0;
    }
}

// The version number of a member: the last two characters of VERSION, 21
// when they are not a number.
int VersionTwoDigits(const QString &version)
{
    bool ok = false;
    const int n = version.right(2).toInt(&ok);
    return ok && version.size() >= 2 ? n : 21;
}

// Part one picks by the version prefix, then the member type; part two by
// the member type, then the version prefix. The first match counts.
enum class TPartOne { None, SWC, Input, GLW1K, MVD, HQI, QSX, VSN, RTC, PHQ, AN10V, QTH, HCQ, QPT, QPM };
enum class TPartTwo { None, Keyboard, AQP, DMX, ANQ, InOld, OldLogic, OldRC5, OldDim };

TPartOne PartOne(const QString &version, int type)
{
    if (version.startsWith(QLatin1String("SWC")))
        return TPartOne::SWC;
    if (version.startsWith(QLatin1String("PQN")) || version.startsWith(QLatin1String("PB6X6L"))
        || version.startsWith(QLatin1String("OPT4")))
        return TPartOne::Input;
    switch (type) {
    case 2: return TPartOne::GLW1K;
    case 5: return TPartOne::MVD;
    case 29: return TPartOne::HQI;
    case 27: return TPartOne::QSX;
    case 17: return TPartOne::VSN;
    case 12: return TPartOne::RTC;
    case 11: return TPartOne::PHQ;
    case 33: return TPartOne::AN10V;
    case 7: return TPartOne::QTH;
    case 31: return TPartOne::HCQ;
    case 8: return TPartOne::QPT;
    case 9: return TPartOne::QPM;
    default: return TPartOne::None;
    }
}

TPartTwo PartTwo(const QString &version, int type)
{
    switch (type) {
    case 6:
    case 10: return TPartTwo::Keyboard;
    case 62: return TPartTwo::AQP;
    case 18: return TPartTwo::DMX;
    case 13: return TPartTwo::ANQ;
    case 222: return TPartTwo::InOld;
    default: break;
    }
    if (version.startsWith(QLatin1String("P_1")))
        return TPartTwo::OldLogic;
    if (type == 223)
        return TPartTwo::OldRC5;
    if (type == 219)
        return TPartTwo::OldDim;
    return TPartTwo::None;
}

// A settings byte a procedure sends: MODINFO<nr> plus what is added to it.
struct TByteUse {
    int nr;
    int plus = 0;
};

QList<TByteUse> Range(int from, int to)
{
    QList<TByteUse> out;
    for (int i = from; i <= to; ++i)
        out << TByteUse{i};
    return out;
}

QList<TByteUse> BytesOf(TPartOne p)
{
    switch (p) {
    case TPartOne::SWC: return Range(1, 3);
    case TPartOne::Input: return {{1}, {2}, {5}};
    case TPartOne::GLW1K: return {{1}, {2}, {3}, {12}, {13}};
    case TPartOne::MVD:
    case TPartOne::VSN:
    case TPartOne::RTC:
    case TPartOne::QPT: return {{1}};
    case TPartOne::HQI: return Range(1, 16);
    case TPartOne::PHQ:
    case TPartOne::AN10V: return {{17}};
    case TPartOne::QTH:
    case TPartOne::QPM: return Range(1, 10);
    case TPartOne::HCQ: return {{9, 1}, {10}, {11}, {12}};
    case TPartOne::QSX:
    case TPartOne::None: return {};
    }
    return {};
}

QList<TByteUse> BytesOf(TPartTwo p, const QString &version)
{
    switch (p) {
    case TPartTwo::Keyboard:
    case TPartTwo::OldDim: return {{1}};
    case TPartTwo::AQP: return Range(1, 8);
    case TPartTwo::DMX: return Range(1, 6);
    case TPartTwo::ANQ: return {{1}, {2}, {5}};
    // The flank word's LSB is taken modulo 256; ModInfo2 is its MSB.
    case TPartTwo::InOld: return version.startsWith(QLatin1String("in_1.2")) ? QList<TByteUse>{{2}} : QList<TByteUse>{};
    case TPartTwo::OldLogic:
    case TPartTwo::OldRC5:
    case TPartTwo::None: return {};
    }
    return {};
}

// One upload: the member, the link, what went out, and the tables to put
// back as they were (filter, position) with SelDataSet.
class TUpload {
public:
    TUpload(TDataModuleKVS &dm, ZavBusConnection &bus, const QString &memberId)
        : m_dm(dm), m_bus(bus), m_memberId(memberId), m_sel(dm.SelDataSet)
    {
        DataSet &m = *dm.cdsMembers;
        m_version = softTextOf(m, "VERSION");
        m_type = softIntOf(m, "MEMBERTYPE");
        m_group = softIntOf(m, "GROUP");
        m_address = softIntOf(m, "ADDRESS");
        m_n = VersionTwoDigits(m_version);
    }
    ~TUpload()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            try {
                if (!it->ds->active())
                    continue;
                it->ds->setFilter(it->filter);
                it->ds->setFiltered(it->filtered);
                if (it->recNo > 0 && it->recNo <= it->ds->recordCount())
                    it->ds->setRecNo(it->recNo);
            } catch (const std::exception &e) {
                trv::logException(kUploadWhere + QStringLiteral("/Restore ") + it->ds->name(), e);
            }
        }
        m_dm.SelDataSet = m_sel;
    }
    TUpload(const TUpload &) = delete;
    TUpload &operator=(const TUpload &) = delete;

    bool ok() const { return m_ok; }
    int n() const { return m_n; }
    const QString &version() const { return m_version; }
    int type() const { return m_type; }
    int modInfo(int nr) { return softIntOf(*m_dm.cdsMembers, QByteArray("MODINFO" + QByteArray::number(nr)).constData()); }

    // The first settings byte that does not fit; nullopt when all do.
    std::optional<QString> badByte(const QList<TByteUse> &uses)
    {
        for (const TByteUse &u : uses) {
            const int v = modInfo(u.nr) + u.plus;
            if (v < 0 || v > 255)
                return u.plus ? QStringLiteral("ModInfo%1 + %2 = %3").arg(u.nr).arg(u.plus).arg(v)
                              : QStringLiteral("ModInfo%1 = %2").arg(u.nr).arg(v);
        }
        return std::nullopt;
    }

    // Remembers how a table stands, to put it back at the end.
    void remember(DataSet *ds)
    {
        for (const Saved &s : m_saved)
            if (s.ds == ds)
                return;
        m_saved.push_back(Saved{ds, ds->filter(), ds->filtered(), ds->active() ? ds->recNo() : 0});
    }
    // The member's rows of a table, open, unfiltered and SelDataSet.
    DataSet &table(DataSet *ds, const QString &shortName)
    {
        if (!ds)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset %1").arg(shortName));
        remember(ds);
        if (!ds->active()) {
            if (shortName == QLatin1String("HQI"))
                TOpenDataSets::HQIOpen();
            else
                TOpenDataSets::Open(shortName);
        }
        ds->setFiltered(false);
        m_dm.SelDataSet = ds;
        return *ds;
    }
    bool mine(DataSet &ds) { return softTextOf(ds, "MEMBERID") == m_memberId; }
    int nr(DataSet &ds) { return softIntOf(ds, "ACTIONNR"); }
    bool on(DataSet &ds) { return softIntOf(ds, "ON_OFF") == -1; }
    int targetMsb(DataSet &ds, int function) { return softIntOf(ds, "Agr") + function; }

    // Every row of the member, in the table's order.
    template <class F>
    void each(DataSet &ds, F f)
    {
        ds.first();
        while (!ds.eof()) {
            if (mine(ds))
                f();
            ds.next();
        }
    }
    int count(DataSet &ds)
    {
        int c = 0;
        each(ds, [&] { ++c; });
        return c;
    }
    // Moves to the member's first row numbered `from` or more.
    bool firstFrom(DataSet &ds, int from)
    {
        ds.first();
        while (!ds.eof()) {
            if (mine(ds) && nr(ds) >= from)
                return true;
            ds.next();
        }
        return false;
    }

    // ---- the words ----
    void act(int lsb, int msb, int line) { m_ok &= m_bus.SendDataSetDetailACT(lsb, msb, line); }
    void byte(int nr, int line) { act(modInfo(nr), 0, line); }
    void pair(int lo, int hi, int line) { act(modInfo(lo), modInfo(hi), line); }
    // The current row as an action line.
    void line() { m_ok &= m_bus.ProgramALine(false); }
    // The current row's target at its own line, or an empty line.
    void target(DataSet &ds)
    {
        if (on(ds))
            act(softIntOf(ds, "Aad"), targetMsb(ds, softIntOf(ds, "FUNCTION")), nr(ds));
        else
            act(0, 0, nr(ds));
    }
    // The current row's flank byte at the line after it.
    void flank(DataSet &ds) { act(on(ds) ? ::flank::LineByte(softIntOf(ds, "FLANK")) : 0, 0, nr(ds) + 1); }
    void text(const QString &s, int position, int bank) { m_ok &= m_bus.Prog8CharText(s, position, bank); }
    void code(const QString &s, int position) { m_ok &= m_bus.ProgCode4Digits(s, position); }
    void detail(int lsb, int msb) { m_ok &= m_bus.SendDataSetDetail(lsb, msb); }
    void memberWord(int lsb, int msb)
    {
        TBusMember m;
        m.MemberID = m_memberId;
        m.Group = m_group;
        m.Address = m_address;
        m_ok &= m_bus.SendMemberWord(m, lsb, msb);
    }
    void parameters() { m_ok &= m_bus.SendParameters(nullptr); }
    // Words that another part sent: they went out only while the link is open.
    void sentElsewhere() { m_ok &= m_bus.linkOpen(); }

    int group() const { return m_group; }
    int address() const { return m_address; }

private:
    struct Saved {
        DataSet *ds;
        QString filter;
        bool filtered;
        int recNo;
    };
    TDataModuleKVS &m_dm;
    ZavBusConnection &m_bus;
    QString m_memberId;
    DataSet *m_sel;
    std::vector<Saved> m_saved;
    QString m_version;
    int m_type = 0, m_group = 0, m_address = 0, m_n = 21;
    bool m_ok = true;
};

// ---------------------------------------------------------------- part one

void SendActionTable(TUpload &u, DataSet *ds, const QString &name)
{
    DataSet &t = u.table(ds, name);
    u.each(t, [&] { u.line(); });
}

void InputModule(TUpload &u, TDataModuleKVS &dm, const QString &memberId)
{
    DataSet &t = u.table(dm.cdsPQN, QStringLiteral("PQN"));
    // A member made before the extended layout: its rows first.
    if (u.count(t) == 34 && TMemberCreationHooks::ExtendPQNDataSet) {
        TMemberCreationHooks::ExtendPQNDataSet(memberId);
        u.table(dm.cdsPQN, QStringLiteral("PQN"));
    }
    const bool extended = u.n() >= 24;
    const int last = extended ? 83 : 65;
    u.each(t, [&] {
        const int nr = u.nr(t);
        if (nr < 3 || nr > last || nr == 67)
            return;
        u.target(t);
        u.flank(t);
    });
    if (extended)
        u.each(t, [&] {
            if (u.nr(t) >= 85 && u.nr(t) <= 127)
                u.line();
        });
    // The blocking address; (253, 15) blocks nothing.
    if (u.firstFrom(t, 67) && u.on(t))
        u.act(softIntOf(t, "Aad"), softIntOf(t, "Agr") + 48, 67);
    else
        u.act(253, 15, 67);
    u.pair(1, 2, 2);
    u.byte(5, 68);
}

void Touchscreen(TUpload &u, TDataModuleKVS &dm)
{
    DataSet &t = u.table(dm.cdsHQI, QStringLiteral("HQI"));
    for (int p = 6; p <= 69; p += 9) {
        u.each(t, [&] {
            if (u.nr(t) >= p && u.nr(t) <= p + 7) {
                u.target(t);
                u.flank(t);
            }
        });
        if (u.firstFrom(t, p + 8))
            u.line();
    }
    for (int from : {80, 90, 91})
        if (u.firstFrom(t, from))
            u.line();
    u.pair(1, 2, 2);
    u.pair(3, 4, 3);
    u.pair(5, 6, 4);
    u.byte(7, 5);
    u.byte(8, 81);
    u.pair(9, 10, 82);
    u.pair(11, 12, 83);
    u.pair(13, 14, 84);
    u.pair(15, 16, 85);
    // The texts, two of each group of eight rows.
    int i = 0, first = 0;
    u.each(t, [&] {
        const int nr = u.nr(t);
        if (nr < 1033 || nr > 1192)
            return;
        if (i % 8 == 0) {
            first = nr;
            u.text(softTextOf(t, "DATANAME"), nr - 1000, 1);
        } else if (i % 8 == 1) {
            u.text(softTextOf(t, "DATANAME"), first - 996, 1);
        }
        ++i;
    });
}

// The clock's time switches: register 1 and register 2 of switches 1 to 24
// (the rows numbered 106 to 125 with switch 255 are the clock's own and no
// time switch).
void Clock(TUpload &u, TDataModuleKVS &dm)
{
    if (u.version() == QLatin1String("RTC_82")) {
        struct Row {
            bool found = false;
            int nr = 0, ad = 0, msb = 0, min = 0, hrs = 0, dow = 0, day = 0, mon = 0;
            bool on = false, flank = false;
        };
        std::vector<std::array<Row, 2>> switches(24);
        DataSet &t = u.table(dm.cdsRTC, QStringLiteral("RTC"));
        u.each(t, [&] {
            const int s = softIntOf(t, "SWITCH"), r = softIntOf(t, "REGISTER");
            if (s < 1 || s > 24 || r < 1 || r > 2)
                return;
            Row &row = switches[size_t(s - 1)][size_t(r - 1)];
            if (row.found)
                return; // a second row for the same register: the first counts
            row = Row{true,           u.nr(t),          softIntOf(t, "Aad"), u.targetMsb(t, softIntOf(t, "FUNCTION")),
                      softIntOf(t, "MIN"), softIntOf(t, "HRS"), softIntOf(t, "DOW"), softIntOf(t, "DAY"),
                      softIntOf(t, "MON"), u.on(t),         softIntOf(t, "FLANK") != 0};
        });
        for (size_t s = 0; s < switches.size(); ++s) {
            const Row &k = switches[s][0], &k1 = switches[s][1];
            if (!k.found || !k1.found) {
                if (k.found || k1.found)
                    trv::logInfo(kUploadWhere + QStringLiteral(": time switch %1 has one register only, not sent").arg(s + 1));
                continue;
            }
            u.act(k.ad, k.msb, k.nr);
            u.act(k1.ad, k1.msb, k1.nr + 1);
            u.act(k.min, k.hrs + (k.on ? 64 : 0) + (k.flank ? 128 : 0), k.nr + 2);
            u.act(k.dow, k.day, k.nr + 3);
            u.act(k.mon, 0, k.nr + 4);
        }
    }
    u.byte(1, 2);
}

void Sensors(TUpload &u, DataSet *ds, const QString &name)
{
    // Every row's target, whether the row is on or not.
    DataSet &t = u.table(ds, name);
    u.each(t, [&] { u.act(softIntOf(t, "Aad"), u.targetMsb(t, softIntOf(t, "FUNCTION")), u.nr(t)); });
    u.byte(17, 2);
}

void Thermostat(TUpload &u, TDataModuleKVS &dm)
{
    SendActionTable(u, dm.cdsQTH, QStringLiteral("QTH"));
    u.act(0, u.modInfo(5), 2);
    u.act(0, u.modInfo(10), 3);
    u.pair(9, 6, 4);
    u.pair(7, 8, 5);
    u.pair(1, 2, 6);
    u.pair(3, 4, 7);
}

void ThermostatDisplay(TUpload &u, TDataModuleKVS &dm)
{
    DataSet &t = u.table(dm.cdsQPT, QStringLiteral("QPT"));
    u.each(t, [&] {
        const int nr = u.nr(t);
        if (nr >= 16 && nr <= 36 && nr % 4 == 0)
            u.text(softTextOf(t, "DATANAME"), nr, 0);
        else if (nr >= 17 && nr <= 37 && nr % 4 == 1)
            u.text(softTextOf(t, "DATANAME"), nr + 3, 0);
    });
    u.byte(1, 4);
}

void MusicDisplay(TUpload &u, TDataModuleKVS &dm)
{
    DataSet &t = u.table(dm.cdsQPM, QStringLiteral("QPM"));
    u.each(t, [&] {
        const int nr = u.nr(t);
        const bool channel = nr >= 24 && nr <= 109 && (nr - 24) % 12 <= 1;
        if ((nr >= 8 && nr <= 11) || channel || (nr >= 120 && nr <= 127))
            u.line();
        else if (nr >= 16 && nr <= 100 && (nr - 16) % 12 == 0)
            u.text(softTextOf(t, "DATANAME"), nr, 0);
        else if (nr >= 17 && nr <= 101 && (nr - 17) % 12 == 0)
            u.text(softTextOf(t, "DATANAME"), nr + 3, 0);
    });
    u.pair(1, 2, 3);
    u.pair(3, 4, 8);
    u.pair(5, 6, 9);
    u.pair(7, 8, 10);
    u.pair(9, 10, 11);
}

// Returns false when the user refused (the clock's question).
bool SendPartOne(TUpload &u, TDataModuleKVS &dm, TPartOne p, const QString &memberId)
{
    switch (p) {
    case TPartOne::SWC:
        SendActionTable(u, dm.cdsSWC, QStringLiteral("SWC"));
        u.byte(1, 2);
        u.pair(2, 3, 6);
        break;
    case TPartOne::Input: InputModule(u, dm, memberId); break;
    case TPartOne::GLW1K:
        SendActionTable(u, dm.cdsGlw1K, QStringLiteral("GLW1K"));
        u.pair(1, 2, 2);
        u.byte(3, 3);
        u.pair(12, 13, 11);
        break;
    case TPartOne::MVD:
        SendActionTable(u, dm.cdsMVD, QStringLiteral("MVD"));
        u.byte(1, 2);
        break;
    case TPartOne::HQI: Touchscreen(u, dm); break;
    case TPartOne::QSX: {
        DataSet &t = u.table(dm.cdsQSX, QStringLiteral("QSX"));
        u.each(t, [&] {
            if (u.nr(t) >= 16 && u.nr(t) <= 70)
                u.line();
        });
        break;
    }
    case TPartOne::VSN:
        SendActionTable(u, dm.cdsVSN, QStringLiteral("VSN"));
        u.byte(1, 2);
        break;
    case TPartOne::RTC:
        if (trv::prompts().question(TSoftToMod::ClockQuestion(), int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                    trv::PromptKind::Warning)
            != trv::PromptButton::Yes)
            return false;
        Clock(u, dm);
        break;
    case TPartOne::PHQ: Sensors(u, dm.cdsPHQ, QStringLiteral("PHQ")); break;
    case TPartOne::AN10V: Sensors(u, dm.cdsAN10V, QStringLiteral("AN10V")); break;
    case TPartOne::QTH: Thermostat(u, dm); break;
    case TPartOne::HCQ:
        SendActionTable(u, dm.cdsHCQ, QStringLiteral("HCQ"));
        u.act(u.modInfo(9) + 1, u.modInfo(10), 2);
        u.pair(11, 12, 3);
        break;
    case TPartOne::QPT: ThermostatDisplay(u, dm); break;
    case TPartOne::QPM: MusicDisplay(u, dm); break;
    case TPartOne::None: break;
    }
    return true;
}

// ---------------------------------------------------------------- part two

// The code keyboard: its outputs' lines, the user codes (three rows each up
// to firmware 41, two rows each from 42), the master code and the texts.
void CodeKeyboard(TUpload &u, TDataModuleKVS &dm)
{
    DataSet &t = u.table(dm.cdsAKQ, QStringLiteral("AKQ"));
    const int stride = u.n() >= 42 ? 2 : 3;
    u.each(t, [&] {
        const int nr = u.nr(t);
        if ((nr >= 3 && nr <= 22) || (nr >= 113 && nr <= 120))
            u.line();
        else if ((nr >= 23 && nr <= 112 && (nr - 23) % stride == 0) || nr == 123)
            u.code(softTextOf(t, "DATANAME"), nr);
        else if (nr >= 24 && nr <= 112 && (nr - 24) % stride == 0)
            u.act(softIntOf(t, "DATAAD"), 0, nr);
        else if (nr >= 216 && nr <= 268 && nr % 4 == 0)
            u.text(softTextOf(t, "DATANAME"), nr - 200, 1);
    });
    u.byte(1, 2);
}

void LegacyPushButtons(TUpload &u, TDataModuleKVS &dm)
{
    const bool v12 = u.version().startsWith(QLatin1String("in_1.2"));
    const bool v11 = u.version().startsWith(QLatin1String("in_1.1"));
    if (!v12 && !v11)
        return;
    DataSet &t = u.table(dm.cdsInOld, QStringLiteral("InOld"));
    u.each(t, [&] {
        const int nr = u.nr(t);
        const int flank = softIntOf(t, "FLANK");
        if (v12) {
            u.target(t);
            if (!u.on(t)) {
                u.act(128, 0, nr + 1);
                return;
            }
            const int code = InOldFlankCode(flank);
            if (code == 4 || code == 12)
                u.act(((code + u.modInfo(1) + 128) % 256 + 256) % 256, u.modInfo(2), nr + 1);
            else
                u.act(code + 128, 0, nr + 1);
            return;
        }
        // Version 1.1 takes its own three words: the switch, the target and
        // the flank with the register; all of them are this member's.
        const int a = flank == 0 ? 1 : flank == 1 ? 2 : 0;
        const int b = flank == 9 ? 64 : flank == 10 ? 71 : 0;
        u.memberWord(u.address(), 239 + softIntOf(t, "SWITCH"));
        if (u.on(t))
            u.memberWord(softIntOf(t, "Aad"), u.targetMsb(t, softIntOf(t, "FUNCTION")));
        else
            u.memberWord(0, 0);
        u.memberWord(128 + a + b, softIntOf(t, "REGISTER") - 1 + 16 * u.group());
    });
}

void SendPartTwo(TUpload &u, TDataModuleKVS &dm, TPartTwo p)
{
    switch (p) {
    case TPartTwo::Keyboard: CodeKeyboard(u, dm); break;
    case TPartTwo::AQP:
        u.remember(dm.cdsAQP);
        if (TMemberCreationHooks::SoftToMod) {
            TMemberCreationHooks::SoftToMod();
            u.sentElsewhere();
        } else {
            trv::logError(kUploadWhere, QStringLiteral("the keypad's upload is not available"));
        }
        break;
    case TPartTwo::DMX: {
        DataSet &t = u.table(dm.cdsDMX, QStringLiteral("DMX"));
        u.each(t, [&] {
            if (u.nr(t) < 32)
                u.line();
            else
                u.detail(softIntOf(t, "DATAAD"), softIntOf(t, "DATAGR") + softIntOf(t, "FUNCTION"));
        });
        u.pair(2, 3, 2);
        u.pair(4, 5, 3);
        u.pair(1, 6, 4);
        break;
    }
    case TPartTwo::ANQ:
        // Every wind sensor gets these words: the version test reads two
        // digits, so modules of version 111 get them too.
        SendActionTable(u, dm.cdsANQ, QStringLiteral("ANQ"));
        u.byte(5, 2);
        u.pair(1, 2, 4);
        break;
    case TPartTwo::InOld: LegacyPushButtons(u, dm); break;
    case TPartTwo::OldLogic: SendActionTable(u, dm.cdsOldLogic, QStringLiteral("OldLogic")); break;
    case TPartTwo::OldRC5: SendActionTable(u, dm.cdsOldRC5, QStringLiteral("OldRC5")); break;
    case TPartTwo::OldDim:
        SendActionTable(u, dm.cdsOldDim, QStringLiteral("OldDim"));
        u.byte(1, 2);
        break;
    case TPartTwo::None: break;
    }
}

// Takes the member off the to-synchronise list (shared cdsToSync); a
// refused delete stays pending and is logged by the dataset.
void LeaveTheList(TDataModuleKVS &dm, const QString &memberId)
{
    DataSet *ts = dm.cdsToSync;
    if (!ts || !ts->active())
        return;
    try {
        if (ts->locate(QStringLiteral("MEMBERID"), {memberId}))
            trv::tryDeleteRow(ts, kUploadWhere + QStringLiteral("/ToSync"));
    } catch (const std::exception &e) {
        trv::logException(kUploadWhere + QStringLiteral("/ToSync"), e);
    }
}

} // namespace

void TSoftToMod::UploadModule()
{
    if (s_uploading)
        return;
    TDataModuleKVS *dm = DataModuleKVS;
    ZavBusConnection *bus = dmBusConnection;
    // The dialog closed or the project went: nothing is sent.
    if (!m_open || !dm || !bus || !dm->cdsMembers || !dm->cdsMembers->active()) {
        trv::logError(kUploadWhere, QStringLiteral("no open dialog, project or bus link; nothing sent"));
        SetSucceedded(true);
        return;
    }
    s_uploading = true;
    try {
        struct Done {
            ~Done() { s_uploading = false; }
        } done;
        trv::DataSet &members = *dm->cdsMembers;
        if (trv::currentText(&members, QStringLiteral("MEMBERID")) != m_memberId
            && !members.locate(QStringLiteral("MEMBERID"), {m_memberId})) {
            trv::logError(kUploadWhere, QStringLiteral("member %1 is not in the project; nothing sent").arg(m_memberId));
            SetSucceedded(true);
            return;
        }
        bool sentAll = true;
        bool noUpload = false;
        {
            TUpload u(*dm, *bus, m_memberId);
            const TPartOne one = PartOne(u.version(), u.type());
            const TPartTwo two = PartTwo(u.version(), u.type());
            // Every settings byte the procedure sends must fit before the
            // first word goes out: a module half written is worse than none.
            std::optional<QString> bad = u.badByte(BytesOf(one));
            if (!bad)
                bad = u.badByte(BytesOf(two, u.version()));
            if (bad) {
                trv::logError(kUploadWhere, QStringLiteral("ERangeError: %1 does not fit in a byte; nothing sent").arg(*bad));
                SetAnswerText(QStringLiteral("Uploaden niet gestart: %1 ligt niet tussen 0 en 255.\r"
                                                        "Er werd niets naar de module gestuurd.")
                                             .arg(*bad));
                SetSucceedded(true);
                return;
            }
            timerProgress->start(ProgressMs);
            SetAnswerText(StartedText());
            SendPartOne(u, *dm, one, m_memberId);
            SendPartTwo(u, *dm, two);
            // Only the parameters go out for such a member: what its editor
            // programs is still not in the module, so it stays listed.
            noUpload = one == TPartOne::None && two == TPartTwo::None;
            if (noUpload)
                trv::prompts().message(NoUploadText() + QLatin1Char('\r') + ProgramInEditorText());
            u.parameters();
            sentAll = u.ok() && bus->linkOpen();
        }
        m_uploaded = sentAll;
        if (sentAll && noUpload) {
            trv::logInfo(kUploadWhere + QStringLiteral(": %1 has no upload of its own; it stays to be synchronised").arg(m_memberId));
        } else if (sentAll) {
            LeaveTheList(*dm, m_memberId);
        } else {
            // The member stays on the list; the dialog stays open with the reason.
            timerProgress->stop();
            trv::logError(kUploadWhere, QStringLiteral("words of %1 did not go out; it stays to be synchronised").arg(m_memberId));
            SetAnswerText(LinkLostText());
        }
    } catch (const std::exception &e) {
        trv::logException(kUploadWhere, e);
    }
    SetSucceedded(true);
    // The list and the badge follow, now that the words are out.
    if (TBusScreenHooks::UpdateToSync)
        TBusScreenHooks::UpdateToSync();
}
