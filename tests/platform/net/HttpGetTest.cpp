// A request made for a context that goes before the answer: it stops with
// the context, leaving no time-out armed and calling nobody.
#include "fakes/http/FakeHttpServer.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpGet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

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
        settle(100);
        EXPECT_EQ(calls, 0);
    }
    trv::setClock(nullptr);
}
