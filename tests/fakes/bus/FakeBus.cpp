/*
 * Simulates the installation bus for TCP clients and a program on a pty. Bytes from both
 * transports are cut into two-byte words that meet in handleWord(), where they are logged, echoed
 * and run through a small sequence state that programs, toggles or questions the simulated
 * modules. Answers, echoes and injected words leave through send(), which serves TCP and pty
 * alike. The sequence state is shared by the transports, so words from two clients mix into one
 * sequence. Words in both directions count towards the drop limit, and the resulting close is
 * queued so that the client list is not torn down during a walk. SilentTcpHost stands apart from
 * this and only offers a loopback port with a filled queue.
 */
#include "fakes/bus/FakeBus.h"

#include "platform/core/Clock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace trv::fake {

namespace {
QByteArray tcpBytes(std::uint8_t lsb, std::uint8_t msb)
{
    QByteArray b;
    b.append(char(lsb)).append(char(msb));
    return b;
}
// Low nibble first, each under its own tag: the word (0x2F, 0xB6) becomes 1F 22 46 8B. onPtyRead()
// depends on the same tags to find the word boundaries.
QByteArray serialBytes(std::uint8_t lsb, std::uint8_t msb)
{
    QByteArray b;
    b.append(char(0x10 | (lsb & 15))).append(char(0x20 | (lsb >> 4))).append(char(0x40 | (msb & 15))).append(char(0x80 | (msb >> 4)));
    return b;
}
} // namespace

QByteArray FakeBusModule::image() const
{
    QByteArray img;
    img.append(char(param1)).append(char(param2)).append(char(address)).append(char(0xB0 + group));
    // Only bank 0 is part of the image; find() is used because operator[] would create entries and
    // cannot be called on a const map.
    auto bankIt = memory.find(0);
    for (int line = 2; img.size() < readoutBytes; ++line) {
        std::pair<std::uint8_t, std::uint8_t> v{0, 0};
        if (bankIt != memory.end()) {
            auto it = bankIt->second.find(line);
            if (it != bankIt->second.end())
                v = it->second;
        }
        img.append(char(v.first));
        // An odd readoutBytes ends the image in the middle of a line.
        if (img.size() < readoutBytes)
            img.append(char(v.second));
    }
    // Needed for lengths below 4, where the loop does not run but the four leading bytes are
    // already there.
    img.truncate(readoutBytes);
    return img;
}

FakeBus::FakeBus(QObject *parent) : QObject(parent)
{
    m_started = QDateTime::currentMSecsSinceEpoch();
}

FakeBus::~FakeBus()
{
    for (auto &c : m_clients)
        if (c.socket) {
            // Disconnect first: abort() emits disconnected, and its handler would edit the list
            // being walked and queue a call on an object that is going away.
            c.socket->disconnect(this);
            c.socket->abort();
        }
    m_clients.clear();
    closePty();
}

// Log stamps follow the system's wall clock, so they do not move with a ManualClock that drives
// the answer delays.
qint64 FakeBus::now() const
{
    return QDateTime::currentMSecsSinceEpoch() - m_started;
}

// A positive delay stays at least 1 ms, so a small scale cannot turn a delayed answer into an
// immediate one: 50 ms at 0.001 gives 1, not 0.
int FakeBus::scaled(int ms) const
{
    return ms <= 0 ? 0 : qMax(1, int(ms * m_timeScale));
}

// --- TCP -------------------------------------------------------------------

bool FakeBus::listenTcp(quint16 port)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakeBus::onNewConnection);
    }
    // A server that already listens keeps its port; the port argument is then ignored.
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::LocalHost, port);
}

// Only the listening socket is closed; clients already in m_clients stay connected.
bool FakeBus::relistenTcp()
{
    if (m_server)
        m_server->close();
    return listenTcp(0);
}

quint16 FakeBus::tcpPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

