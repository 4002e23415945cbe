#include "fakes/bus/FakeBus.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Log, ReportTextNamesPlaceClassAndMessage)
{
    EXPECT_EQ(trv::reportText("TDataModuleKVS.GetMemberID/locate", "EDatabaseError", "boom"),
              "TDataModuleKVS.GetMemberID/locate: EDatabaseError: boom");
    EXPECT_EQ(trv::exceptionClassName(trv::Error("EInOutError", "x")), "EInOutError");
    EXPECT_EQ(trv::exceptionClassName(std::runtime_error("x")), "std::runtime_error");
}

TEST(Log, PerDayFilesAndTheErrorLogReceivesExceptionsEvenWithTheGeneralLogOff)
{
    QTemporaryDir dir;
    trv::Logger general("Tramvelo");
    general.setFileDestination(dir.path());
    general.info("hello");
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(general.currentFile(), dir.filePath("Tramvelo" + day + ".csl"));
    EXPECT_TRUE(trv::test::readFile(general.currentFile()).contains("hello"));
    general.setEnabled(false);
    general.info("dropped");
    EXPECT_FALSE(trv::test::readFile(general.currentFile()).contains("dropped"));

    trv::errorLog().setFileDestination(dir.path(), 2000 * 1024);
    trv::generalLog().setEnabled(false);
    trv::logException("ZavX.Y", trv::Error("EFOpenError", "cannot open"));
    const QString errFile = dir.filePath("Tramvelo_ERRORS" + day + ".csl");
    EXPECT_TRUE(trv::test::readFile(errFile).contains("ZavX.Y: EFOpenError: cannot open"));
    trv::errorLog().setFileDestination({});
    trv::generalLog().setEnabled(true);
}

TEST(Log, TheErrorFileIsCappedAndTheOlderPartKeptAside)
{
    QTemporaryDir dir;
    trv::Logger l("Tramvelo_ERRORS");
    l.setFileDestination(dir.path(), 1000);
    for (int i = 0; i < 40; ++i)
        l.error(QString("line %1 ").arg(i) + QString(40, 'x'));
    EXPECT_LE(QFileInfo(l.currentFile()).size(), 1100);
    EXPECT_TRUE(QFile::exists(l.currentFile() + ".1"));
    EXPECT_TRUE(trv::test::readFile(l.currentFile()).contains("line 39"));
}

TEST(Log, AnUnreachableTcpSinkCostsLittleAndIsDroppedAfterwards)
{
    trv::Logger l("T");
    l.setTcpDestination("127.0.0.1", 1); // nothing listens on port 1
    QElapsedTimer t;
    t.start();
    l.error("a");
    l.error("b");
    EXPECT_LT(t.elapsed(), 1500);
}

// The log host is reached from the logger's own thread: a host that takes
// no connection (its handshake waits) holds no thread that logs, the
// window's included, and a host that answers gets every line in order.
TEST(Log, LinesForTheLogHostNeverHoldTheThreadThatLogs)
{
    trv::fake::SilentTcpHost stalled;
    ASSERT_TRUE(stalled.ok());
    trv::Logger l("T");
    l.setTcpDestination("127.0.0.1", stalled.port());
    QElapsedTimer t;
    t.start();
    l.error("a");
    l.error("b");
    // A connect to this host waits 300 ms before it gives up.
    EXPECT_LT(t.elapsed(), 150);

    QTcpServer host;
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    QByteArray received;
    QObject::connect(&host, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *c = host.nextPendingConnection()) {
            QObject::connect(c, &QTcpSocket::readyRead, [c, &received] { received += c->readAll(); });
            QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    trv::Logger answered("T");
    answered.setTcpDestination("127.0.0.1", host.serverPort());
    for (const char *line : {"one", "two", "three"})
        answered.info(line);
    EXPECT_TRUE(trv::test::waitFor([&] { return received.count('\n') == 3; }, 5000)) << received.toStdString();
    for (const char *line : {"INFO  one\n", "INFO  two\n", "INFO  three\n"})
        EXPECT_TRUE(received.contains(line)) << line;
}

// The program's end stops the sender thread, also one in the middle of a
// connect to a host that takes none (it waits 300 ms before it gives up),
// and waits for it within its bound: no sender is left in a send while the
// exit handlers run. Lines logged afterwards do not start it again.
TEST(Log, TheEndStopsTheSenderWithinItsBound)
{
    trv::fake::SilentTcpHost stalled;
    ASSERT_TRUE(stalled.ok());
    const struct {
        const char *what;
        int lines;
    } cases[] = {{"idle", 0}, {"in a connect, more lines waiting", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        trv::Logger l("T");
        l.setTcpDestination("127.0.0.1", stalled.port());
        for (int i = 0; i < c.lines; ++i)
            l.error(QString::number(i));
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(l.stopSending(1000));
        EXPECT_LT(t.elapsed(), 700);
        l.error("after the end");
        EXPECT_TRUE(l.stopSending(0));
    }
}
