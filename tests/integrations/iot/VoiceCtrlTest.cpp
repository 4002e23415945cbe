// The voice-control frame in the running program: the members it offers,
// the address it builds, and the test of that address against a home
// server's REST interface faked on loopback HTTP. And the Hue placeholder.
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uMyIP.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/remote/FakeHomeServer.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/iot/frIOT_VoiceCtrl.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/remote/RemoteConnection.h"
#include "support/EditorHarness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QAbstractButton>
#include <functional>
#include <gtest/gtest.h>

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {

const QString kPath = QStringLiteral("/datasnap/rest/TServerMethodsHGW/CommandMemberID/");

class VoiceCtrl : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R1", 2, 5, 1, "SWC_4", "Relais keuken"},
            {"R3", 2, 6, 1, "SWC_4", "Relais hal"},
            {"L1", 0, 40, 4, "Soft_1", "Lus avond"},
            {"S2", 1, 2, 19, "SDim", "Sfeer twee", "SELECTABLE = 50"},
            {"S3", 1, 3, 19, "SDim", "Adres drie"},
            {"S5", 1, 5, 19, "SDim", "Sfeer vijf"},
            {"S12", 1, 12, 19, "SDim", "Adres twaalf"},
            {"S225", 1, 225, 19, "SDim", "Ontbijt", "SELECTABLE = 100"},
            {"S230", 1, 230, 19, "SDim", "Adres 230"},
        };
    }
    // R1's line 42 names a logic loop, and one whose member is gone.
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "R1", 42, "L1", 0, 0}, {"SWC", "R3", 42, "GONE", 0, 0}};
    }
    void RegisterEditors() override { RegisterIntegrationEditors(); }

    void SetUp() override
    {
        ASSERT_TRUE(hgw.listen());
        ASSERT_NO_FATAL_FAILURE(EditorHarness::SetUp());
        // Every look-up of the frame stays on this machine.
        for (const QUrl &u : {ZavCStuff::endpoints().internetCheckUrl, TMyIP::endpoints().service})
            ASSERT_EQ(u.host(), QStringLiteral("127.0.0.1"));
    }
    void TearDown() override
    {
        EditorHarness::TearDown();
        trv::remote::RemoteConnection &c = ZavDSConnectionRemote::instance().sqlHGW;
        c.close();
        c.clearParams();
    }

    TframeIOT_VoiceCtrl *OpenVoice()
    {
        Open(QStringLiteral("IOT_VoiceCtrl"));
        return Editor<TframeIOT_VoiceCtrl>(QStringLiteral("TframeIOT_VoiceCtrl"));
    }
    static QStringList ids(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->data(TframeIOT_VoiceCtrl::MemberIDRole).toString();
        return out;
    }
    static void Choose(TframeIOT_VoiceCtrl *f, const QString &id)
    {
        for (int i = 0; i < f->lvMembers->count(); ++i)
            if (f->lvMembers->item(i)->data(TframeIOT_VoiceCtrl::MemberIDRole).toString() == id) {
                f->lvMembers->setCurrentRow(i);
                f->lvMembersItemClick();
                return;
            }
        ADD_FAILURE() << "no item " << id.toStdString();
    }
    // The frame pointed at the fake server, S5 and "Set" chosen.
    TframeIOT_VoiceCtrl *ReadyToTest()
    {
        TframeIOT_VoiceCtrl *f = OpenVoice();
        f->ThePort = hgw.port();
        f->edExternIP->setText(QStringLiteral("127.0.0.1"));
        Choose(f, QStringLiteral("S5"));
        return f;
    }
    QString RunTest(TframeIOT_VoiceCtrl *f)
    {
        f->btnSendTest->click();
        EXPECT_FALSE(f->btnSendTest->isEnabled());
        EXPECT_EQ(f->lblTestResult->text(), QStringLiteral("Een ogenblik geduld. De test wordt uitgevoerd..."));
        EXPECT_TRUE(waitFor([&] { return !f->Testing(); }));
        EXPECT_TRUE(f->btnSendTest->isEnabled());
        return f->lblTestResult->text();
    }

    FakeHttpServer hgw; // the home server's REST port
};

