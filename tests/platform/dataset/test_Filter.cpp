// Every filter text the program uses, against one small table of members
// and action lines, plus texts the parser must refuse.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {

// Builds the ten-row table that most tests here filter. appendRecord takes values by position, so
// every row list must follow the order of the field definitions. Rows are appended in ID order and
// no index is set, so a filtered view yields ascending IDs and the expected lists can be written
// that way. Changing a value here can change the expected IDs of many cases below.
std::unique_ptr<DataSet> makeTable()
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsAll"));
    ds->setFieldDefs({FieldDef::integer("ID"), FieldDef::integer("MemberType"), FieldDef::string("Version", 20),
                      FieldDef::integer("GROUP"), FieldDef::integer("Address"), FieldDef::integer("ActionNr"),
                      FieldDef::integer("Switch"), FieldDef::integer("Register"), FieldDef::string("MemberID", 20),
                      FieldDef::string("MAC", 17), FieldDef::integer("Selectable"), FieldDef::integer("Param9"),
                      FieldDef::string("Name", 100), FieldDef::string("AFct", 20), FieldDef::boolean("isHint"),
                      FieldDef::integer("Agr"), FieldDef::integer("Aad")});
    ds->createDataSet();
    // A default-constructed QVariant is null, which differs from the empty MAC text in rows 4 and
    // 7. MAC = '' finds both kinds, rows 3, 4, 5, 7, 8, 9 and 10, while MAC IS NULL finds only 3,
    // 5, 8, 9 and 10. Row 3 has a null isHint, and neither isHint = false nor isHint = TRUE
    // returns it.
    const QVariant N;
    // ID, type, version, group, address, actionnr, switch, register, memberid, mac, selectable, param9, name, afct, hint, agr, aad
    const QList<QVariantList> rows = {
        {1, 1, "SWC_3.1", 3, 15, 3, 10, 1, "123456", "00:11:22:33:44:55", 0, 0, "Keuken", "Toggle", true, 3, 15},
        {2, 32, "GLW1K_14", 3, 16, 4, 3, 255, "123456", "AA:BB", 2, -1, "Hal", "Set", false, 3, 16},
        {3, 20, "DMX_2", 5, 15, 5, 255, 255, "654321", N, 1, 0, "O'Brien keuken", "Reset", N, 5, 15},
        {4, 7, "RGBW_1", 0, 1, 16, 1, 1, "123456", "", 0, 0, "Living", "Toggle", true, 0, 1},
        {5, 34, "QTH_5", 1, 2, 108, 255, 255, "777", N, 0, 0, "Berging", "Value", false, 1, 2},
        {6, 35, "hcq_3", 2, 3, 1032, 10, 2, "123456", "x", 101, 0, "Zolder", "Set", false, 2, 3},
        {7, 1, "SWCX", 3, 200, 1035, 3, 3, "123456", "", 0, -1, "Bureau", "Toggle", false, 3, 200},
        {8, 4, "ana_1", 3, 230, 17, 0, 0, "999", N, 0, 0, "Ana", "Data", false, 3, 230},
        {9, 5, "P_1.13", 4, 220, 2, 0, 0, "QMBR1", N, 0, 0, "Onbekend", "Null", false, 4, 220},
        {10, 6, "VirtM_1", 0, 0, 24, 2, 0, "888", N, 0, 0, N, "Program", false, 0, 0},
    };
    for (const auto &r : rows)
        ds->appendRecord(r);
    return ds;
}

// Collects the IDs of the rows visible through the current filter, in view order. It starts with
// first(), so the caller's position does not matter, but it leaves the cursor at the end of the
// view.
QList<int> ids(DataSet &ds)
{
    QList<int> out;
    ds.first();
    // On the last row next() stays put and only raises eof, so that row is read once. An empty
    // view is at eof right after first() and gives an empty list.
    while (!ds.eof()) {
        out << ds.fieldByName("ID").asInteger();
        ds.next();
    }
    return out;
}

