#pragma once
// A Nuvo player's TCP interface on loopback (the address and port may be
// given). Connections are kept: every line received is recorded with the
// connection it came on, and answered by script:
//
//   player.replies["req-TopLevel"] = {topLevelLine};   // by the request's "id"
//   player.replies["/stable/av/info"] = {infoLine};    // or, without one, its "url"
//   player.push(volumeLine);                           // unasked, to every connection
//   player.sendRaw(half);                              // bytes as they are: split or
//                                                      // oversized lines, a line cut off
//   player.dropConnections();                          // the player vanishes
//
// A request without a scripted reply is answered with answerLine when that
// is set (the one-line answer of the preview tests), else not at all. Mode
// Silent answers nothing; CloseAtOnce hangs up on every new connection.
// Its web page "/home.fcgi" is a FakeHttpServer route that the test sets.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace trv::fake {

class FakeNuvoPlayer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Answer, Silent, CloseAtOnce };

    explicit FakeNuvoPlayer(QObject *parent = nullptr);
    ~FakeNuvoPlayer() override;

    // Listens on address:port (port 0: any free one); false on failure.
    bool listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const;

    Mode mode = Mode::Answer;
    QByteArray answerLine; // sent with "\r\n" after it
    // Reply lines by request key (its "id", else its "url"), each sent with
    // "\r\n" after it, in order.
    QHash<QByteArray, QList<QByteArray>> replies;

    struct Request {
        int connection = 0; // 1 for the first connection accepted, and so on
        QByteArray line;    // without the line end
    };
    QList<Request> log() const { return m_log; }
    QList<QByteArray> requests() const; // the lines alone
    // Lines received on one connection.
    QList<QByteArray> requestsOn(int connection) const;
    int connections() const { return m_connections; }
    // Connections still open.
    int openConnections() const;
    void clearLog() { m_log.clear(); }

    // The key a request line is scripted by: its "id", else its "url"; empty
    // for a line that is no JSON object.
    static QByteArray keyOf(const QByteArray &line);

    // A line to every open connection, with "\r\n".
    void push(const QByteArray &line);
    // Bytes as they are to every open connection.
    void sendRaw(const QByteArray &bytes);
    // Closes every connection at once (no goodbye).
    void dropConnections();

    // A player answer for a title and an icon URL.
    static QByteArray answerFor(const QString &title, const QString &icon);

    // A list reply as the player sends it (compact, keys in its order):
    //   {"id":<id>,"channel":"ch<channel>","result":{"item":<parent>,
    //    "count":<count>,"rowsRedirect":"","rows":[<entry>,...]}}
    // with each entry {"title":..,"icon":..,"url":..,"type":..[,"subtitle":..]
    // [,"av":true][,<extra>]}; a field left empty is left out. count -1: the
    // number of entries.
    struct Entry {
        Entry() = default;
        Entry(QByteArray title_, QByteArray icon_, QByteArray url_, QByteArray type_ = "audio",
              QByteArray subtitle_ = {}, bool av_ = false, QByteArray extra_ = {})
            : title(std::move(title_)), icon(std::move(icon_)), url(std::move(url_)), type(std::move(type_)),
              subtitle(std::move(subtitle_)), av(av_), extra(std::move(extra_))
        {
        }
        QByteArray title, icon, url, type = "audio", subtitle;
        bool av = false;
        QByteArray extra; // further members as JSON text
    };
    static QByteArray entryText(const Entry &e);
    static QByteArray listReply(const QByteArray &id, const QByteArray &channel, const QByteArray &parent,
                                const QList<Entry> &entries, int count = -1);
    // A top-level menu of the six sources: Library, TuneIn, Line In,
    // Bluetooth, Media Servers, Top 10 (the first two with "skin:" icons).
    static QList<Entry> menu();
    // The parent item object of a menu titled so.
    static QByteArray parentItem(const QByteArray &title, const QByteArray &url);

private:
    void onNewConnection();
    void onLine(QTcpSocket *s, const QByteArray &line);

    QTcpServer *m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<Request> m_log;
    int m_connections = 0;
};

} // namespace trv::fake
