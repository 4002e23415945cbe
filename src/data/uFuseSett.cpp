/*
 * Adds the standard fuse types to a project by one of two routes: rows appended to a dataset, or
 * INSERT statements on a database. Both take their names from DefaultFuseTypes and stop at the
 * first failure, which failed() logs and turns into the returned text. The overload without
 * arguments only opens a private dataset and hands it to the dataset route.
 */
#include "data/uFuseSett.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

QStringList TFuseSett::DefaultFuseTypes()
{
    QStringList out;
    // The outer loop gives the order: "2P/6A" comes first, "2P/63A" eighth, "4P/6A" ninth and
    // "4P/63A" last.
    for (const char *poles : {"2P", "4P"})
        for (int amps : {6, 10, 16, 20, 25, 32, 40, 63})
            out << QStringLiteral("%1/%2A").arg(QLatin1String(poles)).arg(amps);
    return out;
}

namespace {
QString failed(const std::exception &e)
{
    trv::logException(QStringLiteral("TFuseSett.MakeDefaultFuses"), e);
    return QStringLiteral("Exception: TFuseSett.MakeDefaultFuses; ") + QString::fromUtf8(e.what());
}
} // namespace

QString TFuseSett::MakeDefaultFuses()
{
    try {
        // p owns the dataset, so it has to live until the call below has returned.
        std::unique_ptr<TDataModuleKVS> p = DataModuleKVS ? TDataModuleKVS::CreatePrivate() : nullptr;
        if (!p || !p->cdsFuseType->provider())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no project is open"));
        p->cdsFuseType->open();
        return MakeDefaultFuses(*p->cdsFuseType);
    } catch (const std::exception &e) {
        return failed(e);
    }
}

QString TFuseSett::MakeDefaultFuses(trv::DataSet &cdsFuseType)
{
    try {
        for (const QString &name : DefaultFuseTypes()) {
            cdsFuseType.append();
            for (const char *column : {"FUSETYPENL", "FUSETYPEFR", "FUSETYPEEN", "FUSETYPEGE"})
                cdsFuseType.fieldByName(QLatin1String(column)).setAsString(name);
            // changeCount() is not limited to this row: a change already pending before the call
            // stops the loop at the first name.
            cdsFuseType.post();
            // The write-through keeps a refused row pending: stop there.
            if (cdsFuseType.changeCount() > 0)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the database refused fuse type ") + name);
        }
        return QStringLiteral("OK");
    } catch (const std::exception &e) {
        // A row that failed before its post was complete is still in Insert; cancelling it leaves
        // no half-filled row behind.
        if (cdsFuseType.state() == trv::DataSetState::Insert)
            cdsFuseType.cancel();
        return failed(e);
    }
}

QString TFuseSett::MakeDefaultFuses(trv::db::Database &db)
{
    try {
        for (const QString &name : DefaultFuseTypes())
            db.exec(QStringLiteral("INSERT INTO FUSETYPE (FUSETYPENL, FUSETYPEFR, FUSETYPEEN, FUSETYPEGE) VALUES (?, ?, ?, ?)"),
                    {name, name, name, name});
        return QStringLiteral("OK");
    } catch (const std::exception &e) {
        return failed(e);
    }
}
