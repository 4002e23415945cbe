// Public IP, internet check and installer-list download against a loopback
// HTTP fake: answers, failures, time-outs and both call forms.
#include "data/TRV_CStuff.h"

#include "fakes/http/FakeHttpServer.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using trv::test::LogCapture;
using trv::test::readFile;
using trv::test::waitFor;
using trv::test::writeFile;

// Every test here talks to a loopback server made with its own fixture object. The helpers below
// turn each callback form into a returned optional, so an empty result means that no callback
// came, which is not the same as a callback that reported failure.
class NetServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // listening server or a usable folder.
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(folder.isValid());
        ZavCStuff::Endpoints e;
        e.publicIpUrl = server.url(QStringLiteral("/ip"));
        e.internetCheckUrl = server.url(QStringLiteral("/page"));
        e.installerListUrl = server.url(QStringLiteral("/Software/ProInstallers.ini"));
        e.installerListFolder = folder.path();
        // This must stay above the 100 and 150 ms delays that tests give to slow answers, and well
        // below the helpers' 5000 ms wait, so that a silent peer is reported by the service and
        // not by the helper giving up.
        e.timeoutMs = 400;
        ZavCStuff::setEndpoints(e);
    }
    // The endpoints are static state that outlives the fixture. Putting the defaults back keeps
    // later tests from calling a server that is gone by then.
    void TearDown() override { ZavCStuff::setEndpoints(ZavCStuff::Endpoints{}); }

    // Takes a pointer to member so that one helper serves each of the URL fields. The current set
    // is copied, changed in one field and written back whole, which keeps the time-out and the
    // folder from SetUp.
    void pointAt(QUrl ZavCStuff::Endpoints::*which, const QUrl &url)
    {
        auto e = ZavCStuff::endpoints();
        e.*which = url;
        ZavCStuff::setEndpoints(e);
    }

    // Gets a port on which nobody listens: the system picks a free one, the number is noted, and
    // the listener is closed again. The number has to be read before close(), because a server
    // that is not listening reports port 0.
    static QUrl closedPortUrl(const QString &path)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

    // Runs the callback form to its end and hands back what the callback got. The lambda writes to
    // a local by reference. As ctx is declared after r it is destroyed first, so after a wait that
    // ran out no late callback should find r gone; NoCallbackAfterTheContextIsGone checks the rule
    // this leans on.
    std::optional<QString> publicIp()
    {
        std::optional<QString> r;
        QObject ctx;
        ZavCStuff::GetPublicIPAsync(&ctx, [&](QString ip) { r = ip; });
        waitFor([&] { return r.has_value(); }, 5000);
        return r;
    }
    // Compare the result with true or false, not by testing the optional itself: an optional
    // holding false is still engaged, while an empty one equals neither value and so fails the
    // comparison.
    std::optional<bool> internet()
    {
        std::optional<bool> r;
        QObject ctx;
        ZavCStuff::HasInternetAsync(&ctx, [&](bool ok) { r = ok; });
        waitFor([&] { return r.has_value(); }, 5000);
        return r;
    }
    // The pair holds the success flag and the error text. Callers assert has_value() before they
    // dereference it.
    std::optional<std::pair<bool, QString>> installerList()
    {
        std::optional<std::pair<bool, QString>> r;
        QObject ctx;
        ZavCStuff::GetInstallerDataAsync(&ctx, [&](bool ok, QString err) { r = std::make_pair(ok, err); });
        waitFor([&] { return r.has_value(); }, 5000);
        return r;
    }

    FakeHttpServer server;
    QTemporaryDir folder;
};

