// The two questions to a Nuvo player: its name from its web page (HTTP
// fake) and what it plays from its TCP interface (player fake). Time-outs
// run on a ManualClock.
#include "bus/NuVoPlayerSett.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/nuvo/FakeNuvoPlayer.h"
#include "platform/core/Clock.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using trv::fake::FakeHttpServer;
using trv::fake::FakeNuvoPlayer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {


// Gives each test a clock that stands still, so a time-out happens only when the test moves it.
// Endpoints are static, and TearDown restores them for the tests that follow.
class NuvoPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
    }
    void TearDown() override
    {
        TNuVoPlayerSett::setEndpoints({});
        trv::setClock(nullptr);
    }
    std::shared_ptr<trv::ManualClock> clock;
};

} // namespace

// Tests the page parser by itself. It needs no server and no clock, so it does without the
// fixture.
TEST(NuvoName, ReadFromThePage)
{
    // The name runs from the label to the next "<", then loses its outer white space and has its
    // entities decoded: "Zone Name: Keuken <br>" gives "Keuken". Without a "<" there is no name.
    // The zone name wins wherever it stands on the page, and the cell after "Friendly Name" is
    // used when the zone name is missing or empty.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"<html><body><h1>Zone Name: Keuken</h1></body></html>", QStringLiteral("Keuken")},
        {"<table><tr><td>Friendly Name</td><td>Salon</td></tr></table>", QStringLiteral("Salon")},
        {"<tr><td>Friendly Name</td>\r\n\t<td>Salon\n</td>", QStringLiteral("Salon")},
        {"<p>Zone Name: Keuken <br>", QStringLiteral("Keuken")},
        {"Zone Name: Tom &amp; Jerry&apos;s &quot;Bar&quot;</p>", QStringLiteral("Tom & Jerry's \"Bar\"")},
        {"<p>Zone Name: </p><td>Friendly Name</td><td>Salon</td>", QStringLiteral("Salon")},
        {"<td>Friendly Name</td><td>Salon</td><p>Zone Name: Keuken</p>", QStringLiteral("Keuken")},
        {"Zone Name: Keuken", QString()},
        {"<html><body>Nuvo Player</body></html>", QString()},
        {"", QString()},
    };
    for (const auto &[page, name] : cases)
        EXPECT_EQ(TNuVoPlayerSett::NameFromPage(QString::fromUtf8(page)), name) << page;
}

TEST_F(NuvoPlayer, NuvoNameOverHttpAndItsFailures)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    // The port goes along in the address text, which is how the request reaches the fake instead
    // of the usual HTTP port.
    const QString ip = QStringLiteral("127.0.0.1:%1").arg(web.port());
    struct Case {
        const char *name;
        HttpAnswer answer;
        QString expected;
        const char *logged; // "" for none
    };
    // The error page holds a name that could be read, so the empty result shows that the status
    // decides and not the text. Each failure still calls back, with an empty name, and logs its
    // exception class.
    const std::vector<Case> cases = {
        {"a page with a zone name", HttpAnswer::ok("<h1>Zone Name: Keuken</h1>", "text/html"), QStringLiteral("Keuken"), ""},
        {"an HTTP error", HttpAnswer::status_(500, "Zone Name: Keuken<"), QString(), "NuvoPlayerSett.GetNuvoName: EHTTPProtocolException"},
        {"a player that never answers", HttpAnswer::silent(), QString(), "NuvoPlayerSett.GetNuvoName: ETimeout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web.get(QStringLiteral("/home.fcgi"), c.answer);
        // A new capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        // Tells "not called back yet" from "called back with an empty name", which is what the
        // failures give.
        std::optional<QString> name;
        QObject ctx;
        TNuVoPlayerSett::GetNuvoName(ip, &ctx, [&](const QString &n) { name = n; });
        // The answering cases finish within this half second of wall time. The silent one uses it
        // up, and that is how the test knows it has to move the clock.
        waitFor([&] { return name.has_value(); }, 500);
        if (!name) {
            EXPECT_EQ(c.answer.mode, HttpAnswer::Mode::Silent) << "only a silent player makes us wait";
            clock->advance(TNuVoPlayerSett::endpoints().httpTimeoutMs);
            ASSERT_TRUE(waitFor([&] { return name.has_value(); }));
        }
        EXPECT_EQ(*name, c.expected);
        // Looks at the first character: an empty text means that the case expects no particular
        // log line.
        if (*c.logged) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines.join(QLatin1Char('\n')).toStdString();
        }
        web.dropConnections();
    }
}

