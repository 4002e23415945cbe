#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/FetchSink.h"
#include "platform/dataset/Filter.h"
#include "platform/core/Memory.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace trv {

// ---------------------------------------------------------------- helpers

int compareTexts(const QString &a, const QString &b, bool ci)
{
    if (ci)
        return QString::compare(a, b, Qt::CaseInsensitive);
    // Code unit by code unit, as QString::compare orders them; inline, as
    // the keys compared are short (a member id) and compared often.
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData(), *y = b.constData();
    if (x != y)
        for (qsizetype i = 0; i < n; ++i)
            if (x[i] != y[i])
                return x[i].unicode() < y[i].unicode() ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareFieldValues(FieldType t, const QVariant &a, const QVariant &b, bool ci)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::Int && tb == QMetaType::Int) {
        const int x = *static_cast<const int *>(a.constData()), y = *static_cast<const int *>(b.constData());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return compareTexts(*static_cast<const QString *>(a.constData()), *static_cast<const QString *>(b.constData()), ci);
    switch (t) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Boolean: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Time: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Blob: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::String:
        break;
    }
    return QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

static QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &p : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// ---------------------------------------------------------------- Field

const QString &Field::fieldName() const { return m_ds->fieldDefs()[m_index].name; }
FieldType Field::dataType() const { return m_ds->fieldDefs()[m_index].type; }
FieldKind Field::fieldKind() const { return m_ds->fieldDefs()[m_index].kind; }
int Field::size() const { return m_ds->fieldDefs()[m_index].size; }
bool Field::isCalculated() const { return m_ds->fieldDefs()[m_index].isCalculated(); }

QVariant Field::value() const { return m_ds->activeValue(m_index); }

bool Field::isNull() const { return !value().isValid(); }

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QLatin1String("");
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: return v.toInt();
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Double: return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        qint64 r = s.toLongLong(&ok);
        if (!ok)
            m_ds->raise(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(v.toString(), fieldName()),
                        QStringLiteral("EConvertError"));
        return r;
    }
    default:
        m_ds->raise(QStringLiteral("field '%1' of type %2 has no integer value").arg(fieldName(), fieldTypeName(dataType())),
                    QStringLiteral("EConvertError"));
    }
}

int Field::asInteger() const
{
    const qint64 v = asLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        m_ds->raise(QStringLiteral("value of field '%1' is out of the integer range").arg(fieldName()),
                    QStringLiteral("EConvertError"));
    return int(v);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok)
            d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            m_ds->raise(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(v.toString(), fieldName()),
                        QStringLiteral("EConvertError"));
        return d;
    }
    default:
        m_ds->raise(QStringLiteral("field '%1' of type %2 has no number value").arg(fieldName(), fieldTypeName(dataType())),
                    QStringLiteral("EConvertError"));
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::Double: return v.toDouble() != 0;
    case QMetaType::QString: {
        QVariant out;
        QString err;
        if (!coerceValue(FieldDef::boolean(fieldName()), v, out, &err))
            m_ds->raise(QStringLiteral("%1 for field '%2'").arg(err, fieldName()), QStringLiteral("EConvertError"));
        return out.toBool();
    }
    default:
        m_ds->raise(QStringLiteral("field '%1' of type %2 has no boolean value").arg(fieldName(), fieldTypeName(dataType())),
                    QStringLiteral("EConvertError"));
    }
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    QVariant out;
    QString err;
    if (!coerceValue(FieldDef::dateTime(fieldName()), v, out, &err))
        m_ds->raise(QStringLiteral("%1 for field '%2'").arg(err, fieldName()), QStringLiteral("EConvertError"));
    return out.toDateTime();
}

QDate Field::asDate() const { return asDateTime().date(); }

QTime Field::asTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    QVariant out;
    QString err;
    if (!coerceValue(FieldDef::time(fieldName()), v, out, &err))
        m_ds->raise(QStringLiteral("%1 for field '%2'").arg(err, fieldName()), QStringLiteral("EConvertError"));
    return out.toTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

void Field::setValue(const QVariant &v) { m_ds->setFieldValue(m_index, v); }

// ---------------------------------------------------------------- DataSet basics

DataSet::DataSet(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

DataSet::~DataSet()
{
    for (DataSet *d : m_details)
        if (d->m_master == this)
            d->m_master = nullptr;
    if (m_master) {
        auto &v = m_master->m_details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    detach();
}

void DataSet::raise(const QString &message, const QString &cls) const
{
    const QString n = name().isEmpty() ? QStringLiteral("DataSet") : name();
    throw Error(cls, n + QStringLiteral(": ") + message);
}

void DataSet::clearHandlers()
{
    afterOpen = beforeClose = afterClose = nullptr;
    beforeInsert = afterInsert = onNewRecord = nullptr;
    beforeEdit = afterEdit = nullptr;
    beforePost = afterPost = afterCancel = nullptr;
    beforeDelete = afterDelete = nullptr;
    afterScroll = onCalcFields = afterApplyUpdates = nullptr;
    onReconcileError = nullptr;
}

void DataSet::fire(const Handler &h)
{
    if (!h)
        return;
    struct Guard {
        int &n;
        explicit Guard(int &x) : n(x) { ++n; }
        ~Guard() { --n; }
    } g(m_inHandler);
    h(*this);
}

void DataSet::setFieldDefs(const FieldDefList &defs)
{
    if (active())
        raise(QStringLiteral("cannot change the fields of an open dataset"));
    m_defs.clear();
    m_defs.reserve(defs.size());
    for (const FieldDef &d : defs)
        addFieldDef(m_defs, d);
    m_persistentFields = !m_defs.isEmpty();
    buildFields();
}

void DataSet::addField(const FieldDef &def)
{
    if (active())
        raise(QStringLiteral("cannot change the fields of an open dataset"));
    addFieldDef(m_defs, def);
    m_persistentFields = true;
    buildFields();
}

void DataSet::setFieldDefsFromRegistry(const QString &table) { setFieldDefs(FieldRegistry::fields(table)); }

const FieldDefList &DataSet::fieldDefs() const { return m_table ? m_table->defs : m_defs; }

int DataSet::fieldCount() const { return fieldDefs().size(); }

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const FieldDef &d : fieldDefs())
        out << d.name;
    return out;
}

QString DataSet::keyFieldName() const
{
    if (!m_keyFieldName.isEmpty())
        return m_keyFieldName;
    for (const FieldDef &d : fieldDefs())
        if (!d.isCalculated())
            return d.name;
    return QString();
}

void DataSet::setProvider(std::shared_ptr<DataProvider> p)
{
    m_provider = std::move(p);
    if (m_table && !m_isClone)
        m_table->provider = m_provider;
}

std::shared_ptr<DataProvider> DataSet::provider() const { return m_table ? m_table->provider : m_provider; }

void DataSet::buildFields()
{
    forgetNamedFields();
    // Field objects only hold their position: keep the ones that exist, so
    // a Field& kept by a caller stays valid across close and open.
    const int n = fieldDefs().size();
    if (int(m_fields.size()) > n)
        m_fields.resize(size_t(n));
    for (int i = int(m_fields.size()); i < n; ++i)
        m_fields.push_back(std::make_unique<Field>(this, i));
}

Field &DataSet::field(int i)
{
    if (i < 0 || i >= int(m_fields.size()))
        raise(QStringLiteral("field index %1 out of range").arg(i));
    return *m_fields[size_t(i)];
}

