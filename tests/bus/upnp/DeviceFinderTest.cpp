// The UPnP device search against a loopback SSDP responder whose device
// descriptions come from an HTTP fake. Search complete runs on a
// ManualClock; the sockets answer in wall time.
#include "bus/UPnPFinder.h"
#include "fakes/upnp/FakeSsdpResponder.h"
#include "platform/core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using trv::fake::FakeSsdpResponder;
using trv::fake::HttpAnswer;
using W = TNetworkDeviceFinderWhat;
using SearchState = TSearchResultState;
using namespace trv::test;

namespace {

using Props = QMap<QString, QString>;

// Builds the property set for one fake player. The three arguments vary per test; maker, model and
// device type are fixed. So a search by model name for anything but P200 meets a device that does
// not match.
Props nuvo(const QString &friendly, const QString &presentation, const QString &udn)
{
    return {{QStringLiteral("friendlyName"), friendly},
            {QStringLiteral("presentationURL"), presentation},
            {QStringLiteral("UDN"), udn},
            {QStringLiteral("manufacturer"), QStringLiteral("Nuvo")},
            {QStringLiteral("modelName"), QStringLiteral("P200")},
            {QStringLiteral("deviceType"), QStringLiteral("urn:schemas-upnp-org:device:MediaRenderer:1")}};
}

// A copy of what the finder said during one report. The values are taken inside the callback,
// because the finder's current device may change or be gone by the time a test looks at them.
struct Report {
    SearchState state;
    QString ip;
    QString friendly;
};

// Joins one finder to one loopback responder and collects its reports in order. A test adds
// devices to ssdp, starts a search, waits with reportsReach() for what the sockets bring, and then
// ends the search with searchTimeUp().
class DeviceFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        // A failed assertion in SetUp makes gtest skip the test body, so the tests may rely on the
        // port that ssdp.port() gives below.
        ASSERT_TRUE(ssdp.listen());
        TNetworkDeviceFinder::Endpoints e;
        e.searchAddress = QHostAddress::LocalHost;
        e.searchPort = ssdp.port();
        e.notifyPort = 0;
        // The endpoints are static, shared by all finders in the process. That is why TearDown
        // puts default ones back.
        TNetworkDeviceFinder::setEndpoints(e);
        finder = std::make_shared<TNetworkDeviceFinder>();
        // The callback holds a bare pointer to the fixture, so the finder has to be gone before
        // the fixture's members are destroyed. TearDown sees to that.
        finder->SetOnSearchResult([this](INetworkDeviceFinder *sender, SearchState state, bool &cancel) {
            // While finder.reset() runs the destructor, finder.get() is already null. A report
            // sent from the destructor would therefore fail here too.
            EXPECT_EQ(sender, finder.get());
            const TUPnPDevice *d = sender->GetCurrentDevice();
            // "Not found" is the one state that may come without a device. For the other states a
            // missing device fails the test, and the null check below keeps that failure from
            // becoming a crash.
            if (state != SearchState::srsNotFound) {
                EXPECT_NE(d, nullptr) << "the device is there during the report";
            }
            reports.push_back({state, sender->GetIPAddress(), d ? d->FriendlyName : QString()});
            // Without an answer from the test, cancel keeps the value the finder passed in, so the
            // finder's own default is what gets tested.
            if (cancelAnswer)
                cancel = *cancelAnswer;
        });
    }
    void TearDown() override
    {
        // The finder goes first, while the clock and the endpoints it was made with are still in
        // place. In a normal member teardown the reports would be destroyed before it.
        finder.reset();
        TNetworkDeviceFinder::setEndpoints({});
        trv::setClock(nullptr);
    }
    // Waits until n reports have come (wall time), then until what is on
    // its way to the window thread has arrived.
    void reportsReach(size_t n)
    {
        // The result of the wait is dropped on purpose: too few reports show up in the caller's
        // own check. The quiet() after it lets surplus reports arrive, so that callers can compare
        // exact counts.
        waitFor([&] { return reports.size() >= n; }, 3000);
        quiet();
    }
    void searchTimeUp()
    {
        // The time is read from the current endpoints, so a test that changes them still moves the
        // clock by the search time in force.
        clock->advance(TNetworkDeviceFinder::endpoints().searchTimeMs);
        quiet();
    }

    std::shared_ptr<trv::ManualClock> clock;
    FakeSsdpResponder ssdp;
    std::shared_ptr<TNetworkDeviceFinder> finder;
    std::vector<Report> reports;
    // Empty leaves the finder's own cancel value alone, false keeps the search going after a
    // match, and true would stop it at the first report.
    std::optional<bool> cancelAnswer;
};

