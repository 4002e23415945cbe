// The internet-radio directory browser against a directory on loopback:
// which outlines a level lists and in what order, what a station, a link,
// "Back" and "Reset" do, the station pictures, and levels that fail, break
// off, hang or are no UTF-8.
#include "data/EndpointSettings.h"
#include "data/uHelpFiles.h"
#include "fakes/http/FakeHttpServer.h"
#include "integrations/sonos/DirectoryOutlines.h"
#include "integrations/sonos/frRadioTime.h"
#include "platform/core/Clock.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using trv::fake::FakeHttpServer;
using trv::fake::HttpAnswer;
using namespace trv::test;

namespace {

// Wraps outlines in a complete document. The outlines go in as they are, so a caller must already
// have escaped quotes and ampersands. The status is a separate argument because a level can arrive
// with HTTP 200 and still carry another status in its head.
QByteArray opml(const QByteArray &outlines, const QByteArray &status = "200")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1\">\n<head>\n\t<title>Radio</title>\n\t<status>"
        + status + "</status>\n</head>\n<body>\n" + outlines + "\n</body>\n</opml>\n";
}

// The title is used twice, so "Een" also gets the detail line "Sub Een". Extra attributes in more
// are pasted right behind the last one and must start with a space. Nothing is escaped here, so
// titles with quotes need an outline written out by hand.
QByteArray audio(const QByteArray &text, const QByteArray &guide, const QByteArray &more = {})
{
    return "  <outline type=\"audio\" text=\"" + text + "\" URL=\"http://x.test/Tune.ashx?id=" + guide
        + "\" bitrate=\"128\" guide_id=\"" + guide + "\" subtext=\"Sub " + text + "\"" + more + "/>\n";
}

// The identifier is "c" and the first three bytes of the title: "Meer" gives "cMee". The address
// is not escaped, so an ampersand has to be passed as &amp;.
QByteArray link(const QByteArray &text, const QString &url)
{
    return "  <outline type=\"link\" text=\"" + text + "\" URL=\"" + url.toUtf8() + "\" guide_id=\"c" + text.left(3)
        + "\"/>\n";
}