Field *DataSet::findField(const QString &name)
{
    const int i = indexOfField(fieldDefs(), name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

int DataSet::fieldIndexOrThrow(const QString &name) const
{
    const int i = indexOfField(fieldDefs(), name.trimmed());
    if (i < 0)
        raise(QStringLiteral("Field '%1' not found").arg(name.trimmed()));
    return i;
}

QList<int> DataSet::fieldIndexes(const QString &names) const
{
    for (const NamedFields &known : m_namedFields)
        if (!known.fields.isEmpty() && known.names == names)
            return known.fields;
    QList<int> out;
    for (const QString &n : splitNames(names))
        out << fieldIndexOrThrow(n);
    if (!out.isEmpty()) {
        m_namedFields[m_namedFieldsNext] = {names, out};
        m_namedFieldsNext = (m_namedFieldsNext + 1) % m_namedFields.size();
    }
    return out;
}

void DataSet::forgetNamedFields()
{
    for (NamedFields &known : m_namedFields)
        known = {};
}

Field &DataSet::fieldByName(const QString &name)
{
    return *m_fields[size_t(fieldIndexOrThrow(name))];
}

QVariantList DataSet::fieldValues(const QString &names)
{
    QVariantList out;
    for (int i : fieldIndexes(names))
        out << field(i).value();
    return out;
}

const QVariant *DataSet::cachedValues(RowCache &c, const DataSetRow *r) const
{
    if (c.row != r || c.stamp != m_table->stamp) {
        c.values.assign(size_t(m_table->defs.size()), QVariant());
        m_table->layout.read(r, c.values.data());
        c.row = r;
        c.stamp = m_table->stamp;
        calcRow(c.values.data());
    }
    return c.values.data();
}

const QVariant *DataSet::activeValues() const
{
    if (m_calcTarget)
        return m_calcTarget;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buf.data();
    if (!m_cur)
        return nullptr;
    return cachedValues(m_curCache, m_cur);
}

QVariant DataSet::activeValue(int f) const
{
    if (m_calcTarget)
        return m_calcTarget[f];
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buf[size_t(f)];
    if (!m_cur)
        return QVariant();
    // A stored value is read from the row itself; a calculated one (and an
    // internally calculated one, which follows the current row) is computed.
    if (m_table->defs[f].kind == FieldKind::Data || !m_table->hasCalc)
        return m_table->layout.value(m_cur, f);
    return activeValues()[f];
}

const QVariant *DataSet::rowValues(const DataSetRow *r) const
{
    if (r == m_cur && m_state == DataSetState::Browse && !m_calcTarget)
        return activeValues();
    return cachedValues(m_rowCache, r);
}

QVariant DataSet::rowValue(const DataSetRow *r, int f) const
{
    if (m_table->layout.stored(f))
        return m_table->layout.value(r, f);
    return rowValues(r)[f];
}

int DataSet::compareRowFields(const DataSetRow *a, const DataSetRow *b, int f, bool ci) const
{
    const RowLayout &l = m_table->layout;
    if (!l.stored(f)) {
        const QVariant x = rowValue(a, f);
        return compareFieldValues(m_table->defs[f].type, x, rowValue(b, f), ci);
    }
    const auto ta = l.tag(a, f), tb = l.tag(b, f);
    if (ta == RowLayout::Null || tb == RowLayout::Null)
        return ta == tb ? 0 : (ta == RowLayout::Null ? -1 : 1);
    if (ta == RowLayout::Native && tb == RowLayout::Native) {
        switch (l.kind(f)) {
        case SlotKind::Int: {
            const int x = l.intAt(a, f), y = l.intAt(b, f);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case SlotKind::Text:
            // One number in the store is one text: a member's run of lines
            // compares equal without looking at its characters.
            if (l.textNumber(a, f) == l.textNumber(b, f))
                return 0;
            return compareTexts(l.textAt(a, f), l.textAt(b, f), ci);
        case SlotKind::Double: {
            const double x = l.doubleAt(a, f), y = l.doubleAt(b, f);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        default: break;
        }
    }
    return compareFieldValues(m_table->defs[f].type, l.value(a, f), l.value(b, f), ci);
}

int DataSet::compareRowKey(const DataSetRow *a, int f, const QVariant &key, bool ci) const
{
    const RowLayout &l = m_table->layout;
    if (l.stored(f) && l.tag(a, f) == RowLayout::Native && key.isValid()) {
        if (l.kind(f) == SlotKind::Int && key.typeId() == QMetaType::Int) {
            const int x = l.intAt(a, f), y = *static_cast<const int *>(key.constData());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (l.kind(f) == SlotKind::Text && key.typeId() == QMetaType::QString)
            return compareTexts(l.textAt(a, f), *static_cast<const QString *>(key.constData()), ci);
    }
    return compareFieldValues(m_table->defs[f].type, rowValue(a, f), key, ci);
}

namespace {

// A stored row as the filter reads it: numbers straight from their slots.
struct StoredRow final : FilterRow {
    using Calc = const QVariant *(*)(const DataSet &, const DataSetRow *);
    const DataSet &ds;
    const RowLayout &l;
    const DataSetRow *r;
    Calc calc; // every value of the row, calculated ones computed
    StoredRow(const DataSet &d, const RowLayout &layout, const DataSetRow *row, Calc c) : ds(d), l(layout), r(row), calc(c) {}
    QVariant value(int f) const override { return l.stored(f) ? l.value(r, f) : calc(ds, r)[f]; }
    bool number(int f, double &out) const override
    {
        if (l.stored(f)) {
            switch (l.tag(r, f)) {
            case RowLayout::Null: return false;
            case RowLayout::Native:
                switch (l.kind(f)) {
                case SlotKind::Int: out = l.intAt(r, f); return true;
                case SlotKind::Double: out = l.doubleAt(r, f); return true;
                case SlotKind::Bool: out = l.boolAt(r, f) ? -1 : 0; return true;
                default: break;
                }
                break;
            case RowLayout::Boxed: break;
            }
        }
        return filterNumber(value(f), out);
    }
    bool isNull(int f) const override { return l.stored(f) ? l.isNull(r, f) : !calc(ds, r)[f].isValid(); }
};

} // namespace

bool DataSet::filterMatches(const DataSetRow *r) const
{
    const StoredRow row(*this, m_table->layout, r, [](const DataSet &ds, const DataSetRow *x) { return ds.rowValues(x); });
    return m_filterExpr->matches(row);
}

void DataSet::setFieldValue(int i, const QVariant &v)
{
    checkActive();
    const FieldDef &d = fieldDefs()[i];
    QVariant out;
    QString err;
    if (!coerceValue(d, v, out, &err))
        raise(QStringLiteral("%1 for field '%2'").arg(err, d.name), QStringLiteral("EConvertError"));
    if (m_calcTarget) {
        if (!d.isCalculated())
            raise(QStringLiteral("Field '%1' cannot be modified while calculating").arg(d.name));
        m_calcTarget[i] = out;
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        raise(QStringLiteral("Dataset not in edit or insert mode (field '%1')").arg(d.name));
    m_buf[size_t(i)] = out;
    m_modified = true;
    // Calculated fields follow the edit buffer at once, so handlers such as
    // beforePost read them up to date.
    if (!d.isCalculated())
        calcRow(m_buf.data());
}

void DataSet::checkActive() const
{
    if (!active())
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

DataSet *DataSet::calcHost() const
{
    if (!m_isClone)
        return const_cast<DataSet *>(this);
    return m_table ? m_table->owner : nullptr;
}

void DataSet::calcRow(QVariant *values) const
{
    if (!m_table || !m_table->hasCalc)
        return;
    DataSet *host = calcHost();
    if (!host || !host->onCalcFields)
        return;
    const FieldDefList &d = m_table->defs;
    for (int i = 0; i < d.size(); ++i)
        if (d[i].kind == FieldKind::Calculated)
            values[i] = QVariant();
    QVariant *prev = host->m_calcTarget;
    host->m_calcTarget = values;
    // The handler reads and writes through the host's fields, which are then
    // the row being calculated.
    try {
        host->fire(host->onCalcFields);
    } catch (const std::exception &e) {
        logException(host->name() + QStringLiteral(".OnCalcFields"), e);
    }
    host->m_calcTarget = prev;
}

void DataSet::calcCurrent()
{
    // Calculated fields are computed when read: the current row's are
    // computed again on the first read after a move.
    m_curCache.row = nullptr;
}

namespace {
bool hasInternalCalc(const FieldDefList &d)
{
    return std::any_of(d.begin(), d.end(), [](const FieldDef &f) { return f.kind == FieldKind::InternalCalc; });
}
} // namespace

// Internally calculated fields are kept with the rows: computed for each.
static void storeInternalCalc(const DataSet &ds, DataSetTable &t, const std::function<void(QVariant *)> &calc)
{
    Q_UNUSED(ds);
    if (!hasInternalCalc(t.defs))
        return;
    std::vector<QVariant> v(size_t(t.defs.size()));
    for (DataSetRow *r : t.rows) {
        t.layout.read(r, v.data());
        calc(v.data());
        for (int i = 0; i < t.defs.size(); ++i)
            if (t.defs[i].kind == FieldKind::InternalCalc)
                t.layout.set(r, i, std::move(v[size_t(i)]));
    }
}

void DataSet::recalculateAll()
{
    if (!m_table || !m_table->hasCalc)
        return;
    storeInternalCalc(*this, *m_table, [this](QVariant *v) { calcRow(v); });
    ++m_table->stamp;
    for (DataSet *c : m_table->cursors)
        c->emitReset();
}

// ---------------------------------------------------------------- open / close

void DataSet::attach(std::shared_ptr<DataSetTable> t)
{
    detach();
    m_table = std::move(t);
    m_table->cursors.push_back(this);
    forgetNamedFields();
}

void DataSet::detach()
{
    if (!m_table)
        return;
    auto &c = m_table->cursors;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    if (m_table->owner == this)
        m_table->owner = nullptr;
    m_table.reset();
    forgetNamedFields();
}

struct DataSetTable::Loader {
    // What does not make it into the rows, per field: the first row and how many.
    struct Loss {
        qint64 firstRow = 0, count = 0;
        QString why;
    };

    DataSet &ds;
    FieldDefList src, defs;
    QString source;
    bool refuseLoss;
    std::shared_ptr<DataSetTable> table;
    int n = 0;
    std::vector<int> map;
    bool identity = false;
    std::vector<Loss> notConverted, notKept;
    int maxAuto = 0;
    std::vector<int> autoIncs; // the AutoInc fields
    qint64 rowNo = 0;
    // Typed rows: the row being filled. Both ways in: the texts read so
    // far, so that a text read again (the member of a run of its action
    // lines, an action id) shares the stored copy.
    DataSetRow *pending = nullptr;
    std::optional<Utf8Texts> texts;

    Loader(DataSet &d, const FieldDefList &srcFields, const QString &src_, bool refuse)
        : ds(d), src(srcFields), source(src_), refuseLoss(refuse)
    {
        defs = ds.m_persistentFields ? ds.m_defs : src;
        if (!ds.m_persistentFields) {
            FieldDefList clean;
            for (const FieldDef &x : defs)
                addFieldDef(clean, x);
            defs = clean;
        }
        table = std::make_shared<DataSetTable>(defs);
        n = defs.size();
        map.assign(size_t(src.size()), -1);
        identity = src.size() == n;
        for (int j = 0; j < src.size(); ++j) {
            const int i = indexOfField(defs, src[j].name);
            if (i >= 0 && defs[i].kind != FieldKind::Calculated)
                map[size_t(j)] = i;
            // A provider that fetched in this layout leaves the calculated
            // fields empty in their places: its rows are taken as they are.
            const bool samePlace = map[size_t(j)] == j || (i == j && defs[i].kind == FieldKind::Calculated);
            if (!samePlace || (i >= 0 && defs[i].type != src[j].type))
                identity = false;
        }
        for (int i = 0; i < n; ++i)
            if (defs[i].type == FieldType::AutoInc)
                autoIncs.push_back(i);
        notConverted.resize(size_t(n));
        notKept.resize(size_t(src.size()));
    }

    void add(std::vector<QVariant> &in)
    {
        ++rowNo;
        RowLayout &layout = table->layout;
        DataSetRow *row = table->newRow();
        if (identity && int(in.size()) == n) {
            for (int i = 0; i < n; ++i) {
                QVariant &x = in[size_t(i)];
                if (!putString(row, i, x))
                    layout.set(row, i, std::move(x));
            }
        } else {
            for (size_t j = 0; j < in.size() && j < map.size(); ++j) {
                if (!in[j].isValid())
                    continue;
                const int i = map[j];
                if (i < 0) {
                    Loss &l = notKept[j];
                    if (l.count++ == 0)
                        l.firstRow = rowNo;
                    continue;
                }
                // Text is kept whole: a field's size limits what is typed,
                // not what was stored.
                if (defs[i].type == FieldType::String && in[j].typeId() == QMetaType::QString) {
                    if (!putString(row, i, in[j]))
                        layout.set(row, i, std::move(in[j]));
                    continue;
                }
                QVariant out;
                QString err;
                if (coerceValue(defs[i], in[j], out, &err)) {
                    layout.set(row, i, std::move(out));
                } else {
                    Loss &l = notConverted[size_t(i)];
                    if (l.count++ == 0) {
                        l.firstRow = rowNo;
                        l.why = err;
                    }
                }
            }
        }
        keep(row);
    }

    // A string into a Text slot of the new row, shared with an equal text
    // stored before; false for any other value or slot.
    bool putString(DataSetRow *row, int i, const QVariant &x)
    {
        RowLayout &layout = table->layout;
        if (x.typeId() != QMetaType::QString || layout.kind(i) != SlotKind::Text)
            return false;
        if (!texts)
            texts.emplace(layout.texts(), n);
        layout.putText(row, i, texts->add(i, *static_cast<const QString *>(x.constData())));
        return true;
    }

    // Typed rows (see TypedRows), where the rows come in the fields' own
    // layout: each value straight into its slot.
    bool takesTyped() const { return identity; }
    void startRow()
    {
        ++rowNo;
        pending = table->newRow();
    }
    void putInt(int f, int v)
    {
        RowLayout &layout = table->layout;
        if (layout.kind(f) == SlotKind::Int)
            layout.putInt(pending, f, v);
        else
            layout.set(pending, f, QVariant(v));
    }
    void putText(int f, const char *utf8, size_t bytes)
    {
        RowLayout &layout = table->layout;
        if (layout.kind(f) != SlotKind::Text) {
            layout.set(pending, f, QVariant(QString::fromUtf8(utf8, qsizetype(bytes))));
            return;
        }
        if (!texts)
            texts.emplace(layout.texts(), n);
        layout.putText(pending, f, texts->add(f, utf8, bytes));
    }
    void putValue(int f, QVariant &&v) { table->layout.set(pending, f, std::move(v)); }
    void endRow()
    {
        DataSetRow *row = pending;
        pending = nullptr;
        keep(row);
    }

    ~Loader()
    {
        // A row begun when the read failed.
        if (pending && table)
            table->freeRow(pending);
    }
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    // A row complete: added to the table.
    void keep(DataSetRow *row)
    {
        const RowLayout &layout = table->layout;
        for (const int i : autoIncs)
            if (!layout.isNull(row, i))
                maxAuto = std::max(maxAuto, layout.value(row, i).toInt());
        row->order = table->nextOrder++;
        row->slot = quint32(table->rows.size());
        table->rows.push_back(row);
    }

    // Opens the dataset on the rows; see openWith.
    bool finish()
    {
        const QString from = source.isEmpty() ? QString() : QStringLiteral("'%1' ").arg(source);
        auto rowsText = [](const Loss &l) {
            return l.count > 1 ? QStringLiteral("row %1 and %2 more").arg(l.firstRow).arg(l.count - 1)
                               : QStringLiteral("row %1").arg(l.firstRow);
        };
        // What would not be kept, per field: the class a log line names, what,
        // and what becomes of it when the source is opened all the same.
        struct Lost {
            QString cls, what, then;
        };
        std::vector<Lost> losses;
        for (int i = 0; i < n; ++i) {
            const Loss &l = notConverted[size_t(i)];
            if (l.count > 0)
                losses.push_back({QStringLiteral("EConvertError"),
                                  QStringLiteral("field '%1': %2 (%3)").arg(defs[i].name, l.why, rowsText(l)),
                                  QStringLiteral("left empty")});
        }
        if (!source.isEmpty())
            for (int j = 0; j < src.size(); ++j) {
                const Loss &l = notKept[size_t(j)];
                if (l.count > 0)
                    losses.push_back({QStringLiteral("EDatabaseError"),
                                      QStringLiteral("field '%1' is not a field of this dataset (%2)").arg(src[j].name, rowsText(l)),
                                      QStringLiteral("its values are not kept")});
            }
        if (refuseLoss && !losses.empty()) {
            // The rows made so far go with the table; the dataset stays as it was.
            QStringList what;
            for (const Lost &l : losses)
                what << l.what;
            ds.raise(QStringLiteral("%1is not opened, it cannot be kept whole: %2").arg(from, what.join(QStringLiteral("; "))),
                     QStringLiteral("EDataPacketError"));
        }
        for (const Lost &l : losses)
            logError(ds.name() + QStringLiteral(".Open"), QStringLiteral("%1: %2%3; %4").arg(l.cls, from, l.what, l.then));
        const bool lost = !losses.empty();
        settle();
        ds.m_fileInStep.clear();
        table->nextAutoInc = qint64(maxAuto) + 1;
        table->logChanges = ds.m_logChanges;
        table->provider = ds.m_provider;
        table->owner = &ds;
        const size_t rows = table->rows.size();
        ds.attach(std::move(table));
        ds.finishOpen();
        if (rows >= kGiveBackRows) {
            if (givenBack < 0)
                givenBack = memory::giveBackFreed();
            logInfo(QStringLiteral("%1.Open: %2 rows, %3 KiB freed by the read given back to the system")
                        .arg(ds.name()).arg(rows).arg(givenBack / 1024));
        }
        return lost;
    }

    // Once every row is in: what only the reading needed (the texts read so
    // far) let go, and with many rows what the read freed given back to the
    // system. On the thread that read them when that is another than the
    // window's (it touches the new table only), else in finish.
    void settle()
    {
        texts.reset();
        // The list grew by doubling while the rows came: up to half of it
        // unused (a copy of a million pointers takes a few milliseconds).
        if (table && table->rows.capacity() - table->rows.size() >= kGiveBackRows)
            table->rows.shrink_to_fit();
        if (table && table->rows.size() >= kGiveBackRows && givenBack < 0 && !onGuiThread())
            givenBack = memory::giveBackFreed();
    }
    qint64 givenBack = -1; // bytes given back by settle; -1: not yet

    // From this many rows on, an open gives what its reading freed back to
    // the system (the time that takes is small beside the read's).
    static constexpr size_t kGiveBackRows = 20000;
};

bool DataSet::openWith(const FieldDefList &src, std::vector<std::vector<QVariant>> &&rows, const QString &source,
                       bool refuseLoss)
{
    DataSetTable::Loader loader(*this, src, source, refuseLoss);
    loader.table->reserve(rows.size());
    for (auto &in : rows) {
        loader.add(in);
        // What was read is let go as it is stored, not all at the end.
        std::vector<QVariant>().swap(in);
    }
    return loader.finish();
}

void DataSetTable::openFromProvider(DataSet &ds, bool closeFirst, bool offWindowThread)
{
    // Something the waiting window thread ran meanwhile opens it again:
    // the read under way opens it.
    if (beingReadOffWindowThread(ds))
        ds.raise(QStringLiteral("its rows are being read"));
    struct Sink : FetchSink {
        DataSet &ds;
        std::optional<Loader> loader;
        bool inIndexOrderOnly = false;
        explicit Sink(DataSet &d) : ds(d) {}
        void begin(const FieldDefList &fields, bool inOrder, size_t rowsExpected) override
        {
            loader.emplace(ds, fields, QString(), false);
            inIndexOrderOnly = inOrder;
            if (rowsExpected)
                loader->table->reserve(rowsExpected);
        }
        void row(std::vector<QVariant> &values) override { loader->add(values); }
        TypedRows *typedRows() override { return loader && loader->takesTyped() ? &typed : nullptr; }
        struct Typed : TypedRows {
            Sink &s;
            explicit Typed(Sink &sink) : s(sink) {}
            void startRow() override { s.loader->startRow(); }
            void putInt(int field, int value) override { s.loader->putInt(field, value); }
            void putText(int field, const char *utf8, size_t bytes) override { s.loader->putText(field, utf8, bytes); }
            void putValue(int field, QVariant &&value) override { s.loader->putValue(field, std::move(value)); }
            void endRow() override { s.loader->endRow(); }
        } typed{*this};
    } sink(ds);
    FetchRequest req;
    req.indexFieldNames = ds.indexFieldNames();
    if (ds.m_persistentFields)
        req.fields = ds.m_defs;
    // The sink fills a table of its own: the dataset itself is only read
    // (its field layout) until the rows are all there.
    const bool read = offWindowThread && readOffWindowThread(ds, req, sink, [&sink] {
        if (sink.loader)
            sink.loader->settle();
    });
    if (!read)
        fetchRows(*ds.m_provider, req, sink);
    if (!sink.loader)
        sink.begin(req.fields.isEmpty() ? ds.m_defs : req.fields, false, 0);
    if (closeFirst)
        ds.close();
    ds.m_orderFromIndex = sink.inIndexOrderOnly && !ds.indexFieldNames().isEmpty();
    sink.loader->finish();
}

void DataSet::finishOpen()
{
    m_isClone = false;
    m_state = DataSetState::Browse;
    buildFields();
    try {
        resolveIndex();
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".Open/Index"), e);
        m_index.clear();
    }
    resolveFilter();
    try {
        resolveMasterLink();
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".Open/MasterLink"), e);
    }
    if (m_table->hasCalc && onCalcFields)
        storeInternalCalc(*this, *m_table, [this](QVariant *v) { calcRow(v); });
    m_sortedValid = false;
    rebuildView(false);
    if (m_orderFromIndex) {
        // Rows fetched unsorted for an index in the table's own order: that
        // sort is their order too (as if the store had sorted them).
        m_orderFromIndex = false;
        double order = 1;
        if (!m_sortedValid)
            rebuildSorted();
        for (DataSetRow *r : m_sorted)
            r->order = order++;
        m_table->nextOrder = order;
    }
    m_bof = true;
    m_eof = m_view.empty();
    emit stateChanged();
    fire(afterOpen);
    afterMove(true);
}

void DataSet::open()
{
    if (active())
        return;
    if (m_provider) {
        // The rows go into the new table as they are read.
        DataSetTable::openFromProvider(*this, false);
        return;
    }
    if (!m_fileName.isEmpty() && QFile::exists(m_fileName)) {
        loadFromFile(m_fileName);
        return;
    }
    if (m_defs.isEmpty())
        raise(QStringLiteral("Missing data provider or data packet"));
    createDataSet();
}

void DataSet::createDataSet()
{
    if (m_defs.isEmpty())
        raise(QStringLiteral("Missing field definitions"));
    if (active())
        close();
    std::vector<std::vector<QVariant>> none;
    openWith(m_defs, std::move(none));
}

void DataSet::close()
{
    if (!active())
        return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        try {
            post();
        } catch (const std::exception &e) {
            logException(name() + QStringLiteral(".Close/Post"), e);
            cancel();
        }
    }
    try {
        fire(beforeClose);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".BeforeClose"), e);
    }
    if (!m_isClone && m_table && m_table->owner == this) {
        if (!m_table->log.empty() && m_table->provider) {
            try {
                applyUpdates(0);
            } catch (const std::exception &e) {
                logException(name() + QStringLiteral(".Close/ApplyUpdates"), e);
            }
            if (!m_table->log.empty())
                logError(name() + QStringLiteral(".Close"),
                         QStringLiteral("%1 change(s) could not be applied and are dropped with the cached rows")
                             .arg(m_table->log.size()));
        }
        // Rows that hold what the file holds are not written again: an
        // unchanged file stays byte for byte as it is.
        const bool inStep = !m_fileInStep.isEmpty() && m_editsInStep == m_table->edits
                            && QFileInfo(m_fileInStep).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
        if (!m_fileName.isEmpty() && !inStep) {
            try {
                saveToFile(m_fileName);
            } catch (const std::exception &e) {
                logException(name() + QStringLiteral(".Close/SaveToFile"), e);
            }
        }
    }
    detach();
    m_fileInStep.clear();
    m_isClone = false;
    m_state = DataSetState::Inactive;
    m_buf.clear();
    m_editRow = nullptr;
    m_view.clear();
    m_sorted.clear();
    m_sortedValid = false;
    m_cur = nullptr;
    m_pos = -1;
    m_eof = m_bof = true;
    buildFields();
    emit stateChanged();
    emitReset();
    try {
        fire(afterClose);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".AfterClose"), e);
    }
    notifyDetails(true);
}

