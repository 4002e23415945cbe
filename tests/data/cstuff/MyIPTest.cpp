// The public-network look-up against a loopback geolocation fake: the
// answers a service gives (success, fail, no JSON, a key missing, an HTTP
// error, silence), and the addresses a settings file gives the look-ups.
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "data/TimeServices.h"
#include "data/uMyIP.h"

#include "fakes/http/FakeHttpServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

namespace {

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using trv::test::LogCapture;
using trv::test::waitFor;

const QByteArray kBrussels = R"({"status":"success","country":"Belgium","countryCode":"BE","region":"BRU",
"regionName":"Brussels Capital","city":"Brussels","zip":"1000","lat":50.8503,"lon":4.3517,
"timezone":"Europe/Brussels","isp":"Proximus NV","org":"Skynet","as":"AS5432 Proximus NV","query":"203.0.113.9"})";

class MyIP : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        TMyIP::setEndpoints({server.url(QStringLiteral("/")), 400});
    }
    void TearDown() override { TMyIP::setEndpoints(TMyIP::Endpoints{}); }

    // GetInfo as the program calls it: in a background task.
    std::pair<bool, TIPInfo> ask()
    {
        auto task = QtConcurrent::run([] {
            TIPInfo info;
            info.city = QStringLiteral("left over"); // GetInfo starts from an empty record
            const bool ok = TMyIP::GetInfo(info);
            return std::make_pair(ok, info);
        });
        EXPECT_TRUE(waitFor([&] { return task.isFinished(); }, 5000));
        return task.result();
    }

    FakeHttpServer server;
};

