// The Sonos players editor in the running program, on a real project
// database, with the fake bus and a radio directory on loopback: what the
// screen shows of each player, what the channel and speech rows store, the
// station linked from the directory, the member through the picker, the
// Misc words of the tests, and players the editor cannot show.
#include "actions/ActionEditors.h"
#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "data/EndpointSettings.h"
#include "data/uHelpFiles.h"
#include "fakes/http/FakeHttpServer.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/sonos/frIOT_Sonos.h"
#include "integrations/sonos/frRadioTime.h"
#include "members/MemberEditors.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {

// Wraps outline elements in the smallest directory answer the tests need, with status 200 in the
// head. The outlines go in as they are, so a caller must pass well-formed XML with its attribute
// values already escaped.
QByteArray sonosOpml(const QByteArray &outlines)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><opml version=\"1\"><head><status>200</status></head><body>" + outlines
        + "</body></opml>";
}

// The player rows: "Keuken" linked to SP1 at 7.30 with stored channels
// and speech, "Living" without a member, "Bureau" linked to a member that
// is gone, "Zolder" linked to SP2 at 7.31 and empty.
QString playerRow(const char *name, const char *member, int values)
{
    // The argument values is both a switch and a base. With 0 the row gets just its name and
    // member, and the other columns are left out of the INSERT. Otherwise it is the base of the
    // channel volumes: 40 gives VOL1 = 41 up to VOL8 = 48. Sources, names and speech texts are the
    // same for such players, so the channel volumes are what tells one player's rows from
    // another's. The name and member are pasted between SQL quotes and may not contain one.
    QStringList cols{QStringLiteral("SONOSNAME"), QStringLiteral("MEMBERID")};
    QStringList vals{QStringLiteral("'%1'").arg(QLatin1String(name)), QStringLiteral("'%1'").arg(QLatin1String(member))};
    for (int n = 1; n <= 8 && values; ++n) {
        cols << QStringLiteral("CHAN%1").arg(n) << QStringLiteral("CHAN%1NAME").arg(n) << QStringLiteral("VOL%1").arg(n)
             << QStringLiteral("SAY%1").arg(n) << QStringLiteral("SAY%1VOL").arg(n) << QStringLiteral("SAY%1ALL").arg(n);
        // Speech volumes run from 10 to 80 whatever the base is. Odd rows get -1 and even rows 0
        // in SAYnALL, so a check box row that is shifted by one or filled uniformly is noticed.
        vals << QStringLiteral("'bron %1'").arg(n) << QStringLiteral("'Kanaal %1'").arg(n) << QString::number(values + n)
             << QStringLiteral("'Zeg %1'").arg(n) << QString::number(10 * n) << (n % 2 ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    return QStringLiteral("INSERT INTO SONOSPLAYERS (%1) VALUES (%2)").arg(cols.join(','), vals.join(','));
}

// Fixture for the tests below: the overrides feed the harness with members, player rows and
// editors, and the helpers drive the editor and read back both the screen and the database.
// Comparing those two sides as string lists keeps a check of eight rows on one line.
class SonosEditor : public EditorHarness {
protected:
    // SP1 and SP2 differ in address, 30 against 31, so the words sent by a test button show which
    // of them was meant. M2 is no Sonos player and has to stay out of the picker.
    std::vector<TMemberRow> Members() const override
    {
        return {{"SP1", 7, 30, 266, "SonosP_1", "Sonos keuken"},
                {"SP2", 7, 31, 266, "SonosP_1", "Sonos zolder"},
                {"M2", 2, 17, 1, "SWC_4", "Relais keuken"}};
    }
    // The order of insertion matters: the player list is expected in this same order. GONE matches
    // no id in Members(), which makes Bureau the player with a dangling link.
    QStringList MoreSql() const override
    {
        return {playerRow("Keuken", "SP1", 40), playerRow("Living", "", 20), playerRow("Bureau", "GONE", 30),
                playerRow("Zolder", "SP2", 0)};
    }
    void RegisterEditors() override
    {
        RegisterMemberEditors(); // the where-used search the editor starts
        RegisterActionEditors();
        RegisterIntegrationEditors();
    }
    void SetUp() override
    {
        // The server has to listen before web.url() is used for the link inside the root answer
        // and for the endpoints below.
        ASSERT_TRUE(web.listen());
        web.get(QStringLiteral("/root"),
                HttpAnswer::ok(sonosOpml("<outline type=\"audio\" text=\"Radio X\" guide_id=\"s24939\"/>"
                                    "<outline type=\"audio\" text=\"Een naam van meer dan vijfentwintig tekens\" guide_id=\"p77\"/>"
                                    "<outline type=\"link\" text=\"Muziek\" URL=\""
                                    + web.url(QStringLiteral("/music")).toString().toUtf8() + "\"/>"),
                               "text/xml"));
        web.get(QStringLiteral("/music"), HttpAnswer::ok(sonosOpml("<outline type=\"audio\" text=\"Jazz FM\" guide_id=\"s1\"/>"),
                                                         "text/xml"));
        // A fatal failure inside a called function ends just that function. The wrapper makes it
        // end this SetUp as well, before the endpoints are changed.
        ASSERT_NO_FATAL_FAILURE(EditorHarness::SetUp());
        // Has to happen before a test calls OpenEditor, because the radio browser loads the root
        // when the editor is opened.
        RadioDirectoryEndpoints::current().root = web.url(QStringLiteral("/root"));
        RadioDirectoryEndpoints::current().searchPage = web.url(QStringLiteral("/search"));
    }
    // The endpoints are shared by the whole test program. Putting the defaults back keeps a later
    // test from using the address of this fixture's server, and also undoes the video id that
    // HelpAndVideo sets.
    void TearDown() override
    {
        EditorHarness::TearDown();
        RadioDirectoryEndpoints::current() = RadioDirectoryEndpoints();
    }

    // Opens the editor and waits until the radio browser has finished loading, so that tests find
    // the directory list filled. It can return null, which is why callers assert on the result
    // first. The outcome of the wait itself is not checked here; a load that never ends shows up
    // in the caller's own checks.
    TframeIOT_Sonos *OpenEditor()
    {
        Open(QStringLiteral("IOT_SONOS"));
        auto *f = Editor<TframeIOT_Sonos>(QStringLiteral("TframeIOT_Sonos"));
        if (f && TframeIOT_Sonos::RadioBrowser())
            waitFor([] { return !TframeIOT_Sonos::RadioBrowser()->Loading(); });
        return f;
    }
    // The speech tab shown as the installer shows it (made then).
    static void ShowSpeechTab(TframeIOT_Sonos *f) { f->tcSonos->setCurrentWidget(f->tiSpeech); }
    // Setting the current item from code emits no click signal, so the click handler is called by
    // hand after it. The order matters, since the handler has to find the new player selected. The
    // asserts end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Choose(TframeIOT_Sonos *f, const QString &player)
    {
        const QList<QListWidgetItem *> found = f->lvZones->findItems(player, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << player.toStdString();
        f->lvZones->setCurrentItem(found.first());
        f->lvZonesItemClick();
    }
    // Works on the level now loaded, so after following a link or a reset the caller has to wait
    // for Loading() to end before choosing again.
    void ChooseInDirectory(const QString &title)
    {
        TfRadioTime *radio = TframeIOT_Sonos::RadioBrowser();
        ASSERT_NE(radio, nullptr);
        const QList<QListWidgetItem *> found = radio->lvSelection->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        radio->lvSelectionItemClick(found.first());
    }
    // The stored row of a player.
    QSqlRecord Row(const char *player)
    {
        // Reads the database itself and not the editor's data set, so it shows what was really
        // stored. If the player has no row, value(0) gives an empty record, whose fields read as
        // empty text or 0.
        const QList<QSqlRecord> rows =
            Db().select(QStringLiteral("SELECT * FROM SONOSPLAYERS WHERE SONOSNAME = ?"), {QString::fromLatin1(player)});
        return rows.value(0);
    }
    // Collects one column family over the eight rows: "CHAN%1NAME" reads CHAN1NAME to CHAN8NAME. A
    // NULL and an empty text both come out as an empty string.
    static QStringList Column(const QSqlRecord &r, const char *pattern)
    {
        QStringList out;
        for (int n = 1; n <= 8; ++n)
            out << r.value(QString::fromLatin1(pattern).arg(n)).toString();
        return out;
    }
    // The four overloads turn a row of controls into the same kind of list that Column and
    // Numbered give. They follow the pointers without a check, so for the speech controls the
    // speech tab has to be made first.
    static QStringList Shown(const std::array<QLabel *, 8> &c)
    {
        QStringList out;
        for (QLabel *l : c)
            out << l->text();
        return out;
    }
    static QStringList Shown(const std::array<QLineEdit *, 8> &c)
    {
        QStringList out;
        for (QLineEdit *e : c)
            out << e->text();
        return out;
    }
    static QStringList Shown(const std::array<QComboBox *, 8> &c)
    {
        QStringList out;
        for (QComboBox *b : c)
            out << b->currentText();
        return out;
    }
    // Written as -1 and 0, the same texts that playerRow stores in SAYnALL.
    static QStringList Shown(const std::array<QCheckBox *, 8> &c)
    {
        QStringList out;
        for (QCheckBox *b : c)
            out << (b->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
        return out;
    }
    // The argument from is a factor and not a first number: Numbered("%1", 10) gives 10, 20, up to
    // 80.
    static QStringList Numbered(const char *pattern, int from = 1)
    {
        QStringList out;
        for (int n = 1; n <= 8; ++n)
            out << QString::fromLatin1(pattern).arg(from * n);
        return out;
    }
    // The start state: nothing of a player shown, nothing to test or save.
    void ExpectStartState(TframeIOT_Sonos *f)
    {
        // Reads the speech rows too, so ShowSpeechTab must have been called before; until then
        // those pointers are null.
        EXPECT_EQ(Shown(f->lblAction), QStringList(8, QString()));
        EXPECT_EQ(Shown(f->edLinkAction), QStringList(8, QString()));
        EXPECT_EQ(Shown(f->edSay), QStringList(8, QString()));
        EXPECT_EQ(Shown(f->cbLinkAction), QStringList(8, QStringLiteral("0")));
        EXPECT_EQ(Shown(f->cbSayAll), QStringList(8, QStringLiteral("0")));
        EXPECT_FALSE(f->tcSonos->isEnabled());
        for (QPushButton *b : {f->Button1, f->Button2, f->Button3, f->Button4})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // isVisibleTo asks whether the control would show if rectMember did, so the check holds
        // without the main window being on screen. The insert image and the delete button take
        // turns: the first without a linked member, the second with one.
        EXPECT_TRUE(f->imgInsertStart->isVisibleTo(f->rectMember));
        EXPECT_FALSE(f->btnDelete1->isVisibleTo(f->rectMember));
    }

    // Belongs to the fixture object, which is new for each test, so a route replaced in one test
    // does not reach the next.
    FakeHttpServer web;
};

// Runs from opening through filling to storing in one go. The later steps count on the values that
// the earlier ones left in the database.
TEST_F(SonosEditor, APlayerWithItsMemberIsShown)
{
    // Made before the editor is opened, so that errors logged while opening are caught as well.
    LogCapture log;
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("IOT_SONOS"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsSonosPlayers);
    // The players in stored order; the members filtered on the Sonos family.
    EXPECT_EQ(itemTexts(f->lvZones), (QStringList{"Keuken", "Living", "Bureau", "Zolder"}));
    EXPECT_EQ(f->lvZones->item(0)->data(TframeIOT_Sonos::MemberIdRole).toString(), QStringLiteral("SP1"));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='SON*'"));
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    ASSERT_NE(TframeSelection::Instance(), nullptr);
    EXPECT_EQ(TframeSelection::Instance()->BasicFilter, QStringLiteral("Version='SON*'"));
    // The first player, shown: its member current, its rows filled.
    EXPECT_EQ(f->lvZones->currentRow(), 0);
    // The selected member is kept in several places: the shared ZavCStuff object, the current row
    // of the members data set and the search result. They must agree, or other parts of the
    // program would act on a different member.
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("SP1"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("SP1"));
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("SP1"));
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();
    EXPECT_EQ(f->lblDetail1->text(), QStringLiteral("7.30 Sonos keuken"));
    EXPECT_FALSE(f->imgInsertStart->isVisibleTo(f->rectMember));
    EXPECT_EQ(Shown(f->lblAction), Numbered("Kanaal %1"));
    EXPECT_EQ(Shown(f->edLinkName), Numbered("Kanaal %1"));
    EXPECT_EQ(Shown(f->edLinkAction), Numbered("bron %1"));
    EXPECT_EQ(Shown(f->cbLinkAction), (QStringList{"41", "42", "43", "44", "45", "46", "47", "48"}));
    ShowSpeechTab(f);
    EXPECT_EQ(Shown(f->edSay), Numbered("Zeg %1"));
    EXPECT_EQ(Shown(f->cbSayVol), Numbered("%1", 10));
    EXPECT_EQ(Shown(f->cbSayAll), (QStringList{"-1", "0", "-1", "0", "-1", "0", "-1", "0"}));
    f->tcSonos->setCurrentWidget(f->tiLinken);
    EXPECT_TRUE(f->tcSonos->isEnabled());
    EXPECT_TRUE(f->rectSettings->isVisibleTo(f));
    EXPECT_TRUE(f->Button1->isEnabled());
    // Filling stored nothing, and the save buttons wait for a change.
    EXPECT_EQ(Column(Row("Keuken"), "VOL%1"), (QStringList{"41", "42", "43", "44", "45", "46", "47", "48"}));
    EXPECT_EQ(Column(Row("Keuken"), "CHAN%1"), Numbered("bron %1"));
    EXPECT_FALSE(f->btnSaveLinkActions->isEnabled());
    EXPECT_FALSE(f->btnSaveSay->isEnabled());
    // The link buttons wait for a station; the rows' labels.
    for (QPushButton *b : f->btnLinkTo)
        EXPECT_FALSE(b->isVisibleTo(f));
    // The captions are not uniform: the first has a dot, the fifth has none.
    EXPECT_EQ(f->lblNr[0]->text(), QStringLiteral("1."));
    EXPECT_EQ(f->lblNr[4]->text(), QStringLiteral("5"));
    EXPECT_EQ(f->tcChannels->tabText(7), QStringLiteral("8"));

    // Every volume choice: "0" to "100" in order, the position is the number.
    for (QComboBox *c : f->cbLinkAction) {
        // Because position and number are equal, setCurrentIndex(98) further on means volume 98.
        ASSERT_EQ(c->count(), 101);
        EXPECT_EQ(c->itemText(72), QStringLiteral("72"));
        EXPECT_EQ(c->itemText(98), QStringLiteral("98"));
    }
    // Choosing 98 stores all eight channels at once, also an edit not yet
    // saved.
    f->edLinkName[4]->setText(QStringLiteral("Nieuw"));
    f->cbLinkAction[2]->setCurrentIndex(98);
    EXPECT_EQ(Column(Row("Keuken"), "VOL%1"), (QStringList{"41", "42", "98", "44", "45", "46", "47", "48"}));
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN5NAME")).toString(), QStringLiteral("Nieuw"));
    EXPECT_EQ(f->lblAction[4]->text(), QStringLiteral("Nieuw"));
    // Unlike a channel volume, a speech volume is followed by a click on the save button before
    // the stored row is checked.
    f->cbSayVol[1]->setCurrentIndex(72);
    EXPECT_TRUE(f->btnSaveSay->isEnabled());
    f->btnSaveSay->click();
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("SAY2VOL")).toInt(), 72);
    EXPECT_FALSE(f->btnSaveSay->isEnabled());

    // Typing in a source enables the channels' save button; it stores.
    f->edLinkAction[0]->setFocus();
    // Real key strokes are used because setText does not emit the signal for text edited by the
    // user. They land behind the existing text, which turns "bron 1" into "bron 1/x".
    QTest::keyClicks(f->edLinkAction[0], QStringLiteral("/x"));
    EXPECT_TRUE(f->btnSaveLinkActions->isEnabled());
    f->btnSaveLinkActions->click();
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN1")).toString(), QStringLiteral("bron 1/x"));
    EXPECT_FALSE(f->btnSaveLinkActions->isEnabled());

    // The label of channel 4 opens the settings on tab 4.
    f->imgCBVisible->click();
    // The settings have to be hidden first, otherwise the click on the label could not be seen to
    // open them.
    EXPECT_FALSE(f->rectSettings->isVisibleTo(f));
    QTest::mouseClick(f->lblAction[3], Qt::LeftButton);
    EXPECT_TRUE(f->rectSettings->isVisibleTo(f));
    EXPECT_EQ(f->tcChannels->currentIndex(), 3);
    EXPECT_EQ(f->tcChannels->tabText(3), QStringLiteral("4"));
}

TEST_F(SonosEditor, AStationFromTheDirectoryToAChannel)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    TfRadioTime *radio = TframeIOT_Sonos::RadioBrowser();
    ASSERT_NE(radio, nullptr);
    // The browser sits inside the channels tab, and RadioBrowser() hands out the one shared
    // instance.
    EXPECT_EQ(radio->parentWidget(), f->tiLinken);
    EXPECT_EQ(itemTexts(radio->lvSelection), (QStringList{"Radio X", "Een naam van meer dan vijfentwintig tekens", "Muziek"}));

    // No station yet: ">" does nothing.
    f->LinkStationToChannel(2);
    // LinkStationToChannel counts channels from 1, while the arrays of controls count from 0, so 2
    // here and btnLinkTo[1] below are the same channel. It is called directly because the buttons
    // are hidden as long as no station is chosen.
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN2")).toString(), QStringLiteral("bron 2"));

    ASSERT_NO_FATAL_FAILURE(ChooseInDirectory(QStringLiteral("Radio X")));
    // The letter in front of the guide id is dropped: "s24939" becomes 24939, and "p77" further on
    // ends up as tunein/play/77.
    EXPECT_EQ(radio->TheGuide, QStringLiteral("24939"));
    for (QPushButton *b : f->btnLinkTo)
        EXPECT_TRUE(b->isVisibleTo(f));
    EXPECT_TRUE(f->imgAttention->isVisibleTo(f));
    f->btnLinkTo[1]->click();
    const QSqlRecord keuken = Row("Keuken");
    EXPECT_EQ(keuken.value(QStringLiteral("CHAN2")).toString(), QStringLiteral("tunein/play/24939"));
    EXPECT_EQ(keuken.value(QStringLiteral("CHAN2NAME")).toString(), QStringLiteral("Radio X"));
    EXPECT_EQ(f->lblAction[1]->text(), QStringLiteral("Radio X"));
    EXPECT_EQ(f->edLinkAction[1]->text(), QStringLiteral("tunein/play/24939"));
    // The other channels as they were.
    EXPECT_EQ(Column(keuken, "CHAN%1").mid(2), Numbered("bron %1").mid(2));
    EXPECT_EQ(keuken.value(QStringLiteral("CHAN1NAME")).toString(), QStringLiteral("Kanaal 1"));

    // A long name is cut to 25 characters.
    ASSERT_NO_FATAL_FAILURE(ChooseInDirectory(QStringLiteral("Een naam van meer dan vijfentwintig tekens")));
    f->btnLinkTo[7]->click();
    // "Een naam van meer dan " is 22 characters, so three letters of the next word still fit.
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN8NAME")).toString(), QStringLiteral("Een naam van meer dan vij"));
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN8")).toString(), QStringLiteral("tunein/play/77"));

    // A link hides the buttons; so does "Reset".
    ASSERT_NO_FATAL_FAILURE(ChooseInDirectory(QStringLiteral("Muziek")));
    EXPECT_FALSE(f->btnLinkTo[0]->isVisibleTo(f));
    EXPECT_FALSE(f->imgAttention->isVisibleTo(f));
    // The items of the new level are there only once loading has ended; without the wait "Jazz FM"
    // might not be found.
    ASSERT_TRUE(waitFor([&] { return !radio->Loading(); }));
    ASSERT_NO_FATAL_FAILURE(ChooseInDirectory(QStringLiteral("Jazz FM")));
    EXPECT_TRUE(f->btnLinkTo[0]->isVisibleTo(f));
    radio->btnReset->click();
    EXPECT_FALSE(f->btnLinkTo[0]->isVisibleTo(f));
    ASSERT_TRUE(waitFor([&] { return !radio->Loading(); }));
    // An empty level list means that the browser is back at the root.
    EXPECT_TRUE(radio->SelectionLevel.isEmpty());

    // Showing the editor again makes no second browser.
    Open(QStringLiteral("IOT_SONOS"));
    EXPECT_EQ(TframeIOT_Sonos::RadioBrowser(), radio);
    // The same pointer alone would not exclude a stray second widget, so the children of the tab
    // are counted as well.
    EXPECT_EQ(f->tiLinken->findChildren<QWidget *>(QStringLiteral("TfRadioTime")).size(), 1);
}

