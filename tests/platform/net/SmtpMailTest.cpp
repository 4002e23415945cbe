// The SMTP sender against a loopback server that requires STARTTLS and a
// login: what arrives, and what a server that lacks TLS, refuses the login,
// shows a certificate we don't trust, stalls or vanishes gets.
#include "fakes/smtp/FakeSmtpServer.h"
#include "platform/net/SmtpMail.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

using trv::fake::FakeSmtpServer;
using trv::fake::TestCertificate;
using namespace trv::net;

namespace {

// Gives each case a server of its own with one known account, not yet started: a case sets a fault
// first if it wants one, then starts it. account() reads the port, so it is called after the start
// or has its port replaced.
class Smtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the case from running, so a missing certificate is
        // reported as that and not as a TLS error.
        ASSERT_TRUE(TestCertificate::localhost().ok()) << TestCertificate::localhost().error().toStdString();
        server.setAccount(QStringLiteral("support@korvanel.test"), QStringLiteral("geheim"));
    }
    SmtpServer account() const
    {
        SmtpServer s;
        // The name and not a numeric address, because the sender checks the certificate against
        // the host it was given.
        s.host = QStringLiteral("localhost");
        s.port = server.port();
        s.user = QStringLiteral("support@korvanel.test");
        s.password = QStringLiteral("geheim");
        // The test certificate is its own trust anchor; cases about trust replace this file.
        s.caFile = TestCertificate::localhost().certFile();
        s.connectTimeoutMs = 2000;
        // Short, so a stalled server costs a case about 3 s, well inside the 20 s that send()
        // waits.
        s.totalTimeoutMs = 3000;
        return s;
    }
    MailMessage message() const
    {
        MailMessage m;
        m.from = QStringLiteral("support@korvanel.test");
        m.to = {QStringLiteral("software@korvanel.test")};
        m.subject = QStringLiteral("Logging: Janssens");
        m.body = QStringLiteral("regel 1\nregel 2");
        return m;
    }
    // Sends on a pool thread while this thread's loop serves the fake.
    SmtpResult send(const SmtpServer &s, const MailMessage &m, const std::atomic<bool> *abort = nullptr)
    {
        // Copies both arguments, so the task does not depend on the caller's objects. Only the
        // pointer `abort` is copied: its flag must live until the task ends.
        QFuture<SmtpResult> f = QtConcurrent::run([=] { return sendMail(s, m, abort); });
        // An EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 20000));
        return f.result();
    }
    bool anyCommand(const QString &prefix) const
    {
        for (const QString &c : server.commands)
            if (c.section(QLatin1Char(' '), 1).startsWith(prefix, Qt::CaseInsensitive))
                return true;
        return false;
    }

    FakeSmtpServer server;
    QTemporaryDir dir;
};

TEST_F(Smtp, TheMailArrivesWholeOverTlsAfterTheLogin)
{
    ASSERT_TRUE(server.start());
    QByteArray archive;
    // A pattern with all byte values, zero, CR and LF among them (LF at 38, CR at 75). The i / 251
    // shifts it, so it does not repeat every 256 bytes: byte 0 is 0 but byte 256 is 1, and a lost
    // or swapped block shows.
    for (int i = 0; i < 300000; ++i)
        archive += char(i * 7 + i / 251);
    const QString zip = dir.filePath("Zip.zip");
    ASSERT_TRUE(trv::test::writeFile(zip, archive));
    MailMessage m = message();
    // Not plain ASCII and too long for one encoded word, so the header has to be encoded in pieces
    // and joined again by the reader.
    m.subject = QStringLiteral("Logging: Café Ørsted – één twee drie vier vijf zes zeven acht negen tien");
    m.cc = {QStringLiteral("jan@voorbeeld.test"), QStringLiteral("an@voorbeeld.test")};
    // In SMTP a line with a single dot ends the mail and a leading dot is doubled on the way, so
    // the second line must come back with exactly one. The 200 characters must arrive as one line,
    // however the transfer wraps them.
    m.body = QStringLiteral("Regel één\n.begint met een punt\n%1").arg(QString(200, QLatin1Char('x')));
    m.attachments = {{zip, QStringLiteral("Zip.zip")}};

    const SmtpResult r = send(account(), m);
    ASSERT_TRUE(r.ok) << r.errorClass.toStdString() << " " << r.error.toStdString();
    ASSERT_EQ(server.mails.size(), 1);
    const trv::fake::StoredMail &stored = server.mails.first();
    EXPECT_TRUE(stored.tls);
    EXPECT_EQ(stored.user, "support@korvanel.test");
    EXPECT_EQ(stored.from, "support@korvanel.test");
    // The envelope names the Cc addresses as well, after the To address: the headers alone deliver
    // nothing.
    EXPECT_EQ(stored.rcpt, (QList<QByteArray>{"software@korvanel.test", "jan@voorbeeld.test", "an@voorbeeld.test"}));
    const trv::fake::ParsedMail p = trv::fake::parseMail(stored.data);
    EXPECT_EQ(p.headers.value("subject"), m.subject);
    EXPECT_EQ(p.headers.value("to"), "<software@korvanel.test>");
    EXPECT_EQ(p.headers.value("cc"), "<jan@voorbeeld.test>, <an@voorbeeld.test>");
    // Line ends given as \n arrive as \r\n, the form mail uses.
    EXPECT_EQ(p.text, QStringLiteral("Regel één\r\n.begint met een punt\r\n") + QString(200, QLatin1Char('x')));
    ASSERT_EQ(p.attachments.size(), 1);
    EXPECT_EQ(p.attachments.first().first, "Zip.zip");
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
    EXPECT_TRUE(p.attachments.first().second == archive);
    // Nothing but the greeting and STARTTLS went over the plain connection.
    for (const QString &c : server.commands) {
        // The fake puts PLAIN before each command that came in before TLS.
        if (c.startsWith(QLatin1String("PLAIN "))) {
            EXPECT_TRUE(c == "PLAIN STARTTLS" || c.startsWith("PLAIN EHLO")) << c.toStdString();
        }
    }
}

