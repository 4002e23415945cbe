/*
 * Keeps one TCP connection to the chosen player, sends requests over it and turns the lines that
 * come back into table rows and hook calls. A request is written at once when the socket is
 * connected and waits in a list while it is still connecting. Received bytes are cut into lines
 * and queued, and a line is routed only while the routing flag is on, which each request sets and
 * an error reply, a time-out or an overlong line clears. Closing the connection throws away
 * everything still buffered. A one-second countdown, restarted by each request, closes an idle
 * link.
 */
#include "integrations/nuvo/NuvoPlayerLink.h"

#include "bus/NuVoPlayerSett.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <QTcpSocket>
#include <optional>

namespace {

const QString kDataTimer = QStringLiteral("TIOTNuvo DataTimer");

trv::DataSet *makeTable(const QString &name, QObject *parent)
{
    using trv::FieldDef;
    auto *ds = new trv::DataSet(name, parent);
    ds->setFieldDefs({FieldDef::string(QStringLiteral("Title"), 100), FieldDef::string(QStringLiteral("Icon"), 200),
                      FieldDef::blob(QStringLiteral("Var")), FieldDef::integer(QStringLiteral("Counter")),
                      FieldDef::blob(QStringLiteral("Parent")), FieldDef::string(QStringLiteral("Subtitle"), 200),
                      FieldDef::string(QStringLiteral("URL"), 400), FieldDef::boolean(QStringLiteral("Invoke")),
                      FieldDef::boolean(QStringLiteral("HeaderFooter"))});
    ds->setLogChanges(false);
    ds->createDataSet();
    return ds;
}

// Runs f with ds filtered by text, and leaves ds unfiltered.
template <class F>
auto withFilter(trv::DataSet *ds, const QString &text, F f)
{
    ds->setFilter(text);
    ds->setFiltered(true);
    // The destructor runs after f's result has been built, so f reads the filtered rows, and the
    // filter also goes off when f throws.
    struct Unfilter {
        trv::DataSet *d;
        ~Unfilter() { d->setFiltered(false); }
    } unfilter{ds};
    return f();
}

template <class H, class... A>
void call(const H &hook, A &&...args)
{
    // A hook that is not set is skipped, so the owner need not fill them all.
    if (hook)
        hook(std::forward<A>(args)...);
}

} // namespace

TNuvoPlayerLink::TNuvoPlayerLink(QObject *parent) : QObject(parent)
{
    cdsTopLevel = makeTable(QStringLiteral("cdsTopLevel"), this);
    cdsNiv1 = makeTable(QStringLiteral("cdsNiv1"), this);
    m_connectTimer = new trv::Timer(this);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->onTimeout = [this] { closeConnection(false); };
    m_readTimer = new trv::Timer(this);
    m_readTimer->setSingleShot(true);
    // Only routing stops here; the socket and the partial line stay as they are until more bytes,
    // a close or a new request arrive.
    m_readTimer->onTimeout = [this] {
        stopRouting(QStringLiteral("EReadTimeout"),
                    QStringLiteral("no line end within %1 ms").arg(ReadTimeoutMs));
    };
    // The countdown runs from the start at 0, so an idle link sleeps at
    // its first tick.
    SleepTimer = new trv::Timer(this);
    SleepTimer->setInterval(1000);
    SleepTimer->onTimeout = [this] { sleepTick(); };
    SleepTimer->start();
}

TNuvoPlayerLink::~TNuvoPlayerLink()
{
    if (m_socket)
        m_socket->abort();
}

