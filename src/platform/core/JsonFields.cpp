/*
 * Parses a JSON answer and reads its keys, reporting bad syntax, a top level that is no object and
 * an absent key as the same kind of error.
 */
#include "platform/core/JsonFields.h"

#include "platform/log/Log.h"

#include <QJsonDocument>
#include <QVariant>

namespace trv::json {

QJsonObject object(const QByteArray &answer)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    // An array at the top level parses without error, yet is refused here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw trv::Error(QStringLiteral("EJSONException"),
                         QStringLiteral("the answer is no JSON object: %1").arg(QString::fromUtf8(answer.left(200))));
    return doc.object();
}

QJsonValue required(const QJsonObject &o, const char *key)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        throw trv::Error(QStringLiteral("EJSONException"), QStringLiteral("key \"%1\" missing").arg(QLatin1String(key)));
    return *it;
}

QString text(const QJsonObject &o, const char *key)
{
    // An absent key throws here, so an empty result never stands for one.
    const QJsonValue v = required(o, key);
    if (v.isString())
        return v.toString();
    if (v.isNull())
        return QString();
    return v.toVariant().toString();
}

} // namespace trv::json
