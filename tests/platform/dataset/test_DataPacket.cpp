// XML data packets: round trips, the day-file field list, tolerant reading
// and damaged files.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace trv;

namespace {

// The order of this list matters to the round trip. Nr stands at index 0, so column i of a case
// row is field i + 1, and S at index 3 carries the width of 30 that is checked at the end. The
// calculated field stands last, so that rows can simply leave it out.
FieldDefList allTypes()
{
    return {FieldDef::autoInc("Nr"),        FieldDef::integer("I"),  FieldDef::floating("F"),
            FieldDef::string("S", 30),      FieldDef::boolean("B"),  FieldDef::dateTime("DT"),
            FieldDef::date("D"),            FieldDef::time("T"),     FieldDef::blob("BL"),
            FieldDef::string("Calc", 10).calculated()};
}

} // namespace

TEST(DataPacket, RoundTripsEveryFieldTypeByteForByte)
{
    // An invalid QVariant stands for null. It is told apart from values that are merely empty,
    // such as the "" and the QByteArray() of the second case.
    const QVariant N;
    struct Case {
        const char *what;
        QVariantList row; // without Nr
    } cases[] = {
        {"plain", {42, 1.5, "Keuken", true, QDateTime(QDate(2020, 1, 1), QTime(8, 49, 55, 656)), QDate(2025, 12, 31),
                   QTime(16, 50, 12, 233), QByteArray("\x00\x01\xfe\xff", 4)}},
        {"negative and small", {-2147483647, -0.000125, "", false, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                QDate(2000, 2, 29), QTime(0, 0), QByteArray()}},
        {"markup and accents", {0, 1e300, "a<b>&\"c\" 'd' é€ 😀\r\n\tz", N, N, N, N, N}},
        {"all null", {N, N, N, N, N, N, N, N}},
    };
    DataSet ds(QStringLiteral("cdsTypes"));
    ds.setFieldDefs(allTypes());
    ds.createDataSet();
    // The null put in front is for Nr, which the dataset numbers itself. Nine values then go into
    // ten fields, and the calculated one at the end gets none.
    for (const Case &c : cases)
        ds.appendRecord(QVariantList{QVariant()} + c.row);
    const QByteArray first = ds.saveToXml();
    EXPECT_FALSE(first.contains("Calc")); // calculated fields are not stored

    // This dataset is given no field list of its own, so its types and widths can only come from
    // the packet's metadata. That is what makes the checks on fieldDefs() at the end of the test
    // worth something.
    DataSet back(QStringLiteral("cdsBack"));
    back.loadFromXml(first);
    ASSERT_EQ(back.recordCount(), int(std::size(cases)));
    back.first();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.row.size(); ++i) {
            // The row leaves out Nr, so its first value, at i = 0, belongs to field 1.
            const QVariant got = back.field(i + 1).value();
            const QVariant want = c.row[i];
            // An empty blob is compared by its length only, since a null and a value of no bytes
            // both give an empty QByteArray here. The general branch below would also compare
            // whether there is a value at all.
            if (want.typeId() == QMetaType::QByteArray && want.toByteArray().isEmpty())
                EXPECT_TRUE(got.toByteArray().isEmpty());
            else if (want.typeId() == QMetaType::QString && want.toString().isEmpty())
                EXPECT_EQ(got.toString(), QString()); // an empty text stays a value...
            else
                EXPECT_EQ(got, want) << back.fieldDefs()[i + 1].name.toStdString();
        }
        back.next();
    }
    // Writing what was read must give the same bytes. This also catches a change in the metadata
    // or in how a value is spelled, which comparing the values one by one would miss.
    EXPECT_EQ(back.saveToXml(), first);
    EXPECT_EQ(back.fieldDefs()[0].type, FieldType::AutoInc);
    EXPECT_EQ(back.fieldDefs()[3].size, 30);
}