// Three levels hang together by links: /root leads to /music and /music to /pop. The frame is
// built but loads nothing until a test asks for it, so each test can first register its own
// answers.
class RadioDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs. It copes with a frame
        // that was never made, since resetting an empty pointer does nothing.
        ASSERT_TRUE(web.listen());
        RadioDirectoryEndpoints::current().root = web.url(QStringLiteral("/root"));
        RadioDirectoryEndpoints::current().searchPage = web.url(QStringLiteral("/search"));
        // Shorter than the 5000 ms that Loaded() waits, so a level that times out on the real
        // clock still ends within that wait.
        RadioDirectoryEndpoints::current().timeoutMs = 3000;
        // The link stands before the station on purpose: the list is expected to show "Radio X"
        // first and "Muziek" second.
        web.get(QStringLiteral("/root"), HttpAnswer::ok(opml(link("Muziek", url("/music")) + audio("Radio X", "s24939")),
                                                        "text/xml"));
        web.get(QStringLiteral("/music"),
                HttpAnswer::ok(opml(audio("Jazz FM", "s100") + link("Pop", url("/pop"))), "text/xml"));
        web.get(QStringLiteral("/pop"), HttpAnswer::ok(opml(audio("Pop FM", "s200")), "text/xml"));
        frame = std::make_unique<TfRadioTime>(nullptr);
        frame->resize(400, 500);
        // The callback writes into notes through this, so the frame must not outlive the fixture's
        // members.
        frame->OnSelectionChanged = [this](bool chosen) { notes << chosen; };
    }
    void TearDown() override
    {
        // The frame goes first. As a member it would be destroyed after notes, which is declared
        // later and which its callback writes to. The endpoints and the clock are shared by the
        // whole process, so they are put back for the next test.
        frame.reset();
        RadioDirectoryEndpoints::current() = RadioDirectoryEndpoints();
        trv::setClock(nullptr);
    }

    QString url(const char *path) const { return web.url(QString::fromLatin1(path)).toString(); }

    // Waits until the level under way has been read (or failed).
    bool Loaded() { return waitFor([&] { return !frame->LevelLoading(); }, 5000); }
    // Loads the level at path as the frame's shown address.
    void Load(const char *path)
    {
        // LoadTheDirectory takes its address from this field. The assertion below returns from
        // this helper alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        frame->edFindURL->setText(url(path));
        frame->LoadTheDirectory();
        ASSERT_TRUE(Loaded());
    }
    QStringList Titles() const { return itemTexts(frame->lvSelection); }
    QStringList Types() const
    {
        // A row without a type adds an empty string instead of being skipped, so index i here is
        // the same row as index i in Titles().
        QStringList out;
        for (int i = 0; i < frame->lvSelection->count(); ++i)
            out << frame->lvSelection->item(i)->data(TfRadioTime::ValuesRole).toMap().value(QStringLiteral("type")).toString();
        return out;
    }
    // The row must exist, because item() gives null past the end. Assert the count before calling
    // this.
    QVariantMap Values(int row) const { return frame->lvSelection->item(row)->data(TfRadioTime::ValuesRole).toMap(); }
    QListWidgetItem *Item(const QString &title) const
    {
        // Rows hidden by the search box are found too, which the narrowing checks depend on. With
        // equal titles the first row wins, and an unknown title gives null.
        const QList<QListWidgetItem *> found = frame->lvSelection->findItems(title, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The frame at rest: no panel, the list usable.
    void ExpectAtRest()
    {
        // The fixture never shows the frame, so isVisible() would be false whatever the panel's
        // state. isVisibleTo() tells whether the panel would be seen if the frame were shown.
        EXPECT_FALSE(frame->rectWaiting->isVisibleTo(frame.get()));
        EXPECT_TRUE(frame->rectMain->isEnabled());
    }

    FakeHttpServer web;
    std::unique_ptr<TfRadioTime> frame;
    QList<bool> notes; // what the frame told the editor
};

// One level each: what the list holds, in what order.
struct LevelCase {
    const char *name;
    HttpAnswer answer;
    QStringList titles;
    // One type for each title, at the same index.
    QStringList types;
    const char *logged; // a part of the log, or null
};

TEST_F(RadioDirectory, WhatALevelLists)
{
    const QByteArray five = audio("Een", "s1") + audio("Twee", "s2") + audio("Drie", "s3") + link("Vier", "http://a.test/4")
        + link("Vijf", "http://a.test/5");
    // Document order is Eerst, Een, Midden, Twee; the list must become Een, Twee, Eerst, Midden.
    // Stations move ahead of links, and within each kind the document's order stays.
    const QByteArray mixed = link("Eerst", "http://a.test/1") + audio("Een", "s1") + link("Midden", "http://a.test/2")
        + audio("Twee", "s2");
    // "Lokaal" and "Dieper" have no type and "Geen resultaten" has type text, so none of them
    // becomes a row. Only the station and the link nested inside them do.
    const QByteArray nested = "<outline text=\"Lokaal\">" + audio("Diep", "s9") + "<outline text=\"Dieper\">"
        + link("Onder", "http://a.test/9") + "</outline></outline>"
        + "<outline type=\"text\" text=\"Geen resultaten\"/>";
    // The type comes after the title and the identifier. A reader that starts collecting once it
    // meets the type would lose both.
    const QByteArray quoted = "<outline text=\"Radio &quot;X&quot; &amp; &apos;Y&apos;\" guide_id=\"s7\" type=\"audio\""
                              " subtext=\"Voor type\"/>";
    // The failing cases carry real entries where they can, so an empty list comes from the failure
    // and not from an empty body: status 400 and HTTP 404 both send all five outlines. The
    // broken-off document is cut two characters into "Drie", inside an attribute, so Een and Twee
    // are complete and the third is not. In the title that is no UTF-8 the single byte E9 becomes
    // one replacement character, and the station after it must survive.
    const std::vector<LevelCase> cases = {
        {"three stations and two links", HttpAnswer::ok(opml(five), "text/xml"),
         {"Een", "Twee", "Drie", "Vier", "Vijf"}, {"audio", "audio", "audio", "link", "link"}, "Audio: type=\"audio\""},
        {"a link before the stations is listed", HttpAnswer::ok(opml(mixed), "text/xml"),
         {"Een", "Twee", "Eerst", "Midden"}, {"audio", "audio", "link", "link"}, "Link: type=\"link\" text=\"Eerst\""},
        {"outlines at any depth", HttpAnswer::ok(opml(nested), "text/xml"), {"Diep", "Onder"}, {"audio", "link"}, nullptr},
        {"entities decoded, attributes before type read", HttpAnswer::ok(opml(quoted), "text/xml"),
         {"Radio \"X\" & 'Y'"}, {"audio"}, "guide_id: s7"},
        {"no status 200", HttpAnswer::ok(opml(five, "400"), "text/xml"), {}, {}, nullptr},
        {"no status at all", HttpAnswer::ok("<opml><body>" + audio("Een", "s1") + "</body></opml>", "text/xml"), {}, {},
         nullptr},
        {"a document that breaks off keeps what was read",
         HttpAnswer::ok(opml(five).left(opml(five).indexOf("Drie") + 2), "text/xml"), {"Een", "Twee"}, {"audio", "audio"},
         "TfRadioTime.FillTheList: EXmlError"},
        {"no XML at all", HttpAnswer::ok("<html><body>Not found</html>", "text/html"), {}, {},
         "TfRadioTime.FillTheList: EXmlError"},
        {"a title that is no UTF-8",
         HttpAnswer::ok(opml(audio("Caf\xe9 FM", "s5") + audio("Daarna", "s6")), "text/xml"),
         {QStringLiteral("Caf\uFFFD FM"), "Daarna"}, {"audio", "audio"}, nullptr},
        {"a byte-order mark before the declaration", HttpAnswer::ok("\xef\xbb\xbf" + opml(audio("Een", "s1")), "text/xml"),
         {"Een"}, {"audio"}, nullptr},
        {"HTTP 404", HttpAnswer::status_(404, opml(five)), {}, {}, "TfRadioTime.LoadTheDirectory: EHTTPProtocolException"},
        {"a redirect is followed", HttpAnswer::redirect(url("/music")), {"Jazz FM", "Pop"}, {"audio", "link"}, nullptr},
    };
    for (const LevelCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is served at the same path; registering it again replaces the answer of the
        // case before.
        web.get(QStringLiteral("/level"), c.answer);
        LogCapture log;
        // Something else first, so an empty list is this level's.
        ASSERT_NO_FATAL_FAILURE(Load("/pop"));
        // An assertion, since without this row an empty list after the next load would prove
        // nothing.
        ASSERT_EQ(Titles(), QStringList{QStringLiteral("Pop FM")});
        ASSERT_NO_FATAL_FAILURE(Load("/level"));
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(Types(), c.types);
        ExpectAtRest();
        // A case with null makes no claim about the log.
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines.join('\n').toStdString();
        }
    }
}