void DataSet::emptyDataSet()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    m_table->clearRows();
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    QVariant key;
    const QString keyName = keyFieldName();
    if (m_cur && !keyName.isEmpty())
        key = fieldByName(keyName).value();
    reload();
    if (key.isValid())
        locate(keyName, {key});
}

void DataSet::reload()
{
    if (!active() || !m_provider || m_isClone) {
        close();
        open();
        return;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    if (m_table && !m_table->log.empty()) {
        applyUpdates(0);
        if (!m_table->log.empty())
            raise(QStringLiteral("%1 change(s) could not be applied; the rows are kept").arg(m_table->log.size()));
    }
    // Read before closing: when the read fails the rows on screen stay, with
    // nothing pending, and a later read can try again.
    DataSetTable::openFromProvider(*this, true);
}

// ---------------------------------------------------------------- ordering and views

void DataSet::resolveIndex()
{
    m_index.clear();
    if (!m_table)
        return;
    QString fields, desc, ci;
    IndexOptions opts;
    if (!m_indexName.isEmpty()) {
        auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                               [&](const IndexDef &d) { return d.name.compare(m_indexName, Qt::CaseInsensitive) == 0; });
        if (it == m_indexDefs.end())
            raise(QStringLiteral("Index '%1' not found").arg(m_indexName));
        fields = it->fields;
        desc = it->descFields;
        ci = it->caseInsFields;
        opts = it->options;
    } else {
        fields = m_indexFieldNames;
    }
    const QList<int> f = fieldIndexes(fields);
    const QList<int> d = fieldIndexes(desc);
    const QList<int> c = fieldIndexes(ci);
    for (int i : f)
        m_index.push_back({i, opts.testFlag(IndexOption::Descending) || d.contains(i),
                           opts.testFlag(IndexOption::CaseInsensitive) || c.contains(i)});
}