TEST_F(SonosEditor, ClearingCopyingAndPasting)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ShowSpeechTab(f);
    // Clearing speech row 3 leaves the others, stored and shown.
    f->imgCancelSay[2]->click();
    const QSqlRecord keuken = Row("Keuken");
    EXPECT_EQ(keuken.value(QStringLiteral("SAY3")).toString(), QString());
    EXPECT_EQ(keuken.value(QStringLiteral("SAY3VOL")).toInt(), 0);
    EXPECT_EQ(keuken.value(QStringLiteral("SAY3ALL")).toInt(), 0);
    // The expected list is the original one with just index 2, which is row 3, emptied. Comparing
    // all eight also catches a clear that hits a neighbour.
    QStringList says = Numbered("Zeg %1");
    says[2].clear();
    EXPECT_EQ(Column(keuken, "SAY%1"), says);
    EXPECT_EQ(Shown(f->edSay), says);
    EXPECT_EQ(Shown(f->cbSayVol), (QStringList{"10", "20", "0", "40", "50", "60", "70", "80"}));
    // Row 3 was ticked at the start because it is odd, so the 0 in third place comes from the
    // clearing.
    EXPECT_EQ(Shown(f->cbSayAll), (QStringList{"-1", "0", "0", "0", "-1", "0", "-1", "0"}));

    // Clearing channel 6.
    f->LinkAction[5]->click();
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN6")).toString(), QString());
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("CHAN6NAME")).toString(), QString());
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("VOL6")).toInt(), 0);
    EXPECT_EQ(f->lblAction[5]->text(), QString());
    // The next channel keeps its name: clearing empties a row and does not move the later ones up.
    EXPECT_EQ(f->lblAction[6]->text(), QStringLiteral("Kanaal 7"));

    // Copy the kitchen's eight channels, paste them at the attic's.
    EXPECT_FALSE(f->btnPasteLinks->isEnabled());
    // Channel 6 was cleared just before, so the copy holds an empty row too. The comparison below
    // is therefore with the row of Keuken as it is now and not with the inserted values.
    f->btnCopyLinks->click();
    EXPECT_TRUE(f->btnPasteLinks->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Choose(f, QStringLiteral("Zolder")));
    EXPECT_EQ(f->lblDetail1->text(), QStringLiteral("7.31 Sonos zolder"));
    // Zolder starts empty, so whatever stands there after the paste came from the copy.
    EXPECT_EQ(Shown(f->lblAction), QStringList(8, QString()));
    f->btnPasteLinks->click();
    // Read straight after the paste without a click on save: pasting stores at once.
    const QSqlRecord zolder = Row("Zolder");
    for (const char *c : {"CHAN%1", "CHAN%1NAME", "VOL%1"})
        EXPECT_EQ(Column(zolder, c), Column(Row("Keuken"), c)) << c;
    EXPECT_EQ(Column(zolder, "SAY%1"), QStringList(8, QString())) << "speech is not copied";
    EXPECT_EQ(f->lblAction[0]->text(), QStringLiteral("Kanaal 1"));
}

