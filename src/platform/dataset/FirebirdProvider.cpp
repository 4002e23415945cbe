#include "platform/dataset/FirebirdProvider.h"

#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdStatement.h"
#include "platform/db/Metadata.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
#include <ibase.h>
#include <string>
#include <unordered_map>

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

// Reading rows through the client library itself, for the large tables:
// the same rows as through Qt's driver, without its copy of every row and
// its value per column, and with repeated texts (member ids) shared.

// One text column's distinct values, while they are few enough to keep.
class TextCache {
public:
    QString get(const char *p, size_t n)
    {
        std::string key(p, n);
        auto it = m_values.find(key);
        if (it != m_values.end())
            return it->second;
        QString s = QString::fromUtf8(p, qsizetype(n));
        if (m_values.size() < kMax)
            m_values.emplace(std::move(key), s);
        return s;
    }

private:
    static constexpr size_t kMax = 1 << 16;
    std::unordered_map<std::string, QString> m_values;
};

double scaled(qint64 v, int scale)
{
    return scale == 0 ? double(v) : double(v) * std::pow(10.0, scale);
}

// The column's value as Qt's driver would give it.
QVariant nativeValue(const XSQLVAR &v, TextCache &texts)
{
    const char *d = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        const qint16 x = *reinterpret_cast<const qint16 *>(d);
        return v.sqlscale ? QVariant(scaled(x, v.sqlscale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        const qint32 x = *reinterpret_cast<const qint32 *>(d);
        return v.sqlscale ? QVariant(scaled(x, v.sqlscale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        const qint64 x = *reinterpret_cast<const qint64 *>(d);
        return v.sqlscale ? QVariant(scaled(x, v.sqlscale)) : QVariant(x);
    }
    case SQL_FLOAT: return double(*reinterpret_cast<const float *>(d));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double *>(d);
    case SQL_VARYING: {
        const quint16 n = *reinterpret_cast<const quint16 *>(d);
        return texts.get(d + 2, n);
    }
    case SQL_TEXT: return texts.get(d, size_t(v.sqllen));
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN *>(d) != 0;
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(d);
        struct tm t = {};
        isc_decode_timestamp(const_cast<ISC_TIMESTAMP *>(ts), &t);
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                         QTime(t.tm_hour, t.tm_min, t.tm_sec, int((ts->timestamp_time % 10000) / 10)));
    }
    case SQL_TYPE_DATE: {
        struct tm t = {};
        isc_decode_sql_date(reinterpret_cast<const ISC_DATE *>(d), &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME tt = *reinterpret_cast<const ISC_TIME *>(d);
        struct tm t = {};
        isc_decode_sql_time(&tt, &t);
        return QTime(t.tm_hour, t.tm_min, t.tm_sec, int((tt % 10000) / 10));
    }
    default: return QVariant();
    }
}

// The contents of the blob whose id the column holds, read in the
// transaction that fetched it; false with the status on failure.
bool readBlob(ISC_STATUS *st, isc_db_handle &db, isc_tr_handle &tr, const XSQLVAR &v, QByteArray &out)
{
    out.clear();
    isc_blob_handle blob = 0;
    auto *id = reinterpret_cast<ISC_QUAD *>(v.sqldata);
    if (isc_open_blob2(st, &db, &tr, &blob, id, 0, nullptr))
        return false;
    char segment[32768];
    bool ok = true;
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof segment, segment);
        if (r == isc_segstr_eof)
            break;
        if (r && r != isc_segment) {
            ok = false;
            break;
        }
        out.append(segment, got);
    }
    ISC_STATUS_ARRAY ignore;
    isc_close_blob(ok ? st : ignore, &blob);
    if (ok && st[1])
        return false;
    return ok;
}

// The column's value as the field's type; false when it can't be one.
bool fieldValue(const XSQLVAR &v, const FieldDef &f, TextCache &texts, QVariant &out)
{
    const int t = v.sqltype & ~1;
    const bool whole = v.sqlscale == 0 && (t == SQL_SHORT || t == SQL_LONG);
    if ((f.type == FieldType::Integer || f.type == FieldType::AutoInc) && whole) {
        out = t == SQL_SHORT ? int(*reinterpret_cast<const qint16 *>(v.sqldata)) : int(*reinterpret_cast<const qint32 *>(v.sqldata));
        return true;
    }
    if (f.type == FieldType::String && (t == SQL_VARYING || t == SQL_TEXT)) {
        out = nativeValue(v, texts);
        // Longer texts than the field takes are cut, as in every dataset.
        if (f.size > 0 && out.toString().size() > f.size)
            return coerceValue(f, out, out);
        return true;
    }
    return coerceValue(f, nativeValue(v, texts), out);
}

