#pragma once
// A fake KVCloud service on loopback: the remote-method class
// TServerMethodsKVCLoud, user "tramvelo" with the MD5 text of its pass
// phrase, and the three methods the program calls with real behaviour.
#include "fakes/remote/FakeRemoteServer.h"

#include <QByteArray>
#include <QMap>

namespace trv::fake {

class FakeCloud : public FakeRemoteServer {
    Q_OBJECT
public:
    static constexpr const char *className = "TServerMethodsKVCLoud";
    static const char *signatureText();

    explicit FakeCloud(QObject *parent = nullptr);

    QMap<QString, qint32> updateNrs;     // GUID -> GetLocal2VLTUpdateNr
    QList<QJsonArray> projectUpdates;    // parameters of every UpdateProject
    QMap<QString, QByteArray> backups;   // GUID -> last PutBackup bytes
    bool failPutBackup = false;          // PutBackup raises on the server
};

} // namespace trv::fake
