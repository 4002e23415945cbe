// The Nuvo players editor in the running program, on a real project
// database, with a fake player on loopback: what choosing, browsing and
// playing send and show, the eight favourite channels of each player as
// they reach the database, the details form, the member link through the
// picker, the home server's player search and the device finder's handler.
#include "actions/ActionEditors.h"
#include "bus/NuVoPlayerSett.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/uKVSXEAppIniSettings.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/nuvo/FakeNuvoPlayer.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/upnp/FakeSsdpResponder.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/nuvo/frIOT_Nuvo.h"
#include "platform/dataset/DataSet.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"
#include "support/TestPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSqlRecord>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using trv::fake::FakeHttpServer;
using trv::fake::FakeNuvoPlayer;
using trv::fake::HttpAnswer;
using Entry = FakeNuvoPlayer::Entry;
using namespace trv::test;

namespace {

// No favourite row is seeded for this player, so the eight it is shown with have to come from the
// editor itself.
const QString kMac1 = QStringLiteral("00:11:22:33:44:01"); // at 127.0.0.1, the fake player
const QString kMac2 = QStringLiteral("00:11:22:33:44:02"); // one favourite row
const QString kMac3 = QStringLiteral("00:11:22:33:44:03"); // three favourite rows

// One row of NUVOFAVORITES, its fields in the order in which Favourites() selects the columns. The
// defaulted comparison covers every field, so a before/after check also notices a changed url or
// counter. A channel that was cleared equals a default TFavourite with only its channel number
// filled in.
struct TFavourite {
    int channel = 0;
    QString title;
    int volume = 0;
    QString var, parent, url;
    int counter = 0;
    bool operator==(const TFavourite &o) const = default;
};

// The fixture runs two loopback servers beside the editor: web hands out the pictures, player
// answers the Nuvo protocol from its replies table. Tests drive the frame's widgets and then look
// at three places: what the player received, what the database holds and what the widgets show.
// The helpers below each read one of these, so a test can tell a wrong store from a wrong display.
class NuvoEditor : public EditorHarness {
protected:
    // The 2 and 17 of M2 come back in the label "(2.17) Relais keuken" that the member link test
    // expects.
    std::vector<TMemberRow> Members() const override
    {
        return {{"NP1", 3, 40, 26, "NuVoP_01", "Nuvo keuken"}, {"M2", 2, 17, 1, "SWC_4", "Relais keuken"}};
    }
    // The channel number of a favourite is in NUVOPLAYERSID. The rows cover three starting points:
    // no favourites for kMac1, a lone row on channel 4 for kMac2, and a list with gaps (1, 2 and
    // 5) for kMac3. Jazz has volume 0 for the case in which the volume box must stay empty.
    QStringList MoreSql() const override
    {
        // The quotes around the text values are part of the pattern, so a value with an apostrophe
        // in it would break the statement. In the next pattern %1 and %4 stand without quotes and
        // must be given numbers.
        const QString player = QStringLiteral("INSERT INTO NUVOPLAYERS (MAC, IP, NUVONAME, MEMBERID) VALUES ('%1', '%2', '%3', '')");
        const QString fav = QStringLiteral("INSERT INTO NUVOFAVORITES (NUVOPLAYERSID, MAC, TITLE1, VOL1) VALUES (%1, '%2', '%3', %4)");
        return {player.arg(kMac1, QStringLiteral("127.0.0.1"), QStringLiteral("Keuken")),
                player.arg(kMac2, QStringLiteral("127.0.0.2"), QStringLiteral("Living")),
                player.arg(kMac3, QStringLiteral("127.0.0.3"), QStringLiteral("Bureau")),
                fav.arg(QStringLiteral("4"), kMac2, QStringLiteral("Oud"), QStringLiteral("12")),
                fav.arg(QStringLiteral("1"), kMac3, QStringLiteral("Radio 1"), QStringLiteral("20")),
                fav.arg(QStringLiteral("2"), kMac3, QStringLiteral("Jazz"), QStringLiteral("0")),
                fav.arg(QStringLiteral("5"), kMac3, QStringLiteral("Lijn"), QStringLiteral("44"))};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterIntegrationEditors();
    }

    // The order matters: a server must listen before its port is known, and both the picture urls
    // and the player endpoint contain a port. The endpoint is set before the harness starts, so
    // nothing in the program can look for a player on another port first.
    void SetUp() override
    {
        ASSERT_TRUE(web.listen());
        web.get(QStringLiteral("/een.png"), HttpAnswer::ok(pngBytes(64, 64, Qt::red), "image/png"));
        web.get(QStringLiteral("/rock.png"), HttpAnswer::ok(pngBytes(64, 64, Qt::blue), "image/png"));
        // This one arrives with status and type of a good picture but cannot be decoded. The other
        // kind of failure is /missing.png, named by the Blues entry and registered nowhere.
        web.get(QStringLiteral("/bad.png"), HttpAnswer::ok("this is no picture", "image/png"));
        // At 40 by 40 this picture differs in size from the 64 by 64 ones of the library;
        // previewsDone recognises it by that.
        web.get(QStringLiteral("/art.png"), HttpAnswer::ok(pngBytes(40, 40, Qt::green), "image/png"));
        ASSERT_TRUE(player.listen());
        TNuVoPlayerSett::Endpoints e;
        // The seeded players have an address without a port, so the port comes from these
        // endpoints. They are static and outlive the test, which is why TearDown puts the defaults
        // back.
        e.playerPort = player.port();
        TNuVoPlayerSett::setEndpoints(e);
        // A failed ASSERT in a called function leaves only that function. The wrapper makes this
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(EditorHarness::SetUp());
        parent = FakeNuvoPlayer::parentItem("Music", "/stable/music/");
        libraryParent = FakeNuvoPlayer::parentItem("Library \xc3\xa9\xc3\xa9n", "/stable/music/library/");
        // The index in this list is the row in lvChannels, and the tests use it as a bare number:
        // 0 a header, 1 playable with a picture, 2 browsable with a bad picture, 3 without url, 4
        // with a missing picture, 5 playable with a picture. Inserting an entry shifts them all.
        // The literal of the artist is split after \x9c because b and e are hexadecimal digits and
        // would otherwise be read as part of the escape.
        level = {{"Albums", "", "/stable/music/library/albums", "header"},
                 {"\xc3\x89\xc3\xa9n FM \xe2\x99\xab", url("/een.png"), "/stable/music/library/1", "audio", "Radio", true,
                  "\"mediaData\":{\"metaData\":{\"artist\":\"\xc3\x9c" "ber\"}}"},
                 {"Jazz Caf\xc3\xa9", url("/bad.png"), "/stable/music/library/jazz/", "container"},
                 {"Zonder url", "", "", "audio"},
                 {"Blues", url("/missing.png"), "/stable/music/library/blues", "audio", "", true},
                 {"Rock", url("/rock.png"), "/stable/music/library/rock", "audio", "", true}};
        Script(3);
        // Replies are looked up by the request's id. The channel "7" given here is the one the
        // browsing steps expect to see closed; the top-level list uses "5", so the two closes can
        // be told apart.
        player.replies["req-Library"] = {FakeNuvoPlayer::listReply("req-Library", "7", libraryParent, level)};
        // This answer names a channel too, yet the step that plays an entry expects no close
        // request after it.
        player.replies["req-LibPlay"] = {"{\"id\":\"req-LibPlay\",\"channel\":\"ch9\",\"result\":{}}"};
        // Title and description differ on purpose of the checks: the now-playing label shows the
        // description, "Morning jazz", while the preview in the zones list shows the title,
        // "Song".
        player.replies["/stable/av/info"] = {
            "{\"id\":\"info\",\"result\":{\"item\":{\"title\":\"Song\",\"creator\":\"\",\"description\":\"Morning jazz\","
            "\"creator\":\"x\",\"subtitle\":\"Radio\",\"icon\":\""
            + url("/art.png") + "\"}}}"};
        // The level sits inside the result and the mute state beside it, at the outer level of the
        // line.
        player.replies["/stable/av/volume"] = {"{\"id\":\"volume\",\"result\":{\"value\":{\"level\":25}},\"mute\":false}"};
    }
    // The harness goes first, while the endpoints and the connection are still as the test left
    // them. What follows is state of the whole process: without the resets the next test would
    // look for its player, its devices or its home server at the ports of this one.
    void TearDown() override
    {
        EditorHarness::TearDown();
        TNuVoPlayerSett::setEndpoints({});
        TNetworkDeviceFinder::setEndpoints({});
        trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
        hgw.close();
        hgw.clearParams();
    }

