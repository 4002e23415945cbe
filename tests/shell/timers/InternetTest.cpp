// The internet check of the main window against loopback pages (the
// internet page and the geolocation service): the network panel's labels
// and the connected state for each kind of answer; the update indicator.
#include "support/MainWindowFixture.h"

#include "data/TRV_CStuff.h"
#include "data/uMyIP.h"
#include "fakes/http/FakeHttpServer.h"
#include "shell/MainNavigation.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace trv::test;
using trv::fake::HttpAnswer;

// The service's good answer. The panel shows some of its fields joined: region, regionName and
// country give "VOV - East Flanders(Belgium)", and zip, city, lat and lon give "9000 - Gent,
// 51.05, 3.7167". query, isp and timezone stand alone; org and as reach none of the labels the
// tests read.
const QByteArray kGent = R"({"status":"success","country":"Belgium","countryCode":"BE","region":"VOV",
"regionName":"East Flanders","city":"Gent","zip":"9000","lat":51.05,"lon":3.7167,"timezone":"Europe/Brussels",
"isp":"Telenet BVBA","org":"Telenet","as":"AS6848 Telenet BV","query":"198.51.100.23"})";

// Leads both steps of the check, the internet page and then the geolocation service, to one
// loopback server, so that a test sets the outcome by choosing the two answers.
class InternetCheck : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(server.listen());
        // Read, changed and written back, so that the addresses not named here keep the values the
        // base fixture left.
        ZavCStuff::Endpoints web = ZavCStuff::endpoints();
        web.internetCheckUrl = server.url(QStringLiteral("/page"));
        // Short, because the silent case has to wait this time out. The slow answer in
        // TheLatestCheckCounts must stay below it.
        web.timeoutMs = 500;
        ZavCStuff::setEndpoints(web);
        TMyIP::setEndpoints({server.url(QStringLiteral("/")), 500});
        // Good answers by default, so the check made at the window's start ends connected. A later
        // get() for the same path puts another answer in place.
        server.get(QStringLiteral("/page"), HttpAnswer::ok("<html>hallo</html>", "text/html"));
        server.get(QStringLiteral("/json/"), HttpAnswer::ok(kGent, "application/json"));
    }
    // The window started at the chooser; the open project's page, with the
    // internet button and its panel, made after the start's check ended:
    // it shows that check's outcome.
    TMainform &start()
    {
        MainWindowFixture::start();
        main->BuildMainPage();
        return *main;
    }
    // Until the check's background work is over and its outcome shown.
    void waitForCheck()
    {
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // to its own expectations.
        ASSERT_TRUE(backgroundTasksEnded(5000));
        quiet();
    }
    // In the order of the expected lists in AnswersShownInTheNetworkPanel: address, provider,
    // region, place, time zone.
    QStringList labels() const
    {
        return {main->Label1->text(), main->Label2->text(), main->Label5->text(), main->Label7->text(),
                main->Label8->text()};
    }
    // Besides answering, it checks at each call that exactly one of the two pictures shows and
    // that the button's tip equals the panel's text. isVisibleTo() looks no higher than the
    // button, so the window itself need not be on screen.
    bool connectedShown() const
    {
        const bool on = main->imgInternetOn->isVisibleTo(main->btnInternet);
        EXPECT_NE(on, main->imgInternetOff->isVisibleTo(main->btnInternet));
        EXPECT_EQ(main->btnInternet->toolTip(), main->lblNetworkInternet->text());
        return on && main->lblNetworkInternet->text() == QStringLiteral("Verbonden met het internet");
    }

    trv::fake::FakeHttpServer server;
};

TEST_F(InternetCheck, StartsWithTheWindow)
{
    start();
    // The help pop-up comes with the main page's bars.
    main->Navigation->BuildMainArea();
    EXPECT_TRUE(main->Navigation->btnAnyDesk->isVisibleTo(main->Navigation->rectHelp));
    waitForCheck();
    // Exactly one: building the main page and its bars must not start a second check.
    EXPECT_EQ(server.requestCount(QStringLiteral("/page")), 1);
    EXPECT_TRUE(connectedShown());
    EXPECT_EQ(main->Label1->text(), QStringLiteral("198.51.100.23"));
}