TEST_F(Smtp, FailuresSendNothing)
{
    struct Case {
        const char *name;
        FakeSmtpServer::Fault fault;
        // The certificate shown and the one trusted are set apart, so each check fails alone: the
        // stranger is shown while localhost is trusted, but the one for another name is trusted
        // too, and only its name is wrong.
        const TestCertificate *served;
        const TestCertificate *trusted;
        const char *password;
        const char *errorClass;
        bool loginTried; // the account's name reached the server
    };
    const Case cases[] = {
        {"no STARTTLS", FakeSmtpServer::Fault::NoStartTls, &TestCertificate::localhost(), &TestCertificate::localhost(),
         "geheim", "ESmtpTlsError", false},
        {"refused login", FakeSmtpServer::Fault::None, &TestCertificate::localhost(), &TestCertificate::localhost(),
         "fout", "ESmtpLoginError", true},
        {"untrusted certificate", FakeSmtpServer::Fault::None, &TestCertificate::stranger(),
         &TestCertificate::localhost(), "geheim", "ESslError", false},
        {"certificate for another name", FakeSmtpServer::Fault::None, &TestCertificate::otherName(),
         &TestCertificate::otherName(), "geheim", "ESslError", false},
        {"silent after connecting", FakeSmtpServer::Fault::SilentAtStart, &TestCertificate::localhost(),
         &TestCertificate::localhost(), "geheim", "ETimeout", false},
        {"silent after the data", FakeSmtpServer::Fault::SilentAfterData, &TestCertificate::localhost(),
         &TestCertificate::localhost(), "geheim", "ETimeout", true},
        {"gone in the middle of the data", FakeSmtpServer::Fault::DropInData, &TestCertificate::localhost(),
         &TestCertificate::localhost(), "geheim", "ENetworkError", true},
    };
    const QString zip = dir.filePath("Zip.zip");
    ASSERT_TRUE(trv::test::writeFile(zip, QByteArray(200000, 'z')));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.served->ok() && c.trusted->ok());
        // A new server for each row, so commands and mails hold nothing from the row before.
        FakeSmtpServer fake;
        fake.setAccount(QStringLiteral("support@korvanel.test"), QStringLiteral("geheim"));
        fake.setFault(c.fault, 5000);
        ASSERT_TRUE(fake.start(*c.served));
        SmtpServer s = account();
        // account() carries the port of the fixture's own server, which this case never starts.
        s.port = fake.port();
        s.password = QString::fromLatin1(c.password);
        s.caFile = c.trusted->certFile();
        MailMessage m = message();
        m.attachments = {{zip, QString()}};
        QElapsedTimer t;
        t.start();
        const SmtpResult r = send(s, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorClass, QLatin1String(c.errorClass)) << r.error.toStdString();
        // Each error names the host and port, whatever the stage at which the attempt failed.
        EXPECT_TRUE(r.error.contains(QStringLiteral("localhost:%1").arg(fake.port()))) << r.error.toStdString();
        // The sender's own limit is 3 s, so this leaves room for a slow machine but not for a
        // stall without end.
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_TRUE(fake.mails.isEmpty());
        bool login = false, plainMail = false;
        for (const QString &cmd : fake.commands) {
            // The first word tells how the command came in, so it is cut off before the
            // comparison: "PLAIN EHLO x" becomes "EHLO x".
            login = login || cmd.section(QLatin1Char(' '), 1).startsWith(QLatin1String("AUTH"));
            plainMail = plainMail || (cmd.startsWith("PLAIN ") && cmd.contains("MAIL FROM"));
        }
        // Checked both ways: a login must be seen where the fault comes after it, and none where
        // TLS was missing or its certificate was refused.
        EXPECT_EQ(login, c.loginTried);
        EXPECT_FALSE(plainMail);
    }
}