    // Gives an absolute address with the port in it, so it is of use only once web listens.
    QByteArray url(const char *path) const { return web.url(QString::fromLatin1(path)).toString().toUtf8(); }

    // The player's menu: entries of the six categories, `count` of them.
    void Script(int count)
    {
        // Assigning replaces the earlier reply. A new menu is seen only when the player is chosen
        // again, because that is when the editor asks for it. Script(3) gives the first three
        // entries of the fake's menu.
        player.replies["req-TopLevel"] = {
            FakeNuvoPlayer::listReply("req-TopLevel", "5", parent, FakeNuvoPlayer::menu().mid(0, count))};
    }

    // Gives null when the editor that opened is not the Nuvo frame, so callers assert on the
    // result before using it. A timeout while waiting for the previews is not reported here; it
    // shows in the checks that follow.
    TframeIOT_Nuvo *OpenEditor()
    {
        Open(QStringLiteral("IOT_NOVU"));
        auto *f = Editor<TframeIOT_Nuvo>(QStringLiteral("TframeIOT_Nuvo"));
        if (f) // the previews of the activation are in before the test goes on
            waitFor([&] { return previewsDone(f); });
        // The activation has already talked to the player. Without this its lines would count as
        // sent by the test's first action.
        player.clearLog();
        return f;
    }
    // Judged by the size of art.png, since a row has a picture of the frame's own before any
    // answer is in and a test for "has a picture" would pass too early. Without a row for the fake
    // player there is nothing to wait for, hence true.
    bool previewsDone(TframeIOT_Nuvo *f) const
    {
        const int row = rowOf(f, kMac1);
        return row < 0 || f->lvZones->item(row)->data(TNuVoPlayerSett::Image4Role).value<QImage>().size() == QSize(40, 40);
    }
    // Goes by the MAC kept in the item, not by position, so the tests do not depend on how the
    // list is sorted. Gives -1 when the player is not listed.
    static int rowOf(TframeIOT_Nuvo *f, const QString &mac)
    {
        for (int i = 0; i < f->lvZones->count(); ++i)
            if (f->lvZones->item(i)->data(TframeIOT_Nuvo::MACRole).toString() == mac)
                return i;
        return -1;
    }
    // Showing a player can write to the database, as it makes the eight channels of one that has
    // none or only one. A test that counts writes has to reckon with that. The assertion ends this
    // helper only; the caller goes on.
    void Choose(TframeIOT_Nuvo *f, const QString &mac)
    {
        const int row = rowOf(f, mac);
        ASSERT_GE(row, 0);
        // As a click does: the row becomes the list's current one first.
        f->lvZones->setCurrentRow(row);
        f->lvZonesItemClick(row);
    }

    // What the player received since the last call, once there are n lines.
    QList<QByteArray> Received(qsizetype n)
    {
        // Too few lines is no failure here: after at most 3 seconds the caller gets what there is
        // and its comparison fails. With n = 0 the condition holds at once and only quiet() gives
        // a stray line time to come in, so Received(0) serves both to prove silence and to drop
        // old lines.
        waitFor([&] { return player.requests().size() >= n; }, 3000);
        quiet(); // a line more comes with the rest
        // Copied before the log is cleared, because the requests returned below carry the text
        // alone and not their connection number.
        lastLog = player.log();
        const QList<QByteArray> r = player.requests();
        player.clearLog();
        return r;
    }

    // Sorted by channel, so value(n - 1) is channel n only for a player that has all eight rows.
    // For kMac3, with channels 1, 2 and 5, value(2) is channel 5.
    QList<TFavourite> Favourites(const QString &mac)
    {
        QList<TFavourite> out;
        for (const QSqlRecord &r : Db().select(
                 QStringLiteral("SELECT NUVOPLAYERSID, TITLE1, VOL1, VAR1, PARENT1, URL1, COUNTER1 FROM NUVOFAVORITES"
                                " WHERE MAC = ? ORDER BY NUVOPLAYERSID"),
                 {mac}))
            out.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toString(),
                        r.value(4).toString(), r.value(5).toString(), r.value(6).toInt()});
        return out;
    }
    // The titles of the eight channels as the database holds them.
    QStringList StoredTitles(const QString &mac)
    {
        // Starts as eight empty titles and fills in the rows found, so a channel without a row and
        // one with an empty title look the same, as they do on the screen. Channels 1, 2 and 5 of
        // kMac3 give "Radio 1", "Jazz", "", "", "Lijn", "", "", "". Channels() is the one that
        // tells whether a row exists.
        QStringList out(8);
        for (const TFavourite &f : Favourites(mac))
            if (f.channel >= 1 && f.channel <= 8)
                out[f.channel - 1] = f.title;
        return out;
    }
    QList<int> Channels(const QString &mac)
    {
        // Keeps duplicates, so a channel stored twice makes the comparison fail.
        QList<int> out;
        for (const TFavourite &f : Favourites(mac))
            out << f.channel;
        return out;
    }
    static QStringList Titles(TframeIOT_Nuvo *f)
    {
        QStringList out;
        for (QLineEdit *e : f->edLinkAction)
            out << e->text();
        return out;
    }
    static QStringList Volumes(TframeIOT_Nuvo *f)
    {
        // A box with nothing chosen gives an empty text, which is how volume 0 appears in the
        // expected lists.
        QStringList out;
        for (QComboBox *c : f->cbLinkAction)
            out << c->currentText();
        return out;
    }
    // Chooses the fake player and browses its library.
    void ToLibrary(TframeIOT_Nuvo *f)
    {
        Choose(f, kMac1);
        // click() does nothing on a disabled button, and the category buttons are enabled only by
        // the player's menu, so its answer has to be in first.
        ASSERT_TRUE(waitFor([&] { return f->btnLibrary->isEnabled(); }));
        f->btnLibrary->click();
        ASSERT_TRUE(waitFor([&] { return f->lvChannels->count() == level.size(); }));
        Received(0);
    }

    FakeHttpServer web;
    FakeNuvoPlayer player;
    QByteArray parent, libraryParent;
    QList<Entry> level;
    QList<FakeNuvoPlayer::Request> lastLog; // what Received returned, with its connections
};

} // namespace

