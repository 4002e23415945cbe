// The update check against a loopback web site: the release text, when a
// patch is fetched, and how the program file is swapped.
#include "fakes/http/FakeHttpServer.h"
#include "shell/uCheck4Updates.h"
#include "support/MainWindowFixture.h"

#include <QFrame>
#include <QFuture>
#include <QLabel>
#include <QTemporaryDir>
#include <cerrno>
#include <QtConcurrent/QtConcurrentRun>

using trv::fake::HttpAnswer;
using trv::test::readFile;
using trv::test::writeFile;

namespace {

// The two contents differ, so reading a file back tells which program stands under that name.
const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
const QByteArray kNewProgram = "#!/bin/sh\necho new release 2.10.5\n";

// Runs the check and the swap without a window, on a program file in a temporary folder of each
// test's own.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site.listen());
        ASSERT_TRUE(dir.isValid());
        // In a folder of its own, so that a test can list that folder or lock it and meet nothing
        // but the program and what the check puts beside it.
        program = dir.filePath(QStringLiteral("bin/Tramvelo"));
        ASSERT_TRUE(writeFile(program, kOldProgram));
        // The owner's execute bit is set here because the fetched file is later expected to be
        // executable as well.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        site.get(QStringLiteral("/Software/Tramvelo_Patch.exe"), HttpAnswer::ok(kNewProgram, "application/octet-stream"));
    }
    // The network part on the pool, while this thread serves the site.
    TCheck4Updates::TResult check(const QByteArray &page, const QString &local = QStringLiteral("2.10.4"))
    {
        // Only the release page is set here. The patch's answer stays as SetUp or the test left
        // it, so a test can spoil the patch before calling this.
        site.get(QStringLiteral("/Software/UpdateCheckers/Tramvelo.html"), HttpAnswer::ok(page, "text/html"));
        QFuture<TCheck4Updates::TResult> f = QtConcurrent::run([this, local] {
            return TCheck4Updates::CheckNow(site.url(QStringLiteral("/Software/UpdateCheckers/Tramvelo.html")),
                                            site.url(QStringLiteral("/Software/Tramvelo_Patch.exe")), local, program,
                                            3000);
        });
        // Far above the 3000 ms given to CheckNow, so that a request running into its time-out
        // still ends within the wait. waitFor also keeps this thread free to serve the site;
        // result() alone would block it.
        EXPECT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 15000));
        return f.result();
    }
    // Counted since the server began; a test with several cases has to take differences.
    int patchRequests() const { return site.requestCount(QStringLiteral("/Software/Tramvelo_Patch.exe")); }

    trv::fake::FakeHttpServer site;
    QTemporaryDir dir;
    QString program;
};

} // namespace

TEST_F(UpdateCheck, TheReleaseIsTheTextAfterTheFirstColon)
{
    struct Case {
        QByteArray page;
        QString release; // empty: no release on the page
    };
    // The cut is at the first colon only, so "Versie:2.10.5:b" keeps ":b", and a page without a
    // colon is taken whole. What remains is trimmed and must look like a release: markup, an empty
    // rest, a space inside ("2.10 beta"), binary data and ten thousand digits all give an empty
    // string. The binary page needs its length given, since it holds zero bytes at which a plain C
    // string would end.
    const Case cases[] = {
        {"Versie: 2.10.5\r\n", QStringLiteral("2.10.5")},
        {"Versie:2.10.5:b", QStringLiteral("2.10.5:b")},
        {"2.10.6", QStringLiteral("2.10.6")},
        {"\t Versie :\t 3.0.0 \n\n", QStringLiteral("3.0.0")},
        {"<html><head><title>404: Not Found</title></head></html>", QString()},
        {"Versie: ", QString()},
        {"Versie: 2.10 beta", QString()},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), QString()},
        {QByteArray(10000, '7'), QString()},
    };
    for (const Case &k : cases)
        EXPECT_EQ(TCheck4Updates::ReleaseFromPage(k.page), k.release) << k.page.left(60).toStdString();
}

