// The program at the scale of a large installation, each figure beside its
// peer, measured in the same run (medians of rounds; every round of a
// process figure is a fresh process):
//  - resident and heap memory per action line of the opened action table
//    (100,000 and 1,000,000 lines), beside SQLite in memory holding the same
//    lines with an index on the same keys;
//  - whole-process project open: a fresh process that makes the data module,
//    connects, opens the project row, the members, their dictionaries, the
//    to-synchronise list and the action table, until the last is open;
//    beside a fresh process that attaches and fetches the same lines raw
//    through the client library (peer_raw_fetch);
//  - start-up of the real program to the chooser (40 projects) and opening
//    the last project (100,000 lines), beside a minimal Qt window
//    (peer_window);
//  - locate by key and master-detail scroll at each size, beside SQLite
//    (peer_sqlite).
//
//   bench_project_scale [--rounds=5] [--sizes=100000,1000000] [--no-startup]
//                       [--keep-projects=DIR] [--lookups-only]
//   bench_project_scale --bus-scenario=1000000 [--names]
// --bus-scenario takes a project of that size through open, filter, edit,
// save, close and open again with the fake bus sending all along, and
// prints what was lost (nothing, when all is well) and the memory figure;
// with --names every line has a name of its own (no text to share).
// --keep-projects copies each project file made into DIR (lines.fdb), for a
// profile of one open: bench_project_scale --child-open DIR/1000000.fdb
//
// The processes it starts are this program itself (the program's side) and
// the peers beside it in the bench folder. Not a Google Benchmark program:
// it prints one table.
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"
#include "shell/TramveloMain.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include "BenchMemory.h"
#include "BenchProject.h"
#include "peers/PeerSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include "BenchPrograms.h"

