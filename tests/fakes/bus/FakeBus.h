#pragma once
// A simulated installation bus for tests and for trying the program by hand
// (tests/fakes/tools/fakebus.cpp).
//
// Transports: a loopback TCP server (two bytes per word, LSB first) and a
// pty whose slave end the program opens as its serial port (four tagged
// nibble bytes per word). Every word received is logged with a time stamp
// and, unless switched off, echoed to every client, as the real bus does.
//
// Modules keep a group, address, type, firmware number, answer group,
// factory address and state, two parameter bytes and a memory of banks and
// lines (two bytes per line; line 0 holds the parameters, line 1 the
// address and system byte). They answer:
//   Data 15 + Select   version: System (firmware, 0xB0 + answer group)
//   Data 16 + Select   reboot: after the module's delay, System (address, 0xB0 + group);
//                      address 255 selects the whole group
//   Data 17 + Select   read-out: the memory image, every byte as a Readout word
//                      (byte, 0x90 + group) followed by a filler Readout word
//   Data 1 / Data 0    the first / second parameter byte as System (byte, 0xBF)
//   Data 23 + Select   an input module's connection count: System (pins, 0xB2)
//   Program, data, (line, bank)   writes the line; line 1 with (a, 0xB0 + g)
//                      moves the module to group g, address a
//   Toggle             switches the module's output
// Faults: silence (bus or module), a wrong or newer version, delayed
// answers, split TCP writes, garbage before serial words, a read-out that
// stops, a peer that closes (also mid-word), injected words and raw bytes.
// Delays are multiplied by the time scale so long waits run fast; they run
// on trv::clock(), so under a ManualClock they fire on advance(). Split TCP
// writes need the system clock.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QSocketNotifier;

namespace trv::fake {

struct FakeBusModule {
    int group = 0;
    int address = 1;
    int type = 1;
    int firmware = 4;
    int answerGroup = 0;
    int factoryAddress = 1;
    bool factoryState = false;
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;
    // The output, switched by every Toggle word to the module.
    bool output = false;
    // bank -> line -> (lsb, msb)
    std::map<int, std::map<int, std::pair<std::uint8_t, std::uint8_t>>> memory;
    int readoutBytes = 256;       // image length sent on a read-out
    int rebootDelayMs = -1;       // -1: 10 s per group number
    int pins = 0;                 // connections answered to Data 23 (0: no answer)

    // Faults.
    bool silent = false;                       // answers nothing (still stores programming)
    std::optional<int> answeredVersion;        // wrong or newer firmware number
    int answerDelayMs = 0;                     // before every answer
    std::optional<int> readoutStopAfter;       // bytes sent before the read-out stops
    // Answers per data-select function, replacing the built-in ones.
    std::map<int, std::vector<std::pair<std::uint8_t, std::uint8_t>>> dsAnswers;

    // The read-out image as the module would send it.
    QByteArray image() const;
};

class FakeBus : public QObject {
    Q_OBJECT
public:
    enum class Transport { Tcp, Serial, Injected };
    struct Word {
        std::uint8_t lsb = 0;
        std::uint8_t msb = 0;
        qint64 atMs = 0; // milliseconds since the fake started
        Transport via = Transport::Tcp;
    };

    explicit FakeBus(QObject *parent = nullptr);
    ~FakeBus() override;

    // Transports ---------------------------------------------------------
    // Listens on 127.0.0.1 (port 0: any free port); false on failure.
    bool listenTcp(quint16 port = 0);
    // Stops listening and listens again on another free port, for a caller
    // that needs the port beside it free too; false on failure.
    bool relistenTcp();
    quint16 tcpPort() const;
    int tcpClientCount() const;
    // Opens a pty; returns the device path the program opens, "" on failure.
    QString openPty();
    QString ptyPath() const { return m_ptyPath; }
    void closePty();

    // Behaviour ----------------------------------------------------------
    void setEcho(bool on) { m_echo = on; }
    void setSilent(bool on) { m_silent = on; }
    void setTimeScale(double scale) { m_timeScale = scale; }
    // TCP: answer a lone 05 at the start of a connection with 06 F9.
    void setTcpProbe(bool on) { m_tcpProbe = on; }
    // TCP: write in 3-byte pieces a few ms apart, so words arrive split.
    void setSplitTcpWrites(bool on) { m_splitTcp = on; }
    // Drops every client after each n words, sent or received (0: never):
    // words after the n-th are lost, as on a link that went down.
    void setDropAfterWords(int n)
    {
        m_dropAfter = n;
        m_wordsSinceDrop = 0;
    }
    // Serial: these bytes go out before every word.
    void setSerialGarbage(const QByteArray &bytes) { m_serialGarbage = bytes; }
    // Serial: the answer to the interface probe (a lone ENQ); empty: none.
    void setSerialProbeAnswer(const QByteArray &bytes) { m_serialProbeAnswer = bytes; }
    // Probes (ENQ bytes) received over the pty.
    int serialProbesReceived() const { return m_serialProbes; }

