// The bus-reactions screen in a temporary project folder: reactions kept in
// their own file, their ids, the picker's round trip back to the screen,
// deleting and emptying exactly the rows of one reaction, a damaged file and
// a missing folder, and the test mail against the loopback mail server.
// Nothing of it reaches the bus or the project database's tables.
#include "actions/ActionEditors.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "fakes/smtp/FakeSmtpServer.h"
#include "integrations/notifications/frNotifications.h"
#include "integrations/notifications/uBusReactions.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

using namespace trv::test;
using trv::fake::FakeSmtpServer;
using trv::fake::TestCertificate;

namespace {

struct TReactionRow {
    int key;
    QString id;
    int reg;
    QString inOut;
    QString actionId;
    int function;
    int onOff;
    bool operator==(const TReactionRow &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TReactionRow &r)
{
    return os << "{" << r.key << ", " << r.id.toStdString() << ", " << r.reg << ", " << r.inOut.toStdString() << ", "
              << r.actionId.toStdString() << ", " << r.function << ", " << r.onOff << "}";
}

class BusReactions : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"},
                {"M2", 2, 18, 1, "SWC_4", "Relais living"},
                {"M3", 3, 5, 3, "PQN_21", "Drukknop hal"}};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterNotificationsEditor();
        RegisterBusReactionsEditor();
    }
    void TearDown() override
    {
        TBusReactions::MailTimeouts = {};
        EditorHarness::TearDown();
    }

    TBusReactions *OpenScreen()
    {
        Open(QStringLiteral("BusReactions"));
        return Editor<TBusReactions>(QStringLiteral("TBusReactions"));
    }
    QString File() const { return TBusReactions::FileName(ZavTheLocations::instance().ProjDir); }
    // Every row of the reactions' file as it is on disk, in file order.
    std::vector<TReactionRow> Stored() const
    {
        std::vector<TReactionRow> out;
        trv::DataSet d;
        try {
            d.loadFromFile(File());
        } catch (const std::exception &) {
            return out;
        }
        for (d.first(); !d.eof(); d.next())
            out.push_back({d.fieldByName("EXTMSGID").asInteger(), d.fieldByName("SelectionID").asString(),
                           d.fieldByName("Register").asInteger(), d.fieldByName("InOut").asString(),
                           d.fieldByName("ACTIONID").asString(), d.fieldByName("FUNCTION").asInteger(),
                           d.fieldByName("ON_OFF").asInteger()});
        return out;
    }
    // "Actie toevoegen", then the member and Set in the picker; a null
    // member closes the picker without a choice.
    void Add(TBusReactions *f, const char *member)
    {
        PickerDriver pick;
        f->Button1->click();
        ASSERT_TRUE(pick.IsOpen());
        if (!member) {
            pick.Close();
        } else {
            ASSERT_TRUE(pick.Choose(QString::fromLatin1(member)));
            ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
        }
        ASSERT_FALSE(pick.IsOpen());
    }
    QStringList GridRow(TBusReactions *f, int row)
    {
        QStringList out;
        for (int c = 1; c < f->Grid1->columnCount(); ++c)
            out << (f->Grid1->item(row, c) ? f->Grid1->item(row, c)->text() : QString());
        return out;
    }
    // Selects the grid row of reaction id, line reg.
    void SelectLine(TBusReactions *f, const QString &id, int reg)
    {
        for (int r = 0; r < f->Grid1->rowCount(); ++r)
            if (f->Grid1->item(r, 0)->text() == id && f->Grid1->item(r, 1)->text().toInt() == reg) {
                f->Grid1->selectRow(r);
                return;
            }
        FAIL() << "no line " << reg << " of " << id.toStdString();
    }
};

} // namespace

