// The problem report: the completeness checks on both pages, the client's
// data written into "ProjSett.ini" as typed, and the report mailed to a
// loopback server that requires STARTTLS and a login: what arrives, the size
// rule, and what a failed zip or mail leaves behind.
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "data/uProjectIniSettings.h"
#include "fakes/smtp/FakeSmtpServer.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "platform/zip/ZipReader.h"
#include "shell/uErrorListFMX.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using trv::fake::FakeSmtpServer;
using trv::fake::TestCertificate;

namespace {

// The client columns that differ from test to test. House number and postcode are not here: setRow
// fills them with "12" and "3500", so a case cannot leave those two out.
struct ClientRow {
    const char *naam, *straat, *gemeente, *tel, *gsm, *email, *inaam;
};

// Each test gets its own project folder, data folder, mail server and row, but the locations, the
// endpoints and the archive hook are global. SetUp points the globals at the test's own objects
// and TearDown puts them back, so a new global setting needs a line in both.
class ErrorList : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificate::localhost().ok()) << TestCertificate::localhost().error().toStdString();
        ASSERT_TRUE(project.isValid() && data.isValid());
        ZavTheLocations &loc = ZavTheLocations::instance();
        savedData = loc.TheDataFolder;
        loc.TheDataFolder = data.path() + QLatin1Char('/');
        // These two files are the whole project; the first test unpacks the mailed zip and
        // compares both, so their names and contents are repeated there. The second lies two
        // folders deep to show that paths inside the zip are kept.
        ASSERT_TRUE(trv::test::writeFile(project.filePath("PROJECT.fdb"), QByteArray(5000, 'd')));
        ASSERT_TRUE(trv::test::writeFile(project.filePath("touch/Export1/MTBut.xml"), "<x/>"));
        loc.SetProject(project.path());
        TProjectIniSettings::LoadProjectSettings(loc.TheProjectIni.get());

        // The same account goes into the endpoints below. The refused login is made by changing
        // the endpoints' password only, never the server's.
        server.setAccount(QStringLiteral("support@korvanel.test"), QStringLiteral("geheim"));
        // The server is started before its port is read for the endpoints.
        ASSERT_TRUE(server.start());
        savedEndpoints = ZavCStuff::endpoints();
        // A copy of the current endpoints, so that only the mail fields change and the others keep
        // their values.
        ZavCStuff::Endpoints ep = savedEndpoints;
        ep.mailHost = QStringLiteral("localhost");
        ep.mailPort = server.port();
        ep.mailUser = QStringLiteral("support@korvanel.test");
        ep.mailPassword = QStringLiteral("geheim");
        ep.mailFrom = QStringLiteral("support@korvanel.test");
        ep.mailTo = QStringLiteral("software@korvanel.test");
        // The loopback server's certificate comes from no known issuer, so its own file is given
        // as the authority to check it against.
        ep.mailCaFile = TestCertificate::localhost().certFile();
        ZavCStuff::setEndpoints(ep);

        // The fields get a name and nothing else. setRow looks each one up by name, so a column
        // added there must be added here too.
        trv::FieldDefList defs;
        for (const char *name : {"UNAAM", "USTRAAT", "UNR", "UPC", "UGEMEENTE", "UTEL", "UGSM", "UEMAIL", "INAAM"}) {
            trv::FieldDef d;
            d.name = QLatin1String(name);
            defs.push_back(d);
        }
        row.setFieldDefs(defs);
        row.createDataSet();
        window = std::make_unique<TErrorListFMX>();
        // The window holds a plain pointer to the fixture's row, which has no record yet; a test
        // that needs client data calls setRow afterwards.
        window->ProjectRow = &row;
        window->show();
    }
    void TearDown() override
    {
        // The window goes first: it points at the row and works with the locations and endpoints
        // that are put back below.
        window.reset();
        TErrorListFMX::MakeArchive = nullptr;
        ZavCStuff::setEndpoints(savedEndpoints);
        ZavTheLocations &loc = ZavTheLocations::instance();
        loc.SetProject(QString());
        loc.TheDataFolder = savedData;
    }
    // Replaces whatever the row held, so there is exactly one record afterwards. An empty string
    // in the ClientRow stands for a field not filled in.
    void setRow(const ClientRow &c)
    {
        row.emptyDataSet();
        row.append();
        const std::pair<const char *, const char *> f[] = {{"UNAAM", c.naam},     {"USTRAAT", c.straat}, {"UNR", "12"},
                                                           {"UPC", "3500"},       {"UGEMEENTE", c.gemeente},
                                                           {"UTEL", c.tel},       {"UGSM", c.gsm},
                                                           {"UEMAIL", c.email},   {"INAAM", c.inaam}};
        for (const auto &[name, value] : f)
            row.fieldByName(QLatin1String(name)).setAsString(QString::fromUtf8(value));
        row.post();
    }
    // Sends and waits until the window has finished the attempt.
    void sendAndWait(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // The attempt must have begun by the time the click returns. Without this check a click
        // that did nothing would satisfy the wait below at once, and the test would go on as if a
        // report had been handled.
        ASSERT_TRUE(window->Sending());
        ASSERT_TRUE(trv::test::waitFor([&] { return !window->Sending(); }, 30000));
    }
    QStringList progress() const { return trv::test::itemTexts(window->lbProgress); }
    // Where the window puts its archive: the data folder set in SetUp. The tests look here to see
    // that nothing stays behind, and one puts an old archive here beforehand.
    QString archive() const { return data.filePath("Zip.zip"); }

    QTemporaryDir project, data;
    QString savedData;
    ZavCStuff::Endpoints savedEndpoints;
    FakeSmtpServer server;
    trv::DataSet row;
    std::unique_ptr<TErrorListFMX> window;
};

