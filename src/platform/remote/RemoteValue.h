#pragma once
// Typed values of remote-method parameters and results, and their JSON form
// on the wire:
//   Text      JSON string
//   Int32     JSON number (whole, 32-bit signed)
//   Boolean   JSON true/false
//   DateTime  JSON string "yyyy-MM-ddTHH:mm:ss.zzz" (local time)
//   Stream    JSON array of byte values 0..255, or null for no stream
//   Variant   any JSON value, passed as is
//   Object    JSON object, or null for no object
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace trv::remote {

enum class ValueType { None, Text, Int32, Boolean, DateTime, Stream, Variant, Object };

QString typeName(ValueType t);

// A stream result: std::nullopt when the server sent none.
using Stream = std::optional<QByteArray>;

class Value {
public:
    Value() = default; // no value (ValueType::None)

    static Value text(const QString &s);
    static Value int32(qint32 i);
    static Value boolean(bool b);
    static Value dateTime(const QDateTime &d);
    static Value stream(const Stream &bytes);
    static Value variant(const QJsonValue &v);
    static Value object(const std::optional<QJsonObject> &o);

    ValueType type() const { return m_type; }

    QString toText() const { return m_json.toString(); }
    qint32 toInt32() const { return m_json.toInt(); }
    bool toBoolean() const { return m_json.toBool(); }
    QDateTime toDateTime() const;
    Stream toStream() const;
    QJsonValue toVariant() const { return m_json; }
    std::optional<QJsonObject> toObject() const;

    QJsonValue toJson() const;
    // Appends the compact JSON text of the value; streams are written
    // directly, without building a JSON array of their bytes.
    void writeJson(QByteArray &out) const;

    // Reads a value of the expected type from its JSON form; throws
    // RemoteError(Malformed) naming place when it does not fit.
    static Value fromJson(const QJsonValue &json, ValueType expected, const QString &place);

private:
    Value(ValueType t, QJsonValue j) : m_type(t), m_json(std::move(j)) {}
    ValueType m_type = ValueType::None;
    QJsonValue m_json;
    Stream m_bytes; // a stream's bytes, kept as bytes (m_json unused)
};

// The wire forms of a date-time.
QString dateTimeToWire(const QDateTime &d);
QDateTime dateTimeFromWire(const QString &s);

} // namespace trv::remote
