// Fields: their definitions, the values of the active record and of stored
// rows, comparing them, and calculated fields.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace trv {

// Reads, converts, compares and calculates field values. A Field holds only its position and asks
// its dataset, which answers from the row being calculated, the edit buffer or the stored current
// row, in that order. Writes go through setFieldValue to the first two of these, never straight to
// a stored row. Calculated values are produced by calcRow, which points the host dataset at the
// row in question while its handler runs. Computed rows are cached by row and table stamp, so code
// that changes rows in place has to raise the stamp.
int compareTexts(const QString &a, const QString &b, bool ci)
{
    if (ci)
        return QString::compare(a, b, Qt::CaseInsensitive);
    // Code unit by code unit, as QString::compare orders them; inline, as
    // the keys compared are short (a member id) and compared often.
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData(), *y = b.constData();
    // Strings that share one buffer agree over their common length, so only the lengths are left
    // to compare.
    if (x != y)
        for (qsizetype i = 0; i < n; ++i)
            if (x[i] != y[i])
                return x[i].unicode() < y[i].unicode() ? -1 : 1;
    // A text that begins another sorts before it: "AB" comes before "ABC".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Returns -1, 0 or 1, or the sign QString::compare gives for texts. Null means an invalid
// QVariant; it sorts before every value and equals another null.
int compareFieldValues(FieldType t, const QVariant &a, const QVariant &b, bool ci)
{
    const bool an = !a.isValid(), bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    // Two ints or two strings are compared by what they hold, whatever the field type, and read in
    // place without a conversion.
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
        // Going through double lets mixed types compare, such as an int 1 with a float 1.5. An int
        // fits in a double exactly.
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
    // Reached when at least one side is not a QString; both are then compared as text.
    case FieldType::String:
        break;
    }
    return QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Parts are trimmed and blank ones dropped: " Id ; ;Name" gives "Id" and "Name".
QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &p : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// The definition is looked up on each call, because the list in force changes between the table's
// and the dataset's own when it opens or closes.
const QString &Field::fieldName() const { return m_ds->fieldDefs()[m_index].name; }
FieldType Field::dataType() const { return m_ds->fieldDefs()[m_index].type; }
FieldKind Field::fieldKind() const { return m_ds->fieldDefs()[m_index].kind; }
int Field::size() const { return m_ds->fieldDefs()[m_index].size; }
bool Field::isCalculated() const { return m_ds->fieldDefs()[m_index].isCalculated(); }

QVariant Field::value() const { return m_ds->activeValue(m_index); }

bool Field::isNull() const { return !value().isValid(); }

// Null gives an empty string, so callers who must tell the two apart need isNull.
QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QLatin1String("");
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen digits hide the rounding noise of doubles: the sum of 0.1 and 0.2 reads "0.3".
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    // Milliseconds are not written, so the text does not always lead back to the same value.
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// Null and blank text count as 0; other text must be a whole number or an EConvertError is raised.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int: return v.toInt();
    // True is -1, not 1, here and in asFloat.
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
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

// Narrows asLargeInt with a range check, so 3000000000 raises an error instead of wrapping to a
// negative number.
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
        // A comma is tried as the decimal sign only after the plain reading fails. "3,5" gives 3.5
        // and "1,234" gives 1.234; "1,234.5" would have two points and raises.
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

// Null is false and any number but 0 is true. Text is read by coerceValue against a made-up
// boolean definition, so it follows the same rules as text assigned to a boolean field.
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

// Converts through coerceValue with a temporary date-time definition. Null gives an invalid
// QDateTime, and so an invalid date from asDate.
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

// Byte values are returned as they are; others become the UTF-8 form of asString, so null gives an
// empty array.
QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

void Field::setValue(const QVariant &v) { m_ds->setFieldValue(m_index, v); }

// Replaces the whole list and is refused while the dataset is open, since the table has its own
// definitions then. An empty list also clears m_persistentFields.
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

// The open table's list takes precedence, and all cursors on it share that list.
const FieldDefList &DataSet::fieldDefs() const { return m_table ? m_table->defs : m_defs; }

int DataSet::fieldCount() const { return fieldDefs().size(); }

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const FieldDef &d : fieldDefs())
        out << d.name;
    return out;
}

// Falls back to the first field that is not calculated, so without a name set the order of the
// definitions decides the key. The result is empty if there is no such field.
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
    // A clone does not replace the provider of the table it shares; while it is open, provider()
    // goes on returning the table's.
    if (m_table && !m_isClone)
        m_table->provider = m_provider;
}

std::shared_ptr<DataProvider> DataSet::provider() const { return m_table ? m_table->provider : m_provider; }

