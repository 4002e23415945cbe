// The time-zone look-ups: the offset of a zone's display name, the zone
// list offered for choice, the daylight-saving rule and the changes of a
// zone's year, and the world-time service's answer against a loopback fake.
#include "data/TimeServices.h"
#include "fakes/http/FakeHttpServer.h"
#include "integrations/uTimeZones.h"
#include "support/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {

// Checks the time-zone look-ups from plain text parsing up to a request over HTTP. The first tests
// read offsets out of display names and use that same reading to check the order of the offered
// list; the next ones work out daylight-saving dates from a rule and from a zone's data. The last
// group points the shared service settings at a loopback server and follows an answer through JSON
// reading to a callback and the log. The system zone and the service settings outlive a single
// call, so a test that changes them puts them back.
TEST(TimeZoneName, SignHoursAndMinutes)
{
    const struct {
        const char *name;
        const char *dev;
        int hrs, min;
    } cases[] = {
        {"(UTC+05:45) Kathmandu, Nepal Standard Time, NST", "+", 5, 45},
        {"(UTC-03:30) Newfoundland, Newfoundland Standard Time, NST", "-", 3, 30},
        {"(UTC+13:00) Samoa, Samoa Standard Time, SST", "+", 13, 0},
        {"(UTC) Coordinated Universal Time, Coordinated Universal Time, CUT", "", 0, 0},
        {"(UTC+01:00) Brussels, Copenhagen, Madrid, Paris, Romance Standard Time, RST", "+", 1, 0},
        {"(UTC-12:00) International Date Line West, Dateline Standard Time, DST", "-", 12, 0},
        {"(UTC+10:00) Guam, Port Moresby, West Pacific Standard Time, WPST", "+", 10, 0},
        // A search for "01:" to "13:" anywhere finds none in "14:00".
        {"(UTC+14:00) Kiritimati Island, Line Islands Standard Time, LIST", "+", 14, 0},
        // The places after the offset never count.
        {"(UTC+03:00) Room 01:15, Test Time, TT", "+", 3, 0},
        {"(UTC-02:00) Coordinated Universal Time-02, UTC-02, UTC", "-", 2, 0},
        {"  (utc+09:30) adelaide, lower case", "+", 9, 30},
        {"Brussels without an offset", "", 0, 0},
        {"(UTC+1:00) one digit", "", 0, 0},
        {"(UTC+15:00) beyond the last zone", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TZ_UTC z;
        // No case expects 99 or "?", so a name without a readable offset must actively reset these
        // fields and not just leave them alone.
        z.Hrs = 99;
        z.Dev = QStringLiteral("?");
        LogCapture log;
        // True even for a name without an offset, so the result does not tell whether one was
        // found; such a name gives an empty Dev with 0:0, the same as plain UTC.
        EXPECT_TRUE(TTimeZones::GetTimezone(z, QString::fromUtf8(c.name)));
        EXPECT_EQ(z.Dev, QString::fromUtf8(c.dev));
        EXPECT_EQ(z.Hrs, c.hrs);
        EXPECT_EQ(z.Min, c.min);
        // The log line has no padding: "(UTC-02:00)" is logged as "-2:0".
        EXPECT_TRUE(log.lines.contains(QString::fromUtf8(c.dev) + QString::number(c.hrs) + ':' + QString::number(c.min)))
            << log.lines.join('\n').toStdString();
    }
}

TEST(TimeZoneName, TheListOffered)
{
    const QStringList zones = TTimeZones::ZoneNames();
    ASSERT_EQ(zones.size(), 101);
    EXPECT_EQ(zones.first(), QStringLiteral("(UTC) Casablanca, Morocco Standard Time, MST"));
    EXPECT_TRUE(zones.last().startsWith(QStringLiteral("(UTC-12:00) International Date Line West"))) << zones.last().toStdString();
    for (const char *z : {"(UTC+01:00) Brussels, Copenhagen, Madrid, Paris, Romance Standard Time, RST",
                          "(UTC+05:45) Kathmandu, Nepal Standard Time, NST",
                          "(UTC-03:30) Newfoundland, Newfoundland Standard Time, NST",
                          "(UTC+13:00) Samoa, Samoa Standard Time, SST",
                          "(UTC) Coordinated Universal Time, Coordinated Universal Time, CUT"})
        EXPECT_TRUE(zones.contains(QString::fromUtf8(z))) << z;
    EXPECT_TRUE(zones.contains(TTimeZones::DefaultZone()));
    // removeDuplicates changes the list it is called on and returns how many entries it took out,
    // hence the copy and the 0.
    EXPECT_EQ(QStringList(zones).removeDuplicates(), 0);
    // Every name has a readable offset, and the list runs from UTC east to
    // +14:00, then west to -12:00.
    int last = 0;
    // Turns true at the first negative offset and stays so; a zone east of UTC after that point
    // breaks the order check.
    bool west = false;
    for (const QString &name : zones) {
        SCOPED_TRACE(name.toStdString());
        TZ_UTC z;
        TTimeZones::GetTimezone(z, name);
        // An offset that cannot be read also leaves Dev empty, so this catches any listed name
        // that GetTimezone fails to parse.
        EXPECT_EQ(z.Dev.isEmpty(), name.startsWith(QStringLiteral("(UTC)")));
        // Signed minutes from UTC: +05:45 gives 345 and -03:30 gives -210.
        const int minutes = (z.Dev == QLatin1String("-") ? -1 : 1) * (z.Hrs * 60 + z.Min);
        if (minutes < 0 && !west) {
            west = true;
            // Starts the westward run from UTC again, so its first zone is compared with 0 and not
            // with the +14:00 (840) before it.
            last = 0;
        }
        EXPECT_TRUE(west ? minutes <= last : minutes >= last);
        last = minutes;
    }
}

// Weekdays count from 0 for Sunday to 6 for Saturday. Weeks 1 to 4 pick the nth such weekday and 5
// the last one in the month, whether that is the fourth or the fifth. March 2024 begins on a
// Friday, so its first Sunday is the 3rd and week 2 gives the 10th. Values outside these ranges
// give an invalid date.
TEST(DaylightSaving, TheRuleOfAYear)
{
    const struct {
        const char *rule;
        int year, month, weekday, week, hour;
        QDate day;
    } cases[] = {
        {"last Sunday of March", 2024, 3, 0, 5, 2, {2024, 3, 31}},
        {"last Sunday of October", 2024, 10, 0, 5, 3, {2024, 10, 27}},
        {"second Sunday of March", 2024, 3, 0, 2, 2, {2024, 3, 10}},
        {"first Sunday of November", 2024, 11, 0, 1, 2, {2024, 11, 3}},
        {"first Sunday when the month begins on one", 2020, 3, 0, 1, 2, {2020, 3, 1}},
        {"last Saturday when the month ends on one", 2024, 8, 6, 5, 0, {2024, 8, 31}},
        {"fourth Friday", 2024, 2, 5, 4, 1, {2024, 2, 23}},
        {"last Sunday of a leap February", 2024, 2, 0, 5, 1, {2024, 2, 25}},
        {"week 6 is no rule", 2024, 3, 0, 6, 2, {}},
        {"month 13 is no rule", 2024, 13, 0, 1, 2, {}},
        {"weekday 7 is no rule", 2024, 3, 7, 1, 2, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        const QDateTime d = TTimeZones::DaylightRuleDate(c.year, c.month, c.weekday, c.week, QTime(c.hour, 0, 0, 500));
        // An empty day in the table marks a rule that must be refused.
        if (!c.day.isValid()) {
            EXPECT_FALSE(d.isValid());
            continue;
        }
        EXPECT_EQ(d, QDateTime(c.day, QTime(c.hour, 0))); // milliseconds dropped
    }
}

TEST(DaylightSaving, TheChangesOfAZone)
{
    // Stands for "no change this year", as for UTC and Tokyo below. It is a valid date, so
    // isValid() cannot tell it from a real change; compare with ZeroDateTime() instead.
    const QDateTime zero = TTimeZones::ZeroDateTime();
    EXPECT_EQ(zero, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // Times are what the clock shows just before it is changed. Brussels changes at 01:00 UTC both
    // times, which reads 2:00 in winter time in March and 3:00 in summer time in October.
    const struct {
        const char *zone;
        int year;
        QDateTime start, end;
    } cases[] = {
        {"Europe/Brussels", 2024, {{2024, 3, 31}, {2, 0}}, {{2024, 10, 27}, {3, 0}}},
        {"Europe/Brussels", 2026, {{2026, 3, 29}, {2, 0}}, {{2026, 10, 25}, {3, 0}}},
        {"America/New_York", 2024, {{2024, 3, 10}, {2, 0}}, {{2024, 11, 3}, {2, 0}}},
        // The southern half: the year's start comes after its end.
        {"Australia/Sydney", 2024, {{2024, 10, 6}, {2, 0}}, {{2024, 4, 7}, {3, 0}}},
        {"UTC", 2024, zero, zero},
        {"Asia/Tokyo", 2024, zero, zero},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
        const QTimeZone zone(QByteArray(c.zone));
        ASSERT_TRUE(zone.isValid()) << "the time-zone data (package tzdata) is missing";
        const TTimeZones::TDaylightChanges changes = TTimeZones::DaylightChanges(c.year, zone);
        EXPECT_EQ(changes.start, c.start);
        EXPECT_EQ(changes.end, c.end);
    }
    // The computer's zone can be put in another's place, and given back.
    TTimeZones::SetSystemZone(QTimeZone(QByteArray("America/New_York")));
    // Without a zone argument DaylightChanges uses the system zone, here the one just put in its
    // place.
    EXPECT_EQ(TTimeZones::DaylightChanges(2024).start, QDateTime(QDate(2024, 3, 10), QTime(2, 0)));
    // The replacement holds until it is taken away, so leaving it would change the zone for later
    // tests in the same process.
    TTimeZones::SetSystemZone(QTimeZone());
    EXPECT_EQ(TTimeZones::SystemZone(), QTimeZone::systemTimeZone());
}

// ---------------------------------------------------------------------------
// The world-time service

const QByteArray kBrussels = R"({"abbreviation":"CET","client_ip":"203.0.113.9","datetime":"2024-01-15T12:00:00.123+01:00",
"day_of_week":1,"day_of_year":15,"dst":false,"dst_from":null,"dst_offset":0,"dst_until":null,"raw_offset":3600,
"timezone":"Europe/Brussels","unixtime":1705316400,"utc_datetime":"2024-01-15T11:00:00.123+00:00","utc_offset":"+01:00",
"week_number":3})";

// Gives each test its own loopback server and sends the world-time look-ups there. The settings
// are shared by the whole process, so SetUp keeps a copy and TearDown puts it back.
class WorldTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        before = TTimeServices::get();
        // Starts from the current settings, so only the address and the timeout differ.
        TTimeServices e = before;
        e.worldTime = server.url(QStringLiteral("/"));
        e.httpTimeoutMs = 3000;
        TTimeServices::set(e);
    }
    void TearDown() override { TTimeServices::set(before); }

    // GetTPInfo's answer, waited for on the event loop.
    std::optional<std::pair<bool, TIP_Info>> ask(const QString &ip)
    {
        // Stays empty when no callback came, which the tests tell apart from a callback that
        // reported false.
        std::optional<std::pair<bool, TIP_Info>> out;
        QObject context;
        TTimeZones::GetTPInfo(ip, &context, [&](bool ok, const TIP_Info &i) { out = std::make_pair(ok, i); });
        // Longer than the 3000 ms HTTP timeout, so a stalled request can still report its own
        // failure.
        waitFor([&] { return out.has_value(); }, 5000);
        return out;
    }

    FakeHttpServer server;
    TTimeServices before;
};