// Pairs a filter text with the IDs it must leave visible, in view order, since the lists are
// compared element by element.
struct FilterCase {
    const char *text;
    QList<int> expected;
};

} // namespace

TEST(Filter, EveryShapeUsedByTheProgram)
{
    auto ds = makeTable();
    // Quoted numbers compare with integer fields, a trailing * in = matches a prefix, and case is
    // ignored, so 'HCQ*' finds hcq_3. Grouping matters in the Switch = 3 case: rows 2 and 7 match
    // on Switch alone and row 5 through the bracketed part, while row 3 also has Switch and
    // Register 255 but ActionNr 5, so it stays out. A true boolean counts as -1, which is why
    // Param9 = True returns rows 2 and 7.
    const FilterCase cases[] = {
        {"MemberType='1'or MemberType='32'or MemberType='20'", {1, 2, 3, 7}},
        {"Version='GLW1K*'or Version='DMX*'or Version='RGBW_*'", {2, 3, 4}},
        {"Version='GLW1K*'or Version='DMX*'or Version='RGBW_*'or Version='ana_*'", {2, 3, 4, 8}},
        {"(version = 'QTH*') or (version = 'HCQ*')", {5, 6}},
        {"(version = 'QTH*') or (version = 'HCQ*') or (version = 'HVQ*')", {5, 6}},
        {"Group= '3' and Address='15'", {1}},
        {"Group=3 and Address=15", {1}},
        {"Address='15' and Group='5'", {3}},
        {"ActionNr >=3 and ActionNr <= 5", {1, 2, 3}},
        {"ActionNr >= 3 and ActionNr <= 5", {1, 2, 3}},
        {"ActionNr =16", {4}},
        {"ActionNr = 16", {4}},
        {"ActionNr=42", {}},
        {"(ActionNr >= 2) and (ActionNr <=3)", {1, 9}},
        {"ActionNr >= '16' and ActionNr <= '17'", {4, 8}},
        {"(ActionNr = 2) or (ActionNr >='24' and ActionNr <= '25')", {9, 10}},
        {"ActionNr = 8 or ActionNr = 16", {4}},
        {"Switch = 10 ", {1, 6}},
        {"Switch=1", {4}},
        {"Switch = 3 or ((ActionNr =  108) and (Switch = 255) and (Register = 255))", {2, 5, 7}},
        {"ActionNr >= 1032 and ActionNr <= 1035 and MemberID= '123456'", {6, 7}},
        {"(ActionNr = 4) and (MemberID = '123456')", {2}},
        {"MemberID = '123456' AND ActionNr = '3'", {1}},
        {"MAC = '00:11:22:33:44:55'", {1}},
        {"Mac='AA:BB'", {2}},
        {"Selectable > 0", {2, 3, 6}},
        {"version = 'SWC*'and (Param9 = 0)", {1}},
        {"version = 'SWC*'and (Param9 = -1)", {7}},
        {"(Version='SWC*') and (Name LIKE '%keu%')", {1}},
        {"Name LIKE '%keu%'", {1, 3}},
        {"Name LIKE '%KEUKEN%'", {1, 3}},
        {"Name LIKE 'k%'", {1}},
        {"Name LIKE '%er'", {6}},
        {"Name LIKE '%Brien%'", {3}},
        {"Version LIKE'QMBR%'", {}},
        {"MemberID LIKE 'QMBR%'", {9}},
        {"version = 'P_1*'", {9}},
        {"version = 'VirtM*'", {10}},
        {"Version = 'ir_*'", {}},
        {"Group=" "'3'" "and (((address > 0) and (address < 219)) or ((address > 229) and (address < 253)))", {1, 2, 7, 8}},
        {"DBVersion = 1", {}}, // replaced below: unknown field must fail
        {"Agr='3' and Aad='15'", {1}},
        {"Agr='3' and  Aad='16' and  AFct LIKE '%Set%'", {2}},
        {"AFct LIKE '%Toggle%' and Agr='3'", {1, 7}},
        {"isHint = false", {2, 5, 6, 7, 8, 9, 10}},
        {"isHint = 0", {2, 5, 6, 7, 8, 9, 10}},
        {"isHint = -1", {1, 4}},
        {"isHint = TRUE", {1, 4}},
        {"isHint", {1, 4}},
        {"Param9 = True", {2, 7}},
        {"MAC = ''", {3, 4, 5, 7, 8, 9, 10}},
        {"MAC IS NULL", {3, 5, 8, 9, 10}},
        {"MAC is not null and MAC <> ''", {1, 2, 6}},
        {"NOT (Group = 3)", {3, 4, 5, 6, 9, 10}},
        {"Version <> 'SWC*'", {2, 3, 4, 5, 6, 8, 9, 10}},
        {"Name = 'O''Brien keuken'", {3}},
        {"[Name] = 'hal'", {2}},
        {"\"GROUP\" = 4", {9}},
        {"ID >= 9", {9, 10}},
    };
    for (const FilterCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The table has no DBVersion field, so setFilter would refuse this text and the assertion
        // below would end the whole loop. Refusal of an unknown field is checked in the next test.
        if (text.startsWith(QLatin1String("DBVersion")))
            continue;
        SCOPED_TRACE(c.text);
        // A refused text leaves the previous filter in force, so going on would compare the rows
        // of the wrong filter. The assertion stops the test there and prints the parser's message.
        ASSERT_TRUE(ds->setFilter(text)) << ds->filterError().toStdString();
        ds->setFiltered(true);
        EXPECT_EQ(ids(*ds), c.expected);
        // Each new text is therefore set while filtering is off; replacing a filter that is
        // switched on is covered by later tests.
        ds->setFiltered(false);
    }
}

