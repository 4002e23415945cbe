// The window's style books: which one a tick chooses (following the
// desktop, the day's sunrise and sunset, or a fixed book) and when a book in
// place is replaced; the book written at closing; the day/night button and
// its sun panel; the accent fill of the pop-ups; the background picture.
#include "support/MainWindowFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/DesktopTheme.h"
#include "shell/MainNavigation.h"
#include "shell/MainformWidgets.h"
#include "shell/StyleBooks.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

using namespace trv::test;

class Styles : public MainWindowFixture {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
        trv::setClock(clock);
        MainWindowFixture::SetUp();
        oldTheme = qgetenv("GTK_THEME");
        qunsetenv("GTK_THEME");
    }
    void TearDown() override
    {
        trv::desktop::setDarkModeProbe(nullptr);
        if (!oldTheme.isEmpty())
            qputenv("GTK_THEME", oldTheme);
        MainWindowFixture::TearDown();
        trv::setClock(nullptr);
    }
    // A window made with no book in place (no setting picks one).
    void startWithoutStyle()
    {
        TKVSXEAppIniSettings::SetAuto(false);
        TKVSXEAppIniSettings::SetSunTime(false);
        TKVSXEAppIniSettings::SetStartup(QString());
        start();
        ASSERT_EQ(main->StyleBookName(), QString());
    }
    // Today's sunrise and sunset in the data module's sun table.
    std::pair<QTime, QTime> sunToday()
    {
        trv::DataSet &s = *dm->SunTimes();
        EXPECT_TRUE(s.locate(QStringLiteral("Date"), {QDateTime(clock->now().date(), QTime(0, 0))}));
        return {s.fieldByName(QStringLiteral("SunRise")).asTime(), s.fieldByName(QStringLiteral("SunSet")).asTime()};
    }
    static QColor windowColour() { return QApplication::palette().color(QPalette::Window); }

    std::shared_ptr<trv::ManualClock> clock;
    QByteArray oldTheme;
};

TEST_F(Styles, ChoiceOfATick)
{
    enum When { Noon, BeforeRise, AtRise, AfterRise, BeforeSet, AtSet, Evening };
    enum Sun { Row, NoRowToday };
    const struct {
        const char *name;
        bool autoOn, sunTime, desktopDark;
        When when;
        Sun sun;
        const char *startup, *inPlace, *expected;
        const char *light = "WedgewoodLight", *dark = "MaterialOxfordBlue";
    } cases[] = {
        {"auto, desktop dark", true, false, true, Noon, Row, "", "", "MaterialOxfordBlue"},
        {"auto, desktop light", true, false, false, Noon, Row, "", "", "WedgewoodLight"},
        {"auto replaces the book in place", true, false, false, Noon, Row, "", "MaterialOxfordBlue", "WedgewoodLight"},
        {"auto before sun times", true, true, true, Noon, Row, "", "", "EmeraldDark", "Calypso", "EmeraldDark"},
        {"sun: before sunrise", false, true, false, BeforeRise, Row, "", "", "EmeraldDark", "Calypso", "EmeraldDark"},
        {"sun: at sunrise", false, true, false, AtRise, Row, "", "", "EmeraldDark", "Calypso", "EmeraldDark"},
        {"sun: after sunrise", false, true, false, AfterRise, Row, "", "", "Calypso", "Calypso", "EmeraldDark"},
        {"sun: before sunset", false, true, false, BeforeSet, Row, "", "", "Calypso", "Calypso", "EmeraldDark"},
        {"sun: at sunset", false, true, false, AtSet, Row, "", "", "EmeraldDark", "Calypso", "EmeraldDark"},
        {"sun keeps the book in place", false, true, true, Evening, Row, "", "WedgewoodLight", "WedgewoodLight"},
        {"sun, no row for today", false, true, false, Noon, NoRowToday, "", "", ""},
        {"sun, no row, a book in place", false, true, false, Evening, NoRowToday, "", "Copper", "Copper"},
        {"fixed book", false, false, false, Noon, Row, "Copper", "", "Copper"},
        {"fixed book keeps the book in place", false, false, false, Noon, Row, "Vapor", "Copper", "Copper"},
        {"no fixed book keeps the book in place", false, false, false, Noon, Row, "", "Radiant", "Radiant"},
        {"an unknown book", false, false, false, Noon, Row, "Bloemetjes", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
        if (*c.inPlace)
            main->SetStyleBook(QString::fromLatin1(c.inPlace));
        ASSERT_EQ(main->StyleBookName(), QString::fromLatin1(c.inPlace));
        const auto [rise, set] = sunToday();
        const QTime at[] = {QTime(12, 0), rise.addSecs(-60), rise, rise.addSecs(60), set.addSecs(-60), set,
                            QTime(23, 0)};
        clock->setNow(QDateTime(QDate(2026, 1, 5), at[c.when]));
        if (c.sun == NoRowToday) {
            ASSERT_TRUE(dm->SunTimes()->locate(QStringLiteral("Date"), {QDateTime(QDate(2026, 1, 5), QTime(0, 0))}));
            dm->cdsSunTime->remove();
        }
        const bool dark = c.desktopDark;
        trv::desktop::setDarkModeProbe([dark] { return dark; });
        TKVSXEAppIniSettings::SetAuto(c.autoOn);
        TKVSXEAppIniSettings::SetSunTime(c.sunTime);
        TKVSXEAppIniSettings::SetStartup(QString::fromLatin1(c.startup));
        TKVSXEAppIniSettings::SetStyleLight(QString::fromLatin1(c.light));
        TKVSXEAppIniSettings::SetStyleDark(QString::fromLatin1(c.dark));

        main->SetCurrentStyle();
        EXPECT_EQ(main->StyleBookName(), QString::fromLatin1(c.expected));
        if (*c.expected) {
            EXPECT_EQ(windowColour(), TStyleBooks::Find(QString::fromLatin1(c.expected))->Window);
        }
        if (c.sun == NoRowToday)
            dm->SetSunLocation(dm->SunLocation()); // the full table again
    }
}

TEST_F(Styles, FollowingTheDesktopDoesNotFollowOurOwnDarkStyle)
{
    // The desktop (offscreen: a light palette) is asked, not the palette of
    // the book we applied.
    TKVSXEAppIniSettings::SetAuto(true);
    start();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("WedgewoodLight"));
    main->btnDayNight->click();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("MaterialOxfordBlue"));
    ASSERT_TRUE(QApplication::palette().color(QPalette::Window).lightness() < 100);
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("WedgewoodLight"));
}

