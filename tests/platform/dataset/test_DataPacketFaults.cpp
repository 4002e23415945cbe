// Data packets that are damaged, unusual, or hold what XML cannot carry:
// nothing crashes, nothing is cut or made up, every file written reads back,
// and no file that was not read whole is written over.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"
#include "support/SameValue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace trv;
using trv::test::sameValue;

namespace {

// Wraps a body in the root element without checking it. The cases can therefore put metadata and
// rows in any order, repeat them or leave them out.
QByteArray packet(const QByteArray &body)
{
    return R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0">)" + body + "</DATAPACKET>";
}
// Gives one complete metadata block. A case that needs two field lists in the wrong places calls
// it twice.
QByteArray meta(const QByteArray &fieldXml)
{
    return "<METADATA><FIELDS>" + fieldXml + "</FIELDS><PARAMS/></METADATA>";
}
// The row text goes in as it stands, so the cases can use other quotes, blanks, comments or broken
// rows.
QByteArray rowData(const QByteArray &rowXml)
{
    return "<ROWDATA>" + rowXml + "</ROWDATA>";
}

// A reader that knows nothing of data packets takes the bytes as XML.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    // atEnd() also turns true when the reader meets an error, so the loop ends on broken XML as
    // well, and hasError() then tells the two endings apart.
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// Gives a value in a form that shows what a plain print would hide. The type name stands in front,
// so the integer 1 and the text 1 look different, which the comparison of the two readers further
// down relies on.
QString show(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    QString s = v.toString();
    QString out;
    for (QChar c : s)
        out += (c.unicode() < 0x20 || c.unicode() > 0x7E) ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return QString::fromLatin1(v.typeName()) + QLatin1Char(' ') + out;
}

// The names come back without their directory, so a caller that wants to read one of the files has
// to add the directory again.
QStringList filesIn(const QString &dir, const QString &pattern)
{
    return QDir(dir).entryList({pattern}, QDir::Files);
}

// Builds the text around a single UTF-16 unit, because a NUL would end a C string and a lone
// surrogate has no valid UTF-8 form. Either can be put in the middle this way.
QString withChar(const char *before, char16_t c, const char *after)
{
    return QString::fromUtf8(before) + QChar(c) + QString::fromUtf8(after);
}

} // namespace

// A row is given its values by the field list known when it is read. If fields could still be
// added after a row, earlier rows would be shorter than the list, and a change-log row would build
// on one of those. Such packets are refused both by the reader itself and by a dataset that opens
// the file.
TEST(DataPacketFaults, PacketsWithTheirPartsOutOfOrderAreRefusedAndLeftAsTheyAre)
{
    struct Case {
        const char *what;
        QByteArray xml;
    } cases[] = {
        {"a field after a row, then a change-log row",
         packet(rowData("<ROW/>") + meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW RowState="8" A="1"/>)"))},
        {"a field after a row", packet(rowData("<ROW/>") + meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW A="1"/>)"))},
        {"rows with values before the field list", packet(rowData(R"(<ROW A="1"/>)") + meta(R"(<FIELD attrname="A" fieldtype="i4"/>)"))},
        {"a second field list after the rows",
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW A="1"/>)") +
                meta(R"(<FIELD attrname="B" fieldtype="i4"/>)") + rowData(R"(<ROW B="2"/>)"))},
        {"no field list", packet(rowData(R"(<ROW A="1"/><ROW A="2"/>)"))},
        {"another root element", R"(<?xml version="1.0"?><PACKET><METADATA><FIELDS/></METADATA></PACKET>)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Members.xml"));
        ASSERT_TRUE(test::writeFile(path, c.xml));
        try {
            // The bytes come from memory here. The path only names the source, and it has to turn
            // up in the error.
            datapacket::fromXml(c.xml, path);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        DataSet ds(QStringLiteral("cdsMembers"));
        ds.setFileName(path);
        try {
            ds.open();
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active());
        // Closing after a refused open must write nothing. The dataset still has the file's name,
        // so a save here would put an empty table over the user's rows.
        ds.close();
        // Left where it is, as it is.
        EXPECT_EQ(test::readFile(path), c.xml);
        // The file must also be alone in its directory: no copy put aside and no temporary file
        // left behind, since nothing was to be written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Members.xml"});
    }
}

// The counterpart of the refused packets: unusual orders that still give each row its full width.
// In the last case the state 2 row is deleted, so the state 8 row after it has nothing to build
// on, and its A is null and not the 1 of the deleted row.
TEST(DataPacketFaults, EveryRowReadHasOneValuePerField)
{
    struct Case {
        const char *what;
        QByteArray xml;
        int fields;
        QVariantList firstRow;
    } cases[] = {
        {"fields in two lists", packet("<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><FIELDS>"
                                       "<FIELD attrname=\"B\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS></METADATA>" +
                                       rowData(R"(<ROW A="1" B="x"/>)")),
         2, {1, "x"}},
        {"an empty row list before the fields", packet(rowData("") + meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW A="3"/>)")),
         1, {3}},
        {"a change-log row onto a row without values",
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B" fieldtype="i4"/>)") +
                rowData(R"(<ROW RowState="1"/><ROW RowState="8" B="7"/>)")),
         2, {QVariant(), 7}},
        {"a change-log row after a deleted row",
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B" fieldtype="i4"/>)") +
                rowData(R"(<ROW RowState="2" A="1"/><ROW RowState="8" B="7"/>)")),
         2, {QVariant(), 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DataPacket p = datapacket::fromXml(c.xml);
        ASSERT_EQ(p.fields.size(), c.fields);
        ASSERT_FALSE(p.rows.empty());
        // Code that reads a row by field index relies on this width. A shorter row would be read
        // past its end.
        for (const auto &row : p.rows)
            EXPECT_EQ(int(row.size()), c.fields);
        for (int i = 0; i < c.firstRow.size(); ++i)
            EXPECT_TRUE(sameValue(p.rows[0][size_t(i)], c.firstRow[i])) << i << ": " << show(p.rows[0][size_t(i)]).toStdString();
        // Loaded into a dataset without fields of its own, saved and read again, the packet must
        // keep its number of rows. This shows that what was accepted can also be written.
        DataSet ds(QStringLiteral("cdsX"));
        ds.loadFromXml(c.xml);
        const DataPacket again = datapacket::fromXml(ds.saveToXml());
        EXPECT_TRUE(again.complete);
        EXPECT_EQ(again.rows.size(), p.rows.size());
    }
}

