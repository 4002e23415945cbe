// Start-up of the real program to its first shown window: the project
// chooser over a data folder of 40 projects, and the same start that opens
// the last project (a version-15 database); each in Dutch and in English
// (the translation table read and the first window translated). Wall time from starting the
// process until it reports the window shown; "in_process_ms" is the
// program's own figure (from QApplication's creation).
//
// Runs offscreen with a private base folder; the program is the "tramvelo"
// beside the bench folder.
#include "support/TempProjectDatabase.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString programPath()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath()
        + QStringLiteral("/../tramvelo");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// One start; returns the wall time in ms (negative on failure).
double startOnce(const QString &home, const QString &lock, double *inProcess)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRAMVELO_HOME"), home);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TRAMVELO_STARTUP_TIMING"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(programPath(), {});
    if (!p.waitForStarted(5000))
        return -1;
    QByteArray err;
    while (!err.contains("startup-ms") && t.elapsed() < 20000) {
        p.waitForReadyRead(50);
        err += p.readAllStandardError();
        if (p.state() != QProcess::Running)
            break;
    }
    const double wall = double(t.nsecsElapsed()) / 1e6;
    const int at = err.indexOf("startup-ms ");
    if (at >= 0)
        *inProcess = err.mid(at + 11).split('\n').value(0).trimmed().toDouble();
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return at >= 0 ? wall : -1;
}

void makeProjects(const QString &home, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString dir = home + QStringLiteral("/Korvanel/Project%1/").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(dir + QStringLiteral("11111111-2222-3333-4444-%1.fdb").arg(i, 12, 10, QLatin1Char('0')), "x");
        writeFile(dir + QStringLiteral("ProjSett.ini"),
                  QStringLiteral("[Client]\r\nnaam=Klant %1\r\ngemeente=Gent\r\n").arg(i).toUtf8());
    }
}

void run(benchmark::State &state, const QString &home, const QString &lock)
{
    double inProcess = 0;
    for (auto _ : state) {
        const double ms = startOnce(home, lock, &inProcess);
        if (ms < 0) {
            state.SkipWithError("the program did not report its window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["in_process_ms"] = inProcess;
    }
}

// The language of the screens, in the application settings.
QByteArray languageSection(const char *lang)
{
    return QByteArray("[Screen]\r\nLanguage=") + lang + "\r\n";
}

void startToChooser(benchmark::State &state, const char *lang)
{
    QTemporaryDir home, lock;
    makeProjects(home.path(), 40);
    writeFile(home.path() + QStringLiteral("/Korvanel/Tramvelo.ini"), languageSection(lang));
    run(state, home.path(), lock.path());
}

void startAndOpenLastProject(benchmark::State &state, const char *lang)
{
    QTemporaryDir home, lock;
    makeProjects(home.path(), 40);
    trv::test::TempProjectDatabase tdb;
    if (!tdb.ok()) {
        state.SkipWithError(qPrintable(tdb.error()));
        return;
    }
    tdb.closeDb();
    const QString dir = home.path() + QStringLiteral("/Korvanel/Open/");
    QDir().mkpath(dir);
    QFile::copy(tdb.path(), dir + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"));
    writeFile(home.path() + QStringLiteral("/Korvanel/Tramvelo.ini"),
              ("[Path]\r\nProjDir=" + dir + "\r\n").toUtf8() + languageSection(lang));
    run(state, home.path(), lock.path());
}

void BM_StartToChooser(benchmark::State &state)
{
    startToChooser(state, "nl");
}
BENCHMARK(BM_StartToChooser)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToChooserInEnglish(benchmark::State &state)
{
    startToChooser(state, "en");
}
BENCHMARK(BM_StartToChooserInEnglish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartAndOpenLastProject(benchmark::State &state)
{
    startAndOpenLastProject(state, "nl");
}
BENCHMARK(BM_StartAndOpenLastProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartAndOpenLastProjectInEnglish(benchmark::State &state)
{
    startAndOpenLastProject(state, "en");
}
BENCHMARK(BM_StartAndOpenLastProjectInEnglish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the template database is made with a form
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", trv::test::sourcePath(QStringLiteral("resources")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
