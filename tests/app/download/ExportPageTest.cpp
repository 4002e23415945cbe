// The export page's logic on a real project: opening it builds the export,
// starts the server and shows the code of its address; a download is
// served without a question; port and encoding edits restart the server,
// and the code always names the port that is served. The server listens on
// 127.0.0.1 while the code carries the address the page is given.
#include "app/AppExportPage.h"
#include "app/export/ExportFixture.h"
#include "app/TRV_CreateExport.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

const QString kCodeAddress = QStringLiteral("192.0.2.10");

class ExportPage : public exporttest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        if (HasFatalFailure())
            return;
        page.ListenAddress = QHostAddress::LocalHost;
        page.PortText = QStringLiteral("0");
        page.LocalIP = [] { return kCodeAddress; };
        page.ClearProgress = [this] { progress.clear(); };
        page.AddProgress = [this](const QString &l) { progress << l; };
        page.ShowQRCode = [this](const QImage &) { ++shown; };
        page.CreateHGWExport = [this] { ++hgwExports; };
    }
    void open()
    {
        bool opened = false;
        page.OpenExportPage(id, QStringLiteral("UnNamed"), [&] { opened = true; });
        ASSERT_TRUE(opened) << "a local build opens the page within the call";
    }
    QString expectedCode() const
    {
        return QStringLiteral("http://%1:%2/UnNamed.zip").arg(kCodeAddress).arg(page.ListeningPort());
    }
    bool accepts(quint16 port)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(2000);
    }
    int curlStatus(quint16 port, const QString &name = QStringLiteral("UnNamed.zip"))
    {
        QProcess p;
        p.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "30", "-u",
                                         "user:qiva", QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name)});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.readAllStandardOutput().toInt();
    }

    TAppExportPage page;
    QStringList progress;
    int shown = 0, hgwExports = 0;
    trv::test::PromptScope prompts;
};

} // namespace

TEST_F(ExportPage, OpeningBuildsServesAndShowsTheCode)
{
    open();
    EXPECT_EQ(progress, (QStringList{"Gegevens worden voorbereid...", "Wacht tot je de QR-code in beeld krijgt...", " ",
                                     "Gegevens staan klaar...", "Je kan de QR-code scannen...", "1. Open de app",
                                     "2. Ga naar instellingen", "3. Selecteer 'Voeg toe'", "4. Selecteer 'Scan QR'",
                                     "5. Richt je camera naar het scherm"}));
    EXPECT_EQ(hgwExports, 1);
    ASSERT_NE(page.ListeningPort(), 0);
    EXPECT_EQ(page.QRText(), expectedCode());
    EXPECT_EQ(page.QRImage().size(), QSize(496, 496)) << "a code of 31 modules in the 272 x 274 image";
    EXPECT_GE(shown, 1);
    EXPECT_EQ(page.Server().Archive(), tdb().folder() + QStringLiteral("MobExports/UnNamed.zip"));

    // Downloads, one after the other: a line each and never a question.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(curlStatus(page.ListeningPort()), 200);
    ASSERT_TRUE(trv::test::waitFor([&] { return progress.count(QStringLiteral("Projectgegevens gedownload door: 127.0.0.1")) == 3; }));
    trv::test::quiet();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();

    // Opening again keeps the running server on its port.
    const quint16 port = page.ListeningPort();
    open();
    EXPECT_EQ(page.ListeningPort(), port);

    // Leaving the page closes the port.
    page.Stop();
    EXPECT_FALSE(accepts(port));
}

TEST_F(ExportPage, TheCodeAlwaysNamesThePortThatIsServed)
{
    open();
    const quint16 first = page.ListeningPort();

    // Text that is no port: the server and the code keep the port.
    for (const char *text : {"87x", "", "70000", "-5"}) {
        page.PortEdited(QString::fromUtf8(text));
        EXPECT_EQ(page.ListeningPort(), first) << text;
        EXPECT_EQ(page.QRText(), expectedCode()) << text;
    }

    // A port another program holds: told, and the server stays where it was.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    page.PortEdited(QString::number(other.serverPort()));
    EXPECT_TRUE(progress.last().startsWith(QStringLiteral("De poort %1 kan niet geopend worden").arg(other.serverPort())))
        << progress.last().toStdString();
    EXPECT_EQ(page.QRText(), expectedCode());
    EXPECT_FALSE(page.QRText().contains(QString::number(other.serverPort())));
    EXPECT_EQ(curlStatus(page.ListeningPort()), 200);

    // A free port: the server moves there and the code follows.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 free = probe.serverPort();
    probe.close();
    page.PortEdited(QString::number(free));
    ASSERT_EQ(page.ListeningPort(), free);
    EXPECT_EQ(page.QRText(), expectedCode());
    EXPECT_EQ(curlStatus(free), 200);
    if (free != first) {
        EXPECT_FALSE(accepts(first)) << "the old port is closed";
    }
}