void DataSet::resolveFilter()
{
    m_filterExpr.reset();
    m_filterError.clear();
    if (!m_table || m_filterText.trimmed().isEmpty())
        return;
    QString err;
    m_filterExpr = FilterExpr::parse(m_filterText, m_table->defs, &err);
    if (!m_filterExpr) {
        m_filterError = name() + QStringLiteral(": ") + err;
        logError(name() + QStringLiteral(".Filter"), m_filterError);
    }
}

void DataSet::resolveMasterLink()
{
    m_detailIdx.clear();
    m_rangeByIndex = false;
    if (!m_master || !m_table)
        return;
    for (const QString &n : m_detailFieldNames)
        m_detailIdx.push_back(fieldIndexOrThrow(n));
    if (m_index.size() >= m_detailIdx.size()) {
        m_rangeByIndex = true;
        for (size_t k = 0; k < m_detailIdx.size(); ++k)
            if (m_index[k].field != m_detailIdx[k])
                m_rangeByIndex = false;
    }
}

namespace {
// An index chosen again, or another with the same keys, orders the rows as
// they are sorted already (their upkeep on every change keeps them so): a
// table of 100,000 rows is not sorted again for it. Not so for a key on a
// calculated field, whose values may have moved without a change of the
// row: choosing the index again sorts by what they are now.
template <class Key, class Calculated>
bool sameIndex(const std::vector<Key> &a, const std::vector<Key> &b, Calculated calculated)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const Key &x, const Key &y) {
        return x.field == y.field && x.desc == y.desc && x.ci == y.ci && !calculated(x.field);
    });
}
} // namespace

bool DataSet::lessRow(const DataSetRow *a, const DataSetRow *b) const
{
    for (const IndexKey &k : m_index) {
        const int c = compareRowFields(a, b, k.field, k.ci);
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    return a->order < b->order;
}

// A key value of a search, read once: an integer or a text of a field that
// holds them in its slots is compared straight with a row's slot (as
// compareRowKey compares them); any other value through compareRowKey.
struct DataSet::SearchKey {
    enum Kind : quint8 { Other, Int, Text };
    const QVariant *value = nullptr;
    Kind kind = Other;
    int number = 0;
    const QString *text = nullptr;

    SearchKey() = default;
    SearchKey(const RowLayout &l, int field, const QVariant &v) : value(&v)
    {
        if (!l.stored(field) || !v.isValid())
            return;
        const int type = v.typeId();
        if (l.kind(field) == SlotKind::Int && type == QMetaType::Int) {
            kind = Int;
            number = *static_cast<const int *>(v.constData());
        } else if (l.kind(field) == SlotKind::Text && type == QMetaType::QString) {
            kind = Text;
            text = static_cast<const QString *>(v.constData());
        }
    }
};

int DataSet::lowerBound(const std::vector<DataSetRow *> &rows, const SearchKey *keys, int n) const
{
    // A binary search whose next rows are fetched while this one is
    // compared: in a large table each row it reads is far from the last,
    // and waiting for each in turn is most of its time.
    DataSetRow *const *base = rows.data();
    size_t count = rows.size();
    while (count > 1) {
        const size_t half = count / 2;
        __builtin_prefetch(base[half / 2]);
        __builtin_prefetch(base[half + half / 2]);
        if (compareKeys(base[half], keys, n) < 0)
            base += half;
        count -= half;
    }
    if (count == 1 && compareKeys(*base, keys, n) < 0)
        ++base;
    return int(base - rows.data());
}

int DataSet::compareKeys(const DataSetRow *a, const SearchKey *keys, int n) const
{
    const RowLayout &l = m_table->layout;
    for (int i = 0; i < n; ++i) {
        const IndexKey &k = m_index[size_t(i)];
        const SearchKey &key = keys[i];
        int c;
        if (key.kind != SearchKey::Other && l.tag(a, k.field) == RowLayout::Native) {
            if (key.kind == SearchKey::Int) {
                const int x = l.intAt(a, k.field);
                c = x < key.number ? -1 : (x > key.number ? 1 : 0);
            } else {
                c = compareTexts(l.textAt(a, k.field), *key.text, k.ci);
            }
        } else {
            c = compareRowKey(a, k.field, *key.value, k.ci);
        }
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
}

bool DataSet::linkActive() const
{
    return m_master && m_master->active() && !m_detailIdx.empty();
}

std::vector<QVariant> DataSet::currentMasterValues() const
{
    std::vector<QVariant> out;
    if (!linkActive())
        return out;
    const QVariant *mv = m_master->activeValues();
    for (size_t k = 0; k < m_detailIdx.size(); ++k) {
        const int mi = indexOfField(m_master->fieldDefs(), m_masterFieldNames.value(int(k)));
        QVariant v;
        if (mi >= 0 && mv)
            v = mv[mi];
        QVariant conv;
        if (!coerceValue(m_table->defs[m_detailIdx[k]], v, conv))
            conv = v;
        out.push_back(conv);
    }
    return out;
}

bool DataSet::masterMatch(const DataSetRow *r) const
{
    if (!linkActive() || m_masterValues.size() != m_detailIdx.size())
        return true;
    for (size_t k = 0; k < m_detailIdx.size(); ++k)
        if (compareRowKey(r, m_detailIdx[k], m_masterValues[k], false) != 0)
            return false;
    return true;
}

bool DataSet::passes(const DataSetRow *r) const
{
    if (!masterMatch(r))
        return false;
    if (m_filtered && m_filterExpr && !filterMatches(r))
        return false;
    return true;
}

namespace {

// Sorts numbers by their lowest `bits` bits, a run of bits at a time.
void radixSort(std::vector<quint64> &v, int bits)
{
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    std::vector<quint64> out(v.size());
    std::vector<size_t> at(kBuckets);
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::fill(at.begin(), at.end(), 0);
        for (const quint64 x : v)
            ++at[(x >> shift) & (kBuckets - 1)];
        size_t sum = 0;
        for (size_t &a : at)
            sum += std::exchange(a, sum);
        for (const quint64 x : v)
            out[at[(x >> shift) & (kBuckets - 1)]++] = x;
        v.swap(out);
    }
}

struct RankKey {
    int field;
    bool desc, ci;
};

// Sorts many rows by index fields of whole numbers and texts through one
// number per field and row: a text's rank among the field's distinct texts
// (a text shared by many rows has one number in the table's store, so the
// distinct ones are few and are compared once), a whole number less the
// field's least. The order is the one lessRow gives (NULL first, texts
// compared as it compares them, the unindexed order last); false, with the
// rows untouched, when a field holds anything else.
//
// Where the ranks and the row's position fit one 64-bit number together
// (and the rows are in their unindexed order, as after an open) those
// numbers are sorted by their bits, else the ranks are compared.
bool sortByRanks(const RowLayout &layout, const std::vector<RankKey> &keys, std::vector<DataSetRow *> &rows)
{
    constexpr size_t kMaxKeys = 3;
    if (keys.empty() || keys.size() > kMaxKeys)
        return false;
    for (const RankKey &k : keys)
        if (layout.kind(k.field) != SlotKind::Int && layout.kind(k.field) != SlotKind::Text)
            return false;
    const size_t count = rows.size();
    // Per key: each row's rank (0: NULL), and the highest.
    std::vector<std::vector<quint64>> ranks(keys.size());
    std::vector<quint64> top(keys.size(), 0);
    for (size_t n = 0; n < keys.size(); ++n) {
        const RankKey &key = keys[n];
        const int f = key.field;
        std::vector<quint64> &rank = ranks[n];
        rank.resize(count);
        if (layout.kind(f) == SlotKind::Int) {
            qint64 least = std::numeric_limits<int>::max(), most = std::numeric_limits<int>::min();
            for (const DataSetRow *r : rows) {
                const auto tag = layout.tag(r, f);
                if (tag == RowLayout::Boxed)
                    return false;
                if (tag == RowLayout::Native) {
                    least = std::min<qint64>(least, layout.intAt(r, f));
                    most = std::max<qint64>(most, layout.intAt(r, f));
                }
            }
            for (size_t i = 0; i < count; ++i)
                rank[i] = layout.isNull(rows[i], f) ? 0 : 1 + quint64(qint64(layout.intAt(rows[i], f)) - least);
            top[n] = most >= least ? 1 + quint64(most - least) : 0;
        } else {
            // The distinct texts by their number in the store, then their ranks.
            std::vector<quint32> slotOf(layout.textNumbers(), 0); // number -> 1 + place in numbers
            std::vector<quint32> numbers;
            for (size_t i = 0; i < count; ++i) {
                const DataSetRow *r = rows[i];
                const auto tag = layout.tag(r, f);
                if (tag == RowLayout::Boxed)
                    return false;
                if (tag == RowLayout::Null) {
                    rank[i] = 0;
                    continue;
                }
                const quint32 number = layout.textNumber(r, f);
                if (!slotOf[number]) {
                    numbers.push_back(number);
                    slotOf[number] = quint32(numbers.size());
                }
                rank[i] = slotOf[number];
            }
            const Qt::CaseSensitivity cs = key.ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            auto text = [&](quint32 place) -> const QString & { return layout.text(numbers[place]); };
            std::vector<quint32> byText(numbers.size());
            for (size_t i = 0; i < byText.size(); ++i)
                byText[i] = quint32(i);
            std::sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) { return QString::compare(text(a), text(b), cs) < 0; });
            // Texts that compare equal share a rank.
            std::vector<quint32> rankOf(numbers.size() + 1, 0);
            quint32 next = 0;
            for (size_t i = 0; i < byText.size(); ++i) {
                if (i == 0 || QString::compare(text(byText[i - 1]), text(byText[i]), cs) != 0)
                    ++next;
                rankOf[byText[i] + 1] = next;
            }
            for (quint64 &x : rank)
                x = rankOf[x];
            top[n] = next;
        }
        if (key.desc)
            for (quint64 &x : rank)
                x = top[n] - x;
    }
    int bits = std::bit_width(count);
    for (const quint64 t : top)
        bits += std::bit_width(t);
    const bool inOrder = std::is_sorted(rows.begin(), rows.end(), [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; });
    if (bits <= 64 && inOrder) {
        std::vector<quint64> packed(count);
        for (size_t i = 0; i < count; ++i) {
            quint64 x = 0;
            for (size_t n = 0; n < keys.size(); ++n)
                x = (x << std::bit_width(top[n])) | ranks[n][i];
            packed[i] = (x << std::bit_width(count)) | i;
        }
        ranks.clear();
        radixSort(packed, bits);
        const quint64 place = (quint64(1) << std::bit_width(count)) - 1;
        std::vector<DataSetRow *> from(rows);
        for (size_t i = 0; i < count; ++i)
            rows[i] = from[packed[i] & place];
        return true;
    }
    struct Entry {
        std::array<quint64, kMaxKeys> k{};
        double order;
        DataSetRow *row;
    };
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        for (size_t n = 0; n < keys.size(); ++n)
            entries[i].k[n] = ranks[n][i];
        entries[i].order = rows[i]->order;
        entries[i].row = rows[i];
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.k != b.k)
            return a.k < b.k;
        return a.order < b.order;
    });
    for (size_t i = 0; i < count; ++i)
        rows[i] = entries[i].row;
    return true;
}

