#pragma once
// Helpers shared by the tests: scripted prompts, log capture, temporary
// folders and waiting on the event loop.
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace trv::test {

// Answers prompts from a queue and records every text shown.
class ScriptedPrompts : public PromptService {
public:
    QStringList shown;                // every message/question text, in order
    std::deque<bool> confirmAnswers;  // empty: answers false
    std::deque<PromptButton> buttonAnswers; // empty: PromptButton::Cancel
    std::deque<QString> fileAnswers;  // empty: "" (cancelled)
    std::deque<QString> textAnswers;  // empty: cancelled
    std::vector<PromptButton> preselected; // the preselected button of each ask(), in order

    void message(const QString &text, PromptKind) override { shown << text; }
    bool confirm(const QString &text) override;
    PromptButton question(const QString &text, int, PromptKind) override;
    PromptButton ask(const QString &text, int buttons, PromptButton pre, PromptKind kind) override
    {
        preselected.push_back(pre);
        return question(text, buttons, kind);
    }
    QString openFile(const QString &c, const QString &, const QString &) override { return nextFile(c); }
    QString saveFile(const QString &c, const QString &, const QString &) override { return nextFile(c); }
    QString chooseFolder(const QString &c, const QString &) override { return nextFile(c); }
    QString inputText(const QString &caption, const QString &label, const QString &value, bool *ok) override;

private:
    QString nextFile(const QString &caption);
};

// Installs ScriptedPrompts for the lifetime of the object.
class PromptScope {
public:
    PromptScope();
    ~PromptScope();
    ScriptedPrompts &operator*() { return *m_p; }
    ScriptedPrompts *operator->() { return m_p.get(); }

private:
    std::shared_ptr<ScriptedPrompts> m_p;
    std::shared_ptr<PromptService> m_old;
};

// Records what both loggers receive while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines;      // both loggers, in order
    QStringList errorLines; // what reached the error log (its file)
    bool contains(const QString &part) const;

private:
    int m_general = 0, m_error = 0;
    bool m_wasEnabled = true;
};

// Counts the turns of the window thread's event loop while it lives (a
// zero-interval timer): work that holds the window thread adds none, work
// that waits for a worker with the window turning adds many.
class LoopTurns {
public:
    LoopTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_turns; });
        m_timer.start();
    }
    int count() const { return m_turns; }
    void reset() { m_turns = 0; }

private:
    QTimer m_timer;
    int m_turns = 0;
};

// Makes a folder unwritable for this process while it lives: its mode is
// set to r-x, and for root (whom modes don't stop) the immutable flag is
// set too. ok() is false when the folder still takes new files (no right to
// set the flag here): callers skip what they wanted to check.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_immutable = false;
    bool m_ok = false;
};

// Runs the event loop until pred() is true or timeoutMs passes.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000);
// Runs the event loop until no background task runs, on the global pool
// or on the peers' threads, or timeoutMs passes; true when none runs.
bool backgroundTasksEnded(int timeoutMs = 5000);
// Runs the event loop until the window thread has nothing left to do for
// now: no background task runs, two turns of the loop in a row deliver no
// event but a timer's, and no one-off timer (a window's, one of an object
// of the application's, a delayed call's) falls due within the next
// horizonMs. For a helper whose effect depends on the action it drives.
// False when timeoutMs passed first (something keeps the loop busy). A
// layout that never settles (the same widgets laid out to the same sizes
// turn after turn) fails the test, naming them, and gives false at once.
bool quiet(int timeoutMs = 3000, int horizonMs = 100);
// Runs the event loop for ms (wall time), so that what is on its way
// arrives: for checks that something does not happen.
void settle(int ms = 100);

// This test program started again on its one case `testName` ("Suite.Case"),
// with `environment` ("NAME=value") added to ours and its standard error
// going where ours goes: for a case that is a whole program's life, its end
// included. The event loop runs while it does (a fake peer of the parent
// answers meanwhile); a child still running after timeoutMs is killed.
struct ChildRun {
    bool ended = false;
    int exitCode = -1;
    qint64 ms = 0; // from its start until it ended (or was killed)
};
ChildRun runCaseInChild(const QString &testName, const QStringList &environment, int timeoutMs);

// A loopback TCP port nothing listens on, kept so for the rest of the test
// program (a connection to it is refused); 0 if none could be had.
quint16 unusedPort();
// The text of an "Endpoints.ini" that sends every web look-up of the
// program to such a port, for tests that start the program itself.
QByteArray loopbackEndpoints();

// A path below the project's source tree ("tests/data/settings/golden"),
// from TRAMVELO_SOURCE_DIR (ctest sets it) or the tree this was built from.
// Not from __FILE__: the compiler cache shares objects between checkouts
// and makes that path relative to wherever the object was first built.
QString sourcePath(const QString &relative);

// What a test or benchmark program sets up before its QApplication: a
// private, temporary base folder (TRAMVELO_HOME), a Firebird lock folder
// unless FIREBIRD_LOCK is set, the shipped resources from the source tree
// unless TRAMVELO_RESOURCES is set, and the offscreen platform unless
// another is chosen. The folders go with the object.
class ProgramEnvironment {
public:
    ProgramEnvironment();

private:
    QTemporaryDir m_home, m_lock;
};

// Writes bytes to a file, creating folders; returns success.
// The texts of a list's items, in order.
QStringList itemTexts(const QListWidget *list);

bool writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);

} // namespace trv::test
