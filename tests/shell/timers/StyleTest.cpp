// The window's style books: which one a tick chooses (following the
// desktop, the day's sunrise and sunset, or a fixed book) and when a book in
// place is replaced; the book written at closing; the day/night button and
// its sun panel; the accent fill of the pop-ups; the background picture.
#include "support/MainWindowFixture.h"

#include "data/DataModSun.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopTheme.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "shell/MainformWidgets.h"
#include "shell/StyleBooks.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <functional>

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
    // The window started at the chooser, with the open project's page (the
    // day/night button and the sun panel stand on it) made after.
    TMainform &start()
    {
        MainWindowFixture::start();
        main->BuildMainPage();
        return *main;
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
        {"sun: a book in place gives way to the sun's choice", false, true, true, Evening, Row, "", "WedgewoodLight",
         "EmeraldDark", "Calypso", "EmeraldDark"},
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

// The program sets the book before it builds the window, so that the
// widgets are styled once: the window then starts with that same book and
// changes neither the palette nor the style sheet.
TEST_F(Styles, TheBookSetBeforeTheWindowIsTheBookItStartsWith)
{
    trv::desktop::setDarkModeProbe([] { return true; });
    TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("Calypso"));
    TKVSXEAppIniSettings::SetStyleDark(QStringLiteral("EmeraldDark"));
    const struct {
        const char *name;
        bool autoOn, sunTime;
        const char *startup, *expected;
        QTime at;
    } cases[] = {
        {"following the desktop", true, false, "", "EmeraldDark", QTime(12, 0)},
        {"a fixed book", false, false, "Copper", "Copper", QTime(12, 0)},
        {"the sun at noon", false, true, "", "Calypso", QTime(12, 0)},
        {"the sun at night", false, true, "", "EmeraldDark", QTime(23, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        TStyleBooks::Remove();
        TKVSXEAppIniSettings::SetAuto(c.autoOn);
        TKVSXEAppIniSettings::SetSunTime(c.sunTime);
        TKVSXEAppIniSettings::SetStartup(QString::fromLatin1(c.startup));
        clock->setNow(QDateTime(QDate(2026, 1, 5), c.at));

        TMainform::ApplyStartStyle();
        EXPECT_EQ(windowColour(), TStyleBooks::Find(QString::fromLatin1(c.expected))->Window);
        const QPalette palette = QApplication::palette();
        const QString sheet = qApp->styleSheet();
        EXPECT_FALSE(sheet.isEmpty());
        start();
        EXPECT_EQ(main->StyleBookName(), QString::fromLatin1(c.expected));
        EXPECT_EQ(QApplication::palette(), palette);
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
}

// The day/night button's choice holds: the clock's ticks leave it until
// what the style follows changes (the desktop's dark mode; a sunrise or
// sunset), or until the next click.
TEST_F(Styles, TheButtonsChoiceHoldsUntilWhatIsFollowedChanges)
{
    // Following the desktop (offscreen: a light palette, which our own dark
    // book does not change).
    TKVSXEAppIniSettings::SetAuto(true);
    TKVSXEAppIniSettings::SetSunTime(false);
    start();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("WedgewoodLight"));
    main->btnDayNight->click();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("MaterialOxfordBlue"));
    ASSERT_TRUE(QApplication::palette().color(QPalette::Window).lightness() < 100);
    for (int tick = 0; tick < 20; ++tick)
        clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("MaterialOxfordBlue")) << "a minute later";
    // The desktop turns dark, then light again: followed.
    bool dark = true;
    trv::desktop::setDarkModeProbe([&dark] { return dark; });
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("MaterialOxfordBlue"));
    dark = false;
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("WedgewoodLight"));
    trv::desktop::setDarkModeProbe(nullptr);

    // Following the sun: at noon the light book, the button's dark one holds
    // through the afternoon and the night; the next sunrise brings the sun's
    // choice back.
    main.reset();
    TKVSXEAppIniSettings::SetAuto(false);
    TKVSXEAppIniSettings::SetSunTime(true);
    TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("Calypso"));
    TKVSXEAppIniSettings::SetStyleDark(QStringLiteral("EmeraldDark"));
    clock->setNow(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    start();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("Calypso"));
    main->btnDayNight->click();
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("EmeraldDark"));
    const QTime set = sunToday().second;
    clock->setNow(QDateTime(QDate(2026, 1, 5), set.addSecs(-60)));
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("EmeraldDark")) << "before sunset";
    clock->setNow(QDateTime(QDate(2026, 1, 5), set.addSecs(60)));
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("EmeraldDark")) << "after sunset";
    clock->setNow(QDateTime(QDate(2026, 1, 6), QTime(12, 0)));
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Calypso")) << "the next day the sun is followed again";
    // A click in the night holds until the sunrise.
    clock->setNow(QDateTime(QDate(2026, 1, 6), QTime(22, 0)));
    clock->advance(3000);
    ASSERT_EQ(main->StyleBookName(), QStringLiteral("EmeraldDark"));
    main->btnDayNight->click();
    clock->setNow(QDateTime(QDate(2026, 1, 7), QTime(3, 0)));
    clock->advance(3000);
    EXPECT_EQ(main->StyleBookName(), QStringLiteral("Calypso")) << "the night holds the click";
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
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

