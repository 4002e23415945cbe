/*
 * Answers the decoder's questions about project members and stores what it receives, working on
 * the datasets of the shared data module. Questions get a negative or empty answer when the module
 * or the dataset they need is unavailable; storing a version or a read-out byte throws instead.
 * Look-ups by group and address normally go through a hash built from the rows on demand, which
 * dataset signals mark as stale. Each write changes its fields between edit or append and post,
 * and cancels before passing an exception on.
 */
#include "bus/BusDecoderKVS.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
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
    // HGWConnected on the data module class is a callable that may be unset, so it is tested
    // before it is called; unset counts as not connected.
    return TDataModuleKVS::HGWConnected && TDataModuleKVS::HGWConnected();
}

TBusDecoderDataKVS::~TBusDecoderDataKVS()
{
    // The connected lambdas capture this and have no context object, so Qt would not drop them
    // when this object goes; a later signal would then write to a dead object. Disconnecting an
    // entry that was never connected does nothing.
    for (const QMetaObject::Connection &c : m_incomingWatch)
        QObject::disconnect(c);
}

namespace {
quint64 placeKey(int group, int address)
{
    // The group fills the upper 32 bits and the address the lower 32: group 2, address 17 gives
    // 0x0000000200000011. The casts through quint32 keep a negative address from spreading its
    // sign bits over the group.
    return (quint64(quint32(group)) << 32) | quint32(address);
}
} // namespace

void TBusDecoderDataKVS::rebuildIncoming(trv::DataSet *ds)
{
    // The connections move only when another dataset instance is used. A rebuild of the same
    // dataset keeps them, as connecting again would pile up duplicates.
    if (m_incomingOf != ds) {
        for (const QMetaObject::Connection &c : m_incomingWatch)
            QObject::disconnect(c);
        m_incomingOf = ds;
        // A signal only sets the flag, so a burst of row changes costs one rebuild at the next
        // look-up instead of one per change.
        auto stale = [this] { m_incomingStale = true; };
        m_incomingWatch[0] = QObject::connect(ds, &trv::DataSet::viewReset, stale);
        m_incomingWatch[1] = QObject::connect(ds, &trv::DataSet::rowChanged, stale);
        m_incomingWatch[2] = QObject::connect(ds, &trv::DataSet::rowsInserted, stale);
        m_incomingWatch[3] = QObject::connect(ds, &trv::DataSet::rowsRemoved, stale);
        m_incomingWatch[4] = QObject::connect(ds, &trv::DataSet::stateChanged, stale);
    }
    m_incoming.clear();
    const trv::Field *group = ds->findField(QStringLiteral("Group"));
    const trv::Field *address = ds->findField(QStringLiteral("Address"));
    const trv::Field *name = ds->findField(QStringLiteral("Name"));
    const trv::Field *id = ds->findField(QStringLiteral("MemberID"));
    if (!group || !address || !name || !id)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("cdsIncoming: Group, Address, Name or MemberID missing"));
    const int n = ds->recordCount();
    m_incoming.reserve(n);
    for (int row = 0; row < n; ++row) {
        const QVariant g = ds->valueAt(row, group->index());
        const QVariant a = ds->valueAt(row, address->index());
        // A null converts to 0 with toInt, so without this test a row lacking a group or address
        // would pose as a member at number 0.
        if (g.isNull() || a.isNull() || !g.isValid() || !a.isValid())
            continue;
        // The first row of a place in the view's order, as a locate finds it.
        const quint64 key = placeKey(g.toInt(), a.toInt());
        // QHash::insert replaces an existing entry, so the test is what keeps the first row when
        // two rows share a place.
        if (!m_incoming.contains(key))
            m_incoming.insert(key, IncomingMember{ds->valueAt(row, name->index()).toString(),
                                                  ds->valueAt(row, id->index()).toString()});
    }
    m_incomingStale = false;
}