// Passes the completeness check with a telephone but no mobile number, so the phone line in the
// mail reads "011223344 - " with nothing after the dash.
const ClientRow kComplete{"Janssens", "Kerkstraat", "Hasselt", "011223344", "", "jan@voorbeeld.test", "Elektro Peeters"};

TEST_F(ErrorList, TheReportArrivesWithTheProjectAndTheClient)
{
    setRow(kComplete);
    // SetUp showed the window while the row was still empty, so the activation is run by hand to
    // pick up the client's address.
    window->FormActivate();
    // A complete project fills in its own address; typed on two lines, both get a copy.
    EXPECT_EQ(window->edOwnMail->toPlainText(), "jan@voorbeeld.test");
    // The spaces around the second address are deliberate: the recipients below must come out
    // trimmed.
    window->edOwnMail->setPlainText(QStringLiteral("jan@voorbeeld.test\n an@voorbeeld.test "));
    EXPECT_TRUE(window->cbOwnMail->isEnabled() && window->cbOwnMail->isChecked());
    // Known lines replace the list's contents, so that the mail text can be compared whole.
    window->lbLoglist->clear();
    window->lbLoglist->addItems({QStringLiteral("TMainform.Open: EDatabaseError: weg"), QStringLiteral("tweede regel")});

    sendAndWait(window->btnMailErrorList);
    ASSERT_EQ(server.mails.size(), 1) << progress().join('\n').toStdString();
    const trv::fake::StoredMail &m = server.mails.first();
    EXPECT_TRUE(m.tls);
    // The support address comes first, then the typed addresses in their order.
    EXPECT_EQ(m.rcpt, (QList<QByteArray>{"software@korvanel.test", "jan@voorbeeld.test", "an@voorbeeld.test"}));
    const trv::fake::ParsedMail p = trv::fake::parseMail(m.data);
    EXPECT_EQ(p.headers.value("subject"), "Logging: Janssens");
    const QString projDir = ZavTheLocations::instance().ProjDir;
    // The body in order: the log list, the project folder, then the client's name, address, phones
    // and mail. "12" and "3500" are setRow's fixed values.
    EXPECT_EQ(p.text.split(QStringLiteral("\r\n")),
              (QStringList{"TMainform.Open: EDatabaseError: weg", "tweede regel", projDir, "Janssens",
                           "Kerkstraat 12, 3500 Hasselt", "011223344 - ", "jan@voorbeeld.test"}));
    // The attachment is the project folder, whole.
    ASSERT_EQ(p.attachments.size(), 1);
    EXPECT_EQ(p.attachments.first().first, "Zip.zip");
    // Saved under another name than the window's own Zip.zip, so that the check below for a
    // leftover archive is not disturbed.
    const QString received = data.filePath("received.zip");
    ASSERT_TRUE(trv::test::writeFile(received, p.attachments.first().second));
    QByteArray db, touch;
    ASSERT_TRUE(trv::zip::read(received, QStringLiteral("PROJECT.fdb"), db));
    ASSERT_TRUE(trv::zip::read(received, QStringLiteral("touch/Export1/MTBut.xml"), touch));
    EXPECT_EQ(db, QByteArray(5000, 'd'));
    EXPECT_EQ(touch, "<x/>");

    EXPECT_TRUE(window->lblIsSend->text().startsWith("Verzonden: ")) << window->lblIsSend->text().toStdString();
    EXPECT_TRUE(window->btnMailErrorList->isEnabled());
    EXPECT_TRUE(window->AniIndicator1->isHidden());
    EXPECT_FALSE(QFile::exists(archive()));
    EXPECT_FALSE(QFileInfo::exists(data.filePath("Temp")));
    // Only the last three lines are compared; what comes before them may change without breaking
    // this test.
    EXPECT_EQ(progress().mid(progress().size() - 3),
              (QStringList{"Tijdelijke bestanden verwijderen...", "Einde",
                           "-----------------------------------------------------"}));
}

