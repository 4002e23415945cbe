#pragma once
// The players editor's one connection to the selected Nuvo player (TCP,
// port 4747 unless TNuVoPlayerSett::endpoints() says otherwise), without a
// widget: the requests, the reply lines and their routing, the two tables
// the list replies fill, the channels still to close and the sleep after
// 120 s without a request. TframeIOT_Nuvo owns one and shows what it reads
// through its Hooks; tests drive it alone against a fake player.
//
// Window thread only, and never blocking it: the connect runs on the event
// loop with a 500 ms time-out, requests made meanwhile wait for it in
// order, and replies are handled a line at a time as they arrive
// (readyRead). "Routing" is the switch the replies obey:
//
//   off at creation; on after every request and after CloseChannels;
//   off while a line is handled, on again after a line without "error";
//   off after a line with "error", a line longer than 1,000,000 bytes, a
//   line left unfinished for 500 ms, or a failure while handling one,
//   until the next request. Lines that arrive meanwhile wait.
//
// A failed connect, a player that hangs up (also mid-line) or a failed
// write closes the connection and drops what it held; nothing is shown, the
// next request connects again. Failures while a line is handled are logged
// as "TIOTNuvo DataTimer: Class: message".
#include "integrations/nuvo/NuvoProtocol.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

class QTcpSocket;
namespace trv {
class DataSet;
class Timer;
} // namespace trv

class TNuvoPlayerLink : public QObject {
public:
    static constexpr int ConnectTimeoutMs = 500;
    static constexpr int ReadTimeoutMs = 500;   // a line begun and not ended
    static constexpr int SleepSeconds = 120;    // without a request
    static constexpr qsizetype MaxLineBytes = 1000000;
    // Lines waiting while routing is off are kept up to this many bytes;
    // older ones go first.
    static constexpr qsizetype MaxWaitingBytes = 4 * MaxLineBytes;

    explicit TNuvoPlayerLink(QObject *parent = nullptr);
    ~TNuvoPlayerLink() override;

    // What the screen does with what the link reads. Each is optional.
    struct THooks {
        std::function<void(bool)> ShowOverlay;              // the waiting overlay on / off
        std::function<void(const QByteArray &)> TrafficLog; // ">" + a request, or a line read
        std::function<void()> ClearTrafficLog;
        std::function<void()> ClearSourceList;
        std::function<void(const nuvo::TNowPlaying &)> NowPlaying;
        std::function<void(const nuvo::TVolumeState &)> Volume;
        std::function<void()> TopLevelRead; // cdsTopLevel holds the new menu
        std::function<void()> LevelRead;    // cdsNiv1 holds the new level
        std::function<void(int)> SleepCount; // the countdown moved
        std::function<void()> Asleep;       // GoToSleep ran
    } Hooks;

    // ---- state -----------------------------------------------------------
    QString SelZoneIP;       // the player's address ("" sends nothing)
    QString SelZoneMAC;      // its MAC as stored, for the entry requests
    QByteArray ChannelNr;    // the channel of the last line that named one
    QList<QByteArray> ClosingChannels;
    QByteArray TopLevelParent; // parent object of the last list reply
    int TopLevelCount = 0;
    QByteArray IconFolder;   // where "skin:" pictures live
    int SleepTimerVar = 0;   // seconds left before the sleep

    // Title S100, Icon S200, Var (bytes), Counter, Parent (bytes), Subtitle
    // S200, URL S400, Invoke, HeaderFooter; rows in Counter order. The top
    // level is emptied before each top-level reply, the level before each
    // level reply.
    trv::DataSet *cdsTopLevel = nullptr;
    trv::DataSet *cdsNiv1 = nullptr;
    trv::Timer *SleepTimer = nullptr;

    bool Routing() const { return m_routing; }
    // Bytes of the complete lines that wait for routing.
    qsizetype WaitingBytes() const { return m_waitingBytes; }
    bool Connected() const;
    // A connection is open or being made.
    bool Connecting() const { return m_socket != nullptr; }

    // ---- operations ------------------------------------------------------
    // One request line (CR LF added); reconnect first closes the connection
    // and empties what it received. Without a player chosen (no SelZoneIP)
    // nothing is asked: no waiting overlay, no sleep countdown, and false
    // (logged) so that the caller can say so.
    bool SendNuvoCommand(const QByteArray &request, bool reconnect);
    void AskNowPlaying(); // the info request, then AskVolume
    void AskVolume();
    // Closes every channel in ClosingChannels, in order, duplicates too.
    void CloseChannels();
    // Browses the first top-level entry titled so (any case); false when
    // there is none.
    bool BrowseCategory(const QString &title);
    // A click on the source list at position pos (from 0): plays or browses
    // the entry, or in link mode only selects it. Leaves cdsNiv1 on it.
    void PlaySourceItem(int pos, bool linkMode);
    // Closes the channels and the connection; the countdown starts again
    // with the next request.
    void GoToSleep();
    // Whether a top-level title holds word (any case).
    bool HasCategory(const QString &word) const;

    // The line handling of one received line (also for tests).
    void HandleLine(const QByteArray &line);

private:
    void Route(const QByteArray &line);
    void ReadTopLevel(const QByteArray &line);
    void ReadLevel(const QByteArray &line);
    void fill(trv::DataSet *ds, const nuvo::TListReply &reply, bool level);

    void open();
    void write(const QByteArray &request);
    void closeConnection(bool flush);
    void onConnected();
    void onData();
    void takeBytes(QByteArray chunk);
    void processLines();
    void scheduleProcessing();
    void armReadTimer();
    void stopRouting(const QString &cls, const QString &message);
    void sleepTick();

    QTcpSocket *m_socket = nullptr;
    QList<QByteArray> m_pending; // requests waiting for the connect
    trv::Timer *m_connectTimer = nullptr;
    trv::Timer *m_readTimer = nullptr;
    std::deque<QByteArray> m_lines; // complete lines not handled yet
    qsizetype m_waitingBytes = 0;
    QByteArray m_partial;           // the line being received
    bool m_discarding = false;      // dropping an overlong line up to its end
    bool m_routing = false;
    bool m_handling = false;
    bool m_processScheduled = false;
};
