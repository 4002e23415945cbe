#include "platform/log/Log.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTcpSocket>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace trv {

Logger::Logger(QString baseName) : m_baseName(std::move(baseName)) {}
Logger::~Logger() = default;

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
    QMutexLocker lock(&m_mutex);
    m_tcpHost = host;
    m_tcpPort = port;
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

// Called with the mutex held. Short connect time-out so a dead host costs
// little; the sink is off unless a host was configured.
void Logger::sendTcp(const QString &line)
{
    if (m_tcpHost.isEmpty() || m_tcpPort == 0)
        return;
    QTcpSocket s;
    s.connectToHost(m_tcpHost, m_tcpPort);
    if (!s.waitForConnected(300)) {
        m_tcpHost.clear(); // stop trying for the rest of the run
        return;
    }
    s.write(line.toUtf8() + "\n");
    s.waitForBytesWritten(300);
    s.disconnectFromHost();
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

void logInfo(const QString &text)
{
    generalLog().info(text);
}

Error::Error(QString className, QString message)
    : m_class(std::move(className)), m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

} // namespace trv