// How a column's value can go to its field without a variant.
enum class Straight { No, Short, Long, Varying, Text };

Straight straight(const XSQLVAR &v, const FieldDef &f)
{
    const int t = v.sqltype & ~1;
    if (f.type == FieldType::Integer || f.type == FieldType::AutoInc) {
        if (v.sqlscale == 0 && t == SQL_SHORT)
            return Straight::Short;
        if (v.sqlscale == 0 && t == SQL_LONG)
            return Straight::Long;
    }
    if (f.type == FieldType::String) {
        if (t == SQL_VARYING)
            return Straight::Varying;
        if (t == SQL_TEXT)
            return Straight::Text;
    }
    return Straight::No;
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
    const std::optional<db::TableSchema> schema = db::tableSchema(m_db, m_table);
    if (!schema || schema->columns.isEmpty())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: table '%2' not found").arg(m_providerName, m_table));
    m_storedTable = schema->name;
    m_columns.clear();
    m_fields.clear();
    for (const db::ColumnInfo &c : schema->columns) {
        Column col{c.name, typeOfColumn(c.type), c.identity};
        m_columns.push_back(col);
        FieldDef f;
        f.name = c.name;
        f.type = col.type;
        f.size = col.type == FieldType::String ? c.length : 0;
        m_fields.append(f);
    }
    m_key = schema->primaryKey.size() == 1 ? schema->primaryKey.first() : QString();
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
    struct Collect : FetchSink {
        FetchResult r;
        void begin(const FieldDefList &fields, bool inIndexOrderOnly, size_t rowsExpected) override
        {
            r.fields = fields;
            r.inIndexOrderOnly = inIndexOrderOnly;
            r.rows.reserve(rowsExpected);
        }
        void row(std::vector<QVariant> &values) override { r.rows.push_back(std::move(values)); }
    } all;
    fetchInto(request, all);
    return std::move(all.r);
}

void FirebirdProvider::fetchInto(const FetchRequest &request, FetchSink &sink)
{
    resolve();
    // The rows come in the dataset's own field layout when it gives one, so
    // it can take them as they are.
    const FieldDefList fields = request.fields.isEmpty() ? m_fields : request.fields;
    bool ownOrder = false;
    const QString sql = selectFor(request, ownOrder);
    if (!m_db.isOpen())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database is not open").arg(m_providerName));
    // Inside an open transaction the rows must be read in it: Qt's driver.
    if (!m_db.inTransaction() && fetchDirect(sql, fields, ownOrder, sink))
        return;
    db::Query q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw Error(kNative, QStringLiteral("%1: %2").arg(m_providerName, sqlErrorText(q.lastError())));
    // Map the result's columns onto the fields by name.
    const QSqlRecord rec = q.record();
    std::vector<int> map(size_t(rec.count()), -1);
    for (int i = 0; i < rec.count(); ++i) {
        const int f = indexOfField(fields, rec.fieldName(i));
        map[size_t(i)] = f >= 0 && !fields[f].isCalculated() ? f : -1;
    }
    sink.begin(fields, ownOrder, 0);
    const size_t n = size_t(fields.size());
    std::vector<QVariant> row;
    while (q.next()) {
        row.assign(n, QVariant());
        for (int i = 0; i < rec.count(); ++i) {
            const int f = map[size_t(i)];
            if (f < 0 || q.isNull(i))
                continue;
            QVariant v;
            if (coerceValue(fields[f], q.value(i), v))
                row[size_t(f)] = std::move(v);
        }
        sink.row(row);
    }
    if (q.lastError().isValid())
        throw Error(kNative, QStringLiteral("%1: %2").arg(m_providerName, sqlErrorText(q.lastError())));
}

QString FirebirdProvider::selectFor(const FetchRequest &request, bool &ownOrder) const
{
    // A dataset that sorts its rows by the same columns itself gets them
    // unsorted: its own sort is cheaper than the database's.
    ownOrder = !request.indexFieldNames.isEmpty() && request.indexFieldNames.compare(m_orderBy, Qt::CaseInsensitive) == 0;
    return QStringLiteral("SELECT * FROM ") + quote(m_storedTable) + (ownOrder ? QString() : orderClause(m_orderBy));
}

