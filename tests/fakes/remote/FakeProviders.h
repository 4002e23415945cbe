#pragma once
// The dataset providers of a fake home server ("dspMembers" ...): tables in
// memory, served as data packets by AS_GetRecords and changed by the delta
// packets of AS_ApplyUpdates. Attach it to the server class that carries
// the providers.
#include "fakes/remote/FakeRemoteServer.h"
#include "platform/dataset/DataPacket.h"

#include <QMap>
#include <QSet>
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

private:
    QJsonArray applyDelta(trv::DataPacket &table, const trv::DataPacket &delta, const QString &keyField);
};

} // namespace trv::fake