// Sets a valid filter, then offers texts that must be refused. After each one the filter text and
// the visible rows must still be those of the valid filter.
TEST(Filter, TextsThatCannotBeParsedAreReportedAndLeaveTheViewAlone)
{
    auto ds = makeTable();
    ASSERT_TRUE(ds->setFilter(QStringLiteral("ActionNr >= 3 and ActionNr <= 5")));
    ds->setFiltered(true);
    // The baseline is rows 1, 2 and 3, whose ActionNr values are 3, 4 and 5.
    const QList<int> before = ids(*ds);
    // The list mixes broken syntax with texts that are well formed but do not suit the field, such
    // as 'abc' for an integer or > on a boolean. The latter must also fail in setFilter, before
    // any row is compared. Keep "Group # 3" last, because the check after the loop depends on it.
    const char *bad[] = {
        "DBVersionID = 1",           // unknown field
        "ActionNr >= ",              // value missing
        "Name = 'open",              // unterminated text
        "(Group = 3",                // parenthesis not closed
        "Group = 3)",                // extra parenthesis
        "ActionNr = 'abc'",          // not a number for a numeric field
        "Group = 3 and",             // dangling operator
        "Name LIKE Version",         // LIKE needs a text
        "Group == 3",                // no such operator
        "isHint > 1",                // booleans only = and <>
        "Name",                      // a text field is not a condition
        "Group # 3",                 // stray character
    };
    for (const char *b : bad) {
        SCOPED_TRACE(b);
        // A new capture for each text keeps a message logged for an earlier one from satisfying
        // the check below.
        test::LogCapture log;
        EXPECT_FALSE(ds->setFilter(QString::fromUtf8(b)));
        EXPECT_TRUE(ds->filterError().startsWith(QLatin1String("cdsAll: "))) << ds->filterError().toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("cdsAll.Filter")));
        EXPECT_EQ(ds->filter(), QStringLiteral("ActionNr >= 3 and ActionNr <= 5"));
        EXPECT_EQ(ids(*ds), before);
    }
    // filterError() still holds the message of the last refused text, and that message must quote
    // the text itself.
    EXPECT_NE(ds->filterError().indexOf(QLatin1String("Group # 3")), -1);
}