TEST_F(ErrorList, IncompleteClientDataAskForThemFirst)
{
    struct Case {
        const char *name;
        ClientRow row;
        bool sends;
    };
    // The values follow the order of ClientRow: name, street, town, telephone, mobile, mail,
    // installer. One phone of either kind is enough; each of the other cases fails on a single
    // point.
    const Case cases[] = {
        {"mobile only", {"Jan", "Kerkstraat", "Hasselt", "", "0470112233", "jan@voorbeeld.test", "Peeters"}, true},
        {"neither phone", {"Jan", "Kerkstraat", "Hasselt", "", "", "jan@voorbeeld.test", "Peeters"}, false},
        {"no valid address", {"Jan", "Kerkstraat", "Hasselt", "011", "", "jan.voorbeeld.test", "Peeters"}, false},
        {"no installer", {"Jan", "Kerkstraat", "Hasselt", "011", "", "jan@voorbeeld.test", ""}, false},
        {"no town", {"Jan", "Kerkstraat", "", "011", "", "jan@voorbeeld.test", "Peeters"}, false},
    };
    // Two bytes stand in for the zip, since these cases are about the check before sending.
    // TearDown removes the hook.
    TErrorListFMX::MakeArchive = [](const QString &, const QString &a, QString *) {
        return trv::test::writeFile(a, "PK");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRow(c.row);
        // A refused case leaves the window on the client page, so each case is put back on the
        // main page first.
        window->tcMain->setCurrentWidget(window->tiMain);
        // sendAndWait cannot be used here: it demands that sending starts, and four of the five
        // cases must not start it.
        QTest::mouseClick(window->btnMailErrorList, Qt::LeftButton);
        EXPECT_EQ(window->Sending(), c.sends);
        if (c.sends) {
            EXPECT_EQ(window->tcMain->currentWidget(), window->tiMain);
            ASSERT_TRUE(trv::test::waitFor([&] { return !window->Sending(); }, 30000));
        } else {
            EXPECT_EQ(window->tcMain->currentWidget(), window->tiManual);
            // Exactly one line, although the first case filled the list and each refusal adds this
            // text: the list has to start empty at every attempt.
            EXPECT_EQ(progress(), QStringList{"Vul eerst de projectgegevens aan"});
        }
    }
    EXPECT_EQ(server.mails.size(), 1);
}