TEST(DataPacketFaults, EveryValueWrittenReadsBackUnchanged)
{
    const QVariant N;
    const double inf = std::numeric_limits<double>::infinity();
    QByteArray allBytes;
    // The values 0 to 255, each once, so the blob has a NUL in it and bytes that are no valid text
    // in UTF-8.
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    struct Case {
        const char *what;
        FieldDef field;
        QVariant value;
        // Differs from the value written only for an invalid date, time or date and time, which
        // come back as null.
        QVariant back; // what the reader gives
    } cases[] = {
        {"control character", FieldDef::string("S", 20), withChar("a", 0x01, "b"), withChar("a", 0x01, "b")},
        {"NUL", FieldDef::string("S", 20), withChar("a", 0x00, "b"), withChar("a", 0x00, "b")},
        {"unit separator", FieldDef::string("S", 20), withChar("", 0x1F, ""), withChar("", 0x1F, "")},
        {"escape", FieldDef::string("S", 20), withChar("", 0x1B, "[0m"), withChar("", 0x1B, "[0m")},
        {"U+FFFE", FieldDef::string("S", 20), withChar("x", 0xFFFE, "y"), withChar("x", 0xFFFE, "y")},
        {"U+FFFF", FieldDef::string("S", 20), withChar("x", 0xFFFF, "y"), withChar("x", 0xFFFF, "y")},
        {"lone high surrogate", FieldDef::string("S", 20), withChar("x", 0xD83D, "y"), withChar("x", 0xD83D, "y")},
        {"lone low surrogate", FieldDef::string("S", 20), withChar("", 0xDE00, ""), withChar("", 0xDE00, "")},
        {"backslashes beside a control character", FieldDef::string("S", 30), withChar("\\u0041\\\\", 0x02, "\\"),
         withChar("\\u0041\\\\", 0x02, "\\")},
        {"backslashes alone", FieldDef::string("S", 30), "C:\\data\\u0001", "C:\\data\\u0001"},
        {"tab, line feed, carriage return", FieldDef::string("S", 20), "a\tb\nc\rd\r\n", "a\tb\nc\rd\r\n"},
        {"markup and a surrogate pair", FieldDef::string("S", 20), QString::fromUtf8("<&\"'>😀é€"), QString::fromUtf8("<&\"'>😀é€")},
        {"empty text", FieldDef::string("S", 20), QString(""), QString("")},
        {"smallest integer", FieldDef::integer("I"), INT_MIN, INT_MIN},
        {"largest integer", FieldDef::integer("I"), INT_MAX, INT_MAX},
        {"auto-increment", FieldDef::autoInc("Nr"), 7, 7},
        {"not a number", FieldDef::floating("F"), std::nan(""), std::nan("")},
        {"infinity", FieldDef::floating("F"), inf, inf},
        {"minus infinity", FieldDef::floating("F"), -inf, -inf},
        {"minus zero", FieldDef::floating("F"), -0.0, -0.0},
        {"smallest subnormal", FieldDef::floating("F"), 5e-324, 5e-324},
        {"largest double", FieldDef::floating("F"), 1.7976931348623157e308, 1.7976931348623157e308},
        {"a third", FieldDef::floating("F"), 1.0 / 3, 1.0 / 3},
        {"true", FieldDef::boolean("B"), true, true},
        {"false", FieldDef::boolean("B"), false, false},
        {"first date", FieldDef::date("D"), QDate(1, 1, 1), QDate(1, 1, 1)},
        {"last date", FieldDef::date("D"), QDate(9999, 12, 31), QDate(9999, 12, 31)},
        {"invalid date", FieldDef::date("D"), QDate(), N},
        {"date and time with milliseconds", FieldDef::dateTime("DT"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {"invalid date and time", FieldDef::dateTime("DT"), QDateTime(), N},
        {"last moment of a day", FieldDef::time("T"), QTime(23, 59, 59, 999), QTime(23, 59, 59, 999)},
        {"invalid time", FieldDef::time("T"), QTime(), N},
        {"every byte", FieldDef::blob("BL"), allBytes, allBytes},
        {"no bytes", FieldDef::blob("BL"), QByteArray(""), QByteArray("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataPacket p;
        p.fields = {FieldDef::integer("Id"), c.field};
        p.rows.push_back({1, c.value});
        const QByteArray xml = datapacket::toXml(p);
        // It is not enough that this program's own reader understands the packet. A plain XML
        // reader must get through it without an error as well.
        EXPECT_TRUE(wellFormed(xml)) << xml.constData();
        test::LogCapture log;
        const DataPacket back = datapacket::fromXml(xml);
        EXPECT_TRUE(back.complete) << back.problems.join('\n').toStdString();
        ASSERT_EQ(back.rows.size(), 1u);
        // Compared by sameValue() and not by ==, because NaN is not equal to itself and -0.0 is
        // equal to 0.0, so == could not judge those two cases.
        EXPECT_TRUE(sameValue(back.rows[0][1], c.back)) << show(back.rows[0][1]).toStdString() << " instead of "
                                                        << show(c.back).toStdString();
        EXPECT_EQ(back.fields[1].type, c.field.type);
        // A value that the writer made itself must not lead to a complaint when it is read.
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    }

    // The same through a dataset saved on close and opened again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Texts.xml"));
    DataSet ds(QStringLiteral("cdsTexts"));
    // None of the texts is longer than the width of 30, so a difference found below comes from the
    // writing or reading of characters and not from the width.
    ds.setFieldDefs({FieldDef::autoInc("Nr"), FieldDef::string("S", 30)});
    ds.setFileName(path);
    ds.open();
    QStringList texts;
    for (const Case &c : cases)
        if (c.field.type == FieldType::String) {
            texts << c.value.toString();
            ds.appendRecord({QVariant(), c.value});
        }
    // The first close() writes the file, which did not exist before, and the open() after it
    // replaces the rows in memory by those read from the file.
    ds.close();
    ds.open();
    ASSERT_EQ(ds.recordCount(), texts.size());
    for (const QString &t : texts) {
        // The loop starts without a call of first(), as open() leaves the dataset on its first
        // row. The rows then come in the order in which the texts were collected.
        EXPECT_EQ(ds.fieldByName("S").asString(), t) << show(t).toStdString();
        ds.next();
    }
    ds.close();
    EXPECT_TRUE(filesIn(dir.path(), QStringLiteral("*.damaged-*")).isEmpty());
}

// The writer has to find the fault before it starts on the file. Were it found halfway, the old
// table would already be gone. Names are compared without regard to capitals, so Naam and NAAM
// count as one name twice, and a name that XML does not allow as an attribute cannot be used for a
// field.
TEST(DataPacketFaults, WhatNoPacketCanHoldIsRefusedBeforeTheOldFileIsTouched)
{
    const FieldDef id = FieldDef::integer("Id");
    struct Case {
        const char *what;
        FieldDefList fields;
        QVariantList row;
        const char *named; // in the error
    } cases[] = {
        {"a blank in a field name", {id, FieldDef::string("my field", 10)}, {1, "x"}, "my field"},
        {"a leading digit", {id, FieldDef::integer("1st")}, {1, 2}, "1st"},
        {"a colon", {id, FieldDef::integer("a:b")}, {1, 2}, "a:b"},
        {"an empty name", {id, FieldDef::integer("")}, {1, 2}, "''"},
        {"the change-log attribute", {id, FieldDef::integer("RowState")}, {1, 2}, "RowState"},
        {"a control character in a name", {id, FieldDef::integer(withChar("A", 1, ""))}, {1, 2}, "A"},
        {"two fields with one name", {id, FieldDef::integer("Naam"), FieldDef::string("NAAM", 5)}, {1, 2, "x"}, "NAAM"},
        {"a year after 9999", {id, FieldDef::date("D")}, {1, QDate(10000, 1, 1)}, "D"},
        {"a year before 1", {id, FieldDef::dateTime("DT")}, {1, QDateTime(QDate(-5, 1, 1), QTime(1, 0))}, "DT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.xml"));
        // A sound older file with one row. It has to be there before the save, or the test could
        // not tell a refusal that keeps the file from one that destroys it.
        const QByteArray old = packet(meta(R"(<FIELD attrname="Id" fieldtype="i4"/>)") + rowData(R"(<ROW Id="9"/>)"));
        ASSERT_TRUE(test::writeFile(path, old));
        DataPacket p;
        p.fields = c.fields;
        std::vector<QVariant> row(c.row.begin(), c.row.end());
        p.rows.push_back(row);
        try {
            datapacket::saveFile(path, p);
            ADD_FAILURE() << "saved";
        } catch (const Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
        // Byte for byte the old packet, and below, no other file beside it: a temporary file that
        // was begun and then given up would show in the listing.
        EXPECT_EQ(test::readFile(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.xml"});
    }
    // A dataset never takes such a date in the first place.
    DataSet ds(QStringLiteral("cdsD"));
    ds.setFieldDefs({FieldDef::date("D")});
    ds.createDataSet();
    ds.append();
    // The field itself refuses the year 10000, while the row is still being edited. The fault is
    // thus heard where the value is set and not much later, when the dataset is saved.
    EXPECT_THROW(ds.fieldByName("D").setValue(QDate(10000, 1, 1)), Error);
    // An invalid date is not an error but the absence of a date, so it is taken as null, just as
    // the reader gives it back.
    ds.fieldByName("D").setValue(QDate());
    EXPECT_TRUE(ds.fieldByName("D").isNull());
    // Drops the row that append() began.
    ds.cancel();
}

TEST(DataPacketFaults, TextIsNeverCutByItsWidth)
{
    struct Case {
        const char *what;
        int size;     // of the dataset's field; 0 = no limit
        int length;   // of the text
    } cases[] = {
        {"no width, longer than 255", 0, 300},
        {"no width, long", 0, 5000},
        {"no width, short", 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Notes.xml"));
        // The alphabet over and over, so a text that was cut or shifted differs from this one and
        // does not pass for it.
        QString text;
        for (int i = 0; i < c.length; ++i)
            text += QChar(u'a' + i % 26);
        DataPacket p;
        p.fields = {FieldDef::string("Note", c.size)};
        p.rows.push_back({text});
        datapacket::saveFile(path, p);
        // Each round changes the row, so each close writes the file again.
        for (int round = 0; round < 3; ++round) {
            // No field list is set, so the width comes from the file each time. A width that
            // shrank from round to round would show by the third.
            DataSet ds(QStringLiteral("cdsNotes"));
            ds.setFileName(path);
            ds.open();
            EXPECT_EQ(ds.fieldByName("Note").asString(), text) << "round " << round;
            ds.edit();
            // The first edit adds the number of the round and the second takes it off again. The
            // dataset counts as changed, yet the next round can expect the same text.
            ds.fieldByName("Note").setValue(text + QString::number(round));
            ds.post();
            ds.edit();
            ds.fieldByName("Note").setValue(text);
            ds.post();
            ds.close();
        }
        const DataPacket back = datapacket::loadFile(path);
        // The declared width must have room for the text: at least 255 for the 3 characters, 300
        // for the 300 and 5000 for the 5000. Another reader may cut a text at its declared width.
        EXPECT_GE(back.fields[0].size, std::max(255, c.length));
    }

    // A stored text longer than its declared WIDTH, into a dataset whose
    // field is narrower still: read whole, logged, and written whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BusMonitor2024-03-01.xml"));
    ASSERT_TRUE(test::writeFile(path, packet(meta(R"(<FIELD attrname="Nr" fieldtype="i4"/><FIELD attrname="AFct" fieldtype="string" WIDTH="5"/>)") +
                                             rowData(R"(<ROW Nr="1" AFct="Set"/><ROW Nr="2" AFct="Toggle 12 and 13"/>)"))));
    test::LogCapture log;
    DataSet ds(QStringLiteral("cdsBusMonitor"));
    // The second text has 16 characters, against a declared WIDTH of 5 and a field of 10 here.
    // Neither limit may cut it; the WIDTH only leads to a line in the log, with the field, the row
    // and the file.
    ds.setFieldDefs({FieldDef::integer("Nr"), FieldDef::string("AFct", 10)});
    ds.setFileName(path);
    ds.open();
    ds.last();
    EXPECT_EQ(ds.fieldByName("AFct").asString(), "Toggle 12 and 13");
    EXPECT_TRUE(log.contains("field 'AFct': a value is longer than its WIDTH 5")) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains("(row 2)"));
    EXPECT_TRUE(log.contains(path));
    ds.close();
    EXPECT_TRUE(test::readFile(path).contains(R"(AFct="Toggle 12 and 13")"));
}

// A text is taken when its whole value is a 32-bit integer, however it is spelled: 1e3 is 1000,
// and blanks around 42 do not matter. 2147483647 still fits and 3000000000 does not. A fraction,
// trailing letters or an empty text are refused and not rounded, cut or read as 0.
TEST(DataPacketFaults, IntegersThatDoNotFitAreNeverTakenForAnother)
{
    struct Case {
        const char *text;
        QVariant value; // null: refused
    } cases[] = {
        {"3000000000", QVariant()},  {"-3000000000", QVariant()}, {"1e300", QVariant()},
        {"nan", QVariant()},         {"inf", QVariant()},         {"2.5", QVariant()},
        {"12abc", QVariant()},       {"", QVariant()},            {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},    {" 42 ", 42},                {"1e3", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Counts.xml"));
        // The first row has no Count at all, which is an ordinary null and no fault. The value
        // under test is in the second row, so the message must say row 2.
        const QByteArray xml = packet(meta(R"(<FIELD attrname="Nr" fieldtype="i4"/><FIELD attrname="Count" fieldtype="i4"/>)") +
                                      rowData(R"(<ROW Nr="1"/><ROW Nr="2" Count=")" + QByteArray(c.text) + R"("/>)"));
        ASSERT_TRUE(test::writeFile(path, xml));
        const bool refused = !c.value.isValid();
        {
            // The reader leaves the value out and says so.
            test::LogCapture log;
            const DataPacket p = datapacket::fromXml(xml, path);
            ASSERT_EQ(p.rows.size(), 2u);
            EXPECT_TRUE(sameValue(p.rows[1][1], c.value)) << show(p.rows[1][1]).toStdString();
            // The reader returns what it could read and marks the packet as not complete. It is
            // left to the caller to refuse it, as the dataset does below.
            EXPECT_EQ(p.complete, !refused);
            EXPECT_EQ(log.contains("field 'Count'"), refused) << log.lines.join('\n').toStdString();
        }
        // A dataset takes the file only whole.
        test::PromptScope prompts;
        DataSet ds(QStringLiteral("cdsCounts"));
        ds.setFileName(path);
        if (refused) {
            try {
                ds.open();
                ADD_FAILURE() << "opened";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("field 'Count'")) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("(row 2)")) << e.message().toStdString();
            }
            EXPECT_FALSE(ds.active());
        } else {
            ds.open();
            // Goes to the second row, the one with the Count.
            ds.last();
            EXPECT_TRUE(sameValue(ds.fieldByName("Count").value(), c.value)) << show(ds.fieldByName("Count").value()).toStdString();
        }
        ds.close();
        // Holds for both outcomes: a refused file is left alone, and one that was opened has not
        // been changed, so close() has no reason to write it.
        EXPECT_EQ(test::readFile(path), xml);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Counts.xml"});
    }
}

// A packet the reader cannot take whole is refused: the dataset does not
// open, the error names the file, the field and the row (where there is
// one), and the file keeps every byte, also after close(). Only a save of
// new rows over it writes it, and then its bytes are kept beside it first.
TEST(DataPacketFaults, PacketsNotReadWholeAreRefusedAndKeepTheirBytes)
{
    // A sound packet, used only to be cut in half for one of the cases that cannot be read as XML.
    const QByteArray sound = packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW A="1"/>)"));
    // The refusals come from different depths. Some packets have a field list that cannot be used,
    // some a row with a value or an attribute that does not fit the list, and some are sound in
    // themselves but do not fit the dataset's own fields, such as the text 'gisteren' for a date.
    // The last three are no complete XML, so only the file is named.
    struct Case {
        const char *what;
        FieldDefList own;     // the dataset's fields; empty: the packet's
        QByteArray xml;
        QStringList named;    // in the error, besides the file
    } cases[] = {
        {"a column of unknown type", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B" fieldtype="i16"/>)") +
                rowData(R"(<ROW A="1" B="5"/><ROW A="2" B="6"/>)")),
         {"field 'B' has an unknown fieldtype 'i16'"}},
        {"a column without a type", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B"/>)") + rowData(R"(<ROW A="1" B="5"/>)")),
         {"field 'B' has an unknown fieldtype ''"}},
        {"a FIELD with a misspelled attrname", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrnaem="B" fieldtype="i4"/>)") + rowData(R"(<ROW A="1" B="5"/>)")),
         {"a FIELD without attrname (line"}},
        {"every FIELD with its name in other capitals", {},
         packet(meta(R"(<FIELD AttrName="A" fieldtype="i4"/><FIELD AttrName="B" fieldtype="i4"/>)") + rowData(R"(<ROW A="1" B="5"/>)")),
         {"a FIELD without attrname (line"}},
        {"a ROW with a misspelled attribute", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Name" fieldtype="string" WIDTH="9"/>)") +
                rowData(R"(<ROW A="1" Name="Hal"/><ROW A="2" Nmae="Keuken"/>)")),
         {"attribute 'Nmae' names no field", "(row 2)"}},
        {"two fields with one name", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="A" fieldtype="string" WIDTH="9"/>)") +
                rowData(R"(<ROW A="1"/>)")),
         {"field 'A' is declared twice"}},
        {"two fields whose names differ in capitals only", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="a" fieldtype="string" WIDTH="9"/>)") +
                rowData(R"(<ROW A="1" a="een"/>)")),
         {"field 'a' is declared twice"}},
        {"a value that is not an integer", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Aad" fieldtype="i4"/>)") +
                rowData(R"(<ROW A="1" Aad="5"/><ROW A="2" Aad="drie"/>)")),
         {"field 'Aad': 'drie' is not an integer", "(row 2)"}},
        {"a value that is not a number", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Load" fieldtype="r8"/>)") +
                rowData(R"(<ROW A="1" Load="1,5"/>)")),
         {"field 'Load'", "(row 1)"}},
        {"a value that is not a boolean", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="On" fieldtype="boolean"/>)") +
                rowData(R"(<ROW A="1" On="misschien"/>)")),
         {"field 'On'", "(row 1)"}},
        {"a value that is not a date", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Day" fieldtype="date"/>)") +
                rowData(R"(<ROW A="1" Day="20241345"/>)")),
         {"field 'Day'", "(row 1)"}},
        {"a blob that is not base64", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Pic" fieldtype="bin.hex" SUBTYPE="Graphics"/>)") +
                rowData(R"(<ROW A="1" Pic="&#1;"/>)")),
         {"field 'Pic'", "(row 1)"}},
        {"nested rows", {},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/>)") + rowData(R"(<ROW A="1"><ROWDATA><ROW X="1"/></ROWDATA></ROW>)")),
         {"nested rows", "(row 1)"}},
        {"a column the dataset does not have", {FieldDef::integer("A")},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Extra" fieldtype="string" WIDTH="5"/>)") +
                rowData(R"(<ROW A="1" Extra="x"/>)")),
         {"field 'Extra' is not a field of this dataset", "(row 1)"}},
        {"a value the dataset's field does not take", {FieldDef::integer("A"), FieldDef::date("When")},
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="When" fieldtype="string" WIDTH="20"/>)") +
                rowData(R"(<ROW A="1"/><ROW A="2" When="gisteren"/>)")),
         {"field 'When': 'gisteren' is not a valid date", "(row 2)"}},
        // Damaged beyond reading.
        {"an empty file", {}, QByteArray(), {}},
        {"cut in the middle", {}, sound.left(sound.size() / 2), {}},
        {"not XML at all", {}, QByteArray("A;B\r\n1;2\r\n"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Table.xml"));
        ASSERT_TRUE(test::writeFile(path, c.xml));
        test::LogCapture log;
        test::PromptScope prompts;
        DataSet ds(QStringLiteral("cdsTable"));
        // With fields of its own, the dataset compares the packet against them. Without, it takes
        // the packet's list, and only the packet itself can be at fault.
        if (!c.own.isEmpty())
            ds.setFieldDefs(c.own);
        ds.setFileName(path);
        try {
            ds.open();
            ADD_FAILURE() << "opened";
        } catch (const Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            for (const QString &part : c.named)
                EXPECT_TRUE(e.message().contains(part)) << part.toStdString() << " not in\n" << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active());
        // The close() of a dataset that did not open. It must neither save nor move the file, as
        // the two checks after it confirm.
        ds.close();
        EXPECT_EQ(test::readFile(path), c.xml);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Table.xml"});
        // Asked again, the same answer: the program goes on without it.
        EXPECT_THROW(ds.open(), Error);
        EXPECT_EQ(test::readFile(path), c.xml);
        // Up to here the refusals were only thrown to the caller, and the user was not asked or
        // told anything. The one message comes later, when the file is really replaced.
        EXPECT_TRUE(prompts->shown.isEmpty());

        // Rows made anew and saved over it: the refused bytes go aside first.
        if (c.own.isEmpty())
            ds.setFieldDefs({FieldDef::integer("A")});
        // Starts an empty table under the same file name. From here on close() has new rows to
        // save, which makes it the first step that may touch the refused file.
        ds.createDataSet();
        ds.appendRecord({42});
        ds.close();
        const QStringList kept = filesIn(dir.path(), QStringLiteral("Table.xml.damaged-*"));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(test::readFile(dir.filePath(kept.first())), c.xml);
        // Putting the bytes aside is told to the user once, and the message gives the name of the
        // kept file, so that it can be found again.
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown.first().contains(kept.first())) << prompts->shown.first().toStdString();
        const DataPacket now = datapacket::loadFile(path);
        // The new file is an ordinary packet with just the new row. Nothing of the refused one has
        // been mixed into it.
        EXPECT_TRUE(now.complete);
        ASSERT_EQ(now.rows.size(), 1u);
        EXPECT_EQ(now.rows[0][0], QVariant(42));
    }
}

