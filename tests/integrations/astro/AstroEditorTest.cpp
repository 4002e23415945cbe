// The astro clock editor in the running program: its pages and the shared
// time frame, the zone labels and the daylight-saving preview, "Default"
// with and without the internet, the checks against a loopback time server
// and the log lines of the zone checks. It stores and sends nothing.
#include "data/TimeServices.h"
#include "data/uMyIP.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/sntp/FakeSntpServer.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/astro/frAstro.h"
#include "integrations/uTimeZones.h"
#include "support/EditorHarness.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using trv::fake::FakeHttpServer;
using trv::fake::FakeSntpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {

// The place look-up's answer. Its "query" address is the one that DefaultFromTheInternet expects
// in the path of the world time request, so the two must stay equal.
const QByteArray kGeo = R"({"status":"success","country":"Belgium","countryCode":"BE","region":"BRU",
"regionName":"Brussels Capital","city":"Brussels","zip":"1000","lat":50.8503,"lon":4.3517,
"timezone":"Europe/Brussels","isp":"Proximus NV","org":"Skynet","as":"AS5432 Proximus NV","query":"203.0.113.9"})";

// A summer answer, with dst true and +02:00 (raw 3600 s plus dst 3600 s), while the test clock
// stands in January. That lets a test tell the service's answer from the computer's own zone.
const QByteArray kWorldTime = R"({"abbreviation":"CEST","client_ip":"203.0.113.9","datetime":"2024-07-15T12:00:00+02:00",
"day_of_week":1,"day_of_year":197,"dst":true,"dst_from":"2024-03-31T01:00:00+00:00","dst_offset":3600,
"dst_until":"2024-10-27T01:00:00+00:00","raw_offset":3600,"timezone":"Europe/Brussels","unixtime":1721037600,
"utc_datetime":"2024-07-15T10:00:00+00:00","utc_offset":"+02:00","week_number":29})";

// Points the time look-ups at loopback fakes and fixes the computer's zone to Brussels. The zone,
// the end points and the default locale are shared by the whole process, so what a test changes
// must be put back for the next one.
class AstroEditor : public EditorHarness {
protected:
    void RegisterEditors() override { RegisterIntegrationEditors(); }

    void SetUp() override
    {
        TTimeZones::SetSystemZone(QTimeZone(QByteArray("Europe/Brussels")));
        geoBefore = TMyIP::endpoints();
        timeBefore = TTimeServices::get();
        ASSERT_TRUE(web.listen());
        ASSERT_TRUE(sntp.listen());
        // Starts from a copy of the current settings, so fields not named here keep their values.
        // Both fakes must be listening already, as their free ports are known only then.
        TTimeServices t = timeBefore;
        t.worldTime = web.url();
        t.sntpHost = QStringLiteral("127.0.0.1");
        t.sntpPort = sntp.port();
        t.sntpTimeoutMs = 2000;
        TTimeServices::set(t);
        // A fatal failure inside a called function leaves only that function; the macro makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(EditorHarness::SetUp());
        // Every look-up stays on this machine.
        for (const QUrl &u : {TMyIP::endpoints().service, TTimeServices::get().worldTime})
            ASSERT_EQ(u.host(), QStringLiteral("127.0.0.1"));
    }
    void TearDown() override
    {
        // The harness goes first, while the zone and services it ran with are still in place.
        EditorHarness::TearDown();
        QLocale::setDefault(locale);
        TTimeZones::SetSystemZone(QTimeZone());
        TMyIP::setEndpoints(geoBefore);
        TTimeServices::set(timeBefore);
    }

    TframeAstro *OpenAstro()
    {
        Open(QStringLiteral("Astro"));
        return Editor<TframeAstro>(QStringLiteral("TframeAstro"));
    }

    FakeHttpServer web;
    FakeSntpServer sntp;
    TMyIP::Endpoints geoBefore;
    TTimeServices timeBefore;
    // A default-made QLocale takes the default of that moment. The fixture is built before each
    // test body, so this is the locale from before a test calls setDefault().
    const QLocale locale;
};

