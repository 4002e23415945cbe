// Member-type catalogue: lookups by text, id, version number and factory
// address, the lists built from the table, and the version parser.
#include "data/TRV_CStuff.h"
#include "platform/dataset/DataSet.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The catalogue is a single shared object, so a test that changes it has to undo the change before
// it ends.
ZavCStuff &cs()
{
    return ZavCStuff::instance();
}

// The answer of the lookups for a number or text that belongs to no type.
constexpr int U = ZavCStuff::UnknownMemberType;

// Checks the lookup from version number to type at the edges of its ranges. For example, 10 is
// still SWC and 11 is GLW1K; 43 is AKQ and 44 is AQP. The id and the text lookup have to agree on
// every number.
TEST(Catalogue, TypeByVersionNumber)
{
    const struct { int nr; int id; const char *code; } cases[] = {
        {41, 6, "AKQ"},    {43, 6, "AKQ"},     {44, 62, "AQP"},   {5, 1, "SWC"},
        {1, 1, "SWC"},     {10, 1, "SWC"},     {11, 2, "GLW1K"},  {25, 3, "PQN"},
        {126, 32, "SWQ"},  {127, 321, "PW2"},  {128, 322, "PW4"}, {129, 323, "RFJ"},
        {130, 323, "RFJ"}, {183, 34, "HVQ"},   {186, 34, "HVQ"},  {205, 121, "RGBW"},
        {209, 121, "RGBW"},{121, 27, "QSX"},   {125, 27, "QSX"},  {55, 31, "HCQ"},
        {54, 7, "QTH"},    {165, 33, "AN10V"}, {170, 33, "AN10V"},{111, 13, "ANQ"},
        {200, 18, "DMX"},  {204, 18, "DMX"},   {199, 17, "VSN"},  {181, 23, "QAJ24"},
        {161, 22, "QAD"},  {131, 29, "HQI"},   {151, 15, "QNV"},  {171, 16, "QAX"},
        {101, 28, "CJ8"},  {81, 12, "RTC"},    {91, 11, "PHQ"},   {61, 8, "QPT"},
        {71, 9, "QPM"},    {31, 5, "MVD"},
        // gaps and out of range
        {0, U, ""},        {85, U, ""},        {90, U, ""},       {141, U, ""},
        {150, U, ""},      {187, U, ""},       {190, U, ""},      {210, U, ""},
        {255, U, ""},      {-1, U, ""},        {100000, U, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nr);
        EXPECT_EQ(cs().FindMemberTypeTypeByMemberVersionNr(c.nr), c.id);
        EXPECT_EQ(cs().FindMemberTypeTextTypeByMemberVersionNr(c.nr), QString::fromLatin1(c.code));
    }
    // Types that share their numbers with an earlier type (XKP, HGQ,
    // PB6X6L, OPT4) are never the answer by number.
    for (int nr = -1; nr <= 256; ++nr) {
        const int id = cs().FindMemberTypeTypeByMemberVersionNr(nr);
        EXPECT_TRUE(id != 10 && id != 14 && id != 21 && id != 24) << nr;
    }
}

// Checks two tables against each other: the number ranges and the lists of version texts. A range
// widened without its list fails here.
TEST(Catalogue, VersionNumbersAgreeWithTheVersionLists)
{
    // A number that finds a type with a version list is in that list (the
    // wireless types PW2, PW4 and RFJ have numbers but no list).
    for (int nr = 0; nr <= 255; ++nr) {
        const int id = cs().FindMemberTypeTypeByMemberVersionNr(nr);
        if (id == U || cs().VersionsListByMemberType(id).isEmpty())
            continue;
        // Builds the text the list should hold. Number 44 finds type 62 with code AQP, which gives
        // "AQP_44".
        const QString text = cs().FindMemberTypeTextTypeByMemberVersionNr(nr) + QLatin1Char('_')
            + QString::number(nr);
        EXPECT_TRUE(cs().VersionsListByMemberType(id).contains(text)) << text.toStdString();
    }
}