// A field list that cannot be read as declared refuses the packet on every
// way in, not only from a file: bytes from the home server or the bus
// monitor's stream must not open as a dataset without one of their columns.
// The error names the source and the field; a dataset that was open keeps
// its rows.
TEST(DataPacketFaults, AFieldListThatCannotBeReadRefusesThePacketOnEveryWayIn)
{
    // Only the field list is at fault in these cases. The single row gives a value for A alone, so
    // the refusal cannot come from a value or an attribute without a field.
    const struct {
        const char *what;
        QByteArray fields;
        QString named;
    } cases[] = {
        {"an unknown type", R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="B" fieldtype="i16"/>)",
         "field 'B' has an unknown fieldtype 'i16'"},
        {"no name", R"(<FIELD attrname="A" fieldtype="i4"/><FIELD fieldtype="i4"/>)", "a FIELD without attrname"},
        {"a name no row can carry", R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="RowState" fieldtype="i4"/>)",
         "field 'RowState'"},
        {"declared twice", R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="A" fieldtype="string" WIDTH="4"/>)",
         "field 'A' is declared twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = packet(meta(c.fields) + rowData(R"(<ROW A="1"/>)"));
        // Both readers are tried, since each has to refuse the list by itself. There is no file
        // here, so the name passed along is what the message must show as the source.
        for (const bool fullParser : {false, true}) {
            try {
                fullParser ? datapacket::fromXmlThroughFullParser(xml, QStringLiteral("HGW/BusMonitor"))
                           : datapacket::fromXml(xml, QStringLiteral("HGW/BusMonitor"));
                ADD_FAILURE() << "read";
            } catch (const Error &e) {
                EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
                EXPECT_TRUE(e.message().contains(QStringLiteral("'HGW/BusMonitor'"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
            }
        }
        DataSet ds(QStringLiteral("cdsBusMonitor"));
        ds.setFieldDefs({FieldDef::integer("A")});
        ds.createDataSet();
        ds.appendRecord({7});
        // Loading must fail before the present rows are given up. The checks below find the
        // dataset still open, with its one row and the 7 in it.
        EXPECT_THROW(ds.loadFromXml(xml), Error);
        ASSERT_TRUE(ds.active());
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.fieldByName("A").value(), QVariant(7));
    }
}

