// The app designer's four button editors reached the way a user goes: from
// the main window into the designer, a new page, button or reaction, its
// action's target chosen in the picker, a second pick cancelled, a setting
// of the action changed, back to the main window at the first press of "<",
// whole and usable, and the project closed and opened again.
#include "JourneyProgram.h"

#include "app/frMTMain.h"
#include "platform/zip/ZipReader.h"
#include "shell/uMainform.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

using namespace trv::test;

namespace {

// One app-designer editor's journey: the buttons a user clicks from the
// main window to the picker of a button's action, and the table its
// actions are kept in.
struct TAppJourney {
    const char *name;
    std::vector<const char *> toPicker;
    const char *actions;
    // The button that opens the picker again for the same action.
    const char *again;
    // A setting of the chosen action a user changes (a check box clicked,
    // the next item of a drop-down) and the column of the action's row
    // that keeps it.
    const char *param;
    const char *column;
};

std::ostream &operator<<(std::ostream &os, const TAppJourney &j)
{
    return os << j.name;
}

const TAppJourney kAppJourneys[] = {
    {"Buttons", {"btnTouchMob", "imgNewNav", "imgNewButton"}, "MTACT", "imgNewAction", "cbOnOff1", "ON_OFF"},
    {"SpeedButtons",
     {"btnTouchMob", "btnTouchscreen", "btnSpeedButtons", "imgNewButton"},
     "MTSPEEDACT",
     "imgNewAction",
     "cbOnOff1",
     "ON_OFF"},
    {"CommButtons",
     {"btnTouchMob", "btnTouchscreen", "btnCommButtons", "imgNewButton"},
     "MTCOMMACT",
     "imgNewAction",
     "cbOnOff1",
     "ON_OFF"},
    // What the computer does when the action passes on the bus.
    {"Reactions", {"btnTouchMob", "btnTouchscreen", "btnReact", "btnNew"}, "MTREACT", "btnChange", "lbSelectReact", "PCFUNCT"},
};

class AppJourney : public JourneyProgram, public ::testing::WithParamInterface<TAppJourney> {
protected:
    // Clicks the shown, enabled button of that name; false when there is none.
    bool ClickNamed(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton *b : top->findChildren<QPushButton *>(name))
                if (b->isVisible() && b->isEnabled()) {
                    Click(b);
                    settle(100);
                    return true;
                }
        }
        return false;
    }
    int TargetRows(const QString &table, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACTIONID = ?").arg(table), {target}).toInt();
    }
    // The column of the action's row that names the target, as text.
    QString Setting(const TAppJourney &j, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ACTIONID = ?")
                               .arg(QLatin1String(j.column), QLatin1String(j.actions)),
                           {target})
            .toString();
    }
    // The shown control of that name in a shown window; null for none.
    static QWidget *ShownNamed(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (QWidget *w : top->findChildren<QWidget *>(name))
                    if (w->isVisible() && w->isEnabled())
                        return w;
        return nullptr;
    }
};

TEST_P(AppJourney, ActionThroughThePickerAndBack)
{
    const TAppJourney &j = GetParam();
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    ASSERT_EQ(targets.size(), 1);
    const QString target = targets.first();
    PickerDriver pick;

    // To the picker the way a user goes.
    for (const char *step : j.toPicker)
        ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << "no button " << step << " to click";
    ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << "the last click opens no picker a user can see";
    ASSERT_TRUE(pick.Choose(target));
    settle(50);
    if (pick.IsOpen()) {
        const QStringList functions = pick.Functions();
        ASSERT_FALSE(functions.isEmpty())
            << "the relay shows no functions; on the functions page: " << pick.OnFunctions();
        ASSERT_TRUE(pick.Press(functions.first()));
    }
    settle(300);
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(TargetRows(QString::fromLatin1(j.actions), target), 1) << "the action does not name the target";
    EXPECT_EQ(Blocked(), QStringList()) << "after the pick";

    // A second pick closed without a choice changes nothing.
    const int rows = TargetRows(QString::fromLatin1(j.actions), target);
    if (ClickNamed(QString::fromLatin1(j.again))) {
        ASSERT_TRUE(pick.IsOpen());
        pick.Close();
        settle(300);
        EXPECT_EQ(TargetRows(QString::fromLatin1(j.actions), target), rows);
        EXPECT_EQ(Blocked(), QStringList()) << "after a cancelled pick";
    }

    // A setting of the action changed: its row keeps it.
    QWidget *control = ShownNamed(QString::fromLatin1(j.param));
    ASSERT_TRUE(control) << "no " << j.param << " to change";
    const QString before = Setting(j, target), shown = ValueOf(control);
    Change(control);
    settle(300);
    EXPECT_NE(ValueOf(control), shown) << j.param << " did not change";
    const QString changed = Setting(j, target);
    EXPECT_NE(changed, before) << j.param << " changed nothing in the project";
    EXPECT_EQ(Blocked(), QStringList()) << "after changing " << j.param;

    // Back to the main window, whole and usable, at the first press.
    ASSERT_TRUE(ClickNamed(QStringLiteral("btnBack")));
    settle(100);
    EXPECT_EQ(main->tcMaster->currentWidget(), main->tiMain) << "the first press of \"<\" did not leave the designer";
    EXPECT_EQ(Blocked(), QStringList()) << "after leaving the designer";
    EXPECT_LE(main->width(), 1024);

    // The project closed and opened again keeps the action and its setting.
    restart();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(TargetRows(QString::fromLatin1(j.actions), target), 1);
    EXPECT_EQ(Setting(j, target), changed);
    EXPECT_EQ(Blocked(), QStringList()) << "after reopening";
}