OffThreadReading::Read FirebirdProvider::prepareRead(const FetchRequest &request)
{
    resolve();
    if (!m_db.isOpen())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database is not open").arg(m_providerName));
    if (m_db.inTransaction())
        return {};
    const unsigned attachment = db::nativeAttachment(m_db);
    if (!attachment)
        return {};
    // Sorted by the database, on the worker: the dataset then only checks
    // the order, where its own sort would be done on the window thread.
    FetchRequest sorted = request;
    sorted.indexFieldNames.clear();
    bool ownOrder = false;
    const QString sql = selectFor(sorted, ownOrder);
    const FieldDefList fields = request.fields.isEmpty() ? m_fields : request.fields;
    // Counted from here, so that a close of the connection while the
    // window waits (its window closed) stops the read and waits for it
    // before it detaches; rows taken after such a close are refused.
    const std::shared_ptr<db::OffThreadReads> reads = m_db.offThreadReads();
    const quint64 closes = reads->begin();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto end = [reads, ended, closes] {
        if (!ended->exchange(true))
            reads->end(closes);
    };
    // Ended also when the read is never run.
    auto unrun = std::shared_ptr<void>(nullptr, [end](void *) { end(); });
    Read r;
    // Nothing of the provider's: the read may go on after the wait for it
    // ended, and the provider with its dataset.
    r.rows = [name = m_providerName, attachment, sql, fields, ownOrder, reads, closes, end, unrun](FetchSink &sink) {
        const auto ending = qScopeGuard(end);
        return fetchDirect(name, attachment, sql, fields, ownOrder, sink, reads.get(), closes);
    };
    r.done = [reads, closes, name = m_providerName] {
        if (reads->closes() != closes)
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database was closed while its rows were read").arg(name));
    };
    r.whenGivenUp = [reads, closes](std::function<void()> givenUp) { reads->whenLeftBehind(closes, std::move(givenUp)); };
    return r;
}

bool FirebirdProvider::fetchDirect(const QString &sql, const FieldDefList &fields, bool ownOrder, FetchSink &sink)
{
    return fetchDirect(m_providerName, db::nativeAttachment(m_db), sql, fields, ownOrder, sink);
}