TEST_F(ExportPage, APortInUseAtOpeningShowsNoCode)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    page.PortText = QString::number(other.serverPort());
    open();
    EXPECT_EQ(page.ListeningPort(), 0);
    EXPECT_TRUE(page.QRText().isEmpty());
    EXPECT_TRUE(progress.contains(QStringLiteral("De poort %1 kan niet geopend worden (%2): de app kan de gegevens niet "
                                                 "downloaden. Kies een andere poort.")
                                      .arg(other.serverPort())
                                      .arg(QStringLiteral("The bound address is already in use"))))
        << progress.join(QLatin1Char('|')).toStdString();
    // Nothing to scan: the page does not say there is.
    EXPECT_FALSE(progress.contains(QStringLiteral("Je kan de QR-code scannen...")))
        << progress.join(QLatin1Char('|')).toStdString();
    // Another port starts it, and then it says so.
    page.PortEdited(QStringLiteral("0"));
    ASSERT_NE(page.ListeningPort(), 0);
    EXPECT_EQ(page.QRText(), expectedCode());
    EXPECT_EQ(progress.mid(progress.size() - 3),
              QStringList({QStringLiteral("3. Selecteer 'Voeg toe'"), QStringLiteral("4. Selecteer 'Scan QR'"),
                           QStringLiteral("5. Richt je camera naar het scherm")}));
    EXPECT_EQ(progress.count(QStringLiteral("Gegevens staan klaar...")), 1);
}

TEST_F(ExportPage, AnEncodingChangeRestartsTheServer)
{
    open();
    page.EncodingChanged(1); // Numeric cannot hold the address
    EXPECT_TRUE(page.QRText().isEmpty());
    EXPECT_EQ(progress.last(), TAppExportPage::kNotEncodable);
    EXPECT_EQ(page.QRImage().size(), QSize(272, 274));
    EXPECT_EQ(curlStatus(page.ListeningPort()), 200) << "the server runs again";
    page.EncodingChanged(4);
    EXPECT_EQ(page.QRText(), expectedCode());
    EXPECT_EQ(page.QRImage().size(), QSize(496, 496));
}

TEST_F(ExportPage, AnotherExportChosenIsServedAndShown)
{
    open();
    ZavCreateExport::Instance().CreateQRExport(other);
    page.SetExportName(QStringLiteral("Ander"));
    EXPECT_EQ(page.QRText(), QStringLiteral("http://%1:%2/Ander.zip").arg(kCodeAddress).arg(page.ListeningPort()));
    EXPECT_EQ(page.Server().Archive(), tdb().folder() + QStringLiteral("MobExports/Ander.zip"));
    // The name the code carries is served, the export shown before no more.
    EXPECT_EQ(curlStatus(page.ListeningPort(), QStringLiteral("Ander.zip")), 200);
    EXPECT_EQ(curlStatus(page.ListeningPort(), QStringLiteral("UnNamed.zip")), 404);
}

// A build that wrote nothing (here: an export without a name, shown as
// "UnNamed") has nothing to offer: no "ready" lines, no code, and the
// server does not hand out the archive of the other export that carries
// that name.
TEST_F(ExportPage, ABuildThatWroteNothingOffersNothing)
{
    open(); // the export named "UnNamed" is built and served
    ASSERT_TRUE(page.Server().Running());
    const int nameless = newExport(QStringLiteral(""));
    ASSERT_NE(nameless, 0);
    shown = 0;
    bool opened = false;
    page.OpenExportPage(nameless, QStringLiteral("UnNamed"), [&] { opened = true; });
    ASSERT_TRUE(opened);
    EXPECT_EQ(progress, (QStringList{"Gegevens worden voorbereid...", "Wacht tot je de QR-code in beeld krijgt...", " ",
                                     "Er staan geen gegevens klaar: de export kon niet aangemaakt worden."}));
    EXPECT_TRUE(page.QRText().isEmpty());
    EXPECT_GE(shown, 1) << "the code shown before is wiped";
    EXPECT_FALSE(page.Server().Running());
}
