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
        int httpTimeoutMs = 5000;   // the name page and the icon
        int connectTimeoutMs = 500; // the player's TCP interface (a player on the LAN answers at once)
        int answerTimeoutMs = 2000; // its answer line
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
    // picture (QImage) of what the player plays, and whether it plays
    // (bool: the item has a non-empty "subtitle"), which the list shows as
    // its play or stop picture.
    static constexpr int Text3Role = Qt::UserRole + 3;
    static constexpr int Image4Role = Qt::UserRole + 4;
    static constexpr int Image5Role = Qt::UserRole + 5;

    // Where GetPreview logs a failed picture fetch, and every other failure.
    struct PreviewLog {
        QString fetch = QStringLiteral("NuvoPlayerSett.GetPrevies");
        QString fail = QStringLiteral("NuvoPlayerSett.GetPrevies");
    };

    // Asks the player at IP what it plays and fills the item LV of a list
    // in MyFrame. An item removed before the answer is left alone; the
    // question goes with MyFrame. Failures are logged under where.
    static void GetPreview(const QString &IP, QObject *MyFrame, const QPersistentModelIndex &LV,
                           const PreviewLog &where);
    static void GetPreview(const QString &IP, QObject *MyFrame, const QPersistentModelIndex &LV);

    // The request line, exactly as the player expects it (without the line end).
    static QByteArray PreviewRequest();
};