// The edge cases of the player protocol as the installer meets them, one
// step after the other on one player.
TEST_F(NuvoEditor, TheProtocolsEdgeCases)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    const QByteArray mac = kMac1.toUtf8();
    // The entry's text without its first and last byte: the play and browse requests, and the VAR1
    // column, hold it in that form. Comparing bytes proves that accents and the note sign pass
    // through unchanged.
    const QByteArray varOf1 = FakeNuvoPlayer::entryText(level[1]).mid(1).chopped(1);
    const QByteArray varOf2 = FakeNuvoPlayer::entryText(level[2]).mid(1).chopped(1);
    // One step of the sequence: act runs, the lines received are compared with sent, their
    // connection is checked against fresh, and then check looks at the editor.
    struct Step {
        const char *name;
        std::function<void()> act;
        QList<QByteArray> sent;  // what the player receives, in order
        bool fresh;              // the first of them opens a new connection
        std::function<void()> check;
    };
    // The connection number of the last step that sent something. It starts at 0, which the first
    // step must exceed.
    int connections = 0;
    // The steps are not independent: each begins with the player, menu and connection the one
    // before it left. The step with the error line, for example, still expects the title that was
    // set by choosing the player. Moving or removing a step can therefore break a later one.
    const std::vector<Step> steps = {
        {"choosing a player",
         [&] { Choose(f, kMac1); },
         {nuvo::TopLevelRequest(), nuvo::NowPlayingRequest(), nuvo::VolumeStateRequest(), nuvo::CloseChannelRequest("5")},
         true,
         [&] {
             EXPECT_EQ(f->Link.cdsTopLevel->recordCount(), 3);
             QStringList enabled;
             for (const auto &c : f->Categories())
                 if (c.button->isEnabled())
                     enabled << c.button->objectName();
             EXPECT_EQ(enabled, (QStringList{"btnLibrary", "btnTuneIn", "btnLineIn"}));
             EXPECT_EQ(f->lblTitle->text(), QStringLiteral("Morning jazz"));
             EXPECT_EQ(f->lblSubTitle->text(), QStringLiteral("Radio"));
             // isVisibleTo(f) tells whether the button would show if the frame did, so it gives an
             // answer even when the window itself is not on the screen.
             EXPECT_TRUE(f->btnStop->isVisibleTo(f));
             EXPECT_FALSE(f->btnPlay->isVisibleTo(f));
             EXPECT_EQ(f->tbVolume->value(), 25);
             EXPECT_FALSE(f->Rectangle1->isVisible());
         }},
        {"a menu of one entry gives one row",
         [&] {
             Script(1);
             Choose(f, kMac1);
         },
         {nuvo::TopLevelRequest(), nuvo::NowPlayingRequest(), nuvo::VolumeStateRequest(), nuvo::CloseChannelRequest("5")},
         true,
         [&] {
             EXPECT_EQ(f->Link.cdsTopLevel->recordCount(), 1) << "the menu before it is gone";
             EXPECT_TRUE(f->btnLibrary->isEnabled());
             // This button was enabled by the menu of three entries, so the check shows that a
             // shorter menu also disables what is no longer in it.
             EXPECT_FALSE(f->btnTuneIn->isEnabled());
         }},
        {"a menu of six entries gives six rows",
         [&] {
             Script(6);
             Choose(f, kMac1);
         },
         {nuvo::TopLevelRequest(), nuvo::NowPlayingRequest(), nuvo::VolumeStateRequest(), nuvo::CloseChannelRequest("5")},
         true,
         [&] {
             // The Counter column numbers the entries from 1 in the order of the menu.
             trv::DataSet *top = f->Link.cdsTopLevel;
             QList<int> counters;
             for (top->first(); !top->eof(); top->next())
                 counters << top->fieldByName(QStringLiteral("Counter")).asInteger();
             EXPECT_EQ(counters, (QList<int>{1, 2, 3, 4, 5, 6}));
             for (const auto &c : f->Categories())
                 EXPECT_TRUE(c.button->isEnabled()) << c.button->objectName().toStdString();
         }},
        {"browsing a category",
         [&] { f->btnLibrary->click(); },
         {nuvo::CategoryRequest("/stable/music/library/"), nuvo::CloseChannelRequest("7")},
         true,
         [&] {
             EXPECT_EQ(itemTexts(f->lvChannels),
                       (QStringList{"Albums", "Één FM ♫", "Jazz Café", "Zonder url", "Blues", "Rock"}));
             // The role holds the words "True" and "False" as text, not a bool. Entry 1 of the
             // level has its flag set, the header has none.
             EXPECT_EQ(f->lvChannels->item(0)->data(TframeIOT_Nuvo::ShowRole).toString(), QStringLiteral("False"));
             EXPECT_EQ(f->lvChannels->item(1)->data(TframeIOT_Nuvo::ShowRole).toString(), QStringLiteral("True"));
             EXPECT_EQ(f->lvChannels->item(1)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString(),
                       QStringLiteral("Radio"));
         }},
        {"a header entry sends nothing", [&] { f->lvChannelsItemClick(0); }, {}, false, {}},
        {"an entry without a url sends nothing", [&] { f->lvChannelsItemClick(3); }, {}, false, {}},
        {"a playable entry: its own bytes back, then what plays",
         [&] { f->lvChannelsItemClick(1); },
         {nuvo::PlayEntryRequest(varOf1, 1, libraryParent, mac), nuvo::NowPlayingRequest(), nuvo::VolumeStateRequest()},
         true,
         [&] { EXPECT_TRUE(varOf1.contains("\xc3\x89\xc3\xa9n FM \xe2\x99\xab")); }},
        {"a browsable entry",
         [&] { f->lvChannelsItemClick(2); },
         {nuvo::BrowseEntryRequest("/stable/music/library/jazz/", varOf2, 2, libraryParent, mac),
          nuvo::CloseChannelRequest("7")},
         true, {}},
        {"the slider sends req-Vol", [&] { f->tbVolume->setValue(60); }, {nuvo::SetVolumeRequest(60)}, false,
         [&] { EXPECT_EQ(f->lblVolume->text(), QStringLiteral("60")); }},
        {"a slider moved by a reply sends nothing",
         [&] {
             // The player sends this line unasked. A QSlider reports a change made by the program
             // just as it reports one by the user, so the editor has to keep the two apart;
             // otherwise the 33 would go straight back to the player as a new volume.
             player.push("{\"id\":\"volume\",\"result\":{\"value\":{\"level\":33}},\"mute\":true}");
             ASSERT_TRUE(waitFor([&] { return f->tbVolume->value() == 33; }));
         },
         {}, false,
         [&] {
             // The names are easily mixed up: btnMute is the button that takes the mute off, so it
             // is the one on view while the player is muted, and btnMuted is the one that mutes.
             EXPECT_TRUE(f->btnMute->isVisibleTo(f));
             EXPECT_FALSE(f->btnMuted->isVisibleTo(f));
             EXPECT_FALSE(f->AutoUpdateVol);
         }},
        {"an error line stops routing until the next request",
         [&] {
             player.push("{\"id\":\"req-Library\",\"error\":{\"code\":404}}");
             player.push("{\"id\":\"info\",\"title\":\"Later\",\"creator\":\"\"}");
             ASSERT_TRUE(waitFor([&] { return !f->Link.Routing(); }));
             // Gives the second line time to arrive, so that the unchanged title below means it
             // was held back and not merely late.
             quiet();
             EXPECT_EQ(f->lblTitle->text(), QStringLiteral("Morning jazz")) << "the line after the error waits";
             // Any request would turn the routing on again; this one is the expected PlayRequest.
             // click() works on a hidden button too, so it does not matter that Stop was the one
             // on view.
             f->btnPlay->click();
         },
         {nuvo::PlayRequest()}, false,
         [&] {
             // The line held back is not lost: the request lets it through and its title appears.
             ASSERT_TRUE(waitFor([&] { return f->lblTitle->text() == QLatin1String("Later"); }));
             EXPECT_FALSE(f->btnPause->isVisibleTo(f)) << "no description";
             EXPECT_EQ(f->lblSubTitle->text(), QString()) << "no subtitle: not the one before it";
             EXPECT_TRUE(f->btnPlay->isVisibleTo(f));
         }},
        {"120 s without a request close the channels and the connection",
         [&] {
             // Put in by hand so that there is a channel left to close when the time is up. The
             // clock then goes to 119 s, where the connection must still stand, and on to 120 s,
             // which pins the limit from both sides.
             f->Link.ClosingChannels = {"11"};
             Advance(119 * 1000);
             EXPECT_TRUE(f->Link.Connected());
             Advance(1000);
         },
         {nuvo::CloseChannelRequest("11")}, false,
         [&] {
             EXPECT_FALSE(f->Link.Connecting());
             // The editor's side is closed at once, but the fake player notices the end of the
             // connection a little later, so this is waited for.
             EXPECT_TRUE(waitFor([&] { return player.openConnections() == 0; }));
         }},
        {"the next request connects again", [&] { f->btnVolUp->click(); }, {nuvo::LouderRequest()}, true, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        player.clearLog();
        s.act();
        // The whole lists are compared, so a line too many or in another order fails just like a
        // missing one.
        EXPECT_EQ(Received(s.sent.size()), s.sent);
        // A step's lines go on one connection: a new one when the step
        // asks for it, else the one that stood.
        for (const FakeNuvoPlayer::Request &r : lastLog) {
            // Connection numbers rise, so "greater than the last" means opened since. Every line
            // of the step is checked, not only the first, so a connection dropped halfway shows as
            // well.
            if (s.fresh)
                EXPECT_GT(r.connection, connections) << r.line.toStdString();
            else
                EXPECT_EQ(r.connection, connections) << r.line.toStdString();
        }
        // A step that sends nothing leaves the number alone. The two silent clicks after browsing
        // are such steps: the play step after them is compared with the connection of the
        // browsing.
        if (!lastLog.isEmpty())
            connections = lastLog.first().connection;
        // Some steps have no check of their own, and calling an empty std::function throws.
        if (s.check)
            s.check();
    }
}

