/*
 * Plays a line-based JSON peer over TCP. onNewConnection() numbers each connection and cuts its
 * bytes into lines, which are logged in m_log and passed to onLine(); that looks up scripted
 * replies by the key from keyOf() and falls back to answerLine. Apart from this, push() and
 * sendRaw() send to all connected sockets unasked. The static helpers build reply text for a test
 * to script or push.
 */
#include "fakes/nuvo/FakeNuvoPlayer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace trv::fake {

FakeNuvoPlayer::FakeNuvoPlayer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeNuvoPlayer::onNewConnection);
}

FakeNuvoPlayer::~FakeNuvoPlayer() = default;

bool FakeNuvoPlayer::listen(quint16 port, const QHostAddress &address)
{
    return m_server->listen(address, port);
}

quint16 FakeNuvoPlayer::port() const
{
    return m_server->serverPort();
}

QList<QByteArray> FakeNuvoPlayer::requests() const
{
    QList<QByteArray> lines;
    for (const Request &r : m_log)
        lines << r.line;
    return lines;
}

QList<QByteArray> FakeNuvoPlayer::requestsOn(int connection) const
{
    QList<QByteArray> lines;
    // Connections are numbered from 1 in order of arrival; an unknown number gives an empty list.
    for (const Request &r : m_log)
        if (r.connection == connection)
            lines << r.line;
    return lines;
}

int FakeNuvoPlayer::openConnections() const
{
    int n = 0;
    // Both tests are needed: a deleted socket leaves a null QPointer in the list, and a
    // disconnected one stays there until its deleteLater takes effect.
    for (const QPointer<QTcpSocket> &s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

QByteArray FakeNuvoPlayer::keyOf(const QByteArray &line)
{
    // A line that is not a JSON object parses to an empty one, so its key is empty. An id that is
    // not a string also counts as empty and lets the url decide.
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    const QString id = o.value(QStringLiteral("id")).toString();
    return (id.isEmpty() ? o.value(QStringLiteral("url")).toString() : id).toUtf8();
}

QByteArray FakeNuvoPlayer::answerFor(const QString &title, const QString &icon)
{
    QJsonObject item{{QStringLiteral("title"), title}, {QStringLiteral("icon"), icon},
                     {QStringLiteral("type"), QStringLiteral("audio")}};
    QJsonObject result{{QStringLiteral("item"), item}};
    // Compact output holds no line breaks, which matters because a line break ends a message here.
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact);
}

QByteArray FakeNuvoPlayer::entryText(const Entry &e)
{
    QByteArray t = "{";
    // Leaves out empty values and sets the comma only after the first member: title A, no icon and
    // type audio give {"title":"A","type":"audio"}. Values are pasted in unescaped, so they must
    // already be valid inside a JSON string.
    auto member = [&t](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            return;
        if (t.size() > 1)
            t += ',';
        t += '"' + QByteArray(name) + "\":\"" + value + '"';
    };
    member("title", e.title);
    member("icon", e.icon);
    member("url", e.url);
    member("type", e.type);
    member("subtitle", e.subtitle);
    if (e.av)
        t += ",\"av\":true";
    // Goes in as raw JSON members, without braces or a leading comma.
    if (!e.extra.isEmpty())
        t += ',' + e.extra;
    return t + '}';
}

QByteArray FakeNuvoPlayer::listReply(const QByteArray &id, const QByteArray &channel, const QByteArray &parent,
                                     const QList<Entry> &entries, int count)
{
    QByteArray rows;
    for (const Entry &e : entries) {
        if (!rows.isEmpty())
            rows += ',';
        rows += entryText(e);
    }
    // The parent must be a finished JSON object, such as parentItem() returns. Two entries with
    // count -1 report 2; with count 200 they report 200 and still carry two rows, like one page of
    // a longer list.
    return "{\"id\":\"" + id + "\",\"channel\":\"ch" + channel + "\",\"result\":{\"item\":" + parent
        + ",\"count\":" + QByteArray::number(count < 0 ? int(entries.size()) : count)
        + ",\"rowsRedirect\":\"\",\"rows\":[" + rows + "]}}";
}

QList<FakeNuvoPlayer::Entry> FakeNuvoPlayer::menu()
{
    return {{"Library", "skin:iconLibrary", "/stable/music/library/", "container"},
            {"TuneIn", "skin:iconTuneIn", "/stable/music/tunein/", "container"},
            {"Line In", "", "/stable/music/linein/", "container"},
            {"Bluetooth", "", "/stable/music/bt/", "container"},
            {"Media Servers", "", "/stable/music/ms/", "container"},
            {"Top 10", "", "/stable/music/top10/", "container"}};
}

QByteArray FakeNuvoPlayer::parentItem(const QByteArray &title, const QByteArray &url)
{
    return "{\"title\":\"" + title + "\",\"url\":\"" + url + "\",\"type\":\"container\"}";
}

void FakeNuvoPlayer::push(const QByteArray &line)
{
    // Reaches the sockets connected at this moment; nothing is kept for later ones.
    sendRaw(line + "\r\n");
}

// Adds no line end, so a test can send one message in several parts.
void FakeNuvoPlayer::sendRaw(const QByteArray &bytes)
{
    for (const QPointer<QTcpSocket> &s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState) {
            s->write(bytes);
            s->flush();
        }
}

void FakeNuvoPlayer::dropConnections()
{
    // Disconnecting deletes the socket later and leaves m_sockets as it is, so aborting inside the
    // loop does not disturb it.
    for (const QPointer<QTcpSocket> &s : m_sockets)
        if (s)
            s->abort();
}

void FakeNuvoPlayer::onNewConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        // Connections closed at once take a number too, though they never enter m_sockets.
        const int nr = ++m_connections;
        s->setParent(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (mode == Mode::CloseAtOnce) {
            s->close();
            continue;
        }
        m_sockets.append(s);
        // One buffer for each connection, kept alive by the handler that captures it.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, nr] {
            buffer->append(s->readAll());
            // One read can hold several lines or part of one: from "a\r\nb" it logs a and keeps b
            // until its line end arrives.
            for (qsizetype end = buffer->indexOf('\n'); end >= 0; end = buffer->indexOf('\n')) {
                QByteArray line = buffer->left(end);
                if (line.endsWith('\r'))
                    line.chop(1);
                buffer->remove(0, end + 1);
                // Logged before the mode is looked at, so requests that get no answer are on
                // record as well.
                m_log.append({nr, line});
                onLine(s, line);
            }
        });
    }
}

void FakeNuvoPlayer::onLine(QTcpSocket *s, const QByteArray &line)
{
    if (mode != Mode::Answer)
        return;
    const auto scripted = replies.constFind(keyOf(line));
    // A key scripted with an empty list gets no reply at all; answerLine steps in only for keys
    // that are not scripted.
    if (scripted != replies.constEnd()) {
        for (const QByteArray &reply : *scripted)
            s->write(reply + "\r\n");
    } else if (!answerLine.isEmpty()) {
        s->write(answerLine + "\r\n");
    }
    s->flush();
}

} // namespace trv::fake
