// Calls over loopback against the fake remote server: results, every fault
// mode, login checks, background calls and one connection per thread.
#include "fakes/http/FakeHttpServer.h"
#include "fakes/remote/FakeRemoteServer.h"
#include "platform/remote/MethodProxy.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteError.h"
#include "platform/remote/RemoteTask.h"
#include "platform/core/Clock.h"
#include "support/BoundedCall.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <atomic>
#include <gtest/gtest.h>

using namespace trv::remote;
using trv::fake::FakeRemoteServer;
using trv::fake::parseSignatures;

namespace {

// The fake server parses this text, while the proxies work from table() below. The two describe
// the same five methods, so a changed parameter or result type has to be changed in both.
const char *kSignatures = R"(
Echo(A:string):string
Add(A:int, B:int):int
Swap(var A:variant, B:string):bool
Nothing()
Blob(N:int):stream
)";

// Each proxy in these tests is given this one list, including the proxy built on a pool thread.
// "Missing" is in it on purpose, so that a call can pass the proxy's own checks and still be
// turned down by the server.
std::vector<MethodSpec> &table()
{
    // Being static, the list is built once, on the first call, and outlives every test, so a
    // reference to it stays valid. C++ makes that first initialization thread-safe.
    static std::vector<MethodSpec> t = {
        {"Echo", {{"A", ValueType::Text}}, ValueType::Text},
        {"Add", {{"A", ValueType::Int32}, {"B", ValueType::Int32}}, ValueType::Int32},
        {"Swap", {{"A", ValueType::Variant, true}, {"B", ValueType::Text}}, ValueType::Boolean},
        {"Nothing", {}, ValueType::None},
        {"Blob", {{"N", ValueType::Int32}}, ValueType::Stream},
        {"Missing", {}, ValueType::None}, // not on the server
    };
    return t;
}

// googletest builds a new fixture for each test, so faults, recorded calls and parameters never
// carry over. The connection is declared after the server and is therefore destroyed before it.
class RemoteCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listening comes first because setParams() reads the port from the server. A failed
        // ASSERT here also makes googletest skip the test body.
        ASSERT_TRUE(server.listen());
        server.addUser("u", "secret");
        server.publish("TTest", parseSignatures(kSignatures));
        // A handler returns the list of values that go back to the caller, so even a single result
        // is wrapped in an array.
        server.setHandler("TTest", "Echo", [](const QJsonArray &p) { return QJsonArray{p[0]}; });
        server.setHandler("TTest", "Add", [](const QJsonArray &p) { return QJsonArray{p[0].toInt() + p[1].toInt()}; });
        // The var parameter's new value comes first and the result second: for (1, "two") the
        // answer is ["two", true].
        server.setHandler("TTest", "Swap", [](const QJsonArray &p) { return QJsonArray{p[1], true}; });
        server.setHandler("TTest", "Blob", [](const QJsonArray &p) {
            // A negative length stands for "no stream" and answers null, which the caller must be
            // able to tell from a stream of zero bytes.
            if (p[0].toInt() < 0)
                return QJsonArray{QJsonValue(QJsonValue::Null)};
            QJsonArray b;
            // The bytes count up and wrap at 256: a length of 300 gives 0 to 255 and then 0 to 43.
            for (int i = 0; i < p[0].toInt(); ++i)
                b.append(i % 256);
            // The explicit QJsonValue makes the byte list one element of the answer instead of the
            // answer itself.
            return QJsonArray{QJsonValue(b)};
        });
        // The connection only gets its parameters here. Tests that need a login call open()
        // themselves, so others can change a parameter or set a fault first.
        setParams(conn, "secret");
    }

    // Fills in everything a connection needs to reach this fixture's server. The password is an
    // argument so that a test can log in with a wrong one.
    void setParams(RemoteConnection &c, const QString &password)
    {
        c.setParam("CommunicationProtocol", "tcp/ip");
        c.setParam("HostName", "127.0.0.1");
        c.setParam("Port", QString::number(server.port()));
        c.setParam("DSAuthenticationUser", "u");
        c.setParam("DSAuthenticationPassword", password);
        c.setParam("ConnectTimeOut", "2000");
        // Kept short so that a silent server costs a test under half a second. Other tests rely on
        // the exact value, both as readTimeoutMs and in the text "no answer within 400 ms".
        c.setParam("CommunicationTimeout", "400");
    }

    FakeRemoteServer server;
    RemoteConnection conn;
};

