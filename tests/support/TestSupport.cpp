#include "support/TestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/core/Threads.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMoveEvent>
#include <QProcess>
#include <QResizeEvent>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace trv::test {

bool ScriptedPrompts::confirm(const QString &text)
{
    shown << text;
    if (confirmAnswers.empty())
        return false;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}

PromptButton ScriptedPrompts::question(const QString &text, int, PromptKind)
{
    shown << text;
    if (buttonAnswers.empty())
        return PromptButton::Cancel;
    auto a = buttonAnswers.front();
    buttonAnswers.pop_front();
    return a;
}

QString ScriptedPrompts::inputText(const QString &caption, const QString &, const QString &, bool *ok)
{
    shown << caption;
    if (textAnswers.empty()) {
        if (ok)
            *ok = false;
        return {};
    }
    QString a = textAnswers.front();
    textAnswers.pop_front();
    if (ok)
        *ok = true;
    return a;
}

QString ScriptedPrompts::nextFile(const QString &caption)
{
    shown << caption;
    if (fileAnswers.empty())
        return {};
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

PromptScope::PromptScope() : m_p(std::make_shared<ScriptedPrompts>())
{
    m_old = setPromptService(m_p);
}

PromptScope::~PromptScope()
{
    setPromptService(m_old);
}

LogCapture::LogCapture()
{
    m_wasEnabled = generalLog().enabled();
    generalLog().setEnabled(true);
    m_general = generalLog().addListener([this](LogLevel, const QString &t) { lines << t; });
    m_error = errorLog().addListener([this](LogLevel, const QString &t) {
        lines << t;
        errorLines << t;
    });
}

LogCapture::~LogCapture()
{
    generalLog().removeListener(m_general);
    errorLog().removeListener(m_error);
    generalLog().setEnabled(m_wasEnabled);
}

namespace {
bool setImmutable(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString folder) : m_folder(std::move(folder))
{
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    if (::geteuid() == 0)
        m_immutable = setImmutable(m_folder, true);
    QFile probe(m_folder + QStringLiteral("/.write-probe"));
    m_ok = !probe.open(QIODevice::WriteOnly);
    if (!m_ok)
        probe.remove();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_immutable)
        setImmutable(m_folder, false);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                        | QFile::WriteUser | QFile::ExeUser);
}

bool LogCapture::contains(const QString &part) const
{
    for (const auto &l : lines)
        if (l.contains(part))
            return true;
    return false;
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool backgroundTasksEnded(int timeoutMs)
{
    return waitFor(
        [] {
            return QThreadPool::globalInstance()->activeThreadCount() == 0
                && trv::peerThreads().activeThreadCount() == 0;
        },
        timeoutMs);
}

namespace {

// Watches what the window thread delivers in one turn of its loop, a
// timer's events left out: a timer due soon is looked at by itself, and one
// that beats all the time (a stall watch, a loop-turn counter, a cursor's
// blink) is no work on its way.
class DeliveredEvents : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    void startTurn()
    {
        count = 0;
        onlyLayout = true;
        signature = 0;
    }
    int count = 0;
    // Whether the turn only laid out and drew, and which widgets it did
    // that for, in what way and to what place and size.
    bool onlyLayout = true;
    size_t signature = 0;
    // While set, the widgets laid out, resized or moved, as texts (the
    // widget, its named ancestors, the size or place it was given): only
    // looked at once a layout has come round too often.
    bool recording = false;
    QStringList laidOut;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Timer)
            return false;
        ++count;
        // What a relayout of a window brings: its main window's layout moves
        // the central widget by a geometry animation of no length, made,
        // run and deleted anew each time (those by their class: each is
        // another object).
        bool byClass = false;
        size_t where = 0;
        switch (e->type()) {
        case QEvent::Resize: {
            const QSize size = static_cast<QResizeEvent *>(e)->size();
            where = qHash(qint64(size.width()) << 32 | quint32(size.height()));
            break;
        }
        case QEvent::Move: {
            const QPoint pos = static_cast<QMoveEvent *>(e)->pos();
            where = qHash(qint64(pos.x()) << 32 | quint32(pos.y()));
            break;
        }
        case QEvent::LayoutRequest:
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
            break;
        case QEvent::DeferredDelete:
            byClass = true;
            onlyLayout = onlyLayout && o->inherits("QAbstractAnimation");
            break;
        case QEvent::MetaCall:
            byClass = true;
            onlyLayout = onlyLayout && qstrcmp(o->metaObject()->className(), "QAnimationTimer") == 0;
            break;
        default:
            onlyLayout = false;
        }
        const size_t who = byClass ? qHash(QByteArray(o->metaObject()->className())) : qHash(quintptr(o));
        signature += (who ^ (size_t(e->type()) * 0x9e3779b97f4a7c15ULL)) + where * 0xc2b2ae3d27d4eb4fULL;
        if (recording)
            record(o, e);
        return false;
    }