TEST_F(UpdateCheck, ADifferentReleaseFetchesThePatchBesideTheProgram)
{
    struct Case {
        const char *name;
        QByteArray page;
        bool fetched;
    };
    // The local release is 2.10.4. Any other release counts, not just a higher one: 2.9.0 is
    // fetched too, so the site can bring programs back to an earlier release.
    const Case cases[] = {
        {"newer", "Versie: 2.10.5\r\n", true},
        {"older: the site went back", "Versie: 2.9.0", true},
        {"equal", "Versie: 2.10.4", false},
        {"html", "<html><body>Onderhoud</body></html>", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Left by the case before; it would make a case that fetches nothing seem to have fetched.
        QFile::remove(program + ".New");
        const int before = patchRequests();
        const auto r = check(k.page);
        EXPECT_EQ(patchRequests() - before, k.fetched ? 1 : 0);
        EXPECT_EQ(r.ready, k.fetched);
        EXPECT_EQ(QFileInfo::exists(program + ".New"), k.fetched);
        if (k.fetched) {
            EXPECT_EQ(readFile(program + ".New"), kNewProgram);
            // The new file runs like the old one did.
            EXPECT_TRUE(QFileInfo(program + ".New").isExecutable());
        }
        // The check only lays the new file beside the program. Replacing it is the separate step
        // of SwapProgramFile.
        EXPECT_EQ(readFile(program), kOldProgram);
    }
}

TEST_F(UpdateCheck, APatchThatDoesNotArriveWholeIsNotKept)
{
    struct Case {
        const char *name;
        HttpAnswer answer;
    };
    // Begins as a good answer but breaks off after 10 bytes, which is exactly the line "#!/bin/sh"
    // with its line end. What arrives would pass for a script, so only the missing rest gives it
    // away.
    HttpAnswer broken = HttpAnswer::ok(kNewProgram);
    broken.mode = HttpAnswer::Mode::CloseMidBody;
    broken.bytesBeforeClose = 10;
    const Case cases[] = {
        {"404", HttpAnswer::status_(404, "Not Found")},
        {"500", HttpAnswer::status_(500, "Oops")},
        {"closed midway", broken},
        {"silent", HttpAnswer::silent()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        site.get(QStringLiteral("/Software/Tramvelo_Patch.exe"), k.answer);
        trv::test::LogCapture log;
        const auto r = check("Versie: 2.10.5");
        // newer tells that the site has another release, ready that its file is in place. A failed
        // download leaves the first true and the second false.
        EXPECT_TRUE(r.newer);
        EXPECT_FALSE(r.ready);
        EXPECT_FALSE(QFileInfo::exists(program + ".New"));
        EXPECT_EQ(readFile(program), kOldProgram);
        EXPECT_TRUE(log.contains(QStringLiteral("Check4Updates.Check4Update")));
        // No half download stays behind either.
        EXPECT_EQ(QDir(dir.filePath("bin")).entryList(QDir::Files), QStringList{QStringLiteral("Tramvelo")});
    }
}

// The release page is good and names another release, so the patch's address alone decides.
// CheckNow is called directly because check() takes the patch from the loopback site, where plain
// http from the page's own host is accepted.
TEST_F(UpdateCheck, APlainHttpPatchFromAnotherHostIsRefused)
{
    site.get(QStringLiteral("/Software/UpdateCheckers/Tramvelo.html"), HttpAnswer::ok("Versie: 2.10.5"));
    QFuture<TCheck4Updates::TResult> f = QtConcurrent::run([this] {
        return TCheck4Updates::CheckNow(site.url(QStringLiteral("/Software/UpdateCheckers/Tramvelo.html")),
                                        QUrl(QStringLiteral("http://www.example.invalid/Software/Tramvelo_Patch.exe")),
                                        QStringLiteral("2.10.4"), program, 3000);
    });
    ASSERT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 15000));
    EXPECT_FALSE(f.result().ready);
    EXPECT_FALSE(QFileInfo::exists(program + ".New"));
}

TEST_F(UpdateCheck, AProgramFileThatIsNotOursIsOnlyReported)
{
    // Renaming needs write access to the folder, not to the file, so locking the folder is enough
    // to make the swap impossible.
    trv::test::ReadOnlyFolder locked(dir.filePath("bin"));
    if (!locked.ok())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const auto r = check("Versie: 2.10.5");
    EXPECT_TRUE(r.newer);
    EXPECT_FALSE(r.replaceable);
    EXPECT_FALSE(r.ready);
    // Whether the program can be replaced is settled before the download: a patch that could not
    // be put in place is not fetched.
    EXPECT_EQ(patchRequests(), 0);
}