TEST_F(VoiceCtrl, TheMembersOffered)
{
    LogCapture log;
    TframeIOT_VoiceCtrl *f = OpenVoice();
    ASSERT_NE(f, nullptr);
    // The loops first, then the scene members at 2, 4 to 11 and 221 to 229.
    QStringList shown = ids(f->lvMembers);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.takeFirst(), QStringLiteral("L1"));
    shown.sort();
    EXPECT_EQ(shown, QStringList({"S2", "S225", "S5"}));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeIOT_VoiceCtrl.FillMembersGrid/Locate cdsLoopList failed: GONE")))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(f->lvMembers->item(0)->text(), QStringLiteral("Lus avond"));
    EXPECT_EQ(f->lvMembers->item(0)->data(MemberListItems::DetailRole).toString(), QStringLiteral("0.40 (Soft_1)"));

    // The colours of the selection classes.
    auto colourOf = [&](const char *id) {
        for (int i = 0; i < f->lvMembers->count(); ++i)
            if (f->lvMembers->item(i)->data(TframeIOT_VoiceCtrl::MemberIDRole).toString() == QLatin1String(id))
                return f->lvMembers->item(i)->foreground().color();
        return QColor();
    };
    EXPECT_EQ(colourOf("S2"), QColor(0xFF, 0xA5, 0x00));
    EXPECT_EQ(colourOf("S225"), QColor(0xFF, 0x00, 0x00));

    // Every member, under the filter another screen left; the filter goes at the end.
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    members->setFilter(trv::filters::equals(QStringLiteral("GROUP"), 1));
    members->setFiltered(true);
    f->cbShowAll->setChecked(true);
    EXPECT_EQ(f->lvMembers->count(), 6);
    EXPECT_FALSE(members->filtered());
    f->cbShowAll->setChecked(false);
    EXPECT_EQ(f->lvMembers->count(), 4);
    members->setFiltered(true);
    OpenVoice();
    EXPECT_EQ(f->lvMembers->count(), 4) << "the list ignores the filter left";
    EXPECT_FALSE(members->filtered());
}