bool TNuvoPlayerLink::Connected() const
{
    // False while the socket is still looking up or connecting, which is why SendNuvoCommand tests
    // m_socket separately before it queues a request.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// ---- requests --------------------------------------------------------------

bool TNuvoPlayerLink::SendNuvoCommand(const QByteArray &request, bool reconnect)
{
    // No player to ask: a wait would never end.
    if (SelZoneIP.isEmpty()) {
        trv::logInfo(QStringLiteral("TIOTNuvo.SendNuvoCommand: no player chosen; not sent: ") + QString::fromUtf8(request));
        return false;
    }
    call(Hooks.ShowOverlay, true);
    // A reconnect also drops unhandled lines and unsent waiting requests of the old connection, so
    // a late answer to an earlier request cannot fill the tables. It leaves m_socket null, which
    // makes the next test open a new one.
    if (reconnect)
        closeConnection(true);
    if (!m_socket)
        open();
    // After open() the socket is normally still connecting, so the request waits for onConnected.
    // If the attempt has already failed, m_socket is null and nothing is kept; the return value
    // true therefore does not mean the request was sent.
    if (Connected())
        write(request);
    else if (m_socket)
        m_pending.append(request);
    m_routing = true;
    scheduleProcessing();
    armReadTimer();
    SleepTimerVar = SleepSeconds;
    SleepTimer->start();
    return true;
}

void TNuvoPlayerLink::AskNowPlaying()
{
    SendNuvoCommand(nuvo::NowPlayingRequest(), false);
    AskVolume();
}

void TNuvoPlayerLink::AskVolume()
{
    SendNuvoCommand(nuvo::VolumeStateRequest(), false);
}

void TNuvoPlayerLink::CloseChannels()
{
    // The loop walks a copy because SendNuvoCommand runs hooks and may close the connection, and
    // the member list must be free to change meanwhile.
    const QList<QByteArray> channels = ClosingChannels;
    for (const QByteArray &c : channels)
        SendNuvoCommand(nuvo::CloseChannelRequest(c), false);
    ClosingChannels.clear();
    m_routing = true;
}

bool TNuvoPlayerLink::BrowseCategory(const QString &title)
{
    call(Hooks.ClearTrafficLog);
    call(Hooks.ClearSourceList);
    // No value means no row has this title. The URL is copied out before the filter goes off,
    // since the current row may change then.
    const std::optional<QByteArray> url =
        withFilter(cdsTopLevel, trv::filters::equals(QStringLiteral("Title"), title), [&]() -> std::optional<QByteArray> {
            cdsTopLevel->first();
            if (cdsTopLevel->isEmpty())
                return std::nullopt;
            return cdsTopLevel->fieldByName(QStringLiteral("URL")).asString().toUtf8();
        });
    if (!url)
        return false;
    SendNuvoCommand(nuvo::CategoryRequest(*url), true);
    return true;
}

void TNuvoPlayerLink::PlaySourceItem(int pos, bool linkMode)
{
    call(Hooks.ClearTrafficLog);
    // With the filter off, record numbers count all rows, as pos does.
    cdsNiv1->setFiltered(false);
    if (pos < 0 || pos >= cdsNiv1->recordCount())
        return;
    // pos counts from 0 and record numbers from 1, so pos 0 selects record 1. fill appends in
    // order, so that row has Counter 1.
    cdsNiv1->setRecNo(pos + 1);
    auto field = [this](const char *name) -> trv::Field & { return cdsNiv1->fieldByName(QLatin1String(name)); };
    if (field("HeaderFooter").asBoolean())
        return;
    const QByteArray url = field("URL").asString().toUtf8();
    if (!nuvo::IsRealAddress(url))
        return;
    // This comes before the linkMode test, so in link mode choosing a real entry only ends the
    // connection and sends nothing.
    if (m_socket)
        closeConnection(true);
    if (linkMode)
        return;
    const QByteArray var = field("Var").asBytes();
    const QByteArray parent = field("Parent").asBytes();
    SendNuvoCommand(field("Invoke").asBoolean() ? nuvo::PlayEntryRequest(var, pos, parent, SelZoneMAC.toUtf8())
                                                : nuvo::BrowseEntryRequest(url, var, pos, parent, SelZoneMAC.toUtf8()),
                    true);
}

void TNuvoPlayerLink::GoToSleep()
{
    // Closing the channels sends requests, and each request restarts SleepTimer, so the timer must
    // be stopped after this and not before. The flushing close then lets requests already written
    // go out.
    CloseChannels();
    SleepTimer->stop();
    closeConnection(true);
    SleepTimerVar = SleepSeconds;
    call(Hooks.Asleep);
}

bool TNuvoPlayerLink::HasCategory(const QString &word) const
{
    return withFilter(cdsTopLevel, trv::filters::contains(QStringLiteral("Title"), word),
                      [&] { return !cdsTopLevel->isEmpty(); });
}

void TNuvoPlayerLink::sleepTick()
{
    // From 2, the first tick reports 1 and the second reports 0 and puts the link to sleep.
    --SleepTimerVar;
    call(Hooks.SleepCount, SleepTimerVar);
    if (SleepTimerVar < 1)
        GoToSleep();
}

// ---- one line --------------------------------------------------------------

void TNuvoPlayerLink::HandleLine(const QByteArray &line)
{
    m_routing = false;
    // Keeps processLines from starting a second line if a hook or a send brings in new data while
    // this one is being handled.
    m_handling = true;
    call(Hooks.TrafficLog, line);
    try {
        // Must run before Route, which puts ChannelNr on the list of channels to close.
        nuvo::ChannelNumber(line, ChannelNr);
        // An error reply is logged but not routed, and m_routing stays off: later lines wait in
        // the queue until a new request turns it on again.
        if (!line.contains(nuvo::KeyError)) {
            Route(line);
            call(Hooks.ShowOverlay, false);
            m_routing = true;
        }
    } catch (const std::exception &e) {
        // Needed although the flag was cleared above, because a request sent from within Route may
        // have set it again before the exception.
        m_routing = false;
        trv::logException(kDataTimer, e);
    }
    m_handling = false;
}

void TNuvoPlayerLink::Route(const QByteArray &line)
{
    // The tests are independent, so one line that holds several keys is handled by each matching
    // branch in turn.
    if (line.contains(nuvo::KeyInfo))
        call(Hooks.NowPlaying, nuvo::ScanNowPlaying(line, IconFolder));
    if (line.contains(nuvo::KeyVolume))
        call(Hooks.Volume, nuvo::ScanVolume(line));
    if (line.contains(nuvo::KeyTopLevel)) {
        // Added before the read, because ReadTopLevel ends by closing the listed channels and
        // emptying the list.
        ClosingChannels.append(ChannelNr);
        ReadTopLevel(line);
    }
    if (line.contains(nuvo::KeyLibrary)) {
        ClosingChannels.append(ChannelNr);
        ReadLevel(line);
    }
    if (line.contains(nuvo::KeyLibPlay))
        AskNowPlaying();
}

void TNuvoPlayerLink::ReadTopLevel(const QByteArray &line)
{
    // Another player's menu must not win the category buttons.
    cdsTopLevel->emptyDataSet();
    fill(cdsTopLevel, nuvo::ScanList(line, false, IconFolder), false);
    CloseChannels();
    call(Hooks.TopLevelRead);
}

void TNuvoPlayerLink::ReadLevel(const QByteArray &line)
{
    cdsNiv1->emptyDataSet();
    fill(cdsNiv1, nuvo::ScanList(line, true, IconFolder), true);
    CloseChannels();
    call(Hooks.LevelRead);
}

void TNuvoPlayerLink::fill(trv::DataSet *ds, const nuvo::TListReply &reply, bool level)
{
    // Both kinds of list write these two members, so they describe the last list read, not
    // necessarily the top level.
    TopLevelParent = reply.Parent;
    TopLevelCount = reply.Count;
    ds->disableControls();
    // Matches disableControls on each way out, including an exception while a row is filled.
    struct Enable {
        trv::DataSet *d;
        ~Enable() { d->enableControls(); }
    } enable{ds};
    int counter = 0;
    for (const nuvo::TListEntry &e : reply.Entries) {
        ds->append();
        auto set = [ds](const char *name, const QVariant &v) { ds->fieldByName(QLatin1String(name)).setValue(v); };
        set("Parent", TopLevelParent);
        set("Title", QString::fromUtf8(e.Title));
        set("Icon", QString::fromUtf8(e.Icon));
        set("URL", QString::fromUtf8(e.URL));
        set("Var", e.Var);
        set("Counter", ++counter);
        // Top-level rows leave these three fields unset.
        if (level) {
            set("Subtitle", QString::fromUtf8(e.Subtitle));
            set("Invoke", e.Invoke);
            set("HeaderFooter", e.HeaderFooter);
        }
        ds->post();
    }
    ds->first();
}

// ---- the connection --------------------------------------------------------

void TNuvoPlayerLink::open()
{
    m_socket = new QTcpSocket(this);
    // The handlers compare this copy with m_socket, so a signal from a replaced socket cannot
    // close its successor.
    QTcpSocket *s = m_socket;
    connect(s, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(s, &QTcpSocket::readyRead, this, [this] { onData(); });
    // A refused or lost connection, a player that hangs up mid-line.
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
        if (s == m_socket) {
            onData(); // what came before the end
            closeConnection(false);
        }
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        if (s == m_socket)
            closeConnection(false);
    });
    // Started before connectToHost, so that a failure reported during that call finds the timer
    // running and stops it through closeConnection.
    m_connectTimer->start(ConnectTimeoutMs);
    s->connectToHost(SelZoneIP, TNuVoPlayerSett::endpoints().playerPort);
}