// Three swaps on the same file, each starting from what the one before left: one that succeeds,
// one whose second rename fails, and one that must not begin.
TEST_F(UpdateCheck, TheSwapKeepsTheOldProgramAndNeverLosesIt)
{
    // A stale P.old goes first.
    ASSERT_TRUE(writeFile(program + ".old", "stale"));
    ASSERT_TRUE(writeFile(program + ".New", kNewProgram));
    EXPECT_TRUE(TCheck4Updates::SwapProgramFile(program));
    EXPECT_EQ(readFile(program), kNewProgram);
    // The program replaced just now, not the "stale" text: a single older program is kept.
    EXPECT_EQ(readFile(program + ".old"), kOldProgram);
    EXPECT_FALSE(QFileInfo::exists(program + ".New"));

    // The new file cannot take P's place: P comes back from P.old.
    ASSERT_TRUE(writeFile(program + ".New", kNewProgram));
    // By now this is kNewProgram, while P.old holds kOldProgram, so the comparison below also
    // shows that the right file came back.
    const QByteArray current = readFile(program);
    // Stands in for the rename and returns 0 or an error number. Only a rename from P.New fails;
    // moving P to P.old and back is really done, so the way back is tested on real files.
    TCheck4Updates::RenameFile = [](const QString &from, const QString &to) {
        if (from.endsWith(QLatin1String(".New")))
            return EXDEV;
        return QFile::rename(from, to) ? 0 : EIO;
    };
    trv::test::LogCapture log;
    EXPECT_FALSE(TCheck4Updates::SwapProgramFile(program));
    // Static, so it would outlast this test and spoil the next swap. The check above is an EXPECT,
    // not an ASSERT, so that this line is reached even when it fails.
    TCheck4Updates::RenameFile = nullptr;
    EXPECT_EQ(readFile(program), current);
    EXPECT_TRUE(log.contains(QStringLiteral("Rename file failed.Error: %1").arg(EXDEV)));

    // A folder where the new file should be is never swapped in.
    QFile::remove(program + ".New");
    // The file of that name had to be removed first, as a folder cannot be made over it.
    ASSERT_TRUE(QDir().mkpath(program + ".New/inside"));
    EXPECT_FALSE(TCheck4Updates::SwapProgramFile(program));
    EXPECT_EQ(readFile(program), current);
}

// The whole check from the window's start: the swap, the window's badge,
// and the installer list fetched at the end in every case.
class UpdateAtStart : public trv::test::MainWindowFixture {
protected:
    // Everything is set before a test calls start(), because the window's start is what sets the
    // check going.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("Tramvelo"));
        ASSERT_TRUE(writeFile(program, kOldProgram));
        // Points the swap at the file in the temporary folder. It is static, so TearDown has to
        // clear it for the tests that follow.
        TCheck4Updates::ProgramFileOverride = program;
        ASSERT_TRUE(site.listen());
        site.get(QStringLiteral("/Software/Tramvelo_Patch.exe"), HttpAnswer::ok(kNewProgram));
        site.get(QStringLiteral("/Software/ProInstallers.ini"), HttpAnswer::ok("[Zeta]\r\n&N=Zeta Elektro\r\n"));
        ZavCStuff::Endpoints web = ZavCStuff::endpoints();
        web.updatePatchUrl = site.url(QStringLiteral("/Software/Tramvelo_Patch.exe"));
        web.installerListUrl = site.url(QStringLiteral("/Software/ProInstallers.ini"));
        ZavCStuff::setEndpoints(web);
    }
    void TearDown() override
    {
        TCheck4Updates::ProgramFileOverride.clear();
        MainWindowFixture::TearDown();
    }
    // To be called before start(); until then the release page is still the one the base fixture
    // set.
    void releasePage(const QUrl &url)
    {
        ZavCStuff::Endpoints web = ZavCStuff::endpoints();
        web.updateCheckUrl = url;
        ZavCStuff::setEndpoints(web);
    }
    // News is shown at once, the open project's page made for it.
    bool newsShown() const { return main->MainPageMade() && !main->imgbtnUpdateNOK->isHidden(); }
    // Exactly once: a second fetch would make this false again.
    bool installerListFetched() const { return site.requestCount(QStringLiteral("/Software/ProInstallers.ini")) == 1; }

    QTemporaryDir dir;
    QString program;
    trv::fake::FakeHttpServer site;
};