// A list of more players than it shows: its rows fill the visible width and
// it does not scroll sideways.
// Every button that speaks to a player says to choose one first while
// none is chosen, "Sleep" as well.
TEST_F(NuvoEditor, PlayerButtonsWithoutAPlayerAskToChooseOne)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // No player chosen (as in a project without players).
    f->Link.SelZoneIP.clear();
    f->Link.SelZoneMAC.clear();
    // Pointers to members, so that one loop can click all eight on the same frame.
    const std::pair<const char *, QPushButton *TframeIOT_Nuvo::*> buttons[] = {
        {"play", &TframeIOT_Nuvo::btnPlay},     {"pause", &TframeIOT_Nuvo::btnPause},
        {"stop", &TframeIOT_Nuvo::btnStop},     {"louder", &TframeIOT_Nuvo::btnVolUp},
        {"softer", &TframeIOT_Nuvo::btnVolDn},  {"mute", &TframeIOT_Nuvo::btnMuted},
        {"unmute", &TframeIOT_Nuvo::btnMute},   {"sleep", &TframeIOT_Nuvo::btnGotoSleep},
    };
    for (const auto &[what, button] : buttons) {
        SCOPED_TRACE(what);
        // Emptied for each button, so the list compared below must hold exactly one message, the
        // one of this click.
        prompts->shown.clear();
        (f->*button)->click();
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Kies eerst een player in de lijst.")});
    }
}