// Puts rows in their unindexed order. A table opened in an index's order
// holds its rows as the store gave them, numbered in the index's order, so
// every cursor without an index (a private cursor made for one look) sorts
// them: by their numbers alone, read once each, instead of comparing rows
// that lie all over the table's memory. Whole, distinct numbers (those of an
// open, and of rows added at the end) are placed straight where they go.
void sortByOrder(std::vector<DataSetRow *> &rows)
{
    const size_t count = rows.size();
    std::vector<std::pair<double, DataSetRow *>> keyed(count);
    double least = std::numeric_limits<double>::max(), most = std::numeric_limits<double>::lowest();
    bool whole = true;
    for (size_t i = 0; i < count; ++i) {
        const double o = rows[i]->order;
        keyed[i] = {o, rows[i]};
        least = std::min(least, o);
        most = std::max(most, o);
        whole = whole && o == std::floor(o);
    }
    if (count > 0 && whole && most - least < 2.0 * double(count)) {
        std::vector<DataSetRow *> place(size_t(most - least) + 1, nullptr);
        bool distinct = true;
        for (const auto &[o, r] : keyed) {
            DataSetRow *&at = place[size_t(o - least)];
            if (at) {
                distinct = false;
                break;
            }
            at = r;
        }
        if (distinct) {
            size_t n = 0;
            for (DataSetRow *r : place)
                if (r)
                    rows[n++] = r;
            return;
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        rows[i] = keyed[i].second;
}

} // namespace

void DataSet::rebuildSorted()
{
    m_sorted.clear();
    m_sorted.reserve(m_table->rows.size());
    m_sorted.assign(m_table->rows.begin(), m_table->rows.end());
    // Rows a store read in the index's order (ORDER BY) need no sort: one
    // look along them costs far less.
    const auto less = [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); };
    if (!std::is_sorted(m_sorted.begin(), m_sorted.end(), less)) {
        // Many rows sort faster by ranks than by comparing their values.
        constexpr size_t kRankFrom = 4096;
        std::vector<RankKey> keys;
        for (const IndexKey &k : m_index)
            keys.push_back({k.field, k.desc, k.ci});
        if (m_index.empty())
            sortByOrder(m_sorted);
        else if (m_sorted.size() < kRankFrom || !sortByRanks(m_table->layout, keys, m_sorted))
            std::sort(m_sorted.begin(), m_sorted.end(), less);
    }
    m_sortedValid = true;
}

void DataSet::rebuildView(bool keepCurrent)
{
    if (!m_table)
        return;
    m_masterValues = currentMasterValues();
    const bool link = linkActive() && m_masterValues.size() == m_detailIdx.size();
    const bool filterOn = m_filtered && m_filterExpr;
    // Without an index the rows' order is their order numbers: a filter's
    // few rows are picked from the table and put in that order, cheaper
    // than listing a large table's rows in order first.
    const bool pickFromTable = !m_sortedValid && m_index.empty() && filterOn && !link;
    if (!m_sortedValid && !pickFromTable)
        rebuildSorted();
    const std::vector<DataSetRow *> &walked = pickFromTable ? m_table->rows : m_sorted;
    auto lo = walked.begin(), hi = walked.end();
    bool checkLink = link;
    if (link && m_rangeByIndex) {
        const int n = int(m_detailIdx.size());
        QVarLengthArray<SearchKey, 4> keys;
        for (int i = 0; i < n; ++i)
            keys.append(SearchKey(m_table->layout, m_index[size_t(i)].field, m_masterValues[size_t(i)]));
        const SearchKey *k0 = keys.constData();
        lo = std::lower_bound(walked.begin(), walked.end(), k0,
                              [&](const DataSetRow *r, const SearchKey *k) { return compareKeys(r, k, n) < 0; });
        hi = std::upper_bound(lo, walked.end(), k0,
                              [&](const SearchKey *k, const DataSetRow *r) { return compareKeys(r, k, n) > 0; });
        checkLink = false;
    }
    DataSetRow *keep = keepCurrent ? m_cur : nullptr;
    m_view.clear();
    // A filter that reads one text field only ("ActionID = '1007919'", the
    // tiles' versions) answers alike for every row with that text: it is
    // asked once per text of the table's store, not once per row.
    const RowLayout &layout = m_table->layout;
    const int textField = filterOn ? m_filterExpr->onlyTextOf() : -1;
    const bool byText = textField >= 0 && layout.stored(textField) && layout.kind(textField) == SlotKind::Text;
    std::vector<qint8> answers; // per text number: -1 not asked yet, else 0 or 1
    qint8 nullAnswer = -1;
    if (byText)
        answers.assign(layout.textNumbers(), -1);
    const auto matches = [&](const DataSetRow *r) {
        if (!byText)
            return filterMatches(r);
        qint8 *answer = nullptr;
        switch (layout.tag(r, textField)) {
        case RowLayout::Native: answer = &answers[layout.textNumber(r, textField)]; break;
        case RowLayout::Null: answer = &nullAnswer; break;
        default: return filterMatches(r);
        }
        if (*answer < 0)
            *answer = filterMatches(r) ? 1 : 0;
        return *answer == 1;
    };
    if (!checkLink && !filterOn) {
        m_view.assign(lo, hi);
    } else {
        for (auto it = lo; it != hi; ++it) {
            // The rows ahead are fetched while this one is looked at: in
            // index order they lie anywhere in the table's memory.
            if (hi - it > 8) {
                const char *ahead = reinterpret_cast<const char *>(*(it + 8));
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            const DataSetRow *r = *it;
            if (checkLink && !masterMatch(r))
                continue;
            if (filterOn && !matches(r))
                continue;
            m_view.push_back(*it);
        }
    }
    if (pickFromTable) {
        const auto byOrder = [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; };
        if (!std::is_sorted(m_view.begin(), m_view.end(), byOrder))
            std::sort(m_view.begin(), m_view.end(), byOrder);
    }
    int pos = m_view.empty() ? -1 : 0;
    if (keep) {
        auto it = std::find(m_view.begin(), m_view.end(), keep);
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    }
    setCurrent(pos);
    if (!keep || pos < 0 || m_view[size_t(pos)] != keep) {
        m_bof = true;
        m_eof = m_view.empty();
    }
    emitReset();
}

void DataSet::setCurrent(int pos)
{
    if (pos >= int(m_view.size()))
        pos = int(m_view.size()) - 1;
    m_pos = pos;
    m_cur = pos >= 0 ? m_view[size_t(pos)] : nullptr;
}

void DataSet::syncCurrentFromRow()
{
    if (!m_cur) {
        setCurrent(m_view.empty() ? -1 : std::max(0, m_pos));
        return;
    }
    if (m_pos >= 0 && m_pos < int(m_view.size()) && m_view[size_t(m_pos)] == m_cur)
        return;
    auto it = std::find(m_view.begin(), m_view.end(), m_cur);
    if (it != m_view.end())
        m_pos = int(it - m_view.begin());
    else
        setCurrent(std::max(0, m_pos));
}

void DataSet::setIndexFieldNames(const QString &fields)
{
    const QString oldF = m_indexFieldNames, oldN = m_indexName;
    m_indexFieldNames = fields;
    m_indexName.clear();
    if (!active())
        return;
    checkBrowseMode();
    const std::vector<IndexKey> before = m_index;
    try {
        resolveIndex();
    } catch (...) {
        m_indexFieldNames = oldF;
        m_indexName = oldN;
        resolveIndex();
        throw;
    }
    resolveMasterLink();
    if (!sameIndex(before, m_index, [this](int f) { return m_table->defs[f].isCalculated(); }))
        m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
}

QString DataSet::indexFieldNames() const
{
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &d : m_indexDefs)
            if (d.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                return d.fields;
    }
    return m_indexFieldNames;
}