TEST_F(RadioDirectory, TheValuesOfAnEntry)
{
    // The title and the detail line go to the item itself and stay out of its values. The empty
    // image must be kept as an empty value, while the unknown attribute "extra" must vanish.
    const QByteArray station = "<outline text=\"Radio &quot;X&quot;\" URL=\"http://x.test/t?id=s24939&amp;f=1\" bitrate=\"192\""
                               " reliability=\"99\" guide_id=\"s24939\" subtext=\"Het &quot;beste&quot;\" genre_id=\"g3\""
                               " formats=\"mp3\" playing=\"Nu\" playing_image=\"http://x.test/p.png\" show_id=\"p5\""
                               " item=\"station\" image=\"\" current_track=\"Lied\" now_playing_id=\"s24939\""
                               " preset_id=\"s24939\" type=\"audio\" extra=\"niet bewaard\"/>";
    // The address is passed escaped because link() pastes it unchanged; the values below must hold
    // it decoded.
    web.get(QStringLiteral("/level"), HttpAnswer::ok(opml(station + link("Meer", "http://x.test/m?a=1&amp;b=2")), "text/xml"));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Load("/level"));
    ASSERT_EQ(frame->lvSelection->count(), 2);
    const QVariantMap audioValues = Values(0);
    const QVariantMap expected{{"type", "audio"},
                               {"URL", "http://x.test/t?id=s24939&f=1"},
                               {"bitrate", "192"},
                               {"reliability", "99"},
                               {"guide_id", "s24939"},
                               {"genre_id", "g3"},
                               {"formats", "mp3"},
                               {"playing", "Nu"},
                               {"playing_image", "http://x.test/p.png"},
                               {"show_id", "p5"},
                               {"item", "station"},
                               {"image", ""},
                               {"current_track", "Lied"},
                               {"now_playing_id", "s24939"},
                               {"preset_id", "s24939"}};
    // The whole map is compared, so a value too many fails just as a missing one does.
    EXPECT_EQ(audioValues, expected);
    EXPECT_EQ(frame->lvSelection->item(0)->text(), QStringLiteral("Radio \"X\""));
    EXPECT_EQ(frame->lvSelection->item(0)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString(),
              QStringLiteral("Het \"beste\""));
    // A link keeps its address and identifier, and has no detail line.
    const QVariantMap linkValues{{"type", "link"}, {"URL", "http://x.test/m?a=1&b=2"}, {"guide_id", "cMee"}};
    EXPECT_EQ(Values(1), linkValues);
    // The role must be unset, which is not the same as an empty detail text.
    EXPECT_FALSE(frame->lvSelection->item(1)->data(trv::ui::TwoLineItemDelegate::DetailRole).isValid());
    // The log: the body, each element and each value.
    EXPECT_TRUE(log.contains(QStringLiteral("<status>200</status>")));
    // The logged element starts with the attribute that comes first in the document: text for this
    // station, type for what link() builds. The title is logged decoded, hence the bare quotes
    // inside quotes.
    EXPECT_TRUE(log.contains(QStringLiteral("Audio: text=\"Radio \"X\"\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("current_track: Lied")));
    EXPECT_TRUE(log.contains(QStringLiteral("Link: type=\"link\" text=\"Meer\"")));
}

TEST_F(RadioDirectory, ChoosingGoingBackAndStartingOver)
{
    // This starts loading the root by itself; no address is set by the test.
    frame->CreateTheFrame();
    EXPECT_TRUE(frame->edFindURL->isHidden());
    EXPECT_TRUE(frame->imgSelect->isHidden());
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(frame->edFindURL->text(), url("/root"));
    EXPECT_EQ(Titles(), (QStringList{"Radio X", "Muziek"}));
    EXPECT_EQ(notes, QList<bool>{false});
    EXPECT_FALSE(frame->btnBack->isEnabled());

    // A station: its identifier without the "s", its name, told at once.
    LogCapture log;
    frame->lvSelectionItemClick(Item(QStringLiteral("Radio X")));
    EXPECT_EQ(frame->TheGuide, QStringLiteral("24939"));
    EXPECT_EQ(frame->TheName, QStringLiteral("Radio X"));
    EXPECT_EQ(notes, (QList<bool>{false, true}));
    // A pick records the address on show even when it does not leave the level, so the root is now
    // in the history while still being shown.
    EXPECT_EQ(frame->SelectionLevel, QStringList{url("/root")});
    EXPECT_TRUE(log.contains(QStringLiteral("SelectionLevel: ") + url("/root")));
    EXPECT_FALSE(frame->btnBack->isEnabled()) << "the only address of the history is the one shown";

    // A link loads its level and tells that no station is chosen now; the
    // station chosen stays.
    frame->lvSelectionItemClick(Item(QStringLiteral("Muziek")));
    // Checked before waiting: the click itself tells it, not the arrival of the new level.
    EXPECT_EQ(notes.last(), false);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Titles(), (QStringList{"Jazz FM", "Pop"}));
    EXPECT_EQ(frame->TheGuide, QStringLiteral("24939"));
    EXPECT_TRUE(frame->btnBack->isEnabled());
    frame->lvSelectionItemClick(Item(QStringLiteral("Pop")));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("Pop FM")});
    // The station's pick counts too.
    EXPECT_EQ(frame->SelectionLevel, (QStringList{url("/root"), url("/root"), url("/music")}));

    // Back: the level before, and the one before that; then no further.
    frame->btnBack->click();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Titles(), (QStringList{"Jazz FM", "Pop"}));
    EXPECT_TRUE(frame->btnBack->isEnabled());
    frame->btnBack->click();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Titles(), (QStringList{"Radio X", "Muziek"}));
    EXPECT_FALSE(frame->btnBack->isEnabled());
    // Each step back takes the last address off and shows it. From root, root, music the first
    // click shows /music and leaves root, root; the second shows the root and leaves one root.
    // That entry equals the address shown, so the button goes off.
    EXPECT_EQ(frame->SelectionLevel, QStringList{url("/root")});

    // Reset: the root again with an empty history.
    frame->lvSelectionItemClick(Item(QStringLiteral("Muziek")));
    ASSERT_TRUE(Loaded());
    // Counted after the link's own notes are in, so the check below sees just what "Reset" adds.
    const int told = int(notes.size());
    frame->btnReset->click();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(frame->edFindURL->text(), url("/root"));
    // Unlike going back to the root, which left one entry above, "Reset" leaves none.
    EXPECT_TRUE(frame->SelectionLevel.isEmpty());
    EXPECT_FALSE(frame->btnBack->isEnabled());
    EXPECT_EQ(notes.mid(told), QList<bool>{false});
    EXPECT_EQ(Titles(), (QStringList{"Radio X", "Muziek"}));

    // The search box narrows the list; "Meer..." opens the search page.
    frame->edSearch->setText(QStringLiteral("radio"));
    // The match ignores case: "radio" keeps "Radio X". Rows are hidden, not removed, so clearing
    // the box brings them back without a new load.
    EXPECT_FALSE(Item(QStringLiteral("Radio X"))->isHidden());
    EXPECT_TRUE(Item(QStringLiteral("Muziek"))->isHidden());
    frame->edSearch->clear();
    EXPECT_FALSE(Item(QStringLiteral("Muziek"))->isHidden());
    QList<QUrl> opened;
    THelpFiles::Opener = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    frame->btnMore->click();
    // The hook refers to a local list and must be gone before that list is. The address has to be
    // opened within the click itself, as nothing is waited for.
    THelpFiles::Opener = nullptr;
    EXPECT_EQ(opened, QList<QUrl>{web.url(QStringLiteral("/search"))});
}