private:
    void record(const QObject *o, const QEvent *e)
    {
        QString how;
        if (e->type() == QEvent::Resize) {
            const QSize size = static_cast<const QResizeEvent *>(e)->size();
            how = QStringLiteral("resized to %1x%2").arg(size.width()).arg(size.height());
        } else if (e->type() == QEvent::Move) {
            const QPoint pos = static_cast<const QMoveEvent *>(e)->pos();
            how = QStringLiteral("moved to %1,%2").arg(pos.x()).arg(pos.y());
        } else if (e->type() == QEvent::LayoutRequest) {
            how = QStringLiteral("laid out");
        } else {
            return;
        }
        QStringList names{QString::fromLatin1(o->metaObject()->className())
                          + (o->objectName().isEmpty() ? QString() : QLatin1Char(' ') + o->objectName())};
        for (const QObject *up = o->parent(); up; up = up->parent())
            if (!up->objectName().isEmpty())
                names << up->objectName();
        const QString text = names.join(QStringLiteral(" in ")) + QStringLiteral(": ") + how;
        if (!laidOut.contains(text))
            laidOut << text;
    }
};

// Lowers soonest (-1: none yet) to a timer's remaining time when that falls
// within horizonMs.
void lowerToDue(qint64 &soonest, int remainingMs, int horizonMs)
{
    const qint64 left = std::max(0, remainingMs);
    if (left <= horizonMs && (soonest < 0 || left < soonest))
        soonest = left;
}

// The soonest remaining time (ms) of a one-off timer below root that falls
// due within horizonMs (a QTimer of its own or the one a trv::Timer runs
// on, whose own flag says whether it repeats), lowered into soonest; -1
// there while none is found.
void oneOffTimersDue(const QObject *root, int horizonMs, qint64 &soonest)
{
    for (const QTimer *t : root->findChildren<QTimer *>()) {
        if (!t->isActive())
            continue;
        const auto *owner = qobject_cast<const trv::Timer *>(t->parent());
        if (!(owner ? owner->isSingleShot() : t->isSingleShot()))
            continue;
        lowerToDue(soonest, t->remainingTime(), horizonMs);
    }
}

// The soonest remaining time of a one-off timer of a window, of an object
// of the application's, or of a QTimer::singleShot call (Qt keeps its timer
// object as a child of the thread's event dispatcher, not of the receiver)
// that falls due within horizonMs; -1 when none does.
qint64 soonestTimerDue(int horizonMs)
{
    qint64 soonest = -1;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        for (QObject *pending : dispatcher->children())
            for (const QAbstractEventDispatcher::TimerInfo &info : dispatcher->registeredTimers(pending))
                lowerToDue(soonest, dispatcher->remainingTime(info.timerId), horizonMs);
    oneOffTimersDue(QCoreApplication::instance(), horizonMs, soonest);
    for (const QWidget *w : QApplication::topLevelWidgets())
        oneOffTimersDue(w, horizonMs, soonest);
    return soonest;
}

} // namespace