void DataSet::addIndex(const QString &name, const QString &fields, IndexOptions options, const QString &descFields,
                       const QString &caseInsFields)
{
    IndexDef d{name, fields, descFields, caseInsFields, options};
    auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                           [&](const IndexDef &x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it != m_indexDefs.end())
        *it = d;
    else
        m_indexDefs.push_back(d);
}

void DataSet::setIndexName(const QString &name)
{
    if (!name.isEmpty()) {
        auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                               [&](const IndexDef &x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == m_indexDefs.end())
            raise(QStringLiteral("Index '%1' not found").arg(name));
    }
    m_indexName = name;
    m_indexFieldNames.clear();
    if (!active())
        return;
    checkBrowseMode();
    const std::vector<IndexKey> before = m_index;
    resolveIndex();
    resolveMasterLink();
    if (!sameIndex(before, m_index, [this](int f) { return m_table->defs[f].isCalculated(); }))
        m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
}

bool DataSet::setFilter(const QString &text)
{
    if (active()) {
        checkBrowseMode();
        std::unique_ptr<FilterExpr> e;
        if (!text.trimmed().isEmpty()) {
            QString err;
            e = FilterExpr::parse(text, m_table->defs, &err);
            if (!e) {
                m_filterError = name() + QStringLiteral(": ") + err;
                logError(name() + QStringLiteral(".Filter"), m_filterError);
                return false;
            }
        }
        m_filterError.clear();
        m_filterText = text;
        m_filterExpr = std::move(e);
        if (m_filtered) {
            rebuildView(false);
            afterMove(true);
        }
        return true;
    }
    m_filterText = text;
    m_filterError.clear();
    return true;
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (!active())
        return;
    checkBrowseMode();
    rebuildView(false);
    afterMove(true);
}

int DataSet::searchView(const QString &keyFields, const QVariantList &keyValues, LocateOptions options) const
{
    checkActive();
    const QList<int> f = fieldIndexes(keyFields);
    if (f.isEmpty() || f.size() != keyValues.size())
        raise(QStringLiteral("locate on '%1' needs %2 value(s), got %3").arg(keyFields).arg(f.size()).arg(keyValues.size()));
    const FieldDefList &d = m_table->defs;
    const RowLayout &l = m_table->layout;
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QVarLengthArray<QVariant, 4> keys(f.size());
    for (int i = 0; i < f.size(); ++i) {
        const FieldDef &fd = d[f[i]];
        const QVariant &given = keyValues[i];
        if (fd.type == FieldType::String) {
            if (given.typeId() == QMetaType::QString)
                keys[i] = given;
            else if (given.isValid())
                keys[i] = QVariant(given.toString());
        } else if (!coerceValue(fd, given, keys[i])) {
            return -1; // a value that cannot be in this field matches nothing
        }
    }
    auto rowMatches = [&](const DataSetRow *r) {
        for (int i = 0; i < f.size(); ++i) {
            const int fi = f[i];
            const QVariant &key = keys[i];
            if (d[fi].type == FieldType::String && key.isValid()) {
                const QString &k = *static_cast<const QString *>(key.constData());
                // A NULL text matches an empty key.
                const bool native = l.stored(fi) && l.tag(r, fi) == RowLayout::Native && l.kind(fi) == SlotKind::Text;
                const QVariant v = native ? QVariant() : rowValue(r, fi);
                const QString other = native || !v.isValid() ? QString() : v.toString();
                const QString &s = native ? l.textAt(r, fi) : other;
                if (partial ? !s.startsWith(k, cs) : compareTexts(s, k, ci) != 0)
                    return false;
            } else if (compareRowKey(r, fi, key, ci) != 0) {
                return false;
            }
        }
        return true;
    };
    // With an index that starts with the key fields, search it.
    bool useIndex = !partial && int(m_index.size()) >= f.size();
    for (int i = 0; useIndex && i < f.size(); ++i) {
        const IndexKey &k = m_index[size_t(i)];
        if (k.field != f[i] || (d[k.field].type == FieldType::String && k.ci != ci))
            useIndex = false;
    }
    // An empty text matches NULL too, which the index keeps apart from it:
    // the index is searched for each, and the first in the view is taken.
    QVarLengthArray<int, 4> empty;
    for (int i = 0; useIndex && i < f.size(); ++i)
        if (d[f[i]].type == FieldType::String && keys[i].isValid() && static_cast<const QString *>(keys[i].constData())->isEmpty())
            empty.append(i);
    if (empty.size() > 2)
        useIndex = false;
    if (useIndex) {
        const int n = f.size();
        const QVariant null;
        int first = -1;
        for (int nulls = 0; nulls < (1 << empty.size()); ++nulls) {
            QVarLengthArray<SearchKey, 4> search;
            for (int i = 0; i < n; ++i)
                search.append(SearchKey(l, f[i], keys[i]));
            for (int e = 0; e < empty.size(); ++e)
                if (nulls & (1 << e))
                    search[empty[e]] = SearchKey(l, f[empty[e]], null);
            const int at = lowerBound(m_view, search.constData(), n);
            if (at < int(m_view.size()) && rowMatches(m_view[size_t(at)]) && (first < 0 || at < first))
                first = at;
        }
        return first;
    }
    for (size_t i = 0; i < m_view.size(); ++i)
        if (rowMatches(m_view[i]))
            return int(i);
    return -1;
}

bool DataSet::locate(const QString &keyFields, const QVariantList &keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const int found = searchView(keyFields, keyValues, options);
    if (found < 0)
        return false;
    setCurrent(found);
    m_eof = m_bof = false;
    afterMove(true);
    return true;
}

QVariant DataSet::lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields)
{
    checkActive();
    const QList<int> res = fieldIndexes(resultFields);
    const int found = searchView(keyFields, keyValues, {});
    if (found < 0)
        return QVariant();
    const DataSetRow *r = m_view[size_t(found)];
    if (res.size() == 1)
        return rowValue(r, res.first());
    QVariantList l;
    for (int i : res)
        l << rowValue(r, i);
    return l;
}

void DataSet::setMasterSource(DataSet *master, const QString &masterFields, const QString &detailFields)
{
    if (master == this)
        raise(QStringLiteral("a dataset cannot be its own master"));
    if (m_master) {
        auto &v = m_master->m_details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_master = master;
    m_masterFieldNames = master ? splitNames(masterFields) : QStringList();
    m_detailFieldNames = master ? splitNames(detailFields.isEmpty() ? masterFields : detailFields) : QStringList();
    if (m_master && m_masterFieldNames.size() != m_detailFieldNames.size()) {
        m_master = nullptr;
        m_masterFieldNames.clear();
        m_detailFieldNames.clear();
        raise(QStringLiteral("master fields '%1' and detail fields '%2' differ in number").arg(masterFields, detailFields));
    }
    if (m_master)
        m_master->m_details.push_back(this);
    if (!active())
        return;
    checkBrowseMode();
    try {
        resolveMasterLink();
    } catch (...) {
        m_master->m_details.pop_back();
        m_master = nullptr;
        m_masterFieldNames.clear();
        m_detailFieldNames.clear();
        resolveMasterLink();
        rebuildView(false);
        throw;
    }
    rebuildView(false);
    afterMove(true);
}

void DataSet::notifyDetails(bool force)
{
    const auto ds = m_details;
    for (DataSet *d : ds)
        d->masterChanged(force);
}

void DataSet::masterChanged(bool force)
{
    if (!active())
        return;
    const std::vector<QVariant> now = currentMasterValues();
    if (!force && now.size() == m_masterValues.size()) {
        bool same = true;
        const FieldDefList &d = m_table->defs;
        for (size_t k = 0; k < now.size() && same; ++k) {
            if (now[k].isValid() != m_masterValues[k].isValid() ||
                compareFieldValues(d[m_detailIdx[k]].type, now[k], m_masterValues[k], false) != 0)
                same = false;
        }
        if (same)
            return;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        try {
            checkBrowseMode();
        } catch (const std::exception &e) {
            logException(name() + QStringLiteral(".MasterChanged/Post"), e);
            cancel();
        }
    }
    rebuildView(false);
    // Runs inside the master's move or post: a failing handler here must not
    // leave the other cursors half updated.
    try {
        afterMove(true);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".MasterChanged/AfterScroll"), e);
    }
}

// ---------------------------------------------------------------- clones and controls

std::unique_ptr<DataSet> DataSet::clone(bool reset, QObject *parent) const
{
    auto c = std::make_unique<DataSet>(name() + QStringLiteral("Clone"), parent);
    c->cloneCursor(*this, reset);
    return c;
}

std::unique_ptr<DataSet> DataSet::cloneFiltered(const QString &filter, QObject *parent) const
{
    auto c = std::make_unique<DataSet>(name() + QStringLiteral("Clone"), parent);
    c->cloneCursor(*this, true, &filter);
    if (!c->m_filterError.isEmpty())
        c->raise(c->m_filterError);
    return c;
}

void DataSet::cloneCursor(const DataSet &source, bool reset) { cloneCursor(source, reset, nullptr); }

void DataSet::cloneCursor(const DataSet &source, bool reset, const QString *filter)
{
    if (!source.active())
        source.raise(QStringLiteral("cannot clone a closed dataset"));
    close();
    m_defs = source.m_table->defs;
    m_persistentFields = true;
    m_keyFieldName = source.m_keyFieldName;
    m_provider = source.m_table->provider;
    if (!reset) {
        m_indexDefs = source.m_indexDefs;
        m_indexName = source.m_indexName;
        m_indexFieldNames = source.m_indexFieldNames;
        m_filterText = source.m_filterText;
        m_filtered = source.m_filtered;
        if (m_master) {
            auto &v = m_master->m_details;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        m_master = source.m_master;
        m_masterFieldNames = source.m_masterFieldNames;
        m_detailFieldNames = source.m_detailFieldNames;
        if (m_master)
            m_master->m_details.push_back(this);
    } else {
        m_indexName.clear();
        m_indexFieldNames.clear();
        m_filterText = filter ? *filter : QString();
        m_filtered = filter != nullptr;
        setMasterSource(nullptr);
    }
    attach(source.m_table);
    m_isClone = true;
    m_state = DataSetState::Browse;
    buildFields();
    resolveIndex();
    resolveFilter();
    resolveMasterLink();
    // A cursor in its source's order takes the source's sorted rows: the
    // same rows in the same order (ties go by row order in both), without
    // sorting a large table again for every cursor.
    const auto sameKey = [](const IndexKey &a, const IndexKey &b) {
        return a.field == b.field && a.desc == b.desc && a.ci == b.ci;
    };
    // A filtered cursor without an index picks its rows from the table
    // (rebuildView): it needs no list of them all.
    m_sortedValid = source.m_sortedValid && source.m_table == m_table && m_table->notifying == 0
                    && !(m_index.empty() && m_filtered && m_filterExpr)
                    && std::equal(m_index.begin(), m_index.end(), source.m_index.begin(), source.m_index.end(), sameKey);
    if (m_sortedValid)
        m_sorted = source.m_sorted;
    rebuildView(false);
    emit stateChanged();
    afterMove(true);
}

bool DataSet::isClone() const { return m_isClone; }

void DataSet::disableControls() { ++m_controlsOff; }

void DataSet::enableControls()
{
    if (m_controlsOff == 0)
        return;
    if (--m_controlsOff == 0 && m_pendingReset) {
        m_pendingReset = false;
        emit viewReset();
        emit currentChanged(m_pos);
    }
}

void DataSet::emitReset()
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit viewReset();
}