// The window is really shown here, since scroll bars and item rectangles are only worth measuring
// after a layout. The rows added by hand have no MAC; they serve to fill the list beyond its
// height.
TEST_F(NuvoEditor, TheZonesListDoesNotScrollSideways)
{
    main->resize(1024, 768);
    main->show();
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 20; ++i)
        new QListWidgetItem(QStringLiteral("Zone %1").arg(i), f->lvZones);
    // The vertical bar takes its width from the viewport. Rows that still had the earlier width
    // would now stick out and give a horizontal range, so nothing is measured before the bar is
    // there.
    ASSERT_TRUE(waitFor([&] { return f->lvZones->verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(f->lvZones->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(f->lvZones->visualItemRect(f->lvZones->item(0)).width(), f->lvZones->viewport()->width());
}

// Choosing a player is what creates the rows: with none or one in the database the editor stores
// eight empty ones, with more it leaves them alone. Each case is checked both in the database and
// on the screen.
TEST_F(NuvoEditor, EveryPlayerShownHasItsEightChannels)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char *name;
        QString mac;
        QList<int> channels;
        QStringList titles; // as the eight channel rows show them
    };
    const QList<int> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    // In the second case the row "Oud" on channel 4 is lost: eight empty titles are expected, not
    // seven with the old one in its place. In the third the gaps at 3, 4 and 6 to 8 show as empty
    // rows without being stored.
    const std::vector<Case> cases = {
        {"none: eight empty rows", kMac1, eight, QStringList(8, QString())},
        {"one: replaced by eight", kMac2, eight, QStringList(8, QString())},
        {"two to seven: kept as they are", kMac3, {1, 2, 5},
         {"Radio 1", "Jazz", "", "", "Lijn", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Choose(f, c.mac);
        EXPECT_EQ(Channels(c.mac), c.channels);
        EXPECT_EQ(Titles(f), c.titles);
        EXPECT_EQ(f->edMAC->text(), c.mac);
    }
    // The loop ended on kMac3, so these are its volumes: 20 on channel 1, 0 on channel 2, 44 on
    // channel 5.
    EXPECT_EQ(Volumes(f), (QStringList{"20", "", "", "", "44", "", "", ""})) << "volume 0 chooses nothing";
    // Shown again: nothing more is made.
    Choose(f, kMac2);
    EXPECT_EQ(Channels(kMac2), eight);
}

// A link goes from the current row of the source list to the channel whose ">" is clicked, is
// written to the player's row for that channel, and the channel rows are then filled again from
// the database. The widget arrays count from 0, so index 2 belongs to channel 3.
TEST_F(NuvoEditor, LinkingSourcesToChannels)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(ToLibrary(f));
    EXPECT_FALSE(f->rectLink->isVisible());
    f->btnLink->click();
    EXPECT_TRUE(f->rectLink->isVisibleTo(f));
    EXPECT_FALSE(f->btnLinkTo[2]->isVisibleTo(f));

    // Link mode: a click selects the source and sends nothing; ">" of
    // channel 3 stores it there.
    f->cbLink->setChecked(true);
    EXPECT_TRUE(f->btnLinkTo[2]->isVisibleTo(f));
    // lblLinkOff is the label on view while link mode is on, the reverse of what its name
    // suggests.
    EXPECT_TRUE(f->lblLinkOff->isVisibleTo(f));
    EXPECT_FALSE(f->lblLinkOn->isVisibleTo(f));
    // The ">" button takes the list's current row. The links made further down set only that row
    // and do without the click.
    f->lvChannels->setCurrentRow(1);
    f->lvChannelsItemClick(1);
    f->btnLinkTo[2]->click();
    EXPECT_TRUE(Received(0).isEmpty()) << "nothing is sent in link mode";
    const QString var = QString::fromUtf8(FakeNuvoPlayer::entryText(level[1]).mid(1).chopped(1));
    // The expected row for channel 3: the entry's own text, its parent and its url are kept so
    // that the channel can be played without browsing again. The counter counts from 1, so the
    // source in row 1 is stored with 2.
    TFavourite three{3, QStringLiteral("Één FM ♫"), 30, var, QString::fromUtf8(libraryParent),
                     QStringLiteral("/stable/music/library/1"), 2};
    // Position 2 is channel 3 here, because choosing this player gave it all eight rows.
    EXPECT_EQ(Favourites(kMac1).value(2), three) << "volume 0 becomes 30";
    EXPECT_EQ(f->edLinkAction[2]->text(), QStringLiteral("Één FM ♫"));
    EXPECT_EQ(f->cbLinkAction[2]->currentText(), QStringLiteral("30"));

    // Choosing 50 stores 50, shown again after the refill.
    f->cbLinkAction[2]->setCurrentIndex(f->cbLinkAction[2]->findText(QStringLiteral("50")));
    EXPECT_EQ(Favourites(kMac1).value(2).volume, 50);
    EXPECT_EQ(f->cbLinkAction[2]->currentText(), QStringLiteral("50"));
    // A volume already set is kept when another source is linked.
    f->lvChannels->setCurrentRow(5);
    f->btnLinkTo[2]->click();
    EXPECT_EQ(Favourites(kMac1).value(2).title, QStringLiteral("Rock"));
    // The 30 is filled in only for a channel whose volume is 0; this one had 50.
    EXPECT_EQ(Favourites(kMac1).value(2).volume, 50);

    // Channel 1 too is cleared by its image.
    f->lvChannels->setCurrentRow(1);
    f->btnLinkTo[0]->click();
    EXPECT_EQ(Favourites(kMac1).value(0).title, QStringLiteral("Één FM ♫"));
    for (int n : {1, 3}) {
        f->LinkAction[n - 1]->click();
        // Clearing empties the row but does not delete it. The channel number stays, and so do the
        // positions of the other channels in the list.
        EXPECT_EQ(Favourites(kMac1).value(n - 1), (TFavourite{n, QString(), 0, QString(), QString(), QString(), 0}));
        EXPECT_EQ(f->edLinkAction[n - 1]->text(), QString());
        // No volume is chosen at all, as against a box that shows 0.
        EXPECT_EQ(f->cbLinkAction[n - 1]->currentIndex(), -1);
    }

    // Link mode off: the click plays again.
    f->cbLink->setChecked(false);
    f->lvChannelsItemClick(5);
    // Only the start is compared: the 22 bytes up to the u of the next key are enough to see that
    // it is the play request. Had nothing been sent, value(0) would give an empty line and the
    // check would fail without a crash.
    EXPECT_EQ(Received(1).value(0).left(22), QByteArray("{\"id\":\"req-LibPlay\",\"u"));
}

// The copy is held by the editor and outlives a change of player; a paste writes it to the player
// chosen at that moment. Both the buttons and the menu entries must be enabled by the first copy.
TEST_F(NuvoEditor, CopyAndPasteMoveTheEightChannels)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    Choose(f, kMac3);
    EXPECT_FALSE(f->btnPasteLinks->isEnabled()) << "nothing to paste before a copy";
    EXPECT_FALSE(f->mPasteLinks->isEnabled());
    // Called directly because a click on the disabled button would never reach the handler. The
    // handler has to refuse by itself, or an empty copy would wipe Radio 1.
    f->btnPasteLinksClick(); // the menu's shortcut, refused alike
    EXPECT_EQ(Favourites(kMac3).value(0).title, QStringLiteral("Radio 1"));

    f->mCopyLinks->trigger();
    EXPECT_TRUE(f->btnPasteLinks->isEnabled());
    EXPECT_TRUE(f->mPasteLinks->isEnabled());
    Choose(f, kMac1);
    f->btnPasteLinks->click();
    EXPECT_EQ(Titles(f), (QStringList{"Radio 1", "Jazz", "", "", "Lijn", "", "", ""}));
    EXPECT_EQ(Volumes(f), (QStringList{"20", "", "", "", "44", "", "", ""}));
    EXPECT_EQ(Channels(kMac1), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Favourites(kMac1).value(4).title, QStringLiteral("Lijn"));

    // Onto a player with three of its channels: each channel gets its own.
    Choose(f, kMac1);
    // Emptying channel 1 makes this copy differ from what kMac3 holds; otherwise a paste that did
    // nothing would pass as well.
    f->LinkAction[0]->click();
    f->btnCopyLinks->click();
    Choose(f, kMac3);
    f->btnPasteLinks->click();
    // The paste goes by channel number and adds no rows. The copy has eight channels and kMac3
    // three: channel 1 becomes empty, 2 stays Jazz and 5 gets Lijn. Going by position would have
    // put the empty third channel of the copy on channel 5.
    EXPECT_EQ(Channels(kMac3), (QList<int>{1, 2, 5}));
    EXPECT_EQ(Titles(f), (QStringList{"", "Jazz", "", "", "Lijn", "", "", ""}));
}

// A player's first eight channels, a paste of the eight channels and a
// player deleted with its channels each reach the database in one commit.
// When the database refuses it nothing of it is stored, the editor shows
// what the database holds and its method is logged.
TEST_F(NuvoEditor, ChannelRowsAreStoredInOneCommitOrNotAtAll)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    NoteWrites(QStringLiteral("NUVOFAVORITES"));
    NoteWrites(QStringLiteral("NUVOPLAYERS"));
    Choose(f, kMac3);
    // The copy is made before any write is refused, and from the player with titles, so that the
    // paste case has something to store.
    f->btnCopyLinks->click();
    // What the player reports now (its title, its volume, the wait for its
    // answer) is not the project's.
    liveControls = {"lblTitle", "lblSubTitle", "lblVolume", "imgWaiting", "lblWaiting"};
    auto players = [&](const QString &mac) {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM NUVOPLAYERS WHERE MAC = ?"), {mac}).toInt();
    };
    const QList<int> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each case is a user action with the method that must appear in the log when its commit
    // fails. The deletion comes last because it removes kMac3, which the cases before it use as
    // the source of the links.
    const struct {
        const char *name, *where;
        QString mac;
        std::function<void()> act;
        // Once stored:
        QList<int> channels;
        QStringList titles;
        int players;
    } cases[] = {
        {"first channels in place of a lone row", "TframeIOT_Nuvo.FillFavouriteChannels", kMac2,
         [&] { Choose(f, kMac2); }, eight, QStringList(8, QString()), 1},
        {"paste", "TframeIOT_Nuvo.btnPasteLinksClick", kMac1,
         [&] {
             Choose(f, kMac1);
             f->btnPasteLinks->click();
         },
         eight, {"Radio 1", "Jazz", "", "", "Lijn", "", "", ""}, 1},
        {"player deleted", "TframeIOT_Nuvo.btnDeleteFunctionClick", kMac3,
         [&] {
             Choose(f, kMac3);
             prompts->buttonAnswers = {trv::PromptButton::Yes};
             f->btnDeleteFunction->click();
         },
         {}, QStringList(8, QString()), 0},
    };
    // The refused run goes first. As it must leave the database as it was, the run that is taken
    // starts from the same rows.
    for (const auto &c : cases)
        for (const bool refuse : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refuse ? ", refused" : ", taken"));
            // Read before the action, as the refused run is measured against it.
            const QList<TFavourite> before = Favourites(c.mac);
            LogCapture log;
            // Runs the action with the database refusing or taking its writes and gives the number
            // of transactions that went through: 0 when refused, 1 when taken, however many rows
            // the action touches.
            const int transactions = Storing(refuse, c.act);
            if (refuse) {
                EXPECT_EQ(Favourites(c.mac), before);
                EXPECT_EQ(players(c.mac), 1);
                EXPECT_EQ(transactions, 0);
                EXPECT_TRUE(LogsRefusedCommit(log, QLatin1String(c.where)));
                EXPECT_EQ(f->edMAC->text(), c.mac) << "the player stays the chosen one";
                // Compares the editor after the refusal with one opened afresh, leaving out the
                // controls listed above. The widget is asked for through a function because the
                // reopening assigns a new value to f.
                ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); },
                                      [&] {
                                          // The links copied again (the copy is not
                                          // stored), another player chosen, then this
                                          // one again, with the database still refusing:
                                          // showing a player stores its first channels.
                                          f = OpenEditor();
                                          Choose(f, kMac3);
                                          f->btnCopyLinks->click();
                                          // Switched on only after the copy and only around the
                                          // two choices. If the database took the first channels
                                          // here, the run that follows would no longer start from
                                          // the seeded rows.
                                          RefuseWrites(true);
                                          // Another player is chosen first so that choosing this
                                          // one is a real change: kMac3 when the case is about
                                          // kMac2, otherwise kMac2.
                                          Choose(f, c.mac == kMac2 ? kMac3 : kMac2);
                                          Choose(f, c.mac);
                                          RefuseWrites(false);
                                      });
            } else {
                EXPECT_EQ(Channels(c.mac), c.channels);
                EXPECT_EQ(StoredTitles(c.mac), c.titles);
                EXPECT_EQ(players(c.mac), c.players);
                EXPECT_EQ(transactions, 1);
                // The method's name may be in the log only when its commit failed.
                EXPECT_FALSE(log.contains(QLatin1String(c.where)));
            }
            // The channels shown are the shown player's stored ones.
            EXPECT_EQ(Titles(f), StoredTitles(f->Link.SelZoneMAC));
        }
}