// Follows a preview through both of its steps: the player's TCP answer gives title, subtitle and
// icon URL, and the icon is then fetched over HTTP. The results land in the roles of the item that
// was asked for.
TEST_F(NuvoPlayer, PreviewFillsTitleAndPicture)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    // Width and height differ, so a picture with its sides swapped would not pass the size check.
    web.get(QStringLiteral("/art.png"), HttpAnswer::ok(trv::test::pngBytes(12, 8), "image/png"));
    FakeNuvoPlayer player;
    ASSERT_TRUE(player.listen());
    // The accented letters show that the title is read as UTF-8 all the way into the model.
    player.answerLine = FakeNuvoPlayer::answerFor(QStringLiteral("Radio Één"), web.url(QStringLiteral("/art.png")).toString());
    TNuVoPlayerSett::Endpoints e;
    e.playerPort = player.port();
    TNuVoPlayerSett::setEndpoints(e);

    QObject frame;
    // Two rows, of which the second is asked first. A title written to the wrong row would show up
    // in the first.
    QStandardItemModel list(2, 1);
    TNuVoPlayerSett::GetPreview(QStringLiteral("127.0.0.1"), &frame, QPersistentModelIndex(list.index(1, 0)));
    // The picture is the last thing to arrive, since its address comes from the player's answer.
    // Once it is there, the title and the playing flag can be checked without another wait.
    ASSERT_TRUE(waitFor([&] { return list.index(1, 0).data(TNuVoPlayerSett::Image4Role).isValid(); }));
    // Compared byte for byte, including the space before the comma, so a change in how the request
    // is written fails here.
    EXPECT_EQ(player.requests(), QList<QByteArray>{QByteArray("{\"url\" : \"/stable/av/info\" , \"method\" : \"browse\"}")});
    EXPECT_EQ(list.index(1, 0).data(TNuVoPlayerSett::Text3Role).toString(), QStringLiteral("Radio Één"));
    EXPECT_EQ(list.index(1, 0).data(TNuVoPlayerSett::Image4Role).value<QImage>().size(), QSize(12, 8));
    EXPECT_FALSE(list.index(1, 0).data(TNuVoPlayerSett::Image5Role).toBool()) << "no subtitle: it does not play";
    EXPECT_FALSE(list.index(0, 0).data(TNuVoPlayerSett::Text3Role).isValid()) << "the other item is left alone";

    // A subtitle says it plays; the caller names where failures are logged.
    player.answerLine = "{\"result\":{\"item\":{\"title\":\"Jazz\",\"subtitle\":\"Live\",\"icon\":\""
        + web.url(QStringLiteral("/missing.png")).toString().toUtf8() + "\"}}}";
    // Written out by hand, in an answer that has a subtitle. No route exists for its icon, so the
    // fetch fails and the failure is logged under the first of the two names passed in.
    LogCapture log;
    TNuVoPlayerSett::GetPreview(QStringLiteral("127.0.0.1"), &frame, QPersistentModelIndex(list.index(0, 0)),
                                {QStringLiteral("Fetch"), QStringLiteral("Other")});
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Fetch: EHTTPProtocolException")); }));
    EXPECT_TRUE(list.index(0, 0).data(TNuVoPlayerSett::Image5Role).toBool());
    EXPECT_EQ(list.index(0, 0).data(TNuVoPlayerSett::Text3Role).toString(), QStringLiteral("Jazz"));
}