TEST_F(VoiceCtrl, TheAddress)
{
    TframeIOT_VoiceCtrl *f = OpenVoice();
    QStringList functions;
    for (int i = 0; i < f->cbeFunction->count(); ++i)
        functions << f->cbeFunction->itemText(i);
    EXPECT_EQ(functions, QStringList({"Set", "Dimmer", "Reset", "Toggle", "Timer/Direct", "Misc"}));
    EXPECT_EQ(f->cbeFunction->currentIndex(), 0);
    EXPECT_TRUE(f->rbExternIP->isChecked());

    // Nothing chosen: the message, the memo keeps its text.
    f->memURL->setPlainText(QStringLiteral("kept"));
    f->rbInternIP->click();
    EXPECT_EQ(prompts->shown, QStringList({"Selecteer een Member"}));
    EXPECT_EQ(f->memURL->toPlainText(), QStringLiteral("kept"));

    f->edInternIP->setText(QStringLiteral("192.168.1.20"));
    f->edExternIP->setText(QStringLiteral("203.0.113.9"));
    f->rbExternIP->click();
    prompts->shown.clear();
    // No home server answered: the REST port of the home server the
    // settings name (its bus port + 2), never port 0.
    TKVSXEAppIniSettings::SetServerBusPort(10020);
    Choose(f, QStringLiteral("S5"));
    // The memo shows the password hidden, as its entry does; its show
    // button shows it in both.
    EXPECT_EQ(f->Address(), QStringLiteral("http://app_user:VOSKUL@203.0.113.9:10022") + kPath + "S5/Set");
    EXPECT_EQ(f->memURL->toPlainText(), QStringLiteral("http://app_user:••••••@203.0.113.9:10022") + kPath + "S5/Set");
    EXPECT_TRUE(f->memURL->isReadOnly());
    f->btnShowPassword->click();
    EXPECT_EQ(f->memURL->toPlainText(), f->Address());
    f->btnShowPassword->click();
    EXPECT_EQ(DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("S5"));
    f->rbInternIP->click();
    EXPECT_EQ(f->Address(), QStringLiteral("http://app_user:VOSKUL@192.168.1.20:10022") + kPath + "S5/Set");
    f->cbeFunction->setCurrentIndex(4);
    EXPECT_TRUE(f->memURL->toPlainText().endsWith(QStringLiteral("/S5/Timer")));
    f->cbeFunction->setCurrentIndex(1);
    EXPECT_TRUE(f->memURL->toPlainText().endsWith(QStringLiteral("/S5/Dimmer")));
    f->cbeFunction->setCurrentIndex(0);

    // What is typed counts at once, without choosing the member again; a
    // port typed after the host is the address's port.
    const struct {
        QLineEdit *TframeIOT_VoiceCtrl::*edit;
        const char *typed;
        const char *address;
    } typing[] = {
        {&TframeIOT_VoiceCtrl::edInternIP, "10.0.0.7", "http://app_user:VOSKUL@10.0.0.7:10022"},
        {&TframeIOT_VoiceCtrl::edInternIP, "10.0.0.7:8082", "http://app_user:VOSKUL@10.0.0.7:8082"},
        {&TframeIOT_VoiceCtrl::edUser, "installateur", "http://installateur:VOSKUL@10.0.0.7:8082"},
        {&TframeIOT_VoiceCtrl::edPassword, "ge@heim:1", "http://installateur:ge%40heim%3A1@10.0.0.7:8082"},
        {&TframeIOT_VoiceCtrl::edInternIP, "hgw.thuis", "http://installateur:ge%40heim%3A1@hgw.thuis:10022"},
    };
    for (const auto &t : typing) {
        SCOPED_TRACE(t.typed);
        QLineEdit *e = f->*t.edit;
        e->clear();
        QTest::keyClicks(e, QString::fromUtf8(t.typed));
        EXPECT_EQ(f->Address(), QString::fromUtf8(t.address) + kPath + "S5/Set");
        EXPECT_FALSE(f->memURL->toPlainText().contains(QStringLiteral("heim"))) << f->memURL->toPlainText().toStdString();
    }
    // No host yet, with the password shown or not: no address, and the
    // memo says what is missing.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        if (f->btnShowPassword->isChecked() != shown)
            f->btnShowPassword->click();
        f->edInternIP->clear();
        EXPECT_TRUE(f->Address().isEmpty()) << f->Address().toStdString();
        EXPECT_EQ(f->memURL->toPlainText(),
                  QStringLiteral("Het adres van de HGW ontbreekt: vul het interne of externe IP-adres in."));
        QTest::keyClicks(f->edInternIP, QStringLiteral("10.0.0.8"));
        EXPECT_EQ(f->Address(), QStringLiteral("http://installateur:ge%40heim%3A1@10.0.0.8:10022") + kPath + "S5/Set");
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(VoiceCtrl, HomeServerAndPublicAddress)
{
    FakeHttpServer web;
    web.get(QStringLiteral("/json/"),
            HttpAnswer::ok(R"({"status":"success","country":"Belgium","countryCode":"BE","region":"BRU","regionName":"B",
"city":"Brussels","zip":"1000","lat":50.8,"lon":4.3,"timezone":"Europe/Brussels","isp":"x","org":"y","as":"z",
"query":"203.0.113.77"})"));
    ASSERT_TRUE(web.listen());
    TMyIP::setEndpoints({web.url(), 3000});
    trv::fake::FakeHomeServer server;
    ASSERT_TRUE(server.listen());
    trv::remote::RemoteConnection &c = ZavDSConnectionRemote::instance().sqlHGW;
    c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c.setParam(QStringLiteral("Port"), QString::number(server.port()));
    c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("HGW"));
    c.setParam(QStringLiteral("DSAuthenticationPassword"), trv::remote::md5Hex(QStringLiteral("QZT8264")));
    ASSERT_NO_THROW(c.open());
    TframeIOT_VoiceCtrl *f = OpenVoice();
    EXPECT_EQ(f->edInternIP->text(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitFor([&] { return f->ThePort != 0; }));
    EXPECT_EQ(f->ThePort, server.serverBusPort + 2);
    ASSERT_TRUE(waitFor([&] { return !f->edExternIP->text().isEmpty(); }));
    EXPECT_EQ(f->edExternIP->text(), QStringLiteral("203.0.113.77"));
}

TEST_F(VoiceCtrl, TheAnswersOfTheTest)
{
    TframeIOT_VoiceCtrl *f = ReadyToTest();
    const QString set = kPath + QStringLiteral("S5/Set");
    const struct {
        const char *name;
        HttpAnswer answer;
        const char *result; // "" : the body
        bool startsOnly = false;
    } cases[] = {
        {"the member itself", HttpAnswer::ok(R"({"S5": "Set"})"), "1.5 Sfeer vijf(OK)"},
        {"another member", HttpAnswer::ok(R"({"S2": "Set"})"), "1.2 Sfeer twee(NOK)"},
        {"another function", HttpAnswer::ok(R"({"S5": "Dimmer"})"), "Verkeerde functie: {\"S5\": \"Dimmer\"}"},
        {"no such member", HttpAnswer::ok(R"({"NOPE": "Set"})"), "Verkeerde member: {\"NOPE\": \"Set\"}"},
        {"no separator", HttpAnswer::ok(R"({"S5":"Set"})"), "Fout antwoord: {\"S5\":\"Set\"}"},
        {"an HTML page", HttpAnswer::ok("<html><body>Not here</body></html>", "text/html"),
         "Test mislukt: <html><body>Not here</body></html>"},
        {"two quotes in braces", HttpAnswer::ok(R"({""})"), "Fout antwoord: {\"\"}"},
        {"one quote in braces", HttpAnswer::ok(R"({"})"), "Test mislukt: {\"}"},
        {"a refusal", HttpAnswer::status_(401, "Unauthorized"), "Test mislukt: ", true},
        {"a server error", HttpAnswer::status_(500, "<html>boom</html>"), "Test mislukt: ", true},
        {"a huge answer", HttpAnswer::ok("{\"" + QByteArray(300 * 1024, 'x') + "\"}"), "Test mislukt: ", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hgw.get(set, c.answer);
        const QString got = RunTest(f);
        if (c.startsOnly)
            EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.result)) && got.size() > 13) << got.toStdString();
        else
            EXPECT_EQ(got, QString::fromUtf8(c.result));
    }
    // The request carried the edits' user and password.
    const auto request = hgw.requests().constLast();
    EXPECT_EQ(request.path, set);
    EXPECT_EQ(request.headers.value("authorization"), "Basic " + QByteArray("app_user:VOSKUL").toBase64());
}