// The parser is static and takes raw page bytes, so it needs neither server nor fixture.
TEST(PublicIpPage, Parsing)
{
    // The address is looked for behind the "Address:" marker and ends at a tag or at the end of
    // the text, with blanks around it dropped. The colons of an IPv6 address do not end it. An
    // address without the marker, or a marker followed by something that is no address, gives an
    // empty string.
    const struct { const char *page, *ip; } cases[] = {
        {"<html><head><title>Current IP Check</title></head><body>Current IP Address: 203.0.113.7</body></html>",
         "203.0.113.7"},
        {"Current IP Address: 198.51.100.20", "198.51.100.20"},
        {"Address:  192.0.2.1 </b>", "192.0.2.1"},
        {"Address: 2001:db8::1</body>", "2001:db8::1"},
        {"no marker 203.0.113.7", ""},
        {"Current IP Address: unknown</body>", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZavCStuff::ParsePublicIP(QByteArray(c.page)), QString::fromLatin1(c.ip)) << c.page;
}

TEST_F(NetServices, PublicIp)
{
    // The 500 row carries a body that would parse, yet expects "n/a": the status is judged before
    // the text. A page without an address ends the same way even though its status is 200.
    const struct { HttpAnswer answer; const char *ip; bool logged; } cases[] = {
        {HttpAnswer::ok("<body>Current IP Address: 203.0.113.7</body>"), "203.0.113.7", false},
        {HttpAnswer::ok("<body>service busy</body>"), "n/a", true},
        {HttpAnswer::status_(500, "Current IP Address: 203.0.113.7</body>"), "n/a", true},
        {HttpAnswer::status_(404), "n/a", true},
    };
    for (const auto &c : cases) {
        server.get(QStringLiteral("/ip"), c.answer);
        // Made anew in each round, since the success row expects no log line and the others do
        // expect one.
        LogCapture log;
        EXPECT_EQ(publicIp(), QString::fromLatin1(c.ip));
        EXPECT_EQ(log.contains(QStringLiteral("ZavCStuff.GetPublicIP")), c.logged);
    }
}

TEST_F(NetServices, InternetCheck)
{
    // The delay of 100 ms is a quarter of the 400 ms time-out, so slowness alone must not count as
    // being offline.
    HttpAnswer slowButInTime = HttpAnswer::ok("<html>ok</html>");
    slowButInTime.delayMs = 100;
    // Of 5000 announced bytes 100 are sent before the connection closes. The client has thus seen
    // a good status and some data, and must still report failure.
    HttpAnswer cut = HttpAnswer::ok(QByteArray(5000, 'x'));
    cut.mode = HttpAnswer::Mode::CloseMidBody;
    cut.bytesBeforeClose = 100;
    HttpAnswer hangUp;
    hangUp.mode = HttpAnswer::Mode::CloseAtOnce;

    // The column "up" serves twice: it is the expected answer, and its opposite says whether a log
    // line is expected. The empty-body row shows that a 200 status is not enough; there must be
    // content as well.
    const struct { const char *name; HttpAnswer answer; bool up; } cases[] = {
        {"page", HttpAnswer::ok("<html>hello</html>"), true},
        {"slow but in time", slowButInTime, true},
        {"redirected", HttpAnswer::redirect(server.url(QStringLiteral("/moved")).toString()), true},
        {"empty body", HttpAnswer::ok(QByteArray()), false},
        {"server error", HttpAnswer::status_(503, "down"), false},
        {"closed mid-answer", cut, false},
        {"hung up", hangUp, false},
    };
    // The redirected row ends here. Without this route the redirect would be followed to a 404 and
    // the row would fail.
    server.get(QStringLiteral("/moved"), HttpAnswer::ok("<html>moved here</html>"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.get(QStringLiteral("/page"), c.answer);
        LogCapture log;
        EXPECT_EQ(internet(), c.up);
        EXPECT_EQ(log.contains(QStringLiteral("ZavCStuff.HasInternet")), !c.up);
    }
}

// Covers two kinds of dead peer: one that refuses the connection at once, and one that accepts it
// and never answers, where only the time-out can end the call.
TEST_F(NetServices, UnreachableOrSilentPeerFailsWithinTheTimeOut)
{
    const struct { const char *name; QUrl url; } cases[] = {
        {"refused", closedPortUrl(QStringLiteral("/page"))},
        {"silent", server.url(QStringLiteral("/silent"))},
    };
    server.get(QStringLiteral("/silent"), HttpAnswer::silent());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both services are pointed at the same URL because each round calls both of them.
        pointAt(&ZavCStuff::Endpoints::internetCheckUrl, c.url);
        pointAt(&ZavCStuff::Endpoints::publicIpUrl, c.url);
        LogCapture log;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(internet(), false);
        EXPECT_EQ(publicIp(), QStringLiteral("n/a"));
        // Two calls in a row at 400 ms each come to about 800 ms, so 3000 leaves room for a slow
        // machine and still lies below the helpers' own 5000 ms limit.
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_TRUE(log.contains(QStringLiteral("ZavCStuff.HasInternet")));
        EXPECT_TRUE(log.contains(QStringLiteral("ZavCStuff.GetPublicIP")));
    }
    // Shows that the silent case did reach the server, so its failure came from waiting and not
    // from a connection that was never made.
    EXPECT_GE(server.requestCount(QStringLiteral("/silent")), 1);
}

// The steps build on each other: the first download puts a list on disk, the failures must leave
// exactly those bytes, and the last download must replace them.
TEST_F(NetServices, InstallerListReplacesTheFileOnlyWhenComplete)
{
    const QString file = folder.path() + QStringLiteral("/ProInstallers.ini");
    const QByteArray list = "[Firma1]\r\n&N=Elektro Peeters\r\n";
    server.get(QStringLiteral("/Software/ProInstallers.ini"), HttpAnswer::ok(list));
    auto r = installerList();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->first) << r->second.toStdString();
    EXPECT_EQ(readFile(file), list);
    EXPECT_EQ(ZavCStuff::installerListFile(), file);

    // A body cut after 50 of 4000 bytes would show up in the file if data were written straight to
    // its final place as it arrives.
    HttpAnswer cut = HttpAnswer::ok(QByteArray(4000, 'y'));
    cut.mode = HttpAnswer::Mode::CloseMidBody;
    cut.bytesBeforeClose = 50;
    const struct { const char *name; HttpAnswer answer; } failures[] = {
        {"not found", HttpAnswer::status_(404, "<html>Not here</html>")},
        {"closed mid-answer", cut},
        {"silent", HttpAnswer::silent()},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        server.get(QStringLiteral("/Software/ProInstallers.ini"), f.answer);
        // Reuses r, so the assertion that follows is needed in each round before the pair is read.
        r = installerList();
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->first);
        EXPECT_FALSE(r->second.isEmpty());
        EXPECT_EQ(readFile(file), list); // the old list is kept
    }

    // Redirects are followed.
    server.get(QStringLiteral("/Software/ProInstallers.ini"),
               HttpAnswer::redirect(server.url(QStringLiteral("/new/ProInstallers.ini")).toString(), 301));
    // The bytes differ from the first list, so the check below can tell a followed redirect from
    // an old file left in place.
    server.get(QStringLiteral("/new/ProInstallers.ini"), HttpAnswer::ok("[Firma2]\r\n"));
    r = installerList();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->first);
    EXPECT_EQ(readFile(file), QByteArray("[Firma2]\r\n"));
}