TEST_F(AstroEditor, PagesAndTheSharedTimeFrame)
{
    TframeAstro *f = OpenAstro();
    ASSERT_NE(f, nullptr);
    QStringList tabs;
    for (int i = 0; i < f->tcMain->count(); ++i)
        tabs << f->tcMain->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Stappen", "Instellingen", "Systeem instellingen", "Flags"}));
    TframeAstroTimes *t = f->fAstroTimes;
    TframeAstroFlags *flags = f->fAstroFlags;
    ASSERT_TRUE(t && flags && f->fAstroConfig);
    // One time frame serves two pages by changing its parent, so the parent widget tells which
    // page holds it now.
    EXPECT_EQ(t->parentWidget(), f->rectStepTimes);
    f->tcMain->setCurrentWidget(f->tiFlags);
    EXPECT_EQ(t->parentWidget(), flags->rectIntervalTimes);
    f->tcMain->setCurrentWidget(f->tiSystem);
    EXPECT_EQ(t->parentWidget(), flags->rectIntervalTimes) << "other pages leave it where it is";
    f->tcMain->setCurrentWidget(f->tiSteps);
    EXPECT_EQ(t->parentWidget(), f->rectStepTimes);
    // isVisibleTo() looks at hidden widgets only up to the given ancestor, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(t->isVisibleTo(f->tiSteps));

    // The flag-action panel follows the flag page shown.
    EXPECT_EQ(flags->rectFlagAction->parentWidget(), flags->rectDayAction);
    flags->tcFlags->setCurrentWidget(flags->tiIntervalFlag);
    EXPECT_EQ(flags->rectFlagAction->parentWidget(), flags->rectIntervalAction);
    flags->tcFlags->setCurrentWidget(flags->tiDayFlag);
    EXPECT_EQ(flags->rectFlagAction->parentWidget(), flags->rectDayAction);

    // A second showing sets nothing up again.
    OpenAstro();
    EXPECT_EQ(f->fAstroTimes, t);
    EXPECT_TRUE(Written().empty()) << "the editor sends nothing";
}

TEST_F(AstroEditor, TheTimeOfAStep)
{
    TframeAstroTimes *t = OpenAstro()->fAstroTimes;
    // Offset and limit times show exactly while a choice other than the first is made.
    const struct {
        QComboBox *choice;
        QWidget *fields;
    } choices[] = {{t->cbeOffset, t->rectOffsetTime}, {t->cbeLimit, t->rectLimitTime}};
    for (const auto &c : choices) {
        SCOPED_TRACE(c.choice->objectName().toStdString());
        EXPECT_FALSE(c.fields->isVisibleTo(t));
        // Goes from hidden to shown, stays shown on another choice, hides on the first, then shows
        // again straight at index 2.
        for (int i : {1, 2, 0, 2}) {
            c.choice->setCurrentIndex(i);
            EXPECT_EQ(c.fields->isVisibleTo(t), i != 0) << i;
        }
    }
    // The double space and the trailing one belong to the texts and are compared exactly.
    EXPECT_EQ(QStringList({t->cbeOffset->itemText(1), t->cbeLimit->itemText(1)}),
              QStringList({"Offset  later", "EN niet voor "}));
    EXPECT_EQ(t->sbOffsetMin->value(), 59);
    EXPECT_EQ(t->sbLimitMin->value(), 0);

    // The pictures act as the radio buttons. Sunset is clicked first because sunrise is already
    // chosen, and clicking that would prove nothing.
    EXPECT_TRUE(t->rbSunRise->isChecked());
    t->imgSunSet->click();
    EXPECT_TRUE(t->rbSunSet->isChecked());
    t->imgSunRise->click();
    EXPECT_TRUE(t->rbSunRise->isChecked());

    t->imgGotoAbsoluteTime->click();
    EXPECT_EQ(t->tcTime->currentWidget(), t->tiAbsoluteTime);
    t->imgGotoAstro->click();
    EXPECT_EQ(t->tcTime->currentWidget(), t->tiAstroTime);

    auto ticked = [&] {
        int n = 0;
        for (QCheckBox *c : t->cbDays)
            n += c->isChecked();
        return n;
    };
    // With six of seven days ticked the button must fill in the last one, not clear them. With all
    // seven it clears, and from a single day it again ticks all: 6 to 7, 7 to 0, 1 to 7.
    for (int i = 0; i < 6; ++i)
        t->cbDays[size_t(i)]->setChecked(true);
    t->btnSelectAllDays->click();
    EXPECT_EQ(ticked(), 7);
    t->btnSelectAllDays->click();
    EXPECT_EQ(ticked(), 0);
    t->cbDays[3]->setChecked(true);
    t->btnSelectAllDays->click();
    EXPECT_EQ(ticked(), 7);
}

