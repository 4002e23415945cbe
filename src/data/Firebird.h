#pragma once
// Whether the database engine is there. On this system "running" means: the
// embedded Firebird engine loads in this process, or, when a server is
// configured, that server accepts an attach. Nothing is ever installed from
// here; a missing engine is reported with the Debian packages to install.
#include "platform/db/FirebirdApi.h"

#include <QString>
#include <functional>

class TFirebird {
public:
    // True when the engine answers; logs "FireBird is NOT Installed" otherwise.
    static bool IsFirebirdRunning();
    // Returns IsFirebirdRunning(); when the engine is missing it logs and tells
    // the user which packages to install ("FireBird is running" when it runs).
    static bool InstallFirebird();

    // "" for the embedded engine (the default); "host" or "host/port" for a
    // Firebird server that project databases are opened on.
    static inline QString Server;

    // The packages that bring the engine, the client library and the Qt driver.
    static QString RequiredPackages();

    // The probe in use (tests replace it).
    using Probe = std::function<trv::db::EngineState(const QString &server, QString *detail)>;
    static inline Probe EngineProbe;
};