int FakeBus::tcpClientCount() const
{
    int n = 0;
    // An entry whose socket is gone stays in the list until the queued clean-up runs, hence the
    // null check.
    for (auto &c : m_clients)
        if (c.socket && c.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void FakeBus::onNewConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        s->setParent(this);
        m_clients.push_back(TcpClient{s, {}, {}, true});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onTcpRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // A write or flush to a client that went away emits this while
            // send() or onTcpRead() is walking the list: forget the socket
            // now, and drop its entry only once that walk is over.
            for (auto &c : m_clients)
                if (c.socket == s)
                    c.socket = nullptr;
            QMetaObject::invokeMethod(
                this, [this] { m_clients.remove_if([](const TcpClient &c) { return !c.socket; }); },
                Qt::QueuedConnection);
            s->deleteLater();
        });
    }
}

void FakeBus::onTcpRead(QTcpSocket *s)
{
    for (auto &c : m_clients) {
        if (c.socket != s)
            continue;
        // An odd trailing byte stays in the buffer and becomes the LSB of the next word.
        c.in.append(s->readAll());
        // Only a first read that leaves exactly one byte can be a probe; 05 arriving together with
        // a second byte is taken as a word.
        if (c.fresh && m_tcpProbe && c.in.size() == 1 && c.in[0] == char(5)) {
            c.in.clear();
            writeTcp(c, QByteArray("\x06\xF9", 2));
        }
        // From here on a lone 05 is the first half of a word.
        c.fresh = false;
        while (c.in.size() >= 2) {
            const auto lsb = std::uint8_t(c.in[0]), msb = std::uint8_t(c.in[1]);
            c.in.remove(0, 2);
            handleWord(lsb, msb, Transport::Tcp);
        }
        return;
    }
}

void FakeBus::writeTcp(TcpClient &c, const QByteArray &bytes)
{
    if (!c.socket)
        return;
    if (!m_splitTcp) {
        c.socket->write(bytes);
        c.socket->flush();
        return;
    }
    c.out.append(bytes);
    // One timer serves all clients; the flag keeps a second write from starting another drip
    // beside it.
    if (!m_dripArmed) {
        m_dripArmed = true;
        trv::singleShot(2, this, [this] { dripTcp(); });
    }
}

void FakeBus::dripTcp()
{
    m_dripArmed = false;
    bool more = false;
    for (auto &c : m_clients) {
        if (!c.socket || c.out.isEmpty())
            continue;
        // Three bytes at a time: every other word is cut in two.
        c.socket->write(c.out.left(3));
        c.socket->flush();
        c.out.remove(0, 3);
        more = more || !c.out.isEmpty();
    }
    if (more) {
        m_dripArmed = true;
        trv::singleShot(2, this, [this] { dripTcp(); });
    }
}

// --- pty -------------------------------------------------------------------

QString FakeBus::openPty()
{
    if (m_ptyMaster >= 0)
        return m_ptyPath;
    // Non-blocking, because onPtyRead() reads until the pty is empty and writePty() has to notice
    // a full buffer.
    int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m < 0)
        return {};
    if (::grantpt(m) != 0 || ::unlockpt(m) != 0) {
        ::close(m);
        return {};
    }
    const char *name = ::ptsname(m);
    if (!name) {
        ::close(m);
        return {};
    }
    m_ptyPath = QString::fromLocal8Bit(name);
    // Raw line discipline from the start (no echo, no line editing), and a
    // slave descriptor held open so the master never sees a hang-up while
    // the program closes and reopens its port.
    m_ptySlaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_ptySlaveHold >= 0) {
        termios tio{};
        if (::tcgetattr(m_ptySlaveHold, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_ptySlaveHold, TCSANOW, &tio);
        }
    }
    // Set only after the steps that can fail, since a value of 0 or more is what marks the pty as
    // open elsewhere.
    m_ptyMaster = m;
    m_ptyIn.clear();
    m_ptyNotifier = new QSocketNotifier(m, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &FakeBus::onPtyRead);
    return m_ptyPath;
}

void FakeBus::closePty()
{
    if (m_ptyNotifier) {
        // The notifier must stop before its descriptor is closed. It is deleted later because
        // onWord can lead here from within its own signal.
        m_ptyNotifier->setEnabled(false);
        m_ptyNotifier->deleteLater();
        m_ptyNotifier = nullptr;
    }
    if (m_ptyMaster >= 0)
        ::close(m_ptyMaster);
    if (m_ptySlaveHold >= 0)
        ::close(m_ptySlaveHold);
    m_ptyMaster = m_ptySlaveHold = -1;
}

