/*
 * Turns loosely typed values into the one storage form each field type has, and keeps the field
 * lists of all tables in a process-wide registry. coerceValue passes nulls through, then picks a
 * branch by the field's type. The number, text, boolean and blob branches convert in place, while
 * the three date and time types share coerceTemporal, which differs per type only in the converter
 * and parser passed to it. The registry is a separate half: one mutex guards its map and its name
 * list, which have to change together.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/log/Log.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <cmath>
#include <limits>

namespace trv {

// Compares the packet declaration as well as the type, so two Integer fields read from differently
// declared columns are unequal. Names are compared case-sensitively here, unlike in indexOfField.
bool FieldDef::operator==(const FieldDef &o) const
{
    return name == o.name && type == o.type && size == o.size && required == o.required && kind == o.kind
        && packetType == o.packetType && packetSubtype == o.packetSubtype && decimals == o.decimals;
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::AutoInc: return QStringLiteral("AutoInc");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::Blob: return QStringLiteral("Blob");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new type is not named here.
    return QStringLiteral("Unknown");
}

int indexOfField(const FieldDefList &defs, const QString &name)
{
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A replaced definition keeps its position in the list, so the numbers of the other fields don't
// shift. The one case that changes nothing is a stored def meeting a calculated field of the same
// name; either calculated kind counts.
void addFieldDef(FieldDefList &defs, const FieldDef &def)
{
    int i = indexOfField(defs, def.name);
    if (i < 0) {
        defs.append(def);
    } else if (def.isCalculated() || !defs[i].isCalculated()) {
        defs[i] = def; // a calculated field shadows the stored column
    }
}

namespace {

// ok tells a real false from text that is no boolean: both return false, so the result means
// nothing until ok is checked.
bool parseBool(const QString &s, bool &ok)
{
    QString t = s.trimmed().toLower();
    ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"))
        return false;
    ok = false;
    return false;
}

// The first format that fits the whole text wins, and date-only formats give the start of that
// day. With dashes and the year last, the day comes first: "05-03-2024" is 5 March.
QDateTime parseDateTime(const QString &s)
{
    const QString t = s.trimmed();
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                            "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd HH:mm:ss",
                            "yyyy/MM/dd", "dd-MM-yyyy HH:mm:ss", "dd-MM-yyyy", "yyyyMMddTHH:mm:sszzz", "yyyyMMdd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

QTime parseTime(const QString &s)
{
    const QString t = s.trimmed();
    for (const char *fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "HH:mm:sszzz"}) {
        QTime d = QTime::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return {};
}

// Bool is left out on purpose: callers test it separately, because true is stored as -1 in number
// fields and a plain conversion would give 1.
bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Date, time and date-time fields take their own type, one related Qt type
// (converted), and text (blank text is null; text that doesn't parse fails).
// The year of a date or date-time value, 1 for a time of day.
int yearOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().year();
    case QMetaType::QDateTime: return v.toDateTime().date().year();
    // A time of day has no year; 1 lets it pass the range check in finishTemporal.
    default: return 1;
    }
}

// QVariant::isValid only says that the variant has a type. A variant holding a null QDate passes
// that test, so the held value itself is asked.
bool temporalIsValid(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().isValid();
    case QMetaType::QDateTime: return v.toDateTime().isValid();
    case QMetaType::QTime: return v.toTime().isValid();
    default: return v.isValid();
    }
}

// An invalid date or time holds nothing and is stored as null; years
// outside 1..9999 are refused, since no stored form (a four-digit year)
// can hold them.
template <class Fail>
bool finishTemporal(QVariant &out, const QString &valueName, Fail fail)
{
    if (!out.isValid())
        return true;
    // Has to come before the year check: an invalid date reports year 0 and would be refused as
    // out of range instead of becoming null.
    if (!temporalIsValid(out)) {
        out = QVariant();
        return true;
    }
    const int y = yearOf(out);
    if (y < 1 || y > 9999) {
        // Copied first because the message still needs the value after out has been cleared.
        const QVariant bad = out;
        out = QVariant();
        return fail(QStringLiteral("the %1 %2 is out of range (years 1 to 9999)").arg(valueName, bad.toString()));
    }
    return true;
}

// Tries the field's own type, then the one related type, then text; anything else, numbers and
// byte arrays included, is refused. Each value found ends in finishTemporal, so the year limits
// hold whichever way it came in.
template <class Convert, class Parse, class Fail>
bool coerceTemporal(const QVariant &in, QVariant &out, int ownType, const QString &valueName, const QString &fieldName,
                    Convert convert, int relatedType, Parse parse, Fail fail)
{
    const int id = in.metaType().id();
    if (id == ownType) {
        out = in;
        return finishTemporal(out, valueName, fail);
    }
    if (id == relatedType) {
        out = temporalIsValid(in) ? convert(in) : QVariant();
        return finishTemporal(out, valueName, fail);
    }
    if (id == QMetaType::QString) {
        if (in.toString().trimmed().isEmpty()) {
            out = QVariant();
            return true;
        }
        const QVariant parsed = parse(in.toString());
        if (!parsed.isValid())
            return fail(QStringLiteral("'%1' is not a valid %2").arg(in.toString(), valueName));
        out = parsed;
        return finishTemporal(out, valueName, fail);
    }
    return fail(QStringLiteral("a %1 value does not fit a %2 field").arg(QString::fromLatin1(in.metaType().name()), fieldName));
}

} // namespace

// Use out only after a true result: most failures leave it as it was, but a year out of range sets
// it to null. *error is written only on failure.
bool coerceValue(const FieldDef &def, const QVariant &in, QVariant &out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Null is accepted for a required field too; def.required is not looked at here.
    if (!in.isValid()) {
        out = QVariant();
        return true;
    }
    const int id = in.metaType().id();
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (id == QMetaType::Int) {
            out = in;
            return true;
        }
        if (id == QMetaType::Bool) {
            out = in.toBool() ? -1 : 0;
            return true;
        }
        if (isNumberType(id)) {
            double d = in.toDouble();
            // Checked before rounding, since a result beyond int could not be converted reliably;
            // 2147483647.4 is already refused. NaN needs its own test because both comparisons are
            // false for it.
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max() || std::isnan(d))
                return fail(QStringLiteral("'%1' is out of the integer range").arg(in.toString()));
            // Halves round away from zero: 2.5 is stored as 3 and -2.5 as -3.
            out = int(std::llround(d));
            return true;
        }
        if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            const QString s = in.toString().trimmed();
            if (s.isEmpty()) {
                out = QVariant();
                return true;
            }
            bool ok = false;
            // Text must be a whole number: "2.5" is refused here, although the number 2.5 would be
            // rounded.
            int v = s.toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("'%1' is not a valid integer value").arg(in.toString()));
            out = v;
            return true;
        }
        return fail(QStringLiteral("a %1 value does not fit an integer field").arg(QString::fromLatin1(in.metaType().name())));
    }
    case FieldType::Float: {
        if (id == QMetaType::Double) {
            out = in;
            return true;
        }
        if (id == QMetaType::Bool) {
            out = in.toBool() ? -1.0 : 0.0;
            return true;
        }
        if (isNumberType(id)) {
            out = in.toDouble();
            return true;
        }
        if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            QString s = in.toString().trimmed();
            if (s.isEmpty()) {
                out = QVariant();
                return true;
            }
            bool ok = false;
            double v = s.toDouble(&ok);
            if (!ok) {
                // Second try with a decimal comma: "12,5" becomes 12.5. "1.234,5" turns into
                // "1.234.5" and is still refused.
                s.replace(QLatin1Char(','), QLatin1Char('.'));
                v = s.toDouble(&ok);
            }
            if (!ok)
                return fail(QStringLiteral("'%1' is not a valid floating point value").arg(in.toString()));
            out = v;
            return true;
        }
        return fail(QStringLiteral("a %1 value does not fit a float field").arg(QString::fromLatin1(in.metaType().name())));
    }
    case FieldType::String: {
        QString s;
        if (id == QMetaType::QString)
            s = in.toString();
        else if (id == QMetaType::Bool)
            s = in.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (id == QMetaType::Double)
            s = QString::number(in.toDouble(), 'g', 15);
        else if (id == QMetaType::QDateTime)
            s = in.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (id == QMetaType::QByteArray)
            s = QString::fromUtf8(in.toByteArray());
        else if (in.canConvert<QString>())
            s = in.toString();
        else
            return fail(QStringLiteral("a %1 value does not fit a text field").arg(QString::fromLatin1(in.metaType().name())));
        // Too long a text is cut without an error: with size 15, a 20-character text keeps its
        // first 15. Size 0 means no limit.
        if (def.size > 0 && s.size() > def.size)
            s.truncate(def.size);
        // Empty text stays an empty string, where the other text-reading types except Blob turn
        // blank text into null. A null QString becomes empty too, so only an invalid variant gives
        // a null text field.
        if (s.isNull())
            s = QLatin1String("");
        out = s;
        return true;
    }
    case FieldType::Boolean: {
        if (id == QMetaType::Bool) {
            out = in;
            return true;
        }
        // Any number but zero is true, so both -1 and 2 are. Text is stricter: "2" is refused by
        // parseBool.
        if (isNumberType(id)) {
            out = in.toDouble() != 0.0;
            return true;
        }
        if (id == QMetaType::QString) {
            if (in.toString().trimmed().isEmpty()) {
                out = QVariant();
                return true;
            }
            bool ok = false;
            bool b = parseBool(in.toString(), ok);
            if (!ok)
                return fail(QStringLiteral("'%1' is not a valid boolean value").arg(in.toString()));
            out = b;
            return true;
        }
        return fail(QStringLiteral("a %1 value does not fit a boolean field").arg(QString::fromLatin1(in.metaType().name())));
    }
    case FieldType::DateTime:
        // A plain date becomes the first moment of its day; startOfDay copes with zones where a
        // clock change skips midnight.
        return coerceTemporal(in, out, QMetaType::QDateTime, QStringLiteral("date and time"), QStringLiteral("date-time"),
                              [](const QVariant &v) { return QVariant(v.toDate().startOfDay()); }, QMetaType::QDate,
                              [](const QString &t) { const QDateTime d = parseDateTime(t); return d.isValid() ? QVariant(d) : QVariant(); }, fail);
    // Text goes through the date-time parser and loses its time: "2024-03-05 14:30" is stored as 5
    // March 2024.
    case FieldType::Date:
        return coerceTemporal(in, out, QMetaType::QDate, QStringLiteral("date"), QStringLiteral("date"),
                              [](const QVariant &v) { return QVariant(v.toDateTime().date()); }, QMetaType::QDateTime,
                              [](const QString &t) { const QDateTime d = parseDateTime(t); return d.isValid() ? QVariant(d.date()) : QVariant(); }, fail);
    // Takes the time part of a date-time value, but text must hold a time alone, as parseTime
    // knows no format with a date.
    case FieldType::Time:
        return coerceTemporal(in, out, QMetaType::QTime, QStringLiteral("time"), QStringLiteral("time"),
                              [](const QVariant &v) { return QVariant(v.toDateTime().time()); }, QMetaType::QDateTime,
                              [](const QString &t) { const QTime d = parseTime(t); return d.isValid() ? QVariant(d) : QVariant(); }, fail);
    case FieldType::Blob: {
        if (id == QMetaType::QByteArray) {
            out = in;
            return true;
        }
        // Text is stored as its UTF-8 bytes, the encoding the String branch expects when it reads
        // bytes back.
        if (id == QMetaType::QString) {
            out = in.toString().toUtf8();
            return true;
        }
        return fail(QStringLiteral("a %1 value does not fit a blob field").arg(QString::fromLatin1(in.metaType().name())));
    }
    }
    return fail(QStringLiteral("unknown field type"));
}

namespace {
struct Registry {
    QMutex mutex;
    QHash<QString, FieldDefList> tables; // key: upper-case name
    // Table names in the order and spelling of their first definition; the map keeps neither.
    QStringList order;
};
// Built on first use, so it is ready even when a static initialiser elsewhere defines a table.
Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

void FieldRegistry::define(const QString &table, const FieldDefList &fields)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const QString key = table.toUpper();
    // Must run before the insert, after which the key would always be found and the name never
    // listed. Defining "Users" and then "USERS" replaces the fields but leaves one entry, "Users".
    if (!r.tables.contains(key))
        r.order << table;
    r.tables.insert(key, fields);
}

bool FieldRegistry::contains(const QString &table)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.tables.contains(table.toUpper());
}

FieldDefList FieldRegistry::fields(const QString &table)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.tables.constFind(table.toUpper());
    if (it == r.tables.constEnd())
        throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("Table '%1' has no field definitions").arg(table));
    // The copy is made while the lock is still held, so a later define or clear doesn't change the
    // list the caller got.
    return *it;
}

QStringList FieldRegistry::tables()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.order;
}

void FieldRegistry::clear()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // Both go under one lock. If a key stayed behind, defining that table again would not put its
    // name back into order.
    r.tables.clear();
    r.order.clear();
}

} // namespace trv
