#pragma once
// What the start hands the program once its code is loaded. The program's
// code is a library of its own (libtramvelo_main.so) that the small start
// program (src/main.cpp) opens on a thread of its own while the window
// thread makes the application and shows the splash: the loader maps Qt's
// network, database and serial libraries and the program's own code beside
// the splash instead of before main(). The start then calls the library's
// entry, kProgramEntry, with this.
#include <QElapsedTimer>
#include <QString>
#include <functional>

class QFrame;
class QLabel;

struct TProgramStart {
    int argc = 0;
    char **argv = nullptr;
    // Since the process started its main(): the start-up figures count from here.
    QElapsedTimer sinceStart;
    // The splash the start shows, and its line of text.
    QFrame *splash = nullptr;
    QLabel *splashText = nullptr;
    // Why the font configuration's early load failed (empty: it did not).
    QString fontFailure;
    // Gives up the single-instance lock, once everything of the program is
    // saved and closed.
    std::function<void()> unlockInstance;
    // Another process holds the lock: the program only tells the user so
    // (no splash, no project). runningInstance is that process's id, 0
    // when the lock file names none.
    bool runsElsewhere = false;
    qint64 runningInstance = 0;
    // The lock file could not be opened or locked at all (lockError: why,
    // in the system's words; lockErrno its errno): the program only tells
    // the user what to do.
    QString lockFile;
    QString lockError;
    int lockErrno = 0;
    // The program is not started: only a message (no splash, no project).
    bool onlyTells() const { return runsElsewhere || !lockError.isEmpty(); }
};

using ProgramEntryFn = int(const TProgramStart &);
inline constexpr const char *kProgramEntry = "trvRunProgram";