TEST_F(WorldTime, EveryFieldOfTheAnswer)
{
    server.get(QStringLiteral("/api/ip/203.0.113.9"), HttpAnswer::ok(kBrussels, "application/json"));
    LogCapture log;
    const auto a = ask(QStringLiteral("203.0.113.9"));
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(a->first);
    const TIP_Info &i = a->second;
    // The JSON null of dst_from and dst_until comes out as an empty string.
    EXPECT_EQ(QStringList({i.abbreviation, i.client_ip, i.datetime, i.dst_from, i.dst_until, i.timezone, i.utc_datetime,
                           i.utc_offset}),
              QStringList({"CET", "203.0.113.9", "2024-01-15T12:00:00.123+01:00", "", "", "Europe/Brussels",
                           "2024-01-15T11:00:00.123+00:00", "+01:00"}));
    EXPECT_EQ(i.day_of_week, 1);
    EXPECT_EQ(i.day_of_year, 15);
    EXPECT_FALSE(i.dst);
    EXPECT_EQ(i.dst_offset, 0);
    EXPECT_EQ(i.raw_offset, 3600);
    EXPECT_EQ(i.unixtime, 1705316400);
    EXPECT_EQ(i.week_number, 3);
    EXPECT_EQ(server.requests().constLast().path, QStringLiteral("/api/ip/203.0.113.9"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("dst is False")));
    // The space after the name picks the description; failure lines have a colon there. value(0)
    // gives an empty string when nothing matches, so the checks below fail without an index out of
    // range.
    const QString described = log.lines.filter(QStringLiteral("TTimeZones.GetTPInfo ")).value(0);
    // The leading line break ties each name to the start of its line, so "dst: False" cannot match
    // inside a longer name.
    for (const char *line : {"\nabbreviation: CET", "\nraw_offset: 3600", "\ndst: False", "\nutc_offset: +01:00",
                             "\nweek_number: 3"})
        EXPECT_TRUE(described.contains(QLatin1String(line))) << line << described.toStdString();
}

