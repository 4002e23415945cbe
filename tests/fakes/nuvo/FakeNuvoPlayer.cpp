#include "fakes/nuvo/FakeNuvoPlayer.h"

#include <QHostAddress>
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

bool FakeNuvoPlayer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeNuvoPlayer::port() const
{
    return m_server->serverPort();
}

QByteArray FakeNuvoPlayer::answerFor(const QString &title, const QString &icon)
{
    QJsonObject item{{QStringLiteral("title"), title}, {QStringLiteral("icon"), icon},
                     {QStringLiteral("type"), QStringLiteral("audio")}};
    QJsonObject result{{QStringLiteral("item"), item}};
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact);
}

void FakeNuvoPlayer::onNewConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        ++m_connections;
        s->setParent(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (mode == Mode::CloseAtOnce) {
            s->close();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            QByteArray line = buffer->left(end);
            if (line.endsWith('\r'))
                line.chop(1);
            buffer->remove(0, end + 1);
            m_requests.append(line);
            if (mode == Mode::Answer) {
                s->write(answerLine + "\r\n");
                s->flush();
            }
        });
    }
}

} // namespace trv::fake
