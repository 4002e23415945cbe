#pragma once
// The bus link: a TCP client for a network bus module or the home server,
// or a serial port for the USB bus interface (only one open at a time), the
// two wire framings, the receive path that hands every word to the decoder,
// and the send primitive with its word builders.
//
// Everything runs on the GUI thread, driven by the sockets' signals. Words
// are handed to TranslateData one at a time from an inbound queue: words that
// arrive while the handler runs (also inside a modal dialog's event loop)
// wait until it returns, and a chained request (PendingRequest) leaves right
// after the handler that set it.
#include "bus/BusDataAccess.h"
#include "bus/BusFraming.h"

#include <QAbstractSocket>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;
namespace trv {
class Timer;
}

class ZavBusConnection : public QObject {
    Q_OBJECT
public:
    explicit ZavBusConnection(QObject *parent = nullptr);
    ~ZavBusConnection() override;

    // --- components -------------------------------------------------------
    QTcpSocket *TCPClient = nullptr;
    QSerialPort *ComPort1 = nullptr;
    bool tcpConnected() const;
    bool comPortOpen() const;
    bool linkOpen() const { return tcpConnected() || comPortOpen(); }

    // The word being handed to the decoder.
    std::uint8_t Lsb = 0;
    std::uint8_t Msb = 0;

    // --- events (each optional) -------------------------------------------
    std::function<void(std::uint8_t lsb, std::uint8_t msb)> TranslateData;
    std::function<void()> ConnectEvent;
    std::function<void()> DisconnectEvent;
    std::function<void()> ClearLedVersionEvent;
    std::function<void()> EraseBusMonitor;
    // Main-window hooks: a line for the bus-monitor list; untick
    // mStayDisconnected; refresh the to-synchronise badge; arm the version
    // question's lights and 2 s answer timer (AskLedVersion).
    std::function<void(const QString &line)> BusMonitorLine;
    std::function<void()> UntickStayDisconnected;
    std::function<void()> UpdateToSync;
    std::function<void()> PrepareVersionQuestion;
    // A question (data-select or misc-select request) went out; the decoder
    // follows its ask flags with it.
    std::function<void()> QuestionAsked;

    // A data-select request sent right after the word being handled: the
    // Data word (PendingRequest, 224 + PendingRequestGrp), then the Select
    // word of the current member. The group goes back to 0 once it is sent.
    bool PendingRequestOn = false;
    int PendingRequest = 0;
    int PendingRequestGrp = 0;

    // --- settings and data ------------------------------------------------
    struct TSerialSettings {
        bool ConnUSB = false;
        QString ConnUSBName;
    };
    // Read at every SetConnection; unset: ConnUSB and ConnUSBName of the
    // application settings.
    std::function<TSerialSettings()> SerialSettings;

    // Not owned; must outlive the link or be reset to nullptr.
    void setBusData(IBusData *data) { m_data = data; }
    IBusData *busData() const { return m_data; }
    void setOfflineQueue(IBusOfflineQueue *queue) { m_queue = queue; }
    IBusOfflineQueue *offlineQueue() const { return m_queue; }

    // --- connection -------------------------------------------------------
    // Opens the serial port (ConnUSB) or starts a TCP connect with a 2 s
    // time-out; returns at once. The result arrives as ConnectEvent and a
    // "Verbonden met " line, or as a "Geen netwerkverbinding! (" line (in
    // the user's language, as every line the link writes in the monitor).
    void SetConnection(const QString &AIP, int APort, const QString &AMessage, bool ASafeProtocol);
    void ResetConnection(bool ShowMessage);
    bool isConnecting() const { return m_connecting; }

    // Takes one serial word from the receive buffer into Lsb/Msb.
    bool GetPacketProtocol();
    // Hands Lsb/Msb to TranslateData.
    void LocalTranslateData();
    // Words received but not yet handed over.
    int inboundCount() const { return int(m_inbound.size()); }
    // Words written on this link that the bus has not given back yet.
    int unheardCount() const { return int(m_unheard.size()); }