void DataSet::emitChanged(int row)
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit rowChanged(row);
}

void DataSet::viewInsert(int pos, DataSetRow *r)
{
    const bool quiet = m_controlsOff > 0;
    if (quiet)
        m_pendingReset = true;
    else
        emit rowsAboutToBeInserted(pos, pos);
    m_view.insert(m_view.begin() + pos, r);
    if (!quiet)
        emit rowsInserted(pos, pos);
}

void DataSet::viewErase(int pos)
{
    const bool quiet = m_controlsOff > 0;
    if (quiet)
        m_pendingReset = true;
    else
        emit rowsAboutToBeRemoved(pos, pos);
    m_view.erase(m_view.begin() + pos);
    if (!quiet)
        emit rowsRemoved(pos, pos);
}

void DataSet::emitCurrent()
{
    if (m_controlsOff > 0) {
        m_pendingReset = true;
        return;
    }
    emit currentChanged(m_pos);
}

// ---------------------------------------------------------------- navigation

void DataSet::afterMove(bool fireScroll)
{
    calcCurrent();
    emitCurrent();
    notifyDetails(false);
    if (fireScroll)
        fire(afterScroll);
}

void DataSet::checkBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified || m_state == DataSetState::Edit)
            post();
        else
            cancel();
    }
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
    afterMove(true);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
    afterMove(true);
}

void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_pos >= 0 && m_pos + 1 < int(m_view.size())) {
        setCurrent(m_pos + 1);
        m_bof = m_eof = false;
        afterMove(true);
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_pos > 0) {
        setCurrent(m_pos - 1);
        m_bof = m_eof = false;
        afterMove(true);
    } else {
        m_bof = true;
    }
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty() || distance == 0)
        return 0;
    int target = m_pos + distance;
    const int lastPos = int(m_view.size()) - 1;
    m_eof = m_bof = false;
    if (target > lastPos) {
        target = lastPos;
        m_eof = true;
    }
    if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = target - m_pos;
    if (moved != 0) {
        setCurrent(target);
        afterMove(true);
    }
    return moved;
}

int DataSet::recordCount() const { return active() ? int(m_view.size()) : 0; }

int DataSet::recNo() const { return m_pos + 1; }

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    setCurrent(std::clamp(recNo - 1, 0, int(m_view.size()) - 1));
    m_eof = m_bof = false;
    afterMove(true);
}

QVariant DataSet::valueAt(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= fieldCount())
        return {};
    return rowValue(m_view[size_t(row)], field);
}

// ---------------------------------------------------------------- editing

void DataSet::append()
{
    checkActive();
    checkBrowseMode();
    fire(beforeInsert);
    m_buf.assign(size_t(m_table->defs.size()), QVariant());
    m_editRow = nullptr;
    m_appendMode = true;
    m_modified = false;
    setState(DataSetState::Insert);
    if (linkActive()) {
        const std::vector<QVariant> mv = currentMasterValues();
        for (size_t k = 0; k < mv.size() && k < m_detailIdx.size(); ++k)
            m_buf[size_t(m_detailIdx[k])] = mv[k];
    }
    try {
        calcRow(m_buf.data());
        fire(onNewRecord);
        fire(afterInsert);
    } catch (...) {
        cancel();
        throw;
    }
    emitCurrent();
    fire(afterScroll);
}

void DataSet::insert()
{
    append();
    m_appendMode = false;
}

void DataSet::edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (!m_cur) {
        append();
        return;
    }
    fire(beforeEdit);
    m_buf.assign(activeValues(), activeValues() + m_table->defs.size());
    m_editRow = m_cur;
    m_modified = false;
    setState(DataSetState::Edit);
    fire(afterEdit);
}

// Where the row just posted stands in the view, or -1. An appended row is
// nearly always last and an edited one nearly always where it was, so those
// places are tried first; a long list then posts in constant time.
int DataSet::viewPositionAfterPost(const DataSetRow *r, int oldPos) const
{
    const int n = int(m_view.size());
    if (n == 0)
        return -1;
    if (m_view[size_t(n - 1)] == r)
        return n - 1;
    if (oldPos >= 0 && oldPos < n && m_view[size_t(oldPos)] == r)
        return oldPos;
    // An index may have moved it anywhere; search from the back, where new rows gather.
    for (int i = n - 2; i >= 0; --i)
        if (m_view[size_t(i)] == r)
            return i;
    return -1;
}

void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(beforePost);
    const FieldDefList &d = m_table->defs;
    for (int i = 0; i < d.size(); ++i)
        if (d[i].required && !d[i].isCalculated() && !m_buf[size_t(i)].isValid())
            raise(QStringLiteral("Field '%1' must have a value").arg(d[i].name));
    if (m_state == DataSetState::Edit && !m_table->contains(m_editRow)) {
        cancel();
        raise(QStringLiteral("Record not found or changed by another user"));
    }
    for (int i = 0; i < d.size(); ++i) {
        if (d[i].type != FieldType::AutoInc)
            continue;
        if (!m_buf[size_t(i)].isValid()) {
            if (m_table->nextAutoInc > std::numeric_limits<int>::max())
                raise(QStringLiteral("Field '%1' has no number left to give").arg(d[i].name));
            m_buf[size_t(i)] = int(m_table->nextAutoInc++);
        } else if (m_buf[size_t(i)].toInt() >= m_table->nextAutoInc) {
            m_table->nextAutoInc = qint64(m_buf[size_t(i)].toInt()) + 1;
        }
    }
    calcRow(m_buf.data());
    const int oldPos = m_pos;
    DataSetRow *prevCur = m_cur;
    DataSetRow *r;
    std::vector<QVariant> values = std::move(m_buf);
    m_buf.clear();
    const bool wasInsert = m_state == DataSetState::Insert;
    // Browse before the table tells the cursors, so they read the stored row.
    m_state = DataSetState::Browse;
    if (wasInsert) {
        double order = m_table->nextOrder;
        if (!m_appendMode && prevCur && m_index.empty()) {
            if (!m_sortedValid)
                rebuildSorted();
            auto it = std::find(m_sorted.begin(), m_sorted.end(), prevCur);
            const double before = (it != m_sorted.end() && it != m_sorted.begin()) ? (*(it - 1))->order : prevCur->order - 1;
            order = (before + prevCur->order) / 2;
        }
        r = m_table->addRow(std::move(values), order);
    } else {
        r = m_editRow;
        m_table->updateRow(r, std::move(values));
    }
    m_editRow = nullptr;
    m_modified = false;
    const int at = viewPositionAfterPost(r, oldPos);
    if (at >= 0) {
        setCurrent(at);
    } else if (wasInsert) {
        m_cur = prevCur;
        syncCurrentFromRow();
    } else {
        setCurrent(std::max(0, oldPos));
    }
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    emit stateChanged();
    emitCurrent();
    notifyDetails(false);
    fire(afterPost);
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    m_buf.clear();
    m_editRow = nullptr;
    m_modified = false;
    setState(DataSetState::Browse);
    syncCurrentFromRow();
    emitCurrent();
    fire(afterCancel);
}

void DataSet::remove()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    if (!m_cur)
        raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(beforeDelete);
    const int oldPos = m_pos;
    m_table->deleteRow(m_cur);
    setCurrent(std::min(oldPos, int(m_view.size()) - 1));
    m_eof = m_view.empty() || oldPos >= int(m_view.size());
    m_bof = m_view.empty();
    afterMove(false);
    fire(afterDelete);
    fire(afterScroll);
}

void DataSet::appendRecord(const QVariantList &values)
{
    append();
    try {
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            if (!fieldDefs()[i].isCalculated())
                setFieldValue(i, values[i]);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

// ---------------------------------------------------------------- row notifications

void DataSet::rowAdded(DataSetRow *r)
{
    if (m_sortedValid) {
        auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), r,
                                   [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); });
        m_sorted.insert(it, r);
    }
    if (!passes(r))
        return;
    auto it = std::upper_bound(m_view.begin(), m_view.end(), r,
                               [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); });
    const int pos = int(it - m_view.begin());
    viewInsert(pos, r);
    if (!m_cur) {
        setCurrent(0);
        m_eof = m_bof = false;
    } else if (pos <= m_pos) {
        ++m_pos;
    }
}

int DataSet::findRow(std::vector<DataSetRow *> &vec, DataSetRow *r, const DataSetRow *old) const
{
    if (old) {
        // Search by the values the row was sorted with (orders are unique).
        // The stand-in is compared with the rows, never itself found.
        auto it = std::lower_bound(vec.begin(), vec.end(), old, [this, r, old](const DataSetRow *a, const DataSetRow *b) {
            return lessRow(a == r ? old : a, b);
        });
        if (it != vec.end() && *it == r)
            return int(it - vec.begin());
        // Sorted by the same order: had it been there, it would be here.
        if (!m_index.empty() || vec.size() > 4096)
            return -1;
    }
    auto it = std::find(vec.begin(), vec.end(), r);
    return it != vec.end() ? int(it - vec.begin()) : -1;
}