// Button1 stores the form in two ways, told apart by NewModule: as a new player when it is set,
// otherwise as a change to the chosen one. The list, the chosen player and the favourites must all
// follow what was stored.
TEST_F(NuvoEditor, TheDetailsForm)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    Choose(f, kMac3);
    ASSERT_FALSE(f->rectDetails->isVisible());

    // A changed MAC takes the player's favourites along.
    f->btnEdit->click();
    EXPECT_TRUE(f->rectDetails->isVisibleTo(f));
    EXPECT_EQ(f->edIP->text(), QStringLiteral("127.0.0.3"));
    // The MAC is what ties the favourites to their player, so changing it means changing both
    // tables. Rows left under the old one would belong to nobody.
    const QString moved = QStringLiteral("AA:BB:CC:DD:EE:03");
    f->edMAC->setText(moved);
    f->edName->setText(QStringLiteral("Bureau boven"));
    f->Button1->click();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT NUVONAME FROM NUVOPLAYERS WHERE MAC = ?"), {moved}).toString(),
              QStringLiteral("Bureau boven"));
    EXPECT_EQ(Channels(moved), (QList<int>{1, 2, 5}));
    EXPECT_TRUE(Channels(kMac3).isEmpty());
    EXPECT_EQ(Titles(f), (QStringList{"Radio 1", "Jazz", "", "", "Lijn", "", "", ""}));
    // The editor must go on under the new MAC, since later reads and writes for the chosen player
    // use it.
    EXPECT_EQ(f->Link.SelZoneMAC, moved);
    EXPECT_EQ(f->lvZones->currentItem()->text(), QStringLiteral("Bureau boven"));

    // A new player, then one without its addresses.
    f->btnNewFunction->click();
    EXPECT_TRUE(f->NewModule);
    EXPECT_EQ(f->edMAC->text(), QString());
    f->edMAC->setText(QStringLiteral("00:11:22:33:44:0F"));
    f->edIP->setText(QStringLiteral("10.0.0.15"));
    f->edName->setText(QStringLiteral("Garage"));
    f->Button1->click();
    EXPECT_FALSE(f->NewModule);
    // The three seeded players and the new one.
    EXPECT_EQ(f->lvZones->count(), 4);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT IP FROM NUVOPLAYERS WHERE MAC = '00:11:22:33:44:0F'")).toString(),
              QStringLiteral("10.0.0.15"));
    f->btnNewFunction->click();
    f->btnNewFunction->click();
    f->edName->setText(QStringLiteral("Zonder adres"));
    f->Button1->click();
    // The first message of this test; the question before deleting is therefore the one at index 1
    // below.
    EXPECT_EQ(prompts->shown.value(0), QStringLiteral("Vul het IP-adres en het MAC-adres van de player in."));
    // Still four, so the player without addresses was not stored.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM NUVOPLAYERS")).toInt(), 4);

    // Deleting asks first; No keeps everything.
    Choose(f, moved);
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnDeleteFunction->click();
    EXPECT_EQ(prompts->shown.value(1),
              QStringLiteral("Ben je zeker dat je deze zone wil wissen? Gegevens gaan onherroepelijk verloren."));
    // One entry only: the message about the missing addresses was no question and preselected
    // nothing.
    EXPECT_EQ(prompts->preselected, std::vector<trv::PromptButton>{trv::PromptButton::No}) << "No is the default answer";
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM NUVOPLAYERS")).toInt(), 4);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteFunction->click();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM NUVOPLAYERS WHERE MAC = ?"), {moved}).toInt(), 0);
    EXPECT_TRUE(Channels(moved).isEmpty());
    EXPECT_EQ(f->lvZones->count(), 3);
    // With the chosen player gone the form is back in its state for a new one, so storing it now
    // cannot touch the deleted row.
    EXPECT_TRUE(f->NewModule);
}

