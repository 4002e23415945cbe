// A request made for a context that goes before the answer: it stops with
// the context, leaving no time-out armed and calling nobody.
#include "fakes/http/FakeHttpServer.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpGet.h"
#include "support/BoundedCall.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

TEST(HttpGet, ARequestGoesWithItsContext)
{
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    {
        FakeHttpServer web;
        ASSERT_TRUE(web.listen());
        web.get(QStringLiteral("/slow"), HttpAnswer::silent());
        int calls = 0;
        auto context = std::make_unique<QObject>();
        trv::net::httpGet(web.url(QStringLiteral("/slow")), 5000, context.get(),
                          [&](const trv::net::HttpResult &) { ++calls; });
        ASSERT_TRUE(waitFor([&] { return web.requestCount(QStringLiteral("/slow")) == 1; }));
        EXPECT_EQ(clock->pendingTimers(), 1);

        context.reset();
        EXPECT_EQ(clock->pendingTimers(), 0) << "its time-out went with it";
        clock->advance(10000);
        web.dropConnections();
        quiet();
        EXPECT_EQ(calls, 0);
    }
    trv::setClock(nullptr);
}

// What a caller may add: basic authentication sent with the request, and a
// cap on the size of the answer.
TEST(HttpGet, CredentialsAndTheSizeOfTheAnswer)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    const QByteArray big(100 * 1024, 'x');
    web.get(QStringLiteral("/small"), HttpAnswer::ok("fine"));
    web.get(QStringLiteral("/big"), HttpAnswer::ok(big));
    const struct {
        const char *name;
        const char *path;
        QString user, password;
        qint64 max;
        bool ok;
        QByteArray authorization;
    } cases[] = {
        {"no options", "/small", {}, {}, 0, true, {}},
        {"user and password", "/small", "app_user", "p@ss:wörd", 0, true, "Basic " + QByteArray("app_user:p@ss:w\xc3\xb6rd").toBase64()},
        {"an empty password", "/small", "u", {}, 0, true, "Basic " + QByteArray("u:").toBase64()},
        {"no user: nothing sent", "/small", {}, "secret", 0, true, {}},
        {"under the cap", "/big", {}, {}, 200 * 1024, true, {}},
        {"over the cap", "/big", {}, {}, 1024, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        trv::net::HttpGetOptions o;
        o.user = c.user;
        o.password = c.password;
        o.maxBodyBytes = c.max;
        std::optional<trv::net::HttpResult> r;
        QObject context;
        trv::net::httpGet(web.url(QString::fromUtf8(c.path)), 5000, o, &context,
                          [&](const trv::net::HttpResult &x) { r = x; });
        ASSERT_TRUE(waitFor([&] { return r.has_value(); }));
        EXPECT_EQ(r->ok, c.ok) << r->error.toStdString();
        if (!c.ok) {
            EXPECT_EQ(r->errorClass, QStringLiteral("EHTTPProtocolException"));
            EXPECT_TRUE(r->body.isEmpty());
        }
        EXPECT_EQ(web.requests().constLast().headers.value("authorization"), c.authorization);
    }
    // A password in the address never reaches an error text.
    std::optional<trv::net::HttpResult> r;
    QUrl url = web.url(QStringLiteral("/missing"));
    url.setUserName(QStringLiteral("u"));
    url.setPassword(QStringLiteral("secret"));
    trv::net::httpGet(url, 5000, nullptr, [&](const trv::net::HttpResult &x) { r = x; });
    ASSERT_TRUE(waitFor([&] { return r.has_value(); }));
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->error.contains(QStringLiteral("secret"))) << r->error.toStdString();
}