// The blocking forms are called from thread pool tasks, while the test thread stays in waitFor()
// until they are done.
TEST_F(NetServices, BlockingFormsRunInBackgroundTasks)
{
    server.get(QStringLiteral("/ip"), HttpAnswer::ok("Current IP Address: 192.0.2.44</body>"));
    server.get(QStringLiteral("/page"), HttpAnswer::ok("<html/>"));
    server.get(QStringLiteral("/Software/ProInstallers.ini"), HttpAnswer::ok("[A]\r\n"));

    auto ip = QtConcurrent::run([] { return ZavCStuff::GetPublicIP(); });
    auto up = QtConcurrent::run([] { return ZavCStuff::HasInternet(); });
    // The exception is turned into text inside the task, so the future carries a plain string:
    // empty for success, otherwise the message, which then shows in the test output.
    auto list = QtConcurrent::run([]() -> QString {
        try {
            ZavCStuff::GetInstallerData();
            return {};
        } catch (const trv::Error &e) {
            return e.message();
        }
    });
    // Finished futures are awaited here first, because result() on an unfinished one would block
    // this thread. It has to be an ASSERT for the same reason.
    ASSERT_TRUE(waitFor([&] { return ip.isFinished() && up.isFinished() && list.isFinished(); }, 8000));
    EXPECT_EQ(ip.result(), QStringLiteral("192.0.2.44"));
    EXPECT_TRUE(up.result());
    EXPECT_EQ(list.result(), QString());
    EXPECT_EQ(readFile(folder.path() + QStringLiteral("/ProInstallers.ini")), QByteArray("[A]\r\n"));

    // The download's failure reaches the caller as an exception.
    server.get(QStringLiteral("/Software/ProInstallers.ini"), HttpAnswer::status_(404));
    // Returns a fixed text when nothing is thrown, so that a missing exception shows up as a
    // mismatch.
    auto failed = QtConcurrent::run([]() -> QString {
        try {
            ZavCStuff::GetInstallerData();
            return QStringLiteral("no exception");
        } catch (const trv::Error &e) {
            return e.className();
        }
    });
    ASSERT_TRUE(waitFor([&] { return failed.isFinished(); }, 8000));
    EXPECT_EQ(failed.result(), QStringLiteral("EHTTPProtocolException"));
}