TEST_F(InternetCheck, AnswersShownInTheNetworkPanel)
{
    const QStringList gent = {QStringLiteral("198.51.100.23"), QStringLiteral("Telenet BVBA"),
                              QStringLiteral("VOV - East Flanders(Belgium)"),
                              QStringLiteral("9000 - Gent, 51.05, 3.7167"), QStringLiteral("Europe/Brussels")};
    // A failed check empties the labels; it does not leave the former values standing.
    const QStringList none = {QString(), QString(), QString(), QString(), QString()};
    const struct {
        const char *name;
        HttpAnswer page, geo;
        bool connected;
        QStringList labels;
        bool geoAsked;
        // Null means the log is not looked at, not that it must be empty.
        const char *logged;
    } cases[] = {
        {"connected", HttpAnswer::ok("<html/>"), HttpAnswer::ok(kGent), true, gent, true, nullptr},
        {"status fail", HttpAnswer::ok("<html/>"),
         HttpAnswer::ok(R"({"status":"fail","message":"reserved range","query":"10.1.1.1"})"), false, none, true,
         nullptr},
        {"no internet", HttpAnswer::status_(503), HttpAnswer::ok(kGent), false, none, false, "ZavCStuff.HasInternet"},
        {"geolocation answer is no JSON", HttpAnswer::ok("<html/>"), HttpAnswer::ok("<html>Captive portal</html>"),
         false, none, true, "TMyIP.GetInfo"},
        {"geolocation silent", HttpAnswer::ok("<html/>"), HttpAnswer::silent(), false, none, true, "TMyIP.GetInfo"},
    };
    // The start's own check must be over first, or its requests and its outcome would mix with
    // those of the first case.
    start();
    waitForCheck();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every check starts from the last one's labels.
        main->Label1->setText(QStringLiteral("192.0.2.99"));
        server.get(QStringLiteral("/page"), c.page);
        server.get(QStringLiteral("/json/"), c.geo);
        // The server counts over the whole test, so a case can judge only by the increase. With
        // the page answering 503 there is none: the geolocation service is not asked.
        const int geoBefore = server.requestCount(QStringLiteral("/json/"));
        // New for each case, so that a line logged by an earlier case cannot satisfy this one.
        LogCapture log;
        main->btnInternet->click();
        EXPECT_TRUE(main->rectNetwork->isVisibleTo(main.get()));
        // The state before the first click was connected, so the click itself has to take that
        // state away.
        EXPECT_FALSE(connectedShown()); // until the answer is in
        waitForCheck();
        EXPECT_EQ(connectedShown(), c.connected);
        EXPECT_EQ(main->lblNetworkInternet->text(), c.connected ? QStringLiteral("Verbonden met het internet")
                                                                : QStringLiteral("Niet Verbonden met het internet"));
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(server.requestCount(QStringLiteral("/json/")) > geoBefore, c.geoAsked);
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)));
        }
    }
    // These two do not depend on the answers: they are filled although the last case ended without
    // a connection.
    EXPECT_EQ(main->lblNetworkLAN->text(), ZavCStuff::GetIP());
    EXPECT_FALSE(main->lblComputerDetails->text().isEmpty());
}

TEST_F(InternetCheck, TheLatestCheckCounts)
{
    start();
    waitForCheck();
    // A slow answer of a first check arrives after the answer of a second.
    HttpAnswer slow = HttpAnswer::ok(kGent);
    // 300 ms is under the 500 ms limit, so this answer arrives as a good one and can be dropped
    // only for being out of date.
    slow.delayMs = 300; // within the time-out
    server.get(QStringLiteral("/json/"), slow);
    main->GetInternetDetails();
    // The start's check made request 1, so 2 means the slow request has reached the server.
    // Changing the answer sooner could hand the new address to the first check.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/json/")) == 2; }, 3000));
    // Replaced in a copy, as replace() changes the array it is called on. The two answers differ
    // only in the address, which tells whose result is shown.
    server.get(QStringLiteral("/json/"), HttpAnswer::ok(QByteArray(kGent).replace("198.51.100.23", "198.51.100.77")));
    main->GetInternetDetails();
    waitForCheck();
    EXPECT_EQ(main->Label1->text(), QStringLiteral("198.51.100.77"));
}

TEST_F(InternetCheck, UpdateIndicator)
{
    start();
    main->resize(1200, 800);
    // Really shown, because isVisible() on rectUpdate below is true only when its parents are
    // visible too.
    main->show();
    // The start's update check found the running release on the site.
    EXPECT_TRUE(waitFor([&] { return main->imgbtnUpdateOk->isVisibleTo(main->btnUpdate); }, 5000));
    EXPECT_FALSE(main->imgbtnUpdateNOK->isVisibleTo(main->btnUpdate));

    // Called directly from here on, without a check, to test the display alone in both directions.
    main->ShowUpdateState(true);
    EXPECT_TRUE(main->imgbtnUpdateNOK->isVisibleTo(main->btnUpdate));
    EXPECT_FALSE(main->imgbtnUpdateOk->isVisibleTo(main->btnUpdate));
    ASSERT_TRUE(main->rectUpdate->isVisible());
    EXPECT_EQ(main->imgbtnUpdateNOK->toolTip(), QStringLiteral("Een nieuwe versie staat klaar. Herstart de softwara"));

    main->ShowUpdateState(false);
    EXPECT_TRUE(main->imgbtnUpdateOk->isVisibleTo(main->btnUpdate));
    EXPECT_FALSE(main->imgbtnUpdateNOK->isVisibleTo(main->btnUpdate));
    EXPECT_FALSE(main->rectUpdate->isVisible());

    // Closing: a late result changes nothing.
    main->Terminating = true;
    // The same call that showed the news above; now the state left by ShowUpdateState(false) must
    // stay.
    main->ShowUpdateState(true);
    EXPECT_TRUE(main->imgbtnUpdateOk->isVisibleTo(main->btnUpdate));
    EXPECT_FALSE(main->rectUpdate->isVisible());
}

} // namespace