TEST_F(BusReactions, AReceivingReactionIsFourLinesWithOneId)
{
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiBusReactions"));
    EXPECT_TRUE(f->rbSendMsg->isChecked());
    EXPECT_EQ(DataModuleKVS->SelDataSet, f->Reactions());
    EXPECT_FALSE(f->btnSendEmail->isVisibleTo(f->gbMail));

    f->rbReceiveMsg->setChecked(true);
    clock->advance(1234); // 12:00:01.234
    ASSERT_NO_FATAL_FAILURE(Add(f, "M2"));
    // Back on this screen (its key, not "BUSREACT"), the refill consumed.
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("BusReactions"));
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiBusReactions"));
    EXPECT_FALSE(f->DoRefill);
    const QString id = QStringLiteral("10234"); // 1 s, 0 min, 234 ms
    EXPECT_EQ(Stored(), (std::vector<TReactionRow>{{1, id, 1, "Receive", "M2", 48, -1},
                                                   {2, id, 2, "Receive", "", 0, 0},
                                                   {3, id, 3, "Receive", "", 0, 0},
                                                   {4, id, 4, "Receive", "", 0, 0}}));
    ASSERT_EQ(f->Grid1->rowCount(), 4);
    EXPECT_EQ(GridRow(f, 0), (QStringList{"1", "2", "18", "Relais living", "Set"}));
    EXPECT_EQ(f->SelectedAction, id);
    EXPECT_EQ(f->Grid1->currentRow(), 0) << "the picked reaction is selected";
    EXPECT_TRUE(f->gbTextMsg->isEnabled());
    EXPECT_TRUE(f->btnEraseLine->isEnabled());
    SelectLine(f, id, 2);
    EXPECT_FALSE(f->gbTextMsg->isEnabled());

    // "Actie wijzigen" on line 2 fills that line through the picker.
    PickerDriver pick;
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("M1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    EXPECT_EQ(Stored()[1], (TReactionRow{2, id, 2, "Receive", "M1", 16, 0}));
    EXPECT_EQ(f->SelectedAction, id);

    // In send mode the list is empty.
    f->rbSendMsg->setChecked(true);
    EXPECT_EQ(f->Grid1->rowCount(), 0);
    EXPECT_TRUE(Written().empty());
}

TEST_F(BusReactions, DeletingAndEmptyingTouchExactlyOneReaction)
{
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1")); // a sending reaction first
    f->rbReceiveMsg->setChecked(true);
    clock->advance(10);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M2"));
    const QString first = f->SelectedAction;
    clock->advance(10);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
    const QString second = f->SelectedAction;
    ASSERT_NE(first, second);
    ASSERT_EQ(Stored().size(), 9u);
    const TReactionRow sending = Stored()[0];

    // "Actie wissen" on line 1 of the second: that row loses its target only.
    ASSERT_NO_FATAL_FAILURE(SelectLine(f, second, 1));
    f->btnEraseLine->click();
    EXPECT_EQ(Stored()[5], (TReactionRow{6, second, 1, "Receive", "", 0, 0}));
    EXPECT_EQ(Stored()[1].actionId, QStringLiteral("M2"));

    // Deleting the first while its line 3 is current takes its four lines.
    ASSERT_NO_FATAL_FAILURE(SelectLine(f, first, 3));
    f->btnDeleteAction->click();
    const std::vector<TReactionRow> left = Stored();
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[0], sending);
    for (size_t i = 1; i < left.size(); ++i)
        EXPECT_EQ(left[i].id, second) << i;
    EXPECT_EQ(f->Grid1->rowCount(), 4);
    EXPECT_TRUE(f->SelectedAction.isEmpty());

    // A sending reaction goes alone.
    f->rbSendMsg->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(SelectLine(f, sending.id, 1));
    EXPECT_FALSE(f->btnEraseLine->isEnabled());
    f->btnDeleteAction->click();
    EXPECT_EQ(Stored().size(), 4u);
    EXPECT_TRUE(Written().empty()) << "nothing is programmed anywhere";
}

TEST_F(BusReactions, DeletingTakesTheReactionsOwnRowsWhereverTheyStand)
{
    // Two receiving reactions whose lines alternate in the file, and a
    // sending one between them.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                     "<FIELD attrname=\"EXTMSGID\" fieldtype=\"i4\"/><FIELD attrname=\"ACTIONID\" fieldtype=\"string\" WIDTH=\"20\"/>"
                     "<FIELD attrname=\"ON_OFF\" fieldtype=\"i4\"/><FIELD attrname=\"FUNCTION\" fieldtype=\"i4\"/>"
                     "<FIELD attrname=\"SelectionID\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"Register\" fieldtype=\"i4\"/>"
                     "<FIELD attrname=\"InOut\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
    const struct {
        int key;
        const char *id;
        int reg;
        const char *inOut;
    } rows[] = {{1, "111", 1, "Receive"}, {2, "222", 1, "Receive"}, {3, "111", 2, "Receive"}, {4, "333", 1, "Send"},
                {5, "222", 2, "Receive"}, {6, "111", 3, "Receive"}, {7, "222", 3, "Receive"}, {8, "111", 4, "Receive"},
                {9, "222", 4, "Receive"}};
    for (const auto &r : rows)
        xml += QStringLiteral("<ROW EXTMSGID=\"%1\" ON_OFF=\"0\" FUNCTION=\"0\" SelectionID=\"%2\" Register=\"%3\" InOut=\"%4\"/>")
                   .arg(r.key)
                   .arg(QLatin1String(r.id))
                   .arg(r.reg)
                   .arg(QLatin1String(r.inOut))
                   .toUtf8();
    xml += "</ROWDATA></DATAPACKET>";
    ASSERT_TRUE(writeFile(File(), xml));
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    f->rbReceiveMsg->setChecked(true);
    ASSERT_EQ(f->Grid1->rowCount(), 8);
    ASSERT_NO_FATAL_FAILURE(SelectLine(f, QStringLiteral("111"), 3));
    f->btnDeleteAction->click();
    std::vector<int> keys;
    for (const TReactionRow &r : Stored())
        keys.push_back(r.key);
    EXPECT_EQ(keys, (std::vector<int>{2, 4, 5, 7, 9}));
    EXPECT_EQ(f->Grid1->rowCount(), 4);
}

