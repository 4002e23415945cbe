#pragma once
// Reading the keys of a web service's JSON answer. A key that is missing
// throws trv::Error "EJSONException" naming it; the caller logs the
// failure under its own name. Pure; any thread.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace trv::json {

// The answer as one JSON object; throws when it is none.
QJsonObject object(const QByteArray &answer);
// The value of key; throws when the object has no such key.
QJsonValue required(const QJsonObject &o, const char *key);
// The value of key as text: a string as it is, null as the empty text,
// numbers and Booleans as JSON writes them ("3600", "true").
QString text(const QJsonObject &o, const char *key);

} // namespace trv::json