// Runs the texts made by the filters helpers through the real parser, so both the quoting and the
// resulting rows are checked.
TEST(Filter, BuildersQuoteUserTextSoItStaysAValue)
{
    auto ds = makeTable();
    // In the "x' or Name LIKE '%" case, an undoubled quote would end the literal early and the
    // rest would become a second condition matching every named row; the expected empty list shows
    // it stays one value. between includes both ends, so 3 to 5 gives rows 1, 2 and 3. anyOf skips
    // the empty QString and joins only the two Address conditions, giving rows 4 and 5.
    struct Case {
        QString text;
        QList<int> expected;
    } cases[] = {
        {filters::equals("Name", "O'Brien keuken"), {3}},
        {filters::equals("Group", 3), {1, 2, 7, 8}},
        {filters::contains("Name", "'Brien"), {3}},
        {filters::contains("Name", "x' or Name LIKE '%"), {}},
        {filters::startsWith("Version", "SWC"), {1, 7}},
        {filters::between("ActionNr", 3, 5), {1, 2, 3}},
        {filters::allOf({filters::equals("Group", 3), filters::contains("Name", "keu")}), {1}},
        {filters::anyOf({filters::equals("Address", 1), QString(), filters::equals("Address", 2)}), {4, 5}},
        {filters::notEquals("MemberID", "123456"), {3, 5, 8, 9, 10}},
        {filters::equals("isHint", true), {1, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(ds->setFilter(c.text)) << ds->filterError().toStdString();
        ds->setFiltered(true);
        EXPECT_EQ(ids(*ds), c.expected);
    }
    EXPECT_EQ(filters::quoted(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

// What an installer types is matched as the text it is: a % or a trailing
// * is no wildcard. Texts without them keep their plain form.
TEST(Filter, UserTextIsLiteralAndListsAndRangesCombine)
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsTyped"));
    ds->setFieldDefs({FieldDef::integer("ID"), FieldDef::string("Name", 40), FieldDef::string("Version", 20),
                      FieldDef::integer("ActionNr"), FieldDef::integer("MemberType")});
    ds->createDataSet();
    // Names come in near pairs so that a wildcard slip shows up: "50% dimmen" beside "50 dimmen",
    // "Alles*" beside "Alles uit". The C++ literal for row 5 is the text a\b%, which holds both a
    // backslash and a percent sign.
    const QList<QVariantList> rows = {
        {1, "50% dimmen", "SWC_4", 14, 1},   {2, "50 dimmen", "swq_2", 19, 32}, {3, "Alles*", "QTH_5", 20, 7},
        {4, "Alles uit", "HCQ_3", 26, 31},  {5, "a\\b%", "GLW1K_16", 33, 2}, {6, "ab", "VirtM", 34, 4},
    };
    for (const auto &r : rows)
        ds->appendRecord(r);
    // contains("Name", "50%") escapes the typed percent sign, so only row 1 matches and not "50
    // dimmen". equals("Name", "Alles*") switches to LIKE, because = would read the trailing * as a
    // prefix and also return row 4. A lone backslash needs no ESCAPE clause, as it is an ordinary
    // character without one. The ranges 14 to 19 and 26 to 33 include their ends: ActionNr 14, 19,
    // 26 and 33 match, 20 and 34 do not.
    struct Case {
        QString text;
        QList<int> expected;
        // nullptr means only the resulting rows are checked; "" is a real expectation that the
        // builder returns an empty text.
        const char *exact; // the text itself, where it matters
    } cases[] = {
        {filters::contains("Name", "50%"), {1}, "Name LIKE '%50\\%%' ESCAPE '\\'"},
        {filters::contains("Name", "%"), {1, 5}, nullptr},
        {filters::contains("Name", "dimmen"), {1, 2}, "Name LIKE '%dimmen%'"},
        {filters::contains("Name", "\\b%"), {5}, nullptr},
        {filters::contains("Name", "\\"), {5}, "Name LIKE '%\\%'"},
        {filters::contains("Name", "*"), {3}, nullptr},
        {filters::equals("Name", "Alles*"), {3}, "Name LIKE 'Alles*'"},
        {filters::equals("Name", "alles*"), {3}, nullptr},
        {filters::notEquals("Name", "Alles*"), {1, 2, 4, 5, 6}, nullptr},
        {filters::compare("Name", "=", "50%*"), {}, nullptr},
        {filters::equals("Name", "ab"), {6}, "Name = 'ab'"},
        {filters::startsWith("Name", "Alles"), {3, 4}, "Name = 'Alles*'"},
        {filters::anyPrefix("Version", {"SWQ", "QTH", "hcq"}), {2, 3, 4},
         "(Version = 'SWQ*') or (Version = 'QTH*') or (Version = 'hcq*')"},
        {filters::anyPrefix("Version", {"GLW1K"}), {5}, "Version = 'GLW1K*'"},
        {filters::anyPrefix("Version", {}), {1, 2, 3, 4, 5, 6}, ""},
        {filters::anyValue("MemberType", {1, 32, 20, 2}), {1, 2, 5}, nullptr},
        {filters::anyValue("Name", {"Alles*", "ab"}), {3, 6}, nullptr},
        {filters::ranges("ActionNr", {{14, 19}, {26, 33}}), {1, 2, 4, 5},
         "(ActionNr >= '14' and ActionNr <= '19') or (ActionNr >= '26' and ActionNr <= '33')"},
        {filters::ranges("ActionNr", {{20, 20}}), {3}, nullptr},
        {filters::allOf({filters::anyPrefix("Version", {"SWC", "SWQ"}), filters::contains("Name", "50%")}), {1},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.exact) {
            EXPECT_EQ(c.text, QString::fromUtf8(c.exact));
        }
        if (c.text.isEmpty()) {
            // The previous case left filtering on, so it has to be switched off here or its rows
            // would still be hidden.
            ds->setFiltered(false); // no condition: every row
        } else {
            ASSERT_TRUE(ds->setFilter(c.text)) << ds->filterError().toStdString();
            ds->setFiltered(true);
        }
        EXPECT_EQ(ids(*ds), c.expected);
    }
    // ESCAPE takes one character, and a pattern cannot end in it.
    for (const char *bad : {"Name LIKE 'a' ESCAPE", "Name LIKE 'a' ESCAPE 'xy'", "Name LIKE 'a!' ESCAPE '!'"}) {
        SCOPED_TRACE(bad);
        test::LogCapture log;
        EXPECT_FALSE(ds->setFilter(QString::fromUtf8(bad)));
    }
}

TEST(Filter, FollowsPostsWhileSwitchedOn)
{
    auto ds = makeTable();
    // The replace turns the text into MemberID = 'x', a field the table does have. No MemberID
    // equals x; the x in row 6 is its MAC, so the view is empty.
    ASSERT_TRUE(ds->setFilter(QStringLiteral("ActionID = 'x'").replace("ActionID", "MemberID")));
    ds->setFiltered(true);
    EXPECT_EQ(ds->recordCount(), 0);
    // The new filter applies at once because filtering is already on, showing rows 1, 2, 7 and 8.
    ASSERT_TRUE(ds->setFilter(QStringLiteral("Group = 3")));
    EXPECT_EQ(ds->recordCount(), 4);
    // A row edited out of the filter leaves the view; the next row takes its place.
    ds->first();
    ds->edit();
    ds->fieldByName("Group").setAsInteger(9);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 2);
    // A new row that matches appears in it.
    ds->append();
    // Only ID and Group are filled in; Group alone decides whether the row belongs to the view.
    ds->fieldByName("ID").setAsInteger(11);
    ds->fieldByName("Group").setAsInteger(3);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 4);
    // The cursor stays on the row just posted.
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 11);
    // Switched off, every row shows.
    ds->setFiltered(false);
    // The ten original rows plus the new one: row 1 was only hidden after its Group became 9, not
    // removed.
    EXPECT_EQ(ds->recordCount(), 11);
}
