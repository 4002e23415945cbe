/*
 * Runs an SMTP submission server for tests and takes the mails it accepted apart. Each connection
 * gets a Session whose state decides how the next bytes are read: onReadyRead cuts command lines
 * for command(), or hands everything to dataLine() while a message is coming in. The way to a
 * stored mail is STARTTLS, a login if an account is set, MAIL, RCPT, DATA. The certificates come
 * from the openssl tool and are passed on as file paths, so start() must succeed before a client
 * connects. parseMail works on the stored bytes alone and needs no server.
 */
#include "fakes/smtp/FakeSmtpServer.h"

#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

namespace trv::fake {

// ---------------------------------------------------------------- certificates

namespace {
// One temporary folder serves all certificates. As a function static it is created at first use,
// and it removes itself with its files when the program ends.
QTemporaryDir &certFolder()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

// Runs openssl synchronously to write a fresh key and a self-signed certificate. The file names
// derive from name, so two certificates need different names or the second would overwrite the
// first. A failure leaves m_ok false and the reason in m_error.
TestCertificate::TestCertificate(const QString &name, const QString &subject, const QString &altNames)
{
    m_cert = certFolder().filePath(name + QStringLiteral("-cert.pem"));
    m_key = certFolder().filePath(name + QStringLiteral("-key.pem"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), m_key, QStringLiteral("-out"), m_cert, QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-subj"), subject, QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=") + altNames});
    // This also covers a tool that cannot be started: waitForFinished then returns false and
    // errorString() supplies the reason, as there is no error output to read.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return;
    }
    m_ok = QFile::exists(m_cert) && QFile::exists(m_key);
    if (!m_ok)
        m_error = QStringLiteral("openssl wrote no certificate");
}

const TestCertificate &TestCertificate::localhost()
{
    static const TestCertificate c(QStringLiteral("localhost"), QStringLiteral("/CN=localhost"),
                                   QStringLiteral("DNS:localhost,IP:127.0.0.1"));
    return c;
}

// Has the same subject and alternative names as localhost(), so a name check passes. Only the key
// differs, since each openssl run makes a new one, and a client that trusts just the localhost()
// certificate must refuse it.
const TestCertificate &TestCertificate::stranger()
{
    static const TestCertificate c(QStringLiteral("stranger"), QStringLiteral("/CN=localhost"),
                                   QStringLiteral("DNS:localhost,IP:127.0.0.1"));
    return c;
}

const TestCertificate &TestCertificate::otherName()
{
    static const TestCertificate c(QStringLiteral("othername"), QStringLiteral("/CN=mail.elsewhere.invalid"),
                                   QStringLiteral("DNS:mail.elsewhere.invalid"));
    return c;
}

// ---------------------------------------------------------------- parsing

namespace {

// Turns "=3D" into "=" and drops an "=" at a line end together with the break, so the two lines
// join. An "=" that no hex digits follow is kept as it stands, and the characters after it are
// then copied normally.
QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 2 < in.size() && in.at(i + 1) == '\r' && in.at(i + 2) == '\n') {
            i += 2; // soft line break
            continue;
        }
        if (i + 1 < in.size() && in.at(i + 1) == '\n') {
            i += 1;
            continue;
        }
        bool ok = false;
        const int v = in.mid(i + 1, 2).toInt(&ok, 16);
        if (ok) {
            out += char(v);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Replaces each encoded word (=?charset?B or Q?payload?=) by its decoded text and copies what lies
// between unchanged. The last group of the pattern swallows white space only when another encoded
// word follows: "=?utf-8?Q?a_b?= =?utf-8?Q?c?=" becomes "a bc".
QString decodeWords(const QString &value)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?=(\\s+(?==\\?))?"));
    QString out;
    int at = 0;
    auto it = word.globalMatch(value);
    while (it.hasNext()) {
        const auto m = it.next();
        out += value.mid(at, m.capturedStart() - at);
        const QByteArray payload = m.captured(3).toLatin1();
        QByteArray bytes;
        if (m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            bytes = QByteArray::fromBase64(payload);
        } else {
            QByteArray q = payload;
            // Must come before the decoding: an underscore meant literally is sent as "=5F" and
            // would otherwise become a space too.
            q.replace('_', ' ');
            bytes = decodeQuotedPrintable(q);
        }
        out += QString::fromUtf8(bytes);
        at = m.capturedEnd();
    }
    out += value.mid(at);
    return out;
}

