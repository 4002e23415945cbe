// A member uploaded into the fake module and read back: per member type,
// the fixture's lines (targets in groups 1 to 14, data, off and empty
// lines, flanks, texts, codes) and settings go into the module, the
// member's rows are set back to the type's defaults, and the read-out
// brings back what the module holds. Over TCP and the pty.
//
// Expected values are those the lines carry: an off line comes back empty,
// a flank the module has no code of its own for comes back as the one it
// shares a code with, and the asymmetries of the types are listed per case.
#include "bus/ReadOutLines.h"
#include "bus/uModToSoft.h"
#include "bus/uSoftToMod.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/MemberBusHooks.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include "support/BusScreenHarness.h"

#include <QPushButton>
#include <QSqlRecord>
#include <map>

using namespace trv::test;
using createmodules::TRoutine;

namespace {

// Both sentinels lie outside every value the cases expect in a row, because -1 and 0 are real
// column values here (ON_OFF uses both). Expect turns kNull into a test for SQL NULL and skips
// kAny.
constexpr int kNull = -999; // no value
constexpr int kAny = -998;  // not compared

// The kind decides two things that must stay in step: which columns edit() fills before the
// upload, and which row Derived() expects after the read-out.
enum class K { On, Off, Data, Prod, Text, Code, Pause, Pulse };

// One edited row: {ACTIONNR, kind, target, function, flank, data bytes, text}.
struct E {
    int nr;
    K kind;
    const char *target = nullptr;
    int function = 0;
    // A negative flank leaves the FLANK column as the default row has it.
    int flank = -1;
    // These go to DATAAD and DATAGR. For a Code they are not for row nr: a is written to row nr +
    // 1.
    int a = 0, g = 0;
    const char *text = nullptr;
};

// An expected row (overrides what the kind gives).
struct X {
    int nr;
    const char *actionId;
    int function, onOff, flank;
    const char *dataName;
    int dataAd, dataGr;
};

// One member type and version with its rows. The test uploads edits and uploadOnly, then builds
// its expectations from edits through Derived and lays expect over them.
struct TCase {
    const char *name;
    int type;
    const char *version;
    const char *table;
    TRoutine routine;
    // Each field listed must return the value Members() seeds, 100 + 3 * field, so field 5 must
    // read 115.
    std::vector<int> modInfo; // ModInfo fields uploaded and read back
    std::vector<E> edits;
    // Keyed by row number. An entry replaces the derived row, and one for a row that edits does
    // not touch adds a check, as row 67 does in the PQN cases.
    std::vector<X> expect = {};   // instead of what the kind gives
    std::vector<std::pair<int, int>> modInfoExpect = {}; // fixed expectations (field, value)
    // These rows are edited like the others but get no expected row; their effect shows in
    // modInfoExpect. GLW1K points row 4 at T1 (group 3, address 9) with function 48 and so expects
    // ModInfo4 = 9 and ModInfo5 = 48 + 3 = 51.
    std::vector<E> uploadOnly = {}; // rows the upload writes into settings the layout reads as such
};

// Only for these tables does the test select the FLANK column and expect a flank back; for the
// others Derived gives kAny or a value that an override replaces.
bool isInput(const QString &table)
{
    return table == QLatin1String("PQN") || table == QLatin1String("HQI");
}

// The flank an input line's flank byte brings back.
int FlankBack(int flank)
{
    // The index is the flank written and the entry the flank read back: 6 and 7 return as 1, 8
    // returns as 0, and the rest return unchanged.
    static const int back[] = {0, 1, 2, 3, 4, 5, 1, 1, 0, 9, 10};
    // The range check also covers the default of -1, so an input row edited without a flank is
    // expected to come back with NULL.
    return flank >= 0 && flank <= 10 ? back[flank] : kNull;
}

// Gives the row expected from an edit when the type has no peculiarity of its own. An Off edit
// loses its target: {4, Off, "T2", 16} becomes row 4 with an empty ACTIONID, a NULL function and
// ON_OFF 0.
X Derived(const E &e, bool input, int defaultFunction)
{
    switch (e.kind) {
    case K::On: return {e.nr, e.target, e.function, -1, input ? FlankBack(e.flank) : kAny, "", kNull, kNull};
    case K::Off: return {e.nr, "", kNull, 0, input ? kNull : kAny, "", kNull, kNull};
    case K::Data: return {e.nr, "DATAW", e.function, -1, kAny, "Data value", e.a, e.g};
    case K::Prod: return {e.nr, "DATAW", 48, -1, kAny, "ProductionAddress", e.a, 0};
    case K::Text: return {e.nr, "DATAW", defaultFunction, 0, kAny, e.text, kNull, kNull};
    case K::Code: return {e.nr, "DATAW", defaultFunction, 0, kAny, e.text, kNull, kNull};
    case K::Pause: return {e.nr, e.text, 0, -1, kAny, "", kNull, kNull};
    case K::Pulse: return {e.nr, "PULS", 0, -1, 5, "", kNull, kNull};
    }
    // Reached only by a kind outside the switch; a new kind needs its own case both here and in
    // edit().
    return {};
}

// Rows shared by the line tables: a target, an off line, a data line, a
// group-14 target.
std::vector<E> Lines(int first, int last)
{
    // Lines(3, 121) fills rows 3, 4, 5 and 121. Keep last above first + 2, or two edits land on
    // the same row and the later one wins.
    return {{first, K::On, "T1", 48}, {first + 1, K::Off, "T2", 16}, {first + 2, K::Data, nullptr, 112, -1, 37, 2},
            {last, K::On, "T3", 32}};
}

// The left side is taken by value, so lists shared between cases, such as keys and extended, are
// not changed by adding to them.
std::vector<E> operator+(std::vector<E> a, const std::vector<E> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both ends are included: Range(1, 10) gives ten fields.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

// The input module's rows: flanks (6, 7, 8 share the codes of 1, 1, 0), a
// group-0 target below 100, an off row.
std::vector<E> InputRows()
{
    // Row 5 goes up with flank 6 and is expected back with 1, row 9 with 8 and back with 0. Rows
    // 17 and 19 depend on the version, so the PQN cases override them where needed.
    return {{3, K::On, "T1", 48, 1},  {5, K::On, "T2", 16, 6},  {7, K::On, "T3", 32, 7},  {9, K::On, "T1", 48, 8},
            {11, K::Off, "T2", 16, 2}, {13, K::On, "T1", 48, 9}, {15, K::On, "T2", 16, 10}, {17, K::On, "Z", 48, 3},
            {19, K::Pulse}};
}

// Row 17 targets Z, which sits in group 0 at address 10. It is expected back as a data row holding
// that address and group instead of the member's id.
const X kProd17{17, "DATAW", 48, -1, 3, "ProductionAddress", 10, 0};
// An input line that the module holds empty, or that lies beyond the image.
X Cleared(int nr) { return {nr, "", kNull, 0, kNull, "", kNull, kNull}; }

// Every case runs over both transports. Case names end up in the test names, so they must be
// unique.
std::vector<TCase> Cases()
{
    std::vector<TCase> c;
    // The Prod row must bring back address 10 with group 0, and each pause must bring back its own
    // name in ACTIONID.
    c.push_back({"SWC", 1, "SWC_4", "SWC", TRoutine::SWC, {1, 2, 3},
                 Lines(3, 121) + std::vector<E>{{14, K::Prod, nullptr, 48, -1, 10}, {30, K::Pause, nullptr, 0, -1, 0, 0, "PAUZE112"},
                                                {31, K::Pause, nullptr, 0, -1, 0, 0, "PAUZE25"}, {40, K::On, "T2", 16}}});
    // ModInfo4 to 11 are the bytes of lines 4 to 7.
    c.push_back({"GLW1K", 2, "GLW1K_16", "GLW1K", TRoutine::GLW1K, {1, 2, 3, 12, 13},
                 Lines(8, 16),
                 {},
                 {{4, 9}, {5, 51}, {6, 0}, {7, 0}, {8, 37}, {9, 114}, {10, 0}, {11, 0}},
                 {{4, K::On, "T1", 48}, {5, K::Off, "T2", 16}, {6, K::Data, nullptr, 112, -1, 37, 2}}});
    // Version 21: the blocking line and ModInfo5 lie beyond the image, and
    // every row from 34 on is emptied; 22 reads them; 24 reads the rest.
    const std::vector<E> extended{{69, K::On, "T2", 16, 3}, {85, K::On, "T3", 32}, {100, K::Data, nullptr, 112, -1, 37, 2}};
    c.push_back({"PQN_21", 3, "PQN_21", "PQN", TRoutine::PQN, {1, 2}, InputRows() + extended,
                 {kProd17, Cleared(19), Cleared(67), Cleared(69), Cleared(85), Cleared(100)}, {{5, 0}}});
    // ModInfo5 joins the compared fields and row 67 is now expected with data, while rows 19, 69,
    // 85 and 100 still come back empty.
    c.push_back({"PQN_22", 3, "PQN_22", "PQN", TRoutine::PQN, {1, 2, 5}, InputRows() + extended,
                 {kProd17, Cleared(19), {67, "DATAW", 0, -1, kNull, "ProductionAddress", 253, 15}, Cleared(69), Cleared(85),
                  Cleared(100)}});
    // Rows 19 and 69 have no override here, so Derived applies: the pulse returns with flank 5 and
    // row 69 as T2 with flank 3. The override for row 100 is stricter than Derived, since it
    // demands a NULL flank.
    c.push_back({"PQN_24", 3, "PQN_24", "PQN", TRoutine::PQN, {1, 2, 5}, InputRows() + extended,
                 {kProd17, {67, "DATAW", 0, -1, kNull, "ProductionAddress", 253, 15}, {100, "DATAW", 112, -1, kNull, "Data value", 37, 2},
                  {85, "T3", 32, -1, kNull, "", kNull, kNull}}});
    c.push_back({"MVD", 5, "MVD_4", "MVD", TRoutine::MVD, {1}, Lines(4, 15)});
    const std::vector<E> keys{{3, K::On, "T1", 48}, {4, K::Off, "T2", 16}, {22, K::Data, nullptr, 112, -1, 37, 2},
                              {113, K::On, "T3", 32}, {120, K::On, "T2", 16}};
    // A code takes two neighbouring rows, and stride is the distance from one code to the next.
    // Stride 3 puts the codes on rows 23 and 26, stride 2 on 23 and 25.
    auto keyCodes = [&](int stride) {
        return std::vector<E>{{23, K::Code, nullptr, 0, -1, 17, 0, "1234"}, {23 + stride, K::Code, nullptr, 0, -1, 18, 0, "2580"}};
    };
    // Expects the second row of each code, 24 and 24 + stride. The byte returns, but the name
    // written by edit() is replaced by Code1 or Code2.
    auto codeRows = [&](int stride) {
        return std::vector<X>{{24, "DATAW", 0, 0, kAny, "Code1", 17, kNull}, {24 + stride, "DATAW", 0, 0, kAny, "Code2", 18, kNull}};
    };
    // The two versions differ in their stride, so keyCodes and codeRows must be given the same one
    // within a case.
    c.push_back({"AKQ_41", 6, "AKQ_41", "AKQ", TRoutine::AKQ, {1}, keys + keyCodes(3), codeRows(3)});
    c.push_back({"AKQ_42", 6, "AKQ_42", "AKQ", TRoutine::AKQ, {1}, keys + keyCodes(2), codeRows(2)});
    // A different member type that uses the same table and creation routine as AKQ_42.
    c.push_back({"XKP", 10, "XKP_42", "AKQ", TRoutine::AKQ, {1}, keys + keyCodes(2), codeRows(2)});
    c.push_back({"QTH", 7, "QTH_5", "QTH", TRoutine::QTH, Range(1, 10), Lines(8, 40)});
    // Each text is exactly eight characters, and names are compared in full, so the spaces at
    // either end must survive the trip.
    c.push_back({"QPT", 8, "QPT_1", "QPT", TRoutine::QPT, {1},
                 {{16, K::Text, nullptr, 0, -1, 0, 0, "Nacht 01"}, {20, K::Text, nullptr, 0, -1, 0, 0, "  Dag.  "},
                  {36, K::Text, nullptr, 0, -1, 0, 0, " Saved! "}}});
    c.push_back({"QPM", 9, "QPM_1", "QPM", TRoutine::QPM, Range(1, 10),
                 {{16, K::Text, nullptr, 0, -1, 0, 0, "KANAAL 1"}, {17, K::Text, nullptr, 0, -1, 0, 0, "Radio 1 "},
                  {24, K::On, "T1", 48}, {25, K::Data, nullptr, 112, -1, 37, 2}, {61, K::On, "T3", 32},
                  {124, K::On, "T2", 16}, {125, K::Off, "T1", 48}}});
    // Sensors send every row's target, on or off; data pairs at fixed rows.
    const std::vector<E> sensor{{5, K::On, "T1", 48}, {6, K::Off, "T2", 16}, {16, K::On, "T3", 32}, {89, K::On, "T2", 16},
                                {15, K::Data, nullptr, 0, -1, 221, 1}};
    // Row 6 was edited Off, for which Derived would expect an empty row; here it returns with its
    // target and ON_OFF -1. Row 15 keeps its pair 221, 1 but returns without a name and with
    // ON_OFF 0.
    const std::vector<X> sensorBack{{6, "T2", 16, -1, kAny, "", kNull, kNull}, {15, "DATAW", 0, 0, kAny, "", 221, 1}};
    c.push_back({"PHQ", 11, "PHQ_1", "PHQ", TRoutine::PHQ, {17}, sensor, sensorBack});
    c.push_back({"AN10V", 33, "AN10V_2", "AN10V", TRoutine::AN10V, {17}, sensor, sensorBack});
    // No edits, because clock rows are found by switch and register instead of ACTIONNR;
    // clockRows() fills them and the test compares them separately.
    c.push_back({"RTC_82", 12, "RTC_82", "RTC", TRoutine::RTC, {1}, {}});
    c.push_back({"ANQ", 13, "ANQ_1", "ANQ", TRoutine::ANQ, {1, 2, 5}, Lines(8, 31)});
    c.push_back({"VSN", 17, "VSN_1", "VSN", TRoutine::VSN, {1}, Lines(4, 15)});
    // From row 16 the lines come back as data pairs (the target stays).
    c.push_back({"DMX", 18, "DMX_1", "DMX", TRoutine::DMX, Range(1, 6),
                 {{5, K::On, "T1", 48}, {16, K::On, "T2", 16}, {40, K::Data, nullptr, 16, -1, 40, 1}},
                 {{16, "", 0, 0, kAny, "DATAW", 12, 20}, {40, "", 0, 0, kAny, "DATAW", 40, 17}}});
    // Rows 14, 80 and 91 are edited without a flank, for which Derived would demand NULL; their
    // overrides leave the flank uncompared.
    c.push_back({"HQI", 29, "HQI_1", "HQI", TRoutine::HQI, Range(1, 16),
                 {{6, K::On, "T1", 48, 1}, {8, K::Off, "T2", 16, 1}, {10, K::On, "T2", 16, 0}, {14, K::On, "T3", 32},
                  {15, K::On, "T2", 16, 9}, {80, K::On, "T1", 48}, {90, K::Data, nullptr, 112, -1, 37, 2}, {91, K::On, "T2", 16}},
                 {{14, "T3", 32, -1, kAny, "", kNull, kNull}, {80, "T1", 48, -1, kAny, "", kNull, kNull},
                  {90, "DATAW", 112, -1, kAny, "Data value", 37, 2}, {91, "T2", 16, -1, kAny, "", kNull, kNull}}});
    // Rows 8 and 9 return without the name "Data value", and the group 0 of row 9 comes back as
    // NULL, not as 0.
    c.push_back({"HCQ", 31, "HCQ_1", "HCQ", TRoutine::HCQ, {9, 10, 11, 12},
                 Lines(24, 75) + std::vector<E>{{8, K::Data, nullptr, 0, -1, 30, 4}, {9, K::Data, nullptr, 0, -1, 31, 0}},
                 {{8, "DATAW", 0, -1, kAny, "", 30, 4}, {9, "DATAW", 0, -1, kAny, "", 31, kNull}}});
    c.push_back({"AQP", 62, "AQP_1", "AQP", TRoutine::AQP, Range(1, 8), Lines(8, 41)});
    return c;
}

struct TParam {
    TCase c;
    bool serial;
};

// Each test runs one case over one transport against the fake module. The helpers put the member's
// rows into a known state, and the test calls them once before the upload and once before the
// read-out.
class RoundTrip : public BusScreenHarness, public ::testing::WithParamInterface<TParam> {
protected:
    std::vector<TMemberRow> Members() const override
    {
        const TCase &c = GetParam().c;
        QStringList info;
        // The values run from 103 to 151, all different and none zero, so a field that is swapped,
        // or left at the zero set before the read-out, fails the comparison.
        for (int i = 1; i <= 17; ++i)
            info << QStringLiteral("MODINFO%1 = %2").arg(i).arg(100 + 3 * i);
        // Static so that the pointer handed out below still points at live text after the return;
        // it holds until the next call replaces the text.
        static QByteArray more;
        more = info.join(QStringLiteral(", ")).toUtf8();
        // Group 2 and address 17 must match the module() call in the test. The targets' addresses
        // feed expected values too: T2, group 4 address 12 with function 16, is expected in DMX
        // row 16 as DATAAD 12 and DATAGR 16 + 4 = 20.
        return {{"M", 2, 17, c.type, c.version, nullptr, more.constData()},
                {"T1", 3, 9, 1, "SWC_4"},
                {"T2", 4, 12, 1, "SWC_4"},
                {"T3", 14, 200, 1, "SWC_4"},
                {"Z", 0, 10, 1, "SWC_4"}};
    }
    // M starts out marked for synchronising; the test expects the list in the file to be empty at
    // the end.
    std::vector<const char *> ToSync() const override { return {"M"}; }

    void SetUp() override
    {
        // The base comes first, since the registration below needs the decoder to exist.
        BusScreenHarness::SetUp();
        RegisterMemberBusHooks();
        decoder->Register(TRoute::CalculateParameters,
                          [](const TRouteArgs &a) { DataModuleKVS->CalculateParameters(a.lsb, a.value2); });
    }
    void TearDown() override
    {
        // The hook is static and would otherwise stay set for the tests that follow.
        TMemberCreationHooks::CreateQMBR = nullptr;
        BusScreenHarness::TearDown();
    }

    trv::DataSet &table() { return *dm->DataSetByName(QString::fromUtf8(GetParam().c.table)); }

    // The member's rows as a new member gets them.
    void defaults()
    {
        trv::DataSet &t = table();
        if (!t.active())
            TOpenDataSets::Open(QString::fromUtf8(GetParam().c.table));
        // With a filter on, hidden rows would survive the loop below and remain beside the new
        // default rows.
        t.setFiltered(false);
        while (!t.isEmpty()) {
            t.first();
            t.remove();
        }
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(createmodules::CreateDefaultRows(GetParam().c.routine, QStringLiteral("M")));
        select(QStringLiteral("M"));
    }
    void edit(const E &e)
    {
        trv::DataSet &t = table();
        // Edits change existing rows and never add any, so each row number in a case must be among
        // the type's default rows.
        ASSERT_TRUE(TReadOutLines::LocateActionNr(t, e.nr)) << e.nr;
        t.edit();
        auto set = [&](const char *f, const QVariant &v) { t.fieldByName(QLatin1String(f)).setValue(v); };
        switch (e.kind) {
        // An Off row is written with its target and function too, so finding it empty afterwards
        // shows that the read-out, not this edit, emptied it.
        case K::On:
        case K::Off:
            set("ACTIONID", QString::fromUtf8(e.target));
            set("FUNCTION", e.function);
            set("ON_OFF", e.kind == K::On ? -1 : 0);
            if (e.flank >= 0)
                set("FLANK", e.flank);
            break;
        case K::Data:
        case K::Prod:
            set("ACTIONID", QStringLiteral("DATAW"));
            set("FUNCTION", e.function);
            set("ON_OFF", -1);
            set("DATANAME", e.kind == K::Data ? QStringLiteral("Data value") : QStringLiteral("ProductionAddress"));
            set("DATAAD", e.a);
            set("DATAGR", e.g);
            break;
        // FUNCTION and ON_OFF keep their defaults, which is why Derived expects the default
        // function and ON_OFF 0.
        case K::Text:
            set("ACTIONID", QStringLiteral("DATAW"));
            set("DATANAME", QString::fromUtf8(e.text));
            break;
        case K::Code:
            set("ACTIONID", QStringLiteral("DATAW"));
            set("DATANAME", QString::fromUtf8(e.text));
            // The first row is posted before the cursor moves to the second. The second stays in
            // edit and is posted by the common post at the end.
            t.post();
            ASSERT_TRUE(TReadOutLines::LocateActionNr(t, e.nr + 1));
            t.edit();
            set("ACTIONID", QStringLiteral("DATAW"));
            set("DATAAD", e.a);
            set("DATANAME", QStringLiteral("Voordeur"));
            break;
        case K::Pause:
            set("ACTIONID", QString::fromUtf8(e.text));
            set("FUNCTION", 0);
            set("ON_OFF", -1);
            break;
        case K::Pulse:
            set("ACTIONID", QStringLiteral("PULS"));
            set("FUNCTION", 0);
            set("ON_OFF", -1);
            set("FLANK", 5);
            break;
        }
        t.post();
    }
    // The clock's switches 1 and 21 (both registers), as the upload reads them.
    void clockRows()
    {
        trv::DataSet &t = table();
        // Walks to the row with this switch and register, fills it and returns at once. If none
        // matches, the failure is recorded but the test goes on.
        auto reg = [&](int sw, int r, auto fill) {
            for (t.first(); !t.eof(); t.next())
                if (t.fieldByName(QStringLiteral("SWITCH")).asInteger() == sw
                    && t.fieldByName(QStringLiteral("REGISTER")).asInteger() == r) {
                    t.edit();
                    fill();
                    t.post();
                    return;
                }
            ADD_FAILURE() << "no switch " << sw << " register " << r;
        };
        auto set = [&](const char *f, const QVariant &v) { t.fieldByName(QLatin1String(f)).setValue(v); };
        reg(1, 1, [&] {
            set("ACTIONID", QStringLiteral("T1")), set("FUNCTION", 48), set("ON_OFF", -1), set("FLANK", 1);
            set("MIN", 30), set("HRS", 7), set("DOW", 8), set("DAY", 0), set("MON", 0);
        });
        // No flank or time is set here, because the test expects the second register to share
        // those of the first.
        reg(1, 2, [&] { set("ACTIONID", QStringLiteral("T2")), set("FUNCTION", 16), set("ON_OFF", -1); });
        // Register 2 of this switch is left at its defaults; it is the row the test expects back
        // empty.
        reg(21, 1, [&] {
            set("ACTIONID", QStringLiteral("T3")), set("FUNCTION", 32), set("ON_OFF", 0), set("FLANK", 0);
            set("MIN", 15), set("HRS", 22), set("DOW", 3), set("DAY", 4), set("MON", 5);
        });
    }
    QList<QSqlRecord> clockInFile()
    {
        // The order fixes the indexes the test uses: rows 0 and 1 are switch 1, rows 2 and 3
        // switch 21. Column 2 is the target, 3 the function, 4 ON_OFF, 5 the flank and 6 to 10 the
        // time.
        return project->check().select(QStringLiteral(
            "SELECT SWITCH, REGISTER, ACTIONID, \"FUNCTION\", ON_OFF, FLANK, \"MIN\", HRS, DOW, \"DAY\", MON FROM RTC "
            "WHERE MEMBERID = 'M' AND SWITCH IN (1, 21) ORDER BY SWITCH, REGISTER"));
    }
};

void Expect(const QSqlRecord &r, int column, int v, const char *what, int nr)
{
    if (v == kAny)
        return;
    if (v == kNull)
        EXPECT_TRUE(r.value(column).isNull()) << what << " of " << nr << " is " << r.value(column).toString().toStdString();
    else
        EXPECT_EQ(r.value(column).isNull() ? kNull : r.value(column).toInt(), v) << what << " of " << nr;
}

} // namespace

TEST_P(RoundTrip, WhatTheUploadWritesComesBack)
{
    const TCase &c = GetParam().c;
    const QString tableName = QString::fromUtf8(c.table);
    ASSERT_TRUE(GetParam().serial ? connectSerial() : connectTcp());
    const std::optional<int> max = TModToSoft::DownloadMaxFor(QString::fromUtf8(c.version));
    ASSERT_TRUE(max);
    trv::fake::FakeBusModule &m = module(2, 17, TBusDecoder::VersionNumber(QString::fromUtf8(c.version)).value_or(0));
    // One byte more than the limit, so that the limit itself can be read as an address counted
    // from zero: a limit of 255 needs 256 bytes.
    m.readoutBytes = *max + 1;

    select(QStringLiteral("M"));
    ASSERT_NO_FATAL_FAILURE(defaults());
    for (const E &e : c.edits)
        ASSERT_NO_FATAL_FAILURE(edit(e));
    for (const E &e : c.uploadOnly)
        ASSERT_NO_FATAL_FAILURE(edit(e));
    if (tableName == QLatin1String("RTC"))
        clockRows();
    // Taken after the edits and before the upload, since the rows are reset to defaults later.
    // This copy is what the clock is compared with.
    const auto clockBefore = tableName == QLatin1String("RTC") ? clockInFile() : QList<QSqlRecord>{};

    // Into the module.
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes); // the clock's question
    {
        TSoftToMod up(nullptr, decoder.get());
        up.FormActivate();
        up.btnStart->click();
        // Waits for success and for the end of the upload, so that resetting the rows below cannot
        // change what is still being sent.
        ASSERT_TRUE(waitFor([&] { return up.Succeedded() && !TSoftToMod::Uploading(); }));
        quiet();
        up.close();
    }
    // The clock's answer may not have been asked for by other types; a leftover Yes must not
    // answer a question of the read-out.
    prompts->buttonAnswers.clear();

