#include "platform/db/Database.h"

#include "platform/core/Termination.h"
#include "platform/core/Threads.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdClient.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string.h>
#include <utility>

namespace trv::db {

namespace {
const QString kNative = QStringLiteral("EIBNativeException");
const QString kDatabase = QStringLiteral("EDatabaseError");

std::atomic<quint64> g_schemaGeneration{0};

// The databases this process has open, with how many attachments each and
// the number of the first of them: a file may be replaced (a restore, a
// copy) only while nothing here has it open.
struct OpenDatabases {
    QMutex mutex;
    QHash<QString, std::pair<int, quint64>> byName;
    quint64 lastEpoch = 0;
};

OpenDatabases &openDatabases()
{
    static OpenDatabases open;
    return open;
}

// A name for a Qt connection that no other has had.
QString newConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("trv_fb_%1").arg(++counter);
}

// One attachment of `name` fewer.
void closedOnce(const QString &name)
{
    OpenDatabases &o = openDatabases();
    QMutexLocker lock(&o.mutex);
    const auto it = o.byName.find(name);
    if (it != o.byName.end() && --it->first <= 0)
        o.byName.erase(it);
}

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    const QString driver = e.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QStringLiteral(": ") + text;
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return text;
}
// Connections that a close handed to the reads it left behind, ready to be
// ended once the last of those reads has ended. Qt's driver works a
// connection only on the thread that made it: the window thread, where
// every read on another thread is begun (OffThreadReading). They are ended
// there, in a queued call, or by the next close or open there, whichever
// comes first (at the program's end no queued call runs any more).
QMutex g_handedOverMutex;
std::vector<std::function<void()>> g_handedOver;

void endReadyHandedOver()
{
    std::vector<std::function<void()>> ready;
    {
        QMutexLocker lock(&g_handedOverMutex);
        ready.swap(g_handedOver);
    }
    for (auto &end : ready)
        end();
}
} // namespace

void Database::endHandedOver()
{
    if (onGuiThread())
        endReadyHandedOver();
}

void Database::handOver(std::function<void()> end)
{
    // Off the window thread no read is begun elsewhere: nothing is left
    // behind to hand the connection to.
    if (!onGuiThread()) {
        m_reads->afterLeftBehind(std::move(end));
        return;
    }
    m_reads->afterLeftBehind([end = std::move(end)] {
        {
            QMutexLocker lock(&g_handedOverMutex);
            g_handedOver.push_back(end);
        }
        if (onGuiThread())
            endReadyHandedOver();
        else if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &endReadyHandedOver, Qt::QueuedConnection);
    });
}

bool isDiskFull(const QString &errorText)
{
    // The engine hands the system's error over as its code (isc_arg_unix in
    // the status); Qt's driver passes on only the status as the client
    // library words it, where that code becomes the C library's text in the
    // locale of this process (the embedded engine's) or of the server's
    // process (English unless set otherwise). The codes are found again by
    // asking the C library for the text of each, in both.
    static const int fullCodes[] = {ENOSPC, EDQUOT};
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    for (const int code : fullCodes) {
        if (errorText.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive))
            return true;
        if (plain && errorText.contains(QString::fromLocal8Bit(strerror_l(code, plain)), Qt::CaseInsensitive))
            return true;
    }
    // A server on Windows: ERROR_DISK_FULL's text.
    return errorText.contains(QLatin1String("There is not enough space on the disk"), Qt::CaseInsensitive);
}

bool isServerName(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString prefix = database.left(colon);
    if (prefix.startsWith(QLatin1Char('/')) || prefix.startsWith(QLatin1Char('.')) || prefix.startsWith(QLatin1Char('~')))
        return false;
    const int slash = prefix.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;                                   // host:path
    const QString port = prefix.mid(slash + 1);        // host/port:path
    return slash > 0 && !port.isEmpty() && !port.contains(QLatin1Char('/'));
}

Database::Database()
{
    // Qt's list of connections must outlive every Database, also those held
    // in function statics: building it here, before this object is complete,
    // makes it the later one to go at exit.
    static const bool qtConnectionsReady = (QSqlDatabase::contains(QString()), true);
    Q_UNUSED(qtConnectionsReady);
    m_name = newConnectionName();
}

Database::Database(ConnectionParams params) : Database()
{
    m_params = std::move(params);
}

