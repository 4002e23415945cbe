// The table registry against a project database built by the schema script
// and every upgrade step: the same tables, and every stored field of every
// dataset is a column of the same type and width.
#include "data/DataModTables.h"
#include "platform/db/Database.h"
#include "platform/db/Metadata.h"
#include "support/TempProjectDatabase.h"

#include <gtest/gtest.h>

using namespace datamod;

namespace {
QString sqlType(ColType t)
{
    switch (t) {
    case ColType::Integer: return QStringLiteral("INTEGER");
    case ColType::Float: return QStringLiteral("FLOAT");
    case ColType::String: return QStringLiteral("VARCHAR");
    case ColType::Blob: return QStringLiteral("BLOB");
    case ColType::Timestamp: return QStringLiteral("TIMESTAMP");
    case ColType::Time: return QStringLiteral("TIME");
    case ColType::Boolean: return QStringLiteral("INTEGER");
    }
    return {};
}
} // namespace

TEST(DataModSchema, RegistryMatchesTheVersion15Database)
{
    trv::test::TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    trv::db::Database &db = tdb.db();
    QStringList dbTables = trv::db::tables(db);
    QStringList ours;
    for (const TableDef &d : tables())
        ours << d.table;
    ours.sort();
    dbTables.sort();
    EXPECT_EQ(ours, dbTables);

    for (const TableDef &d : tables()) {
        SCOPED_TRACE(d.table.toStdString());
        const QList<trv::db::ColumnInfo> cols = trv::db::columns(db, d.table);
        QStringList dbNames;
        for (const auto &c : cols)
            dbNames << c.name;
        QStringList stored;
        for (const ColumnDef &c : d.storedColumns())
            stored << c.name;
        for (const auto &c : cols) {
            const ColumnDef *ours = d.column(c.name);
            // A stored column is shadowed only by the designer buttons' Active.
            if (!ours || ours->isCalculated()) {
                EXPECT_TRUE(c.name == QLatin1String("ACTIVE") && ours) << c.name.toStdString() << " not in the registry";
                continue;
            }
            EXPECT_EQ(ours->name, c.name) << "stored case";
            EXPECT_EQ(sqlType(ours->type), c.type) << c.name.toStdString();
            if (ours->type == ColType::String) {
                EXPECT_EQ(ours->size, c.length) << c.name.toStdString();
            }
        }
        for (const QString &s : stored)
            EXPECT_TRUE(dbNames.contains(s)) << s.toStdString() << " not in the database";
        if (!d.keyField.isEmpty()) {
            ASSERT_FALSE(cols.isEmpty());
            EXPECT_EQ(cols.first().name, d.keyField);
            EXPECT_TRUE(cols.first().identity);
        }
    }
}