// All answers but the first two must be refused: a dst of true and a number sent as text are still
// accepted. A refusal reaches the callback as false, and the log names its reason.
TEST_F(WorldTime, FailuresAnswerFalse)
{
    // replace works in place, so each variant is made on a copy of kBrussels.
    const QByteArray summer = QByteArray(kBrussels).replace("\"dst\":false", "\"dst\":true");
    // Most bodies differ from the good answer in one spot, so only that spot can cause the
    // refusal. The 500 carries the good body, which leaves the status as the reason, and the huge
    // one only adds spaces, which JSON allows, so its size is what counts.
    const struct {
        const char *name;
        HttpAnswer answer;
        bool ok;
        const char *logged;
    } cases[] = {
        {"dst as a JSON true", HttpAnswer::ok(summer), true, "dst is True"},
        {"numbers sent as text", HttpAnswer::ok(QByteArray(kBrussels).replace("\"raw_offset\":3600", "\"raw_offset\":\"3600\"")), true, ""},
        {"not JSON", HttpAnswer::ok("<html><body>Not found</body></html>", "text/html"), false, "EJSONException"},
        {"a key missing", HttpAnswer::ok(QByteArray(kBrussels).replace("\"week_number\":3", "\"week\":3")), false,
         "week_number"},
        {"a number that is no number", HttpAnswer::ok(QByteArray(kBrussels).replace("\"day_of_year\":15", "\"day_of_year\":\"x\"")),
         false, "EConvertError"},
        {"dst that is no Boolean", HttpAnswer::ok(QByteArray(kBrussels).replace("\"dst\":false", "\"dst\":3")), false,
         "EConvertError"},
        {"a JSON list", HttpAnswer::ok("[]"), false, "EJSONException"},
        {"server error", HttpAnswer::status_(500, kBrussels), false, "EHTTPProtocolException"},
        {"a huge body", HttpAnswer::ok(QByteArray(kBrussels).append(QByteArray(200 * 1024, ' '))), false,
         "larger than allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the same path again, so its answer must take the place of the one before.
        server.get(QStringLiteral("/api/ip/198.51.100.7"), c.answer);
        LogCapture log;
        const auto a = ask(QStringLiteral("198.51.100.7"));
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->first, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(log.contains(QStringLiteral("TTimeZones.GetTPInfo: "))) << log.lines.join('\n').toStdString();
        }
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines.join('\n').toStdString();
    }
}