// The Misc word of every test button, at the player's member (7.30).
TEST_F(SonosEditor, TestsSendTheirMiscWord)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ShowSpeechTab(f);
    Quiet();
    struct Case {
        QAbstractButton *button;
        // The first byte expected in the first word.
        int code;
    };
    std::vector<Case> cases{{f->Button1, 11}, {f->Button2, 9}, {f->Button3, 10}, {f->Button4, 0}};
    // Channel tests use the codes 1 to 8 and speech tests 21 to 28, so channel 5 gives 5 and
    // speech row 5 gives 25. None of these coincide with the codes 0, 9, 10 and 11 of the four
    // separate buttons.
    for (int n = 1; n <= 8; ++n) {
        cases.push_back({f->btnTestChan[n - 1], n});
        cases.push_back({f->btnTestSay[n - 1], 20 + n});
    }
    for (const Case &c : cases) {
        // Puts the name of the button into a failure message, since the same check runs for all
        // twenty buttons.
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        // The 30 in the second word is the address of member 7.30. With SP2 linked, the picker
        // test expects 31 in that place.
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(c.code), 0x40}, {30, 0xD7}}));
    }
    EXPECT_EQ(f->btnTestSay[4]->objectName(), QStringLiteral("Button9"));
    // The status label says it, and is empty again after 2 s.
    EXPECT_FALSE(f->lblStatus->text().isEmpty());
    // Checks the limit to the millisecond: the text still stands at 1999 ms and is gone at 2000
    // ms.
    Advance(1999);
    EXPECT_FALSE(f->lblStatus->text().isEmpty());
    Advance(1);
    EXPECT_TRUE(f->lblStatus->text().isEmpty());

    // The test goes to the player's member even when the member list moved.
    DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("SP2")});
    // The member list now stands on SP2, yet 30 is expected and not 31: the address comes from the
    // player selected in the list.
    f->btnTestSay[4]->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{25, 0x40}, {30, 0xD7}}));

    // No player row selected: the tests send nothing.
    f->lvZones->setCurrentRow(-1);
    // Called directly, with one code of a separate button and one of a speech row, so that both
    // kinds are covered.
    f->SendTest(11);
    f->SendTest(25);
    quiet();
    EXPECT_TRUE(Written().empty());
}