// A peer that keeps sending a byte now and then is never idle, so only a
// time-out on the whole request ends the blocking GET (a program waiting
// for its update check at exit hung on such a peer).
TEST(HttpGet, ABlockingRequestEndsAtItsTimeOutWhileThePeerKeepsSending)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.get(QStringLiteral("/trickle"), HttpAnswer::trickle(50));
    web.get(QStringLiteral("/page"), HttpAnswer::ok("whole"));
    const QUrl trickle = web.url(QStringLiteral("/trickle"));
    const auto slow = callWithin(
        5000, [trickle] { return trv::net::httpGetBlocking(trickle, 400); }, [&web] { web.dropConnections(); });
    ASSERT_TRUE(slow) << "the blocking GET with a time-out of 400 ms still ran after 5 s";
    EXPECT_FALSE(slow->ok);
    EXPECT_EQ(slow->errorClass, QStringLiteral("ETimeout")) << slow->error.toStdString();
    EXPECT_TRUE(slow->body.isEmpty());

    const trv::net::HttpResult page = trv::net::httpGetBlocking(web.url(QStringLiteral("/page")), 400);
    EXPECT_TRUE(page.ok) << page.error.toStdString();
    EXPECT_EQ(page.body, QByteArray("whole"));
}

// A download's silences are bounded by one time-out and the whole of it by
// another: a peer that trickles holds it no longer than the latter, and a
// file that arrives in time is kept whole.
TEST(HttpGet, ADownloadEndsAtItsWholeTimeOutWhileThePeerKeepsSending)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.get(QStringLiteral("/trickle"), HttpAnswer::trickle(50));
    web.get(QStringLiteral("/file"), HttpAnswer::ok("the whole file"));
    const QUrl trickle = web.url(QStringLiteral("/trickle"));
    QElapsedTimer took;
    took.start();
    const auto slow = callWithin(
        5000,
        [trickle] {
            QBuffer slowOut;
            slowOut.open(QIODevice::WriteOnly);
            return trv::net::httpDownloadBlocking(trickle, 400, 700, slowOut);
        },
        [&web] { web.dropConnections(); });
    ASSERT_TRUE(slow) << "the download with a whole time-out of 700 ms still ran after 5 s";
    EXPECT_FALSE(slow->ok);
    EXPECT_EQ(slow->errorClass, QStringLiteral("ETimeout")) << slow->error.toStdString();
    EXPECT_GE(took.elapsed(), 600);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const trv::net::HttpResult file = trv::net::httpDownloadBlocking(web.url(QStringLiteral("/file")), 400, 700, out);
    EXPECT_TRUE(file.ok) << file.error.toStdString();
    EXPECT_EQ(out.data(), QByteArray("the whole file"));
}

// A program that ends while a background task's blocking request waits for
// a peer that never answers: the application's end waits for the pool,
// and the request gives up then instead of at its own deadline (20 s).
// This test program is the program: started again on this case only, the
// child makes the request and ends.
TEST(HttpGet, AProgramEndsAtOnceWhileABackgroundRequestWaits)
{
    const QString childUrl = qEnvironmentVariable("TRV_BLOCKING_REQUEST_URL");
    if (!childUrl.isEmpty()) {
        (void)QtConcurrent::run([childUrl] { trv::net::httpGetBlocking(QUrl(childUrl), 20000); });
        QThread::msleep(300);
        return;
    }
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.get(QStringLiteral("/never"), HttpAnswer::silent());
    const trv::test::ChildRun child = trv::test::runCaseInChild(
        QStringLiteral("HttpGet.AProgramEndsAtOnceWhileABackgroundRequestWaits"),
        {QStringLiteral("TRV_BLOCKING_REQUEST_URL=") + web.url(QStringLiteral("/never")).toString()}, 30000);
    EXPECT_EQ(web.requestCount(QStringLiteral("/never")), 1);
    ASSERT_TRUE(child.ended) << "the child still ran after 30 s";
    EXPECT_EQ(child.exitCode, 0);
    // The request's own deadline is 20 s; the program's start and end take
    // a few hundred ms.
    EXPECT_LT(child.ms, 10000);
}
