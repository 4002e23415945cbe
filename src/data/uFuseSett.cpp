#include "data/uFuseSett.h"

#include "data/KVD_DSConnection.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

QStringList TFuseSett::DefaultFuseTypes()
{
    QStringList out;
    for (const char *poles : {"2P", "4P"})
        for (int amps : {6, 10, 16, 20, 25, 32, 40, 63})
            out << QStringLiteral("%1/%2A").arg(QLatin1String(poles)).arg(amps);
    return out;
}

QString TFuseSett::MakeDefaultFuses()
{
    return MakeDefaultFuses(ZavDSConnection::instance().fdcLocal);
}

QString TFuseSett::MakeDefaultFuses(trv::db::Database &db)
{
    try {
        for (const QString &name : DefaultFuseTypes())
            db.exec(QStringLiteral("INSERT INTO FUSETYPE (FUSETYPENL, FUSETYPEFR, FUSETYPEEN, FUSETYPEGE) VALUES (?, ?, ?, ?)"),
                    {name, name, name, name});
        return QStringLiteral("OK");
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFuseSett.MakeDefaultFuses"), e);
        return QStringLiteral("Exception: TFuseSett.MakeDefaultFuses; ") + QString::fromUtf8(e.what());
    }
}
