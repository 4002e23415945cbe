/*
 * Keeps one link to the bus, over a network socket or a serial port, and moves two-byte words both
 * ways. Received bytes are decoded into m_inbound, and dispatchInbound later hands them from the
 * event loop to TranslateData, one word at a time through Lsb and Msb. The Send and Prog methods
 * resolve a member, build their words and end in sendWord, which writes to the open link or queues
 * the member for later. Losses are reported through queued calls that end in ResetConnection;
 * m_linkGeneration makes calls left over from an older link harmless, and m_resetting silences
 * signals caused by closing.
 */
#include "bus/TRV_BusConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/NestedWait.h"

#include <QPointer>
#include <QTcpSocket>

#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <unistd.h>


ZavBusConnection *dmBusConnection = nullptr;

namespace {

// Runs a builder body; an exception from the data side is logged and the
// builder reports failure instead of unwinding into the editor.
template <class F>
bool guarded(const char *where, F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavBusConnection.") + QLatin1String(where), e);
    } catch (...) {
        trv::logError(QStringLiteral("ZavBusConnection.") + QLatin1String(where), QStringLiteral("unknown exception"));
    }
    // Reached only after an exception; a body that finished has already returned its own result.
    return false;
}

// Calls an event the main window assigned, if any; what it throws is logged
// under `where` and never reaches the link.
template <class Fn, class... Args>
void raiseEvent(const char *where, const Fn &event, Args &&...args)
{
    if (!event)
        return;
    guarded(where, [&] {
        event(std::forward<Args>(args)...);
        return true;
    });
}

} // namespace

ZavBusConnection::ZavBusConnection(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmBusConnection"));
    TCPClient = new QTcpSocket(this);
    TCPClient->setObjectName(QStringLiteral("TCPClient"));
    ComPort1 = new QSerialPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    // connectToHost returns at once, so this timer is what limits how long an attempt may take.
    m_connectTimer = new trv::Timer(this);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(2000);
    m_connectTimer->onTimeout = [this] { onConnectTimeout(); };

    connect(TCPClient, &QTcpSocket::connected, this, &ZavBusConnection::onTcpConnected);
    connect(TCPClient, &QTcpSocket::errorOccurred, this, &ZavBusConnection::onTcpError);
    connect(TCPClient, &QTcpSocket::disconnected, this, &ZavBusConnection::onTcpDisconnected);
    connect(TCPClient, &QTcpSocket::readyRead, this, &ZavBusConnection::onTcpReadyRead);
    connect(ComPort1, &QSerialPort::readyRead, this, &ZavBusConnection::onSerialReadyRead);
    connect(ComPort1, &QSerialPort::errorOccurred, this, &ZavBusConnection::onSerialError);

    // The first arg fills both %1 places with the position, the second fills %2 with the tag.
    m_serialIn.onMisframed = [](int position, int tag) {
        trv::logInfo(QStringLiteral("ZavBusConnection.GetPacketProtocol %1 <> %1, but: %2").arg(position).arg(tag));
    };

    // The first instance becomes the global one; a later instance does not replace it, and the
    // destructor clears the pointer only for the instance it names.
    if (!dmBusConnection)
        dmBusConnection = this;
}

ZavBusConnection::~ZavBusConnection()
{
    if (dmBusConnection == this)
        dmBusConnection = nullptr;
    m_resetting = true; // no events from the closing components
    try {
        if (ComPort1->isOpen())
            ComPort1->close();
        TCPClient->abort();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavBusConnection.DataModuleDestroy/TCPThread"), e);
    }
}

bool ZavBusConnection::tcpConnected() const
{
    return TCPClient->state() == QAbstractSocket::ConnectedState;
}

bool ZavBusConnection::comPortOpen() const
{
    return ComPort1->isOpen();
}

QString ZavBusConnection::nowText()
{
    return trv::clock().now().toString(QStringLiteral("hh:mm:ss"));
}

void ZavBusConnection::line(const QString &text)
{
    raiseEvent("BusMonitorLine", BusMonitorLine, text);
}

void ZavBusConnection::raiseErase()
{
    raiseEvent("EraseBusMonitor", EraseBusMonitor);
}

// ---------------------------------------------------------------------------
// Connection

void ZavBusConnection::SetConnection(const QString &AIP, int APort, const QString &AMessage, bool ASafeProtocol)
{
    trv::logInfo(QStringLiteral("ZavBusConnection.SetConnection: %1:%2,%3").arg(AIP).arg(APort).arg(AMessage));
    // An assigned SerialSettings hook takes the place of the stored application settings.
    const TSerialSettings serial = SerialSettings ? SerialSettings()
                                                  : TSerialSettings{TKVSXEAppIniSettings::ConnUSB(),
                                                                    TKVSXEAppIniSettings::ConnUSBName()};
    // The serial choice wins over the network arguments: address, port and ASafeProtocol are then
    // not used.
    if (serial.ConnUSB) {
        openSerial(serial.ConnUSBName);
        return;
    }
    // Returns before any reset, so a link that is open now stays open.
    if (AIP.isEmpty()) {
        trv::logInfo(QStringLiteral("Cancelled SetConnection: No valid IP"));
        return;
    }
    // An open link given up for a new one breaks: said between its
    // "Verbonden met" and the next.
    ResetConnection(linkOpen());
    // Without this check the quint16 cast below would wrap: port 65537 would become port 1.
    if (APort < 0 || APort > 65535) {
        trv::logError(QStringLiteral("ZavBusConnection.SetConnection, Exception 3: ERangeError"),
                      QStringLiteral("port %1 out of range").arg(APort));
        ResetConnection(false);
        return;
    }
    m_host = AIP;
    m_port = APort;
    m_safeProtocol = ASafeProtocol;
    // Raised before connecting, so that error and loss calls still queued for the previous link no
    // longer match and do nothing.
    ++m_linkGeneration;
    m_lossPending = false;
    m_lossReported = false;
    m_connecting = true;
    // The attempt ends in onTcpConnected, onTcpError or onConnectTimeout, whichever comes first;
    // m_connecting tells them that it is still undecided.
    m_connectTimer->start(2000);
    TCPClient->connectToHost(AIP, quint16(APort));
}

