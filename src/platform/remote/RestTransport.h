#pragma once
// Remote methods as JSON over HTTP in the DataSnap REST form:
//   POST /<context>rest/<Class>/%22<Method>%22   body {"_parameters":[...]}
//   answer {"result":[...]} (by-reference values first, then the result),
//   or {"error":"..."}; user and password go as basic authentication.
// One TCP connection per call, made in the calling thread, so that every
// thread has its own connection and no socket crosses threads.
#include "platform/remote/RemoteTransport.h"

#include <QByteArray>

namespace trv::remote {

class RestTransport : public Transport {
public:
    QJsonArray call(const Endpoint &endpoint, const QString &className, const QString &method,
                    const QList<Value> &params) override;

    // The request path of a call (also used by the fakes to parse it).
    static QByteArray requestPath(const QString &context, const QString &className, const QString &method);
    // Largest answer accepted; a longer one is refused as malformed.
    static constexpr qint64 maxAnswerBytes = 512ll * 1024 * 1024;
};

} // namespace trv::remote