// Reduces the reports to their states, so that a whole sequence, with its order and length, is
// compared in one expectation.
std::vector<SearchState> states(const std::vector<Report> &r)
{
    std::vector<SearchState> out;
    for (const Report &x : r)
        out.push_back(x.state);
    return out;
}

} // namespace

// Runs every case on the same finder, one search after another. This also shows that a finder can
// be used again after a match and after a "not found".
TEST_F(DeviceFinder, MatchingRules)
{
    struct Case {
        const char *name;
        std::vector<Props> devices;
        W what;
        QString key;
        std::vector<SearchState> expected; // after the search time is up
        QString ip;              // of the last report
    };
    const QString keuken = QStringLiteral("Nuvo Keuken");
    const std::vector<Case> cases = {
        {"the address is the URL's host and port, whatever the case of http",
         {nuvo(keuken, QStringLiteral("HTTP://10.0.0.5:8080/x"), QStringLiteral("uuid:a"))},
         W::ndfwFriendlyName, keuken, {SearchState::srsMatchingItem}, QStringLiteral("10.0.0.5:8080")},
        {"a URL without a path gives all of its rest",
         {nuvo(keuken, QStringLiteral("http://10.0.0.7"), QStringLiteral("uuid:a"))},
         W::ndfwFriendlyName, keuken, {SearchState::srsMatchingItem}, QStringLiteral("10.0.0.7")},
        {"a URL that is not http:// matches but gives no address",
         {nuvo(keuken, QStringLiteral("https://10.0.0.6/x"), QStringLiteral("uuid:a"))},
         W::ndfwFriendlyName, keuken, {SearchState::srsMatchingItem}, QString()},
        {"an empty property never matches, even an empty key",
         {nuvo(QString(), QStringLiteral("http://10.0.0.5/"), QStringLiteral("uuid:a"))},
         W::ndfwFriendlyName, QString(), {SearchState::srsNotMatchingItem, SearchState::srsNotFound}, QString()},
        {"the comparison is exact",
         {nuvo(keuken, QStringLiteral("http://10.0.0.5/"), QStringLiteral("uuid:a"))},
         W::ndfwFriendlyName, QStringLiteral("nuvo keuken"), {SearchState::srsNotMatchingItem, SearchState::srsNotFound}, QString()},
        {"another property: the unique device name",
         {nuvo(QStringLiteral("B"), QStringLiteral("http://10.0.0.2/"), QStringLiteral("uuid:b"))},
         W::ndfwUniqueDeviceName, QStringLiteral("uuid:b"), {SearchState::srsMatchingItem}, QStringLiteral("10.0.0.2")},
        {"nothing matches: not found once, after the search time",
         {nuvo(QStringLiteral("A"), QStringLiteral("http://10.0.0.1/"), QStringLiteral("uuid:a")),
          nuvo(QStringLiteral("B"), QStringLiteral("http://10.0.0.2/"), QStringLiteral("uuid:b"))},
         W::ndfwModelName, QStringLiteral("Other"), {SearchState::srsNotMatchingItem, SearchState::srsNotMatchingItem, SearchState::srsNotFound},
         QString()},
        {"no device at all: not found once",
         {}, W::ndfwFriendlyName, keuken, {SearchState::srsNotFound}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own responder, so devices of an earlier case cannot answer this
        // search.
        FakeSsdpResponder fresh;
        ASSERT_TRUE(fresh.listen());
        TNetworkDeviceFinder::Endpoints e = TNetworkDeviceFinder::endpoints();
        // The finder already exists at this point, so the case depends on the port being read when
        // a search starts and not when the finder is made.
        e.searchPort = fresh.port();
        TNetworkDeviceFinder::setEndpoints(e);
        for (const Props &p : c.devices)
            fresh.addDevice(p);
        reports.clear();
        ASSERT_TRUE(finder->StartSearchAsync(c.what, c.key));
        // Counts the reports due before the search time is up; a closing "not found" needs the
        // clock. Two non-matches and a "not found" give 3 - 1 = 2, a single match gives 1 - 0 = 1,
        // and a lone "not found" gives 0, so there the wait returns at once. The list may not be
        // empty, because back() is read.
        const size_t before = c.expected.size() - (c.expected.back() == SearchState::srsNotFound ? 1 : 0);
        reportsReach(before);
        ASSERT_EQ(reports.size(), before) << "nothing more before the search time is up";
        searchTimeUp();
        searchTimeUp(); // and nothing more afterwards
        EXPECT_EQ(states(reports), c.expected);
        // The address is compared just for a match, the last report of its search. The finder must
        // still give the same address afterwards, since a match keeps its device.
        if (!reports.empty() && reports.back().state == SearchState::srsMatchingItem) {
            EXPECT_EQ(reports.back().ip, c.ip);
            EXPECT_EQ(finder->GetIPAddress(), c.ip);
            EXPECT_FALSE(finder->Searching()) << "a match left Cancel on: the search stops";
        }
        EXPECT_FALSE(finder->Searching());
    }
}

// The page address in the description has no host, so the finder has to take it from the place the
// description was fetched from. That is the HTTP fake, and its port therefore ends up in both the
// URL and the address.
TEST_F(DeviceFinder, ARelativePresentationUrlIsResolvedAgainstTheDescription)
{
    ssdp.addDevice(nuvo(QStringLiteral("Nuvo Salon"), QStringLiteral("/home.html"), QStringLiteral("uuid:s")));
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("Nuvo Salon")));
    reportsReach(1);
    ASSERT_EQ(states(reports), std::vector<SearchState>{SearchState::srsMatchingItem});
    EXPECT_EQ(finder->GetPresentationURL(), QStringLiteral("http://127.0.0.1:%1/home.html").arg(ssdp.http().port()));
    EXPECT_EQ(finder->GetIPAddress(), QStringLiteral("127.0.0.1:%1").arg(ssdp.http().port()));
    EXPECT_EQ(finder->GetManufacturerName(), QStringLiteral("Nuvo"));
    EXPECT_EQ(finder->GetUniqueDeviceName(), QStringLiteral("uuid:s")) << "the root device's, not the embedded one's";
}