Database::~Database()
{
    close();
    if (m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Database::fail(const QString &cls, const QString &message)
{
    m_lastClass = cls;
    m_lastError = message;
    throw trv::Error(cls, message);
}

void Database::requireOpen(const QString &what)
{
    if (!isOpen())
        fail(kDatabase, QStringLiteral("%1: database is not open").arg(what));
}

void Database::open()
{
    endHandedOver();
    clearClientErrno();
    prepareEngineEnvironment();
    close();
    m_lastClass.clear();
    m_lastError.clear();
    if (m_params.database.trimmed().isEmpty())
        fail(kDatabase, QStringLiteral("No database name given"));
    if (!m_db.isValid()) {
        // Qt's driver brings the client library along, but the program's own
        // calls need it too: without it nothing here can work.
        QString why;
        if (!clientLibraryReady(&why))
            fail(kDatabase, QStringLiteral("The Firebird client library cannot be loaded: %1").arg(why));
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
            fail(kDatabase, QStringLiteral("The Qt Firebird driver (QIBASE) is not installed"));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    }
    m_db.setDatabaseName(m_params.database);
    m_db.setUserName(m_params.user);
    m_db.setPassword(m_params.password);
    m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    clearClientErrno();
    if (!m_db.open())
        fail(kNative, errorText(m_db.lastError()));
    m_openedAs = m_params.database;
    OpenDatabases &o = openDatabases();
    QMutexLocker lock(&o.mutex);
    auto &[count, epoch] = o.byName[m_openedAs];
    if (count++ == 0)
        epoch = ++o.lastEpoch;
}

quint64 Database::attachEpoch(const QString &database)
{
    OpenDatabases &o = openDatabases();
    QMutexLocker lock(&o.mutex);
    const auto it = o.byName.constFind(database);
    return it == o.byName.constEnd() ? 0 : it->second;
}

bool Database::tryOpen(const QString &where)
{
    try {
        open();
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

quint64 OffThreadReads::begin()
{
    QMutexLocker lock(&m_mutex);
    ++m_running;
    return m_closes.load();
}

void OffThreadReads::end(const quint64 since)
{
    QMutexLocker lock(&m_mutex);
    if (m_closes.load() == since) {
        if (--m_running == 0) {
            m_tellLeftBehind.clear();
            m_ended.wakeAll();
        }
        return;
    }
    // A close gave up on it and counted it as left behind.
    trv::leftBehindEnded();
    if (--m_leftBehind > 0)
        return;
    const std::vector<std::function<void()>> then = std::exchange(m_afterLeftBehind, {});
    lock.unlock();
    for (const auto &f : then)
        f();
}

void OffThreadReads::whenLeftBehind(const quint64 since, std::function<void()> told)
{
    QMutexLocker lock(&m_mutex);
    if (m_closes.load() == since && m_running > 0)
        m_tellLeftBehind.push_back(std::move(told));
}

void OffThreadReads::afterLeftBehind(std::function<void()> then)
{
    QMutexLocker lock(&m_mutex);
    if (m_leftBehind > 0) {
        m_afterLeftBehind.push_back(std::move(then));
        return;
    }
    lock.unlock();
    then();
}

bool OffThreadReads::stopAndWait(const std::function<void()> &cancelRunning, const int withinMs)
{
    // The bound holds from the call on: a cancel that takes its time (the
    // engine's answer to it) is part of it.
    const QDeadlineTimer deadline(withinMs);
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    // A reader looks at the stop only between rows; the engine may take
    // long before the first (a sort of many rows, a disk that is full),
    // or a server may not answer: the statement is cancelled in the engine.
    if (m_running > 0 && cancelRunning)
        cancelRunning();
    while (m_running > 0 && !deadline.hasExpired())
        m_ended.wait(&m_mutex, deadline);
    const int left = std::exchange(m_running, 0);
    m_leftBehind += left;
    for (int i = 0; i < left; ++i)
        trv::leftBehind();
    const std::vector<std::function<void()>> tell = std::exchange(m_tellLeftBehind, {});
    m_stop = false;
    ++m_closes;
    lock.unlock();
    if (left > 0)
        for (const auto &told : tell)
            told();
    if (left > 0)
        trv::logWarning(QStringLiteral("Database.close"),
                        QStringLiteral("%1 read(s) of the database on another thread still running %2 ms after the "
                                       "close asked them to stop; closed without them (they only read)")
                            .arg(left)
                            .arg(withinMs));
    return left == 0;
}

void Database::close()
{
    endHandedOver();
    // A reader on another thread stops between two rows, or by the
    // engine's cancel inside a statement; the close waits a bounded time.
    bool cancelled = false;
    const bool readsEnded = m_reads->stopAndWait([this, &cancelled] { cancelled = cancelStatements(*this); });
    if (m_db.isValid() && m_db.isOpen()) {
        if (!readsEnded) {
            // The engine detaches no attachment under a read's statement or
            // transaction (a detach here would wait for the statement): the
            // connection is ended, and the file counted closed (nothing may
            // replace it before), once the last of the reads left behind
            // has ended. The cancel stays pending meanwhile, so that a read
            // it has not reached yet ends at its next call of the engine.
            // This object opens anew under a name of its own.
            handOver([held = std::exchange(m_db, QSqlDatabase()), heldName = std::exchange(m_name, newConnectionName()),
                      inTransaction = m_inTransaction, name = std::exchange(m_openedAs, QString())]() mutable {
                // Not taken by a read: it would refuse the rollback or the
                // detach.
                forgetCancel(held);
                clearClientErrno();
                if (inTransaction)
                    held.rollback();
                held.close();
                held = QSqlDatabase();
                QSqlDatabase::removeDatabase(heldName);
                if (!name.isNull())
                    closedOnce(name);
            });
        } else {
            // A cancel that came after the reader's last call would refuse
            // the next call of the attachment: the rollback and the detach
            // below.
            if (cancelled)
                forgetCancel(*this);
            clearClientErrno();
            if (m_inTransaction)
                m_db.rollback();
            m_db.close();
        }
    }
    m_inTransaction = false;
    m_schemaTouched = false;
    if (!m_openedAs.isNull()) {
        closedOnce(m_openedAs);
        m_openedAs = QString();
    }
}

bool Database::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

int Database::exec(const QString &sql, const QVariantList &params)
{
    requireOpen(sql);
    Query q(*this);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : params)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        fail(kNative, errorText(q.lastError()));
    // Only data statements report changed rows (the driver warns otherwise).
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool data = dml.match(sql).hasMatch();
    const int affected = data ? q.numRowsAffected() : -1;
    q.finish();
    if (!data) {
        // Inside a transaction the change shows at commit; the count moves
        // again then.
        ++g_schemaGeneration;
        m_schemaTouched = m_schemaTouched || m_inTransaction;
    }
    return affected;
}

quint64 Database::schemaGeneration()
{
    return g_schemaGeneration.load();
}

QList<QSqlRecord> Database::select(const QString &sql, const QVariantList &params)
{
    requireOpen(sql);
    QList<QSqlRecord> rows;
    Query q(*this);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : params)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        fail(kNative, errorText(q.lastError()));
    while (q.next())
        rows.append(q.record());
    if (q.lastError().isValid())
        fail(kNative, errorText(q.lastError()));
    q.finish();
    return rows;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    const QList<QSqlRecord> rows = select(sql, params);
    if (rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().value(0);
}

bool Database::tryExec(const QString &where, const QString &sql, const QVariantList &params)
{
    try {
        exec(sql, params);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

Query::Query(const Database &db) : m_q((clearClientErrno(), db.handle()))
{
}

Query::~Query()
{
    // QSqlQuery's own end frees the statement in the library.
    clearClientErrno();
}

bool Query::prepare(const QString &sql)
{
    clearClientErrno();
    return m_q.prepare(sql);
}

bool Query::exec(const QString &sql)
{
    clearClientErrno();
    return m_q.exec(sql);
}

bool Query::exec()
{
    clearClientErrno();
    return m_q.exec();
}

bool Query::next()
{
    clearClientErrno();
    return m_q.next();
}

void Query::finish()
{
    clearClientErrno();
    m_q.finish();
}

int Query::numRowsAffected() const
{
    clearClientErrno();
    return m_q.numRowsAffected();
}

void Database::startTransaction()
{
    requireOpen(QStringLiteral("startTransaction"));
    if (m_inTransaction)
        return;
    clearClientErrno();
    if (!m_db.transaction())
        fail(kNative, errorText(m_db.lastError()));
    m_inTransaction = true;
}

void Database::commit()
{
    if (!m_inTransaction)
        return;
    clearClientErrno();
    const bool ok = m_db.commit();
    if (std::exchange(m_schemaTouched, false))
        ++g_schemaGeneration;
    if (ok) {
        m_inTransaction = false;
        return;
    }
    const QString why = errorText(m_db.lastError());
    m_inTransaction = false;
    // A refused commit leaves the transaction alive in the engine, with its
    // writes and row locks: a later write of the same rows would wait for
    // it for ever. It is rolled back. Where the driver has let go of it (Qt
    // forgets the handle of a failed commit), the attachment holding it
    // cannot be detached either: a new one is made and the old one ended,
    // which rolls the transaction back.
    if (!m_db.rollback()) {
        try {
            const QVariant stale = scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
            open();
            exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {stale});
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("Database.commit/ending the refused transaction"), e);
        }
    }
    fail(kNative, why);
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_schemaTouched = false;
    clearClientErrno();
    if (!m_db.rollback())
        fail(kNative, errorText(m_db.lastError()));
}

} // namespace trv::db
