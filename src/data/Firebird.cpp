/*
 * Finds out whether the Firebird engine can be used and reports the outcome. Both public checks go
 * through probe, which looks for the Qt driver first and then asks the engine or the configured
 * server. IsFirebirdRunning only logs a failure, while InstallFirebird also shows the user a
 * message that depends on the kind of failure.
 */
#include "data/Firebird.h"

#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QSqlDatabase>

namespace {
trv::db::EngineState probe(QString *detail)
{
    // Without the driver Qt can't open a Firebird database, however well the engine runs, so this
    // counts as Missing. It comes before EngineProbe, so a replaced probe is not asked either.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))) {
        *detail = QStringLiteral("the Qt Firebird driver (QIBASE) is not installed");
        return trv::db::EngineState::Missing;
    }
    if (TFirebird::EngineProbe)
        return TFirebird::EngineProbe(TFirebird::Server, detail);
    return trv::db::probeEngine(TFirebird::Server, detail);
}
} // namespace

QString TFirebird::RequiredPackages()
{
    return QStringLiteral("firebird3.0-server-core libfbclient2 libqt6sql6-ibase");
}

bool TFirebird::IsFirebirdRunning()
{
    QString detail;
    // Starting from Missing makes a probe that throws count as a failure, with the exception's
    // text as the detail.
    trv::db::EngineState state = trv::db::EngineState::Missing;
    try {
        state = probe(&detail);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFirebird.IsFirebirdRunning"), e);
        detail = QString::fromUtf8(e.what());
    }
    if (state == trv::db::EngineState::Available)
        return true;
    trv::logError(QStringLiteral("TFirebird.IsFirebirdRunning"), QStringLiteral("FireBird is NOT Installed: ") + detail);
    return false;
}

// Probes for itself, since the bool of IsFirebirdRunning can't tell a silent server from a missing
// engine.
bool TFirebird::InstallFirebird()
{
    QString detail;
    trv::db::EngineState state = trv::db::EngineState::Missing;
    try {
        state = probe(&detail);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFirebird.InstallFirebird"), e);
        detail = QString::fromUtf8(e.what());
    }
    switch (state) {
    case trv::db::EngineState::Available:
        trv::logInfo(QStringLiteral("FireBird is running"));
        return true;
    case trv::db::EngineState::Unreachable:
        trv::logError(QStringLiteral("TFirebird.InstallFirebird"), QStringLiteral("Firebird server %1 does not answer: %2").arg(Server, detail));
        trv::prompts().message(QStringLiteral("De Firebird-server %1 antwoordt niet.\r\rKijk na of de server draait en bereikbaar is.\r\rTech info:\r%2")
                                   .arg(Server, detail),
                               trv::PromptKind::Error);
        return false;
    // Leaves the switch for the package advice below, the one case where installing something
    // helps.
    case trv::db::EngineState::Missing:
        break;
    }
    trv::logError(QStringLiteral("TFirebird.InstallFirebird"),
                  QStringLiteral("FireBird is NOT Installed (%1); install the packages: %2").arg(detail, RequiredPackages()));
    trv::prompts().message(QStringLiteral("De databank (Firebird) is niet geïnstalleerd.\r\r"
                                          "Installeer de Debian-pakketten %1, bijvoorbeeld met:\r"
                                          "sudo apt-get install %1\r\r"
                                          "en start het programma opnieuw.\r\rTech info:\r%2")
                               .arg(RequiredPackages(), detail),
                           trv::PromptKind::Error);
    return false;
}
