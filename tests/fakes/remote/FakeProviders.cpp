/*
 * Adds the two dataset methods to a class of a fake server, one that reads a provider's rows as a
 * data packet and one that applies a delta packet of changes. Each request names a provider; one
 * found in the tables map is served from memory, and another goes through a FirebirdProvider on
 * the database given to serveDatabase. Both ways read the same delta layout, where column 0 is the
 * row's status and a changed row takes two rows, old and new. Both answer one result object per
 * change.
 */
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/FirebirdProvider.h"
#include "platform/remote/RemoteProvider.h"

#include <QJsonObject>
#include <stdexcept>

namespace trv::fake {

FakeProviders::FakeProviders(FakeRemoteServer &server, const QString &className)
{
    // publish replaces the class's whole list, so the signatures already there are put in front.
    // The class therefore has to be published before this object is made; publishing it again
    // later would drop these two methods.
    server.publish(className, server.signatures(className)
                                  + parseSignatures(QStringLiteral(
                                      "AS_GetRecords(ProviderName:string, IndexFieldNames:string):stream\n"
                                      "AS_ApplyUpdates(ProviderName:string, Delta:stream, KeyField:string):variant\n")));
    // Both handlers keep a pointer to this object, so it must live as long as the server can
    // receive calls.
    server.setHandler(className, QStringLiteral("AS_GetRecords"), [this](const QJsonArray &p) {
        const QString name = p[0].toString();
        // Tables in memory come first, so a test can override a single provider of a served
        // database.
        if (tables.contains(name))
            return QJsonArray{bytesToJson(trv::datapacket::toXml(tables.value(name)))};
        const TableOfProvider where = served(name);
        trv::FirebirdProvider stored(*m_db, where.table, name, where.orderBy);
        trv::FetchResult rows = stored.fetch({p[1].toString(), {}});
        trv::DataPacket packet;
        packet.fields = std::move(rows.fields);
        packet.rows = std::move(rows.rows);
        return QJsonArray{bytesToJson(trv::datapacket::toXml(packet))};
    });
    server.setHandler(className, QStringLiteral("AS_ApplyUpdates"), [this](const QJsonArray &p) {
        const QString name = p[0].toString();
        const trv::DataPacket delta = trv::datapacket::fromXml(jsonToBytes(p[1]), QStringLiteral("delta"));
        // The table is passed by reference and changed in place; the next AS_GetRecords shows the
        // changes.
        if (tables.contains(name))
            return QJsonArray{QJsonValue(applyDelta(tables[name], delta, p[2].toString()))};
        return QJsonArray{QJsonValue(applyDelta(served(name), name, delta, p[2].toString()))};
    });
}

void FakeProviders::serveDatabase(trv::db::Database &db, std::function<TableOfProvider(const QString &)> tableOf)
{
    m_db = &db;
    m_tableOf = std::move(tableOf);
}

// Finds where a provider's rows lie. Without a database, or when the lookup gives an empty table
// name, it throws, and the remote server answers the call with a 500 error and this text.
FakeProviders::TableOfProvider FakeProviders::served(const QString &provider) const
{
    const TableOfProvider where = m_db && m_tableOf ? m_tableOf(provider) : TableOfProvider{};
    if (where.table.isEmpty())
        throw std::runtime_error(("Provider not found: " + provider).toStdString());
    return where;
}

// The delta's rows as the changes they stand for, applied to the table in
// one transaction as the home server's provider applies them.
QJsonArray FakeProviders::applyDelta(const TableOfProvider &where, const QString &provider, const trv::DataPacket &delta,
                                     const QString &keyField)
{
    using namespace trv::remote;
    // Column 0 of a delta holds the row status and is no field of the table. It is left out here
    // and in values below, so that the positions of fields and values match.
    trv::FieldDefList fields;
    for (int i = 1; i < delta.fields.size(); ++i)
        fields << delta.fields[i];
    // -1 stands for no key field.
    const int key = keyField.isEmpty() ? -1 : trv::indexOfField(fields, keyField);
    const auto values = [](const std::vector<QVariant> &row) { return std::vector<QVariant>(row.begin() + 1, row.end()); };
    std::vector<trv::UpdateRecord> records;
    for (size_t i = 0; i < delta.rows.size(); ++i) {
        const auto &d = delta.rows[i];
        trv::UpdateRecord r;
        switch (d[0].toInt()) {
        case DeltaInserted:
            r.kind = trv::UpdateKind::Insert;
            r.values = values(d);
            break;
        case DeltaDeleted:
            r.kind = trv::UpdateKind::Delete;
            r.oldValues = values(d);
            break;
        case DeltaOriginal:
            // An original row only makes sense with the modified row right after it. The bounds
            // test must come first, as the delta may end here.
            if (i + 1 >= delta.rows.size() || delta.rows[i + 1][0].toInt() != DeltaModified)
                throw std::runtime_error("a changed row without its new values");
            r.kind = trv::UpdateKind::Modify;
            r.oldValues = values(d);
            // Moves past the modified row, which would otherwise be read as a change of its own
            // and end in the default case.
            r.values = values(delta.rows[++i]);
            break;
        default:
            // Records are only collected in this loop, so a delta with a bad row throws before
            // anything is written to the database.
            throw std::runtime_error(QStringLiteral("Unknown row status %1").arg(d[0].toInt()).toStdString());
        }
        records.push_back(std::move(r));
    }
    trv::FirebirdProvider stored(*m_db, where.table, provider, where.orderBy);
    QJsonArray results;
    for (const trv::UpdateResult &u : stored.applyUpdates(fields, key, records)) {
        QJsonObject o{{"ok", u.ok}, {"errorClass", u.errorClass}, {"message", u.message}};
        // The key is sent back only where the provider generated one, so the client can take it
        // over into its row.
        if (u.generatedKey.isValid())
            o.insert(QStringLiteral("key"), u.generatedKey.toInt());
        results.append(o);
    }
    return results;
}

// Replaces whatever table the provider had. Values are placed by column name, so their order in a
// row does not matter.
void FakeProviders::setTable(const QString &provider, const trv::FieldDefList &fields, const std::vector<Row> &rows)
{
    trv::DataPacket p;
    for (const auto &f : fields)
        if (!f.isCalculated())
            p.fields << f;
    for (const Row &r : rows) {
        // Starts as invalid QVariants, which stand for NULL in the columns that the row does not
        // name.
        std::vector<QVariant> v(size_t(p.fields.size()));
        for (const auto &[name, value] : r)
            v[size_t(trv::indexOfField(p.fields, QLatin1String(name)))] = value;
        p.rows.push_back(v);
    }
    tables[provider] = p;
}

// Applies a delta to a table in memory, row by row, with one result for each change. Rows are
// found by key alone; the old values in the delta are not compared with the table. A refused
// change does not undo the ones before it.
QJsonArray FakeProviders::applyDelta(trv::DataPacket &table, const trv::DataPacket &delta, const QString &keyField)
{
    using namespace trv::remote;
    QJsonArray results;
    // Without a key field, or with one the table lacks, the first column is the key.
    const int keyInTable = keyField.isEmpty() ? 0 : qMax(0, trv::indexOfField(table.fields, keyField));
    // Column in the table of each delta column after the status.
    std::vector<int> map;
    // Stays -1 when the delta does not carry the key column; findRow then finds nothing, and
    // changes and deletions are refused.
    int keyInDelta = -1;
    for (int i = 1; i < delta.fields.size(); ++i) {
        map.push_back(trv::indexOfField(table.fields, delta.fields[i].name));
        if (map.back() == keyInTable)
            keyInDelta = i;
    }
    auto findRow = [&](const std::vector<QVariant> &d) -> int {
        if (keyInDelta < 0)
            return -1;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            // Keys are compared as integers. A locked key counts as not found, which gives the
            // same refusal as a missing row.
            if (table.rows[r][size_t(keyInTable)].toInt() == d[size_t(keyInDelta)].toInt())
                return lockedKeys.contains(d[size_t(keyInDelta)].toInt()) ? -1 : int(r);
        }
        return -1;
    };
    auto refuse = [&] {
        results.append(QJsonObject{{"ok", false},
                                   {"errorClass", "EDatabaseError"},
                                   {"message", "Record not found or changed by another user"}});
    };
    auto store = [&](std::vector<QVariant> &row, const std::vector<QVariant> &d) {
        for (size_t c = 0; c < map.size(); ++c) {
            // Skips delta columns the table does not have, and the key, which a change must not
            // alter. The + 1 steps over the status: map[0] belongs to d[1].
            if (map[c] >= 0 && map[c] != keyInTable)
                row[size_t(map[c])] = d[c + 1];
        }
    };
    for (size_t i = 0; i < delta.rows.size(); ++i) {
        const auto &d = delta.rows[i];
        const int status = d[0].toInt();
        if (status == DeltaInserted) {
            std::vector<QVariant> row(size_t(table.fields.size()));
            store(row, d);
            // The key sent by the client is ignored. The counter is shared by all tables: from
            // 1000, two inserts get 1000 and 1001, even into different providers.
            const int key = nextKey++;
            row[size_t(keyInTable)] = key;
            table.rows.push_back(row);
            results.append(QJsonObject{{"ok", true}, {"key", key}});
        } else if (status == DeltaOriginal && i + 1 < delta.rows.size() && delta.rows[i + 1][0].toInt() == DeltaModified) {
            const int r = findRow(d);
            // Steps over the modified row before the refusal test, so that a refused pair still
            // gives one result and its second half is not read as an unknown status.
            ++i;
            if (r < 0) {
                refuse();
                continue;
            }
            store(table.rows[size_t(r)], delta.rows[i]);
            results.append(QJsonObject{{"ok", true}});
        } else if (status == DeltaDeleted) {
            const int r = findRow(d);
            if (r < 0) {
                refuse();
                continue;
            }
            table.rows.erase(table.rows.begin() + r);
            results.append(QJsonObject{{"ok", true}});
        } else {
            // An original row without its modified row ends here too. Only this row fails, and the
            // loop goes on with the next.
            results.append(QJsonObject{{"ok", false}, {"errorClass", "EDatabaseError"},
                                       {"message", QStringLiteral("Unknown row status %1").arg(status)}});
        }
    }
    return results;
}

} // namespace trv::fake