TEST_F(Styles, StartupWrittenAtClosing)
{
    const struct {
        const char *name;
        bool autoOn;
        const char *inPlace, *before, *after;
    } cases[] = {
        {"the book in use", false, "Copper", "Sterling", "Copper"},
        {"no book: empty", false, "", "Sterling", ""},
        {"following the desktop: untouched", true, "Copper", "Sterling", "Sterling"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
        if (*c.inPlace)
            main->SetStyleBook(QString::fromLatin1(c.inPlace));
        TKVSXEAppIniSettings::SetAuto(c.autoOn);
        TKVSXEAppIniSettings::SetStartup(QString::fromLatin1(c.before));
        main->close();
        TKVSXEAppIniSettings::LoadKVSXEAppSettings(); // as stored in the file
        EXPECT_EQ(TKVSXEAppIniSettings::Startup(), QString::fromLatin1(c.after));
    }
}

TEST_F(Styles, DayNightButtonAndSunPanel)
{
    ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
    TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("Diamond"));
    TKVSXEAppIniSettings::SetStyleDark(QStringLiteral("Vapor"));
    const struct { const char *from, *to; } clicks[] = {
        {"", "Diamond"}, {"Diamond", "Vapor"}, {"Vapor", "Diamond"}, {"Copper", "Diamond"}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.from);
        if (*c.from)
            main->SetStyleBook(QString::fromLatin1(c.from));
        main->btnDayNight->click();
        EXPECT_EQ(main->StyleBookName(), QString::fromLatin1(c.to));
    }
    // With a fixed book, the clock leaves the button's choice alone.
    TKVSXEAppIniSettings::SetStartup(QStringLiteral("Copper"));
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Diamond"));

    // The right mouse button: tomorrow's sun times under the button.
    main->resize(1200, 800);
    main->ShowMain();
    main->show();
    settle(50);
    emit main->btnDayNight->customContextMenuRequested(QPoint(2, 2));
    ASSERT_TRUE(main->rectSunTime->isVisible());
    trv::DataSet &s = *dm->SunTimes();
    ASSERT_TRUE(s.locate(QStringLiteral("Date"), {QDateTime(QDate(2026, 1, 6), QTime(0, 0))}));
    EXPECT_EQ(main->lblSunRiseTime->text(), s.fieldByName(QStringLiteral("SunRise")).asTime().toString(QStringLiteral("hh:mm:ss")));
    EXPECT_EQ(main->lblSunSetTime->text(), s.fieldByName(QStringLiteral("SunSet")).asTime().toString(QStringLiteral("hh:mm:ss")));
    EXPECT_EQ(main->lblSolarNoonTime->text(), s.fieldByName(QStringLiteral("SolarNoon")).asTime().toString(QStringLiteral("hh:mm:ss")));
    EXPECT_TRUE(main->lblSunRiseTime->text().contains(QRegularExpression(QStringLiteral("^0[6-9]:\\d\\d:\\d\\d$"))));
    const QPoint button = main->btnDayNight->mapTo(main.get(), QPoint(main->btnDayNight->width() / 2, 0));
    // Below the button (centred as far as the window's edge allows).
    const QRect panel = main->rectSunTime->geometry();
    EXPECT_TRUE(panel.left() <= button.x() && button.x() <= panel.right()) << panel.left() << ".." << panel.right();
    EXPECT_LE(panel.right(), main->width() - 1);
    EXPECT_EQ(main->rectSunTime->y(), main->rectHome->mapTo(main.get(), QPoint(0, main->rectHome->height())).y());
    // "Meer instellingen...": the pop-ups go, the settings open.
    main->btnrectSunTimeSettings->click();
    EXPECT_FALSE(main->rectSunTime->isVisible());
    EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->tiNotAvailable); // no settings form yet
}

