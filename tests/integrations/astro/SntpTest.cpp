// The SNTP client against a time server on loopback UDP: the time of a
// valid answer, and the packets it must not take for one.
#include "fakes/sntp/FakeSntpServer.h"
#include "platform/net/Sntp.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using trv::fake::FakeSntpServer;
using namespace trv::test;

namespace {

// Builds SNTP packets byte by byte to check how the client reads a time, then runs whole queries
// against a fake server on loopback. The first test feeds packets straight to the parser; the
// second goes through the socket, where each query reports once to a callback tied to a context
// object. Both hold the client to the same rule: only a server's answer of full length counts.
QByteArray answer(int mode, quint32 seconds, quint32 fraction, int size = 48)
{
    QByteArray p(48, '\0');
    // Byte 0 holds the version in bits 3 to 5 and the mode in the low three, so mode 4 (server)
    // gives 0x24.
    p[0] = char((4 << 3) | mode);
    // The transmit time fills bytes 40 to 47, big-endian: whole seconds since 1900, then the
    // fraction in units of 1/2^32 second.
    qToBigEndian(seconds, reinterpret_cast<uchar *>(p.data()) + 40);
    qToBigEndian(fraction, reinterpret_cast<uchar *>(p.data()) + 44);
    // Resized last, because the writes above need all 48 bytes. Size 47 cuts into the fraction; 68
    // adds bytes with no set content.
    p.resize(size);
    return p;
}

TEST(Sntp, TheTimeOfAnAnswer)
{
    const QDateTime none;
    // 1970 lies 2208988800 s after 1900, so 3913056000 becomes Unix time 1704067200, the start of
    // 2024, and 0x80000000 adds half a second.
    const struct {
        const char *name;
        QByteArray packet;
        QDateTime utc;
    } cases[] = {
        {"the start of 1970", answer(4, 2208988800u, 0), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)},
        {"half a second", answer(4, 3913056000u, 0x80000000u), QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 500), Qt::UTC)},
        // The era after 7 February 2036 starts again at 0.
        {"after 2036", answer(4, 1000u, 0), QDateTime(QDate(2036, 2, 7), QTime(6, 44, 56), Qt::UTC)},
        {"with extension fields", answer(4, 2208988800u, 0, 68), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)},
        {"47 bytes", answer(4, 2208988800u, 0, 47), none},
        {"empty", QByteArray(), none},
        {"a client's packet", answer(3, 2208988800u, 0), none},
        {"a broadcast", answer(5, 2208988800u, 0), none},
        {"no time set", answer(4, 0, 0), none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trv::net::sntpTransmitTime(c.packet), c.utc);
    }
    const QByteArray request = trv::net::sntpRequest();
    ASSERT_EQ(request.size(), 48);
    EXPECT_EQ(quint8(request[0]), 0x23); // version 4, client
}

// An unusable packet is passed over and the wait goes on, so it ends in ETimeout just as silence
// does.
TEST(Sntp, AsksTheServer)
{
    FakeSntpServer server;
    ASSERT_TRUE(server.listen());
    const QDateTime t(QDate(2026, 12, 14), QTime(1, 2, 3, 250), Qt::UTC);
    const struct {
        const char *name;
        FakeSntpServer::Mode mode;
        bool ok;
        const char *errorClass;
        // Long only where an answer comes, so a busy machine does not time it out.
        int timeoutMs;
    } cases[] = {
        {"an answer", FakeSntpServer::Mode::Answer, true, "", 5000},
        {"silent", FakeSntpServer::Mode::Silent, false, "ETimeout", 300},
        {"a packet too short", FakeSntpServer::Mode::ShortPacket, false, "ETimeout", 300},
        {"a client's packet", FakeSntpServer::Mode::ClientMode, false, "ETimeout", 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.mode = c.mode;
        server.time = t;
        std::optional<trv::net::SntpResult> r;
        // Declared after r, so it is destroyed first and no late callback can write to a dead r.
        QObject context;
        trv::net::sntpQuery(QStringLiteral("127.0.0.1"), server.port(), c.timeoutMs, &context,
                            [&](const trv::net::SntpResult &x) { r = x; });
        // Waits longer than the longest query timeout, so the query itself reports the failure.
        ASSERT_TRUE(waitFor([&] { return r.has_value(); }, 10000));
        EXPECT_EQ(r->ok, c.ok);
        EXPECT_EQ(r->errorClass, QString::fromUtf8(c.errorClass));
        if (c.ok)
            EXPECT_EQ(r->utc, t);
        else
            EXPECT_TRUE(r->error.contains(QStringLiteral("127.0.0.1:") + QString::number(server.port()))) << r->error.toStdString();
    }
    // One request for each case: a query that times out has not asked again.
    EXPECT_EQ(server.requests(), 4);
    EXPECT_EQ(server.firstRequest, trv::net::sntpRequest());

    // Nothing answers once the asker is gone.
    server.mode = FakeSntpServer::Mode::Answer;
    // Lives outside the block, so a late call would still have somewhere to write.
    bool called = false;
    {
        QObject context;
        trv::net::sntpQuery(QStringLiteral("127.0.0.1"), server.port(), 400, &context,
                            [&](const trv::net::SntpResult &) { called = true; });
    }
    quiet();
    EXPECT_FALSE(called);
}

} // namespace