bool FirebirdProvider::fetchDirect(const QString &providerName, unsigned attachment, const QString &sql,
                                   const FieldDefList &fields, bool ownOrder, FetchSink &sink,
                                   const db::OffThreadReads *reads, quint64 readSince)
{
    isc_db_handle db = attachment;
    if (!db)
        return false;
    ISC_STATUS_ARRAY st = {};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
    if (db::startTransaction(st, &tr, &db, short(sizeof tpb), tpb))
        return false;
    struct Done {
        ISC_STATUS *st;
        isc_tr_handle *tr;
        isc_stmt_handle *stmt;
        ~Done()
        {
            // A close's cancel that this read ended before taking (between
            // two rows) refuses the attachment's next call: each end is
            // tried a second time.
            ISC_STATUS_ARRAY ignore;
            if (*stmt && isc_dsql_free_statement(ignore, stmt, DSQL_drop))
                isc_dsql_free_statement(ignore, stmt, DSQL_drop);
            if (*tr && isc_rollback_transaction(ignore, tr))
                isc_rollback_transaction(ignore, tr);
        }
    } done{st, &tr, &stmt};
    auto stopIfClosing = [&] {
        if (reads && reads->stopAsked(readSince))
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1: the database is being closed").arg(providerName));
    };
    auto failed = [&] {
        // The close's cancel ends the statement with an error of its own.
        stopIfClosing();
        throw Error(kNative, QStringLiteral("%1: %2").arg(providerName, db::statusText(reinterpret_cast<const long *>(st))));
    };
    db::FetchBuffers q;
    if (!q.prepare(st, &db, &tr, &stmt, sql))
        failed();
    const int cols = q.columns();
    std::vector<int> map(static_cast<size_t>(cols), -1);
    std::vector<TextCache> texts(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
        const XSQLVAR &v = q.column(i);
        if ((v.sqltype & ~1) == SQL_ARRAY)
            return false; // Qt's driver reads those
        const QString name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        const int f = indexOfField(fields, name);
        map[size_t(i)] = f >= 0 && !fields[f].isCalculated() ? f : -1;
    }
    if (isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr))
        failed();
    sink.begin(fields, ownOrder, 0);
    const size_t n = size_t(fields.size());
    QByteArray blob;
    // The next row into the buffers; false after the last.
    auto next = [&] {
        stopIfClosing();
        const ISC_STATUS fetched = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, q.sqlda());
        if (fetched && fetched != 100)
            failed();
        return fetched == 0;
    };
    // A column's value as the field's, or false (left NULL).
    auto valueOf = [&](int i, int f, QVariant &value) {
        const XSQLVAR &v = q.column(i);
        if ((v.sqltype & ~1) == SQL_BLOB) {
            if (!readBlob(st, db, tr, v, blob))
                failed();
            // Text blobs read as texts, the others as bytes, as Qt's
            // driver gives them.
            return coerceValue(fields[f], v.sqlsubtype == 1 ? QVariant(QString::fromUtf8(blob)) : QVariant(blob), value);
        }
        return fieldValue(v, fields[f], texts[size_t(i)], value);
    };
    if (TypedRows *typed = sink.typedRows()) {
        // Integers and texts go from the library's buffers into the rows;
        // the other values as they would in a row of variants.
        std::vector<Straight> how(size_t(cols), Straight::No);
        for (int i = 0; i < cols; ++i)
            if (map[size_t(i)] >= 0)
                how[size_t(i)] = straight(q.column(i), fields[map[size_t(i)]]);
        while (next()) {
            typed->startRow();
            for (int i = 0; i < cols; ++i) {
                const int f = map[size_t(i)];
                if (f < 0 || q.isNull(i))
                    continue;
                const char *d = q.column(i).sqldata;
                switch (how[size_t(i)]) {
                case Straight::Short: typed->putInt(f, *reinterpret_cast<const qint16 *>(d)); continue;
                case Straight::Long: typed->putInt(f, *reinterpret_cast<const qint32 *>(d)); continue;
                case Straight::Varying: {
                    const quint16 bytes = *reinterpret_cast<const quint16 *>(d);
                    // More bytes than the field's characters may be more
                    // characters too: cut as the variant is.
                    if (fields[f].size <= 0 || bytes <= fields[f].size) {
                        typed->putText(f, d + 2, bytes);
                        continue;
                    }
                    break;
                }
                case Straight::Text:
                    if (fields[f].size <= 0 || q.column(i).sqllen <= fields[f].size) {
                        typed->putText(f, d, size_t(q.column(i).sqllen));
                        continue;
                    }
                    break;
                case Straight::No: break;
                }
                QVariant value;
                if (valueOf(i, f, value))
                    typed->putValue(f, std::move(value));
            }
            typed->endRow();
        }
    } else {
        // One row's values, handed on and used again for the next.
        std::vector<QVariant> row;
        while (next()) {
            row.assign(n, QVariant());
            for (int i = 0; i < cols; ++i) {
                const int f = map[size_t(i)];
                if (f < 0 || q.isNull(i))
                    continue;
                QVariant value;
                if (valueOf(i, f, value))
                    row[size_t(f)] = std::move(value);
            }
            sink.row(row);
        }
    }
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    stmt = 0;
    isc_commit_transaction(st, &tr);
    tr = 0;
    return true;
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
    // Rows of one kind share their statement text (every insert names all
    // columns): each text is prepared once per apply and run for each row,
    // instead of prepared and freed again per row, which took most of the
    // time of storing a new member's hundred lines.
    std::unordered_map<QString, std::unique_ptr<db::Query>> prepared;
    for (const UpdateRecord &rec : records) {
        UpdateResult res;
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
        std::unique_ptr<db::Query> &statement = prepared[sql];
        bool ok = true;
        if (!statement) {
            statement = std::make_unique<db::Query>(m_db);
            statement->setForwardOnly(true);
            ok = statement->prepare(sql);
        }
        db::Query &q = *statement;
        const bool ready = ok;
        if (ok) {
            for (int i = 0; i < int(params.size()); ++i)
                q.bindValue(i, params.at(i));
            ok = q.exec();
        }
        if (!ok) {
            res.errorClass = kNative;
            res.message = sqlErrorText(q.lastError());
            out.push_back(res);
            // One that did not prepare is tried again for the next row.
            if (!ready)
                prepared.erase(sql);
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
    // Freed before the transaction ends, as each row's statement was.
    prepared.clear();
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
