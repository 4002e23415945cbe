/*
 * Builds the request lines for a Nuvo player and takes its reply lines apart by searching for
 * fixed key texts, without a JSON parser. The request functions paste their arguments into fixed
 * texts, and both entry requests share one builder for their params. On the reply side After and
 * the bounds-checked mid do the cutting, and ScanNowPlaying, ScanVolume and ScanList build their
 * structs on them. An entry's raw bytes and its parent's, cut out by ScanList, are what a caller
 * later hands back to the entry requests. Nothing is kept between calls.
 */
#include "integrations/nuvo/NuvoProtocol.h"

#include "bus/NuVoPlayerSett.h"

namespace nuvo {

namespace {

// line[from, from + n) within the line's bounds; empty when n < 1.
QByteArrayView mid(QByteArrayView line, qsizetype from, qsizetype n)
{
    // The callers compute n by subtraction and pass it unchecked, so a negative length (an end
    // text that stands before the start) has to come out as an empty view here.
    if (from < 0 || n < 1 || from >= line.size())
        return {};
    return line.sliced(from, std::min(n, line.size() - from));
}

QByteArray entryRequest(const char *head, const QByteArray &var, int index, const QByteArray &parent,
                        const QByteArray &mac)
{
    // head must open the outer brace and end with a comma. The entry lost its braces when ScanList
    // cut it, so they are put back around var, while parent still carries its own. The three
    // braces at the end close context, params and the request.
    return QByteArray(head) + "\"params\":{\"context\":{\"item\":{" + var + "},\"index\":" + QByteArray::number(index)
        + ",\"parent\":" + parent + ",\"avUrl\":\"nuvoremote:memberId-" + mac + "//stable/av/\"}}}";
}

QByteArray textAfter(QByteArrayView line, QByteArrayView key)
{
    return After(line, key, "\"");
}

int numberOr0(QByteArrayView text)
{
    // Text that is not wholly a number, or that does not fit an int, gives 0: "35" gives 35, "3x"
    // gives 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

TListEntry entryOf(QByteArrayView e, bool level, const QByteArray &iconFolder)
{
    TListEntry t;
    // The whole entry is kept byte for byte, because the player gets it back as the item of an
    // entry request.
    t.Var = e.toByteArray();
    t.Title = textAfter(e, "\"title\":\"");
    // This key has no opening quote, so a longer key that ends in icon matches too; the first
    // match in the entry wins.
    t.Icon = SkinRewrite(textAfter(e, "icon\":\""), iconFolder);
    t.URL = textAfter(e, "\"url\":\"");
    if (level) {
        if (e.contains(QByteArrayView("\"subtitle\":\"")))
            t.Subtitle = textAfter(e, "\"subtitle\":\"");
        t.Invoke = e.contains(QByteArrayView("\"av\":true"));
        // A row without a type counts as a heading, just like one typed header or footer. The
        // missing key is tested on its own because textAfter gives the same empty value for a
        // missing key and for a missing end.
        if (!e.contains(QByteArrayView("\"type\":\""))) {
            t.HeaderFooter = true;
        } else {
            const QByteArray type = textAfter(e, "\"type\":\"");
            t.HeaderFooter = type == "header" || type == "footer";
        }
    }
    return t;
}

} // namespace

// ---- requests ---------------------------------------------------------------

QByteArray TopLevelRequest()
{
    return QByteArrayLiteral("{\"id\": \"req-TopLevel\" ,\"url\":\"/stable/music/\", \"method\" : \"browse\"}");
}

QByteArray CategoryRequest(const QByteArray &url)
{
    return "{\"id\": \"req-Library\" ,\"url\":\"" + url + "\", \"method\" : \"browse\"}";
}

QByteArray BrowseEntryRequest(const QByteArray &url, const QByteArray &var, int index, const QByteArray &parent,
                              const QByteArray &mac)
{
    // head is a named local so that the pointer passed on stays valid while entryRequest copies
    // from it.
    const QByteArray head = "{\"id\":\"req-Library\",\"url\":\"" + url + "\",\"method\":\"browse\",";
    return entryRequest(head.constData(), var, index, parent, mac);
}

QByteArray PlayEntryRequest(const QByteArray &var, int index, const QByteArray &parent, const QByteArray &mac)
{
    return entryRequest("{\"id\":\"req-LibPlay\",\"url\":\"/stable/contextAv/load\",\"method\":\"invoke\",", var, index,
                        parent, mac);
}

QByteArray NowPlayingRequest()
{
    // The preview asks the same question on its own connection.
    return TNuVoPlayerSett::PreviewRequest();
}

QByteArray VolumeStateRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/volume\" , \"method\" : \"browse\"}");
}