// Headers up to the first empty line; the rest is the body.
QMap<QByteArray, QString> splitHeaders(const QByteArray &data, QByteArray *body)
{
    QMap<QByteArray, QString> headers;
    // Without an empty line the whole input counts as headers and the body is empty.
    int end = data.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? data : data.left(end);
    *body = end < 0 ? QByteArray() : data.mid(end + 4);
    QByteArray name, value;
    // Stores the header collected so far. It runs when the next header starts and once after the
    // loop, because a header is complete only when no folded line can follow. A repeated header
    // name overwrites the earlier value.
    auto flush = [&] {
        if (!name.isEmpty())
            headers.insert(name.toLower(), decodeWords(QString::fromUtf8(value.trimmed())));
        name.clear();
        value.clear();
    };
    for (const QByteArray &line : head.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        // A line that starts with a blank or tab continues the previous header; its indentation
        // shrinks to one space.
        if (!l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t')) {
            value += ' ' + l.trimmed();
            continue;
        }
        flush();
        const int colon = l.indexOf(':');
        if (colon > 0) {
            name = l.left(colon).trimmed();
            value = l.mid(colon + 1);
        }
    }
    flush();
    return headers;
}

// Finds a parameter such as boundary="x" or boundary=x in a header value and returns x for both
// forms, or a null string if it is absent.
QString parameter(const QString &header, const QString &name)
{
    const QRegularExpression re(name + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(header);
    if (!m.hasMatch())
        return {};
    // Group 2 is null only for the unquoted form. Testing for null, not for empty, lets name=""
    // give an empty string instead of the two quote characters.
    return m.captured(2).isNull() ? m.captured(1) : m.captured(2);
}

QByteArray decodeBody(const QMap<QByteArray, QString> &headers, const QByteArray &body)
{
    const QString enc = headers.value("content-transfer-encoding").trimmed().toLower();
    if (enc == QLatin1String("base64")) {
        QByteArray b = body;
        b.replace("\r", "").replace("\n", "");
        return QByteArray::fromBase64(b);
    }
    if (enc == QLatin1String("quoted-printable"))
        return decodeQuotedPrintable(body);
    return body;
}

// Walks the message recursively. A multipart body is cut at its boundary and each piece comes back
// here as a message of its own; any other part ends up in the attachments or is appended to the
// text. Only the outermost call stores headers, so those of inner parts don't replace them.
void parsePart(const QByteArray &data, ParsedMail *out, bool top)
{
    QByteArray body;
    const QMap<QByteArray, QString> headers = splitHeaders(data, &body);
    if (top)
        out->headers = headers;
    const QString type = headers.value("content-type");
    if (type.startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive)) {
        const QByteArray boundary = "--" + parameter(type, QStringLiteral("boundary")).toLatin1();
        int at = body.indexOf(boundary);
        while (at >= 0) {
            at += boundary.size();
            // Two dashes right after the boundary mark the end of the multipart; what follows is
            // ignored.
            if (body.mid(at, 2) == "--")
                break;
            at = body.indexOf('\n', at) + 1;
            // The line break before a boundary belongs to the boundary, not to the part, so the
            // part ends in front of it. Adding 2 to next then puts at back on the dashes of that
            // boundary. A last part with no boundary after it is dropped.
            const int next = body.indexOf("\r\n" + boundary, at);
            if (next < 0)
                break;
            parsePart(body.mid(at, next - at), out, false);
            at = next + 2;
        }
        return;
    }
    const QString disposition = headers.value("content-disposition");
    QString fileName = parameter(disposition, QStringLiteral("filename"));
    if (fileName.isEmpty())
        fileName = parameter(type, QStringLiteral("name"));
    const QByteArray decoded = decodeBody(headers, body);
    // A file name alone makes a part an attachment, even if its disposition is missing or inline.
    if (!fileName.isEmpty() || disposition.startsWith(QLatin1String("attachment"), Qt::CaseInsensitive))
        out->attachments.append({fileName, decoded});
    else
        out->text += QString::fromUtf8(decoded);
}

} // namespace

