// The Nuvo player's requests, byte for byte, and the scanners that take its
// reply lines apart by position: list replies (counts, parents, headers,
// playable entries, non-ASCII bytes, the "skin:" pictures), now-playing and
// volume lines, channel numbers, and lines with keys missing or garbage.
#include "fakes/nuvo/FakeNuvoPlayer.h"
#include "integrations/nuvo/NuvoProtocol.h"

#include <gtest/gtest.h>

using trv::fake::FakeNuvoPlayer;
using Entry = FakeNuvoPlayer::Entry;

namespace {

// The slash at the end matters: the picture name is put straight behind this base, with nothing
// added in between.
const QByteArray kIcons = "http://icons.test/icons/png/light/";

// As std::string, gtest prints a mismatch as readable text, and the comparison with a literal goes
// by content and not by pointer.
std::string s(const QByteArray &b)
{
    return b.toStdString();
}

} // namespace

// The spacing differs from one request to the next and is part of what is checked, so a builder
// that writes equal JSON in another layout fails here. The member id goes into avUrl as given,
// with or without colons, and a channel "12" is sent as "ch12" and also ends the request's id.
TEST(NuvoRequests, ByteForByte)
{
    // An entry's text comes without its outer braces, which the builder adds around "item", while
    // the parent brings its own. Both are copied in unchanged, non-ASCII bytes included. The item
    // keeps its own url /t/1 even where the request browses /t/2.
    const QByteArray var = "\"title\":\"Één FM\",\"url\":\"/t/1\",\"av\":true";
    const QByteArray parent = "{\"title\":\"Radio\",\"url\":\"/t/\"}";
    const std::vector<std::pair<QByteArray, const char *>> cases = {
        {nuvo::TopLevelRequest(), "{\"id\": \"req-TopLevel\" ,\"url\":\"/stable/music/\", \"method\" : \"browse\"}"},
        {nuvo::CategoryRequest("/stable/music/library/"),
         "{\"id\": \"req-Library\" ,\"url\":\"/stable/music/library/\", \"method\" : \"browse\"}"},
        {nuvo::BrowseEntryRequest("/t/2", var, 3, parent, "00:11:22:33:44:55"),
         "{\"id\":\"req-Library\",\"url\":\"/t/2\",\"method\":\"browse\",\"params\":{\"context\":{\"item\":{"
         "\"title\":\"Één FM\",\"url\":\"/t/1\",\"av\":true},\"index\":3,\"parent\":{\"title\":\"Radio\",\"url\":\"/t/\"},"
         "\"avUrl\":\"nuvoremote:memberId-00:11:22:33:44:55//stable/av/\"}}}"},
        {nuvo::PlayEntryRequest(var, 0, parent, "001122334455"),
         "{\"id\":\"req-LibPlay\",\"url\":\"/stable/contextAv/load\",\"method\":\"invoke\",\"params\":{\"context\":{"
         "\"item\":{\"title\":\"Één FM\",\"url\":\"/t/1\",\"av\":true},\"index\":0,\"parent\":{\"title\":\"Radio\","
         "\"url\":\"/t/\"},\"avUrl\":\"nuvoremote:memberId-001122334455//stable/av/\"}}}"},
        {nuvo::NowPlayingRequest(), "{\"url\" : \"/stable/av/info\" , \"method\" : \"browse\"}"},
        {nuvo::VolumeStateRequest(), "{\"url\" : \"/stable/av/volume\" , \"method\" : \"browse\"}"},
        {nuvo::SetVolumeRequest(37),
         "{\"id\" : \"req-Vol\",\"url\" : \"nuvoApi:av/volume\",\"method\" : \"updateValue\",\"params\" : {\"value\" : "
         "{\"int\" : 37}}}"},
        {nuvo::LouderRequest(), "{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                                "{\"operation\" : \"adjust\" , \"steps\" : 4}}"},
        {nuvo::SofterRequest(), "{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                                "{\"operation\" : \"adjust\" , \"steps\" : -4}}"},
        {nuvo::MuteRequest(), "{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                              "{\"value\" : {\"bool\" : true}}}"},
        {nuvo::UnmuteRequest(), "{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                                "{\"value\" : {\"bool\" : false}}}"},
        {nuvo::PauseRequest(), "{\"url\" : \"/stable/av/pause\" , \"method\" : \"invoke\"}"},
        {nuvo::PlayRequest(), "{\"url\" : \"/stable/av/play\" , \"method\" : \"invoke\"}"},
        {nuvo::StopRequest(), "{\"url\" : \"/stable/av/stop\" , \"method\" : \"invoke\"}"},
        {nuvo::CloseChannelRequest("12"),
         "{\"id\" : \"req-close12\", \"method\" : \"close\", \"params\" : {\"channel\" : \"ch12\"}}"},
    };
    for (const auto &[made, expected] : cases)
        EXPECT_EQ(s(made), expected);
}

// After() returns what stands between the key and the end text, and an empty result when either is
// not found. Because the search for the end skips the value's first byte, an empty string closed
// by a lone quote is misread: in the second row the value starts at its closing quote, the next
// quote found is the one before y, and the result is a quote and a comma. With the longer end text
// that starts at the creator key, an empty title does come out empty.
TEST(NuvoScanners, ValueByPosition)
{
    struct Case {
        const char *line, *key, *end, *expected;
    };
    const std::vector<Case> cases = {
        {"x\"title\":\"Jazz\",\"y\":1", "\"title\":\"", "\"", "Jazz"},
        // The end quote is looked for from the value's second byte.
        {"\"title\":\"\",\"y\":\"z\"", "\"title\":\"", "\"", "\","},
        {"\"title\":\"A\"", "\"title\":\"", "\"", "A"},
        {"\"title\":\"", "\"title\":\"", "\"", ""},
        {"\"title\":\"open", "\"title\":\"", "\"", ""},
        {"no key here", "\"title\":\"", "\"", ""},
        {"\"title\":\"T\",\"creator\":1", "\"title\":\"", "\",\"creator\":", "T"},
        {"\"title\":\"\",\"creator\":1", "\"title\":\"", "\",\"creator\":", ""},
        {"\"level\":44}},\"x", "\"level\":", "}},\"", "44"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(nuvo::After(c.line, c.key, c.end)), c.expected) << c.line;
}

// The number is what stands between the channel key with its "ch" and the result key. Both have to
// be in the line, otherwise the answer is false. True does not promise a number: a bare "ch", or
// the two keys in reverse order, gives true with an empty channel, so a caller has to check for
// that as well.
TEST(NuvoScanners, ChannelNumber)
{
    struct Case {
        const char *line;
        bool found;
        const char *channel;
    };
    const std::vector<Case> cases = {
        {"{\"id\":\"req-TopLevel\",\"channel\":\"ch17\",\"result\":{}}", true, "17"},
        {"{\"channel\":\"ch\",\"result\":1}", true, ""},
        {"{\"channel\":\"ch5\"}", false, "kept"},
        {"{\"x\":1,\"result\":2}", false, "kept"},
        // Keys in the wrong order name no channel.
        {"\",\"result\" then \"channel\":\"ch9", true, ""},
    };
    for (const Case &c : cases) {
        // The preset word shows whether a failed scan leaves the caller's variable alone.
        QByteArray channel = "kept";
        EXPECT_EQ(nuvo::ChannelNumber(c.line, channel), c.found) << c.line;
        EXPECT_EQ(s(channel), c.channel) << c.line;
    }
}

// Only text that begins with "skin:" is rewritten. Then each "skin:" in it becomes the base, also
// one further on, while ".png" is added once at the very end. Other text comes back unchanged, and
// an empty picture stays empty instead of turning into a bare base address.
TEST(NuvoScanners, SkinPictures)
{
    EXPECT_EQ(s(nuvo::SkinRewrite("skin:iconLibrary", kIcons)), "http://icons.test/icons/png/light/iconLibrary.png");
    EXPECT_EQ(s(nuvo::SkinRewrite("skin:a/skin:b", kIcons)),
              "http://icons.test/icons/png/light/a/http://icons.test/icons/png/light/b.png");
    EXPECT_EQ(s(nuvo::SkinRewrite("http://cdn.test/a.png", kIcons)), "http://cdn.test/a.png");
    EXPECT_EQ(s(nuvo::SkinRewrite("xskin:a", kIcons)), "xskin:a");
    EXPECT_EQ(s(nuvo::SkinRewrite("", kIcons)), "");
}

// Count is the number the line states, and Entries holds what was really found; the two can differ
// both ways. A stated 9 with two entries gives Count 9 and two entries, and a line without a count
// gives 0 and still one entry. So Entries must be walked by its own size, not by Count. Without
// the array or its end there are no entries, whatever the count says.
TEST(NuvoScanners, ListReplies)
{
    const QByteArray parent = FakeNuvoPlayer::parentItem("Music", "/stable/music/");
    const QList<Entry> six = FakeNuvoPlayer::menu();
    struct Case {
        const char *name;
        QByteArray line;
        bool level;
        int count;
        std::vector<const char *> titles;
    };
    const std::vector<Case> cases = {
        {"one entry", FakeNuvoPlayer::listReply("req-TopLevel", "1", parent, {six[0]}), false, 1, {"Library"}},
        {"six entries", FakeNuvoPlayer::listReply("req-TopLevel", "1", parent, six), false, 6,
         {"Library", "TuneIn", "Line In", "Bluetooth", "Media Servers", "Top 10"}},
        // The last entry runs to the end of the array: its title is the first.
        {"a count below the entries", FakeNuvoPlayer::listReply("req-Library", "1", parent, six, 3), true, 3,
         {"Library", "TuneIn", "Line In"}},
        {"a count above the entries stops at the last",
         FakeNuvoPlayer::listReply("req-Library", "1", parent, {six[0], six[1]}, 9), true, 9, {"Library", "TuneIn"}},
        {"an empty folder", FakeNuvoPlayer::listReply("req-Library", "1", parent, {}), true, 0, {}},
        {"no count", "{\"id\":\"req-Library\",\"rows\":[{\"title\":\"A\"}]}}", true, 0, {"A"}},
        {"no array", "{\"id\":\"req-Library\",\"count\":2,", true, 2, {}},
        {"no end of the array", "{\"id\":\"req-Library\",\"count\":1,\"rows\":[{\"title\":\"A\"", true, 1, {}},
        {"garbage", "\x01\x02\xff garbage", true, 0, {}},
        {"empty", "", true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const nuvo::TListReply r = nuvo::ScanList(c.line, c.level, kIcons);
        EXPECT_EQ(r.Count, c.count);
        // This has to be fatal, since the loop below indexes Entries by the expected size.
        ASSERT_EQ(r.Entries.size(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(s(r.Entries[i].Title), c.titles[i]);
    }

    // Parent, icons, urls and each entry's own text.
    const nuvo::TListReply r = nuvo::ScanList(FakeNuvoPlayer::listReply("req-TopLevel", "1", parent, six), false, kIcons);
    EXPECT_EQ(s(r.Parent), s(parent));
    EXPECT_EQ(s(r.Entries[0].Icon), "http://icons.test/icons/png/light/iconLibrary.png");
    EXPECT_EQ(s(r.Entries[2].Icon), "");
    EXPECT_EQ(s(r.Entries[4].URL), "/stable/music/ms/");
    // Var is the entry's text without its outer braces, in the form the browse and play requests
    // take it. The last entry is included, so the end of the array must not leak into its text.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ("{" + r.Entries[size_t(i)].Var + "}", FakeNuvoPlayer::entryText(six[i]));
}

// With the level flag set, the scan also fills HeaderFooter, Invoke and Subtitle. An entry without
// a type counts as a header, just like the types header and footer. The type audio alone does not
// make an entry Invoke, as the last one shows.
TEST(NuvoScanners, LevelEntries)
{
    const QByteArray parent = FakeNuvoPlayer::parentItem("Radio \xc3\xa9\xc3\xa9n", "/stable/tunein/");
    // The fourth entry carries nested objects, whose inner braces must not end the entry early.
    // Its "ber" stands in a literal of its own because b and e are hex digits and would otherwise
    // be taken into the escape before them.
    const QList<Entry> entries = {
        {"Zenders", "", "", ""},                                   // no type: a header
        {"Kop", "", "/x", "header"},
        {"Voet", "", "/y", "footer"},
        {"\xc3\x89\xc3\xa9n FM \xe2\x99\xab", "http://cdn.test/een.png", "/stable/tunein/1", "audio", "Vlaamse radio", true,
         "\"mediaData\":{\"metaData\":{\"artist\":\"\xc3\x9c" "ber\"}}"},
        {"Podcasts", "skin:folder", "/stable/tunein/pod/", "container"},
        {"Geen url", "", "", "audio"},
    };
    const QByteArray line = FakeNuvoPlayer::listReply("req-Library", "3", parent, entries);
    const nuvo::TListReply r = nuvo::ScanList(line, true, kIcons);
    ASSERT_EQ(r.Entries.size(), 6u);
    EXPECT_EQ(r.Parent, parent) << "non-ASCII bytes kept";
    struct Row {
        bool headerFooter, invoke;
        const char *subtitle;
        bool realUrl;
    };
    // One row per entry, in the same order. An address counts as real when the entry has a url,
    // even on a header; the first and last entries have none.
    const Row rows[] = {{true, false, "", false}, {true, false, "", true}, {true, false, "", true},
                        {false, true, "Vlaamse radio", true}, {false, false, "", true}, {false, false, "", false}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Entries[i].HeaderFooter, rows[i].headerFooter);
        EXPECT_EQ(r.Entries[i].Invoke, rows[i].invoke);
        EXPECT_EQ(s(r.Entries[i].Subtitle), rows[i].subtitle);
        EXPECT_EQ(nuvo::IsRealAddress(r.Entries[i].URL), rows[i].realUrl);
        EXPECT_EQ("{" + r.Entries[i].Var + "}", FakeNuvoPlayer::entryText(entries[int(i)])) << "byte for byte";
    }
    EXPECT_EQ(s(r.Entries[3].Title), "\xc3\x89\xc3\xa9n FM \xe2\x99\xab");
    EXPECT_EQ(s(r.Entries[4].Icon), "http://icons.test/icons/png/light/folder.png");
    // A top-level scan reads none of the level's own fields.
    const nuvo::TListReply top = nuvo::ScanList(line, false, kIcons);
    EXPECT_FALSE(top.Entries[0].HeaderFooter);
    EXPECT_FALSE(top.Entries[3].Invoke);
    EXPECT_TRUE(top.Entries[3].Subtitle.isEmpty());
}

// A description takes the place of the title, so the first row shows that and not "Song". A title
// is only read when the creator key follows it, which is why "Los" comes out empty. HasSubtitle
// tells that the key is there, not that there is text to show: a subtitle equal to the title
// leaves it true with Subtitle empty.
TEST(NuvoScanners, NowPlaying)
{
    struct Case {
        const char *name;
        QByteArray line;
        bool pause;
        const char *title;
        bool stop;
        const char *subtitle;
        const char *picture;
    };
    const std::vector<Case> cases = {
        {"a track",
         "{\"id\":\"info\",\"result\":{\"item\":{\"title\":\"Song\",\"creator\":\"x\",\"description\":\"Lang \xc3\xa9\xc3\xa9n\","
         "\"creator\":\"y\",\"subtitle\":\"Artist\",\"icon\":\"http://cdn.test/a.png\"}}}",
         true, "Lang \xc3\xa9\xc3\xa9n", true, "Artist", "http://cdn.test/a.png"},
        {"no description hides pause", "{\"id\":\"info\",\"title\":\"Radio 1\",\"creator\":\"\",\"icon\":\"skin:radio\"}",
         false, "Radio 1", false, "", "http://icons.test/icons/png/light/radio.png"},
        {"a subtitle equal to the title is left out",
         "{\"id\":\"info\",\"title\":\"Nieuws\",\"creator\":\"\",\"subtitle\":\"Nieuws\"}", false, "Nieuws", true, "", ""},
        {"keys missing", "{\"id\":\"info\"}", false, "", false, "", ""},
        {"no creator after the title", "{\"id\":\"info\",\"title\":\"Los\"}", false, "", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const nuvo::TNowPlaying n = nuvo::ScanNowPlaying(c.line, kIcons);
        EXPECT_EQ(n.HasDescription, c.pause);
        EXPECT_EQ(s(n.Title), c.title);
        EXPECT_EQ(n.HasSubtitle, c.stop);
        EXPECT_EQ(s(n.Subtitle), c.subtitle);
        EXPECT_EQ(s(n.ImgUrl), c.picture);
    }
}

// HasLevel only says that the level key is in the line. A value that is no number, or one cut off
// before its closing braces, still gives HasLevel true with Level 0, which looks the same as a
// real level of 0. A line without a mute key counts as not muted.
TEST(NuvoScanners, Volume)
{
    struct Case {
        const char *line;
        bool hasLevel;
        int level;
        bool muted;
    };
    const std::vector<Case> cases = {
        {"{\"id\":\"volume\",\"result\":{\"value\":{\"level\":42}},\"mute\":false}", true, 42, false},
        {"{\"id\":\"volume\",\"level\":7}},\"x\",\"mute\":true", true, 7, true},
        {"{\"id\":\"volume\",\"level\":loud}},\"x\"", true, 0, false},
        {"{\"id\":\"volume\",\"level\":42", true, 0, false},
        {"{\"id\":\"volume\",\"mute\":true}", false, 0, true},
    };
    for (const Case &c : cases) {
        const nuvo::TVolumeState v = nuvo::ScanVolume(c.line);
        EXPECT_EQ(v.HasLevel, c.hasLevel) << c.line;
        EXPECT_EQ(v.Level, c.level) << c.line;
        EXPECT_EQ(v.Muted, c.muted) << c.line;
    }
}