QByteArray SetVolumeRequest(int level)
{
    // The level goes out as given, without a clamp, so the caller has to keep it within range.
    return "{\"id\" : \"req-Vol\",\"url\" : \"nuvoApi:av/volume\",\"method\" : \"updateValue\",\"params\" : "
           "{\"value\" : {\"int\" : "
        + QByteArray::number(level) + "}}}";
}

QByteArray LouderRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                             "{\"operation\" : \"adjust\" , \"steps\" : 4}}");
}

QByteArray SofterRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                             "{\"operation\" : \"adjust\" , \"steps\" : -4}}");
}

QByteArray MuteRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                             "{\"value\" : {\"bool\" : true}}}");
}

QByteArray UnmuteRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/volume\" , \"method\" : \"updateValue\", \"params\" : "
                             "{\"value\" : {\"bool\" : false}}}");
}

QByteArray PauseRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/pause\" , \"method\" : \"invoke\"}");
}

QByteArray PlayRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/play\" , \"method\" : \"invoke\"}");
}

QByteArray StopRequest()
{
    return QByteArrayLiteral("{\"url\" : \"/stable/av/stop\" , \"method\" : \"invoke\"}");
}

QByteArray CloseChannelRequest(const QByteArray &channel)
{
    // channel is the bare number, as ChannelNumber cuts it. For 12 the request gets the id
    // req-close12 and names channel ch12.
    return "{\"id\" : \"req-close" + channel + "\", \"method\" : \"close\", \"params\" : {\"channel\" : \"ch" + channel
        + "\"}}";
}

// ---- scanners ---------------------------------------------------------------

QByteArray After(QByteArrayView line, QByteArrayView key, QByteArrayView end)
{
    const qsizetype k = line.indexOf(key);
    if (k < 0)
        return {};
    const qsizetype from = k + key.size();
    // The one-byte skip holds for a lone double quote as end text. Longer end texts may match
    // right at the start of the value and so can give an empty one.
    const qsizetype searchFrom = end == QByteArrayView("\"") ? from + 1 : from;
    // When the key closes the line and the end is a quote, the search would start one past the
    // line's size; that counts as a missing end.
    if (searchFrom > line.size())
        return {};
    const qsizetype to = line.indexOf(end, searchFrom);
    if (to < 0)
        return {};
    return mid(line, from, to - from).toByteArray();
}

bool ChannelNumber(QByteArrayView line, QByteArray &out)
{
    const qsizetype ch = line.indexOf(KeyChannel);
    const qsizetype result = line.indexOf(KeyResult);
    if (ch < 0 || result < 0)
        return false;
    const qsizetype from = ch + KeyChannel.size();
    // With "channel":"ch12","result" the cut starts behind ch and runs two bytes, giving 12. If
    // the result key stands before the channel key the length is negative: out becomes empty, and
    // the function still returns true.
    out = mid(line, from, result - from).toByteArray();
    return true;
}

QByteArray SkinRewrite(const QByteArray &address, const QByteArray &iconFolder)
{
    if (!address.startsWith("skin:"))
        return address;
    QByteArray a = address;
    a.replace("skin:", iconFolder);
    return a + ".png";
}