TEST_F(MyIP, AnswersOfTheService)
{
    // Regional settings with a decimal comma must not change the numbers.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
    HttpAnswer cut = HttpAnswer::ok(kBrussels, "application/json");
    cut.mode = HttpAnswer::Mode::CloseMidBody;
    cut.bytesBeforeClose = 40;
    const struct {
        const char *name;
        HttpAnswer answer;
        bool result;
        const char *status, *message, *city, *isp, *query;
        double lat;
        bool logged;
        // Time to wait for the answer: short only where none comes, so a
        // busy machine does not time out the answers that do.
        int timeoutMs = 2500;
    } cases[] = {
        {"success", HttpAnswer::ok(kBrussels, "application/json"), true, "success", "success", "Brussels",
         "Proximus NV", "203.0.113.9", 50.8503, false},
        {"numbers sent as text",
         HttpAnswer::ok(QByteArray(kBrussels).replace("50.8503", "\"50.8503\"")), true, "success", "success",
         "Brussels", "Proximus NV", "203.0.113.9", 50.8503, false},
        {"fail fills status and message only",
         HttpAnswer::ok(R"({"status":"fail","message":"private range","query":"10.0.0.1","city":"Gent"})"), false,
         "fail", "private range", "", "", "", 0, false},
        {"another status fills nothing more", HttpAnswer::ok(R"({"status":"busy","message":"later"})"), false, "busy",
         "", "", "", "", 0, false},
        // What was read before the missing key stays; the status decides.
        {"a key missing", HttpAnswer::ok(QByteArray(kBrussels).replace("\"isp\":\"Proximus NV\",", "")), true,
         "success", "success", "Brussels", "", "", 50.8503, true},
        {"no JSON", HttpAnswer::ok("<html><body>Welcome</body></html>", "text/html"), false, "", "", "", "", "", 0,
         true},
        {"a JSON list", HttpAnswer::ok("[1,2]"), false, "", "", "", "", "", 0, true},
        {"server error", HttpAnswer::status_(503, kBrussels), false, "", "", "", "", "", 0, true},
        {"closed mid-answer", cut, false, "", "", "", "", "", 0, true},
        {"silent", HttpAnswer::silent(), false, "", "", "", "", "", 0, true, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.get(QStringLiteral("/json/"), c.answer);
        TMyIP::setEndpoints({server.url(QStringLiteral("/")), c.timeoutMs});
        LogCapture log;
        QElapsedTimer t;
        t.start();
        const auto [ok, info] = ask();
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(info.status, QString::fromUtf8(c.status));
        EXPECT_EQ(info.message, QString::fromUtf8(c.message));
        EXPECT_EQ(info.city, QString::fromUtf8(c.city));
        EXPECT_EQ(info.isp, QString::fromUtf8(c.isp));
        EXPECT_EQ(info.query, QString::fromUtf8(c.query));
        EXPECT_DOUBLE_EQ(info.lat, c.lat);
        EXPECT_EQ(log.contains(QStringLiteral("TMyIP.GetInfo: ")), c.logged) << log.lines.join('\n').toStdString();
    }
    QLocale::setDefault(before);

    // Every field of the record, and what was asked for.
    TMyIP::setEndpoints({server.url(QStringLiteral("/")), 2500});
    server.get(QStringLiteral("/json/"), HttpAnswer::ok(kBrussels, "application/json"));
    const auto [ok, i] = ask();
    ASSERT_TRUE(ok);
    EXPECT_EQ(QStringList({i.country, i.countryCode, i.region, i.regionName, i.zip, i.timezone, i.org, i._as}),
              QStringList({"Belgium", "BE", "BRU", "Brussels Capital", "1000", "Europe/Brussels", "Skynet",
                           "AS5432 Proximus NV"}));
    EXPECT_DOUBLE_EQ(i.lon, 4.3517);
    const QString asked = server.requests().constLast().path;
    EXPECT_EQ(asked, QStringLiteral("/json/?fields=status,message,country,countryCode,region,regionName,city,zip,lat,"
                                    "lon,timezone,isp,org,as,query"));
}

// The answer is a few hundred bytes: a body far past that is refused,
// whether announced (Content-Length) or sent without end, and the look-up
// ends at once instead of holding all of it in memory.
TEST_F(MyIP, RefusesAnOversizedAnswer)
{
    const struct {
        const char *name;
        HttpAnswer answer;
    } cases[] = {
        // Valid JSON once the padding is skipped: only the cap refuses it.
        {"announced", HttpAnswer::ok(kBrussels + QByteArray(200 * 1024, ' '), "application/json")},
        {"without end", HttpAnswer::endless(QByteArray(16 * 1024, ' '))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.get(QStringLiteral("/json/"), c.answer);
        TMyIP::setEndpoints({server.url(QStringLiteral("/")), 2500});
        LogCapture log;
        const auto [ok, info] = ask();
        EXPECT_FALSE(ok);
        EXPECT_EQ(info.status, QString());
        EXPECT_TRUE(log.contains(QStringLiteral("TMyIP.GetInfo: EHTTPProtocolException")))
            << log.lines.join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("larger than allowed"))) << log.lines.join('\n').toStdString();
    }
}

TEST_F(MyIP, RefusesTheWindowThread)
{
    server.get(QStringLiteral("/json/"), HttpAnswer::ok(kBrussels, "application/json"));
    LogCapture log;
    TIPInfo info;
    EXPECT_FALSE(TMyIP::GetInfo(info));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("TMyIP.GetInfo")));
}

