#pragma once
// Logging facade: a general logger and an error logger.
//
// Reports have the form "Class.Method[/step]: ExceptionClass: message".
// The general logger writes per-day files "Tramvelo<YYYY-MM-DD>.csl" in the
// log folder; the error logger writes per-day files
// "Tramvelo_ERRORS<YYYY-MM-DD>.csl" of at most 2000 KB (older content is
// moved to a ".1" file) and, only when configured, sends each line over TCP.
// Both are thread-safe. Lines for the log host go out from a sender thread
// of the logger's own: a slow or silent host never holds the thread that
// logs (the window thread among them).

#include <QString>
#include <QMutex>
#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace trv {

enum class LogLevel { Info, Warning, Error };

class Logger {
public:
    explicit Logger(QString baseName);
    ~Logger();

    void setEnabled(bool on);
    bool enabled() const;

    // Per-day file "<baseName><YYYY-MM-DD>.csl" in folder; maxBytes 0 = no cap.
    void setFileDestination(const QString &folder, qint64 maxBytes = 0);
    // Remote log host; an empty host switches the TCP sink off (the default).
    // A host that does not take a connection is dropped for the rest of
    // the run.
    void setTcpDestination(const QString &host, quint16 port);
    // The program's end: the lines still waiting for the log host are
    // dropped, none is taken any more, and the sender thread ends (after
    // the line it may be sending); waited for at most ms. True when it has
    // ended (or never ran).
    bool stopSending(int ms);

    void send(LogLevel level, const QString &text);
    void info(const QString &text) { send(LogLevel::Info, text); }
    void warning(const QString &text) { send(LogLevel::Warning, text); }
    void error(const QString &text) { send(LogLevel::Error, text); }

    // Listeners see every line sent while the logger is enabled (tests, the
    // in-program log view). Returns an id for removeListener.
    using Listener = std::function<void(LogLevel, const QString &)>;
    int addListener(Listener l);
    void removeListener(int id);

    QString currentFile() const;

private:
    void writeLine(const QString &line);
    void sendTcp(const QString &line);

    struct TcpSender;

    QString m_baseName;
    QString m_folder;
    qint64 m_maxBytes = 0;
    bool m_enabled = true;
    // Started with the first line for a host; it outlives the logger (a
    // static one goes at exit) when a send is still under way then.
    std::shared_ptr<TcpSender> m_tcp;
    std::map<int, Listener> m_listeners;
    int m_nextId = 1;
    mutable QMutex m_mutex;
};

Logger &generalLog();
Logger &errorLog();
// stopSending for both loggers, within ms together: before the exit
// handlers run, so that no sender is in a send while they free what it
// uses.
bool endLogSending(int ms);
// The error logger under the name the program's reports use.
inline Logger &ErrorLogger = errorLog();

// The class name of an exception: ours carry it, others are demangled.
QString exceptionClassName(const std::exception &e);

// The message of an exception, without its class name.
QString exceptionMessage(const std::exception &e);

// "where: ExceptionClass: message"
QString reportText(const QString &where, const QString &exceptionClass, const QString &message);

// Logs a caught exception under "Class.Method[/step]" to the general logger
// and to the error logger, so that failures are never lost when the general
// logger is switched off.
void logException(const QString &where, const std::exception &e);
void logError(const QString &where, const QString &message);
// Something left undone that is no fault (a check skipped because its
// answer was not there in time): a warning in the general logger.
void logWarning(const QString &where, const QString &message);
// Plain progress report to the general logger.
void logInfo(const QString &text);

// Our exceptions carry a class name for the reports, like the original's
// exception classes (EDatabaseError, EInOutError, ...).
class Error : public std::exception {
public:
    Error(QString className, QString message);
    const char *what() const noexcept override { return m_what.constData(); }
    const QString &className() const { return m_class; }
    const QString &message() const { return m_message; }

private:
    QString m_class;
    QString m_message;
    QByteArray m_what;
};

} // namespace trv
