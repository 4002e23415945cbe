#pragma once
// A main window on a real project, with the fixture's fake cloud on
// loopback and its web look-ups answered: the public address is 127.0.0.1,
// the internet is there. Backups run on the pool; the test thread's loop serves the fakes.
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeCloud.h"
#include "platform/db/Database.h"
#include "shell/uLocalBackup2VLT.h"
#include "support/MainWindowFixture.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace cloudtest {

using trv::test::TempProjectDatabase;

class CloudFixture : public trv::test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // No backup of this test may still be on its way.
        trv::test::backgroundTasksEnded(20000);
        QCoreApplication::processEvents();
        MainWindowFixture::TearDown();
    }

    // The project "Villa" opened as at start; its database file.
    QString openVilla()
    {
        const QString file = makeRealProject(QStringLiteral("Villa"));
        TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Villa/"));
        start();
        return file;
    }

    static QString guid() { return TempProjectDatabase::guid(); }
    static QString retryList() { return ZavTheLocations::instance().TheBackupUpdateList; }
    static QString backupFile() { return TLocalBackup2VLT::BackupFile(data(), guid()); }
    static QStringList retryLines()
    {
        QStringList lines;
        for (const QByteArray &l : trv::test::readFile(retryList()).split('\n'))
            if (!l.trimmed().isEmpty())
                lines << QString::fromUtf8(l.trimmed());
        return lines;
    }

    // Runs work on the pool while this thread's loop serves the fakes.
    template <class F>
    static auto offThread(F work)
    {
        QFuture<decltype(work())> f = QtConcurrent::run(work);
        EXPECT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 30000));
        return f.result();
    }

    // A backup through the window's path; whether it was sent.
    bool backupNow(bool forced)
    {
        int result = -1;
        TLocalBackup2VLT::LocalBackup2VLT(ZavDSConnection::instance().LocalDatabaseName(), forced, main.get(),
                                          [&](bool sent) { result = sent ? 1 : 0; });
        EXPECT_TRUE(trv::test::waitFor([&] { return result >= 0; }, 30000));
        return result == 1;
    }

    // The fixture's loopback cloud.
    trv::fake::FakeCloud &cloud = quietCloud;
};

} // namespace cloudtest