ParsedMail parseMail(const QByteArray &data)
{
    ParsedMail m;
    parsePart(data, &m, true);
    return m;
}

// ---------------------------------------------------------------- server

struct FakeSmtpServer::Session {
    enum class State { Command, AuthPlain, AuthLoginUser, AuthLoginPassword, Data, Silent };
    QSslSocket *socket = nullptr;
    QByteArray buffer;
    State state = State::Command;
    bool tls = false;
    bool authed = false;
    QString user;
    QString loginUser;
    QByteArray from;
    QList<QByteArray> rcpt;
    QByteArray data;
    qsizetype scanned = 0; // bytes of data already searched for the end mark
};

FakeSmtpServer::FakeSmtpServer(QObject *parent) : QTcpServer(parent) {}

// Sessions stay in the list after their client has gone, so the pointers held by the socket
// lambdas remain valid until here. The sockets have no parent and are deleted by hand.
FakeSmtpServer::~FakeSmtpServer()
{
    for (Session *s : m_sessions) {
        s->socket->abort();
        delete s->socket;
        delete s;
    }
}

// Returns false if the certificate could not be made or Qt has no TLS support. Otherwise it
// listens on a free loopback port, which port() reports afterwards.
bool FakeSmtpServer::start(const TestCertificate &cert)
{
    if (!cert.ok() || !QSslSocket::supportsSsl())
        return false;
    m_cert = cert.certFile();
    m_key = cert.keyFile();
    return listen(QHostAddress::LocalHost, 0);
}