bool quiet(int timeoutMs, int horizonMs)
{
    // A layout that never settles (two sizes in turn, the same widgets laid
    // out and drawn again and again, to the same places and sizes) is a
    // fault of the screen, once it has come round this often: a layout that
    // settles differs from turn to turn. It fails the test, naming what it
    // lays out.
    constexpr int kSameLayoutTurns = 10;
    // A loop of up to this many sizes in turn is seen as one.
    constexpr size_t kLoopTurns = 4;
    // Looking for a timer falling due walks every object of every window:
    // done on every turn of a wait for one, it cost more than the program's
    // own work. A timer found due is taken to stay due until it fires, as
    // long as no event arrives, and looked for again at least this often
    // (a timer's own slot may have stopped it).
    constexpr qint64 kLookAgainMs = 10;
    DeliveredEvents delivered;
    QElapsedTimer t;
    t.start();
    int calmTurns = 0, sameLayoutTurns = 0;
    std::array<size_t, kLoopTurns> lastLayouts{}; // of the last turns, the newest first; 0: not a layout
    qint64 dueUntil = -1, lookedAt = -1;
    while (t.elapsed() <= timeoutMs) {
        const bool tasksRun = QThreadPool::globalInstance()->activeThreadCount() != 0
            || trv::peerThreads().activeThreadCount() != 0;
        delivered.startTurn();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool layoutOnly = delivered.count != 0 && delivered.onlyLayout;
        const bool again = layoutOnly
            && std::find(lastLayouts.begin(), lastLayouts.end(), delivered.signature) != lastLayouts.end();
        sameLayoutTurns = again ? sameLayoutTurns + 1 : 0;
        std::rotate(lastLayouts.rbegin(), lastLayouts.rbegin() + 1, lastLayouts.rend());
        lastLayouts[0] = layoutOnly ? delivered.signature : 0;
        if (sameLayoutTurns >= kSameLayoutTurns) {
            // Once more round the loop, to see what it lays out.
            delivered.recording = true;
            for (size_t turn = 0; turn < kLoopTurns; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            ADD_FAILURE() << "a layout that never settles (the same one " << kSameLayoutTurns
                          << " turns of the loop running):\n  "
                          << delivered.laidOut.join(QStringLiteral("\n  ")).toStdString();
            return false;
        }
        const bool idle = delivered.count == 0;
        bool due = false;
        if (!tasksRun && idle) {
            const qint64 now = t.elapsed();
            if (now < dueUntil && now - lookedAt < kLookAgainMs) {
                due = true;
            } else {
                const qint64 soonest = soonestTimerDue(horizonMs);
                lookedAt = now;
                due = soonest >= 0;
                dueUntil = due ? now + soonest : -1;
            }
        }
        calmTurns = tasksRun || due || !idle ? 0 : calmTurns + 1;
        if (calmTurns >= 2)
            return true;
        QThread::msleep(1);
    }
    return false;
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

ChildRun runCaseInChild(const QString &testName, const QStringList &environment, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs its one case whatever share or filter ctest gave us:
    // under a share that does not hold the case it would run none and end
    // as if it had passed.
    for (const char *gtest : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(gtest));
    for (const QString &setting : environment) {
        const qsizetype eq = setting.indexOf(QLatin1Char('='));
        env.insert(setting.left(eq), setting.mid(eq + 1));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildRun run;
    QElapsedTimer took;
    took.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    if (!child.waitForStarted(10000))
        return run;
    run.ended = waitFor([&] { return child.state() == QProcess::NotRunning; }, timeoutMs);
    run.ms = took.elapsed();
    if (!run.ended) {
        child.kill();
        child.waitForFinished(5000);
    } else if (child.exitStatus() == QProcess::NormalExit) {
        run.exitCode = child.exitCode();
    }
    return run;
}

quint16 unusedPort()
{
    // The port stays bound, without listening, until the test program ends:
    // a connection to it is refused at once, and no other test running
    // beside this one can take it meanwhile (a port found free and let go
    // again could be listened on by the time it is used). The socket has no
    // address reuse, so a server asking for it with reuse is refused too.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(a.sin_port);
}

QByteArray loopbackEndpoints()
{
    const QByteArray nowhere = "http://127.0.0.1:" + QByteArray::number(unusedPort()) + "/";
    return "[Web]\r\nPublicIP=" + nowhere + "\r\nInternetCheck=" + nowhere + "\r\nInstallerList=" + nowhere
        + "\r\nGeoIP=" + nowhere + "\r\nUpdateCheck=" + nowhere + "\r\nUpdatePatch=" + nowhere + "\r\nNuvoIcons=" + nowhere
        + "\r\nRadioRoot=" + nowhere + "\r\nRadioSearch=" + nowhere + "\r\nWorldTime=" + nowhere + "\r\n[Sntp]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(unusedPort())
        + "\r\n[Cloud]\r\nHost=127.0.0.1\r\nTcpPort=" + QByteArray::number(unusedPort())
        + "\r\nHttpPort=" + QByteArray::number(unusedPort()) + "\r\n[Mail]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(unusedPort())
        + "\r\n";
}

QString sourcePath(const QString &relative)
{
    QString root = qEnvironmentVariable("TRAMVELO_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(TRAMVELO_SOURCE_TREE);
    return QDir(root).absoluteFilePath(relative);
}

ProgramEnvironment::ProgramEnvironment()
{
    trv::pinLocalTimeZone(); // as the program does
    qputenv("TRAMVELO_HOME", m_home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", m_lock.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", sourcePath(QStringLiteral("resources")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace trv::test