void FakeBus::onPtyRead()
{
    char buf[512];
    for (;;) {
        const ssize_t r = ::read(m_ptyMaster, buf, sizeof buf);
        if (r > 0) {
            m_ptyIn.append(buf, r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        break; // EAGAIN, or EIO while no slave is open
    }
    // Strict decoding: a word starts with a byte tagged 0x10 and continues
    // with 0x20, 0x40, 0x80; anything else is counted and skipped. A lone
    // ENQ at a word boundary is the interface probe.
    while (!m_ptyIn.isEmpty()) {
        const auto b0 = std::uint8_t(m_ptyIn[0]);
        if (b0 == 0x05) {
            m_ptyIn.remove(0, 1);
            ++m_serialProbes;
            writePty(m_serialProbeAnswer);
            continue;
        }
        if ((b0 & 0xF0) != 0x10) {
            m_ptyIn.remove(0, 1);
            ++m_serialGarbageIn;
            continue;
        }
        // The rest of the word has yet to arrive; the bytes wait for the next read.
        if (m_ptyIn.size() < 4)
            break;
        const auto b1 = std::uint8_t(m_ptyIn[1]), b2 = std::uint8_t(m_ptyIn[2]), b3 = std::uint8_t(m_ptyIn[3]);
        if ((b1 & 0xF0) != 0x20 || (b2 & 0xF0) != 0x40 || (b3 & 0xF0) != 0x80) {
            // Only the first byte is dropped, so a word starting among the next three is still
            // found: in 1F 1A 22 46 8B, the 1F goes and 1A starts the word.
            m_ptyIn.remove(0, 1);
            ++m_serialGarbageIn;
            continue;
        }
        m_ptyIn.remove(0, 4);
        handleWord(std::uint8_t((b0 & 15) | ((b1 & 15) << 4)), std::uint8_t((b2 & 15) | ((b3 & 15) << 4)),
                   Transport::Serial);
    }
}

void FakeBus::writePty(const QByteArray &bytes)
{
    if (m_ptyMaster < 0)
        return;
    qsizetype done = 0;
    // Counts the waits of the whole call and is not reset by progress. After about 200 ms of
    // waiting the remaining bytes are dropped.
    int spins = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(m_ptyMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (w > 0) {
            done += w;
            continue;
        }
        if (w < 0 && errno == EAGAIN && ++spins < 200) {
            QThread::msleep(1); // the pty's buffer is full: let the reader catch up
            continue;
        }
        break;
    }
}

// --- words -------------------------------------------------------------------

bool FakeBus::countWord()
{
    // With a limit of 3 the third word still passes and arms the drop; the fourth and later ones
    // are refused until the queued call has run. An echo counts as a word of its own, so one
    // received word with echo uses up two. The count then restarts, and the link drops again after
    // another three.
    if (m_dropPending)
        return false;
    if (m_dropAfter > 0 && ++m_wordsSinceDrop >= m_dropAfter) {
        m_dropPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // What the bus carried before the drop it gave back at once;
                // only the words after it are lost.
                for (auto &c : m_clients)
                    if (c.socket)
                        c.socket->flush();
                closeClients();
                // A half-sent programming step or question is abandoned.
                m_progStep = 0;
                m_dsFunction.reset();
                m_dropPending = false;
                m_wordsSinceDrop = 0;
            },
            Qt::QueuedConnection);
    }
    return true;
}

// One word counts once, however many clients receive it.
void FakeBus::send(std::uint8_t lsb, std::uint8_t msb)
{
    if (!countWord())
        return;
    for (auto &c : m_clients)
        writeTcp(c, tcpBytes(lsb, msb));
    if (m_ptyMaster >= 0)
        writePty(m_serialGarbage + serialBytes(lsb, msb));
}

// Goes straight out without passing handleWord(), so the word is not logged and no module reacts
// to it.
void FakeBus::inject(std::uint8_t lsb, std::uint8_t msb)
{
    send(lsb, msb);
}

void FakeBus::announce(const FakeBusModule &m)
{
    send(std::uint8_t(m.address), std::uint8_t(0xB0 + m.group));
}

