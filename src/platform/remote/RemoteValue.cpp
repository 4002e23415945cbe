#include "platform/remote/RemoteValue.h"
#include "platform/remote/RemoteError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace trv::remote {

QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::None: return QStringLiteral("none");
    case ValueType::Text: return QStringLiteral("text");
    case ValueType::Int32: return QStringLiteral("integer");
    case ValueType::Boolean: return QStringLiteral("boolean");
    case ValueType::DateTime: return QStringLiteral("date-time");
    case ValueType::Stream: return QStringLiteral("stream");
    case ValueType::Variant: return QStringLiteral("variant");
    case ValueType::Object: return QStringLiteral("object");
    }
    return QStringLiteral("?");
}

QString dateTimeToWire(const QDateTime &d)
{
    if (!d.isValid())
        return QString();
    return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime dateTimeFromWire(const QString &s)
{
    QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    return d;
}

Value Value::text(const QString &s) { return Value(ValueType::Text, QJsonValue(s)); }
Value Value::int32(qint32 i) { return Value(ValueType::Int32, QJsonValue(i)); }
Value Value::boolean(bool b) { return Value(ValueType::Boolean, QJsonValue(b)); }
Value Value::dateTime(const QDateTime &d) { return Value(ValueType::DateTime, QJsonValue(dateTimeToWire(d))); }

Value Value::stream(const Stream &bytes)
{
    Value v(ValueType::Stream, QJsonValue(QJsonValue::Null));
    v.m_bytes = bytes;
    return v;
}

QJsonValue Value::toJson() const
{
    if (m_type != ValueType::Stream)
        return m_json;
    if (!m_bytes)
        return QJsonValue(QJsonValue::Null);
    QJsonArray a;
    for (char c : *m_bytes)
        a.append(int(static_cast<unsigned char>(c)));
    return a;
}

void Value::writeJson(QByteArray &out) const
{
    if (m_type == ValueType::Stream) {
        if (!m_bytes) {
            out += "null";
            return;
        }
        out.reserve(out.size() + m_bytes->size() * 4 + 2);
        out += '[';
        char digits[4];
        for (qsizetype i = 0; i < m_bytes->size(); ++i) {
            unsigned b = static_cast<unsigned char>(m_bytes->at(i));
            if (i)
                out += ',';
            int n = 0;
            if (b >= 100)
                digits[n++] = char('0' + b / 100);
            if (b >= 10)
                digits[n++] = char('0' + (b / 10) % 10);
            digits[n++] = char('0' + b % 10);
            out.append(digits, n);
        }
        out += ']';
        return;
    }
    // One value wrapped in a list, then unwrapped: QJsonDocument writes only
    // objects and arrays.
    const QByteArray text = QJsonDocument(QJsonArray{toJson()}).toJson(QJsonDocument::Compact);
    out.append(text.constData() + 1, text.size() - 2);
}

Value Value::variant(const QJsonValue &v) { return Value(ValueType::Variant, v); }

Value Value::object(const std::optional<QJsonObject> &o)
{
    return Value(ValueType::Object, o ? QJsonValue(*o) : QJsonValue(QJsonValue::Null));
}

QDateTime Value::toDateTime() const { return dateTimeFromWire(m_json.toString()); }

Stream Value::toStream() const
{
    return m_bytes;
}

std::optional<QJsonObject> Value::toObject() const
{
    if (!m_json.isObject())
        return std::nullopt;
    return m_json.toObject();
}

namespace {

[[noreturn]] void mismatch(const QString &place, ValueType expected, const QJsonValue &json)
{
    static const char *kinds[] = {"null", "boolean", "number", "string", "array", "object", "undefined"};
    int k = 6;
    switch (json.type()) {
    case QJsonValue::Null: k = 0; break;
    case QJsonValue::Bool: k = 1; break;
    case QJsonValue::Double: k = 2; break;
    case QJsonValue::String: k = 3; break;
    case QJsonValue::Array: k = 4; break;
    case QJsonValue::Object: k = 5; break;
    default: break;
    }
    throw RemoteError(RemoteError::Kind::Malformed, place,
                      QStringLiteral("expected %1, got JSON %2").arg(typeName(expected), QLatin1String(kinds[k])));
}

bool isInt32(const QJsonValue &json)
{
    if (!json.isDouble())
        return false;
    const double d = json.toDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<qint32>::min()
        && d <= std::numeric_limits<qint32>::max();
}

} // namespace

Value Value::fromJson(const QJsonValue &json, ValueType expected, const QString &place)
{
    switch (expected) {
    case ValueType::None:
        return Value();
    case ValueType::Text:
        if (!json.isString())
            mismatch(place, expected, json);
        return Value(expected, json);
    case ValueType::Int32:
        if (!isInt32(json))
            mismatch(place, expected, json);
        return Value(expected, QJsonValue(qint32(json.toDouble())));
    case ValueType::Boolean:
        if (!json.isBool())
            mismatch(place, expected, json);
        return Value(expected, json);
    case ValueType::DateTime:
        if (!json.isString() || (!json.toString().isEmpty() && !dateTimeFromWire(json.toString()).isValid()))
            mismatch(place, expected, json);
        return Value(expected, json);
    case ValueType::Stream: {
        if (json.isNull())
            return stream(std::nullopt);
        if (!json.isArray())
            mismatch(place, expected, json);
        const QJsonArray a = json.toArray();
        QByteArray bytes(a.size(), Qt::Uninitialized);
        char *out = bytes.data();
        for (const auto &b : a) {
            const double d = b.toDouble(-1);
            if (!(d >= 0 && d <= 255) || d != double(int(d)))
                throw RemoteError(RemoteError::Kind::Malformed, place, QStringLiteral("stream holds a value that is not a byte"));
            *out++ = char(int(d));
        }
        return stream(bytes);
    }
    case ValueType::Variant:
        if (json.isUndefined())
            mismatch(place, expected, json);
        return Value(expected, json);
    case ValueType::Object:
        if (!json.isNull() && !json.isObject())
            mismatch(place, expected, json);
        return Value(expected, json);
    }
    mismatch(place, expected, json);
}

} // namespace trv::remote