void DataSet::rowUpdated(DataSetRow *r, const DataSetRow *oldValues)
{
    auto less = [this](const DataSetRow *a, const DataSetRow *b) { return lessRow(a, b); };
    auto inPlace = [&](const std::vector<DataSetRow *> &vec, int pos) {
        return (pos == 0 || less(vec[size_t(pos) - 1], r)) && (pos + 1 >= int(vec.size()) || less(r, vec[size_t(pos) + 1]));
    };
    if (m_sortedValid) {
        const int sp = findRow(m_sorted, r, oldValues);
        if (sp < 0 || !inPlace(m_sorted, sp)) {
            if (sp >= 0)
                m_sorted.erase(m_sorted.begin() + sp);
            auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), r, less);
            m_sorted.insert(it, r);
        }
    }
    // The row was in the view when it passed before the change.
    int oldPos = -1;
    if (m_pos >= 0 && m_pos < int(m_view.size()) && m_view[size_t(m_pos)] == r)
        oldPos = m_pos;
    else
        oldPos = findRow(m_view, r, oldValues);
    const bool now = passes(r);
    int newPos = -1;
    if (oldPos >= 0 && now && inPlace(m_view, oldPos)) {
        newPos = oldPos; // still in its place
        emitChanged(oldPos);
    } else {
        if (oldPos >= 0)
            viewErase(oldPos);
        if (now) {
            auto it = std::upper_bound(m_view.begin(), m_view.end(), r, less);
            newPos = int(it - m_view.begin());
            viewInsert(newPos, r);
        }
    }
    if (m_cur == r && newPos < 0) {
        // The row left this view: the next row takes its place.
        setCurrent(std::min(oldPos, int(m_view.size()) - 1));
        if (m_view.empty())
            m_eof = m_bof = true;
        notifyDetails(false);
    } else {
        syncCurrentFromRow();
        if (!m_cur && !m_view.empty())
            setCurrent(0);
        if (m_cur == r)
            notifyDetails(false);
    }
}

void DataSet::rowDeleted(DataSetRow *r)
{
    if (m_sortedValid) {
        auto it = std::find(m_sorted.begin(), m_sorted.end(), r);
        if (it != m_sorted.end())
            m_sorted.erase(it);
    }
    auto it = std::find(m_view.begin(), m_view.end(), r);
    if (it == m_view.end())
        return;
    const int pos = int(it - m_view.begin());
    viewErase(pos);
    if (m_editRow == r) {
        m_buf.clear();
        m_editRow = nullptr;
        m_state = DataSetState::Browse;
    }
    if (m_cur == r) {
        setCurrent(std::min(pos, int(m_view.size()) - 1));
        if (m_view.empty())
            m_eof = m_bof = true;
    } else if (pos < m_pos) {
        --m_pos;
    }
}

void DataSet::tableReset()
{
    if (m_editRow && !m_table->contains(m_editRow)) {
        m_buf.clear();
        m_editRow = nullptr;
        m_state = DataSetState::Browse;
    }
    m_sortedValid = false;
    rebuildView(true);
    emitCurrent();
    notifyDetails(false);
}

// ---------------------------------------------------------------- change log

void DataSet::setLogChanges(bool on)
{
    m_logChanges = on;
    if (m_table)
        m_table->logChanges = on;
}

bool DataSet::logChanges() const { return m_table ? m_table->logChanges : m_logChanges; }

int DataSet::changeCount() const { return m_table ? int(m_table->log.size()) : 0; }

void DataSet::mergeChangeLog()
{
    if (!m_table)
        return;
    checkBrowseMode();
    for (DataSetRow *r : m_table->rows)
        r->log = RowLog::None;
    m_table->log.clear();
}

void DataSet::cancelUpdates()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    auto log = std::move(m_table->log);
    m_table->log.clear();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        switch (it->kind) {
        case UpdateKind::Insert:
            if (m_table->contains(it->row))
                m_table->deleteRow(it->row, false);
            break;
        case UpdateKind::Modify:
            if (m_table->contains(it->row)) {
                it->row->log = RowLog::None;
                m_table->updateRow(it->row, std::move(it->old), false);
            }
            break;
        case UpdateKind::Delete:
            m_table->addRow(std::move(it->old), m_table->nextOrder, false);
            break;
        }
    }
    for (DataSetRow *r : m_table->rows)
        r->log = RowLog::None;
}

void DataSet::applyKeyToDetails(int keyField, const QVariant &oldKey, const QVariant &newKey)
{
    if (!m_table)
        return;
    const QString keyName = m_table->defs[keyField].name;
    const auto cursors = m_table->cursors;
    for (DataSet *c : cursors) {
        const auto details = c->m_details;
        for (DataSet *d : details) {
            if (!d->active() || !d->m_table)
                continue;
            for (int k = 0; k < d->m_masterFieldNames.size() && k < int(d->m_detailIdx.size()); ++k) {
                if (d->m_masterFieldNames[k].compare(keyName, Qt::CaseInsensitive) != 0)
                    continue;
                const int df = d->m_detailIdx[size_t(k)];
                const FieldDef &dd = d->m_table->defs[df];
                QVariant conv;
                if (!coerceValue(dd, newKey, conv))
                    continue;
                std::vector<DataSetRow *> hits;
                const RowLayout &dl = d->m_table->layout;
                for (DataSetRow *row : d->m_table->rows)
                    if (!dl.isNull(row, df) && d->compareRowKey(row, df, oldKey, false) == 0)
                        hits.push_back(row);
                for (DataSetRow *row : hits) {
                    std::vector<QVariant> v = dl.values(row);
                    v[size_t(df)] = conv;
                    d->m_table->updateRow(row, std::move(v));
                }
            }
        }
    }
}

int DataSet::applyUpdates(int maxErrors)
{
    Q_UNUSED(maxErrors);
    checkActive();
    checkBrowseMode();
    m_lastApplied.clear();
    if (m_table->log.empty())
        return 0;
    auto provider = m_table->provider;
    if (!provider)
        raise(QStringLiteral("Missing data provider"));
    const FieldDefList defs = m_table->defs;
    const int keyIdx = indexOfField(defs, keyFieldName());
    // Snapshot: handlers that run during the apply may add new changes.
    std::vector<ChangeEntry> batch = m_table->log;
    std::vector<UpdateRecord> records;
    records.reserve(batch.size());
    for (const ChangeEntry &e : batch) {
        UpdateRecord rec;
        rec.kind = e.kind;
        if (e.row)
            rec.values = m_table->layout.values(e.row);
        rec.oldValues = e.old;
        records.push_back(std::move(rec));
    }
    std::vector<UpdateResult> results;
    try {
        results = provider->applyUpdates(defs, keyIdx, records);
    } catch (const std::exception &e) {
        UpdateResult failed;
        failed.errorClass = exceptionClassName(e);
        failed.message = QString::fromUtf8(e.what());
        if (auto *te = dynamic_cast<const Error *>(&e))
            failed.message = te->message();
        results.assign(records.size(), failed);
    }
    results.resize(records.size());
    int errors = 0;
    bool askReconcile = true;
    struct KeyChange {
        DataSetRow *row;
        QVariant oldKey, newKey;
    };
    std::vector<KeyChange> keyChanges;
    std::vector<std::pair<ChangeEntry, ReconcileAction>> cancels;
    std::vector<std::pair<size_t, DataSetRow *>> stored; // record index, live row
    for (size_t i = 0; i < batch.size(); ++i) {
        const ChangeEntry &e = batch[i];
        const UpdateResult &res = results[i];
        // Find the live entry (handlers may have touched the log).
        int li = -1;
        for (int j = 0; j < int(m_table->log.size()); ++j) {
            const ChangeEntry &x = m_table->log[size_t(j)];
            if (x.kind == e.kind && x.row == e.row && (e.row || x.old == e.old)) {
                li = j;
                break;
            }
        }
        if (res.ok) {
            stored.emplace_back(i, e.row);
            if (li >= 0)
                m_table->log.erase(m_table->log.begin() + li);
            if (e.row && m_table->contains(e.row)) {
                e.row->log = RowLog::None;
                if (e.kind == UpdateKind::Insert && res.generatedKey.isValid() && keyIdx >= 0) {
                    QVariant conv;
                    if (coerceValue(defs[keyIdx], res.generatedKey, conv))
                        keyChanges.push_back({e.row, m_table->layout.value(e.row, keyIdx), conv});
                }
            }
            continue;
        }
        ++errors;
        logError(name() + QStringLiteral(".ApplyUpdates"),
                 QStringLiteral("%1: %2").arg(res.errorClass.isEmpty() ? QStringLiteral("EDatabaseError") : res.errorClass,
                                              res.message));
        if (!askReconcile)
            continue;
        DataSet *host = m_isClone ? nullptr : this;
        if (host && host->onReconcileError) {
            ReconcileError re{e.kind, res.errorClass, res.message};
            ReconcileAction a = ReconcileAction::Skip;
            try {
                a = host->onReconcileError(*host, re);
            } catch (const std::exception &ex) {
                logException(name() + QStringLiteral(".OnReconcileError"), ex);
            }
            if (a == ReconcileAction::Abort)
                askReconcile = false;
            else if (a == ReconcileAction::Cancel && li >= 0)
                cancels.emplace_back(e, a);
        }
    }
    // Store the keys the database assigned, so the row can be edited or
    // deleted at once and new detail rows take the real key.
    for (const KeyChange &kc : keyChanges) {
        if (!m_table->contains(kc.row))
            continue;
        if (compareFieldValues(defs[keyIdx].type, kc.oldKey, kc.newKey, false) == 0)
            continue;
        std::vector<QVariant> v = m_table->layout.values(kc.row);
        v[size_t(keyIdx)] = kc.newKey;
        m_table->updateRow(kc.row, std::move(v), false);
        if (kc.oldKey.isValid())
            applyKeyToDetails(keyIdx, kc.oldKey, kc.newKey);
    }
    for (const auto &[i, row] : stored) {
        UpdateRecord rec = records[i];
        if (row && m_table->contains(row))
            rec.values = m_table->layout.values(row); // with the key the store assigned
        m_lastApplied.push_back(std::move(rec));
    }
    // Undo the changes whose reconcile answer was Cancel.
    for (auto &[e, a] : cancels) {
        for (int j = 0; j < int(m_table->log.size()); ++j) {
            ChangeEntry &x = m_table->log[size_t(j)];
            if (x.kind != e.kind || x.row != e.row || (!e.row && x.old != e.old))
                continue;
            ChangeEntry taken = std::move(x);
            m_table->log.erase(m_table->log.begin() + j);
            if (taken.kind == UpdateKind::Insert && m_table->contains(taken.row)) {
                m_table->deleteRow(taken.row, false);
            } else if (taken.kind == UpdateKind::Modify && m_table->contains(taken.row)) {
                taken.row->log = RowLog::None;
                m_table->updateRow(taken.row, std::move(taken.old), false);
            } else if (taken.kind == UpdateKind::Delete) {
                m_table->addRow(std::move(taken.old), m_table->nextOrder, false);
            }
            break;
        }
    }
    syncCurrentFromRow();
    try {
        fire(afterApplyUpdates);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".AfterApplyUpdates"), e);
    }
    return errors;
}

} // namespace trv