TEST_F(BusReactions, IdsStayUniqueAtOneClockReading)
{
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    // The picker closed without a choice: no reaction without a target stays.
    ASSERT_NO_FATAL_FAILURE(Add(f, nullptr));
    EXPECT_TRUE(Stored().empty());
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
    ASSERT_NO_FATAL_FAILURE(Add(f, "M2"));
    const std::vector<TReactionRow> rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, QStringLiteral("000")) << "12:00:00.000";
    EXPECT_EQ(rows[1].id, QStringLiteral("1"));
    EXPECT_EQ(rows[0].actionId, QStringLiteral("M1"));
    EXPECT_EQ(rows[1].actionId, QStringLiteral("M2"));
    EXPECT_EQ(rows[1].key, 2);

    // Times whose digits run together give one id; the later is raised.
    struct Case {
        QTime time;
        const char *id;
    } cases[] = {{QTime(12, 12, 5, 7), "5127"}, {QTime(12, 2, 51, 7), "5128"}, {QTime(12, 2, 51, 7), "5129"},
                 {QTime(12, 59, 59, 999), "5959999"}};
    trv::DataSet &r = *f->Reactions();
    for (const Case &c : cases) {
        const QString id = TBusReactions::NewSelectionID(QDateTime(QDate(2026, 12, 14), c.time), r);
        EXPECT_EQ(id, QString::fromLatin1(c.id));
        r.appendRecord({100 + r.recordCount(), QString(), 0, 0, id, 1, QStringLiteral("Send")});
    }
}

TEST_F(BusReactions, EditsSurviveAReopenAndTheProjectTablesStayAsTheyWere)
{
    const QVariant columnsBefore =
        Db().scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'EXTMSG'"));
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
    f->edRecipients->setFocus();
    QTest::keyClicks(f->edRecipients, QStringLiteral("jan@example.be"));
    QTest::keyClicks(f->edSubject, QStringLiteral("Keuken"));
    f->edBody->setPlainText(QStringLiteral("Het licht\nis aan"));
    f->memTheString->setPlainText(QStringLiteral("Tekst"));
    const QString id = f->SelectedAction;

    // Another screen reads the file anew.
    TBusReactions again(nullptr);
    again.FormActivate();
    ASSERT_EQ(again.Grid1->rowCount(), 1);
    again.Grid1->selectRow(0);
    EXPECT_EQ(again.SelectedAction, id);
    EXPECT_EQ(again.edRecipients->text(), QStringLiteral("jan@example.be"));
    EXPECT_EQ(again.edSubject->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(again.edBody->toPlainText(), QStringLiteral("Het licht\nis aan"));
    EXPECT_EQ(again.memTheString->toPlainText(), QStringLiteral("Tekst"));
    EXPECT_EQ(again.Reactions()->fieldByName("AName").asString(), QStringLiteral("Relais keuken"));

    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM EXTMSG")).toInt(), 0);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'EXTMSG'")),
              columnsBefore);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MAX(DBVERSIONNR) FROM DBVERSION")).toInt(), 15);
}