void ZavBusConnection::openSerial(const QString &device)
{
    m_serialName = device;
    if (comPortOpen()) {
        // Already open on this link: a serial link is opened without a reset.
        if (ComPort1->portName() == device || ComPort1->portName() == QFileInfo(device).fileName())
            return;
        ResetConnection(false);
    }
    // sendWord prefers a connected socket, so a network link left open would take the words meant
    // for the serial port.
    if (tcpConnected() || m_connecting)
        ResetConnection(false);
    // Bytes and unheard words of an earlier link must not be matched with those of the new one.
    m_serialIn.clear();
    m_unheard.clear();
    QString text, detail;
    if (!OpenInterfacePort(*ComPort1, device, &text, &detail)) {
        trv::logError(QStringLiteral("ZavBusConnection.SetConnection/USB"), text + QStringLiteral(" (") + detail + QLatin1Char(')'));
        line(text);
        // The automatic reconnect retries every few seconds: tell the user
        // once per distinct problem, not at every retry.
        if (text != m_lastSerialMessage) {
            // Remembered until a port opens, so the same text is not shown again while retries
            // keep failing for the same reason.
            m_lastSerialMessage = text;
            trv::prompts().message(text, trv::PromptKind::Warning);
        }
        ResetConnection(true);
        return;
    }
    // Forgotten on success, so that the same problem arising later is shown again.
    m_lastSerialMessage.clear();
    ++m_linkGeneration;
    m_lossPending = false;
    m_lossReported = false;
    // The connect event comes first, then the monitor line, and last the question that waited for
    // a link.
    ComPort1AfterOpen();
    line(trv::promptText(QStringLiteral("Verbonden met %1 (%2)")).arg(device, nowText()));
    if (UntickStayDisconnected)
        UntickStayDisconnected();
    sendPendingRequest();
}

bool ZavBusConnection::OpenInterfacePort(QSerialPort &port, const QString &device, QString *errorText,
                                         QString *detail)
{
    port.setPortName(device);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        const QByteArray path = device.toLocal8Bit();
        // PermissionError covers both missing rights and a port held by another program; access()
        // tells them apart. errno is read only when access() has just failed, before another call
        // can change it.
        const bool denied = ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
        if (errorText)
            *errorText = serialOpenErrorText(device, port.error(), denied);
        if (detail)
            *detail = port.errorString();
        // Cleared only after the error code and text have been taken, since clearing resets them.
        port.clearError();
        return false;
    }
    // Interfaces (and ptys) that refuse the modem lines still work.
    if (!port.setDataTerminalReady(false) || !port.setRequestToSend(false)) {
        trv::logInfo(QStringLiteral("ZavBusConnection.OpenInterfacePort: DTR/RTS not set on %1: %2")
                         .arg(device, port.errorString()));
        port.clearError();
    }
    return true;
}

QString ZavBusConnection::serialOpenErrorText(const QString &device, QSerialPort::SerialPortError error,
                                              bool accessDenied)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        if (device.trimmed().isEmpty())
            return QStringLiteral("Er is geen seriële poort ingesteld voor de USB-businterface.");
        return QStringLiteral("De seriële poort %1 bestaat niet. Is de USB-businterface aangesloten?").arg(device);
    case QSerialPort::PermissionError:
        // Missing rights call for the advice about the group; otherwise the same error code means
        // that the port is in use.
        if (accessDenied)
            return QStringLiteral("Geen toegang tot de seriële poort %1. Voeg de gebruiker toe aan de groep "
                                  "'dialout' (sudo usermod -aG dialout $USER) en meld opnieuw aan.")
                .arg(device);
        return QStringLiteral("De seriële poort %1 is in gebruik door een ander programma.").arg(device);
    case QSerialPort::OpenError:
        return QStringLiteral("De seriële poort %1 is al geopend.").arg(device);
    default:
        return QStringLiteral("De seriële poort %1 kan niet geopend worden.").arg(device);
    }
}

void ZavBusConnection::ResetConnection(bool ShowMessage)
{
    // Open until now, or lost a moment ago (the socket is closed already).
    const bool wasOpen = m_up || linkOpen();
    // Both states are noted before the flags below are cleared, because the break message and
    // linkClosed depend on them at the end.
    const bool wasConnecting = m_connecting;
    m_up = false;
    // Saved and put back rather than set to false: a disconnect handler may call this method
    // again, and the inner call must not lift the guard of the outer one.
    const bool wasResetting = m_resetting;
    m_resetting = true;
    m_connecting = false;
    m_connectTimer->stop();
    if (comPortOpen()) {
        try {
            ComPort1->close();
            ComPort1->clearError();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.ResetConnection/USB"), e);
        }
        // Only undecoded bytes go. Whole words already in m_inbound are kept and still reach the
        // handler.
        m_serialIn.clear();
        m_unheard.clear();
        ComPort1AfterClose();
    } else {
        try {
            // Words handed over already still go out (the end of an
            // upload); then the connection is dropped.
            if (TCPClient->state() == QAbstractSocket::ConnectedState)
                TCPClient->flush();
            // abort() throws away unsent data and signals the disconnect at once; m_resetting
            // keeps onTcpDisconnected from reporting that as a loss.
            TCPClient->abort();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.ResetConnection/TCP"), e);
        }
        m_tcpIn.clear();
        m_unheard.clear();
        // Runs even when no socket was connected, so a DisconnectEvent handler must cope with a
        // call for a link that never came up.
        TCPClientDisconnected();
    }
    m_resetting = wasResetting;
    // Said once per break: a link that was down already, and said so, is
    // not broken again.
    if (ShowMessage && (wasOpen || wasConnecting || !m_breakSaid)) {
        line(trv::promptText(QStringLiteral("Verbinding verbroken (%1)")).arg(nowText()));
        m_breakSaid = true;
    }
    // Emitted last, when flags and buffers are settled, and not for an attempt that never
    // connected.
    if (wasOpen)
        emit linkClosed();
}

