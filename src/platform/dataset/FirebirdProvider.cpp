#include "platform/dataset/FirebirdProvider.h"

#include "platform/db/Metadata.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace trv {

namespace {

const QString kNative = QStringLiteral("EIBNativeException");

QString sqlErrorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

FieldType typeOfColumn(const QString &sqlType)
{
    const QString t = sqlType.toUpper();
    if (t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") || t == QLatin1String("BIGINT"))
        return FieldType::Integer;
    if (t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("DOUBLE") ||
        t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL")))
        return FieldType::Float;
    if (t == QLatin1String("TIMESTAMP"))
        return FieldType::DateTime;
    if (t == QLatin1String("DATE"))
        return FieldType::Date;
    if (t == QLatin1String("TIME"))
        return FieldType::Time;
    if (t.startsWith(QLatin1String("BLOB")))
        return FieldType::Blob;
    if (t == QLatin1String("BOOLEAN"))
        return FieldType::Boolean;
    return FieldType::String;
}

// A value as the database wants it bound; NULL as a typed null.
QVariant bindValue(FieldType columnType, const QVariant &v)
{
    if (!v.isValid()) {
        switch (columnType) {
        case FieldType::Integer:
        case FieldType::AutoInc: return QVariant(QMetaType::fromType<int>());
        case FieldType::Float: return QVariant(QMetaType::fromType<double>());
        case FieldType::DateTime: return QVariant(QMetaType::fromType<QDateTime>());
        case FieldType::Date: return QVariant(QMetaType::fromType<QDate>());
        case FieldType::Time: return QVariant(QMetaType::fromType<QTime>());
        case FieldType::Blob: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    if (v.typeId() == QMetaType::Bool && columnType != FieldType::Boolean)
        return v.toBool() ? -1 : 0; // booleans live in INTEGER columns as -1/0
    return v;
}

} // namespace

FirebirdProvider::FirebirdProvider(db::Database &db, QString table, QString providerName, QString orderBy)
    : m_db(db), m_table(std::move(table)), m_providerName(std::move(providerName)), m_orderBy(std::move(orderBy))
{
    if (m_providerName.isEmpty())
        m_providerName = QStringLiteral("dsp") + m_table;
}

QString FirebirdProvider::quote(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

void FirebirdProvider::resolve()
{
    if (m_resolved)
        return;
    m_storedTable = m_table.toUpper();
    for (const QString &t : db::tables(m_db))
        if (t.compare(m_table, Qt::CaseInsensitive) == 0) {
            m_storedTable = t;
            break;
        }
    const QList<db::ColumnInfo> cols = db::columns(m_db, m_storedTable);
    if (cols.isEmpty())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: table '%2' not found").arg(m_providerName, m_table));
    m_columns.clear();
    m_fields.clear();
    for (const db::ColumnInfo &c : cols) {
        Column col{c.name, typeOfColumn(c.type), c.identity};
        m_columns.push_back(col);
        FieldDef f;
        f.name = c.name;
        f.type = col.type;
        f.size = col.type == FieldType::String ? c.length : 0;
        m_fields.append(f);
    }
    const QStringList pk = db::primaryKey(m_db, m_storedTable);
    m_key = pk.size() == 1 ? pk.first() : QString();
    if (m_key.isEmpty())
        for (const Column &c : m_columns)
            if (c.identity) {
                m_key = c.stored;
                break;
            }
    m_resolved = true;
}

FieldDefList FirebirdProvider::tableFields()
{
    resolve();
    return m_fields;
}

const FirebirdProvider::Column *FirebirdProvider::columnOf(const QString &fieldName) const
{
    // An exact match first (quoted mixed-case names), then case-insensitive.
    for (const Column &c : m_columns)
        if (c.stored == fieldName)
            return &c;
    for (const Column &c : m_columns)
        if (c.stored.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString FirebirdProvider::orderClause(const QString &fieldNames) const
{
    QStringList parts;
    for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Column *c = columnOf(n.trimmed());
        if (c)
            parts << quote(c->stored);
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

FetchResult FirebirdProvider::fetch(const FetchRequest &request)
{
    resolve();
    FetchResult r;
    r.fields = m_fields;
    // The dataset keeps its rows in its own index order; the query sorts
    // only when the table is read in an order of its own.
    Q_UNUSED(request);
    const QString sql = QStringLiteral("SELECT * FROM ") + quote(m_storedTable) + orderClause(m_orderBy);
    if (!m_db.isOpen())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database is not open").arg(m_providerName));
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw Error(kNative, QStringLiteral("%1: %2").arg(m_providerName, sqlErrorText(q.lastError())));
    // Map the result's columns onto ours by name.
    const QSqlRecord rec = q.record();
    std::vector<int> map(size_t(rec.count()), -1);
    for (int i = 0; i < rec.count(); ++i)
        map[size_t(i)] = indexOfField(m_fields, rec.fieldName(i));
    const int n = m_fields.size();
    while (q.next()) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int i = 0; i < rec.count(); ++i) {
            const int f = map[size_t(i)];
            if (f < 0 || q.isNull(i))
                continue;
            row[size_t(f)] = q.value(i);
        }
        r.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        throw Error(kNative, QStringLiteral("%1: %2").arg(m_providerName, sqlErrorText(q.lastError())));
    return r;
}

std::vector<UpdateResult> FirebirdProvider::applyUpdates(const FieldDefList &fields, int keyField,
                                                         const std::vector<UpdateRecord> &records)
{
    resolve();
    if (!m_db.isOpen())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database is not open").arg(m_providerName));
    // The dataset's stored fields that are columns of the table.
    struct Bound {
        int field;
        const Column *col;
    };
    std::vector<Bound> writable, all;
    const Column *keyCol = !m_key.isEmpty() ? columnOf(m_key) : nullptr;
    int keyIdx = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].isCalculated())
            continue;
        const Column *c = columnOf(fields[i].name);
        if (!c)
            continue;
        all.push_back({i, c});
        if (c == keyCol) {
            keyIdx = i;
            continue;
        }
        if (c->identity)
            continue;
        writable.push_back({i, c});
    }
    if (keyCol && keyIdx < 0 && keyField >= 0 && columnOf(fields[keyField].name) == keyCol)
        keyIdx = keyField;
    const bool own = !m_db.inTransaction();
    if (own)
        m_db.startTransaction();
    std::vector<UpdateResult> out;
    out.reserve(records.size());
    const QString table = quote(m_storedTable);
    for (const UpdateRecord &rec : records) {
        UpdateResult res;
        QSqlQuery q(m_db.handle());
        q.setForwardOnly(true);
        QString sql;
        QVariantList params;
        auto whereClause = [&](const std::vector<QVariant> &old) {
            if (keyCol && keyIdx >= 0) {
                params << bindValue(keyCol->type, old[size_t(keyIdx)]);
                return QStringLiteral(" WHERE ") + quote(keyCol->stored) + QStringLiteral(" = ?");
            }
            QStringList conds;
            for (const Bound &b : all) {
                if (!old[size_t(b.field)].isValid() || b.col->type == FieldType::Blob) {
                    if (!old[size_t(b.field)].isValid())
                        conds << quote(b.col->stored) + QStringLiteral(" IS NULL");
                    continue;
                }
                conds << quote(b.col->stored) + QStringLiteral(" = ?");
                params << bindValue(b.col->type, old[size_t(b.field)]);
            }
            return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        };
        switch (rec.kind) {
        case UpdateKind::Insert: {
            QStringList cols, marks;
            for (const Bound &b : writable) {
                cols << quote(b.col->stored);
                marks << QStringLiteral("?");
                params << bindValue(b.col->type, rec.values[size_t(b.field)]);
            }
            sql = QStringLiteral("INSERT INTO ") + table;
            sql += cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                  : QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                        marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (keyCol)
                sql += QStringLiteral(" RETURNING ") + quote(keyCol->stored);
            break;
        }
        case UpdateKind::Modify: {
            QStringList sets;
            for (const Bound &b : writable) {
                const QVariant &nv = rec.values[size_t(b.field)];
                const QVariant &ov = rec.oldValues[size_t(b.field)];
                if (nv.isValid() == ov.isValid() && (!nv.isValid() || nv == ov))
                    continue; // unchanged
                sets << quote(b.col->stored) + QStringLiteral(" = ?");
                params << bindValue(b.col->type, nv);
            }
            if (sets.isEmpty()) {
                res.ok = true; // nothing to write
                out.push_back(res);
                continue;
            }
            sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
            sql += whereClause(rec.oldValues);
            break;
        }
        case UpdateKind::Delete:
            sql = QStringLiteral("DELETE FROM ") + table + whereClause(rec.oldValues);
            if (!keyCol)
                sql += QStringLiteral(" ROWS 1");
            break;
        }
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &p : params)
                q.addBindValue(p);
            ok = q.exec();
        }
        if (!ok) {
            res.errorClass = kNative;
            res.message = sqlErrorText(q.lastError());
            out.push_back(res);
            continue;
        }
        if (rec.kind == UpdateKind::Insert) {
            if (keyCol && q.next())
                res.generatedKey = q.value(0);
            res.ok = true;
        } else if (q.numRowsAffected() == 0) {
            res.errorClass = QStringLiteral("EDatabaseError");
            res.message = QStringLiteral("Record not found or changed by another user");
        } else {
            res.ok = true;
        }
        out.push_back(res);
    }
    if (own) {
        try {
            m_db.commit();
        } catch (const std::exception &) {
            // Nothing was stored: every row stays pending.
            try {
                m_db.rollback();
            } catch (...) {
            }
            throw;
        }
    }
    return out;
}

} // namespace trv