// A player whose member is missing, gone or whose row is gone shows the
// start state, and nothing of the player shown before is written into it.
TEST_F(SonosEditor, APlayerThatCannotBeShown)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ShowSpeechTab(f);
    struct Case {
        const char *player;
        // A player without a member id shows an empty line, while an id that matches no member
        // shows the text for an undefined one.
        QString memberLine;
    };
    const std::vector<Case> cases{{"Living", QString()}, {"Bureau", QStringLiteral("Undefined Member")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.player);
        ASSERT_NO_FATAL_FAILURE(Choose(f, QStringLiteral("Keuken")));
        // Makes sure there is something on screen that could leak; without it the case would prove
        // nothing.
        ASSERT_EQ(f->lblAction[0]->text(), QStringLiteral("Kanaal 1"));
        const QSqlRecord before = Row(c.player);
        ASSERT_NO_FATAL_FAILURE(Choose(f, QString::fromLatin1(c.player)));
        ExpectStartState(f);
        EXPECT_EQ(f->lblDetail1->text(), c.memberLine);
        // Saves and clears write nothing; tests send nothing.
        Quiet();
        // The methods are called directly because in this state the tabs are disabled, so a click
        // would not get through to them.
        f->SaveSonosChannels();
        f->SaveSonosSpeech();
        f->ClearSonosChannel(1);
        f->ClearSonosSpeech(1);
        f->btnCopyLinksClick();
        f->SendTest(11);
        quiet();
        EXPECT_TRUE(Written().empty());
        const QSqlRecord after = Row(c.player);
        // Compares the row column by column, so that a write to the name or the member link is
        // seen as well.
        for (int i = 0; i < before.count(); ++i)
            EXPECT_EQ(after.value(i), before.value(i)) << before.fieldName(i).toStdString();
        // A copy taken while no player is shown must not count as something to paste.
        EXPECT_FALSE(f->btnPasteLinks->isEnabled());
    }

    // A row deleted behind the editor's back: its name is not found.
    ASSERT_NO_FATAL_FAILURE(Choose(f, QStringLiteral("Keuken")));
    // The list on screen still has the item Zolder, so it can be chosen although its row is no
    // longer in the table.
    Db().exec(QStringLiteral("DELETE FROM SONOSPLAYERS WHERE SONOSNAME = 'Zolder'"));
    ASSERT_NO_FATAL_FAILURE(Choose(f, QStringLiteral("Zolder")));
    ExpectStartState(f);
    f->SaveSonosChannels();
    // The save after the failed lookup must not fall back on the player shown before, which was
    // Keuken.
    EXPECT_EQ(Column(Row("Keuken"), "CHAN%1"), Numbered("bron %1"));
}