// close() writes only what changed: a packet read whole and left alone
// keeps its bytes, whatever writer made it; a changed one is written and
// reads back as the dataset held it.
TEST(DataPacketFaults, OnlyAChangedDataSetIsWrittenOnClose)
{
    // The second packet differs from this writer's form in many harmless ways: line breaks between
    // the elements, single quotes, a required attribute, a parameter and a row state. Written
    // again it would lose some of these, so unchanged bytes show that it was not written.
    struct Case {
        const char *what;
        QByteArray xml;
    } cases[] = {
        {"as this writer writes it",
         packet(meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="Name" fieldtype="string" WIDTH="9"/>)") +
                rowData(R"(<ROW A="1" Name="Hal"/><ROW A="2"/>)"))},
        {"as another writer wrote it",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATAPACKET Version=\"2.0\">\r\n  <METADATA><FIELDS>"
         "<FIELD attrname=\"A\" fieldtype=\"i4\" required=\"true\"/><FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"30\"/>"
         "<FIELD attrname=\"When\" fieldtype=\"dateTime\"/></FIELDS><PARAMS LCID=\"1043\"/></METADATA>\r\n  <ROWDATA>"
         "<ROW A='1' Name='Caf\xC3\xA9 &amp; bar' When='20240301T10:11:12000' />\r\n  <ROW RowState='4' A='2'/></ROWDATA>\r\n"
         "</DATAPACKET>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Table.xml"));
        ASSERT_TRUE(test::writeFile(path, c.xml));
        // The time of the last change is compared as well as the bytes, because writing the same
        // bytes again would leave the contents equal.
        const QDateTime written = QFileInfo(path).lastModified();
        {
            // In a block of its own, so that this dataset is gone before the next one opens the
            // same file.
            DataSet ds(QStringLiteral("cdsTable"));
            ds.setFileName(path);
            ds.open();
            ASSERT_EQ(ds.recordCount(), 2);
            // Walking, filtering and sorting change no row.
            ds.last();
            // Sorting changes the order in which rows are shown, not the rows, so it must not mark
            // the dataset as changed.
            ds.setIndexFieldNames(QStringLiteral("Name"));
            ds.close();
        }
        EXPECT_EQ(test::readFile(path), c.xml);
        EXPECT_EQ(QFileInfo(path).lastModified(), written);

        // A changed one is written, and reads back as it was held.
        DataSet ds(QStringLiteral("cdsTable"));
        ds.setFileName(path);
        ds.open();
        ds.first();
        ds.edit();
        ds.fieldByName("Name").setValue(QStringLiteral("Keuken"));
        ds.post();
        // Two values are enough for either packet. In the second one the field When is left null.
        ds.appendRecord({3, QStringLiteral("Zolder")});
        // Taken while the dataset is still open, as this is the state that the file has to give
        // back.
        const QByteArray held = ds.saveToXml();
        ds.close();
        EXPECT_NE(test::readFile(path), c.xml);
        DataSet back(QStringLiteral("cdsBack"));
        back.setFileName(path);
        back.open();
        EXPECT_EQ(back.recordCount(), 3);
        // Both sides go through the reader and only the rows are compared, so differences in the
        // way the packets are written play no part.
        EXPECT_EQ(datapacket::fromXml(back.saveToXml()).rows, datapacket::fromXml(held).rows);
        back.close();
    }
}

