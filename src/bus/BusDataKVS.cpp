/*
 * Answers the bus link's questions about members, action lines and the offline queue by reading
 * and writing the datasets of one data module. Most calls first resolve that module and check that
 * the dataset they need is there, then copy field values into plain structs, so callers hold no
 * dataset pointers. Calls on the current line share the cursor of SelDataSet: NextLine moves it,
 * and CurrentLine and ClearCurrentLine then work on the row it reached. Searches that must not
 * disturb a cursor run on a clone or on a private module instance.
 */
#include "bus/BusDataKVS.h"

#include "data/DataMod.h"
#include "data/ToSyncWriter.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

namespace {

// A missing column and a null value both read as 0, so callers cannot tell them from a stored 0.
int intOf(trv::DataSet &ds, const char *name)
{
    trv::Field *f = ds.findField(QLatin1String(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString textOf(trv::DataSet &ds, const char *name)
{
    trv::Field *f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// Tests the pointer before the state, so a dataset that was never created counts as having no row,
// just like a closed or empty one.
bool hasRow(trv::DataSet *ds)
{
    return ds && ds->active() && !ds->isEmpty();
}

// Skips a column the dataset lacks, which lets ClearCurrentLine run on whichever dataset
// SelDataSet points to.
void setIf(trv::DataSet &ds, const char *name, const QVariant &v)
{
    if (trv::Field *f = ds.findField(QLatin1String(name)))
        f->setValue(v);
}

} // namespace

// Resolved at each call rather than kept, because without a module of its own this object follows
// the global pointer, which may still be null; callers test the result.
TDataModuleKVS *TBusDataKVS::module() const
{
    return m_module ? m_module : DataModuleKVS;
}

namespace {
TBusMember memberOf(trv::DataSet &ds)
{
    TBusMember m;
    m.MemberID = textOf(ds, "MEMBERID");
    m.Group = intOf(ds, "GROUP");
    m.Address = intOf(ds, "ADDRESS");
    m.MemberType = intOf(ds, "MEMBERTYPE");
    m.Version = textOf(ds, "VERSION");
    // Columns count from 1 and the array from 0: PARAM1 goes to Params[0], PARAM16 to Params[15].
    // Only -1 gives true; 0, null, a missing column or a 1 gives false.
    for (int i = 0; i < 16; ++i)
        m.Params[size_t(i)] = intOf(ds, QByteArray("PARAM" + QByteArray::number(i + 1)).constData()) == -1;
    return m;
}
} // namespace

std::optional<TBusMember> TBusDataKVS::CurrentMember()
{
    TDataModuleKVS *dm = module();
    if (!dm || !hasRow(dm->cdsMembers))
        return std::nullopt;
    return memberOf(*dm->cdsMembers);
}

std::optional<TBusMember> TBusDataKVS::MemberById(const QString &memberId)
{
    TDataModuleKVS *dm = module();
    if (!dm || !hasRow(dm->cdsMembers) || memberId.isEmpty())
        return std::nullopt;
    trv::DataSet &shown = *dm->cdsMembers;
    if (textOf(shown, "MEMBERID") == memberId)
        return memberOf(shown);
    // A second cursor over every row, so the member shown stays current.
    const auto look = shown.clone(true);
    // Without this, a member hidden by a filter would be reported as not existing.
    look->setFiltered(false);
    if (!look->locate(QStringLiteral("MEMBERID"), {memberId}))
        return std::nullopt;
    return memberOf(*look);
}

std::optional<TBusLine> TBusDataKVS::CurrentLine()
{
    TDataModuleKVS *dm = module();
    if (!dm || !hasRow(dm->SelDataSet))
        return std::nullopt;
    trv::DataSet &ds = *dm->SelDataSet;
    TBusLine l;
    l.MemberID = textOf(ds, "MEMBERID");
    l.ActionNr = intOf(ds, "ACTIONNR");
    l.Function = intOf(ds, "FUNCTION");
    l.On_Off = intOf(ds, "ON_OFF");
    l.Aad = intOf(ds, "Aad");
    l.Agr = intOf(ds, "Agr");
    return l;
}

bool TBusDataKVS::SelIsMembers()
{
    TDataModuleKVS *dm = module();
    // Compares the pointers, not the contents. The null test keeps two unset datasets from
    // counting as the same one.
    return dm && dm->SelDataSet && dm->SelDataSet == dm->cdsMembers;
}

void TBusDataKVS::NextLine()
{
    TDataModuleKVS *dm = module();
    if (dm && dm->SelDataSet && dm->SelDataSet->active())
        dm->SelDataSet->next();
}

// Without a current row this throws, where the reading methods return nullopt, so a caller cannot
// take a line for cleared when nothing was written.
void TBusDataKVS::ClearCurrentLine(bool flank)
{
    TDataModuleKVS *dm = module();
    if (!dm || !hasRow(dm->SelDataSet))
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no current line"));
    trv::DataSet &ds = *dm->SelDataSet;
    ds.edit();
    try {
        setIf(ds, "FUNCTION", 0);
        if (flank)
            setIf(ds, "FLANK", 0);
        setIf(ds, "ACTIONID", QString());
        setIf(ds, "ON_OFF", 0);
        setIf(ds, "DATANAME", QString());
        setIf(ds, "DATAAD", 0);
        setIf(ds, "DATAGR", 0);
        ds.post();
    } catch (...) {
        // Drops the half-cleared row and leaves edit mode before the error goes on to the caller.
        ds.cancel();
        throw;
    }
}

void TBusDataKVS::ApplySelUpdates()
{
    TDataModuleKVS *dm = module();
    if (dm && dm->SelDataSet && dm->SelDataSet->active())
        dm->SelDataSet->applyUpdates(-1);
}

std::optional<std::pair<int, int>> TBusDataKVS::InOldSwitchRegister()
{
    TDataModuleKVS *dm = module();
    if (!dm || !hasRow(dm->cdsInOld))
        return std::nullopt;
    return std::make_pair(intOf(*dm->cdsInOld, "SWITCH"), intOf(*dm->cdsInOld, "REGISTER"));
}

// Once the dictionary holds entries, a miss there is final and the table is not searched. Group 3,
// address 17 is looked up as "3;17".
std::optional<QString> TBusDataKVS::MemberAt(int group, int address)
{
    TDataModuleKVS *dm = module();
    if (!dm)
        return std::nullopt;
    // The dictionaries follow the members table; read the table itself only
    // when they have not been built.
    if (!dm->Dict_GroupAddresToMemberID.isEmpty()) {
        const QString key = QStringLiteral("%1;%2").arg(group).arg(address);
        auto it = dm->Dict_GroupAddresToMemberID.constFind(key);
        if (it == dm->Dict_GroupAddresToMemberID.cend())
            return std::nullopt;
        return it.value();
    }
    // The search moves a cursor, so it runs on an instance of its own.
    auto priv = TDataModuleKVS::CreatePrivate(dm);
    if (!priv)
        return std::nullopt;
    trv::DataSet &ds = *priv->cdsMembers;
    ds.open();
    if (!ds.locate(QStringLiteral("GROUP;ADDRESS"), {group, address}))
        return std::nullopt;
    return ds.fieldByName(QStringLiteral("MEMBERID")).asString();
}

namespace {
// The shared to-synchronise list when it is open: the queue reads and adds
// there (a word costs a lookup), rather than through a private instance
// with an attachment of its own for every programming word.
trv::DataSet *sharedToSync(TDataModuleKVS *dm)
{
    return dm && dm->cdsToSync && dm->cdsToSync->active() ? dm->cdsToSync : nullptr;
}
} // namespace

bool TBusDataKVS::Contains(const QString &memberId)
{
    if (trv::DataSet *shared = sharedToSync(module())) {
        // A filter or master link can hide rows, and a hidden member would look as if it were not
        // listed; the list is asked directly only when it has neither.
        if (!shared->filtered() && !shared->masterSource())
            return shared->lookup(QStringLiteral("MEMBERID"), {memberId}, QStringLiteral("MEMBERID")).isValid();
        const auto all = shared->clone(true);
        return all->lookup(QStringLiteral("MEMBERID"), {memberId}, QStringLiteral("MEMBERID")).isValid();
    }
    auto priv = TDataModuleKVS::CreatePrivate(module());
    // Throws rather than returning false, which would read as "not listed" and invite a second
    // entry.
    if (!priv)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    trv::DataSet &ds = *priv->cdsToSync;
    ds.open();
    return ds.locate(QStringLiteral("MEMBERID"), {memberId});
}

// Tries three ways in order: the background writer, the open shared list, then a private instance.
// None of them checks here for a member already listed; Contains answers that.
void TBusDataKVS::Append(const QString &memberId)
{
    TDataModuleKVS *dm = module();
    // On the local project database the row is listed at once and stored
    // by a worker, so the window does not wait for the commit.
    if (TToSyncWriter *writer = dm ? dm->ToSyncWriter() : nullptr; writer && writer->CanAppend()) {
        writer->Append(memberId);
        return;
    }
    if (trv::DataSet *shared = sharedToSync(dm)) {
        // A second cursor adds the row without moving the list's own; the
        // list then stores it with its own handlers (counters, keys).
        const auto cursor = shared->clone(true);
        cursor->append();
        cursor->fieldByName(shared->keyFieldName()).setValue(TDataModuleKVS::NextTempKey());
        cursor->fieldByName(QStringLiteral("MEMBERID")).setAsString(memberId);
        cursor->post();
        TDataModuleKVS::ApplyUpdates(*shared);
        // A change still pending after the apply means the list was not fully stored, so it is
        // raised as an error instead of passing as success.
        if (shared->changeCount() > 0)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("%1 not stored in TOSYNC").arg(memberId));
        return;
    }
    auto priv = TDataModuleKVS::CreatePrivate(dm);
    if (!priv)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    trv::DataSet &ds = *priv->cdsToSync;
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("MEMBERID")).setAsString(memberId);
    ds.post(); // written through at once
}
