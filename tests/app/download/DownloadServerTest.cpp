// The app download server as clients on the wire see it: curl for each
// answer of the protocol (credentials, archive, HEAD, missing archive,
// other methods) and a headless chromium that downloads the archive the
// way a browser does (a 401 challenge, then the credentials of the URL).
// The server listens on 127.0.0.1 only. The server comes from the
// program's HTTP part; one case names a part that is not there.
#include "app/AppDownloadServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Reply {
    int status = 0;
    QList<QByteArray> head; // header lines
    QByteArray body;
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &h : head)
            if (h.toLower().startsWith(name.toLower() + ':'))
                return h.mid(name.size() + 1).trimmed();
        return {};
    }
};

// Runs curl against the server; the answer's head and body.
Reply curl(quint16 port, const QStringList &args, const QString &path = QStringLiteral("/UnNamed.zip"))
{
    QProcess p;
    p.start(QStringLiteral("curl"), QStringList{"-s", "-i", "--max-time", "30"} + args
                                         + QStringList{QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    Reply r;
    const qsizetype end = out.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = out.left(end).split('\n');
    if (!lines.isEmpty())
        r.status = lines.first().split(' ').value(1).toInt();
    for (const QByteArray &l : lines.mid(1))
        r.head << l.trimmed();
    r.body = end < 0 ? QByteArray() : out.mid(end + 4);
    return r;
}

class DownloadServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        archive = dir.path() + QStringLiteral("/MobExports/UnNamed.zip");
        bytes = QByteArray("PK\x03\x04", 4);
        for (int i = 0; i < 200000; ++i)
            bytes.append(char(i * 7919 % 251));
        ASSERT_TRUE(trv::test::writeFile(archive, bytes));
        server.SetArchive(archive);
        server.OnProgress = [this](const QString &l) { progress << l; };
        server.OnDownloaded = [this](const QString &c) { downloads << c; };
        port = server.Start(0, QHostAddress::LocalHost);
        ASSERT_NE(port, 0) << server.ErrorString().toStdString();
    }

    QTemporaryDir dir;
    QString archive;
    QByteArray bytes;
    TAppDownloadServer server;
    quint16 port = 0;
    QStringList progress;
    QStringList downloads;
    trv::test::PromptScope prompts;
};

} // namespace