namespace bench_project_scale {

namespace {

using Figures = std::map<QString, double>;

long long realtimeNs()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void put(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

double residentBytes() { return procStatusMiB("VmRSS") * 1024.0 * 1024.0; }

QString benchDir() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath(); }

// This program as the children are started: the link named for it (the
// executable itself runs the program it is called as).
QString selfProgram() { return benchDir() + QStringLiteral("/bench_project_scale"); }

// ------------------------------------------------------------ the program's side

// A fresh process opening a project as the program does, then the action
// table; "done" when it is open, then what it holds.
int childOpen(int argc, char **argv, const QString &path)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    std::unique_ptr<TDataModuleKVS> dm(TDataModuleKVS::CreateShared());
    if (!ZavDSConnection::instance().Connect2LocalDataBase(QString(), path, true))
        return 1;
    ZavTheLocations::instance().ProjDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    TOpenDataSets::ProjSOpen();
    TOpenDataSets::MembersOpen();
    dm->CreateDictionaries();
    TOpenDataSets::ToSyncOpen();
    const double rss0 = residentBytes();
    const double heap0 = double(heapInUse());
    const double anon0 = procStatusMiB("RssAnon");
    TOpenDataSets::SWCOpen();
    std::printf("done %lld\n", realtimeNs());
    put("rss_bytes", residentBytes() - rss0);
    put("heap_bytes", double(heapInUse()) - heap0);
    // Resident beyond the heap: the pages of the table the embedded engine
    // read and keeps in its cache (its own memory, not the heap's).
    put("outside_heap_bytes", (procStatusMiB("RssAnon") - anon0) * 1024 * 1024 - (double(heapInUse()) - heap0));
    // What the table itself holds: the heap its close gives back.
    malloc_trim(0);
    const double held = double(heapInUse());
    TOpenDataSets::SWCClose();
    malloc_trim(0);
    put("table_bytes", held - double(heapInUse()));
    dm->SaveAndCloseAll();
    ZavDSConnection::instance().fdcLocal.close();
    return 0;
}

// Locate by key and master-detail scroll on the engine alone, the action
// table's shape (9 columns, 4 calculated, index MemberID;ActionNr), 50
// lines per member like peer_sqlite's.
int childLookups(int argc, char **argv, int lines)
{
    using namespace trv;
    QCoreApplication app(argc, argv);
    generalLog().setEnabled(false);
    constexpr int kPerMember = 50;
    const int members = lines / kPerMember;
    const FieldDefList fields = {FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::string("ACTIONID", 20),
                                 FieldDef::integer("FUNCTION"), FieldDef::integer("ON_OFF"), FieldDef::integer("ACTIONNR"),
                                 FieldDef::integer("DATAAD"), FieldDef::integer("DATAGR"), FieldDef::string("DATANAME", 20)};
    FieldDefList withCalc = fields;
    withCalc << FieldDef::string("AName", 40).calculated() << FieldDef::string("Afct", 20).calculated()
             << FieldDef::integer("Agr").calculated() << FieldDef::integer("Aad").calculated();
    std::vector<QString> ids;
    for (int m = 0; m < members; ++m)
        ids.push_back(benchproject::memberId(m));
    // Every text a copy of its own, as a provider that decodes what it
    // reads (the home server's packets, a query) hands them: nothing is
    // shared by the store before the dataset shares it.
    auto copy = [](const QString &s) { return QString(s.constData(), s.size()); };
    auto store = std::make_shared<MemoryProvider>(QStringLiteral("dspSWC"), fields);
    store->rows().reserve(size_t(lines));
    int key = 0;
    for (int m = 0; m < members; ++m)
        for (int l = 0; l < kPerMember; ++l)
            store->addRow({++key, copy(ids[size_t(m)]), copy(ids[size_t((m + l) % members)]), 48, -1, l, QVariant(), QVariant(),
                           QVariant()});
    DataSet ds(QStringLiteral("cdsSWC"));
    ds.setFieldDefs(withCalc);
    ds.setIndexFieldNames(QStringLiteral("MemberID;ActionNr"));
    ds.setProvider(store);
    ds.onCalcFields = [](DataSet &d) {
        d.fieldByName("Agr").setAsInteger(d.fieldByName("DATAGR").asInteger());
        d.fieldByName("Aad").setAsInteger(d.fieldByName("DATAAD").asInteger());
    };
    malloc_trim(0);
    const double rss0 = residentBytes();
    const double heap0 = double(heapInUse());
    ds.open();
    put("rss_bytes", residentBytes() - rss0);
    put("heap_bytes", double(heapInUse()) - heap0);
    store.reset();
    long long found = 0;
    const double locate = peers::medianNsPerOp(200000, [&](int i) {
        found += ds.locate(QStringLiteral("MemberID;ActionNr"), {ids[size_t((i * 37) % members)], i % kPerMember});
    });
    DataSet master(QStringLiteral("cdsMembers"));
    master.setFieldDefs({FieldDef::integer("MEMBERKEY"), FieldDef::string("MEMBERID", 20)});
    master.createDataSet();
    for (int m = 0; m < members; ++m)
        master.appendRecord({m + 1, ids[size_t(m)]});
    ds.setMasterSource(&master, QStringLiteral("MEMBERID"), QStringLiteral("MEMBERID"));
    master.first();
    long long rows = 0;
    const double scroll = peers::medianNsPerOp(20000, [&](int) {
        master.next();
        if (master.eof())
            master.first();
        rows += ds.recordCount();
    });
    put("locate_ns", locate);
    put("scroll_ns", scroll);
    put("found", double(found));
    put("detail_rows", double(rows));
    return 0;
}

// ------------------------------------------------------------ the driver

QProcessEnvironment childEnvironment(const QString &home, const QString &lock)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRAMVELO_HOME"), home);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TRAMVELO_STARTUP_TIMING"), QStringLiteral("1"));
    return env;
}

// Runs a process to its end; its "name value" lines, and "wall_ms" from
// the start to its "done <realtime ns>" line.
std::optional<Figures> runToEnd(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = realtimeNs();
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(600000) || p.exitCode() != 0) {
        std::cerr << qPrintable(program) << " failed: " << p.readAllStandardOutput().constData() << "\n";
        return std::nullopt;
    }
    Figures f;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.trimmed().split(' ');
        if (w.size() < 2)
            continue;
        if (w[0] == "done")
            f[QStringLiteral("wall_ms")] = double(w[1].toLongLong() - start) / 1e6;
        else
            f[QString::fromLatin1(w[0])] = w[1].toDouble();
    }
    return f;
}