// Mixes one good device with broken datagrams and broken descriptions. The search has to pass over
// the bad ones and still report the good one a single time.
TEST_F(DeviceFinder, BadAnswersAreSurvivedAndEachDeviceReportedOnce)
{
    ssdp.repeat = 3;
    // The last three are well formed but each is off in one way: no LOCATION, a LOCATION that is
    // not http, and a status other than 200.
    ssdp.extraDatagrams = {QByteArray(), QByteArray("\x00\xFF garbage"), QByteArray("HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n\r\n"),
                           QByteArray("HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: ftp://x/\r\n\r\n"),
                           QByteArray("HTTP/1.1 404 Not Found\r\nST: upnp:rootdevice\r\nLOCATION: http://127.0.0.1:1/\r\n\r\n")};
    // Descriptions are numbered from 0 in the order they are added. The three bad ones take 0 to
    // 2, which makes the real device /desc/3.xml in the check below. Adding a device before it
    // would shift that number.
    ssdp.addDeviceAnswer(QStringLiteral("uuid:404"), HttpAnswer::status_(404));
    ssdp.addDeviceAnswer(QStringLiteral("uuid:junk"), HttpAnswer::ok("<root><device><friendlyName>half", "text/xml"));
    // The lambda is called on the spot, because the answer needs two fields changed after ok() has
    // built it: the server hangs up after 20 bytes of the body.
    ssdp.addDeviceAnswer(QStringLiteral("uuid:gone"), [] {
        HttpAnswer a = HttpAnswer::ok(FakeSsdpResponder::descriptionXml({{QStringLiteral("friendlyName"), QStringLiteral("x")}}));
        a.mode = HttpAnswer::Mode::CloseMidBody;
        a.bytesBeforeClose = 20;
        return a;
    }());
    ssdp.addDevice(nuvo(QStringLiteral("Real"), QStringLiteral("http://10.0.0.9/"), QStringLiteral("uuid:real")));
    cancelAnswer = false; // keep searching after a match
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("Real")));
    reportsReach(1);
    // Four requests mean that each of the four descriptions has been asked for. Moving the clock
    // earlier could end the search before the bad ones had been tried.
    waitFor([&] { return ssdp.http().requestCount() >= 4; }, 2000);
    searchTimeUp();
    // With cancel answered false the match does not end the search, so its end has to be waited
    // for. The sockets finish in wall time, not on the manual clock.
    waitFor([&] { return !finder->Searching(); }, 2000);
    EXPECT_EQ(states(reports), std::vector<SearchState>{SearchState::srsMatchingItem}) << "found once; a found search reports no 'not found'";
    EXPECT_EQ(ssdp.http().requestCount(QStringLiteral("/desc/3.xml")), 1) << "a device that answers thrice is fetched once";
    EXPECT_FALSE(finder->Searching());
}

