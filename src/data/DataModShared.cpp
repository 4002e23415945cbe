// The shared instance and its ties to the connection module, the local
// providers, and the catalogue's member lookup.
#include "data/DataMod.h"

#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/FirebirdProvider.h"
#include "platform/log/Log.h"

namespace {
// "ORDER BY MEMBERID, ACTIONNR" -> "MEMBERID;ACTIONNR"
QString orderFields(const datamod::TableDef &t)
{
    QString o = t.orderBy;
    o.remove(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
    QStringList parts;
    for (const QString &p : o.split(QLatin1Char(','), Qt::SkipEmptyParts))
        parts << p.trimmed();
    return parts.join(QLatin1Char(';'));
}
} // namespace

TDataModuleKVS::ProviderFactory TDataModuleKVS::LocalProviders()
{
    return [](const datamod::TableDef &t, TDataModuleKVS &dm) -> std::shared_ptr<trv::DataProvider> {
        if (!dm.fdcLocal())
            return nullptr;
        return std::make_shared<trv::FirebirdProvider>(*dm.fdcLocal(), t.table, QStringLiteral("dsp") + t.shortName,
                                                       orderFields(t));
    };
}

void TDataModuleKVS::SaveAndCloseAll()
{
    if (this == DataModuleKVS)
        TOpenDataSets::SaveAllXML(true);
    for (trv::DataSet *ds : m_tableSets)
        TOpenDataSets::CloseADataSet(ds);
    m_incoming.reset();
    m_insertData.reset();
    m_textDataSet.reset();
    cdsIncoming = cdsInsertData = cdsTextDataSet = nullptr;
}

TDataModuleKVS *TDataModuleKVS::CreateShared(QObject *parent)
{
    auto *dm = new TDataModuleKVS(parent);
    DataModuleKVS = dm;
    ZavDSConnection &local = ZavDSConnection::instance();
    local.SaveAndCloseDataSets = [] {
        if (DataModuleKVS)
            DataModuleKVS->SaveAndCloseAll();
    };
    local.UseLocalProviders = [] {
        if (!DataModuleKVS)
            return;
        DataModuleKVS->UseConnection(&ZavDSConnection::instance().fdcLocal);
        DataModuleKVS->SetProviderFactory(LocalProviders());
    };
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    remote.UseRemoteProviders = [] {
        if (!DataModuleKVS)
            return;
        DataModuleKVS->UseConnection(nullptr);
        DataModuleKVS->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory());
    };
    HGWConnected = [] { return ZavDSConnectionRemote::instance().sqlHGW.connected(); };
    // The relay's description depends on its Param4 (a shutter relay). It is
    // read as stored, without moving the shared cursors: on the local
    // database straight from the table, otherwise through a private instance.
    ZavCStuff::instance().setMemberParam4Lookup([](const QString &memberId) -> std::optional<int> {
        try {
            TDataModuleKVS *shared = DataModuleKVS;
            if (!shared)
                return std::nullopt;
            if (shared->fdcLocal() && shared->fdcLocal()->isOpen()) {
                const QVariant v = shared->fdcLocal()->scalar(
                    QStringLiteral("SELECT PARAM4 FROM MEMBERS WHERE MEMBERID = ?"), {memberId});
                return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
            }
            auto p = CreatePrivate(shared);
            trv::DataSet &m = *p->cdsMembers;
            m.afterScroll = nullptr;
            m.onCalcFields = nullptr;
            m.open();
            if (!m.locate(QStringLiteral("MEMBERID"), {memberId}))
                return std::nullopt;
            return m.fieldByName(QStringLiteral("PARAM4")).asInteger();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.MemberParam4"), e);
            return std::nullopt;
        }
    });
    return dm;
}