// Runs the call and turns its RemoteError into a kind that EXPECT_EQ can compare. Other exception
// types pass through and fail the test.
RemoteError::Kind kindOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RemoteError &e) {
        return e.kind();
    }
    // The failure is recorded before a kind is returned. Without it, a call that threw nothing
    // would pass wherever Usage is the expected kind.
    ADD_FAILURE() << "no RemoteError";
    return RemoteError::Kind::Usage;
}

} // namespace

TEST_F(RemoteCallTest, CallsReturnTypedResultsByPosition)
{
    conn.open();
    MethodProxy proxy(conn, "TTest", table(), false);
    EXPECT_EQ(proxy.invoke("Echo", {Value::text("héllo")}).last().toText(), QStringLiteral("héllo"));
    EXPECT_EQ(proxy.invoke("Add", {Value::int32(40), Value::int32(2)}).last().toInt32(), 42);
    // A var parameter comes back first, then the result.
    const auto swap = proxy.invoke("Swap", {Value::variant(1), Value::text("two")});
    // An ASSERT, because the next lines index both elements.
    ASSERT_EQ(swap.size(), 2);
    EXPECT_EQ(swap[0].toVariant(), QJsonValue("two"));
    EXPECT_TRUE(swap[1].toBoolean());
    EXPECT_TRUE(proxy.invoke("Nothing", {}).isEmpty());
    EXPECT_EQ(proxy.invoke("Blob", {Value::int32(300)}).last().toStream()->size(), 300);
    EXPECT_FALSE(proxy.invoke("Blob", {Value::int32(-1)}).last().toStream().has_value());
    // The same method twice is prepared once.
    proxy.invoke("Echo", {Value::text("again")});
    // Seven invocations use five different methods. The table has six entries and "Missing" is not
    // called here, hence 6 - 1; the second Blob and the second Echo add nothing.
    EXPECT_EQ(proxy.prepareCount(), 6 - 1);
    EXPECT_EQ(server.calls.last().user, QStringLiteral("u"));
}

TEST_F(RemoteCallTest, WrongCallsAreRefusedBeforeTheWire)
{
    conn.open();
    MethodProxy proxy(conn, "TTest", table(), false);
    // Taken after open(), so that whatever the login recorded is not mistaken for a call made by
    // the proxy.
    const int before = server.calls.size();
    // Method names are case-sensitive: "echo" does not find "Echo". The next two calls have a
    // parameter too few and a parameter of the wrong type.
    EXPECT_EQ(kindOf([&] { proxy.invoke("echo", {Value::text("x")}); }), RemoteError::Kind::Usage);
    EXPECT_EQ(kindOf([&] { proxy.invoke("Add", {Value::int32(1)}); }), RemoteError::Kind::Usage);
    EXPECT_EQ(kindOf([&] { proxy.invoke("Add", {Value::int32(1), Value::text("2")}); }), RemoteError::Kind::Usage);
    // An unchanged count shows that the three refusals came from the proxy and that nothing
    // reached the server.
    EXPECT_EQ(server.calls.size(), before);
    // A method the server does not publish is the server's error.
    EXPECT_EQ(kindOf([&] { proxy.invoke("Missing", {}); }), RemoteError::Kind::Server);
}

TEST_F(RemoteCallTest, OpenChecksLoginAndCallsNeedAnOpenConnection)
{
    RemoteConnection wrong;
    setParams(wrong, "guess");
    EXPECT_EQ(kindOf([&] { wrong.open(); }), RemoteError::Kind::Login);
    EXPECT_FALSE(wrong.connected());
    // A refused login leaves the connection closed, so a call on it is a usage error and not a
    // second login error.
    EXPECT_EQ(kindOf([&] { wrong.callJson("TTest", "Nothing", {}); }), RemoteError::Kind::Usage);

    RemoteConnection noHost;
    EXPECT_EQ(kindOf([&] { noHost.open(); }), RemoteError::Kind::Usage);

    conn.open();
    EXPECT_TRUE(conn.connected());
    conn.close();
    EXPECT_EQ(kindOf([&] { conn.callJson("TTest", "Nothing", {}); }), RemoteError::Kind::Usage);
}

