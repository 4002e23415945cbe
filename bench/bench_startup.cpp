// Start-up of the real program to its first shown window: the project
// chooser over a data folder of 40 projects, and the same start that opens
// the last project (a version-15 database); each in Dutch and in English
// (the translation table read and the first window translated). Wall time from starting the
// process until it reports the window shown; "in_process_ms" is the
// program's own figure (from QApplication's creation).
//
// The bare window (peer_window: a QApplication and one shown QLabel) starts
// in the same run, and the end prints each start's mean against it, and the
// median, which a start held up by the machine's load does not move.
// BM_ChooserAgainstBareWindow starts the two in turn instead, one of each
// per round, which goes first changing every round: the machine's load,
// which changes slower than a round, weighs on both alike. The end prints
// their medians and the median of the rounds' ratios with its 95% bounds.
//
// What a language other than Dutch costs (BM_LanguageCost): rounds of fresh
// starts in nl, en, fr and ge, the languages taking turns first in each
// round, to the chooser and with the last project; each start runs to its
// first drawn frame. A round's start in a language is paired with its
// Dutch start of the same round, so that the load of the machine, which
// changes slower than a round, falls out of the difference; the end prints
// the median of the differences with their quartiles, extremes and the
// median's 95% confidence bounds (so that a figure near an aim is decided
// or shown undecided) for the wall time seen from here, the program's own wall time, its window
// thread's CPU time, the whole process's CPU time and its page faults (a
// count the load does not change), beside the difference of each
// language's tenth percentile (the load only adds time, so the least
// disturbed starts compare), and the load average before and after.
// TRAMVELO_BENCH_ROUNDS sets the number of rounds (20); a first round, not
// counted, lets each language's table settle. TRAMVELO_BENCH_SCENE=chooser
// or =last runs that scene alone (more rounds in the same time). --benchmark_filter=LanguageCost
// runs this alone, --benchmark_filter=-LanguageCost all but this.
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
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "BenchPrograms.h"

