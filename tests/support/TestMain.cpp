// main() of every test executable: a QApplication (offscreen), a private,
// temporary base folder so that no test touches the user's files, and
// scripted prompts, so that a prompt no test expected is answered (and
// named on standard error) instead of waiting for a person.
#include "platform/core/Termination.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class UnexpectedPrompts : public trv::test::ScriptedPrompts {
public:
    void message(const QString &text, trv::PromptKind kind) override
    {
        std::fprintf(stderr, "prompt no test answered: %s\n", qPrintable(text));
        ScriptedPrompts::message(text, kind);
    }
    bool confirm(const QString &text) override
    {
        std::fprintf(stderr, "prompt no test answered: %s\n", qPrintable(text));
        return ScriptedPrompts::confirm(text);
    }
};

// After its last test a program has this long to end. A way out that hangs
// (a thread that never ends, a destructor waiting on one) prints every
// thread's stack, through gdb, and fails the program, instead of holding
// ctest until its time-out with nothing to show where it stood.
constexpr int kWayOutSeconds = 60;

void watchTheWayOut(int rc)
{
    std::thread([rc] {
        std::this_thread::sleep_for(std::chrono::seconds(kWayOutSeconds));
        std::fprintf(stderr, "the test program did not end within %d s of its last test; its threads:\n",
                     kWayOutSeconds);
        std::fflush(stderr);
        char pid[16];
        std::snprintf(pid, sizeof pid, "%d", int(::getpid()));
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(2, 1);
            ::execlp("gdb", "gdb", "-p", pid, "-batch", "-nx", "-ex", "thread apply all bt", nullptr);
            ::_exit(127);
        }
        for (int waited = 0; child > 0 && waited < 600; ++waited) {
            if (::waitpid(child, nullptr, WNOHANG) == child)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (child > 0)
            ::kill(child, SIGKILL);
        ::_exit(rc != 0 ? rc : 1);
    }).detach();
}

// A case that ends the program (a SIGTERM raised, the end asked for) ends
// only its own window: the next case starts with no end asked for.
class EachCaseUnended : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { trv::forgetEndRequest(); }
};

} // namespace

int main(int argc, char **argv)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));
    trv::setPromptService(std::make_shared<UnexpectedPrompts>());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachCaseUnended);
    const int rc = RUN_ALL_TESTS();
    watchTheWayOut(rc);
    return rc;
}
