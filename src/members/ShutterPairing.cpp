/*
 * Takes a relay pair apart in two passes over one shared cursor, the partner first and then the
 * member; unpairing and sending work on the current row, so each unpairCurrent needs a successful
 * locate right before it.
 */
#include "members/ShutterPairing.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

namespace {

// Unpairs the current member and sends its parameter word when that worked.
bool unpairCurrent(const QString &where, const char *who)
{
    if (!DataModuleKVS->RemoveRolConnectionData())
        return false; // logged by the data module; nothing to send
    // A parameter word that could not be sent is logged, yet the member still counts as unpaired:
    // true speaks for the stored data only.
    if (!dmBusConnection || !dmBusConnection->SendParameters(nullptr))
        trv::logError(where, QStringLiteral("the parameters of the %1 were not sent").arg(QLatin1String(who)));
    return true;
}

} // namespace

TShutterUnpairing RemoveShutterPairing(const QString &where)
{
    TShutterUnpairing r;
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m || !m->active() || m->isEmpty()) {
        trv::logError(where, QStringLiteral("no member to unpair"));
        return r;
    }
    // Both ids are read before the cursor moves to the partner, whose row holds other values.
    const QString self = trv::currentText(m, QStringLiteral("MEMBERID"));
    const QString partner = trv::currentText(m, QStringLiteral("SCREENID"));
    const QString keptFilter = m->filter();
    const bool keptFiltered = m->filtered();

    if (!partner.isEmpty()) {
        try {
            m->setFiltered(false);
            r.partnerFound = m->locate(QStringLiteral("MEMBERID"), {partner});
            if (r.partnerFound)
                r.partnerDone = unpairCurrent(where, "partner");
            else
                trv::logError(where, QStringLiteral("partner %1 of member %2 is not among the members").arg(partner, self));
        } catch (const std::exception &e) {
            trv::logException(where, e);
        }
    }
    // A try of its own: after an exception in the partner's turn the filter is still put back and
    // the member still gets its turn.
    try {
        m->setFilter(keptFilter);
        m->setFiltered(keptFiltered);
        if (m->locate(QStringLiteral("MEMBERID"), {self}))
            r.selfDone = unpairCurrent(where, "member");
        else
            trv::logError(where, QStringLiteral("member %1 not found again").arg(self));
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return r;
}