// Several texts may lead to one id, such as "Link" and "SDim" to 19 or "in" and "bm" to 222. Case
// and trailing spaces count, so "swc" and "SWC " are unknown.
TEST(Catalogue, TypeByText)
{
    const struct { const char *text; int id; } cases[] = {
        {"SWC", 1},    {"Link", 19},  {"SDim", 19},  {"in", 222},  {"bm", 222},
        {"ana", 219},  {"ir", 223},   {"P", 228},    {"P_2", 229}, {"md", 230},
        {"RGBW", 121}, {"EID", 122},  {"SonosP", 266}, {"RFJ", 323}, {"AQP", 62},
        {"Rolluik", 20}, {"QMBR", 25}, {"NuVoP", 26},
        // exact comparison only
        {"swc", U},    {"Swc", U},    {"RGBW_DMX", U}, {"", U},     {"SWC ", U},
        {"nuvop", U},  {"AKJ", U},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cs().FindMemberTypeTypeByMemberTypeText(QString::fromLatin1(c.text)), c.id) << c.text;
}

// This is not the exact reverse of the lookup by text. "RGBW" finds 121, but 121 gives no text
// back; and 19 gives "Link", although "SDim" finds 19 as well.
TEST(Catalogue, TextById)
{
    const struct { int id; const char *code; } cases[] = {
        {1, "SWC"},   {19, "Link"}, {219, "ana"}, {222, "in"}, {223, "ir"}, {228, "P"},
        {229, "P_2"}, {266, "SonosP"}, {323, "RFJ"}, {10, "XKP"},
        // no code given by id
        {121, ""},    {122, ""},    {123, ""},    {230, ""},    {61, ""},
        // ids the catalogue does not hold
        {0, ""},      {30, ""},     {35, ""},     {4097, ""}, {-5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cs().FindMemberTypeTextBymemberTypeType(c.id), QString::fromLatin1(c.code)) << c.id;
}

// The editor key is not always the type's own code. XKP (10) opens the AKQ editor, Rolluik (20)
// that of SWC, and 228 gives "P_1" where its code is "P". An empty key means that the type has
// none.
TEST(Catalogue, EditorKeys)
{
    const struct { int id; const char *key; } cases[] = {
        {10, "AKQ"},   {20, "SWC"},  {21, "PQN"},  {24, "PQN"},  {1, "SWC"},
        {123, "RGBW_DMX"}, {219, "ana_"}, {222, "in_"}, {223, "ir_"}, {228, "P_1"},
        {229, "P_2"},  {230, "md"},  {321, "PW2"}, {122, "EID"},
        // AKJ, made as "AKQ_42", opens the code keyboard's editor.
        {61, "AKQ"},
        {14, ""},      {19, ""},     {25, ""},     {0, ""},   {4097, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cs().GetRetForm(c.id), QString::fromLatin1(c.key)) << c.id;
}

// Checks both directions, from address to code and from type to address. Several addresses may
// give one code, as 46 and 47 do.
TEST(Catalogue, FactoryAddresses)
{
    const struct { int address; const char *code; } cases[] = {
        {46, "PB6X6L"}, {47, "PB6X6L"}, {2, "PQN"}, {5, "QTH"}, {12, "HGQ"}, {13, "XKP"},
        {44, "AQP"},    {51, "SWQ"},    {200, "HQI"}, {35, "QAX"},
        {1, ""},        {8, ""},        {45, ""},    {50, ""},   {0, ""},  {255, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cs().FindFactoryMemberText(c.address), QString::fromLatin1(c.code)) << c.address;

    // The address the data module gives for a type (also where the bus
    // lookup recognises another type there, or nothing).
    const struct { int id; int address; } byType[] = {
        {1, 1}, {2, 1}, {12, 8}, {17, 44}, {18, 45}, {27, 50}, {21, 2}, {31, 5},
        {34, 0}, {4, 0}, {321, 51}, {4097, 0}, {61, 0},
    };
    for (const auto &c : byType)
        EXPECT_EQ(cs().FactoryAddressByMemberType(c.id), c.address) << c.id;
}

// No member id is passed, so the relay's special rule plays no part. An empty text is possible for
// a known type too: 122 and 123 have no description.
TEST(Catalogue, Descriptions)
{
    const struct { int id; const char *desc; } cases[] = {
        {2, "Dimmodule 1 Kanaal"},
        {31, "Temperatuur Sensor verwarmen & koelen"},
        {19, "Toegevoegd aan module"},
        {229, "Relaiskaart"},
        {121, "RGBW led dimmer"},
        {122, ""}, {123, ""}, {230, ""}, {0, ""}, {4097, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(c.id, {}), QString::fromLatin1(c.desc)) << c.id;
}

// The relay is the one type whose description depends on a stored member. The lookup function is
// handed in from outside, and the catalogue falls back to the plain relay whenever it gives no
// usable answer.
TEST(Catalogue, RelayDescriptionFollowsParam4)
{
    const QString relay = QStringLiteral("Relaismodule 1 Wisselcontact");
    const QString shutter = QStringLiteral("Relaismodule rolluiksturing");

    // Nothing registered yet: the plain relay.
    cs().setMemberParam4Lookup({});
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("42")), relay);

    // Stands in for the member table with four outcomes: -1 selects the shutter text, 0 the plain
    // relay, an exception acts like a closed dataset, and other ids are not found.
    cs().setMemberParam4Lookup([](const QString &id) -> std::optional<int> {
        if (id == QLatin1String("rol"))
            return -1;
        if (id == QLatin1String("plain"))
            return 0;
        if (id == QLatin1String("broken"))
            throw std::runtime_error("dataset closed");
        return std::nullopt;
    });
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("rol")), shutter);
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("plain")), relay);
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("nobody")), relay);
    // The exception must stay inside the catalogue. If it came through, the test would end here
    // instead of getting the plain relay.
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("broken")), relay);
    // Param4 matters only for the relay.
    EXPECT_EQ(cs().FindMemberTypeDescNLByMemberTypeType(2, QStringLiteral("rol")),
              QStringLiteral("Dimmodule 1 Kanaal"));
    // The catalogue outlives this test, so the lookup is taken out again for the tests that
    // follow.
    cs().setMemberParam4Lookup({});
}