void ZavBusConnection::TCPClientConnected()
{
    // m_up outlives the socket's own state, so ResetConnection can still tell that a link was open
    // after the peer has closed it.
    m_up = linkOpen();
    m_breakSaid = false;
    raiseEvent("TCPClientConnected", ConnectEvent);
}

void ZavBusConnection::TCPClientDisconnected()
{
    raiseEvent("TCPClientDisconnected", DisconnectEvent);
}

void ZavBusConnection::ComPort1AfterOpen()
{
    TCPClientConnected();
}

void ZavBusConnection::ComPort1AfterClose()
{
    TCPClientDisconnected();
}

void ZavBusConnection::onTcpConnected()
{
    // A success that arrives after the timeout or a reset belongs to an attempt already given up.
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connectTimer->stop();
    m_tcpIn.clear();
    m_unheard.clear();
    // Single words, question and answer: do not hold them back to fill segments.
    TCPClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    TCPClientConnected();
    // The connect event above may have closed the link again, hence the new check. The words sent
    // are (0, 0), (1, 0), (2, 0) and (3, 0).
    if (tcpConnected() && m_safeProtocol) {
        trv::logInfo(QStringLiteral("Sending SafeProtocolData"));
        for (int i = 0; i < 4; ++i)
            SendData(i, 0, true);
    }
    if (tcpConnected()) {
        // Written after the four words above, because each of them raises the erase event for the
        // monitor.
        line(trv::promptText(QStringLiteral("Verbonden met %1/%2 (%3)")).arg(m_host).arg(m_port).arg(nowText()));
        if (UntickStayDisconnected)
            UntickStayDisconnected();
        sendPendingRequest();
    }
}

void ZavBusConnection::onConnectTimeout()
{
    if (!m_connecting)
        return;
    // The figure repeats the interval set in the constructor and in SetConnection; change them
    // together.
    connectFailed(QStringLiteral("no answer within 2000 ms"));
}

void ZavBusConnection::connectFailed(const QString &reason)
{
    // The timer and a queued socket error can both report the same attempt; the first one clears
    // m_connecting and the second stops here.
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connectTimer->stop();
    trv::logError(QStringLiteral("ZavBusConnection.SetConnection"),
                  QStringLiteral("connect to %1:%2 failed: %3").arg(m_host).arg(m_port).arg(reason));
    line(trv::promptText(QStringLiteral("Geen netwerkverbinding! (%1)")).arg(nowText()));
    // No break message, as the failure line has just been written.
    ResetConnection(false);
}

void ZavBusConnection::onTcpError(QAbstractSocket::SocketError)
{
    if (m_resetting)
        return;
    // Taken now, because the queued call runs later, when the socket may hold another text.
    const QString reason = TCPClient->errorString();
    // Never reset the socket from inside its own signal: continue from the
    // event loop, unless another connect has started meanwhile.
    if (m_connecting) {
        // A connect started before the queued call runs raises the generation, and the old failure
        // then leaves the new attempt alone.
        const quint64 gen = m_linkGeneration;
        QMetaObject::invokeMethod(
            this, [this, reason, gen] { if (gen == m_linkGeneration) connectFailed(reason); },
            Qt::QueuedConnection);
        return;
    }
    postLinkLost(reason);
}

void ZavBusConnection::onTcpDisconnected()
{
    // While an attempt is under way its failure is reported by onTcpError or the timer, not as the
    // loss of a link.
    if (m_resetting || m_connecting)
        return;
    postLinkLost(QStringLiteral("peer closed the connection"));
}

void ZavBusConnection::onSerialError(QSerialPort::SerialPortError e)
{
    if (m_resetting || e == QSerialPort::NoError || !comPortOpen())
        return;
    // Only these two codes count as a lost device; other errors leave the port open.
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError)
        return;
    postLinkLost(ComPort1->errorString());
}

void ZavBusConnection::postLinkLost(const QString &reason)
{
    // A vanished device can raise a storm of errors: one report is enough.
    if (m_lossPending || m_lossReported)
        return;
    // Covers the time until the queued call runs; from then on m_lossReported holds back further
    // reports, until a new link clears both.
    m_lossPending = true;
    const quint64 gen = m_linkGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, reason, gen] {
            // The flag is left alone here: the newer link cleared it at its start and may have set
            // it again for a loss of its own.
            if (gen != m_linkGeneration)
                return;
            m_lossPending = false;
            linkLost(reason);
        },
        Qt::QueuedConnection);
}

void ZavBusConnection::linkLost(const QString &reason)
{
    if (m_lossReported)
        return;
    m_lossReported = true;
    // Words that arrived before the loss are still handed over; a half word
    // is dropped with the link.
    if (TCPClient->bytesAvailable() > 0)
        onTcpReadyRead();
    else if (comPortOpen() && ComPort1->bytesAvailable() > 0)
        onSerialReadyRead();
    // Chosen before the reset, which closes the port and would make each loss look like one of the
    // network link.
    const QString where = comPortOpen() ? QStringLiteral("ZavBusConnection.TcpThreadRun/USB")
                                        : QStringLiteral("ZavBusConnection.TcpThreadRun/TCP");
    trv::logError(where, QStringLiteral("link lost: %1").arg(reason));
    // The installer sees the break on the monitor (once), before the
    // attempts to connect again.
    ResetConnection(true);
}