void DataSet::buildFields()
{
    // Remembered positions may belong to other fields in the new list.
    forgetNamedFields();
    // Field objects only hold their position: keep the ones that exist, so
    // a Field& kept by a caller stays valid across close and open.
    const int n = fieldDefs().size();
    // Only the surplus objects at the end are destroyed; a reference to one of those does not
    // survive.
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

// Returns null for an unknown name, where fieldByName raises an error. The name is not trimmed
// here.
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

// Turns a list such as "Id;Name" into positions and remembers recent answers by their exact text.
// An unknown name raises before anything is remembered.
QList<int> DataSet::fieldIndexes(const QString &names) const
{
    for (const NamedFields &known : m_namedFields)
        if (!known.fields.isEmpty() && known.names == names)
            return known.fields;
    QList<int> out;
    for (const QString &n : splitNames(names))
        out << fieldIndexOrThrow(n);
    // An empty list marks a free slot, so an empty answer is not stored.
    if (!out.isEmpty()) {
        m_namedFields[m_namedFieldsNext] = {names, out};
        // The slots are filled in turn, and the oldest answer is overwritten when the end is
        // reached.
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

// Returns the full row, calculated fields included, and refills the cache only for another row or
// a changed stamp. The pointer is good until the next refill of the same cache.
const QVariant *DataSet::cachedValues(RowCache &c, const DataSetRow *r) const
{
    if (c.row != r || c.stamp != m_table->stamp) {
        c.values.assign(size_t(m_table->defs.size()), QVariant());
        m_table->layout.read(r, c.values.data());
        // Row and stamp are noted before calcRow, so a handler that reads this row again finds a
        // filled cache instead of starting another calculation.
        c.row = r;
        c.stamp = m_table->stamp;
        calcRow(c.values.data());
    }
    return c.values.data();
}

// Returns null when there is no current row, so callers that index the result must have one.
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

// Follows the same order as activeValues, but can fetch one stored value without reading and
// calculating the entire row.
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

// Gives the stored values of a row even while it is being edited. Rows other than the current one
// share a single cache, so a call for a second row overwrites the values of the first.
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

// Orders two rows by one field, null first. Stored fields are compared in the layout where
// possible, as building a QVariant for each comparison would slow down a sort.
int DataSet::compareRowFields(const DataSetRow *a, const DataSetRow *b, int f, bool ci) const
{
    const RowLayout &l = m_table->layout;
    if (!l.stored(f)) {
        // The first value is copied because reading row b may refill the cache that held row a.
        const QVariant x = rowValue(a, f);
        return compareFieldValues(m_table->defs[f].type, x, rowValue(b, f), ci);
    }
    const auto ta = l.tag(a, f), tb = l.tag(b, f);
    if (ta == RowLayout::Null || tb == RowLayout::Null)
        return ta == tb ? 0 : (ta == RowLayout::Null ? -1 : 1);
    // Only values stored in their native form can be read directly; others take the general
    // comparison at the end.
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

// Compares a stored row with a loose value, as applyKeyToDetails does to find detail rows. A null
// on either side, or a type that differs from the slot, goes to compareFieldValues.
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

void DataSet::setFieldValue(int i, const QVariant &v)
{
    checkActive();
    const FieldDef &d = fieldDefs()[i];
    QVariant out;
    QString err;
    // Converted before the state is checked, so a value of the wrong kind is reported first and
    // the buffer only ever receives converted values.
    if (!coerceValue(d, v, out, &err))
        raise(QStringLiteral("%1 for field '%2'").arg(err, d.name), QStringLiteral("EConvertError"));
    // While a row is being calculated, writes go to that row and only calculated fields accept
    // them. The edit buffer and m_modified stay untouched.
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

// A clone calculates with the handler of the dataset that owns the table. Without an owner the
// result is null, and calcRow leaves the values as they are.
DataSet *DataSet::calcHost() const
{
    if (!m_isClone)
        return const_cast<DataSet *>(this);
    return m_table ? m_table->owner : nullptr;
}

// Fills the calculated fields of the given array, which must have one element per definition.
void DataSet::calcRow(QVariant *values) const
{
    if (!m_table || !m_table->hasCalc)
        return;
    DataSet *host = calcHost();
    if (!host || !host->onCalcFields)
        return;
    const FieldDefList &d = m_table->defs;
    // Cleared first, so a field the handler does not set reads null rather than the result of an
    // earlier run. Internally calculated fields keep their value.
    for (int i = 0; i < d.size(); ++i)
        if (d[i].kind == FieldKind::Calculated)
            values[i] = QVariant();
    // Calculations can nest, when a handler reads another row that needs one. The outer target is
    // saved here and put back afterwards.
    QVariant *prev = host->m_calcTarget;
    host->m_calcTarget = values;
    // The handler reads and writes through the host's fields, which are then
    // the row being calculated.
    try {
        // A std::exception from the handler is logged and goes no further, so one bad row does not
        // break reading and the target is restored below.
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

// Calculates each row in a scratch array and writes back only the internally calculated fields,
// which are kept in the row itself. Ordinary calculated fields are left to be computed on reading.
void storeInternalCalc(DataSetTable &t, const std::function<void(QVariant *)> &calc)
{
    if (!hasInternalCalc(t.defs))
        return;
    std::vector<QVariant> v(size_t(t.defs.size()));
    for (DataSetRow *r : t.rows) {
        // Each read refills the array, including the elements moved out for the row before.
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
    storeInternalCalc(*m_table, [this](QVariant *v) { calcRow(v); });
    // The rows keep their addresses, so only a new stamp tells the caches of all cursors that
    // their values are out of date. It has to rise before the cursors are told to read again.
    ++m_table->stamp;
    for (DataSet *c : m_table->cursors)
        c->emitReset();
}

} // namespace trv
