// Start-up of the real program to its first shown window: the project
// chooser over a data folder of 40 projects, and the same start that opens
// the last project (a version-15 database); each in Dutch and in English
// (the translation table read and the first window translated). Wall time from starting the
// process until it reports the window shown; "in_process_ms" is the
// program's own figure (from QApplication's creation).
//
// The bare window (peer_window: a QApplication and one shown QLabel) starts
// in the same run, and the end prints each start's mean against it.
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
#include <cstdio>
#include <map>
#include <string>

namespace {

QString benchFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

// The mean wall time of each benchmark's starts, by name.
std::map<std::string, double> &meanStartMs()
{
    static std::map<std::string, double> means;
    return means;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// One start; returns the wall time in ms (negative on failure).
double startOnce(const QString &program, const QString &home, const QString &lock, double *inProcess)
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
    p.start(program, {});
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

void run(benchmark::State &state, const std::string &label, const QString &home, const QString &lock,
         const QString &program = benchFolder() + QStringLiteral("/../tramvelo"))
{
    double inProcess = 0, total = 0;
    int starts = 0;
    for (auto _ : state) {
        const double ms = startOnce(program, home, lock, &inProcess);
        if (ms < 0) {
            state.SkipWithError("the program did not report its window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["in_process_ms"] = inProcess;
        total += ms;
        ++starts;
    }
    if (starts)
        meanStartMs()[label] = total / starts;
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
    run(state, std::string("start to the chooser, ") + lang, home.path(), lock.path());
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
    run(state, std::string("start with the last project, ") + lang, home.path(), lock.path());
}

// The least a Qt Widgets program does to show a window, in the same
// private base folder.
void BM_BareWindow(benchmark::State &state)
{
    QTemporaryDir home, lock;
    run(state, "bare window", home.path(), lock.path(), benchFolder() + QStringLiteral("/peer_window"));
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    const auto &means = meanStartMs();
    const auto bare = means.find("bare window");
    if (bare != means.end() && bare->second > 0)
        for (const auto &[name, ms] : means)
            if (name != bare->first)
                std::printf("%-40s %7.1f ms = %.2f x the bare window (%.1f ms)\n", name.c_str(), ms, ms / bare->second,
                            bare->second);
    return 0;
}