// ---------------------------------------------------------------------------
// Receiving

void ZavBusConnection::onTcpReadyRead()
{
    const QByteArray data = TCPClient->readAll();
    m_tcpIn.append(data);
    TBusWord w;
    while (m_tcpIn.next(w)) {
        // The echo is matched on arrival, so wordHeard can come well before the handler gets the
        // same word from the queue.
        hear(w);
        m_inbound.push_back(w);
    }
    scheduleDispatch();
}

void ZavBusConnection::written(int lsb, int msb)
{
    // The casts keep the low eight bits of each value. The list is bounded: beyond kUnheardKept
    // the oldest word is forgotten.
    m_unheard.push_back(TBusWord{std::uint8_t(lsb), std::uint8_t(msb)});
    if (m_unheard.size() > kUnheardKept)
        m_unheard.pop_front();
    // Tells that the link accepted the word for writing, not that the bus has carried it;
    // wordHeard reports that.
    emit wordSent(quint8(lsb), quint8(msb));
}

void ZavBusConnection::hear(const TBusWord &w)
{
    // The bus gives our words back in order, between the words of others;
    // one it lost (a collision) is passed over once a later one comes back.
    const size_t look = std::min<size_t>(m_unheard.size(), kHeardLookAhead);
    // A word not found within the look-ahead is taken as another sender's and changes nothing.
    for (size_t i = 0; i < look; ++i) {
        if (m_unheard[i] == w) {
            // With A, B and C waiting, hearing C at i = 2 removes all three but emits wordHeard
            // for C alone; A and B count as lost.
            m_unheard.erase(m_unheard.begin(), m_unheard.begin() + std::ptrdiff_t(i) + 1);
            emit wordHeard(w.Lsb, w.Msb);
            return;
        }
    }
}

void ZavBusConnection::onSerialReadyRead()
{
    const QByteArray data = ComPort1->readAll();
    m_serialIn.append(data);
    TBusWord w;
    // A step that is neither a word nor NeedMore just goes round again, so decoding resumes after
    // it within the same call.
    for (;;) {
        const auto step = m_serialIn.next(w);
        if (step == TSerialWordDecoder::Step::NeedMore)
            break;
        if (step == TSerialWordDecoder::Step::Word) {
            hear(w);
            m_inbound.push_back(w);
        }
    }
    scheduleDispatch();
}

void ZavBusConnection::scheduleDispatch()
{
    // Handlers run from the event loop, never inside the socket's readyRead:
    // a socket does not report new data while its own readyRead is being
    // handled, so a modal dialog opened by a handler would otherwise starve
    // the link.
    if (m_inbound.empty() || m_dispatching || m_continuationPosted)
        return;
    // Allows one queued call at a time, however often bytes arrive before it runs.
    m_continuationPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before dispatching, since a full slice posts its own continuation and would
            // otherwise be refused.
            m_continuationPosted = false;
            dispatchInbound();
        },
        Qt::QueuedConnection);
}

// Takes a word straight from the serial decoder, past hear and the inbound queue. Any step other
// than a whole word gives false and leaves Lsb and Msb unchanged.
bool ZavBusConnection::GetPacketProtocol()
{
    TBusWord w;
    if (m_serialIn.next(w) != TSerialWordDecoder::Step::Word)
        return false;
    Lsb = w.Lsb;
    Msb = w.Msb;
    return true;
}

// Passes on the members Lsb and Msb, so the caller must set them first. Exceptions from the
// handler stop in raiseEvent, which lets dispatchInbound reach the line that clears m_dispatching.
void ZavBusConnection::LocalTranslateData()
{
    raiseEvent("LocalTranslateData", TranslateData, Lsb, Msb);
}

void ZavBusConnection::dispatchInbound()
{
    // A handler that runs a nested event loop gets no second word until it
    // returns: the outer call below hands the waiting words over afterwards.
    if (m_dispatching)
        return;
    // The window thread waits for an answer in a nested loop: a word now
    // could post into a dataset the waiting code is reading. It goes after.
    if (trv::NestedWait::Active()) {
        // Words may keep arriving during the wait; one resume call is enough for all of them.
        if (!m_resumePosted) {
            m_resumePosted = true;
            // The wait can outlast this object, so the callback holds a QPointer and checks it
            // before use.
            trv::NestedWait::WhenDone([self = QPointer<ZavBusConnection>(this)] {
                if (!self)
                    return;
                self->m_resumePosted = false;
                self->dispatchInbound();
            });
        }
        return;
    }
    m_dispatching = true;
    int handled = 0;
    // A backlog (a link found again, a busy machine) is handed over in
    // slices: at most 256 words or about 10 ms of handling, then the window
    // paints and its timers run before the rest. Wall time, as it is the
    // window's own time that is shared out.
    QElapsedTimer slice;
    slice.start();
    while (!m_inbound.empty()) {
        // The time limit applies only after the first word, so each slice hands over at least one,
        // even after a slow start.
        if (handled == 256 || (handled > 0 && slice.elapsed() >= 10)) {
            // Must be cleared first: scheduleDispatch returns at once while it is set, and the
            // rest would be left waiting.
            m_dispatching = false;
            scheduleDispatch();
            return;
        }
        // Copied and removed before the handler runs, so new arrivals or a nested event loop
        // cannot disturb the word in hand.
        const TBusWord w = m_inbound.front();
        m_inbound.pop_front();
        Lsb = w.Lsb;
        Msb = w.Msb;
        LocalTranslateData();
        // Checked after each word, so a question that the handler has just left pending goes out
        // before the next word is handled.
        sendPendingRequest();
        ++handled;
    }
    m_dispatching = false;
}