TEST_F(BusReactions, ADamagedFileIsMovedAsideAndNoFolderIsSaid)
{
    const QByteArray damaged = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><ROWDATA><ROW";
    ASSERT_TRUE(writeFile(File(), damaged));
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().startsWith(QStringLiteral("Het bestand met de busreacties is beschadigd")));
    const QStringList aside = QDir(ZavTheLocations::instance().ProjDir)
                                  .entryList({QStringLiteral("BusReactions.xml.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(ZavTheLocations::instance().ProjDir + aside.first()), damaged);
    EXPECT_EQ(f->Grid1->rowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
    EXPECT_EQ(Stored().size(), 1u);

    // Without a project folder the screen says so and keeps nothing.
    prompts->shown.clear();
    const QString dir = ZavTheLocations::instance().ProjDir;
    ZavTheLocations::instance().ProjDir.clear();
    Open(QStringLiteral("BusReactions"));
    EXPECT_EQ(prompts->shown, QStringList{"Er is geen projectmap geopend. De busreacties worden in de projectmap bewaard."});
    f->Button1->click();
    EXPECT_EQ(f->Reactions(), nullptr);
    EXPECT_EQ(DataModuleKVS->SelDataSet, nullptr) << "no pointer to the list that went";
    ZavTheLocations::instance().ProjDir = dir;
}

// ------------------------------------------------------------ test mail

namespace {

class BusReactionsMail : public BusReactions {
protected:
    void SetUp() override
    {
        BusReactions::SetUp();
        ASSERT_TRUE(TestCertificate::localhost().ok()) << TestCertificate::localhost().error().toStdString();
        smtp.setAccount(QStringLiteral("reacties@korvanel.test"), QStringLiteral("geheim-77"));
        ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
        ep.mailHost = QStringLiteral("localhost");
        ep.mailUser = QStringLiteral("reacties@korvanel.test");
        ep.mailPassword = QStringLiteral("geheim-77");
        ep.mailFrom = QStringLiteral("reacties@korvanel.test");
        ep.mailCaFile = TestCertificate::localhost().certFile();
        ZavCStuff::setEndpoints(ep);
        TBusReactions::MailTimeouts = {2000, 4000, 1000};
        f = OpenScreen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
        f->lblTestEmailClick();
        ASSERT_TRUE(f->btnSendEmail->isVisibleTo(f->gbMail));
        ASSERT_FALSE(f->lblTestEmail->isVisibleTo(f->gbMail));
    }
    void Start()
    {
        ASSERT_TRUE(smtp.start());
        ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
        ep.mailPort = smtp.port();
        ZavCStuff::setEndpoints(ep);
    }
    void Type(const QString &to, const QString &subject, const QString &body)
    {
        f->edRecipients->setText(to);
        f->edSubject->setText(subject);
        f->edBody->setPlainText(body);
    }
    // Sends and waits for the screen's answer.
    void Send()
    {
        prompts->shown.clear();
        f->btnSendEmail->click();
        ASSERT_TRUE(waitFor([&] { return !f->Sending(); }, 20000));
        ASSERT_TRUE(waitFor([&] { return !prompts->shown.isEmpty(); }));
    }

    FakeSmtpServer smtp;
    TBusReactions *f = nullptr;
};

} // namespace

TEST_F(BusReactionsMail, TheTestMailArrivesFromTheConfiguredAccount)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Type(QStringLiteral("jan@voorbeeld.test; an@voorbeeld.test"), QStringLiteral("Alarm keuken"),
         QStringLiteral("Het licht\nbrandt"));
    ASSERT_NO_FATAL_FAILURE(Send());
    EXPECT_EQ(prompts->shown, QStringList{"De test e-mail is verzonden."});
    ASSERT_EQ(smtp.mails.size(), 1);
    const trv::fake::StoredMail &m = smtp.mails.first();
    EXPECT_TRUE(m.tls);
    EXPECT_EQ(m.user, QStringLiteral("reacties@korvanel.test"));
    EXPECT_EQ(m.from, QByteArray("reacties@korvanel.test"));
    EXPECT_EQ(m.rcpt, (QList<QByteArray>{"jan@voorbeeld.test", "an@voorbeeld.test"}));
    const trv::fake::ParsedMail p = trv::fake::parseMail(m.data);
    EXPECT_EQ(p.headers.value("subject"), QStringLiteral("Alarm keuken"));
    EXPECT_TRUE(p.text.contains(QStringLiteral("Het licht"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("brandt")));

    // A line break in the subject makes no header of its own.
    Type(QStringLiteral("jan@voorbeeld.test"), QStringLiteral("Alarm\r\nBcc: mallory@voorbeeld.test"), QStringLiteral("x"));
    ASSERT_NO_FATAL_FAILURE(Send());
    ASSERT_EQ(smtp.mails.size(), 2);
    const trv::fake::ParsedMail q = trv::fake::parseMail(smtp.mails[1].data);
    EXPECT_FALSE(q.headers.contains("bcc"));
    EXPECT_FALSE(q.headers.value("subject").contains(QLatin1Char('\n')));
    EXPECT_EQ(smtp.mails[1].rcpt, QList<QByteArray>{"jan@voorbeeld.test"});
}

TEST_F(BusReactionsMail, BadRecipientsSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char *to;
        const char *message;
    } cases[] = {
        {"", "Vul minstens één e-mailadres in bij \"Verzenden aan:\"."},
        {" ;, ", "Vul minstens één e-mailadres in bij \"Verzenden aan:\"."},
        {"jan@voorbeeld.test\r\nBcc: mallory@voorbeeld.test", "Dit is geen geldig e-mailadres: Bcc:"},
        {"geen adres", "Dit is geen geldig e-mailadres: geen"},
    };
    for (const Case &c : cases) {
        Type(QString::fromUtf8(c.to), QStringLiteral("Onderwerp"), QStringLiteral("Tekst"));
        prompts->shown.clear();
        f->btnSendEmail->click();
        EXPECT_FALSE(f->Sending()) << c.to;
        EXPECT_EQ(prompts->shown, QStringList{QString::fromUtf8(c.message)}) << c.to;
    }
    quiet();
    EXPECT_EQ(smtp.connections, 0);
}

TEST_F(BusReactionsMail, ServerFaultsAreShownAndLogged)
{
    struct Case {
        const char *name;
        FakeSmtpServer::Fault fault;
        const char *password;
        const char *errorClass;
        const char *told; // what the installer reads after the first line
    } cases[] = {
        {"no STARTTLS", FakeSmtpServer::Fault::NoStartTls, "geheim-77", "ESmtpTlsError",
         "Er kon geen beveiligde verbinding met de mailserver gemaakt worden. Kijk de instellingen van de mailserver na."},
        {"refused login", FakeSmtpServer::Fault::None, "fout-wachtwoord", "ESmtpLoginError",
         "De mailserver weigert de gebruiker of het wachtwoord. Kijk de instellingen van de mailserver na."},
        {"stalling server", FakeSmtpServer::Fault::SilentAtStart, "geheim-77", "ETimeout",
         "De mailserver antwoordde niet op tijd. Probeer later opnieuw."},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case &c : cases) {
        smtp.setFault(c.fault);
        ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
        ep.mailPassword = QString::fromLatin1(c.password);
        ZavCStuff::setEndpoints(ep);
        LogCapture log;
        Type(QStringLiteral("jan@voorbeeld.test"), QStringLiteral("Onderwerp"), QStringLiteral("Tekst"));
        ASSERT_NO_FATAL_FAILURE(Send()) << c.name;
        ASSERT_EQ(prompts->shown.size(), 1) << c.name;
        // What happened and what to do; the server's words stay in the log.
        EXPECT_EQ(prompts->shown.first(), QStringLiteral("De test e-mail is niet verzonden:\r") + QString::fromUtf8(c.told))
            << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("TBusReactions.btnSendEmailClick: ") + QString::fromLatin1(c.errorClass)))
            << c.name << ": " << log.lines.join('\n').toStdString();
        EXPECT_FALSE(log.lines.join('\n').contains(QString::fromLatin1(c.password))) << c.name;
        EXPECT_TRUE(f->btnSendEmail->isEnabled()) << c.name;
    }
    EXPECT_TRUE(smtp.mails.isEmpty());
}

// Under Xvfb with TRAMVELO_SCREENSHOTS set: the receiving list with one
// reaction selected, and the sending list with the mail fields.
TEST_F(BusReactions, DISABLED_Screenshot)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS is not set";
    main->resize(1024, 768);
    main->show();
    TBusReactions *f = OpenScreen();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M1"));
    f->edRecipients->setText(QStringLiteral("jan@voorbeeld.be; an@voorbeeld.be"));
    f->edSubject->setText(QStringLiteral("Keukenlicht aan"));
    f->edBody->setPlainText(QStringLiteral("Het licht in de keuken werd aangezet."));
    f->lblTestEmailClick();
    SaveScreenshot(main.get(), dir, "busreactions_send");
    f->rbReceiveMsg->setChecked(true);
    clock->advance(50);
    ASSERT_NO_FATAL_FAILURE(Add(f, "M2"));
    f->memTheString->setPlainText(QStringLiteral("Welkom thuis"));
    SaveScreenshot(main.get(), dir, "busreactions_receive");
}