TNowPlaying ScanNowPlaying(QByteArrayView line, const QByteArray &iconFolder)
{
    TNowPlaying n;
    // The title ends at this longer text and not at the next quote, so a quote inside a title does
    // not cut it short.
    static constexpr QByteArrayView creator = "\",\"creator\":";
    n.HasDescription = line.contains(QByteArrayView("\"description\":\""));
    n.Title = n.HasDescription ? After(line, "\"description\":\"", creator) : After(line, "\"title\":\"", creator);
    n.HasSubtitle = line.contains(QByteArrayView("\"subtitle\":\""));
    if (n.HasSubtitle)
        n.Subtitle = textAfter(line, "\"subtitle\":\"");
    // Just the text is dropped when it repeats the title; HasSubtitle stays true, and the editor
    // picks the play or stop button by it.
    if (n.Subtitle == n.Title)
        n.Subtitle.clear();
    if (line.contains(QByteArrayView("\"icon\":\"")))
        n.ImgUrl = SkinRewrite(textAfter(line, "\"icon\":\""), iconFolder);
    return n;
}

TVolumeState ScanVolume(QByteArrayView line)
{
    TVolumeState v;
    v.HasLevel = line.contains(QByteArrayView("\"level\":"));
    // The number runs up to the closing braces: "level":35}}," gives 35. Without that end text the
    // value is empty and the level becomes 0, with HasLevel still true.
    if (v.HasLevel)
        v.Level = numberOr0(After(line, "\"level\":", "}},\""));
    v.Muted = line.contains(QByteArrayView("\"mute\":true"));
    return v;
}

TListReply ScanList(QByteArrayView line, bool level, const QByteArray &iconFolder)
{
    TListReply r;
    const qsizetype item = line.indexOf(QByteArrayView("{\"item\":{\"title\":\""));
    const qsizetype count = line.indexOf(QByteArrayView("\"count\":"));
    // The 8 skips {"item": so that the parent starts at its own brace, and the 1 leaves out the
    // comma before "count":.
    if (item >= 0 && count >= 0)
        r.Parent = mid(line, item + 8, count - 1 - (item + 8)).toByteArray();

    // Searching from the count onwards keeps colons, commas and arrays inside the parent object
    // out of the way.
    QByteArrayView rest = count >= 0 ? line.sliced(count) : line;
    const qsizetype colon = rest.indexOf(':');
    const qsizetype comma = rest.indexOf(',');
    if (colon >= 0 && comma > colon)
        r.Count = numberOr0(mid(rest, colon + 1, comma - colon - 1));

    const qsizetype array = rest.indexOf(QByteArrayView(":["));
    if (array < 0)
        return r;
    rest = rest.sliced(array + 2);
    // The reply's count bounds the cuts; a count larger than the entries
    // stops at the last one.
    for (int left = r.Count; left > 1; --left) {
        const qsizetype cut = rest.indexOf(QByteArrayView("},{"));
        if (cut < 0)
            break;
        // For {A},{B}]}} with a count of 2 the cut is at 2: one byte from offset 1 gives A, and
        // slicing at 4 leaves {B}]}} for the last entry. Each pass leaves rest on an opening
        // brace, which the offset 1 relies on.
        r.Entries.push_back(entryOf(mid(rest, 1, cut - 1), level, iconFolder));
        rest = rest.sliced(cut + 2);
    }
    const qsizetype end = rest.indexOf(QByteArrayView("}]}}"));
    const QByteArrayView last = end < 0 ? QByteArrayView() : mid(rest, 1, end - 1);
    if (!last.isEmpty())
        r.Entries.push_back(entryOf(last, level, iconFolder));
    return r;
}

bool IsRealAddress(const QByteArray &url)
{
    return !url.isEmpty() && url != "\":";
}

} // namespace nuvo