void TNuvoPlayerLink::onConnected()
{
    m_connectTimer->stop();
    // A failed write closes the connection and clears m_pending, so the loop needs its own copy
    // and checks the connection before each request.
    const QList<QByteArray> pending = m_pending;
    m_pending.clear();
    for (const QByteArray &r : pending) {
        if (!Connected())
            break;
        write(r);
    }
}

void TNuvoPlayerLink::write(const QByteArray &request)
{
    if (m_socket->write(request + "\r\n") < 0) {
        closeConnection(false);
        return;
    }
    call(Hooks.TrafficLog, ">" + request);
}

void TNuvoPlayerLink::closeConnection(bool flush)
{
    m_connectTimer->stop();
    m_readTimer->stop();
    m_pending.clear();
    m_lines.clear();
    m_waitingBytes = 0;
    m_partial.clear();
    m_discarding = false;
    QTcpSocket *s = m_socket;
    if (!s)
        return;
    // Cleared before the socket is shut down, so code reached from here on already sees no
    // connection and a nested close ends early.
    m_socket = nullptr;
    s->disconnect(this);
    if (flush && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0) {
        // Requests already written (the channels to close) still go out;
        // a player that does not take them within the connect time is cut.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        trv::singleShot(ConnectTimeoutMs, s, [s] {
            s->abort();
            s->deleteLater();
        });
        s->disconnectFromHost();
        return;
    }
    s->abort();
    // Deferred deletion, because this can run inside a signal handler of the same socket.
    s->deleteLater();
}

