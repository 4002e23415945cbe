#include "platform/db/Metadata.h"

#include <QHash>
#include <QMutex>
#include <memory>

namespace trv::db {

namespace {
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

struct SchemaCopy {
    quint64 generation = 0;
    quint64 epoch = 0;
    QStringList tables;                  // user tables, sorted
    QHash<QString, TableSchema> byName;  // those read so far, by stored name
};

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
    for (const auto &r : rows) {
        ColumnInfo c;
        c.name = r.value(0).toString();
        c.position = pos++;
        const int type = r.value(1).toInt();
        c.type = typeName(type, r.value(2).toInt());
        if (type == 37 || type == 14)
            c.length = r.value(3).toInt();
        c.notNull = r.value(4).toInt() != 0;
        c.identity = !r.value(5).isNull();
        out << c;
    }
    return out;
}

std::optional<ColumnInfo> column(Database &db, const QString &table, const QString &name)
{
    for (const ColumnInfo &c : columns(db, table))
        if (c.name == name)
            return c;
    return std::nullopt;
}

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
    if (!copy || copy->generation != Database::schemaGeneration() || copy->epoch != epoch || epoch == 0) {
        copy = std::make_shared<SchemaCopy>();
        // Taken first: a schema statement while reading makes the copy stale.
        copy->generation = Database::schemaGeneration();
        copy->epoch = epoch;
        copy->tables = tables(db);
        QMutexLocker lock(&cache.mutex);
        cache.byDatabase.insert(key, copy);
    }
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
    if (t.columns.isEmpty())
        return std::nullopt;
    t.primaryKey = primaryKey(db, stored);
    QMutexLocker lock(&cache.mutex);
    copy->byName.insert(stored, t);
    return t;
}

} // namespace trv::db
