// The eID card reader's editor: its four rows (the box changes the database
// only, removing programs the empty line), the search return, and the log
// buttons against the fake home server: off the window thread, a failing
// or silent server logged with the memo kept, nothing asked of a local
// project.
#include "AccessHarness.h"

#include "editors/keypad/frEID.h"
#include "fakes/remote/FakeHomeServer.h"
#include "support/HomeServerLink.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace trv::test;

namespace {

class EIDEditor : public AccessHarness {
protected:
    TframeEID *OpenReader(const char *member = "E1")
    {
        return OpenEditor<TframeEID>(QLatin1String(member), QStringLiteral("EID"), QStringLiteral("TframeEID"));
    }
};

// The same with the fake home server serving the project's log.
class EIDHomeServer : public EIDEditor {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_NO_FATAL_FAILURE(EIDEditor::SetUp());
        OpenHomeServerLink(hgw, server.port());
        f = OpenReader();
        ASSERT_NE(f, nullptr);
        f->HomeServerLink = [this] { return &hgw; };
        f->OnLogCallEnded = [this] { ++ended; };
    }
    void TearDown() override
    {
        hgw.close();
        EIDEditor::TearDown();
    }
    // Clicks a log button and waits for its call to end.
    bool Call(QPushButton *button)
    {
        const int before = ended;
        button->click();
        return waitFor([&] { return ended > before; }, 10000);
    }

    trv::fake::FakeHomeServer server;
    trv::remote::RemoteConnection hgw;
    TframeEID *f = nullptr;
    int ended = 0;
};

} // namespace

TEST_F(EIDEditor, RowsTheirBoxesAndTheInsertImage)
{
    TframeEID *f = OpenReader();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Kaartlezer"));
    EXPECT_FALSE(f->lblPlusHint->isHidden()) << "no targets: the hint";
    EXPECT_FALSE(f->imgInsertStart->isHidden());
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(f->Row(n).row->isHidden()) << n;

    // The hint fills row 1 through the picker, with the reader's class.
    f->imgInsertStart->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    EXPECT_EQ(PickerDriver::CursorLine(), 1);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty()) << "the reader is not programmed from here";
    EXPECT_TRUE(f->Row(1).lblDetail->text().contains(QStringLiteral("Relais keuken")));
    EXPECT_TRUE(f->lblPlusHint->isHidden());

    // The box changes the database only.
    f->Row(1).cbOnOff->setChecked(false);
    EXPECT_EQ(PickerDriver::Line("EID", "E1", 1).onOff, 0);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT ON_OFF FROM EID WHERE MEMBERID = 'E1' AND ACTIONNR = 1")).toInt(), 0);

    // Removing clears the row and programs the empty line 1 of 5.9.
    f->Row(1).imgDelete->click();
    EXPECT_EQ(Written(), programStep(5, 9, 0, 0, 1));
    EXPECT_TRUE(PickerDriver::Line("EID", "E1", 1).actionId.isEmpty());
    EXPECT_FALSE(f->lblPlusHint->isHidden());

    // Four targets hide the insert image.
    TframeEID *g = OpenReader("E2");
    ASSERT_EQ(g, f);
    EXPECT_TRUE(f->imgInsertStart->isHidden());
    EXPECT_TRUE(f->lblPlusHint->isHidden());
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(f->Row(n).row->isHidden()) << n;
}

TEST_F(EIDEditor, ASearchHitHighlightsItsRow)
{
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 3;
    TframeEID *f = OpenReader("E2");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->RetLine, 3);
    EXPECT_TRUE(f->Row(3).lblDetail->styleSheet().contains(QStringLiteral("font-weight: bold")));
    EXPECT_TRUE(f->Row(3).lblDetail->styleSheet().contains(QStringLiteral("underline")));
    EXPECT_TRUE(f->Row(1).lblDetail->styleSheet().isEmpty());
    EXPECT_EQ(PickerDriver::CursorLine(), 3);
}

