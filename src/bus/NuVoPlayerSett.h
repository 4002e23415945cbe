#pragma once
// Two questions to a Nuvo player on the network: its name, read from the
// player's web page "/home.fcgi", and what it is playing, asked over its
// TCP interface (port 4747, one JSON text per line each way).
//
// Both run on the window thread's event loop and return at once; every
// connect, read and fetch has a time-out on trv::clock(). A failure is
// logged and gives an empty name or leaves the list item as it was; the
// window never waits and nothing crashes on a garbled or vanished player.
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>

class TNuVoPlayerSett {
public:
    static constexpr quint16 DefaultPlayerPort = 4747;

    struct Endpoints {
        quint16 playerPort = DefaultPlayerPort;
        int httpTimeoutMs = 5000;    // the name page and the icon
        int connectTimeoutMs = 3000; // the player's TCP interface
        int answerTimeoutMs = 3000;  // its answer line
    };
    static Endpoints endpoints();
    static void setEndpoints(const Endpoints &e);

    // The player's name from "http://" + IPAd + "/home.fcgi"; done gets ""
    // when the page holds none or cannot be fetched (logged). done is not
    // called when context is gone first.
    static void GetNuvoName(const QString &IPAd, QObject *context, std::function<void(const QString &)> done);

    // The page text made comparable: no line breaks or tabs, " <" as "<",
    // and the entities &amp; &quot; &apos; decoded.
    static QString NormalisePage(const QString &page);
    // The name in a page: after "Zone Name: ", else after
    // "Friendly Name</td><td>", up to the next "<"; else "".
    static QString NameFromPage(const QString &page);

    // The list item's data that GetPreview fills: the title (text) and the
    // picture (QImage) of what the player plays.
    static constexpr int Text3Role = Qt::UserRole + 3;
    static constexpr int Image4Role = Qt::UserRole + 4;

    // Asks the player at IP what it plays and fills the item LV of a list
    // in MyFrame. An item removed, or a frame closed, before the answer is
    // left alone. Failures are logged as "NuvoPlayerSett.GetPrevies".
    static void GetPreview(const QString &IP, QObject *MyFrame, const QPersistentModelIndex &LV);

    // The request line, exactly as the player expects it (without the line end).
    static QByteArray PreviewRequest();
};