TEST_F(AstroEditor, ZoneLabelsAndDaylightPreview)
{
    TframeAstroConfig *c = OpenAstro()->fAstroConfig;
    EXPECT_EQ(c->cbeUTC->count(), 101);
    EXPECT_EQ(c->cbeUTC->currentText(), TTimeZones::DefaultZone());
    // Reads the labels anew at each call: sign, hours and minutes.
    auto labels = [&] { return QStringList({c->lblUTCDev->text(), c->lblUTCHrs->text(), c->lblUTCMin->text()}); };
    EXPECT_EQ(labels(), QStringList({"+", "1", "0"}));
    c->cbeUTC->setCurrentIndex(c->cbeUTC->findText(QStringLiteral("(UTC-03:30) Newfoundland, Newfoundland Standard Time, NST")));
    // The sign stands only in its own label, so -03:30 gives "-", "3" and "30" rather than
    // negative numbers. At offset zero, below, the sign is empty.
    EXPECT_EQ(labels(), QStringList({"-", "3", "30"}));
    c->cbeUTC->setCurrentIndex(0);
    EXPECT_EQ(labels(), QStringList({"", "0", "0"}));

    // This year's changes of the computer's zone (the clock stands in 2026).
    const QLocale here;
    // The last Sundays of March and October, with the wall-clock time at which each change comes:
    // 02:00 before the clock goes forward, 03:00 before it goes back. The expected text is made
    // with the default locale, so no date format is fixed here.
    EXPECT_EQ(c->lblDSTStart->text(), here.toString(QDateTime(QDate(2026, 3, 29), QTime(2, 0)), QLocale::ShortFormat));
    EXPECT_EQ(c->lblDSTEnd->text(), here.toString(QDateTime(QDate(2026, 10, 25), QTime(3, 0)), QLocale::ShortFormat));
    // Zones without summer time (a computer on UTC): said in words, not
    // with the date that stands for "none".
    for (const char *zone : {"Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(zone);
        TTimeZones::SetSystemZone(QTimeZone(QByteArray(zone)));
        // The zone changes after the editor was opened, so the preview has to be filled again by
        // hand.
        c->FillDSTPreview();
        EXPECT_EQ(c->lblDSTStart->text(), QStringLiteral("Deze tijdzone kent geen zomer- en wintertijd"));
        EXPECT_TRUE(c->lblDSTEnd->text().isEmpty()) << c->lblDSTEnd->text().toStdString();
    }

    // The rule groups are defaults only, switched off together.
    EXPECT_EQ(c->StartSummer.weekday->currentText(), QStringLiteral("Zondag"));
    EXPECT_EQ(c->StartSummer.week->currentText(), QStringLiteral("Laatste"));
    EXPECT_EQ(c->StartSummer.hour->value(), 2);
    EXPECT_EQ(c->StartWinter.hour->value(), 3);
    EXPECT_TRUE(c->IsDSTInUse->isChecked());
    // Off and on again: the groups must follow the box both ways.
    c->IsDSTInUse->setChecked(false);
    EXPECT_FALSE(c->gbStartSummer->isEnabled());
    EXPECT_FALSE(c->gbStartWinter->isEnabled());
    c->IsDSTInUse->setChecked(true);
    EXPECT_TRUE(c->gbStartSummer->isEnabled() && c->gbStartWinter->isEnabled());
}

TEST_F(AstroEditor, DefaultWithoutTheInternet)
{
    // Summer in Sydney while the clock stands in January.
    TTimeZones::SetSystemZone(QTimeZone(QByteArray("Australia/Sydney")));
    // Nothing listens on this port, so the place look-up fails without leaving the machine.
    TMyIP::setEndpoints({QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())), 2000});
    TframeAstroConfig *c = OpenAstro()->fAstroConfig;
    // Values of the test's own, so that it shows if the failed look-up overwrites them.
    c->edLatitude->setText(QStringLiteral("51.0"));
    c->edLongitude->setText(QStringLiteral("3.7"));
    EXPECT_FALSE(c->cbDST->isChecked());
    LogCapture log;
    // The summer-time box is checked right after the click, before any wait, as it must not depend
    // on the network; the waiting starts only after that.
    c->btnDefaultSettings->click();
    EXPECT_TRUE(c->cbDST->isChecked()) << "at once, from the computer's zone";
    ASSERT_TRUE(waitFor([&] { return c->PendingLookUps == 0; }));
    EXPECT_EQ(c->edLatitude->text(), QStringLiteral("51.0"));
    EXPECT_EQ(c->edLongitude->text(), QStringLiteral("3.7"));
    EXPECT_EQ(c->lblWindowsUTC->text(), QStringLiteral("..."));
    EXPECT_TRUE(c->cbDST->isChecked());
    EXPECT_TRUE(log.contains(QStringLiteral("TMyIP.GetInfo: "))) << log.lines.join('\n').toStdString();
    // The world time service is this web fake, so zero requests show that it is not asked once the
    // place has failed.
    EXPECT_EQ(web.requestCount(), 0);
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De locatie kon niet via internet opgevraagd worden. Kijk de "
                                                         "internetverbinding na en probeer opnieuw; de instellingen "
                                                         "blijven zoals ze waren.")});
}