// Raw bytes skip both countWord() and the serial garbage prefix.
void FakeBus::injectRaw(Transport t, const QByteArray &bytes)
{
    if (t == Transport::Serial) {
        writePty(bytes);
        return;
    }
    for (auto &c : m_clients)
        writeTcp(c, bytes);
}

void FakeBus::closeClients(bool midWord)
{
    // Closing emits disconnected, which edits m_clients: work on a copy.
    std::vector<QPointer<QTcpSocket>> sockets;
    for (auto &c : m_clients)
        sockets.push_back(c.socket);
    for (auto &s : sockets) {
        if (!s)
            continue;
        if (midWord) {
            s->write(QByteArray(1, char(0x2D)));
            s->flush();
            // Pushes the half word out before the close, which could otherwise discard it.
            s->waitForBytesWritten(100);
        }
        s->disconnectFromHost();
        // A socket still closing is cut off at once instead of lingering until its peer reacts.
        if (s && s->state() != QAbstractSocket::UnconnectedState)
            s->abort();
    }
    if (m_ptyMaster >= 0) {
        if (midWord)
            writePty(QByteArray("\x1D\x22", 2));
        closePty();
    }
}

// The list keeps elements in place, so the returned reference stays valid when more modules are
// added. Duplicates are accepted, and module() then finds the first.
FakeBusModule &FakeBus::addModule(const FakeBusModule &m)
{
    m_modules.push_back(m);
    return m_modules.back();
}

FakeBusModule *FakeBus::module(int group, int address)
{
    for (auto &m : m_modules)
        if (m.group == group && m.address == address)
            return &m;
    return nullptr;
}

std::map<int, std::map<int, std::pair<std::uint8_t, std::uint8_t>>> FakeBus::memorySnapshot(int group, int address)
{
    FakeBusModule *m = module(group, address);
    return m ? m->memory : decltype(m->memory){};
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> FakeBus::receivedPairs() const
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> out;
    out.reserve(m_received.size());
    for (const auto &w : m_received)
        out.emplace_back(w.lsb, w.msb);
    return out;
}

// Counts all words logged since the last clearReceived(), not just those arriving during the wait.
bool FakeBus::waitForWords(size_t count, int timeoutMs)
{
    return trv::test::waitFor([&] { return m_received.size() >= count; }, timeoutMs);
}

// The order matters: a word lost to a drop is neither logged nor handled, and the echo goes out
// before any answer. A silent bus still logs words and stores programming.
void FakeBus::handleWord(std::uint8_t lsb, std::uint8_t msb, Transport via)
{
    if (!countWord())
        return;
    m_received.push_back(Word{lsb, msb, now(), via});
    if (onWord)
        onWord(m_received.back());
    if (m_echo && !m_silent)
        send(lsb, msb);

    // The high nibble is the function, the low one the group: 0xD6 is function 13, Select, for
    // group 6. While a programming step is open this split is ignored, since its data and closing
    // words may hold any value; that is why the step is tested first.
    const int fct = msb >> 4, group = msb & 15;
    // A programming step: Program word, data word, closing word.
    if (m_progStep == 1) {
        m_progLsb = lsb;
        m_progMsb = msb;
        m_progStep = 2;
        return;
    }
    if (m_progStep == 2) {
        m_progStep = 0;
        // The closing word carries the line in its LSB and the bank in its MSB.
        programStep(m_progGroup, m_progAddress, m_progLsb, m_progMsb, lsb, msb);
        return;
    }
    if (fct == 15) {
        m_progStep = 1;
        m_progGroup = group;
        m_progAddress = lsb;
        m_dsFunction.reset();
        return;
    }
    // Only remembers the function; the Select that follows names the module. For example (0x11,
    // 0xE0) then (5, 0xD6) asks module 6.5 for its read-out, function 17.
    if (fct == 14) {
        m_dsFunction = lsb;
        return;
    }
    if (fct == 2) {
        if (FakeBusModule *m = module(group, lsb))
            m->output = !m->output;
        m_dsFunction.reset();
        return;
    }
        if (fct == 13 && m_dsFunction) {
        const int f = *m_dsFunction;
        m_dsFunction.reset();
        dataSelect(f, group, lsb);
        return;
    }
    // Any other word between Data and Select cancels the question.
    m_dsFunction.reset();
}

