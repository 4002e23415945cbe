#pragma once
// What the program's HTTP part offers the app download server: a server
// that hands every request, of any method and path, to one handler, and
// the handler's ways to answer. The part is a library of its own
// (libtramvelo_httpserver.so) that the download server opens the first
// time it starts, so that Qt's HTTP server, and the web sockets it brings,
// are not mapped at every start. Only plain types cross: the program never
// sees Qt's server classes. Both sides include this; the function is looked
// up by its name.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QIODevice;
class QObject;

namespace trv::http {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The statuses the download server answers with (their HTTP codes).
enum class Status { Ok = 200, Unauthorized = 401, NotFound = 404, MethodNotAllowed = 405, InternalServerError = 500 };

// A request as the handler sees it.
struct Request {
    QString method;   // "GET", "HEAD", "POST", ...; "UNKNOWN" for one Qt does not name
    QString path;     // the URL's path, fully decoded, without the query
    Headers headers;  // as received
    QHostAddress peer;

    // The first header of that name (any case); empty when there is none.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// How the handler answers a request: one of these, once.
class Reply {
public:
    // The status line, the headers, the body's Content-Length and the body.
    virtual void send(Status status, const Headers &headers, const QByteArray &body) = 0;
    // The status line and the headers as given, nothing after them: HEAD's
    // answer, whose Content-Length is the one GET's body would have.
    virtual void sendHead(Status status, const Headers &headers) = 0;
    // The status line, the content's type and length, then the content of
    // `device` (open for reading), streamed; the part takes the device and
    // deletes it once it is sent.
    virtual void sendDevice(Status status, const QByteArray &contentType, QIODevice *device) = 0;

protected:
    ~Reply() = default;
};

using Handler = std::function<void(const Request &, Reply &)>;

// Makes a server on the calling thread, listening on the address and port
// (0: one the system picks), whose requests reach `handler` on that thread.
// Returns it, with the port in *listening: deleting it (on that thread)
// closes the port and ends its connections. nullptr, with the reason in
// *error, when it cannot listen.
using ListenFn = QObject *(const QHostAddress &address, quint16 port, const Handler &handler, quint16 *listening,
                           QString *error);
inline constexpr const char *kListen = "trvListenHttp";

} // namespace trv::http
