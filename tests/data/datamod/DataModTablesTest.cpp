// The table registry that drives the data module's datasets.
#include "data/DataModTables.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

using namespace datamod;

// Gathers the three names of each table in upper case into sets, so two entries that differ just
// in case collapse into one and the set ends up smaller than 74.
TEST(DataModTables, SeventyFourUniqueTablesWithKeysFirst)
{
    const auto &t = tables();
    ASSERT_EQ(t.size(), 74);
    QSet<QString> names, shorts, sets;
    for (const TableDef &d : t) {
        names << d.table.toUpper();
        shorts << d.shortName.toUpper();
        sets << d.dataSet.toUpper();
        // Stops the test before first() below runs on an empty list, which Qt does not allow.
        ASSERT_FALSE(d.storedColumns().isEmpty()) << d.table.toStdString();
        // DBVERSIE has an empty keyField, as the end of this test checks, so the rule that the key
        // is the first stored column cannot hold for it.
        if (d.table != QLatin1String("DBVERSIE")) {
            EXPECT_EQ(d.keyField, d.storedColumns().first().name) << d.table.toStdString();
        }
        // Every index and link names fields the dataset has.
        for (const IndexDef &i : d.indexes)
            for (const QString &f : i.fields.split(QLatin1Char(';')))
                EXPECT_NE(d.column(f.trimmed()), nullptr) << d.table.toStdString() << " index " << f.toStdString();
        // An empty masterDataSet means the table has no link. The link fields go to column()
        // whole, while index fields are split at semicolons, so a link is checked as one field on
        // each side.
        if (!d.masterDataSet.isEmpty()) {
            const TableDef *m = findTable(d.masterDataSet);
            ASSERT_NE(m, nullptr) << d.masterDataSet.toStdString();
            EXPECT_NE(m->column(d.masterFields), nullptr) << d.table.toStdString();
            EXPECT_NE(d.column(d.detailFields), nullptr) << d.table.toStdString();
        }
    }
    EXPECT_EQ(names.size(), 74);
    EXPECT_EQ(shorts.size(), 74);
    EXPECT_EQ(sets.size(), 74);
    EXPECT_EQ(findTable(QStringLiteral("DBVERSIE"))->keyField, QString());
}

// Checks facadeOrder() and the hasFacade flag from both sides: a listed name must carry the flag,
// and a table without it must be absent from the list. The totals agree, since 74 tables less 8
// leaves 66.
TEST(DataModTables, FacadeCoversSixtySixTablesAndSaveOrderEndsWithMembers)
{
    const QStringList &f = facadeOrder();
    ASSERT_EQ(f.size(), 66);
    for (const QString &s : f) {
        const TableDef *d = findTable(s);
        ASSERT_NE(d, nullptr) << s.toStdString();
        EXPECT_TRUE(d->hasFacade) << s.toStdString();
    }
    int without = 0;
    for (const TableDef &d : tables())
        if (!d.hasFacade) {
            ++without;
            EXPECT_FALSE(f.contains(d.shortName)) << d.shortName.toStdString();
        }
    EXPECT_EQ(without, 8);

    // The project-wide save: everything with a facade but AQPC, React, FCM,
    // the designer tables saved as a block, and MEMBERS alone at the end.
    QStringList covered = saveAllOrder() + designerSaveOrder();
    EXPECT_FALSE(covered.contains(QStringLiteral("Members")));
    for (const QString &s : f) {
        // Four of the 66 facade names are exempt, so 62 must appear in one of the two lists and
        // the exempt ones in neither.
        const bool expected = s != QLatin1String("Members") && s != QLatin1String("AQPC")
                              && s != QLatin1String("React") && s != QLatin1String("FCM");
        EXPECT_EQ(covered.contains(s), expected) << s.toStdString();
    }
    EXPECT_EQ(designerSaveOrder().size(), 10);
}

TEST(DataModTables, HandlerBindingCounts)
{
    // A handler listed twice would keep just its later count, because the assignment overwrites
    // and does not add.
    QMap<QString, int> got;
    for (const auto &p : handlerBindings())
        got[p.first] = p.second;
    // These count bindings, not datasets: cdsAfterPostOrDelete serves two events, and its 135 is
    // the 62 write-through posts plus the 73 deletes that the data module test finds on the live
    // datasets.
    const struct { const char *handler; int count; } expected[] = {
        {"cdsAfterPostOrDelete", 135},
        {"cdsAfterInsert", 62},
        {"cdsReconcileError", 71},
        {"cdsVersieReconcileError", 1},
        {"cdsAfterScroll", 36},
        {"cdsAfterApplyUpdates", 50},
        {"cdsAfterBuildingApplyUpdates", 4},
        {"cdsAfterProjectApplyUpdates", 5},
        {"cdsAfterApplyMTUpdates", 10},
        {"cdsAfterApplyUpNPUpdates", 4},
        {"cdsMStateAfterApplyUpdates", 1},
        {"cdsCalcFields", 24},
        {"cdsPQNCalcFields", 2},
        {"cdsMTActBeforePost", 1},
        {"fdqOpen", 70},
        {"cdsRGBWAfterPost", 1},
        {"cdsHVQSETTAfterPost", 1},
    };
    // value() returns 0 for a handler that is not in the map, so a missing handler fails as a
    // wrong count.
    for (const auto &e : expected)
        EXPECT_EQ(got.value(QString::fromLatin1(e.handler)), e.count) << e.handler;
}