// The test body itself runs on the window thread. The routes give good answers, so a failure
// result can only come from the refusal, and the request count of 0 shows that it happens before
// anything is sent.
TEST_F(NetServices, BlockingFormsRefuseTheWindowThread)
{
    server.get(QStringLiteral("/ip"), HttpAnswer::ok("Current IP Address: 192.0.2.44</body>"));
    server.get(QStringLiteral("/page"), HttpAnswer::ok("<html/>"));
    LogCapture log;
    EXPECT_EQ(ZavCStuff::GetPublicIP(), QStringLiteral("n/a"));
    EXPECT_FALSE(ZavCStuff::HasInternet());
    // This form has no return value to signal failure with, so it throws where the other two give
    // "n/a" and false.
    EXPECT_THROW(ZavCStuff::GetInstallerData(), trv::Error);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("ZavCStuff.GetPublicIP")));
}

// Checks the fake itself, as the other tests lean on it. Only POST is routed, so a GET on the same
// path must get 404 but is still recorded. The query is left out when routes and counts are
// matched, yet kept in the recorded path.
TEST_F(NetServices, FakeRecordsRequestsAndRoutesByMethod)
{
    server.route("POST", QStringLiteral("/datasnap/rest/X/Y"), HttpAnswer::ok("{\"result\":[1]}", "application/json"));
    QNetworkAccessManager nam;
    QNetworkRequest req(server.url(QStringLiteral("/datasnap/rest/X/Y?a=1")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *post = nam.post(req, QByteArray("[\"arg\"]"));
    QNetworkReply *get = nam.get(QNetworkRequest(server.url(QStringLiteral("/datasnap/rest/X/Y"))));
    ASSERT_TRUE(waitFor([&] { return post->isFinished() && get->isFinished(); }, 5000));
    EXPECT_EQ(post->readAll(), QByteArray("{\"result\":[1]}"));
    EXPECT_EQ(get->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    ASSERT_EQ(server.requestCount(QStringLiteral("/datasnap/rest/X/Y")), 2);
    // Both requests are under way at once and may arrive in either order, so the POST is picked by
    // its method and not by its position.
    const auto first = server.requests().at(0).method == "POST" ? server.requests().at(0) : server.requests().at(1);
    EXPECT_EQ(first.body, QByteArray("[\"arg\"]"));
    EXPECT_EQ(first.path, QStringLiteral("/datasnap/rest/X/Y?a=1"));
    EXPECT_EQ(first.headers.value("content-type"), QByteArray("application/json"));
    delete post;
    delete get;
}

TEST_F(NetServices, NoCallbackAfterTheContextIsGone)
{
    HttpAnswer slow = HttpAnswer::ok("<html/>");
    // At 150 ms the answer is still pending when ctx is deleted, but it lies within the time-out,
    // so a callback would be due if the context were not honoured.
    slow.delayMs = 150;
    server.get(QStringLiteral("/page"), slow);
    bool called = false;
    auto *ctx = new QObject;
    ZavCStuff::HasInternetAsync(ctx, [&](bool) { called = true; });
    delete ctx;
    // Waits for the request to reach the server first. Otherwise the settling time below could run
    // out before the answer's delay had even begun.
    waitFor([&] { return server.requestCount(QStringLiteral("/page")) == 1; }, 3000);
    // The answer's 150 ms delay and its way back through the network
    // thread, which quiet() does not watch.
    trv::test::settle(250);
    EXPECT_FALSE(called);
}

} // namespace