// Checks two small text tables at their edges. Numbers just outside, such as 218 and 230 or 0 and
// 8, give an empty text.
TEST(Catalogue, GroupControlNamesAndSelectionLabels)
{
    const struct { int nr; const char *name; } names[] = {
        {219, "GroepsReset Dim"}, {220, "Stop Dim"}, {225, "Sfeer5"}, {229, "Record Sfeer Dim"},
        {254, "Groepssturing Dim"}, {218, ""}, {230, ""}, {253, ""}, {255, ""},
    };
    for (const auto &c : names)
        EXPECT_EQ(cs().GetGlw1KName(c.nr), QString::fromLatin1(c.name)) << c.nr;

    // The space at the end of "Sfeer Actie " belongs to the stored label; trimming it would fail
    // the comparison.
    const struct { int v; const char *label; } labels[] = {
        {1, "Voorwaarde (ingang)"}, {4, "Sfeer Actie "}, {7, "QTH (Maximum Alarm)"}, {53, "PHQ"},
        {104, "DMX, gebruikt als Stuurrelais"}, {0, ""}, {8, ""}, {50, ""}, {105, ""},
    };
    for (const auto &c : labels)
        EXPECT_EQ(cs().GetSelectableInfo(c.v), QString::fromLatin1(c.label)) << c.v;
}