TEST_F(RemoteCallTest, ParametersAreCaseInsensitiveAndCopied)
{
    // The fixture has already set "HostName", so this must overwrite that entry and not add
    // another. That is why the count below is still seven, the number of names setParams() sets.
    conn.setParam("hostname", "localhost");
    EXPECT_EQ(conn.param("HOSTNAME"), QStringLiteral("localhost"));
    EXPECT_EQ(conn.paramNames().count(), 7);
    RemoteConnection copy;
    copy.copyParamsFrom(conn);
    EXPECT_EQ(copy.endpoint().host, QStringLiteral("localhost"));
    EXPECT_EQ(copy.endpoint().port, server.port());
    EXPECT_EQ(copy.endpoint().connectTimeoutMs, 2000);
    EXPECT_EQ(copy.endpoint().readTimeoutMs, 400);
    EXPECT_FALSE(copy.connected());
}

TEST_F(RemoteCallTest, EveryBadServerGivesItsErrorWithinTheTimeOut)
{
    // The login has to succeed before a fault is set, otherwise the calls below would end in a
    // usage error for a closed connection.
    conn.open();
    struct Case {
        FakeRemoteServer::Fault fault;
        RemoteError::Kind kind;
        // Only a part of the expected cause, because the full text may hold details that vary,
        // such as how much arrived before the close.
        const char *cause;
    };
    const Case cases[] = {
        {FakeRemoteServer::Fault::RefuseLogin, RemoteError::Kind::Login, "refused"},
        {FakeRemoteServer::Fault::NeverAnswer, RemoteError::Kind::Timeout, "no answer within 400 ms"},
        {FakeRemoteServer::Fault::CloseMidAnswer, RemoteError::Kind::Closed, "connection closed after"},
        {FakeRemoteServer::Fault::MalformedJson, RemoteError::Kind::Malformed, "not valid JSON"},
        {FakeRemoteServer::Fault::WrongShape, RemoteError::Kind::Malformed, "no result list"},
    };
    for (const auto &c : cases) {
        server.setFault(c.fault);
        QElapsedTimer t;
        t.start();
        try {
            // The same connection goes through all the faults without a second open(). A failed
            // call must therefore leave it usable, or the next case would get the wrong kind of
            // error.
            conn.callJson("TTest", "Echo", {"x"});
            ADD_FAILURE() << "no error for fault " << int(c.fault);
        } catch (const RemoteError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            EXPECT_TRUE(e.cause().contains(QLatin1String(c.cause))) << e.cause().toStdString();
            EXPECT_TRUE(e.place().contains(QStringLiteral("TTest.Echo"))) << e.place().toStdString();
        }
        // Five times the 400 ms read time-out: room for a slow machine, yet far too little for a
        // call that hangs.
        EXPECT_LT(t.elapsed(), 2000);
    }
}

// A server that sends a byte every 50 ms is never silent for the read
// time-out: the call ends at its whole time-out all the same.
TEST(RemoteCallDeadline, ACallEndsAtItsWholeTimeOutWhileTheServerKeepsSending)
{
    trv::fake::FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.setDefaultAnswer(trv::fake::HttpAnswer::trickle(50));
    Endpoint ep;
    ep.host = QStringLiteral("127.0.0.1");
    ep.port = web.port();
    // With a byte every 50 ms the 400 ms of silence never occurs, so only the 900 ms limit on the
    // whole call can end it.
    ep.readTimeoutMs = 400;
    ep.totalTimeoutMs = 900;
    QElapsedTimer t;
    t.start();
    // The error the call ended with; empty for an answer.
    const auto ended = trv::test::callWithin(
        5000,
        [ep]() -> std::optional<RemoteError> {
            try {
                makeTransport(ep.protocol)->call(ep, QStringLiteral("TTest"), QStringLiteral("Echo"), {});
            } catch (const RemoteError &e) {
                // The error is handed back as a value so that the checks can run in the test body,
                // after the time-limited call is over.
                return e;
            }
            return std::nullopt;
        },
        [&web] { web.dropConnections(); });
    // Two levels of optional are checked. An empty outer one means the call did not end within the
    // 5 s, an empty inner one means it ended with an answer instead of an error.
    ASSERT_TRUE(ended) << "the call with a whole time-out of 900 ms still ran after 5 s";
    ASSERT_TRUE(*ended) << "an answer";
    const RemoteError &e = **ended;
    EXPECT_EQ(e.kind(), RemoteError::Kind::Timeout) << e.message().toStdString();
    EXPECT_TRUE(e.cause().contains(QStringLiteral("no complete answer within 900 ms"))) << e.cause().toStdString();
    // The lower bound rules out the 400 ms read time-out as the cause. It sits 100 ms under the
    // limit to allow for timer inaccuracy.
    EXPECT_GE(t.elapsed(), 800);
    // A call that timed out must not have been sent a second time.
    EXPECT_EQ(web.requestCount(), 1);
}