TEST(DataPacketFaults, DeclaredTypesSurviveARoundTrip)
{
    // A dataset has fewer field types than a packet can declare, so the exact type, the SUBTYPE,
    // the decimals and the required mark have to be carried along with the field. Otherwise saving
    // would turn an i2 or a ui1 into something else for the other programs that read the file.
    const QByteArray declared =
        R"(<FIELD attrname="Small" fieldtype="i2"/><FIELD attrname="Byte" fieldtype="ui1"/>)"
        R"(<FIELD attrname="Big" fieldtype="i8"/><FIELD attrname="Price" fieldtype="fixed" WIDTH="15" DECIMALS="4"/>)"
        R"(<FIELD attrname="Ratio" fieldtype="r4"/><FIELD attrname="Money" fieldtype="r8" SUBTYPE="Money"/>)"
        R"(<FIELD attrname="Wide" fieldtype="string.uni" WIDTH="40"/><FIELD attrname="Stamp" fieldtype="SQLdateTime"/>)"
        R"(<FIELD attrname="Memo" fieldtype="bin.hex" SUBTYPE="Text"/><FIELD attrname="Pic" fieldtype="bin.hex" SUBTYPE="Graphics"/>)"
        R"(<FIELD attrname="Key" fieldtype="i4" required="true"/>)";
    const QByteArray xml = packet(meta(declared) + rowData(R"(<ROW Small="-3" Byte="200" Big="7" Price="12.3456" Ratio="0.5" Money="9.99" Wide="w" Stamp="20240101T10:00:00000" Memo="m" Pic="AAE=" Key="1"/>)"));
    DataSet ds(QStringLiteral("cdsTypes"));
    ds.loadFromXml(xml);
    const QByteArray again = ds.saveToXml();
    // The whole list is looked for as one piece of text, so the order of the fields and of their
    // attributes counts too.
    EXPECT_TRUE(again.contains("<FIELDS>" + declared + "</FIELDS>")) << again.constData();
    EXPECT_EQ(datapacket::fromXml(again).rows, datapacket::fromXml(xml).rows);

    // A value beyond the declared type makes the column a 32-bit one rather
    // than a file that other readers refuse.
    ds.first();
    ds.edit();
    // An i2 ends at 32767, so 40000 does not fit, and a ui1 starts at 0, so -1 does not fit
    // either. Both columns have to become i4, and the values must come back as they were set, not
    // wrapped round.
    ds.fieldByName("Small").setValue(40000);
    ds.fieldByName("Byte").setValue(-1);
    ds.post();
    const QByteArray widened = ds.saveToXml();
    EXPECT_TRUE(widened.contains(R"(<FIELD attrname="Small" fieldtype="i4"/><FIELD attrname="Byte" fieldtype="i4"/>)")) << widened.constData();
    DataSet back(QStringLiteral("cdsBack"));
    back.loadFromXml(widened);
    EXPECT_EQ(back.fieldByName("Small").asInteger(), 40000);
    EXPECT_EQ(back.fieldByName("Byte").asInteger(), -1);
}

