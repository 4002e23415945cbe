#pragma once
// The Nuvo player's line protocol as pure functions over bytes: the request
// lines the players editor sends, and the scanners that take a reply line
// apart. No sockets, no widgets, no datasets: the link (NuvoPlayerLink.h)
// and the editor (frIOT_Nuvo.h) call these, tests and the benchmark drive
// them alone. Any thread.
//
// Requests are JSON texts written exactly as the player expects them,
// blanks included; values are put in as they are, unescaped, so an entry's
// own text (its "Var") and its parent's text go back to the player byte for
// byte as they came.
//
// Replies are not parsed as JSON. A reply is recognised by fixed key texts
// anywhere in the line, and a value is the run of bytes between a key text
// and the next end text:
//
//   after K up to M   the bytes that follow the first K up to, not
//                     including, the next M; when M is a double quote the
//                     search for it starts at the value's second byte, so a
//                     value is at least one byte long ("title":"" gives ",)
//   K missing         an empty value; M missing: an empty value
//
// A list reply ("req-TopLevel" / "req-Library") looks like
//
//   ...{"item":{"title":"Music",...},"count":3,...:[{E1},{E2},{E3}]}}
//            '-- parent: from this "{" ---' '-- up to the "}" before ,"count":
//
// Its entries are cut at "},{" (count - 1 times at most) and the last one
// ends at "}]}}"; each entry is kept without its outer braces. Entries that
// hold "},{" themselves are cut there: the player's lists have none.
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace nuvo {

// ---- key texts of a reply line ---------------------------------------------
inline constexpr QByteArrayView KeyChannel = "\"channel\":\"ch";
inline constexpr QByteArrayView KeyResult = "\",\"result\"";
inline constexpr QByteArrayView KeyError = "\"error\"";
inline constexpr QByteArrayView KeyInfo = "\"id\":\"info\"";
inline constexpr QByteArrayView KeyVolume = "\"id\":\"volume\"";
inline constexpr QByteArrayView KeyTopLevel = "\"id\":\"req-TopLevel\"";
inline constexpr QByteArrayView KeyLibrary = "\"id\":\"req-Library\"";
inline constexpr QByteArrayView KeyLibPlay = "\"id\":\"req-LibPlay\"";

// ---- requests (without the line end) ----------------------------------------
QByteArray TopLevelRequest();
QByteArray CategoryRequest(const QByteArray &url);
// The entry requests: var is the entry without its braces, index its place
// in the source list from 0, parent the parent object with its braces, mac
// the player's MAC address as stored.
QByteArray BrowseEntryRequest(const QByteArray &url, const QByteArray &var, int index, const QByteArray &parent,
                              const QByteArray &mac);
QByteArray PlayEntryRequest(const QByteArray &var, int index, const QByteArray &parent, const QByteArray &mac);
QByteArray NowPlayingRequest();
QByteArray VolumeStateRequest();
// level: 0 to 100, in decimal.
QByteArray SetVolumeRequest(int level);
QByteArray LouderRequest();
QByteArray SofterRequest();
QByteArray MuteRequest();
QByteArray UnmuteRequest();
QByteArray PauseRequest();
QByteArray PlayRequest();
QByteArray StopRequest();
QByteArray CloseChannelRequest(const QByteArray &channel);

// ---- scanners ---------------------------------------------------------------
// The value after key up to end, by the rule above.
QByteArray After(QByteArrayView line, QByteArrayView key, QByteArrayView end);

// The channel number of a line that holds both "\"channel\":\"ch" and
// "\",\"result\"": the bytes from 13 after the first up to the second.
// False (out untouched) when either is missing.
bool ChannelNumber(QByteArrayView line, QByteArray &out);

// A picture address that begins with "skin:" names a picture of the maker's
// icon set: every "skin:" in it becomes iconFolder and ".png" is appended.
// Other addresses are returned as they are.
QByteArray SkinRewrite(const QByteArray &address, const QByteArray &iconFolder);

// What a now-playing line ("\"id\":\"info\"") says.
struct TNowPlaying {
    bool HasDescription = false; // the pause button is shown
    QByteArray Title;            // "description", else "title", up to ","creator":
    bool HasSubtitle = false;    // stop shown, play hidden
    QByteArray Subtitle;         // empty when it equals the title or is absent
    QByteArray ImgUrl;           // "icon", after the skin rewrite; empty when absent
};
TNowPlaying ScanNowPlaying(QByteArrayView line, const QByteArray &iconFolder);

// What a volume line ("\"id\":\"volume\"") says.
struct TVolumeState {
    bool HasLevel = false;
    int Level = 0; // 0 when the text is no number
    bool Muted = false;
};
TVolumeState ScanVolume(QByteArrayView line);

// One entry of a list reply.
struct TListEntry {
    QByteArray Title, Icon, URL, Var, Subtitle;
    bool Invoke = false;       // "\"av\":true": it can be played
    bool HeaderFooter = false; // no "type", or type "header" / "footer"
};

struct TListReply {
    QByteArray Parent; // the parent item object with its braces
    int Count = 0;     // the reply's count (0 when no number)
    std::vector<TListEntry> Entries;
};

// A top-level (level = false) or level (level = true) reply; only a level
// reply reads Subtitle, Invoke and HeaderFooter. An empty array, or one
// without its end, gives no entry.
TListReply ScanList(QByteArrayView line, bool level, const QByteArray &iconFolder);

// A URL the scanner found, rather than the leftover of a missing "url".
bool IsRealAddress(const QByteArray &url);

} // namespace nuvo