TEST_F(DownloadServer, CredentialsComeFirst)
{
    trv::test::LogCapture log;
    const struct {
        const char *what;
        QStringList args;
        bool logged;
    } cases[] = {
        {"none", {}, false},
        {"wrong password", {"-u", "user:QIVA"}, false},
        {"wrong user", {"-u", "admin:qiva"}, false},
        {"password with more", {"-u", "user:qiva2"}, false},
        {"not base64", {"-H", "Authorization: Basic !!!"}, true},
        {"no colon", {"-H", "Authorization: Basic dXNlcnFpdmE="}, true},
        {"other scheme", {"-H", "Authorization: Bearer dXNlcjpxaXZh"}, true},
        {"scheme only", {"-H", "Authorization: Basic"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = curl(port, c.args);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.header("WWW-Authenticate"), QByteArray("Basic realm=\" \""));
        EXPECT_FALSE(r.body.contains("PK\x03\x04"));
        EXPECT_EQ(log.contains(QStringLiteral("malformed Authorization header from 127.0.0.1")), c.logged);
    }
    trv::test::quiet();
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    // Even without an archive, a client without credentials learns nothing.
    QFile::remove(archive);
    EXPECT_EQ(curl(port, {}).status, 401);
}

TEST_F(DownloadServer, TheArchiveForItsOwnNameOnly)
{
    const struct {
        const char *path;
        bool served;
    } cases[] = {
        {"/UnNamed.zip", true},
        {"/UnNamed.zip?x=1", true},
        {"/", false},
        {"/iets/anders?x=1", false},
        {"/Ander.zip", false},                  // another export of the project
        {"/MobExports/UnNamed.zip", false},
        {"/UnNamed", false},
    };
    int served = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const Reply r = curl(port, {"-u", "user:qiva"}, QString::fromLatin1(c.path));
        if (c.served) {
            ++served;
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.header("Content-Type"), QByteArray("application/zip"));
            EXPECT_EQ(r.header("Content-Length").toLongLong(), bytes.size());
            EXPECT_EQ(r.body, bytes);
        } else {
            EXPECT_EQ(r.status, 404);
            EXPECT_TRUE(r.body.isEmpty());
        }
    }
    // POST is answered the same way.
    const Reply post = curl(port, {"-u", "user:qiva", "-X", "POST", "-d", "x=1"});
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.body, bytes);

    ASSERT_TRUE(trv::test::waitFor([&] { return downloads.size() == served + 1; }));
    trv::test::quiet();
    EXPECT_EQ(downloads.size(), served + 1) << "a refused name is no download";
    EXPECT_EQ(downloads.first(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(progress.contains(QStringLiteral("Projectgegevens gedownload door: 127.0.0.1")));
    EXPECT_TRUE(prompts->shown.isEmpty()) << "no dialog";
}

TEST_F(DownloadServer, HeadGivesTheHeadWithoutBody)
{
    const Reply r = curl(port, {"-u", "user:qiva", "-I"});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/zip"));
    EXPECT_EQ(r.header("Content-Length").toLongLong(), bytes.size());
    EXPECT_TRUE(r.body.isEmpty());
    // The connection carries the next request at once: no body was left on it.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(s.waitForConnected(5000));
    const QByteArray auth = "Authorization: Basic " + QByteArray("user:qiva").toBase64() + "\r\n";
    s.write("HEAD /UnNamed.zip HTTP/1.1\r\nHost: x\r\n" + auth + "\r\nHEAD /UnNamed.zip HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n");
    QByteArray got;
    while (got.count("HTTP/1.1 200") < 2 && s.waitForReadyRead(5000))
        got += s.readAll();
    // Each head ends where the next begins, and nothing follows the last.
    ASSERT_EQ(got.count("HTTP/1.1 200"), 2) << got.toStdString();
    const qsizetype end = got.indexOf("\r\n\r\n");
    EXPECT_TRUE(got.mid(end + 4).startsWith("HTTP/1.1 200")) << got.toStdString();
    EXPECT_TRUE(got.endsWith("\r\n\r\n")) << got.toStdString();
}

TEST_F(DownloadServer, AMissingArchiveIs404WithoutAQuestion)
{
    trv::test::LogCapture log;
    QFile::remove(archive);
    const Reply r = curl(port, {"-u", "user:qiva"});
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.body.isEmpty());
    ASSERT_TRUE(trv::test::waitFor([&] { return !progress.isEmpty(); }));
    EXPECT_EQ(progress, QStringList{QStringLiteral("De Zipfile bestaat niet!")});
    EXPECT_TRUE(log.contains(QStringLiteral("De Zipfile bestaat niet! (/UnNamed.zip asked, ") + archive));
    EXPECT_TRUE(prompts->shown.isEmpty()) << "no dialog";
    EXPECT_TRUE(downloads.isEmpty());

    // The path is read per request: the archive of the export chosen now.
    ASSERT_TRUE(trv::test::writeFile(dir.path() + QStringLiteral("/MobExports/Ander.zip"), "PK\x03\x04ander"));
    server.SetArchive(dir.path() + QStringLiteral("/MobExports/Ander.zip"));
    EXPECT_EQ(curl(port, {"-u", "user:qiva"}, QStringLiteral("/Ander.zip")).body, QByteArray("PK\x03\x04ander"));
    EXPECT_EQ(curl(port, {"-u", "user:qiva"}).status, 404) << "the export shown before is not served";
}

TEST_F(DownloadServer, OtherMethodsAreRefused)
{
    for (const char *m : {"PUT", "DELETE", "OPTIONS", "PATCH"}) {
        SCOPED_TRACE(m);
        const Reply r = curl(port, {"-u", "user:qiva", "-X", m});
        EXPECT_EQ(r.status, 405);
        EXPECT_EQ(r.header("Allow"), QByteArray("GET, HEAD, POST"));
        EXPECT_TRUE(r.body.isEmpty());
    }
}

TEST_F(DownloadServer, ErrorPagesEscapeWhatTheyEcho)
{
    const QString page = TAppDownloadServer::ErrorPageHead(QStringLiteral("GET"), QStringLiteral("<script>x</script>"),
                                                           QStringLiteral("12:00:00"), QStringLiteral("a\"b&c<d>"));
    EXPECT_EQ(page, QStringLiteral("<html><head><title>Korvanel Exporter</title></head><body>Command: GET<br />Host: "
                                   "&lt;script&gt;x&lt;/script&gt; @12:00:00<br />UserAgent: a&quot;b&amp;c&lt;d&gt;"));
}