TEST_F(AstroEditor, DefaultFromTheInternet)
{
    // Makes the decimal sign a comma, so the coordinate 50.8503 of the answer must be written as
    // "50,8503".
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
    web.get(QStringLiteral("/json/"), HttpAnswer::ok(kGeo, "application/json"));
    web.get(QStringLiteral("/api/ip/203.0.113.9"), HttpAnswer::ok(kWorldTime, "application/json"));
    TMyIP::setEndpoints({web.url(), 3000});
    TframeAstroConfig *c = OpenAstro()->fAstroConfig;
    c->btnDefaultSettings->click();
    // Tested before waiting: the computer's zone gives winter at first, and the service's dst
    // replaces it later. If both were the same, the last check on the box could not tell them
    // apart.
    EXPECT_FALSE(c->cbDST->isChecked()) << "winter in Brussels, until the answer";
    ASSERT_TRUE(waitFor([&] { return c->PendingLookUps == 0; }));
    EXPECT_EQ(c->edLatitude->text(), QStringLiteral("50,8503"));
    EXPECT_EQ(c->edLongitude->text(), QStringLiteral("4,3517"));
    EXPECT_EQ(c->lblWindowsUTC->text(), QStringLiteral("+02:00"));
    EXPECT_TRUE(c->cbDST->isChecked()) << "the service's dst";
    EXPECT_EQ(web.requestCount(QStringLiteral("/api/ip/203.0.113.9")), 1);

    // The world time fails: the place is still written, the zone stays.
    c->lblWindowsUTC->setText(QStringLiteral("..."));
    // Emptied so that the latitude found afterwards can only come from the second look-up.
    c->edLatitude->clear();
    // The answer has an offset but none of the other fields. Its +09:00 is unlike any value used
    // before, and the label staying at "..." shows that an incomplete answer is not taken in part.
    web.get(QStringLiteral("/api/ip/203.0.113.9"), HttpAnswer::ok("{\"utc_offset\":\"+09:00\"}"));
    LogCapture log;
    c->btnDefaultSettings->click();
    ASSERT_TRUE(waitFor([&] { return c->PendingLookUps == 0; }));
    EXPECT_EQ(c->edLatitude->text(), QStringLiteral("50,8503"));
    EXPECT_EQ(c->lblWindowsUTC->text(), QStringLiteral("..."));
    EXPECT_TRUE(log.contains(QStringLiteral("TTimeZones.GetTPInfo: ")));
}

TEST_F(AstroEditor, TimeServerCheck)
{
    TframeAstroConfig *c = OpenAstro()->fAstroConfig;
    const QDateTime t(QDate(2026, 12, 14), QTime(0, 30, 15), Qt::UTC);
    sntp.time = t;
    c->btnWindowsSNTP->click();
    // The server sends UTC and the caption shows the computer's zone: 00:30:15 becomes 01:30:15 in
    // Brussels in December.
    const QString caption = QStringLiteral("127.0.0.1: ")
        + QLocale().toString(t.toTimeZone(QTimeZone(QByteArray("Europe/Brussels"))), QLocale::ShortFormat);
    ASSERT_TRUE(waitFor([&] { return c->btnWindowsSNTP->text() != QLatin1String("SNTP"); }));
    EXPECT_EQ(c->btnWindowsSNTP->text(), caption);

    // A silent server: the caption stays, the time-out is logged.
    sntp.mode = FakeSntpServer::Mode::Silent;
    // Back to the first caption, as otherwise the one from the good answer would hide whether the
    // failed check changes it.
    c->btnWindowsSNTP->setText(QStringLiteral("SNTP"));
    LogCapture log;
    c->btnWindowsSNTP->click();
    // The second request, after the one answered above. Waiting for it makes sure the check is
    // under way before the clock is moved.
    ASSERT_TRUE(waitFor([&] { return sntp.requests() == 2; }));
    // SetUp() sets a time-out of 2000 ms: at 1999 nothing may be logged, and one millisecond more
    // must bring it.
    Advance(1999);
    EXPECT_FALSE(log.contains(QStringLiteral("btnWindowsSNTPClick")));
    Advance(1);
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("TframeAstroConfig.btnWindowsSNTPClick: ETimeout")); }));
    EXPECT_EQ(c->btnWindowsSNTP->text(), QStringLiteral("SNTP"));
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De tijdserver 127.0.0.1 gaf de tijd niet. Kijk de "
                                                         "internetverbinding na en probeer opnieuw.")});
}

