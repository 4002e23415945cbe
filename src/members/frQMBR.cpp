#include "members/frQMBR.h"

#include "data/DataMod.h"
#include "platform/log/Log.h"

void TQMBR::CreateQMBR(const QString &UKGr, const QString &UKAd, const QString &UKMember)
{
    // Group 0 holds the modules at their factory addresses, never a member.
    if (UKGr == QLatin1String("0"))
        return;
    try {
        auto p = TDataModuleKVS::CreatePrivate();
        if (!p)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
        trv::DataSet &m = *p->cdsMembers;
        m.open();
        m.append();
        try {
            auto set = [&](const QString &field, const QVariant &v) { m.fieldByName(field).setValue(v); };
            set(QStringLiteral("MEMBERID"), UKMember);
            set(QStringLiteral("NAME"), UKGr + QLatin1Char('.') + UKAd + QStringLiteral(":UnKnownMember"));
            set(QStringLiteral("ADDRESS"), UKAd);
            set(QStringLiteral("GROUP"), UKGr);
            set(QStringLiteral("VERSION"), QStringLiteral("QMBR_0"));
            set(QStringLiteral("MEMBERTYPE"), 25);
            set(QStringLiteral("ADDITIONALINFO"), QString());
            set(QStringLiteral("POWERINFO"), QString());
            for (int i = 1; i <= 16; ++i)
                set(QStringLiteral("PARAM%1").arg(i), 0);
            set(QStringLiteral("ON_OFF"), 0);
            m.post(); // written through at once
        } catch (...) {
            if (m.state() != trv::DataSetState::Browse)
                m.cancel();
            throw;
        }
        if (m.changeCount() > 0)
            trv::logError(QStringLiteral("TQMBR.CreateQMBR"),
                          QStringLiteral("%1.%2 (%3) not stored").arg(UKGr, UKAd, UKMember));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TQMBR.CreateQMBR"), e);
    }
}