    // Opens a serial port as the USB bus interface wants it: 9600 8N1, no
    // flow control, DTR and RTS off (a port that refuses the modem lines
    // still opens). On failure: false, *errorText for the user (see
    // serialOpenErrorText) and *detail the system's reason.
    static bool OpenInterfacePort(QSerialPort &port, const QString &device, QString *errorText,
                                  QString *detail = nullptr);
    // Text for a serial port that would not open (device named; dialout
    // group named for permission denied).
    static QString serialOpenErrorText(const QString &device, QSerialPort::SerialPortError error,
                                       bool accessDenied);

    // --- send primitive and builders ---------------------------------------
    // Sends one word; true when it went out on an open link.
    bool SendData(int ASLsb, int ASMsb, bool AEraseBM);

    // One programming step: the member's Program word (ADDRESS, 240 + GROUP),
    // one data word (ALsb, AMsb) and the position word (Aline, Abank). Every
    // write into a module's memory is one step; the builders below use it.
    // A member without a MemberID (an explicit address) is queued offline by
    // its group and address.
    bool SendProgramStep(const TBusMember &m, int ALsb, int AMsb, int Aline, int Abank = 0);
    // The three words of that step, for a series that sends them later.
    static std::vector<TBusWord> ProgramStepWords(const TBusMember &m, int ALsb, int AMsb, int Aline, int Abank = 0);
    // The data word that programs an action line: its target and function
    // when the line is on, else (0, 0).
    static TBusWord LineWord(const TBusLine &ln);

    // One word of a member's programming that is not built from its
    // Program word (the legacy push-button board names its switch in the
    // MSB: (ADDRESS, 239 + SWITCH)). While the network link is down it
    // queues m, never the member that the word's group nibble would name.
    bool SendMemberWord(const TBusMember &m, int ASLsb, int ASMsb, bool AEraseBM = false);
    // Puts the member on the to-synchronise list (once), as its Program word
    // does while the network link is down: for a series the link broke off
    // after its last Program word, so the module is programmed again later.
    void QueueForSynchronisation(const TBusMember &m);
    // The same for a word that a series held back while the network link
    // was down: a Program word lists the member at its group and address.
    void QueueHeldWord(const TBusWord &w);

    // While a scope lives, the builders that address "the current member"
    // address this member instead (as it is stored, even while another one
    // is shown), and refuse a current line that belongs to another member:
    // a step that runs later still reaches the member it was made for.
    // Scopes nest; the innermost counts. Window thread only.
    class TMemberScope {
    public:
        TMemberScope(ZavBusConnection *link, const QString &memberId);
        ~TMemberScope();
        TMemberScope(const TMemberScope &) = delete;
        TMemberScope &operator=(const TMemberScope &) = delete;
        // A builder refused another member's line while this scope lived.
        bool Refused() const { return m_link && m_link->m_scopeRefusals != m_refusalsBefore; }

    private:
        ZavBusConnection *m_link;
        QString m_was;
        quint64 m_refusalsBefore = 0;
    };
    // The member a scope names now; empty: the current member.
    const QString &ScopedMember() const { return m_scopeMember; }