TEST_F(EIDEditor, ALocalProjectAsksTheHomeServerNothing)
{
    TframeEID *f = OpenReader();
    ASSERT_NE(f, nullptr);
    int ended = 0;
    f->OnLogCallEnded = [&] { ++ended; };
    f->Memo1->setPlainText(QStringLiteral("oud"));
    f->btnGetEIDLog->click();
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());
    f->Memo1->setPlainText(QStringLiteral("oud"));
    f->btnSaveEidLog->click();
    f->btnDeleteEidLog->click();
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("oud"));
    EXPECT_EQ(f->LogCallsRunning(), 0);
    quiet();
    EXPECT_EQ(ended, 0);
}

TEST(EIDLogText, StreamsAsMemoLines)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"lines with CR LF", QByteArray("card 1 in\r\ncard 2 out\r\n"), QStringLiteral("card 1 in\ncard 2 out")},
        {"UTF-8", QByteArray("Andr\xC3\xA9 binnen\n"), QStringLiteral("André binnen")},
        {"Windows-1252", QByteArray("Andr\xE9 \x80 5\r"), QStringLiteral("André € 5")},
        {"no text", QByteArray("a\0b\x01", 4), QStringLiteral("a\uFFFDb\uFFFD")},
        {"empty", QByteArray(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TframeEID::LogText(c.bytes), c.text) << c.name;
}

TEST_F(EIDHomeServer, FetchAdjustAndClearTheLog)
{
    // No log on the server.
    f->Memo1->setPlainText(QStringLiteral("oud"));
    ASSERT_TRUE(Call(f->btnGetEIDLog));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("Geen data beschibkaar"));

    server.eidLogDays[0] = QByteArray("card 1 in\r\ncard 2 out\r\n");
    ASSERT_TRUE(Call(f->btnGetEIDLog));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("card 1 in\ncard 2 out"));

    // Adjusted: the memo, CR, the note with the clock's time.
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(7, 5, 9)));
    ASSERT_TRUE(Call(f->btnSaveEidLog));
    EXPECT_EQ(server.eidLogDays.value(0), QByteArray("card 1 in\r\ncard 2 out\rLog manually adjusted: 14/12/2026 07:05:09"));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("Log gewijzigd"));

    ASSERT_TRUE(Call(f->btnDeleteEidLog));
    EXPECT_FALSE(server.eidLogDays.contains(0));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("Log gewist"));

    // An empty memo: the text starts with CR and the note.
    f->Memo1->clear();
    ASSERT_TRUE(Call(f->btnSaveEidLog));
    EXPECT_EQ(server.eidLogDays.value(0), QByteArray("\rLog manually adjusted: 14/12/2026 07:05:09"));
}

TEST_F(EIDHomeServer, ARefusingOrSilentServerIsLoggedAndTheMemoKept)
{
    LogCapture log;
    // A result other than "OK": the memo stays.
    server.setHandler(QLatin1String(trv::fake::FakeHomeServer::className), QStringLiteral("DeleteEIDLog"),
                      [](const QJsonArray &) { return QJsonArray{QStringLiteral("Niet toegestaan")}; });
    f->Memo1->setPlainText(QStringLiteral("kaart 7"));
    ASSERT_TRUE(Call(f->btnDeleteEidLog));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("kaart 7"));
    // A call that fails: logged, the memo stays.
    server.setFault(trv::fake::FakeRemoteServer::Fault::RefuseLogin);
    ASSERT_TRUE(Call(f->btnGetEIDLog));
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty()) << "fetching empties the memo first";
    f->Memo1->setPlainText(QStringLiteral("kaart 7"));
    ASSERT_TRUE(Call(f->btnDeleteEidLog));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("kaart 7"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeEID.btnDeleteEidLogClick")));
    server.setFault(trv::fake::FakeRemoteServer::Fault::None);

    server.silentMethods = {QStringLiteral("SaveEIDLog")};
    QElapsedTimer t;
    t.start();
    f->btnSaveEidLog->click();
    EXPECT_LT(t.elapsed(), 500) << "the window thread does not wait";
    EXPECT_EQ(f->LogCallsRunning(), 1);
    ASSERT_TRUE(waitFor([&] { return f->LogCallsRunning() == 0; }, 10000));
    EXPECT_EQ(f->Memo1->toPlainText(), QStringLiteral("kaart 7"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeEID.btnSaveEidLogClick")));
}