// Starts a window program and times it to its "startup-ms" line on
// standard error; the program is ended then. Negative on failure.
double timeToWindow(const QString &program, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForStarted(5000))
        return -1;
    QByteArray err;
    while (!err.contains("startup-ms") && t.elapsed() < 30000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(20);
        err += p.readAllStandardError();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return err.contains("startup-ms") ? ms : -1;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Row {
    QString measure;
    double ours, peer;
    QString unit, peerName, aim;
    double aimRatio;    // the aim as ours / peer (0: none)
    double aimAbsolute; // the aim as an absolute figure of ours (0: none)
};

QString figure(double v, const QString &unit)
{
    if (v < 0)
        return QStringLiteral("-");
    if (unit == QLatin1String("ms") && v >= 1000)
        return QString::number(v / 1000, 'f', 2) + QStringLiteral(" s");
    return QString::number(v, 'f', v < 10 ? 2 : (v < 100 ? 1 : 0)) + QLatin1Char(' ') + unit;
}

void printTable(const std::vector<Row> &rows)
{
    std::printf("\n%-52s %12s %22s %7s  %s\n", "measure", "ours", "peer", "ratio", "aim");
    for (const Row &r : rows) {
        const double ratio = r.ours > 0 && r.peer > 0 ? r.ours / r.peer : -1;
        bool met = true;
        if (r.aimRatio > 0)
            met = ratio > 0 && ratio <= r.aimRatio;
        if (r.aimAbsolute > 0)
            met = r.ours >= 0 && r.ours < r.aimAbsolute;
        std::printf("%-52s %12s %22s %7s  %s%s\n", qPrintable(r.measure), qPrintable(figure(r.ours, r.unit)),
                    qPrintable(r.peerName + QLatin1Char(' ') + figure(r.peer, r.unit)),
                    ratio > 0 ? qPrintable(QString::number(ratio, 'f', 2)) : "-", qPrintable(r.aim),
                    r.aimRatio > 0 || r.aimAbsolute > 0 ? (met ? " (met)" : " (not met)") : "");
    }
    std::fflush(stdout);
}

QString sizeName(int lines) { return lines >= 1000000 ? QStringLiteral("%1M").arg(lines / 1000000) : QStringLiteral("%1k").arg(lines / 1000); }

void makeProjects(const QString &home, int n)
{
    for (int i = 0; i < n; ++i) {
        const QString dir = home + QStringLiteral("/Korvanel/Project%1/").arg(i, 3, 10, QLatin1Char('0'));
        trv::test::writeFile(dir + QStringLiteral("11111111-2222-3333-4444-%1.fdb").arg(i, 12, 10, QLatin1Char('0')), "x");
        trv::test::writeFile(dir + QStringLiteral("ProjSett.ini"),
                             QStringLiteral("[Client]\r\nnaam=Klant %1\r\ngemeente=Gent\r\n").arg(i).toUtf8());
    }
}

int driver(int argc, char **argv)
{
    int rounds = 5;
    std::vector<int> sizes = {100000, 1000000};
    bool startup = true;
    bool lookupsOnly = false;
    QString keepIn;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--rounds=")))
            rounds = std::max(1, a.mid(9).toInt());
        else if (a.startsWith(QLatin1String("--sizes="))) {
            sizes.clear();
            for (const QString &s : a.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes.push_back(s.toInt());
        } else if (a == QLatin1String("--no-startup")) {
            startup = false;
        } else if (a == QLatin1String("--lookups-only")) {
            lookupsOnly = true;
            startup = false;
        } else if (a.startsWith(QLatin1String("--keep-projects="))) {
            keepIn = a.mid(16);
        }
    }
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv); // the template database is made with a form
    trv::generalLog().setEnabled(false);
    const QString self = selfProgram();
    const QString dir = benchDir();
    QTemporaryDir home, lock;
    const QProcessEnvironment env = childEnvironment(home.path(), lock.path());
    std::vector<Row> table;
    QString startProject; // the 100,000-line project, for the start that opens it

    std::map<int, std::unique_ptr<benchproject::Project>> projects;
    for (int lines : lookupsOnly ? std::vector<int>() : sizes) {
        std::cerr << "making a project of " << lines << " action lines...\n";
        auto p = std::make_unique<benchproject::Project>(false, lines / benchproject::kLinesPerMember);
        if (!p->ok)
            return 1;
        std::vector<double> openMs, rawMs, rss, heap, outside, held, liteRss, liteHeap;
        for (int r = 0; r < rounds; ++r) {
            std::cerr << qPrintable(sizeName(lines)) << " round " << r + 1 << "\n";
            if (auto f = runToEnd(self, {QStringLiteral("--child-open"), p->tdb.path()}, env)) {
                openMs.push_back((*f)[QStringLiteral("wall_ms")]);
                rss.push_back((*f)[QStringLiteral("rss_bytes")] / lines);
                heap.push_back((*f)[QStringLiteral("heap_bytes")] / lines);
                outside.push_back((*f)[QStringLiteral("outside_heap_bytes")] / lines);
                held.push_back((*f)[QStringLiteral("table_bytes")] / lines);
            }
            if (auto f = runToEnd(dir + QStringLiteral("/peer_raw_fetch"), {p->tdb.path(), FBUser, FBPassword}, env))
                rawMs.push_back((*f)[QStringLiteral("wall_ms")]);
            if (auto f = runToEnd(dir + QStringLiteral("/peer_sqlite"), {QStringLiteral("memory"), QString::number(lines)}, env)) {
                liteRss.push_back((*f)[QStringLiteral("rss_bytes")] / lines);
                liteHeap.push_back((*f)[QStringLiteral("heap_bytes")] / lines);
            }
        }
        const QString n = sizeName(lines);
        table.push_back({QStringLiteral("resident memory per action line, %1").arg(n), median(rss), median(liteRss),
                         QStringLiteral("B"), QStringLiteral("SQLite"), QStringLiteral("< 200 B"), 0, 200});
        table.push_back({QStringLiteral("heap in use per action line, %1").arg(n), median(heap), median(liteHeap),
                         QStringLiteral("B"), QStringLiteral("SQLite"), QString(), 0, 0});
        table.push_back({QStringLiteral("heap held by the action table per line, %1").arg(n), median(held), -1,
                         QStringLiteral("B"), QStringLiteral("-"), QString(), 0, 0});
        table.push_back({QStringLiteral("resident outside the heap per line (engine cache), %1").arg(n), median(outside), -1,
                         QStringLiteral("B"), QStringLiteral("-"), QString(), 0, 0});
        table.push_back({QStringLiteral("whole-process project open, %1").arg(n), median(openMs), median(rawMs),
                         QStringLiteral("ms"), QStringLiteral("raw fetch"), QStringLiteral("<= 1.5 x raw"), 1.5, 0});
        printTable(table);
        if (lines == 100000)
            startProject = p->tdb.path();
        if (!keepIn.isEmpty())
            QFile::copy(p->tdb.path(), keepIn + QStringLiteral("/%1.fdb").arg(lines));
        projects[lines] = std::move(p);
    }

    // Locate and master-detail scroll at each size, ours and SQLite's in
    // turn in every round.
    for (int lines : sizes) {
        const QString n = sizeName(lines);
        std::vector<double> rss, locate, scroll, liteLocate, liteScroll;
        for (int r = 0; r < rounds; ++r) {
            std::cerr << "lookups at " << qPrintable(n) << " round " << r + 1 << "\n";
            if (auto f = runToEnd(self, {QStringLiteral("--child-lookups"), QString::number(lines)}, env)) {
                rss.push_back((*f)[QStringLiteral("rss_bytes")] / lines);
                locate.push_back((*f)[QStringLiteral("locate_ns")]);
                scroll.push_back((*f)[QStringLiteral("scroll_ns")] / 1000);
            }
            if (auto f = runToEnd(dir + QStringLiteral("/peer_sqlite"), {QStringLiteral("lookups"), QString::number(lines)}, env)) {
                liteLocate.push_back((*f)[QStringLiteral("locate_ns")]);
                liteScroll.push_back((*f)[QStringLiteral("scroll_ns")] / 1000);
            }
        }
        table.push_back({QStringLiteral("resident memory per line through a provider's rows, %1").arg(n), median(rss), -1,
                         QStringLiteral("B"), QStringLiteral("-"), QString(), 0, 0});
        table.push_back({QStringLiteral("locate by key, %1").arg(n), median(locate), median(liteLocate), QStringLiteral("ns"),
                         QStringLiteral("SQLite"), QStringLiteral("<= 1 x SQLite"), 1.0, 0});
        table.push_back({QStringLiteral("master-detail scroll, %1").arg(n), median(scroll), median(liteScroll),
                         QStringLiteral("us"), QStringLiteral("SQLite"), QStringLiteral("<= 1 x SQLite"), 1.0, 0});
        printTable(table);
    }

    if (startup) {
        makeProjects(home.path(), 40);
        const QString program = dir + QStringLiteral("/../tramvelo");
        std::vector<double> chooser, window, last;
        for (int r = 0; r < rounds; ++r) {
            chooser.push_back(timeToWindow(program, env));
            window.push_back(timeToWindow(dir + QStringLiteral("/peer_window"), env));
        }
        table.push_back({QStringLiteral("start-up to the chooser (40 projects)"), median(chooser), median(window),
                         QStringLiteral("ms"), QStringLiteral("Qt window"), QStringLiteral("<= 3 x Qt window"), 3.0, 0});
        if (!startProject.isEmpty()) {
            const QString open = home.path() + QStringLiteral("/Korvanel/Open/");
            QDir().mkpath(open);
            QFile::copy(startProject, open + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"));
            trv::test::writeFile(home.path() + QStringLiteral("/Korvanel/Tramvelo.ini"), ("[Path]\r\nProjDir=" + open + "\r\n").toUtf8());
            for (int r = 0; r < rounds; ++r)
                last.push_back(timeToWindow(program, env));
            table.push_back({QStringLiteral("start-up opening the last project (100k)"), median(last), median(window),
                             QStringLiteral("ms"), QStringLiteral("Qt window"), QString(), 0, 0});
        }
    }
    std::printf("\nmedians of %d rounds; every process figure from a fresh process\n", rounds);
    printTable(table);
    projects.clear();
    return 0;
}

// The open, filter, edit and close of a large project with the fake bus
// sending module telegrams all along (on a thread of its own, so they pile
// up in the link while the window thread reads): the action table read,
// a member's lines filtered, edits posted, the project saved, closed and
// opened again; then the file and the reopened table compared with the
// generated lines and the edits, and every telegram counted at the link.
int childBus(int argc, char **argv, const QString &path, int members, bool names)
{
    using namespace trv::test;
    ProgramEnvironment environment;
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    const ScaleShape shape{members, benchproject::kLinesPerMember, names};
    ScaleExpected expected(shape);
    BusTraffic traffic;
    const std::vector<BusTraffic::Word> words = BusTraffic::memberWords(shape);
    ZavBusConnection link;
    TBusDataKVS busData;
    WireBusLink(link, busData);
    std::vector<BusTraffic::Word> received;
    link.TranslateData = [&](std::uint8_t lsb, std::uint8_t msb) { received.emplace_back(lsb, msb); };
    link.SetConnection(QStringLiteral("127.0.0.1"), traffic.port(), QStringLiteral("bench"), false);
    if (!waitFor([&] { return link.tcpConnected() && traffic.clients() == 1; }, 5000))
        return 2;
    traffic.start(words, 1);

    QElapsedTimer t;
    t.start();
    auto openProject = [&](std::unique_ptr<TDataModuleKVS> &dm) {
        dm.reset(TDataModuleKVS::CreateShared());
        if (!ZavDSConnection::instance().Connect2LocalDataBase(QString(), path, true))
            return false;
        ZavTheLocations::instance().ProjDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
        TOpenDataSets::ProjSOpen();
        TOpenDataSets::MembersOpen();
        dm->CreateDictionaries();
        TOpenDataSets::ToSyncOpen();
        return true;
    };
    auto closeProject = [&](std::unique_ptr<TDataModuleKVS> &dm) {
        dm->SaveAndCloseAll();
        DataModuleKVS = nullptr;
        dm.reset();
        ZavDSConnection::instance().fdcLocal.close();
    };
    std::unique_ptr<TDataModuleKVS> dm;
    if (!openProject(dm))
        return 1;
    const double rss0 = residentBytes();
    TOpenDataSets::SWCOpen();
    put("rss_bytes", residentBytes() - rss0);
    put("open_ms", double(t.nsecsElapsed()) / 1e6);
    QStringList differences = scaleFilterDifferences(*dm, expected, members / 3, 45);
    try {
        applyScaleEdits(*dm, expected);
    } catch (const std::exception &e) {
        differences << QString::fromUtf8(e.what());
    }
    TOpenDataSets::SaveAllXML(false);
    closeProject(dm);
    put("closed_ms", double(t.nsecsElapsed()) / 1e6);
    // The reopen timed alone, from the same point as the first open (the
    // project row, the members, the dictionaries, the to-synchronise list,
    // then the action table): the figures after it are cumulative and hold
    // the checks of every line too.
    QElapsedTimer reopen;
    reopen.start();
    if (!openProject(dm))
        return 1;
    TOpenDataSets::SWCOpen();
    put("reopen_ms", double(reopen.nsecsElapsed()) / 1e6);
    differences << expected.differences(*dm->cdsMembers, *dm->cdsSWC);
    {
        trv::db::Database file(ZavDSConnection::instance().fdcLocal.params());
        file.open();
        differences << expected.differences(file);
    }
    closeProject(dm);
    put("reopened_ms", double(t.nsecsElapsed()) / 1e6);
    traffic.stop();
    const size_t sent = size_t(traffic.sent());
    waitFor([&] { return received.size() >= sent; }, 10000);
    size_t inOrder = 0;
    while (inOrder < received.size() && received[inOrder] == words[inOrder % words.size()])
        ++inOrder;
    put("telegrams_sent", double(sent));
    put("telegrams_received_in_order", double(inOrder));
    put("differences", differences.size());
    for (const QString &d : differences)
        std::fprintf(stderr, "difference: %s\n", qPrintable(d));
    return 0;
}

// Makes the project of that many action lines and runs childBus on it.
int busScenario(int argc, char **argv, int lines, bool names)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    std::cerr << "making a project of " << lines << " action lines...\n";
    benchproject::Project p(false, lines / benchproject::kLinesPerMember, names);
    if (!p.ok)
        return 1;
    QTemporaryDir home, lock;
    std::cerr << "open, filter, edit, save, close and open again under bus traffic...\n";
    const auto f = runToEnd(selfProgram(),
                            {QStringLiteral("--child-bus"), p.tdb.path(), QString::number(lines / benchproject::kLinesPerMember),
                             names ? QStringLiteral("names") : QStringLiteral("-")},
                            childEnvironment(home.path(), lock.path()));
    if (!f)
        return 1;
    for (const auto &[name, value] : *f)
        std::printf("%-30s %.1f\n", qPrintable(name), value);
    std::printf("%-30s %.1f\n", "resident bytes per line", f->at(QStringLiteral("rss_bytes")) / lines);
    return f->at(QStringLiteral("differences")) == 0 && f->at(QStringLiteral("telegrams_sent")) == f->at(QStringLiteral("telegrams_received_in_order")) ? 0 : 3;
}

} // namespace

TRAMVELO_BENCH_MAIN(bench_project_scale)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child-open") == 0)
        return childOpen(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "--child-lookups") == 0)
        return childLookups(argc, argv, std::atoi(argv[2]));
    if (argc >= 5 && qstrcmp(argv[1], "--child-bus") == 0)
        return childBus(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), qstrcmp(argv[4], "names") == 0);
    if (argc >= 2 && qstrncmp(argv[1], "--bus-scenario=", 15) == 0)
        return busScenario(argc, argv, std::atoi(argv[1] + 15), argc >= 3 && qstrcmp(argv[2], "--names") == 0);
    return driver(argc, argv);
}

} // namespace bench_project_scale