TEST_F(ErrorList, TypedClientDataAreStoredAtOnceAndNameTheNextReport)
{
    // The project row has no client: the second page's edits fill in "ProjSett.ini".
    setRow({"", "", "", "", "", "", ""});
    TErrorListFMX::MakeArchive = [](const QString &, const QString &a, QString *) {
        return trv::test::writeFile(a, "PK");
    };
    QTest::mouseClick(window->btnMailErrorList, Qt::LeftButton);
    ASSERT_EQ(window->tcMain->currentWidget(), window->tiManual);
    // The telephone box is left out on purpose. That gives the empty "tel" key below and the phone
    // line " - 0470" in the mail.
    const std::pair<QLineEdit *, const char *> typed[] = {
        {window->naambox, "Cafe Orsted"}, {window->straatbox, "Markt"},  {window->nrbox, "3"},
        {window->pcbox, "3500"},          {window->gemeentebox, "Genk"}, {window->gsmbox, "0470"},
        {window->emailbox, "o@voorbeeld.test"}, {window->instnaambox, "Peeters"}};
    // Real key presses, as when a user types; setText() would not emit textEdited, so an edit that
    // stores on that signal would be missed.
    for (const auto &[edit, text] : typed)
        QTest::keyClicks(edit, QString::fromUtf8(text));
    // On disk before anything is sent, each key where the project settings keep it.
    const trv::IniFile ini(ZavTheLocations::instance().TheProjectIniFileName);
    // Read before Button1 is clicked, so these values can only come from the typing itself. The
    // installer's name is kept under "Inst", the others under "Client".
    EXPECT_EQ(ini.readString("Client", "Naam"), QStringLiteral("Cafe Orsted"));
    EXPECT_EQ(ini.readString("Client", "gsm"), "0470");
    EXPECT_EQ(ini.readString("Client", "pc"), "3500");
    EXPECT_EQ(ini.readString("Client", "email"), "o@voorbeeld.test");
    EXPECT_EQ(ini.readString("Client", "tel"), "");
    EXPECT_EQ(ini.readString("Inst", "inaam"), "Peeters");

    sendAndWait(window->Button1);
    EXPECT_EQ(window->tcMain->currentWidget(), window->tiMain);
    ASSERT_EQ(server.mails.size(), 1);
    const trv::fake::ParsedMail p = trv::fake::parseMail(server.mails.first().data);
    EXPECT_EQ(p.headers.value("subject"), QStringLiteral("Logging: Cafe Orsted"));
    EXPECT_TRUE(p.text.contains(QStringLiteral("Markt 3, 3500 Genk\r\n - 0470\r\no@voorbeeld.test")))
        << p.text.toStdString();
}

// A project with part of its client (what the new-project wizard asks):
// the client page shows what is known, what is typed there names the
// report and stays with the project, and the next report goes without
// asking again.
TEST_F(ErrorList, TheClientPageStartsFromTheProjectAndIsAskedOnce)
{
    // Both phones and the mail address are missing, so the first click must lead to the client
    // page instead of sending.
    setRow({"Janssens", "Kerkstraat", "Hasselt", "", "", "", "Elektro Peeters"});
    TErrorListFMX::MakeArchive = [](const QString &, const QString &a, QString *) {
        return trv::test::writeFile(a, "PK");
    };
    QTest::mouseClick(window->btnMailErrorList, Qt::LeftButton);
    ASSERT_EQ(window->tcMain->currentWidget(), window->tiManual);
    const std::pair<QLineEdit *, const char *> shown[] = {
        {window->naambox, "Janssens"}, {window->straatbox, "Kerkstraat"}, {window->nrbox, "12"},
        {window->pcbox, "3500"},       {window->gemeentebox, "Hasselt"},  {window->telefoonbox, ""},
        {window->emailbox, ""},        {window->instnaambox, "Elektro Peeters"}};
    for (const auto &[edit, text] : shown)
        EXPECT_EQ(edit->text(), QString::fromUtf8(text)) << edit->objectName().toStdString();
    // Key presses add to what a box already holds; both boxes were just seen to be empty, so the
    // result is exactly the typed text.
    QTest::keyClicks(window->telefoonbox, QStringLiteral("011223344"));
    QTest::keyClicks(window->emailbox, QStringLiteral("jan@voorbeeld.test"));

    sendAndWait(window->Button1);
    ASSERT_EQ(server.mails.size(), 1) << progress().join('\n').toStdString();
    const trv::fake::ParsedMail first = trv::fake::parseMail(server.mails.first().data);
    EXPECT_EQ(first.headers.value("subject"), QStringLiteral("Logging: Janssens"));
    EXPECT_TRUE(first.text.contains(QStringLiteral("011223344 - \r\njan@voorbeeld.test"))) << first.text.toStdString();
    // The typed values must have reached the project's own row, not just the mail; that is what
    // lets the second report pass the check.
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.fieldByName(QStringLiteral("UEMAIL")).asString(), QStringLiteral("jan@voorbeeld.test"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("UTEL")).asString(), QStringLiteral("011223344"));

    // The next report: straight from the main page.
    window->tcMain->setCurrentWidget(window->tiMain);
    // Had the window asked for the client again, sending would not have started and sendAndWait
    // would fail here.
    sendAndWait(window->btnMailErrorList);
    EXPECT_EQ(window->tcMain->currentWidget(), window->tiMain);
    EXPECT_FALSE(progress().contains(QStringLiteral("Vul eerst de projectgegevens aan")));
    // The server keeps its mails through the test: one from each report.
    EXPECT_EQ(server.mails.size(), 2);
}