// Two time limits overlap here: the search time runs out first, and the search must then stay open
// until the description request has timed out as well.
TEST_F(DeviceFinder, ASilentDescriptionServerHoldsTheSearchOnlyUntilItsTimeOut)
{
    TNetworkDeviceFinder::Endpoints e = TNetworkDeviceFinder::endpoints();
    // The numbers depend on each other. The search time has to be under 5000 ms, or the request
    // would time out too early, and the 2000 ms added later must carry the clock past 5000. So the
    // default search time has to lie between 3000 and 5000 ms.
    e.descriptionTimeoutMs = 5000;
    TNetworkDeviceFinder::setEndpoints(e);
    ssdp.addDeviceAnswer(QStringLiteral("uuid:slow"), HttpAnswer::silent());
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("x")));
    // The request must have reached the server before the clock moves. Otherwise the search time
    // could run out with no description under way, and "not found" would come at once.
    ASSERT_TRUE(waitFor([&] { return ssdp.http().requestCount() == 1; }));
    searchTimeUp();
    EXPECT_TRUE(reports.empty()) << "complete waits for the description under way";
    EXPECT_TRUE(finder->Searching());
    clock->advance(2000);
    ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
    EXPECT_EQ(states(reports), std::vector<SearchState>{SearchState::srsNotFound});
}

