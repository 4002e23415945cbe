/*
 * Asks a NuVo player for its name over HTTP and for a preview of what it plays over a TCP
 * connection, without blocking the caller. GetNuvoName fetches a page, cuts the name out of its
 * text and hands it to a callback. GetPreview starts a PreviewQuestion, which sends one JSON
 * request, reads one line and writes title, subtitle flag and icon into a model item. Ports and
 * timeouts come from one shared Endpoints value, and failures are logged.
 */
#include "bus/NuVoPlayerSett.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {

TNuVoPlayerSett::Endpoints &endpointsStore()
{
    static TNuVoPlayerSett::Endpoints e;
    return e;
}

// A player's answer is one short JSON object; a longer "line" is garbage.
constexpr qint64 kMaxAnswerLine = 1024 * 1024;

// Returns an empty text when no "<" follows, so a page that breaks off inside the name yields no
// name instead of the rest of the page.
QString textUpToLessThan(const QString &text, qsizetype from)
{
    const qsizetype end = text.indexOf(QLatin1Char('<'), from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

// One question to the player's TCP interface: connect, send the request
// line, read one line, hand it over. Deletes itself when done, and goes
// with its frame: no connection outlives the screen that asked.
class PreviewQuestion : public QObject {
public:
    // The frame is the QObject parent, and socket and timer are children of the question, so
    // destroying the frame ends the connection too. The endpoints are copied once; a later
    // setEndpoints does not alter the port or the two socket timeouts of a running question.
    PreviewQuestion(const QString &ip, QObject *frame, const QPersistentModelIndex &item,
                    const TNuVoPlayerSett::PreviewLog &where)
        : QObject(frame), m_frame(frame), m_item(item), m_ip(ip), m_where(where)
    {
        const TNuVoPlayerSett::Endpoints ep = TNuVoPlayerSett::endpoints();
        m_socket = new QTcpSocket(this);
        m_timer = new trv::Timer(this);
        m_timer->setSingleShot(true);
        m_timer->onTimeout = [this] { fail(QStringLiteral("ETimeout"), QStringLiteral("no answer in time")); };
        QObject::connect(m_socket, &QTcpSocket::connected, this, [this, ep] {
            m_socket->readAll(); // an empty input buffer before the question
            m_socket->write(TNuVoPlayerSett::PreviewRequest() + "\r\n");
            // Restarts the same timer: until here it guarded the connecting, from now on it guards
            // the wait for the whole line.
            m_timer->start(ep.answerTimeoutMs);
        });
        QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        QObject::connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            fail(QStringLiteral("ESocketError"), m_socket->errorString());
        });
        m_timer->start(ep.connectTimeoutMs);
        m_socket->connectToHost(ip, ep.playerPort);
    }

private:
    void onReadyRead()
    {
        if (m_done)
            return;
        // TCP may deliver the line in pieces, so they are collected until a newline shows up. The
        // size limit is tested only while there is none.
        m_line.append(m_socket->readAll());
        const qsizetype end = m_line.indexOf('\n');
        if (end < 0) {
            if (m_line.size() > kMaxAnswerLine)
                fail(QStringLiteral("EConvertError"), QStringLiteral("answer line too long"));
            return;
        }
        m_line.truncate(end);
        // The connection is closed before the answer is handled. The object itself still exists,
        // as deleteLater waits for the event loop, so answer can use its fields.
        finish();
        answer(m_line.trimmed());
    }

    // Expects an object holding result.item, itself an object. Anything else is logged and leaves
    // the model item as it was.
    void answer(const QByteArray &line)
    {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            log(QStringLiteral("EJSONParseError"),
                QStringLiteral("%1: %2 in %3").arg(m_ip, err.errorString(), QString::fromUtf8(line.left(200))));
            return;
        }
        const QJsonValue result = doc.object().value(QStringLiteral("result"));
        const QJsonValue item = result.toObject().value(QStringLiteral("item"));
        if (!result.isObject() || !item.isObject()) {
            log(QStringLiteral("EJSONException"), m_ip + QStringLiteral(": no result.item in the answer"));
            return;
        }
        const QJsonObject o = item.toObject();
        const QString title = o.value(QStringLiteral("title")).toString();
        const QString icon = o.value(QStringLiteral("icon")).toString();
        const QJsonValue subtitle = o.value(QStringLiteral("subtitle"));
        // The title is written even when it is empty or absent. A false result means that frame or
        // item is gone, so the icon is not fetched either.
        if (!set(TNuVoPlayerSett::Text3Role, title))
            return;
        set(TNuVoPlayerSett::Image5Role, subtitle.isString() && !subtitle.toString().isEmpty());
        if (icon.isEmpty())
            return;
        // The icon arrives after this object has been deleted, so the callback gets copies and
        // must not capture this.
        const QPointer<QObject> frame(m_frame);
        const QPersistentModelIndex index(m_item);
        const QString ip = m_ip;
        const QString where = m_where.fetch;
        trv::net::httpGet(QUrl(icon), TNuVoPlayerSett::endpoints().httpTimeoutMs, m_frame,
                          [frame, index, ip, where](const trv::net::HttpResult &r) {
                              if (!r.ok) {
                                  trv::logException(where, trv::Error(r.errorClass, r.error));
                                  return;
                              }
                              QImage picture;
                              if (!picture.loadFromData(r.body)) {
                                  trv::logException(where,
                                                    trv::Error(QStringLiteral("EInvalidGraphic"),
                                                               ip + QStringLiteral(": the icon is no picture")));
                                  return;
                              }
                              // Both are tested again, because the screen may have closed or the
                              // row may have been removed during the download. The cast is needed
                              // since an index hands out its model as const.
                              if (frame && index.isValid())
                                  const_cast<QAbstractItemModel *>(index.model())
                                      ->setData(index, picture, TNuVoPlayerSett::Image4Role);
                          });
    }

    // Writes into the item while it and its frame exist; false otherwise.
    bool set(int role, const QVariant &value)
    {
        if (!m_frame || !m_item.isValid())
            return false;
        const_cast<QAbstractItemModel *>(m_item.model())->setData(m_item, value, role);
        return true;
    }

    // Failures of the question itself go under m_where.fail; those of the icon download go under
    // m_where.fetch.
    void log(const QString &cls, const QString &message) { trv::logException(m_where.fail, trv::Error(cls, message)); }

    // The first outcome wins: a timeout or socket error after the question has ended is ignored,
    // so a question logs one failure at most.
    void fail(const QString &cls, const QString &message)
    {
        if (m_done)
            return;
        finish();
        log(cls, QStringLiteral("%1: %2").arg(m_ip, message));
    }

    // The signals are disconnected before abort, so closing the socket cannot call back into fail
    // or onReadyRead. Deletion is deferred because this runs inside a signal of the socket or a
    // timeout of the timer, both of which are children of this object.
    void finish()
    {
        m_done = true;
        m_timer->stop();
        m_socket->disconnect(this);
        m_socket->abort();
        deleteLater();
    }

    QTcpSocket *m_socket = nullptr;
    trv::Timer *m_timer = nullptr;
    QPointer<QObject> m_frame;
    QPersistentModelIndex m_item;
    QString m_ip;
    TNuVoPlayerSett::PreviewLog m_where;
    QByteArray m_line;
    bool m_done = false;
};

} // namespace

