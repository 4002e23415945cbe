#pragma once
// A mail submission server on 127.0.0.1 for tests: SMTP with STARTTLS on a
// test certificate made at run time, login (AUTH PLAIN and LOGIN, offered
// only once the connection is encrypted), and the mails it accepted kept
// in a list. Until STARTTLS has run it refuses the login and the mail.
// Faults: no STARTTLS offered, silence after the connection, silence after
// the mail's data, and the connection closed in the middle of the data.
// Runs on the thread that created it; the sender runs on another thread
// while the test keeps this one's event loop going (waitFor).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace trv::fake {

// A self-signed certificate and its key as PEM files (made once per test
// program with the openssl tool; ok() is false when it cannot run).
class TestCertificate {
public:
    // For "localhost" and 127.0.0.1.
    static const TestCertificate &localhost();
    // The same names on another key: a server nobody trusts.
    static const TestCertificate &stranger();
    // Trusted like localhost() would be, but made out for another name.
    static const TestCertificate &otherName();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString certFile() const { return m_cert; }
    QString keyFile() const { return m_key; }

private:
    TestCertificate(const QString &name, const QString &subject, const QString &altNames);
    QString m_cert, m_key, m_error;
    bool m_ok = false;
};

// A mail the server accepted (answered "250" after its data).
struct StoredMail {
    QByteArray from;        // the envelope sender, without < >
    QList<QByteArray> rcpt; // the envelope recipients, without < >
    QByteArray data;        // the message as sent, dots unstuffed
    QString user;           // the account that logged in
    bool tls = false;
};

// A stored message taken apart: its headers (names lower-case, values
// unfolded, encoded words decoded), its text and its attachments.
struct ParsedMail {
    QMap<QByteArray, QString> headers;
    QString text;
    QList<QPair<QString, QByteArray>> attachments; // file name, decoded bytes
};
ParsedMail parseMail(const QByteArray &data);

class FakeSmtpServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Fault {
        None,
        NoStartTls,      // STARTTLS is not offered (and refused)
        SilentAtStart,   // accepts the connection, never greets
        SilentAfterData, // takes the whole mail, never answers it
        DropInData,      // closes the connection after dropAfter bytes of data
    };

    explicit FakeSmtpServer(QObject *parent = nullptr);
    ~FakeSmtpServer() override;

    bool start(const TestCertificate &cert = TestCertificate::localhost());
    quint16 port() const { return serverPort(); }

    void setAccount(const QString &user, const QString &password);
    void setFault(Fault f, int dropAfter = 0);

    QList<StoredMail> mails;
    // Every command line the server read, "TLS " or "PLAIN " first.
    QStringList commands;
    int connections = 0;

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Session;
    void onReadyRead(Session *s);
    void command(Session *s, const QByteArray &line);
    void dataLine(Session *s);
    void reply(Session *s, const QByteArray &text);
    void checkLogin(Session *s, const QString &user, const QString &password);

    QString m_cert, m_key;
    QString m_user, m_password;
    Fault m_fault = Fault::None;
    int m_dropAfter = 0;
    QList<Session *> m_sessions;
};

} // namespace trv::fake