TEST_F(RadioDirectory, StationPicturesFollowTheList)
{
    web.get(QStringLiteral("/red.png"), HttpAnswer::ok(pngBytes(16, 16, Qt::red), "image/png"));
    web.get(QStringLiteral("/text.png"), HttpAnswer::ok("no picture here", "image/png"));
    // Four situations: a good picture, one the server was given no answer for, one labelled as PNG
    // whose bytes are text, and a station that names no picture.
    const QByteArray stations = audio("Rood", "s1", " image=\"" + url("/red.png").toUtf8() + "\"")
        + audio("Weg", "s2", " image=\"" + url("/missing.png").toUtf8() + "\"")
        + audio("Tekst", "s3", " image=\"" + url("/text.png").toUtf8() + "\"") + audio("Zonder", "s4")
        + link("Verder", "http://a.test/v");
    web.get(QStringLiteral("/level"), HttpAnswer::ok(opml(stations), "text/xml"));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Load("/level"));
    // The list is there before its pictures.
    EXPECT_EQ(Titles(), (QStringList{"Rood", "Weg", "Tekst", "Zonder", "Verder"}));
    // LevelLoading() ends when the entries are in; Loading() stays true while pictures are still
    // being fetched.
    ASSERT_TRUE(waitFor([&] { return !frame->Loading(); }));
    QList<bool> own;
    for (int i = 0; i < frame->lvSelection->count(); ++i) {
        // Every row has an icon, also where fetching failed or there was nothing to fetch. This
        // role tells a station's own picture from the others.
        own << frame->lvSelection->item(i)->data(TfRadioTime::OwnPictureRole).toBool();
        EXPECT_FALSE(frame->lvSelection->item(i)->icon().isNull()) << i;
    }
    EXPECT_EQ(own, (QList<bool>{true, false, false, false, false}));
    // The middle of the 16 by 16 picture, so the icon is proved to be the one served.
    EXPECT_EQ(frame->lvSelection->item(0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // One fetch per picture, each said; the two failures in the error log.
    EXPECT_EQ(web.requestCount(QStringLiteral("/red.png")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Zoeken naar: ") + url("/missing.png")));
    int failures = 0;
    for (const QString &l : log.errorLines)
        failures += l.contains(QStringLiteral("Fout bij het laden van het plaatje: ")) ? 1 : 0;
    // These are "Weg" and "Tekst". "Zonder" and the link name no picture and must not count as
    // failures.
    EXPECT_EQ(failures, 2) << log.errorLines.join('\n').toStdString();

    // A newer level drops the pictures of the older one.
    web.get(QStringLiteral("/slow.png"), HttpAnswer::silent());
    web.get(QStringLiteral("/level"),
            HttpAnswer::ok(opml(audio("Traag", "s8", " image=\"" + url("/slow.png").toUtf8() + "\"")), "text/xml"));
    ASSERT_NO_FATAL_FAILURE(Load("/level"));
    // The request must have reached the server first; otherwise the next level might replace this
    // one before any picture was under way.
    ASSERT_TRUE(waitFor([&] { return web.requestCount(QStringLiteral("/slow.png")) == 1; }));
    EXPECT_TRUE(frame->Loading());
    ASSERT_NO_FATAL_FAILURE(Load("/pop"));
    EXPECT_FALSE(frame->Loading());
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("Pop FM")});
}

TEST_F(RadioDirectory, ALevelThatFailsOrHangs)
{
    // Installed before the hanging load starts, so that its time-out runs on this clock and passes
    // only when the test advances it.
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    ASSERT_NO_FATAL_FAILURE(Load("/pop"));

    // A silent server: the panel shows, the list waits disabled, and the
    // window goes on meanwhile.
    web.get(QStringLiteral("/silent"), HttpAnswer::silent());
    frame->edFindURL->setText(url("/silent"));
    LogCapture log;
    frame->LoadTheDirectory();
    // No events are handled between the call and these checks, so the panel must appear within
    // LoadTheDirectory itself.
    EXPECT_TRUE(frame->rectWaiting->isVisibleTo(frame.get()));
    EXPECT_EQ(frame->lblWaiting->text(), QStringLiteral("Een ogenblik..."));
    EXPECT_FALSE(frame->rectMain->isEnabled());
    EXPECT_FALSE(frame->btnBack->isEnabled());
    EXPECT_TRUE(frame->btnReset->isEnabled()) << "the way out of a level that does not come";
    ASSERT_TRUE(waitFor([&] { return web.requestCount(QStringLiteral("/silent")) == 1; }));
    quiet();
    // The manual clock has not moved, so the level must still be waiting however long the steps
    // above really took.
    EXPECT_TRUE(frame->LevelLoading());
    // Its time-out: caught, said, an empty list, the frame usable again.
    clock->advance(RadioDirectoryEndpoints::current().timeoutMs);
    // Advancing by exactly the configured 3000 ms must be enough to end the level.
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Titles().isEmpty());
    ExpectAtRest();
    EXPECT_TRUE(log.contains(QStringLiteral("TfRadioTime.LoadTheDirectory: ETimeout")))
        << log.lines.join('\n').toStdString();

    // A server that closes in the middle of the answer, and an address
    // where nobody listens.
    web.get(QStringLiteral("/cut"), [] {
        // The declaration and its line break alone take 39 bytes, so a cut after 40 comes long
        // before the first outline.
        HttpAnswer a = HttpAnswer::ok(opml(audio("Een", "s1")), "text/xml");
        a.mode = HttpAnswer::Mode::CloseMidBody;
        a.bytesBeforeClose = 40;
        return a;
    }());
    for (const QString &address : {url("/cut"), QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())}) {
        SCOPED_TRACE(address.toStdString());
        ASSERT_NO_FATAL_FAILURE(Load("/pop"));
        // Set by hand instead of through Load(), because the second address does not belong to the
        // fake server.
        frame->edFindURL->setText(address);
        frame->LoadTheDirectory();
        ASSERT_TRUE(Loaded());
        EXPECT_TRUE(Titles().isEmpty());
        ExpectAtRest();
    }

    // "Reset" drops a level that hangs and shows the root.
    frame->edFindURL->setText(url("/silent"));
    frame->LoadTheDirectory();
    // The second request to this path in this test; the first was the one that timed out. Waiting
    // for it makes sure "Reset" drops a level that is really under way.
    ASSERT_TRUE(waitFor([&] { return web.requestCount(QStringLiteral("/silent")) == 2; }));
    frame->btnReset->click();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Titles(), (QStringList{"Radio X", "Muziek"}));
    ExpectAtRest();
    // The dropped level never answers into the list.
    clock->advance(RadioDirectoryEndpoints::current().timeoutMs);
    // The dropped level's time-out has now passed. Were it still being waited for, it would empty
    // the list as the first one did.
    quiet();
    EXPECT_EQ(Titles(), (QStringList{"Radio X", "Muziek"}));
}

