#include "platform/remote/RemoteProvider.h"
#include "platform/dataset/DataPacket.h"
#include "platform/remote/RemoteError.h"
#include "platform/remote/RemoteValue.h"

#include <QJsonObject>

namespace trv::remote {

std::shared_ptr<DataProvider> RemoteProviderConnection::provider(const QString &providerName)
{
    return std::make_shared<RemoteDataProvider>(m_connection, m_class, providerName);
}

RemoteDataProvider::RemoteDataProvider(RemoteConnection &connection, QString serverClassName, QString providerName)
    : m_connection(connection)
    , m_class(std::move(serverClassName))
    , m_provider(std::move(providerName))
{
}

FetchResult RemoteDataProvider::fetch(const FetchRequest &request)
{
    const QString place = m_class + QStringLiteral(".AS_GetRecords/") + m_provider;
    const QJsonArray r = m_connection.call(m_class, QStringLiteral("AS_GetRecords"),
                                           QList<Value>{Value::text(m_provider), Value::text(request.indexFieldNames)});
    if (r.size() != 1)
        throw RemoteError(RemoteError::Kind::Malformed, place, QStringLiteral("%1 values in the answer, 1 expected").arg(r.size()));
    const Stream bytes = Value::fromJson(r[0], ValueType::Stream, place).toStream();
    if (!bytes)
        throw RemoteError(RemoteError::Kind::Malformed, place, QStringLiteral("no data packet in the answer"));
    DataPacket p = datapacket::fromXml(*bytes, m_provider);
    FetchResult out;
    out.fields = std::move(p.fields);
    out.rows = std::move(p.rows);
    return out;
}

QByteArray RemoteDataProvider::deltaPacket(const FieldDefList &fields, const std::vector<UpdateRecord> &records)
{
    DataPacket p;
    p.fields << FieldDef::integer(QStringLiteral("UPDATESTATUS"));
    std::vector<int> columns; // positions in `fields` of the stored columns
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].isCalculated())
            continue;
        FieldDef d = fields[i];
        if (d.type == FieldType::AutoInc)
            d.type = FieldType::Integer; // the key travels as given, never renumbered
        p.fields << d;
        columns.push_back(i);
    }
    auto row = [&](int status, const std::vector<QVariant> &values) {
        std::vector<QVariant> r;
        r.reserve(columns.size() + 1);
        r.push_back(status);
        for (int c : columns)
            r.push_back(size_t(c) < values.size() ? values[size_t(c)] : QVariant());
        p.rows.push_back(std::move(r));
    };
    for (const auto &rec : records) {
        switch (rec.kind) {
        case UpdateKind::Insert:
            row(DeltaInserted, rec.values);
            break;
        case UpdateKind::Modify:
            row(DeltaOriginal, rec.oldValues);
            row(DeltaModified, rec.values);
            break;
        case UpdateKind::Delete:
            row(DeltaDeleted, rec.oldValues);
            break;
        }
    }
    return datapacket::toXml(p);
}

std::vector<UpdateResult> RemoteDataProvider::applyUpdates(const FieldDefList &fields, int keyField,
                                                           const std::vector<UpdateRecord> &records)
{
    const QString place = m_class + QStringLiteral(".AS_ApplyUpdates/") + m_provider;
    if (records.empty())
        return {};
    const QString keyName = keyField >= 0 && keyField < fields.size() ? fields[keyField].name : QString();
    const QJsonArray r = m_connection.call(m_class, QStringLiteral("AS_ApplyUpdates"),
                                           QList<Value>{Value::text(m_provider), Value::stream(deltaPacket(fields, records)),
                                                        Value::text(keyName)});
    if (r.size() != 1 || !r[0].isArray())
        throw RemoteError(RemoteError::Kind::Malformed, place, QStringLiteral("answer is not a list of results"));
    const QJsonArray results = r[0].toArray();
    if (size_t(results.size()) != records.size())
        throw RemoteError(RemoteError::Kind::Malformed, place,
                          QStringLiteral("%1 results for %2 changes").arg(results.size()).arg(records.size()));
    std::vector<UpdateResult> out;
    out.reserve(records.size());
    for (const auto &v : results) {
        const QJsonObject o = v.toObject();
        UpdateResult u;
        u.ok = o.value(QStringLiteral("ok")).toBool(false);
        u.errorClass = o.value(QStringLiteral("errorClass")).toString();
        u.message = o.value(QStringLiteral("message")).toString();
        const QJsonValue key = o.value(QStringLiteral("key"));
        if (key.isDouble())
            u.generatedKey = key.toInt();
        if (!u.ok && u.message.isEmpty())
            u.message = QStringLiteral("the server refused the change");
        out.push_back(std::move(u));
    }
    return out;
}

} // namespace trv::remote