// Fixes the ends and sizes of the lists, then which list goes with which type, and last that the
// lists, the parser and the lookup by number agree.
TEST(Catalogue, VersionLists)
{
    EXPECT_EQ(cs().SWCVersionsList.first(), QStringLiteral("SWC_1"));
    EXPECT_EQ(cs().SWCVersionsList.size(), 10);
    EXPECT_EQ(cs().SWQVersionsList, QStringList{QStringLiteral("SWQ_126")});
    EXPECT_EQ(cs().QAJ24VersionsList, (QStringList{QStringLiteral("QAJ24_181"), QStringLiteral("QAJ24_182")}));
    EXPECT_EQ(cs().OldINVersionsList.size(), 27);
    EXPECT_EQ(cs().OldINVersionsList.first(), QStringLiteral("in_1.1"));
    EXPECT_EQ(cs().OldINVersionsList.last(), QStringLiteral("in_1.27"));
    EXPECT_EQ(cs().OldIRVersionsList.last(), QStringLiteral("ir_1.224"));
    EXPECT_EQ(cs().OldDimVersionsList.first(), QStringLiteral("ana_160"));
    EXPECT_EQ(cs().OldVINTVersionsList.size(), 34);
    // The numbers are not continuous: index 19 holds P_1.20 and index 20 already holds P_1.121. An
    // index cannot be turned into a version number by adding one.
    EXPECT_EQ(cs().OldVINTVersionsList.at(19), QStringLiteral("P_1.20"));
    EXPECT_EQ(cs().OldVINTVersionsList.at(20), QStringLiteral("P_1.121"));
    EXPECT_EQ(cs().OldRELKVersionsList, (QStringList{QStringLiteral("P_20/6"), QStringLiteral("P_20/6T")}));

    // Which list member management offers for a type.
    EXPECT_EQ(cs().VersionsListByMemberType(20), cs().SWCVersionsList);
    EXPECT_EQ(cs().VersionsListByMemberType(123), cs().RGBWVersionsList);
    EXPECT_EQ(cs().VersionsListByMemberType(10), cs().XKPVersionsList);
    EXPECT_EQ(cs().VersionsListByMemberType(222), cs().OldINVersionsList);
    EXPECT_TRUE(cs().VersionsListByMemberType(4).isEmpty());
    EXPECT_TRUE(cs().VersionsListByMemberType(4097).isEmpty());

    // Every stored version text of every list parses to a number whose
    // type, where the number alone decides, is the list's own type.
    for (int id : {1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 18, 22, 23, 27, 28, 29, 31, 32,
                   33, 34, 62, 121}) {
        for (const QString &v : cs().VersionsListByMemberType(id)) {
            const int nr = ZavCStuff::VersionNrFromText(v);
            EXPECT_EQ(cs().FindMemberTypeTypeByMemberVersionNr(nr), id) << v.toStdString();
        }
    }
}

// Codes and descriptions are two lists tied together by index, so an entry added to one needs its
// partner at the same place in the other.
TEST(Catalogue, CreatableTypes)
{
    const auto &codes = cs().CreateModuleList;
    const auto &descs = cs().CreateModuleListDescNL;
    ASSERT_EQ(codes.size(), descs.size());
    EXPECT_EQ(codes.size(), 37);
    EXPECT_EQ(codes.first(), QStringLiteral("SWC"));
    EXPECT_EQ(codes.last(), QStringLiteral("P_2"));
    EXPECT_EQ(codes.count(QStringLiteral("AQP")), 1);
    // Fixes the order: XKP comes directly after PW4. Should PW4 be missing, the index is -1 and
    // the next line reads the first entry, SWC, so the test still fails.
    const int pw4 = int(codes.indexOf(QStringLiteral("PW4")));
    EXPECT_EQ(codes.value(pw4 + 1), QStringLiteral("XKP"));
    EXPECT_EQ(descs.at(codes.indexOf(QStringLiteral("ana_"))), QStringLiteral("Dimmodule 5Kan"));
    // Current types share their description with the catalogue.
    for (int i = 0; i < codes.size(); ++i) {
        const int id = cs().FindMemberTypeTypeByMemberTypeText(codes.at(i));
        // Codes that the lookup by text does not know are skipped, as there is no catalogue
        // description to compare them with.
        if (id != U) {
            EXPECT_EQ(descs.at(i), cs().FindMemberTypeDescNLByMemberTypeType(id, {})) << codes.at(i).toStdString();
        }
    }
}