// A change of book is a change of palette: the style sheet (whose colours
// are the palette's) and the application's style stay, the widgets on
// screen take the new colours at once and a widget not shown then takes
// them when it is shown. The same book again changes nothing.
TEST_F(Styles, AChangeOfBookRecoloursWhatIsShownAndTheRestWhenShown)
{
    ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
    main->SetStyleBook(QStringLiteral("Diamond"));
    const QString sheet = qApp->styleSheet();
    QStyle *style = QApplication::style();
    QWidget onScreen;
    auto *shownButton = new QPushButton(QStringLiteral("a"), &onScreen);
    shownButton->setGeometry(0, 0, 80, 30);
    onScreen.resize(100, 40);
    onScreen.show();
    QWidget notShown;
    auto *laterButton = new QPushButton(QStringLiteral("b"), &notShown);
    laterButton->setGeometry(0, 0, 80, 30);
    notShown.resize(100, 40);
    quiet();
    // The button's own fill, clear of its border, rounded corners and text.
    auto fill = [](QPushButton *b) { return QColor(b->grab().toImage().pixel(b->width() / 2, 3)); };
    ASSERT_EQ(fill(shownButton), TStyleBooks::Find(QStringLiteral("Diamond"))->Button);

    struct Polishes : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::StyleChange || e->type() == QEvent::Polish)
                ++n;
            return false;
        }
    } polishes;
    main->btnHome->installEventFilter(&polishes);
    for (const char *name : {"Vapor", "Vapor", "Diamond"}) {
        SCOPED_TRACE(name);
        const TStyleBook &book = *TStyleBooks::Find(QString::fromLatin1(name));
        polishes.n = 0;
        main->SetStyleBook(book.StyleName);
        waitFor([&] { return windowColour() == book.Window && fill(shownButton) == book.Button; }, 2000);
        quiet();
        EXPECT_EQ(QApplication::style(), style);
        EXPECT_EQ(qApp->styleSheet(), sheet);
        EXPECT_EQ(windowColour(), book.Window);
        EXPECT_EQ(fill(shownButton), book.Button);
        EXPECT_EQ(polishes.n, 0) << "nothing made anew for a widget not on screen";
    }
    main->btnHome->removeEventFilter(&polishes);
    notShown.show();
    waitFor([&] { return fill(laterButton) == TStyleBooks::Find(QStringLiteral("Diamond"))->Button; }, 2000);
    EXPECT_EQ(fill(laterButton), TStyleBooks::Find(QStringLiteral("Diamond"))->Button);
}

// The style option of a spin box of any kind (its own is protected).
template <class Box>
struct OptionOf : Box {
    QStyleOptionSpinBox option() const
    {
        QStyleOptionSpinBox o;
        this->initStyleOption(&o);
        return o;
    }
};

// The pixels inside a step button (clear of its edges, where the button's
// own lines run) that stand out from the button's fill: its arrow.
int arrowPixels(QAbstractSpinBox *box, const QStyleOptionSpinBox &o, QStyle::SubControl button)
{
    const QRect r = box->style()->subControlRect(QStyle::CC_SpinBox, &o, button, box).adjusted(2, 1, -2, -1);
    if (r.width() < 3 || r.height() < 3)
        return 0;
    const QImage shot = box->grab().toImage();
    const int fill = qGray(shot.pixel(r.left(), r.top()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += std::abs(qGray(shot.pixel(x, y)) - fill) > 80;
    return n;
}

// Every kind of spin box shows both its arrows, in a light book and a dark
// one: with a border of their own from the sheet the step buttons were left
// a sliver, and no arrow was drawn in it.
TEST_F(Styles, SpinBoxesShowTheirStepArrows)
{
    ASSERT_NO_FATAL_FAILURE(startWithoutStyle());
    QWidget host;
    auto *lay = new QVBoxLayout(&host);
    struct Kind {
        const char *name;
        QAbstractSpinBox *box;
        std::function<QStyleOptionSpinBox()> option;
    };
    auto *spin = new OptionOf<QSpinBox>;
    auto *real = new OptionOf<QDoubleSpinBox>;
    auto *date = new OptionOf<QDateEdit>;
    auto *time = new OptionOf<QTimeEdit>;
    spin->setValue(30); // in the middle of its range: both steps enabled
    real->setValue(50);
    const std::vector<Kind> kinds = {{"QSpinBox", spin, [spin] { return spin->option(); }},
                                     {"QDoubleSpinBox", real, [real] { return real->option(); }},
                                     {"QDateEdit", date, [date] { return date->option(); }},
                                     {"QTimeEdit", time, [time] { return time->option(); }}};
    for (const Kind &k : kinds)
        lay->addWidget(k.box);
    host.show();
    for (const char *book : {"Diamond", "Vapor"}) {
        main->SetStyleBook(QString::fromLatin1(book));
        waitFor(
            [&] {
                for (const Kind &k : kinds)
                    if (arrowPixels(k.box, k.option(), QStyle::SC_SpinBoxUp) < 5
                        || arrowPixels(k.box, k.option(), QStyle::SC_SpinBoxDown) < 5)
                        return false;
                return true;
            },
            2000);
        for (const Kind &k : kinds) {
            SCOPED_TRACE(std::string(book) + " " + k.name);
            const QStyleOptionSpinBox o = k.option();
            EXPECT_GE(arrowPixels(k.box, o, QStyle::SC_SpinBoxUp), 5);
            EXPECT_GE(arrowPixels(k.box, o, QStyle::SC_SpinBoxDown), 5);
        }
    }
}

TEST_F(Styles, PopUpsAreFilledWithTheAccentColour)
{
    TKVSXEAppIniSettings::SetAccentColor(QStringLiteral("#FF8E24AA"));
    TKVSXEAppIniSettings::SetAuto(true);
    start();
    // The main page's pop-ups are made after the style was applied (with
    // the first project): they take the accent when they are made.
    main->Navigation->BuildMainArea();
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