TEST_F(ErrorList, ArchiveSizeLimit)
{
    setRow(kComplete);
    struct Case {
        qint64 size;
        bool sent;
    };
    // The limit itself still goes out; one byte more is refused.
    for (const Case c : {Case{TErrorListFMX::MaxArchiveBytes, true}, Case{TErrorListFMX::MaxArchiveBytes + 1, false}}) {
        SCOPED_TRACE(c.size);
        // Both sizes share one server, so the first mail must not be counted for the second.
        server.mails.clear();
        // The case is captured by value because the static hook outlives the loop's variable.
        // Resizing gives the file its length without the test having to write the bytes.
        TErrorListFMX::MakeArchive = [c](const QString &, const QString &a, QString *) {
            QFile f(a);
            return f.open(QIODevice::WriteOnly) && f.resize(c.size);
        };
        // The refused size also passes through sendAndWait: the archive is measured during the
        // attempt, after it has been made, not before the attempt starts.
        sendAndWait(window->btnMailErrorList);
        EXPECT_EQ(server.mails.size(), c.sent ? 1 : 0);
        const QStringList lines = progress();
        const bool refused = lines.contains("De gegevens van het project zijn groter dan 20MB.")
            && lines.contains("Deze hoeveelheid kan niet verzonden worden.");
        EXPECT_EQ(refused, !c.sent) << lines.join('\n').toStdString();
        EXPECT_EQ(window->lblIsSend->text().startsWith("Verzonden: "), c.sent);
        // Either way: the button back, the indicator off, no archive left.
        EXPECT_TRUE(window->btnMailErrorList->isEnabled());
        EXPECT_TRUE(window->AniIndicator1->isHidden());
        EXPECT_FALSE(QFile::exists(archive()));
    }
}