void ZavBusConnection::sendPendingRequest()
{
    if (!PendingRequestOn || !linkOpen())
        return;
    // Cleared before sending, because SendDS raises QuestionAsked and its handler may set a new
    // request. A failed send is therefore not repeated, while a request made without a link stays
    // waiting.
    PendingRequestOn = false;
    const int grp = PendingRequestGrp;
    PendingRequestGrp = 0;
    SendDS(PendingRequest, false, grp);
}

// ---------------------------------------------------------------------------
// Sending

bool ZavBusConnection::SendData(int ASLsb, int ASMsb, bool AEraseBM)
{
    // The default hint makes queueOffline find the member by the group and address in the word
    // itself.
    return sendWord(ASLsb, ASMsb, AEraseBM, QueueHint{});
}

void ZavBusConnection::queueOffline(int lsb, int msb, QueueHint hint)
{
    if (!m_queue)
        return;
    std::optional<QString> id;
    try {
        // A hint that names a member is used as it stands; otherwise MSB 243 and LSB 12 are looked
        // up as group 3, address 12.
        if (hint.kind == QueueHint::Member)
            id = hint.memberId;
        else
            id = m_queue->MemberAt(msb & 15, lsb & 0xFF);
        if (!id) {
            trv::logInfo(QStringLiteral("ZavBusConnection.SendData: no member at %1.%2 to queue")
                             .arg(msb & 15)
                             .arg(lsb & 0xFF));
            return;
        }
        // A member is queued once, however many of its words could not be sent; UpdateToSync is
        // then not called again.
        if (m_queue->Contains(*id))
            return;
        m_queue->Append(*id);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavBusConnection.SendData/Writing ToSend record(%1)").arg(id.value_or(QString())), e);
        return;
    }
    // Has its own try block, so a failing display update is not logged as a failed queue entry;
    // the member stays queued.
    if (UpdateToSync) {
        try {
            UpdateToSync();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.SendData/UpdateToSync"), e);
        }
    }
}

bool ZavBusConnection::sendWord(int lsb, int msb, bool erase, QueueHint hint)
{
    // Only function 15, an MSB of 240 or more, queues a member. The test looks at the socket
    // alone, so a word that goes out over the serial port is queued as well.
    if ((msb & 0xFF) >= 240 && hint.kind != QueueHint::None && !tcpConnected())
        queueOffline(lsb, msb, hint);
    if (erase)
        raiseErase();
    if (tcpConnected()) {
        const QByteArray b = BusFraming::encodeTcp(lsb, msb);
        // A partly accepted word counts as a failure and is not entered as sent, so no echo is
        // awaited for it.
        if (TCPClient->write(b) != b.size()) {
            trv::logError(QStringLiteral("BusConnection SendData TCP"), TCPClient->errorString());
            return false;
        }
        written(lsb, msb);
        return true;
    }
    if (comPortOpen()) {
        const QByteArray b = BusFraming::encodeSerial(lsb, msb);
        if (ComPort1->write(b) != b.size()) {
            trv::logError(QStringLiteral("BusConnection SendData COM"), ComPort1->errorString());
            return false;
        }
        written(lsb, msb);
        return true;
    }
    // Without a link the result is false even when the member has just been queued.
    return false;
}

std::optional<TBusMember> ZavBusConnection::member(IBusData *dm, const char *where)
{
    // An explicit data source overrides the scope. Without one, a set scope decides, and if its
    // member is missing there is no fallback to the current member, which would address the wrong
    // module.
    IBusData *src = dm ? dm : m_data;
    if (!dm && !m_scopeMember.isEmpty()) {
        std::optional<TBusMember> m = src ? src->MemberById(m_scopeMember) : std::nullopt;
        if (!m)
            trv::logError(QStringLiteral("ZavBusConnection.") + QLatin1String(where),
                          QStringLiteral("member %1 is not there").arg(m_scopeMember));
        return m;
    }
    std::optional<TBusMember> m = src ? src->CurrentMember() : std::nullopt;
    if (!m)
        trv::logError(QStringLiteral("ZavBusConnection.") + QLatin1String(where), QStringLiteral("no current member"));
    return m;
}

std::optional<TBusLine> ZavBusConnection::scopedLine(const char *where)
{
    // With no line at all the result is empty without a log entry; the caller decides whether that
    // is worth reporting.
    std::optional<TBusLine> ln = m_data ? m_data->CurrentLine() : std::nullopt;
    if (ln && !m_scopeMember.isEmpty() && ln->MemberID != m_scopeMember) {
        // The lines in view are another member's: writing one would give
        // the scope's module a line it never had.
        ++m_scopeRefusals;
        trv::logError(QStringLiteral("ZavBusConnection.") + QLatin1String(where),
                      QStringLiteral("line %1 shown is of member %2, not of %3: not sent")
                          .arg(ln->ActionNr)
                          .arg(ln->MemberID, m_scopeMember));
        return std::nullopt;
    }
    return ln;
}

ZavBusConnection::TMemberScope::TMemberScope(ZavBusConnection *link, const QString &memberId)
    : m_link(link)
{
    if (m_link) {
        // The previous scope is kept and put back by the destructor, so scopes can nest as long as
        // they end in reverse order. A null link makes the scope do nothing.
        m_was = m_link->m_scopeMember;
        m_refusalsBefore = m_link->m_scopeRefusals;
        m_link->m_scopeMember = memberId;
    }
}

ZavBusConnection::TMemberScope::~TMemberScope()
{
    if (m_link)
        m_link->m_scopeMember = m_was;
}

bool ZavBusConnection::sendProgramWord(const TBusMember &m)
{
    // An explicit address (no member row) is queued by its group and address.
    const QueueHint hint = m.MemberID.isEmpty() ? QueueHint{} : QueueHint{QueueHint::Member, m.MemberID};
    // Function 15 sits in the high nibble: group 3 gives 243. This holds for groups 0 to 15.
    return sendWord(m.Address, 240 + m.Group, false, hint);
}