// The text goes into the request path, so anything that is not an IP address is refused before a
// connection is made. The caller still hears of it through the callback, with false.
TEST_F(WorldTime, OnlyAnAddressReachesThePath)
{
    for (const char *ip : {"../../admin", "1.2.3.4/../x", "", "203.0.113.9?x=1"}) {
        SCOPED_TRACE(ip);
        LogCapture log;
        const auto a = ask(QString::fromUtf8(ip));
        ASSERT_TRUE(a.has_value());
        EXPECT_FALSE(a->first);
        EXPECT_TRUE(log.contains(QStringLiteral("TTimeZones.GetTPInfo: EArgumentException")));
    }
    // Checked before the IPv6 look-up below, which does connect.
    EXPECT_EQ(server.connectionCount(), 0);
    // An IPv6 address is an address too.
    server.get(QStringLiteral("/api/ip/2001:db8::1"), HttpAnswer::ok(kBrussels));
    const auto a = ask(QStringLiteral("2001:db8::1"));
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->first);
}

TEST_F(WorldTime, NoAnswerAfterTheContextWent)
{
    server.get(QStringLiteral("/api/ip/203.0.113.9"), HttpAnswer::ok(kBrussels));
    bool called = false;
    {
        // The block ends without waiting, so the context is gone before the test gives an answer
        // time to arrive.
        QObject context;
        TTimeZones::GetTPInfo(QStringLiteral("203.0.113.9"), &context, [&](bool, const TIP_Info &) { called = true; });
    }
    // Gives a late answer the chance to come; without it the check would pass too early to mean
    // anything.
    quiet();
    EXPECT_FALSE(called);
}

} // namespace
