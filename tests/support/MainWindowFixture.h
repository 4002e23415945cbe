#pragma once
// A main window on a clean data folder of the test's base folder, with the
// shared data module, scripted prompts and no process end on close.
// Header-only: it needs the shell library and the fakes, which the tests
// under tests/shell/ and above link. The editor harness (EditorHarness.h) builds
// on it.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uMyIP.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/http/FakeHttpServer.h"
#include "fakes/remote/FakeCloud.h"
#include "shell/frBaseNavigation.h"
#include "shell/uMainform.h"
#include "shell/udbLogin.h"
#include "support/MemberRows.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace trv::test {

inline const QString kGuidA = QStringLiteral("11111111-2222-3333-4444-555555555555");
inline const QString kGuidB = QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZavTheLocations &loc = ZavTheLocations::instance();
        loc.AppName = QStringLiteral("Tramvelo");
        loc.SetBasicLocations();
        loc.TheAppIni.reset();
        QDir(loc.TheDataFolder).removeRecursively();
        QDir(loc.ThebaggerFolder).removeRecursively();
        loc.SetBasicLocations();
        loc.SetProject(QString());
        TKVSXEAppIniSettings::LoadKVSXEAppSettings();
        TFirebirdSettings::LoadFirebirdSettings();
        dm.reset(TDataModuleKVS::CreateShared());
        TMainform::EndProcess = [] {};
        // The window checks the internet when it is made: no test reaches
        // out. Every web look-up gets a quiet loopback answer (a page, and a
        // geolocation that fails without an error), so the check neither
        // waits nor writes to the error log.
        ASSERT_TRUE(quietWeb.listen());
        quietWeb.setDefaultAnswer(fake::HttpAnswer::ok(R"({"status":"fail","message":"test"})", "application/json"));
        ZavCStuff::Endpoints web;
        web.publicIpUrl = web.internetCheckUrl = web.installerListUrl = quietWeb.url();
        // The update check finds the running release: nothing to fetch.
        quietWeb.get(QStringLiteral("/release"),
                     fake::HttpAnswer::ok("Versie: " + ZavCStuff::GetBuildInfoAsString3().toUtf8()));
        web.updateCheckUrl = web.updatePatchUrl = quietWeb.url(QStringLiteral("/release"));
        // The public address (sent with a cloud backup).
        quietWeb.get(QStringLiteral("/ip"), fake::HttpAnswer::ok("Current IP Address: 127.0.0.1"));
        web.publicIpUrl = quietWeb.url(QStringLiteral("/ip"));
        web.timeoutMs = 2000;
        ZavCStuff::setEndpoints(web);
        TMyIP::setEndpoints({quietWeb.url(), 2000});
        // A project closed with changes is backed up to a cloud on loopback.
        ASSERT_TRUE(quietCloud.listen());
        ZavDSConnectionRemote::CloudHost = QStringLiteral("127.0.0.1");
        ZavDSConnectionRemote::CloudTcpPort = quietCloud.port();
        ZavDSConnectionRemote::CloudHttpPort = unusedPort();
    }
    void TearDown() override
    {
        main.reset();
        if (dm)
            dm->SaveAndCloseAll();
        DataModuleKVS = nullptr;
        dm.reset();
        ZavDSConnection::instance().fdcLocal.close();
        ZavTheLocations::instance().SetProject(QString());
        TdbLogin::ConnectHook = nullptr;
        TdbLogin::RunModal = nullptr;
        TMainform::EndProcess = nullptr;
    }

    // A new main window, created as the program creates it.
    TMainform &start()
    {
        main.reset();
        main = std::make_unique<TMainform>();
        if (BeforeFormCreate)
            BeforeFormCreate(*main);
        main->FormCreate();
        // The start-up's background work (the internet check) ends here.
        backgroundTasksEnded(5000);
        QCoreApplication::processEvents();
        return *main;
    }
    // A new main window on the project folder `name` of the data folder,
    // with its network bus module at 127.0.0.1:busPort (a fake bus).
    TMainform &startOn(const QString &name, quint16 busPort)
    {
        TKVSXEAppIniSettings::SetProjDir(data() + name + QLatin1Char('/'));
        TKVSXEAppIniSettings::SetUseLocalIP(true);
        TKVSXEAppIniSettings::SetLocalIP(QStringLiteral("127.0.0.1"));
        TKVSXEAppIniSettings::SetLocalPort(busPort);
        return start();
    }
    // The program stopped and started again on the same folders.
    TMainform &restart()
    {
        if (main)
            main->close();
        main.reset();
        dm->SaveAndCloseAll();
        ZavDSConnection::instance().fdcLocal.close();
        DataModuleKVS = nullptr;
        dm.reset(TDataModuleKVS::CreateShared());
        ZavTheLocations::instance().SetProject(QString());
        TKVSXEAppIniSettings::LoadKVSXEAppSettings();
        return start();
    }

    static QString data() { return ZavTheLocations::instance().TheDataFolder; }
    static QString bagger() { return ZavTheLocations::instance().ThebaggerFolder; }
    // A project folder with files (name -> content) and an optional client.
    static void makeFolder(const QString &root, const QString &name, const QStringList &files,
                           const QString &client = QString(), const QString &town = QString(),
                           const QString &extraIni = QString())
    {
        QDir().mkpath(root + name);
        for (const QString &f : files)
            writeFile(root + name + QLatin1Char('/') + f, QByteArray("not a database"));
        if (!client.isEmpty() || !extraIni.isEmpty())
            writeFile(root + name + QStringLiteral("/ProjSett.ini"),
                                 (QStringLiteral("[Client]\r\nnaam=") + client + QStringLiteral("\r\ngemeente=") + town
                                  + QStringLiteral("\r\n") + extraIni)
                                     .toUtf8());
    }

    // A real version-15 project database in data folder + name; "" on failure.
    QString makeRealProject(const QString &name)
    {
        const QString folder = data() + name + QLatin1Char('/');
        QDir().mkpath(folder);
        const QString file = folder + TempProjectDatabase::guid() + QStringLiteral(".fdb");
        QString error;
        if (!TempProjectDatabase::copyTo(file, &error)) {
            ADD_FAILURE() << error.toStdString();
            return QString();
        }
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }

    // A relay member posted into the open project's member table.
    static void addMember(const QString &id, const QString &name)
    {
        appendMember(*DataModuleKVS->cdsMembers, id, 1, 7, name, QStringLiteral("SWC_4"), 1);
    }

    bool chooserShown() const { return main && main->tcMaster->currentWidget() == main->tiBaseNavigation; }
    bool projectShown() const { return main && main->tcMaster->currentWidget() == main->tiMain; }
    TframeBaseNavigation &chooser()
    {
        if (!main->fBaseNavigation)
            main->OpenBaseNavigation();
        return *main->fBaseNavigation;
    }

    // Runs between building the window and its FormCreate (which opens the
    // project): what a test does before any project is open.
    std::function<void(TMainform &)> BeforeFormCreate;

    fake::FakeHttpServer quietWeb;
    fake::FakeCloud quietCloud;
    PromptScope prompts;
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<TMainform> main;
};

} // namespace trv::test