namespace {
// Data and closing words never queue a member, whatever their MSB.
const QString kNone;
} // namespace

bool ZavBusConnection::SendProgramStep(const TBusMember &m, int ALsb, int AMsb, int Aline, int Abank)
{
    const QueueHint none{QueueHint::None, kNone};
    bool ok = sendProgramWord(m);
    ok &= sendWord(ALsb, AMsb, false, none);
    ok &= sendWord(Aline, Abank, false, none);
    return ok;
}

// Builds the words SendProgramStep sends, in the same order, without sending them; a change to one
// must be made in the other.
std::vector<TBusWord> ZavBusConnection::ProgramStepWords(const TBusMember &m, int ALsb, int AMsb, int Aline, int Abank)
{
    auto w = [](int lsb, int msb) { return TBusWord{std::uint8_t(lsb), std::uint8_t(msb)}; };
    return {w(m.Address, 240 + m.Group), w(ALsb, AMsb), w(Aline, Abank)};
}

// Only an On_Off of -1 carries the line's content: address 50, group 2 and function 112 give (50,
// 114). Any other value gives (0, 0), which programs an empty line.
TBusWord ZavBusConnection::LineWord(const TBusLine &ln)
{
    if (ln.On_Off == -1)
        return TBusWord{std::uint8_t(ln.Aad), std::uint8_t(ln.Agr + ln.Function)};
    return TBusWord{0, 0};
}

bool ZavBusConnection::programLine(const TBusMember &m, const TBusLine &ln)
{
    const TBusWord d = LineWord(ln);
    return SendProgramStep(m, d.Lsb, d.Msb, ln.ActionNr);
}

// The member is named in the hint, so a word that has to be queued is not looked up by its own
// bytes.
bool ZavBusConnection::SendMemberWord(const TBusMember &m, int ASLsb, int ASMsb, bool AEraseBM)
{
    return sendWord(ASLsb, ASMsb, AEraseBM, QueueHint{QueueHint::Member, m.MemberID});
}

// Queues whatever the state of the link and sends nothing. Without a MemberID the member is found
// by group and address.
void ZavBusConnection::QueueForSynchronisation(const TBusMember &m)
{
    queueOffline(m.Address, 240 + m.Group, m.MemberID.isEmpty() ? QueueHint{} : QueueHint{QueueHint::Member, m.MemberID});
}

// Words below 240 are dropped here, as sendWord would not queue them either.
void ZavBusConnection::QueueHeldWord(const TBusWord &w)
{
    if (w.Msb >= 240)
        queueOffline(w.Lsb, w.Msb, QueueHint{});
}

bool ZavBusConnection::SendProgramToModule(IBusData *ADataModuleKVS)
{
    // Sends the opening word of a program step only; the data and closing words are left to the
    // caller.
    return guarded("SendProgramToModule", [&] {
        auto m = member(ADataModuleKVS, "SendProgramToModule");
        return m && sendProgramWord(*m);
    });
}

bool ZavBusConnection::ProgramALine(bool AGoNext)
{
    return guarded("ProgramALine", [&] {
        auto m = member(nullptr, "ProgramALine");
        auto ln = scopedLine("ProgramALine");
        // member and scopedLine each log their own refusals; this adds the entry for a missing
        // line, so a line of another member is logged twice.
        if (!m || !ln) {
            if (m)
                trv::logError(QStringLiteral("ZavBusConnection.ProgramALine"), QStringLiteral("no current line"));
            return false;
        }
        const bool ok = programLine(*m, *ln);
        // Moves on even when sending failed, so a loop over the lines still comes to an end.
        // m_data cannot be null here, because the line came from it.
        if (AGoNext)
            m_data->NextLine();
        return ok;
    });
}

bool ZavBusConnection::ProgramALocalLine(IBusData &ALocal)
{
    // Member and line both come from ALocal, so the member scope plays no part.
    return guarded("ProgramALocalLine", [&] {
        auto m = member(&ALocal, "ProgramALocalLine");
        auto ln = ALocal.CurrentLine();
        return m && ln && programLine(*m, *ln);
    });
}

bool ZavBusConnection::SendDataSetDetail(int ALsb, int AMsb)
{
    // Sends the given bytes to the number of the current line, whatever that line holds itself.
    return guarded("SendDataSetDetail", [&] {
        auto m = member(nullptr, "SendDataSetDetail");
        auto ln = scopedLine("SendDataSetDetail");
        return m && ln && SendProgramStep(*m, ALsb, AMsb, ln->ActionNr);
    });
}

bool ZavBusConnection::SendDataSetDetailACT(int ALsb, int AMsb, int Aact, IBusData *ADataModuleKVS)
{
    // The line number is given by the caller, so the line in view is neither read nor checked
    // against the scope.
    return guarded("SendDataSetDetailACT", [&] {
        auto m = member(ADataModuleKVS, "SendDataSetDetailACT");
        return m && SendProgramStep(*m, ALsb, AMsb, Aact);
    });
}

bool ZavBusConnection::SendDataSetDetailACTAG(int AAd, int AGr, int ALsb, int AMsb, int Aact)
{
    return guarded("SendDataSetDetailACTAG", [&] {
        // With MemberID left empty, sendProgramWord falls back on group and address when the word
        // has to be queued.
        TBusMember explicitAddress;
        explicitAddress.Group = AGr;
        explicitAddress.Address = AAd;
        return SendProgramStep(explicitAddress, ALsb, AMsb, Aact);
    });
}

bool ZavBusConnection::SendDataSetDetailActBank(int ALsb, int AMsb, int Aact, int Abank)
{
    return guarded("SendDataSetDetailActBank", [&] {
        auto m = member(nullptr, "SendDataSetDetailActBank");
        return m && SendProgramStep(*m, ALsb, AMsb, Aact, Abank);
    });
}