TEST_F(SonosEditor, TheMemberThroughThePicker)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ShowSpeechTab(f);
    ASSERT_NO_FATAL_FAILURE(Choose(f, QStringLiteral("Living")));
    // Made before the click, so that it is there when the picker opens.
    PickerDriver pick;
    f->imgInsertStart->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(pick->RetVal, 26);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    // Set while the picker is open and cleared once the choice has come back and the editor has
    // been filled again.
    EXPECT_TRUE(f->DoRefill);
    // The music members.
    EXPECT_TRUE(pick.Listed().contains(QStringLiteral("SP2")));
    EXPECT_FALSE(pick.Listed().contains(QStringLiteral("M2")));
    ASSERT_TRUE(pick.Choose(QStringLiteral("SP2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Row("Living").value(QStringLiteral("MEMBERID")).toString(), QStringLiteral("SP2"));
    // The choice must reach only the selected player, although another player is first in the
    // table.
    EXPECT_EQ(Row("Keuken").value(QStringLiteral("MEMBERID")).toString(), QStringLiteral("SP1"));
    // Shown again on the same player, now with its member and values.
    EXPECT_FALSE(f->DoRefill);
    EXPECT_EQ(f->lvZones->currentItem()->text(), QStringLiteral("Living"));
    EXPECT_EQ(f->lblDetail1->text(), QStringLiteral("7.31 Sonos zolder"));
    EXPECT_EQ(Shown(f->lblAction), Numbered("Kanaal %1"));
    // The volumes 21 to 28 were in the row from the start (base 20). They were not shown before
    // because the player had no member.
    EXPECT_EQ(Shown(f->cbLinkAction), (QStringList{"21", "22", "23", "24", "25", "26", "27", "28"}));
    EXPECT_TRUE(f->tcSonos->isEnabled());
    Quiet();
    f->Button1->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{11, 0x40}, {31, 0xD7}}));

    // Unlinked: the start state again, the row keeps its values.
    f->btnDelete1->click();
    // Unlinking empties only the member id. The stored channels stay and would show again with a
    // new member.
    EXPECT_EQ(Row("Living").value(QStringLiteral("MEMBERID")).toString(), QString());
    EXPECT_EQ(Row("Living").value(QStringLiteral("CHAN1")).toString(), QStringLiteral("bron 1"));
    ExpectStartState(f);
}