    // The member as new, then read back.
    select(QStringLiteral("M"));
    ASSERT_NO_FATAL_FAILURE(defaults());
    project->check().exec(QStringLiteral("UPDATE MEMBERS SET %1 WHERE MEMBERID = 'M'").arg([] {
        QStringList z;
        for (int i = 1; i <= 17; ++i)
            z << QStringLiteral("MODINFO%1 = 0").arg(i);
        return z.join(QStringLiteral(", "));
    }()));
    // The statement above went straight to the file, so the members are opened again and M
    // selected anew before the read-out starts.
    TOpenDataSets::MembersOpen();
    select(QStringLiteral("M"));
    bus.clearReceived();
    TModToSoft dlg(nullptr, decoder.get());
    dlg.FormActivate();
    dlg.btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return dlg.Succeedded() && !dlg.Running(); }, 10000));
    // Looks for the Dutch words for "not correct" in the prompts shown during the run.
    EXPECT_TRUE(prompts->shown.filter(QStringLiteral("niet correct")).isEmpty()) << prompts->shown.join('|').toStdString();
    EXPECT_TRUE(toSyncInFile().isEmpty());

    // ModInfo.
    const auto mi = project->check().select(QStringLiteral("SELECT * FROM MEMBERS WHERE MEMBERID = 'M'"));
    ASSERT_EQ(mi.size(), 1);
    for (int f : c.modInfo)
        EXPECT_EQ(mi[0].value(QStringLiteral("MODINFO%1").arg(f)).toInt(), 100 + 3 * f) << "ModInfo" << f;
    for (auto [f, v] : c.modInfoExpect)
        EXPECT_EQ(mi[0].value(QStringLiteral("MODINFO%1").arg(f)).toInt(), v) << "ModInfo" << f;

    if (tableName == QLatin1String("RTC")) {
        // Switch 21's first register is off: its target travels, its on bit
        // is in the hour byte; the empty second register comes back empty.
        const auto after = clockInFile();
        // Two switches with two registers each; the indexing below relies on all four rows being
        // there.
        ASSERT_EQ(after.size(), 4);
        ASSERT_EQ(clockBefore.size(), 4);
        for (int i : {0, 1, 2})
            for (int col = 2; col <= 10; ++col) {
                if (i == 1 && col >= 4)
                    continue; // the second register's on bit, flank and time are the first's
                EXPECT_EQ(after[i].value(col).toString(), clockBefore[i].value(col).toString())
                    << "switch row " << i << " column " << col;
            }
        EXPECT_TRUE(after[3].value(2).toString().isEmpty());
        EXPECT_TRUE(after[3].value(3).isNull());
        return;
    }

    // The rows.
    const bool input = isInput(tableName);
    // Filled in two passes whose order matters: first the rows derived from the edits, then the
    // case's own expectations, which replace or add rows.
    std::map<int, X> expect;
    const int defaultFunction = input ? kNull : 0;
    for (const E &e : c.edits) {
        expect[e.nr] = Derived(e, input, defaultFunction);
        if (e.kind == K::Code) // the code's second row: its byte and a name of its number
            expect.erase(e.nr + 1);
    }
    for (const X &x : c.expect)
        expect[x.nr] = x;
    // Selecting a literal NULL for tables outside isInput keeps the column positions the same, so
    // index 5 is DATANAME in each query.
    const QString flank = input ? QStringLiteral("FLANK") : QStringLiteral("NULL");
    const auto rows = project->check().select(QStringLiteral("SELECT ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, %1, DATANAME, "
                                                             "DATAAD, DATAGR FROM %2 WHERE MEMBERID = 'M'")
                                                  .arg(flank, tableName));
    int seen = 0;
    for (const QSqlRecord &r : rows) {
        const int nr = r.value(0).toInt();
        auto it = expect.find(nr);
        // Default rows that the case says nothing about are skipped.
        if (it == expect.end())
            continue;
        ++seen;
        const X &x = it->second;
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(tableName).arg(nr).toStdString());
        EXPECT_EQ(r.value(1).toString(), QString::fromUtf8(x.actionId));
        Expect(r, 2, x.function, "FUNCTION", nr);
        Expect(r, 3, x.onOff, "ON_OFF", nr);
        Expect(r, 4, x.flank, "FLANK", nr);
        EXPECT_EQ(r.value(5).toString(), QString::fromUtf8(x.dataName));
        Expect(r, 6, x.dataAd, "DATAAD", nr);
        Expect(r, 7, x.dataGr, "DATAGR", nr);
    }
    // The loop only checks rows it meets, so without this count an expected row missing from the
    // table would go unnoticed.
    EXPECT_EQ(seen, int(expect.size()));
}

namespace {
std::vector<TParam> Params()
{
    std::vector<TParam> p;
    for (const TCase &c : Cases())
        for (bool serial : {false, true})
            p.push_back({c, serial});
    return p;
}
} // namespace

// The suffix keeps the two runs of a case apart, as in SWC_Tcp and SWC_Pty. GoogleTest accepts
// only letters, digits and underscores here, which limits what a case may be called.
INSTANTIATE_TEST_SUITE_P(PerType, RoundTrip, ::testing::ValuesIn(Params()), [](const ::testing::TestParamInfo<TParam> &i) {
    return std::string(i.param.c.name) + (i.param.serial ? "_Pty" : "_Tcp");
});
