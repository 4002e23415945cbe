#pragma once
// Datasets that read and apply through a remote server's providers (the
// home-server mode). The provider connection, like a DataSnap provider
// connection, names the server class; each dataset gets a provider by name
// ("dspMembers" ...). On the wire:
//   <Class>.AS_GetRecords(ProviderName, IndexFieldNames) -> stream: the rows
//       as an XML data packet
//   <Class>.AS_ApplyUpdates(ProviderName, Delta, KeyField) -> variant: one
//       result object per change {"ok", "errorClass", "message", "key"}
// The delta is an XML data packet whose first column UPDATESTATUS holds the
// kind of each row: 4 inserted (new values), 1 and 8 a modified row (the
// values as fetched, then the new ones), 2 deleted (the values as fetched).
#include "platform/dataset/DataProvider.h"
#include "platform/remote/RemoteConnection.h"

#include <memory>

namespace trv::remote {

enum DeltaStatus { DeltaOriginal = 1, DeltaDeleted = 2, DeltaInserted = 4, DeltaModified = 8 };

class RemoteProviderConnection {
public:
    RemoteProviderConnection(RemoteConnection &connection, QString serverClassName)
        : m_connection(connection), m_class(std::move(serverClassName)) {}

    RemoteConnection &connection() const { return m_connection; }
    const QString &serverClassName() const { return m_class; }

    // A provider for a dataset; cheap, one per dataset.
    std::shared_ptr<DataProvider> provider(const QString &providerName);

private:
    RemoteConnection &m_connection;
    QString m_class;
};

class RemoteDataProvider : public DataProvider {
public:
    RemoteDataProvider(RemoteConnection &connection, QString serverClassName, QString providerName);

    QString providerName() const override { return m_provider; }
    // Throws RemoteError (a trv::Error) when the server can't be asked, or
    // trv::Error when its packet can't be read.
    FetchResult fetch(const FetchRequest &request) override;
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override;

    // The delta packet of a change list (also read by the fake server).
    static QByteArray deltaPacket(const FieldDefList &fields, const std::vector<UpdateRecord> &records);

private:
    RemoteConnection &m_connection;
    QString m_class;
    QString m_provider;
};

} // namespace trv::remote