// The link to a member is kept in the MEMBERID of the player's row and shown as the member's
// numbers and name. The search for players is done by the home server, so the second half goes
// through its three outcomes: no connection, an answer and a refusal.
TEST_F(NuvoEditor, TheMemberLinkAndTheHomeServer)
{
    // Without a home server the member panel stays hidden.
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->rectMember->isVisibleTo(f));
    Choose(f, kMac1);
    EXPECT_FALSE(f->rectMember->isVisibleTo(f));
    // Asked relative to the panel, because the panel itself is hidden and the frame would give
    // false for everything in it.
    EXPECT_TRUE(f->imgInsertStart->isVisibleTo(f->rectMember));

    // The picker writes the chosen member into the player's row.
    PickerDriver pick;
    f->imgInsertStart->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(pick->RetVal, 25);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERID FROM NUVOPLAYERS WHERE MAC = ?"), {kMac1}).toString(),
              QStringLiteral("M2"));
    EXPECT_EQ(f->lblDetail1->text(), QStringLiteral("(2.17) Relais keuken"));
    EXPECT_FALSE(f->imgInsertStart->isVisibleTo(f->rectMember));
    // The name under which OpenEditor opens this editor, so the picker has the right screen to
    // return to.
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("IOT_NOVU"));

    f->btnDelete1->click();
    // Unlinking empties the field and leaves the player's row in place.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT MEMBERID FROM NUVOPLAYERS WHERE MAC = ?"), {kMac1}).toString(), QString());
    EXPECT_EQ(f->lblDetail1->text(), QString());
    EXPECT_TRUE(f->imgInsertStart->isVisibleTo(f->rectMember));

    // "Laad players" without a home-server connection: told, logged, no
    // indicator left turning.
    // The message says what to do; the place and the class stay in the log.
    LogCapture log;
    f->btnReload->click();
    ASSERT_TRUE(waitFor([&] { return !f->aniIndicator->isVisibleTo(f); }));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeIOT_Nuvo.btnReloadClick: ")));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], QStringLiteral("De players worden door de HGW server gezocht, maar er is geen verbinding "
                                                "met de HGW server. Verbind eerst met de HGW server en probeer opnieuw."));

    // With a home server: the member panel shows, and the search is asked.
    trv::fake::FakeHomeServer server;
    ASSERT_TRUE(server.listen());
    trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
    hgw.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    hgw.setParam(QStringLiteral("Port"), QString::number(server.port()));
    hgw.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("HGW"));
    hgw.setParam(QStringLiteral("DSAuthenticationPassword"), trv::remote::md5Hex(QStringLiteral("QZT8264")));
    ASSERT_NO_THROW(hgw.open());
    // Opening it again makes the frame look anew whether there is a home server. The result is not
    // needed, as f goes on being used for the same frame.
    OpenEditor();
    EXPECT_TRUE(f->rectMember->isVisibleTo(f));
    f->btnReload->click();
    ASSERT_TRUE(waitFor([&] { return server.findPlayersCount == 1; }));
    quiet(); // the answer is in
    // The answer alone does not stop the indicator; opening the editor again, which refills the
    // list, does.
    EXPECT_TRUE(f->aniIndicator->isVisibleTo(f)) << "until the list is filled again";
    OpenEditor();
    EXPECT_FALSE(f->aniIndicator->isVisibleTo(f));

    // The home server refuses: its message is shown.
    server.setHandler(QStringLiteral("TServerMethodsHGW"), QStringLiteral("FindUPnPPLayers"),
                      [](const QJsonArray &) -> QJsonArray { throw std::runtime_error("Geen spelers gevonden"); });
    f->btnReload->click();
    // One message from the search without a connection and one from this refusal, so the search
    // that succeeded gave none.
    ASSERT_TRUE(waitFor([&] { return prompts->shown.size() == 2; }));
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("De HGW server kon de players niet zoeken: Geen spelers gevonden"));
    EXPECT_FALSE(f->aniIndicator->isVisibleTo(f));
}

