#pragma once
// A Nuvo player's TCP interface on loopback: reads one line per connection
// and answers with one line (or stays silent, or closes at once). Its web
// page "/home.fcgi" is a FakeHttpServer route that the test sets.
#include <QByteArray>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace trv::fake {

class FakeNuvoPlayer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Answer, Silent, CloseAtOnce };

    explicit FakeNuvoPlayer(QObject *parent = nullptr);
    ~FakeNuvoPlayer() override;

    bool listen(); // 127.0.0.1, any free port
    quint16 port() const;

    Mode mode = Mode::Answer;
    QByteArray answerLine; // sent with "\r\n" after it

    QList<QByteArray> requests() const { return m_requests; } // lines received, without the line end
    int connections() const { return m_connections; }

    // A player answer for a title and an icon URL.
    static QByteArray answerFor(const QString &title, const QString &icon);

private:
    void onNewConnection();

    QTcpServer *m_server = nullptr;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

} // namespace trv::fake
