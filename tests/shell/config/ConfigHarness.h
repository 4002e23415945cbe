#pragma once
// The settings form in the running program: the editor harness (a real
// project "Huis", the main window, the bus link on the fake bus, a manual
// clock) with a discovery module whose query goes to a loopback port nobody
// reads and that lists no serial ports. The form is registered after the
// project opened, so the opening itself does not show it; tests open it as
// the main window does.
#include "bus/TRV_FindServers.h"
#include "data/DataMod.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uProjectIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "shell/ShellEditors.h"
#include "shell/uConfig.h"
#include "support/EditorHarness.h"

#include <QHostAddress>
#include <QSqlRecord>

namespace configtest {

class ConfigHarness : public trv::test::EditorHarness {
protected:
    void SetUp() override
    {
        ZavFindServers::Endpoints e;
        e.queryTargets = [] { return QList<QHostAddress>{QHostAddress::LocalHost}; };
        e.devicePort = 9;
        e.serialPorts = [] { return QStringList(); };
        ZavFindServers::setEndpoints(e);
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        finder = std::make_unique<ZavFindServers>();
        RegisterSettingsForm();
    }
    void TearDown() override
    {
        EditorHarness::TearDown();
        finder.reset();
        ZavFindServers::setEndpoints({});
    }

    // The form as the settings button opens it.
    TConfig *Config()
    {
        TConfig *c = main->Navigation->OpenConfig();
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A device the discovery found.
    void Found(const QString &ip, const QString &port, const QString &type, const QString &mac = QStringLiteral("00:20:4A:11:22:33"),
               const QString &version = QStringLiteral("6.8"))
    {
        finder->cdsFindServers->appendRecord({ip, mac, port, type, version});
    }
    // Changes the project row in the database and lets the shared row read it.
    void SetProjectRow(const QString &assignments, const QVariantList &values = {})
    {
        Db().exec(QStringLiteral("UPDATE PROJS SET ") + assignments, values);
        DataModuleKVS->cdsProjS->refresh();
    }
    QVariant Stored(const char *column)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM PROJS").arg(QLatin1String(column)));
    }
    // A key of "Tramvelo.ini" as the file holds it now.
    static QString IniText(const char *section, const char *key)
    {
        const trv::IniFile ini(ZavTheLocations::instance().TheAppIniFileName);
        return ini.readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    bool busConnected() { return link->tcpConnected() && bus.tcpClientCount() == 1; }
    bool navigationShown() const
    {
        return main->tcMaster->currentWidget() == main->tiMain && main->tcMain->currentWidget() == main->tiNavigation;
    }

    std::unique_ptr<ZavFindServers> finder;
};

} // namespace configtest
