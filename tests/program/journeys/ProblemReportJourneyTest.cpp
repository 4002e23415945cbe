// The installer's problem report, sent from the main window's menu on a
// project whose client has no telephone number yet: the client form opens
// with what the project knows, the number typed there is kept in the
// project, so that a second report (and one after the project is opened
// again) goes out without asking; the installer's own address typed for a
// copy stays where it was typed while the progress list fills.
#include "data/TRV_CStuff.h"
#include "fakes/smtp/FakeSmtpServer.h"
#include "shell/uErrorListFMX.h"
#include "support/MainWindowJourney.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace trv::test;
using trv::fake::FakeSmtpServer;
using trv::fake::TestCertificate;

namespace {

class ProblemReportJourney : public MainWindowJourney {
protected:
    // The client complete but for a telephone or mobile number.
    QStringList MoreSql() const override
    {
        return MainWindowJourney::MoreSql() << QStringLiteral("UPDATE PROJS SET UTEL = NULL, UGSM = NULL");
    }
    void SetUp() override
    {
        MainWindowJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(TestCertificate::localhost().ok()) << TestCertificate::localhost().error().toStdString();
        smtp.setAccount(QStringLiteral("support@korvanel.test"), QStringLiteral("geheim"));
        ASSERT_TRUE(smtp.start());
        ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
        ep.mailHost = QStringLiteral("localhost");
        ep.mailPort = smtp.port();
        ep.mailUser = ep.mailFrom = QStringLiteral("support@korvanel.test");
        ep.mailPassword = QStringLiteral("geheim");
        ep.mailTo = QStringLiteral("software@korvanel.test");
        ep.mailCaFile = TestCertificate::localhost().certFile();
        ZavCStuff::setEndpoints(ep);
    }

    // The report window opened from the menu "Toon log", as shown.
    TErrorListFMX *OpenReport()
    {
        ChooseMenu(QStringLiteral("mAdvanced"), QStringLiteral("MenuItem15"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *report = qobject_cast<TErrorListFMX *>(w); report && report->isVisible())
                return report;
        for (QWidget *w : main->findChildren<QWidget *>())
            if (auto *report = qobject_cast<TErrorListFMX *>(w); report && report->isVisible())
                return report;
        return nullptr;
    }
    // A send button clicked, and the report's way to the mail server waited for.
    void Send(TErrorListFMX *report, QPushButton *button)
    {
        Click(button);
        ASSERT_TRUE(waitFor([&] { return !report->Sending(); }, 30000)) << "the report is still on its way";
        quiet();
    }
    QString Subject(int mail) const
    {
        return trv::fake::parseMail(smtp.mails.value(mail).data).headers.value("subject");
    }

    FakeSmtpServer smtp;
};

TEST_F(ProblemReportJourney, TheClientIsAskedOnceAndTheTypedCopyAddressStays)
{
    TErrorListFMX *report = OpenReport();
    ASSERT_TRUE(report) << "no report window is shown";
    const QString own = QStringLiteral("installateur@voorbeeld.be");
    TypeInto(report->edOwnMail, own);

    // Without a number the client form comes, filled with what the project knows.
    Click(report->btnMailErrorList);
    ASSERT_EQ(report->tcMain->currentWidget(), report->tiManual);
    EXPECT_EQ(smtp.mails.size(), 0);
    const std::pair<QLineEdit *, const char *> known[] = {
        {report->naambox, "Familie Peeters"}, {report->straatbox, "Kerkstraat"}, {report->nrbox, "12"},
        {report->pcbox, "2000"},              {report->gemeentebox, "Antwerpen"}, {report->emailbox, "peeters@voorbeeld.be"},
        {report->instnaambox, "Elektro Janssens"}, {report->telefoonbox, ""}};
    for (const auto &[box, value] : known)
        EXPECT_EQ(box->text(), QString::fromUtf8(value)) << box->objectName().toStdString();

    TypeInto(report->telefoonbox, QStringLiteral("031234567"));
    Send(report, report->Button1);
    ASSERT_EQ(smtp.mails.size(), 1) << itemTexts(report->lbProgress).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Subject(0), QStringLiteral("Logging: Familie Peeters"));
    EXPECT_TRUE(smtp.mails[0].rcpt.contains(own.toUtf8())) << "no copy to the address typed";
    EXPECT_EQ(report->tcMain->currentWidget(), report->tiMain);
    // The progress has its own list; what was typed stays as typed.
    EXPECT_EQ(report->edOwnMail->toPlainText(), own);
    EXPECT_FALSE(itemTexts(report->lbProgress).isEmpty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT UTEL FROM PROJS")).toString(), QStringLiteral("031234567"));

    // A second report is not asked for again.
    Send(report, report->btnMailErrorList);
    EXPECT_EQ(report->tcMain->currentWidget(), report->tiMain);
    EXPECT_EQ(smtp.mails.size(), 2);
    EXPECT_EQ(report->edOwnMail->toPlainText(), own);

    // Nor after the project is opened again: the form now offers the
    // client's own address for the copy, and sends at once.
    report->close();
    restart();
    ASSERT_TRUE(projectShown());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    report = OpenReport();
    ASSERT_TRUE(report) << "no report window is shown after reopening";
    EXPECT_EQ(report->edOwnMail->toPlainText(), QStringLiteral("peeters@voorbeeld.be"));
    Send(report, report->btnMailErrorList);
    EXPECT_EQ(report->tcMain->currentWidget(), report->tiMain);
    EXPECT_EQ(smtp.mails.size(), 3);
    EXPECT_EQ(Subject(2), QStringLiteral("Logging: Familie Peeters"));
}

} // namespace
