// The start: the application, the single instance and the splash, while a
// thread opens the program's code (libtramvelo_main.so, beside this
// program) and with it the libraries only that code needs (Qt's network,
// database and serial support among them). Mapped before main() they held
// up every start; here they load beside the splash. Then the program's
// entry takes over (shell/ProgramStart.h).
#include "platform/core/InstanceLock.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/core/Memory.h"
#include "platform/core/Paths.h"
#include "shell/ProgramStart.h"
#include "shell/SplashWindow.h"
#include "shell/StartFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QThreadPool>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace {

// About what the window thread allocates from here to the shown project
// chooser, the splash's picture buffer (558 x 465 x 4 bytes) among it.
constexpr qint64 kHeapAhead = 3 << 20;

// The program's code, opened on its own thread; `entry` null and `error`
// set when it could not be.
struct ProgramCode {
    ProgramEntryFn *entry = nullptr;
    QString error;
};

std::jthread OpenProgramCode(ProgramCode &code)
{
    return std::jthread([&code] {
        const QByteArray path = QFile::encodeName(trv::paths::loadableFile(QStringLiteral("tramvelo_main")));
        // Kept open for the process's life: its code runs until the end.
        void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            code.error = QString::fromLocal8Bit(::dlerror());
            return;
        }
        code.entry = reinterpret_cast<ProgramEntryFn *>(::dlsym(handle, kProgramEntry));
        if (!code.entry)
            code.error = QStringLiteral("%1 lacks %2").arg(QString::fromLocal8Bit(path), QLatin1String(kProgramEntry));
    });
}

// SIGTERM and SIGINT wait (pending, not lost) until the program's code
// sets its handler and lets them through: before that a signal ended the
// process wherever the start stood, and one taken by a handler with
// nothing yet to close was lost. Set before any thread starts,
// so every thread holds them back until then.
void HoldBackEndSignals(int how)
{
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(how, &ends, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    HoldBackEndSignals(SIG_BLOCK);
    TProgramStart start;
    start.argc = argc;
    start.argv = argv;
    start.sinceStart.start();
    trv::pinLocalTimeZone(); // before any thread
    std::jthread fontConfiguration = LoadFontConfiguration(start.fontFailure);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));

    // One instance per user: a second start opens nothing (the running one
    // has the settings and the project), and only tells the user which
    // process runs, so the start does not look like it failed.
    const QString base = trv::paths::baseFolder();
    QDir().mkpath(base);
    start.lockFile = base + QStringLiteral("/tramvelo.lock");
    trv::InstanceLock lock(start.lockFile);
    if (lock.tryLock()) {
        start.unlockInstance = [&lock] { lock.unlock(); };
    } else if (!lock.openError().isEmpty()) {
        // Nobody holds it: the file cannot be opened or locked (which says
        // nothing of another instance).
        start.lockError = lock.openError();
        start.lockErrno = lock.openErrno();
    } else {
        start.runsElsewhere = true;
        start.runningInstance = lock.holder();
    }

    // After the application: it loads its window system's plugin, and the
    // loader opens one library at a time.
    ProgramCode code;
    std::jthread opening = OpenProgramCode(code);
    // The image-format plugins, which the first picture of the window (the
    // menu bar's own icon) would otherwise load on the window thread while
    // the window is being made.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });

    // While the font configuration loads: the memory the splash, the window
    // and the project chooser are about to take, put in place in one go.
    trv::memory::residentHeapAhead(kHeapAhead);
    fontConfiguration.join();
    if (!start.onlyTells()) {
        start.splash = MakeSplashWindow(&start.splashText);
        start.splashText->setText(QStringLiteral("Application Starting! Please wait..."));
        start.splash->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            start.splash->raise();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    opening.join();
    if (!code.entry) {
        // No program to close: a signal ends the process as it would.
        HoldBackEndSignals(SIG_UNBLOCK);
        std::fprintf(stderr, "Tramvelo: %s\n", qPrintable(code.error));
        if (start.splash)
            start.splash->hide();
        QMessageBox::critical(nullptr, QStringLiteral("Tramvelo"),
                              QStringLiteral("Het programma kan niet starten: ") + code.error);
        delete start.splash;
        return 1;
    }
    return code.entry(start);
}