TEST_F(AstroEditor, ZoneChecksWriteTheLog)
{
    TframeAstroConfig *c = OpenAstro()->fAstroConfig;
    LogCapture log;
    c->btnBiasInfo->click();
    // The Windows sign: UTC is local time plus the bias, so Brussels, an hour ahead, has -60, and
    // summer adds another -60. These lines must match whole; of the names below only the presence
    // is checked, as their text is not fixed here.
    for (const char *line : {"Bias: -60", "StandardBias: 0", "DaylightBias: -60"})
        EXPECT_TRUE(log.lines.contains(QLatin1String(line))) << line << "\n" << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.lines.filter(QStringLiteral("StandardName: ")).size(), 1);
    EXPECT_EQ(log.lines.filter(QStringLiteral("DaylightName: ")).size(), 1);

    // Drops the first button's lines, so the counts and searches below see only the second one's.
    log.lines.clear();
    c->btnTimeZoneInformation->click();
    // The manual clock: 5 January 2026, 12:00 UTC, 13:00 in Brussels.
    const QLocale here;
    // Has no time zone given and serves only as a wall-clock reading to format; adding 3600
    // seconds gives the 13:00 of Brussels.
    const QDateTime utc(QDate(2026, 1, 5), QTime(12, 0));
    for (const QString &line :
         {QStringLiteral("ToUniversalTime:") + here.toString(utc, QLocale::ShortFormat),
          QStringLiteral("ToLocalTime: ") + here.toString(utc.addSecs(3600), QLocale::ShortFormat),
          QStringLiteral("GetUTCOffset: 01:00"), QStringLiteral("IsDaylightTime: False"),
          QStringLiteral("IsInvalidTime: False"), QStringLiteral("IsAmbiguousTime: False")})
        EXPECT_TRUE(log.lines.contains(line)) << line.toStdString() << "\n" << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.lines.filter(QStringLiteral("GetDisplayName: ")).size(), 1);
    EXPECT_EQ(log.lines.filter(QStringLiteral("GetAbbreviation:")).size(), 1);
}

TEST_F(AstroEditor, WeekOfADateText)
{
    // The locale decides the order of day and month, so one text gives two weeks. 3 January 2022
    // is the Monday of week 1, and 1 March, 57 days later, falls in week 9. 1 January 2022 is a
    // Saturday and still belongs to week 52 of 2021. A date that does not exist, one without a
    // year and an empty text give 0.
    const struct {
        QLocale locale;
        const char *text;
        int week;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/1/2022", 9}, // 1 March
        {QLocale(QLocale::Dutch, QLocale::Belgium), "3/1/2022", 1},        // 3 January
        {QLocale(QLocale::German, QLocale::Germany), "3/1/2022", 1},
        {QLocale(QLocale::Dutch, QLocale::Belgium), "31/12/2021", 52},
        {QLocale(QLocale::Dutch, QLocale::Belgium), "1/1/22", 52},
        {QLocale(QLocale::Dutch, QLocale::Belgium), "30/2/2022", 0},
        {QLocale(QLocale::Dutch, QLocale::Belgium), "3/1", 0},
        {QLocale(QLocale::Dutch, QLocale::Belgium), "", 0},
    };
    for (const auto &c : cases) {
        // Names the locale and the text in a failure, since the cases share one check.
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text);
        EXPECT_EQ(TframeAstroConfig::WeekOfDateText(QString::fromUtf8(c.text), c.locale), c.week);
    }
    // Set before the editor opens, so that the editor is built and used under this locale;
    // TearDown() puts the old one back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TframeAstroConfig *f = OpenAstro()->fAstroConfig;
    f->btnWeekOf->click();
    EXPECT_EQ(f->btnWeekOf->text(), QStringLiteral("9"));
}

} // namespace
