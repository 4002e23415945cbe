#include "platform/core/Termination.h"
#include "platform/log/Log.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace trv {

namespace {
int g_pipe[2] = {-1, -1};
std::function<void()> g_onTerminate;

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &b, 1);
}

void installHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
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
            if (g_onTerminate)
                g_onTerminate();
        });
    }
    g_onTerminate = std::move(onTerminate);
    installHandlers();
}

} // namespace trv