bool ZavBusConnection::SendParameters(IBusData *ADataModuleKVS)
{
    raiseErase();
    const bool ok = guarded("SendParameters", [&] {
        auto m = member(ADataModuleKVS, "SendParameters");
        if (!m)
            return false;
        int lsb = 0, msb = 0;
        // Parameters 0 to 7 fill the LSB and 8 to 15 the MSB, lowest bit first: 0, 2 and 9 set
        // give LSB 5 and MSB 2.
        for (int i = 0; i < 8; ++i) {
            if (m->Params[i])
                lsb |= 1 << i;
            if (m->Params[8 + i])
                msb |= 1 << i;
        }
        // The version text decides which line number receives the parameters, 126 or 0.
        const bool wide = m->Version.startsWith(QLatin1String("SWC_3")) || m->Version.endsWith(QLatin1String("192"));
        return SendProgramStep(*m, lsb, msb, wide ? 126 : 0);
    });
    // Updates are applied even if sending failed, but only for the link's own data; a source
    // passed in is left to its caller.
    if (!ADataModuleKVS && m_data) {
        try {
            m_data->ApplySelUpdates();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.SendParameters/ApplyUpdates"), e);
        }
    }
    return ok;
}

bool ZavBusConnection::SendInitialize(bool EraseBM)
{
    return guarded("SendInitialize", [&] {
        auto m = member(nullptr, "SendInitialize");
        if (!m)
            return false;
        const QueueHint none{QueueHint::None, kNone};
        // The first word carries address 0 and group 0, not those of the module, so the member is
        // named in the hint; a lookup by the word would search for 0.0. The second word carries
        // the module's address and group.
        bool ok = sendWord(0, 240, EraseBM, QueueHint{QueueHint::Member, m->MemberID});
        ok &= sendWord(m->Address, 176 + m->Group, false, none);
        ok &= sendWord(1, 0, false, none);
        return ok;
    });
}

bool ZavBusConnection::SendDS(int DSFunct, bool EraseBM, int Grp)
{
    const bool ok = guarded("SendDS", [&] {
        auto m = member(nullptr, "SendDS");
        if (!m)
            return false;
        // Two words ask the question: function and group argument first, then the module. For Grp
        // = 0, function 15 and module 3.12 they are (15, 224) and (12, 211). With Grp up to 15
        // both stay below 240, so a question is not queued.
        bool sent = sendWord(DSFunct, 224 + Grp, EraseBM, QueueHint{});
        sent &= sendWord(m->Address, 208 + m->Group, false, QueueHint{});
        return sent;
    });
    // Raised only when both words were accepted, so nobody starts waiting for an answer to half a
    // question.
    if (ok)
        raiseEvent("QuestionAsked", QuestionAsked);
    return ok;
}

// Works like SendDS, but the first word has the fixed MSB 64 and there is no group argument.
bool ZavBusConnection::SendMiscSelect(int MSFunct, bool EraseBM)
{
    const bool ok = guarded("SendMiscSelect", [&] {
        auto m = member(nullptr, "SendMiscSelect");
        if (!m)
            return false;
        bool sent = sendWord(MSFunct, 64, EraseBM, QueueHint{});
        sent &= sendWord(m->Address, 208 + m->Group, false, QueueHint{});
        return sent;
    });
    if (ok)
        raiseEvent("QuestionAsked", QuestionAsked);
    return ok;
}

// The function goes into the high nibble and the group into the low one: function 13 and group 2
// give MSB 210.
bool ZavBusConnection::sendCommand(int function, bool EraseBM, const char *where)
{
    return guarded(where, [&] {
        auto m = member(nullptr, where);
        return m && sendWord(m->Address, function * 16 + m->Group, EraseBM, QueueHint{});
    });
}

bool ZavBusConnection::SendMisc(bool EraseBM) { return sendCommand(BusFraming::fMisc, EraseBM, "SendMisc"); }
bool ZavBusConnection::SendReset(bool EraseBM) { return sendCommand(BusFraming::fReset, EraseBM, "SendReset"); }
bool ZavBusConnection::SendToggle(bool EraseBM) { return sendCommand(BusFraming::fToggle, EraseBM, "SendToggle"); }
bool ZavBusConnection::SendSet(bool EraseBM) { return sendCommand(BusFraming::fSet, EraseBM, "SendSet"); }
bool ZavBusConnection::SendStatus(bool EraseBM) { return sendCommand(BusFraming::fStatus, EraseBM, "SendStatus"); }
bool ZavBusConnection::SendTimer(bool EraseBM) { return sendCommand(BusFraming::fTimer, EraseBM, "SendTimer"); }
bool ZavBusConnection::SendDimmer(bool EraseBM) { return sendCommand(BusFraming::fDimmer, EraseBM, "SendDimmer"); }

bool ZavBusConnection::SendVersion(bool EraseBM)
{
    // Both events run before the member is checked, so they are raised for virtual members too.
    // Each has its own try block, and a failure in one does not stop the question.
    if (ClearLedVersionEvent) {
        try {
            ClearLedVersionEvent();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.SendVersion/ClearLedVersionEvent"), e);
        }
    }
    // Erased here, before the preparation, which is why SendDS below is called without erasing.
    if (EraseBM)
        raiseErase();
    if (PrepareVersionQuestion) {
        try {
            PrepareVersionQuestion();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.SendVersion/PrepareVersionQuestion"), e);
        }
    }
    return guarded("SendVersion", [&] {
        auto m = member(nullptr, "SendVersion");
        if (!m)
            return false;
        // These types are refused before a word is sent, as no module would answer.
        if (m->MemberType == 26 || m->MemberType == 4 || m->MemberType == 19) {
            trv::prompts().message(QStringLiteral("Van deze members kan je geen versie opvragen.\rHet zijn virtuele members"));
            return false;
        }
        return SendDS(15, false, 0);
    });
}

