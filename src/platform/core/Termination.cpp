#include "platform/core/Termination.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <memory>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

namespace trv {

namespace {
int g_pipe[2] = {-1, -1};
std::function<void()> g_onTerminate;
std::atomic<bool> g_closing{false};
QElapsedTimer g_closeBegan;
// Lock-free, so the signal handler may set it.
std::atomic<bool> g_endRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_displayGone{false};
// The OnEnd objects alive, the newest last (window thread).
std::vector<std::function<void()> *> g_onEnd;

// Only async-signal-safe work here: the mark and one byte into the pipe.
// The errno of the thread it interrupted stays as it was.
void onSignal(int)
{
    const int saved = errno;
    g_endRequested.store(true);
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &b, 1);
    errno = saved;
}

// The waits under way end, the innermost first; one that goes while
// another ends is skipped.
void endTheWaits()
{
    for (size_t i = g_onEnd.size(); i-- > 0;) {
        if (i >= g_onEnd.size())
            continue;
        std::function<void()> *ended = g_onEnd[i];
        if (*ended)
            (*ended)();
    }
}

// An error logged by a watchdog just before it ends the process: from a
// thread of its own, waited for a short while only, since the stalled
// work may be holding the log itself.
void logBeforeForcedEnd(const QString &where, const QString &text)
{
    auto logged = std::make_shared<std::atomic<bool>>(false);
    std::thread([where, text, logged] {
        logError(where, text);
        logged->store(true);
    }).detach();
    for (int i = 0; i < 40 && !logged->load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// What the display's end saves before the process goes, and the watchdog's
// bound on it.
std::function<void()> g_saveAndEnd;
int g_displayGoneMs = 2000;
// How deep the window thread is in the display's end: more than one when
// the save itself met the broken connection again.
int g_displayEnds = 0;

// The peers' threads are waited for like the global pool, while the
// application still hands their threads events.
void waitForPeerThreads()
{
    peerThreads().waitForDone();
}

// A process whose application object goes is closing, however it got
// there (a test program's end among them): the application's destructor
// waits for the global pool and the peers' threads, and the blocking
// network calls still under way there give up at once instead of at their
// own deadline. (Post routines run last added first: closing is marked
// before the wait.)
void closingWithTheApplication()
{
    qAddPostRoutine(&waitForPeerThreads);
    qAddPostRoutine(&beginClosing);
}
Q_COREAPP_STARTUP_FUNCTION(closingWithTheApplication)

void installHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A write to a peer that has gone (the display's socket once its server
    // ended, while the close still hides windows) fails with EPIPE and is
    // handled as such, instead of ending the process where it stands.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // Held back by the start program until here: one that came meanwhile
    // arrives now.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
}
} // namespace

void setTerminationHandler(std::function<void()> onTerminate)
{
    if (g_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) {
            logError(QStringLiteral("Termination.setTerminationHandler"), QStringLiteral("socketpair failed"));
            return;
        }
        auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char b;
            [[maybe_unused]] ssize_t n = ::read(g_pipe[1], &b, 1);
            logInfo(QStringLiteral("Termination: signal received, closing"));
            g_endRequested.store(true);
            endTheWaits();
            if (g_onTerminate)
                g_onTerminate();
        });
    }
    g_onTerminate = std::move(onTerminate);
    installHandlers();
}

bool endRequested()
{
    return g_endRequested.load();
}

void requestEnd()
{
    g_endRequested.store(true);
    endTheWaits();
    if (g_pipe[0] >= 0) {
        const char b = 1;
        [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &b, 1);
    }
}

void forgetEndRequest()
{
    // A request's byte the window thread has not read yet would ask for the
    // end again in the next case.
    if (g_pipe[1] >= 0) {
        char b[16];
        while (::recv(g_pipe[1], b, sizeof b, MSG_DONTWAIT) > 0) {
        }
    }
    g_endRequested.store(false);
}

OnEnd::OnEnd(std::function<void()> ended)
    : m_ended(std::move(ended))
{
    g_onEnd.push_back(&m_ended);
}

OnEnd::~OnEnd()
{
    g_onEnd.erase(std::remove(g_onEnd.begin(), g_onEnd.end(), &m_ended), g_onEnd.end());
}

bool execUnlessEnding(QEventLoop &loop, QEventLoop::ProcessEventsFlags flags)
{
    if (endRequested())
        return false;
    OnEnd ending([&loop] { loop.quit(); });
    loop.exec(flags);
    return true;
}

bool displayGone()
{
    return g_displayGone.load();
}