// ReadLevel takes the document as text and returns the entries, the status and the error together,
// so no server, frame or clock is needed.
TEST(DirectoryOutlines, ReadsLevelsWithoutAFrame)
{
    // The reader alone: a fault's position is named, entries before it kept.
    const radio::TLevel broken = radio::ReadLevel(QStringLiteral(
        "<opml><head><status>200</status></head><body><outline type=\"audio\" text=\"A\"/><outline type=\"link\" text=\"B\"/>"
        "<outline type=\"audio\" text=\"C\" <</body></opml>"));
    // The status and the error are independent: a good status read before the fault stays good.
    EXPECT_TRUE(broken.statusOk);
    // The third outline breaks at the stray "<" inside its tag, so "C" is not kept. This must be
    // an assertion, as the entries are indexed next.
    ASSERT_EQ(broken.entries.size(), 2);
    EXPECT_EQ(broken.entries[0].text, QStringLiteral("A"));
    EXPECT_EQ(broken.entries[1].text, QStringLiteral("B"));
    // The text has no line breaks, so the line is certain; the column is left open.
    EXPECT_TRUE(broken.error.startsWith(QStringLiteral("line 1, column"))) << broken.error.toStdString();
    // A status that is not exactly 200 (or stands elsewhere) is no success.
    for (const char *status : {"<status>2000</status>", "<status> 200 </status>", "<state>200</state>", ""}) {
        SCOPED_TRACE(status);
        const radio::TLevel level = radio::ReadLevel(QStringLiteral("<opml><head>%1</head><body/></opml>").arg(status));
        // Blanks around the number are ignored, so " 200 " is the one success of the four. "2000"
        // fails although it begins with 200, and an element named state does not count.
        EXPECT_EQ(level.statusOk, QString::fromLatin1(status) == QLatin1String("<status> 200 </status>"));
        // These documents are all well formed, so a missing or wrong status must not be reported
        // as a reading error.
        EXPECT_TRUE(level.error.isEmpty());
    }
}

} // namespace