void FakeBus::programStep(int group, int address, std::uint8_t dl, std::uint8_t dm, int line, int bank)
{
    FakeBusModule *m = module(group, address);
    if (!m)
        return;
    // Stored in whatever bank is named, but only bank 0 also changes the module's fields.
    m->memory[bank][line] = {dl, dm};
    if (bank != 0)
        return;
    if (line == 0 || line == 126) {
        m->param1 = dl;
        m->param2 = dm;
    } else if (line == 1 && (dm & 0xF0) == 0xB0) {
        m->group = dm & 15;
        m->address = dl;
        m->factoryState = (m->group == 0 && m->address == m->factoryAddress);
    }
}

// Silence is checked when the question comes in, not when a delayed answer fires. Both delays are
// added before scaling, and a sum of zero answers within the call.
void FakeBus::answer(FakeBusModule &m, std::vector<std::pair<std::uint8_t, std::uint8_t>> words, int extraDelayMs)
{
    if (m_silent || m.silent || words.empty())
        return;
    const int delay = scaled(m.answerDelayMs + extraDelayMs);
    if (delay == 0) {
        for (auto &w : words)
            send(w.first, w.second);
        return;
    }
    trv::singleShot(delay, this, [this, words] {
        for (auto &w : words)
            send(w.first, w.second);
    });
}

void FakeBus::dataSelect(int function, int group, int address)
{
    for (auto &m : m_modules) {
        // Address 255 selects the whole group, whose modules answer in list order.
        if (m.group != group || (address != 255 && m.address != address))
            continue;
        // Custom answers go before the built-in ones; an empty list mutes that function for the
        // module.
        auto custom = m.dsAnswers.find(function);
        if (custom != m.dsAnswers.end()) {
            answer(m, custom->second);
            continue;
        }
        const auto sys = std::uint8_t(0xB0 + m.answerGroup);
        switch (function) {
        case 15:
            answer(m, {{std::uint8_t(m.answeredVersion.value_or(m.firmware)), sys}});
            break;
        case 16: {
            // By default group 6 takes 60 s, or 30 s at a time scale of 0.5, while group 0 adds no
            // delay.
            const int delay = m.rebootDelayMs >= 0 ? m.rebootDelayMs : 10000 * m.group;
            answer(m, {{std::uint8_t(m.address), std::uint8_t(0xB0 + m.group)}}, delay);
            break;
        }
        case 17: {
            QByteArray img = m.image();
            if (m.readoutStopAfter)
                img.truncate(*m.readoutStopAfter);
            std::vector<std::pair<std::uint8_t, std::uint8_t>> words;
            const auto ro = std::uint8_t(0x90 + m.group);
            for (int i = 0; i < img.size(); ++i) {
                words.emplace_back(std::uint8_t(img[i]), ro);
                // The filler is the byte's index modulo 256, so a 256-byte image takes 512 words.
                words.emplace_back(std::uint8_t(i & 0xFF), ro);
            }
            answer(m, words);
            break;
        }
        case 1:
            answer(m, {{m.param1, 0xBF}});
            break;
        case 0:
            answer(m, {{m.param2, 0xBF}});
            break;
        case 23:
            // Input modules tell their number of connections in group 2.
            if (m.pins > 0)
                answer(m, {{std::uint8_t(m.pins), 0xB2}});
            break;
        default:
            break;
        }
    }
}

// Fills its own listen queue with connections nobody accepts. On failure m_port stays 0, which
// ok() reports, and the destructor still closes what was opened.
SilentTcpHost::SilentTcpHost()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 0) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return;
    // Connections that are never accepted fill the queue.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, as a connect beyond the queue's room would otherwise hold up the
        // constructor.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (c < 0)
            continue;
        ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
        m_fillers.push_back(c);
    }
    // Gives the handshakes time to settle before the port is handed out.
    QThread::msleep(50);
    m_port = ntohs(a.sin_port);
}

SilentTcpHost::~SilentTcpHost()
{
    // The fillers stay open until here because they are what keeps the queue full.
    for (int c : m_fillers)
        ::close(c);
    if (m_listen >= 0)
        ::close(m_listen);
}

} // namespace trv::fake