void setEndWhenTheDisplayGoes(std::function<void()> saveAndEnd, int ms)
{
    g_saveAndEnd = std::move(saveAndEnd);
    g_displayGoneMs = ms;
}

void endBecauseTheDisplayWent()
{
    if (g_displayEnds++ == 0) {
        g_displayGone.store(true);
        g_endRequested.store(true);
        // Detached and touching nothing that a destructor frees: it ends the
        // process only if the save stalls, and says so.
        std::thread([ms = g_displayGoneMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            static const char line[] = "tramvelo: the save after the display went did not finish in time; ended\n";
            [[maybe_unused]] ssize_t n = ::write(2, line, sizeof line - 1);
            logBeforeForcedEnd(QStringLiteral("Termination.DisplayGone"),
                               QStringLiteral("the save after the display went did not finish within %1 ms; the "
                                              "program ended without it")
                                   .arg(ms));
            ::_exit(kForcedEndStatus);
        }).detach();
        logInfo(QStringLiteral("Termination: the display went away, closing"));
        endTheWaits();
    }
    // Again from inside the save: the save runs what it has left from here
    // (it knows it was called before), since returning would let the
    // libraries end the process half way.
    if (g_saveAndEnd) {
        try {
            const std::function<void()> saveAndEnd = g_saveAndEnd;
            saveAndEnd();
        } catch (const std::exception &e) {
            logException(QStringLiteral("Termination.DisplayGone"), e);
        }
    }
    // The libraries' exit handlers are not run: the engine's would wait
    // for attachments the windows still hold, or detach what its own
    // handler already freed, and the toolkit's would free what those
    // windows use.
    ::_exit(0);
}

void beginClosing()
{
    g_closing.store(true);
}

bool closing()
{
    return g_closing.load(std::memory_order_relaxed);
}

WaitEnd waitUnlessClosing(QEventLoop &loop, const std::function<bool()> &done, int timeoutMs,
                          QEventLoop::ProcessEventsFlags flags)
{
    QTimer wake;
    wake.start(kClosingPollMs);
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (closing())
            return WaitEnd::Closing;
        if (timeoutMs > 0 && since.elapsed() >= timeoutMs)
            return WaitEnd::TimedOut;
        loop.processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    return WaitEnd::Done;
}

void closeBegins()
{
    if (!g_closeBegan.isValid())
        g_closeBegan.start();
}

qint64 msSinceCloseBegan()
{
    return g_closeBegan.isValid() ? g_closeBegan.elapsed() : 0;
}

namespace {
std::atomic<int> g_leftBehind{0};
} // namespace

void leftBehind()
{
    ++g_leftBehind;
}

void leftBehindEnded()
{
    --g_leftBehind;
}

int tasksLeftBehind()
{
    return g_leftBehind.load();
}

int endWithin(int rc, int ms)
{
    beginClosing();
    QElapsedTimer waited;
    waited.start();
    for (QThreadPool *pool : {QThreadPool::globalInstance(), &peerThreads()}) {
        if (!pool->waitForDone(int(qMax<qint64>(0, ms - waited.elapsed())))) {
            const int running = pool->activeThreadCount();
            const QString text = QStringLiteral("%1 background task(s) still running after %2 ms; the program ends without them")
                                     .arg(running)
                                     .arg(ms);
            // Given up on are the reads a close left behind (the global
            // pool) and the peers' calls whose waits ended: counted in both.
            const int inBoth = QThreadPool::globalInstance()->activeThreadCount() + peerThreads().activeThreadCount();
            if (inBoth <= tasksLeftBehind())
                logWarning(QStringLiteral("Termination.endWithin"), text + QStringLiteral(" (given up on at the close)"));
            else
                logError(QStringLiteral("Termination.endWithin"), text);
            // The application object's destructor would wait for them.
            ::_exit(rc);
        }
    }
    // The log host's senders end before the exit handlers, in what is left.
    if (!endLogSending(int(qMax<qint64>(0, ms - waited.elapsed()))))
        logWarning(QStringLiteral("Termination.endWithin"), QStringLiteral("the log host's sender did not end in time"));
    // Detached and touching nothing that a destructor frees: it ends the
    // process only if the rest of the way out stalls.
    const qint64 left = qMax<qint64>(kLeastExitMs, ms - waited.elapsed());
    std::thread([rc, left] {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
        static const char line[] = "tramvelo: the exit did not finish in time; ended\n";
        [[maybe_unused]] ssize_t n = ::write(2, line, sizeof line - 1);
        ::_exit(rc);
    }).detach();
    return rc;
}

} // namespace trv