namespace bench_startup {

namespace {

QString benchFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

// The wall times of each benchmark's starts, by name.
std::map<std::string, std::vector<double>> &startMs()
{
    static std::map<std::string, std::vector<double>> starts;
    return starts;
}

double mean(const std::vector<double> &v)
{
    double total = 0;
    for (double x : v)
        total += x;
    return v.empty() ? 0 : total / double(v.size());
}

// The middle value: one start that the machine's load held up much longer
// than the others moves the mean, not this.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// What one start reported; wall times in ms, negative when not reported.
struct StartFigures {
    double wall = -1; // from starting the process until the awaited line came
    double inProcess = -1; // the program's own figure for the shown window
    double frame = -1, frameThreadCpu = -1, frameProcessCpu = -1, frameFaults = -1; // at the first drawn frame
};

// The number after key in the program's report ("first-frame-ms 210.3 thread
// 120.5 process 180.2": key "thread " gives 120.5); -1 without it.
double reported(const QByteArray &line, const QByteArray &key)
{
    const int at = line.indexOf(key);
    if (at < 0)
        return -1;
    bool ok = false;
    const double v = line.mid(at + key.size()).split(' ').value(0).trimmed().toDouble(&ok);
    return ok ? v : -1;
}

QByteArray reportLine(const QByteArray &err, const QByteArray &key)
{
    const int at = err.indexOf(key);
    return at < 0 ? QByteArray() : err.mid(at).split('\n').value(0);
}

// One start, until the program reports awaited ("startup-ms " for the shown
// window, "first-frame-ms " for its first frame); then it is ended.
StartFigures startOnce(const QString &program, const QString &home, const QString &lock,
                       const QByteArray &awaited = "startup-ms ")
{
    StartFigures f;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRAMVELO_HOME"), home);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TRAMVELO_STARTUP_TIMING"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    // The program reports on its error output: waiting for the standard
    // output instead would return only when each wait ran out, and every
    // time seen from here would be late by up to one wait.
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForStarted(5000))
        return f;
    QByteArray err;
    // A whole line: the figures after the key are in.
    const auto reportedWhole = [&] {
        const int at = err.indexOf(awaited);
        return at >= 0 && err.indexOf('\n', at) >= 0;
    };
    while (!reportedWhole() && t.elapsed() < 20000) {
        p.waitForReadyRead(50);
        err += p.readAllStandardError();
        if (p.state() != QProcess::Running)
            break;
    }
    const double wall = double(t.nsecsElapsed()) / 1e6;
    if (reportedWhole())
        f.wall = wall;
    else // what the start did instead: ended (a crash among them), or ran out of time
        std::fprintf(stderr, "%s did not report after %.0f ms: %s, exit code %d; its last output:\n%s\n",
                     qPrintable(program), wall,
                     p.state() != QProcess::Running
                         ? (p.exitStatus() == QProcess::CrashExit ? "crashed" : "ended")
                         : "still running",
                     p.exitCode(), err.right(1500).constData());
    f.inProcess = reported(reportLine(err, "startup-ms "), "startup-ms ");
    const QByteArray frame = reportLine(err, "first-frame-ms ");
    f.frame = reported(frame, "first-frame-ms ");
    f.frameThreadCpu = reported(frame, "thread ");
    f.frameProcessCpu = reported(frame, "process ");
    f.frameFaults = reported(frame, "faults ");
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return f;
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
    std::vector<double> starts;
    for (auto _ : state) {
        const StartFigures f = startOnce(program, home, lock);
        const double ms = f.wall;
        if (ms < 0) {
            state.SkipWithError("the program did not report its window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["in_process_ms"] = f.inProcess;
        starts.push_back(ms);
    }
    if (!starts.empty())
        startMs()[label] = starts;
}

// The language of the screens, in the application settings.
QByteArray languageSection(const char *lang)
{
    return QByteArray("[Screen]\r\nLanguage=") + lang + "\r\n";
}

// A base folder of 40 projects whose start stops at the chooser, in lang.
void makeChooserHome(const QString &home, const char *lang)
{
    makeProjects(home, 40);
    writeFile(home + QStringLiteral("/Korvanel/Tramvelo.ini"), languageSection(lang));
}

// The same base folder whose start opens a copy of database as its last project.
void makeLastProjectHome(const QString &home, const char *lang, const QString &database)
{
    makeProjects(home, 40);
    const QString dir = home + QStringLiteral("/Korvanel/Open/");
    QDir().mkpath(dir);
    QFile::copy(database, dir + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"));
    writeFile(home + QStringLiteral("/Korvanel/Tramvelo.ini"),
              ("[Path]\r\nProjDir=" + dir + "\r\n").toUtf8() + languageSection(lang));
}

void startToChooser(benchmark::State &state, const char *lang)
{
    QTemporaryDir home, lock;
    makeChooserHome(home.path(), lang);
    run(state, std::string("start to the chooser, ") + lang, home.path(), lock.path());
}

void startAndOpenLastProject(benchmark::State &state, const char *lang)
{
    QTemporaryDir home, lock;
    trv::test::TempProjectDatabase tdb;
    if (!tdb.ok()) {
        state.SkipWithError(qPrintable(tdb.error()));
        return;
    }
    tdb.closeDb();
    makeLastProjectHome(home.path(), lang, tdb.path());
    run(state, std::string("start with the last project, ") + lang, home.path(), lock.path());
}

// ------------------------------------------------ the cost of a language

constexpr std::array<const char *, 4> kCostLanguages{"nl", "en", "fr", "ge"};
constexpr std::array<const char *, 2> kCostScenes{"to the chooser", "with the last project"};

struct CostMeasure {
    const char *name;
    double StartFigures::*field;
};
constexpr std::array<CostMeasure, 5> kCostMeasures{{
    {"wall seen from here", &StartFigures::wall},
    {"wall in the program", &StartFigures::frame},
    {"window thread CPU", &StartFigures::frameThreadCpu},
    {"process CPU", &StartFigures::frameProcessCpu},
    {"page faults (count)", &StartFigures::frameFaults},
}};

// Every counted start: [scene][language][round].
using CostRuns = std::array<std::array<std::vector<StartFigures>, kCostLanguages.size()>, kCostScenes.size()>;

struct CostResult {
    CostRuns runs;
    int rounds = 0;
    int failedStarts = 0;
    QByteArray loadBefore, loadAfter;
};

std::unique_ptr<CostResult> &costResult()
{
    static std::unique_ptr<CostResult> result;
    return result;
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return f.readAll().split(' ').mid(0, 3).join(' ');
}

// The q-quantile of sorted values (linear between neighbours).
double quantile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    const double at = q * double(sorted.size() - 1);
    const auto below = size_t(at);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

// Bounds that hold the median of what sorted values were drawn from with
// 95% confidence, whatever its spread: the values at the ranks a sign test
// leaves (normal approximation of the binomial; the extremes for fewer
// than eight values).
std::pair<double, double> medianBounds(const std::vector<double> &sorted)
{
    if (sorted.empty())
        return {0, 0};
    const double n = double(sorted.size());
    const double rank = std::floor((n - 1.96 * std::sqrt(n)) / 2);
    const auto k = size_t(std::max(0.0, rank));
    return {sorted[k], sorted[sorted.size() - 1 - k]};
}

// TRAMVELO_BENCH_ROUNDS, or 20.
int benchRounds()
{
    return qEnvironmentVariableIsSet("TRAMVELO_BENCH_ROUNDS") ? qMax(1, qEnvironmentVariableIntValue("TRAMVELO_BENCH_ROUNDS"))
                                                              : 20;
}

// Starts every language in every scene once per round, the languages in a
// turning order; the first round only warms up.
void BM_LanguageCost(benchmark::State &state)
{
    const int rounds = benchRounds();
    trv::test::TempProjectDatabase tdb;
    if (!tdb.ok()) {
        state.SkipWithError(qPrintable(tdb.error()));
        return;
    }
    tdb.closeDb();
    struct Home {
        QTemporaryDir home, lock;
    };
    std::array<std::array<Home, kCostLanguages.size()>, kCostScenes.size()> homes;
    for (size_t l = 0; l < kCostLanguages.size(); ++l) {
        makeChooserHome(homes[0][l].home.path(), kCostLanguages[l]);
        makeLastProjectHome(homes[1][l].home.path(), kCostLanguages[l], tdb.path());
    }
    const QString program = benchFolder() + QStringLiteral("/../tramvelo");
    const QByteArray only = qgetenv("TRAMVELO_BENCH_SCENE");
    const auto runsScene = [&only](size_t scene) {
        return only.isEmpty() || only == (scene == 0 ? "chooser" : "last");
    };
    auto result = std::make_unique<CostResult>();
    result->loadBefore = loadAverage();
    for (auto _ : state) {
        for (int round = 0; round <= rounds; ++round) {
            for (size_t scene = 0; scene < kCostScenes.size(); ++scene) {
                if (!runsScene(scene))
                    continue;
                for (size_t i = 0; i < kCostLanguages.size(); ++i) {
                    const size_t l = (i + size_t(round)) % kCostLanguages.size();
                    const Home &h = homes[scene][l];
                    const StartFigures f = startOnce(program, h.home.path(), h.lock.path(), "first-frame-ms ");
                    if (round == 0)
                        continue;
                    if (f.wall < 0)
                        ++result->failedStarts;
                    result->runs[scene][l].push_back(f);
                }
            }
        }
    }
    result->rounds = rounds;
    result->loadAfter = loadAverage();
    state.counters["rounds"] = rounds;
    state.counters["failed_starts"] = result->failedStarts;
    costResult() = std::move(result);
}
BENCHMARK(BM_LanguageCost)->Iterations(1)->Unit(benchmark::kSecond);

// The table of BM_LanguageCost: per scene and measure, the Dutch median
// and each language's difference to Dutch, paired per round.
void printLanguageCost(const CostResult &r)
{
    std::printf("\nCost of a language against Dutch, %d rounds (first frame drawn; load average %s before, %s after; "
                "%d starts failed)\n",
                r.rounds, r.loadBefore.constData(), r.loadAfter.constData(), r.failedStarts);
    std::printf("differences in ms paired per round: median [quartiles] (least..most) {the median's 95%% bounds}\n");
    for (size_t scene = 0; scene < kCostScenes.size(); ++scene) {
        if (r.runs[scene][0].empty())
            continue;
        std::printf("start %s\n", kCostScenes[scene]);
        for (const CostMeasure &m : kCostMeasures) {
            std::vector<double> dutch;
            for (const StartFigures &f : r.runs[scene][0])
                if (f.*m.field >= 0)
                    dutch.push_back(f.*m.field);
            std::sort(dutch.begin(), dutch.end());
            std::printf("  %-20s nl %7.1f", m.name, quantile(dutch, 0.5));
            // The load only ever adds time: each language's tenth
            // percentile is the start least disturbed by it.
            std::vector<double> lows;
            for (size_t l = 1; l < kCostLanguages.size(); ++l) {
                std::vector<double> d, own;
                const auto &other = r.runs[scene][l];
                const auto &nl = r.runs[scene][0];
                for (size_t i = 0; i < std::min(other.size(), nl.size()); ++i)
                    if (other[i].*m.field >= 0 && nl[i].*m.field >= 0) {
                        d.push_back(other[i].*m.field - nl[i].*m.field);
                        own.push_back(other[i].*m.field);
                    }
                std::sort(d.begin(), d.end());
                std::sort(own.begin(), own.end());
                if (d.empty()) {
                    std::printf(" | %s-nl none", kCostLanguages[l]);
                    lows.push_back(0);
                    continue;
                }
                const auto [low, high] = medianBounds(d);
                std::printf(" | %s-nl %+6.1f [%+6.1f %+6.1f] (%+.0f..%+.0f) {%+.1f %+.1f}", kCostLanguages[l],
                            quantile(d, 0.5), quantile(d, 0.25), quantile(d, 0.75), d.front(), d.back(), low, high);
                lows.push_back(quantile(own, 0.1) - quantile(dutch, 0.1));
            }
            std::printf("\n  %-20s tenth percentiles against nl:", "");
            for (size_t l = 1; l < kCostLanguages.size(); ++l)
                std::printf(" %s %+6.1f", kCostLanguages[l], lows[l - 1]);
            std::printf("\n");
        }
    }
}

// The least a Qt Widgets program does to show a window, in the same
// private base folder.
void BM_BareWindow(benchmark::State &state)
{
    QTemporaryDir home, lock;
    run(state, "bare window", home.path(), lock.path(), benchFolder() + QStringLiteral("/peer_window"));
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ------------------------------------ the chooser against the bare window

struct AgainstBare {
    std::vector<double> bare, chooser, ratios; // per counted round
    int rounds = 0;
    int failedBare = 0, failedChooser = 0;
    QByteArray loadBefore, loadAfter;
};

std::unique_ptr<AgainstBare> &againstBare()
{
    static std::unique_ptr<AgainstBare> result;
    return result;
}

// One start of each per round, in turn; the first round only warms up.
void BM_ChooserAgainstBareWindow(benchmark::State &state)
{
    const int rounds = benchRounds();
    QTemporaryDir bareHome, bareLock, home, lock;
    makeChooserHome(home.path(), "nl");
    const QString program = benchFolder() + QStringLiteral("/../tramvelo");
    const QString bare = benchFolder() + QStringLiteral("/peer_window");
    auto result = std::make_unique<AgainstBare>();
    result->loadBefore = loadAverage();
    for (auto _ : state) {
        for (int round = 0; round <= rounds; ++round) {
            double b = -1, c = -1;
            for (int i = 0; i < 2; ++i) {
                if ((i + round) % 2 == 0)
                    b = startOnce(bare, bareHome.path(), bareLock.path()).wall;
                else
                    c = startOnce(program, home.path(), lock.path()).wall;
            }
            if (round == 0)
                continue;
            // A round with a start that did not report its window is left
            // out, and counted.
            if (b <= 0 || c <= 0) {
                ++(b <= 0 ? result->failedBare : result->failedChooser);
                continue;
            }
            result->bare.push_back(b);
            result->chooser.push_back(c);
            result->ratios.push_back(c / b);
        }
    }
    result->rounds = rounds;
    result->loadAfter = loadAverage();
    state.counters["rounds"] = rounds;
    state.counters["failed_starts"] = result->failedBare + result->failedChooser;
    againstBare() = std::move(result);
}
BENCHMARK(BM_ChooserAgainstBareWindow)->Iterations(1)->Unit(benchmark::kSecond);

void printAgainstBare(const AgainstBare &r)
{
    std::vector<double> ratios = r.ratios;
    std::sort(ratios.begin(), ratios.end());
    const auto [low, high] = medianBounds(ratios);
    std::printf("\nStart to the chooser against the bare window, in turn, %d rounds (load average %s before, %s after; "
                "starts that did not report: %d bare, %d to the chooser)\n"
                "medians %.1f ms and %.1f ms = %.2f x; the rounds' ratios: median %.2f [%.2f %.2f] {%.2f %.2f}\n",
                r.rounds, r.loadBefore.constData(), r.loadAfter.constData(), r.failedBare, r.failedChooser,
                median(r.chooser), median(r.bare),
                median(r.chooser) / median(r.bare), quantile(ratios, 0.5), quantile(ratios, 0.25),
                quantile(ratios, 0.75), low, high);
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

TRAMVELO_BENCH_MAIN(bench_startup)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the template database is made with a form
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", trv::test::sourcePath(QStringLiteral("resources")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &starts = startMs();
    const auto bare = starts.find("bare window");
    if (bare != starts.end() && mean(bare->second) > 0)
        for (const auto &[name, ms] : starts)
            if (name != bare->first)
                std::printf("%-40s %7.1f ms = %.2f x the bare window (%.1f ms); medians %.1f ms = %.2f x (%.1f ms)\n",
                            name.c_str(), mean(ms), mean(ms) / mean(bare->second), mean(bare->second), median(ms),
                            median(ms) / median(bare->second), median(bare->second));
    if (againstBare())
        printAgainstBare(*againstBare());
    if (costResult())
        printLanguageCost(*costResult());
    return 0;
}

} // namespace bench_startup