    bool SendProgramToModule(IBusData *ADataModuleKVS = nullptr);
    bool ProgramALine(bool AGoNext);
    bool ProgramALocalLine(IBusData &ALocal);
    bool SendDataSetDetail(int ALsb, int AMsb);
    bool SendDataSetDetailACT(int ALsb, int AMsb, int Aact, IBusData *ADataModuleKVS = nullptr);
    bool SendDataSetDetailACTAG(int AAd, int AGr, int ALsb, int AMsb, int Aact);
    bool SendDataSetDetailActBank(int ALsb, int AMsb, int Aact, int Abank);
    bool SendParameters(IBusData *ADataModuleKVS = nullptr);
    bool SendInitialize(bool EraseBM);
    bool SendDS(int DSFunct, bool EraseBM, int Grp);
    bool SendMiscSelect(int MSFunct, bool EraseBM);
    bool SendMisc(bool EraseBM);
    bool SendReset(bool EraseBM);
    bool SendToggle(bool EraseBM);
    bool SendSet(bool EraseBM);
    bool SendStatus(bool EraseBM);
    bool SendTimer(bool EraseBM);
    bool SendDimmer(bool EraseBM);
    bool SendVersion(bool EraseBM);
    bool SendReboot(bool EraseBM);
    bool Prog8CharText(const QString &str, int Position, int bank);
    bool ProgCode4Digits(const QString &str, int Position);
    static TAQPCodeBytes GetLSBMSBFromAQPCode(const QString &str);
    bool ProgCode4D_AQP(const QString &str, int Position, int Bank);
    void ClearADataLine(bool Flank, bool Send, bool SwitchLine);

signals:
    // A word went out on the open link (TCP or serial), as it was written.
    void wordSent(quint8 lsb, quint8 msb);
    // The open link closed: lost (the peer vanished, the device went) or
    // reset. Screens that wait for answers end their work on it.
    void linkClosed();
    // The bus gave back a word this link wrote (the bus repeats every word
    // it carries to every interface): that word reached the bus. A word the
    // link wrote is known to have gone out only then.
    void wordHeard(quint8 lsb, quint8 msb);

private:
    // How a word with MSB >= 240 sent while TCP is down finds its member.
    struct QueueHint {
        enum Kind { FromWord, Member, None } kind = FromWord;
        QString memberId;
    };
    bool sendWord(int lsb, int msb, bool erase, QueueHint hint);
    void queueOffline(int lsb, int msb, QueueHint hint);
    bool sendProgramWord(const TBusMember &m);
    bool programLine(const TBusMember &m, const TBusLine &ln);
    bool progCode(const char *where, const QString &str, int Position, int Bank, bool logCode);
    bool sendCommand(int function, bool EraseBM, const char *where);
    std::optional<TBusMember> member(IBusData *dm, const char *where);
    std::optional<TBusLine> scopedLine(const char *where);
    void raiseErase();
    void line(const QString &text);
    static QString nowText();

    void openSerial(const QString &device);
    void onTcpConnected();
    void onTcpError(QAbstractSocket::SocketError e);
    void onTcpDisconnected();
    void onConnectTimeout();
    void connectFailed(const QString &reason);
    void onTcpReadyRead();
    void onSerialReadyRead();
    void onSerialError(QSerialPort::SerialPortError e);
    void linkLost(const QString &reason);
    void postLinkLost(const QString &reason);
    void TCPClientConnected();
    void TCPClientDisconnected();
    void ComPort1AfterOpen();
    void ComPort1AfterClose();
    void dispatchInbound();
    // A word went out on the open link: it waits to be heard back.
    void written(int lsb, int msb);
    // A received word: when it is one this link wrote, it reached the bus.
    void hear(const TBusWord &w);
    static constexpr size_t kUnheardKept = 1024;
    static constexpr size_t kHeardLookAhead = 16;
    void scheduleDispatch();
    void sendPendingRequest();

    IBusData *m_data = nullptr;
    QString m_scopeMember;
    quint64 m_scopeRefusals = 0;
    IBusOfflineQueue *m_queue = nullptr;
    TTcpWordDecoder m_tcpIn;
    TSerialWordDecoder m_serialIn;
    std::deque<TBusWord> m_inbound;
    // Written, oldest first, not yet given back by the bus (bounded: a bus
    // that gives nothing back keeps only the last ones).
    std::deque<TBusWord> m_unheard;
    bool m_dispatching = false;
    bool m_continuationPosted = false;
    bool m_resumePosted = false; // words wait for a nested wait to end
    bool m_connecting = false;
    bool m_resetting = false;
    bool m_safeProtocol = false;
    bool m_lossReported = false;
    bool m_up = false; // a link was opened and has not been reset since
    // "Verbinding verbroken" was said since the link was last up; said
    // already before any link was up, as there is nothing to break yet.
    bool m_breakSaid = true;
    bool m_lossPending = false;
    quint64 m_linkGeneration = 0;
    QString m_host;
    int m_port = 0;
    QString m_serialName;
    QString m_lastSerialMessage;
    trv::Timer *m_connectTimer = nullptr;
};

// The single instance, set while one exists.
extern ZavBusConnection *dmBusConnection;