TEST_F(SonosEditor, HelpAndVideo)
{
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // Set after the editor was opened, so the click has to use the value of that moment and not
    // one kept from opening.
    RadioDirectoryEndpoints::current().sonosVideo = QStringLiteral("vid42");
    QList<QUrl> opened;
    // Takes the place of the real opening of an address, so no browser starts. Returning true
    // reports success.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    f->imgHelp->click();
    f->imgYouTube->click();
    // The function holds a reference to the local list opened, so it must be gone before the test
    // ends. It is reset before the ASSERT below, which could return early.
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), THelpFiles::HelpAddress(QStringLiteral("Sonos.html")));
    EXPECT_EQ(opened[1].toString(), THelpFiles::VideoShortLink + QStringLiteral("vid42"));
}

// The speech tab is made when first shown: made after another player was
// chosen, it shows that player's speech rows (or none for a player that
// cannot be shown), and its edits reach that player's row.
struct LateSpeech {
    // Also used as the last part of the test's name, for which GoogleTest accepts no spaces or
    // punctuation.
    const char *player;
    QStringList says;  // shown once the tab is made
    // In the notation of Shown: "-1" for ticked, "0" for not ticked.
    QStringList alls;
    bool editable;     // a player shown: an edit stores
};

// GoogleTest finds this by its name and argument type. Without it, failure messages would print
// the parameter as raw bytes.
void PrintTo(const LateSpeech &c, std::ostream *os)
{
    *os << c.player;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one that comes with the fixture.
class SonosSpeechMadeLate : public SonosEditor, public testing::WithParamInterface<LateSpeech> {};

TEST_P(SonosSpeechMadeLate, ShowsAndStoresThePlayerShown)
{
    const LateSpeech &c = GetParam();
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // The precondition of the whole test: if the tab were made on opening, the choice below would
    // no longer come before its making.
    EXPECT_EQ(f->edSay[0], nullptr) << "made before it was shown";
    ASSERT_NO_FATAL_FAILURE(Choose(f, QString::fromLatin1(c.player)));
    ShowSpeechTab(f);
    ASSERT_NE(f->edSay[0], nullptr);
    EXPECT_EQ(Shown(f->edSay), c.says);
    EXPECT_EQ(Shown(f->cbSayAll), c.alls);
    // Filling the new rows must not count as an edit.
    EXPECT_FALSE(f->btnSaveSay->isEnabled());
    // For players that cannot be shown, APlayerThatCannotBeShown already checks that saving writes
    // nothing.
    if (!c.editable)
        return;
    const QSqlRecord before = Row("Keuken");
    f->edSay[3]->setText(QStringLiteral("Nieuw"));
    f->cbSayVol[3]->setCurrentIndex(55);
    EXPECT_TRUE(f->btnSaveSay->isEnabled());
    f->btnSaveSay->click();
    // Index 3 is row 4, hence the SAY4 columns.
    const QSqlRecord row = Row(c.player);
    EXPECT_EQ(row.value(QStringLiteral("SAY4")).toString(), QStringLiteral("Nieuw"));
    EXPECT_EQ(row.value(QStringLiteral("SAY4VOL")).toInt(), 55);
    // For Keuken itself the change is intended. The comparison goes through QLatin1String because
    // == on two char pointers would compare addresses and not texts.
    if (QLatin1String(c.player) != QLatin1String("Keuken")) {
        EXPECT_EQ(Column(Row("Keuken"), "SAY%1"), Column(before, "SAY%1")) << "written into the player shown first";
    }
}

// Covers a player with speech, one with a member but no speech, one without a member and one whose
// member is gone. Living and Bureau do have speech texts stored, so their empty rows show that
// these are held back and not merely absent.
INSTANTIATE_TEST_SUITE_P(
    Players, SonosSpeechMadeLate,
    testing::Values(LateSpeech{"Keuken", {"Zeg 1", "Zeg 2", "Zeg 3", "Zeg 4", "Zeg 5", "Zeg 6", "Zeg 7", "Zeg 8"},
                               {"-1", "0", "-1", "0", "-1", "0", "-1", "0"}, true},
                    LateSpeech{"Zolder", QStringList(8, QString()), QStringList(8, QStringLiteral("0")), true},
                    LateSpeech{"Living", QStringList(8, QString()), QStringList(8, QStringLiteral("0")), false},
                    LateSpeech{"Bureau", QStringList(8, QString()), QStringList(8, QStringLiteral("0")), false}),
    [](const testing::TestParamInfo<LateSpeech> &i) { return std::string(i.param.player); });

class SonosWithoutPlayers : public SonosEditor {
protected:
    // Only the player rows are dropped; the members of the base fixture remain.
    QStringList MoreSql() const override { return {}; }
};

TEST_F(SonosWithoutPlayers, AnEmptyTableAndADirectoryThatFails)
{
    // The directory's root fails: the editor is made and usable all the same.
    web.get(QStringLiteral("/root"), HttpAnswer::status_(500));
    LogCapture log;
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ShowSpeechTab(f);
    ASSERT_NE(TframeIOT_Sonos::RadioBrowser(), nullptr);
    TfRadioTime *radio = TframeIOT_Sonos::RadioBrowser();
    EXPECT_EQ(radio->lvSelection->count(), 0);
    // After the failure the browser must be enabled again and its waiting panel hidden, or the
    // user would be stuck with it.
    EXPECT_TRUE(radio->rectMain->isEnabledTo(radio));
    EXPECT_FALSE(radio->rectWaiting->isVisibleTo(radio));
    EXPECT_TRUE(log.contains(QStringLiteral("TfRadioTime.LoadTheDirectory: EHTTPProtocolException")));
    EXPECT_EQ(f->lvZones->count(), 0);
    ExpectStartState(f);
    Quiet();
    f->Button1->click();
    // Sending, saving and picking are called directly with no player in the list. Each must stop
    // by itself, since there is no current item to work on.
    f->SendTest(11);
    f->SaveSonosChannels();
    f->PickSonosMember();
    quiet();
    EXPECT_TRUE(Written().empty());
    // A refill flag left behind would mean that the picking had started without a player.
    EXPECT_FALSE(f->DoRefill);
    // Saving must not create a row either.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SONOSPLAYERS")).toInt(), 0);
}

// Under Xvfb with TRAMVELO_SCREENSHOTS set: the tab "Linken" with a
// directory level and a station chosen.
TEST_F(SonosEditor, DISABLED_Screenshot)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS is not set";
    // A fuller directory level for the picture. The links point to names under x.test that are
    // never followed here, so they need no answer.
    web.get(QStringLiteral("/root"),
            HttpAnswer::ok(sonosOpml("<outline type=\"link\" text=\"Lokale radio\" URL=\"http://x.test/l\"/>"
                                "<outline type=\"audio\" text=\"Radio X\" subtext=\"Het beste van de jaren 80\" guide_id=\"s24939\"/>"
                                "<outline type=\"audio\" text=\"Klara\" subtext=\"Klassiek\" guide_id=\"s1001\"/>"
                                "<outline type=\"audio\" text=\"Studio Brussel\" subtext=\"Alternatief\" guide_id=\"s1002\"/>"
                                "<outline type=\"link\" text=\"Muziek\" URL=\"http://x.test/m\"/>"
                                "<outline type=\"link\" text=\"Sport\" URL=\"http://x.test/s\"/>"),
                           "text/xml"));
    main->resize(1024, 768);
    // The window is really shown here, because the picture is taken of the main window.
    main->show();
    TframeIOT_Sonos *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseInDirectory(QStringLiteral("Radio X")));
    // Links the station to channel 2, so the picture also shows a filled channel row.
    f->btnLinkTo[1]->click();
    SaveScreenshot(main.get(), dir, "sonos_linken");
    f->tcSonos->setCurrentWidget(f->tiSpeech);
    SaveScreenshot(main.get(), dir, "sonos_spraak");
}

} // namespace