// Checks the rows in memory, before the dataset comes into play: unique module names, text lengths
// within bounds, and a lookup that compares exactly.
TEST(Catalogue, ProductCatalogue)
{
    const auto &rows = ZavCStuff::ModuleCatalogueRows();
    // Stops the test if the count is wrong, since front() and back() below may not be called on an
    // empty list.
    ASSERT_EQ(rows.size(), 58u);
    EXPECT_EQ(rows.front().Module, QStringLiteral("PQN2"));
    EXPECT_EQ(rows.back().Code, QStringLiteral("Infrarood"));
    std::set<QString> modules;
    for (const auto &r : rows) {
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE(modules.insert(r.Module).second) << "duplicate " << r.Module.toStdString();
        EXPECT_LE(r.Module.size(), 20);
        EXPECT_LE(r.Code.size(), 20);
        // The same 75 as the size of the DescNL field in the dataset, so every description fits in
        // its column.
        EXPECT_LE(r.DescNL.size(), 75);
        EXPECT_TRUE(r.DescFR.isEmpty() && r.DescEN.isEmpty() && r.DescGE.isEmpty());
    }
    const auto an10v = ZavCStuff::FindModuleRow(QStringLiteral("AN10V"));
    ASSERT_TRUE(an10v.has_value());
    EXPECT_EQ(an10v->Code, QStringLiteral("INPUT-0-10V"));
    EXPECT_EQ(an10v->DescNL, QStringLiteral("Analoge inputmodule 0-10V"));
    EXPECT_FALSE(ZavCStuff::FindModuleRow(QStringLiteral("an10v")).has_value());
    EXPECT_FALSE(ZavCStuff::FindModuleRow(QString()).has_value());
}

// The dataset holds the same 58 rows, read through fields that follow the current record. Each
// locate() or next() therefore changes what the cdsModules fields return.
TEST(Catalogue, ModulesDataSet)
{
    // A borrowed pointer: the catalogue keeps the dataset, and the test must not free it.
    trv::DataSet *ds = cs().cdsModules.get();
    ASSERT_NE(ds, nullptr);
    ASSERT_TRUE(ds->active());
    EXPECT_EQ(ds->recordCount(), 58);
    // Filling the dataset must not leave its rows behind as pending changes.
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DescNL")).size(), 75);

    // The add-member dialog: the row of the picture under the mouse.
    ASSERT_TRUE(ds->locate(QStringLiteral("Module"), {QStringLiteral("GLWLED1KRC")}));
    EXPECT_EQ(cs().cdsModulesCode->asString(), QStringLiteral("GLW-LED-1K-RC"));
    EXPECT_EQ(cs().cdsModulesDescNL->asString(),
              QStringLiteral("Dimmer voor dimbare ledlampen 230V, max 200W, fase afsnijdend"));
    EXPECT_TRUE(cs().cdsModulesDescFR->asString().isEmpty());
    EXPECT_FALSE(ds->locate(QStringLiteral("Module"), {QStringLiteral("NoSuchModule")}));

    // Rows in their stored order.
    ds->first();
    int i = 0;
    const auto &rows = ZavCStuff::ModuleCatalogueRows();
    // The second condition keeps the index inside the rows even if the dataset held more records
    // than expected. The count after the loop shows that the walk did not end early.
    while (!ds->eof() && i < int(rows.size())) {
        EXPECT_EQ(cs().cdsModulesModule->asString(), rows[size_t(i)].Module);
        ds->next();
        ++i;
    }
    EXPECT_EQ(i, 58);
}

// The number is what follows the underscore, or the dot after it: "SWC_7" gives 7 and "P_1.13"
// gives 13. It has to be plain digits with a prefix before the underscore, so "_5", "SWC_ 5",
// "SWC_-3" and "P_20/6" give 0. A number too large for an int gives 0 as well. Zero is no valid
// version: the lookup by number answers it with the unknown type.
TEST(VersionParser, StoredForms)
{
    const struct { const char *text; int nr; } cases[] = {
        {"SWC_7", 7},      {"SWC_4", 4},      {"SWC_10", 10},   {"ana_160", 160},
        {"P_1.13", 13},    {"in_1.27", 27},   {"in_1.1", 1},    {"ir_1.220", 220},
        {"P_1.134", 134},  {"RGBW_205", 205}, {"HVQ_183", 183},
        // no number
        {"VirtM", 0},      {"SDim", 0},       {"_5", 0},        {"P_20/6", 0},
        {"P_20/6T", 0},    {"SWC_", 0},       {"SWC_x", 0},     {"SWC_ 5", 0},
        {"SWC_-3", 0},     {"SWC_1.", 0},     {"", 0},          {"SWC_99999999999", 0},
        {"QMBR_0", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZavCStuff::VersionNrFromText(QString::fromLatin1(c.text)), c.nr) << c.text;
}

} // namespace