bool ZavBusConnection::SendReboot(bool EraseBM)
{
    if (EraseBM)
        raiseErase();
    return guarded("SendReboot", [&] {
        auto m = member(nullptr, "SendReboot");
        if (!m)
            return false;
        // Sent before the message appears, so the waiting time told to the user starts from the
        // command.
        const bool ok = SendDS(16, false, 0);
        // The wait is ten seconds per group number: group 3 gives 30. The message appears whether
        // or not the words went out.
        trv::prompts().message(QStringLiteral("Wacht %1 seconden tot de module terug opstart met 'System %2.%3'")
                                   .arg(m->Group * 10)
                                   .arg(m->Group)
                                   .arg(m->Address));
        return ok;
    });
}

bool ZavBusConnection::Prog8CharText(const QString &str, int Position, int bank)
{
    return guarded("Prog8CharText", [&] {
        auto m = member(nullptr, "Prog8CharText");
        if (!m)
            return false;
        // Cut or padded to exactly eight characters, so the indexes up to 7 below are valid and a
        // shorter text overwrites what an older one left.
        const QString text = str.left(8).leftJustified(8, QLatin1Char(' '));
        // A null character becomes a space, and a character above 255 keeps only its low byte.
        auto code = [](QChar c) { return c.unicode() == 0 ? 32 : (c.unicode() & 0xFF); };
        bool ok = true;
        // Each step carries two characters. "Hal" at Position 10 sends "Ha" to 10, "l " to 11 and
        // spaces to 12 and 13. A failed step does not stop the later ones.
        for (int i = 0; i < 4; ++i)
            ok &= SendProgramStep(*m, code(text[2 * i]), code(text[2 * i + 1]), Position + i, bank);
        return ok;
    });
}

TAQPCodeBytes ZavBusConnection::GetLSBMSBFromAQPCode(const QString &str)
{
    // A missing or non-digit position counts as 13; the digit 0 is sent as 11.
    int d[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = 13;
        if (i < str.size() && str[i] >= QLatin1Char('0') && str[i] <= QLatin1Char('9')) {
            d[i] = str[i].unicode() - '0';
            if (d[i] == 0)
                d[i] = 11;
        }
    }
    // "1204" becomes the digits 1, 2, 11 and 4, so _LSB is 33 and _MSB is 75. "12" fills up with
    // 13 and gives 33 and 221; characters after the fourth are ignored.
    return TAQPCodeBytes{d[0] + 16 * d[1], d[2] + 16 * d[3]};
}

bool ZavBusConnection::ProgCode4Digits(const QString &str, int Position)
{
    // Bank 0, and without the starred log entry that ProgCode4D_AQP makes.
    return progCode("ProgCode4Digits", str, Position, 0, false);
}

bool ZavBusConnection::ProgCode4D_AQP(const QString &str, int Position, int Bank)
{
    return progCode("ProgCode4D_AQP", str, Position, Bank, true);
}

// A four-digit code: Program word, the code's two bytes, then the position
// and bank.
bool ZavBusConnection::progCode(const char *where, const QString &str, int Position, int Bank, bool logCode)
{
    return guarded(where, [&] {
        auto m = member(nullptr, where);
        if (!m)
            return false;
        const TAQPCodeBytes c = GetLSBMSBFromAQPCode(str);
        // An access code never stands in the log in clear: one star per
        // character tells what went out without giving the code away.
        if (logCode)
            trv::logInfo(QStringLiteral("Code to program: ") + QString(str.size(), QLatin1Char('*')));
        return SendProgramStep(*m, c._LSB, c._MSB, Position, Bank);
    });
}

void ZavBusConnection::ClearADataLine(bool Flank, bool Send, bool SwitchLine)
{
    guarded("ClearADataLine", [&] {
        if (!m_data || m_data->SelIsMembers())
            return false;
        // An empty result has two causes: no line at all, where clearing goes on, or a line
        // outside the scope, where the check below stops. The copy also keeps the line number for
        // use after the row is cleared.
        const auto ln = scopedLine("ClearADataLine");
        if (!ln && m_data->CurrentLine())
            return false; // another member's line: neither cleared nor sent
        try {
            // A failure here is logged, but the words that empty the line in the module are still
            // sent.
            m_data->ClearCurrentLine(Flank);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavBusConnection.ClearADataLine: %1 in actionNr: %2")
                                  .arg(ln ? ln->MemberID : QString())
                                  .arg(ln ? ln->ActionNr : 0),
                              e);
        }
        // Read directly rather than through member(), so a missing member adds no log entry here
        // and takes the ordinary path below.
        const auto m = m_scopeMember.isEmpty() ? m_data->CurrentMember() : m_data->MemberById(m_scopeMember);
        if (m && m->MemberType == 222 && m_data->SelectedVersionNr() < 20) {
            // Legacy push-button board: its own word sequence per switch.
            if (Send) {
                const auto sr = m_data->InOldSwitchRegister();
                if (sr) {
                    const QueueHint none{QueueHint::None, kNone};
                    // With first = 1 the opening word has MSB 240. With second = 3 and group 2 the
                    // closing word is (129, 34). Only the opening word erases the monitor and can
                    // queue the member.
                    sendWord(m->Address, 239 + sr->first, true, QueueHint{QueueHint::Member, m->MemberID});
                    sendWord(0, 0, false, none);
                    sendWord(129, sr->second - 1 + 16 * m->Group, false, none);
                }
            }
            // Ends here for these boards even when nothing was sent; SwitchLine has no effect on
            // them.
            return true;
        }
        // The data word (0, 0) is the empty line, sent to the number of the current line.
        if (Send)
            SendDataSetDetail(0, 0);
        if (SwitchLine && ln)
            SendDataSetDetailACT(0, 0, ln->ActionNr + 1, nullptr);
        return true;
    });
}