TEST_F(ErrorList, FailuresSendNothingAndSaySo)
{
    setRow(kComplete);
    // Each case breaks one thing through arrange, sends, and then looks for line in the window and
    // logged in the log. The end of the loop undoes every arrangement, whichever case ran.
    struct Case {
        const char *name;
        std::function<bool(ErrorList &)> arrange; // false: cannot be arranged here
        const char *line;   // a progress line holds this: what happened, what to do
        const char *logged; // the internal reason, in the log only
    };
    const Case cases[] = {
        {"refused login",
         [](ErrorList &t) {
             ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
             ep.mailPassword = QStringLiteral("fout");
             ZavCStuff::setEndpoints(ep);
             (void)t;
             return true;
         },
         "De mailserver weigert de gebruiker of het wachtwoord", "ESmtpLoginError"},
        {"a zip that fails, an old archive lying there",
         [](ErrorList &t) {
             // The hook's last parameter carries the reason for the failure; this text must turn
             // up in the log and not in the window.
             TErrorListFMX::MakeArchive = [](const QString &, const QString &, QString *e) {
                 *e = QStringLiteral("disk full");
                 return false;
             };
             // The old archive must be neither mailed nor left lying there.
             return trv::test::writeFile(t.archive(), "an archive of an earlier day");
         },
         "het zipbestand kon niet gemaakt worden", "disk full"},
        {"a project file that cannot be read",
         [](ErrorList &t) {
             const QString f = t.project.filePath("geheim.dat");
             // Without any permission the file cannot be opened by an ordinary user, so the real
             // zip, with no hook set, runs into it.
             if (!trv::test::writeFile(f, "x") || !QFile::setPermissions(f, QFileDevice::Permissions()))
                 return false;
             return !QFile(f).open(QIODevice::ReadOnly); // root reads every file
         },
         "geheim.dat", "geheim.dat"},
        {"no server", [](ErrorList &t) {
             ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
             // Nothing listens on this port, so the connection itself fails, before any login.
             ep.mailPort = trv::test::unusedPort();
             ZavCStuff::setEndpoints(ep);
             (void)t;
             return true;
         },
         "De mailserver is niet bereikbaar", "ENetworkError"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool arranged = c.arrange(*this);
        // Starts after the arranging, so that it holds only what the attempt logs.
        trv::test::LogCapture log;
        if (arranged)
            sendAndWait(window->btnMailErrorList);
        if (!arranged) {
            // The file may have been written before arranging failed, and would otherwise end up
            // in the next case's archive.
            QFile::remove(project.filePath("geheim.dat"));
            continue;
        }
        EXPECT_TRUE(server.mails.isEmpty());
        EXPECT_TRUE(window->lblIsSend->text().startsWith("Niet verzonden: ")) << window->lblIsSend->text().toStdString();
        bool named = false;
        for (const QString &l : progress())
            named = named || l.contains(QLatin1String(c.line));
        EXPECT_TRUE(named) << progress().join('\n').toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines.join('\n').toStdString();
        // For the unreadable file both texts are "geheim.dat": the user must see that name, so the
        // check that it stays out of the window cannot apply.
        if (QLatin1String(c.line) != QLatin1String(c.logged)) {
            EXPECT_FALSE(progress().join('\n').contains(QString::fromUtf8(c.logged))) << "the internal stays in the log";
        }
        EXPECT_FALSE(log.errorLines.isEmpty());
        EXPECT_TRUE(window->btnMailErrorList->isEnabled());
        EXPECT_FALSE(QFile::exists(archive()));
        EXPECT_FALSE(QFileInfo::exists(data.filePath("Temp")));
        // Back to a sound state for the next case.
        ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
        ep.mailPassword = QStringLiteral("geheim");
        ep.mailPort = server.port();
        ZavCStuff::setEndpoints(ep);
        // Needed by the case that follows the failing zip: an unreadable file is only met when the
        // real zip is made.
        TErrorListFMX::MakeArchive = nullptr;
        // If it stayed, the next case would fail on the zip and never get as far as the mail
        // server.
        QFile::remove(project.filePath("geheim.dat"));
    }
}

TEST_F(ErrorList, OwnAddressLogListAndHelp)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {{"jan@voorbeeld.test", true},
                          {"jan@voorbeeld.test\nan@voorbeeld.test", true},
                          {"jan@voorbeeld.test\ngeen adres", false},
                          {"", false},
                          {"jan@", false}};
    // Every line must be an address: "geen adres" on the second line spoils a good first one, and
    // an empty box does not count. The check box is ticked and enabled together.
    for (const Case &c : cases) {
        window->edOwnMail->setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(window->cbOwnMail->isEnabled(), c.valid) << c.text;
        EXPECT_EQ(window->cbOwnMail->isChecked(), c.valid) << c.text;
    }

    // The log list is today's error log.
    static QTemporaryDir logs;
    trv::errorLog().setFileDestination(logs.path());
    trv::errorLog().error(QStringLiteral("TTest.Run: EInOutError: a line for the report"));
    window->RefreshLogList();
    EXPECT_EQ(window->lblFileName->text(), QFileInfo(trv::errorLog().currentFile()).fileName());
    bool found = false;
    for (const QString &l : trv::test::itemTexts(window->lbLoglist))
        found = found || l.contains(QLatin1String("a line for the report"));
    EXPECT_TRUE(found);
    // Made after the line above was logged and listed, so it catches only what the clearing
    // writes.
    trv::test::LogCapture log;
    window->mEraseList->trigger();
    EXPECT_EQ(window->lbLoglist->count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Manually cleared @")));

    QList<QUrl> opened;
    // Takes the place of opening a browser and answers that it worked. It refers to the local
    // list, so it has to be taken away before the test ends.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    QTest::mouseClick(window->imgHelp, Qt::LeftButton);
    THelpFiles::Opener = nullptr;
    // Stops the test here if nothing was opened, since first() may not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().endsWith("Projectproblemen.html"));
}

} // namespace
