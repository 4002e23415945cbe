#include "platform/log/Log.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTcpSocket>
#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace trv {

// The lines for the log host and the thread that sends them, one
// connection per line as the host expects. Shared by the logger and the
// thread: whichever goes last frees it.
struct Logger::TcpSender {
    // Lines waiting beyond this are dropped, the oldest first: a host that
    // takes them slower than they come must not make the queue grow.
    static constexpr size_t kMaxWaiting = 1000;
    static constexpr int kConnectMs = 300;
    static constexpr int kWriteMs = 300;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    QString host;
    quint16 port = 0;
    std::deque<QString> lines;
    bool running = false;
    bool stop = false;

    // Called with mutex held.
    void enqueue(const std::shared_ptr<TcpSender> &self, const QString &line)
    {
        // The program ends: nothing more goes out.
        if (stop)
            return;
        if (lines.size() >= kMaxWaiting)
            lines.pop_front();
        lines.push_back(line);
        if (!running) {
            running = true;
            std::thread([self] { self->run(); }).detach();
        }
        wake.notify_one();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !lines.empty(); });
            if (stop)
                break;
            const QString line = lines.front();
            lines.pop_front();
            const QString toHost = host;
            const quint16 toPort = port;
            if (toHost.isEmpty() || toPort == 0)
                continue;
            lock.unlock();
            QTcpSocket s;
            s.connectToHost(toHost, toPort);
            const bool connected = s.waitForConnected(kConnectMs);
            // Told to stop while it connected: the line is not sent.
            if (connected && !stopAsked()) {
                s.write(line.toUtf8() + "\n");
                s.waitForBytesWritten(kWriteMs);
                s.disconnectFromHost();
            }
            lock.lock();
            // A host that takes no connection is not tried again this run.
            if (!connected && host == toHost && port == toPort) {
                host.clear();
                lines.clear();
            }
        }
        running = false;
        ended.notify_all();
    }

    bool stopAsked()
    {
        const std::lock_guard lock(mutex);
        return stop;
    }
};

Logger::Logger(QString baseName) : m_baseName(std::move(baseName)), m_tcp(std::make_shared<TcpSender>()) {}

Logger::~Logger()
{
    // The thread may be in a send: it ends after it, on its own.
    const std::lock_guard lock(m_tcp->mutex);
    m_tcp->stop = true;
    m_tcp->wake.notify_one();
}

bool Logger::stopSending(int ms)
{
    std::unique_lock lock(m_tcp->mutex);
    m_tcp->stop = true;
    m_tcp->lines.clear();
    m_tcp->wake.notify_one();
    return m_tcp->ended.wait_for(lock, std::chrono::milliseconds(qMax(0, ms)), [this] { return !m_tcp->running; });
}

bool endLogSending(int ms)
{
    QElapsedTimer waited;
    waited.start();
    const bool general = generalLog().stopSending(ms);
    return errorLog().stopSending(int(qMax<qint64>(0, ms - waited.elapsed()))) && general;
}

void Logger::setEnabled(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_enabled = on;
}

bool Logger::enabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_enabled;
}

void Logger::setFileDestination(const QString &folder, qint64 maxBytes)
{
    QMutexLocker lock(&m_mutex);
    m_folder = folder;
    m_maxBytes = maxBytes;
}

void Logger::setTcpDestination(const QString &host, quint16 port)
{
    const std::lock_guard lock(m_tcp->mutex);
    m_tcp->host = host;
    m_tcp->port = port;
    m_tcp->lines.clear();
}

QString Logger::currentFile() const
{
    QMutexLocker lock(&m_mutex);
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(m_baseName + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csl"));
}

int Logger::addListener(Listener l)
{
    QMutexLocker lock(&m_mutex);
    int id = m_nextId++;
    m_listeners[id] = std::move(l);
    return id;
}

void Logger::removeListener(int id)
{
    QMutexLocker lock(&m_mutex);
    m_listeners.erase(id);
}

void Logger::send(LogLevel level, const QString &text)
{
    std::map<int, Listener> listeners;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_enabled)
            return;
        const char *tag = level == LogLevel::Error ? "ERROR" : level == LogLevel::Warning ? "WARN " : "INFO ";
        QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(' ')
            + QLatin1String(tag) + QLatin1Char(' ') + text;
        writeLine(line);
        sendTcp(line);
        listeners = m_listeners;
    }
    for (auto &[id, l] : listeners)
        l(level, text);
}

// Called with the mutex held.
void Logger::writeLine(const QString &line)
{
    if (m_folder.isEmpty())
        return;
    const QString path = QDir(m_folder).filePath(m_baseName + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csl"));
    if (m_maxBytes > 0) {
        QFileInfo fi(path);
        if (fi.exists() && fi.size() >= m_maxBytes) {
            const QString old = path + QStringLiteral(".1");
            QFile::remove(old);
            QFile::rename(path, old);
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must never stop the program
    f.write(line.toUtf8());
    f.write("\n");
}

// Hands the line to the sender thread and returns; the sink is off unless
// a host was configured.
void Logger::sendTcp(const QString &line)
{
    const std::lock_guard lock(m_tcp->mutex);
    if (m_tcp->host.isEmpty() || m_tcp->port == 0)
        return;
    m_tcp->enqueue(m_tcp, line);
}

Logger &generalLog()
{
    static Logger l(QStringLiteral("Tramvelo"));
    return l;
}

Logger &errorLog()
{
    static Logger l(QStringLiteral("Tramvelo_ERRORS"));
    return l;
}

QString exceptionClassName(const std::exception &e)
{
    if (auto *ours = dynamic_cast<const Error *>(&e))
        return ours->className();
    const char *mangled = typeid(e).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromLatin1(demangled) : QString::fromLatin1(mangled);
    std::free(demangled);
    return name;
}

QString exceptionMessage(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QString reportText(const QString &where, const QString &exceptionClass, const QString &message)
{
    return where + QStringLiteral(": ") + exceptionClass + QStringLiteral(": ") + message;
}

void logException(const QString &where, const std::exception &e)
{
    const QString text = reportText(where, exceptionClassName(e), exceptionMessage(e));
    generalLog().error(text);
    errorLog().error(text);
}

void logError(const QString &where, const QString &message)
{
    const QString text = where + QStringLiteral(": ") + message;
    generalLog().error(text);
    errorLog().error(text);
}

void logWarning(const QString &where, const QString &message)
{
    generalLog().warning(where + QStringLiteral(": ") + message);
}

void logInfo(const QString &text)
{
    generalLog().info(text);
}

Error::Error(QString className, QString message)
    : m_class(std::move(className)), m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

} // namespace trv