// Cancels at three moments: before any answer, during a fetch, and by freeing the finder during a
// fetch. After each one the clock moves on, so that a timer or answer left behind would show up as
// a report.
TEST_F(DeviceFinder, CancelStopsReports)
{
    ssdp.addDevice(nuvo(QStringLiteral("Nuvo"), QStringLiteral("http://10.0.0.5/"), QStringLiteral("uuid:a")));
    // Cancelled right after the start: nothing is reported, not even "not found".
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("Nuvo")));
    finder->CancelSearchAsync();
    quiet();
    searchTimeUp();
    EXPECT_TRUE(reports.empty());

    // Cancelled while the description is on its way.
    ssdp.http().get(QStringLiteral("/desc/0.xml"), [] {
        // Replaces the description of the first device with the same text, held back for 100 ms.
        // The delay runs on the manual clock, so the answer stays pending until the test advances
        // it.
        HttpAnswer a = HttpAnswer::ok(FakeSsdpResponder::descriptionXml(
            nuvo(QStringLiteral("Nuvo"), QStringLiteral("http://10.0.0.5/"), QStringLiteral("uuid:a"))));
        a.delayMs = 100;
        return a;
    }());
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("Nuvo")));
    ASSERT_TRUE(waitFor([&] { return ssdp.http().requestCount() == 1; }));
    // The request is known to be at the server here, so this cancel meets a fetch that is really
    // under way.
    finder->CancelSearchAsync();
    clock->advance(200); // the server answers now
    // Its answer comes back through the network thread, which quiet() does
    // not watch: a loopback round trip's time.
    settle(100);
    searchTimeUp();
    EXPECT_TRUE(reports.empty());

    // Freed while a description is on its way: the destructor cancels.
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwFriendlyName, QStringLiteral("Nuvo")));
    // The count is a total for this responder: the second search made the first request and this
    // one makes the second. The first search was cancelled before it fetched anything.
    ASSERT_TRUE(waitFor([&] { return ssdp.http().requestCount() == 2; }));
    // The fixture and its reports outlive the finder here, so a late callback would be recorded
    // and seen. The reset in TearDown then has nothing left to do.
    finder.reset();
    clock->advance(200);
    settle(100); // as above
    EXPECT_TRUE(reports.empty());
}

TEST_F(DeviceFinder, VerboseLinesAndTheByebyeNotice)
{
    QStringList lines;
    finder->SetVerbose(true);
    finder->SetOnDisplay([&](INetworkDeviceFinder *, const QString &msg) { lines << msg; });
    ssdp.addDevice(nuvo(QStringLiteral("Nuvo Keuken"), QStringLiteral("http://10.0.0.5/home"), QStringLiteral("uuid:k")));
    LogCapture log;
    // The key matches no device on purpose: a match would stop the search, and the later steps
    // need it still running for the byebye notice and the closing line.
    ASSERT_TRUE(finder->StartSearchAsync(W::ndfwModelName, QStringLiteral("other")));
    reportsReach(1);
    // Twelve properties, each label padded to 17 characters before the colon, and then a separator
    // line. Properties that the description lacks are still printed, with an empty value.
    const QStringList expected = {
        QStringLiteral("FriendlyName     : Nuvo Keuken"),
        QStringLiteral("Description      : "),
        QStringLiteral("ModelName        : P200"),
        QStringLiteral("ManufacturerName : Nuvo"),
        QStringLiteral("ManufacturerURL  : "),
        QStringLiteral("ModelNumber      : "),
        QStringLiteral("ModelURL         : "),
        QStringLiteral("UPC              : "),
        QStringLiteral("SerialNumber     : "),
        QStringLiteral("DeviceType       : urn:schemas-upnp-org:device:MediaRenderer:1"),
        QStringLiteral("PresentationURL  : http://10.0.0.5/home"),
        QStringLiteral("UniqueDeviceName : uuid:k"),
        QStringLiteral("-----"),
    };
    // Compares the full list, so it has to come before the byebye, which adds a fourteenth line.
    EXPECT_EQ(lines, expected);

    ssdp.byebye(QStringLiteral("uuid:k"));
    ASSERT_TRUE(waitFor([&] { return lines.size() > expected.size(); }));
    EXPECT_EQ(lines.last(), QStringLiteral("Device removed: uuid:k"));
    // The notice goes to the log as well as to the display callback.
    EXPECT_TRUE(log.contains(QStringLiteral("Device removed: uuid:k")));

    searchTimeUp();
    EXPECT_EQ(lines.last(), QStringLiteral("Search Complete, device not found"));
    EXPECT_TRUE(finder->GetPresentationURL().isEmpty()) << "a search that found nothing clears the last device";
}
