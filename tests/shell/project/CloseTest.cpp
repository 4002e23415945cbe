// The program's end with a project open: on SIGTERM and on a normal close
// the project is saved before the database goes, and the error log gets no
// line from the shutdown.
#include "ShellFixture.h"

#include "bus/TRV_BusConnection.h"
#include "data/uOpenDataSets.h"
#include "platform/db/Database.h"
#include "shell/TramveloMain.h"

#include <csignal>

using namespace shelltest;

namespace {

// The window the signal handler closes. The handler is set before any test
// loads the database engine, as the program sets it: the engine installs
// its own handlers when it loads, after ours.
std::unique_ptr<TMainform> g_window;

class SignalsFirst : public ::testing::Environment {
public:
    void SetUp() override { CloseOnSignals(g_window); }
};
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new SignalsFirst);

class ClosingTheProgram : public ShellFixture {
protected:
    void TearDown() override
    {
        g_window.reset();
        ShellFixture::TearDown();
    }
    // A real project, opened as at start, shown.
    QString openProject()
    {
        const QString file = makeRealProject(QStringLiteral("Villa"));
        TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Villa/"));
        start();
        g_window = std::move(main);
        g_window->show();
        return file;
    }
    static QString storedName(const QString &file, const QString &id)
    {
        trv::db::Database db({file, FBUser, FBPassword});
        db.open();
        return db.scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE MEMBERID = ?"), {id}).toString();
    }
    std::unique_ptr<ZavBusConnection> noBus;
};

} // namespace

TEST_F(ClosingTheProgram, OnSigtermTheProjectIsSavedBeforeTheDatabaseCloses)
{
    const QString file = openProject();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(g_window->tcMaster->currentWidget() == g_window->tiMain);
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("CLOSE0001"), QStringLiteral("Keuken"));

    trv::test::LogCapture log;
    ::raise(SIGTERM);
    ASSERT_TRUE(trv::test::waitFor([] { return g_window->Terminating; }, 5000));
    // Whatever the engine would do on the signal happens meanwhile.
    trv::test::settle(300);
    EndTramvelo(g_window, noBus, dm);

    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedName(file, QStringLiteral("CLOSE0001")), QStringLiteral("Keuken"));
}

TEST_F(ClosingTheProgram, ANormalCloseLogsNoError)
{
    const QString file = openProject();
    ASSERT_FALSE(file.isEmpty());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("CLOSE0002"), QStringLiteral("Hal"));

    trv::test::LogCapture log;
    g_window->close();
    EndTramvelo(g_window, noBus, dm);

    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedName(file, QStringLiteral("CLOSE0002")), QStringLiteral("Hal"));
}

TEST_F(ClosingTheProgram, TablesThatNeverOpenedAreNotSaved)
{
    // A folder whose database can't be read: the opening fails with a
    // message. Opening another project and closing the program after that
    // have nothing of it to save.
    const QString good = makeRealProject(QStringLiteral("Villa"));
    ASSERT_FALSE(good.isEmpty());
    makeFolder(data(), QStringLiteral("Kapot"), {QStringLiteral("5B0C2E1A-7D4F-4C39-9A61-0E8B3F2D7C15.fdb")});
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Kapot/"));

    trv::test::LogCapture log;
    start();
    g_window = std::move(main);
    ASSERT_FALSE(prompts->shown.isEmpty());
    ZavTheLocations::instance().ProjDir = data() + QStringLiteral("Villa/");
    g_window->LoadTheProject();
    ASSERT_TRUE(g_window->tcMaster->currentWidget() == g_window->tiMain);
    g_window->close();
    EndTramvelo(g_window, noBus, dm);
    for (const QString &line : log.errorLines)
        EXPECT_FALSE(line.contains(QStringLiteral("SaveADataSet"))) << line.toStdString();
}