INSTANTIATE_TEST_SUITE_P(EveryDesignerEditor, AppJourney, ::testing::ValuesIn(kAppJourneys),
                         [](const ::testing::TestParamInfo<TAppJourney> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

class WholeExport : public AppJourney {};

// Runs a program to its end; its standard output.
QByteArray RunToEnd(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << program.toStdString();
    return p.readAllStandardOutput();
}

// An export made in the designer as a user makes it (a page with a button
// and its action, a speed button, a communication button, a reaction, each
// action's target chosen in the picker), served from its export page, read
// by curl and by a headless browser with the credentials of its address,
// and its code read back as that address.
TEST_F(WholeExport, BuiltServedDownloadedAndItsCodeRead)
{
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    ASSERT_EQ(targets.size(), 1);
    PickerDriver pick;
    for (const TAppJourney &j : kAppJourneys) {
        for (const char *step : j.toPicker)
            if (QLatin1String(step) != QLatin1String("btnTouchMob") || main->tcMaster->currentWidget() == main->tiMain) {
                ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << j.name << ": no button " << step;
            }
        ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << j.name;
        ASSERT_TRUE(pick.Choose(targets.first()));
        settle(50);
        if (pick.IsOpen()) {
            ASSERT_TRUE(pick.Press(pick.Functions().value(0)));
        }
        settle(300);
        EXPECT_EQ(TargetRows(QString::fromLatin1(j.actions), targets.first()), 1) << j.name;
    }

    // The pictures stay in the screenshot folder when one is named (a run
    // under Xvfb, to look at them).
    QTemporaryDir files;
    const QString folder = ScreenshotFolder().isEmpty() ? files.path() : ScreenshotFolder();
    main->grab().save(QDir(folder).filePath(QStringLiteral("designer.png")));

    auto *designer = dynamic_cast<TframeMTMain *>(main->Navigation->DispatchedEditor(QStringLiteral("TframeMTMain")));
    ASSERT_TRUE(designer);
    TAppExportPage &page = designer->ExportPage();
    page.ListenAddress = QHostAddress::LocalHost;
    page.LocalIP = [] { return QStringLiteral("127.0.0.1"); };
    designer->edQRPort->setText(QStringLiteral("0"));
    ASSERT_TRUE(ClickNamed(QStringLiteral("btnGenerateQR")));
    ASSERT_TRUE(waitFor([&] { return page.Server().Running(); }, 20000));
    const quint16 port = page.ListeningPort();
    const QByteArray archive = readFile(page.Server().Archive());
    ASSERT_FALSE(archive.isEmpty());
    main->grab().save(QDir(folder).filePath(QStringLiteral("export-page.png")));

    // The code on the page reads as the address the app downloads from.
    const QString png = QDir(folder).filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(page.QRImage().save(png));
    const QString address = QString::fromUtf8(RunToEnd(QStringLiteral("zbarimg"), {"--raw", "-q", png})).trimmed();
    EXPECT_EQ(address, page.QRText());
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(port))) << address.toStdString();

    // curl with the credentials gets the archive, and it holds the target.
    const QString got = QDir(folder).filePath(QStringLiteral("curl.zip"));
    EXPECT_EQ(RunToEnd(QStringLiteral("curl"),
                       {"-s", "-o", got, "-w", "%{http_code}", "--max-time", "30", "-u", "user:qiva", address}),
              QByteArray("200"));
    EXPECT_EQ(readFile(got), archive);
    QList<trv::zip::Entry> entries;
    ASSERT_TRUE(trv::zip::entries(got, entries));
    QByteArray contents;
    for (const trv::zip::Entry &e : entries) {
        QByteArray bytes;
        if (!e.isFolder() && trv::zip::read(got, e.name, bytes))
            contents += bytes;
    }
    EXPECT_TRUE(contents.contains("Doel 1")) << "the archive does not name the target";

    // A browser with the credentials in the address saves the same bytes.
    QTemporaryDir home;
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    browser.setProcessEnvironment(env);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    QString withCredentials = address;
    withCredentials.replace(QStringLiteral("http://"), QStringLiteral("http://user:qiva@"));
    browser.start(QStringLiteral("chromium"),
                  {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--user-data-dir=" + home.path() + "/profile", withCredentials});
    ASSERT_TRUE(browser.waitForStarted(30000));
    const QString saved = home.path() + QStringLiteral("/Downloads/") + QUrl(address).fileName();
    const bool downloaded = waitFor([&] { return readFile(saved) == archive; }, 90000);
    browser.terminate();
    if (!browser.waitForFinished(10000)) {
        browser.kill();
        browser.waitForFinished(10000);
    }
    EXPECT_TRUE(downloaded) << browser.readAll().right(2000).toStdString();

    // Downloads leave the bus link and the window as they were.
    EXPECT_TRUE(link->tcpConnected());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