void TNuvoPlayerLink::onData()
{
    if (!m_socket)
        return;
    // The order matters: the timer is set by what is left after the lines are handled, and
    // handling may itself have closed the socket or stopped routing.
    takeBytes(m_socket->readAll());
    processLines();
    armReadTimer();
}

void TNuvoPlayerLink::takeBytes(QByteArray chunk)
{
    qsizetype from = 0;
    // The rest of an overlong line is skipped up to its line feed; without this its tail would
    // pass for a line of its own.
    if (m_discarding) {
        const qsizetype lf = chunk.indexOf('\n');
        if (lf < 0)
            return;
        m_discarding = false;
        from = lf + 1;
    }
    while (from < chunk.size()) {
        const qsizetype lf = chunk.indexOf('\n', from);
        if (lf < 0) {
            m_partial.append(QByteArrayView(chunk).sliced(from));
            if (m_partial.size() > MaxLineBytes + 1) { // + 1: a CR before the LF to come
                m_partial.clear();
                m_discarding = true;
                stopRouting(QStringLiteral("ELineTooLong"),
                            QStringLiteral("a line of more than %1 bytes dropped").arg(MaxLineBytes));
            }
            return;
        }
        // A line may be spread over several chunks: "ab\r\ncd" queues "ab" and keeps "cd", and a
        // following "e\n" queues "cde".
        QByteArray line = m_partial;
        m_partial.clear();
        line.append(QByteArrayView(chunk).sliced(from, lf - from));
        from = lf + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // Catches overlong lines whose end arrived before the partial check could drop them,
        // including one of MaxLineBytes + 1 bytes without a CR.
        if (line.size() > MaxLineBytes) {
            stopRouting(QStringLiteral("ELineTooLong"),
                        QStringLiteral("a line of %1 bytes dropped").arg(line.size()));
            continue;
        }
        m_waitingBytes += line.size();
        m_lines.push_back(std::move(line));
        // The oldest lines go first and the newest always stays. With a limit of 100, three
        // waiting lines of 40 bytes make 120, so one is dropped and 80 remain.
        while (m_waitingBytes > MaxWaitingBytes && m_lines.size() > 1) {
            m_waitingBytes -= m_lines.front().size();
            m_lines.pop_front();
        }
    }
}

void TNuvoPlayerLink::processLines()
{
    if (m_handling)
        return;
    while (m_routing && !m_lines.empty()) {
        // Taken off the queue and out of the byte count before handling, because HandleLine can
        // lead to closeConnection, which empties both.
        QByteArray line = std::move(m_lines.front());
        m_lines.pop_front();
        m_waitingBytes -= line.size();
        HandleLine(line);
    }
}

void TNuvoPlayerLink::scheduleProcessing()
{
    // Lines that waited while routing was off are handled once the caller
    // is done, never in the middle of it.
    if (m_lines.empty() || m_processScheduled)
        return;
    // Several requests in a row share one queued call.
    m_processScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_processScheduled = false;
            processLines();
        },
        Qt::QueuedConnection);
}

void TNuvoPlayerLink::armReadTimer()
{
    // Runs only for a line that has begun but not ended. Each new chunk or request restarts it, so
    // it measures silence, not the total time of a line; a player that sends nothing at all does
    // not start it.
    if (m_routing && !m_partial.isEmpty() && m_socket) {
        m_readTimer->start(ReadTimeoutMs);
    } else {
        m_readTimer->stop();
    }
}

void TNuvoPlayerLink::stopRouting(const QString &cls, const QString &message)
{
    // The connection and the queued lines are kept; the next request resumes routing. The error is
    // built for the log and not thrown.
    m_routing = false;
    m_readTimer->stop();
    trv::logException(kDataTimer, trv::Error(cls, message));
}
