// A cloud backup of a project of 1,000 members and 100,000 action lines:
// the engine's backup into the data folder, the project record and the
// upload of the whole file to the loopback cloud. Aim: under 5 s.
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/remote/FakeCloud.h"
#include "shell/uLocalBackup2VLT.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "BenchMain.h"
#include "BenchProject.h"
#include "BenchPrograms.h"

namespace bench_cloud_backup {

namespace {

// The project, the loopback cloud and a web page that answers the internet
// and public-address checks.
struct CloudBench {
    // Made without a connection: the program opens it under its GUID name
    // (a file named "test..." is never backed up).
    benchproject::Project project{false};
    std::unique_ptr<TDataModuleKVS> dm;
    QString file;
    trv::fake::FakeCloud cloud;
    trv::fake::FakeHttpServer web;
    // What benchProject asks: whether the project is there.
    struct Ready {
        bool value = false;
        bool ok() const { return value; }
    } p;
    CloudBench()
    {
        ZavTheLocations::instance().SetBasicLocations();
        ZavTheLocations::instance().ProjDir = project.tdb.folder();
        file = project.tdb.folder() + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb");
        p.value = project.ok && QFile::rename(project.tdb.path(), file);
        if (p.value) {
            dm.reset(TDataModuleKVS::CreateShared());
            p.value = ZavDSConnection::instance().Connect2LocalDataBase(QString(), file, true);
        }
        p.value = p.value && cloud.listen() && web.listen();
        web.setDefaultAnswer(trv::fake::HttpAnswer::ok("Current IP Address: 127.0.0.1"));
        ZavDSConnectionRemote::CloudHost = QStringLiteral("127.0.0.1");
        ZavDSConnectionRemote::CloudTcpPort = cloud.port();
        ZavDSConnectionRemote::CloudHttpPort = trv::test::unusedPort();
        ZavCStuff::Endpoints e;
        e.publicIpUrl = e.internetCheckUrl = e.installerListUrl = web.url();
        ZavCStuff::setEndpoints(e);
    }
};

void BM_CloudBackup(benchmark::State &state)
{
    CloudBench *f = benchProject<CloudBench>(state);
    if (!f)
        return;
    const TBackupSnapshot s = TLocalBackup2VLT::Snapshot(f->file, true);
    qint64 bytes = 0;
    for (auto _ : state) {
        trv::test::LogCapture log;
        auto done = QtConcurrent::run([s] { return TLocalBackup2VLT::Run(s); });
        trv::test::waitFor([&] { return done.isFinished(); }, 120000);
        if (done.result() != TLocalBackup2VLT::TOutcome::Sent) {
            const std::string why = "the backup did not reach the cloud: " + log.lines.join(QLatin1Char(' ')).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        bytes = f->cloud.backups.value(s.guid).size();
    }
    state.counters["backup_bytes"] = double(bytes);
}
BENCHMARK(BM_CloudBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

TRAMVELO_BENCH_MAIN(bench_cloud_backup)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_cloud_backup
