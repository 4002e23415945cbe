#pragma once
// The dataset providers of a fake home server ("dspMembers" ...): tables in
// memory, served as data packets by AS_GetRecords and changed by the delta
// packets of AS_ApplyUpdates. Attach it to the server class that carries
// the providers.
//
// A home server keeps its project in a Firebird database of its own; with
// serveDatabase the providers not held in memory read and write the tables
// of such a database, as the home server's providers do, so that a test
// can look at what reached the server with plain SQL.
#include "fakes/remote/FakeRemoteServer.h"
#include "platform/dataset/DataPacket.h"
#include "platform/db/Database.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <utility>
#include <vector>

namespace trv::fake {

class FakeProviders {
public:
    FakeProviders(FakeRemoteServer &server, const QString &className);

    // Provider name -> table; the key is the first column.
    QMap<QString, trv::DataPacket> tables;
    int nextKey = 1000;
    // Changes of rows with these keys are refused (as if another user changed them).
    QSet<int> lockedKeys;

    // One named value per column of a row; columns not named are NULL.
    using Row = std::vector<std::pair<const char *, QVariant>>;
    // Serves a table under provider with the data columns of fields (a
    // dataset's field list; calculated fields are left out).
    void setTable(const QString &provider, const trv::FieldDefList &fields, const std::vector<Row> &rows);

    // Where a provider's rows lie in the database: its table and the
    // columns of its own order ("MEMBERID;ACTIONNR", may be empty); an
    // empty table for a provider the server does not have.
    struct TableOfProvider {
        QString table, orderBy;
    };
    // Serves every provider not in `tables` from db (open on the window
    // thread, outliving the server's calls).
    void serveDatabase(trv::db::Database &db, std::function<TableOfProvider(const QString &provider)> tableOf);

private:
    QJsonArray applyDelta(trv::DataPacket &table, const trv::DataPacket &delta, const QString &keyField);
    QJsonArray applyDelta(const TableOfProvider &where, const QString &provider, const trv::DataPacket &delta,
                          const QString &keyField);
    TableOfProvider served(const QString &provider) const;

    trv::db::Database *m_db = nullptr;
    std::function<TableOfProvider(const QString &)> m_tableOf;
};

} // namespace trv::fake