// One failure per case, each at a different step: connecting, waiting, parsing, reading the item,
// fetching the icon. Calls here pass no names, so the lines carry the default prefix.
TEST_F(NuvoPlayer, PreviewFailuresAreLoggedAndLeaveTheItemAlone)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    const quint16 deadPort = trv::test::unusedPort();
    ASSERT_NE(deadPort, 0);

    struct Case {
        const char *name;
        FakeNuvoPlayer::Mode mode;
        QByteArray answer;
        bool dead;        // nothing listens on the player's port
        int advanceMs;    // clock moved after the first wait
        const char *logged;
        QString title;    // expected Text3 afterwards ("" = none set)
    };
    const QString missing = web.url(QStringLiteral("/missing.png")).toString();
    // The two JSON cases fail in different ways. The first text is cut off and cannot be parsed at
    // all; the second is valid, but its result is a number where an object is needed. In the icon
    // case the title had already been set when the fetch failed, so it stays.
    const std::vector<Case> cases = {
        {"a silent player times out", FakeNuvoPlayer::Mode::Silent, {}, false, 3000, "NuvoPlayerSett.GetPrevies: ETimeout", QString()},
        {"a player that hangs up", FakeNuvoPlayer::Mode::CloseAtOnce, {}, false, 0, "NuvoPlayerSett.GetPrevies: ESocketError", QString()},
        {"a dead player", FakeNuvoPlayer::Mode::Answer, {}, true, 0, "NuvoPlayerSett.GetPrevies: ESocketError", QString()},
        {"garbled JSON", FakeNuvoPlayer::Mode::Answer, "{\"result\": {\"item\": ", false, 0, "NuvoPlayerSett.GetPrevies: EJSONParseError", QString()},
        {"JSON without an item", FakeNuvoPlayer::Mode::Answer, "{\"result\": 5}", false, 0, "NuvoPlayerSett.GetPrevies: EJSONException", QString()},
        {"an icon that cannot be fetched keeps the title", FakeNuvoPlayer::Mode::Answer,
         FakeNuvoPlayer::answerFor(QStringLiteral("Nieuws"), missing), false, 0,
         "NuvoPlayerSett.GetPrevies: EHTTPProtocolException", QStringLiteral("Nieuws")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNuvoPlayer player;
        ASSERT_TRUE(player.listen());
        player.mode = c.mode;
        player.answerLine = c.answer;
        TNuVoPlayerSett::Endpoints e;
        // The fake listens in the dead case too, but the question is sent to a port where nobody
        // does.
        e.playerPort = c.dead ? deadPort : player.port();
        TNuVoPlayerSett::setEndpoints(e);
        LogCapture log;
        QObject frame;
        QStandardItemModel list(1, 1);
        TNuVoPlayerSett::GetPreview(QStringLiteral("127.0.0.1"), &frame, QPersistentModelIndex(list.index(0, 0)));
        const QString logged = QString::fromUtf8(c.logged);
        // For the silent player this wait is meant to run out: the clock has not moved yet, so no
        // time-out may have been logged.
        waitFor([&] { return log.contains(logged); }, 500);
        if (c.advanceMs) {
            EXPECT_FALSE(log.contains(logged)) << "nothing before the time-out";
            clock->advance(c.advanceMs);
            waitFor([&] { return log.contains(logged); }, 1000);
        }
        EXPECT_TRUE(log.contains(logged)) << log.lines.join(QLatin1Char('\n')).toStdString();
        // A role that was never set reads as an empty string, so one comparison covers both the
        // cases without a title and the one that keeps it.
        EXPECT_EQ(list.index(0, 0).data(TNuVoPlayerSett::Text3Role).toString(), c.title);
        EXPECT_FALSE(list.index(0, 0).data(TNuVoPlayerSett::Image4Role).isValid());
    }
}

// Removes first the item and then the frame while a question is open. Neither may lead to a write
// into some other row or to a use of the freed frame.
TEST_F(NuvoPlayer, AnItemOrFrameGoneBeforeTheAnswerIsLeftAlone)
{
    FakeHttpServer web;
    ASSERT_TRUE(web.listen());
    web.get(QStringLiteral("/art.png"), HttpAnswer::ok(trv::test::pngBytes(4, 4), "image/png"));
    FakeNuvoPlayer player;
    ASSERT_TRUE(player.listen());
    player.answerLine = FakeNuvoPlayer::answerFor(QStringLiteral("Jazz"), web.url(QStringLiteral("/art.png")).toString());
    TNuVoPlayerSett::Endpoints e;
    e.playerPort = player.port();
    TNuVoPlayerSett::setEndpoints(e);

    // The asked item is removed; the row that moves into its place must not
    // get its title.
    QObject frame;
    QStandardItemModel list(2, 1);
    TNuVoPlayerSett::GetPreview(QStringLiteral("127.0.0.1"), &frame, QPersistentModelIndex(list.index(0, 0)));
    // The events have not run since the call, so the row goes before the answer can be handled.
    // Its persistent index becomes invalid instead of pointing at the row that moves up.
    list.removeRow(0);
    ASSERT_TRUE(waitFor([&] { return player.requests().size() == 1; }));
    // The question ends (and goes) once the answer is in.
    ASSERT_TRUE(waitFor([&] { return frame.children().isEmpty(); })) << "no answer came";
    EXPECT_FALSE(list.index(0, 0).data(TNuVoPlayerSett::Text3Role).isValid());
    EXPECT_FALSE(list.index(0, 0).data(TNuVoPlayerSett::Image4Role).isValid());

    // The frame closes before the answer: its question goes with it.
    auto closing = std::make_unique<QObject>();
    QStandardItemModel other(1, 1);
    // The frame is freed before events run again. The request count below stays at 1, which shows
    // that this question did not get as far as the player.
    TNuVoPlayerSett::GetPreview(QStringLiteral("127.0.0.1"), closing.get(), QPersistentModelIndex(other.index(0, 0)));
    closing.reset();
    quiet();
    EXPECT_EQ(player.requests().size(), 1);
    EXPECT_FALSE(other.index(0, 0).data(TNuVoPlayerSett::Text3Role).isValid());
}