// A program that ends while a background task's call waits for a server
// that never answers (a backup sent to the cloud at the start, say): the
// application's end waits for the pool, and the call gives up then instead
// of at its own deadlines (20 s each). This test program is the program:
// started again on this case only, the child makes the call and ends.
TEST(RemoteCallDeadline, AProgramEndsAtOnceWhileABackgroundCallWaits)
{
    // The variable tells the two roles apart: it is set only for the child process, which calls
    // the parent's server on that port.
    const QString childPort = qEnvironmentVariable("TRV_SILENT_SERVER_PORT");
    if (!childPort.isEmpty()) {
        Endpoint ep;
        ep.host = QStringLiteral("127.0.0.1");
        ep.port = quint16(childPort.toUInt());
        // All three limits are far above the 10 s the parent allows, so a child that waits for any
        // of them fails the test.
        ep.connectTimeoutMs = ep.readTimeoutMs = ep.totalTimeoutMs = 20000;
        (void)QtConcurrent::run([ep] {
            try {
                makeTransport(ep.protocol)->call(ep, QStringLiteral("TTest"), QStringLiteral("Echo"), {});
            } catch (const RemoteError &) {
            }
        });
        // Gives the pool thread time to send its request. If the child ended sooner, no call would
        // be waiting and the parent would count no request.
        QThread::msleep(300);
        return;
    }
    trv::fake::FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.setDefaultAnswer(trv::fake::HttpAnswer::silent());
    const trv::test::ChildRun child = trv::test::runCaseInChild(
        QStringLiteral("RemoteCallDeadline.AProgramEndsAtOnceWhileABackgroundCallWaits"),
        {QStringLiteral("TRV_SILENT_SERVER_PORT=") + QString::number(web.port())}, 30000);
    // Proves that the child's call really reached the silent server; without it, a quick end would
    // show nothing.
    EXPECT_EQ(web.requestCount(), 1);
    ASSERT_TRUE(child.ended) << "the child still ran after 30 s";
    EXPECT_EQ(child.exitCode, 0);
    // The program's start and end take a few hundred ms.
    EXPECT_LT(child.ms, 10000);
}

TEST_F(RemoteCallTest, OpeningAServerThatNeverAnswersEndsWithinTheConnectTimeOut)
{
    server.setFault(FakeRemoteServer::Fault::NeverAnswer);
    // The two limits are set far apart on purpose. Since open() must fail within 2 s, its login
    // check has to follow the 300 ms limit and not the 30 s meant for ordinary calls.
    conn.setParam("ConnectTimeOut", "300");
    conn.setParam("CommunicationTimeout", "30000");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(kindOf([&] { conn.open(); }), RemoteError::Kind::Timeout);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(conn.connected());
}

TEST_F(RemoteCallTest, AServerThatIsGoneIsAConnectError)
{
    // Opened while the server still runs, so that the later call gets past the open check and
    // fails on the network instead.
    conn.open();
    server.stop();
    EXPECT_EQ(kindOf([&] { conn.callJson("TTest", "Echo", {"x"}); }), RemoteError::Kind::Connect);
}