// Field widths follow the stored columns, also where the old datasets
// declared other lengths (longer ones made long values fail at apply).
TEST(DataModTables, ColumnTypesAndWidths)
{
    // The size is a width for strings and 0 for the other types. PICTURE is listed twice because
    // its width depends on the table: 150 in MEMBERS, 30 in MTADDMEMBERS.
    const struct { const char *table; const char *column; ColType type; int size; } cases[] = {
        {"AQPC", "CODENAME", ColType::String, 40},
        {"FCM", "ALIAS", ColType::String, 50},
        {"RGBWC", "COLORNAME", ColType::String, 30},
        {"PROJS", "TOSVERSION", ColType::String, 50},
        {"PROJS", "UEMAIL", ColType::String, 256},
        {"PROJS", "SFEERGROEP15", ColType::String, 20},
        {"MEMBERS", "PICTURE", ColType::String, 150},
        {"MTADDMEMBERS", "PICTURE", ColType::String, 30},
        {"MEMBERS", "BUS_LOAD", ColType::Float, 0},
        {"MEMBERS", "IMAGE", ColType::Blob, 0},
        {"MEMBERS", "PARAM16", ColType::Integer, 0},
        {"MSTATE", "TOTAL", ColType::Time, 0},
        {"MSTATE", "SINCE", ColType::Timestamp, 0},
        {"NUVOFAVORITES", "VAR1", ColType::String, 4000},
        {"SONOSPLAYERS", "SAY8VOL", ColType::Integer, 0},
        {"SONOSPLAYERS", "CHAN8NAME", ColType::String, 25},
        {"SMESSAGE", "BODY", ColType::String, 440},
        {"INOLD", "IN_OUT", ColType::Integer, 0},
        {"HVQSETT", "DEVICE8", ColType::String, 20},
    };
    for (const auto &c : cases) {
        const TableDef *d = findTable(QString::fromLatin1(c.table));
        ASSERT_NE(d, nullptr) << c.table;
        const ColumnDef *col = d->column(QString::fromLatin1(c.column));
        ASSERT_NE(col, nullptr) << c.table << "." << c.column;
        // column() can return a calculated field that hides a stored one of the same name, so this
        // has to be ruled out before the type and size say anything about the stored column.
        EXPECT_FALSE(col->isCalculated()) << c.table << "." << c.column;
        EXPECT_EQ(col->type, c.type) << c.table << "." << c.column;
        EXPECT_EQ(col->size, c.size) << c.table << "." << c.column;
    }
    // The one mixed-case column keeps its case for SQL.
    EXPECT_EQ(findTable(QStringLiteral("AQPC"))->column(QStringLiteral("FUNCTION"))->name, QStringLiteral("Function"));
    EXPECT_EQ(findTable(QStringLiteral("MEMBERS"))->storedColumns().size(), 81);
    EXPECT_EQ(findTable(QStringLiteral("SONOSPLAYERS"))->storedColumns().size(), 69);
    EXPECT_EQ(findTable(QStringLiteral("PROJS"))->storedColumns().size(), 62);
    // The speed buttons' calculated Active shadows the stored column.
    const TableDef *speed = findTable(QStringLiteral("cdsMTSpeedBut"));
    EXPECT_TRUE(speed->column(QStringLiteral("ACTIVE"))->isCalculated());
    EXPECT_FALSE(findTable(QStringLiteral("MTBUT"))->column(QStringLiteral("ACTIVE"))->isCalculated());
    EXPECT_TRUE(findTable(QStringLiteral("VSN"))->column(QStringLiteral("AName"))->kind == ColKind::Internal);
}

// findTable() accepts more than one name for a table: both MEMBERS and cdsMembers work here, and
// the facade test passes it short names.
TEST(DataModTables, QueriesAndLinks)
{
    EXPECT_EQ(findTable(QStringLiteral("SWC"))->sqlSelect(), QStringLiteral("SELECT * FROM SWC ORDER BY MEMBERID, ACTIONNR"));
    EXPECT_EQ(findTable(QStringLiteral("MEMBERS"))->sqlSelect(), QStringLiteral("SELECT * FROM MEMBERS"));
    EXPECT_EQ(findTable(QStringLiteral("cdsMTAct"))->masterDataSet, QStringLiteral("cdsMTBut"));
    EXPECT_EQ(findTable(QStringLiteral("cdsMTAct"))->detailFields, QStringLiteral("Button"));
    EXPECT_EQ(findTable(QStringLiteral("cdsRTC"))->indexes.first().fields, QStringLiteral("MemberID;Switch;Register"));
    EXPECT_EQ(findTable(QStringLiteral("cdsMState"))->fetchRows, 80);
    EXPECT_EQ(findTable(QStringLiteral("cdsMembers"))->indexes.size(), 6);
    // The position in the index list matters here, since the descending index is looked up as the
    // second entry.
    EXPECT_TRUE(findTable(QStringLiteral("cdsMembers"))->indexes.at(1).descending);
    EXPECT_EQ(memoryDataSets().size(), 7);
    EXPECT_NE(findMemoryDataSet(QStringLiteral("cdsSunTime")), nullptr);
}
