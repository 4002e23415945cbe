#pragma once
// One mail over SMTP for the whole program (over libcurl): the connection
// starts in plain text and must be upgraded with STARTTLS before anything
// else is said (a server that does not offer it gets neither the login nor
// the mail), the server's certificate is checked against the system's
// certificates or a CA file of our own, then the account logs in and the
// message goes out as MIME: a UTF-8 text part and the attachments, base64.
//
//   trv::net::SmtpServer server{"mail.example.org", 587, "user", "secret"};
//   trv::net::MailMessage m;
//   m.from = "support@example.org"; m.to = {"software@example.org"};
//   m.subject = "Logging: Janssens"; m.body = "...";
//   m.attachments = {{"/path/Zip.zip", "Zip.zip"}};
//   trv::net::SmtpResult r = trv::net::sendMail(server, m);
//
// sendMail blocks until the server has taken the mail or the attempt has
// failed: call it from a background task, never on the window thread
// (there it refuses at once). A connect time-out, a total time-out and a
// stall time-out (no byte moving) bound every attempt; `abort`, when
// given, is polled while the transfer runs and ends it within a second.
// A mail is either taken whole by the server or not at all: the server
// keeps nothing of a transfer that ends before its last line.
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace trv::net {

struct SmtpServer {
    QString host;
    int port = 587;
    QString user;
    QString password;
    // PEM file with the certificates to trust; empty: the system's.
    QString caFile;
    int connectTimeoutMs = 15000;
    int totalTimeoutMs = 600000;
    // Nothing moved for this long ends the attempt (whole seconds).
    int stallTimeoutMs = 60000;
};

struct MailAttachment {
    QString path;     // the file sent
    QString fileName; // the name the receiver sees; empty: the file's own
};

struct MailMessage {
    QString from;
    QStringList to;
    QStringList cc;
    QString subject;
    QString body; // plain text, lines separated by "\n"
    QList<MailAttachment> attachments;
};

struct SmtpResult {
    bool ok = false;
    // "ESmtpTlsError" (no STARTTLS), "ESslError" (certificate, handshake),
    // "ESmtpLoginError", "ETimeout", "ENetworkError" (no connection, the
    // peer vanished), "ESmtpError" (a refusal), "EAborted", "EArgumentError"
    // (nothing to send to, an unreadable attachment, the window thread).
    QString errorClass;
    QString error; // names the server
};

SmtpResult sendMail(const SmtpServer &server, const MailMessage &message, const std::atomic<bool> *abort = nullptr);

// The subject as a header value: plain when it is printable ASCII, else an
// RFC 2047 encoded word (UTF-8, base64). Line breaks become blanks.
QByteArray encodeHeaderText(const QString &text);

} // namespace trv::net
