/*
 * Describes tables, columns and primary keys from Firebird's RDB$ system tables. tableSchema()
 * answers from a copy of the schema kept per database name, which readWholeSchema() fills in one
 * go; when that fails, single tables are read through columns() and primaryKey() and added as they
 * are asked for. A copy is replaced once Database's schema generation or attach epoch has moved
 * on. The other public readers query the database on each call. One mutex guards the map and the
 * copies in it, and is not held during a query.
 */
#include "platform/db/Metadata.h"

#include "platform/db/FirebirdApi.h"
#include "platform/log/Log.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <memory>

namespace trv::db {

namespace {
// Only code 16 looks at the subtype. A NUMERIC(9,2), which Firebird keeps as code 8, therefore
// reads INTEGER, and an unlisted code 99 reads TYPE99.
QString typeName(int type, int subType)
{
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR");
    case 16: return subType == 0 ? QStringLiteral("BIGINT") : QStringLiteral("NUMERIC");
    case 23: return QStringLiteral("BOOLEAN");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR");
    case 261: return QStringLiteral("BLOB");
    default: return QStringLiteral("TYPE%1").arg(type);
    }
}

ColumnInfo makeColumn(const QString &name, int position, int type, int subType, int characters, bool notNull, bool identity)
{
    ColumnInfo c;
    c.name = name;
    c.position = position;
    c.type = typeName(type, subType);
    // Counted in characters, not bytes: a UTF8 VARCHAR(40) gives 40. Other types don't set a
    // length.
    if (type == 37 || type == 14)
        c.length = characters;
    c.notNull = notNull;
    c.identity = identity;
    return c;
}

// generation, epoch and tables are settled before the copy enters the cache and may then be read
// without the lock; byName can still grow and needs it.
struct SchemaCopy {
    quint64 generation = 0;
    quint64 epoch = 0;
    QStringList tables;                  // user tables, sorted
    QHash<QString, TableSchema> byName;  // those read so far, by stored name
};

// Every user table and view with its columns and key, in one transaction
// through the client library; false when that way is closed (the caller
// then reads table by table).
bool readWholeSchema(Database &db, SchemaCopy &copy)
{
    std::vector<DirectRows> r;
    // Rows are used by index below, so the select lists and that code change together. A column's
    // own NULL flag goes before its domain's. RDB$IDENTITY_TYPE has no COALESCE because its NULL
    // is what marks an ordinary column.
    const QStringList queries = {
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
        QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                       "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
                       "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), RF.RDB$IDENTITY_TYPE, "
                       "COALESCE(RF.RDB$FIELD_POSITION, 0) "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT TRIM(C.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY C.RDB$RELATION_NAME, S.RDB$FIELD_POSITION"),
    };
    QString why;
    if (!selectDirect(db, queries, r, &why) || r.size() != 3) {
        trv::logError(QStringLiteral("trv::db.tableSchema"), QStringLiteral("the schema of %1 is read table by table: %2")
                                                                 .arg(db.params().database, why));
        return false;
    }
    for (const auto &row : r[0])
        copy.tables << row[0].toString();
    // Sorted here: the database's sort of these wide rows costs more than
    // reading them.
    DirectRows &cols = r[1];
    std::sort(cols.begin(), cols.end(), [](const std::vector<QVariant> &a, const std::vector<QVariant> &b) {
        const int c = a[0].toString().compare(b[0].toString());
        return c != 0 ? c < 0 : a[7].toLongLong() < b[7].toLongLong();
    });
    for (const auto &row : cols) {
        TableSchema &t = copy.byName[row[0].toString()];
        if (t.name.isEmpty())
            t.name = row[0].toString();
        // Numbered by the columns already there, so gaps close: stored positions 0, 2, 5 become 0,
        // 1, 2, as in columns().
        t.columns << makeColumn(row[1].toString(), int(t.columns.size()), row[2].toInt(), row[3].toInt(), row[4].toInt(),
                                row[5].toInt() != 0, row[6].isValid());
    }
    for (const auto &row : r[2]) {
        // find() rather than [], which would add a nameless entry without columns that
        // tableSchema() would then hand out.
        const auto it = copy.byName.find(row[0].toString());
        if (it != copy.byName.end())
            it->primaryKey << row[1].toString();
    }
    return true;
}

// shared_ptr keeps a replaced copy alive for a thread that is still reading it.
struct SchemaCache {
    QMutex mutex;
    QHash<QString, std::shared_ptr<SchemaCopy>> byDatabase;
};

SchemaCache &schemaCache()
{
    static SchemaCache cache;
    return cache;
}
} // namespace

QString ColumnInfo::describe() const
{
    QString s = name + QLatin1Char(' ') + type;
    if (length > 0)
        s += QStringLiteral("(%1)").arg(length);
    if (notNull)
        s += QStringLiteral(" NOT NULL");
    if (identity)
        s += QStringLiteral(" IDENTITY");
    return s;
}

QStringList tables(Database &db)
{
    QStringList out;
    const auto rows = db.select(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (const auto &r : rows)
        out << r.value(0).toString();
    return out;
}

// Compares the name as given with the stored one, so orders doesn't find ORDERS; views count too.
bool tableExists(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table}).toInt() > 0;
}