void FakeSmtpServer::setAccount(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

void FakeSmtpServer::setFault(Fault f, int dropAfter)
{
    m_fault = f;
    m_dropAfter = dropAfter;
}

// Replaces QTcpServer's own handling, so no pending connection is queued and the server keeps the
// socket itself. Key and certificate are set now because startServerEncryption() needs them later;
// until then the socket carries plain text.
void FakeSmtpServer::incomingConnection(qintptr handle)
{
    auto *s = new Session;
    s->socket = new QSslSocket;
    if (!s->socket->setSocketDescriptor(handle)) {
        delete s->socket;
        delete s;
        return;
    }
    ++connections;
    m_sessions << s;
    QFile certFile(m_cert), keyFile(m_key);
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    s->socket->setLocalCertificate(QSslCertificate(certFile.readAll()));
    s->socket->setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    s->socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(s->socket, &QSslSocket::readyRead, this, [this, s] { onReadyRead(s); });
    connect(s->socket, &QSslSocket::encrypted, this, [s] {
        s->tls = true;
        s->authed = false;
    });
    if (m_fault == Fault::SilentAtStart) {
        s->state = Session::State::Silent;
        return;
    }
    reply(s, "220 fake.localhost ESMTP ready");
}

// Flushes at once so that the answer is handed to the system before a caller goes on to start
// encryption or abort the connection.
void FakeSmtpServer::reply(Session *s, const QByteArray &text)
{
    s->socket->write(text + "\r\n");
    s->socket->flush();
}

// The state is looked at again on every turn because command() can change it. If "DATA" and the
// first message lines arrive in one read, the lines after "DATA" go to dataLine() and are not
// taken for commands. An incomplete line stays in the buffer until more bytes come.
void FakeSmtpServer::onReadyRead(Session *s)
{
    s->buffer += s->socket->readAll();
    for (;;) {
        if (s->state == Session::State::Silent) {
            s->buffer.clear();
            return;
        }
        if (s->state == Session::State::Data) {
            dataLine(s);
            return;
        }
        const int nl = s->buffer.indexOf("\r\n");
        if (nl < 0)
            return;
        const QByteArray line = s->buffer.left(nl);
        s->buffer.remove(0, nl + 2);
        command(s, line);
    }
}

// Ends the login exchange either way: the state returns to Command, so after a 535 the client can
// try again on the same connection.
void FakeSmtpServer::checkLogin(Session *s, const QString &user, const QString &password)
{
    s->state = Session::State::Command;
    if (user == m_user && password == m_password) {
        s->authed = true;
        s->user = user;
        reply(s, "235 2.7.0 Authentication successful");
    } else {
        reply(s, "535 5.7.8 Authentication credentials invalid");
    }
}

void FakeSmtpServer::command(Session *s, const QByteArray &line)
{
    // The prefix records whether the line came encrypted, so a test can check what was sent before
    // the handshake. Login answers are logged too, message data is not.
    commands << (s->tls ? QStringLiteral("TLS ") : QStringLiteral("PLAIN ")) + QString::fromUtf8(line);
    switch (s->state) {
    case Session::State::AuthPlain: {
        // The decoded answer has the form identity NUL user NUL password, so user and password are
        // parts 1 and 2. value() yields an empty entry if the answer has fewer parts.
        const QList<QByteArray> parts = QByteArray::fromBase64(line).split('\0');
        checkLogin(s, parts.value(1), parts.value(2));
        return;
    }
    case Session::State::AuthLoginUser:
        s->loginUser = QString::fromUtf8(QByteArray::fromBase64(line));
        s->state = Session::State::AuthLoginPassword;
        reply(s, "334 UGFzc3dvcmQ6");
        return;
    case Session::State::AuthLoginPassword:
        checkLogin(s, s->loginUser, QString::fromUtf8(QByteArray::fromBase64(line)));
        return;
    // Only Command gets here: onReadyRead handles Data and Silent before it calls command().
    default:
        break;
    }
    const QByteArray verb = line.split(' ').value(0).toUpper();
    const bool offerTls = m_fault != Fault::NoStartTls;
    // STARTTLS is listed only before encryption and AUTH only after it, so a client must send EHLO
    // again after the handshake to see the login methods. "250-" announces further lines; "250 "
    // marks the last.
    if (verb == "EHLO") {
        QByteArray r = "250-fake.localhost\r\n";
        if (offerTls && !s->tls)
            r += "250-STARTTLS\r\n";
        if (s->tls)
            r += "250-AUTH PLAIN LOGIN\r\n";
        r += "250 8BITMIME";
        reply(s, r);
    } else if (verb == "HELO") {
        reply(s, "250 fake.localhost");
    } else if (verb == "STARTTLS") {
        if (!offerTls || s->tls) {
            reply(s, "502 5.5.1 Not available");
            return;
        }
        // This answer must leave in plain text, before the handshake starts.
        reply(s, "220 2.0.0 Ready to start TLS");
        s->socket->startServerEncryption();
    } else if (verb == "AUTH") {
        if (!s->tls) {
            reply(s, "530 5.7.0 Must issue a STARTTLS command first");
            return;
        }
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray mech = parts.value(1).toUpper();
        if (mech == "PLAIN") {
            if (parts.size() > 2) {
                const QList<QByteArray> p = QByteArray::fromBase64(parts.value(2)).split('\0');
                checkLogin(s, p.value(1), p.value(2));
            } else {
                s->state = Session::State::AuthPlain;
                reply(s, "334 ");
            }
        } else if (mech == "LOGIN") {
            if (parts.size() > 2) {
                s->loginUser = QString::fromUtf8(QByteArray::fromBase64(parts.value(2)));
                s->state = Session::State::AuthLoginPassword;
                reply(s, "334 UGFzc3dvcmQ6");
            } else {
                s->state = Session::State::AuthLoginUser;
                reply(s, "334 VXNlcm5hbWU6");
            }
        } else {
            reply(s, "504 5.5.4 Unrecognized authentication type");
        }
    } else if (verb == "MAIL") {
        if (!s->tls) {
            reply(s, "530 5.7.0 Must issue a STARTTLS command first");
        } else if (!m_user.isEmpty() && !s->authed) {
            reply(s, "530 5.7.0 Authentication required");
        } else {
            // Takes what stands between the angle brackets and ignores parameters after them:
            // "MAIL FROM:<joe> SIZE=10" gives "joe", and "<>" gives an empty sender.
            const int lt = line.indexOf('<'), gt = line.indexOf('>');
            s->from = lt >= 0 && gt > lt ? line.mid(lt + 1, gt - lt - 1) : QByteArray();
            s->rcpt.clear();
            reply(s, "250 2.1.0 Ok");
        }
    } else if (verb == "RCPT") {
        if (!s->tls || (!m_user.isEmpty() && !s->authed)) {
            reply(s, "530 5.7.0 Not now");
            return;
        }
        const int lt = line.indexOf('<'), gt = line.indexOf('>');
        s->rcpt << (lt >= 0 && gt > lt ? line.mid(lt + 1, gt - lt - 1) : QByteArray());
        reply(s, "250 2.1.5 Ok");
    } else if (verb == "DATA") {
        if (s->rcpt.isEmpty()) {
            reply(s, "554 5.5.1 No valid recipients");
            return;
        }
        s->state = Session::State::Data;
        s->data.clear();
        s->scanned = 0;
        reply(s, "354 End data with <CR><LF>.<CR><LF>");
    } else if (verb == "RSET" || verb == "NOOP") {
        reply(s, "250 2.0.0 Ok");
    } else if (verb == "QUIT") {
        reply(s, "221 2.0.0 Bye");
        s->socket->disconnectFromHost();
    } else {
        reply(s, "502 5.5.2 Command not recognized");
    }
}

// Gathers message bytes until the end mark, then stores the mail and returns to commands. It also
// runs right after DATA with an empty buffer, so DropInData with dropAfter 0 cuts the connection
// before any message byte is read.
void FakeSmtpServer::dataLine(Session *s)
{
    s->data += s->buffer;
    s->buffer.clear();
    if (m_fault == Fault::DropInData && s->data.size() >= m_dropAfter) {
        s->state = Session::State::Silent;
        s->socket->abort();
        return;
    }
    const QByteArray end = "\r\n.\r\n";
    // Only the new bytes (and the four before them) can complete the end
    // mark: a large mail is not searched from its start on every read.
    const int at = s->data.indexOf(end, std::max<qsizetype>(0, s->scanned - 4));
    s->scanned = s->data.size();
    if (at < 0)
        return;
    // Keeps the first line break of the end mark, which closes the last message line. Bytes after
    // the mark, such as a "QUIT" sent along, go back to the buffer as commands.
    QByteArray body = s->data.left(at + 2);
    s->buffer = s->data.mid(at + end.size());
    s->data.clear();
    s->scanned = 0;
    // Dot-unstuffing: a line that begins with ".." was sent for ".".
    body.replace("\r\n..", "\r\n.");
    if (body.startsWith(".."))
        body.remove(0, 1);
    if (m_fault == Fault::SilentAfterData) {
        s->state = Session::State::Silent;
        return;
    }
    StoredMail m;
    m.from = s->from;
    m.rcpt = s->rcpt;
    m.data = body;
    m.user = s->user;
    m.tls = s->tls;
    mails << m;
    s->state = Session::State::Command;
    reply(s, "250 2.0.0 Ok: queued");
    // Those bytes have already been read from the socket, so no new readyRead would announce them.
    // The state must be Command by now, or they would be taken for message data.
    if (!s->buffer.isEmpty())
        onReadyRead(s);
}

} // namespace trv::fake