TEST_F(VoiceCtrl, TimerAndEditedCredentials)
{
    TframeIOT_VoiceCtrl *f = ReadyToTest();
    f->edUser->setText(QStringLiteral("installateur"));
    f->edPassword->setText(QStringLiteral("ge@heim:1"));
    f->cbeFunction->setCurrentIndex(f->cbeFunction->findText(QStringLiteral("Timer/Direct")));
    hgw.get(kPath + QStringLiteral("S5/Timer"), HttpAnswer::ok(R"({"S5": "Timer"})"));
    EXPECT_EQ(RunTest(f), QStringLiteral("1.5 Sfeer vijf(OK)"));
    ASSERT_EQ(hgw.requestCount(kPath + QStringLiteral("S5/Timer")), 1);
    EXPECT_EQ(hgw.requests().constLast().headers.value("authorization"),
              "Basic " + QByteArray("installateur:ge@heim:1").toBase64());
}

TEST_F(VoiceCtrl, AFailedRequestSaysSo)
{
    TframeIOT_VoiceCtrl *f = ReadyToTest();
    // Nobody listens.
    f->ThePort = unusedPort();
    Choose(f, QStringLiteral("S5"));
    LogCapture log;
    EXPECT_TRUE(RunTest(f).startsWith(QStringLiteral("Test mislukt: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeIOT_VoiceCtrl.btnSendTestClick: ENetworkError")));

    // A home server that never answers: the time-out ends the wait (the
    // manual clock's; the transfer's own lies far beyond).
    ZavCStuff::Endpoints web = ZavCStuff::endpoints();
    web.timeoutMs = 60000;
    ZavCStuff::setEndpoints(web);
    f->ThePort = hgw.port();
    Choose(f, QStringLiteral("S5"));
    hgw.get(kPath + QStringLiteral("S5/Set"), HttpAnswer::silent());
    f->btnSendTest->click();
    ASSERT_TRUE(waitFor([&] { return hgw.requestCount() > 0; }));
    EXPECT_TRUE(f->Testing());
    f->btnSendTest->click(); // disabled: no second request
    Advance(60000);
    ASSERT_TRUE(waitFor([&] { return !f->Testing(); }));
    EXPECT_TRUE(f->lblTestResult->text().startsWith(QStringLiteral("Test mislukt: "))) << f->lblTestResult->text().toStdString();
    EXPECT_EQ(hgw.requestCount(), 1);

    // An address without a host is not requested.
    f->edExternIP->setText(QStringLiteral(" "));
    f->btnSendTest->click();
    EXPECT_TRUE(f->lblTestResult->text().startsWith(QStringLiteral("Test mislukt: ")));
    EXPECT_FALSE(f->Testing());
}

