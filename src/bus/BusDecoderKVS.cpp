#include "bus/BusDecoderKVS.h"

#include "data/DataMod.h"
#include "platform/log/Log.h"

namespace {

TDataModuleKVS *dm()
{
    return DataModuleKVS;
}

} // namespace

bool TBusDecoderDataKVS::ProjectOpen()
{
    return dm() && dm()->cdsMembers && dm()->cdsMembers->active();
}

bool TBusDecoderDataKVS::LocalConnected()
{
    return dm() && dm()->fdcLocal() && dm()->fdcLocal()->isOpen();
}

bool TBusDecoderDataKVS::HGWConnected()
{
    return TDataModuleKVS::HGWConnected && TDataModuleKVS::HGWConnected();
}

std::optional<std::pair<QString, QString>> TBusDecoderDataKVS::Incoming(int group, int address)
{
    trv::DataSet *ds = dm() ? dm()->cdsIncoming : nullptr;
    if (!ds || !ds->active())
        return std::nullopt;
    if (!ds->locate(QStringLiteral("Group;Address"), {group, address}))
        return std::nullopt;
    return std::make_pair(ds->fieldByName(QStringLiteral("Name")).asString(),
                          ds->fieldByName(QStringLiteral("MemberID")).asString());
}

std::optional<TAskedMember> TBusDecoderDataKVS::CurrentMember()
{
    trv::DataSet *ds = dm() ? dm()->cdsMembers : nullptr;
    if (!ds || !ds->active() || ds->isEmpty())
        return std::nullopt;
    return TAskedMember{ds->fieldByName(QStringLiteral("MemberID")).asString(),
                        ds->fieldByName(QStringLiteral("Version")).asString(),
                        ds->fieldByName(QStringLiteral("GROUP")).asInteger(),
                        ds->fieldByName(QStringLiteral("ADDRESS")).asInteger()};
}

void TBusDecoderDataKVS::SetMemberVersion(const QString &memberId, const QString &version)
{
    auto write = [&](trv::DataSet &ds) {
        ds.edit();
        try {
            ds.fieldByName(QStringLiteral("Version")).setAsString(version);
            ds.post();
        } catch (...) {
            ds.cancel();
            throw;
        }
    };
    trv::DataSet *shared = dm() ? dm()->cdsMembers : nullptr;
    if (shared && shared->active() && !shared->isEmpty() &&
        shared->fieldByName(QStringLiteral("MemberID")).asString() == memberId) {
        write(*shared);
        return;
    }
    // Another member than the current one (an answer that came late): write
    // it through a private instance, so the shared cursor stays put.
    std::unique_ptr<TDataModuleKVS> local = TDataModuleKVS::CreatePrivate();
    if (!local)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    local->cdsMembers->open();
    if (!local->cdsMembers->locate(QStringLiteral("MemberID"), {memberId}))
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(memberId));
    write(*local->cdsMembers);
}

bool TBusDecoderDataKVS::AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now)
{
    trv::DataSet *ds = dm() ? dm()->cdsBusMonitor : nullptr;
    if (!ds)
        return false;
    if (OpenLocalDataSet && !OpenLocalDataSet(ds))
        return false;
    if (!ds->active())
        return false;
    if (ds->filtered())
        ds->setFiltered(false);
    // The running number of the day: the rows in the file and those to go.
    const int nr = dm()->LocalDataSetRows(ds) + 1;
    ds->append();
    try {
        ds->fieldByName(QStringLiteral("Nr")).setAsInteger(nr);
        ds->fieldByName(QStringLiteral("AFct")).setAsString(fct);
        ds->fieldByName(QStringLiteral("Aad")).setAsInteger(lsb);
        ds->fieldByName(QStringLiteral("Agr")).setAsInteger(group);
        ds->fieldByName(QStringLiteral("Time")).setAsString(now.toString(QStringLiteral("hh:mm:ss")));
        ds->fieldByName(QStringLiteral("Date")).setAsString(now.toString(QStringLiteral("yyyy/MM/dd")));
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
    return true;
}

void TBusDecoderDataKVS::AppendReadOutByte(int lsb)
{
    trv::DataSet *ds = dm() ? dm()->cdsReadOut : nullptr;
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("cdsReadOut: Cannot perform this operation on a closed dataset"));
    ds->append();
    try {
        ds->fieldByName(QStringLiteral("LSB")).setAsInteger(lsb);
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
}

QString TBusDecoderDataKVS::RetForm()
{
    return dm() ? dm()->RetForm : QString();
}