TEST(EndpointSettingsFile, ReplacesTheAddressesItNames)
{
    const ZavCStuff::Endpoints webBefore = ZavCStuff::endpoints();
    const TMyIP::Endpoints geoBefore = TMyIP::endpoints();
    const RadioDirectoryEndpoints radioBefore = RadioDirectoryEndpoints::current();
    const TTimeServices timeBefore = TTimeServices::get();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Endpoints.ini"));

    // No file: the defaults stay.
    LoadEndpointSettings(file);
    EXPECT_EQ(TMyIP::endpoints().service, geoBefore.service);
    EXPECT_EQ(ZavCStuff::endpoints().internetCheckUrl, webBefore.internetCheckUrl);

    ASSERT_TRUE(trv::test::writeFile(file, "[web]\r\ngeoip=http://127.0.0.1:8123\r\nInternetCheck=ftp://x/\r\n"
                                           "PublicIP=not an address\r\n"));
    LogCapture log;
    LoadEndpointSettings(file);
    EXPECT_EQ(TMyIP::endpoints().service, QUrl(QStringLiteral("http://127.0.0.1:8123")));
    EXPECT_EQ(TMyIP::endpoints().timeoutMs, geoBefore.timeoutMs);
    // Keys that are no web address are named in the log and change nothing.
    EXPECT_EQ(ZavCStuff::endpoints().internetCheckUrl, webBefore.internetCheckUrl);
    EXPECT_EQ(ZavCStuff::endpoints().publicIpUrl, webBefore.publicIpUrl);
    EXPECT_EQ(ZavCStuff::endpoints().installerListUrl, webBefore.installerListUrl);
    EXPECT_TRUE(log.contains(QStringLiteral("InternetCheck: ftp://x/")));
    EXPECT_TRUE(log.contains(QStringLiteral("PublicIP: not an address")));

    // What the start-up tests give the program: every look-up on loopback.
    ASSERT_TRUE(trv::test::writeFile(file, trv::test::loopbackEndpoints()));
    LoadEndpointSettings(file);
    for (const QUrl &u : {ZavCStuff::endpoints().publicIpUrl, ZavCStuff::endpoints().internetCheckUrl,
                          ZavCStuff::endpoints().installerListUrl, ZavCStuff::endpoints().nuvoIconFolder,
                          TMyIP::endpoints().service, RadioDirectoryEndpoints::current().root,
                          RadioDirectoryEndpoints::current().searchPage,
                          TTimeServices::get().worldTime})
        EXPECT_EQ(u.host(), QStringLiteral("127.0.0.1")) << u.toString().toStdString();
    EXPECT_EQ(ZavCStuff::endpoints().mailHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(TTimeServices::get().sntpHost, QStringLiteral("127.0.0.1"));
    EXPECT_NE(TTimeServices::get().sntpPort, timeBefore.sntpPort);

    // The mail server: keys given replace the defaults, a bad port keeps its default.
    ASSERT_TRUE(trv::test::writeFile(file, "[mail]\r\nhost=smtp.test\r\nport=2525\r\nTo=a@b.test\r\n"
                                           "CAFile=/x/ca.pem\r\n"));
    LoadEndpointSettings(file);
    EXPECT_EQ(ZavCStuff::endpoints().mailHost, QStringLiteral("smtp.test"));
    EXPECT_EQ(ZavCStuff::endpoints().mailPort, 2525);
    EXPECT_EQ(ZavCStuff::endpoints().mailTo, QStringLiteral("a@b.test"));
    EXPECT_EQ(ZavCStuff::endpoints().mailCaFile, QStringLiteral("/x/ca.pem"));
    EXPECT_EQ(ZavCStuff::endpoints().mailFrom, webBefore.mailFrom);
    ASSERT_TRUE(trv::test::writeFile(file, "[Mail]\r\nPort=99999\r\n"));
    LoadEndpointSettings(file);
    EXPECT_EQ(ZavCStuff::endpoints().mailPort, 2525);
    EXPECT_TRUE(log.contains(QStringLiteral("Port: 99999")));

    // The radio directory and the Sonos video: an address key that is no
    // address keeps the one before; the video is a plain text.
    ASSERT_TRUE(trv::test::writeFile(file, "[Web]\r\nRadioRoot=http://radio.test/opml\r\nRadioSearch=mailto:x\r\n"
                                           "SonosVideo= abc123 \r\n"));
    const QUrl searchBefore = RadioDirectoryEndpoints::current().searchPage;
    LoadEndpointSettings(file);
    EXPECT_EQ(RadioDirectoryEndpoints::current().root, QUrl(QStringLiteral("http://radio.test/opml")));
    EXPECT_EQ(RadioDirectoryEndpoints::current().searchPage, searchBefore);
    EXPECT_EQ(RadioDirectoryEndpoints::current().sonosVideo, QStringLiteral("abc123"));
    EXPECT_TRUE(log.contains(QStringLiteral("RadioSearch: mailto:x")));
    ZavCStuff::setEndpoints(webBefore);
    TMyIP::setEndpoints(geoBefore);
    RadioDirectoryEndpoints::current() = radioBefore;
    TTimeServices::set(timeBefore);
}

} // namespace