std::optional<std::pair<QString, QString>> TBusDecoderDataKVS::Incoming(int group, int address)
{
    trv::DataSet *ds = dm() ? dm()->cdsIncoming : nullptr;
    if (!ds || !ds->active())
        return std::nullopt;
    if (ds->controlsDisabled() || ds->state() != trv::DataSetState::Browse) {
        // Views held quiet or a row being edited: the signals that keep the
        // table in step come later, so ask the dataset itself.
        const QVariant found = ds->lookup(QStringLiteral("Group;Address"), {group, address}, QStringLiteral("Name;MemberID"));
        // An invalid variant means that no row matched; a match gives a list in the order of the
        // requested fields, name first and then MemberID.
        if (!found.isValid())
            return std::nullopt;
        const QVariantList v = found.toList();
        return std::make_pair(v.value(0).toString(), v.value(1).toString());
    }
    // The pointer comparison covers the first call and a replaced dataset, for which no signal
    // would have set the flag.
    if (m_incomingStale || m_incomingOf != ds)
        rebuildIncoming(ds);
    const auto it = m_incoming.constFind(placeKey(group, address));
    if (it == m_incoming.constEnd())
        return std::nullopt;
    return std::make_pair(it->name, it->memberId);
}

std::optional<TAskedMember> TBusDecoderDataKVS::CurrentMember()
{
    trv::DataSet *ds = dm() ? dm()->cdsMembers : nullptr;
    // An empty dataset has no current row to read, so it is treated like a closed one.
    if (!ds || !ds->active() || ds->isEmpty())
        return std::nullopt;
    return TAskedMember{ds->fieldByName(QStringLiteral("MemberID")).asString(),
                        ds->fieldByName(QStringLiteral("Version")).asString(),
                        ds->fieldByName(QStringLiteral("GROUP")).asInteger(),
                        ds->fieldByName(QStringLiteral("ADDRESS")).asInteger()};
}

void TBusDecoderDataKVS::SetMemberVersion(const QString &memberId, const QString &version)
{
    // Changes the dataset's current row, so the caller must have placed the cursor on the right
    // member first.
    auto write = [&](trv::DataSet &ds) {
        // The edit stands before the try: if it throws, no change has been started and there is
        // nothing to cancel.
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
    // The current row is used only when its MemberID matches, because the user may have moved to
    // another member since the question was sent.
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
    // A failed locate must stop here, as the write would otherwise put the version on whatever row
    // is current.
    if (!local->cdsMembers->locate(QStringLiteral("MemberID"), {memberId}))
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(memberId));
    write(*local->cdsMembers);
}

// Returns false when there is no open dataset to take the row, and throws when writing the row
// itself fails.
bool TBusDecoderDataKVS::AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now)
{
    trv::DataSet *ds = dm() ? dm()->cdsBusMonitor : nullptr;
    if (!ds)
        return false;
    // The data module makes the day's file the open one (a new day, a new
    // project folder); without one the row goes nowhere.
    if (!dm()->OpenLocalDataSet(ds) || !ds->active())
        return false;
    // A filter found on the dataset is switched off for good; it is not restored after the row is
    // added.
    if (ds->filtered())
        ds->setFiltered(false);
    // The running number of the day: the rows in the file and those to go.
    const int nr = dm()->LocalDataSetRows(ds) + 1;
    // The number was taken before this append, so the new row does not count itself: 41 rows give
    // it number 42.
    ds->append();
    try {
        ds->fieldByName(QStringLiteral("Nr")).setAsInteger(nr);
        ds->fieldByName(QStringLiteral("AFct")).setAsString(fct);
        ds->fieldByName(QStringLiteral("Aad")).setAsInteger(lsb);
        ds->fieldByName(QStringLiteral("Agr")).setAsInteger(group);
        // Time and date come from the same moment, so a row written around midnight cannot pair
        // the old day with the new day's time.
        ds->fieldByName(QStringLiteral("Time")).setAsString(m_timeText.of(now));
        ds->fieldByName(QStringLiteral("Date")).setAsString(m_dateText.of(now));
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
    // Unlike the bus monitor, a read-out cannot go on without its buffer, so a closed dataset is
    // an error and not a quiet false.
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