TEST_F(Styles, AChangeOfBookKeepsTheStyleAndTheSameBookChangesNothing)
{
    // Restyling polishes and lays out every widget again: a change of book
    // only replaces the style sheet (the application's style is not made
    // anew), and the book in place applied again does nothing at all.
    ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
    struct StyleChanges : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::StyleChange)
                ++n;
            return false;
        }
    } changes;
    main->btnHome->installEventFilter(&changes);
    main->SetStyleBook(QStringLiteral("Diamond"));
    QStyle *style = QApplication::style();
    const struct {
        const char *book;
        bool restyled;
    } steps[] = {{"Vapor", true}, {"Vapor", false}, {"Diamond", true}, {"Diamond", false}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.book);
        changes.n = 0;
        main->SetStyleBook(QString::fromLatin1(s.book));
        EXPECT_EQ(changes.n > 0, s.restyled);
        EXPECT_EQ(QApplication::style(), style);
        const TStyleBook &book = *TStyleBooks::Find(QString::fromLatin1(s.book));
        EXPECT_EQ(windowColour(), book.Window);
        EXPECT_EQ(qApp->styleSheet(), TStyleBooks::StyleSheet(book));
    }
    main->btnHome->removeEventFilter(&changes);
}

TEST_F(Styles, PopUpsAreFilledWithTheAccentColour)
{
    TKVSXEAppIniSettings::SetAccentColor(QStringLiteral("#FF8E24AA"));
    TKVSXEAppIniSettings::SetAuto(true);
    start();
    const QColor accent(0x8e, 0x24, 0xaa);
    for (QFrame *p : {main->rectNetwork, main->rectSunTime, main->rectUpdate, main->Navigation->rectHelp,
                      main->Navigation->rectLogicFunctions, main->Navigation->rectInstallerDetails,
                      main->Navigation->rectQRHelp}) {
        SCOPED_TRACE(p->objectName().toStdString());
        p->adjustSize();
        const QImage shot = p->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 3), accent);
    }
}

TEST_F(Styles, BackgroundPicture)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("tuin.png"));
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 60));
    ASSERT_TRUE(img.save(good));
    const QString broken = dir.filePath(QStringLiteral("kapot.png"));
    ASSERT_TRUE(writeFile(broken, "not a picture"));

    start();
    TKVSXEAppIniSettings::SetBackGnd(true);
    TKVSXEAppIniSettings::SetBackGndImg(good);
    main->FormActivate();
    EXPECT_TRUE(main->imgBackGnd->isVisibleTo(main.get()));
    EXPECT_TRUE(main->imgBackGnd->hasPicture());
    EXPECT_EQ(main->imgBackGnd->geometry(), main->loMain->rect());

    // A file that can't be read: said in the log, the picture stays.
    TKVSXEAppIniSettings::SetBackGndImg(broken);
    LogCapture log;
    main->FormActivate();
    EXPECT_TRUE(main->imgBackGnd->hasPicture());
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.SetBackGroundImage: cannot read the picture ") + broken));

    TKVSXEAppIniSettings::SetBackGnd(false);
    main->FormActivate();
    EXPECT_FALSE(main->imgBackGnd->isVisibleTo(main.get()));
    EXPECT_FALSE(main->imgBackGnd->hasPicture());
}

} // namespace