TEST_F(Smtp, NoServerAtTheAddress)
{
    SmtpServer s = account();
    s.port = trv::test::unusedPort();
    const SmtpResult r = send(s, message());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorClass, "ENetworkError");
}

TEST_F(Smtp, StoppingEndsAStalledAttemptAtOnce)
{
    server.setFault(FakeSmtpServer::Fault::SilentAtStart);
    ASSERT_TRUE(server.start());
    SmtpServer s = account();
    // Far above the 5 s allowed below, so an end in time comes from the flag and not from this
    // limit.
    s.totalTimeoutMs = 60000;
    std::atomic<bool> stop{false};
    QElapsedTimer t;
    t.start();
    // Not through send(), which returns only when the attempt is over and would leave no moment to
    // set the flag.
    QFuture<SmtpResult> f = QtConcurrent::run([&] { return sendMail(s, message(), &stop); });
    // Waits for the connection, so the flag meets an attempt already stalled and not one that has
    // yet to begin.
    ASSERT_TRUE(trv::test::waitFor([&] { return server.connections == 1; }));
    stop = true;
    ASSERT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 5000));
    EXPECT_EQ(f.result().errorClass, "EAborted");
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(Smtp, RefusedBeforeConnecting)
{
    // Started although nothing should reach it: only with a server listening does the count of
    // zero connections at the end prove anything.
    ASSERT_TRUE(server.start());
    struct Case {
        const char *name;
        // Spoils one thing in an account and a message that are otherwise good, so the refusal can
        // have no other cause.
        std::function<void(SmtpServer &, MailMessage &)> change;
    };
    const Case cases[] = {
        {"no recipient", [](SmtpServer &, MailMessage &m) { m.to.clear(); }},
        {"an attachment that is not there",
         [this](SmtpServer &, MailMessage &m) { m.attachments = {{dir.filePath("weg.zip"), QString()}}; }},
        {"no server", [](SmtpServer &s, MailMessage &) { s.host.clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer s = account();
        MailMessage m = message();
        c.change(s, m);
        const SmtpResult r = send(s, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorClass, "EArgumentError");
    }
    // On the window thread nothing is even tried.
    const SmtpResult r = sendMail(account(), message());
    EXPECT_EQ(r.errorClass, "EArgumentError");
    // Covers the rows above as well as the direct call, since they all used this server's port.
    EXPECT_EQ(server.connections, 0);
}

TEST(SmtpHeader, SubjectTexts)
{
    EXPECT_EQ(encodeHeaderText(QStringLiteral("Logging: Janssens")), "Logging: Janssens");
    // A line break typed into a name cannot start a header of its own.
    EXPECT_EQ(encodeHeaderText(QStringLiteral("Logging: a\r\nBcc: x@y.z")), "Logging: a Bcc: x@y.z");
    // 99 bytes in UTF-8 (9, then 40 times 2, then 4 and 6), which make 132 characters of base64:
    // too many for one word, so the text must be split.
    const QString long_ = QStringLiteral("Logging: ") + QString(40, QChar(0x00E9)) + QStringLiteral("\U0001F600 einde");
    const QByteArray encoded = encodeHeaderText(long_);
    for (const QByteArray &word : encoded.split(' ')) {
        EXPECT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        // 75 characters is the most that the mail standard allows an encoded word, its marks
        // included.
        EXPECT_LE(word.size(), 75);
    }
    // The opening mark takes 10 characters and the closing one 2, so mid(10, size - 12) is the
    // base64 alone. Each word is decoded by itself because each may end in padding; the spaces
    // between words are not part of the text.
    QByteArray joined;
    for (const QByteArray &word : encoded.split(' '))
        joined += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    EXPECT_EQ(QString::fromUtf8(joined), long_);
}

} // namespace