TEST_F(RemoteCallTest, BackgroundCallsHandTheirOutcomeToTheWindowThread)
{
    conn.open();
    QObject context;
    std::optional<Outcome<int>> got;
    QThread *doneOn = nullptr;
    QThread *workOn = nullptr;
    runRemote<int>(
        &context,
        [&] {
            // Written on the worker thread and read here only after the outcome has arrived.
            workOn = QThread::currentThread();
            MethodProxy p(conn, "TTest", table(), false);
            return p.invoke("Add", {Value::int32(1), Value::int32(2)}).last().toInt32();
        },
        [&](const Outcome<int> &o) {
            got = o;
            doneOn = QThread::currentThread();
        });
    ASSERT_TRUE(trv::test::waitFor([&] { return got.has_value(); }, 5000));
    ASSERT_TRUE(got->ok());
    EXPECT_EQ(*got->value, 3);
    EXPECT_EQ(doneOn, QThread::currentThread());
    EXPECT_NE(workOn, QThread::currentThread());

    // A server that never answers: the window thread keeps running timers
    // meanwhile and gets the time-out as an outcome.
    server.setFault(FakeRemoteServer::Fault::NeverAnswer);
    // Without the reset, the wait below would end at once on the first call's outcome.
    got.reset();
    int ticks = 0;
    trv::Timer ticker;
    ticker.onTimeout = [&] { ++ticks; };
    ticker.start(20);
    runRemote<int>(
        &context, [&] { return conn.callJson("TTest", "Add", {1, 2}).at(0).toInt(); },
        [&](const Outcome<int> &o) { got = o; });
    ASSERT_TRUE(trv::test::waitFor([&] { return got.has_value(); }, 5000));
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->kind, RemoteError::Kind::Timeout);
    EXPECT_EQ(got->errorClass, QStringLiteral("ERemoteTimeout"));
    // At 20 ms a tick, the 400 ms wait has room for about twenty. Five is enough to show that the
    // thread was not blocked.
    EXPECT_GE(ticks, 5);
}

// Calls that wait for a server leave Qt's own threads free: the window
// thread's drawing hands parts of an image's conversion to the global pool
// and waits for them, and it froze for as long as waiting calls filled
// that pool.
TEST(RemoteCallDeadline, WaitingCallsLeaveTheWindowsDrawingFree)
{
    trv::fake::FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.setDefaultAnswer(trv::fake::HttpAnswer::silent());
    Endpoint ep;
    ep.host = QStringLiteral("127.0.0.1");
    ep.port = web.port();
    // Longer than the 4 s allowed for the requests to arrive plus the 1 s allowed for drawing, so
    // no call times out during the measurement.
    ep.readTimeoutMs = 8000;
    QObject context;
    // As many as the global pool has threads: enough to fill it.
    const int calls = QThreadPool::globalInstance()->maxThreadCount();
    int ended = 0;
    for (int i = 0; i < calls; ++i)
        runRemote<int>(
            &context,
            [ep] {
                makeTransport(ep.protocol)->call(ep, QStringLiteral("TTest"), QStringLiteral("Echo"), {});
                return 0;
            },
            [&ended](const Outcome<int> &) { ++ended; });
    // The drawing is timed only once every call is waiting at the server; measured earlier, the
    // pool might not be full yet.
    ASSERT_TRUE(trv::test::waitFor([&] { return web.requestCount() >= calls; }, 4000)) << web.requestCount();

    // Keep the picture large. Qt converts small images without splitting the work, and the test
    // would then pass without needing the pool.
    QImage picture(1024, 768, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkGreen);
    QElapsedTimer took;
    took.start();
    const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
    EXPECT_LT(took.elapsed(), 1000) << "the drawing waited behind the calls";
    EXPECT_EQ(converted.pixelColor(10, 10), QColor(Qt::darkGreen));

    // Ends the waiting calls now instead of after 8 s. The wait that follows lets their callbacks
    // run while the counter and the context they use still exist.
    web.dropConnections();
    EXPECT_TRUE(trv::test::waitFor([&] { return ended == calls; }, 10000)) << ended << " of " << calls;
}

TEST_F(RemoteCallTest, ConcurrentThreadsEachUseTheirOwnConnection)
{
    conn.open();
    QObject context;
    std::atomic<int> done{0};
    int okCount = 0;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        // All eight tasks share one RemoteConnection object; the count at the end shows that each
        // call still got a connection of its own.
        runRemote<int>(
            &context, [this, i] { return conn.callJson("TTest", "Add", {i, 1000}).at(0).toInt(); },
            [&, i](const Outcome<int> &o) {
                // Each task expects a different sum, such as 1003 for the fourth, so an answer
                // delivered to the wrong thread is not counted.
                if (o.ok() && *o.value == i + 1000)
                    ++okCount;
                ++done;
            });
    }
    ASSERT_TRUE(trv::test::waitFor([&] { return done.load() == n; }, 10000));
    EXPECT_EQ(okCount, n);
    EXPECT_EQ(server.connectionsSeen, n + 1); // the open's login check, then one per call
}