TEST(DataPacket, ARowALineHoldsTheSameRowsForBothReaders)
{
    // A table kept under version control is written a row a line; both
    // readers must take it as the packed form, and the rows' own line
    // breaks stay inside their values.
    const FieldDefList fields = {FieldDef::integer("Nr"), FieldDef::string("S", 40)};
    // The second text holds a line feed and something that looks like a row. Written raw it would
    // add a line and a row; escaped, it stays inside its attribute. The third row has a null, so
    // the readers must also agree on a value that is absent.
    const std::vector<QVariantList> rows = {{1, "Keuken"}, {2, "twee\nregels <ROW/>"}, {3, QVariant()}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString packed = dir.filePath("packed.xml"), lined = dir.filePath("lined.xml");
    // The rows are handed over one at a time as a pointer to two values. The array is static so
    // that it outlives the call, but the next call overwrites it, so a row has to be used before
    // the next one is asked for.
    const auto rowAt = [&](size_t i) {
        static QVariant v[2];
        v[0] = rows[i][0];
        v[1] = rows[i][1];
        return static_cast<const QVariant *>(v);
    };
    datapacket::saveFile(packed, fields, rows.size(), rowAt);
    datapacket::saveFile(lined, fields, rows.size(), rowAt, datapacket::RowLayout::LinePerRow);
    QFile f(lined);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QList<QByteArray> lines = text.split('\n');
    // With three rows the split gives seven pieces: two lines of head, the three rows at index 2
    // to 4, the closing tags at index 5, and what follows the last line feed.
    ASSERT_EQ(lines.size(), 2 + int(rows.size()) + 2) << text.toStdString(); // head, rows, tail, end
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(lines[2 + int(i)].startsWith("<ROW ")) << lines[2 + int(i)].toStdString();
    EXPECT_EQ(lines[2 + int(rows.size())], "</ROWDATA></DATAPACKET>");

    QFile p(packed);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const DataPacket want = datapacket::fromXml(p.readAll());
    // Both readers get the text with a row a line and are held against the packed file, not
    // against each other, so a mistake they share would still show.
    for (const DataPacket &got : {datapacket::fromXml(text), datapacket::fromXmlThroughFullParser(text)}) {
        ASSERT_EQ(got.rows.size(), want.rows.size());
        for (size_t r = 0; r < want.rows.size(); ++r)
            for (size_t c = 0; c < fields.size(); ++c)
                EXPECT_EQ(got.rows[r][c], want.rows[r][c]) << "row " << r << " field " << c;
    }
}

TEST(DataPacket, BusMonitorDayFileLooksAsOtherPartsExpect)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BusMonitor2024-03-01.xml"));
    DataSet ds(QStringLiteral("cdsBusMonitor"));
    ds.setFieldDefs(busMonitorFieldDefs());
    ds.setFileName(path);
    ds.open(); // no file yet: an empty dataset
    // Switched off after open(), so the rows appended below are not counted as pending changes.
    // They are saved on close() all the same.
    ds.setLogChanges(false);
    ds.appendRecord({QVariant(), "2024/03/01", "10:11:12", 15, 3, "Toggle", ""});
    // Six values for seven fields leave Origin null, while the row before gives it an empty text.
    // The file keeps the two apart: Origin="" in row 1 and no Origin attribute in row 2.
    ds.appendRecord({QVariant(), "2024/03/01", "10:11:13", 4, 3, "Set"});
    EXPECT_EQ(ds.fieldByName("Nr").asInteger(), 2);
    ds.close(); // saved to its file
    const QByteArray text = test::readFile(path);
    EXPECT_TRUE(text.contains(R"(<FIELD attrname="AFct" fieldtype="string" WIDTH="20"/><FIELD attrname="Origin" fieldtype="string" WIDTH="15"/>)"))
        << text.constData();
    EXPECT_TRUE(text.contains(R"(<FIELD attrname="Nr" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>)"));
    EXPECT_TRUE(text.contains(R"(<ROW Nr="1" Date="2024/03/01" Time="10:11:12" Aad="15" Agr="3" AFct="Toggle" Origin=""/>)"));
    EXPECT_TRUE(text.contains(R"(<ROW Nr="2" Date="2024/03/01" Time="10:11:13" Aad="4" Agr="3" AFct="Set"/>)"));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    // Opened again, it continues numbering.
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    ds.appendRecord({QVariant(), "2024/03/01", "10:11:14", 1, 0, "Reset"});
    // The numbering goes on from the rows in the file: 1 and 2 were read back, so the new row gets
    // 3.
    EXPECT_EQ(ds.fieldByName("Nr").asInteger(), 3);
    ds.close();
    // Saving over a file that was read without trouble puts no copy aside. A ".damaged" file here
    // would mean that the dataset took its own output for a broken packet.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).join(",").contains(".damaged"));
}