TEST_F(UpdateAtStart, ANewReleaseIsSwappedInAndTheWindowAsksForARestart)
{
    // A release unlike the running one, whatever that is.
    site.get(QStringLiteral("/release"), HttpAnswer::ok("Versie: 99.0.0\r\n"));
    releasePage(site.url(QStringLiteral("/release")));
    start();
    // An ASSERT, since the widgets read below belong to the main page, which newsShown() first
    // finds to be made. The swap is over by the time the news shows, so the files can be read
    // straight away.
    ASSERT_TRUE(trv::test::waitFor([&] { return newsShown(); }, 10000));
    EXPECT_EQ(readFile(program), kNewProgram);
    EXPECT_EQ(readFile(program + ".old"), kOldProgram);
    EXPECT_TRUE(main->imgbtnUpdateOk->isHidden());
    EXPECT_FALSE(main->rectUpdate->isHidden());
    EXPECT_EQ(main->lblUpdate->text(), QStringLiteral("Herstart deze software om verder te werken met de nieuwste versie."));
    // Waited for separately: the list comes last and may arrive after the news.
    EXPECT_TRUE(trv::test::waitFor([&] { return installerListFetched(); }, 5000));
}

TEST_F(UpdateAtStart, WithoutNetworkNothingIsShownAndTheInstallerListIsStillFetched)
{
    // Nothing listens on this port, so the connection fails.
    releasePage(QUrl(QStringLiteral("http://127.0.0.1:%1/release").arg(trv::test::unusedPort())));
    trv::test::LogCapture log;
    start();
    EXPECT_TRUE(trv::test::waitFor([&] { return installerListFetched(); }, 10000));
    // Shows that the check did run and fail. Without it, the hidden indicators below could just
    // mean that no result was in yet.
    EXPECT_TRUE(trv::test::waitFor([&] { return log.contains(QStringLiteral("Check4Updates.Check4Update")); }, 5000));
    // Without news nothing has made the page yet, and the indicators stand on it. Both stay
    // hidden, as a failed check says neither that the program is current nor that it is old.
    main->BuildMainPage();
    EXPECT_TRUE(main->imgbtnUpdateOk->isHidden());
    EXPECT_TRUE(main->imgbtnUpdateNOK->isHidden());
    EXPECT_EQ(readFile(program), kOldProgram);
    // The count tells only that the list was asked for; this shows that it was stored byte for
    // byte.
    EXPECT_EQ(readFile(ZavCStuff::installerListFile()), QByteArray("[Zeta]\r\n&N=Zeta Elektro\r\n"));
}

TEST_F(UpdateAtStart, ThePackagedProgramOnlySaysThatANewReleaseExists)
{
    // The temporary folder itself this time, as this fixture puts the program directly in it.
    trv::test::ReadOnlyFolder locked(dir.path());
    if (!locked.ok())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    site.get(QStringLiteral("/release"), HttpAnswer::ok("Versie: 99.0.0"));
    releasePage(site.url(QStringLiteral("/release")));
    start();
    ASSERT_TRUE(trv::test::waitFor([&] { return newsShown(); }, 10000));
    // Read after the news is shown, so the zero is not merely a download still to come.
    EXPECT_EQ(site.requestCount(QStringLiteral("/Software/Tramvelo_Patch.exe")), 0);
    EXPECT_EQ(readFile(program), kOldProgram);
    // Nothing was swapped, so a restart would not help: the text names the release in place of
    // asking for one.
    EXPECT_TRUE(main->lblUpdate->text().contains(QStringLiteral("99.0.0")));
    EXPECT_EQ(main->lblUpdateTitle->text(), QStringLiteral("Er is een nieuwe versie beschikbaar"));
}