    // Modules ------------------------------------------------------------
    FakeBusModule &addModule(const FakeBusModule &m);
    FakeBusModule *module(int group, int address);
    std::list<FakeBusModule> &modules() { return m_modules; }
    // Memory snapshot of one module (empty when there is none).
    std::map<int, std::map<int, std::pair<std::uint8_t, std::uint8_t>>> memorySnapshot(int group, int address);

    // Injection ----------------------------------------------------------
    // A word from the bus to every client (value reports, announcements).
    void inject(std::uint8_t lsb, std::uint8_t msb);
    // The module announces itself as after a reboot.
    void announce(const FakeBusModule &m);
    // Raw bytes to every client of one transport.
    void injectRaw(Transport t, const QByteArray &bytes);
    // Closes every TCP client and the pty master; midWord first sends half
    // a word (the first byte on TCP, two of four on serial).
    void closeClients(bool midWord = false);

    // Inspection ---------------------------------------------------------
    const std::vector<Word> &received() const { return m_received; }
    std::vector<std::pair<std::uint8_t, std::uint8_t>> receivedPairs() const;
    void clearReceived() { m_received.clear(); }
    // Runs the event loop until pred() holds or timeoutMs (wall time) passed.
    bool waitForWords(size_t count, int timeoutMs = 3000);
    // Bytes received over the pty that were not part of a well-tagged word.
    int serialGarbageReceived() const { return m_serialGarbageIn; }

    // Called for every word received (after logging, before answering).
    std::function<void(const Word &)> onWord;

private:
    struct TcpClient {
        QPointer<QTcpSocket> socket;
        QByteArray in;
        QByteArray out;
        bool fresh = true;
    };
    void onNewConnection();
    void onTcpRead(QTcpSocket *s);
    void onPtyRead();
    void handleWord(std::uint8_t lsb, std::uint8_t msb, Transport via);
    void answer(FakeBusModule &m, std::vector<std::pair<std::uint8_t, std::uint8_t>> words, int extraDelayMs = 0);
    void send(std::uint8_t lsb, std::uint8_t msb);
    void writeTcp(TcpClient &c, const QByteArray &bytes);
    void dripTcp();
    void writePty(const QByteArray &bytes);
    void programStep(int group, int address, std::uint8_t dl, std::uint8_t dm, int line, int bank);
    void dataSelect(int function, int group, int address);
    int scaled(int ms) const;
    // Counts a word against setDropAfterWords; false once the link is down.
    bool countWord();
    qint64 now() const;

    QTcpServer *m_server = nullptr;
    std::list<TcpClient> m_clients;
    int m_ptyMaster = -1;
    int m_ptySlaveHold = -1;
    QString m_ptyPath;
    QSocketNotifier *m_ptyNotifier = nullptr;
    QByteArray m_ptyIn;
    int m_serialGarbageIn = 0;

    std::list<FakeBusModule> m_modules;
    std::vector<Word> m_received;
    bool m_echo = true;
    bool m_silent = false;
    bool m_tcpProbe = false;
    bool m_splitTcp = false;
    bool m_dripArmed = false;
    QByteArray m_serialGarbage;
    QByteArray m_serialProbeAnswer = QByteArray("\x06\xF9", 2);
    int m_serialProbes = 0;
    double m_timeScale = 1.0;
    qint64 m_started = 0;

    // Sequence state of the words received.
    int m_progStep = 0; // 0 idle, 1 after Program word, 2 after data word
    int m_progGroup = 0, m_progAddress = 0;
    std::uint8_t m_progLsb = 0, m_progMsb = 0;
    std::optional<int> m_dsFunction;

    int m_dropAfter = 0;
    int m_wordsSinceDrop = 0;
    bool m_dropPending = false;
};

// A loopback port that never completes a connect: its listen queue is
// filled and the kernel drops further handshakes, as from a host that does
// not answer.
class SilentTcpHost {
public:
    SilentTcpHost();
    ~SilentTcpHost();
    quint16 port() const { return m_port; }
    bool ok() const { return m_port != 0; }

private:
    int m_listen = -1;
    std::vector<int> m_fillers;
    quint16 m_port = 0;
};

} // namespace trv::fake