// The dataset's own field list decides here, and values find their field by name. In the change
// log, state 1 is the old form of a row and the state 8 row after it the new one, state 2 is a
// deleted row and state 4 an added one, so five rows come down to Null, New and Added. A surplus
// column is passed over by loadFromXml(), while open() refuses a file that has one.
TEST(DataPacket, ReaderToleratesMissingAndExtraFieldsAndChangeLogs)
{
    struct Case {
        const char *what;
        QByteArray xml;
        QStringList afct;   // the AFct values of the rows, in order
        bool originNull;    // first row's Origin
    } cases[] = {
        {"old file without Origin",
         R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/><FIELD attrname="Date" fieldtype="string" WIDTH="20"/><FIELD attrname="Time" fieldtype="string" WIDTH="20"/><FIELD attrname="Aad" fieldtype="i4"/><FIELD attrname="Agr" fieldtype="i4"/><FIELD attrname="AFct" fieldtype="string" WIDTH="20"/></FIELDS><PARAMS AUTOINCVALUE="3"/></METADATA><ROWDATA><ROW Nr="1" Date="2019/03/12" Time="14:23:45" Aad="5" Agr="1" AFct="Set"/><ROW Nr="2" Date="2019/03/12" Time="14:23:46" Aad="5" Agr="1" AFct="Reset"/></ROWDATA></DATAPACKET>)",
         {"Set", "Reset"}, true},
        {"extra field and attribute",
         R"(<?xml version="1.0"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4"/><FIELD attrname="AFct" fieldtype="string" WIDTH="20"/><FIELD attrname="Extra" fieldtype="r8"/><FIELD attrname="Origin" fieldtype="string" WIDTH="15"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW Nr="1" AFct="Data" Extra="2.5" Unknown="x" Origin="HGW"/></ROWDATA></DATAPACKET>)",
         {"Data"}, false},
        {"change log",
         R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4"/><FIELD attrname="AFct" fieldtype="string" WIDTH="20"/></FIELDS><PARAMS CHANGE_LOG="1 0 4 2 0 8 3 0 2 4 0 4"/></METADATA><ROWDATA><ROW RowState="0" Nr="1" AFct="Null"/><ROW RowState="1" Nr="2" AFct="Old"/><ROW RowState="8" AFct="New"/><ROW RowState="2" Nr="3" AFct="Gone"/><ROW RowState="4" Nr="4" AFct="Added"/></ROWDATA></DATAPACKET>)",
         {"Null", "New", "Added"}, true},
        {"empty", R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Nr" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>)",
         {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet ds(QStringLiteral("cdsReadBusMonitor"));
        ds.setFieldDefs(busMonitorFieldDefs());
        ds.addField(FieldDef::string("AName", 40).calculated());
        ds.loadFromXml(c.xml);
        QStringList afct;
        for (ds.first(); !ds.eof(); ds.next())
            afct << ds.fieldByName("AFct").asString();
        EXPECT_EQ(afct, c.afct);
        ds.first();
        // The packet without rows has no current record, so there is no Origin to look at and its
        // originNull is not used.
        if (!ds.isEmpty()) {
            EXPECT_EQ(ds.fieldByName("Origin").isNull(), c.originNull);
        }
        // Seven fields of the day file and the calculated AName added above make eight, whatever
        // columns the packet declared.
        EXPECT_EQ(ds.fieldCount(), 8); // the dataset's own fields
    }
}

TEST(DataPacket, UndeclaredTextThatIsNotUtf8IsWindows1252)
{
    QByteArray xml = R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="nl" fieldtype="string" WIDTH="50"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW nl="Caf)";
    // The byte E9 followed by a blank is not valid UTF-8, so the text has to be taken as
    // Windows-1252, where E9 is é, 80 the euro sign, and 93 and 94 the curly quotes.
    xml += "\xe9 \x80 5 \x93ok\x94";
    xml += R"("/></ROWDATA></DATAPACKET>)";
    DataSet ds(QStringLiteral("cdsLanguages"));
    ds.loadFromXml(xml);
    EXPECT_EQ(ds.fieldByName("nl").asString(), QString::fromUtf8("Café € 5 “ok”"));
    // Valid UTF-8 without a declaration stays UTF-8.
    EXPECT_EQ(datapacket::decodeText(QByteArray("Caf\xc3\xa9")), QString::fromUtf8("Café"));
}

TEST(DataPacket, DamagedFilesGiveAClearErrorAndAreKept)
{
    // A sound packet of twenty rows, from which the cases cut or alter their bytes. The damage is
    // thus the only thing wrong with them, apart from the one that is no XML at all.
    const QByteArray good = [] {
        DataSet ds(QStringLiteral("x"));
        ds.setFieldDefs(busMonitorFieldDefs());
        ds.createDataSet();
        for (int i = 0; i < 20; ++i)
            ds.appendRecord({QVariant(), "2024/03/01", "10:11:12", i, 3, "Toggle"});
        return ds.saveToXml();
    }();
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"cut before the end tag", good.left(good.lastIndexOf("</DATAPACKET>"))},
        {"not xml", QByteArray("hello")},
        {"bad nesting", QByteArray(good).replace("</ROWDATA>", "</FIELDS>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BusMonitor2024-03-01.xml"));
        ASSERT_TRUE(test::writeFile(path, c.bytes));
        DataSet ds(QStringLiteral("cdsBusMonitor"));
        ds.setFieldDefs(busMonitorFieldDefs());
        ds.setFileName(path);
        test::PromptScope prompts;
        try {
            ds.open();
            ADD_FAILURE() << "opened a damaged file";
        } catch (const Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EDataPacketError"));
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("cdsBusMonitor: '") + path)) << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active());
        // The damaged file stays as it is until a fresh day file is made
        // over it; its bytes are then kept beside it.
        EXPECT_EQ(test::readFile(path), c.bytes);
        // The failed open() left the file name set, so this new, empty dataset belongs to the same
        // path and its close() writes over the damaged file. The old bytes have to be put aside
        // before that.
        ds.createDataSet();
        ds.appendRecord({QVariant(), "2024/03/01", "11:00:00", 1, 1, "Set"});
        ds.close();
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(dir.filePath(aside.first())), c.bytes);
        EXPECT_TRUE(test::readFile(path).contains("11:00:00"));
    }
}