TEST_F(DownloadServer, APortInUseIsRefusedClearly)
{
    TAppDownloadServer second;
    EXPECT_EQ(second.Start(port, QHostAddress::LocalHost), 0);
    EXPECT_FALSE(second.Running());
    EXPECT_FALSE(second.ErrorString().isEmpty());
    // The first still serves.
    EXPECT_EQ(curl(port, {"-u", "user:qiva"}).status, 200);
}

TEST_F(DownloadServer, StoppingClosesThePort)
{
    server.Stop();
    EXPECT_FALSE(server.Running());
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(s.waitForConnected(2000));
    // And it starts again.
    EXPECT_NE(server.Start(0, QHostAddress::LocalHost), 0);
}

TEST_F(DownloadServer, SeveralClientsAtOnce)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    QTemporaryDir out;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("curl"), {"-s", "--max-time", "30", "-u", "user:qiva", "-o",
                                          out.path() + QStringLiteral("/%1.zip").arg(i),
                                          QStringLiteral("http://127.0.0.1:%1/UnNamed.zip").arg(port)});
        clients.push_back(std::move(p));
    }
    for (auto &p : clients)
        EXPECT_TRUE(p->waitForFinished(60000));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(trv::test::readFile(out.path() + QStringLiteral("/%1.zip").arg(i)), bytes) << i;
}

TEST_F(DownloadServer, AHeadlessBrowserDownloadsIt)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    ASSERT_FALSE(chromium.isEmpty()) << "chromium is missing: scripts/install-deps.sh installs it";
    QTemporaryDir home;
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    browser.setProcessEnvironment(env);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(chromium, {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                             "--disable-background-networking", "--user-data-dir=" + home.path() + "/profile",
                             QStringLiteral("http://user:qiva@127.0.0.1:%1/UnNamed.zip").arg(port)});
    ASSERT_TRUE(browser.waitForStarted(30000));
    const QString saved = home.path() + QStringLiteral("/Downloads/UnNamed.zip");
    const bool got = trv::test::waitFor([&] { return trv::test::readFile(saved) == bytes; }, 90000);
    browser.terminate();
    if (!browser.waitForFinished(10000)) {
        browser.kill();
        browser.waitForFinished(10000);
    }
    EXPECT_TRUE(got) << browser.readAll().right(2000).toStdString();
    ASSERT_TRUE(trv::test::waitFor([&] { return !downloads.isEmpty(); }));
    EXPECT_EQ(downloads.first(), QStringLiteral("127.0.0.1"));
}

// The HTTP server is a part the program opens when the first server starts.
// A part that is missing or broken is no crash: Start says why, and logs it.
TEST(DownloadServerPart, APartThatCannotBeOpenedIsAClearError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(QStringLiteral("libgarbage.so"));
    ASSERT_TRUE(trv::test::writeFile(garbage, "not a library"));
    const struct {
        const char *what;
        QString file;
        QString reason; // in the error, beside the file's name
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("libtramvelo_httpserver.so")), QStringLiteral("does not exist")},
        {"not a library", garbage, QString()},
        {"a library without the server", QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6"),
         QStringLiteral("trvListenHttp")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        trv::test::LogCapture log;
        TAppDownloadServer server;
        server.PartFile = c.file;
        EXPECT_EQ(server.Start(0, QHostAddress::LocalHost), 0);
        EXPECT_FALSE(server.Running());
        EXPECT_EQ(server.Port(), 0);
        EXPECT_TRUE(server.ErrorString().contains(c.file)) << server.ErrorString().toStdString();
        EXPECT_TRUE(server.ErrorString().contains(c.reason)) << server.ErrorString().toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("TAppDownloadServer.Start")) && log.contains(server.ErrorString()))
            << log.lines.join('\n').toStdString();
        // Asked again, the same answer.
        EXPECT_EQ(server.Start(0, QHostAddress::LocalHost), 0);
        EXPECT_TRUE(server.ErrorString().contains(c.file));
    }
}
