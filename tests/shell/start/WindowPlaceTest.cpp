// Where the main window stands under a real window manager: openbox puts a
// title bar and borders round it, and keeps a panel's room free at the
// bottom of a 1024 x 768 screen. The window opens where it was closed, its
// frame wholly within the work area, start after start; "Beginpositie
// (0,0)" (Ctrl+Shift+B) brings the frame to the top left.
#include "ManagedDisplay.h"
#include "ProgramProcess.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kPanel = 32;

QString Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window's place and size as the settings file keeps them.
QRect SavedPlace(const QString &home)
{
    const QString ini = QString::fromUtf8(trv::test::readFile(home + QStringLiteral("/Korvanel/Tramvelo.ini")));
    const QString screen = ini.section(QStringLiteral("[Screen]"), 1).section(QStringLiteral("\n["), 0, 0);
    const auto value = [&](const char *key) {
        const QRegularExpression re(QStringLiteral("(?:^|\\n)%1=(-?\\d+)").arg(QLatin1String(key)));
        return re.match(screen).captured(1).toInt();
    };
    return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
}

bool SavePlace(const QString &home, const QRect &r)
{
    return trv::test::writeFile(home + QStringLiteral("/Korvanel/Tramvelo.ini"),
                                QStringLiteral("[Screen]\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height())
                                    .toUtf8());
}

// The program started on home, shown on the display.
bool Start(QProcess &p, const QString &home, const starttest::TManagedDisplay &x)
{
    const QByteArray display = x.display().toUtf8();
    return starttest::startProgram(p, home, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.constData()}});
}

} // namespace

TEST(WindowPlace, OpensWhereItWasClosedUnderAWindowManager)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), kPanel);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QRect work = x.workArea();
    ASSERT_EQ(work, QRect(0, 0, 1024, 768 - kPanel));

    const struct {
        const char *what;
        QRect saved; // Left, Top, Width, Height
        int starts;
    } cases[] = {
        {"closed at the top of the screen", {0, 0, 1022, 700}, 5},
        {"closed in the middle", {60, 40, 880, 600}, 2},
        {"saved reaching under the panel", {0, 100, 1022, 743}, 2},
        {"its frame reaching under the panel, a pixel from the left", {1, 31, 1022, 700}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(SavePlace(home.path(), c.saved));
        for (int start = 1; start <= c.starts; ++start) {
            SCOPED_TRACE(start);
            const QRect before = SavedPlace(home.path());
            QProcess p;
            ASSERT_TRUE(Start(p, home.path(), x));
            const std::optional<starttest::TManagedWindow> w = x.settledWindow(QStringLiteral("Tramvelo"));
            if (!w) {
                p.terminate();
                starttest::waitForEnd(p);
                FAIL() << "no main window shown";
            }
            EXPECT_TRUE(work.contains(w->frame)) << "frame " << Describe(w->frame).toStdString();
            // Where it was closed, when it fits there with its frame.
            const QRect framed(before.topLeft(), before.size() + (w->frame.size() - w->client.size()));
            if (work.contains(framed)) {
                EXPECT_EQ(Describe(QRect(w->frame.topLeft(), w->client.size())).toStdString(), Describe(before).toStdString())
                    << "frame " << Describe(w->frame).toStdString();
            }
            p.terminate();
            ASSERT_TRUE(starttest::waitForEnd(p));
            // What it keeps is where its frame stood and its own size.
            EXPECT_EQ(Describe(SavedPlace(home.path())).toStdString(), Describe(QRect(w->frame.topLeft(), w->client.size())).toStdString())
                << "saved, with the frame at " << Describe(w->frame).toStdString();
        }
    }

    // "Beginpositie (0,0)" after the installer dragged the window down,
    // part of it under the panel.
    QTemporaryDir home;
    ASSERT_TRUE(SavePlace(home.path(), {60, 40, 880, 600}));
    QProcess p;
    ASSERT_TRUE(Start(p, home.path(), x));
    std::optional<starttest::TManagedWindow> w = x.settledWindow(QStringLiteral("Tramvelo"));
    ASSERT_TRUE(w.has_value());
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), w->id, QStringLiteral("200"), QStringLiteral("300")});
    w = x.settledWindow(QStringLiteral("Tramvelo"));
    ASSERT_TRUE(w.has_value());
    ASSERT_FALSE(work.contains(w->frame)) << "dragged to " << Describe(w->frame).toStdString();
    x.run(QStringLiteral("xdotool"),
          {QStringLiteral("windowactivate"), QStringLiteral("--sync"), w->id, QStringLiteral("key"), QStringLiteral("ctrl+shift+b")});
    ASSERT_TRUE(trv::test::waitFor(
        [&] {
            w = x.window(QStringLiteral("Tramvelo"));
            return w && w->frame.topLeft() == work.topLeft();
        },
        5000))
        << "frame " << (w ? Describe(w->frame).toStdString() : std::string("gone"));
    p.terminate();
    starttest::waitForEnd(p);
}