// A test's result stands beside the address it tested: a failure, then
// another address (a host typed, a member or a function chosen) leaves the
// label waiting for a test of that address; an address changed while its
// test runs gets no result of the one before.
TEST_F(VoiceCtrl, AResultStandsBesideTheAddressItTested)
{
    TframeIOT_VoiceCtrl *f = ReadyToTest();
    const struct {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"another host", [&] { QTest::keyClicks(f->edExternIP, QStringLiteral(":1")); }},
        {"another member", [&] { Choose(f, QStringLiteral("S2")); }},
        {"another function", [&] { f->cbeFunction->setCurrentIndex(2); }},
        {"no host", [&] { f->edExternIP->clear(); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        f->edExternIP->setText(QStringLiteral("127.0.0.1"));
        Choose(f, QStringLiteral("S5"));
        f->cbeFunction->setCurrentIndex(0);
        hgw.get(kPath + QStringLiteral("S5/Set"), HttpAnswer::status_(500, "<html>boom</html>"));
        ASSERT_TRUE(RunTest(f).startsWith(QStringLiteral("Test mislukt: ")));
        c.change();
        EXPECT_EQ(f->lblTestResult->text(), QStringLiteral("...")) << f->memURL->toPlainText().toStdString();
    }
    // Changed while the request is under way.
    f->edExternIP->setText(QStringLiteral("127.0.0.1"));
    Choose(f, QStringLiteral("S5"));
    hgw.get(kPath + QStringLiteral("S5/Set"), HttpAnswer::ok(R"({"S5": "Set"})"));
    f->btnSendTest->click();
    ASSERT_TRUE(f->Testing());
    Choose(f, QStringLiteral("S2"));
    ASSERT_TRUE(waitFor([&] { return !f->Testing(); }));
    EXPECT_EQ(f->lblTestResult->text(), QStringLiteral("..."));
}

// The address carries the home server's password: a failed test says what
// happened and what to check, and neither the label nor the log shows it.
TEST_F(VoiceCtrl, AFailedTestNeverShowsThePassword)
{
    TframeIOT_VoiceCtrl *f = ReadyToTest();
    f->edPassword->setText(QStringLiteral("Geheim77"));
    const struct {
        const char *name;
        std::function<void()> arrange;
        const char *says;
    } cases[] = {
        {"nobody listens", [&] { f->ThePort = unusedPort(); Choose(f, QStringLiteral("S5")); }, "geen verbinding met 127.0.0.1:"},
        {"refused", [&] {
             f->ThePort = hgw.port();
             Choose(f, QStringLiteral("S5"));
             hgw.get(kPath + QStringLiteral("S5/Set"), HttpAnswer::status_(401, "Unauthorized"));
         }, "weigert de gebruiker of het wachtwoord"},
        {"no host", [&] { f->edExternIP->clear(); }, "geen webadres"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        LogCapture log;
        f->btnSendTest->click();
        ASSERT_TRUE(waitFor([&] { return !f->Testing(); }));
        const QString shown = f->lblTestResult->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Test mislukt: "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.says))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Geheim77"))) << shown.toStdString();
        EXPECT_FALSE(log.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Geheim77")))
            << log.lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(VoiceCtrl, HuePlaceholder)
{
    ZavCStuff::instance().SelectedMember = QStringLiteral("R1");
    Open(QStringLiteral("IOT_HUE"));
    auto *h = Editor<TframeIOT_Hue>(QStringLiteral("TframeIOT_Hue"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->lblNotActive->text(), QStringLiteral("Dit scherm is nog niet actief"));
    EXPECT_EQ(h->imgHue->toolTip(), QStringLiteral("Open het scherm van de Philips Hue toestellen"));
    EXPECT_FALSE(h->imgHue->pixmap().isNull());
    EXPECT_TRUE(ZavCStuff::instance().SelectedMember.isEmpty());
}

} // namespace