// Pictures come over http and apart from the lines that name them. The checks therefore wait for
// the text first and the picture after it, and a failed picture must never take away the text or
// the picture already there.
TEST_F(NuvoEditor, PicturesAndPreviews)
{
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // The activation's previews: the fake player's title, picture and state;
    // the players nothing answers for keep the frame's own picture.
    const int row = rowOf(f, kMac1);
    EXPECT_EQ(f->lvZones->item(row)->data(TNuVoPlayerSett::Text3Role).toString(), QStringLiteral("Song"));
    EXPECT_TRUE(f->lvZones->item(row)->data(TNuVoPlayerSett::Image5Role).toBool()) << "a subtitle: it plays";
    const QListWidgetItem *silent = f->lvZones->item(rowOf(f, kMac2));
    // No valid value at all, as against an empty title: no answer ever reached this row.
    EXPECT_FALSE(silent->data(TNuVoPlayerSett::Text3Role).isValid());
    EXPECT_FALSE(silent->data(TNuVoPlayerSett::Image4Role).value<QImage>().isNull());

    // The source list is there at once; its pictures follow in order, and
    // one that fails or is no picture leaves its item without one.
    ASSERT_NO_FATAL_FAILURE(ToLibrary(f));
    auto pictured = [f](int row) { return f->lvChannels->item(row)->data(TframeIOT_Nuvo::PictureRole).isValid(); };
    // The pictures are fetched in order and row 5 is the last to have one, so once it is in, the
    // rows before it have been dealt with, including the failures in 2 and 4.
    ASSERT_TRUE(waitFor([&] { return pictured(5); }));
    QList<bool> pictures;
    for (int i = 0; i < f->lvChannels->count(); ++i)
        pictures << pictured(i);
    // By row: 0 and 3 name no picture, 2 cannot be decoded, 4 does not exist, 1 and 5 succeed.
    EXPECT_EQ(pictures, (QList<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(f->lvChannels->item(1)->data(TframeIOT_Nuvo::PictureRole).value<QImage>().size(), QSize(64, 64));
    // The now-playing picture, here and in the overlay.
    ASSERT_TRUE(waitFor([&] { return !f->imgNowPlaying->pixmap().isNull(); }));
    EXPECT_FALSE(f->imgWaiting->pixmap().isNull());

    // A now-playing picture that is no picture leaves the one shown.
    const qint64 shown = f->imgNowPlaying->pixmap().cacheKey();
    // The library list has already asked for this file, so the wait below is for a rise in the
    // count and not for a first request.
    const int badAsked = web.requestCount(QStringLiteral("/bad.png"));
    player.push("{\"id\":\"info\",\"title\":\"Ander\",\"creator\":\"\",\"icon\":\"" + url("/bad.png") + "\"}");
    ASSERT_TRUE(waitFor([&] { return f->lblTitle->text() == QLatin1String("Ander"); }));
    ASSERT_TRUE(waitFor([&] { return web.requestCount(QStringLiteral("/bad.png")) > badAsked; })) << "the picture was not asked";
    // Its answer comes back through the network thread, which quiet() does
    // not watch: a loopback round trip's time.
    settle(100);
    EXPECT_EQ(f->imgNowPlaying->pixmap().cacheKey(), shown);

    // The traffic log, behind its menu entry; a long line is cut for it.
    EXPECT_FALSE(f->mmNuvoData->isVisibleTo(f));
    f->mNuvoData->trigger();
    EXPECT_TRUE(f->mmNuvoData->isVisibleTo(f));
    EXPECT_TRUE(f->mmNuvoData->toPlainText().contains(QStringLiteral("{\"id\":\"info\",\"title\":\"Ander\"")));
    // The length shown is that of the whole line: 23 bytes before the padding, 5000 of padding and
    // 2 after it make 5025.
    player.push("{\"id\":\"nothing\",\"pad\":\"" + QByteArray(5000, 'p') + "\"}");
    ASSERT_TRUE(waitFor([&] { return f->mmNuvoData->toPlainText().contains(QStringLiteral("(5025 bytes)")); }));
}

// The finder reports a device by its friendly name, the handler reads the zone name from the
// device's own page, and the player is stored under the MAC. The search runs in the background, so
// the test waits for the row to appear in the database.
TEST_F(NuvoEditor, AFoundPlayerIsStored)
{
    trv::fake::FakeSsdpResponder ssdp;
    ASSERT_TRUE(ssdp.listen());
    TNetworkDeviceFinder::Endpoints e;
    e.searchAddress = QHostAddress::LocalHost;
    e.searchPort = ssdp.port();
    e.notifyPort = 0;
    TNetworkDeviceFinder::setEndpoints(e);
    ssdp.http().get(QStringLiteral("/home.fcgi"), HttpAnswer::ok("<p>Zone Name: Terras</p>", "text/html"));
    // The port is part of the address that must be stored, as the check on the IP column shows.
    const QString address = QStringLiteral("127.0.0.1:%1").arg(ssdp.http().port());
    const QString friendly = QStringLiteral("NuvoPlayer00:11:22:33:44:99");
    ssdp.addDevice({{QStringLiteral("friendlyName"), friendly},
                    {QStringLiteral("presentationURL"), QStringLiteral("http://") + address + QStringLiteral("/home.fcgi")},
                    {QStringLiteral("UDN"), QStringLiteral("uuid:terras")}});
    // A device with another name. The count of four players further down shows that it was not
    // stored.
    ssdp.addDevice({{QStringLiteral("friendlyName"), QStringLiteral("Sonos Living")},
                    {QStringLiteral("presentationURL"), QStringLiteral("http://10.0.0.7/home")},
                    {QStringLiteral("UDN"), QStringLiteral("uuid:sonos")}});
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    auto stored = [&] {
        // The friendly name has the MAC with colons; the row is looked up without them, the form
        // in which a found player is stored.
        return Db().select(QStringLiteral("SELECT IP, NUVONAME, MEMBERID FROM NUVOPLAYERS WHERE MAC = '001122334499'"));
    };
    // The frame starts no search of its own; this one is the test's.
    ASSERT_TRUE(f->FNetworkDeviceFinder->StartSearchAsync(TNetworkDeviceFinderWhat::ndfwFriendlyName, friendly));
    ASSERT_TRUE(waitFor([&] { return stored().size() == 1; }));
    EXPECT_EQ(stored().first().value(0).toString(), address);
    EXPECT_EQ(stored().first().value(1).toString(), QStringLiteral("Terras"));
    EXPECT_EQ(stored().first().value(2).toString(), QString());
    EXPECT_EQ(f->lvZones->count(), 4);

    // Found again under another name: the row is updated, not doubled.
    ssdp.http().get(QStringLiteral("/home.fcgi"), HttpAnswer::ok("<p>Zone Name: Terras achter</p>", "text/html"));
    ASSERT_TRUE(f->FNetworkDeviceFinder->StartSearchAsync(TNetworkDeviceFinderWhat::ndfwFriendlyName, friendly));
    ASSERT_TRUE(waitFor([&] { return stored().value(0).value(1).toString() == QLatin1String("Terras achter"); }));
    // The MAC decides whether a player is known, so a new zone name changes the row that is there.
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(f->lvZones->count(), 4);

    // Sleeping cancels the search.
    ASSERT_TRUE(f->FNetworkDeviceFinder->StartSearchAsync(TNetworkDeviceFinderWhat::ndfwFriendlyName, QStringLiteral("x")));
    f->btnGotoSleep->click();
    // Checked without waiting: the search must have ended by the time the click returns.
    EXPECT_FALSE(f->FNetworkDeviceFinder->Searching());
}

// Under Xvfb with TRAMVELO_SCREENSHOTS set: the editor with the fake
// player's library and the linked channels.
TEST_F(NuvoEditor, DISABLED_Screenshot)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS is not set";
    main->resize(1024, 768);
    main->show();
    TframeIOT_Nuvo *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(ToLibrary(f));
    f->btnLink->click();
    f->cbLink->setChecked(true);
    for (int n : {1, 2, 4}) {
        // Channels 1 and 2 get the sources in rows 1 and 2, channel 4 gets row 5, Rock, so the
        // picture shows linked channels with a gap between them.
        f->lvChannels->setCurrentRow(n == 4 ? 5 : n);
        f->btnLinkTo[n - 1]->click();
    }
    f->cbLink->setChecked(false);
    f->lvChannels->setCurrentRow(1);
    // Both kinds of picture must be in before the screenshot. A timeout is not reported and the
    // screenshot is then taken without them.
    waitFor([&] {
        return f->lvChannels->item(5)->data(TframeIOT_Nuvo::PictureRole).isValid() && !f->imgNowPlaying->pixmap().isNull();
    });
    SaveScreenshot(main.get(), dir, "nuvo_players");
    f->ShowOverlay(true);
    SaveScreenshot(main.get(), dir, "nuvo_waiting");
}