// XML 1.0 does not allow a reference such as &#1; and a strict reader gives up on it, yet such
// files exist and hold real rows. They are read with the character meant. The references to tab,
// line feed and carriage return are allowed and must not be turned into blanks, as raw ones in an
// attribute would be.
TEST(DataPacketFaults, FilesOfTheEarlierWriterWithControlCharactersStillRead)
{
    const QByteArray fields = meta(R"(<FIELD attrname="S" fieldtype="string" WIDTH="20"/>)");
    struct Case {
        const char *what;
        QByteArray rows;
        QString value;
    } cases[] = {
        {"decimal references", R"(<ROW S="a&#1;b&#31;c&#0;"/>)", withChar("a", 1, "") + withChar("b", 0x1F, "c") + QChar(0)},
        {"hexadecimal reference", R"(<ROW S="&#x1B;[1m"/>)", withChar("", 0x1B, "[1m")},
        {"U+FFFE as it is", "<ROW S=\"x\xEF\xBF\xBEy\"/>", withChar("x", 0xFFFE, "y")},
        {"allowed references stay", R"(<ROW S="a&#10;b&#9;c&#13;"/>)", "a\nb\tc\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet ds(QStringLiteral("cdsOld"));
        ds.loadFromXml(packet(fields + rowData(c.rows)));
        EXPECT_EQ(ds.fieldByName("S").asString(), c.value) << show(ds.fieldByName("S").asString()).toStdString();
        // Saves the value in the present form and reads that again, so an old file that is changed
        // and saved keeps its characters.
        DataSet again(QStringLiteral("cdsAgain"));
        again.loadFromXml(ds.saveToXml());
        EXPECT_EQ(again.fieldByName("S").asString(), c.value);
    }
    // Text that already holds a character of the stand-in range is not
    // guessed at: the reference stays a fault of the file.
    EXPECT_THROW(datapacket::fromXml(packet(fields + rowData("<ROW S=\"\xEF\x9C\x81&#1;\"/>"))), Error);
}

// Checks that two ways of reading agree, not that each packet is good. Several cases are broken
// XML, and there both ways must refuse with the same message. Others have a comment, a document
// type or a second row list, where a quick scan of the rows could easily go its own way.
TEST(DataPacketFaults, TheRowScannerReadsLikeTheXmlReader)
{
    const QByteArray fields = meta(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="S" fieldtype="string" WIDTH="20"/>)");
    // Two of these cases are used again by their position at the end of the test, index 2 for the
    // entities and index 3 for the blanks. A new case belongs after them.
    struct Case {
        const char *what;
        QByteArray xml;
    } cases[] = {
        {"plain rows", packet(fields + rowData(R"(<ROW A="1" S="x"/><ROW A="2"/>)"))},
        {"blanks, single quotes and an end tag",
         packet(fields + rowData("\r\n  <ROW  A = '1'\tS='a \"b\"' />\n<ROW A=\"2\" ></ROW >\n"))},
        {"entities and references", packet(fields + rowData(R"(<ROW S="&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;&#10;&#9;"/>)"))},
        {"blanks in a value that XML turns into spaces", packet(fields + rowData("<ROW S=\"a\tb\nc\r\nd\"/>"))},
        {"a comment between rows", packet(fields + rowData(R"(<ROW A="1"/><!-- x --><ROW A="2"/>)"))},
        {"text between rows", packet(fields + rowData(R"(<ROW A="1"/>text<ROW A="2"/>)"))},
        {"an entity of the document's own",
         R"(<?xml version="1.0"?><!DOCTYPE DATAPACKET [<!ENTITY e "ee">]><DATAPACKET Version="2.0">)" + fields +
             rowData(R"(<ROW S="&e;"/>)") + "</DATAPACKET>"},
        {"a default attribute of the document's own",
         R"(<?xml version="1.0"?><!DOCTYPE DATAPACKET [<!ATTLIST ROW A CDATA "7">]><DATAPACKET Version="2.0">)" + fields +
             rowData(R"(<ROW S="x"/>)") + "</DATAPACKET>"},
        {"an attribute twice", packet(fields + rowData(R"(<ROW A="1" A="2"/>)"))},
        {"a lone ampersand", packet(fields + rowData(R"(<ROW S="a & b"/>)"))},
        {"a reference to a control character", packet(fields + rowData(R"(<ROW S="a&#2;"/>)"))},
        {"a reference out of range", packet(fields + rowData(R"(<ROW S="&#x110000;"/>)"))},
        {"no blank between attributes", packet(fields + rowData(R"(<ROW A="1"S="x"/>)"))},
        {"an unclosed row", packet(fields + rowData(R"(<ROW A="1">)"))},
        {"a comment after the packet", packet(fields + rowData(R"(<ROW A="1"/>)")) + "<!-- end -->\n"},
        {"something after the packet", packet(fields + rowData(R"(<ROW A="1"/>)")) + "<X/>"},
        {"a change log", packet(fields + rowData(R"(<ROW RowState="1" A="1" S="old"/><ROW RowState="8" S="new"/><ROW RowState="2" A="3"/>)"))},
        {"a name with a dot and a dash", packet(meta(R"(<FIELD attrname="a.b-c" fieldtype="i4"/>)") + rowData(R"(<ROW a.b-c="5"/>)"))},
        {"a non-ASCII name", packet(meta(R"(<FIELD attrname="Naam_é" fieldtype="i4"/>)") + rowData(R"(<ROW Naam_é="5"/>)"))},
        {"a second row list", packet(fields + rowData(R"(<ROW A="1"/>)") + rowData(R"(<ROW A="2"/>)"))},
    };
    // Turns a reading into one text: the fields with type and width, the rows, then the problems,
    // or the message of the refusal. Comparing two such texts covers each of these at once and
    // shows the difference when a case fails. The reader is passed as a plain function pointer, so
    // both must have the same parameters.
    auto outcome = [](const QByteArray &xml, DataPacket (*read)(const QByteArray &, const QString &)) {
        test::LogCapture log;
        try {
            const DataPacket p = read(xml, QStringLiteral("x.xml"));
            QStringList out;
            for (const FieldDef &f : p.fields)
                out << f.name + QLatin1Char(':') + fieldTypeName(f.type) + QLatin1Char(':') + QString::number(f.size);
            for (const auto &r : p.rows) {
                QStringList vals;
                for (const QVariant &v : r)
                    vals << (v.isValid() ? show(v) : QStringLiteral("null"));
                out << vals.join(QLatin1Char('|'));
            }
            // The problems are part of the comparison, so both ways must also complain about the
            // same things in the same words.
            out << p.problems;
            return out.join(QLatin1Char('\n'));
        } catch (const Error &e) {
            return QStringLiteral("refused: ") + e.message();
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString fast = outcome(c.xml, &datapacket::fromXml);
        const QString full = outcome(c.xml, &datapacket::fromXmlThroughFullParser);
        EXPECT_EQ(fast, full);
    }
    // The scanner's own reading of the plain form, checked against values.
    const DataPacket p = datapacket::fromXml(cases[2].xml);
    // Agreement alone would not show a mistake made by both, so two values are checked outright.
    // Here &#65; and &#x42; give A and B, and the line feed and tab written as references stay
    // what they are.
    EXPECT_EQ(p.rows[0][1].toString(), QString::fromUtf8("<&>\"'AB😀\n\t"));
    const DataPacket q = datapacket::fromXml(cases[3].xml);
    // A raw tab or line break in an attribute counts as a blank, and a carriage return with its
    // line feed as a single one, so there is one blank between c and d and not two.
    EXPECT_EQ(q.rows[0][1].toString(), "a b c d"); // as any XML reader normalises them
}