QList<ColumnInfo> columns(Database &db, const QString &table)
{
    QList<ColumnInfo> out;
    const auto rows = db.select(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "RF.RDB$IDENTITY_TYPE "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"), {table});
    int pos = 0;
    for (const auto &r : rows)
        out << makeColumn(r.value(0).toString(), pos++, r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                          r.value(4).toInt() != 0, !r.value(5).isNull());
    return out;
}

std::optional<ColumnInfo> column(Database &db, const QString &table, const QString &name)
{
    for (const ColumnInfo &c : columns(db, table))
        if (c.name == name)
            return c;
    return std::nullopt;
}

// Gives the key's own order, which may differ from the order of the columns in the table; empty
// without a primary key.
QStringList primaryKey(Database &db, const QString &table)
{
    QStringList out;
    const auto rows = db.select(QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY S.RDB$FIELD_POSITION"), {table});
    for (const auto &r : rows)
        out << r.value(0).toString();
    return out;
}

std::optional<TableSchema> tableSchema(Database &db, const QString &table)
{
    SchemaCache &cache = schemaCache();
    const QString key = db.params().database;
    std::shared_ptr<SchemaCopy> copy;
    {
        QMutexLocker lock(&cache.mutex);
        copy = cache.byDatabase.value(key);
    }
    const quint64 epoch = Database::attachEpoch(key);
    // An epoch of 0 never counts as current: the copy made under it serves this call and the next
    // one reads again. Two threads may build a copy at the same time; the later insert stays in
    // the map.
    if (!copy || copy->generation != Database::schemaGeneration() || copy->epoch != epoch || epoch == 0) {
        copy = std::make_shared<SchemaCopy>();
        // Taken first: a schema statement while reading makes the copy stale.
        copy->generation = Database::schemaGeneration();
        copy->epoch = epoch;
        if (!readWholeSchema(db, *copy)) {
            // With byName empty, a table's first lookup below misses and is answered by the
            // queries for a single table.
            copy->byName.clear();
            copy->tables = tables(db);
        }
        QMutexLocker lock(&cache.mutex);
        cache.byDatabase.insert(key, copy);
    }
    // Firebird stores unquoted names in upper case, so that is the fallback. Views depend on it,
    // as copy->tables leaves them out though byName can hold them. A quoted Orders is found by the
    // comparison, whatever case the caller uses.
    QString stored = table.toUpper();
    for (const QString &t : copy->tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0) {
            stored = t;
            break;
        }
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = copy->byName.constFind(stored);
        if (it != copy->byName.constEnd())
            return *it;
    }
    TableSchema t{stored, columns(db, stored), {}};
    // A table has at least one column, so none means no such table. That answer isn't stored and
    // is asked again next time.
    if (t.columns.isEmpty())
        return std::nullopt;
    t.primaryKey = primaryKey(db, stored);
    QMutexLocker lock(&cache.mutex);
    copy->byName.insert(stored, t);
    return t;
}

} // namespace trv::db