TNuVoPlayerSett::Endpoints TNuVoPlayerSett::endpoints()
{
    return endpointsStore();
}

void TNuVoPlayerSett::setEndpoints(const Endpoints &e)
{
    endpointsStore() = e;
}

// Joins the page into one line so that the markers in NameFromPage match across line breaks and
// tabs. One space before a tag is dropped as well: "Tom &amp; Co <" becomes "Tom & Co<".
QString TNuVoPlayerSett::NormalisePage(const QString &page)
{
    QString s = page;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\t'));
    s.replace(QLatin1String(" <"), QLatin1String("<"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return s;
}

QString TNuVoPlayerSett::NameFromPage(const QString &page)
{
    const QString text = NormalisePage(page);
    const QString zone = QStringLiteral("Zone Name: ");
    const QString friendly = QStringLiteral("Friendly Name</td><td>");
    QString name;
    qsizetype at = text.indexOf(zone);
    if (at >= 0)
        name = textUpToLessThan(text, at + zone.size());
    // The second marker is tried when the first is absent or gives an empty name. An empty zone
    // name takes this way too: NormalisePage turns "Zone Name: <" into "Zone Name:<", which the
    // first marker no longer matches.
    if (name.isEmpty()) {
        at = text.indexOf(friendly);
        if (at >= 0)
            name = textUpToLessThan(text, at + friendly.size());
    }
    return name;
}

// An unusable address calls done with an empty name before this returns; otherwise done runs from
// the HTTP reply. A failed request and a page without a name give an empty text as well, and only
// the former is logged. done itself may be empty.
void TNuVoPlayerSett::GetNuvoName(const QString &IPAd, QObject *context, std::function<void(const QString &)> done)
{
    const QUrl url(QStringLiteral("http://") + IPAd + QStringLiteral("/home.fcgi"));
    if (!url.isValid() || IPAd.trimmed().isEmpty()) {
        trv::logException(QStringLiteral("NuvoPlayerSett.GetNuvoName"),
                          trv::Error(QStringLiteral("EIdHTTPProtocolException"), QStringLiteral("no address: ") + IPAd));
        if (done)
            done(QString());
        return;
    }
    trv::net::httpGet(url, endpoints().httpTimeoutMs, context, [done = std::move(done)](const trv::net::HttpResult &r) {
        QString name;
        if (r.ok)
            name = NameFromPage(QString::fromUtf8(r.body));
        else
            trv::logException(QStringLiteral("NuvoPlayerSett.GetNuvoName"), trv::Error(r.errorClass, r.error));
        if (done)
            done(name);
    });
}

// Holds the request without its line end; PreviewQuestion adds the "\r\n" when it sends.
QByteArray TNuVoPlayerSett::PreviewRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/info\" , \"method\" : \"browse\"}");
}

void TNuVoPlayerSett::GetPreview(const QString &IP, QObject *MyFrame, const QPersistentModelIndex &LV,
                                 const PreviewLog &where)
{
    // No pointer is kept, as the question ends itself after an answer, an error or a timeout. With
    // a null frame it has no parent and still runs, but set() then refuses to write the result.
    new PreviewQuestion(IP, MyFrame, LV, where); // deletes itself
}

void TNuVoPlayerSett::GetPreview(const QString &IP, QObject *MyFrame, const QPersistentModelIndex &LV)
{
    GetPreview(IP, MyFrame, LV, PreviewLog());
}
